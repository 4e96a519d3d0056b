// The view-flag presets: one exclusive target, five options where c and d
// exclude each other and d also clears e, the none flag, and the word the
// model reads.
#include "app/frame/ViewFlagPresets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ViewFlagPresets, CommandSequences) {
    struct Case {
        const char* what;
        std::vector<UINT> commands;
        DWORD word;
        bool none;
        BOOL lastClears; // the last command asks to drop the current object
    };
    const Case cases[] = {
        {"initial", {}, 0x80, true, FALSE},
        {"desktop", {kViewPresetDesktop}, 0x20, true, FALSE},
        {"mobile then combined", {kViewPresetMobile, kViewPresetCombined}, 0x80, true, FALSE},
        {"a on", {kViewPresetA}, 0x82, false, FALSE},
        {"b on", {kViewPresetB}, 0x81, false, TRUE},
        {"b twice", {kViewPresetB, kViewPresetB}, 0x80, true, FALSE},
        {"c while d is on", {kViewPresetD, kViewPresetC}, 0x88, false, TRUE},
        {"d clears c and e", {kViewPresetC, kViewPresetE, kViewPresetD}, 0x90, false, TRUE},
        {"d off again", {kViewPresetD, kViewPresetD}, 0x80, true, FALSE},
        {"e on", {kViewPresetE}, 0x84, false, TRUE},
        {"none clears all",
         {kViewPresetA, kViewPresetB, kViewPresetE, kViewPresetMobile, kViewPresetNone},
         0x40,
         true,
         FALSE},
        {"unknown command", {kViewPresetA, 22839}, 0x82, false, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CViewFlagPresets presets;
        BOOL last = FALSE;
        for (UINT command : c.commands)
            last = presets.SetViewFlagPreset(command);
        EXPECT_EQ(presets.GetViewFlagsWord(), c.word);
        EXPECT_EQ(presets.GetOptionBits(), c.word & 0x1F);
        EXPECT_EQ(presets.IsChecked(kViewPresetNone), c.none);
        EXPECT_EQ(last, c.lastClears);
    }
}

TEST(ViewFlagPresets, ChecksFollowTheState) {
    CViewFlagPresets presets;
    presets.SetViewFlagPreset(kViewPresetMobile);
    presets.SetViewFlagPreset(kViewPresetC);
    EXPECT_TRUE(presets.IsChecked(kViewPresetMobile));
    EXPECT_FALSE(presets.IsChecked(kViewPresetCombined));
    EXPECT_FALSE(presets.IsChecked(kViewPresetDesktop));
    EXPECT_TRUE(presets.IsChecked(kViewPresetC));
    EXPECT_FALSE(presets.IsChecked(kViewPresetD));
    EXPECT_FALSE(presets.IsChecked(kViewPresetNone));
    presets.InitViewFlags();
    EXPECT_EQ(presets.GetViewFlagsWord(), 0x80u);
    EXPECT_TRUE(presets.IsChecked(kViewPresetCombined));
}

} // namespace
