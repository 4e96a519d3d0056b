// The rich-edit control under Xvfb, driven through the X server one step
// per timer tick: typed text, Shift+arrows, Ctrl+B taken by the owner's key
// callback, the clipboard as RTF and text, links and selection changes from
// clicks and moves, scrolling to the caret, and a picture of mixed formats.
#include "ui/editors/richtext/RichEditCtrl.h"
#include "app/editors/richtext/RichEditWords.h"
#include "gui/GuiHarness.h"
#include "support/RecordingRichEdit.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <string>

namespace gui {
namespace {

// Puts one rich-edit control and a button in a plain frame, without the application. Keys and
// clicks go through the simulator to the X server, while the tests load text and read the outcome
// directly from the control's engine. What the control reports to its owner is collected in
// m_notify, and the event mask set by a test decides which reports it asks for.
class RichEditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "rich edit", wxPoint(30, 30), wxSize(420, 260));
        m_control = new CRichEditCtrlEx(m_frame, 1161, wxPoint(10, 10), wxSize(380, 150));
        m_button = new wxButton(m_frame, wxID_ANY, "elsewhere", wxPoint(10, 170), wxSize(100, 30));
        m_control->SetCaretBlinkTime(0);
        m_control->SetNotify(&m_notify);
        m_frame->Show();
        // Simulated clicks go to whatever window lies under the pointer, so the frame must be on
        // top before any step runs.
        m_frame->Raise();
        RunFor(200);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the control is detached from it first.
        // Destroy may delete the frame only later, and the RunFor below gives it time to do so
        // while the fixture still exists.
        m_control->SetNotify(nullptr);
        m_frame->Destroy();
        RunFor(60);
    }
    CRichEditCore& Engine() { return m_control->Engine(); }
    // The range from 0 to -1 is the whole text, hidden characters included. It comes in the
    // engine's code page, not in UTF-8.
    std::string Text() { return Engine().GetTextRange(0, -1); }
    void Load(const std::string& rtf) {
        // A failure here only leaves Load. The test is marked as failed but runs on with whatever
        // text the control holds.
        ASSERT_EQ(Engine().StreamIn(SF_RTF, rtf), RtfReadResult::Ok);
    }
    // The screen point over the left half of the character.
    wxPoint ScreenOf(int position, int dy = 4) {
        const POINT client = Engine().PosFromChar(position);
        // Two pixels in from the left edge of the character, so that a click puts the caret before
        // it and not after it.
        return ScreenPoint(m_control, wxPoint(client.x + 2, client.y + dy));
    }
    // Returns the key press as a step and presses nothing yet. The code and modifiers are copied,
    // so the step can be run after this call has ended.
    Step Key(int code, int modifiers = wxMOD_NONE) {
        return [this, code, modifiers] { m_simulator.Char(code, modifiers); };
    }
    std::vector<Step> Typing(const std::string& text) {
        std::vector<Step> steps;
        for (char c : text)
            steps.push_back(Key(int(c)));
        return steps;
    }

    wxFrame* m_frame = nullptr;
    CRichEditCtrlEx* m_control = nullptr;
    wxButton* m_button = nullptr;
    RecordingRichEditNotify m_notify;
    wxUIActionSimulator m_simulator;
};

} // namespace

