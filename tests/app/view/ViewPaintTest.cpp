// The view's raster read directly: the grid, border, centre lines and
// guides of a page, its handles, the drag outline and its label, and the
// printed bands.
#include "app/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace view_test {
namespace {

// Drives a view core through set-up, paint and read-back, and compares the raster's pixels as
// 0x00RRGGBB with fixed colours, with a second view's raster or with golden pictures. The usual
// order is Start, then SetDisplayFlags, then a paint, then the reading: Start itself leaves only
// the border flag set, so flags given before it would be lost. The page, the rulers and the
// CQELMain settings are shared by every view a test makes, so a second view differs from m_core
// only in its own state and raster.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMinor = 0xDDDDDD;
constexpr uint32_t kMajor = 0xAAAAAA;
// 0xEEDDBB as 0x00BBGGRR is red 0xBB, green 0xDD, blue 0xEE.
constexpr uint32_t kCentre = 0xBBDDEE;
constexpr uint32_t kGuide = 0x44AA22;

class ViewPaintTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Both layouts: the grid's solid pens.
        CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    }
    // Takes top and leaves out bottom. The set drops repeats, so count() is 0 or 1, and comparing
    // the whole set also proves that no other colour occurs.
    std::set<uint32_t> ColumnColours(int x, int top, int bottom) {
        std::set<uint32_t> colours;
        for (int y = top; y < bottom; ++y)
            colours.insert(Pixel(x, y));
        return colours;
    }
    std::set<uint32_t> RowColours(int y, int left, int right) {
        std::set<uint32_t> colours;
        for (int x = left; x < right; ++x)
            colours.insert(Pixel(x, y));
        return colours;
    }
    // Takes one copy of the raster first, because Pixels() returns a new vector at each call and
    // begin() and end() must belong to the same one.
    bool AnyPixel(uint32_t colour) {
        const std::vector<uint32_t> pixels = Pixels();
        return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
    }
};

TEST_F(ViewPaintTest, MajorGridLinesFallOnMultiplesOfAHundredWhateverTheClip) {
    Start(400, 300);
    m_core.SetDisplayFlags(kViewShowGrid);
    // The clip from 37 starts off the grid: lines counted from the clip's edge would land on 47
    // and 57, where the page's lines are at 40 and 50.
    for (LONG left : {0, 100, 37}) {
        // A colour that no expectation uses, so a pixel Paint misses fails instead of passing on
        // what the previous clip left there.
        CBrush prefill(RGB(1, 2, 3));
        const RECT all = {0, 0, 400, 300};
        m_core.RasterDC()->FillRect(&all, &prefill);
        m_core.Paint(RECT{left, 0, left + 250, 300});
        for (int x = int(left) + 1; x < int(left) + 200; ++x) {
            // Row 155 is no multiple of 10, so no horizontal line runs along it and just the
            // vertical ones count: x 200 is major, 210 minor, 211 white.
            const uint32_t expected = x % 100 == 0 ? kMajor : (x % 10 == 0 ? kMinor : kWhite);
            ASSERT_EQ(Pixel(x, 155), expected) << "x " << x << ", clip from " << left;
        }
    }
    // No line at coordinate 0.
    m_core.Paint(RECT{0, 0, 400, 300});
    EXPECT_EQ(Pixel(0, 155), kWhite);
}

