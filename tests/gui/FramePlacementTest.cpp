// The frame's placement: the saved text, the reachability of a window saved
// off-screen, the first show's default size, and the window as the screen
// shows it at a first run and after a restart.
#include "gui/GuiAppTest.h"
#include "ui/frame/WindowPlacement.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

namespace gui {
namespace {

MonitorArea Monitor(LONG left, LONG top, LONG width, LONG height, bool primary) {
    const RECT area{left, top, left + width, top + height};
    return MonitorArea{area, area, primary};
}

// Three monitors side by side; the middle one is the primary, 1280 x 1024.
const std::vector<MonitorArea> kThreeMonitors = {
    Monitor(-1024, 0, 1024, 768, false),
    Monitor(0, 0, 1280, 1024, true),
    Monitor(1280, 0, 1920, 1080, false),
};

class FramePlacementTest : public GuiAppTest {};

TEST_F(FramePlacementTest, PlacementTextRoundTripsAndDamagedTextIsRefused) {
    WINDOWPLACEMENT placement;
    placement.flags = 2;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-8, -31};
    placement.rcNormalPosition = RECT{-20, 15, 1200, 990};
    WriteFramePlacement(placement);
    EXPECT_EQ(GetProfileString("Settings", "WindowPos"), "2,3,-1,-1,-8,-31,-20,15,1200,990");
    LayoutResetSwitch = 0;
    WINDOWPLACEMENT read;
    ASSERT_TRUE(ReadFramePlacement(read));
    EXPECT_EQ(FormatWindowPlacement(read), FormatWindowPlacement(placement));
    EXPECT_EQ(read.length, 44u);

    for (const char* damaged : {"1,1,0,0,0,0,10,10,500", "window", "1,1,0,0,x,0,10,10,500,400",
                                "1,1,0,0,0,0,10,10,500,99999999999"}) {
        WriteProfileString("Settings", "WindowPos", damaged);
        LayoutResetSwitch = 0;
        EXPECT_FALSE(ReadFramePlacement(read)) << damaged;
        EXPECT_EQ(LayoutResetSwitch, 1) << damaged;
    }
    LayoutResetSwitch = 0;
}

TEST_F(FramePlacementTest, AWindowSavedOutOfReachComesBackWithItsSize) {
    UseMonitors(kThreeMonitors);
    struct Case {
        RECT saved;
        RECT loaded;
    } cases[] = {
        // Past the primary's right edge: 40 pixels stay on it, the width kept.
        {{3000, 100, 3600, 500}, {1240, 100, 1840, 500}},
        // 500 wide, far to the left: its right 40 pixels stay on the screen.
        {{-800, 100, -300, 500}, {-460, 100, 40, 500}},
        // Above and below.
        {{100, -900, 700, -100}, {100, -760, 700, 40}},
        {{100, 2000, 700, 2400}, {100, 984, 700, 1384}},
        // Within reach: as saved.
        {{-100, 10, 400, 300}, {-100, 10, 400, 300}},
    };
    for (const Case& c : cases) {
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = c.saved;
        SaveWindowPlacement("EditorPos", placement);
        WINDOWPLACEMENT loaded;
        ASSERT_TRUE(LoadWindowPlacement("EditorPos", loaded));
        const RECT& r = loaded.rcNormalPosition;
        EXPECT_EQ(r.left, c.loaded.left) << c.saved.left;
        EXPECT_EQ(r.top, c.loaded.top) << c.saved.top;
        EXPECT_EQ(r.right, c.loaded.right) << c.saved.left;
        EXPECT_EQ(r.bottom, c.loaded.bottom) << c.saved.top;
    }
    WriteProfileString("Settings", "EditorPos", "1,1,0,0");
    WINDOWPLACEMENT loaded;
    EXPECT_FALSE(LoadWindowPlacement("EditorPos", loaded));
    EXPECT_FALSE(LoadWindowPlacement("NeverSaved", loaded));
}

TEST_F(FramePlacementTest, TheFirstShowTakesTheDefaultSizeCentredOnTheScreen) {
    struct Case {
        SIZE screen;
        int show;
        RECT normal;
        int showAfter;
    } cases[] = {
        {{1280, 1024}, SW_SHOWNORMAL, {225, 182, 1055, 842}, SW_SHOWNORMAL},
        // At most 660 high: the full height.
        {{1024, 600}, SW_SHOWNORMAL, {97, 0, 927, 600}, SW_SHOWNORMAL},
        // At most 830 wide: the full width, and a normal show maximises.
        {{800, 600}, SW_SHOWNORMAL, {0, 0, 800, 600}, SW_SHOWMAXIMIZED},
        {{800, 600}, SW_HIDE, {0, 0, 800, 600}, SW_HIDE},
    };
    for (const Case& c : cases) {
        RECT normal{0, 0, 400, 250};
        EXPECT_EQ(DefaultFramePlacement(normal, c.screen, c.show), c.showAfter);
        EXPECT_EQ(normal.left, c.normal.left) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(normal.top, c.normal.top) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(normal.right, c.normal.right) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(normal.bottom, c.normal.bottom) << c.screen.cx << "x" << c.screen.cy;
    }
}

TEST_F(FramePlacementTest, TheFrameAtAFirstRunAndAfterARestartWhereItWasLeft) {
    // The first run after this installation.
    AppWorld::StampInstallation("03/07/2014 18:05:09");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(IsFirstRun());
    ASSERT_NE(Frame(), nullptr);
    RunFor(300);
    EXPECT_EQ(Frame()->GetScreenRect(), wxRect(225, 182, 830, 660));
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Frame()), "frame-first-run.png"));

    RunSteps({[this] { Frame()->SetSize(100, 80, 900, 700); }});
    Restart();
    EXPECT_EQ(GetProfileString("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,100,80,1000,780");
    EXPECT_EQ(GetProfileInt("ToolBars", "Flags", -1), UINT(kDefaultBarFlags & ~0x100));

    WriteProfileInt("Document", "StartTips", 0);
    ASSERT_TRUE(Start());
    RunFor(300);
    EXPECT_EQ(Frame()->GetScreenRect(), wxRect(100, 80, 900, 700));
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Frame()), "frame-restarted.png"));
}

