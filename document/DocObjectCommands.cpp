// The Arrange and Object commands that change objects as a whole: group and
// ungroup, merge into a path, z-order, alignment to ruler guides, locking,
// the hide-on-event flags, deletion, and undo and redo with the page
// membership they bring back.
#include "document/DocUndo.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/table/Table.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/path/Path.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kGroupMemberRefusal =
    "This object is a member of the Group '%s'. \n\nYou must remove it from the group before "
    "deleting it";
constexpr const char* kUnnamedOwner = "Unnamed";
constexpr const char* kNoCurrentObject = "No currently selected Object.";
constexpr const char* kDeleteLockedQuestion =
    "You are about to permanently DELETE a LOCKED object.\n Are you sure you want to do "
    "this?\n\nPlease press OK to delete.";
constexpr const char* kDeleteConfirmation =
    "This operation will  DELETE the selected object and all its unshared resources from all "
    "pages in this project.\n\nTo remove an 'included' object from the current page only, use "
    "the Edit -> Cut command, instead.\n\nPlease press OK to confirm.\n";
constexpr const char* kSettingsSection = "Settings";
// Despite its name, a stored 1 means the question is not asked. DeleteCurrentObject reads it with
// a default of 0, so a profile without the entry still asks.
constexpr const char* kShowDeleteMsg = "ShowDeleteMsg";

// Tip bits of the document's flags.
constexpr DWORD kTipLock = kFlagLockTip;
constexpr DWORD kTipPermanentGroup = 0x40;
constexpr DWORD kTipUngroupCtrl = 0x8000;

// View edit modes in which alignment and deletion act on the current vertex.
constexpr int kEditModeVertexA = 7;
// Alignment in this mode moves neither a vertex nor the object, though it still updates the
// placement flags. Deletion does not count it as a vertex mode and goes on to the whole object.
constexpr int kEditModeVertexFrozen = 8;
constexpr int kEditModeVertexB = 10;
// This mode and the next matter to deletion alone. Alignment does not test for them and moves the
// whole object there.
constexpr int kEditModeVertexC = 17;
constexpr int kEditModeVertexD = 19;

// Capacity of the guide array in AlignCurrentObject. The count reported by the frame is clamped to
// it before the array is read.
constexpr int kGuideCount = 32;
// A temporary group's edge lies this far outside its members' edges.
constexpr int kGroupEdgeMargin = 2;

bool IsLive(const CQELObject* object) {
    return IsRegisteredObject(object);
}

// The commands pass the current object through here before they use it, so a pointer that has left
// the registry is handled like an empty selection.
CQELObject* LiveOrNull(CQELObject* object) {
    return IsLive(object) ? object : nullptr;
}

CQELTable* TableOf(CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindTable
               ? static_cast<CQELTable*>(geometry)
               : nullptr;
}

// Undo records keep page pointers, and a page may have left the project since. The argument is
// compared by address and not dereferenced, so a stale pointer simply yields false. The search
// starts at 1, so the entry at index 0 does not count as listed.
bool IsListedPage(const CQELScene* page) {
    if (!page)
        return false;
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i) == page)
            return true;
    return false;
}

// Calls visit for the non-null members and accepts a null geometry. The member count is read again
// before each pass, so a visitor should leave the member list itself alone; code that needs a
// stable list, such as RemoveObjectKeepForUndo, copies the pointers first.
template <typename Visit> void ForEachMemberOf(CQELGeometry* geometry, Visit visit) {
    if (!geometry)
        return;
    for (int i = 0; i < geometry->GetMemberCount(); ++i) {
        // GetNextMember gets a copy, so whatever it does with its argument cannot disturb the loop
        // counter.
        int index = i;
        if (CQELObject* member = geometry->GetNextMember(index))
            visit(member);
    }
}

// An object that the ring takes off the pages cannot stay a member: its
// group would hand it back to a page when released.
void LeaveEnclosingGroup(CQELObject* object) {
    CQELGeometry* enclosing = object->GetEnclosingGroup();
    if (CQELTable* table = TableOf(enclosing)) {
        // A table cell is emptied in place instead of being removed as a group member would be. An
        // object found in no cell just loses its link to the table below.
        const int cell = table->FindCellObject(object);
        if (cell >= 0)
            table->SetCell(cell, nullptr, false);
    } else if (enclosing) {
        enclosing->RemoveMember(object);
    }
    // Cleared for both kinds of container, so the object no longer points at a group or table that
    // has let go of it.
    object->SetEnclosingGroup(nullptr);
}

// Goes through the pages from index 1 without asking first whether the object is there. It changes
// page membership alone: the object stays allocated and keeps its links to a group.
void RemoveFromEveryPage(CQELObject* object) {
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        CQELScene::GetAt(i)->RemoveObject(object);
}

