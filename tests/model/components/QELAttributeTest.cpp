/*
 * Checks shadings: their default stops, names and registry positions, the questions asked about
 * kind, flags and opacity, and their ties to objects, animation paths, images and behaviours. A
 * shading registers on construction and its destructor renumbers the later ones, so the order in
 * which a test creates shadings fixes the positions it expects. Element 0 is special in the
 * clean-up of unused shadings, which is why many tests create one before the shading they examine.
 * Deleting a shading must also clear the pointers that others hold to it. Behaviours get their
 * reference by loading a hand-built section, and the last test follows such a reference through to
 * the published text.
 */
#include "model/components/QELAttribute.h"
#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELEvent.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class AttributeTest : public ModelTest {};

// The top byte of the colour is its transparency, with 0 for opaque; the lower three bytes are the
// colour itself.
struct StopValues {
    DWORD colour;
    POINT point;
};

void SetStops(CQELAttribute& shading, std::initializer_list<StopValues> stops) {
    // The arrays must have their size before the stops are set by index. The count does not go
    // below two, so a list of one stop would leave the default second stop in place.
    shading.SetColorCount(int(stops.size()));
    int index = 0;
    for (const StopValues& stop : stops) {
        shading.SetColor(index, stop.colour);
        shading.SetPoint(index, stop.point);
        ++index;
    }
}

// A behaviour that refers to the shading at `position`, read from a
// hand-built behaviour section and resolved as a load resolves it.
CQELEvent* LoadBehaviourReferringTo(int32_t position) {
    // The section is one sequential record without field names, so the order of these writes is
    // the format. A word added or left out shifts whatever follows it.
    std::vector<BYTE> bytes;
    PutWord(bytes, 0x100000); // behaviour list marker
    PutWord(bytes, 2);        // element 0 and one record
    PutWord(bytes, 10);
    bytes.insert(bytes.end(), 10, 0); // name
    PutWord(bytes, 1);                // index
    for (int i = 0; i < 5; ++i)       // trigger: conditions .. value
        PutWord(bytes, 0);
    bytes.push_back(0);         // trigger key
    // The reset part repeats the layout of the trigger part: five words and then a single byte for
    // the key.
    for (int i = 0; i < 5; ++i) // reset: conditions .. value
        PutWord(bytes, 0);
    bytes.push_back(0); // reset key
    // Reset objects, actions, triggered and further objects, parameters 1
    // and 2, page link, link text length, parameters 4 and 3.
    const uint32_t middle[] = {0, 0, 14, 0xC000000A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t word : middle)
        PutWord(bytes, word);
    // The record stores the shading's position in the list, not a pointer.
    PutWord(bytes, uint32_t(position)); // shading
    PutWord(bytes, 0);                  // geometry
    PutWord(bytes, 0);                  // action
    PutWord(bytes, 77);                 // record format
    PutWord(bytes, 0);                  // chain
    PutWord(bytes, 0);                  // target count
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(CQELEvent::SerializeList(archive, FALSE, 225, 0), 0);
    // Turns the stored position into a pointer. The shading must therefore exist before this
    // helper is called, at the position passed in.
    CQELEvent::FixUpAfterLoad();
    // The record just read is the last in the list, behind element 0.
    return CQELEvent::GetAt(CQELEvent::GetCount() - 1);
}

} // namespace

