#include "model/geometry/QELGeometry.h"

#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/output/TextEscapers.h"

namespace {

bool IsInside(const CStringArray& list, int index) {
    return index >= 0 && index < list.GetSize();
}

bool IsInsertable(const CStringArray& list, int index) {
    return index >= 0 && index <= list.GetSize();
}

CString ItemOf(const CStringArray& list, int index) {
    return IsInside(list, index) ? list[index] : CString();
}

// The markup escape of a converted text; it leaves '&' to the author's
// references, which an XHTML page holds only when they are well-formed.
CString ConvertedText(CString text) {
    EscapeHTMLChars(text);
    return CQELMain::Thread().xhtmlSwitch ? KeepXhtmlReferences(text) : text;
}

// The form controls create item 0 once, on lists shorter than this.
constexpr int kListedItemsFrom = 2;

} // namespace

BOOL CQELGeometry::SetItem(int index, const char* label, const char* value, const char* text) {
    if (!IsInside(m_labels, index) || !IsInside(m_values, index))
        return FALSE;
    m_labels[index] = label;
    m_values[index] = value;
    if (IsInside(m_texts, index))
        m_texts[index] = text;
    return TRUE;
}

BOOL CQELGeometry::SetItemValue(int index, const char* text) {
    if (!IsInside(m_labels, index) || !IsInside(m_values, index))
        return FALSE;
    m_values[index] = text;
    return TRUE;
}

BOOL CQELGeometry::SetItemLabel(int index, const char* text) {
    if (!IsInside(m_labels, index) || !IsInside(m_values, index))
        return FALSE;
    m_labels[index] = text;
    return TRUE;
}

BOOL CQELGeometry::SetItemText(int index, const char* text) {
    if (!IsInside(m_texts, index))
        return FALSE;
    m_texts[index] = text;
    return TRUE;
}

BOOL CQELGeometry::InsertItem(int index, const char* label, const char* value, const char* text) {
    if (!IsInsertable(m_labels, index) || !IsInsertable(m_values, index) ||
        !IsInsertable(m_texts, index))
        return FALSE;
    m_labels.InsertAt(index, label);
    m_values.InsertAt(index, value);
    m_texts.InsertAt(index, text);
    return TRUE;
}

int CQELGeometry::AddItem(const char* label, const char* value, const char* text) {
    if (m_labels.GetSize() < kListedItemsFrom) {
        m_labels.SetSize(1);
        m_values.SetSize(1);
        m_texts.SetSize(1);
        m_labels[0] = label;
        m_values[0] = value;
        m_texts[0] = text;
        return 0;
    }
    if (m_labels.GetSize() != m_values.GetSize() || m_labels.GetSize() != m_texts.GetSize())
        return -1;
    m_labels.Add(label);
    m_values.Add(value);
    return int(m_texts.Add(text));
}

int CQELGeometry::RemoveItem(int index) {
    if (!IsInside(m_labels, index) || !IsInside(m_values, index) || !IsInside(m_texts, index))
        return 0;
    m_labels.RemoveAt(index);
    m_values.RemoveAt(index);
    m_texts.RemoveAt(index);
    return 1;
}

BOOL CQELGeometry::GetItem(int index, CString& label, CString& value, CString& text) const {
    label = ItemOf(m_labels, index);
    value = ItemOf(m_values, index);
    text = ItemOf(m_texts, index);
    return IsInside(m_labels, index) && IsInside(m_values, index) && IsInside(m_texts, index);
}

CString CQELGeometry::GetItemValue(int index) const {
    return ItemOf(m_values, index);
}

CString CQELGeometry::GetItemLabel(int index) const {
    return ItemOf(m_labels, index);
}

CString CQELGeometry::GetItemText(int index) const {
    return ItemOf(m_texts, index);
}

CString CQELGeometry::GetItemValueURL(int index) const {
    CString text = ItemOf(m_values, index);
    CanonicalizeURL(text);
    return text;
}

CString CQELGeometry::GetItemLabelURL(int index) const {
    CString text = ItemOf(m_labels, index);
    CanonicalizeURL(text);
    return text;
}

CString CQELGeometry::GetItemValueEscaped(int index, BOOL escape) const {
    CString text = ItemOf(m_values, index);
    return escape ? ConvertedText(text) : text;
}

CString CQELGeometry::GetItemLabelEscaped(int index, BOOL escape) const {
    CString text = ItemOf(m_labels, index);
    return escape ? ConvertedText(text) : text;
}

void CQELGeometry::CopyItems(const CQELGeometry& other) {
    m_labels.Copy(other.m_labels);
    m_values.Copy(other.m_values);
    m_texts.Copy(other.m_texts);
}

BOOL CQELGeometry::ItemsDiffer(const CQELGeometry& other) const {
    if (m_labels.GetSize() != other.m_labels.GetSize() ||
        m_values.GetSize() != other.m_values.GetSize())
        return TRUE;
    for (int i = 0; i < m_labels.GetSize(); ++i) {
        if (ItemOf(m_labels, i) != ItemOf(other.m_labels, i) ||
            ItemOf(m_values, i) != ItemOf(other.m_values, i) ||
            ItemOf(m_texts, i) != ItemOf(other.m_texts, i))
            return TRUE;
    }
    return FALSE;
}

void CQELGeometry::RemoveAllItems() {
    m_labels.RemoveAll();
    m_values.RemoveAll();
    m_texts.RemoveAll();
}
