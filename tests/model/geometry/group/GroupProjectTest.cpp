// Groups through whole project files: saved and read back at each version,
// copied, appended, and damaged files with deep nesting and rings.
#include "model/geometry/group/GroupFileBytes.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;

std::string FixturePath(const char* name) {
    return FixtureFile(std::string("shapes/") + name);
}

// Gives null for a null object as well as for one whose geometry is missing or no group, so a
// failed FindByName can be passed straight in. MemberNames needs a real group, though.
CQELGroup* GroupOf(const CQELObject* object) {
    return object ? dynamic_cast<CQELGroup*>(object->GetGeometry()) : nullptr;
}

// Lists the direct members in the order the group holds them: a nested group appears as its
// owner's name, not as its contents. A null entry shows as "-", and a group without members gives
// an empty string.
std::string MemberNames(const CQELGeometry* group) {
    std::string names;
    group->ForEachMember([&](CQELObject* member) {
        names += names.empty() ? "" : " ";
        names += member ? member->GetName() : "-";
    });
    return names;
}

class GroupProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    CQELObject* Shape(const std::string& name, RECT box, double x, double y) {
        auto* object = new CQELObject;
        object->SetName(name.c_str());
        auto* geometry = new CQELGeometry;
        geometry->SetName((name + "Box").c_str());
        geometry->SetBoundRect(box);
        geometry->SetStrokeWidth(2);
        object->SetGeometry(geometry);
        object->SetPositionPoint(DoublePoint{x, y});
        return object;
    }

    CQELObject* Group(const std::string& name, double x, double y) {
        CQELGeometry* geometry = nullptr;
        // The constructor creates the group and returns it through the pointer; the owner already
        // carries it, so no SetGeometry call follows.
        auto* owner = new CQELObject(&geometry, nullptr);
        owner->SetName(name.c_str());
        geometry->SetName((name + "Group").c_str());
        owner->SetPositionPoint(DoublePoint{x, y});
        return owner;
    }

    // A page with an outer group of a shape and an inner group of two
    // shapes, and a loose shape beside them.
    void BuildProject(const std::string& tag) {
        AddFirstElements();
        CQELScene* page = AddProjectPage((tag + "home").c_str());

        // The order of creation fixes the object indices: Outer 1, Inner 2, Left 3, Right 4, Top
        // 5, Loose 6. Saved bytes hold these indices, so reordering the lines would part the
        // builder from the committed fixture and from the dump that the tool test expects. Only
        // Outer and Loose are put on the page; the others are reached through their groups.
        CQELObject* outer = Group(tag + "Outer", 200, 150);
        CQELObject* inner = Group(tag + "Inner", 230, 160);
        GroupOf(inner)->AddMember(Shape(tag + "Left", RECT{-10, -5, 10, 5}, 210, 160));
        GroupOf(inner)->AddMember(Shape(tag + "Right", RECT{-8, -8, 8, 8}, 255, 163));
        GroupOf(outer)->AddMember(Shape(tag + "Top", RECT{-30, -4, 30, 4}, 200, 110));
        GroupOf(outer)->AddMember(inner);
        page->AddObject(outer);
        page->AddObject(Shape(tag + "Loose", RECT{-5, -5, 5, 5}, 40, 40));
    }
};

