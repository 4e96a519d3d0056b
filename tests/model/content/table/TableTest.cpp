// The table's grid and cells: a new table, resizing the grid, merged blocks,
// the cell objects and the refusals that keep nested tables from holding
// themselves, use counts and copies.
#include "model/content/table/TableTestSupport.h"

#include "model/page/QELScene.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using table_test::Shape;
using table_test::TableObject;
using table_test::TableOf;

// Takes tables through resizing, merging, filling, copying and deleting, and checks the cells and
// the objects in them. Cells are numbered along the rows, so cell 3 of a 2 x 2 grid is row 1,
// column 1. Two links must agree: the cell's pointer to its object, and the object's enclosing
// group, which is null again once the table lets go. An object does not own the table that is its
// geometry, while a deleted table takes the objects it owns with it.
class TableTest : public ModelTest {
protected:
    // Element 0 of the object table, as a loaded project has it: objects at
    // index 0 count as no object.
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject;
    }
};

// Draws the merge marks with one character per cell: C starts a block, c lies under one, a dot is
// neither. The covering bit is asked first and wins if both are set. In a 3 x 3 grid "....Cc.cc"
// is a block from cell 4 over cells 5, 7 and 8.
std::string Flags(const CQELTable& table) {
    std::string flags;
    for (int i = 0; i < table.GetCellCount(); ++i) {
        const DWORD word = table.GetCellFlags(i);
        flags += (word & CQELTable::kCellCovering)  ? 'C'
                 : (word & CQELTable::kCellCovered) ? 'c'
                                                    : '.';
    }
    return flags;
}

TEST_F(TableTest, ANewTableIsATwoByTwoGridOfEmptyWhiteCells) {
    CQELTable table;
    EXPECT_EQ(table.GetKind(), CQELGeometry::kKindTable);
    EXPECT_STREQ(table.GetTypeName(), "Table");
    EXPECT_EQ(table.GetCellCount(), 4);
    EXPECT_EQ(table.GetRows(), 2);
    EXPECT_EQ(table.GetColumns(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.GetCellObjectAt(i), nullptr);
        EXPECT_EQ(table.GetCell(i).colour, 0xFFFFFFu);
        EXPECT_EQ(table.GetCellFlags(i), 650u);
    }
    EXPECT_EQ(table.GetCurrentCell(), 0);
    // 648 is 0x288 and a new cell's 650 is 0x28A, so the two words differ in the bit 0x2 alone.
    EXPECT_EQ(table.GetTableFlags(), 648u);
    EXPECT_EQ(table.GetBackgroundColour(), 0xFFFFFFu);
    EXPECT_EQ(table.GetTransformFlags(), 1798u);
    // The first layout raises the requested size to the least one.
    EXPECT_EQ(table.GetRequestedWidth(), 20);
    EXPECT_EQ(table.GetRequestedHeight(), 50);
    EXPECT_EQ(table.CanResize(), 0);
    EXPECT_EQ(table.CanRotate(), 0);
    EXPECT_EQ(table.CanSkew(), 1);
}

