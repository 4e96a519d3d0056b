// The polygon's record after the base record, from byte fixtures laid out by
// hand for each file version the base record differs in.
#include "model/geometry/polygon/Polygon.h"

#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryTestSupport.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kSentinel = 0x51E7C0DE;

using Points = std::vector<POINT>;

// The box of the base fixture's record: -10, -20, 30, 40.
const Points kBoxCorners = {{-10, -20}, {30, -20}, {30, 40}, {-10, 40}};

// The polygon's own fields: format word, the vertex count twice (the reader
// takes the second) and the vertices.
RecordBytes PolygonTail(int32_t formatWord, int32_t firstCount, const Points& points) {
    RecordBytes bytes;
    bytes.Int32(formatWord).Int32(firstCount).Int32(int32_t(points.size()));
    for (const POINT& point : points)
        bytes.Int32(point.x).Int32(point.y);
    return bytes;
}

class PolygonRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }

    // A polygon that has read the bytes; the sentinel must come next.
    static CQELPolygon* ReadPolygon(const RecordBytes& record, int version) {
        RecordBytes bytes = record;
        bytes.Int32(kSentinel);
        LoadArchive archive(bytes);
        auto* polygon = new CQELPolygon;
        EXPECT_EQ(polygon->ReadRecord(archive.Get(), version, 0), 0);
        int32_t next = 0;
        archive.Get() >> next;
        EXPECT_EQ(next, kSentinel) << "record length at version " << version;
        return polygon;
    }
};

} // namespace

TEST_F(PolygonRecordTest, ReadsThePointsAfterTheBaseRecordOfEveryVersion) {
    for (int version : {202, 206, 207, 214, 215, 224, 225}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        BaseFields fields; // two stored motion entries for four vertices
        const Points points = {{-10, -20}, {30, -20}, {30, 40}, {-10, 45}};
        const RecordBytes record =
            RecordBytes(BaseRecord(version, fields)).Append(PolygonTail(7, 99, points));
        CQELPolygon* polygon = ReadPolygon(record, version);

        EXPECT_STREQ(polygon->GetName(), "Shape7");
        EXPECT_EQ(polygon->GetPolygonFormatWord(), 7);
        ASSERT_EQ(polygon->GetPointCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(polygon->GetPoint(i).x, points[size_t(i)].x) << i;
            EXPECT_EQ(polygon->GetPoint(i).y, points[size_t(i)].y) << i;
        }
        // The bounds come from the points, not from the stored box.
        EXPECT_EQ(polygon->GetBoundRect().bottom, 45);
        EXPECT_EQ(polygon->GetHeight(), 65);
        EXPECT_EQ(polygon->GetCenterX(), 10.0);
        EXPECT_EQ(polygon->GetCenterY(), 12.5);
        EXPECT_EQ(polygon->GetStrokeWidth(), 4);
        if (version < 207) {
            EXPECT_FALSE(polygon->IsMotionOn());
            continue;
        }
        // The stored list had two entries: every vertex has one now.
        ASSERT_TRUE(polygon->IsMotionOn());
        ASSERT_EQ(polygon->GetMotionCount(), 4);
        EXPECT_EQ(polygon->GetMotionFrame(1), 8);
        EXPECT_EQ(polygon->GetMotionFrame(3), 0);
        EXPECT_EQ(polygon->GetMotionCtrl(3)->scaleX, 1.0);
    }
}

TEST_F(PolygonRecordTest, AStoredMotionListLongerThanTheVerticesIsCutToThem) {
    BaseFields fields;
    fields.motion.resize(5, fields.motion[1]);
    CQELPolygon* polygon = ReadPolygon(
        RecordBytes(BaseRecord(225, fields)).Append(PolygonTail(1, 3, {{0, 0}, {9, 9}, {9, 0}})),
        225);
    EXPECT_EQ(polygon->GetMotionCount(), 3);
    EXPECT_EQ(polygon->GetMotionFrame(0), 3);
}

TEST_F(PolygonRecordTest, WritesTheRecordByteForByteAt225And224) {
    for (int version : {225, 224}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        BaseFields fields;
        fields.index = 1;
        fields.width = 40;
        fields.height = 60;
        fields.centreX = 10; // the centre of the box the points give
        fields.centreY = 10;
        fields.motion.resize(4);
        const RecordBytes tail = PolygonTail(1, 4, kBoxCorners);

        CQELPolygon* polygon = ReadPolygon(RecordBytes(BaseRecord(225, fields)).Append(tail), 225);
        StoreArchive archive;
        ASSERT_EQ(polygon->WriteRecord(archive.Get(), version, 0), 0);
        EXPECT_EQ(archive.Bytes(), RecordBytes(BaseRecord(version, fields)).Append(tail).Bytes());
    }
}

TEST_F(PolygonRecordTest, DamagedVertexCountIsAnEndOfFileBeforeAnythingIsMade) {
    const struct {
        const char* what;
        int32_t count;
        size_t pointsStored;
    } kCases[] = {
        {"negative count", -1, 0},
        {"count beyond the bytes", 0x7FFFFFFF, 2},
        {"one vertex too many", 3, 2},
    };
    for (const auto& c : kCases) {
        BaseFields fields;
        RecordBytes record = RecordBytes(BaseRecord(225, fields)).Int32(1).Int32(c.count);
        record.Int32(c.count);
        for (size_t i = 0; i < c.pointsStored; ++i)
            record.Int32(int32_t(i)).Int32(int32_t(i));
        LoadArchive archive(record);
        auto* polygon = new CQELPolygon;
        try {
            polygon->ReadRecord(archive.Get(), 225, 0);
            ADD_FAILURE() << c.what << ": no archive exception";
        } catch (const CArchiveException& exception) {
            EXPECT_EQ(exception.m_cause, CArchiveException::endOfFile) << c.what;
        }
    }
}
