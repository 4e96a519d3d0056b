// The page script's data of an action: one initAct call per action.
#include "model/components/QELAction.h"

#include "model/components/BehaviourFacts.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/page/QELScene.h"
#include "platform/base/NumberFormat.h"

#include <unordered_set>

namespace {

// The values are positional, so the order of these twenty fields must match both the argument list
// in WriteJS and the script's initAct parameters.
constexpr const char* kInitActFormat =
    "initAct(%-u,%d,%ld,%d,%d,%ld,%.2f,%d,%d,%d,%u,%.2f,%.2f,%.2f,%d,%u,%u,%u,%u,%u);\n";
// Output modes whose script library rotates moving objects.
constexpr DWORD kRotatingModes = 0x10 | 0x20 | 0x80;

// An empty slot goes out as index 0.
template <typename T> int32_t IndexOf(const T* item) {
    return item ? item->GetRegistryIndex() : 0;
}

} // namespace

int CQELAction::WriteJS(FILE* file, DWORD mode, DWORD, CQELScene* page) {
    if (!file)
        return FALSE;
    // Only this local copy is edited, so what one page drops from the flags is still in the action
    // for the next page.
    DWORD flags = m_motionFlags;
    int32_t pathIndex = 0;
    if (flags & kObjectBoundKinds) {
        // The script can only move relative to an object that the page holds.
        bool published = m_pathObject && m_pathObject->IsDeleted() == 0 && page &&
                         page->ContainsObject(m_pathObject, 0);
        // Without a page the object never counts as published, so the object-bound kinds are
        // dropped and the path index stays 0.
        if (published) {
            pathIndex = m_pathObject->GetRegistryIndex();
            flags &= ~kPublishedMethodBits;
        } else {
            flags &= ~kObjectBoundKinds;
        }
    }
    // An empty slot loses its in-use bit, so the flags do not announce a geometry whose index goes
    // out as 0.
    for (int slot = 0; slot < kGeometrySlots; ++slot) {
        if (!m_slots[slot])
            flags &= ~kSlotInUse[slot];
    }
    float rotation = (mode & kRotatingModes) ? m_rotation : 0.0f;
    CString line =
        FormatC(kInitActFormat, m_index, 0, flags, pathIndex, m_pathPercentage, m_speed, m_offset,
                m_delay, m_repeatCount, m_repeatCount, m_pathTime, rotation, m_scaling,
                m_shadingAmount, m_timingFlags, IndexOf(m_slots[2]), IndexOf(m_slots[3]),
                IndexOf(m_slots[1]), IndexOf(m_slots[0]), IndexOf(m_shading));
    return WriteOutput(file, line) ? TRUE : FALSE;
}

int CQELAction::WriteJSList(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page) {
    // Within a publish run the actions that behaviours start are known.
    const BehaviourFacts* facts = page ? CurrentBehaviourFacts() : nullptr;
    // Declared outside the branch because the reference below may bind to it for the whole loop.
    std::unordered_set<const CQELAction*> gathered;
    if (page && !facts)
        gathered = CQELEvent::ActionsOfBehaviours();
    const std::unordered_set<const CQELAction*>& started = facts ? facts->actions : gathered;
    // Element 0 is skipped. With no page every other action is written; with one, an action needs
    // to be used by the page or started by a behaviour.
    for (int i = 1; i < GetCount(); ++i) {
        CQELAction* action = GetAt(i);
        if (!action)
            continue;
        if (page && !page->UsesAction(action) && !started.contains(action))
            continue;
        if (!action->WriteJS(file, mode, outputFlags, page))
            return FALSE;
    }
    return TRUE;
}
