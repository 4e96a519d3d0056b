#include "ui/publish/PublisherSheet.h"

#include "document/FilePickers.h"
#include "document/QELDoc.h"
#include "publish/ExportProfiles.h"
#include "ui/WxText.h"
#include "ui/dialogs/EditEx.h"
#include "ui/publish/SubFoldersDialog.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// OK is this much wider than the sheet makes it: it reads "Publish".
constexpr int kPublishButtonExtraWidth = 30;

} // namespace

CProfilePage::CProfilePage(wxWindow* parent, CPublisherSheet& sheet)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet) {
    CPublisherSheetCore& core = m_sheet.Core();
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* destination = new wxStaticBoxSizer(wxVERTICAL, this, "Export Destination");
    m_ftp = new wxRadioButton(this, kProfileFtpRadioId, "FTP/FTPS", wxDefaultPosition,
                              wxDefaultSize, wxRB_GROUP);
    m_disk = new wxRadioButton(this, kProfileDiskRadioId, "Files on Disk");
    m_hosting = new wxRadioButton(this, kProfileHostingRadioId, "Zivir Hosting");
    destination->Add(m_ftp, 0, wxALL, 2);
    destination->Add(m_disk, 0, wxALL, 2);
    destination->Add(m_hosting, 0, wxALL, 2);
    left->Add(destination, 0, wxEXPAND | wxALL, 5);

    auto* format = new wxStaticBoxSizer(wxHORIZONTAL, this, "Publish Format");
    format->GetStaticBox()->SetId(kProfileFormatGroupId);
    m_html = new wxRadioButton(this, kProfileHtmlRadioId, "HTML", wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
    m_svg = new wxRadioButton(this, kProfileSvgRadioId, "SVG");
    format->Add(m_html, 0, wxALL, 2);
    format->Add(m_svg, 0, wxALL, 2);
    left->Add(format, 0, wxEXPAND | wxALL, 5);

    auto* folder = new wxStaticBoxSizer(wxVERTICAL, this, "Local Publish Directory");
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, kProfileFolderEditId, "", wxDefaultPosition, wxSize(260, -1));
    m_folder->SetMaxLength(CQELExportProfiles::kPathSize - 1);
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL);
    folderRow->Add(new wxButton(this, kProfileBrowseId, "...", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT),
                   0, wxLEFT, 4);
    folder->Add(folderRow, 0, wxEXPAND | wxALL, 2);
    auto* gatherRow = new wxBoxSizer(wxHORIZONTAL);
    m_gather = new wxCheckBox(this, kProfileGatherId, "Gather All Files (recommended)");
    gatherRow->Add(m_gather, 1, wxALIGN_CENTER_VERTICAL);
    gatherRow->Add(new wxButton(this, kProfileSubFoldersId, "Sub Folders"), 0, wxLEFT, 4);
    folder->Add(gatherRow, 0, wxEXPAND | wxALL, 2);
    left->Add(folder, 0, wxEXPAND | wxALL, 5);

    auto* name = new wxStaticBoxSizer(wxVERTICAL, this, "Profile Name");
    m_nameGroup = name->GetStaticBox();
    m_nameGroup->SetId(kProfileNameGroupId);
    m_profiles = new wxChoice(this, kProfileListId);
    name->Add(m_profiles, 0, wxEXPAND | wxALL, 2);
    left->Add(name, 0, wxEXPAND | wxALL, 5);

    m_information = new CEditEx(this, kProfileInformationId, wxDefaultPosition, wxSize(260, 330),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_NONE);
    m_information->ChangeValue(ToWx(kProfilePageInformation));
    columns->Add(left, 0, wxEXPAND);
    columns->Add(m_information, 1, wxEXPAND | wxALL, 5);
    SetSizer(columns);

    m_hosting->Show(core.HostingAvailable());

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        case kProfileFtpRadioId:
            OnDestination(kDestinationRadioFtp);
            break;
        case kProfileDiskRadioId:
            OnDestination(kDestinationRadioDisk);
            break;
        case kProfileHostingRadioId:
            OnDestination(kDestinationRadioHosting);
            break;
        case kProfileHtmlRadioId:
            OnFormat(kFormatRadioHtml);
            break;
        case kProfileSvgRadioId:
            OnFormat(kFormatRadioSvg);
            break;
        default:
            event.Skip();
        }
    });
    m_gather->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_sheet.Core().ToggleGather();
        RefreshProfilePage();
    });
    m_folder->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (!m_filling)
            CommitFolderEdit();
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kProfileBrowseId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSubFolders(); }, kProfileSubFoldersId);
    m_profiles->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnProfileSelected(); });

    RefreshProfilePage();
    UpdateProfileControls();
}

void CProfilePage::ShowFolder(const CString& folder) {
    m_filling = true;
    const wxString shown = ToWx(folder);
    if (m_folder->GetValue() != shown)
        m_folder->ChangeValue(shown);
    m_filling = false;
}

