/*
 * Shows a table whose cells can be dragged, and asks what to do with a dropped cell. The window
 * turns wx events into calls on m_core, which decides whether a press starts a drag and what a
 * drop means, while m_tracker follows the moving rectangle. A drag begins in OnLeftDown, and
 * release, Esc or loss of the mouse capture all finish it in EndDrag. The core gets AskMove as a
 * callback, so it chooses whether the move dialog appears.
 */
#include "ui/editors/legacy/table/TableCellWindow.h"

#include "platform/gdi/SystemColors.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

struct MoveChoice {
    int id;
    const char* label;
};
// The position in this table is the choice itself: the dialog casts it to TableCellMove and
// reports it as its result. Entries must follow that enum's order, and their number must match the
// 6 used in the loops below.
constexpr MoveChoice kMoveChoices[] = {
    {kIdMoveAndInsert, "Move and Insert"},
    {kIdMoveAndReplace, "Move and Replace"},
    {kIdCopyAndInsert, "Copy and Insert"},
    {kIdCopyAndReplace, "Copy and Replace"},
    {kIdSwap, "Swap"},
    {kIdSpan, "Span"},
};

POINT PointOf(const wxMouseEvent& event) {
    return POINT{event.GetX(), event.GetY()};
}

} // namespace

// ---- The dialog -----------------------------------------------------------------------

