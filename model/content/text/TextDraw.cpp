// Measuring and drawing of text objects: the box of a title or counter from
// its font, the font that stretches a title to its rectangle, titles,
// counters and code through the platform's text drawing, and the drawing
// entry and layout that every text goes through.
#include "model/content/richtext/RichTextDraw.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/Coordinates.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/DcText.h"
#include "platform/gdi/Mfc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Width and height given to a text without characters, so that its box does not shrink to nothing.
constexpr int kEmptyTextSize = 30;
constexpr BYTE kProofQuality = 2;
constexpr BYTE kAntialiasedQuality = 4;
constexpr BYTE kCodePitchAndFamily = 0x22;
// Share of the font height between the top of the rectangle and the position recorded for the
// first line.
constexpr double kTitleBaselineShare = 0.8;
constexpr int kAlignRightCode = 2;
constexpr int kAlignCentreCode = 3;
constexpr int kSmallLayoutHeight = 9;
constexpr int kSmallLayoutGrowth = 10;
constexpr DWORD kOutputModeSvg = kOutputSvg;

// Only the low 16 bits hold the alignment, because the higher bytes of the same word carry the
// pitch and the character set. Codes other than 2 and 3 fall back to left.
UINT AlignmentFormat(DWORD alignWord) {
    const int alignment = int(alignWord & 0xFFFF);
    if (alignment == kAlignRightCode)
        return DT_RIGHT;
    if (alignment == kAlignCentreCode)
        return DT_CENTER;
    return DT_LEFT;
}

// Falls back to 96 when there is no context or it reports no resolution, so callers never scale a
// font by zero.
int DeviceDpi(CDC* dc) {
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

} // namespace

// Measures one line at a time with the font already selected in dc, so the caller must select it
// first. The result is not tied to a rectangle: lines are not wrapped here.
bool CQELText::MeasureText(CDC* dc, bool italic, SIZE& size) {
    ResetCursor();
    int width = 0;
    int height = 0;
    int lines = 0;
    int emptyLines = 0;
    char widestLast = 0;
    const char* p = m_text ? m_text : "";
    const char* end = p + (m_text ? std::max(0, m_length) : 0);
    for (;;) {
        const char* lineEnd = p;
        // A line ends at a CR, a NUL or the stored length. An LF without a CR before it does not
        // end the line and is measured as part of it.
        while (lineEnd < end && *lineEnd && *lineEnd != '\r')
            ++lineEnd;
        ++lines;
        if (lineEnd > p) {
            const CSize extent = dc->GetTextExtent(p, int(lineEnd - p));
            if (extent.cx > width) {
                width = extent.cx;
                // The last character of the widest line is kept because an italic glyph there can
                // lean out past the measured width.
                widestLast = lineEnd[-1];
            }
            height += extent.cy;
        } else {
            ++emptyLines;
        }
        // A text that ends in a line break gets one more, empty line: "A" followed by CR LF counts
        // as two lines, one of them empty.
        if (lineEnd >= end || *lineEnd != '\r')
            break;
        p = lineEnd + 1;
        // A CR LF pair also takes every LF that follows it.
        while (p < end && *p == '\n')
            ++p;
    }
    if (lines == 1 && emptyLines == 1) {
        size = SIZE{kEmptyTextSize, kEmptyTextSize};
        return true;
    }
    // A negative C width is the part of the glyph beyond its advance, so -3 widens the text by 4.
    // When the font gives no ABC widths, a fifth of the average line height plus 1 stands in: two
    // lines with a total height of 40 add 5.
    if (italic) {
        ABC abc{};
        if (widestLast && dc->GetCharABCWidths(BYTE(widestLast), BYTE(widestLast), &abc)) {
            if (abc.abcC < 0)
                width += 1 - abc.abcC;
        } else if (height / lines >= 1) {
            width += height / lines / 5 + 1;
        }
    }
    // Empty lines have no extent of their own and get the height of a blank. They are added after
    // the italic estimate, which therefore works on the height of the filled lines.
    if (emptyLines > 0)
        height += emptyLines * dc->GetTextExtent(" ", 1).cy;
    // One pixel of slack, then rounding up to an even number, so that the halves around the origin
    // are equal: 100 and 101 both become 102.
    width += 1;
    height += 1;
    width += width & 1;
    height += height & 1;
    size = SIZE{width, height};
    return true;
}

