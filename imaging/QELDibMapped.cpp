// Transfers of one raster into another through the current matrix: for every
// pixel of this raster, the source pixel that lands there is found with a
// nearest-pixel or a bilinear sampler and combined with it. The renderer
// places an object drawn unrotated at its own scale onto the device pixels
// under it this way.
#include "imaging/QELDib.h"

#include "imaging/QELDibFastPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kChannels = CQELDib::kBytesPerPixel;
constexpr int kTransparent = 255;

struct Sample {
    int blue;
    int green;
    int red;
    int transparency;
};

BYTE* RowAt(const DibRows& rows, int j) {
    return rows.first + ptrdiff_t(j) * rows.step;
}

// A view scale of 0 (possible in a damaged project) has no inverse: no
// device position maps back into the model, so nothing is transferred.
bool ViewMappingInvertible() {
    return CQELMain::Thread().viewScaleX != 0 && CQELMain::Thread().viewScaleY != 0;
}

// Pushes the matrix that takes a position of the destination raster into
// the source raster, and pops it however the transfer ends.
class MappingScope {
public:
    MappingScope(const CQELDib& source, bool fullMapping) {
        CQELMain::PushInverse();
        if (!fullMapping)
            return;
        // Device positions are brought back from the view mapping into model
        // coordinates first, then the source origin moves them into the raster.
        CQELMain::Scale(1 / CQELMain::Thread().viewScaleX, 1 / CQELMain::Thread().viewScaleY);
        CQELMain::Translate(-CQELMain::Thread().viewOffsetX, -CQELMain::Thread().viewOffsetY);
        CQELMain::Offset(source.GetOriginX(), source.GetOriginY());
    }
    ~MappingScope() { CQELMain::PopTransform(); }
    MappingScope(const MappingScope&) = delete;
    MappingScope& operator=(const MappingScope&) = delete;
};

// Walks this raster in memory order; `combine` gets the destination pixel
// and the source pixel that truncation of the mapped position selects.
// Positions are tested as doubles before they become integers, so that
// positions far outside (or not numbers at all) are simply skipped.
// With no rotation or skew (both off-diagonal terms exactly 0), u no longer
// depends on the row nor v on the column: the products with the zero terms
// are zeros, which change no sum's value. The source column of every
// destination column is then found once per transfer, and where the source
// columns of a row follow one another the row is combined as one run.
struct AxisColumns {
    // Source pixel index per destination column, -1 where none lands.
    std::vector<int> index;
    int first = 0;
    int count = 0;
    bool contiguous = true;
};

// The tables live between transfers: a page of objects reuses them.
AxisColumns& ScratchColumns() {
    thread_local AxisColumns columns;
    return columns;
}

void FindRun(AxisColumns& columns) {
    const int width = int(columns.index.size());
    int first = 0;
    while (first < width && columns.index[size_t(first)] < 0)
        ++first;
    int last = width - 1;
    while (last >= first && columns.index[size_t(last)] < 0)
        --last;
    columns.first = first;
    columns.count = last - first + 1;
    columns.contiguous = true;
    for (int i = first; i <= last; ++i)
        if (columns.index[size_t(i)] != columns.index[size_t(first)] + (i - first))
            columns.contiguous = false;
}

