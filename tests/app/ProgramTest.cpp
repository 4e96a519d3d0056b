// The built program, run as a person runs it, against settings and folders
// of the test's own.
#include "app/AppSettings.h"
#include "app/CommandLine.h"

#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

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
        {Quoted(project) + " /pub 2 svg", kCommandLinePublishUnavailable,
         "unattended publishing is not available yet"},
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

TEST_F(ProgramTest, AFirstRunCannotPublishUnattended) {
    const std::string project = m_world->Path("site.qel");
    WriteMinimalProject(project);
    ProgramRun run = RunProgram(Quoted(project) + " /pub");
    EXPECT_EQ(run.status, kCommandLineFirstRunPublish);
    EXPECT_NE(run.errors.find("first start after an installation"), std::string::npos)
        << run.errors;
}

TEST_F(ProgramTest, AStartMakesThePerUserFilesSavesTheFoldersAndSaysItHasNoWindow) {
    WriteTextFile(m_world->Path("install/Bin/duvuri.ini"), "[Profiles]\n");
    ProgramRun run = RunProgram("");
    EXPECT_EQ(run.status, kExitNoMainWindow);
    EXPECT_NE(run.errors.find("no main window"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadTextFile(m_world->Path("data/QELTobbinV2/Bin/duvuri.ini")), "[Profiles]\n");
    EXPECT_TRUE(std::filesystem::is_directory(m_world->Path("documents/My QEL Projects/Mysite")));
    EXPECT_EQ(GetProfileString("Directories", "PUBDIR"),
              CString(m_world->Path("documents/My QEL Projects/Mysite/").c_str()));
    EXPECT_EQ(GetProfileString("Directories", "SCRFILE"), "xuhtm25.js");
    EXPECT_EQ(GetProfileString("Setup", "InstallVer"), "292o");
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
        "\"PreviewDir\":\"" + m_world->Path("tmp/Plenwick V2/Preview") + "\"";
    EXPECT_NE(run.output.find(preview), std::string::npos) << run.output;
}

} // namespace
