// The system's own resamplers of a block of pixels into a rectangle of the
// raster: bilinear for true-colour pictures with their alpha channel and an
// optional key colour, and a cubic one between neighbouring samples.
#include "imaging/QELDib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kOpaqueAlpha = 255;
// The smallest opacity a pixel laid over the key colour is divided by.
constexpr double kMinimumOpacity = 0.001;

struct KeyColour {
    double opacity = 0; // 1 - transparency / 255
    // Channels premultiplied by the opacity, in pixel order.
    double channels[3] = {0, 0, 0};
};

KeyColour MakeKeyColour(COLORREF key) {
    KeyColour result;
    result.opacity = (255 - int((key >> 24) & 0xFF)) / 255.0;
    result.channels[0] = result.opacity * double((key >> 16) & 0xFF);
    result.channels[1] = result.opacity * double((key >> 8) & 0xFF);
    result.channels[2] = result.opacity * double(key & 0xFF);
    return result;
}

// Integer part and fraction of a sampling position, computed once per
// column and per row.
struct Position {
    int index;
    int next;
    double fraction;
};

Position MakePosition(double position, int size) {
    Position result;
    result.index = int(position);
    result.fraction = position - result.index;
    // A source one pixel wide or high has no further neighbour; its weight
    // is 0 there, so the same pixel stands in rather than the next row's.
    result.next = std::min(result.index + 1, size - 1);
    return result;
}

// Cubic interpolation through four samples at t between the middle two
// (polynomial coefficients 1/6, 1/3 and 1/2).
double Cubic(double p0, double p1, double p2, double p3, double t) {
    const double c1 = -p0 / 3 - p1 / 2 + p2 - p3 / 6;
    const double c2 = p0 / 2 - p1 + p2 / 2;
    const double c3 = -p0 / 6 + p1 / 2 - p2 / 2 + p3 / 6;
    return p1 + t * (c1 + t * (c2 + t * c3));
}

} // namespace

BOOL CQELDib::ResampleImage(const BYTE* source, int sourceWidth, int sourceHeight,
                            int sourceBitsPerPixel, BYTE* destination, int x, int y, int width,
                            int height, int destinationBitsPerPixel, int invert,
                            const COLORREF* key) {
    if (!source || !destination)
        return FALSE;
    if ((sourceBitsPerPixel != 24 && sourceBitsPerPixel != 32) || destinationBitsPerPixel != 32)
        return FALSE;
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return TRUE;
    // Rows are padded to whole 32-bit words.
    const size_t stride = (size_t(sourceWidth) * size_t(sourceBitsPerPixel / 8) + 3) / 4 * 4;
    return ResampleBlock(source, stride, sourceWidth, sourceHeight, sourceBitsPerPixel, destination,
                         x, y, width, height, invert, key);
}

