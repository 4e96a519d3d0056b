// The style part of an HTML page: the inline block and the part files of
// split output, the all-media, desktop and mobile sections, the link colours
// and body rule, the centred layout, and the CSS code objects.
#include "model/page/SceneStyles.h"
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/output/OutputFileSink.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/page/SceneRecordBytes.h"
#include "model/project/PagePublish.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr RECT kPageBox = {0, 0, 800, 600};
// The two single-layout words carry kDocTypeSet beside their section bit. kBothSections does not,
// so it is not simply kDesktopOnly and kMobileOnly joined.
constexpr DWORD kDesktopOnly = kDocTypeSet | kOutputDesktopSection;
constexpr DWORD kMobileOnly = kDocTypeSet | kOutputMobileSection;
constexpr DWORD kBothSections = kOutputDesktopSection | kOutputMobileSection;

// A code object's text; its placement is the sub-kind the page writers read.
class CodeText : public CQELGeometry {
public:
    CodeText(int placement, std::string text) : m_placement(placement), m_text(std::move(text)) {
        SetKind(kKindText);
    }
    int GetKindCode() const override { return 3; }
    int GetSubKind() const override { return m_placement; }
    // Passes this object through interfaces that want a CQELText*. The pointer is a mere token:
    // the writeRawText hook installed in SetUp casts it back to CodeText*, which gives the
    // original pointer again. It must never be used as a real CQELText, so that hook has to be in
    // place before a page with such objects is written.
    CQELText* AsText() override { return reinterpret_cast<CQELText*>(this); }
    const std::string& Text() const { return m_text; }

private:
    int m_placement;
    std::string m_text;
};

// The object pass as the page's object writer runs it in the style pass:
// every top-level object that is not placed code writes its rule.
int ObjectRules(CQELScene* page, CPublishContext* context) {
    // Entry 0 is left out. WriteObjectCSS gets the address of i, so where the loop goes on depends
    // on what that call leaves in it; the lookup works on a copy instead.
    for (int i = 1; i < page->GetUsedCount(); ++i) {
        int position = i;
        CQELObject* object = page->GetObjectAt(position);
        if (!object || object->GetEnclosingGroup() ||
            CQELScene::IsPlacedCode(object->GetGeometry()))
            continue;
        object->WriteObjectCSS(context, &i, RECT{0, 0, 0, 0}, page);
    }
    // Written even when no object had a rule. It is the lone blank line before the closing "-->"
    // in PageWithoutObjectsGetsTheBodyRuleOnly.
    WriteOutput(context->GetOutputFile(), "\n");
    return 1;
}

// Reads the expected text from the page-styles fixture folder, so a new golden file has to be put
// there and named without the folder.
std::string Golden(const char* name) {
    return FixtureFile(std::string("page-styles/") + name);
}

