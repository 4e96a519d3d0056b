/*
 * Checks the font style record: its archive form, comparison, conversion to and from LOGFONTA, and
 * the stack and global styles built on it. Store and Load run the same Exchange method in opposite
 * directions through a memory file, so a test can compare exact bytes, feed in damaged ones or
 * make a round trip. SampleStyle and SampleFont supply known records that the tests then alter.
 * The last test changes shared global styles and must put them back.
 */
#include "model/core/FontStyle.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/TextRender.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The inner block closes and destroys the archive before the file is read, because an archive
// buffers its output and the data could otherwise be incomplete. The byte count comes back through
// the reference.
std::vector<BYTE> Store(CFontStyle& style, int& bytes) {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        style.Exchange(archive, 225, bytes);
        archive.Close();
    }
    return file.Data();
}

// Damaged data makes Exchange throw, and the exception passes through to the test.
CFontStyle Load(const std::vector<BYTE>& data, int& bytes) {
    CMemFile file(data.data(), UINT(data.size()));
    CArchive archive(&file, CArchive::load);
    CFontStyle style;
    style.Exchange(archive, 225, bytes);
    return style;
}

// Size 16 and base size 12 differ on purpose, as do the two halves of the scale words, 0x0140 and
// 0x0180, so that mixed-up fields are noticed.
CFontStyle SampleStyle() {
    return CFontStyle("Arial", 1, 1252, 0x22, 16, 12, 1, 0, 1, 0, CFontStyle::kAlignCentre,
                      0x00336699, 0, 0x01400180);
}

// Members not set here stay zero. Height keeps the caller's sign, since a platform font may give
// it as negative.
LOGFONTA SampleFont(LONG height, LONG weight) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = 1;
    font.lfUnderline = 0;
    font.lfStrikeOut = 1;
    font.lfCharSet = 2;
    font.lfPitchAndFamily = 0x31;
    std::strcpy(font.lfFaceName, "Courier New");
    return font;
}

} // namespace

TEST(FontStyle, NewStyleHasEmptyFaceZeroesAndUnitScales) {
    CFontStyle style;
    EXPECT_STREQ(style.GetFace(), "");
    EXPECT_EQ(style.size, 0);
    EXPECT_EQ(style.alignment, 0);
    EXPECT_EQ(style.scaleWords, 0x00010001);
    EXPECT_TRUE(style.HasEqualScaleHalves());
}

TEST(FontStyle, ArchiveFormIsFaceLengthWordFaceWithTerminatorAndThirteenIntegers) {
    CFontStyle style = SampleStyle();
    int bytes = 0;
    std::vector<BYTE> stored = Store(style, bytes);

    // The stored length counts the terminator, so "Arial" is written as 6 and takes six
    // characters. With 4 bytes for the length and 13 * 4 = 52 for the integers, the record has 4 +
    // 6 + 52 = 62 bytes.
    std::vector<BYTE> expected = RecordBytes()
                                     .Int32(6)
                                     .Chars(std::string("Arial", 6))
                                     .Int32(1)
                                     .Int32(1252)
                                     .Int32(0x22)
                                     .Int32(16)
                                     .Int32(12)
                                     .Int32(1)
                                     .Int32(0)
                                     .Int32(1)
                                     .Int32(0)
                                     .Int32(2)
                                     .Int32(0x00336699)
                                     .Int32(0)
                                     .Int32(0x01400180)
                                     .Bytes();
    EXPECT_EQ(stored, expected);
    // "Arial" takes 62 bytes: the face length plus 57.
    EXPECT_EQ(bytes, 62);
    EXPECT_EQ(style.GetRecordSize(), 62);
    // An empty face still stores its terminator: 4 + 1 + 52 = 57.
    EXPECT_EQ(CFontStyle().GetRecordSize(), 57);
}

TEST(FontStyle, RoundTripKeepsEveryField) {
    CFontStyle style = SampleStyle();
    int written = 0;
    std::vector<BYTE> stored = Store(style, written);
    int read = 0;
    CFontStyle loaded = Load(stored, read);
    EXPECT_EQ(read, written);
    EXPECT_TRUE(loaded.Equals(style));
}

TEST(FontStyle, NegativeFaceLengthReadsAsEmptyFace) {
    RecordBytes data;
    data.Int32(-4);
    // Numbering the integers from 1 to 13 shows that no byte was skipped for the face: the first
    // lands in charSet and the last in scaleWords. The count is 4 + 52 = 56, one below an empty
    // stored face, as there is no terminator.
    for (int i = 0; i < 13; ++i)
        data.Int32(i + 1);
    int bytes = 0;
    CFontStyle loaded = Load(data.Bytes(), bytes);
    EXPECT_STREQ(loaded.GetFace(), "");
    EXPECT_EQ(loaded.charSet, 1);
    EXPECT_EQ(loaded.scaleWords, 13);
    EXPECT_EQ(bytes, 56);
}

