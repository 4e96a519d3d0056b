/*
 * Checks a path as a list of points with one flag apiece: how it is built, copied, merged from a
 * group, mapped to the device, hit-tested and measured. Tests lay out points through TestPath and
 * read them back with PointsOf, so an expectation covers coordinates and flags together. The box
 * is stored apart from the points: some tests set a stale one on purpose, and others call
 * RecalcBounds before they rely on it. Device expectations depend on MapTwiceShifted having set
 * the view first. Two small geometries stand in for group members, with outlines whose results can
 * be worked out by hand.
 */
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/path/PathTestSupport.h"
#include "model/object/QELObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class PathTest : public PathTestBase {};

// A group geometry with the members a test gives it.
class MemberGroup : public CQELGeometry {
public:
    // Keeps the pointers without owning them. Null entries are allowed, and the merge test uses
    // one.
    explicit MemberGroup(std::vector<CQELObject*> members) : m_members(std::move(members)) {
        SetKind(kKindGroup);
    }
    int GetMemberCount() const override { return int(m_members.size()); }
    // The index is the caller's cursor: it moves on by one with a returned member and becomes -1
    // past the end. A null result alone does not mean the end, since a null member also gives
    // null; with a null at index 1, the call returns null but leaves the cursor at 2.
    CQELObject* GetNextMember(int& index) const override {
        if (index < 0 || index >= GetMemberCount()) {
            index = -1;
            return nullptr;
        }
        return m_members[size_t(index++)];
    }

private:
    std::vector<CQELObject*> m_members;
};

// A box whose hit outline is closed: one point more than its outline.
class ClosedBox : public CQELGeometry {
public:
    int GetOutlinePointCount() const override { return 4; }
    int GetDrawPointCount() const override { return 4; }
    // Writes five points although GetOutlinePointCount says four, so a caller that sizes its
    // buffers by the outline count would be overrun by one. The extra point repeats the first with
    // flag 1, a line back to the start.
    int GetHitOutline(POINT* points, int* flags) const override {
        GetOutlinePoints(points, flags);
        points[4] = points[0];
        flags[4] = 1;
        return 5;
    }
};

// The geometry may be null, which gives an object that has a position but nothing to draw.
CQELObject* MemberObject(CQELGeometry* geometry, double x, double y) {
    auto* object = new CQELObject;
    object->SetGeometry(geometry);
    CTransformBlock& block = object->GetLayoutTransform();
    block.pox = x;
    block.poy = y;
    return object;
}

} // namespace

// ---- Construction and copies ------------------------------------------------------

TEST_F(PathTest, NewPathIsOneFigureStartInLineModeAndDegenerateUntilThreePoints) {
    auto* path = new CQELPath;
    EXPECT_EQ(path->GetKind(), CQELGeometry::kKindPath);
    EXPECT_EQ(path->GetClassKind(), CQELGeometry::kKindPath);
    EXPECT_STREQ(path->GetTypeName(), "Path");
    EXPECT_EQ(PointsOf(*path), (std::vector<FlaggedPathPoint>{{0, 0, 0}}));
    EXPECT_EQ(path->GetSegmentMode(), 1);
    EXPECT_EQ(path->GetPendingPoints(), 0);
    EXPECT_EQ(path->GetPathFormat(), 1);
    EXPECT_EQ(path->IsStrokedShape(), 1);
    EXPECT_TRUE(path->HasStroke());
    EXPECT_EQ(path->CanSkew(), 1);

    // The start point counts as one of the three, so two added points are enough to end the
    // degenerate state.
    EXPECT_EQ(path->IsDegenerate(), 1);
    path->AddPoint(POINT{5, 5}, 1);
    EXPECT_EQ(path->IsDegenerate(), 1);
    path->AddPoint(POINT{9, 0}, 1);
    EXPECT_EQ(path->IsDegenerate(), 0);

    const GeometryKindEntry* entry = FindGeometryKind(CQELGeometry::kKindPath);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->runtimeClass, RUNTIME_CLASS(CQELPath));
    EXPECT_TRUE(path->IsKindOf(RUNTIME_CLASS(CQELGeometry)));
}

