/*
 * Wizard page that lets the user choose between uploading the whole site and only its changes,
 * with a button to change the main home page. OnSetActive works out the starting choice from the
 * sheet and its data and decides whether the button can be used. Back and Next both call
 * StoreChoice before they decide where to go, so the choice is kept in either direction. Next may
 * then ask for confirmation, depending on the last active account and on whether a home page is
 * found.
 */
#include "hostwizard/ui/UploadOptionsPage.h"

#include "hostwizard/HomePage.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PageLayout.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/radiobut.h>

using namespace AccountPages;
using namespace PageLayout;

namespace {
constexpr int kUploadTemplate = 1586;
} // namespace

CUploadOptionsPage::CUploadOptionsPage() : CWizardPage(kUploadTemplate, 0) {}

// Falls back to 0 without a sheet or data; GetHelpPageName then leaves the name empty and returns
// FALSE.
int CUploadOptionsPage::Mode() const {
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    return data ? data->GetType() : 0;
}

void CUploadOptionsPage::CreateControls() {
    AddText(this, kHeading, "Updating your web site.", kTop, 24);
    AddText(this, wxID_ANY,
            "When you update your web site, you can choose to upload only those files that have "
            "changed or transfer the entire web site to the server.",
            kTop + 36, 40);
    // wxRB_GROUP opens a new group, and the second radio button joins it by not having the flag,
    // so selecting one clears the other.
    m_full = new wxRadioButton(this, kFullUpload, "&Upload your entire web site",
                               wxPoint(kLeft, 96), wxDefaultSize, wxRB_GROUP);
    CString full;
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    full.Format(GetWizardString(WizardString::fullUploadText),
                data ? (const char*)data->m_serverName : "");
    AddText(this, kFullUploadText, wxString::FromUTF8(full.GetString()), 120, 40, kLeft + 20,
            kWidth - 20);
    m_changes = new wxRadioButton(this, kChangesOnly, "U&pload only changes to your web site",
                                  wxPoint(kLeft, 170));
    AddText(this, kChangesText,
            "Transfers only the changes since the last time that you uploaded your site to the "
            "server. This method is much faster than uploading your entire site!",
            194, 56, kLeft + 20, kWidth - 20);
    new wxButton(this, kMainHomePage, "Change &main home page", wxPoint(kLeft, 256),
                 wxSize(200, 26));
    Bind(wxEVT_BUTTON, &CUploadOptionsPage::OnMainHomePage, this, kMainHomePage);
    SetControlFont(kHeading);
}

BOOL CUploadOptionsPage::GetHelpPageName(CString& name) {
    const int mode = Mode();
    name = mode == 2 ? "info_upld.htm" : (mode == 4 ? "update_options.htm" : "");
    return name.IsEmpty() ? FALSE : TRUE;
}

bool CUploadOptionsPage::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return false;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    if (sheet->m_freeAccount || account.m_freeAccount)
        SetSideBitmap(GetAltSideBitmapId(), false);
    // A negative result means that the sheet's buttons are left as they are.
    const int buttons = UploadOptionsButtons(Mode(), account.m_siteType);
    if (buttons >= 0)
        sheet->SetButtons(buttons, buttons, FALSE);
    wxWindow* homeButton = FindWindow(kMainHomePage);
    if (!HasGeneratedHomePage(account.m_siteType)) {
        homeButton->Disable();
        homeButton->Hide();
    } else {
        // The home page can be changed while the folder has none of its own
        // or one this wizard generated.
        account.m_homePagePath.Empty();
        CString home;
        const CString& folder = account.GetSiteFolder();
        // FindHomePage has to run first because it fills home, which HasHomePageMarker then reads.
        // A missing folder, or a home page without the marker, disables the button but leaves it
        // visible.
        const bool changeable =
            DirectoryExists(folder) && (!FindHomePage(folder, home) || HasHomePageMarker(home));
        homeButton->Enable(changeable);
        homeButton->Show();
    }
    // The result is written back before the radio buttons are set, so both show the value now held
    // in the data.
    data->m_uploadEverything =
        StartingFullUpload(data->m_uploadEverything, sheet->m_deltasGiven, sheet->m_deltasOnly);
    m_full->SetValue(data->m_uploadEverything != FALSE);
    m_changes->SetValue(data->m_uploadEverything == FALSE);
    SetAppNameText(sheet);
    return true;
}

// Reading the full-upload button is enough, as the two form one group. Callers must have checked
// the sheet, which is used here without a test.
void CUploadOptionsPage::StoreChoice() {
    CAcctWizard* sheet = GetSheet();
    StoreUploadChoice(m_full->GetValue(), sheet->m_deltasGiven,
                      sheet->GetData()->m_uploadEverything, sheet->m_deltasOnly);
}

int CUploadOptionsPage::OnWizardBack() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return -1;
    StoreChoice();
    switch (UploadOptionsBack(Mode(), sheet->GetData()->m_account.m_siteType)) {
    case UploadBack::previous:
        return 0;
    case UploadBack::toSelection:
        // The jump is made here, so -1 keeps the sheet from also taking its own step back.
        sheet->SetActivePage(sheet->GetRoleIndex(PageRole::accountSelection));
        return -1;
    case UploadBack::stay:
        return -1;
    }
    return -1;
}

int CUploadOptionsPage::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return -1;
    StoreChoice();
    CPellamData* data = sheet->GetData();
    const CString lastActive = GetIniSettings().GetString("Account", "LastActive", "");
    // With no last active account the index is not asked, and 0 is passed on as the published
    // state.
    const int published =
        lastActive.IsEmpty() ? 0 : data->m_accountIndex.IsSitePublished(lastActive);
    CString home;
    const bool hasHome = FindHomePage(data->m_account.GetSiteFolder(), home) != FALSE;
    // The message box appears only if WarnsNoHomePage asks for it. Cancel keeps the page open, but
    // the upload choice has already been stored by then.
    if (WarnsNoHomePage(lastActive, published, hasHome) &&
        ShowMessageBoxId(WizardString::noValidSite, MB_OKCANCEL | MB_ICONEXCLAMATION, 0) ==
            IDCANCEL)
        return -1;
    return 0;
}

void CUploadOptionsPage::OnMainHomePage(wxCommandEvent&) {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return;
    CAccountData& account = sheet->GetData()->m_account;
    CString pagePath;
    CString name;
    ChooseHomePage(pagePath, account.GetSiteFolder(), name, TRUE);
    account.m_homePagePath.Empty();
}
