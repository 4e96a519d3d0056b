// The "Date & Time" dialog: today's date and time in each of the locale's
// forms, one to choose. OK (or a double-click) remembers the position
// chosen; the quick form gives the remembered entry without showing.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

class COBJTextDateDialog : public wxDialog {
public:
    // `entries` as DateEntries gives them (the list keeps their order).
    COBJTextDateDialog(wxWindow* parent, std::vector<std::string> entries);

    // The text chosen with OK (empty with nothing selected).
    const std::string& Chosen() const { return m_chosen; }
    wxListBox* List() const { return m_list; }

private:
    void OnOK();

    std::vector<std::string> m_entries;
    wxListBox* m_list = nullptr;
    std::string m_chosen;
};

// The text to insert: the dialog's choice (false on Cancel) or, in quick
// mode, the remembered entry without the dialog. Today in the user's
// locale.
bool ChooseDateText(wxWindow* parent, bool quick, std::string& text);
