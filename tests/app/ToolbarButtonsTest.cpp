// The bars' buttons without a window: descriptor lists, prompt strings,
// the button-list text and the set the customisation dialog edits; and the
// "ToolBars" bits of each bar.
#include "app/ToolbarButtons.h"
#include "app/BandLayout.h"
#include "app/BarOptions.h"
#include "app/frame/FrameNames.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToolbarButtons, EachBarDeclaresItsButtonsAndStrips) {
    struct Case {
        int barId;
        const char* title;
        int declared;
        int shown; // after set-up removed the hidden ones
        int stripImages;
    } cases[] = {
        {kPageBarId, "Page:", 3, 3, 13},       {kToolsBarId, "Tools:", 11, 11, 33},
        {kFileBarId, "File:", 3, 3, 18},       {kEditBarId, "Edit:", 9, 7, 13},
        {kDisplayBarId, "Display:", 7, 7, 18}, {kArrangeBarId, "Arrange:", 15, 15, 22},
        {kPublishBarId, "Publish:", 6, 6, 7},
    };
    int count = 0;
    const ToolbarDefinition* bars = MainToolbars(count);
    ASSERT_EQ(count, 7);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(bars[i].barId, cases[i].barId) << "creation order";
    for (const Case& c : cases) {
        const ToolbarDefinition* bar = FindMainToolbar(c.barId);
        ASSERT_NE(bar, nullptr);
        EXPECT_STREQ(bar->title, c.title);
        EXPECT_EQ(CountDescriptors(bar->buttons), c.declared) << c.title;
        EXPECT_EQ(int(SetUpButtons(bar->buttons).size()), c.shown) << c.title;
        EXPECT_EQ(bar->stripImages, c.stripImages);
        for (int b = 0; b < c.declared; ++b) {
            EXPECT_LT(bar->buttons[b].iBitmap, c.stripImages) << c.title << " button " << b;
            if (!(bar->buttons[b].fsStyle & BTNS_SEP)) {
                EXPECT_FALSE(CommandPrompt(bar->buttons[b].idCommand).IsEmpty())
                    << bar->buttons[b].idCommand;
            }
        }
    }
    // The Edit bar shows six buttons and the object list: 23619 and 23618
    // are declared but removed.
    const TBBUTTON* edit = FindMainToolbar(kEditBarId)->buttons;
    std::vector<int> commands;
    for (int index : SetUpButtons(edit))
        commands.push_back(edit[index].idCommand);
    EXPECT_EQ(commands,
              (std::vector<int>{57635, 57634, 57637, ID_OBJECT_LIST, 22910, 57643, 57644}));
    EXPECT_EQ(CountDescriptors(nullptr), 0);
    const TBBUTTON empty[] = {{kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0}};
    EXPECT_EQ(CountDescriptors(empty), 0) << "a list that starts with its end has no buttons";
}

