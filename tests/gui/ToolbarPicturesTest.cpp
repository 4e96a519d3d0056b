// The pictures of the bars and menus under Xvfb: every slot a button of a
// bar names holds a picture at both sizes, each command with a picture in
// the command table shows it in its menu, the window has its icon, and
// every bar matches its golden screenshot with small and with large
// buttons.
#include "app/Commands.h"
#include "app/ToolbarButtons.h"
#include "app/frame/FrameNames.h"
#include "gui/GuiAppTest.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/OwnPictures.h"
#include "ui/Pictures.h"
#include "ui/frame/BarArtwork.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/XuToolBar.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace gui {
namespace {

// A picture rather than a blank or a filled tile: of its size, with its
// transparency, partly see-through and partly opaque.
::testing::AssertionResult IsRealPicture(const wxBitmap& bitmap, int size) {
    if (!bitmap.IsOk())
        return ::testing::AssertionFailure() << "no picture";
    const wxImage image = bitmap.ConvertToImage();
    if (image.GetWidth() != size || image.GetHeight() != size)
        return ::testing::AssertionFailure()
               << image.GetWidth() << " by " << image.GetHeight() << " pixels, not " << size;
    if (!image.HasAlpha())
        return ::testing::AssertionFailure() << "no transparency: a filled tile";
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            opaque += image.GetAlpha(x, y) >= 128;
    }
    const int pixels = size * size;
    // The thinnest pictures (the guide border's dashes) cover a tenth.
    if (opaque * 20 < pixels)
        return ::testing::AssertionFailure() << "nearly empty: " << opaque << " opaque pixels";
    if ((pixels - opaque) * 20 < pixels)
        return ::testing::AssertionFailure() << "nearly filled: " << opaque << " opaque pixels";
    return ::testing::AssertionSuccess();
}

bool SamePixels(const wxBitmap& a, const wxBitmap& b) {
    const wxImage left = a.ConvertToImage();
    const wxImage right = b.ConvertToImage();
    if (left.GetSize() != right.GetSize() || left.HasAlpha() != right.HasAlpha())
        return false;
    const size_t pixels = size_t(left.GetWidth()) * size_t(left.GetHeight());
    if (std::memcmp(left.GetData(), right.GetData(), 3 * pixels) != 0)
        return false;
    return !left.HasAlpha() || std::memcmp(left.GetAlpha(), right.GetAlpha(), pixels) == 0;
}

std::string Lower(const char* text) {
    std::string lower;
    for (const char* c = text; *c && *c != ':'; ++c)
        lower += char(std::tolower(static_cast<unsigned char>(*c)));
    return lower;
}

class ToolbarPicturesTest : public GuiAppTest {
protected:
    // A project of two boxes, both selected: the editing buttons are on,
    // those of commands still to come greyed.
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project =
            SaveOnePageProject("bars.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
                AddBoxObject(page, RECT{40, 40, 140, 120}, RGB(200, 0, 0));
                AddBoxObject(page, RECT{200, 40, 300, 120}, RGB(0, 0, 200));
            });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        ASSERT_NE(Frame(), nullptr);
        RunFor(300);
        Frame()->FillObjectList();
        RunSteps({[this] { EXPECT_TRUE(Frame()->RunCommand(kCmdSelectAll)); }});
        RunFor(200);
    }
    // Every bar with small buttons, or every bar with large ones; no labels.
    void SetAllButtons(bool large) {
        BarOptions& options = Frame()->MutableOptions();
        options.large = large ? kBarFile | kBarTools | kBarPage | kBarArrange | kBarPublish |
                                    kBarRulersOrEdit | kBarDisplay
                              : 0;
        options.labels = 0;
        RunSteps({[this] { Frame()->UpdateCheckStates(1); }});
        RunFor(300);
    }
};

TEST_F(ToolbarPicturesTest, EveryButtonsSlotHoldsARealPictureAtBothSizes) {
    int count = 0;
    const ToolbarDefinition* bars = MainToolbars(count);
    for (int i = 0; i < count; ++i) {
        const ToolbarDefinition& bar = bars[i];
        for (const auto& [strip, size] :
             {std::pair{bar.smallBitmapId, 16}, std::pair{bar.largeBitmapId, 32}}) {
            const std::vector<wxBitmap> images =
                SplitToolbarStrip(LoadToolbarStrip(strip, bar.stripImages, size), size);
            ASSERT_EQ(int(images.size()), bar.stripImages) << bar.title;
            std::vector<int> slots;
            for (const TBBUTTON* button = bar.buttons; button->iBitmap != kDescriptorListEnd;
                 ++button) {
                if (!(button->fsStyle & BTNS_SEP))
                    slots.push_back(button->iBitmap);
            }
            if (bar.barId == kToolsBarId)
                slots.insert(slots.end(), {kLockImageNone, kLockImageLocked});
            for (size_t a = 0; a < slots.size(); ++a) {
                EXPECT_TRUE(IsRealPicture(images[size_t(slots[a])], size))
                    << bar.title << " strip " << strip << " slot " << slots[a];
                // A bar read by its pictures needs each one different.
                for (size_t b = a + 1; b < slots.size(); ++b)
                    EXPECT_FALSE(SamePixels(images[size_t(slots[a])], images[size_t(slots[b])]))
                        << bar.title << " slots " << slots[a] << " and " << slots[b];
            }
        }
    }
}

