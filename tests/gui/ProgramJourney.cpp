#include "gui/ProgramJourney.h"

#include "gui/ProgramWindows.h"
#include "support/ProcessRun.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace gui {
namespace {

constexpr const char* kFrameTitleEnding = " - Corvatek Plenwick";
// A user's pause between two moves of the mouse in a drag, so that the
// program sees each of them as motion of its own.
constexpr int kDragStepMilliseconds = 15;
// How far a half-transparent pixel of a picture may differ from the
// picture blended with the ground around it, and the share of such pixels
// (one in so many) that may differ more.
constexpr double kBlendLevels = 32;
constexpr long kBlendStrayShare = 10;
// How far above a window's client area its title bar's middle lies.
constexpr int kTitleBarMiddle = 8;
// Two screenshots this far apart that are equal count as a still screen.
constexpr int kStillMilliseconds = 250;
// The start may show its windows a moment after the frame; the journey
// waits this long for them after the frame has painted.
constexpr int kStartWindowsMilliseconds = 1500;
// The grey of the rulers' edges (the button face's colour), and the least
// width and height a view found on the screen may have.
constexpr int kRulerEdge = 192;
constexpr int kLeastViewSide = 100;
// How long the program may take to end or ask after File > Exit before the
// journey asks again.
constexpr int kExitRetryMilliseconds = 10000;
// How long a window may take to go after a key before the next try.
constexpr int kAnswerRetryMilliseconds = 3000;
// How often Settle asks for the About window before it gives up.
constexpr int kSettleAttempts = 3;

void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

unsigned long ModifierKeysym(const std::string& name) {
    if (name == "ctrl" || name == "control")
        return XK_Control_L;
    if (name == "shift")
        return XK_Shift_L;
    if (name == "alt")
        return XK_Alt_L;
    if (name == "super")
        return XK_Super_L;
    return NoSymbol;
}

// A key's name as X spells it ("Return", "F4") or one printable character,
// whose Latin-1 keysym is its code.
unsigned long KeysymOfName(const std::string& name) {
    if (name.size() == 1)
        return (unsigned char)(name[0]);
    return XStringToKeysym(name.c_str());
}

bool SameColour(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by, int levels) {
    return std::abs(int(a.GetRed(ax, ay)) - int(b.GetRed(bx, by))) <= levels &&
           std::abs(int(a.GetGreen(ax, ay)) - int(b.GetGreen(bx, by))) <= levels &&
           std::abs(int(a.GetBlue(ax, ay)) - int(b.GetBlue(bx, by))) <= levels;
}

long DifferingPixels(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return long(a.IsOk() ? a.GetWidth() * a.GetHeight() : 1);
    const unsigned char* left = a.GetData();
    const unsigned char* right = b.GetData();
    long differing = 0;
    const long pixels = long(a.GetWidth()) * a.GetHeight();
    for (long i = 0; i < pixels; ++i) {
        if (left[3 * i] != right[3 * i] || left[3 * i + 1] != right[3 * i + 1] ||
            left[3 * i + 2] != right[3 * i + 2])
            ++differing;
    }
    return differing;
}

} // namespace

ProgramJourney::ProgramJourney(std::string workFolder, std::string program)
    : m_workFolder(std::move(workFolder)), m_programPath(std::move(program)),
      m_display(XOpenDisplay(nullptr)) {
    std::filesystem::create_directories(m_workFolder);
}

