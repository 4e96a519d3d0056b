/*
 * Drives the workspace options object against a recording view and checks what reaches the view
 * and the profile. The view stores the values it is given and logs the calls, so a test can check
 * the outcome as well as the order or absence of a call. The check boxes and sliders act on the
 * view at once, so Cancel has to write back what was held at Open. Apply takes the typed numbers,
 * checks them together and carries out a pending tips reset. The tab functions are static and need
 * neither Open nor a view.
 */
#include "app/WorkspaceOptions.h"

#include "app/AppTestSupport.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view and frame that keep what they are given and log each call.
class RecordingWorkspace : public CWorkspaceTarget {
public:
    int GetSnapSpacing() const override { return snap; }
    // Stores the value as given, with no range check, so a 0 that arrives as 1 was corrected by
    // the options object.
    void SetSnapSpacing(int spacing) override { snap = spacing, Log("snap"); }
    int GetFreehandSpacing() const override { return freehand; }
    void SetFreehandSpacing(int spacing) override { freehand = spacing, Log("freehand"); }
    DWORD GetDisplayFlags() const override { return flags; }
    void SetDisplayFlags(DWORD value) override { flags = value, Log("flags"); }
    DWORD GetOutlineStyle() const override { return outline; }
    void SetOutlineStyle(DWORD style) override { outline = style, Log("outline"); }
    BOOL GetRulersShown() const override { return rulers; }
    void SetRulersShown(BOOL shown) override { rulers = shown, Log("rulers"); }
    void SyncDisplayButtons() override { Log("buttons"); }
    void RunCommand(int command) override { Log("command " + std::to_string(command)); }
    void EnableAllTips() override { Log("tips"); }

    void Log(const std::string& call) { calls.push_back(call); }

    int snap = 8;
    int freehand = 4;
    DWORD flags = kDisplayGrid | 0x200; // 0x200 is not the sheet's
    // 0x1 starts set so that the outline test can see it survive the clicks.
    DWORD outline = kOutlineMaster | kOutlineAndHandles | kOutlineHandles | 0x1;
    BOOL rulers = TRUE;
    std::vector<std::string> calls;
};

class WorkspaceOptionsTest : public AppTest {
protected:
    // Must stay declared before m_options, which is constructed with a reference to it.
    RecordingWorkspace m_view;
    CWorkspaceOptions m_options{m_view};
    CScriptedUserInterface m_ui;
};

TEST_F(WorkspaceOptionsTest, EachControlTakesEffectAtOnce) {
    m_options.Open();
    struct Case {
        DWORD flag;
    } cases[] = {{kDisplayTargetGuide},
                 {kDisplaySnap},
                 {kDisplayTabGuides},
                 {kDisplayGuidesOnTop},
                 {kDisplayHighRender}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Only the log is cleared; the flags from earlier cases stay set in the view.
        m_view.calls.clear();
        m_options.SetDisplayOption(c.flag, true);
        EXPECT_NE(m_view.flags & c.flag, 0u);
        EXPECT_NE(m_view.flags & 0x200, 0u) << "flags the sheet does not own stay";
        // Comparing the whole log fixes the order: the flags are stored before the buttons are
        // synchronised, and nothing else is called.
        EXPECT_EQ(m_view.calls, (std::vector<std::string>{"flags", "buttons"}));
    }
    m_options.SetDisplayOption(kDisplayGrid, false);
    EXPECT_EQ(m_view.flags & kDisplayGrid, 0u);
    m_options.SetRulers(false);
    EXPECT_FALSE(m_view.rulers);
    m_view.calls.clear();
    m_options.SetRulers(false);
    EXPECT_TRUE(m_view.calls.empty()) << "an unchanged ruler state is not applied again";

    m_options.SetSnapSpacing(0);
    EXPECT_EQ(m_view.snap, 1) << "a slider at 0 gives 1";
    m_options.SetFreehandSpacing(0);
    EXPECT_EQ(m_view.freehand, 1);
    m_options.SetSnapSpacing(30);
    EXPECT_EQ(m_view.snap, 30);
    m_options.ClearAllTabs();
    EXPECT_EQ(m_view.calls.back(), "command 23245");
}

TEST_F(WorkspaceOptionsTest, OnTopFollowsShowTabGuides) {
    m_options.Open();
    EXPECT_FALSE(m_options.IsOnTopEnabled());
    m_options.SetDisplayOption(kDisplayTabGuides, true);
    EXPECT_TRUE(m_options.IsOnTopEnabled());
    m_options.SetDisplayOption(kDisplayTabGuides, false);
    EXPECT_FALSE(m_options.IsOnTopEnabled());
}

