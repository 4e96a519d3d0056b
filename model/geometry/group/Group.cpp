// The group geometry: its members and their relations to the group, the
// owner, releasing members onto the pages, the box around the members and
// the kind table's entry.
#include "model/geometry/group/Group.h"

#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CQELGroup, CQELGeometry)

namespace {

// The two layouts a member's placement is kept for, desktop first.
template <typename Step> void ForBothLayouts(Step step) {
    // The step runs twice, so whatever it changes outside the selected layout happens twice.
    // Changes to the member list therefore stay out of it.
    CTargetModeSaver saver;
    CQELMain::SetTargetDesktopOnly();
    step();
    CQELMain::SetTargetMobileOnly();
    step();
}

// The position itself is not tested. The comparisons are exact: a scale of 1.001 already sends
// ReleaseMembers down its matrix path instead of the plain move.
bool HoldsPositionOnly(const CTransformBlock& block) {
    return block.scx == 1 && block.scy == 1 && block.rot == 0 && block.cos == 1 && block.sin == 0 &&
           block.orx == 0 && block.ory == 0 && block.skx == 0 && block.sky == 0;
}

// Offsets below one unit are rounding, not movement.
double DropFraction(double value) {
    // For example 0.6 and -0.99 become 0, while 1 and -1.5 pass unchanged.
    return value > -1 && value < 1 ? 0 : value;
}

// An empty rectangle still counts as a place here, so a union has to start from real bounds and
// not from a zeroed rectangle.
RECT Unite(const RECT& first, const RECT& second) {
    return RECT{std::min(first.left, second.left), std::min(first.top, second.top),
                std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
}

POINT TruncatedCentre(const RECT& rect) {
    return POINT{TruncateCoordinate(rect.left + (rect.right - rect.left) * 0.5),
                 TruncateCoordinate(rect.top + (rect.bottom - rect.top) * 0.5)};
}

} // namespace

// ---- Construction -------------------------------------------------------------

CQELGroup::CQELGroup(CQELObject* owner) : m_owner(owner) {
    // Each constructor counts the instance itself, to balance the decrement in the destructor.
    ++s_groupInstances;
    m_kind = kKindGroup;
}

CQELGroup::CQELGroup(CQELObject* owner, const CQELGroup& source)
    : CQELGeometry(&source), m_owner(owner) {
    ++s_groupInstances;
    m_kind = kKindGroup;
    // The source may still hold stored indices from loading. Resolving them changes the source,
    // hence the cast, and has to come before its members are copied.
    const_cast<CQELGroup&>(source).ResolveMemberRefs();
    CopyMembers(source, true);
    m_groupOpen = 0;
}

CQELGroup::~CQELGroup() {
    // Each member's destructor takes it out of this list, so the list is
    // read again before every step.
    for (int i = int(m_members.size()) - 1; i >= 0; --i) {
        // Deleting one member can take out more than one entry. If five members shrink to three
        // after the first step, position 3 no longer exists and the loop goes on with 2.
        if (i >= int(m_members.size()))
            continue;
        CQELObject* member = m_members[size_t(i)];
        // The group deletes its members along with itself, except one whose index is 0. Entries
        // that are still stored indices have no object to delete.
        if (!m_membersAreIndices && member && GetObjectIndex(member) != 0)
            delete member;
    }
    m_members.clear();
    m_storedIndices.clear();
    --s_groupInstances;
}

void CQELGroup::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    if (const auto* source = dynamic_cast<const CQELGroup*>(&other))
        CopyMembers(*source, true);
}

// Only the pointer is exchanged: the members' placements are not converted to the new owner's
// position.
CQELObject* CQELGroup::SetOwnerObject(CQELObject* owner) {
    CQELObject* previous = m_owner;
    m_owner = owner;
    return previous;
}

// ---- Members --------------------------------------------------------------------

int CQELGroup::GetMemberCount() const {
    return int(m_membersAreIndices ? m_storedIndices.size() : m_members.size());
}

