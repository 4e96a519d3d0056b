// Segments handed over together leave the pixels that one LineTo per point
// leaves, with wide pens (stroked together), thin ones and raster
// operations that read the destination, inside and past the raster.
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 90;

// The points are logical units, so under a scale of 2 a centre of 90 lands on device pixel 45.
// `side` comes last so that a table row can leave it out and get kSide.
struct SegmentsCase {
    const char* name;
    int penStyle;
    int penWidth;
    int rop2;
    int scale;                 // the window's extent over the viewport's: 1 for none
    std::vector<POINT> points; // the first is the start, the rest the ends
    int side = kSide;          // the canvas's width and height
};

// A star of short zigzag segments, as a many-point path outline gives.
std::vector<POINT> Zigzag(int centre, int outer, int inner, int corners) {
    std::vector<POINT> points;
    // k runs up to and including `corners`, so with an even count the last point repeats the first
    // and the star closes: Zigzag(45, 40, 30, 200) starts and ends at (85, 45).
    for (int k = 0; k <= corners; ++k) {
        const double angle = 6.283185307179586 * k / corners;
        const double radius = k % 2 ? inner : outer;
        points.push_back(POINT{LONG(std::lround(centre + radius * std::cos(angle))),
                               LONG(std::lround(centre + radius * std::sin(angle)))});
    }
    return points;
}

// Turned copies of a zigzag one after another, as an extruded outline
// gives: thousands of segments crossing each other everywhere.
std::vector<POINT> TurnedCopies(int centre, int outer, int inner, int corners, int copies) {
    std::vector<POINT> points;
    // Each copy is turned a further 0.05 radians, and one extra segment joins its end to the start
    // of the next. 20 copies of 120 corners give 20 * 121 = 2420 points, hence 2419 segments.
    for (int copy = 0; copy < copies; ++copy) {
        for (int k = 0; k <= corners; ++k) {
            const double angle = 6.283185307179586 * k / corners + 0.05 * copy;
            const double radius = k % 2 ? inner : outer;
            points.push_back(POINT{LONG(std::lround(centre + radius * std::cos(angle))),
                                   LONG(std::lround(centre + radius * std::sin(angle)))});
        }
    }
    return points;
}

// A walk of random steps of up to `reach` pixels within a canvas of `side`.
std::vector<POINT> Walk(unsigned seed, int count, int reach, int side = kSide) {
    std::vector<POINT> points{{side / 2, side / 2}};
    for (int k = 0; k < count; ++k) {
        // Unsigned arithmetic wraps on overflow, so a seed gives the same walk on every run. The
        // upper bits are used because the low bits of such a generator repeat after few steps.
        // With a reach of 9 the value is taken modulo 19 and lowered by 9, giving -9 to 9; when
        // both steps are 0 the segment has no length.
        seed = seed * 1103515245u + 12345u;
        const int dx = int((seed >> 16) % unsigned(2 * reach + 1)) - reach;
        seed = seed * 1103515245u + 12345u;
        const int dy = int((seed >> 16) % unsigned(2 * reach + 1)) - reach;
        // `last` refers into the vector, which is fine because the new point is computed in full
        // before push_back may move the storage. Clamping keeps the walk off the border: 2 to 87
        // on a side of 90.
        const POINT& last = points.back();
        points.push_back(POINT{std::clamp(last.x + dx, LONG(2), LONG(side - 3)),
                               std::clamp(last.y + dy, LONG(2), LONG(side - 3))});
    }
    return points;
}

// Short strokes in a row and back along the next, a pixel or two apart,
// joined by long ones: outlines that lie near each other without meeting.
std::vector<POINT> NearlyTouching(int width) {
    std::vector<POINT> points;
    for (int row = 0; row < 6; ++row) {
        // Odd rows use a wider pitch, which makes the distances uneven: for width 3 the rows start
        // at y 6, 12, 16, 24, 26 and 36.
        const int y = 6 + row * (width + 2 + row % 2);
        for (int k = 0; k < 8; ++k) {
            // Even rows run right from x 4 and odd rows run back from x 84, so the stroke order
            // snakes down the canvas. Every second stroke also drops by one pixel, which makes it
            // slightly slanted.
            const int x = row % 2 ? 84 - k * 10 : 4 + k * 10;
            points.push_back(POINT{x, y});
            points.push_back(POINT{x + (row % 2 ? -3 : 3), y + k % 2});
        }
    }
    return points;
}

