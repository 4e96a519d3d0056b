// The built program, run as a person runs it, against settings and folders
// of the test's own.
#include "app/AppSettings.h"
#include "app/CommandLine.h"

#include "document/DocumentServices.h"
#include "document/DocumentTrailer.h"
#include "imaging/Image.h"
#include "model/geometry/media/Import.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/OutsideNames.h"
#include "support/ProjectFiles.h"
#include "support/PublishedReferences.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class ProgramTest : public AppTest {
protected:
    // `arguments` are quoted by the caller; standard input comes from `input`.
    ProgramRun Run(const char* program, const std::string& arguments,
                   const std::string& input = "") {
        const std::string errorFile = m_world->Path("stderr.txt");
        const std::string inputFile = m_world->Path("stdin.txt");
        WriteTextFile(inputFile, input);
        // The child reads the settings afresh; nothing of ours is cached.
        ResetRegistryCache();
        // Without a display, whatever the machine running the tests has: a
        // start that would show the main window then says it has none.
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + program +
                                    "' " + arguments + " <'" + inputFile + "' 2>'" + errorFile +
                                    "'";
        ProgramRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, count);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.errors = ReadTextFile(errorFile);
        ResetRegistryCache();
        return run;
    }
    ProgramRun RunProgram(const std::string& arguments, const std::string& input = "") {
        return Run(QELTOBBIN_PATH, arguments, input);
    }
    // An installation whose first run is over: the next start is no first run.
    void FinishFirstRun() {
        AppWorld::StampInstallation("03/07/2014 18:05:09");
        WriteProfileString("Setup", "InstallData", "03/08/2014 18:05:09");
    }
    void WriteMinimalProject(const std::string& path) {
        AddFirstElements();
        ASSERT_EQ(SaveProjectFile(path.c_str()), 0);
    }
    std::string Quoted(const std::string& path) { return "'" + path + "'"; }

    // An installation whose Bin holds the built script libraries, a user past
    // the first run, the sample site (less the pictures named in `without`)
    // and a profile file of a disk profile "Site" publishing into site/ and
    // an FTP profile "Upload" whose server refuses every connection. The
    // project's path.
    std::string PrepareSite(const std::vector<std::string>& without = {}) {
        FinishFirstRun();
        CopySampleSite(without);
        std::filesystem::create_directories(m_world->Path("site"));
        // The program has run once: the per-user files and folders are made.
        EXPECT_EQ(RunProgram("").status, kExitNoMainWindow);
        WriteTextFile(ProfileFile(), "[Status]\nversion=102\ncount=2\n"
                                     "[Profile 0]\nname=Site\ndestination=1\nflags=4096\npath=" +
                                         m_world->Path("site/") +
                                         "\n[Profile 1]\nname=Upload\ndestination=2\n"
                                         "address=127.0.0.1\nport=1\nuser=site\npath=" +
                                         m_world->Path("sending/") + "\n");
        return m_world->Path("project/site.qel");
    }
    // The built script libraries in the installation's Bin and the sample
    // site (less the files named in `without`) in project/; the project's path.
    std::string CopySampleSite(const std::vector<std::string>& without = {}) {
        namespace fs = std::filesystem;
        for (const char* library : {"xuhtm25.js", "xusvg25.js"})
            fs::copy_file(std::string(QEL_SCRIPT_LIBRARY_DIR) + "/" + library,
                          m_world->Path(std::string("install/Bin/") + library),
                          fs::copy_options::overwrite_existing);
        const fs::path sample = fs::path(QEL_SOURCE_DIR) / "samples/site";
        fs::create_directories(m_world->Path("project"));
        for (const auto& entry : fs::directory_iterator(sample)) {
            const std::string name = entry.path().filename().string();
            if (std::find(without.begin(), without.end(), name) == without.end())
                fs::copy_file(entry.path(), m_world->Path("project/" + name),
                              fs::copy_options::overwrite_existing);
        }
        return m_world->Path("project/site.qel");
    }
    // A fresh world in place of the test's; the old one goes first, since the
    // new one's folder would be made inside it.
    void NewWorld() {
        m_world.reset();
        m_world = std::make_unique<AppWorld>();
    }
    std::string ProfileFile() { return m_world->Path("data/QELTobbinV2/duvuri.ini"); }
    // A settings or profile text with the world's folder and the times taken
    // out, so that two worlds' texts compare.
    std::string WithoutWorldAndTimes(const std::string& text) {
        std::string result = text;
        const std::string root = m_world->Path("");
        for (size_t at = result.find(root); at != std::string::npos; at = result.find(root, at))
            result.replace(at, root.size(), "<world>/");
        return std::regex_replace(
            result, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"), "<time>");
    }
    // The user's settings and profile file, and the folders of the personal
    // folder, as WithoutWorldAndTimes gives them.
    std::vector<std::string> LeftByTheRun() {
        std::vector<std::string> left = {
            WithoutWorldAndTimes(ReadTextFile(m_world->Path("settings/user.reg"))),
            WithoutWorldAndTimes(ReadTextFile(ProfileFile()))};
        std::set<std::string> folders;
        for (const auto& entry :
             std::filesystem::directory_iterator(m_world->Path("documents/My QEL Projects")))
            if (entry.is_directory())
                folders.insert(entry.path().filename().string());
        for (const std::string& folder : folders)
            left.push_back(folder);
        return left;
    }
    // The files a run must leave as they were.
    std::map<std::string, std::string> KeptFiles() {
        std::map<std::string, std::string> texts;
        for (const std::string& path :
             {ProfileFile(), m_world->Path("settings/user.reg"),
              m_world->Path("settings/machine.reg"), m_world->Path("project/site.qel")})
            texts[path] = ReadTextFile(path);
        return texts;
    }
    void ExpectKept(const std::map<std::string, std::string>& before) {
        for (const auto& [path, text] : KeptFiles())
            EXPECT_TRUE(text == before.at(path)) << path << " changed:\n" << text;
    }
    std::set<std::string> PublishedNames() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_world->Path("site")))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(ProgramTest, HelpPrintsTheUsage) {
    FinishFirstRun();
    ProgramRun run = RunProgram("'/?'");
    EXPECT_EQ(run.status, kCommandLineUsage);
    EXPECT_EQ(run.output, std::string(UsageText("QELTobbinV2").GetString()));
}

