/*
 * Exercises a geometry class whose objects enter a shared table on construction, so table index,
 * generated name and pointer are three views of the same object. Creation order matters
 * throughout: index and default name follow from it, and the expected values need an empty table
 * and a name counter of -1 when a test starts. Many tests create a geometry they never use,
 * because element 0 has rules of its own: an index of 0 also stands for none, and the sweeps over
 * the table leave that element alone. After naming and table upkeep come copying, reference
 * counting, the motion entries and the three parallel item lists.
 */
#include "model/geometry/QELGeometry.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace {

using QELGeometryTest = ModelTest;

// A group-like geometry that holds one other geometry as a member.
class Holder : public CQELGeometry {
public:
    // The base constructor leaves a plain geometry, so the group kind has to be set here.
    explicit Holder(const CQELGeometry* member) : m_member(member) { SetKind(kKindGroup); }
    // Compares pointers, so a holder adds exactly one reference to its member and none to a
    // geometry that merely looks the same.
    int CountGeometryUses(const CQELGeometry* geometry) const override {
        return geometry == m_member ? 1 : 0;
    }

private:
    // Not owned, and only compared, never dereferenced.
    const CQELGeometry* m_member;
};

} // namespace

// ---- Construction and table ---------------------------------------------------

TEST_F(QELGeometryTest, NewGeometryIsAPlainBoxWithTheProjectsPictureSettings) {
    // The project settings must be in place before the geometry is created, since its constructor
    // takes the format words and the quality from them.
    CQELMain::SetImageFormat(0x50000010); // bits 28 and 30 set
    CQELMain::SetMobileImageFormat(0x00000004);
    CQELMain::SetCompression(42);
    auto* geometry = new CQELGeometry;
    EXPECT_EQ(geometry->GetKind(), CQELGeometry::kKindPlain);
    EXPECT_STREQ(geometry->GetTypeName(), "[no geometry]");
    EXPECT_EQ(geometry->GetBoundRect().left, -50);
    EXPECT_EQ(geometry->GetBoundRect().bottom, 50);
    EXPECT_EQ(geometry->GetWidth(), 100);
    EXPECT_EQ(geometry->GetHeight(), 100);
    EXPECT_FALSE(geometry->IsOpen());
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(180, 180, 180));
    EXPECT_EQ(geometry->GetStrokeStyle(), 1);
    EXPECT_EQ(geometry->GetStrokeWidth(), 0);
    EXPECT_EQ(geometry->GetBrightnessLevels(), 0x7F7F7F7Fu);
    EXPECT_EQ(geometry->GetContrastLevels(), 0x7F7F7F7Fu);
    EXPECT_EQ(geometry->GetTransformFlags(), 0x73Eu);
    // The constructor drops bit 30 and keeps the rest: 0x50000010 comes back as 0x10000010, with
    // bits 28 and 4 still set. The mobile word, chosen by true, arrives unchanged.
    EXPECT_EQ(geometry->GetFormatWord(false), 0x10000010u);
    EXPECT_EQ(geometry->GetFormatWord(true), 0x00000004u);
    EXPECT_EQ(geometry->GetMainQuality(), 42);
    EXPECT_EQ(geometry->GetMediaOption(false), 0);
    EXPECT_EQ(geometry->GetMediaOption(true), 1);
    EXPECT_EQ(geometry->IsMotionOn(), 0);
    EXPECT_TRUE(geometry->IsKindOf(RUNTIME_CLASS(CQELMain)));
}

TEST_F(QELGeometryTest, FirstGeometryAfterResetIsGeo0InElementZeroTheNextGeo1) {
    auto* first = new CQELGeometry;
    auto* second = new CQELGeometry;
    EXPECT_STREQ(first->GetName(), "geo0");
    EXPECT_EQ(CQELGeometry::GetAt(0), first);
    EXPECT_STREQ(second->GetName(), "geo1");
    EXPECT_EQ(second->GetRegistryIndex(), 1);

    // DeleteAll also puts the counter back to -1, so the next bump gives 0 and the name geo0 is
    // handed out again. The two pointers above are not used after this call.
    CQELGeometry::DeleteAll();
    EXPECT_EQ(CQELGeometry::GetCount(), 0);
    EXPECT_EQ(CQELGeometry::GetNameCounter(), -1);
    EXPECT_STREQ((new CQELGeometry)->GetName(), "geo0");
}