// In these two modes DeleteCurrentObject hides the object in the current layout instead of
// deleting it from the project.
bool IsSingleLayoutMode() {
    const int mode = CQELMain::GetLayoutMode();
    return mode == kLayoutDesktopOnly || mode == kLayoutMobileOnly;
}

// Halves go away from zero on both sides, so mirrored positions round alike: 12.5 gives 13 and
// -12.5 gives -13. A plain cast would cut both towards zero.
int RoundHalfAway(double value) {
    return int(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

} // namespace

// ---- Group, ungroup, merge ----------------------------------------------------

void CQELDoc::OnArrangeGroup() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current || !m_temporaryGroup)
        return;
    // The form check comes before any change, so a refusal leaves the temporary group as it was.
    // The result also decides whether the tip about permanent groups is shown.
    const int forms = CheckFormGroupsForGroup(current);
    if (forms == kFormGroupRefused)
        return;
    if (forms == kFormGroupsWhole && (m_flags & kTipPermanentGroup))
        ShowTipPermanentGroup();
    // No new object is made here. The temporary group that already holds the selection stays as it
    // is, and the document just stops treating it as temporary.
    ForgetTemporaryGroup();
    SetModifiedAndRefresh(TRUE);
    if (m_frame)
        m_frame->ShowSelectionStatus(current);
    SetViewEditMode(kEditModeSelect);
}

void CQELDoc::OnArrangeUngroup() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current || !IsGroup(current->GetGeometry()))
        return;
    // A group inside another one cannot be dissolved in place: its members
    // would leave the outer group, and the emptied group, which the outer
    // group keeps, could not be deleted. The user is told first.
    if (!CanDeleteObject(current, FALSE))
        return;
    // A permanent group is first turned back into the temporary one. With Ctrl held the command
    // ends there, leaving the members gathered and selected; otherwise ReleaseTemporaryGroup
    // dissolves the group.
    SetTemporaryGroup(current);
    if (GetUserInterface().IsKeyDown(VK_CONTROL))
        return;
    ReleaseTemporaryGroup(TRUE);
    if (m_flags & kTipUngroupCtrl)
        ShowTipUngroupCtrl();
    SetModifiedAndRefresh(TRUE);
}

void CQELDoc::OnArrangeMergePath() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current || !IsGroup(current->GetGeometry()))
        return;
    // The new object shares the group object's components and settings; a
    // deep copy would also copy every member, left behind on no page.
    auto* merged = new CQELObject();
    merged->ShareComponents(current, true);
    // The path is set after the components are shared, so the merged object ends up with its own
    // geometry built from the group's, whatever the sharing brought along.
    merged->SetGeometry(new CQELPath(current->GetGeometry()));
    // The merged object must be placed before the group is deleted: DeleteObject takes the group
    // off the pages, and ContainsObject would then find no page to put the replacement on.
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        if (CQELScene* page = CQELScene::GetAt(i); page->ContainsObject(current, 1))
            page->AddObject(merged);
    DeleteObject(current, TRUE);
    // The hit handle part and vertex index belonged to the old selection, so both are reset before
    // the merged object is selected.
    m_hitHandlePart = 0;
    SetCurrentVertexIndex(0);
    SetModifiedAndRefresh(TRUE);
    SelectObject(merged, 5);
}

// ---- Order and alignment ---------------------------------------------------------

void CQELDoc::ChangeCurrentObjectOrder(int code) {
    CQELObject* current = LiveOrNull(CurrentObject());
    CQELScene* page = GetCurrentScene();
    if (!current || !page)
        return;
    page->ChangeObjectOrder(current, code);
    // The object list is refilled in the new order before the object is selected again.
    if (m_frame)
        m_frame->FillObjectList();
    SelectObject(current, 1);
    SetModifiedFlag(TRUE);
}

