/*
 * Draws strokes on small rasters filled with one value and compares the pixels with worked
 * results, from single coverage plots through thin and anti-aliased lines to thick lines and
 * polylines. Pixels read as blue, green, red and transparency, where 0 is opaque and 255 fully
 * transparent. The line tests lean on the rule that the coverage tests fix: a plot's weight is its
 * distance times 170, cut to a whole number, with no effect at 1.6 and beyond the reach.
 */
#include "imaging/QELDibTestSupport.h"

#include <set>
#include <utility>

namespace {

using QELDibCoverage = DibTest;
using QELDibLines = DibTest;
using QELDibThickLines = DibTest;

using Positions = std::set<std::pair<int, int>>;

// The positions whose pixel differs from `background`.
Positions Changed(const CQELDib& dib, PixelBytes background) {
    Positions changed;
    // All four bytes are compared, so a change of transparency alone counts. A write that stores
    // the background value again goes unseen, so the background must differ from what is drawn.
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            if (PixelOf(dib, x, y) != background)
                changed.insert({x, y});
    return changed;
}

// The sign of the distance plays no part, and the weight w is the old pixel's share. The expected
// bytes agree with (colour * (256 - w) + old * w) / 256, rounded down: at -0.75, w is 127 and blue
// becomes (20 * 129 + 100 * 127) / 256 = 59.
TEST_F(QELDibCoverage, PlotCoverageBlendsByDistance) {
    struct Case {
        double distance;
        PixelBytes expected;
    };
    // Pixel {100, 50, 0, 77}; colour red 200, green 10, blue 20.
    const Case cases[] = {
        {0.0, {20, 10, 200, 0}},   // the colour exactly, opaque
        {1.5, {99, 49, 0, 0}},     // weight 255: almost the pixel's own colour
        {-0.75, {59, 29, 100, 0}}, // weight 127
        {1.6, {100, 50, 0, 77}},   // beyond the reach: untouched
        {-1.6, {100, 50, 0, 77}},
    };
    // Blending reads the pixel it replaces, so each case needs a freshly filled raster.
    for (const Case& test : cases) {
        CQELDib dib;
        ASSERT_EQ(dib.CreateBlank(2, 2), 1);
        FillBytes(dib, {100, 50, 0, 77});
        dib.PlotCoverage(1, 0, 200, 10, 20, test.distance);
        EXPECT_EQ(PixelOf(dib, 1, 0), test.expected) << test.distance;
        EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{100, 50, 0, 77}));
    }
}

TEST_F(QELDibCoverage, PlottersIgnorePositionsOutsideTheRaster) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(2, 2, 0x80000000), 1);
    // One step beyond each of the four sides, at distance 0, where a plot has its full effect.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, -1}, std::pair{0, 2}}) {
        dib.PlotCoverage(x, y, 1, 2, 3, 0.0);
        dib.PlotCoverageMask(x, y, 0.0);
    }
    EXPECT_TRUE(Changed(dib, {0, 0, 0, 128}).empty());
}

TEST_F(QELDibCoverage, PlotCoverageMaskWritesWhiteOnlyWhereNotOpaque) {
    struct Case {
        int transparency;
        double distance;
        PixelBytes expected;
    };
    // The stored transparency is the unsigned distance times 170: 0.5 gives 85 and 1.5 gives 255.
    // It replaces the old value instead of blending with it, except at 0, so an opaque core
    // survives weaker plots that follow.
    const Case cases[] = {
        {200, 0.5, {255, 255, 255, 85}},
        {200, -1.5, {255, 255, 255, 255}},
        {200, 0.0, {255, 255, 255, 0}},
        {10, 1.0, {255, 255, 255, 170}}, // a later, weaker plot still replaces
        {200, 1.6, {1, 2, 3, 200}},
        {0, 0.5, {1, 2, 3, 0}}, // opaque pixels stay as they are
    };
    for (const Case& test : cases) {
        CQELDib dib;
        ASSERT_EQ(dib.CreateBlank(1, 1), 1);
        SetPixel(dib, 0, 0, {1, 2, 3, test.transparency});
        dib.PlotCoverageMask(0, 0, test.distance);
        EXPECT_EQ(PixelOf(dib, 0, 0), test.expected) << test.transparency << " " << test.distance;
    }
}

TEST_F(QELDibLines, SolidFlatLinePlotsBothEnds) {
    // The exact line passes half rows at x = 1 (0.5) and x = 3 (1.5), and both go to the higher
    // row. Swapping the ends must not tip these ties the other way.
    const Positions expected = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    for (bool reversed : {false, true}) {
        CQELDib dib;
        ASSERT_EQ(dib.Create(6, 4, 0x4D000000), 1); // black, transparency 77
        if (reversed)
            dib.DrawLineSolid(4, 2, 0, 0, 255, 0, 0);
        else
            dib.DrawLineSolid(0, 0, 4, 2, 255, 0, 0);
        EXPECT_EQ(Changed(dib, {0, 0, 0, 77}), expected) << reversed;
        // Solid lines write the colour only; the transparency of 77 stays.
        EXPECT_EQ(PixelOf(dib, 2, 1), (PixelBytes{0, 0, 255, 77}));
    }
}

