#include "model/ModelTestSupport.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kCurrentVersion = 225;
constexpr uint32_t kListMarker = 0x100000;

// Little-endian bytes, written field by field as the file keeps them.
class RecordBytes {
public:
    RecordBytes& Int32(int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(BYTE(uint32_t(value) >> shift));
        return *this;
    }
    RecordBytes& Word(uint32_t value) { return Int32(int32_t(value)); }
    RecordBytes& Byte(BYTE value) {
        m_bytes.push_back(value);
        return *this;
    }
    RecordBytes& Text(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    RecordBytes& Name(const std::string& name) {
        std::string field = name;
        field.resize(10, '\0');
        return Text(field);
    }
    RecordBytes& Append(const RecordBytes& other) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// The fields of one record; versions leave out what they did not have.
struct StoredBehaviour {
    std::string name = "bhv1";
    int32_t index = 1;
    uint32_t triggerConditions = 0;
    uint32_t triggerTime = 0;
    int32_t triggerEnter = 0;
    int32_t triggerLeave = 0;
    uint32_t triggerValue = 0;
    char triggerKey = 0;
    uint32_t resetConditions = 0;
    int32_t resetEnter = 0;
    int32_t resetLeave = 0;
    uint32_t resetTime = 0;
    uint32_t resetValue = 0;
    char resetKey = 0;
    int32_t resetTriggerObject = 0;
    int32_t resetResetObject = 0;
    uint32_t triggeredActions = 14;
    uint32_t resetActions = 0xc000000a;
    int32_t triggeredTriggerObject = 0;
    int32_t triggeredResetObject = 0;
    int32_t furtherObjects[2] = {};
    int32_t parameters[4] = {};
    int32_t page = 0;
    std::optional<std::string> linkText = "http://www";
    int32_t shading = 0;
    int32_t geometry = 0;
    int32_t action = 0;
    int32_t recordFormat = 77;
    int32_t chain = 0;
    std::vector<int32_t> targets;
};

RecordBytes Record(const StoredBehaviour& b, int version = kCurrentVersion) {
    RecordBytes bytes;
    bytes.Name(b.name).Int32(b.index);
    bytes.Word(b.triggerConditions).Word(b.triggerTime).Int32(b.triggerEnter);
    bytes.Int32(b.triggerLeave).Word(b.triggerValue).Byte(BYTE(b.triggerKey));
    if (version > 10) {
        bytes.Word(b.resetConditions).Int32(b.resetEnter).Int32(b.resetLeave);
        if (version > 11)
            bytes.Word(b.resetTime);
        bytes.Word(b.resetValue);
        if (version > 212)
            bytes.Byte(BYTE(b.resetKey));
        bytes.Int32(b.resetTriggerObject).Int32(b.resetResetObject);
    }
    bytes.Word(b.triggeredActions).Word(b.resetActions);
    bytes.Int32(b.triggeredTriggerObject).Int32(b.triggeredResetObject);
    bytes.Int32(b.furtherObjects[0]).Int32(b.furtherObjects[1]);
    bytes.Int32(b.parameters[0]).Int32(b.parameters[1]).Int32(b.page);
    if (b.linkText) {
        bytes.Int32(int32_t(b.linkText->size()) + 1).Text(*b.linkText).Byte(0);
    } else {
        bytes.Int32(0);
    }
    bytes.Int32(b.parameters[3]).Int32(b.parameters[2]);
    bytes.Int32(b.shading).Int32(b.geometry).Int32(b.action);
    bytes.Int32(b.recordFormat).Int32(b.chain).Int32(int32_t(b.targets.size()));
    for (int32_t target : b.targets)
        bytes.Int32(target);
    return bytes;
}

RecordBytes ListHead(int32_t count, int32_t capacity) {
    RecordBytes bytes;
    return bytes.Word(kListMarker).Int32(count).Int32(capacity);
}

class LoadArchive {
public:
    explicit LoadArchive(const RecordBytes& bytes)
        : m_file(bytes.Bytes().data(), UINT(bytes.Bytes().size())),
          m_archive(&m_file, CArchive::load) {}
    CArchive& operator*() { return m_archive; }
    CArchive* operator->() { return &m_archive; }

private:
    CMemFile m_file;
    CArchive m_archive;
};

std::vector<BYTE> StoredList() {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        EXPECT_EQ(CQELEvent::SerializeList(archive, TRUE, kCurrentVersion, 0), 0);
        archive.Close();
    }
    return file.Data();
}

int ReadList(const RecordBytes& bytes, int version = kCurrentVersion) {
    LoadArchive archive(bytes);
    return CQELEvent::SerializeList(*archive, FALSE, version, 0);
}

// A load of a whole project: the items the records refer to count as read
// by the same load.
int Load(const RecordBytes& bytes, int version = kCurrentVersion) {
    CQELMain::ClearAppendOffsets();
    int result = ReadList(bytes, version);
    if (result == 0)
        CQELEvent::FixUpAfterLoad();
    return result;
}

CQELEvent* ReadOne(const StoredBehaviour& stored, int version) {
    RecordBytes bytes = Record(stored, version);
    LoadArchive archive(bytes);
    CQELEvent* behaviour = new CQELEvent();
    EXPECT_EQ(behaviour->Read(*archive, version), 0);
    EXPECT_EQ(archive->GetBytesLeft(), 0u) << "version " << version;
    return behaviour;
}

class EventRecordTest : public ModelTest {
protected:
    // Element 0 and four more of each registry the records refer to.
    void MakeReferencedItems() {
        for (int i = 0; i < 5; ++i) {
            m_objects.push_back(new CQELObject());
            m_geometries.push_back(new CQELGeometry());
            m_shadings.push_back(new CQELAttribute());
            m_actions.push_back(new CQELAction());
        }
        // Page 0 is the scratch page the page table starts with.
        for (int i = 0; i < 3; ++i)
            m_pages.push_back(new CQELScene());
    }
    std::vector<CQELObject*> m_objects;
    std::vector<CQELGeometry*> m_geometries;
    std::vector<CQELAttribute*> m_shadings;
    std::vector<CQELAction*> m_actions;
    std::vector<CQELScene*> m_pages;
};

StoredBehaviour Everything() {
    StoredBehaviour b;
    b.triggerConditions = 0x40000048;
    b.triggerTime = 150;
    b.triggerEnter = 1;
    b.triggerLeave = 2;
    b.triggerValue = 9;
    b.triggerKey = 'k';
    b.resetConditions = 0x8004;
    b.resetEnter = 3;
    b.resetLeave = 4;
    b.resetTime = 300;
    b.resetValue = 11;
    b.resetKey = 'r';
    b.resetTriggerObject = 2;
    b.resetResetObject = 3;
    b.triggeredActions = 0x80BE;
    b.resetActions = 0xC000400A;
    b.triggeredTriggerObject = 4;
    b.triggeredResetObject = 1;
    b.furtherObjects[0] = 2;
    b.furtherObjects[1] = 3;
    b.parameters[0] = -1;
    b.parameters[1] = 2;
    b.parameters[2] = 3;
    b.parameters[3] = 4;
    b.page = 2;
    b.linkText = "http://example.org/a";
    b.shading = 3;
    b.geometry = 2;
    b.action = 4;
    b.chain = 2;
    b.targets = {4, 1, 3};
    return b;
}

TEST_F(EventRecordTest, ListReadAndWrittenBackIsByteForByteTheSame) {
    MakeReferencedItems();
    StoredBehaviour second;
    second.name = "bhv2";
    second.index = 2;
    second.linkText.reset();
    StoredBehaviour first = Everything();
    first.page = m_pages[1]->GetStorageIndex();
    RecordBytes records = RecordBytes().Append(Record(first)).Append(Record(second));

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
    EXPECT_EQ(behaviour->GetChain(), CQELEvent::GetAt(2));
    EXPECT_EQ(behaviour->GetRecordFormat(), 77);
    ASSERT_EQ(behaviour->GetTargetCount(), 3);
    EXPECT_EQ(behaviour->GetTarget(0), m_objects[4]);
    EXPECT_EQ(behaviour->GetTarget(1), m_objects[1]);
    EXPECT_EQ(behaviour->GetTarget(2), m_objects[3]);
    EXPECT_EQ(CQELEvent::GetAt(2)->GetLinkText(), nullptr);

    // The registry's own capacity is written back, not the file's.
    int32_t capacity = CQELEvent::Registry().GetCapacity();
    EXPECT_EQ(StoredList(), ListHead(3, capacity).Append(records).Bytes());
}

TEST_F(EventRecordTest, SavingSetsTheRecordFormatWordTo77) {
    new CQELEvent();
    CQELEvent* behaviour = new CQELEvent();
    ASSERT_EQ(behaviour->GetRecordFormat(), 0);
    StoredBehaviour expected;
    expected.recordFormat = 77;

    int32_t capacity = CQELEvent::Registry().GetCapacity();
    EXPECT_EQ(StoredList(), ListHead(2, capacity).Append(Record(expected)).Bytes());
    EXPECT_EQ(behaviour->GetRecordFormat(), 77);
}

TEST_F(EventRecordTest, OlderRecordsReadTheResetDataOfTheirVersion) {
    StoredBehaviour stored = Everything();
    struct Case {
        int version;
        bool reset;
        bool resetTime;
        bool resetKey;
    };
    const Case cases[] = {
        {10, false, false, false}, {11, true, false, false}, {12, true, true, false},
        {212, true, true, false},  {213, true, true, true},  {225, true, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        CQELEvent* behaviour = ReadOne(stored, test.version);
        const CQELEvent::Condition& reset = behaviour->GetReset();
        EXPECT_EQ(reset.conditions, test.reset ? 0x8004u : 0u);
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
        CQELEvent::DeleteAll();
        // These files keep element 0 as their first record.
        RecordBytes file = ListHead(2, 10).Append(Record(zero, version));
        ASSERT_EQ(Load(file.Append(Record(Everything(), version)), version), 0);
        ASSERT_EQ(CQELEvent::GetCount(), 2);
        const CQELEvent::Condition& reset = CQELEvent::GetAt(1)->GetReset();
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
        if (version <= 200)
            file.Append(Record(zero, version));
        ASSERT_EQ(Load(file.Append(Record(one, version)), version), 0);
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
    CQELEvent copy(behaviour);
    EXPECT_EQ(copy.GetLinkText(), nullptr);
}

TEST_F(EventRecordTest, FixUpDropsTargetsThatNameNoObjectAndKeepsTheOrder) {
    MakeReferencedItems();
    StoredBehaviour stored;
    stored.targets = {3, 40, 0, -2, 1, 5};
    ASSERT_EQ(Load(ListHead(2, 10).Append(Record(stored))), 0);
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
    linked.name = before->GetName();
    linked.triggerEnter = 1;
    linked.page = 1;
    linked.shading = 1;
    linked.geometry = 1;
    linked.action = 1;
    linked.chain = 2;
    linked.targets = {1, 2};
    StoredBehaviour unlinked;
    unlinked.name = "other";
    unlinked.page = 0;
    LoadArchive archive(ListHead(3, 10).Append(Record(linked)).Append(Record(unlinked)));
    ASSERT_EQ(CQELEvent::SerializeList(*archive, FALSE, kCurrentVersion, 0), 0);
    CQELEvent::FixUpAfterLoad();

    ASSERT_EQ(CQELEvent::GetCount(), 4);
    CQELEvent* appended = CQELEvent::GetAt(2);
    EXPECT_STRNE(appended->GetName(), before->GetName());
    EXPECT_EQ(appended->GetTrigger().enterObject, object);
    EXPECT_EQ(appended->GetPageLink(), page);
    EXPECT_EQ(appended->GetAttribute(), shading);
    EXPECT_EQ(appended->GetGeometry(), geometry);
    EXPECT_EQ(appended->GetAction(), action);
    EXPECT_EQ(appended->GetChain(), CQELEvent::GetAt(3));
    ASSERT_EQ(appended->GetTargetCount(), 1);
    EXPECT_EQ(appended->GetTarget(0), object);
    // A stored 0 names no page, whatever the offset.
    EXPECT_EQ(CQELEvent::GetAt(3)->GetPageLink(), nullptr);
    // Behaviours from before the append keep their targets.
    EXPECT_EQ(before->GetTargetCount(), 1);
}

TEST_F(EventRecordTest, DamagedRecordsAndListsFailWithTheReadFailure) {
    StoredBehaviour tooMany;
    tooMany.targets.assign(101, 1);
    StoredBehaviour negative;
    RecordBytes negativeTargets = Record(negative);
    std::vector<BYTE> bytes = negativeTargets.Bytes();
    bytes[bytes.size() - 1] = 0xFF; // target count -1
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 3] = 0xFF;
    bytes[bytes.size() - 4] = 0xFF;

    struct Case {
        const char* what;
        std::vector<BYTE> record;
    };
    std::vector<BYTE> shortTargets = Record(StoredBehaviour()).Bytes();
    shortTargets[shortTargets.size() - 4] = 50; // 50 targets, none stored
    std::vector<BYTE> hugeLink = Record(StoredBehaviour()).Bytes();
    // The link length follows name and index (14 bytes), trigger and reset
    // data (42), the reset-state objects (8), the action words (8), four
    // objects (16), two parameters (8) and the page (4).
    constexpr size_t kLinkLengthAt = 100;
    hugeLink[kLinkLengthAt + 3] = 0x10;

    const Case cases[] = {
        {"101 targets", Record(tooMany).Bytes()},
        {"negative target count", bytes},
        {"targets past the end", shortTargets},
        {"link text past the end", hugeLink},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CMemFile file(test.record.data(), UINT(test.record.size()));
        CArchive archive(&file, CArchive::load);
        CQELEvent* behaviour = new CQELEvent();
        EXPECT_EQ(behaviour->Read(archive, kCurrentVersion), 5);
        delete behaviour;
    }

    EXPECT_EQ(ReadList(RecordBytes().Word(0x40000).Int32(1).Int32(10)), 4);
    EXPECT_EQ(ReadList(ListHead(-3, 10)), 5);
    EXPECT_EQ(ReadList(ListHead(0x7FFFFFFF, 10).Append(Record(StoredBehaviour()))), 5);
    EXPECT_EQ(ReadList(ListHead(2, 10).Append(Record(tooMany))), 5);
}

} // namespace
