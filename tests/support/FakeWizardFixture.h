// The hosting tests' stand-in for the wizard library: the fake library
// (tests/fakewizard) copied into the installation's "Common" folder of a
// temporary installation, its script and call log, and the program's bridge
// unloaded before and after. Needs QEL_FAKE_WIZARD_NINE and
// QEL_FAKE_WIZARD_EIGHT (the two builds of the fake).
#pragma once

#include "model/core/FolderGlobals.h"
#include "platform/base/NativePath.h"
#include "platform/system/Registry.h"
#include "publish/hosting/SendraBridge.h"
#include "support/SystemTestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class FakeWizard {
public:
    enum class Build { nine, eight, none };

    // `root` is a folder of the test; the installation and script go there.
    FakeWizard(const std::string& root, Build build) : m_root(root) {
        GetSendra().Unload();
        const std::string install = root + "install/";
        std::filesystem::create_directories(install + "Common");
        if (build != Build::none)
            std::filesystem::copy_file(
                build == Build::nine ? QEL_FAKE_WIZARD_NINE : QEL_FAKE_WIZARD_EIGHT,
                install + "Common/qtlmxrak.so", std::filesystem::copy_options::overwrite_existing);
        FolderGlobals().installDir = FromNativePath(install);
        Script("");
        m_script = std::make_unique<ScopedEnvironment>("QEL_FAKE_WIZARD_SCRIPT", ScriptPath());
    }
    ~FakeWizard() {
        GetSendra().Unload();
        GetSendra().ForgetOwnerWindow();
    }

    std::string ScriptPath() const { return m_root + "wizard-script.txt"; }
    void Script(const std::string& text) const {
        WriteTextFile(ScriptPath(), text);
        std::filesystem::remove(ScriptPath() + ".calls");
    }
    // The calls the fake saw, one line each.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        std::ifstream file(ScriptPath() + ".calls");
        for (std::string line; std::getline(file, line);)
            calls.push_back(line);
        return calls;
    }
    // The bridge loaded with an owner window.
    static bool Connect() { return GetSendra().SetOwnerWindow(OwnerWindow()) == 1; }
    static SendraWindow OwnerWindow() {
        static int window;
        return reinterpret_cast<SendraWindow>(&window);
    }

private:
    std::string m_root;
    std::unique_ptr<ScopedEnvironment> m_script;
};

// An account of the wizard's store, as the wizard writes it.
inline void StoreHostingAccount(const std::string& name, bool freeAccount,
                                const std::string& password, const std::string& host = "ftp.host",
                                const std::string& port = "21", const std::string& passive = "1") {
    HKEY account = nullptr;
    const std::string key = std::string(kHostingAccountsKey) + name;
    RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &account,
                   nullptr);
    const DWORD type = freeAccount ? 1 : 0;
    RegSetValueEx(account, "XuIType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type),
                  sizeof type);
    HKEY ftp = nullptr;
    RegCreateKeyEx(account, "FtpInfo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &ftp, nullptr);
    auto text = [ftp](const char* value, const std::string& data) {
        RegSetValueEx(ftp, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                      DWORD(data.size() + 1));
    };
    text("Host", host);
    text("User", "user-" + name);
    text("Password", password);
    text("Port", port);
    text("RootPath", "/root");
    text("PubrootPath", "/pub");
    text("Passive", passive);
    RegCloseKey(ftp);
    RegCloseKey(account);
}
