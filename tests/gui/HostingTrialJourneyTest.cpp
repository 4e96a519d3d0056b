// The free trial site through the program: a publishing profile that sends
// to the trial site, Publish > Publish to Web, the wizard's trial page, the
// send and the final page, against the local service peer.
#include "gui/HostingJourney.h"

namespace gui {
namespace {

// The e-mail address the journeys type, as the peer's log shows it in hex.
constexpr const char* kEmail = "jane@example.com";
constexpr const char* kEmailHex = "6A616E65406578616D706C652E636F6D";

class HostingTrialJourneyTest : public HostingJourneyTest {
protected:
    // The program's publishing profiles: profile 0, which only previews,
    // and the trial site as profile 1, which new projects start on.
    void MakeTrialProfile() {
        std::filesystem::create_directories(ProfilesFile().parent_path());
        std::ofstream(ProfilesFile())
            << "[Status]\nversion=102\ncount=2\n[Profile 0]\nname=Site\n"
            << "destination=1\nflags=4096\npath=" << m_world->Path("site/")
            << "\n[Profile 1]\nname=Trial\ndestination=8\n"
            << "flags=4096\npath=" << m_world->Path("trial/") << "\n";
    }
    std::filesystem::path ProfilesFile() const {
        return m_world->Path("data/QELTobbinV2/duvuri.ini");
    }
    std::string ProfilesText() const {
        std::stringstream text;
        text << std::ifstream(ProfilesFile()).rdbuf();
        return text.str();
    }
    std::string TrialFolder() const {
        return m_world->Path("data/NexloXuCloud/pellamdata/~~TrialSite~~");
    }

    // The sample site opened in the program.
    void StartWithTheSampleSite() {
        const std::string folder = m_journey->WorkPath("project");
        std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder,
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    }

    // Publish > Publish to Web: the wizard on its trial page, or 0.
    WindowId PublishToTheTrialSite() {
        std::filesystem::remove(m_world->Path("peer/upload.zip"));
        if (!m_journey->Activate(m_journey->Frame()) || !m_journey->Menu('u', {"w"}))
            return 0;
        const WindowId wizard = WaitForWizard();
        return wizard && m_journey->Activate(wizard) ? wizard : 0;
    }

    // Answers the boxes that come over the known windows as AnswerBoxes
    // does, the first with `firstKey`; their number.
    int AnswerBoxesWith(const std::vector<WindowId>& known, const std::string& picture,
                        const std::string& firstKey) {
        int answered = 0;
        while (const WindowId box = m_journey->WaitForNewWindow(known, 2000)) {
            if (!m_journey->WaitForStill(m_journey->ScreenRect(box)))
                break;
            m_journey->KeepScreen(picture + "-" + std::to_string(answered + 1));
            m_journey->Activate(box);
            m_journey->Press(answered == 0 ? firstKey : "Return");
            if (!m_journey->WaitForWindowClosed(box))
                break;
            ++answered;
        }
        return answered;
    }

    // The contact details in tab order from the first name, which has the
    // focus, then Next.
    void SendTheContactDetails(WindowId wizard) {
        for (const char* text : {"Jane", "Doe", kEmail}) {
            m_journey->Type(text);
            m_journey->Press("Tab");
        }
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
        m_journey->Press("alt+n");
    }
};

// Where the hosting page's Try a Free Site button lies.
const wxPoint kTryFreeSiteButton(103, 326);

// A user with no account at all tries the service: Ctrl+P, the Zivir
// Hosting tab and Try a Free Site, OK to the page's note. The sheet
// publishes the project once to the trial site: the wizard's trial page,
// the contact details, the site sent and the final page. The service names
// the site without "trialsite" in it: the run still keeps its files in the
// trial folder. Afterwards the profile publishes where it did before.
TEST_F(HostingTrialJourneyTest, TryAFreeSiteFromThePublisherSheetSendsTheSiteOnce) {
    namespace fs = std::filesystem;
    ServeWith("41 config 127.0.0.1\n"
              "49 trial http://free.example.net/?SiteName=sunny42\n"
              "23 chunks\n35 status 1\n");
    ASSERT_FALSE(HasFatalFailure());
    StartWithTheSampleSite();
    ASSERT_FALSE(HasFatalFailure());
    const int asked = PostingQueries();

    const WindowId sheet = OpenHostingPage();
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet with its hosting page";
    m_journey->KeepScreen("hosting-try-free-site-page");
    m_journey->Click(m_journey->Within(sheet, kTryFreeSiteButton));
    const WindowId note = m_journey->WaitForNewWindow({m_journey->Frame(), sheet});
    ASSERT_NE(note, 0u) << "Try a Free Site asked nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(note)));
    m_journey->KeepScreen("hosting-try-free-site-note");
    ASSERT_TRUE(m_journey->Activate(note));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(note));

