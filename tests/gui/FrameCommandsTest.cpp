// The frame's commands on the running program: renames typed into the page
// and object combos, the selection's text, the current tool's button, the
// alignment radio groups, bars moved between rebars and reset, and where
// the Quick Properties window goes at a point, and what the document asks
// of the frame: the rulers' tabs as alignment guides, the Arrange bar's
// buttons and the rulers after a load.
#include "ui/frame/FrameCommands.h"
#include "app/BandLayout.h"
#include "app/ComboFill.h"
#include "app/Commands.h"
#include "app/DocumentBridge.h"
#include "app/PreviewBrowsers.h"
#include "app/QELApp.h"
#include "app/ToolbarButtons.h"
#include "app/frame/FrameNames.h"
#include "document/EditCommands.h"
#include "gui/GuiAppTest.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/WxText.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/WxComboAccess.h"
#include "ui/frame/XuToolBar.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <map>
#include <set>

namespace gui {
namespace {

// Runs the program on a two-page project whose first page holds two boxes. The tests call the
// frame or send it events as the controls would, then read back the combos, panes, buttons and the
// document. Many use a table whose rows run in order on one frame, so a row starts from what the
// row before left and cannot be moved freely.
class FrameCommandsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_project = SaveOnePageProject("frame.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
            AddBoxObject(page, RECT{40, 40, 140, 120}, RGB(200, 0, 0));
            AddBoxObject(page, RECT{200, 40, 300, 120}, RGB(0, 0, 200));
            AddProjectPage("About");
        });
        // An ASSERT that fails inside a helper or the lambda only leaves that function, so SetUp
        // has to look for the failure itself before it starts the program.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        RunFor(300);
        // The page and its boxes are looked up after the start, because the program works on the
        // objects it loaded and not on those built for saving. Page numbers begin at 1.
        CQELScene* home = CQELScene::GetAt(1);
        ASSERT_NE(home, nullptr);
        Document().SetCurrentScene(home);
        m_boxes = ListedObjects(home);
        ASSERT_EQ(m_boxes.size(), 2u);
        // The object combo is filled once the current page is set, so that its entries are that
        // page's boxes.
        Frame()->FillObjectList();
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // Hands the combo's handlers the event directly. They have run when this returns, and the
    // combo needs no real keyboard focus, which a test window may not get.
    static void LoseFocus(wxComboBox* combo) {
        wxFocusEvent event(wxEVT_KILL_FOCUS, combo->GetId());
        event.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(event);
    }
    // Returns those of the given commands whose buttons are down. Comparing this set with the
    // expected one also catches a button that stayed down wrongly.
    std::set<int> Checked(int barId, std::initializer_list<int> commands) {
        std::set<int> checked;
        for (int command : commands)
            if (Frame()->IsToolButtonChecked(barId, command))
                checked.insert(command);
        return checked;
    }

    std::string m_project;
    std::vector<CQELObject*> m_boxes;
};

