/*
 * Shows one legacy editing window, plays a text script of mouse and key input on it and prints its
 * state on request. RunLegacyWindow picks a runner by the editor's name; the runner builds the
 * window, turns the script lines into a list of small steps and hands the whole list to
 * gui::RunSteps. The steps hold references to the runner's locals, so the list has to be played
 * before the runner returns. Windows driven by pixel positions go through WindowScript, those
 * driven by control ids through RunIdWindow. Reports go to standard output and complaints about
 * the script to standard error, so the two can be told apart.
 */
#include "gui/legacy/LegacyWindows.h"

#include "app/editors/legacy/colourer/SyntaxColorizer.h"
#include "app/editors/richtext/RichEditCore.h"
#include "app/view/DocumentEditCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiHarness.h"
#include "model/content/navigation/Navigation.h"
#include "model/content/table/Table.h"
#include "model/object/QELObject.h"
#include "ui/UserInterfaceSession.h"
#include "ui/editors/legacy/navbar/NavBarWindow.h"
#include "ui/editors/legacy/palette/PathPaletteWindow.h"
#include "ui/editors/legacy/small/SmallWindows.h"
#include "ui/editors/legacy/table/TableCellWindow.h"
#include "ui/editors/richtext/RichEditCtrl.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Where the window stands in its frame, and its size.
constexpr int kLeft = 10;
constexpr int kTop = 10;
// The widths and heights are the windows' own; HostFrame adds the margin on both sides. A bar of
// 320 by 140 therefore stands in a frame of 340 by 160.
constexpr int kBarWidth = 320;
constexpr int kBarHeight = 140;
constexpr int kTableWidth = 246;
constexpr int kTableHeight = 186;
constexpr int kColourerWidth = 400;
constexpr int kColourerHeight = 120;
constexpr int kSavePathWidth = 760;
constexpr int kSavePathHeight = 40;

// The names are matched with their case, so "Return" is found and "return" is not. Single
// characters need no entry, since KeyOf takes them as they are.
const std::map<std::string, int> kKeys = {
    {"Return", WXK_RETURN}, {"Delete", WXK_DELETE},   {"Back", WXK_BACK},     {"Left", WXK_LEFT},
    {"Shift", WXK_SHIFT},   {"Control", WXK_CONTROL}, {"Escape", WXK_ESCAPE}, {"Home", WXK_HOME},
};

// "ctrl+a", "x", "Delete": the key and its modifiers.
bool KeyOf(const std::string& word, int& key, int& modifiers) {
    // Set before any prefix is read, so a plain key such as "x" leaves with no modifiers even if
    // the caller's variable held some.
    modifiers = wxMOD_NONE;
    std::string rest = word;
    // The map hands out its prefixes in sorted order, alt, ctrl, shift, and each is tried once.
    // Combined modifiers must be written in that order: "ctrl+shift+a" loses "ctrl+", then
    // "shift+", and leaves "a", while "shift+ctrl+a" stops at "ctrl+a", which is no key.
    for (const auto& [prefix, flag] : std::map<std::string, int>{
             {"ctrl+", wxMOD_CONTROL}, {"shift+", wxMOD_SHIFT}, {"alt+", wxMOD_ALT}}) {
        if (rest.rfind(prefix, 0) == 0) {
            modifiers |= flag;
            rest = rest.substr(prefix.size());
        }
    }
    // Named keys are tried before single characters, on what is left once the prefixes are gone:
    // "shift+Left" gives WXK_LEFT with wxMOD_SHIFT.
    if (const auto named = kKeys.find(rest); named != kKeys.end()) {
        key = named->second;
        return true;
    }
    // One character stands for itself, case included: "x" gives the code 120 and "X" gives 88.
    if (rest.size() == 1) {
        key = rest[0];
        return true;
    }
    // An empty word or an unknown name ends here. The key is left untouched, though modifiers may
    // already hold the prefixes read, so callers use neither after false.
    return false;
}

// Turns script lines into steps for a window addressed in its own pixels. The steps capture this
// object, which must therefore outlive the run that plays them, and so must the window it refers
// to.
class WindowScript {
public:
    WindowScript(wxWindow& window, std::function<void()> report)
        : m_window(window), m_report(std::move(report)) {}

