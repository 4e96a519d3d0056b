/*
 * Checks how SerializeImageTable writes the image table and reads it back, by comparing saved
 * bytes with hand-built ones and by loading hand-built sections. A picture enters the table when
 * it is constructed, so a test fills the table with new and looks at the result through
 * CImage::GetAt. Loading appends to what is there, so a test that loads a second time calls
 * CQELMain::ResetProject first. A sentinel word behind the section shows that reading stopped at
 * the right byte. Relative paths depend on the project path, which must be set before they are
 * saved or loaded.
 */
#include "imaging/ImageTableTestSupport.h"
#include "support/RecordBytes.h"

#include "imaging/ImageGIF.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImagePNG.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <string>
#include <vector>

namespace {

using namespace ImageTableTesting;

constexpr DWORD kRelativePaths = 0x1000000;
// Four differing bytes make it plain when the reader stops too early or too late. In the file they
// stand low byte first: DE C0 E7 51.
constexpr int32_t kSentinel = 0x51E7C0DE;

// The section as the file holds it: marker, count, reserved word, then per
// image a length that counts the terminating zero and the path bytes.
class SectionBytes : public BasicRecordBytes<SectionBytes> {
public:
    SectionBytes& Header(int32_t count, uint32_t marker = 0x400000, uint32_t reserved = 0) {
        return Word(marker).Int32(count).Word(reserved);
    }
    // A path entry with its terminator.
    SectionBytes& Entry(const std::string& path) {
        // The length includes the terminator: "/a.gif" has 6 characters, so 7 is stored and 7
        // bytes follow.
        return Int32(int32_t(path.size()) + 1).NulText(path);
    }
};

class ImageTableRecordTest : public ImageTableTest {
protected:
    // With next given, the word after the last byte read is fetched too, even when the section was
    // refused. The bytes must then hold four more behind that point.
    static int Load(const Bytes& section, int version = 225, int32_t* next = nullptr) {
        CMemFile file(section.data(), UINT(section.size()));
        CArchive archive(&file, CArchive::load);
        int result = SerializeImageTable(archive, FALSE, version, 0);
        if (next)
            archive >> *next;
        return result;
    }
    static Bytes Save(DWORD saveFlags = 0) {
        CMemFile file;
        {
            // The archive buffers its output, so it is closed and destroyed in its own scope
            // before the file's bytes are taken.
            CArchive archive(&file, CArchive::store);
            EXPECT_EQ(SerializeImageTable(archive, TRUE, 225, saveFlags), 0);
            archive << kSentinel;
            archive.Close();
        }
        return file.Data();
    }
};

// Returns a marker text for a missing picture or path, because a std::string must not be built
// from a null pointer and the text makes a failed comparison readable.
std::string PathAt(int index) {
    const CImage* image = CImage::GetAt(index);
    if (!image)
        return "<no image>";
    return image->GetPath() ? image->GetPath() : "<none>";
}

// The path with either separator written as '/'.
std::string SlashedPathAt(int index) {
    std::string path = PathAt(index);
    for (char& ch : path)
        if (ch == '\\')
            ch = '/';
    return path;
}

Bytes WithSentinel(const SectionBytes& section) {
    Bytes bytes = section.Bytes();
    Append32(bytes, kSentinel);
    return bytes;
}

TEST_F(ImageTableRecordTest, EmptyTableIsThreeWords) {
    EXPECT_EQ(Save(), WithSentinel(SectionBytes().Header(0)));
}

TEST_F(ImageTableRecordTest, WriterStoresPathsWithTerminatorAndOneZeroByteForNone) {
    // Lengths to check by hand: "C:\a.gif" has 8 characters and is stored as 9, "/srv/pics/b.PNG"
    // has 15 and is stored as 16, or 0x10. The temporary picture is written like the others.
    new CImage("C:\\a.gif", -1, TRUE, FALSE);
    auto* made = new CImage();
    made->Create(1, 1, 24, -1);
    new CTempImage("/srv/pics/b.PNG", -1, TRUE);
    // clang-format off
    const Bytes expected = {
        0x00, 0x00, 0x40, 0x00,  0x03, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
        0x09, 0x00, 0x00, 0x00,  'C', ':', '\\', 'a', '.', 'g', 'i', 'f', 0x00,
        0x01, 0x00, 0x00, 0x00,  0x00, // the picture made in memory has no path
        0x10, 0x00, 0x00, 0x00,  '/', 's', 'r', 'v', '/', 'p', 'i', 'c', 's', '/', 'b', '.',
                                 'P', 'N', 'G', 0x00,
        0xDE, 0xC0, 0xE7, 0x51,
    };
    // clang-format on
    EXPECT_EQ(Save(), expected);
}

TEST_F(ImageTableRecordTest, RelativePathsFlagStoresPathsAgainstTheProjectFolder) {
    // Relative paths start from the folder of the project file, here /work/site. Reaching
    // /elsewhere takes two steps up, and the stored form uses backslashes even though the
    // originals have slashes.
    SetProjectPath("/work/site/project.qel");
    new CImage("/work/site/pics/a.gif", -1, TRUE, FALSE);
    new CImage("/elsewhere/b.png", -1, TRUE, FALSE);
    EXPECT_EQ(
        Save(kRelativePaths),
        WithSentinel(
            SectionBytes().Header(2).Entry(".\\pics\\a.gif").Entry("..\\..\\elsewhere\\b.png")));
    EXPECT_EQ(
        Save(),
        WithSentinel(
            SectionBytes().Header(2).Entry("/work/site/pics/a.gif").Entry("/elsewhere/b.png")));
}

TEST_F(ImageTableRecordTest, RoundTripLeavesEveryPicturePendingWithItsCodec) {
    SetProjectPath("/work/site/project.qel");
    new CImage("/work/site/a.gif", -1, TRUE, FALSE);
    new CImage("/work/site/pics/b.JPEG", -1, TRUE, FALSE);
    new CImage("/other/c.png", -1, TRUE, FALSE);
    new CImage("/other/d.xpm", -1, TRUE, FALSE);
    // The second pass saves the pictures that the first one loaded, so it also shows that a loaded
    // table can be written again.
    for (DWORD flags : {DWORD(0), kRelativePaths}) {
        Bytes stored = Save(flags);
        CQELMain::ResetProject(1);
        // Set again after the reset and before Load, which needs the folder to resolve the
        // relative entries of the second pass.
        SetProjectPath("/work/site/project.qel");
        int32_t next = 0;
        ASSERT_EQ(Load(stored, 225, &next), 0);
        EXPECT_EQ(next, kSentinel);
        ASSERT_EQ(CImage::GetCount(), 4);
        EXPECT_EQ(SlashedPathAt(0), "/work/site/a.gif");
        EXPECT_EQ(SlashedPathAt(1), "/work/site/pics/b.JPEG");
        EXPECT_EQ(SlashedPathAt(2), "/other/c.png");
        EXPECT_EQ(CImage::GetAt(0)->GetFormatCode(), CImage::kFormatGIF);
        EXPECT_NE(dynamic_cast<CImageGIF*>(CImage::GetAt(0)->GetCodec()), nullptr);
        EXPECT_NE(dynamic_cast<CImageJPG*>(CImage::GetAt(1)->GetCodec()), nullptr);
        EXPECT_NE(dynamic_cast<CImagePNG*>(CImage::GetAt(2)->GetCodec()), nullptr);
        // XPM is known as a format but has no codec. The picture still takes its place in the
        // table, so the indexes of its neighbours do not shift.
        EXPECT_EQ(CImage::GetAt(3)->GetCodec(), nullptr);
        EXPECT_EQ(CImage::GetAt(3)->GetFormatCode(), CImage::kFormatXPM);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(CImage::GetAt(i)->IsLoadPending());
            EXPECT_FALSE(CImage::GetAt(i)->HasPixels());
            EXPECT_FALSE(CImage::GetAt(i)->IsTemporaryFile());
        }
    }
}

