// A text editor host for the benchmarks: the window's side, doing nothing a
// measurement would notice.
#pragma once

#include "app/editors/text/TextEditSession.h"
#include "platform/ui/UserInterface.h"

#include <vector>

// Stands in for the window by answering every call at once, without waiting for a user. Questions
// get No or Cancel, dialogs report that nothing was accepted, and notifications are dropped. The
// one piece of state is the name box text, which is read back but never written here.
class QuietHost : public CTextEditorHost {
public:
    int Ask(const char*) override { return IDNO; }
    void Tell(const char*) override {}
    int AskYesNo(const char*, bool) override { return IDNO; }
    void Inform(const char*) override {}
    void FillNameBox(const std::vector<CString>&, const char*) override {}
    CString NameBoxText() override { return name; }
    // Reports no match and leaves the three output references untouched, so a caller must not read
    // them afterwards.
    bool FindListedFace(const char*, CString&, BYTE&, BYTE&) override { return false; }
    void KindLayoutChanged() override {}
    void SetRulerPosition(int) override {}
    int RulerPosition() override { return 0; }
    bool RulerWidthChanged() override { return false; }
    void ClearRulerWidthChanged() override {}
    void AddObjectToList(CQELObject*) override {}
    void UpdateAllViews() override {}
    void ShowTipFullJustify() override {}
    bool RunLinkEditor(LinkEditorFields&) override { return false; }
    int AskOkCancel(const char*) override { return IDCANCEL; }
    void OpenLink(const char*) override {}
    void PostCommand(int) override {}
    void ShowLinkMenu(POINT) override {}
    void ShowLinkStatus(const char*) override {}
    bool RunFiltersDialog(TextFilterChoices&) override { return false; }
    int RunReplaceDialog(ReplaceChoices&) override { return IDCANCEL; }
    void Beep() override {}
    void RunSpellCheck(CTextSpellCheck&) override {}
    bool RunSpellingPreferences(SpellingPreferenceChoices&) override { return false; }
    void RunDictionaries(CSpellingEngine&) override {}
    // Public so that a benchmark can set the text NameBoxText returns; it starts empty, and
    // FillNameBox does not change it.
    CString name;
};
