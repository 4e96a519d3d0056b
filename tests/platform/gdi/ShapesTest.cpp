/*
 * Draws shapes, fills, hatches and single pixels on small canvases and compares the pixels that
 * result. Most checks are about exact edges: which columns and rows a shape takes, and what it
 * must leave alone. Others cover raster operations, the layout of the raw 32-bit pixels, flood
 * fills and coordinates far outside the canvas. A test selects its pen, brush and modes into the
 * canvas's device context first, as the drawing calls take them from there.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Keeps a pen and a brush selected for the length of a scope and owns both. The destructor puts
// the old objects back before deleting, because GDI does not delete an object that is still
// selected. Stock objects may be passed too, since deleting one has no effect. Declare it after
// the Canvas, so that it is destroyed first and the device context is still there to restore.
struct Tools {
    explicit Tools(HDC target, HPEN penToUse, HBRUSH brushToUse)
        : dc(target), pen(penToUse), brush(brushToUse) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen;
    HGDIOBJ oldBrush;
};

TEST(Shapes, RectangleWithOnePixelPenCoversLeftTopInclusiveRightBottomExclusive) {
    Canvas canvas(20, 20);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue));
    Rectangle(canvas.dc(), 2, 3, 10, 9);
    EXPECT_EQ(canvas.Marked(), RectPixels(2, 3, 10, 9));
    // The full box less the same box shrunk by one on each side leaves the ring that the pen must
    // cover; the shrunk box is the brush's part.
    std::set<std::pair<int, int>> frame = RectPixels(2, 3, 10, 9);
    for (auto pixel : RectPixels(3, 4, 9, 8))
        frame.erase(pixel);
    for (auto [x, y] : frame)
        EXPECT_EQ(canvas.At(x, y), kRed) << x << "," << y;
    for (auto [x, y] : RectPixels(3, 4, 9, 8))
        EXPECT_EQ(canvas.At(x, y), kBlue) << x << "," << y;
}

TEST(Shapes, RectangleWithNullPenFillsOnePixelLess) {
    Canvas canvas(20, 20);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    Rectangle(canvas.dc(), 0, 0, 10, 10);
    // Without a pen the last column and row of the box are not drawn at all, so a box of 10 by 10
    // fills 0 to 8 each way.
    EXPECT_EQ(canvas.Marked(), RectPixels(0, 0, 9, 9));
}

TEST(Shapes, FillRectExcludesRightAndBottomAndIgnoresRop2) {
    Canvas canvas(12, 12);
    // If FillRect obeyed this mode, red over white would come out as cyan; the plain red read
    // below shows that it does not.
    SetROP2(canvas.dc(), R2_XORPEN);
    RECT rect{1, 2, 5, 7};
    HBRUSH brush = CreateSolidBrush(kRed);
    FillRect(canvas.dc(), &rect, brush);
    DeleteObject(brush);
    EXPECT_EQ(canvas.Marked(), RectPixels(1, 2, 5, 7));
    EXPECT_EQ(canvas.At(1, 2), kRed);
}

TEST(Shapes, FillRectTakesASystemColourIndexPlusOne) {
    Canvas canvas(4, 4, RGB(0, 0, 0));
    RECT rect{0, 0, 4, 4};
    // A small number in place of a handle names a system colour. The added one keeps index 0 apart
    // from a null brush.
    FillRect(canvas.dc(), &rect, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    EXPECT_EQ(canvas.At(2, 2), RGB(192, 192, 192));
}

TEST(Shapes, FrameRectDrawsTheOuterRingOnly) {
    Canvas canvas(12, 12);
    RECT rect{2, 2, 8, 7};
    FrameRect(canvas.dc(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::set<std::pair<int, int>> expected = RectPixels(2, 2, 8, 7);
    for (auto pixel : RectPixels(3, 3, 7, 6))
        expected.erase(pixel);
    EXPECT_EQ(canvas.Marked(), expected);
}

TEST(Shapes, EllipseStaysInsideItsBoundingRectangle) {
    Canvas canvas(30, 30);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue));
    Ellipse(canvas.dc(), 5, 5, 25, 15);
    auto marked = canvas.Marked();
    // Starting values beyond the 30 by 30 canvas, so that the first marked pixel replaces them and
    // an empty drawing fails the checks below.
    int left = 99, top = 99, right = -1, bottom = -1;
    for (auto [x, y] : marked) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 5);
    EXPECT_EQ(top, 5);
    // The right and bottom bounds are exclusive, so the last marked pixel is at 25 - 1 = 24 across
    // and 15 - 1 = 14 down.
    EXPECT_EQ(right, 24);
    EXPECT_EQ(bottom, 14);
    EXPECT_EQ(canvas.At(15, 10), kBlue);
    EXPECT_EQ(canvas.At(15, 5), kRed);
    EXPECT_EQ(canvas.At(5, 5), kWhite);
}

TEST(Shapes, SelfIntersectingStarCentreDependsOnFillMode) {
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const POINT star[] = {{50, 5}, {78, 90}, {5, 35}, {95, 35}, {22, 90}};
    struct Case {
        int mode;
        bool centreFilled;
    };
    for (Case test : {Case{ALTERNATE, false}, Case{WINDING, true}}) {
        Canvas canvas(100, 100);
        Tools tools(canvas.dc(), static_cast<HPEN>(GetStockObject(NULL_PEN)),
                    CreateSolidBrush(kBlue));
        SetPolyFillMode(canvas.dc(), test.mode);
        Polygon(canvas.dc(), star, 5);
        EXPECT_EQ(canvas.At(50, 50) == kBlue, test.centreFilled) << test.mode;
        EXPECT_EQ(canvas.At(50, 20), kBlue) << "a point of the star";
        EXPECT_EQ(canvas.At(5, 90), kWhite);
    }
}

TEST(Shapes, PolygonFillOfASquareExcludesRightAndBottom) {
    Canvas canvas(20, 20);
    Tools tools(canvas.dc(), static_cast<HPEN>(GetStockObject(NULL_PEN)), CreateSolidBrush(kBlue));
    const POINT square[] = {{2, 2}, {12, 2}, {12, 8}, {2, 8}};
    Polygon(canvas.dc(), square, 4);
    EXPECT_EQ(canvas.Marked(), RectPixels(2, 2, 12, 8));
}

// Coverage masks are read many columns at a time; widths around those
// steps show that no column at the right edge is lost or added.
TEST(Shapes, FillsAndWideStrokesReachTheLastColumnOfAnyWidth) {
    for (int width : {1, 7, 63, 64, 65, 127, 128, 130}) {
        SCOPED_TRACE(width);
        {
            Canvas canvas(width, 6);
            Tools tools(canvas.dc(), static_cast<HPEN>(GetStockObject(NULL_PEN)),
                        CreateSolidBrush(kBlue));
            // Reaches 5 columns past both sides, so the canvas alone decides where the rows 1 to 3
            // end.
            const POINT beyond[] = {{-5, 1}, {width + 5, 1}, {width + 5, 4}, {-5, 4}};
            Polygon(canvas.dc(), beyond, 4);
            EXPECT_EQ(canvas.Marked(), RectPixels(0, 1, width, 4));
            // Wipes the first polygon, as Marked would otherwise report it together with the
            // second.
            canvas.Fill(kWhite);
            // Starts inside the canvas and ends exactly at its edge: for a width of 65 it covers
            // columns 32 to 64, and for a width of 1 the whole canvas.
            const POINT rightHalf[] = {{width / 2, 0}, {width, 0}, {width, 6}, {width / 2, 6}};
            Polygon(canvas.dc(), rightHalf, 4);
            EXPECT_EQ(canvas.Marked(), RectPixels(width / 2, 0, width, 6));
        }
        {
            Canvas canvas(width, 6);
            Tools tools(canvas.dc(), CreatePen(PS_SOLID, 3, kRed),
                        static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
            // The line starts and ends 10 columns outside, which keeps its round caps out of view.
            // A pen 3 wide centred on row 2 covers rows 1 to 3.
            MoveToEx(canvas.dc(), -10, 2, nullptr);
            LineTo(canvas.dc(), width + 10, 2);
            EXPECT_EQ(canvas.Marked(), RectPixels(0, 1, width, 4));
        }
    }
}

TEST(Shapes, DrawingTwiceWithAnInvertingOperationRestoresTheRaster) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to a plain function pointer. Each
        // must do the same on both calls, so it sets its own mode and start position.
        void (*draw)(HDC);
    };
    const Case cases[] = {
        {"R2_XORPEN rectangle",
         [](HDC dc) {
             SetROP2(dc, R2_XORPEN);
             Rectangle(dc, 3, 3, 30, 20);
         }},
        {"R2_NOT ellipse",
         [](HDC dc) {
             SetROP2(dc, R2_NOT);
             Ellipse(dc, 1, 2, 33, 27);
         }},
        {"R2_XORPEN wide line",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 5, RGB(10, 200, 30));
             HGDIOBJ old = SelectObject(dc, pen);
             SetROP2(dc, R2_XORPEN);
             MoveToEx(dc, 2, 2, nullptr);
             LineTo(dc, 30, 25);
             LineTo(dc, 5, 28);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
        {"PATINVERT", [](HDC dc) { PatBlt(dc, 4, 4, 20, 20, PATINVERT); }},
        {"DSTINVERT", [](HDC dc) { PatBlt(dc, 0, 0, 17, 9, DSTINVERT); }},
        {"InvertRect",
         [](HDC dc) {
             RECT rect{5, 6, 25, 26};
             InvertRect(dc, &rect);
         }},
    };
    for (const Case& test : cases) {
        Canvas canvas(36, 32);
        // Gives each pixel its own value, as 7 * 35 = 245 stays below the 1031 between rows. The
        // fourth byte starts at zero because drawing clears it; any other start could not be
        // restored by the second pass.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 36; ++x)
                canvas.Raw(x, y) = uint32_t(x * 7 + y * 1031) & 0xFFFFFF;
        }
        HBRUSH brush = CreateSolidBrush(RGB(90, 40, 220));
        HGDIOBJ old = SelectObject(canvas.dc(), brush);
        auto before = canvas.Snapshot();
        test.draw(canvas.dc());
        // Without this check a draw that did nothing would pass as restored.
        EXPECT_NE(canvas.Snapshot(), before) << test.name;
        test.draw(canvas.dc());
        EXPECT_EQ(canvas.Snapshot(), before) << test.name;
        SelectObject(canvas.dc(), old);
        DeleteObject(brush);
    }
}

TEST(Shapes, DrawingLeavesTheFourthByteZero) {
    Canvas canvas(20, 20);
    // The fourth byte starts as 0xFF, so a zero there afterwards can only come from drawing.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            canvas.Raw(x, y) = 0xFF808080u;
    }
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 3, kRed), CreateHatchBrush(HS_CROSS, kBlue));
    Ellipse(canvas.dc(), 0, 0, 20, 20);
    // Inversion is the telling case: flipping all 32 bits would turn a fourth byte of zero into
    // 0xFF.
    SetROP2(canvas.dc(), R2_NOT);
    Rectangle(canvas.dc(), 2, 2, 10, 10);
    SetPixel(canvas.dc(), 19, 19, kRed);
    EXPECT_EQ(canvas.Raw(10, 10) >> 24, 0u);
    EXPECT_EQ(canvas.Raw(3, 3) >> 24, 0u);
    // Raw pixels hold red in the high colour byte, while a COLORREF holds it in the lowest, so
    // kRed, 0x000000FF, is stored as 0x00FF0000.
    EXPECT_EQ(canvas.Raw(19, 19), 0x00FF0000u);
    EXPECT_EQ(canvas.Raw(0, 19), 0xFF808080u) << "untouched corner keeps its byte";
}

TEST(Shapes, HatchBrushLeavesBackgroundInTransparentModeAndPaintsItInOpaque) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        Canvas canvas(8, 8, RGB(0, 255, 0));
        SetBkMode(canvas.dc(), mode);
        SetBkColor(canvas.dc(), kWhite);
        RECT rect{0, 0, 8, 8};
        HBRUSH brush = CreateHatchBrush(HS_HORIZONTAL, kRed);
        FillRect(canvas.dc(), &rect, brush);
        DeleteObject(brush);
        // The hatch repeats every 8 pixels, so one column through 8 rows meets exactly one line in
        // either mode.
        int lines = 0;
        for (int y = 0; y < 8; ++y)
            lines += canvas.At(3, y) == kRed;
        EXPECT_EQ(lines, 1);
        // Row 4 lies between the lines: OPAQUE paints it in the background colour, TRANSPARENT
        // leaves the green of the canvas.
        EXPECT_EQ(canvas.At(3, 4), mode == OPAQUE ? kWhite : RGB(0, 255, 0));
    }
}

TEST(Shapes, PixelsReadBackAndOutsideTheBitmapAreInvalid) {
    Canvas canvas(4, 4);
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), RGB(1, 2, 3));
    EXPECT_EQ(canvas.Raw(1, 2), 0x00010203u);
    // Columns run from 0 to 3, so 4 is the first one outside.
    EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), -1, 0, kRed), CLR_INVALID);
}

TEST(Shapes, FloodFillStopsAtTheBorderColour) {
    Canvas canvas(20, 20);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 1, kRed),
                static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    // The null brush leaves the inside white, and the red frame on rows and columns 2 and 11
    // becomes the border that stops the fill.
    Rectangle(canvas.dc(), 2, 2, 12, 12);
    HBRUSH fill = CreateSolidBrush(kBlue);
    HGDIOBJ old = SelectObject(canvas.dc(), fill);
    EXPECT_TRUE(FloodFill(canvas.dc(), 5, 5, kRed));
    SelectObject(canvas.dc(), old);
    DeleteObject(fill);
    EXPECT_EQ(canvas.At(3, 3), kBlue);
    EXPECT_EQ(canvas.At(10, 10), kBlue);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(15, 15), kWhite);
}

TEST(Shapes, SurfaceFloodFillReplacesOnlyTheConnectedColour) {
    Canvas canvas(10, 10);
    // One black column over the full height parts the canvas into columns 0 to 4 and 6 to 9, with
    // no way around for the fill.
    RECT wall{5, 0, 6, 10};
    FillRect(canvas.dc(), &wall, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(canvas.dc(), GetStockObject(GRAY_BRUSH));
    EXPECT_TRUE(ExtFloodFill(canvas.dc(), 0, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(canvas.At(4, 9), RGB(128, 128, 128));
    EXPECT_EQ(canvas.At(6, 0), kWhite);
    // A surface fill needs its starting pixel to have the given colour; (5, 5) is on the black
    // wall, so nothing is filled.
    EXPECT_FALSE(ExtFloodFill(canvas.dc(), 5, 5, kWhite, FLOODFILLSURFACE));
}

TEST(Shapes, HugeCoordinatesAreClippedNotWalked) {
    struct Case {
        const char* name;
        void (*draw)(HDC);
        // Whether the pixel at (10, 10) must change. The styled line runs along row 5 and so must
        // miss it.
        bool marksCentre;
    };
    const Case cases[] = {
        {"rectangle",
         [](HDC dc) { Rectangle(dc, -1000000000, -1000000000, 1000000000, 1000000000); }, true},
        {"diagonal line",
         [](HDC dc) {
             // The two ends are 4,000,000,000 apart, more than a signed 32-bit number holds, and
             // far too many steps to take pixel by pixel.
             MoveToEx(dc, -2000000000, -2000000000, nullptr);
             LineTo(dc, 2000000000, 2000000000);
         },
         true},
        {"styled line",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
             HGDIOBJ old = SelectObject(dc, pen);
             MoveToEx(dc, -2000000000, 5, nullptr);
             LineTo(dc, 2000000000, 5);
             SelectObject(dc, old);
             DeleteObject(pen);
         },
         false},
        {"ellipse", [](HDC dc) { Ellipse(dc, -900000000, -900000000, 900000000, 900000000); },
         true},
        {"region",
         [](HDC dc) {
             HRGN region = CreateRectRgn(-2000000000, -2000000000, 2000000000, 2000000000);
             FillRgn(dc, region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             DeleteObject(region);
         },
         true},
        {"stretch",
         [](HDC dc) {
             // Both boxes run from -2,000,000,000 to 100,000,000 and so cover the canvas. The
             // stretch copies white onto white; the mark at the centre comes from the BLACKNESS
             // call after it.
             StretchBlt(dc, -2000000000, -2000000000, 2100000000, 2100000000, dc, 0, 0, 2, 2,
                        SRCCOPY);
             PatBlt(dc, -2000000000, -2000000000, 2100000000, 2100000000, BLACKNESS);
         },
         true},
    };
    for (const Case& test : cases) {
        Canvas canvas(20, 20);
        SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
        test.draw(canvas.dc());
        EXPECT_EQ(canvas.At(10, 10) != kWhite, test.marksCentre) << test.name;
    }
}

} // namespace
