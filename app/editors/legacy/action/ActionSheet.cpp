/*
 * Edits an action through a copy. Open and SetObject take the registry's action 0 as working copy
 * and object 0 as preview, and settle which action is current; Refresh copies the current action
 * into the working copy, the pages change that copy, and ApplyChanges writes it back. Since
 * Refresh overwrites the copy, ChooseEntry and CreateAction apply changes before they switch. For
 * a selection a merged action stands as the current one, and ApplyChanges carries the changes to
 * the group's members instead.
 */
#include "app/editors/legacy/action/ActionSheet.h"

#include "document/QELDoc.h"
#include "model/components/QELAction.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr DWORD kFollowMouseCode = 0x10;

// An axis has no length when it stands still or follows the mouse. X 0x10 with Y 0 gives true; X
// 0x10 with Y 0x04 gives false, because of the straight move up.
bool HasNoPathLength(const CQELAction& action) {
    const DWORD x = action.GetMotionFlags() & CQELAction::kMotionByteX;
    const DWORD y = (action.GetMotionFlags() & CQELAction::kMotionByteY) >> 8;
    return (x == 0 || (x & kFollowMouseCode)) && (y == 0 || (y & kFollowMouseCode));
}

std::vector<CQELObject*> Members(const CQELGeometry* group) {
    std::vector<CQELObject*> members;
    if (!group)
        return members;
    // GetNextMember moves the index on and turns it negative at the end, which stops the loop; the
    // result of that last call is dropped.
    for (int index = 0; index >= 0;) {
        CQELObject* member = group->GetNextMember(index);
        if (index >= 0 && member)
            members.push_back(member);
    }
    return members;
}

CQELAction* LastAction() {
    return CQELAction::GetCount() > 0 ? CQELAction::GetAt(CQELAction::GetCount() - 1) : nullptr;
}

} // namespace

CActionSheet::~CActionSheet() {
    // The preview object is the registry's and not the sheet's, so it has to let go of the working
    // copy, but not of another action it was given since.
    if (m_preview && m_working && m_preview->GetAction() == m_working)
        m_preview->SetAction(nullptr);
    if (m_selectionGroup)
        EndSelectionEdit();
}

CQELAction* CActionSheet::NewAction() {
    return m_document ? m_document->NewAction() : new CQELAction();
}

