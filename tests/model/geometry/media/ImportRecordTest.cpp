// The embedded-media record, laid out by hand after the base record of each
// file version the base gates.
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/media/Import.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Values for the part of the record that follows the base record. Parameter 2 is empty in both
// lists, between two filled ones, so a reader or writer that packed the parameters together would
// be caught.
struct MediaFields {
    int32_t type = CQELImport::kMediaQuicktime;
    uint32_t playFlags = 0xE;
    std::string path = "/clips/a.mov";
    std::string codebase = "http://example.com/cab";
    std::string classId = "movies";
    std::array<std::string, 3> names = {"loop", "", "volume"};
    std::array<std::string, 3> values = {"true", "", "80"};
};

// Writes the fields in stored order: type, flags, three texts, then the three names and after them
// the three values. An empty text still takes its place in the record, which keeps the later texts
// aligned.
RecordBytes MediaRecord(const MediaFields& f) {
    RecordBytes bytes;
    bytes.Int32(f.type).Word(f.playFlags);
    bytes.LengthText(f.path).LengthText(f.codebase).LengthText(f.classId);
    for (const std::string& name : f.names)
        bytes.LengthText(name);
    // Values come as a block behind the names, so a value belongs to a name by position: "80" is
    // the third value and goes with "volume", the third name.
    for (const std::string& value : f.values)
        bytes.LengthText(value);
    return bytes;
}

BaseFields Base() {
    BaseFields fields;
    fields.name = "Clip";
    fields.index = 1;
    // Width and height are derived from the corners, so the two descriptions of the box in the
    // base record cannot disagree.
    fields.width = fields.right - fields.left;
    fields.height = fields.bottom - fields.top;
    return fields;
}

class ImportRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
        // Stored paths are resolved against the folder of this file: .\media\a.mov becomes
        // /projects/site/media/a.mov, and ..\a.wav becomes /projects/a.wav.
        SetProjectPath("/projects/site/demo.qel");
    }

    // Makes a null text comparable and printable. Null stays distinct from an empty string, which
    // matters because an empty stored path must load as null.
    static const char* Text(const char* text) { return text ? text : "<none>"; }
};

} // namespace

TEST_F(ImportRecordTest, EveryVersionReadsItsRecordAndWritesTheSameBytes) {
    for (int version : {202, 203, 206, 207, 214, 224, 225}) {
        SCOPED_TRACE(version);
        const RecordBytes record =
            RecordBytes().Append(BaseRecord(version, Base())).Append(MediaRecord(MediaFields()));
        auto* media = new CQELImport;
        // Sets a path, and with it the link text, before loading, so the checks below show that
        // reading replaces values already present.
        media->SetPath("old");
        LoadArchive archive(record);
        ASSERT_EQ(media->ReadRecord(archive.Get(), version, 0), 0);
        // Nothing may remain: a base record read at the wrong length for its version would shift
        // the media fields or leave bytes over.
        EXPECT_EQ(archive.BytesLeft(), 0u);
        EXPECT_STREQ(media->GetName(), "Clip");
        EXPECT_EQ(media->GetMediaType(), CQELImport::kMediaQuicktime);
        EXPECT_EQ(media->GetPlayFlags(), 0xEu);
        EXPECT_STREQ(media->GetPath(), "/clips/a.mov");
        // The link text has no field of its own in the record; after loading it equals the path.
        EXPECT_STREQ(media->GetLinkText(), "/clips/a.mov");
        EXPECT_STREQ(media->GetCodebase(), "http://example.com/cab");
        EXPECT_STREQ(media->GetClassId(), "movies");
        EXPECT_STREQ(media->GetParamName(1), "loop");
        EXPECT_EQ(media->GetParamName(2), nullptr) << "an empty text is none";
        EXPECT_STREQ(media->GetParamValue(3), "80");
        // The project file is written at 224 or 225 only; the base record of
        // older versions (a ten-byte name, the spare ints of 207) is read, not
        // written.
        if (version >= 214) {
            // Comparing whole records also covers the empty slot: parameter 2 was loaded as null
            // and has to go out as an empty text again.
            EXPECT_EQ(StoredBytes([&](CArchive& out) {
                          EXPECT_EQ(media->WriteRecord(out, version, 0), 0);
                      }),
                      record.Bytes());
        }
        delete media;
    }
}

