// The walk over a table's grid that drawing, HTML and SVG share: each cell
// that is not covered, row by row, with its rectangle in the table's box
// coordinates. The writers space the cells each their own way, so the walk
// takes where the first cell starts and the gaps between cells.
#pragma once

#include "model/content/table/Table.h"
#include "model/core/Coordinates.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace table_grid {

// A table's border width, cell spacing and cell padding, widened: a damaged
// file's may lie anywhere in the int range, and the sums that the writers and
// the drawing build from them must not overflow.
struct FrameSizes {
    int64_t border = 0;
    int64_t spacing = 0;
    int64_t padding = 0;
    int64_t one = 0; // the pixel a border adds beside each cell

    explicit FrameSizes(const CQELTable& table)
        : border(table.GetBorderWidth()), spacing(table.GetCellSpacing()),
          padding(table.GetCellPadding()), one(border != 0 ? 1 : 0) {}
};

// Where the walk starts and the gaps it leaves, as sums of a table's sizes:
// the walk holds the rectangles it builds from them to the coordinate range.
struct Spacing {
    int64_t left = 0;      // the first column's left edge
    int64_t top = 0;       // the first row's top edge
    int64_t columnGap = 0; // after each column's width
    int64_t rowGap = 0;    // after each row's height
    int64_t spanGap = 0;   // inside a merged cell, for each further column or row it covers
};

// A cell object's box inside its cell's padding, each value held to the
// coordinate range.
struct PaddedBox {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
};

inline PaddedBox InsidePadding(int64_t x, int64_t y, int64_t width, int64_t height,
                               int64_t padding) {
    return {SaturateCoordinate(x + padding), SaturateCoordinate(y + padding),
            SaturateCoordinate(width - 2 * padding), SaturateCoordinate(height - 2 * padding)};
}

struct GridCell {
    int index = 0;
    int row = 0;
    int column = 0;
    const CQELTable::Cell* cell = nullptr;
    // The cell's resolved object; null for an empty cell.
    CQELObject* object = nullptr;
    RECT rect = {0, 0, 0, 0};
};

// The laid-out width of every column and height of every row, measured once
// for the whole walk: each costs a walk over a column or a row. Every row
// starts its column carry afresh, so the widths are the same in each row.
struct LineSizes {
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;

    explicit LineSizes(const CQELTable& table)
        : columnWidths(size_t(std::max(table.GetColumns(), 0))),
          rowHeights(size_t(std::max(table.GetRows(), 0))) {
        float carry = 0;
        for (size_t row = 0; row < rowHeights.size(); ++row)
            rowHeights[row] = table.GetRowHeight(int(row), &carry);
        carry = 0;
        for (size_t column = 0; column < columnWidths.size(); ++column)
            columnWidths[column] = table.GetColumnWidth(int(column), &carry);
    }
};

struct NoRowEdge {
    void operator()(int, bool) const {}
};

// A cell edge held within half the coordinate range.
inline LONG HeldEdge(int64_t edge) {
    constexpr int64_t limit = (int64_t(1) << 30) - 1;
    return LONG(std::clamp(edge, -limit, limit));
}

// Calls onCell(const GridCell&) for each cell that is not covered, row by
// row; onCell answers false to stop the walk. onRowEdge(row, true) comes
// before a row's cells and onRowEdge(row, false) after them, unless the walk
// stopped in the row. Answers false when the walk was stopped.
template <typename OnCell, typename OnRowEdge = NoRowEdge>
bool ForEachCell(const CQELTable& table, const Spacing& spacing, OnCell onCell,
                 OnRowEdge onRowEdge = {}) {
    const LineSizes sizes(table);
    const int rows = table.GetRows();
    const int columns = table.GetColumns();
    // Sums in 64 bits: a damaged table's sizes can add up past an int. Each
    // rectangle's edges are held within half the coordinate range, so that
    // the distance between any two of them is still an int.
    int64_t rowCursor = spacing.top;
    for (int row = 0; row < rows; ++row) {
        onRowEdge(row, true);
        int64_t columnCursor = spacing.left;
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            const CQELTable::Cell& cell = table.GetCell(index);
            const int64_t x = columnCursor;
            columnCursor += (int64_t)sizes.columnWidths[size_t(column)] + spacing.columnGap;
            if (cell.flags & CQELTable::kCellCovered)
                continue;
            const int extraColumns = std::max(int(cell.span.cx), 0);
            const int extraRows = std::max(int(cell.span.cy), 0);
            int64_t width = (int64_t)extraColumns * spacing.spanGap;
            for (int c = column;
                 c <= std::min<int64_t>(int64_t(column) + extraColumns, columns - 1); ++c)
                width += sizes.columnWidths[size_t(c)];
            int64_t height = (int64_t)extraRows * spacing.spanGap;
            for (int r = row; r <= std::min<int64_t>(int64_t(row) + extraRows, rows - 1); ++r)
                height += sizes.rowHeights[size_t(r)];
            const GridCell grid{index,
                                row,
                                column,
                                &cell,
                                table.GetCellObjectAt(index),
                                RECT{HeldEdge(x), HeldEdge(rowCursor), HeldEdge(x + width),
                                     HeldEdge(rowCursor + height)}};
            if (!onCell(grid))
                return false;
        }
        onRowEdge(row, false);
        rowCursor += (int64_t)sizes.rowHeights[size_t(row)] + spacing.rowGap;
    }
    return true;
}

} // namespace table_grid
