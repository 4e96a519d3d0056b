// What behaviours refer to: use counts, the reference test of the page
// writer, and the detachment that the destructors of the referenced items
// ask for.
#include "model/components/QELEvent.h"

#include "model/components/QELAction.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Counts behaviours, not matches: one whose test holds for several reasons still adds one. Empty
// places in the registry are skipped.
template <typename Test> int CountBehaviours(Test test) {
    int count = 0;
    for (int i = 0; i < CQELEvent::GetCount(); ++i) {
        const CQELEvent* behaviour = CQELEvent::GetAt(i);
        if (behaviour && test(*behaviour))
            ++count;
    }
    return count;
}

// The count is read again at each step, so a change that added or removed behaviours would disturb
// the walk. The callers here only fill a set or alter fields of the candidate.
template <typename Change> void ForEachBehaviour(Change change) {
    for (int i = 0; i < CQELEvent::GetCount(); ++i) {
        if (CQELEvent* behaviour = CQELEvent::GetAt(i))
            change(*behaviour);
    }
}

} // namespace

// Null has to be turned away first: it would equal the empty field of every behaviour without a
// geometry and count them all. The other counts and the detachments keep the same rule.
int CQELEvent::CountGeometryUsers(const CQELGeometry* geometry) {
    if (!geometry)
        return 0;
    return CountBehaviours(
        [geometry](const CQELEvent& candidate) { return candidate.m_geometry == geometry; });
}

int CQELEvent::CountActionUsers(const CQELAction* action) {
    if (!action)
        return 0;
    return CountBehaviours(
        [action](const CQELEvent& candidate) { return candidate.m_action == action; });
}

int CQELEvent::CountAttributeUsers(const CQELAttribute* shading) {
    if (!shading)
        return 0;
    return CountBehaviours(
        [shading](const CQELEvent& candidate) { return candidate.m_shading == shading; });
}

// Counts direct predecessors only. In a chain A to B to C, C has one user, B, although A reaches
// it too. A behaviour chained to itself is its own user.
int CQELEvent::CountChainUsers(const CQELEvent* behaviour) {
    if (!behaviour)
        return 0;
    return CountBehaviours(
        [behaviour](const CQELEvent& candidate) { return candidate.m_chain == behaviour; });
}

// One pass gathers every chain target, each once, so a caller testing many behaviours can look
// them up here instead of walking the registry for each, as CountChainUsers does.
std::unordered_set<const CQELEvent*> CQELEvent::ChainedBehaviours() {
    std::unordered_set<const CQELEvent*> chained;
    ForEachBehaviour([&chained](const CQELEvent& candidate) {
        if (candidate.m_chain)
            chained.insert(candidate.m_chain);
    });
    return chained;
}

std::unordered_set<const CQELAction*> CQELEvent::ActionsOfBehaviours() {
    std::unordered_set<const CQELAction*> actions;
    ForEachBehaviour([&actions](const CQELEvent& candidate) {
        if (candidate.m_action)
            actions.insert(candidate.m_action);
    });
    return actions;
}

int CQELEvent::CountPageLinkUsers(const CQELScene* page) {
    if (!page)
        return 0;
    return CountBehaviours(
        [page](const CQELEvent& candidate) { return candidate.m_pageLink == page; });
}

// Looks at the behaviour's own targets and object fields. Unlike RefersTo, it neither follows the
// chain nor looks at the path object of the action.
int CQELEvent::CountObjectUsers(const CQELObject* object) {
    if (!object)
        return 0;
    return CountBehaviours([object](const CQELEvent& candidate) {
        const std::vector<CQELObject*>& targets = candidate.m_targets;
        if (std::find(targets.begin(), targets.end(), object) != targets.end())
            return true;
        // The same ten fields stand in WalkReferences and DetachObject. An object field added to
        // the class belongs in all three, else a deleted object could stay referenced there.
        const CQELObject* references[] = {
            candidate.m_trigger.enterObject,
            candidate.m_trigger.leaveObject,
            candidate.m_reset.enterObject,
            candidate.m_reset.leaveObject,
            candidate.m_triggeredTriggerObject.object,
            candidate.m_triggeredResetObject.object,
            candidate.m_resetTriggerObject.object,
            candidate.m_resetResetObject.object,
            candidate.m_furtherObjects[0].object,
            candidate.m_furtherObjects[1].object,
        };
        return std::find(std::begin(references), std::end(references), object) !=
               std::end(references);
    });
}

// Hands each non-null reference to `visit` and stops as soon as it returns true; the result is
// true only then. The target array, page link, geometry and shading are not part of this walk.
template <typename Visit> bool CQELEvent::WalkReferences(Visit visit) const {
    // The chain may loop; every visited behaviour is remembered so that a
    // loop ends the walk, and the walk gives up on chains longer than that.
    const CQELEvent* visited[kMaxChainWalk];
    int visitedCount = 0;
    const CQELEvent* behaviour = this;
    while (behaviour) {
        // Tested before the entry is written below, so `visited` is never overrun. References
        // beyond kMaxChainWalk behaviours go unreported.
        if (visitedCount == kMaxChainWalk)
            return false;
        const void* references[] = {
            behaviour->m_trigger.enterObject,
            behaviour->m_trigger.leaveObject,
            behaviour->m_reset.enterObject,
            behaviour->m_reset.leaveObject,
            behaviour->m_triggeredTriggerObject.object,
            behaviour->m_triggeredResetObject.object,
            behaviour->m_resetTriggerObject.object,
            behaviour->m_resetResetObject.object,
            behaviour->m_furtherObjects[0].object,
            behaviour->m_furtherObjects[1].object,
            behaviour->m_action ? behaviour->m_action->GetObject() : nullptr,
        };
        for (const void* reference : references) {
            if (reference && visit(reference))
                return true;
        }
        // The current behaviour is recorded before the next one is looked up, so even one chained
        // to itself ends here. With A to B to A, the walk visits A and B, then finds A again and
        // stops.
        visited[visitedCount++] = behaviour;
        const CQELEvent* next = behaviour->m_chain;
        if (std::find(visited, visited + visitedCount, next) != visited + visitedCount)
            return false;
        behaviour = next;
    }
    return false;
}