namespace {

// What one align command means, worked out once by PlanFor so that the measuring and moving code
// needs no switch of its own. The low edge has no flag: it is expressed by clearing both the
// centre and the high flag of the axis.
struct AlignPlan {
    bool horizontal = true;
    // -1 the low edge (left, top), 0 the centre, 1 the high edge.
    int side = -1;
    DWORD setFlags = 0;
    DWORD clearFlags = 0;
    // The three buttons of the axis in the order low, centre, high, passed to the frame together
    // so that it can press one and release the others.
    UINT row[3] = {0, 0, 0};
};

AlignPlan PlanFor(UINT command) {
    AlignPlan plan;
    // Whatever is not one of the three horizontal commands is planned on the vertical axis.
    const bool horizontal = command == kCmdAlignLeft || command == kCmdAlignCentreHorizontal ||
                            command == kCmdAlignRight;
    plan.horizontal = horizontal;
    if (horizontal) {
        plan.row[0] = kCmdAlignLeft;
        plan.row[1] = kCmdAlignCentreHorizontal;
        plan.row[2] = kCmdAlignRight;
    } else {
        plan.row[0] = kCmdAlignTop;
        plan.row[1] = kCmdAlignCentreVertical;
        plan.row[2] = kCmdAlignBottom;
    }
    const DWORD centre = horizontal ? CQELObject::kAlignCentre : CQELObject::kAlignMiddle;
    const DWORD high = horizontal ? CQELObject::kAlignRight : CQELObject::kAlignBottom;
    // Align Right, for example, clears kAlignCentre and sets kAlignRight, while Align Left clears
    // both. Flags of the other axis appear in neither mask and so survive.
    switch (command) {
    case kCmdAlignLeft:
    case kCmdAlignTop:
        plan.side = -1;
        plan.clearFlags = centre | high;
        break;
    case kCmdAlignCentreHorizontal:
    case kCmdAlignCentreVertical:
        plan.side = 0;
        plan.clearFlags = high;
        plan.setFlags = centre;
        break;
    // Right and bottom share this branch. A command outside the six would also land here and act
    // as Align Bottom, so callers must pass an align command.
    default:
        plan.side = 1;
        plan.clearFlags = centre;
        plan.setFlags = high;
        break;
    }
    return plan;
}

int EdgeOf(const RECT& box, const AlignPlan& plan) {
    const LONG low = plan.horizontal ? box.left : box.top;
    const LONG high = plan.horizontal ? box.right : box.bottom;
    if (plan.side < 0)
        return low;
    if (plan.side > 0)
        return high;
    // The sum is formed in double, so large coordinates cannot overflow. Edges 10 and 15 give
    // 12.5, which becomes 13.
    return RoundHalfAway((double(low) + double(high)) / 2);
}

// The guide or page edge an object aligns to.
int ReferenceFor(const RECT& box, const AlignPlan& plan, const int* guides, int guideCount) {
    const int pageLow = 0;
    const int pageHigh =
        plan.horizontal ? CQELMain::GetTargetWidth(0) : CQELMain::GetTargetHeight(0);
    const int edge = EdgeOf(box, plan);
    // Picks the nearest guide strictly below the edge, or the page edge if there is none. With
    // guides at 40 and 120, an object at 150 goes to 120; repeating the command takes it to 40 and
    // then to 0, because a guide equal to the edge does not qualify. An object already left of the
    // page comes back to 0.
    if (plan.side < 0) {
        int reference = pageLow;
        for (int i = 0; i < guideCount; ++i)
            if (guides[i] > pageLow && guides[i] < edge && guides[i] > reference)
                reference = guides[i];
        return reference;
    }
    // The mirror of the low side: the nearest guide strictly between the edge and the page's far
    // side wins, and the far side itself is the fallback.
    if (plan.side > 0) {
        int reference = pageHigh;
        for (int i = 0; i < guideCount; ++i)
            if (guides[i] > edge && guides[i] < pageHigh && guides[i] < reference)
                reference = guides[i];
        return reference;
    }
    // The page centre competes with the guides, and the closest to the object's centre wins. On a
    // page 1000 wide, an object centred at 430 prefers a guide at 400, 30 away, to the page
    // centre, 70 away. The comparison is strict, so a tie keeps the earlier candidate, and guides
    // at 0 are skipped.
    int reference = RoundHalfAway(double(pageHigh) / 2);
    for (int i = 0; i < guideCount; ++i)
        if (guides[i] != 0 && std::abs(guides[i] - edge) < std::abs(reference - edge))
            reference = guides[i];
    return reference;
}

void MoveAlong(CQELObject* object, const AlignPlan& plan, double delta) {
    if (plan.horizontal)
        object->MoveBy(delta, 0);
    else
        object->MoveBy(0, delta);
}

} // namespace

