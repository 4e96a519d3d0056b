/*
 * Builds a resizable dialog around one multi-line text box and fills it with an object's
 * description just before showing it modally, so the text reflects the object at that moment and
 * not at construction.
 */
#include "ui/editors/legacy/object/ObjectStatsDialog.h"

#include "model/object/QELObject.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

COBJObjectStats::COBJObjectStats(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Object Statistics", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(this, kIdObjectStatsText, "", wxDefaultPosition, wxSize(460, 360),
                            wxTE_MULTILINE | wxVSCROLL);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    ok->SetDefault();
    SetSizerAndFit(sizer);
}

int COBJObjectStats::RunModal() {
    // The read-out is made when the dialog shows; what is typed into it
    // goes nowhere.
    if (m_object) {
        // The text is held in a local string because its line ends are rewritten: "a\r\nb" becomes
        // "a\nb".
        CString text = m_object->GetDescriptionText();
        // The box breaks lines at line feeds alone.
        text.Replace("\r\n", "\n");
        // ChangeValue, unlike SetValue, sends no text event.
        m_text->ChangeValue(ToWx(text));
    }
    return ShowModal();
}
