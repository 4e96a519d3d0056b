// The HTML page writer: whole pages of a small page (static, dynamic and
// effects kinds) against golden text, the head elements' cases, XHTML pages
// that parse, the stub of an excluded page in both forms, and the object
// order of a page without forms.
#include "model/object/ObjectHtmlTestSupport.h"
#include "model/output/PublishServices.h"
#include "support/GoldenText.h"
#include "support/TestPaths.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <regex>
#include <string>
#include <vector>

using namespace object_html_test;

namespace {

// A code text object: a text geometry of the Generic Code kind with its
// placement and text, seen by the page as a text and through the content
// hooks below.
class FakeCodeText : public CQELGeometry {
public:
    FakeCodeText(int placement, const char* text) : m_placement(placement), m_text(text) {
        SetKind(kKindText);
    }
    int GetKindCode() const override { return 3; }
    // The placement is read from the field on every call, so a change made through the
    // setPlacement hook shows in the next answer.
    int GetSubKind() const override { return m_placement; }

    // The cast only carries the pointer. The object behind it is a FakeCodeText and no CQELText,
    // so CQELText members must not be used on it; Of turns the pointer back before a hook touches
    // a field.
    CQELText* AsText() override { return reinterpret_cast<CQELText*>(this); }
    static FakeCodeText* Of(const CQELText* text) {
        return reinterpret_cast<FakeCodeText*>(const_cast<CQELText*>(text));
    }

    int m_placement;
    std::string m_text;
};

// The content hooks of the test, the previous ones restored afterwards.
class FakeTextHooks {
public:
    // Starts from a copy of the installed hooks, so the ones that are not replaced here stay as
    // they were. Two instances have to be destroyed in reverse order, or the older set would not
    // be the one left installed.
    FakeTextHooks() : m_saved(GetSceneContentHooks()) {
        SceneContentHooks hooks = m_saved;
        hooks.geometryOfText = [](CQELText* text) -> CQELGeometry* {
            return FakeCodeText::Of(text);
        };
        hooks.getText = [](const CQELText* text) -> const char* {
            return FakeCodeText::Of(text)->m_text.c_str();
        };
        hooks.setPlacement = [](CQELText* text, int placement) {
            FakeCodeText::Of(text)->m_placement = placement;
        };
        // fputs answers a negative number on failure, so the comparison turns its result into 1
        // for written and 0 for failed.
        hooks.writeRawText = [](CQELText* text, CPublishContext* context) -> int {
            return std::fputs(FakeCodeText::Of(text)->m_text.c_str(), context->GetCurrentFile()) >=
                   0;
        };
        InstallSceneContentHooks(hooks);
    }
    ~FakeTextHooks() { InstallSceneContentHooks(m_saved); }

private:
    SceneContentHooks m_saved;
};

std::string GoldenPath(const char* name) {
    return FixtureFile(std::string("pages/html/") + name);
}

// The copyright year changes; the goldens hold "YYYY".
std::string WithoutYear(std::string text) {
    char year[8];
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::strftime(year, sizeof year, "%Y", &local);
    for (size_t at = text.find(year); at != std::string::npos; at = text.find(year, at))
        text.replace(at, 4, "YYYY");
    return text;
}

// Without kOutputNoPreviewMarks a run with these flags also writes the "saved from url" mark.
// Tests that want a page free of it add that flag themselves.
constexpr DWORD kHtmlRun = kOutputHtml | kDocTypeHtmlGroup;

// Adds the text hooks, a page name and a title to the object fixture. HeadElementCases calls
// TearDown and SetUp by hand for each of its cases, so the pair has to stay repeatable within one
// test.
class SceneHtmlTest : public ObjectHtmlTest {
protected:
    // The base class goes first because the page is used below. The charset is saved before a test
    // can change it, and the name "home" is what gives the links to this page their file name
    // home.html.
    void SetUp() override {
        ObjectHtmlTest::SetUp();
        m_hooks = std::make_unique<FakeTextHooks>();
        m_charsetFlag = CQELMain::GetCharsetFlag();
        m_charsetText = CQELMain::GetCharsetText();
        m_page->SetName("home", 0);
        m_page->SetTitle("Home & <News>");
    }
    // Only the charset goes back to saved values; the two markup switches, the position mode and
    // the page type word are simply set to zero. They are set outside the page object, so a value
    // left here could reach the next test. A test that changes a further setting of that sort has
    // to restore it itself.
    void TearDown() override {
        CQELMain::SetCharsetFlag(m_charsetFlag);
        CQELMain::SetCharsetText(m_charsetText);
        m_hooks.reset();
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::Thread().mobileMarkupSwitch = 0;
        CQELMain::SetPositionMode(0);
        SetPageTypeWord(0);
        ObjectHtmlTest::TearDown();
    }