// The page's render raster is kept between repaints and whitened only
// where the page's background will not cover it: a repaint after one that
// left grid lines, guides and another background all over the raster
// shows what a view painting for the first time shows, in the workspace
// around a page smaller than the window as on a scrolled, scaled page.
TEST_F(ViewPaintTest, AKeptRenderRasterPaintsAsAFreshOne) {
    // One view state: the client size, zoom, scroll position and clip both views paint with, and
    // the background of the compared page.
    struct Case {
        int width;
        int height;
        double scale;
        POINT scroll;
        RECT clip;
        COLORREF background;
        bool frameset; // drawn as its frames, without the background
    };
    // A client of 1200 x 900 is larger than the 1000 x 800 page, so workspace shows around it, and
    // more of it at scale 0.5, where the page covers 500 x 400. The scrolled rows use a client of
    // 600 x 500, which the page more than fills at their scales.
    const Case cases[] = {
        {1200, 900, 1.0, {0, 0}, {0, 0, 1200, 900}, RGB(255, 255, 255), false},
        {1200, 900, 0.5, {0, 0}, {0, 0, 1200, 900}, RGB(240, 250, 200), false},
        {1200, 900, 1.0, {0, 0}, {0, 0, 150, 120}, RGB(10, 20, 30), false},
        {600, 500, 1.0, {130, 70}, {50, 40, 350, 300}, RGB(200, 220, 255), false},
        {600, 500, 1.5, {200, 90}, {0, 0, 600, 500}, RGB(255, 255, 255), false},
        {600, 500, 0.75, {40, 30}, {300, 0, 600, 500}, RGB(90, 0, 90), false},
        {600, 500, 1.0, {0, 0}, {0, 0, 600, 500}, RGB(255, 255, 255), true},
    };
    AddBox(RECT{100, 80, 300, 200}, RGB(0, 160, 0));
    AddBox(RECT{700, 500, 990, 790}, RGB(0, 0, 200));
    constexpr DWORD kEverything = kViewShowGrid | kViewShowBorder | kViewShowGuides;
    for (const Case& test : cases) {
        // Puts the kept and the fresh view through the same calls, so that they differ only in
        // what their rasters held before. The page size goes both to CQELMain and to the page, and
        // stays as the last call left it.
        auto prepare = [&](CViewCore& core, int pageWidth, int pageHeight) {
            core.SetHost(&m_host);
            core.SetLinks(&m_links);
            core.SetRulers(&m_horizontal, &m_vertical);
            core.SetClientSize(test.width, test.height);
            CQELMain::SetPageRect(RECT{0, 0, pageWidth, pageHeight});
            m_page->SetPageRect(RECT{0, 0, pageWidth, pageHeight});
            core.OnInitialUpdate();
            core.SetScale(test.scale);
            core.ScrollToPosition(test.scroll);
        };
        // The kept raster first takes a render of a larger page on a dark
        // background with every aid shown, then the one compared.
        prepare(m_core, 2 * kPageWidth, 2 * kPageHeight);
        SetPlainBackground(m_page, RGB(120, 0, 0));
        m_core.SetDisplayFlags(kEverything);
        m_core.Paint(test.clip);
        prepare(m_core, kPageWidth, kPageHeight);
        SetPlainBackground(m_page, test.background);
        // Set after the first render, so the kept raster has taken an ordinary page with its
        // background before the frameset is drawn over it.
        if (test.frameset)
            m_page->GetFrameset().framesetWord |= SceneFrameset::kIsFrameset;
        // Only the border is wanted now: any grid line or guide still standing from the first
        // render shows up as a difference.
        m_core.SetDisplayFlags(kViewShowBorder);
        m_core.Paint(test.clip);
        const std::vector<uint32_t> kept = Pixels();

        CViewCore fresh;
        prepare(fresh, kPageWidth, kPageHeight);
        fresh.SetDisplayFlags(kViewShowBorder);
        fresh.Paint(test.clip);
        CQELDib& raster = fresh.Raster();
        // Stops here on a mismatch, because the index below is computed from test.width and not
        // from the raster's own width.
        ASSERT_EQ(raster.GetWidth(), test.width);
        int differing = 0;
        POINT first = {-1, -1};
        // Only the clip is compared, as neither view was asked to paint outside it.
        for (int y = int(test.clip.top); y < int(test.clip.bottom); ++y)
            for (int x = int(test.clip.left); x < int(test.clip.right); ++x) {
                // Rows are stored bottom up, so in a raster 900 high y 0 is row 899. A pixel takes
                // four bytes: blue, green, red and one that is not compared.
                const BYTE* pixel =
                    raster.GetBits() +
                    (size_t(test.height - 1 - y) * size_t(test.width) + size_t(x)) * 4;
                const uint32_t expected =
                    (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
                // The count goes up only when the pixels differ, since && stops before it
                // otherwise, and the old value is 0 only once, so `first` keeps the first
                // difference.
                if (kept[size_t(y) * size_t(test.width) + size_t(x)] != expected && !differing++)
                    first = POINT{x, y};
            }
        EXPECT_EQ(differing, 0) << "client " << test.width << " x " << test.height << ", scale "
                                << test.scale << (test.frameset ? ", frameset" : "")
                                << ", first at " << first.x << "," << first.y;
        // All cases share the page, so the bit is taken off again before the next one.
        m_page->GetFrameset().framesetWord &= ~SceneFrameset::kIsFrameset;
    }
}

TEST_F(ViewPaintTest, CentreLinesTakeTheMajorColourOnlyOnAMajorLine) {
    struct Case {
        bool grid;
        int targetWidth, targetHeight;
        // The colours expected of the vertical line at half the target width and of the horizontal
        // line at half the target height. In the second row 850 / 2 is 425, off the major lines,
        // and 600 / 2 is 300, on one.
        uint32_t vertical, horizontal;
    } cases[] = {
        {true, 800, 650, kMajor, kCentre}, // x 400 is major, y 325 is not
        {true, 850, 600, kCentre, kMajor},
        {false, 800, 600, kCentre, kCentre},
    };
    for (const Case& c : cases) {
        CQELMain::SetTargetWidth(c.targetWidth);
        CQELMain::SetTargetHeight(c.targetHeight);
        Start(1000, 800);
        m_core.SetDisplayFlags((c.grid ? kViewShowGrid : 0) | kViewShowBorder | kViewShowGuides);
        PaintAll();
        const int x = c.targetWidth / 2;
        const int y = c.targetHeight / 2;
        // Up to where the lines cross.
        std::set<uint32_t> column = ColumnColours(x, 1, y - 1);
        std::set<uint32_t> row = RowColours(y, 1, x - 1);
        EXPECT_TRUE(column.count(c.vertical)) << c.targetWidth;
        EXPECT_TRUE(row.count(c.horizontal)) << c.targetWidth;
        // The stricter half of the check. Major grid lines crossing the column can put kMajor into
        // it by themselves, so what proves the centre line's colour on a major line is that
        // kCentre is absent.
        EXPECT_EQ(column.count(kCentre), c.vertical == kCentre ? 1u : 0u) << c.targetWidth;
        EXPECT_EQ(row.count(kCentre), c.horizontal == kCentre ? 1u : 0u) << c.targetWidth;
    }
}

TEST_F(ViewPaintTest, GuidesOnTopLeaveNoneBelowTheObjects) {
    AddBox(RECT{100, 100, 300, 200}, RGB(200, 0, 0));
    // Puts a vertical guide at x 150, through the box and on below it. Start does not touch the
    // rulers, so the one tab serves both passes.
    m_horizontal.AddTab(150);
    for (bool onTop : {false, true}) {
        Start(400, 300);
        // The guide flag is set in both passes; kViewGuidesOnTop changes only whether the guides
        // are drawn before or after the objects.
        m_core.SetDisplayFlags(kViewShowGrid | kViewShowGuides | (onTop ? kViewGuidesOnTop : 0));
        PaintAll();
        // Inside the box the guide shows only from above; outside always.
        EXPECT_EQ(ColumnColours(150, 110, 190).count(kGuide), onTop ? 1u : 0u) << onTop;
        EXPECT_EQ(ColumnColours(150, 210, 290).count(kGuide), 1u) << onTop;
        // The grid stays below in both cases.
        EXPECT_EQ(Pixel(120, 250), kMinor) << onTop;
        // The box's fill, RGB(200, 0, 0) with 200 as 0xC8, at an x where the grid has a line: the
        // box covers it.
        EXPECT_EQ(Pixel(120, 150), 0xC80000u) << onTop;
    }
}

TEST_F(ViewPaintTest, AFramesetPageShowsNoGridBorderOrGuides) {
    // Without a tab there would be no guide to leave out, and its absence would prove nothing.
    m_horizontal.AddTab(150);
    m_page->GetFrameset().framesetWord |= SceneFrameset::kIsFrameset;
    Start(400, 300);
    m_core.SetDisplayFlags(kViewShowGrid | kViewShowBorder | kViewShowGuides);
    PaintAll();
    // The cast gives the list one element type; a plain int among the uint32_t constants would not
    // compile.
    for (uint32_t colour : {kMinor, kMajor, kCentre, kGuide, uint32_t(0x4466FF)})
        EXPECT_FALSE(AnyPixel(colour)) << std::hex << colour;
}

TEST_F(ViewPaintTest, NoPageOrABusyDocumentPaintsTheWindowColour) {
    Start(200, 100);
    // Set after Start, so the initial update still meets a document that is not busy and only the
    // paint sees the change.
    m_links.busy = true;
    PaintAll();
    // The colour is read from the raster and not named, as it depends on the system's settings.
    // What is tested is that all 20000 pixels have it.
    const uint32_t window = Pixel(50, 50);
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(size_t(200 * 100), window));
}

