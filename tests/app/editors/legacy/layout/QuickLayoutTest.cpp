// The quick layout page's rules: the boxes from the object's hidden bits
// and its two layout blocks, the clicks on them reaching the object and its
// group's members, the copy into the other layout, the guard that keeps a
// refresh from starting inside another, and the tips.
#include "app/editors/legacy/layout/QuickLayout.h"

#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "publish/MediaTargets.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A group geometry whose member list is a plain vector that the test fills itself. The pointers
// are borrowed: nothing here deletes an object.
class Members : public CQELGeometry {
public:
    Members() { SetKind(kKindGroup); }
    // The index is a cursor: it comes in as the place to read and goes out one further on. With
    // one member, a walk from 0 returns it and leaves 1; the next call finds 1 past the end, sets
    // -1 and returns null. A negative index ends the walk the same way.
    CQELObject* GetNextMember(int& index) const override {
        if (index < 0 || index >= int(members.size())) {
            index = -1;
            return nullptr;
        }
        return members[size_t(index++)];
    }
    // The object goes in before the given position, which must lie between 0 and the member count,
    // since an iterator outside the vector is undefined. The position is handed back unchanged.
    int InsertMember(int& position, CQELObject* object) override {
        members.insert(members.begin() + position, object);
        return position;
    }
    std::vector<CQELObject*> members;
};

// Plays the page's owner: it hands out the object the test chose and notes what the page reports
// back, so a test can check the calls without a document.
class RecordingOwner : public CQuickLayoutOwner {
public:
    CQELObject* CurrentObject() const override {
        // Once: taken out before it runs.
        if (during) {
            const std::function<void()> run = std::move(during);
            // A moved-from std::function has no specified content, so it is emptied by hand. If
            // the hook leads back into CurrentObject, the test above then fails and the hook does
            // not run again.
            during = nullptr;
            run();
        }
        return object;
    }
    void SetModified() override { modified = true; }
    void InvalidateObject(CQELObject* invalid) override { invalidated = invalid; }
    CQELObject* object = nullptr;
    bool modified = false;
    CQELObject* invalidated = nullptr;
    // Mutable because CurrentObject is const and has to clear it.
    mutable std::function<void()> during;
};

class QuickLayoutTest : public ModelTest {
protected:
    // Builds a group with one member and makes the group the current object, so the tests can tell
    // a change on the group from one passed on to its member.
    void SetUp() override {
        ModelTest::SetUp();
        // Made after the model's start: its reset frees every object.
        m_group = new CQELObject();
        m_member = new CQELObject();
        m_members = new Members();
        m_members->members.push_back(m_member);
        m_group->SetGeometry(m_members);
        m_owner.object = m_group;
    }
    // The member list is emptied before the base class runs, while m_members is still alive and
    // before the objects it points to are freed.
    void TearDown() override {
        // The model's reset frees the objects.
        m_members->members.clear();
        ModelTest::TearDown();
    }
    CQELObject* m_group = nullptr;
    CQELObject* m_member = nullptr;
    Members* m_members = nullptr;
    RecordingOwner m_owner;
};

// The last box needs more than equal blocks: an object hidden in both layouts has equal blocks and
// still shows same as false. It is true where the object is used in both layouts and the blocks
// agree.
TEST_F(QuickLayoutTest, TheBoxesShowTheHiddenBitsAndWhetherBothBlocksAgree) {
    struct Case {
        const char* name;
        DWORD flags;
        std::function<void(CQELObject&)> blocks;
        bool desktop, mobile, same;
    } cases[] = {
        {"used in both, equal blocks", 0, [](CQELObject&) {}, true, true, true},
        {"hidden in both, equal blocks", CQELObject::kHiddenDesktop | CQELObject::kHiddenMobile,
         [](CQELObject&) {}, false, false, false},
        {"hidden on mobile", CQELObject::kHiddenMobile, [](CQELObject&) {}, true, false, false},
        {"blocks apart", 0,
         [](CQELObject& o) {
             // Positions 10 and 30 differ, so same is false although both layout boxes are ticked.
             o.GetDesktopBlock().pox = 10;
             o.GetMobileBlock().pox = 30;
         },
         true, true, false},
        {"mobile block never set", 0,
         [](CQELObject& o) {
             // The desktop block alone gets a value, yet same is expected to be true: an unset
             // mobile block does not count as a difference.
             o.GetDesktopBlock().pox = 10;
             o.ResetLayoutTransformA(true);
         },
         true, true, true},
    };
    for (const Case& c : cases) {
        CQELObject& object = *new CQELObject();
        object.SetOutputFlags(c.flags);
        c.blocks(object);
        m_owner.object = &object;
        CQuickLayout layout(&m_owner);
        ASSERT_TRUE(layout.Refresh()) << c.name;
        EXPECT_EQ(layout.State().desktop, c.desktop) << c.name;
        EXPECT_EQ(layout.State().mobile, c.mobile) << c.name;
        EXPECT_EQ(layout.State().same, c.same) << c.name;
        EXPECT_TRUE(layout.State().enabled) << c.name;
    }
    m_owner.object = nullptr;
    CQuickLayout none(&m_owner);
    // No current object is still a completed refresh, which shows the page disabled. Without an
    // owner the refresh itself reports false.
    ASSERT_TRUE(none.Refresh());
    EXPECT_FALSE(none.State().enabled);
    CQuickLayout ownerless(nullptr);
    EXPECT_FALSE(ownerless.Refresh());
}

