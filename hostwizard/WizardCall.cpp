/*
 * Does the windowless work of the library's exports. The frame reads the settings first, because
 * the list of required files and the server name in the registry stamp come from them, and its
 * destructor drops the shared account index. That index is loaded at its first use, apart from the
 * one in the data model that queries and changes work on. A query's record carries both question
 * and answer, so text is copied out of it before the answer is written over it. Decoded passwords
 * held in local variables are wiped once they have been copied or compared.
 */
#include "hostwizard/WizardCall.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/RegistryKey.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/ui/UserInterface.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <openssl/crypto.h>
#include <unistd.h>

namespace {

// The installation folder and the user's data folder each hold a settings file of this name.
constexpr const char* kSettingsFileName = "pellam.ini";
// The support number is appended after the path is filled in, hence the open end of the text.
constexpr const char* kMissingFileFormat =
    "Sorry but unable to find the file: \n%s\nPlease contact tech support for help at: ";
constexpr const char* kStampServerDefault = "DefaultServer";
// Ends in a separator so that the server name can be appended as the last key: without the
// setting, the stamp goes under SOFTWARE\Fernhall\KTRX\DefaultServer.
constexpr const char* kStampRootPath = "SOFTWARE\\Fernhall\\KTRX\\";
// Counts the terminator, so a text answer holds at most one character less than this.
constexpr size_t kQueryTextLimit = SENDRA_TEXT_SIZE;

// An empty pointer means "not loaded"; a loaded index without accounts is still a non-null one.
std::unique_ptr<CAccountIndex>& IndexSlot() {
    static std::unique_ptr<CAccountIndex> index;
    return index;
}

// Empty if the folder cannot be read or its path does not fit; the frame's destructor then has
// nothing to go back to.
std::string CurrentFolder() {
    std::array<char, 4096> buffer{};
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

// Names the file of the running process, which is the program that loaded the library. readlink
// writes no terminator, so the string is built from the returned length.
std::string ExecutablePath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), size_t(length)) : std::string();
}

// The installation folder as a program path with a trailing '\'.
CString InstallationFolder() {
    CString folder = FromNativePath(GetInstallationFolder());
    AddTrailingBackslash(folder);
    return folder;
}

// The name and extension of a path given with '\' or '/' separators.
CString FileNameOf(const CString& path) {
    // ReverseFind gives -1 for a separator that is absent, so the larger result is the last
    // separator of either kind. For "a\b/c.dll" the results are 1 and 3, and "c.dll" is returned;
    // with -1 twice the path is already a bare name.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Works on its own copy, so the account entry passed in keeps its backslashes.
CString Slashed(CString text) {
    text.Replace('\\', '/');
    return text;
}

bool ValidIndex(CAccountIndex& index, int value) {
    return value >= 0 && value < index.GetCount();
}

} // namespace

// ---- the frame ---------------------------------------------------------------

CWizardCallFrame::CWizardCallFrame() : m_folder(CurrentFolder()) {}

CWizardCallFrame::~CWizardCallFrame() {
    // Nothing here changes the current folder; should a step have done so,
    // the caller gets its own back.
    if (!m_folder.empty() && CurrentFolder() != m_folder && ::chdir(m_folder.c_str()) != 0)
        m_folder.clear();
    // References obtained from SharedAccountIndex end here and must not be kept past the frame;
    // the next use loads the accounts again.
    FreeSharedAccountIndex();
}

// The order matters: the file check and the stamp both read the settings that the first step sets
// up. A run that fails either check leaves no stamp.
BOOL CWizardCallFrame::Build() {
    if (!PointSettingsAtFiles() || !CheckRequiredFiles())
        return FALSE;
    StampRegistry();
    return TRUE;
}

BOOL CWizardCallFrame::PointSettingsAtFiles() {
    // Each call reads its settings afresh.
    CIniSettings& ini = GetIniSettings();
    // Assigned in place, so the reference stays good while the values and files of the previous
    // call are dropped.
    ini = CIniSettings();
    if (!ini.SetFile(InstallationFolder() + kSettingsFileName))
        return FALSE;
    ini.EnsureFile();
    // The data folder's name comes from the defaults alone.
    CString dataFolder;
    if (!GetPublisherDataDir(dataFolder))
        return FALSE;
    // This must come last, since the user file's path is only known once the data folder has been
    // found through the installation's settings.
    return ini.SetUserFile(dataFolder + kSettingsFileName);
}