// Runs the style writer on pages built in memory and catches its output. SetUp replaces some of
// the content calls with ones that leave CSS comments as marks, so an expected text shows where in
// the output each call was made. A test fills a record from PlainRecord, turns it into the current
// page with Page, adds objects and then calls Styles. The hooks, object pass, position mode and
// media strings live outside the fixture, so TearDown has to put them back or the next test would
// inherit them.
class SceneStylesTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_publisher.Install();
        // Saved before the replacement so that TearDown can restore them. The new set starts as a
        // copy, which keeps the hooks that are not replaced below.
        m_savedHooks = GetSceneContentHooks();
        SceneContentHooks hooks = m_savedHooks;
        hooks.writeRawText = [](CQELText* text, CPublishContext* context) {
            // Goes to the context's current file, while the default text classes below go to its
            // output file. The cast undoes the one in CodeText::AsText and is valid for CodeText
            // objects alone.
            WriteOutput(context->GetCurrentFile(),
                        reinterpret_cast<CodeText*>(text)->Text().c_str());
            return 1;
        };
        hooks.writeDefaultTextCSS = [](CPublishContext* context, unsigned which) {
            // Puts the class selector into the mark, so the tests can see which value the writer
            // passed: 0 for a page without objects, 4 for one with a form control.
            WriteOutputFormat(context->GetOutputFile(), "/* default text classes %u */\n", which);
        };
        InstallSceneContentHooks(hooks);
        CQELScene::InstallStyleObjectPass(&ObjectRules);

        m_defaultObject = new CQELObject();
        // Neither pointer is kept: what counts is the construction itself, done before a test
        // makes objects of its own.
        new CQELGeometry();
        new CQELAttribute();
        CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
        // The desktop and mobile widths differ so that the centred rule shows which one was used:
        // 800 and 320 in CentredRuleByPositionModeAndLayout.
        CQELMain::SetTargetWidth(800);
        CQELMain::SetMobileTargetWidth(320);
        CQELMain::Thread().antiAliasing = 0;
        new CQELScene(); // the scratch page
        CQELMain::SetViewRect(kPageBox);
        // Ends with a separator, which the tests rely on when they append a file name or
        // "pictures" directly.
        m_output = m_out.Path();
    }
    void TearDown() override {
        CQELScene::InstallStyleObjectPass(nullptr);
        InstallSceneContentHooks(m_savedHooks);
        // Undoes what single tests set, such as mode 0x20 in the last centring case and the
        // alternate media query. The base fixture is torn down last, as it was set up first.
        CQELMain::SetPositionMode(0);
        CQELMain::ResetMediaStrings();
        ModelSettingsTest::TearDown();
    }

    // A page as a project file holds it: white, no objects, links in the
    // default colours, then what the test changes.
    CQELScene* Page(const scene_fixture::StoredPage& stored) {
        CQELScene* page = scene_fixture::ReadPage(stored);
        page->SetPageRect(kPageBox);
        page->ResetClipRect();
        // Order position and storage index are made equal, and the order entry points back at the
        // page. The page also becomes the current one, so in a loop the page made last is current.
        page->SetOrderPosition(page->GetStorageIndex());
        SetSceneOrderEntry(page->GetStorageIndex(), page);
        SetCurrentSceneIndex(page->GetStorageIndex());
        return page;
    }
    // The starting record that tests adjust before they call Page; later changes to the record do
    // not reach a page already read. The edges repeat kPageBox.
    static scene_fixture::StoredPage PlainRecord() {
        scene_fixture::StoredPage stored = scene_fixture::PlainPage("index");
        stored.left = 0;
        stored.top = 0;
        stored.right = 800;
        stored.bottom = 600;
        stored.pageFlags = 0;
        stored.backgroundKind = CQELAttribute::kFillFlat;
        // Colours hold red in the lowest byte, so 0xF0E0D0 is red D0, green E0, blue F0 and comes
        // out in the body rule as #d0e0f0.
        stored.gradients = {{0xF0E0D0, 0, 0}, {0xF0E0D0, 0, 0}};
        stored.tiling = 0;
        stored.linkStyle = 0;
        stored.musicOn = 0;
        stored.htmlExtension = ".html";
        return stored;
    }

    // An 8 x 8 picture saved as "<output folder>/pictures/my photo.png".
    CImage* Picture() {
        // The folder has to exist before the save. The blank in the file name is deliberate: the
        // background test needs an address that calls for quoting.
        fs::create_directories(m_output + "pictures");
        auto* picture = new CImage();
        picture->Create(8, 8, 24, 0);
        EXPECT_TRUE(
            picture->SaveAs((m_output + "pictures/my photo.png").c_str(), ImageSaveOptions{}));
        return picture;
    }

    // A flat box of 80 x 40 centred on (x, y).
    CQELObject* AddBox(CQELScene* page, const char* name, int x, int y) {
        auto* rect = new CQELRect(80, 40);
        rect->SetName((std::string("G") + name).c_str());
        // Without a stroke, and with anti-aliasing off below, the content edge is that of the bare
        // shape: a box at x = 100 starts at 100 - 80 / 2 = 60, the number the centring cases build
        // on.
        rect->SetStrokeWidth(0);
        auto* shading = new CQELAttribute();
        shading->SetKind(CQELAttribute::kFillFlat);
        shading->SetColor(0, RGB(10, 20, 30));
        auto* object = new CQELObject();
        object->SetName(name);
        object->SetGeometry(rect);
        object->SetAttribute(shading);
        object->SetAntiAliasing(0);
        object->SetReRender(0);
        // Both layouts get the same place, so the desktop and the mobile section see the same
        // content edge.
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = x;
            block->poy = y;
        }
        page->AddObject(object);
        return object;
    }
    void AddCode(CQELScene* page, int placement, const char* text) {
        auto* object = new CQELObject();
        object->SetGeometry(new CodeText(placement, text));
        page->AddObject(object);
    }
    // A box and the code of every CSS placement.
    void AddContent(CQELScene* page) {
        // The marks differ by placement, so an expected text tells which code was written, in
        // which section and in what order. The code objects also count as text for the link rules,
        // which a page without text or code does not get.
        AddBox(page, "box", 100, 100); // content from x = 60
        AddCode(page, CQELScene::kPlacePageCSS, "/* page CSS */\n");
        AddCode(page, CQELScene::kPlaceDesktopCSS, "/* desktop CSS */\n");
        AddCode(page, CQELScene::kPlaceMobileCSS, "/* mobile CSS */\n");
        AddCode(page, CQELScene::kPlaceInCSS, "/* in CSS */\n");
    }

    // What the style writer puts into the page file; also checks that the
    // run's state comes back as it was.
    std::string Styles(CQELScene* page, DWORD outputFlags, CPublishContext** keep = nullptr) {
        OutputCapture capture;
        // Held in the fixture rather than locally, because tests go on to close the part files or
        // read part names after this returns. The next call replaces it.
        m_context = std::make_unique<CPublishContext>(capture.File(), m_output.c_str(), "", "site",
                                                      0, outputFlags, 0);
        // Taken just before the run, since the writer may change both while it works through its
        // sections; the checks below require the old values back.
        const DWORD layoutWord = CQELMain::GetLayoutWord();
        const DWORD pageFlags = page->GetPageFlags();
        page->WriteStyles(m_context.get());
        EXPECT_EQ(m_context->GetOutputFlags(), outputFlags);
        EXPECT_EQ(m_context->GetOptionWord(), 0u);
        EXPECT_EQ(m_context->GetLayoutSection(), CPublishContext::kSectionNone);
        EXPECT_EQ(m_context->IsStyleBlockOpen(), 0);
        EXPECT_EQ(page->IsStyleOpen(), 0);
        EXPECT_EQ(page->GetPageFlags(), pageFlags);
        EXPECT_EQ(CQELMain::GetLayoutWord(), layoutWord);
        // The context outlives the capture, so it has to let go of the capture's file before that
        // goes out of scope.
        m_context->SetPageFile(nullptr);
        return capture.Text();
    }

    FakePublisher m_publisher;
    SceneContentHooks m_savedHooks;
    CQELObject* m_defaultObject = nullptr;
    TemporaryFolder m_out;
    std::string m_output;
    // Declared last and so destroyed first, while the temporary folder is still there.
    std::unique_ptr<CPublishContext> m_context;
};

} // namespace

