/*
 * Carries a pending send from the page's request to the final page. SendData checks the account
 * with the server through PrepareForUpload, has the model prepare the files, and lets TransferSite
 * scan, upload and commit them before it picks the completion message. The step passes itself to
 * the model and the socket as their progress receiver, so records come back through CopyData while
 * those calls are still running. The stop flag and the last report code in m_progress link the two
 * directions. What a result means is decided in SendRules; the code here applies the answer to the
 * page and the account.
 */
#include "hostwizard/pages/SendStep.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/SitePackaging.h"
#include "hostwizard/StoredAccount.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardSheetRules.h"
#include "hostwizard/WizardStrings.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <sys/stat.h>

#include <string>

using SendRules::Completion;
using SendRules::FinishSteps;
using SendRules::Move;
using SendRules::Notice;
using SendRules::PrepareOutcome;
using SendRules::SpaceFacts;
using SendRules::UploadOutcome;
using namespace SendRules;

namespace {

constexpr UINT kLowDiskSpaceHelp = 31003;
constexpr UINT kCreatedWithoutUpload = 251;
constexpr const char* kUploadOperation = "uploading your web site to server";

} // namespace

// Climbs from the path towards "/" until a parent reports another device number; the last folder
// on the starting device is the mount point. With a disk mounted at /mnt/usb, "/mnt/usb/site"
// moves up to "/mnt/usb" and stops there, because "/mnt" lies on another device.
CString MountPointOf(const char* path) {
    std::string current = ToNativePath(path ? path : "");
    while (current.size() > 1 && current.back() == '/')
        current.pop_back();
    struct stat info {};
    // A path that is empty or cannot be examined comes back as the caller wrote it, so the message
    // that uses it still names something.
    if (current.empty() || ::stat(current.c_str(), &info) != 0)
        return CString(path ? path : "");
    const dev_t device = info.st_dev;
    // Up the folders while the parent lies on the same file system.
    while (current.size() > 1) {
        const size_t slash = current.find_last_of('/');
        // A slash at position 0 means the parent is the root itself; cutting there would give an
        // empty path instead of "/".
        const std::string parent = slash == 0 ? "/" : current.substr(0, slash);
        struct stat up {};
        // A relative path with no slash left would be its own parent, because substr with npos
        // returns the whole text. The npos test is what ends the loop in that case.
        if (slash == std::string::npos || ::stat(parent.c_str(), &up) != 0 || up.st_dev != device)
            break;
        current = parent;
    }
    return CString(current.c_str());
}

CSendStep::CSendStep(CPellamData& data, ISendPage& page) : m_data(data), m_page(page) {}

void CSendStep::Activate() {
    m_progress.SetStop(FALSE);
    m_sendPending = TRUE;
}

// Built anew for every accepted record, so the space check sees the account as it is at that
// moment. The plans are passed by pointer and belong to the model, which has to outlive the facts.
SpaceFacts CSendStep::Facts() const {
    SpaceFacts facts;
    facts.planIndex = m_data.m_account.m_planIndex;
    facts.freeAccount = m_data.m_account.m_freeAccount != 0 ? TRUE : FALSE;
    facts.plans = &m_data.m_plans;
    const CString folder = m_data.m_account.GetSiteFolder();
    // The folder is captured by value because the function object is used after this method has
    // returned. The free space is measured when it is called, not here.
    facts.freeSpace = [folder] { return uint64_t(GetDriveFreeSpace(folder)); };
    return facts;
}

