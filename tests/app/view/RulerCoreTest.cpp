// The rulers without their windows: labels and ticks by zoom and scroll,
// tabs added, dragged and dragged off with the mouse, the 33rd tab, the
// document's copy of the tabs and the guide sizes of the menu.
#include "app/view/RulerCore.h"
#include "document/QELDoc.h"
#include "model/core/QELMain.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the window that owns a ruler: it counts repaint requests and keeps messages and
// commands in order. Nothing resets these records during a test, so later expectations compare
// running totals.
class RecordingRulerHost : public CRulerHost {
public:
    void RepaintRuler() override { ++rulerRepaints; }
    void RepaintView() override { ++viewRepaints; }
    void ShowMessage(const CString& text) override { messages.push_back(text.GetString()); }
    void PostCommand(int command) override { commands.push_back(command); }
    int rulerRepaints = 0;
    int viewRepaints = 0;
    std::vector<std::string> messages;
    std::vector<int> commands;
};

// Cuts the labels to the first count entries, so a table row lists just the leading ones. A ruler
// with fewer labels gives a shorter list, and the comparison then fails.
std::vector<std::pair<int, int>> Pairs(const std::vector<RulerLabel>& labels, size_t count) {
    std::vector<std::pair<int, int>> pairs;
    for (size_t k = 0; k < labels.size() && k < count; ++k)
        pairs.emplace_back(labels[k].pixel, labels[k].value);
    return pairs;
}

TEST(RulerScale, LabelsByZoomAndScroll) {
    // A label sits at value * zoom - scroll: value 100 at zoom 2 and scroll 150 lands on pixel 50.
    // At zoom 0.1 a step of 100 units is 10 pixels, so two doublings make it 400 units. The
    // vertical ruler leaves out the label 0 that the horizontal one shows, even at a negative
    // pixel.
    struct Case {
        bool vertical;
        float zoom;
        int scroll;
        std::vector<std::pair<int, int>> first;
    } cases[] = {
        // 10 pixels double to 20, then 40.
        {true, 0.1f, 0, {{40, 400}, {80, 800}, {120, 1200}}},
        {false, 0.1f, 0, {{0, 0}, {40, 400}, {80, 800}}},
        {false, 2.0f, 0, {{0, 0}, {200, 100}, {400, 200}}},
        {true, 2.0f, 0, {{200, 100}, {400, 200}}},
        {false, 2.0f, 150, {{-150, 0}, {50, 100}, {250, 200}}},
        {false, 1.0f, 30, {{-30, 0}, {70, 100}, {170, 200}}},
    };
    for (const Case& c : cases) {
        CRulerCore ruler(c.vertical);
        ruler.SetLength(500);
        ruler.SetScrollAndZoom(c.scroll, c.zoom);
        EXPECT_EQ(Pairs(ruler.Labels(), c.first.size()), c.first)
            << c.vertical << " " << c.zoom << " " << c.scroll;
    }
}

TEST(RulerScale, MajorTicksAtEveryHundredPageUnits) {
    CRulerCore ruler(false);
    ruler.SetLength(300);
    ruler.SetScrollAndZoom(30, 1.0f);
    std::vector<int> major, minor;
    ruler.Ticks(major, minor);
    // Ticks at 100, 200 and 300 page units less the scroll of 30; the next one, at 370, lies
    // beyond the length of 300.
    EXPECT_EQ(major, (std::vector<int>{70, 170, 270}));
    EXPECT_EQ(minor.front(), 0) << "the loop starts at (10 - 30) % 10";
    ruler.SetScrollAndZoom(0, 0.01f);
    // The same vectors go in again still holding the earlier ticks, so an empty result also shows
    // that Ticks drops what they held.
    ruler.Ticks(major, minor);
    EXPECT_TRUE(major.empty()) << "a major step below one pixel draws nothing";
}