template <class Combine, class Run>
void WalkNearestAxisAligned(const DibRows& destination, const CQELDib& source, const CQELMatrix& m,
                            Combine combine, Run run) {
    const BYTE* from = source.GetBits();
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    const int width = destination.width;
    const int height = destination.height;
    const double firstX = double(destination.originX);
    const double firstY = double(destination.originY);
    AxisColumns& columns = ScratchColumns();
    columns.index.resize(size_t(width));
    for (int i = 0; i < width; ++i) {
        const double x = firstX + i;
        const double u = m.a * x + m.c * firstY + m.tx;
        columns.index[size_t(i)] = u > -1 && u < sourceWidth ? int(u) : -1;
    }
    FindRun(columns);
    if (columns.count <= 0)
        return;
    const size_t rowBytes = size_t(sourceWidth) * kChannels;
    for (int j = 0; j < height; ++j) {
        const double y = firstY + j;
        const double v = m.b * firstX + m.d * y + m.ty;
        if (!(v > -1 && v < sourceHeight))
            continue;
        const BYTE* sourceRow = from + size_t(int(v)) * rowBytes;
        BYTE* row = RowAt(destination, j);
        if (columns.contiguous) {
            BYTE* pixel = row + size_t(columns.first) * kChannels;
            run(pixel, sourceRow + size_t(columns.index[size_t(columns.first)]) * kChannels,
                columns.count);
            continue;
        }
        for (int i = 0; i < width; ++i) {
            const int column = columns.index[size_t(i)];
            if (column >= 0)
                combine(row + size_t(i) * kChannels, sourceRow + size_t(column) * kChannels);
        }
    }
}

// Combines a run of pixels with as many consecutive source pixels, one by
// one.
template <class Combine> auto PixelByPixel(Combine combine) {
    return [combine](BYTE* pixels, const BYTE* from, int count) {
        for (int k = 0; k < count; ++k)
            combine(pixels + size_t(k) * kChannels, from + size_t(k) * kChannels);
    };
}

template <class Combine, class Run>
void WalkNearest(const DibRows& destination, const CQELDib& source, bool fullMapping,
                 Combine combine, Run run) {
    if (!destination.first)
        return;
    if (fullMapping && !ViewMappingInvertible())
        return;
    MappingScope scope(source, fullMapping);
    const BYTE* from = source.GetBits();
    if (!from)
        return;
    const CQELMatrix m = CQELMain::GetTopMatrix();
    if (DibFastPathsEnabled() && m.b == 0 && m.c == 0) {
        WalkNearestAxisAligned(destination, source, m, combine, run);
        return;
    }
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    const int width = destination.width;
    const int height = destination.height;
    for (int j = 0; j < height; ++j) {
        const double y = double(destination.originY) + j;
        BYTE* pixel = RowAt(destination, j);
        for (int i = 0; i < width; ++i, pixel += kChannels) {
            const double x = double(destination.originX) + i;
            const double u = m.a * x + m.c * y + m.tx;
            const double v = m.b * x + m.d * y + m.ty;
            // trunc(u) lies in 0 .. width - 1 exactly when -1 < u < width.
            if (!(u > -1 && u < sourceWidth && v > -1 && v < sourceHeight))
                continue;
            const size_t column = size_t(int(u));
            const size_t row = size_t(int(v));
            combine(pixel, from + (row * size_t(sourceWidth) + column) * kChannels);
        }
    }
}

// As WalkNearest with the bilinear sampler: rows are taken one further, and
// each touched pixel gets the weighted mean of its four source neighbours,
// neighbours outside the source counting as this pixel's colour, fully
// transparent.
// One axis of the bilinear sampler without rotation or skew: the lower
// neighbour's index, its weight 1 - f and the upper one's f, and which of
// the two lie inside the source.
struct AxisSample {
    bool valid = false;
    bool lowInside = false;
    bool highInside = false;
    int index = 0;
    double fraction = 0;
    double rest = 0;
};

AxisSample SampleAxis(double position, int size) {
    AxisSample sample;
    if (!(position > -1 && position < size))
        return sample;
    sample.valid = true;
    // Above -1, truncating position + 1 rounds down.
    sample.index = int(position + 1) - 1;
    sample.fraction = position - sample.index;
    sample.rest = 1 - sample.fraction;
    sample.lowInside = sample.index >= 0;
    sample.highInside = sample.index + 1 < size;
    return sample;
}

std::vector<AxisSample>& ScratchSamples() {
    thread_local std::vector<AxisSample> samples;
    return samples;
}

