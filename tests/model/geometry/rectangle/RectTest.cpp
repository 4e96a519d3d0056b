/*
 * Checks how a rectangle turns a width and height into four stored corners and a bounding box, how
 * radii change its outline, how its handles are placed, hit and dragged, and what it writes as SVG
 * and script data. Most tests start from the fixture's 100 x 60 box, so expected points are worked
 * out from corners at (-50, -30) and (50, 30). Where a test sets a view mapping, it does so before
 * asking for device points. A second fixture adds one motion entry for each corner and checks the
 * path between them by frame number.
 */
#include "model/geometry/rectangle/Rect.h"
#include "model/geometry/PointExpectations.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class RectTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Takes the first place in the model, so the rectangles a test builds come after it. Tests
        // that reset the model inside a loop have to create it again.
        new CQELGeometry; // element 0
    }
    // A 100 x 60 rectangle centred on the origin.
    static CQELRect* NewBox(int32_t radiusX = 0, int32_t radiusY = 0) {
        auto* rect = new CQELRect(100, 60);
        rect->SetRadii(radiusX, radiusY);
        rect->RecalcBounds();
        return rect;
    }
    // Device = model x 2 + (100, 200).
    static void MapTwiceShifted() { CQELMain::SetViewState(RECT{0, 0, 800, 600}, 2, 2, 100, 200); }
    // Device = model + (100, 200). Device points are rounded by adding 0.5
    // and truncating, which takes negative whole coordinates one unit up;
    // the shift keeps the handles' device points positive.
    static void MapShifted() { CQELMain::SetViewState(RECT{0, 0, 800, 600}, 1, 1, 100, 200); }
    // Gives the device point expected under MapShifted, so (-50, -30) becomes (50, 170). It does
    // not look at the current mapping and does not fit MapTwiceShifted.
    static POINT Shifted(POINT model) { return POINT{model.x + 100, model.y + 200}; }

    // Reads the corners in stored order: top-left, top-right, bottom-right, bottom-left for a box
    // that is not flipped. They are not sorted, so a negative size or a flipped box shows up here
    // as mirrored points.
    static std::vector<POINT> Corners(const CQELRect& rect) {
        std::vector<POINT> corners;
        for (int i = 0; i < CQELRect::kCornerCount; ++i)
            corners.push_back(rect.GetCorner(i));
        return corners;
    }
};

} // namespace

// ---- Construction, bounds, size ----------------------------------------------------

TEST_F(RectTest, IsCentredOnTheOriginWithTruncatedHalvesAndAtLeastOneUnitEachWay) {
    // The corners keep the size as given, while the box is put in order and made at least one unit
    // wide and high. This is why both are listed for each case.
    struct Case {
        int width;
        int height;
        std::vector<POINT> corners;
        RECT box;
    };
    // Width 5 starts at -(5 / 2) = -2 and ends at -2 + 5 = 3, so the odd unit goes to the right
    // and bottom. Width 0 leaves the left and right corners on the same x, but the box still runs
    // from 0 to 1. Width -6 starts at 3 and ends at -3, and the box turns this round to -3 to 3.
    for (const Case& c : {
             Case{5, 5, {{-2, -2}, {3, -2}, {3, 3}, {-2, 3}}, {-2, -2, 3, 3}},
             Case{0, 4, {{0, -2}, {0, -2}, {0, 2}, {0, 2}}, {0, -2, 1, 2}},
             Case{0, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0, 0, 1, 1}},
             Case{-6, 10, {{3, -5}, {-3, -5}, {-3, 5}, {3, 5}}, {-3, -5, 3, 5}},
         }) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CQELRect rect(c.width, c.height);
        EXPECT_EQ(rect.GetKind(), CQELGeometry::kKindRect);
        EXPECT_STREQ(rect.GetTypeName(), "Rectangle");
        EXPECT_POINTS(Corners(rect), c.corners);
        const RECT& box = rect.GetBoundRect();
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
        // The size comes from the box and not from the constructor's arguments: 0 x 4 reports a
        // width of 1, and -6 x 10 a width of 6.
        EXPECT_EQ(rect.GetWidth(), c.box.right - c.box.left);
        EXPECT_EQ(rect.GetHeight(), c.box.bottom - c.box.top);
    }
}

