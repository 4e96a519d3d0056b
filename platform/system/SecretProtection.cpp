/*
 * Seals short secrets as text with AES-256-GCM and opens them again, under one key per user.
 * Sealing and opening both go through ObtainKey, which returns the key cached in the process, or
 * asks the secret service, or falls back to a key file in the user's configuration folder, making
 * a key where there is none. One mutex guards the chosen service and the cached key and stays
 * locked during the whole operation. The cipher library must be found available before anything is
 * encoded, decoded or encrypted, so the entry points that need it test that first.
 */
#include "platform/system/SecretProtection.h"

#include "platform/base/FileReplace.h"
#include "platform/base/LogLine.h"
#include "platform/system/DelayLoad.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <libsecret/secret.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These sizes belong to the cipher and to the stored layout. Changing one makes values that are
// already sealed unreadable.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// A sealed password is short; anything far longer is no value of ours.
constexpr size_t kMaximumProtectedLength = 64 * 1024;
constexpr const char* kKeyFileName = "secret.key";
constexpr const char* kApplicationConfigFolder = "QELTobbinV2/";
// Bound into every seal, so a value sealed for another purpose under the
// same key does not open as a secret of this format.
constexpr std::string_view kAssociatedData = "QELTobbinV2 secret P1";

using Key = std::array<unsigned char, kKeySize>;

// ---- base64 --------------------------------------------------------------

