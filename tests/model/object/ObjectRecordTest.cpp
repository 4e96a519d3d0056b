#include "model/object/ObjectRecord.h"
#include "model/ModelTestSupport.h"
#include "model/RecordBytes.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSentinel = 0x0B1EC7ED;
constexpr DWORD kRelativePaths = 0x1000000;

// One object record with every field set, laid out for a file version as
// the record's field table says.
struct Record {
    std::string name = "Hero";
    std::string shortNameField = std::string("He ro", 5) + std::string(5, '\0');
    int32_t index = 1;
    int32_t initialValue = 5;
    uint32_t placement = 0x805;
    uint32_t behaviour = 0x12;
    uint32_t packed = 0x1F7F;
    std::string address = "http://example.com/";
    int32_t linkPage = 1;
    std::string title = "Go home";
    std::string attributes = "target=\"_blank\"";
    std::string reservedBytes = "xyz";
    double blocks[3][kBlockValues] = {};
    std::vector<std::vector<double>> reservedArrays = {{1.5, 2.5}};
    int32_t geometry = 2;
    int32_t shading = 1;
    int32_t behaviourIndex = 1;
    int32_t action = 1;
    int32_t group = 3;
    int32_t sound = 1;
    int32_t attachedTo = 2;
    int32_t follower = 3;
    uint32_t outputFlags = 0x10000002;
    int32_t trigger = 4;
    uint32_t imageNaming = 0x200;
    int32_t linkKind = 5;
    uint32_t cssLayout = 0x9;
    uint32_t reservedB = 3;
    uint32_t textScales = 0x2000180;
    uint32_t reservedWords[5] = {11, 12, 13, 14, 15};
    std::string code = "data-role=\"x\"";
    std::string accessKey = "k";
    std::string fileLink;
    std::string extra = std::string("\x01\x02\x03", 3);
    std::optional<int32_t> extensionLength;

    Record() {
        for (int block = 0; block < 3; ++block)
            for (int i = 0; i < kBlockValues; ++i)
                blocks[block][i] = block * 100 + i + 0.5;
    }

    int32_t ExtensionLength() const {
        if (extensionLength)
            return *extensionLength;
        return int32_t(code.size() + 1 + accessKey.size() + 1 + fileLink.size() + 1 + extra.size());
    }

    std::vector<BYTE> Build(int version) const {
        RecordBytes out;
        if (version >= 204)
            out.NulText(name);
        else
            out.Chars(shortNameField);
        out.Int32(index).Int32(initialValue);
        if (version >= 197)
            out.Int32(placement);
        if (version >= 14)
            out.Int32(behaviour).Int32(packed);
        if (version >= 14 && (packed & 0x4))
            out.Counted(address.c_str());
        if (version >= 103)
            out.Int32(linkPage);
        if (version >= 14 && (packed & 0x2))
            out.Counted(title.c_str());
        if (version >= 224) {
            if (attributes.empty())
                out.Int32(0);
            else
                out.Counted(attributes.c_str());
            out.Int32(int64_t(reservedBytes.size())).Chars(reservedBytes);
        }
        int count = version < 207 ? 9 : (version < 212 ? 11 : 14);
        for (const auto& block : blocks)
            for (int i = 0; i < count; ++i)
                if (version >= 215)
                    out.Double(block[i]);
                else
                    out.Float(float(block[i]));
        if (version >= 225) {
            out.Int32(int64_t(reservedArrays.size()));
            for (const auto& values : reservedArrays) {
                out.Int32(int64_t(values.size()));
                for (double value : values)
                    out.Double(value);
            }
        }
        out.Int32(geometry).Int32(shading).Int32(behaviourIndex).Int32(action).Int32(group);
        if (version >= 106)
            out.Int32(sound);
        if (version >= 207)
            out.Int32(attachedTo).Int32(follower);
        if (version < 205)
            return out.Bytes();
        out.Int32(outputFlags).Int32(trigger).Int32(0).Int32(imageNaming).Int32(linkKind);
        out.Int32(cssLayout).Int32(reservedB).Int32(textScales);
        if (version >= 225) {
            for (uint32_t word : reservedWords)
                out.Int32(word);
            out.Int32(ExtensionLength());
            out.ArchiveText(code).ArchiveText(accessKey).ArchiveText(fileLink).Chars(extra);
        }
        return out.Int32(0).Int32(0).Int32(0).Bytes();
    }
};