TEST_F(AttributeTest, NewShadingHasTheDocumentedDefaults) {
    auto* shading = new CQELAttribute;
    EXPECT_STREQ(shading->GetName(), "shd0");
    EXPECT_EQ(shading->GetRegistryIndex(), 0);
    EXPECT_EQ(shading->GetKind(), CQELAttribute::kFillFlat);
    EXPECT_EQ(shading->GetStopCount(), 2);
    // The colour array is as long as the number of stops. Later tests check that the two stay
    // equal when the count changes.
    EXPECT_EQ(shading->GetColorArraySize(), 2);
    EXPECT_EQ(shading->GetColor(0), 0xDEDEDEu);
    EXPECT_EQ(shading->GetColor(1), 0x4D4D4Du);
    EXPECT_EQ(shading->GetPoint(0).x, 0);
    EXPECT_EQ(shading->GetPoint(0).y, 0);
    // The default line runs from (0,0) to (45,0), which the angle test below expects to give an
    // angle of 0.
    EXPECT_EQ(shading->GetPoint(1).x, 45);
    EXPECT_EQ(shading->GetPoint(1).y, 0);
    EXPECT_EQ(shading->GetImage(), nullptr);
    EXPECT_EQ(shading->GetFlags(), 0u);
    EXPECT_EQ(shading->GetReservedWord(), 0u);
    EXPECT_EQ(shading->GetTypeWord(), 0x8000u);
    EXPECT_TRUE(shading->IsKindOf(RUNTIME_CLASS(CQELMain)));

    auto* second = new CQELAttribute;
    // Name and position both come out as 1 here, but they are separate: a deletion changes the
    // position of later shadings, whereas a rename leaves it alone.
    EXPECT_STREQ(second->GetName(), "shd1");
    EXPECT_EQ(second->GetRegistryIndex(), 1);
    EXPECT_EQ(CQELAttribute::GetCount(), 2);
}

TEST_F(AttributeTest, DynamicCreationMakesARegisteredShading) {
    // Creation by runtime class runs the ordinary constructor, so the object is in the list at
    // once. Deleting it through the CObject pointer still reaches the destructor that takes it
    // out.
    CObject* created = RUNTIME_CLASS(CQELAttribute)->CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(CQELAttribute::GetAt(0), created);
    delete created;
    EXPECT_EQ(CQELAttribute::GetCount(), 0);
}

TEST_F(AttributeTest, GeneratedNameThatClashesTakesThreeLettersAndTheClashCounter) {
    auto* first = new CQELAttribute;
    // The first shading was made as "shd0". Renaming it occupies the name that the next one would
    // be given.
    first->SetName("shd1");
    // The counter gives "shd1", taken; the clash counter then gives "shd1"
    // again and "shd2".
    auto* second = new CQELAttribute;
    EXPECT_STREQ(second->GetName(), "shd2");
    // With "shd1" and "shd2" both in use, the next free name is "shd3".
    auto* third = new CQELAttribute;
    EXPECT_STREQ(third->GetName(), "shd3");
    EXPECT_STREQ(first->GetName(), "shd1");
}

TEST_F(AttributeTest, SetNameKeepsThirteenCharactersAndLeavesTheTextAlone) {
    auto* shading = new CQELAttribute;
    const char text[] = "ABCDEFGHIJKLMNOPQRST";
    const char* next = shading->SetName(text);
    EXPECT_STREQ(shading->GetName(), "ABCDEFGHIJKLM");
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRST");
    // The result points behind the terminator of the whole text, not behind the 13 characters
    // kept: 20 letters and the terminator make 21, which is sizeof text. A caller can thus step
    // over the full string even when the name was cut.
    EXPECT_EQ(next, text + sizeof text);

    // A shorter name must replace the longer one completely, with no remainder of the old 13
    // characters.
    shading->SetName("ab");
    EXPECT_STREQ(shading->GetName(), "ab");
}

TEST_F(AttributeTest, LookupByPositionAndByExactName) {
    auto* background = new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetName("Glow");
    EXPECT_EQ(CQELAttribute::GetAt(0), background);
    EXPECT_EQ(CQELAttribute::GetAt(1), shading);
    EXPECT_EQ(CQELAttribute::GetAt(2), nullptr);
    EXPECT_EQ(CQELAttribute::GetAt(-1), nullptr);
    EXPECT_EQ(CQELAttribute::FindByName("Glow"), shading);
    // Both near misses count as not found: the comparison respects case and needs the full name,
    // not a beginning of it.
    EXPECT_EQ(CQELAttribute::FindByName("glow"), nullptr);
    EXPECT_EQ(CQELAttribute::FindByName("Glo"), nullptr);
}

