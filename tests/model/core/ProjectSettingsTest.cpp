/*
 * Covers the project state that CQELMain keeps in static members, and its way to and from the
 * profile store. The state tests check resets, limits on setters, the choice between desktop and
 * mobile, and the passes run on a layout switch. The settings tests write profile values, call a
 * load and read the model, or go the other way through a save. As the state is shared by the whole
 * program, tests that change it rely on the fixtures to bring it back.
 */
#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using ProjectStateTest = ModelTest;
using ProjectSettingsTest = ModelSettingsTest;

TEST_F(ProjectStateTest, ResetWithoutDefaultsLeavesTheTagTextNull) {
    CQELMain::SetProjectPath("/tmp/site.qel");
    // With argument 0 the reset clears the path and the tag text and puts no default back, so
    // readers have to expect null. A reset with 1 fills in the default tag text.
    CQELMain::ResetProject(0);
    EXPECT_EQ(CQELMain::GetProjectTagText(), nullptr);
    EXPECT_EQ(CQELMain::GetProjectPath(), nullptr);
    CQELMain::ResetProject(1);
    EXPECT_STREQ(CQELMain::GetProjectTagText(), "QEL");
}

TEST_F(ProjectStateTest, ResetRestoresTheProjectDefaults) {
    // Everything set here differs from its default, so a field the reset forgets shows up below.
    // The pushed transform is there to make the push count something other than 0.
    CQELMain::SetOutputFlagsWord(0x1234);
    CQELMain::SetFileFlags(7);
    CQELMain::SetLinkColor(1, 0);
    CQELMain::SetPreservedSettings({1, 2, 3});
    CQELMain::SetTargetWidth(1024);
    CQELMain::SetPageRect(RECT{0, 0, 300, 200});
    CQELMain::PushTransform();
    CQELMain::ResetProject(1);
    EXPECT_EQ(CQELMain::GetOutputFlags(), kDefaultOutputFlags);
    EXPECT_EQ(CQELMain::GetFileFlags(), kDefaultFileFlags);
    EXPECT_EQ(CQELMain::GetLinkColor(1), 0xFF00FFu);
    EXPECT_TRUE(CQELMain::GetPreservedSettings().empty());
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 800);
    EXPECT_EQ(CQELMain::Thread().pageWidth, 1000);
    EXPECT_EQ(CQELMain::GetPushCount(), 0);
}

TEST_F(ProjectStateTest, FirstConstructionChoosesBothLayouts) {
    EXPECT_EQ(CQELMain::GetLayoutMode(), kLayoutBoth);
    EXPECT_EQ(CQELMain::GetCharsetFlag(), -1);
    EXPECT_EQ(CQELMain::GetRelativeSize(), 1);
}

TEST_F(ProjectStateTest, SizeSettersClampToTheirDefaults) {
    // A value out of range is replaced by the setting's own default, not by the nearest limit:
    // both 20 and 20000 give a width of 800. Sizes from 50 to 10000 are kept, both ends included.
    // Compression runs from 1 to 100 and falls back to 75.
    struct Case {
        void (*set)(int);
        int (*get)();
        int value;
        int expected;
    } cases[] = {
        {CQELMain::SetTargetWidth, CQELMain::GetDesktopTargetWidth, 20, 800},
        {CQELMain::SetTargetWidth, CQELMain::GetDesktopTargetWidth, 20000, 800},
        {CQELMain::SetTargetWidth, CQELMain::GetDesktopTargetWidth, 50, 50},
        {CQELMain::SetTargetWidth, CQELMain::GetDesktopTargetWidth, 10000, 10000},
        {CQELMain::SetTargetHeight, CQELMain::GetDesktopTargetHeight, 49, 600},
        {CQELMain::SetUserWidth, CQELMain::GetUserWidth, 10001, 1280},
        {CQELMain::SetUserHeight, CQELMain::GetUserHeight, -5, 1024},
        {CQELMain::SetMobileTargetWidth, CQELMain::GetMobileTargetWidth, 0, 240},
        {CQELMain::SetMobileTargetHeight, CQELMain::GetMobileTargetHeight, 0, 320},
        {CQELMain::SetMobileUserWidth, CQELMain::GetMobileUserWidth, 0, 480},
        {CQELMain::SetMobileUserHeight, CQELMain::GetMobileUserHeight, 0, 208},
        {CQELMain::SetCompression, CQELMain::GetCompression, 0, 75},
        {CQELMain::SetCompression, CQELMain::GetCompression, 101, 75},
        {CQELMain::SetCompression, CQELMain::GetCompression, 1, 1},
        {CQELMain::SetMobileCompression, CQELMain::GetMobileCompression, 100, 100},
    };
    for (const auto& c : cases) {
        c.set(c.value);
        EXPECT_EQ(c.get(), c.expected) << "value " << c.value;
    }
}