    // The page's settings that the head writes, a rectangle, and a header
    // code text that is also listed on the page at the In Header placement.
    void FillPage() {
        // The quotes, ampersands and angle brackets in these texts are deliberate:
        // XhtmlPagesAreWellFormed uses the same page, and a bare ampersand, or a bare < in an
        // attribute, would make its XML check fail.
        m_page->SetDescription("Fish \"fresh\" & chips");
        m_page->SetKeywords("fish, <chips>");
        m_page->SetMetaName("author");
        m_page->SetMetaContent("J. Doe");
        m_page->SetCopyright("Fish & Co");
        m_page->SetRefreshURL("example.org/?a=1&b=2");
        m_page->SetRefresh(CQELScene::kRefreshRedirect, 2, 5);
        m_page->SetPageFlags(m_page->GetPageFlags() | CQELScene::kPageCentred);
        auto* header = new FakeCodeText(CQELScene::kPlaceInHeader,
                                        "<script type=\"text/javascript\">var a = 1;</script>\n");
        m_page->SetHeaderCode(header->AsText());
        Code(CQELScene::kPlaceInHeader, header);
        AddKind(CQELGeometry::kKindRect);
    }

    // A code object on the page.
    CQELObject* Code(int placement, FakeCodeText* text) {
        auto* object = new CQELObject();
        object->SetName("code");
        object->SetGeometry(text);
        m_page->AddObject(object);
        return object;
    }
    CQELObject* Code(int placement, const char* text) {
        return Code(placement, new FakeCodeText(placement, text));
    }

    // The page as the page-set writer writes it for one kind of page.
    std::string Page(DWORD kind, DWORD runFlags = kHtmlRun, int* result = nullptr) {
        // The page type word takes the page kind and just the output bits of the run flags, while
        // the context below receives the run flags whole. Both have to name the same kind for the
        // page to come out as that kind.
        SetPageTypeWord(kind | (runFlags & (kOutputHtml | kOutputSvg)));
        OutputCapture capture;
        CPublishContext context(capture.File(), m_outputFolder.c_str(), "", "home", kind,
                                runFlags | kind, 0);
        const int answer = m_page->WriteHTMLPage(&context);
        if (result)
            *result = answer;
        // The file came from the capture, so the context gives it up before the text is read and
        // before the context itself is destroyed.
        context.SetPageFile(nullptr);
        return capture.Text();
    }

    std::unique_ptr<FakeTextHooks> m_hooks;
    int m_charsetFlag = 0;
    CString m_charsetText;
};

} // namespace

TEST_F(SceneHtmlTest, StaticDynamicAndEffectsPagesMatchTheirGoldenText) {
    FillPage();
    struct Case {
        const char* golden;
        DWORD kind;
    };
    const Case cases[] = {{"static.html", kPageKindHtmlStatic},
                          {"dynamic.html", kPageKindHtmlScripted},
                          {"effects.html", kPageKindHtmlPlain}};
    // A fixed script path keeps the golden text independent of where the program is installed. The
    // other services are copied from the installed set, which is put back after the loop.
    const PublishServices installed = InstalledPublishServices();
    PublishServices services = installed;
    services.getHTMLScriptPath = [] { return "/opt/qel/Bin/xuhtm25.js"; };
    InstallPublishServices(services);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        int result = 0;
        // The write state is set before every write, here and for the second pass below, so that
        // both texts start from the same state and can be compared.
        m_page->SetWriteState(CQELScene::kWriteMouseEffects);
        const std::string page = Page(c.kind, kHtmlRun | kOutputNoPreviewMarks, &result);
        EXPECT_EQ(result, 1);
        EXPECT_TEXT_MATCHES_GOLDEN(WithoutYear(page), GoldenPath(c.golden));

        // A comma-decimal locale on the thread changes nothing.
        locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
        // newlocale answers null when the machine has no de_DE.UTF-8. The comparison is then
        // skipped for this page kind, and the golden check above still counts.
        if (!comma)
            continue;
        // uselocale changes the calling thread only. A writer that formatted numbers by that
        // locale would print 0,5 for 0.5 and the two texts would differ. The previous locale has
        // to be back in place before freelocale, since a locale still in use must not be freed.
        const locale_t previous = uselocale(comma);
        m_page->SetWriteState(CQELScene::kWriteMouseEffects);
        const std::string again = Page(c.kind, kHtmlRun | kOutputNoPreviewMarks);
        uselocale(previous);
        freelocale(comma);
        EXPECT_TEXT_EQ(again, page);
    }
    InstallPublishServices(installed);
}

