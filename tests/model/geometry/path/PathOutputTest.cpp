/*
 * Paths built from flagged points are written out as SVG and as script data, and the text is
 * compared with expected output held in case tables. Each row sets up a fresh path, a fixture
 * helper captures what the writer puts on a stream, and a diff that must come out empty decides
 * the row. The expected strings pin spacing and line breaks as well as coordinates, so a change of
 * formatting fails here too.
 */
#include "model/geometry/path/PathTestSupport.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/GoldenText.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PathOutputTest : public PathTestBase {
protected:
    static std::string Svg(CQELPath& path) {
        OutputCapture capture;
        CPublishContext context;
        context.SetPageFile(capture.File());
        const CGeometryHTMLArgs args(nullptr, RECT{0, 0, 0, 0}, 0, 0, "", "", 0, "", nullptr);
        EXPECT_EQ(path.WriteSVG(&context, args), 1);
        context.SetPageFile(nullptr); // the capture closes its own stream
        return capture.Text();
    }
    static std::string Script(CQELPath& path) {
        return CapturedOutput(
            [&](FILE* file) { EXPECT_EQ(path.WriteGeometryInitJS(file, 0, 0), 1); });
    }
};

// The points lie ten apart along y = 0. The first has flag 0, which starts a figure, the others
// flag 1, a line to the point; a count of 0 gives no points.
std::vector<FlaggedPathPoint> Polyline(int count) {
    std::vector<FlaggedPathPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({10 * i, 0, i == 0 ? 0 : 1});
    return points;
}

// Colour parts are padded to three places, so 5 becomes "  5". The test loop has to set exactly
// this name, colour and width, as only the rest of the text varies by row.
const char* const kSvgStart =
    "<path id=\"GOutline\" style=\"stroke:rgb(  5, 60,200);stroke-width:2;\" d=\"\n";

} // namespace

