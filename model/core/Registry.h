// The instance registry every model class keeps: its live instances in
// creation order, each knowing its own position; removal moves the later
// ones down. Position 0 is the class's default element. Names of new
// instances come from a per-class pattern and, on a clash, "%.3s%d" with a
// clash counter that is never reset.
//
// Beside the positions the registry keeps an index by name, so that a name
// is found without comparing it with every other. Names live in the
// instances' own fields: whatever writes one tells the registry through
// NameChanged before the next lookup.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

// T provides: int GetRegistryIndex() const; void SetRegistryIndex(int);
// const char* GetName() const; and a virtual destructor that calls Remove.
template <typename T> class CQELRegistry {
public:
    static constexpr int kMaxClashCounter = 9999999;

    enum NameLookup { kIndexedNames, kScannedNames };

    // A class whose names are not looked up, or change without NameChanged,
    // asks for kScannedNames and pays nothing for an index.
    explicit CQELRegistry(int growBy, NameLookup lookup = kIndexedNames)
        : m_growBy(growBy), m_indexed(lookup == kIndexedNames) {}

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

    // Null outside 0 .. count - 1.
    T* GetAt(int index) const {
        if (index < 0 || index >= m_count)
            return nullptr;
        return m_items[size_t(index)];
    }

    // The first instance in position order with exactly this name.
    T* FindByName(const char* name) const { return FindOther(name, nullptr); }

    // The first instance in position order other than `except` with exactly
    // this name.
    T* FindOther(const char* name, const T* except) const {
        if (!name)
            return nullptr;
        if (!m_indexed) {
            for (int i = 0; i < m_count; ++i) {
                T* item = m_items[size_t(i)];
                if (item && item != except && std::strcmp(item->GetName(), name) == 0)
                    return item;
            }
            return nullptr;
        }
        T* first = nullptr;
        auto [begin, end] = m_byName.equal_range(HashName(name));
        for (auto filed = begin; filed != end; ++filed) {
            T* item = filed->second;
            if (item == except || GetAt(item->GetRegistryIndex()) != item ||
                std::strcmp(item->GetName(), name) != 0)
                continue;
            if (!first || item->GetRegistryIndex() < first->GetRegistryIndex())
                first = item;
        }
        return first;
    }

    // Files the instance under the name its field holds now.
    void NameChanged(T* instance) {
        const int index = instance->GetRegistryIndex();
        if (!m_indexed || GetAt(index) != instance)
            return;
        const size_t hash = HashName(instance->GetName());
        if (hash == m_nameHashes[size_t(index)])
            return;
        Unindex(instance);
        m_nameHashes[size_t(index)] = hash;
        m_byName.emplace(hash, instance);
    }

    // True when every listed instance is filed under the name it holds and
    // nothing else is filed; for tests of the code that writes names.
    bool IsNameIndexCurrent() const {
        if (!m_indexed)
            return true;
        size_t listed = 0;
        for (int i = 0; i < m_count; ++i) {
            T* item = m_items[size_t(i)];
            if (!item)
                continue;
            ++listed;
            const size_t hash = HashName(item->GetName());
            if (m_nameHashes[size_t(i)] != hash)
                return false;
            auto [begin, end] = m_byName.equal_range(hash);
            if (std::find_if(begin, end,
                             [item](const auto& filed) { return filed.second == item; }) == end)
                return false;
        }
        return listed == m_byName.size();
    }

    // Appends the instance and stores its position in it.
    int Insert(T* instance) {
        int index = m_count;
        instance->SetRegistryIndex(index);
        ++m_count;
        if (m_count >= m_capacity)
            m_capacity += m_growBy;
        // The capacity is the number the project file keeps; the slots are
        // only made as instances arrive.
        if (size_t(index) >= m_items.size()) {
            m_items.resize(size_t(index) + size_t(std::max(m_growBy, 1)), nullptr);
            m_nameHashes.resize(m_items.size());
        }
        m_items[size_t(index)] = instance;
        if (m_indexed) {
            m_nameHashes[size_t(index)] = HashName(instance->GetName());
            m_byName.emplace(m_nameHashes[size_t(index)], instance);
        }
        return index;
    }

    // The capacity a loaded project file gives; nothing is reserved for it.
    void SetCapacity(int capacity) { m_capacity = capacity; }

    // Takes the instance out and renumbers the later ones.
    void Remove(T* instance) {
        Unindex(instance);
        --m_count;
        int index = instance->GetRegistryIndex();
        if (index < 0 || size_t(index) >= m_items.size() || m_items[size_t(index)] != instance)
            return;
        for (int j = index; j < m_count; ++j) {
            m_items[size_t(j)] = m_items[size_t(j) + 1];
            m_nameHashes[size_t(j)] = m_nameHashes[size_t(j) + 1];
            if (m_items[size_t(j)])
                m_items[size_t(j)]->SetRegistryIndex(j);
        }
        if (m_count >= 0 && size_t(m_count) < m_items.size())
            m_items[size_t(m_count)] = nullptr;
    }

    // Deletes from the last instance down, so that nothing shifts, then
    // restarts the creation counter. The index is dropped as a whole rather
    // than instance by instance; until it is filed again, names are looked
    // up by a scan.
    void DeleteAll() {
        const bool indexed = m_indexed;
        m_indexed = false;
        m_byName.clear();
        while (m_count > 0) {
            T* item = m_items[size_t(m_count) - 1];
            if (item)
                delete item; // the destructor lowers the count
            else
                --m_count;
        }
        m_indexed = indexed;
        // Whatever a destructor made meanwhile is filed now.
        for (int i = 0; indexed && i < m_count; ++i) {
            if (T* item = m_items[size_t(i)]) {
                m_nameHashes[size_t(i)] = HashName(item->GetName());
                m_byName.emplace(m_nameHashes[size_t(i)], item);
            }
        }
        m_creationCounter = 0;
    }

    // The next default-name number; the caller formats its pattern with it.
    int TakeCreationNumber() { return m_creationCounter++; }
    int GetCreationCounter() const { return m_creationCounter; }
    int GetClashCounter() const { return m_clashCounter; }

    // Gives `instance` a name no instance ahead of it has, writing into its
    // fixed-width name field (`width` bytes with the terminator).
    void MakeUniqueName(T* instance, char* nameField, size_t width, const char* candidate) {
        CopyName(nameField, width, candidate);
        NameChanged(instance);
        while (FindByName(nameField) != instance) {
            if (m_clashCounter >= kMaxClashCounter) {
                ++m_clashCounter;
                return;
            }
            ++m_clashCounter;
            CString name;
            name.Format("%.3s%d", candidate ? candidate : "", m_clashCounter);
            CopyName(nameField, width, name);
            NameChanged(instance);
        }
    }

    // Program-start state, for the model's test reset.
    void ResetCounters() {
        m_creationCounter = 0;
        m_clashCounter = 0;
    }

    static void CopyName(char* nameField, size_t width, const char* text) {
        if (width == 0)
            return;
        size_t length = text ? std::strlen(text) : 0;
        if (length > width - 1)
            length = width - 1;
        if (length)
            std::memcpy(nameField, text, length);
        nameField[length] = '\0';
    }

private:
    static size_t HashName(const char* name) { return std::hash<std::string_view>()(name); }

    // Takes the instance out of the index, found through the hash filed
    // beside its position.
    void Unindex(T* instance) {
        const int index = instance->GetRegistryIndex();
        if (!m_indexed || GetAt(index) != instance)
            return;
        auto [begin, end] = m_byName.equal_range(m_nameHashes[size_t(index)]);
        for (auto filed = begin; filed != end; ++filed) {
            if (filed->second == instance) {
                m_byName.erase(filed);
                return;
            }
        }
    }

    // The key is a hash already.
    struct NameHashIdentity {
        size_t operator()(size_t hash) const { return hash; }
    };

    std::vector<T*> m_items;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy;
    bool m_indexed;
    int m_creationCounter = 0;
    int m_clashCounter = 0;
    // The hash of each listed instance's name, beside its position, and the
    // instances by that hash; a lookup compares the names it finds there.
    std::vector<size_t> m_nameHashes;
    std::unordered_multimap<size_t, T*, NameHashIdentity> m_byName;
};
