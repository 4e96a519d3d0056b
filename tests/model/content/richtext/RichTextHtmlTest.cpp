// Rich text to HTML and CSS: the style pass defines generated classes in the
// layout section's table, the body pass writes elements that refer to them.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rich text engine, the style stack and the base style are shared by all texts and outlive a
// single case. The fixture therefore resets the engine on both sides of a case and empties the
// stack before it, or styles left open by one case would change the spans of the next.
class RichTextHtmlTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
        ResetRichTextEngine();
        StyleStack.RemoveAll();
        UseArialBaseStyle();
    }
    // The writers' default style of these cases; the model's reset puts the
    // program's back.
    static void UseArialBaseStyle() {
        // The probe serves only to scale the size, which needs a text to work from. RTF counts
        // sizes in half-points, so 24 means 12 points. Runs in Arial at that size match the base
        // style and need no class.
        CQELText probe(CQELText::kKindRichText);
        BaseStyle = CFontStyle("Arial", 0, 1252, 0x20, ScaleRichTextSize(probe, 24), 24, 0, 0, 0, 0,
                               0, 0, 0, CFontStyle::kDefaultScaleWords);
    }
    // The engine is reset first, while the model that its texts belong to still stands.
    void TearDown() override {
        ResetRichTextEngine();
        ModelTest::TearDown();
    }

    // The name shows up in the output: a text named t is written as a div with the id Gt. The size
    // of 12 points agrees with the 24 half-points of the base style.
    static CQELText* NewRichText(const std::string& rtf, const char* name) {
        auto* text = new CQELText(CQELText::kKindRichText);
        text->SetName(name);
        text->SetFontSize(12);
        text->SetText(rtf.c_str());
        return text;
    }

    // The style pass in the desktop section, then the body pass, of every
    // text on one page: the style output and the body output.
    static std::pair<std::string, std::string> Publish(const std::vector<CQELText*>& texts,
                                                       CPublishContext& context) {
        const CGeometryHTMLArgs args(nullptr, RECT{0, 0, 100, 100}, 0, 0, "", "", 0, "", nullptr);
        // Clearing comes once, ahead of both passes, so that generated names start at txt0. It
        // must not be repeated between the passes, because the body refers to the classes that the
        // style pass defined.
        context.ClearTextClasses();
        OutputCapture css;
        context.SetPageFile(css.File());
        context.SetLayoutSection(CPublishContext::kSectionDesktop);
        context.SetOptionWord(kOptionStyleSheetPass);
        for (CQELText* text : texts)
            EXPECT_EQ(text->WriteHTML(&context, args), 1);
        // A second capture keeps the two outputs apart. The context must be pointed at the new
        // file and the option word cleared before the body is written, or the texts would run
        // their style pass again.
        OutputCapture body;
        context.SetPageFile(body.File());
        context.SetLayoutSection(CPublishContext::kSectionNone);
        context.SetOptionWord(0);
        for (CQELText* text : texts)
            EXPECT_EQ(text->WriteHTML(&context, args), 1);
        // The captures are locals while the context belongs to the caller. Taking the file away
        // here keeps the context from holding one that is gone after the return.
        context.SetPageFile(nullptr);
        return {css.Text(), body.Text()};
    }
};

} // namespace

