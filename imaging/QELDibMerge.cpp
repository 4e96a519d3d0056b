// Masks made from drawings and the operations that combine two rasters of
// the same size pixel by pixel.
#include "imaging/QELDib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rewrites a raster's 32-bit pixels in place, with colour in the low three bytes and, as a rule,
// transparency in the top byte, where 0 is opaque and 255 clear. The mask makers turn a finished
// drawing or a rectangle into such transparencies. The merges then use them to choose or weight
// pixels of a second raster, and do nothing when CanMerge refuses it. LayOver and FlattenOver read
// the top byte the other way round, as opacity, so a mask made here cannot be handed to them
// unchanged.
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kTransparent = 0xFF000000u;
constexpr uint32_t kWhite = 0x00FFFFFFu;

uint32_t* Words(BYTE* bits) {
    return reinterpret_cast<uint32_t*>(bits);
}
// Replaces the top byte and keeps the colour. The cast to BYTE wraps, so 256 becomes 0 and -1
// becomes 255; callers must pass 0 to 255 to get what they ask for.
uint32_t WithTransparency(uint32_t word, int transparency) {
    return (word & kColourMask) | uint32_t(BYTE(transparency)) << 24;
}

} // namespace

// The pixel loops below choose values with selects and read every input
// unconditionally, and run their bulk in whole blocks of four pixels, so
// that the compiler vectorises them; the last few pixels follow one by one.
template <class Step> [[gnu::always_inline]] inline void ForEachPixel(size_t count, Step step) {
    // Rounds down to a multiple of four: 10 pixels give 8 in the first loop and 2 in the second.
    const size_t whole = count & ~size_t(3);
    for (size_t i = 0; i < whole; ++i)
        step(i);
    for (size_t i = whole; i < count; ++i)
        step(i);
}

// Reads the drawing's lowest byte alone, so it suits grey drawings. White (255) becomes opaque,
// black (0) clear, and a grey of 64 gets transparency 191; the colour turns white throughout.
void CQELDib::MaskFromDrawing(int, int, int) {
    if (!m_bits)
        return;
    uint32_t* __restrict pixels = Words(m_bits);
    ForEachPixel(PixelCount(), [pixels](size_t i) {
        pixels[i] = WithTransparency(kWhite, 255 - int(pixels[i] & 0xFF));
    });
}

// The keys are compared with the low 24 bits in pixel byte order, so a key with anything in its
// top byte matches no pixel. If both keys are equal, the first one's transparency is used.
void CQELDib::MaskFromKeyColors(uint32_t key1, int transparency1, uint32_t key2, int transparency2,
                                int otherTransparency) {
    if (!m_bits)
        return;
    const uint32_t first = WithTransparency(kWhite, transparency1);
    const uint32_t second = WithTransparency(kWhite, transparency2);
    const uint32_t other = WithTransparency(kWhite, otherTransparency);
    uint32_t* __restrict pixels = Words(m_bits);
    ForEachPixel(PixelCount(), [=](size_t i) {
        const uint32_t colour = pixels[i] & kColourMask;
        pixels[i] = colour == key1 ? first : colour == key2 ? second : other;
    });
}

// Despite its name, opacity counts as a transparency: 0 lets the fill through at full strength,
// 255 not at all. It affects only partly covered pixels; where the mask is 0 the source word is
// copied whole, its own top byte included. With opacity 0, a mask value of 128 gives 127 * 255 >>
// 8 = 126 and so transparency 129.
void CQELDib::CopyWhereOpaque(const CQELDib& source, int opacity) {
    if (!CanMerge(source))
        return;
    // Partly covered pixels multiply the mask's opacity 255 - t by the
    // fill's 255 - k.
    int fillOpacity = 255 - (opacity & 0xFF);
    std::array<BYTE, 256> partial;
    for (int t = 0; t < 256; ++t)
        partial[size_t(t)] = BYTE(255 - (((255 - t) * fillOpacity) >> 8));
    uint32_t* pixels = Words(m_bits);
    const uint32_t* from = Words(source.m_bits);
    size_t count = PixelCount();
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the table's rule computed: (255 - t) times the
    // fill's opacity fits the low 16 bits of each lane, whose high half is
    // 0. Transparency 255 gives 255 by the same rule.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i colourMask = _mm_set1_epi32(int(kColourMask));
    const __m128i factor = _mm_set1_epi32(fillOpacity);
    for (; i + 4 <= count; i += 4) {
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i fill = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i transparency = _mm_srli_epi32(mask, 24);
        const __m128i opaque = _mm_cmpeq_epi32(transparency, zero);
        // SSE2 has no 32-bit low multiply, so the 16-bit one stands in. The largest product, 255 *
        // 255 = 65025, still fits an unsigned 16-bit half.
        const __m128i product = _mm_mullo_epi16(_mm_sub_epi32(full, transparency), factor);
        const __m128i combined = _mm_sub_epi32(full, _mm_srli_epi32(product, 8));
        const __m128i partly =
            _mm_or_si128(_mm_and_si128(fill, colourMask), _mm_slli_epi32(combined, 24));
        // Selects per lane: all-ones lanes take the whole fill word, the others the recombined
        // one.
        const __m128i result =
            _mm_or_si128(_mm_and_si128(opaque, fill), _mm_andnot_si128(opaque, partly));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), result);
    }
