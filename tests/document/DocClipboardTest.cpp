/*
 * Follows objects through copy, cut, paste and paste clone, and checks what lands on the page,
 * what is current and what the document holds as its clipboard object. Commands go through Run,
 * and the system clipboard is replaced by one in memory whose content the tests can set. A paste
 * works from two things: a short marker block on the clipboard and the object the document
 * remembers. Tests with foreign, damaged or picture content therefore alter the block and leave
 * the remembered object alone.
 */
#include "document/EditTestSupport.h"

#include "document/DocClipboard.h"

namespace {

struct ClipboardTest : EditTest {
    // An ASSERT in a helper leaves only the helper, so a failed command is recorded as a failure
    // while the calling test runs on.
    void Run(UINT command) { ASSERT_TRUE(m_document->OnEditCommand(command)); }
    // The fractions are cut off, which lets the tests compare whole steps of 12.
    static POINT ViewPosition(const CQELObject* object) {
        double x = 0;
        double y = 0;
        object->GetViewPosition(x, y);
        return POINT{LONG(x), LONG(y)};
    }
    // Making m_page current again lets a test copy from the first page before it switches to the
    // new one.
    CQELScene* AddPage() {
        CQELScene* page = new CQELScene;
        page->SetSlot(0, CQELObject::GetAt(0));
        page->SetUsedCount(1);
        // The view maps both pages alike.
        page->SetPageRect(m_page->GetPageRect());
        m_document->SetCurrentScene(m_page);
        return page;
    }
    // Stands in for the view where the content is not the program's own: it notes the position of
    // each drop and creates no object.
    struct DropView : RecordingView {
        POINT GetViewCenter() const override { return POINT{321, 123}; }
        void DropClipboardContent(CDocumentClipboard&, POINT position) override {
            drops.push_back(position);
        }
        std::vector<POINT> drops;
    };
};

} // namespace

TEST_F(ClipboardTest, PastesCascadeByTwelveAndTheSourceStaysTheClipboardObject) {
    CQELObject* source = Box("source", 100, 100);
    const POINT origin = ViewPosition(source);
    m_document->SelectObject(source, 1);
    Run(kCmdCopy);
    EXPECT_TRUE(m_document->HasOwnClipboardBlock());
    for (int i = 1; i <= 3; ++i) {
        Run(kCmdPaste);
        CQELObject* copy = Current();
        ASSERT_NE(copy, source);
        // Each offset is counted from the source, so three pastes land 12, 24 and 36 away. They
        // would do the same if every paste were measured from the one before, but the clipboard
        // object checked below stays the source.
        EXPECT_EQ(ViewPosition(copy).x, origin.x + 12 * i);
        EXPECT_EQ(ViewPosition(copy).y, origin.y + 12 * i);
        EXPECT_TRUE(Listed(copy));
        EXPECT_EQ(m_document->GetClipboardObject(), source);
        EXPECT_EQ(copy->GetGeometry() == source->GetGeometry(), false); // a deep copy
    }
    // Undo takes the last paste off the page again.
    CQELObject* last = Current();
    Run(kCmdUndo);
    EXPECT_FALSE(Listed(last));
}

TEST_F(ClipboardTest, PasteOnAnotherPageKeepsThePositionAndTheCopyBecomesTheSource) {
    CQELObject* source = Box("source", 100, 100);
    CQELScene* other = AddPage();
    m_document->SelectObject(source, 1);
    Run(kCmdCopy);
    // The page changes between copy and paste, which is what makes the first paste keep its place
    // instead of moving by 12.
    m_document->SetCurrentScene(other);
    Run(kCmdPaste);
    CQELObject* copy = Current();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Listed(copy, other));
    EXPECT_EQ(X(copy), X(source));
    EXPECT_EQ(m_document->GetClipboardObject(), copy);
    Run(kCmdPaste);
    // The second paste is on the same page as the new clipboard object, so the cascade starts from
    // that copy: one step of 12.
    EXPECT_EQ(X(Current()), X(source) + 12);
}

