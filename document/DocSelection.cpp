// The current object and page: selection by the six modes, the temporary
// group that holds a multi-selection, selection by click, rubber band and
// position, and the steps through objects and pages.
#include "document/DocUndo.h"
#include "document/QELDoc.h"

#include "model/components/QELAttribute.h"
#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

namespace {

// The hit handle part of a newly placed object and of a selection by area
// that found nothing.
constexpr int kHandlePartNewObject = 8;
constexpr int kHandlePartNone = -1;
// Hit modes of the page's hit test.
constexpr int kHitMembersToo = 2;
// A table cell highlight that is cleared.
constexpr int kNoCellHighlight = -2;

constexpr const char* kLockedSelectionQuestion =
    "This selection contains locked objects.\nLocked objects cannot be added to a group until "
    "they are unlocked. \n\nWould you like these objects to be unlocked and included with this "
    "group? \n\nNote: if you choose 'Yes', the objects will remain unlocked until you lock them "
    "again.\n";

// One value for the whole program, not one per document. SelectObjects and RegroupObjectsInRect
// set it back to 0 when they have gone through the page.
int g_currentVertexIndex = 0;

bool IsLive(const CQELObject* object) {
    return IsRegisteredObject(object);
}

CQELObject* LiveOrNull(CQELObject* object) {
    return IsLive(object) ? object : nullptr;
}

// Null for an unregistered object and for one whose geometry is no group, so callers need only
// this one test before using group methods.
CQELGroup* GroupOf(const CQELObject* object) {
    if (!IsLive(object))
        return nullptr;
    CQELGeometry* geometry = object->GetGeometry();
    return IsGroup(geometry) ? static_cast<CQELGroup*>(geometry) : nullptr;
}

CQELTable* TableOf(CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindTable
               ? static_cast<CQELTable*>(geometry)
               : nullptr;
}

// Only the rectangle criterion reads rect, and the directional ones read only reference. Edges
// that touch count: a box from 100 to 150 is below a reference y of 100 and above one of 150, but
// neither for 120. The diagonal criteria need both conditions, and an unknown criterion matches
// nothing.
bool MeetsCriterion(CQELObject* object, int criterion, const RECT& rect, POINT reference) {
    if (criterion == kCriterionInRect)
        return object->IsInsideRect(rect) != 0;
    if (criterion == kCriterionAll)
        return true;
    const RECT box = object->GetBoundRect();
    const bool below = box.top >= reference.y;
    const bool above = box.bottom <= reference.y;
    const bool left = box.right <= reference.x;
    const bool right = box.left >= reference.x;
    switch (criterion) {
    case kCriterionBelow:
        return below;
    case kCriterionAbove:
        return above;
    case kCriterionLeft:
        return left;
    case kCriterionRight:
        return right;
    case kCriterionAboveLeft:
        return above && left;
    case kCriterionAboveRight:
        return above && right;
    case kCriterionBelowLeft:
        return below && left;
    case kCriterionBelowRight:
        return below && right;
    default:
        return false;
    }
}

void AddToGroup(CQELGeometry* geometry, CQELObject* object) {
    if (IsGroup(geometry))
        static_cast<CQELGroup*>(geometry)->AddMember(object, true);
}

// Leaves out the scratch page at index 0.
int RealPageCount() {
    return CQELScene::GetCount() - 1;
}

} // namespace

int CQELDoc::CurrentVertexIndex() {
    return g_currentVertexIndex;
}

void CQELDoc::SetCurrentVertexIndex(int index) {
    g_currentVertexIndex = index;
}

// Drops the document's pointers to an object that is going away. The object is only compared by
// address, never read, so its state does not matter. The attach source falls back to the default
// object, or to null when the default object is the one being forgotten.
void CQELDoc::ForgetObjectReferences(const CQELObject* object) {
    if (!object)
        return;
    if (CurrentObject() == object)
        SetCurrentObject(nullptr);
    if (m_temporaryGroup == object)
        m_temporaryGroup = nullptr;
    if (m_clipboardObject == object)
        m_clipboardObject = nullptr;
    if (m_lastSelected == object)
        m_lastSelected = nullptr;
    if (m_furtherObject == object)
        m_furtherObject = nullptr;
    if (m_dropTargetTable == object)
        m_dropTargetTable = nullptr;
    if (m_attachSource == object) {
        CQELObject* defaultObject = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
        m_attachSource = defaultObject != object ? defaultObject : nullptr;
    }
}

