// `qeltool publish` run as a person runs it, on the fixture with every shape
// kind: the pages land in the folder, the listed files exist, the page kind
// is the project's or the one asked for, and bad arguments or a missing
// project fail.
#include "support/SystemTestSupport.h"

#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

ToolRun RunTool(const std::string& arguments) {
    return ::RunTool(QELTOOL_PATH, arguments);
}

std::string Fixture(const char* name) {
    return FixtureFile(std::string("shapes/") + name);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(PublishToolTest, PublishesEveryPageOfTheFixtureAsHtmlAndAsSvg) {
    struct Case {
        const char* options;
        const char* extension;
        const char* marker;
    };
    const Case cases[] = {{"", ".html", "</html> \n"}, {"--svg", ".svg", "</svg>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        TemporaryFolder folder;
        // Publishing reads the project and never writes it.
        const std::string project = folder.Path() + "/every-kind.qel";
        fs::copy_file(Fixture("every-kind.qel"), project);
        const std::string before = ReadTextFile(project);
        const std::string out = folder.Path() + "/site";
        const ToolRun run = RunTool("publish '" + project + "' '" + out + "' " + c.options);
        EXPECT_EQ(ReadTextFile(project), before);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> files = Lines(run.output);
        ASSERT_FALSE(files.empty());
        int pages = 0;
        // The pages, and the files they link, which the publisher gathers
        // from where the project names them.
        for (const std::string& file : files) {
            if (file.rfind(out + "/", 0) != 0 || fs::path(file).extension() != c.extension)
                continue;
            ++pages;
            EXPECT_TRUE(fs::exists(file)) << file;
            if (c.marker) {
                EXPECT_NE(ReadTextFile(file).find(c.marker), std::string::npos) << file;
            }
        }
        EXPECT_GE(pages, 1) << run.output;
    }
}

TEST(PublishToolTest, RangeArgumentsAndFailures) {
    TemporaryFolder folder;
    const std::string project = "'" + Fixture("every-kind.qel") + "' ";
    const std::string out = "'" + folder.Path() + "/one'";
    const ToolRun one = RunTool("publish " + project + out + " --pages 1-1");
    EXPECT_EQ(one.status, 0);
    int pages = 0;
    for (const std::string& file : Lines(one.output))
        pages += fs::path(file).extension() == ".html";
    EXPECT_EQ(pages, 1) << one.output;

    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"publish " + project, 64},
        {"publish " + project + out + " --pages 2-1", 64},
        {"publish " + project + out + " --pages x", 64},
        {"publish " + project + out + " --html", 64},
        {"publish '" + folder.Path() + "/missing.qel' " + out, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = RunTool(c.arguments);
        if (c.status < 0) {
            EXPECT_NE(run.status, 0);
        } else {
            EXPECT_EQ(run.status, c.status);
        }
    }
}

namespace {

class PublishKindToolTest : public ModelSettingsTest {};

} // namespace

// The page kind comes from the project's export settings unless --kind names
// one; "auto" gives the fixture's animated page its script library.
TEST_F(PublishKindToolTest, PageKindComesFromTheProjectOrTheKindOption) {
    const std::string everyKind = Fixture("every-kind.qel");
    const std::string chosenStatic = m_folder->Path() + "static.qel";
    ASSERT_EQ(LoadProjectFile(everyKind.c_str(), 0, nullptr), 0);
    CQELMain::SetOutputFlagsWord((CQELMain::GetOutputFlags() & ~kPageKindMask) |
                                 kPageKindHtmlStatic);
    ASSERT_EQ(SaveProjectFile(chosenStatic.c_str(), kCurrentFileVersion, 0), 0);

    constexpr const char* kLibrary = "xuAddLoadEvent(startXu)";
    constexpr const char* kEffectsScript = "for=\"window\"";
    // The fixture's own setting lets each page choose: its animated pages
    // get the library, its plain ones none.
    struct Case {
        std::string project;
        const char* options;
        const char* present; // null: no script at all
        bool everyPage;      // else some pages with the text and some with no script
    };
    const Case cases[] = {
        {chosenStatic, "", nullptr, true},
        {chosenStatic, "--kind dynamic", kLibrary, true},
        {everyKind, "", kLibrary, false},
        {everyKind, "--kind auto", kLibrary, false},
        {everyKind, "--kind static", nullptr, true},
        {everyKind, "--kind effects", kEffectsScript, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project + " " + c.options);
        const std::string out = m_folder->Path() + "site";
        fs::remove_all(out);
        const ToolRun run = RunTool("publish '" + c.project + "' '" + out + "' " + c.options);
        ASSERT_EQ(run.status, 0) << run.output;
        int with = 0;
        int without = 0;
        for (const std::string& file : Lines(run.output)) {
            if (fs::path(file).extension() != ".html")
                continue;
            const std::string text = ReadTextFile(file);
            if (c.present && text.find(c.present) != std::string::npos)
                ++with;
            else if (text.find("<script") == std::string::npos)
                ++without;
            else
                ADD_FAILURE() << file << " has another script";
        }
        if (c.everyPage) {
            EXPECT_GE(c.present ? with : without, 1);
            EXPECT_EQ(c.present ? without : with, 0);
        } else {
            EXPECT_GE(with, 1);
            EXPECT_GE(without, 1);
        }
    }

    const std::string out = " '" + m_folder->Path() + "bad'";
    for (const char* options : {"--kind", "--kind best", "--svg --kind effects", "--kind Static"}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(RunTool("publish '" + everyKind + "'" + out + " " + options).status, 64);
    }
}
