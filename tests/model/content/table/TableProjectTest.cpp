// Tables through whole project files: saved and read back at each version,
// appended, the committed fixture, and damaged files whose nested tables hold
// themselves.
#include "model/content/table/TableTestSupport.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/group/GroupFileBytes.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using table_test::Shape;
using table_test::TableObject;
using table_test::TableOf;

std::string FixturePath(const char* name) {
    return FixtureFile(std::string("shapes/") + name);
}

// Names come in cell index order with "-" for a cell without an object, so a name's place in the
// string is its cell index: "Cell - - Inner" puts Inner in cell 3. The table is read without a
// null check, so a failed lookup in a caller crashes here.
std::string CellNames(const CQELTable* table) {
    std::string names;
    for (int i = 0; i < table->GetCellCount(); ++i) {
        const CQELObject* object = table->GetCellObjectAt(i);
        names += names.empty() ? "" : " ";
        names += object ? object->GetName() : "-";
    }
    return names;
}

// A stored table record of version 224 (cells with sizes and spans).
void AppendTableFields(RecordBytes& out, int32_t rows, int32_t columns,
                       const std::vector<int32_t>& cells) {
    out.Int32(0).Int32(int32_t(cells.size()));
    // Each cell has the same flags, 0x28A, which is 650 in decimal and the value the dump test
    // expects for a cell. The table's own flags further down, 0x288, are the 648 of that test.
    for (int32_t cell : cells)
        out.Int32(cell).Byte(255).Byte(255).Byte(255).Word(0x28A).Int32(0).Int32(0).Int32(0).Int32(
            0);
    out.Int32(0).Int32(rows).Int32(columns).Int32(20).Int32(50);
    for (int i = 0; i < 9; ++i)
        out.Byte(0);
    out.Word(0x288).Int32(1).Int32(1).Int32(1).Int32(0);
}

// The geometry's kind decides whether the other fields count: TableFile writes rows, columns and
// cells for kKindTable and ignores them otherwise.
struct StoredTable {
    group_fixture::StoredGeometry geometry;
    int32_t rows = 1;
    int32_t columns = 1;
    std::vector<int32_t> cells; // object indices; empty for a plain geometry
};

// Builds the file's bytes directly, so the lists can describe links that the model's own setters
// are not asked to make. Indices count from one: the first entry of each list is index 1, and
// cells and pageObjects must use that numbering.
Bytes TableFile(const std::vector<StoredTable>& geometries,
                const std::vector<group_fixture::StoredObject>& objects,
                const std::vector<int32_t>& pageObjects) {
    RecordBytes geometrySection;
    // The stored count is one more than the number of records, because index 0 is counted but not
    // written: three geometries give a count of 4 and records 1 to 3. The object section counts in
    // the same way.
    geometrySection.Int32(1024).Int32(50).Int32(int32_t(geometries.size()) + 1);
    for (size_t i = 0; i < geometries.size(); ++i) {
        group_fixture::AppendGeometry(geometrySection, geometries[i].geometry, int32_t(i) + 1);
        // The table's fields belong straight after the common fields of the same geometry, before
        // the next record starts. Written for a plain geometry, they would be read as the start of
        // its successor.
        if (geometries[i].geometry.kind == CQELGeometry::kKindTable)
            AppendTableFields(geometrySection, geometries[i].rows, geometries[i].columns,
                              geometries[i].cells);
    }
    RecordBytes objectSection;
    objectSection.Int32(0x2000000).Int32(int32_t(objects.size()) + 1);
    for (size_t i = 0; i < objects.size(); ++i)
        group_fixture::AppendObject(objectSection, objects[i], int32_t(i) + 1);
    project_fixture::SectionContents contents;
    contents.geometrySection = geometrySection.Bytes();
    contents.objectSection = objectSection.Bytes();
    scene_fixture::StoredPage page = scene_fixture::PlainPage("home");
    page.objects = pageObjects;
    contents.pages = {page};
    return project_fixture::ProjectFile(group_fixture::kVersion, project_fixture::SettingsValues{},
                                        contents);
}