CQELWinTableMoveDialog::CQELWinTableMoveDialog(wxWindow* parent)
    : wxDialog(parent, kTableMoveDialogId, "Move selected cell") {
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this);
    frame->Add(new wxStaticText(frame->GetStaticBox(), wxID_ANY,
                                "What do you want to do with the selected cell?"),
               0, wxALL, 6);
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] =
            new wxRadioButton(frame->GetStaticBox(), kMoveChoices[i].id, kMoveChoices[i].label,
                              wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        // A cell object cannot stand in a second cell.
        m_buttons[i]->Enable(IsTableCellMoveOffered(TableCellMove(i)));
        frame->Add(m_buttons[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(frame, 0, wxALL | wxEXPAND, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(sizer);
}

// A preset outside 0 to 5 is stored but ticks no button.
void CQELWinTableMoveDialog::SetChoice(int preset) {
    m_choice = preset;
    if (preset >= 0 && preset < 6)
        m_buttons[preset]->SetValue(true);
}

// The dialog's default OK handling calls this, so the preset is replaced by the ticked button's
// index, or by -1 if none is ticked. Cancel does not come through here.
bool CQELWinTableMoveDialog::TransferDataFromWindow() {
    m_choice = -1;
    for (int i = 0; i < 6; ++i)
        if (m_buttons[i]->GetValue())
            m_choice = i;
    return true;
}

// ---- The window -----------------------------------------------------------------------

CQELWndTable::CQELWndTable(wxWindow* parent, int id) : wxWindow(parent, id) {
    // The paint covers every pixel: nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CQELWndTable::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CQELWndTable::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CQELWndTable::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CQELWndTable::OnDoubleClick, this);
    Bind(wxEVT_MOTION, &CQELWndTable::OnMotion, this);
    Bind(wxEVT_SET_CURSOR, &CQELWndTable::OnSetCursor, this);
    Bind(wxEVT_KEY_DOWN, &CQELWndTable::OnKeyDown, this);
    // wx requires a window that captures the mouse to handle losing it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CQELWndTable::OnCaptureLost, this);
}

// Takes edges, while SetSize wants a size: 10, 20, 110, 70 gives a window at 10, 20 that is 100
// wide and 50 high.
void CQELWndTable::SetBounds(int left, int top, int right, int bottom) {
    m_core.SetBounds(RECT{left, top, right, bottom});
    SetSize(left, top, right - left, bottom - top);
}

int CQELWndTable::LayoutGrid() {
    return m_core.Layout();
}

RECT CQELWndTable::ClientRect() const {
    const wxSize size = GetClientSize();
    return RECT{0, 0, size.x, size.y};
}

void CQELWndTable::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The feedback is drawn after the cells so that it lies on top. Each repaint draws the whole
    // picture again, so a moved rectangle needs no separate erasing.
    m_buffer.Paint(*this, dc, [this](CDC* memory, const RECT& client) {
        m_core.Paint(memory, client, GetSysColor(COLOR_BTNFACE));
        m_tracker.DrawFeedback(memory);
    });
}

void CQELWndTable::OnLeftDown(wxMouseEvent& event) {
    if (!m_core.Table())
        return;
    // Focus is needed for Esc to reach OnKeyDown during the drag.
    SetFocus();
    const CTableCellWindowCore::Press press = m_core.LeftButtonDown(PointOf(event), ClientRect());
    if (press.drag) {
        m_tracker.SetRect(press.tracker);
        m_tracker.SetStyle(CRectTracker::kSolidLine);
        m_tracker.Begin(PointOf(event));
        // With the capture, motion and release still arrive when the pointer leaves the window.
        // The test avoids capturing twice.
        if (!HasCapture())
            CaptureMouse();
        SetCursor(wxCursor(wxCURSOR_SIZING));
        Refresh(false);
    } else if (press.repaint) {
        Refresh(false);
    }
    event.Skip();
}

void CQELWndTable::OnMotion(wxMouseEvent& event) {
    if (!m_core.Table())
        return;
    if (m_tracker.IsTracking()) {
        m_tracker.Move(PointOf(event));
        Refresh(false);
    } else if (m_core.State() == CTableCellWindowCore::kStateIdle) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    event.Skip();
}

void CQELWndTable::OnLeftUp(wxMouseEvent& event) {
    if (m_tracker.IsTracking())
        EndDrag(true, PointOf(event));
    event.Skip();
}

void CQELWndTable::OnKeyDown(wxKeyEvent& event) {
    // Esc is used up only during a drag; other keys pass on. The point is a filler, as EndDrag
    // ignores it when nothing is kept.
    if (m_tracker.IsTracking() && event.GetKeyCode() == WXK_ESCAPE) {
        EndDrag(false, POINT{0, 0});
        return;
    }
    event.Skip();
}

// The capture is already gone here, which is why EndDrag tests HasCapture before releasing it.
void CQELWndTable::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (m_tracker.IsTracking())
        EndDrag(false, POINT{0, 0});
}

void CQELWndTable::EndDrag(bool keep, POINT mouse) {
    bool moved = false;
    if (keep)
        moved = m_tracker.End(mouse);
    else
        m_tracker.Cancel();
    // Released before the core can open the modal dialog, which needs the mouse itself.
    if (HasCapture())
        ReleaseMouse();
    // The feedback goes before the question is asked.
    Refresh(false);
    // Refresh only marks the window; Update paints at once, before the dialog can cover it.
    Update();
    // The core is told about a cancelled drag too, with moved false. It is given the centre of the
    // tracked rectangle, not the mouse position.
    const CTableCellWindowCore::DragEnd end =
        m_core.EndDrag(moved, m_tracker.Centre(), ClientRect(), [this] { return AskMove(); });
    if (end.changed && m_changed)
        m_changed();
    if (end.repaint || end.changed)
        Refresh(false);
}

// Gives the core the chosen index, or -1 when the user cancels.
int CQELWndTable::AskMove() {
    CQELWinTableMoveDialog dialog(this);
    dialog.SetChoice(int(TableCellMove::kMoveAndInsert));
    if (dialog.ShowModal() != wxID_OK)
        return -1;
    return dialog.Choice();
}

void CQELWndTable::OnDoubleClick(wxMouseEvent& event) {
    if (!m_core.Table())
        return;
    // wx sends this event in place of the second press, so the first click has already gone
    // through OnLeftDown and OnLeftUp.
    m_core.DoubleClick(PointOf(event), ClientRect());
    event.Skip();
    Refresh(false);
}

void CQELWndTable::OnSetCursor(wxSetCursorEvent& event) {
    event.SetCursor(m_core.State() == CTableCellWindowCore::kStateIdle ? wxCursor(wxCURSOR_ARROW)
                                                                       : wxCursor(wxCURSOR_SIZING));
}
