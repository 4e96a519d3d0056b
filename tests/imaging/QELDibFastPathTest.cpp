// The raster operations' fast roads against the general road or the
// per-pixel rule: the same mixed rasters, transferred, masked, merged and
// shrunk, must give the same bytes.
#include "imaging/QELDibFastPaths.h"
#include "imaging/QELDibTestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sets whether the fast paths run, and puts them back on when done.
class DibFastPaths {
public:
    explicit DibFastPaths(bool enabled) { SetDibFastPathsEnabled(enabled); }
    ~DibFastPaths() { SetDibFastPathsEnabled(true); }
    DibFastPaths(const DibFastPaths&) = delete;
    DibFastPaths& operator=(const DibFastPaths&) = delete;
};

// Every byte of the raster from a fixed noise; with `levels`, the
// transparency bytes come from that short list so that the special values
// (0, 255, a key) occur often.
void FillNoise(CQELDib& dib, uint32_t seed, const std::vector<BYTE>& levels = {}) {
    BYTE* bytes = dib.GetBits();
    const size_t count = size_t(dib.GetWidth()) * size_t(dib.GetHeight()) * 4;
    for (size_t k = 0; k < count; ++k) {
        seed = seed * 1103515245u + 12345u;
        const BYTE value = BYTE(seed >> 16);
        bytes[k] = k % 4 == 3 && !levels.empty() ? levels[value % levels.size()] : value;
    }
}

// Grey noise with blank stretches: blue, green and red equal, the fourth
// byte 0.
void FillGrey(CQELDib& dib, uint32_t seed) {
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const BYTE value = (x / 5 + y / 3) % 3 == 0 ? BYTE(0) : BYTE(seed >> 16);
            BYTE* pixel = dib.PixelAt(x, y);
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 0;
        }
}

std::vector<BYTE> BytesOf(const CQELDib& dib) {
    const BYTE* bytes = dib.GetBits();
    return std::vector<BYTE>(bytes, bytes + size_t(dib.GetWidth()) * size_t(dib.GetHeight()) * 4);
}

