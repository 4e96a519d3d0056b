/*
 * Drives three spelling windows, each a thin layer over an object passed in by reference. The
 * check dialog sends a button's action to the run and hands the answer to ShowWord, which either
 * shows the next word or ends the dialog. The preferences dialog copies its controls into the
 * caller's choices on OK. The dictionaries dialog changes the engine's word list at once and then
 * reloads its list box from the engine, so its Close button has nothing to undo or save.
 */
#include "ui/editors/spelling/SpellingDialogs.h"

#include "app/editors/spelling/SpellingEngine.h"
#include "app/editors/text/TextSpellCheck.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

wxString Text(const std::string& text) {
    return ToWx(text.c_str());
}

std::string Plain(const wxString& text) {
    return FromWx(text).GetString();
}

} // namespace

// ---- The check dialog ----------------------------------------------------------------------

CSpellCheckDialog::CSpellCheckDialog(wxWindow* parent, CTextSpellCheck& check,
                                     std::function<wxRect()> wordPlace)
    : wxDialog(parent, wxID_ANY, "Spelling"), m_check(check), m_wordPlace(std::move(wordPlace)) {
    // Dialog units are measured from the dialog's font, so the font is set before any position or
    // size is converted.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(230, 140));
    new wxStaticText(this, wxID_ANY, "Not in dictionary:", at(6, 8));
    m_word = new wxTextCtrl(this, wxID_ANY, wxEmptyString, at(66, 6), size(100, 13), wxTE_READONLY);
    new wxStaticText(this, wxID_ANY, "Change &to:", at(6, 26));
    m_changeTo = new wxTextCtrl(this, wxID_ANY, wxEmptyString, at(66, 24), size(100, 13));
    new wxStaticText(this, wxID_ANY, "&Suggestions:", at(6, 44));
    m_suggestions = new wxListBox(this, wxID_ANY, at(66, 42), size(100, 92));
    auto* change = new wxButton(this, wxID_ANY, "&Change", at(174, 6), size(50, 14));
    auto* ignore = new wxButton(this, wxID_ANY, "&Ignore", at(174, 24), size(50, 14));
    auto* ignoreAll = new wxButton(this, wxID_ANY, "I&gnore All", at(174, 42), size(50, 14));
    auto* add = new wxButton(this, wxID_ANY, "&Add", at(174, 60), size(50, 14));
    new wxButton(this, wxID_CANCEL, "Close", at(174, 120), size(50, 14));
    change->SetDefault();
    SetEscapeId(wxID_CANCEL);
    // The text in the box is used whether it came from a suggestion or was typed. The result tells
    // ShowWord whether the run has stopped on another word.
    change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ShowWord(m_check.Change(Plain(m_changeTo->GetValue())));
    });
    ignore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowWord(m_check.Ignore()); });
    ignoreAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowWord(m_check.IgnoreAll()); });
    // Two answers come back: whether the word was added, which decides the bell, and whether there
    // is a word to show. The display is refreshed in both cases.
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        bool added = false;
        const bool more = m_check.Add(added);
        if (!added)
            wxBell();
        ShowWord(more);
    });
    // A single click only copies the suggestion into the edit, where it can still be altered; a
    // double-click below applies it at once.
    m_suggestions->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        m_changeTo->ChangeValue(event.GetString());
    });
    m_suggestions->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
        ShowWord(m_check.Change(Plain(event.GetString())));
    });
    CentreOnParent();
    // The run already stands on its first word, so that word is shown without moving on. When the
    // run is done or has no word, the boxes stay empty.
    ShowWord(!m_check.Done() && !m_check.Word().empty());
}

void CSpellCheckDialog::ShowWord(bool more) {
    if (!more) {
        // The constructor also comes through here, before the dialog is shown modally, and
        // EndModal may be called only on a modal dialog.
        if (IsModal())
            EndModal(wxID_OK);
        return;
    }
    m_word->ChangeValue(Text(m_check.Word()));
    const std::vector<std::string> suggestions = m_check.Suggestions();
    m_suggestions->Clear();
    for (const std::string& suggestion : suggestions)
        m_suggestions->Append(Text(suggestion));
    // The first suggestion is offered as the replacement, so Enter accepts it. With "teh" and the
    // suggestions "the" and "ten", the edit shows "the"; with no suggestions it shows "teh"
    // itself, to be corrected by hand.
    if (!suggestions.empty()) {
        m_suggestions->SetSelection(0);
        m_changeTo->ChangeValue(Text(suggestions.front()));
    } else {
        m_changeTo->ChangeValue(Text(m_check.Word()));
    }
    // With the whole text selected, typing replaces the proposal.
    m_changeTo->SetFocus();
    m_changeTo->SelectAll();
    KeepClearOfWord();
}

