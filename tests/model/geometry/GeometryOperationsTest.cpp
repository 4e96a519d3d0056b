/*
 * Exercises the operations of a plain rectangular geometry: its refusals and neutral answers, the
 * points it yields for drawing, outline and handles, and its size, bounds, hit test and text box
 * results. The tests start from the box that SetUp stores, change it through one or two setters
 * and read the result back. Coordinates come in two kinds: the stored box is in model units, while
 * drawing points, handles and hit tests are in device units. Tests that need device units call
 * MapTwiceShifted first, because the mapping is static state of CQELMain.
 */
#include "model/geometry/QELGeometry.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Supplies a box 40 wide and 60 high whose centre is (10, 10), off the origin, so a result that
// ignores the position shows up as wrong.
class GeometryOperationsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
        m_geometry = new CQELGeometry;
        m_geometry->SetBoundRect(RECT{-10, -20, 30, 40});
    }
    // Device = model x 2 + (100, 200).
    static void MapTwiceShifted() { CQELMain::SetViewState(RECT{0, 0, 800, 600}, 2, 2, 100, 200); }

    CQELGeometry* m_geometry = nullptr;
};

// Comparisons are written as EXPECT_TRUE(a == b) because name lookup inside the EXPECT_EQ
// templates would not find an operator from this unnamed namespace.
bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

TEST_F(GeometryOperationsTest, PlainGeometryRefusesVertexAndMemberOperations) {
    CQELGeometry& g = *m_geometry;
    const POINT p{1, 2};
    int index = 0;
    // Each operation is paired with its name so that a failure in the shared loop tells which call
    // gave the wrong answer.
    const std::vector<std::pair<const char*, std::function<int()>>> refusals = {
        {"AppendVertex", [&] { return g.AppendVertex(p); }},
        {"ClosePath", [&] { return g.ClosePath(); }},
        {"SetNextSegmentMode", [&] { return g.SetNextSegmentMode(6); }},
        {"SetSegmentMode", [&] { return g.SetSegmentMode(6); }},
        {"GetSegmentMode", [&] { return g.GetSegmentMode(); }},
        {"InsertVertex", [&] { return g.InsertVertex(0, p); }},
        {"InsertCurveSegment", [&] { return g.InsertCurveSegment(0, p, p, p); }},
        {"DeleteVertex", [&] { return g.DeleteVertex(index); }},
        {"InsertMember", [&] { return g.InsertMember(index, nullptr); }},
        {"RemoveMember", [&] { return g.RemoveMember(nullptr); }},
        {"ReleaseMembers", [&] { return g.ReleaseMembers(nullptr, 0, -1); }},
        {"HitTestCell", [&] { return g.HitTestCell(p); }},
        {"GetSubKind", [&] { return g.GetSubKind(); }},
        {"GetMotionPoint", [&] { return g.GetMotionPoint(0, nullptr); }},
    };
    for (const auto& [name, call] : refusals)
        EXPECT_EQ(call(), -1) << name;

    const std::vector<std::pair<const char*, std::function<int()>>> zeros = {
        {"IsNearVertex", [&] { return g.IsNearVertex(p, 0, 3); }},
        {"ReplicatePoints", [&] { return g.ReplicatePoints(3); }},
        {"GetMemberCount", [&] { return g.GetMemberCount(); }},
        {"TransformMembers", [&] { return g.TransformMembers(1, 1); }},
        {"ResolveMemberRefs", [&] { return g.ResolveMemberRefs(); }},
        {"IsDegenerate", [&] { return g.IsDegenerate(); }},
        {"IsStrokedShape", [&] { return g.IsStrokedShape(); }},
        {"GetPerimeterLength", [&] { return g.GetPerimeterLength(nullptr); }},
        {"IsSVGCode", [&] { return g.IsSVGCode(); }},
        {"HasStroke", [&] { return g.HasStroke(); }},
    };
    for (const auto& [name, call] : zeros)
        EXPECT_EQ(call(), 0) << name;

    // Starts at 0, so the -1 checked below must have been written by GetNextMember.
    // InterpolateMotion then receives that -1.
    int member = 0;
    EXPECT_EQ(g.GetNextMember(member), nullptr);
    EXPECT_EQ(member, -1);
    EXPECT_EQ(g.InterpolateMotion(5, member, nullptr), 1);
    EXPECT_EQ(g.GetFontSize(), 1);
    EXPECT_EQ(g.GetStrokePlacement(), 2);
    EXPECT_EQ(g.GetHandleCount(), 2);
    EXPECT_EQ(g.GetOutlinePointCount(), 4);
    EXPECT_EQ(g.GetKindCode(), CQELGeometry::kKindPlain);
}

