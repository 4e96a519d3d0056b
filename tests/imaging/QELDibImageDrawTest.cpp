// Pictures drawn into the raster: which road draws them (the platform's
// stretching blit or the own resampler), where they land, and how their alpha
// channel and transparent colour become transparency bytes.
#include "imaging/QELDibTestSupport.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/ImagePalette.h"
#include "platform/gdi/Gdi.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr PixelBytes kUntouched{255, 255, 255, 255};
using ColourAt = std::function<PixelBytes(int x, int y)>;

// A picture of the given depth whose pixel (x, y), y counted from its bottom
// row, is colour(x, y); 32-bit pictures carry an alpha channel.
std::unique_ptr<CImage> MakePicture(int width, int height, int bitsPerPixel,
                                    const ColourAt& colour) {
    auto image = std::make_unique<CTempImage>();
    image->Create(width, height, bitsPerPixel, bitsPerPixel == 32 ? kColorTypeColorAlpha : -1);
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image->GetBits() + size_t(y) * size_t(image->GetBytesPerLine());
        for (int x = 0; x < width; ++x) {
            const PixelBytes pixel = colour(x, y);
            for (int c = 0; c < bytes; ++c)
                row[x * bytes + c] = BYTE(pixel[size_t(c)]);
        }
    }
    return image;
}

std::unique_ptr<CImage> Uniform(int width, int height, int bitsPerPixel, PixelBytes pixel) {
    return MakePicture(width, height, bitsPerPixel, [pixel](int, int) { return pixel; });
}

// An 8-bit picture with four palette entries: 0 black, 1 red, 2 green and
// 3 blue, the transparent index; pixel (x, y) has index (x + y) % 4.
std::unique_ptr<CImage> PalettePicture(int width, int height) {
    auto image = std::make_unique<CTempImage>();
    image->Create(width, height, 8, -1);
    const BYTE reds[] = {0, 255, 0, 0};
    const BYTE greens[] = {0, 0, 255, 0};
    const BYTE blues[] = {0, 0, 0, 255};
    image->CreatePalette(4, reds, greens, blues);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixelIndex(x, y, (x + y) % 4);
    image->GetCodec()->SetTransparentIndex(3);
    return image;
}

// A raster created white and fully transparent, selected into a memory
// device context. Device row 0 is the top of the picture.
class ImageDrawTest : public DibTest {
protected:
    void SetUp() override {
        DibTest::SetUp();
        CQELMain::Thread().antiAliasing = 1;
        MakeRaster(8, 8);
    }
    void TearDown() override {
        ReleaseRaster();
        DibTest::TearDown();
    }
    void MakeRaster(int width, int height) {
        ReleaseRaster();
        m_raster = std::make_unique<CQELDib>();
        ASSERT_EQ(m_raster->Create(width, height, 0xFFFFFFFF), 1);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        m_previous = m_dc.SelectObject(HGDIOBJ(m_raster->GetSection()));
    }
    void ReleaseRaster() {
        if (!m_raster)
            return;
        if (m_palette)
            m_dc.SelectPalette(m_palette, FALSE);
        m_palette = nullptr;
        m_dc.SelectObject(m_previous);
        m_dc.DeleteDC();
        // Gone before the table is emptied, which would delete it again.
        m_raster.reset();
    }
    // What the renderer does before drawing a palette picture.
    void UsePalette(CImage& image) {
        m_palette = m_dc.SelectPalette(image.GetPalette(), FALSE);
        m_dc.RealizePalette();
    }
    // The raster's bytes at device position (x, y).
    PixelBytes At(int x, int y) const {
        return PixelOf(*m_raster, x, m_raster->GetHeight() - 1 - y);
    }

    std::unique_ptr<CQELDib> m_raster;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
    CPalette* m_palette = nullptr;
};

// ---- DrawImage ---------------------------------------------------------------

TEST_F(ImageDrawTest, TrueColourAtScaleOneIsCopiedByTheOwnResampler) {
    MakeRaster(5, 5);
    auto image = MakePicture(2, 2, 24, [](int x, int y) {
        return PixelBytes{x * 10 + y, 1, 2, 0};
    });
    BYTE used = 0;
    m_raster->DrawImage(&m_dc, image.get(), 255, TRUE, 1.0, 1.0, &used);
    EXPECT_EQ(used, 1);
    // Centred with the resampler's rounding: columns 2 and 3, device rows 2
    // and 3; the picture's bottom row lowest.
    EXPECT_EQ(At(2, 3), (PixelBytes{0, 1, 2, 0}));
    EXPECT_EQ(At(3, 3), (PixelBytes{10, 1, 2, 0}));
    EXPECT_EQ(At(2, 2), (PixelBytes{1, 1, 2, 0}));
    EXPECT_EQ(At(3, 2), (PixelBytes{11, 1, 2, 0}));
    EXPECT_EQ(At(1, 2), kUntouched);
    EXPECT_EQ(At(2, 1), kUntouched);
}

