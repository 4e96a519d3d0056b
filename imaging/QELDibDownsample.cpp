// Shrinking a large raster into this smaller one: the box filter by whole
// factors that reduces supersampled drawings, area averaging at any ratio,
// and nearest-pixel sampling.
#include "imaging/QELDib.h"
#include "imaging/QELDibFastPaths.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

// The box filter packs a pixel's four channel sums into one word.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kChannels = 4;
// Area weights are in thousandths.
constexpr int64_t kWhole = 1000;
// Spare pixels past the last column of each area accumulator: a straddling
// last column adds into the entry after it.
constexpr size_t kSparePixels = 51;
// Up to this many samples per output pixel the box filter scales by
// trunc(256 / samples) and a shift; every sum then fits 16 bits.
constexpr int64_t kMaxScaledSamples = 256;

// Eight bytes and eight 16-bit sums, one SSE register's worth.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Sums8 = uint16_t __attribute__((vector_size(16)));

// The generic conversion compiles to a shuffle of two loads; one load and
// one unpacking step do it where SSE2 is at hand.
[[gnu::always_inline]] inline Sums8 Widen(const BYTE* bytes) {
#if defined(__SSE2__)
    const __m128i narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    return Sums8(_mm_unpacklo_epi8(narrow, _mm_setzero_si128()));
#else
    Bytes8 narrow;
    std::memcpy(&narrow, bytes, sizeof narrow);
    return __builtin_convertvector(narrow, Sums8);
#endif
}

// columns[i] (+)= lower[i] + upper[i] along one row, eight values at a time.
template <bool kAdd>
void SumRowPair(uint16_t* columns, const BYTE* lower, const BYTE* upper, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Sums8 sum = Widen(lower + i) + Widen(upper + i);
        if constexpr (kAdd) {
            Sums8 before;
            std::memcpy(&before, columns + i, sizeof before);
            sum += before;
        }
        std::memcpy(columns + i, &sum, sizeof sum);
    }
    for (; i < count; ++i)
        columns[i] = uint16_t((kAdd ? columns[i] : 0) + lower[i] + upper[i]);
}

// columns[i] = the sum of four rows' values (two block rows with the rows
// one further), eight values at a time.
void SumFourRows(uint16_t* columns, const BYTE* first, const BYTE* second, const BYTE* third,
                 const BYTE* fourth, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const Sums8 sum =
            Widen(first + i) + Widen(second + i) + Widen(third + i) + Widen(fourth + i);
        std::memcpy(columns + i, &sum, sizeof sum);
    }
    for (; i < count; ++i)
        columns[i] = uint16_t(first[i] + second[i] + third[i] + fourth[i]);
}

// Blocks two source pixels wide: each pair of pixels' sums (lanes 0-3 and
// 4-7 of a vector) is added, scaled, shifted and narrowed, two output
// pixels at a time.
void ScaleColumnPairs(BYTE* out, const uint16_t* columns, int width, int scale) {
    int x = 0;
    const Sums8 factor = {uint16_t(scale), uint16_t(scale), uint16_t(scale), uint16_t(scale),
                          uint16_t(scale), uint16_t(scale), uint16_t(scale), uint16_t(scale)};
    for (; x + 2 <= width; x += 2) {
        Sums8 left;
        Sums8 right;
        std::memcpy(&left, columns + size_t(x) * 8, sizeof left);
        std::memcpy(&right, columns + size_t(x) * 8 + 8, sizeof right);
        left += __builtin_shufflevector(left, left, 4, 5, 6, 7, 0, 1, 2, 3);
        right += __builtin_shufflevector(right, right, 4, 5, 6, 7, 0, 1, 2, 3);
        const Sums8 both =
            (__builtin_shufflevector(left, right, 0, 1, 2, 3, 8, 9, 10, 11) * factor) >> 8;
        const Bytes8 pixels = __builtin_convertvector(both, Bytes8);
        std::memcpy(out + size_t(x) * kChannels, &pixels, sizeof pixels);
    }
    for (; x < width; ++x)
        for (int k = 0; k < kChannels; ++k) {
            const size_t at = size_t(x) * 8 + size_t(k);
            out[size_t(x) * kChannels + size_t(k)] =
                BYTE(((columns[at] + columns[at + 4]) * scale) >> 8);
        }
}

// The box filter for blocks of at most 256 samples. Each block row and the
// row above it are first summed per source column, then the columns of a
// block are added; both loops run straight along memory.
void BoxFilterScaled(BYTE* target, int width, int height, const BYTE* source, int sourceHeight,
                     int factorX, int factorY) {
    const size_t sourceValues = size_t(width) * size_t(factorX) * kChannels;
    const int samples = 2 * factorX * factorY;
    // Truncated: factors whose sample count does not divide 256 come out
    // slightly darker (factor 3: 14 / 256 instead of 1 / 18).
    const int scale = int(256.0 / double(samples));
    // Kept between calls: every row of every reduction overwrites it first.
    thread_local std::vector<uint16_t> columns;
    if (columns.size() < sourceValues)
        columns.resize(sourceValues);
    for (int outRow = 0; outRow < height; ++outRow) {
        // Block row `sub` and the row one further; the last row pairs with
        // itself.
        auto lower = [&](int sub) {
            return source + size_t(outRow * factorY + sub) * sourceValues;
        };
        auto upper = [&](int sub) {
            return source +
                   size_t(std::min(outRow * factorY + sub + 1, sourceHeight - 1)) * sourceValues;
        };
        int sub = 0;
        if (factorY >= 2) {
            SumFourRows(columns.data(), lower(0), upper(0), lower(1), upper(1), sourceValues);
            sub = 2;
        } else {
            SumRowPair<false>(columns.data(), lower(0), upper(0), sourceValues);
            sub = 1;
        }
        for (; sub < factorY; ++sub)
            SumRowPair<true>(columns.data(), lower(sub), upper(sub), sourceValues);
        // A block's sum is at most 256 * 255 and its product with the scale
        // at most 65280: it fits 16 bits, and the shifted result is at most
        // 255 without a cap.
        BYTE* out = target + size_t(outRow) * size_t(width) * kChannels;
        if (factorX == 2) {
            ScaleColumnPairs(out, columns.data(), width, scale);
            continue;
        }
        // The four 16-bit channel sums of a pixel travel together in one
        // 64-bit word, and no lane carries into the next.
        const uint16_t* column = columns.data();
        for (int x = 0; x < width; ++x, out += kChannels) {
            uint64_t sum = 0;
            for (int sub = 0; sub < factorX; ++sub, column += kChannels) {
                uint64_t lanes;
                std::memcpy(&lanes, column, sizeof lanes);
                sum += lanes;
            }
            uint64_t value = ((sum * uint64_t(scale)) >> 8) & 0x00FF00FF00FF00FFu;
            value = (value | (value >> 8)) & 0x0000FFFF0000FFFFu;
            value = (value | (value >> 16)) & 0x00000000FFFFFFFFu;
            uint32_t pixel = uint32_t(value);
            std::memcpy(out, &pixel, sizeof pixel);
        }
    }
}

