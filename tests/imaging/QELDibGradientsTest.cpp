#include "imaging/QELDibTestSupport.h"

namespace {

using QELDibGradients = DibTest;

// Colour A: red 200, green 100, blue 0, transparency 64; colour B: red 0,
// green 50, blue 250, opaque. Distinct channels catch swapped bytes.
constexpr COLORREF kColourA = 0x400064C8;
constexpr COLORREF kColourB = 0x00FA3200;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

struct ColumnCase {
    int column;
    PixelBytes expected;
};

TEST_F(QELDibGradients, HorizontalWithoutOffsetWeighsColumnXByX) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(256, 2), 1);
    dib.FillGradientHorizontal(kColourA, kColourB, 0, 99, 99, 99);
    const ColumnCase cases[] = {
        {0, {250, 50, 0, 0}},      // colour B
        {128, {125, 75, 100, 32}}, // halfway
        {255, {0, 99, 199, 63}},   // weight 255, almost colour A
    };
    for (const ColumnCase& test : cases) {
        EXPECT_EQ(PixelOf(dib, test.column, 0), test.expected) << test.column;
        EXPECT_EQ(PixelOf(dib, test.column, 1), test.expected) << test.column;
    }
}

TEST_F(QELDibGradients, HorizontalWithHalfOffsetStartsTheRampInTheMiddle) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(256, 1), 1);
    dib.FillGradientHorizontal(kColourA, kColourB, 50, 0, 0, 0);
    const ColumnCase cases[] = {
        {0, {250, 50, 0, 0}},
        {128, {250, 50, 0, 0}},   // weight 0
        {129, {249, 50, 0, 0}},   // weight 1
        {255, {125, 74, 99, 31}}, // weight 127
    };
    for (const ColumnCase& test : cases)
        EXPECT_EQ(PixelOf(dib, test.column, 0), test.expected) << test.column;
}

TEST_F(QELDibGradients, HorizontalWithNegativeOffsetStartsPartWayAndClampsAt255) {
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(100, 1), 1);
    // Start 256 * 25: weights (6400 + 256 x) / 100.
    dib.FillGradientHorizontal(kWhite, kBlack, -25, 0, 0, 0);
    const ColumnCase cases[] = {
        {0, {63, 63, 63, 0}},    // weight 64
        {1, {65, 65, 65, 0}},    // weight 66
        {99, {254, 254, 254, 0}} // weight clamped to 255
    };
    for (const ColumnCase& test : cases)
        EXPECT_EQ(PixelOf(dib, test.column, 0), test.expected) << test.column;
}

TEST_F(QELDibGradients, VerticalPutsColourBOnTheCentreRowAndColourAAtTheEdges) {
    struct RowCase {
        int p2;
        int row;
        PixelBytes expected;
    };
    const RowCase cases[] = {
        {0, 50, {250, 50, 0, 0}},    // colour B on row 50
        {0, 0, {0, 100, 200, 64}},   // colour A exactly on the first row
        {0, 25, {125, 75, 100, 32}}, // weight 128 halfway down
        {0, 99, {5, 98, 195, 62}},   // weight 250 on the last row
        {30, 20, {250, 50, 0, 0}},   // 20 percent up from the bottom
        {30, 0, {0, 100, 200, 64}},
    };
    for (const RowCase& test : cases) {
        CQELDib dib;
        ASSERT_EQ(dib.CreateBlank(3, 100), 1);
        dib.FillGradientVertical(kColourA, kColourB, 77, test.p2, 77, 77);
        EXPECT_EQ(PixelOf(dib, 0, test.row), test.expected) << test.p2 << " row " << test.row;
        EXPECT_EQ(PixelOf(dib, 2, test.row), test.expected) << test.p2 << " row " << test.row;
    }
}