TEST_F(ProgramTest, UnattendedRunsEndWithTheirCodes) {
    FinishFirstRun();
    const std::string damaged = m_world->Path("damaged.qel");
    WriteTextFile(damaged, "not a project");
    const std::string project = m_world->Path("site.qel");
    WriteMinimalProject(project);
    const std::string notProject = m_world->Path("notes.txt");
    WriteTextFile(notProject, "text");
    struct Case {
        std::string arguments;
        int status;
        const char* error; // part of standard error, or null
    } cases[] = {
        {Quoted(m_world->Path("missing.qel")) + " /pub", kCommandLineFileMissing, nullptr},
        {Quoted(damaged) + " /pub", kCommandLineOpenFailed, nullptr},
        {"/pub", kCommandLineNotAProject, nullptr},
        {Quoted(notProject) + " /pub", kCommandLineNotAProject, nullptr},
    };
    for (const Case& c : cases) {
        WriteProfileString("Directories", nullptr, nullptr);
        ProgramRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
        if (c.error) {
            EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        }
        // An unattended run leaves the saved folders alone.
        EXPECT_TRUE(GetProfileString("Directories", "PUBDIR").IsEmpty()) << c.arguments;
    }
}

// An interactive start goes on past a project it cannot read: here, without
// a display, it comes as far as the main window.
TEST_F(ProgramTest, AnInteractiveStartGoesOnPastADamagedProject) {
    FinishFirstRun();
    const std::string damaged = m_world->Path("damaged.qel");
    WriteTextFile(damaged, "not a project");
    ProgramRun run = RunProgram(Quoted(damaged));
    EXPECT_EQ(run.status, kExitNoMainWindow) << run.errors;
    EXPECT_NE(run.errors.find("no main window"), std::string::npos) << run.errors;
}

// A server without a display has no start with windows to set a first run
// up: the unattended run does it and publishes. Afterwards the settings,
// the profile file and the personal folders are those a start with windows
// leaves (here one without a display, which sets up as far as the main
// window).
TEST_F(ProgramTest, AnUnattendedFirstRunSetsUpAsAWindowStartAndPublishes) {
    const std::string project = CopySampleSite();
    ProgramRun run = RunProgram(Quoted(project) + " /pub /disk /pages all");
    ASSERT_EQ(run.status, kPublishDone) << run.errors;
    const std::string site = m_world->Path("documents/My QEL Projects/Mysite");
    for (const char* page : {"index.html", "menu.html", "contact.html"})
        EXPECT_TRUE(std::filesystem::exists(site + "/" + page)) << page;
    EXPECT_EQ(UnresolvedReferences(site), std::vector<std::string>());
    EXPECT_EQ(GetProfileString("Setup", "InstallVer"), "292o");
    EXPECT_EQ(GetProfileInt("Setup", "Startup", -1), 0u);
    EXPECT_FALSE(GetProfileString("Setup", "InstallData").IsEmpty());
    const std::vector<std::string> unattended = LeftByTheRun();

    NewWorld();
    ASSERT_EQ(RunProgram("").status, kExitNoMainWindow);
    EXPECT_EQ(unattended, LeftByTheRun());
}

