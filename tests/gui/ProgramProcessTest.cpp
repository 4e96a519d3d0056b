// The whole program as a user starts it: QELTobbinV2 as a child process on
// the test's X server, its frame found among the server's windows, read
// from the screen, moved and closed as a window manager would, and what it
// wrote at closing read back from its settings.
#include "app/BarOptions.h"
#include "gui/GuiAppTest.h"
#include "gui/ProgramWindows.h"
#include "ui/frame/WindowPlacement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// The number of different colours in the picture, up to `limit`.
size_t ColourCount(const wxImage& picture, size_t limit) {
    std::set<unsigned long> colours;
    for (int y = 0; y < picture.GetHeight() && colours.size() < limit; ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x)
            colours.insert((unsigned long)(picture.GetRed(x, y)) << 16 |
                           (unsigned long)(picture.GetGreen(x, y)) << 8 | picture.GetBlue(x, y));
    }
    return colours.size();
}

class ProgramProcessTest : public GuiAppTest {
protected:
    // The frame's title ends with the product's name.
    static constexpr const char* kTitle = " - Corvatek Plenwick";

    // Starts the program and waits for its frame.
    Window StartProgram(ChildProgram& program) {
        Window frame = 0;
        WaitFor(
            [&] {
                frame = m_screen.WindowTitled(program.Pid(), kTitle);
                return frame != 0 || !program.Running();
            },
            15000);
        return frame;
    }
    // Closes every window the program shows until it ends, as often as
    // they come: a start screen before the frame, whatever the closing
    // opens (the offer at closing, by the clock) after it.
    bool CloseProgram(ChildProgram& program, Window frame) {
        int round = 0;
        return WaitFor(
            [&] {
                if (!program.Running())
                    return true;
                if (round++ % 20 == 0) {
                    std::vector<Window> windows = m_screen.WindowsOf(program.Pid());
                    for (Window window : windows) {
                        if (window != frame)
                            m_screen.RequestClose(window);
                    }
                    if (windows.size() == 1 && windows.front() == frame)
                        m_screen.RequestClose(frame);
                }
                return false;
            },
            15000);
    }

    Screen m_screen;
};

TEST_F(ProgramProcessTest, TheProgramOpensItsFrameAndWritesItsLayoutWhenClosed) {
    ASSERT_TRUE(m_screen.Open());
    const std::string program = QELTOBBIN_PATH;
    // Installed, never started: the first start is the first run, and its
    // orderly end makes the next one a later run.
    AppWorld::StampInstallation("03/07/2014 18:05:09");

    // First run: the default size centred on the screen (no window manager:
    // the whole screen is the work area).
    ChildProgram first({program});
    const Window frame = StartProgram(first);
    ASSERT_NE(frame, 0u) << "no frame appeared; the program "
                         << (first.Running() ? "runs" : "ended");
    ASSERT_TRUE(WaitFor([&] { return m_screen.ScreenRect(frame).GetWidth() == 830; }, 3000));
    EXPECT_EQ(m_screen.ScreenRect(frame), wxRect((1280 - 830) / 2, (1024 - 660) / 2, 830, 660));
    // The frame has painted: menus, bars and panes, not one flat colour.
    EXPECT_TRUE(WaitFor(
        [&] { return ColourCount(CaptureScreen(m_screen.ScreenRect(frame)), 8) >= 8; }, 3000));

    // The user moves and sizes it, then closes it.
    const wxRect moved(60, 40, 900, 700);
    m_screen.MoveResize(frame, moved);
    ASSERT_TRUE(WaitFor([&] { return m_screen.ScreenRect(frame) == moved; }, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(CloseProgram(first, frame)) << "the program did not end";
    EXPECT_EQ(first.ExitStatus(), 0);

    ResetRegistryCache();
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(ReadFramePlacement(placement)) << GetProfileString("Settings", "WindowPos", "");
    const RECT& normal = placement.rcNormalPosition;
    EXPECT_EQ(
        wxRect(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top),
        moved);
    // The defaults' bits that stand for no bar (0x100 of "Flags", 0x80 of
    // "Label") are not written back.
    EXPECT_EQ(GetProfileInt("ToolBars", "Flags", 0), UINT(kDefaultBarFlags & ~0x100));
    EXPECT_EQ(GetProfileInt("ToolBars", "Size", 0), UINT(kDefaultBarSize));
    EXPECT_EQ(GetProfileInt("ToolBars", "Label", 0), UINT(kDefaultBarLabel & ~0x80));
    EXPECT_EQ(GetProfileString("Directories", "DOCEXT", ""), "qel");
    EXPECT_FALSE(GetProfileString("Setup", "InstallData", "").IsEmpty());

    // The next run comes back where the last one closed.
    ChildProgram second({program});
    const Window again = StartProgram(second);
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(WaitFor([&] { return m_screen.ScreenRect(again) == moved; }, 3000))
        << m_screen.ScreenRect(again).GetWidth() << "x" << m_screen.ScreenRect(again).GetHeight();
    ASSERT_TRUE(CloseProgram(second, again));
    EXPECT_EQ(second.ExitStatus(), 0);
}

} // namespace
} // namespace gui
