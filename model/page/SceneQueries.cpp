// What the writers and commands ask of a page: which components and
// geometries its objects use, which objects and geometries need script
// data, how many image files publishing makes for it, and the extent of its
// content in each layout.
#include "model/page/QELScene.h"
#include "model/page/SceneCandidates.h"

#include "imaging/Image.h"
#include "model/components/BehaviourFacts.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The form type of a form element; controls have other types.
constexpr int kFormTypeElement = 10;
// IsFormControl accepts every type but 10, while CountPublishImages looks for a picture only in
// form geometries of exactly this type.
constexpr int kFormTypeControl = 1;
// Text kind and placements of code that the page writers place themselves.
constexpr int kTextKindGenericCode = 3;
constexpr int kTextKindTitle = 1;
// Behaviour flags that make a page dynamic.
constexpr DWORD kDynamicFlags = 0x8 | 0x10 | 0x40 | 0x80;
// IsObjectScripted and IsGeometryScripted: climb into groups drawn by the
// effects renderer too.
constexpr DWORD kClimbEffectGroups = 0x80;
// IsGeometryScripted climbs one step further than the other climbs.
constexpr int kGeometryClimbSteps = CQELScene::kMaxGroupClimb + 1;
// Starting values of the content extent.
constexpr LONG kStartLeft = 65536;
// Both starts lie far to the right and below, so that the first object counted normally replaces
// them. When no object is counted they stay in the result of GetContentExtent.
constexpr LONG kStartTop = 655360;

// A null geometry is of no kind, so a caller may use the pointer once this has returned true.
bool IsKind(const CQELGeometry* geometry, int32_t kind) {
    return geometry && geometry->GetKind() == kind;
}

// The kind is tested first because only a form geometry's kind code is a form type. Any type other
// than 10 counts as a control.
bool IsFormControl(const CQELGeometry* geometry) {
    return IsKind(geometry, CQELGeometry::kKindForm) && geometry->GetKindCode() != kFormTypeElement;
}

// Generic code placed in the header, the CSS, above or below everything or
// the body, one of the layout CSS parts or the doctype: the page writers
// write it at its place, outside the body flow.
bool IsPlacedCodeText(const CQELGeometry* geometry) {
    if (!IsKind(geometry, CQELGeometry::kKindText) ||
        geometry->GetKindCode() != kTextKindGenericCode)
        return false;
    // Placements 0, 10, 11 and anything from 15 up fall outside both ranges, so code placed there
    // is treated like ordinary content.
    int placement = geometry->GetSubKind();
    return (placement >= 1 && placement <= 9) || (placement >= 12 && placement <= 14);
}

// What the object carries itself, whatever group it is in. The object must not be null. A
// behaviour, an action or a referenced object counts by merely being set; only the flags are
// looked at in detail.
bool HasScriptedSelf(const CQELObject* object) {
    return object->GetEvent() || object->GetAction() ||
           (object->GetBehaviourFlags() & CQELObject::kScriptedFlags) ||
           object->GetReferencedObject();
}

// The owners of the groups around an object, innermost first. Without the
// effects flag an owner drawn by the effects renderer ends the climb and
// `stopped` is set: its members are part of its picture.
struct GroupClimb {
    // Starts as the object itself, so comparing it with that object tells whether the climb got
    // anywhere. scriptedOwner speaks of the owners passed on the way and not of the object the
    // climb began with.
    CQELObject* outermost = nullptr;
    bool stopped = false;
    bool scriptedOwner = false;
};

// Goes from object to enclosing group to that group's owner, at most maxSteps times. The limit
// also ends the climb when groups enclose each other in a ring. Running out of steps does not set
// stopped.
GroupClimb ClimbGroups(CQELObject* object, DWORD flags, int maxSteps) {
    GroupClimb climb;
    climb.outermost = object;
    for (int step = 0; step < maxSteps; ++step) {
        CQELGeometry* group = climb.outermost->GetEnclosingGroup();
        if (!group)
            break;
        CQELObject* owner = group->GetOwnerObject();
        // A group without an owner, or one owned by the object just reached, leads no further up.
        if (!owner || owner == climb.outermost)
            break;
        // This has to come before the scripted test: an owner that ends the climb becomes neither
        // outermost nor a reason for scriptedOwner.
        if (!(flags & kClimbEffectGroups) && owner->NeedsHighRender()) {
            climb.stopped = true;
            break;
        }
        if (HasScriptedSelf(owner))
            climb.scriptedOwner = true;
        climb.outermost = owner;
    }
    return climb;
}