// The skipped pixel is the end with the lower y, (1, 0), whichever end is passed first. Flat
// lines, in contrast, plot both ends.
TEST_F(QELDibLines, SolidSteepLineSkipsItsStartPixel) {
    const Positions expected = {{1, 1}, {2, 2}, {2, 3}};
    for (bool reversed : {false, true}) {
        CQELDib dib;
        ASSERT_EQ(dib.Create(6, 4, 0), 1);
        if (reversed)
            dib.DrawLineSolid(2, 3, 1, 0, 0, 255, 0);
        else
            dib.DrawLineSolid(1, 0, 2, 3, 0, 255, 0);
        EXPECT_EQ(Changed(dib, {0, 0, 0, 0}), expected) << reversed;
    }
}

TEST_F(QELDibLines, SolidLineIsClippedToTheRaster) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(6, 4, 0), 1);
    // Both ends lie outside, two columns to the left and three to the right, yet all six columns
    // between must be drawn.
    dib.DrawLineSolid(-2, 1, 8, 1, 0, 0, 255);
    Positions expected;
    for (int x = 0; x < 6; ++x)
        expected.insert({x, 1});
    EXPECT_EQ(Changed(dib, {0, 0, 0, 0}), expected);
    dib.DrawLineSolid(-100, -100, -50, -20, 0, 0, 255);
    EXPECT_EQ(Changed(dib, {0, 0, 0, 0}), expected);
}

// Transparency of every pixel of column x (rows 0 .. 7).
std::vector<int> Column(const CQELDib& dib, int x) {
    std::vector<int> values;
    // The index in the result is the row, so the expected lists below read from row 0 upward.
    for (int y = 0; y < dib.GetHeight(); ++y)
        values.push_back(PixelOf(dib, x, y)[3]);
    return values;
}

TEST_F(QELDibLines, AntiAliasedHorizontalLineIsFivePixelsHigh) {
    // Length 4: k = 1/8, A = 1 (transparency 170), w = 0 on every step.
    CQELDib dib;
    ASSERT_EQ(dib.Create(8, 8, 0xFF000000), 1);
    dib.DrawLineAAMask(1, 3, 5, 3);
    EXPECT_EQ(Column(dib, 0), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    // In the starting column only the centre row is opaque and the rows beside it have 170. From
    // the next column on, the three middle rows are opaque and 170 moves out to the rows two away.
    EXPECT_EQ(Column(dib, 1), (std::vector<int>{255, 170, 170, 0, 170, 170, 255, 255}));
    for (int x = 2; x <= 5; ++x)
        EXPECT_EQ(Column(dib, x), (std::vector<int>{255, 170, 0, 0, 0, 170, 255, 255})) << x;
    EXPECT_EQ(Column(dib, 6), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(dib, 3, 3), (PixelBytes{255, 255, 255, 0}));
    EXPECT_EQ(PixelOf(dib, 0, 3), (PixelBytes{0, 0, 0, 255}));
}

// Unlike the horizontal line, the first row already has its three opaque pixels, so all rows from
// 1 to 5 look the same.
TEST_F(QELDibLines, AntiAliasedVerticalLineStartsWithOpaqueNeighbours) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(8, 8, 0xFF000000), 1);
    dib.DrawLineAAMask(2, 5, 2, 1); // ordered to run upward from (2, 1)
    auto row = [&](int y) {
        std::vector<int> values;
        for (int x = 0; x < 8; ++x)
            values.push_back(PixelOf(dib, x, y)[3]);
        return values;
    };
    EXPECT_EQ(row(0), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(row(1), (std::vector<int>{170, 0, 0, 0, 170, 255, 255, 255}));
    for (int y = 2; y <= 5; ++y)
        EXPECT_EQ(row(y), (std::vector<int>{170, 0, 0, 0, 170, 255, 255, 255})) << y;
    EXPECT_EQ(row(6), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
}

TEST_F(QELDibLines, AntiAliasedDiagonalLine) {
    // Length 3 sqrt 2: A = 0.7071 (transparency 120), w = 0 on every step.
    CQELDib dib;
    ASSERT_EQ(dib.Create(8, 8, 0xFF000000), 1);
    dib.DrawLineAAMask(0, 0, 3, 3);
    // Rows below 0 are cut off here. Further along, column x covers rows x - 2 to x + 2, with
    // 0.7071 * 170 = 120 on the outer two.
    EXPECT_EQ(Column(dib, 0), (std::vector<int>{0, 120, 120, 255, 255, 255, 255, 255}));
    EXPECT_EQ(Column(dib, 2), (std::vector<int>{120, 0, 0, 0, 120, 255, 255, 255}));
    EXPECT_EQ(Column(dib, 3), (std::vector<int>{255, 120, 0, 0, 0, 120, 255, 255}));
    EXPECT_EQ(Column(dib, 4), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
}

// With equal ends there is no direction to step along and no length to divide by, so a single
// opaque white pixel without a rim is expected.
TEST_F(QELDibLines, AntiAliasedLineOfNoLengthPlotsItsPoint) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(5, 5, 0xFF000000), 1);
    dib.DrawLineAAMask(2, 2, 2, 2);
    EXPECT_EQ(Changed(dib, {0, 0, 0, 255}), (Positions{{2, 2}}));
    EXPECT_EQ(PixelOf(dib, 2, 2), (PixelBytes{255, 255, 255, 0}));
}

