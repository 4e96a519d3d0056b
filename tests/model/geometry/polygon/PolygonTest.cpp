// The polygon as a shape: outline, handles, vertex editing, bounds, lengths
// and the motion list it keeps for the objects that move along it.
#include "model/geometry/polygon/Polygon.h"

#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

// Found by argument lookup, as POINT lives in the global namespace; internal
// to this file.
static bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

// GoogleTest prints values through operator<<, so a failed comparison of points shows their
// coordinates instead of raw bytes.
static std::ostream& operator<<(std::ostream& stream, const POINT& point) {
    return stream << "(" << point.x << "," << point.y << ")";
}

namespace {

using Points = std::vector<POINT>;

class PolygonTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The pointer is dropped on purpose of the setup: this plain geometry takes slot 0, and
        // the polygons a test makes come after it.
        new CQELGeometry; // element 0
    }

    // Device = model x 2 + (100, 200).
    static void MapTwiceShifted() { CQELMain::SetViewState(RECT{0, 0, 800, 600}, 2, 2, 100, 200); }
    // Repeats the mapping of MapTwiceShifted by hand, so the scale and shift in both must change
    // together. Model (10, 20) becomes device (120, 240). It fits only tests that have set that
    // view.
    static POINT Device(POINT model) { return POINT{model.x * 2 + 100, model.y * 2 + 200}; }

    // Closed unless the caller asks for open, although a freshly constructed polygon is open.
    // SetOpen therefore runs for both values. The tests hold the result as a plain pointer and do
    // not delete it.
    static CQELPolygon* NewPolygon(const Points& points, bool open = false) {
        auto* polygon = new CQELPolygon;
        polygon->SetPoints(points.data(), int(points.size()));
        polygon->SetOpen(open);
        return polygon;
    }

    // Returns a copy, so a test can compare the vertices with a literal list in one step, and a
    // later edit does not change what was taken.
    static Points PointsOf(const CQELPolygon& polygon) {
        Points points;
        for (int i = 0; i < polygon.GetPointCount(); ++i)
            points.push_back(polygon.GetPoint(i));
        return points;
    }

    // The motion list with entry i at frame frames[i].
    static void SetFrames(CQELPolygon& polygon, const std::vector<int32_t>& frames) {
        // This call has to come first: it switches the list on and gives it one entry per vertex,
        // which the loop then fills. The frames must not outnumber the vertices, or the loop would
        // ask for an entry that does not exist.
        polygon.InitMotionCtrls(1);
        for (size_t i = 0; i < frames.size(); ++i)
            polygon.GetMotionCtrl(int(i))->frame = frames[i];
    }

    const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

} // namespace

// ---- Construction ------------------------------------------------------------------

TEST_F(PolygonTest, NewPolygonIsAnOpenPolylineOfOnePointThatRendersThinUntilItHasThree) {
    CQELPolygon polygon;
    EXPECT_EQ(polygon.GetKind(), CQELGeometry::kKindPolygon);
    EXPECT_EQ(polygon.GetClassKind(), CQELGeometry::kKindPolygon);
    EXPECT_STREQ(polygon.GetTypeName(), "Polygon");
    EXPECT_TRUE(polygon.IsOpen());
    EXPECT_EQ(polygon.GetPolygonFormatWord(), 1);
    EXPECT_EQ(PointsOf(polygon), (Points{{0, 0}}));
    EXPECT_EQ(polygon.IsStrokedShape(), 1);
    EXPECT_TRUE(polygon.HasStroke());
    EXPECT_EQ(polygon.GetSegmentMode(), 1);
    EXPECT_EQ(polygon.CanSkew(), 1);

    // Render mode and degeneracy by point count.
    const struct {
        // The limit lies between two and three points: with fewer than three the polygon is
        // degenerate and uses render mode 2, from three on it uses mode 1.
        Points points;
        int renderMode;
        int degenerate;
    } kCases[] = {
        {{{0, 0}}, 2, 1},
        {{{0, 0}, {5, 5}}, 2, 1},
        {{{0, 0}, {5, 5}, {5, 0}}, 1, 0},
        {kSquare, 1, 0},
    };
    for (const auto& c : kCases) {
        // One polygon goes through all the cases, so SetPoints has to replace the earlier
        // vertices. If it appended, the counts checked below would grow to 3, 6 and 10 instead of
        // 2, 3 and 4.
        polygon.SetPoints(c.points.data(), int(c.points.size()));
        EXPECT_EQ(polygon.GetRenderMode(), c.renderMode) << c.points.size();
        EXPECT_EQ(polygon.IsDegenerate(), c.degenerate) << c.points.size();
        EXPECT_EQ(polygon.GetOutlinePointCount(), int(c.points.size()));
        EXPECT_EQ(polygon.GetHandleCount(), int(c.points.size()));
        EXPECT_EQ(polygon.GetDrawPointCount(), int(c.points.size()));
    }
}

