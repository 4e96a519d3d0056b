/*
 * Turns the text and formats of a story into lines with pixel positions, and answers where a
 * position lies or what lies at a point. A paragraph goes through two steps: its characters are
 * measured font by font, then the widths are broken into lines, which also rewrites the widths of
 * tabs and justified blanks. Setters and story changes only mark paragraphs as stale; Update lays
 * those out, rebuilds the running tops and line counts, and widens the dirty rectangle. The
 * position queries read those tables, so Update has to run before them. Laying out a single
 * paragraph needs only the story, resolution and width, so printing can do it without Update.
 */
#include "app/editors/richtext/RichEditLayout.h"

#include "model/content/richtext/RichTextState.h"
#include "platform/base/CodePage.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/DcText.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kTabTwips = 720;
// Between a list label and the text of its first line.
constexpr int kLabelGapTwips = 144;
// A byte and not a UTF-16 unit: BreakLines maps it through the code page of the label's format,
// just like story text.
constexpr char kDisplayBullet = char(0x95);

// UTF-16 of every byte of a code page; the bytes a double-byte page needs
// a second byte for show as their replacement.
const std::array<WCHAR, 256>& ByteTable(int codePage) {
    // Each code page is converted once. Map nodes stay put when others are added, so the
    // references handed out earlier remain valid.
    static std::map<int, std::array<WCHAR, 256>> tables;
    const auto found = tables.find(codePage);
    if (found != tables.end())
        return found->second;
    std::array<WCHAR, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char in = char(byte);
        WCHAR out = 0;
        // The byte is converted alone, so whatever doesn't give exactly one UTF-16 unit becomes
        // U+FFFD. One unit per byte keeps widths and story positions on the same index.
        if (MultiByteToWideChar(UINT(codePage), 0, &in, 1, &out, 1) != 1)
            out = WCHAR(0xFFFD);
        table[size_t(byte)] = byte == 0 ? WCHAR(0) : out;
    }
    return tables.emplace(codePage, table).first->second;
}

// A charset without a usable code page falls back to 1252, so ByteTable gets a positive page
// number.
int CodePageOf(const RichCharFormat& format) {
    const int page = CharsetToCodePage(format.charSet);
    return page > 0 ? page : 1252;
}

