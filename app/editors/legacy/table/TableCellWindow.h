// The windowless half of the table cell window: a table object shown as an
// even grid of its cells (or as the object itself), one selected cell, and
// a drag of the selected cell onto another that moves, swaps or spans the
// cells' objects. The wx window turns its events into these calls and
// shows what Paint draws.
#pragma once

#include "app/editors/legacy/table/TableCellGrid.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>

class CDC;
class CQELObject;
class CQELTable;

// What the move dialog offers, in the order of its radio buttons.
enum class TableCellMove {
    kMoveAndInsert = 0,
    kMoveAndReplace = 1,
    kCopyAndInsert = 2,
    kCopyAndReplace = 3,
    kSwap = 4,
    kSpan = 5,
};

// Carries out one move of the cell `source` onto the cell `target`: the
// cells' objects change, but no object ends up in two cells, and one
// displaced from the table stands free on the current page's list (which
// lists the cells' objects too). The copies are refused (a cell object cannot
// stand in a second cell) and so is an insert from an empty cell, an index
// outside the cells or a source equal to the target. True when the table
// changed.
bool MoveTableCell(CQELTable& table, int source, int target, TableCellMove move);
// Whether the dialog offers the choice at all.
bool IsTableCellMoveOffered(TableCellMove move);

class CTableCellWindowCore {
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateDragging = 5;
    static constexpr int kStateClicked = 6;
    static constexpr int kStateForwarding = 7;
    static constexpr int kCellContentMode = 0x2000000;
    static constexpr int kNoTable = -2;
    static constexpr COLORREF kSelectionColour = RGB(255, 170, 51);
    static constexpr COLORREF kBackground = RGB(0, 0, 0);

    // The dialog's answer: a TableCellMove value, or -1 for Cancel.
    using MoveQuestion = std::function<int()>;

    void SetObject(CQELObject* object, CQELTable* table);
    CQELTable* Table() const { return m_table; }
    void SetBounds(const RECT& window) { m_window = window; }
    const RECT& Bounds() const { return m_window; }
    // The grid for the window and the table; the clamped selection.
    int Layout();
    const TableCellGrid& Grid() const { return m_grid; }

    void SetSelectedCell(int index);
    int GetSelectedCell() const { return m_selection; }
    int GetSelectedRow() const;
    int GetSelectedColumn() const;
    int State() const { return m_state; }
    void SetObjectMode(int mode) { m_objectMode = mode; }
    int ObjectMode() const { return m_objectMode; }
    void SetCellContentMode(int mode) { m_cellContentMode = mode; }

    // Rectangles in client pixels; 1 when there is one.
    int GetCellRect(int index, RECT& rect) const;
    // As GetCellRect, but writes nothing without a table or in object mode.
    void GetCellRectChecked(int index, RECT& rect) const;
    int CellAtPoint(int x, int y) const;
    // The cell under a client point: by the grid, or in object mode by the
    // table object's own hit test over `client`; clamped.
    int CellFromPoint(POINT point, const RECT& client) const;

    // The window's picture, `client` filled with `face` first.
    void Paint(CDC* dc, const RECT& client, COLORREF face) const;
    void DrawGrid(CDC* dc) const;
    void DrawCell(CDC* dc, int index) const;
    void DrawObject(CDC* dc, const RECT& rect) const;

    // ---- The mouse ----------------------------------------------------------

    struct Press {
        // A drag begins with the tracker at `tracker` (client pixels).
        bool drag = false;
        RECT tracker = {0, 0, 0, 0};
        // The window shows another selection.
        bool repaint = false;
    };
    Press LeftButtonDown(POINT point, const RECT& client);
    // The drag's end: `moved` with the tracked rectangle's centre, or
    // cancelled (Esc, capture lost, no movement). The move's question is
    // asked here.
    struct DragEnd {
        bool repaint = false;
        // The table changed: the document is modified.
        bool changed = false;
    };
    DragEnd EndDrag(bool moved, POINT centre, const RECT& client, const MoveQuestion& ask);
    // The double-click's selection; the state is idle again afterwards.
    void DoubleClick(POINT point, const RECT& client);
    // The move itself: nothing when the drop names no other cell. True when
    // the table changed.
    bool MoveSelectedCellTo(POINT point, const RECT& client, const MoveQuestion& ask);

private:
    // The press's last part: after a drag or instead of one.
    bool FinishPress();

    CQELObject* m_object = nullptr;
    CQELTable* m_table = nullptr;
    RECT m_window = {0, 0, 0, 0};
    TableCellGrid m_grid;
    int m_selection = 0;
    int m_previousSelection = 0;
    int m_state = kStateIdle;
    int m_objectMode = 0;
    int m_cellContentMode = 0;
};
