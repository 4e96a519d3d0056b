// The table in SVG pages: a group holding the caption, the frame, one
// rectangle per cell that is not covered and each cell's object placed in
// its cell.
#include "model/content/table/Table.h"
#include "model/content/table/TableGrid.h"
#include "model/core/Coordinates.h"

#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"
#include "platform/base/Color.h"

#include <algorithm>

namespace {

// Stands in for m_borderColour when the table's kNoBorderColour flag is set; the frame and the
// cell rectangles share the resulting stroke.
constexpr COLORREF kNoBorderGrey = RGB(192, 192, 192);

// A null geometry counts as no text, so callers need no check of their own. Of the text kinds,
// just rich text and generic code qualify.
bool IsTextObject(const CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindText &&
           (geometry->GetKindCode() == CQELText::kKindRichText ||
            geometry->GetKindCode() == CQELText::kKindGenericCode);
}

// The format must hold exactly three integer conversions, filled in the order red, green, blue.
CString RgbText(const char* format, COLORREF colour) {
    return FormatC(format, int(GetRValue(colour)), int(GetGValue(colour)), int(GetBValue(colour)));
}

// Half the border less one, rounded down: -1 without a border.
int64_t HalfBelow(int64_t borderWidth) {
    // Integer division cuts toward zero, so a negative value needs its own branch to round down.
    // Border 4 gives 3 / 2 = 1, border 5 gives 2, and border 0 gives -((1 + 1) / 2) = -1.
    const int64_t value = borderWidth - 1;
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// An object moved into a cell for its write: its lock word, transform state
// and enclosing link come back afterwards.
class PlacedWrite {
public:
    // The lock word is read before it is cleared, and the transform state is taken before the
    // caller moves the object.
    explicit PlacedWrite(CQELObject* object) : m_object(object) {
        m_lock = object->GetLock();
        object->SetLock(0);
        object->GetTransformState(m_block, m_box);
    }
    ~PlacedWrite() {
        // The transform goes back while the lock word is still 0; the object's own lock returns
        // last.
        m_object->SetTransformState(m_block, m_box);
        m_object->SetLock(m_lock);
    }
    // A copy would restore the same object a second time, at a moment nobody chose.
    PlacedWrite(const PlacedWrite&) = delete;
    PlacedWrite& operator=(const PlacedWrite&) = delete;

private:
    CQELObject* m_object;
    DWORD m_lock = 0;
    CTransformBlock m_block{};
    RECT m_box{};
};

} // namespace

// Writes the caption first, then the frame, then the cells, because the caption's band decides
// where the frame and the first row begin. The result is 1 with or without a context.
int CQELTable::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    CheckedOutput output(file);
    const int zValue = args.m_value;

    // A damaged file's border, spacing and padding can be anything: the sums
    // are taken in 64 bits and held to the coordinate range where written.
    const table_grid::FrameSizes sizes(*this);
    const int64_t b = sizes.border;
    const int64_t s = sizes.spacing;
    const int64_t p = sizes.padding;
    const int64_t one = sizes.one;
    const int64_t half = HalfBelow(b);
    output.Put("<g id=\"G%s\">\n", EscapeXml(m_name).GetString());

    const RECT box = m_box;
    const int64_t boxWidth = int64_t(box.right) - box.left;
    int64_t frameTop = box.top;
    int64_t frameHeight = int64_t(box.bottom) - box.top;
    int64_t rowCursor = box.top;

    CQELObject* caption = GetCaptionObject();
    if (caption && caption->GetGeometry()) {
        // The caption goes below when its bottom bit is set and it does not defer to the table's
        // alignment; otherwise it goes above.
        const bool below =
            (m_captionFlags & kAlignBottom) && !(m_captionFlags & kCellUseTableAlign);
        // The height set aside for the caption. With one = 1, a caption 20 high, spacing 2, border
        // 1 and padding 3 the band is 20 + 1 + 2 * 3 + 3 = 30.
        const int64_t band = SaturateCoordinate(GetCaptionSize().cy + one + 2 * (s + b) + p);
        const double x = double(box.left + boxWidth / 2);
        double y = double(box.top + int64_t(caption->GetGeometry()->GetHeight() / 2));
        // The box top cancels out, leaving bottom - band + half the caption's height + half + 1.
        // With bottom 200, band 30, caption height 20 and border 1 that is 200 - 30 + 10 + 0 + 1 =
        // 181.
        if (below)
            y += double(box.bottom) - (double(box.top) + double(band) + 1) + double(half) + 2;
        {
            PlacedWrite write(caption);
            // The centre is worked out in the table's coordinates, while SetViewPosition takes
            // view coordinates, hence the scale and offset.
            caption->SetViewPosition(
                x * CQELMain::Thread().viewScaleX + CQELMain::Thread().viewOffsetX,
                y * CQELMain::Thread().viewScaleY + CQELMain::Thread().viewOffsetY);
            caption->WriteSVG(context, zValue);
        }
        // The frame gets shorter on either side, but its top and the rows move down just for a
        // caption above.
        frameHeight -= p + band;
        if (!below) {
            frameTop += p + band;
            rowCursor += one + p + band - 1;
        }
    }