// Each case alters a fresh page, writes it as a static page and searches the text. Order is
// checked only inside a single expected string, so elements that must follow each other are given
// as one string with the line breaks between them.
TEST_F(SceneHtmlTest, HeadElementCases) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        DWORD runFlags;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"a Doctype code object replaces the document type",
         [&] { Code(CQELScene::kPlaceDoctype, "<!DOCTYPE html>"); },
         kHtmlRun,
         {"<!DOCTYPE html>\n<!-- saved from url"},
         {"<!DOCTYPE HTML PUBLIC"}},
        {"HTML meta elements end with > and there is no cache control",
         [] { CQELMain::SetCharsetFlag(1); },
         kHtmlRun,
         {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"},
         {"cache-control", " />"}},
        {"mobile markup: WAP content type, no transitions nor image toolbar",
         [&] {
             CQELMain::Thread().xhtmlSwitch = 1;
             CQELMain::Thread().mobileMarkupSwitch = 1;
             CQELMain::SetCharsetFlag(2);
             CQELMain::SetCharsetText("windows-1252");
             // The next case sets the same 0x203 without the mobile switches and expects
             // Duration=2, Transition=2 for it. Here both transitions are set as well, so their
             // absence is due to the mobile markup and not to an empty setting.
             m_page->SetTransitions(0x203, 0x104);
         },
         kHtmlRun,
         {"content=\"application/vnd.wap.xhtml+xml; charset=windows-1252\" />",
          "<meta http-equiv=\"cache-control\" content=\"public\" />",
          "-//WAPFORUM//DTD XHTML Mobile 1.2//EN"},
         {"Page-Enter", "Page-Exit", "imagetoolbar"}},
        {"transitions and the image toolbar element",
         [&] { m_page->SetTransitions(0x203, -0xFE); },
         kHtmlRun,
         {"<meta http-equiv=\"Page-Enter\" content=\"RevealTrans (Duration=2, Transition=2)\">",
          "<meta http-equiv=\"imagetoolbar\" content=\"false\">\n"
          "<meta http-equiv=\"Page-Exit\" content=\"RevealTrans (Duration=0, Transition=1)\">"},
         {}},
        {"a redirect to a project page without a target has an empty content",
         [&] { m_page->SetRefresh(CQELScene::kRefreshRedirect, 1, 3); },
         kHtmlRun,
         {"<meta http-equiv=\"refresh\" content=\"\">"},
         {}},
        {"a redirect to a project page names its file",
         [&] {
             // The second argument selects the kind of target: 1 is a project page here, 3 a
             // mailto address in the case below. The third is the delay in front of the address,
             // so 3 gives "3;url=home.html" and 0 gives "0;url=mailto:".
             m_page->SetRefresh(CQELScene::kRefreshRedirect, 1, 3);
             // The page is its own target, which spares the case a second page; home.html comes
             // from the name set in SetUp.
             m_page->SetRefreshTarget(m_page);
         },
         kHtmlRun,
         {"<meta http-equiv=\"refresh\" content=\"3;url=home.html\">"},
         {}},
        {"a mailto redirect puts its scheme in front and escapes the address",
         [&] {
             m_page->SetRefresh(CQELScene::kRefreshRedirect, 3, 0);
             m_page->SetRefreshURL("a@b.org?subject=\"hi\"");
         },
         kHtmlRun,
         {"content=\"0;url=mailto:a@b.org?subject=&quot;hi&quot;\""},
         {}},
        {"copyright content begins with the year and a period",
         [&] { m_page->SetCopyright("Me"); },
         kHtmlRun,
         {"<meta name=\"copyright\" content=\"YYYY. Me\">"},
         {}},
        {"no generator with page flag 0x20; the title is escaped",
         [&] { m_page->SetPageFlags(m_page->GetPageFlags() | CQELScene::kPageNoGenerator); },
         kHtmlRun,
         {"<title>Home &amp; &lt;News&gt;</title>\n"},
         {"generator"}},
        {"custom meta name and content are escaped",
         [&] {
             // The name would close its attribute and open an element if it were written as it is.
             // Escaped, it stays within the quotes, and the plain text <script> must then be
             // missing from the whole page.
             m_page->SetMetaName("x\"><script>");
             m_page->SetMetaContent("1 < 2");
         },
         kHtmlRun,
         {"<meta name=\"x&quot;&gt;&lt;script&gt;\" content=\"1 &lt; 2\">"},
         {"<script>"}},
        {"a base address of the profile is escaped",
         [] {
             // These services are installed for the class and not for this page, so the end of the
             // case loop puts the default ones back.
             CQELScene::PageHeadServices services;
             services.getBaseAddress = [] { return "http://example.org/\"a\"/"; };
             CQELScene::InstallPageHeadServices(services);
         },
         kHtmlRun,
         {"<base href=\"http://example.org/&quot;a&quot;/\">\n"},
         {}},
        {"only a header code object: written once in the head",
         [&] {
             // The same text reaches the page by two ways, as its header code and as a listed
             // object. If both were written, the doubled line of the absent list would appear.
             auto* header = new FakeCodeText(CQELScene::kPlaceInHeader, "<!-- header -->\n");
             m_page->SetHeaderCode(header->AsText());
             Code(CQELScene::kPlaceInHeader, header);
         },
         kHtmlRun,
         {"<!-- header -->\n\n<style type=\"text/css\">"},
         {"<!-- header -->\n<!-- header -->"}},
        {"code objects at their places",
         [&] {
             // The objects are added in another order than their places have in the page, so the
             // expected text shows that the placement decides where each goes and not the position
             // in the list.
             Code(CQELScene::kPlaceBelowAll, "<!-- below all -->");
             Code(CQELScene::kPlaceAboveAll, "<!-- above all -->");
             Code(CQELScene::kPlaceAboveBody, "<!-- above body -->");
             Code(CQELScene::kPlaceBelowBody, "<!-- below body -->");
         },
         kHtmlRun | kOutputNoPreviewMarks,
         {"<!-- above all -->\n<!DOCTYPE", "</head> \n\n<!-- above body -->\n<body>",
          "</body> \n<!-- below body -->\n</html> \n<!-- below all -->\n"},
         {}},
        {"a password page gets the noscript cover",
         [&] { m_page->SetPageFlags(m_page->GetPageFlags() | CQELScene::kPagePassword); },
         kHtmlRun,
         {"<body>\n\n<noscript> <div style=\"position:absolute;z-index:9999;visibility:visible;"
          "left:0px;top:0px;width:100%;height:100%;background:#ffffff;\">JavaScript is required"},
         {}},
        {"table centring",
         [&] {
             // The position mode, the centring flag and the rectangle are all set before
             // PrepareLayoutForMode, so the layout is prepared from the final settings and is
             // ready when Page writes.
             CQELMain::SetPositionMode(0x20);
             m_page->SetPageFlags(m_page->GetPageFlags() | CQELScene::kPageCentred);
             AddKind(CQELGeometry::kKindRect);
             m_page->PrepareLayoutForMode();
         },
         kHtmlRun,
         {"<table  cellspacing=\"0\" cellpadding=\"0\" align =\"center\" ><tr><td "
          "width=\"60\">&nbsp;</td><td  width=\"740px\">\n<div id=\"centered\">\n",
          "</div></td></tr></table>\n"},
         {}},
        {"a frameset of two columns",
         [&] {
             SceneFrameset& frames = m_page->GetFrameset();
             frames.framesetWord = SceneFrameset::kIsFrameset;
             frames.columnCount = 2;
             frames.borderWidth = 3;
             // The three colour parts differ, so a swap of red and blue would show in the expected
             // #112233.
             frames.borderColor = RGB(0x11, 0x22, 0x33);
             // Widths and heights are fractions of one and are written as percentages: 0.25 and
             // 0.75 become "25%,75%".
             frames.columnWidths.Add(0.25);
             frames.columnWidths.Add(0.75);
             // The frames form one flat list, column after column. The first column takes one
             // frame, with height 1.0, and the second takes the next two, with 0.4 and 0.6. The
             // row counts add up to three, so each list that is filled per frame needs three
             // entries.
             frames.rowsPerColumn.Add(1);
             frames.rowsPerColumn.Add(2);
             for (double height : {1.0, 0.4, 0.6})
                 frames.frameHeights.Add(height);
             // The margins differ from frame to frame, 0 and 10, 1 and 11, 2 and 12, so a value
             // taken from the wrong frame would be noticed.
             for (int frame = 0; frame < 3; ++frame) {
                 frames.marginWidths.Add(frame);
                 frames.marginHeights.Add(10 + frame);
             }
             frames.frameFlags.Add(SceneFrameset::kFrameScrolling);
             frames.frameFlags.Add(SceneFrameset::kFrameNoResize);
             frames.frameFlags.Add(0);
             frames.framePages.Add(m_page);
             // A frame without a page is still written, but has no src attribute. Leaving the
             // entry out instead would shift the page of the third frame.
             frames.framePages.Add(nullptr);
             frames.framePages.Add(m_page);
         },
         kHtmlRun,
         {"<FRAMESET Border=\"3\" BorderColor=\"#112233\" COLS=\"25%,75%\">\n"
          "  <FRAMESET Rows=\"100%\">\n"
          "    <FRAME src=\"home.html\" MarginWidth=\"0\" MarginHeight=\"10\" Scrolling = YES>\n"
          "  </FRAMESET>  <FRAMESET Rows=\"40%,60%\">\n"
          "    <FRAME MarginWidth=\"1\" MarginHeight=\"11\" NORESIZE>\n"
          "    <FRAME src=\"home.html\" MarginWidth=\"2\" MarginHeight=\"12\">\n"
          "  </FRAMESET></FRAMESET>\n<style type=\"text/css\">"},
         {}},
        {"background music by its full path",
         [&] {
             m_page->SetMusicFile("/music/song.mid");
             // The second argument settles the looping: 2 writes loop as true, and 0 in the next
             // case writes it as false.
             m_page->SetMusic(1, 2);
         },
         kHtmlRun,
         {"<body>\n\n<embed id = backmusic src=\"file:///music/song.mid\" "
          "autostart=\"true\" width=\"1\" height=\"1\" loop=\"true\"></embed>\n<noembed> "
          "<bgsound src=\"file:///music/song.mid\" loop=true> </noembed>\n"},
         {}},
        {"background music relative to the output folder",
         [&] {
             // The folder is joined without a separator and so has to end in one. With
             // kOutputRelativeAddresses the writer drops that folder and leaves sound/song.mid.
             m_page->SetMusicFile((m_outputFolder + "sound/song.mid").c_str());
             m_page->SetMusic(1, 0);
         },
         kHtmlRun | kOutputRelativeAddresses,
         {"<embed id = backmusic  src=\"sound/song.mid\" autostart=\"true\" width=\"1\" "
          "height=\"1\" loop=\"false\"></embed>\n<noembed> <bgsound src=\"sound/song.mid\" "
          "loop=false> </noembed>\n"},
         {}},
        {"a preview run marks the page and expires it",
         [] {},
         kHtmlRun,
         {"<!-- saved from url=(0014)about:internet -used for Xu preview mode only -->\n<html>",
          "</html> \n"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once and calls TearDown after the test. Tearing
        // down first and setting up second keeps the calls paired and gives each case a fresh
        // page. The lambdas read m_page when they run, so they work on the page of the latest
        // SetUp.
        TearDown();
        SetUp();
        c.setUp();
        const std::string page = WithoutYear(Page(kPageKindHtmlStatic, c.runFlags));
        for (const std::string& text : c.present)
            EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
        for (const std::string& text : c.absent)
            EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
        // Undoes the base address case. A failed EXPECT does not leave the loop body, so this line
        // is reached after failures as well.
        CQELScene::InstallPageHeadServices(CQELScene::PageHeadServices());
    }
}

// A static page has no library either, so its pop-up links need the
// function as much as an effects page's do.
TEST_F(SceneHtmlTest, PopupFunctionOnlyWhenAnObjectOpensAPopup) {
    struct Case {
        DWORD writeState;
        DWORD kind;
        bool popup;
    };
    // Both page kinds appear with and without the write state, which shows that the state alone
    // decides about the pop-up function.
    const Case cases[] = {{CQELScene::kWritePopupScript, kPageKindHtmlPlain, true},
                          {0, kPageKindHtmlPlain, false},
                          {CQELScene::kWritePopupScript, kPageKindHtmlStatic, true},
                          {0, kPageKindHtmlStatic, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.writeState << " " << c.kind);
        m_page->SetWriteState(c.writeState);
        const std::string text = Run(c.kind, kHtmlRun | c.kind, [&](CPublishContext& context) {
            EXPECT_EQ(m_page->WriteScripts(&context), 1);
        });
        // The whole signature is searched for, so the parameter names must match the written
        // script letter for letter.
        EXPECT_EQ(text.find("function xupopup(image, nWidth, nHeight, sTilte, nColor, nMargin)") !=
                      std::string::npos,
                  c.popup)
            << text;
        // A static page without a pop-up link stays free of scripts.
        if (c.kind == kPageKindHtmlStatic && !c.popup) {
            EXPECT_EQ(text.find("<script"), std::string::npos) << text;
        }
        if (c.popup) {
            EXPECT_NE(text.find("imagetoolbar"), std::string::npos);
            EXPECT_NE(text.find("+ sTilte + '\"' + '>' + '</td>"), std::string::npos) << text;
        }
    }
}

TEST_F(SceneHtmlTest, XhtmlPagesAreWellFormed) {
    FillPage();
    CQELMain::Thread().xhtmlSwitch = 1;
    m_publisher.running = true;
    m_page->SetWriteState(CQELScene::kWriteMouseEffects);
    const DWORD kinds[] = {kPageKindHtmlStatic, kPageKindHtmlScripted, kPageKindHtmlPlain};
    // Two mobile settings, two position modes and three page kinds make twelve documents from the
    // same content.
    for (int mobile = 0; mobile <= 1; ++mobile) {
        CQELMain::Thread().mobileMarkupSwitch = mobile;
        for (int positionMode : {0, 0x20}) {
            CQELMain::SetPositionMode(positionMode);
            for (DWORD kind : kinds) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " mobile " << mobile
                                                << " position mode " << positionMode);
                const std::string page = Page(kind);
                EXPECT_NE(page.find("<html xmlns=\"http://www.w3.org/1999/xhtml\"> \n"),
                          std::string::npos);
                // XmlDocumentError answers an empty text for a document that parses. Comparing
                // with that instead of testing a flag puts the parser's message into the failure
                // output.
                EXPECT_EQ(XmlDocumentError(page), "") << page;
            }
        }
    }
}