TEST_F(PolygonTest, CopiesTakeTheBaseValuesFormatWordAndPointsFromPolygonsOnly) {
    CQELPolygon* source = NewPolygon(kSquare);
    source->SetStrokeWidth(3);
    source->InitMotionCtrls(1);
    // Marks a single entry, so the copy has to carry the entries themselves and not just make a
    // new list of the same length.
    source->GetMotionCtrl(2)->frame = 40;

    CQELPolygon copy(source);
    EXPECT_EQ(copy.GetKind(), CQELGeometry::kKindPolygon);
    // The name is the one value here that must differ: a copy is an element of its own and gets
    // its own name.
    EXPECT_STRNE(copy.GetName(), source->GetName());
    EXPECT_EQ(PointsOf(copy), kSquare);
    EXPECT_EQ(copy.GetStrokeWidth(), 3);
    EXPECT_EQ(copy.GetMotionFrame(2), 40);
    EXPECT_EQ(copy.GetBoundRect().right, 10);

    // CopyFrom takes another polygon without recalculating the bounds, and
    // leaves the polygon alone for any other source.
    CQELPolygon target;
    target.CopyFrom(*source);
    EXPECT_EQ(PointsOf(target), kSquare);
    EXPECT_EQ(target.GetStrokeWidth(), 3);
    CQELGeometry plain;
    // The width 9 differs from the 3 the target already has, so taking over even the base values
    // of a plain geometry would show in the next check.
    plain.SetStrokeWidth(9);
    target.CopyFrom(plain);
    EXPECT_EQ(target.GetStrokeWidth(), 3);
    EXPECT_EQ(PointsOf(target), kSquare);
}

TEST_F(PolygonTest, VerticalStubIsFewerThanThreePointsOnOneVerticalLine) {
    // Both conditions count. Two points with x = 4 are a stub, a second point at x = 5 breaks the
    // line, and a third point rules the stub out although all three have x = 4. A single point is
    // no stub either.
    const struct {
        Points points;
        BOOL stub;
    } kCases[] = {
        {{{0, 0}}, FALSE},
        {{{4, 0}, {4, 9}}, TRUE},
        {{{4, 0}, {5, 9}}, FALSE},
        {{{4, 0}, {4, 9}, {4, 20}}, FALSE},
    };
    for (const auto& c : kCases) {
        CQELPolygon* polygon = NewPolygon(c.points);
        EXPECT_EQ(polygon->IsVerticalStub(), c.stub) << c.points.size();
    }
}

// ---- Outline and handles -----------------------------------------------------------

