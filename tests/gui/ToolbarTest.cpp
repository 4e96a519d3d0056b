// The main window's bars under Xvfb: the built-in layout, large buttons
// with labels, a bar moved into another dock and back after a restart, the
// overflow menu, the Toolbar Options and Customize Toolbar dialogs driven by
// events, prompts of a hovered button, the embedded controls, and the
// Lock/Unlock button's picture in each state.
#include "app/BandLayout.h"
#include "app/PreviewBrowsers.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/WxText.h"
#include "ui/dialogs/CustomizeToolbarDialog.h"
#include "ui/dialogs/ToolbarOptionsDialog.h"
#include "ui/frame/XuToolBar.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <map>
#include <vector>

namespace gui {
namespace {

using Layout = std::map<int, std::vector<BandEntry>>;

// Keeps the order of the entries and drops their row, style and width, so a comparison with a list
// of ids checks which bars a dock holds and in what order, and nothing else.
std::vector<int> Ids(const std::vector<BandEntry>& bands) {
    std::vector<int> ids;
    for (const BandEntry& band : bands)
        ids.push_back(band.barId);
    return ids;
}

// The program is started without a project. A test that needs a document calls Restart() and then
// Start() with a project file, which ends the run that SetUp() began.
class ToolbarTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        FinishFirstRun();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use
        // Frame() without checking it again.
        ASSERT_TRUE(Start());
        ASSERT_NE(Frame(), nullptr);
        RunFor(200);
    }
    // Takes a snapshot of the docks. The tables are read anew first, so that they describe the
    // bars as they are docked now. The entries are copied out, so a snapshot can still be compared
    // after Restart(). Each dock kind gets an entry even when it has no bars, so at() never throws
    // for a valid kind.
    Layout Bands() {
        Frame()->ReadBandLayouts();
        Layout layout;
        for (int kind = 0; kind < kRebarCount; ++kind)
            layout[kind] = Frame()->Rebar(kind).Table().Entries();
        return layout;
    }
    CXuToolBar* Bar(int barId) { return Frame()->Bar(barId); }
    // Asks the dock manager's pane, which is what the Show option and a change of location act on.
    bool PaneShown(int barId) { return Frame()->Docks().GetPane(Bar(barId)).IsShown(); }
    // Gives null for a bar that is not a CQELComboToolbar. The tests use the result unchecked, so
    // pass only the ids of bars with embedded controls, such as Edit, Page, Publish and Display.
    CQELComboToolbar* Combos(int barId) { return dynamic_cast<CQELComboToolbar*>(Bar(barId)); }
};

// Checks the state that the other tests take for granted: the order within each dock, the Tools
// bar as the only one with large buttons, and the controls that are shown.
TEST_F(ToolbarTest, TheBarsStartInTheirBuiltInLayout) {
    EXPECT_EQ(ToolbarRegistry().size(), 7u);
    const Layout layout = Bands();
    EXPECT_EQ(Ids(layout.at(kRebarTop)),
              (std::vector<int>{kFileBarId, kPageBarId, kEditBarId, kPublishBarId}));
    EXPECT_EQ(Ids(layout.at(kRebarLeft)), (std::vector<int>{kToolsBarId}));
    EXPECT_EQ(Ids(layout.at(kRebarBottom)), (std::vector<int>{kDisplayBarId, kArrangeBarId}));
    EXPECT_TRUE(layout.at(kRebarRight).empty());
    for (int barId : {kFileBarId, kPageBarId, kEditBarId, kPublishBarId, kToolsBarId, kDisplayBarId,
                      kArrangeBarId}) {
        EXPECT_TRUE(PaneShown(barId)) << barId;
        EXPECT_EQ(Bar(barId)->LargeButtons(), barId == kToolsBarId) << barId;
    }
    EXPECT_TRUE(Bar(kToolsBarId)->IsVertical());
    EXPECT_FALSE(Bar(kFileBarId)->IsVertical());
    // The Edit bar declares nine buttons and shows six and the object list.
    EXPECT_EQ(Bar(kEditBarId)->Descriptors().size(), 9u);
    EXPECT_EQ(Bar(kEditBarId)->Buttons().size(), 7u);
    // One of the two declared buttons that are left out: nine descriptors less these two make the
    // seven entries counted above.
    EXPECT_FALSE(Bar(kEditBarId)->HasCommand(23619));
    EXPECT_TRUE(Combos(kEditBarId)->ControlOf(ID_OBJECT_LIST)->IsShown());
    // The help button sits on the Display bar only.
    EXPECT_TRUE(Combos(kDisplayBarId)->ControlOf(kCmdToolbarHelpButton)->IsShown());
    // The Edit bar has a control for this command as well, so ControlOf() finds one there and only
    // its visibility differs.
    EXPECT_FALSE(Combos(kEditBarId)->ControlOf(kCmdToolbarHelpButton)->IsShown());
    // The Rulers button follows its menu entry.
    EXPECT_TRUE(Bar(kDisplayBarId)->GetToolToggled(CXuToolBar::ToolIdOf(23185)));
}

