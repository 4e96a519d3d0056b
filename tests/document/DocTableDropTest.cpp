/*
 * Follows an object that is dragged over a table and dropped into one of its cells. Tracking finds
 * the table under a point and highlights the cell there; dropping moves the object into the cell
 * and makes the table's geometry its enclosing group. The page points of the cells come from the
 * table itself, so the tests need no fixed cell coordinates. Locks, a miss and a temporary group
 * in progress each make the drop return null.
 */
#include "document/EditTestSupport.h"

#include "model/content/table/Table.h"
#include "support/ProjectPages.h"

#include <map>

namespace {

struct DocTableDropTest : EditTest {
    // A 2 x 2 table around (200, 200) in both layouts.
    CQELObject* Table(const char* name) {
        auto* grid = new CQELTable;
        grid->SetGridSize(2, 2, false);
        grid->RecalcBounds();
        return Place(grid, name, 200, 200);
    }
    // Unchecked cast: the object must come from Table.
    static CQELTable* Grid(CQELObject* object) {
        return static_cast<CQELTable*>(object->GetGeometry());
    }
    // Maps cell numbers, 0 to 3 for this grid, to a page point inside each cell.
    static std::map<int, POINT> CellPoints(CQELObject* table) { return TableCellPoints(table); }
};

} // namespace

TEST_F(DocTableDropTest, TrackingHighlightsTheCellUnderTheDraggedObjectAndLetsGo) {
    CQELObject* table = Table("table");
    CQELObject* box = Box("box", 500, 500, 10, 10);
    const std::map<int, POINT> cells = CellPoints(table);
    // Makes sure that the cell looked up with at() further down exists.
    ASSERT_EQ(cells.size(), 4u);

    for (const auto& [cell, point] : cells) {
        SCOPED_TRACE(cell);
        // The highlight moves straight from cell to cell; the table need not be left in between.
        EXPECT_EQ(m_document->TrackTableUnderPoint(point, 0, box), table);
        EXPECT_EQ(m_document->GetDropTargetTable(), table);
        EXPECT_EQ(Grid(table)->GetCurrentCell(), cell);
    }
    // Off the table: the highlight goes and the last target is answered once.
    EXPECT_EQ(m_document->TrackTableUnderPoint(POINT{900, 900}, 0, box), table);
    EXPECT_EQ(Grid(table)->GetCurrentCell(), -2);
    EXPECT_EQ(m_document->GetDropTargetTable(), nullptr);
    EXPECT_EQ(m_document->TrackTableUnderPoint(POINT{900, 900}, 0, box), nullptr);
    // Dragging the table itself finds no other table.
    EXPECT_EQ(m_document->TrackTableUnderPoint(cells.at(0), 0, table), nullptr);
}

TEST_F(DocTableDropTest, DropPlacesTheObjectInTheCellUnlessItCannotGoThere) {
    struct Case {
        const char* name;
        bool lockObject;
        bool lockTable;
        bool outside;
        bool placed;
    };
    const Case cases[] = {
        {"into cell 3", false, false, false, true},
        {"a locked object", true, false, false, false},
        {"a locked table", false, true, false, false},
        {"beside the table", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CQELObject* table = Table("table");
        CQELObject* box = Box("box", 500, 500, 10, 10);
        const std::map<int, POINT> cells = CellPoints(table);
        ASSERT_EQ(cells.size(), 4u);
        box->SetLock(c.lockObject ? 1 : 0);
        table->SetLock(c.lockTable ? 1 : 0);
        // No cell has this number, so the 3 read after a successful drop must have been written by
        // the call.
        int cell = -9;
        const POINT point = c.outside ? POINT{900, 900} : cells.at(3);
        CQELObject* result = m_document->DropObjectIntoTableCell(point, 0, box, &cell);
        EXPECT_EQ(result, c.placed ? table : nullptr);
        // The cell's content and the object's enclosing group are checked apart from the result,
        // since a refused drop must leave both untouched.
        EXPECT_EQ(Grid(table)->GetCellObjectAt(3) == box, c.placed);
        EXPECT_EQ(box->GetEnclosingGroup() == table->GetGeometry(), c.placed);
        if (c.placed)
            EXPECT_EQ(cell, 3);
    }
}

TEST_F(DocTableDropTest, AnObjectDroppedOnAFullCellPutsTheOldOneBackOnThePage) {
    CQELObject* table = Table("table");
    CQELObject* first = Box("first", 500, 500, 10, 10);
    CQELObject* second = Box("second", 600, 500, 10, 10);
    const POINT point = CellPoints(table).at(1);
    ASSERT_EQ(m_document->DropObjectIntoTableCell(point, 0, first, nullptr), table);
    // Taken off the page's list by hand, so that finding it listed at the end shows that the
    // second drop put it back.
    m_page->RemoveObject(first);
    ASSERT_EQ(m_document->DropObjectIntoTableCell(point, 0, second, nullptr), table);
    EXPECT_EQ(Grid(table)->GetCellObjectAt(1), second);
    EXPECT_EQ(first->GetEnclosingGroup(), nullptr);
    EXPECT_TRUE(Listed(first));

    // A group cannot go in while a temporary group is being edited.
    CQELObject* a = Box("a", 700, 700);
    CQELObject* b = Box("b", 760, 700);
    CQELObject* group = Group("g", {a, b});
    // Mode 1 selects the member itself and not its permanent group, and the click on b then builds
    // a temporary group inside g. While that exists, g is refused even though cell 2 is empty.
    m_document->SelectObject(a, 1);
    m_document->ToggleObjectInSelection(POINT{760, 700});
    ASSERT_NE(m_document->GetTemporaryGroup(), nullptr);
    EXPECT_EQ(m_document->DropObjectIntoTableCell(CellPoints(table).at(2), 0, group, nullptr),
              nullptr);
}
