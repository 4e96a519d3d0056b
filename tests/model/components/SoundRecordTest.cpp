/*
 * Checks how the sound table is written to and read from the sound section of an archive.
 * SectionBytes builds the expected or input bytes by hand, Load and Save run
 * CQELSound::SerializeList over a file in memory, and the tests then compare bytes, return codes
 * and the resulting table. The table is static state behind CQELSound, so tests that load several
 * sections call CQELMain::ResetModelForTests between them. Success is 0, a wrong marker gives 4,
 * and a section that is damaged or does not fit gives 5.
 */
#include "model/components/QELSound.h"
#include "model/core/PathHelpers.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Placed right after a section; reading it back intact proves that the reader consumed exactly the
// section's bytes, no more and no less.
constexpr int32_t kSentinel = 0x51E7C0DE;
// Document flag that makes the writer store paths relative to the project folder. Reading resolves
// such paths with or without it.
constexpr DWORD kRelativePaths = 0x1000000;

// The sound section's frame and records on top of the plain record bytes.
class SectionBytes : public BasicRecordBytes<SectionBytes> {
public:
    // Marker, count and table word.
    SectionBytes& Header(int32_t count, uint32_t tableWord = 500, uint32_t marker = 0x10000) {
        // From version 201 on, the count includes element 0 although no record is stored for it,
        // so Header(3) is followed by two records. For versions 105 to 200 element 0 has a record
        // too, and Header(2) goes with two.
        return Word(marker).Int32(count).Word(tableWord);
    }
    // Name (exactly ten bytes), index, word 1, path, word 2, second repeat,
    // plays, word 3.
    SectionBytes& Record(const std::string& name, int32_t index, const std::string& path,
                         int32_t plays = 1, uint32_t word1 = 0, uint32_t word2 = 0,
                         uint32_t secondRepeat = 1, uint32_t word3 = 0) {
        // The length always matches the path here. Tests that need a false length or a cut record
        // call RecordHead and RecordTail themselves.
        RecordHead(name, index, int32_t(path.size()), word1).Chars(path);
        return RecordTail(plays, word2, secondRepeat, word3);
    }
    // The fields up to the path length, and those after the path bytes.
    SectionBytes& RecordHead(const std::string& name, int32_t index, int32_t pathLength,
                             uint32_t word1 = 0) {
        return Name(name).Int32(index).Word(word1).Int32(pathLength);
    }
    SectionBytes& RecordTail(int32_t plays = 1, uint32_t word2 = 0, uint32_t secondRepeat = 1,
                             uint32_t word3 = 0) {
        return Word(word2).Word(secondRepeat).Int32(plays).Word(word3);
    }
};

class SoundRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // ResetModelForTests leaves the project path in force, as tests below resolve paths after
        // a reset, so the fixture has to put the old one back itself.
        m_savedProjectPath = GetProjectPath();
    }
    void TearDown() override {
        SetProjectPath(m_savedProjectPath.c_str());
        ModelTest::TearDown();
    }

    // Reads one section with document flags 0 and returns the code of SerializeList. When next is
    // given, it receives the four bytes that follow the section.
    static int Load(const SectionBytes& section, int version, int32_t* next = nullptr) {
        CMemFile file(section.Bytes().data(), UINT(section.Bytes().size()));
        CArchive archive(&file, CArchive::load);
        int result = CQELSound::SerializeList(archive, FALSE, version, 0);
        // Read only on request, because many sections here end without a sentinel.
        if (next)
            archive >> *next;
        return result;
    }

    static std::vector<BYTE> Save(int version, DWORD documentFlags = 0) {
        CMemFile file;
        {
            CArchive archive(&file, CArchive::store);
            EXPECT_EQ(CQELSound::SerializeList(archive, TRUE, version, documentFlags), 0);
            // Closing flushes the archive's buffer into the file; the bytes returned below would
            // otherwise be incomplete.
            archive.Close();
        }
        return file.Data();
    }

    std::string m_savedProjectPath;
};

std::string PathOf(int index) {
    const char* path = CQELSound::GetAt(index)->GetPath();
    return path ? path : "<none>";
}

} // namespace

TEST_F(SoundRecordTest, WriterStoresTheListHeaderThenEntriesFromOne) {
    // Takes element 0, whose path must not show up in the output.
    auto* zero = new CQELSound;
    zero->SetPath("C:\\never\\stored.wav");
    auto* first = new CQELSound;
    first->SetPath("C:\\Music\\Intro.wav");
    first->SetRepeatPlays(-1);
    new CQELSound;

    SectionBytes expected;
    // Three sounds give count 3 but only records 1 and 2. The last sound has no path, which is
    // stored as length 0.
    expected.Header(3, 500).Record("snd1", 1, "C:\\Music\\Intro.wav", -1).Record("snd2", 2, "", 1);
    EXPECT_EQ(Save(225), expected.Bytes());
}