TEST_F(QELGeometryTest, CounterNameSkipsTakenNamesAndMovesTheCounterPastTheOneTaken) {
    for (int i = 0; i < 7; ++i)
        new CQELGeometry;          // geo0 .. geo6, counter 6
    // Lowering the counter from 6 to 5 does not rename the remaining geometries, so the next
    // numbers it yields are still in use. That is the clash this test needs.
    delete CQELGeometry::GetAt(0); // a deletion lowers the counter
    ASSERT_EQ(CQELGeometry::GetNameCounter(), 5);
    ASSERT_NE(CQELGeometry::FindByName("geo5"), nullptr);
    ASSERT_NE(CQELGeometry::FindByName("geo6"), nullptr);
    // The next number is 6, but geo6 is taken, so 7 is used. After such a skip the counter ends at
    // 8, one past the number used; without a clash it rests on the number itself, as with geo6 and
    // 6 above.
    auto* geometry = new CQELGeometry;
    EXPECT_STREQ(geometry->GetName(), "geo7");
    EXPECT_EQ(CQELGeometry::GetNameCounter(), 8);
}

TEST_F(QELGeometryTest, NameCounterWrapsToZeroPast9999998) {
    int value = 0;
    // Each bump returns the new value, so the loop stops exactly on the limit. The assertion ends
    // the test if a bump ever steps over the limit, where the loop would otherwise miss its exit.
    while ((value = CQELGeometry::BumpNameCounter()) != CQELGeometry::kMaxNameCounter)
        ASSERT_LT(value, CQELGeometry::kMaxNameCounter);
    // One more bump at the limit gives 0 and not the -1 of a fresh counter.
    EXPECT_EQ(CQELGeometry::BumpNameCounter(), 0);
}

