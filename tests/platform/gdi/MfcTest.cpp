/*
 * Exercises the MFC-style wrappers around GDI handles, above all who owns an object and how long a
 * wrapper lives. FromHandle and SelectObject give out temporary wrappers that do not own their
 * handle, while a wrapper that created or attached an object deletes it in its destructor. Tests
 * therefore put old objects back before their own wrappers go out of scope, and call DeleteTempMap
 * only when no temporary pointer is needed any more. The remaining tests check drawing helpers and
 * regions.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Mfc, SelectObjectReturnsTheWrapperOfThePreviousObject) {
    Canvas canvas(4, 4);
    CDC* dc = CDC::FromHandle(canvas.dc());
    EXPECT_EQ(CDC::FromHandle(canvas.dc()), dc);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* previous = dc->SelectObject(&red);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->m_hObject, GetStockObject(BLACK_PEN));
    // Selecting the old pen back hands out the red one, which is then free to be deleted when
    // `red` goes out of scope.
    EXPECT_EQ(dc->SelectObject(previous)->m_hObject, red.m_hObject);
    CGdiObject::DeleteTempMap();
    // After DeleteTempMap `previous` may no longer be used, so the check goes through raw handles.
    // The stock pen must still be selected.
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), GetStockObject(BLACK_PEN))
        << "temporary wrappers never delete what they wrap";
}

TEST(Mfc, TemporaryWrappersAreKeptPerHandleAndClass) {
    // Starts from an empty map, so that wrappers left by other tests cannot influence the pointers
    // compared below.
    CGdiObject::DeleteTempMap();
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    CPen* penWrapper = CPen::FromHandle(static_cast<HPEN>(pen));
    CGdiObject* plainWrapper = CGdiObject::FromHandle(pen);
    ASSERT_NE(penWrapper, nullptr);
    ASSERT_NE(plainWrapper, nullptr);
    EXPECT_NE(static_cast<CGdiObject*>(penWrapper), plainWrapper)
        << "each wrapper class has its own wrapper of a handle";
    // Asking again must find the kept wrapper, even though a wrapper of another class for the same
    // handle was made in between.
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(pen)), penWrapper);
    EXPECT_EQ(CGdiObject::FromHandle(pen), plainWrapper);
    CBrush* brushWrapper = CBrush::FromHandle(static_cast<HBRUSH>(brush));
    EXPECT_EQ(brushWrapper->m_hObject, brush);
    EXPECT_EQ(penWrapper->m_hObject, pen);
    EXPECT_EQ(CPen::FromHandle(nullptr), nullptr);
    CGdiObject::DeleteTempMap();
}

TEST(Mfc, WrappersDeleteTheirObjectsAndDcs) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 3, 3));
    BITMAP record{};
    bitmap.GetBitmap(&record);
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it has 1 bit per
    // pixel.
    EXPECT_EQ(record.bmBitsPixel, 1);
    CBitmap* old = memory.SelectObject(&bitmap);
    EXPECT_NE(old, nullptr);
    // The bitmap has to leave the DC before DeleteObject, which also clears the handle in the
    // wrapper.
    memory.SelectObject(old);
    EXPECT_TRUE(bitmap.DeleteObject());
    EXPECT_EQ(bitmap.m_hObject, nullptr);
    EXPECT_FALSE(memory.IsPrinting());
}

// An object whose owner deletes it while it is selected (a local font that
// goes out of scope first) stays alive until the context lets it go; the
// Select call that lets it go answers null instead of a wrapper of freed
// memory, and the context works on with what was selected back.
template <class Wrapper, class Create, class Select>
void ExpectDeletedSelectionIsNotHandedBack(const char* kind, Create create, Select select) {
    SCOPED_TRACE(kind);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    Wrapper* original = nullptr;
    {
        // `local` is destroyed at the end of this block while its object is still selected in
        // `memory`. `original` outlives the block because the temporary map keeps it until
        // DeleteTempMap.
        Wrapper local;
        ASSERT_TRUE(create(local, memory));
        original = select(memory, &local);
        ASSERT_NE(original, nullptr);
    }
    const HGDIOBJ originalHandle = original->m_hObject;
    // The first call lets go of the deleted object and has nothing valid to return. It still
    // selects the original, so the second call finds that one as the previous selection and
    // returns its wrapper.
    EXPECT_EQ(select(memory, original), nullptr);
    Wrapper* current = select(memory, original);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_hObject, originalHandle);
    CGdiObject::DeleteTempMap();
}

// Runs the same sequence for each kind of object. The create callback also gets the DC, which
// bitmaps and palettes need for their creation; palettes are selected through SelectPalette, the
// others through SelectObject.
TEST(Mfc, ObjectDeletedWhileSelectedIsNeverHandedBack) {
    ExpectDeletedSelectionIsNotHandedBack<CPen>(
        "pen", [](CPen& pen, CDC&) { return pen.CreatePen(PS_SOLID, 2, RGB(1, 2, 3)); },
        [](CDC& dc, CPen* pen) { return dc.SelectObject(pen); });
    ExpectDeletedSelectionIsNotHandedBack<CBrush>(
        "brush", [](CBrush& brush, CDC&) { return brush.CreateSolidBrush(RGB(1, 2, 3)); },
        [](CDC& dc, CBrush* brush) { return dc.SelectObject(brush); });
    ExpectDeletedSelectionIsNotHandedBack<CFont>(
        "font",
        [](CFont& font, CDC&) {
            LOGFONTA description{};
            description.lfHeight = -12;
            return font.CreateFontIndirect(&description);
        },
        [](CDC& dc, CFont* font) { return dc.SelectObject(font); });
    ExpectDeletedSelectionIsNotHandedBack<CBitmap>(
        "bitmap", [](CBitmap& bitmap, CDC& dc) { return bitmap.CreateCompatibleBitmap(&dc, 3, 3); },
        [](CDC& dc, CBitmap* bitmap) { return dc.SelectObject(bitmap); });
    ExpectDeletedSelectionIsNotHandedBack<CPalette>(
        "palette", [](CPalette& palette, CDC& dc) { return palette.CreateHalftonePalette(&dc); },
        [](CDC& dc, CPalette* palette) { return dc.SelectPalette(palette, FALSE); });
    // Attach makes the plain wrapper the owner of the brush, so its destructor deletes it as the
    // typed wrappers do theirs.
    ExpectDeletedSelectionIsNotHandedBack<CGdiObject>(
        "object through the plain wrapper",
        [](CGdiObject& object, CDC&) { return object.Attach(CreateSolidBrush(RGB(4, 5, 6))); },
        [](CDC& dc, CGdiObject* object) { return dc.SelectObject(object); });
}

TEST(Mfc, FillSolidRectLeavesTheBackgroundColourSet) {
    Canvas canvas(6, 6);
    CDC* dc = CDC::FromHandle(canvas.dc());
    dc->FillSolidRect(1, 1, 3, 2, RGB(0, 128, 0));
    // The arguments are a corner and a size: x 1 with width 3 ends before 4, and y 1 with height 2
    // before 3.
    EXPECT_EQ(canvas.Marked(), RectPixels(1, 1, 4, 3));
    EXPECT_EQ(dc->GetBkColor(), RGB(0, 128, 0));
    CGdiObject::DeleteTempMap();
}

TEST(Mfc, Draw3dRectPutsTopLeftAndBottomRightColours) {
    Canvas canvas(8, 8);
    CDC* dc = CDC::FromHandle(canvas.dc());
    dc->Draw3dRect(0, 0, 8, 8, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    // The top left colour stops one pixel short of the far corners, so (7, 0) and (0, 7) belong to
    // the bottom right colour. The inside is not painted.
    EXPECT_EQ(canvas.At(6, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(7, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(0, 7), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(7, 7), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));
    CGdiObject::DeleteTempMap();
}

TEST(Mfc, RegionWrapperCombinesAndTests) {
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateEllipticRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so the target is created first, as an empty one.
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), COMPLEXREGION);
    // (8, 8) is about 2.8 from the ellipse's centre (10, 10), inside its radius of 5, and also in
    // the square. (2, 2) is only in the square. The square's edge cuts the box at 10, though the
    // ellipse reaches 15.
    EXPECT_TRUE(both.PtInRegion(8, 8));
    EXPECT_FALSE(both.PtInRegion(2, 2));
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(box.right, 10);
}

TEST(Mfc, StockObjectsSurviveTheirWrappers) {
    {
        CBrush brush;
        brush.CreateStockObject(GRAY_BRUSH);
    }
    LOGBRUSH record{};
    // A deleted handle would make GetObject return 0, so the full record size shows that the brush
    // is still alive.
    EXPECT_EQ(GetObject(GetStockObject(GRAY_BRUSH), sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.lbColor, RGB(128, 128, 128));
}

} // namespace
