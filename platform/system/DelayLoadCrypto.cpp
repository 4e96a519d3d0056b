// The cipher library's functions that protected pages, the secret
// protection and the hosting wizard call. Most runs never open it.
#include "platform/system/DelayLoad.h"

// The wizard's envelopes use single and triple DES, which OpenSSL 3 marks
// deprecated; their definitions here carry the same prototypes.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <dlfcn.h>

namespace {

// The file name follows the header's major version.
static_assert(OPENSSL_VERSION_MAJOR == 3);
// The library cleans itself up from an exit handler unless told not to, and
// a thread still sealing or drawing random bytes while the process ends (a
// transfer the user did not wait for) would then call into freed locks. The
// system takes back its memory at exit anyway.
void KeepUntilTheProcessEnds(void* handle) {
    using Init = decltype(&::OPENSSL_init_crypto);
    if (auto init = reinterpret_cast<Init>(::dlsym(handle, "OPENSSL_init_crypto")))
        init(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

constinit DelayLoadedLibrary cryptoLibrary{"libcrypto.so.3", KeepUntilTheProcessEnds};

} // namespace

bool CipherLibraryOpens(std::string* why) {
    std::string reason;
    if (DelayLoadedLibraryOpens(cryptoLibrary, &reason))
        return true;
    if (why)
        *why = std::string("the cipher library ") + cryptoLibrary.fileName +
               " cannot be loaded: " + reason;
    return false;
}

// clang-format off
QEL_DELAY_LOADED(cryptoLibrary, void, DES_ecb3_encrypt, (const_DES_cblock* input, DES_cblock* output, DES_key_schedule* ks1, DES_key_schedule* ks2, DES_key_schedule* ks3, int enc), (input, output, ks1, ks2, ks3, enc))
QEL_DELAY_LOADED(cryptoLibrary, void, DES_ecb_encrypt, (const_DES_cblock* input, DES_cblock* output, DES_key_schedule* ks, int enc), (input, output, ks, enc))
QEL_DELAY_LOADED(cryptoLibrary, void, DES_set_key_unchecked, (const_DES_cblock* key, DES_key_schedule* schedule), (key, schedule))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr), (ctx, type, arg, ptr))
QEL_DELAY_LOADED(cryptoLibrary, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX* c), (c))
QEL_DELAY_LOADED(cryptoLibrary, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (), ())
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_DecodeBlock, (unsigned char* t, const unsigned char* f, int n), (t, f, n))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl), (ctx, outm, outl))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_DecryptInit_ex, (EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv), (ctx, cipher, impl, key, iv))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_DecryptUpdate, (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl), (ctx, out, outl, in, inl))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_EncodeBlock, (unsigned char* t, const unsigned char* f, int n), (t, f, n))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl), (ctx, out, outl))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_EncryptInit_ex, (EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv), (ctx, cipher, impl, key, iv))
QEL_DELAY_LOADED(cryptoLibrary, int, EVP_EncryptUpdate, (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl), (ctx, out, outl, in, inl))
QEL_DELAY_LOADED(cryptoLibrary, const EVP_CIPHER*, EVP_aes_256_gcm, (), ())
QEL_DELAY_LOADED(cryptoLibrary, const EVP_MD*, EVP_sha256, (), ())
QEL_DELAY_LOADED(cryptoLibrary, void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))
QEL_DELAY_LOADED(cryptoLibrary, int, PKCS5_PBKDF2_HMAC, (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter, const EVP_MD* digest, int keylen, unsigned char* out), (pass, passlen, salt, saltlen, iter, digest, keylen, out))
QEL_DELAY_LOADED(cryptoLibrary, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
// clang-format on
