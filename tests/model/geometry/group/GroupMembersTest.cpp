/*
 * Checks how a group geometry keeps its member list: how objects join, leave, get copied, purged,
 * deleted or resolved from stored indices, and what that does to their positions, page entries and
 * enclosing-group link. The tests build a small model with MakeShape and MakeGroup, change it
 * through CQELGroup, then compare the list as one string made by MemberNames. New objects enter
 * model-wide tables, so state is shared between steps, and several table-driven tests reset the
 * model and run SetUp again for each row. SetUp has to come before other objects are made, because
 * it takes element 0 of the tables.
 */
#include "model/geometry/group/Group.h"

#include "model/components/QELAction.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A page object with a plain geometry of the given box at a position.
CQELObject* MakeShape(const char* name, double x, double y, RECT box = RECT{-10, -5, 10, 5}) {
    // Constructing the object enters it in the model's object table, where FindByName and GetCount
    // see it. That is why tests can pass the result straight to AddMember without keeping the
    // pointer.
    auto* object = new CQELObject;
    object->SetName(name);
    auto* geometry = new CQELGeometry;
    geometry->SetBoundRect(box);
    object->SetGeometry(geometry);
    object->SetPositionPoint(DoublePoint{x, y});
    return object;
}

// A group object and its group geometry.
struct GroupObject {
    // Both are plain pointers with no cleanup: a test that deletes the group can go on using the
    // owner, but must then leave the group pointer alone.
    CQELObject* owner = nullptr;
    CQELGroup* group = nullptr;
};

GroupObject MakeGroup(const char* name, double x = 0, double y = 0) {
    CQELGeometry* geometry = nullptr;
    // This constructor makes the group geometry along with the object and hands it back through
    // the first argument, hence the local passed by address.
    auto* owner = new CQELObject(&geometry, nullptr);
    owner->SetName(name);
    // Both layouts get the same position, so a member's place relative to the owner can be checked
    // in the desktop and the mobile block with the same numbers.
    for (CTransformBlock* block : {&owner->GetDesktopBlock(), &owner->GetMobileBlock()}) {
        block->pox = x;
        block->poy = y;
    }
    // The cast gives null if the geometry is not a group. The first test asserts on this; the
    // others use the pointer directly and rely on it.
    return {owner, dynamic_cast<CQELGroup*>(geometry)};
}

std::string MemberNames(const CQELGeometry* group) {
    std::string names;
    // Names are joined with single spaces in list order, so "A Twice Twice" shows a duplicate
    // entry and "C -" a slot without an object. An empty list gives an empty string.
    group->ForEachMember([&](CQELObject* member) {
        names += names.empty() ? "" : " ";
        names += member ? member->GetName() : "-";
    });
    return names;
}

DoublePoint PositionOf(const CQELObject* object) {
    DoublePoint position;
    object->GetPosition(position.x, position.y);
    return position;
}

class GroupMembersTest : public ModelTest {
protected:
    // Also called by hand after ResetModelForTests, so it must leave the model in the same state
    // each time: one default object, geometry and page at index 0. The first object a test makes
    // then gets index 1, which the stored-index test depends on.
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject;
        new CQELGeometry;
        new CQELScene; // the scratch page
    }
};

TEST_F(GroupMembersTest, TheGroupObjectMakesAnEmptyGroupThatItOwns) {
    GroupObject made = MakeGroup("Box");
    ASSERT_NE(made.group, nullptr);
    EXPECT_EQ(made.group->GetKind(), CQELGeometry::kKindGroup);
    EXPECT_STREQ(made.group->GetTypeName(), "Group");
    EXPECT_EQ(made.group->GetOwnerObject(), made.owner);
    EXPECT_EQ(made.group->GetMemberCount(), 0);
    EXPECT_FALSE(made.group->IsGroupOpen());
    EXPECT_EQ(made.group->CanSkew(), 0);
    EXPECT_TRUE(made.group->IsContainer());
    EXPECT_TRUE(made.group->IsGroup());
    EXPECT_EQ(made.owner->GetReRender(), 0u);
    // SetOwnerObject answers the previous owner, so this one call both detaches the group and
    // shows who owned it.
    EXPECT_EQ(made.group->SetOwnerObject(nullptr), made.owner);
    EXPECT_EQ(made.group->GetOwnerObject(), nullptr);
}

