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

// One row of a per-kind table. The name only labels a failure in the trace, the kind selects what
// AddKind builds, and expected is the whole output of one pass, so blank lines and the closing
// line break count too.
struct KindCase {
    const char* name;
    int32_t kind;
    const char* expected;
};

} // namespace

// Each row pins the full style-sheet text for one shape kind, so a declaration that is added,
// dropped or reordered shows up as a failure.
TEST_F(ObjectHtmlTest, ContainerRuleOfEveryKindInTheStyleSheetPass) {
    // Lengths are pixels divided by ten, because every container sets a 10px font: 6.00em is 60
    // pixels and 4.10em is 41. Kinds shown through a picture add an img rule of 100% by 100%, so
    // the picture follows the container. The plain kind has the container rule alone. The group is
    // followed by its member's own rule, whose left and top of 0.10em are small offsets inside the
    // group. The media kind repeats its container's size in em for the inner frame.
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
    // The framework has already called SetUp before the body starts, so each turn first tears that
    // fixture down and then builds a new one. The SetUp of the last turn is matched by the
    // framework's own TearDown. Without the rebuild, objects and flags of one kind would still be
    // there for the next.
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CQELObject* object = AddKind(c.kind);
        // A null object ends the whole test here, because a fatal assertion returns from the
        // function. The kinds after it are then not run.
        ASSERT_NE(object, nullptr);
        EXPECT_TEXT_EQ(WriteObject(object, kCssPass | kRuleForm), c.expected);
    }
}