// A user whose profile file is gone gets it made again as the start with
// windows made it, and the run publishes with it; the settings stay as
// they were.
TEST_F(ProgramTest, AnUnattendedRunRemakesAMissingProfileFile) {
    FinishFirstRun();
    const std::string project = CopySampleSite();
    ASSERT_EQ(RunProgram("").status, kExitNoMainWindow);
    // The file a start with windows makes for this user in place of a
    // missing one (its default profile takes the document's saved flags).
    std::filesystem::remove(ProfileFile());
    ASSERT_EQ(RunProgram("").status, kExitNoMainWindow);
    const std::string profiles = ReadTextFile(ProfileFile());
    ASSERT_FALSE(profiles.empty());
    std::filesystem::remove(ProfileFile());
    const std::string settings = ReadTextFile(m_world->Path("settings/user.reg"));
    ProgramRun run = RunProgram(Quoted(project) + " /pub /disk /pages all");
    ASSERT_EQ(run.status, kPublishDone) << run.errors;
    EXPECT_TRUE(
        std::filesystem::exists(m_world->Path("documents/My QEL Projects/Mysite/index.html")));
    EXPECT_EQ(ReadTextFile(ProfileFile()), profiles);
    EXPECT_EQ(ReadTextFile(m_world->Path("settings/user.reg")), settings);
}

// A run that cannot make the profile file it needs says so and ends with
// the write failure's code, on a first run as on any later one, and
// publishes nothing.
TEST_F(ProgramTest, AnUnattendedRunThatCannotMakeItsProfileFileEndsWithFour) {
    for (bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "first run" : "past the first run");
        NewWorld();
        if (!firstRun)
            FinishFirstRun();
        const std::string project = CopySampleSite();
        // The application data folder cannot be made: a file has its name.
        WriteTextFile(m_world->Path("data/QELTobbinV2"), "");
        ProgramRun run = RunProgram(Quoted(project) + " /pub /disk /pages all");
        EXPECT_EQ(run.status, kPublishWriteErrors) << run.errors;
        EXPECT_NE(run.errors.find("profile file " + ProfileFile() + " could not be made"),
                  std::string::npos)
            << run.errors;
        EXPECT_FALSE(
            std::filesystem::exists(m_world->Path("documents/My QEL Projects/Mysite/index.html")));
    }
}

TEST_F(ProgramTest, AStartMakesThePerUserFilesSavesTheFoldersAndSaysItHasNoWindow) {
    WriteTextFile(m_world->Path("install/Bin/duvuri.ini"), "[Profiles]\n");
    ProgramRun run = RunProgram("");
    EXPECT_EQ(run.status, kExitNoMainWindow);
    EXPECT_NE(run.errors.find("no main window"), std::string::npos) << run.errors;
    // The installation's file, which the start then read and saved.
    EXPECT_EQ(ReadTextFile(ProfileFile()).rfind("[Profiles]\r\n", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(m_world->Path("documents/My QEL Projects/Mysite")));
    EXPECT_EQ(GetProfileString("Directories", "PUBDIR"),
              CString(m_world->Path("documents/My QEL Projects/Mysite/").c_str()));
    EXPECT_EQ(GetProfileString("Directories", "SCRFILE"), "xuhtm25.js");
    EXPECT_EQ(GetProfileString("Setup", "InstallVer"), "292o");
}

// The profile file the installation supplies is the one the first start
// gives the user and the next run publishes with; its folder, which does not
// exist here, becomes the user's publish folder.
TEST_F(ProgramTest, TheInstallationsProfileFileIsTheOneARunPublishesWith) {
    const std::string project = m_world->Path("project/site.qel");
    namespace fs = std::filesystem;
    fs::create_directories(m_world->Path("project"));
    for (const auto& entry : fs::directory_iterator(fs::path(QEL_SOURCE_DIR) / "samples/site"))
        fs::copy_file(entry.path(), m_world->Path("project/" + entry.path().filename().string()));
    for (const char* library : {"xuhtm25.js", "xusvg25.js"})
        fs::copy_file(std::string(QEL_SCRIPT_LIBRARY_DIR) + "/" + library,
                      m_world->Path(std::string("install/Bin/") + library));
    WriteTextFile(m_world->Path("install/Bin/duvuri.ini"),
                  "[Status]\nversion=102\ncount=1\n[Profile 0]\nname=Shipped\ndestination=1\n"
                  "flags=4096\npath=/no/such/folder/\n");
    FinishFirstRun();
    EXPECT_EQ(RunProgram("").status, kExitNoMainWindow);
    ProgramRun run = RunProgram(Quoted(project) + " /pub Shipped");
    EXPECT_EQ(run.status, kPublishDone) << run.errors;
    EXPECT_TRUE(fs::exists(m_world->Path("documents/My QEL Projects/Mysite/index.html")));
}

// The build folder counts as installed: the build wrote the installation
// time stamp where the programs in it read the machine-wide settings, so
// only a user's first start from it is a first run.
TEST_F(ProgramTest, TheBuildFolderCountsAsInstalled) {
#ifndef QEL_BUILD_FOLDER_STAMPED
    GTEST_SKIP() << "only the main build stamps its folder";
#endif
    ScopedEnvironment settings("QEL_SETTINGS_DIR", nullptr);
    ScopedEnvironment installation("QEL_INSTALL_DIR", nullptr);
    ASSERT_EQ(RunProgram("").status, kExitNoMainWindow);
    EXPECT_FALSE(ReadTextFile(m_world->Path("config/QELTobbinV2/user.reg")).empty());
    ProgramRun run = Run(QELTOOL_PATH, "dirs");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\"firstRun\":0"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, TheToolPrintsTheFoldersAsJson) {
    FinishFirstRun();
    ProgramRun run = Run(QELTOOL_PATH, "dirs");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\"firstRun\":0"), std::string::npos) << run.output;
    const std::string appData = "\"AppDataDir\":\"" + m_world->Path("data/QELTobbinV2/") + "\"";
    EXPECT_NE(run.output.find(appData), std::string::npos) << run.output;
    const std::string scripts = "\"SCRPATH\":\"" + m_world->Path("install/Bin/xuhtm25.js") + "\"";
    EXPECT_NE(run.output.find(scripts), std::string::npos) << run.output;
    const std::string preview =
        "\"PreviewDir\":\"" + m_world->Path("runtime/Plenwick V2/Preview") + "\"";
    EXPECT_NE(run.output.find(preview), std::string::npos) << run.output;
}

