// The view's outline-style commands, its menu state and the addresses its
// help and link commands may open.
#include "app/view/ViewCommands.h"
#include "app/view/ViewSettings.h"
#include "model/core/FolderGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bit 0x100 is the switch that kCmdOutlineSwitch flips alone. 0x10 stands for zero-width outlines,
// 0x80 for the selection, and 0x80 without 0x20 for handles only. Turning something on from 0x000
// also sets 0x100, so the zero-width command gives 0x110, while turning it off leaves 0x100 as it
// was: 0x1B0 becomes 0x1A0. A command that is not an outline command returns the style unchanged.
TEST(ViewCommands, OutlineStyleBits) {
    struct Case {
        int command;
        DWORD before, after;
    } cases[] = {
        {kCmdShowZeroWidthOutlines, 0x000, 0x110},
        {kCmdShowZeroWidthOutlines, 0x1B0, 0x1A0},
        {kCmdShowSelectionOutline, 0x1B0, 0x110},
        {kCmdShowSelectionOutline, 0x0B0, 0x010},
        {kCmdShowSelectionOutline, 0x080, 0x1A0},
        {kCmdShowSelectionHandlesOnly, 0x080, 0x0A0},
        {kCmdShowSelectionHandlesOnly, 0x1B0, 0x190},
        {kCmdShowSelectionHandlesOnly, 0x000, 0x180},
        {kCmdOutlineSwitch, 0x1B0, 0x0B0},
        {kCmdOutlineSwitch, 0x0B0, 0x1B0},
        {kCmdOutlineAll, 0x000, 0x1B0},
        {22908, 0x0A0, 0x0A0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyOutlineCommand(c.command, c.before), c.after)
            << c.command << " from 0x" << std::hex << c.before;
}

// Each command is asked about in two contexts with opposite answers, so a state that ignores its
// context fails one of the rows. 23210 is the one command here that is disabled in the default
// context.
TEST(ViewCommands, MenuStateOverFixtureStates) {
    ViewCommandContext plain;
    ViewCommandContext busy;
    busy.displayFlags = kViewShowGrid | kViewShowBorder | kViewSnapToGrid | kViewShowGuides |
                        kViewGuidesOnTop | kViewHighRender;
    // Bit 0x100 is missing here and 23860 is still checked, so its check mark does not depend on
    // the switch bit. With 0x1B0, where 0x20 is set as well, 23859 is checked instead.
    busy.outlineStyle = 0x090; // handles only, zero-width outlines
    busy.editMode = 6;
    busy.zoomed = true;
    busy.showVertexEditor = true;
    ViewCommandContext outlined;
    outlined.outlineStyle = 0x1B0;
    struct Case {
        int command;
        const ViewCommandContext* context;
        bool enabled, checked;
    } cases[] = {
        {22908, &plain, true, false},    {22908, &busy, true, true},
        {22909, &plain, true, false},    {22909, &busy, true, true},
        {22947, &plain, true, false},    {22947, &busy, true, true},
        {23200, &plain, true, false},    {23200, &busy, true, true},
        {23210, &plain, false, false},   {23210, &busy, true, true},
        {23311, &plain, true, false},    {23311, &busy, true, true},
        {23858, &plain, true, false},    {23858, &busy, true, true},
        {23859, &outlined, true, true},  {23859, &busy, true, false},
        {23860, &outlined, true, false}, {23860, &busy, true, true},
        {22828, &plain, true, false},    {22828, &busy, true, true},
        {22845, &plain, true, false},    {22845, &busy, true, true},
        {23790, &plain, true, false},    {23790, &busy, true, true},
    };
    for (const Case& c : cases) {
        const ViewCommandState state = GetViewCommandState(c.command, *c.context);
        // An unknown command is reported through known, apart from enabled, so a caller can tell
        // it from a known command that is disabled.
        EXPECT_TRUE(state.known) << c.command;
        EXPECT_EQ(state.enabled, c.enabled) << c.command;
        EXPECT_EQ(state.checked, c.checked) << c.command;
    }
    EXPECT_FALSE(GetViewCommandState(12345, plain).known);
}

TEST(ViewCommands, OnlyWebAddressesOpenAndFileAddressesAfterAQuestion) {
    // The opener stands in for the desktop's: it starts and does nothing.
    setenv("QEL_OPENER", "true", 1);
    std::vector<std::string> asked;
    // Records each question before refusing, so the test can tell an address turned down by the
    // user from one that was never asked about.
    auto refuse = [&asked](const CString& address) {
        asked.push_back(address.GetString());
        return false;
    };
    auto agree = [](const CString&) { return true; };
    // The scheme is matched without regard to case, and a space after it is accepted. These open
    // although the callback refuses, since it is not consulted for them.
    for (const char* address : {"http://example.org/a b", "HTTPS://example.org",
                                "mailto:someone@example.org", "ftp://example.org/x"})
        EXPECT_TRUE(OpenWebAddress(address, refuse)) << address;
    EXPECT_TRUE(asked.empty());
    // The callback agrees to everything, so each refusal here comes from the address check itself.
    // A space inside the scheme, an option-like start and an empty address all fail.
    for (const char* address :
         {"javascript:alert(1)", "-n http://x", "sh -c ls", "", "htt p://x", "data:text/html,x"})
        EXPECT_FALSE(OpenWebAddress(address, agree)) << address;
    // A file address depends on the answer: the same address fails with refuse and opens with
    // agree, and the refusal took exactly one question.
    EXPECT_FALSE(OpenWebAddress("file:///tmp/readme.txt", refuse));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(OpenWebAddress("file:///tmp/readme.txt", agree));
    // The environment belongs to the whole process, so the variable must not stay set for the
    // tests that follow.
    unsetenv("QEL_OPENER");
}

TEST(ViewCommands, DisplayToggles) {
    // Each command flips its own bit and leaves the others: 22908 on border plus grid leaves the
    // grid. The last row is not a display command, so the call returns false and the flags stay
    // 0x13.
    struct Toggle {
        int command;
        DWORD before, after;
        bool known;
    } toggles[] = {
        {22908, 0x00, kViewShowBorder, true},
        {22908, kViewShowBorder | kViewShowGrid, kViewShowGrid, true},
        {22909, 0x00, kViewShowGrid, true},
        {22947, kViewShowGrid, kViewShowGrid | kViewSnapToGrid, true},
        {23200, kViewShowGuides, 0x00, true},
        {23210, kViewShowGuides, kViewShowGuides | kViewGuidesOnTop, true},
        {23311, kViewHighRender, 0x00, true},
        {kCmdShowSelectionOutline, 0x13, 0x13, false},
    };
    for (const Toggle& t : toggles) {
        // The call changes the flags in place, so it works on a copy and the table keeps its
        // starting value.
        DWORD flags = t.before;
        EXPECT_EQ(ApplyDisplayCommand(t.command, flags), t.known) << t.command;
        EXPECT_EQ(flags, t.after) << t.command;
    }
}

TEST(ViewCommands, WebCommandsOpenTheProgramsPages) {
    // These globals are shared by the whole program; the test empties them again at its end.
    FolderGlobals().homePageURL = "https://www.example.org/";
    FolderGlobals().forumPageURL = "https://www.example.org/forum/";
    struct Case {
        int command;
        const char* address;
    } cases[] = {
        {22971, "https://www.example.org/"},
        {23098, "https://www.example.org/forum/"},
        {23863, "https://www.example.org/referrer/host_offers.php?app=QELTobbinV2&ver=2"},
        {22908, ""},
    };
    // The first two commands return the stored addresses as they are, while 23863 builds its
    // address from the home page's. A command without a web page gives an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(WebCommandAddress(c.command), c.address) << c.command;
    FolderGlobals().homePageURL = "";
    FolderGlobals().forumPageURL = "";
    // With no home page there is no host to build on, so the result is empty and not a bare path.
    EXPECT_EQ(WebCommandAddress(23863), "");
}

// The program's home page carries a query of its own: the site's pages hang
// off its scheme and host, never off that query.
TEST(ViewCommands, SitePagesLeaveTheHomePagesPathAndQueryOut) {
    // The site part ends at the first slash, question mark or hash after the host, so four
    // different home pages give the same address. Without a scheme, or with an empty host as in
    // the row of three slashes, there is nothing to build on and the address is empty.
    struct Case {
        const char* home;
        const char* hostingOptions;
    } cases[] = {
        {"https://www.example.org/?app=QELTobbinV2&ver=2.92o",
         "https://www.example.org/referrer/host_offers.php?app=QELTobbinV2&ver=2"},
        {"https://www.example.org/start/index.html",
         "https://www.example.org/referrer/host_offers.php?app=QELTobbinV2&ver=2"},
        {"https://www.example.org",
         "https://www.example.org/referrer/host_offers.php?app=QELTobbinV2&ver=2"},
        {"https://www.example.org#top",
         "https://www.example.org/referrer/host_offers.php?app=QELTobbinV2&ver=2"},
        {"www.example.org/", ""},
        {"https:///", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        FolderGlobals().homePageURL = c.home;
        EXPECT_EQ(WebCommandAddress(23863), c.hostingOptions) << c.home;
    }
    FolderGlobals().homePageURL = "";
}

} // namespace