// Every object inside the container, members of members included; each
// container is walked once, so that a group holding itself ends the walk.
void AddHeldMembers(const CQELGeometry* container, PointerSet<const CQELObject*>& held) {
    std::unordered_set<const CQELGeometry*> walked;
    std::vector<const CQELGeometry*> pending{container};
    // An explicit stack takes the place of recursion, so deep nesting costs no call depth. A
    // member's geometry is pushed whether or not it is a container, and the walked set drops one
    // that several members share.
    while (!pending.empty()) {
        const CQELGeometry* geometry = pending.back();
        pending.pop_back();
        if (!walked.insert(geometry).second)
            continue;
        geometry->ForEachMember([&](CQELObject* member) {
            if (!member)
                return;
            held.insert(member);
            if (const CQELGeometry* inner = member->GetGeometry())
                pending.push_back(inner);
        });
    }
}

// One switch for all pages. While it is off, QueryIndex gives null, so the queries walk the object
// list, and the functions that list registry indices return false.
bool g_queryIndexEnabled = true;

} // namespace

// ---- Query index --------------------------------------------------------------

void SceneQueryIndex::Clear() {
    // The taken shadings are dropped here and not in ClearSets, because QueryIndex calls ClearSets
    // when it builds. A shading list stored earlier in the same scope survives that build.
    ClearSets();
    takenShadingsKnown = false;
    takenShadingsListed = false;
    takenShadings.clear();
}

// Resets built as well, so the next QueryIndex call inside a scope gathers everything anew.
void SceneQueryIndex::ClearSets() {
    built = false;
    usable = false;
    listed.clear();
    held.clear();
    geometries.clear();
    shadings.clear();
    behaviours.clear();
    actions.clear();
    sounds.clear();
    anyBehaviourOrAction = false;
    anyContainer = false;
    firstReferrer.clear();
    firstGiver.clear();
}

// Scopes may be nested, as the page only counts them. With two open the count is 2; the inner one
// ending leaves 1 and the index stays. A null page is accepted and makes the scope do nothing.
CQELScene::QueryIndexScope::QueryIndexScope(CQELScene* page) : m_page(page) {
    if (m_page)
        ++m_page->m_queryScopes;
}

CQELScene::QueryIndexScope::~QueryIndexScope() {
    // Only the scope that brings the count back to zero drops the index. The page must therefore
    // outlive its scopes.
    if (m_page && --m_page->m_queryScopes == 0)
        m_page->DropQueryIndex();
}

void CQELScene::EnableQueryIndex(bool enabled) {
    g_queryIndexEnabled = enabled;
}

// The result points into the page's own index, so it must not be kept beyond the scope. Null means
// that there is no index and the caller has to find the held objects another way.
const PointerSet<const CQELObject*>* CQELScene::IndexedHeldObjects() const {
    const SceneQueryIndex* index = QueryIndex();
    return index ? &index->held : nullptr;
}