TEST_F(GroupProjectTest, NestedGroupsSaveReadBackAndSaveToTheSameBytes) {
    // The settings take their defaults in the first load; from the second
    // save on the bytes stay.
    const ProjectDumpParts contents{false, true};
    // The model is reset and built afresh for each version, so a file read back in the first round
    // cannot influence the second.
    for (int version : {224, 225}) {
        SCOPED_TRACE("version " + std::to_string(version));
        CQELMain::ResetModelForTests();
        BuildProject("");
        const std::string first = Path("first.qel");
        const std::string second = Path("second.qel");
        const std::string third = Path("third.qel");
        ASSERT_EQ(SaveProjectFile(first.c_str(), version), kResultOk);
        // The dump has to be taken before the load, which replaces the built model and leaves
        // nothing to compare with.
        const std::string before = DumpProjectJson(0, version, contents);

        ASSERT_EQ(LoadProjectFile(first.c_str()), kResultOk);
        EXPECT_EQ(DumpProjectJson(0, version, contents), before);
        CQELObject* outer = CQELObject::FindByName("Outer");
        ASSERT_NE(GroupOf(outer), nullptr);
        EXPECT_EQ(MemberNames(GroupOf(outer)), "Top Inner");
        EXPECT_EQ(GroupOf(outer)->GetOwnerObject(), outer);
        CQELObject* inner = CQELObject::FindByName("Inner");
        EXPECT_EQ(inner->GetEnclosingGroup(), GroupOf(outer));
        EXPECT_EQ(MemberNames(GroupOf(inner)), "Left Right");
        EXPECT_EQ(CQELObject::FindByName("Left")->GetTopGroupObject(), outer);

        // The second and third rounds start from a loaded model, so the full dump and the raw
        // bytes can be compared, where the first round compares just the chosen parts.
        ASSERT_EQ(SaveProjectFile(second.c_str(), version), kResultOk);
        ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
        const std::string secondDump = DumpProjectJson(0, version);
        ASSERT_EQ(SaveProjectFile(third.c_str(), version), kResultOk);
        ASSERT_EQ(LoadProjectFile(third.c_str()), kResultOk);
        EXPECT_EQ(DumpProjectJson(0, version), secondDump);
        EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
    }
}

// Copying an object with a group copies the members at both levels and gives them new names by
// adding a 1, so the originals stay findable under their own names. The inner copy must point to
// the copied group, not to the one it was copied from.
TEST_F(GroupProjectTest, ACopiedGroupObjectHasItsOwnMembersAndAppendsLikeAnyOther) {
    BuildProject("");
    CQELObject* outer = CQELObject::FindByName("Outer");
    auto* copy = new CQELObject(*outer);
    CQELGroup* copied = GroupOf(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(MemberNames(copied), "Top1 Inner1");
    EXPECT_EQ(MemberNames(GroupOf(copied->GetMemberObject(1))), "Left1 Right1");
    EXPECT_EQ(copied->GetMemberObject(1)->GetEnclosingGroup(), copied);
    EXPECT_EQ(MemberNames(GroupOf(outer)), "Top Inner");
    // The copy's members stay users of the copy's group, which outlives it.
    delete copy;
    // Deleting the object merely detaches its group, which then has no owner. The group needs its
    // own delete, and that one takes Top1 and Inner1 with it; left alive, they would go into the
    // file saved next.
    EXPECT_EQ(copied->GetOwnerObject(), nullptr);
    EXPECT_EQ(MemberNames(GroupOf(outer)), "Top Inner");
    delete copied;
    EXPECT_EQ(CQELObject::FindByName("Top1"), nullptr);
    EXPECT_EQ(CQELObject::FindByName("Inner1"), nullptr);

    const std::string appended = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(appended.c_str()), kResultOk);
    CQELMain::ResetModelForTests();
    BuildProject("b");
    const int objectsBefore = CQELObject::GetCount();
    // Both projects are built alike, so an index stored in the file also names an object already
    // in the model: 5 is Top in the file and bTop here. The names checked below come out right
    // when member indices are shifted past the existing objects.
    ASSERT_EQ(LoadProjectFile(appended.c_str(), kDocumentAppend), kResultOk);
    CQELObject* appendedOuter = CQELObject::FindByName("Outer");
    ASSERT_NE(appendedOuter, nullptr);
    EXPECT_GE(GetObjectIndex(appendedOuter), objectsBefore);
    EXPECT_EQ(MemberNames(GroupOf(appendedOuter)), "Top Inner");
    EXPECT_EQ(MemberNames(GroupOf(CQELObject::FindByName("Inner"))), "Left Right");
    EXPECT_EQ(MemberNames(GroupOf(CQELObject::FindByName("bOuter"))), "bTop bInner");
}

