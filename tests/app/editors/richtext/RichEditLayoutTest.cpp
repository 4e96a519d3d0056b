// Lines: wrapped at the formatting rectangle's width, aligned, numbered;
// a key press lays out and repaints its own paragraph; clicks find their
// position; the raster shows the background, the marks and the selection;
// pages formatted for printing follow each other without a gap.
#include "tests/app/editors/richtext/RichEditTestSupport.h"

#include "app/editors/richtext/RichEditDraw.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace {

// The fixture adds helpers that turn raster pixels and COLORREF values into the same 0x00RRGGBB
// form, so the paint test can compare them directly.
class RichEditLayoutTest : public RichEditEngineTest {
public:
    // 0x00RRGGBB of a raster pixel, y from the top.
    uint32_t Pixel(int x, int y) {
        // The raster stores its bottom row first, so y is turned round: in one 300 pixels high, y
        // = 0 reads row 299. Each pixel takes 4 bytes, and the size_t casts come before the
        // multiplication.
        CQELDib& raster = m_core.Raster();
        const BYTE* pixel =
            raster.GetBits() +
            (size_t(raster.GetHeight() - 1 - y) * size_t(raster.GetWidth()) + size_t(x)) * 4;
        // The bytes lie in the order blue, green, red, so red is the third one.
        return (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
    }
    static POINT Offset(POINT point, int dx, int dy) { return POINT{point.x + dx, point.y + dy}; }
    static uint32_t Rgb(COLORREF colour) {
        // A COLORREF has red in its lowest byte, the reverse of the form used here: RGB(10, 20,
        // 30) becomes 0x0A141E.
        return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
               GetBValue(colour);
    }
};

// A blank goes before each word but the first, so n words give 5 * n - 1 characters, 59 for 12,
// with no blank at the end.
std::string Words(int count) {
    std::string text;
    for (int index = 0; index < count; ++index)
        text += index ? " word" : "word";
    return text;
}

} // namespace

// The words fill 0 to 58 and the paragraph mark is at 59, so the long word begins at 60.
TEST_F(RichEditLayoutTest, LinesWrapAtTheFormattingRectangleAtBlanks) {
    m_core.SetRect(RECT{0, 0, 120, 300});
    Load(Words(12) + "\\par " + std::string(60, 'x'));
    const int lines = m_core.GetLineCount();
    EXPECT_GT(lines, 4);
    const CRichEditLayout& layout = m_core.Layout();
    for (int line = 0; line < lines; ++line) {
        int paragraph = 0;
        int index = 0;
        layout.LineAt(line, paragraph, index);
        const RichLine& shown = layout.Line(paragraph, index);
        const int start = layout.LineStartPosition(paragraph, index);
        EXPECT_LE(shown.left + shown.width, 120) << line;
        // Words are not cut: every break in the first paragraph follows a blank.
        if (paragraph == 0 && index > 0)
            EXPECT_EQ(Text()[size_t(start) - 1], ' ') << line;
        // The two lookups must be inverse at a line's start: the line gives the position, and the
        // position gives the same line rather than the one ending there.
        EXPECT_EQ(m_core.LineIndex(line), start);
        EXPECT_EQ(m_core.LineFromChar(start), line);
    }
    EXPECT_EQ(m_core.LineFromChar(0), 0);
    EXPECT_EQ(m_core.LineFromChar(m_core.GetTextLength()), lines - 1);
    // Lines count from zero, so the count itself is the first number without a line.
    EXPECT_EQ(m_core.LineIndex(lines), -1);
    // The word of 60 characters is cut where the line is full.
    const int last = m_core.LineFromChar(m_core.GetTextLength());
    // The line at the end of the text lies below the one holding position 60, so the long word
    // takes more than one line.
    EXPECT_GT(last, m_core.LineFromChar(60));
    // Wider, fewer lines.
    m_core.SetRect(RECT{0, 0, 1000, 300});
    EXPECT_EQ(m_core.GetLineCount(), 2);
    // The length is 59, the words alone: the paragraph mark is not counted.
    EXPECT_EQ(m_core.LineLength(0), int(Words(12).size()));
}

TEST_F(RichEditLayoutTest, AlignmentPlacesTheLines) {
    m_core.SetRect(RECT{0, 0, 300, 300});
    Load("\\ql left\\par\\qc centre\\par\\qr right\\par\\qj " + Words(20) + "\\par end");
    const CRichEditLayout& layout = m_core.Layout();
    const RichLine& left = layout.Line(0, 0);
    const RichLine& centre = layout.Line(1, 0);
    const RichLine& right = layout.Line(2, 0);
    EXPECT_EQ(left.left, 0);
    // The tolerance of 1 allows for halves lost in whole-pixel division.
    EXPECT_NEAR(centre.left + centre.width / 2, 150, 1);
    EXPECT_EQ(right.left + right.width, 300);
    const RichParagraphLayout& justified = layout.Paragraph(3);
    // With a single line, the first would also be the last and would not be stretched, so the
    // checks below need at least two.
    ASSERT_GT(justified.lines.size(), 1u);
    EXPECT_EQ(justified.lines[0].width, 300); // every line but the last fills the width
    EXPECT_LT(justified.lines.back().width, 300);
}