TEST_F(SceneHtmlTest, ExclusionCasesAndStubs) {
    constexpr DWORD kSingle = kDocTypeSet;
    struct Case {
        DWORD pageFlags;
        DWORD runFlags;
        const char* kind; // null: not excluded
    };
    // The rows pin down which flag counts when. kPageNotPublished applies to both outputs and wins
    // over the HTML flag. The HTML and SVG flags count only for their own output. The desktop flag
    // needs HTML output, kSingle and the HTML document type bit together: dropping kSingle or
    // giving the XHTML bit instead lets the page through. The mobile flag is the same with the
    // XHTML bit, and SVG output ignores it.
    const Case cases[] = {
        {0, kOutputHtml, nullptr},
        {CQELScene::kPageNotPublished, kOutputSvg, "Publishing"},
        {CQELScene::kPageNotPublished | CQELScene::kPageNotInHtml, kOutputHtml, "Publishing"},
        {CQELScene::kPageNotInHtml, kOutputHtml, "Publishing to HTML"},
        {CQELScene::kPageNotInHtml, kOutputSvg, nullptr},
        {CQELScene::kPageNotInSvg, kOutputSvg, "Publishing to SVG"},
        {CQELScene::kPageNotInSvg, kOutputHtml, nullptr},
        {CQELScene::kPageNotInDesktop, kOutputHtml | kSingle | kDocTypeHtmlBit, ""},
        {CQELScene::kPageNotInDesktop, kOutputHtml | kDocTypeHtmlBit, nullptr},
        {CQELScene::kPageNotInDesktop, kOutputHtml | kSingle | kDocTypeXhtmlBit, nullptr},
        {CQELScene::kPageNotInMobile, kOutputHtml | kSingle | kDocTypeXhtmlBit, ""},
        {CQELScene::kPageNotInMobile | CQELScene::kPageNotInDesktop,
         kOutputHtml | kSingle | kDocTypeHtmlBit | kDocTypeXhtmlBit, ""},
        {CQELScene::kPageNotInMobile, kOutputSvg | kSingle | kDocTypeXhtmlBit, nullptr},
    };
    for (const Case& c : cases) {
        // The run flags settle whether the page is excluded, the page type only which form the
        // stub takes. The expected answer is therefore the same for all three types, and thirteen
        // rows make 39 runs.
        for (DWORD pageType : {kPageKindHtmlStatic, kPageKindSvgStatic, kPageKindSvgScripted}) {
            SCOPED_TRACE(testing::Message() << std::hex << "page flags " << c.pageFlags << " run "
                                            << c.runFlags << " type " << pageType);
            m_page->SetPageFlags(c.pageFlags);
            SetPageTypeWord(pageType);
            std::string stub;
            // Both answers can only be expected as 0 or 1, so starting at -1 makes the test fail
            // if the callback is not run.
            int excluded = -1;
            int written = -1;
            stub = Run(0, c.runFlags, [&](CPublishContext& context) {
                excluded = m_page->IsExcludedFromPublish(&context);
                written = m_page->WriteExclusionPage(&context);
            });
            EXPECT_EQ(excluded, c.kind ? 1 : 0);
            EXPECT_EQ(written, c.kind ? 1 : 0);
            // For a page that is not excluded the stub writer answers 0 and must leave the file
            // untouched.
            if (!c.kind) {
                EXPECT_EQ(stub, "");
                continue;
            }
            const std::string message = std::string("This page is excluded from ") + c.kind;
            EXPECT_NE(stub.find(message), std::string::npos) << stub;
            // The stub of the SVG types is a single line that has to parse as an XML document of
            // its own; the HTML stub below is compared in full.
            if (pageType != kPageKindHtmlStatic) {
                EXPECT_EQ(stub.find('\n'), std::string::npos);
                EXPECT_EQ(XmlDocumentError(stub), "") << stub;
                EXPECT_NE(stub.find(message + ".</tspan></text></g></svg>"), std::string::npos);
                continue;
            }
            // A page excluded from all publishing cannot be brought back by choosing another
            // output, so its stub leaves out the hint about the publishing choices.
            const bool all = c.pageFlags & CQELScene::kPageNotPublished;
            const std::string expected =
                "<!-- " + message +
                " -->\n<head>\n<meta http-equiv=\"Content-Type\" "
                "content=\"text/html; charset=UTF-8\"/>\n<title>Page Excluded</title>\n</head>\n"
                "<body>\n<h2> " +
                message +
                "</h2><p> Check the exclusion options in the Page "
                "Editor's Page Select tab" +
                (all ? "" : " or change your publishing choices") + ".</p></body>\n";
            EXPECT_TEXT_EQ(stub, expected);
        }
    }
}

