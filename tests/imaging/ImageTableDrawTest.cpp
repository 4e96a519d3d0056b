/*
 * Draws small pictures of known pixels through the CImage drawing calls and reads single canvas
 * pixels back to see where the output landed. The canvases start black, so a pixel that is still
 * black was not drawn on. Pictures count their rows from the bottom and the canvas counts from the
 * top, so row 1 of a two-row picture shows at the upper edge. Expected positions follow from the
 * tile or box size, the area and the scale, and the tests probe both inside and just outside them.
 */
#include "imaging/ImageTableTestSupport.h"

#include <climits>

namespace {

using namespace ImageTableTesting;

const Rgb kBlack = {0, 0, 0};
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kWhite = {255, 255, 255};

class ImageTableDrawTest : public ImageTableTest {
protected:
    // 2 x 2: top row red, green; bottom row blue, white.
    CImage* Quad() {
        // Four different colours let one probe tell which corner landed there, so a flip or a row
        // swap shows up. The tests do not delete the returned pointer.
        auto* image = new CImage();
        image->Create(2, 2, 24, -1);
        image->SetPixelRGB(0, 1, 255, 0, 0);
        image->SetPixelRGB(1, 1, 0, 255, 0);
        image->SetPixelRGB(0, 0, 0, 0, 255);
        image->SetPixelRGB(1, 0, 255, 255, 255);
        return image;
    }
    // 4 x 2: left half red, right half blue.
    CImage* Halves() {
        auto* image = new CImage();
        image->Create(4, 2, 24, -1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                image->SetPixelRGB(x, y, x < 2 ? 255 : 0, 0, x < 2 ? 0 : 255);
        return image;
    }
};

TEST_F(ImageTableDrawTest, DrawTransfersTheRasterUnscaled) {
    CImage* image = Quad();
    Canvas canvas(4, 4, RGB(0, 0, 0));
    // A width and height of -1 take the picture's own size: the 2 x 2 raster at (1, 1) fills
    // columns and rows 1 and 2, and (3, 3) lies just past it.
    EXPECT_TRUE(image->Draw(canvas.Dc(), 1, 1, -1, -1, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(2, 2), kWhite);
    EXPECT_EQ(canvas.At(3, 3), kBlack);
    CImage empty;
    EXPECT_FALSE(empty.Draw(canvas.Dc(), 0, 0, -1, -1, 0, 0));
}

TEST_F(ImageTableDrawTest, StretchScalesTheSourceRectangle) {
    CImage* image = Quad();
    Canvas canvas(4, 4, RGB(0, 0, 0));
    // Doubling turns a source pixel into a 2 x 2 block, so (1, 1) and (2, 1) sit on the two sides
    // of the border between red and green.
    EXPECT_TRUE(image->Stretch(canvas.Dc(), 0, 0, 4, 4, 0, 0, 2, 2, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(2, 1), kGreen);
    EXPECT_EQ(canvas.At(3, 3), kWhite);
}

// The box and the scale go to DrawFit as they stand. The expected rectangle is in canvas
// coordinates and must lie inside the 12 x 12 canvas, since its corners are read back.
struct FitCase {
    const char* name;
    int x, y, width, height;
    double scale;
    int left, top, drawnWidth, drawnHeight; // expected
};

void PrintTo(const FitCase& fit, std::ostream* out) {
    *out << fit.name;
}

class ImageTableDrawFit : public ImageTableDrawTest,
                          public ::testing::WithParamInterface<FitCase> {};

TEST_P(ImageTableDrawFit, KeepsTheAspectAndCentres) {
    const FitCase& fit = GetParam();
    CImage* image = Halves();
    Canvas canvas(12, 12, RGB(0, 0, 0));
    EXPECT_TRUE(image->DrawFit(canvas.Dc(), fit.x, fit.y, fit.width, fit.height, fit.scale));
    // Both edges are inclusive, hence the -1: for SquareBox right is 0 + 10 - 1 = 9 and bottom is
    // 2 + 5 - 1 = 6.
    const int right = fit.left + fit.drawnWidth - 1;
    const int bottom = fit.top + fit.drawnHeight - 1;
    EXPECT_EQ(canvas.At(fit.left, fit.top), kRed);
    EXPECT_EQ(canvas.At(right, bottom), kBlue);
    // These probes lie one pixel outside the rectangle and catch a picture drawn too large or
    // shifted. The guards skip a probe that would fall off the canvas, whose last index is 11.
    if (fit.left > 0) {
        EXPECT_EQ(canvas.At(fit.left - 1, fit.top), kBlack);
    }
    if (fit.top > 0) {
        EXPECT_EQ(canvas.At(fit.left, fit.top - 1), kBlack);
    }
    if (right < 11) {
        EXPECT_EQ(canvas.At(right + 1, bottom), kBlack);
    }
    if (bottom < 11) {
        EXPECT_EQ(canvas.At(right, bottom + 1), kBlack);
    }
}

// In NegativeWidthOnly the width becomes the picture's 4 while the height stays 8. The smaller of
// 4 / 4 and 8 / 2 is 1, so the picture stays 4 x 2 and its top is (8 - 2) / 2 = 3.
INSTANTIATE_TEST_SUITE_P(Boxes, ImageTableDrawFit,
                         ::testing::Values(
                             // 4 x 2 into 10 x 10: ratio 2.5, 10 x 5 at (0, 2.5 truncated).
                             FitCase{"SquareBox", 0, 0, 10, 10, 1.0, 0, 2, 10, 5},
                             // Into 10 x 2 at (1, 1): ratio 1, centred at 1 + 3.
                             FitCase{"WideBox", 1, 1, 10, 2, 1.0, 4, 1, 4, 2},
                             // A negative box takes the picture's size times an enlarging scale.
                             FitCase{"NegativeBoxScaled", 2, 2, -1, -1, 2.0, 2, 2, 8, 4},
                             // ... and the picture's own size otherwise.
                             FitCase{"NegativeBoxUnscaled", 2, 2, -1, -1, 0.5, 2, 2, 4, 2},
                             FitCase{"NegativeWidthOnly", 0, 0, -1, 8, 1.0, 0, 3, 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTableDrawTest, TilesLieOnAGridFromZero) {
    CImage* image = Quad();
    Canvas canvas(10, 10, RGB(0, 0, 0));
    // The area spans 3 to 6 both ways, yet tiles are drawn whole: the one at 2 begins before the
    // area and the one at 6 reaches 7. A caller who needs a sharp edge has to clip.
    EXPECT_TRUE(image->DrawTiled(canvas.Dc(), 3, 3, 4, 4, 1.0, 0, 0, 0));
    // Columns and rows at 2, 4 and 6: the first tile starts at the grid line
    // before the area.
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(3, 3), kWhite);
    EXPECT_EQ(canvas.At(6, 6), kRed);
    EXPECT_EQ(canvas.At(7, 7), kWhite);
    EXPECT_EQ(canvas.At(1, 1), kBlack);
    EXPECT_EQ(canvas.At(8, 8), kBlack);
    EXPECT_EQ(canvas.At(8, 2), kBlack);
}

TEST_F(ImageTableDrawTest, EnlargingScaleMakesBiggerTiles) {
    CImage* image = Quad();
    Canvas canvas(8, 8, RGB(0, 0, 0));
    // Scale 2 makes the tile 4 x 4, with a 2 x 2 block per picture pixel, so the second tile
    // starts at 4.
    EXPECT_TRUE(image->DrawTiled(canvas.Dc(), 0, 0, 8, 8, 2.0, 0, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(2, 1), kGreen);
    EXPECT_EQ(canvas.At(3, 3), kWhite);
    EXPECT_EQ(canvas.At(4, 4), kRed);
    // A reducing scale keeps the picture's size.
    Canvas small(4, 2, RGB(0, 0, 0));
    EXPECT_TRUE(image->DrawTiled(small.Dc(), 0, 0, 4, 2, 0.25, 0, 0, 0));
    EXPECT_EQ(small.At(2, 0), kRed);
    EXPECT_EQ(small.At(3, 1), kWhite);
}

TEST_F(ImageTableDrawTest, NegativeGridLineGivesWayToTheStartValue) {
    CImage* image = Quad();
    Canvas canvas(6, 6, RGB(0, 0, 0));
    // Area from -3: the grid line -2 is negative, so tiles start at -1.
    EXPECT_TRUE(image->DrawTiled(canvas.Dc(), -3, -3, 8, 8, 1.0, -1, -1, 0));
    EXPECT_EQ(canvas.At(0, 0), kWhite); // bottom right of the tile at (-1, -1)
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    EXPECT_EQ(canvas.At(5, 5), kBlack); // the area ends at 5: tiles at -1, 1, 3
}

TEST_F(ImageTableDrawTest, PaletteFlagSetsTheStretchModeOnce) {
    CImage* image = Quad();
    Canvas canvas(2, 2, RGB(0, 0, 0));
    // HALFTONE differs from the mode expected below, so the test fails if the call leaves the mode
    // alone. The new mode is still set after the call returns.
    canvas.Dc()->SetStretchBltMode(HALFTONE);
    EXPECT_TRUE(image->DrawTiled(canvas.Dc(), 0, 0, 2, 2, 1.0, 0, 0, kDrawKeepModes));
    EXPECT_EQ(canvas.Dc()->GetStretchBltMode(), COLORONCOLOR);
}

TEST_F(ImageTableDrawTest, RowAboveTheAreaComesDownIntoView) {
    CImage* image = Quad();
    Canvas canvas(4, 4, RGB(0, 0, 0));
    EXPECT_TRUE(image->DrawTiledRow(canvas.Dc(), 0, 0, 4, 4, 1.0, 0, -5));
    // -5 moves down by two tiles to -1: only the tile's bottom row shows.
    EXPECT_EQ(canvas.At(0, 0), kBlue);
    EXPECT_EQ(canvas.At(3, 0), kWhite);
    EXPECT_EQ(canvas.At(0, 1), kBlack);

    Canvas other(4, 4, RGB(0, 0, 0));
    // An area one pixel wide still gets a whole tile, so column 0 is painted although the area
    // starts at 1.
    EXPECT_TRUE(image->DrawTiledRow(other.Dc(), 1, 0, 1, 4, 1.0, 0, 2));
    EXPECT_EQ(other.At(0, 2), kRed); // grid column 0 covers x = 1
    EXPECT_EQ(other.At(1, 3), kWhite);
    EXPECT_EQ(other.At(2, 2), kBlack);
    EXPECT_EQ(other.At(0, 1), kBlack);
}

TEST_F(ImageTableDrawTest, RowAndColumnRefuseOverflowAndEmptyAreas) {
    CImage* image = Quad();
    Canvas canvas(4, 4, RGB(0, 0, 0));
    // INT_MAX - 1 plus the tile height of 2 does not fit an int, and the call returns 0 instead of
    // wrapping round.
    EXPECT_EQ(image->DrawTiledRow(canvas.Dc(), 0, 0, 4, 4, 1.0, 0, INT_MAX - 1), 0);
    EXPECT_EQ(image->DrawTiledRow(canvas.Dc(), 0, 0, 0, 4, 1.0, 0, 0), 0);
    EXPECT_EQ(image->DrawTiledColumn(canvas.Dc(), 0, 0, 4, 4, 1.0, INT_MAX, 0), 0);
    EXPECT_EQ(image->DrawTiledColumn(canvas.Dc(), 0, 4, 4, 0, 1.0, 0, 0), 0);
    // A refusal must come before any painting, so the whole canvas is searched.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(canvas.At(x, y), kBlack);
}

TEST_F(ImageTableDrawTest, ColumnRunsDownFromItsFirstGridRow) {
    CImage* image = Quad();
    Canvas canvas(6, 8, RGB(0, 0, 0));
    // The area covers rows 1 to 4 and the tiles start at the grid row before it. The tile at 4
    // runs on to row 5, which is why (4, 5) is white.
    EXPECT_TRUE(image->DrawTiledColumn(canvas.Dc(), 0, 1, 6, 4, 1.0, 3, 0));
    EXPECT_EQ(canvas.At(3, 0), kRed);
    EXPECT_EQ(canvas.At(4, 0), kGreen);
    EXPECT_EQ(canvas.At(4, 5), kWhite);
    EXPECT_EQ(canvas.At(3, 6), kBlack); // rows 0, 2, 4 only
    EXPECT_EQ(canvas.At(2, 0), kBlack);

    // A column left of the view is not moved into it.
    Canvas left(4, 4, RGB(0, 0, 0));
    // The tile covers columns -5 and -4, out of sight, and the call still reports success;
    // DrawTiledRow moves a row at -5 into view instead.
    EXPECT_TRUE(image->DrawTiledColumn(left.Dc(), 0, 0, 4, 4, 1.0, -5, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(left.At(x, y), kBlack);
}

TEST_F(ImageTableDrawTest, CachedTilesShowTheBackgroundUnderTransparentPixels) {
    auto* image = new CImage();
    image->Create(2, 1, 8, -1);
    // The masked draw borrows the black and the white entry.
    const BYTE triplets[] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255};
    ASSERT_TRUE(image->SetPaletteRGB(4, triplets));
    // Index 0 is red and index 1 green. Green becomes the transparent entry, so it must not appear
    // in either pass.
    image->SetPixelIndex(0, 0, 0);
    image->SetPixelIndex(1, 0, 1);
    image->GetCodec()->SetTransparentIndex(1);

    for (COLORREF background : {RGB(0, 0, 255), CLR_INVALID}) {
        Canvas canvas(5, 2, RGB(0, 0, 0));
        // The picture's palette is selected for the call alone; the former one goes back before
        // the canvas is destroyed.
        CPalette* previous = canvas.Dc()->SelectPalette(image->GetPalette(), FALSE);
        EXPECT_TRUE(image->DrawTiledCached(canvas.Dc(), 0, 0, 4, 1, background, 1.0, 0, 0));
        canvas.Dc()->SelectPalette(previous, FALSE);
        // CLR_INVALID names no background colour, and the transparent pixels then come out white,
        // not in the black of the canvas.
        const Rgb under = background == CLR_INVALID ? kWhite : kBlue;
        EXPECT_EQ(canvas.At(0, 0), kRed);
        EXPECT_EQ(canvas.At(1, 0), under);
        EXPECT_EQ(canvas.At(2, 0), kRed);
        EXPECT_EQ(canvas.At(3, 0), under);
        EXPECT_EQ(canvas.At(4, 0), kBlack);
        EXPECT_EQ(canvas.At(0, 1), kBlack);
    }
}

TEST_F(ImageTableDrawTest, TilingWithoutPixelsDrawsNothing) {
    // The file is never made, so the deferred load cannot supply pixels and the calls must report
    // failure.
    CImage pending(PathOf("absent.png").c_str(), -1, TRUE, FALSE);
    Canvas canvas(2, 2, RGB(0, 0, 0));
    EXPECT_EQ(pending.DrawTiled(canvas.Dc(), 0, 0, 2, 2, 1.0, 0, 0, 0), 0);
    EXPECT_EQ(pending.DrawTiledCached(canvas.Dc(), 0, 0, 2, 2, CLR_INVALID, 1.0, 0, 0), 0);
    EXPECT_EQ(pending.DrawTiledRow(canvas.Dc(), 0, 0, 2, 2, 1.0, 0, 0), 0);
    EXPECT_EQ(pending.DrawTiledColumn(canvas.Dc(), 0, 0, 2, 2, 1.0, 0, 0), 0);
    EXPECT_FALSE(pending.DrawFit(canvas.Dc(), 0, 0, 2, 2, 1.0));
    EXPECT_EQ(canvas.At(0, 0), kBlack);
}

} // namespace