// Drives a horizontal ruler through its mouse handlers. At zoom 1 and scroll 0, client x is
// kOrigin plus the page position, which is how the tests write their points.
class RulerMouseTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        RegisterRulerStrings();
        m_ruler.SetHost(&m_host);
        m_ruler.SetLength(500);
        m_ruler.SetOrigin(kOrigin);
    }
    void Click(int x, int y) {
        m_ruler.OnLeftButtonDown(POINT{x, y});
        m_ruler.OnLeftButtonUp(POINT{x, y});
    }
    // Sends one move at the halfway point before the final one, as a real drag passes through
    // points in between. From x 124 to 272 it goes by way of 198.
    void Drag(POINT from, POINT to) {
        m_ruler.OnLeftButtonDown(from);
        m_ruler.OnMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        m_ruler.OnMouseMove(to);
        m_ruler.OnLeftButtonUp(to);
    }
    static constexpr int kOrigin = 22;
    RecordingRulerHost m_host;
    CRulerCore m_ruler{false};
};

TEST_F(RulerMouseTest, AddDragAndDragOffATab) {
    Click(kOrigin + 100, 10);
    // A position of 0 means a free slot, so a tab is recognised by its non-zero position.
    EXPECT_EQ(m_ruler.GetTabPosition(0), 100);
    EXPECT_GE(m_host.viewRepaints, 1);
    // Grab it by its picture and move it.
    Drag(POINT{kOrigin + 102, 10}, POINT{kOrigin + 250, 12});
    // The tab was grabbed 2 pixels right of its position and still lands on the pointer's 250, not
    // 248: the grab offset is not kept.
    EXPECT_EQ(m_ruler.GetTabPosition(0), 250);
    EXPECT_EQ(m_ruler.GetTabPosition(1), 0) << "moved, not added";
    // Off the ruler's strip it is removed, and its slot is free at once.
    Drag(POINT{kOrigin + 251, 10}, POINT{kOrigin + 300, 40});
    EXPECT_EQ(m_ruler.GetTabPosition(0), 0);
    Click(kOrigin + 60, 10);
    EXPECT_EQ(m_ruler.GetTabPosition(0), 60);
    // At zoom 2 a click at pixel 300 is page position 150.
    m_ruler.SetScrollAndZoom(0, 2.0f);
    Click(kOrigin + 300, 10);
    // Slot 0 still holds 60, so the new tab takes the next free slot, and 300 / 2.0 gives 150.
    EXPECT_EQ(m_ruler.GetTabPosition(1), 150);
}

TEST_F(RulerMouseTest, AClickAtOrBeforeTheScaleOriginAddsNone) {
    // With this scroll the origin pixel shows page position 40, so the click is turned down for
    // its pixel and not for a position of 0.
    m_ruler.SetScrollAndZoom(40, 1.0f);
    Click(kOrigin, 10);
    Click(kOrigin - 3, 2);
    EXPECT_EQ(m_ruler.FindFreeTab(), 0);
    // The corner button there opens the options.
    Click(kOrigin - 12, 10);
    // The list holds exactly one command, so the two clicks before this one posted nothing.
    EXPECT_EQ(m_host.commands, (std::vector<int>{kCmdGuideDisplayOptions}));
    EXPECT_EQ(m_ruler.FindFreeTab(), 0);
    // A press on the button let go elsewhere posts nothing.
    m_ruler.OnLeftButtonDown(POINT{kOrigin - 12, 10});
    m_ruler.OnLeftButtonUp(POINT{kOrigin + 50, 10});
    // The count stays at the one command from the full click above.
    EXPECT_EQ(m_host.commands.size(), 1u);
}

TEST_F(RulerMouseTest, TheThirtyThirdTabShowsTheMessage) {
    // Fills the slots with 10, 20 and so on. AddTab returns the position it stored, or 0 when no
    // slot is free.
    for (int k = 1; k <= kRulerTabCount; ++k)
        EXPECT_EQ(m_ruler.AddTab(k * 10), k * 10);
    EXPECT_EQ(m_ruler.AddTab(999), 0);
    Click(kOrigin + 400, 10);
    // One message for the refused AddTab and the refused click together.
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].substr(0, 56),
              "You have exceeded the maximum of 32 tabs for this ruler.");
    // The refused tabs must not have overwritten a slot.
    for (int k = 0; k < kRulerTabCount; ++k)
        EXPECT_EQ(m_ruler.GetTabPosition(k), (k + 1) * 10);
    m_ruler.InsertTabAt(POINT{kOrigin + 300, 10});
    EXPECT_EQ(m_host.messages.size(), 2u);
    m_ruler.ClearAllTabs();
    EXPECT_EQ(m_ruler.FindFreeTab(), 0);
}

