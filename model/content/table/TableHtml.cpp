// The table as an HTML table: its start tag with size, border and colours,
// the caption, one row element per grid row and one cell element per cell
// that is not covered, each cell's object written in the document flow
// inside it; and the table's lines of the page script's data.
#include "model/content/table/Table.h"
#include "model/content/table/TableGrid.h"

#include "model/content/text/Text.h"
#include "model/core/Coordinates.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "platform/base/Color.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Set while a table writes its cells; a nested table leaves it set for the
// table around it.
thread_local bool s_flowLayout = false;

// Alignment codes a text takes while it is written in a cell.
constexpr int kTextAlignLeft = 1;
constexpr int kTextAlignRight = 2;
constexpr int kTextAlignCentre = 3;

// The positions other than relative, which a cell's object gives up while it
// is written in the flow.
constexpr DWORD kPositionAbsoluteKinds =
    CQELObject::kCssPositionMask & ~CQELObject::kCssPositionRelative;

// The words go into the tag's attributes and the code to SetTextAlign, so they are kept together
// to make tag and text agree.
struct Alignment {
    const char* horizontal;
    const char* vertical;
    int code;
};

// Centre is tested before right, and left is the default, so the left flag itself is not read. The
// empty vertical words do not last: the second chain assigns one in each of its branches.
Alignment TableAlignment(DWORD flags) {
    Alignment alignment{"Left", "Top", kTextAlignLeft};
    if (flags & CQELTable::kAlignCentre)
        alignment = {"Center", "", kTextAlignCentre};
    else if (flags & CQELTable::kAlignRight)
        alignment = {"Right", "", kTextAlignRight};
    if (flags & CQELTable::kAlignMiddle)
        alignment.vertical = "Middle";
    else if (flags & CQELTable::kAlignBottom)
        alignment.vertical = "Bottom";
    else
        alignment.vertical = "Top";
    return alignment;
}

Alignment CellAlignment(DWORD cellFlags, const Alignment& table) {
    if (cellFlags & CQELTable::kCellUseTableAlign)
        return table;
    // Each axis is replaced only when the cell has a flag for it. In a table set to centre and
    // middle, a cell flagged right alone becomes Right, Middle and code 2.
    Alignment alignment = table;
    if (cellFlags & CQELTable::kAlignLeft)
        alignment = {"Left", table.vertical, kTextAlignLeft};
    else if (cellFlags & CQELTable::kAlignCentre)
        alignment = {"Center", table.vertical, kTextAlignCentre};
    else if (cellFlags & CQELTable::kAlignRight)
        alignment = {"Right", table.vertical, kTextAlignRight};
    if (cellFlags & CQELTable::kAlignTop)
        alignment.vertical = "Top";
    else if (cellFlags & CQELTable::kAlignMiddle)
        alignment.vertical = "Middle";
    else if (cellFlags & CQELTable::kAlignBottom)
        alignment.vertical = "Bottom";
    return alignment;
}

bool IsTextObject(const CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindText &&
           (geometry->GetKindCode() == CQELText::kKindRichText ||
            geometry->GetKindCode() == CQELText::kKindGenericCode);
}

bool IsFormControl(const CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindForm;
}

// The format must hold three integer conversions, filled in the order red, green, blue. A COLORREF
// keeps red in its low byte, so 0x000080FF comes out as ff8000.
CString HexColour(const char* format, COLORREF colour) {
    return FormatC(format, unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                   unsigned(GetBValue(colour)));
}

// The positioning word a cell's object takes in the flow: placed relatively,
// with its overflow clipped unless it scrolls on its own.
DWORD FlowPositioning(DWORD word, bool sizeMode) {
    // The mask of the other kinds leaves out the relative bit, so the bit just set survives the
    // clearing.
    word = (word | CQELObject::kCssPositionRelative) & ~kPositionAbsoluteKinds;
    // The overflow field is cleared before hidden is set, so no bit of the old value is left mixed
    // in. Without sizeMode the object's overflow passes through unchanged.
    if (sizeMode && (word & CQELObject::kCssOverflowMask) != CQELObject::kCssOverflowAuto)
        word = (word & ~CQELObject::kCssOverflowMask) | CQELObject::kCssOverflowHidden;
    return word;
}