TEST_F(SceneStylesTest, PlainPageInOneLayout) {
    CQELScene* page = Page(PlainRecord());
    AddContent(page);
    EXPECT_TEXT_MATCHES_GOLDEN(Styles(page, kDesktopOnly), Golden("plain.txt"));
}

// The rules' numbers keep their period under a comma-decimal locale.
TEST_F(SceneStylesTest, PlainPageUnderACommaLocale) {
    // Changes number formatting alone. A null result means the locale is not installed, and the
    // test is skipped before anything has been switched.
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale installed";
    const locale_t previous = uselocale(comma);
    CQELScene* page = Page(PlainRecord());
    AddContent(page);
    const std::string text = Styles(page, kDesktopOnly);
    // The old locale must be back in use before the new one is freed, as freeing a locale that is
    // in use is undefined. It also keeps the comparison out of the comma locale.
    uselocale(previous);
    freelocale(comma);
    // The same golden text as in the test above, so a single "0,5" in place of "0.5" would fail
    // here.
    EXPECT_TEXT_MATCHES_GOLDEN(text, Golden("plain.txt"));
}

TEST_F(SceneStylesTest, NothingWithoutAPageFile) {
    CQELScene* page = Page(PlainRecord());
    // Built by hand because Styles always supplies a file. With a null file the writer has to
    // return with no section and no style block left open.
    CPublishContext context(nullptr, m_output.c_str(), "", "site", 0, kDesktopOnly, 0);
    page->WriteStyles(&context);
    EXPECT_EQ(context.GetLayoutSection(), CPublishContext::kSectionNone);
    EXPECT_EQ(page->IsStyleOpen(), 0);
}

