/*
 * Exercises the page commands: adding, inserting, copying, cutting, pasting and deleting pages,
 * and listing one object on several of them. Pages are scenes that enter a global list when
 * constructed, and the tests judge a command by the page count, the current scene and the used
 * count of a page's slots. Answers to questions are queued before the command runs, because the
 * command asks while it is running. Slot 0 of a page holds a shared object, so an empty page has a
 * used count of 1.
 */
#include "document/EditTestSupport.h"

namespace {

struct PageCommandsTest : EditTest {
    void Run(UINT command) { ASSERT_TRUE(m_document->OnEditCommand(command)); }
    // Scene 0 is not counted as a page: with a single page the scene count is 2 and this gives 1.
    int Pages() const { return CQELScene::GetCount() - 1; }
    // Makes an empty page holding just the shared object in slot 0. The constructor lists the
    // scene and makes it current, so callers that need another current page must set it
    // afterwards.
    CQELScene* AddPage() {
        CQELScene* page = new CQELScene;
        page->SetSlot(0, CQELObject::GetAt(0));
        page->SetUsedCount(1);
        return page;
    }
};

} // namespace

TEST_F(PageCommandsTest, AtNineHundredNinetyEightPagesNothingIsAdded) {
    while (Pages() < CQELScene::kMaxPages)
        AddPage();
    m_document->SetCurrentScene(m_page);
    // Gives the paste below something to insert, so that its refusal comes from the page limit.
    Run(kCmdPageCopy);
    for (UINT command : {kCmdPageAdd, kCmdPageInsert, kCmdPagePaste}) {
        SCOPED_TRACE(command);
        const size_t asked = m_ui->Questions().size();
        Run(command);
        ASSERT_EQ(m_ui->Questions().size(), asked + 1);
        EXPECT_EQ(m_ui->Questions().back().text,
                  "Sorry, you cannot add more than 998 pages in one project.");
        EXPECT_EQ(Pages(), CQELScene::kMaxPages);
        EXPECT_EQ(GetCurrentScene(), m_page);
    }
}

TEST_F(PageCommandsTest, DeletionMakesTheFollowingOrTheNewLastPageCurrent) {
    for (int i = 0; i < 4; ++i)
        AddPage();
    ASSERT_EQ(Pages(), 5);
    // Deleting page 3 of 5 moves the fourth page up into its place and makes it current. Page 4 is
    // then the last one, so deleting it falls back to page 3.
    m_document->SetCurrentScene(GetScene(3));
    CQELScene* fourth = GetScene(4);
    m_ui->QueueAnswer(IDYES);
    Run(kCmdPageDelete);
    EXPECT_EQ(m_ui->Questions().back().text, "Are you sure you want to Delete this Page?");
    EXPECT_EQ(Pages(), 4);
    EXPECT_EQ(GetCurrentScene(), fourth);
    m_document->SetCurrentScene(GetScene(4));
    CQELScene* third = GetScene(3);
    m_ui->QueueAnswer(IDYES);
    Run(kCmdPageDelete);
    EXPECT_EQ(GetCurrentScene(), third);
    // Answering No leaves the count at the 3 pages that remain after two deletions.
    m_ui->QueueAnswer(IDNO);
    Run(kCmdPageDelete);
    EXPECT_EQ(Pages(), 3);
}

TEST_F(PageCommandsTest, CutOfTheOnlyPageEmptiesItAndPasteBringsTheContentBack) {
    CQELObject* box = Box("box", 100, 100);
    m_ui->QueueAnswer(IDYES);
    Run(kCmdPageCut);
    EXPECT_EQ(m_ui->Questions().back().text,
              "This is your only page so it cannot be deleted.\nWould you like to empty it of "
              "its contents?\n");
    EXPECT_EQ(Pages(), 1);
    EXPECT_FALSE(Listed(box));
    EXPECT_EQ(m_page->GetUsedCount(), 1);
    Run(kCmdPagePaste);
    EXPECT_EQ(Pages(), 2);
    CQELScene* pasted = GetCurrentScene();
    ASSERT_NE(pasted, m_page);
    // Slot 0 plus the pasted box.
    EXPECT_EQ(pasted->GetUsedCount(), 2);
}

TEST_F(PageCommandsTest, AddWithAMasterPageCopiesTheMaster) {
    Box("logo", 100, 100);
    m_page->SetMaster(1);
    Run(kCmdPageAdd);
    CQELScene* added = GetCurrentScene();
    ASSERT_NE(added, m_page);
    EXPECT_EQ(added->GetUsedCount(), m_page->GetUsedCount());
    // The content of the master is copied, its master mark is not.
    EXPECT_FALSE(added->IsMaster());
    m_page->SetMaster(0);
    Run(kCmdPageAdd);
    EXPECT_EQ(GetCurrentScene()->GetUsedCount(), 1);
}

TEST_F(PageCommandsTest, IncludeOnAllPagesListsTheObjectOncePerPage) {
    CQELScene* second = AddPage();
    CQELScene* third = AddPage();
    m_document->SetCurrentScene(m_page);
    CQELObject* box = Box("box", 100, 100);
    // The box is already listed here, so a command that added it blindly would list it twice on
    // this page.
    second->AddObject(box);
    m_document->SelectObject(box, 1);
    Run(kCmdIncludeOnAllPages);
    for (CQELScene* page : {m_page, second, third}) {
        int listed = 0;
        // Starts at 1 to pass over the shared object in slot 0. The call gets a copy of the
        // position, so it cannot disturb the loop counter.
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            listed += page->GetObjectAt(at) == box ? 1 : 0;
        }
        EXPECT_EQ(listed, 1);
    }
}

TEST_F(PageCommandsTest, IncludeOnTheCurrentPageAndOnSelectedPages) {
    struct IncludeDialogs : RecordingDialogs {
        // Stands in for the page choice: records the name it was called with, hands back the
        // prepared lists and confirms.
        int SelectIncludePages(CQELObject*, BOOL, const char* name, int mode,
                               std::vector<CQELScene*>& add,
                               std::vector<CQELScene*>& remove) override {
            names.push_back(name);
            EXPECT_EQ(mode, 1);
            add = toAdd;
            remove = toRemove;
            return IDOK;
        }
        std::vector<std::string> names;
        std::vector<CQELScene*> toAdd;
        std::vector<CQELScene*> toRemove;
    } dialogs;
    m_document->SetDialogs(&dialogs);
    CQELScene* second = AddPage();
    CQELScene* third = AddPage();
    m_document->SetCurrentScene(m_page);
    CQELObject* box = Box("box", 100, 100);
    third->AddObject(box);
    m_document->SelectObject(box, 1);
    // The box is on the first and third pages but not on this one, so including it is possible
    // although it was selected on another page.
    m_document->SetCurrentScene(second);
    EXPECT_TRUE(m_document->GetCommandState(kCmdIncludeObject).enabled);
    Run(kCmdIncludeObject);
    EXPECT_TRUE(Listed(box, second));
    EXPECT_EQ(Current(), box);
    // toAdd stays empty, so the command only takes the box off the third page, and the second
    // keeps it.
    dialogs.toRemove = {third};
    Run(kCmdIncludeOnSelectedPages);
    EXPECT_EQ(dialogs.names, std::vector<std::string>{"IncludeOnPages"});
    EXPECT_FALSE(Listed(box, third));
    EXPECT_TRUE(Listed(box, second));
    // The local dialogs object ends with this test, so the document must be given the fixture's
    // own again.
    m_document->SetDialogs(&m_dialogs);
}
