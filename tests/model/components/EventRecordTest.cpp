/*
 * Feeds hand-built behaviour records to CQELEvent and checks what it reads, resolves and writes
 * back. Reading goes in two steps: the record gives plain table numbers, and the fix-up after
 * loading turns them into pointers. Tests that look at pointers therefore fill the referenced
 * tables first and run both steps, while tests of the record layout read a single record. The rest
 * covers older versions, appending to a loaded project, and counts or lengths that do not fit the
 * data.
 */
#include "model/components/BehaviourRecordBytes.h"
#include "model/components/ComponentListHarness.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kCurrentVersion = 225;
constexpr uint32_t kListMarker = 0x100000;

using List = ComponentListHarness<CQELEvent>;

// Reads without the fix-up, so references are still stored numbers. The record is built and read
// with the same version, and the harness fails the test if any byte is left over.
CQELEvent* ReadOne(const StoredBehaviour& stored, int version) {
    return List::ReadOne(BehaviourRecord(stored, version), version);
}

class EventRecordTest : public ComponentListTest<CQELEvent, kListMarker> {
protected:
    // Element 0 and four more of each registry the records refer to.
    void MakeReferencedItems() {
        AddTableElements(5, true);
        // Page 0 is the scratch page the page table starts with.
        for (int i = 0; i < 3; ++i)
            m_pages.push_back(new CQELScene());
    }
    std::vector<CQELScene*> m_pages;
};

TEST_F(EventRecordTest, ListReadAndWrittenBackIsByteForByteTheSame) {
    MakeReferencedItems();
    StoredBehaviour second;
    second.name = "bhv2";
    second.index = 2;
    // The second record has no link text, so the round trip covers both forms of that field.
    second.linkText.reset();
    StoredBehaviour first = EveryBehaviourSetting();
    // The file refers to a page by its storage index, so the number is taken from the page itself.
    first.page = m_pages[1]->GetStorageIndex();
    RecordBytes records =
        RecordBytes().Append(BehaviourRecord(first)).Append(BehaviourRecord(second));

    // The count of 3 includes element 0, which has no record of its own at this version; only two
    // records follow.
    ASSERT_EQ(Load(ListHead(3, 10).Append(records)), 0);
    ASSERT_EQ(CQELEvent::GetCount(), 3);
    CQELEvent* behaviour = CQELEvent::GetAt(1);
    const CQELEvent::Condition& trigger = behaviour->GetTrigger();
    EXPECT_EQ(trigger.conditions, 0x40000048u);
    EXPECT_EQ(trigger.time, 150u);
    EXPECT_EQ(trigger.enterObject, m_objects[1]);
    EXPECT_EQ(trigger.leaveObject, m_objects[2]);
    EXPECT_EQ(trigger.value, 9u);
    EXPECT_EQ(trigger.key, 'k');
    const CQELEvent::Condition& reset = behaviour->GetReset();
    EXPECT_EQ(reset.conditions, 0x8004u);
    EXPECT_EQ(reset.time, 300u);
    EXPECT_EQ(reset.enterObject, m_objects[3]);
    EXPECT_EQ(reset.leaveObject, m_objects[4]);
    EXPECT_EQ(reset.value, 11u);
    EXPECT_EQ(reset.key, 'r');
    EXPECT_EQ(behaviour->GetTriggeredActions(), 0x80BEu);
    EXPECT_EQ(behaviour->GetResetActions(), 0xC000400Au);
    EXPECT_EQ(behaviour->GetPageLink(), m_pages[1]);
    EXPECT_STREQ(behaviour->GetLinkText(), "http://example.org/a");
    EXPECT_EQ(behaviour->GetAttribute(), m_shadings[3]);
    EXPECT_EQ(behaviour->GetGeometry(), m_geometries[2]);
    EXPECT_EQ(behaviour->GetAction(), m_actions[4]);
    // The chain points to a behaviour that is read later, so it can be resolved only after the
    // whole list is in.
    EXPECT_EQ(behaviour->GetChain(), CQELEvent::GetAt(2));
    EXPECT_EQ(behaviour->GetRecordFormat(), 77);
    ASSERT_EQ(behaviour->GetTargetCount(), 3);
    EXPECT_EQ(behaviour->GetTarget(0), m_objects[4]);
    EXPECT_EQ(behaviour->GetTarget(1), m_objects[1]);
    EXPECT_EQ(behaviour->GetTarget(2), m_objects[3]);
    EXPECT_EQ(CQELEvent::GetAt(2)->GetLinkText(), nullptr);

    // The registry's own capacity is written back, not the file's.
    int32_t capacity = CQELEvent::Registry().GetCapacity();
    // Fields without a check of their own above, such as the parameters and the further objects,
    // are covered by this comparison alone. It also relies on the records holding format 77, the
    // value that saving puts in.
    EXPECT_EQ(StoredList(), ListHead(3, capacity).Append(records).Bytes());
}