TEST_F(QELGeometryTest, SetNameCleansTheTextAndRefusesTakenOrEmptyNames) {
    new CQELGeometry;
    auto* other = new CQELGeometry;
    // Sits at table index 1, which is the answer the "Taken" row below expects.
    ASSERT_EQ(other->SetName("Taken"), 0);
    auto* geometry = new CQELGeometry;

    // The result is 0 for a stored name, the table index of the geometry that already holds the
    // name, or -1 when cleaning leaves no text.
    struct Case {
        const char* text;
        int result;
        std::string name;
    };
    const std::string longName(60, 'L');
    // The rows run in order on one geometry, so a refused row expects the name of the last
    // accepted one. Cleaning drops the leading digits, the space and the hyphen of "12 Main-Box",
    // and for the same reason "123" leaves nothing. A name of 60 letters is cut to 46. The type
    // name for no geometry passes with its brackets and space intact.
    const Case cases[] = {
        {"12 Main-Box", 0, "MainBox"},
        {"Taken", 1, "MainBox"},
        {"", -1, "MainBox"},
        {"-- !! --", -1, "MainBox"},
        {"123", -1, "MainBox"},
        {longName.c_str(), 0, std::string(46, 'L')},
        {"[no geometry]", 0, "[no geometry]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry->SetName(c.text), c.result) << c.text;
        EXPECT_EQ(std::string(geometry->GetName()), c.name) << c.text;
    }
    EXPECT_EQ(geometry->SetName(nullptr), -1);
}

// A result of 0 has two meanings here, so a caller that must know whether the name was stored has
// to read it back with GetName.
TEST_F(QELGeometryTest, SetNameWithElementZerosNameAnswersItsIndexAndKeepsTheOldName) {
    auto* zero = new CQELGeometry;
    auto* geometry = new CQELGeometry;
    ASSERT_EQ(geometry->SetName("Frame"), 0);
    // Index 0 is the answer, as for a stored name; the name stays.
    EXPECT_EQ(geometry->SetName(zero->GetName()), 0);
    EXPECT_STREQ(geometry->GetName(), "Frame");
    // The clash test is exact: another case is a different name.
    EXPECT_EQ(geometry->SetName("GEO0"), 0);
    EXPECT_STREQ(geometry->GetName(), "GEO0");
}

TEST_F(QELGeometryTest, MakeNameUniqueCountsUpFromATrailingNumberOrFromOne) {
    new CQELGeometry;
    auto* box = new CQELGeometry;
    box->SetName("Box");
    auto* box3 = new CQELGeometry;
    box3->SetName("Box3");
    auto* geometry = new CQELGeometry;

    struct Case {
        const char* text;
        const char* name;
    };
    // A free name is kept as it is, even with a number at its end, as Box7 shows. Only a taken one
    // is counted up: Box has no number and continues with 1, Box3 continues with 4. The geometry
    // carries its name from the row before, which does not get in the way of the next row.
    for (const Case& c :
         {Case{"Lid", "Lid"}, Case{"Box", "Box1"}, Case{"Box3", "Box4"}, Case{"Box7", "Box7"}}) {
        // The new name is both returned and stored, so both are checked.
        EXPECT_STREQ(geometry->MakeNameUnique(c.text), c.name) << c.text;
        EXPECT_STREQ(geometry->GetName(), c.name) << c.text;
    }
}

TEST_F(QELGeometryTest, LongNameEndingInDigitsStaysUnderFortyEightCharactersWhenMadeUnique) {
    const std::string name = std::string(44, 'a') + "999"; // 47 characters
    auto* owner = new CQELGeometry;
    // MakeNameUnique has to set this name, because SetName would cut it to 46 characters and the
    // clash would not arise.
    owner->MakeNameUnique(name.c_str());
    ASSERT_EQ(std::string(owner->GetName()), name);
    auto* geometry = new CQELGeometry;
    // Held as a string of its own, so the length and text checks do not depend on the geometry's
    // buffer.
    const std::string unique = geometry->MakeNameUnique(name.c_str());
    // Counting 999 up to 1000 adds a digit, which would give 44 + 4 = 48 characters. One letter is
    // given up for it, leaving 43 + 4 = 47.
    EXPECT_EQ(unique, std::string(43, 'a') + "1000");
    EXPECT_LT(unique.size(), 48u);
}

// MakeNameUnique keeps 47 characters, one more than SetName does, so the two limits must not be
// taken for the same one.
TEST_F(QELGeometryTest, NameWithoutNumberIsCutToWhatTheRecordKeeps) {
    auto* geometry = new CQELGeometry;
    EXPECT_EQ(std::string(geometry->MakeNameUnique(std::string(60, 'z').c_str())),
              std::string(47, 'z'));
}

TEST_F(QELGeometryTest, LoadingKeepsStoredNamesEvenWhenTaken) {
    auto* box = new CQELGeometry;
    box->SetName("Box");
    // While loading, uniqueness is not enforced: the stored name is taken over although another
    // geometry already has it.
    CQELGeometry::SetLoading(true);
    auto* loaded = new CQELGeometry;
    EXPECT_STREQ(loaded->MakeNameUnique("Box"), "Box");
    // The switch is static and so shared by all geometries; left on, it would let later names
    // clash as well.
    CQELGeometry::SetLoading(false);
}

TEST_F(QELGeometryTest, GeometryIndexIsZeroForNoneElementZeroAndStrangers) {
    auto* zero = new CQELGeometry;
    new CQELGeometry;
    auto* two = new CQELGeometry;
    // An answer of 0 does not tell none from element 0; only a positive index identifies a
    // geometry.
    EXPECT_EQ(GetGeometryIndex(nullptr), 0);
    EXPECT_EQ(GetGeometryIndex(zero), 0);
    EXPECT_EQ(GetGeometryIndex(two), 2);
    // The stored index now leads to a different geometry. The lookup checks that the table element
    // really is the one asked for, and answers 0 when it is not.
    two->SetRegistryIndex(1);
    EXPECT_EQ(GetGeometryIndex(two), 0);
    // Puts the true index back so that geometry and table agree again.
    two->SetRegistryIndex(2);
}

TEST_F(QELGeometryTest, DeletingAGeometryInTheMiddleRenumbersTheLaterOnes) {
    new CQELGeometry;
    auto* middle = new CQELGeometry;
    auto* last = new CQELGeometry;
    // Closing the gap moves the last geometry from index 2 to 1, and its own stored index has to
    // follow. An index kept from before a deletion can therefore name another geometry or none.
    delete middle;
    EXPECT_EQ(CQELGeometry::GetCount(), 2);
    EXPECT_EQ(CQELGeometry::GetAt(1), last);
    EXPECT_EQ(last->GetRegistryIndex(), 1);
    // The name does not follow the renumbering: geo2 now sits at index 1. The second argument is
    // left out of the search, so a geometry does not clash with itself and the answer is -1.
    EXPECT_EQ(CQELGeometry::FindOtherByName("geo2", nullptr), 1);
    EXPECT_EQ(CQELGeometry::FindOtherByName("geo2", last), -1);
}

TEST_F(QELGeometryTest, PageObjectsOfADeletedGeometryHaveNoGeometryAfterwards) {
    new CQELGeometry;
    auto* shape = new CQELGeometry;
    auto* kept = new CQELGeometry;
    // Takes the first place among the objects, so that the two objects under test come after it.
    new CQELObject;
    auto* user = new CQELObject;
    user->SetGeometry(shape);
    auto* other = new CQELObject;
    other->SetGeometry(kept);
    // The deletion has to reach the objects that use the geometry, or they would keep a pointer to
    // freed memory. Objects with another geometry are left as they are.
    delete shape;
    EXPECT_EQ(user->GetGeometry(), nullptr);
    EXPECT_EQ(other->GetGeometry(), kept);
}

TEST_F(QELGeometryTest, ThinGeometriesGetTheLimitAsStroke) {
    new CQELGeometry; // element 0 is never changed
    // With no extent and no stroke this one would qualify anywhere but at index 0.
    CQELGeometry::GetAt(0)->SetBoundRect(RECT{0, 0, 0, 0});
    auto* flat = new CQELGeometry;
    // No width but a height of 20: one missing extent is enough to count as thin.
    flat->SetBoundRect(RECT{5, -10, 5, 10});
    auto* stroked = new CQELGeometry;
    stroked->SetBoundRect(RECT{5, -10, 5, 10});
    stroked->SetStrokeWidth(1);
    auto* wide = new CQELGeometry;
    auto* negative = new CQELGeometry;
    // A box of 10 by 10 is not thin; this one is picked up for its negative stroke alone.
    negative->SetBoundRect(RECT{0, 0, 10, 10});
    negative->SetStrokeWidth(-5);

    // The answer counts changed geometries, not thin ones. Only the flat one and the one with the
    // negative stroke are changed; the stroked one already has the limit of 1, and the wide one
    // has 100 units each way.
    EXPECT_EQ(FixThinGeometries(1), 2);
    EXPECT_EQ(flat->GetStrokeWidth(), 1);
    EXPECT_EQ(stroked->GetStrokeWidth(), 1);
    EXPECT_EQ(wide->GetStrokeWidth(), 0);
    EXPECT_EQ(negative->GetStrokeWidth(), 1);
    EXPECT_EQ(CQELGeometry::GetAt(0)->GetStrokeWidth(), 0);
}

TEST_F(QELGeometryTest, ImageWithFlagNeedsKindEightAndEnhancementBit) {
    struct Case {
        int32_t kind;
        DWORD flags;
        BOOL result;
    };
    auto* geometry = new CQELGeometry;
    // Both conditions must hold. Flags 3 pass because bit 0 is set among others, flags 2 fail
    // without it, and the kinds 1024 and 16 fail although the bit is set.
    for (const Case& c : {Case{8, 1, TRUE}, Case{8, 3, TRUE}, Case{8, 2, FALSE},
                          Case{1024, 1, FALSE}, Case{16, 1, FALSE}}) {
        geometry->SetKind(c.kind);
        geometry->SetEnhancementFlags(c.flags);
        EXPECT_EQ(CQELGeometry::IsImageWithFlag(geometry), c.result) << c.kind << " " << c.flags;
    }
    EXPECT_FALSE(CQELGeometry::IsImageWithFlag(nullptr));
}

// ---- Copies ------------------------------------------------------------------------

TEST_F(QELGeometryTest, CopyTakesTheSettingsButNotNameIndexKindOrPublishedSize) {
    // Fills element 0, which puts the source at index 1 and the copy at index 2.
    new CQELGeometry;
    auto* source = new CQELGeometry;
    source->SetName("Box");
    source->SetKind(CQELGeometry::kKindRect);
    source->SetBoundRect(RECT{-1, -2, 3, 4});
    source->SetOpen(TRUE);
    source->SetStrokeColor(RGB(9, 8, 7));
    source->SetStrokeWidth(6);
    source->SetEnhancementFlags(1);
    source->SetFormatWord(true, 0x10);
    source->SetMainQuality(12);
    source->SetTransformFlags(0x716);
    source->SetControlText("c");
    source->SetExtraImageAttributes("e");
    source->AddItem("l", "v", "t");
    source->InitMotionCtrls(TRUE);
    source->GetMotionCtrl(1)->frame = 5;
    source->SetPublishedSize(30, 40, 1);

    auto* copy = new CQELGeometry(source);
    // The copy starts from the source's name and goes through the uniqueness rule, so Box becomes
    // Box1.
    EXPECT_STREQ(copy->GetName(), "Box1");
    EXPECT_EQ(copy->GetRegistryIndex(), 2);
    // The source was marked as a rectangle, but a geometry made by the base copy constructor is a
    // plain one. Its published size is likewise unset instead of taken over.
    EXPECT_EQ(copy->GetKind(), CQELGeometry::kKindPlain);
    EXPECT_EQ(copy->IsPublishedSizeGiven(), 0);
    EXPECT_EQ(copy->GetPublishedWidth(), 0);
    EXPECT_EQ(copy->GetBoundRect().right, 3);
    // From -1 to 3 is a width of 4.
    EXPECT_EQ(copy->GetWidth(), 4);
    EXPECT_TRUE(copy->IsOpen());
    EXPECT_EQ(copy->GetStrokeColor(), RGB(9, 8, 7));
    EXPECT_EQ(copy->GetStrokeWidth(), 6);
    EXPECT_EQ(copy->GetEnhancementFlags(), 1u);
    EXPECT_EQ(copy->GetFormatWord(true), 0x10u);
    EXPECT_EQ(copy->GetMainQuality(), 12);
    EXPECT_EQ(copy->GetTransformFlags(), 0x716u);
    EXPECT_STREQ(copy->GetControlText(), "c");
    EXPECT_STREQ(copy->GetExtraImageAttributes(), "e");
    EXPECT_FALSE(copy->ItemsDiffer(*source));
    // The copy gets the motion entries with their values, not just the switch: entry 1 still has
    // frame 5.
    EXPECT_EQ(copy->GetMotionCount(), 4);
    EXPECT_EQ(copy->GetMotionFrame(1), 5);
}

// The control text and the extra picture attributes are held by few shapes:
// copying between shapes that hold them and shapes that never did, and
// clearing them, leaves each shape with exactly the source's values.
TEST_F(QELGeometryTest, CopiesCarryTheControlTextAndPictureAttributesOrNone) {
    struct Values {
        const char* controlText;
        const char* attributes;
    };
    struct Case {
        const char* what;
        std::optional<Values> source; // none: never set
        std::optional<Values> target;
    };
    const Case cases[] = {
        {"neither holds any", std::nullopt, std::nullopt},
        {"onto a shape that holds none", Values{"c", "alt=\"a\""}, std::nullopt},
        {"over a shape's own", Values{"", "title=\"t\""}, Values{"d", "e"}},
        {"none over a shape's own", std::nullopt, Values{"d", "e"}},
        {"emptied values over a shape's own", Values{"", ""}, Values{"d", "e"}},
    };
    // Writes "x" before the wanted value so that even an empty value is reached by clearing text
    // that was once held. Without that step the rows with empty strings would not differ from a
    // shape that never held any.
    auto give = [](CQELGeometry* geometry, const std::optional<Values>& values) {
        if (values) {
            geometry->SetControlText("x");
            geometry->SetExtraImageAttributes("x");
            geometry->SetControlText(values->controlText);
            geometry->SetExtraImageAttributes(values->attributes);
        }
    };
    new CQELGeometry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* source = new CQELGeometry;
        auto* target = new CQELGeometry;
        give(source, c.source);
        give(target, c.target);
        // A shape that was never given these texts reads as empty strings, not as null.
        const Values expected = c.source.value_or(Values{"", ""});
        target->CopyFrom(*source);
        EXPECT_STREQ(target->GetControlText(), expected.controlText);
        EXPECT_STREQ(target->GetExtraImageAttributes(), expected.attributes);
        // Takes the same values through the copy constructor, the second way of copying besides
        // CopyFrom.
        auto* copy = new CQELGeometry(target);
        EXPECT_STREQ(copy->GetControlText(), expected.controlText);
        EXPECT_STREQ(copy->GetExtraImageAttributes(), expected.attributes);
        // A copy changes apart from its source.
        copy->SetControlText("changed");
        // Null clears the attributes, and the getter then answers an empty string. The target must
        // not notice either change, which shows that the texts are not shared.
        copy->SetExtraImageAttributes(nullptr);
        EXPECT_STREQ(target->GetControlText(), expected.controlText);
        EXPECT_STREQ(target->GetExtraImageAttributes(), expected.attributes);
        EXPECT_STREQ(copy->GetExtraImageAttributes(), "");
        delete copy;
        delete target;
        delete source;
    }
}

