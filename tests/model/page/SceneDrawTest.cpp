/*
 * Checks how a scene draws itself: its page and clip rectangles, background colour and image,
 * off-screen scaling, and framesets whose frames show other pages. The tests build pages with one
 * flat colour each, draw them into a RenderTarget and read back single pixels. The target is
 * usually filled with a marker colour first, so a pixel that still has it was not painted. View
 * rectangle, layout word and target size are global to the model, so a test sets them before it
 * draws. Several tests also check that drawing puts back the state it changes, such as the current
 * scene and the draw depth.
 */
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using render_golden::RenderTarget;

namespace {

constexpr COLORREF kPageColour = RGB(240, 230, 200);
// Differs from the page and picture colours used below, so finding it in a target means that
// nothing was drawn there.
constexpr COLORREF kPrefill = RGB(1, 2, 3);
constexpr COLORREF kTileColour = RGB(200, 0, 0);

// A COLORREF keeps red in its lowest byte, while the pixels read back are compared with red in the
// highest of three: RGB(200, 0, 0) becomes 0xC80000.
uint32_t Rgb(COLORREF colour) {
    return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

void Prefill(RenderTarget& target) {
    CBrush brush(kPrefill);
    const RECT all = {0, 0, target.width(), target.height()};
    target.dc()->FillRect(&all, &brush);
}

class SceneDrawTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject();
        new CQELGeometry();
        new CQELAttribute();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        // The first scene made by the fixture, before any page from MakePage; the scratch page
        // test draws it with its switch off and on.
        m_scratch = new CQELScene();
    }
    void TearDown() override {
        // The fixture owns the bitmap handles from MakeImage and releases them here, after the
        // test body has finished drawing.
        for (HBITMAP bitmap : m_bitmaps)
            ::DeleteObject(bitmap);
        ModelTest::TearDown();
    }

    // A page mapped one to one onto a view of its size.
    CQELScene* MakePage(int width, int height, COLORREF colour) {
        // View and page get the same rectangle, so page coordinates equal target pixels. The clip
        // is reset after the page rectangle is set, since it takes its extent from that rectangle.
        CQELMain::SetViewRect(RECT{0, 0, width, height});
        auto* page = new CQELScene();
        page->SetPageRect(RECT{0, 0, width, height});
        page->ResetClipRect();
        CQELAttribute shading;
        shading.SetColor(0, colour);
        page->SetBackgroundFromShading(&shading);
        return page;
    }

    // A picture of one colour, width x height, in the image table (24 bits:
    // a 32-bit one would be drawn by its alpha bytes).
    CImage* MakeImage(int width, int height, COLORREF colour) {
        BITMAPINFO info{};
        // A positive height makes the rows run bottom up, which does not matter here because each
        // pixel gets the same colour.
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bitmaps.push_back(bitmap);
        // Rows of a 24-bit DIB are padded to a multiple of four bytes: a width of 10 gives 30
        // bytes of pixels and a stride of 32.
        const int stride = (width * 3 + 3) & ~3;
        auto* pixels = static_cast<BYTE*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* pixel = pixels + y * stride + x * 3;
                // DIB pixels are stored as blue, green, red.
                pixel[0] = GetBValue(colour);
                pixel[1] = GetGValue(colour);
                pixel[2] = GetRValue(colour);
            }
        // FromHandle gives a wrapper that does not own the handle, so deleting the bitmap stays
        // with the list in m_bitmaps.
        return new CImage(CBitmap::FromHandle(bitmap), FALSE);
    }

    void SetImageBackground(CQELScene* page, CImage* image, int32_t kind, DWORD tiling) {
        CQELAttribute shading;
        // The flat colour is set along with the image, so parts of the page the picture does not
        // cover show kPageColour and not the marker.
        shading.SetColor(0, kPageColour);
        shading.SetKind(kind);
        shading.SetImage(image);
        shading.SetFlags(tiling);
        page->SetBackgroundFromShading(&shading);
    }

    CQELScene* m_scratch = nullptr;
    std::vector<HBITMAP> m_bitmaps;
};

} // namespace

