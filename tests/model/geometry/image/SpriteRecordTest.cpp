// The image geometry's record, laid out by hand after the base record of
// each file version the base gates.
#include "imaging/Image.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/image/Sprite.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Holds the image part of a record, the fields that follow the base record. The spare words run
// from 11 to 16, so two fields read in swapped order show up as wrong values. The frame values are
// equal on purpose: the sprite keeps just one value, so a list such as 5, 6 could not come back as
// the same bytes.
struct SpriteFields {
    int32_t image = 1;
    int32_t spareA = 11;
    std::optional<std::string> altText = "Sunset";
    int32_t spareB = 12;
    int32_t spareC = 13;
    int32_t spareD = 14;
    int32_t spareE = 15;
    int32_t frameCount = 2;
    std::vector<int32_t> frames = {8, 8};
    int32_t spareF = 16;
};

// Lays the fields out in stored order: the text stands between spare words A and B, the frame list
// between E and F. An absent text is passed on as null, which is a different state from an empty
// one.
RecordBytes SpriteRecord(const SpriteFields& f) {
    RecordBytes bytes;
    bytes.Int32(f.image).Int32(f.spareA);
    bytes.Counted(f.altText ? f.altText->c_str() : nullptr);
    bytes.Int32(f.spareB).Int32(f.spareC).Int32(f.spareD).Int32(f.spareE);
    // The count comes from its own field and not from the size of the list, so a test can store a
    // count that disagrees with the frames, such as -2 with none.
    bytes.Int32(f.frameCount);
    for (int32_t frame : f.frames)
        bytes.Int32(frame);
    return bytes.Int32(f.spareF);
}

// Base fields the writer reproduces: true extents, the index the geometry
// takes after element 0.
BaseFields Base() {
    BaseFields fields;
    fields.name = "Photo";
    fields.index = 1;
    // Derived from the edges, so size and rectangle cannot contradict each other if the default
    // edges change.
    fields.width = fields.right - fields.left;
    fields.height = fields.bottom - fields.top;
    return fields;
}

// Gives each test a model with element 0 and three pictures at table positions 0 to 2. Creation
// order is what fixes the positions, so a stored position of 1 has to give m_pictures[1].
class SpriteRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
        for (int i = 0; i < 3; ++i)
            m_pictures.push_back(
                new CImage(("/pictures/p" + std::to_string(i) + ".png").c_str(), -1, TRUE, FALSE));
    }

    std::vector<CImage*> m_pictures;
};

} // namespace

// Reads one record per version, then writes it back where the version allows. The image part is
// the same for all versions; just the base record in front of it varies.
TEST_F(SpriteRecordTest, EveryVersionReadsItsRecordAndWritesTheSameBytes) {
    for (int version : {202, 203, 206, 207, 214, 224, 225}) {
        SCOPED_TRACE(version);
        const RecordBytes record =
            RecordBytes().Append(BaseRecord(version, Base())).Append(SpriteRecord(SpriteFields()));
        auto* sprite = new CQELSprite;
        LoadArchive archive(record);
        ASSERT_EQ(sprite->ReadRecord(archive.Get(), version, 0), 0);
        // A base record read with the wrong layout for its version would start the image part at
        // the wrong offset, and bytes would be left over or run short.
        EXPECT_EQ(archive.BytesLeft(), 0u);
        EXPECT_STREQ(sprite->GetName(), "Photo");
        EXPECT_EQ(sprite->GetImage(), m_pictures[1]);
        EXPECT_STREQ(sprite->GetImagePath(), "/pictures/p1.png");
        EXPECT_STREQ(sprite->GetAltText(), "Sunset");
        // Index 0 is spare word A with 11 and index 5 is F with 16; the sprite numbers them in one
        // run although the text and the frame list separate them in the record.
        for (int i = 0; i < CQELSprite::kSpareWordCount; ++i)
            EXPECT_EQ(sprite->GetSpareWord(i), 11 + i);
        EXPECT_EQ(sprite->GetFrameCount(), 2);
        EXPECT_EQ(sprite->GetFrameValue(), 8);
        // The project file is written at 224 or 225 only; the base record of
        // older versions (a ten-byte name, the spare ints of 207) is read, not
        // written.
        if (version >= 214) {
            EXPECT_EQ(StoredBytes([&](CArchive& out) {
                          EXPECT_EQ(sprite->WriteRecord(out, version, 0), 0);
                      }),
                      record.Bytes());
        }
        // Deleted before the next version, since the next sprite must take index 1 again for its
        // written bytes to equal the record.
        delete sprite;
    }
}

