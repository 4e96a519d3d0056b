/*
 * Draws and drives a ruler with a draggable marker and a status bar with panes, indicators and two
 * buttons. The ruler passes mouse events to m_drag, repaints the strip the marker crossed and
 * reports the committed width through onSetTextWidth on release. The status bar polls a reader on
 * a timer, keeps a text and a shown flag per pane and repaints the panes that changed. Its
 * m_buttons follows a press, and the release posts the resulting command to onCommand. Both
 * capture the mouse during a press, so each also handles losing it.
 */
#include "ui/editors/richtext/EditorBars.h"

#include "app/editors/richtext/RichEditCore.h"
#include "ui/WxText.h"
#include "ui/WxUserInterface.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

wxColour System(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

wxFont RulerFont() {
    // The interface font at 10 pixels.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A width of 0 leaves the choice of width to the font.
    font.SetPixelSize(wxSize(0, 10));
    return font;
}

// A RECT's right and bottom lie just outside it, while wxRect holds sizes: left 10 and right 19
// give a width of 9.
wxRect ToWxRect(const RECT& rect) {
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

constexpr int kStatusBarHeight = 22;
// In the order caps, num, overwrite. The constructor uses them as pane texts and LayoutPanes
// measures them for the widths.
const char* const kIndicatorTexts[] = {"CAP", "NUM", "OVR"};

// The marker: a small downward-pointing triangle over its base (our own
// drawing of the 9 x 8 glyph).
void DrawMarker(wxDC& dc, const RECT& marker) {
    // Right and bottom are exclusive, hence the - 1: a marker 9 wide and 8 high at 0, 0 has its
    // corners at 0, 0 and 8, 0 and its tip at 4, 7.
    const wxPoint points[] = {
        {int(marker.left), int(marker.top)},
        {int(marker.right - 1), int(marker.top)},
        {int(marker.left + kTextRulerMarkerWidth / 2), int(marker.bottom - 1)}};
    dc.SetPen(wxPen(System(wxSYS_COLOUR_WINDOWTEXT)));
    dc.SetBrush(wxBrush(System(wxSYS_COLOUR_HIGHLIGHT)));
    dc.DrawPolygon(3, points);
}

} // namespace

// Where the key state can't be read, wxGetKeyState is not called and both locks count as off.
StatusIndicators ReadIndicators(CRichEditCore& engine) {
    const bool readable = CanReadKeyState();
    return TickIndicators(readable && wxGetKeyState(WXK_CAPITAL),
                          readable && wxGetKeyState(WXK_NUMLOCK), engine.IsOverwrite(),
                          engine.LineFromChar(-1));
}

// ---- Ruler ----------------------------------------------------------------------------

COBJTextDialogRuler::COBJTextDialogRuler(wxWindow* parent, int width)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(width, kTextRulerHeight),
               wxFULL_REPAINT_ON_RESIZE) {
    // wxAutoBufferedPaintDC needs this style; it also stops the separate erasing of the background
    // that would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, kTextRulerHeight));
    Bind(wxEVT_PAINT, &COBJTextDialogRuler::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &COBJTextDialogRuler::OnDown, this);
    Bind(wxEVT_MOTION, &COBJTextDialogRuler::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &COBJTextDialogRuler::OnUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &COBJTextDialogRuler::OnCaptureLost, this);
}

RECT COBJTextDialogRuler::DrawingRect() const {
    const wxSize size = GetClientSize();
    return TextRulerDrawingRect(RECT{0, 0, size.x, size.y});
}

void COBJTextDialogRuler::SetRulerPosition(int position) {
    m_drag.SetRulerPosition(position);
    Refresh();
}