TEST_F(RichEditCtrlTest, TypingShiftArrowsAndCtrlBThroughTheKeyCallback) {
    // The key events are needed for the callback to be asked at all; the other two flags feed the
    // change and selection records checked below.
    Engine().SetEventMask(ENM_KEYEVENTS | ENM_CHANGE | ENM_SELCHANGE);
    // The owner takes Ctrl+B, as the editors' key handling does.
    m_notify.swallowKey = [this](const RichKeyEvent& key) {
        // False passes the key on to the control. Everything but the press of Ctrl+B has to take
        // this way, or the typed text would not arrive.
        if (key.message != RichKeyMessage::KeyDown || key.key != RichKey::Letter ||
            key.letter != 'B' || !key.control)
            return false;
        CHARFORMAT2 bold;
        bold.dwMask = CFM_BOLD;
        // Switches bold to the opposite of what the selection has. The mask names bold alone, so
        // the other formats stay as they are.
        bold.dwEffects =
            (Engine().GetCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD) ? 0 : CFE_BOLD;
        Engine().SetCharFormat(SCF_SELECTION, bold);
        return true;
    };
    std::vector<Step> steps = {[this] { m_control->SetFocus(); }};
    for (const Step& step : Typing("hello world"))
        steps.push_back(step);
    // The caret stands at 11 after the typing, and five steps to the left select 6 to 11, the word
    // "world".
    for (int i = 0; i < 5; ++i)
        steps.push_back(Key(WXK_LEFT, wxMOD_SHIFT));
    steps.push_back(Key('b', wxMOD_CONTROL));
    RunSteps(steps);
    RunFor(100);

    EXPECT_EQ(Text(), "hello world");
    EXPECT_EQ(Engine().GetSel(), (CHARRANGE{6, 11}));
    for (int position = 0; position < 11; ++position)
        EXPECT_EQ(Engine().Story().FormatAt(position).Has(CFE_BOLD), position >= 6) << position;
    // One change for each of the 11 typed characters; the bold format may add more, so this is a
    // lower bound.
    EXPECT_GE(m_notify.changes, 11);
    ASSERT_FALSE(m_notify.selections.empty());
    EXPECT_EQ(m_notify.selections.back().range, (CHARRANGE{6, 11}));
    EXPECT_EQ(m_notify.selections.back().type, WORD(SEL_TEXT | SEL_MULTICHAR));

    // Backspace, and overwrite after Insert.
    RunSteps({Key(WXK_END), Key(WXK_BACK), Key(WXK_HOME), Key(WXK_INSERT), Key('j'),
              Key(WXK_INSERT), Key('x')});
    RunFor(100);
    EXPECT_EQ(Text(), "jxello worl");
}

TEST_F(RichEditCtrlTest, CopyAndPasteCarryRtfAndText) {
    Load("{\\rtf1\\ansi {\\b bold} and plain}");
    // Four Shift+Right steps from the start select "bold", and End drops the selection so that the
    // paste adds to the text and replaces nothing.
    RunSteps({[this] { m_control->SetFocus(); }, Key(WXK_HOME), Key(WXK_RIGHT, wxMOD_SHIFT),
              Key(WXK_RIGHT, wxMOD_SHIFT), Key(WXK_RIGHT, wxMOD_SHIFT), Key(WXK_RIGHT, wxMOD_SHIFT),
              Key('c', wxMOD_CONTROL), Key(WXK_END), Key('v', wxMOD_CONTROL)});
    RunFor(150);
    EXPECT_EQ(Text(), "bold and plainbold");
    // The first text is 14 characters long, so the pasted word covers 14 to 18. Position 15 shows
    // that its bold came along, and 13 that the text before it stayed plain.
    EXPECT_TRUE(Engine().Story().FormatAt(15).Has(CFE_BOLD));
    EXPECT_FALSE(Engine().Story().FormatAt(13).Has(CFE_BOLD));
    EXPECT_TRUE(Engine().CanPaste());

    // Text from elsewhere arrives in the engine's code page.
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes over the data object, so it is not deleted here. The two UTF-8 bytes of
    // the accented letter must arrive as the single byte 0xE9.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("caf\xc3\xa9")));
    // Has to be closed before the key step, because the control opens the clipboard itself to
    // paste.
    wxTheClipboard->Close();
    RunSteps({Key('v', wxMOD_CONTROL)});
    RunFor(150);
    EXPECT_EQ(Text(), "bold and plainboldcaf\xe9");
}