TEST_F(PathTest, CopyTakesAnotherPathsPointsAndLeavesOtherKindsEmpty) {
    auto* source = new TestPath({{1, 2, 0}, {3, 4, 6}, {5, 6, 16}, {7, 8, 16}, {9, 9, 1}});
    source->SetName("Curve");
    source->SetStrokeWidth(3);
    source->SetOpen(TRUE);
    // Mode 5 and one pending point differ from the values of a new path, so the checks for 1 and 0
    // below would catch a copy that carried them over.
    source->SetDrawingState(5, 1); // drawing state is not copied

    auto* copy = new CQELPath(source);
    EXPECT_EQ(copy->GetKind(), CQELGeometry::kKindPath);
    // The copy gets a digit after the source's name, so the two can be told apart by name.
    EXPECT_STREQ(copy->GetName(), "Curve1");
    EXPECT_EQ(PointsOf(*copy), PointsOf(*source));
    EXPECT_EQ(copy->GetStrokeWidth(), 3);
    EXPECT_TRUE(copy->IsOpen());
    EXPECT_EQ(copy->GetSegmentMode(), 1);
    EXPECT_EQ(copy->GetPendingPoints(), 0);

    auto* box = new CQELGeometry;
    box->SetBoundRect(RECT{-4, -6, 8, 10});
    auto* empty = new CQELPath(box);
    // Unlike a default path, which starts with one point at the origin, a path made from a plain
    // geometry has none.
    EXPECT_EQ(empty->GetPointCount(), 0);
    empty->RecalcBounds(); // nothing to measure: the box stays
    EXPECT_EQ(empty->GetBoundRect().left, -4);
    EXPECT_EQ(empty->GetBoundRect().bottom, 10);
    EXPECT_EQ(empty->GetWidth(), 12);
}

TEST_F(PathTest, CopyFromTakesOnlyPathsAndKeepsTheirBoundsAsTheyAre) {
    auto* source = new TestPath({{0, 0, 0}, {40, 20, 1}});
    source->SetBoundRect(RECT{-1, -1, 1, 1}); // stale on purpose
    source->SetStrokeWidth(5);
    auto* target = new TestPath({{7, 7, 0}});
    target->CopyFrom(*source);
    EXPECT_EQ(PointsOf(*target), PointsOf(*source));
    EXPECT_EQ(target->GetStrokeWidth(), 5);
    // The points reach to x = 40, so a right edge of 1 shows that the box was copied and not
    // measured again.
    EXPECT_EQ(target->GetBoundRect().right, 1);

    auto* box = new CQELGeometry;
    box->SetStrokeWidth(9);
    // A source that is not a path changes nothing at all here: the stroke width stays 5 instead of
    // becoming 9, and the two points remain.
    target->CopyFrom(*box);
    EXPECT_EQ(target->GetStrokeWidth(), 5);
    EXPECT_EQ(target->GetPointCount(), 2);
}

TEST_F(PathTest, CopiedObjectGetsAPathOfItsOwnThroughTheKindTable) {
    auto* path = new TestPath({{0, 0, 0}, {10, 0, 1}, {10, 10, 1}});
    auto* object = new CQELObject;
    object->SetGeometry(path);
    auto* copy = new CQELObject(*object);
    // The object holds its geometry through the base type, so the cast shows that the copy was
    // made as a path and not as a plain geometry.
    auto* copied = dynamic_cast<CQELPath*>(copy->GetGeometry());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, path);
    EXPECT_EQ(PointsOf(*copied), PointsOf(*path));
}

// ---- Group merge ------------------------------------------------------------------------

