// qel-legacy: the way in to the legacy editor sheets, which no command of
// the program opens. It starts the program's core with a project as the
// program does (its main window hidden), opens one editor with the view as
// its parent, runs a script of user steps one per timer tick, answers the
// message boxes from a file, then saves the project and says how the sheet
// ended.
//
//   qel-legacy EDITOR PROJECT [--object N] [--select N,...] [--page P]
//              [--script F] [--answers F] [--save OUT] [--shot PNG]
//              [--pick N,...] [--mode object|content] [--value N]
//              [--with CLASS] [--view zoomed]
//
// EDITOR: shading, sound, action, behaviour, geometry (--with COBJGeometryLevelsDialog
// or COBJGeometryRenderDialog adds that page after Outline), effect (the mouse trigger
// effect dialog, with --object as its trigger object), object (the object
// editor over object N, else the current one), link (the object link
// dialog over the current object, chosen by --select), or actionlists (the
// two action list windows); navbar or table (the navigation bar entry window and the table
// cell window over object N, in a frame of their own: --pick ITEM,ENTRY sets
// the bar's pick, --pick CELL the table's selection, --mode object shows
// the table object and --mode content the cells' objects); colourer (a
// rich-text control whose text is coloured as HTML after every change);
// palette (the path palette over the hidden main window and its view: its
// steps are in tests/gui/legacy/LegacyWindows.cpp); info (the information
// window, its text from --mode TEXT) and savepath (the save-path panel), with
// the palette's steps; slider (the Width dialog, the owner's width from
// --value, the width it ends with printed), datatools, logon, webaid (the
// web aid sheet), options (the workspace option pages on one sheet with
// Apply) and layout (the quick layout page on a stand-in of the quick-edit
// window, over --object), with the sheets' steps.
// Their script lines are in the window's own pixels:
//   click X Y, press X Y, move X Y, release, doubleclick X Y
//   drag X1 Y1 X2 Y2  pressed at one point, released at the other
//   text TEXT       TEXT typed where the window has the focus
//   key K           K a character, Return, Delete, Back, Left, Shift,
//                   Control, Escape or Home, with ctrl+, shift+ or alt+
//   choose ID, ok, cancel   a control of the open dialog clicked
//   shot PNG, wait MS, escape
//   report          the window's state printed
// The sheets' script lines:
// Script lines (blank lines and lines from # are skipped):
//   click ID        a left click in the middle of control ID (or ok, cancel,
//                   apply: the sheet's buttons)
//   type ID TEXT    a click into control ID, everything selected, TEXT typed
//   drag ID DX DY   the mouse pressed in the middle of control ID, moved by
//                   DX, DY and released
//   choose ID N     entry N of list ID chosen (the list takes the focus first)
//   open ID         list ID dropped down; close ID closes it again
//   page N          tab N clicked
//   shot PNG        the sheet's window (or the plain dialog a page opened)
//                   saved as a PNG
//   press ID        the mouse pressed in the middle of control ID (held)
//   moveto X Y      the pointer moved to X, Y on the screen
//   release         the mouse button released
//   redbox X Y W H  a red window of that place and size shown (for picks)
//   wait MS         nothing for MS milliseconds
//   key NAME        key NAME pressed where the focus is (F1, or one character)
//   copy TEXT       the clipboard given TEXT, as another program's copy does
//   paste           the clipboard's text printed as "clipboard: "TEXT""
//   ok, cancel, close (the close box), escape
// While a plain dialog that a page opened is up, ids, ok and cancel are its own.
// Answers: one a line, yes, no, ok or cancel, for the message boxes in the
// order they come; "file PATH" answers the next file dialog with PATH,
// "file" alone cancels it, "folder PATH" and "folder" do the same for the folder
// browser, and "shift" holds Shift down for the whole run. Each question asked
// is printed as "asked: TEXT", and the end as "result: ok" or "result: cancel"
// (options then prints the Publish bar's browser box as "browser box: ...").
#include "app/AppServices.h"
#include "app/BandLayout.h"
#include "app/DocumentBridge.h"
#include "app/QELApp.h"
#include "app/ToolbarButtons.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "gui/GuiHarness.h"
#include "gui/legacy/LegacyWindows.h"
#include "model/object/QELObject.h"
#include "model/project/ModelSetup.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "ui/UserInterfaceSession.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/action/ActionLists.h"
#include "ui/editors/legacy/action/ActionSheetWindow.h"
#include "ui/editors/legacy/behaviour/BehaviourSheetWindow.h"
#include "ui/editors/legacy/effect/EffectTriggerDialog.h"
#include "ui/editors/legacy/geometry/GeometrySheetWindow.h"
#include "ui/editors/legacy/layout/QuickLayoutPage.h"
#include "ui/editors/legacy/object/LinkDialogWindow.h"
#include "ui/editors/legacy/object/ObjectSheetWindow.h"
#include "ui/editors/legacy/options/OptionsPages.h"
#include "ui/editors/legacy/options/PreviewPage.h"
#include "ui/editors/legacy/shading/ShadingSheetWindow.h"
#include "ui/editors/legacy/small/SmallWindows.h"
#include "ui/editors/legacy/sound/SoundSheetWindow.h"
#include "ui/editors/legacy/webaid/WebAidSheet.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"
#include "ui/frame/XuToolBar.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/odcombo.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct Arguments {
    std::string editor;
    std::string project;
    int object = -1;
    std::vector<int> selection;
    int page = -1;
    std::string script;
    std::string answers;
    std::string save;
    std::string shot;
    std::vector<int> pick;
    std::vector<std::string> modes;
    int value = 0;
    std::vector<std::string> extraPages;
    std::string view; // "zoomed": View > Zoomed Page before the editor opens
};