TEST_F(ProjectStateTest, TargetResolutionFollowsTheLayoutMode) {
    // Bit 0x40 picks the mobile target only while both layouts are in use. With a single layout
    // that layout wins, whatever the bit says, and with no layout at all the target stays
    // unresolved.
    struct Case {
        DWORD layoutWord;
        int resolved;
    } cases[] = {
        {kLayoutBoth, kTargetDesktop},
        {kLayoutBoth | 0x40, kTargetMobile},
        {kLayoutDesktopOnly | 0x40, kTargetDesktop},
        {kLayoutMobileOnly, kTargetMobile},
        {0, kTargetCurrent},
    };
    // The width 320 is neither the desktop's 800 nor the mobile default of 240, so the widths read
    // below show which target was used.
    CQELMain::SetMobileTargetWidth(320);
    for (const auto& c : cases) {
        CQELMain::SetLayoutWord(c.layoutWord);
        // The target is replaced in place, so each row has to start again from kTargetCurrent.
        int target = kTargetCurrent;
        CQELMain::ResolveTarget(target);
        EXPECT_EQ(target, c.resolved) << std::hex << c.layoutWord;
        // An unresolved target reads the desktop values.
        EXPECT_EQ(CQELMain::GetTargetWidth(kTargetCurrent),
                  c.resolved == kTargetMobile ? 320 : 800);
    }
    // A number that is no known target reads the desktop width too.
    EXPECT_EQ(CQELMain::GetTargetWidth(7), 800);
}

TEST_F(ProjectStateTest, PreviewPresetsClassifyTheTargetSize) {
    // Both dimensions have to match a preset: 1024 by 768 is preset 2, but 1024 by 600 is 3. The
    // same numbers mean different sizes for desktop and mobile. The unknown target 5 gives 0,
    // although 800 by 600 would be 1 on the desktop.
    struct Case {
        int target, width, height, preset;
    } cases[] = {
        {kTargetDesktop, 640, 480, 0},
        {kTargetDesktop, 800, 600, 1},
        {kTargetDesktop, 1024, 768, 2},
        {kTargetDesktop, 1024, 600, 3},
        {kTargetMobile, 176, 220, 0},
        {kTargetMobile, 240, 320, 1},
        {kTargetMobile, 320, 356, 2},
        {kTargetMobile, 320, 480, 3},
        {5, 800, 600, 0},
    };
    for (const auto& c : cases) {
        // Both targets get the same size, so only the target passed in decides which table of
        // presets applies.
        CQELMain::SetTargetWidth(c.width);
        CQELMain::SetTargetHeight(c.height);
        CQELMain::SetMobileTargetWidth(c.width);
        CQELMain::SetMobileTargetHeight(c.height);
        int target = c.target == 5 ? 5 : c.target;
        EXPECT_EQ(CQELMain::GetPreviewSizePreset(target), c.preset) << c.width << "x" << c.height;
    }
}

namespace {
// The passes are plain function pointers and cannot carry any state, so they report through this
// global, one letter for each run in the order they ran.
std::vector<char> g_passes;
void PassA() {
    g_passes.push_back('A');
}
void PassB() {
    g_passes.push_back('B');
}
// Holds the switch counter as seen from inside a pass, since it is back at 0 once the switch
// returns.
int g_counterDuringPass = 0;
void RecordCounter() {
    g_counterDuringPass = CQELMain::GetLayoutSwitchCounter();
}
} // namespace

