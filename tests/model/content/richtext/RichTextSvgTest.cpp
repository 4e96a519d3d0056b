// Rich text to SVG: characters written for an SVG target, and links kept
// inside the tspans of the lines they cover.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Mfc.h"
#include "support/ModelTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

class RichTextSvgTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
        ResetRichTextEngine();
        PlainStyle = CFontStyle();
        CurrentStyle = CFontStyle();
        StyleStack.RemoveAll();
        // The page's default text style is the texts' own face and size.
        CQELText probe(CQELText::kKindRichText);
        BaseStyle = CFontStyle("Arial", 0, 1252, 0x20, ScaleRichTextSize(probe, 24), 24, 0, 0, 0, 0,
                               0, 0, 0, CFontStyle::kDefaultScaleWords);
    }
    void TearDown() override {
        ResetRichTextEngine();
        // The styles are program-wide: later tests start from the defaults.
        BaseStyle = CFontStyle();
        PlainStyle = CFontStyle();
        CurrentStyle = CFontStyle();
        StyleStack.RemoveAll();
        ModelTest::TearDown();
    }

    // A rich text laid out in a box of the width, as the editing view lays
    // it out before a publish run.
    static std::unique_ptr<CQELText> LaidOut(const std::string& body, int width, DWORD flags) {
        auto text = std::make_unique<CQELText>(CQELText::kKindRichText);
        text->SetName("t");
        text->SetFlags(flags);
        text->SetText(
            ("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue200;}"
             "\\f0\\fs24 " +
             body + "}")
                .c_str());
        text->SetBoxFromRect(RECT{0, 0, width, 200});
        RECT layout = text->GetBoundRect();
        CDC dc;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        text->DrawContent(nullptr, &dc, layout, layout, nullptr, nullptr, true);
        return text;
    }

    // The SVG of the text, written into the context's page file.
    static std::string WriteSvg(CQELText& text, CPublishContext& context) {
        FILE* file = std::tmpfile();
        context.SetPageFile(file);
        EXPECT_EQ(text.WriteSVGText(&context, nullptr), 1);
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

    static std::string WriteSvg(const std::string& body, int width = 300, DWORD flags = 0) {
        auto text = LaidOut(body, width, flags);
        CPublishContext context;
        return WriteSvg(*text, context);
    }

    static int Count(const std::string& haystack, const std::string& needle) {
        int count = 0;
        for (size_t at = haystack.find(needle); at != std::string::npos;
             at = haystack.find(needle, at + needle.size()))
            ++count;
        return count;
    }
};

