// Loaded pictures drawn into the raster: scaled and centred, stretched into a
// rectangle, fitted and tiled. Picture by picture the platform's stretching
// blit or the system's own bilinear resampler writes the pixels, and the
// picture's alpha channel and transparent colour become transparency bytes.
#include "imaging/Image.h"

#include "imaging/ImageImpl.h"
#include "imaging/QELDib.h"
#include "model/core/Coordinates.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int kTransparent = 255;
// Rounding offset of the drawn sizes and positions.
constexpr double kRound = 0.501;
constexpr DWORD kColourMask = 0x00FFFFFFu;
// What the palette colour queries answer for no colour.
constexpr DWORD kNoColour = 0xFFFFFFFFu;

bool HasHandle(CDC* dc) {
    return dc && dc->GetSafeHdc();
}

// A picture that can be drawn: codec, size, pixels and header.
bool CanDraw(const CImage* image) {
    return image && image->GetCodec() && image->GetWidth() > 0 && image->GetHeight() > 0 &&
           image->GetBits() && image->GetBitmapInfo();
}

bool Smoothing() {
    return CQELMain::Thread().antiAliasing != 0;
}

// The own resampler draws true-colour pictures with alpha whenever smoothing
// is on, and other true-colour pictures when they are also enlarged.
bool UsesOwnResampler(const CImage& image, bool enable, bool enlarged) {
    return image.IsTrueColorWithAlpha(enable ? TRUE : FALSE, enlarged ? 1 : -1) != FALSE;
}

bool HasAlphaChannel(const CImage& image) {
    return image.GetBitCount() == 32 && (image.GetColorType() & kColorTypeAlphaBit) != 0;
}

// The colour (0x00RRGGBB) of the picture's transparent index when that index
// is in use and its colour known, else kNoColour.
DWORD TransparentColour(const CImage& image) {
    const CImageImpl* codec = image.GetCodec();
    if (!codec || codec->GetTransparentIndex() < 0 || codec->IsTransparencyDisabled())
        return kNoColour;
    return image.GetPaletteColorRGB(codec->GetTransparentIndex());
}

UINT ColourUsage(const CImage& image) {
    return image.GetPalette() ? DIB_PAL_COLORS : DIB_RGB_COLORS;
}

// Sets the stretch mode for the blit and answers the previous one.
int SetStretchMode(CDC* dc, bool smooth) {
    if (!smooth)
        return dc->SetStretchBltMode(COLORONCOLOR);
    const int previous = dc->SetStretchBltMode(HALFTONE);
    dc->SetBrushOrg(0, 0);
    return previous;
}

// The rows and columns of the rectangle (x, y, width, height), y counted
// from the top, that lie in the raster.
struct Span {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};

Span ClipToRaster(const CQELDib& raster, int x, int y, int width, int height) {
    Span span;
    span.left = int(std::max<int64_t>(0, x));
    span.right = int(std::min<int64_t>(raster.GetWidth(), int64_t(x) + width));
    span.top = int(std::max<int64_t>(0, y));
    span.bottom = int(std::min<int64_t>(raster.GetHeight(), int64_t(y) + height));
    return span;
}

// Calls `visit` with every pixel of the clipped rectangle; the rows are the
// raster's bottom-up memory rows.
template <class Visit> void EachPixel(CQELDib& raster, const Span& span, Visit visit) {
    if (span.Empty())
        return;
    for (int top = span.top; top < span.bottom; ++top) {
        BYTE* pixel = raster.PixelAt(span.left, raster.GetHeight() - 1 - top);
        for (int x = span.left; x < span.right; ++x, pixel += CQELDib::kBytesPerPixel)
            visit(pixel);
    }
}

} // namespace