// Each walk here has to pass through forty nested groups, both downward from Level1 to the leaf
// and upward from the leaf to its topmost group.
TEST_F(GroupProjectTest, GroupsNestedFortyDeepLoadAndResave) {
    const std::string path = Path("nested.qel");
    WriteFileBytes(path, group_fixture::NestedGroupsFile(40));
    ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk);
    CQELObject* outermost = CQELObject::FindByName("Level1");
    CQELObject* leaf = CQELObject::FindByName("LeafShape");
    ASSERT_NE(GroupOf(outermost), nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetTopGroupObject(), outermost);
    EXPECT_EQ(GroupOf(outermost)->CountObjectUses(leaf), 1);
    GroupOf(outermost)->RecalcBounds();
    EXPECT_EQ(GroupOf(outermost)->PurgeInvalidMembers(nullptr), 1);

    const std::string resaved = Path("resaved.qel");
    ASSERT_EQ(SaveProjectFile(resaved.c_str()), kResultOk);
    ASSERT_EQ(LoadProjectFile(resaved.c_str()), kResultOk);
    // Forty group owners, the leaf and element 0 make 42, so the round trip neither lost nor
    // duplicated an object.
    EXPECT_EQ(CQELObject::GetCount(), 42);
    EXPECT_EQ(CQELObject::FindByName("LeafShape")->GetTopGroupObject(),
              CQELObject::FindByName("Level1"));
}

// In the file, A holds B, B holds C, and C holds A's object beside a plain shape. The load drops
// just the entry that leads back to A, so C keeps its shape and A becomes the outermost group.
TEST_F(GroupProjectTest, AGroupRingInAFileIsCutWhereItClosesAndTheFileLoads) {
    const std::string path = Path("ring.qel");
    WriteFileBytes(path, group_fixture::GroupRingFile());
    ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk);
    CQELObject* holdsA = CQELObject::FindByName("HoldsA");
    CQELObject* holdsC = CQELObject::FindByName("HoldsC");
    ASSERT_NE(GroupOf(holdsA), nullptr);
    // The walk goes A, B, C; C's entry of A's object closes the ring.
    EXPECT_EQ(MemberNames(GroupOf(holdsA)), "HoldsB");
    EXPECT_EQ(MemberNames(GroupOf(CQELObject::FindByName("HoldsB"))), "HoldsC");
    EXPECT_EQ(MemberNames(GroupOf(holdsC)), "Shape");
    EXPECT_EQ(holdsA->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(CQELObject::FindByName("Shape")->GetTopGroupObject(), holdsA);

    // Every walk through the members ends.
    EXPECT_EQ(GroupOf(holdsA)->CountObjectUses(holdsA), 0);
    EXPECT_EQ(GroupOf(holdsA)->CountObjectUses(CQELObject::FindByName("Shape")), 1);
    GroupOf(holdsA)->RecalcBounds();
    EXPECT_EQ(GroupOf(holdsA)->PurgeInvalidMembers(nullptr), 1);
    CQELObject::FindByName("Shape")->MoveBy(1, 1);
    // The load has already cut the ring, so a further search finds nothing to remove.
    EXPECT_EQ(BreakMemberCycles(), 0);

    const std::string resaved = Path("resaved.qel");
    ASSERT_EQ(SaveProjectFile(resaved.c_str()), kResultOk);
    ASSERT_EQ(LoadProjectFile(resaved.c_str()), kResultOk);
    EXPECT_EQ(MemberNames(GroupOf(CQELObject::FindByName("HoldsC"))), "Shape");
    // A group takes its members with it.
    delete GroupOf(CQELObject::FindByName("HoldsA"));
    EXPECT_EQ(CQELObject::FindByName("HoldsB"), nullptr);
    // The object that carried the deleted group stays in the model, with its geometry pointer
    // cleared.
    EXPECT_EQ(CQELObject::FindByName("HoldsA")->GetGeometry(), nullptr);
}

