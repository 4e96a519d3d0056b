// The text object: kinds and their defaults, placements, the text buffer and
// the box.
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Element 0 is taken before each test body runs, so the texts a test makes never are the first
// element of the model.
class TextTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
};

// Copies by the recorded length instead of stopping at the NUL, so a length that is wrong in
// either direction changes the result.
std::string Stored(const CQELText& text) {
    return std::string(text.GetText(), size_t(text.GetLength()));
}

} // namespace

TEST_F(TextTest, NewTextsTakeTheDefaultsOfTheirKind) {
    struct Case {
        int kind;
        const char* typeName;
        const char* namePrefix;
        int fontSize;
        DWORD flags;
        DWORD transformFlags;
        int placement;
        int renderMode;
    };
    // Kind -1 gets the same defaults as title kind 1. The transform flags of titles are those of
    // the other kinds plus the bits 0x28: 1814 + 40 = 1854. Only the HTML header starts out with a
    // placement.
    for (const Case& c : {
             Case{0, "Counter Text", "counter", 12, 0x3FA0000, 1814, 0, 1},
             Case{1, "Title", "title", 24, 0x3FA0000, 1854, 0, 1},
             Case{-1, "Title", "title", 24, 0x3FA0000, 1854, 0, 1},
             Case{2, "Rich Text", "rtf", 12, 0x3FA0000, 1814, 0, 2},
             Case{3, "Generic Code", "code", 12, 0, 1814, 0, 2},
             Case{4, "SVG Code", "code", 12, 0, 1814, 0, 1},
             Case{5, "HTML Body", "code", 12, 0, 1814, 0, 1},
             Case{6, "HTML Header", "header", 12, 0, 1814, 1, 1},
         }) {
        SCOPED_TRACE(c.kind);
        auto* text = new CQELText(c.kind);
        // Named with the counter as it stood before the base took its number.
        const std::string expectedName =
            c.namePrefix + std::to_string(CQELGeometry::GetNameCounter() - 1);
        // If the counter stands at 7, the constructor leaves it at 8 and a title is called title7.
        EXPECT_EQ(text->GetName(), expectedName);
        EXPECT_STREQ(text->GetTypeName(), c.typeName);
        EXPECT_EQ(text->GetKind(), CQELGeometry::kKindText);
        EXPECT_EQ(text->GetFontSize(), c.fontSize);
        EXPECT_EQ(text->GetFlags(), c.flags);
        EXPECT_EQ(text->GetTransformFlags(), c.transformFlags);
        EXPECT_EQ(text->GetPlacement(), c.placement);
        EXPECT_EQ(text->GetRenderMode(), c.renderMode);
        EXPECT_STREQ(text->GetFontFace(), "Times New Roman");
        EXPECT_STREQ(text->GetText(), "");
        // No capacity is recorded yet, but GetText still gives an empty string and not null.
        EXPECT_EQ(text->GetCapacity(), 0);
        EXPECT_EQ(text->GetAlignWord(), 1u);
        EXPECT_EQ(text->GetStoredWord(), 8);
        // The box is centred on the origin: 500 by 40 gives -250 to 250 and -20 to 20.
        const RECT box = text->GetBoundRect();
        EXPECT_EQ(box.left, -250);
        EXPECT_EQ(box.top, -20);
        EXPECT_EQ(box.right, 250);
        EXPECT_EQ(box.bottom, 20);
        EXPECT_EQ(text->GetWidth(), 500);
        EXPECT_EQ(text->GetHeight(), 40);
        // Even without text there is one line record, at the top left corner of the box.
        ASSERT_EQ(text->GetLines().GetSize(), 1);
        EXPECT_EQ(text->GetLines()[0].charIndex, 0);
        EXPECT_EQ(text->GetLines()[0].y, -20);
        EXPECT_EQ(text->GetLines()[0].x, -250);
    }
    EXPECT_STREQ(CQELText::GetTypeNameOfKind(9), "Unknown Text");
}

