// The text record after the base record, laid out by hand for the versions
// that change it; damaged counts fail before anything is allocated.
#include "model/content/text/Text.h"
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryTestSupport.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Written right after a record and read back after it, so a reader that takes one byte too few or
// too many is caught by the next integer.
constexpr int32_t kSentinel = 0x7E57C0DE;

// Members stand in stored order, except that the text's length is derived from the text. Capacity
// 40 differs from the 16 characters of the text, so a reader that swaps the two counts shows up.
struct TextFields {
    int32_t capacity = 40;
    int32_t kind = CQELText::kKindGenericCode;
    uint32_t color = 0x00102030;
    uint32_t effects = 5;
    uint32_t alignWord = 0x00220003;
    std::string face = "Verdana";
    int32_t fontSize = 14;
    int32_t storedWord = 0;
    uint32_t flags = 0x00A40000;
    int32_t streamFormat = 1;
    int32_t reserved1 = 77;
    int32_t placement = 2;
    int32_t reserved2 = 88;
    std::string text = "p { color: red }";
};

// Fields 1 to 14 of the record as the version has them.
RecordBytes TextRecord(int version, const BaseFields& base, const TextFields& f) {
    RecordBytes bytes = BaseRecord(version, base);
    // The two lengths count differently: the text's length leaves out its NUL (16 here), while the
    // face's length includes it (7 + 1 = 8 for Verdana).
    bytes.Int32(f.capacity)
        .Int32(int32_t(f.text.size()))
        .Int32(f.kind)
        .Word(f.color)
        .Word(f.effects)
        .Word(f.alignWord)
        .Int32(int32_t(f.face.size()) + 1);
    // Below version 48 the face's length is still in the record but its characters are not.
    if (version >= 48)
        bytes.NulText(f.face);
    bytes.Int32(f.fontSize).Int32(f.storedWord);
    // The version gates add up: a record of 224 has the flags and the stream format but no
    // placement, and one of 200 has only the flags.
    if (version >= 191)
        bytes.Word(f.flags);
    if (version >= 223)
        bytes.Int32(f.streamFormat).Int32(f.reserved1);
    if (version >= 225)
        bytes.Int32(f.placement).Int32(f.reserved2).Int32(0).Int32(0);
    // Below 190 an empty text still takes up its NUL; from 190 it takes no bytes at all.
    if (!f.text.empty() || version < 190)
        bytes.NulText(f.text);
    return bytes;
}

class TextRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
    // A new text that has read the bytes, which must end where the record
    // ends.
    static CQELText* Read(const RecordBytes& record, int version) {
        // The sentinel goes onto a copy, because the caller later compares the size of its own
        // record with what the text writes.
        RecordBytes bytes = record;
        bytes.Int32(kSentinel);
        LoadArchive archive(bytes);
        // The caller owns the returned text and deletes it.
        auto* text = new CQELText(0);
        EXPECT_EQ(text->ReadRecord(archive.Get(), version, 0), 0);
        EXPECT_EQ(ReadInt(archive.Get()), kSentinel) << "record length at version " << version;
        return text;
    }
};

} // namespace

TEST_F(TextRecordTest, RecordsOf224And225ReadAndWriteBackByteForByte) {
    // 225 is the first version with a stored placement, so the pair covers both sides of that
    // gate.
    for (int version : {224, 225}) {
        SCOPED_TRACE(version);
        const TextFields fields;
        const RecordBytes record = TextRecord(version, BaseFields{}, fields);
        CQELText* text = Read(record, version);
        EXPECT_EQ(text->GetName(), std::string("Shape7"));
        EXPECT_EQ(text->GetCapacity(), 40);
        EXPECT_EQ(text->GetLength(), int(fields.text.size()));
        EXPECT_STREQ(text->GetText(), fields.text.c_str());
        EXPECT_EQ(text->GetTextKind(), CQELText::kKindGenericCode);
        EXPECT_EQ(text->GetTextColor(), fields.color);
        EXPECT_EQ(text->GetEffects(), fields.effects);
        EXPECT_EQ(text->GetAlignWord(), fields.alignWord);
        EXPECT_STREQ(text->GetFontFace(), "Verdana");
        EXPECT_EQ(text->GetFontSize(), 14);
        EXPECT_EQ(text->GetStoredWord(), 0);
        EXPECT_EQ(text->GetFlags(), fields.flags);
        EXPECT_EQ(text->GetStreamFormat(), 1);
        // 224 keeps the placement of an unremarkable name; 225 stores it.
        EXPECT_EQ(text->GetPlacement(), version == 225 ? 2 : 0);
        // The text is written at the version it was read from, since any other version would give
        // a different layout.
        const std::vector<BYTE> written =
            StoredBytes([&](CArchive& archive) { text->WriteRecord(archive, version, 0); });
        // The base record is the base class's; the text's own part follows
        // it byte for byte.
        const size_t base = BaseRecord(version, BaseFields{}).Size();
        // Equal sizes are asserted first, because the comparison below steps past the base part in
        // both buffers and needs both to reach that far.
        ASSERT_EQ(written.size(), record.Size());
        EXPECT_EQ(
            std::vector<BYTE>(written.begin() + std::ptrdiff_t(base), written.end()),
            std::vector<BYTE>(record.Bytes().begin() + std::ptrdiff_t(base), record.Bytes().end()));
        delete text;
    }
}

