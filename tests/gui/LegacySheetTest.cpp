// The legacy sheets' frame on screen: a typed value out of range keeps the
// page and the sheet with the one message, a page that refuses to be left
// keeps the tab, Cancel asks every page first, and Esc is Cancel.
#include "ui/editors/legacy/sheet/LegacySheet.h"
#include "gui/GuiHarness.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/textctrl.h>

#include <string>

namespace gui {
namespace {

// Puts a real CLegacySheet with two RangePages on screen and works it inside the test process. A
// case writes text into a page's field or sets a page's flags, then changes the tab or presses a
// button and lets events run with RunFor. The outcome is read from the sheet's active page, from
// the pages' `value` and `cancels`, and from the questions m_boxes has collected.
class RangePage : public CLegacyPage {
public:
    RangePage(CLegacySheet& sheet, wxWindow* book) : CLegacyPage(sheet, book) {
        // Registered under id 10, the number by which Exchange and the test's Type both find the
        // field.
        Add(10, new wxTextCtrl(this, 10, ""));
    }
    // The order decides the message: "x" already fails as a number in Int, while 500 passes there
    // and is stopped by the range 1 to 100.
    void Exchange(CDataExchange& exchange) override {
        exchange.Int(10, value);
        exchange.IntRange(10, value, 1, 100);
    }
    // Returning false keeps the whole sheet open, so the other page's `cancels` must stay at 0 as
    // well.
    bool OnQueryCancel() override { return allowCancel; }
    void OnCancel() override { ++cancels; }
    // Starts within 1 to 100, so a page nobody has typed into passes its own check.
    int32_t value = 5;
    bool allowCancel = true;
    int cancels = 0;
};

class LegacySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sheet = new CLegacySheet(nullptr, "Sheet", CLegacySheet::Options{});
        m_sheet->AddPages(
            {{1, "One", "RangePage",
              [](CLegacySheet& sheet, wxWindow* book) { return new RangePage(sheet, book); }},
             {2, "Two", "RangePage",
              [](CLegacySheet& sheet, wxWindow* book) { return new RangePage(sheet, book); }}});
        m_sheet->Show();
        // Starts on page 0, the one Type writes to; RunFor lets the window appear before a case
        // acts.
        m_sheet->ActivatePage(0);
        RunFor(100);
    }
    void TearDown() override {
        // Null when a case has already seen the sheet go. Destroy on a top-level window is carried
        // out later by the event loop, hence the RunFor after it.
        if (m_sheet)
            m_sheet->Destroy();
        RunFor(50);
    }
    // The cast holds because both factories in SetUp make a RangePage.
    RangePage* Page(int index) { return static_cast<RangePage*>(m_sheet->Page(index)); }
    void Type(const char* text) {
        // ChangeValue sends no text event, so the sheet learns of the new text when it reads the
        // field.
        static_cast<wxTextCtrl*>(Page(0)->Control(10))->ChangeValue(text);
    }

    CScriptedUserInterface m_boxes;
    CLegacySheet* m_sheet = nullptr;
};

TEST_F(LegacySheetTest, AValueOutOfRangeKeepsThePageAndTheSheet) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
    } cases[] = {{"500", false, "Please enter an integer between 1 and 100."},
                 {"x", false, "Please enter an integer."},
                 {"42", true, nullptr}};
    // The accepted value stands last because it moves the sheet to page 1, while the refused ones
    // need page 0 in front.
    for (const Case& c : cases) {
        // Counted afresh in each round, so boxes raised by PressApply in the round before don't
        // disturb the check.
        const size_t asked = m_boxes.Questions().size();
        Type(c.typed);
        // SetSelection sends the page-changing events, which give the page its chance to refuse;
        // ChangeSelection would skip them.
        m_sheet->GetBookCtrl()->SetSelection(1);
        RunFor(60);
        EXPECT_EQ(m_sheet->ActivePage(), c.accepted ? 1 : 0) << c.typed;
        if (!c.accepted) {
            ASSERT_EQ(m_boxes.Questions().size(), asked + 1) << c.typed;
            EXPECT_STREQ(m_boxes.Questions().back().text, c.message);
            EXPECT_FALSE(m_sheet->PressApply()) << c.typed << ": the sheet refuses too";
            EXPECT_EQ(m_sheet->ActivePage(), 0);
        } else {
            EXPECT_EQ(Page(0)->value, 42);
        }
    }
}

TEST_F(LegacySheetTest, CancelAsksEveryPageAndEscapeIsCancel) {
    Page(1)->allowCancel = false;
    EXPECT_FALSE(m_sheet->PressCancel()) << "a page keeps the sheet open";
    EXPECT_TRUE(m_sheet->IsShown());
    // The second page refused, yet the first wasn't cancelled either: the question goes round
    // before a page is told to cancel.
    EXPECT_EQ(Page(0)->cancels, 0);
    Page(1)->allowCancel = true;
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(m_sheet);
    // ProcessEvent returns after the handlers have run, so the counters can be read at once,
    // before RunFor lets the sheet and its pages go.
    m_sheet->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(Page(0)->cancels, 1);
    EXPECT_EQ(Page(1)->cancels, 1);
    EXPECT_FALSE(m_sheet->IsShown());
    // A modeless sheet destroys itself once the event is over.
    RunFor(60);
    // Keeps TearDown from destroying the sheet a second time.
    m_sheet = nullptr;
}

} // namespace
} // namespace gui
