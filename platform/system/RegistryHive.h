// The in-memory form of a settings hive and its file form; used by
// Registry.cpp and the settings store's fuzzer.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace qel::registry {

struct Value {
    std::string name;
    DWORD type = 0;
    // Canonical bytes: text with one terminating NUL, a list of texts each
    // with its NUL and one more NUL at the end, a DWORD as four bytes.
    std::vector<BYTE> data;
};

// A key with an index by name of its sub-keys and values, so that a lookup
// costs the same however many siblings there are. Change the lists through
// the members below only; they keep the index in step.
struct Key {
    Key() = default;
    explicit Key(std::string keyName) : name(std::move(keyName)) {}

    std::string name;
    std::vector<Key> subKeys;  // in insertion order
    std::vector<Value> values; // in insertion order

    Key* FindSubKey(std::string_view subKeyName);
    Value* FindValue(std::string_view valueName);
    // Appends a sub-key; the caller has made sure that none of that name exists.
    Key& AddSubKey(std::string subKeyName);
    void RemoveSubKey(size_t index);
    // Replaces a value of the same name in place, or appends it.
    void SetValue(Value value);
    // False when there is no value of that name.
    bool RemoveValue(std::string_view valueName);

private:
    // Positions in the lists by the name folded to lower case.
    std::unordered_map<std::string, size_t> m_subKeyIndex;
    std::unordered_map<std::string, size_t> m_valueIndex;
};

// ASCII case-insensitive equality, the way key and value names compare.
bool NamesEqual(std::string_view a, std::string_view b);

// The key at `path` below `root`, or null.
Key* FindKey(Key& root, const std::vector<std::string>& path);
// The key at `path`, created with its missing parents; `created` tells whether
// any key was added.
Key* CreateKey(Key& root, const std::vector<std::string>& path, bool& created);
// Levels of sub-keys below `key` (0 for a key without sub-keys).
size_t KeyHeight(const Key& key);

// Brings value data into canonical form; false for an unknown type, a DWORD
// that is not four bytes or data above the value size limit.
bool MakeCanonicalValue(DWORD type, const BYTE* data, size_t size, std::vector<BYTE>& canonical);

// Names that a hand-edited file may hold but that could not be opened or
// queried again after enumeration (a NUL byte in any name, a backslash in a
// key name): they are skipped on load and counted here.
struct HiveReadReport {
    size_t skippedNames = 0;
    size_t firstSkippedLine = 0; // 1-based
};

// The hive as text in the form of a registry export; `hiveName` is the root
// key's name that prefixes every key path ("HKEY_CURRENT_USER").
std::string WriteHiveText(const Key& root, std::string_view hiveName);
// Reads what it can: damaged lines and sections of another hive are skipped.
// Linear in the size of the text.
Key ReadHiveText(std::string_view text, std::string_view hiveName,
                 HiveReadReport* report = nullptr);

enum class HiveFileState { loaded, missing, unreadable };
// Reads the hive file into `root`. A missing file or folder gives an empty
// hive; a file that exists but is not a regular file, cannot be read or is
// above the size limit gives `unreadable`, an empty hive and in `error` the
// errno of the failure (EFBIG above the limit, EINVAL for another kind of
// file). Opening never waits, so a FIFO in the file's place cannot block.
// Names skipped on load are logged with the file's path.
HiveFileState LoadHiveFile(const std::string& path, std::string_view hiveName, Key& root,
                           int& error);
// Writes the text to a temporary file beside `path`, flushes it to the disk and
// renames it over `path`. 0 on success, otherwise the errno of the failure; on
// failure the old file is untouched and no temporary file remains.
int SaveHiveFile(const std::string& path, std::string_view text, mode_t newFileMode);

} // namespace qel::registry
