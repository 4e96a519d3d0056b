/*
 * Draws two push buttons with triangles and turns a held mouse button into a run of step
 * notifications. A press sets m_held, captures the mouse, arms a one-shot timer and reports the
 * first step; each tick arms the timer again and reports another. Letting go and losing the
 * capture both end in Release, which reports the end once. m_held is the state they share:
 * painting reads it, and 0 means idle.
 */
#include "ui/editors/quickedit/SpinArrows.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 22;

} // namespace

CSpinArrows::CSpinArrows(wxWindow* parent, int id, std::function<void(SpinNotification)> notify)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kWidth, kHeight), wxBORDER_NONE),
      m_notify(std::move(notify)), m_timer(this) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(kWidth, kHeight));
    Bind(wxEVT_PAINT, &CSpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSpinArrows::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click, so without this it would be
    // lost.
    Bind(wxEVT_LEFT_DCLICK, &CSpinArrows::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CSpinArrows::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSpinArrows::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CSpinArrows::OnTimer, this);
}

CSpinArrows::~CSpinArrows() {
    m_timer.Stop();
    if (HasCapture())
        ReleaseMouse();
}

wxSize CSpinArrows::DoGetBestSize() const {
    return wxSize(kWidth, kHeight);
}

void CSpinArrows::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // The lower arrow takes the odd pixel: a height of 23 gives 11 and 12.
    const int half = size.y / 2;
    const wxRect arrows[2] = {wxRect(0, 0, size.x, half), wxRect(0, half, size.x, size.y - half)};
    for (int which = 0; which < 2; ++which) {
        const wxRect& box = arrows[which];
        const bool pressed = m_held == (which == 0 ? 1 : -1);
        const int state =
            (pressed ? wxCONTROL_PRESSED : 0) | (IsEnabled() ? 0 : wxCONTROL_DISABLED);
        wxRendererNative::Get().DrawPushButton(this, dc, box, state);
        const wxColour ink = IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(ink));
        const int centreX = box.x + box.width / 2;
        const int centreY = box.y + box.height / 2;
        const wxPoint up[3] = {
            {centreX - 3, centreY + 1}, {centreX + 3, centreY + 1}, {centreX, centreY - 2}};
        const wxPoint down[3] = {
            {centreX - 3, centreY - 1}, {centreX + 3, centreY - 1}, {centreX, centreY + 2}};
        dc.DrawPolygon(3, which == 0 ? up : down);
    }
}

void CSpinArrows::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled() || m_held != 0)
        return;
    m_held = event.GetY() < GetClientSize().y / 2 ? 1 : -1;
    if (!HasCapture())
        CaptureMouse();
    Refresh(false);
    // Armed before the notification, so that a Release reached from the callback can still stop
    // it. Held for 350 ms, an arrow reports at 0, 300 and 350.
    m_timer.StartOnce(kFirstRepeatMilliseconds);
    m_notify(m_held > 0 ? SpinNotification::kLineUp : SpinNotification::kLineDown);
}

void CSpinArrows::OnTimer(wxTimerEvent&) {
    if (m_held == 0)
        return;
    m_timer.StartOnce(kRepeatMilliseconds);
    m_notify(m_held > 0 ? SpinNotification::kLineUp : SpinNotification::kLineDown);
}

void CSpinArrows::OnLeftUp(wxMouseEvent&) {
    Release();
}

void CSpinArrows::OnCaptureLost(wxMouseCaptureLostEvent&) {
    Release();
}

// The end of the spinning: the repeat stops and the steps start again at
// the smallest.
void CSpinArrows::Release() {
    if (m_held == 0)
        return;
    // Cleared first, so that a second call returns at the top and the end is not reported twice.
    m_held = 0;
    m_timer.Stop();
    if (HasCapture())
        ReleaseMouse();
    Refresh(false);
    m_notify(SpinNotification::kEndScroll);
}