TEST_F(ProjectStateTest, LayoutSwitchesRunThePassOfTheLayoutLeft) {
    CQELMain::InstallLayoutPasses(PassA, PassB);
    // A pass runs only if the active layout changes: A when the desktop is left, B when mobile is
    // left. With both layouts in use, 0x40 says which is active. Mobile only with 0x40 therefore
    // goes to both layouts without a pass, as mobile stays active, while the same switch without
    // the bit makes the desktop active and runs B.
    struct Case {
        DWORD start;
        void (*switchTo)();
        const char* passes;
        int mode;
    } cases[] = {
        {kLayoutMobileOnly, CQELMain::SwitchToBothLayouts, "B", kLayoutBoth},
        {kLayoutMobileOnly | 0x40, CQELMain::SwitchToBothLayouts, "", kLayoutBoth},
        {kLayoutDesktopOnly | 0x40, CQELMain::SwitchToBothLayouts, "A", kLayoutBoth},
        {kLayoutDesktopOnly, CQELMain::SwitchToMobileTarget, "A", kLayoutMobileOnly},
        {kLayoutBoth, CQELMain::SwitchToMobileTarget, "A", kLayoutMobileOnly},
        {kLayoutBoth | 0x40, CQELMain::SwitchToMobileTarget, "", kLayoutMobileOnly},
        {kLayoutMobileOnly, CQELMain::SwitchToDesktopTarget, "B", kLayoutDesktopOnly},
        {kLayoutBoth | 0x40, CQELMain::SwitchToDesktopTarget, "B", kLayoutDesktopOnly},
        {kLayoutBoth, CQELMain::SwitchToDesktopTarget, "", kLayoutDesktopOnly},
    };
    for (const auto& c : cases) {
        // Letters from the row before would otherwise be added to this one's.
        g_passes.clear();
        CQELMain::SetLayoutWord(c.start);
        c.switchTo();
        EXPECT_EQ(std::string(g_passes.begin(), g_passes.end()), c.passes) << std::hex << c.start;
        EXPECT_EQ(CQELMain::GetLayoutMode(), c.mode);
        EXPECT_EQ(CQELMain::GetLayoutWord() & 0x40, c.start & 0x40); // the flag is kept
        EXPECT_EQ(CQELMain::GetLayoutSwitchCounter(), 0);
    }
    // The counter is negative while a pass runs.
    CQELMain::InstallLayoutPasses(RecordCounter, RecordCounter);
    // Desktop only to mobile leaves the desktop, so a pass is certain to run and record the
    // counter.
    CQELMain::SetLayoutWord(kLayoutDesktopOnly);
    CQELMain::SwitchToMobileTarget();
    EXPECT_EQ(g_counterDuringPass, -1);
    // The installed pointers belong to the whole program, so they are removed here to keep later
    // tests from running these passes.
    CQELMain::InstallLayoutPasses(nullptr, nullptr);
}

TEST_F(ProjectStateTest, GlobalFlagsAndTargetMode) {
    // The word starts at 40. Mode 3 is not taken and leaves the mode bits at 0, while mode 4 is
    // added to give 44.
    EXPECT_EQ(CQELMain::GetGlobalFlags(), 40u);
    EXPECT_EQ(CQELMain::SetGlobalTargetMode(3), 0);
    EXPECT_EQ(CQELMain::TestGlobalFlags(kGlobalTargetModeMask), 0u);
    EXPECT_EQ(CQELMain::SetGlobalTargetMode(4), 4);
    EXPECT_EQ(CQELMain::GetGlobalFlags(), 44u);
    // The second argument is a mask: of the sixteen bits offered only kGlobalBrPostSpan is
    // changed, and the 44 stays.
    EXPECT_EQ(CQELMain::SetGlobalFlags(0xFFFF, kGlobalBrPostSpan), kGlobalBrPostSpan);
    EXPECT_EQ(CQELMain::GetGlobalFlags(), 44u | kGlobalBrPostSpan);
}

