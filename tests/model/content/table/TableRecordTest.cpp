// The table's record, laid out by hand from its field table: the cells'
// sizes and spans from version 216 on, the stored indices kept until the
// objects exist, the colours in red-green-blue order, and damaged counts.
#include "model/content/table/Table.h"

#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/GeometryTestSupport.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// Lays out table records byte by byte, loads them and compares what the table reports or writes
// back with what went in. TableRecord turns a TableFields into the table's bytes, and TableSection
// adds a section head, a base record and a trailer so that SerializeGeometryList can read them.
// The tests start from TwoCells or the defaults, change the fields a case is about and reset the
// model before each pass.
class TableRecordTest : public ModelTest {};

struct StoredCell {
    int32_t object = 0;
    BYTE red = 255, green = 255, blue = 255;
    uint32_t flags = 0x28A;
    int32_t width = 0, height = 0, span1 = 0, span2 = 0;
};

// With two cells added the defaults make a valid table: count stays -1 and is written as 2, which
// is rows times columns. Neighbouring fields hold different values, so two read in swapped order
// fail the checks.
struct TableFields {
    int32_t reserved1 = 17;
    int32_t count = -1; // -1: the number of cells given
    std::vector<StoredCell> cells;
    int32_t caption = 0;
    int32_t rows = 1;
    int32_t columns = 2;
    int32_t requestedWidth = 120;
    int32_t requestedHeight = 80;
    BYTE border[3] = {0x10, 0x20, 0x30};
    BYTE captionColour[3] = {0x40, 0x50, 0x60};
    uint32_t tableFlags = 0x1288;
    int32_t borderWidth = 2;
    int32_t spacing = 3;
    int32_t padding = 4;
    int32_t reserved2 = -9;
};

RecordBytes TableRecord(int version, const TableFields& f) {
    RecordBytes bytes;
    bytes.Int32(f.reserved1).Int32(f.count >= 0 ? f.count : int32_t(f.cells.size()));
    for (const StoredCell& cell : f.cells) {
        bytes.Int32(cell.object).Byte(cell.red).Byte(cell.green).Byte(cell.blue).Word(cell.flags);
        // Cells follow each other with no length of their own, so a reader choosing the wrong form
        // starts the next cell 16 bytes off.
        if (version >= 216)
            bytes.Int32(cell.width).Int32(cell.height).Int32(cell.span1).Int32(cell.span2);
    }
    bytes.Int32(f.caption);
    bytes.Int32(f.rows).Int32(f.columns).Int32(f.requestedWidth).Int32(f.requestedHeight);
    // The border's bytes go out first and third, with the caption's between them.
    for (const BYTE* colour : {f.border, f.captionColour, f.border})
        bytes.Byte(colour[0]).Byte(colour[1]).Byte(colour[2]);
    bytes.Word(f.tableFlags).Int32(f.borderWidth).Int32(f.spacing).Int32(f.padding);
    bytes.Int32(f.reserved2);
    return bytes;
}

// The geometry section of a file of `version` with one table.
RecordBytes TableSection(int version, const TableFields& fields) {
    BaseFields base;
    base.motionOn = 0;
    RecordBytes bytes;
    bytes.Int32(kSectionGeometries).Int32(50).Int32(2);
    bytes.Int32(CQELGeometry::kKindTable);
    bytes.Append(BaseRecord(version, base)).Append(TableRecord(version, fields));
    bytes.Append(Trailer(version, TrailerFields{}));
    return bytes;
}

TableFields TwoCells() {
    TableFields fields;
    fields.cells = {StoredCell{3, 0x01, 0x02, 0x03, 0x40A, 30, 40, 1, 0},
                    StoredCell{0, 0xAA, 0xBB, 0xCC, 0x800, 7, 8, 0, 0}};
    fields.caption = 5;
    return fields;
}

// Gives the index a cell still holds in place of an object, or -1 when its variant holds anything
// else. An expected 0 therefore shows a stored zero and not merely a cell without an object.
int32_t StoredValue(const CQELTable& table, int index) {
    const auto* stored = std::get_if<CQELTable::StoredIndex>(&table.GetCell(index).content);
    return stored ? stored->value : -1;
}

