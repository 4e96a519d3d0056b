/*
 * Checks how a geometry is written to and read from an archive, and how the reader treats older,
 * unusual and damaged records. BaseRecord and Trailer build the bytes a given version should have;
 * LoadArchive feeds bytes to Read and ReadTrailer, and StoreArchive collects what Write and
 * WriteTrailer produce. The trailer directly follows the base record in both directions, so the
 * calls must keep that order. A field read with the wrong length would shift all that follows,
 * which is why tests also check where reading stopped. Mobile quality, append offset and loading
 * flag are static state shared by all geometries, not part of one object.
 */
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/QELGeometry.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Placed right after a record as a marker. If the reader takes one byte too many or too few, the
// next integer read is no longer this value.
constexpr int32_t kSentinel = 0x51E7C0DE;

class GeometryRecordTest : public ModelTest {
protected:
    // A fresh geometry that has read the bytes; the sentinel after the
    // record must be what comes next.
    CQELGeometry* ReadBase(const RecordBytes& record, int version) {
        RecordBytes bytes = record;
        bytes.Int32(kSentinel);
        LoadArchive archive(bytes);
        auto* geometry = new CQELGeometry;
        // A fatal ASSERT needs a function returning void, so this helper reports with EXPECT and
        // still hands back the geometry after a failure.
        EXPECT_EQ(geometry->Read(archive.Get(), version), 0);
        int32_t next = 0;
        archive.Get() >> next;
        EXPECT_EQ(next, kSentinel) << "record length at version " << version;
        return geometry;
    }

    // Stores the two parts in the order in which the tests load them, so the returned bytes can go
    // straight into a LoadArchive.
    static std::vector<uint8_t> WriteBaseAndTrailer(CQELGeometry& geometry, int version) {
        StoreArchive archive;
        EXPECT_EQ(geometry.Write(archive.Get(), version), 0);
        EXPECT_EQ(geometry.WriteTrailer(archive.Get(), version), 0);
        return archive.Bytes();
    }
};

// Compares one loaded entry with the values the fixture stored. The null check leaves only this
// helper, not the calling test, but it comes before the first dereference.
void ExpectMotionEntry(const MotionCtrl* entry, const MotionFields& expected, int version) {
    ASSERT_NE(entry, nullptr);
    // Before 215 these values are stored as float, so the expected value takes the same loss of
    // precision. The comparison can then stay exact instead of using a tolerance.
    auto real = [version](double value) { return version >= 215 ? value : double(float(value)); };
    EXPECT_EQ(entry->x, expected.x);
    EXPECT_EQ(entry->y, expected.y);
    EXPECT_EQ(entry->scaleX, real(expected.scaleX));
    EXPECT_EQ(entry->scaleY, real(expected.scaleY));
    EXPECT_EQ(entry->rotation, real(expected.rotation));
    EXPECT_EQ(entry->frame, expected.frame);
    EXPECT_EQ(entry->distance, expected.distance);
    EXPECT_EQ(entry->firstColor, expected.firstColor);
    EXPECT_EQ(entry->secondColor, expected.secondColor);
    EXPECT_EQ(entry->strokeColor, expected.strokeColor);
    EXPECT_EQ(entry->strokeWidth, expected.strokeWidth);
}

} // namespace

// ---- Round trips at the versions the program writes --------------------------