    std::vector<gui::Step> Make(const std::vector<std::string>& lines) {
        // Two empty steps come first, so the window has a moment before the first input reaches
        // it.
        std::vector<gui::Step> steps{[] {}, [] {}};
        // Each line is parsed here, before any step runs. A misspelt verb is thus reported at the
        // start of the run, and the lines around it still make their steps.
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string verb;
            words >> verb;
            Add(steps, verb, words);
        }
        return steps;
    }

private:
    void MoveTo(int x, int y) {
        // The simulator works in screen coordinates while scripts count from the window's own
        // corner. The conversion is made when the step runs, so it follows a window that has moved
        // since the script was read.
        const wxPoint screen = gui::ScreenPoint(&m_window, wxPoint(x, y));
        m_simulator.MouseMove(screen.x, screen.y);
    }
    void MoveToControl(int id) {
        // The dialog is looked up when the step runs, because it is opened by an earlier step and
        // does not exist while the script is being read.
        wxDialog* dialog = gui::ShownModalDialog();
        wxWindow* control = dialog ? dialog->FindWindow(id) : nullptr;
        if (!control) {
            std::fprintf(stderr, "qel-legacy: no control %d in an open dialog\n", id);
            return;
        }
        // A button 80 wide at x 100 is pointed at in its middle, x 140; another control at the
        // same place is pointed at x 108. Both use the middle of the height.
        const wxRect rect = control->GetScreenRect();
        // Radio buttons take the click on their circle, at the left.
        const int x = wxDynamicCast(control, wxButton) ? rect.x + rect.width / 2 : rect.x + 8;
        m_simulator.MouseMove(x, rect.y + rect.height / 2);
    }

    void Add(std::vector<gui::Step>& steps, const std::string& verb, std::istringstream& words) {
        int x = 0, y = 0;
        if (verb == "click" || verb == "press" || verb == "move" || verb == "doubleclick") {
            // Numbers missing from the line leave a coordinate at 0, the window's own corner. The
            // pointer move is a step of its own ahead of the button action, so the window learns
            // of the pointer's arrival first.
            words >> x >> y;
            steps.push_back([this, x, y] { MoveTo(x, y); });
            if (verb == "click")
                steps.push_back([this] { m_simulator.MouseClick(); });
            else if (verb == "press")
                steps.push_back([this] { m_simulator.MouseDown(); });
            else if (verb == "doubleclick")
                steps.push_back([this] { m_simulator.MouseDblClick(); });
        } else if (verb == "release") {
            // Lets go wherever the pointer stands. With "press" and "move" before it, a script can
            // build a drag with more stops than "drag" makes, or take a report while the button is
            // held.
            steps.push_back([this] { m_simulator.MouseUp(); });
        } else if (verb == "drag") {
            // Pressed at the first point, moved in two steps, released at
            // the second.
            int toX = 0, toY = 0;
            words >> x >> y >> toX >> toY;
            steps.push_back([this, x, y] { MoveTo(x, y); });
            steps.push_back([this] { m_simulator.MouseDown(); });
            // The halfway stop gives the window movement with the button down before the end
            // point. A drag from 10 20 to 50 40 passes through 30 30.
            steps.push_back([this, x, y, toX, toY] { MoveTo((x + toX) / 2, (y + toY) / 2); });
            steps.push_back([this, toX, toY] { MoveTo(toX, toY); });
            steps.push_back([this] { m_simulator.MouseUp(); });
        } else if (verb == "key") {
            std::string name;
            words >> name;
            int key = 0, modifiers = 0;
            // A bad key name is reported and adds no step at all, not even the focus change.
            if (!KeyOf(name, key, modifiers)) {
                std::fprintf(stderr, "qel-legacy: unknown key \"%s\"\n", name.c_str());
                return;
            }
            // Keys go to whatever has the focus, so the window takes it first, in a separate step
            // before the key is sent.
            steps.push_back([this] { m_window.SetFocus(); });
            if (key == WXK_SHIFT || key == WXK_CONTROL) {
                // A modifier alone: pressed and let go.
                steps.push_back([this, key] {
                    m_simulator.KeyDown(key);
                    m_simulator.KeyUp(key);
                });
            } else {
                // Char presses and releases the key with its modifiers held around it, so nothing
                // stays down for the next step.
                steps.push_back([this, key, modifiers] { m_simulator.Char(key, modifiers); });
            }
        } else if (verb == "text") {
            // The rest of the line typed where the window has the focus.
            std::string text;
            // Reading the verb leaves the blank after it in the stream, so that one blank is
            // dropped. Further blanks belong to the text: "text", two blanks and "a" types a blank
            // and an "a".
            std::getline(words, text);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            steps.push_back([this] { m_window.SetFocus(); });
            steps.push_back([this, text] { m_simulator.Text(text.c_str()); });
        } else if (verb == "choose") {
            // A radio button of the open dialog clicked, by its id.
            int id = 0;
            words >> id;
            steps.push_back([this, id] { MoveToControl(id); });
            steps.push_back([this] { m_simulator.MouseClick(); });
        } else if (verb == "ok" || verb == "cancel") {
            // Both verbs rely on the dialog giving its buttons the standard ids wxID_OK and
            // wxID_CANCEL.
            const int id = verb == "ok" ? wxID_OK : wxID_CANCEL;
            steps.push_back([this, id] { MoveToControl(id); });
            steps.push_back([this] { m_simulator.MouseClick(); });
        } else if (verb == "escape") {
            // Unlike "key Escape", this does not move the focus to the window first, so the key
            // reaches whatever holds the focus, such as an open dialog.
            steps.push_back([this] { m_simulator.Char(WXK_ESCAPE); });
        } else if (verb == "shot") {
            std::string path;
            words >> path;
            // An empty step before the picture leaves time for the last change to be painted.
            steps.push_back([] {});
            steps.push_back(
                [this, path] { gui::CaptureWindow(&m_window).SaveFile(path, wxBITMAP_TYPE_PNG); });
        } else if (verb == "report") {
            // The report is called when its turn comes, so it shows the state between the steps
            // before and after it.
            steps.push_back([this] { m_report(); });
        } else if (verb == "wait") {
            int milliseconds = 0;
            words >> milliseconds;
            // Waiting is made of empty steps, one for each full 60 of the number: "wait 300" adds
            // five. A small or missing number still adds one.
            for (int i = 0; i < std::max(1, milliseconds / 60); ++i)
                steps.push_back([] {});
        } else {
            std::fprintf(stderr, "qel-legacy: unknown step \"%s\"\n", verb.c_str());
        }
    }

    wxWindow& m_window;
    std::function<void()> m_report;
    wxUIActionSimulator m_simulator;
};

