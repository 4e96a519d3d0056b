// The main window's own commands reached as a user reaches them: the option
// sheets and Print Setup from their menus, a bar hidden and shown again from
// View > Toolbars, and the help pages from F1.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

using FrameJourneyTest = ProgramJourneyTest;

TEST_F(FrameJourneyTest, TheMenusOpenTheirWindowsAndEscapeClosesThem) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    struct Case {
        const char* what;
        char menu;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Options > Project Options", 't', {"p"}},
        {"Options > Workspace Options", 't', {"w"}},
        {"Options > Guide/Display Options", 't', {"g"}},
        {"View > Toolbar Options", 'v', {"o"}},
        {"File > Print Setup", 'f', {"u"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_journey->Menu(c.menu, c.keys)) << m_journey->Failure();
        const WindowId window = m_journey->WaitForNewWindow({});
        ASSERT_NE(window, 0u) << "no window opened";
        m_journey->Press("Escape");
        EXPECT_TRUE(m_journey->WaitForWindowClosed(window)) << m_journey->TitleOf(window);
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(FrameJourneyTest, ABarHiddenFromTheViewMenuComesBackFromIt) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
    // The File bar and the Page bar beside it, below the menu bar (the
    // object combo further right may show another part of its text after
    // the bars are laid out again).
    const wxRect bars(frame.x, frame.y + 30, 380, 60);
    ASSERT_TRUE(m_journey->WaitForStill(frame));
    const wxImage shown = m_journey->Capture(bars);
    // View > Toolbars > File Bar.
    ASSERT_TRUE(m_journey->Menu('v', {"t", "f"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForChange(bars, shown)) << "the File bar did not go";
    ASSERT_TRUE(m_journey->WaitForStill(frame));
    const wxImage hidden = m_journey->Capture(bars);
    ASSERT_TRUE(m_journey->Menu('v', {"t", "f"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForChange(bars, hidden)) << "the File bar did not come back";
    ASSERT_TRUE(m_journey->WaitForStill(frame));
    const PictureComparison back =
        ComparePictures(shown, m_journey->Capture(bars), wxPoint(0, 0), 24);
    EXPECT_LE(back.strayed, 20) << "the bars differ from before the File bar was hidden";
    if (HasFailure()) {
        ProgramJourney::KeepPicture(shown, "bars-before");
        ProgramJourney::KeepPicture(m_journey->Capture(bars), "bars-after");
    }
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(FrameJourneyTest, F1OpensTheHelpPages) {
    ClearOpenerLog();
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    m_journey->Press("F1");
    EXPECT_TRUE(
        WaitForOpener("https://www.plenwick.example/support/zk.html", kJourneyWaitMilliseconds))
        << OpenerLog();
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
