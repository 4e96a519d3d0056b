/*
 * Edits a behaviour through a scratch copy: element 0 of the event registry is the working copy,
 * LoadBehavior fills it from the current behaviour and CommitBehavior writes it back. Open has to
 * run first, since it finds both of them and supplies the document and window that the other
 * methods use. Switching to or creating a behaviour commits first and loads afterwards, because
 * loading overwrites the working copy. The name travels separately in m_name and reaches the
 * behaviour only on a commit.
 */
#include "app/editors/legacy/behaviour/BehaviourSheet.h"

#include "app/editors/legacy/behaviour/BehaviourPages.h"
#include "document/QELDoc.h"
#include "model/components/QELEvent.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"

namespace {

// Gives element 0, the working copy itself, when nothing else is registered, and null for an empty
// registry. Callers therefore compare the result with m_working.
CQELEvent* LastBehaviour() {
    return CQELEvent::GetCount() > 0 ? CQELEvent::GetAt(CQELEvent::GetCount() - 1) : nullptr;
}

} // namespace

int CBehaviourSheet::Open(CQELDoc* document, CBehaviourSheetWindow* window) {
    m_document = document;
    m_window = window;
    if (!m_object && m_document)
        m_object = CQELDoc::CurrentObject();
    m_working = CQELEvent::GetCount() > 0 ? CQELEvent::GetAt(0) : nullptr;
    m_current = LastBehaviour();
    int page = m_startPage;
    if (m_object) {
        if (m_object->GetEvent()) {
            m_current = m_object->GetEvent();
        } else {
            switch (AfxMessageBox(kAskCreateBehaviourForObject, MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                if (m_document) {
                    m_current = m_document->NewEvent();
                    m_object->SetEvent(m_current);
                    // Only this opening goes to the Triggers page. m_startPage, which Ok later
                    // hands to RememberTab, keeps its value, whereas the No answer changes both.
                    page = kTriggersPage;
                }
                break;
            case IDNO:
                page = m_startPage = kSelectionPage;
                break;
            default:
                Close(IDCANCEL);
                return -1;
            }
        }
    }
    // The working copy is counted too, so a count of 1 still means that there is no behaviour to
    // edit.
    if (CQELEvent::GetCount() <= 1) {
        if (AfxMessageBox(kAskCreateFirstBehaviour, MB_OKCANCEL | MB_ICONQUESTION) != IDOK ||
            !m_document) {
            Close(IDCANCEL);
            return -1;
        }
        m_current = m_document->NewEvent();
    }
    if (!m_object)
        page = m_startPage = kSelectionPage;
    LoadBehavior();
    return TabToOpen(kTabRule, page, kPageCount);
}

void CBehaviourSheet::Close(int code) {
    if (m_window)
        m_window->CloseSheet(code);
}

CString CBehaviourSheet::Title() const {
    CString title;
    title.Format("Behavior Editor - %s", m_current ? m_current->GetName() : "");
    return title;
}

void CBehaviourSheet::LoadBehavior() {
    if (m_working && m_current && m_current != m_working)
        m_working->CopySettings(*m_current);
    // The name is held before the window is told, so that NameText and SelectedEntry already
    // answer for the new behaviour while the lists are filled.
    m_name.Hold(m_current ? m_current->GetName() : "");
    if (m_window) {
        m_window->FillLists();
        m_window->SetSheetTitle(Title());
    }
}

BOOL CBehaviourSheet::CommitBehavior() {
    if (!m_current)
        return FALSE;
    // When the current behaviour is element 0 itself, the edits are already in place and there is
    // nothing to copy.
    const bool separate = m_working && m_current != m_working;
    if (separate)
        m_current->CopySettings(*m_working);
    return m_name.Commit(m_current, separate, m_current->GetName());
}

void CBehaviourSheet::CreateBehavior() {
    if (AfxMessageBox(kAskCreateBehaviour, MB_YESNO | MB_ICONQUESTION) != IDYES || !m_document)
        return;
    // Pending edits must go back to the old behaviour while m_current still points to it;
    // LoadBehavior below replaces the working copy.
    CommitBehavior();
    m_current = m_document->NewEvent();
    LoadBehavior();
    m_document->SetModifiedFlag(TRUE);
    if (m_window)
        m_window->RefreshActivePage();
}

void CBehaviourSheet::DeleteBehavior() {
    const int count = CQELEvent::GetCount();
    const bool deletable = m_current && m_current != m_working;
    // With the working copy counted, 3 elements mean two behaviours, so one is left after the
    // deletion and the sheet can stay open.
    if (count > 2 && deletable) {
        if (AfxMessageBox(kAskDeleteBehaviour, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        // The document must let go of the behaviour before it is deleted, or it would keep a
        // dangling pointer.
        if (m_document && m_document->GetCurrentEvent() == m_current)
            m_document->SetCurrentEvent(nullptr);
        delete m_current;
        m_current = LastBehaviour();
        if (!m_current)
            m_current = m_working;
        LoadBehavior();
        if (m_document)
            m_document->SetModifiedFlag(TRUE);
        if (m_window)
            m_window->RefreshActivePage();
        return;
    }
    if (count == 2 && deletable) {
        if (AfxMessageBox(kAskDeleteLastBehaviour, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        if (m_document && m_document->GetCurrentEvent() == m_current)
            m_document->SetCurrentEvent(nullptr);
        delete m_current;
        // m_current falls back to the working copy so that it does not point to the deleted
        // behaviour while the sheet closes.
        m_current = m_working;
        if (m_document)
            m_document->SetModifiedFlag(TRUE);
        Close(IDCANCEL);
        return;
    }
    AfxMessageBox(kNoMoreBehaviours, MB_OK);
    Close(IDCANCEL);
}

void CBehaviourSheet::Ok(int activePage) {
    RememberTab(kTabRule, m_startPage, activePage, SheetClosing::kOk);
    CommitBehavior();
}

void CBehaviourSheet::ChooseEntry(int entry) {
    CommitBehavior();
    // Entry 0 is behaviour 1. An entry of -1 gives index 0, which fails the range test, so the
    // current behaviour is kept and simply loaded again.
    const int index = entry + 1;
    if (index >= 1 && index < CQELEvent::GetCount())
        m_current = CQELEvent::GetAt(index);
    LoadBehavior();
}

std::vector<CString> CBehaviourSheet::NameEntries() {
    std::vector<CString> names;
    for (int index = 1; index < CQELEvent::GetCount(); ++index)
        names.emplace_back(CQELEvent::GetAt(index)->GetName());
    return names;
}

// Matches the held name rather than the current behaviour's own, so a name typed but not yet
// committed can select another entry.
int CBehaviourSheet::SelectedEntry() const {
    const std::vector<CString> names = NameEntries();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].CompareNoCase(m_name.Text()) == 0)
            return int(i);
    }
    return -1;
}

void CBehaviourSheet::TypeName(const char* text) {
    CString typed = text ? text : "";
    if (typed.GetLength() > kNameLength)
        typed = typed.Left(kNameLength);
    m_name.Hold(typed);
}

std::vector<CString> CBehaviourSheet::AssignedObjects() const {
    std::vector<CString> names;
    if (!m_current)
        return names;
    for (CQELObject* object : ListableObjects()) {
        if (object->GetEvent() == m_current)
            names.emplace_back(object->GetName());
    }
    return names;
}
