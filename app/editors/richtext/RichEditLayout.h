// The lines of the story at one resolution and wrap width. Each paragraph is
// laid out on its own and kept until a change touches it, so that a key
// press lays out one paragraph again and moves the others down or up;
// printing lays out, at the printer's resolution, only the paragraphs of
// the page it formats.
//
// Coordinates are pixels of the layout's resolution, from the formatting
// rectangle's top-left corner. Hidden characters and paragraph marks take
// no room; tabs stand every half inch from the left edge.
#pragma once

#include "app/editors/richtext/RichEditStory.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <string>
#include <vector>

class CRealizedFont;

// Positions of a line count from its paragraph's start, so that a change
// in one paragraph leaves the lines of the others as they are.
struct RichLine {
    int start = 0;  // offset of its first character
    int end = 0;    // offset after its last (the mark included)
    int top = 0;    // from the paragraph's top
    int height = 0; // with the line spacing
    int ascent = 0; // from the line's top to the base line
    int left = 0;   // x of its first character
    int width = 0;  // of its characters, blanks at its end left out
};

struct RichParagraphLayout {
    bool valid = false;
    int height = 0; // the lines and the space after them
    std::vector<RichLine> lines;
    // The advance of each character from the paragraph's start, its mark
    // included, as drawn (tabs and justification applied).
    std::vector<int> advances;
    // Bullet or number, drawn on the first line.
    std::string label;
    int labelX = 0;
    int labelFormat = 0;
    int labelNumber = 0;
    int extent = 0; // the rightmost line end
};

class CRichEditLayout {
public:
    explicit CRichEditLayout(const CRichEditStory& story);
    ~CRichEditLayout();
    CRichEditLayout(const CRichEditLayout&) = delete;
    CRichEditLayout& operator=(const CRichEditLayout&) = delete;

    void SetResolution(int dpiX, int dpiY);
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    // The wrap width in pixels; 0 wraps nothing.
    void SetWidth(int pixels);
    int Width() const { return m_width; }
    // The format of an empty story's one line.
    void SetEmptyFormat(int format);

    // A change of the story: its paragraphs are laid out again at the
    // next Update.
    void Invalidate(const RichStoryChange& change);
    void InvalidateAll();
    // Lays out what changed. What moved or changed on the page since the
    // last TakeDirty is added to the dirty rectangle.
    void Update();
    bool IsUpToDate() const { return m_upToDate; }
    RECT TakeDirty();

    // After Update.
    int Height() const { return m_height; }
    int ContentWidth() const;
    int ParagraphTop(int paragraph) const { return m_tops[size_t(paragraph)]; }
    const RichParagraphLayout& Paragraph(int paragraph) const {
        return m_paragraphs[size_t(paragraph)];
    }
    int LineCount() const { return m_lineCount; }
    int FirstLineOf(int paragraph) const { return m_firstLines[size_t(paragraph)]; }
    // The line (counted over the whole text) that shows `position`; at a
    // soft line break `atLineEnd` picks the line that ends there.
    int LineOfPosition(int position, bool atLineEnd = false) const;
    void LineAt(int line, int& paragraph, int& index) const;
    const RichLine& Line(int paragraph, int index) const {
        return m_paragraphs[size_t(paragraph)].lines[size_t(index)];
    }
    // The positions of a line's first character and of the one after it.
    int LineStartPosition(int paragraph, int index) const;
    int LineEndPosition(int paragraph, int index) const;
    // The caret's place for `position`: x, the top of its line and its height.
    void CaretPlace(int position, bool atLineEnd, int& x, int& top, int& height) const;
    // The position a click at the point gives: before the visible character
    // whose left half it hits (after any hidden characters before that
    // one); past a line's end, that end (`atLineEnd` says when that is a
    // soft break).
    int PositionAt(POINT point, bool* atLineEnd = nullptr) const;
    // The character whose box holds the point, or -1.
    int CharacterAt(POINT point) const;
    // x of `position` on the line (paragraph, index).
    int XOf(int paragraph, int index, int position) const;

    // One paragraph laid out without keeping it, for printing.
    RichParagraphLayout LayoutParagraph(int paragraph, int labelNumber) const;
    // The label number of each paragraph of a list, counted from the
    // paragraph's own start value.
    int LabelNumber(int paragraph) const;

    // Fonts of a story format at this resolution.
    const CRealizedFont& Font(int format) const;
    HFONT FontHandle(int format) const;
    int TwipsToX(int twips) const;
    int TwipsToY(int twips) const;

private:
    struct LineMetrics;
    void MeasureCharacters(int start, int count, std::vector<int>& advances) const;
    void BreakLines(int paragraph, RichParagraphLayout& layout) const;
    int FormatForEmptyLine(int paragraph) const;
    void RecountAfterUpdate();

    const CRichEditStory& m_story;
    int m_dpiX = 96;
    int m_dpiY = 96;
    int m_width = 0;
    int m_emptyFormat = 0;
    std::vector<RichParagraphLayout> m_paragraphs;
    std::vector<int> m_tops;       // one more than paragraphs: the last is the height
    std::vector<int> m_firstLines; // likewise, the last is the line count
    std::vector<int> m_labelNumbers;
    int m_height = 0;
    int m_lineCount = 0;
    bool m_upToDate = false;
    bool m_hasDirty = false;
    RECT m_dirty{};
    mutable std::vector<std::shared_ptr<const CRealizedFont>> m_fonts;
    mutable std::vector<HFONT> m_fontHandles;
};