// Null and unregistered objects are ignored, which lets callers pass a pointer they have not
// checked.
void CQELDoc::InvalidateObject(const CQELObject* object) {
    if (m_view && IsLive(object))
        m_view->InvalidateArea(object->GetSelectionRect(true));
}

// Modes 0 and 4 select the top group of the object and keep the view's edit mode. Mode 2 keeps the
// temporary group and records no undo step. Mode 3 records one even if the selection stays the
// same. Modes 4 and 5 record a new selection as an added object. The returned object can therefore
// differ from the one passed in.
CQELObject* CQELDoc::SelectObject(CQELObject* object, int mode, BOOL keepTemporaryGroup) {
    object = LiveOrNull(object);
    CQELObject* previous = LiveOrNull(CurrentObject());
    // Writing the checked pointer back clears a current object that is no longer registered.
    SetCurrentObject(previous);

    if (m_view) {
        CQELObject* edited = m_view->GetVertexEditorObject();
        // The vertex editor stays open only if the object it edits was selected and is being
        // selected again.
        if (edited && (!object || object != previous || object != edited))
            m_view->CloseVertexEditor();
    }

    if (object != previous && previous) {
        if (mode != 2)
            RecordUndoObjectChanged(previous);
        CQELTable* table = TableOf(previous->GetGeometry());
        if (!table) {
            // If the old selection lies in a table, that table loses its cell highlight too,
            // unless the new selection is the table itself or another object in the same table.
            CQELTable* holder = TableOf(previous->GetEnclosingGroup());
            const CQELObject* owner = holder ? holder->GetOwnerObject() : nullptr;
            const bool holdsNew = object && object->GetEnclosingGroup() == holder;
            if (holder && owner != object && !holdsNew)
                table = holder;
        }
        if (table)
            table->SetCurrentCell(kNoCellHighlight);
    }

    CQELObject* temporary = LiveOrNull(m_temporaryGroup);
    // Selecting something else dissolves the temporary group, except in mode 2 or when the caller
    // asks to keep it and passes an object. Keeping it does not work for an empty selection.
    if (temporary && object != temporary && mode != 2) {
        if (!keepTemporaryGroup || !object) {
            // When the selection is cleared, a temporary group that is also the clipboard object
            // is left alone, since releasing it would take the clipboard content with it.
            const bool keepClipboardGroup = !object && temporary == m_clipboardObject;
            if (keepClipboardGroup) {
                CQELScene* page = GetCurrentScene();
                if (!page || !page->ContainsObject(temporary, 1))
                    InvalidateObject(temporary);
            } else {
                ReleaseTemporaryGroup(TRUE);
            }
        }
    } else if (object != previous) {
        SetCurrentObject(nullptr);
        InvalidateObject(previous);
    }
    // The release above may have deleted the previous object, so the pointer is checked again
    // before it is compared below.
    previous = LiveOrNull(previous);

    // With an attach pending, the object passed in becomes the follower of the attach source if it
    // can be attached, and is not made the current object. A null object simply ends the pending
    // state.
    if (m_attachPending && IsLive(m_attachSource) && object != m_attachSource) {
        if (object && m_attachSource->CanAttach(object))
            m_attachSource->SetFollower(object);
        m_attachPending = 0;
    } else {
        CQELObject* target = object;
        if (object && (mode == 0 || mode == 4))
            target = object->GetTopGroupObject();
        SetCurrentObject(target);
        // Compared after the climb to the top group, so clicking another member of a group that is
        // already selected counts as no change.
        const bool changed = target != previous;
        if (target && (mode == 3 || (changed && mode != 2))) {
            if (mode == 4 || mode == 5)
                RecordObjectAdded(target);
            else
                RecordUndoObjectChanged(target);
        }
    }

    // Read again because the attach branch sets no target. The shading, the page's current object
    // and m_lastSelected all follow this one value.
    CQELObject* current = CurrentObject();
    m_currentShading = current ? current->GetAttribute() : nullptr;
    if (CQELScene* page = GetCurrentScene())
        page->SetCurrentObject(current);
    if (m_view) {
        if (m_frame)
            m_frame->ShowSelectionStatus(current);
        m_view->UpdateAllViews(1, current);
        if (mode != 0 && mode != 4)
            m_view->SetEditMode(kEditModeSelect);
    }
    m_lastSelected = current;
    return current;
}

