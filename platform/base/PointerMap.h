// A map from pointers to small values in one open-addressed table: what the
// group walks fill once for a whole project (each geometry's owner) and ask
// thousands of times while pages are written, without a node allocated per
// entry. Null is a key like any other.
#pragma once

#include "platform/base/PointerSet.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename Key, typename Value> class PointerMap {
public:
    // The value kept for `key`, made as Value() when the key is new.
    Value& operator[](Key key) {
        if (!key) {
            if (!m_holdsNull) {
                m_holdsNull = true;
                m_nullValue = Value();
                ++m_size;
            }
            return m_nullValue;
        }
        if ((m_size + 1) * 2 > m_slots.size())
            Grow(m_size + 1);
        size_t slot = Home(key);
        while (m_slots[slot].first) {
            if (m_slots[slot].first == key)
                return m_slots[slot].second;
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        ++m_size;
        m_slots[slot] = {key, Value()};
        return m_slots[slot].second;
    }

    // The value kept for `key`, or null when it has none.
    const Value* find(Key key) const {
        if (!key)
            return m_holdsNull ? &m_nullValue : nullptr;
        if (m_slots.empty())
            return nullptr;
        for (size_t slot = Home(key); m_slots[slot].first; slot = (slot + 1) & (m_slots.size() - 1))
            if (m_slots[slot].first == key)
                return &m_slots[slot].second;
        return nullptr;
    }

    // Room for `count` keys without growing again.
    void reserve(size_t count) {
        if (count * 2 > m_slots.size())
            Grow(count);
    }

    // Empties the map and keeps its room.
    void clear() {
        if (m_size != 0)
            m_slots.assign(m_slots.size(), Slot());
        m_size = 0;
        m_holdsNull = false;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    using Slot = std::pair<Key, Value>; // a null key: empty

    size_t Home(Key key) const { return pointer_table::Home(key, m_shift); }

    // A table of at least twice `count` slots, the entries filed again.
    void Grow(size_t count) {
        const pointer_table::Size size = pointer_table::SizeFor(count);
        if (size.capacity <= m_slots.size())
            return;
        std::vector<Slot> old(size.capacity, Slot());
        old.swap(m_slots);
        m_shift = 64 - size.bits;
        for (const Slot& entry : old) {
            if (!entry.first)
                continue;
            size_t slot = Home(entry.first);
            while (m_slots[slot].first)
                slot = (slot + 1) & (size.capacity - 1);
            m_slots[slot] = entry;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    int m_shift = 64;
    bool m_holdsNull = false;
    Value m_nullValue = Value();
};
