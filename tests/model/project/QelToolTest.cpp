// The test tool run as a person runs it, on files laid out by hand and on a
// project our writer saved.
#include "support/ModelTestSupport.h"

#include "model/components/QELAttribute.h"
#include "model/core/FontStyle.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "model/project/ProjectFileBytes.h"
#include "tools/qeltool/ProjectDump.h"

#include "support/ToolRun.h"

#include "support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace project_fixture;

// Runs the test tool as a separate process and checks its exit status, its printed JSON and the
// files it writes. Input comes from bytes laid out by hand, from a model built and saved in this
// process, or from committed fixtures. A typical test puts a project in the temporary folder,
// passes the quoted path to dump, resave, render or publish, and then compares text or whole
// files. The model is shared state of the test process: it has to be saved before the tool can see
// it, and reset before a second project is built.
ToolRun RunTool(const std::string& arguments) {
    return ::RunTool(QELTOOL_PATH, arguments);
}

// The dump without its result and version, to compare what two files hold.
std::string Contents(const std::string& dump) {
    // The cut falls on the comma before the settings key, so result and version drop out and the
    // rest stays comparable between a 214 file and its 225 resave. A dump without settings, as a
    // failed load prints, comes back whole.
    const size_t settings = dump.find(",\"settings\"");
    return settings == std::string::npos ? dump : dump.substr(settings);
}

// Tests share the temporary folder of the base fixture. Its path ends in a separator, so file
// names are appended to it directly.
class QelToolTest : public ModelSettingsTest {
protected:
    std::string Write(const char* name, const Bytes& bytes) {
        const std::string path = m_folder->Path() + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the tool opens the path. Binary mode keeps the bytes as they were laid out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // The shell takes a single-quoted path as one word, spaces included. The path itself must hold
    // no single quote.
    std::string Quoted(const std::string& path) { return "'" + path + "'"; }
};

} // namespace

TEST_F(QelToolTest, DumpReportsResultVersionAndWhatTheFileHolds) {
    SettingsValues values;
    // A width with a fraction shows that the value passes through file and dump unrounded: 640.5
    // goes in and "pageWidth":640.5 comes out.
    values.page[0] = 640.5;
    // `start` must match the beginning of the output exactly, while `fragments` may stand anywhere
    // in it. Where a load fails, `start` runs to the closing brace, which shows that no settings
    // or pages follow.
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
        std::string start;
        std::vector<std::string> fragments;
    } cases[] = {
        {"v214.qel",
         ProjectFile(214, values),
         0,
         "{\"result\":0,\"version\":214,\"settings\":{",
         {"\"pageWidth\":640.5,", "\"targetWidth\":800,", "\"compression\":60,",
          "\"mobileCompression\":70,", "\"projectTag\":\"TAG\"", "\"pages\":1,"}},
        {"v215.qel",
         ProjectFile(215, values),
         0,
         "{\"result\":0,\"version\":215,",
         {"\"pageWidth\":640.5,", "\"projectNumber\":7,"}},
        {"v105.qel",
         Version105File(),
         0,
         "{\"result\":0,\"version\":105,",
         {"{\"name\":\"Bell\",\"path\":", "{\"name\":\"home\",", "\"sounds\":2,"}},
        {"v226.qel", ProjectFile(226), 3, "{\"result\":14811139,\"version\":226}", {}},
        {"magic.qel",
         Bytes{'Q', 'E', 'L', '1', '1', 'V', ' ', ' '},
         2,
         "{\"result\":2,\"version\":0}",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool("dump " + Quoted(Write(c.name, c.bytes)));
        // The exit status can be narrower than the result. For the 226 file the result is 14811139
        // = 226 * 65536 + 3, and the status is its low byte, 3.
        EXPECT_EQ(run.status, c.status);
        // substr stops at the end of a short output, so an empty or cut dump fails the comparison
        // instead of throwing.
        EXPECT_EQ(run.output.substr(0, c.start.size()), c.start) << run.output;
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment << "\n"
                                                                    << run.output;
    }
}