TEST_F(ImportRecordTest, StoredPathsAreCutToTheirFirst260CharactersAndProjectPathsResolved) {
    // 7 + 293 gives 300 characters, 40 more than the 260 that are kept.
    const std::string longPath = "/clips/" + std::string(293, 'x');
    struct Case {
        int32_t type;
        std::string stored;
        std::string loaded;
    };
    for (const Case& c :
         {Case{CQELImport::kMediaQuicktime, longPath, longPath.substr(0, 260)},
          Case{CQELImport::kMediaQuicktime, ".\\media\\a.mov", "/projects/site/media/a.mov"},
          Case{CQELImport::kMediaSound, "..\\a.wav", "/projects/a.wav"},
          Case{CQELImport::kMediaIFrame, ".\\media\\a.mov", ".\\media\\a.mov"},
          Case{CQELImport::kMediaVideo, "media\\a.mov", "media\\a.mov"},
          Case{CQELImport::kMediaVideo, "", ""}}) {
        MediaFields fields;
        fields.type = c.type;
        fields.path = c.stored;
        // The 77 behind the record is a marker. It can be read back only if the reader stops
        // exactly at the end of the record, past the 40 characters it dropped.
        const RecordBytes record =
            RecordBytes().Append(BaseRecord(225, Base())).Append(MediaRecord(fields)).Int32(77);
        CQELImport media;
        LoadArchive archive(record);
        ASSERT_EQ(media.ReadRecord(archive.Get(), 225, 0), 0);
        EXPECT_STREQ(Text(media.GetPath()), c.loaded.empty() ? "<none>" : c.loaded.c_str());
        EXPECT_STREQ(Text(media.GetLinkText()), Text(media.GetPath()));
        EXPECT_EQ(ReadInt(archive.Get()), 77) << "the rest of a long path is skipped";
    }
}

TEST_F(ImportRecordTest, RelativePathsOptionStoresThePathRelativeToTheProjectFolder) {
    CQELImport media;
    media.SetName("Clip");
    media.SetPath("/projects/site/media/a.mov");
    MediaFields expected;
    // Type and flags are those of a new element, since the test sets nothing but the name and the
    // path.
    expected.type = CQELImport::kMediaIFrame;
    expected.playFlags = CQELImport::kPlayAutoStart;
    expected.path = ".\\media\\a.mov";
    expected.codebase.clear();
    expected.classId.clear();
    expected.names = {"", "", ""};
    expected.values = {"", "", ""};
    // ASSERT_EQ inside the lambda leaves just the lambda, so after a failed write the test goes on
    // to the size check below.
    const std::vector<BYTE> stored = StoredBytes(
        [&](CArchive& out) { ASSERT_EQ(media.WriteRecord(out, 225, kDocumentRelativePaths), 0); });
    const RecordBytes tail = MediaRecord(expected);
    // Guards the iterator arithmetic that follows: with fewer bytes stored than the tail has, the
    // start would lie before the buffer. Only the tail is compared, as no base record is built
    // here.
    ASSERT_GE(stored.size(), tail.Size());
    EXPECT_EQ(std::vector<BYTE>(stored.end() - long(tail.Size()), stored.end()), tail.Bytes());
    EXPECT_STREQ(media.GetPath(), "/projects/site/media/a.mov") << "the model keeps its path";
}

TEST_F(ImportRecordTest, NegativeOrOverlongLengthsAreDamage) {
    // -1 is no length at all, and 1000 promises far more than the five characters that follow.
    for (int32_t length : {-1, 1000}) {
        const RecordBytes record = RecordBytes()
                                       .Append(BaseRecord(225, Base()))
                                       .Int32(CQELImport::kMediaVideo)
                                       .Int32(0)
                                       .Int32(0)
                                       .Int32(length)
                                       .Chars("short");
        CQELImport media;
        LoadArchive archive(record);
        // Damage is reported by an exception, not by the return value that the other tests compare
        // with 0.
        EXPECT_THROW(media.ReadRecord(archive.Get(), 225, 0), CArchiveException) << length;
    }
}

TEST_F(ImportRecordTest, TheGeometryListReadsMediaElementsWithTheSaveFlags) {
    MediaFields fields;
    fields.path = ".\\media\\a.mov";
    // Holds a single element record, which the test expects to find as element 1 after reading.
    const RecordBytes list = RecordBytes()
                                 .Int32(kSectionGeometries)
                                 .Int32(50)
                                 .Int32(2)
                                 .Int32(CQELGeometry::kKindMedia)
                                 .Append(BaseRecord(225, Base()))
                                 .Append(MediaRecord(fields))
                                 .Append(Trailer(225, TrailerFields()));
    CQELMain::ResetModelForTests();
    SetProjectPath("/projects/site/demo.qel");
    LoadArchive archive(list);
    ASSERT_EQ(SerializeGeometryList(archive.Get(), FALSE, 225, kDocumentRelativePaths), 0);
    // The list hands out base pointers; the cast shows that the stored kind led to a media element
    // being created.
    auto* media = dynamic_cast<CQELImport*>(CQELGeometry::GetAt(1));
    ASSERT_NE(media, nullptr);
    EXPECT_STREQ(media->GetPath(), "/projects/site/media/a.mov");
    StoreArchive out;
    ASSERT_EQ(SerializeGeometryList(out.Get(), TRUE, 225, kDocumentRelativePaths), 0);
    // In memory the path is absolute, so equal bytes mean that writing with the same flag made it
    // relative again.
    EXPECT_EQ(out.Bytes(), list.Bytes());
}
