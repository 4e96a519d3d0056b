// The engine's RTF: a link fragment whose tags are hidden and protected
// survives a write and a read; every rich text of the committed fixtures
// reads in and writes out to RTF that the model's converter turns into the
// same HTML; escapes, line breaks and the bytes 0x80 to 0x9F both ways; and
// damaged RTF is refused with its reason.
#include "app/editors/richtext/RichEditRtf.h"
#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/richtext/RichEditRange.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which characters carry the effect: '1' where they do, '0' where not.
std::string EffectMap(const CRichEditStory& story, DWORD effect) {
    // One digit for each position in order, so the map is as long as the text and an expected map
    // can be put together from runs, such as "1111" for a closing tag.
    std::string map;
    for (int position = 0; position < story.Length(); ++position)
        map += story.FormatAt(position).Has(effect) ? '1' : '0';
    return map;
}

// The fixture test loads projects into the model and publishes them, which is why this stands on
// the model's test class. The other tests work on engines of their own.
class RichEditRtfTest : public ModelSettingsTest {};

// The form a link takes in the text: the opening and closing tags hidden
// and protected around the visible text.
constexpr const char* kLinkFragment =
    "{\\rtf1\\ansi\\ansicpg1252\\protect\\v <a href=\"page://   2:second\" title=\"An "
    "\\'e9xample\">\\protect0\\v0 the link\\protect\\v </a>\\protect0\\v0 }";

} // namespace

TEST_F(RichEditRtfTest, ALinkFragmentKeepsItsHiddenProtectedTagsThroughWriteAndRead) {
    CRichEditCore first;
    ASSERT_EQ(first.StreamIn(SF_RTF, kLinkFragment), RtfReadResult::Ok);
    const std::string opening = "<a href=\"page://   2:second\" title=\"An \xe9xample\">";
    const std::string text = opening + "the link</a>";
    // An end of -1 stands for the end of the text.
    ASSERT_EQ(first.GetTextRange(0, -1), text);
    // The eight zeros are "the link" and the last four ones are the closing tag.
    const std::string tags = std::string(opening.size(), '1') + "00000000" + "1111";
    EXPECT_EQ(EffectMap(first.Story(), CFE_HIDDEN), tags);
    EXPECT_EQ(EffectMap(first.Story(), CFE_PROTECTED), tags);

    const std::string written = first.StreamOut(SF_RTF);
    // The engine writes the two keywords in its own order, \v before \protect, whatever the order
    // read in, so the expected text differs from the fragment.
    EXPECT_NE(written.find("\\v\\protect <a href=\"page://   2:second\" title=\"An \\'e9xample\">"
                           "\\v0\\protect0 the link\\v\\protect </a>"),
              std::string::npos)
        << written;
    CRichEditCore second;
    ASSERT_EQ(second.StreamIn(SF_RTF, written), RtfReadResult::Ok);
    EXPECT_EQ(second.GetTextRange(0, -1), text);
    EXPECT_EQ(EffectMap(second.Story(), CFE_HIDDEN), tags);
    EXPECT_EQ(EffectMap(second.Story(), CFE_PROTECTED), tags);
    // Once in the writer's own form, the RTF must come out the same byte for byte.
    EXPECT_EQ(second.StreamOut(SF_RTF), written);
}

// ---- The fixtures' rich texts -----------------------------------------------------------