TEST_F(ToolbarTest, TheRegistryFindsLiveBarsOnly) {
    CXuToolBar* tools = Bar(kToolsBarId);
    // Starts at a value the lookup must not give back, so the 0 expected below proves that the
    // argument was written. The same holds for commandId, which starts at 0.
    int sizeMode = -1;
    int commandId = 0;
    EXPECT_EQ(FindToolbarWnd(tools, &sizeMode, &commandId), tools);
    EXPECT_EQ(sizeMode, 0);
    EXPECT_EQ(commandId, kToolsBarId);
    EXPECT_EQ(FindToolbarById(kFileBarId), Bar(kFileBarId));
    EXPECT_EQ(FindToolbarById(1), nullptr);
    // A vertical bar reports its height as the band's width.
    const wxSize own = tools->BandSize();
    EXPECT_EQ(GetToolbarWndSize(tools), wxSize(own.y, own.x));
    // A null window is a permitted argument and gives an empty size.
    EXPECT_EQ(GetToolbarWndSize(nullptr), wxSize(0, 0));
    EXPECT_EQ(GetToolbarLabelFlag(tools), 1);
    EXPECT_TRUE(SetToolbarLabelFlag(tools, false));
    EXPECT_EQ(GetToolbarLabelFlag(tools), 0);
    // The flag has three results: 1 for labels, 0 for none, and -1 for a window that is not a
    // registered bar, here the frame itself.
    EXPECT_EQ(GetToolbarLabelFlag(Frame()), -1);
    // Puts back the value the bar started with before the registry is tried with another bar.
    SetToolbarLabelFlag(tools, true);

    // A bar of its own: registered by set-up, gone with its window.
    auto* bar = new CXuToolBar(Frame());
    // The descriptors have no separate count of their own: the entry whose iBitmap is
    // kDescriptorListEnd closes the list and must come last.
    const TBBUTTON buttons[] = {{0, 57600, TBSTATE_ENABLED, BTNS_BUTTON, {0, 0}, 0, -1},
                                {kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0}};
    const CToolbarWnd record(bar, 4321, "Spare:", 0, true, false);
    EXPECT_EQ(bar->SetupToolbarButtons(22606, 22607, 8, buttons, record), 1);
    // The title is given as "Spare:" and the bar reports it without the colon.
    EXPECT_EQ(bar->Title(), "Spare");
    EXPECT_EQ(FindToolbarById(4321), bar);
    bar->Destroy();
    RunFor(60);
    // The lookup goes by id, because the pointer is no longer valid once the window is destroyed.
    EXPECT_EQ(FindToolbarById(4321), nullptr);
    EXPECT_EQ(ToolbarRegistry().size(), 7u);
}

