// The path record laid out by hand from the record tables, after the base
// record of each file version.
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/path/PathTestSupport.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// This value stands directly behind a record. Reading it back next shows that the reader took
// exactly the record's bytes, no more and no fewer.
constexpr int32_t kSentinel = 0x51E7C0DE;

// Points whose box is left -10, top -20, right 40, bottom 50.
const std::vector<FlaggedPathPoint> kPoints = {{-10, -20, 0}, {30, -20, 1}, {30, 40, 6},
                                               {35, 45, 16},  {40, 50, 16}, {-10, 40, 1}};

// The base fields as a path with kPoints stores them: the box, sizes and
// centre its bounds give.
BaseFields PathBase() {
    // The numbers follow from kPoints: -10 to 40 gives width 50 and centre 15, and -20 to 50 gives
    // height 70 and centre 15. Index 1 is the second table slot, after a plain geometry at 0.
    BaseFields fields;
    fields.name = "Track";
    fields.index = 1;
    fields.left = -10;
    fields.right = 40;
    fields.top = -20;
    fields.bottom = 50;
    fields.width = 50;
    fields.height = 70;
    fields.centreX = 15;
    fields.centreY = 15;
    return fields;
}

RecordBytes PathFields(int32_t format, int32_t size, int32_t stored,
                       const std::vector<FlaggedPathPoint>& points) {
    // Three 32-bit words come first, then twelve bytes for each point, so six points make 84
    // bytes. The counts are passed apart from the points to let a test write counts that disagree
    // with them.
    RecordBytes bytes;
    bytes.Int32(format).Int32(size).Int32(stored);
    for (const FlaggedPathPoint& point : points)
        bytes.Int32(point.x).Int32(point.y).Int32(point.flag);
    return bytes;
}

RecordBytes PathRecord(int version, const BaseFields& base, const RecordBytes& path) {
    return RecordBytes(BaseRecord(version, base)).Append(path);
}

class PathRecordTest : public PathTestBase {
protected:
    // A new path that has read the record; the sentinel must come next.
    CQELPath* ReadPath(const RecordBytes& record, int version) {
        RecordBytes bytes = record;
        bytes.Int32(kSentinel);
        LoadArchive archive(bytes);
        auto* path = new CQELPath;
        EXPECT_EQ(path->ReadRecord(archive.Get(), version, 0), 0);
        int32_t next = 0;
        archive.Get() >> next;
        EXPECT_EQ(next, kSentinel) << "record length at version " << version;
        return path;
    }
};

} // namespace

TEST_F(PathRecordTest, ReadsThePointsAfterTheBaseRecordOfEveryVersion) {
    // The path's own part is the same bytes at all these versions. What can vary is the base
    // record in front of it, and a wrong length there would shift the points.
    for (int version : {225, 224, 215, 214, 207, 206, 204, 203, 202, 200}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        // This geometry takes slot 0, so that the path read next is geometry 1, as its record
        // says.
        new CQELGeometry;
        BaseFields base = PathBase();
        // A stale box and centre: the reader measures the points.
        base.left = -1;
        base.right = 1;
        base.centreX = 99;
        CQELPath* path = ReadPath(PathRecord(version, base, PathFields(7, 6, 6, kPoints)), version);
        EXPECT_STREQ(path->GetName(), "Track");
        EXPECT_EQ(path->GetPathFormat(), 7);
        EXPECT_EQ(PointsOf(*path), kPoints);
        EXPECT_EQ(path->GetBoundRect().left, -10);
        EXPECT_EQ(path->GetBoundRect().right, 40);
        EXPECT_EQ(path->GetWidth(), 50);
        EXPECT_EQ(path->GetHeight(), 70);
        EXPECT_EQ(path->GetCenterX(), 15);
        EXPECT_EQ(path->GetStrokeWidth(), base.strokeWidth);
        EXPECT_EQ(path->IsOpen(), TRUE);
    }
}

