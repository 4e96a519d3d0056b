// The drawing pass of rich text: word wrap of the reader's runs into lines,
// two line bitmaps per text and the transfer of every finished line.
#include "model/content/richtext/RichTextDraw.h"

#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/DcText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

thread_local int LayoutDPI = 96;

namespace {

thread_local RichTextDrawState g_drawing;

constexpr double kBaselineShare = 0.78;
constexpr double kDescentShare = 0.22;
constexpr int kDefaultFontPoints = 72;
constexpr int kBitmapMargin = 4;
constexpr COLORREF kMaskInk = RGB(255, 255, 255);
// A wide character counts as two, as the writer counts the entity it puts
// for it, so that the SVG lines break where the drawing broke them.
constexpr int kWideCharCount = 2;

bool IsWidePair(const char* run, int pos, int length, int wideIndex) {
    return pos + 1 < length && run[pos] == '?' && run[pos + 1] == '?' &&
           wideIndex < RichText().WideCount;
}

// The longest prefix of a segment, of at most `units` units, whose extent
// stays within `room`, and that extent; a count of 0 when not one unit fits.
// Extents never shrink as a prefix grows, so doubling and then halving finds
// it measuring only prefixes a little longer than the room holds: a word of
// any length costs about the line it fills, not its whole length for every
// line. A word shorter than the first probe is measured once, whole.
struct PrefixFit {
    int count = 0;
    int width = 0;
};

template <class Extent> PrefixFit FitPrefix(int units, int room, Extent extent) {
    constexpr int kFirstProbe = 64;
    PrefixFit fit;
    int probe = std::min(units, kFirstProbe);
    int over = 0;
    for (;;) {
        const int width = extent(probe);
        if (width > room) {
            over = probe;
            break;
        }
        fit = PrefixFit{probe, width};
        if (probe == units)
            return fit;
        probe += std::min(probe, units - probe);
    }
    while (over - fit.count > 1) {
        const int middle = fit.count + (over - fit.count) / 2;
        const int width = extent(middle);
        if (width > room)
            over = middle;
        else
            fit = PrefixFit{middle, width};
    }
    return fit;
}

int CurrentFontHeight() {
    const RichTextEngine& engine = RichText();
    if (engine.CurrentFont < 0 || engine.CurrentFont >= int(engine.FontTable.size()))
        return 0;
    return std::abs(engine.FontTable[size_t(engine.CurrentFont)].lfHeight);
}

int MetricsHeight(CDC* dc) {
    TEXTMETRICA metrics{};
    return dc && dc->GetTextMetrics(&metrics) ? metrics.tmHeight : 0;
}

// Clears the rows of both bitmaps that a line can have touched.
void ClearLineBitmaps(RichTextDrawState& d) {
    if (d.MaskDC && d.ColorDC) {
        const int reach = std::max(std::abs(d.LineHeight), CurrentFontHeight());
        const int top = std::max(0, d.Baseline - reach - kBitmapMargin);
        const int bottom = std::min(d.BitmapHeight, d.Baseline + reach / 2 + kBitmapMargin);
        if (bottom > top) {
            d.MaskDC->PatBlt(0, top, d.LayoutWidth, bottom - top, BLACKNESS);
            d.ColorDC->PatBlt(0, top, d.LayoutWidth, bottom - top, WHITENESS);
        }
    }
    d.CanvasCleared = true;
}

int LineX(const RichTextDrawState& d, int alignment) {
    if (alignment == CFontStyle::kAlignCentre)
        return d.LayoutBox.left + (d.LayoutWidth - d.PenX) / 2;
    if (alignment == CFontStyle::kAlignRight)
        return d.LayoutBox.right - d.PenX;
    return d.LayoutBox.left;
}

} // namespace

RichTextDrawState& RichTextDrawing() {
    return g_drawing;
}

// ---- Seams of the reader ---------------------------------------------------------