// The switch to large buttons with labels must change the buttons and leave the embedded controls
// alone. The widths are measured before and after it and compared as whole lists.
TEST_F(ToolbarTest, LargeButtonsWithLabelsKeepTheControlsWidths) {
    // Wide enough that no control goes into an overflow menu.
    RunSteps({[this] { Frame()->SetSize(0, 0, 1280, 900); }});
    auto widths = [this] {
        std::vector<int> result;
        for (auto [barId, command] :
             std::vector<std::pair<int, int>>{{kEditBarId, ID_OBJECT_LIST},
                                              {kPageBarId, ID_PAGE_LIST},
                                              {kPublishBarId, ID_OUTPUT_FORMAT_LIST},
                                              {kDisplayBarId, kCmdToolbarHelpButton}}) {
            wxWindow* control = Combos(barId)->ControlOf(command);
            EXPECT_TRUE(control->IsShown()) << command;
            // A band in a full row shrinks and hides what does not fit: the
            // width is what the bar reserves for the control.
            result.push_back(control->GetMinSize().x);
        }
        return result;
    };
    const std::vector<int> small = widths();
    EXPECT_EQ(small, (std::vector<int>{92, 90, 65, 100}));
    // Only the difference counts: the switch to large adds one build of the image list, and asking
    // for the same mode again adds none.
    const int builds = Bar(kFileBarId)->ImageListBuilds();
    // Changing the options alone does not touch the bars; UpdateCheckStates(1) below brings them
    // in line, so the two belong together and in this order.
    BarOptions& options = Frame()->MutableOptions();
    options.large = kBarFile | kBarTools | kBarPage | kBarArrange | kBarPublish | kBarRulersOrEdit |
                    kBarDisplay;
    options.labels = options.large;
    RunSteps({[this] { Frame()->UpdateCheckStates(1); }});
    RunFor(200);
    for (int barId : {kFileBarId, kEditBarId, kArrangeBarId}) {
        EXPECT_TRUE(Bar(barId)->LargeButtons()) << barId;
        EXPECT_TRUE(Bar(barId)->ButtonLabelsShown()) << barId;
        EXPECT_EQ(Bar(barId)->ImageSize(), wxSize(32, 32));
    }
    EXPECT_EQ(widths(), small) << "the embedded controls keep their widths";
    EXPECT_EQ(Bar(kFileBarId)->ImageListBuilds(), builds + 1);
    // The same mode again reloads nothing.
    Bar(kFileBarId)->SetButtonImages(true);
    EXPECT_EQ(Bar(kFileBarId)->ImageListBuilds(), builds + 1);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Frame()), "bars-large-labels.png"));
}

// The layout is captured after the move, the program is restarted, and the layout that the second
// run builds is compared with the captured one.
TEST_F(ToolbarTest, ABarMovedToTheLeftComesBackThereAfterARestart) {
    // Moving a bar to the dock it is already in is refused with false, which is how a caller tells
    // that nothing changed.
    EXPECT_FALSE(Frame()->MoveBarToRebar(kRebarTop, kFileBarId)) << "already there";
    RunSteps({[this] { EXPECT_TRUE(Frame()->MoveBarToRebar(kRebarLeft, kFileBarId)); }});
    RunFor(200);
    EXPECT_EQ(Frame()->RebarIndexOfBar(kFileBarId), kRebarLeft);
    EXPECT_TRUE(Bar(kFileBarId)->IsVertical());
    // Must be taken before Restart(), since it reads the tables of the running frame.
    const Layout moved = Bands();
    // The moved bar comes before the Tools bar that was already there, and the bars left in the
    // top dock close up in their old order.
    EXPECT_EQ(Ids(moved.at(kRebarLeft)), (std::vector<int>{kFileBarId, kToolsBarId}));
    EXPECT_EQ(Ids(moved.at(kRebarTop)), (std::vector<int>{kPageBarId, kEditBarId, kPublishBarId}));
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Frame()), "bars-file-left.png"));

    Restart();
    // Read between the two runs, so the value is what the first run saved and not something the
    // second one wrote.
    EXPECT_EQ(GetProfileString("Settings", "rebar1", "").Left(2), "2:");
    ASSERT_TRUE(Start());
    RunFor(200);
    // Bars, order, rows and styles as they were; a width is measured from
    // the bar as it lays out at saving.
    auto placement = [](const std::vector<BandEntry>& bands) {
        std::vector<std::vector<int>> fields;
        for (const BandEntry& band : bands)
            fields.push_back({band.barId, band.index, band.style});
        return fields;
    };
    const Layout again = Bands();
    for (int kind = 0; kind < kRebarCount; ++kind)
        EXPECT_EQ(placement(again.at(kind)), placement(moved.at(kind))) << "rebar kind " << kind;
    EXPECT_EQ(again.at(kRebarLeft), moved.at(kRebarLeft)) << "the moved bar, width and all";
    EXPECT_TRUE(Bar(kFileBarId)->IsVertical());
}