// \pnstart4 numbers the first paragraph 4 and the next one 5. \pard ends the list, so "c" has no
// label, and "d" starts a bullet list, whose label is the Windows-1252 bullet.
TEST_F(RichEditLayoutTest, ListLabelsNumberTheirParagraphs) {
    Load("{\\*\\pn\\pnlvlbody\\pnstart4\\pndec{\\pntxta.}}\\li300 a\\par b\\par\\pard c\\par"
         "{\\*\\pn\\pnlvlblt}d");
    const CRichEditLayout& layout = m_core.Layout();
    EXPECT_EQ(layout.Paragraph(0).label, "4.");
    EXPECT_EQ(layout.Paragraph(1).label, "5.");
    EXPECT_EQ(layout.Paragraph(2).label, "");
    EXPECT_EQ(layout.Paragraph(3).label, "\x95");
    EXPECT_GT(layout.Paragraph(0).lines[0].left, layout.Paragraph(0).labelX);
    // Taking the numbering from the first renumbers the second.
    m_core.SetSel(0, 0);
    PARAFORMAT2 none;
    none.dwMask = PFM_NUMBERING;
    none.wNumbering = 0;
    ASSERT_TRUE(m_core.SetParaFormat(none));
    // The start value of 4 belongs to the list, not to the first paragraph, so "b" becomes the
    // first numbered one and takes it over.
    EXPECT_EQ(m_core.Layout().Paragraph(1).label, "4.");
}

TEST_F(RichEditLayoutTest, AKeyPressRepaintsItsOwnParagraphUnlessTheTextMoves) {
    std::string rtf;
    for (int paragraph = 0; paragraph < 40; ++paragraph)
        rtf += "paragraph " + std::to_string(paragraph) + "\\par ";
    Load(rtf);
    m_core.SetRect(RECT{0, 0, 400, 300});
    const int start = m_core.Story().ParagraphStart(20);
    m_core.SetSel(start + 3, start + 3); // scrolls paragraph 20 into view
    // Both edges are read before typing, in the coordinates of the whole text. Repaints arrive in
    // those of the view, hence the scroll position taken off below.
    const int top = m_core.Layout().ParagraphTop(20);
    const int bottom = m_core.Layout().ParagraphTop(21);
    const int scroll = m_core.ScrollPosition().y;
    // Scrolling may already have asked for repaints, and only those caused by the key count here.
    m_host.repaints.clear();
    Type("x");
    // Without a repaint the loop below would check nothing and pass.
    ASSERT_FALSE(m_host.repaints.empty());
    for (const RECT& repaint : m_host.repaints) {
        EXPECT_GE(repaint.top, top - scroll);
        EXPECT_LE(repaint.bottom, bottom - scroll);
    }
    // A new line moves every paragraph below: the repaint reaches the bottom.
    m_host.repaints.clear();
    Press(RichKey::Return);
    int lowest = 0;
    for (const RECT& repaint : m_host.repaints)
        lowest = std::max<int>(lowest, repaint.bottom);
    EXPECT_EQ(lowest, 300);
}

// The characters are a 0, b 1, the hidden tag 2 to 4, c 5, d 6 and the paragraph mark 7. A click
// goes to the nearer edge of a character, so one pixel before b gives 1.
TEST_F(RichEditLayoutTest, ClicksFindThePositionBeforeTheCharacterTheyHit) {
    Load("ab{\\v <x>}cd\\par line two");
    const CRichEditLayout& layout = m_core.Layout();
    const int a = layout.XOf(0, 0, 0);
    const int b = layout.XOf(0, 0, 1);
    const int c = layout.XOf(0, 0, 5);
    const int d = layout.XOf(0, 0, 6);
    EXPECT_EQ(c, layout.XOf(0, 0, 2)); // hidden characters take no room
    const int y = 4;
    // One pixel before c is still on b, but the nearest edge is shared by positions 2 to 5, and
    // the click must give 5, behind the hidden tag. Far to the right it gives 7, before the
    // paragraph mark.
    struct Case {
        int x;
        int position;
    } const cases[] = {
        {a + 1, 0}, {b - 1, 1}, {b + 1, 1},   {c - 1, 5},
        {c + 1, 5}, {d + 1, 6}, {d + 200, 7}, {-5, 0},
    };
    for (const Case& hit : cases)
        EXPECT_EQ(m_core.CharFromPos(Offset(m_core.PosFromChar(0), hit.x - a, y)), hit.position)
            << hit.x;
    const POINT below = m_core.PosFromChar(m_core.GetTextLength());
    EXPECT_EQ(m_core.CharFromPos(POINT{below.x, below.y + 500}), m_core.GetTextLength());
    // CharFromPos settles on the nearest position, while CharUnderPoint answers -1 where no
    // character lies under the point.
    EXPECT_EQ(m_core.CharUnderPoint(POINT{d + 200, m_core.PosFromChar(0).y + y}), -1);
    EXPECT_EQ(m_core.CharUnderPoint(Offset(m_core.PosFromChar(5), 1, y)), 5);
}

