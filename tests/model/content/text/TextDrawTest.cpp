// Measuring, line layout and drawing of text objects: the size rule of
// titles, the word wrap of rich text with its line records, the clip
// rectangle, and renders of rich text, a title and code against golden PNGs.
#include "model/content/richtext/RichTextDraw.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "platform/gdi/DcText.h"
#include "platform/gdi/Mfc.h"
#include "support/ModelTestSupport.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using render_golden::MatchesGolden;
using render_golden::RenderTarget;

// Lays out and draws text objects on memory device contexts, then checks sizes, line records and
// pixels against values measured from the same fonts, so the expectations follow the fonts of the
// machine. The layout tests pass true as the last argument of DrawContent and read the line
// records afterwards; the drawing tests pass false and look at the pixels of a RenderTarget.
// RichText wraps a body in one fixed document, Extent supplies the reference widths and InkRows
// tells drawn rows from bare ones. The rich text engine and its styles are state outside the text
// objects, so the fixture resets them before each test.
constexpr const char* kFonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}"
                               "{\\f2\\fmodern Courier New;}}";
// The empty entry before the first semicolon is colour 0, the default colour. So \cf1 picks the
// red of 200, 0, 0 and \cf2 the blue of 0, 90, 160.
constexpr const char* kColours = "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green90\\blue160;}";
constexpr COLORREF kWhite = RGB(255, 255, 255);

class TextDrawTest : public ModelTest {
protected:
    // Formatting left over from an earlier text would carry into the next one through the plain
    // style, the current style and the style stack, so all three start empty along with the
    // engine.
    void SetUp() override {
        ModelTest::SetUp();
        ResetRichTextEngine();
        PlainStyle = CFontStyle();
        CurrentStyle = CFontStyle();
        StyleStack.RemoveAll();
    }

    // Builds a rich text whose group is opened and closed here, so a body must keep its own braces
    // balanced. Backslashes in the body are read as control words, and the blank that ends a
    // control word is not part of the text.
    static std::unique_ptr<CQELText> RichText(const std::string& body) {
        auto text = std::make_unique<CQELText>(CQELText::kKindRichText);
        text->SetFlags(0);
        text->SetText((std::string("{\\rtf1") + kFonts + kColours + body + "}").c_str());
        return text;
    }

    // Extent of the text in 12-point Arial, the font of the rich texts here.
    static SIZE Extent(CDC& dc, const char* text) {
        CFont font;
        // The bodies ask for \fs24, which counts half points and so means 12 points. The negative
        // height asks GDI for that character height without the internal leading; a positive one
        // would select a smaller font and the reference widths would no longer match.
        font.CreateFont(-CQELMain::PointsToPixels(12), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                        "Arial");
        CFont* old = dc.SelectObject(&font);
        const CSize size = dc.GetTextExtent(text, int(std::strlen(text)));
        // The font has to leave the context before its destructor runs at the end of this
        // function, as GDI does not delete an object that is still selected.
        dc.SelectObject(old);
        return size;
    }

