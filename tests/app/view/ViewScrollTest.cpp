// A scroll moves the view's raster and draws only the band it uncovers:
// after the paint that follows, the raster is what a fresh paint at the
// same scroll position gives; where the moved pixels could not be trusted
// the whole client is drawn again.
#include "app/view/ViewTestSupport.h"

#include <gtest/gtest.h>

namespace view_test {
namespace {

class ViewScrollTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_current = AddBox(RECT{60, 40, 180, 120}, RGB(40, 120, 220));
        AddBox(RECT{170, 100, 260, 330}, RGB(240, 200, 40));
        AddBox(RECT{300, 20, 720, 500}, RGB(20, 160, 90));
        AddBox(RECT{5, 280, 600, 295}, RGB(200, 40, 60));
        CQELDoc::SetCurrentObject(m_current);
    }
    void StartShowing(CViewCore& core, POINT scroll) {
        core.SetClientSize(kClientWidth, kClientHeight);
        CQELMain::SetViewRect(RECT{0, 0, kPageWidth, kPageHeight});
        core.OnInitialUpdate();
        core.SetDisplayFlags(kFlags);
        core.SetHandleMask(kHandleSizing | kHandleOrigin | kHandleRotation | kHandleSkew);
        core.ScrollToPosition(scroll);
        core.Paint(RECT{0, 0, kClientWidth, kClientHeight});
        m_host.repaints.clear();
    }
    // What one paint event of the window draws: the union of the repaint
    // requests since the last one, the kept area not among them.
    void PaintRequests() {
        if (m_host.repaints.empty())
            return;
        RECT all = m_host.repaints[0];
        for (const RECT& rect : m_host.repaints)
            UnionRect(&all, &all, &rect);
        m_host.repaints.clear();
        m_core.Paint(all);
    }
    std::vector<uint32_t> FreshPixels(POINT scroll) {
        CViewCore fresh;
        StartShowing(fresh, scroll);
        CQELDib& raster = fresh.Raster();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < raster.GetHeight(); ++y)
            for (int x = 0; x < raster.GetWidth(); ++x) {
                const BYTE* pixel =
                    raster.GetBits() +
                    (size_t(raster.GetHeight() - 1 - y) * size_t(raster.GetWidth()) + size_t(x)) *
                        4;
                pixels.push_back((uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0]);
            }
        return pixels;
    }
    // How many pixels differ, and where the first is.
    static std::string Difference(const std::vector<uint32_t>& actual,
                                  const std::vector<uint32_t>& expected) {
        int differing = 0;
        std::string first;
        for (size_t k = 0; k < actual.size() && k < expected.size(); ++k)
            if (actual[k] != expected[k] && differing++ == 0)
                first = " first at (" + std::to_string(k % kClientWidth) + ", " +
                        std::to_string(k / kClientWidth) + ")";
        return std::to_string(differing) + " pixels differ" + first;
    }

    static constexpr int kClientWidth = 400;
    static constexpr int kClientHeight = 300;
    static constexpr DWORD kFlags = kViewShowGrid | kViewShowBorder | kViewShowGuides;
    CQELObject* m_current = nullptr;
};

TEST_F(ViewScrollTest, TheRasterAfterAScrollIsAFreshPaintAtTheNewPosition) {
    struct Case {
        const char* name;
        POINT from;
        POINT to;
        // The pixels moved, or the whole client drawn again.
        bool moved;
    };
    const Case cases[] = {
        {"down a line", {0, 0}, {0, 8}, true},
        {"up a line", {0, 64}, {0, 56}, true},
        {"right a line", {0, 0}, {8, 0}, true},
        {"left two lines", {80, 40}, {64, 40}, true},
        {"down and right", {16, 16}, {40, 48}, true},
        {"most of the client", {0, 0}, {0, 288}, true},
        {"the whole client and more", {0, 0}, {0, 400}, false},
        {"a step hatching cannot follow", {0, 0}, {0, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartShowing(m_core, c.from);
        m_host.repaints.clear();
        m_host.moves.clear();
        m_host.keptAreas.clear();
        m_core.ScrollToPosition(c.to);
        ASSERT_EQ(m_core.GetScrollPosition().x, c.to.x);
        ASSERT_EQ(m_core.GetScrollPosition().y, c.to.y);
        if (c.moved) {
            ASSERT_EQ(m_host.moves.size(), 1u);
            EXPECT_EQ(m_host.moves[0].x, c.from.x - c.to.x);
            EXPECT_EQ(m_host.moves[0].y, c.from.y - c.to.y);
            // Only the uncovered band is asked for.
            for (const RECT& repaint : m_host.repaints) {
                RECT common = {0, 0, 0, 0};
                EXPECT_FALSE(IntersectRect(&common, &repaint, &m_host.keptAreas[0]));
            }
        } else {
            EXPECT_TRUE(m_host.moves.empty());
            ASSERT_EQ(m_host.repaints.size(), 1u);
            EXPECT_EQ(m_host.repaints[0].right, kClientWidth);
            EXPECT_EQ(m_host.repaints[0].bottom, kClientHeight);
        }
        PaintRequests();
        const std::vector<uint32_t> actual = Pixels();
        const std::vector<uint32_t> expected = FreshPixels(c.to);
        EXPECT_TRUE(actual == expected) << Difference(actual, expected);
    }
}

// After a partial paint the raster still holds what the window shows
// everywhere, so that the pixels of the next scroll can move.
TEST_F(ViewScrollTest, APartialRepaintKeepsTheRestOfTheRasterForTheNextScroll) {
    StartShowing(m_core, POINT{0, 0});
    m_current->GetLayoutTransform().pox += 30;
    m_core.InvalidateObjectArea(m_current, true, kInvalidateImmediate, false);
    m_current->GetLayoutTransform().pox -= 30;
    m_core.InvalidateObjectArea(m_current, true, kInvalidateImmediate, false);
    PaintRequests();
    m_host.moves.clear();
    m_core.ScrollToPosition(POINT{0, 24});
    EXPECT_EQ(m_host.moves.size(), 1u);
    PaintRequests();
    const std::vector<uint32_t> actual = Pixels();
    const std::vector<uint32_t> expected = FreshPixels(POINT{0, 24});
    EXPECT_TRUE(actual == expected) << Difference(actual, expected);
}

// A drag's outline is drawn into the raster whole while the window shows
// only its clip: no scroll moves those pixels until a paint of the whole
// client.
TEST_F(ViewScrollTest, AfterDragFeedbackTheWholeClientIsDrawnAgain) {
    StartShowing(m_core, POINT{0, 0});
    m_core.BeginDragFeedback();
    m_core.SetLastMousePoint(POINT{100, 60});
    m_core.Paint(RECT{0, 0, 50, 50});
    m_core.EndDragFeedback();
    PaintRequests();
    m_host.moves.clear();
    m_host.repaints.clear();
    m_core.ScrollToPosition(POINT{0, 8});
    EXPECT_TRUE(m_host.moves.empty());
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(m_host.repaints[0].bottom, kClientHeight);
    PaintRequests();
    m_host.moves.clear();
    m_core.ScrollToPosition(POINT{0, 16});
    EXPECT_EQ(m_host.moves.size(), 1u) << "the whole client was drawn since";
}

} // namespace
} // namespace view_test
