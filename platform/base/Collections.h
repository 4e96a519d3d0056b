// The collection classes the model is written with: growable arrays with
// checked indices, a doubly linked list addressed by positions, and maps
// keyed by strings or values. Thin wrappers over the standard containers.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/WinTypes.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

class CArchive;
class CObject;

// An opaque place in a list or map, null past the end.
struct __POSITION {};
using POSITION = __POSITION*;

// No virtual destructor: every model shape holds several arrays, most of them
// empty, and no array is ever deleted through a pointer to its base.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CArray {
public:
    CArray() = default;

    INT_PTR GetSize() const { return INT_PTR(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop that runs while index <= GetUpperBound() does not
    // start.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // Grows or shrinks to `newSize`; new elements are value-initialised.
    // growBy is kept as the reserve step for later growth.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        if (newSize < 0)
            AfxThrowInvalidArgException();
        // The default of -1 keeps the step that an earlier call set.
        if (growBy >= 0)
            m_growBy = growBy;
        // Reserves only when the vector would have to reallocate anyway. With size and capacity 10
        // and a step of 16, SetSize(11) asks for max(11, 26) = 26 places, so the next 15 elements
        // fit without moving the data. A step of 0 leaves growth to the vector.
        if (size_t(newSize) > m_items.capacity() && m_growBy > 0)
            m_items.reserve(std::max(size_t(newSize), m_items.size() + size_t(m_growBy)));
        m_items.resize(size_t(newSize));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_items[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_items[Checked(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    const TYPE& operator[](INT_PTR index) const { return ElementAt(index); }
    TYPE* GetData() { return m_items.data(); }
    const TYPE* GetData() const { return m_items.data(); }

    void SetAtGrow(INT_PTR index, ARG_TYPE element) {
        if (index < 0)
            AfxThrowInvalidArgException();
        // Growth goes through SetSize, so the reserve step applies. Index 5 on an array of 2 makes
        // the size 6: elements 2 to 4 are value-initialised and 5 takes the element.
        if (index >= GetSize())
            SetSize(index + 1);
        m_items[size_t(index)] = element;
    }
    INT_PTR Add(ARG_TYPE element) {
        m_items.push_back(element);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other) {
        // Read before the insertion, so the result is the index of the first appended element:
        // adding 2 elements to 3 returns 3.
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) {
        if (this != &other)
            m_items = other.m_items;
    }
    // Inserting past the end grows the array first, as the class library does.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        // Index 5 on an array of 2 pads it to 5 first, because begin() + index must not lie past
        // end(). The insertion then leaves 5 + count elements.
        if (index > GetSize())
            SetSize(index);
        m_items.insert(m_items.begin() + index, size_t(count), element);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    // The range check behind GetAt, SetAt, ElementAt and operator[]: an array of 3 accepts 0 to 2,
    // an empty one accepts nothing. The test is made on the signed value, since as a size_t -1
    // would be a huge index.
    size_t Checked(INT_PTR index) const {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return size_t(index);
    }

    std::vector<TYPE> m_items;
    INT_PTR m_growBy = 0;
};

// The pointer arrays hold plain pointers. Removing an element or destroying the array drops the
// pointer and leaves the object it points to alone, so its owner must delete it elsewhere.
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};

// Elements are passed as const char* and become CString objects when they are stored, so the array
// keeps strings and not the caller's pointers.
class CStringArray : public CArray<CString, const char*> {
public:
    // Count (WORD, or 0xFFFF + DWORD) then each string.
    void Serialize(CArchive& archive);
};

// A typed view over a pointer array.
template <typename BASE_CLASS, typename TYPE> class CTypedPtrArray : public BASE_CLASS {
public:
    // The members here hide those of the base and are not virtual, so a call through a BASE_CLASS
    // reference gets the untyped versions. The static_cast checks nothing at run time: each stored
    // pointer must really be a TYPE.
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) {
        BASE_CLASS::InsertAt(index, element, count);
    }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
};

// A doubly linked list whose positions stay valid until their node is removed.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CList {
    // Deriving from __POSITION lets a node's address serve as the position handed to callers, and
    // Valid casts it back.
    struct Node : __POSITION {
        Node* previous;
        Node* next;
        TYPE data;
    };

public:
    CList() = default;
    // The list owns its nodes through raw pointers, so a memberwise copy would delete each node
    // twice.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    virtual ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return NonEmpty(m_head)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_head)->data; }
    TYPE& GetTail() { return NonEmpty(m_tail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_tail)->data; }

    TYPE RemoveHead() {
        Node* node = NonEmpty(m_head);
        // Copied out first, because Unlink deletes the node that holds it.
        TYPE data = node->data;
        Unlink(node);
        return data;
    }
    TYPE RemoveTail() {
        Node* node = NonEmpty(m_tail);
        TYPE data = node->data;
        Unlink(node);
        return data;
    }
    POSITION AddHead(ARG_TYPE element) { return InsertBefore(GetHeadPosition(), element); }
    POSITION AddTail(ARG_TYPE element) { return InsertAfter(GetTailPosition(), element); }
    void RemoveAll() {
        // Unlink moves m_head on to the next node, which is what ends this loop.
        while (m_head)
            Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    // Returns the element at `position` and moves `position` on, to null after the last one. Since
    // it has already moved, the caller may keep the old position and remove that node without
    // breaking the walk.
    TYPE& GetNext(POSITION& position) {
        Node* node = Valid(position);
        position = node->next;
        return node->data;
    }
    const TYPE& GetNext(POSITION& position) const {
        Node* node = Valid(position);
        position = node->next;
        return node->data;
    }
    TYPE& GetPrev(POSITION& position) {
        Node* node = Valid(position);
        position = node->previous;
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return Valid(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Valid(position)->data; }
    void SetAt(POSITION position, ARG_TYPE element) { Valid(position)->data = element; }
    void RemoveAt(POSITION position) { Unlink(Valid(position)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE element) {
        // In an empty list `next` is null, so both links of the new node are null and Link makes
        // it head and tail at once. Before B in the list A, B, the node gets previous A and next
        // B.
        Node* next = position ? Valid(position) : m_head;
        Node* node = new Node{{}, next ? next->previous : nullptr, next, element};
        Link(node);
        return node;
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE element) {
        Node* previous = position ? Valid(position) : m_tail;
        Node* node = new Node{{}, previous, previous ? previous->next : nullptr, element};
        Link(node);
        return node;
    }
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
        // The search begins behind `startAfter`, so passing the last match back finds the
        // following one, and a null start searches from the head.
        Node* node = startAfter ? Valid(startAfter)->next : m_head;
        for (; node; node = node->next)
            if (node->data == value)
                return node;
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0 || index >= m_count)
            return nullptr;
        // Walks the links from the head, so the cost grows with the index; index 2 follows two
        // links.
        Node* node = m_head;
        while (index-- > 0)
            node = node->next;
        return node;
    }

private:
    // Only null is caught here. The caller must pass a position of this same list whose node has
    // not been removed.
    static Node* Valid(POSITION position) {
        if (!position)
            AfxThrowInvalidArgException();
        return static_cast<Node*>(position);
    }
    static Node* NonEmpty(Node* node) {
        if (!node)
            AfxThrowInvalidArgException();
        return node;
    }
    // Expects the node's own two links to be set already, and makes the neighbours point back at
    // it. A missing neighbour means the node is at that end, so m_head or m_tail takes it instead.
    void Link(Node* node) {
        if (node->previous)
            node->previous->next = node;
        else
            m_head = node;
        if (node->next)
            node->next->previous = node;
        else
            m_tail = node;
        ++m_count;
    }
    // The mirror of Link: the neighbours are joined to each other before the node is deleted,
    // since its links are read until then. Other nodes do not move, which keeps their positions
    // valid.
    void Unlink(Node* node) {
        if (node->previous)
            node->previous->next = node->next;
        else
            m_head = node->next;
        if (node->next)
            node->next->previous = node->previous;
        else
            m_tail = node->previous;
        --m_count;
        delete node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};
class CStringList : public CList<CString, const char*> {};

// A map that keeps its entries in insertion order, so that iteration is
// reproducible; positions are entry nodes.
template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE> class CMap {
    // Each entry is a separate allocation, chained in insertion order. Rehashing the index does
    // not move it, so positions and references to its value last until the entry is removed.
    struct Entry : __POSITION {
        KEY key;
        VALUE value;
        Entry* previous;
        Entry* next;
    };

public:
    CMap() = default;
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    virtual ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return INT_PTR(m_index.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_index.empty(); }

    // Leaves `value` untouched when the key is missing. The argument is turned into a KEY first,
    // so a string map given a const char* searches by CString.
    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        auto found = m_index.find(KEY(key));
        if (found == m_index.end())
            return FALSE;
        value = found->second->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key) {
        auto found = m_index.find(KEY(key));
        if (found != m_index.end())
            return found->second->value;
        // A missing key is added at the tail with a value-initialised value, a null pointer for
        // instance, so even reading through operator[] can make the map larger. Use Lookup to test
        // for a key. Setting an existing key returns above and keeps its place in the order.
        Entry* entry = new Entry{{}, KEY(key), VALUE(), m_tail, nullptr};
        if (m_tail)
            m_tail->next = entry;
        else
            m_head = entry;
        m_tail = entry;
        m_index.emplace(entry->key, entry);
        return entry->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key) {
        auto found = m_index.find(KEY(key));
        if (found == m_index.end())
            return FALSE;
        // The pointer is taken out before the erase, which invalidates `found`. The entry itself
        // stays alive until the chain has been closed around it.
        Entry* entry = found->second;
        m_index.erase(found);
        if (entry->previous)
            entry->previous->next = entry->next;
        else
            m_head = entry->next;
        if (entry->next)
            entry->next->previous = entry->previous;
        else
            m_tail = entry->previous;
        delete entry;
        return TRUE;
    }
    void RemoveAll() {
        for (Entry* entry = m_head; entry;) {
            // Read before the delete, as the link lies inside the entry.
            Entry* next = entry->next;
            delete entry;
            entry = next;
        }
        m_head = m_tail = nullptr;
        m_index.clear();
    }
    POSITION GetStartPosition() const { return m_head; }
    // Copies the pair out and then moves on, to null after the last entry. The key just returned
    // can therefore be removed during the walk, while removing the entry `position` now names
    // would leave it dangling.
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
        if (!position)
            AfxThrowInvalidArgException();
        auto* entry = static_cast<Entry*>(position);
        key = entry->key;
        value = entry->value;
        position = entry->next;
    }

private:
    Entry* m_head = nullptr;
    Entry* m_tail = nullptr;
    // Finds entries by key, while the chain from m_head gives the order. Both must hold the same
    // entries: GetCount and IsEmpty ask the index, iteration follows the chain.
    std::unordered_map<KEY, Entry*> m_index;
};

class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {};
class CMapStringToOb : public CMap<CString, const char*, CObject*, CObject*> {};
class CMapStringToString : public CMap<CString, const char*, CString, const char*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