TEST_F(ProgramTest, UnattendedPublishRunsEndWithTheirCodesAndLeaveTheirFilesAlone) {
    const std::string project = PrepareSite();
    const std::string notProject = m_world->Path("notes.txt");
    WriteTextFile(notProject, "text");
    const std::string damaged = m_world->Path("damaged.qel");
    WriteTextFile(damaged, "not a project");
    const std::string log = " /log " + Quoted(m_world->Path("run.log"));
    struct Case {
        std::string arguments;
        int status;
        const char* page; // a page file the run leaves, or null for none
    } cases[] = {
        {Quoted(project) + " /pub '/?'", kCommandLineUsage, nullptr},
        {Quoted(m_world->Path("missing.qel")) + " /pub", kCommandLineFileMissing, nullptr},
        {Quoted(notProject) + " /pub", kCommandLineNotAProject, nullptr},
        {"/pub", kCommandLineNotAProject, nullptr},
        {Quoted(damaged) + " /pub", kCommandLineOpenFailed, nullptr},
        {Quoted(project) + " /pub Nowhere", kCommandLineNoSuchProfile, nullptr},
        {Quoted(project) + " /pub site", kCommandLineNoSuchProfile, nullptr},
        {Quoted(project) + " /pub 3", kCommandLineNoSuchProfile, nullptr},
        {Quoted(project) + " /pub 01", kCommandLineNoSuchProfile, nullptr},
        {Quoted(project) + " /pub 1" + log, kPublishDone, "index.html"},
        {Quoted(project) + " /pub Site svg" + log, kPublishDone, "index.svg"},
        {Quoted(project) + " /pub Upload /disk" + log, kPublishDone, nullptr},
        {Quoted(project) + " /pub Site /log /no/such/folder/run.log", kPublishLogUnwritable,
         "index.html"},
        {Quoted(project) + " /pub Upload" + log, kPublishConnectionFailed, nullptr},
        {Quoted(project) + " /pub 2 /ftp someone -" + log, kPublishConnectionFailed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::filesystem::remove_all(m_world->Path("site"));
        std::filesystem::create_directories(m_world->Path("site"));
        const auto kept = KeptFiles();
        ProgramRun run = RunProgram(c.arguments, "secret\n");
        EXPECT_EQ(run.status, c.status) << run.errors;
        if (c.page) {
            EXPECT_TRUE(PublishedNames().count(c.page)) << run.errors;
        }
        ExpectKept(kept);
        // The recovery copy the open made goes when the run ends.
        EXPECT_FALSE(
            std::filesystem::exists(m_world->Path("documents/My QEL Projects/webackup.qel")));
    }
    // The disk road of a profile that uploads goes into that profile's folder.
    EXPECT_TRUE(std::filesystem::exists(m_world->Path("sending/index.html")));
}

TEST_F(ProgramTest, AMissingSourcePictureEndsTheRunWithItsOwnCode) {
    const std::string project = PrepareSite({"cup.png"});
    ProgramRun run = RunProgram(Quoted(project) + " /pub Site /pages all");
    EXPECT_EQ(run.status, kPublishFilesNotFound) << run.errors;
    EXPECT_TRUE(PublishedNames().count("index.html"));
    EXPECT_FALSE(PublishedNames().count("cup.png"));
}

// A project file is found by the name the shell or the file manager gives,
// whatever its letters, as long as the program's 8-bit names hold them; one
// they cannot hold is refused with a message that names it, never a silent
// end.
TEST_F(ProgramTest, ProjectNamesOpenWhenTheProgramsNamesHoldThemAndAreRefusedWithWhyOtherwise) {
    const std::string sample = PrepareSite();
    for (const OutsideName& name : OutsideNames()) {
        SCOPED_TRACE(name.what);
        const std::string project = m_world->Path(std::string("project/") + name.name);
        // The project with its pictures beside it.
        const std::filesystem::path folder = std::filesystem::path(project).parent_path();
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(m_world->Path("project"))) {
            if (!entry.is_regular_file())
                continue;
            const std::filesystem::path target = entry.path() == sample
                                                     ? std::filesystem::path(project)
                                                     : folder / entry.path().filename();
            if (target != entry.path())
                std::filesystem::copy_file(entry.path(), target,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::remove(m_world->Path("site/index.html"));

        const ProgramRun dump = Run(QELTOOL_PATH, "dump " + Quoted(project));
        const ProgramRun publish = RunProgram(Quoted(project) + " /pub Site /disk");
        if (name.held) {
            EXPECT_EQ(dump.status, 0) << dump.errors;
            EXPECT_NE(dump.output.find("\"index\""), std::string::npos);
            EXPECT_EQ(publish.status, kPublishDone) << publish.errors;
            EXPECT_TRUE(PublishedNames().count("index.html"));
            continue;
        }
        EXPECT_EQ(dump.status, 66);
        EXPECT_EQ(publish.status, kCommandLineOpenFailed);
        EXPECT_FALSE(PublishedNames().count("index.html"));
        for (const ProgramRun* run : {&dump, &publish}) {
            EXPECT_NE(run->errors.find(std::string(name.name) + "\" cannot be used"),
                      std::string::npos)
                << run->errors;
            EXPECT_NE(run->errors.find(RefusedPart(name)), std::string::npos) << run->errors;
        }
    }
}

// A site carries the project file, but never the password of a protected
// page: the site gets a copy of the project without it, the page stays
// protected, and the log says so.
TEST_F(ProgramTest, ASiteOnDiskNeverHoldsAPagePasswordAndTheLogSaysSo) {
    const std::string project = PrepareSite();
    constexpr const char* kPassword = "Tr0ub4dor-3x";
    ProtectProjectPage(project, "index", kPassword);
    const std::string log = m_world->Path("run.log");
    const ProgramRun run =
        RunProgram(Quoted(project) + " /pub Site /disk /pages all /log " + Quoted(log));
    ASSERT_EQ(run.status, kPublishDone) << run.errors << ReadTextFile(log);
    ASSERT_TRUE(PublishedNames().count("site.qel"));
    ASSERT_TRUE(PublishedNames().count("index.html"));
    EXPECT_EQ(FilesHolding(m_world->Path("site"), kPassword), std::vector<std::string>());
    CString line;
    line.Format(kProjectFileWithoutPasswordsLine, "site.qel");
    EXPECT_NE(ReadTextFile(log).find(line.GetString()), std::string::npos) << ReadTextFile(log);
    // The copy is the project with the page still protected; the project
    // itself keeps its password, and the run leaves no copy behind.
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(m_world->Path("site/site.qel").c_str()), kResultOk);
    const CQELScene* copied = FindSceneByName("index");
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->GetPageFlags() & CQELScene::kPagePassword);
    EXPECT_TRUE(!copied->GetPassword() || !*copied->GetPassword());
    CQELMain::ResetModelForTests();
    EXPECT_EQ(FilesHolding(m_world->Path("project"), kPassword),
              std::vector<std::string>{"site.qel"});
    for (const auto& entry : std::filesystem::directory_iterator(m_world->Path("tmp")))
        EXPECT_EQ(entry.path().filename().string().rfind("qel-publish-", 0), std::string::npos)
            << entry.path();
}