TEST_F(EventRecordTest, SavingSetsTheRecordFormatWordTo77) {
    // Fills element 0, which is counted in the list head but not written as a record.
    new CQELEvent();
    CQELEvent* behaviour = new CQELEvent();
    ASSERT_EQ(behaviour->GetRecordFormat(), 0);
    StoredBehaviour expected;
    expected.recordFormat = 77;

    int32_t capacity = CQELEvent::Registry().GetCapacity();
    EXPECT_EQ(StoredList(), ListHead(2, capacity).Append(BehaviourRecord(expected)).Bytes());
    // Saving changes the behaviour in memory too, not just the bytes it writes.
    EXPECT_EQ(behaviour->GetRecordFormat(), 77);
}

TEST_F(EventRecordTest, OlderRecordsReadTheResetDataOfTheirVersion) {
    StoredBehaviour stored = EveryBehaviourSetting();
    struct Case {
        int version;
        bool reset;
        bool resetTime;
        bool resetKey;
    };
    // The versions stand on both sides of each change in the layout: 10 and 11, 11 and 12, 212 and
    // 213.
    const Case cases[] = {
        {10, false, false, false}, {11, true, false, false}, {12, true, true, false},
        {212, true, true, false},  {213, true, true, true},  {225, true, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        CQELEvent* behaviour = ReadOne(stored, test.version);
        const CQELEvent::Condition& reset = behaviour->GetReset();
        EXPECT_EQ(reset.conditions, test.reset ? 0x8004u : 0u);
        // There was no fix-up, so the stored number is compared and not an object pointer.
        EXPECT_EQ(reset.storedEnterObject, test.reset ? 3 : 0);
        EXPECT_EQ(reset.storedLeaveObject, test.reset ? 4 : 0);
        EXPECT_EQ(reset.value, test.reset ? 11u : 0u);
        EXPECT_EQ(reset.time, test.resetTime ? 300u : 0u);
        EXPECT_EQ(reset.key, test.resetKey ? 'r' : '\0');
        // The fields after the reset data are read in every version.
        EXPECT_EQ(behaviour->GetTrigger().key, 'k');
        EXPECT_EQ(behaviour->GetResetActions(), 0xC000400Au);
        EXPECT_STREQ(behaviour->GetLinkText(), "http://example.org/a");
        delete behaviour;
    }
}

TEST_F(EventRecordTest, OlderRecordsResolveTheResetStateObjectsFromVersion11) {
    MakeReferencedItems();
    StoredBehaviour zero;
    zero.index = 0;
    for (int version : {10, 11}) {
        SCOPED_TRACE(version);
        // Each round needs an empty table, or the count and the positions checked below would be
        // off. The referenced objects stay in place for both rounds.
        CQELEvent::DeleteAll();
        // These files keep element 0 as their first record.
        RecordBytes file = ListHead(2, 10).Append(BehaviourRecord(zero, version));
        ASSERT_EQ(Load(file.Append(BehaviourRecord(EveryBehaviourSetting(), version)), version), 0);
        ASSERT_EQ(CQELEvent::GetCount(), 2);
        const CQELEvent::Condition& reset = CQELEvent::GetAt(1)->GetReset();
        // Version 10 stores no reset objects, so the pointers must be null and not the default
        // object in slot 0.
        EXPECT_EQ(reset.enterObject, version >= 11 ? m_objects[3] : nullptr);
        EXPECT_EQ(reset.leaveObject, version >= 11 ? m_objects[4] : nullptr);
    }
}

TEST_F(EventRecordTest, FilesUpToVersion200AlsoStoreElementZero) {
    StoredBehaviour zero;
    zero.name = "default";
    zero.index = 0;
    StoredBehaviour one;
    one.name = "click";
    for (int version : {200, 201}) {
        SCOPED_TRACE(version);
        CQELEvent::DeleteAll();
        RecordBytes file = ListHead(2, 10);
        // The count is 2 in both versions, but only up to 200 does a record for element 0 come
        // first. From 201 on, element 0 keeps the name it was created with, bhv0. Reading it the
        // wrong way round would put every later record out of step.
        if (version <= 200)
            file.Append(BehaviourRecord(zero, version));
        ASSERT_EQ(Load(file.Append(BehaviourRecord(one, version)), version), 0);
        ASSERT_EQ(CQELEvent::GetCount(), 2);
        EXPECT_STREQ(CQELEvent::GetAt(0)->GetName(), version <= 200 ? "default" : "bhv0");
        EXPECT_STREQ(CQELEvent::GetAt(1)->GetName(), "click");
    }
}

TEST_F(EventRecordTest, LinkLengthOfZeroLeavesNoTextAndCopiesKeepNone) {
    StoredBehaviour stored;
    stored.linkText.reset();
    CQELEvent* behaviour = ReadOne(stored, kCurrentVersion);
    EXPECT_EQ(behaviour->GetLinkText(), nullptr);
    // The copy must carry the missing text over as null and not as an empty string.
    CQELEvent copy(behaviour);
    EXPECT_EQ(copy.GetLinkText(), nullptr);
}

TEST_F(EventRecordTest, FixUpDropsTargetsThatNameNoObjectAndKeepsTheOrder) {
    MakeReferencedItems();
    StoredBehaviour stored;
    // The table holds objects 0 to 4. That drops 40 and 5 as too high and -2 as negative, and 0
    // counts as no object although slot 0 is filled. What remains is 3 and then 1.
    stored.targets = {3, 40, 0, -2, 1, 5};
    ASSERT_EQ(Load(ListHead(2, 10).Append(BehaviourRecord(stored))), 0);
    const CQELEvent* behaviour = CQELEvent::GetAt(1);
    ASSERT_EQ(behaviour->GetTargetCount(), 2);
    EXPECT_EQ(behaviour->GetTarget(0), m_objects[3]);
    EXPECT_EQ(behaviour->GetTarget(1), m_objects[1]);
}

TEST_F(EventRecordTest, AppendedBehavioursShiftEveryReferenceByTheCountsBefore) {
    MakeReferencedItems();
    new CQELEvent(); // element 0
    CQELEvent* before = new CQELEvent();
    before->SetTarget(TRUE, m_objects[1]);
    // The offsets have to be taken before the appended items are created, since the counts would
    // otherwise include them. A stored number n then means slot n + offset - 1, because element 0
    // of the appended file takes no slot: with five objects, number 1 becomes slot 5.
    CQELMain::SetAppendOffset(kRegistryObjects, CQELObject::GetCount());
    CQELMain::SetAppendOffset(kRegistryGeometries, CQELGeometry::GetCount());
    CQELMain::SetAppendOffset(kRegistryAttributes, CQELAttribute::GetCount());
    CQELMain::SetAppendOffset(kRegistryActions, CQELAction::GetCount());
    CQELMain::SetAppendOffset(kRegistryPages, CQELScene::GetCount());
    CQELMain::SetAppendOffset(kRegistryEvents, CQELEvent::GetCount());
    // The appended project's own items, each its file's number 1.
    CQELObject* object = new CQELObject();
    CQELGeometry* geometry = new CQELGeometry();
    CQELAttribute* shading = new CQELAttribute();
    CQELAction* action = new CQELAction();
    CQELScene* page = new CQELScene();

    StoredBehaviour linked;
    // The same name as a behaviour already in the table, so the load has to give the appended one
    // another.
    linked.name = before->GetName();
    linked.triggerEnter = 1;
    linked.page = 1;
    linked.shading = 1;
    linked.geometry = 1;
    linked.action = 1;
    linked.chain = 2;
    // Object 2 of the appended file would be slot 6, which does not exist, so only the first
    // target survives.
    linked.targets = {1, 2};
    StoredBehaviour unlinked;
    unlinked.name = "other";
    unlinked.page = 0;
    // The harness's Load step would clear the append offsets set above, so the list is read and
    // fixed up directly.
    LoadArchive archive(
        ListHead(3, 10).Append(BehaviourRecord(linked)).Append(BehaviourRecord(unlinked)));
    ASSERT_EQ(CQELEvent::SerializeList(*archive, FALSE, kCurrentVersion, 0), 0);
    CQELEvent::FixUpAfterLoad();

    // Two behaviours were there and two records were added; the appended element 0 makes no entry
    // of its own.
    ASSERT_EQ(CQELEvent::GetCount(), 4);
    CQELEvent* appended = CQELEvent::GetAt(2);
    EXPECT_STRNE(appended->GetName(), before->GetName());
    EXPECT_EQ(appended->GetTrigger().enterObject, object);
    EXPECT_EQ(appended->GetPageLink(), page);
    EXPECT_EQ(appended->GetAttribute(), shading);
    EXPECT_EQ(appended->GetGeometry(), geometry);
    EXPECT_EQ(appended->GetAction(), action);
    // Stored chain number 2 with an offset of 2 leads to slot 3.
    EXPECT_EQ(appended->GetChain(), CQELEvent::GetAt(3));
    ASSERT_EQ(appended->GetTargetCount(), 1);
    EXPECT_EQ(appended->GetTarget(0), object);
    // A stored 0 names no page, whatever the offset.
    EXPECT_EQ(CQELEvent::GetAt(3)->GetPageLink(), nullptr);
    // Behaviours from before the append keep their targets.
    EXPECT_EQ(before->GetTargetCount(), 1);
}

TEST_F(EventRecordTest, TargetCountOutsideTheListIsClampedAndTheExtraIndicesSkipped) {
    MakeReferencedItems();
    struct Case {
        const char* what;
        int32_t storedCount;
        std::vector<int32_t> indices;
        std::vector<int> expected; // object numbers of the targets after the fix-up
    };
    std::vector<int32_t> hundredAndOne(100, 2);
    // The last index differs from the hundred before it, so it would show up if it were kept in
    // place of another.
    hundredAndOne.push_back(3);
    std::vector<int32_t> hundredAndFifty(100, 4);
    hundredAndFifty.insert(hundredAndFifty.end(), 50, 1);
    const Case cases[] = {
        {"count -1, nothing stored", -1, {}, {}},
        {"most negative count", INT32_MIN, {}, {}},
        {"count 100", 100, std::vector<int32_t>(100, 1), std::vector<int>(100, 1)},
        {"count 101: the 101st is dropped", 101, hundredAndOne, std::vector<int>(100, 2)},
        {"count 150", 150, hundredAndFifty, std::vector<int>(100, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is followed by a second one that must be read in step.
        RecordBytes first = BehaviourRecord(StoredBehaviour());
        std::vector<BYTE> bytes = first.Bytes();
        // Removes the count so that a false one can be put in its place, followed by the indices
        // of the case.
        bytes.resize(bytes.size() - 4); // the written count of 0
        RecordBytes damaged;
        damaged.Raw(bytes.data(), bytes.size()).Int32(c.storedCount);
        for (int32_t index : c.indices)
            damaged.Int32(index);
        StoredBehaviour second;
        second.name = "next";
        // A target of its own shows that the second record was read from its true start. If the
        // surplus indices were not skipped, they would be taken for its name and fields.
        second.targets = {3};

        ASSERT_EQ(Load(ListHead(3, 10).Append(damaged).Append(BehaviourRecord(second))), 0);
        ASSERT_EQ(CQELEvent::GetCount(), 3);
        const CQELEvent* behaviour = CQELEvent::GetAt(1);
        // Repeated indices are kept: a hundred times the same object gives a hundred targets. A
        // negative count gives none.
        ASSERT_EQ(behaviour->GetTargetCount(), int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(behaviour->GetTarget(int(i)), m_objects[size_t(c.expected[i])]) << i;
        const CQELEvent* next = CQELEvent::GetAt(2);
        EXPECT_STREQ(next->GetName(), "next");
        ASSERT_EQ(next->GetTargetCount(), 1);
        EXPECT_EQ(next->GetTarget(0), m_objects[3]);
        // The next case expects exactly three behaviours again, so the table is emptied here.
        CQELEvent::DeleteAll();
    }
}

TEST_F(EventRecordTest, DamagedRecordsAndListsFailWithTheReadFailure) {
    struct Case {
        const char* what;
        std::vector<BYTE> record;
    };
    std::vector<BYTE> shortTargets = BehaviourRecord(StoredBehaviour()).Bytes();
    // This is the low byte of the little-endian count, which was 0.
    shortTargets[shortTargets.size() - 4] = 50; // 50 targets, none stored
    std::vector<BYTE> hugeLink = BehaviourRecord(StoredBehaviour()).Bytes();
    // The link length follows name and index (14 bytes), trigger and reset
    // data (42), the reset-state objects (8), the action words (8), four
    // objects (16), two parameters (8) and the page (4).
    constexpr size_t kLinkLengthAt = 100;
    // The highest byte of the length: 0x10 there asks for more than 268 million bytes, far past
    // the end of the record.
    hugeLink[kLinkLengthAt + 3] = 0x10;

    std::vector<BYTE> manyTargetsShort = BehaviourRecord(StoredBehaviour()).Bytes();
    // The second byte of the count, so 1 stands for 256. This is above the limit of 100, so the
    // step that skips surplus indices runs out of data as well.
    manyTargetsShort[manyTargetsShort.size() - 3] = 1; // 256 targets, none stored

    const Case cases[] = {
        {"targets past the end", shortTargets},
        {"targets beyond the list and past the end", manyTargetsShort},
        {"link text past the end", hugeLink},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The file ends where the record ends, so reading further has nothing to return. Read has
        // to report this as result 5 and not let an exception out.
        CMemFile file(test.record.data(), UINT(test.record.size()));
        CArchive archive(&file, CArchive::load);
        CQELEvent* behaviour = new CQELEvent();
        EXPECT_EQ(behaviour->Read(archive, kCurrentVersion), 5);
        // A behaviour whose read stopped halfway must still be in a state that can be destroyed.
        delete behaviour;
    }

    // A foreign section marker has a result of its own, 4. With the right marker, a negative count
    // and a count far beyond the stored records both give 5, the same as a damaged record.
    EXPECT_EQ(ReadList(RecordBytes().Word(0x40000).Int32(1).Int32(10)), 4);
    EXPECT_EQ(ReadList(ListHead(-3, 10)), 5);
    EXPECT_EQ(ReadList(ListHead(0x7FFFFFFF, 10).Append(BehaviourRecord(StoredBehaviour()))), 5);
}

} // namespace
