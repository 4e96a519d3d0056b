/*
 * Registers and names animation actions, keeps their settings, and clears pointers when an item
 * they share goes away. Both constructors enter the registry before naming the action, and the
 * destructor withdraws it from behaviours and page objects. Geometries, shadings and path objects
 * are shared, so copying an action copies only pointers. Setters record edits in change marks
 * beside the values, which Reset clears and CopySettings takes over from the source. The use
 * counts and detachments search the whole registry, as actions keep no list of their users.
 */
#include "model/components/QELAction.h"

#include "model/components/QELEvent.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CQELAction, CQELMain)

namespace {

constexpr const char* kNamePattern = "act%d";
// The field mark of the name, set by SetName.
constexpr DWORD kMarkName = 0x1;

} // namespace

// Built on first use, so an action created while other static objects are being set up still finds
// a registry.
CQELRegistry<CQELAction>& CQELAction::Registry() {
    static CQELRegistry<CQELAction> registry(kRegistryGrowth);
    return registry;
}

// Creation number 3 proposes the name "act3". Reset comes last, so a new action starts with no
// change marks.
CQELAction::CQELAction() {
    Registry().Insert(this);
    CString name;
    name.Format(kNamePattern, Registry().TakeCreationNumber());
    MakeUniqueName(name);
    Reset();
}

CQELAction::CQELAction(const CQELAction* source) {
    Registry().Insert(this);
    // Taken before the source is looked at, so a copy uses up a creation number too, although its
    // name comes from the source. A null source gives an action with defaults.
    int number = Registry().TakeCreationNumber();
    if (source) {
        MakeUniqueName(source->m_name);
        CopySettings(*source);
        return;
    }
    CString name;
    name.Format(kNamePattern, number);
    MakeUniqueName(name);
    Reset();
}

CQELAction::~CQELAction() {
    // In a reset of the whole project the behaviours go next without
    // reading the actions they name.
    if (!CQELMain::IsResetting())
        CQELEvent::DetachAction(this);
    Registry().Remove(this);
    m_pathObject = nullptr;
    // Page objects are cleared during a project reset too, unlike the behaviours above.
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (object && object->GetAction() == this)
            object->SetAction(nullptr);
    }
    m_controls.RemoveAll();
    m_typeWord = 0;
}

// ---- Registry ---------------------------------------------------------------

void CQELAction::DeleteAll() {
    Registry().DeleteAll();
}

// Walks downwards because each delete takes the action out of the registry; places still to be
// visited lie below it. Element 0 is left alone.
int CQELAction::DeleteUnused() {
    int deleted = 0;
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELAction* action = GetAt(i);
        if (action && action->CountUsers() == 0) {
            delete action;
            ++deleted;
        }
    }
    return deleted;
}

// Uses the range and test of DeleteUnused, so it tells beforehand how many that would delete.
int CQELAction::CountUnused() {
    int unused = 0;
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELAction* action = GetAt(i);
        if (action && action->CountUsers() == 0)
            ++unused;
    }
    return unused;
}

// The larger count, not the sum: two page objects and three behaviours give 3. Zero still means
// that neither kind uses the action, which is what the unused tests rely on.
int CQELAction::CountUsers() const {
    return std::max(::CountActionUsers(this), CQELEvent::CountActionUsers(this));
}

char* CQELAction::MakeUniqueName(const char* candidate) {
    // The candidate may be this action's own name field.
    CString copy(candidate);
    Registry().MakeUniqueName(this, m_name, sizeof m_name, copy);
    return m_name;
}

const char* CQELAction::GetNameAt(int index) {
    const CQELAction* item = index >= 0 && index < GetCount() ? GetAt(index) : nullptr;
    return item ? item->GetName() : " ";
}

// Takes the name as given, without making it unique. The registry is told after the text has
// changed. For "act3" the result points at the terminator, four characters in.
const char* CQELAction::SetName(const char* name) {
    CQELRegistry<CQELAction>::CopyName(m_name, sizeof m_name, name);
    Registry().NameChanged(this);
    m_fieldMarks |= kMarkName;
    return m_name + std::strlen(m_name);
}

// ---- Settings ---------------------------------------------------------------

void CQELAction::Reset() {
    m_motionFlags = kMethodDefault;
    m_pathObject = nullptr;
    m_storedPathObject = 0;
    for (int slot = 0; slot < kGeometrySlots; ++slot) {
        m_slots[slot] = nullptr;
        m_storedSlots[slot] = 0;
    }
    m_shading = nullptr;
    m_storedShading = 0;
    m_spareValue = 0;
    m_pathPercentage = kDefaultPathPercentage;
    m_speed = kDefaultSpeed;
    m_delay = 0;
    m_repeatCount = kDefaultRepeatCount;
    m_offset = 0.0f;
    m_rotation = 0.0f;
    m_scaling = 0.0f;
    m_shadingAmount = 0.0f;
    std::fill(std::begin(m_furtherFloats), std::end(m_furtherFloats), 0.0f);
    m_timingFlags = 0;
    m_pathTime = kDefaultPathTime;
    // Cuts or extends the curve to exactly two points, from 0.0 at time 0 to 1.0 at time 100. The
    // cursor goes back to 0 below, as it may have pointed into a longer list.
    m_controls.SetSize(2);
    m_controls[0] = ActionCtrl{0, 0.0f, -1, -1, 1};
    m_controls[1] = ActionCtrl{100, 1.0f, -1, -1, 1};
    m_cursor = 0;
    m_fieldMarks = 0;
    m_motionFlagMarks = 0;
    m_timingFlagMarks = 0;
}