namespace {

// The style pass and the body pass of the model's HTML writer for one text.
std::string PublishedHtml(CQELText& text) {
    // The rich text engine and the style stack are shared state. Cleared here, they let the same
    // text be published before and after resaving from an equal start; leftovers of the first run
    // could otherwise change the second.
    ResetRichTextEngine();
    StyleStack.RemoveAll();
    const CGeometryHTMLArgs args(nullptr, RECT{0, 0, 300, 200}, 0, 0, "", "", 0, "", nullptr);
    CPublishContext context;
    context.ClearTextClasses();
    OutputCapture css;
    context.SetPageFile(css.File());
    context.SetLayoutSection(CPublishContext::kSectionDesktop);
    // The option word picks the pass: with this flag the styles are written, with zero below the
    // body.
    context.SetOptionWord(kOptionStyleSheetPass);
    // Both passes have to walk the text from its beginning, so the cursor is set back before each.
    text.ResetCursor();
    EXPECT_EQ(text.WriteHTML(&context, args), 1);
    OutputCapture body;
    context.SetPageFile(body.File());
    context.SetLayoutSection(CPublishContext::kSectionNone);
    context.SetOptionWord(0);
    text.ResetCursor();
    EXPECT_EQ(text.WriteHTML(&context, args), 1);
    // The context is declared before the two captures and so outlives them; it must not keep a
    // file of theirs.
    context.SetPageFile(nullptr);
    // Both parts are compared as one string, so a change in the styles alone fails too.
    return css.Text() + "\n----\n" + body.Text();
}

} // namespace

TEST_F(RichEditRtfTest, EveryFixtureRichTextResavesToTheSameHtml) {
    int texts = 0;
    for (const char* fixture : {"shapes/text.qel", "pages/richtext.qel", "pages/table.qel"}) {
        SCOPED_TRACE(fixture);
        // A fatal failure inside the loader only leaves the loader; this ends the test as well,
        // before an unloaded model is searched.
        ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(FixtureFile(fixture)));
        for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
            auto* text = dynamic_cast<CQELText*>(CQELGeometry::GetAt(index));
            // The cast gives null for shapes that are not text, and the kind code then sorts out
            // the texts that hold no rich text.
            if (!text || text->GetKindCode() != CQELText::kKindRichText)
                continue;
            SCOPED_TRACE(text->GetName());
            ++texts;
            // Both the RTF and its HTML are taken before SetText below replaces the text in the
            // model.
            const std::string original = text->GetText();
            const std::string before = PublishedHtml(*text);

            CRichEditCore engine;
            ASSERT_EQ(engine.StreamIn(SF_RTF, original), RtfReadResult::Ok) << original;
            const std::string resaved = engine.StreamOut(SF_RTF);
            text->SetText(resaved.c_str());
            EXPECT_EQ(PublishedHtml(*text), before) << original << "\n" << resaved;

            // Read again, the resaved text writes itself unchanged.
            CRichEditCore again;
            ASSERT_EQ(again.StreamIn(SF_RTF, resaved), RtfReadResult::Ok);
            EXPECT_EQ(again.StreamOut(SF_RTF), resaved);
            EXPECT_EQ(again.GetTextRange(0, -1), engine.GetTextRange(0, -1));
        }
    }
    // Without a lower bound the test would pass if the loops found no text at all.
    EXPECT_GE(texts, 4);
}

// ---- Escapes, line breaks and code page bytes ---------------------------------------------

