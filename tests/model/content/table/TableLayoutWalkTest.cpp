// The layout of generated tables (automatic and fixed sizes, fixed cells,
// merged blocks, captions, nested tables two deep) against results recorded
// from a layout that measured every cell in both passes: the layout measures
// only the cells that met a nested table again, and must lay out alike. Deep
// copies, which lay themselves out once instead of after every cell, against
// copies recorded with a layout after every cell, and copies of tables whose
// cells hold rectangles against their sources.
#include "model/content/table/TableTestSupport.h"

#include "model/geometry/rectangle/Rect.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using table_test::Shape;
using table_test::TableObject;

class TableLayoutWalkTest : public ModelTest {};

// A small linear congruential generator, so that the tables are the same on
// every run and every platform.
class Numbers {
public:
    explicit Numbers(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    int Below(int limit) {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % uint32_t(limit));
    }

private:
    uint32_t m_state;
};

using ShapeMaker = CQELObject* (*)(const std::string& name, int width, int height);

// A page object carrying a rectangle, a shape class that a copied page object
// takes with it.
CQELObject* Rectangle(const std::string& name, int width, int height) {
    auto* object = new CQELObject;
    object->SetName(name.c_str());
    auto* geometry = new CQELRect(width, height);
    geometry->SetStrokeWidth(0);
    object->SetGeometry(geometry);
    return object;
}

CQELObject* GeneratedTable(Numbers& numbers, const std::string& name, int depth, int maxSide,
                           ShapeMaker shape = &Shape) {
    // Each number is drawn into a name of its own, in a fixed order: the
    // order in which call arguments are evaluated differs between compilers,
    // and the recorded layouts must come out of every build. The order is
    // the one the layouts were recorded with.
    const int columns = 1 + numbers.Below(maxSide);
    const int rows = 1 + numbers.Below(maxSide);
    CQELTable* table = nullptr;
    CQELObject* object = TableObject(name, rows, columns, &table);
    if (numbers.Below(2))
        table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
    table->SetBorderWidth(numbers.Below(3));
    table->SetCellSpacing(numbers.Below(3));
    table->SetCellPadding(numbers.Below(3));
    for (int i = 0; i < table->GetCellCount(); ++i) {
        const int what = numbers.Below(10);
        const std::string cellName = name + "_" + std::to_string(i);
        if (what < 2 && depth < 2)
            table->SetCell(i, GeneratedTable(numbers, cellName, depth + 1, 3, shape), false);
        else if (what < 8) {
            const int height = 1 + numbers.Below(40);
            const int width = 1 + numbers.Below(60);
            table->SetCell(i, shape(cellName, width, height), false);
        }
        if (numbers.Below(4) == 0) {
            table->SetCellFlags(i, table->GetCellFlags(i) | CQELTable::kFixedSize);
            table->SetCellSize(i, SIZE{numbers.Below(70), numbers.Below(50)});
        }
    }
    for (int merges = numbers.Below(3); merges > 0; --merges) {
        const int extraRows = numbers.Below(3);
        const int extraColumns = numbers.Below(3);
        const int cell = numbers.Below(table->GetCellCount());
        table->SetCellSpan(cell, extraColumns, extraRows);
    }
    if (numbers.Below(3) == 0) {
        const int height = 1 + numbers.Below(20);
        const int width = 1 + numbers.Below(90);
        table->SetCaptionObject(shape(name + "_caption", width, height));
    }
    table->RecalcNestedTables();
    const int height = numbers.Below(300);
    const int width = numbers.Below(400);
    table->SetSize(width, height);
    return object;
}

// The box, the stretch factors, the requested size and every laid-out column
// and row of a table.
std::string Layout(const CQELTable& table) {
    const RECT& box = table.GetBoundRect();
    char head[160];
    std::snprintf(head, sizeof head, "%ld %ld %ld %ld %.6f %.6f %d %d |", long(box.left),
                  long(box.top), long(box.right), long(box.bottom), double(table.GetColumnScale()),
                  double(table.GetRowScale()), table.GetRequestedWidth(),
                  table.GetRequestedHeight());
    std::string text = head;
    float carry = 0;
    for (int column = 0; column < table.GetColumns(); ++column)
        text += " " + std::to_string(table.GetColumnWidth(column, &carry));
    text += " |";
    carry = 0;
    for (int row = 0; row < table.GetRows(); ++row)
        text += " " + std::to_string(table.GetRowHeight(row, &carry));
    return text;
}