TEST_F(SoundRecordTest, EmptyTableWritesAnEmptyListThatReadsBackAsElementZero) {
    std::vector<BYTE> bytes = Save(225);
    EXPECT_EQ(bytes, SectionBytes().Header(0).Bytes());
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    // A count of 0 still leaves one sound behind: the reader creates the default element 0 in an
    // empty table.
    EXPECT_EQ(CQELSound::SerializeList(archive, FALSE, 225, 0), 0);
    EXPECT_EQ(CQELSound::GetCount(), 1);
}

TEST_F(SoundRecordTest, Version225SectionReadsAndWritesBackUnchanged) {
    SectionBytes section;
    // Each stored word has its own value, so swapped or lost words show up in the final byte
    // comparison. "TenLetters" fills the ten-byte name field completely, leaving no room for a
    // terminator.
    section.Header(3, 0xABCD)
        .Record("Fanfare", 1, "C:\\Music\\Fanfare.mid", -1, 0x11111111, 0x22222222, 7, 0x33333333)
        .Record("TenLetters", 2, "/home/user/Sounds/click.au", 4, 1, 2, 0xFFFFFFFF, 3);

    int32_t next = 0;
    // The sentinel goes onto a copy, because the section itself is compared with the saved bytes
    // at the end.
    EXPECT_EQ(Load(SectionBytes(section).Int32(kSentinel), 225, &next), 0);
    EXPECT_EQ(next, kSentinel);
    ASSERT_EQ(CQELSound::GetCount(), 3);
    EXPECT_STREQ(CQELSound::GetAt(0)->GetName(), "snd0");
    EXPECT_EQ(CQELSound::GetAt(0)->GetPath(), nullptr);
    EXPECT_STREQ(CQELSound::GetAt(1)->GetName(), "Fanfare");
    EXPECT_EQ(PathOf(1), "C:\\Music\\Fanfare.mid");
    EXPECT_EQ(CQELSound::GetAt(1)->GetRepeatPlays(), -1);
    EXPECT_STREQ(CQELSound::GetAt(2)->GetName(), "TenLetters");
    EXPECT_EQ(PathOf(2), "/home/user/Sounds/click.au");
    EXPECT_EQ(CQELSound::GetAt(2)->GetRepeatPlays(), 4);
    EXPECT_EQ(CQELSound::GetStoredTableWord(), 0xABCDu);

    // The stored words, the second repeat value and the table word survive.
    EXPECT_EQ(Save(225), section.Bytes());
}

