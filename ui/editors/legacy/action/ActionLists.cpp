/*
 * Two windows show the same action rows, asking ActionListRows for them at each paint and keeping
 * no copy. COBJActionControl paints its whole client area itself at fixed positions, while
 * COBJActionListControl leaves the scrolling to wxScrolledWindow and draws just the names.
 */
#include "ui/editors/legacy/action/ActionLists.h"

#include "app/editors/legacy/action/ActionLists.h"
#include "ui/WxText.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

const wxColour kControlFill(10, 80, 10);
const wxColour kListText(100, 0, 0);
// Arial at 22 pixels: Liberation Sans here.
constexpr int kListFontPixels = 22;

} // namespace

COBJActionControl::COBJActionControl(wxWindow* parent, int id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxHSCROLL | wxVSCROLL) {
    // wxAutoBufferedPaintDC in OnPaint needs this style. The background is then not erased
    // separately, so OnPaint has to fill the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &COBJActionControl::OnPaint, this);
    Bind(wxEVT_SHOW, &COBJActionControl::OnShow, this);
    // The scroll bars are shown with their ranges; they move nothing.
    SetScrollbar(wxHORIZONTAL, 0, 1, kActionListWidth);
    SetScrollbar(wxVERTICAL, 0, 1, ActionListHeight());
}

void COBJActionControl::OnShow(wxShowEvent& event) {
    event.Skip();
    // The ranges are set again because the list height may differ from the one at construction.
    SetScrollbar(wxHORIZONTAL, 0, 1, kActionListWidth);
    SetScrollbar(wxVERTICAL, 0, 1, ActionListHeight());
}

void COBJActionControl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(kControlFill));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const ActionListRow& row : ActionListRows()) {
        // The rule lies 2 pixels above the row's text, so a row at y 20 has it at 18. A row
        // without a path object gets its name alone.
        dc.DrawLine(0, row.y - 2, size.x, row.y - 2);
        dc.DrawText(ToWx(row.name), kActionListNameX, row.y);
        if (!row.pathObject.IsEmpty())
            dc.DrawText(ToWx(row.pathObject), kActionListPathObjectX, row.y);
    }
}

COBJActionListControl::COBJActionListControl(wxWindow* parent, int id, const wxSize& size)
    : wxScrolledWindow(parent, id, wxDefaultPosition, size) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetFont(wxFontInfo(wxSize(0, kListFontPixels)).FaceName("Liberation Sans"));
    // One vertical step is a full row, so scrolling moves by whole rows; sideways it goes pixel by
    // pixel.
    SetScrollRate(1, kActionListRowHeight);
    SetVirtualSize(kActionListWidth, ActionListHeight());
}

// wxScrolledWindow shifts the device context by the scroll position before this call, so the rows
// are drawn at their unscrolled coordinates.
void COBJActionListControl::OnDraw(wxDC& dc) {
    dc.SetFont(GetFont());
    dc.SetTextForeground(kListText);
    for (const ActionListRow& row : ActionListRows())
        dc.DrawText(ToWx(row.name), kActionListNameX, row.y);
}
