// Publish runs to hosting destinations against the fake wizard library:
// the sample site written and handed over, the trial site's folder, the
// password asked again, the error count's question and the abnormal end.
#include "publish/hosting/HostingPublish.h"

#include "model/core/FolderGlobals.h"
#include "model/core/OutputFlags.h"
#include "model/project/ProjectFile.h"
#include "platform/base/NativePath.h"
#include "publish/Progress.h"
#include "publish/PublishDriver.h"
#include "publish/Sink.h"
#include "support/FakeWizardFixture.h"
#include "support/TestPaths.h"
#include "tests/publish/PublishTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Logged in three situations below: the library is not available, the request has no view, or the
// call into the wizard ends abnormally.
constexpr const char* kNotLoaded = "ERROR: Could not load NexloXu components";
// The last block of every run's summary.
constexpr const char* kSummaryEnd = "-----------------End-----------------";

// Each test sets up m_profile, builds a request with Request, runs it and then reads what happened
// from three places: the calls the fake wizard recorded, the questions put to m_ui and the text of
// the progress log.
class HostingPublishTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        // Zero means the project was loaded. The runs publish this sample, so a failure here ends
        // the set-up at once.
        ASSERT_EQ(LoadProjectFile((FixtureFolder() + "/../../samples/site/site.qel").c_str()), 0);
        m_wizard = std::make_unique<FakeWizard>(m_folder->Path(), FakeWizard::Build::nine);
        InstallHostingWizardProbe([] { return GetSendra().IsAvailable(); });
        FolderGlobals().previewDir = FromNativePath(m_folder->Path("preview/"));
        std::filesystem::create_directories(m_folder->Path("preview"));
        std::filesystem::create_directories(m_folder->Path("site"));
        ASSERT_TRUE(FakeWizard::Connect());
        // Requests reach this profile through its tableIndex, so a test changes the object in
        // place and the next run sees it.
        m_profile = new CQELExportProfiles();
        m_profile->name = "mysite";
        m_profile->type = kProfileTypePaidHosting;
        m_profile->destination = kDestinationHosting;
        m_profile->path = FromNativePath(m_folder->Path("site/"));
    }
    void TearDown() override {
        m_wizard.reset();
        PublishTest::TearDown();
    }
    // Reads the profile's index and path at the time of the call, so changes to the path must come
    // first. No password is set: a test either fills it in or relies on the profile's. The flag
    // behind done must outlive the run, and null is accepted.
    DocumentPublishRequest Request(bool* done) const {
        DocumentPublishRequest request;
        request.profileIndex = m_profile->tableIndex;
        request.exportFlags = kDocTypeHtmlGroup | kOutputHtml | kPageKindHtmlScripted;
        request.firstPage = 1;
        request.lastPage = 3;
        request.publishFolder = m_profile->path;
        request.hasView = true;
        request.wizardDone = done;
        return request;
    }
    // The blank at the end of the prefix keeps numbers apart: a search for command 4 does not
    // match "command=40 ". In these tests an account run shows up as command 0 and a trial run as
    // command 4.
    std::vector<std::string> Calls(int command) const {
        std::vector<std::string> calls;
        const std::string prefix = "command=" + std::to_string(command) + " ";
        for (const std::string& call : m_wizard->Calls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }
    std::unique_ptr<FakeWizard> m_wizard;
    CQELExportProfiles* m_profile = nullptr;
};

bool Logged(const CHeadlessProgress& progress, const char* text) {
    return progress.Text().find(text) != std::string::npos;
}

TEST_F(HostingPublishTest, TrialRunPublishesThroughATemporaryFolder) {
    m_profile->type = kProfileTypeFreeHosting;
    m_profile->destination = kDestinationHostingTrial;
    m_profile->flags = kProfileCopyMarked;
    bool done = false;
    CHeadlessProgress progress;
    EXPECT_EQ(RunPublishProject(Request(&done), &progress), kPublishDone) << progress.Text();
    EXPECT_TRUE(done);
    // With the slash at the end, as the wizard receives it in text3. The account name and password
    // are not passed in a trial run, hence the two "(null)" texts.
    const std::string trial = m_folder->Path("preview/~XuTempNexloPub~/");
    const std::vector<std::string> calls = Calls(4);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "command=4 text1=(null) text2=(null) text3=" + trial +
                            " text4= number1=0 number2=0 index=1");
    // Gone afterwards; the profile is its own again, and every run ends
    // with its summary.
    EXPECT_FALSE(std::filesystem::exists(trial));
    EXPECT_EQ(std::string(m_profile->path), m_folder->Path("site/"));
    EXPECT_EQ(m_profile->destination, kDestinationHostingTrial);
    // The request still named the site folder, so its lack of an index page proves that the pages
    // went to the trial folder instead.
    EXPECT_FALSE(std::filesystem::exists(m_folder->Path("site/index.html")));
    EXPECT_TRUE(Logged(progress, kSummaryEnd)) << progress.Text();
}