BOOL CQELDib::ResampleBlock(const BYTE* source, size_t sourceStride, int sourceWidth,
                            int sourceHeight, int sourceBitsPerPixel, BYTE* destination, int x,
                            int y, int width, int height, int invert, const COLORREF* key) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0 || !m_bits)
        return TRUE;
    const int sourceBytes = sourceBitsPerPixel / 8;
    const size_t destinationStride = size_t(m_width) * kBytesPerPixel;
    const bool scaling = width != sourceWidth || height != sourceHeight;
    const double stepX = double(sourceWidth - 1) / width;
    const double stepY = double(sourceHeight - 1) / height;

    // Row k of the drawn picture (0 its bottom row) lands on memory row
    // m_height - y - height + k; y counts from the top. Only the rows and
    // columns inside the raster are written, and the source rows sampled are
    // those of the drawn rows, also when the picture is cut off at an edge.
    const int64_t rowBase = int64_t(m_height) - y - height;
    const int64_t firstRow = std::max<int64_t>(0, -rowBase);
    const int64_t lastRow = std::min<int64_t>(height, int64_t(m_height) - rowBase);
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(x));
    const int64_t lastColumn = std::min<int64_t>(width, int64_t(m_width) - x);
    if (firstRow >= lastRow || firstColumn >= lastColumn)
        return TRUE;

    KeyColour keyColour;
    if (key)
        keyColour = MakeKeyColour(*key);

    std::vector<Position> columns;
    if (scaling) {
        columns.reserve(size_t(lastColumn - firstColumn));
        for (int64_t i = firstColumn; i < lastColumn; ++i)
            columns.push_back(MakePosition(double(i) * stepX, sourceWidth));
    }

    for (int64_t k = firstRow; k < lastRow; ++k) {
        BYTE* target = destination + size_t(rowBase + k) * destinationStride +
                       size_t(x + firstColumn) * kBytesPerPixel;
        Position row{int(k), int(k), 0};
        if (scaling)
            row = MakePosition(double(k) * stepY, sourceHeight);
        const BYTE* lower = source + size_t(row.index) * sourceStride;
        const BYTE* upper = source + size_t(row.next) * sourceStride;
        for (int64_t i = firstColumn; i < lastColumn; ++i, target += kBytesPerPixel) {
            double sample[4] = {0, 0, 0, kOpaqueAlpha};
            const int channels = sourceBytes;
            if (!scaling) {
                const BYTE* from = lower + size_t(i) * size_t(sourceBytes);
                for (int c = 0; c < channels; ++c)
                    sample[c] = from[c];
            } else {
                const Position& column = columns[size_t(i - firstColumn)];
                const double u = column.fraction;
                const double v = row.fraction;
                const double w00 = (1 - u) * (1 - v);
                const double w10 = u * (1 - v);
                const double w01 = (1 - u) * v;
                const double w11 = u * v;
                const BYTE* p00 = lower + size_t(column.index) * size_t(sourceBytes);
                const BYTE* p10 = lower + size_t(column.next) * size_t(sourceBytes);
                const BYTE* p01 = upper + size_t(column.index) * size_t(sourceBytes);
                const BYTE* p11 = upper + size_t(column.next) * size_t(sourceBytes);
                for (int c = 0; c < channels; ++c)
                    sample[c] =
                        double(int(w00 * p00[c] + w10 * p10[c] + w01 * p01[c] + w11 * p11[c]));
            }
            const int alpha = int(sample[3]);
            if (!key) {
                for (int c = 0; c < 3; ++c)
                    target[c] = BYTE(int(sample[c]));
                if (sourceBitsPerPixel == 32)
                    target[3] = BYTE(-invert - alpha);
                else
                    target[3] = invert ? 0 : 255;
                continue;
            }
            // Laid over the key colour: the opacities combine, and the colour
            // is divided back out of the premultiplied mix.
            const double opaque = alpha / 255.0;
            double opacity = keyColour.opacity * (1 - opaque) + opaque;
            if (!(opacity > kMinimumOpacity))
                opacity = kMinimumOpacity;
            for (int c = 0; c < 3; ++c) {
                const double mixed =
                    (opaque * sample[c] + (1 - opaque) * keyColour.channels[c]) / opacity;
                target[c] = BYTE(std::min(int(mixed), 255));
            }
            target[3] = BYTE(-invert - int(opacity * 255));
        }
    }
    return TRUE;
}

int CQELDib::ResampleCubic(const BYTE* source, int sourceWidth, int sourceHeight,
                           int sourceBitsPerPixel, int x, int y, int width, int height,
                           int destinationBitsPerPixel) {
    if (sourceBitsPerPixel != 32 || destinationBitsPerPixel != 32)
        return 0;
    if (!source || !m_bits || sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0)
        return 1;
    // The first and last samples of the rectangle fall on the block's edges.
    const double stepX = width > 1 ? double(sourceWidth - 1) / (width - 1) : 0;
    const double stepY = height > 1 ? double(sourceHeight - 1) / (height - 1) : 0;
    const int64_t firstRow = std::max<int64_t>(0, -int64_t(y));
    const int64_t lastRow = std::min<int64_t>(height, int64_t(m_height) - y);
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(x));
    const int64_t lastColumn = std::min<int64_t>(width, int64_t(m_width) - x);
    auto at = [&](int column, int row, int channel) {
        column = std::clamp(column, 0, sourceWidth - 1);
        row = std::clamp(row, 0, sourceHeight - 1);
        return double(source[(size_t(row) * size_t(sourceWidth) + size_t(column)) * kBytesPerPixel +
                             size_t(channel)]);
    };
    for (int64_t j = firstRow; j < lastRow; ++j) {
        const double positionY = double(j) * stepY;
        const int row = int(positionY);
        const double ty = positionY - row;
        BYTE* target = PixelAt(int(x + firstColumn), int(y + j));
        for (int64_t i = firstColumn; i < lastColumn; ++i, target += kBytesPerPixel) {
            const double positionX = double(i) * stepX;
            const int column = int(positionX);
            const double tx = positionX - column;
            for (int c = 0; c < kBytesPerPixel; ++c) {
                double across[4];
                for (int k = 0; k < 4; ++k) {
                    const int r = row - 1 + k;
                    across[k] = Cubic(at(column - 1, r, c), at(column, r, c), at(column + 1, r, c),
                                      at(column + 2, r, c), tx);
                }
                const double value = Cubic(across[0], across[1], across[2], across[3], ty);
                target[c] = BYTE(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
    return 1;
}