// The four neighbours' weighted sums in the general walk's order; a
// neighbour outside the source is the destination pixel's colour, fully
// transparent.
[[gnu::always_inline]] inline Sample Interpolate(const BYTE* pixel, const AxisSample& column,
                                                 const AxisSample& row, const BYTE* lowRow,
                                                 const BYTE* highRow) {
    const BYTE outside[kChannels] = {pixel[0], pixel[1], pixel[2], BYTE(kTransparent)};
    // Signed: the column left of the source (index -1) has a high neighbour
    // at offset 0, and only the sum is a place in the row.
    const ptrdiff_t low = ptrdiff_t(column.index) * kChannels;
    const ptrdiff_t high = low + kChannels;
    const bool lowColumn = column.lowInside;
    const bool highColumn = column.highInside;
    const BYTE* n0 = lowColumn && row.lowInside ? lowRow + low : outside;
    const BYTE* n1 = highColumn && row.lowInside ? lowRow + high : outside;
    const BYTE* n2 = lowColumn && row.highInside ? highRow + low : outside;
    const BYTE* n3 = highColumn && row.highInside ? highRow + high : outside;
    const double w0 = column.rest * row.rest;
    const double w1 = column.fraction * row.rest;
    const double w2 = column.rest * row.fraction;
    const double w3 = column.fraction * row.fraction;
    double sums[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        double sum = 0;
        sum += w0 * n0[c];
        sum += w1 * n1[c];
        sum += w2 * n2[c];
        sum += w3 * n3[c];
        sums[c] = sum;
    }
    return Sample{int(sums[0]), int(sums[1]), int(sums[2]), int(sums[3])};
}

// The bilinear walk without rotation or skew. Where a row's and its
// columns' fractions are all 0 the weights are 1, 0, 0, 0 and every sum is
// exactly the lower neighbour's byte, so the row is combined straight from
// it.
template <class Combine, class Run>
void WalkBilinearAxisAligned(const DibRows& destination, const CQELDib& source, const CQELMatrix& m,
                             Combine combine, Run run) {
    const BYTE* from = source.GetBits();
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    const int width = destination.width;
    const int height = destination.height;
    const double firstX = double(destination.originX);
    const double firstY = double(destination.originY) + 1;
    std::vector<AxisSample>& samples = ScratchSamples();
    samples.resize(size_t(width));
    AxisColumns& whole = ScratchColumns();
    whole.index.resize(size_t(width));
    bool wholeColumns = true;
    for (int i = 0; i < width; ++i) {
        const double x = firstX + i;
        const AxisSample column = SampleAxis(m.a * x + m.c * firstY + m.tx, sourceWidth);
        samples[size_t(i)] = column;
        whole.index[size_t(i)] = column.valid ? column.index : -1;
        if (column.valid && column.fraction != 0)
            wholeColumns = false;
    }
    FindRun(whole);
    if (whole.count <= 0)
        return;
    const size_t rowBytes = size_t(sourceWidth) * kChannels;
    for (int j = 0; j < height; ++j) {
        const double y = firstY + j;
        const AxisSample row = SampleAxis(m.b * firstX + m.d * y + m.ty, sourceHeight);
        if (!row.valid)
            continue;
        BYTE* pixels = RowAt(destination, j);
        const BYTE* lowRow = row.lowInside ? from + size_t(row.index) * rowBytes : nullptr;
        const BYTE* highRow = row.highInside ? from + size_t(row.index + 1) * rowBytes : nullptr;
        if (wholeColumns && row.fraction == 0 && whole.contiguous) {
            // A whole position lies inside, so its lower neighbours do.
            run(pixels + size_t(whole.first) * kChannels,
                lowRow + size_t(whole.index[size_t(whole.first)]) * kChannels, whole.count);
            continue;
        }
        for (int i = 0; i < width; ++i) {
            const AxisSample& column = samples[size_t(i)];
            if (!column.valid)
                continue;
            BYTE* pixel = pixels + size_t(i) * kChannels;
            combine(pixel, Interpolate(pixel, column, row, lowRow, highRow));
        }
    }
}