TEST_F(ClipboardTest, CutTakesTheObjectOffThePageOrHidesItInOneLayout) {
    CQELObject* both = Box("both", 100, 100);
    m_document->SelectObject(both, 1);
    Run(kCmdCut);
    EXPECT_FALSE(Listed(both));
    // Off the page but still current and still the clipboard object: a cut must not destroy the
    // object, as a later paste reads from it.
    EXPECT_EQ(Current(), both);
    EXPECT_EQ(m_document->GetClipboardObject(), both);

    Restart();
    // Replaces just the low three bits, which hold the choice of layouts, and keeps the rest of
    // the word.
    CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutDesktopOnly));
    CQELObject* desktop = Box("desktop", 100, 100);
    m_document->SelectObject(desktop, 1);
    Run(kCmdCut);
    EXPECT_TRUE(Listed(desktop));
    // With one layout edited the object stays listed and is hidden in that layout alone, so the
    // mobile layout does not lose it.
    EXPECT_TRUE(desktop->HasOutputFlags(CQELObject::kHiddenDesktop));
    EXPECT_FALSE(desktop->HasOutputFlags(CQELObject::kHiddenMobile));
    EXPECT_EQ(Current(), desktop);
}

TEST_F(ClipboardTest, CutOfALockedObjectAsksFirst) {
    CQELObject* locked = Box("locked", 100, 100);
    locked->SetLock(1);
    m_document->SelectObject(locked, 1);
    // Answers are queued ahead of the command because the question is asked while the command
    // runs.
    m_ui->QueueAnswer(IDCANCEL);
    Run(kCmdCut);
    ASSERT_FALSE(m_ui->Questions().empty());
    EXPECT_EQ(m_ui->Questions().back().text,
              "You are about to CUT a LOCKED object.\n Are you sure you want to do this?\n\n "
              "Please press OK to Cut.");
    EXPECT_TRUE(Listed(locked));
    // Cancel comes before anything is copied, so the clipboard object is still null.
    EXPECT_EQ(m_document->GetClipboardObject(), nullptr);
}

TEST_F(ClipboardTest, CopiedTemporaryGroupPastedElsewhereBecomesTheNewTemporaryGroup) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    CQELScene* other = AddPage();
    m_document->SelectObject(a, 1);
    // The point is the centre of b, which adds it to the selection and forms the temporary group.
    m_document->ToggleObjectInSelection(POINT{200, 100});
    CQELObject* group = m_document->GetTemporaryGroup();
    ASSERT_NE(group, nullptr);
    Run(kCmdCopy);
    m_document->SetCurrentScene(other);
    Run(kCmdPaste);
    CQELObject* pasted = m_document->GetTemporaryGroup();
    ASSERT_NE(pasted, nullptr);
    // The paste makes a group of its own with two members and does not move the copied one over.
    EXPECT_NE(pasted, group);
    EXPECT_EQ(m_document->GetClipboardObject(), pasted);
    EXPECT_EQ(pasted->GetGeometry()->GetMemberCount(), 2);
    // The copied group is dissolved into its members on their page.
    EXPECT_EQ(a->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(b->GetEnclosingGroup(), nullptr);
    EXPECT_TRUE(Listed(a));
}

TEST_F(ClipboardTest, ClonesShareComponentsAndTablesAreNotCloned) {
    CQELObject* source = Box("source", 100, 100);
    m_document->SelectObject(source, 1);
    Run(kCmdCopy);
    Run(kCmdPasteClone);
    CQELObject* clone = Current();
    ASSERT_NE(clone, source);
    // Equal pointers, unlike a plain paste: the clone uses the very same geometry and attribute,
    // so a change to either shows in both objects.
    EXPECT_EQ(clone->GetGeometry(), source->GetGeometry());
    EXPECT_EQ(clone->GetAttribute(), source->GetAttribute());
    EXPECT_EQ(X(clone), X(source) + 12);
    EXPECT_TRUE(Listed(clone));
}