TEST_F(QELDibLines, PolygonPointsCountUpFromTheBottomRow) {
    // Points (1, 1) and (5, 1) with offsets (1, 2) on a raster 8 high: the
    // segment and the closing segment both run from (2, 5) to (6, 5).
    CQELDib dib;
    // A point lands on row height - y - offset, here 8 - 1 - 2 = 5, and on column 1 + 1 = 2. A
    // point with y + offset = 0 would thus fall just outside the raster.
    ASSERT_EQ(dib.Create(8, 8, 0xFF000000), 1);
    const POINT points[2] = {{1, 1}, {5, 1}};
    dib.DrawPolygonAAMask(points, 2, 1, 2);
    EXPECT_EQ(Column(dib, 1), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(Column(dib, 4), (std::vector<int>{255, 255, 255, 170, 0, 0, 0, 170}));
    EXPECT_EQ(Column(dib, 7), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    dib.DrawPolygonAAMask(points, 0, 0, 0);
}

// The transparency of 9 tells two kinds of writing apart: the solid body and cap keep it, while
// rim plots set it to 0.
constexpr PixelBytes kBackground = {0, 0, 0, 9};
// Colour red 250, green 100, blue 0.
constexpr PixelBytes kStroke = {0, 100, 250, 9};

TEST_F(QELDibThickLines, LineOfNoLengthDrawsOnlyTheRoundCap) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(11, 11), 1);
    FillBytes(dib, kBackground);
    dib.DrawLineThick(5, 5, 5, 5, 4, 250, 100, 0); // radius 2
    Positions disc;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            if (i * i + j * j <= 4)
                disc.insert({5 + j, 5 + i});
    Positions changed = Changed(dib, kBackground);
    for (const auto& [x, y] : disc)
        EXPECT_EQ(PixelOf(dib, x, y), kStroke) << x << "," << y;
    // The rim: distance sqrt 5 - 2 (weight 40) and sqrt 8 - 2 (weight 140).
    EXPECT_EQ(PixelOf(dib, 7, 6), (PixelBytes{0, 84, 210, 0}));
    EXPECT_EQ(PixelOf(dib, 3, 4), (PixelBytes{0, 84, 210, 0}));
    // Worked example: (sqrt 8 - 2) * 170 gives weight 140, so green is 100 * 116 / 256 = 45 and
    // red 250 * 116 / 256 = 113.
    EXPECT_EQ(PixelOf(dib, 7, 7), (PixelBytes{0, 45, 113, 0}));
    // The 13 disc pixels, 8 at distance sqrt 5 and 4 at sqrt 8 fill the 5 x 5 square around the
    // centre.
    EXPECT_EQ(changed.size(), 25u);
    // This pixel is only 1 outside the radius, within the reach of a plot, but the cap stays
    // inside its square of radius 2.
    EXPECT_EQ(changed.count({8, 5}), 0u);
}

// Width 4 gives radius 2, so rows 3 to 7 are solid. One more row on each side has the full colour
// but is opaque, and the next has weight 170, where red is 250 * 86 / 256 = 83.
TEST_F(QELDibThickLines, HorizontalLineHasABodyOfTheRadiusAndASmoothRim) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(16, 12), 1);
    FillBytes(dib, kBackground);
    dib.DrawLineThick(2, 5, 12, 5, 4, 250, 100, 0);
    for (int y = 3; y <= 7; ++y)
        EXPECT_EQ(PixelOf(dib, 7, y), kStroke) << y;
    // Just outside the body: distance 0, then A = 1 (weight 170).
    EXPECT_EQ(PixelOf(dib, 7, 8), (PixelBytes{0, 100, 250, 0}));
    EXPECT_EQ(PixelOf(dib, 7, 2), (PixelBytes{0, 100, 250, 0}));
    EXPECT_EQ(PixelOf(dib, 7, 9), (PixelBytes{0, 33, 83, 0}));
    EXPECT_EQ(PixelOf(dib, 7, 1), (PixelBytes{0, 33, 83, 0}));
    EXPECT_EQ(PixelOf(dib, 7, 10), kBackground);
    EXPECT_EQ(PixelOf(dib, 7, 0), kBackground);
    // Only the first point gets a cap.
    EXPECT_EQ(PixelOf(dib, 0, 5), kStroke);
    // Column 14 is 12 + 2, where a cap on the second point would reach.
    EXPECT_EQ(PixelOf(dib, 14, 5), kBackground);
}