// The dialog is shown without being modal, so the test can send it events and look at the frame
// after each one. There is no OK step: each change must have reached the bars by the time it is
// checked.
TEST_F(ToolbarTest, TheToolbarOptionsActOnTheFrameAtOnce) {
    COBJToolbarDialog dialog(nullptr);
    dialog.SetFrame(Frame());
    dialog.Show();
    // SetValue() sends no event in wxWidgets, so the click is made of two steps: the box is
    // flipped first, then the event that a user's click would cause is handed to the dialog with
    // the new value.
    auto click = [&dialog](wxCheckBox* box) {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        dialog.GetEventHandler()->ProcessEvent(event);
    };
    // As with the check boxes, SetSelection() sends no event. Because the event is sent in any
    // case, choosing the item that is already selected also reaches the dialog, which the "Top
    // again" case depends on.
    auto choose = [&dialog](wxChoice* choice, int item) {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        dialog.GetEventHandler()->ProcessEvent(event);
    };
    // Rows of the dialog, in the order of COBJToolbarDialog::kRows.
    constexpr int file = 0;
    constexpr int publish = 4;
    constexpr int arrange = 6;
    EXPECT_EQ(dialog.LocationCombo(file)->GetSelection(), kRebarTop);
    EXPECT_EQ(dialog.LocationCombo(arrange)->GetSelection(), kRebarBottom);
    // The cases build on each other, so their order matters. The File bar is hidden by the first,
    // becomes large and labelled while still hidden, and "Left" then shows it with both settings
    // kept: shown, large and labels are all true. Publish and Arrange expect labels although no
    // case clicks their Label box.
    struct Case {
        const char* what;
        std::function<void()> act;
        int barId;
        bool shown, large, labels;
        int rebar;
    } cases[] = {
        {"Show off", [&] { click(dialog.ShowBox(file)); }, kFileBarId, false, false, false,
         kRebarTop},
        {"Large on", [&] { click(dialog.LargeBox(file)); }, kFileBarId, false, true, false,
         kRebarTop},
        {"Label on", [&] { click(dialog.LabelBox(file)); }, kFileBarId, false, true, true,
         kRebarTop},
        // "Left" on a hidden bar: shown, docked left, Show ticked.
        {"Left", [&] { choose(dialog.LocationCombo(file), kRebarLeft); }, kFileBarId, true, true,
         true, kRebarLeft},
        {"Show off again", [&] { click(dialog.ShowBox(publish)); }, kPublishBarId, false, false,
         true, kRebarTop},
        // The same location again shows the bar again.
        {"Top again", [&] { choose(dialog.LocationCombo(publish), kRebarTop); }, kPublishBarId,
         true, false, true, kRebarTop},
        {"Right", [&] { choose(dialog.LocationCombo(arrange), kRebarRight); }, kArrangeBarId, true,
         false, true, kRebarRight},
    };
    for (const Case& c : cases) {
        c.act();
        RunFor(60);
        // Turns the bar id back into its row. Any id other than File or Publish falls through to
        // the Arrange row, so a case for a further bar needs a branch here.
        const int row = c.barId == kFileBarId ? file : c.barId == kPublishBarId ? publish : arrange;
        EXPECT_EQ(PaneShown(c.barId), c.shown) << c.what;
        // The box has to agree with the pane even when the case did not click it: choosing a
        // location ticks Show by itself.
        EXPECT_EQ(dialog.ShowBox(row)->GetValue(), c.shown) << c.what;
        EXPECT_EQ(Bar(c.barId)->LargeButtons(), c.large) << c.what;
        EXPECT_EQ(Bar(c.barId)->ButtonLabelsShown(), c.labels) << c.what;
        EXPECT_EQ(Frame()->RebarIndexOfBar(c.barId), c.rebar) << c.what;
    }
    // Reset All: the built-in layout and options, and the dialog in line.
    wxCommandEvent reset(wxEVT_BUTTON, COBJToolbarDialog::ID_RESET_ALL);
    dialog.GetEventHandler()->ProcessEvent(reset);
    RunFor(60);
    const Layout layout = Bands();
    EXPECT_EQ(Ids(layout.at(kRebarTop)),
              (std::vector<int>{kFileBarId, kPageBarId, kEditBarId, kPublishBarId}));
    EXPECT_TRUE(layout.at(kRebarRight).empty());
    for (int row = 0; row < COBJToolbarDialog::kRowCount; ++row) {
        const int barId = COBJToolbarDialog::kRows[row].barId;
        EXPECT_TRUE(dialog.ShowBox(row)->GetValue()) << barId;
        EXPECT_EQ(dialog.LargeBox(row)->GetValue(), barId == kToolsBarId) << barId;
        // The choice lists the docks in the order of the kRebar constants, so its selection can be
        // compared directly with the dock's index.
        EXPECT_EQ(dialog.LocationCombo(row)->GetSelection(), Frame()->RebarIndexOfBar(barId));
        EXPECT_TRUE(PaneShown(barId));
    }
    // The loop compares the dialog only with the frame, and both could be wrong alike. This ties
    // the File row to a fixed dock.
    EXPECT_EQ(dialog.LocationCombo(file)->GetSelection(), kRebarTop);
    dialog.Hide();
}

