/*
 * Checks that the clip region of a device context limits drawing, can be combined with other
 * regions, and returns with the rest of the state on RestoreDC. The drawing tests narrow the clip,
 * paint black over the whole white canvas and look at which pixels changed. The region calls also
 * return the kind of region that results, which shows whether it is empty, one rectangle or
 * something more complex. The last test covers the screen context, with its fixed capabilities and
 * its refusal of a bitmap.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The rectangle is larger than the canvases painted with it, so the clip alone decides what turns
// black.
void FillAll(HDC dc) {
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

TEST(Clipping, IntersectClipRectLimitsDrawing) {
    Canvas canvas(20, 20);
    EXPECT_EQ(IntersectClipRect(canvas.dc(), 2, 3, 8, 9), SIMPLEREGION);
    FillAll(canvas.dc());
    EXPECT_EQ(canvas.Marked(), RectPixels(2, 3, 8, 9));
}

TEST(Clipping, ExcludeClipRectMakesAHole) {
    Canvas canvas(10, 10);
    EXPECT_EQ(ExcludeClipRect(canvas.dc(), 2, 2, 5, 5), COMPLEXREGION);
    FillAll(canvas.dc());
    auto expected = RectPixels(0, 0, 10, 10);
    for (auto pixel : RectPixels(2, 2, 5, 5))
        expected.erase(pixel);
    EXPECT_EQ(canvas.Marked(), expected);
}

TEST(Clipping, PolygonRegionClipsToItsInside) {
    Canvas canvas(20, 20);
    // The slanted edge is the line x + y = 20: (2, 2) lies inside it and (15, 15), with a sum of
    // 30, outside.
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_EQ(SelectClipRgn(canvas.dc(), region), COMPLEXREGION);
    DeleteObject(region); // the DC keeps its own copy
    FillAll(canvas.dc());
    EXPECT_NE(canvas.At(2, 2), kWhite);
    EXPECT_EQ(canvas.At(15, 15), kWhite);
    // A null region removes the clip, which leaves the whole surface, again a single rectangle.
    EXPECT_EQ(SelectClipRgn(canvas.dc(), nullptr), SIMPLEREGION);
    FillAll(canvas.dc());
    EXPECT_NE(canvas.At(15, 15), kWhite);
}

TEST(Clipping, ExtSelectClipRgnCombinesWithTheCurrentClip) {
    struct Case {
        int mode;
        bool inFirst;
        bool inBoth;
        bool inSecond;
    };
    for (Case test : {Case{RGN_AND, false, true, false}, Case{RGN_OR, true, true, true},
                      Case{RGN_XOR, true, false, true}, Case{RGN_DIFF, true, false, false},
                      Case{RGN_COPY, false, true, true}}) {
        Canvas canvas(20, 10);
        // The current clip spans columns 0 to 9 and the second region 5 to 14. Columns 2, 7 and 12
        // thus stand for the first alone, the overlap and the second alone. RGN_DIFF takes the
        // second away from the current clip.
        IntersectClipRect(canvas.dc(), 0, 0, 10, 10);
        HRGN second = CreateRectRgn(5, 0, 15, 10);
        ExtSelectClipRgn(canvas.dc(), second, test.mode);
        DeleteObject(second);
        FillAll(canvas.dc());
        EXPECT_EQ(canvas.At(2, 5) != kWhite, test.inFirst) << test.mode;
        EXPECT_EQ(canvas.At(7, 5) != kWhite, test.inBoth) << test.mode;
        EXPECT_EQ(canvas.At(12, 5) != kWhite, test.inSecond) << test.mode;
    }
}

TEST(Clipping, GetClipBoxReportsLogicalUnitsAndType) {
    Canvas canvas(30, 20);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 20);
    // Logical (0, 0) now lies at device (10, 10). The clip covers device columns 10 to 14, but the
    // box is reported as 0 to 5 because it is converted back to logical units.
    SetViewportOrgEx(canvas.dc(), 10, 10, nullptr);
    IntersectClipRect(canvas.dc(), 0, 0, 5, 5);
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 5);
    ExcludeClipRect(canvas.dc(), 0, 0, 5, 5);
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), NULLREGION);
}

TEST(Clipping, RestoreDCBringsBackPenBrushClipAndMapping) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    IntersectClipRect(dc, 0, 0, 2, 2);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 3, 3, nullptr);
    SetROP2(dc, R2_XORPEN);
    EXPECT_EQ(SaveDC(dc), 2);
    // The only change after the second save, so restoring -1, the latest save, undoes this colour
    // and leaves the pen chosen after the first save in place.
    SetBkColor(dc, RGB(1, 1, 1));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // A positive number names a saved level instead of counting back. Restoring it also discards
    // it, so asking for level 1 again fails below.
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 20);
    EXPECT_FALSE(RestoreDC(dc, 1)) << "that level is gone";
    // The restore has put the stock pen and brush back, so neither of these is still selected when
    // it is deleted.
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Clipping, SelectingABitmapCannotHappenOnTheScreen) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    // NUMCOLORS is -1 for a device of more than 8 bits per pixel.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    // Bitmaps can be selected into memory contexts only, so the screen's context answers null.
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
}

} // namespace
