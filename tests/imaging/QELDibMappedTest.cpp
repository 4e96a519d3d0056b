// Transfers of one raster into another through the current matrix: which
// source pixel lands on which destination pixel, and the exact bytes of each
// way of combining them.
#include "imaging/QELDibTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// CQELMain keeps the matrix stack and the view state in static storage that outlives a test, so
// the fixture sets both anew before each one. A test that sets neither gets destination and source
// pixels of equal index on top of each other. The order for checking the stack is SetTop,
// RememberStack, the transfer, ExpectStackAsBefore.
class MappedTransfer : public DibTest {
protected:
    void SetUp() override {
        DibTest::SetUp();
        CQELMain::SetViewState(RECT{0, 0, 1000, 800}, 1, 1, 0, 0);
        CQELMain::ResetTransform();
    }

    // Overwrites the top entry in place, so the push count stays the same. Called after
    // RememberStack, it would make the stack check fail by itself.
    static void SetTop(CQELMatrix matrix) { CQELMain::TopMatrix() = matrix; }

    // The stack must leave every transfer as it entered it.
    void ExpectStackAsBefore() {
        EXPECT_EQ(CQELMain::GetPushCount(), pushCount);
        const CQELMatrix& top = CQELMain::GetTopMatrix();
        // The six terms are compared without tolerance: a transfer that undid its changes by
        // multiplying with an inverse could fail here through rounding alone.
        EXPECT_EQ(top.a, before.a);
        EXPECT_EQ(top.b, before.b);
        EXPECT_EQ(top.c, before.c);
        EXPECT_EQ(top.d, before.d);
        EXPECT_EQ(top.tx, before.tx);
        EXPECT_EQ(top.ty, before.ty);
    }
    void RememberStack() {
        pushCount = CQELMain::GetPushCount();
        before = CQELMain::GetTopMatrix();
    }

    int pushCount = 0;
    CQELMatrix before;
};

using Transfer = std::function<void(CQELDib&, const CQELDib&)>;

struct CombineCase {
    std::string name;
    Transfer transfer;
    // Decides only the destination's origin in the test loop, because the two kinds of transfer
    // number the memory rows differently.
    bool bilinear;
    PixelBytes source;
    PixelBytes destination;
    PixelBytes expected;
};