TEST_F(QELGeometryTest, CopyFromRecomputesTheSizeFromTheBox) {
    auto* source = new CQELGeometry;
    source->SetBoundRect(RECT{10, 10, -10, -30}); // signed extents -20, -40
    auto* target = new CQELGeometry;
    target->CopyFrom(*source);
    // The size is the absolute extent: right minus left is -20 and bottom minus top is -40, yet an
    // inverted box still reports 20 by 40.
    EXPECT_EQ(target->GetWidth(), 20);
    EXPECT_EQ(target->GetHeight(), 40);
}

// ---- References ----------------------------------------------------------------------

TEST_F(QELGeometryTest, MembersOfGroupsAndKindUsesCountAsReferences) {
    new CQELGeometry;
    auto* member = new CQELGeometry;
    auto* alone = new CQELGeometry;
    // The holder enters the table on construction, which is how CountReferences finds it and asks
    // it about the member.
    new Holder(member);
    EXPECT_EQ(member->CountReferences(), 1);
    EXPECT_EQ(alone->CountReferences(), 0);

    GeometryKindEntry entry;
    entry.kind = 0x2000;
    // Only there to complete the entry; counting references creates nothing.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return nullptr; };
    entry.countUses = [](const CQELGeometry&) { return 3; };
    // The entry must be known before the count, which finds the callback through the geometry's
    // kind. No holder refers to this geometry, so the 3 comes entirely from the callback.
    ScopedGeometryKind forms(entry);
    alone->SetKind(CQELGeometry::kKindForm);
    EXPECT_EQ(alone->CountReferences(), 3);
}

