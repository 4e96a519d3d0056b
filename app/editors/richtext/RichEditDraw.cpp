/*
 * Draws the lines of one laid-out paragraph into a device context. Each line is cut into pieces at
 * run and selection borders; one pass over the pieces fills the backgrounds and a second puts the
 * text on top, so a later fill cannot cover part of an earlier glyph. Widths come from the
 * advances the layout stored and are not measured again. The device context gets its font and text
 * alignment back at the end, but not its text colour or background mode.
 */
#include "app/editors/richtext/RichEditDraw.h"

#include "platform/gdi/DcText.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <vector>

namespace {

// A selected paragraph mark shows as a narrow block at its line's end.
constexpr int kMarkSelectionTwips = 60;

// Part of one line with one format and one selection state, in story positions, `end` not
// included.
struct Piece {
    int start;
    int end;
    int format;
    bool selected;
};

// The line cut where its runs and the selection change.
std::vector<Piece> PiecesOf(const CRichEditStory& story, int paragraphStart, const RichLine& line,
                            const CHARRANGE& selection) {
    std::vector<Piece> pieces;
    const int lineEnd = paragraphStart + line.end;
    // Each piece ends at the nearest of the run's end, the line's end and the next selection
    // border. A run 0 to 10 with 3 to 6 selected gives 0-3, 3-6 and 6-10, the middle one selected.
    for (int position = paragraphStart + line.start; position < lineEnd;) {
        const int run = story.RunAt(position);
        int end = std::min(story.RunEnd(run), lineEnd);
        const bool selected = position >= selection.cpMin && position < selection.cpMax;
        if (selected)
            end = std::min<int>(end, selection.cpMax);
        else if (selection.cpMin > position)
            end = std::min<int>(end, selection.cpMin);
        pieces.push_back({position, end, story.Runs()[size_t(run)].format, selected});
        position = end;
    }
    return pieces;
}

} // namespace

void DrawRichParagraph(CDC* dc, const CRichEditStory& story, const CRichEditLayout& layout,
                       int paragraph, const RichParagraphLayout& lines, int firstLine, int lastLine,
                       POINT origin, const RichDrawStyle& style) {
    const HDC hdc = dc->GetSafeHdc();
    const int paragraphStart = story.ParagraphStart(paragraph);
    const bool hasSelection = style.selection.cpMax > style.selection.cpMin;
    // An empty selection moves to -1, before all positions; left at 5, say, it would still cut a
    // piece there.
    const CHARRANGE selection = hasSelection ? style.selection : CHARRANGE{-1, -1};
    ::SetBkMode(hdc, TRANSPARENT);
    // Drawing at the baseline lets fonts of different sizes share one line.
    const UINT previousAlign = ::SetTextAlign(hdc, TA_BASELINE | TA_LEFT);
    HGDIOBJ previousFont = nullptr;
    std::vector<int> advances;

    lastLine = std::min(lastLine, int(lines.lines.size()));
    for (int index = std::max(firstLine, 0); index < lastLine; ++index) {
        const RichLine& line = lines.lines[size_t(index)];
        const int top = origin.y + line.top;
        const int bottom = top + line.height;
        if (bottom <= style.clip.top || top >= style.clip.bottom)
            continue;
        const int baseline = top + line.ascent;
        const std::vector<Piece> pieces = PiecesOf(story, paragraphStart, line, selection);

        // Backgrounds first: the runs' own colours, then the selection.
        int x = origin.x + line.left;
        for (const Piece& piece : pieces) {
            int width = 0;
            // Advances count from the paragraph's start, pieces from the story's, hence the
            // subtraction.
            for (int at = piece.start; at < piece.end; ++at)
                width += lines.advances[size_t(at - paragraphStart)];
            const RichCharFormat& format = story.Formats()[piece.format];
            const bool mark =
                piece.end - piece.start == 1 && story.CharAt(piece.start) == kRichEditParagraphMark;
            if (piece.selected && mark)
                width = layout.TwipsToX(kMarkSelectionTwips);
            RECT box{x, top, x + width, bottom};
            if (piece.selected)
                dc->FillSolidRect(&box, style.highlight);
            else if (!format.Has(CFE_AUTOBACKCOLOR) && !format.Has(CFE_HIDDEN) && width > 0)
                dc->FillSolidRect(&box, format.backColor);
            x += width;
        }

        // The label belongs to the first line only and ignores the selection. It is the first font
        // selected, so SelectObject returns the caller's font here.
        if (index == 0 && !lines.label.empty()) {
            const RichCharFormat& format = story.Formats()[lines.labelFormat];
            previousFont = ::SelectObject(hdc, layout.FontHandle(lines.labelFormat));
            ::SetTextColor(hdc, format.Has(CFE_AUTOCOLOR) ? style.text : format.color);
            ::ExtTextOut(hdc, origin.x + lines.labelX, baseline, 0, nullptr, lines.label.data(),
                         UINT(lines.label.size()), nullptr);
        }

        x = origin.x + line.left;
        for (const Piece& piece : pieces) {
            const RichCharFormat& format = story.Formats()[piece.format];
            const int count = piece.end - piece.start;
            advances.assign(lines.advances.begin() + (piece.start - paragraphStart),
                            lines.advances.begin() + (piece.end - paragraphStart));
            int width = 0;
            for (int advance : advances)
                width += advance;
            // Hidden or clipped pieces are not drawn, but `x` still moves past them so that the
            // next piece stays in place.
            if (!format.Has(CFE_HIDDEN) && width > 0 && x < style.clip.right &&
                x + width > style.clip.left) {
                // The selection's colour wins over the link colour, which itself replaces only an
                // automatic colour.
                COLORREF colour = format.Has(CFE_AUTOCOLOR) ? style.text : format.color;
                if (format.Has(CFE_LINK) && format.Has(CFE_AUTOCOLOR))
                    colour = style.link;
                if (piece.selected)
                    colour = style.highlightText;
                HGDIOBJ was = ::SelectObject(hdc, layout.FontHandle(piece.format));
                // Later selections return one of the layout's fonts, so only the first result is
                // kept.
                if (!previousFont)
                    previousFont = was;
                ::SetTextColor(hdc, colour);
                ::ExtTextOut(hdc, x, baseline, 0, nullptr, story.Text().data() + piece.start,
                             UINT(count), advances.data());
            }
            x += width;
        }
    }
    if (previousFont)
        ::SelectObject(hdc, previousFont);
    ::SetTextAlign(hdc, previousAlign);
}