// A plain frame without decorations at the screen's top-left corner and a
// panel filling it, the window's parent, whose coordinates are then screen
// coordinates too (a frame would stretch its only child over itself).
wxFrame* HostFrame(int width, int height, wxWindow** parent) {
    // The frame has no parent and belongs to the caller, who ends it with Destroy. The panel and
    // the window put on it are its children and go with it.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "qel-legacy", wxPoint(0, 0),
                              wxSize(width + 2 * kLeft, height + 2 * kTop),
                              wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    auto* panel = new wxWindow(frame, wxID_ANY);
    panel->SetBackgroundColour(*wxWHITE);
    *parent = panel;
    return frame;
}

// The window edits the object's bar in place. The script's report therefore reads both the
// window's pick and the bar's open entry and item, which shows whether a step reached the bar
// itself.
int RunBar(const LegacyWindowRun& run, CQELDoc& document, CQELObject* object, CQELNavigation* bar) {
    wxWindow* parent = nullptr;
    wxFrame* frame = HostFrame(kBarWidth, kBarHeight, &parent);
    // Listens on the parent for the key events the bar window sends there and prints them as they
    // arrive, between the script's own reports. Only the low 16 bits of the extra value are
    // printed as the repeat count.
    parent->Bind(QEL_EVT_BAR_KEY, [](wxCommandEvent& event) {
        std::printf("parent: key %d repeat %ld\n", event.GetInt(), event.GetExtraLong() & 0xFFFF);
    });
    auto* window = new CQELWndBar(parent, wxID_ANY);
    window->SetObject(object, bar);
    // An edit in the window marks the document as modified, through a reference that the caller's
    // document has to outlive.
    window->SetOnChanged([&document] { document.SetModifiedFlag(TRUE); });
    frame->Show();
    window->SetBounds(kLeft, kTop, kLeft + kBarWidth, kTop + kBarHeight);
    // The event loop runs for a while so that the frame is really on screen; only then can the
    // window read back where it stands.
    gui::RunFor(300);
    // Where the window manager put it.
    window->RefreshBounds();
    // A pick counts only with exactly two numbers; with none, or with another count, the window
    // keeps the selection it opened with.
    if (run.pick.size() == 2)
        window->SetSelection(run.pick[0], run.pick[1]);
    WindowScript script(*window, [window, bar] {
        std::printf("pick: entry %d item %d state %d; bar: open entry %d item %d\n",
                    window->Core().PickedEntry(), window->Core().PickedItem(),
                    window->Core().State(), bar->GetOpenEntry(), bar->GetOpenItem());
    });
    gui::RunSteps(script.Make(run.script), 120);
    // Destroy on a frame only queues its deletion. Running the loop once more lets the deletion
    // happen here, while the document and the object the window refers to still exist.
    frame->Destroy();
    gui::RunFor(100);
    return 0;
}

