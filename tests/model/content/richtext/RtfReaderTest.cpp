// The RTF reader in writer mode (output through the line buffer into the
// publish context's file) and drawing mode (runs handed to the run sink),
// observed through its output and the engine's state.
#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/output/PublishContext.h"
#include "platform/gdi/Mfc.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// A COLORREF keeps red in its low byte, so this is red 0x56, green 0x34, blue 0x12. No colour
// table below defines it, so an entry 0 with this value took it from the text.
constexpr COLORREF kTextColour = 0x00123456;

// Shared because the run sink is a plain function with no context argument. CollectRun only
// appends, so a test clears this before drawing.
std::string g_drawn;

// Takes the run by its length, not up to a null, and marks the end of a line with a bar: "ab\par
// cd" is collected as ab|cd|.
void CollectRun(const char* run, int length, bool endsLine) {
    g_drawn.append(run, size_t(length));
    if (endsLine)
        g_drawn += '|';
}

// The reader works on program-wide state: the engine, the current and plain styles, the style
// stack and the charset flag. SetUp gives each test fresh styles and a fresh engine; TearDown
// resets the engine and the flag, which the writer cases change.
class RtfReaderTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
        ResetRichTextEngine();
        PlainStyle = CFontStyle();
        CurrentStyle = CFontStyle();
        StyleStack.RemoveAll();
    }
    void TearDown() override {
        ResetRichTextEngine();
        CQELMain::SetCharsetFlag(0);
        ModelTest::TearDown();
    }

    // Converts the RTF as the HTML writer does; returns what was written.
    static std::string Write(CQELText& text, int* result, DWORD optionWord = 0) {
        // These fields select HTML output and zero the counters. SVGOutput is forced to 0, so a
        // test of the SVG path must call WriteRichText itself.
        RichTextEngine& engine = RichText();
        engine.Publishing = 1;
        engine.SVGOutput = 0;
        engine.SVGTarget = 0;
        engine.WriterFlags = 0;
        engine.StyleChanges = 0;
        engine.CharCount = 0;
        FILE* file = std::tmpfile();
        CPublishContext context;
        context.SetPageFile(file);
        context.SetOptionWord(optionWord);
        *result = text.WriteRichText(&context);
        context.SetPageFile(nullptr);
        std::string written;
        std::rewind(file);
        // The character is kept in an int so that byte 0xFF can't be taken for EOF; the output
        // holds bytes above 0x7F, such as 0xC3 0xA9.
        for (int c; (c = std::fgetc(file)) != EOF;)
            written += char(c);
        std::fclose(file);
        return written;
    }

    // The text is made with new and nothing here deletes it, so that is left to the caller. Its
    // own colour becomes entry 0 of the colour table when the RTF leaves that entry blank.
    static CQELText* NewRichText(const std::string& rtf) {
        auto* text = new CQELText(CQELText::kKindRichText);
        text->SetFlags(0); // no character conversions: bytes as they stand
        text->SetTextColor(kTextColour);
        text->SetText(rtf.c_str());
        return text;
    }
};

// Nested(2) gives {{x}}. A depth of 1000 is read and 1001 fails with -2, so the limit is tested
// from both sides.
std::string Nested(int depth) {
    return std::string(size_t(depth), '{') + "x" + std::string(size_t(depth), '}');
}

} // namespace