TEST_F(FrameCommandsTest, PageNamesTypedIntoTheComboAreTakenOrRefused) {
    wxComboBox* combo = Frame()->PageCombo();
    ASSERT_NE(combo, nullptr);
    struct Row {
        const char* typed;
        // A quiet commit refuses a name without a word; a loud one opens a message box that gives
        // the reason.
        bool quiet;
        // Whether the name was taken. Typing the page's present name counts as no change, so the
        // second "Products" gives FALSE and leaves the document unmodified.
        BOOL committed;
        const char* pageName;   // afterwards
        const char* messageBox; // nullptr: none opens
    } rows[] = {
        {"Products", true, TRUE, "Products", nullptr},
        {"Products", true, FALSE, "Products", nullptr},
        {"About", true, FALSE, "Products", nullptr},
        {"", true, FALSE, "Products", nullptr},
        {"About", false, FALSE, "Products",
         "The new Page name you selected, 'About', is already in use.\nPlease try a different "
         "name."},
        {"", false, FALSE, "Products",
         "The new Page name cannot be blank.\nPlease try a different name."},
    };
    CQELScene* page = GetCurrentScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + (row.quiet ? " quiet" : " loud"));
        // Cleared for every row, so that the modified flag checked at the end speaks of this row
        // alone.
        Document().SetModifiedFlag(FALSE);
        // ChangeValue sets the text without a text event, so nothing reacts before the commit.
        combo->ChangeValue(ToWx(row.typed));
        std::string shown;
        // Keeps the text of a message box and closes whatever dialog opens, so that a modal loop
        // cannot hold up the test. When none opens, the text stays empty, which is what a row
        // without a message expects.
        ModalAnswerer answer([&](wxDialog& dialog) {
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
                shown = FromWx(box->GetMessage()).GetString();
            dialog.EndModal(wxID_OK);
        });
        EXPECT_EQ(Frame()->CommitPageName(row.quiet), row.committed);
        EXPECT_STREQ(page->GetName(), row.pageName);
        // A refused name puts the old one back.
        EXPECT_EQ(FromWx(combo->GetValue()), row.pageName);
        EXPECT_EQ(shown, row.messageBox ? row.messageBox : "");
        EXPECT_EQ(Document().IsModified(), row.committed);
    }
    // Losing the focus commits quietly and refills the combo.
    combo->ChangeValue("Start");
    LoseFocus(combo);
    EXPECT_STREQ(page->GetName(), "Start");
    // The refill builds the entries anew; the selected one must again carry the renamed page's
    // pointer, not just its name.
    EXPECT_EQ(combo->GetClientData(unsigned(combo->GetSelection())), page);
    EXPECT_EQ(Frame()->PaneText(3), "Page:  Start");
}

