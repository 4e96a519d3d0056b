// The table as an HTML table: its start tag with size, border and colours,
// the caption, one row element per grid row and one cell element per cell
// that is not covered, each cell's object written in the document flow
// inside it; and the table's lines of the page script's data.
#include "model/content/table/Table.h"
#include "model/content/table/TableGrid.h"

#include "model/content/text/Text.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "platform/base/Color.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Set while a table writes its cells; a nested table leaves it set for the
// table around it.
thread_local bool s_flowLayout = false;

// Alignment codes a text takes while it is written in a cell.
constexpr int kTextAlignLeft = 1;
constexpr int kTextAlignRight = 2;
constexpr int kTextAlignCentre = 3;

// Bits of an object's CSS positioning word that a cell's object takes while
// it is written: placed relatively, in the flow, with its overflow clipped
// unless it scrolls on its own.
constexpr DWORD kPositionRelative = 0x1;
constexpr DWORD kPositionAbsoluteKinds = 0x2 | 0x4;
constexpr DWORD kOverflowMask = 0x38;
constexpr DWORD kOverflowAuto = 0x18;
constexpr DWORD kOverflowHidden = 0x8;

struct Alignment {
    const char* horizontal;
    const char* vertical;
    int code;
};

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

CString HexColour(const char* format, COLORREF colour) {
    return FormatC(format, unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                   unsigned(GetBValue(colour)));
}

// The positioning word a cell's object takes in the flow.
DWORD FlowPositioning(DWORD word, bool sizeMode) {
    word = (word | kPositionRelative) & ~kPositionAbsoluteKinds;
    if (sizeMode && (word & kOverflowMask) != kOverflowAuto)
        word = (word & ~kOverflowMask) | kOverflowHidden;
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
        CQELMain::PushTransform();
    }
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
    explicit PageBackground(CQELScene* page)
        : m_page(page), m_colour(page->GetBackgroundColorValue()),
          m_kind(page->GetBackgroundKind()) {}
    ~PageBackground() { Restore(); }
    PageBackground(const PageBackground&) = delete;
    PageBackground& operator=(const PageBackground&) = delete;

    void Restore() {
        m_page->SetBackgroundColorValue(m_colour);
        m_page->SetBackgroundKind(m_kind);
    }

private:
    CQELScene* m_page;
    COLORREF m_colour;
    int32_t m_kind;
};

} // namespace

bool CQELTable::IsFlowLayout() {
    return s_flowLayout;
}

