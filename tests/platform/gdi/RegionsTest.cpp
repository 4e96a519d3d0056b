/*
 * Builds regions from rectangles, ellipses and polygons and checks them by the type returned, the
 * bounding box and single points, and lastly by painting one. Right and bottom edges are exclusive
 * throughout. Regions are owned by the caller, so each test deletes the ones it creates.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Regions, CombineModesGiveTheExpectedPixels) {
    struct Case {
        int mode;
        int type;
        bool left;
        bool middle;
        bool right;
    };
    // The three probes at x = 2, 7 and 12 fall in a alone, in both, and in b alone. XOR leaves two
    // separate pieces, 0 to 5 and 10 to 15, so it is the one mode here whose result is not a
    // single rectangle.
    for (Case test : {Case{RGN_AND, SIMPLEREGION, false, true, false},
                      Case{RGN_OR, SIMPLEREGION, true, true, true},
                      Case{RGN_XOR, COMPLEXREGION, true, false, true},
                      Case{RGN_DIFF, SIMPLEREGION, true, false, false}}) {
        HRGN a = CreateRectRgn(0, 0, 10, 10);
        HRGN b = CreateRectRgn(5, 0, 15, 10);
        // CombineRgn needs an existing region to write into; its empty shape is replaced.
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, a, b, test.mode), test.type) << test.mode;
        EXPECT_EQ(bool(PtInRegion(result, 2, 5)), test.left) << test.mode;
        EXPECT_EQ(bool(PtInRegion(result, 7, 5)), test.middle) << test.mode;
        EXPECT_EQ(bool(PtInRegion(result, 12, 5)), test.right) << test.mode;
        for (HRGN region : {a, b, result})
            DeleteObject(region);
    }
}

TEST(Regions, EllipticRegionLiesInsideItsRectangle) {
    HRGN region = CreateEllipticRgn(0, 0, 20, 10);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_TRUE(PtInRegion(region, 10, 5));
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    DeleteObject(region);
}

TEST(Regions, PolygonRegionFollowsTheFillMode) {
    const POINT star[] = {{50, 5}, {78, 90}, {5, 35}, {95, 35}, {22, 90}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    // The outline winds twice around the centre: an even count is outside for ALTERNATE, while any
    // count but zero is inside for WINDING.
    EXPECT_FALSE(PtInRegion(alternate, 50, 50));
    EXPECT_TRUE(PtInRegion(winding, 50, 50));
    EXPECT_FALSE(EqualRgn(alternate, winding));
    DeleteObject(alternate);
    DeleteObject(winding);
}

TEST(Regions, OffsetMovesAndBoxFollows) {
    HRGN region = CreateRectRgn(1, 2, 3, 4);
    OffsetRgn(region, 10, 20);
    RECT box;
    GetRgnBox(region, &box);
    // 1 + 10 = 11 on the left and 4 + 20 = 24 at the bottom.
    EXPECT_EQ(box.left, 11);
    EXPECT_EQ(box.bottom, 24);
    HRGN same = CreateRectRgn(11, 22, 13, 24);
    EXPECT_TRUE(EqualRgn(region, same));
    // Left equals right, so it has no width and holds no pixels despite its height.
    HRGN empty = CreateRectRgn(5, 5, 5, 9);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    for (HRGN each : {region, same, empty})
        DeleteObject(each);
}

TEST(Regions, FillAndFrameRegionPaintTheirPixels) {
    Canvas canvas(12, 12);
    HRGN region = CreateRectRgn(2, 2, 10, 10);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The frame is 2 wide on the upright sides and 1 high on the level ones: columns 2 and 3 are
    // painted on the left, but only row 2 at the top.
    FrameRgn(canvas.dc(), region, black, 2, 1);
    EXPECT_NE(canvas.At(3, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(4, 5), RGB(255, 255, 255));
    EXPECT_NE(canvas.At(5, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(5, 3), RGB(255, 255, 255));
    FillRgn(canvas.dc(), region, black);
    EXPECT_EQ(canvas.Marked(), RectPixels(2, 2, 10, 10));
    DeleteObject(region);
}

} // namespace