ProgramJourney::~ProgramJourney() {
    if (m_display) {
        // No key or button stays held for the next test.
        for (unsigned long keysym : {XK_Control_L, XK_Shift_L, XK_Alt_L, XK_Super_L})
            Key(keysym, false);
        for (unsigned button = 1; button <= 3; ++button)
            XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XSync(m_display, False);
    }
    m_program.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

bool ProgramJourney::Fail(const std::string& why) {
    m_failure = why;
    return false;
}

// ---- The program ----------------------------------------------------------------------

bool ProgramJourney::Start(const std::string& project) {
    if (!Launch(project))
        return false;
    if (!WaitForStill(ScreenRect(m_frame), kJourneyStartMilliseconds))
        return Fail("the frame never stopped painting");
    DismissStartWindows();
    if (!Settle())
        return Fail("the frame does not answer: " + m_failure);
    return WaitForStill(ScreenRect(m_frame)) || Fail("the frame never stopped painting");
}

bool ProgramJourney::Launch(const std::string& project) {
    if (!m_display)
        return Fail("no display");
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
        return Fail("the X server has no XTest");
    std::vector<std::string> arguments{m_programPath};
    if (!project.empty())
        arguments.push_back(project);
    m_program = std::make_unique<ChildProgram>(arguments);
    // A second start finds its own frame, not the last one's.
    m_frame = 0;
    if (m_program->Pid() <= 0)
        return Fail("the program could not be started");
    WaitFor(
        [&] {
            for (Window window : Windows()) {
                const std::string title = TitleOf(window);
                if (title.size() >= std::strlen(kFrameTitleEnding) &&
                    title.compare(title.size() - std::strlen(kFrameTitleEnding), std::string::npos,
                                  kFrameTitleEnding) == 0)
                    m_frame = window;
            }
            return m_frame != 0 || !m_program->Running();
        },
        kJourneyStartMilliseconds);
    return m_frame != 0 ||
           Fail(m_program->Running() ? "no frame appeared" : "the program ended at its start");
}

void ProgramJourney::DismissStartWindows() {
    // A window in front of the frame goes as a user sends it away: Escape,
    // and if it stays, its close button (the window manager's request).
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWindowsMilliseconds);
    while (std::chrono::steady_clock::now() < end) {
        for (Window window : Windows()) {
            if (window == m_frame)
                continue;
            if (Activate(window))
                Press("Escape");
            if (!WaitForWindowClosed(window, kAnswerRetryMilliseconds)) {
                RequestClose(window);
                WaitForWindowClosed(window, kAnswerRetryMilliseconds);
            }
        }
        Pause(50);
    }
}

pid_t ProgramJourney::Pid() const {
    return m_program ? m_program->Pid() : -1;
}

bool ProgramJourney::Running() {
    return m_program && m_program->Running();
}

std::string ProgramJourney::FrameTitle() {
    return m_frame ? TitleOf(m_frame) : std::string();
}

std::string ProgramJourney::ShownPageName() {
    std::string title = FrameTitle();
    const size_t product = title.rfind(kFrameTitleEnding);
    if (product == std::string::npos)
        return std::string();
    title.erase(product);
    const size_t page = title.find(" - ");
    return page == std::string::npos ? std::string() : title.substr(page + 3);
}

bool ProgramJourney::Settle() {
    // Help > About and Escape: a window that opens and closes again, which
    // leaves no menu or mode behind (a menu left by Escape keeps the menu
    // bar active and takes the next click). On a busy machine the keys can
    // reach the frame before it takes them, or a late window can close the
    // menu: Escape closes whatever menu is left and the journey asks again.
    Window about = 0;
    for (int attempt = 0; attempt < kSettleAttempts && !about; ++attempt) {
        if (attempt > 0) {
            Press("Escape");
            Press("Escape");
            Pause(kAnswerRetryMilliseconds / 10);
        }
        if (!Activate(m_frame))
            return Fail("the frame could not be made the active window");
        if (!Menu('h', {"a"}))
            continue;
        about = WaitForNewWindow({}, attempt + 1 < kSettleAttempts ? kAnswerRetryMilliseconds * 2
                                                                   : kJourneyWaitMilliseconds);
    }
    if (!about)
        return Fail(m_failure.empty() ? "Help > About showed no window"
                                      : "Help > About showed no window (" + m_failure + ")");
    WaitForStill(ScreenRect(about));
    if (Activate(about))
        Press("Escape");
    if (WaitForWindowClosed(about))
        return Activate(m_frame) || Fail("the frame could not be made the active window");
    RequestClose(about);
    return Fail("Escape did not close the About window");
}