TEST_F(PathTest, GroupMergeTakesEachMembersHitOutlineThroughItsTransform) {
    auto* box = new CQELGeometry;
    box->SetBoundRect(RECT{-5, -5, 5, 5});
    auto* closed = new ClosedBox;
    closed->SetBoundRect(RECT{0, 0, 2, 4});
    auto* curve = new TestPath({{0, 0, 6}, {1, 1, 16}, {2, 1, 16}, {3, 0, 1}});
    // The second entry is null and the third has no geometry; neither may add points or stop the
    // walk before the last two members.
    std::vector<CQELObject*> members = {MemberObject(box, 100, 50), nullptr,
                                        MemberObject(nullptr, 1, 1), MemberObject(closed, -10, 0),
                                        MemberObject(curve, 0, 20)};
    members[4]->GetLayoutTransform().scx = 2; // the path's transform flags scale
    auto* group = new MemberGroup(members);
    // The merge works through member transforms, so the push count must come back to this depth,
    // or later mappings would run under a leftover transform.
    const int depth = CQELMain::GetPushCount();

    auto* merged = new CQELPath(group);
    EXPECT_EQ(merged->GetKind(), CQELGeometry::kKindPath);
    // The box of -5 to 5 moved by (100, 50) gives 95 to 105 and 45 to 55. The closed box brings
    // its fifth point along. The curve is doubled in x and moved down by 20, so (1, 1) becomes (2,
    // 21). Flags pass through as they are: the curve still opens with 6, not 0.
    EXPECT_EQ(PointsOf(*merged), (std::vector<FlaggedPathPoint>{{95, 45, 0},
                                                                {105, 45, 1},
                                                                {105, 55, 1},
                                                                {95, 55, 1},
                                                                {-10, 0, 0},
                                                                {-8, 0, 1},
                                                                {-8, 4, 1},
                                                                {-10, 4, 1},
                                                                {-10, 0, 1},
                                                                {0, 20, 6},
                                                                {2, 21, 16},
                                                                {4, 21, 16},
                                                                {6, 20, 1}}));
    EXPECT_EQ(CQELMain::GetPushCount(), depth);
    // The box spans the members together: left and top come from the closed box, right and bottom
    // from the plain one.
    EXPECT_EQ(merged->GetBoundRect().left, -10);
    EXPECT_EQ(merged->GetBoundRect().right, 105);
    EXPECT_EQ(merged->GetBoundRect().top, 0);
    EXPECT_EQ(merged->GetBoundRect().bottom, 55);
}

// ---- Outline, device points and handles ------------------------------------------------

TEST_F(PathTest, OutlineDrawAndHandlePointsAreEveryPointWithItsFlag) {
    MapTwiceShifted();
    TestPath path({{0, 0, 0}, {10, -5, 6}, {12, 0, 16}, {20, 4, 16}, {30, 5, 1}});
    EXPECT_EQ(path.GetOutlinePointCount(), 5);
    EXPECT_EQ(path.GetHandleCount(), 5);
    EXPECT_EQ(path.GetDrawPointCount(), 5);

    POINT outline[5];
    int outlineFlags[5];
    ASSERT_EQ(path.GetOutlinePoints(outline, outlineFlags), 5);
    EXPECT_EQ(outline[1], (POINT{10, -5}));
    EXPECT_EQ(outlineFlags[3], 16);
    POINT hit[5];
    int hitFlags[5];
    ASSERT_EQ(path.GetHitOutline(hit, hitFlags), 5);
    EXPECT_EQ(hit[4], (POINT{30, 5}));

    // Twice the model point plus (100, 200): (10, -5) becomes (120, 190).
    const std::vector<POINT> device = {{100, 200}, {120, 190}, {124, 200}, {140, 208}, {160, 210}};
    POINT drawn[5];
    int drawnFlags[5];
    ASSERT_EQ(path.GetDrawPoints(drawn, drawnFlags), 5);
    POINT viaOwn[5];
    int viaOwnFlags[5];
    ASSERT_EQ(path.GetDrawPointsAndFlags(viaOwn, viaOwnFlags), 5);
    POINT devicePoints[5];
    ASSERT_EQ(path.GetDevicePoints(devicePoints), 5);
    POINT handles[5];
    int codes[5];
    // The parameter is typed as RECT, but a path writes one POINT per handle, so an array of five
    // points is large enough. Reading the result as rectangles would pair up neighbouring handles.
    ASSERT_EQ(path.GetHandlePoints(reinterpret_cast<RECT*>(handles), codes), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(drawn[i], device[size_t(i)]) << i;
        EXPECT_EQ(viaOwn[i], device[size_t(i)]) << i;
        EXPECT_EQ(devicePoints[i], device[size_t(i)]) << i;
        EXPECT_EQ(handles[i], device[size_t(i)]) << i;
        EXPECT_EQ(drawnFlags[i], outlineFlags[i]);
        EXPECT_EQ(viaOwnFlags[i], outlineFlags[i]);
        EXPECT_EQ(codes[i], outlineFlags[i]);
        EXPECT_EQ(path.GetCornerPoint(i), device[size_t(i)]);
    }
    EXPECT_EQ(path.GetHandlePoints(nullptr, codes), 0);

    struct Case {
        int index;
        POINT point;
        int kind;
    };
    // Flag 6 is reported as kind 3 and flag 16 as kind 4, while flags 0 and 1 give 0. An index
    // outside the path returns the origin and leaves the caller's kind alone, which the preset 99
    // reveals.
    for (const Case& c : {Case{0, {100, 200}, 0}, Case{1, {120, 190}, 3}, Case{2, {124, 200}, 4},
                          Case{4, {160, 210}, 0}, Case{5, {0, 0}, 99}, Case{-1, {0, 0}, 99}}) {
        int kind = 99;
        EXPECT_EQ(path.GetHandlePoint(c.index, &kind), c.point) << c.index;
        EXPECT_EQ(kind, c.kind) << c.index;
    }
    EXPECT_EQ(path.GetCornerPoint(5), (POINT{0, 0}));
}

