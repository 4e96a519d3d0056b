// Titles, counters and code blocks as HTML, CSS and script data, and the
// page's default text classes.
#include "imaging/PictureWrites.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Checks the exact text that titles, counters and code blocks write as HTML, CSS and script data,
// and the picture a title becomes when the effects renderer draws it. Most tests send the output
// into a captured file through a publish context; the option word decides whether WriteHTML writes
// markup or, with kOptionStyleSheetPass, style rules. The element id in the output is the name of
// the text with a G in front. The picture test also needs a fake publisher, a current page and
// switches kept per thread, which it sets back to 0 at its end.
class TextHtmlTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Created only for its place in the registry: the texts made by the tests come after it
        // and get an index other than 0.
        new CQELGeometry; // element 0
        ResetRichTextEngine();
    }
    void TearDown() override {
        // Reset in the opposite order of SetUp, before the base fixture takes down what it built.
        ResetRichTextEngine();
        ModelTest::TearDown();
    }

    // Runs one WriteHTML call and returns what it wrote. The object may be null, as in the first
    // test; the counter's style test passes one.
    static std::string Write(CQELText& text, CQELObject* object, DWORD optionWord) {
        const CGeometryHTMLArgs args(object, RECT{0, 0, 100, 100}, 0, 0, "", "", 0, "", nullptr);
        OutputCapture capture;
        CPublishContext context;
        context.SetPageFile(capture.File());
        context.SetOptionWord(optionWord);
        EXPECT_EQ(text.WriteHTML(&context, args), 1);
        // The file belongs to the capture, so the context gives it up before it is destroyed
        // itself.
        context.SetPageFile(nullptr);
        return capture.Text();
    }
};

} // namespace

TEST_F(TextHtmlTest, TitlesCountersAndCode) {
    struct Case {
        const char* what;
        int kind;
        const char* text;
        const char* attributes;
        DWORD optionWord;
        std::string expected;
    };
    // The cases hold plain pointers into this string and the next, so both are declared before the
    // table and outlive it.
    const std::string longTitle(200, 'x');
    // The blank stands at index 151, just past the 150 characters after which a blank may end a
    // line. The break comes before it, so it opens the next line.
    const std::string blankTitle = std::string(151, 'a') + " b";
    // Titles and counters have markup characters escaped, so their text cannot open or close an
    // element. Code is written unchanged, gets the class dfltc, and has no line end before its
    // closing tag.
    const Case kCases[] = {
        {"a title's lines end with a break tag", CQELText::kKindTitle, "One\r\nTwo", "", 0,
         "<div id=\"Gt\">\nOne<br>\nTwo\n</div>\n"},
        {"a counter with its element attributes", CQELText::kKindCounter, "7", "data-n=\"1\"", 0,
         "<div id=\"Gt\" data-n=\"1\">\n7\n</div>\n"},
        {"a long title without blanks breaks after 176 characters", CQELText::kKindTitle,
         longTitle.c_str(), "", 0,
         "<div id=\"Gt\">\n" + std::string(176, 'x') + "\n" + std::string(24, 'x') + "\n</div>\n"},
        {"a long title breaks at a blank after 150 characters", CQELText::kKindTitle,
         blankTitle.c_str(), "", 0, "<div id=\"Gt\">\n" + std::string(151, 'a') + "\n b\n</div>\n"},
        {"a counter's markup characters are text", CQELText::kKindCounter, "<b>&", "", 0,
         "<div id=\"Gt\">\n&lt;b&gt;&amp;\n</div>\n"},
        {"a title cannot end its element", CQELText::kKindTitle, "R&D \"x\"</div><script>", "", 0,
         "<div id=\"Gt\">\nR&amp;D &quot;x&quot;&lt;/div&gt;&lt;script&gt;\n</div>\n"},
        {"generic code stays verbatim", CQELText::kKindGenericCode, "<b>&\"x\"</b>", "", 0,
         "<div id=\"Gt\" class=\"dfltc\">\n<b>&\"x\"</b></div>\n"},
        {"HTML body code stays verbatim", CQELText::kKindHTMLBody, "<i>a</i>", "", 0,
         "<div id=\"Gt\" class=\"dfltc\">\n<i>a</i></div>\n"},
        {"code writes nothing in the style pass", CQELText::kKindGenericCode, "<b>x</b>", "",
         kOptionStyleSheetPass, ""},
        {"SVG code writes nothing in HTML", CQELText::kKindSVGCode, "<rect/>", "", 0, ""},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        CQELText text(test.kind);
        text.SetName("t");
        text.SetText(test.text);
        text.SetExtraImageAttributes(test.attributes);
        EXPECT_TEXT_EQ(Write(text, nullptr, test.optionWord), test.expected);
    }
}

