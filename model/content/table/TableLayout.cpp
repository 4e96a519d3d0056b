// Table layout: the natural width of every column and height of every row,
// stretching automatic columns and rows to the size the user asked for, the
// table box, placing a cell's object in its cell, and the cell under a point.
// Natural sizes are signed: positive sizes are automatic and may stretch,
// negative ones are fixed (their absolute value) and never do.
#include "model/content/table/Table.h"

#include "model/content/text/Text.h"
#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kDefaultCellWidth = 5;
constexpr int kDefaultCellHeight = 20;
// Stretched sizes are truncated with this much allowance for float error.
constexpr double kTruncationAllowance = 0.0001;

// Nested tables are sized from their own sums only in a second pass, once
// every table's sums of the first pass exist. Layout runs on the
// user-interface thread only.
thread_local bool s_firstPass = false;
thread_local bool s_metNestedTable = false;

const CQELTable* NestedTable(const CQELObject* object) {
    const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    return geometry && geometry->GetKind() == CQELGeometry::kKindTable
               ? dynamic_cast<const CQELTable*>(geometry)
               : nullptr;
}

bool IsTextToFit(const CQELGeometry* geometry) {
    if (!geometry || geometry->GetKind() != CQELGeometry::kKindText)
        return false;
    const int kind = geometry->GetKindCode();
    return kind == CQELText::kKindRichText || kind == CQELText::kKindGenericCode;
}

int BorderOne(int border) {
    return border != 0 ? 1 : 0;
}

// Held to the int range: a damaged file's sizes may stretch past it.
int Truncate(double value) {
    return TruncateCoordinate(value + kTruncationAllowance);
}

// The room a nested table needs besides its columns' (rows') sizes, in 64
// bits: a damaged file's border, padding and spacing can be anything.
int64_t NestedExtra(int border, int count, int padding, int spacing) {
    return border +
           int64_t(std::max(count, 1)) * (BorderOne(border) + 2 * (int64_t(padding) + spacing));
}

constexpr int DefaultSize(CQELTable::Axis axis) {
    return axis == CQELTable::Axis::kAcross ? kDefaultCellWidth : kDefaultCellHeight;
}

int Along(CQELTable::Axis axis, const SIZE& size) {
    return axis == CQELTable::Axis::kAcross ? int(size.cx) : int(size.cy);
}

int Extent(CQELTable::Axis axis, const RECT& rect) {
    return axis == CQELTable::Axis::kAcross ? SaturateCoordinate(int64_t(rect.right) - rect.left)
                                            : SaturateCoordinate(int64_t(rect.bottom) - rect.top);
}

// A size taken as fixed: negated, and held in range for a damaged file's
// most negative size.
int Negated(int size) {
    return SaturateCoordinate(-int64_t(size));
}

// A cell's share of the lines it spans; a damaged file's span may be any
// number.
int Share(int size, LONG span) {
    return int(size / (std::max<int64_t>(span, 0) + 1));
}

} // namespace

// ---- Natural sizes ------------------------------------------------------------------

// Inlined into the two named functions, which the layout calls for every
// cell, so that each measure stays one call.
template <CQELTable::Axis axis>
[[gnu::always_inline]] inline int CQELTable::CellNaturalSize(int index) const {
    const Cell& cell = CellAt(index);
    if (cell.flags & kCellCovered)
        return 0;
    const CQELObject* object = GetCellObject(index);
    if (!((m_tableFlags | cell.flags) & kFixedSize)) {
        if (!object)
            return DefaultSize(axis);
        const int size = Extent(axis, object->GetPenBoundRect());
        return size != 0 ? size : DefaultSize(axis);
    }
    bool fixed = (cell.flags & kFixedSize) != 0;
    int size = fixed ? Along(axis, cell.size) : DefaultSize(axis);
    if (const CQELTable* nested = NestedTable(object)) {
        s_metNestedTable = true;
        if (!s_firstPass && !m_needsResolve) {
            // The named sums, called rather than inlined: inlined, they
            // weigh on every measure, nested table or not.
            const SizeSums sums =
                axis == Axis::kAcross ? nested->SumColumnWidths() : nested->SumRowHeights();
            int nestedSize = SaturateCoordinate(
                sums.total + NestedExtra(nested->m_borderWidth, nested->LineCount(axis),
                                         nested->m_cellPadding, nested->m_cellSpacing));
            // A caption takes room above or below the grid, never beside it.
            const CQELObject* caption = axis == Axis::kDown ? GetCaptionObject() : nullptr;
            if (caption && caption->GetGeometry())
                nestedSize = SaturateCoordinate(
                    int64_t(nestedSize) + BorderOne(m_borderWidth) + caption->GetBoundHeight() +
                    2 * (int64_t(m_cellPadding) + m_cellSpacing + m_borderWidth));
            if (fixed) {
                size = std::max(size, nestedSize);
            } else if (Truncate(Scale(axis) * size) < nestedSize) {
                fixed = true;
                size = nestedSize;
            }
        }
    }
    return fixed ? Negated(size) : size;
}