#if defined(__SSE2__)
// Source pixels as they stand in memory.
struct StoredPixels {
    __m128i Four(const BYTE* pixels) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    }
    uint32_t One(const BYTE* pixel) const {
        uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        return word;
    }
};

// Source pixels of a drawn outline mask as MergeOutlineFlat turns them:
// white ones take the fill's word, black ones `outside`, any other the
// line's word.
struct MergedOutlinePixels {
    uint32_t white;
    uint32_t black;
    uint32_t inside;
    uint32_t outline;
    uint32_t outside;
    __m128i Four(const BYTE* pixels) const {
        const __m128i drawn = _mm_and_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), _mm_set1_epi32(0x00FFFFFF));
        const __m128i isWhite = _mm_cmpeq_epi32(drawn, _mm_set1_epi32(int(white)));
        const __m128i isBlack = _mm_cmpeq_epi32(drawn, _mm_set1_epi32(int(black)));
        const __m128i notWhite =
            _mm_or_si128(_mm_and_si128(isBlack, _mm_set1_epi32(int(outside))),
                         _mm_andnot_si128(isBlack, _mm_set1_epi32(int(outline))));
        return _mm_or_si128(_mm_and_si128(isWhite, _mm_set1_epi32(int(inside))),
                            _mm_andnot_si128(isWhite, notWhite));
    }
    uint32_t One(const BYTE* pixel) const {
        uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        const uint32_t drawn = word & 0x00FFFFFFu;
        return drawn == white ? inside : drawn == black ? outside : outline;
    }
};

// The byte mask of where 16 bytes (8 with `half`) of each of three rows
// from `at` equal `words`.
[[gnu::always_inline]] inline int SameAsWords(const BYTE* first, const BYTE* second,
                                              const BYTE* third, size_t at, __m128i words,
                                              bool half) {
    __m128i same = _mm_set1_epi8(char(0xFF));
    for (const BYTE* row : {first, second, third}) {
        const auto* bytes = reinterpret_cast<const __m128i*>(row + at);
        const __m128i loaded = half ? _mm_loadl_epi64(bytes) : _mm_loadu_si128(bytes);
        same = _mm_and_si128(same, _mm_cmpeq_epi32(loaded, words));
    }
    return _mm_movemask_epi8(same);
}

// How many blocks of two source pixels on each of three rows, from the
// start of the rows and at most `limit`, hold nothing but `word`.
int UniformBlocksBySse2(const BYTE* first, const BYTE* second, const BYTE* third, int limit,
                        uint32_t word) {
    const __m128i words = _mm_set1_epi32(int(word));
    int blocks = 0;
    for (; blocks + 2 <= limit; blocks += 2) {
        const int mask =
            SameAsWords(first, second, third, size_t(blocks) * 2 * kChannels, words, false);
        if (mask != 0xFFFF)
            return blocks + ((mask & 0xFF) == 0xFF ? 1 : 0);
    }
    if (blocks < limit &&
        (SameAsWords(first, second, third, size_t(blocks) * 2 * kChannels, words, true) & 0xFF) ==
            0xFF)
        ++blocks;
    return blocks;
}

__attribute__((target("avx2"))) int UniformBlocksByAvx2(const BYTE* first, const BYTE* second,
                                                        const BYTE* third, int limit,
                                                        uint32_t word) {
    const __m256i words = _mm256_set1_epi32(int(word));
    int blocks = 0;
    for (; blocks + 4 <= limit; blocks += 4) {
        const size_t at = size_t(blocks) * 2 * kChannels;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + at));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(third + at));
        const __m256i same = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi32(a, words), _mm256_cmpeq_epi32(b, words)),
            _mm256_cmpeq_epi32(c, words));
        const uint32_t mask = uint32_t(_mm256_movemask_epi8(same));
        // A block is eight bytes of the mask: the run ends at the first
        // block with a byte unset.
        if (mask != 0xFFFFFFFFu)
            return blocks + __builtin_ctz(~mask) / 8;
    }
    const size_t at = size_t(blocks) * 2 * kChannels;
    return blocks + UniformBlocksBySse2(first + at, second + at, third + at, limit - blocks, word);
}

int UniformBlocks(const BYTE* first, const BYTE* second, const BYTE* third, int limit,
                  uint32_t word) {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2 ? UniformBlocksByAvx2(first, second, third, limit, word)
                : UniformBlocksBySse2(first, second, third, limit, word);
}

