/*
 * Finds and loads the hosting wizard's library at run time, sends it commands, and reads the
 * hosting accounts from the registry. CSendra binds the entry points; CSendraXu passes its
 * commands through ProcessCommand, which catches exceptions and maps the wizard's answer. Commands
 * for sites and accounts need an owner window, set beforehand with SetOwnerWindow. Listing
 * accounts and reading their type need only the registry, not the library. One shared bridge holds
 * the library, the owner and the mark of an abnormal end.
 */
#include "publish/hosting/SendraBridge.h"

#include "model/core/FolderGlobals.h"
#include "platform/base/NativePath.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Registry.h"

#include <cstring>
#include <exception>
#include <openssl/crypto.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kResultTable[] = {kSendraFailed, kSendraDone,         kSendraCancelled,
                                kSendraFailed, kSendraFailed,       kSendraFailed,
                                kSendraFailed, kSendraPasswordAgain};
constexpr const char* kFtpInfoKey = "FtpInfo";
constexpr const char* kTypeValue = "XuIType";
constexpr DWORD kAccountNameSize = 520;
constexpr const char* kSerialParameter = "serial=";
constexpr const char* kFreeAccountParameter = "&freeacct=1";

// Null until InstallSendraWindowCheck is called; meanwhile any owner that is not null is accepted
// as a window.
bool (*g_isWindow)(SendraWindow) = nullptr;

// The name is appended with no separator, so kHostingAccountsKey has to end in its own. A null or
// empty name yields the parent key, which is why callers testing an account refuse such names
// first.
std::string AccountKey(const char* accountName) {
    return std::string(kHostingAccountsKey) + (accountName ? accountName : "");
}

// A text value of at most `size` bytes that ends in its terminator (a list
// of texts in two); anything else reads as empty.
CString ReadText(HKEY key, const char* valueName, DWORD size) {
    // The two spare zero bytes keep the buffer terminated even when a value fills all of `size`.
    std::vector<char> buffer(size + 2, '\0');
    DWORD type = REG_NONE;
    DWORD length = size;
    // A value longer than `size` makes the call fail, so it reads as empty rather than cut short.
    if (RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                        &length) != ERROR_SUCCESS)
        return CString();
    // The length counts the terminator: "abc" has length 4 and its zero at index 3. Text stored
    // without one is refused.
    if (type == REG_SZ && length >= 1 && buffer[length - 1] == '\0')
        return CString(buffer.data());
    // Of a list only the first text is returned, since the copy stops at the first terminator.
    if (type == REG_MULTI_SZ && length >= 2 && buffer[length - 1] == '\0' &&
        buffer[length - 2] == '\0')
        return CString(buffer.data());
    return CString();
}

// Binds one entry point; false when it is missing.
template <typename Function> bool Bind(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(GetProcAddress(module, name));
    return function != nullptr;
}

// Where the library may lie: the installation's Common folder, then the
// program's own folder. Only absolute paths: the search path is never used.
std::vector<std::string> LibraryCandidates() {
    std::vector<std::string> candidates;
    std::string install = ToNativePath(GetInstallDir());
    if (!install.empty() && install.front() == '/') {
        if (install.back() != '/')
            install += '/';
        candidates.push_back(install + CSendra::kCommonFolder + "/" + CSendra::kLibraryName);
    }
    std::string program = GetExecutableFolder();
    if (!program.empty() && program.front() == '/') {
        if (program.back() != '/')
            program += '/';
        candidates.push_back(program + CSendra::kLibraryName);
    }
    return candidates;
}

} // namespace

// Answers are indexes into the table: 1 gives done, 2 cancelled, 7 password again. Those outside 0
// to 7, such as -1 or 8, count as failed instead of reading past the table.
int MapWizardResult(int wizardResult) {
    if (wizardResult < 0 || wizardResult >= int(std::size(kResultTable)))
        return kSendraFailed;
    return kResultTable[wizardResult];
}