// The section has the same layout in every file version the program reads.
class ImageTableRecordVersions : public ImageTableRecordTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(ImageTableRecordVersions, HandBuiltSectionReadsAlike) {
    SetProjectPath("/work/site/project.qel");
    SectionBytes section;
    // The reserved word may hold any value, here 0x7777, and is ignored. Both relative entries
    // resolve against /work/site, the second one folder up. The last entry is a bare length of 0,
    // where the writer would store 1 and a zero byte; it still takes index 3.
    section.Header(4, 0x400000, 0x7777)
        .Entry("/pics/a.bmp")
        .Entry(".\\b.gif")
        .Entry("..\\shared\\c.jpg")
        .Word(0); // an empty entry: no path at all
    int32_t next = 0;
    ASSERT_EQ(Load(WithSentinel(section), GetParam(), &next), 0);
    EXPECT_EQ(next, kSentinel);
    ASSERT_EQ(CImage::GetCount(), 4);
    EXPECT_EQ(PathAt(0), "/pics/a.bmp");
    EXPECT_EQ(PathAt(1), "/work/site/b.gif");
    EXPECT_EQ(PathAt(2), "/work/shared/c.jpg");
    EXPECT_EQ(PathAt(3), "<none>");
    EXPECT_EQ(CImage::GetAt(0)->GetFormatCode(), CImage::kFormatBMP);
    EXPECT_EQ(CImage::GetAt(2)->GetFormatCode(), CImage::kFormatJPEG);
    EXPECT_EQ(CImage::GetAt(3)->GetCodec(), nullptr);
    EXPECT_EQ(CImage::GetAt(3)->GetRegistryIndex(), 3);
}