TEST_F(RectTest, RadiiAreClampedToHalfTheBox) {
    struct Case {
        int32_t radiusX;
        int32_t radiusY;
        int32_t clampedX;
        int32_t clampedY;
    };
    // Half of 100 x 60 is 50 x 30, and each axis is limited on its own: 80 becomes 50 while the 5
    // beside it stays, and 31 becomes 30 while the 10 stays. 51 and 31 are the first values past
    // the limits.
    for (const Case& c :
         {Case{80, 5, 50, 5}, Case{10, 31, 10, 30}, Case{51, 100, 50, 30}, Case{0, 0, 0, 0}}) {
        CQELRect* rect = NewBox(c.radiusX, c.radiusY);
        EXPECT_EQ(rect->GetRadiusX(), c.clampedX) << c.radiusX;
        EXPECT_EQ(rect->GetRadiusY(), c.clampedY) << c.radiusY;
    }
}

TEST_F(RectTest, RecenterShiftsBoxAndCornersAndSetSizeCentresTheNewSize) {
    auto* rect = new CQELRect(10, 20);
    // Handle 1 is the bottom-right corner. Dragging it makes the box lopsided, so that there is
    // something to recentre.
    rect->MoveHandle(1, POINT{25, 30}, 0); // box (-5, -10) to (25, 30)
    // Returns the old centre, ((-5 + 25) / 2, (-10 + 30) / 2) = (10, 10), and subtracts it from
    // box and corners. A caller needs that value to keep the shape in the same place.
    const POINT centre = rect->Recenter();
    EXPECT_POINTS(centre, (POINT{10, 10}));
    EXPECT_POINTS(Corners(*rect), (std::vector<POINT>{{-15, -20}, {15, -20}, {15, 20}, {-15, 20}}));
    EXPECT_EQ(rect->GetBoundRect().left, -15);
    EXPECT_EQ(rect->GetBoundRect().bottom, 20);

    // The new size is centred with the constructor's truncated halves: 7 runs from -3 to 4, and 9
    // from -4 to 5.
    rect->SetSize(7, 9);
    EXPECT_POINTS(Corners(*rect), (std::vector<POINT>{{-3, -4}, {4, -4}, {4, 5}, {-3, 5}}));
    EXPECT_EQ(rect->GetWidth(), 7);
    EXPECT_EQ(rect->GetHeight(), 9);
}

// ---- Outline -----------------------------------------------------------------------------

TEST_F(RectTest, PointCountsFollowTheRadiiAndTheOpenFlag) {
    // One radius other than 0 is enough for the rounded outline of 65 points. For square corners
    // only the draw points react to the open flag, 5 when closed and 4 when open; the hit outline
    // stays closed at 5. Device points leave out the closing point, which gives 4 or 64.
    struct Case {
        int32_t radiusX;
        int32_t radiusY;
        BOOL open;
        int outline;
        int draw;
        int hit;
        int device;
    };
    for (const Case& c : {Case{0, 0, FALSE, 4, 5, 5, 4}, Case{0, 0, TRUE, 4, 4, 5, 4},
                          Case{10, 0, FALSE, 65, 65, 65, 64}, Case{0, 10, TRUE, 65, 65, 65, 64}}) {
        SCOPED_TRACE(std::to_string(c.radiusX) + "," + std::to_string(c.radiusY) + " open " +
                     std::to_string(c.open));
        CQELRect* rect = NewBox(c.radiusX, c.radiusY);
        rect->SetOpen(c.open);
        // Sized for the longest outline, 65 points. The calls get no array length, so a smaller
        // buffer would be overrun by the rounded cases.
        POINT points[65];
        int flags[65];
        EXPECT_EQ(rect->GetOutlinePointCount(), c.outline);
        EXPECT_EQ(rect->GetOutlinePoints(points, flags), c.outline);
        EXPECT_EQ(rect->GetDrawPointCount(), c.draw);
        EXPECT_EQ(rect->GetDrawPoints(points, flags), c.draw);
        // The first point carries flag 0 and each later one flag 1, so the points form a single
        // unbroken figure.
        EXPECT_EQ(flags[0], 0);
        for (int i = 1; i < c.draw; ++i)
            EXPECT_EQ(flags[i], 1) << i;
        EXPECT_EQ(rect->GetHitOutline(points, flags), c.hit);
        EXPECT_EQ(rect->GetDevicePoints(points), c.device);
        delete rect;
    }
}

