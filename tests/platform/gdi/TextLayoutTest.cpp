/*
 * Checks how LayoutDrawText splits a string into lines and places them in a rectangle under the
 * DT_ flags, with a 16 pixel Arial throughout. Lay runs the layout and gathers its results: the
 * lines, the rectangle as the call left it and the returned height. Expected positions come from
 * the same font's measured widths and metrics, not from fixed pixel numbers, so they follow
 * whichever installed face serves as Arial. A table of cases covers breaking and prefix characters
 * by comparing line texts; the tests after it check positions, widths and heights flag by flag.
 */
#include "platform/gdi/TextRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A negative lfHeight asks for the em, so 16 is the em height and the cell (tmHeight) can be
// taller. The record is zeroed first because the fields not set here are still part of the
// request.
std::shared_ptr<const CRealizedFont> Arial16() {
    LOGFONTA font{};
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    std::strcpy(font.lfFaceName, "Arial");
    return CRealizedFont::Get(font);
}

// The cast needs WCHAR to be 16 bits wide, like char16_t. The temporary font pointer lives until
// the end of the full expression, so the font outlasts the Extent call.
int Width(const std::u16string& text) {
    return Arial16()->Extent(reinterpret_cast<const WCHAR*>(text.data()), int(text.size())).cx;
}

struct Layout {
    std::vector<DrawTextLine> lines;
    RECT rect;
    int height;
};

// The rectangle is copied into the result and the call works on that copy, so a test can pass one
// rect to several layouts even though DT_CALCRECT rewrites it.
Layout Lay(const std::u16string& text, RECT rect, UINT format) {
    Layout layout;
    layout.rect = rect;
    layout.height = LayoutDrawText(*Arial16(), reinterpret_cast<const WCHAR*>(text.data()),
                                   int(text.size()), layout.rect, format, layout.lines);
    return layout;
}

// An empty line stays in the list as an empty string, so comparing the lists also checks the
// number of lines.
std::vector<std::u16string> TextsOf(const Layout& layout) {
    std::vector<std::u16string> texts;
    for (const DrawTextLine& line : layout.lines)
        texts.push_back(line.text);
    return texts;
}

struct LineCase {
    const char* name;
    std::u16string text;
    int width; // of the rectangle; < 0 means "this many pixels past the width of widthOf"
    std::u16string widthOf;
    UINT format;
    std::vector<std::u16string> lines;
};

// A non-empty widthOf makes width a surplus over that text's measured width; otherwise width is
// the plain pixel count. With 2 and "aaa bbb" the box is two pixels wider than those two words, so
// a third word has to wrap.
int RectWidth(const LineCase& testCase) {
    if (!testCase.widthOf.empty())
        return Width(testCase.widthOf) + testCase.width;
    return testCase.width;
}

class DrawTextLines : public testing::TestWithParam<LineCase> {};

TEST_P(DrawTextLines, BreaksTextIntoTheExpectedLines) {
    const LineCase& testCase = GetParam();
    // The height of 1000 leaves room for all lines, which matters for the DT_EDITCONTROL case,
    // where a partly visible last line would be left out.
    Layout layout = Lay(testCase.text, RECT{0, 0, RectWidth(testCase), 1000}, testCase.format);
    EXPECT_EQ(TextsOf(layout), testCase.lines);
    int lineHeight = Arial16()->Metrics().tmHeight;
    for (size_t index = 0; index < layout.lines.size(); ++index)
        EXPECT_EQ(layout.lines[index].y, int(index) * lineHeight);
    // With the top at 0 and no external leading, the height is a plain multiple of the cell
    // height; for empty text it must be 0.
    EXPECT_EQ(layout.height, int(layout.lines.size()) * lineHeight);
}

