/*
 * Shows a table as an even grid of cells, or as the table object itself, and turns presses, drags
 * and drops into a selected cell and edits of the table. Layout must run after the window bounds
 * or the table's rows and columns change, because grid drawing and grid hit-testing read the grid
 * it stores. A press sets the selection and may begin a drag; the drag's end turns the drop point
 * into a target cell, asks which move is wanted and passes both indices to MoveTableCell. Object
 * mode bypasses the grid and borrows the model's view mapping for the length of one draw or hit
 * test.
 */
#include "app/editors/legacy/table/TableCellWindow.h"

#include "model/content/table/Table.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"

#include <algorithm>

namespace {

// A covered cell lies under another cell's span: it gets no rectangle, and a press on it is led to
// the covering cell.
bool IsCovered(const CQELTable& table, int index) {
    return (table.GetCellFlags(index) & CQELTable::kCellCovered) != 0;
}

// The model's view mapping while the window draws or hit-tests an object
// into a rectangle of its own, put back afterwards.
class ScopedObjectMapping {
public:
    // The old values are captured in the initialiser list, before the first SetViewRect changes
    // them. The object's bounds become the mapping window last, so that they are fitted to the
    // view.
    ScopedObjectMapping(const CQELObject& object, const RECT& view)
        : m_saved(CQELMain::CaptureThreadValues()) {
        // The bounds in page units: taken with a mapping that leaves them.
        CQELMain::SetViewRect(RECT{0, 0, 1, 1});
        const RECT bounds = object.GetBoundRect(CQELObject::kAllTransformBits);
        CQELMain::SetViewRect(view);
        CQELMain::SetMappingWindow(bounds);
    }
    ~ScopedObjectMapping() { CQELMain::ApplyThreadValues(m_saved); }
    // A copy would put the saved values back a second time, possibly over a newer mapping.
    ScopedObjectMapping(const ScopedObjectMapping&) = delete;
    ScopedObjectMapping& operator=(const ScopedObjectMapping&) = delete;

private:
    CQELMain::ThreadValues m_saved;
};

// The client rectangle less the table's border on the right and bottom,
// moved by half of it: where the table object is drawn and hit-tested.
RECT BorderAdjusted(const RECT& client, const CQELTable& table) {
    // With a border of 4, a client of (0, 0, 100, 50) shrinks to (0, 0, 95, 45) and moves to (2,
    // 2, 97, 47). A border of 0 still gives up one pixel on the right and bottom.
    const int border = table.GetBorderWidth();
    RECT rect = client;
    rect.right -= border + 1;
    rect.bottom -= border + 1;
    OffsetRect(&rect, border / 2, border / 2);
    return rect;
}

void Outline(CDC* dc, const RECT& rect, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* previous = dc->SelectObject(&pen);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->LineTo(rect.left, rect.bottom);
    dc->LineTo(rect.left, rect.top);
    // The old pen goes back before the local one is destroyed, since a GDI pen must not be deleted
    // while it is selected.
    dc->SelectObject(previous);
}

void DrawObjectInto(CDC* dc, CQELObject& object, const RECT& rect) {
    // The mapping lasts until this function returns, so it covers the whole draw.
    ScopedObjectMapping mapping(object, rect);
    BeginObjectDraws(nullptr);
    object.Draw(dc, nullptr, nullptr);
}

// ---- Moves ------------------------------------------------------------------------

CQELObject* CellObject(const CQELTable& table, int index) {
    return table.GetCellObjectAt(index);
}

// The object is fetched before the source is emptied, and the source is emptied before the insert,
// so the object never stands in two cells. An empty source is refused.
bool MoveAndInsert(CQELTable& table, int source, int target) {
    CQELObject* moved = CellObject(table, source);
    if (!moved)
        return false;
    table.SetCell(source, nullptr, true);
    table.InsertCell(target, moved, true);
    return true;
}

// Unlike the insert, this accepts an empty source: null is then written to the target as well,
// which empties it.
bool MoveAndReplace(CQELTable& table, int source, int target) {
    CQELObject* moved = CellObject(table, source);
    table.SetCell(target, moved, true);
    table.SetCell(source, nullptr, true);
    return true;
}

// Both objects are read before either cell is written; otherwise the second write would fetch the
// object the first had just placed.
bool Swap(CQELTable& table, int source, int target) {
    CQELObject* sourceObject = CellObject(table, source);
    CQELObject* targetObject = CellObject(table, target);
    table.SetCell(target, sourceObject, true);
    table.SetCell(source, targetObject, true);
    return true;
}

// Source and target may be any two opposite corners. From column 3, row 1 to column 1, row 2 the
// span starts at column 1, row 1 and is 2 by 1, because a span counts the cells beyond the first.
// The source's object is read before the span is set.
bool Span(CQELTable& table, int source, int target) {
    CQELObject* spanned = CellObject(table, source);
    const int firstColumn = std::min(table.GetCellColumn(source), table.GetCellColumn(target));
    const int lastColumn = std::max(table.GetCellColumn(source), table.GetCellColumn(target));
    const int firstRow = std::min(table.GetCellRow(source), table.GetCellRow(target));
    const int lastRow = std::max(table.GetCellRow(source), table.GetCellRow(target));
    table.SetCellSpan(table.GetCellIndex(firstColumn, firstRow), lastColumn - firstColumn,
                      lastRow - firstRow);
    // When the source is itself the top left corner it resolves to itself and its object stays
    // put. Otherwise the object replaces whatever the covering cell held.
    const int covering = table.ResolveMergedCell(source);
    if (covering != source && covering >= 0 && covering < table.GetCellCount()) {
        table.SetCell(covering, spanned, true);
        // The source is covered now: its object lives in the covering cell.
        table.SetCell(source, nullptr, true);
    }
    return true;
}

} // namespace