TEST_F(PathRecordTest, GeometryListReadsAndWritesPathsByteForByteAt225And224) {
    for (int version : {225, 224}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        // The third word matches the table's count of 2 although one record follows: the geometry
        // at index 0 has no record here, and the loaded path sits at index 1.
        const RecordBytes list =
            RecordBytes()
                .Int32(1024)
                .Int32(50)
                .Int32(2)
                .Int32(CQELGeometry::kKindPath)
                .Append(PathRecord(version, PathBase(), PathFields(1, 6, 6, kPoints)))
                .Append(Trailer(version, TrailerFields()));
        {
            LoadArchive archive(list);
            ASSERT_EQ(SerializeGeometryList(archive.Get(), FALSE, version, 0), 0);
        }
        ASSERT_EQ(CQELGeometry::GetCount(), 2);
        auto* path = dynamic_cast<CQELPath*>(CQELGeometry::GetAt(1));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(PointsOf(*path), kPoints);

        StoreArchive archive;
        ASSERT_EQ(SerializeGeometryList(archive.Get(), TRUE, version, 0), 0);
        EXPECT_EQ(archive.Bytes(), list.Bytes());
    }
}

TEST_F(PathRecordTest, ArraysTakeTheFirstCountAndTheEntriesNumberTheSecond) {
    const std::vector<FlaggedPathPoint> stored = {{1, 2, 0}, {3, 4, 1}};
    // The rest of the file follows the record: a first count is bounded by
    // the bytes left, as if every point it sizes were stored.
    RecordBytes bytes = PathRecord(225, PathBase(), PathFields(1, 4, 2, stored));
    bytes.Int32(kSentinel);
    // Four points need 48 bytes. The two stored ones give 24 and the sentinel 4, so these 32 bytes
    // of zeros raise what is left to 60, enough for the first count to be accepted.
    for (int i = 0; i < 8; ++i)
        bytes.Int32(0);
    LoadArchive input(bytes);
    auto* path = new CQELPath;
    ASSERT_EQ(path->ReadRecord(input.Get(), 225, 0), 0);
    EXPECT_EQ(ReadInt(input.Get()), kSentinel);
    EXPECT_EQ(PointsOf(*path),
              (std::vector<FlaggedPathPoint>{{1, 2, 0}, {3, 4, 1}, {0, 0, 0}, {0, 0, 0}}));

    // The writer stores what the path holds, the same number twice.
    StoreArchive archive;
    ASSERT_EQ(path->WriteRecord(archive.Get(), 225, 0), 0);
    const std::vector<uint8_t> written = archive.Bytes();
    // Only the end of the record is compared, 12 + 4 * 12 = 60 bytes. The box in PathBase does not
    // belong to these points, so the base part may be written with other values than were read.
    const RecordBytes tail = PathFields(1, 4, 4, PointsOf(*path));
    ASSERT_GE(written.size(), tail.Size());
    EXPECT_EQ(std::vector<uint8_t>(written.end() - std::ptrdiff_t(tail.Size()), written.end()),
              tail.Bytes());
}

TEST_F(PathRecordTest, DamagedCountsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* what;
        int32_t size;
        int32_t stored;
        size_t pointsPresent;
    };
    // A row keeps its other values plausible, so that one rule is tested at a time. With counts 1
    // and 2 both entries are present, but they do not fit arrays of one. Three entries need 36
    // bytes where 24 are left. In the last row, 0x7FFFFFFF times 12 would overflow 32-bit
    // arithmetic.
    const std::vector<Case> cases = {
        {"negative first count", -1, 0, 0},
        {"negative second count", 2, -1, 2},
        {"more entries than the arrays hold", 1, 2, 2},
        {"entries beyond the bytes", 3, 3, 2},
        {"arrays beyond the bytes", 0x7FFFFFFF, 2, 2},
    };
    for (const Case& c : cases) {
        CQELMain::ResetModelForTests();
        const std::vector<FlaggedPathPoint> points(kPoints.begin(),
                                                   kPoints.begin() + ptrdiff_t(c.pointsPresent));
        LoadArchive archive(PathRecord(225, PathBase(), PathFields(1, c.size, c.stored, points)));
        auto* path = new CQELPath;
        // A try block, unlike EXPECT_THROW, gives access to the exception's cause, which must be
        // endOfFile for each row. ADD_FAILURE does not end the test, so the remaining rows still
        // run.
        try {
            path->ReadRecord(archive.Get(), 225, 0);
            ADD_FAILURE() << c.what << ": no archive exception";
        } catch (const CArchiveException& exception) {
            EXPECT_EQ(exception.m_cause, CArchiveException::endOfFile) << c.what;
        }
    }
}