// Each button's slot of both strips shows its command's picture: a strip
// that two bars share (File and Display) may not give one slot two
// pictures, and the Lock/Unlock button's other states have slots of their
// own beside the descriptors'.
TEST(ToolbarButtons, EveryButtonsSlotHoldsItsCommandsPicture) {
    int count = 0;
    const ToolbarDefinition* bars = MainToolbars(count);
    for (int i = 0; i < count; ++i) {
        const ToolbarDefinition& bar = bars[i];
        for (int strip : {bar.smallBitmapId, bar.largeBitmapId}) {
            const std::vector<const char*> pictures = StripPictures(strip, bar.stripImages, {});
            ASSERT_EQ(int(pictures.size()), bar.stripImages) << bar.title;
            for (const TBBUTTON* button = bar.buttons; button->iBitmap != kDescriptorListEnd;
                 ++button) {
                if (button->fsStyle & BTNS_SEP)
                    continue;
                const char* own = ButtonPicture(button->idCommand);
                ASSERT_NE(own, nullptr) << bar.title << " " << button->idCommand;
                const char* shown = pictures[size_t(button->iBitmap)];
                ASSERT_NE(shown, nullptr) << bar.title << " " << button->idCommand;
                EXPECT_STREQ(shown, own)
                    << bar.title << " strip " << strip << " slot " << button->iBitmap;
            }
        }
    }
    const struct LockCase {
        int slot;
        const char* picture;
    } locks[] = {{kLockImageUnlocked, "lock-unlocked"},
                 {kLockImageNone, "lock-none"},
                 {kLockImageLocked, "lock-locked"}};
    const ToolbarDefinition* tools = FindMainToolbar(kToolsBarId);
    for (int strip : {tools->smallBitmapId, tools->largeBitmapId}) {
        const std::vector<const char*> pictures = StripPictures(strip, tools->stripImages, {});
        for (const LockCase& lock : locks) {
            ASSERT_NE(pictures[size_t(lock.slot)], nullptr) << lock.slot;
            EXPECT_STREQ(pictures[size_t(lock.slot)], lock.picture) << lock.slot;
        }
        // A slot no button names stays empty.
        EXPECT_EQ(pictures[0], nullptr);
        // The button showing a state names the state's slot; the slot keeps
        // the state's picture, and the button's own slot its picture.
        for (int state : {kLockImageNone, kLockImageLocked}) {
            const std::vector<TBBUTTON> showing = {
                {state, kCmdLockUnlock, TBSTATE_ENABLED, BTNS_CHECK, {0, 0}, 0, -1}};
            const std::vector<const char*> shown =
                StripPictures(strip, tools->stripImages, showing);
            EXPECT_STREQ(shown[size_t(state)], pictures[size_t(state)]) << state;
            EXPECT_STREQ(shown[size_t(kLockImageUnlocked)], "lock-unlocked") << state;
        }
    }
    // A bar of its own (the text editor's) names its slots itself; its
    // strip names nothing else.
    const std::vector<TBBUTTON> own = {{1, 57603, TBSTATE_ENABLED, BTNS_BUTTON, {0, 0}, 0, -1},
                                       {0, 1192, TBSTATE_ENABLED, BTNS_SEP, {0, 0}, 0, -1}};
    const std::vector<const char*> editor = StripPictures(705, 3, own);
    EXPECT_EQ(editor[0], nullptr) << "a separator shows nothing";
    ASSERT_NE(editor[1], nullptr);
    EXPECT_STREQ(editor[1], "document-save");
    EXPECT_EQ(editor[2], nullptr);
    // The controls that stand in place of buttons have the pictures their
    // buttons would show (the customisation dialog offers them).
    EXPECT_STREQ(ButtonPicture(ID_OBJECT_LIST), "object-list");
    EXPECT_STREQ(ButtonPicture(ID_PAGE_LIST), "page-list");
    EXPECT_EQ(ButtonPicture(0), nullptr);
}

