/*
 * Runs an editing script on a project with no real window: it loads the project, turns each script
 * line into calls on the document and saves the result. RunEditScript owns the document, a silent
 * frame and a scripted user interface, and one ScriptRun works on them line by line. Answers and
 * file names are queued on the interface, so they must stand in the script before the command that
 * asks for them. Results go to the report and errors to stderr. The first line that fails ends the
 * run before the final save.
 */
#include "tools/qeltool/edit/EditScript.h"
#include "tools/qeltool/edit/EditScriptShapes.h"

#include "document/DocUndo.h"
#include "document/DocumentWindows.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returned when the script cannot be read, when a line fails, or when a project does not open and
// the load gives no code of its own.
constexpr int kScriptError = 64;
// Must equal the array size in GetRulerGuides, which is the room the caller provides.
constexpr int kMaxGuides = 32;

// The names a script can use for commands. The map is built on the first call and the same one is
// returned each time, which lets ParseCommand compare an iterator from one call with end() from
// another.
const std::map<std::string, UINT>& CommandNames() {
    static const std::map<std::string, UINT> names = {
        {"align-right", kCmdAlignRight},
        {"align-left", kCmdAlignLeft},
        {"align-centre-vertical", kCmdAlignCentreVertical},
        {"align-top", kCmdAlignTop},
        {"align-centre-horizontal", kCmdAlignCentreHorizontal},
        {"align-bottom", kCmdAlignBottom},
        {"to-front", kCmdToFront},
        {"forward", kCmdForward},
        {"back", kCmdBack},
        {"to-back", kCmdToBack},
        {"group", kCmdGroup},
        {"ungroup", kCmdUngroup},
        {"merge-path", kCmdMergeIntoPath},
        {"delete", kCmdDelete},
        {"ctrl-delete", kCmdDeleteVertexOrObject},
        {"copy", kCmdCopy},
        {"cut", kCmdCut},
        {"paste", kCmdPaste},
        {"paste-clone", kCmdPasteClone},
        {"duplicate", kCmdDuplicate},
        {"undo", kCmdUndo},
        {"redo", kCmdRedo},
        {"lock", kCmdLockUnlock},
        {"lock-all", kCmdLockAll},
        {"unlock-all", kCmdUnlockAll},
        {"hide-mouse-over", kCmdHideOnMouseOver},
        {"hide-mouse-leave", kCmdHideOnMouseLeave},
        {"hide-while-loading", kCmdHideWhileLoading},
        {"hide-after-loading", kCmdHideAfterLoading},
        {"select-all", kCmdSelectAll},
        {"select-above", kCmdSelectAbove},
        {"select-below", kCmdSelectBelow},
        {"select-left", kCmdSelectLeft},
        {"select-right", kCmdSelectRight},
        {"next-object", kCmdNextObject},
        {"previous-object", kCmdPreviousObject},
        {"next-page", kCmdNextPage},
        {"previous-page", kCmdPreviousPage},
        {"same-width", kCmdSameWidth},
        {"same-height", kCmdSameHeight},
        {"same-size", kCmdSameSize},
        {"space-horizontally", kCmdSpaceEvenlyHorizontally},
        {"space-vertically", kCmdSpaceEvenlyVertically},
        {"include", kCmdIncludeObject},
        {"include-all", kCmdIncludeOnAllPages},
        {"include-selected", kCmdIncludeOnSelectedPages},
        {"page-add", kCmdPageAdd},
        {"page-insert", kCmdPageInsert},
        {"page-copy", kCmdPageCopy},
        {"page-paste", kCmdPagePaste},
        {"page-cut", kCmdPageCut},
        {"page-delete", kCmdPageDelete},
        {"page-list-order", kCmdPageListOrder},
        {"edit-vertices", kCmdEditVertices},
        {"unattach", kCmdUnattach},
        {"color-enhance", kCmdColorEnhance},
        {"attach", kCmdAttach},
        {"text-to-path", kCmdTextToPath},
        {"page-layout-mode", kCmdPageLayoutMode},
        {"object-edit-mode", kCmdObjectEditMode},
        {"define-sound", kCmdDefineSound},
        {"rectangle", kCmdRectangle},
        {"ellipse", kCmdEllipse},
        {"polygon", kCmdPolygon},
        {"curve", kCmdCurve},
        {"text", kCmdInsertText},
        {"code-text", kCmdInsertCode},
        {"enter-html", kCmdEnterHtml},
        {"title", kCmdInsertTitle},
        {"import-html", kCmdImportHtml},
        {"text-editor", kCmdTextEditor},
        {"embed", kCmdEmbedMedia},
        {"edit-embedded", kCmdEditMedia},
        {"image", kCmdInsertImage},
        {"relative-x", kCmdRelativeHorizontalPosition},
        {"relative-y", kCmdRelativeVerticalPosition},
        {"relative-width", kCmdRelativeHorizontalSize},
        {"relative-height", kCmdRelativeVerticalSize},
        {"hide-in-desktop", kCmdToggleHiddenDesktop},
        {"hide-in-mobile", kCmdToggleHiddenMobile},
        {"copy-layout", kCmdCopyLayoutTransform},
    };
    return names;
}