// Each 2 x 2 block of the picture alternates 0 and 200 in blue: halftoning
// averages it to 100, the nearest pixel is one of the two.
TEST_F(ImageDrawTest, ShrinkingHalftonesOnlyWhenTheSwitchAndTheArgumentSmooth) {
    struct Case {
        std::string name;
        int antiAliasing;
        BOOL smooth;
        bool averaged;
    };
    const std::vector<Case> cases = {
        {"switch and argument on", 1, TRUE, true},
        {"switch off", 0, TRUE, false},
        {"argument off", 1, FALSE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MakeRaster(6, 6);
        CQELMain::Thread().antiAliasing = test.antiAliasing;
        auto image = MakePicture(4, 4, 24, [](int x, int y) {
            return PixelBytes{(x + y) % 2 ? 200 : 0, 50, 60, 0};
        });
        m_dc.SetStretchBltMode(BLACKONWHITE);
        BYTE used = 0;
        m_raster->DrawImage(&m_dc, image.get(), 255, test.smooth, 0.5, 0.5, &used);
        EXPECT_EQ(used, 0);
        EXPECT_EQ(m_dc.GetStretchBltMode(), BLACKONWHITE);
        // Drawn 2 x 2 at (2, 2), opaque; the rest stays fully transparent.
        for (int y = 2; y < 4; ++y) {
            for (int x = 2; x < 4; ++x) {
                const PixelBytes pixel = At(x, y);
                if (test.averaged)
                    EXPECT_EQ(pixel, (PixelBytes{100, 50, 60, 0}));
                else
                    EXPECT_TRUE(pixel[0] == 0 || pixel[0] == 200) << pixel[0];
                EXPECT_EQ(pixel[3], 0);
            }
        }
        EXPECT_EQ(At(1, 2), kUntouched);
        EXPECT_EQ(At(4, 4), kUntouched);
    }
}

TEST_F(ImageDrawTest, AlphaChannelBecomesTransparencyOnBothRoads) {
    for (int antiAliasing : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "anti-aliasing " << antiAliasing);
        MakeRaster(4, 4);
        CQELMain::Thread().antiAliasing = antiAliasing;
        const int alphas[] = {0, 255, 100, 255};
        auto image = MakePicture(2, 2, 32, [&](int x, int y) {
            return PixelBytes{30, 60, 90, alphas[y * 2 + x]};
        });
        BYTE used = 0;
        m_raster->DrawImage(&m_dc, image.get(), 255, TRUE, 1.0, 1.0, &used);
        EXPECT_EQ(used, antiAliasing);
        // At (1, 1): the picture's bottom row is device row 2.
        EXPECT_EQ(At(1, 2), (PixelBytes{30, 60, 90, 255}));
        EXPECT_EQ(At(2, 2), (PixelBytes{30, 60, 90, 0}));
        EXPECT_EQ(At(1, 1), (PixelBytes{30, 60, 90, 155}));
        EXPECT_EQ(At(0, 0), kUntouched);
    }
}