// The outline and the hit outline stay in model units even though a mapping is set; only the draw
// points go through it. The corner (-50, -30) is drawn at (-50 x 2 + 100, -30 x 2 + 200) = (0,
// 140).
TEST_F(RectTest, SquareCornersAreTheStoredCornersClosedByTheFirstOne) {
    MapTwiceShifted();
    CQELRect* rect = NewBox();
    POINT points[5];
    int flags[5];
    ASSERT_EQ(rect->GetOutlinePoints(points, flags), 4);
    EXPECT_POINTS(std::vector<POINT>(points, points + 4),
                  (std::vector<POINT>{{-50, -30}, {50, -30}, {50, 30}, {-50, 30}}));
    ASSERT_EQ(rect->GetHitOutline(points, flags), 5);
    EXPECT_POINTS(points[4], (POINT{-50, -30}));
    ASSERT_EQ(rect->GetDrawPoints(points, flags), 5);
    EXPECT_POINTS(std::vector<POINT>(points, points + 5),
                  (std::vector<POINT>{{0, 140}, {200, 140}, {200, 260}, {0, 260}, {0, 140}}));
}

TEST_F(RectTest, RoundedOutlineWalksTheCornersInSixDegreeStepsStandingStillAtEachCorner) {
    // Radii 10: the arcs' centres are (40, 20), (40, -20), (-40, -20) and
    // (-40, 20). Rounding adds 0.5 and truncates, so negative offsets of
    // whole units come out one unit short; the hit outline truncates.
    CQELRect* rect = NewBox(10, 10);
    // Three separate arrays, because the three calls round differently and are compared at the
    // same indexes. The flags are not looked at here, so they can share one array.
    POINT outline[65];
    POINT hit[65];
    POINT draw[65];
    int flags[65];
    ASSERT_EQ(rect->GetOutlinePoints(outline, flags), 65);
    ASSERT_EQ(rect->GetHitOutline(hit, flags), 65);
    ASSERT_EQ(rect->GetDrawPoints(draw, flags), 65);
    // At angle a, a point lies at centre + (10 sin a, 10 cos a). The angle grows by 6 degrees a
    // point but stays the same when the walk moves to the next arc's centre, so indexes 16 and 17
    // are both at 96 degrees, and 48 and 49 both at 276.
    struct Case {
        int index;
        POINT outline;
        POINT hit;
    };
    // At index 16 the offset is about (9.95, -1.05). The outline adds 0.5 and truncates to (10,
    // 0), giving (50, 20); the hit outline truncates to (9, -1), giving (49, 19). At index 31 the
    // offset -10 becomes -9 in the outline, hence -29 against -30.
    for (const Case& c : {
             Case{0, {40, 30}, {40, 30}},    // 0 degrees: the bottom edge
             Case{15, {50, 20}, {50, 20}},   // 90 degrees: the right edge
             Case{16, {50, 20}, {49, 19}},   // 96 degrees, still on the first arc
             Case{17, {50, -20}, {49, -21}}, // 96 degrees on the next arc
             Case{31, {40, -29}, {40, -30}}, // 180 degrees: the top edge
             Case{47, {-49, -20}, {-50, -20}}, Case{48, {-49, -19}, {-49, -19}},
             Case{49, {-49, 21}, {-49, 21}}, Case{63, {-40, 30}, {-40, 30}}, // 360 degrees
             Case{64, {40, 30}, {40, 30}},                                   // the closing point
         }) {
        EXPECT_POINTS(outline[c.index], c.outline) << c.index;
        EXPECT_POINTS(hit[c.index], c.hit) << c.index;
    }
    EXPECT_POINTS(draw[0], (POINT{40, 30}));
    // Here the whole coordinate is rounded and not just the offset from the arc's centre: 18.95 +
    // 0.5 truncates to 19, where the outline has 20.
    EXPECT_POINTS(draw[16], (POINT{50, 19}));
    EXPECT_POINTS(draw[64], draw[0]);

    // One point fewer than the draw points, since the closing point is not included.
    POINT device[64];
    ASSERT_EQ(rect->GetDevicePoints(device), 64);
    EXPECT_POINTS(device[0], (POINT{40, 30}));
    EXPECT_POINTS(device[16], (POINT{50, 19}));
}

TEST_F(RectTest, FlatArcsStillGiveTheRoundedOutline) {
    CQELRect* rect = NewBox(10, 0);
    POINT points[65];
    // The flags are optional; a null array still gets the full 65 points.
    ASSERT_EQ(rect->GetOutlinePoints(points, nullptr), 65);
    // Radius y 0: the arcs lie on the edges.
    EXPECT_POINTS(points[0], (POINT{40, 30}));
    EXPECT_POINTS(points[15], (POINT{50, 30}));
    // Index 17 is the first point on the second arc, whose centre is (40, -30) when radius y is 0.
    // Index 16 still lies on the bottom edge, so the right side is the step between the two.
    EXPECT_POINTS(points[17], (POINT{50, -30}));
}