// AddMember answers the member count after the call, whether or not the object was taken: 1 means
// that "First" is still alone, 3 that the leader came in as well.
TEST_F(GroupMembersTest, AddingMembersFollowsTheirRelations) {
    enum class Kind { Plain, InOtherGroup, OwnerItself, AttachedToLeader, None };
    struct Case {
        const char* name;
        Kind kind;
        int count; // the answer
        const char* members;
    };
    const Case cases[] = {
        {"plain object is appended", Kind::Plain, 2, "First Added"},
        {"a member of another group stays there", Kind::InOtherGroup, 1, "First"},
        {"the owner cannot join its own group", Kind::OwnerItself, 1, "First"},
        {"the object it follows comes first", Kind::AttachedToLeader, 3, "First Leader Added"},
        {"no object changes nothing", Kind::None, 1, "First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, the objects of the previous row would still be there under the same
        // names, with their group and attachment links.
        CQELMain::ResetModelForTests();
        SetUp();
        GroupObject made = MakeGroup("Box", 100, 50);
        made.group->AddMember(MakeShape("First", 0, 0));
        CQELObject* added = MakeShape("Added", 130, 70);
        switch (c.kind) {
        case Kind::InOtherGroup:
            // The object gets its enclosing group here, before the call under test. AddMember then
            // refuses it, so joining another group needs a removal first.
            MakeGroup("Other").group->AddMember(added);
            break;
        case Kind::OwnerItself:
            added = made.owner;
            break;
        case Kind::AttachedToLeader: {
            CQELObject* leader = MakeShape("Leader", 120, 60);
            // The first argument is the object this one follows, the second the one that follows
            // it. An attachment has to be entered on both sides, as the next line does for the
            // leader.
            added->SetAttachmentLinks(leader, nullptr);
            leader->SetAttachmentLinks(nullptr, added);
            break;
        }
        case Kind::None:
            added = nullptr;
            break;
        default:
            break;
        }
        EXPECT_EQ(made.group->AddMember(added), c.count);
        EXPECT_EQ(MemberNames(made.group), c.members);
        if (c.kind == Kind::Plain) {
            // Placed relative to the owner, in both layouts.
            EXPECT_EQ(added->GetEnclosingGroup(), made.group);
            // The group stands at (100, 50) and the shape at (130, 70), so the stored position
            // becomes 130 - 100 = 30 and 70 - 50 = 20. The shape keeps its place on the page.
            EXPECT_DOUBLE_EQ(PositionOf(added).x, 30);
            EXPECT_DOUBLE_EQ(PositionOf(added).y, 20);
            EXPECT_DOUBLE_EQ(added->GetMobileBlock().pox, 30);
            EXPECT_DOUBLE_EQ(added->GetDesktopBlock().poy, 20);
        }
    }
}

TEST_F(GroupMembersTest, InsertingAMemberAtAPosition) {
    struct Case {
        const char* name;
        int position;
        bool attached;
        // The answer is the position taken, but 0 is also the answer when the position is out of
        // range or the leader goes in instead. Only the member list tells these cases apart.
        int answer;
        const char* members;
    };
    const Case cases[] = {
        {"before the first", 0, false, 0, "New A B"},
        {"between", 1, false, 1, "A New B"},
        {"after the last", 2, false, 2, "A B New"},
        {"below the list", -1, false, 0, "A B"},
        {"past the end", 3, false, 0, "A B"},
        {"its leader instead", 1, true, 0, "A Leader B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        GroupObject made = MakeGroup("Box");
        made.group->AddMember(MakeShape("A", 0, 0));
        made.group->AddMember(MakeShape("B", 0, 0));
        CQELObject* inserted = MakeShape("New", 0, 0);
        // Unlike AddMember, which lists leader and follower, InsertMember lists the leader alone:
        // asked to put "New" at 1, it gives "A Leader B".
        if (c.attached) {
            CQELObject* leader = MakeShape("Leader", 0, 0);
            inserted->SetAttachmentLinks(leader, nullptr);
            leader->SetAttachmentLinks(nullptr, inserted);
        }
        int position = c.position;
        EXPECT_EQ(made.group->InsertMember(position, inserted), c.answer);
        EXPECT_EQ(MemberNames(made.group), c.members);
    }
}

TEST_F(GroupMembersTest, InsertingTakesTheFollowersOutOfTheirGroups) {
    GroupObject made = MakeGroup("Box");
    GroupObject other = MakeGroup("Other");
    CQELObject* leader = MakeShape("Leader", 0, 0);
    CQELObject* follower = MakeShape("Follower", 0, 0);
    CQELObject* last = MakeShape("Last", 0, 0);
    other.group->AddMember(last);
    other.group->AddMember(MakeShape("Stays", 0, 0));
    // The chain is Leader, Follower, Last. Only Last sits in another group, so the walk has to
    // pass Follower, which is in none, to reach it.
    leader->SetAttachmentLinks(nullptr, follower);
    follower->SetAttachmentLinks(leader, last);
    last->SetAttachmentLinks(follower, nullptr);
    int position = 0;
    EXPECT_EQ(made.group->InsertMember(position, leader), 0);
    // The followers are freed from their groups but not listed here; they come along through their
    // attachment to the leader.
    EXPECT_EQ(MemberNames(made.group), "Leader");
    EXPECT_EQ(leader->GetEnclosingGroup(), made.group);
    EXPECT_EQ(MemberNames(other.group), "Stays");
    EXPECT_EQ(last->GetEnclosingGroup(), nullptr);
}

TEST_F(GroupMembersTest, RemovingTakesEveryEntryOfTheObject) {
    GroupObject made = MakeGroup("Box");
    CQELObject* twice = MakeShape("Twice", 0, 0);
    made.group->AddMember(MakeShape("A", 0, 0));
    made.group->AddMember(twice);
    int end = made.group->GetMemberCount();
    // InsertMember accepts an object that is already listed, which is how the duplicate entry
    // comes about.
    made.group->InsertMember(end, twice);
    ASSERT_EQ(MemberNames(made.group), "A Twice Twice");
    // The answer is the number of members left, not the number of entries removed: two entries go
    // and "A" remains, so 1.
    EXPECT_EQ(made.group->RemoveMember(twice), 1);
    EXPECT_EQ(MemberNames(made.group), "A");
    EXPECT_EQ(twice->GetEnclosingGroup(), nullptr);

    // An object enclosed elsewhere keeps its link.
    GroupObject other = MakeGroup("Other");
    CQELObject* elsewhere = MakeShape("Elsewhere", 0, 0);
    other.group->AddMember(elsewhere);
    // Nothing is taken out, so the count stays 1. The enclosing-group link is cleared only if it
    // points to this group; otherwise the object would lose the link to the group that still lists
    // it.
    EXPECT_EQ(made.group->RemoveMember(elsewhere), 1);
    EXPECT_EQ(elsewhere->GetEnclosingGroup(), other.group);
}

TEST_F(GroupMembersTest, ReleasingARangeOfMembers) {
    enum Passed { Owner, Third, Stranger };
    struct Case {
        const char* name;
        Passed passed;
        int first;
        // One past the last member to release, so 0 to 2 takes M0 and M1. An end of -1 or one
        // below the first means a single member: 3 and 1 take M3 alone.
        int end;
        // Members left after the call. A group is not left with a single member: releasing 1 to 4
        // would keep just M0, so M0 goes too and the answer is 0.
        int answer;
        const char* remaining;
    };
    const Case cases[] = {
        {"ungroup takes every member", Owner, -1, -1, 0, ""},
        {"the view takes the member passed", Third, 1, -1, 3, "M0 M1 M3"},
        {"an object not listed takes from 1 on, and the last one too", Stranger, 1, -1, 0, ""},
        {"one member", Owner, 2, -1, 3, "M0 M1 M3"},
        {"a range", Owner, 0, 2, 2, "M2 M3"},
        {"an end below the first", Owner, 3, 1, 3, "M0 M1 M2"},
        {"a first past the list", Owner, 9, -1, 4, "M0 M1 M2 M3"},
        {"a range that would leave one", Owner, 1, 4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        GroupObject made = MakeGroup("Box");
        std::vector<CQELObject*> members;
        for (int i = 0; i < 4; ++i) {
            members.push_back(MakeShape(("M" + std::to_string(i)).c_str(), 0, 0));
            made.group->AddMember(members.back());
        }
        // The object passed decides how the range is read. With the owner, first and end count as
        // given; with a listed member, that member is taken whatever first says, so M2 goes
        // although first is 1.
        CQELObject* passed = c.passed == Owner   ? made.owner
                             : c.passed == Third ? members[2]
                                                 : MakeShape("Stranger", 0, 0);
        EXPECT_EQ(made.group->ReleaseMembers(passed, c.first, c.end), c.answer);
        EXPECT_EQ(MemberNames(made.group), c.remaining);
        for (CQELObject* member : members) {
            // Spaces around both strings make the search match whole names. An empty list becomes
            // two spaces, in which no name is found, so each member is expected to be free.
            const bool kept =
                std::string(" " + std::string(c.remaining) + " ")
                    .find(" " + std::string(member->GetName()) + " ") != std::string::npos;
            EXPECT_EQ(member->GetEnclosingGroup() == made.group, kept) << member->GetName();
        }
    }
}

TEST_F(GroupMembersTest, ReleasedMembersStayWhereTheyAppearAndJoinTheOwnersPages) {
    CQELScene* page = AddProjectPage();
    CQELScene* elsewhere = AddProjectPage();
    GroupObject made = MakeGroup("Box", 100, 50);
    // The scales are set on the owner before the release so that the test can see them carried
    // over to the released members.
    made.owner->SetTextScaleA(2);
    made.owner->SetTextScaleB(2);
    CQELObject* first = MakeShape("First", 130, 70);
    CQELObject* second = MakeShape("Second", 90, 40);
    made.group->AddMember(first);
    made.group->AddMember(second);
    page->AddObject(made.owner);
    ASSERT_EQ(page->GetUsedCount(), 4);

    // Releasing one of two releases both.
    EXPECT_EQ(made.group->ReleaseMembers(first, 1, -1), 0);
    // While in the group, First is stored at (30, 20) and Second at (-10, -10). The release adds
    // the owner's (100, 50) back, which gives the positions they were made with.
    EXPECT_DOUBLE_EQ(PositionOf(first).x, 130);
    EXPECT_DOUBLE_EQ(PositionOf(first).y, 70);
    EXPECT_DOUBLE_EQ(PositionOf(second).x, 90);
    EXPECT_DOUBLE_EQ(first->GetMobileBlock().pox, 130);
    EXPECT_DOUBLE_EQ(first->GetTextScaleA(), 2);
    EXPECT_DOUBLE_EQ(first->GetTextScaleB(), 2);
    EXPECT_TRUE(page->ContainsObject(first, 1));
    EXPECT_TRUE(page->ContainsObject(second, 1));
    // Released members go to the pages that list the owner, and this page does not.
    EXPECT_FALSE(elsewhere->ContainsObject(first, 0));

    // Without an owner nothing is released.
    GroupObject orphan = MakeGroup("Orphan");
    orphan.group->AddMember(MakeShape("Kept", 0, 0));
    orphan.group->SetOwnerObject(nullptr);
    // The answer -1 means that nothing could be released. It differs from 0, which means that the
    // group is now empty.
    EXPECT_EQ(orphan.group->ReleaseMembers(nullptr, -1, -1), -1);
    EXPECT_EQ(orphan.group->GetMemberCount(), 1);
}

TEST_F(GroupMembersTest, BoxAroundTheMembers) {
    struct Case {
        const char* name;
        std::vector<RECT> boxes; // members placed at the origin
        RECT box;
        RECT members; // GetMembersBoundRect from {1, 2, 3, 4}
    };
    const Case cases[] = {
        {"one member: its box", {{-10, -5, 10, 5}}, {-10, -5, 10, 5}, {-10, -5, 10, 5}},
        {"two members: the union and 2 around it",
         {{-10, -5, 10, 5}, {0, 0, 30, 20}},
         {-12, -7, 32, 22},
         {-12, -7, 32, 22}},
        {"no member keeps the box, at least one unit", {}, {-50, -50, 50, 50}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is not reset between these rows; that does no harm, as the checks look at the
        // new group's own members and box.
        GroupObject made = MakeGroup("Box");
        for (const RECT& box : c.boxes)
            made.group->AddMember(MakeShape("M", 0, 0, box));
        made.group->RecalcBounds();
        const RECT& box = made.group->GetBoundRect();
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_EQ(made.group->GetWidth(), c.box.right - c.box.left);
        EXPECT_EQ(made.group->GetHeight(), c.box.bottom - c.box.top);
        // The odd start values show whether the rectangle was written. For an empty group it must
        // come back as {1, 2, 3, 4}, so a caller has to fill it beforehand.
        RECT members{1, 2, 3, 4};
        made.group->GetMembersBoundRect(members);
        EXPECT_EQ(members.left, c.members.left);
        EXPECT_EQ(members.bottom, c.members.bottom);
    }

    // An empty group with a flat box grows it to one unit.
    GroupObject flat = MakeGroup("Flat");
    // The box has no width or height. The right and bottom edges move, 5 + 1 = 6 and 6 + 1 = 7,
    // while left and top stay.
    flat.group->SetBoundRect(RECT{5, 6, 5, 6});
    flat.group->RecalcBounds();
    EXPECT_EQ(flat.group->GetBoundRect().right, 6);
    EXPECT_EQ(flat.group->GetBoundRect().bottom, 7);
}

TEST_F(GroupMembersTest, RecenterMovesTheMembersAroundTheOrigin) {
    GroupObject made = MakeGroup("Box");
    CQELObject* member = MakeShape("M", 40, 30);
    made.group->AddMember(member);
    // AddMember has already recomputed the box, with no call to RecalcBounds: 40 - 10 = 30.
    ASSERT_EQ(made.group->GetBoundRect().left, 30);
    // Recenter answers the old centre, which a caller needs to move the owner by the same amount,
    // since the members' own positions now start from the origin.
    const POINT centre = made.group->Recenter();
    EXPECT_EQ(centre.x, 40);
    EXPECT_EQ(centre.y, 30);
    EXPECT_DOUBLE_EQ(PositionOf(member).x, 0);
    EXPECT_EQ(made.group->GetBoundRect().left, -10);
    EXPECT_EQ(made.group->GetBoundRect().bottom, 5);

    // Moving the members moves the box with them.
    EXPECT_EQ(made.group->TransformMembers(5, -5), 1);
    EXPECT_DOUBLE_EQ(PositionOf(member).x, 5);
    EXPECT_EQ(made.group->GetBoundRect().left, -5);
}

TEST_F(GroupMembersTest, FittingTheOwnerPlacesItOnTheMembersBox) {
    struct Case {
        const char* name;
        RECT groupBox; // the group's own box when the owner is fitted
        double scaleX; // the owner's new scale, the members' divisor
        double scaleY;
    };
    // The members' box is {-12, -7, 52, 27}: 64 by 34, centred on (20, 10).
    const Case cases[] = {
        {"a box of the members' size", {-12, -7, 52, 27}, 1, 1},
        {"a box half as wide and high", {0, 0, 32, 17}, 2, 2},
        {"a flat box divides by a hundredth", {0, 0, 0, 0}, 6400, 3400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        GroupObject made = MakeGroup("Box");
        CQELObject* first = MakeShape("First", 0, 0);
        CQELObject* second = MakeShape("Second", 40, 20);
        made.group->AddMember(first);
        made.group->AddMember(second);
        // Adding the members has already set the box, so it is overwritten here to give the owner
        // a size that differs from theirs.
        made.group->SetBoundRect(c.groupBox);
        RECT members{};
        const POINT centre = made.group->FitOwnerToMembers(0, 0, members);
        EXPECT_EQ(centre.x, 20);
        EXPECT_EQ(centre.y, 10);
        EXPECT_EQ(members.left, -12);
        EXPECT_EQ(members.bottom, 27);
        const CTransformBlock& owner = made.owner->GetLayoutTransform();
        EXPECT_DOUBLE_EQ(owner.pox, 20);
        EXPECT_DOUBLE_EQ(owner.poy, 10);
        // The scale is the members' size over the group's own: 64 / 32 = 2 and 34 / 17 = 2. A flat
        // box counts as 0.01 wide and high, so 64 / 0.01 = 6400 and nothing is divided by zero.
        EXPECT_DOUBLE_EQ(owner.scx, c.scaleX);
        EXPECT_DOUBLE_EQ(owner.scy, c.scaleY);
        // Members move by minus the centre and are divided by the owner's scale, so both together
        // cancel out. At scale 2, First goes to (0 - 20) / 2 = -10, and the owner at 20 draws it
        // at 20 + 2 * -10 = 0 again.
        EXPECT_DOUBLE_EQ(PositionOf(first).x, -20 / c.scaleX);
        EXPECT_DOUBLE_EQ(PositionOf(first).y, -10 / c.scaleY);
        EXPECT_DOUBLE_EQ(PositionOf(second).x, 20 / c.scaleX);
        EXPECT_DOUBLE_EQ(second->GetLayoutTransform().scy, 1 / c.scaleY);
    }
}

TEST_F(GroupMembersTest, AnObjectLeavesEveryGroupAndAGroupCopiesAnothersMembers) {
    GroupObject first = MakeGroup("First");
    GroupObject second = MakeGroup("Second");
    CQELObject* shared = MakeShape("Shared", 0, 0);
    first.group->AddMember(shared);
    first.group->AddMember(MakeShape("Other", 0, 0));
    int end = 0;
    // AddMember would leave the shape in its first group, so InsertMember is used to enter it in
    // the second.
    second.group->InsertMember(end, shared);
    CQELGroup::RemoveFromAllGroups(shared);
    EXPECT_EQ(MemberNames(first.group), "Other");
    EXPECT_EQ(second.group->GetMemberCount(), 0);

    // The editor's copy of a geometry: deep copies of the members.
    first.group->SetStrokeWidth(3);
    second.group->CopyFrom(*first.group);
    // The copy cannot share the name of its source in the model, so it gets a number: "Other"
    // becomes "Other1".
    EXPECT_EQ(MemberNames(second.group), "Other1");
    EXPECT_EQ(second.group->GetStrokeWidth(), 3);
    EXPECT_EQ(second.group->GetMemberObject(0)->GetEnclosingGroup(), second.group);
    EXPECT_EQ(second.group->GetOwnerObject(), second.owner);
}

TEST_F(GroupMembersTest, MemberWalkCountsAndLocks) {
    GroupObject made = MakeGroup("Box");
    GroupObject inner = MakeGroup("Inner");
    CQELObject* a = MakeShape("A", 0, 0);
    CQELObject* deep = MakeShape("Deep", 0, 0);
    inner.group->AddMember(deep);
    made.group->AddMember(a);
    made.group->AddMember(inner.owner);
    EXPECT_EQ(made.group->GetMemberCount(), 2);
    int index = 0;
    // The index is a cursor that the call moves on: 0, 1, 2, then -1 together with a null answer
    // at the end. Start a new walk from 0.
    EXPECT_EQ(made.group->GetNextMember(index), a);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(made.group->GetNextMember(index), inner.owner);
    EXPECT_EQ(made.group->GetNextMember(index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(made.group->GetMemberObject(1), inner.owner);
    EXPECT_EQ(made.group->GetMemberObject(2), nullptr);
    EXPECT_EQ(made.group->GetMemberObject(-1), nullptr);

    // Objects are counted through nested groups, so Deep is found inside Inner. Geometries are
    // counted for direct members alone, which is why Deep's geometry gives 0 below.
    EXPECT_EQ(made.group->CountObjectUses(deep), 1);
    EXPECT_EQ(made.group->CountObjectUses(a), 1);
    EXPECT_EQ(made.group->CountObjectUses(made.owner), 0);
    EXPECT_EQ(made.group->CountGeometryUses(inner.group), 1);
    EXPECT_EQ(made.group->CountGeometryUses(deep->GetGeometry()), 0);
    // The groups count as users of their members' geometries.
    EXPECT_EQ(deep->GetGeometry()->CountReferences(), 2);

    EXPECT_EQ(made.group->GetFirstLockedMember(), nullptr);
    inner.owner->SetLock(1);
    EXPECT_EQ(made.group->GetFirstLockedMember(), inner.owner);
}

TEST_F(GroupMembersTest, PurgeDropsWhatCannotBeAMember) {
    GroupObject made = MakeGroup("Box");
    CQELObject* valid = MakeShape("Valid", 0, 0);
    CQELObject* bare = new CQELObject;
    bare->SetName("Bare");
    GroupObject empty = MakeGroup("Empty");
    GroupObject full = MakeGroup("Full");
    full.group->AddMember(MakeShape("Inside", 0, 0));
    // Inserting at the front reverses the order. The group's own owner comes last and is refused,
    // so four names remain.
    for (CQELObject* member : {valid, bare, empty.owner, full.owner, made.owner}) {
        int front = 0;
        made.group->InsertMember(front, member);
    }
    ASSERT_EQ(MemberNames(made.group), "Full Empty Bare Valid");
    int end = made.group->GetMemberCount();
    made.group->InsertMember(end, valid);
    // Bare has no geometry and Empty is a group without members, so both go. Duplicates are kept,
    // and the answer is the count left, 3.
    EXPECT_EQ(made.group->PurgeInvalidMembers(nullptr), 3);
    EXPECT_EQ(MemberNames(made.group), "Full Valid Valid");
    // The calling group is no member either.
    EXPECT_EQ(made.group->PurgeInvalidMembers(full.group), 2);
    EXPECT_EQ(MemberNames(made.group), "Valid Valid");
}

TEST_F(GroupMembersTest, DeletingTheGroupDeletesItsMembers) {
    GroupObject made = MakeGroup("Box");
    GroupObject inner = MakeGroup("Inner");
    CQELObject* deep = MakeShape("Deep", 0, 0);
    inner.group->AddMember(deep);
    made.group->AddMember(MakeShape("A", 0, 0));
    made.group->AddMember(inner.owner);
    // The default object from SetUp, Box, Inner, Deep and A.
    ASSERT_EQ(CQELObject::GetCount(), 5);
    delete made.group;
    EXPECT_EQ(CQELObject::FindByName("A"), nullptr);
    EXPECT_EQ(CQELObject::FindByName("Inner"), nullptr);
    EXPECT_EQ(made.owner->GetGeometry(), nullptr);
    // The inner group is still used by its member, which stays with it.
    EXPECT_EQ(deep->GetEnclosingGroup(), inner.group);
    // The default object, Box and Deep are left; A and Inner went with the group.
    EXPECT_EQ(CQELObject::GetCount(), 3);

    // A member deleted on its own leaves the group.
    GroupObject other = MakeGroup("Other");
    CQELObject* gone = MakeShape("Gone", 0, 0);
    other.group->AddMember(gone);
    other.group->AddMember(MakeShape("Stays", 0, 0));
    delete gone;
    EXPECT_EQ(MemberNames(other.group), "Stays");
    // A group object is no user of its group while members remain in it.
    delete other.owner;
    EXPECT_EQ(MemberNames(other.group), "Stays");
}

// Deleting an object looks for member lists only while a group lives, so
// the count must follow every group from its making to its deletion.
TEST_F(GroupMembersTest, GroupsAreCountedFromMakingToDeletion) {
    // Counts are compared with this start value, so the test does not depend on groups that
    // already exist.
    const int before = CQELGeometry::CountGroupInstances();
    GroupObject made = MakeGroup("Box");
    EXPECT_EQ(CQELGeometry::CountGroupInstances(), before + 1);
    auto* copy = new CQELGroup(nullptr, *made.group);
    EXPECT_EQ(CQELGeometry::CountGroupInstances(), before + 2);
    delete copy;
    EXPECT_EQ(CQELGeometry::CountGroupInstances(), before + 1);

    // A member deleted while its group is being deleted still leaves it.
    made.group->AddMember(MakeShape("A", 0, 0));
    delete made.group;
    EXPECT_EQ(CQELGeometry::CountGroupInstances(), before);
    EXPECT_EQ(CQELObject::FindByName("A"), nullptr);

    // With no group left an object still goes from every page.
    CQELScene* page = AddProjectPage();
    CQELObject* shape = MakeShape("Alone", 0, 0);
    page->AddObject(shape);
    // FindObject answers -1 for an object that is not on the page. Without this check the -1 after
    // the deletion would prove nothing.
    ASSERT_GE(page->FindObject(shape), 0);
    delete shape;
    EXPECT_EQ(page->FindObject(shape), -1);
}

TEST_F(GroupMembersTest, CopyingTheGroupObjectCopiesItsMembers) {
    GroupObject made = MakeGroup("Box", 10, 20);
    CQELObject* track = MakeShape("Track", 0, 0);
    track->SetGeometry(new CQELPolygon);
    CQELObject* rider = MakeShape("Rider", 5, 5);
    auto* action = new CQELAction;
    action->SetMotionFlags(CQELAction::kFollowPathX);
    action->SetObject(track);
    // If the action had not taken the track, the comparison with the copied track below would say
    // nothing about the copying.
    ASSERT_EQ(action->GetObject(), track);
    rider->SetAction(action);
    made.group->AddMember(track);
    made.group->AddMember(rider);

    auto* copy = new CQELObject(*made.owner);
    auto* group = dynamic_cast<CQELGroup*>(copy->GetGeometry());
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group, made.group);
    EXPECT_EQ(group->GetOwnerObject(), copy);
    ASSERT_EQ(group->GetMemberCount(), 2);
    CQELObject* copiedTrack = group->GetMemberObject(0);
    CQELObject* copiedRider = group->GetMemberObject(1);
    EXPECT_NE(copiedTrack, track);
    EXPECT_STREQ(copiedTrack->GetName(), "Track1");
    EXPECT_EQ(copiedTrack->GetEnclosingGroup(), group);
    EXPECT_NE(copiedTrack->GetGeometry(), track->GetGeometry());
    ASSERT_NE(copiedRider->GetAction(), nullptr);
    EXPECT_NE(copiedRider->GetAction(), action);
    // References between members must be turned to the copies. Left alone, the copied rider would
    // follow the original track and break when that is deleted.
    EXPECT_EQ(copiedRider->GetAction()->GetObject(), copiedTrack);
    EXPECT_EQ(action->GetObject(), track);
}

TEST_F(GroupMembersTest, CopiedMembersKeepTheirTriggersAmongThemselves) {
    GroupObject made = MakeGroup("Box");
    GroupObject inner = MakeGroup("Inner");
    CQELObject* button = MakeShape("Button", 0, 0);
    CQELObject* shown = MakeShape("Shown", 0, 0);
    inner.group->AddMember(shown);
    made.group->AddMember(button);
    made.group->AddMember(inner.owner);
    // The reference crosses a nesting level: Shown is in Inner, Button in Box. Copying has to
    // match up old and new objects over the whole tree, not just within one member list.
    shown->SetReferencedObject(button);
    shown->SetBehaviourFlags(shown->GetBehaviourFlags() | 0x200 | 0x2000);

    auto* copy = new CQELObject(*made.owner);
    auto* group = dynamic_cast<CQELGroup*>(copy->GetGeometry());
    ASSERT_NE(group, nullptr);
    CQELObject* copiedButton = group->GetMemberObject(0);
    const CQELGeometry* copiedInner = group->GetMemberObject(1)->GetGeometry();
    int first = 0;
    CQELObject* copiedShown = copiedInner->GetNextMember(first);
    ASSERT_NE(copiedShown, nullptr);
    EXPECT_EQ(copiedShown->GetReferencedObject(), copiedButton);
    EXPECT_EQ(copiedShown->GetBehaviourFlags() & CQELGroup::kMouseTriggerBits, 0x2200u);
    EXPECT_TRUE(copiedButton->GetBehaviourFlags() & CQELObject::kIsTrigger);
    EXPECT_EQ(shown->GetReferencedObject(), button);
}

TEST_F(GroupMembersTest, StoredIndicesBecomeObjectsAfterTheLoad) {
    struct Case {
        const char* name;
        // A nonzero offset is the index that element 1 of the appended data gets, so the shift is
        // one less: with 2, stored 1 becomes 2 (B) and stored 2 becomes 3 (C). An offset of 0
        // leaves the indices as stored.
        int appendOffset;
        std::vector<int32_t> stored;
        const char* members;
    };
    // Objects: 0 default, 1 A, 2 B, 3 C.
    const Case cases[] = {
        {"a plain load", 0, {2, 1}, "B A"},
        {"an appended load shifts them", 2, {1, 2}, "B C"},
        {"past the table: an empty slot", 0, {3, 9}, "C -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        for (const char* name : {"A", "B", "C"})
            MakeShape(name, 0, 0);
        RecordBytes bytes;
        bytes.Append(BaseRecord(kCurrentFileVersion, BaseFields{}));
        // The record carries the member count twice, followed by that many indices.
        bytes.Int32(int32_t(c.stored.size())).Int32(int32_t(c.stored.size()));
        for (int32_t index : c.stored)
            bytes.Int32(index);
        auto* group = new CQELGroup;
        LoadArchive archive(bytes);
        ASSERT_EQ(group->ReadRecord(*archive, kCurrentFileVersion, 0), 0);
        EXPECT_TRUE(group->AreMembersIndices());
        EXPECT_EQ(group->GetMemberCount(), int(c.stored.size()));
        int first = 0;
        // Until ResolveMemberRefs runs, the entries are numbers, not objects. The walk answers
        // null so that no index is used as a pointer, though the count is already right.
        EXPECT_EQ(group->GetNextMember(first), nullptr);
        CQELMain::SetAppendOffset(kRegistryObjects, c.appendOffset);
        EXPECT_EQ(group->ResolveMemberRefs(), 1);
        // The offset is model-wide, so it is set just around the resolving and put back to 0 for
        // whatever runs next.
        CQELMain::SetAppendOffset(kRegistryObjects, 0);
        EXPECT_FALSE(group->AreMembersIndices());
        // Stored index 9 lies past the four objects, so its slot stays in the list without an
        // object. Code that walks the members must expect null.
        EXPECT_EQ(MemberNames(group), c.members);
    }
}

} // namespace