std::string EncodeBase64(const unsigned char* bytes, size_t size) {
    // Four characters for every three bytes begun: a 32-byte key gives 4 * 11 = 44.
    // EVP_EncodeBlock also writes a NUL after the text, which falls on the string's own
    // terminator.
    std::string text(4 * ((size + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, int(size));
    text.resize(written > 0 ? size_t(written) : 0);
    return text;
}

// '=' is left out on purpose, so that DecodeBase64 refuses padding anywhere but at the end.
bool IsBase64Character(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '+' || ch == '/';
}

// Strict: padded, no blanks or line breaks, nothing after the padding.
bool DecodeBase64(std::string_view text, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (text.empty() || text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    // The text has at least four characters here, so looking at the last two stays in bounds.
    while (padding < 2 && text[text.size() - 1 - padding] == '=')
        ++padding;
    // EVP_DecodeBlock by itself passes over blanks at the ends; this check is what makes the
    // decoding strict.
    for (size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsBase64Character(text[i]))
            return false;
    }
    bytes.resize(text.size() / 4 * 3);
    int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  int(text.size()));
    if (decoded < 0 || size_t(decoded) < padding)
        return false;
    // EVP_DecodeBlock counts padding as zero bytes. The 44 characters of a key end in one '=',
    // decode to 33 bytes and are cut back to 32.
    bytes.resize(size_t(decoded) - padding);
    return true;
}

// `key` is written only when the text decodes to exactly the right number of bytes; on false it is
// unchanged.
bool KeyFromText(std::string_view text, Key& key) {
    std::vector<unsigned char> bytes;
    if (!DecodeBase64(text, bytes) || bytes.size() != kKeySize)
        return false;
    std::memcpy(key.data(), bytes.data(), kKeySize);
    return true;
}

std::string KeyText(const Key& key) {
    return EncodeBase64(key.data(), key.size());
}

// ---- the desktop's secret service ------------------------------------------

const SecretSchema& KeySchema() {
    static const SecretSchema schema = [] {
        // Zeroed first, so the entry after the one attribute has a null name, which ends the list
        // for libsecret.
        SecretSchema made{};
        made.name = "QELTobbinV2.ProtectionKey";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return schema;
}

// Lookup and store must pass the same purpose, or a stored key would not be found again. Another
// text here would leave existing keys behind.
constexpr const char* kKeyPurpose = "stored-passwords";

// libsecret, and the gcrypt it brings, open when a secret is first needed
// rather than with every start of the program: most runs never touch one.
// Without the library no service answers, as when the desktop has none.
struct DesktopSecretCalls {
    // The types must match libsecret's functions exactly, as the pointers come from a cast that
    // the compiler cannot check.
    gchar* (*lookup)(const SecretSchema*, GCancellable*, GError**, ...) = nullptr;
    gboolean (*store)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*,
                      GError**, ...) = nullptr;
    void (*free)(gchar*) = nullptr;
};

const DesktopSecretCalls* DesktopCalls() {
    // Runs once per process, and a failure is remembered too: a library installed later is not
    // noticed until the next start.
    static const std::optional<DesktopSecretCalls> calls =
        []() -> std::optional<DesktopSecretCalls> {
        // Kept open for the rest of the process: the types it registers
        // cannot be unloaded.
        HMODULE library = LoadSystemLibrary("libsecret-1.so.0");
        if (!library)
            return std::nullopt;
        DesktopSecretCalls found;
        found.lookup = reinterpret_cast<decltype(found.lookup)>(
            GetProcAddress(library, "secret_password_lookup_sync"));
        found.store = reinterpret_cast<decltype(found.store)>(
            GetProcAddress(library, "secret_password_store_sync"));
        found.free =
            reinterpret_cast<decltype(found.free)>(GetProcAddress(library, "secret_password_free"));
        // All three or none, so callers need only test the one pointer.
        if (!found.lookup || !found.store || !found.free)
            return std::nullopt;
        return found;
    }();
    return calls ? &*calls : nullptr;
}

// 1 when a key was found, 0 when the service answered but holds none, -1 when it gave no answer.
// KeyFromService stores a key only after 0, so a service that is out of reach for a moment does
// not get its key replaced.
int DesktopLookup(std::string& keyText) {
    const DesktopSecretCalls* calls = DesktopCalls();
    if (!calls)
        return -1;
    GError* error = nullptr;
    // The name and value pairs end with the null pointer. The call waits for the service, possibly
    // while the user unlocks it, and the state's lock is held meanwhile.
    gchar* found = calls->lookup(&KeySchema(), nullptr, &error, "purpose", kKeyPurpose, nullptr);
    if (error) {
        g_error_free(error);
        return -1;
    }
    if (!found)
        return 0;
    // Copied first, because the text belongs to libsecret and has to go back through its own free
    // function.
    keyText = found;
    calls->free(found);
    return 1;
}

bool DesktopStore(const std::string& keyText) {
    const DesktopSecretCalls* calls = DesktopCalls();
    if (!calls)
        return false;
    GError* error = nullptr;
    // libsecret updates an item with the same attributes instead of adding a second one. The label
    // is only for display and plays no part in the lookup.
    gboolean stored =
        calls->store(&KeySchema(), SECRET_COLLECTION_DEFAULT, "QELTobbinV2 password protection key",
                     keyText.c_str(), nullptr, &error, "purpose", kKeyPurpose, nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    return stored != 0;
}

const SecretKeyService kDesktopService = {DesktopLookup, DesktopStore};

// ---- the key and where it comes from ---------------------------------------

struct KeyState {
    // Guards the two fields below. It is also held while a key is looked up or made, so two
    // threads cannot each make one.
    std::mutex mutex;
    // Not owned: an installed service must live as long as it is in use here. Null means that only
    // the key file is used.
    const SecretKeyService* service = &kDesktopService;
    // Set only after success, so a failed attempt is repeated on the next call.
    std::optional<Key> key;
};

KeyState& State() {
    static KeyState state;
    return state;
}

std::string KeyFolder() {
    std::string config = GetUserConfigFolder();
    // The folder name is appended directly, so the configuration folder must end in a slash. Empty
    // means there is no such folder, and then there is no key file either.
    return config.empty() ? std::string() : config + kApplicationConfigFolder;
}

// Appends to `text`. False on a read error or as soon as the limit would be passed, which keeps a
// large file in the key's place from filling memory.
bool ReadAll(int descriptor, std::string& text, size_t limit) {
    char buffer[256];
    for (;;) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (text.size() + size_t(count) > limit)
            return false;
        text.append(buffer, size_t(count));
    }
}

// 1 read, 0 missing, -1 unusable (logged).
int ReadKeyFile(const std::string& path, Key& key) {
    // A symbolic link in the key's place is refused, and O_NONBLOCK keeps a FIFO there from
    // holding up the open.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        // Only a missing file counts as 0, the answer that lets KeyFromFile make a new one. Any
        // other failure is -1, so a key that merely cannot be read now is not replaced.
        if (errno == ENOENT)
            return 0;
        LogLine("key file " + path + " cannot be opened: " + std::strerror(errno));
        return -1;
    }
    struct stat info;
    std::string text;
    // In this order: nothing is read until the file is known to be a regular one that belongs to
    // this user.
    bool usable = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
                  info.st_uid == ::geteuid() && ReadAll(descriptor, text, 1024);
    if (usable && (info.st_mode & 077) != 0) {
        // Others could read it: take their access away before using it.
        LogLine("key file " + path + " was readable by others; its mode is now 0600");
        usable = ::fchmod(descriptor, 0600) == 0;
    }
    ::close(descriptor);
    // CreateKeyFile ends the text with a line break, which the strict base64 decoder would refuse.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!usable || !KeyFromText(text, key)) {
        LogLine("key file " + path +
                " is not a key of this user's; stored passwords cannot be read");
        return -1;
    }
    return 1;
}

