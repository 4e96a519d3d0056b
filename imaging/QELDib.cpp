/*
 * Owns a 32-bit pixel section, keeps live rasters listed in a mutex-guarded table, and provides
 * the plain fills, single-pixel writes and block copies. The constructors enter a raster in the
 * table; the Create methods then go through CreateSection, which drops any earlier pixels before
 * it allocates and leaves the raster empty on failure. A null m_bits marks an empty raster, so the
 * pixel operations test it first and do nothing. Colours become pixel words through ColorToPixel,
 * and whole-pixel fills end in one shared block-copy routine.
 */
#include "imaging/QELDib.h"

#include "imaging/QELDibFastPaths.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

IMPLEMENT_DYNCREATE(CQELDib, CQELMain)

// Pixel words are written as little-endian 32-bit values: blue, green, red,
// transparency in memory order.
static_assert(std::endian::native == std::endian::little);

namespace {

// Rasters are made and freed on every thread that renders or writes
// pictures, so the table is guarded.
std::mutex s_tableMutex;
// Slots 0 to s_tableCount - 1 are filled without gaps, and each raster's m_tableIndex equals its
// slot; code that moves an entry must update both under the lock.
CQELDib* s_table[CQELDib::kMaxRasters] = {};
int s_tableCount = 0;
bool s_fastPaths = true;

// A word repeated over the pixels: the first few words are written one by
// one, then the filled part is copied onto the rest in growing blocks
// (at most a few kilobytes, so that the copies read from the cache).
void FillWords(BYTE* bits, size_t count, uint32_t word) {
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    constexpr size_t kFirstWords = 16;
    constexpr size_t kLargestBlock = 1024;
    const size_t first = std::min(count, kFirstWords);
    for (size_t i = 0; i < first; ++i)
        pixels[i] = word;
    size_t filled = first;
    while (filled < count) {
        // The copy starts at pixel 0 and is never longer than the filled part, so source and
        // target cannot overlap and memcpy is allowed. For 100 pixels the filled count goes 16,
        // 32, 64, 100.
        const size_t block = std::min({filled, kLargestBlock, count - filled});
        std::memcpy(pixels + filled, pixels, block * sizeof(uint32_t));
        filled += block;
    }
}

BYTE ClampByte(int value) {
    return BYTE(std::clamp(value, 0, 255));
}

} // namespace

bool DibFastPathsEnabled() {
    return s_fastPaths;
}

void SetDibFastPathsEnabled(bool enabled) {
    s_fastPaths = enabled;
}

CQELDib::CQELDib() {
    Register();
}

// CreateSection must run before CopyFrom, which ignores a raster whose size differs.
CQELDib::CQELDib(const CQELDib& other) : CQELMain() {
    Register();
    if (!other.HasPixels())
        return;
    if (!CreateSection(other.m_width, other.m_height))
        return;
    CopyFrom(other);
}

CQELDib::~CQELDib() {
    FreeBits();
    std::lock_guard<std::mutex> lock(s_tableMutex);
    // A raster that found the table full still has index -1 and leaves here without touching the
    // table.
    if (m_tableIndex < 0 || m_tableIndex >= s_tableCount || s_table[m_tableIndex] != this)
        return;
    --s_tableCount;
    // Closes the gap so the slots stay contiguous: removing slot 1 of 4 moves slots 2 and 3 to 1
    // and 2, and each moved raster learns its new index.
    for (int j = m_tableIndex; j < s_tableCount; ++j) {
        s_table[j] = s_table[j + 1];
        s_table[j]->m_tableIndex = j;
    }
    s_table[s_tableCount] = nullptr;
}

void CQELDib::Register() {
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (s_tableCount >= kMaxRasters)
        return;
    m_tableIndex = s_tableCount;
    s_table[s_tableCount++] = this;
}

int CQELDib::GetTableCount() {
    std::lock_guard<std::mutex> lock(s_tableMutex);
    return s_tableCount;
}

CQELDib* CQELDib::GetTableAt(int index) {
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (index < 0 || index >= s_tableCount)
        return nullptr;
    return s_table[index];
}

