/*
 * Exercises the editing of paths whose points carry flags: drawing, changing the segment mode,
 * inserting, deleting, moving, replicating and taking over a device path. In the flag lists 0
 * starts a figure, 1 is a line vertex, 6 a curve joint and 16 a control point; 3 with 13 is an
 * ellipse and 5 with 15 a rectangle. Most tests load a TestPath from a table, make one call and
 * compare the points or flags left, often with the returned index, the segment mode and the
 * pending count. PointsWithFlags puts point i at (10 * i, 0), so coordinates tell which points
 * survived. Moving and replicating also depend on the shared transform.
 */
#include "model/geometry/path/PathTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PathEditingTest : public PathTestBase {};

// With point i created at x = 10 * i, this list identifies the surviving points: {0, 10, 50} means
// that points 0, 1 and 5 are left.
std::vector<int> XsOf(const CQELPath& path) {
    std::vector<int> xs;
    for (int i = 0; i < path.GetPointCount(); ++i)
        xs.push_back(int(path.GetPoint(i).x));
    return xs;
}

} // namespace

// ---- Appending while drawing -----------------------------------------------------------

TEST_F(PathEditingTest, AppendingGivesTheFlagsOfTheSegmentMode) {
    struct Case {
        int mode;
        int appends;
        std::vector<int> flags;
        int pending;
    };
    // The leading 0 is the point a new path already has, so two appends normally give three flags.
    // Pending is the number of points missing from the current segment: in mode 3 the third append
    // opens a second pair and lacks one point, and in mode 4 the fourth opens a second curve and
    // lacks two.
    const std::vector<Case> cases = {
        {0, 2, {0, 0, 0}, 0},
        {1, 3, {0, 1, 1, 1}, 0},
        {3, 3, {0, 3, 13, 3}, 1},
        {5, 2, {0, 5, 15}, 0},
        {4, 4, {0, 6, 16, 16, 6}, 2},
        {2, 2, {0}, 0}, // modes no command selects append nothing
        {7, 2, {0}, 0},
    };
    for (const Case& c : cases) {
        TestPath path;
        path.SetDrawingState(c.mode, 0);
        int last = 0;
        for (int i = 1; i <= c.appends; ++i)
            last = path.AppendVertex(POINT{10 * i, 5 * i});
        EXPECT_EQ(FlagsOf(path), c.flags) << "mode " << c.mode;
        // The returned value is the index of the last point. It is also 0 for modes that append
        // nothing, because the starting point is still the last one.
        EXPECT_EQ(last, int(c.flags.size()) - 1) << "mode " << c.mode;
        EXPECT_EQ(path.GetPendingPoints(), c.pending) << "mode " << c.mode;
    }

    // The box follows the points.
    TestPath path;
    path.AppendVertex(POINT{40, -10});
    EXPECT_EQ(path.GetBoundRect().right, 40);
    EXPECT_EQ(path.GetBoundRect().top, -10);
}

TEST_F(PathEditingTest, SplineModeAppendsJointsAndControlsAndSmoothsThePreviousJoint) {
    TestPath path;
    // The path has just its first point, so the result is index 0 and that point keeps its flag.
    EXPECT_EQ(path.SetNextSegmentMode(6), 0);
    // Click i lands at index i + 1 behind the starting point. The joints are therefore 1, 4 and 7,
    // and appending joint 7 gives joint 4 the second neighbour it needs for smoothing.
    const std::vector<POINT> clicks = {{0, 0}, {1, 1}, {2, 2}, {90, 0}, {3, 3}, {4, 4}, {90, 90}};
    for (const POINT& click : clicks)
        path.AppendVertex(click);
    EXPECT_EQ(FlagsOf(path), (std::vector<int>{0, 6, 16, 16, 6, 16, 16, 6}));
    EXPECT_EQ(path.GetPendingPoints(), 2);
    // The joint at (90, 0) between (0, 0) and (90, 90): its controls lie 30
    // units away on the bisecting tangent.
    EXPECT_EQ(path.GetPoint(3), (POINT{69, -21}));
    // The neighbours (0, 0) and (90, 90) give a 45 degree tangent. A third of the distance 90 is
    // 30, which is about 21 along each axis, so the controls are (90 - 21, 0 - 21) and (90 + 21, 0
    // + 21).
    EXPECT_EQ(path.GetPoint(5), (POINT{111, 21}));
    // Points 2 and 6 stay where they were clicked, because joints 1 and 7 have a neighbouring
    // joint on one side only.
    EXPECT_EQ(path.GetPoint(2), (POINT{1, 1}));
    EXPECT_EQ(path.GetPoint(6), (POINT{4, 4}));
}

