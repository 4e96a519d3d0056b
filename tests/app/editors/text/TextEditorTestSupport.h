// The text editor's session tests' host and fixture: a host that records
// what the session asks (and answers from scripts), and a new project with
// a text of a kind opened in a session over a windowless engine.
#pragma once

#include "app/editors/text/TextEditSession.h"
#include "app/editors/text/TextEditorRules.h"

#include "document/QELDoc.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texttest {

// Requests from the session land in public record fields, and its answers come from public script
// fields that a test sets before the call. The vectors grow until a test clears them, so a test
// that checks a count over several runs has to clear them in between.
class RecordingEditorHost : public CTextEditorHost {
public:
    int Ask(const char* question) override {
        questions.push_back(question);
        return answer;
    }
    void Tell(const char* message) override { messages.push_back(message); }
    // The default button the session passes is ignored. Each call uses up the front answer: with
    // {IDYES, IDNO} the first question gets Yes, the second No, and a third finds the list empty
    // and gets No.
    int AskYesNo(const char* question, bool) override {
        questions.push_back(question);
        if (yesNoAnswers.empty())
            return IDNO;
        const int next = yesNoAnswers.front();
        yesNoAnswers.erase(yesNoAnswers.begin());
        return next;
    }
    void Inform(const char* message) override { messages.push_back(message); }
    // The list is replaced, not added to, so names holds the last fill only. selected is assigned
    // to a std::string and must not be null.
    void FillNameBox(const std::vector<CString>& entries, const char* selected) override {
        names.clear();
        for (const CString& name : entries)
            names.push_back(name.GetString());
        nameBox = selected;
    }
    CString NameBoxText() override { return CString(nameBox.c_str()); }
    // The outputs are filled for an unlisted face too: "Verdana" comes back in listed, with false.
    // Only the return value tells whether the face is listed.
    bool FindListedFace(const char* face, CString& listed, BYTE& charSet, BYTE& pitch) override {
        listed = face;
        charSet = 0;
        pitch = 0;
        return std::string(face) == "Arial" || std::string(face) == "Courier New";
    }
    void KindLayoutChanged() override { ++layouts; }
    // Sets the position without raising rulerDragged. A test that plays a drag has to set both
    // ruler and rulerDragged itself.
    void SetRulerPosition(int width) override { ruler = width; }
    int RulerPosition() override { return ruler; }
    bool RulerWidthChanged() override { return rulerDragged; }
    void ClearRulerWidthChanged() override { rulerDragged = false; }
    void AddObjectToList(CQELObject* object) override { listed.push_back(object); }
    void UpdateAllViews() override { ++viewUpdates; }
    void ShowTipFullJustify() override { ++justifyTips; }
    bool RunLinkEditor(LinkEditorFields& fields) override {
        // Copied before the script runs, so shownLinks keeps what the session offered and not what
        // the script then made of it.
        shownLinks.push_back(fields);
        if (!linkEditor)
            return false;
        linkEditor(fields);
        return true;
    }
    int AskOkCancel(const char* question) override {
        questions.push_back(question);
        return okCancelAnswer;
    }
    void OpenLink(const char* address) override { opened.push_back(address); }
    void PostCommand(int command) override { posted.push_back(command); }
    void ShowLinkMenu(POINT) override { ++linkMenus; }
    void ShowLinkStatus(const char* text) override { status = text; }
    // Only the last choices shown are kept, unlike the Link Editor's and Replace dialog's lists.
    // They too are copied before the script changes them.
    bool RunFiltersDialog(TextFilterChoices& choices) override {
        shownFilters = choices;
        if (!filters)
            return false;
        filters(choices);
        return true;
    }
    int RunReplaceDialog(ReplaceChoices& choices) override {
        shownReplace.push_back(choices);
        if (replaceSteps.empty())
            return IDCANCEL;
        // The step is copied out before the erase, which would otherwise destroy the function
        // about to be called. An empty list answers IDCANCEL, so a Replace run whose steps are
        // used up still comes to an end.
        const auto step = replaceSteps.front();
        replaceSteps.erase(replaceSteps.begin());
        return step(choices);
    }
    void Beep() override { ++beeps; }
    void RunSpellCheck(CTextSpellCheck& check) override {
        ++spellChecks;
        if (spellCheck)
            spellCheck(check);
    }
    bool RunSpellingPreferences(SpellingPreferenceChoices& choices) override {
        shownPreferences = choices;
        if (!preferences)
            return false;
        preferences(choices);
        return true;
    }
    void RunDictionaries(CSpellingEngine& engine) override {
        ++dictionaryDialogs;
        if (dictionaries)
            dictionaries(engine);
    }