std::vector<BYTE> Section(int32_t count, const std::vector<std::vector<BYTE>>& records) {
    RecordBytes out;
    out.Int32(0x2000000).Int32(count);
    for (const auto& record : records)
        out.Append(record);
    return out.Int32(kSentinel).Bytes();
}

// Files up to version 200 also hold element 0's record.
std::vector<BYTE> SectionFor(int version, std::vector<std::vector<BYTE>> records) {
    int32_t count = int32_t(records.size()) + 1;
    if (version <= 200) {
        Record zero;
        zero.name = "zero";
        zero.shortNameField = std::string("zero") + std::string(6, '\0');
        zero.geometry = zero.shading = zero.behaviourIndex = zero.action = -1;
        zero.group = zero.sound = -1;
        records.insert(records.begin(), zero.Build(version));
    }
    return Section(count, records);
}

struct LoadResult {
    int result = 0;
    ULONGLONG bytesLeft = 0;
};

// As the codec sees a section: an archive exception is read failure 5.
LoadResult LoadSection(const std::vector<BYTE>& bytes, int version) {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    LoadResult load;
    try {
        load.result = SerializeObjectSection(archive, FALSE, version, 0);
    } catch (const CArchiveException&) {
        load.result = 5;
    }
    load.bytesLeft = archive.GetBytesLeft();
    return load;
}

std::vector<BYTE> SaveSection(int version, DWORD flags = 0) {
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    EXPECT_EQ(SerializeObjectSection(archive, TRUE, version, flags), 0);
    archive.Flush();
    return file.Data();
}

std::vector<BYTE> WithoutSentinel(std::vector<BYTE> bytes) {
    bytes.resize(bytes.size() - 4);
    return bytes;
}

class ObjectRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_projectPath = GetProjectPath() ? GetProjectPath() : "";
    }
    void TearDown() override {
        SetProjectPath(m_projectPath.c_str());
        ModelTest::TearDown();
    }

    // The components the records name: geometries 0..3, one shading,
    // behaviour, animation path and sound besides element 0, and one page.
    void MakeComponents() {
        m_geometries.clear();
        for (int i = 0; i < 4; ++i)
            m_geometries.push_back(new CQELGeometry());
        new CQELAttribute();
        m_shading = new CQELAttribute();
        new CQELEvent();
        m_behaviour = new CQELEvent();
        new CQELAction();
        m_action = new CQELAction();
        new CQELSound();
        m_sound = new CQELSound();
        new CQELScene();
        m_page = new CQELScene();
    }

    std::string m_projectPath;
    std::vector<CQELGeometry*> m_geometries;
    CQELAttribute* m_shading = nullptr;
    CQELEvent* m_behaviour = nullptr;
    CQELAction* m_action = nullptr;
    CQELSound* m_sound = nullptr;
    CQELScene* m_page = nullptr;
};

// ---- Section frame ---------------------------------------------------------------

TEST_F(ObjectRecordTest, ElementZeroAloneWritesTheSectionWordAndCountOne) {
    new CQELObject();
    std::vector<BYTE> expected = {0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(SaveSection(225), expected);
}

TEST_F(ObjectRecordTest, LoadCreatesElementZeroAndOneObjectPerRecord) {
    Record first;
    Record second;
    second.name = "Second";
    LoadResult load = LoadSection(Section(3, {first.Build(225), second.Build(225)}), 225);
    ASSERT_EQ(load.result, 0);
    EXPECT_EQ(load.bytesLeft, 4u);
    ASSERT_EQ(CQELObject::GetCount(), 3);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), "Hero");
    EXPECT_STREQ(CQELObject::GetAt(2)->GetName(), "Second");
}