TEST_F(TextTest, SetKindTakesTheValueAsGivenAndOnlyTitlesRotate) {
    CQELText text(CQELText::kKindTitle);
    // The constructor treats -1 as a title, but -2 set here is kept as it is and loses the title's
    // transform flags.
    text.SetKind(-2);
    EXPECT_EQ(text.GetTextKind(), -2);
    EXPECT_EQ(text.GetTransformFlags(), 1814u);
    EXPECT_EQ(text.GetFontSize(), 24); // size and flags stay
    text.SetKind(1);
    EXPECT_EQ(text.GetTransformFlags(), 1854u);
}

TEST_F(TextTest, AppendingDropsTheCROfCRLFOnlyInGenericCode) {
    // Holds both a CRLF and a lone CR and has no NUL at the end, so its length must be passed
    // along.
    const char bytes[] = {'a', '\r', '\n', 'b', '\r', 'c'};
    struct Case {
        int kind;
        std::string stored;
    };
    for (const Case& c : {
             Case{CQELText::kKindGenericCode, std::string("a\nb\rc")},
             Case{CQELText::kKindRichText, std::string(bytes, sizeof bytes)},
             Case{CQELText::kKindHTMLBody, std::string(bytes, sizeof bytes)},
         }) {
        SCOPED_TRACE(c.kind);
        CQELText text(c.kind);
        // The result counts the bytes taken in, not those kept: generic code stores 5 of these 6.
        EXPECT_EQ(text.AppendText(6, bytes), 6);
        EXPECT_EQ(Stored(text), c.stored);
        EXPECT_EQ(text.GetTextEnd(), text.GetText() + text.GetLength());
        // The text stays NUL-terminated beyond its length, which the callers of GetText as a C
        // string depend on.
        EXPECT_EQ(*text.GetTextEnd(), '\0');
    }
}

TEST_F(TextTest, TheBufferGrowsInSteps) {
    CQELText text(CQELText::kKindRichText);
    const std::string thousand(1000, 'x');
    // Capacities run one below a multiple of 1024: 1000 characters give 1023, and the 1024th
    // character moves it to 2047.
    EXPECT_EQ(text.AppendText(1000, thousand.c_str()), 1000);
    EXPECT_EQ(text.GetCapacity(), 1023);
    const char* buffer = text.GetText();
    // 1000 + 23 fills the capacity to the last character, the largest append that must not move
    // the buffer.
    EXPECT_EQ(text.AppendText(23, std::string(23, 'y').c_str()), 23);
    EXPECT_EQ(text.GetText(), buffer); // fits without a new buffer
    EXPECT_EQ(text.GetCapacity(), 1023);
    EXPECT_EQ(text.AppendText(0, "z"), 1); // 0: the whole NUL-terminated text
    EXPECT_EQ(text.GetCapacity(), 2047);
    EXPECT_EQ(text.GetLength(), 1024);
    // The earlier characters must survive the move to the larger buffer.
    EXPECT_EQ(Stored(text), thousand + std::string(23, 'y') + "z");
}

TEST_F(TextTest, AllocSetAndChunkedReading) {
    CQELText text(CQELText::kKindRichText);
    // Asking for 10 records a capacity of 11 and leaves the length at 0.
    ASSERT_NE(text.AllocText(10), nullptr);
    EXPECT_EQ(text.GetCapacity(), 11);
    EXPECT_EQ(text.GetLength(), 0);
    // Filling the whole recorded capacity stays inside the buffer.
    EXPECT_EQ(text.AppendText(11, "0123456789A"), 11);
    EXPECT_EQ(Stored(text), "0123456789A");

    // SetText replaces the 11 characters from before and does not append to them.
    text.SetText("hello world");
    EXPECT_EQ(text.GetLength(), 11);
    EXPECT_EQ(text.GetCapacity(), 11);
    char chunk[8] = {};
    // Each chunk continues where the last one ended. The second asks for 100 but gets the 6 that
    // are left, which is why 8 bytes of buffer are enough here.
    EXPECT_EQ(text.ReadTextChunk(5, chunk), 5);
    EXPECT_EQ(std::string(chunk, 5), "hello");
    EXPECT_EQ(text.ReadTextChunk(100, chunk), 6);
    EXPECT_EQ(std::string(chunk, 6), " world");
    // A marker, so that the check below proves the call at the end of the text wrote a NUL and did
    // not just leave the chunk alone.
    chunk[0] = 'q';
    EXPECT_EQ(text.ReadTextChunk(100, chunk), 0);
    EXPECT_EQ(chunk[0], '\0');

    // The chunks have left the read position at the end, so scanning from the start needs this
    // reset.
    text.ResetCursor();
    EXPECT_EQ(text.GetReadPos(), 0);
    std::string scanned;
    // The end is reported as 0, so a loop like this would also stop at a NUL inside the text.
    while (char c = text.NextChar())
        scanned += c;
    EXPECT_EQ(scanned, "hello world");
    EXPECT_EQ(text.NextChar(), 0); // stays at the end
}