// What a cell's object changes for its write, put back afterwards: the
// lock word, the transform state, a pushed copy of the transform and a
// text's alignment.
class CellWrite {
public:
    CellWrite(CQELObject* object, int alignCode) : m_object(object) {
        CQELGeometry* geometry = object->GetGeometry();
        m_text = IsTextObject(geometry);
        if (m_text) {
            m_align = geometry->GetTextAlign();
            geometry->SetTextAlign(alignCode);
        }
        m_lock = object->GetLock();
        object->SetLock(0);
        object->GetTransformState(m_block, m_box);
        // Must stay paired with the pop in the destructor, or the cells that follow would be
        // written under a transform left over from this one.
        CQELMain::PushTransform();
    }
    // The pushed transform goes first, so that the object's state is set back under the transform
    // in force when it was read. The object must still have its geometry here, since a text's
    // alignment is put back through it.
    ~CellWrite() {
        CQELMain::PopTransform();
        m_object->SetTransformState(m_block, m_box);
        if (m_text)
            m_object->GetGeometry()->SetTextAlign(m_align);
        m_object->SetLock(m_lock);
    }
    CellWrite(const CellWrite&) = delete;
    CellWrite& operator=(const CellWrite&) = delete;

private:
    CQELObject* m_object;
    bool m_text = false;
    int m_align = 0;
    DWORD m_lock = 0;
    CTransformBlock m_block{};
    RECT m_box{};
};

// The page's first background colour, changed behind a cell of its own
// colour, and the page's background kind, both put back at the end.
class PageBackground {
public:
    // The page must not be null; WriteHTML checks that before building this. The values are read
    // here, before a cell can change them.
    explicit PageBackground(CQELScene* page)
        : m_page(page), m_colour(page->GetBackgroundColorValue()),
          m_kind(page->GetBackgroundKind()) {}
    ~PageBackground() { Restore(); }
    PageBackground(const PageBackground&) = delete;
    PageBackground& operator=(const PageBackground&) = delete;

    // The saved values are kept, so this can run after each coloured cell and once more from the
    // destructor.
    void Restore() {
        m_page->SetBackgroundColorValue(m_colour);
        m_page->SetBackgroundKind(m_kind);
    }

private:
    CQELScene* m_page;
    COLORREF m_colour;
    int32_t m_kind;
};

// What the object writer hands the table: its object, the size of its box
// and the z-index counter.
struct GivenBox {
    CQELObject* object = nullptr;
    int width = 0;
    int height = 0;
    CString widthUnit;
    CString heightUnit;
    // Passed by address to the caption and then to the cells' objects in turn, so each goes on
    // from the value the one before left.
    int zValue = 0;
};

GivenBox ReadGivenBox(const CGeometryHTMLArgs& args) {
    GivenBox given;
    args.Get(&given.object, nullptr, &given.width, &given.height, &given.widthUnit,
             &given.heightUnit, &given.zValue, nullptr, nullptr);
    return given;
}

// An empty unit means pixels. The number and its unit are printed side by side, as in 50%.
struct TableSize {
    int width = 0;
    const char* widthUnit = "";
    int height = 0;
    const char* heightUnit = "";
};

// The table's size: its requested size when its object sits in the flow,
// else the box it is given less the caption.
TableSize PublishedSize(const CQELTable& table, const GivenBox& given, const CQELObject* caption) {
    TableSize size;
    const DWORD flags = table.GetTableFlags();
    if (given.object && given.object->HasPlacementFlags(CQELObject::kPlaceInFlow)) {
        if (flags & CQELTable::kTableWidthPercent) {
            // A requested width of 400 on a target 800 wide gives 50 percent. The lower bound of 1
            // keeps a zero target out of the division.
            const int target = std::max(1, CQELMain::GetTargetWidth(kTargetCurrent));
            size.width = TruncateCoordinate(table.GetRequestedWidth() * 100.0 / target);
            size.widthUnit = "%";
        } else {
            // A pixel size is written one larger than requested, 400 as 401, with the addition
            // held to the range.
            size.width = SaturatingAdd(table.GetRequestedWidth(), 1);
        }
        if (flags & CQELTable::kTableHeightPercent) {
            const int target = std::max(1, CQELMain::GetTargetHeight(kTargetCurrent));
            size.height = TruncateCoordinate(table.GetRequestedHeight() * 100.0 / target);
            size.heightUnit = "%";
        } else {
            size.height = SaturatingAdd(table.GetRequestedHeight(), 1);
        }
        return size;
    }
    if (CGeometryHTMLArgs::IsPercentUnit(given.widthUnit)) {
        size.width = given.width;
        size.widthUnit = "%";
    } else {
        size.width = SaturatingAdd(given.width, 1);
    }
    // A damaged file's sizes can lie at the ends of the range: the sums are
    // taken in 64 bits and held to it.
    int64_t height = given.height;
    if (caption) {
        const table_grid::FrameSizes sizes(table);
        // The same sum as the caption's band in LayOutDrawing. With spacing 3, padding 2, border 1
        // and a caption 20 high the height loses 1 + 12 + 20 = 33, so 200 becomes 167 and is
        // written as 168 in pixels.
        height -= sizes.one + 2 * (sizes.padding + sizes.spacing + sizes.border) +
                  caption->GetBoundHeight();
    }
    if (CGeometryHTMLArgs::IsPercentUnit(given.heightUnit))
        size.heightUnit = "%";
    else
        height += 1;
    size.height = SaturateCoordinate(height);
    return size;
}