TEST_F(GeometryOperationsTest, DrawPointsAreFiveWhenClosedAndFourWhenOpen) {
    MapTwiceShifted();
    POINT points[5] = {};
    // Filled with -1 so that the expected 0 and 1 can only pass if the call wrote them.
    int flags[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(m_geometry->GetDrawPointCount(), 5);
    ASSERT_EQ(m_geometry->GetDrawPoints(points, flags), 5);
    // Left is -10 x 2 + 100 = 80 and bottom is 40 x 2 + 200 = 280; the corners run top left, top
    // right, bottom right, bottom left.
    const POINT corners[4] = {{80, 160}, {160, 160}, {160, 280}, {80, 280}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(points[i] == corners[i]) << i;
    EXPECT_TRUE(points[4] == corners[0]);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[4], 1);

    // Opening the box drops the repeated start point, which leaves four points.
    m_geometry->SetOpen(TRUE);
    EXPECT_EQ(m_geometry->GetDrawPointCount(), 4);
    EXPECT_EQ(m_geometry->GetDrawPoints(points, flags), 4);
}

TEST_F(GeometryOperationsTest, OutlineIsTheBoxCornersInObjectCoordinates) {
    POINT points[4];
    int flags[4];
    // Four points even though the box is closed: unlike the drawing points, the outline does not
    // repeat the first corner, and its last flag sits on corner 3.
    ASSERT_EQ(m_geometry->GetOutlinePoints(points, flags), 4);
    EXPECT_TRUE(points[1] == (POINT{30, -20}));
    EXPECT_TRUE(points[3] == (POINT{-10, 40}));
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[3], 1);
    ASSERT_EQ(m_geometry->GetHitOutline(points, flags), 4);
    EXPECT_TRUE(points[2] == (POINT{30, 40}));
}

TEST_F(GeometryOperationsTest, EndPointOfAClosedBoxIsItsStartPoint) {
    EXPECT_TRUE(m_geometry->GetStartPoint() == (POINT{-10, -20}));
    EXPECT_TRUE(m_geometry->GetEndPoint() == m_geometry->GetStartPoint());
    m_geometry->SetOpen(TRUE);
    EXPECT_TRUE(m_geometry->GetEndPoint() == (POINT{-10, 40}));
}

TEST_F(GeometryOperationsTest, PathLengthsWalkTheBoxSides) {
    EXPECT_EQ(m_geometry->GetPathLength(), 200);
    // Sides of 40, 60, 40 and 60 add up to 200. Vertex 4 is the start reached again, and index 5
    // gives no more than the full length.
    const int lengths[] = {0, 40, 100, 140, 200, 200};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_geometry->GetLengthToVertex(i), lengths[i]) << i;
    // An open box lacks the closing left side, so 200 - 60 = 140 remains.
    m_geometry->SetOpen(TRUE);
    EXPECT_EQ(m_geometry->GetPathLength(), 140);
}