// What an SVG target writes differently from HTML: blanks and tabs stay
// blanks (the text element preserves them), curly quotes become plain ones
// and bullets asterisks.
TEST_F(RichTextSvgTest, CharactersForAnSvgTarget) {
    struct Case {
        const char* what;
        const char* body;
        DWORD flags;
        const char* written;
    };
    const Case kCases[] = {
        {"a run of blanks stays blanks", "a   b", CQELText::kFlagBlankEntities, ">a   b<"},
        {"a tab becomes eight blanks", "a\\tab b", CQELText::kFlagBlankEntities, ">a        b<"},
        {"a tab without the blank option is one blank", "a\\tab b", 0, ">a b<"},
        {"a curly single quote becomes a plain one", "it\\rquote s", 0, ">it's<"},
        {"a bullet becomes an asterisk", "\\bullet  x", 0, ">* x<"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string svg = WriteSvg(c.body, 300, c.flags);
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
        EXPECT_NE(svg.find(c.written), std::string::npos) << svg;
        EXPECT_EQ(svg.find("&nbsp;"), std::string::npos) << svg;
    }
}

// A run whose style differs from the plain style gets one style attribute
// with every declaration; the plain runs get none.
TEST_F(RichTextSvgTest, StyledRunsGetOneStyleAttribute) {
    const std::string svg = WriteSvg("a \\b\\cf1 b\\b0\\cf0  c");
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    EXPECT_NE(svg.find("<tspan style=\"font-weight:bold;fill:rgb(  0,  0,200);\" >b</tspan>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(Count(svg, "style="), 1) << svg;
}

TEST_F(RichTextSvgTest, LinksKeepTheirAddressesAsXlinkAttributes) {
    new CQELScene; // element 0
    new CQELScene;
    auto* target = new CQELScene;
    target->SetName("target", -1);
    struct Case {
        const char* what;
        std::string body;
        std::string start;
    };
    const Case kCases[] = {
        {"an address with markup characters stays one escaped value",
         "go {\\v <a href=\"http://e.com/?a=1&b=<2>\" title=\"T\">"
         "<span style=\"color:#00ff00;text-decoration:none;\"></span>\\v0}here{\\v </a>\\v0} now",
         "<a xlink:href=\"http://e.com/?a=1&amp;b=&lt;2&gt;\" title=\"T\">"},
        {"a page link names the page's SVG file",
         "{\\v <a href=\"page://0007:target\">\\v0}to{\\v </a>\\v0}",
         std::string("<a xlink:href=\"") + CQELScene::GetSVGFileName(target) + "\">"},
        {"an address ending in .* takes the pages' SVG extension",
         "{\\v <a href=\"other.*\" target=\"_top\">\\v0}x{\\v </a>\\v0}",
         "<a xlink:href=\"other.svg\" target=\"_top\">"},
        {"a named anchor", "{\\v <a name=\"here\">\\v0}x{\\v </a>\\v0}", "<a xlink:name=\"here\">"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string svg = WriteSvg(c.body);
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
        EXPECT_EQ(Count(svg, c.start), 1) << svg;
        EXPECT_EQ(Count(svg, "</a>"), 1) << svg;
    }
}

// The link text is drawn in the link's colour and decoration, and the
// run after the link goes back to the style before it.
TEST_F(RichTextSvgTest, LinkTextGetsTheLinkDecoration) {
    const std::string svg = WriteSvg(
        "go {\\v <a href=\"http://e.com/\"><span style=\"color:#00ff00;text-decoration:none;\">"
        "</span>\\v0}here{\\v </a>\\v0} now");
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    EXPECT_NE(svg.find(">go </tspan><tspan style=\"fill:rgb(  0,255,  0);\" >"
                       "<a xlink:href=\"http://e.com/\">here</a></tspan><tspan> now</tspan>"),
              std::string::npos)
        << svg;
}

TEST_F(RichTextSvgTest, FileLinkNamesThePublishedFile) {
    auto text = LaidOut("{\\v <a href=\"file://C:\\\\site\\\\docs\\\\a b.pdf\" "
                        "target=\"_blank\">\\v0}doc{\\v </a>\\v0}",
                        300, 0);
    CPublishContext context(nullptr, "C:\\site\\", nullptr, nullptr, 0, kOutputRelativeAddresses,
                            0);
    const std::string svg = WriteSvg(*text, context);
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    EXPECT_NE(svg.find("<a xlink:href=\"docs/a b.pdf\" target=\"_blank\">doc</a>"),
              std::string::npos)
        << svg;
}

// A link that wraps is closed at the end of every line and opened again,
// with the same start tag, in the next line's tspan.
TEST_F(RichTextSvgTest, WrappedLinkIsReopenedOnEveryLine) {
    const std::string start = "<a xlink:href=\"http://e.com/?a&amp;b\">";
    const std::string svg =
        WriteSvg("{\\v <a href=\"http://e.com/?a&b\">\\v0}alpha beta gamma{\\v </a>\\v0}", 70);
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    EXPECT_EQ(Count(svg, "<tspan x="), 3) << svg;
    EXPECT_EQ(Count(svg, start), 3) << svg;
    EXPECT_EQ(Count(svg, "</a>"), 3) << svg;
    EXPECT_EQ(Count(svg, "</a></tspan>"), 3) << svg;
    for (const char* word : {"alpha ", "beta ", "gamma"})
        EXPECT_NE(svg.find(start + word + "</a>"), std::string::npos) << word << "\n" << svg;
}

// Each line's tspan places it with plain numbers: a browser ignores a
// length with blanks before it, which runs every line into the first.
TEST_F(RichTextSvgTest, LinesArePlacedWithUnpaddedLengths) {
    const std::string svg = WriteSvg("one\\par two\\par three", 300);
    const std::regex place("<tspan x=\"([^\"]*)\" y=\"([^\"]*)\"");
    int lines = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), place);
         it != std::sregex_iterator(); ++it, ++lines) {
        for (int value : {1, 2})
            EXPECT_TRUE(std::regex_match((*it)[value].str(), std::regex("-?[0-9]+px")))
                << (*it)[0] << "\n"
                << svg;
    }
    EXPECT_EQ(lines, 3) << svg;
}

// An escaped character inside a link tag belongs to the tag, not to the
// visible text: the lines still break where the layout broke them.
TEST_F(RichTextSvgTest, EscapeInsideALinkTagKeepsTheLineBreaks) {
    const std::string svg = WriteSvg("{\\v <a href=\"http://e.com/\" title=\"\\'e9t\\'e9\">\\v0}"
                                     "one{\\v </a>\\v0} two\\par three\\par four");
    EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    EXPECT_NE(svg.find("title=\"&#0233;t&#0233;\">one</a>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<tspan> two</tspan>\n"), std::string::npos) << svg;
    EXPECT_NE(svg.find("px\">three</tspan>\n"), std::string::npos) << svg;
    EXPECT_NE(svg.find("px\">four</tspan>"), std::string::npos) << svg;
}

} // namespace
