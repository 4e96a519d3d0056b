// The geometry of a group: an ordered list of page objects, the members,
// drawn and published in that order, which belongs to one page object, the
// owner, whose transform places the whole group on the page. Each member
// keeps its own geometry, components and transform, relative to the owner,
// and names this geometry as its enclosing group. Groups nest. The group owns
// its members: deleting it deletes every member still in the object table.
#pragma once

#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"

#include <cstdint>
#include <vector>

class CQELGroup : public CQELGeometry {
    DECLARE_DYNAMIC(CQELGroup)

public:
    static constexpr const char* kTypeName = "Group";
    // The margin around the members' union when two or more are listed.
    static constexpr int kMemberMargin = 2;
    // Indices per line of the published member array.
    static constexpr int kIndicesPerScriptLine = 60;
    // Flags of the published group: a group, bit 3 the open outline, 0x40
    // published as one picture.
    static constexpr DWORD kScriptGroupFlags = 0x11;
    static constexpr DWORD kScriptOpenShift = 3;
    static constexpr DWORD kScriptOnePicture = 0x40;
    // Mouse-trigger bits of the behaviour flags that a copied member takes
    // over from its source.
    static constexpr DWORD kMouseTriggerBits = 0x3E700;
    // Motion kinds of an animation path that follows a path object.
    static constexpr DWORD kFollowsPathKindA = 0x1;
    static constexpr DWORD kFollowsPathKindB = 0x20;
    // The subtype of a form holder, the form element of a form.
    static constexpr int kFormHolderSubtype = 10;

    // An empty group; the project reader makes groups without an owner and
    // the page object sets it later.
    explicit CQELGroup(CQELObject* owner = nullptr);
    // A copy of the source with deep copies of its members, owned by
    // `owner`.
    CQELGroup(CQELObject* owner, const CQELGroup& source);
    // Deletes every member that is still in the object table, last first.
    ~CQELGroup() override;

    // ---- Members --------------------------------------------------------

    // Appends an object (the object it is attached to first), relative to
    // the owner; an object already in a group, or whose geometry is this
    // group, is left alone. Returns the member count.
    int AddMember(CQELObject* object, bool keepBounds = false);
    // Null below 0 or past the last member.
    CQELObject* GetMemberObject(const int& index) const;
    // True while the entries still hold the object indices of a record.
    bool AreMembersIndices() const { return m_membersAreIndices != 0; }
    // The stored indices while they are pending, for the test tool.
    const std::vector<int32_t>& GetStoredIndices() const { return m_storedIndices; }
    void SetGroupOpen(bool open) { m_groupOpen = open ? 1 : 0; }
    // Set while the group holds the document's multi-selection.
    BYTE IsTemporary() const { return m_temporary; }
    void SetTemporary(BYTE mark) { m_temporary = mark; }
    // Takes the object out of every group geometry in the table.
    static void RemoveFromAllGroups(CQELObject* object);

    // ---- Drawing --------------------------------------------------------

    // Draws the members in order under the transform in force; while the
    // group is open each member carries its number from 1 as its member
    // order label during its drawing. A member whose geometry is this group
    // is taken out instead of drawn. Returns 1.
    int DrawMemberObjects(CDC* dc);

    // ---- Bounds ---------------------------------------------------------

    // The members' union with the margin, into `rect`; unchanged when no
    // member has a geometry.
    void GetMembersBoundRect(RECT& rect) const;
    // Places the owner's current block on the members' box and re-expresses
    // every member relative to it; returns the box's old centre. `x` and
    // `y` play no part.
    POINT FitOwnerToMembers(int x, int y, RECT& rect) override;

    // ---- Copying --------------------------------------------------------

    // Replaces the member list by copies of the source's members; a member
    // that follows another member as its path follows that one's copy.
    void CopyMembers(const CQELGroup& source, bool deep);
    // Maps the trigger relations among the members of `source` (a group or
    // table) onto the members at the same positions in `copy`.
    static void CopyMemberRelations(const CQELGeometry* source, CQELGeometry* copy);
    // True when `target` lies in `source` (its owner or a member, however
    // deep); `out` is then the member of `copy` at the same place.
    static BOOL FindCorrespondingObject(const CQELObject* target, const CQELGeometry* source,
                                        const CQELGeometry* copy, CQELObject*& out);
    // The first referenced object found in step through source and copy;
    // leaves the two at the pair where it was found.
    static CQELObject* FindTriggerObject(CQELObject*& source, CQELObject*& copy);