TEST_F(FramePlacementTest, CtrlHeldAtStartIgnoresTheSavedPlacement) {
    FinishFirstRun();
    WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,100,80,1000,780");
    wxUIActionSimulator simulator;
    BOOL started = FALSE;
    RunSteps({[&] { simulator.KeyDown(WXK_CONTROL); }, [&] { started = Start(); },
              [&] { simulator.KeyUp(WXK_CONTROL); }});
    ASSERT_TRUE(started);
    ASSERT_TRUE(m_app->ControlHeldAtStart());
    EXPECT_EQ(Frame()->GetScreenRect(), wxRect(225, 182, 830, 660));
}

// Needs a window manager: Xvfb alone cannot maximise a window.
class FrameWindowManagerTest : public GuiAppTest {};

TEST_F(FrameWindowManagerTest, ASmallScreenShowsTheFrameMaximised) {
    UseMonitors({Monitor(0, 0, 800, 600, true)});
    FinishFirstRun();
    ASSERT_TRUE(Start());
    // The window manager answers in its own time on a loaded machine.
    EXPECT_TRUE(RunUntil([this] { return Frame()->IsMaximized(); }, 10000));
    EXPECT_GE(Frame()->GetSize().x, 800);
}

TEST_F(FrameWindowManagerTest, ClosingWhileMinimisedSavesNeitherPlacementNorBars) {
    FinishFirstRun();
    ASSERT_TRUE(Start());
    RunSteps({[this] { Frame()->Iconize(); }});
    ASSERT_TRUE(RunUntil([this] { return Frame()->IsIconized(); }, 10000));
    Restart();
    EXPECT_TRUE(GetProfileString("Settings", "WindowPos").IsEmpty());
    EXPECT_EQ(GetProfileInt("ToolBars", "Flags", -1), UINT(-1));
}

} // namespace
} // namespace gui
