// Protection of a published page by a password: the page's bytes are
// encrypted with AES-256-GCM under a key derived from the password by
// PBKDF2-SHA-256, in the form the browser's WebCrypto decrypts (the 16-byte
// tag follows the cipher text). Nothing that allows checking a password
// offline without the full key derivation is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// PBKDF2 rounds per derivation; a guess costs an attacker as much as a visitor.
// The fuzzers' builds, whose pages nobody visits, derive with few rounds: the
// full count takes seconds under the sanitizers for each protected page.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int kPageKeyIterations = 1000;
#else
inline constexpr int kPageKeyIterations = 600000;
#endif
inline constexpr size_t kPageSaltSize = 16;
inline constexpr size_t kPageIvSize = 12;
inline constexpr size_t kPageTagSize = 16;
inline constexpr size_t kPageKeySize = 32;

// What the login page's script needs to rebuild the page.
struct ProtectedPage {
    std::vector<unsigned char> salt;       // kPageSaltSize random bytes
    std::vector<unsigned char> iv;         // kPageIvSize random bytes
    std::vector<unsigned char> cipherText; // as many bytes as the page, then the tag
    int iterations = kPageKeyIterations;
    std::string charset; // the character set the page's bytes are decoded with
};

// Encrypts the page's bytes, every byte kept, under `password` (the bytes
// the browser derives its key from: UTF-8). False, with `error` saying why,
// for an empty password or when the cryptography library fails; `out` is
// then left empty.
bool ProtectPageText(std::string_view bytes, std::string_view password, std::string_view charset,
                     ProtectedPage& out, std::string& error);

// Standard base64 (RFC 4648, with padding, no line breaks), as atob reads it.
std::string EncodeBase64(const std::vector<unsigned char>& bytes);

// The text as a double-quoted script string, escaped as EscapeScriptString
// does: neither "</script>" nor an entity can end or change the script, and
// bytes above 127 stay as they are, in the page's character set.
std::string JavaScriptString(std::string_view text);

// Whether the login page may open the address (IsOpenableAddress): http,
// https or relative; javascript:, data: and every other scheme are refused.
bool IsOpenableFailLink(std::string_view link);