void WriteTableTag(FILE* file, const CQELTable& table, const TableSize& size) {
    const DWORD flags = table.GetTableFlags();
    // Either colour text is empty when its flag is set, which drops the attribute and leaves only
    // the blanks around it.
    const CString backgroundText =
        (flags & CQELTable::kNoBackground)
            ? CString()
            : HexColour("bgcolor = \"#%2.2x%2.2x%2.2x\"", table.GetBackgroundColour());
    const CString borderText =
        (flags & CQELTable::kNoBorderColour)
            ? CString()
            : HexColour("Bordercolor = \"#%2.2x%2.2x%2.2x\"", table.GetBorderColour());
    WriteOutputFormat(file,
                      "<Table Width=\"%d%s\" Height=\"%d%s\" Border=\"%d\" Cellspacing=\"%d\" "
                      "Cellpadding=\"%d\" %s %s>\n",
                      size.width, size.widthUnit, size.height, size.heightUnit,
                      table.GetBorderWidth(), table.GetCellSpacing(), table.GetCellPadding(),
                      backgroundText, borderText);
}

// The caption's start tag with its own alignment, or the table's; answers
// the alignment code its text takes.
int WriteCaptionTag(FILE* file, DWORD captionFlags, const Alignment& tableAlign) {
    if (captionFlags & CQELTable::kCellUseTableAlign) {
        WriteOutput(file, "<CAPTION>");
        return tableAlign.code;
    }
    // Starts from the table's code, so a caption with no horizontal flag of its own still lines
    // its text up with the table.
    int alignCode = tableAlign.code;
    const char* align = "";
    if (captionFlags & CQELTable::kAlignLeft) {
        align = "Left";
        alignCode = kTextAlignLeft;
    } else if (captionFlags & CQELTable::kAlignCentre) {
        align = "Center";
        alignCode = kTextAlignCentre;
    } else if (captionFlags & CQELTable::kAlignRight) {
        align = "Right";
        alignCode = kTextAlignRight;
    }
    const char* valign = tableAlign.vertical;
    if (captionFlags & CQELTable::kAlignBottom)
        valign = "Bottom";
    else if (captionFlags & CQELTable::kAlignTop)
        valign = "Top";
    else if (captionFlags & CQELTable::kAlignMiddle)
        valign = "Middle";
    WriteOutputFormat(file, "<CAPTION Align=\"%s\" Valign=\"%s\">", align, valign);
    return alignCode;
}

// The caption element around the caption object, its text aligned as the
// caption is.
void WriteCaption(CPublishContext* context, FILE* file, bool cssPass, const CQELTable& table,
                  CQELObject& caption, const Alignment& tableAlign, int& zValue, const RECT& box,
                  CQELScene* page) {
    CQELGeometry* captionGeometry = caption.GetGeometry();
    // WriteCaptionTag both writes the tag and answers the code, so the style sheet pass, which
    // writes no tags, does not call it and takes the table's code. The object itself is written in
    // both passes.
    const int alignCode =
        cssPass ? tableAlign.code : WriteCaptionTag(file, table.GetCaptionFlags(), tableAlign);
    const bool text = IsTextObject(captionGeometry);
    const int savedAlign = text ? captionGeometry->GetTextAlign() : 0;
    if (text)
        captionGeometry->SetTextAlign(alignCode);
    caption.WriteObjectCSS(context, &zValue, box, page);
    if (text)
        captionGeometry->SetTextAlign(savedAlign);
    if (!cssPass)
        WriteOutput(file, "</CAPTION>\n");
}

