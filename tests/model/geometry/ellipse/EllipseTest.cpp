/*
 * Exercises the ellipse shape through its public methods, from construction and sizing over
 * outline points and handle dragging to copies and the published SVG and script text. Most tests
 * start from NewOval, a 100 x 60 ellipse about the origin, so a point at angle a can be worked out
 * as (50 cos a, 30 sin a). Angles are in radians and grow from positive x towards positive y. The
 * model and its view mapping are shared state behind CQELMain: SetUp puts element 0 in place
 * before each test, and the tests that publish several cases reset the model and add that element
 * again for each one.
 */
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/PointExpectations.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// This is 6.2831854, a little more than two pi (6.28318531). The excess lets a walk in 4 degree
// steps from 0 still reach 360 degrees before it passes the end angle.
constexpr double kTurn = CQELEllipse::kFullTurn;
// Taken from the exact pi and not from kTurn, so four quarters come to slightly less than kTurn.
constexpr double kQuarter = std::numbers::pi / 2;

class EllipseTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
    // A 100 x 60 ellipse centred on the origin.
    static CQELEllipse* NewOval(double start = 0.0, double end = kTurn) {
        auto* ellipse = new CQELEllipse(0, 0);
        ellipse->SetSize(100, 60);
        ellipse->SetAngles(start, end);
        return ellipse;
    }
    // Both buffers get exactly the room that GetDrawPointCount announces, so GetDrawPoints must
    // not write more than that. The points are then cut to the number it returned, which lets
    // callers compare the size with the announced count. The flags keep the announced size.
    static std::vector<POINT> DrawPoints(const CQELEllipse& ellipse, std::vector<int>* flags) {
        std::vector<POINT> points(size_t(ellipse.GetDrawPointCount()));
        std::vector<int> pointFlags(points.size());
        points.resize(size_t(ellipse.GetDrawPoints(points.data(), pointFlags.data())));
        if (flags)
            *flags = pointFlags;
        return points;
    }
};

} // namespace

// ---- Construction, bounds, size ----------------------------------------------------

TEST_F(EllipseTest, ConstructionPlacesTheSecondCornerFromTheDefaultBox) {
    struct Case {
        int width;
        int height;
        POINT first;
        POINT second;
        RECT box;
    };
    for (const Case& c : {
             // In both rows the first corner is minus half the size and the second is (-50 +
             // width, -50 + height). For 40 x 20 that gives (-20, -10) and (-10, -30). The second
             // corner lies above the first, and the box still comes out ordered as (-20, -30) to
             // (-10, -10).
             Case{0, 0, {0, 0}, {-50, -50}, {-50, -50, 0, 0}},
             Case{40, 20, {-20, -10}, {-10, -30}, {-20, -30, -10, -10}},
         }) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CQELEllipse ellipse(c.width, c.height);
        EXPECT_EQ(ellipse.GetKind(), CQELGeometry::kKindEllipse);
        EXPECT_STREQ(ellipse.GetTypeName(), "Ellipse");
        EXPECT_POINTS(ellipse.GetFirstCorner(), c.first);
        EXPECT_POINTS(ellipse.GetSecondCorner(), c.second);
        const RECT& box = ellipse.GetBoundRect();
        // RECT has no comparison of its own, so the sides are compared as vectors, which also
        // print their values on a failure.
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
        EXPECT_EQ(ellipse.GetAngleStep(), 4);
        EXPECT_EQ(ellipse.GetStartAngle(), 0.0);
        EXPECT_EQ(ellipse.GetEndAngle(), 6.2831854);
        EXPECT_TRUE(ellipse.IsFull());
    }
}

