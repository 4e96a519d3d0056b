// The one per-user protection of secrets the program keeps in its files (the
// publishing passwords, the hosting wizard's stored passwords): a secret is
// sealed with AES-256-GCM under a key that only this user can reach, and kept
// as one line of text, "P1:" followed by the base64 of the nonce, the sealed
// bytes and the tag. The key is held by the desktop's secret service when one
// answers; otherwise it lies in a file of the user's config folder that only
// the user may read (0600).
#pragma once

#include <string>
#include <string_view>

// The marker that starts every protected value.
inline constexpr std::string_view kProtectedSecretMarker = "P1:";

// The protected form of the secret; empty when no key can be had.
std::string ProtectSecret(std::string_view secret);
// Whether the text carries the marker of a protected value.
bool IsProtectedSecret(std::string_view text);
// The secret back from its protected form. False, with `secret` empty, for a
// text without the marker, a damaged one and one sealed under another key
// (another user's, or a key that was lost).
bool UnprotectSecret(std::string_view text, std::string& secret);
// Whether a key is already kept (by the secret service or in the key file).
// Unlike the calls above it never makes one, so a reader can tell a value
// sealed under a key that is gone from a value that is no protected one.
bool HasSecretKey();

// How the protection reaches the desktop's secret service. `lookup` answers
// 1 with the stored key text, 0 when the service answers but holds no key, -1
// when no service answers; `store` keeps a new key text.
struct SecretKeyService {
    int (*lookup)(std::string& keyText) = nullptr;
    bool (*store)(const std::string& keyText) = nullptr;
};
// The service the protection asks; null leaves only the key file. The
// desktop's service (through libsecret) is asked until another is installed.
// The key found last is forgotten, so the next protection asks again.
void InstallSecretKeyService(const SecretKeyService* service);
void InstallDesktopSecretService();
// The key file: "secret.key" in the program's folder of the user's config
// folder ($XDG_CONFIG_HOME/QELTobbinV2/).
std::string GetSecretKeyFilePath();