TEST_F(AttributeTest, DeletingRenumbersTheLaterShadings) {
    CQELAttribute* shadings[4];
    for (auto*& shading : shadings)
        shading = new CQELAttribute;
    // Positions 2 and 3 become 1 and 2, in the lookup as well as in the index stored in the
    // shading. Position 3 is then past the end.
    delete shadings[1];
    EXPECT_EQ(CQELAttribute::GetCount(), 3);
    EXPECT_EQ(CQELAttribute::GetAt(1), shadings[2]);
    EXPECT_EQ(shadings[2]->GetRegistryIndex(), 1);
    EXPECT_EQ(shadings[3]->GetRegistryIndex(), 2);
    EXPECT_EQ(CQELAttribute::GetAt(3), nullptr);
}

TEST_F(AttributeTest, DeleteAllRestartsTheNameCounter) {
    new CQELAttribute;
    new CQELAttribute;
    // Besides emptying the list this resets the name counter. Otherwise the next shading would be
    // called "shd2".
    CQELAttribute::DeleteAll();
    EXPECT_EQ(CQELAttribute::GetCount(), 0);
    auto* shading = new CQELAttribute;
    EXPECT_STREQ(shading->GetName(), "shd0");
}

TEST_F(AttributeTest, ColorCountNeverFallsBelowTwoAndKeepsExistingStops) {
    struct Case {
        int requested;
        int expected;
    };
    // Requests below two, negative ones included, are raised to 2; larger ones are taken as they
    // are.
    const Case cases[] = {{1, 2}, {0, 2}, {-7, 2}, {2, 2}, {3, 3}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // A shading on the stack is registered like the others, and its destructor removes it at
        // the end of the round, so the cases do not affect one another.
        CQELAttribute shading;
        shading.SetColorCount(c.requested);
        EXPECT_EQ(shading.GetStopCount(), c.expected);
        EXPECT_EQ(shading.GetColorArraySize(), c.expected);
        EXPECT_EQ(shading.GetColor(0), 0xDEDEDEu);
        EXPECT_EQ(shading.GetColor(1), 0x4D4D4Du);
        EXPECT_EQ(shading.GetPoint(1).x, 45);
        if (c.expected > 2) {
            // Added stops start at zero. For a count of 5, stop 4 has colour 0 and x 0, while
            // stops 0 and 1 keep their default values.
            EXPECT_EQ(shading.GetColor(c.expected - 1), 0u);
            EXPECT_EQ(shading.GetPoint(c.expected - 1).x, 0);
        }
    }
}

TEST_F(AttributeTest, CopyTakesEverythingButNameAndIndex) {
    auto* source = new CQELAttribute;
    source->SetName("Sunset");
    source->SetKind(CQELAttribute::kFillRadial);
    source->SetFlags(CQELAttribute::kFlagNonZeroFill | CQELAttribute::kFlagTransparencyMapped);
    SetStops(*source, {{0x11223344, {-10, 5}}, {0x55667788, {30, -40}}, {0x99AABBCC, {7, 8}}});

    auto* copy = new CQELAttribute(source);
    // The source used up "shd0" before it was renamed "Sunset". The copy gets the next generated
    // name and its own position instead of taking over the source's.
    EXPECT_STREQ(copy->GetName(), "shd1");
    EXPECT_EQ(copy->GetRegistryIndex(), 1);
    EXPECT_EQ(copy->GetKind(), CQELAttribute::kFillRadial);
    EXPECT_EQ(copy->GetFlags(), source->GetFlags());
    // Asserted, not just expected, because the loop below reads stops 0 to 2 from the copy.
    ASSERT_EQ(copy->GetStopCount(), 3);
    ASSERT_EQ(copy->GetColorArraySize(), 3);
    for (int stop = 0; stop < 3; ++stop) {
        EXPECT_EQ(copy->GetColor(stop), source->GetColor(stop));
        EXPECT_EQ(copy->GetPoint(stop).x, source->GetPoint(stop).x);
        EXPECT_EQ(copy->GetPoint(stop).y, source->GetPoint(stop).y);
    }

    // Copying into a shading with more stops shrinks its arrays.
    auto* wide = new CQELAttribute;
    wide->SetColorCount(6);
    wide->Copy(*source);
    EXPECT_EQ(wide->GetStopCount(), 3);
    EXPECT_EQ(wide->GetColorArraySize(), 3);
}