int CQELTable::GetCellNaturalWidth(int index) const {
    return CellNaturalSize<Axis::kAcross>(index);
}

int CQELTable::GetCellNaturalHeight(int index) const {
    return CellNaturalSize<Axis::kDown>(index);
}

// The natural size of one column (or row): the largest fixed or automatic
// size among its cells, a merged cell counting its share of the span; a
// fixed size wins only when it is the larger, and is answered negative.
template <CQELTable::Axis axis> int CQELTable::LineNaturalSize(int line) const {
    constexpr Axis across = axis == Axis::kAcross ? Axis::kDown : Axis::kAcross;
    const int cellsInLine = LineCount(across);
    if (cellsInLine == 0)
        return DefaultSize(axis);
    const int cellCount = GetCellCount();
    int maxFixed = 0;
    int maxAuto = DefaultSize(axis);
    for (int i = 0; i < cellsInLine; ++i) {
        const int index = axis == Axis::kAcross ? line + i * m_columns : i + line * m_columns;
        if (index < 0 || index >= cellCount)
            continue;
        int covering = ResolveMergedCell(index);
        if (covering < 0 || covering >= cellCount)
            covering = index;
        const int size =
            Share(CellNaturalSize<axis>(covering), Along(axis, m_cells[size_t(covering)].span));
        if (size < 0)
            maxFixed = std::max(maxFixed, Negated(size));
        else
            maxAuto = std::max(maxAuto, size);
    }
    return maxFixed < maxAuto ? maxAuto : Negated(maxFixed);
}

int CQELTable::GetColumnNaturalWidth(int column) const {
    return LineNaturalSize<Axis::kAcross>(column);
}

int CQELTable::GetRowNaturalHeight(int row) const {
    return LineNaturalSize<Axis::kDown>(row);
}

namespace {

// The sums run in 64 bits and are held to the int range: a damaged file's
// sizes may add up beyond it.
template <typename Natural> CQELTable::SizeSums SumNatural(int count, Natural natural) {
    int64_t automatic = 0;
    int64_t fixed = 0;
    CQELTable::SizeSums sums;
    for (int i = 0; i < count; ++i) {
        const int size = natural(i);
        if (size > 0) {
            automatic += size;
            ++sums.automaticCount;
        } else {
            fixed -= size;
        }
    }
    sums.total = SaturateCoordinate(automatic + fixed);
    sums.automatic = SaturateCoordinate(automatic);
    sums.fixed = SaturateCoordinate(fixed);
    return sums;
}

// A column's (row's) laid-out size from its natural size: fixed sizes stay,
// automatic ones stretch by the scale, the fractions running on in the carry.
int LaidOutSize(int natural, float scale, int padding, float* carry) {
    if (natural <= 0)
        return SaturateCoordinate(2 * int64_t(padding) - natural);
    float size = scale * float(natural);
    if (!carry)
        return SaturateCoordinate(int64_t(Truncate(size)) + 2 * int64_t(padding));
    size += *carry;
    const int whole = Truncate(size);
    *carry = size - float(whole);
    return SaturateCoordinate(int64_t(whole) + 2 * int64_t(padding));
}

} // namespace

template <CQELTable::Axis axis> CQELTable::SizeSums CQELTable::SumLineSizes() const {
    return SumNatural(LineCount(axis), [&](int line) { return LineNaturalSize<axis>(line); });
}

CQELTable::SizeSums CQELTable::SumColumnWidths() const {
    return SumLineSizes<Axis::kAcross>();
}

CQELTable::SizeSums CQELTable::SumRowHeights() const {
    return SumLineSizes<Axis::kDown>();
}

