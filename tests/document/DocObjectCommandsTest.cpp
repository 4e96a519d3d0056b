/*
 * Drives the document's edit commands (align, order, lock, hide, delete, group, undo and redo) by
 * command id against small pages of boxes and groups. A test places objects, selects one, sends a
 * command, then reads the outcome from the objects, the page order, the view and the messages the
 * UI recorded. Align, delete and ungroup act on the current selection, so the selection must be
 * made before the command. Answers to dialogs must likewise be queued first, because a question is
 * asked and answered while the command is still running.
 */
#include "document/EditTestSupport.h"

#include "platform/system/Profile.h"

#include <functional>

namespace {

// Run sends a command and requires that the document handled it. ASSERT_TRUE returns only from Run
// itself, so after a failure the calling test still carries on to its next line.
struct ObjectCommandsTest : EditTest {
    RECT Outline(const CQELObject* object) { return object->GetOutlineBoundRect(); }
    void Run(UINT command) { ASSERT_TRUE(m_document->OnEditCommand(command)); }
};

// Compared as a whole with the question asked, so wording, spacing and line breaks all count, the
// double space before DELETE included.
constexpr const char* kDeleteText =
    "This operation will  DELETE the selected object and all its unshared resources from all "
    "pages in this project.\n\nTo remove an 'included' object from the current page only, use "
    "the Edit -> Cut command, instead.\n\nPlease press OK to confirm.\n";
constexpr const char* kLockedText =
    "You are about to permanently DELETE a LOCKED object.\n Are you sure you want to do "
    "this?\n\nPlease press OK to delete.";

} // namespace