// An unattended run never gathers a file the project names from outside its
// own folder: it leaves it out and names it, and ends with the code of files
// the site lacks.
TEST_F(ProgramTest, AnUnattendedRunLeavesOutAFileFromOutsideTheProjectAndNamesIt) {
    const std::string project = PrepareSite();
    const std::string outside = m_world->Path("home/private.txt");
    std::filesystem::create_directories(m_world->Path("home"));
    WriteTextFile(outside, "the user's own");
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(project.c_str()), kResultOk);
    for (const char* path : {"/etc/hostname", outside.c_str()}) {
        auto* media = new CQELImport;
        media->SetMediaType(0);
        media->SetPath(path);
        auto* object = new CQELObject;
        object->SetGeometry(media);
        FindSceneByName("index")->AddObject(object);
    }
    ASSERT_EQ(SaveProjectFile(project.c_str()), kResultOk);
    CQELMain::ResetModelForTests();
    const std::string log = m_world->Path("run.log");
    const ProgramRun run =
        RunProgram(Quoted(project) + " /pub Site /disk /pages all /log " + Quoted(log));
    const std::string text = ReadTextFile(log);
    EXPECT_EQ(run.status, kPublishFilesNotFound) << text;
    EXPECT_TRUE(PublishedNames().count("index.html"));
    for (const std::string& path : {std::string("/etc/hostname"), outside}) {
        EXPECT_NE(text.find("--Left out of the site: " + path), std::string::npos) << text;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(m_world->Path("site")))
            EXPECT_NE(entry.path().filename(), std::filesystem::path(path).filename());
    }
    EXPECT_EQ(FilesHolding(m_world->Path("site"), "the user's own"), std::vector<std::string>());
}