TEST_F(QELGeometryTest, UnusedGeometriesAreCountedAndDeletedButNeverElementZero) {
    new CQELGeometry;
    auto* member = new CQELGeometry;
    new CQELGeometry;
    new Holder(member); // the holder itself is unused
    // The two are the extra geometry and the holder. The member still has one reference, and
    // element 0 is not counted although nothing uses it.
    EXPECT_EQ(CountUnusedGeometries(), 2);
    // From the last one down: once its holder is gone the member is unused too.
    EXPECT_EQ(DeleteUnusedGeometries(), 3);
    EXPECT_EQ(CQELGeometry::GetCount(), 1);
}

// ---- Motion list ------------------------------------------------------------------------

TEST_F(QELGeometryTest, MotionListFollowsItsSwitch) {
    auto* geometry = new CQELGeometry;
    // With the list switched off, access is allowed and gives neutral answers: null for an entry,
    // -1 for a frame, and 0 or false for changes.
    EXPECT_EQ(geometry->GetMotionCtrl(0), nullptr);
    EXPECT_EQ(geometry->GetMotionFrame(0), -1);
    EXPECT_EQ(geometry->AppendMotionCtrlCopy(), 0);
    EXPECT_FALSE(geometry->InsertMotionCtrlCopy(0));
    EXPECT_FALSE(geometry->RemoveMotionCtrl(0));

    // Switching on creates four entries that change nothing: scale 1, no rotation, frame 0. Valid
    // indices are therefore 0 to 3.
    EXPECT_EQ(geometry->InitMotionCtrls(TRUE), TRUE);
    ASSERT_EQ(geometry->GetMotionCount(), 4);
    const MotionCtrl* entry = geometry->GetMotionCtrl(3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->scaleX, 1.0);
    EXPECT_EQ(entry->scaleY, 1.0);
    EXPECT_EQ(entry->rotation, 0.0);
    EXPECT_EQ(entry->frame, 0);
    EXPECT_EQ(geometry->GetMotionCtrl(4), nullptr);
    EXPECT_EQ(geometry->GetMotionCtrl(-1), nullptr);

    // Switching on again leaves the list as it is.
    geometry->GetMotionCtrl(0)->x = 17;
    geometry->InitMotionCtrls(TRUE);
    EXPECT_EQ(geometry->GetMotionCtrl(0)->x, 17);

    EXPECT_EQ(geometry->InitMotionCtrls(FALSE), FALSE);
    EXPECT_EQ(geometry->GetMotionCount(), 0);
}

