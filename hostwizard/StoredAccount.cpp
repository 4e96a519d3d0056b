#include "hostwizard/StoredAccount.h"

#include "hostwizard/IniSettings.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/RootCommand.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>

namespace {

constexpr int kUpdateAccountMode = 2;
constexpr int kCloseAccountMode = 3;
constexpr int kUpdateSiteMode = 4;

// The site is closed on the server: the user hears of it (closing the
// account, the final page says it), and the account leaves this computer.
int HandleClosedSite(CPellamData& data, const CString& siteName) {
    IWizardHost* host = data.GetWizard();
    if (data.GetType() == kCloseAccountMode) {
        if (host)
            host->GoToPage(PageRole::final);
    } else {
        CString text;
        text.Format(GetWizardString(WizardString::siteClosed), (const char*)siteName,
                    (const char*)data.m_phone);
        ShowMessageBox(text, MB_OK | MB_ICONQUESTION, 0);
    }
    data.m_accountIndex.Remove(siteName, TRUE);
    return StoredAccount::closedHandled;
}

// Yes: the send page takes over the interrupted upload. No: the mark goes,
// so that the question does not come back on the next run.
bool ResumeInterruptedUpload(CPellamData& data) {
    CAccountData& account = data.m_account;
    if (!account.GetFileUploadState())
        return false;
    char text[260];
    std::snprintf(text, sizeof text, GetWizardString(WizardString::resumeUpload),
                  GetWizardAppName());
    if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION, 0) == IDYES) {
        if (IWizardHost* host = data.GetWizard()) {
            host->GoToPage(PageRole::progress);
            host->PostSendData(TRUE);
        }
        return true;
    }
    account.ClearFileUploadState();
    return false;
}

int SignIn(CPellamData& data, BOOL root) {
    CAccountData& account = data.m_account;
    const CString siteName = account.GetSiteName();
    // The conversation marks the password as present from the record it
    // reads; what this computer knows of the password stays as it was.
    const int passwordPresent = account.m_passwordPresent;
    const int verified = data.m_socket.VerifySiteName();
    account.m_passwordPresent = passwordPresent;
    if (verified == Conversation::failed)
        return StoredAccount::communicationFailed;
    if (verified == Conversation::accountClosed)
        return HandleClosedSite(data, siteName);
    if (verified != Conversation::done)
        return StoredAccount::notConfirmed;

    account.m_confirmedPassword = account.m_password;
    const int updated = data.m_socket.SendAccountUpdate();
    if (updated == Conversation::failed)
        return StoredAccount::communicationFailed;
    if (updated != Conversation::done)
        return StoredAccount::notConfirmed;
    const int mode = data.GetType();
    if ((mode == kUpdateAccountMode || mode == kUpdateSiteMode) && ResumeInterruptedUpload(data))
        return StoredAccount::uploadResumed;
    if (mode == kUpdateAccountMode) {
        account.LoadCountryInfo();
        if (account.GetCountry().IsEmpty())
            account.m_country = account.GetDefaultCountry();
        data.SetStatusText("");
    }
    data.m_siteFolderText = account.GetSiteFolder();
    SetRootPublishing(data, root);
    account.WriteSiteSettings(data.m_webServerUrl);
    return StoredAccount::ready;
}

} // namespace

int CheckStoredAccount(CPellamData& data, const char* siteName, BOOL root) {
    CAccountEntry* entry = siteName && *siteName ? data.m_accountIndex.Find(siteName) : nullptr;
    return entry ? PrepareStoredAccount(data, entry, root) : StoredAccount::notConfirmed;
}

int PrepareStoredAccount(CPellamData& data, CAccountEntry* entry, BOOL root) {
    CAccountData& account = data.m_account;
    if (!entry || !account.SetSiteName(entry->GetSiteName()))
        return StoredAccount::notConfirmed;
    SetLastActiveAccount(entry->GetSiteName());
    // A password typed on this run outlives a stored account that keeps none.
    const CString typedPassword = account.GetPassword();
    data.LoadAccount(entry->GetSiteName());
    if (account.m_password.IsEmpty())
        account.m_password = typedPassword;
    data.BeginBusy();
    const int result = SignIn(data, root);
    data.EndBusy(TRUE);
    return result;
}

void SetRootPublishing(CPellamData& data, BOOL root) {
    if (IWizardHost* host = data.GetWizard())
        host->SetRootPublishing(root);
    UpdateRootCommandFile(&data, data.m_siteFolderText, root);
}

void MarkLastActivePublished(CPellamData& data, int flag) {
    const CString siteName = GetLastActiveAccount();
    if (siteName.IsEmpty() || !data.GetWizard())
        return;
    data.m_accountIndex.SetSitePublished(siteName, flag);
}
