// SVG of text objects: rich-text tspans placed at the line records of the
// last layout, plain title lines, and titles as outline paths.
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/geometry/path/Path.h"
#include "model/output/PublishContext.h"
#include "platform/gdi/Mfc.h"
#include "support/ModelTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

struct TSpan {
    int x;
    int y;
    std::string text;
};

// The tspans of the output with their x, y and text up to the next tag.
std::vector<TSpan> TSpans(const std::string& svg) {
    std::vector<TSpan> spans;
    const std::regex tspan("<tspan x=\" *(-?\\d+)px\" y=\" *(-?\\d+)px\"[^>]*>([^<]*)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tspan);
         it != std::sregex_iterator(); ++it)
        spans.push_back(TSpan{std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3]});
    return spans;
}

class TextSvgTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ResetRichTextEngine();
        PlainStyle = CFontStyle();
        CurrentStyle = CFontStyle();
        BaseStyle = CFontStyle();
        StyleStack.RemoveAll();
    }

    // Runs the writer into a temporary file and returns what it wrote.
    template <typename Write> static std::string Capture(Write write) {
        FILE* file = std::tmpfile();
        CPublishContext context;
        context.SetPageFile(file);
        write(&context);
        context.SetPageFile(nullptr);
        std::string out;
        std::rewind(file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            out.append(buffer, n);
        std::fclose(file);
        return out;
    }

    static std::unique_ptr<CQELText> RichText(const std::string& body, const RECT& box) {
        auto text = std::make_unique<CQELText>(CQELText::kKindRichText);
        text->SetFlags(0);
        text->SetText(("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " + body + "}").c_str());
        text->SetBoxFromRect(box);
        RECT layout = text->GetBoundRect();
        CDC dc;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        text->DrawContent(nullptr, &dc, layout, layout, nullptr, nullptr, true);
        return text;
    }
};

TEST_F(TextSvgTest, RichTextLinesBecomeTSpansAtTheLineRecords) {
    struct Case {
        const char* what;
        std::string body;
        int width;
        std::vector<std::string> lines;
        int indent;
    };
    const std::vector<Case> kCases = {
        {"three paragraphs", "one\\par two\\par three", 300, {"one", "two", "three"}, 0},
        {"a wrapped paragraph", "alpha beta gamma", 70, {"alpha ", "beta ", "gamma"}, 0},
        {"an empty paragraph keeps its line", "a\\par\\par b", 300, {"a", "b"}, 0},
        {"a bullet list is indented and starts with the bullet",
         "{\\*\\pn\\pnlvlblt}first\\par second",
         300,
         {"&#8226;  first", "&#8226;  second"},
         22},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto text = RichText(c.body, RECT{0, 0, c.width, 200});
        const CArray<ecLineCtrl, ecLineCtrl> records = text->GetLines();
        const std::string svg = Capture(
            [&](CPublishContext* context) { EXPECT_EQ(text->WriteSVGText(context, nullptr), 1); });
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
        const std::vector<TSpan> spans = TSpans(svg);
        ASSERT_EQ(spans.size(), c.lines.size()) << svg;
        // Records of empty lines are stepped over: match by y.
        int record = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            while (record < records.GetSize() && records[record].y != spans[i].y)
                ++record;
            ASSERT_LT(record, records.GetSize()) << "tspan " << i << " at y " << spans[i].y;
            EXPECT_EQ(spans[i].x, records[record].x + c.indent);
            EXPECT_EQ(spans[i].text, c.lines[i]);
        }
        // Every line lies below the one before it.
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_GT(spans[i].y, spans[i - 1].y);
    }
}

