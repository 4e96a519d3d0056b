/*
 * Keeps a geometry's list items as three parallel lists of labels, values and texts, where one
 * index addresses one item. The lists exist only once something has been put in them, and a null
 * m_itemLists means no items. Reading goes through Items() and works without lists; changes go
 * through ItemsForWrite(), and the setters and the removal check for lists first, so a refused
 * edit does not bring them into being.
 */
#include "model/geometry/QELGeometry.h"

#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/output/TextEscapers.h"

namespace {

bool IsInside(const CStringArray& list, int index) {
    return index >= 0 && index < list.GetSize();
}

// Unlike IsInside this accepts the size itself, which appends: a list of three takes 0 to 3.
bool IsInsertable(const CStringArray& list, int index) {
    return index >= 0 && index <= list.GetSize();
}

// An index outside the list reads as an empty string, so the result alone cannot tell a missing
// item from an empty one; GetItem's return value can.
CString ItemOf(const CStringArray& list, int index) {
    return IsInside(list, index) ? list[index] : CString();
}

// The markup escape of a converted text; it leaves '&' to the author's
// references, which an XHTML page holds only when they are well-formed.
CString ConvertedText(CString text) {
    // Escaping comes first, and the reference check then works on the escaped text, only for XHTML
    // output.
    EscapeHTMLChars(text);
    return CQELMain::Thread().xhtmlSwitch ? KeepXhtmlReferences(text) : text;
}

// The form controls create item 0 once, on lists shorter than this.
constexpr int kListedItemsFrom = 2;

} // namespace

// Label and value must both exist, but the text is optional: if the text list is shorter, the text
// is dropped and the result is still TRUE.
BOOL CQELGeometry::SetItem(int index, const char* label, const char* value, const char* text) {
    if (!m_itemLists) // no lists: no index is inside them
        return FALSE;
    ItemLists& items = ItemsForWrite();
    if (!IsInside(items.labels, index) || !IsInside(items.values, index))
        return FALSE;
    items.labels[index] = label;
    items.values[index] = value;
    if (IsInside(items.texts, index))
        items.texts[index] = text;
    return TRUE;
}

// Asks for a label at the index too, so a value without its label cannot be changed.
BOOL CQELGeometry::SetItemValue(int index, const char* text) {
    if (!m_itemLists) // no lists: no index is inside them
        return FALSE;
    ItemLists& items = ItemsForWrite();
    if (!IsInside(items.labels, index) || !IsInside(items.values, index))
        return FALSE;
    items.values[index] = text;
    return TRUE;
}

BOOL CQELGeometry::SetItemLabel(int index, const char* text) {
    if (!m_itemLists) // no lists: no index is inside them
        return FALSE;
    ItemLists& items = ItemsForWrite();
    if (!IsInside(items.labels, index) || !IsInside(items.values, index))
        return FALSE;
    items.labels[index] = text;
    return TRUE;
}

// Looks at the text list alone, unlike the label and value setters.
BOOL CQELGeometry::SetItemText(int index, const char* text) {
    if (!m_itemLists) // no lists: no index is inside them
        return FALSE;
    ItemLists& items = ItemsForWrite();
    if (!IsInside(items.texts, index))
        return FALSE;
    items.texts[index] = text;
    return TRUE;
}

BOOL CQELGeometry::InsertItem(int index, const char* label, const char* value, const char* text) {
    ItemLists& items = ItemsForWrite();
    // All three lists are tested before the first insertion, so a refusal leaves none of them
    // shifted against the others. On a geometry without items, index 0 is accepted.
    if (!IsInsertable(items.labels, index) || !IsInsertable(items.values, index) ||
        !IsInsertable(items.texts, index))
        return FALSE;
    items.labels.InsertAt(index, label);
    items.values.InsertAt(index, value);
    items.texts.InsertAt(index, text);
    return TRUE;
}

