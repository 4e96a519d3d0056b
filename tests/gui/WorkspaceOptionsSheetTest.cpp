// The Workspace Options sheet by event injection over a recording view:
// live effects, "On Top" following "Show Tab Guides", Cancel, and the tab
// written on OK.
#include "ui/dialogs/WorkspaceOptionsSheet.h"

#include "gui/GuiHarness.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/slider.h>

namespace gui {
namespace {

// Exercises the options sheet against a view that is only a set of fields, so each setting the
// sheet applies can be read back directly. The tests build the sheet over a RecordingView, send
// events to its controls by id from a ModalAnswerer callback, and look at the fields both while
// the sheet is open and after ShowModal returns. The field defaults are the state that Cancel has
// to restore.
class RecordingView : public CWorkspaceTarget {
public:
    int GetSnapSpacing() const override { return snap; }
    void SetSnapSpacing(int spacing) override { snap = spacing; }
    int GetFreehandSpacing() const override { return freehand; }
    void SetFreehandSpacing(int spacing) override { freehand = spacing; }
    DWORD GetDisplayFlags() const override { return flags; }
    void SetDisplayFlags(DWORD value) override { flags = value, ++repaints; }
    DWORD GetOutlineStyle() const override { return outline; }
    void SetOutlineStyle(DWORD style) override { outline = style; }
    BOOL GetRulersShown() const override { return rulers; }
    void SetRulersShown(BOOL shown) override { rulers = shown; }
    void SyncDisplayButtons() override {}
    void RunCommand(int command) override { lastCommand = command; }
    void EnableAllTips() override { ++tips; }

    int snap = 10, freehand = 3, repaints = 0, lastCommand = 0, tips = 0;
    DWORD flags = kDisplayGrid;
    DWORD outline = kOutlineMaster | kOutlineAndHandles | kOutlineHandles;
    BOOL rulers = TRUE;
};

// The cast is unchecked, so the window passed must be a wxCheckBox. SetValue alone sends no event,
// and the sheet would not apply the change.
void Tick(wxWindow* box, bool value) {
    static_cast<wxCheckBox*>(box)->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(value);
    box->GetEventHandler()->ProcessEvent(event);
}

// The event goes to the dialog itself, not to the button. Command events travel up to parents,
// never down, so a handler bound on the button or its page would not see it.
void Press(wxDialog& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    dialog.GetEventHandler()->ProcessEvent(event);
}

TEST(WorkspaceOptionsSheetTest, ChangesShowAtOnceAndCancelPutsThemBack) {
    CScriptedUserInterface ui;
    RecordingView view;
    CQELGlobalOptionsSheet sheet(nullptr, view, 0);
    EXPECT_FALSE(sheet.Control(23210)->IsEnabled());
    EXPECT_FALSE(sheet.Control(1207)->IsShown());
    ModalAnswerer answer([&](wxDialog& dialog) {
        Tick(sheet.Control(22947), true);
        EXPECT_NE(view.flags & kDisplaySnap, 0u) << "snap applied while the sheet is open";
        Tick(sheet.Control(23200), true);
        EXPECT_TRUE(sheet.Control(23210)->IsEnabled());
        Tick(sheet.Control(23201), false);
        EXPECT_FALSE(view.rulers);
        Tick(sheet.Control(22912), true);
        // The view starts with all three outline bits; this tick must drop kOutlineAndHandles and
        // keep the other two.
        EXPECT_EQ(view.outline & kOutlineBits, kOutlineMaster | kOutlineHandles);
        auto* slider = static_cast<wxSlider*>(sheet.Control(1201));
        slider->SetValue(0);
        wxCommandEvent move(wxEVT_SLIDER, 1201);
        move.SetInt(0);
        slider->GetEventHandler()->ProcessEvent(move);
        // The slider's lowest position, 0, gives a spacing of 1, so the spacing never becomes 0
        // this way.
        EXPECT_EQ(view.snap, 1);
        Press(dialog, 1968);
        EXPECT_EQ(view.lastCommand, 23245);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(sheet.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(view.flags, kDisplayGrid);
    EXPECT_TRUE(view.rulers);
    EXPECT_EQ(view.outline, kOutlineMaster | kOutlineAndHandles | kOutlineHandles);
    EXPECT_EQ(view.snap, 10);
    // The default of -1 comes back only when no value is stored, so this shows that Cancel wrote
    // none. The result is unsigned, hence the cast.
    EXPECT_EQ(GetProfileInt("Settings", "MRUMax", -1), UINT(-1)) << "MRUMax untouched";
}

TEST(WorkspaceOptionsSheetTest, OkFromStartTabTwoWritesTabZero) {
    CScriptedUserInterface ui;
    RecordingView view;
    // A value other than 0 is stored first, so the 0 read at the end must have been written by OK.
    WriteProfileInt("Settings", "GlobalOptionsDlgTab", 5);
    CQELGlobalOptionsSheet sheet(nullptr, view, 2);
    ModalAnswerer answer([&](wxDialog& dialog) {
        Press(dialog, 2294);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(sheet.ShowModal(), wxID_OK);
    EXPECT_EQ(GetProfileInt("Settings", "GlobalOptionsDlgTab", -1), 0u);
    EXPECT_EQ(view.tips, 1);
    EXPECT_TRUE(ui.Questions().empty()) << "an unchanged file-list limit says nothing";
}

} // namespace
} // namespace gui
