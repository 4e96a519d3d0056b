// How an image of the table draws itself: unscaled, scaled, fitted into a
// box, and tiled over an area on a grid that starts at 0.
#include "imaging/Image.h"

#include "imaging/ImageImpl.h"
#include "platform/gdi/Gdi.h"

#include <climits>
#include <cstdint>

namespace {

// One side of a tile: the picture's side times the scale when the scale
// enlarges, taken in single precision and truncated.
int TileSide(int side, double scale) {
    const double factor = scale > 1 ? scale : 1;
    // Rounding to float before truncating absorbs tiny errors of the double product: side 100 at
    // scale 1.15 comes to just under 115 in double, becomes 115 as a float and so gives 115, not
    // 114. A scale of 1 or less leaves the side as it is.
    return int(float(double(side) * factor));
}

// The first grid line at or before `position` on a grid of `step` that
// starts at 0; a negative one gives way to the caller's start value.
int64_t FirstGridLine(int position, int step, int start) {
    // The division truncates toward zero. With step 100, position 250 gives 200, position -50
    // gives 0, and position -250 gives -200, which is replaced by `start`. The step must not be 0,
    // so callers reject empty tile sides first.
    const int64_t line = int64_t(step) * (position / step);
    return line < 0 ? start : line;
}

} // namespace

// Without a codec there is no picture to draw, and the result is FALSE.
int CImage::Draw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY) {
    if (!m_codec)
        return FALSE;
    return m_codec->DrawDirect(dc, x, y, width, height, sourceX, sourceY);
}

int CImage::Stretch(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD flags) {
    if (!m_codec)
        return FALSE;
    return m_codec->StretchDraw(dc, x, y, width, height, sourceX, sourceY, sourceWidth,
                                sourceHeight, flags, FALSE);
}

// A negative width or height stands for the picture's own side, enlarged when `scale` is above 1;
// each side is chosen separately. `scale` has no effect on a side the caller gives.
int CImage::DrawFit(CDC* dc, int x, int y, int width, int height, double scale) {
    if (!m_codec)
        return FALSE;
    const int imageWidth = m_codec->GetWidth();
    const int imageHeight = m_codec->GetHeight();
    // Both sides are divisors below.
    if (imageWidth <= 0 || imageHeight <= 0)
        return FALSE;
    if (scale > 1) {
        if (width < 0)
            width = int(float(double(imageWidth) * scale));
        if (height < 0)
            height = int(float(double(imageHeight) * scale));
    } else {
        if (width < 0)
            width = imageWidth;
        if (height < 0)
            height = imageHeight;
    }
    const float widthRatio = float(width) / float(imageWidth);
    const float heightRatio = float(height) / float(imageHeight);
    // The smaller ratio lets the whole picture fit with its proportions kept, and it may enlarge
    // too. A 200x100 picture in a 100x100 box has ratios 0.5 and 1, so it is drawn 100x50.
    const float ratio = widthRatio < heightRatio ? widthRatio : heightRatio;
    const int drawnWidth = int(float(imageWidth) * ratio);
    const int drawnHeight = int(float(imageHeight) * ratio);
    // The space left over is split evenly: in that example the top moves down by 25.
    const int left = int(x + (width - drawnWidth) * 0.5);
    const int top = int(y + (height - drawnHeight) * 0.5);
    return m_codec->StretchDraw(dc, left, top, drawnWidth, drawnHeight, 0, 0, imageWidth,
                                imageHeight, 0, FALSE);
}

// The grid is anchored at 0, not at the area's corner, and tiles are drawn whole, so they can
// reach past the area. With x 130, width 200 and tiles 100 wide, columns start at 100, 200 and
// 300. The result is that of the last tile drawn, or 0 if there was none.
int CImage::DrawTiled(CDC* dc, int x, int y, int width, int height, double scale, int startX,
                      int startY, DWORD flags) {
    if (!m_codec)
        return FALSE;
    const int imageWidth = m_codec->GetWidth();
    const int imageHeight = m_codec->GetHeight();
    const int tileWidth = TileSide(imageWidth, scale);
    const int tileHeight = TileSide(imageHeight, scale);
    if (tileWidth <= 0 || tileHeight <= 0)
        return 0;
    // These are set once ahead of the loop, and the earlier stretch mode is not put back here.
    if ((flags & kDrawKeepModes) && dc && dc->GetSafeHdc()) {
        dc->RealizePalette();
        dc->SetStretchBltMode(COLORONCOLOR);
    }
    // The edges and loop counters are 64-bit, so neither the sums nor the last step past the edge
    // can overflow.
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    int result = 0;
    for (int64_t row = FirstGridLine(y, tileHeight, startY); row < bottom; row += tileHeight)
        for (int64_t column = FirstGridLine(x, tileWidth, startX); column < right;
             column += tileWidth)
            result = m_codec->StretchDraw(dc, int(column), int(row), tileWidth, tileHeight, 0, 0,
                                          imageWidth, imageHeight, flags, FALSE);
    return result;
}