TEST_F(RtfReaderTest, WriterModeEdgeCases) {
    const RichTextEngine& engine = RichText();
    // A result of 1 is success; -1 is a closing brace too many, -2 groups nested too deep, -4 a
    // bad hex digit and -7 input that ends too early. Text converted before a failure can still be
    // written: "a}b" leaves a. A check of nullptr means that output and result say enough.
    struct Case {
        const char* what;
        std::string rtf;
        int charsetFlag;
        int result;
        std::string output;
        std::function<void()> check;
    };
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}";
    // The blank before the first semicolon is entry 0, so two colours make a table of three.
    const std::string colours = "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}";
    const Case kCases[] = {
        {"a group does not scope bold", "{\\b bold}after", 0, 1,
         "<span class =\"\">boldafter</span>", [&] { EXPECT_EQ(CurrentStyle.bold, 1); }},
        {"b0 ends bold", "{\\b bold}after\\b0 plain", 0, 1,
         "<span class =\"\">boldafter</span>plain", [&] { EXPECT_EQ(CurrentStyle.bold, 0); }},
        {"pntext is dropped with what it holds", fonts + "\\f0 {\\pntext\\f1\\'b7\\tab}Item", 0, 1,
         "<span>Item</span>", [&] { EXPECT_STREQ(CurrentStyle.face, "Arial"); }},
        {"pntxtb and pntxta are dropped", "{\\pntxtb (}{\\pntxta )}x", 0, 1, "x", nullptr},
        {"star and an unknown keyword drop the group", "{\\*\\shadow dropped}kept", 0, 1, "kept",
         nullptr},
        {"an unknown keyword alone is ignored", "{\\shadow kept}", 0, 1, "kept", nullptr},
        {"skipped destinations", "{\\info{\\title T}{\\author A}}x{\\stylesheet{\\s0 N;}}y", 0, 1,
         "xy", nullptr},
        {"hex pair as an entity", "\\'e9", 1, 1, "&#0233;", nullptr},
        {"hex pair as UTF-8", "\\'e9", 0, 1, "\xC3\xA9", nullptr},
        {"a bad hex digit", "\\'zz", 0, -4, "", nullptr},
        {"u with one fallback character", "\\u8364?x", 0, 1, "&#8364;x", nullptr},
        {"uc0 drops nothing", "\\uc0\\u8364 x", 0, 1, "&#8364;x", nullptr},
        {"a negative u", "\\u-3937?", 0, 1, "&#61599;", nullptr},
        {"uc1 fallback cut by the end", "\\u8364", 0, -7, "", nullptr},
        {"colour table", colours + "\\cf1 red", 0, 1, "<span>red</span>",
         [&] {
             ASSERT_EQ(engine.ColourCount, 3);
             EXPECT_EQ(engine.ColourTable[0], kTextColour);
             // Red 255 lands in the low byte, 0x0000FF; green 128 and blue 255 in entry 2 give
             // 0xFF8000.
             EXPECT_EQ(engine.ColourTable[1], 0x0000FFu);
             EXPECT_EQ(engine.ColourTable[2], 0xFF8000u);
             EXPECT_EQ(COLORREF(CurrentStyle.color), 0x0000FFu);
         }},
        {"a colour index past the table is entry 0", colours + "\\cf9 x", 0, 1, "<span>x</span>",
         [&] { EXPECT_EQ(COLORREF(CurrentStyle.color), kTextColour); }},
        {"a colour table of more than 256 entries",
         [] {
             // The blank entry and 300 colours make 301, so \cf300 picks the last one: red 1,
             // green 2, blue 3 is 0x030201.
             std::string table = "{\\colortbl ;";
             for (int i = 0; i < 300; ++i)
                 table += "\\red1\\green2\\blue3;";
             return table + "}\\cf300 x";
         }(),
         0, 1, "<span>x</span>",
         [&] {
             EXPECT_EQ(engine.ColourCount, 301);
             EXPECT_EQ(COLORREF(CurrentStyle.color), 0x030201u);
         }},
        {"a font index past the table is entry 0", fonts + "\\f99 x", 0, 1, "<span>x</span>",
         [&] { EXPECT_STREQ(CurrentStyle.face, "Arial"); }},
        {"the font table grows for a high font number",
         "{\\fonttbl{\\f60\\fmodern\\fcharset204 Courier New;}}\\f60 x", 0, 1, "<span>x</span>",
         [&] {
             EXPECT_STREQ(CurrentStyle.face, "Courier New");
             EXPECT_EQ(CurrentStyle.charSet, 204);
             // 50 is FF_MODERN, 48, plus VARIABLE_PITCH, 2. Charset 204 is the Russian one, hence
             // code page 1251 below.
             EXPECT_EQ(CurrentStyle.pitchAndFamily, 50);
             EXPECT_EQ(engine.CodePage, 1251);
         }},
        {"a bullet list", "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}a\\par b", 0,
         1, "\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n",
         [&] {
             // No \pard ended this list, so the kind stays set even though the closing ul tag was
             // written at the end of the text; the numbered case below, ended by \pard, goes back
             // to 0.
             EXPECT_EQ(engine.ListKind, 1);
             // The end of the first item stood for its paragraph break.
             EXPECT_EQ(engine.PendingBreaks, 0);
         }},
        {"a numbered list ended by pard", "{\\*\\pn\\pnlvlbody}a\\par\\pard b", 0, 1,
         "\n<ol>\n<li>a</li>\n</ol>\nb", [&] { EXPECT_EQ(engine.ListKind, 0); }},
        {"a backslash before a line break is ignored", "a\\\r\nb", 0, 1, "ab", nullptr},
        {"character keywords", "a\\{\\}\\\\\\emdash b", 0, 1,
         "a{}\\\x97"
         "b",
         nullptr},
        {"hidden link markup becomes the anchor", "\\v <a href=\"x\">\\v0 link\\v </a>\\v0  after",
         0, 1, "<a href=\"x\">link</a> after", nullptr},
        {"a binary run is taken as it stands", "\\bin3 {}\\x", 0, 1, "{}\\x", nullptr},
        {"1000 nested groups", Nested(1000), 0, 1, "x", nullptr},
        {"1001 nested groups fail cleanly", Nested(1001), 0, -2, "", nullptr},
        {"a closing brace without its opening one", "a}b", 0, -1, "a", nullptr},
        {"the end inside the font table", "ab{\\fonttbl{\\f0 Arial", 0, -7, "ab", nullptr},
        {"the end inside a skipped group", "ab{\\info x", 0, -7, "ab", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CQELMain::SetCharsetFlag(c.charsetFlag);
        CQELText* text = NewRichText(c.rtf);
        int result = 0;
        EXPECT_EQ(Write(*text, &result), c.output);
        EXPECT_EQ(result, c.result);
        if (c.check)
            c.check();
        delete text;
        // The reader leaves its last style behind, with bold still 1 after the first case, so
        // engine and style are reset between cases, and only after the check, which reads them.
        ResetRichTextEngine();
        CurrentStyle = CFontStyle();
    }
}

