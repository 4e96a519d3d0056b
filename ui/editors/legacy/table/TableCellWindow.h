// The table cell window and its "Move selected cell" dialog: the window
// shows a table object as a grid of its cells (or as the object), marks
// the selected cell, and lets the selected cell be dragged onto another;
// the dialog asks what the drop does. Nothing in the program creates the
// window.
#pragma once

#include "app/editors/legacy/table/TableCellWindow.h"
#include "ui/editors/legacy/tracker/BackBuffer.h"
#include "ui/editors/legacy/tracker/RectTracker.h"

#include <wx/dialog.h>
#include <wx/window.h>

#include <functional>

class wxRadioButton;

inline constexpr int kTableMoveDialogId = 698;
inline constexpr int kIdMoveAndInsert = 1884;
inline constexpr int kIdMoveAndReplace = 1885;
inline constexpr int kIdCopyAndInsert = 1886;
inline constexpr int kIdCopyAndReplace = 1887;
inline constexpr int kIdSwap = 1888;
inline constexpr int kIdSpan = 1889;

class CQELWinTableMoveDialog : public wxDialog {
public:
    explicit CQELWinTableMoveDialog(wxWindow* parent);
    // The choice (a TableCellMove value) starts at `preset`; -1 none.
    void SetChoice(int preset);
    int Choice() const { return m_choice; }
    bool TransferDataFromWindow() override;

private:
    wxRadioButton* m_buttons[6] = {};
    int m_choice = -1;
};

class CQELWndTable : public wxWindow {
public:
    CQELWndTable(wxWindow* parent, int id);

    void SetObject(CQELObject* object, CQELTable* table) { m_core.SetObject(object, table); }
    void SetBounds(int left, int top, int right, int bottom);
    // The grid laid out again (wxWindow::Layout places children).
    int LayoutGrid();
    void SetSelectedCell(int index) { m_core.SetSelectedCell(index); }
    CTableCellWindowCore& Core() { return m_core; }
    // Told when the window changed the table.
    void SetOnChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    bool IsTracking() const { return m_tracker.IsTracking(); }

private:
    RECT ClientRect() const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The drag's end: moved to `mouse`, or given up.
    void EndDrag(bool keep, POINT mouse);
    int AskMove();

    CTableCellWindowCore m_core;
    CRectTracker m_tracker{CRectTracker::kDottedLine};
    CLegacyBackBuffer m_buffer;
    std::function<void()> m_changed;
};