// The three rows cover a good name, one that is cleaned and one that is refused. A cleaned name is
// still taken: "Su per" becomes "Super", and the refused third name then falls back to "Super",
// not to "Hero".
TEST_F(FrameCommandsTest, ObjectNamesTypedIntoTheComboAreReportedInTheMessagePane) {
    wxComboBox* combo = Frame()->ObjectCombo();
    ASSERT_NE(combo, nullptr);
    CQELObject* box = m_boxes[0];
    // The second box's name serves as the one already in use.
    const std::string other = m_boxes[1]->GetName();
    Document().SelectObject(box, 1);
    struct Row {
        std::string typed;
        std::string name;  // the object's name afterwards
        std::string combo; // the edit field afterwards
        std::string pane;  // the message pane
    } rows[] = {
        {"Hero", "Hero", "Hero", ""},
        {"Su per", "Super", "Super",
         "The object name you edited, \"Su per\", had some invalid characters removed"},
        {other, "Super", "Super", "The object name, \"" + other + "\", is already in use"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Emptied first, so that a message left by the row before cannot pass for this row's, and
        // a good name can be seen to write none.
        Frame()->SetStatusText(kStatusMessage, "");
        combo->ChangeValue(ToWx(row.typed.c_str()));
        LoseFocus(combo);
        EXPECT_EQ(std::string(box->GetName()), row.name);
        EXPECT_EQ(std::string(FromWx(combo->GetValue()).GetString()), row.combo);
        EXPECT_EQ(std::string(Frame()->PaneText(0).GetString()), row.pane);
    }
}

TEST_F(FrameCommandsTest, TheSelectionShowsInTheComboAndTheObjectPane) {
    wxComboBox* combo = Frame()->ObjectCombo();
    ASSERT_NE(combo, nullptr);
    // The null pointer is cast because the elements of a braced list must share one type. It comes
    // last, so the combo has to leave a real object for "[no object]".
    for (CQELObject* object : {m_boxes[1], m_boxes[0], static_cast<CQELObject*>(nullptr)}) {
        SCOPED_TRACE(object ? object->GetName() : "none");
        Frame()->ShowSelectionStatus(object);
        ASSERT_NE(combo->GetSelection(), wxNOT_FOUND);
        // An entry carries its object as client data, and "[no object]" carries null, so one
        // comparison serves for both.
        EXPECT_EQ(combo->GetClientData(unsigned(combo->GetSelection())), object);
        EXPECT_EQ(Frame()->PaneText(2), MakeObjectStatusText(object, false));
    }
    EXPECT_EQ(FromWx(combo->GetValue()), "[no object]");
    EXPECT_EQ(Frame()->PaneText(2), "Object:  ");

    // The selected entry's object leaves the page: the refill finds no
    // entry with its name and shows "[no object]".
    Frame()->ShowSelectionStatus(m_boxes[1]);
    GetCurrentScene()->RemoveObject(m_boxes[1]);
    Frame()->FillObjectList();
    // "[no object]" stands first in the list; with the one box left on the page that makes two
    // entries.
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(FromWx(combo->GetValue()), "[no object]");
    EXPECT_EQ(combo->GetCount(), 2u);
}

TEST_F(FrameCommandsTest, AnEntryChosenInAComboBecomesCurrent) {
    // Setting a selection from code sends no event in wxWidgets, so the event a user's choice
    // would send is built and sent here. The search minds upper and lower case, and an ASSERT that
    // fails in here leaves only the lambda.
    auto choose = [](wxComboBox* combo, const char* text) {
        const int index = combo->FindString(text, true);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        combo->GetEventHandler()->ProcessEvent(event);
    };
    wxComboBox* objects = Frame()->ObjectCombo();
    ASSERT_NE(objects, nullptr);
    choose(objects, m_boxes[1]->GetName());
    EXPECT_EQ(CQELDoc::CurrentObject(), m_boxes[1]);
    EXPECT_EQ(Frame()->PaneText(2), MakeObjectStatusText(m_boxes[1], false));
    choose(objects, "[no object]");
    // Choosing "[no object]" must also drop the selection in the document, not just change the
    // combo's text.
    EXPECT_EQ(CQELDoc::CurrentObject(), nullptr);

    wxComboBox* pages = Frame()->PageCombo();
    ASSERT_NE(pages, nullptr);
    choose(pages, "About");
    ASSERT_NE(GetCurrentScene(), nullptr);
    EXPECT_STREQ(GetCurrentScene()->GetName(), "About");
}

TEST_F(FrameCommandsTest, TheToolButtonFollowsTheCurrentTool) {
    const std::initializer_list<int> tools = {22954, 22942, 23013, 22771, 22810, 23343,
                                              22819, 22820, 22821, 23083, 23277};
    CXuToolBar* bar = Frame()->Bar(kToolsBarId);
    ASSERT_NE(bar, nullptr);
    struct Row {
        int command;
        // The buttons expected down out of the list above; at most one belongs to the current
        // tool.
        std::set<int> checked;
        int current;
    } rows[] = {
        {23013, {23013}, 23013},
        {22771, {22771}, 22771},
        // The current tool again changes nothing, not even a button checked
        // behind the frame's back.
        {-100, {22771, 22810}, 22771},
        {-5, {}, kCmdObjectEditMode},
        {22819, {22819}, 22819},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        int command = row.command;
        // -100 is this test's own mark and no command. It presses button 22810 directly and then
        // sets the tool that is already current. The frame leaves the buttons alone, so 22771 and
        // 22810 are both down; the next row, -5, has to release both and makes kCmdObjectEditMode
        // the current tool.
        if (command == -100) {
            wxAuiToolBarItem* item = bar->FindTool(CXuToolBar::ToolIdOf(22810));
            ASSERT_NE(item, nullptr);
            item->SetState(item->GetState() | wxAUI_BUTTON_STATE_CHECKED);
            command = Frame()->CurrentToolCommand();
        }
        Frame()->SetToolButton(command);
        EXPECT_EQ(Checked(kToolsBarId, tools), row.checked);
        EXPECT_EQ(Frame()->CurrentToolCommand(), row.current);
    }
}

// 22860, 22863 and 22859 form the horizontal group, 22862, 22861 and 22873 the vertical one.
// Pressing a button releases the others of its group and leaves the other group as it was: after
// "right", "top" gives 22859 and 22862 together.
TEST_F(FrameCommandsTest, TheAlignmentButtonsActAsTwoRadioGroups) {
    CMainFrame* frame = Frame();
    const std::initializer_list<int> buttons = {22860, 22863, 22859, 22862, 22861, 22873};
    struct Row {
        const char* step;
        std::function<void()> call;
        // Everything expected down after the step. Switching the horizontal mode off releases its
        // group, and switching it on again presses nothing, so 22873 stays alone through both
        // steps.
        std::set<int> checked;
    } rows[] = {
        {"left", [&] { frame->CheckAlignLeftButton(true); }, {22860}},
        {"centre", [&] { frame->CheckAlignCenterHButton(true); }, {22863}},
        {"right", [&] { frame->CheckAlignRightButton(true); }, {22859}},
        {"top", [&] { frame->CheckAlignTopButton(true); }, {22859, 22862}},
        {"middle", [&] { frame->CheckAlignCenterVButton(true); }, {22859, 22861}},
        {"bottom off", [&] { frame->CheckAlignBottomButton(false); }, {22859}},
        {"bottom", [&] { frame->CheckAlignBottomButton(true); }, {22859, 22873}},
        {"horizontal mode off", [&] { frame->SetHorizontalAlignMode(false); }, {22873}},
        {"horizontal mode on", [&] { frame->SetHorizontalAlignMode(true); }, {22873}},
        {"vertical mode off", [&] { frame->SetVerticalAlignMode(false); }, {}},
        {"the document's row",
         [&] {
             // The document passes the ids of a whole group and the one to press. No button is
             // down before this step, so 22863 must come from this call.
             const UINT row[3] = {22860, 22863, 22859};
             Document().GetFrame()->SetAlignButtons(row, 22863);
         },
         {22863}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.call();
        EXPECT_EQ(Checked(kArrangeBarId, buttons), row.checked);
    }
}

TEST_F(FrameCommandsTest, BarsMoveBetweenRebarsAndTheResetBringsTheBuiltInLayoutBack) {
    // Lists the bars of one rebar in band order. By default the tables are first brought up to
    // date from the docks on screen; with false they are read as they stand.
    auto ids = [this](int kind, bool fromDocks = true) {
        if (fromDocks)
            Frame()->ReadBandLayouts();
        std::vector<int> found;
        for (const BandEntry& band : Frame()->Rebar(kind).Table().Entries())
            found.push_back(band.barId);
        return found;
    };
    std::map<int, std::vector<int>> start;
    // The layout before the first move is kept, as the reset at the end must give exactly this one
    // again.
    for (int kind = 0; kind < kRebarCount; ++kind)
        start[kind] = ids(kind);
    struct Row {
        int bar;
        int kind;
        // FALSE when the bar already lies in that rebar; the order of its bars must then stay as
        // it was.
        BOOL moved;
        // The right rebar starts empty and takes new bars at its end: Publish first, then Display
        // after it.
        std::vector<int> target; // the target rebar's bars afterwards
    } rows[] = {
        {kFileBarId, kRebarTop, FALSE, start[kRebarTop]},
        {kPublishBarId, kRebarRight, TRUE, {kPublishBarId}},
        {kDisplayBarId, kRebarRight, TRUE, {kPublishBarId, kDisplayBarId}},
        {kDisplayBarId, kRebarRight, FALSE, {kPublishBarId, kDisplayBarId}},
        // Into the top or left rebar a bar comes first.
        {kArrangeBarId, kRebarLeft, TRUE, {kArrangeBarId, kToolsBarId}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bar) + " to " + std::to_string(row.kind));
        RunSteps({[&] { EXPECT_EQ(Frame()->MoveBarToRebar(row.kind, row.bar), row.moved); }});
        EXPECT_EQ(Frame()->RebarIndexOfBar(row.bar), row.kind);
        EXPECT_EQ(ids(row.kind), row.target);
    }
    // The band the moved one pushed back starts a row of its own.
    const std::vector<BandEntry> left = Frame()->Rebar(kRebarLeft).Table().Entries();
    // The last row's ids() call has just read the docks, so this table shows the bars as they lie
    // after the move.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(left[1].style & RBBS_BREAK, 0);

    RunSteps({[&] { Frame()->ResetBarLayouts(); }});
    for (int kind = 0; kind < kRebarCount; ++kind) {
        // The tables are checked before the docks. The other way round, reading the docks would
        // overwrite the tables and hide a reset that had not reached them.
        EXPECT_EQ(ids(kind, false), start[kind]) << "rebar kind " << kind;
        // The docks show what the tables say.
        EXPECT_EQ(ids(kind), start[kind]) << "docks of rebar kind " << kind;
    }
}

// The window's top left corner goes to the point. Where it would cross the right or bottom edge of
// the work area, it is put on the other side of the point instead, and the two directions are
// decided separately.
TEST_F(FrameCommandsTest, TheQuickPropertiesWindowStaysOnTheMonitorOfItsPoint) {
    // Two made-up monitors side by side, so the result does not depend on the machine. The left
    // one loses 34 pixels at the bottom to its work area, the right one 30 at the top.
    MonitorArea left;
    left.monitor = RECT{0, 0, 1280, 1024};
    left.work = RECT{0, 0, 1280, 990};
    left.primary = true;
    MonitorArea right;
    right.monitor = RECT{1280, 0, 2560, 1024};
    right.work = RECT{1280, 30, 2560, 1024};
    UseMonitors({left, right});
    const SIZE size = {300, 400};
    struct Row {
        POINT at;
        RECT placed;
    } rows[] = {
        {{100, 100}, {100, 100, 400, 500}},
        // Past the right edge of the left monitor's work area: moved left.
        {{1100, 100}, {800, 100, 1100, 500}},
        // Past its bottom: moved up.
        {{100, 700}, {100, 300, 400, 700}},
        {{1100, 700}, {800, 300, 1100, 700}},
        // On the right monitor its own work area counts.
        {{1300, 100}, {1300, 100, 1600, 500}},
        {{2400, 900}, {2100, 500, 2400, 900}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.at.x) + "," + std::to_string(row.at.y));
        // At (1100, 100) a width of 300 would end at 1400, past 1280, so the left edge becomes
        // 1100 - 300 = 800. At (2400, 900) both directions turn: 2700 is past 2560 and 1300 past
        // 1024, which gives 2100 and 500.
        const RECT placed = PlaceWindowAtPoint(size, row.at);
        EXPECT_EQ(placed.left, row.placed.left);
        EXPECT_EQ(placed.top, row.placed.top);
        EXPECT_EQ(placed.right, row.placed.right);
        EXPECT_EQ(placed.bottom, row.placed.bottom);
    }
}

