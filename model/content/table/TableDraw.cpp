// Drawing a table after its object's own drawing: the caption band, the
// backgrounds, each cell's object placed in its cell, the grid lines, the
// current cell's frame and the outer border, all under the table object's
// transform, which the caller has pushed.
#include "model/content/table/Table.h"

#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"

#include <vector>

namespace {

constexpr COLORREF kSelectionColour = 0x020000FF;
// Alignment codes a text takes while it draws in a cell.
constexpr int kTextAlignLeft = 1;
constexpr int kTextAlignRight = 2;
constexpr int kTextAlignCentre = 3;

int HalfUp(int value) {
    return (value + 1) / 2;
}

int AlignCode(DWORD word, int fallback) {
    if (word & CQELTable::kAlignLeft)
        return kTextAlignLeft;
    if (word & CQELTable::kAlignCentre)
        return kTextAlignCentre;
    if (word & CQELTable::kAlignRight)
        return kTextAlignRight;
    return fallback;
}

void FillTransformed(CDC* dc, const RECT& rect, COLORREF colour) {
    POINT corners[4];
    CQELMain::TransformRectToScreenPoly(rect, corners);
    CBrush brush(colour);
    CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(NULL_PEN));
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(corners, 4);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void DrawSides(CDC* dc, const POINT corners[4]) {
    dc->MoveTo(corners[0]);
    for (int i = 1; i <= 4; ++i)
        dc->LineTo(corners[i % 4]);
}

// The object drawn into its rectangle, with everything it changes for the
// draw put back afterwards.
class PlacedDraw {
public:
    PlacedDraw(CQELObject* object) : m_object(object) {
        m_lock = object->GetLock();
        object->SetLock(0);
        object->GetTransformState(m_block, m_box);
        m_enclosing = object->GetEnclosingGroup();
        object->SetEnclosingGroup(nullptr);
    }
    ~PlacedDraw() {
        m_object->SetEnclosingGroup(m_enclosing);
        m_object->SetTransformState(m_block, m_box);
        m_object->SetLock(m_lock);
    }
    PlacedDraw(const PlacedDraw&) = delete;
    PlacedDraw& operator=(const PlacedDraw&) = delete;

    // The enclosing link comes back before the draw itself.
    void RestoreLink() { m_object->SetEnclosingGroup(m_enclosing); }

private:
    CQELObject* m_object;
    DWORD m_lock = 0;
    CTransformBlock m_block{};
    RECT m_box{};
    CQELGeometry* m_enclosing = nullptr;
};

} // namespace

