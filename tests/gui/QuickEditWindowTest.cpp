// The Quick Properties window on the running frame: both pages as they
// look, a typed position that moves the object and repaints the view, a
// held spin arrow's growing steps, Escape that hides the window and keeps
// its place, and the Link page's commits and Test Link.
#include "app/DocumentBridge.h"
#include "app/editors/quickedit/LinkPage.h"
#include "app/editors/quickedit/ObjectPage.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "support/ProjectPages.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/editors/quickedit/SpinArrows.h"
#include "ui/frame/View.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <vector>

namespace gui {
namespace {

// Starts the application on a saved one-page project with two boxes, selects the first and clears
// the modified flag, so an edit seen later comes from the test body. The tests act on the sheet's
// controls, mostly with events handed straight to their handlers, and read the result from the box
// itself. RunSteps and RunFor let the event loop work in between. ShowOn has to come before a
// page's controls are checked.
class QuickEditWindowTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project =
            SaveOnePageProject("quick.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
                AddBoxObject(page, RECT{60, 60, 180, 140}, RGB(40, 120, 200));
                AddBoxObject(page, RECT{300, 200, 400, 280}, RGB(200, 80, 40));
            });
        // An ASSERT inside the project helper only leaves that helper. This check stops SetUp
        // before the application starts on a project that was not written.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        CQELScene* home = CQELScene::GetAt(1);
        ASSERT_NE(home, nullptr);
        Document().SetCurrentScene(home);
        m_boxes = ListedObjects(home);
        // The tests index m_boxes[0] and m_boxes[1] without checking, so the count has to be
        // settled here. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(m_boxes.size(), 2u);
        Document().SelectObject(m_boxes[0], 1);
        // Cleared after the selection and last of all the setup, since the tests take IsModified()
        // as proof that their own edit reached the document.
        Document().SetModifiedFlag(FALSE);
        RunFor(100);
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    COBJQuickEditSheet* Sheet() { return Frame()->QuickEdit(); }
    void ShowOn(int kind) {
        Frame()->ShowQuickEdit(true, kind, nullptr);
        RunFor(300);
    }
    wxWindow* ObjectControl(int id) { return Sheet()->ObjectPage()->Control(id); }
    wxWindow* LinkControl(int id) { return Sheet()->LinkPage()->Control(id); }
    // Hands the control a focus event without moving the real focus. ProcessEvent runs the
    // handlers before it returns, so a commit made in them is finished when this returns.
    static void LoseFocus(wxWindow* window) {
        wxFocusEvent event(wxEVT_KILL_FOCUS, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // The position is in the window's client coordinates. The event goes past the X server and
    // carries no button state or modifier keys, and its handlers have run when the call returns.
    static void Mouse(wxWindow* window, wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // Reads the object rather than the text field, so a test can tell an edit that reached the
    // model from one that only changed the text.
    double BoxX(int which) {
        double x = 0, y = 0;
        m_boxes[size_t(which)]->GetViewPosition(x, y);
        return x;
    }
    double BoxY(int which) {
        double x = 0, y = 0;
        m_boxes[size_t(which)]->GetViewPosition(x, y);
        return y;
    }
    // A missing menu item counts as unchecked, so only a true answer also shows that the item
    // exists.
    bool MenuChecked() {
        const wxMenuItem* item = Frame()->GetMenuBar()->FindItem(kCmdQuickProperties);
        return item && item->IsChecked();
    }

    // Filled in SetUp from the page's list. The fixture never deletes these objects.
    std::vector<CQELObject*> m_boxes;
};

TEST_F(QuickEditWindowTest, TheObjectAndLinkPagesLookAsTheyDid) {
    // Has to be checked before the first ShowOn, which makes the sheet visible and its menu item
    // checked.
    EXPECT_FALSE(Sheet()->IsShown()) << "made hidden with the frame";
    EXPECT_EQ(FromWx(Sheet()->GetTitle()), kQuickEditFirstTitle);
    EXPECT_FALSE(MenuChecked());
    ShowOn(kQuickPageObject);
    ASSERT_TRUE(Sheet()->IsShown());
    EXPECT_TRUE(MenuChecked());
    EXPECT_EQ(FromWx(Sheet()->GetTitle()),
              "Properties  -  " + std::string(m_boxes[0]->GetName()) + "  -  Rectangle");
    EXPECT_EQ(Sheet()->Notebook()->GetPageCount(), 4u);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Sheet()), "quickedit-object.png"));

