/*
 * Exercises CQELAction through its setters, getters and static registry functions. The fixture
 * first puts one item in each of five registries, so the actions a test creates start at index 1.
 * Two sets of marks show the effect of a call: the field marks name the fields that changed, the
 * motion flag marks name the bits of the motion word. The path tests add the object an action
 * moves along, which is tied to the motion bits: changing one can drop or create the other. The
 * last test joins these parts and plays an animation.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One value serves both halves of the motion word: SetMotionX stores it as 0x20 and SetMotionY as
// 0x2000, eight bits higher.
constexpr DWORD kFollowPath = 0x20;
// With this motion kind set, an action accepts a rectangle as its object, which a path-following
// action refuses.
constexpr DWORD kPathKindOne = 0x1;

CQELGeometry* NewGeometry(int32_t kind) {
    CQELGeometry* geometry = new CQELGeometry();
    geometry->SetKind(kind);
    return geometry;
}

// The geometry is a plain CQELGeometry that merely carries the kind, so it suits the non-polygon
// cases. NewPolygonObject builds a real polygon.
CQELObject* NewObjectWith(int32_t kind) {
    CQELObject* object = new CQELObject();
    object->SetGeometry(NewGeometry(kind));
    return object;
}

class ActionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Element 0 of each registry, as a loaded project has them.
        new CQELObject();
        new CQELGeometry();
        new CQELAttribute();
        // Takes index 0 and the name "act0", which is why a test's first action is "act1" at index
        // 1.
        new CQELAction();
        new CQELEvent();
    }
};

// Path objects: the polygon objects that path-following actions move along.
class ActionPathTest : public ActionTest {
protected:
    // Builds a CQELPolygon, so both the class and the kind are right for a path. Without an
    // argument it has a single vertex at the origin.
    static CQELObject* NewPolygonObject(const std::vector<POINT>& points = {{0, 0}}) {
        auto* polygon = new CQELPolygon;
        polygon->SetPoints(points.data(), int(points.size()));
        CQELObject* object = new CQELObject();
        object->SetGeometry(polygon);
        return object;
    }
};

TEST_F(ActionTest, NewActionHasTheDefaultsAndTwoControlEntries) {
    CQELAction* action = new CQELAction();
    EXPECT_STREQ(action->GetName(), "act1");
    EXPECT_EQ(action->GetRegistryIndex(), 1);
    EXPECT_EQ(action->GetMotionFlags(), 0x1000000u);
    EXPECT_EQ(action->GetSpeed(), 1000);
    EXPECT_EQ(action->GetRepeatCount(), 1);
    EXPECT_EQ(action->GetPathPercentage(), 100);
    EXPECT_EQ(action->GetPathTime(), 1000u);
    EXPECT_EQ(action->GetDelay(), 0u);
    EXPECT_EQ(action->GetTimingFlags(), 0u);
    EXPECT_EQ(action->GetObject(), nullptr);
    // The entries are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(action->GetControlCount(), 2);
    // The two entries form a ramp: value 0.0 at time 0 and value 1.0 at time 100.
    EXPECT_EQ(action->GetControlTime(0), 0);
    EXPECT_EQ(action->GetControlValue(0), 0.0f);
    EXPECT_EQ(action->GetControlTime(1), 100);
    EXPECT_EQ(action->GetControlValue(1), 1.0f);
    const ActionCtrl* entry = action->GetControl(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->word2, -1);
    EXPECT_EQ(entry->word3, -1);
    EXPECT_EQ(entry->word4, 1);
    // Construction leaves no marks, so a mark seen later comes from a call made after it.
    EXPECT_EQ(action->GetFieldMarks(), 0u);
}

TEST_F(ActionTest, CopyTakesSettingsAndMarksButNoControlEntries) {
    CQELGeometry* geometry = NewGeometry(CQELGeometry::kKindImage);
    CQELAction* source = new CQELAction();
    source->SetGeometry(2, geometry);
    source->SetMotionFlags(0x2000404);
    source->SetTimingFlags(0x800);

    // The copy registers under a name of its own, and the lookup by that name must find the copy
    // and not the source.
    CQELAction* copy = new CQELAction(source);
    EXPECT_STRNE(copy->GetName(), source->GetName());
    EXPECT_EQ(CQELAction::FindByName(copy->GetName()), copy);
    EXPECT_EQ(copy->GetGeometry(2), geometry);
    EXPECT_EQ(copy->GetMotionFlags(), 0x2000404u);
    EXPECT_EQ(copy->GetTimingFlags(), 0x800u);
    // The marks are copied as they stand, including the one that SetGeometry left on the source.
    EXPECT_EQ(copy->GetFieldMarks(), source->GetFieldMarks());
    EXPECT_EQ(copy->GetControlCount(), 0);
    // With no control entries to work from, the value at time 50 comes out as 0.
    EXPECT_EQ(copy->GetValueAt(50), 0.0f);
}

TEST_F(ActionTest, SetNameKeepsFifteenCharactersAndMarksTheName) {
    CQELAction* action = new CQELAction();
    const char* end = action->SetName("a-name-longer-than-the-field");
    EXPECT_STREQ(action->GetName(), "a-name-longer-t");
    // The returned pointer stands at the terminating null: 15 characters are kept, so it is the
    // name's start plus 15.
    EXPECT_EQ(end, action->GetName() + 15);
    EXPECT_EQ(action->GetFieldMarks() & 0x1, 0x1u);
}

// Indices stay dense after a deletion: of the actions at 1, 2 and 3 the middle one goes, the third
// moves down to 2, and index 3 is empty.
TEST_F(ActionTest, DeletingAnActionDetachesItsUsersAndRenumbersTheRest) {
    CQELAction* first = new CQELAction();
    CQELAction* second = new CQELAction();
    CQELAction* third = new CQELAction();
    CQELObject* object = new CQELObject();
    object->SetAction(second);

    delete second;
    EXPECT_EQ(object->GetAction(), nullptr);
    EXPECT_EQ(CQELAction::GetAt(1), first);
    EXPECT_EQ(CQELAction::GetAt(2), third);
    EXPECT_EQ(third->GetRegistryIndex(), 2);
    EXPECT_EQ(CQELAction::GetAt(3), nullptr);
}

TEST_F(ActionTest, UnusedActionsAreThoseNoObjectUsesAboveElementZero) {
    CQELAction* used = new CQELAction();
    new CQELAction();
    new CQELAction();
    CQELObject* object = new CQELObject();
    object->SetAction(used);

    // Element 0 has no user either but is left out of the count, so the result is 2 and not 3.
    EXPECT_EQ(CQELAction::CountUnused(), 2);
    EXPECT_EQ(used->CountUsers(), 1);
    EXPECT_EQ(CQELAction::DeleteUnused(), 2);
    // Four actions less the two deleted leaves element 0 and the one in use.
    EXPECT_EQ(CQELAction::GetCount(), 2);
    EXPECT_EQ(CQELAction::GetAt(1), used);
    EXPECT_NE(CQELAction::GetAt(0), nullptr);
}

TEST_F(ActionTest, DeleteAllRestartsTheNameCounter) {
    new CQELAction();
    // Element 0 goes as well, unlike with DeleteUnused, so the next action gets index 0's name
    // again.
    CQELAction::DeleteAll();
    EXPECT_EQ(CQELAction::GetCount(), 0);
    CQELAction* action = new CQELAction();
    EXPECT_STREQ(action->GetName(), "act0");
}

TEST_F(ActionTest, CountsFindExactlyTheActionsThatReferToTheItem) {
    CQELGeometry* geometry = NewGeometry(CQELGeometry::kKindImage);
    CQELAttribute* shading = new CQELAttribute();
    CQELAction* actions[5];
    for (CQELAction*& action : actions)
        action = new CQELAction();
    actions[1]->SetGeometry(3, geometry);
    actions[1]->SetAttribute(shading);

    EXPECT_EQ(CQELAction::CountGeometryUsers(geometry), 1);
    EXPECT_EQ(CQELAction::CountAttributeUsers(shading), 1);
    EXPECT_TRUE(actions[1]->UsesGeometry(geometry));
    EXPECT_FALSE(actions[0]->UsesGeometry(geometry));
    // Empty slots don't count as users of null, although the actions here have plenty of them.
    EXPECT_EQ(CQELAction::CountGeometryUsers(nullptr), 0);
}

TEST_F(ActionTest, DetachingAGeometryEmptiesEverySlotThatHoldsIt) {
    CQELGeometry* geometry = NewGeometry(CQELGeometry::kKindImage);
    CQELGeometry* other = NewGeometry(CQELGeometry::kKindImage);
    CQELAction* action = new CQELAction();
    action->SetGeometry(0, geometry);
    action->SetGeometry(2, geometry);
    action->SetGeometry(3, other);
    // Sets the in-use bits of slots 0 to 3, where slot n has the bit 0x10000000 << n.
    // SetMotionFlags makes no marks itself, so the marks checked below come from the detach.
    action->SetMotionFlags(0xF1000000);
    CQELAction* clean = new CQELAction();
    clean->SetMotionFlags(0x1000000);

    // The result counts emptied slots, not actions: one action held the geometry twice.
    EXPECT_EQ(CQELAction::DetachGeometry(geometry), 2);
    EXPECT_EQ(action->GetGeometry(0), nullptr);
    EXPECT_EQ(action->GetGeometry(2), nullptr);
    EXPECT_EQ(action->GetGeometry(3), other);
    // Slots 0 and 2 lose 0x10000000 and 0x40000000, together 0x50000000, so 0xF1000000 becomes
    // 0xA1000000. The same two bits are marked.
    EXPECT_EQ(action->GetMotionFlags(), 0xA1000000u);
    EXPECT_EQ(action->GetMotionFlagMarks(), 0x50000000u);
    // Slot n has the field mark 0x40 << 2n: 0x40 for slot 0, 0x100 for slot 1 and 0x400 for slot
    // 2.
    EXPECT_EQ(action->GetFieldMarks() & (0x40 | 0x400), 0x40u | 0x400u);
    EXPECT_EQ(clean->GetMotionFlagMarks(), 0u);
}

TEST_F(ActionTest, DetachingAShadingClearsItAndMarksIt) {
    CQELAttribute* shading = new CQELAttribute();
    CQELAction* action = new CQELAction();
    action->SetAttribute(shading);
    CQELAction* other = new CQELAction();

    EXPECT_EQ(CQELAction::DetachAttribute(shading), 1);
    EXPECT_EQ(action->GetAttribute(), nullptr);
    EXPECT_EQ(action->GetFieldMarks() & 0x4000, 0x4000u);
    // An action that didn't hold the shading must stay unmarked.
    EXPECT_EQ(other->GetFieldMarks(), 0u);
}

TEST_F(ActionTest, SlotSettersMarkOnlyRealChanges) {
    CQELGeometry* geometry = NewGeometry(CQELGeometry::kKindImage);
    CQELAction* action = new CQELAction();
    // Storing null in a slot that is already empty is no change, so no mark appears.
    action->SetGeometry(1, nullptr);
    EXPECT_EQ(action->GetFieldMarks(), 0u);
    action->SetGeometry(1, geometry);
    EXPECT_EQ(action->GetFieldMarks(), 0x100u);
    action->SetSlotInUse(1, false);
    EXPECT_EQ(action->GetMotionFlagMarks(), 0x20000000u);
    action->SetSlotInUse(1, true);
    // The default 0x1000000 plus slot 1's in-use bit 0x20000000.
    EXPECT_EQ(action->GetMotionFlags(), 0x21000000u);
}

// ---- Path object ------------------------------------------------------------

TEST_F(ActionPathTest, FollowingAPathWithoutPathObjectCreatesAPolygonObject) {
    CQELAction* action = new CQELAction();
    int objectsBefore = CQELObject::GetCount();

    // With no path object present the setter makes one itself and reports 1 for success.
    EXPECT_EQ(action->SetMotionX(kFollowPath), 1);
    CQELObject* path = action->GetObject();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(CQELObject::GetCount(), objectsBefore + 1);
    EXPECT_EQ(CQELObject::GetAt(path->GetRegistryIndex()), path);
    auto* polygon = dynamic_cast<CQELPolygon*>(path->GetGeometry());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetKind(), CQELGeometry::kKindPolygon);
    // A new polygon of one vertex, with that vertex's motion entry.
    EXPECT_EQ(polygon->GetPointCount(), 1);
    EXPECT_TRUE(polygon->IsMotionOn());
    EXPECT_EQ(polygon->GetMotionCount(), 1);
    // Both variants of the format word, mobile or not, must start out with the same settings.
    for (bool mobile : {false, true}) {
        DWORD format = polygon->GetFormatWord(mobile);
        EXPECT_EQ(polygon->GetMediaOption(mobile), 0);
        EXPECT_EQ(format & 0xFFFF, 2u);
        EXPECT_EQ(format & 0x80000000, 0x80000000u);
        EXPECT_EQ(format & 0x20000000, 0u);
    }
    // The whole horizontal byte is marked, not just the bit 0x20 that was set.
    EXPECT_EQ(action->GetMotionFlagMarks(), 0xFFu);

    // The vertical half of the same motion keeps that object.
    EXPECT_EQ(action->SetMotionY(kFollowPath), 1);
    EXPECT_EQ(action->GetObject(), path);
    EXPECT_EQ(action->GetMotionFlags(), 0x1002020u);
}

TEST_F(ActionPathTest, FollowingAPathWhoseObjectIsNoPolygonDropsItAndClearsTheMotion) {
    CQELAction* action = new CQELAction();
    CQELObject* rectangle = NewObjectWith(CQELGeometry::kKindRect);
    // Accepted at this point because the action doesn't follow a path yet; the conflict arises
    // when the motion is set.
    action->SetObject(rectangle);
    ASSERT_EQ(action->GetObject(), rectangle);

    EXPECT_EQ(action->SetMotionX(kFollowPath), 0);
    EXPECT_EQ(action->GetObject(), nullptr);
    // The motion word is cleared completely, including the default bit 0x1000000, and the setter
    // reports 0.
    EXPECT_EQ(action->GetMotionFlags(), 0u);
    // The action lets go of the rectangle but doesn't delete it: the object is still registered.
    EXPECT_EQ(CQELObject::GetAt(rectangle->GetRegistryIndex()), rectangle);
}

TEST_F(ActionPathTest, MotionWithoutObjectBoundKindsForgetsThePathObject) {
    CQELAction* action = new CQELAction();
    CQELObject* reference = NewObjectWith(CQELGeometry::kKindRect);
    action->SetMotionX(kPathKindOne);
    action->SetObject(reference);
    ASSERT_EQ(action->GetObject(), reference);

    // Kind 0x4 has no use for an object, so the call succeeds and the reference is dropped along
    // the way.
    EXPECT_EQ(action->SetMotionX(0x4), 1);
    EXPECT_EQ(action->GetObject(), nullptr);
}

TEST_F(ActionPathTest, PathFollowingActionsOnlyTakePolygonObjects) {
    CQELAction* action = new CQELAction();
    // SetMotionFlags writes the word directly and creates no path object, unlike SetMotionX, so
    // the action follows a path while it still has none.
    action->SetMotionFlags(0x1000020);
    CQELObject* rectangle = NewObjectWith(CQELGeometry::kKindRect);
    CQELObject* polygon = NewPolygonObject();
    CQELObject* bare = new CQELObject();

    action->SetObject(rectangle);
    // An object that was given no geometry is refused like the rectangle, and a refusal leaves no
    // mark.
    action->SetObject(bare);
    EXPECT_EQ(action->GetObject(), nullptr);
    EXPECT_EQ(action->GetFieldMarks(), 0u);
    action->SetObject(polygon);
    EXPECT_EQ(action->GetObject(), polygon);
    // Attaching the object also switches on motion in its polygon.
    EXPECT_TRUE(polygon->GetGeometry()->IsMotionOn());
    EXPECT_EQ(action->GetFieldMarks(), 0x10u);
}

// Setting the object to null clears the kinds 0x1, 0x20, 0x100 and 0x2000 together, provided one
// of 0x20, 0x100 or 0x2000 is set. Kind 0x1 alone doesn't trigger this, and other bits are kept.
TEST_F(ActionPathTest, DetachingThePathObjectClearsThePathBoundKinds) {
    struct Case {
        DWORD flags;
        DWORD expected;
    };
    const Case cases[] = {
        {0x1000101, 0x1000000}, // 0x100 present: all four kinds go
        {0x1002021, 0x1000000},
        {0x1000001, 0x1000001}, // none of 0x20, 0x2000, 0x100: kept
        {0x1000204, 0x1000204},
    };
    for (const Case& test : cases) {
        CQELAction* action = new CQELAction();
        // The path-following bits are held back until the object is attached. For 0x1002021 this
        // first writes 0x1000001, then the full value, and the detach leaves 0x1000000.
        action->SetMotionFlags(test.flags & ~DWORD(0x2020));
        action->SetObject(NewPolygonObject());
        action->SetMotionFlags(test.flags);
        action->SetObject(nullptr);
        EXPECT_EQ(action->GetObject(), nullptr);
        EXPECT_EQ(action->GetMotionFlags(), test.expected) << std::hex << test.flags;
        EXPECT_EQ(action->GetFieldMarks() & 0x10, 0x10u);
    }
}

TEST_F(ActionPathTest, DetachingAnObjectResetsTheActionsThatMoveAlongIt) {
    CQELObject* polygon = NewPolygonObject();
    CQELAction* mover = new CQELAction();
    mover->SetMotionFlags(0x1002020);
    mover->SetObject(polygon);
    CQELAction* other = new CQELAction();
    other->SetMotionFlags(0x1000404);

    // Goes through the registered actions and returns how many let go of the object, here the
    // mover alone.
    EXPECT_EQ(CQELAction::DetachObject(polygon), 1);
    EXPECT_EQ(mover->GetObject(), nullptr);
    EXPECT_EQ(mover->GetMotionFlags(), 0x1000000u);
    // Both motion bytes are marked whole, the horizontal and the vertical one.
    EXPECT_EQ(mover->GetMotionFlagMarks() & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(other->GetMotionFlags(), 0x1000404u);
}

TEST_F(ActionPathTest, ObjectUseCountsHonourThePage) {
    CQELObject* polygon = NewPolygonObject();
    CQELAction* action = new CQELAction();
    action->SetMotionFlags(0x1002020);
    action->SetObject(polygon);
    CQELScene* page = AddProjectPage();
    CQELScene* otherPage = AddProjectPage();
    page->AddObject(polygon);

    // A null page means no restriction. With a page, the path object must be on that page for the
    // action to count.
    EXPECT_EQ(CQELAction::CountObjectUsers(polygon, nullptr), 1);
    EXPECT_EQ(CQELAction::CountObjectUsers(polygon, page), 1);
    EXPECT_EQ(CQELAction::CountObjectUsers(polygon, otherPage), 0);
    // Reaches the action in two steps: from the geometry to the object that has it, then to the
    // action moving along that object.
    EXPECT_EQ(CQELAction::CountGeometryObjectUsers(polygon->GetGeometry(), nullptr), 1);
    EXPECT_EQ(CQELAction::CountGeometryObjectUsers(polygon->GetGeometry(), page), 1);
    EXPECT_EQ(CQELAction::CountGeometryObjectUsers(polygon->GetGeometry(), otherPage), 0);
}

TEST_F(ActionPathTest, PreviewMovesTheObjectAlongThePathPolygonFrameByFrame) {
    CQELMain::SetViewState(RECT{0, 0, 800, 600}, 1, 1, 0, 0); // device = page
    CQELAction* action = new CQELAction();
    ASSERT_EQ(action->SetMotionX(CQELAction::kFollowPathX), 1);
    CQELObject* pathObject = action->GetObject();
    auto* path = dynamic_cast<CQELPolygon*>(pathObject->GetGeometry());
    ASSERT_NE(path, nullptr);
    // Drawn as the vertex editor draws it: each new vertex gets its entry.
    for (POINT vertex : {POINT{100, 0}, POINT{100, 40}})
        path->AppendVertex(CQELMain::TransformPointToScreen(vertex));
    // The vertex the new path starts with plus the two appended ones.
    ASSERT_EQ(path->GetMotionCount(), 3);
    // Each entry gives the frame at which its vertex is reached: the first side takes frames 0 to
    // 10, the second frames 10 to 30.
    path->GetMotionCtrl(1)->frame = 10;
    path->GetMotionCtrl(1)->rotation = 1.0;
    path->GetMotionCtrl(2)->frame = 30;
    path->GetMotionCtrl(2)->rotation = 1.0;
    // The path's vertices are relative to this position, so the vertex (100, 40) lies at (300,
    // 140) on the page.
    pathObject->SetPositionInt(POINT{200, 100});

    CQELObject* mover = NewPolygonObject({{0, -5}, {12, 0}, {0, 5}});
    mover->SetAction(action);
    MotionCtrl sample;
    // The sides are 100 and 40 long, together 140. The sample comes back with the last entry's
    // frame.
    EXPECT_EQ(mover->InitAnimation(&sample), 140); // the open track's length
    EXPECT_EQ(sample.frame, 30);

    // Positions are interpolated within a side. Frame 5 is half of 0 to 10, so x is 200 + 50 and
    // the rotation 0.5. Frame 20 is half of 10 to 30, so y is 100 + 20.
    const struct {
        int time;
        LONG x;
        LONG y;
        double rotation;
    } kFrames[] = {
        {5, 250, 100, 0.5}, // half-way along the first side
        {10, 300, 100, 1.0},
        {20, 300, 120, 1.0}, // half-way along the second side
        {30, 300, 140, 1.0},
    };
    for (const auto& frame : kFrames) {
        EXPECT_EQ(mover->AdvanceAnimation(frame.time, &sample), 0) << frame.time;
        const CTransformBlock& block = mover->GetLayoutTransform();
        EXPECT_EQ(block.pox, frame.x) << frame.time;
        EXPECT_EQ(block.poy, frame.y) << frame.time;
        EXPECT_EQ(block.rot, frame.rotation) << frame.time;
    }
    mover->SetAction(nullptr);
}

} // namespace