TEST_F(RichTextHtmlTest, ElementsAndGeneratedClasses) {
    // The colour table begins with an empty entry, so \cf1 is red and \cf0 is the default colour.
    // Font 0 is the face of the base style and font 1 is the one that needs a class.
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                              "{\\colortbl ;\\red255\\green0\\blue0;}";
    struct Case {
        const char* what;
        std::string rtf;
        std::string css;
        std::string html;
    };
    // In the size case \fs48 is 24 points, which is 32 pixels at 96 dots per inch. When italic
    // ends inside bold italic, the span has to close and reopen with bold alone, since one span
    // carries both classes. In the last case the literal is split after \x07 because a hex escape
    // would otherwise swallow the b that follows.
    const Case kCases[] = {
        {"the default style needs no span and no class", "{\\rtf1" + fonts + "\\f0 Hello}", "",
         "<div id=\"Gt\" class=\"dfltt\">\nHello</div>\n"},
        {"bold and italic in a centred paragraph of another face",
         "{\\rtf1" + fonts + "\\f1\\qc\\b\\i Hi}",
         ".txt0 {font-family: 'Times New Roman', serif;}\n.bold {font-weight: bold;}\n"
         ".ital {font-style: italic;}\n",
         "<div id=\"Gt\" class=\"dfltt\">\n<div class=\"dfltt calign txt0\">"
         "<span class =\"bold ital\">Hi</span>\n</div>\n</div>\n"},
        {"italic off inside bold italic reopens with bold alone",
         "{\\rtf1" + fonts + "\\f0\\b\\i A\\i0 B}",
         ".bold {font-weight: bold;}\n.ital {font-style: italic;}\n",
         "<div id=\"Gt\" class=\"dfltt\">\n<span class =\"bold ital\">A</span>"
         "<span class =\"bold\">B</span></div>\n"},
        {"a size and a colour change share one rule on several lines",
         "{\\rtf1" + fonts + "\\f0 a \\fs48\\cf1 big\\fs24\\cf0  b}",
         ".txt0 {\n  font-size: 32px;\n  color: #ff0000;\n}\n",
         "<div id=\"Gt\" class=\"dfltt\">\na <span class =\"txt0\">big</span> b</div>\n"},
        {"a bullet list with two items",
         "{\\rtf1" + fonts +
             "\\f0{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}one\\par two\\par\\pard end}",
         "",
         "<div id=\"Gt\" class=\"dfltt\">\n\n<ul>\n<li>one</li>\n<li>two</li>\n</ul>\nend</div>\n"},
        {"a link keeps its address as one escaped attribute and gets its decoration class",
         "{\\rtf1" + fonts +
             "\\f0 go {\\v <a href=\"http://e.com/?a=1&b=<2>\" title=\"T\">"
             "<span style=\"color:#00ff00;text-decoration:none;\"></span>\\v0}here"
             "{\\v </a>\\v0} now}",
         ".txt0:link {\n  text-decoration: none;\n  color: #00ff00;\n}\n"
         ".txt0:visited {\n  text-decoration: none;\n  color: #00ff00;\n}\n",
         "<div id=\"Gt\" class=\"dfltt\">\ngo <a href=\"http://e.com/?a=1&amp;b=&lt;2&gt;\" "
         "title=\"T\" class =\"txt0\">here</a> now</div>\n"},
        {"controls that XHTML pages cannot hold are left out",
         "{\\rtf1" + fonts +
             "\\f0 a\x07"
             "b\x01 c}",
         "", "<div id=\"Gt\" class=\"dfltt\">\nab c</div>\n"},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        // Resetting the model also puts back the program's base style, so the first geometry and
        // the Arial style are made anew for each row. Without the Arial style, plain text could
        // need a class and the first row would fail.
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        UseArialBaseStyle();
        CQELText* text = NewRichText(test.rtf, "t");
        CPublishContext context;
        context.SetOutputFlags(kOutputHtml);
        const auto [css, html] = Publish({text}, context);
        EXPECT_TEXT_EQ(css, test.css);
        EXPECT_TEXT_EQ(html, test.html);
    }
}

// The RTF sets no size and so has the RTF default of 24 half-points, equal to the base style. Only
// the face differs, which is why the shared rule holds nothing else. The second text finds the
// class already defined and adds no rule.
TEST_F(RichTextHtmlTest, TwoTextsOfOnePageShareOneClass) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0 code}";
    CQELText* first = NewRichText(rtf, "a");
    CQELText* second = NewRichText(rtf, "b");
    CPublishContext context;
    const auto [css, html] = Publish({first, second}, context);
    EXPECT_EQ(css, ".txt0 {font-family: 'Courier New', monospace;}\n");
    EXPECT_EQ(html, "<div id=\"Ga\" class=\"dfltt\">\n<span class =\"txt0\">code</span></div>\n"
                    "<div id=\"Gb\" class=\"dfltt\">\n<span class =\"txt0\">code</span></div>\n");
}

// The pages stand at 0, 1 and 2, and the one named target is at 2. The link was stored with index
// 7, so following the number would miss it; the name decides.
TEST_F(RichTextHtmlTest, PageLinkFollowsItsMovedPage) {
    new CQELScene; // element 0
    auto* first = new CQELScene;
    auto* moved = new CQELScene;
    first->SetName("first", -1);
    moved->SetName("target", -1);
    // The stored index names another page; the name finds the moved one.
    CQELText* text =
        NewRichText("{\\rtf1 {\\v <a href=\"page://0007:target\">\\v0}to{\\v </a>\\v0}}", "t");
    CPublishContext context;
    const auto [css, html] = Publish({text}, context);
    EXPECT_EQ(css, "");
    EXPECT_EQ(html, std::string("<div id=\"Gt\" class=\"dfltt\">\n<a href=\"") +
                        CQELScene::GetHTMLFileName(moved) + "\">to</a></div>\n");
    // Publishing also changes the stored text: the index 0007 in the link has become 0002, the
    // page's present place.
    EXPECT_NE(std::string(text->GetText()).find("page://0002:target"), std::string::npos)
        << text->GetText();
}

TEST_F(RichTextHtmlTest, TrailingBreakFlagAddsOneLineBreak) {
    CQELText* text = NewRichText("{\\rtf1 x}", "t");
    // The flag belongs to the whole model and not to the publishing context. It adds the break
    // behind the text and before the closing tag of the div.
    CQELMain::SetGlobalFlags(kGlobalBrPostSpan, kGlobalBrPostSpan);
    CPublishContext context;
    const auto [css, html] = Publish({text}, context);
    EXPECT_EQ(html, "<div id=\"Gt\" class=\"dfltt\">\nx<br>\n</div>\n");
}

