// A table drawn on a page through its object: the background, a cell's own
// colour, the cell's object placed in its cell, and the border.
#include "model/content/table/TableTestSupport.h"

#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using render_golden::RenderTarget;

constexpr int kPageWidth = 160;
constexpr int kPageHeight = 120;
constexpr LONG kSmallestPoint = table_test::kSmallest;

class TableDrawTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_page = AddDrawingPage(RECT{0, 0, kPageWidth, kPageHeight});
    }

    CQELScene* m_page = nullptr;
};

CQELObject* RedBox(int width, int height) {
    CQELObject* object = table_test::Shape("Red", width, height);
    object->GetGeometry()->SetKind(CQELGeometry::kKindRect);
    auto* shading = new CQELAttribute();
    shading->SetColor(0, RGB(255, 0, 0));
    object->SetAttribute(shading);
    return object;
}

TEST_F(TableDrawTest, CellsBackgroundsObjectsAndTheBorderAreDrawn) {
    CQELTable* table = nullptr;
    CQELObject* owner = table_test::TableObject("Grid", 2, 2, &table);
    table->SetCell(0, RedBox(20, 10), true);
    table->SetCellColour(1, RGB(0, 200, 0));
    table->SetCellFlags(1, table->GetCellFlags(1) & ~CQELTable::kNoBackground);
    table->SetSize(100, 80);
    owner->GetLayoutTransform().pox = 80;
    owner->GetLayoutTransform().poy = 60;
    m_page->AddObject(owner);
    // Columns 74 and 20 wide, rows 37 high: the box spans 30..130 x 20..100.
    ASSERT_EQ(table->GetColumnWidth(0, nullptr), 74);
    ASSERT_EQ(table->GetRowHeight(0, nullptr), 37);

    RenderTarget target(kPageWidth, kPageHeight);
    m_page->DrawOffscreen(target.dc(), RECT{0, 0, kPageWidth, kPageHeight},
                          RECT{0, 0, kPageWidth, kPageHeight}, FALSE);
    EXPECT_EQ(target.Pixel(118, 40), 0x00C800u); // cell 1's own colour
    EXPECT_EQ(target.Pixel(69, 40), 0xFF0000u);  // the object, centred in cell 0
    EXPECT_EQ(target.Pixel(40, 30), 0xFFFFFFu);  // the table's background
    EXPECT_EQ(target.Pixel(30, 60), 0x000000u);  // the border
    EXPECT_NE(target.Pixel(5, 5), 0x000000u);    // outside the table
}

// A damaged file's border, spacing and padding may lie at the ends of the
// int range: the table still draws, lays its cells out within half the
// range, finds the cell under a point and releases its objects.
TEST_F(TableDrawTest, BordersSpacingAndPaddingAtTheEndsOfTheRangeDrawAndRelease) {
    constexpr LONG kHalfRange = (LONG(1) << 30) - 1;
    for (const table_test::FrameSizes& sizes : table_test::kDamagedFrameSizes) {
        for (const table_test::CaptionPlace& place : table_test::kCaptionPlaces) {
            SCOPED_TRACE(std::string(sizes.what) + ", " + place.what);
            CQELMain::ResetModelForTests();
            CQELScene* page = AddDrawingPage(RECT{0, 0, kPageWidth, kPageHeight});
            CQELTable* table = nullptr;
            CQELObject* owner = table_test::TableObject("Grid", 2, 2, &table);
            CQELObject* box = RedBox(20, 10);
            table->SetCell(0, box, true);
            table->SetCellFlags(3, table->GetCellFlags(3) & ~CQELTable::kNoBackground);
            table_test::ApplyDamagedFrame(*table, sizes, place);
            owner->GetLayoutTransform().pox = 80;
            owner->GetLayoutTransform().poy = 60;
            page->AddObject(owner);

            RenderTarget target(kPageWidth, kPageHeight);
            page->DrawOffscreen(target.dc(), RECT{0, 0, kPageWidth, kPageHeight},
                                RECT{0, 0, kPageWidth, kPageHeight}, FALSE);

            for (const CQELTable::CellRect& cell : table->GetCellRects()) {
                SCOPED_TRACE(cell.index);
                for (const LONG edge :
                     {cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom})
                    EXPECT_LE(std::abs(edge), kHalfRange);
            }
            const RECT& bound = table->GetBoundRect();
            for (const POINT point : {POINT{bound.left, bound.top}, POINT{0, 0},
                                      POINT{bound.right - 1, bound.bottom - 1},
                                      POINT{kSmallestPoint, kSmallestPoint}}) {
                const int hit = table->HitTestCell(point);
                EXPECT_TRUE(hit == CQELTable::kNoCell || hit == CQELTable::kCaptionIndex ||
                            (hit >= 0 && hit < table->GetCellCount()))
                    << hit;
            }

            // A corner dragged to the far end of the range: the table's new
            // size is a distance past the int range.
            EXPECT_EQ(table->MoveHandle(0, POINT{kSmallestPoint, kSmallestPoint}, 0), 0);
            EXPECT_LE(table->GetBoundRect().left, table->GetBoundRect().right);

            EXPECT_EQ(table->ReleaseMembers(owner, -1, -1), 0);
            EXPECT_EQ(table->GetCellObjectAt(0), nullptr);
            EXPECT_TRUE(page->ContainsObject(box, 0));
        }
    }
}

} // namespace