int CQELTable::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    CQELScene* page = GetCurrentScene();
    if (!context || !page)
        return 0;
    FILE* file = nullptr;
    const char* outputFolder = nullptr;
    DWORD optionWord = 0;
    DWORD runFlags = 0;
    context->GetOutput(file, outputFolder, optionWord, runFlags);
    const bool cssPass = (optionWord & kOptionStyleSheetPass) != 0;
    CQELObject* tableObject = nullptr;
    int width = 0;
    int height = 0;
    CString widthUnit;
    CString heightUnit;
    int zValue = 0;
    args.Get(&tableObject, nullptr, &width, &height, &widthUnit, &heightUnit, &zValue, nullptr,
             nullptr);

    PageBackground background(page);
    const bool outerFlow = s_flowLayout;
    s_flowLayout = true;

    const int b = m_borderWidth;
    const int s = m_cellSpacing;
    const int p = m_cellPadding;
    const int one = b != 0 ? 1 : 0;
    CQELObject* caption = GetCaptionObject();
    const bool hasCaption = caption && caption->GetGeometry();

    // The table's size.
    const char* tableWidthUnit = "";
    const char* tableHeightUnit = "";
    int tableWidth = 0;
    int tableHeight = 0;
    if (tableObject && tableObject->HasPlacementFlags(CQELObject::kPlaceInFlow)) {
        if (m_tableFlags & kTableWidthPercent) {
            const int target = std::max(1, CQELMain::GetTargetWidth(kTargetCurrent));
            tableWidth = int(m_requestedWidth * 100.0 / target);
            tableWidthUnit = "%";
        } else {
            tableWidth = m_requestedWidth + 1;
        }
        if (m_tableFlags & kTableHeightPercent) {
            const int target = std::max(1, CQELMain::GetTargetHeight(kTargetCurrent));
            tableHeight = int(m_requestedHeight * 100.0 / target);
            tableHeightUnit = "%";
        } else {
            tableHeight = m_requestedHeight + 1;
        }
    } else {
        if (CGeometryHTMLArgs::IsPercentUnit(widthUnit)) {
            tableWidth = width;
            tableWidthUnit = "%";
        } else {
            tableWidth = width + 1;
        }
        tableHeight = height;
        if (hasCaption)
            tableHeight -= one + 2 * (p + s + b) + caption->GetBoundHeight();
        if (CGeometryHTMLArgs::IsPercentUnit(heightUnit))
            tableHeightUnit = "%";
        else
            tableHeight += 1;
    }

    if (!cssPass) {
        const CString backgroundText =
            (m_tableFlags & kNoBackground)
                ? CString()
                : HexColour("bgcolor = \"#%2.2x%2.2x%2.2x\"", GetBackgroundColour());
        const CString borderText =
            (m_tableFlags & kNoBorderColour)
                ? CString()
                : HexColour("Bordercolor = \"#%2.2x%2.2x%2.2x\"", m_borderColour);
        WriteOutputFormat(file,
                          "<Table Width=\"%d%s\" Height=\"%d%s\" Border=\"%d\" Cellspacing=\"%d\" "
                          "Cellpadding=\"%d\" %s %s>\n",
                          tableWidth, tableWidthUnit, tableHeight, tableHeightUnit, b, s, p,
                          backgroundText, borderText);
    }

    const Alignment tableAlign = TableAlignment(m_tableFlags);
    const RECT box = m_box;
    int rowCursor = box.top;
    if (hasCaption) {
        CQELGeometry* captionGeometry = caption->GetGeometry();
        int alignCode = tableAlign.code;
        if (!cssPass) {
            if (m_captionFlags & kCellUseTableAlign) {
                WriteOutput(file, "<CAPTION>");
            } else {
                const char* align = "";
                if (m_captionFlags & kAlignLeft) {
                    align = "Left";
                    alignCode = kTextAlignLeft;
                } else if (m_captionFlags & kAlignCentre) {
                    align = "Center";
                    alignCode = kTextAlignCentre;
                } else if (m_captionFlags & kAlignRight) {
                    align = "Right";
                    alignCode = kTextAlignRight;
                }
                const char* valign = tableAlign.vertical;
                if (m_captionFlags & kAlignBottom)
                    valign = "Bottom";
                else if (m_captionFlags & kAlignTop)
                    valign = "Top";
                else if (m_captionFlags & kAlignMiddle)
                    valign = "Middle";
                WriteOutputFormat(file, "<CAPTION Align=\"%s\" Valign=\"%s\">", align, valign);
            }
        }
        const bool text = IsTextObject(captionGeometry);
        const int savedAlign = text ? captionGeometry->GetTextAlign() : 0;
        if (text)
            captionGeometry->SetTextAlign(alignCode);
        caption->WriteObjectCSS(context, &zValue, args.m_rect, page);
        if (text)
            captionGeometry->SetTextAlign(savedAlign);
        if (!cssPass)
            WriteOutput(file, "</CAPTION>\n");
        rowCursor += captionGeometry->GetHeight();
    }

    const table_grid::Spacing spacing{int(box.left) + s, rowCursor + s, s, s, s};
    table_grid::ForEachCell(
        *this, spacing,
        [&](const table_grid::GridCell& walk) {
            const Cell& cell = *walk.cell;
            const int index = walk.index;
            const int spanWidth = walk.rect.right - walk.rect.left;
            const int spanHeight = walk.rect.bottom - walk.rect.top;
            const RECT cellBox = {0, 0, spanWidth, spanHeight};
            const RECT view = CQELMain::TransformRectToScreen(cellBox);
            const int viewWidth = view.right - view.left;
            const int viewHeight = view.bottom - view.top;
            const Alignment alignment = CellAlignment(cell.flags, tableAlign);

            if (!cssPass) {
                WriteOutputFormat(file, "<TD Align=\"%s\" Valign=\"%s\"", alignment.horizontal,
                                  alignment.vertical);
                if (cell.flags & kFixedSize) {
                    // The stored size, or its share of the size the user
                    // asked for when the cell is sized in percent.
                    auto writeSize = [&](int natural, bool percent, int requested, int lines,
                                         const char* percentFormat, const char* pixelFormat) {
                        natural = std::abs(natural);
                        if (!percent) {
                            WriteOutputFormat(file, pixelFormat, natural);
                            return;
                        }
                        const int base = std::max(1, requested + b - (s + b != 0 ? lines : 0));
                        WriteOutputFormat(file, percentFormat, int(natural * 100.0 / base));
                    };
                    writeSize(GetCellNaturalWidth(index), (cell.flags & kCellWidthPercent) != 0,
                              m_requestedWidth, m_columns, " width=\"%d%%\"", " width=\"%d\"");
                    writeSize(GetCellNaturalHeight(index), (cell.flags & kCellHeightPercent) != 0,
                              m_requestedHeight, m_rows, " height=\"%d%%\" ", " height=\"%d\"");
                } else if (m_tableFlags & kFixedSize) {
                    WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", viewWidth, viewHeight);
                }
                if (!(cell.flags & kNoBackground))
                    WriteOutput(file, HexColour(" bgcolor=\"#%2.2x%2.2x%2.2x\"", cell.colour));
                if (cell.flags & kCellCovering) {
                    if (cell.span.cx > 0)
                        WriteOutputFormat(file, " colspan=\"%d\"", int(cell.span.cx) + 1);
                    if (cell.span.cy > 0)
                        WriteOutputFormat(file, " rowspan=\"%d\"", int(cell.span.cy) + 1);
                }
                WriteOutput(file, ">\n");
            }

            CQELObject* object = walk.object;
            CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
            if (geometry) {
                CellWrite write(object, alignment.code);
                CQELGeometry* enclosing = object->GetEnclosingGroup();
                object->SetEnclosingGroup(nullptr);
                PlaceCellObject(index, walk.rect.left + p, walk.rect.top + p, viewWidth - 2 * p,
                                viewHeight - 2 * p);
                object->SetEnclosingGroup(enclosing);

                const bool form = IsFormControl(geometry);
                const DWORD positioning = object->GetCssLayoutFlags();
                bool changed = false;
                if (form || IsTextObject(geometry)) {
                    object->SetCssLayoutFlags(FlowPositioning(positioning, true));
                    changed = true;
                } else if ((geometry->GetKind() == kKindGroup && !object->NeedsHighRender()) ||
                           object->GetEffectiveFlags() != 0) {
                    object->SetCssLayoutFlags(FlowPositioning(positioning, false));
                    changed = true;
                }
                if (changed)
                    s_flowLayout = outerFlow;

                auto writeObject = [&] {
                    if (form) {
                        object->WriteHTMLDiv(context, &zValue, cellBox, page);
                        object->SetCssWritten(1);
                    } else {
                        object->WriteObjectCSS(context, &zValue, cellBox, page);
                    }
                };
                if (cell.flags & kNoBackground) {
                    writeObject();
                } else {
                    const int32_t mainOption = geometry->GetMediaOption(false);
                    const int32_t mobileOption = geometry->GetMediaOption(true);
                    geometry->SetMediaOption(false, 0);
                    geometry->SetMediaOption(true, 0);
                    page->SetBackgroundColorValue(cell.colour);
                    writeObject();
                    geometry->SetMediaOption(false, mainOption);
                    geometry->SetMediaOption(true, mobileOption);
                    background.Restore();
                }

                if (changed) {
                    object->SetCssLayoutFlags(positioning);
                    s_flowLayout = true;
                }
                if (!cssPass)
                    WriteOutput(file, "</TD>\n");
            } else if (!cssPass) {
                WriteOutput(file, "&nbsp;</TD>\n");
            }
            return true;
        },
        [&](int, bool start) {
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
    const int margin = 2 * std::max(m_borderWidth, 1);
    const unsigned styleCode = (m_open ? 1u : 0u) * 8 + 2;
    CheckedOutput output(file);
    output.Put("var pts =new  Array(%d,%d,%d,%d);\n", int(m_box.left), int(m_box.top),
               int(m_box.right), int(m_box.bottom));
    output.Put("initGeo(%-u,%-u,%d,%d,%d,%d,%d,%d);\n", unsigned(m_index), styleCode,
               int(m_box.right - m_box.left) + margin, int(m_box.bottom - m_box.top) + margin,
               int(m_box.left), int(m_box.top), int(m_box.right), int(m_box.bottom));
    return output.Failed() ? 0 : 1;
}

int CQELTable::WriteGroupJS(FILE* file, int objectIndex) {
    std::vector<int> members;
    for (int i = 0; i < GetCellCount(); ++i)
        if (const CQELObject* object = GetCellObjectAt(i))
            members.push_back(GetObjectIndex(object));
    if (members.empty())
        return 0;
    CheckedOutput output(file);
    output.Put(" ob[%-u].gsz=%-u; ", unsigned(objectIndex), unsigned(members.size()));
    output.Put("ob[%-u].grp = new Array(", unsigned(objectIndex));
    for (size_t i = 0; i < members.size(); ++i)
        output.Put(i + 1 < members.size() ? "%d," : "%d);\n", members[i]);
    return output.Failed() ? 0 : 1;
}

void InstallTablePublishServices() {
    ObjectShapeServices services = GetObjectShapeServices();
    services.isInTableWriting = [] { return CQELTable::IsFlowLayout(); };
    InstallObjectShapeServices(services);
}