TEST_F(EllipseTest, SetSizeCentresTheCornersAndAZeroWidthGetsOneUnit) {
    CQELEllipse* ellipse = NewOval();
    // Halves are truncated and the far corner takes the rest: 7 / 2 is 3, so x runs from -3 to 4,
    // and 9 / 2 is 4, so y runs from -4 to 5.
    ellipse->SetSize(7, 9);
    EXPECT_POINTS(ellipse->GetFirstCorner(), (POINT{-3, -4}));
    EXPECT_POINTS(ellipse->GetSecondCorner(), (POINT{4, 5}));
    // The width of 0 is raised to 1 first; half of 1 truncates to 0, so the box runs from 0 to 1.
    ellipse->SetSize(0, 10);
    EXPECT_EQ(ellipse->GetBoundRect().left, 0);
    EXPECT_EQ(ellipse->GetBoundRect().right, 1);
    EXPECT_EQ(ellipse->GetWidth(), 1);
}

TEST_F(EllipseTest, RecenterMovesBoxAndCornersAndReturnsTheOldCentre) {
    CQELEllipse* ellipse = NewOval();
    // The two corner handles make a 60 x 60 box from (-20, -10) to (40, 50). Its centre is (10,
    // 20), and taking that off both corners leaves 30 on every side of the origin.
    ellipse->MoveHandle(0, POINT{-20, -10}, 0);
    ellipse->MoveHandle(1, POINT{40, 50}, 0);
    EXPECT_POINTS(ellipse->Recenter(), (POINT{10, 20}));
    EXPECT_POINTS(ellipse->GetFirstCorner(), (POINT{-30, -30}));
    EXPECT_POINTS(ellipse->GetSecondCorner(), (POINT{30, 30}));
    EXPECT_EQ(ellipse->GetBoundRect().left, -30);
    EXPECT_EQ(ellipse->GetBoundRect().bottom, 30);
}

TEST_F(EllipseTest, PathMeasuresComeFromTheAngles) {
    CQELEllipse* quarter = NewOval(0, kQuarter);
    EXPECT_POINTS(quarter->GetStartPoint(), (POINT{50, 0}));
    EXPECT_POINTS(quarter->GetEndPoint(), (POINT{0, 30}));
    // The length is the sweep in radians with its fraction dropped: 1.57 gives 1, and 6.28 gives
    // 6.
    EXPECT_EQ(quarter->GetPathLength(), 1);
    EXPECT_EQ(NewOval()->GetPathLength(), 6);
    // Vertex indices from 0 to 360 come back unchanged, even on this quarter whose sweep is only
    // 90 degrees. Indices outside that range give -1.
    const std::pair<int, int> lengths[] = {{0, 0}, {360, 360}, {361, -1}, {-1, -1}};
    for (auto [index, length] : lengths)
        EXPECT_EQ(quarter->GetLengthToVertex(index), length) << index;
}

// ---- Outline -----------------------------------------------------------------------------

TEST_F(EllipseTest, OutlineCountsAndFlagsFollowFullPartialAndOpen) {
    struct Case {
        const char* name;
        double end;
        BOOL open;
        // The outline is the short list of defining points: two box corners, plus the two ends of
        // the arc for a partial ellipse. The draw count is the number of points along the curve
        // itself.
        int outline;
        std::vector<int> outlineFlags;
        int draw;
    };
    for (const Case& c : {
             // 0, 4, ... 360 degrees (the end angle lies just above a full
             // turn), the end point and the closing point.
             Case{"full", kTurn, FALSE, 2, {3, 13}, 93},
             Case{"full, open", kTurn, TRUE, 2, {3, 13}, 93},
             // 0 to 180 degrees, the end point, the centre, the closing point.
             Case{"half, closed", 3.1415927, FALSE, 4, {4, 14, 14, 14}, 49},
             Case{"half, open", 3.1415927, TRUE, 4, {4, 14, 14, 14}, 47},
         }) {
        SCOPED_TRACE(c.name);
        CQELEllipse* ellipse = NewOval(0, c.end);
        ellipse->SetOpen(c.open);
        EXPECT_EQ(ellipse->GetOutlinePointCount(), c.outline);
        // Four is the largest outline count among the cases.
        POINT points[4];
        int flags[4];
        ASSERT_EQ(ellipse->GetOutlinePoints(points, flags), c.outline);
        EXPECT_EQ(std::vector<int>(flags, flags + c.outline), c.outlineFlags);
        // From 0 to 180 degrees there are 46 steps, and the end point makes 47. Closing the half
        // through the centre and back to the start adds two more, which gives 49. A full ellipse
        // keeps its closing point even when it is open, so both full cases give 93.
        EXPECT_EQ(ellipse->GetDrawPointCount(), c.draw);
        std::vector<int> drawFlags;
        EXPECT_EQ(DrawPoints(*ellipse, &drawFlags).size(), size_t(c.draw));
        EXPECT_EQ(drawFlags[0], 0);
        for (size_t i = 1; i < drawFlags.size(); ++i)
            ASSERT_EQ(drawFlags[i], 1) << i;
        // One buffer serves both calls, so the hit outline and the device points may not need more
        // room than the draw count. GetHitOutline also has to accept null for the flags.
        std::vector<POINT> hit(size_t(c.draw));
        EXPECT_EQ(ellipse->GetHitOutline(hit.data(), nullptr), c.draw);
        EXPECT_EQ(ellipse->GetDevicePoints(hit.data()), c.draw);
    }
}