// A centred page whose layout wraps its rules in the alternate media query;
// links without underline and with a hover colour. The box's rule is placed
// inside the centred box, whose left edge is the content's.
TEST_F(SceneStylesTest, CentredPageInsideTheAlternateMediaQuery) {
    scene_fixture::StoredPage stored = PlainRecord();
    stored.pageFlags = CQELScene::kPageCentred;
    stored.linkStyle = CQELScene::kLinksNoUnderline | CQELScene::kHoverColorOn;
    CQELScene* page = Page(stored);
    AddContent(page);
    // Set before the run, since the writer looks it up while writing; TearDown clears it again.
    CQELMain::SetMediaString(CQELMain::kMainAltMediaQuery, "screen and (min-width: 800px)");
    EXPECT_TEXT_MATCHES_GOLDEN(Styles(page, kDesktopOnly), Golden("centred.txt"));
}

// The content starts at x = 60. In mode 0 the box is narrowed by that on both sides, 800 - 2 x 60
// = 680 on the desktop and 320 - 2 x 60 = 200 on mobile, with auto margins. In mode 0x20 it keeps
// the full target width, and the desktop rule is shifted by a margin of -60px while the mobile one
// has 0px. The mobile cases also carry the flag that turns relative into absolute.
TEST_F(SceneStylesTest, CentredRuleByPositionModeAndLayout) {
    struct Case {
        int positionMode;
        DWORD pageFlags;
        DWORD outputFlags;
        const char* expected;
    } cases[] = {
        {0, CQELScene::kPageCentred, kDesktopOnly,
         "\n#centered {\n  position: relative;\n  width: 680px;\n  height: 100%;\n"
         "  margin: 0px auto 0 auto;\n  text-align: left;\n  padding-left: 1px;\n"
         "  cursor: default;\n}\n"},
        {0x20, CQELScene::kPageCentred, kDesktopOnly,
         "\n#centered {\n  position: relative;\n  width: 800px;\n  height: 100%;\n"
         "  margin: 0 -60px\n}\n"},
        {0, CQELScene::kPageCentred | CQELScene::kPageMobileAbsoluteCentring, kMobileOnly,
         "\n#centered {\n  position: absolute;\n  width: 200px;\n  height: 100%;\n"
         "  margin: 0px auto 0 auto;\n  text-align: left;\n  padding-left: 1px;\n"
         "  cursor: default;\n}\n"},
        {0x20, CQELScene::kPageCentred | CQELScene::kPageMobileAbsoluteCentring, kMobileOnly,
         "\n#centered {\n  position: absolute;\n  width: 320px;\n  height: 100%;\n"
         "  margin: 0 0px\n}\n"},
    };
    for (const Case& c : cases) {
        scene_fixture::StoredPage stored = PlainRecord();
        stored.pageFlags = c.pageFlags;
        CQELScene* page = Page(stored);
        AddBox(page, "box", 100, 100); // content from x = 60
        CQELMain::SetPositionMode(c.positionMode);
        const std::string text = Styles(page, c.outputFlags);
        // Searches for the rule instead of comparing the whole text, since the body, link and
        // object rules surround it.
        EXPECT_NE(text.find(c.expected), std::string::npos)
            << "position mode " << c.positionMode << "\n"
            << text;
    }
}

