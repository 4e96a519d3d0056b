#include "model/project/PagePublish.h"
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/PictureWrites.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/output/CssLength.h"
#include "model/output/OutputFileSink.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"
#include "model/page/SceneRecord.h"
#include "model/page/SceneRecordBytes.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/system/Profile.h"
#include "support/CommaLocale.h"
#include "support/ModelTestSupport.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the run looked like when a page writer was called.
struct WriterCall {
    std::string writer;
    std::string page;
    int xhtml;
    int mobileMarkup;
    int antiAliasing;
    DWORD pageType;
    int layoutMode;
    DWORD contextFlags;
    DWORD optionWord;
};

// The page writers of the test: each notes the call and writes a line with
// a number formatted through the thread's locale and one through the CSS
// helper.
struct FakePageWriter {
    static inline std::vector<WriterCall> calls;
    static inline std::vector<std::string> excluded;
    static inline COutputFileSink* stopAfterFirst = nullptr;

    static int Note(const char* writer, CQELScene* page, CPublishContext* context) {
        calls.push_back({writer, page->GetName(), CQELMain::Thread().xhtmlSwitch,
                         CQELMain::Thread().mobileMarkupSwitch, CQELMain::Thread().antiAliasing,
                         GetPageTypeWord(), CQELMain::GetLayoutMode(), context->GetOutputFlags(),
                         context->GetOptionWord()});
        std::fprintf(context->GetPageFile(), "%s %s %.2f %s\n", writer, page->GetName(), 1.5,
                     FormatCSSLength(25, "px").GetString());
        if (stopAfterFirst)
            stopAfterFirst->Stop();
        return 1;
    }

    static void Install() {
        calls.clear();
        excluded.clear();
        stopAfterFirst = nullptr;
        PageWriterHooks hooks;
        hooks.isExcludedFromPublish = [](CQELScene* page, CPublishContext*) {
            for (const std::string& name : excluded)
                if (name == page->GetName())
                    return 1;
            return 0;
        };
        hooks.writeExclusionPage = [](CQELScene* p, CPublishContext* c) {
            return Note("excluded", p, c);
        };
        hooks.writeHTMLPage = [](CQELScene* p, CPublishContext* c) { return Note("html", p, c); };
        hooks.writeObjects = [](CQELScene* p, CPublishContext* c) { return Note("objects", p, c); };
        hooks.writeScripts = [](CQELScene* p, CPublishContext* c) { return Note("scripts", p, c); };
        hooks.writeSVGPage = [](CQELScene* p, CPublishContext* c) { return Note("svg", p, c); };
        hooks.writeSVGContent = [](CQELScene* p, CPublishContext* c) {
            return Note("svg content", p, c);
        };
        hooks.writeSVGAnimationScript = [](CQELScene* p, CPublishContext* c) {
            return Note("svg script", p, c);
        };
        // The stand-in pages ask for no password.
        hooks.isPasswordProtected = [](CQELScene*) { return 0; };
        InstallPageWriterHooks(hooks);
    }
    // Where the publisher would find the script libraries.
    static void InstallScriptPaths() {
        PublishServices services = InstalledPublishServices();
        services.getHTMLScriptPath = [] { return "/opt/qel/Bin/xuhtm25.js"; };
        services.getSVGScriptPath = [] { return "/opt/qel/Bin/xusvg25.js"; };
        InstallPublishServices(services);
    }
};

std::string ThreadDecimalPoint() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    return std::string(1, text[1]);
}

constexpr DWORD kPlainHtmlRun = kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup;

class PagePublishTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // The fake writer records its calls in order: one thread.
        SetPageWriterThreads(1);
        FakePageWriter::Install();
        m_sink.Install();
        FakePageWriter::InstallScriptPaths();
        m_output = fs::path(m_out.Path()) / "site";
        fs::create_directory(m_output);
        m_folder = m_output.string() + "/";
        new CQELScene; // the scratch page
    }
    void TearDown() override {
        InstallPageWriterHooks(PageWriterHooks());
        SetPageWriterThreads(0);
        ModelSettingsTest::TearDown();
    }

    // A page as a project file may hold it, names unchecked.
    CQELScene* StoredPage(const std::string& name, const char* htmlExtension = ".html",
                          const char* password = "pw") {
        scene_fixture::StoredPage stored = scene_fixture::PlainPage(name);
        stored.htmlExtension = htmlExtension;
        stored.password = password;
        stored.svgExtension = ".svg";
        return scene_fixture::ReadPageIntoOrder(stored);
    }

    int Publish(int first, int last, DWORD runFlags, CString* pathOut = nullptr,
                CQELMain::PublishError* error = nullptr, int* firstOut = nullptr,
                int* lastOut = nullptr) {
        m_sink.BeginRun();
        int result = CQELMain::PublishPages(&first, &last, m_folder.c_str(), "", "", pathOut, 0,
                                            runFlags, error);
        m_sink.EndRun();
        if (firstOut)
            *firstOut = first;
        if (lastOut)
            *lastOut = last;
        return result;
    }

    std::vector<std::string> WrittenPages() const {
        std::vector<std::string> pages;
        for (const WriterCall& call : FakePageWriter::calls)
            pages.push_back(call.page);
        return pages;
    }

    TemporaryFolder m_out;
    fs::path m_output;
    std::string m_folder;
    COutputFileSink m_sink;
};

} // namespace

TEST_F(PagePublishTest, WritesPagesLastToFirstAndRestoresTheRunSettings) {
    CommaLocale comma;
    if (!comma.Available())
        GTEST_SKIP() << "no comma-decimal locale installed";
    StoredPage("home");
    CQELScene* news = StoredPage("news");
    StoredPage("contact");
    news->MakeCurrent();
    CQELMain::Thread().antiAliasing = 0;
    CQELMain::Thread().xhtmlSwitch = 0;
    CQELMain::Thread().mobileMarkupSwitch = 0;
    SetPageTypeWord(0x40000000);
    CQELMain::SetLayoutWord(kLayoutBoth);
    CQELMain::SetOutputFlagsWord(kOutputHtml | kDocTypeXhtmlGroup);

    CString path;
    EXPECT_EQ(Publish(1, 3, kOutputHtml | kPageKindHtmlPlain | kDocTypeXhtmlGroup, &path), 0);

    EXPECT_EQ(WrittenPages(), (std::vector<std::string>{"contact", "news", "home"}));
    for (const WriterCall& call : FakePageWriter::calls) {
        EXPECT_EQ(call.writer, "html");
        EXPECT_EQ(call.xhtml, 1);
        EXPECT_EQ(call.mobileMarkup, 1);
        EXPECT_EQ(call.antiAliasing, 1);
        EXPECT_EQ(call.pageType, 0x40000000u | kPageKindHtmlPlain);
        EXPECT_EQ(call.layoutMode, kLayoutDesktopOnly);
    }
    // The page's own numbers and the helper's both use a period.
    EXPECT_EQ(ReadTextFile(m_output / "news.html"), "html news 1.50 2.50em\n");
    EXPECT_EQ(std::string(path), m_folder + "news.html");

    EXPECT_EQ(CQELMain::Thread().antiAliasing, 0);
    EXPECT_EQ(CQELMain::Thread().xhtmlSwitch, 0);
    EXPECT_EQ(CQELMain::Thread().mobileMarkupSwitch, 0);
    EXPECT_EQ(GetPageTypeWord(), 0x40000000u);
    EXPECT_EQ(CQELMain::GetLayoutWord(), DWORD(kLayoutBoth));
    EXPECT_EQ(CQELMain::GetOutputFlags() & kDocTypeGroup, kDocTypeXhtmlGroup);
    EXPECT_EQ(GetCurrentScene(), news);
    EXPECT_EQ(ThreadDecimalPoint(), ",");

    ASSERT_EQ(m_sink.Files().size(), 3u);
    EXPECT_EQ(std::string(m_sink.Files()[0].path), m_folder + "contact.html");
    EXPECT_EQ(std::string(m_sink.Files()[2].path), m_folder + "home.html");
    EXPECT_EQ(m_sink.Files()[0].kind, 0u);
}

