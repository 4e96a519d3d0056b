/*
 * Writes a group's own fields and then lists its members in the order the group visits them. The
 * owner's name is left out when the group has no owner.
 */
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

void DumpGroupFields(JsonWriter& json, const CQELGroup& group) {
    json.Number("memberCount", group.GetMemberCount());
    json.Number("groupOpen", group.IsGroupOpen());
    if (const CQELObject* owner = group.GetOwnerObject())
        json.Text("owner", owner->GetName());
    // Each member by its object index and name; an empty slot is index 0.
    json.Open("members", '[');
    group.ForEachMember([&](CQELObject* member) {
        json.Open(nullptr, '{');
        json.Number("object", GetObjectIndex(member));
        // An empty slot still gets its entry, holding only "object" 0, so later members keep their
        // positions.
        if (member)
            json.Text("name", member->GetName());
        json.Close('}');
    });
    json.Close(']');
}