namespace {

// The natural width and height of every cell that the grid reaches, each
// covering cell measured once. A cell's answers differ between the two
// layout passes only when it met a nested table, so the second pass measures
// just those cells again: every measure reads the cell's object and geometry,
// which lie all over memory, and a large table's objects do not stay in the
// caches from one pass to the next.
class CellMeasures {
public:
    explicit CellMeasures(const CQELTable& table)
        : m_table(table), m_count(table.GetCellCount()), m_widths(size_t(m_count)),
          m_heights(size_t(m_count)), m_measured(size_t(m_count), 0) {}

    // The first pass: every cell that a grid position reaches.
    void MeasureAll() {
        const int rows = m_table.GetRows();
        const int columns = m_table.GetColumns();
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                FetchAhead(column + row * columns);
                const int covering = Covering(column + row * columns);
                if (covering < 0 || m_measured[size_t(covering)])
                    continue;
                m_measured[size_t(covering)] = 1;
                const bool metBefore = s_metNestedTable;
                s_metNestedTable = false;
                Measure(covering);
                if (s_metNestedTable)
                    m_nestedCells.push_back(covering);
                s_metNestedTable = s_metNestedTable || metBefore;
            }
        }
    }

    // The second pass: only the cells that met a nested table.
    void MeasureNestedAgain() {
        for (int cell : m_nestedCells)
            Measure(cell);
    }

    void Sum(CQELTable::SizeSums& columnSums, CQELTable::SizeSums& rowSums) const {
        struct Extremes {
            int maxFixed = 0;
            int maxAuto = 0;
            void Take(int size) {
                if (size < 0)
                    maxFixed = std::max(maxFixed, Negated(size));
                else
                    maxAuto = std::max(maxAuto, size);
            }
            int Natural() const { return maxFixed < maxAuto ? maxAuto : Negated(maxFixed); }
        };
        const int rows = m_table.GetRows();
        const int columns = m_table.GetColumns();
        std::vector<Extremes> columnExtremes(static_cast<size_t>(std::max(columns, 0)),
                                             Extremes{0, kDefaultCellWidth});
        std::vector<Extremes> rowExtremes(static_cast<size_t>(std::max(rows, 0)),
                                          Extremes{0, kDefaultCellHeight});
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const int covering = Covering(column + row * columns);
                if (covering < 0)
                    continue;
                const SIZE span = m_table.GetCell(covering).span;
                columnExtremes[size_t(column)].Take(Share(m_widths[size_t(covering)], span.cx));
                rowExtremes[size_t(row)].Take(Share(m_heights[size_t(covering)], span.cy));
            }
        }
        columnSums = SumNatural(columns, [&](int column) {
            return rows == 0 ? kDefaultCellWidth : columnExtremes[size_t(column)].Natural();
        });
        rowSums = SumNatural(rows, [&](int row) {
            return columns == 0 ? kDefaultCellHeight : rowExtremes[size_t(row)].Natural();
        });
    }

private:
    // The cell whose size a grid position takes; -1 past the cells.
    int Covering(int index) const {
        if (index >= m_count)
            return -1;
        const int covering = m_table.ResolveMergedCell(index);
        return covering < 0 || covering >= m_count ? index : covering;
    }

    // Asks the memory for the objects and then the geometries of the cells
    // a little ahead, which lie anywhere in memory: a large table's measure
    // otherwise waits on a cache miss or two per cell.
    void FetchAhead(int index) const {
        if (const CQELObject* object = m_table.GetCellObjectAt(index + kObjectsAhead))
            __builtin_prefetch(object);
        const CQELObject* object = m_table.GetCellObjectAt(index + kGeometriesAhead);
        if (const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr) {
            __builtin_prefetch(geometry);
            __builtin_prefetch(&geometry->GetBoundRect());
        }
    }

    static constexpr int kObjectsAhead = 16;
    static constexpr int kGeometriesAhead = 8;

    void Measure(int cell) {
        m_widths[size_t(cell)] = m_table.GetCellNaturalWidth(cell);
        m_heights[size_t(cell)] = m_table.GetCellNaturalHeight(cell);
    }

    const CQELTable& m_table;
    int m_count;
    std::vector<int> m_widths;
    std::vector<int> m_heights;
    std::vector<char> m_measured;
    std::vector<int> m_nestedCells;
};

} // namespace