void Usage() {
    std::fputs("usage: qel-legacy EDITOR PROJECT [--object N] [--select N,...] [--page P]\n"
               "                  [--script F] [--answers F] [--save OUT] [--shot PNG]\n"
               "                  [--pick N,...] [--mode object|content] [--value N]\n"
               "                  [--with CLASS] [--view zoomed]\n",
               stderr);
}

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    std::vector<std::string> words(argv + 1, argv + argc);
    size_t i = 0;
    std::vector<std::string> positional;
    for (; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0) {
            positional.push_back(word);
            continue;
        }
        if (i + 1 >= words.size())
            return false;
        const std::string value = words[++i];
        if (word == "--object") {
            arguments.object = std::atoi(value.c_str());
        } else if (word == "--select") {
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                arguments.selection.push_back(std::atoi(item.c_str()));
        } else if (word == "--pick") {
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                arguments.pick.push_back(std::atoi(item.c_str()));
        } else if (word == "--mode") {
            arguments.modes.push_back(value);
        } else if (word == "--value") {
            arguments.value = std::atoi(value.c_str());
        } else if (word == "--view") {
            arguments.view = value;
        } else if (word == "--with") {
            arguments.extraPages.push_back(value);
        } else if (word == "--page") {
            arguments.page = std::atoi(value.c_str());
        } else if (word == "--script") {
            arguments.script = value;
        } else if (word == "--answers") {
            arguments.answers = value;
        } else if (word == "--save") {
            arguments.save = value;
        } else if (word == "--shot") {
            arguments.shot = value;
        } else {
            return false;
        }
    }
    if (positional.size() != 2)
        return false;
    arguments.editor = positional[0];
    arguments.project = positional[1];
    return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    if (path.empty())
        return lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        lines.push_back(line.substr(first));
    }
    return lines;
}

int AnswerCode(const std::string& word) {
    if (word == "yes")
        return IDYES;
    if (word == "no")
        return IDNO;
    if (word == "cancel")
        return IDCANCEL;
    return IDOK;
}

// One script line as a step on the sheet (or on a dialog without pages).
class ScriptSteps {
public:
    explicit ScriptSteps(CLegacySheet& sheet) : m_sheet(sheet), m_first(&sheet) {}
    explicit ScriptSteps(wxDialog& dialog) : m_sheet(dialog) {}