// Follows one list of descriptor indexes through adding, removing, ordering and resetting. Text()
// writes the list with a comma after each index, and the Edit bar starts as "0,1,2,3,6,7,8,",
// without the hidden 4 and 5.
TEST_F(ToolbarTest, CustomizeAddsRemovesOrdersAndResetsTheButtons) {
    CXuToolBar* edit = Bar(kEditBarId);
    // Fetched once and used throughout: removing its button only hides the control, so the pointer
    // stays good until the button is put back.
    wxWindow* objectList = Combos(kEditBarId)->ControlOf(ID_OBJECT_LIST);
    CCustomizeToolbarDialog dialog(edit);
    dialog.Show();
    auto press = [&dialog](int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog.GetEventHandler()->ProcessEvent(event);
    };
    // The hidden descriptors are offered.
    wxListBox* available = dialog.AvailableList();
    ASSERT_EQ(available->GetCount(), 3u);
    EXPECT_EQ(available->GetString(0), "Separator");
    EXPECT_EQ(available->GetString(1), "Previous Object");
    EXPECT_EQ(available->GetString(2), "Next Object");

    // Add "Next Object" before Delete (position 4).
    available->SetSelection(2);
    // Adding inserts before the selected entry. Position 4 of 0,1,2,3,6,7,8 holds descriptor 6, so
    // the new 5 lands between 3 and 6.
    dialog.CurrentList()->SetSelection(4);
    press(CCustomizeToolbarDialog::ID_ADD);
    EXPECT_TRUE(edit->HasCommand(23618));
    EXPECT_EQ(dialog.Buttons().Text(), "0,1,2,3,5,6,7,8,");
    // Removing the object list's button hides the list; putting it back
    // shows it.
    dialog.CurrentList()->SetSelection(3);
    press(CCustomizeToolbarDialog::ID_REMOVE);
    RunFor(40);
    EXPECT_FALSE(objectList->IsShown());
    EXPECT_EQ(dialog.Buttons().Text(), "0,1,2,5,6,7,8,");
    // Found by its text, because the offered entries have changed since the list was first
    // checked.
    available->SetSelection(int(available->FindString("Object List")));
    dialog.CurrentList()->SetSelection(0);
    press(CCustomizeToolbarDialog::ID_ADD);
    RunFor(40);
    EXPECT_TRUE(objectList->IsShown());
    EXPECT_EQ(dialog.Buttons().Text(), "3,0,1,2,5,6,7,8,");
    // Reorder.
    dialog.CurrentList()->SetSelection(0);
    press(CCustomizeToolbarDialog::ID_MOVE_DOWN);
    press(CCustomizeToolbarDialog::ID_MOVE_DOWN);
    dialog.CurrentList()->SetSelection(7);
    press(CCustomizeToolbarDialog::ID_MOVE_UP);
    EXPECT_EQ(dialog.Buttons().Text(), "0,1,3,2,5,6,8,7,");
    EXPECT_EQ(edit->Buttons(), dialog.Buttons().Current()) << "the bar follows at once";
    // Checks the tools themselves as well as the list: descriptor 0 is first again after the
    // moves, so its command must be the first tool on the bar.
    EXPECT_EQ(edit->FindToolByIndex(0)->GetId(), CXuToolBar::ToolIdOf(57635));
    // Reset: the buttons the bar had when the dialog opened.
    press(CCustomizeToolbarDialog::ID_RESET);
    // The added button 5 is gone and the object list is back in its place, so Reset undoes the
    // whole session and not just the last step.
    EXPECT_EQ(dialog.Buttons().Text(), "0,1,2,3,6,7,8,");
    EXPECT_EQ(FormatButtonList(edit->Buttons()), "0,1,2,3,6,7,8,");
    dialog.Hide();
}

