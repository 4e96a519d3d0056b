// Releasing a table's cells onto the pages: each cell object is placed where
// its cell lies on the page, then leaves the table and joins the pages that
// hold the table object. The caption stays the table's.
#include "model/content/table/Table.h"
#include "model/content/table/TableGrid.h"

#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

// Clears an object's lock word while the release places it.
class LockLifted {
public:
    explicit LockLifted(CQELObject* object) : m_object(object), m_lock(object->GetLock()) {
        m_object->SetLock(0);
    }
    ~LockLifted() { m_object->SetLock(m_lock); }
    LockLifted(const LockLifted&) = delete;
    LockLifted& operator=(const LockLifted&) = delete;

private:
    CQELObject* m_object;
    DWORD m_lock;
};

// The centre of an extent `size` aligned inside [low, high): at the low edge,
// at the high edge, or in the middle.
double AlignedCentre(double low, double high, double size, bool atLow, bool atHigh) {
    if (atLow)
        return low + size / 2;
    if (atHigh)
        return high - size / 2;
    return (low + high) / 2;
}

} // namespace

int CQELTable::ReleaseMembers(CQELObject* tableObject, int, int) {
    ResolveMemberRefs();
    CQELObject* owner = tableObject ? tableObject : m_owner;
    // In 64 bits: a damaged file's border and spacing can be anything; each
    // cell's edges are held within half the coordinate range.
    const table_grid::FrameSizes sizes(*this);
    const int64_t b = sizes.border;
    const int64_t s = sizes.spacing;
    const RECT box = m_box;
    int64_t rowCursor = box.top + b + s;

    CQELObject* caption = GetCaptionObject();
    if (caption && caption->GetGeometry()) {
        const int captionHeight = caption->GetGeometry()->GetHeight();
        LockLifted lifted(caption);
        caption->SaveTransform();
        const POINT centre = CQELMain::TransformXYToScreen((double(box.left) + box.right) / 2.0,
                                                           box.top + captionHeight / 2.0);
        caption->SetViewPosition(centre.x, centre.y);
        rowCursor += captionHeight + s;
    }

    // One carry runs down the rows and one along the columns, which every
    // row starts afresh, so the widths are the same in each row.
    std::vector<int> columnWidths(static_cast<size_t>(std::max(m_columns, 0)));
    std::vector<int> rowHeights(static_cast<size_t>(std::max(m_rows, 0)));
    {
        float carry = 0;
        for (int column = 0; column < m_columns; ++column)
            columnWidths[size_t(column)] = GetColumnWidth(column, &carry);
    }
    {
        float carry = 0;
        for (int row = 0; row < m_rows; ++row)
            rowHeights[size_t(row)] = GetRowHeight(row, &carry);
    }

    // An object that fills two cells is placed in the first of them.
    std::unordered_set<const CQELObject*> placed;
    const int count = GetCellCount();
    for (int row = 0; row < m_rows; ++row) {
        int64_t columnCursor = box.left + b + s;
        for (int column = 0; column < m_columns; ++column) {
            const int index = row * m_columns + column;
            const int64_t cursorX = columnCursor;
            columnCursor += columnWidths[size_t(column)] + s;
            if (index >= count)
                continue;
            const Cell& cell = m_cells[size_t(index)];
            CQELObject* object = GetCellObjectAt(index);
            if ((cell.flags & kCellCovered) || !object || !object->GetGeometry() ||
                !placed.insert(object).second)
                continue;
            const int extraColumns = std::max(int(cell.span.cx), 0);
            const int extraRows = std::max(int(cell.span.cy), 0);
            int64_t width = extraColumns * s;
            for (int c = column;
                 c <= std::min<int64_t>(int64_t(column) + extraColumns, m_columns - 1); ++c)
                width += columnWidths[size_t(c)];
            int64_t height = extraRows * s;
            for (int r = row; r <= std::min<int64_t>(int64_t(row) + extraRows, m_rows - 1); ++r)
                height += rowHeights[size_t(r)];
            const RECT rect = CQELMain::TransformRectToScreen(RECT{
                table_grid::HeldEdge(cursorX), table_grid::HeldEdge(rowCursor),
                table_grid::HeldEdge(cursorX + width), table_grid::HeldEdge(rowCursor + height)});

            LockLifted lifted(object);
            const int geometryWidth = object->GetGeometryWidth();
            const int geometryHeight = object->GetGeometryHeight();
            // A geometry without extent on an axis gives that axis no say.
            double factor = 0;
            if (geometryWidth != 0)
                factor = double(width) / geometryWidth;
            if (geometryHeight != 0) {
                const double byHeight = double(height) / geometryHeight;
                factor = geometryWidth != 0 ? std::min(factor, byHeight) : byHeight;
            }
            if (geometryWidth != 0 || geometryHeight != 0)
                object->ScaleBy(factor, factor);

            double objectWidth = double(rect.right) - rect.left;
            double objectHeight = double(rect.bottom) - rect.top;
            if (!((m_tableFlags | cell.flags) & kFixedSize)) {
                const RECT extent = object->GetBoundRect();
                objectWidth = double(extent.right) - extent.left;
                objectHeight = double(extent.bottom) - extent.top;
            }
            const DWORD align = (cell.flags & kCellUseTableAlign) ? m_tableFlags : cell.flags;
            object->SetViewPosition(
                AlignedCentre(rect.left, rect.right, objectWidth, (align & kAlignLeft) != 0,
                              (align & kAlignRight) != 0),
                AlignedCentre(rect.top, rect.bottom, objectHeight, (align & kAlignTop) != 0,
                              (align & kAlignBottom) != 0));
        }
        if (row < int(rowHeights.size()))
            rowCursor += rowHeights[size_t(row)] + s;
    }

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    if (owner) {
        owner->GetPosition(x, y);
        owner->GetScale(scaleX, scaleY);
        owner->GetRotation(rotation);
    }
    for (int i = 0; i < count; ++i) {
        CQELObject* object = GetCellObjectAt(i);
        if (!object)
            continue;
        if (object->GetEnclosingGroup() == this)
            object->SetEnclosingGroup(nullptr);
        SetCell(i, nullptr, false);
        // An object in two cells leaves with the last of them, once.
        if (CountObjectUses(object) != 0)
            continue;
        object->MoveBy(x, y);
        object->ScaleBy(scaleX, scaleY);
        object->Rotate(rotation);
        if (!owner)
            continue;
        for (int page = 1; page < CQELScene::GetCount(); ++page) {
            CQELScene* scene = CQELScene::GetAt(page);
            if (scene && scene->ContainsObject(owner, 0))
                scene->AddObject(object);
        }
    }
    RecalcBounds();
    m_needsResolve = 0;
    return 0;
}