// Works in two stages. In a temporary group whose members are out of line, the members are lined
// up within the group and the group stays. Otherwise the current vertex or the whole object moves
// to the reference from ReferenceFor. A second use of the command on a group therefore moves it as
// a whole once its members agree.
void CQELDoc::AlignCurrentObject(UINT command) {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current)
        return;
    const AlignPlan plan = PlanFor(command);
    int guides[kGuideCount] = {};
    const int guideCount = m_frame ? m_frame->GetRulerGuides(plan.horizontal ? 0 : 1, guides) : 0;
    const int reference = ReferenceFor(current->GetOutlineBoundRect(), plan, guides,
                                       std::min(guideCount, kGuideCount));
    // Marks the old area for repainting before anything moves; the call at the end covers the new
    // one.
    InvalidateObject(current);

    // A permanent group fails this test and is aligned as a single object, with its members
    // keeping their arrangement.
    const bool grouped =
        IsLive(m_temporaryGroup) && m_temporaryGroup == current && IsGroup(current->GetGeometry());
    bool differ = false;
    if (grouped) {
        // The group's box is recomputed once below, not after every member.
        CQELObject::ParentGroupUpdateBatch batch;
        CQELGeometry* geometry = current->GetGeometry();
        bool first = true;
        int shared = 0;
        // First pass: placements are rounded along the axis, then the edges are compared with that
        // of the first member. Edges 10, 10 and 14 set differ; 10, 10 and 10 leave it false, and
        // the group itself moves further down. Rounding comes before measuring so that the edges
        // compared are those of the rounded placements.
        ForEachMemberOf(geometry, [&](CQELObject* member) {
            if (plan.horizontal)
                member->RoundHorizontalPlacement();
            else
                member->RoundVerticalPlacement();
            const int edge = EdgeOf(member->GetOutlineBoundRect(), plan);
            differ = differ || (!first && edge != shared);
            shared = first ? edge : shared;
            first = false;
        });
        if (differ) {
            // Members line up on the group's own edge; the group stays put.
            const RECT groupBox = current->GetOutlineBoundRect();
            // The group's box lies 2 outside its members, so the margin is taken off again: with
            // the group's left edge at 98, the members line up at 100. The centre needs no
            // correction, as the margin is the same on both sides. The value is taken once, before
            // the first member moves, so the target does not shift during the loop.
            int groupEdge = EdgeOf(groupBox, plan);
            if (plan.side < 0)
                groupEdge += kGroupEdgeMargin;
            else if (plan.side > 0)
                groupEdge -= kGroupEdgeMargin;
            ForEachMemberOf(geometry, [&](CQELObject* member) {
                const int edge = EdgeOf(member->GetOutlineBoundRect(), plan);
                // Edges are measured after the group's scale, but a member is moved in the group's
                // own units, so the distance is divided by the scale. From 80 to 50 at scale 0.5
                // the move is -60, which shows as -30. A scale of 0 is replaced by 1 to avoid
                // dividing by zero.
                const double factor = plan.horizontal ? current->GetLayoutTransform().scx
                                                      : current->GetLayoutTransform().scy;
                MoveAlong(member, plan, (groupEdge - edge) / (factor != 0 ? factor : 1));
            });
        }
        geometry->RecalcBounds();
    }

    const int editMode = m_view ? m_view->GetEditMode() : kEditModeSelect;
    if (editMode == kEditModeVertexA || editMode == kEditModeVertexB) {
        const int vertex = CurrentVertexIndex();
        if (vertex >= 0) {
            // Just the coordinate along the plan's axis is replaced; the other keeps its value, so
            // the vertex slides along one axis. Without a current vertex nothing moves in these
            // modes.
            POINT point = current->GetHandlePoint(vertex);
            (plan.horizontal ? point.x : point.y) = reference;
            current->MoveHandle(vertex, point, 0);
        }
    } else if (editMode != kEditModeVertexFrozen && !differ) {
        // Members just lined up on the group's edge leave the group where it
        // is; members already in line move with it to the reference.
        const RECT box = current->GetOutlineBoundRect();
        const int edge = EdgeOf(box, plan);
        if (plan.side == 0) {
            MoveAlong(current, plan, double(reference - edge));
        } else {
            // For a temporary group the margin puts the members, not the box around them, on the
            // reference. With the reference at 100 and the group's left edge at 130 the move is
            // -32, so the box lands at 98 and the members at 100.
            int margin = 0;
            if (grouped)
                margin = plan.side < 0 ? -kGroupEdgeMargin : kGroupEdgeMargin;
            MoveAlong(current, plan, double(reference - edge + margin));
        }
    }

    // The flags are updated even when the object itself did not move, so the chosen alignment is
    // kept in the frozen mode and after a pass that lined up members alone.
    DWORD flags = current->GetPlacementFlags();
    flags = (flags & ~plan.clearFlags) | plan.setFlags;
    current->SetPlacementFlags(flags);
    if (m_frame) {
        const DWORD relative =
            plan.horizontal ? CQELObject::kPlaceXPercent : CQELObject::kPlaceYPercent;
        // The button shows as pressed only if the object has the percent placement flag for this
        // axis; otherwise the row is passed 0.
        const UINT pressed = (flags & relative) ? command : 0;
        m_frame->SetAlignButtons(plan.row, pressed);
    }
    RecordUndoObjectChanged(current);
    SetModifiedFlag(TRUE);
    if (m_frame && !(m_view && m_view->SuppressesQuickEdit()))
        m_frame->RefreshQuickEdit();
    InvalidateObject(current);
}

// ---- Locking and flags --------------------------------------------------------------