// Made complete beside its place and linked there, so that two processes
// starting at once agree on one key and nobody reads half a file.
int CreateKeyFile(const std::string& path, const Key& key) {
    // The process id keeps two processes off each other's temporary file; within one process the
    // state's lock does that. A file left by an earlier run with the same id is removed first, as
    // O_EXCL would fail on it.
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    ::unlink(temporary.c_str());
    int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return -1;
    // Flushed before the link is made, so that the final name cannot appear after a crash with its
    // contents missing.
    bool written = ::fchmod(descriptor, 0600) == 0 && WriteAll(descriptor, KeyText(key) + "\n") &&
                   ::fsync(descriptor) == 0;
    // close stands first so that it runs even when writing failed.
    written = ::close(descriptor) == 0 && written;
    // link fails when the name exists, where a rename would replace it. A key that another process
    // has just made, and perhaps already used, therefore survives.
    int result = written && ::link(temporary.c_str(), path.c_str()) == 0 ? 1 : -1;
    // Kept because the unlink below may change errno. It is used only when `written` is true, so
    // that it can only come from link.
    int linkError = errno;
    ::unlink(temporary.c_str());
    // A key lost to a power cut would take every stored password with it.
    if (result == 1)
        SyncFolderOf(path);
    if (result < 0 && written && linkError == EEXIST)
        return 0; // another process was first: read its key
    return result;
}

bool NewKey(Key& key) {
    return RAND_bytes(key.data(), int(key.size())) == 1;
}

// With `create` false a missing file is simply a failure and nothing is made.
bool KeyFromFile(Key& key, bool create) {
    const std::string folder = KeyFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + kKeyFileName;
    // Two rounds for the case of two processes starting together: the first finds no file, loses
    // the race in CreateKeyFile and gets 0, and the second reads the winner's key.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int read = ReadKeyFile(path, key);
        // An unusable file (-1) ends the search here too, so it is not overwritten with a fresh
        // key.
        if (read != 0)
            return read > 0;
        if (!create)
            return false;
        if (!EnsureNativeFolderExists(folder, 0700))
            return false;
        Key fresh;
        if (!NewKey(fresh))
            return false;
        int created = CreateKeyFile(path, fresh);
        if (created > 0) {
            // Handed out only after the file is in place: a secret sealed under a key that was not
            // saved could not be opened after a restart.
            key = fresh;
            return true;
        }
        if (created < 0) {
            LogLine("key file " + path + " cannot be created: " + std::strerror(errno));
            return false;
        }
    }
    return false;
}

bool KeyFromService(const SecretKeyService& service, Key& key) {
    if (!service.lookup)
        return false;
    std::string text;
    int found = service.lookup(text);
    // A damaged entry is left as it is: nothing is stored over it, and false sends ObtainKey to
    // the key file.
    if (found > 0) {
        if (KeyFromText(text, key))
            return true;
        LogLine("the secret service holds a damaged key; the key file is used instead");
        return false;
    }
    if (found < 0 || !service.store)
        return false;
    // A key file made while no service answered moves into the service, so
    // what it sealed still opens.
    if (!KeyFromFile(key, false) && !NewKey(key))
        return false;
    // When storing fails, `key` holds a key that was kept nowhere. False tells ObtainKey to drop
    // it and use the key file instead.
    return service.store(KeyText(key));
}

// The caller holds the state's lock.
const Key* ObtainKey(KeyState& state) {
    // The pointer leads into the state and holds only while the lock does, since
    // InstallSecretKeyService resets the key.
    if (state.key)
        return &*state.key;
    Key key;
    // The file is tried only when the service gave no key, and it may overwrite what a failed
    // service attempt left in `key`.
    if ((state.service && KeyFromService(*state.service, key)) || KeyFromFile(key, true))
        state.key = key;
    return state.key ? &*state.key : nullptr;
}

// Without the cipher library no secret is sealed or opened: the callers'
// failure roads (a password not stored, a value that does not open) apply.
bool CipherAvailable() {
    std::string why;
    if (CipherLibraryOpens(&why))
        return true;
    LogLine(why);
    return false;
}

// Lets the unique_ptr free the context on every return, including those after a failed step;
// OpenSSL wipes the key material in it.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

} // namespace