// The first pixel where the two roads differ, -1 when none does; the
// message names its bytes on both roads.
::testing::AssertionResult SameBytes(const std::vector<BYTE>& fast,
                                     const std::vector<BYTE>& general) {
    if (fast.size() != general.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (size_t k = 0; k < fast.size(); ++k) {
        if (fast[k] == general[k])
            continue;
        const size_t pixel = k / 4;
        auto bytes = [&](const std::vector<BYTE>& all) {
            return testing::PrintToString(
                std::vector<int>(all.begin() + long(pixel * 4), all.begin() + long(pixel * 4 + 4)));
        };
        return ::testing::AssertionFailure()
               << "pixel " << pixel << ": fast " << bytes(fast) << ", general " << bytes(general);
    }
    return ::testing::AssertionSuccess();
}

class DibFastPath : public DibTest {
protected:
    void SetUp() override {
        DibTest::SetUp();
        CQELMain::SetViewState(RECT{0, 0, 1000, 800}, 1, 1, 0, 0);
        CQELMain::ResetTransform();
    }
};

using Transfer = std::function<void(CQELDib&, const CQELDib&)>;

struct Placement {
    std::string name;
    CQELMatrix matrix;
    double viewScale;
    POINT sourceOrigin;
    POINT destinationOrigin;
};

// Whole and fractional offsets, scales both ways, a mirror, a zoomed view
// and a destination that reaches past the source on every side, through
// every transfer.
TEST_F(DibFastPath, MappedTransfersWithoutRotationMatchTheGeneralWalk) {
    const std::vector<Placement> placements = {
        {"whole offset", CQELMatrix{1, 0, 0, 1, 3, -2}, 1, {4, 5}, {0, 0}},
        {"whole offset past every edge", CQELMatrix{1, 0, 0, 1, 0, 0}, 1, {0, 0}, {-6, -4}},
        {"fractional offset", CQELMatrix{1, 0, 0, 1, 2.25, -1.5}, 1, {3, 2}, {0, 1}},
        {"enlarged", CQELMatrix{1.7, 0, 0, 2.3, 1, 1}, 1, {0, 0}, {-3, -2}},
        {"reduced", CQELMatrix{0.6, 0, 0, 0.45, -2, 0.5}, 1, {1, 1}, {2, -1}},
        {"mirrored", CQELMatrix{-1, 0, 0, 1, 30, 0}, 1, {0, 0}, {0, 0}},
        {"zoomed view", CQELMatrix{1, 0, 0, 1, 5, 7}, 1.5, {2, 3}, {4, 6}},
    };
    const std::vector<std::pair<std::string, Transfer>> transfers = {
        {"BlendMapped", &CQELDib::BlendMapped},
        {"CopyMapped", &CQELDib::CopyMapped},
        {"BlendMappedSmooth", &CQELDib::BlendMappedSmooth},
        {"CopyMappedSmooth", &CQELDib::CopyMappedSmooth},
        {"BlendMappedUnder", &CQELDib::BlendMappedUnder},
        {"BlendMappedUnderSmooth", &CQELDib::BlendMappedUnderSmooth},
        {"CrossFadeMapped", [](CQELDib& d, const CQELDib& s) { d.CrossFadeMapped(s, 100); }},
        {"CrossFadeMappedSmooth",
         [](CQELDib& d, const CQELDib& s) { d.CrossFadeMappedSmooth(s, 100); }},
    };
    // Noise, and the same with the transparency in runs of five pixels: the
    // runs reach whole blocks of opaque and of transparent pixels.
    CQELDib noise;
    ASSERT_TRUE(noise.CreateBlank(29, 17));
    FillNoise(noise, 7, {0, 0, 255, 255, 1, 127, 254});
    CQELDib runs(noise);
    for (int y = 0; y < runs.GetHeight(); ++y)
        for (int x = 0; x < runs.GetWidth(); ++x)
            runs.PixelAt(x, y)[3] = runs.PixelAt(x - x % 5, y)[3];
    for (const Placement& placement : placements)
        for (CQELDib* source : {&noise, &runs})
            for (const auto& [name, transfer] : transfers) {
                SCOPED_TRACE(placement.name + ", " + name +
                             (source == &runs ? ", transparency in runs" : ""));
                CQELMain::SetViewState(RECT{0, 0, 1000, 800}, placement.viewScale,
                                       placement.viewScale, 0, 0);
                CQELMain::ResetTransform();
                CQELMain::TopMatrix() = placement.matrix;
                source->SetOrigin(placement.sourceOrigin.x, placement.sourceOrigin.y);
                std::vector<BYTE> results[2];
                for (bool fast : {false, true}) {
                    DibFastPaths paths(fast);
                    CQELDib destination;
                    ASSERT_TRUE(destination.CreateBlank(37, 23));
                    // The device's fourth byte is mostly 0.
                    FillNoise(destination, 11, {0, 0, 1, 128, 255});
                    destination.SetOrigin(placement.destinationOrigin.x,
                                          placement.destinationOrigin.y);
                    transfer(destination, *source);
                    results[fast] = BytesOf(destination);
                }
                EXPECT_TRUE(SameBytes(results[1], results[0]));
            }
}

// The merge and mask loops run their bulk in blocks of four pixels and the
// rest one by one: on a raster of 7 x 3 pixels every case lands in both
// parts, and each pixel must follow the per-pixel rule.
TEST_F(DibFastPath, MaskAndMergeFollowTheirRuleInTheBulkAndTheRest) {
    constexpr int kWidth = 7;
    constexpr int kHeight = 3;
    CQELDib mask;
    ASSERT_TRUE(mask.CreateBlank(kWidth, kHeight));
    const std::vector<uint32_t> colours = {0x00FFFFFF, 0x00000000, 0x00888888,
                                           0x7F888888, 0x12FFFFFF, 0x00FFFFFE};
    auto* words = reinterpret_cast<uint32_t*>(mask.GetBits());
    for (int i = 0; i < kWidth * kHeight; ++i)
        words[i] = colours[size_t(i * 5 % 6)];
    const std::vector<uint32_t> drawn(words, words + kWidth * kHeight);
    mask.MaskFromKeyColors(0x00FFFFFF, 0, 0x00000000, 255, 238);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint32_t colour = drawn[size_t(i)] & 0x00FFFFFF;
        const uint32_t transparency = colour == 0x00FFFFFF ? 0 : colour == 0 ? 255 : 238;
        EXPECT_EQ(words[i], 0x00FFFFFF | transparency << 24) << "mask pixel " << i;
    }

    // Transparency bytes 0, 238 (the key), 255 and one to leave alone.
    CQELDib merged;
    CQELDib fill;
    ASSERT_TRUE(merged.CreateBlank(kWidth, kHeight));
    ASSERT_TRUE(fill.CreateBlank(kWidth, kHeight));
    FillNoise(merged, 3, {0, 238, 255, 100});
    FillNoise(fill, 5);
    const std::vector<BYTE> before = BytesOf(merged);
    merged.MergeOutline(0, fill, 238, 255, 0x40112233);
    const auto* mergedWords = reinterpret_cast<const uint32_t*>(merged.GetBits());
    const auto* fillWords = reinterpret_cast<const uint32_t*>(fill.GetBits());
    const auto* beforeWords = reinterpret_cast<const uint32_t*>(before.data());
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint32_t t = beforeWords[i] >> 24;
        const uint32_t expected = t == 238   ? 0x40332211u
                                  : t == 0   ? fillWords[i]
                                  : t == 255 ? 0xFF332211u
                                             : beforeWords[i];
        EXPECT_EQ(mergedWords[i], expected) << "merged pixel " << i;
    }
}