// Measures the text at its own font size and makes that the object's size, at least minWidth wide.
// Without a context it uses a memory context, and when that cannot be created either, the box
// stays as it was.
void CQELText::UpdateFontMetrics(CDC* dc, int minWidth) {
    CDC screen;
    if (!dc && screen.CreateCompatibleDC(nullptr))
        dc = &screen;
    if (!dc)
        return;
    // A negative height asks the platform for a character height instead of a cell height. Points
    // are converted at the device's resolution: 24 points at 96 dpi give -32.
    const int height =
        (m_flags & kFlagSizeInPixels) ? -m_fontSize : -MulDiv(m_fontSize, DeviceDpi(dc), 72);
    CFont font;
    font.CreateFont(height, 0, 0, 0, (m_effects & kEffectBold) ? 700 : 400,
                    BYTE((m_effects & kEffectItalic) != 0),
                    BYTE((m_effects & kEffectUnderline) != 0),
                    BYTE((m_effects & kEffectStrikeOut) != 0), BYTE(m_alignWord >> 24), 0, 0,
                    kProofQuality, BYTE(GetPitchAndFamily()), m_faceName ? m_faceName : "");
    CFont* old = dc->SelectObject(&font);
    SIZE measured{};
    MeasureText(dc, (m_effects & kEffectItalic) != 0, measured);
    TEXTMETRICA metrics{};
    // This width belongs to the unstretched font; GetTextScale later multiplies it by the stretch
    // of the box.
    m_avgCharWidth = dc->GetTextMetrics(&metrics) ? float(metrics.tmAveCharWidth) : 0.0f;
    const int width = std::max<int>(minWidth, measured.cx);
    const int boxHeight = measured.cy;
    m_width = width;
    m_height = boxHeight;
    // Division by -2 truncates towards zero, and the far side is derived from the near one, so an
    // odd size loses nothing: a width of 101 gives -50 to 51.
    m_box.left = width / -2;
    m_box.top = boxHeight / -2;
    m_box.right = width + width / -2;
    m_box.bottom = boxHeight + boxHeight / -2;
    // The font is a local object, so it has to leave the context before it is destroyed on return.
    dc->SelectObject(old);
}

// Compares r with the object's own box and scales the font by the two ratios separately. With a
// box of 200 by 40, an r of 300 by 80, a 32 pixel font and an average width of 10, the result is
// 15 wide and 64 high. LayoutDPI must be current for sizes in points.
SIZE CQELText::GetTextScale(const RECT& r) const {
    const double boxWidth = double(m_box.right) - m_box.left;
    const double boxHeight = double(m_box.bottom) - m_box.top;
    const int fontPixels =
        (m_flags & kFlagSizeInPixels) ? m_fontSize : MulDiv(m_fontSize, LayoutDPI, 72);
    SIZE scale{0, 0};
    // A box without height or width leaves that part at 0, which avoids the division and lets the
    // platform choose a default for the font.
    if (boxHeight != 0)
        scale.cy = int((double(r.bottom) - r.top) / boxHeight * fontPixels);
    if (boxWidth != 0)
        scale.cx = int((double(r.right) - r.left) / boxWidth * m_avgCharWidth);
    return scale;
}

// The title's width scale rests on the average character width, which a
// loaded project does not hold: the first one to need it measures it, so that
// the renderer's fitting and the drawing of one pass use the same value, and
// the first drawing after a load is the drawing of every later one.
void CQELText::EnsureAvgCharWidth(CDC* dc) {
    if (m_avgCharWidth != 0.0f || !dc)
        return;
    CFont probe;
    probe.CreateFont(-m_fontSize, 0, 0, 0, (m_effects & kEffectBold) ? 700 : 400,
                     BYTE((m_effects & kEffectItalic) != 0),
                     BYTE((m_effects & kEffectUnderline) != 0),
                     BYTE((m_effects & kEffectStrikeOut) != 0), BYTE(m_alignWord >> 24), 0, 0,
                     kProofQuality, BYTE(GetPitchAndFamily()), m_faceName ? m_faceName : "");
    CFont* old = dc->SelectObject(&probe);
    TEXTMETRICA metrics{};
    m_avgCharWidth = dc->GetTextMetrics(&metrics) ? float(metrics.tmAveCharWidth) : 0.0f;
    dc->SelectObject(old);
}

// On entry r is the rectangle to fill; on return it is a rectangle at the origin with the size the
// text really takes in the stretched font. The returned scale has the form that DrawTitle accepts
// as fixedSize.
SIZE CQELText::MeasureScaledTitle(CDC* dc, RECT& r) {
    EnsureAvgCharWidth(dc);
    const SIZE scale = GetTextScale(r);
    CFont font;
    font.CreateFont(-scale.cy, scale.cx, 0, 0, (m_effects & kEffectBold) ? 700 : 400,
                    BYTE((m_effects & kEffectItalic) != 0),
                    BYTE((m_effects & kEffectUnderline) != 0),
                    BYTE((m_effects & kEffectStrikeOut) != 0), BYTE(m_alignWord >> 24), 0, 0,
                    kProofQuality, BYTE(GetPitchAndFamily()), m_faceName ? m_faceName : "");
    CFont* old = dc->SelectObject(&font);
    SIZE measured{};
    MeasureText(dc, (m_effects & kEffectItalic) != 0, measured);
    dc->SelectObject(old);
    r = RECT{0, 0, measured.cx, measured.cy};
    return scale;
}

