/*
 * Checks how rasters register in a shared table, how their pixels are created, replaced and freed,
 * and how fills and copies treat bytes and edges. The table is static, so the expected indices
 * hold only if it is empty when a test begins. Colour words carry red in the low byte and
 * transparency in the top byte, while pixels store blue, green, red, transparency; many expected
 * values turn on that swap. Most pixel tests set up a known raster, make one call and read back
 * both the pixels it should change and those it should leave.
 */
#include "imaging/QELDibTestSupport.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using QELDibTable = DibTest;
using QELDibLifetime = DibTest;
using QELDibFills = DibTest;
using QELDibCopies = DibTest;

TEST_F(QELDibTable, RastersTakeConsecutivePositions) {
    CQELDib first;
    CQELDib second;
    CQELDib third;
    EXPECT_EQ(CQELDib::GetTableCount(), 3);
    EXPECT_EQ(first.GetTableIndex(), 0);
    EXPECT_EQ(second.GetTableIndex(), 1);
    EXPECT_EQ(third.GetTableIndex(), 2);
    EXPECT_EQ(CQELDib::GetTableAt(1), &second);
    // Valid positions run from 0 to count - 1; the count itself and negative values give null.
    EXPECT_EQ(CQELDib::GetTableAt(3), nullptr);
    EXPECT_EQ(CQELDib::GetTableAt(-1), nullptr);
}

TEST_F(QELDibTable, DeletingMovesLaterRastersDown) {
    std::vector<CQELDib*> rasters;
    for (int i = 0; i < 5; ++i)
        rasters.push_back(new CQELDib);
    // The vector keeps the order of creation while the table closes the gap: rasters[3] moves from
    // index 2 + 1 to 2 and rasters[4] from 4 to 3. The pointer rasters[2] dangles from here on and
    // must not be used.
    delete rasters[2];
    EXPECT_EQ(CQELDib::GetTableCount(), 4);
    EXPECT_EQ(CQELDib::GetTableAt(2), rasters[3]);
    EXPECT_EQ(rasters[3]->GetTableIndex(), 2);
    EXPECT_EQ(rasters[4]->GetTableIndex(), 3);
    EXPECT_EQ(CQELDib::GetTableAt(4), nullptr);
    EXPECT_EQ(rasters[1]->GetTableIndex(), 1);
}

TEST_F(QELDibTable, DeleteAllEmptiesTheTable) {
    // No pointer is kept here, so the table is the only way to reach these rasters. They are made
    // with new because DeleteAll destroys them, which would be wrong for a raster on the stack.
    for (int i = 0; i < 4; ++i)
        (new CQELDib)->Create(3, 3, 0);
    CQELDib::DeleteAll();
    EXPECT_EQ(CQELDib::GetTableCount(), 0);
    CQELDib next;
    EXPECT_EQ(next.GetTableIndex(), 0);
}

TEST_F(QELDibTable, RasterMadeWhileTableIsFullStaysOutAndWorks) {
    std::vector<CQELDib*> rasters;
    for (int i = 0; i < CQELDib::kMaxRasters; ++i)
        rasters.push_back(new CQELDib);
    {
        // The block makes extra and copy go out of scope while the table is still full, so that
        // the checks after it see what their destruction does.
        CQELDib extra;
        EXPECT_EQ(extra.GetTableIndex(), -1);
        EXPECT_EQ(CQELDib::GetTableCount(), CQELDib::kMaxRasters);
        ASSERT_EQ(extra.Create(2, 2, 0x00332211), 1);
        EXPECT_EQ(PixelOf(extra, 1, 1), (PixelBytes{0x33, 0x22, 0x11, 0}));
        // The copy constructor has to cope with a full table too, and still copy the pixels.
        CQELDib copy(extra);
        EXPECT_EQ(copy.GetTableIndex(), -1);
        EXPECT_EQ(PixelOf(copy, 0, 0), (PixelBytes{0x33, 0x22, 0x11, 0}));
    }
    // Destroying a raster with index -1 must neither lower the count nor shift the entries, which
    // the loop confirms slot by slot.
    EXPECT_EQ(CQELDib::GetTableCount(), CQELDib::kMaxRasters);
    for (int i = 0; i < CQELDib::kMaxRasters; ++i) {
        EXPECT_EQ(CQELDib::GetTableAt(i), rasters[size_t(i)]);
        EXPECT_EQ(rasters[size_t(i)]->GetTableIndex(), i);
    }
    // Once there is room again, new rasters register at the end.
    delete rasters[50];
    CQELDib late;
    EXPECT_EQ(late.GetTableIndex(), CQELDib::kMaxRasters - 1);
    // The deletion at 50 moved every later raster down by one, which also freed the last position
    // for the new one.
    EXPECT_EQ(rasters[51]->GetTableIndex(), 50);
}