bool IsTableCellMoveOffered(TableCellMove move) {
    return move != TableCellMove::kCopyAndInsert && move != TableCellMove::kCopyAndReplace;
}

bool MoveTableCell(CQELTable& table, int source, int target, TableCellMove move) {
    const int count = table.GetCellCount();
    // The move helpers pass their indices on unchecked, so the range is settled here. An empty
    // table has a count of 0 and refuses any pair.
    if (source < 0 || target < 0 || source >= count || target >= count || source == target ||
        !IsTableCellMoveOffered(move))
        return false;
    bool changed = false;
    switch (move) {
    case TableCellMove::kMoveAndInsert:
        changed = MoveAndInsert(table, source, target);
        break;
    case TableCellMove::kMoveAndReplace:
        changed = MoveAndReplace(table, source, target);
        break;
    case TableCellMove::kSwap:
        changed = Swap(table, source, target);
        break;
    case TableCellMove::kSpan:
        changed = Span(table, source, target);
        break;
    // A value outside the enumeration passes IsTableCellMoveOffered, which rules out just the two
    // copies, and ends here with nothing changed.
    default:
        break;
    }
    return changed;
}

// ---- The window's core ----------------------------------------------------------------

void CTableCellWindowCore::SetObject(CQELObject* object, CQELTable* table) {
    // Both pointers are stored as given. The grid and the selection still belong to the former
    // table until Layout runs.
    m_object = object;
    m_table = table;
}

int CTableCellWindowCore::Layout() {
    if (!m_table)
        return m_selection;
    m_grid = LayOutTableCellGrid(m_window, m_table->GetRows(), m_table->GetColumns());
    // The table may have lost cells since the selection was made, so it is clamped again with each
    // new grid.
    m_selection = ClampCellIndex(m_selection, m_table->GetCellCount());
    return m_selection;
}

// Without a table the index is stored as it is and Layout clamps it later. The clicked state means
// that the next press finishes at once instead of beginning a drag.
void CTableCellWindowCore::SetSelectedCell(int index) {
    m_selection = m_table ? ClampCellIndex(index, m_table->GetCellCount()) : index;
    m_state = kStateClicked;
}

int CTableCellWindowCore::GetSelectedRow() const {
    if (!m_table)
        return kNoTable;
    const int count = m_table->GetCellCount();
    if (count == 0)
        return 0;
    // The selection's share of all cells is scaled to the rows: cell 7 of 12 in 3 rows gives 1.75,
    // which is cut to row 1.
    return int(double(m_selection) / count * std::max(1, m_table->GetRows()));
}

int CTableCellWindowCore::GetSelectedColumn() const {
    // The lower limit of 1 avoids a division by zero. Without a table the result is therefore 0,
    // not kNoTable as for the row.
    return m_selection % std::max(1, m_table ? m_table->GetColumns() : 1);
}