// A project file whose tail after the last page was cut or spoiled opens
// with every page: an unattended run publishes them all and says that the
// settings kept behind them were left at their defaults.
TEST_F(ProgramTest, AProjectWithADamagedTrailerPublishesEveryPage) {
    const std::string project = PrepareSite();
    {
        // The sample as the program saves it: with the document's trailer.
        CFile file;
        ASSERT_TRUE(file.Open(project.c_str(),
                              CFile::modeWrite | CFile::modeNoTruncate | CFile::typeBinary));
        file.SeekToEnd();
        CArchive archive(&file, CArchive::store);
        WriteDocumentTrailer(archive, kCurrentFileVersion, DocumentTrailer());
        archive.Close();
        file.Close();
    }
    const std::string whole = ReadTextFile(project);
    const struct {
        const char* what;
        size_t cut;
        std::string tail;
    } cases[] = {
        {"one byte cut", 1, ""},
        {"the tab stops cut", 120, ""},
        {"all but the tag", 313, ""},
        {"a spoiled skip count", 4, "\xFF\xFF\xFF\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextFile(project, whole.substr(0, whole.size() - c.cut) + c.tail);
        for (const char* page : {"index.html", "menu.html", "contact.html"})
            std::filesystem::remove(m_world->Path(std::string("site/") + page));
        const ProgramRun run = RunProgram(Quoted(project) + " /pub Site /disk /pages all");
        EXPECT_EQ(run.status, kPublishDone) << run.errors;
        for (const char* page : {"index.html", "menu.html", "contact.html"})
            EXPECT_TRUE(PublishedNames().count(page)) << page;
        EXPECT_NE(run.errors.find("end of this project file is damaged"), std::string::npos)
            << run.errors;
    }
}

// A password given on the command line is gone from the process's argument
// list (what `ps` and /proc show every user of the machine) once the run
// has read it, while the run goes on.
TEST_F(ProgramTest, APasswordOnTheCommandLineIsNotInTheProcessListWhileTheRunGoesOn) {
    const std::string project = PrepareSite();
    // A server that takes the connection and never answers keeps the run
    // waiting for its greeting.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    WriteTextFile(ProfileFile(), "[Status]\nversion=102\ncount=1\n[Profile 0]\nname=Quiet\n"
                                 "destination=2\naddress=127.0.0.1\nport=" +
                                     std::to_string(ntohs(address.sin_port)) +
                                     "\nftptimeout=30\npath=" + m_world->Path("sending/") + "\n");
    constexpr const char* kPassword = "s3cret-On-The-Line";
    std::vector<std::string> words = {QELTOBBIN_PATH, project,   "/pub",   "Quiet",
                                      "/ftp",         "someone", kPassword};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0 && std::strncmp(*entry, "WAYLAND_", 8) != 0)
            entries.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    ResetRegistryCache();
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(::posix_spawn(&child, QELTOBBIN_PATH, &actions, nullptr, argv.data(), envp.data()),
              0);
    posix_spawn_file_actions_destroy(&actions);
    // The run has read its arguments long before it connects.
    pollfd connection{listener, POLLIN, 0};
    const bool connected = ::poll(&connection, 1, 20000) == 1;
    std::string cmdline;
    {
        std::ifstream file("/proc/" + std::to_string(child) + "/cmdline", std::ios::binary);
        cmdline.assign(std::istreambuf_iterator<char>(file), {});
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(listener);
    ResetRegistryCache();
    ASSERT_TRUE(connected) << "the run never reached the server";
    EXPECT_NE(cmdline.find("someone"), std::string::npos);
    EXPECT_EQ(cmdline.find(kPassword), std::string::npos);
    EXPECT_EQ(cmdline.find("s3cret"), std::string::npos);
}