// Everything that shapes the grid is set before the frame appears: the table, then the modes, then
// the bounds, then the layout, and last the selected cell.
int RunTable(const LegacyWindowRun& run, CQELDoc& document, CQELObject* object, CQELTable* table) {
    wxWindow* parent = nullptr;
    wxFrame* frame = HostFrame(kTableWidth, kTableHeight, &parent);
    auto* window = new CQELWndTable(parent, wxID_ANY);
    window->SetObject(object, table);
    window->SetOnChanged([&document] { document.SetModifiedFlag(TRUE); });
    // Both modes may be asked for together, and a word that is neither changes nothing.
    for (const std::string& mode : run.modes) {
        if (mode == "object")
            window->Core().SetObjectMode(1);
        else if (mode == "content")
            window->Core().SetCellContentMode(CTableCellWindowCore::kCellContentMode);
    }
    window->SetBounds(kLeft, kTop, kLeft + kTableWidth, kTop + kTableHeight);
    window->LayoutGrid();
    // One number selects a cell. An empty list leaves the table window's own selection.
    if (run.pick.size() == 1)
        window->SetSelectedCell(run.pick[0]);
    frame->Show();
    gui::RunFor(300);
    // The lambda holds the bare window pointer, which stays good for the whole script because the
    // frame is destroyed only after the steps have been played.
    WindowScript script(*window, [window] {
        std::printf("selection: %d state %d\n", window->Core().GetSelectedCell(),
                    window->Core().State());
    });
    gui::RunSteps(script.Make(run.script), 120);
    frame->Destroy();
    gui::RunFor(100);
    return 0;
}

// The colour each character of the engine's text has, one letter each:
// '.' black, 'a' magenta, 't' purple, 'd' bright green, 'c' green, 's' blue,
// '?' any other.
std::string Paint(const CRichEditCore& core) {
    std::string paint;
    // One letter is added for each position, so the result can be read against the text. Five
    // characters, the first two in the tag name's colour and the rest in colour 0, give "tt...".
    for (int position = 0; position < core.Story().Length(); ++position) {
        const RichCharFormat& format = core.Story().FormatAt(position);
        switch (format.color) {
        case 0:
            paint += '.';
            break;
        case CSyntaxColorizer::kAttributeColour:
            paint += 'a';
            break;
        case CSyntaxColorizer::kTagNameColour:
            paint += 't';
            break;
        case CSyntaxColorizer::kDirectiveColour:
            paint += 'd';
            break;
        case CSyntaxColorizer::kCommentColour:
            paint += 'c';
            break;
        case CSyntaxColorizer::kStringColour:
            paint += 's';
            break;
        default:
            paint += '?';
        }
    }
    return paint;
}