// Rules the table pins down: spaces at a wrap belong to neither line, a word wider than the box
// gets a line to itself and is not split, and CR, LF and CRLF each count as one break. Two breaks
// in a row give an empty line, but a break at the very end adds none.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawTextLines,
    testing::Values(
        LineCase{"wrap-two-words-a-line",
                 u"aaa bbb ccc",
                 2,
                 u"aaa bbb",
                 DT_WORDBREAK,
                 {u"aaa bbb", u"ccc"}},
        LineCase{"wrap-spaces-at-break-dropped",
                 u"aaa    bbb",
                 1,
                 u"aaa",
                 DT_WORDBREAK,
                 {u"aaa", u"bbb"}},
        LineCase{"long-word-stays-whole",
                 u"a wordwiderthantheline b",
                 10,
                 u"a b",
                 DT_WORDBREAK,
                 {u"a", u"wordwiderthantheline", u"b"}},
        LineCase{"long-word-stays-whole-in-edit-control",
                 u"wordwiderthantheline",
                 10,
                 u"",
                 DT_WORDBREAK | DT_EDITCONTROL,
                 {u"wordwiderthantheline"}},
        LineCase{"no-wrap-without-wordbreak", u"aaa bbb ccc", 10, u"", 0, {u"aaa bbb ccc"}},
        LineCase{"cr-lf-crlf", u"a\rb\nc\r\nd", 100, u"", 0, {u"a", u"b", u"c", u"d"}},
        LineCase{"empty-lines-count", u"a\n\nb", 100, u"", 0, {u"a", u"", u"b"}},
        LineCase{"final-break-adds-no-line", u"a\r\n", 100, u"", 0, {u"a"}},
        LineCase{"single-line-keeps-breaks",
                 u"a\r\nb",
                 100,
                 u"",
                 DT_SINGLELINE | DT_WORDBREAK,
                 {u"a\r\nb"}},
        LineCase{"empty-text", u"", 100, u"", DT_WORDBREAK, {}},
        LineCase{"prefix-removed", u"&File", 100, u"", 0, {u"File"}},
        LineCase{"double-ampersand", u"Save && Exit", 100, u"", 0, {u"Save & Exit"}},
        LineCase{"no-prefix-keeps-ampersands", u"A&B&&C", 100, u"", DT_NOPREFIX, {u"A&B&&C"}},
        LineCase{"trailing-ampersand-dropped", u"AB&", 100, u"", 0, {u"AB"}},
        LineCase{"wrap-after-prefix", u"&aaa bbb", 1, u"aaa", DT_WORDBREAK, {u"aaa", u"bbb"}}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // googletest allows only letters, digits and underscores in a test name, so "cr-lf-crlf"
        // becomes "cr_lf_crlf". Names must stay distinct after this change.
        std::string name = info.param.name;
        for (char& letter : name) {
            if (letter == '-')
                letter = '_';
        }
        return name;
    });

TEST(DrawTextLayout, PrefixMarksTheCharacterAfterTheAmpersand) {
    Layout layout = Lay(u"E&xit", RECT{0, 0, 200, 100}, 0);
    // An assertion that stops the test, since the next line indexes the vector and would read past
    // its end if no line came back.
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].underlinePrefixAt, 1);
    EXPECT_EQ(Lay(u"E&&xit", RECT{0, 0, 200, 100}, 0).lines[0].underlinePrefixAt, -1);
    EXPECT_EQ(Lay(u"E&xit", RECT{0, 0, 200, 100}, DT_HIDEPREFIX).lines[0].underlinePrefixAt, -1);
    EXPECT_EQ(Lay(u"E&xit", RECT{0, 0, 200, 100}, DT_HIDEPREFIX).lines[0].text, u"Exit");
    Layout wrapped = Lay(u"aaa b&bb", RECT{0, 0, Width(u"aaa") + 1, 100}, DT_WORDBREAK);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0].underlinePrefixAt, -1);
    // The mark counts from the start of its own line after ampersands are removed: the second line
    // is "bbb" and the marked letter is at 1, not at 5 as in the whole text.
    EXPECT_EQ(wrapped.lines[1].underlinePrefixAt, 1);
}