// Keys count from zero: with "Number Files" = 2, File0 and File1 are checked. Without that setting
// the count is 0 and the check passes.
BOOL CWizardCallFrame::CheckRequiredFiles() {
    CIniSettings& ini = GetIniSettings();
    const int count = ini.GetInt("Pellam Files", "Number Files", 0);
    const CString folder = InstallationFolder();
    for (int i = 0; i < count; ++i) {
        CString key;
        key.Format("File%d", i);
        // Only the name part of the setting counts; whatever folder it mentions, the file is
        // looked for directly in the installation folder.
        const CString path = folder + FileNameOf(ini.GetString("Pellam Files", key, ""));
        if (FileExists(path))
            continue;
        CString text;
        text.Format(kMissingFileFormat, (const char*)path);
        text += kSupportTelephone;
        ShowMessageBox(text, MB_OK | MB_ICONERROR, 0);
        // The first missing file ends the check, so the user sees one message even if several are
        // missing.
        return FALSE;
    }
    return TRUE;
}

void CWizardCallFrame::StampRegistry() {
    const CString server =
        GetIniSettings().GetString("App Strings", "Server Name", kStampServerDefault);
    CRegistryKey key;
    key.SetKey(HKEY_CURRENT_USER, CString(kStampRootPath) + server);
    char runTime[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local time with a two-digit year: 5 March 2024, 9:07:03 becomes "03/05/24 - 09:07:03".
    std::strftime(runTime, sizeof runTime, "%m/%d/%y - %H:%M:%S", &local);
    // A stamp that cannot be written changes nothing.
    key.WriteString("InstallPath", FromNativePath(ExecutablePath()));
    key.WriteString("BuildInfo", kWizardBuildInfo);
    key.WriteString("RunTime", runTime);
}

// ---- the shared index ----------------------------------------------------------

CAccountIndex& SharedAccountIndex() {
    std::unique_ptr<CAccountIndex>& slot = IndexSlot();
    if (!slot) {
        // The slot is filled before the folder is looked up. Without a data folder the index
        // therefore stays empty, counts as loaded, and is not tried again until it is freed.
        slot = std::make_unique<CAccountIndex>();
        CString folder;
        if (GetPublisherDataDir(folder) && DirectoryExists(folder))
            slot->Load(folder);
    }
    return *slot;
}

bool IsSharedAccountIndexLoaded() {
    return IndexSlot() != nullptr;
}

void FreeSharedAccountIndex() {
    IndexSlot().reset();
}

// The return value says whether the question was understood, `result` holds the answer. An unknown
// kind returns 0 with the answer already set to 0.
int AnswerIsValidMenu(const char* accountName, int kind, int32_t* result) {
    if (result)
        *result = 0;
    CAccountIndex& index = SharedAccountIndex();
    if (kind < 0 || kind > SENDRA_MENU_ANY_ACCOUNT_TOO)
        return 0;
    const bool named = accountName && *accountName;
    const bool exists = named && index.Find(accountName) != nullptr;
    int32_t answer = 0;
    switch (kind) {
    case SENDRA_MENU_NAME_EXISTS:
        answer = exists ? 1 : 0;
        break;
    case SENDRA_MENU_ANY_ACCOUNT:
    case SENDRA_MENU_ANY_ACCOUNT_TOO:
        answer = index.GetCount() > 0 ? 1 : 0;
        break;
    // The remaining kinds ask the opposite question, whether the name is still free: an unknown
    // name gives 1, and so does an empty or null one.
    default:
        answer = exists ? 0 : 1;
        break;
    }
    if (result)
        *result = answer;
    return 1;
}

bool PasswordRuleAccepts(const char* password) {
    return password && CheckPassword(password) == 1;
}

// With size 5, "abcdefg" is stored as "abcd" and the terminator; a null text gives an empty
// string. The text must not overlap the buffer, because memcpy does the copying.
void CopyIntoBuffer(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0)
        return;
    const size_t length = text ? std::min(std::strlen(text), size - 1) : 0;
    if (length)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// ---- queries -------------------------------------------------------------------

namespace {

// Expects the caller to have sorted out the type, since whatever has no case of its own is
// answered with the port. An index out of range returns 0 and leaves the record as it was.
int AnswerIndexedText(CAccountIndex& index, SendraQueryRecord& record) {
    if (!ValidIndex(index, record.value))
        return 0;
    CAccountEntry& entry = *index.GetAt(record.value);
    CString text;
    switch (record.type) {
    case SENDRA_QUERY_ACCOUNT_NAME:
        text = entry.GetSiteName();
        break;
    case SENDRA_QUERY_SITE_FOLDER:
        text = entry.m_siteFolder;
        break;
    case SENDRA_QUERY_FTP_ROOT:
        text = Slashed(entry.m_ftpRoot);
        break;
    case SENDRA_QUERY_FTP_PUBLISH_ROOT:
        text = Slashed(entry.m_ftpPublishRoot);
        break;
    // Returns from within the case so that the plain password never enters `text`, which is not
    // wiped. An unreadable password gives an empty text and 0.
    case SENDRA_QUERY_PASSWORD: {
        CString password;
        const BOOL read = entry.GetStoredPassword(password, TRUE);
        CopyIntoBuffer(record.text, kQueryTextLimit, read ? (const char*)password : "");
        if (!password.IsEmpty())
            OPENSSL_cleanse(password.GetBuffer(0), size_t(password.GetLength()));
        return read ? 1 : 0;
    }
    case SENDRA_QUERY_FTP_PASSIVE:
        text = entry.m_ftpPassive;
        // The answer replaces the account index in the same field, so a caller must set the index
        // again before reusing the record.
        record.value = std::atoi(text) > 0 ? 1 : 0;
        break;
    case SENDRA_QUERY_FTP_HOST:
        text = entry.m_ftpHost;
        break;
    case SENDRA_QUERY_FTP_USER:
        text = entry.m_ftpUser;
        break;
    default:
        text = entry.m_ftpPort;
        break;
    }
    CopyIntoBuffer(record.text, kQueryTextLimit, text);
    return 1;
}

// The record's text as the caller left it, never read past the field.
CString RecordText(const SendraQueryRecord& record) {
    return CString(record.text, int(strnlen(record.text, kQueryTextLimit)));
}

} // namespace

// The tag is checked before the record is used any further. An unknown type returns 0 and changes
// nothing.
int AnswerQuery(CPellamData& data, SendraQueryRecord* record) {
    if (!record || record->tag != SENDRA_QUERY_RECORD_TAG)
        return 0;
    CAccountIndex& index = data.m_accountIndex;
    switch (record->type) {
    case SENDRA_QUERY_ACCOUNT_COUNT:
        record->value = index.GetCount();
        return 1;
    case SENDRA_QUERY_ACCOUNT_EXISTS:
        // The return value is 1 even for an unknown account; whether it exists is told by the
        // value alone.
        record->value = index.Find(RecordText(*record)) ? 1 : 0;
        return 1;
    case SENDRA_QUERY_LAST_ACTIVE:
        CopyIntoBuffer(record->text, kQueryTextLimit, GetLastActiveAccount());
        return 1;
    case SENDRA_QUERY_ACCOUNT_NAME:
    case SENDRA_QUERY_SITE_FOLDER:
    case SENDRA_QUERY_FTP_ROOT:
    case SENDRA_QUERY_FTP_PUBLISH_ROOT:
    case SENDRA_QUERY_PASSWORD:
    case SENDRA_QUERY_FTP_PASSIVE:
    case SENDRA_QUERY_FTP_HOST:
    case SENDRA_QUERY_FTP_USER:
    case SENDRA_QUERY_FTP_PORT:
        return AnswerIndexedText(index, *record);
    case SENDRA_QUERY_ACCOUNT_OF_FOLDER: {
        // RecordText makes a copy, so the folder asked about can be overwritten by the account
        // name, or by an empty text if no account matches.
        const CAccountEntry* entry = index.FindByPath(RecordText(*record));
        CopyIntoBuffer(record->text, kQueryTextLimit,
                       entry ? (const char*)entry->GetSiteName() : "");
        return entry ? 1 : 0;
    }
    case SENDRA_QUERY_ACCOUNT_INDEX:
        record->value = index.FindIndex(RecordText(*record), FALSE);
        return record->value >= 0 ? 1 : 0;
    case SENDRA_QUERY_PLAIN_PASSWORD: {
        const CString stored = RecordText(*record);
        char plain[SENDRA_COMMAND_BUFFER_SIZE] = {};
        const int result = PlainPasswordCommand(stored, plain);
        CopyIntoBuffer(record->text, kQueryTextLimit, plain);
        OPENSSL_cleanse(plain, sizeof plain);
        return result;
    }
    default:
        return 0;
    }
}

// Reports nothing back: a wrong record, an unknown account or a folder that does not exist leaves
// everything as it was.
void ApplySetRecord(CPellamData& data, const SendraSetRecord* record) {
    if (!record || record->tag != SENDRA_SET_RECORD_TAG || record->item != SENDRA_SET_SITE_FOLDER)
        return;
    const CString name(record->accountName, int(strnlen(record->accountName, SENDRA_TEXT_SIZE)));
    const CString folder(record->text, int(strnlen(record->text, SENDRA_TEXT_SIZE)));
    CAccountEntry* entry = data.m_accountIndex.Find(name);
    if (!entry || folder.IsEmpty() || !DirectoryExists(folder))
        return;
    // Both the account's file and the loaded entry are changed, so that a later query on this
    // index answers with the new folder.
    entry->GetIni().WriteString("Directory", "Path", folder);
    entry->m_siteFolder = folder;
    DeleteFileIfPresent(entry->GetFilePath("fin"));
}

// `output` must have room for SENDRA_COMMAND_BUFFER_SIZE bytes. It is emptied if the value cannot
// be read, but left alone if an argument is null.
int PlainPasswordCommand(const char* storedValue, char* output) {
    if (!storedValue || !output)
        return 0;
    CString plain;
    const BOOL read = ReadStoredPasswordValue(storedValue, plain);
    CopyIntoBuffer(output, SENDRA_COMMAND_BUFFER_SIZE, read ? (const char*)plain : "");
    if (!plain.IsEmpty())
        OPENSSL_cleanse(plain.GetBuffer(0), size_t(plain.GetLength()));
    return read ? 1 : 0;
}

// The tests run by precedence: a refused password outranks everything, then changed accounts
// outrank the end code. A run cancelled after a page deleted an account thus answers finished with
// `changedOverrides`, and cancelled without it.
int MapEndCode(const WizardRunEnd& end, bool changedOverrides, bool trial) {
    if (end.passwordRefused)
        return kResultPasswordWrong;
    if (changedOverrides && end.accountsChanged)
        return SENDRA_RESULT_FINISHED;
    switch (end.endCode) {
    case kEndCodeFinish:
        return SENDRA_RESULT_FINISHED;
    case kEndCodeCancel:
        return SENDRA_RESULT_CANCELLED;
    case SENDRA_RESULT_END_CODE_5:
        return trial ? SENDRA_RESULT_NOTHING_DONE : SENDRA_RESULT_END_CODE_5;
    case SENDRA_RESULT_END_CODE_6:
        return SENDRA_RESULT_END_CODE_6;
    default:
        return SENDRA_RESULT_NOTHING_DONE;
    }
}

// ---- the caller's account -------------------------------------------------------

AccountCheck CheckCallerAccount(CAccountIndex& index, const char* accountName,
                                const char* password) {
    // The account is looked up before the password is considered, so noPassword is only answered
    // for an account that exists.
    if (!accountName || !*accountName)
        return AccountCheck::noAccountGiven;
    CAccountEntry* entry = index.Find(accountName);
    if (!entry)
        return AccountCheck::unknownAccount;
    if (!password || !*password)
        return AccountCheck::noPassword;
    CString stored;
    // An unreadable stored password refuses; an empty one leaves the check
    // to the server, which knows the account's password.
    if (!entry->GetStoredPassword(stored, TRUE))
        return AccountCheck::mismatch;
    // Decided before the wipe below, which destroys the text being compared.
    const bool matches = stored.IsEmpty() || stored == password;
    if (!stored.IsEmpty())
        OPENSSL_cleanse(stored.GetBuffer(0), size_t(stored.GetLength()));
    return matches ? AccountCheck::matches : AccountCheck::mismatch;
}

CString PasswordMismatchText(const char* accountName) {
    CString text;
    text.Format("The password given does not match Account\r\n\r\n%s\r\n\r\n",
                accountName ? accountName : "");
    return text;
}

CString UnknownAccountText(const char* accountName) {
    CString text;
    text.Format("Account Name: \r\n\r\n%s\r\n\r\npassed to publisher cannot be found\r\n\r\n",
                accountName ? accountName : "");
    return text;
}