void StoreWords(BYTE* out, int count, uint32_t word) {
    const __m128i words = _mm_set1_epi32(int(word));
    int k = 0;
    for (; k + 4 <= count; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(k) * kChannels), words);
    for (; k < count; ++k)
        std::memcpy(out + size_t(k) * kChannels, &word, sizeof word);
}

// Blocks of two by two, the renderer's usual factor: the block's two rows
// and the row one further are r0 + 2 r1 + r2, and two output pixels are
// made from 16 bytes of each row without the column sums in memory. Eight
// samples scale by 32: the product of a sum of at most 2040 fits 16 bits.
template <class Pixels>
void BoxFilterTwoByTwo(BYTE* target, int width, int height, const BYTE* source, int sourceHeight,
                       const Pixels& read) {
    const size_t sourceValues = size_t(width) * 2 * kChannels;
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(256 / 8);
    for (int outRow = 0; outRow < height; ++outRow) {
        const BYTE* first = source + size_t(2 * outRow) * sourceValues;
        const BYTE* second = first + sourceValues;
        const BYTE* third =
            source + size_t(std::min(2 * outRow + 2, sourceHeight - 1)) * sourceValues;
        BYTE* out = target + size_t(outRow) * size_t(width) * kChannels;
        // Four source pixels of the three rows, as 16-bit sums: pixels 0
        // and 1 in `low`, 2 and 3 in `high`.
        auto sums = [&](size_t at, __m128i& low, __m128i& high) {
            const __m128i a = read.Four(first + at);
            const __m128i b = read.Four(second + at);
            const __m128i c = read.Four(third + at);
            low =
                _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero)),
                              _mm_slli_epi16(_mm_unpacklo_epi8(b, zero), 1));
            high =
                _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero)),
                              _mm_slli_epi16(_mm_unpackhi_epi8(b, zero), 1));
        };
        int x = 0;
        while (x + 2 <= width) {
            // Twelve equal source pixels average to their own value: the
            // inside and the outside of a drawn shape are mostly runs of
            // such blocks of one word.
            const size_t at = size_t(x) * 2 * kChannels;
            uint32_t word;
            std::memcpy(&word, first + at, sizeof word);
            const int run = UniformBlocks(first + at, second + at, third + at, width - x, word);
            if (run > 0) {
                StoreWords(out + size_t(x) * kChannels, run, read.One(first + at));
                x += run;
                continue;
            }
            __m128i low;
            __m128i high;
            sums(size_t(x) * 2 * kChannels, low, high);
            // Each pixel pair's halves added, the two blocks side by side.
            low = _mm_add_epi16(low, _mm_shuffle_epi32(low, 0x4E));
            high = _mm_add_epi16(high, _mm_shuffle_epi32(high, 0x4E));
            const __m128i blocks = _mm_unpacklo_epi64(low, high);
            const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(blocks, scale), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(x) * kChannels),
                             _mm_packus_epi16(scaled, zero));
            x += 2;
        }
        for (; x < width; ++x) {
            const size_t at = size_t(x) * 2 * kChannels;
            const uint32_t words[6] = {read.One(first + at),  read.One(first + at + kChannels),
                                       read.One(third + at),  read.One(third + at + kChannels),
                                       read.One(second + at), read.One(second + at + kChannels)};
            for (int k = 0; k < kChannels; ++k) {
                auto byte = [&](int n) { return int((words[n] >> (8 * k)) & 0xFFu); };
                const int sum = byte(0) + byte(1) + byte(2) + byte(3) + 2 * (byte(4) + byte(5));
                out[size_t(x) * kChannels + size_t(k)] = BYTE((sum * (256 / 8)) >> 8);
            }
        }
    }
}
#endif

// Larger blocks would scale by 0; they are divided by their sample count
// instead, in 64-bit sums.
void BoxFilterDivided(BYTE* target, int width, int height, const BYTE* source, int sourceHeight,
                      int factorX, int factorY) {
    const size_t sourceValues = size_t(width) * size_t(factorX) * kChannels;
    const int64_t samples = 2 * int64_t(factorX) * factorY;
    std::vector<int64_t> columns(sourceValues);
    for (int outRow = 0; outRow < height; ++outRow) {
        std::fill(columns.begin(), columns.end(), int64_t(0));
        for (int sub = 0; sub < factorY; ++sub) {
            int row = outRow * factorY + sub;
            int next = std::min(row + 1, sourceHeight - 1);
            const BYTE* lower = source + size_t(row) * sourceValues;
            const BYTE* upper = source + size_t(next) * sourceValues;
            for (size_t i = 0; i < sourceValues; ++i)
                columns[i] += lower[i] + upper[i];
        }
        BYTE* out = target + size_t(outRow) * size_t(width) * kChannels;
        const int64_t* column = columns.data();
        for (int x = 0; x < width; ++x, out += kChannels) {
            int64_t sum[kChannels] = {};
            for (int sub = 0; sub < factorX; ++sub, column += kChannels)
                for (int k = 0; k < kChannels; ++k)
                    sum[k] += column[k];
            for (int k = 0; k < kChannels; ++k)
                out[k] = BYTE(std::min<int64_t>(255, sum[k] / samples));
        }
    }
}

// The source columns of one output column in the area averaging: `count`
// whole columns from `first`, then, unless `straddle` is -1, the column
// that it shares with the next output column, `split` thousandths going
// there. The boundaries are the same in every row.
struct ColumnRun {
    int column;
    int first;
    int count;
    int straddle;
    int64_t split;
};

