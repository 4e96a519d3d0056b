/*
 * Checks how CQELMain maps between model and device coordinates, and the editing state kept beside
 * it. A view rectangle and a mapping window together yield a scale and an offset; points going to
 * the screen pass through the top matrix first and then through that scale and offset, while
 * points coming from the screen have the offset and scale undone before the top is applied. The
 * tests pin down where values are rounded and where they are truncated, since the forms differ.
 * The rest covers edit mode, its outline buffers and the replaceable maker of screen bitmaps.
 */
#include "model/core/QELMain.h"
#include "model/core/ScreenBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

void ExpectPoint(const POINT& actual, LONG x, LONG y) {
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
}

// The array parameter is really a pointer, so the caller must supply four points. They run around
// the rectangle: left-top, right-top, right-bottom, left-bottom.
void ExpectCorners(const POINT corners[4], const std::vector<POINT>& expected) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "corner " << i);
        ExpectPoint(corners[i], expected[i].x, expected[i].y);
    }
}

class ViewMappingTest : public ::testing::Test {
protected:
    void SetUp() override { CQELMain::ResetModelForTests(); }
    void TearDown() override {
        // Removes the maker a test may have installed, so that a later test does not call into it.
        CQELMain::InstallCreateScreenBitmap(nullptr);
        CQELMain::ResetModelForTests();
    }
};

// ---- Mapping window ------------------------------------------------------------

