/*
 * Holds a settings tree in memory: each key keeps its sub-keys and values in vectors, in order of
 * insertion, and beside them hash maps from the folded name to the position. Lookups go through
 * the maps; adding and removing change vector and map together, and a removal rebuilds the map.
 * FindKey and CreateKey walk a path from the root one name at a time. Pointers and references they
 * return lead into the vectors, so adding or removing entries can make them invalid.
 * MakeCanonicalValue gives value data the one form in which it is stored.
 */
#include "platform/system/RegistryHive.h"

#include "platform/system/Registry.h"

#include <algorithm>
#include <cstring>

namespace qel::registry {

namespace {

// Changes only A to Z, so bytes of UTF-8 or other 8-bit text pass through and the locale does not
// matter. The maps and NamesEqual both rely on it and so agree on which names are equal.
char FoldAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& ch : folded)
        ch = FoldAscii(ch);
    return folded;
}

// Rebuilt after a removal, which moves every later entry down.
template <class Entry>
void RebuildIndex(const std::vector<Entry>& entries,
                  std::unordered_map<std::string, size_t>& index) {
    index.clear();
    for (size_t position = 0; position < entries.size(); ++position)
        index.emplace(FoldedName(entries[position].name), position);
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

Key* Key::FindSubKey(std::string_view subKeyName) {
    auto found = m_subKeyIndex.find(FoldedName(subKeyName));
    return found == m_subKeyIndex.end() ? nullptr : &subKeys[found->second];
}

Value* Key::FindValue(std::string_view valueName) {
    auto found = m_valueIndex.find(FoldedName(valueName));
    return found == m_valueIndex.end() ? nullptr : &values[found->second];
}

// The size before the append is the new entry's position, so the map must be filled first. A
// second name that folds alike would leave the map at the first entry and the new one out of
// reach. The reference holds until this key's sub-key list changes again.
Key& Key::AddSubKey(std::string subKeyName) {
    m_subKeyIndex.emplace(FoldedName(subKeyName), subKeys.size());
    subKeys.emplace_back(std::move(subKeyName));
    return subKeys.back();
}

// `index` must be below the number of sub-keys; it is not checked. The whole tree below the key
// goes with it.
void Key::RemoveSubKey(size_t index) {
    subKeys.erase(subKeys.begin() + ptrdiff_t(index));
    RebuildIndex(subKeys, m_subKeyIndex);
}

void Key::SetValue(Value value) {
    Value* existing = FindValue(value.name);
    if (!existing) {
        m_valueIndex.emplace(FoldedName(value.name), values.size());
        values.push_back(std::move(value));
        return;
    }
    // The stored name keeps its first spelling, as a rename would surprise.
    existing->type = value.type;
    existing->data = std::move(value.data);
}

bool Key::RemoveValue(std::string_view valueName) {
    auto found = m_valueIndex.find(FoldedName(valueName));
    if (found == m_valueIndex.end())
        return false;
    // The position is read from the map before RebuildIndex clears it and makes `found` invalid.
    values.erase(values.begin() + ptrdiff_t(found->second));
    RebuildIndex(values, m_valueIndex);
    return true;
}

// An empty path gives the root itself.
Key* FindKey(Key& root, const std::vector<std::string>& path) {
    Key* key = &root;
    for (const std::string& name : path) {
        key = key->FindSubKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

// Once one name is missing, those after it are created as well, because a new key has no sub-keys.
// Depth and name lengths are not checked here; ReadKeyLine does that for paths from a file.
Key* CreateKey(Key& root, const std::vector<std::string>& path, bool& created) {
    created = false;
    Key* key = &root;
    for (const std::string& name : path) {
        Key* subKey = key->FindSubKey(name);
        if (!subKey) {
            subKey = &key->AddSubKey(name);
            created = true;
        }
        key = subKey;
    }
    return key;
}

// With a\b\c as the longest path below `key`, c gives 0, b 1, a 2 and `key` 3.
size_t KeyHeight(const Key& key) {
    size_t height = 0;
    for (const Key& subKey : key.subKeys)
        height = std::max(height, KeyHeight(subKey) + 1);
    return height;
}

// `canonical` must not be the buffer that `data` points to, as it is cleared before the data is
// read. The size limit applies to the input; the NULs added can take the result above it.
bool MakeCanonicalValue(DWORD type, const BYTE* data, size_t size, std::vector<BYTE>& canonical) {
    canonical.clear();
    if (size > kRegistryMaximumValueSize)
        return false;
    if (!data)
        size = 0;
    switch (type) {
    case REG_SZ: {
        // Text ends at its first NUL, so 61 00 62 is stored as 61 00. The size test keeps memchr
        // from being called with a null pointer.
        const BYTE* end = size ? static_cast<const BYTE*>(std::memchr(data, 0, size)) : nullptr;
        size_t length = end ? size_t(end - data) : size;
        canonical.assign(data, data + length);
        canonical.push_back(0);
        return true;
    }
    case REG_MULTI_SZ: {
        size_t position = 0;
        // An empty text ends the list. For 61 00 62 00 00 the position goes 0, 2, 4, where the NUL
        // stops the loop; the final push_back then adds the closing NUL. An empty list becomes a
        // single NUL.
        while (position < size && data[position] != 0) {
            const BYTE* end =
                static_cast<const BYTE*>(std::memchr(data + position, 0, size - position));
            size_t length = end ? size_t(end - (data + position)) : size - position;
            canonical.insert(canonical.end(), data + position, data + position + length);
            canonical.push_back(0);
            // Steps past the text and its NUL. When the last text has no NUL this lands at size +
            // 1, which the loop condition catches before any read.
            position += length + 1;
        }
        canonical.push_back(0);
        return true;
    }
    case REG_DWORD:
        if (size != sizeof(DWORD))
            return false;
        canonical.assign(data, data + size);
        return true;
    case REG_BINARY:
        if (size > 0)
            canonical.assign(data, data + size);
        return true;
    default:
        return false;
    }
}

} // namespace qel::registry