    // Dark pixels in the rows [top, bottom) of the target.
    static int InkRows(const RenderTarget& target, int top, int bottom) {
        int ink = 0;
        // The rows are clamped to the target, so a range may reach past its edges. The test looks
        // at the low byte of the pixel, which is blue: black and pure red text count as ink on
        // white, a strong blue would not.
        for (int y = std::max(0, top); y < std::min(bottom, target.height()); ++y)
            for (int x = 0; x < target.width(); ++x)
                ink += (target.Pixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
        return ink;
    }
};

// ---- Measuring ------------------------------------------------------------------

TEST_F(TextDrawTest, MeasureTextAddsOneAndRoundsUpToEven) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    font.CreateFont(-15, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    CFont* old = dc.SelectObject(&font);
    const SIZE blank = dc.GetTextExtent(" ", 1);
    // The result is even and at least one larger than the extent: 20 becomes 21 and then 22, while
    // 21 becomes 22 and stays there.
    auto rounded = [](int value) { return (value + 1) + ((value + 1) & 1); };
    struct Case {
        const char* what;
        const char* text;
        // Entries a case leaves out are null and the loop below skips them. Empty lines are not
        // listed here but counted in emptyLines, because they add height and no width.
        const char* lines[3];
        int emptyLines;
    };
    // In the second case the three LFs after the CR make one break, not three, so only two lines
    // add to the height. In the last case the break at the end still opens a line of its own,
    // which is as high as a blank.
    const Case kCases[] = {
        {"two lines: the widest and the sum",
         "Wide line here\r\nnarrow",
         {"Wide line here", "narrow"},
         0},
        {"LFs after a CR belong to the break", "ab\r\n\n\ncd", {"ab", "cd"}, 0},
        {"an empty line adds a blank's height", "ab\r\n\r\ncd", {"ab", "cd"}, 1},
        {"a trailing break is an empty line", "abc\r\n", {"abc"}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CQELText text(CQELText::kKindTitle);
        text.SetText(c.text);
        int width = 0;
        int height = 0;
        for (const char* line : c.lines) {
            if (!line)
                continue;
            const SIZE size = dc.GetTextExtent(line, int(std::strlen(line)));
            width = std::max<int>(width, size.cx);
            height += size.cy;
        }
        // An empty line has no characters to measure, so it takes the height of a single blank in
        // the same font.
        height += c.emptyLines * blank.cy;
        SIZE measured{};
        EXPECT_TRUE(text.MeasureText(&dc, false, measured));
        EXPECT_EQ(measured.cx, rounded(width));
        EXPECT_EQ(measured.cy, rounded(height));
    }
    // The worked case: lines of 41 and 20 by 15 give 42 by 32.
    EXPECT_EQ(rounded(41), 42);
    EXPECT_EQ(rounded(30), 32);
    // An empty text gets a fixed box of 30 by 30. Rounding a zero extent would give 2 by 2
    // instead.
    CQELText empty(CQELText::kKindTitle);
    empty.SetText("");
    SIZE measured{};
    empty.MeasureText(&dc, false, measured);
    EXPECT_EQ(measured.cx, 30);
    EXPECT_EQ(measured.cy, 30);
    // Italic text is wider by its overhang, never narrower.
    CQELText italic(CQELText::kKindTitle);
    // The second argument of MeasureText is the only difference between the two calls. The check
    // allows equal widths, since the overhang may be zero.
    italic.SetText("Wolf");
    SIZE upright{};
    SIZE slanted{};
    italic.MeasureText(&dc, false, upright);
    italic.MeasureText(&dc, true, slanted);
    EXPECT_GE(slanted.cx, upright.cx);
    // The font is declared after the context and so is destroyed before it; it must be deselected
    // first.
    dc.SelectObject(old);
}

TEST_F(TextDrawTest, TitleBoxFromItsFontAndTheScaleThatStretchesIt) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CQELText title(CQELText::kKindTitle);
    title.SetFontFace("Arial");
    title.SetFontSize(20);
    // With this flag the font size is taken in pixels, which is what lets the scale further down
    // be checked as exactly twice 20.
    title.SetFlags(title.GetFlags() | CQELText::kFlagSizeInPixels);
    title.SetText("Title");
    // Computes the bounding box and the average character width read below. The 0 sets no minimum
    // width.
    title.UpdateFontMetrics(&dc, 0);
    const RECT box = title.GetBoundRect();
    // The box lies around x = 0, with the odd pixel on the right: a width of 51 gives left -25 and
    // right 26.
    EXPECT_EQ(box.left, -(box.right - box.left) / 2);
    EXPECT_GT(title.GetAvgCharWidth(), 0.0f);
    // A rectangle twice the box's height asks for a font twice the size.
    const RECT twice = {0, 0, box.right - box.left, 2 * (box.bottom - box.top)};
    const SIZE scale = title.GetTextScale(twice);
    EXPECT_EQ(scale.cy, 40);
    // The width of the rectangle equals the box's, so the character width is not stretched; only
    // its fraction is cut off.
    EXPECT_EQ(scale.cx, int(title.GetAvgCharWidth()));
    // A minimum width wins over a narrower text.
    title.UpdateFontMetrics(&dc, 500);
    EXPECT_EQ(title.GetBoundRect().right - title.GetBoundRect().left, 500);
}

// ---- Line layout -----------------------------------------------------------------

TEST_F(TextDrawTest, RunsWrapIntoLinesWithRecords) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const int lineHeight = CQELMain::PointsToPixels(12);
    // The y of a line record is the baseline, not the top of the line. The product is truncated:
    // for a line height of 16 it is 12.48, which gives 12.
    const int baseline = int(0.78 * lineHeight);
    // Reaches far beyond every box used here, so the clip cannot stop or skip a line.
    const RECT unlimited = {-10000, -10000, 10000, 10000};