struct BoxCase {
    int width;
    int height;
    int factorX;
    int factorY;
    bool full = false;
};

// The box filter sums source rows in blocks of 16 bytes and the rest one by
// one; widths whose rows end in both parts, and unequal factors, must give
// (sum of the block and the block one row further) x trunc(256 / samples)
// >> 8 on every byte.
TEST_F(DibFastPath, BoxFilterFollowsItsRuleInTheBulkAndTheRest) {
    // Two by two, the renderer's factor, also on one pixel, on an even
    // width and with every byte 255, the largest sums.
    const std::vector<BoxCase> cases = {{7, 5, 2, 2},       {5, 3, 3, 3},      {9, 4, 2, 1},
                                        {3, 6, 1, 4},       {1, 1, 2, 2},      {16, 3, 2, 2},
                                        {6, 4, 2, 2, true}, {5, 2, 3, 2, true}};
    for (const BoxCase& box : cases) {
        SCOPED_TRACE(testing::Message() << box.width << " x " << box.height << " by " << box.factorX
                                        << ", " << box.factorY);
        const int sourceWidth = box.width * box.factorX;
        const int sourceHeight = box.height * box.factorY;
        CQELDib source;
        ASSERT_TRUE(source.CreateBlank(sourceWidth, sourceHeight));
        if (box.full)
            FillBytes(source, {255, 255, 255, 255});
        else
            FillNoise(source, 9);
        CQELDib target;
        ASSERT_TRUE(target.CreateBlank(box.width, box.height));
        target.DownsampleByFactor(source);
        const int scale = 256 / (2 * box.factorX * box.factorY);
        const BYTE* from = source.GetBits();
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                for (int k = 0; k < 4; ++k) {
                    int sum = 0;
                    for (int sub = 0; sub < box.factorY; ++sub) {
                        const int row = y * box.factorY + sub;
                        const int next = std::min(row + 1, sourceHeight - 1);
                        for (int dx = 0; dx < box.factorX; ++dx) {
                            const int column = x * box.factorX + dx;
                            sum += from[(row * sourceWidth + column) * 4 + k] +
                                   from[(next * sourceWidth + column) * 4 + k];
                        }
                    }
                    ASSERT_EQ(target.GetBits()[(y * box.width + x) * 4 + k], (sum * scale) >> 8)
                        << "pixel " << x << ", " << y << " byte " << k;
                }
    }
}