// Combines a run of pixels with as many consecutive source pixels taken as
// samples, one by one.
template <class Combine> auto SampleBySample(Combine combine) {
    return [combine](BYTE* pixels, const BYTE* from, int count) {
        for (int k = 0; k < count; ++k) {
            const BYTE* value = from + size_t(k) * kChannels;
            combine(pixels + size_t(k) * kChannels, Sample{value[0], value[1], value[2], value[3]});
        }
    };
}

template <class Combine, class Run>
void WalkBilinear(const DibRows& destination, const CQELDib& source, bool fullMapping,
                  Combine combine, Run run) {
    if (!destination.first)
        return;
    if (fullMapping && !ViewMappingInvertible())
        return;
    MappingScope scope(source, fullMapping);
    const BYTE* from = source.GetBits();
    if (!from)
        return;
    const CQELMatrix m = CQELMain::GetTopMatrix();
    if (DibFastPathsEnabled() && m.b == 0 && m.c == 0) {
        WalkBilinearAxisAligned(destination, source, m, combine, run);
        return;
    }
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    const int width = destination.width;
    const int height = destination.height;
    for (int j = 0; j < height; ++j) {
        const double y = double(destination.originY) + 1 + j;
        BYTE* pixel = RowAt(destination, j);
        for (int i = 0; i < width; ++i, pixel += kChannels) {
            const double x = double(destination.originX) + i;
            const double u = m.a * x + m.c * y + m.tx;
            const double v = m.b * x + m.d * y + m.ty;
            if (!(u > -1 && u < sourceWidth && v > -1 && v < sourceHeight))
                continue;
            // Above -1, truncating u + 1 rounds down.
            const int e = int(u + 1) - 1;
            const int g = int(v + 1) - 1;
            const double fu = u - e;
            const double fv = v - g;
            const double weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            const int columns[4] = {e, e + 1, e, e + 1};
            const int rows[4] = {g, g, g + 1, g + 1};
            double sums[kChannels] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const bool inside = columns[k] >= 0 && columns[k] < sourceWidth && rows[k] >= 0 &&
                                    rows[k] < sourceHeight;
                if (inside) {
                    const BYTE* neighbour =
                        from +
                        (size_t(rows[k]) * size_t(sourceWidth) + size_t(columns[k])) * kChannels;
                    for (int c = 0; c < kChannels; ++c)
                        sums[c] += weights[k] * neighbour[c];
                } else {
                    for (int c = 0; c < 3; ++c)
                        sums[c] += weights[k] * pixel[c];
                    sums[3] += weights[k] * kTransparent;
                }
            }
            combine(pixel, Sample{int(sums[0]), int(sums[1]), int(sums[2]), int(sums[3])});
        }
    }
}

template <class Combine>
void WalkNearest(const DibRows& destination, const CQELDib& source, bool fullMapping,
                 Combine combine) {
    WalkNearest(destination, source, fullMapping, combine, PixelByPixel(combine));
}

template <class Combine>
void WalkBilinear(const DibRows& destination, const CQELDib& source, bool fullMapping,
                  Combine combine) {
    WalkBilinear(destination, source, fullMapping, combine, SampleBySample(combine));
}

// Runs of whole source pixels, two pixels (eight bytes widened to 16 bits)
// at a time; every intermediate value stays within 16 bits. Returns how
// many pixels it combined: an odd last one is left to the caller.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes8 = uint16_t __attribute__((vector_size(16)));

