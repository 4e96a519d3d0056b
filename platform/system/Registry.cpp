/*
 * Answers registry calls from two trees of keys held in memory, one for the user and one for the
 * machine, and keeps each tree in step with a text file. A call that reaches the store takes the
 * one mutex, turns its handle into a hive and a path, loads the hive if needed and looks the path
 * up again from the root. A change first copies the whole tree, edits the live one, and hands both
 * to CommitHive, which writes the file or puts the copy back. Handles must be resolved before a
 * call takes any pointer into a tree, because resolving may mark a hive for reloading, and the
 * load replaces its root.
 */
#include "platform/system/Registry.h"

#include "platform/base/LogLine.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/RegistryHive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

using qel::registry::Key;
using qel::registry::Value;

namespace {

constexpr const char* kSettingsFolderVariable = "QEL_SETTINGS_DIR";
constexpr const char* kUserHiveFileName = "user.reg";
constexpr const char* kMachineHiveFileName = "machine.reg";
constexpr const char* kApplicationConfigFolder = "QELTobbinV2/";
// The user's settings may hold account names; the machine's defaults are for everyone.
constexpr mode_t kUserHiveMode = 0600;
constexpr mode_t kMachineHiveMode = 0644;
// Applies to folders made while saving: only the owner may enter or list them.
constexpr mode_t kSettingsFolderMode = 0700;

enum class HiveId { currentUser, localMachine };

struct Hive {
    Hive(const char* name, mode_t mode) : rootName(name), fileMode(mode) {}

    const char* rootName;
    mode_t fileMode;
    // Set once a load has been tried, even if it failed; loadError tells whether it worked.
    bool loaded = false;
    std::string filePath; // empty: no place to keep it, so it cannot be written
    // Not ERROR_SUCCESS while the file exists but could not be loaded: the
    // hive then reads as empty and refuses every write, so that the user's
    // file is never replaced by what little was set since.
    LONG loadError = ERROR_SUCCESS;
    // Stops the retries made by later calls from logging the same failure again; a load that works
    // clears it, so a new failure is logged.
    bool loadFailureLogged = false;
    Key root;
    std::string savedText; // what the file holds, to skip writes that change nothing
};

} // namespace

// What an HKEY other than the two root markers points to. It holds the names from the hive's root
// down, not a pointer to the key, so it survives reloads and edits that move keys in memory. If
// its key is deleted, calls through it give ERROR_KEY_DELETED until a key exists at that path
// again. It stands outside the unnamed namespace because Registry.h declares it.
struct RegistryKeyHandle {
    HiveId hive;
    std::vector<std::string> path;
    REGSAM access;
};