TEST_F(ObjectRecordTest, FilesUpToVersion200HoldElementZerosRecord) {
    Record zero;
    zero.shortNameField = std::string("zero") + std::string(6, '\0');
    Record object;
    LoadResult load = LoadSection(Section(2, {zero.Build(200), object.Build(200)}), 200);
    ASSERT_EQ(load.result, 0);
    EXPECT_EQ(load.bytesLeft, 4u);
    ASSERT_EQ(CQELObject::GetCount(), 2);
    EXPECT_STREQ(CQELObject::GetAt(0)->GetName(), "zero");
    EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), "Hero");
}

TEST_F(ObjectRecordTest, WrongSectionWordIsBadSection) {
    std::vector<BYTE> bytes = RecordBytes().Int32(0x1000000).Int32(1).Bytes();
    EXPECT_EQ(LoadSection(bytes, 225).result, 4);
    EXPECT_EQ(CQELObject::GetCount(), 0);
}

// ---- Every gate of the field table -------------------------------------------------

TEST_F(ObjectRecordTest, RecordsOfEachVersionReadTheirFieldsAndKeepDefaultsForTheRest) {
    const int versions[] = {13,  14,  102, 103, 105, 106, 196, 197, 201, 203, 204, 205, 206,
                            207, 208, 209, 211, 212, 214, 215, 219, 220, 223, 224, 225};
    const CTransformBlock defaults;
    for (int version : versions) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        LoadResult load = LoadSection(SectionFor(version, {record.Build(version)}), version);
        ASSERT_EQ(load.result, 0);
        // Exactly the record's bytes were taken.
        ASSERT_EQ(load.bytesLeft, 4u);
        const CQELObject* object = CQELObject::GetAt(1);
        auto has = [version](int first) { return version >= first; };

        EXPECT_STREQ(object->GetName(), "Hero");
        EXPECT_EQ(object->GetInitialValue(), 5);
        EXPECT_EQ(object->GetPlacementFlags(), has(197) ? 0x805u : 0u);
        DWORD behaviour = has(220) ? 0x12u : (has(14) ? 0x50u : 0u);
        EXPECT_EQ(object->GetBehaviourFlags(), behaviour);

        EXPECT_EQ(object->GetLock(), has(14) ? 1u : 0u);
        EXPECT_STREQ(object->GetLink(), has(14) ? "http://example.com/" : "www.");
        if (has(14))
            EXPECT_STREQ(object->GetLinkTitle(), "Go home");
        else
            EXPECT_EQ(object->GetLinkTitle(), nullptr);
        DWORD linkFlags =
            has(209) ? 0x1000u | 0x800 | 0x40 | 0x20 | 0x8 | 0x4 : (has(14) ? 0x20u | 0x4 : 0u);
        EXPECT_EQ(object->GetLinkFlags(), linkFlags);
        EXPECT_EQ(object->GetAntiAliasing(), 1u);
        EXPECT_EQ(object->GetReRender(), has(209) ? 1u : 0u);
        int32_t linkKind = has(205) ? 5 : (has(14) ? 1 : 0);
        EXPECT_EQ(object->GetLinkKind(), linkKind);
        EXPECT_EQ(object->GetStoredLinkPage(), has(103) ? 1 : 0);
        if (has(224))
            EXPECT_STREQ(object->GetLinkAttributes(), "target=\"_blank\"");
        else
            EXPECT_EQ(object->GetLinkAttributes(), nullptr);

        int stored = has(212) ? 14 : (has(207) ? 11 : 9);
        CQELObject* editable = CQELObject::GetAt(1);
        const CTransformBlock* blocks[3] = {
            &editable->GetOutputBlock(), &editable->GetDesktopBlock(), &editable->GetMobileBlock()};
        const double* defaultValues = &defaults.pox;
        for (int block = 0; block < 3; ++block) {
            const double* values = &blocks[block]->pox;
            for (int i = 0; i < kBlockValues; ++i) {
                double expected = i < stored ? block * 100 + i + 0.5 : defaultValues[i];
                EXPECT_EQ(values[i], expected) << "block " << block << " value " << i;
            }
        }

        EXPECT_EQ(object->GetGeometry(), m_geometries[2]);
        EXPECT_EQ(object->GetAttribute(), m_shading);
        EXPECT_EQ(object->GetEvent(), m_behaviour);
        EXPECT_EQ(object->GetAction(), m_action);
        EXPECT_EQ(object->GetEnclosingGroup(), m_geometries[3]);
        EXPECT_EQ(object->GetSound(), has(106) ? m_sound : nullptr);
        EXPECT_EQ(object->GetStoredAttachedTo(), has(207) ? 2 : 0);
        EXPECT_EQ(object->GetStoredFollower(), has(207) ? 3 : 0);

        EXPECT_EQ(object->GetOutputFlags(), has(205) ? 0x10000002u : 0u);
        EXPECT_EQ(object->GetStoredTrigger(), has(205) ? 4 : 0);
        EXPECT_EQ(object->GetImageNamingFlags(), has(205) ? 0x200u : 0u);
        EXPECT_EQ(object->GetCssLayoutFlags(), has(205) ? 0x9u : 0u);
        EXPECT_EQ(object->GetTextScaleWord(), has(205) ? 0x2000180u : 0x1000100u);
        EXPECT_STREQ(object->GetCode(), has(225) ? "data-role=\"x\"" : "");
        EXPECT_STREQ(object->GetAccessKey(), has(225) ? "k" : "");
        EXPECT_EQ(object->GetExtraData().size(), has(225) ? 3u : 0u);
    }
}

