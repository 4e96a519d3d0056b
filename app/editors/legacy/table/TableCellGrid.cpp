#include "app/editors/legacy/table/TableCellGrid.h"

#include <algorithm>

namespace {

constexpr int kWindowInset = 3;

// Edge of line `index` of `count` lines of `size` pixels, `remainder` of
// them one pixel wider: the first half of the remainder on the left, the
// rest on the right.
int Edge(int index, int size, int remainder, int count) {
    const int half = remainder / 2;
    const int rest = remainder - half;
    return index * size + std::min(index, half) + std::max(0, index - (count - rest));
}

int LineAt(int offset, int size, int remainder, int count) {
    const int half = remainder / 2;
    const int wideLeft = half * (size + 1);
    if (offset < wideLeft)
        return offset / (size + 1);
    const int narrow = (count - remainder) * size;
    if (offset < wideLeft + narrow)
        return half + (offset - wideLeft) / size;
    return (offset - wideLeft - narrow) / (size + 1) + half + count - remainder;
}

} // namespace

int TableCellGrid::ColumnEdge(int column) const {
    return Edge(column, cellWidth, horizontalRemainder, columns);
}

int TableCellGrid::RowEdge(int row) const {
    return Edge(row, cellHeight, verticalRemainder, rows);
}

int TableCellGrid::ColumnAt(int x) const {
    return LineAt(x, cellWidth, horizontalRemainder, columns);
}

int TableCellGrid::RowAt(int y) const {
    return LineAt(y, cellHeight, verticalRemainder, rows);
}

int TableCellGrid::CellAtPoint(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return kOutside;
    return ColumnAt(x) + RowAt(y) * columns;
}

RECT TableCellGrid::Span(int column, int row, int lastColumn, int lastRow) const {
    return RECT{ColumnEdge(column), RowEdge(row), ColumnEdge(lastColumn + 1), RowEdge(lastRow + 1)};
}

TableCellGrid LayOutTableCellGrid(const RECT& window, int rows, int columns) {
    TableCellGrid grid;
    const int width = (window.right - window.left) - 2 * kWindowInset;
    const int height = (window.bottom - window.top) - 2 * kWindowInset;
    grid.columns = std::max(1, columns);
    grid.rows = std::max(1, rows);
    grid.cellWidth = std::max(1, width / grid.columns);
    grid.cellHeight = std::max(1, (height - 1) / grid.rows);
    // Negative when the window is smaller than its one-pixel cells: the
    // cells then simply run past it.
    grid.horizontalRemainder = std::max(0, width - grid.columns * grid.cellWidth);
    grid.verticalRemainder = std::max(0, height - grid.rows * grid.cellHeight);
    return grid;
}

int ClampCellIndex(int index, int count) {
    if (index >= count - 1)
        index = count - 1;
    return std::max(index, -1);
}
