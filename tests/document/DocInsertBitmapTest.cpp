/*
 * Covers creating an image object from a bitmap handle and the insert position that new objects
 * take. PlacingView gives both a fixed view centre and a visible area of 300 by 300 page points,
 * so positions can be worked out by hand. The position tests move the insert point by steps of 12
 * and then ask the document to prepare it again.
 */
#include "document/EditTestSupport.h"

#include "imaging/Image.h"
#include "model/geometry/image/Sprite.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"

#include <vector>

namespace {

// A view whose client area holds page points with x and y below 300.
class PlacingView : public RecordingView {
public:
    POINT GetViewCenter() const override { return POINT{150, 120}; }
    BOOL IsPagePointVisible(POINT point) const override {
        return point.x >= 0 && point.y >= 0 && point.x < 300 && point.y < 300;
    }
};

struct DocInsertBitmapTest : EditTest {
    // The document must drop m_placing before the base class ends the test, since this view is a
    // member of the fixture.
    void TearDown() override {
        m_document->SetView(&m_view);
        EditTest::TearDown();
    }
    PlacingView m_placing;
};

} // namespace

TEST_F(DocInsertBitmapTest, ABitmapBecomesAPastedImageObjectAtTheInsertPosition) {
    m_document->SetView(&m_placing);
    const std::vector<DWORD> pixels(3 * 2, 0x00FF0000);
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, pixels.data());
    ASSERT_NE(bitmap, nullptr);
    CString error;
    const POINT at{40, 50};
    // The position index 1 moves the object one step of 12 from the given point: 40 + 12 = 52 and
    // 50 + 12 = 62.
    CQELObject* object = m_document->CreateImageObjectFromBitmap(m_page, bitmap, error, 3, 1, &at);
    // The caller still owns the handle. Deleting it before the checks shows that the image keeps
    // its own pixels.
    DeleteObject(bitmap);
    ASSERT_NE(object, nullptr) << static_cast<const char*>(error);
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_TRUE(Listed(object));
    auto* sprite = dynamic_cast<CQELSprite*>(object->GetGeometry());
    ASSERT_NE(sprite, nullptr);
    CImage* image = sprite->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_TRUE(image->IsDroppedOrPasted());
    EXPECT_EQ(object->GetLayoutTransform().pox, 52); // +12 for the second picture
    EXPECT_EQ(object->GetLayoutTransform().poy, 62);

    const int images = CImage::GetCount();
    error.Empty();
    // A null bitmap yields no object, and no image is left behind in the table.
    EXPECT_EQ(m_document->CreateImageObjectFromBitmap(m_page, nullptr, error, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(CImage::GetCount(), images);
}

TEST_F(DocInsertBitmapTest, PrepareInsertPositionKeepsAVisiblePointUnlessReset) {
    m_document->SetView(nullptr);
    // Without a view there is no centre to take, and the result is 0.
    EXPECT_EQ(m_document->PrepareInsertPosition(TRUE), 0);
    m_document->SetView(&m_placing);
    m_document->PrepareInsertPosition(TRUE);
    ASSERT_EQ(m_document->GetInsertX(), 150);
    ASSERT_EQ(m_document->GetInsertY(), 120);
    struct Case {
        const char* name;
        int steps; // of 12 from the view centre
        BOOL reset;
        int result;
        double x;
        double y;
    };
    // The result tells whether the old point was visible, not whether it was kept: the reset case
    // returns 1 and still goes to the centre. One step gives 162, 132. Minus ten gives 30, 0, just
    // inside the edge. Twenty gives 390, 360 and fifteen gives 330, 300, both outside.
    const Case cases[] = {
        {"visible stays", 1, FALSE, 1, 162, 132},
        {"visible, reset", -10, TRUE, 1, 150, 120},
        {"hidden goes to the centre", 20, FALSE, 0, 150, 120},
        {"hidden, reset", 15, TRUE, 0, 150, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the point back at the centre, so each case counts its steps from 150, 120.
        m_document->PrepareInsertPosition(TRUE);
        m_document->OffsetInsertPosition(c.steps);
        EXPECT_EQ(m_document->PrepareInsertPosition(c.reset), c.result);
        EXPECT_EQ(m_document->GetInsertX(), c.x);
        EXPECT_EQ(m_document->GetInsertY(), c.y);
    }
}
