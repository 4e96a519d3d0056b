/*
 * Runs the publisher sheet: a profile page, an FTP page and, where hosting is available, a hosting
 * page, over one shared CPublisherSheetCore. The pages hold controls and little else: a handler
 * passes the user's change to a core, shows again what the core made of it and lets the sheet
 * update its buttons. The FTP and hosting pages load their contents when their tab is chosen,
 * because the profile may have changed in between. Text that is committed on losing the focus is
 * committed once more by Apply before the settings are stored. Publish is Apply followed by the
 * end of the dialog with wxID_OK, and the caller then starts the run.
 */
#include "ui/publish/PublisherSheet.h"

#include "app/view/ViewCommands.h"
#include "document/FilePickers.h"
#include "document/QELDoc.h"
#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/hosting/SendraBridge.h"
#include "ui/WxText.h"
#include "ui/dialogs/EditEx.h"
#include "ui/publish/FtpDirectoryDialog.h"
#include "ui/publish/SubFoldersDialog.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// OK is this much wider than the sheet makes it: it reads "Publish".
constexpr int kPublishButtonExtraWidth = 30;

} // namespace

// Builds the controls, binds them and fills them last. The sheet must have opened its core before
// this, and its title and button updates are already called from here, while the other pages do
// not exist yet; they use the core and look buttons up by id, so that works.
CProfilePage::CProfilePage(wxWindow* parent, CPublisherSheet& sheet)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet) {
    CPublisherSheetCore& core = m_sheet.Core();
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* destination = new wxStaticBoxSizer(wxVERTICAL, this, "Export Destination");
    // wxRB_GROUP starts a group that the following radio buttons join. The HTML button below
    // starts another, so destination and format are chosen independently.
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
    // One character less than the profile's path buffer, which leaves room for the terminating
    // zero.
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

    // The button is made in either case, so the refresh code can use its pointer without a test;
    // without hosting it is just hidden.
    m_hosting->Show(core.HostingAvailable());

    // Command events rise from the buttons to the panel, so one handler serves both groups.
    // SetValue sends no such event, which is why the refresh that follows a choice does not come
    // back here.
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
    // The core flips its own value and the refresh copies it back into the box, so the tick shows
    // what the core holds and not merely what was clicked.
    m_gather->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_sheet.Core().ToggleGather();
        RefreshProfilePage();
    });
    // The event is skipped first because the native control needs it to finish losing the focus. A
    // loss while the field is being filled is no edit and commits nothing.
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
    // An equal text is not set again, which would move the user's insertion point. ChangeValue is
    // used since it sends no text event.
    if (m_folder->GetValue() != shown)
        m_folder->ChangeValue(shown);
    m_filling = false;
}

// Brings the whole page in line with the core, whatever was changed. Folder text that has not been
// committed yet is replaced by the core's folder.
void CProfilePage::RefreshProfilePage() {
    CPublisherSheetCore& core = m_sheet.Core();
    switch (core.DestinationRadio()) {
    case kDestinationRadioFtp:
        m_ftp->SetValue(true);
        break;
    case kDestinationRadioHosting:
        m_hosting->SetValue(true);
        break;
    // Any other value counts as files on disk, so one of the buttons is set in each case.
    default:
        m_disk->SetValue(true);
        break;
    }
    // The rows are rebuilt in the order of ProfileList, and OnProfileSelected depends on it: row 2
    // must be entry 2 there.
    m_profiles->Clear();
    for (const ProfileListEntry& entry : core.ProfileList())
        m_profiles->Append(ToWx(entry.text));
    (core.FormatRadio() == kFormatRadioSvg ? m_svg : m_html)->SetValue(true);
    const int selected = core.SelectedEntry();
    // A negative index leaves the choice without a selection, as Clear left it.
    if (selected >= 0)
        m_profiles->SetSelection(selected);
    m_gather->SetValue(core.Gather());
    ShowFolder(core.LocalFolder());
    m_sheet.UpdateTitle();
    m_sheet.UpdateButtons();
}

void CProfilePage::UpdateProfileControls() {
    CPublisherSheetCore& core = m_sheet.Core();
    // Without hosting the profile list and its frame stay visible as they were built, and there is
    // no hosting button to enable.
    if (!core.HostingAvailable())
        return;
    m_hosting->Enable(core.HostingRadioEnabled());
    const bool shown = core.ProfileListShown();
    m_profiles->Show(shown);
    m_nameGroup->Show(shown);
    // Hiding the list changes the space its neighbours get, so the page is laid out again.
    Layout();
}