// The index is a cursor that starts at 0 and is moved past the entry returned. With two members it
// goes 1, 2 and then -1 on the third call. A null result alone does not mean the end, since an
// entry can be null, so loops have to test the index.
CQELObject* CQELGroup::GetNextMember(int& index) const {
    if (index < 0 || index >= GetMemberCount()) {
        index = -1;
        return nullptr;
    }
    // Entries that are still stored indices are no objects yet.
    CQELObject* member = m_membersAreIndices ? nullptr : m_members[size_t(index)];
    ++index;
    return member;
}

CQELObject* CQELGroup::GetMemberObject(const int& index) const {
    if (m_membersAreIndices || index < 0 || index >= int(m_members.size()))
        return nullptr;
    return m_members[size_t(index)];
}

int CQELGroup::AddMember(CQELObject* object, bool keepBounds) {
    if (!object)
        return GetMemberCount();
    // The leader goes in first, so that it stands before its follower in the list.
    if (CQELObject* leader = object->GetAttachedTo())
        AddMember(leader, false);
    // An object belongs to one enclosing group at a time, and the object that shows this group
    // cannot become its own member.
    if (object->GetEnclosingGroup() || object->GetGeometry() == this)
        return GetMemberCount();
    object->PrepareOtherBlock();
    m_members.push_back(object);
    if (m_owner) {
        // Members are placed relative to the owner. With the owner at (100, 50), an object at
        // (130, 70) is moved to (30, 20). The owner's position is read inside the step because it
        // can differ between the layouts.
        ForBothLayouts([&] {
            double x = 0;
            double y = 0;
            m_owner->GetViewPosition(x, y);
            object->MoveBy(-x, -y);
        });
    }
    object->SetEnclosingGroup(this);
    if (!keepBounds)
        RecalcBounds();
    return GetMemberCount();
}

// A position equal to the member count appends. Unlike AddMember this does not convert the
// object's placement to the owner's position. For a follower the leader is inserted instead, and
// the result is 0.
int CQELGroup::InsertMember(int& position, CQELObject* object) {
    if (position < 0 || position > GetMemberCount() || !object)
        return 0;
    if (CQELObject* leader = object->GetAttachedTo()) {
        InsertMember(position, leader);
        return 0;
    }
    if (object->GetGeometry() == this)
        return 0;
    m_members.insert(m_members.begin() + position, object);
    object->SetEnclosingGroup(this);
    // A follower goes with its leader, so it leaves any group it was in.
    CQELObject* follower = object->GetFollower();
    // The number of objects limits the steps, so a chain of followers that runs in a circle still
    // ends.
    for (int steps = CQELObject::GetCount(); follower && steps > 0; --steps) {
        if (CQELGeometry* group = follower->GetEnclosingGroup())
            group->RemoveMember(follower);
        follower = follower->GetFollower();
    }
    RecalcBounds();
    return position;
}

void CQELGroup::EraseMemberAt(int position) {
    m_members.erase(m_members.begin() + position);
}

// Takes out every entry of the object, duplicates included, and returns the number left. Does
// nothing while the entries are still stored indices.
int CQELGroup::RemoveMember(CQELObject* object) {
    if (m_membersAreIndices)
        return GetMemberCount();
    const size_t before = m_members.size();
    std::erase(m_members, object);
    // The object may be listed here while its enclosing group is another one; that link has to
    // stay.
    if (object && object->GetEnclosingGroup() == this)
        object->SetEnclosingGroup(nullptr);
    // The box follows only when an entry really went, and it is left alone during loading and
    // resetting.
    if (m_members.size() != before && !IsLoading() && !CQELMain::IsResetting())
        RecalcBounds();
    return GetMemberCount();
}

// Asks each registered group instead of just the enclosing one, because an object can be listed in
// a group it does not point back to.
void CQELGroup::RemoveFromAllGroups(CQELObject* object) {
    const CQELRegistry<CQELGeometry>& geometries = Registry();
    for (int i = 0; i < geometries.GetCount(); ++i) {
        CQELGeometry* geometry = geometries.GetAt(i);
        if (::IsGroup(geometry))
            geometry->RemoveMember(object);
    }
}