TEST_F(QelToolTest, ResaveWritesAFileThatHoldsTheSameProject) {
    const std::string original = Write("v214.qel", ProjectFile(214));
    const ToolRun before = RunTool("dump " + Quoted(original));
    ASSERT_EQ(before.status, 0);

    // These are the two versions the tests ask for by number; 223 is refused as misuse further
    // down.
    for (const char* version : {"224", "225"}) {
        SCOPED_TRACE(version);
        const std::string resaved = m_folder->Path() + "resaved" + version + ".qel";
        ASSERT_EQ(
            RunTool("resave " + Quoted(original) + " " + Quoted(resaved) + " --version " + version)
                .status,
            0);
        // The resaved file is judged by a fresh run of the tool, so nothing left in memory by the
        // resave can hide a loss.
        const ToolRun after = RunTool("dump " + Quoted(resaved));
        ASSERT_EQ(after.status, 0);
        const std::string start = std::string("{\"result\":0,\"version\":") + version + ",";
        EXPECT_EQ(after.output.substr(0, start.size()), start);
        // Only the part from the settings on is compared, since the version differs by design. It
        // can be equal at 225 too, because the dump shows defaults for settings a 214 file does
        // not hold.
        EXPECT_EQ(Contents(after.output), Contents(before.output));
    }
}

TEST_F(QelToolTest, ResaveOfAProjectWeSavedKeepsItsBytes) {
    // The pointers are not kept: constructing an element enters it in the model, and
    // SaveProjectFile, which is given only a path, writes what the model holds.
    new CQELObject;
    new CQELAttribute;
    new CQELScene;
    auto* page = new CQELScene;
    page->SetName("welcome", -1);
    auto* object = new CQELObject;
    ASSERT_EQ(object->SetName("Greeting"), 0);
    page->AddObject(object);
    const std::string saved = m_folder->Path() + "saved.qel";
    ASSERT_EQ(SaveProjectFile(saved.c_str()), kResultOk);
    // What the tool resaves is a file a load produced, as a user's file is.
    CQELMain::ResetModelForTests();
    // The load and the second save go over the same path, so the bytes compared below are those of
    // a loaded project, not of one built in memory.
    ASSERT_EQ(LoadProjectFile(saved.c_str()), kResultOk);
    ASSERT_EQ(SaveProjectFile(saved.c_str()), kResultOk);

    const std::string resaved = m_folder->Path() + "resaved.qel";
    // Without --version the resave has to keep the file's own version, or the bytes could not be
    // equal.
    ASSERT_EQ(RunTool("resave " + Quoted(saved) + " " + Quoted(resaved)).status, 0);
    std::ifstream first(saved, std::ios::binary), second(resaved, std::ios::binary);
    const std::string savedBytes{std::istreambuf_iterator<char>(first), {}};
    const std::string resavedBytes{std::istreambuf_iterator<char>(second), {}};
    EXPECT_EQ(resavedBytes, savedBytes);

    // Equal bytes alone would not show that the project survived the first save and load, so the
    // names given above are looked up as well.
    const ToolRun dump = RunTool("dump " + Quoted(resaved));
    EXPECT_NE(dump.output.find("{\"name\":\"Greeting\","), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("{\"name\":\"welcome\","), std::string::npos) << dump.output;
}