int CActionSheet::Open(CQELDoc* document, CActionSheetWindow* window, bool modal) {
    m_document = document;
    m_window = window;
    if (!m_object && m_document)
        m_object = CQELDoc::CurrentObject();
    m_current = LastAction();
    int page = m_startPage;
    auto cancel = [&]() {
        m_cancelled = true;
        if (modal && m_window)
            m_window->CloseSheet(IDCANCEL);
        return -1;
    };
    // Cleared by No below, so that a user who has just declined a new action is not asked again.
    bool askFirst = true;
    if (m_object) {
        CQELObject* group = m_document ? m_document->GetTemporaryGroup() : nullptr;
        if (m_object->GetAction()) {
            m_current = m_object->GetAction();
        } else if (group && group == m_object) {
            // A selection is edited as a following sheet starts it: the
            // group's members share one working copy.
            BeginSelectionEdit(m_object->GetGeometry());
        } else {
            switch (AfxMessageBox(kAskCreateActionForObject, MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                m_current = NewAction();
                m_object->SetAction(m_current);
                page = kPathsPage;
                break;
            case IDNO:
                askFirst = false;
                break;
            default:
                return cancel();
            }
        }
    }
    // A count of 1 is action 0 alone, which serves as the working copy and leaves nothing to edit.
    if (askFirst && CQELAction::GetCount() <= 1) {
        if (AfxMessageBox(kAskCreateFirstAction, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return cancel();
        m_current = NewAction();
        if (m_object)
            m_object->SetAction(m_current);
        page = kPathsPage;
    }
    if (!m_object)
        page = m_startPage = 0;
    m_working = CQELAction::GetCount() > 0 ? CQELAction::GetAt(0) : nullptr;
    m_preview = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
    Refresh();
    return TabToOpen(kTabRule, page, kPageCount);
}

// Expects m_object to be set. If it has no action it gets a passing one, remembered in
// m_selectionAction so that EndSelectionEdit can tell it from a user's own. The group must be
// stored before the merge, which returns at once without it.
void CActionSheet::BeginSelectionEdit(CQELGeometry* group) {
    m_selectionGroup = group;
    if (!m_object->GetAction()) {
        m_selectionAction = NewAction();
        m_selectionAction->SetName(kSelectionActionName);
        m_object->SetAction(m_selectionAction);
    }
    m_current = m_object->GetAction();
    MergeSelectionActions();
}

// False also when the current action is action 0 itself, for then there is no second copy to edit.
bool CActionSheet::HasWorkingCopy() const {
    return m_working && m_current && m_working != m_current;
}

void CActionSheet::Refresh() {
    // When action 0 is itself current it is reset but not copied onto itself. Without a current
    // action the working copy keeps what it had, and the window is still refreshed.
    if (m_current && m_working) {
        m_working->Reset();
        if (m_current != m_working)
            m_working->CopySettings(*m_current);
        m_name.Hold(m_current->GetName());
        if (m_preview)
            m_preview->SetAction(m_working);
    }
    if (m_window) {
        m_window->SetSheetTitle(Title());
        m_window->RefreshActivePage();
        m_window->FillNameList();
    }
}

CString CActionSheet::Title() const {
    CString title;
    if (m_object && m_selectionGroup)
        title.Format("Action Editor - Selection  -  %d items", m_selectionGroup->GetMemberCount());
    else if (HasWorkingCopy())
        title.Format("Action Editor - %s", m_current->GetName());
    else
        title = "Action Editor- No Action";
    return title;
}

void CActionSheet::ApplyChanges() {
    if (!m_working)
        return;
    // A motion without a path length runs timed in seconds; in a selection
    // only when the motion itself is shared (else the codes are the first
    // member's alone).
    const DWORD motionMarks = m_working->GetMotionFlagMarks();
    const bool motionKnown = !m_selectionGroup || ((motionMarks & CQELAction::kMotionByteX) &&
                                                   (motionMarks & CQELAction::kMotionByteY));
    if (motionKnown && HasNoPathLength(*m_working))
        m_working->SetOption(CQELAction::kTimedInSeconds);
    if (m_selectionGroup) {
        if (!m_working->HasChanges())
            return;
        for (CQELObject* member : Members(m_selectionGroup)) {
            if (CQELAction* action = member->GetAction()) {
                action->ApplyChanges(*m_working);
                continue;
            }
            if (!m_document)
                continue;
            CString question;
            question.Format(kAskCreateMemberAction, member->GetName());
            const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel ends the whole round, No skips this one member; members already changed keep
            // their changes, and the modified flag below is still set for them.
            if (answer == IDCANCEL)
                break;
            if (answer != IDYES)
                continue;
            CQELAction* created = NewAction();
            member->SetAction(created);
            created->ApplyChanges(*m_working);
        }
    } else {
        if (!m_current || m_current == m_working)
            return;
        m_current->CopySettings(*m_working);
        m_name.Commit(m_current, true, m_current->GetName());
    }
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

// The name is just held until ApplyChanges commits it, which it does not do in a selection. Null
// counts as empty, and longer text is cut at kNameLength.
void CActionSheet::TypeName(const char* text) {
    CString typed = text ? text : "";
    if (typed.GetLength() > kNameLength)
        typed = typed.Left(kNameLength);
    m_name.Hold(typed);
}

std::vector<CString> CActionSheet::NameEntries() {
    std::vector<CString> names;
    for (int index = 1; index < CQELAction::GetCount(); ++index)
        names.emplace_back(CQELAction::GetNameAt(index));
    return names;
}

std::vector<CString> CActionSheet::AssignedObjects() const {
    std::vector<CString> names;
    if (!m_current)
        return names;
    // From 1, as object 0 is the preview, which Refresh gives the working copy.
    for (int index = 1; index < CQELObject::GetCount(); ++index) {
        CQELObject* object = CQELObject::GetAt(index);
        if (object && object->GetAction() == m_current)
            names.emplace_back(object->GetName());
    }
    return names;
}

void CActionSheet::ChooseEntry(int entry) {
    ApplyChanges();
    // NameEntries starts at action 1, so entry 0 is action 1. An entry of -1 gives index 0, hence
    // no current action rather than the working copy.
    const int index = entry + 1;
    m_current = index >= 1 && index < CQELAction::GetCount() ? CQELAction::GetAt(index) : nullptr;
    Refresh();
}

void CActionSheet::CreateAction() {
    if (AfxMessageBox(kAskCreateAction, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ApplyChanges();
    m_current = NewAction();
    if (!m_object && m_document)
        m_object = CQELDoc::CurrentObject();
    if (m_object && !m_object->GetAction() &&
        AfxMessageBox(kAskAttachAction, MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_object->SetAction(m_current);
    Refresh();
}

void CActionSheet::DeleteAction() {
    const int count = CQELAction::GetCount();
    if (count <= 1) {
        AfxMessageBox(kNoMoreActions, MB_OK);
        return;
    }
    if (!m_current || m_current == m_working)
        return;
    const bool last = count == 2;
    if (AfxMessageBox(last ? kAskDeleteLastAction : kAskDeleteAction,
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Forgotten here, or EndSelectionEdit would delete the same action a second time.
    if (m_current == m_selectionAction)
        m_selectionAction = nullptr;
    delete m_current;
    m_current = nullptr;
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
    if (last) {
        if (m_window)
            m_window->CloseSheet(IDCANCEL);
        return;
    }
    m_current = LastAction();
    Refresh();
}

void CActionSheet::SetObject(CQELObject* object) {
    if (object == m_object)
        return;
    if (m_object) {
        // Both calls still need the old object and group, so they come before either is replaced.
        ApplyChanges();
        EndSelectionEdit();
    }
    // With a document the argument serves just the test above; the object edited is the document's
    // current one.
    m_object = m_document ? CQELDoc::CurrentObject() : object;
    m_selectionGroup = nullptr;
    CQELObject* group = m_document ? m_document->GetTemporaryGroup() : nullptr;
    if (m_object && m_object->GetAction()) {
        m_current = m_object->GetAction();
    } else if (m_object && group && IsGroup(m_object->GetGeometry())) {
        BeginSelectionEdit(m_object->GetGeometry());
    } else {
        CQELObject* preview = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
        // Action 0 becomes both current and working, so HasWorkingCopy turns false and the title
        // reports no action. Unlike Open, this path asks no question.
        m_current = CQELAction::GetCount() > 0 ? CQELAction::GetAt(0) : nullptr;
        if (preview) {
            preview->SetGeometry(nullptr);
            preview->SetAction(m_current);
        }
        m_object = nullptr;
    }
    m_working = CQELAction::GetCount() > 0 ? CQELAction::GetAt(0) : nullptr;
    m_preview = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
    Refresh();
}

// The first action found is copied with its marks cleared, each further one marks where it
// differs, and the final inversion makes a set mark mean that the members share the value, as the
// pages read it. Members without an action are passed over and do not count as a difference.
void CActionSheet::MergeSelectionActions() {
    if (!m_selectionGroup || !m_current)
        return;
    bool first = true;
    for (CQELObject* member : Members(m_selectionGroup)) {
        CQELAction* action = member->GetAction();
        if (!action)
            continue;
        if (first)
            m_current->CopyAndClearMarks(*action);
        else
            m_current->MarkChanges(*action);
        first = false;
    }
    m_current->InvertChangeMarks();
}

void CActionSheet::EndSelectionEdit() {
    // Only the action the sheet made for the selection goes: a user's own
    // action named "Selection" stays.
    if (m_selectionGroup && m_selectionAction) {
        // Object and sheet let go of the action before it is deleted, so that neither keeps a
        // pointer to it.
        if (m_object && m_object->GetAction() == m_selectionAction)
            m_object->SetAction(nullptr);
        if (m_current == m_selectionAction)
            m_current = nullptr;
        delete m_selectionAction;
        m_selectionAction = nullptr;
    }
    m_selectionGroup = nullptr;
}

// Asks from the group's second member on. The new actions come without the edits; a later
// ApplyChanges brings those in. Cancel stops the questions but keeps the actions made so far.
void CActionSheet::CreateMemberActions() {
    const std::vector<CQELObject*> members = Members(m_selectionGroup);
    for (size_t i = 1; i < members.size(); ++i) {
        if (members[i]->GetAction())
            continue;
        CString question;
        question.Format(kAskCreateMemberAction, members[i]->GetName());
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            break;
        if (answer == IDYES)
            members[i]->SetAction(NewAction());
    }
}

// Leaves closing the window to the caller. The tab is remembered with m_startPage, the page Open
// starts from.
void CActionSheet::Ok(int activePage) {
    RememberTab(kTabRule, m_startPage, activePage, SheetClosing::kOk);
    ApplyChanges();
}