    // Stays the answer to every Ask() until a test changes it; yesNoAnswers, by contrast, is used
    // up.
    int answer = IDYES;
    std::vector<int> yesNoAnswers; // in turn, then No
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<std::string> names;
    std::string nameBox;
    int layouts = 0;
    int ruler = 0;
    bool rulerDragged = false;
    // Plain pointers as the session handed them over; the host does not delete them.
    std::vector<CQELObject*> listed;
    int viewUpdates = 0;
    int justifyTips = 0;
    // The Link Editor: what it was shown, and what "the user" does before OK
    // (none: Cancel).
    std::vector<LinkEditorFields> shownLinks;
    std::function<void(LinkEditorFields&)> linkEditor;
    int okCancelAnswer = IDOK;
    std::vector<std::string> opened;
    std::vector<int> posted;
    int linkMenus = 0;
    std::string status;
    TextFilterChoices shownFilters;
    std::function<void(TextFilterChoices&)> filters;
    std::vector<ReplaceChoices> shownReplace;
    // Each pass of the Replace dialog: changes the choices, gives the button.
    std::vector<std::function<int(ReplaceChoices&)>> replaceSteps;
    int beeps = 0;
    // The check dialog: what "the user" does with the run (none: Close at
    // once).
    int spellChecks = 0;
    std::function<void(CTextSpellCheck&)> spellCheck;
    SpellingPreferenceChoices shownPreferences;
    std::function<void(SpellingPreferenceChoices&)> preferences;
    int dictionaryDialogs = 0;
    std::function<void(CSpellingEngine&)> dictionaries;
};

class TextEditSessionTest : public ModelSettingsTest {
protected:
    // The frame and the view are attached before OnNewDocument(), and the page is read after it,
    // once there is a current scene. If the assertion fails, SetUp() ends there and googletest
    // skips the test's body.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        m_document->SetCurrentScene(m_page);
    }
    void TearDown() override {
        // The session was given the document's address, so it goes first. The engine stays until
        // the fixture itself is destroyed.
        m_session.reset();
        m_document.reset();
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }
    // A text of the kind on the page, opened in a session.
    CQELObject* Open(int kind, const char* content = "", bool onPage = true,
                     bool noPositioning = false) {
        // With onPage false the object is not added to the page; the session is told the page by
        // SetNewObjectPage() instead, as for an object still to be placed.
        auto* text = new CQELText(kind);
        text->SetText(content);
        auto* object = new CQELObject();
        object->SetGeometry(text);
        if (onPage)
            m_page->AddObject(object);
        // A session holds ranges of its engine: it goes before the engine.
        m_session.reset();
        // Each Open() gets a new engine and a new session, so selection, text limit and modified
        // flag start over. m_host is kept, and with it all its records and scripts.
        m_engine = std::make_unique<CRichEditCore>();
        m_engine->SetClientSize(500, 300);
        m_session = std::make_unique<CTextEditSession>(*m_engine, m_host);
        // The document, text, object and rectangle are handed over before PrepareControl(),
        // ReadSettings() and LoadText(), which work on what the session was given.
        m_session->SetDocument(m_document.get());
        m_session->SetText(text);
        m_session->SetObject(object);
        m_session->SetObjectRect(object->GetGeometryRect());
        if (!onPage)
            m_session->SetNewObjectPage(m_page);
        m_session->SetNoPositioning(noPositioning);
        m_session->PrepareControl();
        m_session->ReadSettings();
        m_session->LoadText(false);
        m_session->SetTextWidth(400, 300);
        // Loading and setting the width may count as changes. Clearing the flag last means that a
        // later GetModify() speaks of the test's own edits.
        m_engine->SetModify(false);
        m_host.nameBox = text->GetName();
        return object;
    }
    CQELText* Text() { return m_session->Text(); }
    // Types at the end of the text wherever the caret was. Both ends of the selection are the text
    // length, so nothing is overwritten. AfterTyped() is not called here; a test that needs it
    // calls it itself.
    void Type(const char* text) {
        m_engine->SetSel(-1, -1);
        m_engine->SetSel(m_engine->GetTextLength(), m_engine->GetTextLength());
        m_engine->TypeText(text);
    }
    // The default handed to the profile lookup, so that a key never written can be told from one
    // that holds 0.
    static constexpr int kUnset = -12345;
    static int SettingNumber(const char* key) {
        return int(GetProfileInt(kTextEditorSection, key, kUnset));
    }
    static std::string Setting(const char* key) {
        return std::string(GetProfileString(kTextEditorSection, key, "<none>").GetString());
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    // Borrowed from GetCurrentScene() in SetUp(); the fixture does not delete it.
    CQELScene* m_page = nullptr;
    RecordingEditorHost m_host;
    std::unique_ptr<CRichEditCore> m_engine;
    // Declared last on purpose: members are destroyed in reverse order, so the session goes before
    // the engine and the host it was built on.
    std::unique_ptr<CTextEditSession> m_session;
};

} // namespace texttest