// A null page means the first one. The temporary group is settled before the switch, because
// releasing it works on the page that is still current.
void CQELDoc::SetCurrentScene(CQELScene* page) {
    if (!page)
        page = GetScene(1);
    CQELObject* regroup = nullptr;
    if (m_temporaryGroup) {
        // If the selection is the clipboard object, the group is only unmarked and its members
        // stay together. It is marked as temporary again at the end of the method.
        if (CurrentObject() && CurrentObject() == m_clipboardObject) {
            ForgetTemporaryGroup();
            regroup = CurrentObject();
        } else {
            ReleaseTemporaryGroup(TRUE);
        }
        if (CurrentObject() == m_lastSelected)
            m_lastSelected = nullptr;
    }
    if (!page)
        return;
    page->MakeCurrent();
    if (m_frame)
        m_frame->ShowPageName(page);

    CQELObject* current = LiveOrNull(CurrentObject());
    if (current && !page->ContainsObject(current, 0)) {
        CQELObject* lastSelected = m_lastSelected;
        const bool clearLast = m_temporaryGroup && lastSelected == current;
        // An object that is not on the new page cannot stay selected. SelectObject also clears
        // m_lastSelected, so the old value is put back afterwards for the Include commands.
        SelectObject(nullptr, 1);
        m_lastSelected = clearLast ? nullptr : lastSelected;
    } else if (m_temporaryGroup && IsLive(m_clipboardObject) &&
               page->ContainsObject(m_clipboardObject, 0)) {
        SelectObject(m_clipboardObject, 2);
    }
    if (m_frame)
        m_frame->FillObjectList();
    if (m_view)
        m_view->UpdateAllViews(0, nullptr);
    // Done last, so that the SelectObject calls above find no temporary group and cannot dissolve
    // this one.
    if (regroup)
        SetTemporaryGroup(LiveOrNull(regroup));
}

// Does nothing while the current page is in the table. Otherwise it goes to the given page if that
// is listed, or to the first page. The scratch page does not count as a valid current page, as
// both loops start at 1.
void CQELDoc::ValidateCurrentScene(CQELScene* page) {
    CQELScene* current = GetCurrentScene();
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i) == current)
            return;
    bool listed = false;
    for (int i = 1; i < CQELScene::GetCount() && page; ++i)
        listed = listed || CQELScene::GetAt(i) == page;
    SetModifiedAndRefresh(TRUE);
    SetCurrentScene(listed ? page : GetScene(1));
}

// Only removes the mark and the pointer; the members stay grouped. ReleaseTemporaryGroup is the
// one that takes the group apart.
void CQELDoc::ForgetTemporaryGroup() {
    if (CQELGroup* group = GroupOf(m_temporaryGroup); group && !m_temporaryGroup->IsDeleted())
        group->SetTemporary(0);
    m_temporaryGroup = nullptr;
}

// The former group loses its mark but is not dissolved, so a caller that wants it gone has to call
// ReleaseTemporaryGroup first.
void CQELDoc::SetTemporaryGroup(CQELObject* object) {
    if (m_temporaryGroup != object && IsLive(m_temporaryGroup) && !m_temporaryGroup->IsDeleted())
        if (CQELGroup* group = GroupOf(m_temporaryGroup))
            group->SetTemporary(0);
    m_temporaryGroup = object;
    if (CQELGroup* group = GroupOf(object))
        group->SetTemporary(1);
}