// Both actions then share the same path object, geometries and shading. Copying an action onto
// itself changes nothing, not even the cursor.
void CQELAction::CopySettings(const CQELAction& source) {
    if (&source == this)
        return;
    m_motionFlags = source.m_motionFlags;
    m_pathObject = source.m_pathObject;
    m_spareValue = source.m_spareValue;
    m_speed = source.m_speed;
    m_delay = source.m_delay;
    m_repeatCount = source.m_repeatCount;
    m_pathPercentage = source.m_pathPercentage;
    m_offset = source.m_offset;
    std::copy(std::begin(source.m_slots), std::end(source.m_slots), m_slots);
    m_shading = source.m_shading;
    m_rotation = source.m_rotation;
    m_scaling = source.m_scaling;
    m_shadingAmount = source.m_shadingAmount;
    std::copy(std::begin(source.m_furtherFloats), std::end(source.m_furtherFloats),
              m_furtherFloats);
    m_timingFlags = source.m_timingFlags;
    m_pathTime = source.m_pathTime;
    m_fieldMarks = source.m_fieldMarks;
    m_motionFlagMarks = source.m_motionFlagMarks;
    m_timingFlagMarks = source.m_timingFlagMarks;
    m_cursor = 0;
}

// Leaves the slot's in-use bit alone; SetSlotInUse handles that. Slot 2 gets mark 0x400, and only
// when the pointer really changes.
void CQELAction::SetGeometry(int slot, CQELGeometry* geometry) {
    if (slot < 0 || slot >= kGeometrySlots || m_slots[slot] == geometry)
        return;
    m_slots[slot] = geometry;
    m_fieldMarks |= kMarkSlot[slot];
}

// Marks the bit even when its value stays the same, unlike SetGeometry.
void CQELAction::SetSlotInUse(int slot, bool inUse) {
    if (slot < 0 || slot >= kGeometrySlots)
        return;
    if (inUse)
        m_motionFlags |= kSlotInUse[slot];
    else
        m_motionFlags &= ~kSlotInUse[slot];
    m_motionFlagMarks |= kSlotInUse[slot];
}

void CQELAction::SetAttribute(CQELAttribute* shading) {
    if (m_shading == shading)
        return;
    m_shading = shading;
    m_fieldMarks |= kMarkShading;
}

// ---- Registry queries -------------------------------------------------------

BOOL CQELAction::UsesGeometry(const CQELGeometry* geometry) const {
    // Compares pointers whether or not the slot is in use. Null would match an empty slot, so
    // CountGeometryUsers turns it away first.
    return std::find(std::begin(m_slots), std::end(m_slots), geometry) != std::end(m_slots);
}

int CQELAction::CountGeometryUsers(const CQELGeometry* geometry) {
    if (!geometry)
        return 0;
    int users = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CQELAction* action = GetAt(i);
        if (action && action->UsesGeometry(geometry))
            ++users;
    }
    return users;
}

int CQELAction::CountAttributeUsers(const CQELAttribute* shading) {
    if (!shading)
        return 0;
    int users = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CQELAction* action = GetAt(i);
        if (action && action->m_shading == shading)
            ++users;
    }
    return users;
}

// Counts slots, not actions: a geometry in slots 0 and 2 of one action gives 2 here but one user
// in CountGeometryUsers.
int CQELAction::DetachGeometry(const CQELGeometry* geometry) {
    if (!geometry)
        return 0;
    int emptied = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQELAction* action = GetAt(i);
        if (!action)
            continue;
        for (int slot = 0; slot < kGeometrySlots; ++slot) {
            if (action->m_slots[slot] != geometry)
                continue;
            // An emptied slot must not stay in use. Both the bit and the pointer are marked as
            // changed, for slot 0 with 0x10000000 and 0x40.
            action->m_motionFlags &= ~kSlotInUse[slot];
            action->m_motionFlagMarks |= kSlotInUse[slot];
            action->m_fieldMarks |= kMarkSlot[slot];
            action->m_slots[slot] = nullptr;
            ++emptied;
        }
    }
    return emptied;
}

// The shading has no in-use bit, so clearing the pointer and marking it is enough.
int CQELAction::DetachAttribute(const CQELAttribute* shading) {
    if (!shading)
        return 0;
    int changed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQELAction* action = GetAt(i);
        if (!action || action->m_shading != shading)
            continue;
        action->m_shading = nullptr;
        action->m_fieldMarks |= kMarkShading;
        ++changed;
    }
    return changed;
}

// The project reset deletes every action; the model's test reset also
// restarts the name counters.
void CQELAction::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistryActions, &CQELAction::DeleteAll);
    CQELMain::InstallCounterReset(kRegistryActions, [] { CQELAction::Registry().ResetCounters(); });
}
