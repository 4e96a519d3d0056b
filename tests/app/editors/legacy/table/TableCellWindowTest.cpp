// The table cell window's grid and moves without a window: every pixel of
// small grids against the cells' rectangles, the remainder rule, the
// selected row and column, clamping, and each move choice on a table with
// objects and a span, after which every object stands in one cell or on
// the page's list.
#include "app/editors/legacy/table/TableCellWindow.h"
#include "model/content/table/Table.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the window's core directly, with no window open: a test puts a table on a drawing page,
// binds the core to it, lays the grid out for a window size and then asks for cells, rectangles
// and states. The second fixture adds four objects in cells, one span and one free object, and
// reads the table back as short strings so that a whole outcome is compared at once. Loops over
// cases reset the model and call SetUp again, so each case starts from a fresh page and table. The
// core needs its table first and its layout second, because rectangles and hit tests rest on both.
class TableCellWindowTest : public ModelTest {
protected:
    // Tests also call this by hand after resetting the model, since m_page would otherwise still
    // point at the page of the model before. It makes no table; the core keeps its earlier binding
    // until NewTable replaces it.
    void SetUp() override {
        ModelTest::SetUp();
        m_page = AddDrawingPage(RECT{0, 0, 800, 600});
        SetCurrentSceneIndex(m_page->GetRegistryIndex());
    }
    // The object wraps the table and goes onto the page, and nothing here deletes either of them.
    // The core is bound last, when the table has its size and its object. Call LayOut afterwards,
    // because the rectangles depend on the new row and column counts.
    CQELTable* NewTable(int rows, int columns) {
        auto* table = new CQELTable;
        table->SetGridSize(rows, columns, false);
        auto* object = new CQELObject;
        object->SetName("table");
        object->SetGeometry(table);
        m_page->AddObject(object);
        m_core.SetObject(object, table);
        return table;
    }
    // The size is that of the window, not of the grid: where the cells fit, the grid is 6 pixels
    // narrower. That is why the tests write widths as 6 + 90 when they want three columns of 30.
    void LayOut(int width, int height) {
        m_core.SetBounds(RECT{0, 0, width, height});
        m_core.Layout();
    }
    CQELScene* m_page = nullptr;
    // One core serves a whole test, also across model resets, so its table must be set again after
    // each reset.
    CTableCellWindowCore m_core;
};

// Turns the four edges into one string, so a failing comparison prints the whole rectangle instead
// of a single edge.
std::string Text(const RECT& rect) {
    std::ostringstream text;
    text << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    return text.str();
}

// Hit testing and cell rectangles are two separate answers about one grid, and this holds them
// against each other. A rounding difference between them would show at a border pixel, which is
// why the points are walked one by one over many sizes.
TEST_F(TableCellWindowTest, EveryPixelOfSmallGridsLiesInTheCellItsPointNames) {
    for (int rows = 1; rows <= 6; ++rows) {
        for (int columns = 1; columns <= 6; ++columns) {
            CQELMain::ResetModelForTests();
            SetUp();
            NewTable(rows, columns);
            // From windows smaller than the one-pixel cells to some pixels
            // per cell with every remainder.
            for (int width = 2; width <= 6 + 4 * columns + columns; width += 1) {
                // Heights go in steps of two to keep the number of layouts down; widths above take
                // each value.
                for (int height = 2; height <= 7 + 4 * rows + rows; height += 2) {
                    LayOut(width, height);
                    const TableCellGrid& grid = m_core.Grid();
                    // Holds the first mismatch and ends both pixel loops through their conditions.
                    // A single assertion after the loops then reports it, instead of one assertion
                    // for each pixel.
                    std::string wrong;
                    // Starts one pixel before the grid and ends one past it, so the borders are
                    // tested from both sides.
                    for (int y = -1; y <= grid.Height() && wrong.empty(); ++y) {
                        for (int x = -1; x <= grid.Width() && wrong.empty(); ++x) {
                            const int cell = m_core.CellAtPoint(x, y);
                            const bool inside =
                                x >= 0 && y >= 0 && x < grid.Width() && y < grid.Height();
                            RECT rect;
                            if (!inside) {
                                // A point beside the grid gives -2, which differs from the -1 that
                                // stands for no selected cell.
                                if (cell != -2)
                                    wrong = "outside gives " + std::to_string(cell);
                                continue;
                            }
                            // Right and bottom edges are exclusive. With columns of 30, x = 30
                            // belongs to column 1 and not to column 0, so neighbouring cells share
                            // no pixel.
                            if (!m_core.GetCellRect(cell, rect) || x < rect.left ||
                                x >= rect.right || y < rect.top || y >= rect.bottom)
                                wrong = "cell " + std::to_string(cell) + " is " + Text(rect);
                            if (!wrong.empty())
                                wrong += " at " + std::to_string(x) + "," + std::to_string(y);
                        }
                    }
                    ASSERT_EQ(wrong, "")
                        << rows << " x " << columns << " in " << width << " x " << height;
                    // The grid never reaches past the shrunk window when
                    // the cells fit in it.
                    if (width - 6 >= columns)
                        EXPECT_EQ(grid.Width(), width - 6);
                }
            }
        }
    }
}

