/*
 * Checks how a sink gathers the files and log lines of one publishing run through free functions
 * that find it by a profile pointer. Install alone exposes nothing: BeginRun makes the profile
 * current, and EndRun or Stop closes the intake again. The current profile is reached without an
 * argument, as state shared by the whole process, so each test keeps its sink local.
 */
#include "model/output/OutputFileSink.h"
#include "model/output/PublishServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(OutputFileSink, CollectsEachFileOnceDuringARun) {
    COutputFileSink sink;
    sink.Install();
    EXPECT_EQ(GetPublishingProfile(), nullptr);
    EXPECT_EQ(AddOutputFile(sink.Profile(), "/out/a.html", 0, 0, nullptr, 0), 0);

    sink.BeginRun();
    CQELExportProfiles* profile = GetPublishingProfile();
    ASSERT_EQ(profile, sink.Profile());
    EXPECT_EQ(AddOutputFile(profile, "/out/b.html", 0, 0, nullptr, 0), 1);
    EXPECT_EQ(AddOutputFile(profile, "/out/a.png", 8, 0, "images", 0), 1);
    // A repeated path still answers 1 but adds no entry, so 1 means the call was taken, not that
    // the list grew. The null path below does the same and leaves just a warning: five calls give
    // three files and four log lines.
    EXPECT_EQ(AddOutputFile(profile, "/out/b.html", 0, 0, nullptr, 0), 1);
    EXPECT_EQ(AddOutputFile(profile, nullptr, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(AddOutputFile(profile, "/lib/x.js", 0x20000, 0, nullptr, 1), 1);
    sink.EndRun();
    EXPECT_EQ(AddOutputFile(profile, "/out/c.html", 0, 0, nullptr, 0), 0);

    struct Expected {
        const char* path;
        DWORD kind;
        const char* subFolder;
        int option;
    };
    const Expected expected[] = {
        {"/out/b.html", 0, "", 0}, {"/out/a.png", 8, "images", 0}, {"/lib/x.js", 0x20000, "", 1}};
    ASSERT_EQ(sink.Files().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(std::string(sink.Files()[i].path), expected[i].path);
        EXPECT_EQ(sink.Files()[i].kind, expected[i].kind);
        EXPECT_EQ(std::string(sink.Files()[i].subFolder), expected[i].subFolder);
        EXPECT_EQ(sink.Files()[i].option, expected[i].option);
    }
    std::vector<std::string> log;
    for (const CString& line : sink.LogLines())
        log.emplace_back(line);
    EXPECT_EQ(log,
              (std::vector<std::string>{"File saved to: /out/b.html", "File saved to: /out/a.png",
                                        "warning: filepath is null", "File saved to: /lib/x.js"}));
}

TEST(OutputFileSink, AStoppedRunTakesNothingMore) {
    COutputFileSink sink;
    sink.Install();
    sink.BeginRun();
    EXPECT_EQ(IsPublishCancelled(), 0);
    sink.Stop();
    EXPECT_EQ(IsPublishCancelled(), 1);
    EXPECT_EQ(AddOutputFile(GetPublishingProfile(), "/out/a.html", 0, 0, nullptr, 0), 0);
    // Unlike a file, which gets 0 after Stop, a log line still gets 1 although it is dropped.
    EXPECT_EQ(AddPublishLogLine("line"), 1);
    EXPECT_TRUE(sink.Files().empty());
    EXPECT_TRUE(sink.LogLines().empty());
}

TEST(OutputFileSink, UninstallsItselfWhenDestroyed) {
    {
        COutputFileSink sink;
        sink.Install();
        sink.BeginRun();
        EXPECT_NE(GetPublishingProfile(), nullptr);
    }
    // The sink died in mid-run without EndRun, so its destructor must withdraw the profile, or
    // this pointer would dangle.
    EXPECT_EQ(GetPublishingProfile(), nullptr);
}
