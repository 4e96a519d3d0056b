// Drawing a table after its object's own drawing: the caption band, the
// backgrounds, each cell's object placed in its cell, the grid lines, the
// current cell's frame and the outer border, all under the table object's
// transform, which the caller has pushed.
#include "model/content/table/Table.h"
#include "model/content/table/TableGrid.h"

#include "model/content/text/Text.h"
#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <vector>

namespace {

constexpr COLORREF kSelectionColour = 0x020000FF;
// Alignment codes a text takes while it draws in a cell.
constexpr int kTextAlignLeft = 1;
constexpr int kTextAlignRight = 2;
constexpr int kTextAlignCentre = 3;

int64_t HalfUp(int64_t value) {
    return (value + 1) / 2;
}

// The flags are tested in the order left, centre, right, so the first one set decides when a word
// carries several.
int AlignCode(DWORD word, int fallback) {
    if (word & CQELTable::kAlignLeft)
        return kTextAlignLeft;
    if (word & CQELTable::kAlignCentre)
        return kTextAlignCentre;
    if (word & CQELTable::kAlignRight)
        return kTextAlignRight;
    return fallback;
}

// The rectangle is filled as a polygon of its four transformed corners, so a rotated table's
// backgrounds turn with it. The null pen keeps the fill from getting an outline in whatever pen is
// selected.
void FillTransformed(CDC* dc, const RECT& rect, COLORREF colour) {
    POINT corners[4];
    CQELMain::TransformRectToScreenPoly(rect, corners);
    CBrush brush(colour);
    // A stock object's wrapper is a plain CGdiObject, never a CPen.
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(corners, 4);
    // The local brush is destroyed on return, so it has to leave the device context first.
    // DrawGrid also relies on finding its grid pen selected again after a fill.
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
    // The caller places the object while its lock word is zero and its enclosing link is cut, then
    // calls RestoreLink, then draws.
    PlacedDraw(CQELObject* object) : m_object(object) {
        m_lock = object->GetLock();
        object->SetLock(0);
        object->GetTransformState(m_block, m_box);
        m_enclosing = object->GetEnclosingGroup();
        object->SetEnclosingGroup(nullptr);
    }
    // Undone in the reverse order of the constructor. Setting the link again after RestoreLink
    // only repeats the same value.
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

// Where the drawing puts the caption and the grid's cells: the caption's
// band above or below the grid, the cells one pixel apart besides the
// spacing so that the grid lines fall between them.
struct DrawnLayout {
    bool hasCaption = false;
    bool captionBelow = false;
    int64_t band = 0;
    RECT caption = {0, 0, 0, 0};
    table_grid::Spacing spacing;
};

DrawnLayout LayOutDrawing(const CQELTable& table) {
    // A damaged table's border, spacing and padding can be anything: the
    // sums are taken in 64 bits and held to the coordinate range where they
    // become coordinates.
    const table_grid::FrameSizes sizes(table);
    const int64_t b = sizes.border;
    const int64_t s = sizes.spacing;
    const int64_t p = sizes.padding;
    const int64_t one = sizes.one;
    const int64_t halfUp = HalfUp(b);
    // One less than halfUp for any width: a border of 3 gives 2 and 1, no border gives 0 and -1.
    const int64_t half = halfUp - 1;
    const RECT& box = table.GetBoundRect();
    DrawnLayout layout;
    // With a border of 3 and a spacing of 2 the first cell starts at box.left + 1 + 2 + 1 and
    // box.top + 2 + 2, four units in on both axes. The gaps are 3, and so is the gain of a merged
    // cell for each further line; without a border that gain is the spacing alone.
    layout.spacing = {box.left + half + s + 1, box.top + halfUp + s, s + 1, s + 1, s + one};
    const CQELObject* caption = table.GetCaptionObject();
    if (!caption || !caption->GetGeometry())
        return layout;
    const DWORD captionFlags = table.GetCaptionFlags();
    layout.hasCaption = true;
    // A caption that follows the table's alignment goes above, whatever its bottom flag says.
    layout.captionBelow =
        (captionFlags & CQELTable::kAlignBottom) && !(captionFlags & CQELTable::kCellUseTableAlign);
    const SIZE size = table.GetCaptionSize();
    // With spacing 2, padding 1, border 3 and a caption 20 high this is 6 + 1 + 20 + 6 = 33.
    layout.band = 2 * (s + p) + one + size.cy + 2 * b;
    RECT& rect = layout.caption;
    rect.left = SaturateCoordinate(box.left + p + s + half);
    rect.right = SaturateCoordinate(box.right - (p + s + half));
    // With the same sizes, in a box from 0 to 200, the caption runs from 4 to 24 when above and
    // from 176 to 196 when below.
    rect.top = SaturateCoordinate(layout.captionBelow ? box.bottom - halfUp - p - one - size.cy
                                                      : box.top + halfUp + p + one);
    rect.bottom = SaturateCoordinate(int64_t(rect.top) + size.cy);
    // Only a caption above moves the cells down; one below leaves their start alone. Without a
    // border the shift is one less than the band.
    if (!layout.captionBelow)
        layout.spacing.top += b != 0 ? layout.band : layout.band - 1;
    return layout;
}

} // namespace

std::vector<CQELTable::CellRect> CQELTable::GetCellRects() const {
    std::vector<CellRect> rects;
    table_grid::ForEachCell(*this, LayOutDrawing(*this).spacing,
                            [&](const table_grid::GridCell& cell) {
                                // The walk skips covered cells, so a rectangle's place in the
                                // vector need not be its cell number; callers have to go by the
                                // stored index.
                                rects.push_back({cell.index, cell.rect});
                                return true;
                            });
    return rects;
}

int CQELTable::DrawGrid(CDC* dc, CQELObject* tableObject) {
    // Held by reference: the walk sets stopped in it and reads it again after each cell, so a stop
    // set in the same state while a cell's object draws ends this table too.
    ObjectDrawState& state = GetObjectDrawState();
    const bool showSelection = tableObject && state.editingAids;
    const int tableAlign = (m_tableFlags & kAlignLeft)     ? kTextAlignLeft
                           : (m_tableFlags & kAlignRight)  ? kTextAlignRight
                           : (m_tableFlags & kAlignCentre) ? kTextAlignCentre
                                                           : kTextAlignLeft;
    const table_grid::FrameSizes sizes(*this);
    const COLORREF gridColour = GetGridColour();
    CPen gridPen(PS_INSIDEFRAME, 1, gridColour);
    CPen selectionPen(PS_DOT, 1, kSelectionColour);
    // The grid pen stays selected between the steps below, and a step that selects another pen
    // puts it back. The caller's pen returns at the end, before the local pens are destroyed.
    CPen* oldPen = dc->SelectObject(&gridPen);

    const RECT box = m_box;
    RECT grid = box;
    const DrawnLayout layout = LayOutDrawing(*this);
    if (layout.hasCaption) {
        CQELObject* caption = GetCaptionObject();
        const RECT& rect = layout.caption;
        {
            PlacedDraw draw(caption);
            if (!(m_tableFlags & kNoBackground))
                FillTransformed(dc, rect, m_captionColour);
            PlaceCellObject(kCaptionIndex, rect.left, rect.top,
                            SaturateCoordinate(int64_t(rect.right) - rect.left),
                            SaturateCoordinate(int64_t(rect.bottom) - rect.top));
            draw.RestoreLink();
            caption->Draw(dc, nullptr, nullptr);
        }
        // The caption is already drawn, so the grid's background must leave out its band: with a
        // band of 33 above, in a box starting at 0, the fill starts at 33.
        if (layout.captionBelow)
            grid.bottom = SaturateCoordinate(grid.bottom - layout.band);
        else
            grid.top = SaturateCoordinate(grid.top + layout.band);
    }
    if (!(m_tableFlags & kNoBackground))
        FillTransformed(dc, grid, GetBackgroundColour());

    // A stop already set on entry skips the walk, and the outer border with it.
    const bool stopped =
        state.stopped ||
        !table_grid::ForEachCell(*this, layout.spacing, [&](const table_grid::GridCell& walk) {
            const Cell& cell = *walk.cell;
            const RECT& rect = walk.rect;
            POINT corners[4];
            CQELMain::TransformRectToScreenPoly(rect, corners);
            if (!(cell.flags & kNoBackground))
                FillTransformed(dc, rect, cell.colour);

            CQELObject* object = walk.object;
            if (object && object->GetGeometry()) {
                CQELGeometry* geometry = object->GetGeometry();
                PlacedDraw draw(object);
                // With a padding of 4, a cell 50 wide gives its object a width of 42, starting 4
                // further in.
                const table_grid::PaddedBox inside =
                    table_grid::InsidePadding(rect.left, rect.top, int64_t(rect.right) - rect.left,
                                              int64_t(rect.bottom) - rect.top, sizes.padding);
                PlaceCellObject(walk.index, inside.x, inside.y, inside.width, inside.height);
                draw.RestoreLink();
                const bool text = geometry->GetKind() == kKindText &&
                                  (geometry->GetKindCode() == CQELText::kKindRichText ||
                                   geometry->GetKindCode() == CQELText::kKindGenericCode);
                const int savedAlign = text ? geometry->GetTextAlign() : 0;
                // The alignment is set on the geometry itself, so it is put back after the draw;
                // otherwise the cell's choice would stay with the text.
                if (text)
                    geometry->SetTextAlign((cell.flags & kCellUseTableAlign)
                                               ? tableAlign
                                               : AlignCode(cell.flags, tableAlign));
                object->Draw(dc, nullptr, nullptr);
                if (text)
                    geometry->SetTextAlign(savedAlign);
            }
            // The stop object itself is still drawn, but the walk ends before its cell's grid
            // lines and before any later cell.
            if (object && object == state.stopObject)
                state.stopped = true;
            if (state.stopped)
                return false;
            if (walk.index == m_currentCell && showSelection) {
                // A damaged table's corners can lie at the ends of the range.
                const POINT inside[4] = {
                    {SaturatingAdd(corners[0].x, 1), SaturatingAdd(corners[0].y, 1)},
                    {SaturatingAdd(corners[1].x, -1), SaturatingAdd(corners[1].y, 1)},
                    {SaturatingAdd(corners[2].x, -1), SaturatingAdd(corners[2].y, -1)},
                    {SaturatingAdd(corners[3].x, 1), SaturatingAdd(corners[3].y, -1)}};
                dc->SelectObject(&selectionPen);
                DrawSides(dc, inside);
                dc->SelectObject(&gridPen);
            }
            if (sizes.border != 0)
                DrawSides(dc, corners);
            return true;
        });

    if (!stopped && sizes.border > 0) {
        const int b = int(sizes.border);
        POINT corners[4];
        CQELMain::TransformRectToScreenPoly(box, corners);
        // A turned or sheared table fails this test, as its transformed sides no longer run along
        // the axes, and its outline is drawn line by line instead.
        const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                             corners[2].y == corners[3].y && corners[3].x == corners[0].x;
        if (upright) {
            CPen border(PS_SOLID, b, gridColour);
            dc->SelectObject(&border);
            CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
            // Rectangle leaves out its right and bottom edges, hence the added one. The null brush
            // keeps it from filling over the cells already drawn.
            dc->Rectangle(corners[0].x, corners[0].y, SaturatingAdd(corners[2].x, 1),
                          SaturatingAdd(corners[2].y, 1));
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