TEST_F(SoundRecordTest, EveryVersionGateOfTheSection) {
    // The element-0 record of old files (version 105 to 200) lands in element
    // 0; newer files store no element 0, which stays a default sound; files
    // before version 105 have no section at all.
    SectionBytes withElementZero;
    // The stored indexes 9 and 42 differ on purpose from the positions 0 and 1 where the sounds
    // end up.
    withElementZero.Header(2)
        .Record("Zero", 9, "C:\\zero.wav", 3)
        .Record("One", 42, "C:\\one.wav")
        .Int32(kSentinel);
    SectionBytes withoutElementZero;
    withoutElementZero.Header(2).Record("One", 42, "C:\\one.wav").Int32(kSentinel);
    // For version 104 the reader must not touch the archive at all, so the sentinel is the first
    // thing in it.
    SectionBytes noSection;
    noSection.Int32(kSentinel);

    // The versions sit on both sides of each gate: 104 and 105 for the section itself, 200 and 201
    // for the element-0 record.
    struct Case {
        int version;
        const SectionBytes* bytes;
        int count;
        const char* zeroName;
        std::string zeroPath;
    } cases[] = {
        {104, &noSection, 1, "snd0", "<none>"},
        {105, &withElementZero, 2, "Zero", "C:\\zero.wav"},
        {200, &withElementZero, 2, "Zero", "C:\\zero.wav"},
        {201, &withoutElementZero, 2, "snd0", "<none>"},
        {225, &withoutElementZero, 2, "snd0", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CQELMain::ResetModelForTests();
        int32_t next = 0;
        EXPECT_EQ(Load(*c.bytes, c.version, &next), 0);
        EXPECT_EQ(next, kSentinel);
        ASSERT_EQ(CQELSound::GetCount(), c.count);
        EXPECT_STREQ(CQELSound::GetAt(0)->GetName(), c.zeroName);
        EXPECT_EQ(PathOf(0), c.zeroPath);
        if (c.count > 1) {
            // The stored index is dropped: the sound takes the next entry.
            EXPECT_STREQ(CQELSound::GetAt(1)->GetName(), "One");
            EXPECT_EQ(CQELSound::GetAt(1)->GetRegistryIndex(), 1);
        }
    }
}

TEST_F(SoundRecordTest, OldFileWithoutSectionAddsNoSoundToAFilledTable) {
    new CQELSound;
    new CQELSound;
    // There are no bytes to read, and the default element 0 is added only to an empty table, so
    // the count stays 2.
    EXPECT_EQ(Load(SectionBytes(), 104), 0);
    EXPECT_EQ(CQELSound::GetCount(), 2);
}

TEST_F(SoundRecordTest, EmptyOrNegativePathLengthKeepsThePathAsItWas) {
    for (int32_t length : {0, -3}) {
        SCOPED_TRACE(length);
        CQELMain::ResetModelForTests();
        (new CQELSound)->SetPath("C:\\keep.wav");
        SectionBytes section;
        // At version 200 this record goes into the existing element 0, which shows whether its old
        // path survives. The play count of 2 arrives only if a length of -3 skips no bytes, just
        // as 0 does.
        section.Header(1).RecordHead("Zero", 0, length).RecordTail(2);
        EXPECT_EQ(Load(section, 200), 0);
        EXPECT_EQ(PathOf(0), "C:\\keep.wav");
        EXPECT_EQ(CQELSound::GetAt(0)->GetRepeatPlays(), 2);
    }
}

TEST_F(SoundRecordTest, WrongMarkerIsABadSection) {
    SectionBytes section;
    section.Header(1, 500, 0x8000);
    EXPECT_EQ(Load(section, 225), 4);
    EXPECT_EQ(CQELSound::GetCount(), 0);
}

TEST_F(SoundRecordTest, FullTableLoadsButNotOneSoundMore) {
    SectionBytes full;
    // The largest section that fits: 499 records plus the implied element 0 make 500.
    full.Header(500);
    for (int i = 1; i < 500; ++i)
        full.Record("s", i, "");
    EXPECT_EQ(Load(full, 225), 0);
    EXPECT_EQ(CQELSound::GetCount(), 500);
    EXPECT_TRUE(CQELSound::IsTableFull());

    CQELMain::ResetModelForTests();
    SectionBytes tooMany;
    // One record more would make 501 sounds. The load is refused and leaves no sounds behind, not
    // even the first 500.
    tooMany.Header(501);
    for (int i = 1; i < 501; ++i)
        tooMany.Record("s", i, "");
    EXPECT_EQ(Load(tooMany, 225), 5);
    EXPECT_EQ(CQELSound::GetCount(), 0);
}

TEST_F(SoundRecordTest, AppendThatWouldOverflowTheTableIsAReadFailure) {
    new CQELSound;
    new CQELSound;
    // An append adds only the records, without another element 0: 2 present and 499 new would make
    // 501, one too many. The two earlier sounds must still be there after the failure.
    CQELMain::SetAppendOffset(kRegistrySounds, 2);
    SectionBytes section;
    section.Header(500);
    for (int i = 1; i < 500; ++i)
        section.Record("s", i, "");
    EXPECT_EQ(Load(section, 225), 5);
    EXPECT_EQ(CQELSound::GetCount(), 2);
}

TEST_F(SoundRecordTest, DamagedSectionIsAReadFailure) {
    // All 40000 bytes are really present in the case that uses this, so only the length limit can
    // reject it.
    std::string longPath(40000, 'p');
    struct Case {
        const char* name;
        SectionBytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"negative count", SectionBytes().Header(-1).Record("a", 1, "")});
    cases.push_back({"count beyond the data", SectionBytes().Header(400).Record("a", 1, "")});
    cases.push_back({"count missing", SectionBytes().Int32(0x10000)});
    cases.push_back(
        {"path beyond the data",
         SectionBytes().Header(2).RecordHead("a", 1, 5000).Chars(std::string(100, 'x'))});
    cases.push_back({"path above the limit", SectionBytes()
                                                 .Header(2)
                                                 .RecordHead("a", 1, int32_t(longPath.size()))
                                                 .Chars(longPath)
                                                 .RecordTail()});
    // Enough bytes for the smallest two records, but the second one ends
    // before its play count.
    cases.push_back({"record cut short", SectionBytes()
                                             .Header(3)
                                             .Record("a", 1, "C:\\a.wav")
                                             .RecordHead("b", 2, 0)
                                             .Int32(0)
                                             .Int32(1)});
    cases.push_back({"element-0 record cut short", SectionBytes().Header(1).Chars("Zero")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        // The version is chosen by the case name, so renaming that case changes what it tests. At
        // 225 a count of 1 announces no record, and the cut one would never be read.
        int version = std::string(c.name).starts_with("element-0") ? 200 : 225;
        EXPECT_EQ(Load(c.bytes, version), 5);
    }
}

TEST_F(SoundRecordTest, AppendedNamesAreMadeUnique) {
    new CQELSound;
    new CQELSound; // snd0, snd1; the counter stands at 2
    CQELMain::SetAppendOffset(kRegistrySounds, 2);
    SectionBytes section;
    section.Header(3).Record("snd1", 1, "").Record("Beep", 2, "");
    EXPECT_EQ(Load(section, 225), 0);
    // Two sounds present plus two records; the count of 3 includes an element 0 that an append
    // does not create.
    ASSERT_EQ(CQELSound::GetCount(), 4);
    // The new sound was named snd2 before its record was read, so the
    // clash retries from the counter's 3.
    EXPECT_STREQ(CQELSound::GetAt(2)->GetName(), "snd3");
    EXPECT_STREQ(CQELSound::GetAt(3)->GetName(), "Beep");
}

TEST_F(SoundRecordTest, NamesOfALoadAreKeptAsStored) {
    // A load (not an append) starts from an empty table: duplicate names of
    // the file stay as they are.
    CQELMain::SetAppendOffset(kRegistrySounds, 0);
    SectionBytes section;
    section.Header(3).Record("Beep", 1, "").Record("Beep", 2, "");
    EXPECT_EQ(Load(section, 225), 0);
    EXPECT_STREQ(CQELSound::GetAt(1)->GetName(), "Beep");
    EXPECT_STREQ(CQELSound::GetAt(2)->GetName(), "Beep");
}

TEST_F(SoundRecordTest, ProjectRelativePathsAreResolvedWhenRead) {
    // The last part is the project file, so relative paths start from C:\Sites\Shop.
    SetProjectPath("C:\\Sites\\Shop\\shop.qel");
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"..\\Music\\beep.wav", "C:\\Sites\\Music\\beep.wav"},
        {".\\sounds\\a.mid", "C:\\Sites\\Shop\\sounds\\a.mid"},
        {"sounds\\a.mid", "sounds\\a.mid"},
        {"../Music/beep.wav", "../Music/beep.wav"},
        {"..\\..\\..\\x.wav", "..\\..\\..\\x.wav"}, // climbs past the drive
        {"D:\\Other\\x.wav", "D:\\Other\\x.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CQELMain::ResetModelForTests();
        EXPECT_EQ(Load(SectionBytes().Header(2).Record("a", 1, c.stored), 225), 0);
        EXPECT_EQ(PathOf(1), c.expected);
    }
}