// The frame of a script: ruler guides it was given, and nothing to show.
class ScriptFrame : public CDocumentFrame {
public:
    void RefreshAll() override {}
    void RefreshQuickEdit() override {}
    void SyncOutputModeCombo() override {}
    void FillObjectList() override {}
    void AfterObjectListChanged() override {}
    void NotifyNoCurrentObject() override {}
    void TakeFocus() override {}
    void SetLinksListCheck(BOOL) override {}
    void RulerTabsChanged() override {}
    void ResetEmbeddedButton(int) override {}
    // No bars and no status panes: what they would show is not kept.
    void ShowSelectionStatus(CQELObject*) override {}
    void ShowPageName(CQELScene*) override {}
    void RefreshObjectCombo(int) override {}
    void SetAlignButtons(const UINT (&)[3], UINT) override {}
    void SetCommandButton(UINT, BOOL) override {}
    void SetToolButton(int) override {}
    // No modal editor runs beside a script.
    BOOL IsCommandBlocked() const override { return FALSE; }
    // Copies the guides of one ruler into the caller's array and returns how many were copied. Any
    // ruler value other than 0 means the second list. At most 32 are handed over, in the order
    // they were added: with 40 guides the last 8 are left out.
    int GetRulerGuides(int ruler, int (&guides)[32]) const override {
        const std::vector<int>& source = m_guides[ruler ? 1 : 0];
        int count = 0;
        for (int guide : source)
            if (count < kMaxGuides)
                guides[count++] = guide;
        return count;
    }
    // Counted instead of sounded; the count runs over the whole script and Print shows it.
    void Beep() override { ++beeps; }
    // The ruler is used directly as an array index here, so it must be 0 or 1.
    void AddGuide(int ruler, int position) { m_guides[ruler].push_back(position); }
    int beeps = 0;

private:
    std::vector<int> m_guides[2];
};

// Reads a whole word as a decimal number and leaves the value untouched on failure. "-12" gives
// -12, while "12x" fails because reading stops at the x.
bool ParseInt(const std::string& text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol stops at once on the terminating null, which would
    // otherwise look like a complete number.
    if (text.empty() || *end != '\0')
        return false;
    value = int(parsed);
    return true;
}

// Takes a name from the table or, failing that, a command number above 0. "undo" gives kCmdUndo,
// "57" gives 57, and "0" or an unknown name fails.
bool ParseCommand(const std::string& text, UINT& command) {
    const auto found = CommandNames().find(text);
    if (found != CommandNames().end()) {
        command = found->second;
        return true;
    }
    int id = 0;
    if (!ParseInt(text, id) || id <= 0)
        return false;
    command = UINT(id);
    return true;
}