bool ProgramJourney::WaitForFrameTitle(const std::string& beginning, int milliseconds) {
    return WaitFor([&] { return FrameTitle().rfind(beginning, 0) == 0; }, milliseconds);
}

int ProgramJourney::Close(char answerMnemonic) {
    if (!m_program)
        return -1;
    // Each window the closing shows gets, a while apart until it goes: the
    // answer's button, Escape, its close button.
    struct Answering {
        Window window;
        int tries;
        std::chrono::steady_clock::time_point last;
    };
    std::vector<Answering> answering;
    auto lastRequest = std::chrono::steady_clock::time_point();
    WaitFor(
        [&] {
            if (!Running())
                return true;
            const auto now = std::chrono::steady_clock::now();
            bool questions = false;
            for (Window window : Windows()) {
                if (window == m_frame)
                    continue;
                questions = true;
                auto it =
                    std::find_if(answering.begin(), answering.end(),
                                 [&](const Answering& entry) { return entry.window == window; });
                if (it == answering.end())
                    it = answering.insert(answering.end(), Answering{window, 0, {}});
                if (it->tries > 0 &&
                    now - it->last < std::chrono::milliseconds(kAnswerRetryMilliseconds))
                    continue;
                const int tries = it->tries++;
                it->last = now;
                if (tries >= 2 || !Activate(window))
                    RequestClose(window);
                else if (tries == 0 && answerMnemonic)
                    Press(std::string("alt+") + answerMnemonic);
                else
                    Press("Escape");
            }
            // File > Exit, again when the program neither ended nor asked
            // anything a while later (a key lost on a busy machine).
            if (!questions &&
                now - lastRequest > std::chrono::milliseconds(kExitRetryMilliseconds) &&
                Activate(m_frame)) {
                lastRequest = now;
                if (!Menu('f', {"x"}))
                    Press("Escape");
            }
            return false;
        },
        kJourneyWaitMilliseconds * 4);
    // Why a close failed goes to the test's output: a program that hangs or
    // dies on the way out is a fault of its own, told apart from a slow one
    // by where its threads wait.
    if (Running()) {
        const ProcessRun stacks =
            RunProcess({"/usr/bin/gdb", "-p", std::to_string(m_program->Pid()), "-batch", "-ex",
                        "thread apply all bt 30"});
        std::fprintf(stderr, "the program did not end after File > Exit; its threads:\n%s\n",
                     stacks.output.c_str());
        return -1;
    }
    if (m_program->EndingSignal() != 0)
        std::fprintf(stderr, "the program ended by signal %d (%s) after File > Exit\n",
                     m_program->EndingSignal(), strsignal(m_program->EndingSignal()));
    return m_program->ExitStatus();
}

bool ProgramJourney::Maximize() {
    const wxRect before = ScreenRect(m_frame);
    // The window manager's title bar lies just above the client window.
    const wxPoint title(before.x + before.width / 2, before.y - kTitleBarMiddle);
    Click(title);
    Click(title);
    if (!WaitFor([&] { return ScreenRect(m_frame).width > before.width; },
                 kJourneyWaitMilliseconds))
        return Fail("a double click on the title bar did not maximise the frame");
    return WaitForStill(ScreenRect(m_frame)) || Fail("the frame never stopped painting");
}

void ProgramJourney::RequestClose(Window window) {
    RequestWindowClose(m_display, window);
}

// ---- Keys -----------------------------------------------------------------------------

void ProgramJourney::Key(unsigned long keysym, bool down) {
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (!code)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    XSync(m_display, False);
}