// Takes the members from first up to but not including end out of the group, keeping their place
// on the page. With five members, (-1, -1) releases all of them and (2, -1) only the one at
// position 2.
int CQELGroup::ReleaseMembers(CQELObject* object, int first, int end) {
    ResolveMemberRefs();
    const int count = GetMemberCount();
    if (first == -1) {
        first = 0;
        if (end == -1)
            end = count;
    } else if (first == 1 && end == -1) {
        // The editing view takes one member out: the one passed in.
        const auto found = std::find(m_members.begin(), m_members.end(), object);
        if (object && found != m_members.end()) {
            first = int(found - m_members.begin());
            end = first + 1;
        } else {
            end = count;
        }
    } else if (end == -1) {
        end = first + 1;
    }
    first = std::clamp(first, 0, count);
    if (end < first)
        end = first + 1;
    if (end > count)
        end = count;
    // A group of one is no group: the last member goes too.
    if (count - end + first == 1) {
        first = 0;
        end = count;
    }
    // Without an owner there is no placement to carry over, so this stops before a member is
    // changed.
    if (!m_owner)
        return -1;

    // Both layouts are converted before the first entry is erased, because the second pass needs
    // the same positions as the first.
    ForBothLayouts([&] {
        const CTransformBlock& owner = m_owner->GetLayoutTransform();
        const double ownerTextScale = m_owner->GetTextScale(0);
        for (int i = end - 1; i >= first; --i) {
            CQELObject* member = m_members[size_t(i)];
            if (!member)
                continue;
            member->SetEnclosingGroup(nullptr);
            // The reverse of the move in AddMember: a member at (30, 20) under an owner at (100,
            // 50) returns to (130, 70).
            if (HoldsPositionOnly(owner)) {
                double x = 0;
                double y = 0;
                m_owner->GetPosition(x, y);
                member->MoveBy(x, y);
            } else {
                // The member's transform is worked out while the owner's is on the stack, so that
                // it takes in the owner's scale and rotation. Each push needs its pop before the
                // next member.
                CQELMain::PushObjectTransform(owner, GetTransformFlags() & ~kTransformFromIdentity);
                member->SetTransformFromMatrix(member->GetLayoutTransform(),
                                               member->GetTransformFlags());
                CQELMain::PopTransform();
                double originX = 0;
                double originY = 0;
                member->GetOrigin(originX, originY);
                // Clearing the origin can shift the member, so its bounds are measured on both
                // sides of the change and the shift is taken back. If the right edge goes from 100
                // to 108, with scales 2 and 1 and an origin of 3, dx is 8 - 3 = 5 and the member
                // moves by -5. A skewed axis gets no correction.
                const RECT before = member->GetBoundRect();
                member->SetOrigin(0, 0);
                const RECT after = member->GetBoundRect();
                const CTransformBlock& placed = member->GetLayoutTransform();
                const double dx = placed.skx != 0 ? 0
                                                  : (after.right - before.right) -
                                                        (placed.scx - owner.scx) * originX;
                const double dy = placed.sky != 0 ? 0
                                                  : (after.bottom - before.bottom) -
                                                        (placed.scy - owner.scy) * originY;
                member->MoveBy(-DropFraction(dx), -DropFraction(dy));
            }
            member->SetTextScale(member->GetTextScale(0) * ownerTextScale);
        }
    });

    // Runs from the back, so that erasing an entry does not move those still to be visited.
    for (int i = end - 1; i >= first; --i) {
        CQELObject* member = m_members[size_t(i)];
        if (!member)
            continue;
        // The member joins every page from 1 on that shows the owner; page 0 is passed over.
        for (int page = 1; page < CQELScene::GetCount(); ++page) {
            CQELScene* scene = CQELScene::GetAt(page);
            if (scene && scene->ContainsObject(m_owner, 0))
                scene->AddObject(member);
        }
        EraseMemberAt(i);
    }
    m_membersAreIndices = 0;
    return GetMemberCount();
}

int CQELGroup::TransformMembers(double dx, double dy) {
    ForEachMember([&](CQELObject* member) {
        if (member)
            member->MoveByPoint(DoublePoint{dx, dy});
    });
    RecalcBounds();
    return 1;
}

// A null object changes no member, but the box is still recalculated.
int CQELGroup::ForEachMemberCall(CQELObject* object) {
    if (object) {
        ForEachMember([&](CQELObject* member) {
            if (member)
                object->CombineTransform(*member);
        });
    }
    RecalcBounds();
    return 1;
}