TEST_F(SceneHtmlTest, ObjectsOfAFormlessPageKeepListOrderAndSkipPlacedCode) {
    CQELObject* first = AddKind(CQELGeometry::kKindRect);
    first->SetName("first");
    // The word in this text is the marker: WriteObjects has to pass over code placed in the
    // header, and the search for "placed" below proves that it did.
    Code(CQELScene::kPlaceInHeader, "<!-- placed -->");
    Code(CQELScene::kPlaceInBody, "");
    CQELObject* second = AddKind(CQELGeometry::kKindEllipse);
    second->SetName("second");
    CQELObject* third = AddKind(CQELGeometry::kKindPlain);
    third->SetName("third");
    SetPageTypeWord(kPageKindHtmlStatic | kOutputHtml);
    int result = 0;
    const std::string body =
        Run(kPageKindHtmlStatic, kHtmlRun | kNoExport,
            [&](CPublishContext& context) { result = m_page->WriteObjects(&context); });
    EXPECT_EQ(result, 1);
    // The written id is the object's name with an O in front, so "first" is found as Ofirst.
    const size_t a = body.find("id=\"Ofirst\"");
    const size_t b = body.find("id=\"Osecond\"");
    const size_t c = body.find("id=\"Othird\"");
    // The positions must be known to exist before they are compared. npos is the largest size_t,
    // so a missing third object would otherwise pass the check that it comes after the second.
    ASSERT_NE(a, std::string::npos) << body;
    ASSERT_NE(b, std::string::npos) << body;
    ASSERT_NE(c, std::string::npos) << body;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(body.find("placed"), std::string::npos);
    EXPECT_EQ(body.back(), '\n');
    // Writing the objects also marks each of the three as having its CSS written.
    EXPECT_TRUE(first->IsCssWritten() && second->IsCssWritten() && third->IsCssWritten());

    // Without a page file nothing is written and the writers still answer.
    CPublishContext empty(nullptr, m_outputFolder.c_str(), "", "", 0, kHtmlRun, 0);
    EXPECT_EQ(m_page->WriteObjects(&empty), 1);
    EXPECT_EQ(m_page->WriteScripts(&empty), 1);
    EXPECT_EQ(m_page->WriteHTMLPage(&empty), 1);
}

