// The whole program as a user starts it: QELTobbinV2 as a child process on
// the test's X server, its frame found among the server's windows, read
// from the screen, moved and closed as a window manager would, and what it
// wrote at closing read back from its settings.
#include "app/BarOptions.h"
#include "gui/GuiAppTest.h"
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

extern char** environ;

namespace gui {
namespace {

// A started program, stopped by its process id when the test leaves it.
class ChildProgram {
public:
    explicit ChildProgram(const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }
    ~ChildProgram() {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    bool Running() {
        if (m_pid <= 0 || m_ended)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return !m_ended;
    }
    int ExitStatus() const { return m_status; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
};

// The server's top-level windows seen from outside the program.
class Screen {
public:
    Screen() : m_display(XOpenDisplay(nullptr)) {}
    ~Screen() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Open() const { return m_display != nullptr; }

    // The mapped top-level windows whose owner process is `pid`.
    std::vector<Window> WindowsOf(pid_t pid) {
        std::vector<Window> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XSync(m_display, False);
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return found;
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            if (CardinalOf(children[i], pidAtom) == long(pid))
                found.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    }
    // The program's window whose title ends so, 0 when none is shown.
    Window WindowTitled(pid_t pid, const std::string& ending) {
        for (Window window : WindowsOf(pid)) {
            const std::string title = TitleOf(window);
            if (title.size() >= ending.size() &&
                title.compare(title.size() - ending.size(), ending.size(), ending) == 0)
                return window;
        }
        return 0;
    }
    std::string TitleOf(Window window) {
        const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, window, name, 0, 256, False, utf8, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return title;
    }
    wxRect ScreenRect(Window window) {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, window, &attributes);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y,
                              &child);
        return wxRect(x, y, attributes.width, attributes.height);
    }
    // Moves and sizes the window as a window manager does for a user.
    void MoveResize(Window window, const wxRect& rect) {
        XMoveResizeWindow(m_display, window, rect.x, rect.y, unsigned(rect.width),
                          unsigned(rect.height));
        XSync(m_display, False);
    }
    // Asks the window to close, as the title bar's close button does.
    void RequestClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    long CardinalOf(Window window, Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long value = -1;
        if (XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            if (items == 1 && format == 32)
                value = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return value;
    }

    Display* m_display;
};

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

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
