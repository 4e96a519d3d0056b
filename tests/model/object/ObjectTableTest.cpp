/*
 * Checks how model objects register, name and renumber themselves, and how they share, copy and
 * release their components. Objects and components enter their tables from the constructor, so a
 * bare new is enough to register one, and the expected indexes and names follow from the order of
 * construction. The fixture makes a default object and a default geometry first, which puts the
 * objects a test creates at index 1 and up. Later tests change links between objects, groups and
 * pages, then ask the table again to see that no stale pointer, count or cached owner is left.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A table geometry as far as the object sees it: kind 256 with an owner.
class OwnedTable : public CQELGeometry {
public:
    OwnedTable() { SetKind(kKindTable); }
    // Swaps the owner and hands back the previous one, which is null on the first call because the
    // field starts out null.
    CQELObject* SetOwnerObject(CQELObject* owner) override {
        CQELObject* previous = m_owner;
        m_owner = owner;
        return previous;
    }
    CQELObject* GetOwnerObject() const override { return m_owner; }

private:
    CQELObject* m_owner = nullptr;
};

// Holds the default object at index 0. The literal names and indexes in the tests, such as "obj1"
// for the first object a test makes, count on nothing else having been constructed before it.
class ObjectTableTest : public ModelTest {
protected:
    // The base set-up has to come first: m_zero must be the first object of the table, or it would
    // not be "obj0" at index 0. One test calls this again by hand after resetting the project.
    void SetUp() override {
        ModelTest::SetUp();
        m_zero = new CQELObject();
        new CQELGeometry(); // the geometry table's default element
    }
    // Whatever a test renamed, lookups by name still see every name.
    void TearDown() override {
        // Asked before the base class tears down, so the name indexes are judged against the names
        // the test left behind.
        EXPECT_TRUE(CQELObject::Registry().IsNameIndexCurrent());
        EXPECT_TRUE(CQELGeometry::Registry().IsNameIndexCurrent());
        ModelTest::TearDown();
    }
    // A page as the document makes one: the default object in slot 0.
    CQELScene* MakePage() {
        // The first call makes two scenes, the scratch page and the page returned; later calls
        // find a count above zero and make just one.
        if (CQELScene::GetCount() == 0)
            new CQELScene(); // the scratch page
        CQELScene* page = new CQELScene();
        // Needs m_zero alive. Objects a test adds afterwards come after the default object on the
        // page.
        page->AddObject(m_zero);
        return page;
    }
    CQELObject* m_zero = nullptr;
};

// ---- Table and counters ------------------------------------------------------

TEST_F(ObjectTableTest, FirstObjectsAfterAResetAreObj0AndObj1) {
    EXPECT_STREQ(m_zero->GetName(), "obj0");
    // The name counter holds the number last given out, so it is 0 after "obj0", while the
    // construction counter counts objects and reaches 2 after the second one.
    EXPECT_EQ(CQELObject::GetNameCounter(), 0);
    CQELObject* first = new CQELObject();
    EXPECT_STREQ(first->GetName(), "obj1");
    EXPECT_EQ(first->GetRegistryIndex(), 1);
    EXPECT_EQ(CQELObject::GetConstructionCounter(), 2);
}

TEST_F(ObjectTableTest, GeneratedNameSkipsATakenNumberAndMovesTheCounterPastIt) {
    // With the default object at index 0, the loop fills indexes 1 to 6, so GetAt(6) below is the
    // object generated as "obj6".
    for (int i = 1; i <= 6; ++i)
        new CQELObject(); // obj1 .. obj6, counter 6
    CQELObject* named = CQELObject::GetAt(6);
    ASSERT_EQ(named->SetName("obj7"), 0);
    // Renaming to "obj7" by hand leaves the counter at 6; that is what makes the next generated
    // name collide.
    ASSERT_EQ(CQELObject::GetNameCounter(), 6);
    // From counter 6 the next number is 7, but "obj7" is taken, so the object becomes "obj8". The
    // counter ends at 9, one past the number used, unlike the plain case, where it equals the last
    // number given.
    CQELObject* next = new CQELObject();
    EXPECT_STREQ(next->GetName(), "obj8");
    EXPECT_EQ(CQELObject::GetNameCounter(), 9);
}

// Valid indexes run from 0 to the count less one. With two objects, both 2 and -1 give null rather
// than reading outside the table.
TEST_F(ObjectTableTest, LookupsOutsideTheTableGiveNull) {
    new CQELObject();
    EXPECT_EQ(CQELObject::GetCount(), 2);
    EXPECT_EQ(CQELObject::GetAt(CQELObject::GetCount()), nullptr);
    EXPECT_EQ(CQELObject::GetAt(-1), nullptr);
    EXPECT_EQ(CQELObject::GetAt(1)->GetRegistryIndex(), 1);
}

// The answer 0 stands for the default object and also for null, so a caller cannot tell the two
// apart by the index alone.
TEST_F(ObjectTableTest, ObjectIndexIsSearchedFromOne) {
    CQELObject* object = new CQELObject();
    EXPECT_EQ(GetObjectIndex(object), 1);
    EXPECT_EQ(GetObjectIndex(m_zero), 0);
    EXPECT_EQ(GetObjectIndex(nullptr), 0);
}

// Deleting closes the gap: the third object moves from index 3 to 2, and the name counter drops
// from 3 to 2. Any index kept from before a deletion may therefore name another object afterwards.
TEST_F(ObjectTableTest, DeletingRenumbersTheLaterObjectsAndLowersTheNameCounter) {
    CQELObject* first = new CQELObject();
    CQELObject* second = new CQELObject();
    CQELObject* third = new CQELObject();
    ASSERT_EQ(CQELObject::GetNameCounter(), 3);
    delete second;
    EXPECT_EQ(CQELObject::GetCount(), 3);
    EXPECT_EQ(CQELObject::GetAt(1), first);
    EXPECT_EQ(CQELObject::GetAt(2), third);
    EXPECT_EQ(third->GetRegistryIndex(), 2);
    EXPECT_EQ(CQELObject::GetNameCounter(), 2);
}

// The name counter restarts at -1, not 0, because a new object takes the number after it, and the
// first object must again be "obj0". The default object goes with the rest, so m_zero must not be
// used after the call.
TEST_F(ObjectTableTest, DeleteAllEmptiesTheTableAndRestartsBothCounters) {
    new CQELObject();
    new CQELObject();
    DeleteAllObjects();
    EXPECT_EQ(CQELObject::GetCount(), 0);
    EXPECT_EQ(CQELObject::GetNameCounter(), -1);
    EXPECT_EQ(CQELObject::GetConstructionCounter(), 0);
    EXPECT_STREQ((new CQELObject())->GetName(), "obj0");
}

TEST_F(ObjectTableTest, NewObjectHasTheDocumentedDefaults) {
    // Set before the construction because a new object takes its placement flags from the mode in
    // force at that moment.
    CQELMain::SetPositionMode(0x3);
    CQELObject* object = new CQELObject();
    EXPECT_STREQ(object->GetLink(), "www.");
    EXPECT_EQ(object->GetLinkTitle(), nullptr);
    EXPECT_EQ(object->GetPlacementFlags(), 0x3u);
    EXPECT_EQ(object->GetAntiAliasing(), 1u);
    EXPECT_EQ(object->GetReRender(), 1u);
    EXPECT_EQ(object->GetTextScaleWord(), CQELObject::kDefaultTextScales);
    EXPECT_EQ(object->IsDrawn(), 1u);
    EXPECT_EQ(object->GetSavedBlock().jty, 40);
}

// Both objects exist before the mode changes, so the new flags cannot come from their
// constructors. The default object at index 0 is included.
TEST_F(ObjectTableTest, PositionModeGoesToEveryObject) {
    CQELObject* object = new CQELObject();
    CQELMain::SetPositionMode(0x18);
    CQELMain::ApplyPositionMode();
    EXPECT_EQ(object->GetPlacementFlags(), 0x18u);
    EXPECT_EQ(m_zero->GetPlacementFlags(), 0x18u);
}

// ---- Names -------------------------------------------------------------------

TEST_F(ObjectTableTest, CopyNumbersOnFromTheSourceName) {
    CQELObject* button3 = new CQELObject();
    ASSERT_EQ(button3->SetName("Button3"), 0);
    ASSERT_EQ((new CQELObject())->SetName("Button4"), 0);
    CQELObject* copy = new CQELObject(*button3);
    EXPECT_STREQ(copy->GetName(), "Button5");
}

// Without a number at the end of the source name, counting starts at 1.
TEST_F(ObjectTableTest, CopyOfAnUnnumberedNameGetsOne) {
    CQELObject* logo = new CQELObject();
    ASSERT_EQ(logo->SetName("Logo"), 0);
    CQELObject* copy = new CQELObject(*logo);
    EXPECT_STREQ(copy->GetName(), "Logo1");
}

TEST_F(ObjectTableTest, UniqueNameCutsTheBaseSoTheNumberFits) {
    // The 30 letters are cut to 22, and with the "1" the name is 23 characters long, which is the
    // limit for generated names; the terminator fills the 24th place.
    CQELObject* object = new CQELObject();
    std::string longBase(30, 'a');
    object->MakeUniqueName(longBase.c_str());
    // 24 characters of work room, the base cut to leave room for "1".
    EXPECT_STREQ(object->GetName(), (std::string(22, 'a') + "1").c_str());
    EXPECT_EQ(std::string(object->GetName()).size(), size_t(CQELObject::kMaxGeneratedNameLength));
}

// Everything before the first letter is dropped, then other characters are left out. "1 Button!"
// thus becomes "Button". Text without any letter answers -1 and leaves the old name. The 26
// letters of the alphabet are cut after "v", so a name set this way keeps 22 characters, one fewer
// than a generated name may have.
TEST_F(ObjectTableTest, SetNameKeepsLettersAndDigitsAfterTheFirstLetter) {
    struct Case {
        const char* text;
        int result;
        const char* stored;
    } cases[] = {
        {"1 Button!", 0, "Button"},
        {"", -1, "obj1"},
        {"123 !", -1, "obj1"},
        {"abcdefghijklmnopqrstuvwxyz", 0, "abcdefghijklmnopqrstuv"},
    };
    for (const Case& c : cases) {
        // Each round starts from a reset model so that the second object is "obj1" again, the name
        // the refused cases expect to find unchanged.
        CQELMain::ResetModelForTests();
        new CQELObject();
        CQELObject* object = new CQELObject();
        EXPECT_EQ(object->SetName(c.text), c.result) << c.text;
        EXPECT_STREQ(object->GetName(), c.stored) << c.text;
    }
}

// On a clash SetName answers the index of the object that holds the name, here 1, and changes
// nothing. Names that differ only in case count as the same, except against the object's own name.
TEST_F(ObjectTableTest, SetNameRefusesAnotherObjectsNameInAnyCase) {
    CQELObject* first = new CQELObject();
    ASSERT_EQ(first->SetName("Header"), 0);
    CQELObject* second = new CQELObject();
    EXPECT_EQ(second->SetName("HEADER"), first->GetRegistryIndex());
    EXPECT_STREQ(second->GetName(), "obj2");
    // Its own name in another case is fine.
    EXPECT_EQ(first->SetName("header"), 0);
    EXPECT_STREQ(first->GetName(), "header");
}

// The default element sits at index 0, so a clash with it gives the same answer as success. A
// result of 0 alone does not prove the rename took place; the name has to be read back.
TEST_F(ObjectTableTest, SetNameWithTheDefaultElementsNameAnswersIndexZeroAndKeepsTheOldName) {
    CQELObject* object = new CQELObject();
    for (const char* name : {"obj0", "OBJ0"}) {
        EXPECT_EQ(object->SetName(name), 0) << name;
        EXPECT_STREQ(object->GetName(), "obj1") << name;
    }
    // The default element itself may take its own name in another case.
    EXPECT_EQ(CQELObject::GetAt(0)->SetName("Obj0"), 0);
    EXPECT_STREQ(CQELObject::GetAt(0)->GetName(), "Obj0");
}

// Lookup is stricter than the clash check in SetName: "menu" is not found here, although SetName
// would refuse it to another object while "Menu" exists.
TEST_F(ObjectTableTest, FindByNameIsCaseSensitive) {
    CQELObject* object = new CQELObject();
    ASSERT_EQ(object->SetName("Menu"), 0);
    EXPECT_EQ(FindObjectByName("Menu"), object);
    EXPECT_EQ(FindObjectByName("menu"), nullptr);
}

// The letter is appended to the caller's buffer, which needs room for it. "Box" is taken and
// "boxa" blocks "Boxa" whatever the case, so the first result is "Boxb". The order is a to z, then
// the digits from 0.
TEST_F(ObjectTableTest, LetterRuleTriesLettersThenDigitsAndEndsOnNine) {
    CQELObject* object = new CQELObject();
    ASSERT_EQ((new CQELObject())->SetName("Box"), 0);
    ASSERT_EQ((new CQELObject())->SetName("boxa"), 0);
    char name[40] = "Box";
    EXPECT_TRUE(object->MakeUniqueWithLetter(name));
    EXPECT_STREQ(name, "Boxb");

    std::vector<std::string> taken;
    for (char c = 'a'; c <= 'z'; ++c)
        taken.push_back(std::string("Box") + c);
    for (char c = '0'; c <= '8'; ++c)
        taken.push_back(std::string("Box") + c);
    for (const std::string& each : taken) {
        // "boxa" already holds this name in another case, so SetName would refuse it and the
        // assertion below would fail.
        if (each == "Boxa")
            continue;
        ASSERT_EQ((new CQELObject())->SetName(each.c_str()), 0) << each;
    }
    // With the letters and the digits 0 to 8 used up, the name ends as "Box9". No object has that
    // name, yet the answer is false, so false means that the choices ran out, and the buffer still
    // holds the last one tried.
    char last[40] = "Box";
    EXPECT_FALSE(object->MakeUniqueWithLetter(last));
    EXPECT_STREQ(last, "Box9");
}

TEST_F(ObjectTableTest, DeletedNameFreesTheNameAndRestoringTakesItBack) {
    CQELObject* object = new CQELObject();
    ASSERT_EQ(object->SetName("Photo"), 0);
    // The underscore takes the object out of the way of lookups under its old name, so "Photo" can
    // be given to another object until it is restored.
    EXPECT_TRUE(object->MakeDeletedName());
    EXPECT_STREQ(object->GetName(), "Photo_");
    EXPECT_EQ(FindObjectByName("Photo"), nullptr);

    EXPECT_TRUE(object->RestoreDeletedName());
    EXPECT_STREQ(object->GetName(), "Photo");
}

TEST_F(ObjectTableTest, RestoringANameTakenMeanwhileAppendsALetter) {
    CQELObject* object = new CQELObject();
    ASSERT_EQ(object->SetName("Photo"), 0);
    object->MakeDeletedName();
    ASSERT_EQ((new CQELObject())->SetName("Photo"), 0);
    // "Photo" now belongs to the newer object, so the restored name goes through the letter rule
    // and becomes "Photoa". The call still answers true; the caller has to read the name to learn
    // that it differs.
    EXPECT_TRUE(object->RestoreDeletedName());
    EXPECT_STREQ(object->GetName(), "Photoa");
}

TEST_F(ObjectTableTest, NormalizingLowersNamesAndSortsTheTable) {
    CQELObject* zebra = new CQELObject();
    CQELObject* apple = new CQELObject();
    CQELObject* mango = new CQELObject();
    ASSERT_EQ(zebra->SetName("Zebra"), 0);
    ASSERT_EQ(apple->SetName("apple"), 0);
    ASSERT_EQ(mango->SetName("Mango2"), 0);
    // The answer 2 matches the names that held capitals, "Zebra" and "Mango2". The default element
    // stays at index 0 and the rest are sorted behind it: apple moves from 2 to 1, mango2 from 3
    // to 2 and zebra from 1 to 3. Object pointers stay good, but saved indexes do not.
    EXPECT_EQ(NormalizeObjectNames(), 2);
    EXPECT_EQ(CQELObject::GetAt(0), m_zero);
    EXPECT_EQ(CQELObject::GetAt(1), apple);
    EXPECT_EQ(CQELObject::GetAt(2), mango);
    EXPECT_EQ(CQELObject::GetAt(3), zebra);
    EXPECT_STREQ(zebra->GetName(), "zebra");
    EXPECT_STREQ(mango->GetName(), "mango2");
    EXPECT_EQ(zebra->GetRegistryIndex(), 3);
}

// ---- Destruction and components -------------------------------------------------

TEST_F(ObjectTableTest, DestroyingTheOnlyUserDeletesEachComponent) {
    CQELObject* object = new CQELObject();
    object->SetGeometry(new CQELGeometry());
    object->SetAttribute(new CQELAttribute());
    object->SetEvent(new CQELEvent());
    object->SetAction(new CQELAction());
    object->SetSound(new CQELSound());
    // The tables are counted instead of keeping pointers to the components, since those pointers
    // would dangle once the object has deleted them.
    int geometries = CQELGeometry::GetCount();
    int shadings = CQELAttribute::GetCount();
    int behaviours = CQELEvent::GetCount();
    int actions = CQELAction::GetCount();
    int sounds = CQELSound::GetCount();
    delete object;
    EXPECT_EQ(CQELGeometry::GetCount(), geometries - 1);
    EXPECT_EQ(CQELAttribute::GetCount(), shadings - 1);
    EXPECT_EQ(CQELEvent::GetCount(), behaviours - 1);
    EXPECT_EQ(CQELAction::GetCount(), actions - 1);
    EXPECT_EQ(CQELSound::GetCount(), sounds - 1);
}

TEST_F(ObjectTableTest, DestroyingOneOfTwoUsersKeepsEachComponent) {
    CQELObject* object = new CQELObject();
    object->SetGeometry(new CQELGeometry());
    object->SetAttribute(new CQELAttribute());
    object->SetEvent(new CQELEvent());
    object->SetAction(new CQELAction());
    object->SetSound(new CQELSound());
    // The other user sits after the deleted one, so that it moves down.
    CQELObject* other = new CQELObject();
    // Both objects now use the same five components, at object indexes 1 and 2. Deleting the first
    // moves this one to index 1, and the check for remaining users has to find it there too.
    other->ShareComponents(object, false);
    int geometries = CQELGeometry::GetCount();
    int shadings = CQELAttribute::GetCount();
    int behaviours = CQELEvent::GetCount();
    int actions = CQELAction::GetCount();
    int sounds = CQELSound::GetCount();
    delete object;
    EXPECT_EQ(CQELGeometry::GetCount(), geometries);
    EXPECT_EQ(CQELAttribute::GetCount(), shadings);
    EXPECT_EQ(CQELEvent::GetCount(), behaviours);
    EXPECT_EQ(CQELAction::GetCount(), actions);
    EXPECT_EQ(CQELSound::GetCount(), sounds);
}

// No object uses the geometry or the shading after the deletion. The action's references alone
// must keep them, so the check for users cannot stop at the object table.
TEST_F(ObjectTableTest, GeometryAndShadingStayWhileAnAnimationPathUsesThem) {
    CQELObject* object = new CQELObject();
    CQELGeometry* geometry = new CQELGeometry();
    CQELAttribute* shading = new CQELAttribute();
    object->SetGeometry(geometry);
    object->SetAttribute(shading);
    CQELAction* path = new CQELAction();
    path->SetGeometry(0, geometry);
    path->SetAttribute(shading);
    delete object;
    // Asks each table at the component's own index, which shows that the component is still
    // registered and not merely that the pointer kept its value.
    EXPECT_EQ(CQELGeometry::GetAt(geometry->GetRegistryIndex()), geometry);
    EXPECT_EQ(CQELAttribute::GetAt(shading->GetRegistryIndex()), shading);
}

// The links are stored in the other objects: the follower points back to its leader and the
// triggered object to its trigger. The dying object has to be looked for in the rest of the table,
// or both would keep a pointer to freed memory.
TEST_F(ObjectTableTest, DestroyingAnObjectClearsTheLinksOthersHeldToIt) {
    CQELObject* leader = new CQELObject();
    CQELObject* follower = new CQELObject();
    CQELObject* triggered = new CQELObject();
    ASSERT_TRUE(leader->SetFollower(follower));
    triggered->SetReferencedObject(leader);
    delete leader;
    EXPECT_EQ(follower->GetAttachedTo(), nullptr);
    EXPECT_EQ(triggered->GetReferencedObject(), nullptr);
}

// SetReferencedObject puts the mark on the trigger. Two objects name it, so the mark has to
// outlast the first deletion and go with the second, when no object refers to the trigger any
// longer.
TEST_F(ObjectTableTest, DestroyingATriggeredObjectClearsTheTriggerMarkUnlessNamedElsewhere) {
    CQELObject* trigger = new CQELObject();
    CQELObject* first = new CQELObject();
    CQELObject* second = new CQELObject();
    first->SetReferencedObject(trigger);
    second->SetReferencedObject(trigger);
    delete first;
    EXPECT_TRUE(trigger->GetBehaviourFlags() & CQELObject::kIsTrigger);
    delete second;
    EXPECT_FALSE(trigger->GetBehaviourFlags() & CQELObject::kIsTrigger);
}

TEST_F(ObjectTableTest, DestroyingAnObjectTakesItOffEveryPage) {
    CQELScene* page = MakePage();
    CQELObject* object = new CQELObject();
    page->AddObject(object);
    ASSERT_TRUE(page->ContainsObject(object, 0));
    delete object;
    // The answer -1 means the page has no slot for the object, so the page no longer holds a
    // pointer to it.
    EXPECT_EQ(page->FindObject(object), -1);
}

TEST_F(ObjectTableTest, DestroyingAnObjectTakesItOutOfBehavioursAndAnimationPaths) {
    CQELObject* object = new CQELObject();
    CQELObject* other = new CQELObject();
    auto* behaviour = new CQELEvent;
    behaviour->SetTarget(TRUE, object);
    behaviour->SetTarget(TRUE, other);
    auto* action = new CQELAction;
    action->SetObject(object);
    delete object;
    // The remaining target closes up from position 1 to 0, so target positions, like table
    // indexes, shift when an object is deleted. The action simply loses its object and stays.
    ASSERT_EQ(behaviour->GetTargetCount(), 1);
    EXPECT_EQ(behaviour->GetTarget(0), other);
    EXPECT_EQ(action->GetObject(), nullptr);
}

// ---- Use counts ----------------------------------------------------------------

TEST_F(ObjectTableTest, UsesCountPagesAndWithHistoryTheDeletedMark) {
    CQELScene* first = MakePage();
    CQELScene* second = MakePage();
    CQELObject* object = new CQELObject();
    object->SetGeometry(new CQELGeometry());
    EXPECT_EQ(object->CountUses(false), 0);
    first->AddObject(object);
    second->AddObject(object);
    EXPECT_EQ(object->CountUses(false), 2);
    object->SetDeleted(1);
    EXPECT_EQ(object->CountUses(true), 3);
}

TEST_F(ObjectTableTest, HistoryHookCountsOnceWhateverItsEntries) {
    // The hook reports 3 entries, but the count rises by 1 only, and by nothing when history is
    // left out.
    InstallObjectHistoryHooks({[](const CQELObject*) { return 3; }, nullptr});
    CQELObject* object = new CQELObject();
    EXPECT_EQ(object->CountUses(true), 1);
    EXPECT_EQ(object->CountUses(false), 0);
    // The hooks are installed for the whole process, so they are removed here; otherwise later
    // tests would count this one's invented history as well.
    InstallObjectHistoryHooks({});
}

TEST_F(ObjectTableTest, DeleteUnusedKeepsObjectsOnPages) {
    CQELScene* page = MakePage();
    CQELObject* kept = new CQELObject();
    // The geometry is needed: an object with nothing to show counts as unused even when it is on a
    // page.
    kept->SetGeometry(new CQELGeometry());
    page->AddObject(kept);
    new CQELObject();
    new CQELObject();
    EXPECT_EQ(CountUnusedObjects(), 2);
    EXPECT_EQ(DeleteUnusedObjects(), 2);
    // Of the four objects, the default one and the one on the page remain. The default element is
    // not counted as unused.
    EXPECT_EQ(CQELObject::GetCount(), 2);
    EXPECT_EQ(CQELObject::GetAt(1), kept);
}

// Open query scopes let the count ask only the pages that may hold an
// object; a page with an empty entry has no index and is asked about all.
TEST_F(ObjectTableTest, UnusedCountIsTheSameWithThePagesIndexed) {
    struct Case {
        const char* name;
        bool emptyEntryOnFirstPage;
    };
    for (const Case& c : {Case{"every page indexed", false}, Case{"one page not", true}}) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetProject(1);
        // SetUp is called by hand because the reset leaves the fixture without its default object
        // and default geometry, which MakePage and the expected numbers need.
        SetUp();
        CQELScene* first = MakePage();
        CQELScene* second = MakePage();
        auto withShape = [] {
            auto* object = new CQELObject();
            object->SetGeometry(new CQELGeometry());
            return object;
        };
        first->AddObject(withShape());
        second->AddObject(withShape());
        CQELObject* onBoth = withShape();
        first->AddObject(onBoth);
        second->AddObject(onBoth);
        withShape();      // on no page
        withShape();      // on no page
        new CQELObject(); // nothing to show: unused wherever it is
        second->AddObject(new CQELObject());
        if (c.emptyEntryOnFirstPage) {
            // The null is written just past the used slots, then the used count is raised to take
            // it in, so the page has an empty entry among its used ones.
            first->SetSlot(first->GetUsedCount(), nullptr);
            first->SetUsedCount(first->GetUsedCount() + 1);
        }
        // Counted before any scope is open, as the reference for the indexed count. The 4 are the
        // two shapes on no page, the bare object on no page and the bare object on the second
        // page; the three shapes on pages are in use.
        const int walked = CountUnusedObjects();
        // The scopes live in the vector so that both stay open during the second count. They close
        // at the end of the round, before the next reset.
        std::vector<std::unique_ptr<CQELScene::QueryIndexScope>> scopes;
        for (CQELScene* page : {first, second})
            scopes.push_back(std::make_unique<CQELScene::QueryIndexScope>(page));
        EXPECT_EQ(CountUnusedObjects(), walked);
        EXPECT_EQ(walked, 4);
    }
}

// The default object also holds the shading but is passed over, so the answer is 1 and not 2. For
// a geometry, being an object's enclosing group counts as a use, just as being its own geometry
// would.
TEST_F(ObjectTableTest, UserCountsStartAtIndexOne) {
    CQELAttribute* shading = new CQELAttribute();
    m_zero->SetAttribute(shading);
    CQELObject* object = new CQELObject();
    object->SetAttribute(shading);
    CQELGeometry* group = new CQELGeometry();
    object->SetEnclosingGroup(group);
    EXPECT_EQ(CountAttributeUsers(shading), 1);
    EXPECT_EQ(CountGeometryUsers(group), 1);
    m_zero->SetAttribute(nullptr);
    object->SetEnclosingGroup(nullptr);
}

// ClearPageLinks finds the objects that link to the page and takes away only what makes the link:
// the page, its kind and the kLinkOn bit. The new-window bit is a separate setting and survives.
TEST_F(ObjectTableTest, ClearingPageLinksDropsFlagPageAndKind) {
    CQELScene* page = MakePage();
    CQELObject* object = new CQELObject();
    object->SetLinkPage(page);
    object->SetLinkKind(3);
    object->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkNewWindow);
    ClearPageLinks(page);
    EXPECT_EQ(object->GetLinkPage(), nullptr);
    EXPECT_EQ(object->GetLinkKind(), 0);
    EXPECT_EQ(object->GetLinkFlags(), CQELObject::kLinkNewWindow);
}

TEST_F(ObjectTableTest, TableGeometryIsLeftAloneForItsOwnCells) {
    CQELObject* owner = new CQELObject();
    OwnedTable* table = new OwnedTable();
    owner->SetGeometry(table);
    EXPECT_EQ(table->GetOwnerObject(), owner);

    CQELObject* cell = new CQELObject();
    cell->SetEnclosingGroup(table);
    CQELGeometry* plain = new CQELGeometry();
    cell->SetGeometry(plain);
    // The table already encloses this cell. Taking it as geometry would put the table inside
    // itself, so the call changes nothing and the cell keeps its plain geometry.
    cell->SetGeometry(table);
    EXPECT_EQ(cell->GetGeometry(), plain);

    // Another object may show the table; the table keeps its owner.
    CQELObject* other = new CQELObject();
    // Ownership goes to the first object that takes the table and does not pass on when a second
    // one shows it, although both then point to the same geometry.
    other->SetGeometry(table);
    EXPECT_EQ(other->GetGeometry(), table);
    EXPECT_EQ(table->GetOwnerObject(), owner);
    cell->SetEnclosingGroup(nullptr);
}

// ---- Copies --------------------------------------------------------------------

TEST_F(ObjectTableTest, CopyTakesSettingsAndCopiesComponentsDeeply) {
    CQELObject* source = new CQELObject();
    source->SetAttribute(new CQELAttribute());
    source->SetLink("http://example.com/");
    source->SetLinkTitle("Example");
    source->SetInitialValue(7);
    source->SetOutputFlags(CQELObject::kHiddenMobile);
    source->SetCode("data-x=\"1\"");
    source->GetDesktopBlock().pox = 12.5;
    CQELObject* copy = new CQELObject(*source);
    EXPECT_NE(copy->GetAttribute(), nullptr);
    EXPECT_NE(copy->GetAttribute(), source->GetAttribute());
    EXPECT_STREQ(copy->GetLink(), "http://example.com/");
    // Compares the pointers, not the text: the copy has a buffer of its own, so changing or
    // deleting one object leaves the other's link intact.
    EXPECT_NE(copy->GetLink(), source->GetLink());
    EXPECT_STREQ(copy->GetLinkTitle(), "Example");
    EXPECT_EQ(copy->GetInitialValue(), 7);
    EXPECT_EQ(copy->GetOutputFlags(), CQELObject::kHiddenMobile);
    EXPECT_STREQ(copy->GetCode(), "data-x=\"1\"");
    EXPECT_EQ(copy->GetDesktopBlock().pox, 12.5);
}

// The access key and the div code are held by few objects: copying settings
// between objects that hold them and objects that never did, and clearing
// them, leaves each object with exactly the source's values.
TEST_F(ObjectTableTest, SettingsCopiesCarryTheAccessKeyAndCodeOrNone) {
    struct Values {
        const char* accessKey;
        const char* code;
    };
    struct Case {
        const char* what;
        std::optional<Values> source; // none: never set
        std::optional<Values> target;
    };
    const Case cases[] = {
        {"neither holds any", std::nullopt, std::nullopt},
        {"onto an object that holds none", Values{"k", "data-a=\"1\""}, std::nullopt},
        {"over an object's own", Values{"", "data-b"}, Values{"q", "data-c"}},
        {"none over an object's own", std::nullopt, Values{"q", "data-c"}},
        {"emptied values over an object's own", Values{"", ""}, Values{"q", "data-c"}},
    };
    // Sets both values to "x" before the real ones. The emptied case then goes from held to
    // cleared, which is a different path from an object that never held anything.
    auto give = [](CQELObject* object, const std::optional<Values>& values) {
        if (values) {
            object->SetAccessKey("x");
            object->SetCode("x");
            object->SetAccessKey(values->accessKey);
            object->SetCode(values->code);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELObject* source = new CQELObject();
        CQELObject* target = new CQELObject();
        give(source, c.source);
        give(target, c.target);
        // An object that never held the values reads as two empty strings, not null, so the
        // never-set and emptied sources share one expectation.
        const Values expected = c.source.value_or(Values{"", ""});
        EXPECT_STREQ(source->GetAccessKey(), expected.accessKey);
        EXPECT_STREQ(source->GetCode(), expected.code);
        EXPECT_EQ(source->HasAccessKey(), expected.accessKey[0] != '\0');
        // The target's own values must not survive: with a source that has none, "q" and "data-c"
        // have to vanish as well.
        target->CopySettings(source, false);
        EXPECT_STREQ(target->GetAccessKey(), expected.accessKey);
        EXPECT_STREQ(target->GetCode(), expected.code);
        EXPECT_EQ(target->HasAccessKey(), source->HasAccessKey());
        CQELObject* copy = new CQELObject(*target);
        EXPECT_STREQ(copy->GetAccessKey(), expected.accessKey);
        EXPECT_STREQ(copy->GetCode(), expected.code);
        // A copy changes apart from its source.
        copy->SetCode("data-changed");
        // Null clears the key, and it then reads back as an empty string.
        copy->SetAccessKey(nullptr);
        EXPECT_STREQ(target->GetCode(), expected.code);
        EXPECT_STREQ(target->GetAccessKey(), expected.accessKey);
        EXPECT_STREQ(copy->GetAccessKey(), "");
        delete copy;
        delete target;
        delete source;
    }
}

TEST_F(ObjectTableTest, GeometryIsCopiedByTheFunctionOfItsKind) {
    CQELObject* source = new CQELObject();
    source->SetGeometry(new CQELGeometry());
    {
        // Works on a copy of the registered entry and replaces only its copy function. The scoped
        // registration lasts to the end of the block, so the kind behaves as before afterwards.
        GeometryKindEntry entry = *FindGeometryKind(CQELGeometry::kKindPlain);
        entry.copy = [](const CQELGeometry& original, CQELObject*) {
            return new CQELGeometry(&original);
        };
        ScopedGeometryKind copying(entry);
        CQELObject* copy = new CQELObject(*source);
        ASSERT_NE(copy->GetGeometry(), nullptr);
        EXPECT_NE(copy->GetGeometry(), source->GetGeometry());
    }

    // The replaced entry is no longer in force, and a plain geometry is then not copied. The copy
    // gets null; it does not fall back to sharing the source's geometry.
    CQELObject* uncopied = new CQELObject(*source);
    EXPECT_EQ(uncopied->GetGeometry(), nullptr);
}

// A new object made by copying drops the reference to a foreign trigger together with the 0x200
// bit that belongs to it, and keeps kStartsActive. CopySettings with true as its second argument
// keeps both the reference and the bit.
TEST_F(ObjectTableTest, CopyWithoutItsTriggerLosesTheTriggerSettings) {
    CQELObject* trigger = new CQELObject();
    CQELObject* source = new CQELObject();
    source->SetReferencedObject(trigger);
    source->SetBehaviourFlags(source->GetBehaviourFlags() | 0x200 | CQELObject::kStartsActive);
    CQELObject* copy = new CQELObject(*source);
    EXPECT_EQ(copy->GetReferencedObject(), nullptr);
    EXPECT_EQ(copy->GetBehaviourFlags(), CQELObject::kStartsActive);

    CQELObject* kept = new CQELObject();
    kept->CopySettings(source, true);
    EXPECT_EQ(kept->GetReferencedObject(), trigger);
    EXPECT_TRUE(kept->GetBehaviourFlags() & 0x200);
}

// Unlike a foreign trigger, a source that refers to itself does not lose the setting in the copy.
// The reference is turned to the copy, so the two objects work independently of each other.
TEST_F(ObjectTableTest, CopyOfItsOwnTriggerNamesTheSourceAsTrigger) {
    CQELObject* source = new CQELObject();
    source->SetReferencedObject(source);
    source->SetBehaviourFlags(source->GetBehaviourFlags() | 0x200);
    CQELObject* copy = new CQELObject(*source);
    // Its own trigger settings make the copy its own trigger afterwards.
    EXPECT_EQ(copy->GetReferencedObject(), copy);
    EXPECT_TRUE(copy->GetBehaviourFlags() & CQELObject::kIsTrigger);
}

TEST_F(ObjectTableTest, SharingTakesTheSameComponents) {
    CQELObject* source = new CQELObject();
    source->SetGeometry(new CQELGeometry());
    source->SetAttribute(new CQELAttribute());
    CQELObject* clone = new CQELObject();
    // Sharing hands over the same pointers, where the copy constructor makes new components. The
    // deletion tests above rely on this to give one component two users.
    clone->ShareComponents(source, false);
    EXPECT_EQ(clone->GetGeometry(), source->GetGeometry());
    EXPECT_EQ(clone->GetAttribute(), source->GetAttribute());
}

// ---- Groups --------------------------------------------------------------------

TEST_F(ObjectTableTest, TopGroupObjectClimbsToTheOutermostOwner) {
    CQELObject* outer = new CQELObject();
    CQELObject* inner = new CQELObject();
    CQELObject* member = new CQELObject();
    CQELGeometry* outerGroup = new CQELGeometry();
    CQELGeometry* innerGroup = new CQELGeometry();
    outer->SetGeometry(outerGroup);
    inner->SetGeometry(innerGroup);
    inner->SetEnclosingGroup(outerGroup);
    member->SetEnclosingGroup(innerGroup);
    EXPECT_EQ(member->GetTopGroupObject(), outer);
    EXPECT_EQ(outer->GetTopGroupObject(), outer);
}

// The owner found once is not kept past a change of the table or of an
// object's geometry: each case changes them after a first lookup.
TEST_F(ObjectTableTest, TopGroupObjectFollowsChangesAfterALookup) {
    struct Case {
        // Plain function pointers suffice because the lambdas capture nothing; each gets the
        // objects of its own round as arguments.
        const char* name;
        // Changes the table; answers the expected top object (null: the
        // member itself).
        CQELObject* (*change)(CQELObject* owner, CQELGeometry* group);
    };
    const Case cases[] = {
        {"a later object takes the group",
         [](CQELObject*, CQELGeometry* group) {
             // The first owner still holds the group as well. Of two holders the later one in the
             // table counts, so the expected answer changes though the first owner was not
             // touched.
             auto* later = new CQELObject();
             later->SetGeometry(group);
             return later;
         }},
        {"a later object shares the owner's components",
         [](CQELObject* owner, CQELGeometry*) {
             auto* clone = new CQELObject();
             clone->ShareComponents(owner, false);
             return clone;
         }},
        {"the owner lets the group go",
         [](CQELObject* owner, CQELGeometry*) -> CQELObject* {
             owner->SetGeometry(nullptr);
             return nullptr;
         }},
        {"the owner is deleted",
         [](CQELObject* owner, CQELGeometry*) -> CQELObject* {
             // Released first, so that the owner's destructor no longer finds the group among its
             // components and the case tests the change of the table alone.
             owner->SetGeometry(nullptr);
             delete owner;
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELObject* owner = new CQELObject();
        CQELObject* member = new CQELObject();
        CQELGeometry* group = new CQELGeometry();
        owner->SetGeometry(group);
        member->SetEnclosingGroup(group);
        // This lookup is part of the test: it gives the owner a chance to be remembered, so that a
        // stale answer would show up after the change.
        ASSERT_EQ(member->GetTopGroupObject(), owner);
        CQELObject* expected = c.change(owner, group);
        EXPECT_EQ(member->GetTopGroupObject(), expected ? expected : member);
        member->SetEnclosingGroup(nullptr);
    }
}

// The walk goes from first to second and returns to first. It has to end there, answer the
// starting object and cut its link, so that a later walk from it meets no loop.
TEST_F(ObjectTableTest, TopGroupObjectStopsAtALoopAndClearsTheLink) {
    CQELObject* first = new CQELObject();
    CQELObject* second = new CQELObject();
    CQELGeometry* firstGroup = new CQELGeometry();
    CQELGeometry* secondGroup = new CQELGeometry();
    first->SetGeometry(firstGroup);
    second->SetGeometry(secondGroup);
    first->SetEnclosingGroup(secondGroup);
    second->SetEnclosingGroup(firstGroup);
    CQELObject* top = first->GetTopGroupObject();
    EXPECT_EQ(top, first);
    EXPECT_EQ(first->GetEnclosingGroup(), nullptr);
}

// Long chains too: each object encloses the previous one's group and the
// last is enclosed again by a group half-way down, as a damaged file can
// have it. The walk ends at the last object and cuts its link.
TEST_F(ObjectTableTest, TopGroupObjectStopsAtALoopFarUpALongChain) {
    for (int length : {5, 31, 32, 33, 80}) {
        SCOPED_TRACE(length);
        std::vector<CQELObject*> objects;
        std::vector<CQELGeometry*> groups;
        for (int n = 0; n < length; ++n) {
            objects.push_back(new CQELObject());
            groups.push_back(new CQELGeometry());
            objects.back()->SetGeometry(groups.back());
        }
        for (int n = 0; n + 1 < length; ++n)
            objects[size_t(n)]->SetEnclosingGroup(groups[size_t(n) + 1]);
        // For length 5, objects 0 to 3 lie in groups 1 to 4, and object 4 in group 5 / 2 = 2, so
        // the loop is 2, 3, 4. The start is outside it, which means a check against the starting
        // object alone would never end the walk.
        objects.back()->SetEnclosingGroup(groups[size_t(length) / 2]);
        EXPECT_EQ(objects.front()->GetTopGroupObject(), objects.back());
        EXPECT_EQ(objects.back()->GetEnclosingGroup(), nullptr);
        EXPECT_EQ(objects.front()->GetTopGroupObject(), objects.back()) << "and again, cut";
    }
}

TEST_F(ObjectTableTest, TopGroupObjectDropsAGroupThatIsNoLongerInTheTable) {
    // Asked once, and asked often enough on a settled table that the answer
    // comes from what was gathered about it, the deletion must still tell.
    for (int questionsBefore : {0, 1, 3}) {
        SCOPED_TRACE(questionsBefore);
        CQELObject* owner = new CQELObject();
        CQELObject* member = new CQELObject();
        CQELGeometry* group = new CQELGeometry();
        owner->SetGeometry(group);
        member->SetEnclosingGroup(group);
        for (int n = 0; n < questionsBefore; ++n)
            ASSERT_EQ(member->GetTopGroupObject(), owner);
        // The owner still points at the deleted group, as after a cascade.
        delete group;
        // The member's link is compared with the geometry table rather than followed, since the
        // group's memory is gone. As the group is no longer listed, the link is dropped and the
        // member becomes its own top.
        EXPECT_EQ(member->GetTopGroupObject(), member);
        EXPECT_EQ(member->GetEnclosingGroup(), nullptr);
        // The lookup cleared the member's link; the owner's pointer to the deleted group is
        // cleared here, before the next round adds more objects.
        owner->SetGeometry(nullptr);
    }
}

// While the caches stand settled for pages written side by side, the walks
// answer as they do outside a run: over a project with a listed object in a
// group (the caches are built), and over one whose only grouped object is
// out of the table (nothing is built and each question walks the tables).
// After the run the walks follow changes again.
TEST_F(ObjectTableTest, TopGroupObjectAnswersAlikeWhileTheCachesStandSettled) {
    for (const bool memberListed : {true, false}) {
        SCOPED_TRACE(memberListed ? "member listed" : "member out of the table");
        CQELObject* first = new CQELObject();
        CQELObject* owner = new CQELObject();
        CQELObject* member = new CQELObject();
        CQELObject* lone = new CQELObject();
        CQELGeometry* group = new CQELGeometry();
        CQELGeometry* gone = new CQELGeometry();
        // Two objects hold the group: the later one owns it.
        first->SetGeometry(group);
        owner->SetGeometry(group);
        member->SetEnclosingGroup(group);
        if (!memberListed)
            CQELObject::Registry().Remove(member);
        // Out of the table too, in a group deleted since: it is dropped.
        lone->SetEnclosingGroup(gone);
        delete gone;
        // Remove takes the object out of the table without deleting it, so it can still be asked
        // for its top group and be inserted again later.
        CQELObject::Registry().Remove(lone);
        {
            // A named object, because the settled state lasts as long as it does; a temporary
            // would end before the first question. The new holder is made only after this block
            // has closed.
            const CQELObject::SettledGroupCaches settled;
            EXPECT_EQ(member->GetTopGroupObject(), owner);
            EXPECT_EQ(owner->GetTopGroupObject(), owner);
            // Even in the settled state a link to a deleted group is recognised and cleared, so
            // the walk may change the object it is asked about.
            EXPECT_EQ(lone->GetTopGroupObject(), lone);
            EXPECT_EQ(lone->GetEnclosingGroup(), nullptr);
        }
        CQELObject::Registry().Insert(lone);
        auto* later = new CQELObject();
        later->SetGeometry(group);
        // The third holder comes last in the table and takes over from the owner, which shows that
        // the answers given during the run are not kept beyond it.
        EXPECT_EQ(member->GetTopGroupObject(), later) << "after the run";
        if (!memberListed)
            CQELObject::Registry().Insert(member);
        member->SetEnclosingGroup(nullptr);
        // All three holders let the group go, so the next round starts without objects that still
        // refer to this round's group.
        for (CQELObject* holder : {first, owner, later})
            holder->SetGeometry(nullptr);
    }
}

// The same loop as for the top-group walk, but this one leaves the link of second as it was; it
// ends without having to cut the loop there.
TEST_F(ObjectTableTest, ParentGroupWalkEndsOnGroupsThatEncloseEachOther) {
    CQELObject* first = new CQELObject();
    CQELObject* second = new CQELObject();
    CQELGeometry* firstGroup = new CQELGeometry();
    CQELGeometry* secondGroup = new CQELGeometry();
    first->SetGeometry(firstGroup);
    second->SetGeometry(secondGroup);
    first->SetEnclosingGroup(secondGroup);
    second->SetEnclosingGroup(firstGroup);
    // Returns instead of walking round the loop for ever.
    first->UpdateParentGroups();
    EXPECT_EQ(second->GetEnclosingGroup(), firstGroup);
}

} // namespace