TEST_F(SceneDrawTest, PageRectanglesAreOrdered) {
    CQELScene* page = MakePage(100, 100, kPageColour);
    // The corners are given in reverse on both axes; the page must store them with left below
    // right and top below bottom.
    page->SetPageRect(RECT{100, 50, 0, 0});
    const RECT& stored = page->GetPageRect();
    EXPECT_EQ((std::vector<LONG>{stored.left, stored.top, stored.right, stored.bottom}),
              (std::vector<LONG>{0, 0, 100, 50}));
    page->SetClipRect(RECT{30, 40, 10, 20});
    const RECT& clip = page->GetDrawRect();
    EXPECT_EQ((std::vector<LONG>{clip.left, clip.top, clip.right, clip.bottom}),
              (std::vector<LONG>{10, 20, 30, 40}));
    page->ResetClipRect();
    EXPECT_EQ(page->GetDrawRect().right, 100);
    // The page still has its old 100 x 50 rectangle until ResetPageRect takes over the view's. The
    // draw rectangle follows without a separate ResetClipRect, as the bottom of 480 shows.
    CQELMain::SetViewRect(RECT{0, 0, 640, 480});
    page->ResetPageRect();
    EXPECT_EQ(page->GetPageRect().right, 640);
    EXPECT_EQ(page->GetDrawRect().bottom, 480);
}

TEST_F(SceneDrawTest, ScratchPageIsDrawnOnlyWithItsSwitch) {
    CQELScene* page = MakePage(20, 20, kPageColour);
    m_scratch->SetPageRect(RECT{0, 0, 20, 20});
    m_scratch->ResetClipRect();
    // Another page is made current first, so that the refused draw can be seen to leave the
    // current scene alone.
    page->MakeCurrent();
    RenderTarget target(20, 20);
    Prefill(target);
    EXPECT_EQ(m_scratch->DrawPage(target.dc()), 0);
    EXPECT_EQ(GetCurrentScene(), page);
    EXPECT_EQ(target.Pixel(5, 5), Rgb(kPrefill));

    SetDrawScratchPage(TRUE);
    EXPECT_EQ(m_scratch->DrawPage(target.dc()), 1);
    EXPECT_EQ(GetCurrentScene(), m_scratch);
    // No background was set on the scratch page, so the test only asks that the marker is gone,
    // not for a certain colour.
    EXPECT_NE(target.Pixel(5, 5), Rgb(kPrefill));
    CQELMain::ResetModelForTests();
    EXPECT_FALSE(GetDrawScratchPage()) << "the model's reset turns the switch off";
}

TEST_F(SceneDrawTest, BackgroundImageByKindAndTiling) {
    // A 10 x 10 picture on a 40 x 40 page; which sample points it covers.
    struct Case {
        int32_t kind;
        // Each bit stops the repetition in one direction: 0x4 leaves no copies below the first
        // row, 0x2 none to the right of the first column, and both together leave a single copy.
        DWORD tiling;
        bool topLeft;   // (5, 5)
        bool alongTop;  // (35, 5)
        bool downLeft;  // (5, 35)
        bool farCorner; // (35, 35)
    } cases[] = {
        {CQELAttribute::kFillImageTiled, 0x0, true, true, true, true},
        {CQELAttribute::kFillImageTiled, 0x4, true, true, false, false},  // a row
        {CQELAttribute::kFillImageTiled, 0x2, true, false, true, false},  // a column
        {CQELAttribute::kFillImageTiled, 0x6, true, false, false, false}, // once
        {CQELAttribute::kFillImageOnce, 0x0, true, false, false, false},
        {CQELAttribute::kFillImageScaled, 0x0, true, true, true, true},
        {CQELAttribute::kFillImageStretched, 0x0, true, true, true, true},
        {CQELAttribute::kFillFlat, 0x0, false, false, false, false},
    };
    CQELScene* page = MakePage(40, 40, kPageColour);
    CImage* image = MakeImage(10, 10, kTileColour);
    for (const Case& c : cases) {
        // The same page serves all cases, so each call has to replace the kind and tiling left by
        // the one before.
        SetImageBackground(page, image, c.kind, c.tiling);
        // A fresh target for each case keeps pixels of an earlier case from satisfying a later
        // one.
        RenderTarget target(40, 40);
        Prefill(target);
        EXPECT_EQ(page->DrawPage(target.dc()), 1);
        auto colourAt = [&](bool covered) { return Rgb(covered ? kTileColour : kPageColour); };
        EXPECT_EQ(target.Pixel(5, 5), colourAt(c.topLeft)) << c.kind << "/" << c.tiling;
        EXPECT_EQ(target.Pixel(35, 5), colourAt(c.alongTop)) << c.kind << "/" << c.tiling;
        EXPECT_EQ(target.Pixel(5, 35), colourAt(c.downLeft)) << c.kind << "/" << c.tiling;
        EXPECT_EQ(target.Pixel(35, 35), colourAt(c.farCorner)) << c.kind << "/" << c.tiling;
    }
}

