// The colour text pane: lines appended one by one, system colours for -1,
// and the blinking's timer and phases.
#include "ui/dialogs/EditEx.h"
#include "gui/GuiHarness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>

namespace gui {
namespace {

// Checks a pane with the id 2300 in a shown frame, made anew for each test, by reading its state
// back through getters, not by looking at pixels. System turns a wx colour into a COLORREF for
// comparison. The blink test calls BlinkTick itself, so the phases do not depend on waiting for
// the timer.
class EditExTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "pane");
        m_pane = new CEditEx(m_frame, 2300, wxDefaultPosition, wxSize(200, 80));
        m_frame->Show();
    }
    void TearDown() override {
        m_frame->Destroy();
        RunFor(40);
    }
    static COLORREF System(wxSystemColour index) {
        const wxColour colour = wxSystemSettings::GetColour(index);
        return RGB(colour.Red(), colour.Green(), colour.Blue());
    }
    wxFrame* m_frame = nullptr;
    CEditEx* m_pane = nullptr;
};

TEST_F(EditExTest, AppendLineAddsOneLineBreakBetweenLines) {
    m_pane->AppendLine("first");
    EXPECT_EQ(m_pane->GetValue(), "first");
    m_pane->AppendLine("second");
    EXPECT_EQ(m_pane->GetValue(), "first\r\nsecond");
    // The break goes in before the new line, so an empty line still leaves one at the end.
    m_pane->AppendLine("");
    EXPECT_EQ(m_pane->GetValue(), "first\r\nsecond\r\n");
}

TEST_F(EditExTest, MinusOneMeansTheSystemColours) {
    m_pane->SetTextColour(RGB(200, 0, 0));
    m_pane->SetBackgroundColour(RGB(0, 0, 200));
    EXPECT_EQ(m_pane->GetTextColour(), RGB(200, 0, 0));
    EXPECT_EQ(m_pane->GetBackgroundColour(), RGB(0, 0, 200));
    // As a COLORREF this is 0xFFFFFFFF, whose top byte no RGB value sets, so it cannot be mistaken
    // for a colour.
    m_pane->SetTextColour(COLORREF(-1));
    m_pane->SetBackgroundColour(COLORREF(-1));
    EXPECT_EQ(m_pane->GetTextColour(), System(wxSYS_COLOUR_BTNTEXT));
    EXPECT_EQ(m_pane->GetBackgroundColour(), System(wxSYS_COLOUR_BTNFACE));
}

TEST_F(EditExTest, BlinkingSharesOneTimerAndFlipsThePhases) {
    struct Case {
        int speed;
        int interval;
    } cases[] = {{0, 2000}, {1, 1000}, {2, 500}, {3, 3}, {250, 250}};
    // Speeds 0 to 2 stand for fixed intervals; 3 and 250 come back unchanged as the interval.
    for (const Case& c : cases)
        EXPECT_EQ(CEditEx::IntervalForSpeed(c.speed), c.interval) << c.speed;

    int notices = 0;
    m_frame->Bind(EVT_BLINK_NOTICE, [&notices](wxCommandEvent& event) {
        EXPECT_EQ(event.GetInt(), 2300);
        ++notices;
    });
    m_pane->SetBlinkNotify(m_frame, 1024);
    m_pane->SetTextBlinkColours(RGB(1, 1, 1), RGB(2, 2, 2));
    // The second argument is the speed: 2 gives 500 ms.
    m_pane->SetTextBlink(1, 2);
    EXPECT_TRUE(m_pane->IsBlinkTimerRunning());
    EXPECT_EQ(m_pane->BlinkInterval(), 500);
    EXPECT_EQ(m_pane->CurrentTextColour(), RGB(1, 1, 1));
    m_pane->BlinkTick();
    EXPECT_EQ(m_pane->CurrentTextColour(), RGB(2, 2, 2));
    m_pane->BlinkTick();
    EXPECT_EQ(m_pane->CurrentTextColour(), RGB(1, 1, 1));
    // 60 ms is far below the interval, so the timer should add no tick. The two ticks above, one
    // full round of the colours, give one notice.
    RunFor(60);
    EXPECT_EQ(notices, 1);
    // Starting the background's blink takes the timer over.
    m_pane->SetBackgroundBlink(1, 1);
    EXPECT_EQ(m_pane->BlinkInterval(), 1000);
    // Both blinks share the timer, so both are switched off before it is expected to stop.
    m_pane->SetTextBlink(0, 0);
    m_pane->SetBackgroundBlink(0, 0);
    EXPECT_FALSE(m_pane->IsBlinkTimerRunning());
    EXPECT_EQ(m_pane->CurrentTextColour(), m_pane->GetTextColour());
}

} // namespace
} // namespace gui