// ---- Handles ------------------------------------------------------------------------------

TEST_F(RectTest, HandlesSitOnTheCornersAndRadiiOrBesideThemByTheHandleDistance) {
    // Holds the expected answers of three calls for one handle: listed from GetHandlePoints,
    // corner from GetCornerPoint, handle and kind from GetHandlePoint. They agree for the two
    // corner handles, but for radius handles only GetHandlePoint adds the handle distance of 6.
    struct Handle {
        POINT listed;
        POINT corner;
        POINT handle;
        int kind;
    };
    struct Case {
        const char* name;
        bool flipped;
        std::vector<Handle> handles;
        POINT middle; // handles 6 and 7
    };
    // With radii (10, 5), handle 2 lies 5 below the top-left corner, at (-50, -25), and is shown 6
    // further left, at (-56, -25). When flipped, the stored top-left is (50, 30): the listed point
    // still adds the radius, 30 + 5 = 35, while GetHandlePoint subtracts it, 30 - 5 = 25.
    const Case cases[] = {
        {"in order",
         false,
         {{{-50, -30}, {-50, -30}, {-50, -30}, 0},
          {{50, 30}, {50, 30}, {50, 30}, 0},
          {{-50, -25}, {-50, -25}, {-56, -25}, 2},
          {{-40, -30}, {-40, -30}, {-40, -36}, 2},
          {{50, 25}, {50, 25}, {56, 25}, 2},
          {{40, 30}, {40, 30}, {40, 36}, 2}},
         {40, 25}},
        // Top-left and bottom-right swapped: the radius handles keep to the
        // outside of the shape.
        {"flipped",
         true,
         {{{50, 30}, {50, 30}, {50, 30}, 0},
          {{-50, -30}, {-50, -30}, {-50, -30}, 0},
          {{50, 35}, {50, 35}, {44, 25}, 2},
          {{60, 30}, {60, 30}, {40, 24}, 2},
          {{-50, -35}, {-50, -35}, {-44, -25}, 2},
          {{-60, -30}, {-60, -30}, {-40, -24}, 2}},
         {-40, -25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        // Set after the reset, so that this mapping is the one in force for the handle calls that
        // follow.
        MapShifted();
        CQELRect* rect = NewBox();
        if (c.flipped) {
            // MoveHandle takes device points, hence Shifted. After this first move both corner
            // handles sit on (50, 30); the second move then opens the box again the other way
            // round.
            rect->MoveHandle(0, Shifted(POINT{50, 30}), 0);
            rect->MoveHandle(1, Shifted(POINT{-50, -30}), 0);
        }
        // The radii wait until the box has its final size, because they are limited to half of it.
        rect->SetRadii(10, 5);
        rect->RecalcBounds();
        ASSERT_EQ(rect->GetHandleCount(), 6);
        // GetHandlePoints is declared with a RECT pointer but fills in points, so an array of six
        // POINTs is passed through a cast. Code 5 marks the corner handles and 15 the radius
        // handles.
        POINT listed[6];
        int codes[6];
        ASSERT_EQ(rect->GetHandlePoints(reinterpret_cast<RECT*>(listed), codes), 6);
        EXPECT_EQ(std::vector<int>(codes, codes + 6), (std::vector<int>{5, 5, 15, 15, 15, 15}));
        for (int i = 0; i < 6; ++i) {
            const Handle& expected = c.handles[size_t(i)];
            EXPECT_POINTS(listed[i], Shifted(expected.listed)) << i;
            EXPECT_POINTS(rect->GetCornerPoint(i), Shifted(expected.corner)) << i;
            // Starts at a value that no handle reports, so a kind left unwritten would fail the
            // check.
            int kind = -1;
            EXPECT_POINTS(rect->GetHandlePoint(i, &kind), Shifted(expected.handle)) << i;
            EXPECT_EQ(kind, expected.kind) << i;
        }
        // Indexes 6 and 7 lie past the handle count of 6 and still answer, both with the
        // bottom-right corner moved inwards by the radii: (50 - 10, 30 - 5) = (40, 25).
        for (int i : {6, 7}) {
            int kind = -1;
            EXPECT_POINTS(rect->GetHandlePoint(i, &kind), Shifted(c.middle)) << i;
            EXPECT_EQ(kind, 2);
        }
    }
}

TEST_F(RectTest, HandlesAreDevicePointsOfTheCurrentMapping) {
    MapTwiceShifted();
    CQELRect* rect = NewBox(10, 5);
    POINT listed[6];
    int codes[6];
    ASSERT_EQ(rect->GetHandlePoints(reinterpret_cast<RECT*>(listed), codes), 6);
    EXPECT_POINTS(listed[2], (POINT{0, 150}));
    EXPECT_POINTS(rect->GetCornerPoint(3), (POINT{20, 140}));
    // The handle distance is scaled along with the shape: (50, 25) maps to (200, 250), and 6 x 2 =
    // 12 more gives 212. The kind pointer may be null.
    EXPECT_POINTS(rect->GetHandlePoint(4, nullptr), (POINT{212, 250}));
    // Without a place for the points the call reports 0 handles, even though codes is valid.
    EXPECT_EQ(rect->GetHandlePoints(nullptr, codes), 0);
}

TEST_F(RectTest, RepeatedHitsOnOverlappingHandlesCycleThroughThem) {
    // Radii 0: handle 3 lies 6 units above handle 0, so the point between
    // them hits both.
    MapShifted();
    CQELRect* rect = NewBox();
    // Handle 2, at (-56, -30), stays out of the cycle: the point lies exactly 6 to its right,
    // which no longer counts as a hit.
    POINT between = Shifted(POINT{-50, -33});
    std::vector<int> found;
    std::vector<int> kinds;
    // The calls depend on one another. The same point asked again moves on to the next handle
    // under it and comes back to handle 3 after handle 0, so one call alone does not show which
    // handles overlap.
    for (int i = 0; i < 4; ++i) {
        int kind = 9;
        found.push_back(rect->HitTestHandle(between, 6, &kind, 0));
        kinds.push_back(kind);
    }
    EXPECT_EQ(found, (std::vector<int>{3, 0, 3, 0}));
    EXPECT_EQ(kinds, (std::vector<int>{2, 0, 2, 0}));

    POINT away = Shifted(POINT{0, 0});
    int kind = 9;
    // A miss returns -1 and also writes -1 to the kind, replacing the 9 put there beforehand.
    EXPECT_EQ(rect->HitTestHandle(away, 6, &kind, 0), -1);
    EXPECT_EQ(kind, -1);
    // The search window is half open: the right and bottom edges miss.
    POINT edge = Shifted(POINT{-44, -30});
    EXPECT_EQ(rect->HitTestHandle(edge, 6, &kind, 0), -1);
}

TEST_F(RectTest, MovingHandlesMovesCornersKeepingThemAlignedOrSetsRadii) {
    struct Case {
        int handle;
        POINT to;
        std::vector<POINT> corners;
        int32_t radiusX;
        int32_t radiusY;
    };
    const std::vector<POINT> unchanged = {{-50, -30}, {50, -30}, {50, 30}, {-50, 30}};
    // A corner handle takes its neighbours along: handle 0 to (-60, -40) also sets the top-right's
    // y and the bottom-left's x. Radius handles use one coordinate only, measured inwards from
    // their corner: handle 2 at y -22 gives -22 + 30 = 8, handle 5 at x 41 gives 50 - 41 = 9. A
    // negative distance becomes 0, and 100 + 30 = 130 is cut to 30.
    for (const Case& c : {
             Case{0, {-60, -40}, {{-60, -40}, {50, -40}, {50, 30}, {-60, 30}}, 0, 0},
             Case{1, {70, 50}, {{-50, -30}, {70, -30}, {70, 50}, {-50, 50}}, 0, 0},
             Case{2, {0, -22}, unchanged, 0, 8},  // 8 below the top-left corner
             Case{2, {0, -35}, unchanged, 0, 0},  // above it
             Case{3, {-38, 0}, unchanged, 12, 0}, // right of the top-left corner
             Case{4, {0, 23}, unchanged, 0, 7},   // above the bottom-right corner
             Case{5, {41, 0}, unchanged, 9, 0},   // left of the bottom-right corner
             Case{5, {60, 0}, unchanged, 0, 0},
             Case{2, {0, 100}, unchanged, 0, 30}, // clamped to half the height
         }) {
        SCOPED_TRACE("handle " + std::to_string(c.handle) + " to " + std::to_string(c.to.x) + "," +
                     std::to_string(c.to.y));
        CQELRect* rect = NewBox();
        // No mapping is set in this test, so the target points read as model points. The call
        // returns the index of the handle it was given.
        EXPECT_EQ(rect->MoveHandle(c.handle, c.to, 0), c.handle);
        EXPECT_POINTS(Corners(*rect), c.corners);
        EXPECT_EQ(rect->GetRadiusX(), c.radiusX);
        EXPECT_EQ(rect->GetRadiusY(), c.radiusY);
        delete rect;
    }
}

// ---- Motion path through the corners ----------------------------------------------------

namespace {

// Adds the motion entries to the plain box. Entry i belongs to corner i, and its frame says when
// the path reaches that corner.
class RectMotionTest : public RectTest {
protected:
    void SetUp() override {
        RectTest::SetUp();
        m_rect = NewBox();
        m_rect->InitMotionCtrls(TRUE);
    }
    // Overwrites the frames of entries that already exist and adds none, so the list must not be
    // longer than the entries the rectangle has left.
    void SetFrames(std::vector<int32_t> frames) {
        for (size_t i = 0; i < frames.size(); ++i)
            m_rect->GetMotionCtrl(int(i))->frame = frames[i];
    }
    CQELRect* m_rect = nullptr;
};

} // namespace

TEST_F(RectMotionTest, PerimeterFillsTheFirstTwoEntriesAndGivesTheOutlineLength) {
    SetFrames({0, 10, 20, 30});
    for (BOOL open : {FALSE, TRUE}) {
        m_rect->SetOpen(open);
        MotionCtrl out;
        // With h = 60 and w = 100 the open outline measures 60 + 200 = 260 and the closed one 2 x
        // 160 = 320.
        const int length = open ? 260 : 320; // h + 2w, or 2 (w + h)
        EXPECT_EQ(m_rect->GetPerimeterLength(&out), length) << open;
        EXPECT_EQ(out.x, -50);
        EXPECT_EQ(out.y, -30);
        EXPECT_EQ(out.distance, length);
        // The output mixes two entries: position and length are those written to the first, the
        // frame is the second's 10.
        EXPECT_EQ(out.frame, 10);
        EXPECT_EQ(m_rect->GetMotionCtrl(0)->distance, length);
        EXPECT_EQ(m_rect->GetMotionCtrl(1)->x, 50);
        EXPECT_EQ(m_rect->GetMotionCtrl(1)->y, 30);
        // The second entry gets the bottom-right corner and the full closed length. It stays at
        // 320 when the outline is open, unlike the first.
        EXPECT_EQ(m_rect->GetMotionCtrl(1)->distance, 320);
    }
    m_rect->InitMotionCtrls(FALSE);
    EXPECT_EQ(m_rect->GetPerimeterLength(nullptr), 0);
}

TEST_F(RectMotionTest, MotionPointCopiesOneOfTheFourEntries) {
    SetFrames({0, 10, 20, 30});
    MotionCtrl out;
    // The result tells on which side an index misses: -1 below the list, 1 past its end, 0 for a
    // copied entry.
    EXPECT_EQ(m_rect->GetMotionPoint(-1, &out), -1);
    EXPECT_EQ(m_rect->GetMotionPoint(4, &out), 1);
    EXPECT_EQ(m_rect->GetMotionPoint(2, &out), 0);
    EXPECT_EQ(out.frame, 20);
}

TEST_F(RectMotionTest, InterpolationFollowsTheCornersBetweenTheirFrames) {
    SetFrames({0, 10, 20, 30});
    // The first two entries get different values, so that the check at frame 5 can tell blending
    // from plain copying.
    MotionCtrl* first = m_rect->GetMotionCtrl(0);
    first->rotation = 0.0;
    first->scaleX = 1.0;
    first->firstColor = 0x00FF0010;
    first->strokeColor = 0x10;
    first->strokeWidth = 2;
    MotionCtrl* second = m_rect->GetMotionCtrl(1);
    second->rotation = 1.0;
    second->scaleX = 2.0;
    second->firstColor = 0x00000030;
    second->strokeColor = 0x08;
    second->strokeWidth = 5;
    MapTwiceShifted();

    struct Case {
        int frame;
        int segmentBefore;
        int result;
        int segmentAfter;
        POINT position; // device
    };
    // The segment is passed by reference, as a starting point for the search and as its result. A
    // frame on a shared corner stays with the earlier side when the search starts there: frame 10
    // from segment 0 remains in segment 0, at its end.
    for (const Case& c : {
             Case{5, 0, 0, 0, {100, 140}},  // half way from top-left to top-right
             Case{25, 0, 0, 2, {100, 260}}, // half way from bottom-right to bottom-left
             Case{30, 1, 0, 2, {0, 260}},   // at the last corner
             Case{10, 0, 0, 0, {200, 140}}, // at the end of the first side
             Case{-1, 0, -1, 0, {-7, -7}},  // before the first corner: nothing written
             Case{31, 2, 1, 2, {-7, -7}},   // after the last one: nothing written
             Case{5, 7, 0, 0, {100, 140}},  // a stale segment starts the search again
         }) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        MotionCtrl out;
        // Marks the position, so that frames outside the path can be seen to leave it alone.
        out.x = out.y = -7;
        int segment = c.segmentBefore;
        EXPECT_EQ(m_rect->InterpolateMotion(c.frame, segment, &out), c.result);
        EXPECT_EQ(segment, c.segmentAfter);
        EXPECT_POINTS((POINT{out.x, out.y}), c.position);
    }

    MotionCtrl out;
    int segment = 0;
    ASSERT_EQ(m_rect->InterpolateMotion(5, segment, &out), 0);
    EXPECT_DOUBLE_EQ(out.rotation, 0.5);
    EXPECT_DOUBLE_EQ(out.scaleX, 1.5);
    // Byte by byte, each share truncated: 0x10 / 2 + 0x30 / 2, 0xFF / 2 + 0.
    EXPECT_EQ(out.firstColor, 0x007F0020u);
    // The step from 0x10 down to 0x08 is taken as an unsigned 32-bit number.
    EXPECT_EQ(out.strokeColor, 0x8000000Cu);
    // 2 + (5 - 2) / 2 = 3.5, truncated to 3.
    EXPECT_EQ(out.strokeWidth, 3);
}

TEST_F(RectMotionTest, EqualFramesOfASegmentStandAtItsStart) {
    // Entries 1 and 2 share frame 10, so the segment between them lasts 0 frames and offers no
    // share to divide by. Starting the search at segment 1 matters, because segment 0 also
    // contains frame 10.
    SetFrames({0, 10, 10, 20});
    MapTwiceShifted();
    MotionCtrl out;
    int segment = 1;
    EXPECT_EQ(m_rect->InterpolateMotion(10, segment, &out), 0);
    EXPECT_EQ(segment, 1);
    EXPECT_POINTS((POINT{out.x, out.y}), (POINT{200, 140})); // the top-right corner
}

TEST_F(RectMotionTest, ShortListsAnswerWithoutReadingMissingEntries) {
    // Removed from the end, so the indexes of the remaining entries do not shift.
    ASSERT_TRUE(m_rect->RemoveMotionCtrl(3));
    ASSERT_TRUE(m_rect->RemoveMotionCtrl(2));
    SetFrames({0, 10});
    MotionCtrl out;
    out.x = -7;
    int segment = 0;
    // Two entries are not enough to interpolate, even for a frame between theirs. The output stays
    // untouched.
    EXPECT_EQ(m_rect->InterpolateMotion(5, segment, &out), -1);
    EXPECT_EQ(out.x, -7);
    EXPECT_EQ(m_rect->GetMotionPoint(3, &out), 1);
    EXPECT_EQ(m_rect->GetMotionPoint(1, &out), 0);
    EXPECT_EQ(m_rect->GetPerimeterLength(&out), 320);

    ASSERT_TRUE(m_rect->RemoveMotionCtrl(1));
    EXPECT_EQ(m_rect->GetPerimeterLength(&out), 320);
    // The frame was 10 after the calls above, so 0 shows that it is written even without a second
    // entry.
    EXPECT_EQ(out.frame, 0);
    ASSERT_TRUE(m_rect->RemoveMotionCtrl(0));
    // The length comes from the corners and is returned even when the list is empty.
    EXPECT_EQ(m_rect->GetPerimeterLength(&out), 320);
    EXPECT_EQ(m_rect->InterpolateMotion(5, segment, &out), -1);
}

// ---- Copies --------------------------------------------------------------------------------

TEST_F(RectTest, CopyTakesCornersRadiiAndBaseValuesUnderANewName) {
    CQELRect* source = NewBox(10, 5);
    source->SetName("Box");
    // Makes the source lopsided, so its corners cannot be mistaken for those of a freshly built
    // 100 x 60 box.
    source->MoveHandle(1, POINT{70, 40}, 0);
    source->SetStrokeWidth(3);
    auto* copy = new CQELRect(source);
    EXPECT_EQ(copy->GetKind(), CQELGeometry::kKindRect);
    EXPECT_STREQ(copy->GetName(), "Box1");
    EXPECT_POINTS(Corners(*copy), Corners(*source));
    EXPECT_EQ(copy->GetRadiusX(), 10);
    EXPECT_EQ(copy->GetRadiusY(), 5);
    EXPECT_EQ(copy->GetBoundRect().right, 70);
    EXPECT_EQ(copy->GetStrokeWidth(), 3);

    CQELRect* other = NewBox();
    // Copying into an existing rectangle replaces its corners and radii, which were those of a
    // square-cornered box.
    other->CopyFrom(*source);
    EXPECT_POINTS(Corners(*other), Corners(*source));
    EXPECT_EQ(other->GetRadiusX(), 10);

    // A copied object gets a rectangle of its own.
    new CQELObject;
    auto* object = new CQELObject;
    object->SetGeometry(source);
    auto* objectCopy = new CQELObject(*object);
    // The cast checks that the copied object holds a real rectangle and not a plain geometry. The
    // assertion has to come before the corners are read through the pointer.
    auto* copied = dynamic_cast<CQELRect*>(objectCopy->GetGeometry());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source);
    EXPECT_POINTS(Corners(*copied), Corners(*source));
}