TEST_F(HostingPublishTest, AccountRunAsksThePasswordAgainUntilCancelled) {
    // Command 0 is answered with 7 twice, and each time the password is asked for. The first
    // question gets "typed" and leads to the second call; the second is cancelled, which ends the
    // run after two calls.
    m_wizard->Script("answer 0 7 7\n");
    m_ui->QueuePassword(CString("typed"));
    m_ui->QueuePassword(std::nullopt);
    bool done = false;
    DocumentPublishRequest request = Request(&done);
    // The request's password goes into the first call; the typed one takes its place in the
    // second.
    request.password = "given";
    // The profile's own bit 21 asks for changed files only.
    m_profile->flags |= 1u << 21;
    CHeadlessProgress progress;
    EXPECT_EQ(RunPublishProject(request, &progress), kPublishConnectionFailed);
    EXPECT_FALSE(done);
    const std::vector<std::string> calls = Calls(0);
    const std::string folder = m_folder->Path("site/");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "command=0 text1=mysite text2=given text3=" + folder +
                            " text4= number1=1 number2=1 index=1");
    // The first 30 characters end just after the "t" of "typed", which is enough to tell it from
    // "given".
    EXPECT_EQ(calls[1].substr(0, 30), "command=0 text1=mysite text2=t");
    // The password never reaches the log.
    EXPECT_FALSE(Logged(progress, "typed"));
    EXPECT_FALSE(Logged(progress, "given"));
    EXPECT_TRUE(Logged(progress, kSummaryEnd));
}

TEST_F(HostingPublishTest, AccountRunThatTheWizardFinishesIsMarkedDone) {
    m_profile->password = "stored";
    bool done = false;
    EXPECT_EQ(RunPublishProject(Request(&done)), kPublishDone);
    EXPECT_TRUE(done);
    // Stops the test if there is no call, since the next line takes the first entry.
    ASSERT_EQ(Calls(0).size(), 1u);
    // The blank after "stored" makes the whole password match and not just its beginning. It comes
    // from the profile, as the request has none, and so no question is asked.
    EXPECT_NE(Calls(0)[0].find("text2=stored "), std::string::npos);
    EXPECT_TRUE(m_ui->Questions().empty());
}

TEST_F(HostingPublishTest, AbnormalEndAndMissingViewAreReported) {
    m_profile->password = "stored";
    // One line for each kind of run: the account run fails in command 0, the trial run in command
    // 4.
    m_wizard->Script("throw 0\nthrow 4\n");
    for (int destination : {kDestinationHosting, kDestinationHostingTrial}) {
        SCOPED_TRACE(destination);
        // Each round needs an empty list of questions, because exactly one is expected. Resetting
        // first destroys the old interface before the new one is built; a plain assignment would
        // do it the other way round.
        m_ui.reset();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_profile->destination = destination;
        bool done = false;
        CHeadlessProgress progress;
        EXPECT_EQ(RunPublishProject(Request(&done), &progress), kPublishConnectionFailed);
        EXPECT_FALSE(done);
        EXPECT_TRUE(Logged(progress, kNotLoaded)) << progress.Text();
        EXPECT_TRUE(Logged(progress, kSummaryEnd));
        ASSERT_EQ(m_ui->Questions().size(), 1u);
        EXPECT_EQ(m_ui->Questions()[0].text, "Unrecoverable error in NexloXu module");

        // Without a view the wizard is not called at all.
        const size_t calls = m_wizard->Calls().size();
        DocumentPublishRequest request = Request(&done);
        request.hasView = false;
        // A log of its own, since the first one already holds the line that is looked for next.
        CHeadlessProgress quiet;
        EXPECT_EQ(RunPublishProject(request, &quiet), kPublishConnectionFailed);
        EXPECT_TRUE(Logged(quiet, kNotLoaded));
        EXPECT_EQ(m_wizard->Calls().size(), calls);
    }
}