// A drawn outline mask merged as it shrinks by two against the merge and
// the shrink one after the other on the general road: white, black, the
// outline's grey and noise in every position of a block, on odd and even
// widths and one pixel; keys with a transparency byte match no pixel. With
// `block`, the words come in squares of that side, as a drawn shape's
// inside and outside do, so that whole blocks, and blocks that one word
// fills but for a corner, a row or a column, are met.
TEST_F(DibFastPath, OutlineMergedWhileShrinkingMatchesMergeThenShrink) {
    struct MergeCase {
        int width;
        int height;
        uint32_t white;
        uint32_t black;
        int block = 1;
    };
    const std::vector<MergeCase> cases = {
        {7, 5, 0x00FFFFFF, 0},          {8, 3, 0x00FFFFFF, 0},
        {1, 1, 0x00FFFFFF, 0},          {3, 4, 0x01FFFFFF, 0},
        {5, 2, 0x00888888, 0x00FFFFFF}, {17, 9, 0x00FFFFFF, 0, 5},
        {12, 7, 0x00FFFFFF, 0, 3},      {9, 6, 0x00888888, 0x00FFFFFF, 4}};
    const COLORREF fill = (DWORD(77) << 24) | RGB(10, 200, 30);
    const COLORREF line = RGB(250, 5, 128);
    for (const MergeCase& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << test.width << " x " << test.height << " in blocks of " << test.block);
        CQELDib mask;
        ASSERT_TRUE(mask.CreateBlank(test.width * 2, test.height * 2));
        FillNoise(mask, 17);
        const uint32_t drawn[] = {0x00FFFFFF, 0, 0x00888888, 0xFF000000, 0x12FFFFFF, 0x00123456};
        const int blocksAcross = (mask.GetWidth() + test.block - 1) / test.block;
        std::vector<uint32_t> words;
        uint32_t seed = 3;
        for (int k = 0; k < blocksAcross * ((mask.GetHeight() + test.block - 1) / test.block);
             ++k) {
            seed = seed * 1103515245u + 12345u;
            words.push_back(drawn[(seed >> 16) % 6]);
        }
        for (int y = 0; y < mask.GetHeight(); ++y)
            for (int x = 0; x < mask.GetWidth(); ++x) {
                const uint32_t word = words[size_t(y / test.block * blocksAcross + x / test.block)];
                std::memcpy(mask.PixelAt(x, y), &word, sizeof word);
            }
        CQELDib general;
        CQELDib fast;
        ASSERT_TRUE(general.CreateBlank(test.width, test.height));
        ASSERT_TRUE(fast.CreateBlank(test.width, test.height));
        CQELDib generalMask(mask);
        {
            DibFastPaths off(false);
            general.DownsampleMergedOutline(generalMask, test.white, test.black, fill, line);
        }
        const std::vector<BYTE> drawnBytes = BytesOf(mask);
        fast.DownsampleMergedOutline(mask, test.white, test.black, fill, line);
        EXPECT_TRUE(SameBytes(BytesOf(fast), BytesOf(general)));
        EXPECT_TRUE(BytesOf(mask) == drawnBytes);
    }
}

// Every transparency byte of the mask, in blocks of four and a last odd
// pixel, against the rule: 0 takes the fill's pixel, any other t the fill's
// colour with 255 - ((255 - t) (255 - opacity) >> 8).
TEST_F(DibFastPath, CopyWhereOpaqueFollowsItsRuleInTheBulkAndTheRest) {
    constexpr int kWidth = 257;
    for (int opacity : {0, 1, 64, 255, 0x1FF}) {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity);
        CQELDib mask;
        CQELDib fill;
        ASSERT_TRUE(mask.CreateBlank(kWidth, 1));
        ASSERT_TRUE(fill.CreateBlank(kWidth, 1));
        FillNoise(mask, 13);
        FillNoise(fill, 19);
        auto* words = reinterpret_cast<uint32_t*>(mask.GetBits());
        for (int i = 0; i < kWidth; ++i)
            words[i] = (words[i] & 0x00FFFFFFu) | uint32_t(i % 256) << 24;
        const auto* fillWords = reinterpret_cast<const uint32_t*>(fill.GetBits());
        mask.CopyWhereOpaque(fill, opacity);
        const uint32_t fillOpacity = 255 - uint32_t(opacity & 0xFF);
        for (int i = 0; i < kWidth; ++i) {
            const uint32_t t = uint32_t(i % 256);
            const uint32_t expected = t == 0 ? fillWords[i]
                                             : (fillWords[i] & 0x00FFFFFFu) |
                                                   (255 - (((255 - t) * fillOpacity) >> 8)) << 24;
            ASSERT_EQ(words[i], expected) << "pixel " << i;
        }
    }
}