std::vector<ColumnRun> ColumnRuns(int sourceWidth, int width, float ratioX) {
    std::vector<ColumnRun> runs;
    ColumnRun run{0, 0, 0, -1, 0};
    float boundary = ratioX - 1.0f;
    for (int l = 0; l < sourceWidth; ++l) {
        if (double(l) < double(boundary)) {
            ++run.count;
            continue;
        }
        run.straddle = l;
        run.split = int64_t((double(l) - double(boundary)) * 1000.0);
        runs.push_back(run);
        boundary += ratioX;
        // Rounding of the boundaries may find one straddle too many at the
        // end; its share goes to the spare entries.
        run = ColumnRun{std::min(run.column + 1, width), l + 1, 0, -1, 0};
    }
    if (run.count > 0)
        runs.push_back(run);
    return runs;
}

// Per channel, the sum of `count` pixels from `pixel`; false when every
// one is blank (the sums are then zero), which is most of a drawn mask.
[[gnu::always_inline]] inline bool SumPixels(const BYTE* pixel, int count, int64_t sum[kChannels]) {
    uint32_t total[kChannels] = {};
    uint32_t seen = 0;
    for (int i = 0; i < count; ++i, pixel += kChannels) {
        uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        if (word == 0)
            continue;
        seen |= word;
        for (int k = 0; k < kChannels; ++k)
            total[k] += (word >> (8 * k)) & 0xFFu;
    }
    for (int k = 0; k < kChannels; ++k)
        sum[k] = total[k];
    return seen != 0;
}

// A product of a value and area weights in millionths, truncated to
// thousandths as the signed division does; the weights are almost always
// non-negative, where the unsigned division is much cheaper.
[[gnu::always_inline]] inline int64_t Thousandths(int64_t product) {
    return product >= 0 ? int64_t(uint64_t(product) / uint64_t(kWhole)) : product / kWhole;
}

[[gnu::always_inline]] inline bool IsBlank(const BYTE* pixel) {
    uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    return word == 0;
}

// ---- Area averaging with every share between 0 and a whole -----------------
// Then every term is a product of a byte and weights of at most a whole, and
// the sums fit 32 bits: the terms are added in vectors of the four channels.
// Rows wholly inside an output row only ever add value x column weight, so
// they are first summed per source column and weighted once per output row;
// the straddling rows keep their four truncated shares per straddling pixel.

using Lanes = uint32_t __attribute__((vector_size(16)));
using SignedLanes = int32_t __attribute__((vector_size(16)));
using Quotients = double __attribute__((vector_size(32)));
using Pairs = uint64_t __attribute__((vector_size(16)));
using Sums4 = uint16_t __attribute__((vector_size(8)));

// The most rows wholly inside one output row whose column sums fit 16 bits.
constexpr int kMaxInsideRows = 257;
// One term is at most a byte times a whole.
constexpr int64_t kMaxTerm = 255 * kWhole;

// The shares of one output column: whole source columns, the straddling
// column it shares with the next output column and the one it shares with
// the previous output column.
struct AreaColumn {
    int first = 0;
    int count = 0;
    int own = -1;
    uint32_t ownShare = 0;
    int left = -1;
    uint32_t leftShare = 0;
};

struct AreaPlan {
    std::vector<AreaColumn> columns;
    // Per source row: -1 inside an output row, else the thousandths that go
    // to the next output row.
    std::vector<int32_t> rowNext;
    // Per source column, the output column of its first share (the next
    // one takes the rest of a straddling column); `width` past the end.
    std::vector<int> outputOf;
    // A straddling row writes the columns up to this one.
    int lastWritten = 0;
};

// False when a share lies outside 0 .. a whole or a sum could pass 31 bits;
// those reductions take the general road.
bool MakeAreaPlan(const std::vector<ColumnRun>& runs, int width, int height, int sourceWidth,
                  int sourceHeight, float ratioY, AreaPlan& plan) {
    plan.columns.assign(size_t(width), AreaColumn{});
    plan.outputOf.clear();
    int straddles = 0;
    for (const ColumnRun& run : runs) {
        plan.outputOf.insert(plan.outputOf.end(), size_t(run.count) + (run.straddle >= 0),
                             run.column);
        if (run.straddle >= 0)
            ++straddles;
        if (run.column >= width)
            continue;
        AreaColumn& column = plan.columns[size_t(run.column)];
        column.first = run.first;
        column.count = run.count;
        if (run.straddle < 0)
            continue;
        if (run.split < 0 || run.split > kWhole)
            return false;
        column.own = run.straddle;
        column.ownShare = uint32_t(kWhole - run.split);
        if (run.column + 1 < width) {
            plan.columns[size_t(run.column) + 1].left = run.straddle;
            plan.columns[size_t(run.column) + 1].leftShare = uint32_t(run.split);
        }
    }
    if (plan.outputOf.size() != size_t(sourceWidth))
        return false;
    plan.lastWritten = std::min(straddles, width - 1);
    int64_t columnSources = 0;
    for (const AreaColumn& column : plan.columns)
        columnSources = std::max<int64_t>(columnSources, int64_t(column.count) + (column.own >= 0) +
                                                             (column.left >= 0));

    // The same boundaries, in the same single precision, as the general road.
    plan.rowNext.assign(size_t(sourceHeight), -1);
    float rowBoundary = ratioY - 1.0f;
    int inside = 0;
    int64_t rowSources = 0;
    bool straddledBefore = false;
    int outRow = 0;
    for (int u = 0; u < sourceHeight && outRow < height; ++u) {
        if (double(u) < double(rowBoundary)) {
            ++inside;
            continue;
        }
        const int64_t rowNext = int64_t((double(u) - double(rowBoundary)) * 1000.0);
        if (rowNext < 0 || rowNext > kWhole || inside > kMaxInsideRows)
            return false;
        plan.rowNext[size_t(u)] = int32_t(rowNext);
        rowSources = std::max<int64_t>(rowSources, inside + 1 + straddledBefore);
        straddledBefore = true;
        inside = 0;
        rowBoundary += ratioY;
        ++outRow;
    }
    if (inside > kMaxInsideRows)
        return false;
    rowSources = std::max<int64_t>(rowSources, inside + straddledBefore);
    return columnSources * rowSources * kMaxTerm <= INT32_MAX;
}