// The fixture page: two boxes, the grid, two guides and the handles of the
// current box, at three zooms.
TEST_F(ViewPaintTest, FixturePageAgainstGoldenPictures) {
    // The two boxes overlap from 140,90 to 180,120, so the pictures also hold the drawing order.
    CQELObject* box = AddBox(RECT{60, 40, 180, 120}, RGB(40, 120, 220));
    AddBox(RECT{140, 90, 260, 170}, RGB(240, 200, 40));
    m_horizontal.AddTab(200);
    m_vertical.AddTab(60);
    CQELDoc::SetCurrentObject(box);
    struct Case {
        double scale;
        POINT scroll;
        const char* golden;
    } cases[] = {
        {1.0, {0, 0}, "view-zoom-1.png"},
        {0.1, {0, 0}, "view-zoom-0.1.png"},
        {8.0, {400, 250}, "view-zoom-8.png"},
    };
    for (const Case& c : cases) {
        Start(320, 200);
        m_core.SetDisplayFlags(kViewShowGrid | kViewShowBorder | kViewShowGuides);
        m_core.SetHandleMask(kHandleSizing | kHandleOrigin | kHandleRotation | kHandleSkew);
        m_core.SetScale(c.scale);
        m_core.ScrollToPosition(c.scroll);
        PaintAll();
        // An EXPECT, so that one zoom that differs does not keep the others from being compared.
        EXPECT_TRUE(MatchesGolden(c.golden, 0));
    }
}

