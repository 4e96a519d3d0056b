// The frame of a publish run: the header, the summary and the log file
// block (against a golden text, with the time zone and locale pinned and
// the times and the libcurl version masked), the header's lines for each
// destination, the target description and the log file's modes.
#include "publish/Sink.h"

#include "model/core/QELMain.h"
#include "model/output/PublishServices.h"
#include "support/GoldenText.h"
#include "support/ProjectPages.h"
#include "support/PublishTestSupport.h"
#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// 2026-03-04 05:06:07 UTC.
time_t FixedClock() {
    return 1772600767;
}

class RunReportTest : public ::testing::Test {
protected:
    RunReportTest() : m_timeZone("TZ", "UTC"), m_locale("LC_ALL", "C") { ::tzset(); }
    ~RunReportTest() override {
        SetPublishClock(nullptr);
        ::tzset();
    }
    void SetUp() override { SetPublishClock(FixedClock); }

    ScopedEnvironment m_timeZone;
    ScopedEnvironment m_locale;
    TemporaryFolder m_folder;
};

} // namespace

TEST_F(RunReportTest, HeaderSummaryAndLogFileMatchTheGolden) {
    const std::string site = m_folder.Path("site/");
    WriteBytes(m_folder.Path("a.gif"), 20);
    CPublishSink sink(DiskDestination(site, kProfileGatherAll));
    sink.Install();
    CHeadlessProgress progress;
    CPublishLogSettings log;
    log.automated = true;
    log.logPath = m_folder.Path("publish.log").c_str();
    ASSERT_EQ(progress.ConfigureLog(log), 1);
    ASSERT_EQ(sink.WriteTransferHeader(&progress, 3, "index.html"), 1);
    EXPECT_EQ(progress.Destination(), site);
    sink.AddOutputFile(m_folder.Path("a.gif").c_str(), kOutputKindImage, 0, nullptr, 0);
    sink.AddOutputFile(m_folder.Path("photo.jpg").c_str(), kOutputKindImage, 0, nullptr, 0);
    sink.AddOutputFile(m_folder.Path("a.gif").c_str(), kOutputKindImage, 0, "../up", 0);
    EXPECT_EQ(sink.WriteTransferSummary(), 1);
    EXPECT_TRUE(progress.IsFinished());
    EXPECT_EQ(progress.WriteLogAndClose("Site"), 0);
    EXPECT_EQ(progress.IsClosed(), 1);
    const std::string text = "---- log ----\n" + progress.Text() + "\n---- log file ----\n" +
                             ReadTextFile(m_folder.Path("publish.log"));
    EXPECT_TEXT_MATCHES_GOLDEN(MaskedRunLog(text, m_folder.Path()),
                               FixtureFile("publish/run-report.txt"));
}

TEST_F(RunReportTest, ARunWithoutErrorsEndsCompleted) {
    CPublishSink sink(DiskDestination(m_folder.Path(), kProfileGatherAll));
    CHeadlessProgress progress;
    ASSERT_EQ(sink.WriteTransferHeader(&progress, 1, nullptr), 1);
    sink.WriteTransferSummary();
    const std::vector<std::string> lines = progress.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"", "-----------------End-----------------",
                                        "Transfer completed without errors!", "",
                                        "Wed Mar  4 05:06:07 2026"}));
}

// What the writers could not write is named in the summary, pages first,
// each an error of the run: nothing says the run completed without errors.
TEST_F(RunReportTest, PagesLeftOutAndFilesNotWrittenAreNamedInTheSummary) {
    CPublishSink sink(DiskDestination(m_folder.Path(), kProfileGatherAll));
    sink.Install();
    CHeadlessProgress progress;
    ASSERT_EQ(sink.WriteTransferHeader(&progress, 1, nullptr), 1);
    ReportNotWritten(sink.Profile(), "members", "/site/members.svg", "its password is empty");
    ReportNotWritten(sink.Profile(), nullptr, "/site/a.png", "No space left on device");
    ReportNotWritten(sink.Profile(), nullptr, "/site/b.png", "No space left on device");
    // Another run's reports are not this one's.
    ReportNotWritten(nullptr, "other", "/site/other.html", "not this run's");
    EXPECT_EQ(sink.ErrorCount(), 3);
    EXPECT_TRUE(sink.WriteFailed());
    sink.WriteTransferSummary();
    const std::vector<std::string> lines = progress.Lines();
    const std::vector<std::string> expected = {
        "---------------Summary---------------",
        "This page was not published:",
        "",
        "/site/members.svg (page \"members\"): its password is empty",
        "These files could not be written:",
        "",
        "/site/a.png: No space left on device",
        "/site/b.png: No space left on device",
        "",
        "-----------------End-----------------",
        "There were 3 errors recorded. (See summary above)"};
    const auto start = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(start, lines.end()) << progress.Text();
    ASSERT_GE(size_t(lines.end() - start), expected.size()) << progress.Text();
    EXPECT_EQ(std::vector<std::string>(start, start + std::ptrdiff_t(expected.size())), expected);
    EXPECT_EQ(progress.Text().find("without errors"), std::string::npos);
}

