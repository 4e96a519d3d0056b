// Releasing a table's cells onto the pages: where each object lands and how
// big it becomes, the page lists, the links to the table and the use counts
// afterwards, objects in two cells, and the project saved again.
#include "model/content/table/TableTestSupport.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/text/Text.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"

#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using table_test::Shape;
using table_test::TableObject;
using table_test::TableOf;

std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string PageNames(const CQELScene* page) {
    std::string names;
    for (int i = 1; i < page->GetUsedCount(); ++i) {
        int position = i;
        const CQELObject* object = page->GetObjectAt(position);
        names += names.empty() ? "" : " ";
        names += object ? object->GetName() : "-";
    }
    return names;
}

CQELScene* PageNamed(const std::string& name) {
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        if (CQELScene* page = CQELScene::GetAt(i); page && name == page->GetName())
            return page;
    return nullptr;
}

DoublePoint PositionOf(const CQELObject* object) {
    DoublePoint point{0, 0};
    object->GetPosition(point.x, point.y);
    return point;
}

class TableReleaseTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        AddFirstElements();
        m_page = AddProjectPage("home");
        SetCurrentSceneIndex(m_page->GetStorageIndex());
    }

    std::string Path(const char* name) { return m_folder->Path() + name; }

    CQELScene* m_page = nullptr;
};

// A 1 x 2 table at (200, 120) with a 30 x 14 shape and a 10 x 10 shape: the
// columns are 32 and 12 wide (natural width and padding), the one row is
// stretched from 20 to the requested 50, so 46 high; the box is 50 x 50 and
// the row runs from -23 to 23.
// Each object is scaled to fill its cell as far as its aspect allows, aligned
// by its cell's bits, then moved by the table object's position.
TEST_F(TableReleaseTest, ReleasedObjectsFillTheirCellsWhereTheCellsLay) {
    struct Case {
        const char* what;
        DWORD secondFlags;
        int mergeColumns; // extra columns of cell 0
        DoublePoint first;
        double firstScale;
        DoublePoint second;
    };
    const DWORD kOwn = CQELTable::kNoBackground | CQELTable::kAlignCentre;
    const Case cases[] = {
        {"centred by the table's bits",
         CQELTable::kNewCellFlags,
         0,
         {193, 120},
         32.0 / 30,
         {216, 120}},
        {"at the top of its cell",
         kOwn | CQELTable::kAlignTop,
         0,
         {193, 120},
         32.0 / 30,
         {216, 103}},
        {"at the bottom of its cell",
         kOwn | CQELTable::kAlignBottom,
         0,
         {193, 120},
         32.0 / 30,
         {216, 137}},
        // Both columns take half of the 30 natural width: 17 + 1 + 17.
        {"across a merged block", CQELTable::kNewCellFlags, 1, {199.5, 120}, 35.0 / 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELTable* table = nullptr;
        CQELObject* tableObject = TableObject(std::string("Grid") + c.what, 1, 2, &table);
        CQELObject* first = Shape(std::string("Wide") + c.what, 30, 14);
        CQELObject* second = Shape(std::string("Square") + c.what, 10, 10);
        table->SetCell(0, first, true);
        table->SetCell(1, second, true);
        table->SetCellFlags(1, c.secondFlags);
        if (c.mergeColumns > 0)
            table->SetCellSpan(0, c.mergeColumns, 0);
        table->RecalcBounds();
        tableObject->SetPositionPoint(DoublePoint{200, 120});
        m_page->AddObject(tableObject);

        EXPECT_EQ(table->ReleaseMembers(tableObject, -1, -1), 0);

        EXPECT_DOUBLE_EQ(PositionOf(first).x, c.first.x);
        EXPECT_DOUBLE_EQ(PositionOf(first).y, c.first.y);
        double scaleX = 0;
        double scaleY = 0;
        first->GetScale(scaleX, scaleY);
        EXPECT_DOUBLE_EQ(scaleX, c.firstScale);
        EXPECT_DOUBLE_EQ(scaleY, c.firstScale);
        if (c.mergeColumns == 0) {
            EXPECT_DOUBLE_EQ(PositionOf(second).x, c.second.x);
            EXPECT_DOUBLE_EQ(PositionOf(second).y, c.second.y);
            second->GetScale(scaleX, scaleY);
            EXPECT_DOUBLE_EQ(scaleX, 1.2);
        }
        EXPECT_EQ(table->GetCellObjectAt(0), nullptr);
        EXPECT_EQ(table->GetCellObjectAt(1), nullptr);
        EXPECT_EQ(first->GetEnclosingGroup(), nullptr);
        EXPECT_TRUE(m_page->ContainsObject(first, 1));
    }
}

// A saved and loaded page with a table of rich text, a shape and a nested
// table, and a caption: the page keeps listing the table object and then the
// released objects once each in cell order, the nested table's own cell after
// it; the released objects leave the table and only the nested table keeps a
// member; the project saves, loads and saves again to the same bytes.
TEST_F(TableReleaseTest, ATableOfTextAShapeAndANestedTableReleasesOntoItsPage) {
    CQELTable* outer = nullptr;
    CQELTable* inner = nullptr;
    CQELObject* outerObject = TableObject("Outer", 2, 2, &outer);
    CQELObject* innerObject = TableObject("Inner", 1, 2, &inner);
    inner->SetCell(1, Shape("Deep", 12, 9), true);
    auto* text = new CQELText(CQELText::kKindRichText);
    text->SetName("StoryText");
    text->AppendText(0, "{\\rtf1\\ansi\\f0\\fs20 In a cell\\par}");
    auto* story = new CQELObject;
    story->SetName("Story");
    story->SetGeometry(text);
    outer->SetCell(0, story, true);
    outer->SetCell(1, Shape("Cell", 30, 14), true);
    outer->SetCell(3, innerObject, true);
    outer->SetCaptionObject(Shape("Title", 40, 10));
    outer->SetSize(160, 90);
    outerObject->SetPositionPoint(DoublePoint{200, 120});
    m_page->AddObject(outerObject);
    const std::string saved = Path("saved.qel");
    ASSERT_EQ(SaveProjectFile(saved.c_str()), kResultOk);
    ASSERT_EQ(LoadProjectFile(saved.c_str()), kResultOk);

    CQELScene* page = PageNamed("home");
    ASSERT_NE(page, nullptr);
    SetCurrentSceneIndex(page->GetStorageIndex());
    outerObject = CQELObject::FindByName("Outer");
    outer = TableOf(outerObject);
    inner = TableOf(CQELObject::FindByName("Inner"));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(PageNames(page), "Outer Story Cell Inner Deep");

    EXPECT_EQ(outer->ReleaseMembers(outerObject, -1, -1), 0);

    // Each released object is listed once, after the table object.
    EXPECT_EQ(PageNames(page), "Outer Story Cell Inner Deep");
    for (const char* name : {"Story", "Cell", "Inner"}) {
        SCOPED_TRACE(name);
        const CQELObject* object = CQELObject::FindByName(name);
        EXPECT_EQ(object->GetEnclosingGroup(), nullptr);
        EXPECT_EQ(outer->CountObjectUses(object), 0);
        EXPECT_EQ(outer->FindCellObject(object), CQELTable::kNoCell);
    }
    const CQELObject* deep = CQELObject::FindByName("Deep");
    EXPECT_EQ(deep->GetEnclosingGroup(), inner);
    EXPECT_EQ(inner->CountObjectUses(deep), 1);
    EXPECT_EQ(outer->CountObjectUses(deep), 0);
    EXPECT_EQ(outer->GetCaptionObject(), CQELObject::FindByName("Title"));
    EXPECT_FALSE(outer->NeedsResolve());

    const std::string released = Path("released.qel");
    const std::string again = Path("again.qel");
    ASSERT_EQ(SaveProjectFile(released.c_str()), kResultOk);
    ASSERT_EQ(LoadProjectFile(released.c_str()), kResultOk);
    page = PageNamed("home");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PageNames(page), "Outer Story Cell Inner Deep");
    EXPECT_EQ(TableOf(CQELObject::FindByName("Inner"))->GetCellObjectAt(1),
              CQELObject::FindByName("Deep"));
    ASSERT_EQ(SaveProjectFile(again.c_str()), kResultOk);
    EXPECT_EQ(ReadBytes(again), ReadBytes(released));
}

