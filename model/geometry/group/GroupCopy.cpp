// Copying a group: deep copies of the members, the animation paths among
// them, and the trigger relations between members that a copied object
// takes over from its source.
#include "model/geometry/group/Group.h"

#include "model/components/QELAction.h"
#include "model/object/QELObject.h"

#include <algorithm>

namespace {

// Member `index` of a group or table, through the member walk.
CQELObject* MemberAt(const CQELGeometry* container, int index) {
    // The walk takes its index by reference and may move it; the by-value parameter here keeps the
    // loop counters of the callers out of its reach.
    if (!container || index < 0)
        return nullptr;
    return container->GetNextMember(index);
}

bool IsTable(const CQELGeometry* geometry) {
    return IsContainer(geometry) && !IsGroup(geometry);
}

// An animation path that moves its object along another object.
bool FollowsPathObject(const CQELAction* action) {
    if (!action || !action->GetObject())
        return false;
    // The second byte is shifted down by 8 so that both bytes compare with the same constants: a
    // masked 0x2000 becomes 0x20 and matches. The test is for equality, not for a bit, so a byte
    // of 0x21 does not match.
    const DWORD flags = action->GetMotionFlags();
    for (DWORD kind : {flags & CQELAction::kMotionByteX, (flags & CQELAction::kMotionByteY) >> 8})
        if (kind == CQELGroup::kFollowsPathKindA || kind == CQELGroup::kFollowsPathKindB)
            return true;
    return false;
}

// The group geometry at the top of the groups around `geometry`; the climb
// is no longer than the object table, so enclosing links that loop end it.
const CQELGeometry* TopmostGeometry(const CQELGeometry* geometry) {
    for (int steps = CQELObject::GetCount(); geometry && steps > 0; --steps) {
        const CQELObject* owner = geometry->GetOwnerObject();
        // An owner that stands in no group ends the climb, so a geometry that is not nested comes
        // back itself.
        if (!owner || !owner->GetEnclosingGroup())
            break;
        geometry = owner->GetEnclosingGroup();
    }
    return geometry;
}

} // namespace

void CQELGroup::CopyMembers(const CQELGroup& source, bool deep) {
    // The entries must be objects before they are copied. Resolving changes the source, hence the
    // cast, and it has to come before the index flag is taken over.
    const_cast<CQELGroup&>(source).ResolveMemberRefs();
    m_membersAreIndices = source.m_membersAreIndices;
    m_storedIndices.clear();
    // One slot per source member, null ones included, keeps both lists aligned. The path mapping
    // below and CopyMemberRelations pair members by position.
    m_members.assign(source.m_members.size(), nullptr);
    if (!deep) {
        // The shallow list names the source's own objects, and their enclosing group is not
        // changed here.
        m_members = source.m_members;
        return;
    }
    for (size_t i = 0; i < source.m_members.size(); ++i) {
        const CQELObject* member = source.m_members[i];
        if (!member)
            continue;
        CQELObject* copy = new CQELObject(*member);
        copy->SetEnclosingGroup(this);
        m_members[i] = copy;
    }
    // A member that moves along another member moves along that one's copy.
    for (CQELObject* copy : m_members) {
        // This needs a pass of its own, since a path may be listed after the member that follows
        // it. If member 0 follows member 1, the copy at 0 still names the source's member 1, found
        // at position 1, and is given m_members[1] instead.
        CQELAction* action = copy ? copy->GetAction() : nullptr;
        if (!FollowsPathObject(action))
            continue;
        const auto path =
            std::find(source.m_members.begin(), source.m_members.end(), action->GetObject());
        // A path outside the group has no copy here, so the copied member goes on following the
        // original object.
        if (path == source.m_members.end())
            continue;
        action->SetObject(m_members[size_t(path - source.m_members.begin())]);
        action->EnsurePathObject();
    }
}