TEST_F(ViewMappingTest, MappingWindowFitsUniformlyAndCentresWithTruncation) {
    struct Case {
        const char* name;
        RECT view;
        RECT window;
        double scale;
        double offsetX;
        double offsetY;
    };
    // The scale is the smaller of the two ratios, and the offset puts the window's centre on the
    // view's centre. In the first case 500/1000 = 0.5 wins over 500/800 = 0.625, so offsetX = 250
    // - 0.5*500 = 0 and offsetY = 250 - 0.5*400 = 50.
    const Case cases[] = {
        {"1000 x 800 into 500 x 500", {0, 0, 500, 500}, {0, 0, 1000, 800}, 0.5, 0, 50},
        {"corners given the other way round", {0, 0, 500, 500}, {1000, 800, 0, 0}, 0.5, 0, 50},
        // Width 0 counts as 1: the height decides, centred on x = 100.
        {"zero-width window", {0, 0, 500, 500}, {100, 0, 100, 800}, 0.625, 250 - 62.5, 0},
        {"view away from the corner", {10, 20, 210, 120}, {0, 0, 400, 100}, 0.5, 10, 45},
        // Centres 50.5 -> 50 and -1.5 -> -1 (toward zero, not down).
        {"odd and negative centres",
         {0, 0, 101, 101},
         {-3, -3, 0, 0},
         101.0 / 3,
         50 + 101.0 / 3,
         50 + 101.0 / 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CQELMain::SetViewRect(test.view);
        // The call returns the window that was set before, which is the view itself because
        // SetViewRect has just made the mapping one to one.
        ExpectRect(CQELMain::SetMappingWindow(test.window), test.view);
        // The window is stored as given, even with its corners reversed; only the derived scale
        // and offset treat it as ordered.
        ExpectRect(CQELMain::GetMappingWindow(), test.window);
        EXPECT_DOUBLE_EQ(CQELMain::Thread().viewScaleX, test.scale);
        EXPECT_DOUBLE_EQ(CQELMain::Thread().viewScaleY, test.scale);
        EXPECT_DOUBLE_EQ(CQELMain::Thread().viewOffsetX, test.offsetX);
        EXPECT_DOUBLE_EQ(CQELMain::Thread().viewOffsetY, test.offsetY);
    }
}

TEST_F(ViewMappingTest, MappingWindowEmptiesTheCurrentLevel) {
    // Changes the base matrix before the push, so the checks can tell an identity base from one
    // that was merely popped back to.
    CQELMain::Scale(2, 2);
    CQELMain::PushTransform();
    CQELMain::Translate(5, 5);
    CQELMain::SetMappingWindow(RECT{0, 0, 10, 10});
    EXPECT_EQ(CQELMain::GetPushCount(), 0);
    EXPECT_FALSE(CQELMain::IsTransformScaled());
    EXPECT_EQ(CQELMain::GetTopMatrix().tx, 0);
}

// ---- View rectangle, page and draw frame ----------------------------------------

TEST_F(ViewMappingTest, ViewRectSetsSizeDrawFrameAndOneToOneMapping) {
    const RECT previous = CQELMain::GetViewRect();
    // The setter hands back the old rectangle, which lets a caller restore it later.
    ExpectRect(CQELMain::SetViewRect(RECT{0, 0, 640, 480}), previous);
    ExpectRect(CQELMain::GetViewRect(), RECT{0, 0, 640, 480});
    ExpectRect(CQELMain::GetDrawFrame(), RECT{0, 0, 640, 480});
    ExpectRect(CQELMain::GetMappingWindow(), RECT{0, 0, 640, 480});
    EXPECT_EQ(CQELMain::GetViewSize().cx, 640);
    EXPECT_EQ(CQELMain::GetViewSize().cy, 480);
    EXPECT_EQ(CQELMain::Thread().viewScaleX, 1);
    EXPECT_EQ(CQELMain::Thread().viewOffsetX, 0);
    EXPECT_EQ(CQELMain::Thread().viewOffsetY, 0);
    ExpectRect(CQELMain::SetViewRect(RECT{5, 5, 6, 6}), RECT{0, 0, 640, 480});
}

TEST_F(ViewMappingTest, PageRectSetsSizeOriginAndAViewAtZero) {
    // The reset leaves the default page frame.
    ExpectRect(CQELMain::SetPageRect(RECT{10, 20, 610, 420}), RECT{0, 0, 1000, 800});
    // The size is the difference of the edges, 610 - 10 and 420 - 20. The page's corner is kept
    // apart as the origin, and the view and draw frame start at 0.
    EXPECT_EQ(CQELMain::Thread().pageWidth, 600);
    EXPECT_EQ(CQELMain::Thread().pageHeight, 400);
    EXPECT_EQ(CQELMain::Thread().pageOriginX, 10);
    EXPECT_EQ(CQELMain::Thread().pageOriginY, 20);
    ExpectRect(CQELMain::GetViewRect(), RECT{0, 0, 600, 400});
    ExpectRect(CQELMain::GetDrawFrame(), RECT{0, 0, 600, 400});
}

TEST_F(ViewMappingTest, DrawFrameAloneLeavesTheViewAlone) {
    CQELMain::SetViewRect(RECT{0, 0, 300, 200});
    CQELMain::SetDrawFrame(-1, -2, 30, 40);
    ExpectRect(CQELMain::GetDrawFrame(), RECT{-1, -2, 30, 40});
    ExpectRect(CQELMain::GetViewRect(), RECT{0, 0, 300, 200});
    ExpectRect(CQELMain::GetMappingWindow(), RECT{0, 0, 300, 200});
}

TEST_F(ViewMappingTest, ViewStateRestoresRectSizeScaleAndOffset) {
    // Scale and offset are taken as given and need not follow from the rectangle; the two axes may
    // even have different scales, which SetMappingWindow does not produce.
    CQELMain::SetViewState(RECT{0, 0, 2047, 6143}, 0.75, 0.5, -3, 4);
    ExpectRect(CQELMain::GetViewRect(), RECT{0, 0, 2047, 6143});
    EXPECT_EQ(CQELMain::GetViewSize().cx, 2047);
    EXPECT_EQ(CQELMain::GetViewSize().cy, 6143);
    EXPECT_EQ(CQELMain::Thread().viewScaleX, 0.75);
    EXPECT_EQ(CQELMain::Thread().viewScaleY, 0.5);
    EXPECT_EQ(CQELMain::Thread().viewOffsetX, -3);
    EXPECT_EQ(CQELMain::Thread().viewOffsetY, 4);
}

// ---- Point and rectangle transforms --------------------------------------------

TEST_F(ViewMappingTest, RoundedFormsAddAHalfAndTruncateTowardZero) {
    struct Case {
        double value;
        LONG rounded;
        LONG truncated;
    };
    // The rounded column is the value plus 0.5 with the fraction cut off. For -2.3 that is -1.8
    // and so -1, where rounding to nearest would give -2; for 2.5 it is 3.
    const Case cases[] = {
        {-2.7, -2, -2}, {-2.3, -1, -2}, {-0.7, 0, 0}, {-0.5, 0, 0}, {2.5, 3, 2}, {2.7, 3, 2},
    };
    // Gives scale 1 and offset 0, so the translation set below reaches the result unchanged.
    CQELMain::SetViewRect(RECT{0, 0, 100, 100});
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        CQELMain::ResetTransform();
        // Opposite signs on the two axes test each value on both sides of zero in one go.
        CQELMain::Translate(test.value, -test.value);
        const LONG negatedRounded = LONG(-test.value + 0.5);
        ExpectPoint(CQELMain::TransformPointToScreen(POINT{0, 0}), test.rounded, negatedRounded);
        ExpectPoint(CQELMain::TransformXYToScreen(0, 0), test.rounded, negatedRounded);
        ExpectPoint(CQELMain::TransformPoint(POINT{0, 0}), test.truncated, -test.truncated);
        // The rectangle form truncates although it goes to the screen, so its corners can differ
        // by one from the point form: 2.7 gives 2 here and 3 there.
        ExpectRect(CQELMain::TransformRectToScreen(RECT{0, 0, 0, 0}),
                   RECT{test.truncated, -test.truncated, test.truncated, -test.truncated});
        ExpectPoint(CQELMain::ScreenToModelPoint(POINT{0, 0}), test.truncated, -test.truncated);
    }
}

