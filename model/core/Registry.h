// The instance registry every model class keeps: its live instances in
// creation order, each knowing its own position; removal moves the later
// ones down. Position 0 is the class's default element. Names of new
// instances come from a per-class pattern and, on a clash, "%.3s%d" with a
// clash counter that is never reset.
//
// Beside the positions the registry keeps an index by name, so that a name
// is found without comparing it with every other. Names live in the
// instances' own fields: whatever writes one tells the registry through
// NameChanged before the next lookup. An instance about to be given its
// real name (one read from a file) may join unfiled: until its first
// NameChanged, or the next insertion, lookups compare with it directly.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// T provides: int GetRegistryIndex() const; void SetRegistryIndex(int);
// const char* GetName() const; and a virtual destructor that calls Remove.
template <typename T> class CQELRegistry {
public:
    static constexpr int kMaxClashCounter = 9999999;

    enum NameLookup { kIndexedNames, kScannedNames };

    // A class whose names are not looked up, or change without NameChanged,
    // asks for kScannedNames and pays nothing for an index.
    constexpr explicit CQELRegistry(int growBy, NameLookup lookup = kIndexedNames)
        : m_growBy(growBy), m_indexed(lookup == kIndexedNames) {}

    int GetCount() const { return m_count; }
    // Counts the insertions and removals: what is derived from the order of
    // the instances stays good while the count stays the same.
    unsigned long long GetChangeCount() const { return m_changes; }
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
        m_byName.ForEach(HashName(name), [&](T* item) {
            if (item == except || GetAt(item->GetRegistryIndex()) != item ||
                std::strcmp(item->GetName(), name) != 0)
                return;
            if (!first || item->GetRegistryIndex() < first->GetRegistryIndex())
                first = item;
        });
        // The unfiled instance is the last listed: it comes after any found.
        if (!first && m_unfiled && m_unfiled != except &&
            GetAt(m_unfiled->GetRegistryIndex()) == m_unfiled &&
            std::strcmp(m_unfiled->GetName(), name) == 0)
            first = m_unfiled;
        return first;
    }

    // Files the instance under the name its field holds now.
    void NameChanged(T* instance) {
        const int index = instance->GetRegistryIndex();
        if (!m_indexed || GetAt(index) != instance)
            return;
        const size_t hash = HashName(instance->GetName());
        if (instance == m_unfiled) {
            m_unfiled = nullptr;
            m_nameHashes[size_t(index)] = hash;
            m_byName.Add(hash, instance);
            return;
        }
        if (hash == m_nameHashes[size_t(index)])
            return;
        Unindex(instance);
        m_nameHashes[size_t(index)] = hash;
        m_byName.Add(hash, instance);
    }

    // True when every listed instance is filed under the name it holds and
    // nothing else is filed; for tests of the code that writes names.
    bool IsNameIndexCurrent() const {
        if (!m_indexed)
            return true;
        size_t listed = 0;
        for (int i = 0; i < m_count; ++i) {
            T* item = m_items[size_t(i)];
            if (!item || item == m_unfiled)
                continue;
            ++listed;
            const size_t hash = HashName(item->GetName());
            if (m_nameHashes[size_t(i)] != hash)
                return false;
            bool filed = false;
            m_byName.ForEach(hash, [&](T* other) { filed = filed || other == item; });
            if (!filed)
                return false;
        }
        return listed == m_byName.Size();
    }

    // Appends the instance and stores its position in it.
    int Insert(T* instance) {
        int index = Append(instance);
        if (m_indexed) {
            m_nameHashes[size_t(index)] = HashName(instance->GetName());
            m_byName.Add(m_nameHashes[size_t(index)], instance);
        }
        return index;
    }

    // Insert, filed by name only at its first NameChanged: for an instance
    // whose name field is overwritten next, so that the name it is made with
    // is neither hashed nor filed and taken out again.
    int InsertUnfiled(T* instance) {
        int index = Append(instance);
        if (m_indexed)
            m_unfiled = instance;
        return index;
    }

    // The capacity a loaded project file gives; nothing is reserved for it.
    void SetCapacity(int capacity) { m_capacity = capacity; }

    // Makes room for `more` instances beyond those listed, so that a load
    // that knows its count (already checked against the bytes it has) fills
    // the table without growing it on the way.
    void Reserve(long long more) {
        if (more <= 0)
            return;
        const size_t total = size_t(m_count) + size_t(more);
        m_items.reserve(total);
        m_nameHashes.reserve(total);
        if (m_indexed)
            m_byName.Reserve(total);
    }

    // Takes the instance out and renumbers the later ones.
    void Remove(T* instance) {
        ++m_changes;
        if (instance == m_unfiled)
            m_unfiled = nullptr;
        else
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
    // restarts the creation counter and the capacity. The index is dropped
    // as a whole rather than instance by instance; until it is filed again,
    // names are looked up by a scan.
    void DeleteAll() {
        ++m_changes;
        const bool indexed = m_indexed;
        m_indexed = false;
        m_unfiled = nullptr;
        m_byName.Clear();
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
                m_byName.Add(m_nameHashes[size_t(i)], item);
            }
        }
        m_creationCounter = 0;
        // The next project starts with the capacity and the slots of a fresh
        // program, not with those of the biggest project before it: the
        // capacity is written into the next project file.
        if (m_count == 0) {
            m_capacity = 0;
            std::vector<T*>().swap(m_items);
            std::vector<size_t>().swap(m_nameHashes);
            m_byName.Release();
        }
    }

    // The next default-name number; the caller formats its pattern with it.
    int TakeCreationNumber() { return m_creationCounter++; }
    int GetCreationCounter() const { return m_creationCounter; }
    int GetClashCounter() const { return m_clashCounter; }

    // Gives `instance` a name no instance ahead of it has, writing into its
    // fixed-width name field (`width` bytes with the terminator). An unfiled
    // instance, the last listed, stays unfiled: a name is free for it when no
    // other instance holds it.
    void MakeUniqueName(T* instance, char* nameField, size_t width, const char* candidate) {
        const bool unfiled = instance == m_unfiled;
        auto take = [&](const char* name) {
            CopyName(nameField, width, name);
            if (!unfiled)
                NameChanged(instance);
        };
        auto taken = [&] {
            return unfiled ? FindOther(nameField, instance) != nullptr
                           : FindByName(nameField) != instance;
        };
        take(candidate);
        while (taken()) {
            if (m_clashCounter >= kMaxClashCounter) {
                ++m_clashCounter;
                return;
            }
            ++m_clashCounter;
            CString name;
            name.Format("%.3s%d", candidate ? candidate : "", m_clashCounter);
            take(name);
        }
    }

    // Program-start state, for the model's test reset: the counters, which a
    // project reset keeps, and the capacity.
    void ResetCounters() {
        m_creationCounter = 0;
        m_clashCounter = 0;
        m_capacity = 0;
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
    // FNV-1a over the name's bytes in one pass (names are short: a load
    // files every record under one), the halves folded at the end so that
    // the low bits the index keeps depend on every byte.
    static size_t HashName(const char* name) {
        uint64_t hash = 0xcbf29ce484222325ULL;
        for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(name); *byte;
             ++byte)
            hash = (hash ^ *byte) * 0x100000001b3ULL;
        return size_t(hash ^ (hash >> 32));
    }

    // Lists the instance at the end; an instance still unfiled is filed
    // first, so that at most one ever is and it is the last.
    int Append(T* instance) {
        ++m_changes;
        if (m_unfiled)
            NameChanged(m_unfiled);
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
        return index;
    }

    // Takes the instance out of the index, found through the hash filed
    // beside its position.
    void Unindex(T* instance) {
        const int index = instance->GetRegistryIndex();
        if (!m_indexed || GetAt(index) != instance)
            return;
        m_byName.Erase(m_nameHashes[size_t(index)], instance);
    }

    // Instances by the hash of their names, in one array with open
    // addressing: filing and taking out allocate nothing, and dropping the
    // whole index is one pass over the array.
    class HashTable {
    public:
        size_t Size() const { return m_filed; }

        void Add(size_t hash, T* item) {
            if ((m_filed + 1) * 4 > m_slots.size() * 3)
                Grow();
            size_t at = hash & Mask();
            while (m_slots[at].item)
                at = (at + 1) & Mask();
            m_slots[at] = {hash, item};
            ++m_filed;
        }

        template <typename Visit> void ForEach(size_t hash, Visit visit) const {
            if (m_slots.empty())
                return;
            for (size_t at = hash & Mask(); m_slots[at].item; at = (at + 1) & Mask())
                if (m_slots[at].hash == hash)
                    visit(m_slots[at].item);
        }

        void Erase(size_t hash, T* item) {
            if (m_slots.empty())
                return;
            size_t at = hash & Mask();
            while (m_slots[at].item && m_slots[at].item != item)
                at = (at + 1) & Mask();
            if (!m_slots[at].item)
                return;
            // Later entries of the run move back into the gap where their
            // home slot allows, so that no search stops short at it.
            size_t gap = at;
            for (size_t next = (gap + 1) & Mask(); m_slots[next].item; next = (next + 1) & Mask()) {
                const size_t home = m_slots[next].hash & Mask();
                const bool homeAfterGap = ((next - home) & Mask()) < ((next - gap) & Mask());
                if (homeAfterGap)
                    continue;
                m_slots[gap] = m_slots[next];
                gap = next;
            }
            m_slots[gap] = {};
            --m_filed;
        }

        // Slots enough for `count` entries without growing.
        void Reserve(size_t count) {
            size_t slots = std::max<size_t>(m_slots.size(), 64);
            while ((count + 1) * 4 > slots * 3)
                slots *= 2;
            if (slots != m_slots.size())
                Rehash(slots);
        }

        void Clear() {
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            m_filed = 0;
        }

        void Release() {
            std::vector<Slot>().swap(m_slots);
            m_filed = 0;
        }

    private:
        struct Slot {
            size_t hash = 0;
            T* item = nullptr;
        };

        size_t Mask() const { return m_slots.size() - 1; }

        void Grow() { Rehash(std::max<size_t>(m_slots.size() * 2, 64)); }

        void Rehash(size_t slots) {
            std::vector<Slot> old = std::move(m_slots);
            m_slots.assign(slots, Slot{});
            m_filed = 0;
            for (const Slot& slot : old)
                if (slot.item)
                    Add(slot.hash, slot.item);
        }

        std::vector<Slot> m_slots;
        size_t m_filed = 0;
    };

    std::vector<T*> m_items;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy;
    bool m_indexed;
    int m_creationCounter = 0;
    unsigned long long m_changes = 0;
    int m_clashCounter = 0;
    // The hash of each listed instance's name, beside its position, and the
    // instances by that hash; a lookup compares the names it finds there.
    std::vector<size_t> m_nameHashes;
    HashTable m_byName;
    T* m_unfiled = nullptr;
};