TEST_F(EllipseTest, OutlinePointsAreTheBoxAndForAPartialEllipseItsEnds) {
    // 3.1415927 is just above pi, so the step at 180 degrees still falls within the sweep.
    CQELEllipse* ellipse = NewOval(0, 3.1415927);
    POINT points[4];
    ASSERT_EQ(ellipse->GetOutlinePoints(points, nullptr), 4);
    // cos(3.1415927) lies just above -1: the truncated x is -49.
    EXPECT_POINTS(std::vector<POINT>(points, points + 4),
                  (std::vector<POINT>{{-50, -30}, {50, 30}, {50, 0}, {-49, 0}}));
}

TEST_F(EllipseTest, DrawPointsRoundAndTheHitOutlineTruncatesTheOffsets) {
    CQELEllipse* full = NewOval();
    const std::vector<POINT> draw = DrawPoints(*full, nullptr);
    std::vector<POINT> hit(draw.size());
    // Both lists hold the same points in the same order, so equal indices can be compared. Steps
    // of 4 degrees fill 0 to 90, and the end and closing points follow at 91 and 92.
    ASSERT_EQ(full->GetHitOutline(hit.data(), nullptr), 93);
    EXPECT_POINTS(draw[0], (POINT{50, 0}));
    EXPECT_POINTS(draw[1], (POINT{50, 2})); // 4 degrees: (49.88, 2.09)
    EXPECT_POINTS(hit[1], (POINT{49, 2}));
    EXPECT_POINTS(draw[91], (POINT{50, 0})); // the end point
    EXPECT_POINTS(draw[92], draw[0]);        // the closing point
    EXPECT_POINTS(hit[92], hit[0]);

    CQELEllipse* pie = NewOval(0, 3.1415927);
    const std::vector<POINT> slice = DrawPoints(*pie, nullptr);
    ASSERT_EQ(slice.size(), 49u);
    // The steps from 0 to 180 degrees fill 0 to 45, so the extra points start at 46. There x is a
    // hair above -50; adding 0.5 and truncating towards zero gives -49, not -50.
    EXPECT_POINTS(slice[46], (POINT{-49, 0})); // the end point
    EXPECT_POINTS(slice[47], (POINT{0, 0}));   // the centre
    EXPECT_POINTS(slice[48], (POINT{50, 0}));  // back to the start

    // Through the view mapping: device = model x 2 + (100, 200).
    CQELMain::SetViewState(RECT{0, 0, 800, 600}, 2, 2, 100, 200);
    // The centre is (0, 0) in the model, so the scale of 2 drops out and the offset alone remains.
    EXPECT_POINTS(DrawPoints(*pie, nullptr)[47], (POINT{100, 200}));
}

// ---- Handles ------------------------------------------------------------------------------

