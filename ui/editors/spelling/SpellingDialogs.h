// The spelling engine's three windows over the text editor: the check
// dialog (one misspelled word at a time, with its suggestions), Spelling
// Preferences (automatic correction, the dictionary's language) and
// Dictionaries (the user's own word list).
#pragma once

#include "app/editors/text/TextEditSession.h"

#include <wx/dialog.h>

#include <functional>

class CSpellingEngine;
class CTextSpellCheck;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxTextCtrl;

class CSpellCheckDialog : public wxDialog {
public:
    // The run is stopped on its first misspelled word. `wordPlace` gives
    // the screen rectangle of the word shown, which the dialog keeps clear
    // of.
    CSpellCheckDialog(wxWindow* parent, CTextSpellCheck& check,
                      std::function<wxRect()> wordPlace = {});

private:
    // The run's current word into the boxes; the dialog ends with the run.
    void ShowWord(bool more);
    void KeepClearOfWord();

    CTextSpellCheck& m_check;
    std::function<wxRect()> m_wordPlace;
    wxTextCtrl* m_word = nullptr;
    wxTextCtrl* m_changeTo = nullptr;
    wxListBox* m_suggestions = nullptr;
};

class CSpellingPreferencesDialog : public wxDialog {
public:
    CSpellingPreferencesDialog(wxWindow* parent, SpellingPreferenceChoices& choices);

private:
    void OnOK();

    SpellingPreferenceChoices& m_choices;
    wxCheckBox* m_autoCorrect = nullptr;
    wxChoice* m_language = nullptr;
};

class CDictionariesDialog : public wxDialog {
public:
    CDictionariesDialog(wxWindow* parent, CSpellingEngine& engine);

private:
    void Fill(const wxString& selected);
    void AddWord();
    void RemoveWord();

    CSpellingEngine& m_engine;
    wxTextCtrl* m_entry = nullptr;
    wxListBox* m_words = nullptr;
};