void ProgramJourney::Press(const std::string& chord) {
    std::vector<std::string> parts = Split(chord, '+');
    // "ctrl++" names the plus key.
    if (chord.size() > 1 && chord.back() == '+' && parts.size() >= 2 && parts.back().empty()) {
        parts.pop_back();
        parts.back() = "+";
    }
    const std::string keyName = parts.back();
    parts.pop_back();
    std::vector<unsigned long> held;
    for (const std::string& part : parts) {
        const unsigned long modifier = ModifierKeysym(part);
        if (modifier != NoSymbol)
            held.push_back(modifier);
    }
    const unsigned long keysym = KeysymOfName(keyName);
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    // A character on the key's second level (capitals, "?", ":") needs shift.
    if (code && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym &&
        XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym &&
        std::find(held.begin(), held.end(), XK_Shift_L) == held.end())
        held.push_back(XK_Shift_L);
    for (unsigned long modifier : held)
        Key(modifier, true);
    Key(keysym, true);
    Key(keysym, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        Key(*it, false);
}

void ProgramJourney::Type(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            Press(lead == '+' ? std::string("plus") : std::string(1, char(lead)));
            ++at;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        unsigned long code = lead & (0x7F >> length);
        for (size_t i = 1; i < length && at + i < text.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        TypeCharacter(code);
        at += length;
    }
}

// A character the keyboard map has no key for is typed as a person with
// another layout would: a spare key is given its symbol for one press.
void ProgramJourney::TypeCharacter(unsigned long code) {
    const unsigned long keysym = code < 0x100 ? code : 0x01000000ul | code;
    if (XKeysymToKeycode(m_display, keysym)) {
        Key(keysym, true);
        Key(keysym, false);
        return;
    }
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(m_display, &lowest, &highest);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(m_display, KeyCode(lowest), highest - lowest + 1, &perKey);
    int spare = 0;
    for (int key = highest; key >= lowest && map && !spare; --key) {
        bool empty = true;
        for (int level = 0; level < perKey; ++level)
            empty = empty && map[(key - lowest) * perKey + level] == NoSymbol;
        if (empty)
            spare = key;
    }
    if (map)
        XFree(map);
    if (!spare)
        return;
    KeySym symbols[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, spare, 2, symbols, 1);
    XSync(m_display, False);
    // The client sees the new map before the key comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeKeyEvent(m_display, KeyCode(spare), True, CurrentTime);
    XTestFakeKeyEvent(m_display, KeyCode(spare), False, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(m_display, spare, 2, none, 1);
    XSync(m_display, False);
}

std::vector<Window> ProgramJourney::PopupWindows() {
    // Menus are override-redirect windows straight under the root.
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XSync(m_display, False);
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, children[i], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable &&
            attributes.width > 1 && attributes.height > 1)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

bool ProgramJourney::WaitForMenuChange(const std::vector<Window>& before, bool open) {
    return WaitFor(
        [&] {
            const std::vector<Window> now = PopupWindows();
            bool anyNew = false;
            for (Window window : now)
                anyNew = anyNew || std::find(before.begin(), before.end(), window) == before.end();
            return open == anyNew;
        },
        kJourneyWaitMilliseconds);
}

bool ProgramJourney::Menu(char menu, const std::vector<std::string>& keys) {
    const std::vector<Window> before = PopupWindows();
    Press(std::string("alt+") + menu);
    if (!WaitForMenuChange(before, true))
        return Fail(std::string("the menu of alt+") + menu + " did not open");
    // A menu takes the keyboard as it is shown; once it has painted its
    // items it answers their keys.
    for (Window window : PopupWindows()) {
        if (std::find(before.begin(), before.end(), window) == before.end())
            WaitForStill(ScreenRect(window), 5000);
    }
    for (const std::string& key : keys)
        Press(key);
    return WaitForMenuChange(before, false) ||
           Fail(std::string("the menu of alt+") + menu + " stayed open");
}

// ---- The mouse ------------------------------------------------------------------------

wxPoint ProgramJourney::Within(Window window, const wxPoint& point) {
    return ScreenRect(window).GetTopLeft() + point;
}

void ProgramJourney::MoveTo(const wxPoint& screen) {
    XTestFakeMotionEvent(m_display, -1, screen.x, screen.y, CurrentTime);
    XSync(m_display, False);
}

void ProgramJourney::Click(const wxPoint& screen, int button) {
    MoveTo(screen);
    Pause(kDragStepMilliseconds);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    XSync(m_display, False);
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    XSync(m_display, False);
}

void ProgramJourney::Drag(const wxPoint& from, const wxPoint& to, int steps) {
    MoveTo(from);
    Pause(kDragStepMilliseconds);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XSync(m_display, False);
    steps = std::max(1, steps);
    for (int step = 1; step <= steps; ++step) {
        Pause(kDragStepMilliseconds);
        MoveTo(wxPoint(from.x + (to.x - from.x) * step / steps,
                       from.y + (to.y - from.y) * step / steps));
    }
    Pause(kDragStepMilliseconds);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

// ---- Windows --------------------------------------------------------------------------

std::vector<Window> ProgramJourney::Windows() {
    // Under a window manager the program's windows sit inside its frames:
    // the walk goes down until it meets a window that names the process.
    std::vector<Window> found;
    if (!m_program || !m_display)
        return found;
    const long pid = long(m_program->Pid());
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    XSync(m_display, False);
    std::vector<std::pair<Window, int>> pending{{DefaultRootWindow(m_display), 0}};
    while (!pending.empty()) {
        const auto [window, depth] = pending.back();
        pending.pop_back();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            continue;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
                attributes.map_state != IsViewable || attributes.override_redirect)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            long owner = -1;
            if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data) {
                if (items == 1 && format == 32)
                    owner = *reinterpret_cast<long*>(data);
                XFree(data);
            }
            if (owner == pid)
                found.push_back(children[i]);
            else if (owner == -1 && depth < 3)
                pending.emplace_back(children[i], depth + 1);
        }
        if (children)
            XFree(children);
    }
    return found;
}