void CQELGroup::CopyMemberRelations(const CQELGeometry* source, CQELGeometry* copy) {
    if (!::IsContainer(source) || !copy)
        return;
    // A trigger may lie anywhere in the outermost group, not just beside the member that refers to
    // it, so the lookup below starts from the top of both trees.
    const CQELGeometry* topSource = TopmostGeometry(source);
    const CQELGeometry* topCopy = TopmostGeometry(copy);
    const int count = source->GetMemberCount();
    for (int i = 0; i < count; ++i) {
        CQELObject* sourceMember = MemberAt(source, i);
        CQELObject* copyMember = MemberAt(copy, i);
        if (!sourceMember || !copyMember)
            continue;
        const CQELGeometry* sourceGeometry = sourceMember->GetGeometry();
        CQELGeometry* copyGeometry = copyMember->GetGeometry();
        // Nested containers are handled first, with their own member pairs. A group in the copy or
        // a table in the source is enough to descend.
        if (::IsContainer(sourceGeometry) && copyGeometry &&
            (::IsGroup(copyGeometry) || IsTable(sourceGeometry)))
            CopyMemberRelations(sourceGeometry, copyGeometry);
        // Both pointers go by reference: when the reference sits deeper in a nested group, they
        // name that nested pair afterwards, and the flags below are read from and written to it.
        CQELObject* trigger = FindTriggerObject(sourceMember, copyMember);
        if (!trigger)
            continue;
        // Flags of 0x20401 give 0x20400 here; the lowest bit is outside the mask and is not
        // carried over.
        const DWORD mouseBits = sourceMember->GetBehaviourFlags() & kMouseTriggerBits;
        for (int j = 0; j < count; ++j) {
            // The lookup refuses a null starting object, so an empty position in the copy just
            // moves on to the next one. The first hit ends the loop.
            CQELObject* corresponding = MemberAt(copy, j);
            if (!FindCorrespondingObject(trigger, topSource, topCopy, corresponding))
                continue;
            copyMember->SetBehaviourFlags(copyMember->GetBehaviourFlags() | mouseBits);
            // Without a mouse trigger bit in the source the copy keeps the reference it already
            // has.
            if (mouseBits)
                copyMember->SetReferencedObject(corresponding);
            break;
        }
    }
}

CQELObject* CQELGroup::FindTriggerObject(CQELObject*& source, CQELObject*& copy) {
    if (!source || !copy)
        return nullptr;
    // The object's own reference wins over those of its members, so the search goes from the
    // outside in and in list order.
    if (CQELObject* trigger = source->GetReferencedObject())
        return trigger;
    const CQELGeometry* sourceGroup = source->GetGeometry();
    const CQELGeometry* copyGroup = copy->GetGeometry();
    if (!::IsGroup(sourceGroup) || !::IsGroup(copyGroup))
        return nullptr;
    const int count = sourceGroup->GetMemberCount();
    for (int i = 0; i < count; ++i) {
        CQELObject* sourceMember = MemberAt(sourceGroup, i);
        CQELObject* copyMember = MemberAt(copyGroup, i);
        if (!sourceMember || !copyMember)
            continue;
        // The recursion works on the local pair and may move it deeper. Passing it up on success
        // alone leaves the caller's pair untouched when nothing is found.
        if (CQELObject* trigger = FindTriggerObject(sourceMember, copyMember)) {
            source = sourceMember;
            copy = copyMember;
            return trigger;
        }
    }
    return nullptr;
}

BOOL CQELGroup::FindCorrespondingObject(const CQELObject* target, const CQELGeometry* source,
                                        const CQELGeometry* copy, CQELObject*& out) {
    // `out` is read as well as written: it must be non-null on entry, or the search fails at once.
    if (!target || !source || !out)
        return FALSE;
    if (target == source->GetOwnerObject())
        return TRUE;
    if (!copy || !::IsContainer(source) || !::IsContainer(copy))
        return FALSE;
    const int count = source->GetMemberCount();
    for (int i = 0; i < count; ++i) {
        CQELObject* sourceMember = MemberAt(source, i);
        // `out` is overwritten at each step, so after FALSE it may hold the last member tried, or
        // null, and must not be used.
        out = MemberAt(copy, i);
        if (!sourceMember || !out)
            continue;
        if (target == sourceMember)
            return TRUE;
        const CQELGeometry* sourceGeometry = sourceMember->GetGeometry();
        const CQELGeometry* copyGeometry = out->GetGeometry();
        const bool bothGroups = ::IsGroup(sourceGeometry) && ::IsGroup(copyGeometry);
        const bool bothTables = IsTable(sourceGeometry) && IsTable(copyGeometry);
        // Both sides must be the same sort of container for positions to correspond. For a target
        // at position 2 of the group at position 1, `out` ends as member 2 of the copy's member 1.
        if ((bothGroups || bothTables) &&
            FindCorrespondingObject(target, sourceGeometry, copyGeometry, out))
            return TRUE;
    }
    return FALSE;
}
