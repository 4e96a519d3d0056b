/*
 * Lays out one name field per sub-folder category and ties the fields to a rules object made from
 * the profile. Each edit goes to the rules first, then the fields are reloaded from them, so the
 * dialog displays what the rules hold. The profile itself is written only at the end, when OK
 * passes the rules' check.
 */
#include "ui/publish/SubFoldersDialog.h"

#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CSubFoldersDialog::CSubFoldersDialog(wxWindow* parent, CQELExportProfiles* profile)
    : wxDialog(parent, wxID_ANY, ToWx(kSubFoldersTitle)), m_profile(profile) {
    // Without a profile m_core stays null, and the methods below test m_core, not m_profile, to
    // see whether there is anything to edit.
    if (m_profile)
        m_core = std::make_unique<CSubFoldersCore>(*m_profile);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* information =
        new wxStaticText(this, kSubFoldersInformationId, ToWx(kSubFoldersInformation),
                         wxDefaultPosition, wxDefaultSize);
    information->Wrap(420);
    top->Add(information, 0, wxALL, 10);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    grid->AddGrowableCol(1);
    for (const SubFolderCategory& category : kSubFolderCategories) {
        auto* label = new wxStaticText(this, wxID_ANY, category.label);
        auto* edit = new wxTextCtrl(this, category.editId, "", wxDefaultPosition, wxSize(200, -1),
                                    category.readOnly ? wxTE_READONLY : 0);
        edit->SetMaxLength(kSubFolderNameLimit);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(edit, 1, wxEXPAND);
        m_edits[category.editId] = edit;
        // The hidden categories and, while more categories are off, the
        // lower ones (which never come back: the switch that shows them is
        // hidden too).
        if (category.hidden || category.lower) {
            // Hidden before the final fit, since a sizer gives hidden windows no space. The edit
            // still exists in m_edits, so its text is loaded and checked like the others.
            label->Hide();
            edit->Hide();
        }
        // The handler keeps a reference into kSubFolderCategories, so the table's entries must
        // outlive the dialog.
        edit->Bind(wxEVT_TEXT, [this, &category](wxCommandEvent&) { OnTextChanged(category); });
    }
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_use = new wxCheckBox(this, kUseSubFoldersId, "Use Sub Folders");
    top->Add(m_use, 0, wxALL, 10);
    auto* more = new wxCheckBox(this, kMoreCategoriesId, "Use More Categories");
    auto* defaults = new wxButton(this, kSetDefaultsId, "Set Defaults");
    auto* clear = new wxButton(this, kClearAllId, "Clear All");
    more->Hide();
    defaults->Hide();
    clear->Hide();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(more, 0, wxALIGN_CENTER_VERTICAL);
    buttons->Add(defaults, 0, wxLEFT, 4);
    buttons->Add(clear, 0, wxLEFT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    if (m_core) {
        m_use->SetValue(m_core->UseSubFolders());
        ShowTexts();
    }
    // The click has already flipped the box; setting it again from the rules keeps the two in step
    // whatever the toggle decided.
    m_use->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_core->ToggleUseSubFolders();
        m_use->SetValue(m_core->UseSubFolders());
        ShowTexts();
    });
    // This handler does not skip the event, so the stock OK handling does not run and a refused
    // name leaves the dialog open. Cancel keeps the stock handling.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (TryOk())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

int CSubFoldersDialog::ShowModal() {
    if (!m_core) {
        AfxMessageBox(kNullProfileMessage);
        return wxID_CANCEL;
    }
    CentreOnParent();
    return wxDialog::ShowModal();
}

wxTextCtrl* CSubFoldersDialog::Edit(int editId) const {
    const auto found = m_edits.find(editId);
    return found == m_edits.end() ? nullptr : found->second;
}

void CSubFoldersDialog::ShowTexts() {
    m_filling = true;
    for (const SubFolderCategory& category : kSubFolderCategories) {
        const wxString text = ToWx(m_core->Text(category.value));
        wxTextCtrl* edit = m_edits[category.editId];
        // Rewriting an equal text would move the insertion point while the user types.
        // ChangeValue, unlike SetValue, sends no text event.
        if (edit->GetValue() != text)
            edit->ChangeValue(text);
    }
    m_filling = false;
}

void CSubFoldersDialog::OnTextChanged(const SubFolderCategory& category) {
    if (m_filling || !m_core)
        return;
    const CString message =
        m_core->SetText(category.value, FromWx(m_edits[category.editId]->GetValue()));
    // Reloaded before the message, so the fields already show what the rules kept when the box
    // opens.
    ShowTexts();
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

bool CSubFoldersDialog::TryOk() {
    if (!m_core)
        return false;
    // The fields are reloaded whether or not the check refuses, so any name it altered is visible.
    const std::optional<SubFolderRefusal> refusal = m_core->Check();
    ShowTexts();
    if (refusal) {
        AfxMessageBox(refusal->message, MB_OK | MB_ICONEXCLAMATION);
        // The refused name may belong to a hidden category, whose field cannot take the focus.
        if (wxTextCtrl* edit = Edit(refusal->editId))
            if (edit->IsShown())
                edit->SetFocus();
        return false;
    }
    // m_profile is not null here, because m_core exists only when a profile was given.
    m_core->Store(*m_profile);
    return true;
}