bool BeginRichTextDrawing(CQELText& text, CDC* dc, const RECT& box, const RECT& clipBox) {
    RichTextDrawState& d = g_drawing;
    EndRichTextDrawing(text);
    d.TargetDC = dc;
    d.Printing = dc && dc->IsPrinting();
    d.LayoutBox = box;
    d.LayoutBox.bottom = box.top;
    d.LayoutWidth = std::max<int>(1, box.right - box.left);
    d.ClipRect = clipBox;
    d.PenX = 0;
    d.LineTop = box.top;
    d.LineHeight = 0;
    d.LineDescent = 0;
    d.LineMaxMetric = 0;
    // The largest size of the previous pass sizes the line bitmaps.
    const int points = text.GetNextDrawHint() > 0 ? text.GetNextDrawHint() : kDefaultFontPoints;
    const int pixels = std::max(CQELMain::PointsToPixels(points), MulDiv(points, LayoutDPI, 72));
    d.Baseline = pixels + kBitmapMargin;
    d.BitmapHeight = 2 * pixels + 2 * kBitmapMargin;
    RichText().RecordCharIndex = 0;
    text.SetLineCount(0);
    // A pass starts from the text's own colour and left alignment, whatever
    // the previous pass (a measuring one) ended with.
    CurrentStyle.alignment = CFontStyle::kAlignLeft;
    CurrentStyle.color = int32_t(text.GetTextColor());

    d.MaskDC = std::make_unique<CDC>();
    d.ColorDC = std::make_unique<CDC>();
    if (!d.MaskDC->CreateCompatibleDC(dc) || !d.ColorDC->CreateCompatibleDC(dc)) {
        d.MaskDC.reset();
        d.ColorDC.reset();
        return false;
    }
    // Measuring needs only the fonts; a one-pixel bitmap keeps it cheap.
    const bool measuring = text.IsMeasureOnly() != 0;
    const int width = measuring ? 1 : d.LayoutWidth;
    const int height = measuring ? 1 : d.BitmapHeight;
    d.MaskBitmap = std::make_unique<CBitmap>();
    d.ColorBitmap = std::make_unique<CBitmap>();
    if (!d.MaskBitmap->CreateBitmap(width, height, 1, 32, nullptr) ||
        !d.ColorBitmap->CreateBitmap(width, height, 1, 32, nullptr)) {
        d.MaskDC.reset();
        d.ColorDC.reset();
        d.MaskBitmap.reset();
        d.ColorBitmap.reset();
        return false;
    }
    d.OldMaskBitmap = d.MaskDC->SelectObject(d.MaskBitmap.get());
    d.OldColorBitmap = d.ColorDC->SelectObject(d.ColorBitmap.get());
    for (CDC* line : {d.MaskDC.get(), d.ColorDC.get()}) {
        line->SetBkMode(TRANSPARENT);
        line->SetTextAlign(TA_BASELINE | TA_LEFT);
    }
    d.MaskDC->SetTextColor(kMaskInk);
    d.ColorDC->SetTextColor(COLORREF(CurrentStyle.color));
    if (!measuring) {
        d.MaskDC->PatBlt(0, 0, width, height, BLACKNESS);
        d.ColorDC->PatBlt(0, 0, width, height, WHITENESS);
    }
    d.CanvasCleared = true;
    return true;
}

void EndRichTextDrawing(CQELText&) {
    RichTextDrawState& d = g_drawing;
    if (d.MaskDC && d.ColorDC) {
        if (d.OldMaskFont)
            d.MaskDC->SelectObject(d.OldMaskFont);
        if (d.OldColorFont)
            d.ColorDC->SelectObject(d.OldColorFont);
        if (d.OldMaskBitmap)
            d.MaskDC->SelectObject(d.OldMaskBitmap);
        if (d.OldColorBitmap)
            d.ColorDC->SelectObject(d.OldColorBitmap);
    }
    d.OldMaskFont = d.OldColorFont = nullptr;
    d.OldMaskBitmap = d.OldColorBitmap = nullptr;
    d.RunFont.reset();
    d.MaskDC.reset();
    d.ColorDC.reset();
    d.MaskBitmap.reset();
    d.ColorBitmap.reset();
    d.TargetDC = nullptr;
}

int DrawRichTextRun(CQELText& text, bool endsLine, bool counted) {
    return text.DrawRun(endsLine, counted);
}

void SelectRichTextFont(CQELText& text) {
    text.ApplyRunFont();
}

void SetRichTextDrawColor(COLORREF color) {
    if (g_drawing.ColorDC)
        g_drawing.ColorDC->SetTextColor(color);
}

int ScaleRichTextSize(const CQELText&, int halfPoints) {
    return CQELMain::PointsToPixels(halfPoints / 2);
}

void UpdateTextFontMetrics(CQELText& text, int minWidth) {
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    text.UpdateFontMetrics(&dc, minWidth);
}