TEST_F(PagePublishTest, WithoutForcedDecimalPointTheThreadsLocaleStays) {
    CommaLocale comma;
    if (!comma.Available())
        GTEST_SKIP() << "no comma-decimal locale installed";
    ASSERT_TRUE(WriteProfileInt("Settings", "ForceDecimalPoint", 0));
    StoredPage("home");

    EXPECT_EQ(Publish(1, 1, kPlainHtmlRun), 0);
    // Only what formats through the thread's locale follows it.
    EXPECT_EQ(ReadTextFile(m_output / "home.html"), "html home 1,50 2.50em\n");
}

TEST_F(PagePublishTest, DocumentTypeDecidesSwitchesAndLayout) {
    StoredPage("home");
    struct Case {
        DWORD runFlags;
        int xhtml;
        int layoutMode;
    };
    for (const Case& c : {Case{kOutputHtml | kDocTypeHtmlGroup, 0, kLayoutDesktopOnly},
                          Case{kOutputHtml | kDocTypeXhtmlGroup, 1, kLayoutDesktopOnly},
                          Case{kOutputHtml | kDocTypeNoneGroup, 0, kLayoutDesktopOnly},
                          // A document type without its HTML bit: the mobile layout.
                          Case{kOutputHtml | kDocTypeSet, 0, kLayoutMobileOnly}}) {
        FakePageWriter::calls.clear();
        CQELMain::SetLayoutWord(kLayoutBoth);
        CQELMain::SetOutputFlagsWord(kOutputHtml);
        EXPECT_EQ(Publish(1, 1, c.runFlags), 0);
        ASSERT_EQ(FakePageWriter::calls.size(), 1u) << std::hex << c.runFlags;
        EXPECT_EQ(FakePageWriter::calls[0].xhtml, c.xhtml) << std::hex << c.runFlags;
        EXPECT_EQ(FakePageWriter::calls[0].layoutMode, c.layoutMode) << std::hex << c.runFlags;
        // Whatever type the run asks for, its writers see the document-type
        // bit, which the object and stylesheet writers read as the run's mark.
        EXPECT_TRUE(FakePageWriter::calls[0].contextFlags & kDocTypeSet) << std::hex << c.runFlags;
        EXPECT_EQ(CQELMain::GetLayoutWord(), DWORD(kLayoutBoth));
    }
}

// The run may leave each page's kind to the page; the words the writers get
// carry the kind the page was given, never the run's automatic choice.
TEST_F(PagePublishTest, WritersSeeThePagesOwnKind) {
    StoredPage("home");
    StoredPage("drawing", ".svg");
    const DWORD automatic = kPageKindAutomaticHtml | kPageKindAutomaticSvg;
    EXPECT_EQ(Publish(1, 2, kOutputHtml | automatic | kDocTypeHtmlGroup), 0);
    ASSERT_EQ(FakePageWriter::calls.size(), 2u);
    for (const WriterCall& call : FakePageWriter::calls) {
        SCOPED_TRACE(call.page);
        const DWORD kind = call.pageType & kPageKindMask;
        EXPECT_TRUE(kind == kPageKindHtmlStatic || kind == kPageKindSvgStatic) << std::hex << kind;
        EXPECT_EQ(call.contextFlags & kPageKindMask, kind);
        EXPECT_EQ(call.optionWord & kPageKindMask, kind);
    }
}

TEST_F(PagePublishTest, RangeIsClampedAndWrittenBack) {
    for (const char* name : {"p1", "p2", "p3", "p4"})
        StoredPage(name);
    struct Case {
        int first, last;
        int clampedFirst, clampedLast;
        std::vector<std::string> pages;
    };
    for (const Case& c : {Case{5, 3, 3, 3, {"p3"}}, Case{2, 9, 2, 4, {"p4", "p3", "p2"}},
                          Case{0, 1, 0, 1, {"p1"}}, Case{3, 1, 1, 1, {"p1"}}}) {
        FakePageWriter::calls.clear();
        int first = 0;
        int last = 0;
        EXPECT_EQ(Publish(c.first, c.last, kPlainHtmlRun, nullptr, nullptr, &first, &last), 0);
        EXPECT_EQ(first, c.clampedFirst);
        EXPECT_EQ(last, c.clampedLast);
        EXPECT_EQ(WrittenPages(), c.pages);
    }
}