TEST(DrawTextLayout, TabsExpandToEveryEightAverageCharacters) {
    auto font = Arial16();
    int stop = 8 * font->Metrics().tmAveCharWidth;
    Layout expanded = Lay(u"a\tb", RECT{0, 0, 500, 100}, DT_EXPANDTABS);
    ASSERT_EQ(expanded.lines.size(), 1u);
    EXPECT_EQ(expanded.lines[0].text, u"a\tb"); // tabs stay in the line
    // A tab runs to the next stop, counted from the line's start, so the width of "a" drops out of
    // the sum.
    EXPECT_EQ(expanded.lines[0].width, stop + Width(u"b"));
    Layout twoStops = Lay(u"a\tb\tc", RECT{0, 0, 500, 100}, DT_EXPANDTABS);
    EXPECT_EQ(twoStops.lines[0].width, 2 * stop + Width(u"c"));
    // Without DT_EXPANDTABS a tab is as wide as a space.
    EXPECT_EQ(Lay(u"a\tb", RECT{0, 0, 500, 100}, 0).lines[0].width, Width(u"a b"));

    std::vector<int> advances;
    DrawTextLineAdvances(*font, expanded.lines[0], DT_EXPANDTABS, advances);
    ASSERT_EQ(advances.size(), 3u);
    // The tab's own advance is whatever is left between the end of "a" and the stop.
    EXPECT_EQ(advances[0] + advances[1], stop);
    EXPECT_EQ(advances[2], Width(u"b"));
    // DT_TABSTOP gives the stop in characters in bits 8-15.
    Layout fourChars = Lay(u"a\tb", RECT{0, 0, 500, 100}, DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    EXPECT_EQ(fourChars.lines[0].width, 4 * font->Metrics().tmAveCharWidth + Width(u"b"));
}

TEST(DrawTextLayout, AlignsEachLineInTheRectangle) {
    RECT rect{10, 20, 210, 220};
    int width = Width(u"centre");
    EXPECT_EQ(Lay(u"centre", rect, DT_LEFT).lines[0].x, 10);
    // x is absolute, so the rectangle's left edge of 10 is added to half of the room left over in
    // its 200 pixels.
    EXPECT_EQ(Lay(u"centre", rect, DT_CENTER).lines[0].x, 10 + (200 - width) / 2);
    EXPECT_EQ(Lay(u"centre", rect, DT_RIGHT).lines[0].x, 210 - width);
    Layout lines = Lay(u"a\nlonger line", rect, DT_RIGHT);
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[0].x, 210 - Width(u"a"));
    EXPECT_EQ(lines.lines[1].x, 210 - Width(u"longer line"));
    EXPECT_EQ(lines.lines[1].y, 20 + Arial16()->Metrics().tmHeight);
}

TEST(DrawTextLayout, SingleLineCentresAndBottomsVertically) {
    int lineHeight = Arial16()->Metrics().tmHeight;
    RECT rect{0, 100, 300, 200};
    Layout centred = Lay(u"middle", rect, DT_SINGLELINE | DT_VCENTER);
    ASSERT_EQ(centred.lines.size(), 1u);
    EXPECT_EQ(centred.lines[0].y, 100 + (100 - lineHeight) / 2);
    // The returned height runs from the rectangle's top to the text's bottom, not just over the
    // line. With a cell of 18, say, y is 141 and the height is 59; at the bottom it is the full
    // 100.
    EXPECT_EQ(centred.height, (100 - lineHeight) / 2 + lineHeight);
    Layout bottom = Lay(u"bottom", rect, DT_SINGLELINE | DT_BOTTOM);
    EXPECT_EQ(bottom.lines[0].y, 200 - lineHeight);
    EXPECT_EQ(bottom.height, 100);
    // Without DT_SINGLELINE the vertical flags do nothing.
    EXPECT_EQ(Lay(u"top", rect, DT_VCENTER).lines[0].y, 100);
}

TEST(DrawTextLayout, CalcRectMeasuresTheWidestLineAndAllLines) {
    int lineHeight = Arial16()->Metrics().tmHeight;
    Layout single = Lay(u"measure me", RECT{5, 7, 6, 8}, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.rect.left, 5);
    EXPECT_EQ(single.rect.top, 7);
    EXPECT_EQ(single.rect.right, 5 + Width(u"measure me"));
    EXPECT_EQ(single.rect.bottom, 7 + lineHeight);
    EXPECT_EQ(single.height, lineHeight);

    Layout lines = Lay(u"short\na longer line", RECT{0, 0, 1, 1}, DT_CALCRECT);
    EXPECT_EQ(lines.rect.right, Width(u"a longer line"));
    EXPECT_EQ(lines.rect.bottom, 2 * lineHeight);

    // The box's width decides where to wrap, then the right edge shrinks to the widest line, so
    // the two spare pixels are gone from the result.
    int wrapWidth = Width(u"aaa bbb") + 2;
    Layout wrapped = Lay(u"aaa bbb ccc", RECT{0, 0, wrapWidth, 0}, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrapped.rect.right, Width(u"aaa bbb"));
    EXPECT_EQ(wrapped.rect.bottom, 2 * lineHeight);
    EXPECT_EQ(wrapped.lines.size(), 2u);

    Layout empty = Lay(u"", RECT{3, 4, 50, 60}, DT_CALCRECT);
    // Empty text collapses the rectangle onto its top left corner.
    EXPECT_EQ(empty.rect.right, 3);
    EXPECT_EQ(empty.rect.bottom, 4);
    EXPECT_EQ(empty.height, 0);
}