    // The sheet the user works in: one a page opened over the first, while
    // it is up; none for a dialog without pages.
    CLegacySheet* Sheet() const {
        for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
            auto* sheet = wxDynamicCast(*it, CLegacySheet);
            if (sheet && sheet != m_first && sheet->IsShown() && sheet->IsModal())
                return sheet;
        }
        return m_first;
    }
    wxDialog& Window() const {
        CLegacySheet* sheet = Sheet();
        return sheet ? *sheet : m_sheet;
    }

    // A plain dialog a page opened (no sheet of its own), while it is up.
    wxDialog* OpenedDialog() const {
        for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
            auto* dialog = wxDynamicCast(*it, wxDialog);
            if (dialog && dialog != &m_sheet && !wxDynamicCast(dialog, CLegacySheet) &&
                dialog->IsShown() && dialog->IsModal())
                return dialog;
        }
        return nullptr;
    }

    wxWindow* Find(const std::string& name) const {
        if (wxDialog* opened = OpenedDialog()) {
            if (name == "ok" || name == "cancel")
                return opened->FindWindow(name == "ok" ? wxID_OK : wxID_CANCEL);
            return opened->FindWindow(std::atoi(name.c_str()));
        }
        wxDialog& window = Window();
        if (name == "ok")
            return window.FindWindow(wxID_OK);
        if (name == "cancel")
            return window.FindWindow(wxID_CANCEL);
        if (name == "apply")
            return window.FindWindow(wxID_APPLY);
        const int id = std::atoi(name.c_str());
        if (!Sheet())
            return window.FindWindow(id);
        CLegacySheet& sheet = *Sheet();
        // Pages may share an id: the active page's control first.
        if (CLegacyPage* active = sheet.Page(sheet.ActivePage()))
            if (wxWindow* control = active->Control(id))
                return control;
        for (int page = 0; page < sheet.PageCount(); ++page) {
            if (wxWindow* control = sheet.Page(page)->Control(id))
                return control;
        }
        return sheet.FindWindow(id);
    }

    // The pointer moves onto the window on one tick, the button goes down
    // and up on the next: a click in the same tick as the move can reach
    // the window the pointer left.
    void MoveTo(wxWindow* window) {
        if (!window)
            return;
        const wxRect rect = window->GetScreenRect();
        if (std::getenv("QEL_LEGACY_TRACE"))
            std::fprintf(stderr, "click %d at %d,%d %dx%d\n", window->GetId(), rect.x, rect.y,
                         rect.width, rect.height);
        m_simulator.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    void AddClick(std::vector<gui::Step>& steps, const std::string& target) {
        steps.push_back([this, target] { MoveTo(Find(target)); });
        steps.push_back([this] { m_simulator.MouseClick(); });
    }

    std::vector<gui::Step> Make(const std::vector<std::string>& lines) {
        std::vector<gui::Step> steps;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string verb, target;
            words >> verb >> target;
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
            AddSteps(steps, verb, target, rest);
        }
        return steps;
    }

