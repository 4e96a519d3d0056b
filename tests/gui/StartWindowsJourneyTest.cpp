// The windows a later start shows in front of the main window, seen from
// outside the program as a user sees them under a window manager: each on
// top of the program's windows with the focus, sent away by Escape alone.
#include "gui/JourneyFixture.h"
#include "gui/ProgramWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

constexpr const char* kStartScreenTitle = "What Would You Like To Do?";
// Long enough for a main window that comes up late to cover what is in
// front of it.
constexpr int kStaysInFrontMilliseconds = 1500;

class StartWindowsJourneyTest : public ProgramJourneyTest {
protected:
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        // A later run of the installed program, its start screen on.
        FinishFirstRun(true);
    }
    // Names the program's windows bottom to top, for a failure's message.
    std::string Stacking() {
        std::string names;
        for (WindowId window : m_journey->StackingOrder())
            names += "\"" + m_journey->TitleOf(window) + "\" ";
        return names;
    }
    bool InFront(WindowId window) {
        const std::vector<WindowId> stacked = m_journey->StackingOrder();
        return !stacked.empty() && stacked.back() == window && m_journey->ActiveWindow() == window;
    }
    // The window is the top one with the focus once it has painted, and
    // still is a while later.
    void ExpectInFront(WindowId window, const std::string& what) {
        m_journey->WaitForStill(m_journey->ScreenRect(window));
        EXPECT_TRUE(WaitFor([&] { return InFront(window); }, kJourneyWaitMilliseconds))
            << what << " is not in front: " << Stacking();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStaysInFrontMilliseconds));
        EXPECT_TRUE(InFront(window)) << what << " went behind: " << Stacking();
    }
};

TEST_F(StartWindowsJourneyTest, TheOfferAndTheStartScreenOpenInFrontAndGoByEscape) {
    ASSERT_TRUE(m_journey->Launch()) << m_journey->Failure();
    // The clock lets the offer in at some starts; it comes before the
    // start screen.
    const WindowId first = m_journey->WaitForNewWindow({}, kJourneyStartMilliseconds);
    ASSERT_NE(first, 0u) << "the start showed nothing in front of the frame";
    WindowId startScreen = first;
    if (m_journey->TitleOf(first).find(kStartScreenTitle) == std::string::npos) {
        ExpectInFront(first, "the offer");
        m_journey->Press("Escape");
        EXPECT_TRUE(m_journey->WaitForWindowClosed(first)) << "Escape left the offer open";
        startScreen = m_journey->WaitForWindow(kStartScreenTitle);
        ASSERT_NE(startScreen, 0u) << "no start screen after the offer";
    }
    ExpectInFront(startScreen, "the start screen");
    m_journey->Press("Escape");
    EXPECT_TRUE(m_journey->WaitForWindowClosed(startScreen)) << "Escape left the start screen open";
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
