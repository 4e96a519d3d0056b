/*
 * Checks when edit commands are enabled. Prepare brings the document into one of five selection
 * and layout states, and a table gives the expected answer of each listed command in each state.
 * The second test covers commands that need more than those states offer, such as a third member,
 * an earlier copy, a second page, an image or a follower. It builds these up one after another on
 * the same document, so its steps depend on their order.
 */
#include "document/EditTestSupport.h"

#include "model/geometry/image/Sprite.h"

namespace {

// The states the enabling table is read over.
enum class Fixture {
    kNothing,     // no current object
    kSingle,      // one box current
    kTemporary,   // a temporary group of two current
    kPermanent,   // a permanent group of two current
    kBothLayouts, // nothing current, both layouts edited
};

struct CommandsTest : EditTest {
    // Starts from a fresh document each time, so no selection, copy or undo step is carried over
    // from the state before. Both boxes are made for every state, which means that kNothing has
    // objects on the page but none current.
    void Prepare(Fixture fixture) {
        Restart();
        // A restarted document edits both layouts, so that state leaves the layout word alone. The
        // others narrow it to the desktop layout by replacing the low three bits.
        if (fixture != Fixture::kBothLayouts)
            CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) |
                                    DWORD(kLayoutDesktopOnly));
        CQELObject* a = Box("a", 100, 100);
        CQELObject* b = Box("b", 200, 100);
        switch (fixture) {
        case Fixture::kSingle:
            m_document->SelectObject(a, 1);
            break;
        case Fixture::kTemporary:
            m_document->SelectObject(a, 1);
            // The point is the centre of b, so the box joins a in a temporary group.
            m_document->ToggleObjectInSelection(POINT{200, 100});
            break;
        case Fixture::kPermanent:
            m_document->SelectObject(Group("g", {a, b}), 1);
            break;
        default:
            break;
        }
    }
};

} // namespace

TEST_F(CommandsTest, EnablingTableOverFixtureStates) {
    using F = Fixture;
    struct Row {
        UINT command;
        // Enabled in: nothing, single, temporary, permanent, both layouts.
        bool enabled[5];
    };
    // Read a row across the states: Same Width is on in the third column alone, as it needs a
    // temporary group. Even spacing is off there too, because that group has two members and it
    // takes three. Paste is off throughout since nothing has been copied, and the page commands
    // are on throughout.
    const Row rows[] = {
        {kCmdAlignLeft, {false, true, true, true, false}},
        {kCmdAlignBottom, {false, true, true, true, false}},
        {kCmdToFront, {false, true, true, true, false}},
        {kCmdBack, {false, true, true, true, false}},
        {kCmdGroup, {false, true, true, true, false}},
        {kCmdDelete, {false, true, true, true, false}},
        {kCmdCopy, {false, true, true, true, false}},
        {kCmdCut, {false, true, true, true, false}},
        {kCmdAttach, {false, true, true, true, false}},
        {kCmdPaste, {false, false, false, false, false}},
        {kCmdPasteClone, {false, false, false, false, false}},
        {kCmdUngroup, {false, false, true, true, false}},
        {kCmdMergeIntoPath, {false, false, true, true, false}},
        {kCmdEditVertices, {false, false, false, false, true}},
        {kCmdObjectEditMode, {false, false, false, false, true}},
        {kCmdIncludeObject, {false, false, false, false, false}},
        {kCmdIncludeOnAllPages, {false, false, false, false, false}},
        {kCmdPageListOrder, {true, true, true, true, true}},
        {kCmdUnattach, {false, false, false, false, false}},
        {kCmdHideOnMouseOver, {false, true, true, true, false}},
        {kCmdHideAfterLoading, {false, true, true, true, false}},
        {kCmdColorEnhance, {false, false, false, false, false}},
        {kCmdRelativeHorizontalPosition, {false, false, false, false, false}},
        {kCmdRelativeVerticalSize, {false, false, false, false, false}},
        {kCmdSameWidth, {false, false, true, false, false}},
        {kCmdSameSize, {false, false, true, false, false}},
        {kCmdSpaceEvenlyHorizontally, {false, false, false, false, false}},
        {kCmdNextPage, {true, true, true, true, true}},
        {kCmdPreviousPage, {true, true, true, true, true}},
        {kCmdLockUnlock, {true, true, true, true, true}},
        {kCmdUndo, {false, true, true, true, false}},
        {kCmdRedo, {false, false, false, false, false}},
    };
    // The order must match the columns of Row::enabled, because one index is used for both.
    const F fixtures[] = {F::kNothing, F::kSingle, F::kTemporary, F::kPermanent, F::kBothLayouts};
    for (int f = 0; f < 5; ++f) {
        // Once per state is enough: the rows below only ask for command states and run no command.
        Prepare(fixtures[f]);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "fixture " << f << " command " << row.command);
            EXPECT_EQ(m_document->GetCommandState(row.command).enabled != FALSE, row.enabled[f]);
        }
    }
}