TEST_F(SceneHtmlTest, ObjectsInReadingOrderWhenTheProjectAsksForIt) {
    // Centres: "low" below the others, "right" and "left" on one row.
    Place(new CQELRect(40, 20), "low", 100, 400);
    // The list order is low, right, left and the expected order is left, right, low. Objects are
    // thus sorted by row from the top, and within the row at 100 by their horizontal position, 100
    // before 500.
    Place(new CQELRect(40, 20), "right", 500, 100);
    Place(new CQELRect(40, 20), "left", 100, 100);
    SetPageTypeWord(kPageKindHtmlStatic | kOutputHtml);
    const DWORD saved = CQELMain::GetGlobalFlags();
    CQELMain::SetGlobalFlags(kGlobalSortObjDesk | kGlobalSortObjMobile,
                             kGlobalSortObjDesk | kGlobalSortObjMobile);
    const std::string body = Run(kPageKindHtmlStatic, kHtmlRun | kNoExport,
                                 [&](CPublishContext& context) { m_page->WriteObjects(&context); });
    // The flags are global, so the saved word goes back before the first ASSERT, which would leave
    // the test at once on a failure.
    CQELMain::SetGlobalFlagsWord(saved);
    const size_t left = body.find("id=\"Oleft\"");
    const size_t right = body.find("id=\"Oright\"");
    const size_t low = body.find("id=\"Olow\"");
    // Checking one position is enough. If "left" or "right" were missing, its npos would not be
    // less than the position it is compared with and the check below would fail.
    ASSERT_NE(low, std::string::npos) << body;
    EXPECT_LT(left, right) << body;
    EXPECT_LT(right, low) << body;
}

