// The group's members drawn one after the other under the owner's
// transform, numbered while the group is open for editing.
#include "model/geometry/group/Group.h"

#include "model/object/QELObject.h"

int CQELGroup::DrawMemberObjects(CDC* dc) {
    const bool numbered = m_groupOpen != 0;
    int label = numbered ? 1 : 0;
    for (int i = 0; i < int(m_members.size()); ++i) {
        CQELObject* member = GetMemberObject(i);
        if (!member)
            continue;
        // A group among its own members would draw itself without end.
        if (member->GetGeometry() == this) {
            RemoveMember(member);
            --i;
            continue;
        }
        if (numbered)
            member->SetMemberOrderLabel(label);
        member->Draw(dc, nullptr, nullptr);
        if (numbered) {
            member->SetMemberOrderLabel(0);
            ++label;
        }
    }
    return 1;
}