// NaN and infinity in a transform block take the field's default; the other
// values of the block are read as stored.
TEST_F(ObjectRecordTest, NonFiniteTransformValuesTakeTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const CTransformBlock defaults;
    struct Case {
        int block;
        int value;
        double stored;
    } cases[] = {{0, 0, nan}, {0, 2, infinity}, {1, 3, -infinity}, {2, 10, -nan}, {2, 8, nan}};
    for (int version : {214, 225}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        for (const Case& c : cases)
            record.blocks[c.block][c.value] = c.stored;
        ASSERT_EQ(LoadSection(SectionFor(version, {record.Build(version)}), version).result, 0);
        CQELObject* object = CQELObject::GetAt(1);
        const CTransformBlock* blocks[3] = {&object->GetOutputBlock(), &object->GetDesktopBlock(),
                                            &object->GetMobileBlock()};
        const int stored = version >= 212 ? 14 : 11;
        for (int block = 0; block < 3; ++block) {
            const double* values = &blocks[block]->pox;
            for (int i = 0; i < kBlockValues; ++i) {
                double expected = record.blocks[block][i];
                if (i >= stored || !std::isfinite(expected))
                    expected = (&defaults.pox)[i];
                EXPECT_EQ(values[i], expected) << "block " << block << " value " << i;
            }
        }
    }
}

TEST_F(ObjectRecordTest, ShortNamesLoseTheirBlanksAndTheirLastByte) {
    struct Case {
        std::string field;
        const char* name;
    } cases[] = {
        {std::string("Rect 1") + std::string(4, '\0'), "Rect1"},
        {"ABCDEFGHIJ", "ABCDEFGHI"},
        {std::string("  a b c d "), "abc"},
    };
    for (const Case& c : cases) {
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        record.shortNameField = c.field;
        ASSERT_EQ(LoadSection(Section(2, {record.Build(203)}), 203).result, 0);
        EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), c.name);
    }
}

TEST_F(ObjectRecordTest, LongNameFieldStopsAfter24Bytes) {
    MakeComponents();
    Record record;
    record.name = std::string(24, 'n'); // no terminator within the field
    std::vector<BYTE> bytes = record.Build(225);
    bytes.erase(bytes.begin() + 24); // the builder's terminator
    ASSERT_EQ(LoadSection(Section(2, {bytes}), 225).result, 0);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), std::string(23, 'n').c_str());
}

TEST_F(ObjectRecordTest, StoredTextScalesOfZeroReadAsBothOne) {
    MakeComponents();
    Record record;
    record.textScales = 0;
    ASSERT_EQ(LoadSection(Section(2, {record.Build(225)}), 225).result, 0);
    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_EQ(object->GetTextScaleWord(), 0x1000100u);
    EXPECT_EQ(object->GetTextScaleA(), 1.0);
    EXPECT_EQ(object->GetTextScaleB(), 1.0);
}