// The table is built once, on the first call. Each name ends up in a test name, so it must be
// unique and free of spaces and punctuation.
const std::vector<SegmentsCase>& Cases() {
    static const std::vector<SegmentsCase> cases = {
        {"WideRoundZigzag", PS_SOLID, 3, R2_COPYPEN, 1, Zigzag(45, 40, 30, 200)},
        {"WideRetracedAndDegenerate",
         PS_SOLID,
         4,
         R2_COPYPEN,
         1,
         {{10, 10}, {60, 12}, {10, 10}, {10, 10}, {30, 70}, {31, 70}, {60, 12}}},
        {"WideFlatCapsMiterJoins",
         PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER,
         5,
         R2_COPYPEN,
         1,
         {{5, 80}, {45, 5}, {85, 80}, {20, 35}, {70, 35}}},
        {"WideSquareCapsPastTheEdges",
         PS_GEOMETRIC | PS_ENDCAP_SQUARE,
         6,
         R2_NOTCOPYPEN,
         1,
         {{-30, 20}, {120, 40}, {45, -50}, {50, 140}, {-10, -10}}},
        {"WideThroughAScaledMapping", PS_SOLID, 2, R2_COPYPEN, 2, Zigzag(90, 80, 50, 60)},
        {"WideXorPaintsEachSegment", PS_SOLID, 3, R2_XORPEN, 1, Zigzag(45, 40, 20, 40)},
        {"WideRoundTurnedCopies", PS_SOLID, 3, R2_COPYPEN, 1, TurnedCopies(45, 42, 28, 120, 20)},
        {"WideRoundTurnedCopiesScaled", PS_SOLID, 5, R2_COPYPEN, 3,
         TurnedCopies(135, 130, 60, 90, 12)},
        {"WideRoundWalkTwo", PS_SOLID, 2, R2_COPYPEN, 1, Walk(1, 1500, 9)},
        {"WideRoundWalkSeven", PS_SOLID, 7, R2_COPYPEN, 1, Walk(2, 600, 25)},
        {"WideRoundWalkRoundJoinsGeometric", PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_MITER, 4,
         R2_COPYPEN, 1, Walk(3, 800, 14)},
        // Segments longer than the short ones whose pixels are kept by
        // their step, alone and among short ones.
        {"WideRoundLongTurnedCopies", PS_SOLID, 3, R2_COPYPEN, 1,
         TurnedCopies(200, 190, 40, 24, 16), 400},
        {"WideRoundWalkMixedLengths", PS_SOLID, 4, R2_COPYPEN, 1, Walk(4, 700, 90, 300), 300},
        {"WideRoundNearlyTouchingThree", PS_SOLID, 3, R2_COPYPEN, 1, NearlyTouching(3)},
        {"WideRoundNearlyTouchingFour", PS_SOLID, 4, R2_COPYPEN, 1, NearlyTouching(4)},
        {"WideRoundPastTheEdges",
         PS_SOLID,
         5,
         R2_COPYPEN,
         1,
         {{-30, 20}, {120, 40}, {45, -50}, {50, 140}, {-10, -10}, {-3, 2}, {-8, 4}, {95, 88}}},
        {"ThinDashed", PS_DASH, 1, R2_COPYPEN, 1, Zigzag(45, 42, 10, 30)},
        {"ThinXor", PS_SOLID, 1, R2_NOT, 1, {{0, 0}, {89, 89}, {0, 89}, {89, 0}, {45, 45}}},
    };
    return cases;
}

class LineSegments : public ::testing::TestWithParam<SegmentsCase> {};

// Both canvases go through this with the same pen, so that only the drawing calls differ. The
// mapping is set before MoveToEx because the start is in logical units; a window extent of `scale`
// over a viewport extent of 1 divides every coordinate by `scale`.
void Prepare(HDC dc, const SegmentsCase& test, HPEN pen) {
    SelectObject(dc, pen);
    SetROP2(dc, test.rop2);
    if (test.scale != 1) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, test.scale, test.scale, nullptr);
        SetViewportExtEx(dc, 1, 1, nullptr);
    }
    MoveToEx(dc, test.points[0].x, test.points[0].y, nullptr);
}