TEST_F(QELGeometryTest, MotionEntriesAreCopiedInsertedAndRemovedInPlace) {
    auto* geometry = new CQELGeometry;
    geometry->InitMotionCtrls(TRUE);
    for (int i = 0; i < 4; ++i)
        geometry->GetMotionCtrl(i)->x = 10 * i;

    // Appending copies the last entry and returns the new count, not the index, so the copy is at
    // index 4.
    EXPECT_EQ(geometry->AppendMotionCtrlCopy(), 5);
    EXPECT_EQ(geometry->GetMotionCtrl(4)->x, 30);
    // The values were 0, 10, 20, 30, 30. The copy of entry 1 goes in at index 2 and pushes the old
    // entry 2 with its 20 to index 3.
    EXPECT_TRUE(geometry->InsertMotionCtrlCopy(2)); // copy of entry 1
    EXPECT_EQ(geometry->GetMotionCtrl(2)->x, 10);
    EXPECT_EQ(geometry->GetMotionCtrl(3)->x, 20);
    // There is no entry before the first, so index 0 copies the entry found there.
    EXPECT_TRUE(geometry->InsertMotionCtrlCopy(0)); // copy of entry 0
    EXPECT_EQ(geometry->GetMotionCtrl(0)->x, 0);
    EXPECT_EQ(geometry->GetMotionCount(), 7);
    // An index equal to the count is refused here, unlike InsertItem, which accepts the end.
    // AppendMotionCtrlCopy is the way to add at the end.
    EXPECT_FALSE(geometry->InsertMotionCtrlCopy(7));
    EXPECT_TRUE(geometry->RemoveMotionCtrl(6));
    EXPECT_FALSE(geometry->RemoveMotionCtrl(6));
    EXPECT_EQ(geometry->GetMotionCount(), 6);
}