TEST_F(EllipseTest, HandlesAreTheCornersAndTheAngleEndsTheEndOneBesideTheOutline) {
    // The end angle has two positions. GetHandlePoints and GetCornerPoint give the one on the
    // outline, while GetHandlePoint gives one 6 units further out, such as (0, 36) for (0, 30).
    // Without that distance the two angle handles of a full ellipse would nearly coincide.
    struct Case {
        const char* name;
        double end;
        POINT startHandle;
        POINT endOnOutline;
        POINT endHandle;
    };
    for (const Case& c : {
             Case{"quarter", kQuarter, {50, 0}, {0, 30}, {0, 36}},
             // The end angle of a full ellipse lies just past a turn, so its
             // handle, 6 beyond the outline, truncates to 55 and stays clear
             // of the start handle.
             Case{"full", kTurn, {50, 0}, {49, 0}, {55, 0}},
         }) {
        SCOPED_TRACE(c.name);
        // Device = model + (100, 200): device points are rounded by adding
        // 0.5 and truncating, which takes negative whole coordinates one
        // unit up; the shift keeps them positive.
        CQELMain::SetViewState(RECT{0, 0, 800, 600}, 1, 1, 100, 200);
        auto shifted = [](std::vector<POINT> points) {
            for (POINT& point : points)
                point = {point.x + 100, point.y + 200};
            return points;
        };
        CQELEllipse* ellipse = NewOval(0, c.end);
        ASSERT_EQ(ellipse->GetHandleCount(), 4);
        POINT listed[4];
        int codes[4];
        // The method takes a RECT pointer but fills the array with one POINT per handle, hence the
        // cast.
        ASSERT_EQ(ellipse->GetHandlePoints(reinterpret_cast<RECT*>(listed), codes), 4);
        EXPECT_EQ(std::vector<int>(codes, codes + 4), (std::vector<int>{4, 14, 14, 14}));
        const std::vector<POINT> corners =
            shifted({{-50, -30}, {50, 30}, c.startHandle, c.endOnOutline});
        const std::vector<POINT> handles =
            shifted({{-50, -30}, {50, 30}, c.startHandle, c.endHandle});
        EXPECT_POINTS(std::vector<POINT>(listed, listed + 4), corners);
        for (int i = 0; i < 4; ++i) {
            EXPECT_POINTS(ellipse->GetCornerPoint(i), corners[size_t(i)]) << i;
            // The preset is neither of the expected kinds, so a call that leaves it unwritten
            // fails. Corner handles report 0 and angle handles 1.
            int kind = -1;
            EXPECT_POINTS(ellipse->GetHandlePoint(i, &kind), handles[size_t(i)]) << i;
            EXPECT_EQ(kind, i < 2 ? 0 : 1) << i;
        }
    }
}

TEST_F(EllipseTest, RepeatedHitsOnOverlappingAngleHandlesCycleThroughThem) {
    CQELEllipse* ellipse = NewOval(); // start handle (50, 0), end handle (55, 0)
    // This point is 2 units from the start handle and 3 from the end handle, so both lie within
    // the reach of 6.
    POINT between{52, 0};
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        int kind = 9;
        found.push_back(ellipse->HitTestHandle(between, 6, &kind, 0));
        EXPECT_EQ(kind, 1);
    }
    // The arguments are the same on each pass, so the alternation has to come from what the
    // ellipse keeps between calls. The end handle, 3, is found first; without the cycling the
    // start handle beneath it could not be picked here.
    EXPECT_EQ(found, (std::vector<int>{3, 2, 3, 2}));
    // The centre is 50 units from the start handle and further than 6 from the others, so nothing
    // is hit and the kind must be overwritten with -1.
    POINT away{0, 0};
    int kind = 9;
    EXPECT_EQ(ellipse->HitTestHandle(away, 6, &kind, 0), -1);
    EXPECT_EQ(kind, -1);
}