std::string ProgramJourney::TitleOf(Window window) {
    return WindowTitle(m_display, window);
}

wxRect ProgramJourney::ScreenRect(Window window) {
    return WindowScreenRect(m_display, window);
}

Window ProgramJourney::WaitForWindow(const std::string& title, int milliseconds) {
    Window found = 0;
    WaitFor(
        [&] {
            for (Window window : Windows()) {
                if (window != m_frame && TitleOf(window).find(title) != std::string::npos)
                    found = window;
            }
            return found != 0 || !Running();
        },
        milliseconds);
    return found;
}

Window ProgramJourney::WaitForNewWindow(const std::vector<Window>& known, int milliseconds) {
    Window found = 0;
    WaitFor(
        [&] {
            for (Window window : Windows()) {
                if (window != m_frame &&
                    std::find(known.begin(), known.end(), window) == known.end())
                    found = window;
            }
            return found != 0 || !Running();
        },
        milliseconds);
    return found;
}

bool ProgramJourney::WaitForWindowClosed(Window window, int milliseconds) {
    return WaitFor(
        [&] {
            const std::vector<Window> windows = Windows();
            return std::find(windows.begin(), windows.end(), window) == windows.end();
        },
        milliseconds);
}

std::vector<Window> ProgramJourney::RootWindowList(const char* property) {
    std::vector<Window> windows;
    const Atom atom = XInternAtom(m_display, property, False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XSync(m_display, False);
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom, 0, 4096, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
        if (format == 32) {
            const auto* listed = reinterpret_cast<unsigned long*>(data);
            windows.assign(listed, listed + items);
        }
        XFree(data);
    }
    return windows;
}

