// What the conversation tests share: the peer on loopback with a script, the
// wizard's settings pointing at it, a headless wizard sheet and a shortened
// socket clock.
#pragma once

#include "hostwizard/Package.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardProgress.h"
#include "hostwizard/WizardSecrets.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/NativePath.h"
#include "support/HostPeerProcess.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

// The wizard sheet without a window: it records what it is told.
class HeadlessWizard : public IWizardHost {
public:
    void BeginBusy() override { ++busy; }
    void EndBusy(BOOL) override { --busy; }
    void SetStatusText(const char* text) override {
        if (*text)
            statusTexts.push_back(text);
    }
    CString MakeNavUrl(const char* topic) override {
        return CString("https://hosting.example.net/publisher?topic=") + topic;
    }
    BOOL IsAccountCreated() const override { return FALSE; }
    void FocusCustomerField(int field) override { focusedField = field; }
    // Headless runs keep the plain box, so the scripted interface records it.
    void ShowCommunicationMessage(const char* text) override {
        ShowMessageBox(text, MB_OK | MB_ICONERROR, 0);
    }
    void GoToPage(PageRole role) override { pages.push_back(role); }
    void EndWizard(int code) override { endCodes.push_back(code); }
    void PostSendData(BOOL resume) override { sendData.push_back(resume != FALSE); }
    void SetRootPublishing(BOOL root) override {
        rootChoiceMade = true;
        rootPublishing = root;
    }
    BOOL IsRootPublishing() const override { return rootPublishing; }
    // Headless runs keep the plain box here too.
    void ShowConfigurationMessage(const char* text, const char* address, const char*,
                                  BOOL error) override {
        ShowConfigurationBox(text, address, error);
    }

    int busy = 0;
    std::vector<PageRole> pages;
    std::vector<int> endCodes;
    std::vector<bool> sendData;
    bool rootChoiceMade = false;
    BOOL rootPublishing = TRUE;
    int focusedField = 0;
    std::vector<std::string> statusTexts;
};

// The upload's progress page.
class UploadProgress : public IWizardProgress {
public:
    void SendRequestUpdate(int percent, const char* text) override {
        updates.emplace_back(percent, text);
        if (onUpdate)
            onUpdate();
    }
    int CopyData(const CWizardProgressRecord&) override { return 0; }
    std::vector<std::pair<int, std::string>> updates;
    // Runs on every update, as a click while the page shows it would.
    std::function<void()> onUpdate;
};

// A scripted user interface whose event pump can act, as a click on the
// stop button would.
class PumpingInterface : public CScriptedUserInterface {
public:
    void PumpMessages() override {
        CScriptedUserInterface::PumpMessages();
        if (onPump)
            onPump();
    }
    std::function<void()> onPump;
};

class PeerTest : public ::testing::Test {
protected:
    PeerTest() {
        ResetRegistryCache();
        InstallSecretKeyService(nullptr);
        ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
        InstallWizardSecrets(nullptr);
        GetIniSettings() = CIniSettings();
        GetIniSettings().SetFile(m_folder.Path("pellam-defaults.ini").c_str());
        GetIniSettings().SetUserFile(m_folder.Path("pellam.ini").c_str());
        CSocketTiming timing;
        timing.millisecondsPerMinute = 1000;
        timing.connectLimit = 2000;
        timing.refusedPause = 1;
        SetSocketTiming(timing);
    }
    ~PeerTest() override {
        m_data.reset();
        SetSocketTiming(CSocketTiming());
        SetEnvelopeRandomSource(nullptr);
        GetIniSettings() = CIniSettings();
        InstallSecretKeyService(nullptr);
        ResetRegistryCache();
    }

    // Starts the peer on the addresses with the script.
    void StartPeer(const std::string& script, const std::string& addresses = "127.0.0.1") {
        WriteTextFile(m_folder.Path("script.txt"), script);
        HostPeerProcess::Options options;
        options.addresses = addresses;
        options.log = m_folder.Path("peer.log");
        options.store = m_folder.Path("");
        m_peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                   m_folder.Path("script.txt"), options);
    }

    // The wizard's settings: the peer's port, `socket` lines of section
    // [Socket] and the configured servers, then a data model of the mode.
    CPellamData& MakeData(int mode,
                          const std::string& servers = "[Server Addr]\nTotal Addr=1\n"
                                                       "Add0=127.0.0.1\n",
                          const std::string& socket = "") {
        std::ostringstream settings;
        settings << "[General]\nAppId=12\nAppSubId=3\nPubIdent=pub:one\n"
                 << "[Domain]\nTotal Domain=1\nDomain0=sites.example.net\n"
                 << "[Socket]\nPort Number=" << (m_peer ? m_peer->Port() : 1) << "\nRetries=1\n"
                 << socket << servers;
        WriteTextFile(m_folder.Path("pellam-defaults.ini"), settings.str());
        m_data = std::make_unique<CPellamData>(mode, "", "serial=S-1", &m_wizard);
        return *m_data;
    }

    // An existing account with its folder.
    void UseAccount(const char* siteName, const char* password = "pw1234") {
        m_data->m_account.SetSiteName(siteName);
        m_data->m_account.m_password = password;
        m_data->m_account.m_confirmedPassword = password;
        std::filesystem::create_directories(ToNativePath(m_data->m_account.GetAccountFolder()));
        m_data->SetZipPath();
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream text(ReadTextFile(m_folder.Path("peer.log")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    // The value of `field=` in a log line.
    static std::string Field(const std::string& line, const std::string& field) {
        const size_t at = line.find(" " + field + "=");
        if (at == std::string::npos)
            return "";
        const size_t start = at + field.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }
    std::vector<std::string> LinesOf(int command) const {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines()) {
            if (Field(line, "command") == std::to_string(command))
                lines.push_back(line);
        }
        return lines;
    }
    const std::vector<CScriptedUserInterface::Question>& Questions() const {
        return m_ui.Questions();
    }
    std::string LastQuestion() const {
        return Questions().empty() ? "" : std::string(Questions().back().text.GetString());
    }

    TemporaryFolder m_folder;
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_folder.Path("data")};
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", m_folder.Path("config")};
    ScopedEnvironment m_settings{"QEL_SETTINGS_DIR", m_folder.Path("settings")};
    PumpingInterface m_ui;
    HeadlessWizard m_wizard;
    std::unique_ptr<HostPeerProcess> m_peer;
    std::unique_ptr<CPellamData> m_data;
};