TEST_F(SoundRecordTest, RelativePathsOptionWritesPathsFromTheProjectFolder) {
    SetProjectPath("C:\\Sites\\Shop\\shop.qel");
    new CQELSound;
    // One path beside the project folder, one inside it and one on another drive, which has no
    // relative form and is therefore written in full.
    const char* paths[] = {"C:\\Sites\\Music\\beep.wav", "C:\\Sites\\Shop\\click.au",
                           "D:\\Other\\x.wav"};
    for (const char* path : paths)
        (new CQELSound)->SetPath(path);

    SectionBytes expected;
    expected.Header(4)
        .Record("snd1", 1, "..\\Music\\beep.wav")
        .Record("snd2", 2, ".\\click.au")
        .Record("snd3", 3, "D:\\Other\\x.wav");
    std::vector<BYTE> bytes = Save(225, kRelativePaths);
    EXPECT_EQ(bytes, expected.Bytes());
    // The sounds keep their absolute paths; without the option nothing changes.
    EXPECT_EQ(PathOf(1), paths[0]);
    EXPECT_EQ(Save(225), SectionBytes()
                             .Header(4)
                             .Record("snd1", 1, paths[0])
                             .Record("snd2", 2, paths[1])
                             .Record("snd3", 3, paths[2])
                             .Bytes());

    // The reader below needs the project path set at the start, which this reset keeps, to turn
    // the relative paths back into the absolute ones.
    CQELMain::ResetModelForTests();
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(CQELSound::SerializeList(archive, FALSE, 225, kRelativePaths), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PathOf(i + 1), paths[i]);
}

TEST_F(SoundRecordTest, StoredNameTakesTenCharactersAndTheRestOfTheFieldIsDropped) {
    new CQELSound;
    auto* sound = new CQELSound;
    // The name in memory keeps all eleven characters; only the ten-byte field in the file cuts it.
    sound->MakeUniqueName("Background1"); // eleven characters
    std::vector<BYTE> bytes = Save(225);
    SectionBytes expected;
    expected.Header(2).Record("Background", 1, "");
    EXPECT_EQ(bytes, expected.Bytes());
}
