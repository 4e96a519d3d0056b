/*
 * Finds hosting accounts that exist only in the older store and copies them to the current one, in
 * two passes over the same two functions. The first pass collects names by comparing registry
 * subkeys and strikes out those whose folders do not fit. After the user agrees, the second copies
 * the keys and then the folders. Both passes share one vector of names, which only narrows once it
 * has been collected.
 */
#include "app/HostingMigration.h"

#include "platform/base/LogLine.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/ui/UserInterface.h"
#include "publish/hosting/SendraBridge.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kOlderDataFolder = "/NexloXu/pellamdata/";
constexpr const char* kCurrentDataFolder = "/NexloXuCloud/pellamdata/";
constexpr DWORD kNameSize = 520;
constexpr const char* kOneAccountFormat =
    "Found this NexloXu account from a previous installation:\r\n\r\n%s\r\nWould you like to "
    "add it for use by this program?";
constexpr const char* kSeveralAccountsFormat =
    "Found these %d NexloXu accounts from a previous installation:\r\n\r\n%s\r\nWould you like "
    "to add them for use by this program?";

// Trailing slashes are dropped because the store folders begin with one: "/home/u/", the older
// store folder and "site" give "/home/u/NexloXu/pellamdata/site".
std::string NativeFolder(const char* dataFolder, const char* storeFolder, const CString& name) {
    std::string folder = ToNativePath(dataFolder ? dataFolder : "");
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + storeFolder + name.GetString();
}

// What lies at the path, links not followed.
bool IsRealFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A link whose target is gone still counts as existing, since lstat reports the link itself.
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Copies one regular file; a link or anything else is left out. The
// target is made new: an entry already there is not written through.
void CopyPlainFile(const std::string& source, const std::string& target) {
    const int input = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (input < 0)
        return;
    struct stat status {};
    // The check is made on the open descriptor and not on the path, so the file judged here is the
    // very one that is read below.
    if (::fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(input);
        return;
    }
    ::unlink(target.c_str());
    // O_EXCL makes the call fail if something has appeared under the name since the unlink. Mode
    // 0600 keeps the copy to its owner.
    const int output =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (output < 0) {
        ::close(input);
        return;
    }
    char buffer[64 * 1024];
    ssize_t count = 0;
    bool failed = false;
    while ((count = ::read(input, buffer, sizeof buffer)) > 0) {
        // write may take fewer bytes than it is given, so the loop goes on from where it stopped:
        // if 40000 of 65536 bytes are taken, the next step offers the remaining 25536.
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(output, buffer + written, size_t(count - written));
            if (step <= 0) {
                failed = true;
                break;
            }
            written += step;
        }
        if (failed)
            break;
    }
    ::close(output);
    ::close(input);
    // After a read or write error the partial copy is removed, so that a cut-off file does not
    // pass for a whole one.
    if (failed || count < 0)
        ::unlink(target.c_str());
}

// Copies the regular files directly inside the folder; subfolders are passed over, as
// CopyPlainFile takes nothing else. The result tells only whether the folder could be opened for
// listing, not whether each file was copied.
bool CopyFolderFiles(const std::string& older, const std::string& current) {
    const int descriptor = ::open(older.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // On success the stream owns the descriptor and closedir closes it; only on failure must it be
    // closed here.
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        ::close(descriptor);
        return false;
    }
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        CopyPlainFile(older + "/" + name, current + "/" + name);
    }
    ::closedir(folder);
    return true;
}

bool OpenStore(HKEY root, const char* store, REGSAM access, HKEY& key) {
    return RegOpenKeyEx(root, store, 0, access, &key) == ERROR_SUCCESS;
}