TEST_F(TextSvgTest, TitleLinesStepByTheirSize) {
    CQELText title(CQELText::kKindTitle);
    title.SetFontFace("Arial");
    title.SetFontSize(20);
    title.SetTextColor(RGB(10, 20, 30));
    // 8-bit text and a control as well: the SVG page is read as UTF-8.
    title.SetText("First caf\xe9\x07\x80\r\nSecond & <more>");
    title.SetFlags(title.GetFlags() | CQELText::kFlagAngleEntities);
    title.SetBoxFromRect(RECT{0, 0, 200, 60});
    const std::string svg = Capture(
        [&](CPublishContext* context) { EXPECT_EQ(title.WriteSVGText(context, nullptr), 1); });
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    EXPECT_NE(svg.find("<text id=\"G"), std::string::npos) << svg;
    EXPECT_NE(svg.find("font-family:Arial"), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill:rgb( 10, 20, 30);"), std::string::npos) << svg;
    const std::vector<TSpan> spans = TSpans(svg);
    ASSERT_EQ(spans.size(), 2u) << svg;
    EXPECT_EQ(spans[0].y, int(-30 + 0.86 * 20));
    EXPECT_EQ(spans[1].y, int(-30 + 0.86 * 20 + 1.097 * 20));
    EXPECT_EQ(spans[0].text, "First caf&#233;&#8364;");
    EXPECT_EQ(spans[1].text, "Second &amp; &#0060;more&#0062;");
}

// Every number of the outline is the drawn path's point in tenths, written
// as "%.2f" writes it, from small titles to ones whose points run past ten
// thousand pixels.
TEST_F(TextSvgTest, TitleOutlineNumbersAreThePathPointsInTenths) {
    const RECT boxes[] = {
        {0, 0, 60, 30}, {0, 0, 700, 300}, {0, 0, 5000, 2400}, {0, 0, 40000, 16000}};
    for (const RECT& rect : boxes) {
        CQELText title(CQELText::kKindTitle);
        title.SetFontFace("Arial");
        title.SetFontSize(int(rect.bottom * 4 / 5));
        title.SetFlags(title.GetFlags() | CQELText::kFlagSizeInPixels);
        title.SetText("Go 42");
        title.SetBoxFromRect(rect);

        // The path as the outline writer draws it, at ten times the box: in
        // the font fitted to it, over the text's measured size, and then
        // stretched onto the box.
        RECT box = title.GetBoundRect();
        box.left = LONG(box.left * 10.0);
        box.top = LONG(box.top * 10.0);
        box.right = LONG(box.right * 10.0);
        box.bottom = LONG(box.bottom * 10.0);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        title.DrawContent(nullptr, &dc, box, box, nullptr, nullptr, true);
        RECT measured = box;
        const SIZE font = title.MeasureScaledTitle(&dc, measured);
        dc.BeginPath();
        title.DrawContent(nullptr, &dc, measured, measured, &font, nullptr, false);
        dc.EndPath();
        const int count = dc.GetPath(nullptr, nullptr, 0);
        ASSERT_GT(count, 0) << rect.right;
        std::vector<POINT> points(static_cast<size_t>(count));
        std::vector<BYTE> types(static_cast<size_t>(count));
        ASSERT_EQ(dc.GetPath(points.data(), types.data(), count), count);
        const double sx = (double(box.right) - box.left) / measured.right;
        const double sy = (double(box.bottom) - box.top) / measured.bottom;
        std::vector<std::string> expected;
        for (POINT point : points) {
            point.x = LONG(std::lround(box.left + point.x * sx));
            point.y = LONG(std::lround(box.top + point.y * sy));
            for (const LONG tenths : {point.x, point.y}) {
                char text[64];
                std::snprintf(text, sizeof text, "%.2f", double(tenths) / 10.0);
                expected.push_back(text);
            }
        }

        const std::string svg = Capture([&](CPublishContext* context) {
            EXPECT_EQ(title.WriteSVGOutline(context, nullptr), 0);
        });
        const size_t data = svg.find(" d=\"");
        ASSERT_NE(data, std::string::npos) << svg;
        const std::regex number("-?\\d+\\.\\d+");
        std::vector<std::string> written;
        for (auto it = std::sregex_iterator(svg.begin() + std::ptrdiff_t(data), svg.end(), number);
             it != std::sregex_iterator(); ++it)
            written.push_back(it->str());
        EXPECT_EQ(written, expected) << rect.right;
        if (rect.right >= 40000) {
            EXPECT_TRUE(std::any_of(written.begin(), written.end(), [](const std::string& text) {
                return std::fabs(std::stod(text)) >= 10000;
            })) << "the largest title reaches past 10 000 pixels";
        }
    }
}

// The outline of a title fills the title's box, as the title's picture
// does: a box wider or narrower than the text's own proportions stretches
// or squeezes the outline, and a long title keeps its last letters.
TEST_F(TextSvgTest, TitleOutlineFillsItsBox) {
    struct Case {
        const char* text;
        RECT box;
    };
    const Case cases[] = {
        {"Welcome to the harbour", {-210, -20, 210, 20}},
        {"What we serve", {-210, -20, 210, 20}},
        {"Book", {-30, -40, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CQELText title(CQELText::kKindTitle);
        title.SetFontFace("Arial");
        title.SetFontSize(30);
        title.SetFlags(title.GetFlags() | CQELText::kFlagSizeInPixels);
        title.SetText(c.text);
        title.SetBoxFromRect(c.box);
        const std::string svg = Capture([&](CPublishContext* context) {
            EXPECT_EQ(title.WriteSVGOutline(context, nullptr), 0);
        });
        const std::regex pair("(-?\\d+\\.\\d\\d),(-?\\d+\\.\\d\\d)");
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pair);
             it != std::sregex_iterator(); ++it) {
            const double x = std::stod((*it)[1]);
            const double y = std::stod((*it)[2]);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        // The letters' side bearings and the line's ascent and descent
        // leave a little of the box uncovered.
        const double width = double(c.box.right) - c.box.left;
        const double height = double(c.box.bottom) - c.box.top;
        EXPECT_NEAR(left, c.box.left, width * 0.05);
        EXPECT_NEAR(right, c.box.right, width * 0.05);
        EXPECT_GE(top, c.box.top - 0.5);
        EXPECT_LE(bottom, c.box.bottom + 0.5);
        EXPECT_GT(bottom - top, height * 0.55);
    }
}

TEST_F(TextSvgTest, TitleOutlineIsAPathOfMovesLinesAndCurves) {
    CQELText title(CQELText::kKindTitle);
    title.SetFontFace("Arial");
    title.SetFontSize(24);
    title.SetFlags(title.GetFlags() | CQELText::kFlagSizeInPixels);
    title.SetText("Go");
    title.SetBoxFromRect(RECT{0, 0, 60, 30});
    const std::string svg = Capture(
        [&](CPublishContext* context) { EXPECT_EQ(title.WriteSVGOutline(context, nullptr), 0); });
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    ASSERT_EQ(svg.rfind("<path id=\"G", 0), 0u) << svg;
    EXPECT_NE(svg.find("stroke-width:0;"), std::string::npos);
    EXPECT_NE(svg.find("M "), std::string::npos);
    EXPECT_NE(svg.find("C "), std::string::npos);
    EXPECT_NE(svg.find(" z\n"), std::string::npos);
    // Coordinates come back to the box's scale, with two decimals.
    const std::regex number("M (-?\\d+)\\.(\\d\\d),(-?\\d+)\\.(\\d\\d) ");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(svg, first, number)) << svg;
    EXPECT_GE(std::stoi(first[1]), -31);
    EXPECT_LE(std::stoi(first[1]), 40);
    EXPECT_GE(std::stoi(first[3]), -15);
    EXPECT_LE(std::stoi(first[3]), 16);

    // The same outline fills a path geometry; other kinds are refused.
    CQELPath path;
    EXPECT_TRUE(CQELText::MakeOutlinePath(&title, &path, 1.0, 1.0));
    EXPECT_GT(path.GetPointCount(), 8);
    CQELText code(CQELText::kKindGenericCode);
    code.SetText("x");
    CQELPath untouched;
    const int before = untouched.GetPointCount();
    EXPECT_FALSE(CQELText::MakeOutlinePath(&code, &untouched, 1.0, 1.0));
    EXPECT_EQ(untouched.GetPointCount(), before);
}

} // namespace