TEST_F(PagePublishTest, PageNamesCannotWriteOutsideThePublishFolder) {
    // The page reader already renames pages whose names hold separators or a
    // drive colon; extensions and whatever a name still holds go through
    // the safe-component rule.
    struct Case {
        const char* name;
        const char* extension;
    };
    const Case cases[] = {{"../x", ".html"},   {"a/b", ".html"},   {"C:\\x", ".html"},
                          {"/etc/x", ".html"}, {"up", "/../../y"}, {"..", ".."},
                          {"plain", ".html"}};
    for (const Case& c : cases)
        StoredPage(c.name, c.extension);

    EXPECT_EQ(Publish(1, int(std::size(cases)), kPlainHtmlRun), 0);

    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(m_out.Path()))
        written.push_back(fs::relative(entry.path(), m_out.Path()).string());
    ASSERT_EQ(written.size(), std::size(cases) + 1);
    for (const std::string& path : written)
        EXPECT_TRUE(path == "site" || path.rfind("site/", 0) == 0) << path;
    EXPECT_TRUE(fs::exists(m_output / "up_.._.._y"));
    EXPECT_TRUE(fs::exists(m_output / "plain.html"));
    EXPECT_EQ(m_sink.Files().size(), std::size(cases));
    for (const COutputFileSink::OutputFile& file : m_sink.Files())
        EXPECT_EQ(std::string(file.path).rfind(m_folder, 0), 0u) << file.path.GetString();
}

TEST_F(PagePublishTest, AFileThatCannotBeMadeIsRecordedAndTheRunGoesOn) {
    StoredPage("home");
    StoredPage("news");
    m_folder = m_output.string() + "/missing/";
    CQELMain::PublishError error;
    EXPECT_EQ(Publish(1, 2, kPlainHtmlRun, nullptr, &error), ENOENT);
    EXPECT_EQ(error.code, DWORD(ENOENT));
    // The first failure is the last page's, written first.
    EXPECT_EQ(std::string(error.path), m_folder + "news.html");
    EXPECT_TRUE(FakePageWriter::calls.empty());
    EXPECT_TRUE(m_sink.Files().empty());
}

// A page whose stored order position a load had to repair is published in
// its place, and the log says that its position was repaired.
TEST_F(PagePublishTest, APageWhoseOrderWasRepairedIsPublishedAndLogged) {
    StoredPage("home");
    StoredPage("news")->SetOrderPosition(-2);
    StoredPage("contact");
    RebuildPageOrder(0);
    EXPECT_EQ(Publish(1, 3, kPlainHtmlRun), 0);
    EXPECT_EQ(WrittenPages(), (std::vector<std::string>{"contact", "news", "home"}));
    std::vector<std::string> notes;
    for (const CString& line : m_sink.LogLines())
        if (std::string(line.GetString()).find("order position") != std::string::npos)
            notes.emplace_back(line.GetString());
    EXPECT_EQ(notes, std::vector<std::string>{"The order position of page \"news\" in the project "
                                              "file was damaged; it was repaired to position 2."});
}

TEST_F(PagePublishTest, ExcludedPagesGetTheStubAndAreNotHandedOn) {
    StoredPage("home");
    StoredPage("secret");
    FakePageWriter::excluded = {"secret"};

    EXPECT_EQ(Publish(1, 2, kPlainHtmlRun), 0);
    EXPECT_EQ(ReadTextFile(m_output / "secret.html"), "excluded secret 1.50 2.50em\n");
    ASSERT_EQ(m_sink.Files().size(), 1u);
    EXPECT_EQ(std::string(m_sink.Files()[0].path), m_folder + "home.html");

    // Written like other pages when the run says so.
    FakePageWriter::calls.clear();
    EXPECT_EQ(Publish(1, 2, kPlainHtmlRun | kOutputNoPreviewMarks), 0);
    EXPECT_EQ(WrittenPages(), (std::vector<std::string>{"secret", "home"}));
}

