/*
 * Wizard page that collects a name and an e-mail address for a trial site and publishes that site.
 * CreateControls builds the fields, OnSetActive fills them from the account in the sheet's data,
 * and OnWizardNext writes them back, checks the address and makes sure the trial folder exists.
 * PublishTrial then selects the site folder, updates the root command file and publishes through
 * the data's socket. A rejected address, a folder that cannot be made or a failed publish gives
 * -1, which keeps the page open.
 */
#include "hostwizard/ui/TrialPublish.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/HomePage.h"
#include "hostwizard/RootCommand.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PageLayout.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/ui/UserInterface.h"

#include <wx/textctrl.h>

using namespace AccountPages;
using namespace PageLayout;

namespace {

constexpr int kTrialTemplate = 118;

// Turns the field's text into UTF-8 for the account. OnSetActive goes the other way with FromUTF8,
// so both directions must keep the same encoding.
CString TextOf(wxTextCtrl* edit) {
    return CString(edit->GetValue().utf8_str().data());
}

} // namespace

CTrialPublish::CTrialPublish() : CWizardPage(kTrialTemplate, 0) {}

void CTrialPublish::CreateControls() {
    CAcctWizard* sheet = GetSheet();
    const CPellamData* data = sheet ? sheet->GetData() : nullptr;
    AddText(this, kHeading, wxString::FromUTF8(TrialHeading(data ? data->m_serverName : "")), kTop,
            24);
    AddText(this, kExplanation, "Info", kTop + 30, 120);
    AddText(this, wxID_ANY, "Contact details:", 170, 18);
    // Each row ties a label to its edit and to the member that receives the new control. With top
    // starting at 194 and growing by 30, the edits sit at 194, 224 and 254, their labels 4 lower,
    // and the link ends up at 288.
    const struct {
        int label;
        const char* text;
        int edit;
        wxTextCtrl** member;
    } fields[] = {{1021, "&First name:", kFirstName, &m_firstName},
                  {1023, "&Last name:", kLastName, &m_lastName},
                  {1031, "E-&mail address:", kEmail, &m_email}};
    int top = 194;
    for (const auto& field : fields) {
        AddText(this, field.label, field.text, top + 4, 18, kLeft, 120);
        *field.member =
            new wxTextCtrl(this, field.edit, "", wxPoint(kLeft + 130, top), wxSize(240, -1));
        top += 30;
    }
    auto* link = new CStaticLink(sheet ? (const char*)sheet->MakeNavUrl("trialinfo") : "");
    link->Create(this, kMoreInformation, "More Information on Hosting and Domain Registration.",
                 wxPoint(kLeft, top + 4));
    SetFocusControl(kFirstName);
}

BOOL CTrialPublish::GetHelpPageName(CString& name) {
    name = "trial.htm";
    return TRUE;
}

bool CTrialPublish::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData()) {
        ShowApplicationError(kContinueOperation, 2047, 1, 0, 0);
        return false;
    }
    if (sheet->GetData()->GetType() != SENDRA_MODE_TRIAL_SITE) {
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
        return false;
    }
    sheet->SetButtons(59, 58, FALSE);
    SetControlFont(kHeading);
    SetAppNameText(sheet);
    const CAccountData& account = sheet->GetData()->m_account;
    m_lastName->ChangeValue(wxString::FromUTF8(account.m_lastName.GetString()));
    m_firstName->ChangeValue(wxString::FromUTF8(account.m_firstName.GetString()));
    m_email->ChangeValue(wxString::FromUTF8(account.m_email.GetString()));
    SetWrapped(static_cast<wxStaticText*>(FindWindow(kExplanation)), kTrialExplanation);
    return true;
}

int CTrialPublish::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return -1;
    CAccountData& account = sheet->GetData()->m_account;
    // Stored before the check, so a refused address stays in the account and is shown again when
    // the page is next activated.
    account.m_lastName = TextOf(m_lastName);
    account.m_firstName = TextOf(m_firstName);
    account.m_email = TextOf(m_email);
    // The address goes in the ninth place, the one CUserInfo::ValidateFields uses for it. The
    // other texts can stay empty because only the e-mail result is looked at.
    CCustomerTexts texts = {"", "", "", "", "", "", "", "", account.m_email, "", "", ""};
    if (account.ConfirmEmail(texts) == CustomerField::email) {
        m_email->SetFocus();
        return -1;
    }
    const CString folder = account.GetDataRoot() + kTrialFolderName;
    if (!DirectoryExists(folder) && !CreateFolderPath(folder, FALSE)) {
        ShowMessageBox(kTrialFolderError, MB_OK | MB_ICONERROR, 0);
        return -1;
    }
    account.SetSiteName(kTrialFolderName);
    return PublishTrial() ? 0 : -1;
}

BOOL CTrialPublish::PublishTrial() {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    const CString siteFolder = account.GetSiteFolder();
    if (!data->SelectSiteFolder(siteFolder, TRUE)) {
        // Without a home page the trial site would show nothing: the user
        // is told why the page stays.
        ShowMessageBoxId(WizardString::noHomePageWarning, MB_OK | MB_ICONEXCLAMATION, 0);
        return FALSE;
    }
    account.m_siteType = 1;
    account.SetDefaultPackagePath("");
    UpdateRootCommandFile(data, siteFolder, sheet->IsRootPublishing());
    // Each branch of the switch reaches EndBusy, so the busy state begun here is closed again.
    // Result 1 is the only success; 11 also ends the wizard with the cancel code, and still
    // returns FALSE so that OnWizardNext does not advance.
    sheet->BeginBusy();
    BOOL published = FALSE;
    switch (data->m_socket.PublishTrialSite()) {
    case 1:
        published = TRUE;
        break;
    case 11:
        sheet->EndWizard(kEndCodeCancel);
        break;
    default:
        break;
    }
    sheet->EndBusy(TRUE);
    return published;
}