TEST_F(RichEditRtfTest, EscapesAndLineBreaksReadAsTheirCharacters) {
    struct Case {
        const char* what;
        const char* rtf;
        // The no-break space case is split into two literals because a C++ hex escape would
        // swallow the "b" after it as another digit.
        const char* text;
    } const cases[] = {
        {"a hex escape", "{\\rtf1 caf\\'e9}", "caf\xe9"},
        {"upper-case hex digits", "{\\rtf1 \\'C9t\\'E9}", "\xc9t\xe9"},
        {"\\par with CR LF after it", "{\\rtf1 one\\par\r\ntwo\\par\r\n}", "one\rtwo\r"},
        {"raw line breaks are no text", "{\\rtf1 a\r\nb\nc}", "abc"},
        {"escaped braces and backslash", "{\\rtf1 \\{x\\} \\\\y}", "{x} \\y"},
        {"bytes 0x80 to 0x9F", "{\\rtf1 \\'80\\'85\\'91\\'92\\'93\\'94\\'95\\'96\\'97\\'99\\'9f}",
         "\x80\x85\x91\x92\x93\x94\x95\x96\x97\x99\x9f"},
        {"keywords for quotes and dashes",
         "{\\rtf1 \\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\emdash}",
         "\x91\x92\x93\x94\x95\x97"},
        {"a tab", "{\\rtf1 a\\tab b}", "a\tb"},
        {"unicode with its fallback", "{\\rtf1 \\uc1\\u233?\\u8364?}", "\xe9\x80"},
        {"unicode the code page lacks keeps the fallback", "{\\rtf1 \\u12354?x}", "?x"},
        {"a symbol for a no-break space", "{\\rtf1 a\\~b}",
         "a\xa0"
         "b"},
        {"skipped destinations",
         "{\\rtf1 {\\*\\generator x;}{\\info{\\title t}}{\\pict 0a0b}a{\\*\\unknown z}b}", "ab"},
        {"a picture with binary data", "{\\rtf1 a{\\pict\\bin3 }}{x}b}", "ab"},
        {"text after the last brace is left", "{\\rtf1 a}b", "a"},
        {"a text cut short", "{\\rtf1 a{\\b b", "ab"},
        {"NUL bytes and \\'00 dropped", "{\\rtf1 a\\'00b}", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRichEditCore core;
        ASSERT_EQ(core.StreamIn(SF_RTF, c.rtf), RtfReadResult::Ok);
        EXPECT_EQ(core.GetTextRange(0, -1), c.text);
    }
}

TEST_F(RichEditRtfTest, TheWriterEscapesWhatAReaderWouldTakeAsMarkup) {
    CRichEditCore core;
    ASSERT_EQ(core.StreamIn(SF_TEXT, "caf\xe9 {x} \\ \x80\x9f\tend\r\nnext"), RtfReadResult::Ok);
    const std::string rtf = core.StreamOut(SF_RTF);
    // The mark goes out as \par with a raw line break that a reader ignores. The last paragraph
    // has no mark in the text, so "next" is closed by the brace alone.
    EXPECT_NE(rtf.find("caf\\'e9 \\{x\\} \\\\ \\'80\\'9f\\tab end\\par\r\nnext}"),
              std::string::npos)
        << rtf;
    CRichEditCore back;
    ASSERT_EQ(back.StreamIn(SF_RTF, rtf), RtfReadResult::Ok);
    EXPECT_EQ(back.GetTextRange(0, -1), "caf\xe9 {x} \\ \x80\x9f\tend\rnext");
}

TEST_F(RichEditRtfTest, PlainTextLineBreaksBecomeMarksAndGoOutAsCrLf) {
    struct Case {
        // CR LF is one break, while a lone LF or a lone CR is also one. Two pairs in a row
        // therefore give two marks, not four, and each mark goes out as CR LF whatever came in.
        const char* in;
        const char* text;
        const char* out;
    } const cases[] = {
        {"a\r\nb", "a\rb", "a\r\nb"},
        {"a\nb\rc", "a\rb\rc", "a\r\nb\r\nc"},
        {"a\r\n\r\n", "a\r\r", "a\r\n\r\n"},
    };
    for (const Case& c : cases) {
        CRichEditCore core;
        ASSERT_EQ(core.StreamIn(SF_TEXT, c.in), RtfReadResult::Ok);
        EXPECT_EQ(core.GetTextRange(0, -1), c.text);
        EXPECT_EQ(core.StreamOut(SF_TEXT), c.out);
    }
    CRichEditCore embedded;
    // The length is given because a plain C string would end at the NUL and "b" would never reach
    // the engine.
    ASSERT_EQ(embedded.StreamIn(SF_TEXT, std::string_view("a\0b", 3)), RtfReadResult::Ok);
    EXPECT_EQ(embedded.GetTextRange(0, -1), "ab");
}

TEST_F(RichEditRtfTest, ParagraphFormatsAndBackColoursSurviveWriteAndRead) {
    CRichEditCore core;
    ASSERT_EQ(core.StreamIn(SF_TEXT, "first\rsecond\rthird\rfourth"), RtfReadResult::Ok);
    // An empty selection is enough: the format goes to the paragraph that holds the position. The
    // paragraphs start at 0, 6, 13 and 19, so 7, 14 and 21 lie inside the second, third and
    // fourth. The check in here leaves only the lambda when it fails, so the test goes on but is
    // marked failed.
    auto paragraph = [&core](int position, const PARAFORMAT2& format) {
        core.SetSel(position, position);
        ASSERT_TRUE(core.SetParaFormat(format));
    };
    PARAFORMAT2 numbered;
    numbered.dwMask =
        PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_STARTINDENT | PFM_OFFSET;
    numbered.wNumbering = PFN_ARABIC;
    numbered.wNumberingStart = 3;
    numbered.wNumberingStyle = PFNS_PERIOD;
    numbered.dxStartIndent = 300;
    numbered.dxOffset = 0;
    paragraph(0, numbered);
    // The second paragraph gets the same start number 3, yet it must be shown as 4 below because
    // it continues the list.
    paragraph(7, numbered);
    PARAFORMAT2 bullet;
    bullet.dwMask = PFM_NUMBERING | PFM_ALIGNMENT | PFM_SPACEAFTER | PFM_LINESPACING;
    bullet.wNumbering = PFN_BULLET;
    bullet.wAlignment = PFA_JUSTIFY;
    bullet.dySpaceAfter = 120;
    bullet.bLineSpacingRule = kLineSpacingExactly;
    bullet.dyLineSpacing = 300;
    paragraph(14, bullet);
    PARAFORMAT2 hanging;
    hanging.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_LINESPACING;
    hanging.dxStartIndent = 720;
    hanging.dxOffset = -360;
    hanging.wAlignment = PFA_RIGHT;
    hanging.bLineSpacingRule = kLineSpacingOneAndHalf;
    paragraph(21, hanging);
    CHARFORMAT2 marked;
    marked.dwMask = CFM_BACKCOLOR | CFM_COLOR;
    marked.crBackColor = RGB(224, 102, 101);
    marked.crTextColor = RGB(0, 128, 0);
    // The colours start in the middle of "second" and take in its mark at 12, so the character
    // runs do not match the paragraph borders.
    core.SetSel(7, 13);
    ASSERT_TRUE(core.SetCharFormat(SCF_SELECTION, marked));

    const std::string rtf = core.StreamOut(SF_RTF);
    // The number fields turn into list keywords: start 3 into \pnstart3, Arabic digits into \pndec
    // and the period style into the text after the number. The \pntext group repeats the visible
    // "3." for readers that know no lists; read back, it must not become text.
    EXPECT_NE(
        rtf.find(
            "{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart3\\pndec{\\pntxta.}}{\\pntext 3.\\tab}first"),
        std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\pntext 4.\\tab}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\highlight2"), std::string::npos) << rtf;
    CRichEditCore back;
    ASSERT_EQ(back.StreamIn(SF_RTF, rtf), RtfReadResult::Ok);
    // The loop reads four paragraphs by index, so the count has to hold first.
    ASSERT_EQ(back.Story().ParagraphCount(), 4);
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(back.Story().ParagraphFormat(index) == core.Story().ParagraphFormat(index))
            << index;
    // Paragraph marks are positions too, so their character format is compared along with that of
    // the letters.
    for (int position = 0; position < core.GetTextLength(); ++position)
        EXPECT_TRUE(back.Story().FormatAt(position) == core.Story().FormatAt(position)) << position;
    EXPECT_EQ(back.StreamOut(SF_RTF), rtf);
}

TEST_F(RichEditRtfTest, TheCodePageIsReadAndWrittenBack) {
    CRichEditCore core;
    EXPECT_EQ(core.CodePage(), 1252);
    ASSERT_EQ(core.StreamIn(SF_RTF, "{\\rtf1\\ansi\\ansicpg1251 \\'e0}"), RtfReadResult::Ok);
    EXPECT_EQ(core.CodePage(), 1251);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the output begins with the header.
    EXPECT_EQ(core.StreamOut(SF_RTF).rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
}

TEST_F(RichEditRtfTest, DamagedRtfIsRefusedAndChangesNothing) {
    // With the outer group this is 1002 levels deep and the next one 999. The pair brackets the
    // bound without fixing its exact value.
    const std::string deep =
        "{\\rtf1 " + std::string(1001, '{') + "x" + std::string(1001, '}') + "}";
    const std::string notTooDeep =
        "{\\rtf1 " + std::string(998, '{') + "x" + std::string(998, '}') + "}";
    struct Case {
        const char* what;
        // A string of its own rather than a pointer, since some inputs are put together at run
        // time.
        std::string rtf;
        RtfReadResult result;
    } const cases[] = {
        {"groups past the model's bound", deep, RtfReadResult::TooDeep},
        {"groups within it", notTooDeep, RtfReadResult::Ok},
        {"a control word of 33 letters", "{\\rtf1 \\" + std::string(33, 'a') + " x}",
         RtfReadResult::KeywordTooLong},
        {"a control word of 32 letters", "{\\rtf1 \\" + std::string(32, 'a') + " x}",
         RtfReadResult::Ok},
        {"a number of 11 digits", "{\\rtf1 \\fs12345678901 x}", RtfReadResult::NumberTooLong},
        {"a number of 10 digits", "{\\rtf1 \\fs1234567890 x}", RtfReadResult::Ok},
        {"binary data past the end", "{\\rtf1 {\\pict\\bin99 ab}}", RtfReadResult::BinaryPastEnd},
        {"no RTF start", "plain {text}", RtfReadResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRichEditCore core;
        // Text already in the engine shows whether a refused read has changed anything.
        ASSERT_EQ(core.StreamIn(SF_TEXT, "kept"), RtfReadResult::Ok);
        EXPECT_EQ(core.StreamIn(SF_RTF, c.rtf), c.result);
        // An accepted read replaces the text, so "kept" is expected only after a refusal.
        if (c.result != RtfReadResult::Ok)
            EXPECT_EQ(core.GetTextRange(0, -1), "kept");
    }
    CRichEditCore plain;
    ASSERT_EQ(plain.StreamIn(SF_RTF, "plain {text}"), RtfReadResult::Ok);
    // Without the RTF start the input is taken as plain text, braces included.
    EXPECT_EQ(plain.GetTextRange(0, -1), "plain {text}");
}

TEST_F(RichEditRtfTest, TheTablesKeepTheirBoundAndSparseFontNumbers) {
    // The table lists fonts 0 to 1099 and then 30000. Font 1023 is still found, while 1050 and
    // 30000 lie past the bound although they are listed, and 99999 is not listed at all. No \deff
    // is given, and the fallback is the face of font 0.
    std::string fonts = "{\\rtf1{\\fonttbl";
    for (int index = 0; index < 1100; ++index)
        fonts += "{\\f" + std::to_string(index) + " Face" + std::to_string(index) + ";}";
    fonts += "{\\f30000 Far;}}\\f1023 a\\f1050 b\\f30000 c\\f99999 d}";
    CRichEditCore core;
    ASSERT_EQ(core.StreamIn(SF_RTF, fonts), RtfReadResult::Ok);
    EXPECT_STREQ(core.Story().FormatAt(0).face, "Face1023");
    EXPECT_STREQ(core.Story().FormatAt(1).face, "Face0"); // past the table's bound: the default
    EXPECT_STREQ(core.Story().FormatAt(2).face, "Face0");
    EXPECT_STREQ(core.Story().FormatAt(3).face, "Face0");

    // The lone semicolon is entry 0, the automatic colour, so the loop's colour n becomes entry n
    // + 1.
    std::string colours = "{\\rtf1{\\colortbl;";
    for (int index = 0; index < 1100; ++index)
        colours += "\\red1\\green2\\blue" + std::to_string(index % 256) + ";";
    colours += "}\\cf1023 a\\cf1024 b}";
    ASSERT_EQ(core.StreamIn(SF_RTF, colours), RtfReadResult::Ok);
    // Entry 1023 is the loop's colour 1022, whose blue is 1022 - 3 * 256 = 254. The changing blue
    // tells it from its neighbours. Entry 1024 is past the bound and falls back to automatic.
    EXPECT_EQ(core.Story().FormatAt(0).color, RGB(1, 2, 1022 % 256));
    EXPECT_TRUE(core.Story().FormatAt(1).Has(CFE_AUTOCOLOR));
}

TEST_F(RichEditRtfTest, ARangeTakesAPastedFragmentInTheFormatAroundIt) {
    CRichEditCore core;
    ASSERT_EQ(core.StreamIn(SF_RTF, "{\\rtf1{\\fonttbl{\\f0 Verdana;}}\\f0\\fs28\\b bold text}"),
              RtfReadResult::Ok);
    // Positions 5 to 9 are "text", which the paste replaces.
    auto range = core.Range(5, 9);
    ASSERT_TRUE(range->PasteRtf(kLinkFragment));
    EXPECT_EQ(range->Start(), 5);
    EXPECT_EQ(range->Text(), "<a href=\"page://   2:second\" title=\"An \xe9xample\">the link</a>");
    // The opening tag is 48 characters long, so the visible text starts at 5 + 48 and this is its
    // second letter.
    const RichCharFormat& visible = core.Story().FormatAt(5 + 49);
    EXPECT_STREQ(visible.face, "Verdana");
    // \fs28 counts half points, so it is 14 points, or 280 twips. The fragment names no font or
    // size and takes both from the text around it.
    EXPECT_EQ(visible.height, 280);
    EXPECT_FALSE(visible.Has(CFE_HIDDEN));
    EXPECT_TRUE(core.Story().FormatAt(5).Has(CFE_HIDDEN));
    EXPECT_TRUE(core.CanUndo());
    // One step takes back the whole paste, both the replaced word and the inserted link.
    ASSERT_TRUE(core.Undo());
    EXPECT_EQ(core.GetTextRange(0, -1), "bold text");
}

TEST_F(RichEditRtfTest, WhatTheTextLeavesOpenReadsBackAsItWas) {
    // Each input leaves something unsaid, such as a face given only through \deff1 or a size
    // dropped again by \plain. The writer has to put out enough for a second engine to arrive at
    // the same formats.
    struct Case {
        const char* what;
        DWORD format;
        const char* in;
    } const cases[] = {
        {"plain text that starts with a blank", SF_TEXT, "  two blanks first"},
        {"a face only the default font gives", SF_RTF,
         "{\\rtf1\\deff1{\\fonttbl{\\f0 Courier New;}{\\f1\\froman Times New Roman;}}x}"},
        {"the default font named after some text", SF_RTF,
         "{\\rtf1 before\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}after\\f0 named}"},
        {"no size named, then one", SF_RTF, "{\\rtf1 small\\fs40 big\\plain again}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRichEditCore core;
        ASSERT_EQ(core.StreamIn(c.format, c.in), RtfReadResult::Ok);
        const std::string rtf = core.StreamOut(SF_RTF);
        CRichEditCore back;
        ASSERT_EQ(back.StreamIn(SF_RTF, rtf), RtfReadResult::Ok);
        // The formats are compared by position, which means something only if both texts are the
        // same.
        ASSERT_EQ(back.GetTextRange(0, -1), core.GetTextRange(0, -1)) << rtf;
        // EqualCharFields gives a mask of the fields that agree, so a failure shows which ones
        // differ instead of a bare false.
        for (int position = 0; position < core.GetTextLength(); ++position)
            EXPECT_EQ(
                EqualCharFields(back.Story().FormatAt(position), core.Story().FormatAt(position)),
                CFM_ALL_FIELDS)
                << position << "\n"
                << rtf;
    }
}