TEST_F(ToolbarTest, AHoveredButtonShowsItsTooltipAndStatusPrompt) {
    CXuToolBar* file = Bar(kFileBarId);
    const int save = CXuToolBar::ToolIdOf(57603);
    EXPECT_EQ(file->GetToolShortHelp(save), "Save");
    const wxRect rect = file->GetToolRect(save);
    // The pointer's targets are offsets from this rectangle, so an empty one would send it
    // somewhere off the button.
    ASSERT_FALSE(rect.IsEmpty());
    wxUIActionSimulator simulator;
    // Two moves, both inside the button, so that the bar sees the pointer arrive and then move
    // over the same tool.
    RunSteps({[&] { simulator.MouseMove(ScreenPoint(file, rect.GetPosition() + wxPoint(4, 4))); },
              [&] { simulator.MouseMove(ScreenPoint(file, rect.GetPosition() + wxPoint(6, 6))); }});
    EXPECT_TRUE(RunUntil([&] { return Frame()->PaneText(0) == "Save the active project"; }, 2000))
        << Frame()->PaneText(0).GetString();
    // The frame keeps the text of its panes apart from the wxStatusBar, so both are checked.
    EXPECT_EQ(FromWx(Frame()->GetStatusBar()->GetStatusText(0)), "Save the active project");
    // Off the bar the prompt goes.
    RunSteps({[&] { simulator.MouseMove(ScreenPoint(Frame(), wxPoint(400, 300))); }});
    EXPECT_TRUE(RunUntil([&] { return Frame()->PaneText(0).IsEmpty(); }, 2000));
}

TEST_F(ToolbarTest, TheOverflowMenuListsTheHiddenButtonsAndRunsTheChosenOne) {
    // The Arrange bar's commands are enabled for a selected object of the
    // program's document.
    Restart();
    // The project has to be written before Start(), which opens it from the command line.
    const std::string project =
        SaveOnePageProject("arrange.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
            AddBoxObject(page, RECT{40, 40, 140, 120}, RGB(200, 0, 0));
        });
    ASSERT_TRUE(Start({project}));
    RunFor(200);
    ASSERT_NE(Frame()->Document(), nullptr);
    const std::vector<CQELObject*> boxes = ListedObjects(CQELScene::GetAt(1));
    ASSERT_EQ(boxes.size(), 1u);
    Frame()->Document()->SelectObject(boxes[0], 1);
    CXuToolBar* arrange = Bar(kArrangeBarId);
    // Narrow: the Arrange band shrinks to its first button and chevron.
    RunSteps({[this] { Frame()->SetSize(500, 600); }});
    RunFor(200);
    // These two checks settle what the rest relies on: the first button fits and a later one does
    // not. If fonts or button sizes change, the test stops here instead of clicking where there is
    // no chevron.
    ASSERT_TRUE(arrange->GetToolFits(CXuToolBar::ToolIdOf(22860)));
    ASSERT_FALSE(arrange->GetToolFits(CXuToolBar::ToolIdOf(22863)));
    std::vector<int> received;
    // Tool ids differ from command ids, so the id is turned back with CommandOfTool(). Skip() lets
    // the event go on to the frame's own handlers; without it the chosen command would be
    // swallowed here.
    auto record = [&received](wxCommandEvent& event) {
        received.push_back(CXuToolBar::CommandOfTool(event.GetId()));
        event.Skip();
    };
    Frame()->Bind(wxEVT_MENU, record);
    const wxSize size = arrange->GetClientSize();
    // The chevron is at the right end of the bar, so the click goes 7 pixels in from that edge, at
    // half the height.
    const wxPoint chevron = ScreenPoint(arrange, wxPoint(size.x - 7, size.y / 2));
    wxUIActionSimulator simulator;
    // The menu opens under the pointer: away with it, then the keys choose
    // the first entry.
    const wxPoint away = ScreenPoint(Frame(), wxPoint(5, 300));
    RunSteps({[&] { simulator.MouseMove(chevron); }, [&] { simulator.MouseClick(); },
              [&] { simulator.MouseMove(away); }, [&] { simulator.Char(WXK_DOWN); },
              [&] { simulator.Char(WXK_RETURN); }},
             250);
    RunFor(200);
    // The handler holds a reference to a local vector and must be gone before the test returns.
    // wxWidgets matches a functor by its address, so this has to be the same object that was
    // bound.
    Frame()->Unbind(wxEVT_MENU, record);
    // Every button that does not fit, with its text and picture; no
    // separators.
    EXPECT_EQ(arrange->LastChevronCommands(),
              (std::vector<int>{22863, 22859, 22862, 22861, 22873, 22812, 22816, 22817, 22818,
                                22789, 22783}));
    // The entry the keys land on (where GTK places the menu decides which)
    // reaches the frame as that button's command.
    ASSERT_EQ(received.size(), 1u);
    const std::vector<int>& offered = arrange->LastChevronCommands();
    EXPECT_NE(std::find(offered.begin(), offered.end(), received[0]), offered.end()) << received[0];
}

