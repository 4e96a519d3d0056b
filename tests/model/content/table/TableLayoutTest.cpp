// Table layout: natural sizes of cells, columns and rows, stretching to the
// requested size with carried fractions, merged cells, nested tables, the
// caption band, placing cell objects and hit-testing cells.
#include "model/content/table/TableTestSupport.h"

#include "model/content/text/Text.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using table_test::Shape;
using table_test::TableObject;
using table_test::TableOf;

// Checks the arithmetic of table layout by building small grids and comparing natural sizes,
// stretch factors, boxes and hit results with values worked out by hand. Cells give each column
// and row its natural size, SetSize asks for a total, and what remains of it after the fixed
// extras is shared out as a stretch factor. With the defaults those extras are 4 for each column
// or row and 2 for the whole table. Many expected numbers rest on these defaults, so changing one
// default shifts results in several tests at once.
class TableLayoutTest : public ModelTest {};

// Plain right minus left, with no one added: a box from -10 to 10 is 20 wide. Taking the base
// geometry lets nested and stack tables be measured alike.
int BoxWidth(const CQELGeometry& geometry) {
    const RECT& box = geometry.GetBoundRect();
    return box.right - box.left;
}

int BoxHeight(const CQELGeometry& geometry) {
    const RECT& box = geometry.GetBoundRect();
    return box.bottom - box.top;
}

TEST_F(TableLayoutTest, AnEmptyTableHasTheLeastSizeAndStretchesItsColumnsToTheRequest) {
    CQELTable table;
    for (int column = 0; column < 2; ++column)
        EXPECT_EQ(table.GetColumnNaturalWidth(column), 5);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(table.GetRowNaturalHeight(row), 20);
    // Two columns of 5, 2 x 4 of extras and 2 for the table make 20; two rows of 20 with the same
    // extras make 50.
    EXPECT_EQ(BoxWidth(table), 20);
    EXPECT_EQ(BoxHeight(table), 50);
    // The box is centred on the origin, so 20 x 50 starts at -10, -25.
    EXPECT_EQ(table.GetBoundRect().left, -10);
    EXPECT_EQ(table.GetBoundRect().top, -25);
    EXPECT_FLOAT_EQ(table.GetColumnScale(), 1.0f);

    table.SetSize(100, 0);
    // (100 - 8 - 2) / 10: only the natural widths stretch, the extras keep their size.
    EXPECT_FLOAT_EQ(table.GetColumnScale(), 9.0f);
    EXPECT_EQ(BoxWidth(table), 100);
    // A height of 0 becomes 1, which the least height overrides.
    EXPECT_EQ(table.GetRequestedHeight(), 50);
    EXPECT_EQ(BoxHeight(table), 50);
    // The natural 5 times 9, plus a padding of 1 on either side, which the column width includes
    // but the factor leaves alone.
    EXPECT_EQ(table.GetColumnWidth(0, nullptr), 45 + 2);

    table.SetSize(100, 130);
    EXPECT_EQ(BoxHeight(table), 130);
    EXPECT_FLOAT_EQ(table.GetRowScale(), 3.0f); // (130 - 8 - 2) / 40
}

// A damaged file's sizes, borders and spacing may add up past the int
// range: the sums stop at its edge, and the box stays ordered.
TEST_F(TableLayoutTest, SizesAddingPastTheIntRangeStopAtItsEdge) {
    constexpr int kLargest = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation cannot be
    // written as an int literal.
    constexpr int kSmallest = -kLargest - 1;
    struct Case {
        const char* name;
        SIZE cellSize;
        int padding;
        int spacing;
        int border;
    } cases[] = {
        {"fixed cells adding past the range", {kLargest / 2, kLargest / 2}, 0, 0, 0},
        {"fixed cells of the largest size", {kLargest, kLargest}, 1, 1, 1},
        {"fixed cells of the most negative size", {kSmallest, kSmallest}, 0, 0, 0},
        {"padding and spacing past the range", {10, 10}, kLargest / 3, kLargest / 3, 0},
    };
    // Three columns of kLargest / 2 already come to 3221225469, and six paddings of kLargest / 3
    // to 4294967292, both past 2147483647. A wrapped sum would turn negative, which is what the
    // checks for order and for sizes of at least 0 would catch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        CQELTable* table = nullptr;
        TableObject("Grid", 3, 3, &table);
        table->SetCellPadding(c.padding);
        table->SetCellSpacing(c.spacing);
        table->SetBorderWidth(c.border);
        for (int cell = 0; cell < table->GetCellCount(); ++cell) {
            table->SetCellFlags(cell, table->GetCellFlags(cell) | CQELTable::kFixedSize);
            table->SetCellSize(cell, c.cellSize);
        }
        // One extra column and one extra row: cell 0 covers a 2 x 2 block, so the span sums below
        // also add up oversized columns and rows.
        table->SetCellSpan(0, 1, 1);
        table->SetSize(100, 100);
        const RECT& box = table->GetBoundRect();
        EXPECT_LE(box.left, box.right);
        EXPECT_LE(box.top, box.bottom);
        const CQELTable::SizeSums columns = table->SumColumnWidths();
        EXPECT_GE(columns.total, 0);
        EXPECT_GE(table->GetCellSpanWidth(0, nullptr), 0);
        EXPECT_GE(table->GetCellSpanHeight(0, nullptr), 0);
        for (int column = 0; column < 3; ++column)
            EXPECT_GE(table->GetColumnWidth(column, nullptr), 0) << "column " << column;
    }
}