#endif
    // Continues from the i the block loop left, or does all the work where SSE2 is absent. Both
    // paths must give identical pixels, so change their rules together.
    for (; i < count; ++i) {
        uint32_t t = pixels[i] >> 24;
        if (t == 0)
            pixels[i] = from[i];
        else if (t == 255)
            pixels[i] = (from[i] & kColourMask) | kTransparent;
        else
            pixels[i] = WithTransparency(from[i], partial[t]);
    }
}

namespace {

// The key wins over 0 and 255; other values leave the pixel alone.
void MergeOutlineWords(uint32_t* __restrict pixels, const uint32_t* __restrict from, size_t count,
                       uint32_t key, uint32_t outline, uint32_t outside) {
    const size_t whole = count & ~size_t(3);
    for (size_t i = 0; i < whole; ++i) {
        const uint32_t word = pixels[i];
        const uint32_t fill = from[i];
        const uint32_t t = word >> 24;
        uint32_t value = t == 0 ? fill : word;
        value = t == 255 ? outside : value;
        // The key is chosen last so that it overrides the two selects above; the loop for the
        // remaining pixels gets the same priority by testing it first.
        pixels[i] = t == key ? outline : value;
    }
    for (size_t i = whole; i < count; ++i) {
        const uint32_t t = pixels[i] >> 24;
        if (t == key)
            pixels[i] = outline;
        else if (t == 0)
            pixels[i] = from[i];
        else if (t == 255)
            pixels[i] = outside;
    }
}

} // namespace

// The mask's top byte decides: key becomes the outline colour, 0 takes the source pixel, and 255
// becomes clear while still carrying the outline's colour bytes.
void CQELDib::MergeOutline(int, const CQELDib& source, int key, int, COLORREF colour) {
    if (!CanMerge(source))
        return;
    const uint32_t outline = ColorToPixel(colour);
    const uint32_t outside = (outline & kColourMask) | kTransparent;
    // Key values outside a byte match no pixel.
    const uint32_t keyValue = key >= 0 && key <= 255 ? uint32_t(key) : 256u;
    // A raster merged with itself reads from a copy: the merge's rows must
    // not overlap the pixels it writes.
    std::vector<uint32_t> copy;
    const uint32_t* from = Words(source.m_bits);
    if (&source == this) {
        copy.assign(from, from + PixelCount());
        from = copy.data();
    }
    MergeOutlineWords(Words(m_bits), from, PixelCount(), keyValue, outline, outside);
}

// Sorts by drawn colour rather than by transparency. Whatever is neither white nor black,
// in-between shades included, becomes outline.
void CQELDib::MergeOutlineFlat(uint32_t white, uint32_t black, COLORREF fill, COLORREF colour) {
    if (!m_bits)
        return;
    const uint32_t inside = ColorToPixel(fill);
    const uint32_t outline = ColorToPixel(colour);
    const uint32_t outside = (outline & kColourMask) | kTransparent;
    uint32_t* __restrict pixels = Words(m_bits);
    ForEachPixel(PixelCount(), [=](size_t i) {
        const uint32_t drawn = pixels[i] & kColourMask;
        pixels[i] = drawn == white ? inside : drawn == black ? outside : outline;
    });
}

// Follows the same choice as MergeOutline, but writes outside as a ready pixel word, top byte
// included. A key outside 0 to 255 matches nothing.
void CQELDib::MergeOutlineKeyed(int, const CQELDib& other, int key, COLORREF colour,
                                uint32_t outside) {
    if (!CanMerge(other))
        return;
    uint32_t outline = ColorToPixel(colour);
    // Not declared __restrict, so other may be this raster: each pixel is read before it is
    // written, and no copy is needed.
    uint32_t* pixels = Words(m_bits);
    const uint32_t* from = Words(other.m_bits);
    size_t count = PixelCount();
    for (size_t i = 0; i < count; ++i) {
        int t = int(pixels[i] >> 24);
        if (t == key)
            pixels[i] = outline;
        else if (t == 0)
            pixels[i] = from[i];
        else if (t == 255)
            pixels[i] = outside;
    }
}

// Blends all four bytes, transparency too. The weight runs from 0 to 256, so fade -1 changes
// nothing and 255 yields the other raster exactly. At fade 127 the weight is 128, and 100 fading
// to 200 gives 150.
void CQELDib::CrossFade(const CQELDib& other, int fade) {
    if (!CanMerge(other))
        return;
    // A negative fade would push the bytes out of range.
    int weight = std::clamp(fade, -1, 255) + 1;
    size_t bytes = PixelCount() * kBytesPerPixel;
    const BYTE* from = other.m_bits;
    for (size_t i = 0; i < bytes; ++i)
        m_bits[i] = BYTE(m_bits[i] + (((from[i] - m_bits[i]) * weight) >> 8));
}