TEST_F(PathEditingTest, SmoothJointNeedsNeighboursThreePointsAway) {
    // Of seven points just index 3 has a point three places away on both sides: 2 - 3 is negative,
    // and 4 + 3 and 5 + 3 lie past the last index 6.
    for (int joint : {2, 4, 5}) {
        TestPath path(PointsWithFlags({0, 16, 16, 6, 16, 16, 1}));
        EXPECT_EQ(path.SmoothJoint(joint), 0) << joint;
        EXPECT_EQ(PointsOf(path), PointsWithFlags({0, 16, 16, 6, 16, 16, 1})) << joint;
    }
    // On a straight line the controls line up with it, at least 10 away.
    TestPath path(
        {{0, 0, 0}, {1, 1, 16}, {2, 2, 16}, {15, 0, 6}, {5, 5, 16}, {6, 6, 16}, {30, 0, 1}});
    EXPECT_EQ(path.SmoothJoint(3), 1);
    // The neighbours are 15 away and a third of that is 5, so the minimum of 10 applies: 15 - 10 =
    // 5 and 15 + 10 = 25.
    EXPECT_EQ(path.GetPoint(2), (POINT{5, 0}));
    EXPECT_EQ(path.GetPoint(4), (POINT{25, 0}));
}

TEST_F(PathEditingTest, ClosePathPreparesTheClosingCurveOnlyBetweenSegments) {
    TestPath path({{0, 0, 0}, {10, 10, 1}});
    // Adds a joint and two controls, all placed on the start point, and returns the new number of
    // points.
    EXPECT_EQ(path.ClosePath(), 5);
    EXPECT_EQ(PointsOf(path), (std::vector<FlaggedPathPoint>{
                                  {0, 0, 0}, {10, 10, 1}, {0, 0, 6}, {0, 0, 16}, {0, 0, 16}}));
    EXPECT_EQ(path.GetPendingPoints(), 3);
    // The path now ends in control points, so a second call finds no finished segment to close
    // from and adds nothing.
    EXPECT_EQ(path.ClosePath(), 5);
}

// ---- Segment modes --------------------------------------------------------------------------

TEST_F(PathEditingTest, NextSegmentModeDropsTrailingSecondaryPointsAndMarksTheLastVertex) {
    struct Case {
        std::vector<int> flags;
        int current;
        int mode;
        int result;
        std::vector<int> after;
        int modeAfter;
    };
    // The result is the index of the last vertex after trailing controls are dropped, or -1 when
    // nothing was marked. For {0, 6, 16, 16} both controls go and the joint becomes a line vertex,
    // giving {0, 1} and index 1. An empty path returns -1 but still takes the new mode.
    const std::vector<Case> cases = {
        // An ellipse only starts through SetSegmentMode: the mode stays 1.
        {{0, 1}, 1, 3, 1, {0, 3}, 1},
        {{0, 1}, 1, 1, -1, {0, 1}, 1},
        {{0, 6, 16, 16}, 6, 1, 1, {0, 1}, 1},
        {{0}, 1, 5, 0, {0}, 5}, // the first point keeps its flag
        {{0, 1}, 1, 9, 1, {0, 9}, 1},
        {{}, 1, 6, -1, {}, 6},
    };
    for (const Case& c : cases) {
        TestPath path(PointsWithFlags(c.flags));
        // A pending count of 1 is set first, so the check below can tell a reset from a call that
        // left the state alone.
        path.SetDrawingState(c.current, 1);
        EXPECT_EQ(path.SetNextSegmentMode(c.mode), c.result) << c.mode;
        EXPECT_EQ(FlagsOf(path), c.after) << c.mode;
        EXPECT_EQ(path.GetSegmentMode(), c.modeAfter) << c.mode;
        EXPECT_EQ(path.GetPendingPoints(), c.mode == c.current ? 1 : 0) << c.mode;
    }
}