class ScaledViewTest : public ViewMappingTest {
protected:
    // The base SetUp has to run first, because its reset would discard the view state and the
    // scale set here.
    void SetUp() override {
        ViewMappingTest::SetUp();
        // Device = model * 2 + (10, 20); the top scales by 3.
        CQELMain::SetViewState(RECT{0, 0, 400, 300}, 2, 2, 10, 20);
        CQELMain::Scale(3, 3);
    }
};

TEST_F(ScaledViewTest, TransformsThroughTheTopOnly) {
    // The view's scale and offset play no part here: (1, 2) becomes (3, 6) by the top's factor 3
    // alone.
    ExpectPoint(CQELMain::TransformPoint(POINT{1, 2}), 3, 6);
    ExpectRect(CQELMain::TransformRect(RECT{1, 2, 3, 4}), RECT{3, 6, 9, 12});
    POINT corners[4];
    CQELMain::TransformRectToPoly(RECT{1, 2, 3, 4}, corners);
    ExpectCorners(corners, {{3, 6}, {9, 6}, {9, 12}, {3, 12}});
}

TEST_F(ScaledViewTest, TransformsToTheScreen) {
    // The top comes before the view: x = 1*3*2 + 10 = 16 and y = 2*3*2 + 20 = 32.
    ExpectPoint(CQELMain::TransformPointToScreen(POINT{1, 2}), 16, 32);
    double x;
    double y;
    CQELMain::TransformXYToScreenD(0.5, 0.25, x, y);
    EXPECT_DOUBLE_EQ(x, 13);
    EXPECT_DOUBLE_EQ(y, 21.5);
    // Same point as above, rounded: 21.5 + 0.5 = 22, while 13 stays 13.
    ExpectPoint(CQELMain::TransformXYToScreen(0.5, 0.25), 13, 22);
    ExpectRect(CQELMain::TransformRectToScreen(RECT{1, 2, 3, 4}), RECT{16, 32, 28, 44});
    POINT corners[4];
    CQELMain::TransformRectToScreenPoly(RECT{1, 2, 3, 4}, corners);
    ExpectCorners(corners, {{16, 32}, {28, 32}, {28, 44}, {16, 44}});
}

TEST_F(ScaledViewTest, TransformsFromTheScreen) {
    double x;
    double y;
    // The view is undone first, (13 - 10)/2 = 1.5 and (21 - 20)/2 = 0.5, and the top is then
    // applied forward, giving 4.5 and 1.5. The top is not inverted here, so a caller who wants
    // object coordinates has to put the inverse on the stack.
    CQELMain::ScreenToModelXY(13, 21, x, y);
    EXPECT_DOUBLE_EQ(x, 4.5);
    EXPECT_DOUBLE_EQ(y, 1.5);
    ExpectPoint(CQELMain::ScreenToModelPoint(POINT{13, 21}), 4, 1);
    // (5 - 10) / 2 * 3 = -7.5 truncates to -7.
    ExpectPoint(CQELMain::ScreenToModelPoint(POINT{5, 15}), -7, -7);
}

TEST_F(ScaledViewTest, ScreenRectCornersBecomeWholeModelUnitsFirst) {
    // (13, 21) comes back as (1.5, 0.5), kept as (1, 0) before the top's
    // scale by 3; without that step the corner would be (4, 1).
    POINT corners[4];
    // The opposite corner (17, 27) comes back as (3.5, 3.5), is cut to (3, 3) and is scaled to (9,
    // 9).
    CQELMain::ScreenRectToModelPoly(RECT{13, 21, 17, 27}, corners);
    ExpectCorners(corners, {{3, 0}, {9, 0}, {9, 9}, {3, 9}});
}