// Widened through eight bytes and eight 16-bit values, which compile to two
// unpacking steps where four bytes straight to 32 bits go lane by lane.
[[gnu::always_inline]] inline Lanes LoadPixel(const BYTE* pixel) {
#if defined(__SSE2__)
    uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i narrow = _mm_cvtsi32_si128(int(word));
    return Lanes(_mm_unpacklo_epi16(_mm_unpacklo_epi8(narrow, zero), zero));
#else
    Bytes8 bytes{};
    std::memcpy(&bytes, pixel, kChannels);
    const Sums8 wide = __builtin_convertvector(bytes, Sums8);
    return __builtin_convertvector(__builtin_shufflevector(wide, wide, 0, 1, 2, 3), Lanes);
#endif
}

[[gnu::always_inline]] inline Lanes LoadSums(const uint16_t* sums) {
    Sums4 lanes;
    std::memcpy(&lanes, sums, sizeof lanes);
    return __builtin_convertvector(lanes, Lanes);
}

// columns[i] (+)= row[i], eight values at a time.
template <bool kAdd> void AddRow(uint16_t* columns, const BYTE* row, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Sums8 sum = Widen(row + i);
        if constexpr (kAdd) {
            Sums8 before;
            std::memcpy(&before, columns + i, sizeof before);
            sum += before;
        }
        std::memcpy(columns + i, &sum, sizeof sum);
    }
    for (; i < count; ++i)
        columns[i] = uint16_t((kAdd ? columns[i] : 0) + row[i]);
}

// The output columns that the non-blank pixels of a row reach, from
// `first` to `last`; first > last for a blank row. Blank pairs of pixels
// are skipped a word at a time.
struct Span {
    int first;
    int last;
    bool Empty() const { return first > last; }
};

// Whether the pixels from `first` to before `end` are all grey: blue, green
// and red equal and the fourth byte 0, as a drawn mask is.
bool GreyPixels(const BYTE* row, int first, int end) {
    Lanes mixed{};
    int i = first;
    for (; i + 4 <= end; i += 4) {
        Lanes words;
        std::memcpy(&words, row + size_t(i) * kChannels, sizeof words);
        const Lanes blue = words & 0xFFu;
        mixed |= words ^ (blue | (blue << 8) | (blue << 16));
    }
    uint32_t rest = 0;
    for (; i < end; ++i) {
        uint32_t word;
        std::memcpy(&word, row + size_t(i) * kChannels, sizeof word);
        rest |= word ^ ((word & 0xFFu) * 0x010101u);
    }
    const Pairs halves = Pairs(mixed);
    return (halves[0] | halves[1] | rest) == 0;
}

// With `grey` set, it is cleared when a non-blank pixel of the row is not
// grey.
Span OutputSpan(const BYTE* row, int pixels, const std::vector<int>& outputOf, int width,
                bool& grey) {
    auto blankPair = [&](int at) {
        uint64_t word;
        std::memcpy(&word, row + size_t(at) * kChannels, sizeof word);
        return word == 0;
    };
    auto blankFour = [&](int at) {
        uint64_t words[2];
        std::memcpy(words, row + size_t(at) * kChannels, sizeof words);
        return (words[0] | words[1]) == 0;
    };
    int first = 0;
    while (first + 4 <= pixels && blankFour(first))
        first += 4;
    while (first + 2 <= pixels && blankPair(first))
        first += 2;
    while (first < pixels && IsBlank(row + size_t(first) * kChannels))
        ++first;
    if (first == pixels)
        return Span{1, 0};
    int end = pixels;
    while (end - 4 >= first && blankFour(end - 4))
        end -= 4;
    while (end - 2 >= first && blankPair(end - 2))
        end -= 2;
    while (end > first && IsBlank(row + size_t(end - 1) * kChannels))
        --end;
    if (grey && !GreyPixels(row, first, end))
        grey = false;
    return Span{std::min(outputOf[size_t(first)], width - 1),
                std::min(outputOf[size_t(end - 1)] + 1, width - 1)};
}

Span Union(Span a, Span b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return Span{std::min(a.first, b.first), std::max(a.last, b.last)};
}

// Whether `count` pixels, or their 16-bit column sums, are all zero.
[[gnu::always_inline]] inline bool BlankPixels(const BYTE* pixel, int count) {
    uint32_t seen = 0;
    for (int i = 0; i < count; ++i, pixel += kChannels) {
        uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        seen |= word;
    }
    return seen == 0;
}

[[gnu::always_inline]] inline bool BlankSums(const uint16_t* sums, int count) {
    uint64_t seen = 0;
    for (int i = 0; i < count; ++i, sums += kChannels) {
        uint64_t word;
        std::memcpy(&word, sums, sizeof word);
        seen |= word;
    }
    return seen == 0;
}

// A byte times weights in millionths, truncated to thousandths. In double
// precision the product's error stays below 1e-9 while the exact quotient
// lies 0.0005 or more from an integer once 0.0005 is added (its remainder
// is a whole number of thousandths), so the truncation lands on the integer
// division's result; the 32-bit multiply it replaces takes several steps.
[[gnu::always_inline]] inline Lanes ShareOf(const Quotients& value, double weight) {
    const Quotients product = value * weight + 0.0005;
    return Lanes(__builtin_convertvector(product, SignedLanes));
}

[[gnu::always_inline]] inline void LoadValues(const BYTE* pixel, Quotients& values) {
    values = __builtin_convertvector(SignedLanes(LoadPixel(pixel)), Quotients);
}