TEST_F(ProjectStateTest, MediaStringsTakeTheirDefaultsWhenEmpty) {
    // Empty text and null both bring back the default of that one string, so a media string cannot
    // be left blank this way.
    CQELMain::SetMediaString(CQELMain::kMobileMediaLabel, "");
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMobileMediaLabel), "mobile");
    CQELMain::SetMediaString(CQELMain::kMainMediaType, nullptr);
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMainMediaType), "screen, print");
    CQELMain::SetMediaString(CQELMain::kMainMediaLabel, "wide");
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMainMediaLabel), "wide");
    CQELMain::ResetMediaStrings();
    // The placeholder is still in the text, so the model keeps the query unexpanded and it does
    // not go stale when the mobile width changes.
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMobileMediaQuery),
              "handheld, only screen and (max-device-width: [%MOBILE_TARGET_WIDTH+1%]px)");
}

TEST_F(ProjectStateTest, TargetModeSaverWritesTheWordBack) {
    CQELMain::SetLayoutWord(kLayoutBoth | 0x40);
    {
        // The inner block ends the saver's life before the last check. Its destructor puts back
        // the whole word, including 0x40, and not just the layout mode.
        CTargetModeSaver saver;
        CQELMain::SetTargetDesktopOnly();
        EXPECT_EQ(CQELMain::GetLayoutMode(), kLayoutDesktopOnly);
    }
    EXPECT_EQ(CQELMain::GetLayoutWord(), DWORD(kLayoutBoth | 0x40));
}

TEST_F(ProjectSettingsTest, PreviewSettingsAreClampedWhenRead) {
    // Stored values meet the same limits as the setters: 20 and 20000 give way to the defaults 800
    // and 240, while 10000 is just allowed. The switch stored as 2 is read as 1.
    WriteProfileInt("ViewWindow", "TW", 20);
    WriteProfileInt("ViewWindow", "TH", 10000);
    WriteProfileInt("ViewMblWindow", "TW", 20000);
    WriteProfileInt("ViewMblWindow", "MblViewtag", 2);
    CQELMain::LoadPreviewSettings();
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 800);
    EXPECT_EQ(CQELMain::GetDesktopTargetHeight(), 10000);
    EXPECT_EQ(CQELMain::GetMobileTargetWidth(), 240);
    EXPECT_EQ(CQELMain::GetViewportTagSwitch(), 1);
    EXPECT_EQ(CQELMain::GetViewportTagText(), "width=[%MOBILE_TARGET_WIDTH%]");

    CQELMain::SetUserWidth(1600);
    CQELMain::SaveDesktopPreviewSizes();
    EXPECT_EQ(GetProfileInt("ViewWindow", "TWUser", 0), 1600u);
}

TEST_F(ProjectSettingsTest, MissingValuesKeepTheCurrentOnes) {
    // The width 1024 is not the default, so a load that put the default in place of an absent
    // value would be noticed.
    CQELMain::SetTargetWidth(1024);
    CQELMain::LoadPreviewSettings();
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 1024);
    // The charset is different: with nothing stored, the load supplies flag 1 and utf-8.
    CQELMain::LoadCharsetSettings();
    EXPECT_EQ(CQELMain::GetCharsetFlag(), 1);
    EXPECT_EQ(CQELMain::GetCharsetText(), "utf-8");
}

TEST_F(ProjectSettingsTest, CodeValuesAreStoredAsZeroOrOneAndSetTheirBits) {
    WriteProfileInt("Code", "GeoImg100", 5);
    WriteProfileInt("Code", "SortObjDesk", 0);
    WriteProfileInt("Code", "spare", 9);
    // The three low bits belong to none of the code values and have to survive the load. A stored
    // 5 or 9 counts as 1 and adds its flag, while the stored 0 for SortObjDesk adds none.
    CQELMain::SetGlobalFlagsWord(0x7);
    CQELMain::LoadCodeSettings();
    EXPECT_EQ(CQELMain::GetCodeSettings().geoImg100, 1);
    EXPECT_EQ(CQELMain::GetGlobalFlags(), 0x7u | kGlobalGeoImg100 | kGlobalSpare);
    // The save writes the reduced values, so the 5 and the 9 in the store are both replaced by 1.
    CQELMain::SaveCodeSettings();
    EXPECT_EQ(GetProfileInt("Code", "GeoImg100", 0), 1u);
    EXPECT_EQ(GetProfileInt("Code", "spare", 0), 1u);
}

