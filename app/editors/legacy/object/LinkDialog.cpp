/*
 * Edits an object's link address and title on registry element 0, the working copy, and shares the
 * result back on request. Open has to come first, as it picks the two objects and loads the
 * fields. Typing and toggling then change a field and, when there is a copy, the copy with it;
 * ApplyToObject carries the edits over to a separate current object.
 */
#include "app/editors/legacy/object/LinkDialog.h"

#include "document/QELDoc.h"
#include "model/object/QELObject.h"

namespace {

// Null becomes an empty string, and a text of 132 characters loses its last one.
CString Limited(const char* text) {
    CString limited = text ? text : "";
    if (limited.GetLength() > CObjectLinkDialog::kTextLimit)
        limited = limited.Left(CObjectLinkDialog::kTextLimit);
    return limited;
}

void SetFlag(CQELObject* object, DWORD flag, bool on) {
    if (object)
        object->SetLinkFlags(on ? object->GetLinkFlags() | flag : object->GetLinkFlags() & ~flag);
}

} // namespace

void CObjectLinkDialog::Open(CQELDoc* document) {
    m_document = document;
    m_current = CQELDoc::CurrentObject();
    // Without a current object the copy plays both parts, and ApplyToObject then has nothing to
    // carry over.
    m_copy = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
    if (!m_current)
        m_current = m_copy;
    // The referenced object comes along both ways: an apply without it
    // would take the object's trigger away.
    if (m_copy && m_current && m_copy != m_current)
        m_copy->ShareComponents(m_current, true);
    const CQELObject* shown = m_copy ? m_copy : m_current;
    // A longer stored text is shown whole; only typing is held to the limit.
    m_url = shown && shown->GetLink() ? shown->GetLink() : "";
    m_title = shown && shown->GetLinkTitle() ? shown->GetLinkTitle() : "";
    m_linkToURL = shown && (shown->GetLinkFlags() & CQELObject::kLinkOn) != 0;
    m_includeTitle = shown && (shown->GetLinkFlags() & CQELObject::kLinkWriteTitle) != 0;
}

void CObjectLinkDialog::TypeURL(const char* text) {
    m_url = Limited(text);
    m_linkToURL = true;
    if (!m_copy)
        return;
    m_copy->SetLink(m_url);
    SetFlag(m_copy, CQELObject::kLinkOn, true);
    m_copy->SetLinkKind(kLinkTypeURL);
}

void CObjectLinkDialog::TypeTitle(const char* text) {
    m_title = Limited(text);
    m_includeTitle = true;
    if (!m_copy)
        return;
    m_copy->SetLinkTitle(m_title);
    SetFlag(m_copy, CQELObject::kLinkWriteTitle, true);
}

void CObjectLinkDialog::ToggleLinkToURL() {
    m_linkToURL = !m_linkToURL;
    // Switching off clears the flag alone, so the address and the kind stay in the copy.
    SetFlag(m_copy, CQELObject::kLinkOn, m_linkToURL);
    if (m_linkToURL && m_copy)
        m_copy->SetLinkKind(kLinkTypeURL);
}

void CObjectLinkDialog::ToggleIncludeTitle() {
    m_includeTitle = !m_includeTitle;
    SetFlag(m_copy, CQELObject::kLinkWriteTitle, m_includeTitle);
}

void CObjectLinkDialog::ApplyToObject() {
    // Returning here also leaves the document's modified flag as it was.
    if (!m_current || !m_copy || m_current == m_copy)
        return;
    m_current->ShareComponents(m_copy, true);
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}