TEST_P(LineSegments, LeaveThePixelsOfOneLineToEach) {
    const SegmentsCase& test = GetParam();
    LOGBRUSH brush{BS_SOLID, RGB(200, 30, 90), 0};
    // End cap and join flags have an effect only through ExtCreatePen, which takes its colour from
    // a brush; the other styles go through CreatePen with the same colour.
    HPEN pen = (test.penStyle & PS_GEOMETRIC)
                   ? ExtCreatePen(DWORD(test.penStyle), DWORD(test.penWidth), &brush, 0, nullptr)
                   : CreatePen(test.penStyle, test.penWidth, RGB(200, 30, 90));
    Canvas apart(test.side, test.side, RGB(20, 160, 220));
    Canvas together(test.side, test.side, RGB(20, 160, 220));
    // Prepare drops the result of its SelectObject, so the pen to put back at the end is fetched
    // here by selecting a stock pen first.
    HGDIOBJ oldApart = SelectObject(apart.dc(), GetStockObject(BLACK_PEN));
    HGDIOBJ oldTogether = SelectObject(together.dc(), GetStockObject(BLACK_PEN));
    Prepare(apart.dc(), test, pen);
    for (size_t k = 1; k < test.points.size(); ++k)
        LineTo(apart.dc(), test.points[k].x, test.points[k].y);
    Prepare(together.dc(), test, pen);
    // The first point is skipped because Prepare has already made it the current position; n
    // points therefore mean n - 1 segments.
    ASSERT_TRUE(LineSegmentsTo(together.dc(), test.points.data() + 1, int(test.points.size() - 1)));

    EXPECT_EQ(apart.Snapshot(), together.Snapshot());
    // Two untouched canvases would compare equal as well, so the case must also have changed some
    // pixel.
    EXPECT_NE(apart.Marked(RGB(20, 160, 220)).size(), 0u) << "the case draws nothing";
    // The current position is part of the contract: a later LineTo has to continue from the same
    // point after either way of drawing.
    POINT apartAt{}, togetherAt{};
    GetCurrentPositionEx(apart.dc(), &apartAt);
    GetCurrentPositionEx(together.dc(), &togetherAt);
    EXPECT_EQ(apartAt.x, togetherAt.x);
    EXPECT_EQ(apartAt.y, togetherAt.y);
    SelectObject(apart.dc(), oldApart);
    SelectObject(together.dc(), oldTogether);
    DeleteObject(pen);
}

INSTANTIATE_TEST_SUITE_P(Table, LineSegments, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SegmentsCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LineSegmentsInAPath, RecordTheSameFiguresAsLineTo) {
    const std::vector<POINT> points = Zigzag(45, 40, 25, 24);
    Canvas apart(kSide, kSide);
    Canvas together(kSide, kSide);
    // Between BeginPath and EndPath the calls are recorded instead of painted, so the comparison
    // is made on path points and not on pixels.
    for (Canvas* canvas : {&apart, &together}) {
        BeginPath(canvas->dc());
        MoveToEx(canvas->dc(), points[0].x, points[0].y, nullptr);
    }
    for (size_t k = 1; k < points.size(); ++k)
        LineTo(apart.dc(), points[k].x, points[k].y);
    LineSegmentsTo(together.dc(), points.data() + 1, int(points.size() - 1));
    std::vector<std::vector<POINT>> recorded;
    for (Canvas* canvas : {&apart, &together}) {
        EndPath(canvas->dc());
        // A size of 0 asks only for the number of points. Failure gives -1, which the max turns
        // into empty vectors, and the size checks below then report it.
        const int size = GetPath(canvas->dc(), nullptr, nullptr, 0);
        std::vector<POINT> path(size_t(std::max(size, 0)));
        std::vector<BYTE> types(path.size());
        GetPath(canvas->dc(), path.data(), types.data(), size);
        recorded.push_back(path);
    }
    // The path should hold the start and one point per segment, 25 points for 24 corners. Both
    // sizes are asserted first because the loop indexes both lists.
    ASSERT_EQ(recorded[0].size(), points.size());
    ASSERT_EQ(recorded[1].size(), points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_EQ(recorded[1][k].x, recorded[0][k].x);
        EXPECT_EQ(recorded[1][k].y, recorded[0][k].y);
    }
}

} // namespace