TEST_F(QELGeometryTest, OrderingMakesFramesIncreaseStrictlyAroundTheChangedEntry) {
    auto* geometry = new CQELGeometry;
    geometry->InitMotionCtrls(TRUE);
    geometry->AppendMotionCtrlCopy();
    const int32_t frames[] = {0, 40, 20, 10, 50};
    for (int i = 0; i < 5; ++i)
        geometry->GetMotionCtrl(i)->frame = frames[i];
    // Entry 2 is the fixed point and keeps 20. Going back, 40 is too large and becomes 19, while 0
    // already fits; going forward, 10 is too small and becomes 21, while 50 fits. Entries move
    // only as far as the order requires.
    geometry->OrderMotionFrames(2);
    const int32_t expected[] = {0, 19, 20, 21, 50};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(geometry->GetMotionFrame(i), expected[i]) << i;

    // Two equal frames at the lowest possible value: nothing can go below it, so with entry 0 as
    // the fixed point entry 1 has to rise by one, without wrapping round.
    geometry->GetMotionCtrl(0)->frame = INT32_MIN;
    geometry->GetMotionCtrl(1)->frame = INT32_MIN;
    geometry->OrderMotionFrames(0);
    EXPECT_EQ(geometry->GetMotionFrame(1), INT32_MIN + 1);
}

// ---- Item lists ---------------------------------------------------------------------------

TEST_F(QELGeometryTest, FirstAddedItemStartsTheListsThenItemsAppend) {
    auto* geometry = new CQELGeometry;
    EXPECT_EQ(geometry->AddItem("l0", "v0", "t0"), 0);
    // The result is the item's index, so 0 again means that the single item was replaced and not
    // followed by a second.
    EXPECT_EQ(geometry->AddItem("l1", "v1", "t1"), 0) << "lists of one item start over";
    EXPECT_STREQ(geometry->GetItemLabel(0), "l1");
    // InsertItem is what brings the lists to two items; from then on AddItem appends.
    EXPECT_TRUE(geometry->InsertItem(1, "l2", "v2", "t2"));
    EXPECT_EQ(geometry->AddItem("l3", "v3", "t3"), 2);
    EXPECT_EQ(geometry->GetLastItemIndex(), 2);
    EXPECT_STREQ(geometry->GetItemValue(2), "v3");
    EXPECT_STREQ(geometry->GetItemText(5), "");
    EXPECT_STREQ(geometry->GetItemLabel(-1), "");

    CString label;
    CString value;
    CString text;
    EXPECT_TRUE(geometry->GetItem(1, label, value, text));
    EXPECT_STREQ(label, "l2");
    EXPECT_STREQ(value, "v2");
    EXPECT_STREQ(text, "t2");
    // A failed read empties the strings passed in, so the text of item 1 read before does not
    // linger.
    EXPECT_FALSE(geometry->GetItem(3, label, value, text));
    EXPECT_STREQ(label, "");
}

TEST_F(QELGeometryTest, ItemSettersInsertAndRemoveRespectTheListEnds) {
    auto* geometry = new CQELGeometry;
    geometry->AddItem("a", "b", "c");
    geometry->InsertItem(1, "d", "e", "f");
    EXPECT_TRUE(geometry->SetItem(1, "L", "V", "T"));
    EXPECT_FALSE(geometry->SetItem(2, "L", "V", "T"));
    EXPECT_TRUE(geometry->SetItemValue(0, "v"));
    EXPECT_TRUE(geometry->SetItemLabel(0, "l"));
    EXPECT_TRUE(geometry->SetItemText(0, "t"));
    EXPECT_FALSE(geometry->SetItemValue(-1, "v"));
    EXPECT_FALSE(geometry->SetItemText(2, "t"));
    // With two items, insertion is valid from 0 to 2. Index 2 adds at the end, 3 would leave a
    // gap.
    EXPECT_FALSE(geometry->InsertItem(3, "x", "y", "z"));
    EXPECT_FALSE(geometry->InsertItem(-1, "x", "y", "z"));
    EXPECT_TRUE(geometry->InsertItem(2, "x", "y", "z"));
    // RemoveItem answers 1 for a removal and 0 for an index outside the lists; it is not the
    // number left, which is 2 after the next call.
    EXPECT_EQ(geometry->RemoveItem(3), 0);
    EXPECT_EQ(geometry->RemoveItem(0), 1);
    EXPECT_STREQ(geometry->GetItemLabel(0), "L");
    EXPECT_STREQ(geometry->GetItemText(1), "z");
    geometry->RemoveAllItems();
    EXPECT_EQ(geometry->GetLastItemIndex(), -1);
}