TEST_F(ViewPaintTest, HandlesAreInvertedAndASecondDrawRemovesThem) {
    CQELObject* box = AddBox(RECT{60, 40, 180, 120}, RGB(40, 120, 220));
    CQELDoc::SetCurrentObject(box);
    Start(320, 200);
    m_core.SetEditMode(0);
    // The handles without the outline, which a pen draws.
    m_core.SetOutlineStyle(kOutlineSwitch | kOutlineHandles);
    m_core.SetHandleMask(kHandleSizing | kHandleOrigin | kHandleRotation | kHandleSkew);
    PaintAll();
    // The state both comparisons refer to. The handles are then drawn straight into the raster,
    // without another Paint.
    const std::vector<uint32_t> plain = Pixels();
    m_core.DrawSelectionHandles(m_core.RasterDC(), box, -1);
    // Shows that the first draw changed something; otherwise the comparison after the second draw
    // would pass with nothing ever drawn.
    EXPECT_NE(Pixels(), plain);
    // Over the white page a sizing handle is black.
    const POINT corner = m_core.LogicalToDevice(POINT{59, 39});
    // At zoom 1 without scroll this is pixel 60,37, above the box's top edge at 40, so the handle
    // inverts white page to 0 there.
    EXPECT_EQ(Pixel(corner.x + 1, corner.y - 2), 0u);
    m_core.DrawSelectionHandles(m_core.RasterDC(), box, -1);
    EXPECT_EQ(Pixels(), plain);
}

