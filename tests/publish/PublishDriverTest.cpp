// The publish driver on the sample site in process: the run's result from
// what the uploader answers, a Stop asked before the run, the profile's own
// bits of the flags word, and the summary of a run that leaves a page out.
#include "publish/PublishDriver.h"

#include "model/core/OutputFlags.h"
#include "model/geometry/media/Import.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "publish/Progress.h"
#include "publish/Sink.h"
#include "support/GoldenText.h"
#include "support/PublishTestSupport.h"
#include "support/TestPaths.h"
#include "tests/publish/PublishTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

// Answers with a fixed result and remembers how many files it was given.
class FakeUploader : public CPublishUploader {
public:
    explicit FakeUploader(int answer) : m_answer(answer) {}
    int TransferFiles(CPublishSink& sink, CPublishProgress&) override {
        queued = int(sink.TransmitList().GetCount());
        return m_answer;
    }
    int queued = -1;

private:
    int m_answer;
};

class PublishDriverTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        ASSERT_EQ(LoadProjectFile((FixtureFolder() + "/../../samples/site/site.qel").c_str()), 0);
        std::filesystem::create_directories(m_folder->Path("site"));
        m_profile = new CQELExportProfiles();
        m_profile->name = "Site";
        m_profile->destination = kDestinationDisk;
        m_profile->path = m_folder->Path("site/").c_str();
    }
    void TearDown() override {
        InstallPublishUploader(nullptr);
        ClearPublishStop();
        PublishTest::TearDown();
    }
    DocumentPublishRequest Request() const {
        DocumentPublishRequest request;
        request.profileIndex = m_profile->tableIndex;
        request.exportFlags = kDocTypeHtmlGroup | kOutputHtml | kPageKindHtmlScripted;
        request.firstPage = 1;
        request.lastPage = 3;
        request.publishFolder = m_profile->path;
        return request;
    }
    CQELExportProfiles* m_profile = nullptr;
};