// One source pixel exactly on one destination pixel, so that the bilinear
// sampler's weights are 1 and 0 and only the combining formula shows.
TEST_F(MappedTransfer, CombinesAlignedPixelsByEachTransfersFormula) {
    const PixelBytes colour127{200, 100, 40, 127};
    const PixelBytes under{10, 20, 30, 0};
    // Apart from the clamped copy, the expected colours follow d + ((s - d) * w >> 8).
    // Transparency 127 gives w = 255 - 127 = 128, so blue is 10 + (190 * 128 >> 8) = 105. An
    // opaque pixel has w = 255, not 256, hence 199 instead of 200; a cross-fade uses its argument
    // plus 1 and reaches the source exactly. The smooth blend fits the same step on the opacity:
    // 155 + (100 * 255 >> 8) = 254 leaves transparency 1. The under transfers take w from the
    // destination and keep its fourth byte.
    const std::vector<CombineCase> cases = {
        {"blend half transparent",
         &CQELDib::BlendMapped,
         false,
         colour127,
         under,
         {105, 60, 35, 63}},
        {"blend fully transparent keeps the destination",
         &CQELDib::BlendMapped,
         false,
         {200, 100, 40, 255},
         {10, 20, 30, 40},
         {10, 20, 30, 40}},
        {"blend opaque replaces within one",
         &CQELDib::BlendMapped,
         false,
         {200, 100, 40, 0},
         {10, 20, 30, 255},
         {199, 99, 39, 0}},
        {"copy takes the source transparency",
         &CQELDib::CopyMapped,
         false,
         colour127,
         under,
         {199, 99, 39, 127}},
        {"copy writes a fully transparent pixel",
         &CQELDib::CopyMapped,
         false,
         {200, 100, 40, 255},
         {10, 20, 30, 40},
         {199, 99, 39, 255}},
        {"smooth blend half transparent",
         &CQELDib::BlendMappedSmooth,
         true,
         colour127,
         under,
         {105, 60, 35, 64}},
        {"smooth blend opaque",
         &CQELDib::BlendMappedSmooth,
         true,
         {200, 100, 40, 0},
         {10, 20, 30, 100},
         {199, 99, 39, 1}},
        {"smooth blend fully transparent keeps the destination",
         &CQELDib::BlendMappedSmooth,
         true,
         {200, 100, 40, 255},
         {10, 20, 30, 40},
         {10, 20, 30, 40}},
        {"smooth copy", &CQELDib::CopyMappedSmooth, true, colour127, under, {199, 99, 39, 127}},
        {"under weights by the destination transparency",
         &CQELDib::BlendMappedUnder,
         false,
         {200, 100, 40, 0},
         {10, 20, 30, 127},
         {105, 60, 35, 127}},
        {"smooth under",
         &CQELDib::BlendMappedUnderSmooth,
         true,
         {200, 100, 40, 0},
         {10, 20, 30, 127},
         {105, 60, 35, 127}},
        {"cross-fade half way, transparency too",
         [](CQELDib& d, const CQELDib& s) { d.CrossFadeMapped(s, 127); },
         false,
         {200, 100, 40, 255},
         {10, 20, 30, 0},
         {105, 60, 35, 127}},
        {"cross-fade downward shifts arithmetically",
         [](CQELDib& d, const CQELDib& s) { d.CrossFadeMapped(s, 127); },
         false,
         {0, 0, 0, 0},
         {201, 100, 50, 200},
         {100, 50, 25, 100}},
        {"cross-fade past 255 reaches the source",
         [](CQELDib& d, const CQELDib& s) { d.CrossFadeMapped(s, 300); },
         false,
         {200, 100, 40, 9},
         {10, 20, 30, 0},
         {200, 100, 40, 9}},
        {"negative cross-fade changes nothing",
         [](CQELDib& d, const CQELDib& s) { d.CrossFadeMapped(s, -5); },
         false,
         {200, 100, 40, 9},
         {10, 20, 30, 0},
         {10, 20, 30, 0}},
        {"smooth cross-fade",
         [](CQELDib& d, const CQELDib& s) { d.CrossFadeMappedSmooth(s, 127); },
         true,
         {200, 100, 40, 255},
         {10, 20, 30, 0},
         {105, 60, 35, 127}},
        {"clamped copy takes the whole pixel",
         &CQELDib::CopyMappedClamped,
         false,
         colour127,
         under,
         {200, 100, 40, 127}},
    };
    for (const CombineCase& test : cases) {
        SCOPED_TRACE(test.name);
        CQELDib source;
        CQELDib destination;
        ASSERT_TRUE(source.CreateBlank(1, 1));
        ASSERT_TRUE(destination.CreateBlank(1, 1));
        SetPixel(source, 0, 0, test.source);
        SetPixel(destination, 0, 0, test.destination);
        // The bilinear walk takes memory row j as origin y + 1 + j.
        destination.SetOrigin(0, test.bilinear ? -1 : 0);
        RememberStack();
        test.transfer(destination, source);
        ExpectStackAsBefore();
        EXPECT_EQ(PixelOf(destination, 0, 0), test.expected);
    }
}

// Blue at (0.25, 0.5): the two rows give 0.75 * 0 + 0.25 * 100 = 25 and 0.75 * 200 + 0.25 * 40 =
// 160, mean 92.5. Green and red are 50 throughout, so weights that did not add up to 1 would show
// there.
TEST_F(MappedTransfer, BilinearSamplerWeightsTheFourNeighbours) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(2, 2));
    ASSERT_TRUE(destination.CreateBlank(1, 1));
    SetPixel(source, 0, 0, {0, 50, 50, 0});
    SetPixel(source, 1, 0, {100, 50, 50, 0});
    SetPixel(source, 0, 1, {200, 50, 50, 100});
    SetPixel(source, 1, 1, {40, 50, 50, 200});
    SetPixel(destination, 0, 0, {10, 50, 50, 0});
    // The inverse has tx 0.25 and ty -0.5: the pixel samples (0.25, 0.5),
    // giving blue 92.5 and transparency 62.5 before truncation.
    SetTop(CQELMatrix{1, 0, 0, 1, -0.25, 0.5});
    destination.BlendMappedSmooth(source);
    // Memory row 0 counts as y = 1 in the bilinear walk, hence v = 1 - 0.5. The samples truncate
    // to 92 and 62, so w = 193: blue is 10 + (82 * 193 >> 8) = 71, and the opacity 255 + (-62 *
    // 193 >> 8) = 208 leaves transparency 47.
    EXPECT_EQ(PixelOf(destination, 0, 0), (PixelBytes{71, 50, 50, 47}));
}