namespace {

// A form control of a form; a holder (subtype 10) writes its form element.
class FakeFormControl : public CQELGeometry {
public:
    FakeFormControl(int form, int subtype) : m_form(form), m_subtype(subtype) {
        SetKind(kKindForm);
    }
    int GetKindCode() const override { return 1; }
    int GetFormType() const override { return m_subtype; }
    int GetFormId() const override { return m_form; }
    // Answers 1 when fprintf reports characters written. The holder writes just the opening tag,
    // so the closing tag in the expected text comes from the page's object writer.
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs&) override {
        if (m_subtype == CQELGroup::kFormHolderSubtype)
            return std::fprintf(context->GetPageFile(), "<form name=\"form%d\">\n", m_form) > 0;
        return std::fprintf(context->GetPageFile(), "<control %s>\n", GetName()) > 0;
    }
    int m_form;
    int m_subtype;
};

} // namespace

TEST_F(SceneHtmlTest, ControlsOfOneFormAreWrittenTogetherInsideItsFormElement) {
    const GroupMemberWriters savedWriters = GetGroupMemberWriters();
    // The lambda below captures nothing and can reach the holder only because the variable is
    // static. The holder is not placed on the page; it is found through the hook alone.
    static FakeFormControl* s_holder = nullptr;
    s_holder = new FakeFormControl(1, CQELGroup::kFormHolderSubtype);
    GroupMemberWriters writers = savedWriters;
    // Just form 1 has a holder. For form 2 the answer is null, and the page writer then puts the
    // controls into a form element named "error in form".
    writers.findFormHolder = [](int form) -> CQELGeometry* {
        return form == 1 ? s_holder : nullptr;
    };
    InstallGroupMemberWriters(writers);

    // Form 1's controls stand apart in the list; form 2 has no holder.
    Place(new FakeFormControl(1, 1), "F1", 100, 100);
    // The list reads F1, R1, F2, F1b, R2. F1b is drawn forward to F1, so the output runs form 1
    // with both controls, R1, form 2, R2. The rectangles keep their places between the forms.
    Place(new CQELRect(40, 20), "R1", 200, 100);
    Place(new FakeFormControl(2, 1), "F2", 100, 200);
    Place(new FakeFormControl(1, 2), "F1b", 100, 300);
    Place(new CQELRect(40, 20), "R2", 200, 300);
    SetPageTypeWord(kPageKindHtmlStatic | kOutputHtml);
    int result = 0;
    const std::string body =
        Run(kPageKindHtmlStatic, kHtmlRun | kNoExport,
            [&](CPublishContext& context) { result = m_page->WriteObjects(&context); });
    EXPECT_EQ(result, 1);
    std::vector<size_t> at;
    for (const char* text :
         {"<form name=\"form1\">\n<control GF1>\n<control GF1b>\n</form>\n\n", "id=\"OR1\"",
          "<form name=\"error in form\">\n<control GF2>\n</form>\n\n", "id=\"OR2\""}) {
        at.push_back(body.find(text));
        EXPECT_NE(at.back(), std::string::npos) << text << "\n" << body;
    }
    // The texts were searched in the order they should appear, so sorted positions prove the
    // order. A missing text is reported by its own check above, since npos at the end of the list
    // would still count as sorted.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << body;
    // After the first closing tag F1b must not turn up again, neither at its own place in the list
    // nor in the second form.
    EXPECT_EQ(body.find("GF1b", body.find("</form>")), std::string::npos) << body;

    // The test uses EXPECT and no ASSERT, so a failure above does not skip this restore. Keep it
    // that way, or the hook would go on handing out this test's holder.
    InstallGroupMemberWriters(savedWriters);
}