    {
        SCOPED_TRACE("a word longer than the line fills it and goes on in the next");
        const std::string word(30, 'm');
        auto text = RichText("\\f0\\fs24 " + word);
        const RECT box = {0, 0, 100, 200};
        text->DrawContent(nullptr, &dc, box, unlimited, nullptr, nullptr, true);
        // Finds how many letters fit into 100 pixels by measuring longer and longer prefixes. It
        // starts at 1 because a line keeps at least one character.
        int fits = 1;
        while (fits < 30 && Extent(dc, word.substr(0, size_t(fits) + 1).c_str()).cx <= 100)
            ++fits;
        ASSERT_GE(text->GetLines().GetSize(), 2);
        // The charIndex of a line is the index just past its last character, counted from the
        // start of the text.
        EXPECT_EQ(text->GetLines()[0].charIndex, fits);
        EXPECT_EQ(text->GetLines()[0].y, baseline);
        EXPECT_EQ(text->GetLines()[1].y, baseline + lineHeight);
        // Division rounded up: if 7 letters fit, 30 letters need (30 + 6) / 7 = 5 lines.
        EXPECT_EQ(text->GetLineCount(), (30 + fits - 1) / fits);
    }
    {
        SCOPED_TRACE("blanks that do not fit at the end of a run do not wrap");
        auto text = RichText("\\f0\\fs24 abc                    ");
        // Only two pixels are left after the letters, so the run of blanks is far wider than the
        // remaining room.
        const RECT box = {0, 0, Extent(dc, "abc").cx + 2, 200};
        text->DrawContent(nullptr, &dc, box, unlimited, nullptr, nullptr, true);
        EXPECT_EQ(text->GetLineCount(), 1);
        // Read right after DrawContent, as the layout box belongs to the drawing state and not to
        // the text object. One line height confirms that the blanks opened no second line.
        EXPECT_EQ(RichTextDrawing().LayoutBox.bottom, lineHeight);
    }
    {
        SCOPED_TRACE("two words that do not fit break between them");
        auto text = RichText("\\f0\\fs24 alpha beta");
        // One letter short of the full text, so the second word cannot stay on the first line.
        const RECT box = {10, 0, 10 + Extent(dc, "alpha bet").cx, 200};
        text->DrawContent(nullptr, &dc, box, unlimited, nullptr, nullptr, true);
        ASSERT_GE(text->GetLines().GetSize(), 2);
        EXPECT_EQ(text->GetLineCount(), 2);
        // The blank belongs to the line it ends: five letters and the blank give 6, and the second
        // line ends at the full length of 10.
        EXPECT_EQ(text->GetLines()[0].charIndex, 6);
        EXPECT_EQ(text->GetLines()[0].x, 10);
        EXPECT_EQ(text->GetLines()[1].charIndex, 10);
    }
    {
        SCOPED_TRACE("a paragraph end on an empty line advances by a blank's height");
        // The blank after the second \par only ends the control word, so the text holds just the
        // letters a and b.
        auto text = RichText("\\f0\\fs24 a\\par\\par b");
        text->DrawContent(nullptr, &dc, RECT{0, 0, 200, 200}, unlimited, nullptr, nullptr, true);
        ASSERT_GE(text->GetLines().GetSize(), 3);
        // An empty line is never lower than a normal one, hence the larger of the two heights.
        const int blank = std::max<int>(lineHeight, Extent(dc, " ").cy);
        EXPECT_EQ(text->GetLines()[1].y - text->GetLines()[0].y, lineHeight);
        EXPECT_EQ(text->GetLines()[2].y - text->GetLines()[1].y, blank);
        // Paragraph ends do not count as characters: the third line ends after a and b, at 2.
        EXPECT_EQ(text->GetLines()[2].charIndex, 2);
    }
    {
        SCOPED_TRACE("centred and right lines put their records at the middle and the right");
        auto text = RichText("\\f0\\fs24\\qc mid\\par\\qr right");
        text->DrawContent(nullptr, &dc, RECT{0, 0, 200, 200}, unlimited, nullptr, nullptr, true);
        ASSERT_GE(text->GetLines().GetSize(), 2);
        // For centred and right-aligned lines the x of the record is the point the line is aligned
        // to, the middle or the right edge of the box, and not where its first letter starts.
        EXPECT_EQ(text->GetLines()[0].x, 100);
        EXPECT_EQ(text->GetLines()[1].x, 200);
    }
}

