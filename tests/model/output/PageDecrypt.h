// Decrypts a protected page the way the login page's script does in the
// browser (PBKDF2-SHA-256, then AES-256-GCM with the tag after the cipher
// text), written on its own with libcrypto so that a mistake shared with
// the writer's side does not cancel out.
#pragma once

#include <openssl/evp.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page_decrypt {

constexpr size_t kTagSize = 16;

// Standard base64 with padding; nullopt for text that is not.
inline std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    if (text.empty())
        return bytes;
    const int length = EVP_DecodeBlock(
        bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0)
        return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=')
        ++padding;
    bytes.resize(size_t(length) - padding);
    return bytes;
}

// The page's bytes, or nullopt when the password (UTF-8) is wrong or the
// data is damaged.
inline std::optional<std::string> Decrypt(const std::vector<unsigned char>& salt,
                                          const std::vector<unsigned char>& iv,
                                          const std::vector<unsigned char>& sealed, int iterations,
                                          std::string_view password) {
    if (sealed.size() < kTagSize)
        return std::nullopt;
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()),
                          iterations, EVP_sha256(), int(sizeof key), key) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const size_t length = sealed.size() - kTagSize;
    std::string page(length, '\0');
    int written = 0;
    int finalWritten = 0;
    std::vector<unsigned char> tag(sealed.end() - kTagSize, sealed.end());
    bool opened =
        EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, int(iv.size()), nullptr) == 1 &&
        EVP_DecryptInit_ex(context, nullptr, nullptr, key, iv.data()) == 1 &&
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(page.data()), &written,
                          sealed.data(), int(length)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(page.data()) + written,
                            &finalWritten) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!opened)
        return std::nullopt;
    page.resize(size_t(written + finalWritten));
    return page;
}

// The data a login page carries, read from its script.
struct LoginPayload {
    std::vector<unsigned char> salt;
    std::vector<unsigned char> iv;
    std::vector<unsigned char> data;
    int iterations = 0;
    std::string charset;
};

// The text of `"name":"…"` in the page's data line; nullopt when missing.
inline std::optional<std::string> QuotedField(const std::string& loginPage, const char* name) {
    const std::string key = std::string("\"") + name + "\":\"";
    const size_t start = loginPage.find(key);
    if (start == std::string::npos)
        return std::nullopt;
    const size_t begin = start + key.size();
    const size_t end = loginPage.find('"', begin);
    if (end == std::string::npos)
        return std::nullopt;
    return loginPage.substr(begin, end - begin);
}

inline std::optional<LoginPayload> ReadPayload(const std::string& loginPage) {
    const auto salt = QuotedField(loginPage, "salt");
    const auto iv = QuotedField(loginPage, "iv");
    const auto data = QuotedField(loginPage, "data");
    const auto charset = QuotedField(loginPage, "charset");
    const size_t count = loginPage.find("\"iterations\":");
    if (!salt || !iv || !data || !charset || count == std::string::npos)
        return std::nullopt;
    auto saltBytes = DecodeBase64(*salt);
    auto ivBytes = DecodeBase64(*iv);
    auto dataBytes = DecodeBase64(*data);
    if (!saltBytes || !ivBytes || !dataBytes)
        return std::nullopt;
    return LoginPayload{*saltBytes, *ivBytes, *dataBytes, std::atoi(loginPage.c_str() + count + 13),
                        *charset};
}

// The login page with its random data replaced by fixed marks.
inline std::string MaskPayload(std::string loginPage) {
    for (const char* name : {"salt", "iv", "data"}) {
        const std::string key = std::string("\"") + name + "\":\"";
        const size_t start = loginPage.find(key);
        if (start == std::string::npos)
            continue;
        const size_t begin = start + key.size();
        const size_t end = loginPage.find('"', begin);
        if (end != std::string::npos)
            loginPage.replace(begin, end - begin, std::string("<") + name + ">");
    }
    return loginPage;
}

} // namespace page_decrypt