void CProfilePage::ReloadProfilePage() {
    // The settings are loaded before anything is shown; the hosting page calls this after an
    // account change, when the controls are out of date.
    m_sheet.Core().LoadSettings();
    RefreshProfilePage();
    UpdateProfileControls();
}

void CProfilePage::CommitFolderEdit() {
    const CString typed = FromWx(m_folder->GetValue());
    CPublisherSheetCore& core = m_sheet.Core();
    // Leaving the field without a change does not touch the core. It also makes a second commit
    // harmless, as when Apply follows a loss of focus.
    if (typed == core.LocalFolder())
        return;
    // The core answers with the folder to show, which need not be the text as typed.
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
    // The variable carries the current folder in and the chosen one out. When no folder was chosen
    // the method leaves with the core and the field unchanged.
    if (!BrowseForFolder(kChooseFolderTitle, folder, nullptr, this, kChooseFolderFlags))
        return;
    ShowFolder(core.ChangeLocalFolder(folder));
    m_sheet.UpdateButtons();
}

void CProfilePage::OnSubFolders() {
    // The dialog gets the profile itself, so the core learns of the change afterwards, through
    // SubFoldersChanged, and only when the dialog ended with OK.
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
    // The list is fetched afresh from the core, so the row is checked against it before use; no
    // selection gives a negative row.
    if (selected < 0 || size_t(selected) >= entries.size())
        return;
    // The entry's itemData names the profile to the core, not the row number.
    core.SelectProfile(entries[size_t(selected)].itemData);
    RefreshProfilePage();
    UpdateProfileControls();
}