void AverageAreas(BYTE* target, int width, int height, const BYTE* source, int sourceWidth,
                  int sourceHeight, int64_t divisor, const AreaPlan& plan) {
    const size_t sourceValues = size_t(sourceWidth) * kChannels;
    // Sums of the rows wholly inside the current output row, per source
    // value, and the shares that the last straddling row left for it.
    std::vector<uint16_t> insideSums(sourceValues, 0);
    std::vector<Lanes> carried(size_t(width), Lanes{});
    // While every pixel met so far is grey, one channel is averaged and
    // copied to the other two; the fourth stays 0. The first other pixel
    // moves the carried shares into all channels.
    bool grey = true;
    std::vector<uint32_t> carriedGrey(size_t(width), 0);
    auto spanOf = [&](const BYTE* row) {
        const bool wasGrey = grey;
        const Span span = OutputSpan(row, sourceWidth, plan.outputOf, width, grey);
        if (wasGrey && !grey) {
            for (size_t c = 0; c < size_t(width); ++c) {
                const uint32_t value = carriedGrey[c];
                carried[c] = Lanes{value, value, value, 0};
            }
        }
        return span;
    };
    int insideRows = 0;
    // Outside these output columns the carried shares and the inside rows'
    // sums give nothing.
    Span carriedSpan{1, 0};
    Span insideSpan{1, 0};
    int outRow = 0;
    const double divisorValue = double(divisor);

    // sum / divisor: the quotient of two integers below 2^53 in double
    // precision truncates to the exact one.
    auto write = [&](int column, Lanes sum) {
        BYTE* out = target + (size_t(outRow) * size_t(width) + size_t(column)) * kChannels;
        const Pairs halves = Pairs(sum);
        if ((halves[0] | halves[1]) == 0) {
            std::memset(out, 0, kChannels);
            return;
        }
        const Quotients quotient =
            __builtin_convertvector(SignedLanes(sum), Quotients) / divisorValue;
        // The low byte of each lane, as the byte cast keeps it; two lanes
        // per 64-bit half are joined by a shift.
        Pairs pairs = Pairs(Lanes(__builtin_convertvector(quotient, SignedLanes)) & 0xFFu);
        pairs |= pairs >> 24;
        const uint32_t word = uint32_t(pairs[0] & 0xFFFFu) | uint32_t((pairs[1] & 0xFFFFu) << 16);
        std::memcpy(out, &word, sizeof word);
    };
    auto writeGrey = [&](int column, uint32_t sum) {
        uint32_t word = 0;
        if (sum != 0)
            word = (uint32_t(double(sum) / divisorValue) & 0xFFu) * 0x010101u;
        std::memcpy(target + (size_t(outRow) * size_t(width) + size_t(column)) * kChannels, &word,
                    sizeof word);
    };
    auto insideGrey = [&](const AreaColumn& column) {
        const uint16_t* sums = insideSums.data();
        uint32_t whole = 0;
        for (int i = 0; i < column.count; ++i)
            whole += sums[size_t(column.first + i) * kChannels];
        uint32_t sum = whole * uint32_t(kWhole);
        if (column.own >= 0)
            sum += sums[size_t(column.own) * kChannels] * column.ownShare;
        if (column.left >= 0)
            sum += sums[size_t(column.left) * kChannels] * column.leftShare;
        return sum;
    };
    // What the inside rows give one output column; blank sums, most of a
    // mask, skip their products.
    auto insideShare = [&](const AreaColumn& column, Lanes& sum) {
        const uint16_t* sums = insideSums.data() + size_t(column.first) * kChannels;
        if (!BlankSums(sums, column.count)) {
            Lanes whole{};
            for (int i = 0; i < column.count; ++i, sums += kChannels)
                whole += LoadSums(sums);
            sum += whole * uint32_t(kWhole);
        }
        auto add = [&](int at, uint32_t share) {
            const uint16_t* shared = insideSums.data() + size_t(at) * kChannels;
            uint64_t bits;
            std::memcpy(&bits, shared, sizeof bits);
            if (bits != 0)
                sum += LoadSums(shared) * share;
        };
        if (column.own >= 0)
            add(column.own, column.ownShare);
        if (column.left >= 0)
            add(column.left, column.leftShare);
    };

    for (int u = 0; u < sourceHeight; ++u) {
        const BYTE* row = source + size_t(u) * sourceValues;
        const int32_t rowNext = plan.rowNext[size_t(u)];
        if (rowNext < 0) {
            // A blank row adds nothing.
            const Span span = spanOf(row);
            if (span.Empty())
                continue;
            insideSpan = Union(insideSpan, span);
            if (insideRows == 0)
                AddRow<false>(insideSums.data(), row, sourceValues);
            else
                AddRow<true>(insideSums.data(), row, sourceValues);
            ++insideRows;
            continue;
        }
        const uint32_t rowCurrent = uint32_t(kWhole - rowNext);
        const uint32_t below = uint32_t(rowNext);
        const double currentShare = double(rowCurrent) / double(kWhole);
        const double belowShare = double(below) / double(kWhole);
        const Span rowSpan = spanOf(row);
        const bool blank = rowSpan.Empty();
        // Columns that nothing reaches are blank: the margins and the gaps
        // between lines of a drawn mask.
        const Span live = Union(Union(carriedSpan, insideSpan), rowSpan);
        BYTE* outRowBits = target + size_t(outRow) * size_t(width) * kChannels;
        const int firstLive = live.Empty() ? plan.lastWritten + 1 : live.first;
        std::memset(outRowBits, 0, size_t(std::min(firstLive, plan.lastWritten + 1)) * kChannels);
        if (!live.Empty() && live.last < plan.lastWritten)
            std::memset(outRowBits + size_t(live.last + 1) * kChannels, 0,
                        size_t(plan.lastWritten - live.last) * kChannels);
        for (int c = live.first; grey && c <= live.last; ++c) {
            const AreaColumn& column = plan.columns[size_t(c)];
            uint32_t sum = carriedGrey[size_t(c)];
            if (insideRows > 0)
                sum += insideGrey(column);
            uint32_t next = 0;
            if (!blank) {
                uint32_t whole = 0;
                for (int i = 0; i < column.count; ++i)
                    whole += row[size_t(column.first + i) * kChannels];
                sum += whole * rowCurrent;
                next = whole * below;
                auto share = [&](int at, uint32_t columnShare) {
                    const uint32_t value = row[size_t(at) * kChannels];
                    if (value == 0)
                        return;
                    sum += value * (rowCurrent * columnShare) / uint32_t(kWhole);
                    next += value * (below * columnShare) / uint32_t(kWhole);
                };
                if (column.own >= 0)
                    share(column.own, column.ownShare);
                if (column.left >= 0)
                    share(column.left, column.leftShare);
            }
            carriedGrey[size_t(c)] = next;
            if (c <= plan.lastWritten)
                writeGrey(c, sum);
        }
        for (int c = live.first; !grey && c <= live.last; ++c) {
            const AreaColumn& column = plan.columns[size_t(c)];
            Lanes sum = carried[size_t(c)];
            if (insideRows > 0)
                insideShare(column, sum);
            Lanes next{};
            if (!blank) {
                const BYTE* pixel = row + size_t(column.first) * kChannels;
                if (!BlankPixels(pixel, column.count)) {
                    Lanes whole{};
                    for (int i = 0; i < column.count; ++i, pixel += kChannels)
                        whole += LoadPixel(pixel);
                    sum += whole * rowCurrent;
                    next = whole * below;
                }
                if (column.own >= 0) {
                    const BYTE* shared = row + size_t(column.own) * kChannels;
                    if (!IsBlank(shared)) {
                        Quotients value;
                        LoadValues(shared, value);
                        sum += ShareOf(value, currentShare * double(column.ownShare));
                        next += ShareOf(value, belowShare * double(column.ownShare));
                    }
                }
                if (column.left >= 0) {
                    const BYTE* shared = row + size_t(column.left) * kChannels;
                    if (!IsBlank(shared)) {
                        Quotients value;
                        LoadValues(shared, value);
                        sum += ShareOf(value, currentShare * double(column.leftShare));
                        next += ShareOf(value, belowShare * double(column.leftShare));
                    }
                }
            }
            carried[size_t(c)] = next;
            if (c <= plan.lastWritten)
                write(c, sum);
        }
        carriedSpan = rowSpan;
        insideRows = 0;
        insideSpan = Span{1, 0};
        if (++outRow >= height)
            return;
    }
    for (int c = 0; grey && c < width; ++c)
        writeGrey(c, carriedGrey[size_t(c)] +
                         (insideRows > 0 ? insideGrey(plan.columns[size_t(c)]) : 0u));
    for (int c = 0; !grey && c < width; ++c) {
        Lanes sum = carried[size_t(c)];
        if (insideRows > 0)
            insideShare(plan.columns[size_t(c)], sum);
        write(c, sum);
    }
}

} // namespace