TEST_F(EllipseTest, MovingAnAngleHandleKeepsTheSweepWithinOneTurn) {
    // Handle 2 sets the start angle and handle 3 the end angle. Only the direction of the target
    // point from the centre counts, not its distance or the ellipse's proportions: (10, 10) means
    // 45 degrees although the radii are 50 and 30.
    struct Case {
        const char* name;
        double start;
        double end;
        int handle;
        POINT to;
        double newStart;
        double newEnd;
    };
    // An angle moves by a whole turn when the new sweep would be negative or longer than one turn.
    // A start dragged to 2.36 with the end at 1.57 becomes -3.93. A start dragged to -1.57 on a
    // full ellipse would sweep 7.85, so the end drops from one turn to 0. With -5.6 to -5.0, an
    // end dragged to 0.79 would sweep 6.39, so the start goes up to 0.68.
    for (const Case& c : {
             // When the dragged angle passes the other one, a choice remains of which to move. An
             // end of -0.5 goes up to 5.78 when the start is dragged to 0, and a start of 0.5 goes
             // down to -5.78 when the end is dragged to 0.
             Case{"start back", 0, kQuarter, 2, {0, -10}, -kQuarter, kQuarter},
             Case{"start past the end wraps a turn back",
                  0,
                  kQuarter,
                  2,
                  {-10, 10},
                  3 * kQuarter / 2 - kTurn,
                  kQuarter},
             Case{"start into a full ellipse", 0, kTurn, 2, {0, 10}, kQuarter, kTurn},
             Case{
                 "start back from a full ellipse", 0, kTurn, 2, {0, -10}, -kQuarter, kTurn - kTurn},
             Case{"negative end comes round first", -1, -0.5, 2, {10, 0}, 0, -0.5 + kTurn},
             Case{"end of a full ellipse", 0, kTurn, 3, {0, 10}, 0, kQuarter},
             Case{"end before the start wraps a turn on",
                  0,
                  kTurn,
                  3,
                  {0, -10},
                  0,
                  -kQuarter + kTurn},
             Case{"positive start goes round first", 0.5, 2, 3, {10, 0}, 0.5 - kTurn, 0},
             Case{"too long a sweep moves the start",
                  -5.6,
                  -5.0,
                  3,
                  {10, 10},
                  -5.6 + kTurn,
                  kQuarter / 2},
         }) {
        SCOPED_TRACE(c.name);
        CQELEllipse* ellipse = NewOval(c.start, c.end);
        EXPECT_EQ(ellipse->MoveHandle(c.handle, c.to, 0), 1);
        // Adding or taking off a turn rounds, so the angles are compared with the small tolerance
        // of EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(ellipse->GetStartAngle(), c.newStart);
        EXPECT_DOUBLE_EQ(ellipse->GetEndAngle(), c.newEnd);
        EXPECT_LE(ellipse->GetEndAngle() - ellipse->GetStartAngle(), kTurn);
        delete ellipse;
    }
}

TEST_F(EllipseTest, MovingACornerHandleMovesThatCornerAndTheBox) {
    CQELEllipse* ellipse = NewOval();
    EXPECT_EQ(ellipse->MoveHandle(0, POINT{-60, -40}, 0), 1);
    EXPECT_POINTS(ellipse->GetFirstCorner(), (POINT{-60, -40}));
    EXPECT_EQ(ellipse->MoveHandle(1, POINT{-70, 50}, 0), 1);
    EXPECT_POINTS(ellipse->GetSecondCorner(), (POINT{-70, 50}));
    // Corners keep the places they were dragged to, even when the second ends up left of the
    // first. The box is ordered from both: x from -70 to -60 and y from -40 to 50.
    const RECT& box = ellipse->GetBoundRect();
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
              std::vector<LONG>({-70, -40, -60, 50}));
    EXPECT_EQ(ellipse->GetWidth(), 10);
}

// ---- Angles out of range ----------------------------------------------------------------------

