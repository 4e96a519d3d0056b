// The rectangle's record after the base record, laid out by hand for every
// version that changes it.
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/PointExpectations.h"
#include "model/geometry/rectangle/Rect.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Written after a record and read back after it: if the reader takes too few or too many bytes,
// the next value is not this one.
constexpr int32_t kSentinel = 0x51E7C0DE;

// The two radii differ from each other and from 0, so swapped or skipped fields show up. The
// fourth corner's 44 tells corners read from the record apart from corners made from the box,
// which would have 40.
struct RectFields {
    int32_t radiusX = 7;
    int32_t radiusY = 9;
    // Top-left, top-right, bottom-right, bottom-left; the bottom-left
    // corner is out of line with the bottom-right one on purpose.
    std::vector<POINT> corners = {{-10, -20}, {30, -20}, {30, 40}, {-10, 44}};
};

// The base record, then the radii from version 205 and the corners from 209.
RecordBytes RectRecord(int version, const BaseFields& base, const RectFields& rect) {
    // The version decides the length: up to 204 nothing follows the base record, 205 to 208 add
    // the two radii (8 bytes), and from 209 the four corners add another 32.
    RecordBytes bytes = BaseRecord(version, base);
    if (version >= 205)
        bytes.Int32(rect.radiusX).Int32(rect.radiusY);
    if (version >= 209)
        for (const POINT& corner : rect.corners)
            bytes.Int32(corner.x).Int32(corner.y);
    return bytes;
}

std::vector<POINT> Corners(const CQELRect& rect) {
    std::vector<POINT> corners;
    for (int i = 0; i < CQELRect::kCornerCount; ++i)
        corners.push_back(rect.GetCorner(i));
    return corners;
}

class RectRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Takes slot 0, so that the first rectangle a test makes gets index 1, the index the write
        // test expects in the record.
        new CQELGeometry; // element 0
    }
};

} // namespace

TEST_F(RectRecordTest, OlderFilesTakeTheCornersFromTheBoxAndKeepRadiiZeroBefore205) {
    // The base record's box is (-10, -20) to (30, 40).
    const std::vector<POINT> fromBox = {{-10, -20}, {30, -20}, {30, 40}, {-10, 40}};
    struct Case {
        int version;
        int32_t radiusX;
        int32_t radiusY;
        std::vector<POINT> corners;
    };
    const RectFields stored;
    // The versions stand on both sides of each change: 204 and 205 for the radii, 208 and 209 for
    // the corners. The same stored values go in each time, and RectRecord leaves out what the
    // version does not have.
    for (const Case& c : {
             Case{204, 0, 0, fromBox},
             Case{205, 7, 9, fromBox},
             Case{208, 7, 9, fromBox},
             Case{209, 7, 9, stored.corners},
             Case{214, 7, 9, stored.corners},
             Case{225, 7, 9, stored.corners},
         }) {
        SCOPED_TRACE(c.version);
        LoadArchive archive(RectRecord(c.version, BaseFields{}, stored).Int32(kSentinel));
        auto* rect = new CQELRect(0, 0);
        ASSERT_EQ(rect->ReadRecord(archive.Get(), c.version, 0), 0);
        EXPECT_EQ(ReadInt(archive.Get()), kSentinel);
        EXPECT_EQ(rect->GetRadiusX(), c.radiusX);
        EXPECT_EQ(rect->GetRadiusY(), c.radiusY);
        // Stored corners are kept as written, not lined up again.
        EXPECT_POINTS(Corners(*rect), c.corners);
        // The box comes from the top-left and bottom-right corners.
        EXPECT_EQ(rect->GetBoundRect().left, -10);
        // The bottom is 40 even when the fourth corner is at 44, because it is taken from the
        // bottom-right corner. The height follows as 40 + 20 = 60.
        EXPECT_EQ(rect->GetBoundRect().bottom, 40);
        EXPECT_EQ(rect->GetHeight(), 60);
        delete rect;
    }
}

TEST_F(RectRecordTest, ReadRadiiAreClampedAndTheBottomLeftCornerPlacesHandleFour) {
    RectFields fields;
    fields.radiusX = 500; // more than half the width
    LoadArchive archive(RectRecord(225, BaseFields{}, fields));
    auto* rect = new CQELRect(0, 0);
    ASSERT_EQ(rect->ReadRecord(archive.Get(), 225, 0), 0);
    // The box is 40 wide, so a radius can be at most 20 and 500 is cut to that. The vertical
    // radius 9 is below half the height, 30, and stays.
    EXPECT_EQ(rect->GetRadiusX(), 20);
    EXPECT_EQ(rect->GetRadiusY(), 9);
    // The y value is the stored 44 less the radius 9, so 35. With a corner taken from the box it
    // would be 40 - 9 = 31.
    EXPECT_POINTS(rect->GetCornerPoint(4), (POINT{30, 44 - 9}));
}

TEST_F(RectRecordTest, WritesTheRecordAsTheTableLaysItOutAt225And224) {
    for (int version : {225, 224}) {
        SCOPED_TRACE(version);
        // Starts each version with an empty model. Element 0 has to be made again, or the
        // rectangle would not get index 1 as set in the expected record.
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        BaseFields base;
        base.index = 1;
        // Makes the stored size agree with the box, 40 by 60, so that the values read in are the
        // same ones expected on writing.
        base.width = base.right - base.left;
        base.height = base.bottom - base.top;
        RectFields fields;
        fields.corners[3] = {-10, 40};
        auto* rect = new CQELRect(0, 0);
        {
            // The input is laid out for 225 in both rounds; just the write uses the loop's
            // version. The 224 round therefore checks that a current rectangle can be saved in the
            // older layout.
            LoadArchive archive(RectRecord(225, base, fields));
            ASSERT_EQ(rect->ReadRecord(archive.Get(), 225, 0), 0);
        }
        StoreArchive stored;
        ASSERT_EQ(rect->WriteRecord(stored.Get(), version, 0), 0);
        EXPECT_EQ(stored.Bytes(), RectRecord(version, base, fields).Bytes());
    }
}

TEST_F(RectRecordTest, ATruncatedRecordRaisesTheArchiveException) {
    const RecordBytes whole = RectRecord(225, BaseFields{}, RectFields{});
    // Cutting 4 bytes loses the y of the last corner. Cutting 12 loses that whole corner and the y
    // of the one before it, so the data ends inside the corner list both times.
    for (size_t cut : {size_t(4), size_t(12)}) {
        std::vector<BYTE> bytes = whole.Bytes();
        bytes.resize(bytes.size() - cut);
        LoadArchive archive(bytes);
        auto* rect = new CQELRect(0, 0);
        EXPECT_THROW(rect->ReadRecord(archive.Get(), 225, 0), CArchiveException) << cut;
        // A failed read leaves the rectangle with the caller, and it must still be in a state that
        // can be deleted.
        delete rect;
    }
}