TEST_F(GeometryRecordTest, WritesTheRecordByteForByteAsTheTablesLayItOutAt225And224) {
    for (int version : {225, 224}) {
        // Starts each pass with an empty model, so that the geometry under test again lands at
        // table position 1, the index the expected record holds.
        CQELMain::ResetModelForTests();
        new CQELGeometry; // element 0
        BaseFields fields;
        fields.index = 1; // the writer stores the geometry's own table position
        // The writer stores a size that agrees with the box, so the expected record must hold
        // right minus left and bottom minus top instead of the fixture's own numbers.
        fields.width = fields.right - fields.left;
        fields.height = fields.bottom - fields.top;
        TrailerFields trailer;

        // A geometry that has read the full record writes it back unchanged,
        // without the data block and the trailer below 225.
        auto* geometry = new CQELGeometry;
        {
            // The input is a 225 record in both passes; only the version passed to the writer
            // changes. That way the 224 pass starts with everything loaded and shows what the
            // writer leaves out.
            LoadArchive archive(RecordBytes(BaseRecord(225, fields)).Append(Trailer(225, trailer)));
            ASSERT_EQ(geometry->Read(archive.Get(), 225), 0);
            ASSERT_EQ(geometry->ReadTrailer(archive.Get(), 225), 0);
        }
        const RecordBytes expected =
            RecordBytes(BaseRecord(version, fields)).Append(Trailer(version, trailer));
        EXPECT_EQ(WriteBaseAndTrailer(*geometry, version), expected.Bytes()) << version;
    }
}

TEST_F(GeometryRecordTest, RecordReadBackAt225KeepsEveryStoredField) {
    // The values set here are meant to differ from a new geometry's state, so that a field lost on
    // the way does not go unnoticed. The stored box gives a width of 12 - (-4) = 16 and a height
    // of 18 - (-6) = 24.
    auto* original = new CQELGeometry;
    original->SetName("Frame");
    original->SetBoundRect(RECT{-4, -6, 12, 18});
    original->SetOpen(TRUE);
    original->SetStrokeColor(RGB(1, 2, 3));
    original->SetStrokeStyle(5);
    original->SetStrokeWidth(3);
    original->SetBrightnessLevels(0x01020304);
    original->SetContrastLevels(0x05060708);
    original->SetEnhancementFlags(1);
    original->SetFormatWord(false, 0x80000010);
    original->SetFormatWord(true, 0x00000004);
    original->SetMainQuality(33);
    original->SetMediaOption(false, 0);
    original->SetMediaOption(true, 1);
    original->SetExtraImageAttributes("title=\"t\"");
    original->SetControlText("size=\"3\"");
    original->AddItem("a", "b", "c");
    // Motion has to be on for entries to be stored. The copy then reports four of them, and the
    // frame set on entry 2 shows that entries keep their order.
    original->InitMotionCtrls(TRUE);
    original->GetMotionCtrl(2)->frame = 12;
    CQELMain::SetMobileCompression(44);

    const std::vector<uint8_t> bytes = WriteBaseAndTrailer(*original, 225);
    // Mobile quality belongs to CQELMain and not to the geometry. Changing it between writing and
    // reading means that the 44 expected later can only come from the record.
    CQELMain::SetMobileCompression(75);
    LoadArchive archive(bytes);
    auto* copy = new CQELGeometry;
    ASSERT_EQ(copy->Read(archive.Get(), 225), 0);
    ASSERT_EQ(copy->ReadTrailer(archive.Get(), 225), 0);
    // With nothing appended after the trailer, zero bytes left takes the place of the sentinel
    // check: the two readers consumed exactly what the two writers stored.
    EXPECT_EQ(archive.BytesLeft(), 0u);

    EXPECT_STREQ(copy->GetName(), "Frame");
    EXPECT_EQ(copy->GetBoundRect().left, -4);
    EXPECT_EQ(copy->GetBoundRect().bottom, 18);
    EXPECT_EQ(copy->GetWidth(), 16);
    EXPECT_EQ(copy->GetHeight(), 24);
    EXPECT_TRUE(copy->IsOpen());
    EXPECT_EQ(copy->GetStrokeColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy->GetStrokeStyle(), 5);
    EXPECT_EQ(copy->GetStrokeWidth(), 3);
    EXPECT_EQ(copy->GetBrightnessLevels(), 0x01020304u);
    EXPECT_EQ(copy->GetContrastLevels(), 0x05060708u);
    EXPECT_EQ(copy->GetEnhancementFlags(), 1u);
    EXPECT_EQ(copy->GetFormatWord(false), 0x80000010u);
    EXPECT_EQ(copy->GetFormatWord(true), 4u);
    EXPECT_EQ(copy->GetMainQuality(), 33);
    EXPECT_EQ(CQELMain::GetMobileCompression(), 44);
    EXPECT_EQ(copy->GetMediaOption(false), 0);
    EXPECT_EQ(copy->GetMediaOption(true), 1);
    EXPECT_STREQ(copy->GetExtraImageAttributes(), "title=\"t\"");
    EXPECT_STREQ(copy->GetControlText(), "size=\"3\"");
    EXPECT_STREQ(copy->GetItemText(0), "c");
    EXPECT_EQ(copy->IsMotionOn(), 1);
    EXPECT_EQ(copy->GetMotionCount(), 4);
    EXPECT_EQ(copy->GetMotionFrame(2), 12);
}

