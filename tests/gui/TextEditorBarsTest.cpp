// The text editor's font-name box, width ruler and status bar under Xvfb,
// each in a frame of its own, driven one step per timer tick: the opened
// list as it looks, completion of typed letters, the switch entry; the
// ruler's drag and look; the status bar's push-button panes, CAP and OVR.
#include "gui/GuiHarness.h"
#include "support/FakeFontSource.h"
#include "ui/WxUserInterface.h"
#include "ui/editors/richtext/EditorBars.h"
#include "ui/editors/richtext/FontComboBox.h"
#include "ui/editors/richtext/RichEditCtrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace gui {
namespace {

// Faces every machine draws (the pinned fonts), under web-safe names.
FakeFontSource PinnedFaces() {
    FakeFontSource fonts;
    for (const char* face : {"Arial", "Courier New", "Tahoma", "Times New Roman", "Verdana",
                             "DejaVu Sans", "DejaVu Serif", "Liberation Mono"})
        fonts.Add(face);
    // The same face a second time under another character set, so the source holds one name twice.
    fonts.Add("DejaVu Sans", 204, "Cyrillic");
    return fonts;
}

// Needs no running program: every test gets a new frame and a plain edit that plays the owner, and
// adds the one bar it examines.
class TextEditorBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(40, 40), wxSize(520, 320));
        m_owner = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(10, 200), wxSize(200, 26));
        m_frame->Show();
        m_frame->Raise();
        RunFor(200);
    }
    void TearDown() override {
        // The frame takes its child windows with it, which is why the tests never delete the
        // boxes, rulers and bars they create.
        m_frame->Destroy();
        RunFor(60);
    }
    // Builds a box that lists the fixture's fonts, reports to the owner edit and counts uses of
    // the switch entry. A failed Create is checked with EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    CFontComboBox* MakeFontBox() {
        auto* box = new CFontComboBox();
        box->SetFontSource(&m_fonts);
        const wxRect place(10, 10, 170, 21);
        EXPECT_TRUE(box->Create(m_frame, 1171, &place, false, false, true));
        box->SetOwnerEdit(m_owner);
        box->onSwitchUsed = [this] { ++m_tips; };
        RunFor(150);
        return box;
    }

    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_owner = nullptr;
    // The font box is given this member's address. TearDown destroys the frame, and the box with
    // it, before the fixture's members go.
    FakeFontSource m_fonts = PinnedFaces();
    wxUIActionSimulator m_simulator;
    // How often the box has called onSwitchUsed.
    int m_tips = 0;
};

std::vector<std::string> Texts(const CFontComboBox& box) {
    std::vector<std::string> texts;
    for (const FontListItem& item : box.Items())
        texts.push_back(item.text);
    return texts;
}

} // namespace

TEST_F(TextEditorBarsTest, TheOpenedFontListShowsEachFaceInItsOwnLook) {
    CFontComboBox* box = MakeFontBox();
    EXPECT_EQ(box->TextLimit(), kFontTextLimit);
    EXPECT_EQ(box->Items().size(), 6u) << "five web-safe faces and the switch";
    box->SelectFace("Verdana", 1);
    // The empty steps let further timer ticks pass, so the popup can paint before its picture is
    // taken.
    RunSteps({[&] { box->Popup(); }, [] {}, [] {}});
    ASSERT_TRUE(box->IsPopupShown());
    wxWindow* popup = box->GetPopupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(popup), "fontbox-list.png"));
    RunSteps({[&] { box->Dismiss(); }, [] {}});
}

TEST_F(TextEditorBarsTest, TypedLettersCompleteTheNameAndSelectTheTail) {
    CFontComboBox* box = MakeFontBox();
    wxTextCtrl* edit = box->GetTextCtrl();
    // Selecting everything first makes the "t" replace the old text. Tahoma also starts with "t",
    // so it is the "i" that settles on Times New Roman.
    RunSteps({[&] { edit->SetFocus(); }, [&] { edit->SelectAll(); }, [&] { m_simulator.Char('t'); },
              [&] { m_simulator.Char('i'); }, [] {}});
    EXPECT_EQ(box->GetText(), "Times New Roman");
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // The two typed letters stay unselected and the completed rest, positions 2 to 15 of the
    // 15-character name, is selected, so the next letter typed would replace it.
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 15);
}