// ---- The run ----------------------------------------------------------------------

void CQELText::ApplyRunFont() {
    RichTextDrawState& d = g_drawing;
    RichTextEngine& engine = RichText();
    if (!d.MaskDC || !d.ColorDC || engine.FontTable.empty())
        return;
    const int index = engine.CurrentFont >= 0 && engine.CurrentFont < int(engine.FontTable.size())
                          ? engine.CurrentFont
                          : 0;
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&engine.FontTable[size_t(index)]))
        return;
    CFont* oldMask = d.MaskDC->SelectObject(font.get());
    CFont* oldColor = d.ColorDC->SelectObject(font.get());
    if (!d.RunFont) {
        d.OldMaskFont = oldMask;
        d.OldColorFont = oldColor;
    }
    d.RunFont = std::move(font);
}

int CQELText::DrawRun(bool endParagraph, bool count) {
    RichTextEngine& engine = RichText();
    RichTextDrawState& d = g_drawing;
    const char* run = engine.LineBuffer.data();
    const int length = std::min<int>(m_outPos, int(engine.LineBuffer.size()));
    auto finishRun = [&](int result) {
        engine.WideCount = 0;
        m_outPos = 0;
        return result;
    };
    if (length <= 0 && !endParagraph)
        return finishRun(0);
    if (!m_measureOnly && !d.Printing &&
        d.ClipRect.bottom < d.LineTop + d.LineHeight - d.LineHeight / 4)
        return finishRun(1);
    if (!d.ColorDC)
        return finishRun(0);

    const int alignment = CurrentStyle.alignment;
    const bool drawing = !m_measureOnly;
    CDC& measure = *d.ColorDC;

    auto storeRecord = [&]() {
        ecLineCtrl record;
        record.charIndex = engine.RecordCharIndex;
        if (alignment == CFontStyle::kAlignRight)
            record.x = d.LayoutBox.right;
        else if (alignment == CFontStyle::kAlignCentre)
            record.x = (d.LayoutBox.right - d.LayoutBox.left) / 2 + d.LayoutBox.left;
        else
            record.x = d.LayoutBox.left;
        if (engine.ListIndent > 0)
            record.x += engine.ListIndent;
        record.y = d.LineTop + int(kBaselineShare * d.LineHeight);
        if (m_lineCount >= m_lines.GetSize())
            m_lines.SetSize(m_lineCount + 1);
        m_lines[m_lineCount] = record;
    };

    auto finishLine = [&](bool paragraphEnd) {
        const int x = LineX(d, alignment);
        const int m = paragraphEnd ? d.LineHeight : d.LineMaxMetric;
        bool transferred = false;
        if (d.LineTop + m > d.ClipRect.top && drawing && d.TargetDC &&
            (d.ClipRect.bottom >= d.LineTop + m - m / 4 || d.Printing)) {
            const int sourceY = std::max(0, d.Baseline - int(kBaselineShare * d.LineHeight));
            const int rows = std::min(std::abs(m), d.BitmapHeight - sourceY);
            // A little room to the right for the overhang of italic glyphs.
            const int width = std::min(d.LayoutWidth, d.PenX + std::abs(d.LineHeight) / 3 + 2);
            if (rows > 0 && width > 0) {
                d.TargetDC->BitBlt(x, d.LineTop, width, rows, d.MaskDC.get(), 0, sourceY, SRCPAINT);
                d.TargetDC->BitBlt(x, d.LineTop, width, rows, d.ColorDC.get(), 0, sourceY, SRCAND);
            }
            ClearLineBitmaps(d);
            transferred = true;
        }
        // A line that is not shown leaves its pixels behind; the next line
        // starts on clean bitmaps.
        if (!transferred && drawing && !d.CanvasCleared)
            ClearLineBitmaps(d);
        d.LineTop += std::abs(d.LineHeight);
        d.LayoutBox.bottom += std::abs(d.LineHeight);
        ++m_lineCount;
        if (!paragraphEnd) {
            d.PenX = engine.ListIndent;
            d.LineHeight = CurrentFontHeight();
            d.LineDescent = int(kDescentShare * d.LineHeight);
        }
    };

    const int metricsHeight = MetricsHeight(&measure);
    int wideIndex = 0;
    int pos = 0;
    // What is left of a segment that was cut: it starts the next segment,
    // whose end is known without scanning a long word again for every line.
    bool restPending = false;
    int restEnd = 0;
    int restBlanks = 0;
    int restWideCount = 0;
    while (pos < length) {
        // ---- Cut the next segment ----
        const bool wide = IsWidePair(run, pos, length, wideIndex);
        int end = pos;
        int blanks = 0;
        int wideCount = 0;
        if (restPending) {
            end = restEnd;
            blanks = restBlanks;
            wideCount = restWideCount;
            restPending = false;
        } else if (wide) {
            while (IsWidePair(run, end, length, wideIndex + wideCount)) {
                end += 2;
                ++wideCount;
            }
        } else {
            while (end < length && run[end] != ' ' && !IsWidePair(run, end, length, wideIndex))
                ++end;
            while (end < length && run[end] == ' ') {
                ++end;
                ++blanks;
            }
        }
        if (count)
            engine.RecordCharIndex += wide ? kWideCharCount * wideCount : end - pos;
        if (pos == 0 && !(engine.ParagraphState & 0x4))
            engine.ParagraphState |= 0x2;

        const WCHAR* wideText = engine.WideChars + wideIndex;
        auto extent = [&](int units) -> int {
            SIZE size{};
            if (wide)
                GetTextExtentPoint32W(measure.GetSafeHdc(), wideText, units, &size);
            else
                size = measure.GetTextExtent(run + pos, units);
            return size.cx;
        };
        // Units of the segment: bytes, or wide characters. The segment is
        // measured whole only when it fits in a line's room; past the room
        // only which prefix fits matters.
        int units = wide ? wideCount : end - pos;
        d.LineMaxMetric = std::max(std::abs(d.LineHeight), metricsHeight);
        d.PenX = std::max(d.PenX, engine.ListIndent);
        const int room = d.LayoutWidth - engine.ListIndent;
        const PrefixFit fit = FitPrefix(units, room, extent);
        bool overRoom = fit.count < units;
        int width = fit.width;

        if (overRoom || d.PenX + width > d.LayoutWidth) {
            // Blanks beyond the room never make the word fit: the pen is at
            // least at the indent.
            if (blanks > 0 && units - blanks <= fit.count) {
                const int trimmed =
                    units - blanks == fit.count ? fit.width : extent(units - blanks);
                if (d.PenX + trimmed <= d.LayoutWidth) {
                    units -= blanks;
                    width = trimmed;
                    overRoom = false;
                }
            }
            if (overRoom || d.PenX + width > d.LayoutWidth) {
                if (overRoom) {
                    // The longest part that fits stays, at least one
                    // character; the cut characters start the next segment.
                    const int kept = std::max(1, fit.count);
                    width = fit.count >= 1 ? fit.width : extent(1);
                    const int cut = units - kept;
                    if (count)
                        engine.RecordCharIndex -= wide ? kWideCharCount * cut : cut;
                    restPending = cut > 0;
                    restEnd = end;
                    restBlanks = blanks;
                    restWideCount = wide ? wideCount - kept : 0;
                    end -= wide ? 2 * cut : cut;
                    units = kept;
                    if (wide)
                        wideCount = kept;
                }
                if (d.PenX > engine.ListIndent) {
                    finishLine(false);
                    d.PenX = engine.ListIndent;
                }
            }
        }

        if (drawing) {
            for (CDC* line : {d.ColorDC.get(), d.MaskDC.get()}) {
                if (wide)
                    TextOutW(line->GetSafeHdc(), d.PenX, d.Baseline, wideText, units);
                else
                    line->TextOut(d.PenX, d.Baseline, run + pos, units);
            }
            d.CanvasCleared = false;
        }
        d.PenX += width;
        d.LineHeight = std::max(d.LineHeight, CurrentFontHeight());
        if (count)
            storeRecord();
        if (wide)
            wideIndex += wideCount;
        pos = end;
    }

    if (endParagraph) {
        if (d.PenX > engine.ListIndent) {
            finishLine(true);
            d.PenX = 0;
        } else {
            if (drawing && !d.CanvasCleared)
                ClearLineBitmaps(d);
            const int blank = measure.GetTextExtent(" ", 1).cy;
            const int advance = std::max(std::abs(d.LineHeight), blank);
            d.LineTop += advance;
            d.LayoutBox.bottom += advance;
            ++m_lineCount;
            d.PenX = engine.ListIndent;
        }
        d.LineHeight = CurrentFontHeight();
        if (count)
            storeRecord();
    }
    return finishRun(0);
}