// A title the effects renderer draws is published as its picture, under the
// title's own rules: the size attributes come with XHTML output, at the
// size it was rendered at, and the style pass stretches it whatever its
// height. The stroke that grows a shape's picture by a pixel does not count.
TEST_F(TextHtmlTest, TitleDrawnByTheRendererIsItsPictureUnderTheTitlesRules) {
    struct Case {
        const char* what;
        int xhtml;
        // Goes into the thread's mobile markup switch. The second case sets it without XHTML and
        // still expects no width or height.
        int sizeAttributes;
        int height;
        DWORD optionWord;
        const char* expected;
    };
    // The picture name joins the object name Otitlep, the title's name and p0.png. The alt text is
    // the Hello of the arguments, not the Hi the title holds.
    const Case kCases[] = {
        {"XHTML output gives the rendered size", 1, 0, 30, 0,
         "<img id=\"Gtitle\" src=\"Otitleptitlep0.png\" alt=\"Hello\" width=\"40\" "
         "height=\"30\" />"},
        {"HTML output gives none", 0, 1, 30, 0,
         "<img id=\"Gtitle\" src=\"Otitleptitlep0.png\" alt=\"Hello\">"},
        {"a low title is stretched too", 0, 0, 5, kOptionStyleSheetPass,
         "img#Gtitle {\n  width: 100%;\n  height: 100%;\n}\n"},
    };
    FakePublisher publisher;
    publisher.Install();
    // The publisher has to be installed and running before the first WriteHTML call, as it records
    // the pictures handed over.
    publisher.running = true;
    CQELMain::SetGlobalFlags(kGlobalGeoImg100, kGlobalGeoImg100);
    auto* title = new CQELText(CQELText::kKindTitle);
    title->SetName("title");
    title->SetText("Hi");
    title->SetStrokeWidth(2);
    title->SetFormatWord(false, 2);
    title->SetMediaOption(false, 0);
    new CQELObject; // element 0
    CQELScene* page = AddProjectPage();
    // The page is made current before the object is added and written.
    SetCurrentSceneIndex(page->GetRegistryIndex());
    auto* object = new CQELObject;
    object->SetName("Otitlep");
    object->SetGeometry(title);
    page->AddObject(object);
    // The cases below only make sense for a title that is drawn as a picture; otherwise it would
    // be written as text.
    ASSERT_TRUE(object->NeedsHighRender());
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        TemporaryFolder folder;
        // The publisher lives through all cases, so its list is emptied to let each one expect
        // exactly one call, or none.
        publisher.calls.clear();
        CQELMain::Thread().xhtmlSwitch = test.xhtml;
        CQELMain::Thread().mobileMarkupSwitch = test.sizeAttributes;
        OutputCapture stream;
        // Here the context takes over the file from the capture, unlike in Write, where it is only
        // lent.
        CPublishContext context(stream.Release(), folder.Path().c_str(), "", "", test.optionWord, 0,
                                0);
        const CGeometryHTMLArgs args(object, RECT{0, 0, 40, test.height}, 40, test.height, "px",
                                     "px", 0, "Hello", nullptr);
        EXPECT_EQ(title->WriteHTML(&context, args), 1);
        // The context still holds the file open, so buffered output has to be flushed before the
        // captured text is read.
        std::fflush(context.GetPageFile());
        EXPECT_EQ(stream.Text(), test.expected);
        // The style pass writes only the rule: no picture is rendered or handed over, so the
        // checks below do not apply.
        if (test.optionWord & kOptionStyleSheetPass) {
            EXPECT_TRUE(publisher.calls.empty());
            continue;
        }
        // The picture is rendered into the folder and handed to the sink.
        const std::string picture = folder.Path() + "Otitleptitlep0.png";
        // The picture may still be on its way to the disk when WriteHTML returns; looking for the
        // file without waiting could miss it.
        WaitForPictureWrite(picture.c_str());
        EXPECT_TRUE(std::filesystem::exists(picture));
        ASSERT_EQ(publisher.calls.size(), 1u);
        EXPECT_EQ(publisher.calls.back().path, picture);
        // The published size is the one passed in, 40 by 30, although the title has a stroke of 2.
        EXPECT_EQ(title->GetPublishedWidth(), 40);
        EXPECT_EQ(title->GetPublishedHeight(), test.height);
        EXPECT_EQ(title->IsPublishedSizeGiven(), 1);
    }
    // The switches belong to the thread, not to the context, and would otherwise change the markup
    // of tests that run later.
    CQELMain::Thread().xhtmlSwitch = 0;
    CQELMain::Thread().mobileMarkupSwitch = 0;
}