TEST_F(EllipseTest, AnglesThatWouldMakeTheOutlineEndlessAreBroughtIntoRange) {
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    // Near 1e17 neighbouring doubles are 16 apart, so adding a step of 4 degrees (about 0.07)
    // leaves an angle unchanged and a walk along the outline would not advance. The same spacing
    // makes 1e17 + 1 equal to 1e17. Rows with exact set to false are checked only against the
    // limits below, and their two expected angles are not read.
    struct Case {
        double start;
        double end;
        bool exact;
        double newStart;
        double newEnd;
    };
    for (const Case& c : {
             // A non-finite start becomes 0, a non-finite end makes the
             // ellipse full.
             Case{nan, 1.0, true, 0.0, 1.0},
             Case{1.0, infinity, true, 1.0, 1.0 + kTurn},
             Case{nan, -infinity, true, 0.0, kTurn},
             // A sweep of more than a turn is cut to one turn.
             Case{0, 1e9, true, 0, kTurn},
             // Angles that editing gives are kept exactly.
             Case{-3 * kQuarter, kQuarter, true, -3 * kQuarter, kQuarter},
             // Far-away starts come back by whole turns.
             Case{1e17, 1e17 + 1, false, 0, 0},
             Case{-1e18, 5, false, 0, 0},
             Case{1e300, 1e300, false, 0, 0},
         }) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        CQELEllipse* ellipse = NewOval(c.start, c.end);
        const double start = ellipse->GetStartAngle();
        const double end = ellipse->GetEndAngle();
        if (c.exact) {
            EXPECT_EQ(start, c.newStart);
            EXPECT_EQ(end, c.newEnd);
        }
        EXPECT_LT(std::fabs(start), kTurn);
        // Bringing a far-away start back rounds, so the sweep may exceed a turn by a tiny amount.
        EXPECT_LE(end - start, kTurn + 1e-12);
        EXPECT_LE(ellipse->GetDrawPointCount(), 93);
        // The announced count and the number of points written must agree for repaired angles too,
        // because callers size their buffers by the count.
        EXPECT_EQ(DrawPoints(*ellipse, nullptr).size(), size_t(ellipse->GetDrawPointCount()));
        delete ellipse;
    }
}

// ---- Copies --------------------------------------------------------------------------------

TEST_F(EllipseTest, CopyTakesCornersAnglesAndBaseValuesUnderANewName) {
    CQELEllipse* source = NewOval(0.25, 2.5);
    source->SetName("Oval");
    // Dragging the corner makes the box lopsided, so a copy that rebuilt its corners from the size
    // alone would not give (70, 40).
    source->MoveHandle(1, POINT{70, 40}, 0);
    source->SetStrokeWidth(3);
    auto* copy = new CQELEllipse(source);
    EXPECT_EQ(copy->GetKind(), CQELGeometry::kKindEllipse);
    // The copy takes the source's name with a number added, which keeps the two apart in the
    // model.
    EXPECT_STREQ(copy->GetName(), "Oval1");
    EXPECT_POINTS(copy->GetFirstCorner(), source->GetFirstCorner());
    EXPECT_POINTS(copy->GetSecondCorner(), (POINT{70, 40}));
    EXPECT_EQ(copy->GetStartAngle(), 0.25);
    EXPECT_EQ(copy->GetEndAngle(), 2.5);
    EXPECT_EQ(copy->GetBoundRect().right, 70);
    EXPECT_EQ(copy->GetStrokeWidth(), 3);

    // The target starts as a full ellipse with its corner at (50, 30), so both checks below can
    // only pass if CopyFrom replaced those values.
    CQELEllipse* other = NewOval();
    other->CopyFrom(*source);
    EXPECT_POINTS(other->GetSecondCorner(), (POINT{70, 40}));
    EXPECT_EQ(other->GetEndAngle(), 2.5);

    new CQELObject;
    auto* object = new CQELObject;
    object->SetGeometry(source);
    // Copying an object has to give the copy a geometry of its own. If both pointed to one
    // ellipse, editing either object would change the other.
    auto* objectCopy = new CQELObject(*object);
    auto* copied = dynamic_cast<CQELEllipse*>(objectCopy->GetGeometry());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source);
    EXPECT_EQ(copied->GetStartAngle(), 0.25);
}