TEST_F(TextTest, FindTextWithAndWithoutCase) {
    CQELText text(CQELText::kKindHTMLHeader);
    text.SetText("<meta http-equiv=\"Cache-Control\" content=\"no-cache\">");
    // The result is a zero-based offset: 17 characters come before the opening quote, and the name
    // itself starts at 18.
    EXPECT_EQ(text.FindText("\"cache-control\"", false), 17);
    EXPECT_EQ(text.FindText("cache-control", false), 18);
    EXPECT_EQ(text.FindText("cache-control", true), -1);
    EXPECT_EQ(text.FindText("<meta", true), 0);
    EXPECT_EQ(text.FindText(nullptr, true), -1);
    // The pattern is longer than the whole text of 52 characters.
    EXPECT_EQ(text.FindText(std::string(100, 'a').c_str(), false), -1);
}

TEST_F(TextTest, PlacedCodeAndPlacementNames) {
    CQELText code(CQELText::kKindGenericCode);
    CQELText body(CQELText::kKindHTMLBody);
    // Runs over the gaps too: 0, 10, 11 and 15 do not count as placed.
    for (int placement = 0; placement <= 15; ++placement) {
        SCOPED_TRACE(placement);
        EXPECT_EQ(code.SetPlacement(placement), placement);
        body.SetPlacement(placement);
        const bool placed =
            (placement >= 1 && placement <= 9) || (placement >= 12 && placement <= 14);
        EXPECT_EQ(code.IsPlacedCode(), placed);
        // The same placement on an HTML body never makes it placed code; the kind decides as well.
        EXPECT_FALSE(body.IsPlacedCode());
        EXPECT_EQ(code.GetSubKind(), placement);
    }
    code.SetPlacement(CQELText::kPlaceBelowBody);
    EXPECT_TRUE(code.IsCodeBelowBody());
    EXPECT_FALSE(code.IsCodeBelowAll());
    code.SetPlacement(CQELText::kPlaceDoctype);
    EXPECT_TRUE(code.IsCodeDoctype());
    EXPECT_STREQ(CQELText::GetPlacementName(0), "In Body");
    EXPECT_STREQ(CQELText::GetPlacementName(2), "In CSS");
    EXPECT_STREQ(CQELText::GetPlacementName(6), "Below Body");
    // 12 and 13 count as placed above yet have no name, so an empty name does not mean the code is
    // unplaced.
    EXPECT_STREQ(CQELText::GetPlacementName(12), "");
    EXPECT_STREQ(CQELText::GetPlacementName(13), "");
    EXPECT_STREQ(CQELText::GetPlacementName(-1), "");
    // The high bits are set to show that the name depends on the low part of the word only; 0 and
    // 5 lie just outside the named range.
    for (DWORD align : {0u, 1u, 2u, 3u, 4u, 5u}) {
        code.SetAlignWord(0x22000000 | align);
        const char* kNames[] = {"", "left", "right", "center", "justify", ""};
        EXPECT_STREQ(code.GetAlignName(), kNames[align]);
    }
}

