// wizctl: runs the wizard's conversations headless, one after another,
// against a hosting peer on loopback, with a data root and settings folder of
// its own. It prints one line per conversation: its name and its result, and
// every message box the conversation showed, so that a script can check both.
//
//   wizctl --folder DIR --port PORT [--secrets FILE] STEP...
//
// Steps: verify MODE, domains, promo CODE, ftp, create, update, trial,
// status, close, prepare SITEFOLDER, upload, commit.
#include "hostwizard/IniSettings.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardProgress.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Message boxes go to standard output and take their default button.
class PrintingInterface : public CConsoleUserInterface {
public:
    // Each box becomes exactly one output line: a null text prints as an empty one, and line
    // breaks turn into spaces, so a script can match line by line. The caption is dropped. The
    // answer depends only on the button type, so a run never waits for input.
    int MessageBox(const char* text, const char*, UINT type) override {
        std::string line = text ? text : "";
        for (char& ch : line) {
            if (ch == '\n' || ch == '\r')
                ch = ' ';
        }
        std::printf("  box: %s\n", line.c_str());
        return DefaultMessageBoxAnswer(type);
    }
};

// Stands in for the wizard's window. Calls that would move focus, change pages or show status do
// nothing, while those that carry a message still go out as boxes.
class HeadlessSheet : public IWizardHost {
public:
    void BeginBusy() override {}
    void EndBusy(BOOL) override {}
    void SetStatusText(const char*) override {}
    CString MakeNavUrl(const char* topic) override {
        return CString("https://hosting.example.net/publisher?topic=") + topic;
    }
    BOOL IsAccountCreated() const override { return FALSE; }
    void FocusCustomerField(int) override {}
    void ShowCommunicationMessage(const char* text) override {
        ShowMessageBox(text, MB_OK | MB_ICONERROR, 0);
    }
    void GoToPage(PageRole) override {}
    void EndWizard(int) override {}
    void PostSendData(BOOL) override {}
    void SetRootPublishing(BOOL root) override { m_root = root; }
    BOOL IsRootPublishing() const override { return m_root; }
    void ShowConfigurationMessage(const char* text, const char* address, const char*,
                                  BOOL error) override {
        ShowConfigurationBox(text, address, error);
    }

private:
    // One sheet serves the whole run, so a value set during one step is still there for the steps
    // after it.
    BOOL m_root = TRUE;
};

class PrintingProgress : public IWizardProgress {
public:
    // Only the latest percentage is kept; the text that comes with it is dropped.
    void SendRequestUpdate(int percent, const char*) override { last = percent; }
    int CopyData(const CWizardProgressRecord&) override { return 0; }
    int last = -1;
};

// Picks the mode a step's data object is built with. The final 4 covers the remaining steps and
// also unknown words, which main turns away only after that object exists.
int ModeOf(const std::string& step) {
    if (step == "create" || step == "domains" || step == "promo")
        return 1;
    if (step == "update")
        return 2;
    if (step == "close")
        return 3;
    if (step == "trial")
        return 5;
    return 4;
}

