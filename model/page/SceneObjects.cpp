// The object list of a page: slot 0 holds the default object, the page's
// objects follow in drawing order (the last on top). Group members and
// table cells are listed after their container.
#include "model/page/QELScene.h"

#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/base/Exceptions.h"

#include <optional>
#include <unordered_set>

namespace {

bool IsValidListEntry(const CQELObject* object) {
    if (!object)
        return false;
    int index = object->GetRegistryIndex();
    return index >= 1 && index < CQELObject::GetCount();
}

// The outermost owner of the groups around an object, climbing at most
// kMaxGroupClimb steps; the object itself when it lies in no group.
CQELObject* OutermostGroupOwner(CQELObject* object) {
    CQELObject* owner = object;
    for (int step = 0; step < CQELScene::kMaxGroupClimb; ++step) {
        CQELGeometry* group = owner->GetEnclosingGroup();
        if (!group)
            break;
        CQELObject* next = group->GetOwnerObject();
        if (!next || next == owner)
            break;
        owner = next;
    }
    return owner;
}

// Nesting depth of AddObject through groups and tables; a container that
// holds itself, however deeply, stops here.
int g_addDepth = 0;

// While a container's members go onto a page, the objects the page lists,
// so that each member's "already listed?" is not a walk over the list.
struct ListedWhileAdding {
    const CQELScene* page = nullptr;
    std::unordered_set<const CQELObject*> objects;
};
ListedWhileAdding* g_listedWhileAdding = nullptr;
// Fewer members than this are looked for on the list itself.
constexpr int kMembersWorthListing = 16;

} // namespace

void CQELScene::SetSlotCount(int count) {
    if (count < 0)
        AfxThrowInvalidArgException();
    m_objects.SetSize(count);
    m_slotCount = count;
    DropQueryIndex();
}

void CQELScene::SetSlot(int position, CQELObject* object) {
    m_objects.SetAt(position, object);
    DropQueryIndex();
}

int CQELScene::AddObject(CQELObject* object) {
    if (!object)
        return m_usedCount;
    ListedWhileAdding* known =
        g_listedWhileAdding && g_listedWhileAdding->page == this ? g_listedWhileAdding : nullptr;
    const bool listed = known ? known->objects.count(object) != 0 : ContainsObject(object, 1);
    if (!listed) {
        ++m_usedCount;
        if (m_usedCount >= m_slotCount)
            SetSlotCount(m_slotCount + kSlotGrowth);
        m_objects[m_usedCount - 1] = object;
        m_currentObject = m_usedCount - 1;
        DropQueryIndex();
        if (known)
            known->objects.insert(object);
    }
    CQELGeometry* geometry = object->GetGeometry();
    if (IsContainer(geometry) && g_addDepth <= kMaxGroupClimb) {
        // The outermost container of this call lists the page once; the
        // list is cleaned of dead entries first, as a walk would have done.
        std::optional<AddBatch> batch;
        if (!known && geometry->GetMemberCount() > kMembersWorthListing)
            batch.emplace(this);
        ++g_addDepth;
        // A table's members are its cells; its caption is not one of them.
        geometry->ForEachMember([&](CQELObject* member) {
            if (member && member != object)
                AddObject(member);
        });
        --g_addDepth;
    }
    return m_usedCount;
}

CQELScene::AddBatch::AddBatch(CQELScene* page) : m_previous(g_listedWhileAdding) {
    if (!page || (g_listedWhileAdding && g_listedWhileAdding->page == page))
        return;
    // The list is cleaned of dead entries first, as a walk would have done.
    for (int i = page->m_usedCount - 1; i >= 1; --i)
        if (i < page->m_usedCount &&
            !IsValidListEntry(static_cast<CQELObject*>(page->m_objects[i])))
            page->RemoveObject(static_cast<CQELObject*>(page->m_objects[i]));
    auto* own = new ListedWhileAdding;
    own->page = page;
    for (int i = 1; i < page->m_usedCount && i < page->m_objects.GetSize(); ++i)
        own->objects.insert(static_cast<CQELObject*>(page->m_objects[i]));
    m_own = own;
    g_listedWhileAdding = own;
}

CQELScene::AddBatch::~AddBatch() {
    g_listedWhileAdding = static_cast<ListedWhileAdding*>(m_previous);
    delete static_cast<ListedWhileAdding*>(m_own);
}

int CQELScene::RemoveObject(CQELObject* object) {
    if (m_usedCount <= 0)
        return m_usedCount;
    DropQueryIndex();
    if (g_listedWhileAdding && g_listedWhileAdding->page == this)
        g_listedWhileAdding->objects.erase(object);
    int next = 1;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* listed = static_cast<CQELObject*>(m_objects[i]);
        if (listed == object) {
            if (m_currentObject != 0 && m_currentObject == next)
                --m_currentObject;
            continue;
        }
        m_objects[next++] = listed;
    }
    if (object && m_scrollObject == object)
        m_scrollObject = nullptr;
    m_usedCount = next;
    if (m_slotCount >= m_usedCount + kSpareSlotsBeforeShrink)
        SetSlotCount(m_slotCount - kSlotGrowth);
    return m_usedCount;
}