// The generic conversions compile to shuffles of two loads and to byte by
// byte stores; where SSE2 is at hand one unpacking or packing step does
// each (the mask keeps the low bytes, as the conversion does, before the
// saturating pack).
[[gnu::always_inline]] inline Lanes8 Widen(const BYTE* bytes) {
#if defined(__SSE2__)
    const __m128i narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    return Lanes8(_mm_unpacklo_epi8(narrow, _mm_setzero_si128()));
#else
    Bytes8 narrow;
    std::memcpy(&narrow, bytes, sizeof narrow);
    return __builtin_convertvector(narrow, Lanes8);
#endif
}

[[gnu::always_inline]] inline void Narrow(BYTE* bytes, Lanes8 lanes) {
#if defined(__SSE2__)
    const __m128i low = _mm_and_si128(__m128i(lanes), _mm_set1_epi16(0xFF));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(low, low));
#else
    const Bytes8 narrow = __builtin_convertvector(lanes, Bytes8);
    std::memcpy(bytes, &narrow, sizeof narrow);
#endif
}

constexpr Lanes8 kTransparencyLanes = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};

// Blending by q = source transparency + 1: s·256 + (d − s)·q equals
// s·(256 − q) + d·q, at most 255·256. With `smoothTransparency` the
// transparency byte becomes (q·(t + 256 − q)) >> 8 (at most 65280 before
// the shift) instead of blending like the colours.
[[gnu::always_inline]] inline void BlendPair(BYTE* pixel, const BYTE* from,
                                             bool smoothTransparency) {
    const Lanes8 whole = {256, 256, 256, 256, 256, 256, 256, 256};
    const Lanes8 one = {1, 1, 1, 1, 1, 1, 1, 1};
    const Lanes8 source = Widen(from);
    const Lanes8 destination = Widen(pixel);
    const Lanes8 q = __builtin_shufflevector(source, source, 3, 3, 3, 3, 7, 7, 7, 7) + one;
    Lanes8 result = (source * (whole - q) + destination * q) >> 8;
    if (smoothTransparency) {
        const Lanes8 transparency = (q * (destination + whole - q)) >> 8;
        result = (result & ~kTransparencyLanes) | (transparency & kTransparencyLanes);
    }
    Narrow(pixel, result);
}

// Most of a rendered shape is wholly opaque or wholly transparent: four
// such source pixels are done in byte operations. Transparent ones (q = 256)
// leave every byte as it was. Opaque ones (q = 1) give each colour
// (s·255 + d) >> 8, which is s less one where d < s (as copying does), the
// transparency byte 0, or with `smoothTransparency` (d + 255) >> 8: 1 where
// d is above 0.
int BlendRun(BYTE* pixels, const BYTE* from, int count, bool smoothTransparency) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i transparencyBytes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i colourOnes = _mm_set1_epi32(0x00010101);
    const __m128i transparencyOnes = _mm_set1_epi32(0x01000000);
    const __m128i zero = _mm_setzero_si128();
    for (; k + 4 <= count; k += 4) {
        BYTE* pixel = pixels + size_t(k) * kChannels;
        const BYTE* at = from + size_t(k) * kChannels;
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i transparency = _mm_and_si128(source, transparencyBytes);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(transparency, transparencyBytes)) == 0xFFFF)
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(transparency, zero)) == 0xFFFF) {
            const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
            const __m128i below = _mm_min_epu8(_mm_subs_epu8(source, destination), colourOnes);
            __m128i result = _mm_sub_epi8(source, below);
            if (smoothTransparency)
                result = _mm_or_si128(result, _mm_min_epu8(destination, transparencyOnes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), result);
            continue;
        }
        BlendPair(pixel, at, smoothTransparency);
        BlendPair(pixel + 2 * kChannels, at + 2 * kChannels, smoothTransparency);
    }
#endif
    for (; k + 2 <= count; k += 2)
        BlendPair(pixels + size_t(k) * kChannels, from + size_t(k) * kChannels, smoothTransparency);
    return k;
}