// The new group is empty; the caller adds the members through the geometry handed back in group,
// and then recalculates the bounds. The object is already on the current page and marked as
// temporary on return.
CQELObject* CQELDoc::CreateTemporaryGroup(CQELGeometry** group) {
    CQELGeometry* geometry = nullptr;
    auto* object = new CQELObject(&geometry, nullptr);
    if (group)
        *group = geometry;
    if (CQELScene* page = GetCurrentScene())
        page->AddObject(object);
    m_hitHandlePart = kHandlePartNewObject;
    SetTemporaryGroup(object);
    return object;
}

// The object must have a geometry. If removal is asked for and the group is not on the current
// page, its members are taken off that page first, while the group can still list them. Only then
// are they released.
void CQELDoc::ReleaseGroupOf(CQELObject* groupObject, BOOL removeFromCurrentPage) {
    CQELGeometry* geometry = groupObject->GetGeometry();
    CQELScene* page = GetCurrentScene();
    if (removeFromCurrentPage && page && !page->ContainsObject(groupObject, 1)) {
        for (int i = geometry->GetMemberCount() - 1; i >= 0; --i) {
            int index = i;
            if (CQELObject* member = geometry->GetNextMember(index))
                page->RemoveObject(member);
        }
    }
    if (CQELGroup* group = GroupOf(groupObject))
        group->SetTemporary(0);
    geometry->ReleaseMembers(groupObject, -1, -1);
}

void CQELDoc::ReleaseTemporaryGroup(BOOL freeClipboardGroup) {
    CQELObject* temporary = m_temporaryGroup;
    if (!temporary)
        return;
    if (!IsLive(temporary)) {
        // An unregistered group is no longer read; only the pointer to it is dropped.
        m_temporaryGroup = nullptr;
        return;
    }
    CQELGeometry* geometry = temporary->GetGeometry();
    CQELObject* defaultObject = CQELObject::GetAt(0);
    // A clipboard group is released together with the clipboard only if the caller allows it and
    // the group is not the current selection.
    const bool clipboardGroup = freeClipboardGroup && temporary == m_clipboardObject &&
                                temporary != CurrentObject() && IsGroup(geometry);
    if (!clipboardGroup && !IsContainer(geometry)) {
        m_temporaryGroup = nullptr;
        return;
    }
    // The selection is cleared before the object is taken apart and possibly deleted, so nothing
    // below finds it as the current object.
    if (clipboardGroup || temporary == CurrentObject())
        SetCurrentObject(nullptr);
    InvalidateObject(temporary);
    ReleaseGroupOf(temporary, clipboardGroup || temporary == m_clipboardObject);
    if (TableOf(geometry)) {
        // A table outlives the release of its contents and becomes the selection. The pointer must
        // be cleared first, or SelectObject would still see this table as the temporary group.
        m_temporaryGroup = nullptr;
        SelectObject(temporary, 1);
        return;
    }
    // The attach source is moved to the default object before the group is deleted. The default
    // object itself is never deleted here.
    if (m_attachSource == temporary)
        m_attachSource = defaultObject;
    if (temporary != defaultObject)
        DeleteObject(temporary, TRUE);
    if (clipboardGroup)
        m_clipboardObject = nullptr;
    m_temporaryGroup = nullptr;
}

void CQELDoc::RecordObjectAdded(CQELObject* object) {
    if (!object)
        return;
    // A group counts as an added group only while there is a temporary group; in other cases it is
    // recorded like a single object.
    if (m_temporaryGroup && IsGroup(object->GetGeometry()))
        RecordUndoGroupAdded(object);
    else
        RecordUndoObjectAdded(object);
}

// Selects in mode 0, so a click on a member selects its top group and the returned object can
// differ from the hit. SelectObject checks the hit again, which matters because the release before
// it may delete objects.
CQELObject* CQELDoc::SelectObjectAtPoint(POINT point, int hitMode, CQELObject* skipped,
                                         BOOL keepTemporaryGroup) {
    CQELScene* page = GetCurrentScene();
    CQELObject* hit = page ? page->FindObjectAt(point, 0, hitMode, skipped) : nullptr;
    if (m_temporaryGroup && hit != m_temporaryGroup) {
        if (keepTemporaryGroup)
            InvalidateObject(m_clipboardObject);
        else
            ReleaseTemporaryGroup(TRUE);
    }
    SelectObject(hit, 0, keepTemporaryGroup);
    return CurrentObject();
}