TEST_F(TextRecordTest, OlderVersionsTakeTheDefaultsOfTheirMissingFields) {
    // The expected values after reading; the stored ones are the defaults of TextFields apart from
    // the name and the kind.
    struct Case {
        int version;
        int kind;
        const char* name;
        int placement;
        DWORD flags;
        const char* face;
        int fontSize;
    };
    // Flags are 0x3420000 where the record has none (47 and 189), otherwise the stored 0xA40000.
    // At 224 a generic code text gets its placement from certain names: TOPMOST gives 3, BOTTOM
    // gives nothing. The same name on an HTML body is ignored, and at 225 the stored 2 wins over
    // the name.
    for (const Case& c : {
             Case{47, CQELText::kKindRichText, "old", 0, 0x3420000, "Ariel", 14},
             Case{189, CQELText::kKindCounter, "old", 0, 0x3420000, "Verdana", 14},
             Case{200, CQELText::kKindTitle, "old", 0, 0xA40000, "Verdana", 19},
             Case{222, CQELText::kKindTitle, "old", 0, 0xA40000, "Verdana", 14},
             Case{224, CQELText::kKindGenericCode, "TOPMOST", 3, 0xA40000, "Verdana", 14},
             Case{224, CQELText::kKindGenericCode, "BOTTOMMOST2", 4, 0xA40000, "Verdana", 14},
             Case{224, CQELText::kKindGenericCode, "BELOWBODY", 6, 0xA40000, "Verdana", 14},
             Case{224, CQELText::kKindGenericCode, "BOTTOM", 0, 0xA40000, "Verdana", 14},
             Case{224, CQELText::kKindHTMLBody, "BOTTOMMOST2", 0, 0xA40000, "Verdana", 14},
             Case{225, CQELText::kKindGenericCode, "BOTTOMMOST2", 2, 0xA40000, "Verdana", 14},
         }) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.name);
        BaseFields base;
        base.name = c.name;
        TextFields fields;
        // For generic code this stores 0x30003, which must read back as 3.
        fields.kind = c.kind | 0x30000; // only the low 16 bits are the kind
        CQELText* text = Read(TextRecord(c.version, base, fields), c.version);
        EXPECT_EQ(text->GetTextKind(), c.kind);
        EXPECT_EQ(text->GetPlacement(), c.placement);
        EXPECT_EQ(text->GetFlags(), c.flags);
        // Version 47 has no face characters, so the default face appears there instead of the
        // Verdana in the fields.
        EXPECT_STREQ(text->GetFontFace(), c.face);
        // Titles of 191 to 221 stored points, read as pixels at 96 per inch.
        EXPECT_EQ(text->GetFontSize(), c.fontSize);
        // Of the titles, version 200 turns the stored 14 points into 14 * 96 / 72 = 18.67, rounded
        // to 19, while 222 keeps 14.
        delete text;
    }
}

TEST_F(TextRecordTest, AnEmptyTextStoresNoBytesFrom190) {
    TextFields fields;
    fields.text = "";
    fields.capacity = 0;
    // 189 and 190 lie on the two sides of the change in how an empty text is stored; the sentinel
    // in Read shows whether the lone NUL was consumed or rightly not expected.
    for (int version : {189, 190, 225}) {
        SCOPED_TRACE(version);
        CQELText* text = Read(TextRecord(version, BaseFields{}, fields), version);
        EXPECT_STREQ(text->GetText(), "");
        EXPECT_EQ(text->GetCapacity(), 1); // raised above the length
        delete text;
    }
}

TEST_F(TextRecordTest, DamagedCountsFailBeforeAnythingIsAllocated) {
    struct Case {
        const char* what;
        int32_t capacity;
        int32_t length;
        int32_t faceLength;
    };
    // Each case damages one count and leaves the others valid: 16 is the real length of the text
    // and 8 that of the face with its NUL.
    for (const Case& c : {
             Case{"huge length", 40, 0x7FFFFFF0, 8},
             Case{"negative length", 40, -5, 8},
             Case{"huge capacity", 0x7FFFFFFF, 16, 8},
             Case{"negative capacity", -1, 16, 8},
             Case{"huge face length", 40, 16, 0x7FFFFFFF},
         }) {
        SCOPED_TRACE(c.what);
        RecordBytes bytes = BaseRecord(225, BaseFields{});
        // Laid out by hand because TextRecord derives both lengths from the strings and so cannot
        // write a count that disagrees with them.
        bytes.Int32(c.capacity)
            .Int32(c.length)
            .Int32(3)
            .Word(0)
            .Word(0)
            .Word(1)
            .Int32(c.faceLength);
        bytes.NulText("Verdana").Int32(12).Int32(0).Word(0).Int32(1).Int32(0);
        bytes.Int32(0).Int32(0).Int32(0).Int32(0).NulText("p { color: red }");
        LoadArchive archive(bytes);
        // A local text, so its destructor also runs on an object whose read was broken off
        // halfway.
        CQELText text(0);
        EXPECT_THROW(text.ReadRecord(archive.Get(), 225, 0), CArchiveException);
    }
}