// Nearest sampling truncates toward zero, so u = -0.5 becomes column 0 and counts as inside; -1 is
// outside. The bilinear sampler splits the weight between columns -1 and 0 instead.
TEST_F(MappedTransfer, PositionMinusHalfIsTakenByNearestAndHalfOutsideForBilinear) {
    CQELDib source;
    ASSERT_TRUE(source.CreateBlank(2, 2));
    FillBytes(source, {100, 100, 100, 0});
    // The inverse has tx -0.5 and ty -1: column 0 maps to u = -0.5.
    SetTop(CQELMatrix{1, 0, 0, 1, 0.5, 1});

    CQELDib nearest;
    ASSERT_TRUE(nearest.CreateBlank(2, 2));
    FillBytes(nearest, {20, 20, 20, 0});
    nearest.CopyMapped(source);
    EXPECT_EQ(PixelOf(nearest, 0, 1), (PixelBytes{99, 99, 99, 0}));
    EXPECT_EQ(PixelOf(nearest, 1, 1), (PixelBytes{99, 99, 99, 0}));
    // Memory row 0 maps to v = -1, outside.
    EXPECT_EQ(PixelOf(nearest, 0, 0), (PixelBytes{20, 20, 20, 0}));

    CQELDib smooth;
    ASSERT_TRUE(smooth.CreateBlank(2, 2));
    FillBytes(smooth, {20, 20, 20, 0});
    smooth.CopyMappedSmooth(source);
    // Half of the weight falls on column -1, which counts as the destination's
    // colour, fully transparent.
    EXPECT_EQ(PixelOf(smooth, 0, 0), (PixelBytes{59, 59, 59, 127}));
    // With y starting at 1, memory rows 0 and 1 map to v = 0 and 1, both inside. Column 0 mixes 20
    // and 100 to 60, and the copy's weight of 255 makes that 20 + (40 * 255 >> 8) = 59.
    EXPECT_EQ(PixelOf(smooth, 0, 1), (PixelBytes{59, 59, 59, 127}));
    EXPECT_EQ(PixelOf(smooth, 1, 0), (PixelBytes{99, 99, 99, 0}));
}

// The value column * 10 + row is different for each source pixel and at most 202, so the blue byte
// tells which pixel was read.
TEST_F(MappedTransfer, QuarterTurnKeepsTheSignsOfTheOffDiagonalTerms) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(21, 3));
    ASSERT_TRUE(destination.CreateBlank(3, 21));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 21; ++column)
            SetPixel(source, column, row, {column * 10 + row, 7, 0, 0});
    // A destination colour of 255 makes the copy reproduce the source exactly.
    FillBytes(destination, {255, 255, 255, 255});
    // Both origins put the raster's centre at (0, 0), the point the turn leaves in place.
    // Destination pixel (column, row) stands at x = column - 1, y = row - 10 and samples u = 10 -
    // y = 20 - row, v = 1 + x = column.
    source.SetOrigin(10, 1);
    destination.SetOrigin(-1, -10);
    SetTop(CQELMatrix{0, 1, -1, 0, 0, 0});
    RememberStack();
    destination.CopyMapped(source);
    ExpectStackAsBefore();
    // u = 20 - 5 = 15 and v = 2 give 152. With the signs of b and c exchanged, the turn would go
    // the other way and read column 5, row 0, which holds 50.
    EXPECT_EQ(PixelOf(destination, 2, 5), (PixelBytes{152, 7, 0, 0}));
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
            EXPECT_EQ(PixelOf(destination, column, row),
                      (PixelBytes{(20 - row) * 10 + column, 7, 0, 0}));
        }
    }
}