TEST(ToolbarButtons, PromptStringsGiveTooltipsAndStatusPrompts) {
    const std::string long90(90, 'x');
    const std::string withLongTip = "prompt\n" + long90;
    const std::string cut79(79, 'x');
    struct Case {
        const char* prompt;
        const char* tooltip;
        const char* status;
    } cases[] = {
        {"Save the active project\nSave", "Save", "Save the active project"},
        {"No newline", "No newline", "No newline"},
        {"\nNewline first", "\nNewline first", ""},
        {"Newline last\n", "Newline last\n", "Newline last"},
        {"", "", ""},
        {withLongTip.c_str(), cut79.c_str(), "prompt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(ToolTipFromPrompt(c.prompt)), std::string(c.tooltip)) << c.prompt;
        EXPECT_EQ(std::string(StatusPromptFromPrompt(c.prompt)), std::string(c.status));
    }
    EXPECT_EQ(ToolTipFromPrompt(long90.c_str()).GetLength(), 79);
    EXPECT_EQ(ToolTipFromPrompt(CommandPrompt(57603)), "Save");
    EXPECT_TRUE(CommandPrompt(1).IsEmpty());
}

TEST(ToolbarButtons, TheButtonListTextIsReadWithBounds) {
    std::vector<int> buttons{9};
    struct Case {
        const char* text;
        bool accepted;
        std::vector<int> buttons;
    } cases[] = {
        {"0,1,2,", true, {0, 1, 2}},
        {"2,-,0", true, {2, kAddedSeparator, 0}},
        {"", true, {}},
        {"0,0,", false, {}}, // a descriptor twice
        {"0,9,", false, {}}, // no such descriptor
        {"0,,1", false, {}}, // an empty token
        {"x,", false, {}},
        {"-1,", false, {}},
        {"0001,", false, {}}, // longer than any index of ours
        {"4294967297,", false, {}},
    };
    for (const Case& c : cases) {
        buttons = {9};
        EXPECT_EQ(ParseButtonList(c.text, 9, buttons), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(buttons, c.buttons) << c.text;
            std::vector<int> again;
            EXPECT_TRUE(ParseButtonList(FormatButtonList(buttons), 9, again));
            EXPECT_EQ(again, buttons) << "written and read back";
        } else {
            EXPECT_EQ(buttons, std::vector<int>{9}) << "a refused text changes nothing";
        }
    }
    std::string tooLong;
    for (int i = 0; i < kMaximumListedButtons + 1; ++i)
        tooLong += "-,";
    EXPECT_FALSE(ParseButtonList(tooLong.c_str(), 9, buttons));
}

TEST(ToolbarButtons, TheCustomisedSetAddsRemovesOrdersAndResets) {
    const TBBUTTON* edit = FindMainToolbar(kEditBarId)->buttons;
    std::vector<TBBUTTON> descriptors(edit, edit + CountDescriptors(edit));
    CToolbarButtonSet set(descriptors, SetUpButtons(edit));
    EXPECT_EQ(set.Text(), "0,1,2,3,6,7,8,");
    // The hidden descriptors are offered, after the separator.
    EXPECT_EQ(set.Available(), (std::vector<int>{kAddedSeparator, 4, 5}));
    EXPECT_TRUE(set.Insert(3, 5));
    EXPECT_FALSE(set.Insert(0, 5)) << "a button is on the bar once";
    EXPECT_FALSE(set.Insert(99, 4));
    EXPECT_TRUE(set.Insert(0, kAddedSeparator));
    EXPECT_EQ(set.Text(), "-,0,1,2,5,3,6,7,8,");
    EXPECT_EQ(set.Available(), (std::vector<int>{kAddedSeparator, 4}));
    EXPECT_TRUE(set.Remove(0));
    EXPECT_TRUE(set.Remove(4)) << "the object list's button";
    EXPECT_FALSE(set.Remove(7));
    EXPECT_TRUE(set.MoveUp(1));
    EXPECT_FALSE(set.MoveUp(0));
    EXPECT_TRUE(set.MoveDown(5));
    EXPECT_FALSE(set.MoveDown(6));
    EXPECT_EQ(set.Text(), "1,0,2,5,6,8,7,");
    set.Reset();
    EXPECT_EQ(set.Text(), "0,1,2,3,6,7,8,");
}

TEST(ToolbarButtons, TheBarOptionBitsGiveEachBarsState) {
    struct Case {
        int flags, size, label;
        unsigned shown, large, labels;
    } cases[] = {
        // The defaults: every bar and the rulers shown, the object bar not;
        // large buttons on the Tools bar; labels on Tools, Page, Arrange and
        // Publish. 0x100 and 0x80 of the label word stand for no bar.
        {2543, 2, 174, 0x8EF, 0x2, 0x2E},
        {0x80, 0x80, 0x80, kBarEditShown, 0, 0}, // 0x80 is the Edit bar in "Flags" only
        {0x40, 0x40, 0x40, kBarRulersOrEdit, kBarRulersOrEdit, kBarRulersOrEdit},
        {0xFFFFF, 0xFFFFF, 0xFFFFF, 0x8FF, 0x87F, 0x87F},
        {0, 0, 0, 0, 0, 0},
    };
    AppWorld world;
    for (const Case& c : cases) {
        WriteProfileInt("ToolBars", "Flags", c.flags);
        WriteProfileInt("ToolBars", "Size", c.size);
        WriteProfileInt("ToolBars", "Label", c.label);
        const BarOptions options = LoadBarOptions(false);
        EXPECT_EQ(options.shown, c.shown) << c.flags;
        EXPECT_EQ(options.large, c.large) << c.size;
        EXPECT_EQ(options.labels, c.labels) << c.label;
        const BarOptions reset = LoadBarOptions(true);
        EXPECT_EQ(reset.shown, 0x8EFu);
        EXPECT_EQ(reset.large, 0x2u);
        EXPECT_EQ(reset.labels, 0x2Eu);
    }
    // Each bar reads its own bits.
    const BarOptions defaults = LoadBarOptions(true);
    for (int barId : {kFileBarId, kPageBarId, kEditBarId, kPublishBarId, kToolsBarId, kDisplayBarId,
                      kArrangeBarId}) {
        const ToolbarDefinition* bar = FindMainToolbar(barId);
        EXPECT_TRUE(defaults.Shown(bar->shownBit)) << bar->title;
        EXPECT_EQ(defaults.Large(bar->optionBit), barId == kToolsBarId) << bar->title;
        const bool labelled = barId == kToolsBarId || barId == kPageBarId ||
                              barId == kArrangeBarId || barId == kPublishBarId;
        EXPECT_EQ(defaults.Labelled(bar->optionBit), labelled) << bar->title;
    }
}

} // namespace