INSTANTIATE_TEST_SUITE_P(Versions, ImageTableRecordVersions,
                         ::testing::Values(100, 104, 106, 200, 202, 210, 220, 224, 225));

TEST_F(ImageTableRecordTest, WrongSectionWordEndsTheSectionWithoutReadingMore) {
    for (int64_t marker : {int64_t(0), int64_t(0x400001), int64_t(0x10000)}) {
        int32_t next = 0;
        // Result 1 means that the section is not there. Just the marker has been consumed, so the
        // next word read is the count, 1.
        EXPECT_EQ(Load(SectionBytes().Header(1, marker).Entry("/a.gif").Bytes(), 225, &next), 1);
        EXPECT_EQ(next, 1); // the count word is still unread
        EXPECT_EQ(CImage::GetCount(), 0);
    }
}

TEST_F(ImageTableRecordTest, AppendedTableFollowsTheImagesAlreadyThere) {
    auto* existing = new CImage("/a.png", -1, TRUE, FALSE);
    // Loaded pictures are added behind the existing one, so entry 0 of the section gets index 1 in
    // the table.
    ASSERT_EQ(Load(SectionBytes().Header(2).Entry("/b.gif").Entry("/c.bmp").Bytes()), 0);
    ASSERT_EQ(CImage::GetCount(), 3);
    EXPECT_EQ(CImage::GetAt(0), existing);
    EXPECT_EQ(PathAt(1), "/b.gif");
    EXPECT_EQ(CImage::GetAt(2)->GetRegistryIndex(), 2);
}