TEST_F(GeometryOperationsTest, HandleHitTestCanAnswerCornersTwoAndThree) {
    MapTwiceShifted();
    struct Case {
        POINT point;
        int handle;
        int kind;
    };
    // The tolerance of 4 is not symmetric: x = 76 is 4 left of corner 3 and hits, while x = 84 is
    // 4 right of corner 0 and misses.
    for (const Case& c :
         {Case{{80, 160}, 0, 0}, Case{{163, 157}, 1, 0}, Case{{160, 280}, 2, 0},
          Case{{76, 283}, 3, 0}, Case{{84, 160}, -1, -1}, Case{{120, 220}, -1, -1}}) {
        POINT point = c.point;
        // Neither a hit nor a miss answers 7, so this proves that kind is also written on a miss.
        int kind = 7;
        EXPECT_EQ(m_geometry->HitTestHandle(point, 4, &kind, 0), c.handle)
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(GeometryOperationsTest, HandlesAreTheTwoBoxCornersWithTheirStyleCodes) {
    MapTwiceShifted();
    RECT rect{};
    int codes[2] = {};
    ASSERT_EQ(m_geometry->GetHandlePoints(&rect, codes), 2);
    EXPECT_EQ(rect.left, 80);
    EXPECT_EQ(rect.bottom, 280);
    EXPECT_EQ(codes[0], 5);
    EXPECT_EQ(codes[1], 15);
    EXPECT_EQ(m_geometry->GetHandlePoints(nullptr, codes), 0);
    EXPECT_EQ(m_geometry->GetHandlePoints(&rect, nullptr), 0);

    int kind = -1;
    // Numbering differs between calls: handle 1 here is the bottom right corner, which
    // HitTestHandle calls 2, while corner 1 is the top right. Corner 4 is out of range and gives
    // (0, 0).
    EXPECT_TRUE(m_geometry->GetHandlePoint(1, &kind) == (POINT{160, 280}));
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(m_geometry->GetCornerPoint(1) == (POINT{160, 160}));
    EXPECT_TRUE(m_geometry->GetCornerPoint(4) == (POINT{0, 0}));
}

TEST_F(GeometryOperationsTest, MovingACornerChangesTheSignedSize) {
    MapTwiceShifted();
    // Only the right and bottom edges move. The width becomes -20 - (-10) = -10, and it stays
    // negative until RecalcBounds puts the edges in order.
    EXPECT_EQ(m_geometry->MoveHandle(2, POINT{60, 180}, 0), 2); // model (-20, -10)
    EXPECT_EQ(m_geometry->GetBoundRect().right, -20);
    EXPECT_EQ(m_geometry->GetBoundRect().bottom, -10);
    EXPECT_EQ(m_geometry->GetWidth(), -10);
    EXPECT_EQ(m_geometry->GetHeight(), 10);
    m_geometry->RecalcBounds();
    EXPECT_EQ(m_geometry->GetWidth(), 10);
}

TEST_F(GeometryOperationsTest, RecenterMovesTheBoxOntoTheOriginAndReturnsTheOldCentre) {
    const POINT centre = m_geometry->Recenter();
    EXPECT_TRUE(centre == (POINT{10, 10}));
    EXPECT_EQ(m_geometry->GetBoundRect().left, -20);
    EXPECT_EQ(m_geometry->GetBoundRect().bottom, 30);
}

TEST_F(GeometryOperationsTest, SetSizeCentresTheBoxTruncatingTheHalves) {
    // Left is -(7 / 2) = -3 and right is -3 + 7 = 4. A negative height keeps its sign: top is 2
    // and bottom is 2 - 5 = -3.
    m_geometry->SetSize(7, -5);
    const RECT& box = m_geometry->GetBoundRect();
    EXPECT_EQ(box.left, -3);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.bottom, -3);
    EXPECT_EQ(m_geometry->GetWidth(), 7);
    EXPECT_EQ(m_geometry->GetHeight(), -5);
}

TEST_F(GeometryOperationsTest, ScaleBoxTruncatesAndKeepsAbsoluteSizes) {
    // Left is 5.5 cut to 5 and right is -16.5 cut to -16. The edges stay swapped, yet the width is
    // the absolute distance, 21.
    m_geometry->ScaleBox(-0.55, 1.5);
    const RECT& box = m_geometry->GetBoundRect();
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, -16);
    EXPECT_EQ(box.top, -30);
    EXPECT_EQ(m_geometry->GetWidth(), 21);
    EXPECT_EQ(m_geometry->GetHeight(), 90);
}

TEST_F(GeometryOperationsTest, BoundsGrowByTheStrokeAsItsPlacementSays) {
    MapTwiceShifted();
    m_geometry->SetBoundRect(RECT{30, 40, -10, -20}); // not normalised
    m_geometry->SetStrokeWidth(5);
    const RECT normal = m_geometry->GetNormalBoundRect();
    EXPECT_EQ(normal.left, -10);
    EXPECT_EQ(normal.bottom, 40);
    // Grows by the full stroke width of 5, whereas the placed bounds below grow by 3, half the
    // width rounded up.
    EXPECT_EQ(m_geometry->GetStrokeBoundRect().left, -15);
    EXPECT_EQ(m_geometry->GetStrokeBoundRect().bottom, 45);

    const RECT device = m_geometry->GetDeviceBoundRect();
    EXPECT_EQ(device.left, 80);
    EXPECT_EQ(device.top, 160);
    EXPECT_EQ(device.right, 160);
    EXPECT_EQ(device.bottom, 280);
    EXPECT_EQ(m_geometry->GetDeviceStrokeBoundRect().left, 78);       // 5 / 2
    EXPECT_EQ(m_geometry->GetDevicePlacedStrokeBoundRect().left, 77); // 5 x 0.5 + 0.5
    EXPECT_EQ(m_geometry->GetPlacedStrokeBoundRect().left, -13);
    EXPECT_EQ(m_geometry->GetTransformedBoundRect().right, 33);

    EXPECT_TRUE(m_geometry->IsInsideDeviceRect(RECT{80, 160, 160, 280}));
    EXPECT_FALSE(m_geometry->IsInsideDeviceRect(RECT{81, 160, 160, 280}));
    EXPECT_EQ(m_geometry->HitTestInside(POINT{81, 161}), 8);
    // A point exactly on the left edge does not count as inside.
    EXPECT_EQ(m_geometry->HitTestInside(POINT{80, 200}), -1);
}

TEST_F(GeometryOperationsTest, TextOperationsAnswerTheBox) {
    // Starts empty, so its bottom of 40 shows that LayoutText fills the argument as well as
    // returning the box.
    RECT box{};
    const RECT laid = m_geometry->LayoutText(nullptr, box, 0);
    EXPECT_EQ(laid.left, -10);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_EQ(m_geometry->GetTextRect(RECT{}).right, 30);
}