// Builds the page around its own core, which works on top of the sheet's. The handlers are bound
// before the first Fill, so m_filling has to keep loaded values from being taken for the user's
// edits.
CFtpPage::CFtpPage(wxWindow* parent, CPublisherSheet& sheet)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet), m_core(sheet.Core()) {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* remote = new wxStaticBoxSizer(wxHORIZONTAL, this, "Remote Publish Directory");
    m_folder = new wxTextCtrl(this, kFtpFolderEditId, "", wxDefaultPosition, wxSize(220, -1));
    remote->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    remote->Add(new wxButton(this, kFtpBrowseId, "Browse"), 0, wxALL, 2);
    left->Add(remote, 0, wxEXPAND | wxALL, 5);

    auto* login = new wxStaticBoxSizer(wxVERTICAL, this, "FTP login data");
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, text); };
    grid->Add(label("Host Name\n(or IP address)"), 0, wxALIGN_CENTER_VERTICAL);
    m_host = new wxTextCtrl(this, kFtpHostEditId);
    grid->Add(m_host, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    grid->Add(label("User Name"), 0, wxALIGN_CENTER_VERTICAL);
    m_user = new wxTextCtrl(this, kFtpUserEditId);
    grid->Add(m_user, 1, wxEXPAND);
    grid->Add(label("Password"), 0, wxALIGN_CENTER_VERTICAL);
    m_password = new wxTextCtrl(this, kFtpPasswordEditId, "", wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD);
    grid->Add(m_password, 1, wxEXPAND);
    login->Add(grid, 0, wxEXPAND | wxALL, 2);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    m_savePassword = new wxCheckBox(this, kFtpSavePasswordId, " Save Password");
    typeRow->Add(m_savePassword, 0, wxALIGN_CENTER_VERTICAL);
    typeRow->AddStretchSpacer();
    typeRow->Add(label("Connection Type:"), 0, wxALIGN_CENTER_VERTICAL);
    m_connectionType = new wxChoice(this, kFtpConnectionTypeId);
    // The type's value travels as the row's client data, so the rows may change their order
    // without changing what is stored. It is a number in the shape of a pointer: nothing is
    // allocated and nothing has to be freed.
    m_connectionType->Append("FTP", reinterpret_cast<void*>(intptr_t(kConnectionTypeFtp)));
    m_connectionType->Append("FTPS", reinterpret_cast<void*>(intptr_t(kConnectionTypeFtps)));
    typeRow->Add(m_connectionType, 0, wxLEFT, 4);
    login->Add(typeRow, 0, wxEXPAND | wxALL, 2);
    left->Add(login, 0, wxEXPAND | wxALL, 5);

    m_showAdvanced = new wxCheckBox(this, kFtpShowAdvancedId, "Show Advanced");
    left->Add(m_showAdvanced, 0, wxLEFT | wxRIGHT, 7);
    auto* advanced = new wxFlexGridSizer(4, 4, 6);
    wxStaticText* portLabel = label("Remote Port");
    m_port = new wxTextCtrl(this, kFtpPortEditId, "", wxDefaultPosition, wxSize(60, -1));
    wxStaticText* retryLabel = label("Retry Attempts");
    m_retry = new wxTextCtrl(this, kFtpRetryEditId, "", wxDefaultPosition, wxSize(60, -1));
    m_connectionMode = new wxChoice(this, kFtpConnectionModeId);
    // Here the row number itself is the value handed to the core, so the order of these names
    // matters; the same holds for the working-folder methods below.
    for (const char* mode : kConnectionModeNames)
        m_connectionMode->Append(mode);
    m_anonymous = new wxCheckBox(this, kFtpAnonymousId, "Anonymous Login");
    advanced->Add(portLabel, 0, wxALIGN_CENTER_VERTICAL);
    advanced->Add(m_port);
    advanced->Add(retryLabel, 0, wxALIGN_CENTER_VERTICAL);
    advanced->Add(m_retry);
    advanced->Add(m_connectionMode, 0, wxALIGN_CENTER_VERTICAL);
    // Takes the second cell of the second row. Without it the anonymous box would move from the
    // third column into the second.
    advanced->AddSpacer(0);
    advanced->Add(m_anonymous, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(advanced, 0, wxALL, 7);
    // ShowAdvanced shows and hides exactly these, labels included; a control added to the advanced
    // grid belongs here too.
    m_advanced = {portLabel, m_port, retryLabel, m_retry, m_connectionMode, m_anonymous};

    // The time-out, the working-folder method and the site address take
    // part in the page's values without being offered to the user.
    m_timeout = new wxTextCtrl(this, kFtpTimeoutEditId);
    m_cwdMethod = new wxChoice(this, kFtpCwdMethodId);
    for (const char* method : kCwdMethodNames)
        m_cwdMethod->Append(method);
    m_siteAddress = new wxTextCtrl(this, kFtpSiteAddressId);
    for (wxWindow* unseen : {static_cast<wxWindow*>(m_timeout), static_cast<wxWindow*>(m_cwdMethod),
                             static_cast<wxWindow*>(m_siteAddress)})
        unseen->Hide();

    m_information = new CEditEx(this, kFtpInformationId, wxDefaultPosition, wxSize(260, 330),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_NONE);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(m_information, 1, wxEXPAND | wxALL, 5);
    SetSizer(columns);

    // Binds an edit to one of the core's change functions. The handler holds copies of both the
    // pointer and the function, so it outlives this call; text that Fill writes is ignored.
    auto onText = [this](wxTextCtrl* edit, auto change) {
        edit->Bind(wxEVT_TEXT, [this, edit, change](wxCommandEvent&) {
            if (m_filling)
                return;
            change(FromWx(edit->GetValue()));
            m_sheet.UpdateButtons();
        });
    };
    onText(m_folder, [this](const CString& text) { m_core.ChangeFolder(text); });
    onText(m_user, [this](const CString& text) { m_core.ChangeUser(text); });
    onText(m_password, [this](const CString& text) { m_core.ChangePassword(text); });
    onText(m_port, [this](const CString& text) { m_core.ChangePort(text); });
    onText(m_retry, [this](const CString& text) { m_core.ChangeRetry(text); });
    // The host does not go through onText because the core may refuse a text, with a message and
    // another text to put in its place.
    m_host->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_filling)
            OnHost();
    });
    m_host->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CommitHost();
    });
    m_siteAddress->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        m_core.ChangeSiteAddress(FromWx(m_siteAddress->GetValue()));
        m_sheet.UpdateButtons();
    });
    m_timeout->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CString message;
        if (!m_core.ChangeTimeout(FromWx(m_timeout->GetValue()), message))
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        m_sheet.UpdateButtons();
    });
    m_anonymous->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The core decides which user name goes with the new setting and whether it may be edited.
        // The name is written under m_filling, so it does not return to ChangeUser as if it had
        // been typed.
        const CString user = m_core.ChangeAnonymous(m_anonymous->GetValue());
        m_filling = true;
        m_user->ChangeValue(ToWx(user));
        m_filling = false;
        m_user->Enable(m_core.UserEnabled());
        m_sheet.UpdateButtons();
    });
    m_savePassword->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_core.ChangeSavePassword(m_savePassword->GetValue());
        m_sheet.UpdateButtons();
    });
    m_showAdvanced->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The core is told first; then the controls follow, with scrolling allowed since the user
        // has just asked for the change.
        m_core.ChangeShowAdvanced(m_showAdvanced->GetValue());
        ShowAdvanced(m_showAdvanced->GetValue(), true);
        m_sheet.UpdateButtons();
    });
    m_connectionType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int selected = m_connectionType->GetSelection();
        // No selection gives a negative row, which must not be used to look up client data.
        // Otherwise the row is turned back into the type stored when it was appended.
        if (selected >= 0)
            m_core.ChangeConnectionType(int(
                reinterpret_cast<intptr_t>(m_connectionType->GetClientData(unsigned(selected)))));
        m_sheet.UpdateButtons();
    });
    m_connectionMode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_core.ChangeConnectionMode(m_connectionMode->GetSelection());
        m_sheet.UpdateButtons();
    });
    m_cwdMethod->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_core.ChangeCwdMethod(m_cwdMethod->GetSelection());
        m_sheet.UpdateButtons();
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kFtpBrowseId);
    const FtpPageValues values = m_core.Load();
    Fill(values);
    // The information text starts at its top whatever the stored choice.
    for (wxWindow* control : m_advanced)
        control->Show(values.showAdvanced);
    // Left false even when the controls above are shown. With a stored choice of true, the first
    // Activate then sees a difference and scrolls the information to the advanced part; with false
    // it sees none and the text stays at its top.
    m_advancedShown = false;
}