// Carries out script lines on objects it only refers to, so the document, the frame, the user
// interface and the report must all outlive it.
class ScriptRun {
public:
    ScriptRun(CQELDoc& document, ScriptFrame& frame, CScriptedUserInterface& ui, FILE* report)
        : m_document(document), m_frame(frame), m_ui(ui), m_report(report),
          m_shapes(document, report) {}

    // False with a message on the report for a line it cannot run.
    bool RunLine(const std::string& line, int number);
    void Finish() { m_shapes.Finish(); }

private:
    // Writes the message to stderr with the line number and returns false, so that RunLine can
    // return the call itself.
    bool Fail(int number, const std::string& message) {
        std::fprintf(stderr, "qeltool: script line %d: %s\n", number, message.c_str());
        return false;
    }
    // Reads the words from `first` on as exactly `count` numbers. One word too few or too many
    // fails, as does a word that is not a number, and the caller's branch is then passed over. For
    // "move 5 -3" with first 1 and count 2 the values are 5 and -3.
    bool Ints(const std::vector<std::string>& words, size_t first, size_t count,
              std::vector<int>& values) {
        if (words.size() != first + count)
            return false;
        values.clear();
        for (size_t i = first; i < words.size(); ++i) {
            int value = 0;
            if (!ParseInt(words[i], value))
                return false;
            values.push_back(value);
        }
        return true;
    }
    void Print();

    CQELDoc& m_document;
    ScriptFrame& m_frame;
    CScriptedUserInterface& m_ui;
    FILE* m_report;
    ScriptShapes m_shapes;
};

// Writes the state on one line so that tests can compare it. Undo and redo come from the command
// states, the same source the "state" verb uses, and a missing object or page is shown as "none".
void ScriptRun::Print() {
    CQELObject* current = CQELDoc::CurrentObject();
    CQELScene* page = GetCurrentScene();
    std::fprintf(m_report, "current %s temporary %d page %s undo %d redo %d beeps %d\n",
                 current ? current->GetName() : "none",
                 m_document.GetTemporaryGroup() != nullptr ? 1 : 0, page ? page->GetName() : "none",
                 m_document.GetCommandState(kCmdUndo).enabled ? 1 : 0,
                 m_document.GetCommandState(kCmdRedo).enabled ? 1 : 0, m_frame.beeps);
}