// A word wider than the line keeps on each line the longest part whose
// extent fits (at least one character) and goes on in the next; the cut is
// found without measuring the whole rest of the word for each line, and must
// land where measuring every shorter part in turn would.
TEST_F(TextDrawTest, LongWordIsCutAfterItsLongestFittingPart) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const RECT unlimited = {-10000, -10000, 10000, 10000};
    std::string word;
    // Seven characters at a time up to 301. Wide and narrow letters alternate, so a cut guessed
    // from an average width would often land wrong.
    while (word.size() < 300)
        word += "Wil.mMi";
    // The line ends that measuring part after part gives.
    auto expectedEnds = [&](int width) {
        std::vector<int> ends;
        size_t pos = 0;
        while (pos < word.size()) {
            size_t kept = 1;
            // Tries the longest remaining part first and takes the first that fits. If nothing
            // down to two characters fits, kept stays at 1, so the outer loop moves on even when
            // the box is narrower than a letter.
            for (size_t k = word.size() - pos; k > 1; --k) {
                if (Extent(dc, word.substr(pos, k).c_str()).cx <= width) {
                    kept = k;
                    break;
                }
            }
            pos += kept;
            ends.push_back(int(pos));
        }
        return ends;
    };
    // The extent of a real prefix puts the limit exactly on a letter boundary. Together with one
    // pixel less and one more it shows that a part as wide as the box still fits.
    const int exact = Extent(dc, word.substr(0, 70).c_str()).cx;
    const int widths[] = {3, 40, 97, 250, exact, exact - 1, exact + 1, 5000};
    for (int width : widths) {
        SCOPED_TRACE("box width " + std::to_string(width));
        auto text = RichText("\\f0\\fs24 " + word);
        // A very narrow box may need up to 301 lines, one for each character, so the box is made
        // 20000 high.
        text->DrawContent(nullptr, &dc, RECT{0, 0, width, 20000}, unlimited, nullptr, nullptr,
                          true);
        const std::vector<int> ends = expectedEnds(width);
        // A wrong count ends the test here, before the loop reads records that may not exist.
        ASSERT_EQ(text->GetLineCount(), int(ends.size()));
        ASSERT_GE(text->GetLines().GetSize(), int(ends.size()));
        for (size_t line = 0; line < ends.size(); ++line)
            EXPECT_EQ(text->GetLines()[int(line)].charIndex, ends[line]) << "line " << line;
    }
}

TEST_F(TextDrawTest, ClipRectangleStopsAndSkipsLinesOnScreen) {
    // Twelve lines numbered 0 to 11. Each ends with a paragraph end, the last one too, which
    // matters for the height checked at the end.
    std::string body = "\\f0\\fs24 ";
    for (int i = 0; i < 12; ++i)
        body += "Line " + std::to_string(i) + "\\par ";
    const int lineHeight = CQELMain::PointsToPixels(12);
    const RECT box = {0, 0, 160, 240};
    struct Case {
        const char* what;
        RECT clip;
        int result;
        // The ranges of rows are half open, as InkRows takes them: the first must show text, the
        // second must stay bare.
        int inkFrom;
        int inkTo;
        int blankFrom;
        int blankTo;
    };
    // Each case leaves one line height between its two ranges unchecked, next to the clip edge.
    // With lines of 16 pixels the first case expects ink in rows 0 to 47 and bare rows from 64 on.
    const Case kCases[] = {
        {"below the clip bottom nothing is drawn",
         {0, 0, 160, 3 * lineHeight},
         1,
         0,
         3 * lineHeight,
         4 * lineHeight,
         240},
        {"above the clip top lines are laid out but not shown",
         {0, 5 * lineHeight, 160, 240},
         1,
         5 * lineHeight,
         240,
         0,
         4 * lineHeight},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RenderTarget target(160, 240);
        // The white ground makes every dark pixel belong to the text, so InkRows needs no picture
        // to compare with.
        target.dc()->FillSolidRect(0, 0, 160, 240, kWhite);
        auto text = RichText(body);
        EXPECT_EQ(text->DrawContent(nullptr, target.dc(), box, c.clip, nullptr, nullptr, false),
                  c.result);
        EXPECT_GT(InkRows(target, c.inkFrom, c.inkTo), 0);
        EXPECT_EQ(InkRows(target, c.blankFrom, c.blankTo), 0);
    }
    // Measuring lays out every line whatever the clip.
    auto text = RichText(body);
    // LayoutText writes its result back into the rectangle, hence the copy of the box.
    RECT layout = box;
    text->LayoutText(nullptr, layout, 0);
    // The last paragraph end leaves an empty line of a blank's height.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const int blank = std::max<int>(lineHeight, Extent(dc, " ").cy);
    // With lines of 16 and a blank of 18 pixels the bottom is 192 + 18 + 1 = 211. The 240 of the
    // box does not hold it open.
    EXPECT_EQ(layout.bottom, 12 * lineHeight + blank + 1);
}