    // The link is set on the model before the page is shown, so the values checked below can only
    // have come from the object, not from typing.
    m_boxes[0]->SetLinkKind(kLinkWeb);
    m_boxes[0]->SetLink("harbour.example/menu");
    m_boxes[0]->SetLinkTitle("Our menu");
    m_boxes[0]->SetAccessKey("m");
    ShowOn(kQuickPageLink);
    // The page kinds count from 1 and the notebook's pages from 0, hence the subtraction.
    EXPECT_EQ(Sheet()->Notebook()->GetSelection(), kQuickPageLink - 1);
    auto* address = static_cast<wxComboBox*>(LinkControl(kIdLinkAddress));
    EXPECT_EQ(FromWx(address->GetValue()), "harbour.example/menu");
    EXPECT_EQ(FromWx(static_cast<wxComboBox*>(LinkControl(kIdLinkKind))->GetValue()), "http://");
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Sheet()), "quickedit-link.png"));
}

TEST_F(QuickEditWindowTest, ATypedPositionMovesTheObjectAndRepaintsTheView) {
    ShowOn(kQuickPageObject);
    auto* x = static_cast<wxTextCtrl*>(ObjectControl(kIdPositionX));
    EXPECT_EQ(FromWx(x->GetValue()), std::to_string(int(BoxX(0))));
    // Taken after the window is shown and before the typing, so the paints that ShowOn causes are
    // not counted.
    const int paints = Frame()->GetView()->PaintCount();
    // SetValue sends a text event as typing does, where ChangeValue would send none. Each prefix
    // is a step of its own, so the page meets 2 and 25 before 250 and must not rewrite the field
    // under the typist.
    RunSteps({[&] { x->SetValue("2"); }, [&] { x->SetValue("25"); }, [&] { x->SetValue("250"); }});
    RunFor(200);
    EXPECT_EQ(BoxX(0), 250);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_GT(Frame()->GetView()->PaintCount(), paints);
    EXPECT_EQ(FromWx(x->GetValue()), "250") << "the text being typed stays";
}

TEST_F(QuickEditWindowTest, AHeldSpinArrowStepsFasterAndAReleaseStartsAgain) {
    ShowOn(kQuickPageObject);
    auto* arrows = static_cast<CSpinArrows*>(ObjectControl(kIdSpinPositionY));
    const double start = BoxY(0);
    // The press steps at once and each repeat tick once more; the ticks are
    // given here, with no loop between them for the arrows' own timer.
    std::vector<int> steps;
    // The whole hold runs inside one step, because returning to the event loop would let the
    // arrows' own timer add steps to the list.
    RunSteps({[&] {
        double before = BoxY(0);
        Mouse(arrows, wxEVT_LEFT_DOWN, wxPoint(4, 2));
        steps.push_back(int(BoxY(0) - before));
        // This timer is never started. It only serves as the source that a wxTimerEvent needs.
        wxTimer ticks(arrows);
        for (int tick = 0; tick < 44; ++tick) {
            before = BoxY(0);
            wxTimerEvent event(ticks);
            arrows->GetEventHandler()->ProcessEvent(event);
            steps.push_back(int(BoxY(0) - before));
        }
        Mouse(arrows, wxEVT_LEFT_UP, wxPoint(4, 2));
    }});
    std::vector<int> expected;
    // One press and 44 ticks make 45 steps: ten each of 1, 2, 5 and 10, then five of 20. Together
    // they move the box by 10 + 20 + 50 + 100 + 100 = 280.
    for (int step : {1, 2, 5, 10})
        expected.insert(expected.end(), 10, step);
    expected.insert(expected.end(), 5, 20);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(arrows->HeldArrow(), 0);
    auto* y = static_cast<wxTextCtrl*>(ObjectControl(kIdPositionY));
    EXPECT_EQ(FromWx(y->GetValue()), std::to_string(int(BoxY(0))));
    const int moved = int(BoxY(0) - start);
    // A short press on the lower arrow: one step of 1 again.
    const wxPoint lower(4, arrows->GetClientSize().y - 3);
    RunSteps({[&] { Mouse(arrows, wxEVT_LEFT_DOWN, lower); },
              [&] { Mouse(arrows, wxEVT_LEFT_UP, lower); }},
             20);
    // After a hold that moved the box by 280 the total is now 279. Had the pace of the hold been
    // kept, the press would have taken off 20.
    EXPECT_EQ(int(BoxY(0) - start), moved - 1);
}