TEST_F(TextHtmlTest, CounterRuleInTheStylePass) {
    // A counter, as a title here may be drawn as a picture by the effects renderer.
    auto* text = new CQELText(CQELText::kKindCounter);
    text->SetName("t");
    text->SetText("Hi");
    text->SetFontFace("Times New Roman");
    text->SetPitchAndFamily(0x12);
    text->SetFontSize(24);
    text->SetTextColor(RGB(0x11, 0x22, 0x33));
    text->SetEffects(CQELText::kEffectBold | CQELText::kEffectUnderline);
    // Replaces only the low 16 bits, which hold the alignment, and keeps whatever the upper half
    // carries.
    text->SetAlignWord((text->GetAlignWord() & ~0xFFFFu) | 2);
    auto* object = new CQELObject;
    object->SetGeometry(text);
    const std::string css = Write(*text, object, kOptionStyleSheetPass);
    // Alignment and font size are asked from the text, not spelled out. The text height may be
    // negative, as GDI font heights are, so its absolute value is what CSS gets. The tab after the
    // brace is part of the output.
    EXPECT_EQ(css, std::string("#Gt {\t\n  text-align: ") + text->GetAlignName() +
                       ";\n  text-decoration: underline;\n  font-weight: bold;\n"
                       "  color: #112233;\n  font-size: " +
                       std::to_string(std::abs(text->GetTextHeight(1))) +
                       "px;\n  font-family: 'Times New Roman', serif;\n}\n");
}

TEST_F(TextHtmlTest, ScriptDataOfTitleAndCounter) {
    struct Case {
        int kind;
        int strokeWidth;
        // A format with one %d for the registry index, which depends on how many elements were
        // made before this one.
        const char* expected;
    };
    // The box is 500 by 40. A stroke of 3 adds 3 on each side and gives 506 by 46; without a
    // stroke each side still grows by 1, to 502 by 42. The four corner values stay those of the
    // box.
    const Case kCases[] = {
        {CQELText::kKindTitle, 0, "initGeo(%d,69633,502,42,-250,-20,250,20);\n"},
        {CQELText::kKindCounter, 3, "initGeo(%d,65569,506,46,-250,-20,250,20);\n"},
    };
    for (const Case& test : kCases) {
        CQELText text(test.kind);
        text.SetBoundRect(RECT{-250, -20, 250, 20});
        text.SetStrokeWidth(test.strokeWidth);
        char expected[128];
        std::snprintf(expected, sizeof expected, test.expected, text.GetRegistryIndex());
        const std::string written =
            CapturedOutput([&](FILE* file) { return text.WriteGeometryInitJS(file, 0, 0); });
        EXPECT_EQ(written, expected);
    }
}

TEST_F(TextHtmlTest, DefaultTextClasses) {
    // WriteDefaultTextCSS is given no style and takes it from BaseStyle, so this has to be set
    // first.
    BaseStyle = CFontStyle("Times New Roman", 0, 1252, 0x12, 16, 24, 1, 1, 0, 0, 2,
                           int32_t(RGB(1, 2, 3)), 0, CFontStyle::kDefaultScaleWords);
    // Left open before the colour line, because that line is color in HTML and fill in SVG.
    const std::string rule = " {\n  font-family: 'Times New Roman', serif;\n  font-size: 16px;\n"
                             "  font-weight: bold;\n  font-style: normal;\n"
                             "  text-decoration: underline;\n  text-align: center;\n";
    const std::string aligns = ".lalign {\n  position: relative;\n  text-align: left;\n}\n"
                               ".ralign {\n  position: relative;\n  text-align: right;\n}\n"
                               ".calign {\n  position: relative;\n  text-align: center;\n}\n"
                               ".jalign {\n  position: relative;\n  text-align: justify;\n}\n";
    struct Case {
        // Works as bits: 1 writes the title class and the four alignment classes, 2 the code
        // class. With 3 both come out, the alignment classes once at the end, and 0 writes
        // nothing.
        unsigned which;
        DWORD outputFlags;
        std::string expected;
    };
    const Case kCases[] = {
        {0, kOutputHtml, ""},
        {2, kOutputHtml, ".dfltc" + rule + "  color: #010203;\n}\n"},
        {1, kOutputHtml, ".dfltt" + rule + "  color: #010203;\n}\n" + aligns},
        {3, kOutputSvg,
         ".dfltt" + rule + "  fill: #010203;\n}\n.dfltc" + rule + "  fill: #010203;\n}\n" + aligns},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.which);
        OutputCapture capture;
        CPublishContext context;
        context.SetPageFile(capture.File());
        context.SetOutputFlags(test.outputFlags);
        WriteDefaultTextCSS(&context, test.which);
        context.SetPageFile(nullptr);
        EXPECT_TEXT_EQ(capture.Text(), test.expected);
    }
}
