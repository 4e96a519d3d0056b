// The page object: construction, copies and destruction, the object table
// with its two counters, names, the shared components and the use counts
// that decide when a component may go.
#include "model/object/QELObject.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/ObjectBlocks.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/PointerMap.h"
#include "platform/base/PointerSet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

IMPLEMENT_SERIAL(CQELObject, CQELMain, 0)

namespace {

// The open batches of ParentGroupUpdateBatch and, for each group a move
// reached while one is open, the first member that moved in it.
int g_groupUpdateBatches = 0;
std::vector<CQELObject*> g_deferredGroupUpdates;
std::unordered_set<const CQELGeometry*> g_deferredGroups;

} // namespace

namespace {

constexpr char kGeneratedBase[] = "obj";
// Room for a name with one more character appended by the letter rule.
constexpr int kWorkNameSize = CQELObject::kNameSize + 2;

struct ObjectTableState {
    // The number behind "obj"; -1 until the first object is named.
    int nameCounter = -1;
    int constructionCounter = 0;
    ObjectHistoryHooks history;
    ObjectShapeServices services;
    // While the whole project is deleted: its group geometries, gathered
    // once, so that each object leaves the groups without a walk over every
    // geometry.
    std::vector<CQELGeometry*> resetGroups;
    // While an object section is read.
    const ObjectNamesWhileLoading* loadingNames = nullptr;
};

ObjectTableState& State() {
    static ObjectTableState state;
    return state;
}

void ResetObjectCounters() {
    State().nameCounter = -1;
    State().constructionCounter = 0;
    CQELObject::Registry().ResetCounters();
    CQELObject::SetLayoutFilter(0);
    SetPageTypeWord(0);
    ResetObjectDrawState();
}

void ApplyPositionModeToObjects(int positionMode) {
    for (int i = 0; i < CQELObject::GetCount(); ++i)
        if (CQELObject* object = CQELObject::GetAt(i))
            object->SetPlacementFlags(DWORD(positionMode));
}

// Copies at most `limit` characters and always terminates.
void CopyBounded(char* out, const char* text, size_t limit) {
    size_t length = text ? std::min(std::strlen(text), limit) : 0;
    if (length)
        std::memcpy(out, text, length);
    out[length] = '\0';
}

// True when an object other than `except` has the name, without regard to case.
bool NameClashes(const char* name, const CQELObject* except) {
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        if (object && object != except && CompareNoCaseAscii(object->GetName(), name) == 0)
            return true;
    }
    return false;
}

// Pointer comparison only: the item may already have been deleted by a
// cascade (a group's members go with the group).
template <typename T> bool IsListed(const T* item) {
    if (!item)
        return false;
    if constexpr (requires { T::Registry(); }) {
        const auto& registry = T::Registry();
        for (int i = 0; i < registry.GetCount(); ++i)
            if (registry.GetAt(i) == item)
                return true;
    } else {
        for (int i = 0; i < T::GetCount(); ++i)
            if (T::GetAt(i) == item)
                return true;
    }
    return false;
}

} // namespace

// ---- Hooks and services ----------------------------------------------------

void InstallObjectHistoryHooks(const ObjectHistoryHooks& hooks) {
    State().history = hooks;
}

int CountHistoryRefs(const CQELObject* object) {
    auto countRefs = State().history.countRefs;
    return countRefs ? countRefs(object) : 0;
}

void ClearHistoryRefs(const CQELObject* object) {
    if (auto clearRefs = State().history.clearRefs)
        clearRefs(object);
}

void InstallObjectShapeServices(const ObjectShapeServices& services) {
    State().services = services;
}

const ObjectShapeServices& GetObjectShapeServices() {
    return State().services;
}

// ---- Construction ------------------------------------------------------------

void CQELObject::JoinTableNumbered(bool nameReadNext) {
    // Named before it joins the table, so that the table files it once.
    ObjectTableState& state = State();
    ++state.nameCounter;
    // When no other object has the numbered name, it is the one the
    // numbering below would settle on at once, leaving the counter as it is:
    // the common case, taken without making the name again. While a file
    // loads, the names read so far mostly answer without a lookup.
    const ObjectNamesWhileLoading* loaded = state.loadingNames;
    const bool knownFree = state.nameCounter >= 0 && loaded && loaded->IsFree(state.nameCounter);
    if (knownFree && nameReadNext) {
        // The record's name is read into the field before any lookup could
        // see this one: it is not made at all.
        m_name[0] = '\0';
        Registry().InsertUnfiled(this);
        ++state.constructionCounter;
        return;
    }
    FormatNumberedName(m_name, sizeof m_name, kGeneratedBase, state.nameCounter);
    const bool nameFree = knownFree || (state.nameCounter >= 0 && !FindObjectByName(m_name));
    // A record's name replaces the one made here: it is filed when read.
    if (nameFree && nameReadNext)
        Registry().InsertUnfiled(this);
    else
        Registry().Insert(this);
    if (nameFree) {
        // Filed under its name already, or to be filed under the read one.
    } else if (state.nameCounter >= 0) {
        // What MakeUniqueName would find in the name just made, without
        // parsing it again: every object of a loaded file comes this way.
        char work[kNameBaseLength + 1];
        CopyBounded(work, kGeneratedBase, kNameBaseLength);
        NumberName(work, state.nameCounter, true, true);
    } else {
        char base[kNameSize];
        CopyBounded(base, m_name, kNameSize - 1);
        MakeUniqueName(base);
    }
    ++state.constructionCounter;
}