TEST_F(ViewMappingTest, FarAwayPointsSaturateInsteadOfWrapping) {
    CQELMain::SetViewRect(RECT{0, 0, 100, 100});
    // Takes 100 to 1e11 and -1e11, both far outside the range of a 32-bit coordinate.
    CQELMain::Scale(1e9, -1e9);
    const POINT point = CQELMain::TransformPointToScreen(POINT{100, 100});
    EXPECT_EQ(point.x, INT32_MAX);
    EXPECT_EQ(point.y, INT32_MIN);
}

// ---- Editing state ---------------------------------------------------------------

TEST_F(ViewMappingTest, EditModeChangeFreesTheOutlineBuffers) {
    CQELMain::OutlinePoints(0).assign(8, POINT{1, 2});
    CQELMain::OutlinePoints(1).assign(3, POINT{3, 4});
    CQELMain::OutlineTypes(0).assign(8, 1);
    CQELMain::OutlineTypes(1).assign(3, 2);
    CQELMain::SetEditMode(7);
    EXPECT_EQ(CQELMain::GetEditMode(), 7);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(CQELMain::OutlinePoints(i).empty());
        // Capacity 0 shows that the memory was released; a mere clear would leave the vector empty
        // with its storage still held.
        EXPECT_EQ(CQELMain::OutlinePoints(i).capacity(), 0u);
        EXPECT_TRUE(CQELMain::OutlineTypes(i).empty());
    }
}

TEST_F(ViewMappingTest, SuspendSavesAndRestoresTheEditMode) {
    struct Case {
        const char* name;
        int initialMode;
        std::vector<int> steps; // a flag of SuspendEditMode, or 100 + m for SetEditMode(m)
        int modeAfter;
    };
    // A nonzero flag saves the current mode and sets it to 0; a 0 flag brings the saved mode back.
    // There is one saved value and no stack, so {1, 1, 0} from mode 3 saves 3, then 0, and ends at
    // 0. Restoring uses the saved value up: in the last case the second restore leaves mode 4
    // alone.
    const Case cases[] = {
        {"suspend and restore mode 0", 0, {1, 0}, 0},
        {"suspend and restore mode 3", 3, {1, 0}, 3},
        {"second suspension saves the cleared mode", 3, {1, 1, 0}, 0},
        {"restore with nothing saved", 3, {0}, 3},
        {"mode changed while suspended", 3, {1, 105, 0}, 3},
        {"restore clears the saved mode", 3, {1, 0, 104, 0}, 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Uses up a mode that may still be saved. It must come before SetEditMode, as a restore
        // afterwards could overwrite the initial mode.
        CQELMain::SuspendEditMode(0);
        CQELMain::SetEditMode(test.initialMode);
        for (int step : test.steps) {
            if (step >= 100) {
                CQELMain::SetEditMode(step - 100);
                continue;
            }
            CQELMain::SuspendEditMode(step);
            if (step != 0) {
                EXPECT_EQ(CQELMain::GetEditMode(), 0);
            }
        }
        EXPECT_EQ(CQELMain::GetEditMode(), test.modeAfter);
    }
}

TEST_F(ViewMappingTest, SuspensionFreesTheOutlineBuffers) {
    CQELMain::SetEditMode(2);
    CQELMain::OutlinePoints(0).assign(4, POINT{0, 0});
    // The suspension goes to mode 0 and drops the outline just as a direct change of mode does.
    CQELMain::SuspendEditMode(1);
    EXPECT_TRUE(CQELMain::OutlinePoints(0).empty());
}

int s_requestedWidth = 0;
int s_requestedHeight = 0;
// Only the address of this char matters: it gives a unique non-null pointer to compare with. It
// must not be used as a real CBitmap.
char s_bitmapStandIn;

CBitmap* FakeCreateScreenBitmap(int width, int height) {
    s_requestedWidth = width;
    s_requestedHeight = height;
    return reinterpret_cast<CBitmap*>(&s_bitmapStandIn);
}

TEST_F(ViewMappingTest, ScreenBitmapComesFromTheInstalledMaker) {
    CQELMain::InstallCreateScreenBitmap(nullptr);
    // Without a maker the call yields null, so callers have to allow for that result.
    EXPECT_EQ(CQELMain::CreateScreenBitmap(10, 20), nullptr);
    CQELMain::InstallCreateScreenBitmap(FakeCreateScreenBitmap);
    EXPECT_EQ(CQELMain::CreateScreenBitmap(64, 48), reinterpret_cast<CBitmap*>(&s_bitmapStandIn));
    // Width and height must arrive in this order; two different numbers make a swap visible.
    EXPECT_EQ(s_requestedWidth, 64);
    EXPECT_EQ(s_requestedHeight, 48);
    InstallScreenBitmapMaker();
}

} // namespace