// The sign of a natural width carries the fixed mark: -70 means 70 wide and not to be stretched.
// Widths therefore have to be compared by magnitude, or a fixed cell of 70 would lose to an
// automatic one of 60.
TEST_F(TableLayoutTest, AColumnIsFixedOnlyWhenItsWidestCellIsFixed) {
    struct Case {
        int fixedWidth;
        int autoWidth;
        int natural;
    };
    for (const Case& c : {Case{50, 60, 60}, Case{70, 60, -70}}) {
        SCOPED_TRACE(c.fixedWidth);
        CQELMain::ResetModelForTests();
        CQELTable* table = nullptr;
        // Two rows and one column, so that both cells compete for the width of the same column.
        TableObject("Grid", 2, 1, &table);
        table->SetCellFlags(0, table->GetCellFlags(0) | CQELTable::kFixedSize);
        table->SetCellSize(0, SIZE{c.fixedWidth, 30});
        table->SetCell(1, Shape("Wide", c.autoWidth, 10), true);
        EXPECT_EQ(table->GetCellNaturalWidth(0), -c.fixedWidth);
        EXPECT_EQ(table->GetCellNaturalWidth(1), c.autoWidth);
        EXPECT_EQ(table->GetColumnNaturalWidth(0), c.natural);
        // A fixed column never stretches.
        table->SetSize(400, 100);
        // In the first case the automatic 60 wins and the column grows towards 400; in the second
        // it stays at 70 + 2.
        const int width = table->GetColumnWidth(0, nullptr);
        if (c.natural < 0)
            EXPECT_EQ(width, c.fixedWidth + 2);
        else
            EXPECT_GT(width, c.autoWidth + 2);
    }
}

TEST_F(TableLayoutTest, AMergedCellSharesItsWidthAmongItsColumns) {
    CQELTable* table = nullptr;
    TableObject("Grid", 1, 2, &table);
    table->SetCell(0, Shape("Wide", 81, 10), true);
    table->SetCellSpan(0, 1, 0);
    // Cell 1 is covered by cell 0 and adds no width of its own; its column gets its 40 from the
    // merged cell alone.
    EXPECT_EQ(table->GetCellNaturalWidth(1), 0);
    EXPECT_EQ(table->GetColumnNaturalWidth(0), 40);
    EXPECT_EQ(table->GetColumnNaturalWidth(1), 40);
    // Two columns, the spacing between them and the padding of both.
    float carry = 0;
    EXPECT_EQ(table->GetCellSpanWidth(0, &carry), 42 + 42 + 1);
    // A covered cell answers with the span of the cell covering it, so either index gives 85.
    EXPECT_EQ(table->GetCellSpanWidth(1, nullptr), 85);
}

TEST_F(TableLayoutTest, StretchedColumnsCarryTheirFractionsSoTheTotalIsExact) {
    CQELTable table;
    table.SetGridSize(1, 3, false);
    // (36 - 3 x 4 - 0 - 2) / 15: each column 7.33 wide.
    table.SetSize(36, 0);
    EXPECT_FLOAT_EQ(table.GetColumnScale(), 22.0f / 15.0f);
    // The carry goes in and out of each call, so it starts at 0 and the columns must be asked from
    // left to right. Here 7.33 gives 7 and keeps 0.33, then 7.67 gives 7 and keeps 0.67, then 8.00
    // gives 8: together the 22 that were to be shared. Truncating each alone would give 21.
    float carry = 0;
    int widths[3];
    for (int column = 0; column < 3; ++column)
        widths[column] = table.GetColumnWidth(column, &carry);
    EXPECT_EQ(widths[0], 7 + 2);
    EXPECT_EQ(widths[1], 7 + 2);
    EXPECT_EQ(widths[2], 8 + 2);
    // Without the carry every column truncates alike.
    EXPECT_EQ(table.GetColumnWidth(2, nullptr), 7 + 2);
}

TEST_F(TableLayoutTest, ANestedTableInAFixedSizeTableWidensItsCellInTheSecondPass) {
    CQELTable* outer = nullptr;
    CQELTable* inner = nullptr;
    TableObject("Outer", 1, 2, &outer);
    CQELObject* innerObject = TableObject("Inner", 1, 3, &inner);
    // The inner table: three columns of 5, e = 4 each, b = 1.
    const int innerWidth = 15 + 1 + 3 * (1 + 2 * (1 + 1));
    // Only the flag is added, the other table flags stay; it is set before the nested table goes
    // in.
    outer->SetTableFlags(outer->GetTableFlags() | CQELTable::kFixedSize);
    outer->SetCell(0, innerObject, true);
    // The nested table's 31 comes out negative, hence fixed, while the empty column beside it
    // keeps its automatic 5. The whole is 31 + 5 + 8 + 2 = 46.
    EXPECT_EQ(outer->GetColumnNaturalWidth(0), -innerWidth);
    EXPECT_EQ(outer->GetColumnNaturalWidth(1), 5);
    EXPECT_EQ(BoxWidth(*outer), innerWidth + 5 + 2 * 4 + 2);

    // Without nested tables the least width decides.
    CQELTable plain;
    plain.SetTableFlags(plain.GetTableFlags() | CQELTable::kFixedSize);
    EXPECT_EQ(BoxWidth(plain), 20);
}