// The request passes null for the done flag, so this also shows that a run without one ends
// normally. No trial folder may be left in the preview folder.
TEST_F(HostingPublishTest, WithoutTheLibraryHostingRunsAreNotHandedOver) {
    m_wizard = std::make_unique<FakeWizard>(m_folder->Path(), FakeWizard::Build::eight);
    m_profile->type = kProfileTypeFreeHosting;
    m_profile->destination = kDestinationHostingTrial;
    CHeadlessProgress progress;
    EXPECT_EQ(RunPublishProject(Request(nullptr), &progress), kPublishConnectionFailed);
    EXPECT_TRUE(Logged(progress, kNotLoaded));
    EXPECT_FALSE(std::filesystem::exists(m_folder->Path("preview/~XuTempNexloPub~")));
}

// Calls HandRunToHostingWizard directly with a sink whose error count is set up by hand. In an
// account run the user decides: IDCANCEL gives kUploadIncomplete without a call, IDOK hands the
// run over. A trial run with errors stops without asking.
TEST_F(HostingPublishTest, ErrorsWhileWritingAskBeforeTheAccountAndStopTheTrial) {
    m_profile->password = "stored";
    const struct {
        int destination;
        int missingFiles;
        int answer;
        const char* question;
        const char* logged;
        int result;
        size_t calls;
    } cases[] = {
        {kDestinationHosting, 1, IDCANCEL, "There were 1 error  while creating the files.",
         "Could not complete the NexloXu publishing.", kUploadIncomplete, 0},
        {kDestinationHosting, 2, IDOK, "There were 2 errors  while creating the files.", nullptr,
         kUploadDone, 1},
        {kDestinationHostingTrial, 1, IDOK, nullptr, "Could not complete the Trial publishing.",
         kUploadIncomplete, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missingFiles);
        // The rows expect 0, 1 and 0 calls, each counted for its own round, so the record of calls
        // has to start empty here.
        m_wizard->Script("");
        m_ui.reset();
        m_ui = std::make_unique<CScriptedUserInterface>();
        // Queued for the trial row too, where it must stay unused: that row expects no question.
        m_ui->QueueAnswer(c.answer);
        m_profile->destination = c.destination;
        // The sink's destination is made from the profile, so the profile's destination has to be
        // set before this.
        CPublishSink sink(MakePublishDestination(*m_profile));
        sink.Install();
        CHeadlessProgress progress;
        // The log is handed over here. HandRunToHostingWizard gets only the sink, yet its messages
        // are looked for in this log.
        ASSERT_EQ(sink.WriteTransferHeader(&progress, 3, "index.html"), 1);
        // Each file added does not exist and raises the error count by one: missing0.png and
        // missing1.png give 2.
        for (int file = 0; file < c.missingFiles; ++file)
            sink.AddOutputFile(m_folder->Path("missing" + std::to_string(file) + ".png").c_str(), 8,
                               0, "", 0);
        ASSERT_EQ(sink.ErrorCount(), c.missingFiles);
        bool done = false;
        EXPECT_EQ(HandRunToHostingWizard(sink, *m_profile, Request(&done), done), c.result);
        if (c.question) {
            ASSERT_EQ(m_ui->Questions().size(), 1u);
            // Only the beginning is compared, up to the length of the expected text; whatever
            // follows in the question is left open.
            EXPECT_EQ(std::string(m_ui->Questions()[0].text.Left(int(strlen(c.question)))),
                      c.question);
        } else {
            EXPECT_TRUE(m_ui->Questions().empty());
        }
        if (c.logged)
            EXPECT_TRUE(Logged(progress, c.logged)) << progress.Text();
        EXPECT_EQ(m_wizard->Calls().size(), c.calls);
        // Closes the run while the log still exists: progress is declared after the sink and is
        // therefore destroyed before it.
        sink.WriteTransferSummary();
    }
}

TEST_F(HostingPublishTest, SiteViewOpensOnlyWebAddresses) {
    // Sets a command that does nothing and succeeds as the opener, so the accepted addresses bring
    // up no browser.
    ScopedEnvironment opener("QEL_OPENER", "/bin/true");
    InstallHostingServices();
    const DocumentServices services = InstalledDocumentServices();
    // The services are put back to empty before the first check, so they do not stay installed for
    // later tests even if a check ends this one early. The copy above is used from here on.
    InstallDocumentServices(DocumentServices());
    ASSERT_NE(services.openWebAddress, nullptr);
    // The second address has its scheme in capitals: case must not matter.
    for (const char* url : {"http://mysite.zivir.example/", "HTTPS://free.zivir.example/x"})
        EXPECT_TRUE(services.openWebAddress(url)) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-version", "",
                            "ftp://host/", "httpx://host/"})
        EXPECT_FALSE(services.openWebAddress(url)) << url;
}

} // namespace