int CTableCellWindowCore::GetCellRect(int index, RECT& rect) const {
    // Emptied first, so a caller that ignores a result of 0 still gets a defined rectangle.
    rect = RECT{0, 0, 0, 0};
    if (!m_table)
        return 0;
    const int columns = m_table->GetColumns();
    const int rows = m_table->GetRows();
    // A table without columns fails here too, since rows * columns is then 0; the division by
    // columns below relies on that.
    if (index < 0 || index >= rows * columns || index >= m_table->GetCellCount() ||
        IsCovered(*m_table, index))
        return 0;
    const int column = index % columns;
    const int row = index / columns;
    const SIZE span = m_table->GetCell(index).span;
    // A damaged span may reach past the grid.
    const int lastColumn = int(std::clamp<long>(long(column) + span.cx, column, columns - 1));
    const int lastRow = int(std::clamp<long>(long(row) + span.cy, row, rows - 1));
    rect = m_grid.Span(column, row, lastColumn, lastRow);
    return 1;
}

void CTableCellWindowCore::GetCellRectChecked(int index, RECT& rect) const {
    if (!m_table)
        return;
    // The index is judged before the mode, so a covered or outside index empties the rectangle in
    // object mode too.
    if (index < 0 || index >= m_table->GetCellCount() || IsCovered(*m_table, index)) {
        rect = RECT{0, 0, 0, 0};
        return;
    }
    if (m_objectMode != 0)
        return;
    GetCellRect(index, rect);
}

int CTableCellWindowCore::CellAtPoint(int x, int y) const {
    if (!m_table)
        return kNoTable;
    return m_grid.CellAtPoint(x, y);
}

int CTableCellWindowCore::CellFromPoint(POINT point, const RECT& client) const {
    if (!m_table)
        return kNoTable;
    int cell = 0;
    if (m_objectMode != 0) {
        if (!m_object)
            return m_selection;
        // This must be the rectangle that DrawObject draws into, or a click would hit a different
        // cell from the one seen there.
        ScopedObjectMapping mapping(*m_object, BorderAdjusted(client, *m_table));
        cell = m_object->HitTest(point);
    } else {
        cell = CellAtPoint(point.x, point.y);
    }
    return ClampCellIndex(cell, m_table->GetCellCount());
}

// ---- Drawing ------------------------------------------------------------------------

void CTableCellWindowCore::Paint(CDC* dc, const RECT& client, COLORREF face) const {
    dc->FillSolidRect(&client, face);
    if (m_objectMode != 0)
        DrawObject(dc, client);
    else
        DrawGrid(dc);
}

void CTableCellWindowCore::DrawObject(CDC* dc, const RECT& rect) const {
    if (!m_table || !m_object)
        return;
    dc->FillSolidRect(&rect, kBackground);
    // Edit mode is off just for the draw. The call with 0 must follow each call with 1, so no
    // return may come between them.
    CQELMain::SuspendEditMode(1);
    DrawObjectInto(dc, *m_object, BorderAdjusted(rect, *m_table));
    CQELMain::SuspendEditMode(0);
}

void CTableCellWindowCore::DrawGrid(CDC* dc) const {
    if (!m_table)
        return;
    // Cells are numbered row by row, as GetCellRect splits them. The grid dates from the last
    // Layout, so the count check guards against a table that has since shrunk.
    int index = 0;
    for (int row = 0; row < m_grid.rows; ++row)
        for (int column = 0; column < m_grid.columns; ++column, ++index)
            if (index < m_table->GetCellCount())
                DrawCell(dc, index);
}

void CTableCellWindowCore::DrawCell(CDC* dc, int index) const {
    RECT rect;
    if (!m_table || !GetCellRect(index, rect) || !dc->RectVisible(&rect))
        return;
    if (m_cellContentMode == kCellContentMode) {
        const bool tableColour = (m_table->GetCellFlags(index) & CQELTable::kNoBackground) != 0;
        dc->FillSolidRect(&rect, tableColour ? m_table->GetBackgroundColour()
                                             : m_table->GetCell(index).colour);
        if (CQELObject* object = m_table->GetCellObjectAt(index)) {
            // The cell object draws on its own, not placed by its table.
            CQELGeometry* enclosing = object->GetEnclosingGroup();
            // Cleared for this one draw and restored straight after, so that the object keeps its
            // place in its group.
            object->SetEnclosingGroup(nullptr);
            DrawObjectInto(dc, *object, rect);
            object->SetEnclosingGroup(enclosing);
        }
    }
    Outline(dc, rect, m_table->GetGridColour());
    // The selection frame sits one pixel inside the grid line, so both stay visible: edges at 10
    // and 50 give a frame at 11 and 49.
    if (index == m_selection) {
        RECT inner = rect;
        InflateRect(&inner, -1, -1);
        Outline(dc, inner, kSelectionColour);
    }
}