// Tries the verbs one after another. Most branches also check the number of words, and a line that
// does not fit its verb drops through to the shapes, then to the command names, and ends as
// unreadable. So "move 5" is not reported as a bad move: unless the shapes take it, the message is
// that the line cannot be read.
bool ScriptRun::RunLine(const std::string& line, int number) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    // Words are split at white space and there is no quoting, so a name or path in a script must
    // not contain a blank.
    for (std::string word; stream >> word;)
        words.push_back(word);
    // The test for no words must come first, since a blank line has no first word to look at. A #
    // starts a comment only at the beginning of the first word.
    if (words.empty() || words[0][0] == '#')
        return true;
    const std::string& verb = words[0];
    std::vector<int> values;

    if (verb == "layout" && words.size() == 2) {
        // 0 stands for a word that is none of the three layouts and is refused below.
        const int mode = words[1] == "both"      ? kLayoutBoth
                         : words[1] == "desktop" ? kLayoutDesktopOnly
                         : words[1] == "mobile"  ? kLayoutMobileOnly
                                                 : 0;
        if (!mode)
            return Fail(number, "unknown layout " + words[1]);
        // The mode sits in the low three bits of the layout word. They are cleared before the new
        // mode is put in, so that no bit of the old mode stays behind and the higher bits are
        // kept. The global target mode is set along with it so that the two agree.
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(mode));
        CQELMain::SetGlobalTargetMode(mode);
        return true;
    }
    if (verb == "key" && words.size() == 3) {
        const int key = words[1] == "ctrl" ? VK_CONTROL : words[1] == "shift" ? VK_SHIFT : 0;
        if (!key || (words[2] != "down" && words[2] != "up"))
            return Fail(number, "unknown key state");
        // The key stays as set for the following lines until the script changes it, so a "down"
        // needs its own "up".
        m_ui.SetKeyDown(key, words[2] == "down");
        return true;
    }
    if (verb == "answer" && words.size() == 2) {
        const std::map<std::string, int> answers = {
            {"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
        const auto found = answers.find(words[1]);
        if (found == answers.end())
            return Fail(number, "unknown answer " + words[1]);
        // Only queued here; a later command that asks a question uses it.
        m_ui.QueueAnswer(found->second);
        return true;
    }
    // The files the next file dialog hands back (several for the image
    // command), or none to cancel it.
    if (verb == "files") {
        // Everything after the verb is a path: "files a.png b.png" queues one choice of two files,
        // and "files" alone queues a cancelled dialog.
        std::vector<CString> paths(words.begin() + 1, words.end());
        if (paths.empty())
            m_ui.QueueFile(std::nullopt);
        else
            m_ui.QueueFiles(paths);
        return true;
    }
    if (verb == "page" && Ints(words, 1, 1, values)) {
        CQELScene* page = GetScene(values[0]);
        // Page numbers run from 1 to GetCount() - 1: with a count of 4, pages 1 to 3 are accepted
        // and 0 and 4 are refused.
        if (values[0] < 1 || values[0] >= CQELScene::GetCount() || !page)
            return Fail(number, "no page " + words[1]);
        m_document.SetCurrentScene(page);
        return true;
    }
    if (verb == "select" && (words.size() == 2 || words.size() == 3)) {
        // Mode 1 applies when the line gives none.
        int mode = 1;
        if (words.size() == 3 && (!ParseInt(words[2], mode) || mode < 0 || mode > 5))
            return Fail(number, "mode must be 0 to 5");
        CQELObject* object = nullptr;
        if (words[1] != "none") {
            object = FindObjectByName(words[1].c_str());
            // Objects held for undo are on no page: nothing can select them.
            if (!object || object->IsDeleted())
                return Fail(number, "no object " + words[1]);
        }
        // For "none" the object is still null here, and that null is what the document is given.
        m_document.SelectObject(object, mode);
        return true;
    }
    if ((verb == "click" || verb == "toggle") && Ints(words, 1, 2, values)) {
        const POINT point = {values[0], values[1]};
        if (verb == "click")
            m_document.SelectObjectAtPoint(point, 0, nullptr, FALSE);
        else
            m_document.ToggleObjectInSelection(point);
        return true;
    }
    if (verb == "band" && Ints(words, 1, 4, values)) {
        // The four numbers are in RECT order: left, top, right, bottom.
        const RECT rect = {values[0], values[1], values[2], values[3]};
        m_document.SelectObjects(rect, 0, POINT{0, 0});
        return true;
    }
    if (verb == "paste-position" && Ints(words, 1, 2, values)) {
        m_document.SetPastePosition(POINT{values[0], values[1]});
        return true;
    }
    if (verb == "move" && Ints(words, 1, 2, values)) {
        CQELObject* current = CQELDoc::CurrentObject();
        if (!current)
            return Fail(number, "nothing selected to move");
        // The undo step has to be recorded before the move, while the object still has its old
        // position; recorded afterwards, undo would bring back the moved one. The document is told
        // of the change last, when the new position is in place.
        m_document.RecordUndoCurrentObject();
        current->MoveBy(values[0], values[1]);
        m_document.NotifyObjectChanged(current);
        return true;
    }
    if (verb == "guide" && words.size() == 3) {
        int position = 0;
        if ((words[1] != "horizontal" && words[1] != "vertical") || !ParseInt(words[2], position))
            return Fail(number, "guide horizontal|vertical POSITION");
        // List 0 holds the horizontal guides and list 1 the vertical ones, matching the index
        // GetRulerGuides reads.
        m_frame.AddGuide(words[1] == "horizontal" ? 0 : 1, position);
        return true;
    }
    if (verb == "state" && words.size() == 2) {
        UINT command = 0;
        if (!ParseCommand(words[1], command))
            return Fail(number, "unknown command " + words[1]);
        // Asks for the state without running the command. The report repeats the word as the
        // script wrote it, so a number stays a number.
        const CQELDoc::CommandState state = m_document.GetCommandState(command);
        std::fprintf(m_report, "state %s %d %d\n", words[1].c_str(), state.enabled ? 1 : 0,
                     state.checked ? 1 : 0);
        return true;
    }
    if (verb == "print" && words.size() == 1) {
        Print();
        return true;
    }
    std::string shapeError;
    // True means that the shapes took the line, and the error text then tells whether it worked.
    // They are asked before the command names, so a word known to both goes to the shapes.
    if (m_shapes.RunLine(words, shapeError))
        return shapeError.empty() ? true : Fail(number, shapeError);
    UINT command = 0;
    // A command can be written as "command undo", as "command" with its number, or as the bare
    // name "undo". A bare number is not accepted, because a line without the word "command" must
    // be in the name table.
    const bool byId = verb == "command" && words.size() == 2;
    if ((byId && ParseCommand(words[1], command)) ||
        (!byId && words.size() == 1 && CommandNames().count(verb) && ParseCommand(verb, command))) {
        // False from the document means it does not carry out this command, and the script stops
        // there.
        if (!m_document.OnEditCommand(command))
            return Fail(number, "command " + std::to_string(command) + " is not built");
        return true;
    }
    return Fail(number, "cannot read \"" + line + "\"");
}

} // namespace