TEST_F(SceneStylesTest, BackgroundImageOnceToTheSinkAndQuotedWithABlank) {
    CImage* picture = Picture();
    scene_fixture::StoredPage stored = PlainRecord();
    stored.pageFlags = CQELScene::kPageFixedBackground;
    stored.backgroundKind = CQELAttribute::kFillImageTiled;
    stored.tiling = 0x4; // across only
    CQELScene* page = Page(stored);
    page->SetBackgroundImage(picture);
    EXPECT_TEXT_MATCHES_GOLDEN(Styles(page, kDesktopOnly | kOutputRelativeAddresses),
                               Golden("background.txt"));
    // Repeats the run on the same page with a new context. The picture must still have reached the
    // sink once in total, so the memory of having sent it cannot lie in the context.
    Styles(page, kDesktopOnly | kOutputRelativeAddresses);
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].path, m_output + "pictures/my photo.png");
    EXPECT_EQ(m_publisher.calls[0].kind, kOutputKindImage);
}

// For a tiled fill, each tiling bit switches one direction off: 0x4 leaves repeat-x, 0x2 leaves
// repeat-y, and both together, 0x6, leave no-repeat. The once and stretched fills ignore the bits:
// stretched with 0x4 is still no-repeat. A null expectation means that the property must be
// absent, as with a gradient. The pages have no picture set, so the property depends on the fill
// kind alone.
TEST_F(SceneStylesTest, BackgroundRepeatByFillAndTiling) {
    struct Case {
        int32_t fill;
        uint32_t tiling;
        const char* expected;
    } cases[] = {
        {CQELAttribute::kFillImageTiled, 0x0, "  background-repeat: repeat;\n"},
        {CQELAttribute::kFillImageTiled, 0x4, "  background-repeat: repeat-x;\n"},
        {CQELAttribute::kFillImageTiled, 0x2, "  background-repeat: repeat-y;\n"},
        {CQELAttribute::kFillImageTiled, 0x6, "  background-repeat: no-repeat;\n"},
        {CQELAttribute::kFillImageOnce, 0x0, "  background-repeat: no-repeat;\n"},
        {CQELAttribute::kFillImageStretched, 0x4, "  background-repeat: no-repeat;\n"},
        {CQELAttribute::kFillLinear, 0x0, nullptr},
    };
    for (const Case& c : cases) {
        scene_fixture::StoredPage stored = PlainRecord();
        stored.backgroundKind = c.fill;
        stored.tiling = c.tiling;
        const std::string text = Styles(Page(stored), kDesktopOnly);
        if (c.expected)
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.fill << " " << c.tiling;
        else
            EXPECT_EQ(text.find("background-repeat"), std::string::npos) << c.fill;
    }
}

// No link rules without text or code, and no img rule without objects; the
// body rule stays.
TEST_F(SceneStylesTest, PageWithoutObjectsGetsTheBodyRuleOnly) {
    const std::string text = Styles(Page(PlainRecord()), kDesktopOnly);
    // Compared in full, so a stray link, img or object rule would show up.
    EXPECT_TEXT_EQ(text, "\n<style type=\"text/css\">\n<!--\n"
                         "body {\n  margin: 0;\n  height: 100%;\n  width: 100%;\n"
                         "  background-color: #d0e0f0;\n}\n"
                         "/* default text classes 0 */\n"
                         "\n"
                         "-->\n</style>\n");
}

TEST_F(SceneStylesTest, MobileSectionInOneLayout) {
    scene_fixture::StoredPage stored = PlainRecord();
    stored.pageFlags = CQELScene::kPageCentred | CQELScene::kPageMobileAbsoluteCentring;
    CQELScene* page = Page(stored);
    AddContent(page);
    EXPECT_TEXT_MATCHES_GOLDEN(Styles(page, kMobileOnly), Golden("mobile.txt"));
}

TEST_F(SceneStylesTest, AllMediaDesktopAndMobileSectionsInOnePage) {
    scene_fixture::StoredPage stored = PlainRecord();
    stored.pageFlags = CQELScene::kPageNoMobileBackgroundImage;
    stored.backgroundKind = CQELAttribute::kFillImageOnce;
    CQELScene* page = Page(stored);
    page->SetBackgroundImage(Picture());
    AddContent(page);
    // The picture stays out of the all-media and the mobile section.
    EXPECT_TEXT_MATCHES_GOLDEN(Styles(page, kBothSections | kOutputRelativeAddresses),
                               Golden("all-sections.txt"));
}