// Built at the first query inside a scope and then handed out without looking at the list again. A
// change to the objects, their components or their groups shows only after the index has been
// cleared and rebuilt. Null sends the caller to its own walk.
const SceneQueryIndex* CQELScene::QueryIndex() const {
    if (m_queryScopes <= 0 || !g_queryIndexEnabled)
        return nullptr;
    SceneQueryIndex& index = m_queryIndex;
    if (!index.built) {
        index.ClearSets();
        // Set before the checks, so that a page that fails them is not walked again at each query:
        // built stays true, usable stays false, and the result is null until the index is cleared.
        index.built = true;
        // The loop below is bounded by m_usedCount alone, so a count beyond the array is refused
        // here. The plain walks test both limits at each step instead.
        if (m_usedCount > m_objects.GetSize())
            return nullptr;
        // Room for every listed object at once, instead of growing set by
        // set as they come; the two sets of one object's references keep
        // theirs from object to object.
        const size_t listed = size_t(std::max(m_usedCount - 1, 0));
        // Objects stand at positions 1 to m_usedCount - 1: a count of 5 means four objects. The
        // lower limit of 0 keeps an empty page from turning -1 into a huge size_t.
        index.listed.reserve(listed);
        index.held.reserve(listed);
        index.geometries.reserve(listed);
        index.shadings.reserve(listed);
        std::unordered_set<const void*> named;
        std::unordered_set<const void*> given;
        for (int i = 1; i < m_usedCount; ++i) {
            auto* object = static_cast<const CQELObject*>(m_objects[i]);
            const int registryIndex = object ? object->GetRegistryIndex() : 0;
            // One empty entry or bad registry index gives up the whole index, including what was
            // gathered so far. The queries then walk the list themselves, and IsObjectScripted
            // removes such entries as it meets them.
            if (registryIndex < 1 || registryIndex >= CQELObject::GetCount()) {
                index.ClearSets();
                index.built = true;
                return nullptr;
            }
            // listed has just the objects on the page's list; held has these and whatever sits
            // inside their containers, at any depth.
            index.listed.insert(object);
            index.held.insert(object);
            const CQELGeometry* geometry = object->GetGeometry();
            if (IsContainer(geometry)) {
                AddHeldMembers(geometry, index.held);
                index.anyContainer = true;
            }
            // What the behaviour and action name, each at its first position.
            named.clear();
            if (const CQELEvent* behaviour = object->GetEvent()) {
                behaviour->CollectReferences(named);
                given.clear();
                behaviour->CollectGivenGeometries(given);
                // Positions rise through the loop and an item already present is left alone, so
                // the lowest one stays: a geometry given by the behaviours at 3 and 7 keeps 3.
                // IsObjectScripted relies on this to find the same object as its plain walk.
                for (const void* item : given)
                    if (!index.firstGiver.find(item))
                        index.firstGiver[item] = i;
            }
            // The action's object can be null, which is why the loop below skips null items.
            if (const CQELAction* action = object->GetAction())
                named.insert(action->GetObject());
            for (const void* item : named)
                if (item && !index.firstReferrer.find(item))
                    index.firstReferrer[item] = i;
            // These sets take the pointers as they come, null included. The plain walks compare in
            // the same way, so asking for a null component matches an object that has none.
            index.geometries.insert(geometry);
            index.shadings.insert(object->GetAttribute());
            if (const CQELAction* action = object->GetAction())
                index.shadings.insert(action->GetAttribute());
            index.behaviours.insert(object->GetEvent());
            index.actions.insert(object->GetAction());
            index.sounds.insert(object->GetSound());
            // Lets IsGeometryScripted answer no early: without a behaviour or action on the page,
            // nothing can name a geometry from outside its own object.
            if (object->GetEvent() || object->GetAction())
                index.anyBehaviourOrAction = true;
        }
        // Reached only when every entry passed the checks, so a partly filled index is never
        // handed out.
        index.usable = true;
    }
    return index.usable ? &index : nullptr;
}