// With no guides the page edge is the target. With guides it is the nearest one on the side being
// aligned: for a box near 220, left picks 150 over the farther 50 and ignores 400, while right
// picks 300 over 500. Right alignment sets kAlignRight even when a guide was the target, and left
// alignment leaves both alignment flags clear.
TEST_F(ObjectCommandsTest, AlignToGuidesOrToThePageEdges) {
    const int pageWidth = CQELMain::GetTargetWidth(0);
    struct Case {
        UINT command;
        std::vector<int> guides;
        int expectedEdge; // of the side aligned
        DWORD setFlags;
    };
    const Case cases[] = {
        {kCmdAlignLeft, {}, 0, 0},
        {kCmdAlignLeft, {50, 150, 400}, 150, 0},
        {kCmdAlignRight, {}, pageWidth, CQELObject::kAlignRight},
        {kCmdAlignRight, {300, 500}, 300, CQELObject::kAlignRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Restart();
        m_frame.rulerGuides[0] = c.guides;
        CQELObject* box = Box("box", 220, 100, 40, 30);
        m_document->SelectObject(box, 1);
        Run(c.command);
        const RECT outline = Outline(box);
        EXPECT_EQ(c.command == kCmdAlignLeft ? outline.left : outline.right, c.expectedEdge);
        EXPECT_EQ(box->GetPlacementFlags() & (CQELObject::kAlignCentre | CQELObject::kAlignRight),
                  c.setFlags);
    }
}

TEST_F(ObjectCommandsTest, AlignCentreMovesTheCentreToThePageCentre) {
    CQELObject* box = Box("box", 100, 100, 40, 30);
    m_document->SelectObject(box, 1);
    Run(kCmdAlignCentreHorizontal);
    const RECT outline = Outline(box);
    // RECT holds whole numbers, so an odd width puts the centre on a half, and dividing by 2.0
    // keeps that half. The tolerance of 1 absorbs the rounding.
    EXPECT_NEAR((outline.left + outline.right) / 2.0, CQELMain::GetTargetWidth(0) / 2.0, 1.0);
    EXPECT_TRUE(box->GetPlacementFlags() & CQELObject::kAlignCentre);
}

TEST_F(ObjectCommandsTest, AlignOfATemporaryGroupLinesUpTheMembersAndKeepsTheGroup) {
    CQELObject* a = Box("a", 100, 100, 40, 30);
    CQELObject* b = Box("b", 180, 200, 60, 30);
    m_document->SelectObject(a, 1);
    // Toggling at b's position adds b to the selection that already holds a, and two selected
    // objects form the temporary group.
    m_document->ToggleObjectInSelection(POINT{180, 200});
    CQELObject* group = m_document->GetTemporaryGroup();
    ASSERT_NE(group, nullptr);
    // Taken before the command, since aligning the members can change the group's own outline.
    const RECT before = Outline(group);
    Run(kCmdAlignLeft);
    m_document->SelectObject(nullptr, 1); // hands the members back
    EXPECT_EQ(Outline(a).left, Outline(b).left);
    // Members line up with the old left side of the group, not with the page edge. The group's
    // outline lies slightly outside its members, so a left edge 1 to 3 units further in is
    // accepted.
    EXPECT_NEAR(Outline(a).left, before.left + 2, 1);
}

// The three boxes take places 1 to 3 in the page order. Moving the top one forward or the bottom
// one back still counts as handled, but leaves the place as it was; the jumps to front and back
// then cover the full distance, 1 to 3 and back to 1.
TEST_F(ObjectCommandsTest, OrderAtBothEndsChangesNothing) {
    CQELObject* bottom = Box("bottom", 100, 100);
    Box("middle", 150, 100);
    CQELObject* top = Box("top", 200, 100);
    m_document->SelectObject(top, 1);
    Run(kCmdForward);
    EXPECT_EQ(m_page->FindObject(top), 3);
    m_document->SelectObject(bottom, 1);
    Run(kCmdBack);
    EXPECT_EQ(m_page->FindObject(bottom), 1);
    Run(kCmdToFront);
    EXPECT_EQ(m_page->FindObject(bottom), 3);
    // Reordering must not lose the selection, because the next command relies on it.
    EXPECT_EQ(Current(), bottom);
    Run(kCmdToBack);
    EXPECT_EQ(m_page->FindObject(bottom), 1);
}

TEST_F(ObjectCommandsTest, LockAllAndUnlockAll) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* m1 = Box("m1", 300, 300);
    CQELObject* m2 = Box("m2", 360, 300);
    CQELObject* group = Group("g", {m1, m2});
    m_document->SelectObject(a, 1);
    Run(kCmdLockAll);
    EXPECT_TRUE(a->GetLock());
    EXPECT_TRUE(group->GetLock());
    EXPECT_FALSE(m1->GetLock()); // the outermost group object is locked
    // Lock all skipped this member, so it is locked by hand to show that unlock all reaches inside
    // groups although lock all does not.
    m1->SetLock(1);
    Run(kCmdUnlockAll);
    EXPECT_FALSE(a->GetLock());
    EXPECT_FALSE(group->GetLock());
    EXPECT_FALSE(m1->GetLock());
    // The box selected at the start is still the selection here, and the same command locks it and
    // then unlocks it.
    Run(kCmdLockUnlock);
    EXPECT_TRUE(a->GetLock());
    Run(kCmdLockUnlock);
    EXPECT_FALSE(a->GetLock());
}

// Each command that changes what the page shows asks the view to repaint;
// the view draws nothing it is not asked for.
TEST_F(ObjectCommandsTest, ArrangeLockCutGroupAndUndoAskTheViewToRepaint) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 150);
    CQELObject* group = nullptr;
    // Captures the caller's variable by reference, not its present value, so the pointer is read
    // when the step runs. The variables must therefore outlive the table.
    auto select = [this](CQELObject*& object) {
        return [this, &object] { m_document->SelectObject(object, 1); };
    };
    auto nothing = [] {};
    // The cases share one document and run in order. Undo reverses the align before it, redo
    // repeats it, and the cases that prepare nothing reuse the selection left by an earlier one,
    // so they can't be reordered freely.
    const struct Case {
        const char* name;
        std::function<void()> before;
        UINT command;
    } cases[] = {
        {"align left", select(a), kCmdAlignLeft},
        {"undo", nothing, kCmdUndo},
        {"redo", nothing, kCmdRedo},
        {"to back", select(b), kCmdToBack},
        {"to front", nothing, kCmdToFront},
        {"lock", nothing, kCmdLockUnlock},
        {"unlock", nothing, kCmdLockUnlock},
        {"ungroup",
         [&] {
             // The comma operator finishes the assignment before the selection reads the new
             // group.
             group = Group("g", {a, b}), m_document->SelectObject(group, 1);
         },
         kCmdUngroup},
        {"cut", select(a), kCmdCut},
        {"undo the cut", nothing, kCmdUndo},
    };
    for (const Case& c : cases) {
        c.before();
        // Cleared after the preparation step, so that a repaint caused by selecting or grouping
        // can't be credited to the command.
        m_view.ClearRepaints();
        Run(c.command);
        EXPECT_TRUE(m_view.Repainted()) << c.name;
    }
}