void COBJTextDialogRuler::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(System(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const RECT drawing = DrawingRect();
    // A window too small for the ruler gets the background only. This also keeps the clamp below
    // valid, as its lower bound must not exceed its upper one.
    if (drawing.right <= drawing.left || drawing.bottom <= drawing.top)
        return;
    // Shown() counts from the drawing's left edge. With left 5, right 105 and 150 shown, the edge
    // stops at 105 and the dark part has no width.
    const int shownRight =
        std::clamp<int>(drawing.left + m_drag.Shown(), drawing.left, drawing.right);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(System(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(drawing.left, drawing.top, shownRight - drawing.left,
                     drawing.bottom - drawing.top);
    dc.SetBrush(wxBrush(System(wxSYS_COLOUR_3DDKSHADOW)));
    dc.DrawRectangle(shownRight, drawing.top, drawing.right - shownRight,
                     drawing.bottom - drawing.top);
    // The frame comes after the two fills, which would otherwise paint over it.
    dc.SetPen(wxPen(System(wxSYS_COLOUR_WINDOWTEXT)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ToWxRect(drawing));
    dc.SetFont(RulerFont());
    dc.SetTextForeground(System(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const TextRulerMark& mark : TextRulerMarks(drawing)) {
        const int x = drawing.left + mark.x;
        // A negative number stands for a plain tick, drawn as a line.
        if (mark.number >= 0) {
            const wxString number = wxString::Format("%d", mark.number);
            const wxSize extent = dc.GetTextExtent(number);
            dc.DrawText(number, x - extent.x / 2, mark.top);
        } else {
            dc.DrawLine(x, mark.top, x, mark.bottom);
        }
    }
    DrawMarker(dc, TextRulerMarkerRect(drawing, m_drag.Shown()));
    (void)size;
}

// oldShown has to be read before m_drag changes. The area spans both markers and what lies
// between: for markers 9 wide at 20 and 50 it runs from 20 to 59.
void COBJTextDialogRuler::RefreshMarker(int oldShown) {
    const RECT drawing = DrawingRect();
    wxRect area = ToWxRect(TextRulerMarkerRect(drawing, oldShown));
    area.Union(ToWxRect(TextRulerMarkerRect(drawing, m_drag.Shown())));
    // The fill left of the marker moves with it.
    area.y = drawing.top;
    area.height = drawing.bottom - drawing.top;
    Refresh(false, &area);
}

// The capture keeps the drag going when the pointer leaves the ruler. It is taken only if m_drag
// accepts the press.
void COBJTextDialogRuler::OnDown(wxMouseEvent& event) {
    if (m_drag.Press(event.GetX(), DrawingRect()) && !HasCapture())
        CaptureMouse();
}

void COBJTextDialogRuler::OnMotion(wxMouseEvent& event) {
    const int old = m_drag.Shown();
    if (m_drag.Move(event.GetX(), DrawingRect()))
        RefreshMarker(old);
}

void COBJTextDialogRuler::OnUp(wxMouseEvent& event) {
    if (!m_drag.Dragging())
        return;
    const bool owner = bool(onSetTextWidth);
    if (!owner)
        return;
    const int old = m_drag.Shown();
    m_drag.Release(event.GetX(), DrawingRect());
    if (HasCapture())
        ReleaseMouse();
    RefreshMarker(old);
    // Called last, when the drag and the capture are over and the marker's repaint is already
    // requested.
    onSetTextWidth(m_drag.Committed());
}

// Losing the capture ends the drag without calling onSetTextWidth, so the owner is told of no new
// width.
void COBJTextDialogRuler::OnCaptureLost(wxMouseCaptureLostEvent&) {
    const int old = m_drag.Shown();
    m_drag.Release(m_drag.Committed(), RECT{0, 0, 0, 0});
    RefreshMarker(old);
}

// ---- Status bar -------------------------------------------------------------------------

CDlgStatusBar::CDlgStatusBar(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, kStatusBarHeight),
               wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, kStatusBarHeight));
    // These three texts stay fixed; the indicators change through their shown flags.
    m_texts[kStatusCapsPane] = kIndicatorTexts[0];
    m_texts[kStatusNumPane] = kIndicatorTexts[1];
    m_texts[kStatusOverwritePane] = kIndicatorTexts[2];
    Bind(wxEVT_PAINT, &CDlgStatusBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CDlgStatusBar::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgStatusBar::OnDown, this);
    Bind(wxEVT_MOTION, &CDlgStatusBar::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CDlgStatusBar::OnUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDlgStatusBar::OnCaptureLost, this);
    m_timer.SetOwner(this, kStatusTimerId);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); }, kStatusTimerId);
    // Laid out once here, so that the widths exist before the first size event.
    LayoutPanes();
}