// Runs for each word shown, because the next word may lie under the dialog. An empty rectangle, or
// one the dialog does not touch, leaves the dialog where the user put it.
void CSpellCheckDialog::KeepClearOfWord() {
    if (!m_wordPlace)
        return;
    const wxRect word = m_wordPlace();
    const wxRect place = GetScreenRect();
    if (word.IsEmpty() || !place.Intersects(word))
        return;
    // Below the word when the screen has room, else above it.
    const int screen = wxGetDisplaySize().GetHeight();
    const int gap = FromDIP(8);
    // Only the vertical position changes. For a word from 680 to 700 on a screen 800 high, with a
    // gap of 8 and a dialog 300 high, 708 + 300 passes the screen's end, so the top becomes 680 -
    // 8 - 300 = 372. A result above the screen is held at 0.
    int top = word.GetBottom() + gap;
    if (top + place.height > screen)
        top = std::max(0, word.GetTop() - gap - place.height);
    Move(place.x, top);
}

// ---- Spelling Preferences ------------------------------------------------------------------

CSpellingPreferencesDialog::CSpellingPreferencesDialog(wxWindow* parent,
                                                       SpellingPreferenceChoices& choices)
    : wxDialog(parent, wxID_ANY, "Spelling Preferences"), m_choices(choices) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(214, 64));
    new wxStaticBox(this, wxID_ANY, "Options", at(4, 2), size(150, 56));
    m_autoCorrect = new wxCheckBox(this, wxID_ANY, "Correct &automatically from the table",
                                   at(10, 14), size(140, 10));
    m_autoCorrect->SetValue(m_choices.autoCorrect);
    new wxStaticText(this, wxID_ANY, "&Language:", at(10, 34));
    wxArrayString languages;
    for (const std::string& language : m_choices.languages)
        languages.Add(Text(language));
    m_language = new wxChoice(this, wxID_ANY, at(52, 32), size(96, 14), languages);
    // A stored language that is not in the list leaves nothing selected, and OnOK then keeps the
    // stored name.
    m_language->SetStringSelection(Text(m_choices.language));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(160, 6), size(50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(160, 23), size(50, 14));
    ok->SetDefault();
    // The event is not skipped, so wxDialog's own OK handling does not run and OnOK has to end the
    // dialog itself.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    CentreOnParent();
}

// The choices are written only here, so Cancel leaves them as they were.
void CSpellingPreferencesDialog::OnOK() {
    m_choices.autoCorrect = m_autoCorrect->GetValue();
    if (m_language->GetSelection() != wxNOT_FOUND)
        m_choices.language = Plain(m_language->GetStringSelection());
    EndModal(wxID_OK);
}

// ---- Dictionaries -----------------------------------------------------------------------------

CDictionariesDialog::CDictionariesDialog(wxWindow* parent, CSpellingEngine& engine)
    : wxDialog(parent, wxID_ANY, "Dictionaries"), m_engine(engine) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(200, 140));
    new wxStaticText(this, wxID_ANY, "&Word:", at(6, 8));
    // Without wxTE_PROCESS_ENTER the edit would not send the Enter event that adds the word.
    m_entry =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, at(40, 6), size(100, 13), wxTE_PROCESS_ENTER);
    new wxStaticText(this, wxID_ANY, "&User words:", at(6, 26));
    m_words = new wxListBox(this, wxID_ANY, at(40, 36), size(100, 98));
    auto* add = new wxButton(this, wxID_ANY, "&Add", at(146, 6), size(50, 14));
    auto* remove = new wxButton(this, wxID_ANY, "&Remove", at(146, 24), size(50, 14));
    new wxButton(this, wxID_CANCEL, "Close", at(146, 120), size(50, 14));
    SetEscapeId(wxID_CANCEL);
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddWord(); });
    m_entry->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { AddWord(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveWord(); });
    m_words->Bind(wxEVT_LISTBOX,
                  [this](wxCommandEvent& event) { m_entry->ChangeValue(event.GetString()); });
    Fill(wxEmptyString);
    m_entry->SetFocus();
    CentreOnParent();
}

// Rebuilds the list from the engine instead of patching it, so it shows the words and the order
// the engine holds. An empty argument leaves nothing selected.
void CDictionariesDialog::Fill(const wxString& selected) {
    m_words->Clear();
    for (const std::string& word : m_engine.UserWords())
        m_words->Append(Text(word));
    if (!selected.empty())
        m_words->SetStringSelection(selected);
}

void CDictionariesDialog::AddWord() {
    // The word as PlainSpellingWord returns it is what gets added and then selected, not the raw
    // typed text. When it is empty or the engine refuses it, the bell sounds and the typed text
    // stays to be corrected.
    const std::string word = PlainSpellingWord(Plain(m_entry->GetValue()));
    if (word.empty() || !m_engine.AddUserWord(word)) {
        wxBell();
        return;
    }
    Fill(Text(word));
    m_entry->Clear();
    m_entry->SetFocus();
}

// A word just added is left selected by AddWord, so pressing Remove straight afterwards takes it
// out again although the edit is empty. After a removal nothing is selected, so a second press
// does not run on into the next word.
void CDictionariesDialog::RemoveWord() {
    // The selected word, else the typed one.
    wxString chosen = m_words->GetStringSelection();
    if (chosen.empty())
        chosen = m_entry->GetValue();
    if (chosen.empty() || !m_engine.RemoveUserWord(Plain(chosen))) {
        wxBell();
        return;
    }
    Fill(wxEmptyString);
    m_entry->Clear();
    m_entry->SetFocus();
}