TEST_F(QuickLayoutTest, TheLayoutBoxesReachTheGroupsMembers) {
    struct Case {
        // A pointer to the setter lets one loop drive both boxes against their own bit.
        void (CQuickLayout::*set)(bool);
        DWORD bit;
    } cases[] = {{&CQuickLayout::SetUsedInMobile, CQELObject::kHiddenMobile},
                 {&CQuickLayout::SetUsedInDesktop, CQELObject::kHiddenDesktop}};
    for (const Case& c : cases) {
        CQuickLayout layout(&m_owner);
        // The owner outlives the loop pass, so the flag from the pass before must be cleared or
        // the check below would prove nothing.
        m_owner.modified = false;
        (layout.*c.set)(false);
        // The box and the bit are opposites: unticking "used" sets the hidden bit. Masking with
        // the bit keeps the object's other flags out of the comparison.
        EXPECT_EQ(m_group->GetOutputFlags() & c.bit, c.bit);
        EXPECT_EQ(m_member->GetOutputFlags() & c.bit, c.bit);
        EXPECT_TRUE(m_owner.modified);
        EXPECT_EQ(m_owner.invalidated, m_group);
        // No Refresh is called here: the setter brings the shown state up to date itself.
        EXPECT_FALSE(layout.State().same);
        (layout.*c.set)(true);
        EXPECT_EQ(m_group->GetOutputFlags() & c.bit, 0u);
        EXPECT_EQ(m_member->GetOutputFlags() & c.bit, 0u);
    }
    // Without a current object nothing changes.
    m_owner.object = nullptr;
    m_owner.modified = false;
    CQuickLayout layout(&m_owner);
    layout.SetUsedInMobile(false);
    EXPECT_FALSE(m_owner.modified);
}

TEST_F(QuickLayoutTest, SameInBothCopiesTheCurrentBlockIntoTheOtherForEveryMember) {
    for (CQELObject* object : {m_group, m_member}) {
        // Both objects start with 10 against 50, so equal values afterwards can only come from the
        // copy, on the member as well as on the group.
        object->GetDesktopBlock().pox = 10;
        object->GetMobileBlock().pox = 50;
    }
    CQuickLayout layout(&m_owner);
    ASSERT_TRUE(layout.Refresh());
    EXPECT_FALSE(layout.State().same);
    layout.CopyToOtherLayout();
    EXPECT_TRUE(m_owner.modified);
    for (CQELObject* object : {m_group, m_member})
        EXPECT_EQ(object->GetDesktopBlock().pox, object->GetMobileBlock().pox);
    EXPECT_TRUE(layout.State().same);
}

TEST_F(QuickLayoutTest, ARefreshInsideARefreshDoesNothing) {
    CQuickLayout outer(&m_owner);
    CQuickLayout inner(&m_owner);
    // Starts as true so that false at the end shows two things: the hook did run, and the inner
    // refresh was refused.
    bool innerRan = true;
    // The hook runs when the outer refresh asks the owner for its object, which puts the inner
    // call in the middle of the outer one. The two pages are separate objects, so the guard has to
    // be shared between them.
    m_owner.during = [&] {
        EXPECT_TRUE(CQuickLayout::IsRefreshing());
        innerRan = inner.Refresh();
    };
    EXPECT_TRUE(outer.Refresh());
    EXPECT_FALSE(innerRan);
    EXPECT_FALSE(CQuickLayout::IsRefreshing());
    // The refusal does not last: once the outer refresh has ended, the same inner page refreshes
    // normally.
    EXPECT_TRUE(inner.Refresh());
}

TEST_F(QuickLayoutTest, TheLabelsAndTips) {
    CQuickLayout layout(&m_owner);
    // The label is filled by the refresh, so it is empty until the first one.
    EXPECT_TRUE(layout.DesktopText().IsEmpty());
    ASSERT_TRUE(layout.Refresh());
    const std::string title = GetMainMediaTitle().GetString();
    EXPECT_EQ(std::string(layout.DesktopText()), "Used in " + title);
    // The desktop tip is cut to 79 characters. Its fixed words take 19, so a title of up to 60
    // characters appears whole. The ids 0 and 9 have no tip and give empty text.
    struct Case {
        int id;
        std::string tip;
    } cases[] = {
        {kQuickLayoutDesktop, ("Used in the " + title + " layout").substr(0, 79)},
        {kQuickLayoutMobile, ""},
        {kQuickLayoutSynchronize, "Synchronize the object in all layouts"},
        {kQuickLayoutSame, "Object has the same size and postion in all layouts"},
        {0, ""},
        {9, ""},
    };
    for (const Case& c : cases) {
        const CString tip = layout.TipText(c.id);
        EXPECT_EQ(std::string(tip), c.tip) << c.id;
        EXPECT_LE(tip.GetLength(), kQuickLayoutTipLimit) << c.id;
    }
}

} // namespace