// Each early return leaves the page in one of three states: moved back, moved on, or ended with
// the run. HandlePrepareResult and TransferSite have already moved the sheet when they report
// that, so their branches here just end the sending state.
void CSendStep::SendData() {
    if (!m_sendPending)
        return;
    // Cleared before the first call that can run events, so a second send request arriving during
    // this one finds nothing pending and returns.
    m_sendPending = FALSE;
    m_ended = FALSE;
    const CString kept = m_page.GetStatusLine();
    m_page.SetStatusLine("Contacting server, please wait");
    // The account handed over by the sheet's caller goes first; the model's current site name is
    // the fallback.
    CString siteKey = m_page.CallerAccount();
    if (siteKey.IsEmpty())
        siteKey = m_data.m_account.GetSiteName();
    const int mode = m_data.GetType();
    auto idle = [&] { m_page.SetSending(false); };
    if (!PrepareForUpload(siteKey)) {
        idle();
        // The page has no button of its own: unless the run ended, the user
        // goes back to where the send can be tried again.
        if (!m_ended)
            m_page.GoBack();
        return;
    }
    m_page.SetStatusLine(kept);
    m_page.SetSending(true);
    if (mode != kNewSiteMode && mode != kManageMode && mode != kUpdateMode &&
        mode != SendRules::kTrialMode && mode != kOpenAccountMode) {
        m_page.GoBack();
        return;
    }
    // An account opened without a site folder has nothing to send yet: the
    // final page says how to publish it later, instead of a failed scan.
    if ((mode == kNewSiteMode || mode == kOpenAccountMode) &&
        m_data.m_account.GetSiteFolder().IsEmpty()) {
        m_data.m_completionId = kCreatedWithoutUpload;
        m_page.GoNext();
        return;
    }
    // An interrupted upload is sent again from the archive that is there:
    // starting afresh would delete it.
    if (m_data.m_account.GetFileUploadState() != 1) {
        // The code is stored in m_progress rather than passed on, because HandlePrepareResult
        // reads it from there for this call and for the scan in TransferSite.
        m_progress.SetLastReportCode(m_data.PrepareFiles(this));
        if (HandlePrepareResult() == 1) {
            idle();
            return;
        }
    }
    // A site of several packages has no folder list to choose from: it is
    // sent as one package.
    if (TransferSite() == 0) {
        idle();
        return;
    }
    // The last argument counts a site as free when the account is free or when it has no domain of
    // its own.
    const Completion completion = CompletionFor(
        mode, m_transferFailed != FALSE, m_data.m_account.m_paymentMethod, m_data.m_accountUpdated,
        m_data.m_account.m_freeAccount != 0 || m_data.m_account.m_ownDomain == 0);
    if (completion.id == 0) {
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
    } else {
        m_data.m_completionId = UINT(completion.id);
        if (completion.domainNotice)
            m_data.m_completionExtra = m_page.DomainNotice();
        if (completion.writeSiteSettings)
            m_data.m_account.WriteSiteSettings(m_data.m_webServerUrl);
    }
    // The transfer has ended the busy state and emptied the status pane.
    if (!m_progress.Stop()) {
        m_page.GoNext();
        return;
    }
    // Reached when the transfer completed but a stop was asked on the way: the completion message
    // is stored, yet the page stays where it is.
    idle();
}

// Loads the stored account without losing what this run has already gathered, then confirms the
// site with the server unless the mode creates a new one. FALSE means there is nothing to send;
// m_ended tells SendData whether the run is over or the user should be taken back.
BOOL CSendStep::PrepareForUpload(const char* siteKey) {
    CAccountData& account = m_data.m_account;
    // Taken before LoadAccount, which can overwrite it; it is put back further down if the stored
    // record has no password.
    const CString typed = account.GetPassword();
    // The folder this run publishes (the caller's, or the one the folder
    // page confirmed) outlives the load: the stored one is the last run's.
    const CString folder = account.GetSiteFolder();
    const int siteType = account.m_siteType;
    const CString homePage = account.m_homePagePath;
    m_data.LoadAccount(siteKey);
    if (account.m_password.IsEmpty())
        account.m_password = typed;
    // Site type and home page describe the folder, so the three are restored together. Without a
    // folder from this run, the loaded values stand.
    if (!folder.IsEmpty()) {
        account.SetSiteFolder(folder);
        account.m_siteType = siteType;
        account.m_homePagePath = homePage;
    }
    const int mode = m_data.GetType();
    if (mode == kUpdateMode) {
        CAccountEntry* entry = m_data.m_accountIndex.Find(siteKey);
        // Returns before BeginBusy, so no EndBusy is owed on this path.
        if (!entry)
            return FALSE;
        account.SetSiteName(entry->GetSiteName());
    }
    // A run that has no site name yet keeps the last active account.
    if (!account.GetSiteName().IsEmpty())
        SetLastActiveAccount(account.GetSiteName());
    m_data.BeginBusy();
    BOOL result = FALSE;
    bool endWizard = false;
    // The common end of both branches: sets the upload options, writes the site settings and is
    // the one place where the result becomes TRUE.
    auto ready = [&](bool newSite) {
        account.m_confirmedPassword = account.m_password;
        // New sites never resume; an update resumes what it left.
        if (newSite && account.GetFileUploadState() == 1)
            account.ClearFileUploadState();
        m_page.SetLocalSiteFolder(account.GetSiteFolder());
        IWizardHost* host = m_data.GetWizard();
        const BOOL root = host ? host->IsRootPublishing() : TRUE;
        SetRootPublishing(m_data, root);
        account.WriteSiteSettings(m_data.m_webServerUrl);
        // Publishing below the root sends changes only. At the root the caller's fixed kind
        // decides, and without one the model's present choice stays.
        if (!root)
            m_data.m_uploadEverything = FALSE;
        else if (m_page.UploadKindFixed())
            m_data.m_uploadEverything = m_page.ChangesOnly() ? FALSE : TRUE;
        result = TRUE;
    };
    if (mode == kNewSiteMode || mode == SendRules::kTrialMode || mode == kOpenAccountMode) {
        ready(true);
    } else {
        // Results other than the ones tested below leave both flags unset: the method returns
        // FALSE and SendData goes back a page instead of ending the run.
        const int verified = m_data.m_socket.VerifySiteName();
        if (verified == kResultSuccess) {
            ready(false);
        } else if (verified == kResultStopped || verified == kResultCommFailure) {
            endWizard = true;
        } else if (verified == 12) {
            CString text;
            text.Format(GetWizardString(WizardString::siteClosed),
                        static_cast<const char*>(account.GetSiteName()),
                        static_cast<const char*>(m_data.m_phone));
            ShowMessageBox(text, MB_OK | MB_ICONQUESTION, 0);
            // The message above is formatted first because it needs the name of the account that
            // is removed here.
            m_data.m_accountIndex.Remove(account.GetSiteName(), TRUE);
            endWizard = true;
        }
    }
    // The busy state ends before the wizard does, and Leave then sets m_ended so that SendData
    // does not also go back a page.
    m_data.EndBusy(TRUE);
    if (endWizard)
        Leave(Move::endWizard, 2);
    return result;
}