namespace {

// The listed objects, or false at an empty or stale entry.
bool ListedObjects(const CQELScene& page, std::vector<CQELObject*>& objects) {
    objects.reserve(size_t(std::max(page.GetUsedCount() - 1, 0)));
    for (int position = 1; position < page.GetUsedCount(); ++position) {
        // GetObjectAt gets a copy, so the loop keeps its own position whatever the call does with
        // its argument.
        int at = position;
        CQELObject* object = page.GetObjectAt(at);
        const int registryIndex = object ? object->GetRegistryIndex() : 0;
        // The registry must also hold this very object at its index, a stricter test than the one
        // QueryIndex makes. On false, the objects found so far remain in the vector.
        if (registryIndex < 1 || registryIndex >= CQELObject::GetCount() ||
            CQELObject::GetAt(registryIndex) != object)
            return false;
        objects.push_back(object);
    }
    return true;
}

template <typename Element>
bool SortedRegistryIndices(const PointerSet<const Element*>& elements, std::vector<int>& indices) {
    // The set's order follows from pointers, so the indices are sorted to give a repeatable,
    // ascending result. No index comes twice, as each element has to be the one the registry holds
    // there. On false the list is partial and unsorted.
    indices.clear();
    for (const Element* element : elements) {
        if (!element)
            continue;
        const int index = element->GetRegistryIndex();
        if (index < 0 || index >= Element::GetCount() || Element::GetAt(index) != element)
            return false;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return true;
}

} // namespace

// Works without an open scope, since it gathers the objects itself instead of asking QueryIndex. A
// false result says nothing about the page, and the contents of indices must then be ignored.
bool ListHeldObjectIndices(const CQELScene& page, std::vector<int>& indices) {
    std::vector<CQELObject*> listed;
    if (!g_queryIndexEnabled || !ListedObjects(page, listed))
        return false;
    PointerSet<const CQELObject*> held;
    held.reserve(listed.size());
    held.insert(listed.begin(), listed.end());
    for (const CQELObject* object : listed) {
        if (IsContainer(object->GetGeometry()))
            AddHeldMembers(object->GetGeometry(), held);
    }
    return SortedRegistryIndices(held, indices);
}

namespace {

// Joins the shadings of the listed objects and their actions with those of all behaviours in the
// registry, whether or not this page uses them. The caller gets registry indices, not pointers.
bool ListTakenShadingIndicesOfList(const CQELScene& page, std::vector<int>& indices) {
    std::vector<CQELObject*> listed;
    if (!g_queryIndexEnabled || !ListedObjects(page, listed))
        return false;
    PointerSet<const CQELAttribute*> shadings;
    for (const CQELObject* object : listed) {
        shadings.insert(object->GetAttribute());
        if (const CQELAction* action = object->GetAction())
            shadings.insert(action->GetAttribute());
    }
    // When behaviour facts are at hand their shadings replace the walk over the behaviour
    // registry, which would otherwise be repeated for each page asked about.
    if (const BehaviourFacts* facts = CurrentBehaviourFacts()) {
        shadings.insert(facts->shadings.begin(), facts->shadings.end());
    } else {
        for (int i = 0; i < CQELEvent::GetCount(); ++i) {
            if (const CQELEvent* behaviour = CQELEvent::GetAt(i))
                shadings.insert(behaviour->GetAttribute());
        }
    }
    return SortedRegistryIndices(shadings, indices);
}

} // namespace

bool ListTakenShadingIndices(const CQELScene& page, std::vector<int>& indices) {
    if (page.m_queryScopes <= 0 || !g_queryIndexEnabled)
        return ListTakenShadingIndicesOfList(page, indices);
    SceneQueryIndex& index = page.m_queryIndex;
    // A failed attempt is remembered too: within the scope later calls return the same false
    // without another walk. Known says that the attempt was made, listed says whether it worked.
    if (!index.takenShadingsKnown) {
        index.takenShadingsListed = ListTakenShadingIndicesOfList(page, index.takenShadings);
        index.takenShadingsKnown = true;
    }
    // Copied even after a failure, so the return value decides whether the indices mean anything.
    indices = index.takenShadings;
    return index.takenShadingsListed;
}

bool CQELScene::IsPlacedCode(const CQELGeometry* geometry) {
    return IsPlacedCodeText(geometry);
}

// ---- Component and geometry uses ----------------------------------------------

BOOL CQELScene::UsesAttribute(const CQELAttribute* shading) const {
    if (const SceneQueryIndex* index = QueryIndex())
        return index->shadings.contains(shading) ? TRUE : FALSE;
    // Position 0 is never looked at, and the array size is tested beside the count, so a count
    // that is too high cannot lead past the end. The other plain walks keep to the same limits.
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<const CQELObject*>(m_objects[i]);
        if (!object)
            continue;
        if (object->GetAttribute() == shading)
            return TRUE;
        // An action brings a shading of its own, which is in use even when no object carries it
        // directly.
        if (object->GetAction() && object->GetAction()->GetAttribute() == shading)
            return TRUE;
    }
    return FALSE;
}

BOOL CQELScene::UsesEvent(const CQELEvent* behaviour) const {
    if (const SceneQueryIndex* index = QueryIndex())
        return index->behaviours.contains(behaviour) ? TRUE : FALSE;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<const CQELObject*>(m_objects[i]);
        if (object && object->GetEvent() == behaviour)
            return TRUE;
    }
    return FALSE;
}

BOOL CQELScene::UsesAction(const CQELAction* action) const {
    if (const SceneQueryIndex* index = QueryIndex())
        return index->actions.contains(action) ? TRUE : FALSE;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<const CQELObject*>(m_objects[i]);
        if (object && object->GetAction() == action)
            return TRUE;
    }
    return FALSE;
}

BOOL CQELScene::UsesSound(const CQELSound* sound) const {
    if (const SceneQueryIndex* index = QueryIndex())
        return index->sounds.contains(sound) ? TRUE : FALSE;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<const CQELObject*>(m_objects[i]);
        if (object && object->GetSound() == sound)
            return TRUE;
    }
    return FALSE;
}

BOOL CQELScene::UsesGeometry(const CQELGeometry* geometry) const {
    // A form element is used through its controls and not by being some object's geometry. It
    // counts as used when a listed control has the same form id: an element with id 4 needs one
    // control with id 4.
    const bool formElement =
        IsKind(geometry, CQELGeometry::kKindForm) && geometry->GetKindCode() == kFormTypeElement;
    // The index knows geometries by pointer only, so it cannot match form ids. Form elements go to
    // the walk even inside a scope.
    if (!formElement) {
        if (const SceneQueryIndex* index = QueryIndex())
            return index->geometries.contains(geometry) ? TRUE : FALSE;
    }
    const int elementId = formElement ? geometry->GetFormId() : 0;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<const CQELObject*>(m_objects[i]);
        if (!object)
            continue;
        const CQELGeometry* used = object->GetGeometry();
        if (!formElement) {
            if (used == geometry)
                return TRUE;
            continue;
        }
        if (IsFormControl(used) && used->GetFormId() == elementId)
            return TRUE;
    }
    return FALSE;
}