TEST_F(ViewPaintTest, ADraggedTabDrawsItsTrackingLineIntoTheRaster) {
    Start(400, 300);
    m_core.SetTrackingLine(0, 150);
    // An ASSERT, because the next lines read element 0. The strip starts at 149, one pixel before
    // the line.
    ASSERT_EQ(m_host.repaints.size(), 1u) << "the strip it enters";
    EXPECT_EQ(m_host.repaints[0].left, 149);
    // Paints just the strip that was asked for: if it were too narrow, the line would be missing
    // from the column below.
    m_core.Paint(m_host.repaints[0]);
    // Dotted and inverting: black dots on the white page.
    const std::set<uint32_t> column = ColumnColours(150, 1, 299);
    EXPECT_EQ(column, (std::set<uint32_t>{0x000000, kWhite}));
    m_host.repaints.clear();
    // An index of -1 takes the line away. The list was cleared before, so the single request
    // counted next comes from this call.
    m_core.SetTrackingLine(-1, 0);
    ASSERT_EQ(m_host.repaints.size(), 1u) << "the strip it leaves";
    m_core.Paint(m_host.repaints[0]);
    EXPECT_EQ(ColumnColours(150, 1, 299), (std::set<uint32_t>{kWhite}));
}

// Moves the current box through the drag steps; after each the raster is a
// fresh draw of the page at the drag's start plus the outline at the
// current place and its label, and after the release the plain page.
TEST_F(ViewPaintTest, DragFeedbackLeavesNoResidue) {
    CQELObject* box = AddBox(RECT{60, 40, 180, 120}, RGB(40, 120, 220));
    AddBox(RECT{200, 60, 260, 150}, RGB(240, 200, 40));
    CQELDoc::SetCurrentObject(box);
    Start(320, 200);
    m_core.SetDisplayFlags(kViewShowGrid | kViewShowBorder);
    PaintAll();
    // A copy, since GetLayoutTransform gives access to the box's own block, which the steps below
    // change.
    const CTransformBlock start = box->GetLayoutTransform();

    // What one paint event of the window does with the requests since the
    // last one.
    auto paintRequests = [this] {
        if (m_host.repaints.empty())
            return;
        RECT all = m_host.repaints[0];
        for (const RECT& rect : m_host.repaints)
            UnionRect(&all, &all, &rect);
        // Emptied before Paint, so a request made while painting waits for the next event instead
        // of being lost.
        m_host.repaints.clear();
        m_core.Paint(all);
    };
    auto reference = [&](POINT mouse) {
        // The model's outline buffers belong to the drag under way.
        const std::vector<POINT> points[2] = {CQELMain::OutlinePoints(0),
                                              CQELMain::OutlinePoints(1)};
        const std::vector<int32_t> types[2] = {CQELMain::OutlineTypes(0),
                                               CQELMain::OutlineTypes(1)};
        const CTransformBlock now = box->GetLayoutTransform();
        // This view gets no host, so nothing it does adds to the requests recorded for m_core.
        CViewCore fresh;
        fresh.SetClientSize(320, 200);
        fresh.OnInitialUpdate();
        fresh.SetDisplayFlags(kViewShowGrid | kViewShowBorder);
        // The box goes back to its starting place for the page drawing and to its current one for
        // the outline, because during a drag the page under the outline stays as it was at the
        // start.
        box->GetLayoutTransform() = start;
        CQELMain::SetEditMode(0);
        fresh.Draw(RECT{0, 0, 320, 200});
        box->GetLayoutTransform() = now;
        // The view has had no BeginDragFeedback, so the state of a drag is set by hand before the
        // outline is painted.
        fresh.SetLeftButton(true);
        fresh.SetLastMousePoint(mouse);
        fresh.SetFeedbackMode(true);
        fresh.PaintFeedback();
        std::vector<uint32_t> pixels;
        CQELDib& raster = fresh.Raster();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const BYTE* pixel = raster.GetBits() + (size_t(199 - y) * 320 + size_t(x)) * 4;
                pixels.push_back((uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0]);
            }
        for (int which = 0; which < 2; ++which) {
            CQELMain::OutlinePoints(which) = points[which];
            CQELMain::OutlineTypes(which) = types[which];
        }
        return pixels;
    };

    m_core.BeginDragFeedback();
    paintRequests();
    // Offsets from the start and not from the step before: from the first to the second the box
    // moves by 13,9. The last step moves it only sideways.
    const POINT steps[] = {{12, 5}, {25, 14}, {31, 40}, {45, 40}};
    for (const POINT& step : steps) {
        box->GetLayoutTransform().pox = start.pox + step.x;
        box->GetLayoutTransform().poy = start.poy + step.y;
        const POINT mouse = {100 + step.x, 60 + step.y};
        m_core.SetLastMousePoint(mouse);
        // Called once, after the box has moved, so the area painted must also take in the place
        // the outline has left, or its old pixels remain and the comparison fails.
        m_core.InvalidateObjectArea(box, true, kInvalidateImmediate, false);
        paintRequests();
        const std::vector<uint32_t> expected = reference(mouse);
        const std::vector<uint32_t> actual = Pixels();
        int differing = 0;
        for (size_t k = 0; k < actual.size(); ++k)
            if (actual[k] != expected[k]) {
                // Prints the first five differences and counts the rest. Index 645 is x 5, y 2 in
                // rows of 320.
                if (differing < 5)
                    printf("at %d,%d: %06x for %06x\n", int(k % 320), int(k / 320), actual[k],
                           expected[k]);
                ++differing;
            }
        // Stops at the first bad step, since residue would carry over into the later ones.
        ASSERT_EQ(differing, 0) << "step " << step.x;
    }
    m_core.EndDragFeedback();
    paintRequests();

    CViewCore plain;
    plain.SetClientSize(320, 200);
    plain.OnInitialUpdate();
    plain.SetDisplayFlags(kViewShowGrid | kViewShowBorder);
    // The box still has the transform of the last step, so this is the page with the box moved by
    // 45,40 and no outline or label.
    plain.Draw(RECT{0, 0, 320, 200});
    std::vector<uint32_t> expected;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const BYTE* pixel = plain.Raster().GetBits() + (size_t(199 - y) * 320 + size_t(x)) * 4;
            expected.push_back((uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0]);
        }
    const std::vector<uint32_t> actual = Pixels();
    int differing = 0;
    for (size_t k = 0; k < actual.size(); ++k)
        if (actual[k] != expected[k]) {
            if (differing < 5)
                printf("at %d,%d: %06x for %06x\n", int(k % 320), int(k / 320), actual[k],
                       expected[k]);
            ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(ViewPaintTest, PrintingUsesBandsAndHighQualityAndRestoresTheSetting) {
    AddBox(RECT{60, 40, 180, 120}, RGB(40, 120, 220));
    AddBox(RECT{140, 90, 260, 170}, RGB(240, 200, 40));
    Start(320, 200);
    CQELMain::Thread().antiAliasing = 0;
    render_golden::RenderTarget page(400, 301);
    // The height passed is one more than the pixels printed: 301 stands for 300, which make three
    // bands of 100.
    EXPECT_EQ(m_core.PrintPage(page.dc(), 400, 301, 1), 3);
    EXPECT_EQ(CQELMain::Thread().antiAliasing, 0);
    EXPECT_TRUE(render_golden::MatchesGolden(page, "view-print-page-1.png", 0));
    render_golden::RenderTarget tall(400, 1051);
    EXPECT_EQ(m_core.PrintPage(tall.dc(), 400, 1051, 1), 11) << "1050 pixels: 10 bands and 50";
    // The opposite of the value used for printing, so a preview that always put back 0 would be
    // noticed.
    CQELMain::Thread().antiAliasing = 1;
    GetObjectDrawState().editingAids = 1;
    // Draws over the printed page, whose picture has already been compared.
    m_core.DrawPreview(page.dc(), 400, 301);
    EXPECT_EQ(CQELMain::Thread().antiAliasing, 1);
    EXPECT_EQ(GetObjectDrawState().editingAids, 1);
}

TEST_F(ViewPaintTest, PrintedPageCount) {
    AddBox(RECT{0, 0, 500, 1500}, RGB(40, 120, 220));
    Start(320, 200);
    // The box is 1500 high, more than the height given, and the count is still one.
    EXPECT_EQ(m_core.PrintPageCount(1001, 1001), 1);
    int first = 1;
    // Removes the page's only box; an empty page counts as one page and not as none.
    m_page->RemoveObject(m_page->GetObjectAt(first));
    EXPECT_EQ(m_core.PrintPageCount(1001, 1001), 1) << "no content";
}

} // namespace
} // namespace view_test