TEST_F(RtfReaderTest, TheKeywordTableHasItsHundredRowsAndFirstMatchesWin) {
    EXPECT_EQ(RtfKeywordCount(), 100);
    const RtfKeyword* pntext = FindRtfKeyword("pntext");
    ASSERT_NE(pntext, nullptr);
    EXPECT_EQ(pntext->action, kRtfDestination);
    EXPECT_EQ(FindRtfKeyword("B"), nullptr); // case-sensitive
    EXPECT_EQ(FindRtfKeyword("qc")->defaultValue, 2);
    EXPECT_TRUE(FindRtfKeyword("qc")->forceDefault);
    EXPECT_EQ(CharsetToCodePage(0), 1252);
    EXPECT_EQ(CharsetToCodePage(128), 932);
    EXPECT_EQ(CharsetToCodePage(77), 0);
}

// FindRtfKeyword returns null for rows marked editorOnly, while FindEditorRtfKeyword finds them.
// For a shared word such as protect both must return the very same row, not a copy.
TEST_F(RtfReaderTest, TheEditorsRowsAreLeftToTheEditor) {
    for (const char* keyword : {"cb", "highlight", "ansicpg", "deff", "pnstart", "pndec"}) {
        SCOPED_TRACE(keyword);
        EXPECT_EQ(FindRtfKeyword(keyword), nullptr);
        const RtfKeyword* row = FindEditorRtfKeyword(keyword);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->action, kRtfProperty);
        EXPECT_TRUE(row->editorOnly);
    }
    EXPECT_EQ(FindEditorRtfKeyword("protect"), FindRtfKeyword("protect"));
    // The model reader treats them as it treats any unknown word.
    CQELText* text = NewRichText("{\\rtf1 {\\*\\cb1 hidden}a\\highlight2 b\\ansicpg1251 c}");
    int result = 0;
    // Both sides come to abc: the starred group goes with its unknown word, and \highlight2 and
    // \ansicpg1251 vanish with their number and the blank after it.
    EXPECT_EQ(Write(*text, &result), Write(*NewRichText("{\\rtf1 {\\*\\xx1 hidden}abc}"), &result));
}