// ---- Older records, gate by gate ---------------------------------------------

struct VersionCase {
    int version;
    bool hasPictureSettings; // 203
    bool hasMotion;          // 207
    bool hasEnhancement;     // 214
    bool hasDoubles;         // 215
    bool hasDataBlock;       // 225
};

// GoogleTest finds this function through the parameter's namespace and uses it in failure
// messages; without it the structure would be printed as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << "version " << c.version;
}

class GeometryRecordVersionTest : public GeometryRecordTest,
                                  public ::testing::WithParamInterface<VersionCase> {};

// Builds a record of the given version, loads it and checks each group of fields twice over the
// suite: present groups against the fixture's values, absent ones against the state of a new
// geometry. A new gate needs a flag in VersionCase, a branch here and cases on both sides of the
// gate.
TEST_P(GeometryRecordVersionTest, ReadsTheFieldsOfItsVersionAndDefaultsForTheRest) {
    const VersionCase& c = GetParam();
    BaseFields fields;
    fields.centreX = 0.1; // differs between float and double
    TrailerFields trailer;
    RecordBytes bytes = BaseRecord(c.version, fields);
    bytes.Append(Trailer(c.version, trailer)).Int32(kSentinel);

    LoadArchive archive(bytes);
    auto* geometry = new CQELGeometry;
    ASSERT_EQ(geometry->Read(archive.Get(), c.version), 0);
    ASSERT_EQ(geometry->ReadTrailer(archive.Get(), c.version), 0);
    int32_t next = 0;
    archive.Get() >> next;
    // Fatal, because once the reader is out of step with the record the field checks below would
    // only report follow-on errors.
    ASSERT_EQ(next, kSentinel);

    // Fields of every version.
    EXPECT_STREQ(geometry->GetName(), "Shape7");
    EXPECT_EQ(geometry->GetBoundRect().left, -10);
    EXPECT_EQ(geometry->GetBoundRect().right, 30);
    EXPECT_EQ(geometry->GetBoundRect().top, -20);
    EXPECT_EQ(geometry->GetBoundRect().bottom, 40);
    EXPECT_EQ(geometry->GetWidth(), 40);
    EXPECT_EQ(geometry->GetHeight(), 60);
    // 0.1 has no exact binary form, so its float and double versions differ and reveal which width
    // was read. The -2.25 on the other axis is exact in both and needs no such choice.
    EXPECT_EQ(geometry->GetCenterX(), c.hasDoubles ? 0.1 : double(0.1f));
    EXPECT_EQ(geometry->GetCenterY(), -2.25);
    EXPECT_TRUE(geometry->IsOpen());
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(geometry->GetStrokeStyle(), 3);
    EXPECT_EQ(geometry->GetStrokeWidth(), 4);

    if (c.hasEnhancement) {
        EXPECT_EQ(geometry->GetBrightnessLevels(), 0x10203040u);
        EXPECT_EQ(geometry->GetContrastLevels(), 0x50607080u);
        EXPECT_EQ(geometry->GetEnhancementFlags(), 1u);
    } else {
        EXPECT_EQ(geometry->GetBrightnessLevels(), CQELGeometry::kNeutralLevels);
        EXPECT_EQ(geometry->GetContrastLevels(), CQELGeometry::kNeutralLevels);
        EXPECT_EQ(geometry->GetEnhancementFlags(), 0u);
    }

    if (c.hasMotion) {
        EXPECT_EQ(geometry->IsMotionOn(), 1);
        // Fatal, so that the two entries below are only asked for when both were loaded.
        ASSERT_EQ(geometry->GetMotionCount(), 2);
        ExpectMotionEntry(geometry->GetMotionCtrl(0), fields.motion[0], c.version);
        ExpectMotionEntry(geometry->GetMotionCtrl(1), fields.motion[1], c.version);
    } else {
        EXPECT_EQ(geometry->IsMotionOn(), 0);
        EXPECT_EQ(geometry->GetMotionCount(), 0);
    }

    if (c.hasPictureSettings) {
        EXPECT_EQ(geometry->GetFormatWord(false), 0x10u);
        EXPECT_EQ(geometry->GetFormatWord(true), 0x20000004u);
        EXPECT_EQ(geometry->GetMediaOption(false), 0);
        EXPECT_EQ(geometry->GetMediaOption(true), 1);
        EXPECT_EQ(geometry->GetMainQuality(), 50);
        // Loading one geometry also changes this project-wide value, because the record carries
        // the mobile quality next to the geometry's own main quality.
        EXPECT_EQ(CQELMain::GetMobileCompression(), 60);
    } else {
        // The project's settings at construction.
        EXPECT_EQ(geometry->GetFormatWord(false), 0x20000002u);
        EXPECT_EQ(geometry->GetFormatWord(true), 0x80000002u);
        EXPECT_EQ(geometry->GetMediaOption(false), 1);
        EXPECT_EQ(geometry->GetMediaOption(true), 1);
        EXPECT_EQ(geometry->GetMainQuality(), 75);
        EXPECT_EQ(CQELMain::GetMobileCompression(), 75);
    }

    if (c.hasDataBlock) {
        EXPECT_STREQ(geometry->GetExtraImageAttributes(), "class=\"pic\"");
        EXPECT_STREQ(geometry->GetControlText(), "name=\"choice\"");
        EXPECT_EQ(geometry->GetLastItemIndex(), 2);
        EXPECT_STREQ(geometry->GetItemLabel(1), "One");
        EXPECT_STREQ(geometry->GetItemValue(2), "2");
        EXPECT_STREQ(geometry->GetItemText(2), "second");
    } else {
        EXPECT_STREQ(geometry->GetExtraImageAttributes(), "");
        EXPECT_STREQ(geometry->GetControlText(), "");
        // An empty item list answers -1 as its last index, while the two items of the fixture's
        // data block, at positions 1 and 2, answer 2.
        EXPECT_EQ(geometry->GetLastItemIndex(), -1);
    }
}