void CQELDoc::SetCurrentObjectLock(DWORD lock) {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current)
        return;
    current->SetLock(lock);
    if (m_frame)
        m_frame->ShowSelectionStatus(current);
    SetModifiedFlag(TRUE);
    if (m_frame && !(m_view && m_view->SuppressesQuickEdit()))
        m_frame->RefreshQuickEdit();
    // A locked object's handles are drawn apart from an unlocked one's.
    InvalidateObject(current);
}

void CQELDoc::OnLockUnlock() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current)
        return;
    if (m_flags & kTipLock)
        ShowTipLock();
    // Any non-zero lock value counts as locked and goes back to 0; unlocking does not remember
    // which value it was.
    SetCurrentObjectLock(current->GetLock() ? 0 : 1);
}

void CQELDoc::OnLockAllObjects() {
    // The temporary group is dissolved first, so the lock goes to the objects themselves and not
    // to a group that exists just for the selection.
    ReleaseTemporaryGroup(TRUE);
    CQELScene* page = GetCurrentScene();
    if (!page)
        return;
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int at = position;
        if (CQELObject* object = page->GetObjectAt(at))
            if (CQELObject* top = object->GetTopGroupObject())
                top->SetLock(1);
    }
    // Writes the current object's own lock back unchanged. The call is made for its side effects:
    // the status display, quick edit and handles.
    if (CQELObject* current = LiveOrNull(CurrentObject()))
        SetCurrentObjectLock(current->GetLock());
    SetModifiedFlag(TRUE);
    if (m_view)
        m_view->InvalidateAll();
}

void CQELDoc::OnUnlockAllObjects() {
    ReleaseTemporaryGroup(TRUE);
    CQELScene* page = GetCurrentScene();
    if (!page)
        return;
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int at = position;
        // Unlike locking, this clears the lock on the page's objects directly, without going up to
        // the outermost group.
        if (CQELObject* object = page->GetObjectAt(at))
            object->SetLock(0);
    }
    // The current object is unlocked through the shared method, which checks that it is live and
    // also refreshes the displays.
    if (CurrentObject())
        SetCurrentObjectLock(0);
    SetModifiedFlag(TRUE);
    if (m_view)
        m_view->InvalidateAll();
}

void CQELDoc::ToggleCurrentObjectEventFlag(DWORD flag) {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current)
        return;
    // Flips the one bit. If that turned it on, its opposite is dropped: with kHiddenOnMouseLeave
    // set, toggling kHiddenOnMouseOver leaves just the latter. Turning a flag off does not bring
    // the other back.
    DWORD flags = current->GetBehaviourFlags() ^ flag;
    // Hiding on mouse-over and on mouse leave exclude each other.
    if ((flags & flag) && flag == CQELObject::kHiddenOnMouseOver)
        flags &= ~CQELObject::kHiddenOnMouseLeave;
    if ((flags & flag) && flag == CQELObject::kHiddenOnMouseLeave)
        flags &= ~CQELObject::kHiddenOnMouseOver;
    current->SetBehaviourFlags(flags);
    SetModifiedFlag(TRUE);
}

// ---- Deletion ---------------------------------------------------------------------------

BOOL CQELDoc::CanDeleteObject(CQELObject* object, BOOL silent) {
    if (!object)
        return TRUE;
    CQELGeometry* enclosing = object->GetEnclosingGroup();
    if (!IsGroup(enclosing))
        return TRUE;
    if (!silent) {
        const CQELObject* owner = enclosing->GetOwnerObject();
        char text[512];
        // The group's name is inserted into a fixed buffer; snprintf cuts an overlong name and
        // still terminates the text.
        std::snprintf(text, sizeof text, kGroupMemberRefusal,
                      owner ? owner->GetName() : kUnnamedOwner);
        AfxMessageBox(text);
    }
    return FALSE;
}

// Returns the object's own lock value, or 1 when the current object is the temporary group and
// holds a locked member. This makes deleting a mixed selection ask the stronger question. A
// permanent group is judged by its own lock alone.
DWORD CQELDoc::IsCurrentObjectLocked() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current)
        return 0;
    if (current->GetLock())
        return current->GetLock();
    if (current == m_temporaryGroup && current->GetGeometry() &&
        current->GetGeometry()->GetFirstLockedMember())
        return 1;
    return 0;
}