TEST_F(ImageDrawTest, TransparentColourOfAPaletteImageBecomesFullyTransparent) {
    MakeRaster(4, 4);
    CQELMain::Thread().antiAliasing = 0;
    auto image = PalettePicture(2, 2);
    UsePalette(*image);
    m_raster->DrawImage(&m_dc, image.get(), 255, FALSE, 1.0, 1.0, nullptr);
    // Indices: (0, 0) 0 black, (1, 0) 1 red, (0, 1) 1 red, (1, 1) 2 green.
    EXPECT_EQ(At(1, 2), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(At(2, 2), (PixelBytes{0, 0, 255, 0}));
    EXPECT_EQ(At(2, 1), (PixelBytes{0, 255, 0, 0}));

    MakeRaster(4, 4);
    auto blueCorner = PalettePicture(4, 4);
    UsePalette(*blueCorner);
    m_raster->DrawImage(&m_dc, blueCorner.get(), 255, FALSE, 1.0, 1.0, nullptr);
    // Index 3 at (3, 0) of the picture: device (3, 3), blue, now transparent.
    EXPECT_EQ(At(3, 3), (PixelBytes{255, 0, 0, 255}));
    EXPECT_EQ(At(2, 3), (PixelBytes{0, 255, 0, 0}));
    // The pictures' palettes leave the device context before they go.
    ReleaseRaster();
}

TEST_F(ImageDrawTest, NothingIsDrawnWithoutPictureDeviceOrRaster) {
    auto noCodec = std::make_unique<CTempImage>();
    auto image = Uniform(2, 2, 24, {1, 2, 3, 0});
    BYTE used = 0;
    m_raster->DrawImage(&m_dc, noCodec.get(), 255, TRUE, 1, 1, &used);
    m_raster->DrawImage(&m_dc, nullptr, 255, TRUE, 1, 1, &used);
    CDC noHandle;
    m_raster->DrawImage(&noHandle, image.get(), 255, TRUE, 1, 1, &used);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(m_raster->DrawImageRect(&m_dc, noCodec.get(), 0, 0, -1, -1, 0, 0, -1, -1, nullptr, 0),
              0);
    m_raster->DrawImageFit(&m_dc, noCodec.get(), 0, 0, 8, 8, nullptr, 0);
    m_raster->DrawImageTiled(&m_dc, noCodec.get(), 0, 0, 8, 8, 1, nullptr, 0);
    EXPECT_FALSE(m_raster->ResampleImageCentred(noCodec.get(), 1, 1, 1, nullptr, -1));
    CQELDib empty;
    EXPECT_FALSE(empty.ResampleImageCentred(image.get(), 1, 1, 1, nullptr, -1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(x, y), kUntouched);
}

// ---- DrawImageRect -------------------------------------------------------------

TEST_F(ImageDrawTest, EnlargedTrueColourIsInterpolatedOnlyWithTheSwitchOn) {
    auto image = MakePicture(2, 1, 24, [](int x, int) { return PixelBytes{x * 200, 0, 0, 0}; });
    struct Case {
        int antiAliasing;
        std::vector<int> blues;
    };
    // Own resampler: step 1/4. Platform blit: nearest pixels.
    const Case cases[] = {{1, {0, 50, 100, 150}}, {0, {0, 0, 200, 200}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "anti-aliasing " << test.antiAliasing);
        MakeRaster(4, 1);
        CQELMain::Thread().antiAliasing = test.antiAliasing;
        m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 4, 1, 0, 0, -1, -1, nullptr, 0);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(x, 0), (PixelBytes{test.blues[size_t(x)], 0, 0, 0}));
    }
}

TEST_F(ImageDrawTest, KeyColourReplacesTheTransparentIndexOfAnImageFill) {
    CQELMain::Thread().antiAliasing = 0;
    auto image = PalettePicture(4, 4);
    UsePalette(*image);
    // Red at transparency 128, as a shading colour holds it.
    const COLORREF key = 0x800000FF;
    m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, -1, -1, 0, 0, -1, -1, &key, 0);
    // Index 3 at picture (3, 0) and (0, 3): device (3, 3) and (0, 0).
    EXPECT_EQ(At(3, 3), (PixelBytes{0, 0, 255, 128}));
    EXPECT_EQ(At(0, 0), (PixelBytes{0, 0, 255, 128}));
    EXPECT_EQ(At(1, 3), (PixelBytes{0, 0, 255, 0})); // index 1, red itself
    EXPECT_EQ(At(4, 4), kUntouched);

    MakeRaster(8, 8);
    UsePalette(*image);
    m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, -1, -1, 0, 0, -1, -1, nullptr, 0);
    EXPECT_EQ(At(3, 3), (PixelBytes{255, 0, 0, 255}));
    ReleaseRaster();
}

TEST_F(ImageDrawTest, KeepModesFlagLeavesTheStretchModeToTheCaller) {
    CQELMain::Thread().antiAliasing = 0;
    auto image = MakePicture(4, 4, 24, [](int x, int y) {
        return PixelBytes{(x + y) % 2 ? 200 : 0, 0, 0, 0};
    });
    m_dc.SetStretchBltMode(HALFTONE);
    m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 2, 2, 0, 0, -1, -1, nullptr, kDrawKeepModes);
    EXPECT_EQ(At(0, 0)[0], 100);
    EXPECT_EQ(m_dc.GetStretchBltMode(), HALFTONE);

    m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 2, 2, 0, 0, -1, -1, nullptr, 0);
    EXPECT_NE(At(0, 0)[0], 100);
    EXPECT_EQ(m_dc.GetStretchBltMode(), HALFTONE);
}

TEST_F(ImageDrawTest, EmptySourceDrawsNothing) {
    auto image = Uniform(2, 2, 24, {1, 2, 3, 0});
    for (int antiAliasing : {0, 1}) {
        CQELMain::Thread().antiAliasing = antiAliasing;
        // Source x at the picture's width leaves a source width of 0.
        EXPECT_EQ(m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 4, 4, 2, 0, -1, -1, nullptr, 0),
                  0);
        EXPECT_EQ(m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 4, 4, 0, 0, 0, 2, nullptr, 0),
                  0);
    }
    EXPECT_EQ(At(0, 0), kUntouched);
}