TEST_F(TableRecordTest, RecordsOfVersions215And225ReadEveryField) {
    struct Case {
        int version;
        SIZE size0;
        SIZE span0;
        DWORD flags1;
    };
    // Version 215 has no sizes or spans: every cell is 10 x 10, unmerged.
    for (const Case& c : {Case{215, {10, 10}, {0, 0}, 0x800}, Case{225, {30, 40}, {1, 0}, 0x800}}) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        // Both passes look for their table at index 1, so the model must be reset in between.
        CQELMain::ResetModelForTests();
        const RecordBytes bytes = TableSection(c.version, TwoCells());
        LoadArchive archive(bytes);
        ASSERT_EQ(SerializeGeometryList(*archive, FALSE, c.version, 0), 0);
        EXPECT_EQ(archive.BytesLeft(), 0u);
        auto* table = dynamic_cast<CQELTable*>(CQELGeometry::GetAt(1));
        ASSERT_NE(table, nullptr);
        // No objects were loaded, so the indices 3 and 0 cannot be turned into pointers yet.
        EXPECT_TRUE(table->NeedsResolve());
        EXPECT_EQ(table->GetReserved1(), 17);
        ASSERT_EQ(table->GetCellCount(), 2);
        EXPECT_EQ(StoredValue(*table, 0), 3);
        EXPECT_EQ(StoredValue(*table, 1), 0);
        // RGB puts red in the lowest byte: the stored bytes 1, 2 and 3 become 0x030201.
        EXPECT_EQ(table->GetCell(0).colour, RGB(0x01, 0x02, 0x03));
        EXPECT_EQ(table->GetCell(1).colour, RGB(0xAA, 0xBB, 0xCC));
        EXPECT_EQ(table->GetCell(0).flags, 0x40Au);
        EXPECT_EQ(table->GetCell(1).flags, c.flags1);
        EXPECT_EQ(table->GetCell(0).size.cx, c.size0.cx);
        EXPECT_EQ(table->GetCell(0).size.cy, c.size0.cy);
        EXPECT_EQ(table->GetCell(0).span.cx, c.span0.cx);
        EXPECT_EQ(table->GetCell(0).span.cy, c.span0.cy);
        EXPECT_EQ(table->GetRows(), 1);
        EXPECT_EQ(table->GetColumns(), 2);
        EXPECT_EQ(table->GetRequestedWidth(), 120);
        EXPECT_EQ(table->GetRequestedHeight(), 80);
        EXPECT_EQ(table->GetBorderColour(), RGB(0x10, 0x20, 0x30));
        EXPECT_EQ(table->GetCaptionColour(), RGB(0x40, 0x50, 0x60));
        EXPECT_EQ(table->GetTableFlags(), 0x1288u);
        EXPECT_EQ(table->GetBorderWidth(), 2);
        EXPECT_EQ(table->GetCellSpacing(), 3);
        EXPECT_EQ(table->GetCellPadding(), 4);
        EXPECT_EQ(table->GetReserved2(), -9);
    }
}

TEST_F(TableRecordTest, TheWriterStoresTheSameBytes) {
    for (int version : {215, 225}) {
        SCOPED_TRACE("version " + std::to_string(version));
        CQELMain::ResetModelForTests();
        TableFields fields = TwoCells();
        // The writer stores the objects' indices; there are none here.
        fields.cells[0].object = 0;
        fields.caption = 0;
        const RecordBytes bytes = TableRecord(version, fields);
        auto* table = new CQELTable;
        // The table's fields alone, after a base record of its own.
        const std::vector<BYTE> whole =
            StoredBytes([&](CArchive& archive) { table->CQELGeometry::Write(archive, version); });
        RecordBytes record;
        record.Append(whole).Append(bytes);
        LoadArchive archive(record);
        ASSERT_EQ(table->Read(*archive, version), 0);
        // An ASSERT inside the lambda leaves only the lambda, so the bytes are still compared
        // after a failed Write.
        const std::vector<BYTE> written =
            StoredBytes([&](CArchive& out) { ASSERT_EQ(table->Write(out, version), 0); });
        // Old records come back with cells of 10 x 10, which only the new
        // form stores.
        EXPECT_EQ(written, record.Bytes());
    }
}