int CQELText::DrawTitle(CDC* dc, RECT& r, const SIZE* fixedSize, CDC* secondDC) {
    // Must come before GetTextScale, which converts the point size with it.
    LayoutDPI = (dc->IsPrinting() || (m_flags & kFlagSizeInPixels)) ? 96 : DeviceDpi(dc);
    const BYTE italic = BYTE((m_effects & kEffectItalic) != 0);
    const BYTE underline = BYTE((m_effects & kEffectUnderline) != 0);
    const BYTE strikeOut = BYTE((m_effects & kEffectStrikeOut) != 0);
    const int weight = (m_effects & kEffectBold) ? 700 : 400;
    const BYTE charSet = BYTE(m_alignWord >> 24);
    const char* face = m_faceName ? m_faceName : "";
    EnsureAvgCharWidth(dc);
    // A fixed size of 0 by 0 counts as none, and the scale is then computed from r.
    const bool fixed = fixedSize && (fixedSize->cx != 0 || fixedSize->cy != 0);
    const SIZE scale = fixed ? *fixedSize : GetTextScale(r);
    CFont font;
    font.CreateFont(-scale.cy, scale.cx, 0, 0, weight, italic, underline, strikeOut, charSet, 0, 0,
                    fixed ? kAntialiasedQuality : kProofQuality, BYTE(GetPitchAndFamily()), face);
    CFont* old = dc->SelectObject(&font);
    CFont* oldSecond = fixed && secondDC ? secondDC->SelectObject(&font) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const UINT format =
        DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | AlignmentFormat(m_alignWord);
    // A measuring pass wants only the line records below, and every layout
    // measures on a device context of its own that nobody looks at: drawing
    // the title there too was most of the time of laying out a page's titles.
    if (!m_measureOnly) {
        // A copy goes to the drawing call, so that r still holds the given rectangle for the line
        // records.
        RECT drawn = r;
        dc->DrawText(m_text ? m_text : "", -1, &drawn, format);
    }
    dc->SetBkMode(oldMode);

    // One line record per line of the text, a font height apart.
    const int h = std::abs(scale.cy);
    m_outPos = 0;
    RichText().RecordCharIndex = 0;
    m_lineCount = 0;
    m_lines.SetSize(0);
    // With a font height of 50 and a top of 10, the first record lies at 50 and the next one at
    // 100.
    ecLineCtrl record{0, int(h * kTitleBaselineShare + r.top), r.left};
    m_lines.Add(record);
    int characters = 0;
    for (const char* p = m_text; p && *p; ++p) {
        // Only a CR starts a new record; lines that DrawText wraps by itself add none. In the
        // character indexes a CR counts and an LF does not.
        if (*p == '\r') {
            record = ecLineCtrl{characters, record.y + h, r.left};
            m_lines.Add(record);
        }
        if (*p != '\n')
            ++characters;
    }
    m_lineCount = int(m_lines.GetSize());
    if (oldSecond)
        secondDC->SelectObject(oldSecond);
    dc->SelectObject(old);
    return 0;
}

// Relies on DrawContent for LayoutDPI. It sets the text colour itself, whereas DrawTitle draws in
// the colour the context already has.
int CQELText::DrawCode(CDC* dc, RECT& r) {
    dc->SetTextColor(m_textColor);
    int height = -MulDiv(m_fontSize, LayoutDPI, 72);
    const double scale = CQELMain::Thread().viewScaleY;
    // Code follows the zoom of the view: 12 points at 96 dpi give -16, and a scale of 0.5 makes
    // that -8. The limit of -1 matters because a height of 0 would select a default size.
    if (scale != 1.0 && scale > 0 && std::abs(height) > 1)
        height = std::min(-1, int(std::lround(height * scale)));
    CFont font;
    font.CreateFont(height, 0, 0, 0, (m_effects & kEffectBold) ? 700 : 400,
                    BYTE((m_effects & kEffectItalic) != 0),
                    BYTE((m_effects & kEffectUnderline) != 0),
                    BYTE((m_effects & kEffectStrikeOut) != 0), 0, 0, 0, kProofQuality,
                    kCodePitchAndFamily, m_faceName ? m_faceName : "");
    CFont* old = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    RECT drawn = r;
    dc->DrawText(m_text ? m_text : "", -1, &drawn,
                 DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | AlignmentFormat(m_alignWord));
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
    return 0;
}