// The values sit on both sides of each gate: 202 and 203, 206 and 207, 213 and 214, 214 and 215,
// 224 and 225. 204 is listed because the name field changes its layout there.
INSTANTIATE_TEST_SUITE_P(EveryGate, GeometryRecordVersionTest,
                         ::testing::Values(VersionCase{202, false, false, false, false, false},
                                           VersionCase{203, true, false, false, false, false},
                                           VersionCase{204, true, false, false, false, false},
                                           VersionCase{206, true, false, false, false, false},
                                           VersionCase{207, true, true, false, false, false},
                                           VersionCase{208, true, true, false, false, false},
                                           VersionCase{213, true, true, false, false, false},
                                           VersionCase{214, true, true, true, false, false},
                                           VersionCase{215, true, true, true, true, false},
                                           VersionCase{224, true, true, true, true, false},
                                           VersionCase{225, true, true, true, true, true}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // the names must differ; each version is listed once, so its number
                             // is enough.
                             return "Version" + std::to_string(info.param.version);
                         });

TEST_F(GeometryRecordTest, Version207RecordWithMotionSwitchOffHasNoCountOrEntries) {
    BaseFields fields;
    fields.motionOn = 0;
    // ReadBase checks the sentinel, so a reader that still expected a count after a cleared switch
    // would consume the marker and fail there, not just in the checks below.
    auto* geometry = ReadBase(BaseRecord(207, fields), 207);
    EXPECT_EQ(geometry->IsMotionOn(), 0);
    EXPECT_EQ(geometry->GetMotionCount(), 0);
}