TEST_F(QelToolTest, DumpShowsTheViewSizeAltPositionDefaultStyleAndPreservedBytes) {
    // The rectangle does not start at zero, so the dump has to subtract: 1034 - 10 = 1024 wide and
    // 788 - 20 = 768 high.
    CQELMain::SetViewState(RECT{10, 20, 1034, 788}, 1, 1, 0, 0);
    CQELMain::SetAltPositionFlag(1);
    // Neighbouring arguments differ, so that two swapped fields show up: bold, underline, italic
    // and strikeOut are 1, 0, 1, 0. The dump prints the hexadecimal values in decimal: 0x22 is 34,
    // 0x336699 is 3368601 and 0x01000180 is 16777600.
    CQELMain::SetDefaultFontStyle(
        CFontStyle("Georgia", 2, 1252, 0x22, 18, 16, 1, 0, 1, 0, 3, 0x336699, 1, 0x01000180));
    // Each byte becomes two lowercase hexadecimal digits. The leading 0x00 shows that zeros are
    // neither dropped nor taken as the end, giving "00ab10ff".
    CQELMain::SetPreservedSettings({0x00, 0xAB, 0x10, 0xFF});
    const std::string saved = m_folder->Path() + "settings.qel";
    ASSERT_EQ(SaveProjectFile(saved.c_str()), kResultOk);

    const ToolRun run = RunTool("dump " + Quoted(saved));
    EXPECT_EQ(run.status, 0);
    for (const std::string& fragment : {
             std::string("\"viewWidth\":1024,\"viewHeight\":768,"),
             std::string("\"altPositionFlag\":1,"),
             std::string("\"defaultFontStyle\":{\"face\":\"Georgia\",\"charSet\":2,"
                         "\"codePage\":1252,\"pitchAndFamily\":34,\"size\":18,\"baseSize\":16,"
                         "\"bold\":1,\"underline\":0,\"italic\":1,\"strikeOut\":0,"
                         "\"alignment\":3,\"color\":3368601,\"hidden\":1,"
                         "\"scaleWords\":16777600}"),
             std::string("\"preservedSettings\":\"00ab10ff\""),
         })
        EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment << "\n" << run.output;

    // An older file has no preserved bytes and no alternative position.
    const ToolRun old = RunTool("dump " + Quoted(Write("v214.qel", ProjectFile(214))));
    EXPECT_NE(old.output.find("\"altPositionFlag\":0,"), std::string::npos) << old.output;
    EXPECT_NE(old.output.find("\"preservedSettings\":\"\""), std::string::npos) << old.output;
    EXPECT_NE(old.output.find("\"viewWidth\":800,\"viewHeight\":600,"), std::string::npos)
        << old.output;
}

TEST_F(QelToolTest, DumpWithAppendShowsTheAppendedProject) {
    // This project and the one below each hold two objects and two pages, the first of each
    // unnamed. The dump after appending counts three, not four: 2 + 2 - 1, as the appended
    // project's first element is not added again.
    new CQELObject;
    new CQELScene;
    auto* home = new CQELScene;
    home->SetName("home", -1);
    auto* object = new CQELObject;
    ASSERT_EQ(object->SetName("Logo"), 0);
    home->AddObject(object);
    const std::string first = m_folder->Path() + "first.qel";
    ASSERT_EQ(SaveProjectFile(first.c_str()), kResultOk);

    // Without the reset the second file would also hold the first project's elements and the
    // counts below would be wrong.
    CQELMain::ResetModelForTests();
    new CQELObject;
    new CQELScene;
    auto* extra = new CQELScene;
    // The name is the same as in the first project on purpose, to make the append meet a clash.
    extra->SetName("home", -1);
    auto* greeting = new CQELObject;
    ASSERT_EQ(greeting->SetName("Greeting"), 0);
    extra->AddObject(greeting);
    const std::string second = m_folder->Path() + "second.qel";
    ASSERT_EQ(SaveProjectFile(second.c_str()), kResultOk);
    const std::string old = Write("v200.qel", ProjectFile(200));

    const ToolRun run = RunTool("dump " + Quoted(first) + " --append " + Quoted(second));
    EXPECT_EQ(run.status, 0);
    const std::string start = "{\"result\":0,\"version\":225,";
    EXPECT_EQ(run.output.substr(0, start.size()), start) << run.output;
    // Including the title key ties the match to a page's entry. The loop first proves that the
    // text occurs; find and rfind then agree only if it occurs once.
    const std::string homePage = "{\"name\":\"home\",\"title\":";
    for (const std::string& fragment :
         {std::string("\"objects\":3,"), std::string("\"pages\":3,"),
          std::string("{\"name\":\"Logo\","), std::string("{\"name\":\"Greeting\","), homePage})
        EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment << "\n" << run.output;
    // The appended page does not take the name of the page already there.
    EXPECT_EQ(run.output.find(homePage), run.output.rfind(homePage)) << run.output;

    // A failed run prints one line and nothing of the first project, even when that one loaded.
    // The version belongs to the file that failed: 0 where none could be read, 200 for the old
    // file that was to be appended.
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        std::string output;
    } cases[] = {
        {"first project missing",
         Quoted(m_folder->Path() + "missing.qel") + " --append " + Quoted(second),
         kResultReadFailure, "{\"result\":5,\"version\":0}\n"},
        {"appended project missing",
         Quoted(first) + " --append " + Quoted(m_folder->Path() + "missing.qel"),
         kResultReadFailure, "{\"result\":5,\"version\":0}\n"},
        {"appended file too old", Quoted(first) + " --append " + Quoted(old), kResultAppendOldFile,
         "{\"result\":7,\"version\":200}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun failed = RunTool("dump " + c.arguments);
        EXPECT_EQ(failed.status, c.status);
        EXPECT_EQ(failed.output, c.output);
    }
}