// ---- Published output ------------------------------------------------------------------------

TEST_F(RectTest, SvgIsARectElementWithRadiiWhenRoundedAndNoFillWhenOpen) {
    struct Case {
        int32_t radiusX;
        int32_t radiusY;
        BOOL open;
        const char* text;
    };
    // The id is the name with a G in front. Both rx and ry are written as soon as one radius is
    // not 0, and colour parts are padded to three characters, as in "  0".
    for (const Case& c : {
             Case{0, 0, FALSE,
                  "<rect id=\"GBox\" x=\"-50\" y=\"-30\" width=\"100\" height=\"60\" "
                  "style=\"stroke:rgb(255,  0, 10);stroke-width:2\" />\n"},
             Case{10, 0, FALSE,
                  "<rect id=\"GBox\" x=\"-50\" y=\"-30\" rx=\"10\" ry=\"0\" width=\"100\" "
                  "height=\"60\" style=\"stroke:rgb(255,  0, 10);stroke-width:2\" />\n"},
             Case{0, 0, TRUE,
                  "<rect id=\"GBox\" x=\"-50\" y=\"-30\" width=\"100\" height=\"60\" "
                  "style=\"fill:none;stroke:rgb(255,  0, 10);stroke-width:2\" />\n"},
         }) {
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        CQELRect* rect = NewBox(c.radiusX, c.radiusY);
        rect->SetName("Box");
        rect->SetOpen(c.open);
        rect->SetStrokeColor(RGB(255, 0, 10));
        rect->SetStrokeWidth(2);
        OutputCapture stream;
        {
            // Release hands the stream to the context. The inner block ends the context before the
            // text is read.
            CPublishContext context(stream.Release(), "/tmp/", "", "", 0, 0, 0);
            CGeometryHTMLArgs args(nullptr, RECT{0, 0, 10, 10}, 0, 0, "", "", 0, "", nullptr);
            EXPECT_EQ(rect->WriteSVG(&context, args), 1);
        }
        EXPECT_TEXT_EQ(stream.Text(), c.text);
    }
}

TEST_F(RectTest, SvgFailsWhenTheOutputRefusesIt) {
    CQELRect* rect = NewBox();
    OutputCapture stream(10);
    {
        CPublishContext context(stream.Release(), "/tmp/", "", "", 0, 0, 0);
        CGeometryHTMLArgs args(nullptr, RECT{0, 0, 10, 10}, 0, 0, "", "", 0, "", nullptr);
        // A failed write comes back as 0, where the test above expects 1.
        EXPECT_EQ(rect->WriteSVG(&context, args), 0);
    }
}

TEST_F(RectTest, ScriptDataIsTheBaseLineWithAPixelForTheStroke) {
    CQELRect* rect = NewBox();
    rect->SetStrokeWidth(2);
    OutputCapture stream;
    EXPECT_EQ(rect->WriteGeometryInitJS(stream.File(), 0, 0), 1);
    // The last four numbers are the box's left, top, right and bottom without the stroke.
    EXPECT_EQ(stream.Text(), "initGeo(1,1,104,65,-50,-30,50,30);\n");
}