private:
    void AddSteps(std::vector<gui::Step>& steps, const std::string& verb, const std::string& target,
                  const std::string& rest) {
        if (verb == "click") {
            AddClick(steps, target);
        } else if (verb == "drag") {
            // A press in the middle of the control (or FX, FY from it), a
            // move by DX DY, a release.
            int dx = 0, dy = 0, fromX = 0, fromY = 0;
            std::istringstream(rest) >> dx >> dy >> fromX >> fromY;
            steps.push_back([this, target, fromX, fromY] {
                if (wxWindow* window = Find(target)) {
                    const wxRect rect = window->GetScreenRect();
                    m_simulator.MouseMove(rect.x + rect.width / 2 + fromX,
                                          rect.y + rect.height / 2 + fromY);
                }
            });
            steps.push_back([this] { m_simulator.MouseDown(); });
            steps.push_back([this, target, dx, dy, fromX, fromY] {
                if (wxWindow* window = Find(target)) {
                    const wxRect rect = window->GetScreenRect();
                    m_simulator.MouseMove(rect.x + rect.width / 2 + fromX + dx,
                                          rect.y + rect.height / 2 + fromY + dy);
                }
            });
            steps.push_back([this] { m_simulator.MouseUp(); });
        } else if (verb == "press") {
            steps.push_back([this, target] { MoveTo(Find(target)); });
            steps.push_back([this] { m_simulator.MouseDown(); });
        } else if (verb == "moveto") {
            const int x = std::atoi(target.c_str()), y = std::atoi(rest.c_str());
            steps.push_back([this, x, y] { m_simulator.MouseMove(x, y); });
        } else if (verb == "release") {
            steps.push_back([this] { m_simulator.MouseUp(); });
        } else if (verb == "redbox") {
            int x = std::atoi(target.c_str()), y = 0, width = 0, height = 0;
            std::istringstream(rest) >> y >> width >> height;
            steps.push_back([this, x, y, width, height] {
                auto* box =
                    new wxFrame(nullptr, wxID_ANY, "red", wxPoint(x, y), wxSize(width, height),
                                wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxSTAY_ON_TOP);
                box->SetBackgroundColour(*wxRED);
                // The sheet keeps the keyboard.
                box->ShowWithoutActivating();
                m_sheet.Raise();
                m_boxes.push_back(box);
            });
        } else if (verb == "ok" || verb == "cancel") {
            AddClick(steps, verb);
        } else if (verb == "close" && target.empty()) {
            steps.push_back([this] { m_sheet.Close(); });
        } else if (verb == "escape") {
            // Held for a tick, as a finger holds it.
            steps.push_back([this] { m_simulator.KeyDown(WXK_ESCAPE); });
            steps.push_back([this] { m_simulator.KeyUp(WXK_ESCAPE); });
        } else if (verb == "key") {
            const int code = target == "F1" ? WXK_F1 : target.empty() ? 0 : target[0];
            if (code)
                steps.push_back([this, code] { m_simulator.Char(code); });
        } else if (verb == "type") {
            AddClick(steps, target);
            steps.push_back([this, target] {
                wxWindow* control = Find(target);
                if (auto* drawn = wxDynamicCast(control, wxOwnerDrawnComboBox))
                    drawn->GetTextCtrl()->SetFocus();
                else if (control)
                    control->SetFocus();
            });
            steps.push_back([this] { m_simulator.Char('a', wxMOD_CONTROL); });
            steps.push_back([this, rest] { m_simulator.Text(rest.c_str()); });
        } else if (verb == "choose") {
            const int entry = std::atoi(rest.c_str());
            steps.push_back([this, target, entry] {
                wxWindow* window = Find(target);
                wxItemContainer* items = nullptr;
                wxEventType type = wxEVT_COMBOBOX;
                if (auto* drawn = wxDynamicCast(window, wxOwnerDrawnComboBox)) {
                    items = drawn;
                } else if (auto* plain = wxDynamicCast(window, wxComboBox)) {
                    items = plain;
                } else if (auto* choice = wxDynamicCast(window, wxChoice)) {
                    items = choice;
                    type = wxEVT_CHOICE;
                }
                if (!items || entry < 0 || entry >= int(items->GetCount()))
                    return;
                // What a click on the entry in the open list does: the
                // list takes the focus, then the entry is chosen.
                window->SetFocus();
                items->SetSelection(entry);
                wxCommandEvent event(type, window->GetId());
                event.SetInt(entry);
                event.SetString(items->GetString(unsigned(entry)));
                event.SetEventObject(window);
                window->GetEventHandler()->ProcessEvent(event);
            });
        } else if (verb == "open" || verb == "close") {
            steps.push_back([this, target, verb] {
                if (auto* list = wxDynamicCast(Find(target), wxOwnerDrawnComboBox))
                    verb == "open" ? list->Popup() : list->Dismiss();
            });
        } else if (verb == "page") {
            const int page = std::atoi(target.c_str());
            steps.push_back([this, page] {
                if (CLegacySheet* sheet = Sheet())
                    sheet->GetBookCtrl()->SetSelection(size_t(page));
            });
        } else if (verb == "shot") {
            // The pointer leaves the sheet first: no button shows its hover.
            steps.push_back([this] { m_simulator.MouseMove(0, 0); });
            steps.push_back([] {});
            steps.push_back([this, target] { Shot(target); });
        } else if (verb == "copy") {
            // What another program's copy leaves: the clipboard holds TEXT.
            const std::string text = target + (rest.empty() ? "" : " " + rest);
            steps.push_back([text] {
                if (wxTheClipboard->Open()) {
                    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
                    wxTheClipboard->Close();
                }
            });
        } else if (verb == "paste") {
            steps.push_back([] {
                wxTextDataObject text;
                bool held = false;
                if (wxTheClipboard->Open()) {
                    held = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
                           wxTheClipboard->GetData(text);
                    wxTheClipboard->Close();
                }
                std::printf("clipboard: \"%s\"\n", held ? text.GetText().utf8_str().data() : "");
            });
        } else if (verb == "wait") {
            const int ticks = std::max(1, std::atoi(target.c_str()) / 60);
            for (int i = 0; i < ticks; ++i)
                steps.push_back([] {});
        } else {
            std::fprintf(stderr, "qel-legacy: unknown step \"%s\"\n", verb.c_str());
        }
    }

    // The sheet, and an open list's drop-down with it.
    void Shot(const std::string& path) {
        // A plain dialog a page opened is what the user looks at.
        if (wxDialog* opened = OpenedDialog()) {
            gui::CaptureScreen(opened->GetScreenRect()).SaveFile(path, wxBITMAP_TYPE_PNG);
            return;
        }
        wxDialog& window = Window();
        if (!window.IsShown())
            return;
        wxRect area = window.GetScreenRect();
        CLegacySheet* sheet = Sheet();
        for (int page = 0; sheet && page < sheet->PageCount(); ++page) {
            for (wxWindow* child : sheet->Page(page)->GetChildren()) {
                auto* list = wxDynamicCast(child, wxOwnerDrawnComboBox);
                if (list && list->IsPopupShown() && list->GetPopupWindow())
                    area.Union(list->GetPopupWindow()->GetScreenRect());
            }
        }
        gui::CaptureScreen(area).SaveFile(path, wxBITMAP_TYPE_PNG);
    }

    wxDialog& m_sheet;
    CLegacySheet* m_first = nullptr;
    wxUIActionSimulator m_simulator;