// The first reading comes one period later, not at once. A second call replaces the reader and
// restarts the timer.
void CDlgStatusBar::StartIndicators(std::function<StatusIndicators()> read) {
    m_read = std::move(read);
    m_timer.Start(kStatusTimerPeriod);
}

// The reader is dropped too, so that a tick already on its way finds none and returns. Whatever
// the reader refers to has to last until this call.
void CDlgStatusBar::StopIndicators() {
    m_timer.Stop();
    m_read = nullptr;
}

void CDlgStatusBar::Tick() {
    if (!m_read)
        return;
    // The setters below skip unchanged values, so a tick without news repaints nothing.
    const StatusIndicators indicators = m_read();
    SetIndicator(kStatusCapsPane, indicators.caps);
    SetIndicator(kStatusNumPane, indicators.num);
    SetIndicator(kStatusOverwritePane, indicators.overwrite);
    SetPaneText(kStatusLinePane, indicators.line);
    // A one-time request to empty the first pane, carried out on the next tick.
    if (m_linkStatusReleased) {
        m_linkStatusReleased = false;
        SetPaneText(0, "");
    }
}

// Has to run again whenever the width changes: the buttons' rectangles are handed to m_buttons
// here, and presses would otherwise be tested against old places. Each indicator gets the width of
// its text plus 8 pixels.
void CDlgStatusBar::LayoutPanes() {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    std::vector<int> indicators;
    for (const char* text : kIndicatorTexts)
        indicators.push_back(dc.GetTextExtent(text).x + 8);
    m_widths = StatusPaneWidths(GetClientSize().x, indicators);
    for (int pane : {kStatusSaveAndClosePane, kStatusCancelPane}) {
        const wxRect rect = PaneRect(pane);
        // GetRight and GetBottom name the last pixel inside, hence the + 1: x 100 and width 50
        // give 149, so a right of 150.
        m_buttons.SetPaneRect(pane,
                              RECT{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1});
    }
}

// The left edge is the sum of the widths before the pane: with widths 100, 20 and 30, pane 2
// starts at 120. A pane without a width gets 0 and is skipped when painting. A bar 22 high gives
// rows 2 to 20, clear of the line along the top.
wxRect CDlgStatusBar::PaneRect(int pane) const {
    int left = 0;
    for (int i = 0; i < pane && i < int(m_widths.size()); ++i)
        left += m_widths[size_t(i)];
    const int width = pane < int(m_widths.size()) ? m_widths[size_t(pane)] : 0;
    return wxRect(left, 2, width, GetClientSize().y - 3);
}

void CDlgStatusBar::SetPaneText(int pane, const std::string& text) {
    if (pane < 0 || pane >= kStatusPaneCount || m_texts[pane] == text)
        return;
    m_texts[pane] = text;
    const wxRect rect = PaneRect(pane);
    Refresh(false, &rect);
}

void CDlgStatusBar::SetIndicator(int pane, bool shown) {
    // The flags are indexed by the pane's own number, not counted from the caps pane.
    if (pane < kStatusCapsPane || pane > kStatusOverwritePane || m_shownIndicators[pane] == shown)
        return;
    m_shownIndicators[pane] = shown;
    const wxRect rect = PaneRect(pane);
    Refresh(false, &rect);
}

void CDlgStatusBar::OnSize(wxSizeEvent& event) {
    LayoutPanes();
    Refresh();
    event.Skip();
}

void CDlgStatusBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(System(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxColour text = System(wxSYS_COLOUR_BTNTEXT);
    const wxColour grey = System(wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(System(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(0, 0, GetClientSize().x, 0);
    for (int pane = 0; pane < kStatusPaneCount; ++pane) {
        const wxRect rect = PaneRect(pane);
        if (rect.width <= 4 || rect.height <= 4)
            continue;
        if (pane == kStatusSaveAndClosePane || pane == kStatusCancelPane) {
            // The push-button panes: a plain frame, pushed while pressed.
            const bool pressed = m_buttons.Pressed(pane);
            wxRect button = rect.Deflate(1, 0);
            dc.SetBrush(wxBrush(System(wxSYS_COLOUR_BTNFACE)));
            // The light edges lie at the top and left and the dark ones at the bottom and right; a
            // press swaps them.
            dc.SetPen(wxPen(System(pressed ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_BTNHIGHLIGHT)));
            dc.DrawRectangle(button);
            dc.SetPen(wxPen(System(pressed ? wxSYS_COLOUR_BTNHIGHLIGHT : wxSYS_COLOUR_3DDKSHADOW)));
            // DrawLine leaves out its end point, so the + 1 reaches the corner.
            dc.DrawLine(button.GetLeft(), button.GetBottom(), button.GetRight() + 1,
                        button.GetBottom());
            dc.DrawLine(button.GetRight(), button.GetTop(), button.GetRight(), button.GetBottom());
            wxRect label = button.Deflate(2);
            label.Offset(pressed ? 1 : 0, pressed ? 1 : -1);
            dc.SetTextForeground(text);
            dc.DrawLabel(ToWx(pane == kStatusSaveAndClosePane ? kSaveAndCloseText : kCancelText),
                         label, wxALIGN_CENTRE);
            continue;
        }
        if (pane > 0) {
            // A sunken pane.
            dc.SetPen(wxPen(System(wxSYS_COLOUR_BTNSHADOW)));
            dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
            dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetLeft(), rect.GetBottom());
            dc.SetPen(wxPen(System(wxSYS_COLOUR_BTNHIGHLIGHT)));
            dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight(), rect.GetBottom());
            dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom() + 1);
        }
        // The two button panes have already been dealt with above, so from the caps pane on only
        // indicators get here.
        const bool indicator = pane >= kStatusCapsPane;
        dc.SetTextForeground(indicator && !m_shownIndicators[pane] ? grey : text);
        // A disabled indicator shows nothing, as the platform's bar does.
        if (indicator && !m_shownIndicators[pane])
            continue;
        dc.DrawLabel(ToWx(m_texts[pane].c_str()), rect.Deflate(3, 0),
                     wxALIGN_CENTRE_VERTICAL |
                         (indicator ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT));
    }
}

// A press outside the buttons takes no capture, and OnUp then ignores its release.
void CDlgStatusBar::OnDown(wxMouseEvent& event) {
    if (!m_buttons.Press(POINT{event.GetX(), event.GetY()}))
        return;
    Refresh();
    if (!HasCapture())
        CaptureMouse();
}

void CDlgStatusBar::OnMotion(wxMouseEvent& event) {
    if (m_buttons.Move(POINT{event.GetX(), event.GetY()}))
        Refresh();
}

void CDlgStatusBar::OnUp(wxMouseEvent&) {
    if (!m_buttons.Tracking())
        return;
    // 0 means that no command came of the press.
    const int command = m_buttons.Release();
    Refresh();
    if (HasCapture())
        ReleaseMouse();
    if (command == 1 && GetParent())
        GetParent()->SetFocus();
    if (command && onCommand) {
        // Posted: the editor acts once this press is over.
        auto post = onCommand;
        CallAfter([post, command] { post(command); });
    }
}

// The command that Release returns is dropped, so a lost capture presses no button.
void CDlgStatusBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_buttons.Release();
    Refresh();
}