namespace {

// The mutex guards both hives and the handle set. The helpers that take this state or a hive do
// not lock, so their caller must already hold the mutex; it is not recursive, so they must not
// call the public functions.
struct RegistryState {
    std::mutex mutex;
    Hive currentUser{"HKEY_CURRENT_USER", kUserHiveMode};
    Hive localMachine{"HKEY_LOCAL_MACHINE", kMachineHiveMode};
    // Handles given out and not yet closed. A handle is looked up here before it is dereferenced,
    // so a closed one is refused without touching its freed memory.
    std::unordered_set<HKEY> openHandles;
};

RegistryState& State() {
    // Built on first use, so a call made while other static objects are being constructed still
    // finds it ready.
    static RegistryState state;
    return state;
}

std::string SettingsFolderOverride() {
    const char* folder = std::getenv(kSettingsFolderVariable);
    // A variable that is set but empty counts as not set.
    if (!folder || !*folder)
        return std::string();
    std::string path(folder);
    if (path.back() != '/')
        path += '/';
    return path;
}

// With the override set to "/tmp/s" the files are /tmp/s/user.reg and /tmp/s/machine.reg. Without
// it the two hives live in different folders. Names are appended directly, so a folder must end in
// a slash. An empty result means the hive has no file: it can be read, but changes to it are
// refused.
std::string HiveFilePath(HiveId id) {
    std::string folder = SettingsFolderOverride();
    if (folder.empty()) {
        if (id == HiveId::currentUser) {
            folder = GetUserConfigFolder();
            if (!folder.empty())
                folder += kApplicationConfigFolder;
        } else {
            folder = GetInstallationFolder();
        }
    }
    if (folder.empty())
        return std::string();
    return folder + (id == HiveId::currentUser ? kUserHiveFileName : kMachineHiveFileName);
}

LONG ErrorFromLoadErrno(int error) {
    return error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED;
}

Hive& HiveOf(RegistryState& state, HiveId id) {
    return id == HiveId::currentUser ? state.currentUser : state.localMachine;
}

// Returns the hive, loading it first if it is not marked as loaded. A second call within the same
// locked section gives the same tree, even after a failed load, so pointers into it stay good.
Hive& LoadedHive(RegistryState& state, HiveId id) {
    Hive& hive = HiveOf(state, id);
    if (hive.loaded)
        return hive;
    // Worked out afresh at each load, so a changed environment variable takes effect after
    // ResetRegistryCache.
    hive.filePath = HiveFilePath(id);
    hive.root = Key();
    hive.loadError = ERROR_SUCCESS;
    int error = 0;
    // Only the unreadable state counts as a failure; with any other result the hive can be
    // changed.
    if (!hive.filePath.empty() &&
        qel::registry::LoadHiveFile(hive.filePath, hive.rootName, hive.root, error) ==
            qel::registry::HiveFileState::unreadable) {
        hive.loadError = ErrorFromLoadErrno(error);
        if (!hive.loadFailureLogged) {
            LogLine("settings file " + hive.filePath + " cannot be loaded (" +
                    (error == EFBIG    ? std::string("above the size limit")
                     : error == EINVAL ? std::string("not a regular file")
                                       : std::string(std::strerror(error))) +
                    "); it reads as empty and is not written until it loads again");
            hive.loadFailureLogged = true;
        }
    } else {
        hive.loadFailureLogged = false;
    }
    // Made from the loaded tree, not from the file's own bytes, so a file that is merely laid out
    // differently is not rewritten by a call that changes nothing.
    hive.savedText = qel::registry::WriteHiveText(hive.root, hive.rootName);
    hive.loaded = true;
    return hive;
}

// A hive whose file could not be loaded is loaded again by the next call
// that names it, so it comes back as soon as its file is mended. This runs
// as a call resolves its handles, before it holds any key of the hive.
void RetryFailedLoad(RegistryState& state, HiveId id) {
    Hive& hive = HiveOf(state, id);
    if (hive.loaded && hive.loadError != ERROR_SUCCESS)
        hive.loaded = false;
}

// What a handle stands for; false for a handle that is not open.
bool ResolveHandle(RegistryState& state, HKEY key, RegistryKeyHandle& resolved) {
    // The root markers are compared by value first, since they point to no object and are not in
    // the handle set.
    if (key == HKEY_CURRENT_USER) {
        resolved = {HiveId::currentUser, {}, KEY_ALL_ACCESS};
    } else if (key == HKEY_LOCAL_MACHINE) {
        resolved = {HiveId::localMachine, {}, KEY_ALL_ACCESS};
    } else {
        if (!state.openHandles.contains(key))
            return false;
        // A copy, so the caller works with its own path and access rights.
        resolved = *key;
    }
    // Only clears the loaded mark; the file is read when the caller next asks for LoadedHive.
    RetryFailedLoad(state, resolved.hive);
    return true;
}

// Splits "a\b\\c" into names; false when a name is too long or the path too deep.
bool SplitKeyPath(const char* subKey, std::vector<std::string>& path) {
    // Names are appended to what `path` already holds, usually the handle's own path. A null or
    // empty sub-key adds nothing, so the path still names the handle's key. When the result is
    // false, `path` may hold part of the names and must not be used.
    if (!subKey)
        return true;
    std::string_view rest(subKey);
    while (!rest.empty()) {
        size_t separator = rest.find('\\');
        std::string_view name = rest.substr(0, separator);
        // Without a separator the rest is one last name. For "a\\b" with two separators the loop
        // sees "a", then an empty name that it skips, then "b".
        rest.remove_prefix(separator == std::string_view::npos ? rest.size() : separator + 1);
        if (name.empty())
            continue;
        // The depth counts from the hive's root, not from the handle: with 510 names already in
        // `path`, "a\b" reaches 512 and passes, while "a\b\c" is refused.
        if (name.size() > kRegistryMaximumKeyNameLength || path.size() >= kRegistryMaximumKeyDepth)
            return false;
        path.emplace_back(name);
    }
    return true;
}

std::string_view ValueName(const char* valueName) {
    return valueName ? valueName : "";
}

// Turns a failed save into a result code. A read-only file system is reported like missing
// permission, and a used-up quota like a full disk.
LONG ErrorFromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// Writes the changed hive to its file; on failure the hive goes back to
// `previous`, so memory never holds what the file does not.
LONG CommitHive(Hive& hive, Key& previous) {
    // Tested before anything else, so even a change that would leave the text the same is refused
    // while the file cannot be loaded.
    if (hive.loadError != ERROR_SUCCESS) {
        hive.root = std::move(previous);
        return hive.loadError;
    }
    std::string text = qel::registry::WriteHiveText(hive.root, hive.rootName);
    // Comes before the check for a missing path, so setting a value to what it already is succeeds
    // even for a hive that has no file.
    if (text == hive.savedText)
        return ERROR_SUCCESS;
    LONG result = ERROR_SUCCESS;
    if (hive.filePath.empty()) {
        result = ERROR_ACCESS_DENIED;
    } else if (text.size() > kRegistryMaximumHiveFileSize) {
        // A larger file would not load again.
        result = ERROR_NOT_ENOUGH_MEMORY;
    } else {
        // Keeps the trailing slash: "/tmp/s/user.reg" gives "/tmp/s/". Without a slash in the
        // path, rfind gives npos, adding 1 wraps to 0, and the folder is empty, so none is
        // created.
        std::string folder = hive.filePath.substr(0, hive.filePath.rfind('/') + 1);
        if (!folder.empty() && !EnsureNativeFolderExists(folder, kSettingsFolderMode))
            result = ErrorFromErrno(errno);
        else if (int error = qel::registry::SaveHiveFile(hive.filePath, text, hive.fileMode))
            result = ErrorFromErrno(error);
    }
    if (result != ERROR_SUCCESS) {
        hive.root = std::move(previous);
        return result;
    }
    // Updated only after the save worked; otherwise a repeat of a failed change would match this
    // text and be reported as done without being written.
    hive.savedText = std::move(text);
    return ERROR_SUCCESS;
}

// The caller of the public function owns the handle from here and gives it back through
// RegCloseKey, which removes it from the set and deletes it.
HKEY NewHandle(RegistryState& state, HiveId hive, std::vector<std::string> path, REGSAM access) {
    HKEY handle = new RegistryKeyHandle{hive, std::move(path), access};
    state.openHandles.insert(handle);
    return handle;
}

// Copies `source` into `destination`, merging sub-keys of the same name.
void MergeKey(Key& destination, const Key& source) {
    // `source` must not be part of the tree being changed, because adding sub-keys to it could
    // move or alter what this loop is reading. Values and sub-keys that exist only in
    // `destination` are kept.
    for (const Value& value : source.values)
        destination.SetValue(value);
    for (const Key& subKey : source.subKeys) {
        Key* target = destination.FindSubKey(subKey.name);
        if (!target)
            target = &destination.AddSubKey(subKey.name);
        MergeKey(*target, subKey);
    }
}

// Deletes `key`\`subKey`; with `allowSubKeys` false a key that has sub-keys
// is refused.
// The key an open handle names, checked for the access the call needs.
LONG OpenKeyNode(RegistryState& state, HKEY key, REGSAM needed, RegistryKeyHandle& handle,
                 Key*& node) {
    if (!ResolveHandle(state, key, handle))
        return ERROR_INVALID_HANDLE;
    // Passes if any one of the bits in `needed` is granted, so callers ask for a single right;
    // SHCopyKey, which needs two on each side, makes its own test.
    if (!(handle.access & needed))
        return ERROR_ACCESS_DENIED;
    node = qel::registry::FindKey(LoadedHive(state, handle.hive).root, handle.path);
    return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Finds the parent of the named key and removes the key from it, with everything below it. The
// right needed is KEY_CREATE_SUB_KEY on the handle, not a right on the key that goes.
LONG DeleteSubKey(HKEY key, const char* subKey, bool allowSubKeys) {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    if (!ResolveHandle(state, key, handle))
        return ERROR_INVALID_HANDLE;
    if (!(handle.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> path = handle.path;
    size_t ownDepth = path.size();
    if (!SplitKeyPath(subKey, path))
        return ERROR_FILE_NOT_FOUND;
    // No name was added, so the call would delete the handle's own key, or a whole hive for a root
    // handle. That is refused.
    if (path.size() == ownDepth)
        return ERROR_INVALID_PARAMETER;
    Hive& hive = LoadedHive(state, handle.hive);
    if (!qel::registry::FindKey(hive.root, handle.path))
        return ERROR_KEY_DELETED;
    std::string name = path.back();
    path.pop_back();
    Key* parent = qel::registry::FindKey(hive.root, path);
    Key* target = parent ? parent->FindSubKey(name) : nullptr;
    if (!target)
        return ERROR_FILE_NOT_FOUND;
    // Only sub-keys block the deletion; a key that still has values is removed with them.
    if (!allowSubKeys && !target->subKeys.empty())
        return ERROR_ACCESS_DENIED;
    // The target lies in its parent's contiguous list, so the pointer difference is its index. The
    // copy on the next line leaves the live tree in place, and `parent` stays good.
    size_t index = size_t(target - parent->subKeys.data());
    Key previous = hive.root;
    parent->RemoveSubKey(index);
    return CommitHive(hive, previous);
}

} // namespace

// Opens an existing key and does not create one. `access` is recorded as asked and is not compared
// with the rights of `key`; later calls are checked against it. `options` is ignored.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    if (!ResolveHandle(state, key, handle))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> path = handle.path;
    if (!SplitKeyPath(subKey, path))
        return ERROR_FILE_NOT_FOUND;
    Hive& hive = LoadedHive(state, handle.hive);
    // Looked up on its own first, so that a handle whose key is gone gives ERROR_KEY_DELETED and
    // not the ERROR_FILE_NOT_FOUND of a missing sub-key.
    if (!qel::registry::FindKey(hive.root, handle.path))
        return ERROR_KEY_DELETED;
    if (!qel::registry::FindKey(hive.root, path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(state, handle.hive, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                    REGSAM access, void* securityAttributes, PHKEY result, DWORD* disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    if (!ResolveHandle(state, key, handle))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> path = handle.path;
    if (!SplitKeyPath(subKey, path))
        return ERROR_INVALID_PARAMETER;
    Hive& hive = LoadedHive(state, handle.hive);
    if (!qel::registry::FindKey(hive.root, handle.path))
        return ERROR_KEY_DELETED;
    bool created = false;
    if (!qel::registry::FindKey(hive.root, path)) {
        // Needed only when something must be created; a key that is already there opens without
        // this right.
        if (!(handle.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        Key previous = hive.root;
        qel::registry::CreateKey(hive.root, path, created);
        // If the save fails, the new keys are gone from memory too, and the caller gets neither a
        // handle nor a disposition.
        if (LONG saved = CommitHive(hive, previous); saved != ERROR_SUCCESS)
            return saved;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(state, handle.hive, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    // Erasing comes before the delete and decides whether it happens, so closing a handle that is
    // no longer in the set gives an error instead of freeing it twice.
    if (state.openHandles.erase(key) == 0)
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize) {
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    Key* node = nullptr;
    if (LONG status = OpenKeyNode(state, key, KEY_QUERY_VALUE, handle, node);
        status != ERROR_SUCCESS)
        return status;
    const Value* value = node->FindValue(ValueName(valueName));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // Written before the size check, so the caller learns the type even when the buffer is too
    // small.
    if (type)
        *type = value->type;
    // The text "abc" is stored as 4 bytes with its NUL: a 3-byte buffer gets ERROR_MORE_DATA and a
    // size of 4, while a null `data` gets ERROR_SUCCESS and the same 4.
    DWORD size = DWORD(value->data.size());
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size > 0)
        std::memcpy(data, value->data.data(), size);
    if (dataSize)
        *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize) {
    std::string_view name = ValueName(valueName);
    if (name.size() > kRegistryMaximumValueNameLength)
        return ERROR_INVALID_PARAMETER;
    Value value{std::string(name), type, {}};
    // Brings the data into its stored form, or refuses it, before the lock is taken, so bad input
    // never touches a hive.
    if (!qel::registry::MakeCanonicalValue(type, data, dataSize, value.data))
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    if (!ResolveHandle(state, key, handle))
        return ERROR_INVALID_HANDLE;
    if (!(handle.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Hive& hive = LoadedHive(state, handle.hive);
    if (!qel::registry::FindKey(hive.root, handle.path))
        return ERROR_KEY_DELETED;
    Key previous = hive.root;
    qel::registry::FindKey(hive.root, handle.path)->SetValue(std::move(value));
    return CommitHive(hive, previous);
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    Key* node = nullptr;
    if (LONG status = OpenKeyNode(state, key, KEY_SET_VALUE, handle, node); status != ERROR_SUCCESS)
        return status;
    // Already loaded by OpenKeyNode, so this returns the same tree and `node` still points into
    // it.
    Hive& hive = LoadedHive(state, handle.hive);
    if (!node->FindValue(ValueName(valueName)))
        return ERROR_FILE_NOT_FOUND;
    Key previous = hive.root;
    qel::registry::FindKey(hive.root, handle.path)->RemoveValue(ValueName(valueName));
    return CommitHive(hive, previous);
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    return DeleteSubKey(key, subKey, false);
}

LONG SHDeleteKey(HKEY key, const char* subKey) {
    return DeleteSubKey(key, subKey, true);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                  char* className, DWORD* classSize, void* lastWriteTime) {
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    Key* node = nullptr;
    if (LONG status = OpenKeyNode(state, key, KEY_ENUMERATE_SUB_KEYS, handle, node);
        status != ERROR_SUCCESS)
        return status;
    if (index >= node->subKeys.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& found = node->subKeys[index].name;
    // The buffer must also hold the NUL: "Color" needs 6, so a size of 5 fails and comes back as
    // 6. With 6 the name is copied and the size comes back as 5.
    if (found.size() + 1 > *nameSize) {
        *nameSize = DWORD(found.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = DWORD(found.size());
    if (className && classSize && *classSize > 0)
        className[0] = '\0';
    if (classSize)
        *classSize = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize) {
    if (!valueName || !valueNameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle handle;
    Key* node = nullptr;
    if (LONG status = OpenKeyNode(state, key, KEY_QUERY_VALUE, handle, node);
        status != ERROR_SUCCESS)
        return status;
    if (index >= node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& value = node->values[index];
    // Name and data are both checked before anything is copied. ERROR_MORE_DATA may mean either
    // one; the name is tested first and only the size that fell short is updated, so a caller
    // short on both learns of them in two calls.
    if (value.name.size() + 1 > *valueNameSize) {
        *valueNameSize = DWORD(value.name.size() + 1);
        return ERROR_MORE_DATA;
    }
    DWORD size = DWORD(value.data.size());
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(valueName, value.name.c_str(), value.name.size() + 1);
    *valueNameSize = DWORD(value.name.size());
    if (type)
        *type = value.type;
    if (data && size > 0)
        std::memcpy(data, value.data.data(), size);
    if (dataSize)
        *dataSize = size;
    return ERROR_SUCCESS;
}

LONG SHCopyKey(HKEY source, const char* subKey, HKEY destination, DWORD reserved) {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    RegistryKeyHandle sourceHandle;
    RegistryKeyHandle destinationHandle;
    // Both handles are resolved before either hive is loaded. Resolving the second one later could
    // mark a shared hive for reloading while `sourceKey` points into it.
    if (!ResolveHandle(state, source, sourceHandle) ||
        !ResolveHandle(state, destination, destinationHandle))
        return ERROR_INVALID_HANDLE;
    // Each side needs both of its rights, so the masked bits are compared with the full pair
    // instead of with zero.
    if ((sourceHandle.access & (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS)) !=
            (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS) ||
        (destinationHandle.access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) !=
            (KEY_SET_VALUE | KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> sourcePath = sourceHandle.path;
    if (!SplitKeyPath(subKey, sourcePath))
        return ERROR_FILE_NOT_FOUND;
    Hive& sourceHive = LoadedHive(state, sourceHandle.hive);
    if (!qel::registry::FindKey(sourceHive.root, sourceHandle.path))
        return ERROR_KEY_DELETED;
    Key* sourceKey = qel::registry::FindKey(sourceHive.root, sourcePath);
    if (!sourceKey)
        return ERROR_FILE_NOT_FOUND;
    // A copy first: the destination may lie inside the source.
    Key copy = *sourceKey;
    Hive& destinationHive = LoadedHive(state, destinationHandle.hive);
    if (!qel::registry::FindKey(destinationHive.root, destinationHandle.path))
        return ERROR_KEY_DELETED;
    // The depths add up: a destination 505 names deep and a copy of height 10 make 515, above the
    // limit of 512, so the call is refused before anything changes.
    if (destinationHandle.path.size() + qel::registry::KeyHeight(copy) > kRegistryMaximumKeyDepth)
        return ERROR_INVALID_PARAMETER;
    Key previous = destinationHive.root;
    // What the source key contains goes straight into the destination key; the source key's own
    // name is not added as a level.
    MergeKey(*qel::registry::FindKey(destinationHive.root, destinationHandle.path), copy);
    return CommitHive(destinationHive, previous);
}

// The handle set is left alone: open handles hold paths, which are looked up in the newly loaded
// trees. Clearing the logged mark lets a failure that persists be logged once more.
void ResetRegistryCache() {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    for (Hive* hive : {&state.currentUser, &state.localMachine}) {
        hive->loaded = false;
        hive->loadError = ERROR_SUCCESS;
        hive->loadFailureLogged = false;
        hive->filePath.clear();
        hive->root = Key();
        hive->savedText.clear();
    }
}