// The first run after a new installation publishes with the user's own
// profile file, which it leaves as it was, and ends the first run as an
// orderly end does: the next run is none, and publishes changing nothing.
TEST_F(ProgramTest, AFirstRunAfterAnInstallationPublishesAndEndsTheFirstRun) {
    const std::string project = PrepareSite();
    // Newer than the user's last first run.
    AppWorld::StampInstallation("01/01/2020 00:00:00");
    const std::string profiles = ReadTextFile(ProfileFile());
    ProgramRun first = RunProgram(Quoted(project) + " /pub Site");
    EXPECT_EQ(first.status, kPublishDone) << first.errors;
    EXPECT_TRUE(PublishedNames().count("index.html"));
    EXPECT_EQ(ReadTextFile(ProfileFile()), profiles);
    EXPECT_EQ(GetProfileString("Setup", "InstallVer"), "292o");
    EXPECT_EQ(GetProfileInt("Setup", "Startup", -1), 0u);
    ProgramRun folders = Run(QELTOOL_PATH, "dirs");
    EXPECT_NE(folders.output.find("\"firstRun\":0"), std::string::npos) << folders.output;

    std::filesystem::remove(m_world->Path("site/index.html"));
    const auto kept = KeptFiles();
    ProgramRun next = RunProgram(Quoted(project) + " /pub Site");
    EXPECT_EQ(next.status, kPublishDone) << next.errors;
    EXPECT_TRUE(PublishedNames().count("index.html"));
    ExpectKept(kept);
}

TEST_F(ProgramTest, PagesBeyondTheProjectWriteItsLastPage) {
    const std::string project = PrepareSite();
    ProgramRun run = RunProgram(Quoted(project) + " /pub Site /pages 5 9");
    EXPECT_EQ(run.status, kPublishDone) << run.errors;
    const std::set<std::string> names = PublishedNames();
    EXPECT_TRUE(names.count("contact.html"));
    EXPECT_FALSE(names.count("index.html"));
    EXPECT_FALSE(names.count("menu.html"));
}

TEST_F(ProgramTest, ADiskRunLeavesAFolderWhoseEveryReferenceResolves) {
    const std::string project = PrepareSite();
    for (const char* format : {"html", "svg"}) {
        SCOPED_TRACE(format);
        std::filesystem::remove_all(m_world->Path("site"));
        std::filesystem::create_directories(m_world->Path("site"));
        ProgramRun run = RunProgram(Quoted(project) + " /pub Site " + format + " /pages all /disk");
        ASSERT_EQ(run.status, kPublishDone) << run.errors;
        const std::string extension = std::string(".") + format;
        int pages = 0;
        for (const std::string& name : PublishedNames())
            pages += name.size() > extension.size() &&
                     name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
        EXPECT_EQ(pages, 3);
        EXPECT_EQ(UnresolvedReferences(m_world->Path("site")), std::vector<std::string>());
    }
}

// The windows are a library beside the program, opened only for a run that
// shows one: the program alone loads none of the toolkit's libraries, and
// without its windows' library it still publishes unattended.
TEST_F(ProgramTest, AnUnattendedRunNeedsNeitherTheWindowsNorTheToolkit) {
    const std::string project = PrepareSite();
    const ProgramRun loaded =
        Run("/usr/bin/env", std::string("LD_TRACE_LOADED_OBJECTS=1 '") + QELTOBBIN_PATH + "'");
    ASSERT_NE(loaded.output.find("libc.so"), std::string::npos) << loaded.output;
    for (const char* toolkit : {"libwx_", "libgtk-3", "libgdk-3"})
        EXPECT_EQ(loaded.output.find(toolkit), std::string::npos) << toolkit;

    const std::string alone = m_world->Path("alone/QELTobbinV2");
    std::filesystem::create_directories(m_world->Path("alone"));
    std::filesystem::copy_file(QELTOBBIN_PATH, alone);
    const ProgramRun run = Run(alone.c_str(), Quoted(project) + " /pub Site /pages all /disk");
    EXPECT_EQ(run.status, kPublishDone) << run.errors;
    EXPECT_TRUE(PublishedNames().count("index.html"));
    EXPECT_EQ(Run(alone.c_str(), "").status, kExitNoMainWindow);
}