// The view offset and scale are undone first, then the source origin is added unscaled: u = (x -
// 10) / 2 + 3. Adding the origin before the division would give 0.5 x - 3.5, one and a half source
// pixels off.
TEST_F(MappedTransfer, ViewMappingIsUndoneBeforeTheSourceOriginApplies) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(4, 2));
    ASSERT_TRUE(destination.CreateBlank(12, 5));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            SetPixel(source, column, row, {column * 10 + row, 0, 0, 0});
    // A copy over 255 comes out exact, since 255 + (-255 * 255 >> 8) = 0, and a written pixel is
    // told from an untouched one by its fourth byte, which is 0 in the source.
    FillBytes(destination, {255, 255, 255, 255});
    CQELMain::SetViewState(RECT{0, 0, 1000, 800}, 2, 2, 10, 4);
    source.SetOrigin(3, 1);
    // u = 0.5 x - 2, v = 0.5 y - 1.
    destination.CopyMapped(source);
    const PixelBytes untouched{255, 255, 255, 255};
    struct Expectation {
        int column, row;
        PixelBytes pixel;
    };
    const Expectation expectations[] = {
        {3, 1, {0, 0, 0, 0}},   // (-0.5, -0.5) truncates to (0, 0)
        {2, 1, untouched},      // u = -1
        {7, 0, untouched},      // v = -1
        {5, 2, {0, 0, 0, 0}},   // (0.5, 0)
        {6, 3, {10, 0, 0, 0}},  // (1, 0.5)
        {7, 4, {11, 0, 0, 0}},  // (1.5, 1)
        {11, 3, {30, 0, 0, 0}}, // (3.5, 0.5)
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(testing::Message() << "column " << e.column << " row " << e.row);
        EXPECT_EQ(PixelOf(destination, e.column, e.row), e.pixel);
    }
}

// The view state and source origin have values that would show: applied as in CopyMapped, they
// would make pixel (0, 0) sample (0 - 7) / 2 + 5 = 1.5 on both axes and read 11 instead of 0.
TEST_F(MappedTransfer, UnderTransferIgnoresViewMappingAndSourceOrigin) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(2, 2));
    ASSERT_TRUE(destination.CreateBlank(2, 2));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            SetPixel(source, column, row, {column * 10 + row, 0, 0, 0});
    // Opaque white: the source colour comes through exactly.
    FillBytes(destination, {255, 255, 255, 0});
    CQELMain::SetViewState(RECT{0, 0, 1000, 800}, 2, 2, 7, 7);
    source.SetOrigin(5, 5);
    destination.BlendMappedUnder(source);
    EXPECT_EQ(PixelOf(destination, 0, 0), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(destination, 1, 0), (PixelBytes{10, 0, 0, 0}));
    EXPECT_EQ(PixelOf(destination, 1, 1), (PixelBytes{11, 0, 0, 0}));
}

// With determinant 0 there is no inverse, and the matrix's own terms are used. As a to d are 0, u
// = tx = 1 and v = ty = 1 for every destination pixel, so all of them read source pixel (1, 1).
TEST_F(MappedTransfer, SingularMatrixMapsThroughACopyOfItself) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(2, 2));
    ASSERT_TRUE(destination.CreateBlank(3, 3));
    FillBytes(source, {0, 0, 0, 0});
    SetPixel(source, 1, 1, {77, 0, 0, 0});
    FillBytes(destination, {255, 255, 255, 255});
    SetTop(CQELMatrix{0, 0, 0, 0, 1, 1});
    RememberStack();
    destination.CopyMapped(source);
    ExpectStackAsBefore();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(PixelOf(destination, column, row), (PixelBytes{77, 0, 0, 0}));
}

// A position outside is moved to the nearest edge instead of being skipped: u = 4 is read as
// column 2, and in the second call u = 2 - 5 = -3 as column 0.
TEST_F(MappedTransfer, ClampedCopyTakesTheEdgePixelForPositionsOutside) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(3, 1));
    ASSERT_TRUE(destination.CreateBlank(3, 1));
    for (int column = 0; column < 3; ++column)
        SetPixel(source, column, 0, {column + 1, 0, 0, 9});
    // Moves everything two columns right: u = x + 2.
    SetTop(CQELMatrix{1, 0, 0, 1, -2, 0});
    destination.CopyMappedClamped(source);
    EXPECT_EQ(PixelOf(destination, 0, 0), (PixelBytes{3, 0, 0, 9}));
    EXPECT_EQ(PixelOf(destination, 2, 0), (PixelBytes{3, 0, 0, 9}));
    SetTop(CQELMatrix{1, 0, 0, 1, 5, 0});
    destination.CopyMappedClamped(source);
    EXPECT_EQ(PixelOf(destination, 2, 0), (PixelBytes{1, 0, 0, 9}));
}