TEST(FontStyle, DamagedFaceLengthIsAReadFailure) {
    struct Case {
        const char* what;
        int32_t length;
        size_t faceBytes;
    };
    // In the first row all 33 bytes are present, so the failure comes from the 32-byte field. In
    // the second the length would fit, but just 5 of 20 bytes follow.
    const Case cases[] = {
        {"longer than the face field", 33, 33},
        {"beyond the bytes left", 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBytes data;
        data.Int32(c.length).Chars(std::string(c.faceBytes, 'x'));
        int bytes = 0;
        EXPECT_THROW(Load(data.Bytes(), bytes), CArchiveException);
    }
}

TEST(FontStyle, FaceWithoutTerminatorIsCutToTheField) {
    RecordBytes data;
    // A length of 32 is still accepted. The last place is needed for the terminator, so 31
    // characters remain, while the count covers all that was read: 4 + 32 + 52 = 88.
    data.Int32(32).Chars(std::string(32, 'F'));
    for (int i = 0; i < 13; ++i)
        data.Int32(0);
    int bytes = 0;
    CFontStyle loaded = Load(data.Bytes(), bytes);
    EXPECT_EQ(std::string(loaded.GetFace()), std::string(31, 'F'));
    EXPECT_EQ(bytes, 88);
}

TEST(FontStyle, StylesDifferingOnlyInCodePageAreNotEqualAndStayUnchanged) {
    CFontStyle first = SampleStyle();
    CFontStyle second = SampleStyle();
    second.codePage = 1251;
    EXPECT_FALSE(first.Equals(second));
    EXPECT_TRUE(first.Differs(second));
    // Comparing must not alter either side, so both code pages are read again afterwards.
    EXPECT_EQ(first.codePage, 1252);
    EXPECT_EQ(second.codePage, 1251);
}

TEST(FontStyle, EqualityComparesTheFaceWithCase) {
    CFontStyle first = SampleStyle();
    CFontStyle second = SampleStyle();
    second.SetFace("arial");
    EXPECT_FALSE(first.Equals(second));
    // IsFace ignores case where Equals does not, so the two cannot replace each other.
    EXPECT_TRUE(second.IsFace("ARIAL"));
}

TEST(FontStyle, PlatformFontGivesSizesAndBoldOnlyForWeight700) {
    struct Case {
        LONG weight;
        int32_t bold;
    };
    // Bold is an exact match on 700, not a threshold: the heavier 800 gives 0. The height loses
    // its sign, and -1 for alignment and code page becomes 0 because a new style has no earlier
    // value to keep.
    for (const Case c : {Case{700, 1}, Case{800, 0}, Case{400, 0}}) {
        SCOPED_TRACE(c.weight);
        CFontStyle style(SampleFont(-16, c.weight), 0x112233, -1, -1);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.size, 16);
        EXPECT_EQ(style.baseSize, 16);
        EXPECT_EQ(style.alignment, 0);
        EXPECT_EQ(style.codePage, 0);
        EXPECT_EQ(style.italic, 1);
        EXPECT_EQ(style.strikeOut, 1);
        EXPECT_EQ(style.charSet, 2);
        EXPECT_EQ(style.pitchAndFamily, 0x31);
        EXPECT_EQ(style.color, 0x112233);
        EXPECT_STREQ(style.GetFace(), "Courier New");
        EXPECT_EQ(style.scaleWords, 0x00010001);
    }
}

TEST(FontStyle, SetFromPlatformFontKeepsAlignmentCodePageAndHiddenForMinusOne) {
    CFontStyle style = SampleStyle();
    style.hidden = 1;
    // On an existing style, -1 means keep the current value, unlike in the constructor. The hidden
    // flag is not a parameter and survives as well.
    style.Set(SampleFont(20, 700), 5, -1, -1);
    EXPECT_EQ(style.alignment, CFontStyle::kAlignCentre);
    EXPECT_EQ(style.codePage, 1252);
    EXPECT_EQ(style.hidden, 1);
    EXPECT_EQ(style.size, 20);
    style.Set(SampleFont(20, 700), 5, CFontStyle::kAlignRight, 850);
    EXPECT_EQ(style.alignment, CFontStyle::kAlignRight);
    EXPECT_EQ(style.codePage, 850);
}

TEST(FontStyle, SetFromPlatformFontResetsTheScaleWords) {
    CFontStyle style = SampleStyle();
    ASSERT_EQ(style.scaleWords, 0x01400180);
    style.Set(SampleFont(20, 400), 5, -1, -1);
    EXPECT_EQ(style.scaleWords, 0x00010001);
    // Apart from the alignment and code page named here, nothing of the old style may remain, or
    // the two would differ.
    EXPECT_TRUE(style.Equals(CFontStyle(SampleFont(20, 400), 5, CFontStyle::kAlignCentre, 1252)));
}