TEST_F(PagePublishTest, OutputKindChoosesTheWritersAndTheFileName) {
    StoredPage("home");
    StoredPage("drawing", ".SVG");
    struct Case {
        DWORD runFlags;
        std::vector<std::string> writers;
        const char* homeText;
    };
    const Case cases[] = {
        {kPlainHtmlRun, {"svg", "html"}, "html home 1.50 2.50em\n"},
        {kPlainHtmlRun | kPageKindFragment,
         {"svg content", "svg script", "objects", "scripts"},
         "<!-- Start HTML generated by QEL from Corvatek Inc.-->\n"
         "objects home 1.50 2.50em\nscripts home 1.50 2.50em\n"
         "<!-- End QEL generated HTML.-->\n"},
        {kOutputSvg | kPageKindSvgStatic | kDocTypeHtmlGroup, {"svg", "svg"}, nullptr}};
    for (const Case& c : cases) {
        FakePageWriter::calls.clear();
        int first = 1, last = 2;
        m_sink.BeginRun();
        // The fragment bit travels in the context value.
        CQELMain::PublishPages(&first, &last, m_folder.c_str(), "", "", nullptr,
                               c.runFlags & kPageKindFragment, c.runFlags & ~kPageKindFragment,
                               nullptr);
        m_sink.EndRun();
        std::vector<std::string> writers;
        for (const WriterCall& call : FakePageWriter::calls)
            writers.push_back(call.writer);
        EXPECT_EQ(writers, c.writers) << std::hex << c.runFlags;
        EXPECT_TRUE(fs::exists(m_output / "drawing.svg"));
        if (c.homeText) {
            EXPECT_EQ(ReadTextFile(m_output / "home.html"), c.homeText);
        }
    }
}

TEST_F(PagePublishTest, ScriptLibraryAndProjectFileFollowThePages) {
    StoredPage("home", ".html", "");
    CQELMain::SetProjectPath("/projects/site.qel");
    const DWORD scriptedRun = kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup;

    EXPECT_EQ(Publish(1, 1, scriptedRun | kOutputPublishProjectFile), 0);
    ASSERT_EQ(m_sink.Files().size(), 3u);
    EXPECT_EQ(std::string(m_sink.Files()[1].path), "/opt/qel/Bin/xuhtm25.js");
    EXPECT_EQ(m_sink.Files()[1].kind, 0x20000u);
    EXPECT_EQ(m_sink.Files()[1].option, 1);
    EXPECT_EQ(std::string(m_sink.Files()[2].path), "/projects/site.qel");
    EXPECT_EQ(m_sink.Files()[2].option, 1);
    const std::vector<CString>& log = m_sink.LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        CString("\r\n----------------- Script File -----------------")),
              log.end());
}

TEST_F(PagePublishTest, AProjectWithPagePasswordsGoesOnlyAsTheCopyThePublisherMade) {
    StoredPage("home", ".html", "pw");
    CQELMain::SetProjectPath("/projects/site.qel");
    const DWORD run = kPlainHtmlRun | kOutputPublishProjectFile;
    // Without a publisher to make the copy, the project file stays out.
    EXPECT_EQ(Publish(1, 1, run), 0);
    ASSERT_EQ(m_sink.Files().size(), 1u);
    const std::vector<CString>& log = m_sink.LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), CString(kProjectFileLeftOutLine)), log.end());
    // The publisher's copy goes in its place.
    PublishServices services = InstalledPublishServices();
    services.getPublishedProjectFile = [] { return "/tmp/run/site.qel"; };
    InstallPublishServices(services);
    EXPECT_EQ(Publish(1, 1, run), 0);
    ASSERT_EQ(m_sink.Files().size(), 2u);
    EXPECT_EQ(std::string(m_sink.Files()[1].path), "/tmp/run/site.qel");
}

