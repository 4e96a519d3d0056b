/*
 * Checks how GDI bitmaps are laid out in memory, converted between depths and held by device
 * contexts. Most tests fill in a header, create a bitmap, and then compare what the pixel calls
 * report with the raw bytes or with the record that GetObject returns. A bitmap can be drawn on
 * only while it is selected into a memory device context, so tests that select one themselves put
 * the old object back before they delete the context. One test goes below GDI and asks the kernel
 * which pages of a new bitmap are already in memory.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A positive height describes a bottom-up DIB, a negative one a top-down DIB. The fields left at
// zero mean uncompressed BI_RGB and, at indexed depths, a colour table of full size. BITMAPINFO
// itself has room for a single colour, so tests that use a longer table copy this header into a
// struct with more entries.
BITMAPINFO Header(int width, int height, int bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bitsPerPixel);
    return info;
}

TEST(Bitmaps, BottomUpAndTopDownDibsStoreRowsInOppositeOrder) {
    for (bool topDown : {true, false}) {
        BITMAPINFO info = Header(3, 2, 32);
        if (topDown)
            info.bmiHeader.biHeight = -2;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetPixel(dc, 0, 0, RGB(255, 0, 0)); // device row 0 is the top row
        auto* words = static_cast<uint32_t*>(bits);
        // The bitmap is 3 pixels wide, so the top row starts at word 0 when it is stored first and
        // at word 1 * 3 = 3 when it is stored last. The word holds blue in its low byte and red in
        // its third, the reverse of a COLORREF.
        EXPECT_EQ(words[topDown ? 0 : 3], 0x00FF0000u) << topDown;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// The stride is the row's bits rounded up to whole 32-bit units: 9 pixels of 4 bits are 36 bits,
// so 8 bytes, and 3 pixels of 24 bits are 72 bits, so 12 bytes.
TEST(Bitmaps, DibRowsArePaddedToFourBytes) {
    struct Case {
        int bitsPerPixel;
        int width;
        LONG stride;
    };
    for (Case test :
         {Case{1, 9, 4}, Case{4, 9, 8}, Case{8, 5, 8}, Case{24, 3, 12}, Case{32, 3, 12}}) {
        // The colour table lies directly behind the header. With the count left at zero an 8-bit
        // DIB has 256 entries, and CreateDIBSection reads them from here, so a plain BITMAPINFO
        // would be too short.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        info.header = Header(test.width, 2, test.bitsPerPixel).bmiHeader;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                          DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr) << test.bitsPerPixel;
        DIBSECTION section{};
        EXPECT_EQ(GetObject(bitmap, sizeof section, &section), int(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidthBytes, test.stride) << test.bitsPerPixel;
        EXPECT_EQ(section.dsBm.bmBits, bits);
        EXPECT_EQ(section.dsBmih.biBitCount, test.bitsPerPixel);
        DeleteObject(bitmap);
    }
}

TEST(Bitmaps, CreateBitmapPadsMonochromeRowsToTwoBytes) {
    // Each row takes two bytes, the leftmost pixel in the highest bit. 0xA0 is 1010, which starts
    // the top row with white and black; 0x50 is 0101, which makes pixel (1, 1) white.
    const BYTE rows[4] = {0xA0, 0x00, 0x50, 0x00};
    HBITMAP bitmap = CreateBitmap(4, 2, 1, 1, rows);
    BITMAP record{};
    ASSERT_EQ(GetObject(bitmap, sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.bmWidthBytes, 2);
    EXPECT_EQ(record.bmBitsPixel, 1);
    // Unlike a DIB section, a bitmap from CreateBitmap gives the caller no pointer to its bits.
    EXPECT_EQ(record.bmBits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(Bitmaps, CompatibleBitmapFollowsTheSelectedBitmap) {
    HDC memory = CreateCompatibleDC(nullptr);
    // A fresh memory context holds a monochrome bitmap, so what is compatible with it has 1 bit
    // per pixel, although the screen has 32. Only after a colour bitmap is selected does the same
    // context yield 32 bits.
    HBITMAP fromFresh = CreateCompatibleBitmap(memory, 4, 4);
    HDC screen = GetDC(nullptr);
    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP record{};
    GetObject(fromFresh, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 1);
    GetObject(fromScreen, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 32);
    HGDIOBJ old = SelectObject(memory, fromScreen);
    HBITMAP fromColour = CreateCompatibleBitmap(memory, 4, 4);
    GetObject(fromColour, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 32);
    SelectObject(memory, old);
    for (HBITMAP bitmap : {fromFresh, fromScreen, fromColour})
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(Bitmaps, OversizedOrDamagedRequestsFailCleanly) {
    BITMAPINFO huge = Header(kMaxBitmapSide + 1, 1, 32);
    // Starts as a non-null dummy, so the check below proves that a failed call writes null through
    // the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // 32768 * 32768 pixels of 4 bytes are 2^32 bytes, a size that would wrap to 0 in 32-bit
    // arithmetic.
    BITMAPINFO tooMany = Header(32768, 32768, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, &tooMany, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    BITMAPINFO odd = Header(4, 4, 7);
    EXPECT_EQ(CreateDIBSection(nullptr, &odd, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    BITMAPINFO small = Header(4, 4, 32);
    // A header that claims to be shorter than BITMAPINFOHEADER is refused even though its other
    // fields are valid.
    small.bmiHeader.biSize = 12;
    EXPECT_EQ(CreateDIBSection(nullptr, &small, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
}

// Each pixel's value names its place, the row in the high hex digit and the column in the low one.
// Top-down output therefore starts with 0x00 and ends with 0x21; bottom-up output starts with row
// 2 as 0x20 and ends with row 0, column 1 as 0x01.
TEST(Bitmaps, GetDIBitsWritesRowsInTheHeadersOrder) {
    Canvas canvas(2, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x)
            canvas.Raw(x, y) = uint32_t(y * 16 + x);
    }
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    for (bool topDown : {true, false}) {
        BITMAPINFO info = Header(2, topDown ? -3 : 3, 32);
        uint32_t out[6] = {};
        EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, out, &info, DIB_RGB_COLORS), 3);
        EXPECT_EQ(out[0], topDown ? 0x00u : 0x20u) << topDown;
        EXPECT_EQ(out[5], topDown ? 0x21u : 0x01u) << topDown;
    }
    // Two scan lines from scan 1 of a bottom-up layout: the middle and top rows.
    BITMAPINFO info = Header(2, 3, 32);
    uint32_t band[4] = {};
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 1, 2, band, &info, DIB_RGB_COLORS), 2);
    // Scan 0 would be row 2, so scan 1 is row 1 and fills the first two words; scan 2 is row 0 and
    // begins at band[2].
    EXPECT_EQ(band[0], 0x10u);
    EXPECT_EQ(band[2], 0x00u);
}

TEST(Bitmaps, GetDIBitsConvertsToOtherDepths) {
    Canvas canvas(3, 1);
    canvas.Raw(0, 0) = 0x000000;
    canvas.Raw(1, 0) = 0xFFFFFF;
    canvas.Raw(2, 0) = 0x0000FF;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header = Header(3, -1, 24).bmiHeader;
    // Three pixels of 3 bytes are 9 bytes, padded to 12. Pixel 1 starts at byte 3 and pixel 2 at
    // byte 6, with its red at byte 8.
    BYTE rgb[12] = {};
    ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 1, rgb,
                        reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
              1);
    EXPECT_EQ(rgb[3], 0xFF);
    EXPECT_EQ(rgb[6], 0xFF); // blue byte first
    EXPECT_EQ(rgb[8], 0x00);
    info.header = Header(3, -1, 1).bmiHeader;
    BYTE mono[4] = {};
    ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 1, mono,
                        reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
              1);
    // The three pixels are the top three bits, hence the mask. Black, white and blue give 010:
    // blue lies nearer to black than to white in the table that the call writes into info.
    EXPECT_EQ(mono[0] & 0xE0, 0x40);
    EXPECT_EQ(info.colours[1].rgbRed, 0xFF);
    info.header = Header(3, -1, 8).bmiHeader;
    BYTE indexed[4] = {};
    ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 1, indexed,
                        reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
              1);
    // Looks the colour up through the returned table, so the test doesn't depend on which index
    // blue is given.
    RGBQUAD blue = info.colours[indexed[2]];
    EXPECT_EQ(blue.rgbBlue, 0xFF);
    EXPECT_EQ(blue.rgbRed, 0x00);
}

TEST(Bitmaps, GetDIBitsWithoutBitsFillsTheHeader) {
    Canvas canvas(5, 7);
    // A bit count of zero together with null bits asks for the bitmap's description instead of its
    // pixels. The image size is the padded stride times the height, 20 * 7 = 140 bytes.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_NE(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 5);
    EXPECT_EQ(info.bmiHeader.biHeight, 7);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 5u * 4u * 7u);
}

TEST(Bitmaps, IndexedDibSectionDrawsThroughItsColourTable) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header = Header(8, 1, 1).bmiHeader;
    info.colours[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colours[1] = RGBQUAD{255, 0, 0, 0}; // blue
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // No table entry matches this colour exactly, so the nearest one, blue at index 1, is stored.
    // Pixel 2 is the bit 0x80 >> 2 = 0x20, and reading it back gives the table's full blue, not
    // the 200 asked for.
    SetPixel(dc, 2, 0, RGB(0, 0, 200));
    EXPECT_EQ(static_cast<BYTE*>(bits)[0], 0x20);
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
    RGBQUAD green{0, 255, 0, 0};
    // Replaces entry 1 only. The stored bit stays as it is, yet the pixel now reads as green,
    // because colours are looked up at the time of reading.
    EXPECT_EQ(SetDIBColorTable(dc, 1, 1, &green), 1u);
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 255, 0));
    RGBQUAD read[2];
    EXPECT_EQ(GetDIBColorTable(dc, 0, 2, read), 2u);
    EXPECT_EQ(read[0].rgbRed, 255);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(Bitmaps, ABitmapIsSelectedIntoOneDeviceContextAtATime) {
    Canvas canvas(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    // The canvas's own context still holds the bitmap, so a second context is refused with null.
    EXPECT_EQ(SelectObject(other, canvas.bitmap()), nullptr);
    DeleteDC(other);
}

TEST(Bitmaps, DeletingASelectedBitmapWaitsUntilItIsReleased) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 3);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Reports success although the context still holds the bitmap. Drawing has to go on working
    // until the old object is selected back, and the handle needs no second delete after that.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    SelectObject(dc, old);
    DeleteDC(dc);
}

// A new section's bits read as zero, and each of their pages is already in
// memory as one the process wrote: memory handed over untouched would be
// mapped to the shared zero page by drawing's first read and copied on its
// first write, which stops every processor of a process drawing on
// several threads. The largest case is beyond any size the allocator keeps
// in its heaps, so its pages are fresh from the system.
TEST(Bitmaps, ANewSectionIsZeroAndWrittenIntoMemory) {
    struct Case {
        int width;
        int height;
        int bitsPerPixel;
    };
    // The sizes run from 4 bytes over 4100, just more than a 4096-byte page, to 2900 * 2900 * 4 =
    // 33,640,000, just above 32 MiB.
    const Case cases[] = {
        {1, 1, 32}, {3, 1, 24}, {1025, 1, 32}, {1024, 1024, 32}, {2900, 2900, 32}};
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    for (const Case& c : cases) {
        BITMAPINFO info = Header(c.width, c.height, c.bitsPerPixel);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr) << c.width << "x" << c.height;
        const size_t stride = (size_t(c.width) * size_t(c.bitsPerPixel) + 31) / 32 * 4;
        const size_t bytes = stride * size_t(c.height);
        const auto* first = static_cast<const unsigned char*>(bits);
        // mincore accepts only a page-aligned start, so the range is widened to whole pages at
        // both ends. With pages of 4096, 4100 bytes at address 4112 give the range 4096 to 12288,
        // two pages and two result bytes.
        const uintptr_t start = reinterpret_cast<uintptr_t>(first) / page * page;
        const uintptr_t end = (reinterpret_cast<uintptr_t>(first) + bytes + page - 1) / page * page;
        std::vector<unsigned char> resident((end - start) / page);
        ASSERT_EQ(::mincore(reinterpret_cast<void*>(start), end - start, resident.data()), 0);
        // The low bit of each result byte says that the page is resident. This has to be asked
        // before the bytes are compared with zero below, since that read would itself bring
        // untouched pages in.
        EXPECT_TRUE(std::all_of(resident.begin(), resident.end(),
                                [](unsigned char flags) { return (flags & 1) != 0; }))
            << c.width << "x" << c.height;
        EXPECT_TRUE(std::all_of(first, first + bytes, [](unsigned char b) { return b == 0; }))
            << c.width << "x" << c.height;
        DeleteObject(bitmap);
    }
}

} // namespace