TEST_F(PolygonTest, OutlineDrawAndHandlePointsAreTheVerticesWithoutAClosingPoint) {
    MapTwiceShifted();
    CQELPolygon* polygon = NewPolygon({{1, 2}, {30, 4}, {5, 60}});
    // Both arrays hold exactly the three vertices. The polygon is closed, but the first vertex is
    // not repeated at the end, so a caller needs no room for a fourth point.
    POINT points[3];
    int flags[3];
    ASSERT_EQ(polygon->GetOutlinePoints(points, flags), 3);
    EXPECT_EQ(Points(points, points + 3), PointsOf(*polygon));
    // The first point has flag 0 and each later one flag 1.
    EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{0, 1, 1}));
    // With null for both buffers the call still returns the number of points, so a caller can ask
    // for the size first.
    EXPECT_EQ(polygon->GetOutlineCopy(nullptr, nullptr), 3);

    const Points device = {Device({1, 2}), Device({30, 4}), Device({5, 60})};
    ASSERT_EQ(polygon->GetDevicePoints(points), 3);
    EXPECT_EQ(Points(points, points + 3), device);
    // Overwrites the flags left by GetOutlinePoints. Without this, GetDrawPoints could leave the
    // array alone and still pass.
    std::fill(std::begin(flags), std::end(flags), 7);
    ASSERT_EQ(polygon->GetDrawPoints(points, flags), 3);
    EXPECT_EQ(Points(points, points + 3), device);
    EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{0, 1, 1}));

    // Three handle points fill a buffer of two rectangles.
    RECT buffer[2] = {};
    int codes[3] = {9, 9, 9};
    // The rectangles serve as plain storage for pairs of points: left and top hold one point,
    // right and bottom the next. Point 2 thus lands in the first half of buffer[1], and n points
    // need n / 2 rectangles, rounded up.
    ASSERT_EQ(polygon->GetHandlePoints(buffer, codes), 3);
    EXPECT_EQ(buffer[0].left, device[0].x);
    EXPECT_EQ(buffer[0].top, device[0].y);
    EXPECT_EQ(buffer[0].right, device[1].x);
    EXPECT_EQ(buffer[0].bottom, device[1].y);
    EXPECT_EQ(buffer[1].left, device[2].x);
    EXPECT_EQ(buffer[1].top, device[2].y);
    EXPECT_EQ(std::vector<int>(codes, codes + 3), (std::vector<int>{0, 1, 1}));
    // Unlike GetOutlineCopy, a null buffer gives 0 here and not the count.
    EXPECT_EQ(polygon->GetHandlePoints(nullptr, codes), 0);

    // Runs one index past each end. Indexes -1 and 3 must give the point (0, 0) and leave kind at
    // its starting value 5, while a valid index sets kind to 0.
    for (int n = -1; n <= 3; ++n) {
        const POINT expected = n >= 0 && n < 3 ? device[size_t(n)] : POINT{0, 0};
        int kind = 5;
        EXPECT_EQ(polygon->GetCornerPoint(n), expected) << n;
        EXPECT_EQ(polygon->GetHandlePoint(n, &kind), expected) << n;
        EXPECT_EQ(kind, n >= 0 && n < 3 ? 0 : 5) << n;
    }
}

