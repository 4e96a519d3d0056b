/*
 * Ends a publish run by handing the written folder to the hosting wizard, and connects the
 * document's hosting commands to the same bridge. A run first settles the errors counted by the
 * sink, then requires a view, then releases the progress window and calls the bridge for the trial
 * site or the account's site. The bridge's mark for an abnormal end belongs to its latest call, so
 * it is read before another call is made. Bridge results are used inside; the caller gets uploader
 * results.
 */
#include "publish/hosting/HostingPublish.h"

#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/PasswordPrompt.h"
#include "publish/PublishDriver.h"
#include "publish/Sink.h"
#include "publish/hosting/SendraBridge.h"

namespace {

constexpr const char* kTrialErrorsLine =
    "\r\nCould not complete the Trial publishing.\r\n Please correct the errors and try again.";
constexpr const char* kAccountErrorsLine =
    "\r\nCould not complete the NexloXu publishing.\r\n Please correct the errors and try again.";
constexpr const char* kErrorsQuestionFormat =
    "There were %d error%s while creating the files.\r\n\r\nPress OK to continue anyway or "
    "press Cancel to see the error details in the Export Progess window (below this "
    "one).\r\n\r\nWould you like to continue tranferring files to your website?";
constexpr const char* kNotLoadedLine = "ERROR: Could not load NexloXu components";
constexpr const char* kAbnormalEndText = "Unrecoverable error in NexloXu module";
// The export-flag bit that asks the wizard to send only changed files.
constexpr DWORD kSendChangedOnlyBit = 1u << 21;
constexpr int kFirstAttempt = 1;

// On cancel the caller's text is left as it was. After OK the dialog's own copy is wiped, so the
// caller holds the password and has to wipe it.
BOOL AskPassword(CString& password) {
    CObjExportPassword prompt;
    if (prompt.DoModal() != IDOK)
        return FALSE;
    password = prompt.m_password;
    WipeSecretText(prompt.m_password);
    return TRUE;
}

// The errors of the written files: the trial stops on them, the account
// asks whether to send anyway. True when the run goes on.
bool GoOnAfterErrors(CPublishSink& sink, bool trial) {
    const int errors = sink.ErrorCount();
    if (errors == 0)
        return true;
    // Cancel in the question falls through to the same log line and stop that a trial reaches
    // without being asked.
    if (!trial) {
        CString question;
        question.Format(kErrorsQuestionFormat, errors, errors > 1 ? "s " : " ");
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            return true;
    }
    sink.AddLogLine(trial ? kTrialErrorsLine : kAccountErrorsLine);
    return false;
}

// Tells whether the wizard's call ended abnormally, after saying so.
bool EndedAbnormally(CPublishSink& sink, const CSendraXu& bridge) {
    // The mark is read but not cleared, so HandRunToHostingWizard can test it again after the
    // message was shown.
    if (!bridge.EndedAbnormally())
        return false;
    AfxMessageBox(kAbnormalEndText, MB_OK | MB_ICONSTOP);
    sink.AddLogLine(kNotLoadedLine);
    return true;
}

// The account's site, with the password asked again while the wizard says
// it was wrong. A bridge result.
int UpdateAccountSite(CPublishSink& sink, CQELExportProfiles& profile,
                      const DocumentPublishRequest& request) {
    CSendraXu& bridge = GetSendra();
    // A password given with the request goes before the one stored in the profile.
    CString password = request.password.IsEmpty() ? profile.password : request.password;
    // This is what the caller gets if the first prompt is cancelled. A cancel after a refused
    // password returns kSendraPasswordAgain instead; the caller treats both as not done.
    int result = kSendraCancelled;
    // The prompt appears only while the password is empty. With a stored "old" that is refused,
    // the text is wiped, the condition asks, and the loop runs again with the new entry until
    // another result comes or the prompt is cancelled.
    while (!password.IsEmpty() || AskPassword(password)) {
        result = bridge.UpdateSite(profile.name, profile.path, password,
                                   (profile.flags & kSendChangedOnlyBit) ? 1 : 0, kFirstAttempt);
        // The abnormal end is tested first so that its message is shown whatever the mapped result
        // is.
        if (EndedAbnormally(sink, bridge) || result != kSendraPasswordAgain)
            break;
        WipeSecretText(password);
    }
    WipeSecretText(password);
    return result;
}

BOOL OpenWebAddress(const char* url) {
    const CString address = url ? url : "";
    const CString scheme = address.Left(8);
    const bool web =
        address.Left(7).CompareNoCase("http://") == 0 || scheme.CompareNoCase("https://") == 0;
    if (!web)
        return FALSE;
    return OpenDocument(address, "open");
}

} // namespace

int HandRunToHostingWizard(CPublishSink& sink, CQELExportProfiles& profile,
                           const DocumentPublishRequest& request, bool& wizardDone) {
    // Tested as a bit: a destination that combines the trial with others goes to the trial site.
    const bool trial = (profile.destination & kDestinationHostingTrial) != 0;
    if (!GoOnAfterErrors(sink, trial))
        return kUploadIncomplete;
    if (!request.hasView) {
        sink.AddLogLine(kNotLoadedLine);
        return kUploadConnectionFailed;
    }
    // The progress window leaves the stage while the wizard shows its own.
    sink.FinishProgress();
    sink.HoldProgressWindow();
    CSendraXu& bridge = GetSendra();
    int result = kSendraFailed;
    if (trial) {
        result = bridge.TrialPublish(profile.path);
        // Called for its message and log line; the test below turns the abnormal end into a
        // failure.
        EndedAbnormally(sink, bridge);
    } else {
        result = UpdateAccountSite(sink, profile, request);
    }
    // Cancelled, failed and refused passwords all become a failed connection here, and wizardDone
    // keeps the caller's value.
    if (result != kSendraDone || bridge.EndedAbnormally())
        return kUploadConnectionFailed;
    wizardDone = true;
    return kUploadDone;
}

void InstallHostingServices() {
    InstallHostingWizardProbe([] { return GetSendra().IsAvailable(); });
    // Starts from the services already installed, so that those not set here stay in place when
    // the whole set is installed again.
    DocumentServices services = InstalledDocumentServices();
    // The lambdas fetch the bridge when called, so installing the services does not load the
    // wizard's library.
    services.hostingAvailable = [] { return GetSendra().IsAvailable(); };
    services.hostingAccountCount = [] {
        return GetSendra().IsAvailable() ? GetSendra().GetAccountCount() : 0;
    };
    services.hostingAccountState = [] { return CQELExportProfiles::GetFreeHostingFlag(); };
    services.openHostingAccount = [](BOOL freeAccount, CString& accountName) {
        return GetSendra().OpenAccount(accountName, freeAccount ? 1 : 0);
    };
    services.updateHostingAccount = [](const char* accountName, const char* password) {
        return GetSendra().UpdateAccount(accountName, password);
    };
    services.askHostingPassword = AskPassword;
    services.openWebAddress = OpenWebAddress;
    InstallDocumentServices(services);
}