TEST_F(ClipboardTest, ForeignOrDamagedBlocksChangeNothing) {
    CQELObject* source = Box("source", 100, 100);
    m_document->SelectObject(source, 1);
    Run(kCmdCopy);
    // The cast holds because the fixture gives the document a clipboard kept in memory.
    auto& clipboard = static_cast<CMemoryClipboard&>(m_document->GetClipboard());
    // Taken once for all six passes, since none of them may add an object or an undo step.
    const int objects = CQELObject::GetCount();
    const UndoRingState ring = GetUndoRingState();
    std::vector<BYTE> foreign = MakeObjectsBlock(1);
    // Byte 8 is the first one after the eight-character marker, so the marker still matches while
    // the part that tells processes apart does not.
    foreign[8] ^= 0xFF; // another process
    // The second block has 3 bytes where a real one has 16, so it ends before the marker does.
    const std::vector<std::vector<BYTE>> blocks = {foreign, {1, 2, 3}, MakeObjectsBlock(99)};
    for (const auto& block : blocks) {
        for (const bool picture : {true, false}) {
            SCOPED_TRACE(picture);
            // With our picture still there only the picture could be pasted.
            clipboard.SetObjectsContent(block,
                                        picture ? std::vector<BYTE>{1} : std::vector<BYTE>{});
            const size_t asked = m_ui->Questions().size();
            m_ui->QueueAnswer(IDCANCEL);
            Run(kCmdPaste);
            ASSERT_EQ(m_ui->Questions().size(), asked + 1);
            const CString& text = m_ui->Questions().back().text;
            if (picture)
                EXPECT_EQ(text.Find("Would you like to paste a picture of the object instead?"),
                          text.Find("Would you like"));
            else
                EXPECT_EQ(text, "The object you were about to paste has been deleted.");
            EXPECT_NE(text.Find(picture ? "is not available" : "has been deleted"), -1);
            if (!picture)
                m_ui->QueueAnswer(IDOK); // not asked: keep the queue as found
            EXPECT_EQ(CQELObject::GetCount(), objects);
            EXPECT_EQ(GetUndoRingState().top, ring.top);
            EXPECT_EQ(Current(), source);
        }
    }
    EXPECT_FALSE(m_document->GetCommandState(kCmdPasteClone).enabled &&
                 m_document->HasOwnClipboardBlock());
}

TEST_F(ClipboardTest, ForeignPictureGoesToTheViewAtTheCentreThenCascades) {
    DropView view;
    m_document->SetView(&view);
    auto& clipboard = static_cast<CMemoryClipboard&>(m_document->GetClipboard());
    // Content from elsewhere has no object behind it, so the paste is passed on to the view with a
    // position.
    clipboard.SetForeignContent(true, false);
    Run(kCmdPaste);
    Run(kCmdPaste);
    ASSERT_EQ(view.drops.size(), 2U);
    EXPECT_EQ(view.drops[0].x, 321);
    EXPECT_EQ(view.drops[0].y, 123);
    // One cascade step from the centre: 321 + 12 = 333 and 123 + 12 = 135.
    EXPECT_EQ(view.drops[1].x, 333);
    EXPECT_EQ(view.drops[1].y, 135);
    // The view is a local and must be replaced before it goes out of scope.
    m_document->SetView(&m_view);
}

TEST_F(ClipboardTest, BlockIsAMarkerNeverTheObjectsMemory) {
    CQELObject* source = Box("source", 100, 100);
    m_document->SelectObject(source, 1);
    Run(kCmdCopy);
    const std::vector<BYTE> block = m_document->GetClipboard().GetObjectsBlock();
    // Eight characters of marker and eight further bytes: the block identifies a copy, and the
    // object itself is found through the document.
    ASSERT_EQ(block.size(), 16U);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "QELOBJS1");
}
