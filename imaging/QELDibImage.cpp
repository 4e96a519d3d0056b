/*
 * Copies a picture's colours into the raster's four-byte pixels and derives the fourth byte,
 * transparency, from palette indexes. The constructor sizes the raster to the picture and passes
 * the whole area to the rectangle fill; a separate pass can later rewrite the fourth byte alone.
 * Picture and raster share coordinates, with no scaling or offset.
 */
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/QELDib.h"

#include <algorithm>

namespace {

// The palette index of pixel (x, y): its own bits, not the whole byte that
// packs several pixels of a 1-, 2- or 4-bit raster; -1 above 8 bits.
int PixelIndex(const CImageImpl& picture, int x, int y) {
    const int bits = picture.GetBitCount();
    if (bits > 8 || bits <= 0)
        return -1;
    const BYTE* row = picture.GetBits() + size_t(y) * size_t(picture.GetBytesPerLine());
    const int bitOffset = x * bits;
    // Leftmost pixels sit in the highest bits: at 4 bits, x = 3 gives bit offset 12, so byte 1
    // with shift 0, its low half.
    const int shift = 8 - bits - bitOffset % 8;
    return (row[bitOffset / 8] >> shift) & ((1 << bits) - 1);
}

// The picture's codec with pixels, a pending picture read first; null
// without.
const CImageImpl* PixelsOf(CImage* image) {
    if (!image || !image->IsLoaded() || !image->HasPixels())
        return nullptr;
    return image->GetCodec();
}

} // namespace

CQELDib::CQELDib(CImage* image, int transparency) : CQELMain() {
    Register();
    const CImageImpl* picture = PixelsOf(image);
    if (!picture || !CreateSection(picture->GetWidth(), picture->GetHeight()))
        return;
    FillFromImageRect(image, transparency, 0, 0, m_width, m_height);
}

void CQELDib::FillFromImageRect(CImage* image, int transparency, int x, int y, int width,
                                int height) {
    const CImageImpl* picture = PixelsOf(image);
    if (!picture || !m_bits)
        return;
    const int left = std::max(x, 0);
    const int bottom = std::max(y, 0);
    // The sums are 64-bit so a large x plus width cannot overflow before the clamp. With x = -5
    // and width 20, columns 0 to 14 are filled.
    const int right = int(std::min<int64_t>({int64_t(x) + width, m_width, picture->GetWidth()}));
    const int top = int(std::min<int64_t>({int64_t(y) + height, m_height, picture->GetHeight()}));
    const int transparentIndex = picture->GetTransparentIndex();
    for (int row = bottom; row < top; ++row) {
        for (int column = left; column < right; ++column) {
            BYTE red = 0, green = 0, blue = 0;
            picture->GetPixelRGB(column, row, &red, &green, &blue);
            // Above 8 bits the index is -1, which never equals a transparent index of 0 or more,
            // so such pixels get 0.
            const bool transparent =
                transparentIndex >= 0 && PixelIndex(*picture, column, row) == transparentIndex;
            BYTE* pixel = PixelAt(column, row);
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            pixel[3] = transparent ? BYTE(transparency) : 0;
        }
    }
}

void CQELDib::SetAlphaFromImageIndex(CImage* image, int index, int matching, int other) {
    const CImageImpl* picture = PixelsOf(image);
    if (!picture || !m_bits)
        return;
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            // The bounds test must come first, as PixelIndex reads memory unchecked. Requiring
            // index >= 0 stops a passed -1 from matching every pixel of a picture above 8 bits;
            // pixels beyond the picture get `other`.
            const bool match = picture->IsInside(column, row) &&
                               PixelIndex(*picture, column, row) == index && index >= 0;
            PixelAt(column, row)[3] = BYTE(match ? matching : other);
        }
    }
}