TEST_F(PolygonTest, HitTestSearchesFromTheLastVertexAndCanPassOverOneMatch) {
    // Vertices 0 and 2 lie on the same spot; vertex 1 lies apart.
    CQELPolygon* polygon = NewPolygon({{10, 10}, {50, 50}, {11, 10}});
    // The skip value counts matches in search order, not vertices. At (10, 10) vertex 2 is match 0
    // and vertex 0 is match 1. At (52, 52) vertex 1 is the one match, so skip 0 leaves nothing and
    // the result is -1. A skip beyond the matches, such as 5, changes nothing.
    const struct {
        POINT point;
        int tolerance;
        int skip;
        int expected;
    } kCases[] = {
        {{10, 10}, 3, -1, 2},                        // the last matching vertex first
        {{10, 10}, 3, 0, 0},                         // skip 0 passes over match 0 (vertex 2)
        {{10, 10}, 3, 1, 2},                         // skip 1 passes over vertex 0, found after
        {{10, 10}, 3, 5, 2},  {{53, 50}, 3, -1, -1}, // the bounds are strict
        {{52, 52}, 3, -1, 1}, {{52, 52}, 3, 0, -1},  {{30, 30}, 3, -1, -1},
    };
    for (const auto& c : kCases) {
        POINT point = c.point;
        int kind = 9;
        EXPECT_EQ(polygon->HitTestHandle(point, c.tolerance, &kind, c.skip), c.expected)
            << c.point << " skip " << c.skip;
        // A miss writes -1 to the kind, so the starting 9 must be gone in both outcomes.
        // GetHandlePoint differs: it leaves the kind alone for a bad index.
        EXPECT_EQ(kind, c.expected < 0 ? -1 : 0);
        EXPECT_EQ(point, c.point);
    }
    // Looks at the named vertex alone, with the same strict bound on each axis. From vertex 1 at
    // (50, 50), the point (52, 48) is 2 away on both axes and counts as near; (53, 48) is 3 away
    // in x and does not.
    EXPECT_EQ(polygon->IsNearVertex(POINT{52, 48}, 1, 3), 1);
    EXPECT_EQ(polygon->IsNearVertex(POINT{53, 48}, 1, 3), 0);
    EXPECT_EQ(polygon->IsNearVertex(POINT{50, 50}, 0, 3), 0);
}

// ---- Vertex editing ------------------------------------------------------------------

TEST_F(PolygonTest, VertexEditsTakeDevicePointsAndKeepTheMotionListInStep) {
    MapTwiceShifted();
    CQELPolygon* polygon = NewPolygon({{0, 0}, {10, 0}});
    SetFrames(*polygon, {0, 10});

    // The point arrives in device units, (120, 240), and is stored in model units as (10, 20). The
    // result is the index of the new vertex.
    EXPECT_EQ(polygon->AppendVertex(Device({10, 20})), 2);
    EXPECT_EQ(PointsOf(*polygon), (Points{{0, 0}, {10, 0}, {10, 20}}));
    EXPECT_EQ(polygon->GetMotionCount(), 3);
    EXPECT_EQ(polygon->GetMotionFrame(2), 10); // a copy of the last entry
    EXPECT_EQ(polygon->GetBoundRect().bottom, 20);

    // The new vertex takes index 1 and the old vertex 1 moves up to 2. Its motion entry is
    // inserted at the same index, so the later entries stay with their vertices.
    EXPECT_EQ(polygon->InsertVertex(1, Device({5, -8})), 1);
    EXPECT_EQ(PointsOf(*polygon), (Points{{0, 0}, {5, -8}, {10, 0}, {10, 20}}));
    EXPECT_EQ(polygon->GetMotionCount(), 4);
    EXPECT_EQ(polygon->GetMotionFrame(1), 0); // a copy of the entry before it
    EXPECT_EQ(polygon->GetBoundRect().top, -8);
    // Index 4 equals the vertex count and is refused, so a vertex at the end has to go through
    // AppendVertex. A refused call returns 0 and changes nothing.
    EXPECT_EQ(polygon->InsertVertex(4, Device({1, 1})), 0);
    EXPECT_EQ(polygon->InsertVertex(-1, Device({1, 1})), 0);
    EXPECT_EQ(polygon->GetPointCount(), 4);

    EXPECT_EQ(polygon->MoveHandle(3, Device({40, 20}), 0), 1);
    EXPECT_EQ(polygon->GetPoint(3), (POINT{40, 20}));
    EXPECT_EQ(polygon->GetBoundRect().right, 40);
    EXPECT_EQ(polygon->MoveHandle(4, Device({1, 1}), 0), 0);

    // Deleting the last vertex moves the index back onto the new last one.
    int vertex = 3;
    // The index is passed by reference and also returned. Vertex 3 was the one at x = 40, so the
    // right bound falls back to 10 once it is gone.
    EXPECT_EQ(polygon->DeleteVertex(vertex), 2);
    EXPECT_EQ(vertex, 2);
    EXPECT_EQ(polygon->GetMotionCount(), 3);
    EXPECT_EQ(polygon->GetBoundRect().right, 10);
}