// ---- A page drawn smaller than full size -------------------------------------------

// A thumbnail maps the page at a scale below 1. Rich text is laid out as at
// full size there: the same lines break at the same characters, its records
// and ink are the full-size ones shrunk, and the pixels it leaves bare keep
// the colour under them.
TEST_F(TextDrawTest, RichTextOfAPageShownSmallerBreaksAsAtFullSizeAndKeepsToItsBox) {
    const std::string body = "\\f0\\fs24 A paragraph long enough to wrap over a few lines of "
                             "its box\\par\\cf1 and a red one after it\\par";
    const RECT box = {0, 0, 240, 160};
    constexpr COLORREF kUnder = RGB(40, 120, 170);
    auto full = RichText(body);
    full->SetBoundRect(box);
    RenderTarget fullTarget(240, 160);
    fullTarget.dc()->FillSolidRect(0, 0, 240, 160, kUnder);
    // The full-size drawing is the reference: its line count, character indexes and baselines are
    // compared with those of each scaled one.
    full->DrawContent(nullptr, fullTarget.dc(), box, box, nullptr, nullptr, false);
    ASSERT_GE(full->GetLineCount(), 4) << "the text wraps";

    struct Case {
        double scale;
        double offset;
    } cases[] = {{0.25, 10}, {0.5, 7}, {0.16, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        // A page coordinate is multiplied by the scale and then shifted by the offset. At 0.25 and
        // 10 the right edge of 240 lands at 70 and the bottom of 160 at 50. It has to be set
        // before GetDeviceBoundRect is asked for the mapped box.
        CQELMain::SetViewState(RECT{0, 0, 100, 100}, c.scale, c.scale, c.offset, c.offset);
        auto small = RichText(body);
        small->SetBoundRect(box);
        const RECT shown = small->GetDeviceBoundRect();
        // Ten spare pixels at the right and bottom, and the offset at the left and top, leave room
        // around the box where stray ink would show up.
        RenderTarget target(int(shown.right) + 10, int(shown.bottom) + 10);
        target.dc()->FillSolidRect(0, 0, target.width(), target.height(), kUnder);
        const RECT clip = {0, 0, target.width(), target.height()};
        small->DrawContent(nullptr, target.dc(), shown, clip, nullptr, nullptr, false);

        ASSERT_EQ(small->GetLineCount(), full->GetLineCount());
        for (int line = 0; line < full->GetLineCount(); ++line) {
            EXPECT_EQ(small->GetLines()[line].charIndex, full->GetLines()[line].charIndex);
            // Baselines fall on whole pixels, so rounding may move them by up to one from the
            // scaled value.
            EXPECT_NEAR(small->GetLines()[line].y, full->GetLines()[line].y * c.scale + c.offset,
                        1.0);
        }
        int ink = 0;
        int red = 0;
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const uint32_t pixel = target.Pixel(x, y);
                // A COLORREF keeps red in its low byte while a target pixel keeps it in bits 16 to
                // 23, so the ground colour is repacked before the comparison. Whatever differs
                // from it counts as ink, soft letter edges included.
                if (pixel == (uint32_t(GetRValue(kUnder)) << 16 | uint32_t(GetGValue(kUnder)) << 8 |
                              GetBValue(kUnder)))
                    continue;
                ++ink;
                EXPECT_TRUE(x >= shown.left && x < shown.right && y >= shown.top &&
                            y < shown.bottom)
                    << "text at " << x << "," << y;
                // The ground has a red of 40, so a pixel counts as red above 60. Black text pulls
                // the value down from 40 and cannot reach that.
                red += int(pixel >> 16 & 0xFF) > int(GetRValue(kUnder)) + 20 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 20);
        EXPECT_GT(red, 0) << "the red paragraph keeps its colour";
    }
}