// This raster stays on top. The weights t + 1 and 256 - t add up to 257, yet 255 * 257 >> 8 is
// still 255, so no byte overflows. At t = 0 the pixel's own colour survives exactly, and at t =
// 255 the lower one replaces it.
void CQELDib::LayUnder(const CQELDib& other) {
    if (!CanMerge(other))
        return;
    BYTE* end = m_bits + PixelCount() * kBytesPerPixel;
    const BYTE* under = other.m_bits;
    for (BYTE* pixel = m_bits; pixel != end; pixel += kBytesPerPixel, under += kBytesPerPixel) {
        int t = pixel[3];
        for (int k = 0; k < 3; ++k)
            pixel[k] = BYTE((under[k] * (t + 1) + pixel[k] * (256 - t)) >> 8);
        // Ends match the colours: t = 0 gives 0, and t = 255 gives the lower pixel's transparency.
        pixel[3] = BYTE((t * (256 - t) + (t + 1) * under[3]) >> 8);
    }
}

void CQELDib::LayOver(const CQELDib& other) {
    if (!CanMerge(other))
        return;
    BYTE* end = m_bits + PixelCount() * kBytesPerPixel;
    const BYTE* over = other.m_bits;
    for (BYTE* pixel = m_bits; pixel != end; pixel += kBytesPerPixel, over += kBytesPerPixel) {
        // The upper raster's top byte is an opacity here: 255 makes the weight 256 and replaces
        // the colour. This raster's own top byte is left as it was.
        int weight = over[3] + 1;
        for (int k = 0; k < 3; ++k)
            pixel[k] = BYTE(pixel[k] + (((over[k] - pixel[k]) * weight) >> 8));
    }
}

// The pixel's top byte weights its own colour, so 255 keeps the pixel and 0 yields the background,
// in the fourth byte as well.
void CQELDib::FlattenOver(COLORREF colour) {
    if (!m_bits)
        return;
    uint32_t word = ColorToPixel(colour);
    // Split lowest byte first, so that index k matches pixel[k] in memory.
    int background[4] = {int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF),
                         int(word >> 24)};
    BYTE* end = m_bits + PixelCount() * kBytesPerPixel;
    for (BYTE* pixel = m_bits; pixel != end; pixel += kBytesPerPixel) {
        int t = pixel[3];
        for (int k = 0; k < 3; ++k)
            pixel[k] = BYTE(std::min(255, (pixel[k] * (t + 1) + background[k] * (256 - t)) >> 8));
        pixel[3] = BYTE(std::min(255, ((256 - t) * background[3] + t * (t + 1)) >> 8));
    }
}

// Only the rectangle's size matters; its box is laid from pixel (0, 0). Just the top bytes inside
// the box change, while colours and pixels beyond it stay.
void CQELDib::SoftEllipseMask(const RECT& rectangle) {
    if (!m_bits)
        return;
    // Widened before subtracting, since the difference of two extreme coordinates can overflow 32
    // bits.
    int64_t boxWidth = int64_t(rectangle.right) - rectangle.left;
    int64_t boxHeight = int64_t(rectangle.bottom) - rectangle.top;
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    int columns = int(std::min<int64_t>(boxWidth, m_width));
    int rows = int(std::min<int64_t>(boxHeight, m_height));
    // Taken from the full box, not the clipped one, so a box larger than the raster is cut off
    // rather than squeezed.
    double radiusX = double(boxWidth) / 2.0;
    double radiusY = double(boxHeight) / 2.0;
    for (int y = 0; y < rows; ++y) {
        double dy = y + 0.5 - radiusY;
        BYTE* pixel = PixelAt(0, y);
        for (int x = 0; x < columns; ++x, pixel += kBytesPerPixel) {
            double dx = x + 0.5 - radiusX;
            // Along the ray from the centre the ellipse lies at distance d / s.
            double scaled =
                std::sqrt((dx / radiusX) * (dx / radiusX) + (dy / radiusY) * (dy / radiusY));
            double distance = std::sqrt(dx * dx + dy * dy);
            // Depth in pixels from the edge, negative outside. The exact centre, reached when both
            // sides are odd, would divide by zero and takes the sum of the radii instead; even a 1
            // by 1 box then gets 1 and is opaque.
            double inside = scaled > 0 ? distance / scaled - distance : radiusX + radiusY;
            int transparency = 255;
            // The edge softens over one pixel. In a box 10 wide and 5 high, row 2, column 9 lies
            // 4.5 from the centre and 0.5 inside, giving 127; column 8 is 1.5 inside and opaque.
            if (inside >= 1.0)
                transparency = 0;
            else if (inside > 0.0)
                transparency = int(255.0 - 255.0 * inside);
            pixel[3] = BYTE(transparency);
        }
    }
}