int CImage::DrawTiledRow(CDC* dc, int x, int y, int width, int height, double scale, int startX,
                         int rowY) {
    if (!m_codec)
        return FALSE;
    const int imageWidth = m_codec->GetWidth();
    const int imageHeight = m_codec->GetHeight();
    const int tileWidth = TileSide(imageWidth, scale);
    const int tileHeight = TileSide(imageHeight, scale);
    if (tileWidth <= 0 || tileHeight <= 0)
        return 0;
    // The bottom edge of the row must fit in an int.
    if (int64_t(rowY) + tileHeight > INT_MAX)
        return 0;
    // A row above the area comes down into view a whole number of tiles.
    const int64_t rowBottom = int64_t(rowY) + tileHeight;
    // With rowY -250 and tiles 100 high, the bottom is -150, so the row moves down two tiles to
    // -50. The added 1 covers a bottom of exactly 0, which would still show nothing.
    if (rowBottom <= 0)
        rowY = int(rowY + tileHeight * (-rowBottom / tileHeight + 1));
    const int64_t right = int64_t(x) + width;
    const int64_t first = FirstGridLine(x, tileWidth, startX);
    // A start value taken from the caller can already lie beyond the right edge.
    if (first >= right)
        return 0;
    int result = 0;
    for (int64_t column = first; column < right; column += tileWidth)
        result = m_codec->StretchDraw(dc, int(column), rowY, tileWidth, tileHeight, 0, 0,
                                      imageWidth, imageHeight, 0, FALSE);
    return result;
}

// Works like DrawTiledRow turned on its side, except that `columnX` is used as given and is not
// moved into view.
int CImage::DrawTiledColumn(CDC* dc, int x, int y, int width, int height, double scale, int columnX,
                            int startY) {
    if (!m_codec)
        return FALSE;
    const int imageWidth = m_codec->GetWidth();
    const int imageHeight = m_codec->GetHeight();
    const int tileWidth = TileSide(imageWidth, scale);
    const int tileHeight = TileSide(imageHeight, scale);
    if (tileWidth <= 0 || tileHeight <= 0)
        return 0;
    if (int64_t(columnX) + tileWidth > INT_MAX)
        return 0;
    const int64_t bottom = int64_t(y) + height;
    const int64_t first = FirstGridLine(y, tileHeight, startY);
    if (first >= bottom)
        return 0;
    int result = 0;
    for (int64_t row = first; row < bottom; row += tileHeight)
        result = m_codec->StretchDraw(dc, columnX, int(row), tileWidth, tileHeight, 0, 0,
                                      imageWidth, imageHeight, 0, FALSE);
    return result;
}

// The picture is scaled once into a memory bitmap, which is then copied to every grid position.
// The copies are opaque, so `background` shows wherever the picture leaves the tile unpainted.
int CImage::DrawTiledCached(CDC* dc, int x, int y, int width, int height, COLORREF background,
                            double scale, int startX, int startY) {
    if (!m_codec)
        return FALSE;
    const int imageWidth = m_codec->GetWidth();
    const int imageHeight = m_codec->GetHeight();
    const int tileWidth = TileSide(imageWidth, scale);
    const int tileHeight = TileSide(imageHeight, scale);
    if (tileWidth <= 0 || tileHeight <= 0)
        return 0;
    // With no usable target, a single draw at the origin goes to the codec and its result is
    // returned.
    if (!dc || !dc->GetSafeHdc())
        return m_codec->StretchDraw(dc, 0, 0, tileWidth, tileHeight, 0, 0, imageWidth, imageHeight,
                                    0, FALSE);

    CDC tileDC;
    if (!tileDC.CreateCompatibleDC(dc))
        return 0;
    CBitmap tile;
    // The bitmap is made to match `dc`, since a new memory DC starts with a monochrome bitmap and
    // would yield a monochrome tile.
    if (!tile.CreateCompatibleBitmap(dc, tileWidth, tileHeight)) {
        tileDC.DeleteDC();
        return 0;
    }
    CBitmap* previousBitmap = tileDC.SelectObject(&tile);
    // Palette pictures draw through the palette the caller selected into the
    // target.
    CPalette* previousPalette = nullptr;
    if (CPalette* palette = dc->GetCurrentPalette())
        previousPalette = tileDC.SelectPalette(palette, FALSE);
    // A new bitmap's contents are undefined, so it is filled before the picture is drawn;
    // CLR_INVALID means white.
    tileDC.FillSolidRect(0, 0, tileWidth, tileHeight,
                         background == CLR_INVALID ? RGB(255, 255, 255) : background);
    // This draw decides the return value; if it fails, no tile is copied.
    const int result = m_codec->StretchDraw(&tileDC, 0, 0, tileWidth, tileHeight, 0, 0, imageWidth,
                                            imageHeight, 0, FALSE);
    dc->RealizePalette();
    if (result) {
        const int64_t right = int64_t(x) + width;
        const int64_t bottom = int64_t(y) + height;
        for (int64_t row = FirstGridLine(y, tileHeight, startY); row < bottom; row += tileHeight)
            for (int64_t column = FirstGridLine(x, tileWidth, startX); column < right;
                 column += tileWidth)
                dc->BitBlt(int(column), int(row), tileWidth, tileHeight, &tileDC, 0, 0, SRCCOPY);
    }
    if (previousPalette)
        tileDC.SelectPalette(previousPalette, FALSE);
    // The tile has to be selected out before it is deleted, because GDI does not delete a bitmap
    // that a DC still holds.
    tileDC.SelectObject(previousBitmap);
    tile.DeleteObject();
    tileDC.DeleteDC();
    return result;
}
