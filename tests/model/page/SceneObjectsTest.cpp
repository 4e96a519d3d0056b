/*
 * Exercises the object list of a CQELScene and the searches that run over it: adding, removing,
 * reordering, containment, the current object, extents, point hits and link targets. Slot 0 holds
 * a default object that is not part of the list proper, so tested positions start at 1, from the
 * bottom up, and the used count is one more than the number of listed objects. Groups and tables
 * are built from TestContainer, whose members and owner a test can arrange freely. The hit tests
 * set the layout word, make the page current and place objects by pox and poy before they ask what
 * lies under a point.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A group or table made in the test: members (cells) in a list, an owner.
class TestContainer : public CQELGeometry {
public:
    // The kind alone makes this a group or a table, so both run through the same overrides.
    explicit TestContainer(int32_t kind) { SetKind(kind); }
    // Public so that a test can rearrange it, as the nested group test does. The pointers are not
    // owned: nothing here deletes a member.
    std::vector<CQELObject*> members;

    int GetMemberCount() const override { return int(members.size()); }
    // The index is a cursor that the call moves on. With two members, 0 gives the first and
    // becomes 1, 1 gives the second and becomes 2, and 2 gives null and becomes -1. A caller that
    // wants another round must set it back to 0, since -1 gives null again.
    CQELObject* GetNextMember(int& index) const override {
        if (index < 0 || index >= int(members.size())) {
            index = -1;
            return nullptr;
        }
        return members[size_t(index++)];
    }
    // Counts entries, not distinct objects: a member listed twice counts as 2.
    int CountObjectUses(const CQELObject* object) const override {
        return int(std::count(members.begin(), members.end(), object));
    }
    // Looks at the geometry of direct members only and does not go down into nested groups. Null
    // members are passed over.
    int CountGeometryUses(const CQELGeometry* geometry) const override {
        return int(std::count_if(members.begin(), members.end(), [geometry](CQELObject* member) {
            return member && member->GetGeometry() == geometry;
        }));
    }
    CQELObject* GetOwnerObject() const override { return m_owner; }
    // Hands back the former owner and deletes nothing, so the caller still has it.
    CQELObject* SetOwnerObject(CQELObject* owner) override {
        CQELObject* previous = m_owner;
        m_owner = owner;
        return previous;
    }

private:
    // Null until someone sets it; NewContainer relies on that to see whether SetGeometry already
    // did.
    CQELObject* m_owner = nullptr;
};

class SceneObjectsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // This object fills slot 0 below. It is kept in a field so that tests can show that the
        // list ignores it.
        m_defaultObject = new CQELObject;
        new CQELScene;
        m_page = new CQELScene;
        // Slot 0 is filled by hand and counted as used, so the first AddObject lands at position 1
        // and returns 2.
        m_page->SetSlot(0, m_defaultObject);
        m_page->SetUsedCount(1);
    }

    // Returns an object that is on no page yet. Its plain geometry reaches 50 to each side of pox
    // and poy, which the extent test counts on: 100 gives a left edge of 50.
    CQELObject* NewObject() {
        auto* object = new CQELObject;
        object->SetGeometry(new CQELGeometry);
        return object;
    }

    // A container object with `count` members that name it.
    CQELObject* NewContainer(int32_t kind, int count, std::vector<CQELObject*>* members) {
        // Neither the owner nor its members are put on the page here. The caller chooses between
        // AddObject, which brings the members along, and SetSlot, which lists the owner alone.
        auto* owner = new CQELObject;
        auto* container = new TestContainer(kind);
        // A table takes its owner from SetGeometry; a group is given one.
        owner->SetGeometry(container);
        // Sets the owner only where there is none, so the one a table got from SetGeometry stays.
        if (!container->GetOwnerObject())
            container->SetOwnerObject(owner);
        for (int i = 0; i < count; ++i) {
            CQELObject* member = NewObject();
            // The link is made in both directions: the member names its group, and the group lists
            // the member. Searches can start from either end, so the two must agree.
            member->SetEnclosingGroup(container);
            container->members.push_back(member);
            if (members)
                members->push_back(member);
        }
        return owner;
    }

    std::vector<CQELObject*> Listed() const {
        std::vector<CQELObject*> listed;
        // Starts at 1 to leave out the default object and ends at the used count, which leaves out
        // spare slots. A null entry inside that range would show up in the result.
        for (int position = 1; position < m_page->GetUsedCount(); ++position)
            listed.push_back(m_page->GetObjectAt(position));
        return listed;
    }

    CQELObject* m_defaultObject = nullptr;
    CQELScene* m_page = nullptr;
};

} // namespace

TEST_F(SceneObjectsTest, AddingTwiceListsOnceAndMakesTheObjectCurrent) {
    CQELObject* first = NewObject();
    CQELObject* second = NewObject();
    // The return value is the used count with slot 0 included, so one listed object gives 2.
    EXPECT_EQ(m_page->AddObject(first), 2);
    EXPECT_EQ(m_page->AddObject(second), 3);
    EXPECT_EQ(m_page->GetCurrentObjectIndex(), 2);
    // Adding a listed object again, or null, leaves the count at 3 and the order as it was.
    EXPECT_EQ(m_page->AddObject(first), 3);
    EXPECT_EQ(m_page->AddObject(nullptr), 3);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{first, second}));
    EXPECT_EQ(m_page->FindObject(second), 2);
    // The default object is on the page, but in slot 0, which the search does not report.
    EXPECT_EQ(m_page->FindObject(m_defaultObject), -1);
    int position = 0;
    // Position 0 gives null although its slot is filled. Position 3 equals the used count and is
    // the first one past the end.
    EXPECT_EQ(m_page->GetObjectAt(position), nullptr);
    position = 3;
    EXPECT_EQ(m_page->GetObjectAt(position), nullptr);
}

TEST_F(SceneObjectsTest, GroupBringsItsMembersAndAddingAgainAddsMissingOnes) {
    std::vector<CQELObject*> members;
    CQELObject* group = NewContainer(CQELGeometry::kKindGroup, 2, &members);
    m_page->AddObject(group);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{group, members[0], members[1]}));
    // Only the member leaves the list; the group still names it. Adding the group again therefore
    // finds it missing and appends it at the end, after members[1].
    m_page->RemoveObject(members[0]);
    m_page->AddObject(group);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{group, members[1], members[0]}));
}

TEST_F(SceneObjectsTest, TableBringsItsCells) {
    std::vector<CQELObject*> cells;
    CQELObject* table = NewContainer(CQELGeometry::kKindTable, 3, &cells);
    m_page->AddObject(table);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{table, cells[0], cells[1], cells[2]}));
    // The answer is the table's object, not its geometry. A table is not one of its own cells, so
    // asking for the table itself gives null.
    EXPECT_EQ(m_page->FindTableHolding(cells[1]), table);
    EXPECT_EQ(m_page->FindTableHolding(table), nullptr);
}

TEST_F(SceneObjectsTest, ListGrowsByTwentyWhenFullAndShrinksWithTwentyFiveSpare) {
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 48; ++i) {
        objects.push_back(NewObject());
        m_page->AddObject(objects.back());
    }
    // 48 objects and slot 0 make 49 used of 50 slots, so one is still spare.
    EXPECT_EQ(m_page->GetUsedCount(), 49);
    EXPECT_EQ(m_page->GetSlotCount(), 50);
    objects.push_back(NewObject());
    m_page->AddObject(objects.back());
    // The 49th object takes the last of the 50 slots, and the array grows by 20 within that same
    // call, not on the next add.
    EXPECT_EQ(m_page->GetSlotCount(), 70);

    std::vector<int> slotCounts;
    while (m_page->GetUsedCount() > 1) {
        // Objects go from the end, so the ones still in the vector are those still listed.
        m_page->RemoveObject(objects.back());
        objects.pop_back();
        // Notes a slot count only when it differs from the last one noted. The test thus fixes the
        // sequence of sizes but not the used count at which each step falls.
        if (slotCounts.empty() || slotCounts.back() != m_page->GetSlotCount())
            slotCounts.push_back(m_page->GetSlotCount());
    }
    // Each step gives back 20 slots. At 10 slots, with slot 0 still in use, at most 9 are spare,
    // so the array stays at that size.
    EXPECT_EQ(slotCounts, (std::vector<int>{70, 50, 30, 10}));
    EXPECT_EQ(m_page->GetUsedCount(), 1);
}

TEST_F(SceneObjectsTest, RemovingAnObjectListedTwiceRemovesBothAndMovesTheCurrentBack) {
    CQELObject* first = NewObject();
    CQELObject* twice = NewObject();
    CQELObject* last = NewObject();
    m_page->AddObject(first);
    m_page->AddObject(twice);
    m_page->AddObject(last);
    // AddObject would not list an object twice, so the second entry is written straight into slot
    // 4 and the used count raised to 5 to cover it.
    m_page->SetSlot(4, twice);
    m_page->SetUsedCount(5);
    m_page->SetCurrentObject(twice);
    // With two entries for the object, the lower position becomes the current one.
    EXPECT_EQ(m_page->GetCurrentObjectIndex(), 2);
    m_page->SetScrollObject(twice);
    // Both entries go in one call: 5 used less 2 gives 3.
    EXPECT_EQ(m_page->RemoveObject(twice), 3);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{first, last}));
    // The current position was 2 and moves back by one to the object below, so it does not end up
    // on whatever slid into the gap.
    EXPECT_EQ(m_page->GetCurrentObjectIndex(), 1);
    // The page must not keep naming an object it no longer lists, so the scroll object is cleared
    // with it.
    EXPECT_EQ(m_page->GetScrollObject(), nullptr);
}

TEST_F(SceneObjectsTest, ChangeObjectOrderMovesWithinTheList) {
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(NewObject());
        m_page->AddObject(objects.back());
    }
    CQELObject* o1 = objects[0];
    CQELObject* o2 = objects[1];
    CQELObject* o3 = objects[2];
    CQELObject* o4 = objects[3];
    // The object on top cannot go higher and the bottom one cannot go lower, yet both calls return
    // 1: the result says that the object was found, not that it moved.
    EXPECT_EQ(m_page->ChangeObjectOrder(o4, CQELScene::kOrderUp), 1);
    EXPECT_EQ(m_page->ChangeObjectOrder(o1, CQELScene::kOrderDown), 1);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{o1, o2, o3, o4}));
    // The object goes to the last position and the others each move down by one; their order among
    // themselves stays.
    EXPECT_EQ(m_page->ChangeObjectOrder(o1, CQELScene::kOrderTop), 1);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{o2, o3, o4, o1}));
    EXPECT_EQ(m_page->ChangeObjectOrder(o1, CQELScene::kOrderBottom), 1);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{o1, o2, o3, o4}));
    // One step up swaps o2 with its neighbour o3, from position 2 to 3.
    EXPECT_EQ(m_page->ChangeObjectOrder(o2, CQELScene::kOrderUp), 1);
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{o1, o3, o2, o4}));
    EXPECT_EQ(m_page->ChangeObjectOrder(o2, 5), 1);
    // 0 is for null and for an object that is not on the page.
    EXPECT_EQ(m_page->ChangeObjectOrder(nullptr, CQELScene::kOrderUp), 0);
    EXPECT_EQ(m_page->ChangeObjectOrder(NewObject(), CQELScene::kOrderUp), 0);
}

TEST_F(SceneObjectsTest, ContainsObjectModesForGroupMembers) {
    std::vector<CQELObject*> members;
    CQELObject* group = NewContainer(CQELGeometry::kKindGroup, 2, &members);
    // SetSlot lists the group object without its members, which AddObject would not do. Only in
    // this state do the modes give different answers for a member.
    m_page->SetSlot(1, group);
    m_page->SetUsedCount(2);
    struct Case {
        int mode;
        CQELObject* object;
        BOOL found;
    };
    // Mode 1 wants the object itself in the list, so the member fails and the group passes. Modes
    // 0 and 2 accept the member through its listed group. Mode 4 fails for the group as long as
    // its members are not listed, and for a member, which is no group.
    const Case cases[] = {
        {2, members[0], TRUE}, {0, members[0], TRUE}, {1, members[0], FALSE},
        {1, group, TRUE},      {4, group, FALSE},     {4, members[0], FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_page->ContainsObject(c.object, c.mode), c.found) << c.mode;
    // Adding the listed group fills in its missing members, after which the member passes mode 1
    // and the group passes mode 4.
    m_page->AddObject(group);
    EXPECT_TRUE(m_page->ContainsObject(members[0], 1));
    EXPECT_TRUE(m_page->ContainsObject(group, 4));
    EXPECT_FALSE(m_page->ContainsObject(nullptr, 0));
}

TEST_F(SceneObjectsTest, ContainsObjectDropsEntriesThatNameNoObject) {
    CQELObject* kept = NewObject();
    m_page->AddObject(kept);
    // Positions 2 and 3 get a null and the default object, neither of which belongs there, and the
    // used count of 4 makes the list cover them.
    m_page->SetSlot(2, nullptr);
    m_page->SetSlot(3, m_defaultObject);
    m_page->SetUsedCount(4);
    // Asking for an object that is not listed takes the search past both bad entries. The query
    // changes the page: it removes them as it goes, and callers that hold positions must expect
    // that.
    EXPECT_FALSE(m_page->ContainsObject(NewObject(), 1));
    EXPECT_EQ(Listed(), (std::vector<CQELObject*>{kept}));
}

TEST_F(SceneObjectsTest, SetCurrentObjectTakesOnlyTopLevelObjects) {
    std::vector<CQELObject*> members;
    CQELObject* group = NewContainer(CQELGeometry::kKindGroup, 1, &members);
    m_page->AddObject(group);
    EXPECT_EQ(m_page->SetCurrentObject(group), 1);
    // The member is on the page, as adding the group brought it, but it lies inside a group and so
    // cannot become current. The result is 0, as for an object that is not listed.
    EXPECT_EQ(m_page->SetCurrentObject(members[0]), 0);
    EXPECT_EQ(m_page->SetCurrentObject(NewObject()), 0);
}

TEST_F(SceneObjectsTest, ComponentUsesSkipSlotZero) {
    auto* shading = new CQELAttribute;
    auto* pathShading = new CQELAttribute;
    auto* behaviour = new CQELEvent;
    auto* action = new CQELAction;
    // The object gets this shading only by way of its action, so UsesAttribute has to look there
    // as well as at the object's own shading.
    action->SetAttribute(pathShading);
    // Only the default object carries this event. The answer must be FALSE both on the empty page
    // and after another object has been added.
    m_defaultObject->SetEvent(behaviour);
    EXPECT_FALSE(m_page->UsesEvent(behaviour));
    CQELObject* object = NewObject();
    object->SetAttribute(shading);
    object->SetAction(action);
    m_page->AddObject(object);
    EXPECT_TRUE(m_page->UsesAttribute(shading));
    EXPECT_TRUE(m_page->UsesAttribute(pathShading));
    EXPECT_TRUE(m_page->UsesAction(action));
    EXPECT_TRUE(m_page->UsesGeometry(object->GetGeometry()));
    EXPECT_EQ(m_page->FindObjectByGeometry(object->GetGeometry()), object);
    EXPECT_FALSE(m_page->UsesEvent(behaviour));
}

TEST_F(SceneObjectsTest, ScriptLevelSetsTheMouseEffectsMark) {
    CQELObject* object = NewObject();
    m_page->AddObject(object);
    EXPECT_EQ(m_page->GetScriptLevel(), 0);
    EXPECT_EQ(m_page->GetWriteState() & CQELScene::kWriteMouseEffects, 0u);
    object->SetBehaviourFlags(CQELObject::kHiddenOnMouseOver);
    // Asking for the level also brings the write state up to date, so the mark is read after the
    // call, not before it.
    EXPECT_EQ(m_page->GetScriptLevel(), 1);
    EXPECT_NE(m_page->GetWriteState() & CQELScene::kWriteMouseEffects, 0u);
    object->SetBehaviourFlags(0);
    // A popup link needs level 1 as well, but is not a mouse effect: the level stays while the
    // mark from the earlier flags is gone.
    object->SetLinkFlags(CQELObject::kLinkPopup);
    EXPECT_EQ(m_page->GetScriptLevel(), 1);
    EXPECT_EQ(m_page->GetWriteState() & CQELScene::kWriteMouseEffects, 0u);
    object->SetEvent(new CQELEvent);
    // An event raises the level to 2, above the 1 that the popup link still asks for.
    EXPECT_EQ(m_page->GetScriptLevel(), 2);
}

TEST_F(SceneObjectsTest, ContentExtentOfTheOtherLayoutIsComputedForTheLayoutInForce) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    // Filled with 1 so that the zeros expected below can only come from the call.
    RECT rect = {1, 1, 1, 1};
    // The layout in force is not the one this call is for, so it gives zeros and no search values.
    m_page->GetContentExtentB(rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 0);
    m_page->GetContentExtentA(rect);
    // No object: the starting values.
    EXPECT_EQ(rect.left, 65536);
    EXPECT_EQ(rect.top, 655360);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);
}

TEST_F(SceneObjectsTest, LayoutPassesRunOverTheCurrentPageOnLayoutSwitches) {
    CQELObject* object = NewObject();
    m_page->AddObject(object);
    // The switch below works on the current page and not on a page it is given, so this has to
    // come first.
    m_page->MakeCurrent();
    object->GetDesktopBlock().pox = 120;
    // Only an unset mobile position is filled in the check below: the switch carries the desktop
    // value of 120 over to it.
    object->GetMobileBlock().pox = CQELObject::kUnsetPosition;
    CQELMain::SetLayoutWord(kLayoutBoth);
    CQELMain::SwitchToMobileTarget();
    EXPECT_EQ(object->GetMobileBlock().pox, 120);
}

TEST_F(SceneObjectsTest, HitTestCyclesDownFromAboveTheCurrentObject) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(NewObject());
        objects.back()->GetLayoutTransform().pox = 100;
        objects.back()->GetLayoutTransform().poy = 100;
        m_page->AddObject(objects.back());
    }
    // The point is 10 from the centre all five objects share, so it lies in each of them and the
    // scan order alone picks the hit. The arguments after the point are the cycle, the group mode,
    // an object to skip, whether the hit becomes current, and a mask of kinds, with 0 for any
    // kind.
    const POINT inside = {110, 90};
    m_page->SetCurrentObject(objects[2]);
    // Positions 4, 3, 2, 1, then the top: the first hit is position 4.
    EXPECT_EQ(m_page->HitTest(inside, 1, 0, nullptr, 1, 0), objects[3]);
    EXPECT_EQ(m_page->GetCurrentObjectIndex(), 4);
    EXPECT_EQ(m_page->HitTest(inside, 1, 0, nullptr, 1, 0), objects[4]);
    // Past the top the scan starts at the top again.
    EXPECT_EQ(m_page->HitTest(inside, 1, 0, nullptr, 1, 0), objects[4]);
    // Cycle -1 starts just below the current object: from position 5 it goes to 4.
    EXPECT_EQ(m_page->HitTest(inside, -1, 0, nullptr, 1, 0), objects[3]);
    // Cycle 2 scans from the top down to the current object.
    m_page->SetCurrentObject(objects[4]);
    // The current object is the top one, so the scan covers position 5 alone, and that object is
    // skipped. Nothing is left to hit.
    EXPECT_EQ(m_page->HitTest(inside, 2, 0, objects[4], 1, 0), nullptr);
    // Cycle 0 goes from the top down without regard to the current object; with the top one
    // skipped, position 4 is next.
    EXPECT_EQ(m_page->HitTest(inside, 0, 0, objects[4], 0, 0), objects[3]);
    // A kind mask without the geometry's kind hits nothing.
    EXPECT_EQ(m_page->HitTest(inside, 0, 0, nullptr, 0, CQELGeometry::kKindRect), nullptr);
    EXPECT_EQ(m_page->FindObjectAt(POINT{400, 400}, 0, 0, nullptr), nullptr);
    // After a miss there is no current object, which the page shows as index 0.
    EXPECT_EQ(m_page->GetCurrentObjectIndex(), 0);
}

TEST_F(SceneObjectsTest, HitTestScanOrderByCycle) {
    // Five objects; those named in `under` lie under the point. Positions
    // are 1 (bottom) to 5 (top); 0 is none.
    struct Case {
        // The fields are the cycle, the current position, the positions under the point and the
        // expected hit. For example, cycle -1 with 3 current looks at 2, 1, 5 and then 4, so an
        // object at 4 alone is still found. Cycle 2 with 3 current looks at 5, 4 and 3 and ends
        // there, so objects at 1 and 2 are missed.
        int cycle;
        int current;
        std::vector<int> under;
        int hit;
    } cases[] = {
        {0, 3, {1, 2, 4}, 4},
        {0, 3, {}, 0},
        {1, 3, {1, 2, 3, 4, 5}, 4}, // from the one above the current object down
        {1, 3, {5}, 5},             // 4, 3, 2, 1, then round to the top
        {1, 3, {}, 0},
        {1, 5, {2, 5}, 5}, // above the top: the scan starts at the top
        {1, 0, {3, 4}, 4}, // no current object: from position 1, round to the top
        {-1, 3, {2, 4}, 2},
        {-1, 3, {4}, 4}, // 2, 1, 5, 4
        {-1, 1, {1, 5}, 5},
        {3, 1, {5}, 5},
        {2, 3, {1, 2}, 0}, // cycle 2 stops at the current object
        {2, 3, {3}, 3},
        {2, 0, {1}, 1}, // without one it goes down to position 1
    };
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(NewObject());
        // An explicit box of 50 to each side puts the point (100, 100) at the centre of an object
        // placed there and far outside one placed at 1000.
        objects.back()->GetGeometry()->SetBoundRect(RECT{-50, -50, 50, 50});
        m_page->AddObject(objects.back());
    }
    const POINT point = {100, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cycle " << c.cycle << " current " << c.current
                                          << " hits " << c.under.size());
        for (int i = 0; i < 5; ++i) {
            // The vector holds positions, which start at 1, while the loop counts objects from 0.
            bool under = std::find(c.under.begin(), c.under.end(), i + 1) != c.under.end();
            objects[size_t(i)]->GetLayoutTransform().pox = under ? 100 : 1000;
            objects[size_t(i)]->GetLayoutTransform().poy = under ? 100 : 1000;
        }
        CQELObject* expected = c.hit ? objects[size_t(c.hit - 1)] : nullptr;
        // Without the update the current object stays.
        m_page->SetCurrentObject(c.current ? objects[size_t(c.current - 1)] : nullptr);
        // The call without the update comes first. It leaves the current object alone, so the
        // second call scans from the same start and must find the same hit.
        EXPECT_EQ(m_page->HitTest(point, c.cycle, 0, nullptr, 0, 0), expected);
        EXPECT_EQ(m_page->GetCurrentObjectIndex(), c.current);
        EXPECT_EQ(m_page->HitTest(point, c.cycle, 0, nullptr, 1, 0), expected);
        // With the update the hit becomes current, and a miss leaves none: c.hit is then 0.
        EXPECT_EQ(m_page->GetCurrentObjectIndex(), c.hit);
    }
}

TEST_F(SceneObjectsTest, RepeatedClicksStepDownThroughTheObjectsUnderThePoint) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(NewObject());
        objects.back()->GetGeometry()->SetBoundRect(RECT{-50, -50, 50, 50});
        // Positions 2 and 5 lie elsewhere.
        bool under = i != 1 && i != 4;
        objects.back()->GetLayoutTransform().pox = under ? 100 : 1000;
        objects.back()->GetLayoutTransform().poy = under ? 100 : 1000;
        m_page->AddObject(objects.back());
    }
    const POINT point = {120, 80};
    // The first click starts from the top. Position 5 lies elsewhere, so position 4 is picked, and
    // FindObjectAt makes it current for the clicks that follow.
    std::vector<CQELObject*> picked = {m_page->FindObjectAt(point, 0, 0, nullptr)};
    for (int click = 0; click < 4; ++click)
        picked.push_back(m_page->FindObjectAt(point, -1, 0, nullptr));
    // From 4 the next one down is 3. From 3 the scan passes 2, which lies elsewhere, and takes 1.
    // From 1 it goes round to 5, passes it and takes 4, and then 3 again.
    EXPECT_EQ(picked, (std::vector<CQELObject*>{objects[3], objects[2], objects[0], objects[3],
                                                objects[2]}));
}

TEST_F(SceneObjectsTest, HitTestKindMaskPicksAShapeKindUnderOthers) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    CQELObject* rectangle = new CQELObject;
    rectangle->SetGeometry(new CQELRect(100, 60));
    CQELObject* ellipse = new CQELObject;
    ellipse->SetGeometry(new CQELEllipse(100, 60));
    // The rectangle is added first, so the ellipse lies on top of it at position 2, and both cover
    // the point 10 to the right of their centre.
    for (CQELObject* object : {rectangle, ellipse}) {
        object->GetLayoutTransform().pox = 100;
        object->GetLayoutTransform().poy = 100;
        m_page->AddObject(object);
    }
    // Kinds combine as bits in the mask. Rectangle alone reaches through the ellipse to the object
    // beneath, rectangle and ellipse together give the topmost again, and a mask that names
    // neither hits nothing.
    struct Case {
        DWORD kindMask;
        CQELObject* hit;
    } cases[] = {
        {0, ellipse},
        {DWORD(CQELGeometry::kKindRect), rectangle},
        {DWORD(CQELGeometry::kKindRect | CQELGeometry::kKindEllipse), ellipse},
        {DWORD(CQELGeometry::kKindPolygon | CQELGeometry::kKindPath), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_page->HitTest(POINT{110, 100}, 0, 0, nullptr, 1, c.kindMask), c.hit)
            << c.kindMask;
    // Clicking again steps from the ellipse down to the rectangle under it.
    EXPECT_EQ(m_page->FindObjectAt(POINT{110, 100}, 0, 0, nullptr), ellipse);
    EXPECT_EQ(m_page->FindObjectAt(POINT{110, 100}, -1, 0, nullptr), rectangle);
    // The rectangle is at the bottom, so the step down goes round to the top.
    EXPECT_EQ(m_page->FindObjectAt(POINT{110, 100}, -1, 0, nullptr), ellipse);
}

TEST_F(SceneObjectsTest, HitTestGroupModesSkippedObjectsAndKinds) {
    // The flag that hides the last object is the desktop one, so a layout that is in force for the
    // desktop is chosen.
    CQELMain::SetLayoutWord(kLayoutDesktopOnly);
    m_page->MakeCurrent();
    const RECT box = {-50, -50, 50, 50};
    CQELObject* plain = NewObject();
    plain->GetGeometry()->SetBoundRect(box);
    std::vector<CQELObject*> members;
    CQELObject* group = NewContainer(CQELGeometry::kKindGroup, 2, &members);
    group->GetGeometry()->SetBoundRect(box);
    // Members are placed under their group's transform.
    for (CQELObject* member : members)
        member->GetGeometry()->SetBoundRect(box);
    CQELObject* hidden = NewObject();
    hidden->GetGeometry()->SetBoundRect(box);
    // This object is added last and lies above the others, so a scan that did not honour the flag
    // would return it in the cases that take any kind.
    hidden->SetOutputFlags(CQELObject::kHiddenDesktop);
    for (CQELObject* object : {plain, group, hidden}) {
        object->GetLayoutTransform().pox = 100;
        object->GetLayoutTransform().poy = 100;
        m_page->AddObject(object);
    }
    // Adding the group put its members right after it. The expected hits depend on this order, so
    // the test ends here if it differs.
    ASSERT_EQ(Listed(), (std::vector<CQELObject*>{plain, group, members[0], members[1], hidden}));
    struct Case {
        const char* name;
        int groupMode;
        CQELObject* skipped;
        DWORD kindMask;
        CQELObject* hit;
    } cases[] = {
        {"top level only", 0, nullptr, 0, group},
        {"members too", 1, nullptr, 0, members[1]},
        {"the skipped group's members stay out", 1, group, 0, plain},
        {"unless group mode 2", 2, group, 0, members[1]},
        {"a skipped member leaves the others", 1, members[1], 0, members[0]},
        {"top level, group skipped", 0, group, 0, plain},
        {"kind mask", 1, nullptr, DWORD(CQELGeometry::kKindGroup), group},
        {"kind mask without a listed kind", 1, nullptr, DWORD(CQELGeometry::kKindRect), nullptr},
    };
    // With group mode 1 the scan meets members[1], members[0], the group and then the plain
    // object. Skipping the group in that mode takes its members out too, which leaves the plain
    // object; mode 2 skips the group object alone. The group mask passes over both members, as
    // their kind is not in it.
    for (const Case& c : cases)
        EXPECT_EQ(m_page->HitTest(POINT{100, 100}, 0, c.groupMode, c.skipped, 0, c.kindMask), c.hit)
            << c.name;
}

TEST_F(SceneObjectsTest, ContainsObjectModesThroughNestedGroups) {
    // outer holds inner and y; inner holds x.
    std::vector<CQELObject*> outerMembers;
    CQELObject* outer = NewContainer(CQELGeometry::kKindGroup, 1, &outerMembers);
    CQELObject* y = outerMembers[0];
    std::vector<CQELObject*> innerMembers;
    CQELObject* inner = NewContainer(CQELGeometry::kKindGroup, 1, &innerMembers);
    CQELObject* x = innerMembers[0];
    // The cast holds because NewContainer gives its owner a TestContainer in each case.
    auto* outerGroup = static_cast<TestContainer*>(outer->GetGeometry());
    // Put in front of y, so that the outer group is listed as inner, x, y.
    outerGroup->members.insert(outerGroup->members.begin(), inner);
    // Changing the member list sets one side of the link only; the inner object must also name the
    // group it is now in.
    inner->SetEnclosingGroup(outerGroup);

    // What is on the page in a case. kOuterObjectOnly lists the outer object without the members
    // that AddObject would bring.
    enum Listing { kWholeGroup, kInnerGroup, kMemberOnly, kOuterObjectOnly };
    struct Case {
        Listing listing;
        int mode;
        CQELObject* object;
        BOOL found;
    } cases[] = {
        {kWholeGroup, 1, x, TRUE},
        {kWholeGroup, 0, x, TRUE},
        {kWholeGroup, 2, x, TRUE},
        {kWholeGroup, 4, outer, TRUE},
        {kWholeGroup, 4, inner, TRUE},
        // The inner group is listed, the outer one is not: mode 2 asks for
        // the outermost group.
        {kInnerGroup, 1, x, TRUE},
        {kInnerGroup, 0, x, TRUE},
        {kInnerGroup, 2, x, FALSE},
        {kInnerGroup, 2, inner, FALSE},
        {kInnerGroup, 4, inner, TRUE},
        {kInnerGroup, 4, outer, FALSE},
        {kMemberOnly, 1, x, TRUE},
        {kMemberOnly, 0, x, TRUE},
        {kMemberOnly, 2, x, FALSE},
        // Only the outer group object is listed.
        {kOuterObjectOnly, 1, y, FALSE},
        {kOuterObjectOnly, 0, y, TRUE},
        {kOuterObjectOnly, 2, y, TRUE},
        {kOuterObjectOnly, 3, y, TRUE}, // any other mode as mode 0
        {kOuterObjectOnly, 4, outer, FALSE},
        {kOuterObjectOnly, 4, y, FALSE}, // not a group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "listing " << c.listing << " mode " << c.mode);
        // Drops the entries of the case before and keeps slot 0, so one set of objects serves all
        // cases.
        m_page->SetUsedCount(1);
        switch (c.listing) {
        case kWholeGroup:
            m_page->AddObject(outer);
            // A nested group is opened where it stands: x follows inner before y has its turn.
            ASSERT_EQ(Listed(), (std::vector<CQELObject*>{outer, inner, x, y}));
            break;
        case kInnerGroup:
            // Brings x along but not the group around it, so the list is inner and x.
            m_page->AddObject(inner);
            break;
        case kMemberOnly:
            m_page->AddObject(x);
            break;
        case kOuterObjectOnly:
            // Goes round AddObject, which would list the members too and make the modes agree.
            m_page->SetSlot(1, outer);
            m_page->SetUsedCount(2);
            break;
        }
        EXPECT_EQ(m_page->ContainsObject(c.object, c.mode), c.found);
    }
}

TEST_F(SceneObjectsTest, HitTestSkipsTableCellsAndMembersUnlessAsked) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    std::vector<CQELObject*> cells;
    CQELObject* table = NewContainer(CQELGeometry::kKindTable, 1, &cells);
    // The cell comes along and takes position 2, above the table.
    m_page->AddObject(table);
    for (CQELObject* object : {table, cells[0]}) {
        object->GetLayoutTransform().pox = 100;
        object->GetLayoutTransform().poy = 100;
    }
    table->GetGeometry()->SetBoundRect(RECT{-50, -50, 50, 50});
    const POINT inside = {100, 100};
    // Group mode 1 lets members of groups be hit, but a cell is still passed over for its table,
    // although it is listed above it at the same place.
    EXPECT_EQ(m_page->HitTest(inside, 0, 1, nullptr, 0, 0), table);
    // With the table skipped its cell does not take its place; nothing is hit.
    EXPECT_EQ(m_page->HitTest(inside, 0, 1, table, 0, 0), nullptr);
}

TEST_F(SceneObjectsTest, OutermostObjectsOnEachSide) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    CQELObject* leftTop = NewObject();
    CQELObject* rightBottom = NewObject();
    leftTop->GetLayoutTransform().pox = 100;
    leftTop->GetLayoutTransform().poy = 100;
    rightBottom->GetLayoutTransform().pox = 300;
    rightBottom->GetLayoutTransform().poy = 400;
    m_page->AddObject(leftTop);
    m_page->AddObject(rightBottom);
    // Sides 0 and 1 pick the object with the smallest coordinates, sides 2 and 3 the one with the
    // largest. 4 names no side and gives null.
    EXPECT_EQ(m_page->FindOutermostObject(0), leftTop);
    EXPECT_EQ(m_page->FindOutermostObject(1), leftTop);
    EXPECT_EQ(m_page->FindOutermostObject(2), rightBottom);
    EXPECT_EQ(m_page->FindOutermostObject(3), rightBottom);
    EXPECT_EQ(m_page->FindOutermostObject(4), nullptr);
    RECT extent = {};
    m_page->GetContentExtent(extent);
    // Each object reaches 50 from its position: 100 - 50 gives the left and top, 300 + 50 the
    // right and 400 + 50 the bottom.
    EXPECT_EQ(extent.left, 50);
    EXPECT_EQ(extent.top, 50);
    EXPECT_EQ(extent.right, 350);
    EXPECT_EQ(extent.bottom, 450);
}

TEST_F(SceneObjectsTest, LinkTargetUnderAPointIsTheLinkedPagesAnchor) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    auto* linkedPage = new CQELScene;
    m_page->MakeCurrent();
    CQELObject* linked = NewObject();
    CQELObject* onTop = NewObject();
    // Both objects lie at the same place, and the one added last, on top, has no link. The search
    // must go on past it to the linked one.
    for (CQELObject* object : {linked, onTop}) {
        object->GetLayoutTransform().pox = 100;
        object->GetLayoutTransform().poy = 100;
        m_page->AddObject(object);
    }
    linked->SetLinkPage(linkedPage);
    linked->SetLinkFlags(CQELObject::kLinkOption8);
    intptr_t linkInfo = -1;
    // The answer is the anchor of the page linked to, not the object that carries the link.
    EXPECT_EQ(m_page->FindLinkTargetAt(POINT{100, 100}, linkInfo), linkedPage->GetAnchor());
    EXPECT_EQ(m_page->FindLinkTargetAt(POINT{400, 400}, linkInfo), nullptr);
}

TEST_F(SceneObjectsTest, PageThatEmbedsItselfEndsTheLinkSearch) {
    CQELMain::SetLayoutWord(kLayoutBoth);
    m_page->MakeCurrent();
    // The hook below captures nothing, so what it needs has to be static. Both are assigned again
    // after this, because a static initializer runs only once.
    static CQELScene* s_embedded = nullptr;
    static int s_lookups = 0;
    s_embedded = m_page;
    s_lookups = 0;
    SceneContentHooks hooks;
    hooks.getImportedPage = [](const CQELGeometry*) {
        ++s_lookups;
        return s_embedded;
    };
    InstallSceneContentHooks(hooks);
    // At the origin, so that the point is the same inside the embedded page.
    CQELObject* embedding = NewObject();
    // The hook gives the page itself as the content of this object, so each search inside it comes
    // upon the same object again.
    embedding->GetGeometry()->SetKind(CQELGeometry::kKindMedia);
    embedding->GetGeometry()->SetBoundRect(RECT{0, 0, 400, 400});
    embedding->GetLayoutTransform().pox = 0;
    embedding->GetLayoutTransform().poy = 0;
    m_page->AddObject(embedding);
    intptr_t linkInfo = 0;
    EXPECT_EQ(m_page->FindLinkTargetAt(POINT{100, 100}, linkInfo), nullptr);
    // More than one lookup shows that the search went into the embedded page at all; fewer than
    // 100 shows that something other than a lack of hits ends it.
    EXPECT_GT(s_lookups, 1);
    EXPECT_LT(s_lookups, 100);
    // The hooks stay installed beyond this test and would keep naming its page, so an empty set
    // replaces them.
    InstallSceneContentHooks(SceneContentHooks());
}