void CProfilePage::RefreshProfilePage() {
    CPublisherSheetCore& core = m_sheet.Core();
    switch (core.DestinationRadio()) {
    case kDestinationRadioFtp:
        m_ftp->SetValue(true);
        break;
    case kDestinationRadioHosting:
        m_hosting->SetValue(true);
        break;
    default:
        m_disk->SetValue(true);
        break;
    }
    m_profiles->Clear();
    for (const ProfileListEntry& entry : core.ProfileList())
        m_profiles->Append(ToWx(entry.text));
    (core.FormatRadio() == kFormatRadioSvg ? m_svg : m_html)->SetValue(true);
    const int selected = core.SelectedEntry();
    if (selected >= 0)
        m_profiles->SetSelection(selected);
    m_gather->SetValue(core.Gather());
    ShowFolder(core.LocalFolder());
    m_sheet.UpdateTitle();
    m_sheet.UpdateButtons();
}

void CProfilePage::UpdateProfileControls() {
    CPublisherSheetCore& core = m_sheet.Core();
    if (!core.HostingAvailable())
        return;
    m_hosting->Enable(core.HostingRadioEnabled());
    const bool shown = core.ProfileListShown();
    m_profiles->Show(shown);
    m_nameGroup->Show(shown);
    Layout();
}

void CProfilePage::ReloadProfilePage() {
    m_sheet.Core().LoadSettings();
    RefreshProfilePage();
    UpdateProfileControls();
}

void CProfilePage::CommitFolderEdit() {
    const CString typed = FromWx(m_folder->GetValue());
    CPublisherSheetCore& core = m_sheet.Core();
    if (typed == core.LocalFolder())
        return;
    ShowFolder(core.ChangeLocalFolder(typed));
    m_sheet.UpdateButtons();
}

void CProfilePage::OnDestination(int radio) {
    m_sheet.Core().ChooseDestinationRadio(radio);
    RefreshProfilePage();
}

void CProfilePage::OnFormat(int format) {
    m_sheet.Core().SetPublishFormat(format);
    RefreshProfilePage();
}

void CProfilePage::OnBrowse() {
    CPublisherSheetCore& core = m_sheet.Core();
    CString folder = core.LocalFolder();
    if (!BrowseForFolder(kChooseFolderTitle, folder, nullptr, this, kChooseFolderFlags))
        return;
    ShowFolder(core.ChangeLocalFolder(folder));
    m_sheet.UpdateButtons();
}

void CProfilePage::OnSubFolders() {
    CSubFoldersDialog dialog(this, m_sheet.Core().Profile());
    if (dialog.ShowModal() == wxID_OK) {
        m_sheet.Core().SubFoldersChanged();
        m_sheet.UpdateButtons();
    }
}

void CProfilePage::OnProfileSelected() {
    CPublisherSheetCore& core = m_sheet.Core();
    const int selected = m_profiles->GetSelection();
    const std::vector<ProfileListEntry> entries = core.ProfileList();
    if (selected < 0 || size_t(selected) >= entries.size())
        return;
    core.SelectProfile(entries[size_t(selected)].itemData);
    RefreshProfilePage();
    UpdateProfileControls();
}

CPublisherSheet::CPublisherSheet(wxWindow* parent, CQELDoc& document, PublisherSheetHosting hosting)
    : wxPropertySheetDialog(parent, wxID_ANY, ToWx(kPublisherTitle)),
      m_core(document, std::move(hosting)) {
    m_core.Open();
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    if (wxWindow* publish = FindWindow(wxID_OK)) {
        publish->SetLabel(ToWx(CQELDoc::GetPublishButtonText()));
        wxSize size = publish->GetBestSize();
        size.x += kPublishButtonExtraWidth;
        publish->SetMinSize(size);
    }
    m_profilePage = new CProfilePage(GetBookCtrl(), *this);
    GetBookCtrl()->AddPage(m_profilePage, "Profile");
    LayoutDialog();
    Bind(wxEVT_BUTTON, &CPublisherSheet::OnButton, this);
    UpdateTitle();
    UpdateButtons();
}

CPublisherSheet::~CPublisherSheet() {
    DestroyChildren();
}

void CPublisherSheet::UpdateButtons() {
    if (wxWindow* button = FindWindow(wxID_CANCEL))
        button->SetLabel(m_core.CancelText() ? "Cancel" : "Close");
    if (wxWindow* apply = FindWindow(wxID_APPLY))
        apply->Enable(m_core.IsModified());
}

void CPublisherSheet::UpdateTitle() {
    SetTitle(ToWx(m_core.Title()));
}

void CPublisherSheet::Apply() {
    m_profilePage->CommitFolderEdit();
    m_core.ApplySettings();
    UpdateTitle();
    UpdateButtons();
}

void CPublisherSheet::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case wxID_OK:
        Apply();
        EndModal(wxID_OK);
        return;
    case wxID_APPLY:
        Apply();
        return;
    case wxID_CANCEL:
        EndModal(wxID_CANCEL);
        return;
    default:
        event.Skip();
    }
}