CQELObject::CQELObject() : CQELMain() {
    JoinTableNumbered(false);
    SetLink(kDefaultLinkAddress);
    m_placementFlags = DWORD(CQELMain::GetPositionMode());
    InitTransforms(true);
    m_saved.reset();
}

CQELObject::CQELObject(FromRecord) : CQELMain() {
    JoinTableNumbered(true);
    m_placementFlags = DWORD(CQELMain::GetPositionMode());
}

CQELObject::CQELObject(CQELGeometry** group, const CQELGeometry* source) : CQELMain() {
    ObjectTableState& state = State();
    const auto* sourceGroup = dynamic_cast<const CQELGroup*>(source);
    m_geometry = sourceGroup ? new CQELGroup(this, *sourceGroup) : new CQELGroup(this);
    NoteGeometryChange();
    if (group)
        *group = m_geometry;
    Registry().Insert(this);
    std::snprintf(m_name, sizeof m_name, "%s%d", kGeneratedBase, state.constructionCounter);
    Registry().NameChanged(this);
    char base[kNameSize];
    CopyBounded(base, m_name, kNameSize - 1);
    MakeUniqueName(base);
    ++state.constructionCounter;
    SetLink(kDefaultLinkAddress);
    m_placementFlags = DWORD(CQELMain::GetPositionMode());
    m_reRender = 0;
    ResetLayoutTransformB(false);
    ResetLayoutTransformA(false);
    m_outputBlock.Assign(CTransformBlock());
    m_saved.reset();
    m_lock = 0;
}

CQELObject::CQELObject(const CQELObject& source) : CQELMain() {
    Registry().Insert(this);
    ObjectTableState& state = State();
    char base[kNameSize];
    CopyBounded(base, source.m_name, kNameSize - 1);
    MakeUniqueName(base);
    ++state.constructionCounter;
    SetLink(kDefaultLinkAddress);
    m_placementFlags = DWORD(CQELMain::GetPositionMode());
    InitTransforms(true);
    m_saved.reset();

    if (const CQELGeometry* geometry = source.m_geometry) {
        const GeometryKindEntry* kind = FindGeometryKind(geometry->GetKind());
        if (kind && kind->copy) {
            try {
                m_geometry = kind->copy(*geometry, this);
            } catch (const std::bad_alloc&) {
                m_geometry = nullptr;
            }
            NoteGeometryChange();
        }
        // A copied table comes without an owner; the copy holds it.
        if (m_geometry && m_geometry->GetKind() == CQELGeometry::kKindTable &&
            !m_geometry->GetOwnerObject())
            m_geometry->SetOwnerObject(this);
    }
    if (source.m_shading)
        m_shading = new CQELAttribute(source.m_shading);
    // The sound table is fixed; when it is full the copy goes without.
    if (source.m_sound && !CQELSound::IsTableFull())
        m_sound = new CQELSound(source.m_sound);
    if (source.m_behaviour)
        m_behaviour = new CQELEvent(source.m_behaviour);
    if (source.m_action)
        m_action = new CQELAction(source.m_action);
    CopySettings(&source, false);
    CopyGroupRelations(&source);
}

// ---- Destruction -------------------------------------------------------------

