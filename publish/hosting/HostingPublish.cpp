#include "publish/hosting/HostingPublish.h"

#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/PasswordPrompt.h"
#include "publish/PublishDriver.h"
#include "publish/Sink.h"
#include "publish/hosting/SendraBridge.h"

#include <openssl/crypto.h>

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

void WipeText(CString& text) {
    if (!text.IsEmpty()) {
        OPENSSL_cleanse(text.GetBuffer(text.GetLength()), size_t(text.GetLength()));
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

// The progress window leaves the stage while the wizard shows its own.
void HandOverProgress(CPublishSink& sink) {
    sink.FinishProgress();
    sink.HoldProgressWindow();
}

BOOL AskPassword(CString& password) {
    if (!password.IsEmpty())
        return TRUE;
    CObjExportPassword prompt;
    if (prompt.DoModal() != IDOK)
        return FALSE;
    password = prompt.m_password;
    WipeText(prompt.m_password);
    return TRUE;
}

// Tells whether the wizard's call ended abnormally, after saying so.
bool ReportAbnormalEnd(const CSendraXu& bridge) {
    if (!bridge.EndedAbnormally())
        return false;
    AfxMessageBox(kAbnormalEndText, MB_OK | MB_ICONSTOP);
    return true;
}

int PublishTrial(CPublishSink& sink, CQELExportProfiles& profile,
                 const DocumentPublishRequest& request, bool& wizardDone) {
    if (sink.ErrorCount() != 0) {
        sink.AddLogLine(kTrialErrorsLine);
        return kUploadIncomplete;
    }
    if (!request.hasView) {
        sink.AddLogLine(kNotLoadedLine);
        return kUploadConnectionFailed;
    }
    HandOverProgress(sink);
    CSendraXu& bridge = GetSendra();
    const int result = bridge.TrialPublish(profile.path);
    if (ReportAbnormalEnd(bridge)) {
        sink.AddLogLine(kNotLoadedLine);
        return kUploadConnectionFailed;
    }
    if (result != kSendraDone)
        return kUploadConnectionFailed;
    wizardDone = true;
    return kUploadDone;
}

int PublishToAccount(CPublishSink& sink, CQELExportProfiles& profile,
                     const DocumentPublishRequest& request, bool& wizardDone) {
    if (const int errors = sink.ErrorCount()) {
        CString question;
        question.Format(kErrorsQuestionFormat, errors, errors > 1 ? "s " : " ");
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            sink.AddLogLine(kAccountErrorsLine);
            return kUploadIncomplete;
        }
    }
    if (!request.hasView) {
        sink.AddLogLine(kNotLoadedLine);
        return kUploadConnectionFailed;
    }
    HandOverProgress(sink);
    CSendraXu& bridge = GetSendra();
    CString password = request.password.IsEmpty() ? profile.password : request.password;
    int outcome = kUploadConnectionFailed;
    while (AskPassword(password)) {
        const int result =
            bridge.UpdateSite(profile.name, profile.path, password,
                              (profile.flags & kSendChangedOnlyBit) ? 1 : 0, kFirstAttempt);
        if (ReportAbnormalEnd(bridge)) {
            sink.AddLogLine(kNotLoadedLine);
            break;
        }
        if (result == kSendraPasswordAgain) {
            WipeText(password);
            continue;
        }
        if (result == kSendraDone) {
            wizardDone = true;
            outcome = kUploadDone;
        }
        break;
    }
    WipeText(password);
    return outcome;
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
    if (profile.destination & kDestinationHostingTrial)
        return PublishTrial(sink, profile, request, wizardDone);
    return PublishToAccount(sink, profile, request, wizardDone);
}

void InstallHostingServices() {
    InstallHostingWizardProbe([] { return GetSendra().IsAvailable(); });
    DocumentServices services = InstalledDocumentServices();
    services.hostingAvailable = [] { return GetSendra().IsAvailable(); };
    services.hostingAccountCount = [] {
        return GetSendra().IsAvailable() ? GetSendra().GetAccountCount() : 0;
    };
    services.openHostingAccount = [](BOOL freeAccount, CString& accountName) {
        return GetSendra().OpenAccount(accountName, freeAccount ? 1 : 0);
    };
    services.updateHostingAccount = [](const char* accountName, const char* password) {
        return GetSendra().UpdateAccount(accountName, password);
    };
    services.askHostingPassword = [](CString& password) {
        CObjExportPassword prompt;
        if (prompt.DoModal() != IDOK)
            return FALSE;
        password = prompt.m_password;
        WipeText(prompt.m_password);
        return TRUE;
    };
    services.openWebAddress = OpenWebAddress;
    InstallDocumentServices(services);
}