TEST_F(TableLayoutTest, TheCaptionBandIsHitAboveOrBelowTheGrid) {
    CQELTable* table = nullptr;
    TableObject("Grid", 2, 2, &table);
    table->SetCaptionObject(Shape("Caption", 10, 10));
    // A copy, not a reference, so the test points stay put while the caption flags change below.
    const RECT box = table->GetBoundRect();
    // Band: 2 x (1 + 1) + 1 + 10 + 2.
    EXPECT_EQ(BoxHeight(*table), 50 + 17);
    struct Case {
        DWORD captionFlags;
        int nearTop;
        int nearBottom;
    };
    // A hit on the caption answers -1. With the band above, the lower right point falls in the
    // last cell, 3; with the band below, the upper left point falls in cell 0. In the third case
    // the table's own alignment overrides the cell's bottom flag.
    const Case cases[] = {
        {CQELTable::kNewCellFlags, -1, 3},                                // above
        {CQELTable::kAlignBottom, 0, -1},                                 // below
        {CQELTable::kAlignBottom | CQELTable::kCellUseTableAlign, -1, 3}, // on top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captionFlags);
        table->SetCaptionFlags(c.captionFlags);
        EXPECT_EQ(table->HitTestCell(POINT{box.left + 4, box.top + 3}), c.nearTop);
        EXPECT_EQ(table->HitTestCell(POINT{box.right - 3, box.bottom - 2}), c.nearBottom);
    }
    // Outside the box the answer is -2, distinct from the caption's -1; both are negative, so a
    // test for below 0 alone cannot tell them apart.
    EXPECT_EQ(table->HitTestCell(POINT{box.right + 5, 0}), -2);
}

TEST_F(TableLayoutTest, HitTestsFindTheCellOrItsCoveringCell) {
    CQELTable table;
    table.SetGridSize(2, 2, false);
    const RECT box = table.GetBoundRect(); // -10, -25 .. 10, 25
    EXPECT_EQ(table.HitTestCell(POINT{box.left + 4, box.top + 5}), 0);
    EXPECT_EQ(table.HitTestCell(POINT{box.right - 3, box.top + 5}), 1);
    EXPECT_EQ(table.HitTestCell(POINT{box.left + 4, box.bottom - 4}), 2);
    // The span now covers the whole grid, so the point that lay over cell 3 must answer 0, the
    // cell that owns the block.
    table.SetCellSpan(0, 1, 1);
    EXPECT_EQ(table.HitTestCell(POINT{box.right - 3, box.bottom - 4}), 0);
}

TEST_F(TableLayoutTest, FixedCellsShrinkPicturesUniformlyAndTextPerAxis) {
    CQELTable* table = nullptr;
    TableObject("Grid", 1, 3, &table);
    table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
    CQELObject* picture = Shape("Picture", 40, 20);
    CQELObject* small = Shape("Small", 4, 4);
    auto* textObject = new CQELObject;
    auto* text = new CQELText(CQELText::kKindRichText);
    // A 40 x 20 box like the picture's, so that differing scales come from the kind of object and
    // the cell height.
    text->SetBoundRect(RECT{-20, -10, 20, 10});
    textObject->SetGeometry(text);
    table->SetCell(0, picture, true);
    table->SetCell(1, small, true);
    table->SetCell(2, textObject, true);

    double x = 0;
    double y = 0;
    // The arguments after the cell are left, top, width and height. The width needs 20 / 40 and
    // the height would fit as it is; the smaller factor, 0.5, applies to both axes, which keeps
    // the picture's proportions.
    table->PlaceCellObject(0, 0, 0, 20, 20);
    picture->GetScale(x, y);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);

    // Never enlarged; left and top alignment put its corner at the cell's.
    table->SetCellFlags(1, CQELTable::kAlignLeft | CQELTable::kAlignTop);
    table->PlaceCellObject(1, 100, 50, 20, 20);
    small->GetScale(x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    // The position is the object's centre: half of its 4 x 4 size added to the corner at 100, 50
    // gives 102, 52.
    small->GetPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 102);
    EXPECT_DOUBLE_EQ(y, 52);

    // Text fits each axis by itself: 20 / 40 gives 0.5 across, while a height of 20 fits in 30 and
    // stays at 1.
    table->PlaceCellObject(2, 0, 0, 20, 30);
    textObject->GetScale(x, y);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 1.0);
}

} // namespace