CQELObject::~CQELObject() {
    // When the whole project is reset, the pages are already gone, and the
    // behaviours, actions and the other objects that could name this one go
    // right after it without reading what they name; detaching from each
    // and counting the users of each component for every object would take
    // time in the square of the project's size. Groups still let go of
    // their members, so that none outlives an object it lists.
    const bool wholeProjectGoes = CQELMain::IsResetting();
    ClearHistoryRefs(this);
    // A member that goes while its group's update waits hands it on.
    if (auto deferred =
            std::find(g_deferredGroupUpdates.begin(), g_deferredGroupUpdates.end(), this);
        deferred != g_deferredGroupUpdates.end()) {
        g_deferredGroups.erase(m_enclosingGroup);
        g_deferredGroupUpdates.erase(deferred);
    }

    // Out of every place that lists the object.
    if (auto removeFromTables = State().services.removeObjectFromTables)
        removeFromTables(this);
    if (wholeProjectGoes) {
        for (CQELGeometry* group : State().resetGroups)
            group->RemoveMember(this);
    } else {
        for (int i = 0; i < CQELScene::GetCount(); ++i)
            if (CQELScene* page = CQELScene::GetAt(i))
                page->RemoveObject(this);
        // Only a group, or a table if its kind were made a group kind,
        // has a member list to leave.
        const CQELRegistry<CQELGeometry>& geometries = CQELGeometry::Registry();
        const bool anyGroup = CQELGeometry::CountGroupInstances() > 0 ||
                              GeometryKindHasTrait(CQELGeometry::kKindTable, kGeometryTraitGroup);
        for (int i = 0; anyGroup && i < geometries.GetCount(); ++i) {
            CQELGeometry* geometry = geometries.GetAt(i);
            if (IsGroup(geometry))
                geometry->RemoveMember(this);
        }
        CQELAction::DetachObject(this);
        CQELEvent::DetachObject(this);
    }

    // A group or table that outlives its owner must not point at it.
    if (m_geometry && m_geometry->GetOwnerObject() == this)
        m_geometry->SetOwnerObject(nullptr);

    // Leaving the table first means that every other object is counted
    // below, and this one is not.
    CQELRegistry<CQELObject>& objects = Registry();
    objects.Remove(this);
    m_typeWord = 0;
    m_deleted = 0;

    // Components no one else uses go with the object; in a reset they all
    // go after the objects anyway.
    bool deleteShading = !wholeProjectGoes && m_shading &&
                         CQELAction::CountAttributeUsers(m_shading) == 0 &&
                         CountAttributeUsers(m_shading) == 0;
    bool deleteGeometry = !wholeProjectGoes && m_geometry &&
                          CQELAction::CountGeometryObjectUsers(m_geometry, nullptr) == 0 &&
                          CQELAction::CountGeometryUsers(m_geometry) == 0 &&
                          CQELEvent::CountGeometryUsers(m_geometry) == 0 &&
                          CountGeometryUsers(m_geometry) == 0;
    bool deleteBehaviour = !wholeProjectGoes && m_behaviour &&
                           CQELEvent::CountChainUsers(m_behaviour) == 0 &&
                           CountEventUsers(m_behaviour) == 0;
    bool deleteAction = !wholeProjectGoes && m_action &&
                        CQELEvent::CountActionUsers(m_action) == 0 &&
                        CountActionUsers(m_action) == 0;
    bool deleteSound = !wholeProjectGoes && m_sound && CountSoundUsers(m_sound) == 0;

    if (!wholeProjectGoes && m_trigger && m_trigger != this && IsListed(m_trigger))
        UpdateTriggerMark(m_trigger, this, false);

    // The other objects forget this one.
    for (int i = 0; !wholeProjectGoes && i < objects.GetCount(); ++i) {
        CQELObject* other = objects.GetAt(i);
        if (!other)
            continue;
        if (other->m_attachedTo == this)
            other->m_attachedTo = nullptr;
        if (other->m_follower == this)
            other->m_follower = nullptr;
        if (other->m_trigger == this)
            other->m_trigger = nullptr;
    }

    SetLink(nullptr);
    delete[] m_linkTitle;
    delete[] m_linkAttributes;
    m_linkTitle = m_linkAttributes = nullptr;

    // Each deletion may cascade (a group takes its members, and they their
    // components), so every item is looked up again before it goes.
    if (deleteShading && IsListed(m_shading))
        delete m_shading;
    if (deleteSound && IsListed(m_sound))
        delete m_sound;
    if (deleteGeometry && IsListed(m_geometry)) {
        // The objects were counted above from position 1 on; the default
        // object at 0 is checked here.
        const CQELObject* first = objects.GetAt(0);
        if (!first || first->m_geometry != m_geometry)
            m_geometry->MarkUnusedByObjects();
        delete m_geometry;
    }
    if (deleteBehaviour && IsListed(m_behaviour))
        delete m_behaviour;
    if (deleteAction && IsListed(m_action))
        delete m_action;
    m_shading = nullptr;
    m_sound = nullptr;
    m_geometry = nullptr;
    NoteGeometryChange();
    m_behaviour = nullptr;
    m_action = nullptr;

    if (State().nameCounter >= 0)
        --State().nameCounter;
    m_rare.reset();
}

// ---- Object table ------------------------------------------------------------

constinit ProcessLifetime<CQELRegistry<CQELObject>> CQELObject::s_registry{kRegistryGrowth};

int CQELObject::GetNameCounter() {
    return State().nameCounter;
}

int CQELObject::GetConstructionCounter() {
    return State().constructionCounter;
}

CQELObject* FindObjectByName(const char* name) {
    return CQELObject::FindByName(name);
}

int GetObjectIndex(const CQELObject* object) {
    if (!object)
        return 0;
    // Every object joins the table when it is made and the table keeps its
    // position up to date; element 0 is written as none.
    const int index = object->GetRegistryIndex();
    return index >= 1 && CQELObject::GetAt(index) == object ? index : 0;
}

void DeleteAllObjects() {
    std::vector<CQELGeometry*>& groups = State().resetGroups;
    groups.clear();
    if (CQELMain::IsResetting()) {
        const CQELRegistry<CQELGeometry>& geometries = CQELGeometry::Registry();
        for (int i = 0; i < geometries.GetCount(); ++i) {
            CQELGeometry* geometry = geometries.GetAt(i);
            if (IsGroup(geometry))
                groups.push_back(geometry);
        }
    }
    CQELObject::Registry().DeleteAll();
    groups.clear();
    State().constructionCounter = 0;
    State().nameCounter = -1;
}

int CQELObject::CountUses(bool includeHistory) const {
    std::vector<int> pages;
    for (int i = CQELScene::GetCount() - 1; i >= 1; --i)
        pages.push_back(i);
    return CountUses(includeHistory, pages);
}