TEST_F(PathEditingTest, SegmentModeReflagsTheSegmentUnderThePointer) {
    struct Case {
        const char* what;
        std::vector<int> flags;
        int current;
        int mode;
        int result;
        std::vector<int> after;
        int modeAfter;
        int pending;
    };
    // The last point is the one under the pointer, and the result is the index of the last point
    // afterwards. An open curve goes back to its joint: {0, 16, 16, 6, 16, 16} turned into a line
    // drops one control and reflags the joint and the other control, giving {0, 16, 16, 1, 1} and
    // index 4. After a move the mode is 1, so drawing goes on with lines.
    const std::vector<Case> cases = {
        {"first line becomes an ellipse", {0, 1}, 1, 3, 1, {3, 13}, 3, 0},
        {"first line becomes a curve", {0, 1}, 1, 6, 1, {0, 16}, 6, 1},
        {"first line becomes a move", {0, 1}, 1, 0, 0, {0}, 1, 0},
        {"pointer in a polyline starts a rectangle", {0, 1, 1}, 1, 5, 2, {0, 1, 5}, 5, 1},
        {"pointer in a polyline starts a curve", {0, 1, 1}, 1, 6, 2, {0, 6, 16}, 6, 1},
        {"curve with one control becomes a line",
         {0, 16, 16, 6, 16},
         6,
         1,
         4,
         {0, 16, 16, 1, 1},
         1,
         0},
        {"curve with two controls becomes a line",
         {0, 16, 16, 6, 16, 16},
         6,
         1,
         4,
         {0, 16, 16, 1, 1},
         1,
         0},
        {"curve after a line becomes a rectangle",
         {0, 1, 6, 16, 16, 6},
         6,
         5,
         3,
         {0, 1, 5, 15},
         5,
         0},
        {"curve after a curve becomes a move",
         {0, 16, 16, 6, 16, 16, 6},
         6,
         0,
         4,
         {0, 16, 16, 6, 0},
         1,
         0},
        {"rectangle becomes a line", {0, 5, 15}, 5, 1, 2, {0, 0, 1}, 1, 0},
        {"same flag as the last point", {0, 1}, 1, 1, -1, {0, 1}, 1, 7},
    };
    for (const Case& c : cases) {
        TestPath path(PointsWithFlags(c.flags));
        // 7 is a count that none of the changes produces, so finding it afterwards proves that the
        // call returned without touching the state.
        path.SetDrawingState(c.current, 7);
        EXPECT_EQ(path.SetSegmentMode(c.mode), c.result) << c.what;
        EXPECT_EQ(FlagsOf(path), c.after) << c.what;
        EXPECT_EQ(path.GetSegmentMode(), c.modeAfter) << c.what;
        EXPECT_EQ(path.GetPendingPoints(), c.pending) << c.what;
    }

    // The empty list has to be passed explicitly, because a default TestPath starts with one
    // point. With no point to reflag the result is -1, yet the mode is stored for later drawing.
    TestPath empty(std::vector<FlaggedPathPoint>{});
    EXPECT_EQ(empty.SetSegmentMode(5), -1);
    EXPECT_EQ(empty.GetSegmentMode(), 5);
}

TEST_F(PathEditingTest, FinishDrawingDropsTheUnfinishedSegment) {
    struct Case {
        std::vector<int> flags;
        std::vector<int> after;
    };
    // Trailing controls are removed back to the joint they start from. In {0, 16, 6} the curve
    // starts at the figure's first point and has a single control, so its end goes as well and
    // just the start remains.
    const std::vector<Case> cases = {
        {{0, 1, 6, 16}, {0, 1, 6}},
        {{0, 1, 6, 16, 16}, {0, 1, 6}},
        {{0, 16, 6}, {0}},
        {{0}, {0}},
        {{0, 6, 16, 16, 6}, {0, 6, 16, 16, 6}}, // the joint ends a complete curve
        {{0, 16, 16, 3}, {0, 16, 16, 3}},
        {{0, 1, 3}, {0, 1, 3}},
        {{16}, {}},
    };
    for (const Case& c : cases) {
        TestPath path(PointsWithFlags(c.flags));
        // The box is computed for the full path first, so the check below fails unless
        // FinishDrawing recalculates it for the shortened one.
        path.RecalcBounds();
        EXPECT_EQ(path.FinishDrawing(), int(c.after.size()));
        EXPECT_EQ(FlagsOf(path), c.after);
        if (!c.after.empty()) {
            // The last of n points lies at 10 * (n - 1), so three points give 20. A single point
            // at 0 gives 1, as the box is at least one unit wide.
            EXPECT_EQ(path.GetBoundRect().right, std::max(1, 10 * int(c.after.size() - 1)));
        }
    }
}