// Files go into the temporary folder of the base class. The tag that starts each name in
// BuildProject lets two projects stand in one model and still be told apart by FindByName.
class TableProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    // A page with a table of a shape, a nested table of one shape and a
    // caption, and a loose shape beside it.
    void BuildProject(const std::string& tag) {
        AddFirstElements();
        CQELScene* page = AddProjectPage((tag + "home").c_str());
        CQELTable* outer = nullptr;
        CQELTable* inner = nullptr;
        CQELObject* outerObject = TableObject(tag + "Outer", 2, 2, &outer);
        CQELObject* innerObject = TableObject(tag + "Inner", 1, 2, &inner);
        // Inner has one row of two cells, so index 1 is the right-hand one and the left stays
        // empty, which CellNames shows as "- Deep".
        inner->SetCell(1, Shape(tag + "Deep", 12, 9), true);
        outer->SetCell(0, Shape(tag + "Cell", 30, 14), true);
        outer->SetCell(3, innerObject, true);
        outer->SetCaptionObject(Shape(tag + "Title", 40, 10));
        // The arguments are the cell, the extra columns and the extra rows. Cell 1, at row 0 and
        // column 1, therefore reaches down over cell 3. Inner stays in the covered cell, so the
        // tests can check that merging and saving keep a hidden object.
        outer->SetCellSpan(1, 0, 1);
        outer->SetCellColour(0, 0x0080FF);
        outer->SetSize(160, 90);
        outerObject->SetPositionPoint(DoublePoint{200, 120});
        page->AddObject(outerObject);
        page->AddObject(Shape(tag + "Loose", 10, 10));
    }
};

TEST_F(TableProjectTest, NestedTablesSaveReadBackAndSaveToTheSameBytes) {
    for (int version : {224, 225}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Each version starts from an empty model, so the names looked up below cannot belong to
        // the round before.
        CQELMain::ResetModelForTests();
        BuildProject("");
        const std::string first = Path("first.qel");
        const std::string second = Path("second.qel");
        const std::string third = Path("third.qel");
        ASSERT_EQ(SaveProjectFile(first.c_str(), version), kResultOk);
        ASSERT_EQ(LoadProjectFile(first.c_str()), kResultOk);
        // Objects are found again by name after the load; the pointers used while building belong
        // to the model that was saved.
        CQELTable* outer = TableOf(CQELObject::FindByName("Outer"));
        ASSERT_NE(outer, nullptr);
        EXPECT_FALSE(outer->NeedsResolve());
        EXPECT_EQ(CellNames(outer), "Cell - - Inner");
        EXPECT_EQ(CellNames(TableOf(CQELObject::FindByName("Inner"))), "- Deep");
        EXPECT_EQ(outer->GetCaptionObject(), CQELObject::FindByName("Title"));
        EXPECT_EQ(outer->GetCell(0).colour, 0x0080FFu);
        // Cell 3 is covered by cell 1 through the one-row span, so it resolves to 1 although
        // CellNames still lists Inner there.
        EXPECT_EQ(outer->ResolveMergedCell(3), 1);
        EXPECT_EQ(outer->GetRequestedWidth(), 160);
        EXPECT_EQ(CQELObject::FindByName("Cell")->GetEnclosingGroup(), outer);
        EXPECT_EQ(outer->GetOwnerObject(), CQELObject::FindByName("Outer"));

        // Only the second and third files are compared. The first was written from a model built
        // in memory, the other two from models that had been loaded, and it is between those that
        // the bytes must have settled.
        ASSERT_EQ(SaveProjectFile(second.c_str(), version), kResultOk);
        ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
        ASSERT_EQ(SaveProjectFile(third.c_str(), version), kResultOk);
        EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
    }
}

TEST_F(TableProjectTest, AnAppendedTableFindsItsOwnCells) {
    BuildProject("");
    const std::string appended = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(appended.c_str()), kResultOk);
    // The project with the "b" names is built first, so the appended file's stored object indices
    // are already in use when it is read. If the loader took them as they stand, Outer's cells
    // could show objects of the "b" project; the three checks below show that each table kept its
    // own.
    CQELMain::ResetModelForTests();
    BuildProject("b");
    ASSERT_EQ(LoadProjectFile(appended.c_str(), kDocumentAppend), kResultOk);
    EXPECT_EQ(CellNames(TableOf(CQELObject::FindByName("Outer"))), "Cell - - Inner");
    EXPECT_EQ(CellNames(TableOf(CQELObject::FindByName("Inner"))), "- Deep");
    EXPECT_EQ(CellNames(TableOf(CQELObject::FindByName("bOuter"))), "bCell - - bInner");
}