int CQELObject::CountUses(bool includeHistory, const std::vector<int>& pages) const {
    int uses = 0;
    if (includeHistory) {
        if (m_deleted)
            ++uses;
        if (CountHistoryRefs(this) > 0)
            ++uses;
    }
    bool hasComponents = m_geometry || m_shading || m_sound || m_behaviour || m_action;
    if (!hasComponents)
        return uses;
    CQELObject* self = const_cast<CQELObject*>(this);
    int pageUses = 0;
    for (int i : pages)
        if (CQELScene* page = CQELScene::GetAt(i); page && page->ContainsObject(self, 0))
            ++pageUses;
    uses += pageUses;
    if (uses != 0 || !m_geometry || m_geometry->GetKind() != CQELGeometry::kKindForm)
        return uses;

    // A form control off every page still counts where its form is in use.
    constexpr int kFormHolderSubtype = 10;
    const bool holder = m_geometry->GetFormType() == kFormHolderSubtype;
    const int formId = holder ? m_geometry->GetFormId() : 0;
    for (int i = CQELScene::GetCount() - 1; i >= 1; --i) {
        CQELScene* page = CQELScene::GetAt(i);
        if (!page)
            continue;
        bool used = holder ? page->CountFormControls(formId) > 0 : page->UsesGeometry(m_geometry);
        if (used)
            ++uses;
    }
    return uses;
}

int CountUnusedObjects() {
    // Every object's count asks every page; a page with an index can hold
    // only the objects in it, so each object asks those of such pages that
    // hold it and the pages without an index, last page first as before.
    // Each object's holding pages are a chain through `links`, in the
    // order the pages were met; most objects sit on one page.
    struct Link {
        int page;
        int next;
    };
    struct Chain {
        int first = -1;
        int last = -1;
    };
    PointerMap<const CQELObject*, Chain> holders;
    holders.reserve(size_t(std::max(CQELObject::GetCount(), 0)));
    std::vector<Link> links;
    std::vector<int> unindexed;
    for (int i = CQELScene::GetCount() - 1; i >= 1; --i) {
        const CQELScene* page = CQELScene::GetAt(i);
        if (!page)
            continue;
        if (const auto* held = page->IndexedHeldObjects()) {
            for (const CQELObject* object : *held) {
                Chain& chain = holders[object];
                const int link = int(links.size());
                links.push_back({i, -1});
                if (chain.last >= 0)
                    links[size_t(chain.last)].next = link;
                else
                    chain.first = link;
                chain.last = link;
            }
        } else {
            unindexed.push_back(i);
        }
    }
    std::vector<int> pages;
    int count = 0;
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        if (!object)
            continue;
        pages.clear();
        if (const Chain* chain = holders.find(object))
            for (int link = chain->first; link >= 0; link = links[size_t(link)].next)
                pages.push_back(links[size_t(link)].page);
        if (!unindexed.empty()) {
            const size_t middle = pages.size();
            pages.insert(pages.end(), unindexed.begin(), unindexed.end());
            std::inplace_merge(pages.begin(), pages.begin() + std::ptrdiff_t(middle), pages.end(),
                               std::greater<int>());
        }
        if (object->CountUses(false, pages) == 0)
            ++count;
    }
    return count;
}

int DeleteUnusedObjects() {
    int deleted = 0;
    for (int i = CQELObject::GetCount() - 1; i >= 1; --i) {
        // A deletion may take others with it (a group's members).
        if (i >= CQELObject::GetCount())
            continue;
        CQELObject* object = CQELObject::GetAt(i);
        if (object && object->CountUses(false) == 0) {
            delete object;
            ++deleted;
        }
    }
    return deleted;
}

namespace {

// Page objects from position 1 on for which `uses` holds.
template <typename Uses> int CountObjectsThat(Uses uses) {
    const CQELRegistry<CQELObject>& objects = CQELObject::Registry();
    int count = 0;
    for (int i = 1; i < objects.GetCount(); ++i)
        if (const CQELObject* object = objects.GetAt(i); object && uses(*object))
            ++count;
    return count;
}

} // namespace

int CountGeometryUsers(const CQELGeometry* geometry) {
    return CountObjectsThat([geometry](const CQELObject& object) {
        return object.GetGeometry() == geometry || object.GetEnclosingGroup() == geometry;
    });
}

int CountActionUsers(const CQELAction* action) {
    return CountObjectsThat(
        [action](const CQELObject& object) { return object.GetAction() == action; });
}

int CountEventUsers(const CQELEvent* behaviour) {
    return CountObjectsThat(
        [behaviour](const CQELObject& object) { return object.GetEvent() == behaviour; });
}

int CountAttributeUsers(const CQELAttribute* shading) {
    return CountObjectsThat(
        [shading](const CQELObject& object) { return object.GetAttribute() == shading; });
}

int CountSoundUsers(const CQELSound* sound) {
    return CountObjectsThat(
        [sound](const CQELObject& object) { return object.GetSound() == sound; });
}

int CountImageUsers(const CImage* image) {
    int count = 0;
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        if (!object || object->IsDeleted())
            continue;
        const CQELGeometry* geometry = object->GetGeometry();
        if (geometry && geometry->GetKind() == CQELGeometry::kKindImage &&
            geometry->GetImage() == image)
            ++count;
    }
    return count;
}

// ---- Names -------------------------------------------------------------------

char* CQELObject::MakeUniqueName(const char* base) {
    char work[kNameBaseLength + 1];
    CopyBounded(work, base, kNameBaseLength);
    int length = int(std::strlen(work));
    int trailing = 1;
    bool hadNumber = SplitTrailingNumber(work, length, trailing) != FALSE;
    // Wide enough that a number read at the largest int still counts up.
    long long number = hadNumber ? trailing : 1;
    int& counter = State().nameCounter;
    bool counterRule = std::strcmp(work, kGeneratedBase) == 0;
    if (counterRule) {
        // A counter lowered below 0 by deletions would give "obj-1", which no
        // script identifier allows.
        number = std::max(counter, 0);
    } else if (!hadNumber && FindObjectByName(work) == this) {
        CopyBounded(m_name, work, kNameSize - 1);
        Registry().NameChanged(this);
        return m_name;
    }
    return NumberName(work, number, counterRule);
}