void CQELTable::SumNaturalSizes(SizeSums& columnSums, SizeSums& rowSums) const {
    CellMeasures measures(*this);
    measures.MeasureAll();
    measures.Sum(columnSums, rowSums);
}

template <CQELTable::Axis axis> int CQELTable::LaidOutLineSize(int line, float* carry) const {
    return LaidOutSize(LineNaturalSize<axis>(line), Scale(axis), m_cellPadding, carry);
}

int CQELTable::GetColumnWidth(int column, float* carry) const {
    return LaidOutLineSize<Axis::kAcross>(column, carry);
}

int CQELTable::GetRowHeight(int row, float* carry) const {
    return LaidOutLineSize<Axis::kDown>(row, carry);
}

template <CQELTable::Axis axis> int CQELTable::CellSpanSize(int index, float* carry) const {
    const int covering = ResolveMergedCell(index);
    if (covering < 0 || covering >= GetCellCount())
        return 0;
    const int extra = std::max(Along(axis, m_cells[size_t(covering)].span), 0);
    const int first = axis == Axis::kAcross ? GetCellColumn(covering) : GetCellRow(covering);
    const int last = int(std::min<int64_t>(int64_t(first) + extra, LineCount(axis) - 1));
    int64_t size = 0;
    for (int line = first; line <= last; ++line)
        size += LaidOutLineSize<axis>(line, carry);
    return SaturateCoordinate(size + int64_t(extra) * m_cellSpacing);
}

int CQELTable::GetCellSpanWidth(int index, float* carry) const {
    return CellSpanSize<Axis::kAcross>(index, carry);
}

int CQELTable::GetCellSpanHeight(int index, float* carry) const {
    return CellSpanSize<Axis::kDown>(index, carry);
}

// ---- The table box ----------------------------------------------------------------------

void CQELTable::RecalcBounds() {
    // In 64 bits, held to the int range at the end: a damaged file's sizes,
    // borders and spacing may add up beyond it.
    const int64_t b = m_borderWidth;
    const int64_t s = m_cellSpacing;
    const int64_t p = m_cellPadding;
    const int64_t e = BorderOne(m_borderWidth) + 2 * p + s;
    const int64_t m = b + s;
    int64_t width = 0;
    int64_t height = 0;
    CellMeasures measures(*this);
    s_firstPass = true;
    for (int pass = 0; pass < 2; ++pass) {
        s_metNestedTable = false;
        if (pass == 0)
            measures.MeasureAll();
        else
            measures.MeasureNestedAgain();
        SizeSums columns;
        SizeSums rows;
        measures.Sum(columns, rows);
        width = columns.total + m_columns * e + m;
        height = rows.total + m_rows * e + m;
        const int64_t minWidth = m_columns * (e + kDefaultCellWidth) + m;
        const int64_t minHeight = m_rows * e + m_rows * kDefaultCellHeight + m;
        m_requestedWidth = SaturateCoordinate(std::max<int64_t>(m_requestedWidth, minWidth));
        m_requestedHeight = SaturateCoordinate(std::max<int64_t>(m_requestedHeight, minHeight));
        width = std::max(width, minWidth);
        height = std::max(height, minHeight);

        int64_t band = 0;
        int64_t captionWidth = 0;
        const CQELObject* caption = GetCaptionObject();
        if (caption && caption->GetGeometry()) {
            const SIZE size = GetCaptionSize();
            band = 2 * (s + p) + BorderOne(m_borderWidth) + size.cy + 2 * b;
            height += band;
            captionWidth = size.cx + 2 * (s + p) + b;
        }
        const int64_t target = std::max<int64_t>(captionWidth, m_requestedWidth);
        if (columns.automatic > 0 && width < target) {
            width = target;
            m_columnScale =
                float(target - m_columns * e - columns.fixed - m) / float(columns.automatic);
        } else {
            m_columnScale = 1.0f;
        }
        if (rows.automatic > 0 && height < m_requestedHeight) {
            height = m_requestedHeight;
            m_rowScale = float(m_requestedHeight - band - m_rows * e - rows.fixed - m) /
                         float(rows.automatic);
        } else {
            m_rowScale = 1.0f;
        }
        if (!s_metNestedTable)
            break;
        s_firstPass = false;
    }
    s_firstPass = false;
    // Half of each held size lies on either side of 0, both inside the range.
    width = SaturateCoordinate(width);
    height = SaturateCoordinate(height);
    const LONG left = LONG(-width / 2);
    const LONG top = LONG(-height / 2);
    SetBoundRect(RECT{left, top, LONG(left + width), LONG(top + height)});
}