TEST_F(ObjectRecordTest, ComponentIndicesZeroMinusOneAndOutsideTheTableAreNone) {
    for (int32_t stored : {-1, 0, 2, 1000}) {
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        record.shading = stored;
        record.geometry = stored == 2 ? 1000 : stored;
        ASSERT_EQ(LoadSection(Section(2, {record.Build(225)}), 225).result, 0);
        EXPECT_EQ(CQELObject::GetAt(1)->GetAttribute(), nullptr) << stored;
        EXPECT_EQ(CQELObject::GetAt(1)->GetGeometry(), nullptr) << stored;
    }
}

// ---- Round trips ----------------------------------------------------------------

class ObjectRoundTripTest : public ObjectRecordTest {
protected:
    // Two canonical records that name each other: the first follows the
    // second, which is also the first's trigger.
    void MakeRecords(Record& first, Record& second) {
        first.linkPage = m_page->GetStorageIndex();
        first.attachedTo = 0;
        first.follower = 2;
        first.trigger = 2;
        first.reservedArrays.clear();
        first.reservedBytes.clear();
        // What the writer packs: the lock, title, address, page, the link
        // bits, "in flow" (placement 0x4), anti-aliasing and re-render.
        first.packed = 0x1F7F | 0x80;
        second.name = "Second";
        second.index = 2;
        second.attachedTo = 1;
        second.follower = 0;
        second.trigger = 0;
        second.linkPage = 0;
        second.packed = 0x1 | 0x4 | 0x80 | 0x100;
        second.title.clear();
        second.attributes.clear();
        second.reservedArrays.clear();
        second.reservedBytes.clear();
        second.geometry = 1;
        second.shading = -1;
        second.behaviourIndex = -1;
        second.action = -1;
        second.group = -1;
        second.sound = -1;
        second.code.clear();
        second.accessKey.clear();
        second.extra.clear();
    }

    void Load(int version, const std::vector<BYTE>& section) {
        ASSERT_EQ(LoadSection(section, version).result, 0);
        FixUpObjectReferences(version);
    }
};

TEST_F(ObjectRoundTripTest, RecordAt225IsWrittenBackByteForByte) {
    MakeComponents();
    Record first;
    Record second;
    MakeRecords(first, second);
    std::vector<BYTE> section = Section(3, {first.Build(225), second.Build(225)});
    Load(225, section);

    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_EQ(object->GetLinkPage(), m_page);
    EXPECT_EQ(object->GetFollower(), CQELObject::GetAt(2));
    EXPECT_EQ(object->GetReferencedObject(), CQELObject::GetAt(2));
    EXPECT_EQ(CQELObject::GetAt(2)->GetAttachedTo(), object);
    EXPECT_EQ(SaveSection(225), WithoutSentinel(section));
}

TEST_F(ObjectRoundTripTest, RecordAt224LeavesOutTheFieldsOf225) {
    MakeComponents();
    Record first;
    Record second;
    MakeRecords(first, second);
    Load(225, Section(3, {first.Build(225), second.Build(225)}));

    std::vector<BYTE> expected = Section(3, {first.Build(224), second.Build(224)});
    std::vector<BYTE> saved = SaveSection(224);
    EXPECT_EQ(saved, WithoutSentinel(expected));

    // Read back, the fields of 224 are all there.
    CQELMain::ResetModelForTests();
    MakeComponents();
    Load(224, expected);
    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_STREQ(object->GetLinkAttributes(), "target=\"_blank\"");
    EXPECT_EQ(object->GetTextScaleWord(), 0x2000180u);
    EXPECT_EQ(object->GetFollower(), CQELObject::GetAt(2));
    EXPECT_STREQ(object->GetCode(), "");
}