TEST(FontStyle, ToPlatformFontLeavesOtherMembersAsTheCallerSetThem) {
    CFontStyle style = SampleStyle();
    LOGFONTA font{};
    font.lfWidth = 9;
    font.lfQuality = 4;
    int colour = 0;
    int alignment = 0;
    int codePage = 0;
    style.ToLogFont(font, colour, alignment, codePage);
    // The width stays at 9, but the quality is overwritten with 0. The height is taken from the
    // base size, 12, not from size, 16, and bold becomes weight 700.
    EXPECT_EQ(font.lfWidth, 9);
    EXPECT_EQ(font.lfQuality, 0);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(colour, 0x00336699);
    EXPECT_EQ(alignment, CFontStyle::kAlignCentre);
    EXPECT_EQ(codePage, 1252);
}

TEST(FontStyle, FamilySuffixFollowsBitsFourToSeven) {
    struct Case {
        int32_t pitchAndFamily;
        const char* suffix;
    };
    // The low bits stay at 2 throughout, so the upper half of the byte decides: 0x22 has 2 there
    // and gives sans-serif. Values above 5, such as 0x62 and 0xF2, give no suffix.
    const Case cases[] = {
        {0x02, ""},
        {0x12, ", serif"},
        {0x22, ", sans-serif"},
        {0x32, ", monospace"},
        {0x42, ", cursive"},
        {0x52, ", fantasy"},
        {0x62, ""},
        {0xF2, ""},
    };
    for (const Case& c : cases) {
        CFontStyle style;
        style.pitchAndFamily = c.pitchAndFamily;
        EXPECT_STREQ(style.GetFamilySuffix(), c.suffix) << c.pitchAndFamily;
    }
}

TEST(FontStyle, FaceSetterRefusesNamesThatDoNotFit) {
    CFontStyle style = SampleStyle();
    // The field holds 31 characters and a terminator. A longer name is refused whole, not cut as
    // it is when read from an archive, and the old face stays.
    EXPECT_FALSE(style.SetFace(std::string(32, 'n').c_str()));
    EXPECT_STREQ(style.GetFace(), "Arial");
    EXPECT_TRUE(style.SetFace(std::string(31, 'n').c_str()));
    EXPECT_EQ(std::string(style.GetFace()), std::string(31, 'n'));
}

TEST(FontStyle, ClearEffectsKeepsFaceSizeAndColour) {
    CFontStyle style = SampleStyle();
    style.underline = 1;
    style.strikeOut = 1;
    style.ClearEffects();
    // The base size is cleared from 12 along with the effects, although size keeps its 16.
    EXPECT_EQ(style.baseSize, 0);
    EXPECT_EQ(style.bold, 0);
    EXPECT_EQ(style.underline, 0);
    EXPECT_EQ(style.italic, 0);
    EXPECT_EQ(style.strikeOut, 0);
    EXPECT_EQ(style.size, 16);
    EXPECT_EQ(style.color, 0x00336699);
}

TEST(FontStyleStack, PopOfEmptyStackLeavesTheRecord) {
    CStack stack;
    CFontStyle pushed = SampleStyle();
    PushFontStyle(stack, pushed);
    CFontStyle into;
    PopFontStyle(stack, into);
    EXPECT_TRUE(into.Equals(pushed));
    // The stack is already empty here, so the marker 99 must survive two more pops without an
    // error.
    into.size = 99;
    PopFontStyle(stack, into);
    PopFontStyle(stack, into);
    EXPECT_EQ(into.size, 99);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(FontStyleStack, PopsComeBackInReverseOrderOfPushes) {
    CStack stack;
    CFontStyle first = SampleStyle();
    CFontStyle second = SampleStyle();
    second.size = 40;
    PushFontStyle(stack, first);
    PushFontStyle(stack, second);
    // Later changes to the pushed record do not reach the stack's copy.
    second.size = 41;
    CFontStyle into;
    EXPECT_EQ(PopFontStyle(stack, into).size, 40);
    EXPECT_EQ(PopFontStyle(stack, into).size, 16);
}

TEST(FontStyleGlobals, WriterStylesStartFromTheirFacesAndFollowTheDefault) {
    // These checks read the starting values of the globals, so they hold only if earlier tests
    // restored whatever they changed.
    EXPECT_STREQ(BaseStyle.GetFace(), "Times New Roman");
    EXPECT_EQ(BaseStyle.charSet, 1);
    EXPECT_STREQ(PlainStyle.GetFace(), "Times New Roman");
    EXPECT_STREQ(CurrentStyle.GetFace(), "");
    EXPECT_EQ(CurrentStyle.charSet, 1);

    const CFontStyle savedDefault = DefaultTextStyle;
    const CFontStyle savedBase = BaseStyle;
    DefaultTextStyle = SampleStyle();
    ResetWriterFontStyle();
    EXPECT_TRUE(BaseStyle.Equals(DefaultTextStyle));
    // The checks above use EXPECT, which carries on after a failure, so this restore is reached
    // either way. An ASSERT before it could leave the sample style behind for later tests.
    DefaultTextStyle = savedDefault;
    BaseStyle = savedBase;
}