// Drops the document's pointers to the object and to its action, event, sound and attribute. The
// object's getters are read here, so it must run while the object still exists. The attach source
// falls back to the object at index 0 instead of null.
void CQELDoc::ForgetDeletedReferences(CQELObject* object) {
    if (m_attachSource == object)
        m_attachSource = CQELObject::GetAt(0);
    if (m_clipboardObject == object)
        m_clipboardObject = nullptr;
    if (m_lastSelected == object)
        m_lastSelected = nullptr;
    if (m_furtherObject == object)
        m_furtherObject = nullptr;
    if (m_currentAction && m_currentAction == object->GetAction())
        m_currentAction = nullptr;
    if (m_currentEvent && m_currentEvent == object->GetEvent())
        m_currentEvent = nullptr;
    if (m_currentSound && m_currentSound == object->GetSound())
        m_currentSound = nullptr;
    if (m_currentShading && m_currentShading == object->GetAttribute())
        m_currentShading = nullptr;
}

// With keepForUndo the object is taken off the pages but stays allocated for the undo ring;
// without it the object is freed. Dead pointers, null and members of a group return early with
// nothing changed.
void CQELDoc::DeleteObject(CQELObject* object, BOOL keepForUndo) {
    object = LiveOrNull(object);
    if (!object || !CanDeleteObject(object, FALSE))
        return;
    ForgetDeletedReferences(object);
    CQELGeometry* geometry = object->GetGeometry();
    ForEachMemberOf(geometry, [&](CQELObject* member) { ForgetDeletedReferences(member); });
    if (CQELTable* table = TableOf(geometry)) {
        // The caption is handled apart from the table's members, here and in
        // RemoveObjectKeepForUndo, so its references have to be dropped explicitly.
        if (CQELObject* caption = table->GetCaptionObject())
            ForgetDeletedReferences(caption);
        if (m_dropTargetTable == object)
            m_dropTargetTable = nullptr;
    }
    // Recorded before the removal, because afterwards the pointer may refer to a freed object.
    const bool wasCurrent = CurrentObject() == object;
    // When the object is kept, the temporary group pointer stays set on purpose:
    // RemoveObjectKeepForUndo reads it to choose the kind of undo record and clears it itself.
    if (m_temporaryGroup == object && !keepForUndo)
        m_temporaryGroup = nullptr;
    if (keepForUndo)
        RemoveObjectKeepForUndo(object);
    else
        delete object;
    if (wasCurrent) {
        // The current object is cleared before SelectObject runs, so the selection change does not
        // start from an object that has just been removed or freed.
        SetCurrentObject(nullptr);
        SelectObject(nullptr, 1);
    }
    if (m_view)
        m_view->UpdateAllViews(0, nullptr);
    SetModifiedAndRefresh(TRUE);
}

void CQELDoc::RemoveObjectKeepForUndo(CQELObject* object) {
    CQELGeometry* geometry = object->GetGeometry();
    if (m_temporaryGroup && IsGroup(geometry)) {
        // The undo record is made before the pages are touched. ApplyUndoEntry restores membership
        // from the pages in the result, which can be gathered only while the object is still on
        // them.
        RecordUndoGroupDeleted(object);
        m_temporaryGroup = nullptr;
        static_cast<CQELGroup*>(geometry)->SetTemporary(0);
    } else {
        RecordUndoObjectDeleted(object);
    }
    if (IsContainer(geometry)) {
        // The members are copied into a list of their own, and a table's caption is added, before
        // the removal begins. They leave the pages with their container but stay linked to it,
        // which lets undo bring back the whole.
        std::vector<CQELObject*> members;
        ForEachMemberOf(geometry, [&](CQELObject* member) { members.push_back(member); });
        if (CQELTable* table = TableOf(geometry))
            if (CQELObject* caption = table->GetCaptionObject())
                members.push_back(caption);
        for (CQELObject* member : members)
            for (int i = 1; i < CQELScene::GetCount(); ++i)
                CQELScene::GetAt(i)->RemoveObject(member);
    }
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        CQELScene::GetAt(i)->RemoveObject(object);
    // The object still exists from here on, but carries the deleted mark and a changed name, which
    // sets it apart from the project's live objects.
    object->SetDeleted(1);
    object->MakeDeletedName();
}