TEST_F(ToolbarPicturesTest, EveryButtonShowsItsSlotsPictureInEitherSize) {
    // Nothing selected: the Lock/Unlock button shows that state's picture
    // from here on, through the switches of size.
    Frame()->ShowSelectionStatus(nullptr);
    ASSERT_EQ(Frame()->Bar(kToolsBarId)->Descriptors()[1].iBitmap, kLockImageNone);
    for (bool large : {false, true}) {
        SetAllButtons(large);
        const int size = large ? 32 : 16;
        for (const CToolbarWnd& record : ToolbarRegistry()) {
            CXuToolBar* bar = record.bar;
            const ToolbarDefinition* definition = FindMainToolbar(record.commandId);
            ASSERT_NE(definition, nullptr) << record.commandId;
            const std::vector<wxBitmap> images = SplitToolbarStrip(
                LoadToolbarStrip(large ? definition->largeBitmapId : definition->smallBitmapId,
                                 definition->stripImages, size),
                size);
            for (const TBBUTTON& button : bar->Descriptors()) {
                wxAuiToolBarItem* item = bar->FindTool(CXuToolBar::ToolIdOf(button.idCommand));
                if ((button.fsStyle & BTNS_SEP) || !item || item->GetWindow())
                    continue;
                const wxBitmap shown = item->GetBitmapFor(bar);
                EXPECT_TRUE(IsRealPicture(shown, size)) << record.title << " " << button.idCommand;
                // The Lock/Unlock button's descriptor names its state's slot.
                const int slot = int(button.iBitmap);
                EXPECT_TRUE(SamePixels(shown, images[size_t(slot)]))
                    << record.title << " " << button.idCommand << " slot " << slot << " of "
                    << (large ? "large" : "small");
                // A command still to come shows its picture greyed.
                if (const CommandRow* row = FindCommand(UINT(button.idCommand));
                    row && row->IsPending()) {
                    EXPECT_FALSE(bar->GetToolEnabled(item->GetId())) << button.idCommand;
                }
            }
        }
    }
}

// The Lock/Unlock button follows every selection by its picture alone: it
// is a check button showing the state's slot, in the place it had.
TEST_F(ToolbarPicturesTest, TheLockButtonShowsTheSelectionsStateInItsPlace) {
    SetAllButtons(false);
    CXuToolBar* bar = Frame()->Bar(kToolsBarId);
    ASSERT_NE(bar, nullptr);
    const int id = CXuToolBar::ToolIdOf(kCmdLockUnlock);
    wxAuiToolBarItem* item = bar->FindTool(id);
    ASSERT_NE(item, nullptr);
    const wxRect place = bar->GetToolRect(id);
    // The two boxes, not the group that Select All made of them.
    std::vector<CQELObject*> boxes;
    for (CQELObject* object : ListedObjects(GetScene(1)))
        if (object != Frame()->Document()->GetTemporaryGroup())
            boxes.push_back(object);
    ASSERT_EQ(boxes.size(), 2u);
    CQELObject* locked = boxes[0];
    CQELObject* unlocked = boxes[1];
    locked->SetLock(1);
    unlocked->SetLock(0);
    const std::vector<wxBitmap> images =
        SplitToolbarStrip(LoadToolbarStrip(FindMainToolbar(kToolsBarId)->smallBitmapId,
                                           FindMainToolbar(kToolsBarId)->stripImages, 16),
                          16);
    const struct {
        const char* name;
        CQELObject* object;
        int slot;
    } cases[] = {{"locked", locked, kLockImageLocked},
                 {"unlocked", unlocked, kLockImageUnlocked},
                 {"none", nullptr, kLockImageNone},
                 {"locked again", locked, kLockImageLocked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame()->ShowSelectionStatus(c.object);
        item = bar->FindTool(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), wxITEM_CHECK);
        EXPECT_TRUE(bar->GetToolEnabled(id));
        EXPECT_TRUE(SamePixels(item->GetBitmapFor(bar), images[size_t(c.slot)]));
        EXPECT_EQ(bar->GetToolRect(id), place);
    }
    locked->SetLock(0);
}