TEST_F(QELDibTable, CreatedByRunTimeClassIsARegisteredRaster) {
    // CreateObject returns a new object that the caller owns. Deleting it through CObject works
    // because that class has a virtual destructor.
    std::unique_ptr<CObject> object(RUNTIME_CLASS(CQELDib)->CreateObject());
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, "CQELDib");
    // IsKindOf follows the base links of the runtime classes, so this holds only while CQELDib
    // names a class derived from CQELMain, or CQELMain itself, as its base there.
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CQELMain)));
    EXPECT_EQ(CQELDib::GetTableCount(), 1);
    EXPECT_EQ(CQELDib::GetTableAt(0), object.get());
}

TEST_F(QELDibLifetime, NewRasterIsEmpty) {
    CQELDib dib;
    EXPECT_FALSE(dib.HasPixels());
    EXPECT_EQ(dib.GetSection(), nullptr);
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetHeight(), 0);
    EXPECT_EQ(dib.GetOriginX(), 0);
    EXPECT_EQ(dib.GetOriginY(), 0);
}

TEST_F(QELDibLifetime, CreateFillsEveryPixelWithRedAndBlueSwapped) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(10, 5, 0xFF0000FF), 1); // red 255, transparency 255
    EXPECT_EQ(dib.GetWidth(), 10);
    EXPECT_EQ(dib.GetHeight(), 5);
    // Reads the buffer directly as 50 pixels in a row. Rows of 32-bit pixels need no padding, so
    // the index can run across row ends.
    const BYTE* bits = dib.GetBits();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(bits[i * 4 + 0], 0);
        EXPECT_EQ(bits[i * 4 + 1], 0);
        EXPECT_EQ(bits[i * 4 + 2], 255);
        EXPECT_EQ(bits[i * 4 + 3], 255);
    }
}

// The same word is -1 when read as signed; it counts as an ordinary colour, and swapping red and
// blue leaves it unchanged.
TEST_F(QELDibLifetime, CreateWithAllBitsSetGivesTransparentWhite) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(3, 2, 0xFFFFFFFF), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(dib, x, y), (PixelBytes{255, 255, 255, 255}));
}

TEST_F(QELDibLifetime, HeaderDescribesA32BitBottomUpPicture) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(7, 3), 1);
    const BITMAPINFOHEADER& header = dib.GetHeader().bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 7);
    // A positive height is what marks the rows as stored from the bottom up; a negative one would
    // mean top-down.
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biSizeImage, 7u * 3u * 4u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
    const RGBQUAD& colour = dib.GetHeader().bmiColors[0];
    // Joining the four bytes with OR gives 0 only if each of them is 0.
    EXPECT_EQ(colour.rgbBlue | colour.rgbGreen | colour.rgbRed | colour.rgbReserved, 0);
    EXPECT_NE(dib.GetSection(), nullptr);
}

