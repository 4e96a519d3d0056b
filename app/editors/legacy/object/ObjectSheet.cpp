#include "app/editors/legacy/object/ObjectSheet.h"

#include "app/editors/legacy/object/ObjectOptions.h"

#include "app/frame/FrameNames.h"
#include "document/QELDoc.h"
#include "document/UrlHistorySetting.h"
#include "model/components/QELAnchor.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"

#include <cstring>

CQELObject* FindPreviousLiveObject(int index) {
    const int count = CQELObject::GetCount();
    if (index < 0 || index >= count)
        index = count - 1;
    for (; index >= 0; --index) {
        CQELObject* object = CQELObject::GetAt(index);
        if (object && !object->IsDeleted())
            return object;
    }
    return nullptr;
}

int CObjectSheet::Open(CQELDoc* document, CObjectSheetWindow* window) {
    m_document = document;
    m_window = window;
    if (!m_current && m_document)
        m_current = CQELDoc::CurrentObject();
    m_copy = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
    if (!m_current)
        m_current = m_copy;
    LoadObject();
    return TabToOpen(kTabRule, -1, kPageCount);
}

void CObjectSheet::Close(SheetClosing closing, int activePage) {
    // Nothing else writes the edits back: OK applies them here.
    if (closing == SheetClosing::kOk)
        ApplyToObject();
    ::RememberTab(kTabRule, -1, activePage, closing);
}

void CObjectSheet::SetCurrent(CQELObject* object) {
    m_current = object ? object : m_copy;
    LoadObject();
}

void CObjectSheet::SetName(const char* name) {
    m_name = name ? name : "";
    if (m_name.GetLength() > kNameLimit)
        m_name = m_name.Left(kNameLimit);
}

void CObjectSheet::LoadObject() {
    m_modified = false;
    m_name = m_current ? m_current->GetName() : "";
    if (m_copy && m_current && m_copy != m_current) {
        m_copy->ShareComponents(m_current, true);
        // The copy lies in no group: it holds the re-render switch of the
        // object's outermost group object.
        if (CQELObject* top = m_current->GetTopGroupObject())
            m_copy->SetReRender(top->GetReRender());
    }
    // Before the pages show it on the Link page.
    m_addURLs = GetAddURLsToHistory();
    if (m_window)
        m_window->RefreshPages();
}

void CObjectSheet::ApplyToObject() {
    if (!m_current || !m_copy || m_current == m_copy)
        return;
    const DWORD excludedBefore = m_current->GetOutputFlags() & kExclusionBits;
    const DWORD ownReRender = m_current->GetReRender();
    m_current->ShareComponents(m_copy, true);
    // The place the copy gave it, written again through the setter that
    // moves attached objects and groups too, in the units it is read in:
    // a zoomed view must not move an object nobody moved.
    double x = 0, y = 0;
    m_current->GetViewPosition(x, y);
    // An exclusion changed on the copy reaches every member of the
    // object's group geometry too.
    const DWORD excludedNow = m_copy->GetOutputFlags() & kExclusionBits;
    if (const DWORD set = excludedNow & ~excludedBefore)
        m_current->SetFlagsDeep(set);
    if (const DWORD cleared = excludedBefore & ~excludedNow)
        m_current->ClearFlagsDeep(cleared);
    // The copy's re-render switch is the outermost group object's.
    m_current->SetReRender(ownReRender);
    if (CQELObject* top = m_current->GetTopGroupObject())
        top->SetReRender(m_copy->GetReRender());
    const CString typed = m_name;
    const int result = m_current->SetName(typed);
    const FrameMessage message =
        ReportObjectNameError(result, typed, m_current->GetName(), /*editing=*/false);
    if (message.kind != FrameMessage::kNone && !message.text.IsEmpty())
        AfxMessageBox(message.text, MB_OK | MB_ICONEXCLAMATION);
    SetAddURLsToHistory(m_addURLs);
    const char* link = m_current->GetLink();
    if (m_addURLs && link && *link && std::strcmp(link, kNoURLHistoryText) != 0 &&
        (m_current->GetLinkFlags() & CQELObject::kLinkOn) != 0)
        CQELAnchor::AddToURLHistory(link, m_current->GetLinkTitle(), 0);
    m_current->SetViewPosition(x, y);
    MarkDocumentModified();
}

void CObjectSheet::DeleteCurrentObject(bool confirm) {
    if (!m_current || CQELObject::GetCount() <= 1 || m_current == CQELObject::GetAt(0)) {
        const bool chosen = m_current && m_current != CQELObject::GetAt(0);
        AfxMessageBox(chosen ? kNoObjectsToDelete : kNoObjectSelected, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_document || !m_document->CanDeleteObject(m_current, FALSE))
        return;
    if (confirm && AfxMessageBox(kConfirmDeleteObject, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const int index = m_current->GetRegistryIndex();
    m_document->DeleteObject(m_current, TRUE);
    m_current = FindPreviousLiveObject(index);
    if (!m_current)
        m_current = m_copy;
    LoadObject();
    MarkDocumentModified();
}

void CObjectSheet::MarkDocumentModified() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}
