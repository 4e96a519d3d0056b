// Deleting objects that tables hold: every cell and caption that held the
// object empties, in every table, the tables around it are laid out again,
// cells that moved since the last deletion are still found, and deleting a
// table deletes the objects of its cells, and a nested table's go with it.
#include "model/content/table/TableTestSupport.h"

#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using table_test::Shape;
using table_test::TableObject;
using table_test::TableOf;

class TableDeleteTest : public ModelTest {};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(TableDeleteTest, ADeletedObjectLeavesEveryCellAndCaptionThatHeldIt) {
    CQELTable* outer = nullptr;
    CQELTable* inner = nullptr;
    CQELTable* titled = nullptr;
    TableObject("Outer", 3, 3, &outer);
    CQELObject* innerObject = TableObject("Inner", 2, 2, &inner);
    TableObject("Titled", 2, 2, &titled);
    CQELObject* doomed = Shape("Doomed", 40, 30);
    CQELObject* kept = Shape("Kept", 10, 10);
    outer->SetCell(0, doomed, true);
    outer->SetCell(4, doomed, true);
    outer->SetCell(8, kept, true);
    inner->SetCell(1, doomed, true);
    outer->SetCell(2, innerObject, true);
    titled->SetCaptionObject(doomed);
    // A shallow copy shares the cell objects of its source.
    CQELTable shallow;
    shallow.CopyFrom(*outer);
    ASSERT_EQ(shallow.GetCellObjectAt(4), doomed);
    ASSERT_EQ(outer->CountObjectUses(doomed), 3);

    delete doomed;

    for (const CQELTable* table : std::vector<const CQELTable*>{outer, inner, titled, &shallow}) {
        EXPECT_EQ(table->CountObjectUses(doomed), 0);
        EXPECT_EQ(table->FindCellObject(doomed), CQELTable::kNoCell);
    }
    EXPECT_EQ(titled->GetCaptionObject(), nullptr);
    EXPECT_EQ(outer->GetCellObjectAt(8), kept);
    EXPECT_EQ(outer->GetCellObjectAt(2), innerObject);
    EXPECT_EQ(shallow.GetCellObjectAt(8), kept);
    EXPECT_EQ(kept->GetEnclosingGroup(), outer);
    EXPECT_EQ(innerObject->GetEnclosingGroup(), outer);

    // The inner table and the one around it are already laid out for the
    // emptied cells.
    const RECT innerBox = inner->GetBoundRect();
    const RECT outerBox = outer->GetBoundRect();
    inner->RecalcBounds();
    outer->RecalcBounds();
    EXPECT_TRUE(SameRect(inner->GetBoundRect(), innerBox));
    EXPECT_TRUE(SameRect(outer->GetBoundRect(), outerBox));
}

TEST_F(TableDeleteTest, ObjectsMovedSinceTheLastDeletionAreStillFound) {
    struct Case {
        const char* name;
        // Moves the object in cell 0 of a 2 x 2 table elsewhere; answers the
        // cell it now lies in.
        std::function<int(CQELTable&, CQELObject*)> move;
    };
    const std::vector<Case> cases = {
        {"inserted cell shifts it",
         [](CQELTable& table, CQELObject*) {
             table.InsertCell(0, Shape("Pushed", 5, 5), true);
             return 1;
         }},
        {"column added before it",
         [](CQELTable& table, CQELObject*) {
             table.SetCurrentCell(0);
             table.ResizeGrid(0, 1, 0);
             return 1;
         }},
        {"row added above it",
         [](CQELTable& table, CQELObject*) {
             table.SetCurrentCell(0);
             table.ResizeGrid(1, 0, 0);
             return 2;
         }},
        {"put into a second cell",
         [](CQELTable& table, CQELObject* object) {
             table.SetCell(3, object, true);
             return 3;
         }},
        {"made the caption",
         [](CQELTable& table, CQELObject* object) {
             table.SetCaptionObject(object);
             return int(CQELTable::kCaptionIndex);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CQELMain::ResetModelForTests();
        CQELTable* table = nullptr;
        TableObject("Grid", 2, 2, &table);
        CQELObject* moved = Shape("Moved", 20, 20);
        table->SetCell(0, moved, true);
        // A deletion first, so that where the objects lie has been looked up.
        CQELObject* first = Shape("First", 5, 5);
        table->SetCell(1, first, true);
        delete first;
        ASSERT_EQ(table->GetCellObjectAt(1), nullptr);

        const int place = test.move(*table, moved);
        ASSERT_EQ(table->GetCellObject(place), moved);
        delete moved;
        EXPECT_EQ(table->CountObjectUses(moved), 0);
        EXPECT_EQ(table->GetCellObject(place), nullptr);
    }
}

TEST_F(TableDeleteTest, DeletingATableDeletesTheObjectsOfItsCellsThenANestedTableItsOwn) {
    // The first entry of the object table stands for no object, as in a
    // project, so that no cell object ends up in it when others go.
    new CQELObject;
    CQELTable* outer = nullptr;
    CQELTable* inner = nullptr;
    CQELObject* outerObject = TableObject("Outer", 4, 4, &outer);
    CQELObject* innerObject = TableObject("Inner", 2, 2, &inner);
    for (int i = 0; i < inner->GetCellCount(); ++i)
        inner->SetCell(i, Shape("Deep" + std::to_string(i), 6, 6), false);
    for (int i = 1; i < outer->GetCellCount(); ++i)
        outer->SetCell(i, Shape("Cell" + std::to_string(i), 8, 8), false);
    outer->SetCell(0, innerObject, true);
    outer->SetCaptionObject(Shape("Caption", 30, 8));
    CQELObject* elsewhere = Shape("Elsewhere", 10, 10);
    // A shallow copy that shares the cells must not keep them once they go.
    CQELTable shallow;
    shallow.CopyFrom(*outer);
    const int objects = CQELObject::GetCount();

    delete outerObject;
    // The cell objects still name the table, which stays until it goes too.
    EXPECT_EQ(CQELObject::FindByName("Cell1"), outer->GetCellObjectAt(1));
    delete outer;
    // The table's object, 15 shapes, the nested table's object and the
    // caption; the nested table stays while its shapes name it.
    EXPECT_EQ(CQELObject::GetCount(), objects - 18);
    for (const char* name : {"Cell1", "Cell15", "Inner", "Caption"})
        EXPECT_EQ(CQELObject::FindByName(name), nullptr) << name;
    EXPECT_EQ(CQELObject::FindByName("Deep0"), inner->GetCellObjectAt(0));
    delete inner;
    EXPECT_EQ(CQELObject::GetCount(), objects - 22);
    EXPECT_EQ(CQELObject::FindByName("Deep3"), nullptr);
    EXPECT_EQ(CQELObject::FindByName("Elsewhere"), elsewhere);
    for (int i = 0; i < shallow.GetCellCount(); ++i)
        EXPECT_EQ(shallow.GetCellObjectAt(i), nullptr) << i;
}

} // namespace