TEST_F(GroupProjectTest, RingsOfAnyLengthAreCut) {
    // Object k carries group k; group k holds object k + 1, the last one
    // object 1 again; a ring of one holds its own object.
    for (int length : {1, 2, 3, 7}) {
        SCOPED_TRACE("ring of " + std::to_string(length));
        CQELMain::ResetModelForTests();
        std::vector<group_fixture::StoredGeometry> geometries;
        std::vector<group_fixture::StoredObject> objects;
        for (int k = 1; k <= length; ++k) {
            // The remainder wraps the last group round to object 1. For a length of 3 the groups
            // hold 2, 3 and 1; for a length of 1 the group holds its own object 1.
            const int next = k % length + 1;
            geometries.push_back(
                {"G" + std::to_string(k), group_fixture::kKindGroup, -9, -9, 9, 9, {next}});
            // The third value is the number of the group that holds object k: k - 1, or the last
            // group for object 1. It has to agree with the entries stored above.
            objects.push_back({"O" + std::to_string(k), k, k == 1 ? length : k - 1, 0, 0});
        }
        const std::string path = Path("rings.qel");
        WriteFileBytes(path, group_fixture::ProjectFile(geometries, objects, {1}));
        ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk);
        int entries = 0;
        for (int k = 1; k <= length; ++k)
            entries += GroupOf(CQELObject::GetAt(k))->GetMemberCount();
        // A ring has as many entries as groups and loses exactly one. Seven groups keep six
        // entries, and a ring of one is left empty.
        EXPECT_EQ(entries, length - 1);
        EXPECT_EQ(GroupOf(CQELObject::GetAt(1))->CountObjectUses(CQELObject::GetAt(1)), 0);
    }
}

// The committed fixture holds nested groups of plain geometries: what the
// builder gives once saved and loaded (a load gives the settings their
// defaults), written again with QEL_WRITE_FIXTURES=1 in the environment.
TEST_F(GroupProjectTest, TheFixtureFileHoldsNestedGroupsAndResavesToItsBytes) {
    const std::string fixture = FixturePath("group.qel");
    BuildProject("");
    SettledProject settled;
    // An ASSERT inside a helper returns from the helper alone, so this wrapper is what stops the
    // test before it compares results that were never filled in.
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), fixture, &settled));
    // This ties the builder to the committed file: a change to BuildProject or to the written
    // format shows here until the fixture is written again.
    EXPECT_EQ(settled.fresh, settled.fixture);
    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(fixture));
    EXPECT_EQ(MemberNames(GroupOf(CQELObject::FindByName("Outer"))), "Top Inner");
    EXPECT_EQ(MemberNames(GroupOf(CQELObject::FindByName("Inner"))), "Left Right");
    ExpectResavesTo(Path("resaved.qel"), settled.fixture);
}

TEST_F(GroupProjectTest, TheTestToolShowsAGroupsMembers) {
    // The quotes keep a fixture path with spaces in one argument.
    const ToolRun run = RunQelTool("dump '" + FixturePath("group.qel") + "'");
    EXPECT_EQ(run.status, 0);
    const std::string& output = run.output;
    EXPECT_NE(output.find("\"name\":\"OuterGroup\",\"kind\":128"), std::string::npos);
    // Members appear in the order they were added, while the numbers are object indices. Top comes
    // first with 5 because it was created after Inner and Inner's two shapes.
    EXPECT_NE(output.find("\"memberCount\":2,\"groupOpen\":0,\"owner\":\"Outer\","
                          "\"members\":[{\"object\":5,\"name\":\"Top\"},"
                          "{\"object\":2,\"name\":\"Inner\"}]"),
              std::string::npos)
        << output;
}

} // namespace