TEST_F(TableTest, GridSizesAreLimitedAndCellsKeepTheirPlaces) {
    CQELTable table;
    // Each side is held between 1 and 99 and the new cell count is returned: 0 rows become 1, 150
    // columns become 99, and 1 x 99 is 99.
    EXPECT_EQ(table.SetGridSize(0, 150, false), 99);
    EXPECT_EQ(table.GetRows(), 1);
    EXPECT_EQ(table.GetColumns(), 99);

    // Same cell count: the cells stay in order and are read with the new
    // column count; merges are not touched.
    CQELTable same;
    same.SetGridSize(2, 3, false);
    for (int i = 0; i < 6; ++i)
        same.SetCellColour(i, COLORREF(i));
    // Spans count extra cells, so 1, 0 joins cells 0 and 1. Both still lie in the first row when
    // the width falls from 3 to 2.
    same.SetCellSpan(0, 1, 0);
    EXPECT_EQ(same.SetGridSize(3, 2, false), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(same.GetCell(i).colour, COLORREF(i));
    EXPECT_EQ(Flags(same), "Cc....");

    // Added columns go to the right of every row, added rows at the bottom;
    // removed ones are the last.
    CQELTable grown;
    for (int i = 0; i < 4; ++i)
        grown.SetCellColour(i, COLORREF(i + 1));
    grown.SetGridSize(3, 3, false);
    const COLORREF kWhite = 0xFFFFFF;
    // Cells move by row and column, not by number: row 1, column 0 was cell 2 and becomes cell 3,
    // taking its colour 3 along, and cell 2 is now a new white one.
    const COLORREF expected[9] = {1, 2, kWhite, 3, 4, kWhite, kWhite, kWhite, kWhite};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(grown.GetCell(i).colour, expected[i]) << i;
    grown.SetGridSize(1, 2, false);
    EXPECT_EQ(grown.GetCell(0).colour, 1u);
    EXPECT_EQ(grown.GetCell(1).colour, 2u);
}

TEST_F(TableTest, ShrinkingTheGridLetsGoOfDroppedObjectsAndTrimsMerges) {
    CQELTable* table = nullptr;
    CQELObject* owner = TableObject("Grid", 3, 3, &table);
    CQELObject* corner = Shape("Corner", 10, 10);
    ASSERT_EQ(table->SetCell(8, corner, true), 0);
    EXPECT_EQ(corner->GetEnclosingGroup(), table);
    table->SetCellSpan(0, 2, 2);
    // Cell 4 is row 1, column 1. With two columns that place is 1 * 2 + 1 = 3, so the current cell
    // keeps its place and changes its number.
    table->SetCurrentCell(4);
    table->SetGridSize(2, 2, false);
    EXPECT_EQ(corner->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(CQELObject::FindByName("Corner"), corner); // not deleted
    EXPECT_EQ(Flags(*table), "Cccc");
    EXPECT_EQ(table->GetCell(0).span.cx, 1);
    EXPECT_EQ(table->GetCurrentCell(), 3);
    table->SetCurrentCell(3);
    // Row 1, column 1 is gone in a 1 x 1 grid, so no cell is current, although cell 0 remains.
    table->SetGridSize(1, 1, false);
    EXPECT_EQ(table->GetCurrentCell(), -1);
    delete owner;
    delete corner;
}

TEST_F(TableTest, MergingAndUnmergingBlocks) {
    CQELTable table;
    table.SetGridSize(3, 3, false);
    // From cell 0 two more cells fit each way, so 5 and 5 are cut to 2 and 2, and the span really
    // used is returned.
    const SIZE span = table.SetCellSpan(0, 5, 5);
    EXPECT_EQ(span.cx, 2);
    EXPECT_EQ(span.cy, 2);
    EXPECT_EQ(Flags(table), "Cccccccc"
                            "c");
    // For a covered cell the span is the column and row of its covering cell, not a size. The
    // block starts at cell 0, so both are 0 here.
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(table.GetCell(i).span.cx, 0);
        EXPECT_EQ(table.GetCell(i).span.cy, 0);
    }
    EXPECT_EQ(table.ResolveMergedCell(4), 0);
    EXPECT_TRUE(table.IsMergedCell(4));
    // A covered cell cannot start a block.
    const SIZE refused = table.SetCellSpan(4, 1, 1);
    EXPECT_EQ(refused.cx, 0);
    EXPECT_EQ(refused.cy, 0);
    EXPECT_EQ(Flags(table), "Ccccccccc");
    // Zero extra cells undo the block.
    table.SetCellSpan(0, 0, 0);
    EXPECT_EQ(Flags(table), ".........");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(table.GetCell(i).span.cx + table.GetCell(i).span.cy, 0);

    // A new block over part of another one takes the old one apart first.
    table.SetCellSpan(4, 1, 1);
    EXPECT_EQ(Flags(table), "....Cc.cc");
    EXPECT_EQ(table.ResolveMergedCell(8), 4);
    // The new block takes cells 1, 2, 4 and 5, and cell 4 started the old one. If just the shared
    // cells were rewritten, cells 7 and 8 would stay covered by a block that no longer exists.
    table.SetCellSpan(1, 1, 1);
    EXPECT_EQ(Flags(table), ".Cc.cc...");
    // Numbers outside the grid come back unchanged, so a caller has to check the range itself.
    EXPECT_EQ(table.ResolveMergedCell(-3), -3);
    EXPECT_EQ(table.ResolveMergedCell(20), 20);
}

TEST_F(TableTest, CellQueriesAnswerForCellsTheCaptionAndStrangers) {
    CQELTable* table = nullptr;
    CQELObject* owner = TableObject("Grid", 2, 2, &table);
    CQELObject* cell = Shape("Cell", 10, 10);
    CQELObject* caption = Shape("Caption", 30, 8);
    CQELObject* stranger = Shape("Stranger", 5, 5);
    table->SetCell(3, cell, true);
    table->SetCaptionObject(caption);
    // The answer is a cell number, -1 for the caption or -2 for no place at all, so a caller that
    // needs a cell must test for 0 or more.
    EXPECT_EQ(table->FindCellObject(nullptr), -2);
    EXPECT_EQ(table->FindCellObject(caption), -1);
    EXPECT_EQ(table->FindCellObject(cell), 3);
    EXPECT_EQ(table->FindCellObject(stranger), -2);
    EXPECT_TRUE(table->IsCellObject(cell));
    EXPECT_FALSE(table->IsCellObject(caption));
    int index = -1;
    EXPECT_EQ(table->GetCellObject(index), caption);
    index = 3;
    EXPECT_EQ(table->GetCellObject(index), cell);

    // SetStrokeColor sets the table's background. While the cell has kNoBackground, that colour is
    // reported and not the cell's own 0x00AA00.
    table->SetStrokeColor(0x123456);
    table->SetCellColour(3, 0x00AA00);
    // New cells show the table's background.
    EXPECT_EQ(table->GetCellColor(cell), 0x123456u);
    table->SetCellFlags(3, table->GetCellFlags(3) & ~CQELTable::kNoBackground);
    EXPECT_EQ(table->GetCellColor(cell), 0x00AA00u);
    EXPECT_EQ(table->GetCellColor(caption), COLORREF(-1));

    EXPECT_THROW(table->GetCellFlags(4), CInvalidArgException);
    EXPECT_THROW(table->SetCellColour(-2, 0), CInvalidArgException);
    // A place outside the grid is moved to the nearest edge, where a bad cell number throws: 5, 5
    // ends at cell 3.
    EXPECT_EQ(table->GetCellIndex(1, 1), 3);
    EXPECT_EQ(table->GetCellIndex(5, 5), 3);
    EXPECT_EQ(table->GetCellIndex(-4, 0), 0);
    EXPECT_EQ(table->GetCellRow(3), 1);
    EXPECT_EQ(table->GetCellColumn(3), 1);
    EXPECT_EQ(table->CountObjectUses(cell), 1);
    EXPECT_EQ(table->CountObjectUses(caption), 1);
    EXPECT_EQ(table->CountGeometryUses(cell->GetGeometry()), 1);
    // The table owns its cells and caption; its object does not.
    delete owner;
    EXPECT_EQ(CQELObject::FindByName("Cell"), cell);
    delete table;
    EXPECT_EQ(CQELObject::FindByName("Cell"), nullptr);
    EXPECT_EQ(CQELObject::FindByName("Caption"), nullptr);
    delete stranger;
}

TEST_F(TableTest, ACellRefusesItsOwnTableTheTablesAroundItAndAttachedObjects) {
    CQELTable* outer = nullptr;
    CQELTable* inner = nullptr;
    CQELObject* outerObject = TableObject("Outer", 2, 2, &outer);
    CQELObject* innerObject = TableObject("Inner", 2, 2, &inner);
    ASSERT_EQ(outer->SetCell(0, innerObject, true), 0);
    EXPECT_EQ(innerObject->GetEnclosingGroup(), outer);

    // The outer table cannot go into its own cell, nor into the inner one.
    EXPECT_EQ(outer->SetCell(1, outerObject, true), 0);
    EXPECT_EQ(inner->SetCell(0, outerObject, true), 0);
    EXPECT_EQ(inner->SetCell(0, innerObject, true), 0);
    EXPECT_EQ(outer->GetCellObjectAt(1), nullptr);
    EXPECT_EQ(inner->GetCellObjectAt(0), nullptr);
    EXPECT_EQ(outerObject->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(outer->SetCell(9, nullptr, true), -1);
    EXPECT_EQ(outer->SetCell(-1, nullptr, true), -1);

    // A shape in the inner table counts as used by the outer one.
    CQELObject* shape = Shape("Shape", 10, 10);
    inner->SetCell(3, shape, true);
    EXPECT_EQ(outer->CountObjectUses(shape), 1);
    EXPECT_EQ(outer->CountGeometryUses(shape->GetGeometry()), 1);
    // Deleting the outer table deletes the object Inner but not that object's table, which goes on
    // holding Shape until it is deleted itself.
    delete outerObject;
    delete outer;
    EXPECT_EQ(CQELObject::FindByName("Inner"), nullptr);
    delete inner;
    EXPECT_EQ(CQELObject::FindByName("Shape"), nullptr);
}

TEST_F(TableTest, AnObjectTakenOutOfItsLastCellGoesToTheCurrentPage) {
    CQELScene* page = AddProjectPage();
    // The table hands a freed object to the current page, so one must be chosen before the cells
    // are emptied.
    SetCurrentSceneIndex(1);
    ASSERT_EQ(GetCurrentScene(), page);
    CQELTable* table = nullptr;
    CQELObject* owner = TableObject("Grid", 2, 2, &table);
    CQELObject* shape = Shape("Shape", 10, 10);
    table->SetCell(0, shape, true);
    table->SetCell(1, shape, true);
    // Still in cell 1: stays with the table.
    EXPECT_EQ(table->SetCell(0, nullptr, true), 0);
    EXPECT_EQ(page->FindObject(shape), -1);
    EXPECT_EQ(shape->GetEnclosingGroup(), table);
    table->SetCell(1, nullptr, true);
    EXPECT_GE(page->FindObject(shape), 0);
    EXPECT_EQ(shape->GetEnclosingGroup(), nullptr);

    // Deleting an object empties every cell that holds it.
    CQELObject* doomed = Shape("Doomed", 10, 10);
    table->SetCell(2, doomed, true);
    delete doomed;
    EXPECT_EQ(table->GetCellObjectAt(2), nullptr);
    delete owner;
}

TEST_F(TableTest, DeepCopiesOwnTheirCellsAndShallowCopiesShareThem) {
    CQELTable* table = nullptr;
    CQELObject* owner = TableObject("Grid", 2, 3, &table);
    table->SetCell(4, Shape("Shape", 10, 10), true);
    table->SetCaptionObject(Shape("Caption", 20, 6));
    // The block covers cells 1, 3 and 4, so the shape lies in a covered cell and must be copied
    // all the same.
    table->SetCellSpan(0, 1, 1);
    table->SetBorderWidth(3);
    table->SetCellColour(5, 0x0000FF);

    auto* copyObject = new CQELObject(*owner);
    CQELTable* deep = TableOf(copyObject);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(deep, table);
    EXPECT_EQ(deep->GetOwnerObject(), copyObject);
    EXPECT_EQ(deep->GetRows(), 2);
    EXPECT_EQ(deep->GetColumns(), 3);
    EXPECT_EQ(deep->GetBorderWidth(), 3);
    EXPECT_EQ(deep->GetCell(5).colour, 0x0000FFu);
    EXPECT_EQ(Flags(*deep), "Cc.cc.");
    CQELObject* copiedCell = deep->GetCellObjectAt(4);
    ASSERT_NE(copiedCell, nullptr);
    EXPECT_NE(copiedCell, table->GetCellObjectAt(4));
    EXPECT_EQ(copiedCell->GetEnclosingGroup(), deep);
    ASSERT_NE(deep->GetCaptionObject(), nullptr);
    EXPECT_NE(deep->GetCaptionObject(), table->GetCaptionObject());

    CQELTable shallow;
    // The shallow copy takes the cell's pointer but no caption. An object names one enclosing
    // group, so sharing it must not redirect that link to the copy.
    shallow.CopyFrom(*table);
    EXPECT_EQ(shallow.GetCellObjectAt(4), table->GetCellObjectAt(4));
    EXPECT_EQ(shallow.GetCaptionObject(), nullptr);
    // The shared object stays the source's.
    EXPECT_EQ(table->GetCellObjectAt(4)->GetEnclosingGroup(), table);
    delete copyObject;
    delete deep;
    EXPECT_EQ(CQELObject::FindByName("Shape1"), nullptr);
    EXPECT_NE(CQELObject::FindByName("Shape"), nullptr);
    delete owner;
}

TEST_F(TableTest, InsertingACellShiftsOnlyTheObjects) {
    CQELTable table;
    CQELObject* first = Shape("First", 10, 10);
    CQELObject* last = Shape("Last", 10, 10);
    table.SetCell(0, first, true);
    table.SetCell(3, last, true);
    table.SetCellColour(1, 0x111111);
    CQELObject* inserted = Shape("Inserted", 10, 10);
    // Objects move on by one cell: First goes from 0 to 1, the empty content of cell 2 goes to 3,
    // and Last is pushed out. The colours stay where they were.
    EXPECT_EQ(table.InsertCell(0, inserted, true), 0);
    EXPECT_EQ(table.GetCellObjectAt(0), inserted);
    EXPECT_EQ(table.GetCellObjectAt(1), first);
    EXPECT_EQ(table.GetCellObjectAt(3), nullptr);
    EXPECT_EQ(table.GetCell(1).colour, 0x111111u);
    EXPECT_EQ(last->GetEnclosingGroup(), nullptr);
    // Already in a table: refused.
    EXPECT_EQ(table.InsertCell(2, first, true), 0);
    // InsertCell answers 0 for a number past the grid as well, where SetCell gives -1, so its
    // result cannot serve as a range check.
    EXPECT_EQ(table.InsertCell(5, Shape("Far", 1, 1), true), 0);
    delete last;
}

} // namespace
