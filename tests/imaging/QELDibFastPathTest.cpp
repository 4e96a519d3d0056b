// The raster operations' fast paths against the general road: the same
// mixed rasters, transferred, masked, merged and shrunk both ways, must
// leave the same bytes.
#include "imaging/QELDibFastPaths.h"
#include "imaging/QELDibTestSupport.h"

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
    CQELDib source;
    ASSERT_TRUE(source.CreateBlank(29, 17));
    FillNoise(source, 7, {0, 0, 255, 255, 1, 127, 254});
    for (const Placement& placement : placements) {
        for (const auto& [name, transfer] : transfers) {
            SCOPED_TRACE(placement.name + ", " + name);
            CQELMain::SetViewState(RECT{0, 0, 1000, 800}, placement.viewScale, placement.viewScale,
                                   0, 0);
            CQELMain::ResetTransform();
            CQELMain::TopMatrix() = placement.matrix;
            source.SetOrigin(placement.sourceOrigin.x, placement.sourceOrigin.y);
            std::vector<BYTE> results[2];
            for (bool fast : {false, true}) {
                DibFastPaths paths(fast);
                CQELDib destination;
                ASSERT_TRUE(destination.CreateBlank(37, 23));
                FillNoise(destination, 11);
                destination.SetOrigin(placement.destinationOrigin.x, placement.destinationOrigin.y);
                transfer(destination, source);
                results[fast] = BytesOf(destination);
            }
            EXPECT_TRUE(SameBytes(results[1], results[0]));
        }
    }
}

} // namespace