    const CString fill = (m_tableFlags & kNoBackground)
                             ? CString("fill:none;")
                             : RgbText("fill:rgb(%3d,%3d,%3d);", GetBackgroundColour());
    const CString stroke =
        RgbText("stroke:rgb(%3d,%3d,%3d);",
                (m_tableFlags & kNoBorderColour) ? kNoBorderGrey : m_borderColour);
    output.Put("<rect style=\"%sstroke-width:%d;%s\" x=\"%d\" y=\"%d\" width=\"%d\" "
               "height=\"%d\" />\n",
               fill.GetString(), int(b), stroke.GetString(), int(box.left),
               int(SaturateCoordinate(frameTop)), int(SaturateCoordinate(boxWidth)),
               int(SaturateCoordinate(frameHeight)));

    // The first column is inset by half and the first row by b / 2, which differ for an even
    // border: border 4 gives 1 across and 2 down, border 5 gives 2 for both.
    const table_grid::Spacing spacing{box.left + half + s + one, rowCursor + b / 2 + one + s,
                                      s + one, one + s, s + one};
    table_grid::ForEachCell(*this, spacing, [&](const table_grid::GridCell& walk) {
        const Cell& cell = *walk.cell;
        const int x = walk.rect.left;
        const int y = walk.rect.top;
        const int width = walk.rect.right - walk.rect.left;
        const int height = walk.rect.bottom - walk.rect.top;
        // A cell without background still shows its outline if the table has a border; with border
        // 0 it writes no rectangle. A filled cell gets its stroke whatever the border.
        if (cell.flags & kNoBackground) {
            if (b != 0)
                output.Put("<rect style=\"fill:none;stroke-width:1;%s\" x=\"%d\" "
                           "y=\"%d\" width=\"%d\" height=\"%d\" />\n",
                           stroke.GetString(), x, y, width, height);
        } else {
            output.Put("<rect style=\"fill:rgb(%3d,%3d,%3d);stroke-width:1;%s\" x=\"%d\" "
                       "y=\"%d\" width=\"%d\" height=\"%d\" />\n",
                       int(GetRValue(cell.colour)), int(GetGValue(cell.colour)),
                       int(GetBValue(cell.colour)), stroke.GetString(), x, y, width, height);
        }

        CQELObject* object = walk.object;
        CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (geometry) {
            // Lives until the end of this block, so the placement holds through the object's
            // WriteSVG and is undone before the next cell.
            PlacedWrite write(object);
            // The cell's object is placed as a free object, as the
            // drawing places it.
            CQELGeometry* enclosing = object->GetEnclosingGroup();
            object->SetEnclosingGroup(nullptr);
            PlaceCellObject(walk.index, x, y, width, height);
            // The link must be back before the object writes itself; it is lifted for the placing
            // alone.
            object->SetEnclosingGroup(enclosing);
            const DWORD positioning = object->GetCssLayoutFlags();
            // In a fixed-size cell, text that does not ask for automatic overflow is written as
            // hidden, so that it is cut at its box instead of spilling over. The table's flag or
            // the cell's own is enough.
            if (((m_tableFlags | cell.flags) & kFixedSize) && IsTextObject(geometry) &&
                (positioning & CQELObject::kCssOverflowMask) != CQELObject::kCssOverflowAuto)
                object->SetCssLayoutFlags((positioning & ~CQELObject::kCssOverflowMask) |
                                          CQELObject::kCssOverflowHidden);
            object->WriteSVG(context, zValue);
            // Undoes the overflow change, which is meant for this write and must not stay in the
            // object's settings.
            object->SetCssLayoutFlags(positioning);
        }
        return true;
    });

    output.Put("</g>\n");
    return 1;
}