// The HTML colourer over a rich-text control: whatever the user types is
// coloured again as a whole once the change is done.
class ColourerNotify : public CRichEditNotify {
public:
    // Both the control and the colouring target built on its engine are used later from a queued
    // call, so the control must exist before this object is made.
    ColourerNotify(CRichEditCtrlEx& control) : m_control(control), m_target(control.Engine()) {}
    void OnChange() override {
        // Colouring changes the text's formats and may itself report a change; m_colouring keeps
        // that from asking for another round. m_pending joins changes that come before the queued
        // call has run, so three quick ones are coloured once.
        if (m_colouring || m_pending)
            return;
        m_pending = true;
        // CallAfter puts the work off until the event loop is reached again, so the text is not
        // recoloured while the engine is still in the middle of the change it reports.
        m_control.CallAfter([this] {
            // Cleared before the colouring starts, so that the next change after it can queue a
            // new call.
            m_pending = false;
            m_colouring = true;
            // The range from 0 to -1 is the whole text. A typed quote or bracket can change the
            // colour of everything after it, so colouring only the changed part would not do.
            m_colourer.ColorizeRange(0, -1, m_target);
            m_colouring = false;
        });
    }
    void OnSelectionChange(const CHARRANGE&, WORD) override {}
    bool OnProtected(const CHARRANGE&) override { return true; }
    bool OnLink(const RichMouseEvent&, const CHARRANGE&) override { return false; }
    bool OnMouseFilter(const RichMouseEvent&) override { return false; }
    bool OnKeyFilter(const RichKeyEvent&) override { return false; }
    void OnRequestResize(const RECT&) override {}

private:
    CRichEditCtrlEx& m_control;
    CRichEditColourTarget m_target;
    CSyntaxColorizer m_colourer;
    bool m_colouring = false;
    bool m_pending = false;
};

int RunColourer(const LegacyWindowRun& run) {
    wxWindow* parent = nullptr;
    wxFrame* frame = HostFrame(kColourerWidth, kColourerHeight, &parent);
    auto* control = new CRichEditCtrlEx(parent, wxID_ANY, wxPoint(kLeft, kTop),
                                        wxSize(kColourerWidth, kColourerHeight));
    // Lives on this function's stack while the control holds a plain pointer to it, which sets the
    // order of the clean-up at the end.
    ColourerNotify notify(*control);
    control->SetNotify(&notify);
    // The engine is asked for change notices, which OnChange depends on; without them typed text
    // would keep its old colours.
    control->Engine().SetEventMask(ENM_CHANGE);
    frame->Show();
    gui::RunFor(300);
    WindowScript script(*control, [control] {
        CRichEditCore& core = control->Engine();
        std::printf("text: %s\npaint: %s\n", core.GetTextRange(0, -1).c_str(), Paint(core).c_str());
    });
    gui::RunSteps(script.Make(run.script), 120);
    // Taken off before the frame goes, so the control's own teardown cannot call the notifier. The
    // loop then runs while the notifier still exists, and a colouring call still queued goes with
    // the control.
    control->SetNotify(nullptr);
    frame->Destroy();
    gui::RunFor(100);
    return 0;
}

// The windows reached by their controls' ids: the path palette beside the
// hidden main window's view, the information window and the save-path
// panel. Their script:
//   command ID   the main window's menu command ID chosen (before the
//                palette opens: the Curve tool, 22823)
//   open         the window opened, as its owner opens it
//   button ID    a click in the middle of the window's control ID
//   key K        K pressed in the window (Return, Escape, a character)
//   move X Y     the window moved to X, Y on the screen
//   close        a close request to the window; destroy: its owner ends it
//   report, shot PNG, wait MS
struct IdWindow {
    // Makes and shows the window; null when it refused to open.
    std::function<wxWindow*()> open;
    // The state printed by "report", the window null once it is gone.
    std::function<void(wxWindow*)> report;
    // The top-level window "close" and "move" go to.
    std::function<wxWindow*(wxWindow*)> top = [](wxWindow* window) { return window; };
};