TEST_F(TableLayoutWalkTest, GeneratedTablesLayOutAsWhenEveryCellWasMeasuredInBothPasses) {
    const char* const expected[] = {
        "-79 -86 79 86 1.000000 1.000000 380 105 | 153 | 25 22 22 92",
        "-255 -374 255 375 1.000000 1.000000 245 190 | 65 113 73 172 22 51 | 79 45 24 250 204 124",
        "-140 -250 141 250 1.000000 1.000000 177 235 | 269 9 | 24 24 24 24 24 296 51 24",
        "-140 -92 141 93 1.000000 1.000000 218 43 | 169 9 9 9 9 42 9 | 178",
        "-199 -134 200 135 7.600000 3.275000 399 269 | 63 331 61 | 69 37 70 87",
        "-406 -601 406 601 1.000000 1.000000 179 158 | 41 72 55 61 471 34 35 25 | 113 634 203 141 "
        "21 70",
        "-205 -208 206 208 1.000000 1.000000 252 280 | 261 68 30 47 | 38 20 30 20 38 76 182",
        "-307 -291 307 292 1.000000 1.000000 181 219 | 35 64 36 68 18 109 117 33 113 | 30 61 79 48 "
        "55 31 43 68 147",
        "-135 -81 136 82 1.000000 1.000000 232 54 | 30 45 34 7 136 | 54 99",
        "-7 -99 8 100 1.000000 1.000000 51 176 | 13 | 24 24 69 69",
        "-253 -206 254 207 1.000000 1.000000 80 279 | 9 163 29 32 76 183 | 76 139 32 54 28 77",
        "-45 -134 45 135 1.000000 1.000000 393 188 | 29 51 | 20 20 20 20 78 23 23 37",
        "-151 -195 151 195 1.000000 1.000000 77 143 | 5 5 22 5 255 5 5 | 390",
        "-195 -132 195 132 31.700001 9.650000 390 264 | 160 57 161 | 50 195",
        "-719 -319 720 319 1.000000 1.000000 117 113 | 54 597 170 50 102 5 107 344 | 112 74 109 "
        "331",
        "-544 -346 544 347 1.000000 1.000000 106 233 | 129 678 71 205 | 79 155 29 43 46 30 303",
    };
    // Deep copies, recorded from copies laid out after every cell. These
    // cells hold plain boxes, and a copied page object takes only a shape
    // class's geometry with it: the copied cell objects have no geometry,
    // so automatic cells and nested tables come out smaller than their
    // sources wherever a box set their size. With rectangles (below) every
    // copy lays out as its source.
    const char* const expectedCopies[] = {
        "-69 -77 70 77 1.000000 1.000000 380 105 | 134 | 25 22 22 74",
        "-236 -322 237 323 1.000000 1.000000 245 190 | 65 84 73 172 18 51 | 60 45 24 212 185 105",
        "-140 -250 141 250 1.000000 1.000000 177 235 | 269 9 | 24 24 24 24 24 296 51 24",
        "-111 -82 111 83 1.000000 1.000000 218 43 | 110 9 9 9 9 42 9 | 158",
        "-199 -134 200 135 7.600000 3.566667 399 269 | 53 331 61 | 75 37 75 76",
        "-380 -522 381 523 1.000000 1.000000 179 158 | 41 72 55 10 471 34 35 25 | 71 612 160 119 "
        "21 48",
        "-205 -176 206 176 1.000000 1.000000 252 280 | 261 68 30 47 | 38 20 30 20 38 70 128",
        "-283 -290 283 290 1.000000 1.000000 181 219 | 35 64 36 68 18 109 69 33 113 | 30 61 79 48 "
        "55 28 43 68 147",
        "-135 -81 136 82 1.000000 1.000000 232 54 | 30 45 34 7 136 | 54 99",
        "-7 -88 8 88 1.000000 1.775000 51 176 | 13 | 39 40 46 46",
        "-222 -195 223 195 1.000000 1.000000 80 279 | 9 153 29 22 76 141 | 76 120 32 50 28 77",
        "-45 -125 45 126 1.000000 1.000000 393 188 | 29 51 | 20 20 20 20 60 23 23 37",
        "-132 -179 133 180 1.000000 1.000000 77 143 | 5 5 22 5 218 5 5 | 359",
        "-195 -132 195 132 31.700001 10.150000 390 264 | 160 57 161 | 50 205",
        "-607 -262 608 263 1.000000 1.000000 117 113 | 9 597 145 50 102 5 107 190 | 80 56 83 300",
        "-544 -329 544 329 1.000000 1.000000 106 233 | 129 678 71 205 | 79 133 29 40 46 27 296",
    };
    const int cases = int(sizeof expected / sizeof expected[0]);
    for (int seed = 0; seed < cases; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CQELMain::ResetModelForTests();
        Numbers numbers{uint32_t(seed)};
        CQELObject* object = GeneratedTable(numbers, "T" + std::to_string(seed), 0, 9);
        auto* table = table_test::TableOf(object);
        table->RecalcBounds();
        EXPECT_EQ(Layout(*table), expected[seed]);
        const CQELTable copy(*table, true);
        EXPECT_EQ(Layout(copy), expectedCopies[seed]);
    }
}

TEST_F(TableLayoutWalkTest, DeepCopiesOfTablesOfRectanglesLayOutAsTheirSources) {
    for (int seed = 0; seed < 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CQELMain::ResetModelForTests();
        Numbers numbers{uint32_t(seed)};
        CQELObject* object = GeneratedTable(numbers, "T" + std::to_string(seed), 0, 9, &Rectangle);
        auto* table = table_test::TableOf(object);
        table->RecalcBounds();
        const CQELTable copy(*table, true);
        EXPECT_EQ(Layout(copy), Layout(*table));
        for (int i = 0; i < table->GetCellCount(); ++i) {
            const CQELObject* source = table->GetCellObjectAt(i);
            const CQELObject* copied = copy.GetCellObjectAt(i);
            ASSERT_EQ(source == nullptr, copied == nullptr) << i;
            if (const CQELTable* nested = source ? table_test::TableOf(source) : nullptr) {
                EXPECT_EQ(Layout(*table_test::TableOf(copied)), Layout(*nested)) << i;
            }
        }
    }
}

} // namespace