TEST_F(SceneDrawTest, MobileLayoutCanHideTheBackgroundImage) {
    CQELScene* page = MakePage(40, 40, kPageColour);
    SetImageBackground(page, MakeImage(10, 10, kTileColour), CQELAttribute::kFillImageTiled, 0);
    // The image disappears only when the mobile layout and the page flag come together; the other
    // two rows each drop one of the conditions.
    const struct {
        DWORD layout;
        DWORD pageFlags;
        bool image;
    } cases[] = {
        {kLayoutMobileOnly, CQELScene::kPageNoMobileBackgroundImage, false},
        {kLayoutMobileOnly, 0, true},
        {kLayoutDesktopOnly, CQELScene::kPageNoMobileBackgroundImage, true},
    };
    for (const auto& c : cases) {
        CQELMain::SetLayoutWord(c.layout);
        page->SetPageFlags(c.pageFlags);
        RenderTarget target(40, 40);
        page->DrawPage(target.dc());
        // The point lies beyond the first 10 x 10 copy, so it shows the picture colour only if the
        // tiling reached it.
        EXPECT_EQ(target.Pixel(25, 25), Rgb(c.image ? kTileColour : kPageColour))
            << c.layout << " " << c.pageFlags;
    }
}

TEST_F(SceneDrawTest, OffscreenScalesThePageAndKeepsTheViewRectangle) {
    CQELScene* page = MakePage(1000, 800, kPageColour);
    // The view is made different from the page, so a view rectangle changed during the off-screen
    // draw and not put back would be noticed.
    CQELMain::SetViewRect(RECT{0, 0, 640, 480});
    RenderTarget target(300, 200);
    Prefill(target);
    EXPECT_TRUE(
        page->DrawOffscreen(target.dc(), RECT{0, 0, 1000, 800}, RECT{50, 40, 250, 140}, FALSE));
    const RECT& view = CQELMain::GetViewRect();
    EXPECT_EQ((std::vector<LONG>{view.left, view.top, view.right, view.bottom}),
              (std::vector<LONG>{0, 0, 640, 480}));
    EXPECT_EQ(page->GetPageRect().right, 1000);
    EXPECT_EQ(page->GetDrawRect().bottom, 800);
    EXPECT_EQ(GetCurrentScene(), page);
    // The 1000 x 800 page is squeezed into 200 x 100 pixels starting at (50, 40). The right and
    // bottom edges are exclusive, so (249, 139) is the last pixel painted.
    EXPECT_EQ(target.Pixel(60, 50), Rgb(kPageColour));
    EXPECT_EQ(target.Pixel(249, 139), Rgb(kPageColour));
    EXPECT_EQ(target.Pixel(45, 50), Rgb(kPrefill)) << "nothing outside the destination";
    EXPECT_EQ(target.Pixel(260, 150), Rgb(kPrefill));
}

// ---- Framesets -------------------------------------------------------------------