// ---- Published output ------------------------------------------------------------------------

TEST_F(EllipseTest, SvgIsAnEllipseWhenFullAndAnArcPathWhenPartial) {
    // Each colour channel is padded with blanks to three places, hence the gaps before 0 and 10.
    const std::string stroke = "stroke:rgb(255,  0, 10);stroke-width:2";
    struct Case {
        const char* name;
        int width;
        int height;
        double end;
        BOOL open;
        std::string text;
    };
    // The radii keep halves, so 101 x 61 gives 50.50 and 30.50, while the centre stays whole. In
    // the arc command the flag before the comma asks for the longer way round: it is 0 for 90
    // degrees and 1 for 270. A closed partial ellipse goes on through the centre with "L 0 0 z";
    // an open one stops at the end of the arc.
    for (const Case& c : {
             Case{"full", 100, 60, kTurn, FALSE,
                  "<ellipse id=\"GOval\" cx=\"0\" cy=\"0\" rx=\"50.00\" ry=\"30.00\"  style=\"" +
                      stroke + "\" />\n"},
             Case{"full, open, odd size", 101, 61, kTurn, TRUE,
                  "<ellipse id=\"GOval\" cx=\"0\" cy=\"0\" rx=\"50.50\" ry=\"30.50\"  "
                  "style=\"fill:none;" +
                      stroke + "\" />\n"},
             Case{"quarter pie", 100, 60, kQuarter, FALSE,
                  "<path id=\"GOval\" style=\"" + stroke +
                      ";\" d=\"\nM 50,0 A 50,30 0 0,1 0,30 L 0 0 z\"/>\n"},
             Case{"three-quarter arc", 100, 60, 3 * kQuarter, TRUE,
                  "<path id=\"GOval\" style=\"" + stroke +
                      ";\" d=\"\nM 50,0 A 50,30 0 1,1 0,-30 \"/>\n"},
         }) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        CQELEllipse* ellipse = NewOval(0, c.end);
        ellipse->SetSize(c.width, c.height);
        ellipse->SetName("Oval");
        ellipse->SetOpen(c.open);
        ellipse->SetStrokeColor(RGB(255, 0, 10));
        ellipse->SetStrokeWidth(2);
        OutputCapture stream;
        {
            // The context takes over the file that Release gives up, and the block ends the
            // context before the text is read.
            CPublishContext context(stream.Release(), "/tmp/", "", "", 0, 0, 0);
            CGeometryHTMLArgs args(nullptr, RECT{0, 0, 10, 10}, 0, 0, "", "", 0, "", nullptr);
            EXPECT_EQ(ellipse->WriteSVG(&context, args), 1);
        }
        EXPECT_TEXT_EQ(stream.Text(), c.text);
    }
}

TEST_F(EllipseTest, InitGeoLineHasTheEllipseCodeAMarginWithoutTheStrokePixelAndTheBox) {
    struct Case {
        BOOL open;
        int strokeWidth;
        const char* line;
    };
    // The margin added to 100 x 60 is 2 plus the stroke width, and a negative width counts as 0. A
    // stroke of 2 gives 104 x 64, while 0 and -3 both give 102 x 62. The second argument is 2 for
    // a closed ellipse and 10 for an open one.
    for (const Case& c : {Case{FALSE, 2, "initGeo(1,2,104,64,-50,-30,50,30);\n"},
                          Case{TRUE, 0, "initGeo(1,10,102,62,-50,-30,50,30);\n"},
                          Case{FALSE, -3, "initGeo(1,2,102,62,-50,-30,50,30);\n"}}) {
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        CQELEllipse* ellipse = NewOval();
        ellipse->SetOpen(c.open);
        ellipse->SetStrokeWidth(c.strokeWidth);
        OutputCapture stream;
        EXPECT_EQ(ellipse->WriteGeometryInitJS(stream.File(), 0, 0), 1);
        EXPECT_EQ(stream.Text(), c.line);
    }
}