// The From and To lines and the destination digits of the header, and what
// the header does with a local folder it cannot make.
TEST_F(RunReportTest, HeaderLinesPerDestination) {
    struct Case {
        int destination;
        const char* from; // null: no From line
        const char* to;
        const char* digits;
    };
    const Case cases[] = {
        {kDestinationDisk, nullptr, "To:  <local>", "DFTI:1:0:0:0"},
        {kDestinationFtp, "From:  <local>", "To:  /www/", "DFTI:0:1:0:0"},
        {kDestinationFtp | kDestinationTrial, "From:  <local>", "To:  NexloXu Trial Site",
         "DFTI:0:0:1:0"},
        {kDestinationHosting, "From:  <local>", "To:  /www/", "DFTI:0:0:0:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        CPublishDestination destination = DiskDestination(m_folder.Path("local/"), 0);
        destination.destination = c.destination;
        destination.ftpdir = "/www/";
        CPublishSink sink(destination);
        CHeadlessProgress progress;
        ASSERT_EQ(sink.WriteTransferHeader(&progress, 1, nullptr), 1);
        std::string text = progress.Text();
        for (size_t at; (at = text.find(m_folder.Path("local/"))) != std::string::npos;)
            text.replace(at, m_folder.Path("local/").size(), "<local>");
        EXPECT_EQ(text.find("From:") != std::string::npos, c.from != nullptr) << text;
        if (c.from) {
            EXPECT_NE(text.find(std::string(c.from) + "\r\n"), std::string::npos) << text;
        }
        EXPECT_NE(text.find(std::string(c.to) + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(c.digits), std::string::npos) << text;
        EXPECT_EQ(text.find("Collecting Files In:") != std::string::npos,
                  c.destination == kDestinationFtp);
        sink.WriteTransferSummary();
    }

    // A local folder under a file cannot be made: the run does not start.
    WriteTextFile(m_folder.Path("file"), "");
    for (int destination : {kDestinationDisk, kDestinationFtp}) {
        CPublishDestination target = DiskDestination(m_folder.Path("file/site/"), 0);
        target.destination = destination;
        CPublishSink sink(target);
        sink.Install();
        CHeadlessProgress progress;
        EXPECT_EQ(sink.WriteTransferHeader(&progress, 1, nullptr), 0);
        EXPECT_EQ(sink.ErrorCount(), 1);
        EXPECT_NE(progress.Text().find("Cannot Find: '" + m_folder.Path("file/site/") + "'"),
                  std::string::npos);
        EXPECT_EQ(GetPublishingProfile(), nullptr);
    }
}

// Only paid hosting profiles are described.
TEST_F(RunReportTest, TargetDescription) {
    struct Case {
        int type;
        int tableIndex;
        int destination;
        DWORD exportFlags;
        int first;
        int last;
        BOOL range;
        const char* text;
    };
    const Case cases[] = {
        {kProfileTypePaidHosting, 3, kDestinationHosting, 0x100 | 0x400000, 1, 1, FALSE,
         " - Hosted - Pages: all - To nexloXu Server - HTML"},
        {kProfileTypePaidHosting, 0, kDestinationHosting, 0x100 | 0x400000, 1, 1, FALSE,
         " - Pages: all - To nexloXu Server - HTML"},
        {kProfileTypePaidHosting, 0, kDestinationFtp, 0x800000, 2, 4, FALSE,
         " - Pages: 2 to 4 - To FTP Server - SVG"},
        {kProfileTypePaidHosting, 0, kDestinationDisk, 0x400000, 2, 4, TRUE,
         " - Pages: 2 to 4 - To Disk"},
        {kProfileTypePaidHosting, 0, kDestinationFtp | kDestinationTrial, 0, 2, 3, FALSE,
         " - Pages: 2 to 3 - To nexloXu Trial space"},
        {kProfileTypePlain, 3, kDestinationDisk, 0x100 | 0x400000, 1, 1, FALSE, ""},
        {kProfileTypeFreeHosting, 3, kDestinationHosting, 0x100, 1, 1, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPublishDestination destination = DiskDestination(m_folder.Path(), 0);
        destination.name = "Hosted";
        destination.type = c.type;
        destination.tableIndex = c.tableIndex;
        destination.destination = c.destination;
        CPublishSink sink(destination);
        CString text = "Publish";
        sink.DescribePublishTarget(c.exportFlags, c.first, c.last, text, c.range);
        EXPECT_EQ(std::string(text.GetString()), std::string("Publish") + c.text);
    }
}

// Page numbers count from 1 in the page order: a single page is named by
// its own name, and the last page number is the project's last page.
TEST_F(RunReportTest, TargetDescriptionNamesPagesByTheirNumber) {
    CQELMain::ResetModelForTests();
    AddProjectPage("one");
    AddProjectPage("two");
    AddProjectPage("three");
    struct Case {
        int first;
        int last;
        BOOL range;
        DWORD exportFlags;
        const char* text;
    };
    const Case cases[] = {
        {2, 2, TRUE, 0, " - Page: single 'two' - To Disk"},
        {1, 3, TRUE, 0, " - Pages: all - To Disk"},
        {1, 2, TRUE, 0, " - Pages: 1 to 2 - To Disk"},
        {3, 3, FALSE, 0x200, " - Page: current 'three' - To Disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPublishDestination destination = DiskDestination(m_folder.Path(), 0);
        destination.type = kProfileTypePaidHosting;
        destination.destination = kDestinationDisk;
        CPublishSink sink(destination);
        CString text;
        sink.DescribePublishTarget(c.exportFlags, c.first, c.last, text, c.range);
        EXPECT_EQ(std::string(text.GetString()), c.text);
    }
    CQELMain::ResetModelForTests();
}

// Appending keeps the earlier blocks; replacing starts the file anew; a
// file that cannot be opened gives -1 and the window still closes; an empty
// path writes nothing.
TEST_F(RunReportTest, LogFileModes) {
    const std::string path = m_folder.Path("run.log");
    auto run = [&](const std::string& logPath, bool append, const char* line) {
        CHeadlessProgress progress;
        CPublishLogSettings log;
        log.automated = true;
        log.logPath = logPath.c_str();
        log.append = append;
        progress.ConfigureLog(log);
        progress.AddLine(line);
        const int result = progress.WriteLogAndClose("Site");
        EXPECT_EQ(progress.IsClosed(), 1);
        return result;
    };
    WriteTextFile(path, "old text");
    EXPECT_EQ(run(path, true, "first"), 0);
    EXPECT_EQ(run(path, true, "second"), 0);
    std::string text = ReadTextFile(path);
    EXPECT_EQ(text.rfind("old text", 0), 0u);
    EXPECT_LT(text.find("first\r\n"), text.find("second\r\n"));
    EXPECT_EQ(run(path, false, "third"), 0);
    text = ReadTextFile(path);
    EXPECT_EQ(text.find("old text"), std::string::npos);
    EXPECT_EQ(text.find("first"), std::string::npos);
    EXPECT_NE(text.find("third\r\n"), std::string::npos);

    EXPECT_EQ(run(m_folder.Path("missing/run.log"), true, "x"), -1);
    EXPECT_EQ(run(m_folder.Path(), false, "x"), -1);
    EXPECT_EQ(run("", false, "x"), 0);

    // Interactive runs keep no log and leave the window open.
    CHeadlessProgress interactive;
    CPublishLogSettings none;
    none.logPath = path.c_str();
    EXPECT_EQ(interactive.ConfigureLog(none), 0);
    EXPECT_EQ(interactive.WriteLogAndClose("Site"), 1);
    EXPECT_EQ(interactive.IsClosed(), 0);
}

// The login's password and the user-info of addresses reach neither the
// log nor the log file.
TEST_F(RunReportTest, SecretsNeverReachTheLog) {
    CPublishDestination destination = DiskDestination(m_folder.Path("collect/"), 0);
    destination.destination = kDestinationFtp;
    destination.ftpdir = "ftp://bob:hunter2@example.net/www/";
    destination.user = "bob";
    destination.password = "hunter2";
    CPublishSink sink(destination);
    sink.Install();
    CHeadlessProgress progress;
    CPublishLogSettings log;
    log.automated = true;
    log.logPath = m_folder.Path("run.log").c_str();
    progress.ConfigureLog(log);
    ASSERT_EQ(sink.WriteTransferHeader(&progress, 1, nullptr), 1);
    sink.AddOutputFile(m_folder.Path("hunter2.gif").c_str(), kOutputKindImage, 0, nullptr, 0);
    AddPublishLogLine("connecting to ftp://bob:hunter2@example.net");
    sink.WriteTransferSummary();
    progress.WriteLogAndClose("Site");
    for (const std::string& text : {progress.Text(), ReadTextFile(m_folder.Path("run.log"))}) {
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_EQ(text.find("bob:"), std::string::npos) << text;
        EXPECT_NE(text.find("ftp://example.net/www/"), std::string::npos) << text;
    }
}

TEST(RedactLogLineTest, Cases) {
    struct Case {
        const char* text;
        const char* password;
        const char* expected;
    };
    const Case cases[] = {
        {"ftp://user:pw@host/dir", "", "ftp://host/dir"},
        {"ftps://user@host", nullptr, "ftps://host"},
        {"see http://host/a@b", nullptr, "see http://host/a@b"},
        {"a secret and a secret", "secret", "a ******** and a ********"},
        {"mail me@example.net", nullptr, "mail me@example.net"},
        {"", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(RedactLogLine(c.text, c.password).GetString()), c.expected) << c.text;
}