TEST_F(WorkspaceOptionsTest, OutlineCheckBoxesSwitchTheStyleBits) {
    m_options.Open();
    EXPECT_TRUE(m_options.OutlineAndHandlesChecked());
    EXPECT_FALSE(m_options.HandlesOnlyChecked());
    // In these calls the argument matches the box's state before the click: false while it is
    // unchecked, true once it is checked.
    m_options.ClickHandlesOnly(false);
    EXPECT_EQ(m_view.outline & kOutlineBits, kOutlineMaster | kOutlineHandles);
    EXPECT_TRUE(m_options.HandlesOnlyChecked());
    EXPECT_FALSE(m_options.OutlineAndHandlesChecked());
    m_options.ClickHandlesOnly(true);
    // Unchecking "handles only" does not clear both boxes; it goes back to outline and handles.
    EXPECT_TRUE(m_options.OutlineAndHandlesChecked());
    m_options.ClickOutlineAndHandles(true);
    EXPECT_EQ(m_view.outline & kOutlineBits, kOutlineMaster) << "the master switch stays";
    m_options.ClickZeroWidthDashed();
    EXPECT_TRUE(m_options.ZeroWidthDashedChecked());
    EXPECT_EQ(m_view.outline & 0x1, 0x1u);
}

TEST_F(WorkspaceOptionsTest, CancelRestoresTheValuesHeldAtOpeningExactly) {
    // Taken before Open, so it holds the untouched values; the steps below change all five fields
    // that are compared at the end.
    const RecordingWorkspace before = m_view;
    m_options.Open();
    m_options.SetDisplayOption(kDisplaySnap, true);
    m_options.SetDisplayOption(kDisplayGrid, false);
    m_options.SetRulers(false);
    m_options.ClickHandlesOnly(false);
    m_options.ClickZeroWidthDashed();
    m_options.SetSnapSpacing(50);
    m_options.SetFreehandSpacing(60);
    m_options.Cancel();
    // The whole word is compared, so bits the sheet does not own, such as 0x200, must come back
    // too.
    EXPECT_EQ(m_view.flags, before.flags);
    EXPECT_EQ(m_view.outline, before.outline);
    EXPECT_EQ(m_view.rulers, before.rulers);
    EXPECT_EQ(m_view.snap, before.snap);
    EXPECT_EQ(m_view.freehand, before.freehand);
}

TEST_F(WorkspaceOptionsTest, ApplyRefusesOutOfRangeEntriesAndStoresTheFileListLimit) {
    m_options.Open();
    struct Case {
        int snap, freehand, limit, id;
    } cases[] = {{0, 5, 4, 1195},   {101, 5, 4, 1195}, {5, 0, 4, 1206},
                 {5, 101, 4, 1206}, {5, 5, 0, 1207},   {5, 5, 17, 1207}};
    for (const Case& c : cases) {
        CString message;
        EXPECT_EQ(m_options.FindRangeError(c.snap, c.freehand, c.limit, message), c.id);
        EXPECT_FALSE(m_options.Apply(c.snap, c.freehand, c.limit));
        // With {5, 5, 17} the snap spacing 5 is valid, yet the view keeps 8: the limit is checked
        // before any spacing is written.
        EXPECT_EQ(m_view.snap, 8) << "nothing is applied";
    }
    // An unchanged limit writes nothing and says nothing.
    EXPECT_TRUE(m_options.Apply(9, 7, 4));
    EXPECT_EQ(m_view.snap, 9);
    EXPECT_EQ(m_view.freehand, 7);
    // The default of -1 comes back only if no value is stored, which tells "not written" from
    // "written as 4".
    EXPECT_EQ(GetProfileInt("Settings", "MRUMax", -1), UINT(-1));
    EXPECT_TRUE(m_ui.Questions().empty());
    EXPECT_TRUE(m_options.Apply(9, 7, 16));
    // 16 is accepted where 17 was refused, so 16 is the highest limit.
    EXPECT_EQ(GetProfileInt("Settings", "MRUMax", -1), 16u);
    ASSERT_EQ(m_ui.Questions().size(), 1u);
    EXPECT_EQ(m_ui.Questions()[0].text, kRecentLimitMessage);
}

TEST_F(WorkspaceOptionsTest, ResetTipsRunsOnApplyOnly) {
    m_options.Open();
    m_options.ResetTips();
    // ResetTips only notes the request; counting "tips" ignores whatever else was logged.
    EXPECT_EQ(std::count(m_view.calls.begin(), m_view.calls.end(), "tips"), 0);
    m_options.Apply(8, 4, 4);
    EXPECT_EQ(std::count(m_view.calls.begin(), m_view.calls.end(), "tips"), 1);
}

TEST_F(WorkspaceOptionsTest, TheTabIsRememberedUnlessTheSheetOpenedOnIt) {
    EXPECT_EQ(CWorkspaceOptions::StartTab(2, 1), 0) << "one page: tab 2 shows page 0";
    EXPECT_EQ(CWorkspaceOptions::StartTab(-1, 1), 0);
    // The first argument is the tab at opening, the second the tab now: 2 and 0 differ, so 0 is
    // stored.
    CWorkspaceOptions::RememberTab(2, 0);
    EXPECT_EQ(GetProfileInt("Settings", "GlobalOptionsDlgTab", -1), 0u);
    // 7 is a marker: the call with equal tabs must leave it, and the call with -1 must replace it
    // with 0.
    WriteProfileInt("Settings", "GlobalOptionsDlgTab", 7);
    CWorkspaceOptions::RememberTab(0, 0);
    EXPECT_EQ(GetProfileInt("Settings", "GlobalOptionsDlgTab", -1), 7u);
    CWorkspaceOptions::RememberTab(-1, 0);
    EXPECT_EQ(GetProfileInt("Settings", "GlobalOptionsDlgTab", -1), 0u);
}

} // namespace