TEST_F(QelToolTest, MisuseAndUnreadableFilesGiveTheirStatus) {
    // Status 64 stands for a wrong command line: no command, a version the tool does not write, a
    // misspelt option. The names a and b are not created here, so the arguments have to be refused
    // before a file is read; otherwise the status would be that of a read failure.
    EXPECT_EQ(RunTool("").status, 64);
    EXPECT_EQ(RunTool("resave a b --version 223").status, 64);
    EXPECT_EQ(RunTool("dump a --apend b").status, 64);
    const std::string missing = m_folder->Path() + "missing.qel";
    EXPECT_EQ(RunTool("dump " + Quoted(missing)).status, kResultReadFailure);
    const Bytes whole = ProjectFile(225);
    // Only the first 60 bytes are kept, so the file exists and begins correctly but ends early. It
    // gives the same status as a missing file.
    const std::string cut = Write("cut.qel", Bytes(whole.begin(), whole.begin() + 60));
    EXPECT_EQ(RunTool("resave " + Quoted(cut) + " " + Quoted(m_folder->Path() + "out.qel")).status,
              kResultReadFailure);
}

// The shape fixtures appended into one project: a file holding every kind
// that is built. QEL_WRITE_FIXTURES=1 writes it anew from the kinds'
// fixtures; the test tool must give it back byte for byte.
TEST_F(QelToolTest, AProjectHoldingEveryKindResavesToItsOwnBytes) {
    const char* fixtures = std::getenv("QEL_TEST_FIXTURES");
    // This has to stop the test here, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(fixtures, nullptr);
    const std::string shapes = std::string(fixtures) + "/shapes/";
    const std::string everyKind = shapes + "every-kind.qel";
    const char* kKindFiles[] = {"rectangle.qel", "ellipse.qel", "polygon.qel", "path.qel",
                                "group.qel",     "image.qel",   "media.qel"};
    // The first file is loaded plainly and starts the project; the others are appended to it in
    // the array's order. That order decides the bytes of the fixture.
    if (WritingFixtures()) {
        ASSERT_EQ(LoadProjectFile((shapes + kKindFiles[0]).c_str()), kResultOk);
        for (const char* name : kKindFiles) {
            // This compares pointers, not text. It works because `name` is copied from the array,
            // so the first entry equals itself.
            if (name != kKindFiles[0]) {
                ASSERT_EQ(LoadProjectFile((shapes + name).c_str(), kDocumentAppend), kResultOk)
                    << name;
            }
        }
        ASSERT_EQ(SaveProjectFile(everyKind.c_str()), kResultOk);
    }

    const ToolRun dump = RunTool("dump " + Quoted(everyKind));
    ASSERT_EQ(dump.status, 0);
    // The comma after each number ends it, so that "kind":2 cannot be found inside a longer number
    // such as 21.
    for (const char* kind : {"\"kind\":2,", "\"kind\":8,", "\"kind\":16,", "\"kind\":32,",
                             "\"kind\":64,", "\"kind\":128,", "\"kind\":131072,"})
        EXPECT_NE(dump.output.find(kind), std::string::npos) << kind;

    const std::string resaved = m_folder->Path() + "resaved.qel";
    ASSERT_EQ(RunTool("resave " + Quoted(everyKind) + " " + Quoted(resaved)).status, 0);
    EXPECT_EQ(ReadFileBytes(resaved), ReadFileBytes(everyKind));

    // At 224 the file is another one, which holds the same objects (the
    // settings of 225 aside) and stays as it is from then on.
    const std::string older = m_folder->Path() + "older.qel";
    const std::string again = m_folder->Path() + "again.qel";
    ASSERT_EQ(
        RunTool("resave " + Quoted(everyKind) + " " + Quoted(older) + " --version 224").status, 0);
    // The first resave may change the bytes because it changes the version. The second starts from
    // a 224 file and writes 224, so it must change nothing.
    ASSERT_EQ(RunTool("resave " + Quoted(older) + " " + Quoted(again) + " --version 224").status,
              0);
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(older));
    // Contents() would keep the settings, which may differ between 224 and 225, so this cuts
    // later, at the counts. If the key is missing, substr gets npos and throws, which fails the
    // test.
    const auto objects = [](const std::string& text) {
        return text.substr(text.find(",\"counts\""));
    };
    EXPECT_EQ(objects(RunTool("dump " + Quoted(older)).output), objects(dump.output));
}