TEST_F(PathOutputTest, SvgPathDataWalksTheFiguresByTheirFlags) {
    struct Case {
        const char* what;
        std::vector<FlaggedPathPoint> points;
        BOOL open;
        std::string data;
    };
    // Flag 0 starts a figure at 0,0 and again at 20,20. When closed, the first figure gets an
    // explicit line back to 0,0, while the last is left to the z.
    const std::vector<FlaggedPathPoint> twoFigures = {
        {0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {20, 20, 0}, {30, 20, 1}};
    // An ellipse comes as two corners: 10,10 and 30,20 give radii 10 and 5 and a start at 10,15.
    // Its arc ends one unit away, at 10,16, because SVG draws nothing for an arc whose ends
    // coincide. In curves, flag 16 marks the two control points before an end point.
    const std::vector<Case> cases = {
        {"closed figures close back to their start", twoFigures, FALSE,
         "M 0,0 L 10,0 L 10,10 L 0,0 M 20,20 L 30,20  z\"/>\n"},
        {"open figures stay open", twoFigures, TRUE, "M 0,0 L 10,0 L 10,10 M 20,20 L 30,20 \"/>\n"},
        {"rectangle figure",
         {{0, 0, 0}, {10, 0, 1}, {5, 5, 5}, {25, 15, 15}},
         FALSE,
         "M 0,0 L 10,0 L      0,     0 M 5,5 L 25,5 25,15 5,15 5,5  z\"/>\n"},
        {"ellipse figure",
         {{0, 0, 0}, {4, 0, 1}, {10, 10, 3}, {30, 20, 13}},
         FALSE,
         "M 0,0 L 4,0 L 0,0 M 10,15 A 10,5 0 1,1 10,16  z\"/>\n"},
        {"ellipse without its second corner", {{10, 10, 3}}, TRUE, "\"/>\n"},
        {"curves in a row",
         {{0, 0, 0}, {0, 10, 16}, {10, 10, 16}, {10, 0, 6}, {20, 0, 16}, {20, -10, 16}, {30, 0, 1}},
         FALSE,
         "M 0,0 C 0,10 10,10 10,0 C 20,0 20,-10 30,0  z\"/>\n"},
        {"curve after a line",
         {{0, 0, 0}, {10, 0, 1}, {20, 0, 6}, {20, 10, 16}, {30, 10, 16}, {30, 0, 1}},
         FALSE,
         "M 0,0 L 10,0 L 20,0 C 20,10 30,10 30,0  z\"/>\n"},
        {"curve from the first point",
         {{0, 0, 6}, {0, 5, 16}, {5, 5, 16}, {5, 0, 1}},
         FALSE,
         "M 0,0 C 0,5 5,5 5,0  z\"/>\n"},
        {"closing curve is left to the z",
         {{0, 0, 0}, {10, 0, 1}, {0, 0, 6}, {0, 0, 16}, {0, 0, 16}},
         FALSE,
         "M 0,0 L 10,0 L 0,0  z\"/>\n"},
        {"a break after twelve pairs", Polyline(14), TRUE,
         "M 0,0 L 10,0 L 20,0 L 30,0 L 40,0 L 50,0 L 60,0 L 70,0 L 80,0 L 90,0 L 100,0 L "
         "110,0 \nL 120,0 L 130,0 \"/>\n"},
        {"a figure that passes twelve pairs breaks after it",
         {{0, 0, 0},
          {1, 0, 1},
          {2, 0, 1},
          {3, 0, 1},
          {4, 0, 1},
          {5, 0, 1},
          {0, 0, 3},
          {2, 2, 13},
          {9, 9, 1}},
         TRUE,
         "M 0,0 L 1,0 L 2,0 L 3,0 L 4,0 L 5,0 M 0,1 A 1,1 0 1,1 0,2 \nL 9,9 \"/>\n"},
        // A close command with nothing before it is an error to a browser.
        {"no points: empty data, no close", {}, FALSE, "\"/>\n"},
        {"closed, with no whole figure: no close", {{10, 10, 3}}, FALSE, "\"/>\n"},
    };
    for (const Case& c : cases) {
        TestPath path(c.points);
        path.SetName("Outline");
        path.SetStrokeColor(RGB(5, 60, 200));
        path.SetStrokeWidth(2);
        path.SetOpen(c.open);
        EXPECT_EQ(golden_text::UnifiedDiff(kSvgStart + c.data, Svg(path)), "") << c.what;
    }
}

TEST_F(PathOutputTest, ScriptDataListsEveryPointAndClosesFiguresThatEndInALine) {
    struct Case {
        const char* what;
        std::vector<FlaggedPathPoint> points;
        BOOL open;
        int strokeWidth;
        std::string text;
    };
    std::vector<FlaggedPathPoint> twoFigures = Polyline(10);
    // A second figure now starts at x = 50, so the first ends in a line at x = 40 and gets the
    // extra entry 0,0,1. Ten points thus give eleven entries.
    twoFigures[5].flag = 0;
    // The third argument of initPth agrees with the length of the line through the points, back to
    // the first if closed: 10 + 10 + 14.1 + 10 + 36.1 gives 80 in the first row. The next two are
    // the box size plus twice the stroke width, 30 + 4 and 20 + 4; a stroke width of 0 or -3
    // counts as 1, and so does a height of 0. The last is the number of entries, closing ones
    // included.
    const std::vector<Case> cases = {
        {"closed path with two figures",
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {20, 20, 0}, {30, 20, 1}},
         FALSE,
         2,
         "var pts =new  Array(\n0,0,0,10,0,1,10,10,1,0,0,1,20,20,0,30,20,1);\n\n"
         "initPth(1,3,80,34,24,6,pts);\n"},
        {"open path breaks after the tenth entry", Polyline(12), TRUE, 0,
         "var pts =new  Array(\n0,0,0,10,0,1,20,0,1,30,0,1,40,0,1,50,0,1,60,0,1,70,0,1,80,0,1,"
         "90,0,1,100,0,1\n,110,0,1);\n\ninitPth(1,11,110,112,3,12,pts);\n"},
        {"the closing entry counts towards the break", twoFigures, FALSE, 0,
         "var pts =new  Array(\n0,0,0,10,0,1,20,0,1,30,0,1,40,0,1,0,0,1,50,0,0,60,0,1,70,0,1,"
         "80,0,1,90,0,1\n);\n\ninitPth(1,3,180,92,3,11,pts);\n"},
        {"a curve needs no closing entry",
         {{0, 0, 0}, {0, 10, 16}, {10, 10, 16}, {10, 0, 6}, {30, 0, 0}, {40, 0, 1}},
         FALSE,
         -3,
         "var pts =new  Array(\n0,0,0,0,10,16,10,10,16,10,0,6,30,0,0,40,0,1);\n\n"
         "initPth(1,3,100,42,12,6,pts);\n"},
    };
    for (const Case& c : cases) {
        TestPath path(c.points);
        path.SetOpen(c.open);
        path.SetStrokeWidth(c.strokeWidth);
        path.RecalcBounds();
        EXPECT_EQ(golden_text::UnifiedDiff(c.text, Script(path)), "") << c.what;
    }
}