TEST_F(ToolbarTest, ARightClickOnABarOpensTheToolbarOptions) {
    // Must exist before the click: the dialog is modal and runs its own loop, so the test's own
    // steps could not close it.
    ModalAnswerer close([](wxDialog& dialog) {
        // A check that does not return, so EndModal() is reached even if another dialog opened and
        // the test cannot hang on it.
        EXPECT_NE(dynamic_cast<COBJToolbarDialog*>(&dialog), nullptr);
        dialog.EndModal(COBJToolbarDialog::ID_CLOSE);
    });
    CXuToolBar* arrange = Bar(kArrangeBarId);
    wxUIActionSimulator simulator;
    RunSteps({[&] { simulator.MouseMove(ScreenPoint(arrange, wxPoint(4, 4))); },
              [&] { simulator.MouseClick(wxMOUSE_BTN_RIGHT); }});
    EXPECT_TRUE(RunUntil([&] { return close.Answered() == 1; }, 3000));
}

// On these bars a separator descriptor marks the place of a control, and its command id names
// which one. The bars are built directly on the frame, with no editor around them.
TEST_F(ToolbarTest, TheTextEditorsBarsHoldTheirOwnControls) {
    // Set up as their editor will: one separator per control.
    const TBBUTTON buttons[] = {{0, 1192, TBSTATE_ENABLED, BTNS_SEP, {0, 0}, 0, -1},
                                {1, 57603, TBSTATE_ENABLED, BTNS_BUTTON, {0, 0}, 0, -1},
                                {0, 23184, TBSTATE_ENABLED, BTNS_SEP, {0, 0}, 0, -1},
                                {kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0}};
    auto* file = new CQELTextFileBar(Frame());
    ASSERT_EQ(
        file->SetupButtons(705, 0, 2, buttons, CToolbarWnd(file, 0xE800, "Text:", 0, true, false)),
        1);
    // A button is 7 pixels larger than its picture in each direction: 16 + 7 = 23 here, and 32 + 7
    // = 39 after the switch to large below.
    EXPECT_EQ(file->ButtonSize(), wxSize(23, 23));
    EXPECT_EQ(file->ImageSize(), wxSize(16, 16));
    auto* geometry = wxDynamicCast(file->ControlOf(1192), wxComboBox);
    ASSERT_NE(geometry, nullptr) << "a drop-down with an edit field";
    EXPECT_EQ(geometry->GetMinSize().x, 100);
    ASSERT_EQ(geometry->GetCount(), 1u);
    EXPECT_EQ(geometry->GetString(0), "[no geometry]");
    EXPECT_EQ(file->ControlOf(23184)->GetMinSize().x, 70);
    // The control is created although no descriptor names it, so ControlOf() gives a window, and
    // that window stays hidden.
    EXPECT_FALSE(file->ControlOf(23871)->IsShown()) << "not on the bar";
    file->SetButtonSize(true);
    EXPECT_EQ(file->ButtonSize(), wxSize(39, 39));
    EXPECT_EQ(geometry->GetMinSize().x, 100);
    auto* format = new CQELTextFormatBar(Frame());
    const TBBUTTON sizes[] = {{0, 1173, TBSTATE_ENABLED, BTNS_SEP, {0, 0}, 0, -1},
                              {kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0}};
    ASSERT_EQ(format->SetupButtons(4706, 0, 1, sizes,
                                   CToolbarWnd(format, 0xE801, "Format:", 0, true, false)),
              1);
    EXPECT_EQ(format->ControlOf(1173)->GetMinSize().x, CQELTextFormatBar::kSizeBoxWidth);
    // The width can be asked for a command that this bar's descriptors do not contain.
    EXPECT_EQ(format->EmbeddedControlWidth(1171), 170);
    file->Destroy();
    format->Destroy();
    RunFor(40);
}

TEST_F(ToolbarTest, TheBrowserComboListsTheDiscoveredBrowsers) {
    auto* list = wxDynamicCast(Combos(kPublishBarId)->ControlOf(ID_BROWSER_LIST), wxChoice);
    ASSERT_NE(list, nullptr);
    // Without at least one browser the loop below would compare nothing and the test would pass
    // empty.
    ASSERT_GT(GetPreviewBrowserCount(), 0);
    ASSERT_EQ(int(list->GetCount()), GetPreviewBrowserCount());
    for (int i = 0; i < GetPreviewBrowserCount(); ++i)
        EXPECT_EQ(FromWx(list->GetString(unsigned(i))), GetPreviewBrowser(i).name);
    // The Publish bar has no place for it: it stays hidden.
    EXPECT_FALSE(list->IsShown());
}

