/*
 * Encrypts a page under a password: PBKDF2 with SHA-256 derives the key, and AES-256-GCM seals the
 * bytes. The ProtectedPage takes the salt, IV, iteration count and charset along with the cipher
 * text, since whoever opens the page must derive the same key. The helpers at the end put bytes
 * and text into forms that a page can hold.
 */
#include "model/output/PageProtection.h"

#include "model/output/TextEscapers.h"
#include "platform/base/CString.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Clears whatever was already filled in, so a failed call leaves no half-made page behind.
bool Fail(ProtectedPage& out, std::string& error, const char* why) {
    out = ProtectedPage();
    error = why;
    return false;
}

} // namespace

bool ProtectPageText(std::string_view bytes, std::string_view password, std::string_view charset,
                     ProtectedPage& out, std::string& error) {
    out = ProtectedPage();
    if (password.empty())
        return Fail(out, error, "the password is empty");
    // OpenSSL takes these lengths as int; the tag's size is taken off so that the page and its tag
    // together still fit.
    if (bytes.size() > size_t(INT_MAX) - kPageTagSize || password.size() > size_t(INT_MAX))
        return Fail(out, error, "the page is too large to protect");

    out.charset = charset;
    out.iterations = kPageKeyIterations;
    out.salt.resize(kPageSaltSize);
    out.iv.resize(kPageIvSize);
    // Both are drawn anew for each call, so the same page and password give different cipher text;
    // GCM must not meet the same key and IV twice.
    if (RAND_bytes(out.salt.data(), int(out.salt.size())) != 1 ||
        RAND_bytes(out.iv.data(), int(out.iv.size())) != 1)
        return Fail(out, error, "no random bytes could be drawn");

    unsigned char key[kPageKeySize];
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), out.salt.data(),
                          int(out.salt.size()), out.iterations, EVP_sha256(), int(sizeof key),
                          key) != 1)
        return Fail(out, error, "the key could not be derived");

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    // The first step that fails turns this false and the later ones are skipped, while the key is
    // still wiped below.
    bool sealed = context != nullptr;
    sealed = sealed &&
             EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1;
    // The IV length has to be set after the cipher is chosen and before the key and IV go in.
    sealed = sealed && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN,
                                           int(out.iv.size()), nullptr) == 1;
    sealed = sealed && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key, out.iv.data()) == 1;
    // The context has its own key schedule by now, so the derived key need not stay on the stack.
    OPENSSL_cleanse(key, sizeof key);

    // GCM adds no padding: the cipher text is as long as the page, and the tag follows directly
    // behind it.
    out.cipherText.resize(bytes.size() + kPageTagSize);
    int written = 0;
    int finalWritten = 0;
    sealed = sealed && EVP_EncryptUpdate(context.get(), out.cipherText.data(), &written,
                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                         int(bytes.size())) == 1;
    sealed = sealed && EVP_EncryptFinal_ex(context.get(), out.cipherText.data() + written,
                                           &finalWritten) == 1;
    sealed = sealed && size_t(written + finalWritten) == bytes.size();
    // The tag exists only once the final step has run.
    sealed = sealed && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kPageTagSize),
                                           out.cipherText.data() + bytes.size()) == 1;
    if (!sealed)
        return Fail(out, error, "the page could not be encrypted");
    return true;
}

std::string EncodeBase64(const std::vector<unsigned char>& bytes) {
    if (bytes.empty())
        return std::string();
    // EVP_EncodeBlock ends the text with a NUL of its own.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       int(bytes.size()));
    // Drops the closing NUL: 4 bytes give 4 * (6 / 3) = 8 characters in a buffer of 9.
    text.resize(size_t(length > 0 ? length : 0));
    return text;
}

std::string JavaScriptString(std::string_view text) {
    // A string_view need not end with a NUL, which the escaper's C string does.
    const std::string copy(text);
    return "\"" + std::string(EscapeScriptString(copy.c_str()).GetString()) + "\"";
}

bool IsOpenableFailLink(std::string_view link) {
    return IsOpenableAddress(link);
}