TEST_F(ObjectRoundTripTest, ObjectsBuiltInMemorySurviveASaveAndLoad) {
    MakeComponents();
    new CQELObject();
    CQELObject* object = new CQELObject();
    ASSERT_EQ(object->SetName("Banner"), 0);
    object->SetGeometry(m_geometries[1]);
    object->SetAttribute(m_shading);
    object->SetLink("mailto:someone@example.com");
    object->SetLinkAttributes("rel=\"nofollow\"");
    object->SetAccessKey("b");
    object->SetCode("<!-- code -->");
    object->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkPopup);
    object->SetLinkPage(m_page);
    object->SetOutputFlags(CQELObject::kHiddenDesktop);
    object->SetTextScaleB(1.5);
    object->GetDesktopBlock().rot = 0.25;
    object->GetMobileBlock().pox = 33;
    std::vector<BYTE> saved = SaveSection(225);

    CQELMain::ResetModelForTests();
    MakeComponents();
    saved.insert(saved.end(), {0xED, 0xC7, 0x1E, 0x0B});
    Load(225, saved);
    const CQELObject* loaded = CQELObject::GetAt(1);
    EXPECT_STREQ(loaded->GetName(), "Banner");
    EXPECT_EQ(loaded->GetGeometry(), m_geometries[1]);
    EXPECT_EQ(loaded->GetAttribute(), m_shading);
    EXPECT_STREQ(loaded->GetLink(), "mailto:someone@example.com");
    EXPECT_STREQ(loaded->GetLinkAttributes(), "rel=\"nofollow\"");
    EXPECT_STREQ(loaded->GetAccessKey(), "b");
    EXPECT_STREQ(loaded->GetCode(), "<!-- code -->");
    EXPECT_EQ(loaded->GetLinkFlags(), CQELObject::kLinkOn | CQELObject::kLinkPopup);
    EXPECT_EQ(loaded->GetLinkPage(), m_page);
    EXPECT_EQ(loaded->GetOutputFlags(), CQELObject::kHiddenDesktop);
    EXPECT_EQ(loaded->GetTextScaleB(), 1.5);
    EXPECT_EQ(CQELObject::GetAt(1)->GetDesktopBlock().rot, 0.25);
    EXPECT_EQ(CQELObject::GetAt(1)->GetMobileBlock().pox, 33);
}

TEST_F(ObjectRecordTest, WriterCutsAGeneratedNameTo22Characters) {
    new CQELObject();
    CQELObject* object = new CQELObject();
    object->MakeUniqueName(std::string(30, 'q').c_str());
    ASSERT_EQ(std::strlen(object->GetName()), 23u);
    std::vector<BYTE> saved = SaveSection(225);
    std::string expected = std::string(22, 'q') + std::string(1, '\0');
    EXPECT_EQ(std::string(saved.begin() + 8, saved.begin() + 8 + 23), expected);
    EXPECT_STREQ(object->GetName(), std::string(22, 'q').c_str());
}