// Split output: the page links the part files, which take the rules.
TEST_F(SceneStylesTest, SplitOutputWritesThePartFiles) {
    // With both sections the page's name gets three endings, one for each part; with a single
    // section the rules go to one "-all" file. The page names differ, so the two cases do not
    // share files.
    struct Case {
        const char* page;
        DWORD flags;
        const char* golden;
        std::vector<std::string> parts;
    } cases[] = {
        {"index",
         kBothSections | kOutputSplit | kOutputRelativeAddresses,
         "split-all.txt",
         {"index-all.css", "index-screen.css", "index-handheld.css"}},
        {"news",
         kMobileOnly | kOutputSplit | kOutputRelativeAddresses,
         "split-mobile.txt",
         {"news-all.css"}},
    };
    for (const Case& c : cases) {
        scene_fixture::StoredPage stored = PlainRecord();
        stored.name = c.page;
        CQELScene* page = Page(stored);
        AddContent(page);
        std::string text = Styles(page, c.flags);
        // Closing the parts completes the files on disk; reading them earlier could miss text
        // still held in a buffer.
        m_context->ClosePartFile1();
        m_context->ClosePartFiles2And4();
        m_context->ClosePartFiles3And5();
        for (const std::string& part : c.parts) {
            // Joins page and parts into one text under "====" lines, in the order of the list, so
            // one golden file covers the whole output. Removing the part keeps it from being taken
            // for the output of a later case.
            text += "==== " + part + "\n" + ReadTextFile(m_output + part);
            fs::remove(m_output + part);
        }
        EXPECT_TEXT_MATCHES_GOLDEN(text, Golden(c.golden));
        EXPECT_EQ(text.find("href=\"\""), std::string::npos);
    }
}

// A publish run: the page file links the part file of its layout; the page
// is handed to the sink first, then the part file.
TEST_F(SceneStylesTest, SplitOutputOfAPublishRun) {
    const PageWriterHooks savedWriters = InstalledPageWriterHooks();
    PageWriterHooks writers;
    // Reduces the page writer to the style part, so index.html holds nothing else from it.
    writers.writeHTMLPage = [](CQELScene* page, CPublishContext* context) {
        page->WriteStyles(context);
        return 1;
    };
    InstallPageWriterHooks(writers);
    COutputFileSink sink;
    sink.Install();
    CQELScene* page = Page(PlainRecord());
    AddContent(page);

    int first = 1;
    int last = 1;
    sink.BeginRun();
    // Names no layout section, unlike the flags of the other split test; the part file of this run
    // is index-print.css.
    const DWORD runFlags = kOutputHtml | kPageKindHtmlStatic | kDocTypeHtmlGroup | kOutputSplit |
                           kOutputRelativeAddresses;
    EXPECT_EQ(CQELMain::PublishPages(&first, &last, m_output.c_str(), "", "site", nullptr, 0,
                                     runFlags, nullptr),
              0);
    sink.EndRun();
    // Put back ahead of the checks, because a failing ASSERT_EQ leaves the test at once and would
    // skip it.
    InstallPageWriterHooks(savedWriters);

    const std::string text = "==== index.html\n" + ReadTextFile(m_output + "index.html") +
                             "==== index-print.css\n" + ReadTextFile(m_output + "index-print.css");
    EXPECT_TEXT_MATCHES_GOLDEN(text, Golden("split-run.txt"));
    ASSERT_EQ(sink.Files().size(), 2u);
    EXPECT_EQ(std::string(sink.Files()[0].path), m_output + "index.html");
    EXPECT_EQ(sink.Files()[0].kind, kOutputKindPage);
    EXPECT_EQ(std::string(sink.Files()[1].path), m_output + "index-print.css");
    EXPECT_EQ(sink.Files()[1].kind, kOutputKindMedia);
    EXPECT_EQ(sink.Files()[1].subKind, kOutputSubKindCSS);
}