TEST_F(QELDibLifetime, RefusedSizesLeaveTheRasterEmpty) {
    struct Case {
        int width;
        int height;
    };
    // No size, a negative size, a side or a byte count beyond what the platform
    // gives a section.
    for (Case size :
         {Case{0, 5}, Case{5, 0}, Case{-3, 4}, Case{4, -3}, Case{40000, 2}, Case{20000, 20000}}) {
        CQELDib dib;
        // Starting with pixels shows that a refused size also drops the old ones instead of
        // keeping the previous picture.
        ASSERT_EQ(dib.Create(2, 2, 0), 1);
        EXPECT_EQ(dib.Create(size.width, size.height, 0), 0) << size.width << "x" << size.height;
        EXPECT_FALSE(dib.HasPixels());
        EXPECT_EQ(dib.GetSection(), nullptr);
        EXPECT_EQ(dib.GetWidth(), 0);
        EXPECT_EQ(dib.GetHeight(), 0);
        EXPECT_EQ(dib.CreateBlank(size.width, size.height), 0);
        EXPECT_FALSE(dib.HasPixels());
    }
}

TEST_F(QELDibLifetime, CreateAgainReplacesThePixelsAtTheNewSize) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(4, 4, 0x00000000), 1);
    ASSERT_EQ(dib.Create(2, 3, 0x00010203), 1);
    EXPECT_EQ(dib.GetWidth(), 2);
    EXPECT_EQ(dib.GetHeight(), 3);
    // 2 * 3 pixels of 4 bytes; the header must follow the new size, not the 64 bytes of the first.
    EXPECT_EQ(dib.GetHeader().bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(PixelOf(dib, 1, 2), (PixelBytes{1, 2, 3, 0}));
}

TEST_F(QELDibLifetime, FreeBitsEmptiesTheRaster) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(4, 4, 0), 1);
    EXPECT_EQ(dib.FreeBits(), 1);
    EXPECT_FALSE(dib.HasPixels());
    EXPECT_EQ(dib.GetSection(), nullptr);
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetHeight(), 0);
    // Freeing an empty raster also reports success, so callers need not ask HasPixels first.
    EXPECT_EQ(dib.FreeBits(), 1);
}

// Every pixel operation on a raster without pixels returns without touching
// memory, with or without a second raster that has pixels.
TEST_F(QELDibLifetime, PixelOperationsOnAnEmptyRasterDoNothing) {
    CQELDib empty;
    CQELDib full;
    // This raster serves first as a source for the empty one and then as a target; its word is
    // stored as 40, 20, 10, 80 in hexadecimal, which the last check expects to find intact.
    ASSERT_EQ(full.Create(4, 4, 0x80402010), 1);
    POINT points[3] = {{0, 0}, {3, 3}, {0, 3}};
    empty.Fill(0x12345678);
    empty.FillRGBA(1, 2, 3, 4);
    empty.SetAlpha(9);
    empty.SetPixelAlpha(0, 0, 9);
    empty.SetPixelColor(0, 0, 1, 2, 3);
    empty.SetAlphaWhere(0, 9);
    empty.FillGradientHorizontal(0, 0xFFFFFF, 0, 0, 0, 0);
    empty.FillGradientVertical(0, 0xFFFFFF, 0, 0, 0, 0);
    empty.FillGradientRadial(0, 0xFFFFFF, 0, 0, 0, 0);
    empty.FillGradientUnder(0, 0xFFFFFF, 0);
    empty.MaskFromDrawing(0, 0, 0);
    empty.MaskFromKeyColors(0, 0, 0, 0, 0);
    empty.AdjustColors(0, 0, 0);
    empty.AdjustColorsShared(0, 0);
    empty.MakeColorTransparent(0);
    empty.MapLuminanceToTransparency(0);
    empty.FlattenOver(0);
    empty.SoftEllipseMask(RECT{0, 0, 4, 4});
    empty.PlotCoverage(0, 0, 1, 2, 3, 0.0);
    empty.PlotCoverageMask(0, 0, 0.0);
    empty.DrawLineSolid(0, 0, 3, 3, 1, 2, 3);
    empty.DrawLineAAMask(0, 0, 3, 3);
    empty.DrawPolygonAAMask(points, 3, 0, 0);
    empty.DrawLineThick(0, 0, 3, 3, 4, 1, 2, 3);
    empty.DrawPolylineThick(points, 3, 0, 0, 4, 0xFF, TRUE);
    empty.CopyWhereOpaque(full, 0);
    empty.MergeOutline(0, full, 238, 255, 0);
    empty.MergeOutlineKeyed(0, full, 238, 0, 0);
    empty.CrossFade(full, 128);
    empty.LayUnder(full);
    empty.LayOver(full);
    empty.CopyFrom(full);
    empty.CopyRect(0, 0, full, 0, 0, 4, 4);
    empty.DownsampleByFactor(full);
    empty.DownsampleFrom(full);
    empty.ResampleNearest(full);
    // Copying or resampling from a raster with pixels must not allocate any in the target.
    EXPECT_FALSE(empty.HasPixels());
    // And the other way round: an empty source leaves a raster as it is.
    full.CopyWhereOpaque(empty, 0);
    full.MergeOutline(0, empty, 238, 255, 0);
    full.CopyFrom(empty);
    full.CopyRect(0, 0, empty, 0, 0, 4, 4);
    full.DownsampleByFactor(empty);
    full.DownsampleFrom(empty);
    full.ResampleNearest(empty);
    EXPECT_EQ(PixelOf(full, 3, 3), (PixelBytes{0x40, 0x20, 0x10, 0x80}));
}

