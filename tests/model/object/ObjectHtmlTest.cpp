// The page object in HTML pages: the container rule of the style-sheet pass,
// the container, anchor and element of the body pass, for every shape kind,
// and the CSS fragment builders.
#include "model/object/ObjectHtmlTestSupport.h"
#include "support/GoldenText.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <string>

using namespace object_html_test;

namespace {

struct KindCase {
    const char* name;
    int32_t kind;
    const char* expected;
};

} // namespace

TEST_F(ObjectHtmlTest, ContainerRuleOfEveryKindInTheStyleSheetPass) {
    const KindCase cases[] = {
        {"plain", CQELGeometry::kKindPlain,
         "#Oplain {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 6.00em;\n"
         "  top: 8.00em;\n"
         "  width: 8.00em;\n"
         "  height: 4.10em;\n"
         "}\n"
         "img#GGplain {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"path", CQELGeometry::kKindPath,
         "#Opath {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 7.90em;\n"
         "  top: 8.50em;\n"
         "  width: 4.20em;\n"
         "  height: 2.90em;\n"
         "}\n"
         "img#GGpath {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"image", CQELGeometry::kKindImage,
         "#Oimage {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 5.00em;\n"
         "  top: 5.00em;\n"
         "  width: 10.00em;\n"
         "  height: 10.00em;\n"
         "}\n"
         "img#GGimage {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"rectangle", CQELGeometry::kKindRect,
         "#Orect {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 6.00em;\n"
         "  top: 8.00em;\n"
         "  width: 8.00em;\n"
         "  height: 4.10em;\n"
         "}\n"
         "img#GGrect {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"ellipse", CQELGeometry::kKindEllipse,
         "#Ooval {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 6.80em;\n"
         "  top: 8.30em;\n"
         "  width: 6.40em;\n"
         "  height: 3.50em;\n"
         "}\n"
         "img#GGoval {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"polygon", CQELGeometry::kKindPolygon,
         "#Ostar {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 8.10em;\n"
         "  top: 8.10em;\n"
         "  width: 3.80em;\n"
         "  height: 3.70em;\n"
         "}\n"
         "img#GGstar {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"group", CQELGeometry::kKindGroup,
         "#Ocluster {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: -1.10em;\n"
         "  top: -0.60em;\n"
         "  width: 2.20em;\n"
         "  height: 1.30em;\n"
         "}\n"
         "#Omember {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 0.10em;\n"
         "  top: 0.10em;\n"
         "  width: 2.10em;\n"
         "  height: 1.10em;\n"
         "  background-color: #010203;\n"
         "  border-width: 1px;\n"
         "  border-style: solid;\n"
         "  border-color: #b4b4b4;\n"
         "}\n"},
        {"media", CQELGeometry::kKindMedia,
         "#Oframe {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 13.90em;\n"
         "  top: 10.40em;\n"
         "  width: 11.70em;\n"
         "  height: 8.70em;\n"
         "  border-width: 3px;\n"
         "  border-style: solid;\n"
         "  border-color: #b4b4b4;\n"
         "}\n"
         "#IGframe {\n"
         "  width: 11.70em;\n"
         "  height: 8.70em;\n"
         "}\n"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CQELObject* object = AddKind(c.kind);
        ASSERT_NE(object, nullptr);
        EXPECT_TEXT_EQ(WriteObject(object, kCssPass | kRuleForm), c.expected);
    }
}

TEST_F(ObjectHtmlTest, ContainerAnchorAndElementOfEveryKindInTheBody) {
    const KindCase cases[] = {
        {"plain", CQELGeometry::kKindPlain,
         "<div id=\"Oplain\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><img id=\"GGplain\" "
         "src=\"plainGplainpg1p0.png\" alt=\"\"></a>\n"
         "</div>\n"
         "\n"},
        {"path", CQELGeometry::kKindPath,
         "<div id=\"Opath\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><img id=\"GGpath\" "
         "src=\"pathGpathshd1pg1p0.png\" alt=\"\"></a>\n"
         "</div>\n"
         "\n"},
        {"image", CQELGeometry::kKindImage,
         "<div id=\"Oimage\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><img id=\"GGimage\" "
         "src=\"pictures/photo.png\" alt=\"\">\n"
         "</a>\n"
         "</div>\n"
         "\n"},
        {"rectangle", CQELGeometry::kKindRect,
         "<div id=\"Orect\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><img id=\"GGrect\" "
         "src=\"rectGrectpg1p0.png\" alt=\"\"></a>\n"
         "</div>\n"
         "\n"},
        {"ellipse", CQELGeometry::kKindEllipse,
         "<div id=\"Ooval\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><img id=\"GGoval\" "
         "src=\"ovalGovalshd1pg1p0.png\" alt=\"\"></a>\n"
         "</div>\n"
         "\n"},
        {"polygon", CQELGeometry::kKindPolygon,
         "<div id=\"Ostar\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><img id=\"GGstar\" "
         "src=\"starGstarshd1pg1p0.png\" alt=\"\"></a>\n"
         "</div>\n"
         "\n"},
        {"group", CQELGeometry::kKindGroup,
         "<div id=\"Ocluster\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><div id=\"Omember\">\n"
         "</div>\n"
         "\n"
         "</a>\n"
         "</div>\n"
         "\n"},
        {"media", CQELGeometry::kKindMedia,
         "<div id=\"Oframe\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"><iframe id=\"IGframe\" name=\"Gframe\" "
         "src=\"\" frameborder=\"0\" scrolling=\"no\">\n"
         "</iframe>\n"
         "</a>\n"
         "</div>\n"
         "\n"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CQELObject* object = AddKind(c.kind);
        ASSERT_NE(object, nullptr);
        object->SetLinkFlags(CQELObject::kLinkOn);
        object->SetLinkKind(2);
        object->SetLink("example.org/a?b=1&c=2");
        object->SetCode(" class=\"x\" data-p=\"50%\"");
        EXPECT_TEXT_EQ(WriteObject(object, 0, kNoExport | kOutputRelativeAddresses), c.expected);
    }
}