void CFtpPage::Fill(const FtpPageValues& values) {
    // Held for the whole method, so that no handler reports the loaded values to the core as
    // changes.
    m_filling = true;
    m_host->ChangeValue(ToWx(values.host));
    m_user->ChangeValue(ToWx(values.user));
    m_password->ChangeValue(ToWx(values.password));
    m_folder->ChangeValue(ToWx(values.folder));
    m_siteAddress->ChangeValue(ToWx(values.siteAddress));
    m_port->ChangeValue(ToWx(values.portText));
    m_retry->ChangeValue(ToWx(values.retryText));
    m_timeout->ChangeValue(wxString::Format("%d", values.timeout));
    m_anonymous->SetValue(values.anonymous);
    m_savePassword->SetValue(values.savePassword);
    m_showAdvanced->SetValue(values.showAdvanced);
    // The row is found by its client data. A type that no row carries leaves 0, the FTP row.
    int type = 0;
    for (unsigned entry = 0; entry < m_connectionType->GetCount(); ++entry)
        if (int(reinterpret_cast<intptr_t>(m_connectionType->GetClientData(entry))) ==
            values.connectionType)
            type = int(entry);
    m_connectionType->SetSelection(type);
    // A stored mode outside 0 to kConnectionModeCount - 1 shows as no selection instead of
    // indexing a row that does not exist.
    m_connectionMode->SetSelection(values.connectionMode >= 0 &&
                                           values.connectionMode < kConnectionModeCount
                                       ? values.connectionMode
                                       : wxNOT_FOUND);
    m_cwdMethod->SetSelection(values.cwdMethod >= 0 && values.cwdMethod < kCwdMethodCount
                                  ? values.cwdMethod
                                  : wxNOT_FOUND);
    m_information->ChangeValue(ToWx(m_core.InformationText()));
    m_filling = false;
}

// Runs each time the tab is chosen. The values are loaded again because another page may have
// selected a different profile since.
void CFtpPage::Activate() {
    Fill(m_core.Load());
    const bool available = m_core.FtpAvailable();
    // The folder and the information keep their state; everything else on the page follows
    // FtpAvailable.
    for (wxWindow* child : GetChildren())
        if (child != m_folder && child != m_information)
            child->Enable(available);
    // These two have conditions of their own and must come after the loop, which would overwrite
    // them.
    m_user->Enable(m_core.UserEnabled());
    m_savePassword->Enable(m_core.SavePasswordEnabled());
    // Scrolling is asked for just when the box and the state last shown differ, so coming back to
    // the tab leaves the text where the user had it.
    ShowAdvanced(m_showAdvanced->GetValue(), m_showAdvanced->GetValue() != m_advancedShown);
    m_sheet.Core().Document().ShowTipFTPTab();
}