// Checks how the stored position and the append offset combine, against a table of three pictures.
TEST_F(SpriteRecordTest, StoredPicturePositionSelectsAPictureOrNone) {
    struct Case {
        int32_t stored;
        int appendOffset;
        int expected; // -1: no picture
    };
    // Negative positions mean no picture, also when a project is appended;
    // positions past the table give none.
    for (const Case& c :
         {Case{0, 0, 0}, Case{2, 0, 2}, Case{3, 0, -1}, Case{-1, 0, -1}, Case{0, 1, 1},
          Case{1, -4, 1}, Case{2, 1, -1}, Case{-1, 2, -1}, Case{INT32_MAX, 2, -1}}) {
        // The offset is static state that the read consults, so it is set first. 0 + 1 gives
        // picture 1 and 2 + 1 = 3 is past the table. A stored -1 with offset 2 gives none, though
        // the sum would be 1, so the sign is judged before adding. Offset -4 leaves position 1 as
        // it is, and INT32_MAX + 2 must not wrap round to a usable position.
        CQELMain::SetAppendOffset(kRegistryImages, c.appendOffset);
        SpriteFields fields;
        fields.image = c.stored;
        const RecordBytes record =
            RecordBytes().Append(BaseRecord(225, Base())).Append(SpriteRecord(fields));
        CQELSprite sprite;
        LoadArchive archive(record);
        ASSERT_EQ(sprite.ReadRecord(archive.Get(), 225, 0), 0);
        EXPECT_EQ(sprite.GetImage(), c.expected < 0 ? nullptr : m_pictures[size_t(c.expected)])
            << c.stored << " + " << c.appendOffset;
    }
    // The offset outlives the sprites, so it goes back to 0 to keep later reads from being
    // shifted.
    CQELMain::SetAppendOffset(kRegistryImages, 0);
}

// Writes a sprite that never had a picture, reads it back into a second one, and then compares the
// stored tail itself.
TEST_F(SpriteRecordTest, AGeometryWithoutPictureIsStoredAsNoneAndComesBackWithout) {
    CQELSprite sprite;
    sprite.SetName("Empty");
    const std::vector<BYTE> bytes =
        StoredBytes([&](CArchive& out) { ASSERT_EQ(sprite.WriteRecord(out, 225, 0), 0); });
    LoadArchive archive(bytes);
    CQELSprite loaded;
    ASSERT_EQ(loaded.ReadRecord(archive.Get(), 225, 0), 0);
    EXPECT_EQ(loaded.GetImage(), nullptr) << "not the first picture of the table";
    // The picture position follows the base record: -1, spare word A, no
    // text, spare words B to E, one frame of value 1, spare word F.
    const RecordBytes tail = RecordBytes()
                                 .Int32(-1)
                                 .Int32(0)
                                 .Int32(0)
                                 .Int32(0)
                                 .Int32(-1)
                                 .Int32(0)
                                 .Int32(0)
                                 .Int32(1)
                                 .Int32(1)
                                 .Int32(0);
    // Guards the iterator arithmetic below, which would step in front of the buffer if fewer than
    // the ten ints of the tail had been written. The second -1 in the tail is spare word C, whose
    // default is not 0.
    ASSERT_GE(bytes.size(), tail.Size());
    // Compares from the end, so the test does not depend on the length of the base record.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - long(tail.Size()), bytes.end()), tail.Bytes());
}