// 23902 and 23903 replace each other's bit, 0x8 and 0x10, and both drop 0x4, which 23905 adds.
// 23900 and 23901 switch 0x2 and 0x1 on their own. 23904 clears these bits and leaves 0x40, which
// 23899 had put in place of 0x20.
TEST_F(FrameCommandsTest, ViewFlagPresetsKeepTheirFlagsAndTheWordsBits) {
    // The frame starts on desktop with option b, and bit 0x4 of its own.
    EXPECT_EQ(Frame()->ViewFlags(), 0x20u | 0x1u | 0x4u);
    struct Row {
        int command;
        // The complete flag word afterwards, so a bit that should have been kept or cleared shows
        // up too.
        DWORD word;
        std::set<int> checked; // of 23900 to 23905
        // Whether the command took away the selection: 23902, 23903 and 23905 do, the other
        // commands of the table leave it.
        bool objectDropped;
    } rows[] = {
        {23903, 0x20 | 0x1 | 0x10, {23901, 23903}, true},
        {23902, 0x20 | 0x1 | 0x8, {23901, 23902}, true},
        {23905, 0x20 | 0x1 | 0x8 | 0x4, {23901, 23902, 23905}, true},
        {23903, 0x20 | 0x1 | 0x10, {23901, 23903}, true},
        {23900, 0x20 | 0x1 | 0x10 | 0x2, {23900, 23901, 23903}, false},
        {23901, 0x20 | 0x10 | 0x2, {23900, 23903}, false},
        {23899, 0x40 | 0x10 | 0x2, {23900, 23903}, false},
        {23904, 0x40, {23904}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Selected again for every row, since the row before may have dropped it.
        Document().SelectObject(m_boxes[0], 1);
        wxCommandEvent command(wxEVT_MENU, MenuItemId(row.command));
        Frame()->ProcessWindowEvent(command);
        EXPECT_EQ(Frame()->ViewFlags(), row.word);
        std::set<int> checked;
        // 23899 lies outside this range, so its row shows its effect in the flag word alone.
        for (int preset = 23900; preset <= 23905; ++preset)
            if (Frame()->ViewPresets().IsChecked(UINT(preset)))
                checked.insert(preset);
        EXPECT_EQ(checked, row.checked);
        EXPECT_EQ(CQELDoc::CurrentObject() == nullptr, row.objectDropped);
    }
}

TEST_F(FrameCommandsTest, ThePublishBarsListsSetTheOutputModeAndTheBrowser) {
    auto* publish = dynamic_cast<CQELComboToolbar*>(Frame()->Bar(kPublishBarId));
    ASSERT_NE(publish, nullptr);
    auto* modes = wxDynamicCast(publish->ControlOf(ID_OUTPUT_FORMAT_LIST), wxChoice);
    ASSERT_NE(modes, nullptr);
    // As with the combos, setting the selection sends no event, so the list's choice event is sent
    // by hand.
    auto choose = [](wxChoice* list, int index) {
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
    };
    // With a single entry, choosing it would change nothing and the loop would prove little.
    ASSERT_GT(modes->GetCount(), 1u);
    for (unsigned index = 0; index < modes->GetCount(); ++index) {
        SCOPED_TRACE(FromWx(modes->GetString(index)).GetString());
        choose(modes, int(index));
        // The wanted mode is worked out from the entry now selected, so the test does not depend
        // on the order or wording of the list.
        const DWORD wanted = GetOutputModeFromCombo(WxComboAccess(modes));
        // The export flags hold other bits besides the mode; the mask keeps those out of the
        // comparison.
        EXPECT_EQ(Document().GetExportFlg() & (kModeHtml | kModeSvg), wanted);
    }
    auto* browsers = wxDynamicCast(publish->ControlOf(ID_BROWSER_LIST), wxChoice);
    ASSERT_NE(browsers, nullptr);
    ASSERT_GT(GetPreviewBrowserCount(), 0);
    // Runs from the last browser to the first, so that with more than one the first step already
    // leaves entry 0 and the walk ends on it.
    for (int index = GetPreviewBrowserCount() - 1; index >= 0; --index) {
        choose(browsers, index);
        EXPECT_EQ(GetCurrentPreviewBrowser().name, GetPreviewBrowser(index).name);
    }
}

TEST_F(FrameCommandsTest, TheHelpButtonAndCommandsOpenTheMakersPages) {
    auto* display = dynamic_cast<CQELComboToolbar*>(Frame()->Bar(kDisplayBarId));
    ASSERT_NE(display, nullptr);
    // The button is a control placed in the bar and not a tool of it, so its click is sent to the
    // button's own handler.
    wxWindow* button = display->ControlOf(kCmdToolbarHelpButton);
    ASSERT_NE(button, nullptr);
    struct Row {
        const char* what;
        std::function<void()> send;
        const char* page;
    } rows[] = {
        {"the Display bar's button",
         [&] {
             wxCommandEvent click(wxEVT_BUTTON, kCmdToolbarHelpButton);
             click.SetEventObject(button);
             button->GetEventHandler()->ProcessEvent(click);
         },
         "https://www.plenwick.example/support/toolbar.html"},
        {"help command 57670",
         [&] {
             wxCommandEvent command(wxEVT_MENU, MenuItemId(57670));
             Frame()->ProcessWindowEvent(command);
         },
         "https://www.plenwick.example/support/zk.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The two rows share one log; without clearing it, the first row's page could still be
        // there when the second is checked.
        ClearOpenerLog();
        row.send();
        EXPECT_TRUE(WaitForOpener(row.page)) << OpenerLog();
    }
}

// The running frame carries out every command of the table that it shows
// enabled, and shows disabled every command still waiting for its window.
TEST_F(FrameCommandsTest, EveryCommandIsCarriedOutOrShownDisabled) {
    wxMenuBar* menus = Frame()->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    // Runs the handlers that enable and check the controls, so that the states read below are
    // current.
    Frame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // A wxMenu is not a window, so the update of the frame's child windows does not reach the
    // menus and they are updated one by one.
    for (wxMenu* menu : [&] {
             std::vector<wxMenu*> all;
             for (size_t index = 0; index < menus->GetMenuCount(); ++index)
                 all.push_back(menus->GetMenu(index));
             return all;
         }())
        menu->UpdateUI();
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(std::to_string(row.id) + " " + row.label);
        // Holds in both directions: a finished command must have a handler, and a pending one must
        // not.
        EXPECT_EQ(Frame()->HasCommandHandler(row.id), !row.IsPending())
            << (row.IsPending() ? "a pending command is carried out"
                                : "nothing carries the command out");
        // Recent file rows get their entries when the File menu opens, and rows without a menu
        // have none to find. Both have already been through the handler check above.
        if (row.menu == CommandMenu::kNone || (row.flags & kRowRecentFile))
            continue;
        const wxMenuItem* item = menus->FindItem(MenuItemId(int(row.id)));
        ASSERT_NE(item, nullptr) << "the command has no menu entry";
        // Only pending commands are held to a state here; a finished one may rightly be disabled,
        // for instance with nothing selected.
        if (row.IsPending())
            EXPECT_FALSE(item->IsEnabled()) << "a pending command looks enabled";
        EXPECT_EQ(item->IsCheckable(), row.IsCheck());
    }
    // The menu bar's titles, in order.
    const std::vector<CommandMenu>& titles = MenuBarMenus();
    // The loop reads both lists by the same index, so their lengths must agree first.
    ASSERT_EQ(menus->GetMenuCount(), titles.size());
    for (size_t index = 0; index < titles.size(); ++index)
        EXPECT_EQ(FromWx(menus->GetMenuLabel(index)), MenuTitle(titles[index]));
}

// The File menu lists the recent projects above Exit when it opens, and
// an entry opens its project.
TEST_F(FrameCommandsTest, TheFileMenuListsTheRecentProjects) {
    CRecentFileList* recent = m_app->GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    // The ampersand in the name is there on purpose: a single one in a menu label marks the access
    // key.
    const std::string other = SaveOnePageProject("other & more.qel", RECT{0, 0, 640, 480});
    recent->Add(other.c_str());
    wxMenuBar* menus = Frame()->GetMenuBar();
    // The entries are put in when the menu opens, so the opening is sent to the frame as an event.
    // Menu 0 is the File menu.
    wxMenuEvent opened(wxEVT_MENU_OPEN, 0, menus->GetMenu(0));
    Frame()->ProcessWindowEvent(opened);
    const wxMenuItem* first = menus->FindItem(MenuItemId(kCmdRecentFileFirst));
    ASSERT_NE(first, nullptr);
    // The file added last comes first. "&1" makes the digit the access key, and the name's own
    // ampersand is doubled so that it shows as a character.
    EXPECT_EQ(first->GetItemLabel(), "&1 other && more.qel");
    EXPECT_NE(menus->FindItem(MenuItemId(kCmdRecentFileFirst + 1)), nullptr) << "frame.qel";
    // Opened twice, the menu lists each file once.
    Frame()->ProcessWindowEvent(opened);
    // Counts the File menu's items whose command lies in the recent file range; each comparison
    // adds 1 or 0. Had the second opening added to the first, the count would be above that of the
    // list.
    int entries = 0;
    for (const wxMenuItem* item : menus->GetMenu(0)->GetMenuItems())
        entries += CommandOfMenuItem(item->GetId()) >= int(kCmdRecentFileFirst) &&
                   CommandOfMenuItem(item->GetId()) <= int(kCmdRecentFileLast);
    EXPECT_EQ(entries, recent->GetCount());

    wxCommandEvent choose(wxEVT_MENU, MenuItemId(kCmdRecentFileFirst));
    Frame()->ProcessWindowEvent(choose);
    RunFor(200);
    // The first 14 characters are enough to tell the project from frame.qel, and the title holds
    // the ampersand once, as it is no menu label.
    EXPECT_EQ(FromWx(Frame()->FrameTitle()).Left(14), "other & more.q");
}

// Alignment takes the horizontal ruler's tab stops as guides, and the
// Arrange bar's buttons show what the document presses.
TEST_F(FrameCommandsTest, TheDocumentAlignsToTheRulersTabsAndPressesTheArrangeBarsButtons) {
    CRulerBar* ruler = Frame()->GetView()->GetRuler(0);
    ASSERT_NE(ruler, nullptr);
    // Stops already on the ruler could serve as guides too, so 150 and 400 must be the only ones.
    ruler->Core().ClearAllTabs();
    ruler->Core().SetTabPosition(0, 150);
    ruler->Core().SetTabPosition(1, 400);
    CQELObject* box = m_boxes[1];
    // The box has to start to the right of the stop, or finding it at 150 afterwards would not
    // prove that it moved. It was made with its left edge at 200, 50 from the first stop and 200
    // from the second.
    ASSERT_GT(box->GetOutlineBoundRect().left, 150);
    Document().SelectObject(box, 1);
    Document().OnEditCommand(kCmdAlignLeft);
    EXPECT_EQ(box->GetOutlineBoundRect().left, 150);

    // A toggle button the document shows pressed and released.
    for (BOOL pressed : {TRUE, FALSE}) {
        // Goes through the frame interface that the document holds, the way the document itself
        // would press the button.
        Document().GetFrame()->SetCommandButton(kCmdAlignCentreHorizontal, pressed);
        EXPECT_EQ(Frame()->IsToolButtonChecked(kArrangeBarId, kCmdAlignCentreHorizontal),
                  pressed != FALSE);
    }
    // The alignment changed the project; with the flag cleared it no longer counts as unsaved when
    // the test ends.
    Document().SetModifiedFlag(FALSE);
}

// A loaded project's tab stops reach both rulers.
TEST_F(FrameCommandsTest, ALoadedProjectsTabStopsReachTheRulers) {
    CRulerBar* horizontal = Frame()->GetView()->GetRuler(0);
    ASSERT_NE(horizontal, nullptr);
    Document().SetRulerTab(0, 0, 120);
    // The ruler is emptied after the document got its stop, so a stop found below can only have
    // come with RulerTabsChanged.
    horizontal->Core().ClearAllTabs();
    Document().GetFrame()->RulerTabsChanged();
    // The ruler's positions include its scroll offset, while the document's do not: at a scroll of
    // 30, the document's 120 would stand at 150.
    EXPECT_EQ(horizontal->Core().GetTabPosition(0), 120 + horizontal->Core().GetScroll());
}

} // namespace
} // namespace gui