TEST_F(PublishDriverTest, TheUploadersAnswerDecidesTheResultOfAnFtpRun) {
    m_profile->destination = kDestinationFtp;
    struct Case {
        int answer;
        int result;
    } cases[] = {
        {kUploadDone, kPublishDone},
        {kUploadConnectionFailed, kPublishConnectionFailed},
        {kUploadIncomplete, kPublishWriteErrors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        FakeUploader uploader(c.answer);
        InstallPublishUploader(&uploader);
        EXPECT_EQ(RunPublishProject(Request()), c.result);
        EXPECT_GT(uploader.queued, 3);
    }
}

TEST_F(PublishDriverTest, WithoutAnUploaderAnFtpRunFailsToConnect) {
    m_profile->destination = kDestinationFtp;
    CHeadlessProgress progress;
    EXPECT_EQ(RunPublishProject(Request(), &progress), kPublishConnectionFailed);
    EXPECT_NE(progress.Text().find("Cannot connect"), std::string::npos) << progress.Text();
}

TEST_F(PublishDriverTest, AStopAskedBeforeTheRunStopsItAtItsStart) {
    StopPublishRun();
    CHeadlessProgress progress;
    EXPECT_EQ(RunPublishProject(Request(), &progress), kPublishStopped);
    EXPECT_NE(progress.Text().find("Transfer was cancelled!"), std::string::npos)
        << progress.Text();
    EXPECT_FALSE(std::filesystem::exists(m_folder->Path("site/index.html")));
    // The Stop belonged to that run: the next one publishes.
    EXPECT_EQ(RunPublishProject(Request()), kPublishDone);
    EXPECT_TRUE(std::filesystem::exists(m_folder->Path("site/index.html")));
}

TEST_F(PublishDriverTest, TheProfileKeepsItsOwnBitsOfTheFlagsWord) {
    m_profile->flags = 0x1000 | 0x80000;
    DocumentPublishRequest request = Request();
    request.exportFlags |= 0x40000;
    EXPECT_EQ(RunPublishProject(request), kPublishDone);
    EXPECT_EQ(m_profile->flags & 0x3C0000, 0x80000u);
    EXPECT_EQ(m_profile->flags & kOutputHtml, kOutputHtml);
}

// A page that cannot be published is named in the summary with why, the run
// counts it as an error, and nothing says the run completed without errors.
TEST_F(PublishDriverTest, ASummaryNamesThePageARunLeftOut) {
    ASSERT_EQ(LoadProjectFile(FixtureFile("browser/protected.qel").c_str()), 0);
    CQELScene* members = GetScene(2);
    ASSERT_NE(members, nullptr);
    ASSERT_STREQ(members->GetName(), "protected");
    members->SetPassword("");
    DocumentPublishRequest request = Request();
    request.exportFlags = kDocTypeHtmlGroup | kOutputHtml | kPageKindHtmlStatic;
    request.lastPage = 2;
    CHeadlessProgress progress;
    EXPECT_EQ(RunPublishProject(request, &progress), kPublishWriteErrors);
    EXPECT_TRUE(std::filesystem::exists(m_folder->Path("site/welcome.html")));
    EXPECT_FALSE(std::filesystem::exists(m_folder->Path("site/protected.html")));
    EXPECT_EQ(progress.Text().find("without errors"), std::string::npos);
    // The sizes of the files written follow the picture encoder.
    const std::string log = std::regex_replace(MaskedRunLog(progress.Text(), m_folder->Path()),
                                               std::regex("\\(\\d+ bytes\\)"), "(<size>)");
    EXPECT_TEXT_MATCHES_GOLDEN(log, FixtureFile("publish/left-out-page.txt"));
}

// A project can name any file of the user's. One from outside the
// project's folder goes into the site only when the user agrees, asked in
// a run with a window; an unattended run leaves it out and names it; and a
// file in a hidden folder of the home never goes, whatever the answer.
TEST_F(PublishDriverTest, FilesFromOutsideTheProjectGoIntoTheSiteOnlyWhenTheUserAgrees) {
    const ScopedEnvironment home("HOME", m_folder->Path("home"));
    std::filesystem::create_directories(m_folder->Path("home/.ssh"));
    std::filesystem::create_directories(m_folder->Path("elsewhere"));
    const std::string outside = m_folder->Path("elsewhere/notes.txt");
    const std::string hidden = m_folder->Path("home/.ssh/id_test");
    WriteTextFile(outside, "the user's notes");
    WriteTextFile(hidden, "a private key");
    DocumentAutomatedPublish unattended;
    const struct {
        const char* what;
        std::string file;
        const DocumentAutomatedPublish* automated;
        int answer; // 0: no question is asked
        bool gathered;
        int result;
    } cases[] = {
        {"a window run the user agrees to", outside, nullptr, IDYES, true, kPublishDone},
        {"a window run the user refuses", outside, nullptr, IDNO, false, kPublishFilesNotFound},
        {"an unattended run", outside, &unattended, 0, false, kPublishFilesNotFound},
        {"a hidden folder of the home", hidden, nullptr, 0, false, kPublishFilesNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* media = new CQELImport;
        media->SetMediaType(0);
        media->SetPath(c.file.c_str());
        auto* object = new CQELObject;
        object->SetGeometry(media);
        GetScene(1)->AddObject(object);
        const std::string name = std::filesystem::path(c.file).filename();
        std::filesystem::remove_all(m_folder->Path("site"));
        std::filesystem::create_directories(m_folder->Path("site"));
        if (c.answer)
            m_ui->QueueAnswer(c.answer);
        const size_t questions = m_ui->Questions().size();
        CHeadlessProgress progress;
        DocumentPublishRequest request = Request();
        request.automated = c.automated;
        EXPECT_EQ(RunPublishProject(request, &progress), c.result) << progress.Text();
        ASSERT_EQ(m_ui->Questions().size(), questions + (c.answer ? 1 : 0));
        if (c.answer) {
            const std::string question = m_ui->Questions().back().text.GetString();
            EXPECT_NE(question.find(c.file), std::string::npos) << question;
        }
        bool gathered = false;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(m_folder->Path("site")))
            gathered = gathered || entry.path().filename() == name;
        EXPECT_EQ(gathered, c.gathered);
        // The sample's own pictures go without a question.
        EXPECT_TRUE(std::filesystem::exists(m_folder->Path("site/image/cup.png")));
        if (!c.gathered) {
            const std::string log = progress.Text();
            EXPECT_NE(log.find("--Left out of the site: " + c.file), std::string::npos) << log;
            const size_t summary = log.find("This file was left out of the site:");
            ASSERT_NE(summary, std::string::npos) << log;
            EXPECT_NE(log.find(c.file, summary), std::string::npos) << log;
        }
        GetScene(1)->RemoveObject(object);
    }
}

TEST_F(PublishDriverTest, AMissingProfileIsReported) {
    DocumentPublishRequest request = Request();
    request.profileIndex = 7;
    EXPECT_EQ(RunPublishProject(request), kPublishNoProfile);
}

} // namespace