// ---- Editing vertices ------------------------------------------------------------------

TEST_F(PathEditingTest, InsertingAddsALineVertexOrACurveAfterSecondaryPoints) {
    TestPath path(PointsWithFlags({0, 6, 16, 16, 1}));
    // Valid indices are 0 to 4. The position just past the end is refused like a negative one, so
    // inserting cannot be used to append.
    EXPECT_EQ(path.InsertVertex(5, POINT{1, 1}), 0);
    EXPECT_EQ(path.InsertVertex(-1, POINT{1, 1}), 0);
    EXPECT_EQ(path.InsertCurveSegment(5, POINT{1, 1}, POINT{2, 2}, POINT{3, 3}), 0);
    EXPECT_EQ(path.GetPointCount(), 5);

    // Index 2 is a control, and the new curve must not split the existing one. It goes in behind
    // both controls at 4 to 6, which moves the old last vertex to index 7.
    EXPECT_EQ(path.InsertCurveSegment(2, POINT{41, 1}, POINT{42, 2}, POINT{43, -3}), 7);
    EXPECT_EQ(PointsOf(path), (std::vector<FlaggedPathPoint>{{0, 0, 0},
                                                             {10, 0, 6},
                                                             {20, 0, 16},
                                                             {30, 0, 16},
                                                             {41, 1, 6},
                                                             {42, 2, 16},
                                                             {43, -3, 16},
                                                             {40, 0, 1}}));
    // Inserting in front of the joint at index 1 moves it and its controls up together, so the
    // curve stays intact. The count goes from 8 to 9.
    EXPECT_EQ(path.InsertVertex(1, POINT{5, 9}), 1);
    EXPECT_EQ(path.GetPoint(1), (POINT{5, 9}));
    EXPECT_EQ(path.GetFlag(1), 1);
    EXPECT_EQ(path.GetPointCount(), 9);
    // The inserted point has the largest y of the path, so the box must have been recalculated.
    EXPECT_EQ(path.GetBoundRect().bottom, 9);
}

TEST_F(PathEditingTest, DeletingAControlPointKeepsItsJointDeletingTheJointTakesItsControls) {
    struct Case {
        const char* what;
        std::vector<int> flags;
        int index;
        int result;
        std::vector<int> xsLeft;
    };
    // Removing either control takes both. The result is the index to go on with: after controls 3
    // and 4 are gone it is 3, now the point at x = 50, but when the removed points were the last
    // ones it steps back to the new last point. A curve leaving the figure's start loses that
    // start too, so just its end at x = 30 remains. Half an ellipse is not kept, which leaves no
    // points and index -1.
    const std::vector<Case> cases = {
        {"first control after a line", {0, 1, 6, 16, 16, 1}, 3, 3, {0, 10, 20, 50}},
        {"second control after a line", {0, 1, 6, 16, 16, 1}, 4, 3, {0, 10, 20, 50}},
        {"the joint", {0, 1, 6, 16, 16, 1}, 2, 2, {0, 10, 50}},
        {"control after a curve", {0, 6, 16, 16, 6, 16, 16}, 5, 4, {0, 10, 20, 30, 40}},
        {"control of a curve from the figure start", {0, 16, 16, 6}, 1, 0, {30}},
        {"last line vertex", {0, 1, 1}, 2, 1, {0, 10}},
        {"ellipse corner", {3, 13}, 1, -1, {}},
        {"outside the points", {0, 1}, 5, 5, {0, 10}},
    };
    for (const Case& c : cases) {
        TestPath path(PointsWithFlags(c.flags));
        // DeleteVertex changes the index passed to it, so it needs a copy that can be written to;
        // the copy and the return value must agree.
        int index = c.index;
        EXPECT_EQ(path.DeleteVertex(index), c.result) << c.what;
        EXPECT_EQ(index, c.result) << c.what;
        EXPECT_EQ(XsOf(path), c.xsLeft) << c.what;
        EXPECT_EQ(int(FlagsOf(path).size()), path.GetPointCount());
    }
}