void CQELDib::DrawImage(CDC* dc, CImage* image, int, BOOL smooth, double sx, double sy,
                        BYTE* usedResampler) {
    if (!CanDraw(image) || !HasHandle(dc) || !m_bits)
        return;
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    const int drawnWidth = TruncateCoordinate(sx * imageWidth + kRound);
    const int drawnHeight = TruncateCoordinate(sy * imageHeight + kRound);
    const int x = std::max(0, TruncateCoordinate((double(m_width) - drawnWidth) * 0.5));
    const int y = std::max(0, TruncateCoordinate((double(m_height) - drawnHeight) * 0.5));
    const bool smoothing = Smoothing() && smooth;
    dc->RealizePalette();
    if (UsesOwnResampler(*image, smoothing, sx >= 1 && sy >= 1)) {
        if (usedResampler)
            *usedResampler = 1;
        ResampleImageCentred(image, sx, sy, 1, nullptr, -1);
    } else {
        const int previous = SetStretchMode(dc, smoothing);
        StretchDIBits(dc->GetSafeHdc(), x, y, drawnWidth, drawnHeight, 0, 0, imageWidth,
                      imageHeight, image->GetBits(), image->GetBitmapInfo(), ColourUsage(*image),
                      SRCCOPY);
        dc->SetStretchBltMode(previous);
        // The blit copied the alpha bytes; the raster counts transparency.
        if (HasAlphaChannel(*image))
            EachPixel(*this, ClipToRaster(*this, x, y, drawnWidth, drawnHeight),
                      [](BYTE* pixel) { pixel[3] = BYTE(kTransparent - pixel[3]); });
    }
    const DWORD transparent = TransparentColour(*image);
    if (transparent != kNoColour)
        SetAlphaWhere(transparent & kColourMask, kTransparent);
}

int CQELDib::DrawImageRect(CDC* dc, CImage* image, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, const COLORREF* key,
                           DWORD flags) {
    if (!CanDraw(image))
        return 0;
    if (width == -1)
        width = image->GetWidth();
    if (height == -1)
        height = image->GetHeight();
    if (sourceWidth == -1)
        sourceWidth = image->GetWidth() - sourceX;
    if (sourceHeight == -1)
        sourceHeight = image->GetHeight() - sourceY;
    // An empty source would divide by zero below and has nothing to draw.
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    const bool enlarged = width / sourceWidth != 0 && height / sourceHeight != 0;
    if (UsesOwnResampler(*image, Smoothing(), enlarged))
        return ResampleImageAt(image, x, y, width, height, 0, 0, sourceWidth, sourceHeight, 1, key,
                               -1);
    if (!HasHandle(dc))
        return 0;
    const bool setModes = !(flags & kDrawKeepModes);
    int previous = 0;
    if (setModes)
        previous = SetStretchMode(dc, Smoothing());
    // The source rectangle starts at the picture's origin, its bottom-left
    // pixel.
    StretchDIBits(dc->GetSafeHdc(), x, y, width, height, 0, 0, sourceWidth, sourceHeight,
                  image->GetBits(), image->GetBitmapInfo(), ColourUsage(*image), SRCCOPY);
    const DWORD transparent = TransparentColour(*image);
    if (transparent != kNoColour && m_bits) {
        const uint32_t replacement =
            key ? ColorToPixel(*key)
                : ((transparent & kColourMask) | (uint32_t(kTransparent) << 24));
        EachPixel(*this, ClipToRaster(*this, x, y, width, height), [&](BYTE* pixel) {
            uint32_t& word = *reinterpret_cast<uint32_t*>(pixel);
            if ((word & kColourMask) == (transparent & kColourMask))
                word = replacement;
        });
    }
    if (setModes)
        dc->SetStretchBltMode(previous);
    return 1;
}