char* CQELObject::NumberName(char* work, long long number, bool counterRule, bool firstTaken) {
    int& counter = State().nameCounter;
    const ObjectNamesWhileLoading* loaded = counterRule ? State().loadingNames : nullptr;
    char candidate[kNameSize] = {};
    for (int attempt = 0; attempt < kMaxNameNumber; ++attempt) {
        char digits[24];
        int digitCount = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
        if (int(std::strlen(work)) + digitCount >= kNameBaseLength)
            work[std::max(kMaxGeneratedNameLength - digitCount, 0)] = '\0';
        FormatNumberedName(candidate, sizeof candidate, work, number);
        // The caller found the first candidate taken already. While a file
        // loads, the object being made is the only one not noted yet: a
        // generated name no noted object holds is free for it.
        bool taken = true;
        if (attempt != 0 || !firstTaken) {
            if (loaded && std::strcmp(work, kGeneratedBase) == 0 && loaded->IsFree(number)) {
                taken = false;
            } else {
                const CQELObject* found = FindObjectByName(candidate);
                taken = found && found != this;
            }
        }
        if (!taken)
            break;
        ++number;
        if (counter >= kMaxNameNumber)
            counter = 0;
    }
    CopyBounded(m_name, candidate, kMaxGeneratedNameLength);
    Registry().NameChanged(this);
    if (counterRule && counter < number)
        counter = int(std::min<long long>(number + 1, kMaxNameNumber));
    return m_name;
}

// ---- Names while a file loads ----------------------------------------------

namespace {

// The number of a generated name as the name counter writes it ("obj0",
// "obj12"; not "obj012" or "obj-1"), saturated past what any counter reaches.
bool ParseGeneratedNumber(const char* name, long long& number) {
    // Every record's name comes this way: compared in place, without calls.
    constexpr size_t kBaseLength = std::char_traits<char>::length(kGeneratedBase);
    for (size_t i = 0; i < kBaseLength; ++i)
        if (name[i] != kGeneratedBase[i])
            return false;
    const char* at = name + kBaseLength;
    if (at[0] == '0' && at[1])
        return false;
    // More digits than any counter reaches stand for a number beyond it.
    constexpr int kKeptDigits = 15;
    unsigned long long value = 0;
    int digitCount = 0;
    for (; unsigned(*at - '0') <= 9; ++at)
        if (++digitCount <= kKeptDigits)
            value = value * 10 + unsigned(*at - '0');
    if (*at || digitCount == 0)
        return false;
    number = digitCount <= kKeptDigits ? (long long)value : 1LL << 50;
    return true;
}

} // namespace

ObjectNamesWhileLoading::ObjectNamesWhileLoading(long long records) {
    const int listed = CQELObject::GetCount();
    // Room for the numbers a project of this size is likely to hold; names
    // beyond it are kept by their largest number.
    const long long numbers = 2 * (std::max(records, 0LL) + listed) + 64;
    m_held.assign(size_t(numbers + 63) / 64, 0);
    for (int i = 0; i < listed; ++i)
        if (const CQELObject* object = CQELObject::GetAt(i))
            Note(*object);
    m_outer = const_cast<ObjectNamesWhileLoading*>(State().loadingNames);
    State().loadingNames = this;
}

ObjectNamesWhileLoading::~ObjectNamesWhileLoading() {
    State().loadingNames = m_outer;
}

void ObjectNamesWhileLoading::Note(const CQELObject& object) {
    long long number = 0;
    if (!ParseGeneratedNumber(object.GetName(), number))
        return;
    if (size_t(number) < m_held.size() * 64)
        m_held[size_t(number) / 64] |= uint64_t(1) << (number % 64);
    else
        m_largestBeyond = std::max(m_largestBeyond, number);
}

bool ObjectNamesWhileLoading::IsFree(long long number) const {
    if (number < 0)
        return false;
    if (size_t(number) < m_held.size() * 64)
        return (m_held[size_t(number) / 64] >> (number % 64) & 1) == 0;
    return number > m_largestBeyond;
}

int CQELObject::SetName(const char* text) {
    char safe[kMaxSafeNameLength + 1];
    MakeSafeIdentifier(safe, text ? text : "", kMaxSafeNameLength);
    if (!safe[0])
        return -1;
    safe[kMaxSetNameLength] = '\0';
    for (int i = 0; i < GetCount(); ++i) {
        const CQELObject* object = GetAt(i);
        if (!object || i == m_index || CompareNoCaseAscii(object->m_name, safe) != 0)
            continue;
        // A clash with the default element answers its index, 0, and still
        // keeps the old name.
        return i;
    }
    CopyBounded(m_name, safe, kNameSize - 1);
    Registry().NameChanged(this);
    return 0;
}

