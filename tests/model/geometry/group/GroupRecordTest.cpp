/*
 * Checks the stored form of a group: the base geometry record followed by the member count,
 * written twice, and the members' object indices. The reading tests assemble a whole geometry
 * section byte by byte and pass it to the list reader, once for well-formed records of several
 * versions and once for impossible counts. The writing test goes the other way and compares what a
 * live group stores with the same field builder.
 */
#include "model/geometry/group/Group.h"

#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GroupRecordTest : public ModelTest {};

// The group's own fields after the base record: the count twice, then the
// member indices.
RecordBytes GroupFields(int32_t firstCount, int32_t count, const std::vector<int32_t>& indices) {
    RecordBytes bytes;
    bytes.Int32(firstCount).Int32(count);
    for (int32_t index : indices)
        bytes.Int32(index);
    return bytes;
}

// The geometry section of a file of `version`: element 0 is not stored,
// then one group element, which ends the bytes when `trailer` is false.
RecordBytes GroupSection(int version, const RecordBytes& groupFields, bool trailer = true) {
    BaseFields base;
    base.motionOn = version >= 207 ? 1 : 0;
    RecordBytes bytes;
    // The 2 includes element 0, which has no record, so one group record follows and the model
    // ends up with two geometries.
    bytes.Int32(kSectionGeometries).Int32(50).Int32(2);
    bytes.Int32(CQELGeometry::kKindGroup);
    bytes.Append(BaseRecord(version, base)).Append(groupFields);
    if (trailer)
        bytes.Append(Trailer(version, TrailerFields{}));
    return bytes;
}

TEST_F(GroupRecordTest, EveryVersionReadsTheMemberIndicesAfterTheBaseRecord) {
    // The group record has no gates of its own; the base record's change
    // with the version around it.
    for (int version : {202, 203, 206, 207, 214, 215, 224, 225}) {
        SCOPED_TRACE("version " + std::to_string(version));
        CQELMain::ResetModelForTests();
        // The count is read from its second copy; entries of 0 and below
        // are dropped.
        const RecordBytes bytes = GroupSection(version, GroupFields(9, 4, {5, 0, -3, 2}));
        // Reading nine indices, as the first count says, would run into the trailer. No bytes left
        // over means that four were taken and the trailer was read in its place.
        LoadArchive archive(bytes);
        ASSERT_EQ(SerializeGeometryList(*archive, FALSE, version, 0), 0);
        EXPECT_EQ(archive.BytesLeft(), 0u);
        ASSERT_EQ(CQELGeometry::GetCount(), 2);
        auto* group = dynamic_cast<CQELGroup*>(CQELGeometry::GetAt(1));
        ASSERT_NE(group, nullptr);
        EXPECT_STREQ(group->GetName(), "Shape7");
        EXPECT_EQ(group->GetOwnerObject(), nullptr);
        // The record is read without any objects, so the members stay plain numbers.
        EXPECT_TRUE(group->AreMembersIndices());
        EXPECT_EQ(group->GetStoredIndices(), (std::vector<int32_t>{5, 2}));
        EXPECT_EQ(group->GetBoundRect().right, 30);
    }
}

// These sections end right after the group's fields, since trailer bytes could otherwise pass for
// the missing index. Three indices need 12 bytes where 8 remain; 0x7FFFFFFF of them need a byte
// count beyond 32 bits.
TEST_F(GroupRecordTest, MemberCountsTheRecordCannotHoldFailTheRead) {
    struct Case {
        const char* name;
        RecordBytes fields;
    };
    const Case cases[] = {
        {"a negative count", GroupFields(1, -1, {})},
        {"more indices than bytes", GroupFields(3, 3, {1, 2})},
        {"a count near the largest int", GroupFields(0, 0x7FFFFFFF, {1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        const RecordBytes bytes = GroupSection(kCurrentFileVersion, c.fields, false);
        LoadArchive archive(bytes);
        EXPECT_EQ(SerializeGeometryList(*archive, FALSE, kCurrentFileVersion, 0),
                  kResultReadFailure);
    }
}

TEST_F(GroupRecordTest, WriterStoresTheCountTwiceAndTheMembersObjectIndices) {
    new CQELObject;
    new CQELGeometry;
    CQELGeometry* geometry = nullptr;
    auto* owner = new CQELObject(&geometry, nullptr);
    auto* group = dynamic_cast<CQELGroup*>(geometry);
    ASSERT_NE(group, nullptr);
    auto* first = new CQELObject;
    auto* second = new CQELObject;
    first->SetGeometry(new CQELGeometry);
    second->SetGeometry(new CQELGeometry);
    // Adding the higher index first shows that the stored order is the order of adding: 3, then 2.
    group->AddMember(second);
    group->AddMember(first);
    ASSERT_EQ(GetObjectIndex(owner), 1);

    for (int version : {203, 224, 225}) {
        SCOPED_TRACE("version " + std::to_string(version));
        StoreArchive base;
        // The qualified call bypasses the override and gives the base part alone, whose length
        // marks where the group's fields begin.
        group->CQELGeometry::Write(base.Get(), version);
        const std::vector<uint8_t> baseBytes = base.Bytes();
        StoreArchive whole;
        ASSERT_EQ(group->WriteRecord(whole.Get(), version, 0), 0);
        std::vector<uint8_t> bytes = whole.Bytes();
        // The comparison and the erase below both need the whole record to be longer than its base
        // part.
        ASSERT_GT(bytes.size(), baseBytes.size());
        EXPECT_TRUE(std::equal(baseBytes.begin(), baseBytes.end(), bytes.begin()));
        bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(baseBytes.size()));
        EXPECT_EQ(bytes, GroupFields(2, 2, {3, 2}).Bytes());
    }
}

} // namespace