int CSendStep::TransferSite() {
    m_page.ShowProgress(0);
    m_page.DispatchPending();
    m_data.BeginBusy();
    const int mode = m_data.GetType();
    if (m_data.m_account.GetFileUploadState() == 1) {
        m_data.SetZipPath();
    } else {
        m_page.SetStatusLine("Preparing files...");
        // Clears the stop and final-report flags, so the tests after the scan speak of this build
        // and not of PrepareFiles.
        m_progress.StartBuild();
        m_data.SetZipPath();
        m_progress.SetLastReportCode(m_data.ScanChanges(this));
        // In these two modes a site over the limit goes on to the final page with its own message
        // instead of back.
        if (m_progress.OverLimit() && (mode == kNewSiteMode || mode == kOpenAccountMode)) {
            m_data.m_completionId = 270;
            m_data.EndBusy(TRUE);
            m_data.SetStatusText("");
            m_page.GoNext();
            return 0;
        }
        if (m_progress.Stop() && m_progress.FinalReport()) {
            m_data.EndBusy(TRUE);
            m_data.SetStatusText("");
            m_page.GoBack();
            return 0;
        }
        if (HandlePrepareResult() == 1)
            return 0;
    }
    m_page.SetStatusLine("Sending files...");
    m_page.ShowProgress(0);
    m_page.DispatchPending();
    const int uploaded = m_data.m_socket.UploadSite(this);
    const UploadOutcome outcome = DecideUpload(uploaded, mode, m_page.HasUpdateChoicePages());
    if (!outcome.finishStep) {
        if (outcome.completionId)
            m_data.m_completionId = UINT(outcome.completionId);
        // Set but never cleared on this path; a transfer that reaches the finish step assigns the
        // flag afresh below.
        if (outcome.transferFailed)
            m_transferFailed = TRUE;
        m_data.EndBusy(TRUE);
        if (outcome.move == Move::next)
            m_data.SetStatusText("");
        Leave(outcome.move, outcome.endResult);
        return 0;
    }
    m_transferFailed = outcome.transferFailed ? TRUE : FALSE;
    const FinishSteps steps = FinishStepsFor(mode, m_transferFailed != FALSE);
    if (steps.commit)
        m_data.CommitFiles(this);
    if (steps.saveFtpParameters)
        m_data.m_socket.UpdateFtpParameters("");
    if (steps.writeDirectorySettings)
        m_data.m_account.WriteDirectorySettings();
    if (steps.applicationError)
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
    m_data.EndBusy(TRUE);
    m_data.SetStatusText("");
    return 1;
}