TEST_F(RichEditCtrlTest, ClicksAndMovesReportLinksAndSelectionChanges) {
    Load("{\\rtf1\\ansi\\fs24 go {\\v\\protect <a href=\"x\">}there{\\v\\protect </a>} now "
         "and then}");
    CHARFORMAT2 link;
    link.dwMask = CFM_LINK;
    link.dwEffects = CFE_LINK;
    // Hidden characters count too: "go " is 3 and the opening tag 12, so "there" covers 15 to 20.
    // The closing tag takes 4 and a space 1, which puts "now" at 25.
    Engine().SetSel(15, 20);
    Engine().SetCharFormat(SCF_SELECTION, link);
    Engine().SetSel(0, 0);
    // Switched on only after the setup has moved the selection, so that the first selection
    // recorded is one made by the mouse.
    Engine().SetEventMask(ENM_LINK | ENM_SELCHANGE);
    m_notify.swallowLinks = true;
    RunFor(100);
    const int now = 25; // the "now" after the link
    // The link is hovered, then pressed with each button. A click on "now" follows, and after the
    // pause a drag over six characters, from 25 to 31.
    RunSteps({[this] { m_simulator.MouseMove(ScreenOf(17)); },
              [this] { m_simulator.MouseClick(wxMOUSE_BTN_LEFT); },
              [this] { m_simulator.MouseClick(wxMOUSE_BTN_RIGHT); },
              [this, now] { m_simulator.MouseMove(ScreenOf(now)); },
              [this] { m_simulator.MouseClick(wxMOUSE_BTN_LEFT); },
              // Past the double-click time before the next press.
              [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {},
              [this] { m_simulator.MouseDown(wxMOUSE_BTN_LEFT); },
              [this, now] { m_simulator.MouseMove(ScreenOf(now + 6)); },
              [this] { m_simulator.MouseUp(wxMOUSE_BTN_LEFT); }});
    RunFor(150);

    bool moved = false;
    bool pressed = false;
    bool right = false;
    // Every link report must name the whole link, wherever the pointer was in it. With no reports
    // the loop checks nothing, and the three flags below fail instead.
    for (const RecordingRichEditNotify::Link& seen : m_notify.links) {
        EXPECT_EQ(seen.range, (CHARRANGE{15, 20}));
        moved = moved || seen.message == RichMouseMessage::Move;
        pressed = pressed || seen.message == RichMouseMessage::LeftDown;
        right = right || seen.message == RichMouseMessage::RightDown;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(right);
    // Fatal, because front() and back() below must not be called on an empty list.
    ASSERT_GE(m_notify.selections.size(), 2u);
    // The swallowed press on the link moved nothing; the click on "now" did.
    EXPECT_EQ(m_notify.selections.front().range, (CHARRANGE{now, now}));
    EXPECT_EQ(m_notify.selections.front().type, SEL_EMPTY);
    EXPECT_EQ(m_notify.selections.back().range, (CHARRANGE{now, now + 6}));
    EXPECT_EQ(m_notify.selections.back().type, WORD(SEL_TEXT | SEL_MULTICHAR));
}

TEST_F(RichEditCtrlTest, TheWindowScrollsToTheCaret) {
    std::string rtf = "{\\rtf1\\ansi ";
    // Forty paragraphs and a last line are far more than the control's 150 pixels can show, so
    // Ctrl+End has to scroll.
    for (int line = 0; line < 40; ++line)
        rtf += "line " + std::to_string(line) + "\\par ";
    Load(rtf + "last}");
    RunSteps({[this] { m_control->SetFocus(); }, Key(WXK_END, wxMOD_CONTROL)});
    RunFor(100);
    int x = 0;
    int y = 0;
    m_control->GetViewStart(&x, &y);
    EXPECT_GT(y, 0);
    // The window and the engine each keep a scroll position. They must agree, or text would be
    // drawn in one place and clicked in another.
    EXPECT_EQ(Engine().ScrollPosition().y, y);
    const RECT caret = Engine().CaretRect();
    // The caret rectangle counts from the top of the visible area, so it must lie wholly between 0
    // and the client height.
    EXPECT_GE(caret.top, 0);
    EXPECT_LE(caret.bottom, m_control->GetClientSize().y);
    RunSteps({Key(WXK_HOME, wxMOD_CONTROL)});
    RunFor(100);
    m_control->GetViewStart(&x, &y);
    EXPECT_EQ(y, 0);
}

TEST_F(RichEditCtrlTest, MixedFormatsAHiddenTagLinkAndAMarkedWordLookAsTheGoldenPicture) {
    Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
         "{\\colortbl;\\red200\\green0\\blue0;\\red255\\green230\\blue120;}"
         "\\f0\\fs22 Plain {\\b bold} {\\i italic} {\\ul under} {\\strike struck} "
         "{\\cf1 red} {\\f1\\fs32 Times}\\par "
         "See {\\v\\protect <a href=\"page://   2:second\">}the link{\\v\\protect </a>} and a "
         "{\\highlight2 marked} word.\\par\\qc centred}");
    CHARFORMAT2 link;
    link.dwMask = CFM_LINK;
    link.dwEffects = CFE_LINK;
    // Searched for rather than counted, because the hidden tag in front of it shifts the
    // positions. A negative start means the text was not found.
    const CHARRANGE found = Engine().FindText(FR_DOWN, {0, -1}, "the link");
    ASSERT_GE(found.cpMin, 0);
    Engine().SetSel(found.cpMin, found.cpMax);
    Engine().SetCharFormat(SCF_SELECTION, link);
    // An empty selection keeps highlighting out of the picture, and moving the focus to the button
    // keeps the keyboard focus out of the control.
    Engine().SetSel(0, 0);
    m_button->SetFocus();
    RunFor(300);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(m_control), "richedit-formats.png"));
}

} // namespace gui
