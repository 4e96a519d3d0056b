// A set of pointers in one open-addressed table beside the list of its
// members: what a page's query index builds and asks thousands of times in a
// publish run (insert, contains) without a node allocated per member. Null is
// a member like any other. Members are visited in the order they were first
// inserted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the open-addressed pointer tables (this set, PointerMap) share.
namespace pointer_table {

// Fibonacci hashing of the address: its low bits are alignment. `shift` is
// 64 less the table's bits.
inline size_t Home(const void* key, int shift) {
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15u;
    return size_t(mixed >> shift);
}

// The slots of a table for `count` entries (a power of two, at least 16 and
// at least twice the count), and its bits.
struct Size {
    size_t capacity;
    int bits;
};
inline Size SizeFor(size_t count) {
    Size size{16, 4};
    while (size.capacity < count * 2) {
        size.capacity *= 2;
        ++size.bits;
    }
    return size;
}

} // namespace pointer_table

template <typename Pointer> class PointerSet {
public:
    using const_iterator = typename std::vector<Pointer>::const_iterator;

    // Whether `member` was not in the set before.
    bool insert(Pointer member) {
        if (!member) {
            if (m_holdsNull)
                return false;
            m_holdsNull = true;
            m_members.push_back(member);
            return true;
        }
        if ((m_members.size() + 1) * 2 > m_slots.size())
            Grow(m_members.size() + 1);
        size_t slot = Home(member);
        while (m_slots[slot]) {
            if (m_slots[slot] == member)
                return false;
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = member;
        m_members.push_back(member);
        return true;
    }

    template <typename Iterator> void insert(Iterator first, Iterator last) {
        for (; first != last; ++first)
            insert(*first);
    }

    bool contains(Pointer member) const {
        if (!member)
            return m_holdsNull;
        if (m_slots.empty())
            return false;
        for (size_t slot = Home(member); m_slots[slot]; slot = (slot + 1) & (m_slots.size() - 1))
            if (m_slots[slot] == member)
                return true;
        return false;
    }

    // Room for `count` members without growing again.
    void reserve(size_t count) {
        m_members.reserve(count);
        if (count * 2 > m_slots.size())
            Grow(count);
    }

    // Empties the set and keeps its room.
    void clear() {
        if (!m_members.empty())
            m_slots.assign(m_slots.size(), Pointer());
        m_members.clear();
        m_holdsNull = false;
    }

    size_t size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }

private:
    size_t Home(Pointer member) const { return pointer_table::Home(member, m_shift); }

    // A table of at least twice `count` slots, the members filed again.
    void Grow(size_t count) {
        const pointer_table::Size size = pointer_table::SizeFor(count);
        if (size.capacity <= m_slots.size())
            return;
        m_slots.assign(size.capacity, Pointer());
        m_shift = 64 - size.bits;
        for (Pointer member : m_members) {
            if (!member)
                continue;
            size_t slot = Home(member);
            while (m_slots[slot])
                slot = (slot + 1) & (size.capacity - 1);
            m_slots[slot] = member;
        }
    }

    std::vector<Pointer> m_slots; // null: empty
    std::vector<Pointer> m_members;
    int m_shift = 64;
    bool m_holdsNull = false;
};
