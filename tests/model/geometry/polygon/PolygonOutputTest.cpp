// What a polygon publishes: its SVG element and its script data.
#include "model/geometry/polygon/Polygon.h"

#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Points = std::vector<POINT>;

class PolygonOutputTest : public ModelTest {
protected:
    // The base set-up runs first, so that the placeholder goes into a fresh model. The indexes
    // matter because they are printed as the first argument of initPlg.
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0: the polygons below take index 1 on
    }

    static CQELPolygon* NewPolygon(const Points& points, bool open) {
        auto* polygon = new CQELPolygon;
        polygon->SetPoints(points.data(), int(points.size()));
        polygon->SetOpen(open);
        return polygon;
    }

    // The motion controls are set up after the points, since there is one per vertex. Frames are
    // then given in vertex order, and the list must not be longer than the vertices, because each
    // control is used without a null check.
    static CQELPolygon* NewMotionPath(const Points& points, bool open,
                                      const std::vector<int32_t>& frames) {
        CQELPolygon* polygon = NewPolygon(points, open);
        polygon->InitMotionCtrls(1);
        for (size_t i = 0; i < frames.size(); ++i)
            polygon->GetMotionCtrl(int(i))->frame = frames[i];
        return polygon;
    }

    // The object may be null; it decides only whether an open polygon is written as filled. The
    // size and texts in the arguments are fixed values that the expected strings do not show.
    static std::string Svg(CQELPolygon& polygon, CQELObject* object) {
        OutputCapture output;
        CPublishContext context;
        context.SetPageFile(output.File());
        const CGeometryHTMLArgs args(object, RECT{0, 0, 10, 10}, 0, 0, "", "", 0, "", nullptr);
        EXPECT_EQ(polygon.WriteSVG(&context, args), 1);
        context.SetPageFile(nullptr); // the capture keeps its stream
        return output.Text();
    }

    static std::string Script(CQELPolygon& polygon, DWORD outputFlags = 0) {
        OutputCapture output;
        EXPECT_EQ(polygon.WriteGeometryInitJS(output.File(), 0, outputFlags), 1);
        return output.Text();
    }

    // The motion part of the script data.
    static std::string MotionScript(CQELPolygon& polygon, DWORD outputFlags = 0) {
        const std::string script = Script(polygon, outputFlags);
        // The first "pts);" closes the initPlg call, because the array before it ends in a number.
        // Adding 6, the length of that text with its line break, leaves just what follows the
        // outline. The script must therefore contain an initPlg line.
        const size_t start = script.find("pts);\n") + 6;
        return script.substr(start);
    }
};

} // namespace

// ---- SVG ---------------------------------------------------------------------------

TEST_F(PolygonOutputTest, OpenPolygonIsAnUnfilledPolylineUnlessItsObjectHasAShading) {
    CQELPolygon* polygon =
        NewPolygon({{0, 0}, {10, 5}, {20, 0}, {30, 5}, {40, 0}, {50, 5}, {60, 0}}, true);
    polygon->SetName("Zig");
    polygon->SetStrokeColor(RGB(255, 8, 0));
    polygon->SetStrokeWidth(2);
    // Vertices are written five to a line, so the sixth starts a new one. Both element forms share
    // this text.
    const std::string points = " points=\"\n 0,0 10,5 20,0 30,5 40,0\n    50,5 60,0\"/>\n";
    // The colour parts are padded to three places, which is where the double blanks come from, and
    // the id is the name with a G in front.
    const std::string polyline =
        "<polyline id=\"GZig\" style=\"fill:none;stroke:rgb(255,  8,  0);stroke-width:2;\"" +
        points;
    const std::string filled =
        "<polygon id=\"GZig\" style=\"stroke:rgb(255,  8,  0);stroke-width:2;\"" + points;

    CQELObject plain;
    CQELObject shaded;
    shaded.SetAttribute(new CQELAttribute);
    const struct {
        const char* what;
        bool open;
        CQELObject* object;
        // A reference, not a copy: it is bound to the two strings above, which outlive the table.
        const std::string& expected;
    } kCases[] = {
        {"open without object", true, nullptr, polyline},
        {"open, object without shading", true, &plain, polyline},
        {"open, object with shading", true, &shaded, filled},
        {"closed without object", false, nullptr, filled},
        {"closed, object without shading", false, &plain, filled},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // One polygon serves for all the cases, so the open state has to be set again in each.
        polygon->SetOpen(c.open);
        EXPECT_TEXT_EQ(Svg(*polygon, c.object), c.expected);
    }
}

// ---- Script data ----------------------------------------------------------------------

TEST_F(PolygonOutputTest, ClosedPolygonRepeatsItsFirstVertexAndBreaksAfterVertexFifteen) {
    // Sixteen vertices fill the first line exactly, so the repeated first vertex is what lands
    // after the break. The count at the end of initPlg includes it: 16 + 1 = 17.
    Points line;
    for (int i = 0; i < 16; ++i)
        line.push_back(POINT{i, 0});
    CQELPolygon* polygon = NewPolygon(line, false);
    // Sides of 1 and a closing side of 15; a box of 15 x 1 grown by twice a
    // stroke of at least 1.
    EXPECT_TEXT_EQ(Script(*polygon),
                   "var pts =new  Array(\n"
                   "0,0,1,0,2,0,3,0,4,0,5,0,6,0,7,0,8,0,9,0,10,0,11,0,12,0,13,0,14,0,15,0\n"
                   ",0,0);\n\n"
                   "initPlg(1,3,30,17,3,17,pts);\n");

    CQELPolygon* open = NewPolygon({{0, 0}, {30, 40}, {30, 0}}, true);
    open->SetStrokeWidth(3);
    // An open polygon repeats no vertex, so the count stays 3 and the length is 50 + 40 = 90
    // without the side back. The box of 30 x 40 grows by twice the stroke of 3, to 36 x 46.
    EXPECT_TEXT_EQ(Script(*open), "var pts =new  Array(\n"
                                  "0,0,30,40,30,0);\n\n"
                                  "initPlg(2,11,90,36,46,3,pts);\n");
}

