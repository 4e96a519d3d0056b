// The instance registry every model class keeps: its live instances in
// creation order, each knowing its own position; removal moves the later
// ones down. Position 0 is the class's default element. Names of new
// instances come from a per-class pattern and, on a clash, "%.3s%d" with a
// clash counter that is never reset.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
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
    T* FindByName(const char* name) const {
        if (!name)
            return nullptr;
        for (int i = 0; i < m_count; ++i) {
            T* item = m_items[size_t(i)];
            if (item && std::strcmp(item->GetName(), name) == 0)
                return item;
        }
        return nullptr;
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
        return index;
    }

    // The capacity a loaded project file gives; nothing is reserved for it.
    void SetCapacity(int capacity) { m_capacity = capacity; }

    // Takes the instance out and renumbers the later ones.
    void Remove(T* instance) {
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
        while (FindByName(nameField) != instance) {
            if (m_clashCounter >= kMaxClashCounter) {
                ++m_clashCounter;
                return;
            }
            ++m_clashCounter;
            CString name;
            name.Format("%.3s%d", candidate ? candidate : "", m_clashCounter);
            CopyName(nameField, width, name);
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
    std::vector<T*> m_items;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy;
    int m_creationCounter = 0;
    int m_clashCounter = 0;
};