void CFtpPage::ShowAdvanced(bool on, bool scroll) {
    for (wxWindow* control : m_advanced)
        control->Show(on);
    Layout();
    // The text moves down when the controls appear and up by the same number of lines when they
    // go. Without the test for a change, repeated calls would add up.
    if (scroll && on != m_advancedShown)
        m_information->ScrollLines(on ? kAdvancedScrollLines : -kAdvancedScrollLines);
    // Stored after the comparison above, which needs the previous state.
    m_advancedShown = on;
}

void CFtpPage::OnHost() {
    CString message;
    // Runs at each change of the text. An empty message means the core accepted it and the field
    // is left alone, insertion point included.
    const CString host = m_core.ChangeHost(FromWx(m_host->GetValue()), message);
    if (!message.IsEmpty()) {
        m_filling = true;
        m_host->ChangeValue(ToWx(host));
        // ChangeValue puts the insertion point at the start, which would have the next typed
        // character land in front of the host name.
        m_host->SetInsertionPointEnd();
        m_filling = false;
        // The field is put right and m_filling lowered before the box opens, as the box takes the
        // focus and so sets off CommitHost.
        AfxMessageBox(message);
    }
    m_sheet.UpdateButtons();
}

void CFtpPage::CommitHost() {
    CString message;
    // The field is not read here: OnHost has already given the core each change, so this is its
    // final check of the host it holds.
    const CString host = m_core.CommitHost(message);
    // No message means there is nothing to correct, the usual case when the field loses the focus
    // or Apply calls this.
    if (message.IsEmpty())
        return;
    m_filling = true;
    m_host->ChangeValue(ToWx(host));
    m_filling = false;
    m_sheet.UpdateButtons();
    AfxMessageBox(message);
}

void CFtpPage::OnBrowse() {
    // The core prepares itself before it is asked for a refusal; an empty refusal means that
    // browsing may start.
    m_core.PrepareBrowse();
    const CString refusal = m_core.BrowseRefusal();
    CQELExportProfiles* profile = m_sheet.Core().Profile();
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal);
    } else if (profile) {
        // The window connects while it is being constructed, so the destination and folder have to
        // be complete here. It lives to the end of this block, long enough for its folder and Hide
        // Files to be read after ShowModal.
        CFtpDirectoryDialog browser(this, MakePublishDestination(*profile), profile->ftpdir,
                                    m_core.HideServerFiles());
        // The order matters: BrowseChose changes the core, so it must not run unless the window
        // ended with OK. Its answer decides whether the sheet's buttons need updating.
        if (browser.ShowModal() == wxID_OK &&
            m_core.BrowseChose(browser.Folder(), browser.HideFiles()))
            m_sheet.UpdateButtons();
    }
    // Done however the browsing ended, refusal and cancel included, so the fields show what the
    // core holds now.
    Fill(m_core.Load());
}

// Builds the page around a core that works on both the sheet's core and the hosting bridge. Texts
// and button states are left to Activate, which runs when the tab is chosen.
CHostingPage::CHostingPage(wxWindow* parent, CPublisherSheet& sheet)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet), m_core(sheet.Core(), GetSendra()) {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The id ties a button to its case in OnButton and to its state in UpdateHostingButtons, so a
    // new button needs an entry in all three places.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {kHostingActivateFreeId, kActivateFreeHostingText},
             {kHostingUpdateAccountId, "Update Account Info"},
             {kHostingViewSiteId, "View Your Website"},
             {kHostingCloseAccountId, "Close This Account  "},
             {kHostingCreatePaidId, kCreatePaidAccountText},
             {kHostingSpecialOffersId, kSpecialOffersText},
             {kHostingTryFreeSiteId, "Try a Free Site"}})
        buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxALL, 4);
    // Kept out of the user's reach, as the page lays them outside its area.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {kHostingAdministrationId, "Administration"}, {kHostingReportsId, "Reports"}}) {
        auto* hidden = new wxButton(this, id, text);
        hidden->Hide();
    }
    m_sendChanged =
        new wxCheckBox(this, kHostingSendChangedId, "Send only changed files when publishing");
    m_sendChanged->Hide();
    m_information = new CEditEx(this, kHostingInformationId, wxDefaultPosition, wxSize(300, 330),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_NONE);
    columns->Add(buttons, 0, wxALL, 6);
    columns->Add(m_information, 1, wxEXPAND | wxALL, 5);
    SetSizer(columns);
    // One handler takes the clicks of all the page's buttons. It does not skip the event, so the
    // click does not travel on to the sheet's own button handler.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
    m_sendChanged->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The core toggles its value; UpdateHostingButtons then sets the box from it.
        m_core.ToggleSendChanged();
        UpdateHostingButtons();
        m_sheet.UpdateButtons();
    });
}