int CQELGeometry::AddItem(const char* label, const char* value, const char* text) {
    ItemLists& items = ItemsForWrite();
    // With fewer than two labels this fills item 0, replacing what was there, and cuts all three
    // lists to one entry. Further items are appended only once the list holds two, which
    // InsertItem can bring about.
    if (items.labels.GetSize() < kListedItemsFrom) {
        items.labels.SetSize(1);
        items.values.SetSize(1);
        items.texts.SetSize(1);
        items.labels[0] = label;
        items.values[0] = value;
        items.texts[0] = text;
        return 0;
    }
    // Appending to lists of unequal length would give the new label, value and text different
    // indices, so nothing is added.
    if (items.labels.GetSize() != items.values.GetSize() ||
        items.labels.GetSize() != items.texts.GetSize())
        return -1;
    items.labels.Add(label);
    items.values.Add(value);
    // The lengths are equal here, so the index of the new text is also that of the label and
    // value: 3 for a list that held three.
    return int(items.texts.Add(text));
}

int CQELGeometry::RemoveItem(int index) {
    if (!m_itemLists) // no lists: no index is inside them
        return 0;
    ItemLists& items = ItemsForWrite();
    // An item is removed only if all three parts exist, which keeps the later items aligned.
    if (!IsInside(items.labels, index) || !IsInside(items.values, index) ||
        !IsInside(items.texts, index))
        return 0;
    items.labels.RemoveAt(index);
    items.values.RemoveAt(index);
    items.texts.RemoveAt(index);
    return 1;
}

// The three outputs are filled even when the result is FALSE; parts that exist are returned and
// missing ones come back empty.
BOOL CQELGeometry::GetItem(int index, CString& label, CString& value, CString& text) const {
    const ItemLists& items = Items();
    label = ItemOf(items.labels, index);
    value = ItemOf(items.values, index);
    text = ItemOf(items.texts, index);
    return IsInside(items.labels, index) && IsInside(items.values, index) &&
           IsInside(items.texts, index);
}

CString CQELGeometry::GetItemValue(int index) const {
    return ItemOf(Items().values, index);
}

CString CQELGeometry::GetItemLabel(int index) const {
    return ItemOf(Items().labels, index);
}

CString CQELGeometry::GetItemText(int index) const {
    return ItemOf(Items().texts, index);
}

// Canonicalizes a local copy; the stored value stays as entered.
CString CQELGeometry::GetItemValueURL(int index) const {
    CString text = ItemOf(Items().values, index);
    CanonicalizeURL(text);
    return text;
}

CString CQELGeometry::GetItemLabelURL(int index) const {
    CString text = ItemOf(Items().labels, index);
    CanonicalizeURL(text);
    return text;
}

CString CQELGeometry::GetItemValueEscaped(int index, BOOL escape) const {
    CString text = ItemOf(Items().values, index);
    return escape ? ConvertedText(text) : text;
}

CString CQELGeometry::GetItemLabelEscaped(int index, BOOL escape) const {
    CString text = ItemOf(Items().labels, index);
    return escape ? ConvertedText(text) : text;
}

void CQELGeometry::CopyItems(const CQELGeometry& other) {
    if (&other == this)
        return;
    // Copying from a geometry without items drops the lists here instead of creating empty ones,
    // so null keeps meaning no items.
    if (other.m_itemLists)
        ItemsForWrite() = other.Items();
    else
        m_itemLists.reset();
}

// Texts are compared only as far as there are labels, and a missing text equals an empty one. With
// one label, a text list that is empty and one that holds "" do not differ.
BOOL CQELGeometry::ItemsDiffer(const CQELGeometry& other) const {
    const ItemLists& items = Items();
    if (items.labels.GetSize() != other.Items().labels.GetSize() ||
        items.values.GetSize() != other.Items().values.GetSize())
        return TRUE;
    for (int i = 0; i < items.labels.GetSize(); ++i) {
        if (ItemOf(items.labels, i) != ItemOf(other.Items().labels, i) ||
            ItemOf(items.values, i) != ItemOf(other.Items().values, i) ||
            ItemOf(items.texts, i) != ItemOf(other.Items().texts, i))
            return TRUE;
    }
    return FALSE;
}

// After this the setters return FALSE until InsertItem, AddItem or CopyItems creates the lists
// again.
void CQELGeometry::RemoveAllItems() {
    m_itemLists.reset();
}
