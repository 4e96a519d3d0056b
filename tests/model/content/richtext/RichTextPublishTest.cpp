// A project of two pages whose first page holds rich text with styles, a
// list and links, published by the test tool as a whole run: the page's
// style block defines the generated classes its body refers to. The project
// is the fixture the browser checks open (tests/browser/text.test.js).
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/ProjectFormat.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;

std::string FixturePath() {
    return FixtureFile("pages/richtext.qel");
}

constexpr const char* kStory =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;}\\f0\\fs24 Plain words, "
    "{\\v <a href=\"https://example.com/?q=1&r=2\" title=\"An \\'e9xample\">"
    "<span style=\"color:#008000;text-decoration:none;\"></span>\\v0}a link"
    "{\\v </a>\\v0}, and {\\v <a href=\"page://0002:second\">\\v0}the next page{\\v </a>\\v0}.\\par"
    "\\pard\\qc\\f1\\b\\i Centred bold italic\\b0\\i0\\par"
    "\\pard\\f0\\cf1\\fs32 Large red\\cf0\\fs24\\par"
    "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}First item\\par Second item\\par\\pard The end.}";

class RichTextPublishTest : public ModelSettingsTest {
protected:
    // Joined without a separator, so Path("") is the folder itself, and a name ending in a slash
    // gives a prefix to which a file name can be added directly.
    std::string Path(const char* name) { return m_folder->Path() + name; }

    // Puts the text on the page by way of a new object that holds it as its geometry. The name
    // shows up in the published ids: "Note" becomes GNote and "Visits" becomes GVisits.
    static void AddText(CQELScene* page, CQELText* text, const char* name, const char* content,
                        const RECT& box) {
        text->SetName(name);
        text->AppendText(0, content);
        text->SetBoundRect(box);
        auto* object = new CQELObject;
        object->SetGeometry(text);
        page->AddObject(object);
    }

    // Returns nothing: the pages are reached later through the model's own state, so this has to
    // run before SettleBuiltProject, which is given only paths and a place for its result.
    static void BuildProject() {
        CQELMain::ResetMediaStrings();
        AddFirstElements();
        // The published .dfltt rule must repeat these values: Arial and 16 become the font family
        // and a font size of 16px.
        CQELMain::SetDefaultFontStyle(CFontStyle("Arial", 0, 1252, 0x20, 16, 24, 0, 0, 0, 0, 0, 0,
                                                 0, CFontStyle::kDefaultScaleWords));
        auto* page = new CQELScene;
        page->SetName("index", -1);
        auto* second = new CQELScene;
        second->SetName("second", -1);
        // The writers start at a page's second place.
        page->AddObject(new CQELObject);
        second->AddObject(new CQELObject);

        auto* rich = new CQELText(CQELText::kKindRichText);
        rich->SetStreamFormat(CQELText::kStreamRTF);
        AddText(page, rich, "Story", kStory, RECT{-300, -200, 300, 200});
        auto* title = new CQELText(CQELText::kKindCounter);
        title->SetFontFace("Verdana");
        AddText(page, title, "Visits", "000042", RECT{-100, 220, 100, 260});
        // Generic code is published as it stands: its & stays bare in the page, whereas the & of a
        // link address is escaped.
        auto* code = new CQELText(CQELText::kKindGenericCode);
        AddText(page, code, "Note", "<p id=\"note\">code & more</p>", RECT{-100, 280, 100, 320});
        auto* back = new CQELText(CQELText::kKindRichText);
        back->SetStreamFormat(CQELText::kStreamRTF);
        AddText(second, back, "Back",
                "{\\rtf1\\ansi{\\v <a href=\"page://0001:index\">\\v0}Back{\\v </a>\\v0}}",
                RECT{-100, -20, 100, 20});
    }
};

} // namespace

// The committed fixture is what the builder gives once saved and loaded,
// written by this test when QEL_WRITE_FIXTURES=1.
TEST_F(RichTextPublishTest, FixtureResavesAndPublishesWithItsClasses) {
    BuildProject();
    SettledProject settled;
    // A fatal assertion inside a helper leaves only the helper; the wrapper ends the test too, so
    // settled.fixture isn't read after a failed step.
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), FixturePath(), &settled));
    const FileBytes& fixture = settled.fixture;
    EXPECT_EQ(settled.fresh, fixture);

    const std::string out = Path("site/");
    // Publishing has to succeed before the page is read: without index.html the stream gives an
    // empty text, and the searches below would fail for the wrong reason.
    ASSERT_EQ(RunQelTool("publish '" + FixturePath() + "' '" + out + "'").status, 0);
    std::ifstream stream(out + "index.html");
    std::stringstream html;
    html << stream.rdbuf();
    const std::string page = html.str();
    const char* const kExpected[] = {
        ".dfltt {\n  font-family: Arial, sans-serif;\n  font-size: 16px;",
        ".bold {font-weight: bold;}",
        ".txt0:link {\n  text-decoration: none;\n  color: #008000;\n}",
        "<a href=\"https://example.com/?q=1&amp;r=2\" title=\"An &#0233;xample\" "
        "class =\"txt0\">a link</a>",
        "<a href=\"second.html\">the next page</a>",
        "<div class=\"dfltt calign txt1\"><span class =\"bold ital\">Centred bold italic",
        "<ul>\n<li>First item</li>\n<li>Second item</li>\n</ul>",
        "<div id=\"GNote\" class=\"dfltc\">\n<p id=\"note\">code & more</p></div>",
        "<div id=\"GVisits\">\n000042\n</div>",
    };
    for (const char* expected : kExpected)
        EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n---\n" << page;

    // An SVG page starts its style block with the default text classes.
    const std::string svgOut = Path("svg/");
    ASSERT_EQ(RunQelTool("publish '" + FixturePath() + "' '" + svgOut + "' --svg").status, 0);
    std::ifstream svgStream(svgOut + "index.svg");
    std::stringstream svg;
    svg << svgStream.rdbuf();
    // The line break after CDATA and the .dfltt behind it are both part of the search, so another
    // rule in front of .dfltt would make it fail.
    EXPECT_NE(svg.str().find("<style type=\"text/css\"><![CDATA[\n.dfltt {\n"
                             "  font-family: Arial, sans-serif;"),
              std::string::npos)
        << svg.str();
    EXPECT_NE(svg.str().find("  fill: #000000;\n}\n.dfltc {"), std::string::npos) << svg.str();
}
