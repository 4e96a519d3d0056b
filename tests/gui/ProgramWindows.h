// The program started as a child process on the test's X server and its
// windows seen from outside, as a window manager sees them.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gui {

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
            m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
        return !m_ended;
    }
    int ExitStatus() const { return m_status; }
    // The signal that ended the program, 0 when it exited by itself.
    int EndingSignal() const { return m_signal; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
    int m_signal = 0;
};

// A window's title as the window manager shows it.
inline std::string WindowTitle(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return title;
}

// Where a window lies on the screen; empty for a window that is gone.
inline wxRect WindowScreenRect(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return wxRect();
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return wxRect(x, y, attributes.width, attributes.height);
}

// Asks a window to close, as the title bar's close button does.
inline void RequestWindowClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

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
    std::string TitleOf(Window window) { return WindowTitle(m_display, window); }
    wxRect ScreenRect(Window window) { return WindowScreenRect(m_display, window); }
    // Moves and sizes the window as a window manager does for a user.
    void MoveResize(Window window, const wxRect& rect) {
        XMoveResizeWindow(m_display, window, rect.x, rect.y, unsigned(rect.width),
                          unsigned(rect.height));
        XSync(m_display, False);
    }
    // Gives the window the keyboard focus, as a click on it would.
    void Focus(Window window) {
        XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    // Asks the window to close, as the title bar's close button does.
    void RequestClose(Window window) { RequestWindowClose(m_display, window); }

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

inline bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

} // namespace gui