// A part file outside the output folder gets no name: no link, no file, and
// the writer still completes and restores the run's state.
TEST_F(SceneStylesTest, NoLinkForAPartThatCannotBeMade) {
    // Outside a run the built-in folder counts, in a run the profile's.
    m_publisher.profileSubFolder = "../outside";
    m_publisher.defaultSubFolder = "../outside";
    CQELScene* page = Page(PlainRecord());
    AddContent(page);
    const std::string text = Styles(page, kBothSections | kOutputSplit);
    EXPECT_EQ(text.find("<link"), std::string::npos) << text;
    // Without a part file the rules stay in the page itself, so the code mark must still be found
    // in its text.
    EXPECT_NE(text.find("/* in CSS */"), std::string::npos);
    // The output path ends with a separator: the first parent_path drops that, the second drops
    // the folder, which gives the place where "../outside" would have been made.
    EXPECT_FALSE(fs::exists(fs::path(m_output).parent_path().parent_path() / "outside"));
    EXPECT_TRUE(m_context->GetPartName(1).IsEmpty());
}

// A null or empty media string leaves the attribute out, and the XHTML switch changes the end of
// the element from ">" to "/>". The blank in the address is written as it stands.
TEST_F(SceneStylesTest, StylesheetLinkElement) {
    struct Case {
        const char* media;
        int xhtml;
        bool lineBreak;
        const char* expected;
    } cases[] = {
        {"all", 0, true,
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"a b.css\"  "
         "media=\"all\">\n"},
        {"", 1, false, "<link rel=\"stylesheet\" type=\"text/css\" href=\"a b.css\"  />"},
        {nullptr, 0, false, "<link rel=\"stylesheet\" type=\"text/css\" href=\"a b.css\" >"},
    };
    for (const Case& c : cases) {
        CQELMain::Thread().xhtmlSwitch = c.xhtml;
        OutputCapture capture;
        WriteStylesheetLink(capture.File(), "a b.css", c.media, c.lineBreak);
        EXPECT_TEXT_EQ(capture.Text(), c.expected);
    }
    // The switch belongs to the thread's state, which the fixture does not reset itself. The
    // checks above are EXPECTs, so this line is reached even when one fails.
    CQELMain::Thread().xhtmlSwitch = 0;
}

// The form CSS follows the default text classes on a page with form
// controls, and its answer is the link-colour writer's.
TEST_F(SceneStylesTest, FormCSSAnswersForTheLinkColours) {
    // Starts from the fixture's hooks, so the default text mark stays. TearDown restores the set
    // saved before either change.
    SceneContentHooks hooks = GetSceneContentHooks();
    hooks.writeFormCSS = [](CPublishContext* context) {
        WriteOutput(context->GetOutputFile(), "/* form CSS */\n");
        // A value the writer does not return by itself: it gives 1 without a form and 0 without a
        // file, so a 7 can come from this hook alone.
        return 7;
    };
    InstallSceneContentHooks(hooks);
    struct Case {
        bool form;
        bool file;
        int expected;
        const char* tail;
    } cases[] = {
        {true, true, 7, "/* default text classes 4 */\n/* form CSS */\n"},
        {false, true, 1, "}\n/* default text classes 0 */\n"},
        {true, false, 0, ""},
    };
    for (const Case& c : cases) {
        CQELScene* page = Page(PlainRecord());
        if (c.form) {
            auto* control = new CQELGeometry();
            // The kind is enough to make the page count as one with form controls; no real control
            // is needed.
            control->SetKind(CQELGeometry::kKindForm);
            auto* object = new CQELObject();
            object->SetGeometry(control);
            page->AddObject(object);
        }
        OutputCapture capture;
        CPublishContext context(c.file ? capture.File() : nullptr, m_output.c_str(), "", "site", 0,
                                kDesktopOnly, 0);
        // WriteLinkColorStyles is called directly here, so the test has to name the section that
        // is otherwise chosen during WriteStyles.
        context.SetLayoutSection(CPublishContext::kSectionDesktop);
        EXPECT_EQ(page->WriteLinkColorStyles(&context), c.expected);
        context.SetPageFile(nullptr);
        const std::string text = capture.Text();
        // Compares the end of the text alone, since the body rule comes first. Starting the second
        // tail with "}" shows that the text classes follow a closed rule directly.
        EXPECT_EQ(text.substr(text.size() - std::strlen(c.tail)), c.tail) << text;
    }
}
