// The controls' faces in the editing view, in the classic unthemed look:
// the native frames of buttons, boxes and fields for border style "system",
// otherwise the box filled with the face colour and framed by style.
#include "model/components/QELAttribute.h"
#include "model/content/form/FormButton.h"
#include "model/core/Coordinates.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/FrameControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Paints one form control into a device context, with DrawForm as the entry point. DrawForm
// settles the face colour, line colour, border width and outer box, then picks a painter by
// control kind. Text areas, file uploads and selection lists have painters that handle both the
// system border and the styled ones; the remaining kinds go to DrawNativeFace for the system
// border, or to DrawByStyle followed by DrawControlText. Painters fill first, then frame, then
// write text, since each step draws over the last. They put back the font and background mode they
// change, but not the text colour.
constexpr const char* kBrowseCaption = "Browse...";
constexpr int kShadeStep = 64;

// Darkens each channel by 64 per step and stops at 0, because RGB keeps only the low byte and a
// negative value would wrap to a bright one. With 3 steps 200 becomes 8; with 2 steps 100 becomes
// 0, not 228.
COLORREF Shade(COLORREF colour, int steps) {
    const int minus = steps * kShadeStep;
    return RGB(std::max(0, int(GetRValue(colour)) - minus),
               std::max(0, int(GetGValue(colour)) - minus),
               std::max(0, int(GetBValue(colour)) - minus));
}