TEST_F(TextEditorBarsTest, TheSwitchEntryChosenWithTheMouseFlipsTheListAndFocusesTheOwner) {
    CFontComboBox* box = MakeFontBox();
    ASSERT_TRUE(box->WebSafeOnly());
    // The switch is the last entry: with five faces before it, its index is 5.
    const int last = int(box->Items().size()) - 1;
    ASSERT_EQ(box->Items()[size_t(last)].text, kShowAllFontsText);
    RunSteps({[&] { box->Popup(); }, [] {}, [] {}});
    wxWindow* popup = box->GetPopupWindow();
    ASSERT_NE(popup, nullptr);
    // Rows have equal height, so the last one starts at last * kFontEntryHeight; 7 pixels more
    // lands inside it.
    const wxPoint entry = ScreenPoint(popup, wxPoint(40, last * kFontEntryHeight + 7));
    RunSteps(
        {[&] { m_simulator.MouseMove(entry); }, [&] { m_simulator.MouseClick(); }, [] {}, [] {}});
    EXPECT_FALSE(box->WebSafeOnly());
    EXPECT_EQ(m_tips, 1) << "the one-time tip is asked for";
    const std::vector<std::string> all = Texts(*box);
    // DejaVu Serif is not among the web-safe faces, so finding it shows the full list is in place;
    // the switch entry now offers the way back.
    EXPECT_NE(std::find(all.begin(), all.end(), "DejaVu Serif"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), kShowWebSafeFontsText), all.end());
    // Waited for, as the focus may move only after the click's steps are over.
    EXPECT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == m_owner; }))
        << "the focus goes back to the owner edit";
}

TEST_F(TextEditorBarsTest, TheRulerDragsItsMarkerFromWithinTenPixels) {
    auto* ruler = new COBJTextDialogRuler(m_frame, 400);
    ruler->SetPosition(wxPoint(10, 60));
    std::vector<int> widths;
    ruler->onSetTextWidth = [&](int width) { widths.push_back(width); };
    ruler->SetRulerPosition(250);
    RunFor(150);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(ruler), "text-ruler.png"));
    const int y = 12;
    // The marker stands at 250 and the button goes down at 241, 9 pixels away, so the drag starts.
    // Passing 200 reports nothing; the release at 180 reports once. The width is the pointer's own
    // position, without the 9 pixels of the first grip.
    RunSteps({[&] { m_simulator.MouseMove(ScreenPoint(ruler, wxPoint(241, y))); },
              [&] { m_simulator.MouseDown(); },
              [&] { m_simulator.MouseMove(ScreenPoint(ruler, wxPoint(200, y))); },
              [&] { m_simulator.MouseMove(ScreenPoint(ruler, wxPoint(180, y))); },
              [&] { m_simulator.MouseUp(); }, [] {}});
    EXPECT_EQ(widths, (std::vector<int>{180}));
    EXPECT_TRUE(ruler->Drag().WidthChanged());
    // Cleared so that the check at the end can tell whether the second attempt set it again.
    ruler->Drag().ClearWidthChanged();
    // Exactly ten pixels away: no drag.
    RunSteps({[&] { m_simulator.MouseMove(ScreenPoint(ruler, wxPoint(190, y))); },
              [&] { m_simulator.MouseDown(); },
              [&] { m_simulator.MouseMove(ScreenPoint(ruler, wxPoint(300, y))); },
              [&] { m_simulator.MouseUp(); }, [] {}});
    // The marker is at 180 and the press was at 190, so the move to 300 changed neither the
    // reported widths nor the committed one.
    EXPECT_EQ(widths.size(), 1u);
    EXPECT_EQ(ruler->Drag().Committed(), 180);
    EXPECT_FALSE(ruler->Drag().WidthChanged());
}

