/*
 * Records shapes between BeginPath and EndPath on a small canvas, then either reads the path back
 * with GetPath or hands it to a call that fills, strokes, clips or flattens it. The path belongs
 * to the device context, so the order of calls matters: it has to be closed with EndPath before it
 * can be read or used. Pixels are checked where the outcome is drawing, points and types where it
 * is the recording itself.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Paths, RectangleRecordsAClosedFigureOfFourPoints) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    BeginPath(dc);
    Rectangle(dc, 1, 2, 11, 8);
    EndPath(dc);
    EXPECT_EQ(canvas.Marked().size(), 0u) << "nothing is drawn while recording";
    // A size of 0 asks only for the number of points, so null arrays are allowed here.
    ASSERT_EQ(GetPath(dc, nullptr, nullptr, 0), 4);
    POINT points[4];
    BYTE types[4];
    ASSERT_EQ(GetPath(dc, points, types, 4), 4);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(types[1], PT_LINETO);
    EXPECT_EQ(types[2], PT_LINETO);
    // The closing edge is a flag on the last point, which is why four points are enough and the
    // first is not repeated.
    EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 2);
    // The far corner lies one inside the given box, as right and bottom are exclusive: 11 - 1 = 10
    // and 8 - 1 = 7.
    EXPECT_EQ(points[2].x, 10);
    EXPECT_EQ(points[2].y, 7);
}

TEST(Paths, LinesStartAtTheCurrentPositionAndCloseFigureMarksTheLast) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    // Moved before recording starts, so the first LineTo has to put (3, 3) into the path itself;
    // two lines then give three points.
    MoveToEx(dc, 3, 3, nullptr);
    BeginPath(dc);
    LineTo(dc, 10, 3);
    LineTo(dc, 10, 10);
    CloseFigure(dc);
    EndPath(dc);
    std::vector<POINT> points(3);
    std::vector<BYTE> types(3);
    ASSERT_EQ(GetPath(dc, points.data(), types.data(), 3), 3);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(points[0].x, 3);
    EXPECT_EQ(types[2], PT_LINETO | PT_CLOSEFIGURE);
}

TEST(Paths, BeziersAreKeptUntilFlattened) {
    Canvas canvas(50, 50);
    HDC dc = canvas.dc();
    const POINT curve[] = {{0, 0}, {10, 40}, {30, 40}, {40, 0}};
    BeginPath(dc);
    PolyBezier(dc, curve, 4);
    EndPath(dc);
    BYTE types[4];
    POINT points[4];
    ASSERT_EQ(GetPath(dc, points, types, 4), 4);
    EXPECT_EQ(types[1], PT_BEZIERTO);
    FlattenPath(dc);
    // Flattening replaces the path in place, so the count has to be asked for again before the
    // arrays are sized.
    int count = GetPath(dc, nullptr, nullptr, 0);
    EXPECT_GT(count, 4);
    std::vector<BYTE> flat(static_cast<size_t>(count));
    std::vector<POINT> flatPoints(static_cast<size_t>(count));
    GetPath(dc, flatPoints.data(), flat.data(), count);
    for (int k = 1; k < count; ++k)
        EXPECT_EQ(flat[size_t(k)], PT_LINETO);
    EXPECT_EQ(flatPoints.back().x, 40);
}

TEST(Paths, FillPathFillsAndConsumesThePath) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    BeginPath(dc);
    const POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    Polygon(dc, square, 4);
    EndPath(dc);
    EXPECT_TRUE(FillPath(dc));
    EXPECT_EQ(canvas.Marked(), RectPixels(2, 2, 12, 12));
    // The first fill used up the path, so there is nothing left to fill and GetPath reports -1.
    EXPECT_FALSE(FillPath(dc));
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1);
}

TEST(Paths, SelectClipPathClipsToTheFigure) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    BeginPath(dc);
    Ellipse(dc, 0, 0, 20, 20);
    EndPath(dc);
    EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
}

TEST(Paths, StrokePathUsesThePenOnly) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    BeginPath(dc);
    Rectangle(dc, 2, 2, 12, 12);
    EndPath(dc);
    StrokePath(dc);
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
    // A black brush is selected, so a white pixel inside shows that the brush was not used.
    EXPECT_EQ(canvas.At(6, 6), RGB(255, 255, 255));
}

TEST(Paths, AbortPathDiscardsAndDrawingResumes) {
    Canvas canvas(10, 10);
    HDC dc = canvas.dc();
    BeginPath(dc);
    Rectangle(dc, 0, 0, 5, 5);
    AbortPath(dc);
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1);
    Rectangle(dc, 0, 0, 5, 5);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
}

} // namespace