TEST_F(PathTest, HandleHitTestSearchesFromTheEndAndCanSkipOneMatch) {
    MapTwiceShifted();
    // Points 1 and 3 lie on the same device position (120, 210).
    TestPath path({{0, 0, 0}, {10, 5, 6}, {20, 5, 16}, {10, 5, 16}, {40, 0, 1}});
    struct Case {
        POINT point;
        int tolerance;
        int skip;
        int index;
        int kind;
        POINT snapped;
    };
    // The skip value counts matches from the end and is not a point index: 0 passes over the first
    // match found. Near (121, 211) that match is point 3, so skipping it gives point 1. The kind
    // is 1 for a control point and 0 otherwise, a different coding from GetHandlePoint. A miss
    // sets index and kind to -1.
    for (const Case& c : {
             Case{{121, 211}, 3, -1, 3, 1, {120, 210}},   // control two after a joint
             Case{{121, 211}, 3, 0, 1, 0, {120, 210}},    // the second match
             Case{{121, 211}, 3, 1, 3, 1, {120, 210}},    // any other skip: the first
             Case{{141, 209}, 2, -1, 2, 1, {140, 210}},   // control right after a joint
             Case{{123, 210}, 3, -1, -1, -1, {123, 210}}, // bounds are strict
             Case{{180, 200}, 1, -1, 4, 0, {180, 200}},
             Case{{180, 200}, 1, 0, -1, -1, {180, 200}}, // the only match skipped
         }) {
        // A hit moves the point onto the handle, so the call needs a copy of its own; on a miss
        // the point must come back unchanged.
        POINT point = c.point;
        int kind = 7;
        EXPECT_EQ(path.HitTestHandle(point, c.tolerance, &kind, c.skip), c.index)
            << c.point << " skip " << c.skip;
        EXPECT_EQ(kind, c.kind) << c.point << " skip " << c.skip;
        EXPECT_EQ(point, c.snapped) << c.point << " skip " << c.skip;
    }

    // The second argument is the vertex and the third the tolerance. Vertex 4 lies at (180, 200):
    // one unit away is near, two units are not, since the bound is strict. Vertex 5 does not exist
    // and gives 0.
    EXPECT_EQ(path.IsNearVertex(POINT{179, 201}, 4, 2), 1);
    EXPECT_EQ(path.IsNearVertex(POINT{178, 201}, 4, 2), 0);
    EXPECT_EQ(path.IsNearVertex(POINT{180, 200}, 5, 2), 0);
}

// ---- Box, size and length ----------------------------------------------------------