TEST_F(RichTextHtmlTest, FileLinkAddressFollowsTheOutputFlags) {
    // In the RTF itself each backslash of the path is doubled, as RTF requires, and the C++
    // literal doubles it once more. The address comes out with forward slashes, and the space in
    // the file name stays as it is.
    const std::string rtf = "{\\rtf1 {\\v <a href=\"file://C:\\\\site\\\\docs\\\\a b.pdf\" "
                            "target=\"_blank\">\\v0}doc{\\v </a>\\v0}}";
    struct Case {
        DWORD outputFlags;
        const char* address;
    };
    const Case kCases[] = {
        {0, "file://C:/site/docs/a b.pdf"},
        {kOutputRelativeAddresses, "docs/a b.pdf"},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.address);
        CQELText* text = NewRichText(rtf, "t");
        const char* folder = "C:\\site\\";
        CPublishContext run(nullptr, folder, nullptr, nullptr, 0, test.outputFlags, 0);
        const auto [css, html] = Publish({text}, run);
        EXPECT_EQ(html, std::string("<div id=\"Gt\" class=\"dfltt\">\n<a href=\"") + test.address +
                            "\" target=\"_blank\">doc</a></div>\n");
        // The next row makes another text with the same name, so this one goes first and two texts
        // named t never exist together.
        delete text;
    }
}

// The closers keep flags, counters and the style stack in the style pass
// too, where nothing is written.
TEST_F(RichTextHtmlTest, ClosersInTheStylePassWriteNothingButKeepTheirState) {
    CQELText text(CQELText::kKindRichText);
    RichTextEngine& engine = RichText();
    // The case sets the engine's state by hand, as if a list with an open item were under way in
    // the style pass. The closers get a null context below, which works here because they write
    // nothing in this pass.
    engine.CSSPass = 1;
    engine.LineBuffer.assign(64, '\0');
    engine.WriterFlags = RichTextEngine::kBulletListOpen | RichTextEngine::kListItemOpen;
    engine.ListItemCount = 2;
    engine.PendingBreaks = 2;
    PlainStyle.size = 30;
    CFontStyle outer;
    outer.size = 10;
    // Two styles are pushed for the two closers. When both have run the stack is empty and the
    // plain style has gone from its own size of 30 to the 10 taken from the stack.
    PushFontStyle(StyleStack, outer);
    PushFontStyle(StyleStack, outer);
    // The item is closed before its list. Closing the item uses up one of the two pending breaks
    // and clears just the item's flag; closing the list then brings the breaks, the item count and
    // the flags to zero.
    text.CloseListItem(nullptr);
    EXPECT_EQ(engine.PendingBreaks, 1);
    EXPECT_EQ(engine.WriterFlags, RichTextEngine::kBulletListOpen);
    text.CloseBulletList(nullptr);
    EXPECT_EQ(text.GetOutPos(), 0);
    EXPECT_EQ(engine.WriterFlags, 0u);
    EXPECT_EQ(engine.ListItemCount, 0);
    EXPECT_EQ(engine.PendingBreaks, 0);
    EXPECT_EQ(PlainStyle.size, 10);
    EXPECT_TRUE(StyleStack.IsEmpty());
}

// Tag characters: a doubled backslash is one, a quoted '>' stays in the
// value as an entity, the tag ends at the first '>' outside quotes.
TEST_F(RichTextHtmlTest, TagCharactersAndTheLinkDecorationSpan) {
    CQELText text(CQELText::kKindRichText);
    text.SetText("a title=\"x>y\" z=\"\\\\\"> rest");
    RichText().LineBuffer.assign(64, '\0');
    text.ResetCursor();
    int quotes = 0;
    // The loop needs no body: NextChar moves on to a character and PutTagChar writes it, until
    // PutTagChar returns zero at the end of the tag. The rest of the text stays unread.
    while (text.NextChar() && text.PutTagChar(quotes, nullptr)) {
    }
    EXPECT_EQ(std::string(RichText().LineBuffer.data(), size_t(text.GetOutPos())),
              "a title=\"x&gt;y\" z=\"\\\">");
    // The two attributes have four quotes in all. The '>' in x>y comes after one quote and is
    // written as an entity; the last '>' comes after four, outside quotes, and ends the tag.
    EXPECT_EQ(quotes, 4);

    // The text starts with the '>' that ends the link tag, and NextChar puts the cursor on it,
    // where ParseLinkSpan begins. Afterwards the cursor stands on the '>' of the span, so the
    // caller goes on as if the link tag had ended there.
    text.SetText("><span style=\"text-decoration:none;color:#102030;\">x");
    text.ResetCursor();
    text.NextChar();
    int noUnderline = 0;
    int hasColour = 0;
    COLORREF colour = 0;
    char* colourText = nullptr;
    EXPECT_EQ(text.ParseLinkSpan(noUnderline, hasColour, colour, colourText), 1);
    EXPECT_EQ(noUnderline, 1);
    EXPECT_EQ(hasColour, 1);
    EXPECT_EQ(colour, RGB(0x10, 0x20, 0x30));
    ASSERT_NE(text.GetCursor(), nullptr);
    EXPECT_EQ(*text.GetCursor(), '>');
}
