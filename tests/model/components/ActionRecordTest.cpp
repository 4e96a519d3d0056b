/*
 * Pins the stored form of actions: which fields a record has in each file version, how a list of
 * records is framed, and how stored indexes become pointers to objects, geometries and shadings.
 * Record builds the expected bytes from a StoredAction, and the tests either load them and
 * question the resulting actions or compare them with what the writer stores. References are
 * resolved in a step after reading, so the items they name must exist by then. Damaged lists come
 * back as error codes, while a single Read that runs out of bytes throws.
 */
#include "model/components/ComponentListHarness.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCurrentVersion = 225;
// The first word of the list head. A list that opens with a different word is refused with code 4,
// as the damaged list test shows.
constexpr uint32_t kListMarker = 0x40000;

// The fields of one record; versions leave out what they did not have.
struct StoredAction {
    // The defaults equal what a new action at registry index 1 writes. The writer test changes
    // nothing but the name and compares the bytes, so a default altered here must still match the
    // model.
    std::string name = "act1";
    int32_t index = 1;
    uint32_t motionFlags = 0x1000000;
    int32_t pathObject = 0;
    int32_t pathPercentage = 100;
    int32_t speed = 1000;
    uint32_t delay = 0;
    int32_t repeatCount = 1;
    float offset = 0.0f;
    int32_t slots[4] = {};
    int32_t shading = 0;
    float rotation = 0.0f;
    float scaling = 0.0f;
    float shadingAmount = 0.0f;
    uint32_t timingFlags = 0;
    uint32_t spareValue = 0;
    uint32_t pathTime = 1000;
};

// Builds the layout in stored order. A record takes 42 bytes at version 20, 58 from 21 on with the
// four slots, 62 from 196 with the shading, 94 from 198 with the effect fields and three reserved
// words, and 98 from 200 with the shading amount.
RecordBytes Record(const StoredAction& a, int version = kCurrentVersion) {
    RecordBytes bytes;
    bytes.Name(a.name).Int32(a.index).Word(a.motionFlags).Int32(a.pathObject);
    bytes.Int32(a.pathPercentage).Int32(a.speed).Word(a.delay).Int32(a.repeatCount);
    bytes.Float(a.offset);
    if (version > 20) {
        for (int32_t slot : a.slots)
            bytes.Int32(slot);
    }
    if (version >= 196)
        bytes.Int32(a.shading);
    // Returning here keeps the effect fields and the reserved words out of older records; versions
    // 196 and 197 end with the shading reference.
    if (version < 198)
        return bytes;
    bytes.Float(a.rotation).Float(a.scaling);
    // The shading amount sits in the middle of the effect fields, so at versions 198 and 199 the
    // timing flags follow the scaling directly.
    if (version >= 200)
        bytes.Float(a.shadingAmount);
    bytes.Word(a.timingFlags).Word(a.spareValue).Word(a.pathTime);
    return bytes.Int32(0).Int32(0).Int32(0);
}

using List = ComponentListHarness<CQELAction>;

CQELAction* ReadOne(const StoredAction& stored, int version) {
    return List::ReadOne(Record(stored, version), version);
}

class ActionRecordTest : public ComponentListTest<CQELAction, kListMarker> {
protected:
    // Element 0 and three more of each registry the records refer to.
    void MakeReferencedItems() { AddTableElements(4, false); }
};