// Several objects can share a geometry; the first in list order is returned. Null as the geometry
// finds the first object that has none.
CQELObject* CQELScene::FindObjectByGeometry(const CQELGeometry* geometry) const {
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (object && object->GetGeometry() == geometry)
            return object;
    }
    return nullptr;
}

int CQELScene::CountFormControls(int formId) const {
    int count = 0;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<const CQELObject*>(m_objects[i]);
        if (!object || !IsFormControl(object->GetGeometry()))
            continue;
        // A formId of -1 counts the controls of all forms on the page.
        if (formId == -1 || object->GetGeometry()->GetFormId() == formId)
            ++count;
    }
    return count;
}

// Finds the first listed table with the object directly in one of its cells. The callback returns
// false at the match, which makes ForEachMember return false. An object inside a group inside a
// cell is not found, as only the cells themselves are compared.
CQELObject* CQELScene::FindTableHolding(const CQELObject* object) const {
    if (!object)
        return nullptr;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* listed = static_cast<CQELObject*>(m_objects[i]);
        CQELGeometry* table = listed ? listed->GetGeometry() : nullptr;
        if (!IsKind(table, CQELGeometry::kKindTable))
            continue;
        // The cells; the caption is not one of them.
        if (!table->ForEachMember([&](CQELObject* cell) { return cell != object; }))
            return listed;
    }
    return nullptr;
}

// Resets the mark on the objects of the list only; members that are not listed themselves keep
// theirs.
void CQELScene::ClearObjectMarks() {
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (object)
            object->SetCssWritten(0);
    }
}

BOOL CQELScene::ContainsScriptText(const CQELObject* object) const {
    // Positions start at 1, so a smaller result from FindObject means that the object is not on
    // this page.
    return object && IsPlacedCodeText(object->GetGeometry()) && FindObject(object) >= 1;
}

// ---- Script data ----------------------------------------------------------------

int CQELScene::GetScriptLevel() {
    bool dynamic = false;
    bool linked = false;
    bool scripted = false;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (!object)
            continue;
        // A behaviour or an action gives level 2, the highest there is, so the remaining objects
        // cannot raise the result.
        if (object->GetEvent() || object->GetAction()) {
            scripted = true;
            break;
        }
        // Both branches lead to level 1, but only the first one asks for the mouse effects. A page
        // whose sole trait is a popup link returns 1 with kWriteMouseEffects cleared.
        if ((object->GetBehaviourFlags() & kDynamicFlags) || object->GetReferencedObject())
            dynamic = true;
        else if (object->GetLinkFlags() & CQELObject::kLinkPopup)
            linked = true;
    }
    // The query changes the page: the flag is set or cleared at each call, and the other bits of
    // m_writeState are kept.
    m_writeState =
        dynamic ? (m_writeState | kWriteMouseEffects) : (m_writeState & ~kWriteMouseEffects);
    if (scripted)
        return 2;
    return dynamic || linked ? 1 : 0;
}