// ---- Placing a cell's object --------------------------------------------------------------

void CQELTable::PlaceCellObject(int index, double x, double y, double width, double height) {
    CQELObject* object = GetCellObject(index);
    CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    if (!geometry)
        return;
    object->SetOrigin(0, 0);
    const DWORD word =
        index < 0 || index >= GetCellCount() ? m_captionFlags : m_cells[size_t(index)].flags;
    const bool text = IsTextToFit(geometry);
    const RECT bounds = object->GetPenBoundRect();
    double objectWidth = double(bounds.right) - bounds.left;
    double objectHeight = double(bounds.bottom) - bounds.top;
    if (!((m_tableFlags | word) & kFixedSize) && !text) {
        // Keeps its own size.
    } else if (auto* nested = dynamic_cast<CQELTable*>(geometry);
               nested && geometry->GetKind() == kKindTable) {
        nested->SetSize(int(width), int(height));
        objectWidth = width;
        objectHeight = height;
    } else {
        const double scaleX = objectWidth != 0 ? width / objectWidth : 1.0;
        const double scaleY = objectHeight != 0 ? height / objectHeight : 1.0;
        double factorX = 1.0;
        double factorY = 1.0;
        if (text) {
            // Text shrinks per axis to its cell and is never enlarged.
            factorX = std::min(scaleX, 1.0);
            factorY = std::min(scaleY, 1.0);
        } else {
            const double factor = std::min(scaleX, scaleY);
            if (factor < 1.0)
                factorX = factorY = factor;
        }
        if (factorX != 1.0 || factorY != 1.0)
            object->ScaleBy(factorX, factorY);
        objectWidth *= factorX;
        objectHeight *= factorY;
    }
    const DWORD align = (word & kCellUseTableAlign) ? m_tableFlags : word;
    const double centreX = (align & kAlignLeft)    ? x + objectWidth / 2
                           : (align & kAlignRight) ? x + width - objectWidth / 2
                                                   : x + width / 2;
    const double centreY = (align & kAlignTop)      ? y + objectHeight / 2
                           : (align & kAlignBottom) ? y + height - objectHeight / 2
                                                    : y + height / 2;
    object->SetViewPosition(
        centreX * CQELMain::Thread().viewScaleX + CQELMain::Thread().viewOffsetX,
        centreY * CQELMain::Thread().viewScaleY + CQELMain::Thread().viewOffsetY);
}

// ---- The cell under a point ------------------------------------------------------------

int CQELTable::HitTestCell(POINT point) {
    const POINT model = CQELMain::ScreenToModelPoint(point);
    // In 64 bits: a damaged file's box, border, spacing and padding can lie
    // anywhere in the int range.
    const int64_t x = int64_t(model.x) - 1;
    const int64_t y = int64_t(model.y) - 1;
    const RECT& box = m_box;
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
        return kNoCell;
    const int64_t b = m_borderWidth;
    const int64_t s = m_cellSpacing;
    const int64_t one = BorderOne(m_borderWidth);
    int64_t gridTop = box.top;
    const CQELObject* caption = GetCaptionObject();
    if (caption && caption->GetGeometry()) {
        const int64_t band =
            caption->GetGeometry()->GetHeight() + one + 2 * (b + s) + m_cellPadding;
        const bool above =
            (m_captionFlags & kCellUseTableAlign) || !(m_captionFlags & kAlignBottom);
        if (above) {
            if (y <= box.top + band)
                return kCaptionIndex;
            gridTop = box.top + band;
        } else if (y >= box.bottom - band) {
            return kCaptionIndex;
        }
    }
    float rowCarry = 0;
    int64_t rowCursor = gridTop + b / 2 + s;
    for (int row = 0; row < m_rows; ++row) {
        rowCursor += one + s + GetRowHeight(row, &rowCarry);
        if (rowCursor <= y)
            continue;
        float columnCarry = 0;
        int64_t columnCursor = box.left + b / 2 + s;
        for (int column = 0; column < m_columns; ++column) {
            columnCursor += one + s + GetColumnWidth(column, &columnCarry);
            if (columnCursor > x)
                return ResolveMergedCell(row * m_columns + column);
        }
        return kNoCell;
    }
    return kNoCell;
}