bool CQELObject::MakeUniqueWithLetter(char* name) const {
    if (!NameClashes(name, this))
        return true;
    static constexpr char kSuffixes[] = "abcdefghijklmnopqrstuvwxyz012345678";
    size_t length = std::strlen(name);
    for (const char* suffix = kSuffixes; *suffix; ++suffix) {
        name[length] = *suffix;
        name[length + 1] = '\0';
        if (!NameClashes(name, this))
            return true;
    }
    name[length] = '9';
    name[length + 1] = '\0';
    return false;
}

bool CQELObject::MakeDeletedName() {
    char work[kWorkNameSize];
    CopyBounded(work, m_name, kNameSize - 1);
    std::strncat(work, kDeletedSuffix, sizeof work - std::strlen(work) - 2);
    bool unique = MakeUniqueWithLetter(work);
    CopyBounded(m_name, work, kNameSize - 1);
    Registry().NameChanged(this);
    return unique;
}

bool CQELObject::RestoreDeletedName() {
    char work[kNameSize];
    CopyBounded(work, m_name, kNameSize - 1);
    if (char* suffix = std::strchr(work, kDeletedSuffix[0]))
        *suffix = '\0';
    char safe[kNameBaseLength + 2];
    MakeSafeIdentifier(safe, work, kNameBaseLength);
    bool unique = MakeUniqueWithLetter(safe);
    CopyBounded(m_name, safe, kNameSize - 1);
    Registry().NameChanged(this);
    return unique;
}

int NormalizeObjectNames() {
    int changed = 0;
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (!object)
            continue;
        char safe[CQELObject::kNameBaseLength + 2];
        MakeSafeIdentifier(safe, object->GetName(), CQELObject::kNameBaseLength);
        // A name without letters would become empty; it is left as it is.
        if (!safe[0])
            continue;
        for (char* c = safe; *c; ++c)
            *c = char(std::tolower(static_cast<unsigned char>(*c)));
        if (!object->MakeUniqueWithLetter(safe))
            continue;
        if (std::strcmp(safe, object->GetName()) != 0)
            ++changed;
        std::strcpy(object->m_name, safe);
        CQELObject::Registry().NameChanged(object);
    }

    // Objects 1 .. count - 1 in byte order of their names, renumbered.
    CQELRegistry<CQELObject>& registry = CQELObject::Registry();
    std::vector<CQELObject*> objects;
    for (int i = 1; i < registry.GetCount(); ++i)
        objects.push_back(registry.GetAt(i));
    std::stable_sort(objects.begin(), objects.end(), [](CQELObject* a, CQELObject* b) {
        if (!a || !b)
            return !a && b;
        return std::strcmp(a->GetName(), b->GetName()) < 0;
    });
    while (registry.GetCount() > 1)
        registry.Remove(registry.GetAt(registry.GetCount() - 1));
    for (CQELObject* object : objects)
        if (object)
            registry.Insert(object);
    return changed;
}

// ---- Components and groups ----------------------------------------------------

void CQELObject::SetGeometry(CQELGeometry* geometry) {
    if (!geometry || geometry->GetKind() != CQELGeometry::kKindTable) {
        m_geometry = geometry;
        NoteGeometryChange();
        return;
    }
    // A table that already holds this object as a cell stays as it is.
    if (GetTopGroupObject() == geometry->GetOwnerObject())
        return;
    if (!geometry->GetOwnerObject())
        geometry->SetOwnerObject(this);
    m_geometry = geometry;
    NoteGeometryChange();
}

namespace {

// Each geometry's owner as a walk of the table from the end finds it, for
// the table as it stood when they were gathered: publishing asks for the
// owners of every member of every group, and a walk each time costs the
// whole table.
struct GeometryOwners {
    unsigned long long geometryChanges = 0;
    unsigned long long tableChanges = 0;
    const void* table = nullptr;
    bool gathered = false;
    PointerMap<const CQELGeometry*, CQELObject*> owners;
};

GeometryOwners& Owners() {
    static GeometryOwners owners;
    return owners;
}

unsigned long long g_geometryChanges = 0;

// Settled over a project none of whose listed objects is in a group or
// table: nothing was built, and a question (from an object outside the
// table) walks the tables and keeps nothing.
bool g_groupWalksReadOnly = false;

} // namespace

void CQELObject::NoteGeometryChange() {
    ++g_geometryChanges;
}

CQELObject* CQELObject::FindGeometryOwner(const CQELGeometry* group) {
    GeometryOwners& cache = Owners();
    const CQELRegistry<CQELObject>& table = Registry();
    if (g_groupWalksReadOnly) {
        for (int i = table.GetCount() - 1; i >= 0; --i)
            if (CQELObject* object = table.GetAt(i); object && object->m_geometry == group)
                return group ? object : nullptr;
        return nullptr;
    }
    if (!cache.gathered || cache.geometryChanges != g_geometryChanges ||
        cache.tableChanges != table.GetChangeCount() || cache.table != &table) {
        cache.owners.clear();
        cache.owners.reserve(size_t(std::max(table.GetCount(), 0)));
        // Later positions overwrite earlier ones: the last holder wins.
        for (int i = 0; i < table.GetCount(); ++i) {
            CQELObject* object = table.GetAt(i);
            if (object && object->m_geometry)
                cache.owners[object->m_geometry] = object;
        }
        cache.geometryChanges = g_geometryChanges;
        cache.tableChanges = table.GetChangeCount();
        cache.table = &table;
        cache.gathered = true;
    }
    CQELObject* const* found = cache.owners.find(group);
    return found ? *found : nullptr;
}

