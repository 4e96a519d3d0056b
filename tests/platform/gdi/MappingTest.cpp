/*
 * Checks how logical coordinates become device pixels under the mapping modes, both through LPtoDP
 * and DPtoLP and through shapes drawn on a canvas. Each test sets the mode first, then extents and
 * origins, since the mode decides whether extents count.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Mapping, AnisotropicScaleDrawsLogicalUnitsAsScaledPixels) {
    Canvas canvas(40, 40);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    SetViewportExtEx(canvas.dc(), 2, 2, nullptr);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    Rectangle(canvas.dc(), 5, 5, 15, 15);
    // A scale of 2 moves the edges from 5 and 15 to 10 and 30. The outline and the filling are
    // both black, so they form one block.
    EXPECT_EQ(canvas.Marked(), RectPixels(10, 10, 30, 30));
}

TEST(Mapping, PointsRoundTripThroughDeviceCoordinates) {
    Canvas canvas(10, 10);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowOrgEx(canvas.dc(), 100, -50, nullptr);
    SetWindowExtEx(canvas.dc(), 3, 4, nullptr);
    SetViewportExtEx(canvas.dc(), 6, -4, nullptr);
    SetViewportOrgEx(canvas.dc(), 7, 9, nullptr);
    POINT points[] = {{100, -50}, {103, -46}, {-20, 31}};
    // Device x is (x - 100) * 6 / 3 + 7 and device y is (y + 50) * -4 / 4 + 9. Thus (103, -46)
    // gives 3 * 2 + 7 = 13 and -4 + 9 = 5. Neither scale loses a fraction, so the way back is
    // exact.
    LPtoDP(canvas.dc(), points, 3);
    EXPECT_EQ(points[0].x, 7);
    EXPECT_EQ(points[0].y, 9);
    EXPECT_EQ(points[1].x, 13);
    EXPECT_EQ(points[1].y, 5);
    DPtoLP(canvas.dc(), points, 3);
    EXPECT_EQ(points[1].x, 103);
    EXPECT_EQ(points[1].y, -46);
    EXPECT_EQ(points[2].x, -20);
    EXPECT_EQ(points[2].y, 31);
}

TEST(Mapping, DeviceToLogicalRoundsHalfUp) {
    Canvas canvas(10, 10);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 2, 2, nullptr);
    SetViewportExtEx(canvas.dc(), 1, 1, nullptr);
    POINT points[] = {{1, 3}, {-1, -3}};
    LPtoDP(canvas.dc(), points, 2);
    EXPECT_EQ(points[0].x, 1);  // 0.5 rounds up
    EXPECT_EQ(points[0].y, 2);  // 1.5
    EXPECT_EQ(points[1].x, 0);  // -0.5
    EXPECT_EQ(points[1].y, -1); // -1.5
}

TEST(Mapping, IsotropicModeKeepsUnitsSquare) {
    Canvas canvas(10, 10);
    SetMapMode(canvas.dc(), MM_ISOTROPIC);
    SetWindowExtEx(canvas.dc(), 100, 100, nullptr);
    // Equal units allow only the smaller of the two scales: 200 is cut to 50 to match the height,
    // and each sign is kept.
    SetViewportExtEx(canvas.dc(), 200, -50, nullptr);
    SIZE extent;
    GetViewportExtEx(canvas.dc(), &extent);
    EXPECT_EQ(extent.cx, 50);
    EXPECT_EQ(extent.cy, -50);
}

TEST(Mapping, TextModeIgnoresExtentsAndResetsThem) {
    Canvas canvas(10, 10);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc(), 5, 5, nullptr);
    SetMapMode(canvas.dc(), MM_TEXT);
    // The call succeeds but changes nothing in MM_TEXT. Origins still apply, so (3, 4) becomes (4,
    // 5).
    EXPECT_TRUE(SetViewportExtEx(canvas.dc(), 9, 9, nullptr));
    POINT point{3, 4};
    SetViewportOrgEx(canvas.dc(), 1, 1, nullptr);
    LPtoDP(canvas.dc(), &point, 1);
    EXPECT_EQ(point.x, 4);
    EXPECT_EQ(point.y, 5);
    EXPECT_FALSE(SetMapMode(canvas.dc(), 42));
}

TEST(Mapping, PenWidthScalesWithTheMapping) {
    Canvas canvas(40, 20);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    SetViewportExtEx(canvas.dc(), 4, 4, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 1, 2, nullptr);
    LineTo(canvas.dc(), 8, 2);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    int thickness = 0;
    // Counts the inked rows of column 16, well inside the line, which runs from device x 4 to 32,
    // so the caps play no part.
    for (int y = 0; y < 20; ++y)
        thickness += canvas.At(16, y) != RGB(255, 255, 255);
    EXPECT_EQ(thickness, 4);
}

} // namespace