public:
    ~ScriptSteps() {
        for (wxFrame* box : m_boxes)
            box->Destroy();
    }

private:
    std::vector<wxFrame*> m_boxes;
};

// The script's steps, one per tick of a timer, inside the sheet's own modal
// loop (a loop of the steps' own would take the sheet's end for its own).
class StepTimer : public wxTimer {
public:
    explicit StepTimer(std::vector<gui::Step> steps) : m_steps(std::move(steps)) {}
    void Notify() override {
        if (m_next >= m_steps.size()) {
            Stop();
            return;
        }
        // A step may open a modal window of its own; the next waits for it.
        const size_t step = m_next++;
        m_steps[step]();
    }

private:
    std::vector<gui::Step> m_steps;
    size_t m_next = 0;
};

CQELObject* ChosenObject(const Arguments& arguments) {
    return arguments.object >= 0 && arguments.object < CQELObject::GetCount()
               ? CQELObject::GetAt(arguments.object)
               : nullptr;
}

// Runs the sheet's modal loop with the script's steps; the page it ended on
// and how it ended are printed.
template <class Sheet>
int RunSheet(Sheet* sheet, const Arguments& arguments,
             const std::function<void(Sheet&)>& ended = {}) {
    ScriptSteps script(*sheet);
    std::vector<gui::Step> steps{[] {}, [] {}};
    if (!arguments.shot.empty())
        steps.push_back([sheet, &arguments] {
            gui::CaptureWindow(sheet).SaveFile(arguments.shot, wxBITMAP_TYPE_PNG);
        });
    for (gui::Step& step : script.Make(ReadLines(arguments.script)))
        steps.push_back(std::move(step));
    StepTimer timer(std::move(steps));
    timer.Start(120);
    const int result = sheet->RunModal();
    timer.Stop();
    if constexpr (std::is_base_of_v<CLegacySheet, Sheet>)
        std::printf("page: %d\n", sheet->ActivePage());
    if (ended)
        ended(*sheet);
    // Now, not at the next idle time: the sheet's end puts back what it
    // lent the model before the project is saved.
    delete sheet;
    return result;
}