TEST_F(ActionRecordTest, ListReadAndWrittenBackIsByteForByteTheSame) {
    MakeReferencedItems();
    StoredAction first;
    first.motionFlags = 0x91010120;
    first.pathObject = 2;
    first.pathPercentage = 75;
    first.speed = 2550;
    first.delay = 120;
    first.repeatCount = -1;
    first.offset = 0.25f;
    first.slots[0] = 3;
    first.slots[3] = 1;
    first.shading = 2;
    first.rotation = 90.5f;
    first.scaling = 1.5f;
    first.shadingAmount = 0.75f;
    first.timingFlags = 0x400C00;
    first.spareValue = 7;
    first.pathTime = 2500;
    StoredAction second;
    second.name = "orbit";
    second.index = 2;
    // Append returns a reference to the temporary builder, so the result has to be copied into a
    // variable of its own; a reference would dangle after this statement.
    RecordBytes records = RecordBytes().Append(Record(first)).Append(Record(second));

    // The count includes element 0, which this version does not store: a count of 3 goes with two
    // records.
    ASSERT_EQ(Load(ListHead(3, 10).Append(records)), 0);
    ASSERT_EQ(CQELAction::GetCount(), 3);
    CQELAction* action = CQELAction::GetAt(1);
    EXPECT_STREQ(action->GetName(), "act1");
    EXPECT_EQ(action->GetMotionFlags(), 0x91010120u);
    EXPECT_EQ(action->GetObject(), m_objects[2]);
    EXPECT_EQ(action->GetPathPercentage(), 75);
    EXPECT_EQ(action->GetSpeed(), 2550);
    EXPECT_EQ(action->GetDelay(), 120u);
    EXPECT_EQ(action->GetRepeatCount(), -1);
    EXPECT_EQ(action->GetOffset(), 0.25f);
    EXPECT_EQ(action->GetGeometry(0), m_geometries[3]);
    // A stored 0 means an empty slot and does not resolve to element 0.
    EXPECT_EQ(action->GetGeometry(1), nullptr);
    EXPECT_EQ(action->GetGeometry(3), m_geometries[1]);
    EXPECT_EQ(action->GetAttribute(), m_shadings[2]);
    EXPECT_EQ(action->GetRotation(), 90.5f);
    EXPECT_EQ(action->GetScaling(), 1.5f);
    EXPECT_EQ(action->GetShadingAmount(), 0.75f);
    EXPECT_EQ(action->GetTimingFlags(), 0x400C00u);
    EXPECT_EQ(action->GetPathTime(), 2500u);
    EXPECT_EQ(action->GetControlCount(), 2);
    EXPECT_STREQ(CQELAction::GetAt(2)->GetName(), "orbit");

    // The registry's own capacity is written back, not the file's.
    int32_t capacity = CQELAction::Registry().GetCapacity();
    // Comparing bytes also covers what has no check above, such as the spare value 7, which must
    // survive the round trip.
    EXPECT_EQ(StoredList(), ListHead(3, capacity).Append(records).Bytes());
}

TEST_F(ActionRecordTest, WriterKeepsTenNameCharactersAndZeroReservedWords) {
    new CQELAction(); // element 0, never written
    CQELAction* stored = new CQELAction();
    stored->SetName("a-very-long-name");

    StoredAction expected;
    // The ten characters fill the name field completely, which leaves no room for a terminating
    // zero.
    expected.name = "a-very-lon";
    int32_t capacity = CQELAction::Registry().GetCapacity();
    EXPECT_EQ(StoredList(), ListHead(2, capacity).Append(Record(expected)).Bytes());
}