// Answers for the whole chain: if only the second behaviour names the item, the first refers to it
// as well. Addresses are compared and the item is never read.
BOOL CQELEvent::RefersTo(const void* item) const {
    if (!item)
        return FALSE;
    return WalkReferences([item](const void* reference) { return reference == item; }) ? TRUE
                                                                                       : FALSE;
}

// The visitor returns false each time, so the walk is not cut short. The set is added to, not
// cleared, so several behaviours can be gathered into one.
void CQELEvent::CollectReferences(std::unordered_set<const void*>& references) const {
    WalkReferences([&references](const void* reference) {
        references.insert(reference);
        return false;
    });
}

template <typename Visit> bool CQELEvent::WalkGivenGeometries(Visit visit) const {
    // The chain may loop, as in WalkReferences.
    const CQELEvent* visited[kMaxChainWalk];
    int visitedCount = 0;
    for (const CQELEvent* behaviour = this; behaviour && visitedCount < kMaxChainWalk;
         behaviour = behaviour->m_chain) {
        // Checks the behaviour on arrival, where WalkReferences checks the next one before moving
        // on; either way a geometry in a loop is visited once per behaviour.
        if (std::find(visited, visited + visitedCount, behaviour) != visited + visitedCount)
            break;
        visited[visitedCount++] = behaviour;
        if (behaviour->m_geometry && visit(behaviour->m_geometry))
            return true;
    }
    return false;
}

void CQELEvent::CollectGivenGeometries(std::unordered_set<const void*>& geometries) const {
    WalkGivenGeometries([&geometries](const CQELGeometry* geometry) {
        geometries.insert(geometry);
        return false;
    });
}

BOOL CQELEvent::GivesGeometry(const CQELGeometry* geometry) const {
    // Walked without gathering: the page writer asks this of every listed
    // behaviour for every object of the page.
    if (!geometry)
        return FALSE;
    return WalkGivenGeometries([geometry](const CQELGeometry* given) { return given == geometry; })
               ? TRUE
               : FALSE;
}

// Only compares the address, so a destructor may pass its own item. The behaviour itself stays
// registered with its other settings.
void CQELEvent::DetachGeometry(const CQELGeometry* geometry) {
    if (!geometry)
        return;
    ForEachBehaviour([geometry](CQELEvent& candidate) {
        if (candidate.m_geometry == geometry)
            candidate.m_geometry = nullptr;
    });
}

void CQELEvent::DetachAction(const CQELAction* action) {
    if (!action)
        return;
    ForEachBehaviour([action](CQELEvent& candidate) {
        if (candidate.m_action == action)
            candidate.m_action = nullptr;
    });
}

void CQELEvent::DetachAttribute(const CQELAttribute* shading) {
    if (!shading)
        return;
    ForEachBehaviour([shading](CQELEvent& candidate) {
        if (candidate.m_shading == shading)
            candidate.m_shading = nullptr;
    });
}

// Cuts the chain and does not bridge it: when B leaves A to B to C, A ends up with no chain and C
// is not joined to it.
void CQELEvent::DetachChain(const CQELEvent* behaviour) {
    if (!behaviour)
        return;
    ForEachBehaviour([behaviour](CQELEvent& candidate) {
        if (candidate.m_chain == behaviour)
            candidate.m_chain = nullptr;
    });
}

// The triggered action bits stay as they are. A behaviour that still opens a page, and has no link
// text in use, is then published by WriteJS with a single space as its link.
void CQELEvent::DetachPage(const CQELScene* page) {
    if (!page)
        return;
    ForEachBehaviour([page](CQELEvent& candidate) {
        if (candidate.m_pageLink == page)
            candidate.m_pageLink = nullptr;
    });
}

void CQELEvent::DetachObject(const CQELObject* object) {
    if (!object)
        return;
    ForEachBehaviour([object](CQELEvent& candidate) {
        candidate.SetTarget(FALSE, const_cast<CQELObject*>(object));
        // Holds the addresses of the fields, not their values as in CountObjectUsers, so that
        // writing null reaches the behaviour. The loop goes through all ten, since one object may
        // stand in several.
        CQELObject** references[] = {
            &candidate.m_trigger.enterObject,
            &candidate.m_trigger.leaveObject,
            &candidate.m_reset.enterObject,
            &candidate.m_reset.leaveObject,
            &candidate.m_triggeredTriggerObject.object,
            &candidate.m_triggeredResetObject.object,
            &candidate.m_resetTriggerObject.object,
            &candidate.m_resetResetObject.object,
            &candidate.m_furtherObjects[0].object,
            &candidate.m_furtherObjects[1].object,
        };
        for (CQELObject** reference : references) {
            if (*reference == object)
                *reference = nullptr;
        }
    });
}