void CQELDib::DrawImageFit(CDC* dc, CImage* image, int left, int top, int right, int bottom,
                           const COLORREF* key, DWORD flags) {
    if (!CanDraw(image))
        return;
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    // Nothing fits into an empty or inverted box.
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return;
    const int boxWidth = int(width);
    const int boxHeight = int(height);
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    const double ratioHeight = double(boxHeight) / imageHeight;
    const double ratioWidth = double(boxWidth) / imageWidth;
    int drawnWidth = boxWidth;
    int drawnHeight = boxHeight;
    if (ratioHeight < ratioWidth)
        drawnWidth = std::min(TruncateCoordinate(ratioHeight * imageWidth + kRound), boxWidth);
    else
        drawnHeight = std::min(TruncateCoordinate(ratioWidth * imageHeight + kRound), boxHeight);
    // Centred in the box, measured from its corner.
    const int x = left + std::max(0, TruncateCoordinate((boxWidth - drawnWidth) * 0.5 + kRound));
    const int y = top + std::max(0, TruncateCoordinate((boxHeight - drawnHeight) * 0.5 + kRound));
    const bool enlarged = drawnWidth / imageWidth != 0 && drawnHeight / imageHeight != 0;
    const bool setHere = !UsesOwnResampler(*image, Smoothing(), enlarged) &&
                         (flags & kDrawKeepModes) && HasHandle(dc);
    int previous = 0;
    if (setHere) {
        dc->RealizePalette();
        previous = SetStretchMode(dc, Smoothing());
    }
    DrawImageRect(dc, image, x, y, drawnWidth, drawnHeight, 0, 0, imageWidth, imageHeight, key,
                  flags);
    if (setHere)
        dc->SetStretchBltMode(previous);
}

void CQELDib::DrawImageTiled(CDC* dc, CImage* image, int x, int y, int width, int height, int scale,
                             const COLORREF* key, DWORD flags) {
    if (!CanDraw(image))
        return;
    const int64_t factor = scale > 0 ? scale : 1;
    const int64_t tileWidth = int64_t(image->GetWidth()) * factor;
    const int64_t tileHeight = int64_t(image->GetHeight()) * factor;
    if (tileWidth <= 0 || tileHeight <= 0 || tileWidth > INT_MAX || tileHeight > INT_MAX)
        return;
    // Tiles are aligned to multiples of the tile size.
    const int64_t startX = std::max<int64_t>(0, tileWidth * (x / tileWidth));
    const int64_t startY = std::max<int64_t>(0, tileHeight * (y / tileHeight));
    const bool setHere =
        !UsesOwnResampler(*image, Smoothing(), true) && (flags & kDrawKeepModes) && HasHandle(dc);
    int previous = 0;
    if (setHere) {
        dc->RealizePalette();
        previous = SetStretchMode(dc, Smoothing());
    }
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    for (int64_t top = startY; top < bottom; top += tileHeight)
        for (int64_t left = startX; left < right; left += tileWidth)
            DrawImageRect(dc, image, int(left), int(top), int(tileWidth), int(tileHeight), 0, 0, -1,
                          -1, key, flags);
    if (setHere)
        dc->SetStretchBltMode(previous);
}

BOOL CQELDib::ResampleImageCentred(CImage* image, double sx, double sy, int invert,
                                   const COLORREF* key, int) {
    if (!CanDraw(image) || !m_bits)
        return FALSE;
    const int drawnWidth = TruncateCoordinate(image->GetWidth() * sx + kRound);
    const int drawnHeight = TruncateCoordinate(image->GetHeight() * sy + kRound);
    const int x = std::max(0, TruncateCoordinate((double(m_width) - drawnWidth) * 0.5 + kRound));
    const int y = std::max(0, TruncateCoordinate((double(m_height) - drawnHeight) * 0.5 + kRound));
    return ResampleImage(image->GetBits(), image->GetWidth(), image->GetHeight(),
                         image->GetBitCount(), m_bits, x, y, drawnWidth, drawnHeight, 32, invert,
                         key);
}

BOOL CQELDib::ResampleImageAt(CImage* image, int x, int y, int width, int height, int, int,
                              int sourceWidth, int sourceHeight, int invert, const COLORREF* key,
                              int) {
    if (!CanDraw(image) || !m_bits)
        return FALSE;
    x = std::max(0, x);
    y = std::max(0, y);
    if (x >= m_width || y >= m_height)
        return FALSE;
    const int bitCount = image->GetBitCount();
    if (bitCount != 24 && bitCount != 32)
        return FALSE;
    // The block is cut from the picture's bottom-left corner with the
    // picture's own row stride, and never reaches past its rows.
    sourceWidth = std::min(sourceWidth, image->GetWidth());
    sourceHeight = std::min(sourceHeight, image->GetHeight());
    return ResampleBlock(image->GetBits(), size_t(image->GetBytesPerLine()), sourceWidth,
                         sourceHeight, bitCount, m_bits, x, y, width, height, invert, key);
}