// A line may wrap after these, and they hang past the wrap edge instead of starting a new line.
bool IsBreakSpace(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

CRichEditLayout::CRichEditLayout(const CRichEditStory& story) : m_story(story) {}

// The handles made by FontHandle belong to this object and are deleted here; the realized fonts go
// with their shared pointers.
CRichEditLayout::~CRichEditLayout() {
    for (HFONT font : m_fontHandles)
        if (font)
            ::DeleteObject(font);
}

void CRichEditLayout::SetResolution(int dpiX, int dpiY) {
    // At least 1, because a resolution of 0 would turn each indent and font height into nothing.
    dpiX = std::max(dpiX, 1);
    dpiY = std::max(dpiY, 1);
    if (dpiX == m_dpiX && dpiY == m_dpiY)
        return;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    // Both font caches hold sizes made for the old resolution. Handles that callers got from
    // FontHandle before this are dead afterwards.
    for (HFONT font : m_fontHandles)
        if (font)
            ::DeleteObject(font);
    m_fontHandles.clear();
    m_fonts.clear();
    InvalidateAll();
}

void CRichEditLayout::SetWidth(int pixels) {
    // A negative width becomes 0, which means no wrapping at all.
    pixels = std::max(pixels, 0);
    if (pixels == m_width)
        return;
    m_width = pixels;
    InvalidateAll();
}

void CRichEditLayout::SetEmptyFormat(int format) {
    if (format == m_emptyFormat)
        return;
    m_emptyFormat = format;
    // The empty format is used only while the story has no text, so with text present the kept
    // lines stay valid.
    if (m_story.Length() == 0)
        InvalidateAll();
}

int CRichEditLayout::TwipsToX(int twips) const {
    // At 96 dpi, 720 twips give 720 * 96 / 1440 = 48 pixels.
    return MulDiv(twips, m_dpiX, kTwipsPerInch);
}

int CRichEditLayout::TwipsToY(int twips) const {
    return MulDiv(twips, m_dpiY, kTwipsPerInch);
}

// ---- Fonts --------------------------------------------------------------------------

namespace {

// Measuring and drawing fonts both come from here, so they agree in size and style. The height is
// negative to ask GDI for the character height without internal leading: 240 twips at 96 dpi give
// -16. It is kept from reaching 0, which would select a default size.
LOGFONTA LogFontOf(const RichCharFormat& format, int dpiY) {
    LOGFONTA font{};
    font.lfHeight = -std::max(1, MulDiv(format.height, dpiY, kTwipsPerInch));
    font.lfWeight = format.Has(CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = format.Has(CFE_ITALIC) ? 1 : 0;
    // The link effect draws its own underline.
    font.lfUnderline = format.Has(CFE_UNDERLINE) || format.Has(CFE_LINK) ? 1 : 0;
    font.lfStrikeOut = format.Has(CFE_STRIKEOUT) ? 1 : 0;
    font.lfCharSet = format.charSet;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = format.pitchAndFamily;
    std::copy(format.face, format.face + LF_FACESIZE, font.lfFaceName);
    // A face name that fills the whole array would otherwise have no terminator.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return font;
}

} // namespace

// Realizes a font at its first use and keeps it until the resolution changes. The reference points
// to the shared object and not into the vector, so it survives a later resize.
const CRealizedFont& CRichEditLayout::Font(int format) const {
    // The story may have gained formats since the cache was last sized.
    if (size_t(format) >= m_fonts.size())
        m_fonts.resize(size_t(m_story.Formats().Count()));
    std::shared_ptr<const CRealizedFont>& font = m_fonts[size_t(format)];
    if (!font)
        font = CRealizedFont::Get(LogFontOf(m_story.Formats()[format], m_dpiY));
    return *font;
}

// The layout keeps ownership of the handle, so callers must not delete it. If creation fails, the
// null stays in the cache and the next call tries again.
HFONT CRichEditLayout::FontHandle(int format) const {
    if (size_t(format) >= m_fontHandles.size())
        m_fontHandles.resize(size_t(m_story.Formats().Count()), nullptr);
    HFONT& handle = m_fontHandles[size_t(format)];
    if (!handle) {
        const LOGFONTA font = LogFontOf(m_story.Formats()[format], m_dpiY);
        handle = CreateFontIndirect(&font);
    }
    return handle;
}

// ---- Laying out one paragraph ---------------------------------------------------------

void CRichEditLayout::MeasureCharacters(int start, int count, std::vector<int>& advances) const {
    // Hidden runs are skipped below and keep this 0, which the rest of the layout takes as the
    // sign of an invisible character.
    advances.assign(size_t(count), 0);
    std::vector<WCHAR> wide;
    const int end = start + count;
    for (int position = start; position < end;) {
        const int run = m_story.RunAt(position);
        // A run can reach beyond the paragraph, so its end is cut to the range being measured.
        const int runEnd = std::min(m_story.RunEnd(run), end);
        const int formatId = m_story.Runs()[size_t(run)].format;
        const RichCharFormat& format = m_story.Formats()[formatId];
        const int length = runEnd - position;
        if (!format.Has(CFE_HIDDEN) && length > 0) {
            const std::array<WCHAR, 256>& table = ByteTable(CodePageOf(format));
            wide.resize(size_t(length));
            const std::string& text = m_story.Text();
            for (int index = 0; index < length; ++index)
                wide[size_t(index)] =
                    table[static_cast<unsigned char>(text[size_t(position + index)])];
            Font(formatId).Advances(wide.data(), length, &advances[size_t(position - start)]);
        }
        position = runEnd;
    }
}

// Picks the font that gives height to a line without visible characters. The paragraph's own mark
// comes first; the last paragraph has none and takes the story's last character. The test for an
// empty story must come before that, as there would be no last character to ask.
int CRichEditLayout::FormatForEmptyLine(int paragraph) const {
    if (m_story.Length() == 0)
        return m_emptyFormat;
    const int end = m_story.ParagraphEnd(paragraph);
    if (end < m_story.Length())
        return m_story.FormatIdAt(end);
    return m_story.FormatIdAt(m_story.Length() - 1);
}

// Once Update has filled the table, the number is read from it. A layout that never ran Update, as
// in printing, counts back over neighbours with the same list settings: with a start value of 3
// and two such paragraphs before it, the result is 5.
int CRichEditLayout::LabelNumber(int paragraph) const {
    if (size_t(paragraph) < m_labelNumbers.size())
        return m_labelNumbers[size_t(paragraph)];
    const RichParaFormat& format = m_story.ParagraphFormat(paragraph);
    int number = format.numberingStart;
    for (int earlier = paragraph - 1; earlier >= 0; --earlier) {
        const RichParaFormat& before = m_story.ParagraphFormat(earlier);
        if (before.numbering != format.numbering ||
            before.numberingStyle != format.numberingStyle ||
            before.numberingStart != format.numberingStart)
            break;
        ++number;
    }
    return number;
}

// Ascent and descent are kept apart because characters share a base line. Fonts of 12 + 4 and 10 +
// 6 pixels need 12 + 6 = 18, more than either alone.
struct CRichEditLayout::LineMetrics {
    int ascent = 0;
    int descent = 0;
};

// Breaks greedily, filling each line before starting the next. It expects the measured advances
// and the label with its format to be set already, and changes the advances in place, so it must
// run once on freshly measured ones.
void CRichEditLayout::BreakLines(int paragraph, RichParagraphLayout& layout) const {
    const int start = m_story.ParagraphStart(paragraph);
    const int count = int(layout.advances.size());
    const RichParaFormat& format = m_story.ParagraphFormat(paragraph);
    const std::string& text = m_story.Text();
    const bool hasMark = paragraph + 1 < m_story.ParagraphCount();

    // The offset applies to the lines after the first, relative to the first line's indent. With
    // 360 and 360 twips at 96 dpi, the first line starts at 24 and the others at 48. Negative
    // results stop at the left edge.
    const int firstIndent = std::max(TwipsToX(format.startIndent), 0);
    const int restIndent = std::max(TwipsToX(format.startIndent + format.offset), 0);
    int firstTextX = firstIndent;
    if (!layout.label.empty()) {
        layout.labelX = firstIndent;
        std::vector<WCHAR> wide;
        const std::array<WCHAR, 256>& table =
            ByteTable(CodePageOf(m_story.Formats()[layout.labelFormat]));
        for (char c : layout.label)
            wide.push_back(table[static_cast<unsigned char>(c)]);
        const SIZE extent = Font(layout.labelFormat).Extent(wide.data(), int(wide.size()));
        // The text lines up with the wrapped lines unless the label needs more room. With a rest
        // indent of 24 and a gap of 10, a label 10 wide at x 0 leaves the text at 24, while one 20
        // wide pushes it to 30.
        firstTextX = std::max(restIndent, firstIndent + int(extent.cx) + TwipsToX(kLabelGapTwips));
    }
    // At least 1, since the tab calculation divides by it.
    const int tab = std::max(TwipsToX(kTabTwips), 1);

    int top = 0;
    int from = 0;
    // The body runs at least once, so even an empty paragraph gets a line. The queries rely on
    // that when they index the lines without a check.
    for (bool firstLine = true;; firstLine = false) {
        const int x0 = firstLine ? firstTextX : restIndent;
        // Indents can use up the whole width; one pixel is then left so that breaking still works.
        const int available = m_width > 0 ? std::max(m_width - x0, 1) : INT_MAX;
        int x = 0;
        int lastBreak = -1;
        int index = from;
        bool endsParagraph = false;
        while (index < count) {
            const char c = text[size_t(start + index)];
            if (hasMark && index == count - 1) {
                ++index; // the mark ends the line
                endsParagraph = true;
                break;
            }
            int& advance = layout.advances[size_t(index)];
            // Stops are counted from the left edge and not from the indent. With stops every 48
            // pixels, a tab at 50 advances 46 to reach 96, and one exactly at 48 advances the full
            // 48. A hidden tab keeps its 0.
            if (c == '\t' && advance > 0)
                advance = ((x0 + x) / tab + 1) * tab - (x0 + x);
            // Blanks are taken without testing the width, so a line never wraps in front of one.
            // The possible break lies after the blank, which therefore stays on the earlier line.
            if (IsBreakSpace(c)) {
                x += advance;
                ++index;
                lastBreak = index;
                continue;
            }
            // A line takes at least one character, however narrow the width, or the outer loop
            // would not move on. Hidden characters never cause a break. With advances of 10 and 40
            // pixels available, "ab cd" overflows at "d" and goes back to offset 3, so "cd" moves
            // down whole; a word without a blank before it is split where it overflows.
            if (m_width > 0 && x + advance > available && index > from && advance > 0) {
                if (lastBreak > from)
                    index = lastBreak;
                break;
            }
            x += advance;
            ++index;
        }
        // The last paragraph has no mark and ends by running out of characters.
        if (index >= count)
            endsParagraph = true;

        RichLine line;
        line.start = from;
        line.end = index;
        // Width without the blanks that hang at its end.
        int contentEnd = index;
        // Only the width leaves these characters out. They stay between start and end, so each
        // position of the paragraph still belongs to a line.
        while (contentEnd > from &&
               (IsBreakSpace(text[size_t(start + contentEnd - 1)]) ||
                text[size_t(start + contentEnd - 1)] == kRichEditParagraphMark))
            --contentEnd;
        int width = 0;
        for (int at = from; at < contentEnd; ++at)
            width += layout.advances[size_t(at)];
        line.width = width;
        // Without a wrap width there is no right edge to align to, so lines stay at their indent.
        const int extra = m_width > 0 ? available - width : 0;
        line.left = x0;
        if (extra > 0) {
            if (format.alignment == PFA_CENTER) {
                line.left = x0 + extra / 2;
            } else if (format.alignment == PFA_RIGHT) {
                line.left = x0 + extra;
            } else if (format.alignment == PFA_JUSTIFY && !endsParagraph) {
                // The paragraph's last line is left unstretched. Only visible spaces take a share;
                // tabs keep the stops they were set to.
                int blanks = 0;
                for (int at = from; at < contentEnd; ++at)
                    if (text[size_t(start + at)] == ' ' && layout.advances[size_t(at)] > 0)
                        ++blanks;
                if (blanks > 0) {
                    int spread = 0;
                    for (int at = from; at < contentEnd; ++at) {
                        if (text[size_t(start + at)] != ' ' || layout.advances[size_t(at)] <= 0)
                            continue;
                        // The remainder goes to the first blanks, one pixel each, so that the line
                        // ends exactly at the edge: 10 pixels over 4 blanks give 3, 3, 2, 2.
                        const int share = extra / blanks + (spread < extra % blanks ? 1 : 0);
                        ++spread;
                        // Stored in the advances, so that the caret and hit tests see the same
                        // spacing as the line's width.
                        layout.advances[size_t(at)] += share;
                    }
                    line.width = available;
                }
            }
        }

        // Height from the fonts of the visible characters.
        LineMetrics metrics;
        const int lineEnd = start + line.end;
        for (int position = start + line.start; position < lineEnd;) {
            const int run = m_story.RunAt(position);
            const int runEnd = std::min(m_story.RunEnd(run), lineEnd);
            const int formatId = m_story.Runs()[size_t(run)].format;
            // A mark in a run of its own must not make the line taller than its text. If it shares
            // a run with characters before it on the line, their font is the same and counts
            // anyway.
            const bool mark = runEnd - position == 1 && hasMark && position == start + count - 1;
            if (!m_story.Formats()[formatId].Has(CFE_HIDDEN) && !mark) {
                const TEXTMETRICA& font = Font(formatId).Metrics();
                metrics.ascent = std::max<int>(metrics.ascent, font.tmAscent);
                metrics.descent = std::max<int>(metrics.descent, font.tmDescent);
            }
            position = runEnd;
        }
        // Reached when the line holds just the mark, only hidden characters, or nothing.
        if (metrics.ascent + metrics.descent == 0) {
            const TEXTMETRICA& font = Font(FormatForEmptyLine(paragraph)).Metrics();
            metrics.ascent = font.tmAscent;
            metrics.descent = font.tmDescent;
        }
        // A label can be taller than the text beside it, so the first line has to make room for
        // both.
        if (firstLine && !layout.label.empty()) {
            const TEXTMETRICA& font = Font(layout.labelFormat).Metrics();
            metrics.ascent = std::max<int>(metrics.ascent, font.tmAscent);
            metrics.descent = std::max<int>(metrics.descent, font.tmDescent);
        }
        // Kept above 0, as it is the divisor when the ascent is scaled below.
        const int natural = std::max(metrics.ascent + metrics.descent, 1);
        int height = natural;
        switch (format.lineSpacingRule) {
        case kLineSpacingOneAndHalf:
            height = natural * 3 / 2;
            break;
        case kLineSpacingDouble:
            height = natural * 2;
            break;
        case kLineSpacingAtLeast:
            height = std::max(natural, TwipsToY(format.lineSpacing));
            break;
        case kLineSpacingExactly:
            height = std::max(TwipsToY(format.lineSpacing), 1);
            break;
        case kLineSpacingMultiple:
            // The spacing counts in twentieths of the natural height: 16 pixels with a value of 30
            // give 24.
            height = std::max(natural * format.lineSpacing / 20, 1);
            break;
        default:
            break;
        }
        // An exact height can be smaller than the fonts need, so the base line is moved in
        // proportion: ascent 12 of natural 16, forced to 8, becomes 6. Under the other rules the
        // ascent stays, and added space falls below the text.
        line.ascent = format.lineSpacingRule == kLineSpacingExactly
                          ? MulDiv(metrics.ascent, height, natural)
                          : metrics.ascent;
        line.height = height;
        line.top = top;
        top += height;
        layout.extent = std::max(layout.extent, line.left + line.width);
        layout.lines.push_back(line);
        from = index;
        if (endsParagraph || from >= count)
            break;
    }
    // The space after belongs to the paragraph and to none of its lines.
    layout.height = top + TwipsToY(format.spaceAfter);
}

// Keeps nothing but cached fonts, so it can be called at any time. The label number is passed in
// because it depends on the paragraphs before this one.
RichParagraphLayout CRichEditLayout::LayoutParagraph(int paragraph, int labelNumber) const {
    RichParagraphLayout layout;
    layout.valid = true;
    layout.labelNumber = labelNumber;
    const int start = m_story.ParagraphStart(paragraph);
    const int end = m_story.ParagraphEnd(paragraph);
    const bool hasMark = paragraph + 1 < m_story.ParagraphCount();
    // ParagraphEnd stops before the mark, while the advances and lines include it.
    const int count = end - start + (hasMark ? 1 : 0);
    MeasureCharacters(start, count, layout.advances);
    const RichParaFormat& format = m_story.ParagraphFormat(paragraph);
    layout.label = RichListLabel(format, labelNumber, kDisplayBullet);
    if (!layout.label.empty())
        layout.labelFormat = count > 0 ? m_story.FormatIdAt(start) : FormatForEmptyLine(paragraph);
    BreakLines(paragraph, layout);
    return layout;
}

// ---- The kept layout --------------------------------------------------------------------

void CRichEditLayout::Invalidate(const RichStoryChange& change) {
    // The change doesn't fit the kept list, for instance before the first layout, so nothing in it
    // can be matched to the story.
    if (m_paragraphs.empty() || size_t(change.first + change.removed) > m_paragraphs.size()) {
        InvalidateAll();
        return;
    }
    const auto first = m_paragraphs.begin() + change.first;
    // With the count unchanged, the old entries stay and lose only their valid flag. Update
    // compares their old heights with the new ones to see whether the text below moves.
    if (change.removed == change.inserted) {
        for (int index = 0; index < change.removed; ++index)
            first[index].valid = false;
    } else {
        m_paragraphs.erase(first, first + change.removed);
        m_paragraphs.insert(m_paragraphs.begin() + change.first, size_t(change.inserted),
                            RichParagraphLayout{});
        // Update takes empty tops as a sign that everything below the change has moved.
        m_tops.clear(); // the heights below have moved
    }
    m_upToDate = false;
}

void CRichEditLayout::InvalidateAll() {
    m_paragraphs.assign(size_t(m_story.ParagraphCount()), RichParagraphLayout{});
    m_tops.clear();
    m_upToDate = false;
}

// The order matters: numbers are settled before the layouts that show them, and the tops are
// recounted before the dirty rectangle reads them.
void CRichEditLayout::Update() {
    if (m_upToDate)
        return;
    const int count = m_story.ParagraphCount();
    if (int(m_paragraphs.size()) != count)
        InvalidateAll();

    // List numbers first: a change above a list renumbers it.
    m_labelNumbers.resize(size_t(count));
    for (int paragraph = 0; paragraph < count; ++paragraph) {
        const RichParaFormat& format = m_story.ParagraphFormat(paragraph);
        int number = format.numberingStart;
        if (paragraph > 0) {
            const RichParaFormat& before = m_story.ParagraphFormat(paragraph - 1);
            // Each number builds on the one before, so a run of equal list paragraphs starting at
            // 3 gets 3, 4, 5 in a single pass.
            if (format.numbering != 0 && before.numbering == format.numbering &&
                before.numberingStyle == format.numberingStyle &&
                before.numberingStart == format.numberingStart)
                number = m_labelNumbers[size_t(paragraph) - 1] + 1;
        }
        m_labelNumbers[size_t(paragraph)] = number;
        RichParagraphLayout& kept = m_paragraphs[size_t(paragraph)];
        // Only numbered labels depend on the number; a bullet looks the same wherever it stands in
        // its list.
        if (kept.valid && format.numbering > PFN_BULLET && kept.labelNumber != number)
            kept.valid = false;
    }

    // Remembered because a text that got shorter leaves rows at the bottom that must be repainted
    // too.
    const int oldHeight = m_height;
    bool moved = m_tops.empty();
    int firstChanged = -1;
    int lastChanged = -1;
    for (int paragraph = 0; paragraph < count; ++paragraph) {
        RichParagraphLayout& kept = m_paragraphs[size_t(paragraph)];
        if (kept.valid)
            continue;
        RichParagraphLayout fresh = LayoutParagraph(paragraph, m_labelNumbers[size_t(paragraph)]);
        if (fresh.height != kept.height)
            moved = true;
        kept = std::move(fresh);
        if (firstChanged < 0)
            firstChanged = paragraph;
        lastChanged = paragraph;
    }
    RecountAfterUpdate();
    m_upToDate = true;
    if (firstChanged < 0)
        return;
    // With heights of 20, a change in paragraph 1 that keeps its height dirties rows 20 to 40; if
    // the height changes, the area reaches to the old or new bottom, whichever is lower. The right
    // edge is just a very large value, with headroom for adding offsets.
    RECT changed{0, m_tops[size_t(firstChanged)], INT_MAX / 4,
                 moved ? std::max(oldHeight, m_height) : m_tops[size_t(lastChanged) + 1]};
    if (!m_hasDirty) {
        m_dirty = changed;
        m_hasDirty = true;
    } else {
        m_dirty.top = std::min(m_dirty.top, changed.top);
        m_dirty.bottom = std::max(m_dirty.bottom, changed.bottom);
    }
}

// Running sums over the paragraphs: heights 20 and 30 give tops 0, 20, 50. The extra entry lets
// the next top serve as the bottom of any paragraph, the last included.
void CRichEditLayout::RecountAfterUpdate() {
    const size_t count = m_paragraphs.size();
    m_tops.resize(count + 1);
    m_firstLines.resize(count + 1);
    int top = 0;
    int lines = 0;
    for (size_t paragraph = 0; paragraph < count; ++paragraph) {
        m_tops[paragraph] = top;
        m_firstLines[paragraph] = lines;
        top += m_paragraphs[paragraph].height;
        lines += int(m_paragraphs[paragraph].lines.size());
    }
    m_tops[count] = top;
    m_firstLines[count] = lines;
    m_height = top;
    m_lineCount = lines;
}

// Hands over the gathered area and starts afresh; the rectangle is empty if nothing changed since
// the last call.
RECT CRichEditLayout::TakeDirty() {
    const RECT dirty = m_hasDirty ? m_dirty : RECT{0, 0, 0, 0};
    m_hasDirty = false;
    return dirty;
}

int CRichEditLayout::ContentWidth() const {
    int width = 0;
    for (const RichParagraphLayout& paragraph : m_paragraphs)
        width = std::max(width, paragraph.extent);
    return width;
}

// ---- Queries -----------------------------------------------------------------------------

namespace {

// `offset` counts from the paragraph's start.
int LineIndexIn(const RichParagraphLayout& layout, int offset, bool atLineEnd) {
    const int lines = int(layout.lines.size());
    int index = lines - 1;
    for (int candidate = 0; candidate < lines; ++candidate) {
        if (offset < layout.lines[size_t(candidate)].end) {
            index = candidate;
            break;
        }
    }
    if (atLineEnd && index > 0 && offset == layout.lines[size_t(index)].start)
        --index;
    return std::max(index, 0);
}

} // namespace

int CRichEditLayout::LineOfPosition(int position, bool atLineEnd) const {
    const int paragraph = m_story.ParagraphAt(std::clamp(position, 0, m_story.Length()));
    return m_firstLines[size_t(paragraph)] +
           LineIndexIn(m_paragraphs[size_t(paragraph)],
                       position - m_story.ParagraphStart(paragraph), atLineEnd);
}

void CRichEditLayout::LineAt(int line, int& paragraph, int& index) const {
    line = std::clamp(line, 0, std::max(m_lineCount - 1, 0));
    const auto after = std::upper_bound(m_firstLines.begin(), m_firstLines.end() - 1, line);
    paragraph = std::max(int(after - m_firstLines.begin()) - 1, 0);
    index = line - m_firstLines[size_t(paragraph)];
}

int CRichEditLayout::XOf(int paragraph, int index, int position) const {
    const RichParagraphLayout& layout = m_paragraphs[size_t(paragraph)];
    const RichLine& line = layout.lines[size_t(index)];
    const int start = m_story.ParagraphStart(paragraph);
    int x = line.left;
    // A position beyond the line stops at its end. Blanks hanging there count, so the result can
    // lie past the wrap edge.
    const int last = std::min(position - start, line.end);
    for (int at = line.start; at < last; ++at)
        x += layout.advances[size_t(at)];
    return x;
}

// The place is in document pixels. The flag decides between the end of one line and the start of
// the next when a soft break falls at the position.
void CRichEditLayout::CaretPlace(int position, bool atLineEnd, int& x, int& top,
                                 int& height) const {
    position = std::clamp(position, 0, m_story.Length());
    const int paragraph = m_story.ParagraphAt(position);
    const RichParagraphLayout& layout = m_paragraphs[size_t(paragraph)];
    const int index = LineIndexIn(layout, position - m_story.ParagraphStart(paragraph), atLineEnd);
    const RichLine& line = layout.lines[size_t(index)];
    x = XOf(paragraph, index, position);
    top = m_tops[size_t(paragraph)] + line.top;
    height = line.height;
}

int CRichEditLayout::PositionAt(POINT point, bool* atLineEnd) const {
    if (atLineEnd)
        *atLineEnd = false;
    const int count = int(m_paragraphs.size());
    if (count == 0)
        return 0;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.begin() + count, int(point.y));
    // Points above the text go to the first paragraph and points below it to the last, so a click
    // anywhere gives a position.
    const int paragraph = std::clamp(int(after - m_tops.begin()) - 1, 0, count - 1);
    const RichParagraphLayout& layout = m_paragraphs[size_t(paragraph)];
    const int y = point.y - m_tops[size_t(paragraph)];
    // The last line also answers for the space after the paragraph.
    int index = int(layout.lines.size()) - 1;
    for (int candidate = 0; candidate < int(layout.lines.size()); ++candidate) {
        const RichLine& line = layout.lines[size_t(candidate)];
        if (y < line.top + line.height) {
            index = candidate;
            break;
        }
    }
    if (point.y < 0)
        index = 0;
    const RichLine& line = layout.lines[size_t(index)];
    const int start = m_story.ParagraphStart(paragraph);
    if (point.x < line.left)
        return start + line.start;
    int x = line.left;
    const bool lastLine = index + 1 == int(layout.lines.size());
    // The position after the mark is already the next paragraph's start, so a click past the text
    // must stop in front of the mark.
    const bool markEnds =
        line.end > line.start && paragraph + 1 < m_story.ParagraphCount() && lastLine;
    const int contentEnd = markEnds ? line.end - 1 : line.end;
    for (int at = line.start; at < contentEnd; ++at) {
        const int advance = layout.advances[size_t(at)];
        if (advance <= 0)
            continue;
        // With a character from 30 to 40, x 34 gives the position before it and 35 the one after
        // it.
        if (point.x < x + advance / 2)
            return start + at;
        x += advance;
    }
    // The end of a wrapped line is the same position as the start of the next, so only this flag
    // keeps the caret on the line that was clicked.
    if (!lastLine && atLineEnd)
        *atLineEnd = true;
    return start + contentEnd;
}

// Unlike PositionAt it never picks the nearest character: margins, the space after a paragraph and
// the area past a line's end all give -1.
int CRichEditLayout::CharacterAt(POINT point) const {
    const int count = int(m_paragraphs.size());
    if (count == 0 || point.y < 0 || point.y >= m_height)
        return -1;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.begin() + count, int(point.y));
    const int paragraph = std::clamp(int(after - m_tops.begin()) - 1, 0, count - 1);
    const RichParagraphLayout& layout = m_paragraphs[size_t(paragraph)];
    const int y = point.y - m_tops[size_t(paragraph)];
    const int start = m_story.ParagraphStart(paragraph);
    for (const RichLine& line : layout.lines) {
        if (y < line.top || y >= line.top + line.height)
            continue;
        int x = line.left;
        for (int at = line.start; at < line.end; ++at) {
            const int advance = layout.advances[size_t(at)];
            if (advance <= 0)
                continue;
            if (point.x >= x && point.x < x + advance)
                return start + at;
            x += advance;
        }
        return -1;
    }
    return -1;
}

int CRichEditLayout::LineStartPosition(int paragraph, int index) const {
    return m_story.ParagraphStart(paragraph) + Line(paragraph, index).start;
}

// On the last line of a paragraph with a mark, this is the start of the next paragraph.
int CRichEditLayout::LineEndPosition(int paragraph, int index) const {
    return m_story.ParagraphStart(paragraph) + Line(paragraph, index).end;
}