namespace {

// Whether a group pointer (possibly dangling) is still a listed geometry.
// Publishing asks this for every group member many times while the table
// stands still, so a settled table is answered from a set of its entries;
// while it keeps changing (a deletion cascade) each question walks the
// table as before, which costs less than rebuilding a set every time.
struct ListedGeometries {
    const void* table = nullptr;
    unsigned long long changes = ~0ull;
    unsigned long long lastAsked = ~0ull;
    bool built = false;
    PointerSet<const CQELGeometry*> items;
};

bool IsListedGeometry(const CQELGeometry* group) {
    static ListedGeometries cache;
    if (g_groupWalksReadOnly)
        return IsListed(group);
    const auto& table = CQELGeometry::Registry();
    const unsigned long long changes = table.GetChangeCount();
    if (cache.built && cache.table == &table && cache.changes == changes)
        return cache.items.contains(group);
    // The second question in a row against the same table builds the set.
    if (cache.lastAsked == changes && cache.table == &table) {
        cache.items.clear();
        cache.items.reserve(size_t(std::max(table.GetCount(), 0)));
        for (int i = 0; i < table.GetCount(); ++i)
            cache.items.insert(table.GetAt(i));
        cache.changes = changes;
        cache.built = true;
        return cache.items.contains(group);
    }
    cache.table = &table;
    cache.lastAsked = changes;
    cache.built = false;
    return IsListed(group);
}

} // namespace

CQELObject::SettledGroupCaches::SettledGroupCaches() {
    // Only an object in a group or table asks: over a project without one,
    // building the caches for every object would be work for nothing.
    const CQELRegistry<CQELObject>& table = Registry();
    bool grouped = false;
    for (int i = 0; i < table.GetCount() && !grouped; ++i)
        if (const CQELObject* object = table.GetAt(i))
            grouped = object->m_enclosingGroup != nullptr;
    if (!grouped) {
        g_groupWalksReadOnly = true;
        return;
    }
    // The listed-geometry set is built at the second question in a row.
    IsListedGeometry(nullptr);
    IsListedGeometry(nullptr);
    FindGeometryOwner(nullptr);
}

CQELObject::SettledGroupCaches::~SettledGroupCaches() {
    g_groupWalksReadOnly = false;
}

CQELObject* CQELObject::GetTopGroupObject() {
    if (m_geometry)
        m_geometry->PurgeInvalidMembers(nullptr);
    if (!m_enclosingGroup)
        return this;
    // Chains are short: the owners met so far are searched in a short list,
    // and only a long chain (a damaged file can make one as long as the
    // table) moves them into a set.
    constexpr size_t kShortChain = 32;
    std::vector<const CQELObject*> visited;
    std::unordered_set<const CQELObject*> visitedMany;
    auto seen = [&](const CQELObject* owner) {
        if (visited.size() < kShortChain)
            return std::find(visited.begin(), visited.end(), owner) != visited.end();
        return visitedMany.count(owner) != 0;
    };
    auto remember = [&](const CQELObject* owner) {
        visited.push_back(owner);
        if (visited.size() == kShortChain)
            visitedMany.insert(visited.begin(), visited.end());
        else if (visited.size() > kShortChain)
            visitedMany.insert(owner);
    };
    CQELObject* current = this;
    for (;;) {
        CQELGeometry* group = current->m_enclosingGroup;
        if (!group)
            break;
        // Compared by address: a group deleted meanwhile may be dangling.
        if (!IsListedGeometry(group) || group == CQELGeometry::GetAt(0)) {
            current->m_enclosingGroup = nullptr;
            break;
        }
        try {
            group->PurgeInvalidMembers(nullptr);
        } catch (const CException&) {
            current->m_enclosingGroup = nullptr;
            break;
        }
        CQELObject* owner = FindGeometryOwner(group);
        if (!owner || seen(owner) || owner == current ||
            (owner->m_enclosingGroup && owner->m_enclosingGroup == current->m_geometry)) {
            current->m_enclosingGroup = nullptr;
            break;
        }
        remember(owner);
        current = owner;
    }
    return current;
}

CQELObject::ParentGroupUpdateBatch::ParentGroupUpdateBatch() {
    ++g_groupUpdateBatches;
}

CQELObject::ParentGroupUpdateBatch::~ParentGroupUpdateBatch() {
    if (--g_groupUpdateBatches > 0)
        return;
    std::vector<CQELObject*> pending;
    pending.swap(g_deferredGroupUpdates);
    g_deferredGroups.clear();
    for (CQELObject* object : pending)
        object->UpdateParentGroups();
}

void CQELObject::UpdateParentGroups() {
    if (!m_geometry || !m_enclosingGroup)
        return;
    if (g_groupUpdateBatches > 0) {
        if (g_deferredGroups.insert(m_enclosingGroup).second)
            g_deferredGroupUpdates.push_back(this);
        return;
    }
    // Groups loaded from a damaged file may enclose each other; no chain is
    // longer than the table.
    CQELObject* current = this;
    for (int steps = GetCount(); current && current->m_enclosingGroup && steps > 0; --steps) {
        CQELGeometry* group = current->m_enclosingGroup;
        group->RecalcBounds();
        CQELObject* owner = nullptr;
        for (int i = 0; i < GetCount(); ++i) {
            CQELObject* object = GetAt(i);
            if (object && object->m_geometry == group) {
                owner = object;
                break;
            }
        }
        if (!owner || owner == current) {
            current->m_enclosingGroup = nullptr;
            return;
        }
        current = owner;
    }
}

