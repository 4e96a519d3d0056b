// The wizard's built-in secrets: the envelope's key table and guard words,
// the steps of its key-block scramble and the site archive's default
// password. They are settings, read from one file that the wizard library
// and the local test peer share, so that both sides always hold the same
// values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CWizardSecrets {
    static constexpr size_t keyTableSize = 347;
    static constexpr uint32_t keyLimit = 0x1000;

    std::array<uint32_t, keyTableSize> keyTable{};
    uint32_t firstGuard = 0;
    uint32_t secondGuard = 0;
    // 0 < stepA < stepB < 65, the size of the key block.
    int stepA = 0;
    int stepB = 0;
    std::string archivePassword;
};

// Reads and checks the file; false, with `error` saying why, for a file that
// is missing or holds a value out of its range.
bool LoadWizardSecrets(const char* nativePath, CWizardSecrets& secrets, std::string& error);

// The file the library reads: $QEL_WIZARD_SECRETS when set, otherwise
// "wizard-secrets.ini" in the installation folder.
std::string GetWizardSecretsPath();
// The secrets, read once on first use; null when they cannot be read, so
// that nothing is enveloped with made-up values.
const CWizardSecrets* GetWizardSecrets();
// Replaces the secrets the process uses (null reads the file again on next use).
void InstallWizardSecrets(const CWizardSecrets* secrets);