TEST_F(ProgramTest, TheLogGetsOneBlockPerRunWhenAppended) {
    const std::string project = PrepareSite();
    const std::string log = m_world->Path("run.log");
    for (int run = 0; run < 2; ++run) {
        ProgramRun result =
            RunProgram(Quoted(project) + " /pub Site /log " + Quoted(log) + " append");
        ASSERT_EQ(result.status, kPublishDone) << result.errors;
    }
    const std::string text = ReadTextFile(log);
    size_t blocks = 0;
    for (size_t at = text.find("Transfer completed without errors!"); at != std::string::npos;
         at = text.find("Transfer completed without errors!", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 2u) << text;
}

// `qeltool preview` writes the page asked for into the user's preview
// folder and starts the browser chosen in the browser list on it, with the
// list's parameter line as its own words.
TEST_F(ProgramTest, ThePreviewToolStartsTheChosenBrowserOnTheAskedPage) {
    const std::string project = PrepareSite();
    const std::string record = m_world->Path("record.txt");
    const std::string recorder = m_world->Path("recorder");
    WriteTextFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                record + ".part'\n/bin/mv '" + record + ".part' '" + record +
                                "'\n");
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    WriteTextFile(
        m_world->Path("data/QELTobbinV2/brwslist.ini"),
        "[Status]\nversion=100\ncount=2\ncurrent=1\n[Entry0]\nname=Default\nExe=/bin/false\n"
        "[Entry1]\nname=Recorder\nExe=" +
            recorder + "\nParam=--one \"two words\" [%PATH%][%FILE%]\n");
    const std::string preview = m_world->Path("runtime/Plenwick V2/Preview/");
    const struct {
        const char* options;
        const char* page;
    } cases[] = {// a project opens at its first page
                 {"", "index.html"},
                 {" --page 3", "contact.html"},
                 {" --page 1", "index.html"},
                 {" --page 2 --svg", "menu.svg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::filesystem::remove(record);
        ProgramRun run = Run(QELTOOL_PATH, "preview " + Quoted(project) + c.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        for (int attempt = 0; attempt < 500 && !std::filesystem::exists(record); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(ReadTextFile(record), "--one\ntwo words\n" + preview + c.page + "\n")
            << run.errors;
        EXPECT_TRUE(std::filesystem::exists(preview + c.page));
    }
    // A page the project does not have is the tool's usage error.
    std::filesystem::remove(record);
    EXPECT_EQ(Run(QELTOOL_PATH, "preview " + Quoted(project) + " --page 9").status, 64);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record));
}

// Debian's Chromium as the chosen browser, headless, leaves a screenshot of
// the previewed page: drawn, not blank, its script library found. Chromium
// takes seconds, so this runs in the browser label (QEL_PREVIEW_CHROMIUM
// names the program).
TEST_F(ProgramTest, ChromiumAsTheChosenBrowserDrawsThePreviewedPage) {
    const char* chromium = std::getenv("QEL_PREVIEW_CHROMIUM");
    if (!chromium || !*chromium)
        GTEST_SKIP() << "QEL_PREVIEW_CHROMIUM is not set (the browser label sets it)";
    const std::string project = PrepareSite();
    const std::string shot = m_world->Path("shot.png");
    // Chromium refuses to run as root inside its sandbox.
    const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
    WriteTextFile(m_world->Path("data/QELTobbinV2/brwslist.ini"),
                  std::string("[Status]\nversion=100\ncount=2\ncurrent=1\n[Entry0]\nname=Default\n"
                              "Exe=/bin/false\n[Entry1]\nname=Chromium\nExe=") +
                      chromium + "\nParam=--headless=new" + sandbox +
                      " --disable-gpu --hide-scrollbars --window-size=800,600 \"--screenshot=" +
                      shot + "\" [%PATH%][%FILE%]\n");
    // The first page, which loads the script library.
    ProgramRun run = Run(QELTOOL_PATH, "preview " + Quoted(project) + " --page 1");
    ASSERT_EQ(run.status, 0) << run.errors;
    for (int attempt = 0; attempt < 3000 && !std::filesystem::exists(shot); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Chromium writes the file once; give it a moment to finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(std::filesystem::exists(shot));
    CImage picture(shot.c_str(), -1, FALSE, FALSE);
    ASSERT_GT(picture.GetWidth(), 0);
    std::set<int> colours;
    for (int y = 0; y < picture.GetHeight(); y += 7) {
        for (int x = 0; x < picture.GetWidth(); x += 7) {
            BYTE red = 0, green = 0, blue = 0;
            if (picture.GetPixelRGB(x, y, &red, &green, &blue))
                colours.insert(red << 16 | green << 8 | blue);
        }
    }
    EXPECT_GT(colours.size(), 20u) << "the screenshot is nearly blank";

    // The page's script library is a file that is there.
    const std::string preview = m_world->Path("runtime/Plenwick V2/Preview/");
    const std::string page = ReadTextFile(preview + "index.html");
    const size_t at = page.find("xuhtm25.js");
    ASSERT_NE(at, std::string::npos);
    const size_t start = page.rfind('"', at) + 1;
    std::string source = page.substr(start, page.find('"', at) - start);
    if (source.rfind("file://", 0) == 0)
        source = source.substr(7);
    if (source[0] != '/')
        source = preview + source;
    EXPECT_TRUE(std::filesystem::exists(source)) << source;
}

} // namespace
