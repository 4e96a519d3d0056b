/*
 * Checks system colours and metrics, then the edges and controls drawn with DrawEdge and
 * DrawFrameControl, by sampling single pixels. The drawing tests start from a canvas in RGB(1, 2,
 * 3), a colour that none of the expected scheme colours share, so an untouched pixel can be told
 * from a painted one. Sample points follow from the edge layout: ring 0 is the outer line, ring 1
 * the inner one, and the interior starts at 2.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);

TEST(FrameControls, ClassicSchemeColours) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kFace);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), kShadow);
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), kBlack);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), kShadow);
    // An index without a system colour gives 0, the same value as black, so the result alone can't
    // tell the two apart.
    EXPECT_EQ(GetSysColor(99), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
}

TEST(FrameControls, EdgesPutLightAndDarkColoursOnTheirSides) {
    struct Case {
        UINT edge;
        COLORREF outerTopLeft;
        COLORREF outerBottomRight;
        COLORREF innerTopLeft;
        COLORREF innerBottomRight;
    };
    // An edge is an outer and an inner line, each raised or sunken. Etched is a sunken outer with
    // a raised inner line, so its row joins the outer colours of EDGE_SUNKEN to the inner ones of
    // EDGE_RAISED; bump is the reverse.
    const Case cases[] = {
        {EDGE_RAISED, kFace, kBlack, kWhite, kShadow},
        {EDGE_SUNKEN, kShadow, kWhite, kBlack, kFace},
        {EDGE_ETCHED, kShadow, kWhite, kWhite, kShadow},
        {EDGE_BUMP, kFace, kBlack, kBlack, kFace},
    };
    for (const Case& test : cases) {
        Canvas canvas(10, 10, RGB(1, 2, 3));
        RECT rect{0, 0, 10, 10};
        DrawEdge(canvas.dc(), &rect, test.edge, BF_RECT | BF_ADJUST);
        EXPECT_EQ(canvas.At(0, 5), test.outerTopLeft) << test.edge;
        EXPECT_EQ(canvas.At(5, 0), test.outerTopLeft) << test.edge;
        EXPECT_EQ(canvas.At(9, 5), test.outerBottomRight) << test.edge;
        EXPECT_EQ(canvas.At(9, 0), test.outerBottomRight) << "the dark side takes the corner";
        EXPECT_EQ(canvas.At(0, 9), test.outerBottomRight) << "the dark side takes the corner";
        EXPECT_EQ(canvas.At(1, 5), test.innerTopLeft) << test.edge;
        EXPECT_EQ(canvas.At(8, 5), test.innerBottomRight) << test.edge;
        EXPECT_EQ(canvas.At(5, 5), RGB(1, 2, 3)) << "no BF_MIDDLE";
        // BF_ADJUST shrinks the rectangle by both one-pixel lines on each side: left goes from 0
        // to 2, bottom from 10 to 8.
        EXPECT_EQ(rect.left, 2);
        EXPECT_EQ(rect.bottom, 8);
    }
}

TEST(FrameControls, EdgeSidesAndMiddleFollowTheFlags) {
    Canvas canvas(10, 10, RGB(1, 2, 3));
    RECT rect{0, 0, 10, 10};
    // Only the inner line is asked for, so the edge is one pixel wide. With BF_LEFT alone, the
    // middle fill reaches the top, right and bottom borders.
    DrawEdge(canvas.dc(), &rect, BDR_RAISEDINNER, BF_LEFT | BF_MIDDLE);
    EXPECT_EQ(canvas.At(0, 9), kWhite);
    EXPECT_EQ(canvas.At(5, 0), kFace);
    EXPECT_EQ(canvas.At(9, 9), kFace);
    EXPECT_EQ(rect.left, 0) << "no BF_ADJUST";
}

TEST(FrameControls, PushButtonIsRaisedAndPressedIsSunken) {
    Canvas canvas(20, 20, RGB(1, 2, 3));
    RECT rect{0, 0, 20, 20};
    DrawFrameControl(canvas.dc(), &rect, DFC_BUTTON, DFCS_BUTTONPUSH);
    // A button has white outside and the face colour inside on its light side, the other way round
    // from EDGE_RAISED above.
    EXPECT_EQ(canvas.At(0, 5), kWhite);
    EXPECT_EQ(canvas.At(19, 5), kBlack);
    EXPECT_EQ(canvas.At(1, 5), kFace);
    EXPECT_EQ(canvas.At(18, 5), kShadow);
    EXPECT_EQ(canvas.At(10, 10), kFace);
    DrawFrameControl(canvas.dc(), &rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    EXPECT_EQ(canvas.At(0, 5), kBlack);
    EXPECT_EQ(canvas.At(19, 5), kWhite);
}

TEST(FrameControls, CheckBoxHasAWhiteWellAndABlackTickWhenChecked) {
    for (UINT state : {UINT(0), DFCS_CHECKED, DFCS_CHECKED | DFCS_INACTIVE}) {
        Canvas canvas(13, 13, RGB(1, 2, 3));
        RECT rect{0, 0, 13, 13};
        DrawFrameControl(canvas.dc(), &rect, DFC_BUTTON, DFCS_BUTTONCHECK | state);
        EXPECT_EQ(canvas.At(0, 0), kShadow);
        EXPECT_EQ(canvas.At(12, 12), kWhite);
        EXPECT_EQ(canvas.At(1, 1), kBlack);
        int dark = 0;
        // The scan leaves out the two edge lines, since the inner one is black and would count as
        // a tick.
        for (auto [x, y] : RectPixels(2, 2, 11, 11))
            dark += canvas.At(x, y) == kBlack;
        // A checked but inactive box must have no black inside, so only the plain checked state
        // expects dark pixels.
        EXPECT_EQ(dark > 0, state == DFCS_CHECKED) << state;
        EXPECT_EQ(canvas.At(2, 10), (state & DFCS_INACTIVE) ? kFace : kWhite);
    }
}

TEST(FrameControls, RadioButtonShowsADotWhenChecked) {
    for (bool checked : {false, true}) {
        Canvas canvas(12, 12, RGB(1, 2, 3));
        RECT rect{0, 0, 12, 12};
        DrawFrameControl(canvas.dc(), &rect, DFC_BUTTON,
                         DFCS_BUTTONRADIO | (checked ? DFCS_CHECKED : 0));
        EXPECT_EQ(canvas.At(5, 5), checked ? kBlack : kWhite);
        EXPECT_EQ(canvas.At(0, 0), RGB(1, 2, 3)) << "corners stay outside the circle";
    }
}

TEST(FrameControls, ScrollArrowPointsItsWay) {
    Canvas canvas(16, 16, RGB(1, 2, 3));
    RECT rect{0, 0, 16, 16};
    DrawFrameControl(canvas.dc(), &rect, DFC_SCROLL, DFCS_SCROLLUP);
    // Both start values lie outside the canvas, so the first black pixel replaces them. If there
    // is none, 99 < -1 fails the assertion before they are used as rows.
    int top = 99, bottom = -1, topWidth = 0, bottomWidth = 0;
    for (auto [x, y] : RectPixels(2, 2, 14, 14)) {
        if (canvas.At(x, y) != kBlack)
            continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    ASSERT_LT(top, bottom);
    // The rows are counted across the full width, edges included; a black border column adds the
    // same to both, so the comparison still shows that the arrow widens downwards.
    for (int x = 0; x < 16; ++x) {
        topWidth += canvas.At(x, top) == kBlack;
        bottomWidth += canvas.At(x, bottom) == kBlack;
    }
    EXPECT_LT(topWidth, bottomWidth);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
}

} // namespace
