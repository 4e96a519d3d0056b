/*
 * Turns timer ticks into a main loop for the tests: RunSteps blocks in an event loop of its own,
 * and the waits are built on it, RunFor as a row of empty steps and RunUntil as repeated short
 * runs around a condition. Modal windows are answered from a second, independent timer, which
 * keeps ticking inside the dialog's own loop. Screenshots bypass the toolkit and read the X
 * server's root window, and the opener's log is a file that is read afresh at each look.
 */
#include "gui/GuiHarness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gui {

namespace {

class StepTimer : public wxTimer {
public:
    StepTimer(const std::vector<Step>& steps, wxEventLoopBase& loop)
        : m_steps(steps), m_loop(loop) {}
    void Notify() override {
        if (m_next < m_steps.size()) {
            // The index moves on before the step runs: a step that opens a modal window does not
            // return until it closes, and ticks arriving in that window's loop must go on to the
            // next step, not repeat this one.
            m_steps[m_next++]();
            return;
        }
        // One tick more after the last step, for the paint it caused. The
        // tick may come inside a modal window's loop: the exit then waits
        // until ours runs again.
        Stop();
        m_loop.ScheduleExit();
    }

private:
    // Held by reference, so the list must outlive the timer; RunSteps ensures this by blocking
    // until the loop ends.
    const std::vector<Step>& m_steps;
    wxEventLoopBase& m_loop;
    size_t m_next = 0;
};

} // namespace

void RunSteps(const std::vector<Step>& steps, int interval) {
    wxGUIEventLoop loop;
    StepTimer timer(steps, loop);
    timer.Start(interval);
    loop.Run();
}

void RunFor(int milliseconds) {
    // At 20 ms a tick, 60 ms makes 3 empty steps, and the closing tick adds a fourth; anything
    // under 20 ms still gives one step.
    const int ticks = std::max(1, milliseconds / 20);
    RunSteps(std::vector<Step>(size_t(ticks), [] {}), 20);
}

bool RunUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the deadline, so it gets a last look after the final slice,
    // and a wait of 0 ms still tests it once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        RunFor(40);
    }
    return true;
}

wxDialog* ShownModalDialog() {
    // The newest one: a box that a modal dialog opens is the one in front.
    wxDialog* shown = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            shown = dialog;
    }
    return shown;
}

ModalAnswerer::ModalAnswerer(std::function<void(wxDialog&)> answer, int interval)
    : m_answer(std::move(answer)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        wxDialog* dialog = ShownModalDialog();
        // Each dialog is handed over once; it ends itself in its own time.
        if (dialog == m_current)
            return;
        // Noted before the answer runs, since the answer may itself run a loop in which this timer
        // ticks again. A tick without a dialog resets it to null, so a later dialog at the same
        // address counts as new.
        m_current = dialog;
        if (!dialog)
            return;
        ++m_answered;
        m_answer(*dialog);
    });
    m_timer.Start(interval);
}

ModalAnswerer::~ModalAnswerer() {
    m_timer.Stop();
}

wxImage CaptureWindow(wxWindow* window) {
    return CaptureScreen(window->GetScreenRect());
}

wxImage CaptureScreen(const wxRect& rect) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    XSync(display, False);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // XGetImage fails on an area reaching outside the root window, so the rectangle is cut first:
    // x -10 and width 100 become x 0 and width 90, and the picture is that much smaller.
    const wxRect visible = rect.Intersect(wxRect(0, 0, screenWidth, screenHeight));
    wxImage picture;
    if (!visible.IsEmpty()) {
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), visible.x, visible.y,
                      unsigned(visible.width), unsigned(visible.height), AllPlanes, ZPixmap);
        if (image) {
            picture.Create(visible.width, visible.height);
            for (int y = 0; y < visible.height; ++y) {
                for (int x = 0; x < visible.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    // Reads the pixel as 0xRRGGBB, so 0x123456 gives red 0x12, green 0x34 and blue
                    // 0x56.
                    picture.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    // Still an invalid image if nothing was visible or the read failed; MatchesScreenshot reports
    // that as a failure.
    return picture;
}

::testing::AssertionResult MatchesScreenshot(const wxImage& picture, const std::string& name) {
    if (!picture.IsOk())
        return ::testing::AssertionFailure() << "no screenshot for " << name;
    return render_golden::MatchesGoldenPicture(
        picture.GetWidth(), picture.GetHeight(),
        [&picture](int x, int y) {
            return (uint32_t(picture.GetRed(x, y)) << 16) |
                   (uint32_t(picture.GetGreen(x, y)) << 8) | uint32_t(picture.GetBlue(x, y));
        },
        [&picture](const std::string& file) { return picture.SaveFile(file, wxBITMAP_TYPE_PNG); },
        FixtureFile("gui/" + name), render_golden::GoldenLimits{3, 0.005});
}

std::string OpenerLog() {
    const char* path = std::getenv("QEL_OPENER_LOG");
    if (!path)
        return std::string();
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void ClearOpenerLog() {
    // Opening with trunc empties the file, or creates it, and the temporary stream closes it at
    // once.
    if (const char* path = std::getenv("QEL_OPENER_LOG"))
        std::ofstream(path, std::ios::trunc);
}

bool WaitForOpener(const std::string& text, int milliseconds) {
    // Text from earlier runs of the opener matches too, so clear the log before the action that is
    // waited for.
    return RunUntil([&text] { return OpenerLog().find(text) != std::string::npos; }, milliseconds);
}

wxPoint ScreenPoint(wxWindow* window, const wxPoint& client) {
    return window->ClientToScreen(client);
}

} // namespace gui