// An object in two cells is placed in the first and moved by the table
// object's position once; empty cells and an object without a geometry are
// not placed.
TEST_F(TableReleaseTest, AnObjectInTwoCellsIsReleasedOnceAndEmptyCellsAreSkipped) {
    CQELTable* table = nullptr;
    CQELObject* tableObject = TableObject("Grid", 1, 4, &table);
    CQELObject* twice = Shape("Twice", 10, 10);
    CQELObject* twin = Shape("Twin", 10, 10);
    auto* bare = new CQELObject;
    bare->SetName("Bare");
    table->SetCell(0, twice, true);
    table->SetCell(2, twice, true);
    table->SetCell(3, bare, true);
    // A reference layout: a second table whose first and third cells hold
    // like shapes; an object without a geometry measures as an empty cell.
    CQELTable* reference = nullptr;
    CQELObject* referenceObject = TableObject("Reference", 1, 4, &reference);
    reference->SetCell(0, twin, true);
    reference->SetCell(2, Shape("Other", 10, 10), true);
    for (CQELObject* object : {tableObject, referenceObject}) {
        object->SetPositionPoint(DoublePoint{50, 60});
        m_page->AddObject(object);
    }
    ASSERT_EQ(table->CountObjectUses(twice), 2);

    table->ReleaseMembers(tableObject, -1, -1);
    reference->ReleaseMembers(referenceObject, -1, -1);

    EXPECT_DOUBLE_EQ(PositionOf(twice).x, PositionOf(twin).x);
    EXPECT_DOUBLE_EQ(PositionOf(twice).y, PositionOf(twin).y);
    EXPECT_EQ(table->CountObjectUses(twice), 0);
    EXPECT_EQ(twice->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(m_page->FindObject(twice), m_page->FindObject(tableObject) + 1);
    EXPECT_TRUE(m_page->ContainsObject(bare, 1));
    EXPECT_EQ(bare->GetEnclosingGroup(), nullptr);
    for (int i = 0; i < table->GetCellCount(); ++i)
        EXPECT_EQ(table->GetCellObjectAt(i), nullptr) << i;
}

} // namespace