// The two mouse flags replace each other, whereas the two loading flags can be set together.
// Running a hide command again clears its own flag.
TEST_F(ObjectCommandsTest, HideOnMouseOverAndLeaveExcludeEachOther) {
    CQELObject* a = Box("a", 100, 100);
    m_document->SelectObject(a, 1);
    Run(kCmdHideOnMouseOver);
    EXPECT_TRUE(m_document->GetCommandState(kCmdHideOnMouseOver).checked);
    Run(kCmdHideOnMouseLeave);
    EXPECT_FALSE(a->GetBehaviourFlags() & CQELObject::kHiddenOnMouseOver);
    EXPECT_TRUE(a->GetBehaviourFlags() & CQELObject::kHiddenOnMouseLeave);
    Run(kCmdHideWhileLoading);
    Run(kCmdHideAfterLoading);
    EXPECT_TRUE(a->GetBehaviourFlags() & CQELObject::kHiddenWhileLoading);
    EXPECT_TRUE(a->GetBehaviourFlags() & CQELObject::kHiddenAfterLoading);
    Run(kCmdHideAfterLoading);
    EXPECT_FALSE(a->GetBehaviourFlags() & CQELObject::kHiddenAfterLoading);
}

// A ShowDeleteMsg of 1 turns the ordinary question off, not on. A locked object is asked about
// whatever the setting, and with its own text in place of the ordinary one, so exactly one
// question appears.
TEST_F(ObjectCommandsTest, DeleteRefusalsAndConfirmations) {
    struct Case {
        const char* name;
        bool member;
        bool locked;
        int showDeleteMsg;
        int answer;
        const char* question; // null: nothing asked
        bool deleted;
    };
    const Case cases[] = {
        {"confirmed", false, false, 0, IDOK, kDeleteText, true},
        {"cancelled", false, false, 0, IDCANCEL, kDeleteText, false},
        {"not asked again", false, false, 1, IDCANCEL, nullptr, true},
        {"locked asks anyway", false, true, 1, IDOK, kLockedText, true},
        {"locked cancelled", false, true, 0, IDCANCEL, kLockedText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteProfileInt("Settings", "ShowDeleteMsg", c.showDeleteMsg);
        CQELObject* box = Box("box", 100, 100);
        box->SetLock(c.locked ? 1 : 0);
        m_document->SelectObject(box, 1);
        // The list of questions keeps growing, so the check compares its size with the size just
        // before the command.
        const size_t asked = m_ui->Questions().size();
        m_ui->QueueAnswer(c.answer);
        Run(kCmdDelete);
        if (c.question) {
            ASSERT_EQ(m_ui->Questions().size(), asked + 1);
            EXPECT_EQ(m_ui->Questions().back().text, c.question);
        } else {
            EXPECT_EQ(m_ui->Questions().size(), asked);
            m_ui->QueueAnswer(IDOK); // unused: leave the queue as found
        }
        EXPECT_EQ(!Listed(box), c.deleted);
        // The object is read after its deletion: it leaves the page and is marked as deleted, but
        // the pointer must stay usable, which undo also depends on.
        EXPECT_EQ(box->IsDeleted() != 0, c.deleted);
    }
}

TEST_F(ObjectCommandsTest, GroupMemberIsNotDeletedAndNothingSelectedIsSaid) {
    Run(kCmdDelete);
    ASSERT_FALSE(m_ui->Questions().empty());
    // Plain notices are recorded in the same list as questions. The refusal further down has a
    // different text, so finding it last proves that a new message came.
    EXPECT_EQ(m_ui->Questions().back().text, "No currently selected Object.");
    CQELObject* m1 = Box("m1", 300, 300);
    CQELObject* m2 = Box("m2", 360, 300);
    Group("g", {m1, m2});
    m_document->SelectObject(m1, 1);
    Run(kCmdDelete);
    EXPECT_EQ(m_ui->Questions().back().text,
              "This object is a member of the Group 'g'. \n\nYou must remove it from the group "
              "before deleting it");
    EXPECT_TRUE(Listed(m1));
    EXPECT_FALSE(m1->IsDeleted());
}

TEST_F(ObjectCommandsTest, DeleteInASingleLayoutModeOnlyHidesAndAsksNothing) {
    // Replaces only the low three bits, which hold the layout mode, and keeps the rest of the
    // word. For example, 0x1A is first reduced to 0x18 and then the mode is put in.
    CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutDesktopOnly));
    CQELObject* box = Box("box", 100, 100);
    m_document->SelectObject(box, 1);
    const size_t asked = m_ui->Questions().size();
    Run(kCmdDelete);
    EXPECT_EQ(m_ui->Questions().size(), asked);
    EXPECT_TRUE(Listed(box));
    // In this mode the box stays on the page and merely gets the hidden flag for that layout, and
    // the selection is dropped.
    EXPECT_TRUE(box->GetOutputFlags() & CQELObject::kHiddenDesktop);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(ObjectCommandsTest, DeletingAGroupTakesItsMembersAndUndoBringsThemBack) {
    // Turns the ordinary question off, so the delete goes ahead without a queued answer.
    WriteProfileInt("Settings", "ShowDeleteMsg", 1);
    CQELObject* m1 = Box("m1", 300, 300);
    CQELObject* m2 = Box("m2", 360, 300);
    CQELObject* group = Group("g", {m1, m2});
    m_document->SelectObject(group, 1);
    Run(kCmdDelete);
    EXPECT_FALSE(Listed(group));
    EXPECT_FALSE(Listed(m1));
    EXPECT_FALSE(Listed(m2));
    Run(kCmdUndo);
    EXPECT_TRUE(Listed(group));
    EXPECT_TRUE(Listed(m1));
    EXPECT_TRUE(Listed(m2));
    // Membership is a link from the member to the group's geometry, not to the group object. Undo
    // has to restore that link as well as the page entries.
    EXPECT_EQ(m1->GetEnclosingGroup(), group->GetGeometry());
}