TEST_F(TextTest, TextAlignSetsThePlainStyleAndGivesBackTheOldValue) {
    CQELText text(CQELText::kKindRichText);
    // The alignment lives in the shared PlainStyle and not in the text. A justified style is
    // reported as 0, and passing 0 changes nothing.
    PlainStyle.alignment = CFontStyle::kAlignJustify;
    EXPECT_EQ(text.SetTextAlign(3), 0);
    EXPECT_EQ(PlainStyle.alignment, CFontStyle::kAlignCentre);
    EXPECT_EQ(text.SetTextAlign(0), 3); // 0 leaves it
    PlainStyle.alignment = CFontStyle::kAlignRight;
    // Set, remember and put back: right is reported as 2, and giving 2 back restores it.
    const int previous = text.SetTextAlign(3);
    EXPECT_EQ(previous, 2);
    text.SetTextAlign(previous);
    EXPECT_EQ(PlainStyle.alignment, CFontStyle::kAlignRight);
    // PlainStyle is shared, so the test leaves it left-aligned.
    PlainStyle.alignment = CFontStyle::kAlignLeft;
}

TEST_F(TextTest, CountersAndTitlesMeasureTheirBoxFromTheText) {
    CQELText counter(CQELText::kKindCounter);
    // The lone CR breaks the line. The longer line sets the width and the number of lines the
    // height.
    counter.SetText("12\r345");
    counter.RecalcBounds();
    // Two lines, the second counted from 1 after its CR: 4.
    EXPECT_EQ(counter.GetWidth(), 18);  // (int)(4 * 12 * 0.38)
    EXPECT_EQ(counter.GetHeight(), 39); // (int)(24 * 1.63)
    // Halves are truncated and the remainder goes to the right and bottom: a height of 39 gives 39
    // / 2 = 19 above the origin and 20 below.
    EXPECT_EQ(counter.GetBoundRect().left, -9);
    EXPECT_EQ(counter.GetBoundRect().right, 9);
    EXPECT_EQ(counter.GetBoundRect().top, -19);
    EXPECT_EQ(counter.GetBoundRect().bottom, 20);

    // Without text the width is a fixed 10, but the height still counts one line.
    CQELText empty(CQELText::kKindTitle);
    empty.RecalcBounds();
    EXPECT_EQ(empty.GetWidth(), 10);
    EXPECT_EQ(empty.GetHeight(), 39); // (int)(24 * 1 * 1.63)

    CQELText rich(CQELText::kKindRichText);
    rich.SetText("long text");
    rich.RecalcBounds();
    EXPECT_EQ(rich.GetWidth(), 500); // other kinds keep their box

    // The position is dropped and the reversed height of -7 is taken as 7. A size of 5 by 7 is
    // centred as -2 to 3 and -3 to 4.
    rich.SetBoxFromRect(RECT{10, 10, 15, 3});
    EXPECT_EQ(rich.GetBoundRect().left, -2);
    EXPECT_EQ(rich.GetBoundRect().right, 3);
    EXPECT_EQ(rich.GetBoundRect().top, -3);
    EXPECT_EQ(rich.GetBoundRect().bottom, 4);
}

TEST_F(TextTest, TextHeightOfCountersAndTitles) {
    CQELText title(CQELText::kKindTitle);
    EXPECT_EQ(title.GetTextHeight(0), 0); // no text
    title.SetText("T");
    EXPECT_EQ(title.GetTextHeight(0), 24); // new titles keep their size in pixels
    // Without the pixel flag the same 24 is a size in points and is converted.
    title.SetFlags(0);
    EXPECT_EQ(title.GetTextHeight(0), CQELMain::PointsToPixels(24));
    title.SetFlags(CQELText::kFlagSizeInPixels);
    // A negative size gives its absolute value as the height.
    title.SetFontSize(-30);
    EXPECT_EQ(title.GetTextHeight(0), 30);
    CQELText code(CQELText::kKindGenericCode);
    code.SetText("x");
    EXPECT_EQ(code.GetTextHeight(0), 0);
}