TEST_F(PathEditingTest, MovingAVertexCarriesItsControlPointWhenAsked) {
    struct Case {
        int index;
        POINT to;
        int moveNeighbours;
        int result;
        std::vector<FlaggedPathPoint> after;
    };
    const std::vector<FlaggedPathPoint> curve = {{0, 0, 0}, {10, 0, 16}, {20, 0, 16}, {30, 0, 1}};
    // The neighbouring control moves by the same amount as the vertex: point 3 goes from (30, 0)
    // to (40, 10), which takes control 2 from (20, 0) to (30, 10). A control moved by itself
    // carries nothing along, and index 4 is past the end and changes nothing.
    const std::vector<Case> cases = {
        {0, {5, 5}, 1, 1, {{5, 5, 0}, {15, 5, 16}, {20, 0, 16}, {30, 0, 1}}},
        {3, {40, 10}, 1, 1, {{0, 0, 0}, {10, 0, 16}, {30, 10, 16}, {40, 10, 1}}},
        {1, {11, 11}, 1, 1, {{0, 0, 0}, {11, 11, 16}, {20, 0, 16}, {30, 0, 1}}},
        {0, {5, 5}, 0, 1, {{5, 5, 0}, {10, 0, 16}, {20, 0, 16}, {30, 0, 1}}},
        {4, {5, 5}, 1, 0, curve},
    };
    for (const Case& c : cases) {
        TestPath path(curve);
        EXPECT_EQ(path.MoveHandle(c.index, c.to, c.moveNeighbours), c.result) << c.index;
        EXPECT_EQ(PointsOf(path), c.after) << c.index;
    }

    // A joint first smooths its controls from where it was.
    TestPath path(
        {{0, 0, 0}, {1, 1, 16}, {2, 2, 16}, {100, 0, 6}, {5, 5, 16}, {6, 6, 16}, {200, 0, 1}});
    EXPECT_EQ(path.MoveHandle(3, POINT{100, 50}, 1), 1);
    // Smoothing uses the old joint (100, 0). A third of the distance 100 is 33, so the controls
    // are at 67 and 133 with y = 0, and the joint's move by 50 is not passed on to them.
    EXPECT_EQ(path.GetPoint(2), (POINT{67, 0}));
    EXPECT_EQ(path.GetPoint(3), (POINT{100, 50}));
    EXPECT_EQ(path.GetPoint(4), (POINT{133, 0}));
    EXPECT_EQ(path.GetBoundRect().bottom, 50);
}

TEST_F(PathEditingTest, MovingUsesTheInverseOfTheMapping) {
    MapTwiceShifted();
    TestPath path({{0, 0, 0}, {10, 0, 1}});
    // The target is given in mapped coordinates and the stored point in path coordinates: 20 * 2 +
    // 100 = 140 and 15 * 2 + 200 = 230.
    EXPECT_EQ(path.MoveHandle(1, POINT{140, 230}, 0), 1);
    EXPECT_EQ(path.GetPoint(1), (POINT{20, 15}));
}

// ---- Replicating and device paths ----------------------------------------------------------