void WipeSecretText(CString& text) {
    if (!text.IsEmpty()) {
        // OPENSSL_cleanse is used because a plain memset of a buffer about to be dropped may be
        // optimized away. The length must still be the full one here, so the text is emptied only
        // afterwards.
        OPENSSL_cleanse(text.GetBuffer(text.GetLength()), size_t(text.GetLength()));
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

// Accepts ASCII letters, digits and inner hyphens: "my-site" passes, while "-a", "a.b" and "../x"
// do not. With no dot or slash possible, the name stays a single folder name and a single label of
// a web address.
bool IsSafeAccountName(const char* name) {
    if (!name || !*name)
        return false;
    const size_t length = std::strlen(name);
    if (name[0] == '-' || name[length - 1] == '-')
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char ch = name[i];
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        const bool digit = ch >= '0' && ch <= '9';
        if (!letter && !digit && ch != '-')
            return false;
    }
    return true;
}

// Cuts one trailing separator, but not from a lone "/". It uses stat, so a link to a folder counts
// as a folder, unlike in RemoveTrialFolder.
BOOL IsExistingDirectory(const char* path) {
    if (!path || !*path)
        return FALSE;
    std::string text = path;
    if (text.size() > 1 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    const std::string native = ToNativePath(text.c_str());
    struct stat status {};
    return ::stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? TRUE : FALSE;
}

// ---- CHostingFtpInfo -------------------------------------------------------

BOOL CHostingFtpInfo::Load(const char* accountName) {
    // If the key cannot be opened the object keeps its former values; once it opens, each text is
    // replaced, and a missing value becomes empty.
    const std::string keyName = AccountKey(accountName) + "\\" + kFtpInfoKey;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    RootPath = ReadText(key, "RootPath", kTextSize);
    PubrootPath = ReadText(key, "PubrootPath", kTextSize);
    // The old password is wiped before the assignment, which could otherwise release its memory
    // with the text still in it.
    WipeSecretText(Password);
    Password = ReadText(key, "Password", kTextSize);
    Host = ReadText(key, "Host", kTextSize);
    User = ReadText(key, "User", kTextSize);
    Port = ReadText(key, "Port", kTextSize);
    // Only a stored "0" turns active mode on; a missing or unreadable value leaves passive mode.
    activeMode = ReadText(key, "Passive", kTextSize).CompareNoCase("0") == 0;
    RegCloseKey(key);
    return TRUE;
}

// Wiping here covers callers that leave early, such as SyncAccount when GetFtpInfo fails.
CHostingFtpInfo::~CHostingFtpInfo() {
    WipePassword();
}

void CHostingFtpInfo::WipePassword() {
    WipeSecretText(Password);
}

// ---- CSendra ----------------------------------------------------------------

CSendra::~CSendra() {
    Unload();
}

// Once loaded, further calls return at once. A failure is not remembered, so the next call
// searches again and finds a library installed in the meantime.
int CSendra::Load() {
    if (m_loaded)
        return 1;
    for (const std::string& candidate : LibraryCandidates()) {
        // The library's own dependencies come from its RUNPATH, never from
        // the working directory, which no step here changes.
        // A missing file is passed over without the loader, whose lock a
        // library loading on another thread may hold.
        if (::access(candidate.c_str(), F_OK) != 0)
            continue;
        m_module = LoadLibrary(FromNativePath(candidate));
        if (!m_module)
            continue;
        // The single & runs each Bind even after one has failed, so no pointer keeps a value from
        // elsewhere; && would stop at the first missing name.
        const bool bound = Bind(m_module, "SendraCloseAccount", m_closeAccount) &
                           Bind(m_module, "SendraPublishWebSite", m_publishWebSite) &
                           Bind(m_module, "SendraTrialPublish", m_trialPublish) &
                           Bind(m_module, "SendraUpdateAccount", m_updateAccount) &
                           Bind(m_module, "SendraB2BUpdateSite", m_b2bUpdateSite) &
                           Bind(m_module, "SendraQueryInfo", m_queryInfo) &
                           Bind(m_module, "SendraSetInfo", m_setInfo) &
                           Bind(m_module, "SendraOpenAccount", m_openAccount) &
                           Bind(m_module, "SendraProcessCommand", m_processCommand);
        // A library that lacks an entry point ends the search; the next candidate is not tried.
        if (!bound) {
            // Unload frees the module only when m_loaded is set, so it is set just for that call.
            m_loaded = true;
            Unload();
            return 0;
        }
        m_loaded = true;
        m_loadedPath = candidate;
        return 1;
    }
    return 0;
}

void CSendra::Unload() {
    if (!m_loaded) {
        m_module = nullptr;
        return;
    }
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_loaded = false;
    m_loadedPath.clear();
    // These pointers lead into the module just released. Clearing them lets the null tests in
    // ProcessCommand and TrialPublish refuse a call instead of jumping into unmapped code.
    m_closeAccount = nullptr;
    m_publishWebSite = nullptr;
    m_trialPublish = nullptr;
    m_updateAccount = nullptr;
    m_b2bUpdateSite = nullptr;
    m_queryInfo = nullptr;
    m_setInfo = nullptr;
    m_openAccount = nullptr;
    m_processCommand = nullptr;
}

// More than a query: it loads the library if that has not happened yet.
bool CSendra::IsAvailable() {
    return Load() == 1 && m_loaded;
}

// ---- CSendraXu --------------------------------------------------------------

CSendraXu::~CSendraXu() {
    m_accountParams.Empty();
}

bool CSendraXu::OwnerIsWindow() const {
    if (!m_owner)
        return false;
    return g_isWindow ? g_isWindow(m_owner) : true;
}

int CSendraXu::SetOwnerWindow(SendraWindow window, const char*) {
    // Loads the library as well, so an owner is accepted only once the library is there. A refused
    // window leaves the former owner in place.
    if (!Load() || !window || (g_isWindow && !g_isWindow(window)))
        return 0;
    m_owner = window;
    return 1;
}

int CSendraXu::ProcessCommand(int command, char* text1, char* text2, const char* text3,
                              const char* text4, int number1, int number2) {
    // Cleared at the start of each command, so the mark describes the latest one only.
    m_abnormalEnd = false;
    if (!m_processCommand)
        return kSendraFailed;
    int wizardResult = 0;
    try {
        wizardResult = m_processCommand(m_owner, Instance(), command, text1, text2, text3, text4,
                                        number1, number2);
    } catch (...) {
        // An exception from the wizard must not unwind through the callers. It becomes answer 0,
        // which maps to failed, and the mark tells it from an ordinary failure.
        m_abnormalEnd = true;
        wizardResult = 0;
    }
    // The wizard writes its account store through a store of its own: what
    // this process holds of it is read afresh.
    ResetRegistryCache();
    return MapWizardResult(wizardResult);
}

int CSendraXu::UpdateSite(const char* accountName, const char* folder, const char* password,
                          int flag, int attempt) {
    // Also cleared here because the checks below can return without reaching ProcessCommand, and a
    // mark from an earlier call would then be taken for this one.
    m_abnormalEnd = false;
    if (!IsAvailable() || !OwnerIsWindow() || !IsExistingDirectory(folder) || !accountName ||
        !*accountName)
        return kSendraFailed;
    // The casts only fit the entry point's parameter types, which are not const; a null password
    // is sent as empty text.
    return ProcessCommand(SENDRA_COMMAND_UPDATE_SITE, const_cast<char*>(accountName),
                          const_cast<char*>(password ? password : ""), folder, m_accountParams,
                          flag, attempt);
}

// Common path of updating and closing an account: no folder is sent, and both numbers are 0.
int CSendraXu::AccountCommand(int command, const char* accountName, const char* password) {
    m_abnormalEnd = false;
    if (!IsAvailable() || !OwnerIsWindow())
        return kSendraFailed;
    return ProcessCommand(command, const_cast<char*>(accountName),
                          const_cast<char*>(password ? password : ""), nullptr, m_accountParams, 0,
                          0);
}

int CSendraXu::UpdateAccount(const char* accountName, const char* password) {
    return AccountCommand(SENDRA_COMMAND_UPDATE_ACCOUNT, accountName, password);
}

int CSendraXu::CloseAccount(const char* accountName, const char* password) {
    return AccountCommand(SENDRA_COMMAND_CLOSE_ACCOUNT, accountName, password);
}

int CSendraXu::OpenAccount(CString& accountName, int freeAccount) {
    m_abnormalEnd = false;
    // Emptied first, so the caller finds a name only when the wizard answered done.
    accountName.Empty();
    if (!IsAvailable() || !OwnerIsWindow())
        return kSendraFailed;
    // With account parameters "X" a free account sends "serial=X&freeacct=1", a paid one
    // "serial=X".
    CString parameters = CString(kSerialParameter) + m_accountParams;
    if (freeAccount == 1)
        parameters += kFreeAccountParameter;
    char buffer[SENDRA_COMMAND_BUFFER_SIZE] = {};
    const int result =
        ProcessCommand(SENDRA_COMMAND_OPEN_ACCOUNT, buffer, nullptr, nullptr, parameters, 0, 0);
    // The wizard fills the buffer, so the last byte is set to zero to make sure that the copy
    // below ends inside it.
    buffer[sizeof buffer - 1] = '\0';
    if (result == kSendraDone)
        accountName = buffer;
    return result;
}

int CSendraXu::TrialPublish(const char* folder) {
    m_abnormalEnd = false;
    // Does not load the library itself. It relies on SetOwnerWindow having done so, and the entry
    // point is tested in case it was unloaded since.
    if (!OwnerIsWindow() || !IsExistingDirectory(folder) || !m_processCommand)
        return kSendraFailed;
    return ProcessCommand(SENDRA_COMMAND_TRIAL_SITE, nullptr, nullptr, folder, m_accountParams, 0,
                          0);
}

// Loads the stored fields, then has the wizard turn the stored password into plain text. The
// library must already be loaded for that second step. On FALSE the other fields may be filled all
// the same, so callers must go by the result.
BOOL CSendraXu::GetFtpInfo(const char* accountName, CHostingFtpInfo& info) {
    if (!info.Load(accountName))
        return FALSE;
    // No stored password: nothing to turn into plain text, and nothing asked.
    if (info.Password.IsEmpty())
        return TRUE;
    char plain[SENDRA_COMMAND_BUFFER_SIZE] = {};
    // The command takes a writable text, so it gets a copy of its own, wiped right after the call.
    CString stored = info.Password;
    const int result = ProcessCommand(SENDRA_COMMAND_PLAIN_PASSWORD, stored.GetBuffer(0), plain,
                                      nullptr, nullptr, 0, 0);
    stored.ReleaseBuffer();
    WipeSecretText(stored);
    plain[sizeof plain - 1] = '\0';
    info.WipePassword();
    info.Password = plain;
    // Runs whether or not the command succeeded, so the plain password does not stay on the stack.
    OPENSSL_cleanse(plain, sizeof plain);
    return result == kSendraDone ? TRUE : FALSE;
}

int CSendraXu::GetAccountCount() const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kHostingAccountsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    for (;;) {
        char name[kAccountNameSize];
        // Set again in each round, because the call replaces it with the length of the name it
        // returned.
        DWORD size = kAccountNameSize;
        const LONG status =
            RegEnumKeyEx(key, DWORD(count), name, &size, nullptr, nullptr, nullptr, nullptr);
        // A name too long for the buffer still takes up an index, so it is counted. EnumAccount
        // answers FALSE for that index and SyncHostingProfiles passes over it.
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
            break;
        ++count;
    }
    RegCloseKey(key);
    return count;
}

// The indexes follow the registry's order at the time of the call, so they hold only while no
// account is added or removed. accountName changes only on TRUE.
BOOL CSendraXu::EnumAccount(int index, CString& accountName) const {
    HKEY key = nullptr;
    if (index < 0 ||
        RegOpenKeyEx(HKEY_CURRENT_USER, kHostingAccountsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    char name[kAccountNameSize] = {};
    DWORD size = kAccountNameSize;
    const LONG status =
        RegEnumKeyEx(key, DWORD(index), name, &size, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return FALSE;
    accountName = name;
    return TRUE;
}

BOOL CSendraXu::AccountExists(const char* accountName) const {
    // An empty name would open the parent key and pass for an existing account.
    if (!accountName || !*accountName)
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, AccountKey(accountName).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}

// TRUE only for a DWORD equal to 1. A missing key, missing value or other type gives FALSE, which
// SyncAccount treats as a paid account.
BOOL CSendraXu::IsTypeFlagSet(const char* accountName) const {
    HKEY key = nullptr;
    if (!accountName || !*accountName ||
        RegOpenKeyEx(HKEY_CURRENT_USER, AccountKey(accountName).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
        return FALSE;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    if (RegQueryValueEx(key, kTypeValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return value == 1 ? TRUE : FALSE;
}

// Built on first use and destroyed at program exit, when the base class's destructor unloads the
// library.
CSendraXu& GetSendra() {
    static CSendraXu bridge;
    return bridge;
}

// Passing null removes the check again.
void InstallSendraWindowCheck(bool (*isWindow)(SendraWindow window)) {
    g_isWindow = isWindow;
}