TEST_F(ImageDrawTest, OwnResamplerReadsOnlyThePicturesRows) {
    auto image = MakePicture(2, 2, 32, [](int x, int y) {
        return PixelBytes{x * 10 + y, 0, 0, 255};
    });
    // A source larger than the picture is held to the picture.
    m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 4, 4, 0, 0, 100, 100, nullptr, 0);
    CQELDib whole;
    ASSERT_TRUE(whole.Create(8, 8, 0xFFFFFFFF));
    whole.ResampleImage(image->GetBits(), 2, 2, 32, whole.GetBits(), 0, 0, 4, 4, 32, 1, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelOf(*m_raster, x, y), PixelOf(whole, x, y));

    // The left column alone keeps the picture's row stride: its bottom and
    // top pixels, not the bottom row's two.
    MakeRaster(1, 2);
    m_raster->DrawImageRect(&m_dc, image.get(), 0, 0, 1, 2, 0, 0, 1, 2, nullptr, 0);
    EXPECT_EQ(At(0, 1), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(At(0, 0), (PixelBytes{1, 0, 0, 0}));
}

// ---- DrawImageFit and DrawImageTiled ---------------------------------------------

TEST_F(ImageDrawTest, FitKeepsTheAspectAndCentresInTheBox) {
    CQELMain::Thread().antiAliasing = 0;
    MakeRaster(12, 12);
    auto image = Uniform(4, 2, 24, {9, 8, 7, 0});
    // Box (2, 1) - (10, 9): 8 x 8, the picture 8 x 4 at (2, 3).
    m_raster->DrawImageFit(&m_dc, image.get(), 2, 1, 10, 9, nullptr, 0);
    EXPECT_EQ(At(2, 3), (PixelBytes{9, 8, 7, 0}));
    EXPECT_EQ(At(9, 6), (PixelBytes{9, 8, 7, 0}));
    EXPECT_EQ(At(1, 3), kUntouched);
    EXPECT_EQ(At(10, 3), kUntouched);
    EXPECT_EQ(At(2, 2), kUntouched);
    EXPECT_EQ(At(2, 7), kUntouched);

    MakeRaster(12, 12);
    m_raster->DrawImageFit(&m_dc, image.get(), 5, 5, 5, 9, nullptr, 0);
    m_raster->DrawImageFit(&m_dc, image.get(), 9, 9, 1, 1, nullptr, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(At(x, y), kUntouched);
}

TEST_F(ImageDrawTest, FitSetsAndRestoresTheModeWhenAskedTo) {
    CQELMain::Thread().antiAliasing = 1;
    auto image = MakePicture(4, 4, 24, [](int x, int y) {
        return PixelBytes{(x + y) % 2 ? 200 : 0, 0, 0, 0};
    });
    m_dc.SetStretchBltMode(BLACKONWHITE);
    m_raster->DrawImageFit(&m_dc, image.get(), 0, 0, 2, 2, nullptr, kDrawKeepModes);
    EXPECT_EQ(At(0, 0)[0], 100);
    EXPECT_EQ(m_dc.GetStretchBltMode(), BLACKONWHITE);
}

TEST_F(ImageDrawTest, TilesAlignToMultiplesOfTheTileSize) {
    CQELMain::Thread().antiAliasing = 0;
    MakeRaster(100, 40);
    auto image = Uniform(16, 8, 24, {1, 2, 3, 0});
    // Scale 2: tiles of 32 x 16; x = 50 starts the first column at 32.
    m_raster->DrawImageTiled(&m_dc, image.get(), 50, 0, 40, 16, 2, nullptr, 0);
    const PixelBytes tile{1, 2, 3, 0};
    EXPECT_EQ(At(31, 0), kUntouched);
    EXPECT_EQ(At(32, 0), tile);
    EXPECT_EQ(At(95, 15), tile);
    EXPECT_EQ(At(96, 0), kUntouched);
    EXPECT_EQ(At(40, 16), kUntouched);

    // A scale of 0 or less draws tiles at the picture's own size.
    MakeRaster(40, 20);
    m_raster->DrawImageTiled(&m_dc, image.get(), 0, 0, 20, 10, 0, nullptr, kDrawKeepModes);
    EXPECT_EQ(At(31, 15), tile);
    EXPECT_EQ(At(32, 0), kUntouched);
    EXPECT_EQ(At(0, 16), kUntouched);
}

} // namespace
