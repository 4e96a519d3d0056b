/*
 * Exercises the commands that even out the width, size and spacing of selected boxes, and the one
 * that reorders the pages. The arranging tests build a temporary group with Select, send the
 * command through OnEditCommand and read geometry or bounding rectangles back. The availability
 * test instead asks GetCommandState while the Ctrl key is held or released in the fixture's UI.
 * The page test replaces the dialogs with a local recorder, so the fixture's own must be put back
 * before it returns.
 */
#include "document/EditTestSupport.h"

namespace {

struct ArrangeTest : EditTest {
    // A temporary group of the boxes, selected.
    CQELObject* Select(std::initializer_list<CQELObject*> boxes) {
        // The first box listed is selected outright and the rest join it, so the caller's order
        // matters: in the width test the first one gives the size to the others.
        auto it = boxes.begin();
        m_document->SelectObject(*it, 1);
        for (++it; it != boxes.end(); ++it) {
            // Joining goes by a page point and not by a pointer, so each box after the first needs
            // a centre that no other box covers.
            const POINT centre = (*it)->GetCenter();
            m_document->ToggleObjectInSelection(centre);
        }
        return m_document->GetTemporaryGroup();
    }
};

} // namespace

TEST_F(ArrangeTest, SameWidthResizesTheOtherMembersAndLeavesTheHeights) {
    CQELObject* reference = Box("reference", 100, 100, 80, 30);
    CQELObject* narrow = Box("narrow", 100, 200, 20, 50);
    CQELObject* scaled = Box("scaled", 100, 300, 20, 40);
    // The scale goes into both layout blocks, so the page width is 20 * 2 = 40 whichever layout
    // the command reads.
    scaled->GetDesktopBlock().scx = 2;
    scaled->GetMobileBlock().scx = 2;
    ASSERT_NE(Select({reference, narrow, scaled}), nullptr);
    m_document->OnEditCommand(kCmdSameWidth);
    EXPECT_EQ(narrow->GetGeometryWidth(), 80);
    EXPECT_EQ(narrow->GetGeometryHeight(), 50);
    // At its own scale: 80 wide on the page from a geometry of 40.
    EXPECT_EQ(scaled->GetGeometryWidth(), 40);
    EXPECT_EQ(scaled->GetGeometryHeight(), 40);
    // Same Size adds the height to what Same Width did: the narrow box goes from 50 high to the
    // reference's 30.
    m_document->OnEditCommand(kCmdSameSize);
    EXPECT_EQ(narrow->GetGeometryHeight(), 30);
}

TEST_F(ArrangeTest, SpacingKeepsTheFirstMemberAndDropsTheRemainder) {
    // Boxes 20 wide at 0..20, 50..70 and 101..121: 121 - 0 - 60 = 61 of gaps,
    // 30 each with 1 dropped.
    CQELObject* first = Box("first", 10, 100, 20, 20);
    CQELObject* second = Box("second", 60, 100, 20, 20);
    CQELObject* third = Box("third", 111, 100, 20, 20);
    const RECT firstBefore = first->GetBoundRect();
    const RECT thirdBefore = third->GetBoundRect();
    const long widths = 3 * (firstBefore.right - firstBefore.left);
    // Integer division drops the remainder, as 61 / 2 = 30. The sum counts one width three times,
    // so it holds for boxes of equal width.
    const long gap = (thirdBefore.right - firstBefore.left - widths) / 2;
    ASSERT_NE((thirdBefore.right - firstBefore.left - widths) % 2, 0); // a remainder to drop
    // Selected out of page order, so the result has to follow the positions from left to right and
    // not the order of selection.
    ASSERT_NE(Select({third, first, second}), nullptr);
    m_document->OnEditCommand(kCmdSpaceEvenlyHorizontally);
    m_document->SelectObject(nullptr, 1);
    const RECT a = first->GetBoundRect();
    const RECT b = second->GetBoundRect();
    const RECT c = third->GetBoundRect();
    EXPECT_EQ(a.left, firstBefore.left);
    EXPECT_EQ(b.left - a.right, gap);
    EXPECT_EQ(c.left - b.right, gap);
}

TEST_F(ArrangeTest, SizingNeedsATemporaryGroupUnlessCtrlIsHeld) {
    CQELObject* m1 = Box("m1", 100, 100);
    CQELObject* m2 = Box("m2", 200, 100);
    CQELObject* group = Group("g", {m1, m2});
    m_document->SelectObject(group, 1);
    EXPECT_FALSE(m_document->GetCommandState(kCmdSameWidth).enabled);
    // The key state is read when the command state is asked for. Ctrl lifts the need for a
    // temporary group, but spacing stays off for these two members.
    m_ui->SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(m_document->GetCommandState(kCmdSameWidth).enabled);
    EXPECT_FALSE(m_document->GetCommandState(kCmdSpaceEvenlyHorizontally).enabled);
    m_ui->SetKeyDown(VK_CONTROL, false);
}

TEST_F(ArrangeTest, PageListOrderFollowsTheCurrentPagesFormerPosition) {
    struct SortingDialogs : RecordingDialogs {
        int SortPages(CQELObject*, const char* key, int mode, BOOL& changed) override {
            keys.push_back(key);
            modes.push_back(mode);
            // The pages trade places: the current one moves to the end.
            CQELScene* first = GetScene(1);
            CQELScene* second = GetScene(2);
            // The order table and each page's own position are changed together, since both record
            // the order and have to agree.
            SetSceneOrderEntry(1, second);
            SetSceneOrderEntry(2, first);
            first->SetOrderPosition(2);
            second->SetOrderPosition(1);
            changed = TRUE;
            return IDOK;
        }
        std::vector<std::string> keys;
        std::vector<int> modes;
    } dialogs;
    m_document->SetDialogs(&dialogs);
    CQELScene* second = new CQELScene;
    // Slot 0 takes object 0 and the used count of 1 covers that slot alone, which makes a page
    // without objects of its own.
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    m_document->SetCurrentScene(m_page);
    // Cleared first, so the modified flag checked below can come only from the command.
    m_document->SetModifiedFlag(FALSE);
    m_document->OnEditCommand(kCmdPageListOrder);
    EXPECT_EQ(dialogs.keys, std::vector<std::string>{"PagesSorting"});
    EXPECT_EQ(dialogs.modes, std::vector<int>{1});
    // The current page stood at position 1. After the swap the second page stands there, so that
    // page becomes current and the old one is not followed to position 2.
    EXPECT_EQ(GetCurrentScene(), second);
    EXPECT_TRUE(m_document->IsModified());
    // The recorder is a local, so the document must let go of it before the test ends.
    m_document->SetDialogs(&m_dialogs);
}
