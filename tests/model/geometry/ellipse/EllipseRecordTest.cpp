// The ellipse's record after the base record, laid out by hand for every
// version that changes it.
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/PointExpectations.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

// Read puts this word right after the record, so reading it back shows whether the reader took
// exactly the record's bytes. A reader that skipped the corners of a version 218 record, for
// instance, would meet -12 here instead.
constexpr int32_t kSentinel = 0x51E7C0DE;

struct EllipseFields {
    int32_t angleStep = 7; // any stored step reads as 4
    double startAngle = 0.5;
    double endAngle = 2.0;
    // Not the base record's box (-10, -20) to (30, 40), so that the tests
    // see which one the reader took.
    POINT first = {-12, -22};
    POINT second = {32, 42};
};

// The base record, the angle step, the angles from version 211 and the
// corners from 218.
RecordBytes EllipseRecord(int version, const BaseFields& base, const EllipseFields& ellipse) {
    RecordBytes bytes = BaseRecord(version, base);
    bytes.Int32(ellipse.angleStep);
    if (version >= 211)
        bytes.Double(ellipse.startAngle).Double(ellipse.endAngle);
    if (version >= 218)
        bytes.Int32(ellipse.first.x)
            .Int32(ellipse.first.y)
            .Int32(ellipse.second.x)
            .Int32(ellipse.second.y);
    return bytes;
}

class EllipseRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
    // A fresh ellipse that has read the bytes, which must end where the
    // record ends.
    static CQELEllipse* Read(const RecordBytes& record, int version) {
        // The record is const and shared with the caller's expectations, so the sentinel goes onto
        // a copy.
        RecordBytes bytes = record;
        bytes.Int32(kSentinel);
        LoadArchive archive(bytes);
        auto* ellipse = new CQELEllipse(0, 0);
        // ReadRecord returns 0 on success. The version must be the one the bytes were laid out
        // for, since the reader goes by it to decide which fields follow.
        EXPECT_EQ(ellipse->ReadRecord(archive.Get(), version, 0), 0);
        EXPECT_EQ(ReadInt(archive.Get()), kSentinel) << "record length at version " << version;
        return ellipse;
    }
};

} // namespace

TEST_F(EllipseRecordTest, OlderFilesAreFullBefore211AndTakeTheCornersFromTheBoxBefore218) {
    struct Case {
        int version;
        double start;
        double end;
        POINT first;
        POINT second;
    };
    // One set of stored values serves every row. Below 211 its angles never reach the bytes, and
    // below 218 neither do its corners, so those rows must show the reader's substitutes.
    const EllipseFields stored;
    for (const Case& c : {
             // The rows stand on both sides of each change in the layout: 210 and 211 for the
             // angles, 217 and 218 for the corners.
             Case{206, 0.0, 6.2831854, {-10, -20}, {30, 40}},
             Case{210, 0.0, 6.2831854, {-10, -20}, {30, 40}},
             Case{211, 0.5, 2.0, {-10, -20}, {30, 40}},
             Case{217, 0.5, 2.0, {-10, -20}, {30, 40}},
             Case{218, 0.5, 2.0, stored.first, stored.second},
             Case{225, 0.5, 2.0, stored.first, stored.second},
         }) {
        SCOPED_TRACE(c.version);
        CQELEllipse* ellipse = Read(EllipseRecord(c.version, BaseFields{}, stored), c.version);
        EXPECT_EQ(ellipse->GetAngleStep(), 4);
        EXPECT_EQ(ellipse->GetStartAngle(), c.start);
        EXPECT_EQ(ellipse->GetEndAngle(), c.end);
        EXPECT_POINTS(ellipse->GetFirstCorner(), c.first);
        EXPECT_POINTS(ellipse->GetSecondCorner(), c.second);
        // The box stays as the base record stored it.
        EXPECT_EQ(ellipse->GetBoundRect().left, -10);
        EXPECT_EQ(ellipse->GetBoundRect().bottom, 40);
        delete ellipse;
    }
}

TEST_F(EllipseRecordTest, StoredAnglesThatWouldMakeTheOutlineEndlessAreBroughtIntoRange) {
    struct Case {
        double start;
        double end;
        double newStart;
        double newEnd;
    };
    const double nan = std::nan("");
    for (const Case& c : {
             // A start that is not a number becomes 0, and an end that is not finite becomes the
             // start plus one turn. An end of 1e300 is finite but gives too long a sweep, so it is
             // cut to one turn. The last row has no sweep at all and is only brought near zero;
             // fmod has an exact result, which is why it can be compared with EXPECT_EQ.
             Case{nan, 1.0, 0.0, 1.0},
             Case{1.0, nan, 1.0, 1.0 + 6.2831854},
             Case{nan, HUGE_VAL, 0.0, 6.2831854},
             Case{0.0, 1e300, 0.0, 6.2831854},
             Case{1e17, 1e17, std::fmod(1e17, 6.2831854), std::fmod(1e17, 6.2831854)},
         }) {
        EllipseFields fields;
        fields.startAngle = c.start;
        fields.endAngle = c.end;
        CQELEllipse* ellipse = Read(EllipseRecord(225, BaseFields{}, fields), 225);
        EXPECT_EQ(ellipse->GetStartAngle(), c.newStart) << c.start << " " << c.end;
        EXPECT_EQ(ellipse->GetEndAngle(), c.newEnd) << c.start << " " << c.end;
        // 93 is the count for a full ellipse: 91 steps of 4 degrees from 0 to 360, the end point
        // and the closing point.
        EXPECT_LE(ellipse->GetDrawPointCount(), 93);
        delete ellipse;
    }
}

TEST_F(EllipseRecordTest, WritesTheRecordAsTheTableLaysItOutAt225And224) {
    for (int version : {225, 224}) {
        SCOPED_TRACE(version);
        // Each pass starts from an empty model, so that the plain geometry is element 0 and the
        // ellipse element 1, the index that the expected bytes carry.
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        BaseFields base;
        base.index = 1;
        base.width = base.right - base.left;
        base.height = base.bottom - base.top;
        EllipseFields fields;
        // The reader turns any step into 4, so the default of 7 would not survive the round trip
        // and the bytes would differ.
        fields.angleStep = 4;
        // The ellipse is read in the layout of 225 in both passes; only the version it is written
        // for changes.
        CQELEllipse* ellipse = Read(EllipseRecord(225, base, fields), 225);
        StoreArchive stored;
        ASSERT_EQ(ellipse->WriteRecord(stored.Get(), version, 0), 0);
        EXPECT_EQ(stored.Bytes(), EllipseRecord(version, base, fields).Bytes());
    }
}

TEST_F(EllipseRecordTest, ATruncatedRecordRaisesTheArchiveException) {
    const RecordBytes whole = EllipseRecord(225, BaseFields{}, EllipseFields{});
    // The four corner values are the last 16 bytes. Cutting 4 loses only the second corner's y;
    // cutting 20 loses both corners and the last half of the end angle.
    for (size_t cut : {size_t(4), size_t(20)}) {
        std::vector<BYTE> bytes = whole.Bytes();
        bytes.resize(bytes.size() - cut);
        LoadArchive archive(bytes);
        // The exception leaves ReadRecord with the ellipse half filled, and the test still has to
        // delete it.
        auto* ellipse = new CQELEllipse(0, 0);
        EXPECT_THROW(ellipse->ReadRecord(archive.Get(), 225, 0), CArchiveException) << cut;
        delete ellipse;
    }
}