namespace {

// Heights and pages are flat lists that run down one column after the other: with rows {1, 2},
// entry 0 is the first column and entries 1 and 2 are the second. The rows must add up to the
// number of heights, and pages needs an entry for each height, null for an empty frame.
void FillFrameset(CQELScene* frameset, const std::vector<double>& columns,
                  const std::vector<int>& rows, const std::vector<double>& heights,
                  const std::vector<CQELScene*>& pages) {
    SceneFrameset& frames = frameset->GetFrameset();
    frames.framesetWord = SceneFrameset::kIsFrameset;
    frames.columnCount = int(columns.size());
    frames.frameCount = int(heights.size());
    // The arrays get their size before the loops, which write entries by index.
    frames.columnWidths.SetSize(frames.columnCount);
    frames.rowsPerColumn.SetSize(frames.columnCount);
    for (int c = 0; c < frames.columnCount; ++c) {
        frames.columnWidths[c] = columns[size_t(c)];
        frames.rowsPerColumn[c] = rows[size_t(c)];
    }
    frames.frameHeights.SetSize(frames.frameCount);
    frames.framePages.SetSize(frames.frameCount);
    frames.frameFlags.SetSize(frames.frameCount);
    for (int f = 0; f < frames.frameCount; ++f) {
        frames.frameHeights[f] = heights[size_t(f)];
        frames.framePages[f] = pages[size_t(f)];
        frames.frameFlags[f] = SceneFrameset::kNewFrameFlags;
    }
}

} // namespace

TEST_F(SceneDrawTest, FramesDrawTheirPagesIntoColumnsAndRows) {
    // Frame edges are fractions of this target size: 800 x 0.5 puts the column border at x = 400,
    // and 600 x 0.25 puts the row border at y = 150.
    CQELMain::SetTargetWidth(800);
    CQELMain::SetTargetHeight(600);
    CQELScene* left = MakePage(800, 600, RGB(10, 120, 10));
    CQELScene* top = MakePage(800, 600, RGB(10, 10, 120));
    CQELScene* frameset = MakePage(800, 600, kPageColour);
    // Two columns; the right one has a page on top and an empty frame below.
    FillFrameset(frameset, {0.5, 0.5}, {1, 2}, {1.0, 0.25, 0.75}, {left, top, nullptr});
    RenderTarget target(800, 600);
    Prefill(target);
    frameset->DrawPage(target.dc());
    // The samples sit on both sides of each border: x 399 and 400 for the columns, y 149 and 150
    // for the rows. The empty frame must keep the marker up to its last pixel.
    const struct {
        int x, y;
        COLORREF colour;
    } samples[] = {
        {0, 0, RGB(10, 120, 10)},     {399, 599, RGB(10, 120, 10)}, {400, 0, RGB(10, 10, 120)},
        {799, 149, RGB(10, 10, 120)}, {400, 150, kPrefill},         {799, 599, kPrefill},
    };
    for (const auto& s : samples)
        EXPECT_EQ(target.Pixel(s.x, s.y), Rgb(s.colour)) << s.x << "," << s.y;
    // Drawing a frame draws another scene in between, so the frameset must be current again
    // afterwards and its depth counter back at zero.
    EXPECT_EQ(GetCurrentScene(), frameset);
    EXPECT_EQ(frameset->GetDrawDepth(), 0);
}

TEST_F(SceneDrawTest, FrameEdgesCutEachProductToAnInteger) {
    // 801 x 601: half of either is cut down, so the second column ends one
    // pixel short of the target's right edge and the frame one short of its
    // bottom.
    CQELMain::SetTargetWidth(801);
    CQELMain::SetTargetHeight(601);
    CQELScene* shown = MakePage(801, 601, RGB(10, 120, 10));
    CQELScene* frameset = MakePage(801, 601, kPageColour);
    // 801 x 0.5 = 400.5 is cut to 400, so the columns cover x 0 to 399 and 400 to 799; 601 x 0.5 =
    // 300.5 gives rows 0 to 299. Column 800 and row 300 therefore keep the marker, as does the
    // empty first frame.
    FillFrameset(frameset, {0.5, 0.5}, {1, 1}, {0.5, 0.5}, {nullptr, shown});
    RenderTarget target(801, 601);
    Prefill(target);
    frameset->DrawPage(target.dc());
    const struct {
        int x, y;
        COLORREF colour;
    } samples[] = {
        {399, 10, kPrefill}, {400, 0, RGB(10, 120, 10)}, {799, 299, RGB(10, 120, 10)},
        {800, 10, kPrefill}, {500, 300, kPrefill},
    };
    for (const auto& s : samples)
        EXPECT_EQ(target.Pixel(s.x, s.y), Rgb(s.colour)) << s.x << "," << s.y;
}