    // OK publishes: the wizard opens on its trial page.
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "Try a Free Site showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->KeepScreen("hosting-try-free-site-trial-page");
    SendTheContactDetails(wizard);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForUpload()) << "the trial site was not sent";
    ASSERT_TRUE(WaitForFinalPage(asked)) << "the send did not reach the final page";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    m_journey->KeepScreen("hosting-try-free-site-final");
    const std::vector<std::string> sent = UploadedFiles();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end());
    EXPECT_TRUE(fs::is_directory(TrialFolder()));
    EXPECT_FALSE(fs::exists(m_world->Path("data/NexloXuCloud/pellamdata/sunny42")));
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_TRUE(m_journey->Running());
    EXPECT_EQ(m_journey->Close(), 0);

    const std::vector<std::string> commands = PeerCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "49"), 1);
    EXPECT_NE(PeerLog().find(kEmailHex), std::string::npos) << "the address did not go";
    // The trial was for this run only: the profile does not send to the
    // trial site, and the run's own folder is gone.
    const std::string profiles = ProfilesText();
    std::istringstream lines(profiles);
    int destinations = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("destination=", 0) != 0)
            continue;
        ++destinations;
        EXPECT_EQ(std::stoi(line.substr(12)) & 8, 0) << profiles;
    }
    EXPECT_GT(destinations, 0) << "no profile was saved: " << profiles;
    EXPECT_EQ(profiles.find("~XuTempNexloPub~"), std::string::npos) << profiles;
}

// A user whose project publishes to the trial site picks Publish > Publish
// to Web: the wizard asks for the contact details on its trial page, the
// service names the trial site, the site goes up and the final page shows.
// The first time the service has a notice for the wizard, whose page the
// user opens. A second run reuses the trial pseudo account. The profile
// still sends to the trial site afterwards, and the program's folder for
// the run is gone.
TEST_F(HostingTrialJourneyTest, ATrialRunSendsTheSiteAndASecondRunReusesTheTrialAccount) {
    namespace fs = std::filesystem;
    ServeWith("41 times=1 config 127.0.0.1 ^cnv_DllUpdate=4&Action=1&Msg=A new version of the "
              "wizard is ready.&Url=https://news.example/wizard&UrlDesc=Read about it&\n"
              "41 config 127.0.0.1\n"
              "49 times=1 trial http://free.example.net/?SiteName=TrialSite17\n"
              "49 trial http://free.example.net/?SiteName=TrialSite18\n"
              "23 chunks\n35 status 1\n");
    ASSERT_FALSE(HasFatalFailure());
    MakeTrialProfile();
    StartWithTheSampleSite();
    ASSERT_FALSE(HasFatalFailure());
    ClearOpenerLog();

    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first run" : "the second run");
        const int asked = PostingQueries();
        const WindowId wizard = PublishToTheTrialSite();
        ASSERT_NE(wizard, 0u) << "publishing to the trial site showed no wizard";
        m_journey->KeepScreen(std::string("hosting-trial-page-") + (first ? "first" : "second"));
        SendTheContactDetails(wizard);
        ASSERT_FALSE(HasFatalFailure());
        if (first) {
            // The service's notice comes over the wizard; its button opens
            // the page it names and closes it.
            const WindowId notice = m_journey->WaitForWindow("Wizard Configuration Message");
            ASSERT_NE(notice, 0u) << "the service's notice did not show";
            ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(notice)));
            m_journey->KeepScreen("hosting-trial-configuration-notice");
            ASSERT_TRUE(m_journey->Activate(notice));
            m_journey->Press("Tab");
            m_journey->Press("space");
            ASSERT_TRUE(m_journey->WaitForWindowClosed(notice)) << "the notice stayed";
            EXPECT_TRUE(WaitForOpener("https://news.example/wizard", kJourneyWaitMilliseconds))
                << OpenerLog();
        }
        ASSERT_TRUE(WaitForUpload()) << "the trial site was not sent";
        ASSERT_TRUE(WaitForFinalPage(asked)) << "the send did not reach the final page";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
        m_journey->KeepScreen(std::string("hosting-trial-final-") + (first ? "first" : "second"));
        const std::vector<std::string> sent = UploadedFiles();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end());
        EXPECT_TRUE(fs::is_directory(TrialFolder()));
        ASSERT_TRUE(m_journey->Activate(wizard));
        m_journey->Press("alt+f");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    EXPECT_TRUE(m_journey->Running());
    EXPECT_EQ(m_journey->Close(), 0);

    // Each run asked for a trial site with the address typed, and nothing
    // else of an account.
    const std::vector<std::string> commands = PeerCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "49"), 2);
    for (const char* account : {"44", "46", "50", "51"})
        EXPECT_EQ(std::find(commands.begin(), commands.end(), account), commands.end()) << account;
    EXPECT_NE(PeerLog().find(kEmailHex), std::string::npos) << "the address did not go";
    // The notice came only with the first configuration.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "41"), 2);
    // The profile still sends to the trial site from its own folder; the
    // run's own folder is gone.
    const std::string profiles = ProfilesText();
    EXPECT_NE(profiles.find("destination=8"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("path=" + m_world->Path("trial/")), std::string::npos) << profiles;
    EXPECT_EQ(profiles.find("~XuTempNexloPub~"), std::string::npos) << profiles;
}