// A page whose file cannot be made is named in the log with why, each one,
// and its error is the run's.
TEST_F(PagePublishTest, PagesWhoseFilesCannotBeMadeAreNamedInTheLog) {
    StoredPage("home", ".html", "");
    StoredPage("news", ".html", "");
    for (const char* name : {"home.html", "news.html"})
        fs::create_directories(m_output / name); // a folder where the page goes
    CQELMain::PublishError error;
    EXPECT_EQ(Publish(1, 2, kPlainHtmlRun, nullptr, &error), EISDIR);
    for (const char* name : {"home", "news"}) {
        const std::string line = std::string("Page \"") + name +
                                 "\" was not published: its file could not be created (" +
                                 std::strerror(EISDIR) + ").";
        const std::vector<CString>& log = m_sink.LogLines();
        EXPECT_NE(std::find(log.begin(), log.end(), CString(line.c_str())), log.end()) << line;
    }
}

TEST_F(PagePublishTest, CancelStopsBeforeTheNextPageAndRestores) {
    StoredPage("home");
    StoredPage("news");
    FakePageWriter::stopAfterFirst = &m_sink;
    CQELMain::Thread().antiAliasing = 0;
    CQELMain::SetProjectPath("/projects/site.qel");

    EXPECT_EQ(Publish(1, 2,
                      kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup |
                          kOutputPublishProjectFile),
              0);
    EXPECT_EQ(WrittenPages(), std::vector<std::string>{"news"});
    EXPECT_TRUE(m_sink.Files().empty());
    EXPECT_EQ(CQELMain::Thread().antiAliasing, 0);
}

// Pages written side by side: each thread writes with the run's settings
// (markup switches, anti-aliasing, page-type word, layout, the period
// locale, the current page), the files are those of a run on one thread,
// and the sink and the log get the pages in page order. A Stop during the
// run leaves out of the sink every page after the one that saw it.
TEST_F(PagePublishTest, PagesWrittenSideBySideSeeTheRunsSettings) {
    CommaLocale comma;
    if (!comma.Available())
        GTEST_SKIP() << "no comma-decimal locale installed";
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const std::string& name : names)
        StoredPage(name);
    GetScene(3)->MakeCurrent();
    SetPageTypeWord(0x40000000);
    CQELMain::SetLayoutWord(kLayoutBoth);
    static COutputFileSink* stopAt = nullptr;
    static std::string stopPage;
    PageWriterHooks hooks = InstalledPageWriterHooks();
    hooks.writeHTMLPage = [](CQELScene* page, CPublishContext* context) {
        const CQELScene* current = GetCurrentScene();
        std::fprintf(context->GetPageFile(), "%s %d %d %d %x %d %x %s %.2f\n", page->GetName(),
                     CQELMain::Thread().xhtmlSwitch, CQELMain::Thread().mobileMarkupSwitch,
                     CQELMain::Thread().antiAliasing, unsigned(GetPageTypeWord()),
                     CQELMain::GetLayoutMode(), unsigned(context->GetOutputFlags()),
                     current ? current->GetName() : "-", 1.5);
        if (stopAt && stopPage == page->GetName())
            stopAt->Stop();
        return 1;
    };
    InstallPageWriterHooks(hooks);
    const DWORD run = kOutputHtml | kPageKindHtmlPlain | kDocTypeXhtmlGroup;
    auto pages = [&] {
        std::vector<std::string> texts;
        for (const std::string& name : names)
            texts.push_back(ReadTextFile(m_output / (name + ".html")));
        return texts;
    };
    auto handedOn = [&] {
        std::vector<std::string> files;
        for (const COutputFileSink::OutputFile& file : m_sink.Files())
            files.push_back(std::string(file.path));
        return files;
    };

    SetPageWriterThreads(1);
    ASSERT_EQ(Publish(1, 8, run), 0);
    const std::vector<std::string> alone = pages();
    const std::vector<std::string> aloneFiles = handedOn();
    const std::vector<CString> aloneLog = m_sink.LogLines();
    // XHTML switches on, anti-aliasing on, the page's kind in the page-type
    // word, desktop layout, the current page and a period, on every thread.
    const std::string start = "c 1 1 1 40000001 " + std::to_string(kLayoutDesktopOnly) + " ";
    EXPECT_EQ(alone[2].rfind(start, 0), 0u) << alone[2];
    EXPECT_NE(alone[2].find(" c 1.50\n"), std::string::npos) << alone[2];
    ASSERT_EQ(aloneFiles.size(), names.size());

    fs::remove_all(m_output);
    fs::create_directory(m_output);
    SetPageWriterThreads(4);
    ASSERT_EQ(Publish(1, 8, run), 0);
    EXPECT_EQ(pages(), alone);
    EXPECT_EQ(handedOn(), aloneFiles);
    EXPECT_EQ(m_sink.LogLines(), aloneLog);
    EXPECT_EQ(ThreadDecimalPoint(), ",");
    EXPECT_EQ(GetCurrentScene(), GetScene(3));
    EXPECT_EQ(GetPageTypeWord(), 0x40000000u);

    stopAt = &m_sink;
    stopPage = "e";
    ASSERT_EQ(Publish(1, 8, run), 0);
    stopAt = nullptr;
    // Pages go last to first; the Stop raised while "e" was written leaves
    // "e" and every page after it out. The pages before it were written but
    // may have been waiting to be passed on when the Stop came: the sink holds
    // a beginning of them, in order.
    const std::vector<std::string> before = {m_folder + "h.html", m_folder + "g.html",
                                             m_folder + "f.html"};
    const std::vector<std::string> files = handedOn();
    ASSERT_LE(files.size(), before.size());
    EXPECT_TRUE(std::equal(files.begin(), files.end(), before.begin()));
}