void CQELDoc::ToggleObjectInSelection(POINT point) {
    CQELScene* page = GetCurrentScene();
    if (!page)
        return;
    CQELObject* temporary = LiveOrNull(m_temporaryGroup);
    // The temporary group is skipped in the hit test, so the point finds one of its members or an
    // object beneath instead of the group itself.
    CQELObject* hit = page->FindObjectAt(point, 0, kHitMembersToo, temporary);
    if (!hit)
        return;
    CQELObject* current = LiveOrNull(CurrentObject());
    bool memberOfSelection = false;
    if (CQELGeometry* enclosing = hit->GetEnclosingGroup()) {
        // Only a member of the current selection can be taken out. A hit inside another group is
        // replaced by that group's top object, so a permanent group joins the selection as a
        // whole.
        if (temporary && current && enclosing == current->GetGeometry())
            memberOfSelection = true;
        else if (CQELObject* owner = enclosing->GetOwnerObject())
            hit = owner->GetTopGroupObject();
    }
    // Locked objects never enter or leave the selection this way; the cursor is the only response.
    if (hit->GetLock()) {
        if (m_view)
            m_view->ShowLockedCursor();
        return;
    }

    if (!temporary) {
        // The second object picked turns a single selection into a temporary group of two. With no
        // selection, a locked one, or a hit on the current object itself, the hit is just
        // selected.
        if (current && !current->GetLock() && hit != current) {
            CQELGeometry* geometry = nullptr;
            CQELObject* group = CreateTemporaryGroup(&geometry);
            if (!group || !geometry) {
                SelectObject(hit, 1);
                return;
            }
            AddToGroup(geometry, current);
            AddToGroup(geometry, hit);
            // Mode 2 keeps SelectObject from recording a step, so the group is recorded once,
            // after both members are in and the bounds are known.
            SelectObject(group, 2);
            geometry->RecalcBounds();
            RecordObjectAdded(group);
        } else {
            SelectObject(hit, 1);
        }
        return;
    }
    if (!current) {
        SelectObject(hit, 1);
        return;
    }

    // Recorded before the object joins or leaves the group, so the step holds its state from
    // before the change.
    RecordUndoObjectChanged(hit);
    CQELGeometry* geometry = temporary->GetGeometry();
    if (memberOfSelection) {
        CQELObject* other = nullptr;
        // With two members, the one that stays is noted before the release. If the release leaves
        // the group empty, the group is deleted and that object becomes the selection. With three
        // members, two remain, other stays null and the group lives on.
        if (geometry->GetMemberCount() == 2) {
            int first = 0;
            int second = 1;
            CQELObject* a = geometry->GetNextMember(first);
            CQELObject* b = geometry->GetNextMember(second);
            other = a == hit ? b : a;
        }
        geometry->ReleaseMembers(hit, 1, -1);
        if (geometry->GetMemberCount() == 0) {
            DeleteObject(temporary, TRUE);
            m_temporaryGroup = nullptr;
            SelectObject(LiveOrNull(other), 2);
            return;
        }
    } else {
        AddToGroup(geometry, hit);
    }
    geometry->RecalcBounds();
    SelectObject(temporary, 2);
}