// ---- Names ----------------------------------------------------------------------

struct NameCase {
    int version;
    std::string stored; // the bytes of the name field, terminator included
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << "version " << c.version << " name \"" << c.expected << "\"";
}

class GeometryNameReadTest : public GeometryRecordTest,
                             public ::testing::WithParamInterface<NameCase> {};

TEST_P(GeometryNameReadTest, StoredNameLoadsWithoutSpaces) {
    const NameCase& c = GetParam();
    BaseFields fields;
    RecordBytes full = BaseRecord(c.version, fields);
    // Replace the name field of the fixture by the stored bytes of the case.
    const size_t nameField = c.version < 204 ? 10 : fields.name.size() + 1;
    RecordBytes bytes;
    // Keeps the rest of the record from the end of the old name field, so only the name differs
    // from the fixture.
    bytes.Chars(c.stored).Raw(full.Bytes().data() + nameField, full.Size() - nameField);
    auto* geometry = ReadBase(bytes, c.version);
    EXPECT_EQ(std::string(geometry->GetName()), c.expected);
}

// The explicit lengths keep the NULs, which a string built from a plain literal would drop. Two
// cases have no terminator: 48 bytes at 225 yield 47 characters, and 10 bytes at 203 yield 9. The
// last byte is consumed but not kept, as the sentinel in ReadBase confirms. A name made only of
// spaces ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Names, GeometryNameReadTest,
    ::testing::Values(NameCase{225, std::string("my geo 1\0", 9), "mygeo1"},
                      NameCase{225, std::string("   \0", 4), ""},
                      NameCase{225, std::string(48, 'n'), std::string(47, 'n')},
                      NameCase{203, std::string("ab cd\0\0\0\0\0", 10), "abcd"},
                      NameCase{203, std::string("abcdefghij", 10), "abcdefghi"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // The version alone would repeat, as several cases share 225 or 203, so the index makes
        // the test names unique.
        return "Case" + std::to_string(info.index) + "Version" + std::to_string(info.param.version);
    });

TEST_F(GeometryRecordTest, WriterCutsALongNameToFortySevenCharactersAndATerminator) {
    auto* geometry = new CQELGeometry;
    geometry->MakeNameUnique(std::string(47, 'q').c_str());
    StoreArchive archive;
    geometry->Write(archive.Get(), 225);
    const std::vector<uint8_t> bytes = archive.Bytes();
    ASSERT_GT(bytes.size(), 48u);
    // The characters fill offsets 0 to 46 and the terminator follows at 47. That makes 48 bytes,
    // the same limit at which the reader stops in the unterminated case above.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 47), std::string(47, 'q'));
    EXPECT_EQ(bytes[47], 0);
}

// ---- Quality and option words ----------------------------------------------------

TEST_F(GeometryRecordTest, QualitiesOutsideOneToHundredLoadAs75) {
    struct Case {
        uint32_t word;
        int mainQuality;
        int mobileQuality;
    };
    // The low half of the word is the main quality and the high half the mobile one, and each is
    // judged separately. In the first case 0 and 101 both fall just outside the range and load as
    // 75; in the second, 100 and 1 are the limits themselves and stay.
    for (const Case& c : {Case{0 | (101u << 16), 75, 75}, Case{100 | (1u << 16), 100, 1},
                          Case{0xFFFF | (0xFFFFu << 16), 75, 75}}) {
        BaseFields fields;
        fields.qualities = c.word;
        auto* geometry = ReadBase(BaseRecord(225, fields), 225);
        EXPECT_EQ(geometry->GetMainQuality(), c.mainQuality) << std::hex << c.word;
        EXPECT_EQ(CQELMain::GetMobileCompression(), c.mobileQuality) << std::hex << c.word;
    }
}