bool CQELScene::ListedObjectHolds(CQELObject* listed, CQELObject* candidate) {
    if (listed == candidate)
        return true;
    CQELGeometry* container = listed->GetGeometry();
    if (!IsContainer(container))
        return false;
    return container->CountGeometryUses(candidate->GetGeometry()) != 0 &&
           container->CountObjectUses(candidate) != 0;
}

BOOL CQELScene::ContainsObject(CQELObject* object, int mode) {
    if (!object || m_usedCount > m_objects.GetSize())
        return FALSE;
    // Only an object on the list or inside a listed container can be found;
    // the walk below decides for those.
    if (const SceneQueryIndex* index = QueryIndex()) {
        if (mode == 1 && !index->listed.contains(object))
            return FALSE;
        if ((mode == 0 || mode == 2) && !index->held.contains(object))
            return FALSE;
        // A listed object is found at its own place at the latest, and
        // only the nested-group rule of mode 2 can say otherwise: without
        // containers on the list, nothing else holds it.
        if (mode != 2 && mode != 4 && index->listed.contains(object))
            return TRUE;
        if (mode == 2 && !index->anyContainer && index->listed.contains(object) &&
            !object->GetEnclosingGroup())
            return TRUE;
    }

    CArray<CQELObject*, CQELObject*> candidates;
    if (mode == 4) {
        CQELGeometry* group = object->GetGeometry();
        if (!IsGroup(group))
            return FALSE;
        group->ForEachMember([&](CQELObject* member) {
            if (member)
                candidates.Add(member);
        });
    } else {
        candidates.Add(object);
    }

    for (INT_PTR c = 0; c < candidates.GetSize(); ++c) {
        CQELObject* candidate = candidates[c];
        bool found = false;
        int position = 1;
        while (!found && position < m_usedCount) {
            auto* listed = static_cast<CQELObject*>(m_objects[position]);
            if (!IsValidListEntry(listed)) {
                RemoveObject(listed);
                continue;
            }
            ++position;
            if (mode == 1 || mode == 4) {
                found = listed == candidate;
                continue;
            }
            if (!ListedObjectHolds(listed, candidate))
                continue;
            if (mode != 2 || !listed->GetEnclosingGroup()) {
                found = true;
                continue;
            }
            // A member inside nested groups counts when its outermost group
            // is on the page; that answer decides.
            CQELObject* owner = OutermostGroupOwner(listed);
            if (owner == listed) {
                found = true;
                continue;
            }
            if (!ContainsObject(owner, 0))
                return FALSE;
            found = true;
        }
        if (!found)
            return FALSE;
    }
    return TRUE;
}

CQELObject* CQELScene::GetObjectAt(int& position) const {
    if (position < 1 || position >= m_usedCount || position >= m_objects.GetSize())
        return nullptr;
    return static_cast<CQELObject*>(m_objects[position]);
}

int CQELScene::FindObjectIndex(const CQELObject* object, int& position) const {
    for (position = 1; position < m_usedCount && position < m_objects.GetSize(); ++position)
        if (m_objects[position] == object)
            return position;
    return 0;
}

int CQELScene::FindObject(const CQELObject* object) const {
    for (int position = 1; position < m_usedCount && position < m_objects.GetSize(); ++position)
        if (m_objects[position] == object)
            return position;
    return -1;
}

int CQELScene::SetCurrentObject(const CQELObject* object) {
    int position = object && !object->GetEnclosingGroup() ? FindObject(object) : -1;
    m_currentObject = position > 0 ? position : 0;
    return m_currentObject;
}

int CQELScene::ChangeObjectOrder(CQELObject* object, int code) {
    if (!object)
        return 0;
    if (m_usedCount < 2)
        return 1;
    int position = FindObject(object);
    if (position < 1)
        return 0;
    const int last = m_usedCount - 1;
    switch (code) {
    case kOrderUp:
        if (position < last) {
            m_objects[position] = m_objects[position + 1];
            m_objects[position + 1] = object;
        }
        break;
    case kOrderDown:
        if (position > 1) {
            m_objects[position] = m_objects[position - 1];
            m_objects[position - 1] = object;
        }
        break;
    case kOrderTop:
        for (int i = position; i < last; ++i)
            m_objects[i] = m_objects[i + 1];
        m_objects[last] = object;
        break;
    case kOrderBottom:
        for (int i = position; i > 1; --i)
            m_objects[i] = m_objects[i - 1];
        m_objects[1] = object;
        break;
    default:
        break;
    }
    return 1;
}