void CQELObject::ShareComponents(const CQELObject* source, bool keepTrigger) {
    if (!source)
        return;
    m_geometry = source->m_geometry;
    NoteGeometryChange();
    m_shading = source->m_shading;
    m_sound = source->m_sound;
    m_behaviour = source->m_behaviour;
    m_action = source->m_action;
    CopySettings(source, keepTrigger);
}

void CQELObject::CopySettings(const CQELObject* source, bool keepTrigger) {
    if (!source || source == this)
        return;
    CopyBlockValues(m_desktopBlock, source->m_desktopBlock);
    CTransformBlock mobile = m_mobileBlock.Get();
    CopyBlockValues(mobile, source->m_mobileBlock.Get());
    m_mobileBlock.Assign(mobile);
    m_linkFlags = source->m_linkFlags;
    m_linkKind = source->m_linkKind;
    m_linkPage = source->m_linkPage;
    SetLink(source->m_linkAddress);
    ReplaceText(m_linkTitle, source->m_linkTitle);
    ReplaceText(m_linkAttributes, source->m_linkAttributes);
    m_behaviourFlags = source->m_behaviourFlags;
    m_cssLayoutFlags = source->m_cssLayoutFlags;
    if (keepTrigger) {
        SetReferencedObject(source->m_trigger);
    } else if (source->m_trigger == source) {
        SetReferencedObject(const_cast<CQELObject*>(source));
    } else {
        SetReferencedObject(nullptr);
        m_behaviourFlags &= ~kTriggerSettings;
    }
    m_initialValue = source->m_initialValue;
    m_lock = source->m_lock;
    m_antiAliasing = source->m_antiAliasing;
    m_reRender = source->m_reRender;
    m_placementFlags = source->m_placementFlags;
    m_outputFlags = source->m_outputFlags;
    m_imageNamingFlags = source->m_imageNamingFlags;
    m_reservedWordB = source->m_reservedWordB;
    m_textScales = source->m_textScales;
    ResetOutputBlock();
    if (!source->m_rare) {
        m_rare.reset();
        return;
    }
    const RareFields& from = source->Rare();
    RareFields& rare = RareForWrite();
    rare.accessKey = from.accessKey;
    std::copy(std::begin(from.reservedWords), std::end(from.reservedWords),
              std::begin(rare.reservedWords));
    rare.code = from.code;
    try {
        rare.extraData = from.extraData;
    } catch (const std::bad_alloc&) {
        rare.extraData.clear();
    }
}

void CQELObject::CopyGroupRelations(const CQELObject* source) {
    if (!source)
        return;
    constexpr DWORD kOwnTriggerSettings = 0x700 | 0x3E000;
    if (source->m_trigger == source && (source->m_behaviourFlags & kOwnTriggerSettings))
        SetReferencedObject(this);
    if (IsContainer(m_geometry) && IsContainer(source->m_geometry))
        CQELGroup::CopyMemberRelations(source->m_geometry, m_geometry);
}

int CQELObject::PasteGroupMembers(const CQELObject* sourceGroupObject, int position) {
    if (!sourceGroupObject || !m_geometry)
        return 0;
    const CQELGeometry* group = sourceGroupObject->m_geometry;
    if (!IsGroup(group))
        return 0;
    int pasted = 0;
    group->ForEachMember([&](CQELObject* member) {
        if (!member)
            return;
        CQELObject* clone = new CQELObject();
        clone->ShareComponents(member, false);
        int at = position;
        m_geometry->InsertMember(at, clone);
        position = at + 1;
        ++pasted;
    });
    CopySettings(sourceGroupObject, false);
    CopyGroupRelations(sourceGroupObject);
    return pasted;
}

// ---- Links -------------------------------------------------------------------

namespace {

// The default address, which most objects keep: they point at this one copy.
const char* const kSharedDefaultLink = CQELObject::kDefaultLinkAddress;

bool IsDefaultLink(const char* address) {
    return address && std::strcmp(address, kSharedDefaultLink) == 0;
}

void FreeLink(const char* address) {
    if (address != kSharedDefaultLink)
        delete[] address;
}

} // namespace

void CQELObject::SetLink(const char* address) {
    const char* previous = m_linkAddress;
    m_linkAddress = IsDefaultLink(address) ? kSharedDefaultLink : CopyText(address);
    FreeLink(previous);
}

void CQELObject::TakeLink(char* address) {
    const char* previous = m_linkAddress;
    if (IsDefaultLink(address)) {
        delete[] address;
        m_linkAddress = kSharedDefaultLink;
    } else {
        m_linkAddress = address;
    }
    FreeLink(previous);
}

void CQELObject::SetLinkTitle(const char* title) {
    ReplaceText(m_linkTitle, title);
}

void CQELObject::SetLinkAttributes(const char* attributes) {
    ReplaceText(m_linkAttributes, attributes);
}

// The project reset deletes every object; the test reset also restarts the
// counters and clears the view's filter.
void CQELObject::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistryObjects, &DeleteAllObjects);
    CQELMain::InstallCounterReset(kRegistryObjects, &ResetObjectCounters);
    CQELMain::InstallApplyPositionMode(&ApplyPositionModeToObjects);
}