TEST_F(PolygonTest, DeletingAVertexOfATriangleLeavesTwoAndAFurtherDeleteDoesNothing) {
    CQELPolygon* polygon = NewPolygon({{0, 0}, {10, 0}, {10, 10}});
    int vertex = 1;
    // Index 1 stays valid after the deletion and now names the vertex that was number 2, so
    // neither the argument nor the result moves.
    EXPECT_EQ(polygon->DeleteVertex(vertex), 1);
    EXPECT_EQ(PointsOf(*polygon), (Points{{0, 0}, {10, 10}}));
    vertex = 0;
    // Two vertices are the minimum. The call reports this only by leaving the count alone: the
    // index comes back unchanged, as it does for the out-of-range 7 below.
    EXPECT_EQ(polygon->DeleteVertex(vertex), 0);
    EXPECT_EQ(polygon->GetPointCount(), 2);
    vertex = 7;
    EXPECT_EQ(polygon->DeleteVertex(vertex), 7);
    EXPECT_EQ(polygon->GetPointCount(), 2);
}

TEST_F(PolygonTest, ReplicationAppendsTransformedCopiesOfThePreviousBlock) {
    CQELPolygon* polygon = NewPolygon({{0, 0}, {10, 0}});
    SetFrames(*polygon, {0, 5});
    // ReplicatePoints takes its step from the transform on top of the stack, so the translation
    // must be in place before the call and popped after it. Each new block is the previous block
    // transformed once more: (0, 0) gives (100, 1), and that gives (200, 2).
    CQELMain::PushIdentity();
    CQELMain::Translate(100, 1);
    EXPECT_EQ(polygon->ReplicatePoints(2), 2);
    CQELMain::PopTransform();
    EXPECT_EQ(PointsOf(*polygon),
              (Points{{0, 0}, {10, 0}, {100, 1}, {110, 1}, {200, 2}, {210, 2}}));
    EXPECT_EQ(polygon->GetMotionCount(), 2); // the motion list is not extended
    EXPECT_EQ(polygon->GetBoundRect().right, 210);

    EXPECT_EQ(polygon->ReplicatePoints(0), 0);
    EXPECT_EQ(polygon->GetPointCount(), 6);
}

// ---- Bounds -----------------------------------------------------------------------------

TEST_F(PolygonTest, BoundsCoverThePointsWithAOneUnitMinimumAndASinglePrecisionCentre) {
    // The last case shows the single precision. The middle of 16777217 and 16777218 is 16777217.5,
    // but a float at that size holds only even whole numbers, so it becomes 16777218. The single
    // point and the vertical line are widened by one unit to the right or bottom, which moves
    // their centre by half a unit.
    const struct {
        Points points;
        RECT box;
        double centreX;
        double centreY;
    } kCases[] = {
        {{{-3, 7}, {15, -9}, {4, 2}}, {-3, -9, 15, 7}, 6.0, -1.0},
        {{{5, 5}}, {5, 5, 6, 6}, 5.5, 5.5},
        {{{2, 0}, {2, 9}}, {2, 0, 3, 9}, 2.5, 4.5},
        {{{16777217, 0}, {16777218, 1}}, {16777217, 0, 16777218, 1}, 16777218.0, 0.5},
    };
    for (const auto& c : kCases) {
        CQELPolygon* polygon = NewPolygon(c.points);
        const RECT& box = polygon->GetBoundRect();
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_EQ(polygon->GetWidth(), c.box.right - c.box.left);
        EXPECT_EQ(polygon->GetHeight(), c.box.bottom - c.box.top);
        EXPECT_EQ(polygon->GetCenterX(), c.centreX) << c.box.left;
        EXPECT_EQ(polygon->GetCenterY(), c.centreY);
    }
    // An empty polygon keeps its box.
    CQELPolygon* empty = NewPolygon({{1, 1}, {4, 9}});
    // With no points there is nothing to measure, so the box from the two former points stays,
    // with its right edge at 4.
    empty->SetPoints(nullptr, 0);
    EXPECT_EQ(empty->GetBoundRect().right, 4);
}