// The two action list windows, which nothing in the program shows, side by
// side on a sheet of their own.
class CActionListsSheet : public CLegacySheet {
public:
    explicit CActionListsSheet(wxWindow* parent) : CLegacySheet(parent, "Action Lists", Options{}) {
        AddPages({{0, "Lists", "CActionListsPage", [](CLegacySheet& sheet, wxWindow* book) {
                       auto* page = new CLegacyEmptyPage(sheet, book);
                       auto* sizer = new wxBoxSizer(wxHORIZONTAL);
                       sizer->Add(new COBJActionControl(page, 1, wxSize(220, 200)), 0, wxALL, 6);
                       sizer->Add(new COBJActionListControl(page, 2, wxSize(220, 200)), 0, wxALL,
                                  6);
                       page->SetSizer(sizer);
                       return page;
                   }}});
    }
    int RunModal() { return ShowModal(); }
};

// The workspace option pages that the program's Workspace Options sheet
// leaves out, on one sheet with Apply.
class COptionPagesSheet : public CLegacySheet {
public:
    COptionPagesSheet(wxWindow* parent, int startPage)
        : CLegacySheet(parent, "Workspace Options", Options{true, std::nullopt, startPage}) {
        AddPages({{kAdvancedPage, "Advanced", "CQELGlobalOptionsAdvanced",
                   [](CLegacySheet& sheet, wxWindow* book) {
                       return new CQELGlobalOptionsAdvanced(sheet, book);
                   }},
                  {kLinkManagerPage, "Link Manager", "CQELGlobalOptionsLinks",
                   [](CLegacySheet& sheet, wxWindow* book) {
                       return new CQELGlobalOptionsLinks(sheet, book);
                   }},
                  {kPreviewPage, "Preview", "CQELGlobalOptionsPreview",
                   [](CLegacySheet& sheet, wxWindow* book) {
                       return new CQELGlobalOptionsPreview(sheet, book);
                   }}});
        if (startPage > 0)
            ActivatePage(startPage);
    }
    ~COptionPagesSheet() override { GetBookCtrl()->DeleteAllPages(); }
    int RunModal() { return ShowModal(); }
};

// The Publish bar's browser box as the options left it: its entries, the
// chosen one marked with a star.
void PrintBrowserBox(const CMainFrame& frame) {
    auto* publish = dynamic_cast<CQELComboToolbar*>(frame.Bar(kPublishBarId));
    auto* box = publish ? wxDynamicCast(publish->ControlOf(ID_BROWSER_LIST), wxChoice) : nullptr;
    if (!box)
        return;
    std::string line;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        line += std::string(i ? "|" : "") + (int(i) == box->GetSelection() ? "*" : "") +
                FromWx(box->GetString(i)).GetString();
    std::printf("browser box: %s\n", line.c_str());
}

// A stand-in of the quick-edit window for the quick layout page: its
// current object (--object, made the document's current object), the view
// and the document.
class CQuickEditStandIn : public CLegacySheet, public CQuickLayoutOwner {
public:
    CQuickEditStandIn(CQELView* view, CQELDoc& document, CQELObject* object)
        : CLegacySheet(view, "Quick Properties", Options{}), m_view(view), m_document(document),
          m_object(object) {
        if (object)
            document.SelectObject(object, 1);
        AddPages({{kQuickLayoutPage, "Layout", "COBJQuickLayoutDialog",
                   [this](CLegacySheet& sheet, wxWindow* book) {
                       return new COBJQuickLayoutDialog(sheet, book, this);
                   }}});
    }
    ~CQuickEditStandIn() override { GetBookCtrl()->DeleteAllPages(); }
    int RunModal() { return ShowModal(); }

    CQELObject* CurrentObject() const override { return m_object; }
    void SetModified() override { m_document.SetModifiedFlag(TRUE); }
    void InvalidateObject(CQELObject* object) override {
        if (m_view)
            m_view->InvalidateArea(object->GetPageBoundRect());
    }

private:
    CQELView* m_view;
    CQELDoc& m_document;
    CQELObject* m_object;
};