TEST_F(QELGeometryTest, CopiedItemsLeaveTheListsAsTheSourceHasThem) {
    // A source whose items were removed is tested apart from one that never had any, since the two
    // may hold their lists differently but must copy alike.
    struct Case {
        const char* name;
        int sourceItems;
        bool sourceEmptied; // its items removed one by one after they were made
        int targetItems;
    };
    for (const Case& c :
         {Case{"none onto none", 0, false, 0}, Case{"none onto three", 0, false, 3},
          Case{"emptied onto three", 0, true, 3}, Case{"two onto none", 2, false, 0},
          Case{"two onto three", 2, false, 3}}) {
        SCOPED_TRACE(c.name);
        auto* source = new CQELGeometry;
        auto* target = new CQELGeometry;
        for (int i = 0; i < (c.sourceEmptied ? 2 : c.sourceItems); ++i)
            source->InsertItem(i, ("s" + std::to_string(i)).c_str(), "v", "t");
        // Removal itself ends the loop by returning 0 once the list is empty. A source that is not
        // to be emptied keeps its items, because the flag is tested first.
        while (c.sourceEmptied && source->RemoveItem(0)) {
        }
        for (int i = 0; i < c.targetItems; ++i)
            target->InsertItem(i, ("t" + std::to_string(i)).c_str(), "w", "u");
        target->CopyItems(*source);
        EXPECT_FALSE(target->ItemsDiffer(*source));
        EXPECT_EQ(target->GetLastItemIndex(), c.sourceItems - 1);
        // The target must end where the source ends. After two items are copied onto three, index
        // 2 has to be gone for writing and removing too, not just missing from the count.
        EXPECT_FALSE(target->SetItemLabel(c.sourceItems, "past the end"));
        EXPECT_EQ(target->RemoveItem(c.sourceItems), 0);
        if (c.sourceItems > 0) {
            EXPECT_STREQ(target->GetItemLabel(1), "s1");
            EXPECT_TRUE(target->SetItemLabel(1, "changed"));
            EXPECT_STREQ(source->GetItemLabel(1), "s1") << "the copy holds lists of its own";
        }
    }
}

TEST_F(QELGeometryTest, ItemsDifferComparesLengthsAndEveryText) {
    auto* geometry = new CQELGeometry;
    geometry->AddItem("a", "b", "c");
    geometry->InsertItem(1, "d", "e", "f");
    auto* other = new CQELGeometry;
    other->CopyItems(*geometry);
    EXPECT_FALSE(other->ItemsDiffer(*geometry));
    // Growing the lists and shrinking them back must not count as a difference; only the remaining
    // items are compared.
    other->InsertItem(2, "g", "h", "i");
    other->RemoveItem(2);
    EXPECT_FALSE(other->ItemsDiffer(*geometry));
    other->SetItemText(1, "changed");
    EXPECT_TRUE(other->ItemsDiffer(*geometry));
    // Restores the third text so that the next difference comes from the value alone. It is b
    // against B, so the comparison heeds case.
    other->SetItemText(1, "f");
    other->SetItemValue(0, "B");
    EXPECT_TRUE(other->ItemsDiffer(*geometry));

    auto* empty = new CQELGeometry;
    auto* alsoEmpty = new CQELGeometry;
    EXPECT_FALSE(empty->ItemsDiffer(*alsoEmpty));
    EXPECT_TRUE(empty->ItemsDiffer(*geometry));
}

TEST_F(QELGeometryTest, AddItemReportsListsOfUnequalLength) {
    // Lists of unequal length come only from a file; the trailer holds them.
    RecordBytes trailer;
    trailer.Int32(0)
        .Int32(0)
        .ArchiveTextList({"a", "b"})
        .ArchiveTextList({"1", "2"})
        .ArchiveTextList({"x"})
        .ArchiveText("");
    auto* geometry = new CQELGeometry;
    LoadArchive archive(trailer);
    ASSERT_EQ(geometry->ReadTrailer(archive.Get(), 225), 0);
    // AddItem refuses when the lists have different lengths, because a new entry would land at a
    // different index in each of them. It answers -1 and adds nothing.
    EXPECT_EQ(geometry->AddItem("c", "3", "y"), -1);
    // Labels and values reach index 1, but the single third text limits complete items to index 0.
    EXPECT_EQ(geometry->GetLastItemIndex(), 0);
    EXPECT_EQ(geometry->RemoveItem(1), 0) << "item 1 is missing from the third texts";
}

TEST_F(QELGeometryTest, EscapedAndAddressGettersConvertTheText) {
    auto* geometry = new CQELGeometry;
    geometry->AddItem("<b>\"x\"", "my page.html", "");
    // The flag chooses between text with markup characters replaced and the text as stored.
    EXPECT_STREQ(geometry->GetItemLabelEscaped(0, TRUE), "&lt;b&gt;&quot;x&quot;");
    EXPECT_STREQ(geometry->GetItemLabelEscaped(0, FALSE), "<b>\"x\"");
    EXPECT_STREQ(geometry->GetItemValueURL(0), "my%20page.html");
    // An index past the end gives an empty string here too, so the conversion needs no check
    // beforehand.
    EXPECT_STREQ(geometry->GetItemValueEscaped(3, TRUE), "");
}