// Covers the nesting in the page body: container outside, anchor inside it, and the kind's own
// element innermost. The plain kind has no element of its own, so its anchor is empty, and a group
// puts its member's complete container inside the anchor.
TEST_F(ObjectHtmlTest, ContainerAnchorAndElementOfEveryKindInTheBody) {
    // Line breaks differ by kind and are part of the expectation: the image, group and media kinds
    // break the line before the closing anchor tag, while path, rectangle, ellipse and polygon
    // close it directly after the img tag.
    const KindCase cases[] = {
        {"plain", CQELGeometry::kKindPlain,
         "<div id=\"Oplain\" class=\"x\" data-p=\"50%\">\n"
         "<a href=\"http://example.org/a?b=1&amp;c=2\"></a>\n"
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
        // Has to be fatal, since the setters below dereference the object.
        ASSERT_NE(object, nullptr);
        object->SetLinkFlags(CQELObject::kLinkOn);
        object->SetLinkKind(2);
        object->SetLink("example.org/a?b=1&c=2");
        // This text goes into the container's opening tag straight after the id, so it has to
        // bring its own leading blank. The percent sign must come out unchanged, which would go
        // wrong if the text were ever used as a printf format.
        object->SetCode(" class=\"x\" data-p=\"50%\"");
        EXPECT_TEXT_EQ(WriteObject(object, 0, kNoExport | kOutputRelativeAddresses), c.expected);
    }
}

namespace {

// One row of the placement table. The placement and cssLayout words go to the object, pagePixels
// sets a flag on the page instead, and optionWord is handed to the writer, so a row can vary the
// object, the page or the pass on its own.
struct PlacementCase {
    const char* name;
    DWORD placement;
    DWORD cssLayout;
    bool pagePixels;
    DWORD optionWord;
    const char* expected;
};

} // namespace

// A 100 x 50 box centred on (400, 300) of an 800 x 600 target.
TEST_F(ObjectHtmlTest, PlacementGivesPixelsInEmOrPercentOfTheTarget) {
    // The box starts at 400 - 50 = 350 and 300 - 25 = 275, hence 35.00em and 27.50em. In percent,
    // the centre is 400 / 800 = 50% with a margin of minus half the width, which pulls the box
    // back to its place. The bottom edge near 325 of 600 gives 54% with a margin of minus the full
    // height. A left edge of 350 / 800 = 43.75 is written as 44%, and a width of 100 / 800 = 12.5
    // as 13%, so percentages are rounded to whole numbers, not cut off.
    const PlacementCase cases[] = {
        {"pixels", 0, 0, false, kCssPass | kRuleForm,
         "#Obox {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 35.00em;\n"
         "  top: 27.50em;\n"
         "  width: 10.00em;\n"
         "  height: 5.10em;\n"
         "}\n"
         "img#GGbox {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"centred in percent: margin of half the width",
         CQELObject::kPlaceXPercent | CQELObject::kAlignCentre, 0, false, kCssPass | kRuleForm,
         "#Obox {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 50%;\n"
         "  top: 27.50em;\n"
         "  width: 10.00em;\n"
         "  height: 5.10em;\n"
         "  margin-left: -5.00em;\n"
         "}\n"
         "img#GGbox {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"bottom in percent: margin of the height",
         CQELObject::kPlaceYPercent | CQELObject::kAlignBottom, 0, false, kCssPass | kRuleForm,
         "#Obox {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 35.00em;\n"
         "  top: 54%;\n"
         "  width: 10.00em;\n"
         "  height: 5.10em;\n"
         "  margin-top: -5.10em;\n"
         "}\n"
         "img#GGbox {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"width relative to the target",
         CQELObject::kPlaceXPercent | CQELObject::kPlaceWidthPercent, 0, false,
         kCssPass | kRuleForm,
         "#Obox {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 44%;\n"
         "  top: 27.50em;\n"
         "  width: 13%;\n"
         "  height: 5.10em;\n"
         "}\n"
         "img#GGbox {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"relative position: left and top 0", 0,
         CQELObject::kCssPositionRelative | CQELObject::kCssOverflowHidden, false,
         kCssPass | kRuleForm,
         "#Obox {\n"
         "  position: relative;\n"
         "  font-size: 10px;\n"
         "  overflow: hidden;\n"
         "  z-index: 7;\n"
         "  left: 0.00em;\n"
         "  top: 0.00em;\n"
         "  width: 10.00em;\n"
         "  height: 5.10em;\n"
         "}\n"
         "img#GGbox {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"page in pixels: the rule form without its bit, left in pixels",
         CQELObject::kPlaceXPercent | CQELObject::kAlignCentre, 0, true, kCssPass,
         "#Obox {\n"
         "  position: absolute;\n"
         "  font-size: 10px;\n"
         "  z-index: 7;\n"
         "  left: 35.00em;\n"
         "  top: 27.50em;\n"
         "  width: 10.00em;\n"
         "  height: 5.10em;\n"
         "}\n"
         "img#GGbox {\n"
         "  width: 100%;\n"
         "  height: 100%;\n"
         "}\n"},
        {"style-sheet pass without the rule form: nothing", 0, 0, false, kCssPass, ""},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto* box = new CQELEllipse(100, 50);
        // The bounds are relative to the object's centre, so they run from minus half to plus half
        // of the size. The written height is one pixel more than these bounds, 51 for 50, while
        // the width stays at 100.
        box->SetBoundRect(RECT{-50, -25, 50, 25});
        CQELObject* object = Place(box, "box", 400, 300);
        object->SetPlacementFlags(c.placement);
        object->SetCssLayoutFlags(c.cssLayout);
        // The flag belongs to the page, not to the object. With it set, the rule is written even
        // though the row leaves out kRuleForm, and the percent placement is ignored: left is
        // 35.00em instead of 50%, with no margin. The last row has the same option word without
        // this flag and yields no text.
        if (c.pagePixels)
            m_page->SetPageFlags(m_page->GetPageFlags() | CQELScene::kPageCentred);
        EXPECT_TEXT_EQ(WriteObject(object, c.optionWord), c.expected);
    }
}

// A rectangle with a flat fill and a thin line is a plain CSS box: its
// border goes into the rule and no picture is made.
TEST_F(ObjectHtmlTest, RectangleAsCssBoxCarriesBackgroundAndBorder) {
    // The line of 2 pixels adds one on each side: the left edge goes from 100 - 40 = 60 to 59, and
    // the size from 80 x 40 to 82 x 42. RGB keeps red in the lowest byte while CSS writes it
    // first, so 18, 52, 86 must come out as 12, 34, 56 in hexadecimal. Three different components
    // make a swapped order visible.
    CQELObject* object = Place(new CQELRect(80, 40), "panel", 100, 100, Flat(RGB(18, 52, 86)), 2);
    EXPECT_TEXT_EQ(WriteObject(object, kCssPass | kRuleForm), "#Opanel {\n"
                                                              "  position: absolute;\n"
                                                              "  font-size: 10px;\n"
                                                              "  z-index: 7;\n"
                                                              "  left: 5.90em;\n"
                                                              "  top: 7.90em;\n"
                                                              "  width: 8.20em;\n"
                                                              "  height: 4.20em;\n"
                                                              "  background-color: #123456;\n"
                                                              "  border-width: 2px;\n"
                                                              "  border-style: solid;\n"
                                                              "  border-color: #b4b4b4;\n"
                                                              "}\n");
    // With option word 0 the same object gives its body part. The container stays empty because
    // the rule above already draws everything, and there is no anchor because no link was set.
    EXPECT_TEXT_EQ(WriteObject(object, 0), "<div id=\"Opanel\">\n"
                                           "</div>\n"
                                           "\n");
}

// A damaged file's object may reach past the coordinate range: its box
// stops at the range's edges, and the rule and the element are still written.
TEST_F(ObjectHtmlTest, ObjectReachingPastTheCoordinateRangeIsStillWritten) {
    // Runs once without an outline and once with one, as a line width widens the box further. The
    // fixture is not rebuilt between the turns, so both objects go into the same one under the
    // same name.
    for (int lineWidth : {0, 3}) {
        SCOPED_TRACE(lineWidth);
        auto* plain = new CQELGeometry();
        // Each edge fits a signed 32-bit integer, but the distance between them, 4000000000, does
        // not, and the scale of 4 below takes the edges themselves out of range as well.
        plain->SetBoundRect(RECT{-2000000000, -2000000000, 2000000000, 2000000000});
        CQELObject* object = Place(plain, "huge", 100, 100, nullptr, lineWidth);
        object->SetScale(4, 4);
        const std::string rule = WriteObject(object, kCssPass | kRuleForm);
        // Shows that a width was written at all. Without this check the next one would also pass
        // on an empty rule.
        EXPECT_NE(rule.find("width: "), std::string::npos) << rule;
        // A width that wrapped around in 32 bits would turn negative: 4000000000 becomes
        // -294967296. The minus sign is therefore the mark of an overflow, and the exact clamped
        // value is left open.
        EXPECT_EQ(rule.find("width: -"), std::string::npos) << rule;
        const std::string body = WriteObject(object, 0);
        EXPECT_NE(body.find("<div id=\"O"), std::string::npos) << body;
    }
}

// Holds the expected text of both passes for one object, since the two can differ: an object may
// be hidden by its rule and still have its element in the body. An empty string means that the
// pass must write nothing.
struct VisibilityCase {
    const char* name;
    DWORD outputFlags;
    DWORD placement;
    const char* rule;
    const char* body;
};

// Three ways in which an object departs from the usual pair of rule and container: no output in
// either pass, a rule that only hides it, or a bare element with neither rule nor container.
TEST_F(ObjectHtmlTest, ExcludedHiddenAndInFlowObjects) {
    // The first row excludes the very page kind that the loop sets, so both passes stay silent. In
    // the second row the rule shrinks to display: none, but the body still carries the element. In
    // the third the img tag stands alone, without a line break after it.
    const VisibilityCase cases[] = {
        {"excluded from the page kind: nothing", kPageKindHtmlScripted, 0, "", ""},
        {"hidden in this layout: display none, written for the other", CQELObject::kHiddenDesktop,
         0, "#Otile {display: none}\n",
         "<div id=\"Otile\">\n"
         "<img id=\"GGtile\" src=\"tileGtilepg1p0.png\" alt=\"\"></div>\n"
         "\n"},
        {"in the flow: no container", 0, CQELObject::kPlaceInFlow, "",
         "<img id=\"GGtile\" src=\"tileGtilepg1p0.png\" alt=\"\">"},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Comes after SetUp, so that rebuilding the fixture cannot undo it. The first row depends
        // on it, because its exclusion names this page kind.
        SetPageTypeWord(kPageKindHtmlScripted);
        auto* box = new CQELEllipse(10, 10);
        box->SetBoundRect(RECT{-5, -5, 5, 5});
        CQELObject* object = Place(box, "tile", 10, 10);
        object->SetOutputFlags(c.outputFlags);
        object->SetPlacementFlags(c.placement);
        EXPECT_TEXT_EQ(WriteObject(object, kCssPass | kRuleForm), c.rule);
        EXPECT_TEXT_EQ(WriteObject(object, 0), c.body);
        // The layout word is read through a static function and so does not belong to this object.
        // If writing a hidden object left it changed, whatever is written next would see the wrong
        // layout.
        EXPECT_EQ(CQELMain::GetLayoutWord(), DWORD(kLayoutDesktopOnly));
    }
}

// A container that is not a form control, written by the form writer: the
// anchor goes into the page body, never into the style sheet.
TEST_F(ObjectHtmlTest, FormWriterKeepsTheAnchorOutOfTheStyleSheet) {
    CQELObject* object = Place(new CQELRect(80, 40), "cell", 100, 100, Flat(RGB(255, 0, 0)), 1);
    object->SetRectCssBackground(1);
    object->SetLinkFlags(CQELObject::kLinkOn);
    object->SetLinkKind(2);
    // The quotes inside the address would end the href attribute early, so the body pass has to
    // write them as &quot;.
    object->SetLink("example.org/\"x\"");
    // Calls WriteHTMLDiv directly inside Run, which supplies the context and returns the text
    // written. The z-index goes in by pointer and shows up as 3 in the rule. The return value 1
    // stands for success, against the 0 expected at the end of the test.
    auto writeDiv = [&](DWORD optionWord) {
        return Run(optionWord, kNoExport, [&](CPublishContext& context) {
            const int zIndex = 3;
            EXPECT_EQ(object->WriteHTMLDiv(&context, &zIndex, kPageBox, m_page), 1);
        });
    };
    // This writer's rule has its own layout: the first declaration follows the brace on the same
    // line, no line break comes after the closing brace, and there are no left, top, width or
    // height lines. Of the two font-size declarations the later one, 1px, takes effect, as CSS
    // lets the last of equal weight win.
    EXPECT_TEXT_EQ(writeDiv(kCssPass | kRuleForm), "#Ocell {  z-index: 3;\n"
                                                   "  position: absolute;\n"
                                                   "  font-size: 10px;\n"
                                                   "  font-size: 1px;\n"
                                                   "  background-color: #ff0000;\n"
                                                   "  border-width: 1px;\n"
                                                   "  border-style: solid;\n"
                                                   "  border-color: #b4b4b4;\n"
                                                   "}");
    EXPECT_TEXT_EQ(writeDiv(0), "<div id=\"Ocell\">\n"
                                "<a href=\"http://example.org/&quot;x&quot;\">\n"
                                "<img id=\"GGcell\" src=\"cellGcellshd1pg1p0.png\" alt=\"\"></a>\n"
                                "</div>\n");

    // A context that did not come from Run makes the writer return 0 instead of 1. The z-index
    // pointer is null here as well.
    CPublishContext noFile;
    EXPECT_EQ(object->WriteHTMLDiv(&noFile, nullptr, kPageBox, m_page), 0);
}

// Calls the builders one by one on a single string. Each appends to what is already there, so the
// order of the calls is the order of the declarations in the expected text.
TEST_F(ObjectHtmlTest, FragmentBuilders) {
    CQELObject* object = Place(new CQELRect(80, 40), "frag", 100, 100, Flat(RGB(1, 2, 3)), 2);
    object->SetRectCssBackground(1);
    object->SetBehaviourFlags(CQELObject::kHiddenWhileLoading);
    object->SetCssLayoutFlags(CQELObject::kCssOverflowScroll);
    CString css;
    // This fragment has neither indent nor line break, which is why the z-index declaration
    // continues on the same line in the expected text.
    EXPECT_TRUE(object->WriteVisibilityCSS(css));
    EXPECT_TRUE(object->WriteZIndexCSS(css, 12));
    EXPECT_TRUE(object->WritePositionCSS(css));
    EXPECT_TRUE(object->WriteOverflowCSS(css, CQELGeometry::kKindRect));
    EXPECT_TRUE(object->WriteFontCSS(css));
    // The background builder takes a publish context, so it is called inside Run. It still appends
    // to the shared string, and the text that Run returns is not used.
    Run(0, 0,
        [&](CPublishContext& context) { EXPECT_TRUE(object->WriteBackgroundCSS(css, &context)); });
    EXPECT_TRUE(object->WriteBorderCSS(css));
    // Returns true although it adds nothing for a rectangle: the border lines are followed
    // directly by left. A true result therefore does not mean that text was appended.
    EXPECT_TRUE(object->WriteTextAlignCSS(css, CQELGeometry::kKindRect));
    // The rectangle's left and top are taken off the object's own position: 100 - 40 - 20 = 40 and
    // 100 - 20 - 10 = 70. The size stays at 80 x 40, so the line width of 2 is not added here,
    // unlike in the rule of the complete object.
    EXPECT_TRUE(object->WriteBoxCSS(css, RECT{20, 10, 0, 0}));
    EXPECT_TEXT_EQ(std::string(css.GetString()), "visibility:hidden;  z-index: 12;\n"
                                                 "  position: absolute;\n"
                                                 "  font-size: 10px;\n"
                                                 "  overflow: scroll;\n"
                                                 "  font-size: 1px;\n"
                                                 "  background-color: #010203;\n"
                                                 "  border-width: 2px;\n"
                                                 "  border-style: solid;\n"
                                                 "  border-color: #b4b4b4;\n"
                                                 "  left: 4.00em;\n"
                                                 "  top: 7.00em;\n"
                                                 "  width: 8.00em;\n"
                                                 "  height: 4.00em;\n");

    // An object that was given no geometry. These four builders must report false and leave the
    // string untouched, the background builder even with a null context.
    CQELObject empty;
    CString none;
    EXPECT_FALSE(empty.WriteBackgroundCSS(none, nullptr));
    EXPECT_FALSE(empty.WriteFontCSS(none));
    EXPECT_FALSE(empty.WriteBorderCSS(none));
    EXPECT_FALSE(empty.WriteBoxCSS(none, kPageBox));
    EXPECT_TRUE(none.IsEmpty());
}

// The C library's number formatting follows the locale, and German uses a comma as decimal sign.
// CSS accepts only a period, so a browser would drop a declaration such as 6,80em.
TEST_F(ObjectHtmlTest, CommaDecimalLocaleStillWritesPeriods) {
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    // Skipping also returns from the test. Going on with a null locale would prove nothing,
    // because uselocale then only reports the current locale without changing it.
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    auto* box = new CQELEllipse(66, 24);
    box->SetBoundRect(RECT{-33, -12, 33, 12});
    // The position and size give tenths that are not zero: 101 - 33 = 68 is 6.80em and 57 - 12 =
    // 45 is 4.50em. A decimal sign that follows the locale is visible in each of the four lengths.
    CQELObject* object = Place(box, "dec", 101, 57);
    // Switches the locale of the calling thread only and returns the one to put back.
    const locale_t previous = uselocale(german);
    const std::string rule = WriteObject(object, kCssPass | kRuleForm);
    // The old locale has to be back before the German one is freed, since freeing a locale still
    // in use is undefined. The comparison waits until after this, so a failing check cannot leave
    // the thread in the German locale.
    uselocale(previous);
    freelocale(german);
    EXPECT_TEXT_EQ(rule, "#Odec {\n"
                         "  position: absolute;\n"
                         "  font-size: 10px;\n"
                         "  z-index: 7;\n"
                         "  left: 6.80em;\n"
                         "  top: 4.50em;\n"
                         "  width: 6.60em;\n"
                         "  height: 2.50em;\n"
                         "}\n"
                         "img#GGdec {\n"
                         "  width: 100%;\n"
                         "  height: 100%;\n"
                         "}\n");
}