int RunEditScript(const char* in, const char* script, const char* out, FILE* report) {
    // The script is opened first, so an unreadable one ends the run before the project is loaded.
    std::ifstream lines(script);
    if (!lines) {
        std::fprintf(stderr, "qeltool: cannot read %s\n", script);
        return kScriptError;
    }
    // A script run changes no settings and no project number of the user.
    SetDocumentAutomatedRun(true);
    // Locals are destroyed in reverse order, so the frame and the user interface are still there
    // while the document, which was given the frame's address, goes away. Keep them declared
    // before it.
    CScriptedUserInterface ui;
    ScriptFrame frame;
    CQELDoc document;
    document.SetFrame(&frame);
    if (!document.OpenProject(in, kOpenProject)) {
        std::fprintf(stderr, "qeltool: cannot open %s\n", in);
        // The load's own code is preferred, with kScriptError in place of a 0, so a failed open
        // never returns the value that means success.
        return document.LastLoadResult() ? document.LastLoadResult() : kScriptError;
    }
    // Makes the page the load left current the document's page too, before any line runs.
    document.SetCurrentScene(GetCurrentScene());
    ScriptRun run(document, frame, ui, report);
    std::string line;
    // The number of questions already reported. The list of questions only gets read here, so this
    // position is what keeps a question from being printed twice.
    size_t questionsShown = 0;
    // Blank lines and comments are counted too, so the number in a message is the line's place in
    // the script.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!run.RunLine(line, number))
            return kScriptError;
        // Questions are printed right after the line that raised them: if two were reported before
        // and the list now has three, only the third is written.
        for (; questionsShown < ui.Questions().size(); ++questionsShown)
            std::fprintf(report, "question %s\n",
                         static_cast<const char*>(ui.Questions()[questionsShown].text));
    }
    // The shapes finish before the save, and the loop after this reports any question not yet
    // printed.
    run.Finish();
    for (; questionsShown < ui.Questions().size(); ++questionsShown)
        std::fprintf(report, "question %s\n",
                     static_cast<const char*>(ui.Questions()[questionsShown].text));
    // The save's result is also the result of the run, with 0 for success.
    const int saved = document.SaveToFile(out);
    if (saved != 0)
        std::fprintf(stderr, "qeltool: saving %s gives %d\n", out, saved);
    return saved;
}