// An empty result means failure. Even an empty secret gives text when it is sealed, because nonce
// and tag are still encoded.
std::string ProtectSecret(std::string_view secret) {
    if (!CipherAvailable())
        return std::string();
    KeyState& state = State();
    std::lock_guard lock(state.mutex);
    const Key* key = ObtainKey(state);
    // The limit also keeps the sizes within int for OpenSSL. The longest secret, 65536 bytes,
    // becomes 65564 with nonce and tag and 87420 characters in base64, below the 131072 that
    // UnprotectSecret accepts.
    if (!key || secret.size() > kMaximumProtectedLength)
        return std::string();
    // Nonce, encrypted text and tag in one block. GCM does not lengthen the text, so 8 bytes of
    // secret give 12 + 8 + 16 = 36 bytes. UnprotectSecret depends on this layout.
    std::vector<unsigned char> sealed(kNonceSize + secret.size() + kTagSize);
    unsigned char* nonce = sealed.data();
    unsigned char* body = nonce + kNonceSize;
    unsigned char* tag = body + secret.size();
    Cipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce set. The associated data goes in with no output buffer, ahead of the secret, and
    // the tag exists only after the final call. The nonce is drawn afresh for each seal, because
    // GCM loses its protection when one repeats under the same key.
    bool ok =
        context && RAND_bytes(nonce, int(kNonceSize)) == 1 &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key->data(), nonce) == 1 &&
        EVP_EncryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                          int(kAssociatedData.size())) == 1 &&
        EVP_EncryptUpdate(context.get(), body, &length,
                          reinterpret_cast<const unsigned char*>(secret.data()),
                          int(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), body + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), tag) == 1;
    if (!ok)
        return std::string();
    return std::string(kProtectedSecretMarker) + EncodeBase64(sealed.data(), sealed.size());
}

// Looks at the marker only; a damaged value still counts as protected, and UnprotectSecret then
// refuses it.
bool IsProtectedSecret(std::string_view text) {
    return text.starts_with(kProtectedSecretMarker);
}

bool UnprotectSecret(std::string_view text, std::string& secret) {
    // `text` must not be a view of `secret`, which is emptied before the text is read. After a
    // failure it stays empty.
    secret.clear();
    if (!IsProtectedSecret(text) || text.size() > 2 * kMaximumProtectedLength || !CipherAvailable())
        return false;
    std::vector<unsigned char> sealed;
    // At least 28 bytes are needed for nonce and tag; without this test the subtraction for the
    // body size would wrap around.
    if (!DecodeBase64(text.substr(kProtectedSecretMarker.size()), sealed) ||
        sealed.size() < kNonceSize + kTagSize)
        return false;
    KeyState& state = State();
    std::lock_guard lock(state.mutex);
    const Key* key = ObtainKey(state);
    if (!key)
        return false;
    const size_t bodySize = sealed.size() - kNonceSize - kTagSize;
    unsigned char* nonce = sealed.data();
    unsigned char* body = nonce + kNonceSize;
    unsigned char* tag = body + bodySize;
    std::string plain(bodySize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    Cipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The same steps as in ProtectSecret, with the same associated data, or the tag does not
    // match. The expected tag must be set before the final call, which compares it. A wrong key or
    // a changed byte shows only there, so `plain` is not to be used before all steps have
    // succeeded.
    bool ok =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key->data(), nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                          int(kAssociatedData.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), out, &length, body, int(bodySize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag) == 1 &&
        EVP_DecryptFinal_ex(context.get(), out + length, &length) == 1;
    if (!ok)
        return false;
    secret = std::move(plain);
    return true;
}

// Tells whether a key can be had now, without making or storing one as ObtainKey would. What it
// finds is not cached.
bool HasSecretKey() {
    if (!CipherAvailable())
        return false;
    KeyState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.key)
        return true;
    Key key;
    if (state.service && state.service->lookup) {
        std::string text;
        // A missing or damaged entry in the service leads on to the key file, the same order as in
        // ObtainKey.
        if (state.service->lookup(text) > 0 && KeyFromText(text, key))
            return true;
    }
    return KeyFromFile(key, false);
}

// Keeps the pointer, not a copy. The cached key is dropped, so that the next use asks the new
// service.
void InstallSecretKeyService(const SecretKeyService* service) {
    KeyState& state = State();
    std::lock_guard lock(state.mutex);
    state.service = service;
    state.key.reset();
}

void InstallDesktopSecretService() {
    InstallSecretKeyService(&kDesktopService);
}

// Only builds the path; the file need not exist. Empty when there is no configuration folder.
std::string GetSecretKeyFilePath() {
    const std::string folder = KeyFolder();
    return folder.empty() ? std::string() : folder + kKeyFileName;
}