TEST_F(ImageTableRecordTest, LongestStoredPathFitsAndIsTerminated) {
    // 1 + 1274 + 4 = 1279 characters, and with the terminator 1280, the longest entry accepted.
    const std::string longest = "/" + std::string(1274, 'p') + ".gif"; // 1279 characters
    ASSERT_EQ(Load(SectionBytes().Header(1).Entry(longest).Bytes()), 0);
    EXPECT_EQ(PathAt(0), longest);
    EXPECT_EQ(CImage::GetAt(0)->GetFormatCode(), CImage::kFormatGIF);

    // An entry of exactly the buffer's size whose last byte is not a zero
    // keeps the bytes before it.
    CQELMain::ResetProject(1);
    // All 1280 bytes are present but the last is X. It gives way to the terminator, leaving the
    // 1279 characters before it.
    ASSERT_EQ(Load(SectionBytes().Header(1).Word(1280).Chars(longest + "X").Bytes()), 0);
    EXPECT_EQ(PathAt(0), longest);
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.name;
}

// The announced length and the number of bytes that follow are set apart, so that either can be
// wrong without the other.
Bytes EntryOfLength(int64_t length, size_t bytesPresent) {
    SectionBytes section;
    section.Header(1).Word(length);
    Bytes bytes = section.Bytes();
    bytes.resize(bytes.size() + bytesPresent, 'a');
    return bytes;
}

// Each case breaks one rule. The entry of 1281 has all its bytes, so just the buffer limit can
// refuse it, while the length of 12 is short by one byte. A count of 3 needs at least 3 x 4 = 12
// bytes of length words, but one "/a.gif" entry leaves 4 + 7 = 11.
const DamagedCase kDamagedCases[] = {
    {"CountAboveTableAndTemporaryPlaces", SectionBytes().Header(2511).Bytes()},
    {"CountNegative", SectionBytes().Header(-1).Bytes()},
    {"CountBeyondBytesLeft", SectionBytes().Header(3).Entry("/a.gif").Bytes()},
    {"PathLongerThanBuffer", EntryOfLength(1281, 1281)},
    {"HugePathLength", EntryOfLength(0x7FFFFFFF, 16)},
    {"NegativePathLength", EntryOfLength(-5, 16)},
    {"PathBeyondEnd", EntryOfLength(12, 11)},
    {"CutInsideLengthWord", SectionBytes().Header(1).Append({5, 0}).Bytes()},
    {"CutInsideHeader", SectionBytes().Word(0x400000).Append({1, 0, 0}).Bytes()},
};

class ImageTableRecordDamaged : public ImageTableRecordTest,
                                public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ImageTableRecordDamaged, IsReadFailureFive) {
    // Damage gives 5, unlike the 1 for a wrong marker, and no picture may stay behind in the
    // table.
    EXPECT_EQ(Load(GetParam().bytes), 5);
    EXPECT_EQ(CImage::GetCount(), 0);
}

// GoogleTest builds test names from these, so a new case needs a unique name of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Sections, ImageTableRecordDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTableRecordTest, EntriesBeyondTheTableAreDroppedWithoutLeaking) {
    // Starting at 1 leaves exactly one free place. Of the three entries the first takes it, the
    // other two are dropped, and the load still returns 0.
    for (int i = 1; i < CImage::kTableCapacity; ++i)
        new CImage();
    ASSERT_EQ(
        Load(SectionBytes().Header(3).Entry("/a.gif").Entry("/b.gif").Entry("/c.gif").Bytes()), 0);
    EXPECT_EQ(CImage::GetCount(), CImage::kTableCapacity);
    EXPECT_EQ(PathAt(CImage::kTableCapacity - 1), "/a.gif");
}

TEST_F(ImageTableRecordTest, ArchiveExtractionReadsAStoredImageObject) {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        CTempImage stored;
        // Stored through the CObject base, the object is written with its runtime class, so the
        // read below gets a CTempImage back through a CImage pointer. The new object belongs to
        // the caller, who deletes it.
        archive << static_cast<const CObject*>(&stored);
        archive.Close();
    }
    CMemFile input(file.Data().data(), UINT(file.Data().size()));
    CArchive archive(&input, CArchive::load);
    CImage* read = nullptr;
    archive >> read;
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, "CTempImage");
    delete read;
}

} // namespace