// Serves both the preparation in SendData and the scan in TransferSite. 0 lets the caller go on; 1
// means messages, busy state and page move are done and the caller should just return.
int CSendStep::HandlePrepareResult() {
    const PrepareOutcome outcome = SendRules::HandlePrepareResult(
        m_progress.LastReportCode(), m_data.GetType(), m_data.m_accountUpdated);
    if (outcome.result == 0)
        return 0;
    if (outcome.completionId)
        m_data.m_completionId = UINT(outcome.completionId);
    // An application error needs the operation name and codes from the outcome, which ShowNotice
    // does not receive, so it is shown here and ignored there.
    if (outcome.notice == Notice::applicationError)
        ShowApplicationError(outcome.operation, outcome.code1, outcome.code2, 0, 0);
    else
        ShowNotice(outcome.notice);
    if (outcome.notice == Notice::trialEmptyFolder)
        m_page.SetSending(false);
    // A plain move back is left out because Leave ends the busy state itself for that move.
    if (outcome.move != Move::back || outcome.notice != Notice::none) {
        m_data.EndBusy(TRUE);
        m_data.SetStatusText("");
    }
    Leave(outcome.move, outcome.endResult);
    return 1;
}

void CSendStep::Leave(Move move, int endResult) {
    switch (move) {
    case Move::next:
        m_page.GoNext();
        break;
    case Move::back:
        m_data.EndBusy(TRUE);
        m_page.GoBack();
        break;
    case Move::endWizard:
        // Set even when there is no host to tell, so SendData still treats the run as over.
        m_ended = TRUE;
        if (IWizardHost* host = m_data.GetWizard())
            host->EndWizard(endResult);
        break;
    case Move::none:
        break;
    }
}

void CSendStep::ShowNotice(Notice notice) {
    switch (notice) {
    case Notice::lowDiskSpace: {
        CString text;
        text.Format(GetWizardString(WizardString::lowDiskSpace), GetWizardAppName(),
                    kUploadOperation,
                    static_cast<const char*>(MountPointOf(m_data.m_account.GetSiteFolder())));
        ShowMessageBox(text, MB_OK | MB_ICONERROR, kLowDiskSpaceHelp);
        break;
    }
    case Notice::planLimit: {
        const CString text = PlanLimitMessage(m_progress.NoticeTotal(), m_progress.NoticeLimit(),
                                              m_data.m_account.m_freeAccount != 0 ? TRUE : FALSE);
        // OK just opens the disk-space page. The stop flag is not touched here, so the answer does
        // not decide whether the build goes on.
        if (ShowMessageBox(text, MB_OKCANCEL | MB_ICONERROR, 0) == IDOK) {
            if (IWizardHost* host = m_data.GetWizard())
                OpenWizardAddress(host->MakeNavUrl("diskspace"));
        }
        break;
    }
    case Notice::tooBig:
        ShowMessageBoxId(WizardString::folderTooBig, MB_OK | MB_ICONERROR, 0);
        break;
    case Notice::trialEmptyFolder: {
        CString text;
        text.Format(GetWizardString(WizardString::trialEmptyFolder),
                    static_cast<const char*>(m_data.m_account.GetSiteFolder()));
        // The folder path can be of any length, so the finished text is cut to 199 characters.
        ShowMessageBox(text.Left(199), MB_OK | MB_ICONERROR, 0);
        break;
    }
    case Notice::applicationError:
    case Notice::none:
        break;
    }
}

void CSendStep::SendRequestUpdate(int percent, const char* text) {
    if (text)
        m_page.SetStatusLine(text);
    m_page.ShowProgress(percent);
}

int CSendStep::CopyData(const CWizardProgressRecord& record) {
    const auto bytes = record.Bytes();
    return OnRecordBytes(bytes.data(), bytes.size());
}

// Applies one record and returns the stop flag as the answer to the sender. A record of the wrong
// size changes nothing and still gets the current flag.
int CSendStep::OnRecordBytes(const BYTE* bytes, size_t count) {
    if (count != CWizardProgressRecord::size)
        return m_progress.Stop();
    m_progress.OnRecord(bytes, count, Facts());
    ShowNotice(m_progress.PendingNotice());
    if (!m_progress.StatusText().IsEmpty())
        m_page.SetStatusLine(m_progress.StatusText());
    m_page.ShowProgress(m_progress.BarPosition());
    m_page.PumpMessages();
    // Read after the events have run, so a press during this very record is already in the answer.
    // The flag is just raised here, which keeps a stop set by the rules themselves.
    if (m_page.StopPressed())
        m_progress.SetStop(TRUE);
    return m_progress.Stop();
}