TEST_F(PathTest, BoundsComeFromThePointsAndAreNeverEmpty) {
    struct Case {
        std::vector<FlaggedPathPoint> points;
        RECT box;
        double centreX;
        double centreY;
    };
    // A side without extent is widened by one, so the single point (7, 3) gets a box to (8, 4) and
    // its centre at 7.5, 3.5. In the large cases the true centre is 16777217.5, but a float of
    // that size steps by two and holds 16777218.
    const std::vector<Case> cases = {
        {{{-10, 5, 0}, {30, -20, 1}, {4, 40, 16}}, {-10, -20, 30, 40}, 10, 10},
        {{{7, 3, 0}}, {7, 3, 8, 4}, 7.5, 3.5},
        {{{-3, 2, 0}, {4, 2, 1}}, {-3, 2, 4, 3}, 0.5, 2.5},
        // The centre is kept in single precision.
        {{{16777217, 0, 0}, {16777218, 0, 1}}, {16777217, 0, 16777218, 1}, 16777218, 0.5},
        {{{16777217, 16777217, 0}, {16777218, 16777218, 1}},
         {16777217, 16777217, 16777218, 16777218},
         16777218,
         16777218},
    };
    for (const Case& c : cases) {
        TestPath path(c.points);
        path.RecalcBounds();
        const RECT& box = path.GetBoundRect();
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_EQ(path.GetWidth(), c.box.right - c.box.left);
        EXPECT_EQ(path.GetHeight(), c.box.bottom - c.box.top);
        EXPECT_EQ(path.GetCenterX(), c.centreX);
        EXPECT_EQ(path.GetCenterY(), c.centreY);
    }
}

TEST_F(PathTest, RecenterShiftsPointsAndBoxByTheOldCentreWithoutRemeasuring) {
    TestPath path({{0, 0, 0}, {31, 11, 1}});
    path.SetBoundRect(RECT{0, 0, 31, 11});
    const POINT centre = path.Recenter();
    // The centre (15.5, 5.5) is truncated to whole units before the shift, so 31 becomes 16. The
    // stored centre is then set to zero, although the middle of the shifted box is at 0.5.
    EXPECT_EQ(centre, (POINT{15, 5}));
    EXPECT_EQ(PointsOf(path), (std::vector<FlaggedPathPoint>{{-15, -5, 0}, {16, 6, 1}}));
    EXPECT_EQ(path.GetBoundRect().left, -15);
    EXPECT_EQ(path.GetBoundRect().bottom, 6);
    EXPECT_EQ(path.GetCenterX(), 0);
    EXPECT_EQ(path.GetCenterY(), 0);

    // A stale box is used as it stands.
    TestPath stale({{10, 10, 0}});
    stale.SetBoundRect(RECT{0, 0, 4, 4});
    EXPECT_EQ(stale.Recenter(), (POINT{2, 2}));
    EXPECT_EQ(PointsOf(stale), (std::vector<FlaggedPathPoint>{{8, 8, 0}}));
}

TEST_F(PathTest, SetSizeScalesThePointsByTheNewSizeOverTheOld) {
    TestPath path({{-10, -20, 0}, {30, 40, 1}, {5, -5, 1}});
    // The scale factors divide by the current size, so the box must be measured before SetSize.
    path.RecalcBounds(); // 40 x 60
    path.SetSize(80, 30);
    // The factors are 2 and 0.5, applied about the origin and not about the centre of the box. -5
    // x 0.5 is -2.5, which truncates toward zero to -2.
    EXPECT_EQ(PointsOf(path),
              (std::vector<FlaggedPathPoint>{{-20, -10, 0}, {60, 20, 1}, {10, -2, 1}}));
    EXPECT_EQ(path.GetWidth(), 80);
    EXPECT_EQ(path.GetHeight(), 30);
}

TEST_F(PathTest, PathLengthSumsTruncatedStepsAndClosesUnlessOpen) {
    struct Case {
        std::vector<FlaggedPathPoint> points;
        BOOL open;
        int length;
    };
    // Each step is cut to a whole number before it is added, so two diagonals of 1.41 give 2, not
    // 2.83. The closed variant adds 10 for the way back from (3, 10), and a path of one point or
    // none has length 0.
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {3, 4, 1}, {3, 10, 1}}, TRUE, 11},
        {{{0, 0, 0}, {3, 4, 1}, {3, 10, 1}}, FALSE, 21}, // closing step 10.44
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 1}}, TRUE, 2},    // 1.41 twice
        // A curve counts along its control points, flags play no part.
        {{{0, 0, 0}, {0, 10, 16}, {10, 10, 16}, {10, 0, 6}}, TRUE, 30},
        {{{5, 5, 0}}, FALSE, 0},
        {{}, FALSE, 0},
    };
    for (const Case& c : cases) {
        TestPath path(c.points);
        path.SetOpen(c.open);
        EXPECT_EQ(path.GetPathLength(), c.length) << c.points.size() << " open " << c.open;
    }
}