void CQELDib::DownsampleByFactor(const CQELDib& source) {
    if (!m_bits || m_width == 0 || m_height == 0 || !source.m_bits)
        return;
    int factorX = source.m_width / m_width;
    int factorY = source.m_height / m_height;
    if (factorX < 1 || factorY < 1)
        return;
    if (int64_t(source.m_width) != int64_t(m_width) * factorX ||
        int64_t(source.m_height) != int64_t(m_height) * factorY)
        return;
#if defined(__SSE2__)
    if (factorX == 2 && factorY == 2 && DibFastPathsEnabled()) {
        BoxFilterTwoByTwo(m_bits, m_width, m_height, source.m_bits, source.m_height,
                          StoredPixels());
        return;
    }
#endif
    if (2 * int64_t(factorX) * factorY <= kMaxScaledSamples)
        BoxFilterScaled(m_bits, m_width, m_height, source.m_bits, source.m_height, factorX,
                        factorY);
    else
        BoxFilterDivided(m_bits, m_width, m_height, source.m_bits, source.m_height, factorX,
                         factorY);
}

void CQELDib::DownsampleMergedOutline(CQELDib& mask, uint32_t white, uint32_t black, COLORREF fill,
                                      COLORREF colour) {
#if defined(__SSE2__)
    if (m_bits && m_width > 0 && m_height > 0 && mask.m_bits &&
        int64_t(mask.m_width) == 2 * int64_t(m_width) &&
        int64_t(mask.m_height) == 2 * int64_t(m_height) && DibFastPathsEnabled()) {
        const uint32_t outline = ColorToPixel(colour);
        const MergedOutlinePixels merged{white, black, ColorToPixel(fill), outline,
                                         (outline & 0x00FFFFFFu) | 0xFF000000u};
        BoxFilterTwoByTwo(m_bits, m_width, m_height, mask.m_bits, mask.m_height, merged);
        return;
    }
#endif
    mask.MergeOutlineFlat(white, black, fill, colour);
    DownsampleByFactor(mask);
}