TEST_F(ActionRecordTest, OlderRecordsReadTheFieldsOfTheirVersion) {
    StoredAction stored;
    stored.motionFlags = 0x1000404;
    stored.speed = 7;
    stored.delay = 30;
    stored.repeatCount = 3;
    stored.offset = 0.5f;
    // Nonzero slots and shading make a wrong field count visible: a reader that skipped the
    // shading at version 198 would take its 5 for the bits of the rotation.
    stored.slots[1] = 4;
    stored.shading = 5;
    stored.rotation = 45.0f;
    stored.scaling = 2.0f;
    stored.shadingAmount = 0.5f;
    stored.timingFlags = 0x800;
    stored.pathTime = 3000;

    struct Case {
        int version;
        int32_t speed;
        bool effects;
        bool shadingAmount;
    };
    // The versions sit in pairs on both sides of each change: 20 and 21, 195 and 196, 197 and 198,
    // 199 and 200, 206 and 207. Up to 206 the stored speed is multiplied by 100, so 7 reads as
    // 700; from 207 on it is taken as it stands.
    const Case cases[] = {
        {20, 700, false, false},  {21, 700, false, false},  {195, 700, false, false},
        {196, 700, false, false}, {197, 700, false, false}, {198, 700, true, false},
        {199, 700, true, false},  {200, 700, true, true},   {206, 700, true, true},
        {207, 7, true, true},     {225, 7, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        CQELAction* action = ReadOne(stored, test.version);
        EXPECT_EQ(action->GetSpeed(), test.speed);
        EXPECT_EQ(action->GetMotionFlags(), 0x1000404u);
        EXPECT_EQ(action->GetDelay(), 30u);
        EXPECT_EQ(action->GetRepeatCount(), 3);
        EXPECT_EQ(action->GetOffset(), 0.5f);
        EXPECT_EQ(action->GetRotation(), test.effects ? 45.0f : 0.0f);
        EXPECT_EQ(action->GetScaling(), test.effects ? 2.0f : 0.0f);
        EXPECT_EQ(action->GetShadingAmount(), test.shadingAmount ? 0.5f : 0.0f);
        EXPECT_EQ(action->GetTimingFlags(), test.effects ? 0x800u : 0u);
        // A record without a path time leaves the 1000 of a new action, not zero.
        EXPECT_EQ(action->GetPathTime(), test.effects ? 3000u : 1000u);
        delete action;
    }
}

TEST_F(ActionRecordTest, OlderRecordsResolveOnlyTheReferencesTheyStore) {
    MakeReferencedItems();
    StoredAction zero;
    zero.index = 0;
    StoredAction stored;
    stored.slots[1] = 3;
    stored.shading = 2;
    struct Case {
        int version;
        bool slots;
        bool shading;
    };
    // Slots appear at version 21 and the shading at 196. A reference the record lacks must stay
    // null, even though the items it could name exist.
    const Case cases[] = {
        {20, false, false}, {21, true, false}, {195, true, false}, {196, true, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        // The registry is emptied for each version, or the count of 2 checked below would include
        // actions from the round before.
        CQELAction::DeleteAll();
        // These files keep element 0 as their first record.
        RecordBytes file = ListHead(2, 10).Append(Record(zero, test.version));
        ASSERT_EQ(Load(file.Append(Record(stored, test.version)), test.version), 0);
        ASSERT_EQ(CQELAction::GetCount(), 2);
        CQELAction* action = CQELAction::GetAt(1);
        EXPECT_EQ(action->GetGeometry(1), test.slots ? m_geometries[3] : nullptr);
        EXPECT_EQ(action->GetAttribute(), test.shading ? m_shadings[2] : nullptr);
    }
}

TEST_F(ActionRecordTest, FilesUpToVersion200AlsoStoreElementZero) {
    StoredAction zero;
    zero.name = "default";
    zero.index = 0;
    zero.speed = 2;
    StoredAction one;
    one.name = "walk";
    one.speed = 3;

    // At version 200 a count of 2 comes with two records, the first filling element 0. Its stored
    // speed of 2 becomes 200.
    ASSERT_EQ(Load(ListHead(2, 10).Append(Record(zero, 200)).Append(Record(one, 200)), 200), 0);
    ASSERT_EQ(CQELAction::GetCount(), 2);
    EXPECT_STREQ(CQELAction::GetAt(0)->GetName(), "default");
    EXPECT_EQ(CQELAction::GetAt(0)->GetSpeed(), 200);
    EXPECT_STREQ(CQELAction::GetAt(1)->GetName(), "walk");

    CQELAction::DeleteAll();
    // Append offsets shift the indexes of a load, so they are cleared along with the actions to
    // make the second load start from nothing.
    CQELMain::ClearAppendOffsets();
    // At version 201 the same count of 2 comes with one record, which must land at element 1.
    ASSERT_EQ(Load(ListHead(2, 10).Append(Record(one, 201)), 201), 0);
    ASSERT_EQ(CQELAction::GetCount(), 2);
    EXPECT_STREQ(CQELAction::GetAt(1)->GetName(), "walk");
    EXPECT_EQ(CQELAction::GetAt(1)->GetSpeed(), 300);
}

TEST_F(ActionRecordTest, PathPercentageOfZeroOrLessReadsAsHundred) {
    // 40 is the control value, showing that a positive percentage is kept as stored.
    for (int32_t stored : {0, -5, 40}) {
        StoredAction record;
        record.pathPercentage = stored;
        CQELAction* action = ReadOne(record, kCurrentVersion);
        EXPECT_EQ(action->GetPathPercentage(), stored > 0 ? stored : 100);
    }
}

TEST_F(ActionRecordTest, AppendedActionsGetUniqueNamesAndShiftedReferences) {
    MakeReferencedItems();
    new CQELAction(); // element 0
    CQELAction* before = new CQELAction();
    before->SetName("walk");
    m_objects[1]->SetGeometry(m_geometries[1]);
    before->SetObject(m_objects[1]);
    // The appended file's own items land after the existing ones.
    CQELMain::SetAppendOffset(kRegistryObjects, CQELObject::GetCount());
    CQELMain::SetAppendOffset(kRegistryGeometries, CQELGeometry::GetCount());
    CQELMain::SetAppendOffset(kRegistryAttributes, CQELAttribute::GetCount());
    CQELMain::SetAppendOffset(kRegistryActions, CQELAction::GetCount());
    // These are made after the offsets were taken. With four objects already there the offset is 4
    // and this one is element 4, so a stored index 1 resolves to 4 + 1 - 1 = 4. Taking the offset
    // later would point past it.
    CQELObject* appendedObject = new CQELObject();       // the file's object 1
    CQELGeometry* appendedGeometry = new CQELGeometry(); // the file's geometry 1
    CQELAttribute* appendedShading = new CQELAttribute();

    StoredAction stored;
    stored.name = "walk";
    stored.pathObject = 1;
    stored.slots[0] = 1;
    stored.slots[1] = 2; // past the appended geometries
    stored.shading = 1;
    LoadArchive archive(ListHead(2, 10).Append(Record(stored)));
    ASSERT_EQ(CQELAction::SerializeList(*archive, FALSE, kCurrentVersion, 0), 0);
    // Reading leaves stored indexes; this step turns them into pointers, so it must run before the
    // references are checked.
    CQELAction::FixUpAfterLoad();

    ASSERT_EQ(CQELAction::GetCount(), 3);
    CQELAction* appended = CQELAction::GetAt(2);
    EXPECT_STRNE(appended->GetName(), "walk");
    // The newcomer is the one renamed, so a lookup by the old name still finds the action that was
    // there first.
    EXPECT_EQ(CQELAction::FindByName("walk"), before);
    EXPECT_EQ(appended->GetObject(), appendedObject);
    EXPECT_EQ(appended->GetGeometry(0), appendedGeometry);
    EXPECT_EQ(appended->GetGeometry(1), nullptr);
    EXPECT_EQ(appended->GetAttribute(), appendedShading);
    // Fixing up after the append must not shift a reference that existing actions already hold.
    EXPECT_EQ(before->GetObject(), m_objects[1]);
}

TEST_F(ActionRecordTest, DamagedListsFailCleanly) {
    EXPECT_EQ(ReadList(RecordBytes().Word(0x8000).Int32(1).Int32(10)), 4);
    EXPECT_EQ(ReadList(ListHead(-1, 10)), 5);
    // Far more records than bytes: refused before any action is made.
    EXPECT_EQ(ReadList(ListHead(0x7FFFFFFF, 10).Append(Record(StoredAction()))), 5);
    EXPECT_LE(CQELAction::GetCount(), 1);
    // A count of 3 promises two records but only one follows, so the list fails with the same code
    // as an impossible count.
    EXPECT_EQ(ReadList(ListHead(3, 10).Append(Record(StoredAction()))), 5);

    RecordBytes shortRecord = Record(StoredAction());
    // Both iterators must come from one vector, hence the named builder. Dropping 2 of the 98
    // bytes cuts into the last reserved word, so even a field with no meaning for the action has
    // to be present.
    std::vector<BYTE> cut(shortRecord.Bytes().begin(), shortRecord.Bytes().end() - 2);
    CMemFile file(cut.data(), UINT(cut.size()));
    CArchive archive(&file, CArchive::load);
    CQELAction* action = new CQELAction();
    EXPECT_THROW(action->Read(archive, kCurrentVersion), CArchiveException);
}

} // namespace