void CQELDoc::DeleteCurrentObject(BOOL silent) {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current) {
        if (!silent)
            AfxMessageBox(kNoCurrentObject);
        return;
    }
    if (!CanDeleteObject(current, silent))
        return;
    // The vertex editor is closed while its object is still in place, so it is not left open on a
    // removed one.
    if (m_view && m_view->GetVertexEditorObject() == current)
        m_view->CloseVertexEditor();
    if (IsSingleLayoutMode()) {
        // Hiding acts on the current layout and leaves the object in the project. This branch
        // returns before the questions below, which concern permanent deletion.
        current->HideInCurrentLayoutDeep();
        if (m_temporaryGroup == current)
            ReleaseTemporaryGroup(TRUE);
        SelectObject(nullptr, 2);
        if (m_view)
            m_view->UpdateAllViews(0, nullptr);
        SetModifiedAndRefresh(TRUE);
        return;
    }
    if (!silent) {
        // The question about a locked object is asked whatever the profile setting says; the
        // setting suppresses the ordinary confirmation alone.
        if (IsCurrentObjectLocked()) {
            if (AfxMessageBox(kDeleteLockedQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
        } else if (GetProfileInt(kSettingsSection, kShowDeleteMsg, 0) != 1) {
            BOOL dontTell = FALSE;
            const int answer = m_dialogs ? m_dialogs->ConfirmDelete(kDeleteConfirmation, dontTell)
                                         : AfxMessageBox(kDeleteConfirmation, MB_OKCANCEL);
            if (answer != IDOK)
                return;
            // Reached only after OK, so ticking the box and then cancelling does not switch the
            // question off. Without a dialog provider dontTell stays FALSE and 0 is written.
            WriteProfileInt(kSettingsSection, kShowDeleteMsg, dontTell ? 1 : 0);
        }
    }
    CQELScene* page = GetCurrentScene();
    // The position must be read before the deletion, since the object cannot be found on the page
    // afterwards. It is -1 without a page.
    const int position = page ? page->FindObject(current) : -1;
    DeleteObject(current, TRUE);
    // Holding Ctrl carries the selection on, so that objects can be deleted one after another. The
    // search starts one place before the vacated position: for an object at 5 it is given 4. It is
    // skipped if something is already selected.
    if (GetUserInterface().IsKeyDown(VK_CONTROL) && !CurrentObject() && position >= 1)
        SelectNextObject(TRUE, position - 1, TRUE);
}

void CQELDoc::OnDeleteVertexOrObject() {
    CQELObject* current = LiveOrNull(CurrentObject());
    const int mode = m_view ? m_view->GetEditMode() : kEditModeSelect;
    // The vertex branch needs three things together: one of these modes, a polygon or path, and a
    // current vertex. If one is missing, the command deletes the whole object, with its usual
    // questions.
    const bool vertexMode = mode == kEditModeVertexA || mode == kEditModeVertexB ||
                            mode == kEditModeVertexC || mode == kEditModeVertexD;
    const CQELGeometry* geometry = current ? current->GetGeometry() : nullptr;
    const bool pointShape = geometry && (geometry->GetKind() == CQELGeometry::kKindPolygon ||
                                         geometry->GetKind() == CQELGeometry::kKindPath);
    if (vertexMode && pointShape && CurrentVertexIndex() >= 0) {
        int vertex = CurrentVertexIndex();
        // Recorded before the vertex goes, so that undo has the shape with all its points.
        RecordUndoObjectChanged(current);
        current->GetGeometry()->DeleteVertex(vertex);
        SetCurrentVertexIndex(vertex);
        // Losing a point can change the shape's extent, so the origin is centred again before the
        // repaint.
        current->CenterOrigin();
        InvalidateObject(current);
        if (m_view)
            m_view->UpdateAllViews(1, current);
        SetModifiedFlag(TRUE);
        return;
    }
    DeleteCurrentObject(FALSE);
}

// ---- Undo and redo --------------------------------------------------------------------------

void CQELDoc::ApplyUndoEntry(CQELObject* object, CQELObject* other, CUndoResult& result, int kind) {
    // The step may have outdated either pointer, so both are checked against the registry before
    // use.
    object = LiveOrNull(object);
    other = LiveOrNull(other);
    CQELScene* current = GetCurrentScene();
    switch (kind) {
    case kUndoObjectChanged:
        // If the selection was a temporary group, it is repainted and kept. Selecting the changed
        // object here would replace the group as the selection.
        if (m_temporaryGroup && other && other == CurrentObject() &&
            IsGroup(other->GetGeometry())) {
            InvalidateObject(other);
            return;
        }
        if (!object)
            return;
        if (m_view)
            m_view->InvalidateArea(result.area);
        // The selected object itself was changed, so the selection stays and just its display is
        // refreshed; otherwise the changed object becomes the selection.
        if (object == other) {
            if (CQELTable* table = TableOf(object->GetGeometry()))
                table->RecalcBounds();
            InvalidateObject(object);
            if (m_frame)
                m_frame->ShowSelectionStatus(object);
        } else {
            SelectObject(object, 2);
            InvalidateObject(object);
            InvalidateObject(other);
        }
        break;
    case kUndoObjectDeleted:
    case -kUndoObjectAdded:
        // An undone deletion, and an undone addition brought back by redo.
        if (!object)
            return;
        // The object returns to the recorded pages that still exist; a page deleted in the
        // meantime is passed over.
        for (const CSceneObRecord& record : result.pages)
            if (IsListedPage(record.page))
                record.page->AddObject(object);
        // Shows the page on which the step took place, so that the restored object is visible when
        // it is selected below.
        if (IsListedPage(result.page) && result.page != current)
            SetCurrentScene(result.page);
        InvalidateObject(object);
        if (m_frame)
            m_frame->FillObjectList();
        SelectObject(object, 2);
        break;
    case kUndoGroupDeleted:
    case kUndoEmptyGroupDeleted: {
        if (object) {
            CQELScene* page = IsListedPage(result.page) ? result.page : current;
            // A dissolved group (Ungroup) gathers again the objects that lie
            // where its members were; back on its own, it would be an empty
            // group on the page.
            if (page && kind == kUndoEmptyGroupDeleted)
                RegroupObjectsInRect(object, object->GetBoundRect(), page);
            if (page) {
                page->AddObject(object);
                for (const CSceneObRecord& record : result.pages) {
                    if (!IsListedPage(record.page))
                        continue;
                    // Batching is used only when more than one member returns to the page; a null
                    // page stands for no batch.
                    CQELScene::AddBatch batch(record.members.size() > 1 ? record.page : nullptr);
                    for (CQELObject* member : record.members)
                        if (IsLive(member))
                            record.page->AddObject(member);
                }
                if (page != current)
                    SetCurrentScene(page);
                SelectObject(object, 2);
                // The group comes back as the temporary group, the state in which
                // RemoveObjectKeepForUndo found it when it recorded a group deletion.
                SetTemporaryGroup(object);
                InvalidateObject(object);
            }
        }
        if (m_frame)
            m_frame->FillObjectList();
        break;
    }
    case -kUndoObjectDeleted:
    case -kUndoGroupDeleted:
        // Redo of a deletion takes the object, and a group's members, off
        // the pages again; left there, a deleted object would be saved.
        if (!object)
            return;
        // Repainting is requested while the object is still on its pages and in its group.
        InvalidateObject(object);
        ForEachMemberOf(object->GetGeometry(), RemoveFromEveryPage);
        LeaveEnclosingGroup(object);
        RemoveFromEveryPage(object);
        // The document must not go on holding an object that has left the pages, so both the
        // temporary group and the current object are cleared before the selection is emptied.
        if (m_temporaryGroup == object)
            m_temporaryGroup = nullptr;
        if (object == CurrentObject())
            SetCurrentObject(nullptr);
        if (m_frame)
            m_frame->FillObjectList();
        SelectObject(nullptr, 2);
        break;
    case kUndoObjectAdded:
        if (!object)
            return;
        // Undoing an addition takes the object off the pages without freeing it, so a later redo
        // can put the same object back through the branch shared with undone deletions.
        LeaveEnclosingGroup(object);
        RemoveFromEveryPage(object);
        if (m_frame)
            m_frame->FillObjectList();
        if (object != CurrentObject() && m_view)
            m_view->InvalidateArea(result.area);
        if (object == CurrentObject())
            SetCurrentObject(nullptr);
        SelectObject(nullptr, 2);
        break;
    case kUndoGroupAdded:
        if (!object)
            return;
        // The members are released before the group leaves the pages, so they remain as separate
        // objects instead of disappearing with it. Whichever group was temporary, the pointer is
        // cleared afterwards.
        if (m_temporaryGroup == object && IsGroup(object->GetGeometry())) {
            object->GetGeometry()->ReleaseMembers(object, -1, -1);
            m_temporaryGroup = nullptr;
        } else if (m_temporaryGroup) {
            m_temporaryGroup = nullptr;
        }
        LeaveEnclosingGroup(object);
        RemoveFromEveryPage(object);
        if (m_frame)
            m_frame->FillObjectList();
        InvalidateObject(object);
        if (m_view)
            m_view->InvalidateArea(result.area);
        if (object == CurrentObject())
            SetCurrentObject(nullptr);
        SelectObject(nullptr, 2);
        break;
    default:
        break;
    }
}

void CQELDoc::OnEditUndo() {
    CUndoResult result;
    int kind = 0;
    // Taken before the step, which may change the selection; ApplyUndoEntry compares it with the
    // object the step returns.
    CQELObject* before = CurrentObject();
    CQELObject* object = UndoOneStep(result, kind);
    // The step hands out the kind it found; a deletion undone is -8 now and
    // is brought back as a deletion.
    ApplyUndoEntry(object, before, result, kind);
    SetModifiedFlag(TRUE);
}

void CQELDoc::OnEditRedo() {
    CUndoResult result;
    int kind = 0;
    CQELObject* before = CurrentObject();
    // Redo follows the same path as undo; the kind handed out here selects the branch, with a
    // negated kind for a redone deletion or addition.
    CQELObject* object = RedoOneStep(result, kind);
    ApplyUndoEntry(object, before, result, kind);
    SetModifiedFlag(TRUE);
}
