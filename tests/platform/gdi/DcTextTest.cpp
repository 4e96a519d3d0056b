/*
 * Checks text drawing and measuring on a device context, mostly by reading pixels back from a
 * small Canvas. Apart from the stock font test, each test makes a font with MakeFont, selects it,
 * draws or measures, then selects the old object again and deletes the font. Where a width or
 * height is needed, it is asked of the same context rather than written down, so those checks
 * don't depend on the exact size of the glyphs.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A negative height asks for that character height, without the internal leading, so the text cell
// can be taller than the number given. Antialiasing is off so that glyph pixels have exactly the
// text colour, which the tests compare for equality. The caller owns the font and must select it
// out of the context before deleting it.
HFONT MakeFont(int height) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "Arial");
    return CreateFontIndirect(&font);
}

TEST(DcText, OpaqueModeFillsTheCellBeforeTheText) {
    Canvas canvas(120, 40);
    HFONT font = MakeFont(-16);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    TextOut(canvas.dc(), 5, 5, "Hi", 2);
    SIZE extent;
    GetTextExtentPoint32(canvas.dc(), "Hi", 2, &extent);
    TEXTMETRIC metrics;
    GetTextMetrics(canvas.dc(), &metrics);
    EXPECT_EQ(extent.cy, metrics.tmHeight);
    int green = 0;
    int red = 0;
    for (auto [x, y] : canvas.Marked()) {
        EXPECT_GE(x, 5);
        EXPECT_LT(x, 5 + extent.cx);
        EXPECT_GE(y, 5);
        EXPECT_LT(y, 5 + metrics.tmHeight);
        // Each comparison adds 0 or 1, so these count the pixels of exactly the background and
        // text colours.
        green += canvas.At(x, y) == RGB(0, 255, 0);
        red += canvas.At(x, y) == RGB(255, 0, 0);
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(red, 0);
    // The cell's top left corner lies outside the strokes of the H, so only the opaque fill can
    // have coloured it.
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 255, 0));
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DcText, TransparentTextLeavesTheBackgroundAndAlignsRight) {
    Canvas canvas(120, 40);
    HFONT font = MakeFont(-16);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    // With TA_RIGHT the x given to TextOut is the right edge of the text, so x = 100 leaves column
    // 99 as the last one allowed.
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_TOP);
    TextOut(canvas.dc(), 100, 5, "Wide", 4);
    auto marked = canvas.Marked();
    // Without this, a TextOut that drew nothing would pass the loop below.
    ASSERT_FALSE(marked.empty());
    for (auto [x, y] : marked)
        EXPECT_LT(x, 100);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DcText, DrawTextCalcRectMeasuresWithoutDrawing) {
    Canvas canvas(200, 60);
    HFONT font = MakeFont(-12);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    RECT rect{10, 10, 10, 10};
    // A count of -1 takes the length from the terminating null, here the same 10 characters that
    // are measured below. DT_CALCRECT extends the empty rectangle to fit the text instead of
    // drawing.
    int height = DrawText(canvas.dc(), "Measure me", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    SIZE extent;
    GetTextExtentPoint32(canvas.dc(), "Measure me", 10, &extent);
    EXPECT_EQ(rect.right - rect.left, extent.cx);
    EXPECT_EQ(height, rect.bottom - rect.top);
    EXPECT_TRUE(canvas.Marked().empty());
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DcText, DrawTextClipsToItsRectangleUnlessNoClip) {
    // Eight Ws are far wider than the 20 pixel rectangle, so pixels from column 30 on appear
    // exactly when clipping is off. A new canvas for each pass keeps the passes apart.
    for (bool noClip : {false, true}) {
        Canvas canvas(200, 40);
        HFONT font = MakeFont(-16);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        RECT rect{10, 5, 30, 35};
        DrawText(canvas.dc(), "WWWWWWWW", -1, &rect, DT_SINGLELINE | (noClip ? DT_NOCLIP : 0));
        bool outside = false;
        for (auto [x, y] : canvas.Marked())
            outside = outside || x >= 30;
        EXPECT_EQ(outside, noClip);
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
    }
}

TEST(DcText, FontHeightScalesWithTheMapping) {
    Canvas canvas(10, 10);
    HFONT font = MakeFont(-20);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TEXTMETRIC plain;
    GetTextMetrics(canvas.dc(), &plain);
    // The mapping mode has to come first, because MM_TEXT ignores changes to the extents. Two
    // logical units then make one pixel, so the height of 20 becomes 10 pixels; one pixel of
    // rounding there is 2 units in the logical result, hence the tolerance.
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 2, 2, nullptr);
    SetViewportExtEx(canvas.dc(), 1, 1, nullptr);
    TEXTMETRIC scaled;
    GetTextMetrics(canvas.dc(), &scaled);
    EXPECT_NEAR(scaled.tmHeight, plain.tmHeight, 2) << "logical height stays about the same";
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DcText, ExtTextOutFillsAndClipsToItsRectangle) {
    Canvas canvas(120, 40);
    HFONT font = MakeFont(-24);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    RECT rect{2, 2, 20, 30};
    // ETO_OPAQUE fills the rectangle with the background colour even though the background mode is
    // TRANSPARENT.
    ExtTextOut(canvas.dc(), 4, 4, ETO_OPAQUE | ETO_CLIPPED, &rect, "MMMM", 4, nullptr);
    for (auto [x, y] : canvas.Marked()) {
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 20);
        EXPECT_LT(y, 30);
    }
    // Bottom left pixel of the rectangle, left of the text's start at x = 4, so the fill alone
    // accounts for it.
    EXPECT_EQ(canvas.At(2, 29), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(4 + 3, 4 + 12), RGB(0, 0, 0)) << "the first stroke of the M";
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DcText, UpdateCurrentPositionAdvancesByTheWidth) {
    Canvas canvas(10, 10);
    HFONT font = MakeFont(-12);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    // TA_UPDATECP makes TextOut start at the current position and ignore its own 0, 0, then move
    // the position by the text's width.
    SetTextAlign(canvas.dc(), TA_UPDATECP);
    MoveToEx(canvas.dc(), 3, 0, nullptr);
    TextOut(canvas.dc(), 0, 0, "abc", 3);
    SIZE extent;
    GetTextExtentPoint32(canvas.dc(), "abc", 3, &extent);
    POINT position;
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, 3 + extent.cx);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DcText, PrefixCharacterIsUnderlined) {
    int marks[2] = {};
    for (int prefixed = 0; prefixed < 2; ++prefixed) {
        Canvas canvas(60, 30);
        HFONT font = MakeFont(-16);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        RECT rect{0, 0, 60, 30};
        // The ampersand itself isn't drawn, so both passes show the same x and the extra pixels of
        // the second are the underline.
        DrawText(canvas.dc(), prefixed ? "&x" : "x", -1, &rect, DT_SINGLELINE);
        marks[prefixed] = int(canvas.Marked().size());
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
    }
    EXPECT_GT(marks[1], marks[0]);
}

TEST(DcText, TextFaceAndStockFonts) {
    Canvas canvas(4, 4);
    char face[LF_FACESIZE];
    // The returned length includes the terminating null: 6 letters and 1.
    EXPECT_EQ(GetTextFace(canvas.dc(), LF_FACESIZE, face), 7);
    EXPECT_STREQ(face, "System");
    LOGFONTA gui{};
    EXPECT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), int(sizeof gui));
    EXPECT_EQ(gui.lfHeight, -11);
}

TEST(DcText, TextInAPathRecordsOutlines) {
    Canvas canvas(100, 40);
    HFONT font = MakeFont(-20);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    BeginPath(canvas.dc());
    TextOut(canvas.dc(), 5, 5, "O", 1);
    EndPath(canvas.dc());
    EXPECT_TRUE(canvas.Marked().empty());
    // A size of 0 only asks for the number of points, so the null arrays are not written to.
    EXPECT_GT(GetPath(canvas.dc(), nullptr, nullptr, 0), 4);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    FillPath(canvas.dc());
    EXPECT_FALSE(canvas.Marked().empty());
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

} // namespace