// The cell's start tag: alignment, size, colour and spans.
void WriteCellTag(FILE* file, const CQELTable& table, const table_grid::GridCell& walk,
                  const Alignment& alignment, int viewWidth, int viewHeight) {
    const CQELTable::Cell& cell = *walk.cell;
    WriteOutputFormat(file, "<TD Align=\"%s\" Valign=\"%s\"", alignment.horizontal,
                      alignment.vertical);
    // The cell's own fixed size comes first; the table's flag counts only for cells without one,
    // and with neither the tag carries no size.
    if (cell.flags & CQELTable::kFixedSize) {
        const table_grid::FrameSizes sizes(table);
        // The stored size, or its share of the size the user asked for when
        // the cell is sized in percent; a damaged file's sizes are held to
        // the int range.
        auto writeSize = [&](int natural, bool percent, int requested, int lines,
                             const char* percentFormat, const char* pixelFormat) {
            // Widened before the sign is dropped, because the most negative int has no positive
            // counterpart in an int.
            const int64_t magnitude = std::abs(int64_t(natural));
            if (!percent) {
                WriteOutputFormat(file, pixelFormat, int(SaturateCoordinate(magnitude)));
                return;
            }
            // The base is the requested size plus the border, less one unit per column or row
            // unless spacing and border add up to zero. A width of 402 with a border of 2 and 4
            // columns gives 400, so a stored width of 100 is written as 25%. The bound of 1 keeps
            // the divisor positive.
            const int64_t base = std::max<int64_t>(
                1, requested + sizes.border - (sizes.spacing + sizes.border != 0 ? lines : 0));
            WriteOutputFormat(file, percentFormat,
                              int(TruncateCoordinate(double(magnitude) * 100.0 / double(base))));
        };
        writeSize(table.GetCellNaturalWidth(walk.index),
                  (cell.flags & CQELTable::kCellWidthPercent) != 0, table.GetRequestedWidth(),
                  table.GetColumns(), " width=\"%d%%\"", " width=\"%d\"");
        writeSize(table.GetCellNaturalHeight(walk.index),
                  (cell.flags & CQELTable::kCellHeightPercent) != 0, table.GetRequestedHeight(),
                  table.GetRows(), " height=\"%d%%\" ", " height=\"%d\"");
    } else if (table.GetTableFlags() & CQELTable::kFixedSize) {
        WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", viewWidth, viewHeight);
    }
    if (!(cell.flags & CQELTable::kNoBackground))
        WriteOutput(file, HexColour(" bgcolor=\"#%2.2x%2.2x%2.2x\"", cell.colour));
    // The span counts the further columns or rows covered, while HTML counts the cell itself too:
    // a span of 2 is written as a colspan of 3. A zero span writes nothing, as HTML's default is
    // 1.
    if (cell.flags & CQELTable::kCellCovering) {
        if (cell.span.cx > 0)
            WriteOutputFormat(file, " colspan=\"%d\"",
                              int(SaturateCoordinate(int64_t(cell.span.cx) + 1)));
        if (cell.span.cy > 0)
            WriteOutputFormat(file, " rowspan=\"%d\"",
                              int(SaturateCoordinate(int64_t(cell.span.cy) + 1)));
    }
    WriteOutput(file, ">\n");
}

// What the cells' objects share while they are written.
struct CellPass {
    // The pointers are borrowed: background and zValue point at locals of WriteHTML and hold only
    // while it runs.
    CPublishContext* context = nullptr;
    CQELScene* page = nullptr;
    PageBackground* background = nullptr;
    // The flow state of the table around this one.
    bool outerFlow = false;
    int* zValue = nullptr;
};