// Each delete shrinks the table through the destructor, which is what ends the loop. Listed
// rasters must therefore have been allocated with new. Taking the last one means that no entry has
// to shift.
void CQELDib::DeleteAll() {
    for (;;) {
        CQELDib* last = nullptr;
        {
            // The lock ends with this block because the destructor takes the same non-recursive
            // mutex; deleting while holding it would deadlock.
            std::lock_guard<std::mutex> lock(s_tableMutex);
            if (s_tableCount == 0)
                return;
            last = s_table[s_tableCount - 1];
        }
        delete last;
    }
}

// The fields are reset after the handles are deleted, so a second call finds nothing to free. The
// origin and the table position are kept.
int CQELDib::FreeBits() {
    if (m_section)
        DeleteObject(m_section);
    if (m_monochrome)
        DeleteObject(m_monochrome);
    m_section = nullptr;
    m_monochrome = nullptr;
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
    return 1;
}

int CQELDib::CreateSection(int width, int height, bool cleared) {
    FreeBits();
    std::memset(&m_header, 0, sizeof m_header);
    // A size of 0 is refused like any failed section; a negative height
    // would ask for a top-down section, which no pixel loop here expects.
    if (width <= 0 || height <= 0)
        return 0;
    BITMAPINFOHEADER& header = m_header.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A positive height makes the section bottom-up, so memory row 0 is the lowest row of the
    // picture.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(uint64_t(width) * uint64_t(height) * kBytesPerPixel);
    void* bits = nullptr;
    HBITMAP section = cleared
                          ? CreateDIBSection(nullptr, &m_header, DIB_RGB_COLORS, &bits, nullptr, 0)
                          : CreateUnclearedDIBSection(&m_header, &bits);
    if (!section)
        return 0;
    if (!bits) {
        DeleteObject(section);
        return 0;
    }
    // The members are set only once both the handle and the pixel pointer exist, so m_bits,
    // m_section and the size agree with each other.
    m_section = section;
    m_bits = static_cast<BYTE*>(bits);
    m_width = width;
    m_height = height;
    return 1;
}

int CQELDib::Create(int width, int height, COLORREF colour) {
    if (!CreateSection(width, height))
        return 0;
    // A new section's memory is zeroed already.
    if (ColorToPixel(colour) != 0)
        Fill(colour);
    return 1;
}

int CQELDib::CreateBlank(int width, int height) {
    return CreateSection(width, height);
}

int CQELDib::CreateForOverwrite(int width, int height) {
    return CreateSection(width, height, false);
}

bool CQELDib::SameSize(const CQELDib& other) const {
    return m_width == other.m_width && m_height == other.m_height;
}

bool CQELDib::CanMerge(const CQELDib& other) const {
    // Two empty rasters are both 0 x 0 and count as the same size, hence the separate pixel tests.
    return SameSize(other) && m_bits && other.m_bits;
}

BYTE* CQELDib::PixelAt(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    // In a raster 10 wide, pixel (3, 2) is element 23 and starts at byte 92. The size_t casts keep
    // the product out of int arithmetic.
    return m_bits + (size_t(y) * size_t(m_width) + size_t(x)) * kBytesPerPixel;
}

void CQELDib::Fill(COLORREF colour) {
    if (!m_bits)
        return;
    FillWords(m_bits, PixelCount(), ColorToPixel(colour));
}

void CQELDib::FillOutside(COLORREF colour, const RECT& kept) {
    if (!m_bits)
        return;
    const int left = std::clamp<int>(kept.left, 0, m_width);
    // Clamping from left upward turns a reversed rectangle into an empty one, and the test below
    // then fills the whole raster.
    const int right = std::clamp<int>(kept.right, left, m_width);
    const int top = std::clamp<int>(kept.top, 0, m_height);
    const int bottom = std::clamp<int>(kept.bottom, top, m_height);
    if (left == right || top == bottom) {
        Fill(colour);
        return;
    }
    const uint32_t word = ColorToPixel(colour);
    const size_t rowBytes = size_t(m_width) * kBytesPerPixel;
    // Rows lie bottom-up: the rows above `kept` are the last in memory.
    FillWords(m_bits, size_t(m_height - bottom) * size_t(m_width), word);
    // With height 10, top 2 and bottom 7, the call before this fills memory rows 0 to 2, this one
    // rows 8 and 9, and the loop handles the sides of rows 7 down to 3.
    FillWords(m_bits + size_t(m_height - top) * rowBytes, size_t(top) * size_t(m_width), word);
    for (int y = top; y < bottom; ++y) {
        BYTE* row = m_bits + size_t(m_height - 1 - y) * rowBytes;
        if (left > 0)
            FillWords(row, size_t(left), word);
        if (right < m_width)
            FillWords(row + size_t(right) * kBytesPerPixel, size_t(m_width - right), word);
    }
}