    // ---- Publishing -----------------------------------------------------

    // The form controls among the members from `start` on, each form's
    // controls inside one form element. 0 when a member could not be written.
    int WriteFormMembers(CPublishContext* context, const CGeometryHTMLArgs& args, int start);
    // The group as one rendered picture and its image element, for a group
    // object that the renderer draws; nothing in the style-sheet pass.
    int WritePicture(CPublishContext* context, const CGeometryHTMLArgs& args);

    // ---- Record ---------------------------------------------------------

    // 0, or 1 when the base record fails.
    int Write(CArchive& archive, int version);
    // 0, 1 when the base record fails, 5 for a member count the record
    // cannot hold.
    int Read(CArchive& archive, int version);

    // ---- Base operations ------------------------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    BOOL IsGroupOpen() const override { return m_groupOpen != 0; }
    void CopyFrom(const CQELGeometry& other) override;
    CQELObject* SetOwnerObject(CQELObject* owner) override;
    CQELObject* GetOwnerObject() const override { return m_owner; }
    int InsertMember(int& position, CQELObject* object) override;
    int RemoveMember(CQELObject* object) override;
    int ReleaseMembers(CQELObject* object, int first, int end) override;
    int TransformMembers(double dx, double dy) override;
    int ForEachMemberCall(CQELObject* object) override;
    int GetMemberCount() const override;
    CQELObject* GetNextMember(int& index) const override;
    void RecalcBounds() override;
    POINT Recenter() override;
    int ResolveMemberRefs() override;
    int PurgeInvalidMembers(CQELGeometry* caller) override;
    int CountObjectUses(const CQELObject* object) const override;
    int CountGeometryUses(const CQELGeometry* geometry) const override;
    void SetSize(int, int) override {}
    int CanSkew() const override { return 0; }
    CQELObject* GetFirstLockedMember() const override;
    int VisitMembers(int) override;
    // The members in order, or the group as one picture when the renderer
    // draws the group object.
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;
    int WriteGroupJS(FILE* file, int objectIndex) override;
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

private:
    // The members' union and whether any member has a geometry.
    bool UniteMemberBounds(RECT& rect) const;
    // Takes one entry out, without recomputing the box.
    void EraseMemberAt(int position);

    CQELObject* m_owner = nullptr;
    std::vector<CQELObject*> m_members; // null for deleted or unresolved members
    // The object indices read from a record, until ResolveMemberRefs.
    std::vector<int32_t> m_storedIndices;
    int32_t m_membersAreIndices = 0;
    BYTE m_groupOpen = 0; // set while the view edits the members
    BYTE m_temporary = 0;
};

// The page object's writers that a group calls for its members. The object
// writers install them; until then a group writes its own element only.
struct GroupMemberWriters {
    // The member's SVG; `counter` is the writer arguments' value.
    int (*writeSVG)(CQELObject* member, CPublishContext* context, int counter) = nullptr;
    // The member's positioned div (form controls) and its CSS rule and
    // element, inside the group's box.
    int (*writeHTMLDiv)(CQELObject* member, CPublishContext* context, int counter,
                        const RECT& box) = nullptr;
    int (*writeObjectCSS)(CQELObject* member, CPublishContext* context, int counter,
                          const RECT& box) = nullptr;
    // The group published as one picture, when the renderer draws its object
    // (CQELGroup::WritePicture, which the group's initialisation installs).
    int (*writePicture)(CQELGroup& group, CPublishContext* context,
                        const CGeometryHTMLArgs& args) = nullptr;
    // The form holder (form element) of a form identifier; null for none.
    CQELGeometry* (*findFormHolder)(int formId) = nullptr;
};
void InstallGroupMemberWriters(const GroupMemberWriters& writers);
const GroupMemberWriters& GetGroupMemberWriters();

// The entry of kind 128 in the kind table.
GeometryKindEntry GroupGeometryKind();
// Installs the group's own picture writer among the member writers.
void InstallGroupObjectServices();
