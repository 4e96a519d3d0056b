// The "Replace" dialog: the text to find and its replacement, whole word
// and case, where to replace, and the three actions, each of which ends the
// dialog with its number for the editor's replace loop.
#pragma once

#include "app/editors/text/TextEditSession.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxComboBox;
class wxRadioButton;

class COBJReplaceTextDialog : public wxDialog {
public:
    COBJReplaceTextDialog(wxWindow* parent, ReplaceChoices& choices);
    wxComboBox* FindBox() const { return m_find; }
    wxComboBox* ReplaceBox() const { return m_replace; }

private:
    void EndWith(int result);

    ReplaceChoices& m_choices;
    wxComboBox* m_find = nullptr;
    wxComboBox* m_replace = nullptr;
    wxCheckBox* m_wholeWord = nullptr;
    wxCheckBox* m_matchCase = nullptr;
    wxRadioButton* m_selection = nullptr;
    wxRadioButton* m_whole = nullptr;
};