CQELObject* CQELGroup::GetFirstLockedMember() const {
    CQELObject* locked = nullptr;
    ForEachMember([&](CQELObject* member) {
        if (member && member->GetLock())
            locked = member;
        // The result turns false at the first locked member, which ends the search there.
        return locked == nullptr;
    });
    return locked;
}

int CQELGroup::VisitMembers(int) {
    int index = 0;
    while (index != -1)
        GetNextMember(index);
    return 0;
}

// ---- References ---------------------------------------------------------------------

int CQELGroup::ResolveMemberRefs() {
    if (!m_membersAreIndices)
        return 1;
    // An appended project's objects come after the ones already there.
    const long long offset = std::max(CQELMain::GetAppendOffset(kRegistryObjects) - 1, 0);
    m_members.clear();
    m_members.reserve(m_storedIndices.size());
    for (int32_t index : m_storedIndices) {
        // With an append offset of 41 the shift is 40, so stored index 3 means object 43. An index
        // beyond the object list becomes a null entry, so the other members keep their positions.
        const long long position = index + offset;
        m_members.push_back(position < CQELObject::GetCount() ? CQELObject::GetAt(int(position))
                                                              : nullptr);
    }
    m_storedIndices.clear();
    m_membersAreIndices = 0;
    return 1;
}

// Drops members without a usable object or geometry, and descends into nested groups. Returns the
// number left, so a nested group that ends up empty counts as invalid for the group around it.
int CQELGroup::PurgeInvalidMembers(CQELGeometry* caller) {
    if (m_membersAreIndices)
        return GetMemberCount();
    for (size_t i = 0; i < m_members.size();) {
        CQELObject* member = m_members[i];
        CQELGeometry* geometry =
            member && GetObjectIndex(member) > 0 ? member->GetGeometry() : nullptr;
        // Refusing this group and the calling one stops a group that contains itself, and two
        // groups that contain each other, from recursing without end.
        bool keep = geometry && geometry != this && geometry != caller;
        if (keep) {
            try {
                keep = geometry->PurgeInvalidMembers(this) != 0;
            } catch (const CException&) {
                keep = false;
            }
        }
        if (keep) {
            ++i;
            continue;
        }
        // For a null member this clears all null entries at once. The position is not advanced,
        // since the next entry has moved into it.
        RemoveMember(member);
        // Every entry of the removed object is gone; the next one now sits
        // at this position at the latest.
        i = std::min(i, m_members.size());
    }
    return GetMemberCount();
}

// Counts through all levels: an object that is a direct member and also sits once in a nested
// group gives 2.
int CQELGroup::CountObjectUses(const CQELObject* object) const {
    int uses = 0;
    ForEachMember([&](CQELObject* member) {
        if (!member)
            return;
        if (member == object)
            ++uses;
        if (const CQELGeometry* geometry = member->GetGeometry())
            uses += geometry->CountObjectUses(object);
    });
    return uses;
}

// Looks at the direct members only, unlike CountObjectUses.
int CQELGroup::CountGeometryUses(const CQELGeometry* geometry) const {
    int uses = 0;
    ForEachMember([&](CQELObject* member) {
        if (member && member->GetGeometry() == geometry)
            ++uses;
    });
    return uses;
}

// ---- Bounds ---------------------------------------------------------------------------

bool CQELGroup::UniteMemberBounds(RECT& rect) const {
    bool any = false;
    ForEachMember([&](CQELObject* member) {
        if (!member || !member->GetGeometry())
            return;
        const RECT bounds = member->GetFullStrokeBoundRect(CQELObject::kAllTransformBits);
        rect = any ? Unite(rect, bounds) : bounds;
        any = true;
    });
    return any;
}

void CQELGroup::RecalcBounds() {
    // Starting from the present box lets a group without measurable members keep it. The box is
    // then made at least one unit wide and high.
    RECT box = m_box;
    const bool any = UniteMemberBounds(box);
    if (box.left == box.right)
        box.right = box.left + 1;
    if (box.top == box.bottom)
        box.bottom = box.top + 1;
    if (any && GetMemberCount() >= 2) {
        box.left -= kMemberMargin;
        box.top -= kMemberMargin;
        box.right += kMemberMargin;
        box.bottom += kMemberMargin;
    }
    SetBoundRect(box);
}

