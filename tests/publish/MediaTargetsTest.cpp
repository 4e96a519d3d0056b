/*
 * Checks how placeholders such as [%MOBILE_TARGET_WIDTH+1%] in media texts turn into numbers, and
 * how those texts turn into file stems, titles and queries. Two tests are tables that map one text
 * to another. The last drives the settings held by CQELMain, where stems and titles follow a
 * change at once while a query keeps its old text until a refresh is asked. These settings are
 * shared state, so each of its steps builds on the ones before.
 */
#include "publish/MediaTargets.h"

#include "model/core/QELMain.h"
#include "model/output/MediaQueries.h"
#include "publish/PublishTestSupport.h"

#include <gtest/gtest.h>

namespace {

using MediaTargetsTest = PublishTest;

TEST_F(MediaTargetsTest, PlaceholdersExpandToTheTargetSizes) {
    MediaTargetSizes sizes;
    MediaTargetSizes unusable;
    // Sizes outside the accepted range fall back to the defaults: 0 expands to 240 and 65537 to
    // 600. The custom set below keeps 65536, so that value is still inside the range.
    unusable.mobileWidth = 0;
    unusable.desktopHeight = 65537;
    MediaTargetSizes custom;
    custom.mobileWidth = 320;
    custom.desktopWidth = 65536;
    struct Case {
        const char* input;
        const MediaTargetSizes* sizes;
        const char* expected;
    } cases[] = {
        {"screen, print", &sizes, "screen, print"},
        {"handheld, only screen and (max-device-width: [%MOBILE_TARGET_WIDTH+1%]px)", &sizes,
         "handheld, only screen and (max-device-width: 241px)"},
        {"[%DESKTOP_TARGET_HEIGHT - 20%]", &sizes, "580"},
        {"a [%MOBILE_TARGET_WIDTH%] b [%DESKTOP_TARGET_WIDTH+5%] c", &sizes, "a 240 b 805 c"},
        // The first name in the fixed order wins, wherever it stands.
        {"[%DESKTOP_TARGET_WIDTH MOBILE_TARGET_HEIGHT%]", &sizes, "800"},
        {"[%MOBILE_TARGET_HEIGHT DESKTOP_TARGET_WIDTH%]", &sizes, "800"},
        {"[%OTHER+1%] x", &sizes, "[%OTHER+1%] x"},
        {"(w: [%MOBILE_TARGET_WIDTH+1px)", &sizes, "(w: [%MOBILE_TARGET_WIDTH+1px)"},
        {"[%MOBILE_TARGET_WIDTH junk 5%]", &sizes, "240"},
        {"[%MOBILE_TARGET_WIDTH 12%]", &sizes, "252"},
        {"[%MOBILE_TARGET_WIDTH-%]", &sizes, "240"},
        {"[%MOBILE_TARGET_WIDTH%]", &unusable, "240"},
        {"[%DESKTOP_TARGET_HEIGHT%]", &unusable, "600"},
        {"[%MOBILE_TARGET_WIDTH+1%]", &custom, "321"},
        {"[%DESKTOP_TARGET_WIDTH%]", &custom, "65536"},
        // The offset field holds a sign and six digits; the rest is dropped.
        {"[%MOBILE_TARGET_WIDTH+99999999999999999999%]", &sizes, "1000239"},
        {"[%MOBILE_TARGET_WIDTH-1234567%]", &sizes, "-123216"},
        {"", &sizes, ""},
    };
    for (const Case& c : cases) {
        // The old content shows whether the output is really written: the row with the empty input
        // would otherwise pass even if the call left the string alone.
        CString output = "stale";
        // The answer is true even for rows whose text stays as it was, such as an unknown name or
        // a placeholder without its closing mark.
        EXPECT_TRUE(ExpandMediaPlaceholders(c.input, output, *c.sizes));
        EXPECT_EQ(output, c.expected) << c.input;
    }
}

// Spaces, commas and colons are dropped, and the text is cut at the first character such as a
// slash, bar, quote or question mark. "print/x" gives "print", while "/print" has nothing before
// the cut and takes the default stem. A text made only of dropped characters gives an empty stem,
// not the default.
TEST_F(MediaTargetsTest, FileStemsFromMediaTexts) {
    struct Case {
        const char* text;
        const char* defaultStem;
        const char* expected;
    } cases[] = {
        {"", "main", "main"},
        {"screen, print", "main", "screenprint"},
        {"handheld, only screen and (max-device-width: [%MOBILE_TARGET_WIDTH+1%]px)", "alt",
         "handheldonlyscreenand(max-device-width[%MOBILE_TARGET_WIDTH+1%]px)"},
        {" , : ", "main", ""},
        {"/print", "main", "main"},
        {"print/x", "main", "print"},
        {"a|b", "main", "a"},
        {"\"q\"", "alt", "alt"},
        {"tv<x>", "alt", "tv"},
        {"tv?*", "alt", "tv"},
        {"back\\slash", "alt", "back"},
    };
    for (const Case& c : cases) {
        CString stem = "stale";
        MakeMediaFileStem(c.text, stem, c.defaultStem);
        EXPECT_EQ(stem, c.expected) << c.text;
    }
}

TEST_F(MediaTargetsTest, StemsTitlesAndQueriesFollowTheProjectsSettings) {
    InstallMediaTargets();
    CQELMain::ResetMediaStrings();
    EXPECT_EQ(GetMainMediaFileStem(), "screenprint");
    EXPECT_EQ(GetMainAltMediaFileStem(), "maina"); // empty text: the default stem
    // The placeholder is expanded before the stem is made, 240 + 1 = 241; MakeMediaFileStem alone
    // would keep it as text.
    EXPECT_EQ(GetMobileMediaFileStem(), "handheldonlyscreenand(max-device-width241px)");
    EXPECT_EQ(GetMobileAltMediaFileStem(), "handheldscreena");
    EXPECT_EQ(GetAlt2MediaFileStem(), "printalla");
    EXPECT_EQ(GetAllMediaFileStem(), "all");
    EXPECT_EQ(GetMainMediaTitle(), "Desktop");
    // The short title is the first character of the label followed by L, so "3 columns" later
    // gives "3L".
    EXPECT_EQ(GetMainMediaShortTitle(), "DL");
    EXPECT_EQ(GetMobileMediaTitle(), "Mobile");
    EXPECT_EQ(GetMobileMediaShortTitle(), "ML");

    // The project's setters refresh what depends on them.
    CQELMain::SetMediaString(CQELMain::kMainMediaLabel, "3 columns");
    EXPECT_EQ(GetMainMediaTitle(), "3 columns");
    EXPECT_EQ(GetMainMediaShortTitle(), "3L");
    CQELMain::SetMediaString(CQELMain::kMainMediaType, "projection");
    EXPECT_EQ(GetMainMediaFileStem(), "projection");
    CQELMain::SetMediaString(CQELMain::kSecondAltMediaQuery, "tv");
    EXPECT_EQ(GetAlt2MediaFileStem(), "tva");

    // Queries are expanded when asked with refresh, and kept otherwise.
    CQELMain::SetMediaString(CQELMain::kMainMediaType, "(min-width: [%DESKTOP_TARGET_WIDTH%]px)");
    // Setting the media type refreshes the stem but not the query, which is still empty because
    // nothing has asked for a refresh yet.
    EXPECT_EQ(GetMainMediaQuery(false), "");
    EXPECT_EQ(GetMainMediaQuery(true), "(min-width: 800px)");
    CQELMain::SetMediaString(CQELMain::kMainMediaType, "print");
    EXPECT_EQ(GetMainMediaQuery(false), "(min-width: 800px)");
    EXPECT_EQ(GetAllMediaQuery(true), "all");
    EXPECT_EQ(GetAlt2MediaQuery(true), "tv");

    // The model's writers ask through the publish services.
    CString stem;
    GetMediaFileStem(kMediaStemMain, stem);
    EXPECT_EQ(stem, "print");
    GetMediaFileStem(kMediaStemMobile, stem);
    EXPECT_EQ(stem, "handheldonlyscreenand(max-device-width241px)");
    // The kept query was still the 800px text a few lines above, so "print" shows that this call
    // expands the current setting again.
    EXPECT_EQ(::GetMainMediaQuery(), "print");
    EXPECT_EQ(::GetAllMediaQuery(), "all");
    EXPECT_TRUE(CQELMain::IsHookInstalled(CQELMain::kHookMediaRefresh));
    // Takes the hook out again so that it does not outlive this test; the checks above are
    // EXPECTs, so a failed one does not skip this line.
    CQELMain::InstallMediaRefresh(nullptr);
}

} // namespace