CQELObject* CQELDoc::SelectObjects(const RECT& rect, int criterion, POINT reference) {
    SelectObject(nullptr, 1);
    CQELScene* page = GetCurrentScene();
    // A used count below 2 means nothing lies beyond position 0, where the searches in this file
    // never look.
    if (!page || page->GetUsedCount() < 2) {
        m_hitHandlePart = kHandlePartNone;
        return nullptr;
    }
    enum class LockedAnswer { kNotAsked, kInclude, kSkip };
    // The question about locked objects is asked once per call, at the first locked match, and the
    // answer holds for the later ones.
    LockedAnswer lockedAnswer = LockedAnswer::kNotAsked;
    CQELObject* first = nullptr;
    CQELObject* group = nullptr;
    CQELGeometry* geometry = nullptr;

    // The list is read by position: adding to the temporary group appends
    // the group object, which is then met and skipped as the group itself.
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int at = position;
        CQELObject* object = page->GetObjectAt(at);
        // Members of a group are passed over, since their group object is met by itself. Objects
        // not shown in the layout cannot be selected this way either.
        if (!object || object == group || object->GetEnclosingGroup() || !object->IsShownInLayout())
            continue;
        if (!MeetsCriterion(object, criterion, rect, reference))
            continue;
        if (object->GetLock()) {
            if (lockedAnswer == LockedAnswer::kNotAsked) {
                const int answer = AfxMessageBox(kLockedSelectionQuestion, MB_YESNOCANCEL);
                if (answer == IDCANCEL) {
                    // Cancel gives up the whole selection: a group begun so far is taken apart and
                    // deleted, and nothing is left selected.
                    if (group) {
                        geometry->ReleaseMembers(group, -1, -1);
                        DeleteObject(group, FALSE);
                    }
                    m_temporaryGroup = nullptr;
                    SetCurrentObject(nullptr);
                    m_lastSelected = nullptr;
                    return nullptr;
                }
                lockedAnswer = answer == IDYES ? LockedAnswer::kInclude : LockedAnswer::kSkip;
            }
            if (lockedAnswer == LockedAnswer::kSkip)
                continue;
            object->SetLock(0);
        }
        // The first match is only remembered; the group is created at the second. For matches A, B
        // and C, A is kept in first, B creates the group from A and B, and C is added to it. A
        // single match is thus selected without a group around it.
        if (!first) {
            ReleaseTemporaryGroup(TRUE);
            first = object;
        } else if (!group) {
            group = CreateTemporaryGroup(&geometry);
            AddToGroup(geometry, first);
            AddToGroup(geometry, object);
        } else {
            AddToGroup(geometry, object);
        }
    }

    if (group) {
        geometry->RecalcBounds();
        // The group is also m_temporaryGroup here, so SelectObject does not dissolve it although
        // the mode is 1.
        SelectObject(group, 1);
        RecordObjectAdded(group);
        RecordUndoObjectChanged(group);
    } else if (first) {
        SelectObject(first, 1);
    } else {
        m_hitHandlePart = kHandlePartNone;
    }
    g_currentVertexIndex = 0;
    return CurrentObject();
}

// Fills an existing group instead of creating one, and returns how many objects joined. Locked
// objects are skipped without a question, unlike in SelectObjects. A null page means the current
// one.
int CQELDoc::RegroupObjectsInRect(CQELObject* groupObject, const RECT& rect, CQELScene* page) {
    CQELGroup* group = GroupOf(groupObject);
    if (!group)
        return 0;
    if (!page)
        page = GetCurrentScene();
    // Mode 2 clears the selection without dissolving the temporary group, which may be the very
    // group being filled.
    SelectObject(nullptr, 2);
    int gathered = 0;
    for (int position = 1; page && position < page->GetUsedCount(); ++position) {
        int at = position;
        CQELObject* object = page->GetObjectAt(at);
        if (!object || object == groupObject || object->GetEnclosingGroup() || object->GetLock() ||
            !object->IsShownInLayout() || !object->IsInsideRect(rect))
            continue;
        group->AddMember(object, true);
        ++gathered;
    }
    if (gathered > 0) {
        // The bounds have to include the new members before the layout geometry is centred on
        // them.
        group->RecalcBounds();
        groupObject->RecenterLayoutGeometry();
    } else {
        m_hitHandlePart = kHandlePartNone;
    }
    SetCurrentVertexIndex(0);
    return gathered;
}

void CQELDoc::SelectObjectsRelative(int criterion) {
    ReleaseTemporaryGroup(TRUE);
    const RECT empty = {0, 0, 0, 0};
    // The empty rectangle is only a filler for the directional criteria, which compare with
    // m_pastePosition instead.
    if (SelectObjects(empty, criterion, m_pastePosition))
        InvalidateObject(CurrentObject());
}