TEST_F(AttributeTest, OpacityFollowsKindFlagsAndTheStopsThatAreRead) {
    // A stop counts as opaque when the top byte of its colour is 0. The flat fill looks at stop 0
    // alone, so 0x80FF0000 in stop 1 changes nothing there, whereas the linear fill needs both
    // stops opaque. The transparency mapping flag makes even a flat fill with opaque stops count
    // as not opaque, and so do the two kinds without a fill.
    struct Case {
        const char* what;
        int32_t kind;
        DWORD flags;
        DWORD first;
        DWORD second;
        BOOL opaque;
    };
    const Case cases[] = {
        {"no fill", 0, 0, 0xFF0000, 0xFF00, FALSE},
        {"no fill, other code", 1, 0, 0xFF0000, 0xFF00, FALSE},
        {"flat, opaque", 2, 0, 0xFF0000, 0xFF00, TRUE},
        {"flat reads only stop 0", 2, 0, 0xFF0000, 0x80FF0000, TRUE},
        {"flat with transparent stop 0", 2, 0, 0x01FF0000, 0, FALSE},
        {"transparency mapping", 2, CQELAttribute::kFlagTransparencyMapped, 0xFF, 0xFF, FALSE},
        {"linear, stop 1 half transparent", 10, 0, 0xFF, 0x80FFFFFF, FALSE},
        {"linear, stop 0 transparent", 10, 0, 0x7F0000FF, 0xFF, FALSE},
        {"linear, both opaque", 10, 0, 0xFF, 0xFF00, TRUE},
        {"image", 3, 0, 0x10000000, 0, FALSE},
        {"cylinder, opaque", 12, 0, 0, 0, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELAttribute shading;
        shading.SetKind(c.kind);
        shading.SetFlags(c.flags);
        shading.SetColor(0, c.first);
        shading.SetColor(1, c.second);
        EXPECT_EQ(shading.IsOpaque(), c.opaque);
    }
}

TEST_F(AttributeTest, TransparencyPastTheStopsReadsStopZero) {
    CQELAttribute shading;
    shading.SetColor(0, 0x20000000);
    shading.SetColor(1, 0x40000000);
    EXPECT_EQ(shading.GetTransparencyAt(0), 0x20);
    EXPECT_EQ(shading.GetTransparencyAt(1), 0x40);
    // There are two stops, so index 2 is the first one past the end. It falls back to stop 0 and
    // gives 0x20, not the 0x40 of the last stop.
    EXPECT_EQ(shading.GetTransparencyAt(2), 0x20);
    EXPECT_EQ(shading.GetTransparencyAt(99), 0x20);
}

TEST_F(AttributeTest, GradientAngleFollowsTheLineFromPointZeroToPointOne) {
    // The expected values are built on 3.14159 and not on the full constant, so a more precise one
    // would fail the comparison. To the left, 3.14159 is added to the arctangent: from (0,0) to
    // (-10,10) that is -0.785398 + 3.14159 = 2.356192. Vertical lines have fixed values: half of
    // 3.14159 for growing y and one and a half times it for falling y. Two equal points take the
    // latter.
    struct Case {
        POINT start;
        POINT end;
        double angle;
    };
    const Case cases[] = {
        {{0, 0}, {45, 0}, 0.0},      {{0, 0}, {10, 10}, 0.7853981633974483},
        {{0, 0}, {-10, 0}, 3.14159}, {{0, 0}, {-10, 10}, -0.7853981633974483 + 3.14159},
        {{5, 5}, {5, 20}, 1.570795}, {{5, 5}, {5, -20}, 4.712385},
        {{5, 5}, {5, 5}, 4.712385},
    };
    for (const Case& c : cases) {
        CQELAttribute shading;
        shading.SetPoint(0, c.start);
        shading.SetPoint(1, c.end);
        EXPECT_DOUBLE_EQ(shading.GetGradientAngle(), c.angle);
    }
}

TEST_F(AttributeTest, FlagQueriesReadTheirBits) {
    // The repeat bits are negative: 0x2 stops repetition along x and 0x4 along y. With 0x4 alone
    // the fill is therefore tiled along x only, with neither bit along both axes, and with 0x6 not
    // at all. Bit 0x8 selects the fill rule independently of them, as the last two rows show.
    struct Case {
        DWORD flags;
        BOOL tiledXOnly;
        BOOL tiledYOnly;
        BOOL tiledXY;
        BOOL notTiled;
        const char* fillRule;
    };
    const Case cases[] = {
        {0x0, FALSE, FALSE, TRUE, FALSE, "evenodd"}, {0x4, TRUE, FALSE, FALSE, FALSE, "evenodd"},
        {0x2, FALSE, TRUE, FALSE, FALSE, "evenodd"}, {0x6, FALSE, FALSE, FALSE, TRUE, "evenodd"},
        {0x8, FALSE, FALSE, TRUE, FALSE, "nonzero"}, {0xF, FALSE, FALSE, FALSE, TRUE, "nonzero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CQELAttribute shading;
        shading.SetFlags(c.flags);
        EXPECT_EQ(shading.IsTiledXOnly(), c.tiledXOnly);
        EXPECT_EQ(shading.IsTiledYOnly(), c.tiledYOnly);
        EXPECT_EQ(shading.IsTiledXY(), c.tiledXY);
        EXPECT_EQ(shading.IsNotTiled(), c.notTiled);
        EXPECT_STREQ(shading.GetFillRule(), c.fillRule);
        // The bit queries must return exactly 0 or 1, not the masked flag: for 0x8 the non-zero
        // query gives 1, not 8.
        EXPECT_EQ(shading.IsTransparencyMapped(), int(c.flags & 1));
        EXPECT_EQ(shading.IsNoRepeatX(), int((c.flags >> 1) & 1));
        EXPECT_EQ(shading.IsNoRepeatY(), int((c.flags >> 2) & 1));
        EXPECT_EQ(shading.IsNonZeroFill(), int((c.flags >> 3) & 1));
    }
}

TEST_F(AttributeTest, KindQueries) {
    CQELAttribute shading;
    // The range goes beyond both ends of the known kinds, 0 to 12. Kinds 4 to 12 are known without
    // being basic, so both queries are false for them.
    for (int32_t kind = -1; kind <= 14; ++kind) {
        SCOPED_TRACE(kind);
        shading.SetKind(kind);
        EXPECT_EQ(shading.IsBasicFill(), kind >= 0 && kind <= 3);
        EXPECT_EQ(shading.HasUnknownFillKind(), kind < 0 || kind > 12);
    }
}

TEST_F(AttributeTest, StopEditorsRefuseStopsThatDoNotExist) {
    CQELAttribute shading;
    shading.SetColor(0, 0x40123456);
    // Changes the colour and keeps the transparency: 0x40123456 with 0x00ABCDEF becomes
    // 0x40ABCDEF.
    shading.SetFirstColor(0x00ABCDEF);
    EXPECT_EQ(shading.GetColor(0), 0x40ABCDEFu);

    // The opposite edit: just the top byte is replaced, so 0x004D4D4D becomes 0x804D4D4D. The
    // return value is 1 when the stop exists and 0 when it does not.
    EXPECT_EQ(shading.SetColorAlpha(1, 0x80), 1);
    EXPECT_EQ(shading.GetColor(1), 0x804D4D4Du);
    EXPECT_EQ(shading.SetColorAlpha(2, 0x80), 0);
    EXPECT_EQ(shading.SetColorAlpha(-1, 0x80), 0);

    EXPECT_TRUE(shading.SetGradientPoint(1, POINT{-20, 30}));
    EXPECT_EQ(shading.GetPoint(1).x, -20);
    EXPECT_EQ(shading.GetPoint(1).y, 30);
    // With two stops, index 2 is refused; the setter does not enlarge the arrays.
    EXPECT_FALSE(shading.SetGradientPoint(2, POINT{1, 1}));
    EXPECT_FALSE(shading.SetGradientPoint(-1, POINT{1, 1}));
}

// ---- Users ------------------------------------------------------------------

TEST_F(AttributeTest, UsersAreObjectsFirstThenAnimationPaths) {
    new CQELAttribute; // element 0
    auto* shading = new CQELAttribute;
    new CQELObject; // element 0 of the objects, never counted
    // Takes element 0 of the animation paths, so that the path used below is at element 1.
    new CQELAction;

    EXPECT_EQ(shading->CountUsers(), 0);
    auto* action = new CQELAction;
    action->SetAttribute(shading);
    // No object uses the shading yet, so the animation path is counted. Once objects use it, the
    // path no longer adds to the number, which is why the result below is 2 and not 3.
    EXPECT_EQ(shading->CountUsers(), 1);

    auto* first = new CQELObject;
    auto* second = new CQELObject;
    first->SetAttribute(shading);
    second->SetAttribute(shading);
    // The objects hide the animation path.
    EXPECT_EQ(shading->CountUsers(), 2);
}

TEST_F(AttributeTest, UnusedShadingsFromElementOneAreCountedAndDeleted) {
    // This shading has no user either, but it sits at element 0, which the clean-up leaves out.
    // Three of the five are without a user and two are reported.
    auto* background = new CQELAttribute;
    auto* unusedA = new CQELAttribute;
    auto* byObject = new CQELAttribute;
    auto* unusedB = new CQELAttribute;
    auto* byAction = new CQELAttribute;
    new CQELObject;
    (new CQELObject)->SetAttribute(byObject);
    new CQELAction;
    (new CQELAction)->SetAttribute(byAction);

    // Counting must not change the list, so all five shadings are still there afterwards.
    EXPECT_EQ(CQELAttribute::CountUnused(), 2);
    EXPECT_EQ(CQELAttribute::GetCount(), 5);
    EXPECT_EQ(CQELAttribute::DeleteUnused(), 2);
    ASSERT_EQ(CQELAttribute::GetCount(), 3);
    EXPECT_EQ(CQELAttribute::GetAt(0), background);
    EXPECT_EQ(CQELAttribute::GetAt(1), byObject);
    EXPECT_EQ(CQELAttribute::GetAt(2), byAction);
    EXPECT_EQ(CQELAttribute::CountUnused(), 0);
    (void)unusedA;
    (void)unusedB;
}

TEST_F(AttributeTest, DeletedShadingIsDetachedFromObjectsAndAnimationPaths) {
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    auto* kept = new CQELAttribute;
    new CQELObject;
    auto* object = new CQELObject;
    auto* other = new CQELObject;
    object->SetAttribute(shading);
    other->SetAttribute(kept);
    new CQELAction;
    auto* action = new CQELAction;
    action->SetAttribute(shading);

    // The destructor has to search out the holders and clear their pointers, or the object and the
    // path would keep an address that is no longer valid. Pointers to other shadings stay
    // untouched, and the kept shading moves from position 2 to 1.
    delete shading;
    EXPECT_EQ(object->GetAttribute(), nullptr);
    EXPECT_EQ(other->GetAttribute(), kept);
    EXPECT_EQ(action->GetAttribute(), nullptr);
    EXPECT_EQ(kept->GetRegistryIndex(), 1);
}

// ---- Image fills ------------------------------------------------------------

TEST_F(AttributeTest, ImageFillsSetTheirKindAndReleaseAReplacedImage) {
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    // Images enter their own list when they are constructed, so the image count shows whether a
    // shading has released one.
    auto* first = new CImage;
    auto* second = new CImage;
    ASSERT_EQ(CImage::GetCount(), 2);

    shading->SetImageFill(first);
    EXPECT_EQ(shading->GetKind(), CQELAttribute::kFillImageOnce);
    EXPECT_EQ(shading->GetImage(), first);

    // The first image has no other user and goes.
    shading->SetImageFill6(second);
    EXPECT_EQ(shading->GetKind(), CQELAttribute::kFillImageStretched);
    EXPECT_EQ(shading->GetImage(), second);
    ASSERT_EQ(CImage::GetCount(), 1);
    EXPECT_EQ(CImage::GetAt(0), second);

    // The same image again is not offered to the clean-up.
    shading->SetImageFill7(second);
    EXPECT_EQ(shading->GetKind(), CQELAttribute::kFillImageOther);
    EXPECT_EQ(CImage::GetCount(), 1);

    // The destructor releases the image in the same way: its last user goes, so the image goes
    // with it.
    delete shading;
    EXPECT_EQ(CImage::GetCount(), 0);
}

TEST_F(AttributeTest, AnImageSharedWithAnotherShadingStays) {
    new CQELAttribute;
    auto* first = new CQELAttribute;
    auto* second = new CQELAttribute;
    auto* image = new CImage;
    first->SetImageFill(image);
    second->SetImageFill(image);
    // The image is still used by the second shading, so the deletion of the first must leave it in
    // the list.
    delete first;
    ASSERT_EQ(CImage::GetCount(), 1);
    EXPECT_EQ(second->GetImage(), image);
}

// ---- Behaviours -------------------------------------------------------------

TEST_F(AttributeTest, DeletedShadingIsDetachedFromBehaviours) {
    // Two fillers push the shading under test to position 2, the number written into the behaviour
    // record below.
    new CQELAttribute;
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    CQELEvent* behaviour = LoadBehaviourReferringTo(2);
    ASSERT_EQ(behaviour->GetAttribute(), shading);
    delete shading;
    EXPECT_EQ(behaviour->GetAttribute(), nullptr);
}

TEST_F(AttributeTest, ShadingABehaviourRefersToIsPublishedWithEveryPage) {
    new CQELAttribute;
    // Sits at position 1 with no user. Neither output may mention it, which shows that the lists
    // are filtered.
    auto* unused = new CQELAttribute;
    auto* referred = new CQELAttribute;
    referred->SetName("Flash");
    LoadBehaviourReferringTo(2);
    new CQELObject;
    auto* page = new CQELScene;
    page->AddObject(CQELObject::GetAt(0)); // slot 0 holds the default object
    (void)unused;

    OutputCapture output;
    // The page's single object has no shading, so the behaviour alone brings this one into the
    // output. Both writers append to one capture, script line first. The stops appear in decimal
    // as colour, x and y: 0xDEDEDE is 14606046 at 0,0 and 0x4D4D4D is 5066061 at 45,0.
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, page), 1);
    EXPECT_EQ(CQELAttribute::WriteCSSList(output.File(), 0, 0, page), 1);
    EXPECT_TEXT_EQ(output.Text(),
                   "initAttr(2,2,14606046,0,0,5066061,45,0,'SFlash','');\n"
                   ".SFlash {fill-rule:evenodd;fill:rgb(222,222,222);opacity: 1.00;}\n");
}