TEST_F(TextTest, CopiesCarryEveryTextValue) {
    CQELText source(CQELText::kKindGenericCode);
    source.AppendText(0, "body { }");
    source.SetPlacement(CQELText::kPlaceInCSS);
    source.SetFontFace("Arial");
    source.SetTextColor(0x123456);
    // The two effect bits together make the 9 checked on the copy.
    source.SetEffects(CQELText::kEffectBold | CQELText::kEffectStrikeOut);
    source.SetFlags(0x40000);
    source.SetPitchAndFamily(0x31);
    source.GetLines().SetSize(3);
    // The members are in the order character index, y, x, so the y checked on the copy is 6.
    source.GetLines()[2] = ecLineCtrl{5, 6, 7};
    CQELText copy(&source);
    EXPECT_EQ(Stored(copy), "body { }");
    // The copy has its own buffer, so changing one text does not reach the other.
    EXPECT_NE(copy.GetText(), source.GetText());
    EXPECT_EQ(copy.GetCapacity(), source.GetCapacity());
    EXPECT_EQ(copy.GetPlacement(), CQELText::kPlaceInCSS);
    EXPECT_STREQ(copy.GetFontFace(), "Arial");
    EXPECT_EQ(copy.GetTextColor(), 0x123456u);
    EXPECT_EQ(copy.GetEffects(), 9u);
    EXPECT_EQ(copy.GetFlags(), 0x40000u);
    EXPECT_EQ(copy.GetPitchAndFamily(), 0x31);
    EXPECT_EQ(copy.GetKind(), CQELGeometry::kKindText);
    EXPECT_EQ(copy.GetLineCount(), 3);
    EXPECT_EQ(copy.GetLines()[2].y, 6);

    // Copying onto an existing title replaces its kind as well as its text.
    CQELText other(CQELText::kKindTitle);
    other.CopyFrom(source);
    EXPECT_EQ(Stored(other), "body { }");
    EXPECT_EQ(other.GetTextKind(), CQELText::kKindGenericCode);
}

TEST_F(TextTest, PagesGetTheirHeaderCodeFromTheTextHooks) {
    // Made first, so that the page under test is not the first page.
    CQELScene* scratch = new CQELScene;
    CQELScene* page = new CQELScene;
    (void)scratch;
    // The test never hands the page a header text; after these calls it has one of the header
    // kind, with both pieces in order.
    page->AppendHeaderCode("<meta a>");
    page->AppendHeaderCode("<meta b>");
    CQELText* header = page->GetHeaderCode();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetTextKind(), CQELText::kKindHTMLHeader);
    EXPECT_EQ(header->GetPlacement(), CQELText::kPlaceInHeader);
    EXPECT_STREQ(page->GetHeaderCodeText(), "<meta a><meta b>");
    // Setting replaces both appended pieces.
    page->SetHeaderCodeText("<x>");
    EXPECT_STREQ(page->GetHeaderCodeText(), "<x>");
    // Must be asked before the delete below, after which the pointer is no longer valid.
    EXPECT_TRUE(IsPageHeaderCode(header));
    // Deleting the text clears the page's reference.
    delete header;
    EXPECT_EQ(page->GetHeaderCode(), nullptr);
}

TEST_F(TextTest, RawTextIsWrittenAsItStands) {
    CQELText code(CQELText::kKindGenericCode);
    // The CR is already dropped here, on appending, which is why the expected output ends in a
    // bare line feed. The angle brackets and ampersands must come out unescaped.
    code.AppendText(0, "<script>a && b</script>\r\n");
    FILE* file = std::tmpfile();
    CPublishContext context;
    context.SetPageFile(file);
    EXPECT_EQ(code.WriteRawText(&context), 0);
    CPublishContext empty;
    EXPECT_EQ(code.WriteRawText(&empty), 0); // no file: nothing
    // The file is taken from the context before it is rewound and closed here, so the context does
    // not keep a closed file.
    context.SetPageFile(nullptr);
    std::rewind(file);
    char buffer[64] = {};
    const size_t read = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, read), "<script>a && b</script>\n");
}
