// The frame's status panes: the texts the view and document set, the page
// pane, and the Caps Lock indicator.
#include "gui/GuiAppTest.h"
#include "model/components/QELAnchor.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

namespace gui {
namespace {

// Drives the main frame's status bar through the frame's own calls and reads the result back.
// After each text call the tests look at the frame's record of a pane, and in places at the status
// bar control too, so the two are held to agree. The fixture finishes the first run before
// starting the program, and each test then fetches the frame afresh.
class StatusPaneTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        FinishFirstRun();
        ASSERT_TRUE(Start());
    }
};

TEST_F(StatusPaneTest, ShortTextsGetTheirPanesPrefix) {
    CMainFrame* frame = Frame();
    struct Case {
        int kind;
        const char* text;
        int pane;
        // Prefixed panes drop the prefix once the text passes 8 characters: "Products" (8) keeps
        // "Page:  ", "Contact us" (10) stands alone.
        const char* shown;
    } cases[] = {
        {kStatusObject, "Rect 123", 2, "Object:  Rect 123"}, // 8 characters
        {kStatusObject, "Rect 1234", 2, "Rect 1234"},        // 9 characters
        {kStatusPage, "Home", 3, "Page:  Home"},
        {kStatusPage, "Products", 3, "Page:  Products"},
        {kStatusPage, "Contact us", 3, "Contact us"},
        {kStatusPosition, "x: 4  y: 5", 1, "x: 4  y: 5"},
        {kStatusMessage, "Ready", 0, "Ready"},
    };
    for (const Case& c : cases) {
        frame->SetStatusText(c.kind, c.text);
        EXPECT_EQ(frame->PaneText(c.pane), c.shown) << c.text;
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(c.pane), c.shown) << c.text;
    }
    frame->SetStatusText(kStatusSpare1, "kept");
    EXPECT_EQ(frame->SpareText(0), "kept");
    frame->ShowCursorPosition(120, -7);
    EXPECT_EQ(frame->PaneText(1), "x: 120  y: -7");
}

TEST_F(StatusPaneTest, ThePagePaneNamesThePage) {
    CMainFrame* frame = Frame();
    frame->ShowPageStatus(nullptr);
    // No page still leaves the prefix, followed by blanks, not an empty pane.
    EXPECT_EQ(frame->PaneText(3), "Page:      ");
    CQELScene* home = AddProjectPage("Home");
    frame->ShowPageStatus(home);
    EXPECT_EQ(frame->PaneText(3), "Page:  Home");
    CQELScene* gallery = AddProjectPage("Gallery pictures");
    frame->ShowPageStatus(gallery);
    EXPECT_EQ(frame->PaneText(3), "Gallery pictures");
}

TEST_F(StatusPaneTest, CapsLockShowsInItsPane) {
    CMainFrame* frame = Frame();
    wxUIActionSimulator simulator;
    // The lock may already be on when the test starts, so the checks look for a change from this
    // state, not for a fixed one.
    const bool before = frame->PaneText(4) == "CAP";
    RunSteps({[&] { simulator.Char(WXK_CAPITAL); }, [] {}});
    EXPECT_TRUE(RunUntil([&] { return (frame->PaneText(4) == "CAP") != before; }))
        << "Caps Lock did not reach the pane";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(4), before ? "" : "CAP");
    // Leave the server's lock as it was.
    RunSteps({[&] { simulator.Char(WXK_CAPITAL); }, [] {}});
    EXPECT_TRUE(RunUntil([&] { return (frame->PaneText(4) == "CAP") == before; }));
}

} // namespace
} // namespace gui
