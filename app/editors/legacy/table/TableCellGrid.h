// The even grid that the table cell window lays over its rectangle: every
// column as wide as the others but for the pixels left over, which widen
// the first half of them on the left and the rest on the right (rows
// likewise). Pure arithmetic, so that a pixel's cell and a cell's
// rectangle can be checked against each other.
#pragma once

#include "platform/base/Geometry.h"

struct TableCellGrid {
    int columns = 1;
    int rows = 1;
    int cellWidth = 1;
    int cellHeight = 1;
    int horizontalRemainder = 0;
    int verticalRemainder = 0;

    // Left edge of `column` (0 to columns; columns gives the right end).
    int ColumnEdge(int column) const;
    int RowEdge(int row) const;
    // The grid's own extent from the client origin.
    int Width() const { return ColumnEdge(columns); }
    int Height() const { return RowEdge(rows); }
    // Column under x (0 to Width() - 1), and row under y.
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    // Column + row x columns, or kOutside for a point off the grid.
    int CellAtPoint(int x, int y) const;
    // The rectangle from column to lastColumn and row to lastRow.
    RECT Span(int column, int row, int lastColumn, int lastRow) const;

    static constexpr int kOutside = -2;
};

// The grid for a window rectangle and a table of `rows` x `columns`: the
// rectangle shrunk by 3 pixels on every side gives the size; a window
// narrower or lower than its cells keeps one-pixel cells and no remainder.
TableCellGrid LayOutTableCellGrid(const RECT& window, int rows, int columns);

// An index at or above count - 1 becomes count - 1, one below -1 becomes -1.
int ClampCellIndex(int index, int count);
