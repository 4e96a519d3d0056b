// The in-memory form of a settings hive and its file form; used by
// Registry.cpp only.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qel::registry {

struct Value {
    std::string name;
    DWORD type = 0;
    // Canonical bytes: text with one terminating NUL, a list of texts each
    // with its NUL and one more NUL at the end, a DWORD as four bytes.
    std::vector<BYTE> data;
};

struct Key {
    std::string name;
    std::vector<Key> subKeys;  // in insertion order
    std::vector<Value> values; // in insertion order

    Key* FindSubKey(std::string_view subKeyName);
    Value* FindValue(std::string_view valueName);
    // Replaces a value of the same name in place, or appends it.
    void SetValue(Value value);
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

// The hive as text in the form of a registry export; `hiveName` is the root
// key's name that prefixes every key path ("HKEY_CURRENT_USER").
std::string WriteHiveText(const Key& root, std::string_view hiveName);
// Reads what it can: damaged lines and sections of another hive are skipped.
Key ReadHiveText(std::string_view text, std::string_view hiveName);
// An empty hive when the file is missing, unreadable or above the size limit.
Key LoadHiveFile(const std::string& path, std::string_view hiveName);
// Writes the text to a temporary file beside `path`, flushes it to the disk and
// renames it over `path`. 0 on success, otherwise the errno of the failure; on
// failure the old file is untouched and no temporary file remains.
int SaveHiveFile(const std::string& path, std::string_view text, mode_t newFileMode);

} // namespace qel::registry