TEST_F(RtfReaderTest, TheStylePassOfSvgDoesNothing) {
    CQELText* text = NewRichText("abc");
    RichTextEngine& engine = RichText();
    // Set directly, since Write would turn it off again. With this and the option word below,
    // WriteRichText returns 0 rather than 1, and a file position of 0 shows that no byte was
    // written.
    engine.SVGOutput = 1;
    FILE* file = std::tmpfile();
    CPublishContext context;
    context.SetPageFile(file);
    context.SetOptionWord(0x40000);
    EXPECT_EQ(text->WriteRichText(&context), 0);
    context.SetPageFile(nullptr);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
    delete text;
}

TEST_F(RtfReaderTest, DrawingModeRunsLinksAndBraces) {
    RichText().RunSink = &CollectRun;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // Tall enough for every line in the reader's first font (72 points):
    // drawing stops at the bottom of the clip box.
    const RECT box = {0, 0, 200, 1000};
    struct Case {
        const char* what;
        std::string rtf;
        int result;
        std::string drawn;
    };
    const Case kCases[] = {
        {"plain text and a paragraph break", "ab\\par cd", 1, "ab|cd|"},
        {"a hex pair draws placeholders", "x\\'e9y", 1, "x??y|"},
        {"the u fallback is put as it stands", "\\u8364E!", 1, "E!|"},
        {"a bullet list puts its prefix", "{\\*\\pn\\pnlvlblt}a\\par b", 1, "\x95  a|\x95  b|"},
        {"a numbered list counts", "{\\*\\pn\\pnlvlbody}a\\par b", 1, "1. a|2. b|"},
        {"an open brace at the end", "{a", -3, "a|"},
        {"a closing brace too many", "a}", -1, "a|"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_drawn.clear();
        CQELText* text = NewRichText(c.rtf);
        EXPECT_EQ(text->DrawRichText(&dc, box, box), c.result);
        EXPECT_EQ(g_drawn, c.drawn);
        delete text;
    }
}

TEST_F(RtfReaderTest, HiddenLinkMarkupSetsTheLinkColourWhileDrawing) {
    RichTextEngine& engine = RichText();
    engine.RunSink = &CollectRun;
    g_drawn.clear();
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const RECT box = {0, 0, 200, 100};
    // Only the span has an end tag, so the link is still open after drawing. The colour #00ff40 is
    // red 0, green 255, blue 64, stored as 0x40FF00.
    CQELText* text = NewRichText(
        "\\v <a href=\"page://0001:index\"><span style=\"color:#00ff40;text-decoration:none;\">"
        "\\v0 link\\v </span>\\v0 ");
    EXPECT_EQ(text->DrawRichText(&dc, box, box), 1);
    EXPECT_EQ(engine.LinkOpen, 1);
    EXPECT_EQ(engine.LinkColor, 0x40FF00u);
    EXPECT_EQ(engine.LinkUnderline, 0);
    EXPECT_EQ(g_drawn, "link|");
    // The end tag closes the link.
    text->SetText("\\v <a href=\"x\">\\v0 y\\v </a>\\v0 z");
    EXPECT_EQ(text->DrawRichText(&dc, box, box), 1);
    EXPECT_EQ(engine.LinkOpen, 0);
    delete text;
}

TEST_F(RtfReaderTest, TheOutputLineGrowsPastItsFirstSize) {
    CQELText* text = NewRichText("");
    FILE* file = std::tmpfile();
    CPublishContext context;
    context.SetPageFile(file);
    ASSERT_EQ(text->BeginHTMLConversion(&context), 0);
    // Three times the first size, so a single PutString has to make the line grow; the y then
    // shows that writing goes on behind the long run.
    const std::string longRun(3 * RichTextEngine::kLineBufferSize, 'x');
    text->PutString(longRun.c_str());
    text->PutString("y");
    EXPECT_EQ(text->GetOutPos(), int(longRun.size()) + 1);
    // Finishing writes the line to the file and empties the buffer. Here 0 is success, where
    // WriteRichText gives 1.
    EXPECT_EQ(text->FinishConversion(&context), 0);
    EXPECT_EQ(std::ftell(file), long(longRun.size()) + 1);
    EXPECT_TRUE(RichText().LineBuffer.empty());
    context.SetPageFile(nullptr);
    std::fclose(file);
    delete text;
}