// Copying: each colour (s·255 + d) >> 8 (at most 65280 + 255 before the
// shift), the transparency byte the source's.
//
// Since |d - s| < 256, (s·255 + d) >> 8 = s + floor((d - s) / 256) is s,
// less one where d < s: with SSE2 four pixels go through byte operations,
// the saturated s - d capped at 1 for the colours and at 0 for the
// transparency byte.
constexpr bool CopyIsSourceLessOneBelow() {
    for (int source = 0; source < 256; ++source)
        for (int destination = 0; destination < 256; ++destination)
            if (((source * 255 + destination) >> 8) != source - (destination < source ? 1 : 0))
                return false;
    return true;
}
static_assert(CopyIsSourceLessOneBelow());

int CopyRun(BYTE* pixels, const BYTE* from, int count) {
    const Lanes8 full = {255, 255, 255, 255, 255, 255, 255, 255};
    int k = 0;
#if defined(__SSE2__)
    const __m128i colourOnes = _mm_set1_epi32(0x00010101);
    for (; k + 4 <= count; k += 4) {
        BYTE* pixel = pixels + size_t(k) * kChannels;
        const __m128i source =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size_t(k) * kChannels));
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
        const __m128i below = _mm_min_epu8(_mm_subs_epu8(source, destination), colourOnes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_sub_epi8(source, below));
    }
#endif
    for (; k + 2 <= count; k += 2) {
        BYTE* pixel = pixels + size_t(k) * kChannels;
        const Lanes8 source = Widen(from + size_t(k) * kChannels);
        const Lanes8 colour = (source * full + Widen(pixel)) >> 8;
        Narrow(pixel, (colour & ~kTransparencyLanes) | (source & kTransparencyLanes));
    }
    return k;
}

// A run through the two-pixel combiner, its odd last pixel through the
// per-pixel one.
template <class Vector, class Single> auto Runs(Vector vector, Single single) {
    return [vector, single](BYTE* pixels, const BYTE* from, int count) {
        const int done = vector(pixels, from, count);
        const size_t at = size_t(done) * kChannels;
        single(pixels + at, from + at, count - done);
    };
}

int FadeWeight(int fade) {
    // A negative fade would push the bytes out of range.
    return std::clamp(fade, -1, 255) + 1;
}

void CrossFadePixel(BYTE* pixel, const int source[kChannels], int weight) {
    for (int c = 0; c < kChannels; ++c)
        pixel[c] = BYTE(pixel[c] + (((source[c] - pixel[c]) * weight) >> 8));
}

} // namespace

void CQELDib::BlendMappedOnto(const DibRows& target, const CQELDib& source) {
    auto blend = [](BYTE* pixel, const BYTE* from) {
        const int q = from[3] + 1;
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((from[c] * 256 + (pixel[c] - from[c]) * q) >> 8);
        pixel[3] = BYTE((from[3] * 256 + (pixel[3] - from[3]) * q) >> 8);
    };
    WalkNearest(target, source, true, blend,
                Runs([](BYTE* pixels, const BYTE* from,
                        int count) { return BlendRun(pixels, from, count, false); },
                     PixelByPixel(blend)));
}

void CQELDib::CopyMappedOnto(const DibRows& target, const CQELDib& source) {
    auto copy = [](BYTE* pixel, const BYTE* from) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((from[c] * 255 + pixel[c]) >> 8);
        pixel[3] = from[3];
    };
    WalkNearest(target, source, true, copy, Runs(CopyRun, PixelByPixel(copy)));
}

void CQELDib::BlendMappedSmoothOnto(const DibRows& target, const CQELDib& source) {
    auto blend = [](BYTE* pixel, Sample sample) {
        const int q = std::min(sample.transparency + 1, 256);
        const int colour[3] = {sample.blue, sample.green, sample.red};
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((colour[c] * 256 + (pixel[c] - colour[c]) * q) >> 8);
        pixel[3] = BYTE((q * (pixel[3] + 256 - q)) >> 8);
    };
    // Whole source pixels have transparency at most 255: q is t + 1.
    WalkBilinear(target, source, true, blend,
                 Runs([](BYTE* pixels, const BYTE* from,
                         int count) { return BlendRun(pixels, from, count, true); },
                      SampleBySample(blend)));
}