// Unlike WindowScript, this starts with no window: "open" makes it, and later steps may find it
// gone. The steps refer to this function's locals, which stay alive until RunSteps returns.
int RunIdWindow(const LegacyWindowRun& run, IdWindow kind) {
    CMainFrame* frame = SessionMainFrame();
    // The weak reference becomes null by itself when the window is destroyed, whether by a step or
    // by its own button. Each step that uses it tests it when it runs, not when the script is
    // read.
    wxWeakRef<wxWindow> window;
    wxUIActionSimulator simulator;
    std::vector<gui::Step> steps{[] {}, [] {}};
    for (const std::string& line : run.script) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "command") {
            int command = 0;
            words >> command;
            // The menu event is handed straight to the main window's handler, with no menu opened,
            // so the command works even while that window is hidden.
            steps.push_back([frame, command] {
                wxCommandEvent event(wxEVT_MENU, MenuItemId(command));
                event.SetEventObject(frame);
                frame->GetEventHandler()->ProcessEvent(event);
            });
        } else if (verb == "open") {
            // A refusal to open leaves the reference null, and the steps after it then do nothing
            // or report the window as closed.
            steps.push_back([&window, &kind] { window = kind.open(); });
            steps.push_back([] {});
        } else if (verb == "button") {
            int id = 0;
            words >> id;
            steps.push_back([&window, &simulator, id] {
                wxWindow* control = window ? window->FindWindow(id) : nullptr;
                if (!control) {
                    std::fprintf(stderr, "qel-legacy: no control %d\n", id);
                    return;
                }
                const wxRect rect = control->GetScreenRect();
                simulator.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            steps.push_back([&simulator] { simulator.MouseClick(); });
        } else if (verb == "key") {
            std::string name;
            words >> name;
            int key = 0, modifiers = 0;
            if (!KeyOf(name, key, modifiers))
                continue;
            // The window is brought to the front a step before the key, because the simulated key
            // goes to whatever is active.
            steps.push_back([&window, &kind] {
                if (window)
                    kind.top(window)->Raise();
            });
            steps.push_back([&simulator, key, modifiers] { simulator.Char(key, modifiers); });
        } else if (verb == "move") {
            int x = 0, y = 0;
            words >> x >> y;
            steps.push_back([&window, &kind, x, y] {
                if (window)
                    kind.top(window)->Move(x, y);
            });
        } else if (verb == "close" || verb == "destroy") {
            // Close sends a close event, which the window may answer in its own way or refuse;
            // Destroy ends it without asking. Having both lets a script compare the two ways out.
            const bool close = verb == "close";
            steps.push_back([&window, &kind, close] {
                if (!window)
                    return;
                if (close)
                    kind.top(window)->Close();
                else
                    kind.top(window)->Destroy();
            });
        } else if (verb == "report") {
            // The one step that goes ahead with a null window, since the report has to be able to
            // say that it is gone.
            steps.push_back([&window, &kind] { kind.report(window); });
        } else if (verb == "shot") {
            std::string path;
            words >> path;
            // The pointer goes to the screen's corner a step before the picture, away from the
            // control it last clicked.
            steps.push_back([&simulator] { simulator.MouseMove(0, 0); });
            steps.push_back([&window, &kind, path] {
                if (window)
                    gui::CaptureWindow(kind.top(window)).SaveFile(path, wxBITMAP_TYPE_PNG);
            });
        } else if (verb == "wait") {
            int milliseconds = 0;
            words >> milliseconds;
            for (int i = 0; i < std::max(1, milliseconds / 60); ++i)
                steps.push_back([] {});
        } else {
            std::fprintf(stderr, "qel-legacy: unknown step \"%s\"\n", verb.c_str());
        }
    }
    gui::RunSteps(steps, 120);
    // The harness ends as the program would: the main window's end takes
    // the window with it.
    if (window)
        kind.top(window)->Close(true);
    // Lets the closing finish while the window reference and the kind's functions are still in
    // scope.
    gui::RunFor(100);
    return 0;
}