TEST_F(PolygonTest, RecenterMovesTheBoxCentreToTheOriginAndSetSizeScalesThePoints) {
    CQELPolygon* polygon = NewPolygon({{10, 20}, {31, 20}, {31, 50}});
    const POINT centre = polygon->Recenter();
    // The box runs from 10 to 31 in x, so its middle is 20.5. The shift is the whole number 20,
    // which keeps the vertices on whole units.
    EXPECT_EQ(centre, (POINT{20, 35}));
    EXPECT_EQ(PointsOf(*polygon), (Points{{-10, -15}, {11, -15}, {11, 15}}));
    EXPECT_EQ(polygon->GetBoundRect().left, -10);
    EXPECT_EQ(polygon->GetBoundRect().bottom, 15);
    // The moved box runs from -10 to 11, whose middle would be 0.5. The centre is nevertheless
    // expected at exactly 0.
    EXPECT_EQ(polygon->GetCenterX(), 0.0);

    // Each axis is scaled by new size over old size: 42 / 21 = 2 and 15 / 30 = 0.5. The results
    // are truncated towards zero, so -7.5 and 7.5 become -7 and 7, and the height ends at 14
    // instead of the requested 15.
    polygon->SetSize(42, 15);
    EXPECT_EQ(PointsOf(*polygon), (Points{{-20, -7}, {22, -7}, {22, 7}}));
    EXPECT_EQ(polygon->GetWidth(), 42);
    EXPECT_EQ(polygon->GetHeight(), 14);
}

TEST_F(PolygonTest, PathLengthSumsTruncatedSidesAndClosesWhenClosed) {
    // Truncation happens per side, before adding. Three diagonals of 1.41 give 1 + 1 + 1 = 3,
    // where truncating the sum of 4.24 would give 4. Closing adds one more truncated side from the
    // last vertex to the first.
    const struct {
        Points points;
        bool open;
        int length;
    } kCases[] = {
        {{{0, 0}, {3, 4}, {3, 5}}, true, 6},          // 5 + 1
        {{{0, 0}, {3, 4}, {3, 5}}, false, 11},        // + 5 (5.83 truncated)
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, true, 3},  // 1.41 three times
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false, 7}, // + 4.24
        {{{7, 7}}, false, 0},
    };
    for (const auto& c : kCases) {
        CQELPolygon* polygon = NewPolygon(c.points, c.open);
        EXPECT_EQ(polygon->GetPathLength(), c.length) << c.points.size() << " open " << c.open;
    }
}

// ---- Motion -------------------------------------------------------------------------------

