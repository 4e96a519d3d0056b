/*
 * Draws raised tabs and the frame below them, and keeps track of which tab is selected. The
 * strip's constructor looks up buttons the dialog has already created, sets up each one and
 * computes the frame from their rectangles and those of the switched controls. A click or key only
 * sends a button event; the raised state changes when SelectTab is called in response. The strip
 * holds plain pointers to the buttons, which belong to the dialog and must outlive its use of
 * them.
 */
#include "hostwizard/ui/PlanTabStrip.h"

#include "hostwizard/ui/WizardControls.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace {

// An unselected tab stands this much lower, behind the frame.
constexpr int kUnselectedDrop = 5;

wxColour SystemColour(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

// The colours are read whenever a drawing routine creates this, so a change of system colours
// shows at the next paint.
struct TabPens {
    wxColour highlight = SystemColour(wxSYS_COLOUR_3DHIGHLIGHT);
    wxColour frame = SystemColour(wxSYS_COLOUR_WINDOWFRAME);
    wxColour face = SystemColour(wxSYS_COLOUR_BTNFACE);
    wxColour shadow = SystemColour(wxSYS_COLOUR_BTNSHADOW);
};

// A polyline of 1-pixel pen strokes that, like a GDI line, leaves out its
// last point.
void Lines(wxDC& dc, const wxColour& colour, std::initializer_list<wxPoint> points) {
    dc.SetPen(wxPen(colour, 1));
    const wxPoint* previous = nullptr;
    for (const wxPoint& point : points) {
        // Each segment omits its own end, where the next one begins, so just the final point stays
        // undrawn: (0,0), (3,0), (3,3) leaves out (3,3).
        if (previous)
            dc.DrawLine(*previous, point);
        previous = &point;
    }
}

RECT WindowRect(const wxWindow* window) {
    // GetRect is relative to the parent, which gives dialog coordinates for the dialog's direct
    // children. Right and bottom lie one past the last pixel: x 10 and width 50 give 60.
    const wxRect rect = window->GetRect();
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

// ---- CPlanTabButton --------------------------------------------------------------------------

CPlanTabButton::CPlanTabButton(wxWindow* parent, int id, const wxString& caption,
                               const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxWANTS_CHARS) {
    SetLabel(caption);
    SetName(caption);
    // wxAutoBufferedPaintDC requires this style; DrawItem fills the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPlanTabButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPlanTabButton::OnLeftDown, this);
    // wxWANTS_CHARS makes Tab and Return arrive here as keys instead of being used up by dialog
    // navigation, so OnKey has to move the focus itself.
    Bind(wxEVT_KEY_DOWN, &CPlanTabButton::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &CPlanTabButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CPlanTabButton::OnFocus, this);
}

// The values are stored before the checks, so the selected state holds even when the result is
// FALSE. The given id must be the one the control was created with.
BOOL CPlanTabButton::Init(const char* bitmapName, int controlId, wxWindow* dialog, BOOL selected) {
    m_controlId = controlId;
    m_dialog = dialog;
    m_selected = selected;
    if (!dialog || controlId != GetId())
        return FALSE;
    return LoadBitmap(bitmapName);
}

BOOL CPlanTabButton::LoadBitmap(const char* bitmapName) {
    // The old bitmap goes first: after a failed load the tab has none, though the new name is
    // kept.
    m_bitmap = wxBitmap();
    m_bitmapName =
        bitmapName && *bitmapName ? CString(bitmapName) : CString(GetLabel().utf8_str().data());
    const wxImage image = LoadWizardPictureFile(m_bitmapName);
    if (!image.IsOk())
        return FALSE;
    m_bitmap = wxBitmap(image);
    Refresh();
    return TRUE;
}

// Returns the previous state and leaves the other tabs alone; keeping a single tab raised is up to
// SelectTab.
BOOL CPlanTabButton::SetSelected(BOOL selected) {
    const BOOL previous = m_selected;
    m_selected = selected;
    Refresh();
    return previous;
}

void CPlanTabButton::DrawItem(wxDC& dc, const wxRect& item, bool focused) const {
    const TabPens pens;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(pens.face));
    dc.DrawRectangle(item);
    int left = item.x;
    int top = item.y;
    // Right is the last column inside the item, while bottom is one past the last row: an item of
    // 100 by 40 at 0,0 gives 99 and 40.
    const int right = item.x + item.width - 1;
    const int bottom = item.y + item.height;
    if (m_bitmap.IsOk()) {
        // Centred in the item: a bitmap 60 wide in a tab of 100 starts at 20. The focus rectangle
        // lies one pixel outside it, from 19 and 62 wide, and is drawn only when there is a
        // bitmap.
        const int x = item.x + (item.width - m_bitmap.GetWidth()) / 2;
        const int y = item.y + (item.height - m_bitmap.GetHeight()) / 2;
        dc.DrawBitmap(m_bitmap, x, y, false);
        if (focused) {
            dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNTEXT), 1, wxPENSTYLE_DOT));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(x - 1, y - 1, m_bitmap.GetWidth() + 2, m_bitmap.GetHeight() + 2);
        }
    }
    // Applied after the bitmap is placed, so an unselected tab has a lower outline but its picture
    // stays where it was.
    if (!m_selected)
        top += kUnselectedDrop;
    // Light falls from the upper left: highlight on the left and top, dark strokes on the right,
    // with corners cut by three pixels. The second pair of lines repeats the shape one pixel
    // further in.
    Lines(dc, pens.highlight,
          {{left, bottom - 1}, {left, top + 3}, {left + 3, top}, {right - 3, top}});
    Lines(dc, pens.frame, {{right - 2, top}, {right, top + 3}, {right, bottom - 1}});
    Lines(dc, pens.face,
          {{left + 1, bottom - 1}, {left + 1, top + 4}, {left + 3, top + 1}, {right - 4, top + 1}});
    Lines(dc, pens.shadow, {{right - 3, top + 1}, {right - 1, top + 3}, {right - 1, bottom - 1}});
    // An unselected tab gets a closing edge at the bottom. The selected one stays open there, so
    // it runs into the area below.
    if (!m_selected) {
        Lines(dc, pens.face, {{left, bottom - 1}, {right, bottom - 1}});
        Lines(dc, pens.highlight, {{left, bottom - 2}, {right, bottom - 2}});
    }
}

void CPlanTabButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawItem(dc, wxRect(GetClientSize()), HasFocus());
}

// Sent as a command event, it travels up to the parent window, so the page can bind it by the
// tab's id.
void CPlanTabButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

// Acts on the press, not the release.
void CPlanTabButton::OnLeftDown(wxMouseEvent&) {
    SetFocus();
    Click();
}

void CPlanTabButton::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Click();
        return;
    case WXK_TAB:
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
        return;
    default:
        event.Skip();
    }
}

void CPlanTabButton::OnFocus(wxFocusEvent& event) {
    // Gaining and losing focus both repaint, since the dotted rectangle depends on it.
    Refresh();
    event.Skip();
}

// ---- CPlanTabStrip ---------------------------------------------------------------------------

CPlanTabStrip::CPlanTabStrip(int tabCount, const DWORD* tabIds, const char* const* bitmapNames,
                             int switchedCount, const DWORD* switchedIds, wxWindow* dialog,
                             DWORD initialTabId) {
    // The strip then stays empty: GetSelectedId gives 0 and Paint draws nothing.
    if (!dialog)
        return;
    if (initialTabId == 0 && tabCount > 0)
        initialTabId = tabIds[0];
    std::vector<RECT> tabRects;
    for (int i = 0; i < tabCount; ++i) {
        auto* tab = dynamic_cast<CPlanTabButton*>(dialog->FindWindow(int(tabIds[i])));
        // Stopping here instead of skipping keeps the ids, the tabs and the loop index in step,
        // which lets m_selected serve as an index into both lists.
        if (!tab)
            break;
        const BOOL selected = tabIds[i] == initialTabId;
        // A missing bitmap leaves the tab's face empty; the tab still works.
        tab->Init(bitmapNames ? bitmapNames[i] : "", int(tabIds[i]), dialog, selected);
        m_ids.push_back(tabIds[i]);
        m_tabs.push_back(tab);
        if (selected)
            m_selected = i;
        tabRects.push_back(WindowRect(tab));
    }
    std::vector<RECT> switched;
    // Controls that are not found are left out of the frame's calculation.
    for (int i = 0; i < switchedCount; ++i)
        if (const wxWindow* control = dialog->FindWindow(int(switchedIds[i])))
            switched.push_back(WindowRect(control));
    m_frame = PlanRules::ComputeTabFrame(tabRects, switched);
}

CPlanTabStrip::~CPlanTabStrip() = default;

BOOL CPlanTabStrip::SelectTab(DWORD controlId) {
    int found = -1;
    // If an id occurs twice, the last one counts. An unknown id returns FALSE and leaves the
    // selection unchanged.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == controlId)
            found = int(i);
    if (found < 0)
        return FALSE;
    // The old tab is lowered before the new one is raised, so selecting the current tab again
    // leaves it raised.
    if (m_selected >= 0)
        m_tabs[size_t(m_selected)]->SetSelected(FALSE);
    m_selected = found;
    m_tabs[size_t(found)]->SetSelected(TRUE);
    return TRUE;
}

DWORD CPlanTabStrip::GetSelectedId() const {
    return m_selected >= 0 ? m_ids[size_t(m_selected)] : 0;
}

void CPlanTabStrip::Paint(wxDC& dc) const {
    if (m_tabs.empty())
        return;
    const TabPens pens;
    const int top = m_frame.frame.top;
    const int bottom = m_frame.frame.bottom;
    const int left = m_frame.frame.left;
    const int right = m_frame.frame.right;
    const int openLeft = m_frame.openingLeft;
    const int openRight = m_frame.openingRight;
    // The top edge is drawn in two pieces, leaving the stretch between openLeft and openRight
    // free. The frame is computed once in the constructor, and SelectTab does not change it.
    Lines(dc, pens.highlight, {{openRight, top}, {right, top}});
    Lines(dc, pens.frame, {{right, top}, {right, bottom - 1}, {left, bottom - 1}});
    Lines(dc, pens.highlight, {{left, bottom - 1}, {left, top}, {openLeft, top}});
    // The inner edge repeats the outline one pixel further in, with the same opening at the top.
    Lines(dc, pens.face, {{openRight, top + 1}, {right - 1, top + 1}});
    Lines(dc, pens.shadow, {{right - 1, top + 1}, {right - 1, bottom - 2}, {left + 1, bottom - 2}});
    Lines(dc, pens.face, {{left + 1, bottom - 2}, {left + 1, top + 1}, {openLeft, top + 1}});
}
