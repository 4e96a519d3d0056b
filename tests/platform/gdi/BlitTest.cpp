/*
 * Checks the GDI block transfers, from plain and stretched copies to alpha blending and colour
 * keys, against pixel values worked out by hand. Most tests fill a tiny source, run one transfer
 * and read the destination back, either as raw 32-bit words with blue in the low byte or as
 * COLORREF values with red there. Stretch mode, text colour, background colour, brush and palette
 * are state of a device context, so they have to be set before the transfer that uses them. When a
 * monochrome source is expanded the destination's colours count; when colour is reduced to
 * monochrome, the source's background does.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Each of the 8 (pattern, source, destination) bit combinations in one
// pixel column: bit values are black (0) or white (1).
TEST(Blit, TernaryOperationsFollowTheirTruthTable) {
    const DWORD rops[] = {SRCCOPY,     SRCAND,    SRCPAINT,   SRCINVERT,  SRCERASE,   NOTSRCCOPY,
                          NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,    PATPAINT,   PATINVERT,
                          DSTINVERT,   BLACKNESS, WHITENESS,  0x00990066, 0x00B8074A, 0x00E20746};
    for (DWORD rop : rops) {
        // Bits 16 to 23 of an operation code are its truth table, with bit P * 4 + S * 2 + D
        // holding the result for those inputs. SRCCOPY has 0xCC, or 11001100: bits 2, 3, 6 and 7
        // are set, exactly where S is 1. The column number serves as this index below.
        BYTE code = BYTE(rop >> 16);
        Canvas destination(8, 1);
        Canvas source(8, 1);
        for (int index = 0; index < 8; ++index) {
            bool s = index & 2;
            bool d = index & 1;
            source.Raw(index, 0) = s ? 0xFFFFFF : 0;
            destination.Raw(index, 0) = d ? 0xFFFFFF : 0;
        }
        // The pattern is white in columns 4-7: a tile of 8 pixels.
        HBITMAP tile = CreateBitmap(8, 8, 1, 1, nullptr);
        // Eight rows of two bytes, as CreateBitmap pads them. In each row the first byte,
        // 00001111, covers the 8 pixels and the second is padding.
        std::vector<BYTE> rows(16, 0x0F);
        SetBitmapBits(tile, 16, rows.data());
        HBRUSH brush = CreatePatternBrush(tile);
        SelectObject(destination.dc(), brush);
        // A monochrome pattern brush paints its 0 bits in the text colour and its 1 bits in the
        // background colour. Black and white in this order keep a pattern bit of 1 white, as the
        // truth table expects.
        SetTextColor(destination.dc(), kBlack);
        SetBkColor(destination.dc(), kWhite);
        ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 8, 1, source.dc(), 0, 0, rop))
            << std::hex << rop;
        for (int index = 0; index < 8; ++index) {
            bool expected = (code >> index) & 1;
            EXPECT_EQ(destination.Raw(index, 0), expected ? 0xFFFFFFu : 0u)
                << std::hex << rop << " at P,S,D index " << index;
        }
        // The brush has to leave the context before it is deleted.
        SelectObject(destination.dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
        DeleteObject(tile);
    }
}

TEST(Blit, SourceCopyKeepsTheFourthByteOtherOperationsClearIt) {
    Canvas source(2, 1);
    source.Raw(0, 0) = 0x80112233;
    source.Raw(1, 0) = 0x80112233;
    struct Case {
        DWORD rop;
        uint32_t expected;
    };
    // The destination is black, so SRCPAINT leaves the source's colour as it is and only the
    // fourth byte shows the difference. NOTSRCCOPY turns 0x112233 into 0xEEDDCC, and its fourth
    // byte is 0 rather than the inverted 0x7F.
    for (Case test :
         {Case{SRCCOPY, 0x80112233u}, Case{SRCPAINT, 0x00112233u}, Case{NOTSRCCOPY, 0x00EEDDCCu}}) {
        Canvas destination(2, 1, kBlack);
        BitBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, test.rop);
        EXPECT_EQ(destination.Raw(0, 0), test.expected) << std::hex << test.rop;
    }
}

TEST(Blit, BlitsAreClippedAgainstBothBitmaps) {
    Canvas source(4, 4, kRed);
    Canvas destination(10, 10);
    // Of the 4 x 4 block at (8, 8) only columns and rows 8 and 9 lie on the destination. The call
    // still succeeds.
    EXPECT_TRUE(BitBlt(destination.dc(), 8, 8, 4, 4, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(destination.Marked(), RectPixels(8, 8, 10, 10));
    Canvas second(10, 10);
    // From (2, 2) the source has only 2 x 2 pixels left, so the rest of the 6 x 6 target stays
    // untouched instead of being filled.
    EXPECT_TRUE(BitBlt(second.dc(), 0, 0, 6, 6, source.dc(), 2, 2, SRCCOPY));
    EXPECT_EQ(second.Marked(), RectPixels(0, 0, 2, 2));
}

TEST(Blit, OverlappingBlitWithinOneBitmapReadsTheOriginal) {
    Canvas canvas(10, 1);
    for (int x = 0; x < 10; ++x)
        canvas.Raw(x, 0) = uint32_t(x);
    // Source and target share pixels 2 to 5. A plain left-to-right copy would read pixels it had
    // already overwritten and leave 0 1 0 1 0 1 in place of 0 1 2 3 4 5.
    BitBlt(canvas.dc(), 2, 0, 6, 1, canvas.dc(), 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(canvas.Raw(x, 0), uint32_t(x - 2));
}

TEST(Blit, HalftoneShrinkAveragesTheSourceBox) {
    Canvas source(2, 2);
    source.Raw(0, 0) = 0x000000;
    source.Raw(1, 0) = 0xFFFFFF;
    source.Raw(0, 1) = 0xFFFFFF;
    source.Raw(1, 1) = 0x000000;
    Canvas destination(1, 1, kRed);
    SetStretchBltMode(destination.dc(), HALFTONE);
    StretchBlt(destination.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 2, 2, SRCCOPY);
    COLORREF mean = destination.At(0, 0);
    // Two black and two white pixels average 127.5, so the tolerance admits rounding either way.
    // Equal channels show that the grey has no tint.
    EXPECT_NEAR(GetRValue(mean), 128, 1);
    EXPECT_EQ(GetRValue(mean), GetGValue(mean));
    EXPECT_EQ(GetRValue(mean), GetBValue(mean));
}

TEST(Blit, ColorOnColorTakesTheNearestPixel) {
    Canvas source(4, 1);
    const uint32_t colours[] = {0x110000, 0x220000, 0x330000, 0x440000};
    for (int x = 0; x < 4; ++x)
        source.Raw(x, 0) = colours[x];
    Canvas shrunk(2, 1);
    SetStretchBltMode(shrunk.dc(), COLORONCOLOR);
    StretchBlt(shrunk.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 1, SRCCOPY);
    // Each target pixel samples the source at its centre: 0.5 * 2 = 1 picks pixel 1, and 1.5 * 2 =
    // 3 picks pixel 3. Nothing is mixed, unlike with HALFTONE.
    EXPECT_EQ(shrunk.Raw(0, 0), 0x220000u);
    EXPECT_EQ(shrunk.Raw(1, 0), 0x440000u);
    Canvas grown(8, 1);
    SetStretchBltMode(grown.dc(), COLORONCOLOR);
    StretchBlt(grown.dc(), 0, 0, 8, 1, source.dc(), 0, 0, 4, 1, SRCCOPY);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(grown.Raw(x, 0), colours[x / 2]) << x;
}

TEST(Blit, NegativeExtentMirrors) {
    Canvas source(3, 1);
    for (int x = 0; x < 3; ++x)
        source.Raw(x, 0) = uint32_t(x + 1);
    Canvas destination(3, 1);
    // The target starts at pixel 2 and runs leftwards, with pixel 2 included: source pixel 0 lands
    // on 2, pixel 1 on 1 and pixel 2 on 0.
    StretchBlt(destination.dc(), 2, 0, -3, 1, source.dc(), 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(destination.Raw(0, 0), 3u);
    EXPECT_EQ(destination.Raw(1, 0), 2u);
    EXPECT_EQ(destination.Raw(2, 0), 1u);
}

TEST(Blit, MonochromeSourceTakesTextAndBackgroundColours) {
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    BYTE bits[2] = {0x40, 0}; // pixel 0 is 0, pixel 1 is 1
    SetBitmapBits(mono, 2, bits);
    HGDIOBJ old = SelectObject(monoDc, mono);
    Canvas destination(2, 1);
    // Both colours are set on the destination, not on the monochrome context. A 0 bit becomes the
    // text colour and a 1 bit the background colour.
    SetTextColor(destination.dc(), kRed);
    SetBkColor(destination.dc(), kBlue);
    BitBlt(destination.dc(), 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(destination.At(0, 0), kRed);
    EXPECT_EQ(destination.At(1, 0), kBlue);
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(Blit, MonochromeShrinkAndsOrOrsTheBitsByMode) {
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    BYTE bits[2] = {0x40, 0}; // one 0 bit, one 1 bit
    SetBitmapBits(mono, 2, bits);
    HGDIOBJ old = SelectObject(monoDc, mono);
    struct Case {
        int mode;
        COLORREF expected;
    };
    // BLACKONWHITE combines the two bits with AND, 0 & 1 = 0, which comes out in the text colour.
    // WHITEONBLACK uses OR, 0 | 1 = 1, which comes out in the background colour.
    for (Case test : {Case{BLACKONWHITE, kRed}, Case{WHITEONBLACK, kBlue}}) {
        Canvas destination(1, 1);
        SetTextColor(destination.dc(), kRed);
        SetBkColor(destination.dc(), kBlue);
        SetStretchBltMode(destination.dc(), test.mode);
        StretchBlt(destination.dc(), 0, 0, 1, 1, monoDc, 0, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(destination.At(0, 0), test.expected) << test.mode;
    }
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(Blit, ColourToMonochromeMarksTheSourceBackgroundColour) {
    Canvas source(3, 1, kRed);
    source.Raw(1, 0) = 0x00FF00;
    // The comparison uses the background colour of the source's context: a pixel equal to it
    // becomes 1 and any other colour 0. Red, green, red gives 101, which is 0xA0 in the top three
    // bits.
    SetBkColor(source.dc(), kRed);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(monoDc, 3, 1);
    BITMAP record{};
    GetObject(mono, sizeof record, &record);
    ASSERT_EQ(record.bmBitsPixel, 1) << "a fresh memory DC holds a monochrome bitmap";
    HGDIOBJ old = SelectObject(monoDc, mono);
    BitBlt(monoDc, 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY);
    BYTE bits[2] = {};
    GetBitmapBits(mono, 2, bits);
    EXPECT_EQ(bits[0] & 0xE0, 0xA0) << "red pixels become 1, the green one 0";
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(Blit, PaletteColoursIndexTheSelectedPalette) {
    // LOGPALETTE declares a single entry and is meant to be extended, so this struct repeats its
    // layout with room for three.
    struct {
        WORD version = 0x300;
        WORD count = 3;
        PALETTEENTRY entries[3] = {{10, 20, 30, 0}, {200, 100, 50, 0}, {0, 255, 0, 0}};
    } logical;
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
    Canvas destination(2, 1);
    SelectPalette(destination.dc(), palette, FALSE);
    struct {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
        // With DIB_PAL_COLORS the table behind the header holds 16-bit indexes into the context's
        // palette, not colours, and the header's colour count of 2 gives its length. Pixel value 0
        // leads to indexes[0] = 2 and so to entry 2, green; value 1 leads to entry 1.
        WORD indexes[2] = {2, 1};
    } info;
    BYTE pixels[4] = {0, 1, 0, 0};
    int lines = StretchDIBits(destination.dc(), 0, 0, 2, 1, 0, 0, 2, 1, pixels,
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(destination.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(destination.At(1, 0), RGB(200, 100, 50));
    // Puts the stock palette back so that the one created here is no longer selected when it is
    // deleted.
    SelectPalette(destination.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
}

TEST(Blit, StretchDIBitsCountsRowsFromTheBottomOfABottomUpDib) {
    // Two rows, bottom-up: memory row 0 (red) is the bottom row.
    struct {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 1, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    } info;
    uint32_t pixels[2] = {0x00FF0000, 0x000000FF};
    Canvas destination(1, 2);
    StretchDIBits(destination.dc(), 0, 0, 1, 2, 0, 0, 1, 2, pixels,
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(destination.At(0, 0), kBlue);
    EXPECT_EQ(destination.At(0, 1), kRed);
    // A source of one row at y = 0 tells the two ways of counting apart: from the bottom it is
    // memory row 0, red, while from the top it would be blue.
    Canvas bottom(1, 1);
    StretchDIBits(bottom.dc(), 0, 0, 1, 1, 0, 0, 1, 1, pixels, reinterpret_cast<BITMAPINFO*>(&info),
                  DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(bottom.At(0, 0), kRed);
}

TEST(Blit, SetDIBitsToDeviceTakesABandOfScanLines) {
    // A bottom-up 1 x 4 DIB of which scan lines 1 and 2 are given.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t band[2] = {0x000011, 0x000022};
    Canvas destination(1, 4);
    // The arguments 1 and 2 before the bits are the first scan line given and the number of lines.
    // Scan line n of this 4-row DIB belongs on device row 3 - n, so band[0] lands on row 2 and
    // band[1] on row 1. Rows 0 and 3 have no data and keep their white, and the result counts only
    // the lines supplied.
    int lines =
        SetDIBitsToDevice(destination.dc(), 0, 0, 1, 4, 0, 0, 1, 2, band, &info, DIB_RGB_COLORS);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(destination.At(0, 0), kWhite);
    EXPECT_EQ(destination.Raw(0, 1), 0x000022u);
    EXPECT_EQ(destination.Raw(0, 2), 0x000011u);
    EXPECT_EQ(destination.At(0, 3), kWhite);
}

TEST(Blit, AlphaBlendWithConstantAndPerPixelAlpha) {
    Canvas source(2, 1);
    source.Raw(0, 0) = 0x80800000; // half-transparent red, premultiplied
    source.Raw(1, 0) = 0x00000000; // fully transparent
    struct Case {
        BLENDFUNCTION blend;
        uint32_t first;
        uint32_t second;
    };
    // In the first case the alpha format is 0, so the source's own alpha byte is ignored and the
    // constant 128 alone weighs it: red 128 * 128 / 255 is about 64 = 0x40, and blue 255 * 127 /
    // 255 = 127 = 0x7F. The second source pixel counts as opaque black there, so it darkens the
    // blue too.
    const Case cases[] = {
        // The source taken as opaque at half strength over opaque blue.
        {{AC_SRC_OVER, 0, 128, 0}, 0xFF40007Fu, 0xFF00007Fu},
        // Per pixel: red 0x80 plus blue 255 * 127 / 255; the clear pixel changes nothing.
        {{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}, 0xFF80007Fu, 0xFF0000FFu},
    };
    for (const Case& test : cases) {
        Canvas destination(2, 1);
        destination.Raw(0, 0) = 0xFF0000FF;
        destination.Raw(1, 0) = 0xFF0000FF;
        ASSERT_TRUE(AlphaBlend(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, test.blend));
        uint32_t first = destination.Raw(0, 0);
        // The first pixel may differ by one per channel, as its products need rounding. The second
        // pixel's results are whole numbers, so it is compared exactly.
        EXPECT_NEAR(int((first >> 16) & 0xFF), int((test.first >> 16) & 0xFF), 1);
        EXPECT_NEAR(int(first & 0xFF), int(test.first & 0xFF), 1);
        EXPECT_NEAR(int(first >> 24), int(test.first >> 24), 1);
        EXPECT_EQ(destination.Raw(1, 0), test.second);
    }
}

TEST(Blit, AlphaBlendRefusesASourceOutsideItsBitmap) {
    Canvas source(2, 2);
    Canvas destination(4, 4);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    // The source rectangle is 4 x 4 in a 2 x 2 bitmap. AlphaBlend fails here, where BitBlt would
    // clip and succeed.
    EXPECT_FALSE(AlphaBlend(destination.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 4, 4, blend));
}

TEST(Blit, TransparentBltSkipsTheKeyColour) {
    Canvas source(2, 1, kRed);
    source.Raw(1, 0) = 0x00FF00;
    Canvas destination(2, 1, kBlue);
    // The key is compared with the source's pixels: the red one is left out and the destination's
    // blue stays, while the green one is copied.
    TransparentBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, kRed);
    EXPECT_EQ(destination.At(0, 0), kBlue);
    EXPECT_EQ(destination.At(1, 0), RGB(0, 255, 0));
}

TEST(Blit, BitBltWithoutASourceFailsWhenTheOperationNeedsOne) {
    Canvas destination(2, 2);
    EXPECT_FALSE(BitBlt(destination.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // BLACKNESS reads no source, so a null source context is no error. PatBlt has no source
    // parameter at all and therefore refuses SRCCOPY below.
    EXPECT_TRUE(BitBlt(destination.dc(), 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(destination.At(1, 1), kBlack);
    EXPECT_FALSE(PatBlt(destination.dc(), 0, 0, 2, 2, SRCCOPY));
}

} // namespace