TEST_F(QELDibThickLines, SlantedBodyHasNoGaps) {
    // One gently rising, one gently falling and two steep lines, one of them leaning left, so that
    // both major axes and both slopes are covered.
    for (auto [x1, y1] : {std::pair{14, 8}, std::pair{14, 2}, std::pair{8, 14}, std::pair{2, 14}}) {
        CQELDib dib;
        ASSERT_EQ(dib.CreateBlank(20, 20), 1);
        FillBytes(dib, kBackground);
        dib.DrawLineThick(5, 5, x1, y1, 6, 250, 100, 0);
        bool flat = std::abs(x1 - 5) >= std::abs(y1 - 5);
        // Across the line's major axis every cut through its middle shows one
        // unbroken run of the stroke colour, at least as wide as the stroke.
        for (int along = 7; along <= 12; ++along) {
            // If no pixel matches, last - first + 1 is 1 while count is 0, so an empty cut fails
            // the check as well.
            int first = -1;
            int last = -1;
            int count = 0;
            for (int across = 0; across < 20; ++across) {
                int x = flat ? along : across;
                int y = flat ? across : along;
                PixelBytes pixel = PixelOf(dib, x, y);
                // The colour alone: rim plots make pixels opaque.
                if (pixel[0] != kStroke[0] || pixel[1] != kStroke[1] || pixel[2] != kStroke[2])
                    continue;
                if (first < 0)
                    first = across;
                last = across;
                ++count;
            }
            EXPECT_EQ(count, last - first + 1) << x1 << "," << y1 << " at " << along;
            // Width 6 gives radius 3 and so 2 * 3 + 1 = 7 pixels. A slanted cut can only be
            // longer.
            EXPECT_GE(count, 7) << x1 << "," << y1 << " at " << along;
        }
    }
}

TEST_F(QELDibThickLines, PolylineCapsEveryPointWhenOpen) {
    // Points (2, 6) and (12, 6) on a raster 12 high map to row 12 - 6 - 1.
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(16, 12), 1);
    FillBytes(dib, kBackground);
    const POINT points[2] = {{2, 6}, {12, 6}};
    dib.DrawPolylineThick(points, 2, 0, 1, 4, RGB(250, 100, 0), FALSE);
    EXPECT_EQ(PixelOf(dib, 7, 5), kStroke);
    EXPECT_EQ(PixelOf(dib, 0, 5), kStroke);
    // DrawLineThick caps only its first point, so the last point of an open polyline needs a cap
    // of its own.
    EXPECT_EQ(PixelOf(dib, 14, 5), kStroke);
    EXPECT_EQ(PixelOf(dib, 15, 5), kBackground);
}

// This differs from DrawLineThick, which draws a disc when both ends are the same point.
TEST_F(QELDibThickLines, PolylineOfOnePointDrawsNothing) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(8, 8), 1);
    FillBytes(dib, kBackground);
    const POINT point[1] = {{3, 3}};
    dib.DrawPolylineThick(point, 1, 0, 0, 4, RGB(250, 100, 0), FALSE);
    dib.DrawPolylineThick(point, 1, 0, 0, 4, RGB(250, 100, 0), TRUE);
    EXPECT_TRUE(Changed(dib, kBackground).empty());
}

TEST_F(QELDibThickLines, ClosedPolylineJoinsTheLastPointToTheFirst) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(20, 20), 1);
    FillBytes(dib, kBackground);
    // On the raster these are (3, 17), (16, 17) and (16, 4). The two open sides run along row 17
    // and column 16, well away from (10, 10), so only the closing side can colour it.
    const POINT points[3] = {{3, 3}, {16, 3}, {16, 16}};
    dib.DrawPolylineThick(points, 3, 0, 0, 2, RGB(250, 100, 0), TRUE);
    // The closing diagonal from (16, 4) to (3, 17) passes (10, 10).
    EXPECT_EQ(PixelOf(dib, 10, 10), kStroke);
    CQELDib open;
    ASSERT_EQ(open.CreateBlank(20, 20), 1);
    FillBytes(open, kBackground);
    open.DrawPolylineThick(points, 3, 0, 0, 2, RGB(250, 100, 0), FALSE);
    EXPECT_EQ(PixelOf(open, 10, 10), kBackground);
}

} // namespace
