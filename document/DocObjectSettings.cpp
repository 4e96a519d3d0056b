// Settings of the current object that the arrange menu and the quick-edit
// window toggle: the relative placement flags, hiding in one layout, the
// copy of the layout's transform into the other layout, rendering flags,
// and the form-group check made before a temporary group becomes permanent.
#include "document/DocUndo.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/content/form/Form.h"
#include "model/content/form/FormHolder.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <map>
#include <new>
#include <vector>

namespace {

constexpr char kFormGroupQuestion[] =
    "The form items in this group are only part of a form group or are from different form "
    "groups.\n\nIf you continue and make this permanent group, all the form items will be placed "
    "in a new, separate form group";
constexpr char kFormGroupFailed[] = "There was a problem creating the new form group.";

constexpr UINT kHorizontalAlignRow[3] = {kCmdAlignLeft, kCmdAlignCentreHorizontal, kCmdAlignRight};
constexpr UINT kVerticalAlignRow[3] = {kCmdAlignTop, kCmdAlignCentreVertical, kCmdAlignBottom};

// The current object pointer is checked against the object registry before any handler
// dereferences it. A handler in this file therefore sees either a registered object or null, and
// returns on null.
CQELObject* LiveCurrent() {
    CQELObject* current = CQELDoc::CurrentObject();
    return IsRegisteredObject(current) ? current : nullptr;
}

// The form controls among the group's members (form elements are no
// controls).
std::vector<CQELForm*> FormControlsOf(const CQELObject* groupObject) {
    std::vector<CQELForm*> controls;
    const CQELGeometry* geometry = groupObject ? groupObject->GetGeometry() : nullptr;
    if (!geometry || !geometry->IsGroup())
        return controls;
    // The loop has no step of its own: GetNextMember takes the index by reference and has to move
    // it on, so index must not also be incremented here.
    int index = 0;
    for (CQELObject* member = geometry->GetNextMember(index); member;
         member = geometry->GetNextMember(index)) {
        auto* form = dynamic_cast<CQELForm*>(member->GetGeometry());
        // A form holder is skipped even when it is a member, because only controls are compared
        // with CountFormControls in the check below.
        if (form && form->GetKind() == CQELGeometry::kKindForm &&
            !dynamic_cast<CQELFormHolder*>(form))
            controls.push_back(form);
    }
    return controls;
}

} // namespace

// Has three results. Whole means there is nothing to do, which also covers a null object, an
// object that is no group and a group without controls. Refused means the user declined or no
// holder could be made. Made means the controls now carry the id of a new holder.
int CQELDoc::CheckFormGroupsForGroup(CQELObject* groupObject) {
    const std::vector<CQELForm*> controls = FormControlsOf(groupObject);
    if (controls.empty())
        return kFormGroupsWhole;
    std::map<int, int> inGroup;
    for (const CQELForm* control : controls)
        ++inGroup[control->GetFormElementId()];
    // Whole needs a single form group whose controls on the current page are all in the group.
    // With 3 of a holder's 5 controls, 3 differs from 5 and the question appears. Controls of two
    // holders also lead to the question, even if both sets are complete.
    bool whole = inGroup.size() == 1;
    const CQELScene* page = GetCurrentScene();
    for (const auto& [holder, count] : inGroup)
        if (!page || page->CountFormControls(holder) != count)
            whole = false;
    if (whole)
        return kFormGroupsWhole;

    CUserInterface& ui = GetUserInterface();
    if (ui.MessageBox(kFormGroupQuestion, nullptr, MB_OKCANCEL) != IDOK)
        return kFormGroupRefused;
    // The holder of the first control is the model for the new one. If its id finds no holder, the
    // result is the same as when memory runs out: a message and a refusal, with the controls' ids
    // still unchanged.
    const CQELFormHolder* first = CQELFormHolder::FindById(controls.front()->GetFormElementId());
    CQELFormHolder* holder = nullptr;
    if (first) {
        try {
            holder = new CQELFormHolder(first);
        } catch (const std::bad_alloc&) {
            holder = nullptr;
        }
    }
    if (!holder) {
        ui.MessageBox(kFormGroupFailed, nullptr, MB_OK);
        return kFormGroupRefused;
    }
    // The ids change only once the new holder exists, so no earlier return leaves some controls
    // moved and others not.
    for (CQELForm* control : controls)
        control->SetFormElementId(holder->GetElementId());
    return kFormGroupMade;
}

void CQELDoc::OnToggleRelativePlacement(UINT command) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return;
    DWORD flag = 0;
    switch (command) {
    case kCmdRelativeHorizontalPosition:
        flag = CQELObject::kPlaceXPercent;
        break;
    case kCmdRelativeVerticalPosition:
        flag = CQELObject::kPlaceYPercent;
        break;
    case kCmdRelativeHorizontalSize:
        flag = CQELObject::kPlaceWidthPercent;
        break;
    case kCmdRelativeVerticalSize:
        flag = CQELObject::kPlaceHeightPercent;
        break;
    default:
        return;
    }
    // The exclusive or flips just the chosen bit. The result is kept in flags because the button
    // code below needs the state after the toggle.
    const DWORD flags = current->GetPlacementFlags() ^ flag;
    current->SetPlacementFlags(flags);
    const bool positionFlag =
        command == kCmdRelativeHorizontalPosition || command == kCmdRelativeVerticalPosition;
    if (m_frame && positionFlag) {
        const bool set = (flags & flag) != 0;
        // The button gets the opposite of the flag: FALSE when the position has become relative,
        // TRUE when it has not. Only switching the flag on touches the align row of the same axis.
        m_frame->SetCommandButton(command, set ? FALSE : TRUE);
        if (set)
            m_frame->SetAlignButtons(command == kCmdRelativeHorizontalPosition ? kHorizontalAlignRow
                                                                               : kVerticalAlignRow,
                                     0);
    }
    TransformChanged();
    InvalidateObject(current);
}

void CQELDoc::OnToggleHiddenInLayout(DWORD flag) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return;
    if (current->HasOutputFlags(flag))
        current->ClearFlagsDeep(flag);
    else
        current->SetFlagsDeep(flag);
    InvalidateObject(current);
    if (m_frame)
        m_frame->ShowSelectionStatus(current);
    TransformChanged();
}

void CQELDoc::OnCopyLayoutTransform() {
    CQELObject* current = LiveCurrent();
    if (!current)
        return;
    current->CopyLayoutTransformDeep();
    InvalidateObject(current);
    TransformChanged();
}

void CQELDoc::SetCurrentObjectReRender(DWORD value) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return;
    // Climbs from the object to the owner of each enclosing group. For an object in group B that
    // lies in group A, outermost becomes B and then A. The climb ends where there is no enclosing
    // group, the group has no owner, or the owner is the object already reached.
    CQELObject* outermost = current;
    for (const CQELGeometry* group = outermost->GetEnclosingGroup();
         group && group->GetOwnerObject() && group->GetOwnerObject() != outermost;
         group = outermost->GetEnclosingGroup())
        outermost = group->GetOwnerObject();
    // The value goes to the outermost object, while the status below is still shown for the
    // selected one.
    outermost->SetReRender(value);
    if (m_frame)
        m_frame->ShowSelectionStatus(current);
    TransformChanged();
}

void CQELDoc::SetCurrentObjectAntiAlias(DWORD value) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return;
    // Unlike the re-render value, this one is set on the selected object itself, without climbing
    // to an enclosing group.
    current->SetAntiAliasing(value);
    if (m_frame)
        m_frame->ShowSelectionStatus(current);
    TransformChanged();
}
