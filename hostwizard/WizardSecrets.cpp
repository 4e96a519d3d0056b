/*
 * Reads the secrets file, checks its values and keeps one copy for the process behind a mutex.
 * GetWizardSecrets loads that copy on demand through GetWizardSecretsPath and LoadWizardSecrets;
 * InstallWizardSecrets replaces or drops it. The pointer GetWizardSecrets returns refers to the
 * shared copy itself, so it must not be used after a later InstallWizardSecrets call, which
 * destroys that copy.
 */
#include "hostwizard/WizardSecrets.h"

#include "platform/base/IniFile.h"
#include "platform/base/NativePath.h"
#include "platform/system/KnownFolders.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr int kKeyBlockSize = 65;
constexpr int kKeysPerRow = 16;

// A missing key and an empty value both come back as "", which the callers treat as absent.
std::string ReadValue(const CIniFile& ini, const char* section, const char* key) {
    char buffer[4096] = {};
    ini.GetString(section, key, "", buffer, sizeof buffer);
    return buffer;
}

std::optional<uint32_t> ReadNumber(const CIniFile& ini, const char* section, const char* key) {
    const std::string text = ReadValue(ini, section, key);
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // Base 0 lets the file write 31 or 0x1F, while a leading zero means octal. The 64-bit result
    // makes the range test below possible, and a number too long even for that saturates and fails
    // the same test.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0' || value > 0xFFFFFFFFull)
        return std::nullopt;
    return uint32_t(value);
}

bool ReadKeyTable(const CIniFile& ini, CWizardSecrets& secrets, std::string& error) {
    size_t filled = 0;
    // The 347 entries fill Row00 to Row20 with 16 each, 336 in all, and leave 11 for Row21. The
    // first missing or empty row ends the reading.
    for (int row = 0; filled < CWizardSecrets::keyTableSize; ++row) {
        char key[16];
        std::snprintf(key, sizeof key, "Row%02d", row);
        const std::string text = ReadValue(ini, "Key Table", key);
        if (text.empty())
            break;
        size_t start = 0;
        // The last item sets `start` one past the text's end, which stops the loop. After a
        // trailing comma `start` equals the length, so a row with fewer than 16 items yields one
        // more, empty item and is refused.
        for (int column = 0; column < kKeysPerRow && start <= text.size(); ++column) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const std::string item = text.substr(start, comma - start);
            start = comma + 1;
            char* end = nullptr;
            const unsigned long value = std::strtoul(item.c_str(), &end, 16);
            // Entries are hexadecimal and below 0x1000: "FFF" passes, "1000" does not. The
            // `filled` test guards the array within a row, since the outer loop checks it only
            // between rows; a twelfth item in a full table's Row21 fails here.
            if (item.empty() || *end != '\0' || value >= CWizardSecrets::keyLimit ||
                filled >= CWizardSecrets::keyTableSize) {
                error = std::string("bad key table entry in ") + key;
                return false;
            }
            secrets.keyTable[filled++] = uint32_t(value);
        }
    }
    if (filled != CWizardSecrets::keyTableSize) {
        error = "the key table needs 347 entries";
        return false;
    }
    return true;
}

std::mutex& SecretsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers must hold SecretsMutex for as long as they touch this pointer.
std::unique_ptr<CWizardSecrets>& Installed() {
    static std::unique_ptr<CWizardSecrets> secrets;
    return secrets;
}

} // namespace

bool LoadWizardSecrets(const char* nativePath, CWizardSecrets& secrets, std::string& error) {
    CIniFile ini;
    // The loader takes program paths; a native path holds no '\' to map.
    if (!nativePath || !ini.Load(FromNativePath(nativePath))) {
        error = "cannot read the wizard's secrets file";
        return false;
    }
    // Values are gathered here and copied out at the end, so a failed load leaves the caller's
    // `secrets` as it was.
    CWizardSecrets read;
    const auto firstGuard = ReadNumber(ini, "Envelope", "FirstGuard");
    const auto secondGuard = ReadNumber(ini, "Envelope", "SecondGuard");
    const auto stepA = ReadNumber(ini, "Envelope", "ScrambleStepA");
    const auto stepB = ReadNumber(ini, "Envelope", "ScrambleStepB");
    if (!firstGuard || !secondGuard || !stepA || !stepB) {
        error = "the envelope's guards and scramble steps are missing";
        return false;
    }
    // Compared while still unsigned, so a huge value is refused before the casts to int below.
    if (*stepA == 0 || *stepA >= *stepB || *stepB >= uint32_t(kKeyBlockSize)) {
        error = "the scramble steps must satisfy 0 < A < B < 65";
        return false;
    }
    read.firstGuard = *firstGuard;
    read.secondGuard = *secondGuard;
    read.stepA = int(*stepA);
    read.stepB = int(*stepB);
    read.archivePassword = ReadValue(ini, "Package", "ArchivePassword");
    if (read.archivePassword.empty()) {
        error = "the archive password is missing";
        return false;
    }
    if (!ReadKeyTable(ini, read, error))
        return false;
    secrets = read;
    return true;
}

std::string GetWizardSecretsPath() {
    if (const char* configured = std::getenv("QEL_WIZARD_SECRETS"); configured && *configured)
        return configured;
    const std::string folder = GetInstallationFolder();
    // The file name is appended as it stands, so the folder must already end with its separator.
    return folder.empty() ? std::string() : folder + "wizard-secrets.ini";
}

const CWizardSecrets* GetWizardSecrets() {
    // The lock is held through the load, so two first callers do not both read the file. A failed
    // load is not remembered, and the next call tries again.
    std::lock_guard lock(SecretsMutex());
    if (!Installed()) {
        auto secrets = std::make_unique<CWizardSecrets>();
        std::string error;
        const std::string path = GetWizardSecretsPath();
        if (path.empty() || !LoadWizardSecrets(path.c_str(), *secrets, error))
            return nullptr;
        Installed() = std::move(secrets);
    }
    return Installed().get();
}

void InstallWizardSecrets(const CWizardSecrets* secrets) {
    std::lock_guard lock(SecretsMutex());
    if (secrets)
        Installed() = std::make_unique<CWizardSecrets>(*secrets);
    else
        Installed().reset();
}
