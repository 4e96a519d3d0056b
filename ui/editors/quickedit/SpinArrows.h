// A pair of spin arrows, one above the other, that report each step while
// an arrow is held (the first at once, then one per tick of an auto-repeat
// timer) and report the end of the spinning when the button is released:
// the toolkit's own spin button says nothing on release.
#pragma once

#include "app/editors/quickedit/ObjectPage.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>

class CSpinArrows : public wxWindow {
public:
    // Before the first repeat, and between repeats while held.
    static constexpr int kFirstRepeatMilliseconds = 300;
    static constexpr int kRepeatMilliseconds = 50;

    CSpinArrows(wxWindow* parent, int id, std::function<void(SpinNotification)> notify);
    ~CSpinArrows() override;
    // The arrow held, 0 for none, 1 the upper, -1 the lower.
    int HeldArrow() const { return m_held; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Release();

    std::function<void(SpinNotification)> m_notify;
    wxTimer m_timer;
    int m_held = 0;
};