void CHostingPage::Activate() {
    // Windows opened by the bridge belong to this page while it is in use. The publish command
    // hands them to the main frame once the sheet has closed, since this page no longer exists
    // then.
    GetSendra().SetOwnerWindow(reinterpret_cast<SendraWindow>(static_cast<wxWindow*>(this)));
    m_information->ChangeValue(ToWx(m_core.InformationText()));
    UpdateHostingButtons();
}

void CHostingPage::UpdateHostingButtons() {
    const HostingPageButtons buttons = m_core.Buttons();
    // States are matched to controls by id, hidden ones included, and an id without a control is
    // passed over.
    for (const auto& [id, on] : std::initializer_list<std::pair<int, bool>>{
             {kHostingActivateFreeId, buttons.activateFree},
             {kHostingUpdateAccountId, buttons.updateAccount},
             {kHostingViewSiteId, buttons.viewSite},
             {kHostingCloseAccountId, buttons.closeAccount},
             {kHostingCreatePaidId, buttons.createPaid},
             {kHostingSpecialOffersId, buttons.specialOffers},
             {kHostingTryFreeSiteId, buttons.tryFreeSite},
             {kHostingAdministrationId, buttons.administration},
             {kHostingReportsId, buttons.reports},
             {kHostingSendChangedId, buttons.sendChanged}})
        if (wxWindow* control = FindWindow(id))
            control->Enable(on);
    m_sendChanged->SetValue(buttons.sendChangedChecked);
}

void CHostingPage::Reload() {
    // The profile page goes first because it makes the sheet's core load its settings again, and
    // this page's core was built on that one. The buttons and text below then come from the new
    // settings.
    m_sheet.ProfilePage()->ReloadProfilePage();
    UpdateHostingButtons();
    m_information->ChangeValue(ToWx(m_core.InformationText()));
}

void CHostingPage::PressPublish() {
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(m_sheet.FindWindow(wxID_OK));
    // The click is queued, not sent: the sheet handles it after the present handler has returned,
    // so the dialog does not end in the middle of a page's work. The queue keeps its own copy, so
    // the local event may go. The sheet then applies and ends with wxID_OK, as for a real click.
    m_sheet.GetEventHandler()->AddPendingEvent(click);
}

void CHostingPage::OnButton(int id) {
    auto open = [](const CString& address) {
        // An empty address means there is nothing to open.
        if (!address.IsEmpty())
            OpenWebAddress(address, [](const CString&) { return false; });
    };
    switch (id) {
    case kHostingActivateFreeId: {
        const bool publish = m_core.ActivateFreeHosting();
        // The page is reloaded whether or not publishing follows, and before the click is queued,
        // so Apply works on the settings loaded here.
        Reload();
        if (publish)
            PressPublish();
        break;
    }
    case kHostingUpdateAccountId:
        if (wxWindow* button = FindWindow(id)) {
            // Disabled for the length of the update, so that a second click cannot start another
            // one meanwhile.
            button->Enable(false);
            m_core.UpdateAccountInfo();
            button->Enable(true);
        }
        break;
    case kHostingViewSiteId:
        // Without a current profile there is no table index to pass on, and the click does
        // nothing.
        if (const CQELExportProfiles* profile = m_sheet.Core().Profile())
            m_sheet.Core().Document().ViewPublishedSite(profile->tableIndex);
        break;
    case kHostingCloseAccountId:
        // The pages are loaded again only when the core reports true; otherwise they stay as they
        // are.
        if (m_core.CloseAccount())
            Reload();
        break;
    case kHostingCreatePaidId:
        if (m_core.CreatePaidAccount())
            Reload();
        break;
    case kHostingSpecialOffersId:
        open(m_core.SpecialOffersAddress());
        break;
    case kHostingTryFreeSiteId:
        if (m_core.TryFreeSite())
            PressPublish();
        break;
    case kHostingAdministrationId:
        open(m_core.AdministrationAddress());
        break;
    case kHostingReportsId:
        open(m_core.ReportsAddress());
        break;
    default:
        break;
    }
    // Reached after each of the cases, since an account action may have altered what the sheet's
    // buttons depend on.
    m_sheet.UpdateButtons();
}