TEST_F(ObjectCommandsTest, CtrlDeleteSelectsTheObjectThatFollows) {
    WriteProfileInt("Settings", "ShowDeleteMsg", 1);
    Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    CQELObject* c = Box("c", 300, 100);
    m_document->SelectObject(b, 1);
    // The command looks at the key state while it runs, so the key is held just around it. The box
    // after b in page order becomes current, not the one before it.
    m_ui->SetKeyDown(VK_CONTROL, true);
    Run(kCmdDelete);
    m_ui->SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(Current(), c);
}

TEST_F(ObjectCommandsTest, GroupMakesTheTemporaryGroupPermanentAndUngroupDissolvesIt) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    m_document->SelectObject(a, 1);
    m_document->ToggleObjectInSelection(POINT{200, 100});
    CQELObject* group = m_document->GetTemporaryGroup();
    ASSERT_NE(group, nullptr);
    Run(kCmdGroup);
    EXPECT_EQ(m_document->GetTemporaryGroup(), nullptr);
    // The same group object turns permanent, so the pointer fetched while it was temporary remains
    // valid.
    EXPECT_FALSE(static_cast<CQELGroup*>(group->GetGeometry())->IsTemporary());
    // Dropping the selection hands back the members of a temporary group. That a still has its
    // enclosing group afterwards shows the group is now permanent.
    m_document->SelectObject(nullptr, 1);
    EXPECT_EQ(a->GetEnclosingGroup(), group->GetGeometry());
    m_document->SelectObject(group, 1);
    // With CTRL held the group becomes a temporary group and stays.
    m_ui->SetKeyDown(VK_CONTROL, true);
    Run(kCmdUngroup);
    m_ui->SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(m_document->GetTemporaryGroup(), group);
    // Ends the temporary state left by the CTRL run, so that the next ungroup, without CTRL,
    // really dissolves the group. The boxes stay on the page and only the group is deleted.
    m_document->SetTemporaryGroup(nullptr);
    Run(kCmdUngroup);
    EXPECT_EQ(a->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(b->GetEnclosingGroup(), nullptr);
    EXPECT_TRUE(Listed(a));
    EXPECT_FALSE(Listed(group));
    EXPECT_TRUE(group->IsDeleted());
}