TEST_F(QelToolTest, DumpWrittenInBlocksIsTheDumpMadeInMemory) {
    // Blocks small enough to end inside keys, numbers and converted text.
    ASSERT_EQ(LoadProjectFile(FixtureFile("shapes/every-kind.qel").c_str()), kResultOk);
    CQELObject* named = CQELObject::GetAt(1);
    ASSERT_NE(named, nullptr);
    // The title needs both kinds of conversion. The one byte 0xE9 becomes the two UTF-8 bytes C3
    // A9, and the quote, backslash and tab are each escaped with a backslash.
    named->SetLinkTitle("Caf\xE9 \"\\\t");
    const std::string inMemory = DumpProjectJson(kResultOk, kCurrentFileVersion);
    ASSERT_NE(inMemory.find("Caf\xC3\xA9 \\\"\\\\\\t"), std::string::npos);
    // With blocks of 1 byte a block ends after each byte, also between C3 and A9 and between a
    // backslash and the character it escapes. The larger sizes cover blocks that hold many keys.
    for (const size_t blockSize : {size_t(1), size_t(7), size_t(4096), size_t(1) << 16}) {
        SCOPED_TRACE(blockSize);
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(WriteProjectJson(file, kResultOk, kCurrentFileVersion, {}, blockSize));
        // The write leaves the position at the end of the file, so ftell gives the length. The
        // rewind that follows is also required by C between writing to a stream and reading from
        // it.
        std::string written(size_t(std::ftell(file)), '\0');
        std::rewind(file);
        ASSERT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
        std::fclose(file);
        EXPECT_EQ(written, inMemory);
    }
}