// An object held by two pages (a hand-made or damaged project) keeps the run
// on one thread: the writers keep state on the objects they write.
TEST_F(PagePublishTest, PagesSharingAnObjectAreWrittenOnOneThread) {
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        StoredPage(name);
    auto* shared = new CQELObject;
    ASSERT_NE(GetScene(2)->AddObject(shared), 0);
    ASSERT_NE(GetScene(5)->AddObject(shared), 0);
    static std::mutex mutex;
    static std::set<std::thread::id> threads;
    threads.clear();
    PageWriterHooks hooks = InstalledPageWriterHooks();
    hooks.writeHTMLPage = [](CQELScene* page, CPublishContext* context) {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        std::fprintf(context->GetPageFile(), "%s\n", page->GetName());
        return 1;
    };
    InstallPageWriterHooks(hooks);
    SetPageWriterThreads(4);

    ASSERT_EQ(Publish(1, 6, kPlainHtmlRun), 0);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(m_sink.Files().size(), 6u);
    EXPECT_EQ(ReadTextFile(m_output / "e.html"), "e\n");
}

// A page with an SVG extension in an HTML run with split style files is
// written without them; the HTML pages after it still get theirs.
TEST_F(PagePublishTest, EveryPageStartsFromTheRunsWords) {
    StoredPage("a");
    StoredPage("b", ".svg");
    StoredPage("c");
    ASSERT_EQ(Publish(1, 3, kPlainHtmlRun | kOutputSplit), 0);
    ASSERT_EQ(WrittenPages(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(FakePageWriter::calls[0].writer, "html");
    EXPECT_NE(FakePageWriter::calls[0].contextFlags & kOutputSplit, 0u);
    EXPECT_EQ(FakePageWriter::calls[1].writer, "svg");
    EXPECT_EQ(FakePageWriter::calls[1].contextFlags & kOutputSplit, 0u);
    EXPECT_EQ(FakePageWriter::calls[2].writer, "html");
    EXPECT_NE(FakePageWriter::calls[2].contextFlags & kOutputSplit, 0u);
}

namespace {

// Pages of a known size, and a picture beside page "b".
constexpr size_t kBigPageSize = 20000;
std::string* g_pictureFolder = nullptr;

int WriteBigPage(CQELScene* page, CPublishContext* context) {
    const std::string name = page->GetName();
    const std::string text = name + std::string(kBigPageSize - name.size(), 'x');
    std::fputs(text.c_str(), context->GetPageFile());
    if (g_pictureFolder && name == "b") {
        CTempImage picture;
        picture.Create(4, 4, 24, -1);
        ImageSaveOptions options;
        SavePicture(picture, (*g_pictureFolder + "b.png").c_str(), options, "no picture");
    }
    return 1;
}

} // namespace

// A picture that cannot be written, whether its write ran in the background
// or not, fails the run with its name, after every page was written and
// handed on.
TEST_F(PagePublishTest, PictureThatCannotBeWrittenFailsTheRunNamingIt) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand for a file that refuses writes";
    PageWriterHooks hooks = InstalledPageWriterHooks();
    hooks.writeHTMLPage = WriteBigPage;
    InstallPageWriterHooks(hooks);
    g_pictureFolder = &m_folder;
    for (const char* name : {"a", "b", "c"})
        StoredPage(name);
    fs::create_symlink("/dev/full", m_output / "b.png");
    CQELMain::PublishError error;
    ::testing::internal::CaptureStderr();
    const int result = Publish(1, 3, kPlainHtmlRun, nullptr, &error);
    ::testing::internal::GetCapturedStderr();
    g_pictureFolder = nullptr;

    EXPECT_EQ(result, ENOSPC);
    EXPECT_EQ(error.code, DWORD(ENOSPC));
    EXPECT_EQ(std::string(error.path), m_folder + "b.png");
    EXPECT_TRUE(fs::is_symlink(m_output / "b.png"));
    bool logged = false;
    for (const CString& line : m_sink.LogLines())
        logged = logged || std::string(line.GetString()) ==
                               "Could not write " + m_folder + "b.png: the disk is full.";
    EXPECT_TRUE(logged);
    for (const char* name : {"a.html", "b.html", "c.html"})
        EXPECT_EQ(fs::file_size(m_output / name), kBigPageSize) << name;
}

// On a disk that fills up part way (a 64 KB tmpfs holds three of the seven
// pages), the run fails naming a page, and every page left on the disk or
// handed on is whole.
TEST_F(PagePublishTest, FullDiskFailsTheRunAndLeavesOnlyWholePages) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs the superuser; this run is not one";
    const std::string mountPoint = m_out.Path("small");
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string folder = mountPoint + "/";

    PageWriterHooks hooks = InstalledPageWriterHooks();
    hooks.writeHTMLPage = WriteBigPage;
    InstallPageWriterHooks(hooks);
    const std::vector<std::string> names = {"p1", "p2", "p3", "p4", "p5", "p6", "p7"};
    for (const std::string& name : names)
        StoredPage(name);
    int first = 1;
    int last = int(names.size());
    CQELMain::PublishError error;
    m_sink.BeginRun();
    const int result = CQELMain::PublishPages(&first, &last, folder.c_str(), "", "", nullptr, 0,
                                              kPlainHtmlRun, &error);
    m_sink.EndRun();

    EXPECT_EQ(result, ENOSPC);
    EXPECT_EQ(error.code, DWORD(ENOSPC));
    const std::string failed(error.path);
    EXPECT_TRUE(failed.starts_with(folder) && failed.ends_with(".html")) << failed;
    size_t handedOn = 0;
    for (const auto& file : m_sink.Files()) {
        ++handedOn;
        EXPECT_EQ(fs::file_size(std::string(file.path)), kBigPageSize) << file.path;
    }
    size_t onDisk = 0;
    for (const auto& entry : fs::directory_iterator(mountPoint)) {
        ++onDisk;
        EXPECT_EQ(entry.file_size(), kBigPageSize) << entry.path();
    }
    EXPECT_EQ(onDisk, handedOn);
    EXPECT_GT(handedOn, 0u);
    EXPECT_LT(handedOn, names.size());
}