// The frame's two services over the box: a refill after the table changed,
// and the box and the current browser kept in step both ways.
TEST_F(ToolbarTest, TheBrowserBoxIsRefilledAndKeptInStepWithTheCurrentBrowser) {
    auto* list = wxDynamicCast(Combos(kPublishBarId)->ControlOf(ID_BROWSER_LIST), wxChoice);
    ASSERT_NE(list, nullptr);
    const int added = InsertPreviewBrowser(-1);
    // Index 0 must stay the default entry, so that the added browser and the default are two
    // different selections in the checks below.
    ASSERT_GT(added, 0);
    GetPreviewBrowser(0).name = "Renamed default";
    CPreviewBrowser chosen;
    chosen.CopyWithIndex(GetPreviewBrowser(added));
    SetCurrentPreviewBrowser(chosen);
    // The box does not follow the table by itself: the new entry and the changed name appear only
    // after this refill.
    Frame()->FillBrowserCombo();
    ASSERT_EQ(int(list->GetCount()), GetPreviewBrowserCount());
    EXPECT_EQ(FromWx(list->GetString(0)), "Renamed default");
    // TRUE takes the current browser and selects it in the box; FALSE below goes the other way and
    // makes the box's selection the current browser.
    Frame()->SyncBrowserCombo(TRUE);
    EXPECT_EQ(list->GetSelection(), added);
    // SetSelection() sends no event, so the current browser changes only through the call that
    // follows.
    list->SetSelection(0);
    Frame()->SyncBrowserCombo(FALSE);
    EXPECT_EQ(GetCurrentPreviewBrowser().index, 0);
    EXPECT_EQ(GetCurrentPreviewBrowser().name, "Renamed default");
}

// The Lock/Unlock button's picture changes with the selection: no object,
// an unlocked one, a locked one. Each picture exists, so the Tools bar
// keeps its size and its buttons stay where they are.
TEST_F(ToolbarTest, TheLockButtonHasAPictureInEveryStateAndTheToolsBarKeepsItsSize) {
    CXuToolBar* tools = Bar(kToolsBarId);
    ASSERT_NE(tools, nullptr);
    auto* box = new CQELObject();
    // Starts from the state without an object, so that the size measured next is the reference for
    // the other states.
    Frame()->ShowSelectionStatus(nullptr);
    RunFor(80);
    const wxSize size = tools->GetBestSize();
    const struct Case {
        const char* name;
        CQELObject* object;
        DWORD lock;
    } cases[] = {{"unlocked", box, 0}, {"locked", box, 1}, {"none", nullptr, 0}};
    std::vector<wxImage> shown;
    for (const Case& c : cases) {
        // The lock is set before the status is shown, because the picture is chosen during that
        // call. For "none" the box is not passed on, and its value has no effect.
        box->SetLock(c.lock);
        Frame()->ShowSelectionStatus(c.object);
        RunFor(80);
        wxAuiToolBarItem* item = tools->FindTool(CXuToolBar::ToolIdOf(22942));
        ASSERT_NE(item, nullptr) << c.name;
        ASSERT_TRUE(item->GetBitmapFor(tools).IsOk()) << c.name;
        shown.push_back(item->GetBitmapFor(tools).ConvertToImage());
        // The comparison below reads the alpha bytes directly, and GetAlpha() gives null for an
        // image without them.
        ASSERT_TRUE(shown.back().HasAlpha()) << c.name;
        EXPECT_EQ(tools->GetBestSize(), size) << c.name;
    }
    // The box belongs to no page, so the test frees it. The last case passed null to the frame,
    // which keeps the box from being the object it was last shown; keep "none" at the end.
    delete box;
    // Each state reads differently.
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetAlpha(), a.GetAlpha() + a.GetWidth() * a.GetHeight(), b.GetAlpha());
    };
    EXPECT_FALSE(same(shown[0], shown[1])) << "unlocked and locked";
    EXPECT_FALSE(same(shown[1], shown[2])) << "locked and none";
    EXPECT_FALSE(same(shown[0], shown[2])) << "unlocked and none";
}

} // namespace
} // namespace gui