TEST_F(SceneDrawTest, FrameShowingItsOwnPageOrACycleIsLeftEmpty) {
    CQELMain::SetTargetWidth(200);
    CQELMain::SetTargetHeight(100);
    CQELScene* first = MakePage(200, 100, RGB(0, 100, 0));
    CQELScene* second = MakePage(200, 100, RGB(0, 0, 100));
    // first: [itself | second]; second: [first]. Without a limit both loop.
    FillFrameset(first, {0.5, 0.5}, {1, 1}, {1.0, 1.0}, {first, second});
    FillFrameset(second, {1.0}, {1}, {1.0}, {first});
    RenderTarget target(200, 100);
    Prefill(target);
    // The border lies at x = 200 x 0.5 = 100, so the sample at x = 50 falls in the frame that
    // names its own page and the one at x = 150 in the frame with the second page.
    first->DrawPage(target.dc());
    EXPECT_EQ(target.Pixel(50, 50), Rgb(kPrefill)) << "a page is not drawn inside itself";
    // The second page is drawn through its off-screen bitmap, which starts
    // black; its one frame would show the first page again and stays so.
    EXPECT_EQ(target.Pixel(150, 50), 0u);
    // The counters must return to zero even though a nested draw was refused on the way.
    EXPECT_EQ(first->GetDrawDepth(), 0);
    EXPECT_EQ(second->GetDrawDepth(), 0);

    // Entered from the other page of the cycle, the drawing ends as well.
    second->DrawPage(target.dc());
    EXPECT_EQ(first->GetDrawDepth(), 0);
    EXPECT_EQ(second->GetDrawDepth(), 0);
}

TEST_F(SceneDrawTest, FramesetResetAndCopy) {
    CQELScene* shown = MakePage(100, 100, kPageColour);
    CQELScene* source = MakePage(100, 100, kPageColour);
    FillFrameset(source, {0.3, 0.7}, {1, 1}, {1.0, 1.0}, {shown, nullptr});
    // The border gets values of its own, so the copy can be told apart from a frameset that was
    // merely initialised.
    source->GetFrameset().borderWidth = 2;
    source->GetFrameset().borderColor = 0x123456;
    CQELScene* copy = new CQELScene(*source);
    // A reference to the copy's own frameset, so the checks after ResetFrameset read the new state
    // through the same name.
    const SceneFrameset& copied = copy->GetFrameset();
    EXPECT_EQ(copied.framesetWord, SceneFrameset::kIsFrameset);
    EXPECT_EQ(copied.columnCount, 2);
    EXPECT_EQ(copied.frameCount, 2);
    EXPECT_EQ(copied.borderWidth, 2);
    EXPECT_EQ(copied.borderColor, COLORREF(0x123456));
    ASSERT_EQ(copied.framePages.GetSize(), 2);
    // Copying a scene copies the frame's page pointer and does not duplicate the page it shows.
    EXPECT_EQ(copied.framePages[0], shown) << "the frame shows the same page";
    EXPECT_DOUBLE_EQ(copied.columnWidths[1], 0.7);

    // Resetting clears the frameset word, the counts and the arrays, but the border returns to its
    // default width and colour, not to zero values by rule.
    copy->ResetFrameset();
    EXPECT_EQ(copied.framesetWord, 0u);
    EXPECT_EQ(copied.frameCount, 0);
    EXPECT_EQ(copied.borderWidth, SceneFrameset::kDefaultBorderWidth);
    EXPECT_EQ(copied.borderColor, SceneFrameset::kDefaultBorderColor);
    EXPECT_EQ(copied.framePages.GetSize(), 0);
    EXPECT_EQ(copied.frameHeights.GetSize(), 0);
}
