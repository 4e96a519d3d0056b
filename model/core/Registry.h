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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// T provides: int GetRegistryIndex() const; void SetRegistryIndex(int);
// const char* GetName() const; and a virtual destructor that calls Remove.
template <typename T> class CQELRegistry {
public:
    static constexpr int kMaxClashCounter = 9999999;

    explicit CQELRegistry(int growBy) : m_growBy(growBy) {}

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
        auto found = m_byName.find(std::string_view(name));
        if (found == m_byName.end())
            return nullptr;
        T* first = nullptr;
        for (T* item : found->second) {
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
        Unindex(instance);
        Index(instance);
    }

    // True when every listed instance is filed under the name it holds and
    // nothing else is filed; for tests of the code that writes names.
    bool IsNameIndexCurrent() const {
        size_t filed = 0;
        for (const auto& [name, items] : m_byName)
            filed += items.size();
        if (filed != m_indexedNames.size())
            return false;
        for (int i = 0; i < m_count; ++i) {
            T* item = m_items[size_t(i)];
            if (!item)
                continue;
            auto name = m_indexedNames.find(item);
            if (name == m_indexedNames.end() || name->second != item->GetName())
                return false;
        }
        return true;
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
        if (size_t(index) >= m_items.size())
            m_items.resize(size_t(index) + size_t(std::max(m_growBy, 1)), nullptr);
        m_items[size_t(index)] = instance;
        Index(instance);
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
            if (m_items[size_t(j)])
                m_items[size_t(j)]->SetRegistryIndex(j);
        }
        if (m_count >= 0 && size_t(m_count) < m_items.size())
            m_items[size_t(m_count)] = nullptr;
    }

    // Deletes from the last instance down, so that nothing shifts, then
    // restarts the creation counter.
    void DeleteAll() {
        while (m_count > 0) {
            T* item = m_items[size_t(m_count) - 1];
            if (item)
                delete item; // the destructor lowers the count
            else
                --m_count;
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
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };

    void Index(T* instance) {
        std::string name = instance->GetName();
        m_byName[name].push_back(instance);
        m_indexedNames[instance] = std::move(name);
    }

    void Unindex(T* instance) {
        auto indexed = m_indexedNames.find(instance);
        if (indexed == m_indexedNames.end())
            return;
        auto bucket = m_byName.find(std::string_view(indexed->second));
        if (bucket != m_byName.end()) {
            std::vector<T*>& items = bucket->second;
            if (auto item = std::find(items.begin(), items.end(), instance); item != items.end())
                items.erase(item);
            if (items.empty())
                m_byName.erase(bucket);
        }
        m_indexedNames.erase(indexed);
    }

    std::vector<T*> m_items;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy;
    int m_creationCounter = 0;
    int m_clashCounter = 0;
    // Name -> the instances that hold it, and instance -> the name it is
    // filed under.
    std::unordered_map<std::string, std::vector<T*>, NameHash, std::equal_to<>> m_byName;
    std::unordered_map<const T*, std::string> m_indexedNames;
};
