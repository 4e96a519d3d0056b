// The navigation bar entry window without a window: the pick from a click
// at what the paint drew, the mark, the keys that empty the picked item or
// leave it, Enter, and picks out of range.
#include "app/editors/legacy/navbar/NavBarWindow.h"
#include "imaging/QELDib.h"
#include "model/content/navigation/Navigation.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr RECT kArea{0, 0, 320, 140};

class NavBarWindowTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_page = AddDrawingPage(RECT{0, 0, 800, 600});
        // Home; Products with two lines; Contact. Products' list is open.
        m_bar = new CQELNavigation;
        m_bar->SetEntryCount(3);
        m_bar->SetEntryItemCount(1, 3);
        const char* texts[][3] = {{"Home"}, {"Products", "Catalogue", "Write"}, {"Contact"}};
        for (int entry = 0; entry < 3; ++entry)
            for (int item = 0; item < m_bar->GetEntryItemCount(entry); ++item)
                m_bar->SetEntryText(entry, item, texts[entry][item]);
        m_bar->SetOpenEntry(1);
        m_object = new CQELObject;
        m_object->SetGeometry(m_bar);
        m_object->GetLayoutTransform().pox = 200;
        m_object->GetLayoutTransform().poy = 100;
        m_page->AddObject(m_object);
        m_core.SetObject(m_object, m_bar);
        Paint();
    }
    // The window's paint, which also lays the bar out; the mark.
    RECT Paint() {
        EXPECT_TRUE(m_raster.Create(kArea.right, kArea.bottom, RGB(0, 0, 0)));
        CDC dc;
        EXPECT_TRUE(dc.Attach(::CreateCompatibleDC(nullptr)));
        HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), m_raster.GetSection());
        const RECT mark = m_core.Paint(&dc, kArea);
        ::SelectObject(dc.GetSafeHdc(), previous);
        ::DeleteDC(dc.Detach());
        return mark;
    }
    // Where the paint drew entry and item: their mark's middle.
    POINT Middle(int entry, int item) {
        const int entryBefore = m_core.PickedEntry(), itemBefore = m_core.PickedItem();
        m_core.SetSelection(item, entry);
        const RECT mark = Paint();
        m_core.SetSelection(itemBefore, entryBefore);
        return POINT{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    }
    COLORREF Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_raster.GetWidth() || y >= m_raster.GetHeight())
            return COLORREF(-1);
        // Rows bottom-up, blue first.
        const BYTE* pixel = m_raster.GetBits() +
                            (size_t(m_raster.GetHeight() - 1 - y) * m_raster.GetWidth() + x) * 4;
        return RGB(pixel[2], pixel[1], pixel[0]);
    }
    std::string Texts() const {
        std::string text;
        for (int entry = 0; entry < m_bar->GetEntryCount(); ++entry)
            for (int item = 0; item < m_bar->GetEntryItemCount(entry); ++item)
                text += std::string(text.empty() ? "" : "|") +
                        m_bar->GetEntryText(entry, item).GetString();
        return text;
    }
    CQELScene* m_page = nullptr;
    CQELNavigation* m_bar = nullptr;
    CQELObject* m_object = nullptr;
    CNavBarWindowCore m_core;
    CQELDib m_raster;
};

TEST_F(NavBarWindowTest, AClickPicksWhatThePaintDrewUnderItAndTheMarkFollows) {
    struct Case {
        int entry;
        int item;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{1, 1}, Case{1, 2}}) {
        SCOPED_TRACE(std::to_string(c.entry) + "," + std::to_string(c.item));
        const POINT point = Middle(c.entry, c.item);
        // The bar drawn at its own size from the area's corner.
        EXPECT_LT(point.x, 200);
        EXPECT_LT(point.y, 100);
        const RECT box = m_core.Press(point, kArea);
        EXPECT_EQ(m_core.PickedEntry(), c.entry);
        EXPECT_EQ(m_core.PickedItem(), c.item);
        EXPECT_EQ(m_core.State(), CNavBarWindowCore::kStateTracking);
        EXPECT_EQ(box.right - box.left, 10);
        EXPECT_EQ(box.bottom - box.top, 40);
        m_core.EndPress();
        m_core.SetState(CNavBarWindowCore::kStateIdle);
        const RECT mark = Paint();
        EXPECT_TRUE(PtInRect(&mark, point));
        // The mark lies on the bar as drawn, not on the black around it:
        // its top-left pixel inside shows the bar's grey.
        EXPECT_EQ(Pixel(mark.left + 1, mark.top + 1), RGB(200, 200, 200))
            << mark.left << "," << mark.top;
        // Over the pick the move cursor shows.
        EXPECT_TRUE(m_core.MoveOver(point, kArea));
        EXPECT_EQ(m_core.State(), CNavBarWindowCore::kStateOverPick);
        EXPECT_FALSE(m_core.MoveOver(POINT{310, 130}, kArea));
        EXPECT_EQ(m_core.State(), CNavBarWindowCore::kStateIdle);
    }
    // Off the bar: no pick and no mark. The bar's own flag word is as it was.
    m_core.Press(POINT{310, 130}, kArea);
    EXPECT_EQ(m_core.PickedEntry(), -1);
    const RECT mark = Paint();
    EXPECT_TRUE(IsRectEmpty(&mark));
    EXPECT_EQ(m_bar->GetBarFlags() & CQELNavigation::kFlagShowDropDown, 0u);
}

TEST_F(NavBarWindowTest, KeysAndEnterMakeThePickCurrentAndOnlyTypingEmptiesIt) {
    struct Case {
        const char* what;
        int entry;
        int item;
        bool enter;
        bool empties;
        int openEntry;
        int openItem;
        const char* texts;
    };
    const char* all = "Home|Products|Catalogue|Write|Contact";
    const Case cases[] = {
        {"a character on a line", 1, 2, false, true, 1, 2, "Home|Products|Catalogue||Contact"},
        {"a character on a label", 2, 0, false, true, 2, 0, "Home|Products|Catalogue|Write|"},
        {"an arrow or a modifier", 0, 0, false, false, 0, 0, all},
        {"Enter", 1, 1, true, false, 1, 1, all},
        {"no pick", -1, 0, false, true, 1, 0, all},
        {"Enter without a pick", -1, 0, true, false, 1, 0, all},
        {"an entry past the bar", 5, 0, false, true, 1, 0, all},
        {"Enter on an entry past the bar", 3, 0, true, false, 1, 0, all},
        {"an item past its entry", 0, 4, false, true, 0, 0, all},
        {"Enter on an item past its entry", 2, 1, true, false, 2, 0, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        SetUp();
        // SetSelection takes the item first.
        m_core.SetSelection(c.item, c.entry);
        EXPECT_EQ(m_core.PickedEntry(), c.entry);
        EXPECT_EQ(m_core.PickedItem(), c.item);
        if (c.enter)
            m_core.Enter();
        else
            m_core.KeyDown(c.empties);
        EXPECT_EQ(m_bar->GetOpenEntry(), c.openEntry);
        EXPECT_EQ(m_bar->GetOpenItem(), c.openItem);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(m_bar->GetEntryCount(), 3) << "the bar never grows";
    }
}

} // namespace