TEST(DrawTextLayout, ExternalLeadingWidensTheLines) {
    auto font = Arial16();
    int leading = font->Metrics().tmExternalLeading;
    Layout layout = Lay(u"a\nb", RECT{0, 0, 100, 100}, DT_EXTERNALLEADING);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[1].y, font->Metrics().tmHeight + leading);
}

TEST(DrawTextLayout, EditControlLeavesOutAPartlyVisibleLastLine) {
    int lineHeight = Arial16()->Metrics().tmHeight;
    // Two and a half lines high: the third line starts inside the box but ends below it.
    RECT rect{0, 0, 200, lineHeight * 2 + lineHeight / 2};
    EXPECT_EQ(Lay(u"a\nb\nc", rect, 0).lines.size(), 3u);
    Layout edit = Lay(u"a\nb\nc", rect, DT_EDITCONTROL);
    EXPECT_EQ(edit.lines.size(), 2u);
    EXPECT_EQ(edit.height, 2 * lineHeight);
}

TEST(DrawTextLayout, EndEllipsisShortensALineToFit) {
    std::u16string text = u"This line is far too long for the box";
    int width = Width(u"This line is");
    Layout layout = Lay(text, RECT{0, 0, width, 100}, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(layout.lines.size(), 1u);
    const DrawTextLine& line = layout.lines[0];
    ASSERT_GE(line.text.size(), 3u);
    EXPECT_EQ(line.text.substr(line.text.size() - 3), u"...");
    // Everything before the dots must be an unchanged beginning of the text. The size check above
    // keeps the subtraction of 3 from wrapping round.
    EXPECT_EQ(text.compare(0, line.text.size() - 3, line.text, 0, line.text.size() - 3), 0);
    EXPECT_LE(line.width, width);
    EXPECT_EQ(line.width, Width(line.text));
    // A line that fits is left alone.
    EXPECT_EQ(Lay(u"short", RECT{0, 0, width, 100}, DT_END_ELLIPSIS).lines[0].text, u"short");
    // A measurement keeps the whole text.
    EXPECT_EQ(Lay(text, RECT{0, 0, width, 100}, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT)
                  .lines[0]
                  .text,
              text);
}

TEST(DrawTextLayout, PathEllipsisKeepsTheFileName) {
    std::u16string path = u"C:\\Documents\\Projects\\Web sites\\Holiday\\index.html";
    int width = Width(u"C:\\Docu...\\index.html") + 1;
    Layout layout = Lay(path, RECT{0, 0, width, 100}, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    ASSERT_EQ(layout.lines.size(), 1u);
    const std::u16string& text = layout.lines[0].text;
    std::u16string ending = u"...\\index.html";
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    // Only the first four characters are checked, so the exact place of the cut may vary with the
    // face's widths.
    EXPECT_EQ(text.substr(0, 4), u"C:\\D");
    EXPECT_LE(layout.lines[0].width, width);
    // Forward slashes separate too, and a file name wider than the box stays whole.
    Layout narrow = Lay(u"/srv/www/a-rather-long-file-name.html", RECT{0, 0, 20, 100},
                        DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_EQ(narrow.lines[0].text, u".../a-rather-long-file-name.html");
}

TEST(DrawTextLayout, CountOfMinusOneReadsToTheNul) {
    RECT rect{0, 0, 200, 100};
    std::vector<DrawTextLine> lines;
    // Called directly because Lay passes the string's size; here -1 makes the layout find the
    // length from the literal's closing NUL.
    LayoutDrawText(*Arial16(), reinterpret_cast<const WCHAR*>(u"to the end"), -1, rect, 0, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"to the end");
}

} // namespace