// A loaded title has no average character width until something measures
// it: the renderer's fitting, when it comes first, measures the width that
// the drawing would, so that a first drawing fits the title as every later
// one does.
TEST_F(TextDrawTest, TitleFittedBeforeItIsDrawnFitsAsAfterADrawing) {
    // Makes two equal titles that share no state, so one can be fitted first and the other drawn
    // first.
    auto title = [] {
        auto made = std::make_unique<CQELText>(CQELText::kKindTitle);
        made->SetFontFace("Arial");
        made->SetFontSize(30);
        made->SetText("Welcome to the harbour");
        made->SetBoundRect(RECT{-210, -20, 210, 20});
        return made;
    };
    RenderTarget target(420, 40);
    // A quarter of the title's 420 by 40 box in both directions.
    const RECT fitted = {0, 0, 105, 10};
    auto fresh = title();
    // MeasureScaledTitle may change the rectangle it is given, so each title gets its own copy and
    // the right edges are compared afterwards.
    RECT freshBox = fitted;
    const SIZE freshFont = fresh->MeasureScaledTitle(target.dc(), freshBox);
    auto drawn = title();
    RECT whole = {0, 0, 420, 40};
    // Drawing at full size makes this title measure its average character width before the fitting
    // below.
    drawn->DrawContent(nullptr, target.dc(), whole, whole, nullptr, nullptr, false);
    RECT drawnBox = fitted;
    const SIZE drawnFont = drawn->MeasureScaledTitle(target.dc(), drawnBox);
    // Without this check two widths of zero would pass the comparison that follows.
    EXPECT_GT(fresh->GetAvgCharWidth(), 0.0f);
    EXPECT_EQ(fresh->GetAvgCharWidth(), drawn->GetAvgCharWidth());
    EXPECT_EQ(freshFont.cx, drawnFont.cx);
    EXPECT_EQ(freshFont.cy, drawnFont.cy);
    EXPECT_EQ(freshBox.right, drawnBox.right);
}

// ---- Renders ---------------------------------------------------------------------

TEST_F(TextDrawTest, RichTextTitleAndCodeMatchGoldenRender) {
    RenderTarget target(320, 220);
    CDC* dc = target.dc();
    dc->FillSolidRect(0, 0, 320, 220, kWhite);

    // Covers style switches within a line, a change of font, size and colour between paragraphs,
    // and three alignments. The sizes are half points: \fs32 is 16 points and \fs20 is 10.
    auto rich = RichText("\\f0\\fs24 Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ul0  \\cf1 red"
                         "\\cf0\\par\\f1\\fs32\\cf2 A serif line long enough to wrap\\par"
                         "\\f0\\fs20\\qc centred\\par\\qr right\\par");
    const RECT richBox = {8, 4, 312, 150};
    rich->DrawContent(nullptr, dc, richBox, richBox, nullptr, nullptr, false);

    CQELText title(CQELText::kKindTitle);
    title.SetFontFace("Arial");
    title.SetFontSize(22);
    title.SetFlags(title.GetFlags() | CQELText::kFlagSizeInPixels);
    title.SetEffects(CQELText::kEffectBold);
    title.SetText("Title");
    // Must come before GetBoundRect, as it works out the box from the font and the text.
    title.UpdateFontMetrics(dc, 0);
    const RECT titleBox = title.GetBoundRect();
    // The measured box lies around the origin, so only its width and height are used, moved to 8,
    // 150 right below the rich text.
    RECT titleAt = {8, 150, 8 + titleBox.right - titleBox.left,
                    150 + titleBox.bottom - titleBox.top};
    dc->SetTextColor(RGB(0, 0, 128));
    title.DrawContent(nullptr, dc, titleAt, titleAt, nullptr, nullptr, false);

    CQELText code(CQELText::kKindGenericCode);
    code.SetFontFace("Courier New");
    code.SetFontSize(10);
    code.SetTextColor(RGB(0, 100, 0));
    code.SetText("int main() {\r\n  return 0;\r\n}");
    RECT codeAt = {150, 150, 312, 216};
    code.DrawContent(nullptr, dc, codeAt, codeAt, nullptr, nullptr, false);

    // Compared once, after all three texts are on the same target, so a change in any of them
    // shows up here.
    EXPECT_TRUE(MatchesGolden(target, "text-draw.png", 8));
}

} // namespace