// Covers the text states and the frame counts at and below zero.
TEST_F(SpriteRecordTest, TextAndFrameListReadAsStoredWithTheLastFrameValueKept) {
    struct Case {
        std::optional<std::string> altText;
        int32_t frameCount;
        std::vector<int32_t> frames;
        const char* expectedText; // null: none
        int32_t frameValue;
    };
    // Frames 5, 6, 7 leave 7, the last one. With a count of 0 or -2 no frame is read and the value
    // stays at its default of 1, while the count itself is kept as stored, even when negative.
    for (const Case& c : {Case{std::nullopt, 3, {5, 6, 7}, nullptr, 7}, Case{"", 0, {}, "", 1},
                          Case{"A picture", -2, {}, "A picture", 1}}) {
        SpriteFields fields;
        fields.altText = c.altText;
        fields.frameCount = c.frameCount;
        fields.frames = c.frames;
        const RecordBytes record =
            RecordBytes().Append(BaseRecord(224, Base())).Append(SpriteRecord(fields));
        CQELSprite sprite;
        LoadArchive archive(record);
        ASSERT_EQ(sprite.ReadRecord(archive.Get(), 224, 0), 0);
        // For the count of -2 this shows that the reader took no frames and still found spare word
        // F directly behind the count.
        EXPECT_EQ(archive.BytesLeft(), 0u);
        // An absent text must come back as null and an empty one as an empty string, so the two
        // need different checks.
        if (c.expectedText)
            EXPECT_STREQ(sprite.GetAltText(), c.expectedText);
        else
            EXPECT_EQ(sprite.GetAltText(), nullptr);
        EXPECT_EQ(sprite.GetFrameCount(), c.frameCount);
        EXPECT_EQ(sprite.GetFrameValue(), c.frameValue);
    }
}

// A length or count larger than the rest of the data must end in an archive exception, not in a
// returned error code.
TEST_F(SpriteRecordTest, LengthsAndCountsBeyondTheDataLeftAreDamage) {
    const RecordBytes base = BaseRecord(225, Base());
    // The text claims 1000 characters and five follow.
    const RecordBytes longText = RecordBytes(base).Int32(0).Int32(0).Int32(1000).Chars("short");
    // The count of 0x10000000 frames of four bytes each would need 1 GiB, while two ints follow
    // it.
    RecordBytes manyFrames = RecordBytes(base).Int32(0).Int32(0).Int32(0);
    manyFrames.Int32(0).Int32(0).Int32(0).Int32(0).Int32(0x10000000).Int32(1).Int32(0);
    for (const RecordBytes* bytes : std::vector<const RecordBytes*>{&longText, &manyFrames}) {
        CQELSprite sprite;
        LoadArchive archive(*bytes);
        EXPECT_THROW(sprite.ReadRecord(archive.Get(), 225, 0), CArchiveException);
    }
}

// Runs an image record through the list reader, which has to pick the class from the stored kind,
// and back through the list writer.
TEST_F(SpriteRecordTest, TheGeometryListReadsImageElementsAndAProjectWithThemFailsNoMore) {
    // The count of 2 includes element 0, which has no record of its own, so a single image record
    // follows.
    const RecordBytes list = RecordBytes()
                                 .Int32(kSectionGeometries)
                                 .Int32(50)
                                 .Int32(2)
                                 .Int32(CQELGeometry::kKindImage)
                                 .Append(BaseRecord(225, Base()))
                                 .Append(SpriteRecord(SpriteFields()))
                                 .Append(Trailer(225, TrailerFields()));
    // Drops the model that SetUp built, so the list is read into an empty one. The pointers in
    // m_pictures must not be used after this.
    CQELMain::ResetModelForTests();
    // The names differ from those of the fixture, so a path of q1 proves that position 1 was
    // looked up in the new table.
    for (int i = 0; i < 2; ++i)
        new CImage(("/pictures/q" + std::to_string(i) + ".png").c_str(), -1, TRUE, FALSE);
    LoadArchive archive(list);
    ASSERT_EQ(SerializeGeometryList(archive.Get(), FALSE, 225, 0), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 2);
    // The cast fails if the reader made a plain geometry for the image kind.
    auto* sprite = dynamic_cast<CQELSprite*>(CQELGeometry::GetAt(1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(sprite->GetImagePath(), "/pictures/q1.png");
    StoreArchive out;
    ASSERT_EQ(SerializeGeometryList(out.Get(), TRUE, 225, 0), 0);
    EXPECT_EQ(out.Bytes(), list.Bytes());
}