CPublisherSheet::CPublisherSheet(wxWindow* parent, CQELDoc& document, PublisherSheetHosting hosting)
    : wxPropertySheetDialog(parent, wxID_ANY, ToWx(kPublisherTitle)),
      m_core(document, std::move(hosting)) {
    // Opened before any page is made, because the pages read the core in their constructors.
    m_core.Open();
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    if (wxWindow* publish = FindWindow(wxID_OK)) {
        publish->SetLabel(ToWx(CQELDoc::GetPublishButtonText()));
        // Measured after the label is set, so the extra width is added to what the new text needs:
        // a best width of 75 becomes 105.
        wxSize size = publish->GetBestSize();
        size.x += kPublishButtonExtraWidth;
        publish->SetMinSize(size);
    }
    m_profilePage = new CProfilePage(GetBookCtrl(), *this);
    GetBookCtrl()->AddPage(m_profilePage, "Profile");
    // Bound after the Profile page was added, so adding it does not run this. The test of
    // m_hostingPage keeps a missing page, a null pointer, from being compared and activated.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (GetBookCtrl()->GetCurrentPage() == m_ftpPage)
            m_ftpPage->Activate();
        else if (m_hostingPage && GetBookCtrl()->GetCurrentPage() == m_hostingPage)
            m_hostingPage->Activate();
    });
    LayoutDialog();
    // The sheet keeps the Profile page's size; the later pages fit into it.
    m_ftpPage = new CFtpPage(GetBookCtrl(), *this);
    GetBookCtrl()->AddPage(m_ftpPage, "FTP/FTPS");
    // m_hostingPage stays null without hosting, and the page handler above allows for that.
    if (m_core.HostingAvailable()) {
        m_hostingPage = new CHostingPage(GetBookCtrl(), *this);
        GetBookCtrl()->AddPage(m_hostingPage, "Zivir Hosting");
    }
    // A handler bound this way is asked before the dialog's built-in ones, so OK, Apply and Cancel
    // are decided in OnButton.
    Bind(wxEVT_BUTTON, &CPublisherSheet::OnButton, this);
    UpdateTitle();
    UpdateButtons();
}

CPublisherSheet::~CPublisherSheet() {
    // The pages use m_core and the sheet in their handlers, also when a control loses the focus
    // while it is being destroyed. Left to the base class, the children would go after the sheet's
    // members; here they go while the core still exists.
    DestroyChildren();
}

void CPublisherSheet::UpdateButtons() {
    if (wxWindow* button = FindWindow(wxID_CANCEL))
        button->SetLabel(m_core.CancelText() ? "Cancel" : "Close");
    if (wxWindow* apply = FindWindow(wxID_APPLY)) {
        // Asked before the button is disabled, as disabling it may take the focus away.
        const bool hadFocus = FindFocus() == apply;
        apply->Enable(m_core.IsModified());
        // A button that goes grey drops the keyboard focus, and with it
        // the sheet's Escape and Enter: the focus goes to Publish.
        if (hadFocus && !apply->IsEnabled())
            if (wxWindow* publish = FindWindow(wxID_OK))
                publish->SetFocus();
    }
}

void CPublisherSheet::UpdateTitle() {
    SetTitle(ToWx(m_core.Title()));
}

void CPublisherSheet::Apply() {
    // Both edits are committed first: Enter or a queued Publish click can get here without the
    // field having lost the focus, and its text would be missing from what is stored.
    m_profilePage->CommitFolderEdit();
    m_ftpPage->CommitHost();
    m_core.ApplySettings();
    // Title and buttons come after storing, so that they show the applied state; Apply goes grey
    // once the core reports no changes.
    UpdateTitle();
    UpdateButtons();
}

void CPublisherSheet::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case wxID_OK:
        // The settings are stored before the dialog ends, because the caller publishes from the
        // document as soon as it sees wxID_OK.
        Apply();
        EndModal(wxID_OK);
        return;
    case wxID_APPLY:
        Apply();
        return;
    case wxID_CANCEL:
        // Ends without applying; what an earlier click on Apply has stored is not taken back here.
        EndModal(wxID_CANCEL);
        return;
    default:
        // Buttons not handled here are passed on, so the dialog's own handling still gets them.
        event.Skip();
    }
}