TEST_F(QELDibFills, FillSwapsRedAndBlueAndKeepsTheTopByte) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(3, 2), 1);
    dib.Fill(0x80332211);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{0x33, 0x22, 0x11, 0x80}));
    EXPECT_EQ(PixelOf(dib, 2, 1), (PixelBytes{0x33, 0x22, 0x11, 0x80}));
    // The separate arguments come as red, green, blue, transparency, so 1, 2, 3, 4 is stored as 3,
    // 2, 1, 4.
    dib.FillRGBA(1, 2, 3, 4);
    EXPECT_EQ(PixelOf(dib, 1, 1), (PixelBytes{3, 2, 1, 4}));
}

// FillOutside leaves the kept box (y from the top, cut to the raster) as it
// was and every other pixel as Fill leaves it.
TEST_F(QELDibFills, FillOutsideKeepsOnlyTheKeptBox) {
    constexpr int kWidth = 9;
    constexpr int kHeight = 7;
    // Right and bottom are exclusive. Besides boxes inside and along the edges there are boxes
    // that overhang, two with no width or no height, and two wholly outside; in those last four
    // nothing is kept and the whole raster is filled.
    const RECT cases[] = {
        {2, 1, 6, 4},    {0, 0, 9, 7},     {0, 0, 3, 7}, {5, 2, 9, 7},
        {-4, -3, 20, 2}, {3, 5, 30, 40},   {4, 4, 4, 6}, {2, 3, 7, 3},
        {20, 0, 30, 7},  {-9, -9, -1, -1}, {1, 0, 8, 1}, {0, 6, 9, 7},
    };
    for (const RECT& kept : cases) {
        CQELDib raster;
        ASSERT_TRUE(raster.Create(kWidth, kHeight, RGB(1, 2, 3)));
        CQELDib filled;
        ASSERT_TRUE(filled.Create(kWidth, kHeight, RGB(1, 2, 3)));
        // The expected pixels come from Fill itself, so the two functions are held to the same
        // byte order.
        filled.Fill(0xFF0A0B0C);
        // Bottom-up rows: the row a pixel of y from the top lies in.
        auto word = [](const CQELDib& dib, int x, int y) {
            // Copying into an integer compares all four bytes at once and avoids reading the byte
            // buffer through a pointer of another type. For y = 0 the row read is 6, the last in
            // memory.
            uint32_t value = 0;
            std::memcpy(&value, dib.GetBits() + (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4,
                        4);
            return value;
        };
        CQELDib untouched;
        ASSERT_TRUE(untouched.Create(kWidth, kHeight, RGB(1, 2, 3)));
        raster.FillOutside(0xFF0A0B0C, kept);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside =
                    x >= kept.left && x < kept.right && y >= kept.top && y < kept.bottom;
                EXPECT_EQ(word(raster, x, y), inside ? word(untouched, x, y) : word(filled, x, y))
                    << "kept " << kept.left << "," << kept.top << "," << kept.right << ","
                    << kept.bottom << " at " << x << "," << y;
            }
    }
}