TEST_F(PolygonTest, PerimeterLengthFillsPositionsAndDistancesWithoutTheClosingSide) {
    CQELPolygon* polygon = NewPolygon(kSquare);
    EXPECT_EQ(polygon->GetPerimeterLength(nullptr), 0); // the list is off
    SetFrames(*polygon, {0, 10, 20, 35});
    polygon->GetMotionCtrl(0)->scaleX = 2.5;

    MotionCtrl total;
    // Three sides of 10. The fourth side, back to (0, 0), is left out although the polygon is
    // closed; GetPathLength would count it and give 40.
    EXPECT_EQ(polygon->GetPerimeterLength(&total), 30);
    const std::vector<int32_t> distances = {0, 10, 20, 30};
    for (int i = 0; i < 4; ++i) {
        // The call above also wrote into the list: each entry now has the position of its vertex
        // and the distance covered up to it. These fields can be relied on only after that call.
        const MotionCtrl* entry = polygon->GetMotionCtrl(i);
        EXPECT_EQ(entry->distance, distances[size_t(i)]) << i;
        EXPECT_EQ((POINT{entry->x, entry->y}), kSquare[size_t(i)]) << i;
    }
    EXPECT_EQ(total.distance, 30);
    // The total is put together from both ends of the list: the frame is that of the last entry,
    // the scale that of entry 0, the one set to 2.5.
    EXPECT_EQ(total.frame, 35);
    EXPECT_EQ(total.scaleX, 2.5);

    MotionCtrl entry;
    // The result tells on which side an index misses: -1 before the list, 1 past its end, 0 when
    // the entry was copied out.
    EXPECT_EQ(polygon->GetMotionPoint(-1, &entry), -1);
    EXPECT_EQ(polygon->GetMotionPoint(4, &entry), 1);
    EXPECT_EQ(polygon->GetMotionPoint(2, &entry), 0);
    EXPECT_EQ(entry.frame, 20);
}

TEST_F(PolygonTest, InterpolationFindsTheSegmentOfTheFrameAndMixesItsTwoEntries) {
    MapTwiceShifted();
    CQELPolygon* polygon = NewPolygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    // Entries 1 and 2 share frame 20, so segment 1 has no duration. The cases use this to check
    // that a search passes over it and that starting in it does not divide by zero.
    SetFrames(*polygon, {10, 20, 20, 40});
    const struct {
        int frame;
        int segmentBefore;
        int result;
        int segmentAfter;
        POINT position; // object coordinates
    } kCases[] = {
        {9, 0, -1, 0, {}},       {41, 0, 1, 0, {}},
        {10, 0, 0, 0, {0, 0}},   {15, 0, 0, 0, {50, 0}},
        {20, 0, 0, 0, {100, 0}}, // t = 1 of the segment before
        {21, 0, 0, 2, {95, 50}}, // past two entries of one frame
        {30, 0, 0, 2, {50, 50}}, {40, 0, 0, 2, {0, 50}},
        {20, 1, 0, 1, {100, 0}}, // two entries of one frame: t = 0
        {30, 3, 1, 3, {0, 50}},  // a stale segment reaches the end
    };
    for (const auto& c : kCases) {
        // The segment goes in and comes out: the search starts there and moves forward, so a
        // caller can keep it between frames. For frame 21 it goes from 0 to 2, where t = 1 / 20
        // and x = 100 - 5 = 95.
        int segment = c.segmentBefore;
        MotionCtrl out;
        // Markers that must survive a successful call: interpolation fills the other values but
        // does not write frame or distance.
        out.frame = -77;
        out.distance = -78;
        EXPECT_EQ(polygon->InterpolateMotion(c.frame, segment, &out), c.result) << c.frame;
        EXPECT_EQ(segment, c.segmentAfter) << c.frame;
        if (c.result == 0 || c.segmentBefore == 3) {
            // The table holds model positions while the result is in device units, so (50, 0) is
            // expected as (200, 200). For the stale segment the table position is not used and x
            // and y must be 0.
            const POINT expected = c.result == 0 ? Device(c.position) : POINT{0, 0};
            EXPECT_EQ((POINT{out.x, out.y}), expected) << c.frame;
        }
        if (c.result == 0) {
            EXPECT_EQ(out.frame, -77);
            EXPECT_EQ(out.distance, -78);
        }
    }

    // Fewer than two entries.
    CQELPolygon* single = NewPolygon({{0, 0}});
    SetFrames(*single, {0});
    int segment = 0;
    // One entry makes no segment, so the call gives -1, and it accepts a null output pointer here.
    EXPECT_EQ(single->InterpolateMotion(0, segment, nullptr), -1);
}