void CQELDib::FillRGBA(int red, int green, int blue, int transparency) {
    if (!m_bits)
        return;
    // Each channel keeps its low 8 bits and is not clamped: 256 becomes 0.
    uint32_t word = uint32_t(BYTE(blue)) | uint32_t(BYTE(green)) << 8 | uint32_t(BYTE(red)) << 16 |
                    uint32_t(BYTE(transparency)) << 24;
    FillWords(m_bits, PixelCount(), word);
}

void CQELDib::SetAlpha(int transparency) {
    if (!m_bits)
        return;
    BYTE value = BYTE(transparency);
    BYTE* end = m_bits + PixelCount() * kBytesPerPixel;
    for (BYTE* pixel = m_bits; pixel != end; pixel += kBytesPerPixel)
        pixel[3] = value;
}

void CQELDib::SetPixelAlpha(int x, int y, int transparency) {
    BYTE* pixel = PixelAt(x, y);
    if (!pixel)
        return;
    // Out-of-range values are clamped here, unlike in SetAlpha: 300 gives 255 here but 44 there.
    pixel[3] = ClampByte(transparency);
}

void CQELDib::SetPixelColor(int x, int y, int red, int green, int blue) {
    BYTE* pixel = PixelAt(x, y);
    if (!pixel)
        return;
    pixel[0] = BYTE(blue);
    pixel[1] = BYTE(green);
    pixel[2] = BYTE(red);
}

void CQELDib::SetAlphaWhere(uint32_t word, int transparency) {
    if (!m_bits)
        return;
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits);
    uint32_t value = uint32_t(BYTE(transparency)) << 24;
    size_t count = PixelCount();
    for (size_t i = 0; i < count; ++i) {
        // The comparison includes the transparency byte, so a pixel of the same colour with
        // another transparency is left alone.
        if (pixels[i] == word)
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | value;
    }
}

void CQELDib::CopyFrom(const CQELDib& other) {
    if (!CanMerge(other) || &other == this)
        return;
    std::memcpy(m_bits, other.m_bits, PixelCount() * kBytesPerPixel);
}

void CQELDib::CopyRect(int x, int y, const CQELDib& source, int sourceX, int sourceY, int width,
                       int height) {
    if (!m_bits || !source.m_bits || width <= 0 || height <= 0)
        return;
    // Clip against both rasters; reading outside the source would pass its
    // memory.
    int64_t left = std::max<int64_t>({0, -int64_t(x), -int64_t(sourceX)});
    // The limits are offsets within the requested rectangle, in 64 bits so that the differences
    // cannot overflow. With x -2, width 10, sourceX 0, a source 5 wide and a target 100 wide, left
    // is 2 and right is 5: source columns 2 to 4 go to target columns 0 to 2.
    int64_t right = std::min<int64_t>(
        {int64_t(width), int64_t(m_width) - x, int64_t(source.m_width) - sourceX});
    int64_t bottom = std::max<int64_t>({0, -int64_t(y), -int64_t(sourceY)});
    int64_t top = std::min<int64_t>(
        {int64_t(height), int64_t(m_height) - y, int64_t(source.m_height) - sourceY});
    if (left >= right || bottom >= top)
        return;
    size_t rowBytes = size_t(right - left) * kBytesPerPixel;
    // Within one raster, rows moving up are copied from the top down so that
    // no source row is overwritten before it is read.
    bool downward = &source == this && y > sourceY;
    for (int64_t step = 0; step < top - bottom; ++step) {
        // Moving 3 rows from row 0 to row 1 of the same raster copies 2 to 3, then 1 to 2, then 0
        // to 1.
        int64_t row = downward ? top - 1 - step : bottom + step;
        // The clipping keeps both positions inside their rasters, so neither PixelAt call returns
        // null and the run of rowBytes stays within one row.
        BYTE* target = PixelAt(int(x + left), int(y + row));
        const BYTE* from = source.PixelAt(int(sourceX + left), int(sourceY + row));
        // When a raster is copied onto itself with y equal to sourceY, the two runs can share
        // bytes of one row, which memmove permits and memcpy does not.
        std::memmove(target, from, rowBytes);
    }
}