// Works in two stages. First it looks for a reason: the object's own script data or a scripted
// group owner, or else another object that names it. Then it checks that the object with the
// reason is really on the page and not part of a group's rendered picture. Entries found invalid
// in the second stage are removed from the list.
BOOL CQELScene::IsObjectScripted(CQELObject* object, DWORD flags) {
    if (!object || object->IsInFlow())
        return FALSE;

    CQELObject* source = nullptr;
    // The page's scroll object is kept in its place by the script.
    if (HasScriptedSelf(object) || object == m_scrollObject) {
        source = object;
    } else if (object->GetEnclosingGroup()) {
        // A scripted owner makes its members scripted too, but not when the climb was stopped: the
        // object is then only part of a picture.
        GroupClimb climb = ClimbGroups(object, flags, kMaxGroupClimb);
        if (!climb.stopped && climb.scriptedOwner)
            source = object;
    }

    CQELObject* referrer = nullptr;
    const SceneQueryIndex* index = QueryIndex();
    if (index) {
        // The first listed object whose behaviour or action names this one,
        // or whose behaviour's metamorph gives its geometry, as the walk
        // below finds it.
        int first = m_usedCount;
        // The value m_usedCount stands for nothing found, and the lower of the two positions wins.
        // If the object is named at 6 and its geometry given at 3, the referrer is the object at
        // 3.
        if (const int* found = index->firstReferrer.find(object))
            first = *found;
        if (const CQELGeometry* geometry = object->GetGeometry()) {
            if (const int* found = index->firstGiver.find(geometry))
                first = std::min(first, *found);
        }
        if (first < m_usedCount)
            referrer = static_cast<CQELObject*>(m_objects[first]);
    }
    // Skipped altogether when there is an index, and ended by the first referrer found.
    for (int i = 1; !index && i < m_usedCount && i < m_objects.GetSize() && !referrer; ++i) {
        auto* listed = static_cast<CQELObject*>(m_objects[i]);
        if (!listed)
            continue;
        const CQELEvent* behaviour = listed->GetEvent();
        const CQELAction* action = listed->GetAction();
        if ((behaviour && behaviour->RefersTo(object)) || (action && action->GetObject() == object))
            referrer = listed;
        // An object showing a geometry that a behaviour's metamorph gives:
        // the script copies its drawing into the objects that change.
        else if (behaviour && behaviour->GivesGeometry(object->GetGeometry()))
            referrer = listed;
    }
    if (!source && !referrer)
        return FALSE;

    // One candidate that passes is enough. Failing the test only moves on to the next one, so an
    // object named by something off the page can still qualify by its own data.
    for (CQELObject* candidate : {referrer, source}) {
        if (!candidate)
            continue;
        // Without containers on the list only the candidate itself can hold
        // it, and one outside any group is the answer at once.
        if (index && !index->anyContainer) {
            // This shortcut needs a page without containers. With one, an unlisted candidate could
            // still be held inside it, which only the walk below can tell.
            if (!index->listed.contains(candidate))
                continue;
            if (!candidate->GetEnclosingGroup())
                return TRUE;
        }
        int position = 1;
        while (position < m_usedCount && position < m_objects.GetSize()) {
            auto* listed = static_cast<CQELObject*>(m_objects[position]);
            int index = listed ? listed->GetRegistryIndex() : 0;
            if (!listed || index < 1 || index >= CQELObject::GetCount()) {
                // The position is not advanced after a removal, so that the entry which then
                // stands here is looked at next.
                RemoveObject(listed);
                continue;
            }
            ++position;
            if (!ListedObjectHolds(listed, candidate))
                continue;
            if (!listed->GetEnclosingGroup())
                return TRUE;
            GroupClimb climb = ClimbGroups(listed, flags, kMaxGroupClimb);
            // The first holder decides for this candidate. If an effects group stops the climb, no
            // later entry is tried.
            if (climb.stopped)
                break;
            // Either the climb found no owner above the holder, or the outermost owner has to be
            // on this page itself. A group whose owner is elsewhere does not count.
            if (climb.outermost == listed || ContainsObject(climb.outermost, 0))
                return TRUE;
            break;
        }
    }
    return FALSE;
}

BOOL CQELScene::IsGeometryScripted(const CQELGeometry* geometry, DWORD flags) {
    // Only a listed object's own geometry, or one that a behaviour or action
    // names, can be scripted.
    if (const SceneQueryIndex* index = QueryIndex()) {
        // Both conditions are needed: a geometry no listed object shows may still be named by an
        // action or given by a behaviour.
        if (!index->anyBehaviourOrAction && !index->geometries.contains(geometry))
            return FALSE;
    }
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (!object)
            continue;
        const CQELEvent* behaviour = object->GetEvent();
        const CQELAction* action = object->GetAction();
        const bool ownGeometry = geometry && object->GetGeometry() == geometry;
        if (ownGeometry && HasScriptedSelf(object))
            return TRUE;
        // A behaviour anywhere on the page may name this object, so the whole list is walked again
        // for each object showing the geometry. CollectScriptedGeometries avoids this when many
        // geometries are asked for.
        if (ownGeometry) {
            for (int j = 1; j < m_usedCount && j < m_objects.GetSize(); ++j) {
                auto* other = static_cast<CQELObject*>(m_objects[j]);
                if (other && other->GetEvent() && other->GetEvent()->RefersTo(object))
                    return TRUE;
            }
        }
        if (behaviour && behaviour->RefersTo(geometry))
            return TRUE;
        // The script plays a metamorph from the geometry's data.
        if (behaviour && behaviour->GivesGeometry(geometry))
            return TRUE;
        if (ownGeometry && object->GetEnclosingGroup()) {
            CQELObject* owner = object;
            for (int step = 0; step < kGeometryClimbSteps; ++step) {
                CQELGeometry* group = owner->GetEnclosingGroup();
                CQELObject* next = group ? group->GetOwnerObject() : nullptr;
                if (!next || next == owner)
                    break;
                if (!(flags & kClimbEffectGroups) && next->NeedsHighRender())
                    break;
                // Only the owner's flags count here. An owner with just a behaviour or an action
                // does not make the geometry scripted, although ClimbGroups would report it as a
                // scripted owner.
                if (next->GetBehaviourFlags() & CQELObject::kScriptedFlags)
                    return TRUE;
                owner = next;
            }
        }
        if (action) {
            const CQELObject* target = action->GetObject();
            // The action works on the target's geometry, so that one needs data even if its object
            // has no script data of its own.
            if (target && geometry && target->GetGeometry() == geometry)
                return TRUE;
            if (action->UsesGeometry(geometry))
                return TRUE;
            if (ownGeometry && behaviour && behaviour->RefersTo(object))
                return TRUE;
        }
    }
    return FALSE;
}