void CQELDoc::SelectNextObject(BOOL forward, int startPosition, BOOL ensureVisible) {
    CQELScene* page = GetCurrentScene();
    if (!page)
        return;
    const int last = page->GetUsedCount() - 1;
    CQELObject* current = LiveOrNull(CurrentObject());
    // There is nothing to step to on a page without objects, or with a single one while something
    // is selected.
    if (last < 1 || (last == 1 && current))
        return;
    int position = startPosition;
    if (current) {
        // startPosition is used only when nothing is selected or the selection is not found on
        // this page.
        if (const int found = page->FindObject(current); found >= 1)
            position = found;
    }
    CQELObject* next = nullptr;
    // At most one full round. With five positions and the current object at 5, a forward step
    // gives 6, which wraps to 1, and the fifth step is back at 5. If no other object qualifies,
    // the search ends at the current one and nothing changes.
    for (int step = 0; step < last && !next; ++step) {
        position += forward ? 1 : -1;
        if (position > last)
            position = 1;
        if (position < 1)
            position = last;
        int at = position;
        CQELObject* object = page->GetObjectAt(at);
        if (object && object->IsShownInLayout() && !object->GetEnclosingGroup())
            next = object;
    }
    if (!next || next == current)
        return;
    if (ensureVisible && m_view)
        m_view->EnsureObjectVisible(next);
    SelectObject(next, 1);
}

namespace {

// The order position after or before the current page's, wrapping with a
// beep; the current position when there is only one page.
int SteppedPagePosition(int step, CDocumentFrame* frame) {
    CQELScene* page = GetCurrentScene();
    const int count = RealPageCount();
    const int position = page ? page->GetOrderPosition() : 1;
    int target = position + step;
    // With three pages, a step forward from 3 gives 4 and wraps to 1, and a step back from 1 gives
    // 0 and wraps to 3. With one page the target is the same page, so the callers change nothing,
    // but the beep still sounds.
    if (target > count || target < 1) {
        target = target > count ? 1 : count;
        if (frame)
            frame->Beep();
    }
    return target;
}

} // namespace

// Returns FALSE when there is no current page or the step leads back to it, as in a project with
// one page; TRUE means the page was switched.
BOOL CQELDoc::SelectNextPage() {
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    CQELScene* current = GetCurrentScene();
    const int target = SteppedPagePosition(1, m_frame);
    if (!current || target == current->GetOrderPosition())
        return FALSE;
    CQELScene* page = GetScene(target);
    SetModifiedAndRefresh(TRUE);
    SetCurrentScene(page);
    return TRUE;
}

BOOL CQELDoc::SelectPreviousPage() {
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    CQELScene* current = GetCurrentScene();
    const int target = SteppedPagePosition(-1, m_frame);
    if (!current || target == current->GetOrderPosition())
        return FALSE;
    CQELScene* page = GetScene(target);
    SetModifiedAndRefresh(TRUE);
    SetCurrentScene(page);
    return TRUE;
}

void CQELDoc::RecordUndoCurrentObject() {
    if (CQELObject* current = LiveOrNull(CurrentObject()))
        RecordUndoObjectChanged(current);
}

// The document is marked as modified even when there is no frame to refresh.
void CQELDoc::NotifyObjectChanged(CQELObject* object) {
    SetModifiedFlag(TRUE);
    if (m_frame) {
        m_frame->RefreshAll();
        m_frame->ShowSelectionStatus(object);
    }
}

// The current object must be a group with at least count members. On top of that, either Ctrl is
// held or a temporary group exists; so for a permanent group without any temporary one, Ctrl is
// required.
BOOL CQELDoc::CanArrangeGroupMembers(int count) {
    CQELGroup* group = GroupOf(CurrentObject());
    if (!group || group->GetMemberCount() < count)
        return FALSE;
    return GetUserInterface().IsKeyDown(VK_CONTROL) || m_temporaryGroup != nullptr;
}
