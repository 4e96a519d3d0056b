/*
 * Draws a navigation bar through a back buffer and turns mouse and key events into calls on a
 * windowless core. A press picks and starts a tracked box with the mouse captured; release, Escape
 * or a lost capture end it through EndTracking(). Keys change the core first, then the change
 * callback runs, then the parent gets its event. Painting and hit testing share Area(), so
 * SetBounds() or RefreshBounds() has to set m_window beforehand.
 */
#include "ui/editors/legacy/navbar/NavBarWindow.h"

#include <wx/dcclient.h>

wxDEFINE_EVENT(QEL_EVT_BAR_KEY, wxCommandEvent);

namespace {

constexpr long kRepeatCount = 1;

POINT PointOf(const wxMouseEvent& event) {
    return POINT{event.GetX(), event.GetY()};
}

} // namespace

bool BarKeyEmptiesItem(int keyCode, int unicodeKey, int modifiers) {
    if (keyCode == WXK_DELETE || keyCode == WXK_BACK)
        return true;
    if (modifiers & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META))
        return false;
    // Delete is 127 and would pass the >= ' ' test, hence its own exclusion. 'A' with Shift gives
    // true and with Ctrl false; Shift alone has no character and gives false.
    return unicodeKey != WXK_NONE && unicodeKey >= ' ' && unicodeKey != WXK_DELETE;
}

CQELWndBar::CQELWndBar(wxWindow* parent, int id, long style)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               style | wxBORDER_SIMPLE | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS) {
    // The buffer covers the window in one go; erasing the background before each paint would only
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CQELWndBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CQELWndBar::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CQELWndBar::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CQELWndBar::OnDoubleClick, this);
    Bind(wxEVT_MOTION, &CQELWndBar::OnMotion, this);
    Bind(wxEVT_SET_CURSOR, &CQELWndBar::OnSetCursor, this);
    Bind(wxEVT_KEY_DOWN, &CQELWndBar::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CQELWndBar::OnCaptureLost, this);
}

void CQELWndBar::SetSelection(int item, int entry) {
    m_core.SetSelection(item, entry);
    Refresh();
    SetFocus();
}

void CQELWndBar::SetBounds(int left, int top, int right, int bottom) {
    m_window = RECT{left, top, right, bottom};
    SetSize(left, top, right - left, bottom - top);
    Refresh();
    SetFocus();
}

void CQELWndBar::RefreshBounds() {
    const wxRect screen = GetScreenRect();
    // GetRight() is the last pixel inside, while a RECT ends one past it: x 100 and width 50 give
    // 149, stored as 150.
    m_window = RECT{screen.x, screen.y, screen.GetRight() + 1, screen.GetBottom() + 1};
    Refresh();
}

RECT CQELWndBar::Area() const {
    const wxPoint origin = ScreenToClient(wxPoint(m_window.left, m_window.top));
    return RECT{origin.x, origin.y, origin.x + (m_window.right - m_window.left),
                origin.y + (m_window.bottom - m_window.top)};
}

void CQELWndBar::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    m_buffer.Paint(*this, dc, [this](CDC* memory, const RECT&) {
        // The core's paint returns the rectangle to mark, so the tracker can only be placed after
        // it, and is drawn over the bar.
        m_tracker.SetRect(m_core.Paint(memory, Area()));
        m_tracker.Draw(memory);
        m_drag.DrawFeedback(memory);
    });
}

void CQELWndBar::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    if (!m_core.Navigation())
        return;
    const POINT point = PointOf(event);
    m_drag.SetRect(m_core.Press(point, Area()));
    m_drag.SetStyle(CRectTracker::kHatchedBorder);
    m_drag.Begin(point);
    // Capture brings the release here even when the button goes up outside the window.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CQELWndBar::OnMotion(wxMouseEvent& event) {
    if (m_drag.IsTracking()) {
        m_drag.Move(PointOf(event));
        Refresh();
    } else if (m_core.Navigation()) {
        m_core.MoveOver(PointOf(event), Area());
        SetCursor(wxCursor(m_core.ShowsMoveCursor() ? wxCURSOR_SIZING : wxCURSOR_ARROW));
    }
    event.Skip();
}

void CQELWndBar::EndTracking() {
    // The tracked box is not used: the click picked already.
    m_drag.Cancel();
    if (HasCapture())
        ReleaseMouse();
    m_core.EndPress();
    m_core.SetState(CNavBarWindowCore::kStateIdle);
    Refresh();
}

void CQELWndBar::OnLeftUp(wxMouseEvent& event) {
    if (m_drag.IsTracking())
        EndTracking();
    m_core.Release();
    event.Skip();
}

void CQELWndBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // wxWidgets expects a window that captures the mouse to handle this event. The HasCapture()
    // test in EndTracking() keeps it from releasing what it no longer holds.
    if (m_drag.IsTracking())
        EndTracking();
}

void CQELWndBar::OnDoubleClick(wxMouseEvent& event) {
    m_core.SetState(CNavBarWindowCore::kStateForwarding);
    event.Skip();
    m_core.SetState(CNavBarWindowCore::kStateIdle);
}

void CQELWndBar::OnSetCursor(wxSetCursorEvent& event) {
    event.SetCursor(wxCursor(m_core.ShowsMoveCursor() ? wxCURSOR_SIZING : wxCURSOR_ARROW));
}

void CQELWndBar::TellParent(int key, long flags) {
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxCommandEvent message(QEL_EVT_BAR_KEY, kBarKeyMessage);
    message.SetInt(key);
    message.SetExtraLong(flags);
    message.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(message);
}

void CQELWndBar::OnKeyDown(wxKeyEvent& event) {
    if (m_drag.IsTracking()) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            EndTracking();
        return;
    }
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        if (m_core.Enter() && m_changed)
            m_changed();
        Refresh();
        TellParent(0, 0);
        return;
    }
    const bool changed =
        m_core.KeyDown(BarKeyEmptiesItem(key, event.GetUnicodeKey(), event.GetModifiers()));
    if (changed && m_changed)
        m_changed();
    Refresh();
    m_core.SetState(CNavBarWindowCore::kStateForwarding);
    // Raw flags 0x001E give 0x001E0001: the hardware code high, one repeat low. The parent's
    // handler has finished when TellParent() returns, so it runs while the core is in the
    // forwarding state.
    TellParent(key, kRepeatCount | (long(event.GetRawKeyFlags() & 0xFFFF) << 16));
    event.Skip();
    m_core.SetState(CNavBarWindowCore::kStateIdle);
}
