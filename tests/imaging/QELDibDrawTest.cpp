#include "imaging/QELDibTestSupport.h"

#include "platform/gdi/Gdi.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A memory device context drawing into a target raster's section. Device
// row 0 is the top of the picture, the target's memory row height - 1.
class QELDibDraw : public DibTest {
protected:
    void SetUp() override {
        DibTest::SetUp();
        m_target = std::make_unique<CQELDib>();
        ASSERT_EQ(m_target->Create(8, 8, 0x00FFFFFF), 1);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        m_previous = m_dc.SelectObject(HGDIOBJ(m_target->GetSection()));
    }
    void TearDown() override {
        m_dc.SelectObject(m_previous);
        m_dc.DeleteDC();
        // Gone before the table is emptied, which would delete it again.
        m_target.reset();
        DibTest::TearDown();
    }
    // The target's colour bytes at device position (x, y).
    PixelBytes Device(int x, int y) {
        PixelBytes pixel = PixelOf(*m_target, x, m_target->GetHeight() - 1 - y);
        pixel[3] = 0;
        return pixel;
    }

    std::unique_ptr<CQELDib> m_target;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

constexpr PixelBytes kWhite = {255, 255, 255, 0};

// A 2 x 2 source: memory row 0 (the bottom of the picture) red, green;
// row 1 blue, black.
void MakeQuad(CQELDib& source) {
    ASSERT_EQ(source.CreateBlank(2, 2), 1);
    SetPixel(source, 0, 0, {0, 0, 255, 0});
    SetPixel(source, 1, 0, {0, 255, 0, 0});
    SetPixel(source, 0, 1, {255, 0, 0, 0});
    SetPixel(source, 1, 1, {0, 0, 0, 0});
}

TEST_F(QELDibDraw, DrawStretchedKeepsTheBottomRowAtTheBottom) {
    CQELDib source;
    MakeQuad(source);
    EXPECT_EQ(source.DrawStretched(&m_dc, 1, 1, 2, 2), 1);
    EXPECT_EQ(Device(1, 1), (PixelBytes{255, 0, 0, 0})); // blue at the top left
    EXPECT_EQ(Device(2, 1), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(Device(1, 2), (PixelBytes{0, 0, 255, 0})); // red at the bottom left
    EXPECT_EQ(Device(2, 2), (PixelBytes{0, 255, 0, 0}));
    EXPECT_EQ(Device(0, 0), kWhite);
    EXPECT_EQ(Device(3, 3), kWhite);
}

TEST_F(QELDibDraw, DrawStretchedScalesToTheRectangle) {
    CQELDib source;
    MakeQuad(source);
    m_dc.SetStretchBltMode(COLORONCOLOR);
    source.DrawStretched(&m_dc, 0, 0, 4, 4);
    EXPECT_EQ(Device(1, 1), (PixelBytes{255, 0, 0, 0}));
    EXPECT_EQ(Device(3, 3), (PixelBytes{0, 255, 0, 0}));
    EXPECT_EQ(Device(4, 4), kWhite);
}

TEST_F(QELDibDraw, DrawMaskedAndsTheColours) {
    CQELDib source;
    ASSERT_EQ(source.Create(2, 2, 0x000F00FF), 1); // red 0xFF, blue 0x0F
    m_target->Fill(0x00F0F0F0);
    EXPECT_EQ(source.DrawMasked(&m_dc, 0, 0, 2, 2), 1);
    EXPECT_EQ(Device(0, 0), (PixelBytes{0x00, 0x00, 0xF0, 0}));
    EXPECT_EQ(Device(2, 2), (PixelBytes{0xF0, 0xF0, 0xF0, 0}));
}

TEST_F(QELDibDraw, DrawFitCentresTheScaledRaster) {
    // 4 x 2 into 8 x 8: scale 2, drawn 8 x 4 from device row 2.
    CQELDib source;
    ASSERT_EQ(source.Create(4, 2, 0x000000FF), 1);
    source.DrawFit(&m_dc, 0, 0, 8, 8);
    EXPECT_EQ(Device(0, 1), kWhite);
    EXPECT_EQ(Device(0, 2), (PixelBytes{0, 0, 255, 0}));
    EXPECT_EQ(Device(7, 5), (PixelBytes{0, 0, 255, 0}));
    EXPECT_EQ(Device(7, 6), kWhite);
}

TEST_F(QELDibDraw, DrawFitOffsetsByThePosition) {
    // 2 x 4 into (1, 2, 3, 4): scale 1, drawn 2 x 4, left 1 + 0.5.
    CQELDib source;
    ASSERT_EQ(source.Create(2, 4, 0x0000FF00), 1);
    source.DrawFit(&m_dc, 1, 2, 3, 4);
    EXPECT_EQ(Device(1, 2), (PixelBytes{0, 255, 0, 0}));
    EXPECT_EQ(Device(2, 5), (PixelBytes{0, 255, 0, 0}));
    EXPECT_EQ(Device(3, 2), kWhite);
    EXPECT_EQ(Device(0, 2), kWhite);
}

TEST_F(QELDibDraw, DrawTiledRepeatsWhileBelowBottomAndRight) {
    CQELDib source;
    MakeQuad(source);
    source.DrawTiled(&m_dc, 1, 1, 4, 6); // left, top, bottom, right
    // Tiles start at x 1, 3, 5 and y 1, 3.
    EXPECT_EQ(Device(1, 1), (PixelBytes{255, 0, 0, 0}));
    EXPECT_EQ(Device(5, 3), (PixelBytes{255, 0, 0, 0}));
    EXPECT_EQ(Device(6, 4), (PixelBytes{0, 255, 0, 0}));
    EXPECT_EQ(Device(7, 1), kWhite);
    EXPECT_EQ(Device(1, 5), kWhite);
    CQELDib empty;
    empty.DrawTiled(&m_dc, 0, 0, 8, 8);
}

TEST_F(QELDibDraw, DrawNaturalAndDrawAtOrigin) {
    CQELDib source;
    MakeQuad(source);
    source.DrawNatural(&m_dc, 5, 6);
    EXPECT_EQ(Device(5, 6), (PixelBytes{255, 0, 0, 0}));
    EXPECT_EQ(Device(6, 7), (PixelBytes{0, 255, 0, 0}));
    // One scan line from the first: the bottom row, at the origin.
    source.DrawAtOrigin(&m_dc, 2, 1);
    EXPECT_EQ(Device(0, 0), (PixelBytes{0, 0, 255, 0}));
    EXPECT_EQ(Device(1, 0), (PixelBytes{0, 255, 0, 0}));
    EXPECT_EQ(Device(0, 1), kWhite);
}

TEST_F(QELDibDraw, LoadFromBitmapReadsRowsBottomUp) {
    // A device bitmap's rows run top first.
    const uint32_t rows[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, rows);
    ASSERT_NE(bitmap, nullptr);
    CQELDib dib;
    ASSERT_EQ(dib.Create(2, 2, 0), 1);
    EXPECT_EQ(dib.LoadFromBitmap(&m_dc, bitmap), 2);
    EXPECT_EQ(PixelOf(dib, 0, 1), (PixelBytes{0x33, 0x22, 0x11, 0}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{0xCC, 0xBB, 0xAA, 0}));
    EXPECT_EQ(dib.GetHeader().bmiHeader.biHeight, 2);
    DeleteObject(bitmap);
}

TEST_F(QELDibDraw, MakeMonochromeBitmapRoundsRowsToWholeWords) {
    CQELDib empty;
    EXPECT_EQ(empty.MakeMonochromeBitmap(), 0);
    CQELDib dib;
    ASSERT_EQ(dib.Create(5, 3, 0), 1);
    ASSERT_EQ(dib.MakeMonochromeBitmap(), 1);
    BITMAP record{};
    ASSERT_NE(GetObject(dib.GetMonochromeBitmap(), sizeof record, &record), 0);
    EXPECT_EQ(record.bmWidth, 32);
    EXPECT_EQ(record.bmHeight, 3);
    EXPECT_EQ(record.bmBitsPixel, 1);
    // Made again, the first is replaced; freeing the raster frees both.
    ASSERT_EQ(dib.MakeMonochromeBitmap(), 1);
    dib.FreeBits();
    EXPECT_EQ(dib.GetMonochromeBitmap(), nullptr);
}

TEST_F(QELDibDraw, DrawingWithoutPixelsOrContextDoesNothing) {
    CQELDib empty;
    EXPECT_EQ(empty.DrawStretched(&m_dc, 0, 0, 8, 8), 1);
    empty.DrawFit(&m_dc, 0, 0, 8, 8);
    empty.DrawNatural(&m_dc, 0, 0);
    empty.DrawAtOrigin(&m_dc, 8, 8);
    EXPECT_EQ(empty.LoadFromBitmap(&m_dc, m_target->GetSection()), 0);
    CQELDib source;
    MakeQuad(source);
    EXPECT_EQ(source.DrawStretched(nullptr, 0, 0, 8, 8), 1);
    source.DrawAtOrigin(nullptr, 2, 2);
    EXPECT_EQ(Device(0, 0), kWhite);
}

} // namespace