void CQELDib::CopyMappedSmoothOnto(const DibRows& target, const CQELDib& source) {
    auto copy = [](BYTE* pixel, Sample sample) {
        const int colour[3] = {sample.blue, sample.green, sample.red};
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((colour[c] * 255 + pixel[c]) >> 8);
        pixel[3] = BYTE(std::min(sample.transparency, 255));
    };
    WalkBilinear(target, source, true, copy, Runs(CopyRun, SampleBySample(copy)));
}

void CQELDib::BlendMapped(const CQELDib& source) {
    BlendMappedOnto(Rows(), source);
}

void CQELDib::CopyMapped(const CQELDib& source) {
    CopyMappedOnto(Rows(), source);
}

void CQELDib::BlendMappedSmooth(const CQELDib& source) {
    BlendMappedSmoothOnto(Rows(), source);
}

void CQELDib::CopyMappedSmooth(const CQELDib& source) {
    CopyMappedSmoothOnto(Rows(), source);
}

void CQELDib::CopyMappedClamped(const CQELDib& source) {
    // The clamping and the row stride use this raster's size, so a source of
    // another size would be read outside its memory.
    if (!m_bits || !CanMerge(source))
        return;
    if (!ViewMappingInvertible())
        return;
    MappingScope scope(source, true);
    const CQELMatrix m = CQELMain::GetTopMatrix();
    auto clampIndex = [](double position, int size) {
        if (!(position > 0))
            return 0;
        if (position >= size - 1)
            return size - 1;
        return int(position);
    };
    BYTE* pixel = m_bits;
    for (int j = 0; j < m_height; ++j) {
        const double y = double(m_originY) + j;
        for (int i = 0; i < m_width; ++i, pixel += kChannels) {
            const double x = double(m_originX) + i;
            const int column = clampIndex(m.a * x + m.c * y + m.tx, m_width);
            const int row = clampIndex(m.b * x + m.d * y + m.ty, m_height);
            const BYTE* from =
                source.m_bits + (size_t(row) * size_t(m_width) + size_t(column)) * kChannels;
            std::copy(from, from + kChannels, pixel);
        }
    }
}

void CQELDib::BlendMappedUnder(const CQELDib& source) {
    WalkNearest(Rows(), source, false, [](BYTE* pixel, const BYTE* from) {
        const int weight = pixel[3] + 1;
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((from[c] * 256 + (pixel[c] - from[c]) * weight) >> 8);
    });
}

void CQELDib::BlendMappedUnderSmooth(const CQELDib& source) {
    WalkBilinear(Rows(), source, true, [](BYTE* pixel, Sample sample) {
        const int weight = pixel[3] + 1;
        const int colour[3] = {sample.blue, sample.green, sample.red};
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((colour[c] * 256 + (pixel[c] - colour[c]) * weight) >> 8);
    });
}

void CQELDib::CrossFadeMapped(const CQELDib& source, int fade) {
    const int weight = FadeWeight(fade);
    WalkNearest(Rows(), source, true, [weight](BYTE* pixel, const BYTE* from) {
        const int values[kChannels] = {from[0], from[1], from[2], from[3]};
        CrossFadePixel(pixel, values, weight);
    });
}

void CQELDib::CrossFadeMappedSmooth(const CQELDib& source, int fade) {
    const int weight = FadeWeight(fade);
    WalkBilinear(Rows(), source, true, [weight](BYTE* pixel, Sample sample) {
        const int values[kChannels] = {sample.blue, sample.green, sample.red, sample.transparency};
        CrossFadePixel(pixel, values, weight);
    });
}