TEST_F(TableProjectTest, NestedTablesThatHoldThemselvesAreCutAndTheFileLoads) {
    using group_fixture::StoredGeometry;
    using group_fixture::StoredObject;
    const int32_t kTable = CQELGeometry::kKindTable;
    struct Case {
        const char* what;
        std::vector<StoredTable> geometries;
        std::vector<StoredObject> objects;
    };
    // In the cell lists a number is an object's place, from one. In the first case the table's
    // cells {1, 2} hold Loop itself and Shape. In the second, {2, 3} leads to InnerTable, whose
    // {1} leads back. In the third, the way is 1 to 2 to 3 and back to 1. Shape sits in exactly
    // one cell each time.
    const Case cases[] = {
        {"a table in its own cell",
         {{StoredGeometry{"Self", kTable, -10, -25, 10, 25, {}}, 1, 2, {1, 2}},
          {StoredGeometry{"Plain", 1024, -5, -5, 5, 5, {}}, 1, 1, {}}},
         {{"Loop", 1, 1, 0, 0}, {"Shape", 2, 1, 0, 0}}},
        {"two tables in each other",
         {{StoredGeometry{"OuterGrid", kTable, -10, -25, 10, 25, {}}, 1, 2, {2, 3}},
          {StoredGeometry{"InnerGrid", kTable, -10, -25, 10, 25, {}}, 1, 1, {1}},
          {StoredGeometry{"Plain", 1024, -5, -5, 5, 5, {}}, 1, 1, {}}},
         {{"OuterTable", 1, 2, 0, 0}, {"InnerTable", 2, 1, 0, 0}, {"Shape", 3, 1, 0, 0}}},
        {"three tables in a ring",
         {{StoredGeometry{"A", kTable, -10, -25, 10, 25, {}}, 1, 1, {2}},
          {StoredGeometry{"B", kTable, -10, -25, 10, 25, {}}, 1, 1, {3}},
          {StoredGeometry{"C", kTable, -10, -25, 10, 25, {}}, 1, 2, {1, 4}},
          {StoredGeometry{"Plain", 1024, -5, -5, 5, 5, {}}, 1, 1, {}}},
         {{"HoldsA", 1, 3, 0, 0},
          {"HoldsB", 2, 1, 0, 0},
          {"HoldsC", 3, 2, 0, 0},
          {"Shape", 4, 3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        const std::string path = Path("ring.qel");
        // The page holds object 1, which is part of the ring in each case, so the ring is reached
        // from the page as well as from the geometry list.
        WriteFileBytes(path, TableFile(c.geometries, c.objects, {1}));
        ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk);
        // Nothing is left to cut, and every walk through the cells ends.
        EXPECT_EQ(BreakMemberCycles(), 0);
        CQELObject* shape = CQELObject::FindByName("Shape");
        for (int i = 1; i < CQELGeometry::GetCount(); ++i) {
            CQELGeometry* geometry = CQELGeometry::GetAt(i);
            // Plain geometries give null in the cast and are passed over. RecalcBounds and
            // CountObjectUses follow nested tables, so a ring left in place would show as endless
            // recursion rather than as a failed check.
            if (auto* table = dynamic_cast<CQELTable*>(geometry)) {
                EXPECT_FALSE(table->NeedsResolve());
                table->RecalcBounds();
                // The limit is at most one, not exactly one, because it depends on where the ring
                // was cut: a table whose link was removed may no longer reach Shape, while one
                // that still does meets it once.
                EXPECT_LE(table->CountObjectUses(shape), 1);
                EXPECT_FALSE(table->IsCellObject(table->GetOwnerObject()));
            }
        }
        // A second save and load shows that the cut is kept in the file and that saving brings no
        // ring back.
        const std::string resaved = Path("resaved.qel");
        ASSERT_EQ(SaveProjectFile(resaved.c_str()), kResultOk);
        ASSERT_EQ(LoadProjectFile(resaved.c_str()), kResultOk);
        EXPECT_EQ(BreakMemberCycles(), 0);
    }
}

// The committed fixture holds a table with a nested table, a merged block and
// a caption: what the builder gives once saved and loaded, written again
// with QEL_WRITE_FIXTURES=1 in the environment.
TEST_F(TableProjectTest, TheFixtureFileHoldsATableAndResavesToItsBytes) {
    const std::string fixture = FixturePath("table.qel");
    BuildProject("");
    SettledProject settled;
    // A fatal failure inside the helper would end only the helper, so the macro stops the test
    // before the bytes in settled are used.
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), fixture, &settled));
    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(fixture));
    EXPECT_EQ(CellNames(TableOf(CQELObject::FindByName("Outer"))), "Cell - - Inner");
    ExpectResavesTo(Path("resaved.qel"), settled.fixture);
    EXPECT_EQ(settled.fresh, settled.fixture);
}

TEST_F(TableProjectTest, TheTestToolShowsATablesFields) {
    const ToolRun run = RunQelTool("dump '" + FixturePath("table.qel") + "'");
    EXPECT_EQ(run.status, 0);
    const std::string& output = run.output;
    // The numbers are decimal: 648 is 0x288, 650 is 0x28A and 33023 is the colour 0x0080FF given
    // to cell 0. The last check finds the merged cell by its span of no extra column and one extra
    // row; its flags, 4746, are 650 plus 0x1000.
    EXPECT_NE(output.find("\"rows\":2,\"columns\":2,\"cellCount\":4,\"tableFlags\":648"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("\"name\":\"Cell\",\"color\":33023,\"flags\":650,\"size\":[0,0],"
                          "\"span\":[0,0]"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("\"flags\":4746,\"size\":[0,0],\"span\":[0,1]"), std::string::npos)
        << output;
}

} // namespace
