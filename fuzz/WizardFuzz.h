// What the wizard's fuzzers share: the wizard's secrets from the source
// tree, a scratch folder for the settings store and the user's folders, and
// a user interface that answers every message box at once without keeping
// it, so that a damaged input costs no memory per run.
#pragma once

#include "hostwizard/WizardSecrets.h"
#include "platform/system/SecretProtection.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class QuietUserInterface : public CUserInterface {
public:
    int MessageBox(const char*, const char*, UINT type) override {
        return DefaultMessageBoxAnswer(type);
    }
    BOOL ChooseFile(FileDialogRequest&) override { return FALSE; }
    BOOL ChooseFolder(const char*, CString&) override { return FALSE; }
    BOOL AskPassword(const char*, const char*, CString&) override { return FALSE; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    BOOL IsKeyDown(int) override { return FALSE; }
    void PumpMessages() override {}
};

inline std::string& WizardFuzzRoot() {
    static std::string root;
    return root;
}

// Call from LLVMFuzzerInitialize.
inline void PrepareWizardFuzzing() {
    std::string pattern = "/tmp/qel-wizard-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    WizardFuzzRoot() = pattern;
    ::setenv("QEL_SETTINGS_DIR", (pattern + "/settings").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(WizardFuzzRoot(), ignored);
    });
    if (!GetWizardSecrets()) {
        std::fprintf(stderr, "the wizard's secrets cannot be read from %s\n",
                     QEL_WIZARD_SECRETS_FILE);
        std::abort();
    }
    static QuietUserInterface quiet;
    SetUserInterface(&quiet);
    // The key file only: asking a desktop secret service over the session
    // bus for every input would make the fuzzer's speed depend on the machine.
    InstallSecretKeyService(nullptr);
}