// A cell's object placed in its cell and written in the flow, behind the
// cell's own colour when it has one.
void WriteCellObject(CQELTable& table, const CellPass& pass, const table_grid::GridCell& walk,
                     const Alignment& alignment, const RECT& cellBox, int viewWidth,
                     int viewHeight) {
    const CQELTable::Cell& cell = *walk.cell;
    CQELObject* object = walk.object;
    CQELGeometry* geometry = object->GetGeometry();
    // The caller has checked that the cell has an object with geometry. The destructor runs when
    // the function ends, after the positioning and media options below have been put back.
    CellWrite write(object, alignment.code);
    CQELGeometry* enclosing = object->GetEnclosingGroup();
    // The link is cut only while the object is placed, as PlacedDraw does for the drawing, and is
    // back before the write.
    object->SetEnclosingGroup(nullptr);
    const table_grid::PaddedBox inside =
        table_grid::InsidePadding(walk.rect.left, walk.rect.top, viewWidth, viewHeight,
                                  table_grid::FrameSizes(table).padding);
    table.PlaceCellObject(walk.index, inside.x, inside.y, inside.width, inside.height);
    object->SetEnclosingGroup(enclosing);

    const bool form = IsFormControl(geometry);
    const DWORD positioning = object->GetCssLayoutFlags();
    bool changed = false;
    // Forms and texts are placed relatively and clipped. Groups that need no high render, and
    // other objects with effective flags, are placed relatively with their overflow left alone.
    // The rest keep their positioning and are written with the flow state still set.
    if (form || IsTextObject(geometry)) {
        object->SetCssLayoutFlags(FlowPositioning(positioning, true));
        changed = true;
    } else if ((geometry->GetKind() == CQELGeometry::kKindGroup && !object->NeedsHighRender()) ||
               object->GetEffectiveFlags() != 0) {
        object->SetCssLayoutFlags(FlowPositioning(positioning, false));
        changed = true;
    }
    // While such an object is written, IsFlowLayout answers as it did before this table began:
    // false for an outermost table, true for one nested where the table around it left the state
    // set.
    if (changed)
        s_flowLayout = pass.outerFlow;

    auto writeObject = [&] {
        if (form) {
            object->WriteHTMLDiv(pass.context, pass.zValue, cellBox, pass.page);
            object->SetCssWritten(1);
        } else {
            object->WriteObjectCSS(pass.context, pass.zValue, cellBox, pass.page);
        }
    };
    if (cell.flags & CQELTable::kNoBackground) {
        writeObject();
    } else {
        // During the write the page shows the cell's colour and both media options are zero, so
        // code that reads them there does not see the object's own options. The two are separate
        // settings, and each is saved and put back.
        const int32_t mainOption = geometry->GetMediaOption(false);
        const int32_t mobileOption = geometry->GetMediaOption(true);
        geometry->SetMediaOption(false, 0);
        geometry->SetMediaOption(true, 0);
        pass.page->SetBackgroundColorValue(cell.colour);
        writeObject();
        geometry->SetMediaOption(false, mainOption);
        geometry->SetMediaOption(true, mobileOption);
        // Put back at once and not at the end of the table, or a following cell without a colour
        // of its own would be written with this one's colour behind it.
        pass.background->Restore();
    }

    if (changed) {
        object->SetCssLayoutFlags(positioning);
        // The next cell has to start with this table's own state, as an object that takes neither
        // positioning branch is written without setting it.
        s_flowLayout = true;
    }
}

} // namespace

// The state is held per thread, so the answer concerns only tables being written on the calling
// thread.
bool CQELTable::IsFlowLayout() {
    return s_flowLayout;
}