void CQELDib::DownsampleFrom(const CQELDib& source) {
    if (!m_bits || m_width == 0 || m_height == 0 || !source.m_bits)
        return;
    // The ratios and the running boundaries are single precision; the
    // products with them are taken in double.
    const float ratioY = float(source.m_height) / float(m_height);
    if (ratioY < 1.0f)
        return;
    const float ratioX = float(source.m_width) / float(m_width);
    const int64_t divisor = int64_t(double(ratioX) * 1000.0 * double(ratioY));
    // Only a source far narrower than this raster gets here; it has no area
    // to average.
    if (divisor <= 0)
        return;

    const int width = m_width;
    const int sourceWidth = source.m_width;
    const std::vector<ColumnRun> runs = ColumnRuns(sourceWidth, width, ratioX);
    if (DibFastPathsEnabled()) {
        AreaPlan plan;
        if (MakeAreaPlan(runs, width, m_height, sourceWidth, source.m_height, ratioY, plan)) {
            AverageAreas(m_bits, width, m_height, source.m_bits, sourceWidth, source.m_height,
                         divisor, plan);
            return;
        }
    }
    const size_t entries = (size_t(width) + kSparePixels) * kChannels;
    std::vector<int64_t> first(entries, 0);
    std::vector<int64_t> second(entries, 0);
    int64_t* current = first.data();
    int64_t* next = second.data();
    int outRow = 0;
    float rowBoundary = ratioY - 1.0f;

    // sum / divisor for the output bytes, through the reciprocal and one
    // correction step: a 64-bit division per channel would dominate the loop.
    const double reciprocal = 1.0 / double(divisor);
    auto divide = [&](int64_t sum) {
        if (sum < 0)
            return sum / divisor;
        int64_t quotient = int64_t(double(sum) * reciprocal);
        if (quotient * divisor > sum)
            --quotient;
        else if ((quotient + 1) * divisor <= sum)
            ++quotient;
        return quotient;
    };
    auto writePixel = [&](int column) {
        if (outRow >= m_height || column >= width)
            return;
        BYTE* out = m_bits + (size_t(outRow) * size_t(width) + size_t(column)) * kChannels;
        const int64_t* sum = current + size_t(column) * kChannels;
        if ((sum[0] | sum[1] | sum[2] | sum[3]) == 0) {
            std::memset(out, 0, kChannels);
            return;
        }
        for (int k = 0; k < kChannels; ++k)
            out[k] = BYTE(divide(sum[k]));
    };

    for (int u = 0; u < source.m_height; ++u) {
        const BYTE* row = source.m_bits + size_t(u) * size_t(sourceWidth) * kChannels;
        if (double(u) < double(rowBoundary)) {
            // A row wholly inside the current output row.
            for (const ColumnRun& run : runs) {
                int64_t* sum = current + size_t(run.column) * kChannels;
                int64_t whole[kChannels];
                if (SumPixels(row + size_t(run.first) * kChannels, run.count, whole)) {
                    for (int k = 0; k < kChannels; ++k)
                        sum[k] += whole[k] * kWhole;
                }
                if (run.straddle < 0)
                    continue;
                const BYTE* pixel = row + size_t(run.straddle) * kChannels;
                if (IsBlank(pixel))
                    continue;
                for (int k = 0; k < kChannels; ++k) {
                    sum[k] += pixel[k] * (kWhole - run.split);
                    sum[k + kChannels] += pixel[k] * run.split;
                }
            }
            continue;
        }

        // This row straddles two output rows: every contribution is split
        // four ways, value * row weight * column weight / 1000, and the
        // current output row is finished.
        const int64_t rowNext = int64_t((double(u) - double(rowBoundary)) * 1000.0);
        const int64_t rowCurrent = kWhole - rowNext;
        int written = 0;
        for (const ColumnRun& run : runs) {
            int64_t* sum = current + size_t(run.column) * kChannels;
            int64_t* below = next + size_t(run.column) * kChannels;
            int64_t whole[kChannels];
            if (SumPixels(row + size_t(run.first) * kChannels, run.count, whole)) {
                for (int k = 0; k < kChannels; ++k) {
                    sum[k] += whole[k] * rowCurrent;
                    below[k] += whole[k] * rowNext;
                }
            }
            if (run.straddle < 0)
                continue;
            const BYTE* pixel = row + size_t(run.straddle) * kChannels;
            if (IsBlank(pixel)) {
                // Most of a drawn mask is blank: its shares are all zero.
                std::fill(below + kChannels, below + 2 * kChannels, int64_t(0));
            } else {
                const int64_t columnNext = run.split;
                const int64_t columnCurrent = kWhole - columnNext;
                const int64_t weights[4] = {rowCurrent * columnCurrent, rowCurrent * columnNext,
                                            rowNext * columnCurrent, rowNext * columnNext};
                for (int k = 0; k < kChannels; ++k) {
                    const int64_t value = pixel[k];
                    sum[k] += Thousandths(value * weights[0]);
                    sum[k + kChannels] += Thousandths(value * weights[1]);
                    below[k] += Thousandths(value * weights[2]);
                    // Set, not added: the entry still holds sums of an output
                    // row that is already written.
                    below[k + kChannels] = Thousandths(value * weights[3]);
                }
            }
            // The output column is complete.
            writePixel(run.column);
            written = run.column + 1;
        }
        if (written < width)
            writePixel(written);
        std::swap(current, next);
        std::fill(next, next + kChannels, int64_t(0));
        ++outRow;
        rowBoundary += ratioY;
    }
    if (outRow < m_height) {
        for (int column = 0; column < width; ++column)
            writePixel(column);
    }
}

void CQELDib::ResampleNearest(const CQELDib& source) {
    if (!m_bits || !source.m_bits)
        return;
    int stepX = source.m_width / m_width;
    int stepY = source.m_height / m_height;
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits);
    const auto* from = reinterpret_cast<const uint32_t*>(source.m_bits);
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* sourceRow = from + size_t(y) * size_t(stepY) * size_t(source.m_width);
        uint32_t* row = pixels + size_t(y) * size_t(m_width);
        for (int x = 0; x < m_width; ++x)
            row[x] = sourceRow[size_t(x) * size_t(stepX)];
    }
}