// ---- The mouse ------------------------------------------------------------------------

CTableCellWindowCore::Press CTableCellWindowCore::LeftButtonDown(POINT point, const RECT& client) {
    Press press;
    if (!m_table)
        return press;
    int cell = m_table->ResolveMergedCell(CellFromPoint(point, client));
    // If the cell is still covered, its span is read not as an extent but as the column and row of
    // the covering cell.
    if (cell >= 0 && IsCovered(*m_table, cell)) {
        const SIZE span = m_table->GetCell(cell).span;
        cell = m_table->GetCellIndex(span.cx, span.cy);
    }
    // Kept because FinishPress, which may not run until the drag has ended, compares the two to
    // decide on a repaint.
    m_previousSelection = m_selection;
    m_selection = cell < 0 ? -1 : cell;
    if (m_state == kStateIdle) {
        m_state = kStateDragging;
        double scale = 1;
        const int tableWidth = m_table->GetWidth();
        const int tableHeight = m_table->GetHeight();
        const int clientWidth = client.right - client.left;
        const int clientHeight = client.bottom - client.top;
        // The table's longer side sets the scale: a 400 by 200 table in a 200 pixel wide client
        // gives 0.5, so a 100 by 40 cell gets a 50 by 20 tracker centred on the press. Any size of
        // zero leaves the scale at 1.
        if (tableWidth > 0 && tableHeight > 0 && clientWidth > 0 && clientHeight > 0)
            scale = tableWidth > tableHeight ? double(clientWidth) / tableWidth
                                             : double(clientHeight) / tableHeight;
        // Stays empty when no drawn rectangle carries the current cell's index; the tracker then
        // shrinks to the pressed point.
        RECT current = {0, 0, 0, 0};
        for (const CQELTable::CellRect& drawn : m_table->GetCellRects())
            if (drawn.index == m_table->GetCurrentCell())
                current = drawn.rect;
        const int halfWidth = int((current.right - current.left) * scale) / 2;
        const int halfHeight = int((current.bottom - current.top) * scale) / 2;
        press.drag = true;
        press.tracker = RECT{point.x - halfWidth, point.y - halfHeight, point.x + halfWidth,
                             point.y + halfHeight};
        return press;
    }
    press.repaint = FinishPress();
    return press;
}

// With no cell selected the state stays clicked, so the next press begins no drag. With a valid
// selection it returns to idle.
bool CTableCellWindowCore::FinishPress() {
    m_state = kStateClicked;
    if (m_selection < 0)
        return false;
    m_state = kStateIdle;
    return m_selection != m_previousSelection;
}

// The move comes before FinishPress and takes the selection as its source; the selection itself
// stays on the source cell afterwards.
CTableCellWindowCore::DragEnd CTableCellWindowCore::EndDrag(bool moved, POINT centre,
                                                            const RECT& client,
                                                            const MoveQuestion& ask) {
    DragEnd end;
    if (moved) {
        // The window is repainted after the question, whatever the answer.
        end.repaint = true;
        end.changed = MoveSelectedCellTo(centre, client, ask);
    }
    // FinishPress stands first so that it runs even when a repaint is already due; skipped, it
    // would leave the state at dragging.
    end.repaint = FinishPress() || end.repaint;
    return end;
}

void CTableCellWindowCore::DoubleClick(POINT point, const RECT& client) {
    if (!m_table)
        return;
    m_selection = m_table->ResolveMergedCell(CellFromPoint(point, client));
    if (m_selection >= 0)
        m_state = kStateForwarding;
    m_state = kStateIdle;
}

bool CTableCellWindowCore::MoveSelectedCellTo(POINT point, const RECT& client,
                                              const MoveQuestion& ask) {
    if (!m_table)
        return false;
    const int target = CellFromPoint(point, client);
    const int source = m_selection;
    // A drop off the grid names no cell: -1 would be the caption.
    if (target == source || source < 0 || target < 0)
        return false;
    // The question comes after the checks, so a drop that can do nothing asks nothing. A missing
    // question counts as Cancel.
    const int answer = ask ? ask() : -1;
    // The range is checked before the cast to the enumeration. The two copy values pass here and
    // are refused by MoveTableCell.
    if (answer < 0 || answer > int(TableCellMove::kSpan))
        return false;
    return MoveTableCell(*m_table, source, target, TableCellMove(answer));
}