int CQELTable::DrawGrid(CDC* dc, CQELObject* tableObject) {
    ObjectDrawState& state = GetObjectDrawState();
    const bool showSelection = tableObject && state.editingAids;
    const int tableAlign = (m_tableFlags & kAlignLeft)     ? kTextAlignLeft
                           : (m_tableFlags & kAlignRight)  ? kTextAlignRight
                           : (m_tableFlags & kAlignCentre) ? kTextAlignCentre
                                                           : kTextAlignLeft;
    const int b = m_borderWidth;
    const int s = m_cellSpacing;
    const int p = m_cellPadding;
    const int one = b != 0 ? 1 : 0;
    const int half = HalfUp(b) - 1;
    const COLORREF gridColour = GetGridColour();
    CPen gridPen(PS_INSIDEFRAME, 1, gridColour);
    CPen selectionPen(PS_DOT, 1, kSelectionColour);
    CPen* oldPen = dc->SelectObject(&gridPen);

    const RECT box = m_box;
    RECT grid = box;
    int rowCursor = box.top + HalfUp(b) + s;

    CQELObject* caption = GetCaptionObject();
    if (caption && caption->GetGeometry()) {
        const bool below =
            (m_captionFlags & kAlignBottom) && !(m_captionFlags & kCellUseTableAlign);
        const SIZE size = GetCaptionSize();
        const int band = 2 * (s + p) + one + int(size.cy) + 2 * b;
        RECT rect;
        rect.left = box.left + p + s + half;
        rect.right = box.right - (p + s + half);
        rect.top =
            below ? box.bottom - HalfUp(b) - p - one - int(size.cy) : box.top + HalfUp(b) + p + one;
        rect.bottom = rect.top + int(size.cy);
        {
            PlacedDraw draw(caption);
            if (!(m_tableFlags & kNoBackground))
                FillTransformed(dc, rect, m_captionColour);
            PlaceCellObject(kCaptionIndex, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top);
            draw.RestoreLink();
            caption->Draw(dc, nullptr, nullptr);
        }
        if (below) {
            grid.bottom -= band;
        } else {
            grid.top += band;
            rowCursor += b != 0 ? band : band - 1;
        }
    }
    if (!(m_tableFlags & kNoBackground))
        FillTransformed(dc, grid, GetBackgroundColour());

    // The natural sizes once for the whole drawing: each costs a walk over
    // a column or a row.
    std::vector<int> columnWidths(static_cast<size_t>(m_columns));
    std::vector<int> rowHeights(static_cast<size_t>(m_rows));
    {
        float carry = 0;
        for (int row = 0; row < m_rows; ++row)
            rowHeights[size_t(row)] = GetRowHeight(row, &carry);
    }
    {
        // Every row starts its column carry afresh, so the widths are the
        // same in each row.
        float carry = 0;
        for (int column = 0; column < m_columns; ++column)
            columnWidths[size_t(column)] = GetColumnWidth(column, &carry);
    }
    bool stopped = state.stopped;
    for (int row = 0; row < m_rows && !stopped; ++row) {
        int columnCursor = box.left + half + s + 1;
        for (int column = 0; column < m_columns && !stopped; ++column) {
            const int index = row * m_columns + column;
            const Cell& cell = m_cells[size_t(index)];
            const int cursorX = columnCursor;
            columnCursor += columnWidths[size_t(column)] + s + 1;
            if (cell.flags & kCellCovered)
                continue;
            const int extraColumns = std::max(int(cell.span.cx), 0);
            const int extraRows = std::max(int(cell.span.cy), 0);
            int width = extraColumns * (s + one);
            for (int c = column; c <= std::min(column + extraColumns, m_columns - 1); ++c)
                width += columnWidths[size_t(c)];
            int height = extraRows * (s + one);
            for (int r = row; r <= std::min(row + extraRows, m_rows - 1); ++r)
                height += rowHeights[size_t(r)];
            const RECT rect{cursorX, rowCursor, cursorX + width, rowCursor + height};
            POINT corners[4];
            CQELMain::TransformRectToScreenPoly(rect, corners);
            if (!(cell.flags & kNoBackground))
                FillTransformed(dc, rect, cell.colour);

            CQELObject* object = GetCellObjectAt(index);
            if (object && object->GetGeometry()) {
                CQELGeometry* geometry = object->GetGeometry();
                PlacedDraw draw(object);
                PlaceCellObject(index, rect.left + p, rect.top + p, width - 2 * p, height - 2 * p);
                draw.RestoreLink();
                const bool text = geometry->GetKind() == kKindText &&
                                  (geometry->GetKindCode() == CQELText::kKindRichText ||
                                   geometry->GetKindCode() == CQELText::kKindGenericCode);
                const int savedAlign = text ? geometry->GetTextAlign() : 0;
                if (text)
                    geometry->SetTextAlign((cell.flags & kCellUseTableAlign)
                                               ? tableAlign
                                               : AlignCode(cell.flags, tableAlign));
                object->Draw(dc, nullptr, nullptr);
                if (text)
                    geometry->SetTextAlign(savedAlign);
            }
            if (object && object == state.stopObject)
                state.stopped = true;
            if (state.stopped) {
                stopped = true;
                break;
            }
            if (index == m_currentCell && showSelection) {
                const POINT inside[4] = {{corners[0].x + 1, corners[0].y + 1},
                                         {corners[1].x - 1, corners[1].y + 1},
                                         {corners[2].x - 1, corners[2].y - 1},
                                         {corners[3].x + 1, corners[3].y - 1}};
                dc->SelectObject(&selectionPen);
                DrawSides(dc, inside);
                dc->SelectObject(&gridPen);
            }
            if (b != 0)
                DrawSides(dc, corners);
        }
        rowCursor += s + rowHeights[size_t(row)] + 1;
    }

    if (!stopped && b > 0) {
        POINT corners[4];
        CQELMain::TransformRectToScreenPoly(box, corners);
        const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                             corners[2].y == corners[3].y && corners[3].x == corners[0].x;
        if (upright) {
            CPen border(PS_SOLID, b, gridColour);
            dc->SelectObject(&border);
            CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
            dc->Rectangle(corners[0].x, corners[0].y, corners[2].x + 1, corners[2].y + 1);
            dc->SelectObject(oldBrush);
            dc->SelectObject(&gridPen);
        } else {
            LOGBRUSH brush{BS_SOLID, gridColour, 0};
            CPen border;
            border.CreatePen(PS_GEOMETRIC | PS_SOLID, b, &brush);
            dc->SelectObject(&border);
            DrawSides(dc, corners);
            dc->SelectObject(&gridPen);
        }
    }
    dc->SelectObject(oldPen);
    return 1;
}