// A source without pixels, a destination without pixels and a view scale of 0 must each leave the
// raster alone. The source is opaque and differs from kept in every byte, so a transfer that ran
// would show.
TEST_F(MappedTransfer, NothingChangesWhenNothingCanBeMapped) {
    CQELDib source;
    ASSERT_TRUE(source.CreateBlank(2, 2));
    FillBytes(source, {1, 2, 3, 0});
    const PixelBytes kept{9, 9, 9, 9};
    const std::vector<std::pair<std::string, Transfer>> transfers = {
        {"BlendMapped", &CQELDib::BlendMapped},
        {"CopyMapped", &CQELDib::CopyMapped},
        {"BlendMappedSmooth", &CQELDib::BlendMappedSmooth},
        {"CopyMappedSmooth", &CQELDib::CopyMappedSmooth},
        {"CopyMappedClamped", &CQELDib::CopyMappedClamped},
        {"BlendMappedUnderSmooth", &CQELDib::BlendMappedUnderSmooth},
        {"CrossFadeMapped", [](CQELDib& d, const CQELDib& s) { d.CrossFadeMapped(s, 255); }},
    };
    for (const auto& [name, transfer] : transfers) {
        SCOPED_TRACE(name);
        CQELDib empty;
        CQELDib destination;
        ASSERT_TRUE(destination.CreateBlank(2, 2));
        FillBytes(destination, kept);
        RememberStack();
        // A source without pixels.
        transfer(destination, empty);
        EXPECT_EQ(PixelOf(destination, 0, 0), kept);
        EXPECT_EQ(PixelOf(destination, 1, 1), kept);
        // A destination without pixels.
        transfer(empty, source);
        EXPECT_FALSE(empty.HasPixels());
        // A view scale of 0, as a damaged project may hold, has no inverse.
        CQELMain::SetViewState(RECT{0, 0, 1000, 800}, 0, 0, 0, 0);
        transfer(destination, source);
        // The view state is static: left at 0, it would keep the next transfer in the list from
        // running at all and so hide how that one treats an empty raster.
        CQELMain::SetViewState(RECT{0, 0, 1000, 800}, 1, 1, 0, 0);
        EXPECT_EQ(PixelOf(destination, 0, 0), kept);
        EXPECT_EQ(PixelOf(destination, 1, 1), kept);
        ExpectStackAsBefore();
    }
}

// CopyMapped works between rasters of different sizes, as above; this copy does not. Had it run,
// moving positions to the edge would have given all the pixels the value {1, 2, 3, 4}.
TEST_F(MappedTransfer, ClampedCopyNeedsASourceOfTheSameSize) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(1, 1));
    ASSERT_TRUE(destination.CreateBlank(4, 4));
    FillBytes(source, {1, 2, 3, 4});
    FillBytes(destination, {9, 9, 9, 9});
    destination.CopyMappedClamped(source);
    EXPECT_EQ(PixelOf(destination, 3, 3), (PixelBytes{9, 9, 9, 9}));
}

// The inverse scale is 1e12, far above the largest 32-bit integer, 2147483647. Converting such a
// position to int is undefined in C++, so its range has to be tested while it is still floating
// point.
TEST_F(MappedTransfer, PositionsFarOutsideAreSkipped) {
    CQELDib source;
    CQELDib destination;
    ASSERT_TRUE(source.CreateBlank(2, 2));
    ASSERT_TRUE(destination.CreateBlank(2, 2));
    FillBytes(source, {1, 2, 3, 0});
    FillBytes(destination, {9, 9, 9, 9});
    // Positions beyond the range of an integer must not be converted.
    SetTop(CQELMatrix{1e-12, 0, 0, 1e-12, 0, 0});
    destination.BlendMapped(source);
    destination.BlendMappedSmooth(source);
    // Pixel (0, 0) is not compared, because BlendMapped maps it to (0, 0), inside the source. The
    // determinant, 1e-24, must not pass for 0: mapped through the matrix itself, this pixel would
    // take source pixel (0, 0).
    EXPECT_EQ(PixelOf(destination, 1, 1), (PixelBytes{9, 9, 9, 9}));
}

} // namespace