TEST_F(CommandsTest, StatesThatNeedMoreThanTheFixtures) {
    Prepare(Fixture::kSingle);
    // Kept because the selection moves on below and this box is needed again for the copy.
    CQELObject* a = Current();
    // Spacing needs three members.
    CQELObject* c = Box("c", 300, 100);
    // Adds the second box and then the third to the current one, which makes a temporary group of
    // three.
    m_document->ToggleObjectInSelection(POINT{200, 100});
    m_document->ToggleObjectInSelection(POINT{300, 100});
    EXPECT_TRUE(m_document->GetCommandState(kCmdSpaceEvenlyHorizontally).enabled);
    // A copy enables Paste and, unless a table, Paste Clone.
    m_document->SelectObject(a, 1);
    m_document->OnEditCopy();
    EXPECT_TRUE(m_document->GetCommandState(kCmdPaste).enabled);
    EXPECT_TRUE(m_document->GetCommandState(kCmdPasteClone).enabled);
    // Two pages: the Include commands follow the last selected object.
    m_document->SelectObject(c, 1);
    CQELScene* second = new CQELScene;
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    EXPECT_TRUE(m_document->GetCommandState(kCmdIncludeOnAllPages).enabled);
    m_document->SetCurrentScene(second);
    // The object c lies on the first page, so with the second page current it can be included
    // there.
    EXPECT_TRUE(m_document->GetCommandState(kCmdIncludeObject).enabled);
    // An image enables Color Enhance.
    m_document->SetCurrentScene(m_page);
    auto* sprite = new CQELSprite;
    CQELObject* image = Box("image", 400, 400);
    // Replacing the geometry turns the box into an image object. The sprite has no picture loaded,
    // so being an image is enough for the command.
    image->SetGeometry(sprite);
    m_document->SelectObject(image, 1);
    EXPECT_TRUE(m_document->GetCommandState(kCmdColorEnhance).enabled);
    // Color Enhance asks the view for its window only over an image.
    m_document->OnEditCommand(kCmdColorEnhance);
    EXPECT_EQ(m_view.imageEnhanceOpenings, 1);
    m_document->SelectObject(c, 1);
    // Sent while a plain box is current, the command must not reach the view: the count stays at
    // 1.
    m_document->OnEditCommand(kCmdColorEnhance);
    EXPECT_EQ(m_view.imageEnhanceOpenings, 1);
    // A follower enables Unattach.
    CQELObject* leader = Box("leader", 500, 100);
    CQELObject* follower = Box("follower", 560, 100);
    if (leader->CanAttach(follower) && leader->SetFollower(follower)) {
        // The leader is selected and not the follower, as the command's state is read from the
        // object that has a follower.
        m_document->SelectObject(leader, 1);
        EXPECT_EQ(m_document->GetCommandState(kCmdUnattach).enabled != FALSE,
                  leader->GetFollower() != nullptr);
    }
}