// Returns 2, so a script can tell a bad command line from the 1 that main returns when a step
// fails.
int Usage() {
    std::fprintf(stderr, "usage: wizctl --folder DIR --port PORT [--secrets FILE] STEP...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string port;
    std::vector<std::string> steps;
    // An option counts only when a word follows it. A trailing "--port" therefore lands among the
    // steps and leaves the port empty, which leads to the usage text.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--folder" && i + 1 < argc)
            folder = argv[++i];
        else if (word == "--port" && i + 1 < argc)
            port = argv[++i];
        else if (word == "--secrets" && i + 1 < argc)
            ::setenv("QEL_WIZARD_SECRETS", argv[++i], 1);
        else
            steps.push_back(word);
    }
    if (folder.empty() || port.empty() || steps.empty())
        return Usage();
    // Everything the wizard keeps goes below the folder.
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("QEL_SETTINGS_DIR", (folder + "/settings").c_str(), 1);
    const std::string defaults = folder + "/pellam-defaults.ini";
    // The defaults are written once per folder. A later run on the same folder keeps the old file,
    // port included, so changing --port needs a fresh folder or the file removed.
    if (!std::filesystem::exists(defaults)) {
        // The stream closes at the end of this block, so the text is on disk before SetFile is
        // given its path.
        std::ofstream file(defaults);
        file << "[General]\nAppId=12\nAppSubId=3\nPubIdent=pub:one\n"
             << "[Domain]\nTotal Domain=1\nDomain0=sites.example.net\n"
             << "[Socket]\nPort Number=" << port << "\nRetries=1\nSendTimeOut=1\n"
             << "ReceiveTimeOut=1\nUpld File Chunk Size=1000\n"
             << "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n";
    }
    GetIniSettings().SetFile(defaults.c_str());
    GetIniSettings().SetUserFile((folder + "/pellam.ini").c_str());
    PrintingInterface printing;
    SetUserInterface(&printing);
    HeadlessSheet sheet;
    PrintingProgress progress;

    int failures = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        // This refers to the list element, not to the index, so the result line still prints the
        // step's own name after a branch has advanced i.
        const std::string& step = steps[i];
        // Empty when the step is the last word. The promo and prepare branches advance i past it,
        // so that it is not run as a step itself; going beyond the end merely ends the loop.
        const std::string argument = i + 1 < steps.size() ? steps[i + 1] : "";
        // Every step gets a new data object, so fields set by one step reach the next only through
        // what was stored in the folder.
        CPellamData data(ModeOf(step), "", "serial=S-1", &sheet);
        CAccountData& account = data.m_account;
        // On a fresh folder nothing can be loaded, so the name is set by hand and the account's
        // folder is made for the files that follow.
        if (!data.LoadAccount("mysite")) {
            account.SetSiteName("mysite");
            std::filesystem::create_directories(ToNativePath(account.GetAccountFolder()));
        }
        account.m_password = "pw1234";
        account.m_confirmedPassword = "pw1234";
        data.SetZipPath();
        int result = -1;
        if (step == "verify") {
            result = data.m_socket.VerifySiteName();
        } else if (step == "domains") {
            CParamBlock answer;
            result = data.m_socket.GetDomains(answer);
        } else if (step == "promo") {
            CParamBlock request;
            CParamBlock answer;
            request.SetValue("Promo", "Code", argument.c_str());
            result = data.m_socket.ValidatePromoCode(request, answer);
            ++i;
        } else if (step == "ftp") {
            CParamBlock answer;
            result = data.m_socket.RequestFtpParameters(answer);
        } else if (step == "create") {
            account.m_firstName = "Jane";
            account.m_lastName = "Doe";
            account.m_email = "jane@example.com";
            CString message;
            int returnCode = 0;
            result = data.m_socket.CreateAccount(message, returnCode, "0.00", FALSE);
        } else if (step == "update") {
            result = data.m_socket.UpdateAccount();
        } else if (step == "trial") {
            result = data.m_socket.PublishTrialSite();
        } else if (step == "status") {
            result = data.m_socket.GetPostingStatus();
        } else if (step == "close") {
            result = data.m_socket.CloseAccount();
        } else if (step == "prepare") {
            account.SetSiteFolder(argument.c_str());
            data.PrepareFiles(&progress);
            // The scan's result is the one reported; PrepareFiles runs first and has its own
            // result ignored.
            result = data.ScanChanges(&progress);
            ++i;
        } else if (step == "upload") {
            result = data.m_socket.UploadSite(&progress);
        } else if (step == "commit") {
            result = data.CommitFiles(&progress);
        } else {
            // An unknown word ends the run here. Steps before it have already run and printed
            // their lines; those after it do not run.
            std::fprintf(stderr, "wizctl: unknown step %s\n", step.c_str());
            return Usage();
        }
        std::printf("%s %d\n", step.c_str(), result);
        // Flushed per step, so a script reading a pipe sees each line at once and keeps it even if
        // a later step crashes.
        std::fflush(stdout);
        // Only negative results count as failures, and a failure does not stop the run. Results of
        // 0, -1 and 3 give one failure and exit code 1.
        failures += result < 0 ? 1 : 0;
    }
    SetUserInterface(nullptr);
    return failures ? 1 : 0;
}