int CQELTable::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    CQELScene* page = GetCurrentScene();
    if (!context || !page)
        return 0;
    const OutputTarget target = context->GetOutput();
    FILE* const file = target.file;
    const bool cssPass = (target.optionWord & kOptionStyleSheetPass) != 0;
    GivenBox given = ReadGivenBox(args);

    PageBackground background(page);
    // Set and put back by hand, not by a destructor: a return added between here and the end would
    // have to restore it too.
    const bool outerFlow = s_flowLayout;
    s_flowLayout = true;

    CQELObject* caption = GetCaptionObject();
    // A caption without geometry counts as none, so that the table's size, the caption element and
    // the rows' start all leave it out together.
    if (caption && !caption->GetGeometry())
        caption = nullptr;
    if (!cssPass)
        WriteTableTag(file, *this, PublishedSize(*this, given, caption));

    const Alignment tableAlign = TableAlignment(m_tableFlags);
    const RECT box = m_box;
    int64_t rowCursor = box.top;
    if (caption) {
        WriteCaption(context, file, cssPass, *this, *caption, tableAlign, given.zValue, args.m_rect,
                     page);
        rowCursor += caption->GetGeometry()->GetHeight();
    }

    const int64_t s = table_grid::FrameSizes(*this).spacing;
    const CellPass pass{context, page, &background, outerFlow, &given.zValue};
    // Every gap is the cell spacing, without the pixel that the drawing adds for its grid lines.
    // With box.left 10, spacing 2 and columns 30 wide, cells start at 12 and 44, and one merged
    // over both is 30 + 2 + 30 = 62 wide.
    const table_grid::Spacing spacing{box.left + s, rowCursor + s, s, s, s};
    table_grid::ForEachCell(
        *this, spacing,
        [&](const table_grid::GridCell& walk) {
            const int spanWidth = SaturateCoordinate(int64_t(walk.rect.right) - walk.rect.left);
            const int spanHeight = SaturateCoordinate(int64_t(walk.rect.bottom) - walk.rect.top);
            const RECT cellBox = {0, 0, spanWidth, spanHeight};
            // The cell is measured from 0, 0, as only its size on screen is wanted. That size goes
            // to the tag and the padding, while the object's write gets the untransformed cellBox.
            const RECT view = CQELMain::TransformRectToScreen(cellBox);
            const int viewWidth = SaturateCoordinate(int64_t(view.right) - view.left);
            const int viewHeight = SaturateCoordinate(int64_t(view.bottom) - view.top);
            const Alignment alignment = CellAlignment(walk.cell->flags, tableAlign);
            if (!cssPass)
                WriteCellTag(file, *this, walk, alignment, viewWidth, viewHeight);
            // An object without geometry is treated as an empty cell. The others are written in
            // both passes, with only the tags left out of the style sheet pass.
            if (walk.object && walk.object->GetGeometry()) {
                WriteCellObject(*this, pass, walk, alignment, cellBox, viewWidth, viewHeight);
                if (!cssPass)
                    WriteOutput(file, "</TD>\n");
            } else if (!cssPass) {
                // A browser may leave out the borders of a cell that has no content, so an empty
                // one gets a non-breaking space.
                WriteOutput(file, "&nbsp;</TD>\n");
            }
            // The walk has to run to its end: a stop inside a row would leave that row without its
            // closing tag.
            return true;
        },
        [&](int, bool start) {
            // This also runs for a row whose cells are all covered. Its empty row element keeps
            // the row count that a rowspan from above relies on.
            if (!cssPass)
                WriteOutput(file, start ? "<TR>\n" : "</TR>");
        });

    if (!cssPass)
        WriteOutput(file, "</Table>\n");
    s_flowLayout = outerFlow;
    return 1;
}

int CQELTable::WriteGeometryInitJS(FILE* file, int, DWORD) {
    if (!file)
        return 1;
    // The box and the border around it, held to the int range.
    const int64_t margin = 2 * std::max<int64_t>(m_borderWidth, 1);
    // An open table gives 10, any other 2.
    const unsigned styleCode = (m_open ? 1u : 0u) * 8 + 2;
    CheckedOutput output(file);
    output.Put("var pts =new  Array(%d,%d,%d,%d);\n", int(m_box.left), int(m_box.top),
               int(m_box.right), int(m_box.bottom));
    // The size includes the border on both sides, with a border below 1 counted as 1: a box 100
    // wide without a border is written as 102. The four corners that follow are the box's own, not
    // widened.
    output.Put("initGeo(%-u,%-u,%d,%d,%d,%d,%d,%d);\n", unsigned(m_index), styleCode,
               int(SaturateCoordinate(int64_t(m_box.right) - m_box.left + margin)),
               int(SaturateCoordinate(int64_t(m_box.bottom) - m_box.top + margin)), int(m_box.left),
               int(m_box.top), int(m_box.right), int(m_box.bottom));
    return output.Failed() ? 0 : 1;
}

int CQELTable::WriteGroupJS(FILE* file, int objectIndex) {
    // The indexes are collected first because their count is written before the list. Covered
    // cells are not filtered out, so an object that one holds is listed too.
    std::vector<int> members;
    for (int i = 0; i < GetCellCount(); ++i)
        if (const CQELObject* object = GetCellObjectAt(i))
            members.push_back(GetObjectIndex(object));
    // A table without objects writes nothing and answers 0, the same as a failed write.
    if (members.empty())
        return 0;
    CheckedOutput output(file);
    output.Put(" ob[%-u].gsz=%-u; ", unsigned(objectIndex), unsigned(members.size()));
    output.Put("ob[%-u].grp = new Array(", unsigned(objectIndex));
    // The last member closes the array where the others add a comma: object 3 with members 4 and 7
    // ends in Array(4,7).
    for (size_t i = 0; i < members.size(); ++i)
        output.Put(i + 1 < members.size() ? "%d," : "%d);\n", members[i]);
    return output.Failed() ? 0 : 1;
}

void InstallTablePublishServices() {
    // The current services are read first and installed again with one entry replaced, so that the
    // other entries survive.
    ObjectShapeServices services = GetObjectShapeServices();
    services.isInTableWriting = [] { return CQELTable::IsFlowLayout(); };
    InstallObjectShapeServices(services);
}