// A covered cell stores where its covering cell stands; a damaged file's
// may name a cell past the grid or past any int, which covers nothing. A
// covering cell's stored span may reach past any int: the grid's walk and
// the block's undoing stop at the grid's edge.
TEST_F(TableRecordTest, SpansPastTheGridOrAnyIntStayInTheGrid) {
    constexpr int32_t kLargest = 2147483647;
    constexpr int32_t kSmallest = -kLargest - 1;
    struct Case {
        const char* what;
        int cell; // the damaged cell
        uint32_t flags;
        int32_t column;
        int32_t row;
        int resolved; // what the second cell resolves to
    };
    // With two columns a covered cell's target is row * 2 + column. Column 5 of row 0 gives 5,
    // which is returned although the grid ends at cell 1. Row 1886999552 gives 3773999104, more
    // than an int holds, so kNoCell is expected. The smallest int times 2 would wrap to 0 in 32
    // bits and pass for the first cell, so the range has to be judged on the unwrapped value.
    const Case cases[] = {
        {"a covered cell naming the first cell", 1, CQELTable::kCellCovered, 0, 0, 0},
        {"a covered cell naming a cell past the grid", 1, CQELTable::kCellCovered, 5, 0, 5},
        {"a covered cell naming a row past any int", 1, CQELTable::kCellCovered, 0, 1886999552,
         CQELTable::kNoCell},
        {"a covered cell naming a row before any int", 1, CQELTable::kCellCovered, 0, kSmallest,
         CQELTable::kNoCell},
        {"a covered cell naming the int's last cell", 1, CQELTable::kCellCovered, kLargest,
         kLargest, CQELTable::kNoCell},
        {"a covering cell spanning the int", 0, CQELTable::kCellCovering, kLargest, kLargest, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        TableFields fields = TwoCells();
        fields.caption = 0;
        fields.cells[0].object = 0;
        // Cell 1 starts out plain, because in the last case the damage goes to cell 0 and cell 1
        // must resolve to itself. After the next line this would wipe out the damage of the other
        // cases.
        fields.cells[1].flags = 0x28A;
        fields.cells[size_t(c.cell)].flags = 0x28A | c.flags;
        fields.cells[size_t(c.cell)].span1 = c.column;
        fields.cells[size_t(c.cell)].span2 = c.row;
        const RecordBytes bytes = TableSection(225, fields);
        LoadArchive archive(bytes);
        ASSERT_EQ(SerializeGeometryList(*archive, FALSE, 225, 0), 0);
        auto* table = dynamic_cast<CQELTable*>(CQELGeometry::GetAt(1));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->ResolveMergedCell(1), c.resolved);
        // The layout has to cope with the damaged spans; an overflow in its sums could show as a
        // left edge beyond the right one.
        table->RecalcBounds();
        EXPECT_LE(table->GetBoundRect().left, table->GetBoundRect().right);
        EXPECT_GE(table->GetCellSpanWidth(1, nullptr), 0);
        for (const CQELTable::CellRect& cell : table->GetCellRects())
            EXPECT_LE(cell.rect.left, cell.rect.right) << cell.index;
        // Undoing the block clears the cells the grid holds.
        table->SetCellSpan(0, 0, 0);
        // Cell 0 came in with one extra column, or in the last case with the largest int each way,
        // and neither mark may remain.
        EXPECT_EQ(table->GetCellFlags(0) & (CQELTable::kCellCovered | CQELTable::kCellCovering),
                  0u);
    }
}

TEST_F(TableRecordTest, DamagedCountsFailTheRead) {
    struct Case {
        const char* what;
        int32_t count;
        int32_t rows;
        int32_t columns;
        int cells; // cells actually stored
    };
    // Some cases are wrong in a single respect, so that one check has to catch them. The 200 cells
    // are all stored and do equal 2 x 100, which leaves just the limit of 99 columns. In the
    // negative grid -1 times -1 is 1, the number of cells stored, so comparing the product alone
    // would accept it. 99 * 99 + 1 is one cell above the largest grid.
    const Case cases[] = {
        {"no cells", 0, 1, 1, 0},
        {"negative count", -3, 1, 1, 0},
        {"more cells than a grid holds", 99 * 99 + 1, 1, 1, 0},
        {"more cells than bytes", 500, 1, 2, 2},
        {"count is not rows x columns", 2, 2, 2, 2},
        {"no rows", 2, 0, 2, 2},
        {"too many columns", 200, 2, 100, 200},
        {"negative grid", 1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        TableFields fields;
        fields.cells.assign(size_t(c.cells), StoredCell{});
        fields.count = c.count;
        fields.rows = c.rows;
        fields.columns = c.columns;
        const RecordBytes bytes = TableSection(225, fields);
        LoadArchive archive(bytes);
        EXPECT_EQ(SerializeGeometryList(*archive, FALSE, 225, 0), kResultReadFailure);
    }
}

} // namespace