// Each column gets the whole quotient, and the leftover pixels are split: half of them, rounded
// down, go to the leftmost columns and the others to the rightmost. With 83 pixels over 8 columns
// the quotient is 10 and 3 are left, so 1 goes left and 2 go right. With 41 over 4 the single
// leftover pixel goes right, as half of 1 rounds to 0.
TEST_F(TableCellWindowTest, ARemainderWidensTheFirstHalfOnTheLeftAndTheRestOnTheRight) {
    struct Case {
        int columns;
        int width; // of the window
        std::vector<int> widths;
    };
    const Case cases[] = {
        // 3 over 8 columns of 10: column 0 and columns 6 and 7.
        {8, 6 + 83, {11, 10, 10, 10, 10, 10, 11, 11}},
        {4, 6 + 41, {10, 10, 10, 11}},
        {4, 6 + 42, {11, 10, 10, 11}},
        {3, 6 + 30, {10, 10, 10}},
        // Narrower than its columns: one-pixel cells and no remainder.
        {5, 6 + 3, {1, 1, 1, 1, 1}},
        {5, 2, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CQELMain::ResetModelForTests();
        SetUp();
        NewTable(1, c.columns);
        LayOut(c.width, 40);
        std::vector<int> widths;
        for (int column = 0; column < c.columns; ++column) {
            RECT rect;
            ASSERT_TRUE(m_core.GetCellRect(column, rect));
            widths.push_back(rect.right - rect.left);
        }
        EXPECT_EQ(widths, c.widths);
    }
}

// The grid has 3 rows of 4, so the last cell is 11, and 7 lies in row 1, column 3 because 7 = 1 *
// 4 + 3. Too large an index becomes 11 and a negative one becomes -1.
TEST_F(TableCellWindowTest, SelectedRowAndColumnAndClamping) {
    NewTable(3, 4);
    LayOut(100, 100);
    struct Case {
        int set;
        int selection;
        int row;
        int column;
    };
    // With no selection the row is 0 but the column is -1, which is what C++ division gives for -1
    // / 4 and -1 % 4. A caller therefore can't tell from the row alone that nothing is selected.
    const Case cases[] = {
        {7, 7, 1, 3},    {0, 0, 0, 0},    {11, 11, 2, 3},  {12, 11, 2, 3},
        {400, 11, 2, 3}, {-1, -1, 0, -1}, {-7, -1, 0, -1}, {4, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        m_core.SetSelectedCell(c.set);
        EXPECT_EQ(m_core.GetSelectedCell(), c.selection);
        EXPECT_EQ(m_core.GetSelectedRow(), c.row);
        EXPECT_EQ(m_core.GetSelectedColumn(), c.column);
        EXPECT_EQ(m_core.State(), CTableCellWindowCore::kStateClicked);
    }
    // Zero cells leave no valid index, so 0 of 0 becomes -1; 3 of 1 becomes 0, the one cell there
    // is.
    for (const auto& [index, count, clamped] : std::vector<std::tuple<int, int, int>>{
             {5, 9, 5}, {8, 9, 8}, {9, 9, 8}, {-1, 9, -1}, {-2, 9, -1}, {0, 0, -1}, {3, 1, 0}})
        EXPECT_EQ(ClampCellIndex(index, count), clamped) << index << " of " << count;

    // A core that was never given a table answers with kNoTable instead of touching one.
    CTableCellWindowCore without;
    EXPECT_EQ(without.GetSelectedRow(), CTableCellWindowCore::kNoTable);
    EXPECT_EQ(without.CellAtPoint(1, 1), CTableCellWindowCore::kNoTable);
}

TEST_F(TableCellWindowTest, CoveredAndInvalidCellsHaveNoRectangleAndObjectModeWritesNone) {
    CQELTable* table = NewTable(3, 3);
    // The two numbers count the extra columns and rows, so cell 4 also covers 5, 7 and 8. The grid
    // is 90 by 91, and the leftover pixel of the height goes to the last row, which puts the
    // bottom edge of the span at 91.
    table->SetCellSpan(4, 1, 1);
    LayOut(6 + 90, 6 + 91);
    RECT rect;
    ASSERT_TRUE(m_core.GetCellRect(4, rect));
    EXPECT_EQ(Text(rect), "30,30,90,91") << "the span reaches over two columns and rows";
    for (int index : {5, 7, 8, -1, 9, 100}) {
        SCOPED_TRACE(index);
        // Filled with other numbers first, so that the zeros below prove the call wrote them. The
        // same filling further down shows the opposite, that object mode leaves the rectangle
        // alone.
        rect = RECT{1, 2, 3, 4};
        EXPECT_EQ(m_core.GetCellRect(index, rect), 0);
        EXPECT_EQ(Text(rect), "0,0,0,0");
        rect = RECT{1, 2, 3, 4};
        m_core.GetCellRectChecked(index, rect);
        EXPECT_EQ(Text(rect), "0,0,0,0");
    }
    m_core.SetObjectMode(1);
    rect = RECT{1, 2, 3, 4};
    m_core.GetCellRectChecked(0, rect);
    EXPECT_EQ(Text(rect), "1,2,3,4") << "object mode writes nothing for a cell";
    m_core.SetObjectMode(0);
    m_core.GetCellRectChecked(0, rect);
    EXPECT_EQ(Text(rect), "0,0,30,30");
}

// The state carries over from one click to the next, so the order of the three clicks matters:
// idle lets a press start a drag, while the clicked state left by a miss makes the next press
// select without one.
TEST_F(TableCellWindowTest, AClickOffTheGridLeavesNoSelectionAndTheNextClickOnlySelects) {
    NewTable(2, 2);
    LayOut(6 + 100, 6 + 101);
    // A first click on a cell starts a drag; its end without a move selects.
    CTableCellWindowCore::Press press = m_core.LeftButtonDown(POINT{75, 25}, RECT{0, 0, 106, 107});
    EXPECT_TRUE(press.drag);
    EXPECT_EQ(m_core.State(), CTableCellWindowCore::kStateDragging);
    EXPECT_TRUE(m_core.EndDrag(false, POINT{75, 25}, RECT{0, 0, 106, 107}, {}).repaint);
    EXPECT_EQ(m_core.GetSelectedCell(), 1);
    EXPECT_EQ(m_core.State(), CTableCellWindowCore::kStateIdle);

    // The grid is 100 by 101 here, so this point lies beyond both edges. The press still starts a
    // drag, and the miss takes effect when the drag ends.
    press = m_core.LeftButtonDown(POINT{103, 104}, RECT{0, 0, 106, 107});
    ASSERT_TRUE(press.drag);
    m_core.EndDrag(false, POINT{103, 104}, RECT{0, 0, 106, 107}, {});
    EXPECT_EQ(m_core.GetSelectedCell(), -1);
    EXPECT_EQ(m_core.State(), CTableCellWindowCore::kStateClicked);

    // No drag now: the click selects and the window is idle again.
    press = m_core.LeftButtonDown(POINT{25, 75}, RECT{0, 0, 106, 107});
    EXPECT_FALSE(press.drag);
    EXPECT_TRUE(press.repaint);
    // The point is in column 0 of row 1, and with two columns that is cell 1 * 2 + 0 = 2.
    EXPECT_EQ(m_core.GetSelectedCell(), 2);
    EXPECT_EQ(m_core.State(), CTableCellWindowCore::kStateIdle);
}

// ---- Moves ------------------------------------------------------------------------------

// A 3 x 3 table: A in 0, B in 1, C in 4, D in 5 spanning down over 8; E
// on the page beside the table.
class TableCellMoveTest : public TableCellWindowTest {
protected:
    // Appends to m_objects without emptying it, so a test that runs this again must clear the list
    // first. Otherwise it would still hold pointers from the model before the reset.
    void SetUp() override {
        TableCellWindowTest::SetUp();
        m_table = NewTable(3, 3);
        for (const auto& [name, cell] :
             std::vector<std::pair<const char*, int>>{{"A", 0}, {"B", 1}, {"C", 4}, {"D", 5}}) {
            CQELObject* object = AddBoxObject(m_page, RECT{0, 0, 10, 10}, RGB(0, 0, 0));
            object->SetName(name);
            // Listed as a page lists the objects of its tables' cells.
            ASSERT_EQ(m_table->SetCell(cell, object, true), 0);
            m_objects.push_back(object);
        }
        // The span comes after the objects are set, and cell 8, which it covers, is empty at that
        // point.
        m_table->SetCellSpan(5, 0, 1);
        CQELObject* outside = AddBoxObject(m_page, RECT{300, 300, 310, 310}, RGB(0, 0, 0));
        outside->SetName("E");
        m_objects.push_back(outside);
    }
    // The cells' objects by name, "-" for an empty cell.
    std::string Cells() const {
        std::string text;
        for (int i = 0; i < m_table->GetCellCount(); ++i) {
            const CQELObject* object = m_table->GetCellObjectAt(i);
            text += std::string(i ? " " : "") + (object ? object->GetName() : "-");
        }
        return text;
    }
    // The objects that stand free on the page, in the list's order.
    std::string Free() const {
        // An object counts as free when no group encloses it. The table's own object is on the
        // page too and is left out by its name, so no test object may be called "table".
        std::string text;
        for (const CQELObject* object : ListedObjects(m_page))
            if (std::string(object->GetName()) != "table" && !object->GetEnclosingGroup())
                text += std::string(text.empty() ? "" : " ") + object->GetName();
        return text;
    }
    // One letter for each cell: S starts a span, c is covered by one, and a dot is neither.
    // Covered is asked first, so it wins if a cell has both flags.
    std::string Spans() const {
        std::string text;
        for (int i = 0; i < m_table->GetCellCount(); ++i) {
            const DWORD flags = m_table->GetCellFlags(i);
            text += (flags & CQELTable::kCellCovered)    ? 'c'
                    : (flags & CQELTable::kCellCovering) ? 'S'
                                                         : '.';
        }
        return text;
    }
    // Each object listed on the page, and in exactly one cell with the
    // table as its group, or in none and free.
    void ExpectEachObjectInOnePlace() const {
        // Checks the cell, the page's list and the enclosing group together, because a move has to
        // update them in step. An object may be in no cell, but then its group must be null.
        for (const CQELObject* object : m_objects) {
            int cells = 0;
            for (int i = 0; i < m_table->GetCellCount(); ++i)
                cells += m_table->GetCellObjectAt(i) == object;
            EXPECT_LE(cells, 1) << object->GetName();
            EXPECT_GT(m_page->FindObject(object), 0) << object->GetName() << " is not listed";
            EXPECT_EQ(object->GetEnclosingGroup(), cells == 1 ? m_table : nullptr)
                << object->GetName();
        }
    }
    CQELTable* m_table = nullptr;
    std::vector<CQELObject*> m_objects;
};

TEST_F(TableCellMoveTest, EachChoiceLeavesEveryObjectInOneCellOrOnThePage) {
    ASSERT_EQ(Cells(), "A B - - C D - - -");
    ASSERT_EQ(Spans(), ".....S..c");
    using M = TableCellMove;
    struct Case {
        const char* what;
        int source;
        int target;
        TableCellMove move;
        bool changed;
        const char* cells;
        const char* free;
        const char* spans;
    };
    // An insert shifts the cells from the target on by one, empty ones and the emptied source
    // included: moving C from 4 to 1 pushes B to 2 and D to 6. Spans belong to cells and stay put
    // when objects move. A span joins the rectangle between source and target, so 5 to 2 joins
    // cells 2 and 5 and frees 8 from the old span.
    const Case cases[] = {
        {"move and insert shifts the later cells", 0, 4, M::kMoveAndInsert, true,
         "- B - - A C D - -", "E", ".....S..c"},
        {"move and insert backwards", 4, 1, M::kMoveAndInsert, true, "A C B - - - D - -", "E",
         ".....S..c"},
        {"move and insert onto the first cell", 1, 0, M::kMoveAndInsert, true, "B A - - - C D - -",
         "E", ".....S..c"},
        {"move and replace puts the replaced object on the page", 0, 1, M::kMoveAndReplace, true,
         "- A - - C D - - -", "B E", ".....S..c"},
        {"move and replace onto an empty cell", 4, 6, M::kMoveAndReplace, true, "A B - - - D C - -",
         "E", ".....S..c"},
        {"swap", 0, 4, M::kSwap, true, "C B - - A D - - -", "E", ".....S..c"},
        {"swap with an empty cell", 1, 2, M::kSwap, true, "A - B - C D - - -", "E", ".....S..c"},
        {"span from the top left keeps the covered objects", 0, 4, M::kSpan, true,
         "A B - - C D - - -", "E", "Sc.ccS..c"},
        {"span ending on a covered source moves its object up", 4, 0, M::kSpan, true,
         "C B - - - D - - -", "A E", "Sc.ccS..c"},
        {"span over an earlier span frees it", 5, 2, M::kSpan, true, "A B D - C - - - -", "E",
         "..S..c..."},
        {"copy and insert is refused", 0, 4, M::kCopyAndInsert, false, "A B - - C D - - -", "E",
         ".....S..c"},
        {"copy and replace is refused", 0, 4, M::kCopyAndReplace, false, "A B - - C D - - -", "E",
         ".....S..c"},
        {"an insert from an empty cell", 2, 0, M::kMoveAndInsert, false, "A B - - C D - - -", "E",
         ".....S..c"},
        {"a drop off the grid", 0, -1, M::kMoveAndReplace, false, "A B - - C D - - -", "E",
         ".....S..c"},
        {"a drop on the source", 4, 4, M::kSwap, false, "A B - - C D - - -", "E", ".....S..c"},
        {"a source past the cells", 9, 0, M::kSwap, false, "A B - - C D - - -", "E", ".....S..c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        m_objects.clear();
        SetUp();
        EXPECT_EQ(MoveTableCell(*m_table, c.source, c.target, c.move), c.changed);
        EXPECT_EQ(Cells(), c.cells);
        EXPECT_EQ(Free(), c.free);
        EXPECT_EQ(Spans(), c.spans);
        ExpectEachObjectInOnePlace();
    }
}

TEST_F(TableCellMoveTest, TheDropAsksOnlyForAnotherCellAndCancelChangesNothing) {
    LayOut(6 + 90, 6 + 91);
    // Matches the window size given to LayOut, so (45, 45) falls in the middle cell of the 90 by
    // 91 grid and (95, 95) falls outside it.
    const RECT client{0, 0, 96, 97};
    int asked = 0;
    struct Case {
        POINT drop;
        int answer;
        bool asks;
        bool changed;
        const char* cells;
    };
    const Case cases[] = {
        {{45, 45}, 4, true, true, "C B - - A D - - -"},   // swap onto cell 4
        {{45, 45}, -1, true, false, "A B - - C D - - -"}, // Cancel
        {{5, 5}, 4, false, false, "A B - - C D - - -"},   // onto itself
        {{95, 95}, 4, false, false, "A B - - C D - - -"}, // off the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop.x);
        CQELMain::ResetModelForTests();
        m_objects.clear();
        SetUp();
        // SetUp has built and bound a new table, so the grid must be laid out again before a drop
        // point can be turned into a cell.
        LayOut(6 + 90, 6 + 91);
        m_core.SetSelectedCell(0);
        asked = 0;
        // The callback stands for the menu of choices and counts its calls. The last two cases
        // hold an answer that would swap, so an unchanged table there shows that the answer was
        // not used.
        const bool changed = m_core.MoveSelectedCellTo(c.drop, client, [&] {
            ++asked;
            return c.answer;
        });
        EXPECT_EQ(asked == 1, c.asks);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Cells(), c.cells);
        ExpectEachObjectInOnePlace();
    }
}

} // namespace