TEST_F(RulerMouseTest, ContextMenuState) {
    m_ruler.AddTab(100);
    // One pixel beside the tab still counts as on it. hitTab is the slot index that DeleteTab
    // takes below.
    const CRulerCore::MenuState onTab = m_ruler.ContextMenuAt(POINT{kOrigin + 101, 10});
    EXPECT_EQ(onTab.hitTab, 0);
    EXPECT_FALSE(onTab.insertEnabled);
    EXPECT_TRUE(onTab.deleteEnabled);
    const CRulerCore::MenuState elsewhere = m_ruler.ContextMenuAt(POINT{kOrigin + 200, 10});
    EXPECT_TRUE(elsewhere.insertEnabled);
    EXPECT_FALSE(elsewhere.deleteEnabled);
    EXPECT_FALSE(m_ruler.ContextMenuAt(POINT{kOrigin - 5, 10}).insertEnabled);
    m_ruler.InsertTabAt(POINT{kOrigin + 200, 10});
    EXPECT_EQ(m_ruler.GetTabPosition(1), 200);
    // The index taken before the insertion is still right, because tabs keep their slots. Deleting
    // slot 0 leaves it empty and does not move the tab at 200 down.
    m_ruler.DeleteTab(onTab.hitTab);
    EXPECT_EQ(m_ruler.GetTabPosition(0), 0);
}

TEST_F(RulerMouseTest, TheDocumentKeepsTheTabsAsTheRulerGivesThem) {
    CQELDoc document;
    CRulerCore vertical(true);
    // The scroll is set before the tab is added and saved: 250 - 50 is stored as 200. The vertical
    // ruler has no scroll, so its 70 is stored unchanged.
    m_ruler.SetScrollAndZoom(50, 1.0f);
    m_ruler.AddTab(250);
    vertical.AddTab(70);
    SaveTabsToDocument(m_ruler, document);
    SaveTabsToDocument(vertical, document);
    EXPECT_EQ(document.GetRulerTabs(0)[0], 200) << "position less the scroll";
    EXPECT_EQ(document.GetRulerTabs(0)[1], 0);
    EXPECT_EQ(document.GetRulerTabs(1)[0], 70);
    CRulerCore loaded(false);
    // The loading ruler needs the same scroll before the load, which adds it back: 200 + 50 = 250.
    loaded.SetScrollAndZoom(50, 1.0f);
    LoadTabsFromDocument(loaded, document);
    EXPECT_EQ(loaded.GetTabPosition(0), 250);
    EXPECT_EQ(loaded.GetTabPosition(1), 0);
}

TEST_F(RulerMouseTest, AGuideSizeOfTheSameWidthChangesNothing) {
    CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    CQELMain::SetTargetWidth(800);
    CQELMain::SetTargetHeight(500);
    const std::vector<GuideSize> choices = GuideSizeChoices();
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(std::string(choices[0].text.GetString()), "640 x 480");
    EXPECT_EQ(std::string(choices[2].text.GetString()), "1024 x 768");
    // A choice's command is the first command plus its index. Choice 1 has the current width of
    // 800, so it is turned down on width alone and the height stays 500.
    EXPECT_FALSE(ChooseGuideSize(kGuideSizeFirstCommand + 1));
    EXPECT_EQ(CQELMain::GetTargetHeight(kTargetCurrent), 500);
    EXPECT_TRUE(ChooseGuideSize(kGuideSizeFirstCommand + 2));
    EXPECT_EQ(CQELMain::GetTargetWidth(kTargetCurrent), 1024);
    EXPECT_EQ(CQELMain::GetTargetHeight(kTargetCurrent), 768);
    EXPECT_EQ(CheckedGuideSize(), 2);
}

} // namespace