// The palette belongs to the session's main window, so its report covers the view's modes, the
// shortcuts and the object count as well. Reports before opening, while open and after closing
// show what the palette switches and whether it puts it back.
IdWindow PaletteWindow() {
    IdWindow kind;
    kind.open = []() -> wxWindow* {
        CMainFrame* frame = SessionMainFrame();
        auto* palette = new COBJPathDialog(frame ? frame->GetView() : nullptr);
        if (!palette->Open())
            return nullptr;
        palette->Show();
        return palette;
    };
    kind.report = [](wxWindow* window) {
        CMainFrame* frame = SessionMainFrame();
        CQELView* view = frame->GetView();
        auto* palette = static_cast<COBJPathDialog*>(window);
        const bool menus = frame->GetMenuBar() && MenuShortcutsActive(*frame->GetMenuBar());
        // A cast from null stays null, so a closed palette is printed as mode -1 and button 0.
        std::printf("palette: %s mode %d button %d\n", palette ? "open" : "closed",
                    palette ? palette->ModeIndex() : -1, palette ? palette->CheckedButton() : 0);
        std::printf("view: edit mode %d path mode %d\n", view->GetEditMode(),
                    view->Mouse().Commands().GetPathMode());
        std::printf("shortcuts: menus %s keys %s\n", menus ? "on" : "off",
                    view->KeysActive() ? "on" : "off");
        std::printf("objects: %d\n", CQELObject::GetCount());
    };
    return kind;
}

IdWindow InfoWindow(const std::vector<std::string>& modes) {
    IdWindow kind;
    // The first mode word doubles as the text to show, with "Information" when there is none. The
    // copy is captured by value, so the opening function does not depend on the caller's list.
    const std::string text = modes.empty() ? "Information" : modes.front();
    kind.open = [text]() -> wxWindow* { return new CINFOText(text.c_str()); };
    kind.report = [](wxWindow* window) {
        CMainFrame* frame = SessionMainFrame();
        auto* info = static_cast<CINFOText*>(window);
        std::printf("info: %s text \"%s\"\n", info ? "open" : "closed",
                    info ? info->Text().GetString() : "");
        // Printed with the window's own state, so a script can see whether the main window is shut
        // off while the text is up and usable again afterwards.
        std::printf("main window: %s\n", frame->IsEnabled() ? "enabled" : "disabled");
    };
    return kind;
}

// The save-path window is a panel, not a window of its own, so it is opened inside a host frame.
// The reference follows the panel, while closing, moving and pictures go to the frame through top;
// when the frame ends, the panel goes too and the reference turns null.
IdWindow SavePathWindow() {
    IdWindow kind;
    kind.open = []() -> wxWindow* {
        wxWindow* parent = nullptr;
        wxFrame* frame = HostFrame(kSavePathWidth, kSavePathHeight, &parent);
        auto* panel = new COBJSavePathDialog(parent);
        panel->Move(kLeft, kTop);
        frame->Show();
        return panel;
    };
    kind.report = [](wxWindow* window) {
        auto* panel = static_cast<COBJSavePathDialog*>(window);
        // A panel that is gone prints as -2.
        std::printf("choice: %d\n", panel ? panel->GetChoice() : -2);
    };
    kind.top = [](wxWindow* window) { return wxGetTopLevelParent(window); };
    return kind;
}

} // namespace

// The first four editors return before an object is looked up, so run.object does not matter to
// them. Of the rest only "navbar" is tested by name; another word is taken as a table.
int RunLegacyWindow(const LegacyWindowRun& run, CQELDoc& document) {
    if (run.editor == "colourer")
        return RunColourer(run);
    if (run.editor == "palette")
        return RunIdWindow(run, PaletteWindow());
    if (run.editor == "info")
        return RunIdWindow(run, InfoWindow(run.modes));
    if (run.editor == "savepath")
        return RunIdWindow(run, SavePathWindow());
    // Index 0 is not accepted. With five objects, 1 to 4 are looked up, while -1, 0 and 5 give
    // null.
    CQELObject* object = run.object > 0 && run.object < CQELObject::GetCount()
                             ? CQELObject::GetAt(run.object)
                             : nullptr;
    CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    if (run.editor == "navbar") {
        auto* bar = dynamic_cast<CQELNavigation*>(geometry);
        return bar ? RunBar(run, document, object, bar) : 1;
    }
    // A null geometry passes through the cast as null, so a missing object and one of the wrong
    // kind both end in the same result, 1.
    auto* table = dynamic_cast<CQELTable*>(geometry);
    return table ? RunTable(run, document, object, table) : 1;
}
