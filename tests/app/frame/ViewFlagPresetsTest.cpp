// The view-flag presets: one exclusive target, five options where c and d
// exclude each other and d also clears e, the none flag, and the word the
// model reads.
#include "app/frame/ViewFlagPresets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row replays a list of commands on a new CViewFlagPresets and then compares every view of
// the same state: the full word, the option bits, the check mark of the none command and the
// return value of the last command. The second test sets a target and an option together, reads
// the check marks one by one and then resets the object with InitViewFlags.
TEST(ViewFlagPresets, CommandSequences) {
    struct Case {
        const char* what;
        std::vector<UINT> commands;
        DWORD word;
        bool none;
        BOOL lastClears; // the last command asks to drop the current object
    };
    // The target is one of 0x20, 0x40 and 0x80, and the options fill the low five bits. For "d
    // clears c and e" the word goes 0x88, 0x8C, 0x90. Turning on any option but a returns TRUE;
    // turning one off, choosing a target or sending an unknown command returns FALSE.
    const Case cases[] = {
        {"initial", {}, 0x80, true, FALSE},
        {"desktop", {kCmdViewPresetDesktop}, 0x20, true, FALSE},
        {"mobile then combined", {kCmdViewPresetMobile, kCmdViewPresetCombined}, 0x80, true, FALSE},
        {"a on", {kCmdViewOptionA}, 0x82, false, FALSE},
        {"b on", {kCmdViewOptionB}, 0x81, false, TRUE},
        {"b twice", {kCmdViewOptionB, kCmdViewOptionB}, 0x80, true, FALSE},
        {"c while d is on", {kCmdViewOptionD, kCmdViewOptionC}, 0x88, false, TRUE},
        {"d clears c and e",
         {kCmdViewOptionC, kCmdViewOptionE, kCmdViewOptionD},
         0x90,
         false,
         TRUE},
        {"d off again", {kCmdViewOptionD, kCmdViewOptionD}, 0x80, true, FALSE},
        {"e on", {kCmdViewOptionE}, 0x84, false, TRUE},
        {"none clears all",
         {kCmdViewOptionA, kCmdViewOptionB, kCmdViewOptionE, kCmdViewPresetMobile,
          kCmdViewOptionNone},
         0x40,
         true,
         FALSE},
        {"unknown command", {kCmdViewOptionA, 22839}, 0x82, false, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CViewFlagPresets presets;
        // Stays FALSE for the row without commands.
        BOOL last = FALSE;
        for (UINT command : c.commands)
            last = presets.SetViewFlagPreset(command);
        EXPECT_EQ(presets.GetViewFlagsWord(), c.word);
        // The mask 0x1F keeps the five options and drops the target bits.
        EXPECT_EQ(presets.GetOptionBits(), c.word & 0x1F);
        // None is checked whenever no option is set, including at the start, without its command
        // being sent.
        EXPECT_EQ(presets.IsChecked(kCmdViewOptionNone), c.none);
        EXPECT_EQ(last, c.lastClears);
    }
}

TEST(ViewFlagPresets, ChecksFollowTheState) {
    CViewFlagPresets presets;
    presets.SetViewFlagPreset(kCmdViewPresetMobile);
    presets.SetViewFlagPreset(kCmdViewOptionC);
    EXPECT_TRUE(presets.IsChecked(kCmdViewPresetMobile));
    EXPECT_FALSE(presets.IsChecked(kCmdViewPresetCombined));
    EXPECT_FALSE(presets.IsChecked(kCmdViewPresetDesktop));
    EXPECT_TRUE(presets.IsChecked(kCmdViewOptionC));
    EXPECT_FALSE(presets.IsChecked(kCmdViewOptionD));
    EXPECT_FALSE(presets.IsChecked(kCmdViewOptionNone));
    // The reset has to undo both the target and the option set above, back to the word a new
    // object starts with.
    presets.InitViewFlags();
    EXPECT_EQ(presets.GetViewFlagsWord(), 0x80u);
    EXPECT_TRUE(presets.IsChecked(kCmdViewPresetCombined));
}

} // namespace
