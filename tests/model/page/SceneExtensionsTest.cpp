/*
 * Checks how a page stores the HTML and SVG file extensions it is given, and how the HTML setter
 * leaves the caller's buffer.
 */
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <string>

using SceneExtensionsTest = ModelSettingsTest;

TEST_F(SceneExtensionsTest, ExtensionsGetOnePeriodAndAtMostNineCharacters) {
    new CQELObject; // the default object a project page lists
    CQELScene* page = AddProjectPage();
    struct Case {
        const char* given;
        const char* stored;
        const char* buffer; // the caller's text afterwards
    };
    // The cut to nine characters comes before the period is added: "abcdefghijk" keeps nine
    // letters and is stored as ten characters, while a given period counts among the nine and
    // leaves eight letters.
    const Case cases[] = {
        {"php", ".php", "php"},
        {".shtml", ".shtml", ".shtml"},
        {"abcdefghijk", ".abcdefghi", "abcdefghi"},
        {".abcdefghijk", ".abcdefgh", ".abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string html = c.given;
        EXPECT_EQ(page->SetPageExtension(html.data()), 0);
        EXPECT_STREQ(page->GetHtmlExtension(), c.stored);
        EXPECT_STREQ(html.c_str(), c.buffer);
        std::string svg = c.given;
        EXPECT_EQ(page->SetSvgPageExtension(svg.data()), 0);
        EXPECT_STREQ(page->GetSvgExtension(), c.stored);
    }
}