// Prepares the line records and the shared reader state, then hands the text to the routine for
// its kind. The preparation also runs for a text that is not drawn, so nothing of the previous
// text's state remains in those fields.
int CQELText::DrawContent(CQELObject*, CDC* dc, const RECT& box, const RECT& clipBox,
                          const SIZE* fixedSize, CDC* secondDC, bool measuring) {
    if (!dc)
        return 0;
    m_measureOnly = measuring ? 1 : 0;
    RECT r;
    r.left = std::max(box.left, clipBox.left);
    r.top = std::max(box.top, clipBox.top);
    // A damaged file's box can span the coordinate range: its width in 64 bits.
    r.right = SaturateCoordinate(int64_t(r.left) + (int64_t(box.right) - box.left));
    r.bottom = std::min(box.bottom, clipBox.bottom);

    // One record with the start position exists even for an empty text, while a line count of 0
    // tells that nothing was laid out.
    m_lines.SetSize(1);
    m_lines[0] = ecLineCtrl{0, r.top, r.left};
    m_lineCount = 0;
    RichTextEngine& engine = RichText();
    engine.StyleChanges = 0x20;
    engine.LineIndex = 0;
    engine.CharCount = 0;
    engine.PendingBreaks = 0;
    engine.ListItemCount = 0;
    engine.ListKind = 0;
    engine.ListIndent = 0;
    ResetCursor();

    int result = 0;
    if (m_text && m_length > 0 && *m_text && IsWithinDrawableRange(box)) {
        // Set before the kinds are told apart, because DrawCode reads it without setting it.
        LayoutDPI = (dc->IsPrinting() || (m_flags & kFlagSizeInPixels)) ? 96 : DeviceDpi(dc);
        const bool svgMode = (CQELMain::GetOutputFlags() & kOutputModeSvg) != 0;
        switch (m_textKind) {
        case kKindCounter:
        case kKindTitle:
            result = DrawTitle(dc, r, fixedSize, secondDC);
            break;
        case kKindRichText:
            // When measuring, the measure-only flag is already on, so a single pass is enough and
            // no bitmaps need sizing first.
            if (measuring)
                result = DrawRichText(dc, box, clipBox);
            else if (DrawsShrunk(dc))
                result = DrawRichTextShrunk(dc, box, clipBox);
            else
                result = DrawRichTextPasses(dc, box, clipBox);
            break;
        case kKindGenericCode:
            result = DrawCode(dc, r);
            break;
        // SVG code shows only in SVG output mode and HTML code only outside it; in the other mode
        // the result stays 0.
        case kKindSVGCode:
            if (svgMode)
                result = DrawCode(dc, r);
            break;
        case kKindHTMLBody:
        case kKindHTMLHeader:
            if (!svgMode)
                result = DrawCode(dc, r);
            break;
        default:
            break;
        }
    }
    m_measureOnly = 0;
    return result;
}

int CQELText::DrawRichTextPasses(CDC* dc, const RECT& box, const RECT& clipBox) {
    // A hint other than 0 skips the measuring pass. The result of that pass is ignored, since the
    // drawing pass reports its own.
    if (m_nextDrawHint == 0) {
        m_measureOnly = 1;
        DrawRichText(dc, box, clipBox);
        m_measureOnly = 0;
    }
    return DrawRichText(dc, box, clipBox);
}

// Runs DrawContent in measuring mode and then fits the object's box according to mode. The
// caller's box is changed too, but the return value is the object's own box.
RECT CQELText::LayoutText(CDC* dc, RECT& box, int mode) {
    CDC own;
    if (!dc && own.CreateCompatibleDC(nullptr))
        dc = &own;
    if (dc) {
        RECT measured = box;
        // A quarter of the integer range keeps the clip practically unlimited while its width and
        // height still fit in an int.
        const RECT unlimited = {INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};
        DrawContent(nullptr, dc, measured, unlimited, nullptr, nullptr, true);
        // Only rich text takes its height from the layout; other kinds keep the given one. The
        // layout box is shared drawing state, so it has to be read before another text is laid
        // out.
        if (m_textKind == kKindRichText && m_lineCount > 0)
            box.bottom = RichTextDrawing().LayoutBox.bottom;
    }
    box.bottom = SaturatingAdd(box.bottom, 1);
    box.right = SaturatingAdd(box.right, 1);
    if (mode == 1) {
        // The 1 added above is already included: a given height of 8 has become 9 and grows to 19,
        // while 9 has become 10 and stays.
        if (box.bottom - box.top <= kSmallLayoutHeight)
            box.bottom += kSmallLayoutGrowth;
        SetBoxFromRect(box);
    } else if (mode == 2) {
        // Mode 2 takes the new width but keeps the object's stored height. With modes other than 1
        // and 2 the object's box is left unchanged.
        box.bottom = box.top + m_height;
        SetBoxFromRect(box);
    }
    return m_box;
}