int RunShadingEditor(const Arguments& arguments, CQELDoc& document, wxWindow* parent) {
    return RunSheet(
        new COBJShadingSheet(parent, &document, arguments.page, ChosenObject(arguments)),
        arguments);
}

// The effect dialog with the document and, from --object, the trigger
// object, as an owner would set them.
int RunEffectDialog(const Arguments& arguments, CQELDoc& document, wxWindow* parent) {
    auto* dialog = new COBJEffectTriggerDialog(parent);
    dialog->SetDocument(&document);
    dialog->SetTrigger(ChosenObject(arguments));
    return RunSheet(dialog, arguments);
}

// The Width dialog with the owner's width from --value; the width it ends
// with is printed.
int RunSliderDialog(const Arguments& arguments, wxWindow* parent) {
    auto* dialog = new COBJSliderDialog(parent);
    dialog->m_width = arguments.value;
    return RunSheet<COBJSliderDialog>(dialog, arguments, [](COBJSliderDialog& ended) {
        std::printf("width: %d position: %d\n", ended.m_width, ended.m_position);
    });
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments) ||
        (arguments.editor != "shading" && arguments.editor != "sound" &&
         arguments.editor != "action" && arguments.editor != "behaviour" &&
         arguments.editor != "effect" && arguments.editor != "actionlists" &&
         arguments.editor != "geometry" && arguments.editor != "navbar" &&
         arguments.editor != "table" && arguments.editor != "colourer" &&
         arguments.editor != "palette" && arguments.editor != "info" &&
         arguments.editor != "savepath" && arguments.editor != "slider" &&
         arguments.editor != "datatools" && arguments.editor != "logon" &&
         arguments.editor != "webaid" && arguments.editor != "options" &&
         arguments.editor != "layout" && arguments.editor != "link" &&
         arguments.editor != "object")) {
        Usage();
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        std::fputs("qel-legacy: no display\n", stderr);
        return 1;
    }
    wxInitAllImageHandlers();
    InitializeModel();

    // The test's clock: no purchase offer at start or at the end.
    gui::FixedClock clock;
    SetClockSource(&clock);
    AppServices services = InstalledAppServices();
    services.createDocument = []() -> std::unique_ptr<CAppDocument> {
        return std::make_unique<CProgramDocument>();
    };
    InstallAppServices(services);
    InstallUserInterfaceServices(0, nullptr);
    auto app = std::make_unique<CQELApp>();
    const char* startWords[] = {"QELTobbinV2", arguments.project.c_str()};
    if (!app->InitInstance(2, startWords) || !SessionMainFrame()) {
        std::fputs("qel-legacy: the program did not start\n", stderr);
        return 1;
    }
    gui::RunFor(300);
    CMainFrame* frame = SessionMainFrame();
    frame->Hide();
    CQELView* view = frame->GetView();
    if (arguments.view == "zoomed") {
        // As the user zooms: the view's own command.
        view->PostCommand(kCmdZoomedPage);
        gui::RunFor(200);
        std::printf("view zoomed: %s %g\n", view->Core().IsZoomed() ? "yes" : "no",
                    view->Core().GetScale());
    }
    CQELDoc& document = static_cast<CProgramDocument*>(app->GetDocument())->Document();
    // The first object chosen, the others added as a click with Shift
    // adds them: a selection of several is the document's temporary group.
    for (size_t i = 0; i < arguments.selection.size(); ++i) {
        const int index = arguments.selection[i];
        if (index <= 0 || index >= CQELObject::GetCount())
            continue;
        if (i == 0)
            document.SelectObject(CQELObject::GetAt(index), 1);
        else
            document.ToggleObjectInSelection(CQELObject::GetAt(index)->GetCenter());
    }

    int result = wxID_CANCEL;
    {
        CScriptedUserInterface boxes;
        for (const std::string& answer : ReadLines(arguments.answers)) {
            if (answer == "file")
                boxes.QueueFile(std::nullopt);
            else if (answer == "folder")
                boxes.QueueFolder(std::nullopt);
            else if (answer.rfind("folder ", 0) == 0)
                boxes.QueueFolder(CString(answer.substr(7).c_str()));
            else if (answer == "shift")
                boxes.SetKeyDown(VK_SHIFT, true);
            else if (answer.rfind("file ", 0) == 0)
                boxes.QueueFile(CString(answer.substr(5).c_str()));
            else
                boxes.QueueAnswer(AnswerCode(answer));
        }
        const bool window = arguments.editor == "navbar" || arguments.editor == "table" ||
                            arguments.editor == "colourer" || arguments.editor == "palette" ||
                            arguments.editor == "info" || arguments.editor == "savepath";
        if (window) {
            LegacyWindowRun run{arguments.editor, arguments.object, arguments.pick, arguments.modes,
                                ReadLines(arguments.script)};
            if (RunLegacyWindow(run, document) != 0) {
                std::fprintf(stderr, "qel-legacy: object %d is no %s\n", arguments.object,
                             arguments.editor == "navbar" ? "navigation bar" : "table");
                result = -1;
            } else {
                result = wxID_OK;
            }
        } else if (arguments.editor == "shading")
            result = RunShadingEditor(arguments, document, view);
        else if (arguments.editor == "sound")
            result = RunSheet(
                new COBJSoundSheet(view, &document, arguments.page, ChosenObject(arguments)),
                arguments);
        else if (arguments.editor == "behaviour")
            result = RunSheet(
                new COBJEventSheet(view, &document, arguments.page, ChosenObject(arguments)),
                arguments);
        else if (arguments.editor == "geometry")
            result = RunSheet(new COBJGeometrySheet(view, &document, ChosenObject(arguments),
                                                    arguments.extraPages),
                              arguments);
        else if (arguments.editor == "effect")
            result = RunEffectDialog(arguments, document, view);
        else if (arguments.editor == "slider")
            result = RunSliderDialog(arguments, view);
        else if (arguments.editor == "datatools")
            result = RunSheet(new COBJDataToolsDialog(view), arguments);
        else if (arguments.editor == "layout")
            result =
                RunSheet(new CQuickEditStandIn(view, document, ChosenObject(arguments)), arguments);
        else if (arguments.editor == "options") {
            result = RunSheet(new COptionPagesSheet(view, arguments.page), arguments);
            PrintBrowserBox(*frame);
        } else if (arguments.editor == "webaid")
            result =
                RunSheet(new COBJWebAidSheet("Web Aid Wizard", view, arguments.page), arguments);
        else if (arguments.editor == "logon")
            result = RunSheet(new COBJTobbinLogonDialog(view), arguments);
        else if (arguments.editor == "object")
            result = RunSheet(new COBJObjectEditorSheet(view, &document, ChosenObject(arguments)),
                              arguments);
        else if (arguments.editor == "link")
            result = RunSheet(new COBJObjectLinkDialog(view, &document), arguments);
        else if (arguments.editor == "actionlists")
            result = RunSheet(new CActionListsSheet(view), arguments);
        else
            result = RunSheet(
                new COBJActionSheet(view, &document, arguments.page, ChosenObject(arguments)),
                arguments);
        for (const CScriptedUserInterface::Question& question : boxes.Questions()) {
            std::string text = question.text.GetString();
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
                text.replace(at, 1, "\\n");
            std::printf("asked: %s\n", text.c_str());
        }
    }
    std::printf("result: %s\n", result == wxID_OK ? "ok" : "cancel");
    std::printf("modified: %s\n", document.IsModified() ? "yes" : "no");
    if (!arguments.save.empty() && !document.OnSaveDocument(arguments.save.c_str())) {
        std::fprintf(stderr, "qel-legacy: %s could not be saved\n", arguments.save.c_str());
        result = -1;
    }
    std::fflush(stdout);
    document.SetModifiedFlag(FALSE);
    frame->Close(true);
    gui::RunFor(100);
    app->ExitInstance();
    app.reset();
    ResetSession();
    ShutDownUserInterface();
    wxEntryCleanup();
    return result == -1 ? 1 : 0;
}