TEST_F(PolygonOutputTest, MotionPathWritesOneEntryPerVertexAndExtrapolatesTheClosingSide) {
    CQELPolygon* square =
        NewMotionPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, {0, 10, 20, 30});
    // A scale unlike the default makes entry 0 recognisable, so that its return in the closing
    // entry can be seen.
    square->GetMotionCtrl(0)->scaleX = 2.5;
    // The rotation is stored in radians and written in degrees: 0.5 becomes 28.65.
    square->GetMotionCtrl(1)->rotation = 0.5;
    // The closing entry takes entry 0's values and the pace of the last side
    // over the fourth: 30 + 10 frames.
    EXPECT_TEXT_EQ(Script(*square), "var pts =new  Array(\n"
                                    "0,0,10,0,10,10,0,10,0,0);\n\n"
                                    "initPlg(1,3,40,12,12,5,pts);\n"
                                    "var pts =new  Array(5\n"
                                    ",2.50,1.00,0,0,0.00,1.00,1.00,10,10,28.65"
                                    ",1.00,1.00,20,20,0.00,1.00,1.00,30,30,0.00"
                                    ",2.50,1.00,40,0,0.00);\n\n"
                                    "initMot(1,1,30,5,pts);\n");
}

TEST_F(PolygonOutputTest, LongMotionEntriesCarryColoursAndWidthFiveToALine) {
    Points points;
    std::vector<int32_t> frames;
    for (int i = 0; i < 7; ++i) {
        points.push_back(POINT{i * 3, i * 4});
        frames.push_back(i * 2);
    }
    CQELPolygon* path = NewMotionPath(points, true, frames);
    MotionCtrl* first = path->GetMotionCtrl(0);
    first->strokeColor = 0xFFFFFFFF;
    first->firstColor = 0x00102030;
    first->secondColor = 0x00FF0000;
    first->strokeWidth = 4;
    // Flag 0x80 raises an entry from five values to nine by adding three colours and a width.
    // Colours are printed as signed decimals, so 0xFFFFFFFF becomes -1 and 0x00102030 becomes
    // 1056816. The fourth value is the distance along the path, which grows by 5 per side of 3 and
    // 4. The path is open, so seven vertices give seven entries.
    EXPECT_TEXT_EQ(MotionScript(*path, 0x80), "var pts =new  Array(9\n"
                                              ",1.00,1.00,0,0,0.00,-1,1056816,16711680,4"
                                              ",1.00,1.00,2,5,0.00,0,0,0,0"
                                              ",1.00,1.00,4,10,0.00,0,0,0,0"
                                              ",1.00,1.00,6,15,0.00,0,0,0,0"
                                              ",1.00,1.00,8,20,0.00,0,0,0,0"
                                              ",1.00,1.00,10,25,0.00,0,0,0,0\n"
                                              ",1.00,1.00,12,30,0.00,0,0,0,0);\n\n"
                                              "initMot(1,1,30,7,pts);\n");
}

TEST_F(PolygonOutputTest, ClosingFrameOfShortAndFlatMotionPaths) {
    // The expected text is the last entry of the array, whose third value is the extrapolated
    // frame. In the final case the missing length counts as 1: 14 + (10 - 14) x 10 + 0.5 is -25.5,
    // truncated to -25.
    const struct {
        const char* what;
        Points points;
        std::vector<int32_t> frames;
        const char* closingEntry;
    } kCases[] = {
        {"one vertex: one frame on", {{5, 5}}, {7}, ",1.00,1.00,8,0,0.00);"},
        // Back over the only side: twice the frame of the second vertex.
        {"two vertices", {{0, 0}, {10, 0}}, {3, 12}, ",1.00,1.00,24,0,0.00);"},
        // 50 + (30 - 50) / (30 - 70) x 50 + 0.5, truncated.
        {"triangle", {{0, 0}, {30, 0}, {30, 40}}, {0, 30, 50}, ",1.00,1.00,75,0,0.00);"},
        // The last side has no length: the pace is taken per unit.
        {"last side empty", {{0, 0}, {10, 0}, {10, 0}}, {0, 10, 14}, ",1.00,1.00,-25,0,0.00);"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty model, so the placeholder that the set-up made has to be
        // created again.
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        CQELPolygon* path = NewMotionPath(c.points, false, c.frames);
        const std::string motion = MotionScript(*path);
        const std::string ending = std::string(c.closingEntry) + "\n\n";
        ASSERT_GE(motion.size(), ending.size()) << motion;
        const size_t initMot = motion.find("initMot(");
        ASSERT_NE(initMot, std::string::npos) << motion;
        // Compares only the text directly before the initMot call, so earlier entries cannot
        // satisfy the check by accident.
        EXPECT_EQ(motion.substr(initMot - ending.size(), ending.size()), ending) << motion;
        // The closing entry exists in the output alone; writing it must not add a motion control
        // to the path.
        EXPECT_EQ(path->GetMotionCount(), int(c.points.size()));
    }
}