Window ProgramJourney::ActiveWindow() {
    const std::vector<Window> active = RootWindowList("_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

std::vector<Window> ProgramJourney::StackingOrder() {
    const std::vector<Window> shown = Windows();
    std::vector<Window> stacked;
    for (Window window : RootWindowList("_NET_CLIENT_LIST_STACKING")) {
        if (std::find(shown.begin(), shown.end(), window) != shown.end())
            stacked.push_back(window);
    }
    return stacked;
}

bool ProgramJourney::Activate(Window window) {
    const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    if (ActiveWindow() == window)
        return true;
    // Source 2: a pager's request, which the window manager follows at once.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = active;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display, False);
    return WaitFor([&] { return ActiveWindow() == window; }, 5000);
}

bool ProgramJourney::AnswerFileDialog(Window dialog, const std::string& path) {
    if (!Activate(dialog))
        return Fail("the file dialog could not be made active");
    // The location field takes a whole path, in the open and the save
    // dialog alike; its text is replaced, and a completion it offers
    // (selected after the caret) is taken away again.
    Press("ctrl+l");
    Press("ctrl+a");
    Type(path);
    Press("Delete");
    // The dialog takes Return only once it has caught up with the typing
    // (it looks the folder up as the path grows); on a busy machine a
    // Return may come too soon and is given again.
    for (int tries = 0; tries < 4; ++tries) {
        WaitForStill(ScreenRect(dialog), kAnswerRetryMilliseconds);
        if (tries > 0 && !Activate(dialog))
            break;
        Press("Return");
        if (WaitForWindowClosed(dialog, kAnswerRetryMilliseconds))
            return true;
    }
    return WaitForWindowClosed(dialog) || Fail("the file dialog stayed open");
}

// ---- The screen -----------------------------------------------------------------------

wxImage ProgramJourney::Capture(const wxRect& screen) {
    XSync(m_display, False);
    const int screenNumber = DefaultScreen(m_display);
    const wxRect visible = screen.Intersect(wxRect(0, 0, DisplayWidth(m_display, screenNumber),
                                                   DisplayHeight(m_display, screenNumber)));
    wxImage picture;
    if (visible.IsEmpty())
        return picture;
    XImage* image =
        XGetImage(m_display, DefaultRootWindow(m_display), visible.x, visible.y,
                  unsigned(visible.width), unsigned(visible.height), AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.Create(visible.width, visible.height);
    unsigned char* data = picture.GetData();
    for (int y = 0; y < visible.height; ++y) {
        for (int x = 0; x < visible.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *data++ = (pixel >> 16) & 0xFF;
            *data++ = (pixel >> 8) & 0xFF;
            *data++ = pixel & 0xFF;
        }
    }
    XDestroyImage(image);
    return picture;
}

void ProgramJourney::KeepScreen(const std::string& name) {
    const int screenNumber = DefaultScreen(m_display);
    KeepPicture(Capture(wxRect(0, 0, DisplayWidth(m_display, screenNumber),
                               DisplayHeight(m_display, screenNumber))),
                name);
}

void ProgramJourney::KeepPicture(const wxImage& picture, const std::string& name) {
    const char* output = std::getenv("QEL_TEST_OUTPUT");
    if (!output || !*output || !picture.IsOk())
        return;
    const std::filesystem::path folder = std::filesystem::path(output) / "journeys";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    picture.SaveFile((folder / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

bool ProgramJourney::WaitForChange(const wxRect& area, const wxImage& before, long pixels,
                                   int milliseconds) {
    return WaitFor([&] { return DifferingPixels(Capture(area), before) > pixels; }, milliseconds);
}

bool ProgramJourney::WaitForStill(const wxRect& area, int milliseconds) {
    wxImage last = Capture(area);
    return WaitFor(
        [&] {
            Pause(kStillMilliseconds);
            wxImage now = Capture(area);
            const bool still = DifferingPixels(now, last) == 0;
            last = now;
            return still;
        },
        milliseconds);
}

wxPoint ProgramJourney::FindPicture(const wxImage& icon, const wxRect& area) {
    return FindPicture(icon, Capture(area), area);
}

wxPoint ProgramJourney::FindPicture(const wxImage& icon, const wxImage& screen,
                                    const wxRect& area) {
    if (!screen.IsOk() || !icon.IsOk())
        return wxPoint(-1, -1);
    struct Pixel {
        wxPoint at;
        unsigned char alpha;
    };
    // Opaque pixels must match; the others, in a picture with transparency,
    // tell a shape from another with the same outline (a framed picture
    // from an empty frame): clear ones show the ground, half-transparent
    // ones the picture over it.
    std::vector<Pixel> opaque, clear, blended;
    const bool masked = icon.HasMask();
    for (int y = 0; y < icon.GetHeight(); ++y) {
        for (int x = 0; x < icon.GetWidth(); ++x) {
            const unsigned char alpha = icon.HasAlpha() ? icon.GetAlpha(x, y) : 255;
            if (masked && icon.GetRed(x, y) == icon.GetMaskRed() &&
                icon.GetGreen(x, y) == icon.GetMaskGreen() &&
                icon.GetBlue(x, y) == icon.GetMaskBlue())
                continue;
            (alpha == 255 ? opaque : alpha == 0 ? clear : blended).push_back({{x, y}, alpha});
        }
    }
    auto blendsIn = [&](int left, int top) {
        if (blended.empty() || clear.empty())
            return true;
        double ground[3] = {0, 0, 0};
        for (const Pixel& pixel : clear) {
            const int x = left + pixel.at.x;
            const int y = top + pixel.at.y;
            ground[0] += screen.GetRed(x, y);
            ground[1] += screen.GetGreen(x, y);
            ground[2] += screen.GetBlue(x, y);
        }
        for (double& channel : ground)
            channel /= double(clear.size());
        long strayed = 0;
        for (const Pixel& pixel : blended) {
            const double share = pixel.alpha / 255.0;
            const int x = left + pixel.at.x;
            const int y = top + pixel.at.y;
            const double expected[3] = {
                icon.GetRed(pixel.at.x, pixel.at.y) * share + ground[0] * (1 - share),
                icon.GetGreen(pixel.at.x, pixel.at.y) * share + ground[1] * (1 - share),
                icon.GetBlue(pixel.at.x, pixel.at.y) * share + ground[2] * (1 - share)};
            const double shown[3] = {double(screen.GetRed(x, y)), double(screen.GetGreen(x, y)),
                                     double(screen.GetBlue(x, y))};
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(expected[channel] - shown[channel]) > kBlendLevels) {
                    ++strayed;
                    break;
                }
            }
        }
        // The ground is a gradient, not one colour: a few may stray.
        return strayed * kBlendStrayShare <= long(blended.size());
    };
    for (int top = 0; top + icon.GetHeight() <= screen.GetHeight(); ++top) {
        for (int left = 0; left + icon.GetWidth() <= screen.GetWidth(); ++left) {
            const bool match = std::all_of(opaque.begin(), opaque.end(), [&](const Pixel& pixel) {
                return SameColour(icon, pixel.at.x, pixel.at.y, screen, left + pixel.at.x,
                                  top + pixel.at.y, 8);
            });
            if (match && blendsIn(left, top))
                return area.GetTopLeft() +
                       wxPoint(left + icon.GetWidth() / 2, top + icon.GetHeight() / 2);
        }
    }
    return wxPoint(-1, -1);
}

wxRect ProgramJourney::ViewRect() {
    // The rulers end at the view in a line of the button face's grey: the
    // vertical ruler's right edge runs down the view's left side as far as
    // the view goes, the horizontal ruler's bottom edge along its top.
    const wxRect frame = ScreenRect(m_frame);
    const wxImage picture = Capture(frame);
    if (!picture.IsOk())
        return wxRect();
    auto isEdge = [&](int x, int y) {
        return picture.GetRed(x, y) == kRulerEdge && picture.GetGreen(x, y) == kRulerEdge &&
               picture.GetBlue(x, y) == kRulerEdge;
    };
    // The longest run of edge pixels along each column (row); the last of
    // the longest, as the ruler's outer border runs beside it too.
    struct Run {
        int line = -1;
        int start = 0;
        int length = 0;
    };
    auto longest = [&](bool columns) {
        Run best;
        const int lines = columns ? picture.GetWidth() : picture.GetHeight();
        const int along = columns ? picture.GetHeight() : picture.GetWidth();
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            for (int i = 0; i <= along; ++i) {
                const bool edge = i < along && (columns ? isEdge(line, i) : isEdge(i, line));
                if (edge)
                    continue;
                if (i - start >= best.length)
                    best = Run{line, start, i - start};
                start = i + 1;
            }
        }
        return best;
    };
    const Run left = longest(true);
    const Run top = longest(false);
    if (left.length < kLeastViewSide || top.length < kLeastViewSide)
        return wxRect();
    wxRect view(wxPoint(left.line + 1, top.line + 1),
                wxPoint(top.start + top.length - 1, left.start + left.length - 1));
    // The rulers run on beside the scroll bars' strips, which the theme
    // leaves black: they are no part of the view's client area.
    auto black = [&](int x, int y) {
        return picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 0 &&
               picture.GetBlue(x, y) == 0;
    };
    auto blackColumn = [&](int x) {
        for (int y = view.y; y < view.GetBottom() + 1; ++y) {
            if (!black(x, y))
                return false;
        }
        return true;
    };
    auto blackRow = [&](int y) {
        for (int x = view.x; x < view.GetRight() + 1; ++x) {
            if (!black(x, y))
                return false;
        }
        return true;
    };
    while (view.width > kLeastViewSide && blackColumn(view.GetRight()))
        --view.width;
    while (view.height > kLeastViewSide && blackRow(view.GetBottom()))
        --view.height;
    if (view.width < kLeastViewSide || view.height < kLeastViewSide)
        return wxRect();
    return wxRect(frame.GetTopLeft() + view.GetTopLeft(), view.GetSize());
}

wxPoint ProgramJourney::PageOffset(const wxRect& view, const wxSize& page) {
    return wxPoint(page.x < view.width ? (view.width - page.x) / 2 : 0,
                   page.y < view.height ? (view.height - page.y) / 2 : 0);
}

// ---- The developers' tool -------------------------------------------------------------

std::string QelToolDump(const std::string& project) {
    const ProcessRun run = RunProcess({QELTOOL_PATH, "dump", project});
    return run.status == 0 ? run.output : std::string();
}

wxImage QelToolRender(const std::string& project, const std::string& page, const std::string& png,
                      const std::string& quality) {
    const ProcessRun run =
        RunProcess({QELTOOL_PATH, "render", project, page, png, "--quality", quality});
    wxImage picture;
    if (run.status != 0 || !picture.LoadFile(png, wxBITMAP_TYPE_PNG))
        return wxImage();
    return picture;
}

PictureComparison ComparePictures(const wxImage& expected, const wxImage& actual,
                                  const wxPoint& offset, int levels) {
    PictureComparison comparison;
    for (int y = 0; y < expected.GetHeight(); ++y) {
        const int ay = y + offset.y;
        if (ay < 0 || ay >= actual.GetHeight())
            continue;
        for (int x = 0; x < expected.GetWidth(); ++x) {
            const int ax = x + offset.x;
            if (ax < 0 || ax >= actual.GetWidth())
                continue;
            ++comparison.compared;
            if (!SameColour(expected, x, y, actual, ax, ay, levels)) {
                if (comparison.strayed++ == 0)
                    comparison.firstStray = wxPoint(x, y);
            }
        }
    }
    return comparison;
}

PictureComparison BestPlacement(const wxImage& expected, const wxImage& actual,
                                const wxPoint& around, int slack, int levels, wxPoint& offset) {
    PictureComparison best;
    best.strayed = -1;
    for (int dy = -slack; dy <= slack; ++dy) {
        for (int dx = -slack; dx <= slack; ++dx) {
            const wxPoint candidate = around + wxPoint(dx, dy);
            const PictureComparison comparison =
                ComparePictures(expected, actual, candidate, levels);
            if (best.strayed < 0 || comparison.StrayShare() < best.StrayShare()) {
                best = comparison;
                offset = candidate;
            }
        }
    }
    return best;
}

} // namespace gui