// The same margin rule as in RecalcBounds, but the group's own box stays as it is, and so does the
// caller's rectangle when no member has bounds.
void CQELGroup::GetMembersBoundRect(RECT& rect) const {
    RECT box = rect;
    if (!UniteMemberBounds(box))
        return;
    if (GetMemberCount() >= 2) {
        box.left -= kMemberMargin;
        box.top -= kMemberMargin;
        box.right += kMemberMargin;
        box.bottom += kMemberMargin;
    }
    rect = box;
}

// Moves the contents so that the box centre lands on the origin, and returns the old centre. A box
// from (10, 20) to (30, 60) has its centre at (20, 40) and becomes (-10, -20) to (10, 20).
POINT CQELGroup::Recenter() {
    const POINT centre = TruncatedCentre(m_box);
    ForEachMember([&](CQELObject* member) {
        if (member)
            member->MoveBy(-centre.x, -centre.y);
    });
    m_box.left -= centre.x;
    m_box.right -= centre.x;
    m_box.top -= centre.y;
    m_box.bottom -= centre.y;
    m_centerX = 0;
    m_centerY = 0;
    SetBoundRect(m_box);
    RecalcBounds();
    return centre;
}

// Places and scales the owner to cover the members, then divides that scale out of each member so
// that it looks unmoved. With a scale of 2 and the centre at 100, a member at 150 gets position 25
// and half its own scale.
POINT CQELGroup::FitOwnerToMembers(int, int, RECT& rect) {
    GetMembersBoundRect(rect);
    const POINT centre = TruncatedCentre(rect);
    if (!m_owner)
        return centre;
    CTransformBlock& block = m_owner->GetLayoutTransform();
    block.pox = rect.left + (rect.right - rect.left) / 2;
    block.poy = rect.top + (rect.bottom - rect.top) / 2;
    // The small divisor stands in for a width or height of 0, which could not be divided by. Both
    // divisors need the owner's old scale, so they come before it is overwritten.
    const double widthDivisor = m_width != 0 ? m_width * block.scx : 0.01;
    const double heightDivisor = m_height != 0 ? m_height * block.scy : 0.01;
    const double scaleX = (rect.right - rect.left) / widthDivisor;
    const double scaleY = (rect.bottom - rect.top) / heightDivisor;
    block.scx = scaleX;
    block.scy = scaleY;
    ForEachMember([&](CQELObject* member) {
        if (!member)
            return;
        CTransformBlock& placed = member->GetLayoutTransform();
        placed.pox = (placed.pox - centre.x) / scaleX;
        placed.poy = (placed.poy - centre.y) / scaleY;
        placed.scx /= scaleX;
        placed.scy /= scaleY;
    });
    return centre;
}

// ---- Kind table and page-object services ------------------------------------------

GeometryKindEntry GroupGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindGroup;
    entry.traits = kGeometryTraitOwnRecord | kGeometryTraitContainer | kGeometryTraitGroup;
    entry.runtimeClass = RUNTIME_CLASS(CQELGroup);
    // A group made from an archive starts without an owner; until SetOwnerObject supplies one,
    // ReleaseMembers returns -1.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELGroup(nullptr); };
    entry.copy = [](const CQELGeometry& source, CQELObject* owner) -> CQELGeometry* {
        const auto* group = dynamic_cast<const CQELGroup*>(&source);
        // A source that is not a group gives null.
        return group ? new CQELGroup(owner, *group) : nullptr;
    };
    return entry;
}

void InstallGroupObjectServices() {
    // The installed set is fetched first and put back with one entry replaced, so that writers
    // registered elsewhere are kept.
    GroupMemberWriters writers = GetGroupMemberWriters();
    writers.writePicture = [](CQELGroup& group, CPublishContext* context,
                              const CGeometryHTMLArgs& args) {
        return group.WritePicture(context, args);
    };
    InstallGroupMemberWriters(writers);
}