struct AreaCase {
    const char* name;
    int sourceWidth;
    int sourceHeight;
    int width;
    int height;
};

// The area averaging's fast road (shares of at most a whole, 32-bit sums)
// against the general road over awkward sizes and contents; the target
// starts from noise so that pixels neither road writes are compared too.
// Shapes the fast road declines (wider outputs, huge ratios, many rows per
// output row) must still agree, through the general road.
TEST_F(DibFastPath, AreaAveragingMatchesTheGeneralRoad) {
    const std::vector<AreaCase> sizes = {
        {"one pixel", 1, 1, 1, 1},
        {"two by two to one", 2, 2, 1, 1},
        {"primes", 13, 17, 5, 7},
        {"primes close", 101, 103, 97, 89},
        {"title mask", 296, 113, 109, 79},
        {"same size", 10, 10, 10, 10},
        {"just above whole", 1001, 3, 1000, 2},
        {"just below two", 999, 7, 500, 4},
        {"just above two", 2001, 9, 1000, 4},
        {"very wide", 4000, 2, 37, 1},
        {"very thin", 1, 997, 1, 13},
        {"one column", 31, 5, 1, 5},
        {"inside rows at the limit", 3, 1028, 2, 4},
        {"inside rows past the limit", 3, 1040, 2, 4},
        {"wider output", 7, 9, 20, 4},
        {"taller output", 9, 7, 4, 20},
        {"huge ratio", 700, 700, 3, 2},
    };
    struct Content {
        const char* name;
        std::function<void(CQELDib&)> fill;
    };
    const std::vector<Content> contents = {
        {"noise", [](CQELDib& dib) { FillNoise(dib, 21); }},
        {"blank",
         [](CQELDib& dib) {
             FillBytes(dib, {0, 0, 0, 0});
         }},
        {"opaque white",
         [](CQELDib& dib) {
             FillBytes(dib, {255, 255, 255, 0});
         }},
        {"every byte full",
         [](CQELDib& dib) {
             FillBytes(dib, {255, 255, 255, 255});
         }},
        // Grey pixels (blue, green and red equal, fourth byte 0) as drawn
        // masks have them, alone and with one coloured pixel late in the
        // picture, after which every channel is averaged on its own.
        {"grey noise", [](CQELDib& dib) { FillGrey(dib, 17); }},
        {"grey then colour",
         [](CQELDib& dib) {
             FillGrey(dib, 29);
             const int x = dib.GetWidth() / 2;
             const int y = dib.GetHeight() * 3 / 4;
             dib.PixelAt(x, y)[1] = BYTE(dib.PixelAt(x, y)[0] ^ 0x41);
         }},
        {"grey then transparency",
         [](CQELDib& dib) {
             FillGrey(dib, 31);
             dib.PixelAt(dib.GetWidth() - 1, dib.GetHeight() - 1)[3] = 9;
         }},
        {"sparse strokes",
         [](CQELDib& dib) {
             FillNoise(dib, 5);
             BYTE* bytes = dib.GetBits();
             for (int y = 0; y < dib.GetHeight(); ++y)
                 for (int x = 0; x < dib.GetWidth(); ++x)
                     if ((x / 3 + y / 5) % 3 == 0)
                         std::fill_n(bytes + (size_t(y) * size_t(dib.GetWidth()) + size_t(x)) * 4,
                                     4, BYTE(0));
         }},
    };
    for (const AreaCase& size : sizes) {
        for (const Content& content : contents) {
            SCOPED_TRACE(std::string(size.name) + ", " + content.name);
            CQELDib source;
            ASSERT_TRUE(source.CreateBlank(size.sourceWidth, size.sourceHeight));
            content.fill(source);
            std::vector<BYTE> results[2];
            for (bool fast : {false, true}) {
                DibFastPaths paths(fast);
                CQELDib target;
                ASSERT_TRUE(target.CreateBlank(size.width, size.height));
                FillNoise(target, 3);
                target.DownsampleFrom(source);
                results[fast] = BytesOf(target);
            }
            ASSERT_TRUE(SameBytes(results[1], results[0]));
        }
    }
}

} // namespace
