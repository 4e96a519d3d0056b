// The path palette's rules: the view's path modes shown as buttons, the
// command the stored mode sends at opening, the stored placement text
// read and written back (damaged ones included), and the palette kept on
// a monitor with its own size.
#include "app/editors/legacy/palette/PathPaletteRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PathPaletteRules, ViewModesShowTheirButtons) {
    struct Case {
        int viewMode;
        int index;
        int button;
    } cases[] = {
        {0, 0, 23630}, {1, 1, 23631}, {3, 3, 23633}, {4, 3, 23633}, {5, 2, 23632},
        {6, 4, 23634}, {2, -1, 0},    {7, -1, 0},    {-1, -1, 0},   {100, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathPaletteIndexForViewMode(c.viewMode), c.index) << c.viewMode;
        EXPECT_EQ(PathPaletteCheckedButton(PathPaletteIndexForViewMode(c.viewMode)), c.button)
            << c.viewMode;
    }
    // Indexes 5 to 7 are the Cancel, Open and Close buttons; past them nothing.
    EXPECT_EQ(PathPaletteCheckedButton(5), 23635);
    EXPECT_EQ(PathPaletteCheckedButton(6), 23563);
    EXPECT_EQ(PathPaletteCheckedButton(7), 23562);
    EXPECT_EQ(PathPaletteCheckedButton(8), 0);
}

TEST(PathPaletteRules, TheStoredModeChoosesTheOpeningCommand) {
    const std::pair<int, int> cases[] = {{0, 23630},  {1, 23631}, {2, 23632}, {3, 23633},
                                         {4, 23634},  {5, 23631}, {6, 23631}, {7, 23631},
                                         {-1, 23631}, {42, 23631}};
    for (const auto& [stored, command] : cases)
        EXPECT_EQ(PathPaletteOpeningCommand(stored), command) << stored;
}

TEST(PathPaletteRules, PlacementTextsReadAndWriteBack) {
    struct Case {
        const char* text;
        bool hasPlacement;
        RECT normal;
        int mode;
    } cases[] = {
        // No value: the default, ten numbers and no mode.
        {"", true, {126, 167, 215, 347}, -1},
        {nullptr, true, {126, 167, 215, 347}, -1},
        {"0,1,-1,-1,-1,-1,10,20,110,220,2", true, {10, 20, 110, 220}, 2},
        {"0,1,-1,-1,-1,-1,10,20,110,220,7", true, {10, 20, 110, 220}, 7},
        // A mode outside the buttons is none.
        {"0,1,-1,-1,-1,-1,10,20,110,220,8", true, {10, 20, 110, 220}, -1},
        {"0,1,-1,-1,-1,-1,10,20,110,220,-9", true, {10, 20, 110, 220}, -1},
        // Fewer than ten numbers, or damage before the tenth: no placement.
        {"0,1,-1,-1,-1,-1,10,20,110", false, {0, 0, 0, 0}, -1},
        {"0,1,x,-1,-1,-1,10,20,110,220,2", false, {0, 0, 0, 0}, -1},
        {"0,1,-1,-1,-1,-1,10,20,110,99999999999999999999,2", false, {0, 0, 0, 0}, -1},
        // Damage after the tenth leaves the placement and drops the mode.
        {"0,1,-1,-1,-1,-1,10,20,110,220,z", true, {10, 20, 110, 220}, -1},
        {"0,1,-1,-1,-1,-1,10,20,110,220", true, {10, 20, 110, 220}, -1},
    };
    for (const Case& c : cases) {
        const PathPalettePlacement placement = ParsePathPaletteSetting(c.text);
        const std::string what = c.text ? c.text : "(null)";
        EXPECT_EQ(placement.hasPlacement, c.hasPlacement) << what;
        EXPECT_EQ(placement.normal.left, c.normal.left) << what;
        EXPECT_EQ(placement.normal.top, c.normal.top) << what;
        EXPECT_EQ(placement.normal.right, c.normal.right) << what;
        EXPECT_EQ(placement.normal.bottom, c.normal.bottom) << what;
        EXPECT_EQ(placement.mode, c.mode) << what;
    }
    PathPalettePlacement placement = ParsePathPaletteSetting("2,3,4,5,6,7,10,20,110,220,1");
    EXPECT_EQ(placement.flags, 2u);
    EXPECT_EQ(placement.showCommand, 3u);
    EXPECT_STREQ(FormatPathPaletteSetting(placement, 4), "2,3,4,5,6,7,10,20,110,220,4");
    EXPECT_STREQ(FormatPathPaletteSetting(ParsePathPaletteSetting(""), -1),
                 "0,1,-1,-1,-1,-1,126,167,215,347,-1");
}

TEST(PathPaletteRules, ThePaletteKeepsItsSizeAndStaysOnAMonitor) {
    const std::vector<RECT> twoMonitors = {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    struct Case {
        const char* what;
        RECT stored;
        std::vector<RECT> monitors;
        RECT placed;
    } cases[] = {
        {"the stored corner, the own size",
         {126, 167, 215, 347},
         twoMonitors,
         {126, 167, 206, 367}},
        {"on the second monitor", {1500, 100, 0, 0}, twoMonitors, {1500, 100, 1580, 300}},
        {"partly off still shows", {1250, 1000, 0, 0}, twoMonitors, {1250, 1000, 1330, 1200}},
        {"off to the right", {9000, 100, 0, 0}, twoMonitors, {2480, 100, 2560, 300}},
        {"off above and left", {-5000, -5000, 0, 0}, twoMonitors, {0, 0, 80, 200}},
        {"far past any number", {2000000000, -2000000000, 0, 0}, twoMonitors, {2480, 0, 2560, 200}},
        {"no monitors", {-300, 40, 0, 0}, {}, {-300, 40, -220, 240}},
    };
    for (const Case& c : cases) {
        const RECT placed = PlacePathPalette(c.stored, SIZE{80, 200}, c.monitors);
        EXPECT_EQ(placed.left, c.placed.left) << c.what;
        EXPECT_EQ(placed.top, c.placed.top) << c.what;
        EXPECT_EQ(placed.right, c.placed.right) << c.what;
        EXPECT_EQ(placed.bottom, c.placed.bottom) << c.what;
    }
}

} // namespace