// A negative amount shrinks the box. Nothing stops a small box from turning inside out, so callers
// that shrink repeatedly must check the edges themselves.
RECT Inflated(const RECT& rect, int by) {
    return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

void FrameWithPen(CDC* dc, const RECT& rect, int style, int width, COLORREF colour) {
    CPen pen(style, width, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush keeps Rectangle from painting over the face that is already filled in.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&rect);
    // Both old objects go back before the pen is destroyed at the end of the scope; GDI cannot
    // properly delete a pen that is still selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// One edge of `width` rows of dashes of `dash` pixels spread evenly.
void DashedEdge(CDC* dc, POINT from, POINT step, int length, int width, POINT inward, int dash,
                COLORREF colour) {
    if (length <= 0 || dash <= 0)
        return;
    // One dash and one gap take 2 * dash pixels, and the fractional pitch spreads the remainder
    // along the edge. Length 100 with dash 6 gives 8 dashes at a pitch of 12.5, starting at 0, 12,
    // 25, 37 and so on. An edge shorter than one dash still gets a single dash, cut to its length.
    const int count = std::max(1, length / (2 * dash));
    const double pitch = double(length) / count;
    for (int row = 0; row < width; ++row) {
        for (int i = 0; i < count; ++i) {
            const int start = int(i * pitch);
            const int end = std::min(length, start + dash);
            const int x = from.x + step.x * start + inward.x * row;
            const int y = from.y + step.y * start + inward.y * row;
            // The step runs along one axis, so each row is one pixel thick across the edge; the
            // width is built up by moving each row along the inward vector.
            const int w = step.x ? end - start : 1;
            const int h = step.y ? end - start : 1;
            dc->FillSolidRect(x, y, w, h, colour);
        }
    }
}

} // namespace

// Fills the box, then draws the border inward from its edges, so the caller must already have
// grown the box for borders that lie outside it. With no border only the fill remains.
void CQELFormButton::DrawByStyle(CDC* dc, const RECT& rect, COLORREF face, COLORREF line,
                                 int width) const {
    dc->FillSolidRect(&rect, face);
    const int style = m_borderStyle;
    switch (style) {
    case kBorderNone:
        break;
    case kBorderSolid:
        if (width > 0) {
            const int half = width / 2;
            // A wide pen is centred on its path, so the path moves in by half the width to keep
            // the stroke inside the box. The extra 1 makes up for Rectangle leaving out the right
            // and bottom edges. At width 3 the path runs from left + 1 to right - 2, and the
            // stroke covers left to right - 1.
            RECT inner{rect.left + half, rect.top + half, rect.right - (width - half) + 1,
                       rect.bottom - (width - half) + 1};
            FrameWithPen(dc, inner, PS_SOLID, width, line);
        }
        break;
    case kBorderDashed:
    case kBorderDotted:
    case kBorderDashDot: {
        const int w = std::max(1, width);
        if (style == kBorderDashed && w == 1) {
            FrameWithPen(dc, rect, PS_DOT, 1, line);
            break;
        }
        // Dashes are twice as long as the border is wide; the other two styles use square marks.
        // At width 3 that is 6 pixels against 3.
        const int dash = style == kBorderDashed ? 2 * w : w;
        const int across = rect.right - rect.left;
        const int down = rect.bottom - rect.top;
        DashedEdge(dc, POINT{rect.left, rect.top}, POINT{1, 0}, across, w, POINT{0, 1}, dash, line);
        // The far edges start on the last pixel inside the box, as right and bottom are exclusive,
        // and their rows grow back towards the middle.
        DashedEdge(dc, POINT{rect.left, rect.bottom - 1}, POINT{1, 0}, across, w, POINT{0, -1},
                   dash, line);
        DashedEdge(dc, POINT{rect.left, rect.top}, POINT{0, 1}, down, w, POINT{1, 0}, dash, line);
        DashedEdge(dc, POINT{rect.right - 1, rect.top}, POINT{0, 1}, down, w, POINT{-1, 0}, dash,
                   line);
        break;
    }
    case kBorderDouble: {
        // Splits the width into line, gap, line, with a remainder of 2 going to the lines and a
        // remainder of 1 to the gap. Width 5 gives 2, 1, 2; width 4 gives 1, 2, 1. Width 1 still
        // draws two one-pixel lines with a one-pixel gap, 3 pixels in all.
        int penWidth = width / 3 + (width % 3 == 2 ? 1 : 0);
        penWidth = std::max(1, penWidth);
        int gap = width - 2 * (width / 3) - (width % 3 == 2 ? 2 : 0);
        RECT outer = rect;
        for (int i = 0; i < penWidth; ++i) {
            dc->Draw3dRect(&outer, line, line);
            outer = Inflated(outer, -1);
        }
        RECT inner = Inflated(rect, -(penWidth + std::max(0, gap)));
        // In a small box the inner frame can shrink to nothing, so the loop ends before the
        // rectangle inverts.
        for (int i = 0; i < penWidth && inner.right > inner.left && inner.bottom > inner.top; ++i) {
            dc->Draw3dRect(&inner, line, line);
            inner = Inflated(inner, -1);
        }
        break;
    }
    case kBorderGroove:
    case kBorderRidge:
    case kBorderInset:
    case kBorderOutset: {
        // Outer top-left, inner top-left, outer bottom-right, inner
        // bottom-right, in shade steps below the line colour.
        static constexpr int kShades[4][4] = {
            {3, 0, 0, 3}, {1, 2, 2, 1}, {3, 2, 0, 1}, {1, 0, 2, 3}};
        // The row is found by distance from kBorderGroove, so the four style constants must stay
        // consecutive and in the order of the table's rows.
        const int* shades = kShades[style - kBorderGroove];
        const int w = std::max(1, width);
        // An odd width gives its extra ring to the outer half: width 5 has 3 outer rings and 2
        // inner ones.
        const int outer = (w + 1) / 2;
        RECT edge = rect;
        for (int i = 0; i < w; ++i) {
            const bool isOuter = i < outer;
            dc->Draw3dRect(&edge, Shade(line, shades[isOuter ? 0 : 1]),
                           Shade(line, shades[isOuter ? 2 : 3]));
            edge = Inflated(edge, -1);
        }
        break;
    }
    default:
        FrameWithPen(dc, rect, PS_SOLID, 1, line);
        break;
    }
}

// Draws one line of text in the control's effective font; null or empty text draws nothing. The
// kind decides the alignment when the font record leaves it at -1, and text and password boxes
// keep their text at the top while other kinds centre it vertically.
void CQELFormButton::DrawControlText(CDC* dc, const RECT& rect, const char* text) const {
    if (!text || !*text)
        return;
    FormFontRecord record;
    GetEffectiveFont(record);
    CFont font;
    font.CreateFontIndirect(&record.font);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    const int alignment = record.alignment;
    const bool leftKinds = m_controlKind == kTextBox || m_controlKind == kTextArea ||
                           m_controlKind == kPassword || m_controlKind == kSelectionList;
    // Alignment 1 is left and 2 is right; other values centre. An unset -1 goes left for the
    // text-entry and list kinds and to the centre for buttons.
    if (alignment == 1 || (alignment == -1 && leftKinds))
        format |= DT_LEFT;
    else if (alignment == 2)
        format |= DT_RIGHT;
    else
        format |= DT_CENTER;
    if (m_controlKind != kTextBox && m_controlKind != kPassword)
        format |= DT_VCENTER;
    const COLORREF colour = record.color == -1 ? RGB(0, 0, 0) : COLORREF(record.color);
    RECT box = rect;
    // Disabled text is drawn twice for an etched look: a white copy one pixel down and right, then
    // the grey text over it. The white copy must come first, and the record's own colour is not
    // used.
    if (m_disabled) {
        RECT shifted{box.left + 1, box.top + 1, box.right + 1, box.bottom + 1};
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(text, -1, &shifted, format);
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    } else {
        dc->SetTextColor(colour);
    }
    dc->DrawText(text, -1, &box, format);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// Writes option labels downwards from item 1, since item 0 is the control itself, and stops at the
// bottom of the box. The last row is cut to fit: with 16-pixel lines in a 100-pixel box, the
// seventh is 4 pixels high.
void CQELFormButton::DrawListLines(CDC* dc, const RECT& rect, bool firstOnly) const {
    FormFontRecord record;
    GetEffectiveFont(record);
    CFont font;
    font.CreateFontIndirect(&record.font);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    TEXTMETRICA metrics{};
    dc->GetTextMetrics(&metrics);
    // At least 1, so that y moves on with each row even if the font reports no height.
    const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    dc->SetTextColor(m_disabled ? GetSysColor(COLOR_GRAYTEXT)
                                : (record.color == -1 ? RGB(0, 0, 0) : COLORREF(record.color)));
    int y = rect.top;
    for (int i = 1; i <= GetLastItemIndex() && y < rect.bottom; ++i) {
        RECT line{rect.left + 1, y, rect.right, std::min<LONG>(rect.bottom, y + lineHeight)};
        const CString label = GetItemLabel(i);
        dc->DrawText(label.GetString(), -1, &line, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
        y += lineHeight;
        if (firstOnly)
            break;
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// Reached from DrawForm for the system border only, after the kinds with their own painters have
// returned. The default case therefore serves kinds outside the known range, which look like push
// buttons.
void CQELFormButton::DrawNativeFace(CDC* dc, const RECT& rect, COLORREF face) const {
    RECT box = rect;
    switch (m_controlKind) {
    case kButton:
    case kSubmit:
    case kReset:
        dc->DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONPUSH | (m_disabled ? DFCS_INACTIVE : 0));
        DrawControlText(dc, rect, GetItemValue(0).GetString());
        break;
    case kCheckbox:
    case kRadio:
        dc->DrawFrameControl(&box, DFC_BUTTON,
                             (m_controlKind == kRadio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) |
                                 (m_checked ? DFCS_CHECKED : 0) | (m_disabled ? DFCS_INACTIVE : 0));
        break;
    case kTextBox:
    case kPassword: {
        dc->FillSolidRect(&box, face);
        dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
        std::string text = GetItemValue(0).GetString();
        // The mask has one asterisk per byte of the stored value, so the value itself does not
        // reach the screen.
        if (m_controlKind == kPassword)
            text.assign(text.size(), '*');
        // The sunken edge is two pixels thick, and the text starts inside it.
        RECT inner = Inflated(rect, -2);
        DrawControlText(dc, inner, text.c_str());
        break;
    }
    default:
        dc->FillSolidRect(&box, face);
        dc->DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONPUSH | (m_disabled ? DFCS_INACTIVE : 0));
        DrawControlText(dc, rect, GetItemValue(0).GetString());
        break;
    }
}

// Draws the field, a scroll bar at its right and the wrapped text. It sets up the font itself
// because DrawControlText handles a single line only.
void CQELFormButton::DrawTextArea(CDC* dc, const RECT& rect, COLORREF face, COLORREF line) const {
    RECT field = rect;
    // The bar follows the view's zoom, rounded to the nearest pixel: a 17-pixel system bar at
    // scale 1.5 becomes 26. It is then capped at the width of the box.
    const int zoomed = int(GetSystemMetrics(SM_CXVSCROLL) * CQELMain::Thread().viewScaleX + 0.5);
    // A damaged file's box can span the coordinate range: widths in 64 bits.
    const int barWidth = std::min<int>(zoomed, SaturateCoordinate(int64_t(rect.right) - rect.left));
    if (m_borderStyle == kBorderSystem) {
        dc->FillSolidRect(&field, face);
        dc->DrawEdge(&field, EDGE_SUNKEN, BF_RECT);
        field = Inflated(field, -2);
    } else {
        DrawByStyle(dc, field, face, line, m_strokeWidth);
        field = Inflated(field, -std::max(1, int(m_strokeWidth)));
    }
    RECT bar{SaturatingAdd(field.right, -barWidth), field.top, field.right, field.bottom};
    if (bar.right > bar.left) {
        dc->FillSolidRect(&bar, GetSysColor(COLOR_SCROLLBAR));
        const int64_t barHeight = int64_t(bar.bottom) - bar.top;
        if (barHeight > 5) {
            // Each arrow takes at most half the height so the two cannot overlap: a 17-pixel bar
            // 20 pixels high gets arrows of 10. Bars of 5 pixels or less get none.
            const int arrow = int(std::min<int64_t>(barWidth, barHeight / 2));
            RECT up{bar.left, bar.top, bar.right, SaturatingAdd(bar.top, arrow)};
            RECT down{bar.left, SaturatingAdd(bar.bottom, -arrow), bar.right, bar.bottom};
            dc->DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP);
            dc->DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN);
        }
    }
    FormFontRecord record;
    GetEffectiveFont(record);
    CFont font;
    font.CreateFontIndirect(&record.font);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_disabled ? GetSysColor(COLOR_GRAYTEXT)
                                : (record.color == -1 ? RGB(0, 0, 0) : COLORREF(record.color)));
    // The text ends where the bar begins, so wrapping depends on the bar width worked out above.
    RECT textBox{field.left + 1, field.top + 2, bar.left, field.bottom};
    const CString text = GetItemValue(0);
    dc->DrawText(text.GetString(), -1, &textBox, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CQELFormButton::DrawFileUpload(CDC* dc, const RECT& rect, COLORREF face, COLORREF line) const {
    FormFontRecord record;
    GetEffectiveFont(record);
    // lfHeight is negative when it gives the character height, so only its size counts. Zero asks
    // for the default height, which has to be measured with the font selected.
    int fontHeight = std::abs(int(record.font.lfHeight));
    if (fontHeight == 0) {
        // The font's own size: what the face gives at its default height.
        CFont font;
        font.CreateFontIndirect(&record.font);
        CFont* oldFont = dc->SelectObject(&font);
        TEXTMETRICA metrics{};
        dc->GetTextMetrics(&metrics);
        dc->SelectObject(oldFont);
        fontHeight = metrics.tmHeight;
    }
    // The button is sized from the font, with a 2-pixel gap to the field. For a box from 0 to 200
    // and a font height of 13, 6.2 * 13 is cut to 80, so the field spans 0 to 120 and the button
    // 122 to 200. If the box is too narrow, the field becomes empty and the button takes the whole
    // box.
    const int buttonLeft = rect.right - int(kBrowseButtonHeights * fontHeight) + 2;
    RECT field{rect.left, rect.top, std::max<LONG>(rect.left, buttonLeft - 2), rect.bottom};
    RECT button{std::max<LONG>(rect.left, buttonLeft), rect.top, rect.right, rect.bottom};
    if (m_borderStyle == kBorderSystem) {
        dc->FillSolidRect(&field, face);
        dc->DrawEdge(&field, EDGE_SUNKEN, BF_RECT);
        RECT push = button;
        dc->DrawFrameControl(&push, DFC_BUTTON, DFCS_BUTTONPUSH | (m_disabled ? DFCS_INACTIVE : 0));
    } else {
        DrawByStyle(dc, field, face, line, m_strokeWidth);
        DrawByStyle(dc, button, GetSysColor(COLOR_BTNFACE), line, m_strokeWidth);
    }
    DrawControlText(dc, button, kBrowseCaption);
}

// m_readOnly chooses the form here: set, it draws a drop-down with one option and an arrow button;
// clear, a list box with a scroll bar and as many options as fit.
void CQELFormButton::DrawSelectionList(CDC* dc, const RECT& rect, COLORREF face,
                                       COLORREF line) const {
    RECT field = rect;
    if (m_borderStyle == kBorderSystem) {
        dc->FillSolidRect(&field, face);
        dc->DrawEdge(&field, EDGE_SUNKEN, BF_RECT);
        field = Inflated(field, -2);
    } else {
        DrawByStyle(dc, field, face, line, m_strokeWidth);
        field = Inflated(field, -std::max(1, int(m_strokeWidth)));
    }
    const int barWidth =
        std::min<int>(int(GetSystemMetrics(SM_CXVSCROLL) * CQELMain::Thread().viewScaleX + 0.5),
                      field.right - field.left);
    RECT bar{field.right - barWidth, field.top, field.right, field.bottom};
    if (m_readOnly) {
        // The arrow button is as high as it is wide, unless the field is lower than that, and sits
        // at the top.
        RECT drop{bar.left, field.top, bar.right,
                  std::min<LONG>(field.bottom, field.top + barWidth)};
        dc->DrawFrameControl(&drop, DFC_SCROLL,
                             DFCS_SCROLLCOMBOBOX | (m_disabled ? DFCS_INACTIVE : 0));
    } else if (bar.right > bar.left) {
        dc->FillSolidRect(&bar, GetSysColor(COLOR_SCROLLBAR));
        if (bar.bottom - bar.top > 5) {
            const int arrow = std::min<int>(barWidth, (bar.bottom - bar.top) / 2);
            RECT up{bar.left, bar.top, bar.right, bar.top + arrow};
            RECT down{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
            dc->DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP);
            dc->DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN);
        }
    }
    RECT lines{field.left, field.top, bar.left, field.bottom};
    DrawListLines(dc, lines, m_readOnly != 0);
}

void CQELFormButton::DrawForm(CDC* dc, const RECT& rect, int, CQELObject* object) {
    if (!dc)
        return;
    // Checked before any arithmetic on the box, because the code below adds to and subtracts from
    // its edges in plain integers.
    if (!IsWithinDrawableRange(rect))
        return;
    // The object may be null; the colours then come from the page or the system.
    const CQELAttribute* shading = object ? object->GetAttribute() : nullptr;
    COLORREF face = 0;
    // Image and file-upload controls take the first shading colour whatever the fill kind, while
    // the other kinds ignore it when the fill is none. The mask drops the top byte, leaving a
    // plain RGB value.
    if (m_controlKind == kImage || m_controlKind == kFileUpload) {
        if (shading && shading->GetColorArraySize() > 0) {
            face = shading->GetColor(0) & 0xFFFFFF;
        } else if (m_controlKind == kImage) {
            const CQELScene* page = GetCurrentScene();
            face = page ? page->GetBackgroundColorValue() & 0xFFFFFF : GetSysColor(COLOR_WINDOW);
        } else {
            face = GetSysColor(COLOR_WINDOW);
        }
    } else if (shading && shading->GetKind() != CQELAttribute::kFillNone &&
               shading->GetColorArraySize() > 0) {
        face = shading->GetColor(0) & 0xFFFFFF;
    } else {
        // Relies on the order of the kind constants: push buttons, checkboxes and radio buttons
        // come up to kRadio and get the button face, and later kinds get the window colour.
        face = GetSysColor(m_controlKind <= kRadio ? COLOR_BTNFACE : COLOR_WINDOW);
    }
    // These two kinds have only a native face. The member itself is changed, not a local copy, so
    // the style stays set after drawing.
    if (m_controlKind == kCheckbox || m_controlKind == kRadio)
        m_borderStyle = kBorderSystem;

    int width = m_strokeWidth;
    ClampBorderWidth(width);
    // A width of 1 stays one pixel at any zoom, while wider borders scale: 3 at scale 1.5 is 4.5
    // and rounds to 5.
    if (width > 1)
        width = int(std::lround(width * CQELMain::Thread().viewScaleX));
    RECT box = rect;
    // Borders are painted inward from the box, so an outside border needs the box grown by its
    // full width and a centred one by half, 2 pixels for width 5. Other placements keep the box as
    // given.
    if (m_borderPlacement == kPlaceOutside)
        box = Inflated(box, width);
    else if (m_borderPlacement == kPlaceCentred)
        box = Inflated(box, width / 2);

    COLORREF line = GetStrokeColor();
    const bool pushKind = m_controlKind == kButton || m_controlKind == kSubmit ||
                          m_controlKind == kReset || m_controlKind == kFileUpload;
    if (m_disabled && pushKind)
        line = GetSysColor(COLOR_GRAYTEXT);
    if (m_borderStyle == kBorderSystem) {
        if (m_disabled && (m_controlKind == kTextBox || m_controlKind == kPassword))
            line = GetSysColor(COLOR_ACTIVEBORDER);
        else if (!m_disabled && (m_controlKind == kTextBox || m_controlKind == kTextArea ||
                                 m_controlKind == kPassword))
            line = GetSysColor(COLOR_WINDOWFRAME);
    }

    switch (m_controlKind) {
    case kTextArea:
        DrawTextArea(dc, box, face, line);
        return;
    case kImage:
        // With the system border an image control paints nothing here, not even its face.
        if (m_borderStyle != kBorderSystem)
            DrawByStyle(dc, box, face, line, width);
        return;
    case kFileUpload:
        DrawFileUpload(dc, box, face, line);
        return;
    case kSelectionList:
        DrawSelectionList(dc, box, face, line);
        return;
    default:
        break;
    }
    if (m_borderStyle == kBorderSystem) {
        DrawNativeFace(dc, box, face);
        return;
    }
    DrawByStyle(dc, box, face, line, width);
    const bool textKind = m_controlKind == kButton || m_controlKind == kSubmit ||
                          m_controlKind == kReset || m_controlKind == kTextBox ||
                          m_controlKind == kPassword || m_controlKind > kSelectionList;
    if (textKind) {
        std::string text = GetItemValue(0).GetString();
        if (m_controlKind == kPassword)
            text.assign(text.size(), '*');
        // The text box is inset by the border, and by at least one pixel when the width is 0.
        DrawControlText(dc, Inflated(box, -std::max(1, width)), text.c_str());
    }
}