// Adds to the set without emptying it first, so the results of several pages can be joined in one
// set. The flags have the same meaning as in IsGeometryScripted.
void CQELScene::CollectScriptedGeometries(DWORD flags,
                                          std::unordered_set<const CQELGeometry*>& geometries) {
    // The same tests as IsGeometryScripted, turned around: what the
    // behaviours and actions of the page name is gathered first, so that each
    // object is looked at once.
    std::unordered_set<const void*> referenced;
    // Kept apart from the references because the two are used differently: given geometries go
    // straight into the result, references are matched against objects later.
    std::unordered_set<const void*> given;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (object && object->GetEvent()) {
            object->GetEvent()->CollectReferences(referenced);
            object->GetEvent()->CollectGivenGeometries(given);
        }
    }
    for (const void* geometry : given)
        geometries.insert(static_cast<const CQELGeometry*>(geometry));
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (!object)
            continue;
        if (const CQELAction* action = object->GetAction()) {
            if (const CQELObject* target = action->GetObject())
                geometries.insert(target->GetGeometry());
            for (int slot = 0; slot < CQELAction::kGeometrySlots; ++slot)
                geometries.insert(action->GetGeometry(slot));
        }
        const CQELGeometry* geometry = object->GetGeometry();
        // A geometry already in the set needs no further test, which also spares the climb when
        // several objects share it.
        if (!geometry || geometries.contains(geometry))
            continue;
        // Behaviours name objects only, so a geometry is never referenced
        // itself (IsGeometryScripted's test of it never holds).
        if (HasScriptedSelf(object) || referenced.contains(object)) {
            geometries.insert(geometry);
            continue;
        }
        CQELObject* owner = object;
        for (int step = 0; step < kGeometryClimbSteps; ++step) {
            CQELGeometry* group = owner->GetEnclosingGroup();
            CQELObject* next = group ? group->GetOwnerObject() : nullptr;
            if (!next || next == owner)
                break;
            if (!(flags & kClimbEffectGroups) && next->NeedsHighRender())
                break;
            if (next->GetBehaviourFlags() & CQELObject::kScriptedFlags) {
                geometries.insert(geometry);
                break;
            }
            owner = next;
        }
    }
    // A target without a geometry or an empty action slot puts null into the set above; it is
    // taken out once here instead of being tested at each insert.
    geometries.erase(nullptr);
}

// ---- Published images -------------------------------------------------------------