TEST_F(ProjectSettingsTest, SavedCompressionIsReadBack) {
    CQELMain::SetCompression(40);
    CQELMain::SaveImageFormatSettings();
    // Moving the model away from 40 makes sure the value checked below comes from the store.
    CQELMain::SetCompression(75);
    CQELMain::LoadImageFormatSettings();
    EXPECT_EQ(CQELMain::GetCompression(), 40);

    // A store that only holds the older name still gives its value.
    WriteProfileInt("Settings", "VCompressionMbl", 55);
    CQELMain::LoadImageFormatSettings();
    EXPECT_EQ(CQELMain::GetMobileCompression(), 55);
    // Once the newer name exists it wins, even with a value that cannot be used: 0 is outside 1 to
    // 100 and becomes 75, and the 55 under the older name is not tried again.
    WriteProfileInt("Settings", "VCompressMbl", 0);
    CQELMain::LoadImageFormatSettings();
    EXPECT_EQ(CQELMain::GetMobileCompression(), 75); // out of range
}

TEST_F(ProjectSettingsTest, MachineWideValuesServeWhenTheUserHasNone) {
    // The installer's defaults stand in the machine hive.
    HKEY key = nullptr;
    // An assertion that stops the test is needed here, because the calls below use the key that
    // this one opens.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvatek\\Plenwick V2\\Settings", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD value = 2;
    RegSetValueEx(key, "PositionMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                  sizeof value);
    RegCloseKey(key);
    // The user's section holds no PositionMode yet, so the load falls through to the machine value
    // 2. A value of the user's own, written next, takes precedence.
    CQELMain::LoadPositionMode();
    EXPECT_EQ(CQELMain::GetPositionMode(), 2);
    WriteProfileInt("Settings", "PositionMode", 1);
    CQELMain::LoadPositionMode();
    EXPECT_EQ(CQELMain::GetPositionMode(), 1);
}

TEST_F(ProjectSettingsTest, GlobalFontValuesAreParsedAndClamped) {
    // The model keeps the style as the stored bits, so 0x3 stays 3 and is not split into weight
    // and italic. The height follows the usual rule: -14 becomes 14, and 2001 falls back to 12.
    struct Case {
        const char* values;
        const char* face;
        int height;
        DWORD styleBits;
        const char* expectedFace;
    } cases[] = {
        {"-14, 0x3, 0xFF, 2, 3, 0x22", "Arial", 14, 3, "Arial"},
        {"2001, 0x0, 0x0, -1, -1, 0x0", "", 12, 0, "Times New Roman"},
        {"10, 0x1, 0x0, -1, -1, 0x0", "A face name well over thirty-two bytes long", 10, 1,
         "Times New Roman"},
        // The face field holds 31 characters and its terminator.
        {"10, 0x0, 0x0, -1, -1, 0x0", "abcdefghijklmnopqrstuvwxyzabcde", 10, 0,
         "abcdefghijklmnopqrstuvwxyzabcde"},
        {"10, 0x0, 0x0, -1, -1, 0x0", "abcdefghijklmnopqrstuvwxyzabcdef", 10, 0, "Times New Roman"},
    };
    for (const auto& c : cases) {
        WriteProfileString("Settings", "GlobalFontValues", c.values);
        WriteProfileString("Settings", "GlobalFontFace", c.face);
        CQELMain::LoadGlobalFont();
        EXPECT_EQ(CQELMain::GetDefaultFontValues().height, c.height) << c.values;
        EXPECT_EQ(CQELMain::GetDefaultFontValues().styleBits, c.styleBits) << c.values;
        EXPECT_EQ(CQELMain::GetDefaultFontValues().faceName, c.expectedFace) << c.values;
    }
}

// Every value the saves write is what the loads read back, and the test
// reset brings each one back to its program-start value in between.
TEST_F(ProjectSettingsTest, SavedSettingsReadBackAndTheResetRestoresTheStartValues) {
    // The lambdas capture nothing, so they convert to plain function pointers. The saved value
    // differs from the start value in each row; otherwise a setting that was never saved or loaded
    // could pass.
    struct Setting {
        const char* name;
        int (*get)();
        int saved;
        int start;
    };
    const Setting kSettings[] = {
        {"TW", [] { return CQELMain::GetDesktopTargetWidth(); }, 1024, 800},
        {"TH", [] { return CQELMain::GetDesktopTargetHeight(); }, 700, 600},
        {"TWUser", [] { return CQELMain::GetUserWidth(); }, 1500, 1280},
        {"THUser", [] { return CQELMain::GetUserHeight(); }, 900, 1024},
        {"TW mobile", [] { return CQELMain::GetMobileTargetWidth(); }, 300, 240},
        {"TH mobile", [] { return CQELMain::GetMobileTargetHeight(); }, 400, 320},
        {"TWMblUser", [] { return CQELMain::GetMobileUserWidth(); }, 500, 480},
        {"THMblUser", [] { return CQELMain::GetMobileUserHeight(); }, 250, 208},
        {"SortObjDesk", [] { return CQELMain::GetCodeSettings().sortObjDesk; }, 0, 1},
        {"SortObjMobile", [] { return CQELMain::GetCodeSettings().sortObjMobile; }, 1, 0},
        {"GeoImg100", [] { return CQELMain::GetCodeSettings().geoImg100; }, 0, 1},
        {"BrPostSpan", [] { return CQELMain::GetCodeSettings().brPostSpan; }, 1, 0},
        {"spare", [] { return CQELMain::GetCodeSettings().spare; }, 1, 0},
        {"VFormat", [] { return int(CQELMain::GetImageFormat()); }, 0x60000004, 0x60000002},
        {"VCompress", [] { return CQELMain::GetCompression(); }, 40, 75},
        {"CharsetFlag", [] { return CQELMain::GetCharsetFlag(); }, 0, -1},
    };
    // These calls have to agree with the saved column above, and each number lies inside its
    // setter's limits, as the setter would replace it otherwise.
    CQELMain::SetTargetWidth(1024);
    CQELMain::SetTargetHeight(700);
    CQELMain::SetUserWidth(1500);
    CQELMain::SetUserHeight(900);
    CQELMain::SetMobileTargetWidth(300);
    CQELMain::SetMobileTargetHeight(400);
    CQELMain::SetMobileUserWidth(500);
    CQELMain::SetMobileUserHeight(250);
    CQELMain::SetCodeSettings({/*sortObjDesk*/ 0, /*sortObjMobile*/ 1, /*geoImg100*/ 0,
                               /*brPostSpan*/ 1, /*spare*/ 1});
    CQELMain::SetImageFormat(0x60000004);
    CQELMain::SetCompression(40);
    CQELMain::SetCharsetFlag(0);
    CQELMain::SetCharsetText("iso-8859-1");
    // The values have to be saved before the reset wipes them from the model. Each save covers its
    // own group, so a new setting needs its group's save here as well as the matching load below.
    CQELMain::SaveDesktopPreviewSizes();
    CQELMain::SaveMobilePreviewSizes();
    CQELMain::SaveCodeSettings();
    CQELMain::SaveImageFormatSettings();
    CQELMain::SaveCharsetSettings();

    // The reset touches the model but not the profile store, which is what lets the loads below
    // find the saved values.
    CQELMain::ResetModelForTests();
    for (const Setting& setting : kSettings)
        EXPECT_EQ(setting.get(), setting.start) << setting.name;
    // At program start the text is empty. The default utf-8 comes in only through a load.
    EXPECT_EQ(CQELMain::GetCharsetText(), "");

    // By now the model holds start values only, so whatever matches the saved column after these
    // calls was read from the store.
    CQELMain::LoadPreviewSettings();
    CQELMain::LoadCodeSettings();
    CQELMain::LoadImageFormatSettings();
    CQELMain::LoadCharsetSettings();
    for (const Setting& setting : kSettings)
        EXPECT_EQ(setting.get(), setting.saved) << setting.name;
    EXPECT_EQ(CQELMain::GetCharsetText(), "iso-8859-1");
}