TEST_F(QELDibFills, SetAlphaTakesTheLowByteAndKeepsColours) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(2, 2, 0x00332211), 1);
    // Only the low byte counts: 0x1FE becomes 0xFE. SetPixelAlpha behaves differently and clamps,
    // so 300 becomes 255 there.
    dib.SetAlpha(0x1FE);
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{0x33, 0x22, 0x11, 0xFE}));
}

TEST_F(QELDibFills, SetPixelAlphaClampsAndIgnoresPositionsOutside) {
    struct Case {
        int x;
        int y;
        int transparency;
        int expected; // at (1, 1); -1: nothing changes anywhere
    };
    const Case cases[] = {
        {1, 1, 77, 77}, {1, 1, 300, 255}, {1, 1, -5, 0}, {-1, 1, 9, -1},
        {3, 1, 9, -1},  {1, -1, 9, -1},   {1, 2, 9, -1},
    };
    for (const Case& test : cases) {
        CQELDib dib;
        ASSERT_EQ(dib.Create(3, 2, 0x40000000), 1);
        dib.SetPixelAlpha(test.x, test.y, test.transparency);
        int expected = test.expected < 0 ? 0x40 : test.expected;
        EXPECT_EQ(PixelOf(dib, 1, 1)[3], expected) << test.x << "," << test.y;
        // Counting over the whole raster catches a write meant for a position outside that lands
        // on some other pixel, which the check of (1, 1) alone would miss.
        int changed = 0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                changed += PixelOf(dib, x, y)[3] != 0x40;
        EXPECT_EQ(changed, test.expected < 0 || test.expected == 0x40 ? 0 : 1);
    }
}

TEST_F(QELDibFills, SetPixelColorKeepsTransparency) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(2, 2, 0x50000000), 1);
    dib.SetPixelColor(1, 0, 10, 20, 30);
    // Column 2 is just past the right edge and row -1 just below the raster. The checks of the
    // other three pixels show that neither call spills into them.
    dib.SetPixelColor(2, 0, 10, 20, 30);
    dib.SetPixelColor(0, -1, 10, 20, 30);
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{30, 20, 10, 0x50}));
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{0, 0, 0, 0x50}));
    EXPECT_EQ(PixelOf(dib, 0, 1), (PixelBytes{0, 0, 0, 0x50}));
    EXPECT_EQ(PixelOf(dib, 1, 1), (PixelBytes{0, 0, 0, 0x50}));
}

TEST_F(QELDibFills, SetAlphaWhereMatchesTheWholeWord) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(3, 1, 0), 1);
    SetPixel(dib, 0, 0, {1, 2, 3, 0});
    SetPixel(dib, 1, 0, {1, 2, 3, 9}); // same colour, other transparency
    SetPixel(dib, 2, 0, {3, 2, 1, 0}); // red and blue the other way
    // The key is compared with the word as stored, without the swap that Fill makes: bytes 1, 2,
    // 3, 0 read as 0x00030201 in little-endian order. With a swap the third pixel would match
    // instead.
    dib.SetAlphaWhere(0x00030201, 200);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{1, 2, 3, 200}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{1, 2, 3, 9}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{3, 2, 1, 0}));
}

// A 3 x 3 source whose pixel (x, y) holds x and y in its first two bytes.
void MakeNumbered(CQELDib& source) {
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_EQ(source.Create(3, 3, 0), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(source, x, y, {x, y, 7, 8});
}

TEST_F(QELDibCopies, CopyConstructorCopiesPixelsButNotTheOrigin) {
    CQELDib source;
    MakeNumbered(source);
    // An origin other than 0 is needed to show that the copy starts with its own.
    source.SetOrigin(5, 6);
    CQELDib copy(source);
    EXPECT_EQ(copy.GetTableIndex(), 1);
    ASSERT_EQ(copy.GetWidth(), 3);
    ASSERT_EQ(copy.GetHeight(), 3);
    EXPECT_NE(copy.GetBits(), source.GetBits());
    // 3 * 3 pixels of 4 bytes make 36; the differing buffer addresses above show that the pixels
    // are not shared.
    EXPECT_EQ(std::memcmp(copy.GetBits(), source.GetBits(), 36), 0);
    EXPECT_EQ(copy.GetOriginX(), 0);
    EXPECT_EQ(copy.GetOriginY(), 0);
    CQELDib empty;
    CQELDib emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.HasPixels());
}