TEST_F(QuickEditWindowTest, EscapeHidesTheWindowAndItsPlaceIsKept) {
    ShowOn(kQuickPageObject);
    // A place unlike a default one, so that finding it in the profile and again after reopening
    // cannot be chance.
    RunSteps({[&] { Sheet()->MoveTo(123, 77); }});
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    RunSteps({[&] { Sheet()->GetEventHandler()->ProcessEvent(escape); }});
    RunFor(200);
    EXPECT_FALSE(Sheet()->IsShown());
    EXPECT_FALSE(MenuChecked());
    // The fallback of -1 makes an entry that was never written fail the check.
    EXPECT_EQ(int(GetProfileInt(kQuickEditSection, kQuickEditLeft, -1)), 123);
    EXPECT_EQ(int(GetProfileInt(kQuickEditSection, kQuickEditTop, -1)), 77);
    ShowOn(kQuickPageKeep);
    EXPECT_EQ(Sheet()->GetPosition(), wxPoint(123, 77));
}

TEST_F(QuickEditWindowTest, TheLinkPageCommitsOnFocusLossAndBeforeAnotherObject) {
    ShowOn(kQuickPageLink);
    auto* address = static_cast<wxComboBox*>(LinkControl(kIdLinkAddress));
    RunSteps({[&] {
        // ChangeValue sends no text event, so the commit can only come from the focus loss that
        // follows. The upper-case scheme must still be recognised and split off, leaving
        // harbour.example as the link.
        address->ChangeValue("HTTP://harbour.example");
        LoseFocus(address);
    }});
    EXPECT_EQ(m_boxes[0]->GetLinkKind(), kLinkWeb);
    EXPECT_EQ(CString(m_boxes[0]->GetLink()), CString("harbour.example"));
    EXPECT_TRUE(Document().IsModified());
    // Emptied so that the wait below sees only what this click opens.
    ClearOpenerLog();
    RunSteps({[&] {
        wxCommandEvent click(wxEVT_BUTTON, kIdLinkTest);
        click.SetEventObject(LinkControl(kIdLinkTest));
        LinkControl(kIdLinkTest)->GetEventHandler()->ProcessEvent(click);
    }});
    EXPECT_TRUE(WaitForOpener("http://harbour.example\n")) << OpenerLog();

    static_cast<wxTextCtrl*>(LinkControl(kIdLinkTitle))->ChangeValue("Harbour menu");
    // No focus event is sent this time, so the change of selection itself must commit the title,
    // and to the box being left. The second box keeps its empty title and the field is loaded
    // afresh from it.
    RunSteps({[&] { Document().SelectObject(m_boxes[1], 1); }});
    EXPECT_EQ(CString(m_boxes[0]->GetLinkTitle()), CString("Harbour menu"));
    EXPECT_EQ(CString(m_boxes[1]->GetLinkTitle()), CString(""));
    EXPECT_EQ(FromWx(static_cast<wxTextCtrl*>(LinkControl(kIdLinkTitle))->GetValue()), "");
}

// A title typed and not yet applied belongs to the project that closing
// asks about.
TEST_F(QuickEditWindowTest, TextTypedInTheLinkPageGoesInBeforeTheCloseQuestion) {
    ShowOn(kQuickPageLink);
    // Typed silently and with no focus loss, so the title is still pending when the frame is
    // closed. The document is unmodified until then, so the question appears only if the title is
    // committed first.
    static_cast<wxTextCtrl*>(LinkControl(kIdLinkTitle))->ChangeValue("Harbour menu");
    int asked = 0;
    {
        // Answers dialogs while it is in scope, so it has to be alive when Close runs. Cancel
        // leaves the document open for the checks below.
        ModalAnswerer cancel([&asked](wxDialog& dialog) {
            ++asked;
            dialog.EndModal(wxID_CANCEL);
        });
        RunSteps({[&] { Frame()->Close(); }});
        RunFor(200);
    }
    ASSERT_EQ(asked, 1) << "the changed project is asked about";
    EXPECT_EQ(CString(m_boxes[0]->GetLinkTitle()), CString("Harbour menu"));
    EXPECT_TRUE(Document().IsModified());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->IsBeingDeleted()) << "a cancelled close keeps the frame";
}

} // namespace
} // namespace gui