// Ungroup leaves no group without members: not on the page, not inside
// another group, and not when it is undone, which brings the group back with
// its members as a selection.
TEST_F(ObjectCommandsTest, UngroupLeavesNoEmptyGroupBehind) {
    // Walks the object table from index 1, skipping empty slots and deleted objects, and counts
    // groups with no members that can still be reached, either from the page or through an
    // enclosing group.
    auto emptyGroups = [this] {
        int count = 0;
        for (int i = 1; i < CQELObject::GetCount(); ++i) {
            const CQELObject* object = CQELObject::GetAt(i);
            if (object && !object->IsDeleted() && IsGroup(object->GetGeometry()) &&
                object->GetGeometry()->GetMemberCount() == 0 &&
                (Listed(object) || object->GetEnclosingGroup()))
                ++count;
        }
        return count;
    };
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    m_document->SelectObject(a, 1);
    m_document->ToggleObjectInSelection(POINT{200, 100});
    Run(kCmdGroup);
    CQELObject* group = Current();
    ASSERT_TRUE(IsGroup(group->GetGeometry()));
    m_document->SelectObject(group, 1);
    Run(kCmdUngroup);
    EXPECT_EQ(emptyGroups(), 0);
    EXPECT_FALSE(Listed(group));
    EXPECT_EQ(a->GetEnclosingGroup(), nullptr);

    Run(kCmdUndo);
    EXPECT_EQ(emptyGroups(), 0);
    EXPECT_TRUE(Listed(group));
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 2);
    EXPECT_EQ(a->GetEnclosingGroup(), group->GetGeometry());
    EXPECT_EQ(b->GetEnclosingGroup(), group->GetGeometry());
    EXPECT_EQ(m_document->GetTemporaryGroup(), group);
    // A member's position is relative to its group: with the group at 150, a would hold -50, and
    // the sum gives back the page position of 100. Once the redo dissolves the group, a holds 100
    // itself.
    EXPECT_DOUBLE_EQ(X(a) + X(group), 100);

    Run(kCmdRedo);
    EXPECT_EQ(emptyGroups(), 0);
    EXPECT_FALSE(Listed(group));
    EXPECT_EQ(a->GetEnclosingGroup(), nullptr);
    EXPECT_DOUBLE_EQ(X(a), 100);
    EXPECT_DOUBLE_EQ(X(b), 200);

    // A group inside another one is not dissolved in place: its members
    // would leave the outer group and leave the inner one empty in it.
    Restart();
    CQELObject* first = Box("first", 100, 100);
    CQELObject* second = Box("second", 200, 100);
    CQELObject* third = Box("third", 300, 100);
    CQELObject* inner = Group("inner", {first, second});
    CQELObject* outer = Group("outer", {inner, third});
    m_document->SelectObject(inner, 1);
    // Makes sure the inner group itself is current and not the outer one, otherwise the refusal
    // below would test the wrong object.
    ASSERT_EQ(Current(), inner);
    Run(kCmdUngroup);
    ASSERT_FALSE(m_ui->Questions().empty());
    EXPECT_EQ(m_ui->Questions().back().text,
              "This object is a member of the Group 'outer'. \n\nYou must remove it from the "
              "group before deleting it");
    // A refused ungroup must leave the links at both levels untouched.
    EXPECT_EQ(inner->GetGeometry()->GetMemberCount(), 2);
    EXPECT_EQ(first->GetEnclosingGroup(), inner->GetGeometry());
    EXPECT_EQ(inner->GetEnclosingGroup(), outer->GetGeometry());
    EXPECT_EQ(emptyGroups(), 0);
    // The outer group dissolves and hands back the inner one whole.
    m_document->SelectObject(outer, 1);
    Run(kCmdUngroup);
    // Only one level dissolves: the inner group and the third box become free, while the inner
    // group keeps its two members.
    EXPECT_EQ(inner->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(inner->GetGeometry()->GetMemberCount(), 2);
    EXPECT_EQ(third->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(emptyGroups(), 0);
}