TEST_F(ObjectRecordTest, ShadingIndexIsMinusOneWithoutShadingAndZeroForElementZero) {
    CQELAttribute* zero = new CQELAttribute();
    new CQELObject();
    new CQELObject();                        // obj1, no shading
    CQELObject* withZero = new CQELObject(); // obj2
    withZero->SetAttribute(zero);
    std::vector<BYTE> saved = SaveSection(225);
    saved.insert(saved.end(), {0xED, 0xC7, 0x1E, 0x0B});

    // The shading index follows the name, five words, the link address, the
    // link page, two empty lengths, three blocks, the array count and the
    // geometry index.
    auto shadingIndexOf = [&](const char* name) {
        std::string bytes(saved.begin(), saved.end());
        size_t start = bytes.find(std::string(name) + '\0');
        size_t offset = start + 5 + 5 * 4 + 4 + 5 + 4 + 8 + 3 * 14 * 8 + 4 + 4;
        int32_t value;
        std::memcpy(&value, saved.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(shadingIndexOf("obj1"), -1);
    EXPECT_EQ(shadingIndexOf("obj2"), 0);

    CQELMain::ResetModelForTests();
    new CQELAttribute();
    ASSERT_EQ(LoadSection(saved, 225).result, 0);
    EXPECT_EQ(CQELObject::GetAt(1)->GetAttribute(), nullptr);
    ASSERT_EQ(CQELObject::GetCount(), 3);
    EXPECT_EQ(CQELObject::GetAt(2)->GetAttribute(), nullptr);
}

// ---- Append and fix-up -------------------------------------------------------------

TEST_F(ObjectRecordTest, AppendedReferencesShiftPastTheObjectsAlreadyThere) {
    MakeComponents();
    for (int i = 0; i < 10; ++i)
        new CQELObject();
    CQELMain::SetAppendOffset(kRegistryObjects, 10);
    std::vector<std::vector<BYTE>> records;
    for (int i = 1; i <= 4; ++i) {
        Record record;
        record.name = i == 1 ? "obj3" : "Part" + std::to_string(i);
        record.follower = i == 1 ? 3 : 0;
        record.attachedTo = 0;
        record.trigger = 0;
        record.geometry = record.shading = record.behaviourIndex = -1;
        record.action = record.group = record.sound = -1;
        records.push_back(record.Build(225));
    }
    ASSERT_EQ(LoadSection(Section(5, records), 225).result, 0);
    FixUpObjectReferences(225);
    ASSERT_EQ(CQELObject::GetCount(), 14);
    CQELObject* appended = CQELObject::GetAt(10);
    EXPECT_EQ(appended->GetFollower(), CQELObject::GetAt(12));
    // Its stored name is taken; the appended object gets another.
    EXPECT_STRNE(appended->GetName(), "obj3");
    EXPECT_EQ(FindObjectByName(appended->GetName()), appended);
    // The objects that were there keep their references.
    EXPECT_EQ(CQELObject::GetAt(5)->GetFollower(), nullptr);
}

TEST_F(ObjectRecordTest, FixUpLeavesReferencesOutsideTheTableEmpty) {
    MakeComponents();
    Record record;
    record.follower = 50;
    record.attachedTo = 0;
    record.trigger = 7;
    record.linkPage = 9;
    ASSERT_EQ(LoadSection(Section(2, {record.Build(225)}), 225).result, 0);
    FixUpObjectReferences(225);
    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_EQ(object->GetFollower(), nullptr);
    EXPECT_EQ(object->GetReferencedObject(), nullptr);
    EXPECT_EQ(object->GetLinkPage(), nullptr);
}

TEST_F(ObjectRecordTest, FilesBefore105DropTheShadingOfImagesAndTheLinesOfUnshadedShapes) {
    MakeComponents();
    m_geometries[1]->SetKind(CQELGeometry::kKindImage);
    m_geometries[2]->SetStrokeWidth(4);
    Record image;
    image.geometry = 1;
    image.shading = 1;
    image.group = -1;
    Record unshaded;
    unshaded.name = "Plain";
    unshaded.geometry = 2;
    unshaded.shading = -1;
    unshaded.group = -1;
    int shadings = CQELAttribute::GetCount();
    ASSERT_EQ(LoadSection(SectionFor(104, {image.Build(104), unshaded.Build(104)}), 104).result, 0);
    FixUpObjectReferences(104);
    EXPECT_EQ(CQELObject::GetAt(1)->GetAttribute(), nullptr);
    EXPECT_EQ(CQELAttribute::GetCount(), shadings - 1);
    EXPECT_EQ(m_geometries[2]->GetStrokeWidth(), 0);
}

TEST_F(ObjectRecordTest, LocalFileLinkFollowsAMovedProject) {
    SetProjectPath("C:\\Sites\\Old\\site.qel");
    new CQELObject();
    CQELObject* object = new CQELObject();
    object->SetLink("C:\\Sites\\Old\\files\\menu.pdf");
    object->SetLinkKind(CQELObject::kLinkKindFile);
    std::vector<BYTE> saved = SaveSection(225, kRelativePaths);
    saved.insert(saved.end(), {0xED, 0xC7, 0x1E, 0x0B});

    CQELMain::ResetModelForTests();
    SetProjectPath("D:\\Moved\\site.qel");
    ASSERT_EQ(LoadSection(saved, 225).result, 0);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetLink(), "D:\\Moved\\files\\menu.pdf");
}

TEST_F(ObjectRecordTest, FileLinkIsOnlyWrittenForLocalLinksWithRelativePaths) {
    SetProjectPath("C:\\Sites\\Old\\site.qel");
    new CQELObject();
    CQELObject* object = new CQELObject();
    object->SetLink("C:\\Sites\\Old\\files\\menu.pdf");
    object->SetLinkKind(3);
    size_t withoutKind = SaveSection(225, kRelativePaths).size();
    object->SetLinkKind(CQELObject::kLinkKindFile);
    size_t withoutFlag = SaveSection(225, 0).size();
    size_t withBoth = SaveSection(225, kRelativePaths).size();
    EXPECT_EQ(withoutKind, withoutFlag);
    EXPECT_EQ(withBoth, withoutFlag + std::strlen("files\\menu.pdf"));
}

// ---- Damaged records ---------------------------------------------------------------

TEST_F(ObjectRecordTest, DamagedCountsAndLengthsAreReadFailures) {
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    auto record = [](auto change) {
        Record r;
        change(r);
        return r.Build(225);
    };
    auto withLength = [](std::vector<BYTE> bytes, size_t offset, int32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    Record plain;
    std::vector<BYTE> plainBytes = plain.Build(225);
    // Offsets inside the record: the name, six words, then the address length.
    const size_t addressLength = 5 + 4 * 5;
    const size_t titleLength = addressLength + 4 + plain.address.size() + 1 + 4;
    const size_t attributesLength = titleLength + 4 + plain.title.size() + 1;
    const size_t reservedLength = attributesLength + 4 + plain.attributes.size() + 1;
    const size_t arrayCount = reservedLength + 4 + plain.reservedBytes.size() + 3 * 14 * 8;
    const size_t firstArrayLength = arrayCount + 4;

    std::vector<Case> cases = {
        {"negative count", RecordBytes().Int32(0x2000000).Int32(-1).Bytes()},
        {"count beyond the data", RecordBytes().Int32(0x2000000).Int32(100000).Int32(0).Bytes()},
        {"negative address length", Section(2, {withLength(plainBytes, addressLength, -2)})},
        {"address beyond the data", Section(2, {withLength(plainBytes, addressLength, 1 << 30)})},
        {"title beyond the data", Section(2, {withLength(plainBytes, titleLength, 1 << 30)})},
        {"negative attributes length", Section(2, {withLength(plainBytes, attributesLength, -5)})},
        {"reserved bytes beyond the data",
         Section(2, {withLength(plainBytes, reservedLength, 1 << 30)})},
        {"negative array count", Section(2, {withLength(plainBytes, arrayCount, -1)})},
        {"array count beyond the data", Section(2, {withLength(plainBytes, arrayCount, 1 << 28)})},
        {"array length beyond the data",
         Section(2, {withLength(plainBytes, firstArrayLength, 1 << 28)})},
        {"negative extension length",
         Section(2, {record([](Record& r) { r.extensionLength = -1; })})},
        {"extension beyond the data",
         Section(2, {record([](Record& r) { r.extensionLength = 1 << 30; })})},
        {"extension shorter than the code",
         Section(2, {record([](Record& r) { r.extensionLength = 5; })})},
        {"extension shorter than the strings",
         Section(2, {record([](Record& r) { r.extensionLength = int32_t(r.code.size() + 2); })})},
    };
    for (const Case& c : cases) {
        CQELMain::ResetModelForTests();
        MakeComponents();
        EXPECT_EQ(LoadSection(c.bytes, 225).result, 5) << c.what;
    }
}

TEST_F(ObjectRecordTest, ExtensionThatEndsAfterTheCodeLeavesTheOtherStringsEmpty) {
    MakeComponents();
    Record record;
    record.accessKey.clear();
    record.fileLink.clear();
    record.extra.clear();
    // Only the code: the reader stops once the length is used up.
    std::vector<BYTE> bytes = record.Build(225);
    size_t trailer = bytes.size() - 12;
    bytes.erase(bytes.begin() + long(trailer) - 2, bytes.begin() + long(trailer));
    size_t lengthAt = trailer - 2 - 1 - record.code.size() - 4;
    int32_t length = int32_t(record.code.size() + 1);
    std::memcpy(bytes.data() + lengthAt, &length, 4);
    ASSERT_EQ(LoadSection(Section(2, {bytes}), 225).result, 0);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetCode(), "data-role=\"x\"");
    EXPECT_STREQ(CQELObject::GetAt(1)->GetAccessKey(), "");
}

} // namespace