// An empty text has no character to give its line a height, so the line takes it from the default
// format: 480 twips, which are 24 points.
TEST_F(RichEditLayoutTest, AnEmptyTextHasOneLineInTheDefaultFormat) {
    CHARFORMAT2 big;
    big.dwMask = CFM_SIZE;
    big.yHeight = 480;
    m_core.SetCharFormat(SCF_DEFAULT, big);
    EXPECT_EQ(m_core.GetLineCount(), 1);
    const RECT caret = m_core.CaretRect();
    EXPECT_GT(caret.bottom - caret.top, 24);
}

// The highlighted letters are 0 to 3 and the selected ones 11 to 14. Pixels are sampled one in
// from a character's corner to meet its background rather than its strokes, and each check follows
// a new Paint, since the raster shows the last one.
TEST_F(RichEditLayoutTest, ThePaintShowsBackgroundMarksSelectionAndCaret) {
    m_core.SetBackgroundColor(false, RGB(10, 20, 30));
    Load("{\\colortbl;\\red255\\green255\\blue0;}\\fs40 {\\highlight1 WWWW} plain WWWW");
    m_core.SetFocus(true);
    m_core.SetSel(11, 15);
    m_core.Paint(RECT{0, 0, 400, 300});
    const POINT marked = m_core.PosFromChar(0);
    // This point lies right of and below the single line of text, so it shows the plain
    // background.
    EXPECT_EQ(Pixel(350, 200), 0x0A141Eu);
    EXPECT_EQ(Pixel(marked.x + 1, marked.y + 1), 0xFFFF00u);
    const POINT selected = m_core.PosFromChar(11);
    EXPECT_EQ(Pixel(selected.x + 1, selected.y + 1), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
    // Hidden: no highlight; the caret instead once the selection is empty.
    m_core.HideSelection(true);
    m_core.Paint(RECT{0, 0, 400, 300});
    EXPECT_EQ(Pixel(selected.x + 1, selected.y + 1), 0x0A141Eu);
    m_core.HideSelection(false);
    m_core.SetSel(4, 4);
    m_core.Paint(RECT{0, 0, 400, 300});
    const RECT caret = m_core.CaretRect();
    EXPECT_EQ(Pixel(caret.left, (caret.top + caret.bottom) / 2),
              Rgb(GetSysColor(COLOR_WINDOWTEXT)));
    m_core.SetCaretShown(false);
    m_core.Paint(RECT{0, 0, 400, 300});
    EXPECT_NE(Pixel(caret.left, (caret.top + caret.bottom) / 2),
              Rgb(GetSysColor(COLOR_WINDOWTEXT)));
}

// Each call returns where its page ended, and that becomes the start of the next, so no text is
// repeated or left out.
TEST_F(RichEditLayoutTest, PagesFollowEachOtherAndEachPlacesALineAtLeast) {
    std::string rtf;
    for (int paragraph = 0; paragraph < 60; ++paragraph)
        rtf += Words(15) + "\\par ";
    Load(rtf);
    RichFormatRange range;
    range.dpiX = range.dpiY = 150;
    range.rc = RECT{1440, 1440, 1440 * 7, 1440 * 10}; // 6 by 9 inches
    range.rcPage = RECT{0, 0, 1440 * 8, 1440 * 11};
    int start = 0;
    std::vector<int> starts;
    while (start < m_core.GetTextLength()) {
        starts.push_back(start);
        range.chrg = {start, -1};
        const int next = m_core.FormatRange(&range);
        // A page that made no progress would keep the loop running for ever, so the test stops
        // here.
        ASSERT_GT(next, start);
        start = next;
    }
    EXPECT_GE(starts.size(), 2u);
    EXPECT_EQ(start, m_core.GetTextLength());
    // A page starts at a line's start.
    const CRichEditLayout& layout = m_core.Layout();
    (void)layout;
    // Testing for page 0 first keeps the index from going below zero. Other pages must follow a
    // blank or a paragraph mark, the places where these lines end.
    for (int page : starts)
        EXPECT_TRUE(page == 0 || Text()[size_t(page) - 1] == ' ' ||
                    Text()[size_t(page) - 1] == '\r')
            << page;
    // Too small for a line, a page still takes one.
    range.rc = RECT{0, 0, 1440 * 6, 20};
    range.chrg = {0, -1};
    EXPECT_GT(m_core.FormatRange(&range), 0);
    EXPECT_EQ(m_core.FormatRange(nullptr), 0);
}