// The service answers the trial request otherwise: a doubtful address the
// user goes back to correct, a refusal, or a connection that drops. The
// first two keep the trial page, and a second Next publishes; a dropped
// connection ends the run after the communication error.
TEST_F(HostingTrialJourneyTest, ARefusedTrialRequestKeepsThePageAndALostConnectionEndsTheRun) {
    const struct {
        const char* name;
        const char* answer;   // the peer's first answer to the trial request
        const char* firstKey; // the answer to the first box; Return to the others
        int boxes;
        bool pageStays;
    } cases[] = {
        {"the address doubted, corrected", "49 times=1 error 30 0 unverified\n", "Escape", 1, true},
        {"refused as busy", "49 times=1 error 8 0 busy\n", "Return", 1, true},
        {"the connection dropped", "49 drop\n", "Return", 1, false},
    };
    MakeTrialProfile();
    bool started = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_world->Path("peer.log"));
        ServeWith(
            std::string("41 config 127.0.0.1\n") + c.answer +
            "49 trial http://free.example.net/?SiteName=TrialSite17\n23 chunks\n35 status 1\n");
        ASSERT_FALSE(HasFatalFailure());
        if (!started) {
            StartWithTheSampleSite();
            ASSERT_FALSE(HasFatalFailure());
            started = true;
        }
        const WindowId wizard = PublishToTheTrialSite();
        ASSERT_NE(wizard, 0u) << "publishing to the trial site showed no wizard";
        SendTheContactDetails(wizard);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForPeerCommand("49"));
        const std::string picture = std::string("hosting-trial-answer-") + c.name;
        EXPECT_EQ(AnswerBoxesWith({m_journey->Frame(), wizard}, picture, c.firstKey), c.boxes);
        if (!c.pageStays) {
            EXPECT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "the run went on";
            EXPECT_FALSE(std::filesystem::exists(m_world->Path("peer/upload.zip")));
            ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
            continue;
        }
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
        m_journey->KeepScreen(picture + "-stays");
        EXPECT_FALSE(std::filesystem::exists(m_world->Path("peer/upload.zip")));
        // Next again: the service names the site and it goes up.
        const int asked = PostingQueries();
        ASSERT_TRUE(m_journey->Activate(wizard));
        m_journey->Press("alt+n");
        ASSERT_TRUE(WaitForUpload()) << "the second Next sent nothing";
        ASSERT_TRUE(WaitForFinalPage(asked));
        ASSERT_TRUE(m_journey->Activate(wizard));
        m_journey->Press("alt+f");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    EXPECT_TRUE(m_journey->Running());
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
