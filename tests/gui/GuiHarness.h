// What the GUI tests share: the main loop driven one step per timer tick
// (so that windows paint between steps), modal windows answered from a
// timer started before they open, screenshots read from the X server and
// compared with golden PNG files, and the recorder of the opener.
#pragma once

#include "support/RenderGolden.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

using Step = std::function<void()>;

// Runs each step on its own tick of a timer of `interval` ms, in a main
// loop of its own, and returns after the last one has run and the loop has
// painted once more.
void RunSteps(const std::vector<Step>& steps, int interval = 60);
// Lets the loop run for `milliseconds` (paints, timers, idle handlers).
void RunFor(int milliseconds);
// Runs the loop until `done` answers true or `milliseconds` have passed;
// whether it did.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 3000);

// Answers the modal windows that open while it lives: every tick it looks
// for a shown modal dialog and hands it to `answer`, which ends it (or
// steps through it and ends it later). Start it before the window opens.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(wxDialog&)> answer, int interval = 80);
    ~ModalAnswerer();
    int Answered() const { return m_answered; }

private:
    std::function<void(wxDialog&)> m_answer;
    wxTimer m_timer;
    int m_answered = 0;
    wxDialog* m_current = nullptr;
};

// The shown modal dialog (the newest of nested ones), null when there is none.
wxDialog* ShownModalDialog();

// The window's pixels as the screen shows them: the root window of the X
// server read with XGetImage, cut to the window's screen rectangle.
wxImage CaptureWindow(wxWindow* window);
// The same for a rectangle of the screen (another process's window).
wxImage CaptureScreen(const wxRect& rect);
// The screenshot against tests/fixtures/gui/`name`: 3 levels per channel,
// and at most 0.5 % of the pixels beyond that.
::testing::AssertionResult MatchesScreenshot(const wxImage& picture, const std::string& name);

// The arguments the opener was started with, one a line, as its recording
// script wrote them ($QEL_OPENER_LOG); empty when it was not started.
std::string OpenerLog();
void ClearOpenerLog();
// Waits until the opener's log holds `text`.
bool WaitForOpener(const std::string& text, int milliseconds = 3000);

// The screen point of a client point of the window.
wxPoint ScreenPoint(wxWindow* window, const wxPoint& client);

} // namespace gui