bool HasSubKey(HKEY store, const CString& name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(store, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Ends with true only at the regular end of the enumeration. Names found before an error stay in
// the vector, so the caller must go by the result.
bool CollectAccounts(HKEY older, HKEY current, std::vector<CString>& accounts) {
    for (DWORD index = 0;; ++index) {
        char name[kNameSize];
        // Set afresh in each round, because RegEnumKeyEx replaces the buffer size with the length
        // of the name it found.
        DWORD size = kNameSize;
        const LONG status =
            RegEnumKeyEx(older, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            return true;
        if (status != ERROR_SUCCESS)
            return false;
        if (!HasSubKey(current, name))
            accounts.emplace_back(name);
    }
}

void CopyAccountKeys(HKEY older, HKEY current, const std::vector<CString>& accounts) {
    for (const CString& name : accounts) {
        // Both stores are asked again, since they may have changed while the user was being asked:
        // an account that is now in the current store, or gone from the older one, is left alone.
        if (HasSubKey(current, name) || !HasSubKey(older, name))
            continue;
        HKEY created = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyEx(current, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &created, &disposition) != ERROR_SUCCESS)
            continue;
        SHCopyKey(older, name, created, 0);
        RegCloseKey(created);
    }
}

} // namespace

BOOL SyncAccountKeys(HKEY root, const char* olderStore, const char* currentStore,
                     std::vector<CString>& accounts, BOOL collect) {
    if (!collect && accounts.empty())
        return FALSE;
    HKEY older = nullptr;
    HKEY current = nullptr;
    if (!OpenStore(root, olderStore, KEY_READ, older))
        return FALSE;
    // Write access is requested only for copying, so a store that can merely be read is enough for
    // the listing.
    const REGSAM currentAccess = collect ? KEY_READ : KEY_READ | KEY_WRITE;
    if (!OpenStore(root, currentStore, currentAccess, current)) {
        RegCloseKey(older);
        return FALSE;
    }
    bool result = true;
    if (collect)
        result = CollectAccounts(older, current, accounts);
    else
        CopyAccountKeys(older, current, accounts);
    RegCloseKey(current);
    RegCloseKey(older);
    return result ? TRUE : FALSE;
}

BOOL CopyAccountFolders(const char* dataFolder, std::vector<CString>& accounts, BOOL checkOnly) {
    bool listed = true;
    // Runs from the end so that erasing does not disturb the entries still to come: when entry 1
    // of three is erased, entry 2 moves into its place, but it has been handled already.
    for (size_t position = accounts.size(); position-- > 0;) {
        const CString name = accounts[position];
        // A name that is not one plain component could leave the data folder.
        if (!IsSafeAccountName(name)) {
            LogLine(std::string("older hosting account '") + name.GetString() +
                    "' is not offered: its name is not one plain folder name");
            accounts.erase(accounts.begin() + std::ptrdiff_t(position));
            continue;
        }
        const std::string older = NativeFolder(dataFolder, kOlderDataFolder, name);
        const std::string current = NativeFolder(dataFolder, kCurrentDataFolder, name);
        // Without a real older folder there is nothing to copy, and anything already at the
        // current path means the account must not be written over.
        if (!IsRealFolder(older) || Exists(current)) {
            accounts.erase(accounts.begin() + std::ptrdiff_t(position));
            continue;
        }
        if (checkOnly)
            continue;
        if (!EnsureNativeFolderExists(current, 0700))
            continue;
        if (!CopyFolderFiles(older, current))
            listed = false;
    }
    return listed ? TRUE : FALSE;
}

BOOL MigrateHostingAccounts(const char* dataFolder) {
    std::vector<CString> accounts;
    if (!SyncAccountKeys(HKEY_CURRENT_USER, kOlderHostingAccountsKey, kCurrentHostingAccountsKey,
                         accounts, TRUE) ||
        accounts.empty())
        return FALSE;
    // This checking pass changes nothing on disk. It comes before the question so that the user is
    // asked only about accounts which have both a key and a folder to take over.
    if (!CopyAccountFolders(dataFolder, accounts, TRUE) || accounts.empty())
        return FALSE;
    CString names;
    for (const CString& name : accounts)
        names += name + "\r\n";
    CString question;
    if (accounts.size() == 1)
        question.Format(kOneAccountFormat, names.GetString());
    else
        question.Format(kSeveralAccountsFormat, int(accounts.size()), names.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    if (!SyncAccountKeys(HKEY_CURRENT_USER, kOlderHostingAccountsKey, kCurrentHostingAccountsKey,
                         accounts, FALSE))
        return FALSE;
    return CopyAccountFolders(dataFolder, accounts, FALSE);
}

// Goes one level up from the program's own folder: "/home/u/.local/share/app/" loses its last
// slash and is then cut after the one before "app", which gives "/home/u/.local/share/". A folder
// directly under the root gives an empty result.
CString GetHostingDataFolder() {
    std::string folder = GetApplicationDataFolder();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return CString();
    return FromNativePath(folder.substr(0, slash + 1));
}