// A damaged file's stroke width loads as the widest stroke a geometry
// holds; every width up to it, and a negative one, loads as stored.
TEST_F(GeometryRecordTest, StrokeWidthsAboveTheWidestLoadAsTheWidest) {
    struct Case {
        int32_t stored;
        int32_t loaded;
    };
    // 256 and 257 lie on the two sides of the limit, and INT32_MAX is the largest value the field
    // can hold. The limit works only upwards, so -5 passes through.
    for (const Case& c : {Case{4, 4}, Case{-5, -5}, Case{256, 256}, Case{257, 256}, Case{2050, 256},
                          Case{INT32_MAX, 256}}) {
        BaseFields fields;
        fields.strokeWidth = c.stored;
        auto* geometry = ReadBase(BaseRecord(225, fields), 225);
        EXPECT_EQ(geometry->GetStrokeWidth(), c.loaded) << c.stored;
        // Ties the constant to the number written in the cases, so whoever changes the limit has
        // to revisit them.
        EXPECT_EQ(CQELGeometry::kMaxStrokeWidth, 256);
    }
}

TEST_F(GeometryRecordTest, WriterPacksMediaOptionsAndQualitiesIntoHalves) {
    // Motion stays off in this geometry, so no count or entries are stored and the format word
    // follows the integers directly. With motion on, the offset computed below would be wrong.
    auto* geometry = new CQELGeometry;
    geometry->SetMediaOption(false, 1);
    geometry->SetMediaOption(true, 0);
    geometry->SetMainQuality(90);
    CQELMain::SetMobileCompression(20);
    StoreArchive archive;
    geometry->Write(archive.Get(), 225);
    const std::vector<uint8_t> bytes = archive.Bytes();
    // name "geo0", NUL, 7 ints, 2 doubles, 2 ints, 3 bytes, 2 ints, 3 ints, 2 ints, format word
    const size_t options = 5 + 28 + 16 + 8 + 3 + 8 + 12 + 8 + 4;
    uint32_t mediaOptions = 0;
    uint32_t qualities = 0;
    // The sum above comes to 92, so the media options are at offset 92 and the qualities at 96.
    // Copying the bytes avoids reading an integer through a pointer that may not be aligned.
    std::memcpy(&mediaOptions, bytes.data() + options, 4);
    std::memcpy(&qualities, bytes.data() + options + 4, 4);
    // The option set with false goes into the low half and the one set with true into the high
    // half, so 1 and 0 give 0x00000001.
    EXPECT_EQ(mediaOptions, 0x00000001u);
    EXPECT_EQ(qualities, 90u | (20u << 16));
}

// ---- Appended names ----------------------------------------------------------------

TEST_F(GeometryRecordTest, AppendedNameThatIsTakenGetsANewOnePlainLoadKeepsIt) {
    new CQELGeometry; // geo0
    auto* existing = new CQELGeometry;
    existing->SetName("Shape7");
    BaseFields fields;

    // A non-zero offset, here 2, is what makes the next read an append. The stored "Shape7" is
    // then already taken and becomes "Shape8".
    CQELMain::SetAppendOffset(kRegistryGeometries, CQELGeometry::GetCount());
    // Raised before the read so that the later check can tell whether the reader left the flag as
    // it found it.
    CQELGeometry::SetLoading(true);
    auto* appended = ReadBase(BaseRecord(225, fields), 225);
    EXPECT_STREQ(appended->GetName(), "Shape8");
    EXPECT_TRUE(CQELGeometry::IsLoading()) << "the reader puts the loading flag back";

    // With the offset back at 0 the same bytes count as a plain load, and the name stays "Shape7"
    // although another geometry already has it.
    CQELMain::SetAppendOffset(kRegistryGeometries, 0);
    auto* loaded = ReadBase(BaseRecord(225, fields), 225);
    EXPECT_STREQ(loaded->GetName(), "Shape7");
    // The flag is class-wide and would otherwise stay raised after this test.
    CQELGeometry::SetLoading(false);
}