namespace {

// The shared libraries that a run of the tool loaded, as the dynamic linker
// reports them on standard error, and the run's status.
ToolRun RunToolReportingLibraries(const std::string& arguments) {
    // The order of the redirections matters: standard error goes to the captured output first, and
    // only then is standard output dropped. The other way round, both would be lost. The arguments
    // go to the shell as they are, so callers quote their paths.
    return RunShellCommand(std::string("LD_DEBUG=libs '") + QELTOOL_PATH + "' " + arguments +
                           " 2>&1 >/dev/null");
}

// Each line of the report starts with the process id; the tool's own lines
// come first. Lines of other processes (a sanitizer's symbolizer that the
// tool starts) do not count.
bool Loaded(const ToolRun& run, const std::string& library) {
    std::istringstream report(run.output);
    std::string line;
    std::string tool;
    while (std::getline(report, line)) {
        std::istringstream words(line);
        std::string process;
        words >> process;
        if (tool.empty())
            tool = process;
        // The slash in front restricts the match to a file path, so the linker's line that merely
        // names a library it is about to search for does not count. It also keeps libpango from
        // matching inside another library's name.
        if (process == tool && line.find("/" + library) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// The drawing and cipher libraries are opened by the first call into them:
// a dump or a resave loads none, a render loads the drawing ones and draws,
// a protected page's publish loads the cipher and writes the page sealed.
TEST_F(QelToolTest, DrawingAndCipherLibrariesLoadOnlyForWorkThatCallsThem) {
    const std::string site = Quoted(FixtureFolder() + "/../../samples/site/site.qel");
    const std::string protectedSite = Quoted(FixtureFile("browser/protected.qel"));
    const std::string out = m_folder->Path();
    const std::vector<std::string> drawing = {"libcairo.so.2",     "libpangocairo-1.0.so.0",
                                              "libpango-1.0.so.0", "libgobject-2.0.so.0",
                                              "libglib-2.0.so.0",  "libfreetype.so.6"};
    // `written` is relative to the temporary folder, and empty for a command that writes no file.
    // The publish case leaves `notLoaded` empty, so it makes no claim about the drawing libraries.
    struct Case {
        std::string arguments;
        std::vector<std::string> loaded;
        std::vector<std::string> notLoaded;
        std::string written;
    };
    std::vector<std::string> none = drawing;
    none.push_back("libcrypto.so.3");
    const Case cases[] = {
        {"dump " + site, {}, none, ""},
        {"resave " + site + " '" + out + "resaved.qel'", {}, none, "resaved.qel"},
        {"render " + site + " 1 '" + out + "page.png'", drawing, {"libcrypto.so.3"}, "page.png"},
        {"publish " + protectedSite + " '" + out + "site'",
         {"libcrypto.so.3"},
         {},
         "site/protected.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = RunToolReportingLibraries(c.arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& library : c.loaded)
            EXPECT_TRUE(Loaded(run, library)) << library;
        for (const std::string& library : c.notLoaded)
            EXPECT_FALSE(Loaded(run, library)) << library;
        // An empty name would ask for the size of the folder itself. For a file that is missing,
        // file_size throws, which also fails the test.
        if (!c.written.empty()) {
            EXPECT_GT(std::filesystem::file_size(out + c.written), 0u) << c.written;
        }
    }
}

// Without the cipher library a protected page is not published, in the clear
// or otherwise, and the run fails as a page it cannot write fails it; the
// process does not end on the library's first call.
TEST_F(QelToolTest, AProtectedPageWithoutTheCipherLibraryIsNotPublished) {
    const std::string libraries = m_folder->Path() + "libraries/";
    std::filesystem::create_directory(libraries);
    // The linker searches LD_LIBRARY_PATH before the system folders, so it meets this text file
    // under the library's name and opening it fails, even on a machine that has the real library.
    std::ofstream(libraries + "libcrypto.so.3") << "not a library\n";
    const std::string out = m_folder->Path() + "site/";
    const ToolRun run =
        RunShellCommand("LD_LIBRARY_PATH='" + libraries + "' '" + QELTOOL_PATH + "' publish " +
                        Quoted(FixtureFile("browser/protected.qel")) + " " + Quoted(out) + " 2>&1");
    EXPECT_EQ(run.status, 6) << run.output;
    EXPECT_NE(run.output.find("protected.html"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out + "protected.html"));
}

namespace {

// A page of the damaged-order project: no refresh, music or meta texts, a
// plain background of its own colour (0x00BBGGRR) and its stored order
// position.
scene_fixture::StoredPage OrderedPage(const char* name, uint32_t colour, int32_t position) {
    // PlainPage fills in a complete record; the assignments below then clear what these tests do
    // not need, so that pages differ only in name, colour and position.
    scene_fixture::StoredPage page = scene_fixture::PlainPage(name);
    page.refreshWord = 0;
    page.targetKind = 0;
    page.refreshURL = nullptr;
    page.description = nullptr;
    page.keywords = nullptr;
    page.metaName = nullptr;
    page.metaContent = nullptr;
    page.copyright = nullptr;
    page.enterTransition = 0;
    page.exitTransition = 0;
    page.musicOn = 0;
    page.musicFile = nullptr;
    page.backgroundKind = 0;
    // Both entries get the same colour. With red, green and blue pages, a rendered picture tells
    // which page was drawn.
    page.gradients = {{colour, 0, 0}, {colour, 0, 0}};
    page.pageFlags = 0;
    page.password = nullptr;
    page.failLink = nullptr;
    // The extension makes up the published file name, so the page "second" is looked for as
    // second.html.
    page.htmlExtension = ".html";
    page.svgExtension = ".svg";
    page.orderPosition = position;
    return page;
}

} // namespace

// A project whose second page's record holds a damaged order position (-2)
// keeps that page, in its place between the other two: all three are
// published, and page 2 of the order is that page.
TEST_F(QelToolTest, APageWithADamagedOrderPositionKeepsItsPlace) {
    SectionContents contents;
    // The stored positions are 1, -2 and 3, and the dump must show 1, 2 and 3. The damaged page
    // takes its place from where its record stands, not from the stored number.
    contents.pages = {OrderedPage("first", 0x0000C0, 1), OrderedPage("second", 0x00C000, -2),
                      OrderedPage("third", 0xC00000, 3)};
    const std::string project = Write("damaged-order.qel", ProjectFile(224, {}, contents));

    const ToolRun dump = RunTool("dump " + Quoted(project));
    ASSERT_EQ(dump.status, 0) << dump.output;
    for (const char* page : {"{\"name\":\"first\",\"title\":\"first\",\"orderPosition\":1,",
                             "{\"name\":\"second\",\"title\":\"second\",\"orderPosition\":2,",
                             "{\"name\":\"third\",\"title\":\"third\",\"orderPosition\":3,"})
        EXPECT_NE(dump.output.find(page), std::string::npos) << page << "\n" << dump.output;

    const std::string out = m_folder->Path() + "site/";
    const ToolRun published = RunTool("publish " + Quoted(project) + " " + Quoted(out));
    EXPECT_EQ(published.status, 0) << published.output;
    for (const char* page : {"first.html", "second.html", "third.html"})
        EXPECT_NE(published.output.find(out + page), std::string::npos) << published.output;

    // Page 2 of the order is the repaired page, and page 3 is there.
    const std::string byOrder = m_folder->Path() + "2.png";
    const std::string byName = m_folder->Path() + "second.png";
    // The same page is drawn once by number and once by name, and the pictures must be equal byte
    // for byte. Its green background keeps the first or third page from passing for it.
    EXPECT_EQ(RunTool("render " + Quoted(project) + " 2 " + Quoted(byOrder)).status, 0);
    EXPECT_EQ(RunTool("render " + Quoted(project) + " second " + Quoted(byName)).status, 0);
    EXPECT_EQ(ReadFileBytes(byOrder), ReadFileBytes(byName));
    EXPECT_EQ(
        RunTool("render " + Quoted(project) + " 3 " + Quoted(m_folder->Path() + "3.png")).status,
        0);
}

// A page the run leaves out is named with why on standard error, in the
// summary of the run's log, and the run fails.
TEST_F(QelToolTest, APageLeftOutIsNamedOnStandardError) {
    SectionContents contents;
    scene_fixture::StoredPage members = OrderedPage("members", 0x0000C0, 2);
    // OrderedPage leaves the password null, so setting only this flag gives a page that asks for
    // protection but has no password to seal it with.
    members.pageFlags = CQELScene::kPagePassword;
    contents.pages = {OrderedPage("home", 0x00C000, 1), members};
    const std::string project = Write("members.qel", ProjectFile(224, {}, contents));
    const std::string out = m_folder->Path() + "site/";
    // Only standard error is captured, so the messages below cannot come from the list of
    // published files on standard output.
    const ToolRun run = RunShellCommand("'" + std::string(QELTOOL_PATH) + "' publish " +
                                        Quoted(project) + " " + Quoted(out) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 6) << run.output;
    EXPECT_NE(run.output.find("This page was not published:\r\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(out + "members.html (page \"members\"): it is password protected "
                                    "but its password is empty"),
              std::string::npos)
        << run.output;
    // The count is one because the home page has nothing wrong with it; only the members page is
    // recorded as an error.
    EXPECT_NE(run.output.find("There was 1 error recorded."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("without errors"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out + "members.html"));
}