TEST_F(TextEditorBarsTest, TheCancelPanePostsOnlyWhenTheButtonIsReleasedOverIt) {
    auto* bar = new CDlgStatusBar(m_frame);
    bar->SetSize(wxRect(0, 250, 520, 22));
    std::vector<int> posted;
    bar->onCommand = [&](int command) { posted.push_back(command); };
    RunFor(150);
    const wxRect cancel = bar->PaneRect(kStatusCancelPane);
    // PaneRect is relative to the bar, so the point is turned into screen coordinates for the
    // simulated mouse.
    const wxPoint inside = ScreenPoint(bar, cancel.GetPosition() + wxPoint(20, 8));
    const wxPoint outside = ScreenPoint(bar, wxPoint(20, 8));
    // The pressed look is checked between the mouse events, since it exists only while the button
    // is held: down over the pane, up again once the pointer leaves it.
    RunSteps({[&] { m_simulator.MouseMove(inside); }, [&] { m_simulator.MouseDown(); },
              [&] { EXPECT_TRUE(bar->Buttons().Pressed(kStatusCancelPane)); },
              [&] { m_simulator.MouseMove(outside); },
              [&] { EXPECT_FALSE(bar->Buttons().Pressed(kStatusCancelPane)); },
              [&] { m_simulator.MouseUp(); }, [] {}});
    EXPECT_TRUE(posted.empty()) << "released away from the pane";
    // Leaving the pane does not end the press: coming back before the release still posts, and
    // only once.
    RunSteps({[&] { m_simulator.MouseMove(inside); }, [&] { m_simulator.MouseDown(); },
              [&] { m_simulator.MouseMove(outside); }, [&] { m_simulator.MouseMove(inside); },
              [&] { m_simulator.MouseUp(); }, [] {}, [] {}});
    EXPECT_EQ(posted, (std::vector<int>{2}));
}

TEST_F(TextEditorBarsTest, TheTimerShowsCapsLockTheOverwriteModeAndTheLine) {
    auto* control = new CRichEditCtrlEx(m_frame, 1161, wxPoint(10, 60), wxSize(300, 120));
    control->SetCaretBlinkTime(0);
    control->Engine().SetText("one\rtwo");
    control->Engine().SetSel(5, 5);
    auto* bar = new CDlgStatusBar(m_frame);
    bar->SetSize(wxRect(0, 250, 520, 22));
    bar->SetPaneText(0, "For Help, press F1");
    // The callback keeps the control's pointer, so the indicators are stopped at the end of the
    // test, before TearDown destroys the control.
    bar->StartIndicators([control] { return ReadIndicators(control->Engine()); });
    RunFor(400);
    EXPECT_EQ(bar->PaneText(kStatusLinePane), "Line 2");
    // Caps Lock may be on already; the checks below wait for a change from this state and then for
    // the return to it.
    const bool capsBefore = bar->IndicatorShown(kStatusCapsPane);
    EXPECT_FALSE(bar->IndicatorShown(kStatusOverwritePane));
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(bar), "text-statusbar.png"));
    RunSteps({[&] { m_simulator.Char(WXK_CAPITAL); }, [] {}});
    EXPECT_TRUE(RunUntil([&] { return bar->IndicatorShown(kStatusCapsPane) != capsBefore; }))
        << "Caps Lock did not reach the pane";
    // A second press puts the lock back, as it belongs to the display server and would carry over
    // to later tests.
    RunSteps({[&] { m_simulator.Char(WXK_CAPITAL); }, [] {}});
    EXPECT_TRUE(RunUntil([&] { return bar->IndicatorShown(kStatusCapsPane) == capsBefore; }));
    // Insert must reach the edit control, whose engine holds the overwrite mode, so the control
    // takes the focus first.
    RunSteps({[&] { control->SetFocus(); }, [&] { m_simulator.Char(WXK_INSERT); }, [] {}});
    EXPECT_TRUE(RunUntil([&] { return bar->IndicatorShown(kStatusOverwritePane); }));
    RunSteps({[&] { m_simulator.Char(WXK_INSERT); }, [] {}});
    EXPECT_TRUE(RunUntil([&] { return !bar->IndicatorShown(kStatusOverwritePane); }))
        << "Insert twice shows OVR off again";
    bar->StopIndicators();
}

} // namespace gui
