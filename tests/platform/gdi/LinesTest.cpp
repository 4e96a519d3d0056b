/*
 * Draws lines and arcs with various pens on a small canvas and checks the exact pixels left
 * behind. Most tests follow one path: select a pen, set the modes, MoveToEx and LineTo, put the
 * old pen back, delete the pen, then read the canvas. Expected values are mostly written out as
 * pixel positions or run lengths, while the test of many columns compares two ways of drawing the
 * same segments. Pens are deselected before deletion, as GDI requires.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Lengths of the alternating runs of `ink` / not `ink` along row y.
std::vector<int> Runs(Canvas& canvas, int y, int from, int to, COLORREF ink) {
    std::vector<int> runs;
    // The first run takes its kind from the first pixel, so the result alone does not tell whether
    // it begins with ink; a caller who needs that has to check the pixel. The lengths add up to
    // `to` - `from`.
    bool inked = canvas.At(from, y) == ink;
    int length = 0;
    for (int x = from; x < to; ++x) {
        bool now = canvas.At(x, y) == ink;
        if (now != inked) {
            runs.push_back(length);
            length = 0;
            inked = now;
        }
        ++length;
    }
    // The last run has no change of colour after it to close it, so it is added here, possibly cut
    // short by `to`.
    runs.push_back(length);
    return runs;
}

TEST(Lines, LineToLeavesTheLastPixelOut) {
    Canvas canvas(20, 20);
    MoveToEx(canvas.dc(), 2, 5, nullptr);
    LineTo(canvas.dc(), 10, 5);
    // The end point (10, 5) stays white, so a next segment starting there would not paint a shared
    // pixel twice. The current position still moves to it.
    EXPECT_EQ(canvas.Marked(), RectPixels(2, 5, 10, 6));
    POINT position;
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, 10);
    EXPECT_EQ(position.y, 5);
}

TEST(Lines, DiagonalLineStepsOnePixelPerColumn) {
    Canvas canvas(20, 20);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 8, 4);
    auto marked = canvas.Marked();
    // From x 0 to 8 the line has 8 columns with the end left out, and one pixel in each. The bound
    // below says that y is within half a pixel of x / 2, so at x 3 both 1 and 2 are accepted.
    EXPECT_EQ(marked.size(), 8u);
    EXPECT_TRUE(marked.count({0, 0}));
    EXPECT_FALSE(marked.count({8, 4}));
    for (auto [x, y] : marked)
        EXPECT_LE(std::abs(2 * y - x), 1) << x << "," << y;
}

TEST(Lines, CosmeticStylesFollowTheDashPatterns) {
    struct Case {
        int style;
        std::vector<int> runs; // starting with the first dash
    };
    // Lengths are in pixels, and each pattern repeats: after 24 for the dashed ones and after 6
    // for PS_DOT. PS_DASHDOT, for example, is 9 + 6 + 3 + 6 = 24 and then starts again with 9.
    const Case cases[] = {
        {PS_DASH, {18, 6, 18, 6, 18}},
        {PS_DOT, {3, 3, 3, 3, 3, 3, 3}},
        {PS_DASHDOT, {9, 6, 3, 6, 9, 6, 3}},
        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3, 9}},
    };
    for (const Case& test : cases) {
        Canvas canvas(120, 3);
        SetBkMode(canvas.dc(), TRANSPARENT);
        HPEN pen = CreatePen(test.style, 1, kBlack);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), 0, 1, nullptr);
        LineTo(canvas.dc(), 110, 1);
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
        std::vector<int> runs = Runs(canvas, 1, 0, 110, kBlack);
        // The line is longer than the expected runs, so what follows them, including a last run
        // cut by the line's end, is dropped. A result with too few runs keeps its size and fails
        // the comparison.
        runs.resize(std::min(runs.size(), test.runs.size()));
        EXPECT_EQ(runs, test.runs) << test.style;
        // Runs would give the same lengths for a pattern with dashes and gaps swapped, so the
        // first pixel is checked for ink.
        EXPECT_EQ(canvas.At(0, 1), kBlack);
    }
}

TEST(Lines, OpaqueModeFillsStyleGapsWithTheBackgroundColour) {
    Canvas canvas(40, 3);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), kRed);
    HPEN pen = CreatePen(PS_DASH, 1, kBlack);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 30, 1);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    // The first dash covers x 0 to 17, the gap 18 to 23, and the next dash begins at 24. The line
    // ends at 30, which is left out, so neither pen nor background colour reaches that pixel.
    EXPECT_EQ(canvas.At(17, 1), kBlack);
    for (int x = 18; x < 24; ++x)
        EXPECT_EQ(canvas.At(x, 1), kRed) << x;
    EXPECT_EQ(canvas.At(24, 1), kBlack);
    EXPECT_EQ(canvas.At(30, 1), kWhite);
}

// Upright segments handed over in one call paint what the same segments
// drawn one after another paint: each starts its own dash pattern, leaves
// its last pixel out, and is cut at the raster's edges.
TEST(Lines, PolyPolylineOfColumnsPaintsAsEachSegmentInTurn) {
    struct Case {
        int style;
        int backgroundMode;
        int rop2;
        bool topDown;
        bool mapped; // a scaling mapping mode
    };
    const Case cases[] = {
        {PS_SOLID, OPAQUE, R2_COPYPEN, true, false},
        {PS_DASH, OPAQUE, R2_COPYPEN, false, false},
        {PS_DOT, TRANSPARENT, R2_COPYPEN, true, false},
        {PS_DASHDOT, OPAQUE, R2_NOTCOPYPEN, false, false},
        {PS_DASHDOTDOT, TRANSPARENT, R2_COPYPEN, false, true},
        {PS_DASH, OPAQUE, R2_XORPEN, true, false},
        {PS_DOT, OPAQUE, R2_WHITE, true, true},
    };
    // Pairs of start and end on a raster of 40 by 48. They cover columns cut at the top, the
    // bottom or both, upward and downward directions, a single pixel, an empty segment at (20, 8),
    // a column left of the raster at x -1, and the last column, 39.
    const POINT segments[] = {{2, -5}, {2, 50},  {9, 47},  {9, 0},    {14, 3}, {14, 4},
                              {20, 8}, {20, 8},  {27, 60}, {27, -90}, {-1, 0}, {-1, 30},
                              {35, 5}, {35, 44}, {39, 1},  {39, 40}};
    constexpr int kSegments = int(std::size(segments)) / 2;
    const std::vector<DWORD> counts(kSegments, 2);
    for (const Case& test : cases) {
        Canvas together(40, 48, kWhite, test.topDown);
        Canvas inTurn(40, 48, kWhite, test.topDown);
        for (Canvas* canvas : {&together, &inTurn}) {
            // Every pixel gets its own scattered value, wrapped to 32 bits, so an operation that
            // reads the wrong destination pixel shows up. Raw addresses device pixels, so both row
            // orders start from the same picture.
            for (int y = 0; y < canvas->height(); ++y)
                for (int x = 0; x < canvas->width(); ++x)
                    canvas->Raw(x, y) = uint32_t(x * 977 + y * 131) * 2654435761u;
            SetBkMode(canvas->dc(), test.backgroundMode);
            SetBkColor(canvas->dc(), kRed);
            SetROP2(canvas->dc(), test.rop2);
            if (test.mapped) {
                SetMapMode(canvas->dc(), MM_ANISOTROPIC);
                // The horizontal scale is 2 / 2, so columns keep their x, while the vertical scale
                // is 2 / 3, so an end at y 39 moves to 26.
                SetWindowExtEx(canvas->dc(), 2, 3, nullptr);
                SetViewportExtEx(canvas->dc(), 2, 2, nullptr);
            }
        }
        HPEN pen = CreatePen(test.style, 1, RGB(10, 120, 200));
        HGDIOBJ oldTogether = SelectObject(together.dc(), pen);
        HGDIOBJ oldInTurn = SelectObject(inTurn.dc(), pen);
        PolyPolyline(together.dc(), segments, counts.data(), kSegments);
        for (int k = 0; k < kSegments; ++k) {
            // PolyPolyline takes both ends of each segment from the array, so here each segment
            // needs its own MoveToEx instead of going on from the previous end.
            MoveToEx(inTurn.dc(), segments[2 * k].x, segments[2 * k].y, nullptr);
            LineTo(inTurn.dc(), segments[2 * k + 1].x, segments[2 * k + 1].y);
        }
        SelectObject(together.dc(), oldTogether);
        SelectObject(inTurn.dc(), oldInTurn);
        DeleteObject(pen);
        EXPECT_EQ(together.Snapshot(), inTurn.Snapshot())
            << "style " << test.style << ", rop " << test.rop2 << ", mode " << test.backgroundMode
            << (test.topDown ? ", top-down" : ", bottom-up") << (test.mapped ? ", mapped" : "");
    }
}

TEST(Lines, StyledPenWiderThanOnePixelIsDrawnSolid) {
    Canvas canvas(60, 9);
    SetBkMode(canvas.dc(), TRANSPARENT);
    HPEN pen = CreatePen(PS_DOT, 3, kBlack);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 5, 4, nullptr);
    LineTo(canvas.dc(), 50, 4);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    // With a dotted pattern the row would have gaps. A width of 3 around y 4 covers rows 3 to 5,
    // which is why row 7 has to stay white.
    for (int x = 5; x < 50; ++x)
        ASSERT_EQ(canvas.At(x, 4), kBlack) << x;
    EXPECT_EQ(canvas.At(20, 3), kBlack);
    EXPECT_EQ(canvas.At(20, 5), kBlack);
    EXPECT_EQ(canvas.At(20, 7), kWhite);
}

TEST(Lines, GeometricFlatCapsStopAtTheEndPoints) {
    Canvas canvas(40, 20);
    LOGBRUSH brush{BS_SOLID, kBlack, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 6, &brush, 0, nullptr);
    ASSERT_NE(pen, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 10, 10, nullptr);
    LineTo(canvas.dc(), 30, 10);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    // Caps that project would add half the pen width, 3 pixels, at each end and reach about x 7
    // and x 33. Flat ones leave both white.
    EXPECT_EQ(canvas.At(11, 10), kBlack);
    EXPECT_EQ(canvas.At(7, 10), kWhite);
    EXPECT_EQ(canvas.At(33, 10), kWhite);
}

TEST(Lines, Rop2CodesCombinePenAndDestination) {
    // Pen 0xF0F0F0 over destination 0xCCCCCC per channel.
    struct Case {
        int rop2;
        BYTE expected;
    };
    // In 0xF0 and 0xCC the bits pair up in all four ways, 1 with 1, 1 with 0, 0 with 1 and 0 with
    // 0, so the 16 operations give 16 different results. R2_MASKNOTPEN, for instance, is 0x0F &
    // 0xCC = 0x0C.
    const Case cases[] = {
        {R2_BLACK, 0x00},      {R2_NOTMERGEPEN, 0x03}, {R2_MASKNOTPEN, 0x0C},
        {R2_NOTCOPYPEN, 0x0F}, {R2_MASKPENNOT, 0x30},  {R2_NOT, 0x33},
        {R2_XORPEN, 0x3C},     {R2_NOTMASKPEN, 0x3F},  {R2_MASKPEN, 0xC0},
        {R2_NOTXORPEN, 0xC3},  {R2_NOP, 0xCC},         {R2_MERGENOTPEN, 0xCF},
        {R2_COPYPEN, 0xF0},    {R2_MERGEPENNOT, 0xF3}, {R2_MERGEPEN, 0xFC},
        {R2_WHITE, 0xFF},
    };
    for (const Case& test : cases) {
        Canvas canvas(8, 3, RGB(0xCC, 0xCC, 0xCC));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xF0, 0xF0, 0xF0));
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        SetROP2(canvas.dc(), test.rop2);
        MoveToEx(canvas.dc(), 0, 1, nullptr);
        LineTo(canvas.dc(), 8, 1);
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
        EXPECT_EQ(canvas.At(3, 1), RGB(test.expected, test.expected, test.expected)) << test.rop2;
        // The unused top byte starts as 0 and has to stay so, even for operations such as R2_WHITE
        // that set every colour bit.
        EXPECT_EQ(canvas.Raw(3, 1) >> 24, 0u);
    }
}

TEST(Lines, ArcRunsCounterClockwiseByDefaultAndClockwiseWhenAsked) {
    // From the right end to the top end of a circle: a quarter counter-clockwise.
    for (int direction : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
        Canvas canvas(41, 41);
        SetArcDirection(canvas.dc(), direction);
        // The box gives a circle around (20, 20) with a radius of about 20. The last four numbers
        // are the points towards which the arc starts and ends, here right and top.
        Arc(canvas.dc(), 0, 0, 41, 41, 40, 20, 20, 0);
        // At 45 degrees the circle passes near (34.1, 5.9), and near (5.9, 34.1) on the opposite
        // side. Several neighbouring pixels are probed so that rounding cannot miss it.
        bool topRight = canvas.At(34, 5) != kWhite || canvas.At(34, 6) != kWhite ||
                        canvas.At(35, 6) != kWhite || canvas.At(33, 5) != kWhite;
        bool bottomLeft = canvas.At(5, 34) != kWhite || canvas.At(6, 34) != kWhite ||
                          canvas.At(6, 35) != kWhite || canvas.At(5, 33) != kWhite;
        // Counter-clockwise draws just the top right quarter; clockwise draws the other three and
        // leaves that one empty.
        EXPECT_EQ(topRight, direction == AD_COUNTERCLOCKWISE);
        EXPECT_EQ(bottomLeft, direction == AD_CLOCKWISE);
    }
}

} // namespace