// ---- Damaged records ------------------------------------------------------------------

TEST_F(GeometryRecordTest, DamagedCountsAndSizesAreRefusedBeforeAnythingIsAllocated) {
    // A motion count of 2 and a block size of INT32_MIN are the neutral values that leave the
    // fixture's bytes alone, so each case damages just one thing.
    struct Case {
        const char* what;
        int32_t motionCount;
        int32_t blockSize; // INT32_MIN: as the fixture computes it
        std::string text;
    };
    const std::vector<Case> cases = {
        {"negative motion count", -1, INT32_MIN, "x"},
        {"motion count beyond the bytes", 0x7FFFFFFF, INT32_MIN, "x"},
        {"motion count one entry too many", 3, INT32_MIN, "x"},
        {"negative data block", 2, -4, "x"},
        {"data block beyond the bytes", 2, 0x7FFFFFF0, "x"},
        {"text longer than its block", 2, 3, "longer text"},
    };
    for (const Case& c : cases) {
        // Each case creates a geometry whose reading breaks off, so the model is emptied before
        // the next one.
        CQELMain::ResetModelForTests();
        BaseFields fields;
        fields.extraAttributes = c.text;
        fields.data.clear();
        RecordBytes record = BaseRecord(225, fields);
        std::vector<uint8_t> bytes = record.Bytes();
        // Patch the count and the block size where the table puts them.
        const size_t motionCountAt = fields.name.size() + 1 + 28 + 16 + 8 + 3 + 8 + 12 + 8;
        // For "Shape7" the count lies at offset 7 + 83 = 90. The fixture already stores two
        // entries, so 2 needs no patch.
        if (c.motionCount != 2)
            std::memcpy(bytes.data() + motionCountAt, &c.motionCount, 4);
        // Skips the count, two entries of 96 bytes each and the four 4-byte words of picture
        // settings: 90 + 4 + 192 + 16 = 302.
        const size_t blockAt = motionCountAt + 4 + 2 * 96 + 16;
        if (c.blockSize != INT32_MIN)
            std::memcpy(bytes.data() + blockAt, &c.blockSize, 4);
        // Leaves room for three entries less one byte, so the count is wrong by the smallest
        // possible amount and the bounds check must be exact.
        if (c.motionCount == 3)
            bytes.resize(motionCountAt + 4 + 3 * 96 - 1);

        LoadArchive archive(bytes);
        auto* geometry = new CQELGeometry;
        // A try block is used instead of EXPECT_THROW because the cause has to be checked too. Any
        // other exception, such as a failed allocation for a huge count, is not caught here and
        // fails the test.
        try {
            geometry->Read(archive.Get(), 225);
            ADD_FAILURE() << c.what << ": no archive exception";
        } catch (const CArchiveException& exception) {
            EXPECT_EQ(exception.m_cause, CArchiveException::endOfFile) << c.what;
        }
    }
}

TEST_F(GeometryRecordTest, ReadingFromAStoringArchiveRaisesTheArchiveException) {
    auto* geometry = new CQELGeometry;
    StoreArchive archive;
    EXPECT_THROW(geometry->Read(archive.Get(), 225), CArchiveException);
    EXPECT_THROW(geometry->ReadTrailer(archive.Get(), 225), CArchiveException);
    // One integer is enough content, since Write has to refuse the archive for its direction and
    // not for what it holds.
    LoadArchive loading(RecordBytes().Int32(0));
    EXPECT_THROW(geometry->Write(loading.Get(), 225), CArchiveException);
}