TEST_F(QELDibGradients, RadialWithCoincidingPointsKeepsTheFivePercentRadius) {
    // 40 x 20, centre (20, 10); radius trunc(sqrt(2 * 2 + 1 * 1)) = 2.
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(40, 20), 1);
    dib.FillGradientRadial(kWhite, 0xFF000000, 0, 0, 0, 0);
    struct Case {
        int x, y;
        PixelBytes expected;
    };
    const Case cases[] = {
        {20, 10, {255, 255, 255, 0}},                             // the centre: colour A
        {21, 10, {127, 127, 127, 127}},                           // distance 1: weight 128
        {21, 11, {127, 127, 127, 127}},                           // distance sqrt(2) truncates to 1
        {20, 9, {127, 127, 127, 127}},  {22, 10, {0, 0, 0, 254}}, // the radius: weight 255
        {0, 0, {0, 0, 0, 254}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PixelOf(dib, test.x, test.y), test.expected) << test.x << "," << test.y;
}

TEST_F(QELDibGradients, RadialCentreAndRadiusFollowThePercentages) {
    // Centre (50 - 30) % of 100 across, (50 - 20) % up; radius from
    // dx = trunc(0.2 * 100) = 20 and dy = trunc(0.05 * 100) = 5: 20.
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(100, 100), 1);
    dib.FillGradientRadial(kWhite, 0xFF000000, -30, 20, -15, 20);
    struct Case {
        int x, y;
        PixelBytes expected;
    };
    const Case cases[] = {
        {20, 30, {255, 255, 255, 0}},
        {30, 30, {127, 127, 127, 127}}, // distance 10: weight 128
        {20, 49, {12, 12, 12, 242}},    // distance 19: weight 243
        {40, 30, {0, 0, 0, 254}},       // distance 20: weight 255
    };
    for (const Case& test : cases)
        EXPECT_EQ(PixelOf(dib, test.x, test.y), test.expected) << test.x << "," << test.y;
}

TEST_F(QELDibGradients, RadialTransparencyWeightsSumTo255) {
    // Colour A transparency 200, colour B 100. At weight 128 the colour
    // channels would give 150 with weights summing to 256; the transparency
    // byte takes (200 * 127 + 100 * 128) >> 8.
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(40, 20), 1);
    dib.FillGradientRadial(0xC8000000 | kWhite, 0x64000000, 0, 0, 0, 0);
    EXPECT_EQ(PixelOf(dib, 21, 10), (PixelBytes{127, 127, 127, 149}));
    // A fully transparent colour A comes out as 254 at the centre.
    dib.FillGradientRadial(0xFF000000 | kWhite, kBlack, 0, 0, 0, 0);
    EXPECT_EQ(PixelOf(dib, 20, 10), (PixelBytes{255, 255, 255, 254}));
}

TEST_F(QELDibGradients, UnderWeighsTheGradientByEachPixelsFourthByte) {
    // Span 4: column weights 0, 64, 128, 192 give greys 0, 63, 127, 191.
    CQELDib dib;
    ASSERT_EQ(dib.CreateBlank(4, 1), 1);
    SetPixel(dib, 0, 0, {30, 20, 10, 0});
    SetPixel(dib, 1, 0, {30, 20, 10, 255});
    SetPixel(dib, 2, 0, {30, 20, 10, 128});
    SetPixel(dib, 3, 0, {30, 20, 10, 0});
    dib.FillGradientUnder(kWhite, kBlack, 0);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{30, 20, 10, 255}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{78, 73, 68, 64}));
    EXPECT_EQ(PixelOf(dib, 3, 0), (PixelBytes{191, 191, 191, 0}));
}

TEST_F(QELDibGradients, UnderWithAnEmptySpanDoesNothing) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(4, 1, 0x00030201), 1);
    dib.FillGradientUnder(kWhite, kBlack, -100);
    EXPECT_EQ(PixelOf(dib, 3, 0), (PixelBytes{3, 2, 1, 0}));
}

} // namespace