TEST_F(PathEditingTest, ReplicatingRepeatsTheBlockAfterTheFirstPointThroughTheTopMatrix) {
    struct Case {
        std::vector<FlaggedPathPoint> points;
        int copies;
        std::vector<FlaggedPathPoint> after;
    };
    const std::vector<FlaggedPathPoint> hook = {
        {0, 0, 0}, {10, 0, 6}, {10, 10, 16}, {20, 10, 16}, {20, 0, 1}};
    // The first point is not repeated. Two copies of the remaining two points give 3 + 2 * 2 = 7
    // points, and the matrix builds up from copy to copy: x = 10 becomes 110 and then 210. Flags
    // are copied unchanged, so a repeated curve keeps its joint and controls.
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {10, 0, 1}, {10, 10, 1}},
         2,
         {{0, 0, 0},
          {10, 0, 1},
          {10, 10, 1},
          {110, 0, 1},
          {110, 10, 1},
          {210, 0, 1},
          {210, 10, 1}}},
        {hook,
         1,
         {{0, 0, 0},
          {10, 0, 6},
          {10, 10, 16},
          {20, 10, 16},
          {20, 0, 1},
          {110, 0, 6},
          {110, 10, 16},
          {120, 10, 16},
          {120, 0, 1}}},
        {hook, 0, hook},
        {{{5, 5, 0}}, 3, {{5, 5, 0}}},
        // An empty path has nothing to repeat, and fewer than no copies
        // make none.
        {{}, 2, {}},
        {hook, -3, hook},
    };
    for (const Case& c : cases) {
        TestPath path(c.points);
        // ReplicatePoints reads the matrix on top of the stack. Pushing first and popping
        // afterwards keeps the shift of 100 from adding up over the cases.
        CQELMain::PushTransform();
        CQELMain::Translate(100, 0);
        // The requested number comes back even when nothing is added, as with -3 or an empty path.
        EXPECT_EQ(path.ReplicatePoints(c.copies), c.copies);
        CQELMain::PopTransform();
        EXPECT_EQ(PointsOf(path), c.after) << c.points.size() << " x " << c.copies;
    }
}

TEST_F(PathEditingTest, DevicePathTakesThePlaceOfTheLastPointWithFlagsByPointType) {
    struct Case {
        const char* what;
        std::vector<FlaggedPathPoint> before;
        std::vector<POINT> points;
        std::vector<BYTE> types;
        std::vector<FlaggedPathPoint> after;
        BOOL open;
    };
    // The types are those of a GDI path: 6 moves, 2 is a line, 4 a Bezier point, and an added 1
    // closes the figure, as in 3 and 5. Bezier points come in threes, two controls flagged 16 and
    // an end flagged 6. Writing begins on the slot of the last point, so {3, 3} gives way to {7,
    // 7}. An unknown type uses up a slot without writing to it, which leaves {2, 2} in place and
    // puts {4, 4} behind it.
    const std::vector<Case> cases = {
        {"closed outline",
         {{0, 0, 0}},
         {{5, 5}, {10, 5}, {11, 6}, {12, 7}, {13, 8}, {5, 5}},
         {6, 2, 4, 4, 4, 3},
         {{5, 5, 0}, {10, 5, 1}, {11, 6, 16}, {12, 7, 16}, {13, 8, 6}, {5, 5, 1}},
         FALSE},
        {"curve closing the figure",
         {{0, 0, 0}},
         {{5, 5}, {11, 6}, {12, 7}, {13, 8}},
         {6, 5, 4, 4},
         {{5, 5, 0}, {11, 6, 16}, {12, 7, 16}, {13, 8, 6}},
         FALSE},
        {"open outline after points",
         {{1, 1, 0}, {2, 2, 1}, {3, 3, 1}},
         {{7, 7}, {8, 8}},
         {6, 2},
         {{1, 1, 0}, {2, 2, 1}, {7, 7, 0}, {8, 8, 1}},
         TRUE},
        {"curve cut short",
         {{0, 0, 0}},
         {{5, 5}, {6, 6}, {7, 7}},
         {6, 4, 4},
         {{5, 5, 0}, {6, 6, 16}, {7, 7, 16}},
         TRUE},
        {"unknown type leaves its slot",
         {{1, 1, 0}, {2, 2, 1}},
         {{9, 9}, {4, 4}},
         {7, 2},
         {{1, 1, 0}, {2, 2, 1}, {4, 4, 1}},
         TRUE},
        {"empty path starts at its first slot",
         {},
         {{5, 5}, {6, 6}},
         {6, 2},
         {{5, 5, 0}, {6, 6, 1}},
         TRUE},
        {"nothing replaces the last point by nothing",
         {{1, 1, 0}, {2, 2, 1}},
         {},
         {},
         {{1, 1, 0}},
         TRUE},
    };
    for (const Case& c : cases) {
        TestPath path(c.before);
        // Starts from the opposite state, so the check passes only if the call itself sets open or
        // closed.
        path.SetOpen(!c.open);
        path.AppendGdiPath(c.points.data(), c.types.data(), int(c.points.size()));
        EXPECT_EQ(PointsOf(path), c.after) << c.what;
        EXPECT_EQ(path.IsOpen(), c.open) << c.what;
    }
}
