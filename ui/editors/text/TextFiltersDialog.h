// "Options and Filters": how a text object's HTML is written (its flag
// word's conversion bits), whether spelling is checked as the user types,
// and the code page of links.
#pragma once

#include "app/editors/text/TextEditSession.h"

#include <wx/dialog.h>

#include <vector>

class wxCheckBox;

class CObjTextFiltersDialog : public wxDialog {
public:
    CObjTextFiltersDialog(wxWindow* parent, TextFilterChoices& choices);
    wxCheckBox* Box(int id) const;

private:
    void ShowFiltersEnabled();
    void OnOK();

    TextFilterChoices& m_choices;
    struct BitBox {
        int id;
        DWORD bit;
        wxCheckBox* box;
    };
    std::vector<BitBox> m_bits;
    wxCheckBox* m_spelling = nullptr;
    wxCheckBox* m_localCodePage = nullptr;
};