TEST_F(ToolbarPicturesTest, EveryPictureOfTheCommandTableShowsInItsMenu) {
    wxMenuBar* menus = Frame()->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    std::set<std::string> named;
    for (const CommandRow& row : CommandTable()) {
        if (!row.picture)
            continue;
        SCOPED_TRACE(row.label);
        for (int size : {16, 32})
            EXPECT_TRUE(IsRealPicture(LoadPicture(row.picture, size), size)) << row.picture;
        named.insert(row.picture);
        if (row.menu == CommandMenu::kNone || row.IsCheck())
            continue;
        wxMenuItem* item = menus->FindItem(MenuItemId(int(row.id)));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->GetBitmap().IsOk());
    }
    // Every picture drawn for the program shows somewhere: on a button,
    // in a menu, in a slot of a state, or as the window's icon.
    int count = 0;
    const ToolbarDefinition* bars = MainToolbars(count);
    for (int i = 0; i < count; ++i) {
        for (int strip : {bars[i].smallBitmapId, bars[i].largeBitmapId}) {
            for (const char* picture : StripPictures(strip, bars[i].stripImages, {}))
                if (picture)
                    named.insert(picture);
        }
    }
    for (int i = 0; i < kOwnPictureCount; ++i) {
        const std::string name = kOwnPictures[i].name;
        EXPECT_TRUE(named.count(name) || name == kApplicationPicture) << name << " shows nowhere";
    }
    EXPECT_FALSE(IsOwnPicture("document-new")) << "the theme's names are the theme's";
    EXPECT_FALSE(LoadPicture("no-such-picture", 16).IsOk());
}

// A menu's picture, which draws its larger sizes only when asked, answers
// every question as the bundle drawn at every size at once: its sizes at
// each scale and its bitmap at each size, for one of the program's own
// pictures, one of the theme's and a name neither has.
TEST_F(ToolbarPicturesTest, AMenuPictureAnswersAsTheBundleOfEverySize) {
    const double scales[] = {1.0, 1.25, 1.5, 1.75, 2.0, 3.0};
    const wxSize sizes[] = {wxDefaultSize,  wxSize(16, 16), wxSize(20, 20), wxSize(24, 24),
                            wxSize(32, 32), wxSize(40, 40), wxSize(64, 64), wxSize(16, 24)};
    for (const char* name : {"align-left", "document-new", "no-such-picture"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(IsOwnPicture(name), std::strcmp(name, "align-left") == 0);
        // Asked in each order: the smallest first, or a larger one first.
        for (bool largerFirst : {false, true}) {
            SCOPED_TRACE(largerFirst ? "a larger size asked first" : "the smallest asked first");
            const wxBitmapBundle lazy = LoadPictureBundle(name);
            const wxBitmapBundle every = LoadPictureBundleAtEverySize(name);
            ASSERT_EQ(lazy.IsOk(), every.IsOk());
            if (!every.IsOk())
                continue;
            if (largerFirst)
                EXPECT_TRUE(
                    SamePixels(lazy.GetBitmap(wxSize(32, 32)), every.GetBitmap(wxSize(32, 32))));
            EXPECT_EQ(lazy.GetDefaultSize(), every.GetDefaultSize());
            for (double scale : scales)
                EXPECT_EQ(lazy.GetPreferredBitmapSizeAtScale(scale),
                          every.GetPreferredBitmapSizeAtScale(scale))
                    << "scale " << scale;
            for (const wxSize& size : sizes) {
                const wxBitmap shown = lazy.GetBitmap(size);
                const wxBitmap expected = every.GetBitmap(size);
                ASSERT_EQ(shown.IsOk(), expected.IsOk()) << size.x << " by " << size.y;
                EXPECT_TRUE(SamePixels(shown, expected)) << size.x << " by " << size.y;
            }
        }
    }
}

TEST_F(ToolbarPicturesTest, TheWindowHasTheProgramsIcon) {
    const wxIconBundle icons = Frame()->GetIcons();
    for (int size : {16, 32, 48, 128}) {
        const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk()) << size;
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        EXPECT_TRUE(IsRealPicture(bitmap, size)) << size;
    }
}

TEST_F(ToolbarPicturesTest, EveryBarMatchesItsGoldenPictureAtBothSizes) {
    // Wide enough that every bar shows whole; the pointer away from them.
    RunSteps({[this] { Frame()->SetSize(0, 0, 1280, 900); },
              [] { wxUIActionSimulator().MouseMove(1270, 1010); }});
    for (bool large : {false, true}) {
        SetAllButtons(large);
        int count = 0;
        const ToolbarDefinition* bars = MainToolbars(count);
        for (int i = 0; i < count; ++i) {
            CXuToolBar* bar = Frame()->Bar(bars[i].barId);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->LargeButtons(), large);
            const std::string name =
                "toolbar-" + Lower(bars[i].title) + (large ? "-large.png" : "-small.png");
            EXPECT_TRUE(MatchesScreenshot(CaptureWindow(bar), name));
        }
    }
}

} // namespace
} // namespace gui
