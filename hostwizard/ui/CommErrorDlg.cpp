/*
 * Shows an error text in a modal dialog, lets the user pick the upload package size and stores the
 * pick. The constructor lays out the controls and checks the radio button that matches the current
 * size; OK writes the checked size back and ends the dialog, while Help is passed to the wizard.
 * Buttons, labels and sizes are tied by index, so the two arrays in the header must keep the same
 * order.
 */
#include "hostwizard/ui/CommErrorDlg.h"

#include "hostwizard/WizardMessages.h"
#include "hostwizard/ui/WizardSheet.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CCommErrorDlg::CCommErrorDlg(wxWindow* parent, const char* text, CAcctWizard* wizard)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(GetWizardAppName())), m_text(text ? text : ""),
      m_wizard(wizard) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    messageRow->Add(new wxStaticBitmap(this, CommErrorControl::icon,
                                       wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX)),
                    0, wxALL, 10);
    auto* message = new wxStaticText(this, CommErrorControl::message, wxString::FromUTF8(m_text));
    // Wrap puts line breaks into the label itself, so it runs before SetSizerAndFit, which then
    // counts the added lines in the dialog's height. m_text keeps the unbroken text.
    message->Wrap(420);
    messageRow->Add(message, 1, wxTOP | wxRIGHT | wxBOTTOM, 10);
    top->Add(messageRow, 0, wxEXPAND);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Communication Settings");
    wxWindow* box = group->GetStaticBox();
    group->Add(
        new wxStaticText(box, wxID_ANY,
                         "Select a package size appropriate for your internet connection type."),
        0, wxALL, 5);
    // wxRB_GROUP opens the group and the radio buttons created next join it, so the hidden one has
    // to be made before the five sizes.
    m_noSize = new wxRadioButton(box, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_noSize->Hide();
    for (size_t i = 0; i < m_sizes.size(); ++i) {
        m_sizes[i] = new wxRadioButton(box, CommErrorControl::firstSize + int(i),
                                       kUploadPackageSizeLabels[i]);
        group->Add(m_sizes[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    top->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, CommErrorControl::help, "&Help"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    // Without a wizard or its data the default is 25600.
    const long defaultSize = wizard && wizard->GetData() ? wizard->GetData()->m_defaultChunkSize
                                                         : kUploadPackageSizes[1];
    // A size of 51200 checks the third button, id 1136; 30000 matches none, so the hidden button
    // takes the check.
    wxRadioButton* current = SizeButton(GetUploadChunkSize(defaultSize));
    (current ? current : m_noSize)->SetValue(true);
    ok->SetFocus();

    Bind(wxEVT_BUTTON, &CCommErrorDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CCommErrorDlg::OnHelp, this, CommErrorControl::help);
    CentreOnParent();
}

wxRadioButton* CCommErrorDlg::SizeButton(long size) const {
    for (size_t i = 0; i < m_sizes.size(); ++i)
        if (kUploadPackageSizes[i] == size)
            return m_sizes[i];
    return nullptr;
}

wxRadioButton* CCommErrorDlg::CheckedSizeButton() const {
    for (wxRadioButton* button : m_sizes)
        if (button->GetValue())
            return button;
    return nullptr;
}

// With the hidden button checked the loop stores nothing, so a size outside the five survives OK
// unchanged.
void CCommErrorDlg::OnOk(wxCommandEvent&) {
    for (size_t i = 0; i < m_sizes.size(); ++i)
        if (m_sizes[i]->GetValue())
            SetUploadChunkSize(kUploadPackageSizes[i]);
    EndModal(wxID_OK);
}

void CCommErrorDlg::OnHelp(wxCommandEvent&) {
    if (m_wizard)
        m_wizard->OpenActivePageHelp();
}