TEST_F(QELDibCopies, CopyFromNeedsTheSameSize) {
    CQELDib source;
    MakeNumbered(source);
    CQELDib same;
    ASSERT_EQ(same.Create(3, 3, 0x00FFFFFF), 1);
    same.CopyFrom(source);
    EXPECT_EQ(PixelOf(same, 2, 1), (PixelBytes{2, 1, 7, 8}));
    CQELDib other;
    // The width matches and only the height differs, yet nothing is copied, not even the rows both
    // have.
    ASSERT_EQ(other.Create(3, 2, 0x00FFFFFF), 1);
    other.CopyFrom(source);
    EXPECT_EQ(PixelOf(other, 2, 1), (PixelBytes{255, 255, 255, 0}));
}

TEST_F(QELDibCopies, CopyRectClipsToBothRasters) {
    struct Case {
        int x, y, sourceX, sourceY, width, height;
        // Pixels of the 4 x 4 target that must hold source pixels.
        std::vector<std::array<int, 4>> copied; // target x, y, source x, y
    };
    // Cutting one side has to shift the other by the same amount. In the third case target x = -1
    // + source x and y = -2 + source y, so only source columns 1 and 2 of row 2 land inside, at
    // (0, 0) and (1, 0).
    const Case cases[] = {
        {1, 1, 0, 0, 2, 2, {{1, 1, 0, 0}, {2, 1, 1, 0}, {1, 2, 0, 1}, {2, 2, 1, 1}}},
        // Past the target's top right corner.
        {2, 3, 1, 0, 3, 3, {{2, 3, 1, 0}, {3, 3, 2, 0}}},
        // From left of and below the target.
        {-1, -2, 0, 0, 3, 3, {{0, 0, 1, 2}, {1, 0, 2, 2}}},
        // Past the source's corner.
        {0, 0, 2, 2, 3, 3, {{0, 0, 2, 2}}},
        // Starting left of the source.
        {1, 0, -1, 0, 2, 1, {{2, 0, 0, 0}}},
    };
    for (const Case& test : cases) {
        CQELDib source;
        MakeNumbered(source);
        CQELDib target;
        ASSERT_EQ(target.Create(4, 4, 0x00FFFFFF), 1);
        target.CopyRect(test.x, test.y, source, test.sourceX, test.sourceY, test.width,
                        test.height);
        // Source pixels end in 7, 8 and so can never equal the background. An exact count together
        // with the listed pairs proves that nothing else was written.
        int copied = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                copied += PixelOf(target, x, y) != PixelBytes{255, 255, 255, 0};
        EXPECT_EQ(copied, int(test.copied.size())) << test.x << "," << test.y;
        for (const auto& pair : test.copied)
            EXPECT_EQ(PixelOf(target, pair[0], pair[1]), (PixelBytes{pair[2], pair[3], 7, 8}));
    }
}

TEST_F(QELDibCopies, CopyRectWithinOneRasterReadsBeforeWriting) {
    CQELDib dib;
    MakeNumbered(dib);
    // Source and target overlap in row 1. Copying upward row by row in place would overwrite row 1
    // with row 0 before reading it, and (1, 2) would end up as 1, 0 instead of 1, 1.
    dib.CopyRect(0, 1, dib, 0, 0, 3, 2); // rows 0 and 1 up by one
    EXPECT_EQ(PixelOf(dib, 1, 2), (PixelBytes{1, 1, 7, 8}));
    EXPECT_EQ(PixelOf(dib, 1, 1), (PixelBytes{1, 0, 7, 8}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{1, 0, 7, 8}));
}

} // namespace