TEST_F(PolygonTest, InterpolationMixesScalesRotationWidthAndColoursByTheirOwnRules) {
    CQELPolygon* polygon = NewPolygon({{0, 0}, {10, 0}});
    SetFrames(*polygon, {0, 10});
    // These references point into the polygon's own list, so writing through them sets the
    // entries. No vertex may be added or removed while they are in use.
    MotionCtrl& a = *polygon->GetMotionCtrl(0);
    MotionCtrl& b = *polygon->GetMotionCtrl(1);
    a.scaleX = 1.0;
    b.scaleX = 2.0;
    a.scaleY = 4.0;
    b.scaleY = 2.0;
    a.rotation = 0.0;
    b.rotation = 1.0;
    a.strokeWidth = 1;
    b.strokeWidth = 4;
    a.firstColor = 0x000000FF; // lowest byte 255
    b.firstColor = 0x0000FF00; // second byte 255
    a.secondColor = 0xFFFFFFFF;
    b.secondColor = 0x01010101;
    // The other two colours are mixed byte by byte, but this one as a single 32-bit number that
    // may wrap round.
    a.strokeColor = 0xFFFFFFFF;
    b.strokeColor = 0x00000001; // a difference of 2 modulo 2^32

    int segment = 0;
    MotionCtrl out;
    ASSERT_EQ(polygon->InterpolateMotion(5, segment, &out), 0);
    EXPECT_EQ(out.scaleX, 1.5);
    EXPECT_EQ(out.scaleY, 3.0);
    EXPECT_EQ(out.rotation, 0.5);
    EXPECT_EQ(out.strokeWidth, 2); // 2.5 truncated
    // At t = 0.5 the lowest byte goes from 255 towards 0 and the second from 0 towards 255. Both
    // give 127.5, truncated to 127, or 0x7F.
    EXPECT_EQ(out.firstColor, 0x00007F7Fu);
    // 127 + 0 in each byte: no carry from one byte into the next.
    EXPECT_EQ(out.secondColor, 0x7F7F7F7Fu);
    EXPECT_EQ(out.strokeColor, 0x00000000u); // 0xFFFFFFFF + 1, low 32 bits

    ASSERT_EQ(polygon->InterpolateMotion(7, segment, &out), 0);
    EXPECT_EQ(out.strokeColor, 0x00000000u); // 0xFFFFFFFF + 1.4 rounds to 2^32
    // The frame goes back from 7 to 2, but both lie in segment 0, so the segment kept from the
    // earlier calls still fits.
    ASSERT_EQ(polygon->InterpolateMotion(2, segment, &out), 0);
    EXPECT_EQ(out.strokeColor, 0xFFFFFFFFu); // + 0.4 rounds down
}

TEST_F(PolygonTest, MotionOperationsStayInsideAListShorterThanTheVertices) {
    CQELPolygon* polygon = NewPolygon({{0, 0}, {10, 0}});
    SetFrames(*polygon, {0, 10});
    CQELMain::PushIdentity();
    // Under the identity the copies land on the originals, giving (0, 0), (10, 0), (0, 0), (10,
    // 0).
    polygon->ReplicatePoints(1); // four vertices, two entries
    CQELMain::PopTransform();

    MotionCtrl out;
    // The length runs over all four vertices, 10 + 10 + 10, while positions and distances can be
    // stored for just the two entries that exist.
    EXPECT_EQ(polygon->GetPerimeterLength(&out), 30);
    EXPECT_EQ(polygon->GetMotionCtrl(1)->distance, 10);
    // Index 3 is a valid vertex but lies past the motion list, and the list is what decides.
    EXPECT_EQ(polygon->GetMotionPoint(3, &out), 1);
    int segment = 0;
    EXPECT_EQ(polygon->InterpolateMotion(10, segment, &out), 0);
    // The last entry has frame 10, so 11 is past the end even though two more vertices follow.
    EXPECT_EQ(polygon->InterpolateMotion(11, segment, &out), 1);
}