int CQELScene::CountPublishImages(DWORD exportFlags) {
    int count = 0;
    // Lives for one call only, unlike the published marks on the pictures, which stay set after
    // the count.
    std::set<const CQELGeometry*> countedOnce;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        // A member of a group that is rendered as a whole makes no file. A rendered group of three
        // rectangles counts 1, through the group's own object, and not 4. The members' file links
        // are passed over as well.
        CQELObject* top = object->GetTopGroupObject();
        if (top && top != object && top->GetReRender())
            continue;
        const bool renderFlag = object->GetAntiAliasing() || object->GetReRender();
        // A skewed page turns shapes and titles into pictures even when the object itself does not
        // ask for rendering.
        const bool transformed = renderFlag || IsTransformSkewed();
        switch (geometry->GetKind()) {
        case CQELGeometry::kKindPath:
        case CQELGeometry::kKindRect:
        case CQELGeometry::kKindEllipse:
        case CQELGeometry::kKindPolygon:
        case CQELGeometry::kKindNavigation:
            count += transformed ? 1 : 0;
            break;
        case CQELGeometry::kKindText:
            count += geometry->GetKindCode() == kTextKindTitle && transformed ? 1 : 0;
            break;
        case CQELGeometry::kKindGroup:
            count += object->GetReRender() ? 1 : 0;
            break;
        case CQELGeometry::kKindImage: {
            // Stricter than for shapes: a skewed page alone is not enough. The object must ask for
            // rendering, and there must also be a scale, a skew or a shading to apply.
            const bool pictureTransformed =
                renderFlag &&
                (IsTransformScaled() || IsTransformSkewed() || object->GetAttribute());
            if (pictureTransformed) {
                // No mark is set here, so a picture transformed for two objects counts twice.
                ++count;
                break;
            }
            CImage* picture = geometry->GetImage();
            // An untransformed picture needs a file only when files are gathered. The mark makes a
            // picture shared by several objects count once, and it carries over to later calls
            // until something resets it.
            if ((exportFlags & kOutputGatherFiles) && picture && !picture->GetPublishedMark()) {
                picture->SetPublishedMark(1);
                ++count;
            }
            break;
        }
        case CQELGeometry::kKindForm: {
            CImage* picture = geometry->GetImage();
            // Unlike a plain image, a control's picture counts without the gather flag. Both cases
            // share the mark, so a picture already counted for an image is not counted again here.
            if (geometry->GetKindCode() == kFormTypeControl && geometry->IsImageControl() &&
                picture && !picture->GetPublishedMark()) {
                picture->SetPublishedMark(1);
                ++count;
            }
            break;
        }
        case CQELGeometry::kKindOnceCounted:
            // insert reports false in second for a geometry already seen, so one shared by three
            // objects adds 1 in all.
            count += countedOnce.insert(geometry).second ? 1 : 0;
            break;
        case CQELGeometry::kKindMedia: {
            const bool importsPage = geometry->GetTargetPage() != nullptr;
            count += importsPage ? 0 : 1;
            break;
        }
        default:
            break;
        }
        // Comes on top of the geometry's own count: a rectangle that is rendered and links to a
        // file adds 2.
        if (object->IsLinkKind(CQELObject::kLinkKindFile) && object->GetLink())
            ++count;
    }
    return count;
}

// ---- Content extent -----------------------------------------------------------------

int CQELScene::GetContentExtent(RECT& rect) {
    // Right and bottom start at 0 and only grow, so they never come out negative.
    rect = RECT{kStartLeft, kStartTop, 0, 0};
    bool any = false;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        // Hidden objects, members of groups, objects in the flow and code written elsewhere have
        // no part in the extent.
        if (!object || !object->IsDisplayed() || object->GetEnclosingGroup() ||
            object->IsInFlow() || IsPlacedCodeText(object->GetGeometry()))
            continue;
        RECT bounds = object->GetBoundRect();
        // Widens the box side by side. Bounds of 10, 20, 110, 60 and 50, 5, 90, 200 give 10, 5,
        // 110, 200.
        rect.left = bounds.left < rect.left ? bounds.left : rect.left;
        rect.top = bounds.top < rect.top ? bounds.top : rect.top;
        rect.right = bounds.right > rect.right ? bounds.right : rect.right;
        rect.bottom = bounds.bottom > rect.bottom ? bounds.bottom : rect.bottom;
        any = true;
    }
    if (any) {
        // Content reaching past the page's left or top edge is cut off there: a left of -15
        // becomes 0. Without any counted object the starting values are left as they are.
        rect.left = rect.left < 1 ? 0 : rect.left;
        rect.top = rect.top < 1 ? 0 : rect.top;
    }
    // The result is also stored in the block of the layout in force, where GetContentExtentA and
    // GetContentExtentB read it later.
    const int mode = GetLayoutMode();
    if (mode == kLayoutBoth || mode == kLayoutDesktopOnly)
        m_layoutBlockA = rect;
    else
        m_layoutBlockB = rect;
    return 1;
}

namespace {

// An all zero block stands for an extent not yet computed. A stored block with any other value is
// reused as it is, so it has to be zeroed before a changed page is measured again.
bool IsAllZero(const RECT& rect) {
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

} // namespace

void CQELScene::GetContentExtentA(RECT& rect) {
    // The rect serves as working space for the computation here and is then overwritten with the
    // stored block.
    if (IsAllZero(m_layoutBlockA))
        GetContentExtent(rect);
    rect = m_layoutBlockA;
}

void CQELScene::GetContentExtentB(RECT& rect) {
    // Computed for the layout in force, which may fill the other block.
    if (IsAllZero(m_layoutBlockB))
        GetContentExtent(rect);
    rect = m_layoutBlockB;
}

int CQELScene::GetLayoutContentLeft() {
    RECT rect;
    const int mode = GetLayoutMode();
    // The modes are split as in GetContentExtent, so the block read is the one a fresh computation
    // fills. On a page with no counted objects the returned left is the starting value 65536.
    if (mode == kLayoutBoth || mode == kLayoutDesktopOnly)
        GetContentExtentA(rect);
    else
        GetContentExtentB(rect);
    return rect.left;
}
