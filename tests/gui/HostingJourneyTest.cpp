// A hosting customer's journey: a stored hosting account, the program's
// Publish to Web with the real wizard library, the wizard's sheet over the
// main window, and its Cancel and Finish.
#include "gui/HostingJourney.h"

namespace gui {
namespace {

// A user with a stored hosting account (its profile not the project's
// yet) picks Publish > Upgrade Account: the wizard opens an account over
// the main window; Escape cancels it and nothing follows. The second time
// the user walks its pages to Finish, the program offers to publish the
// project to the account, Yes publishes it and hands the site to the
// wizard's update, whose pages end with Finish. The account's profile is
// the project's now: Publish > Publish to Web brings the wizard at once.
TEST_F(HostingJourneyTest, UpgradeAccountOpensTheWizardAndPublishToWebHandsTheSiteToIt) {
    namespace fs = std::filesystem;
    NameLastActiveAccount();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    const std::string project = folder + "/site.qel";
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();

    // Escape on the first page cancels: no question, no publishing.
    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId opening = WaitForWizard();
    ASSERT_NE(opening, 0u) << "Upgrade Account showed no wizard";
    ExpectOverTheFrame(opening);
    m_journey->KeepScreen("hosting-wizard-open-account");
    ASSERT_TRUE(m_journey->Activate(opening));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(opening)) << "Escape did not cancel the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Windows(), std::vector<WindowId>{m_journey->Frame()})
        << "a cancelled wizard left a window behind";

    // A free account's opening starts on the password page: a password
    // shorter than advised is questioned, No keeps the page.
    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId again = WaitForWizard();
    ASSERT_NE(again, 0u) << "the second Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(again));
    m_journey->KeepScreen("hosting-wizard-password-page");
    const wxRect sheet = m_journey->ScreenRect(again);
    const wxImage empty = m_journey->Capture(sheet);
    EnterPasswords("pw123");
    ASSERT_TRUE(m_journey->WaitForChange(sheet, empty, 4)) << "the typing showed nothing";
    m_journey->Press("alt+n");
    const WindowId shortQuestion = m_journey->WaitForNewWindow({m_journey->Frame(), again});
    ASSERT_NE(shortQuestion, 0u) << "a short password was not questioned";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(shortQuestion)));
    m_journey->KeepScreen("hosting-wizard-short-password");
    ASSERT_TRUE(m_journey->Activate(shortQuestion));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(shortQuestion)) << "No did not answer";
    // Then the longer password and the sign-up pages to the final page,
    // Finish on it.
    ASSERT_TRUE(m_journey->Activate(again));
    OpenAFreeAccount(again, "hosting-wizard-open-account");
    m_journey->KeepScreen("hosting-wizard-open-account-last-page");
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again)) << "Finish did not end the wizard";

    // The program offers to publish the open project to the account.
    const WindowId question = m_journey->WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "no offer to publish to the new account";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
    m_journey->KeepScreen("hosting-publish-question");
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+y");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question));
    // Publishing says where the pages go: the account.
    const WindowId where = m_journey->WaitForWindow("Publishing To Web");
    ASSERT_NE(where, 0u) << "publishing did not say where the pages go";
    ASSERT_TRUE(m_journey->Activate(where));
    // From Show Details past Don't tell me again to OK.
    m_journey->Press("Tab");
    m_journey->Press("Tab");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(where));
    ASSERT_TRUE(TypeAskedPassword("pw123456")) << "the new account's password was not asked";

    // The site goes to the wizard's update of that account: the site
    // folder page, then Next sends the site by itself and shows the final
    // page, Finish on it.
    const WindowId update = WaitForWizard();
    ASSERT_NE(update, 0u) << "publishing to the account showed no wizard";
    ExpectOverTheFrame(update);
    ASSERT_TRUE(m_journey->Activate(update));
    m_journey->KeepScreen("hosting-wizard-site-folder");
    WalkPages(update, 1);
    ASSERT_TRUE(WaitForUpload()) << "the peer got no site";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(update)));
    m_journey->KeepScreen("hosting-wizard-update-last-page");
    const std::vector<std::string> sent = UploadedFiles();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end())
        << "the site's home page did not reach the server";
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(update)) << "Finish did not end the update";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    // An account's pages go to a folder of its name in the default site folder.
    const std::string site = m_world->Path("documents/My QEL Projects/Mysite/") + kNewAccount;
    EXPECT_TRUE(fs::exists(site + "/index.html")) << "the site was not written for the account";

    // The account's profile stays the project's: Publish to Web goes to
    // the wizard at once, and Escape there cancels the upload.
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    ASSERT_TRUE(m_journey->Menu('u', {"w"})) << m_journey->Failure();
    ASSERT_TRUE(TypeAskedPassword("pw123456")) << "the account's password was not asked";
    const WindowId direct = WaitForWizard();
    ASSERT_NE(direct, 0u) << "Publish to Web did not go to the account's wizard";
    ASSERT_TRUE(m_journey->Activate(direct));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(direct)) << "Escape did not cancel the update";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_TRUE(m_journey->Running());
    EXPECT_EQ(m_journey->Close(), 0);

    // What the program keeps: the account's publishing recorded with the
    // project, and the data the wizard read left in place.
    ResetRegistryCache();
    EXPECT_EQ(std::string(GetProfileString("LastQTMPublish", kNewAccount, "")), project);
    EXPECT_TRUE(fs::exists(m_world->Path("data/NexloXuCloud/pellamdata/harbour/_a_c_c_t.dat")));
}

// A user makes the stored hosting account the project's (Publish >
// Upgrade Account, its pages to Finish, Yes to publishing now): the
// wizard's site folder page, Next, and the site goes to the servers by
// itself; the final page names the update. A file the user adds to the
// site folder is all that the next Publish > Publish to Web sends, and a
// publish without a change sends nothing.
TEST_F(HostingJourneyTest, PublishToWebSendsTheSiteThenOnlyWhatChanged) {
    namespace fs = std::filesystem;
    NameLastActiveAccount();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const std::string site = m_world->Path("documents/My QEL Projects/Mysite/") + kNewAccount;

    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId opening = WaitForWizard();
    ASSERT_NE(opening, 0u) << "Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(opening));
    OpenAFreeAccount(opening);
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(opening)) << "Finish did not end the wizard";
    const WindowId question = m_journey->WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "no offer to publish to the account";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
    ASSERT_TRUE(m_journey->Activate(question));
    fs::remove(m_world->Path("peer/upload.zip"));
    m_journey->Press("alt+y");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question));

    const struct {
        const char* name;
        std::function<void()> change;
        bool sendsAll;
        std::vector<std::string> sent; // when not all
    } publishes[] = {
        {"the first publish", [] {}, true, {}},
        {"a file added",
         [&] { std::ofstream(site + "/notes.txt") << "opening hours\n"; },
         false,
         {"notes.txt"}},
        {"nothing changed", [] {}, false, {}},
    };
    bool first = true;
    for (const auto& publish : publishes) {
        SCOPED_TRACE(publish.name);
        publish.change();
        const int asked = PostingQueries();
        // The first publish comes from the question, the others from the menu.
        const WindowId wizard = first ? AfterPublishNotice() : PublishToWeb();
        first = false;
        ASSERT_NE(wizard, 0u) << "publishing showed no wizard";
        ASSERT_TRUE(m_journey->Activate(wizard));
        WalkPages(wizard, 1);
        ASSERT_TRUE(WaitForFinalPage(asked)) << "the send did not reach the final page";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
        m_journey->KeepScreen(std::string("hosting-publish-") + publish.name);
        const std::vector<std::string> sent = UploadedFiles();
        if (publish.sendsAll) {
            EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end());
            EXPECT_GT(sent.size(), 1u);
        } else {
            EXPECT_EQ(sent, publish.sent);
        }
        m_journey->Press("alt+f");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    EXPECT_TRUE(m_journey->Running());
    EXPECT_EQ(m_journey->Close(), 0);
    // The project publishes to the account, and the account's settings
    // keep the folder the wizard sent.
    ResetRegistryCache();
    EXPECT_EQ(std::string(GetProfileString("LastQTMPublish", kNewAccount, "")),
              folder + "/site.qel");
    CIniSettings account;
    account.SetFile(m_world->Path("data/NexloXuCloud/pellamdata/harbour/_a_c_c_t.ini").c_str());
    EXPECT_NE(std::string(account.GetString("Directory", "Path", "").GetString()).find(kNewAccount),
              std::string::npos);
}

// The connection drops while the site goes up: the third chunk never
// arrives. The wizard says so in its communication error dialog, OK there
// ends the run, and the next Publish > Publish to Web sends the rest of
// the same package without building it again.
TEST_F(HostingJourneyTest, ADroppedUploadEndsTheRunAndTheNextPublishResumesIt) {
    namespace fs = std::filesystem;
    StartPeer(m_world->Path("install/"), "23 chunks drop-at 3\n");
    NameLastActiveAccount();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const std::string site = m_world->Path("documents/My QEL Projects/Mysite/") + kNewAccount;
    fs::create_directories(site);
    // A picture that does not compress: the package takes several chunks.
    std::string noise(120000, '\0');
    unsigned seed = 7;
    for (char& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 16);
    }
    std::ofstream(site + "/harbour.bin", std::ios::binary) << noise;

    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId opening = WaitForWizard();
    ASSERT_NE(opening, 0u) << "Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(opening));
    OpenAFreeAccount(opening);
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(opening)) << "Finish did not end the wizard";
    const WindowId question = m_journey->WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "no offer to publish to the account";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+y");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question));

    const WindowId wizard = AfterPublishNotice();
    ASSERT_NE(wizard, 0u) << "publishing showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    WalkPages(wizard, 1);
    const WindowId error = m_journey->WaitForNewWindow({m_journey->Frame(), wizard});
    ASSERT_NE(error, 0u) << "the dropped upload said nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(error)));
    m_journey->KeepScreen("hosting-upload-dropped");
    ASSERT_TRUE(m_journey->Activate(error));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(error));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "the failed upload did not end the run";
    // What the program says after a failed publish, answered.
    for (WindowId left = m_journey->WaitForNewWindow({m_journey->Frame()}, 3000); left;
         left = m_journey->WaitForNewWindow({m_journey->Frame()}, 3000)) {
        m_journey->KeepScreen("hosting-upload-dropped-after");
        ASSERT_TRUE(m_journey->Activate(left));
        m_journey->Press("Return");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(left));
    }
    ASSERT_FALSE(fs::exists(m_world->Path("peer/upload.zip"))) << "a dropped upload completed";
    const std::string archive = m_world->Path("data/NexloXuCloud/pellamdata/harbour/_a_c_c_t.zip");
    ASSERT_TRUE(fs::exists(archive)) << "the interrupted package was not kept";
    // Changed since: not part of the interrupted package.
    std::ofstream(site + "/later.txt") << "added after the drop\n";

    const int asked = PostingQueries();
    const size_t chunksBefore = ChunkOffsets().size();
    const WindowId again = PublishToWeb();
    ASSERT_NE(again, 0u) << "Publish to Web showed no wizard";
    ASSERT_TRUE(m_journey->Activate(again));
    WalkPages(again, 1);
    ASSERT_TRUE(WaitForFinalPage(asked)) << "the resumed send did not reach the final page";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    m_journey->KeepScreen("hosting-upload-resumed");
    const std::vector<std::string> sent = UploadedFiles();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "harbour.bin"), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "later.txt"), sent.end())
        << "the package was built again";
    // The resumed upload starts where the server stopped confirming.
    const std::vector<std::string> offsets = ChunkOffsets();
    ASSERT_GT(offsets.size(), chunksBefore);
    EXPECT_NE(offsets[chunksBefore], "0") << "the upload started again from the beginning";
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again)) << "Finish did not end the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

// The servers refuse the account's stored password when the send page
// checks the account: the wizard says so, asks whether to see how to
// recover it, and ends; the program asks the user for the password, and
// with it typed in the wizard comes again and publishes the site.
TEST_F(HostingJourneyTest, ARefusedPasswordIsAskedAgainAndThenTheSiteIsPublished) {
    namespace fs = std::filesystem;
    StartPeer(m_world->Path("install/"), "23 chunks\n",
              "44 times=1 error 11 0 wrong password\n44 record\n");
    NameLastActiveAccount();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();

    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId opening = WaitForWizard();
    ASSERT_NE(opening, 0u) << "Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(opening));
    OpenAFreeAccount(opening);
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(opening)) << "Finish did not end the wizard";
    const WindowId question = m_journey->WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "no offer to publish to the account";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+y");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question));

    const WindowId wizard = AfterPublishNotice();
    ASSERT_NE(wizard, 0u) << "publishing showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    WalkPages(wizard, 1);
    // The refusal, with its offer of the recovery page: OK.
    const WindowId refused = m_journey->WaitForNewWindow({m_journey->Frame(), wizard});
    ASSERT_NE(refused, 0u) << "the refusal did not come";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(refused)));
    m_journey->KeepScreen("hosting-password-refused");
    ASSERT_TRUE(m_journey->Activate(refused));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(refused));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "the refusal did not end the run";
    EXPECT_TRUE(UploadedFiles().empty()) << "a refused account sent its site";

    const WindowId password = m_journey->WaitForWindow("Password");
    ASSERT_NE(password, 0u) << "the program did not ask the password again";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(password)));
    m_journey->KeepScreen("hosting-password-asked");
    ASSERT_TRUE(m_journey->Activate(password));
    m_journey->Type("pw123456");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(password));

    const int asked = PostingQueries();
    const WindowId again = WaitForWizard();
    ASSERT_NE(again, 0u) << "the typed password brought no wizard";
    ASSERT_TRUE(m_journey->Activate(again));
    WalkPages(again, 1);
    ASSERT_TRUE(WaitForFinalPage(asked)) << "the send did not reach the final page";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    const std::vector<std::string> sent = UploadedFiles();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end());
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again)) << "Finish did not end the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

// The wizard's Options button shows who provides the service and the
// upload package size: the user opens Options from the wizard's first page
// with its key, picks the largest size by its key and confirms; the wizard
// keeps the size in its settings. Opened again, Options checks that size,
// and Cancel there changes nothing.
TEST_F(HostingJourneyTest, TheWizardsOptionsKeepThePackageSizeTheUserPicks) {
    namespace fs = std::filesystem;
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    // Options is offered on the welcome page of a new account.
    WindowId sheet = 0;
    WindowId wizard = 0;
    OpenPaidSignUp(sheet, wizard);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(wizard, 0u) << "Create Paid Account showed no wizard";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    ASSERT_TRUE(m_journey->Activate(wizard));

    const std::string settings = m_world->Path("data/NexloXuCloud/pellamdata/pellam.ini");
    auto storedSize = [&] {
        CIniSettings ini;
        ini.SetFile(settings.c_str());
        return std::string(ini.GetString("Socket", "Upld File Chunk Size", "").GetString());
    };
    const struct {
        const char* pick; // the size's key, or none
        const char* close;
        const char* stored;
    } steps[] = {{"alt+a", "Return", "102400"},
                 {nullptr, "Escape", "102400"},
                 {"alt+s", "Escape", "102400"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.pick ? step.pick : "no pick") + " then " + step.close);
        m_journey->Press("alt+o");
        const WindowId options = m_journey->WaitForWindow("Options Dialog");
        ASSERT_NE(options, 0u) << "Options showed no dialog";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(options)));
        const wxRect sheet = m_journey->ScreenRect(wizard);
        const wxRect shown = m_journey->ScreenRect(options);
        EXPECT_TRUE(sheet.Intersects(shown)) << "Options is not over the wizard";
        if (step.pick) {
            const wxImage before = m_journey->Capture(shown);
            m_journey->Press(step.pick);
            EXPECT_TRUE(m_journey->WaitForChange(shown, before, 10)) << "the pick showed nothing";
        }
        m_journey->KeepScreen(std::string("hosting-wizard-options-") +
                              (step.pick ? "picked" : "open"));
        m_journey->Press(step.close);
        ASSERT_TRUE(m_journey->WaitForWindowClosed(options)) << "Options did not close";
        EXPECT_EQ(storedSize(), step.stored);
        ASSERT_TRUE(m_journey->Activate(wizard));
    }
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not cancel the wizard";
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    EXPECT_EQ(storedSize(), "102400");
}
// A user closes the hosting account from the publisher sheet: the program
// asks first, the wizard asks for the reasons, Finish signs in to the
// stored account and sends the close request with them; the service
// confirms, the final page follows and the account is gone from this
// computer.
TEST_F(HostingJourneyTest, ClosingTheAccountFromThePublisherSheetRemovesItOnceTheServiceAgrees) {
    namespace fs = std::filesystem;
    ServeWith("41 config 127.0.0.1\n44 record\n50 ok\n31 ok\n");
    ASSERT_FALSE(HasFatalFailure());
    MakeHostingProfile();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const std::string accountFolder = m_world->Path("data/NexloXuCloud/pellamdata/") + kAccount;
    ASSERT_TRUE(fs::exists(accountFolder));

    const WindowId sheet = AskToCloseTheAccount();
    ASSERT_NE(sheet, 0u) << "the publisher sheet did not ask to close the account";

    // The program hands over the account with its stored password, so the
    // wizard opens on the reasons; nothing has gone to the service yet.
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "closing showed no wizard";
    m_journey->KeepScreen("hosting-wizard-close-reasons");
    ASSERT_TRUE(m_journey->Activate(wizard));
    EXPECT_EQ(PeerCommands(), std::vector<std::string>{}) << PeerLog();

    // The reasons: too expensive, and a comment.
    m_journey->Press("alt+e");
    m_journey->Press("alt+m");
    m_journey->Type("Moving");
    const wxRect area = m_journey->ScreenRect(wizard);
    const wxImage before = m_journey->Capture(area);
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForChange(area, before)) << "Finish showed no other page";
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-wizard-closed-final");
    EXPECT_FALSE(fs::exists(accountFolder)) << "the closed account stayed on this computer";
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";

    // The stored account signs in before the close request goes, and the
    // reasons travel with it: "Too expensive. Moving" in hex.
    EXPECT_EQ(PeerCommands(), (std::vector<std::string>{"41", "44", "50", "31"}));
    const std::string reasons = "546F6F20657870656E736976652E204D6F76696E6700";
    EXPECT_NE(PeerLog().find("command=31 "), std::string::npos);
    EXPECT_NE(PeerLog().find(reasons), std::string::npos) << "the reasons did not go";

    // Back in the publisher sheet, which the user closes.
    // The hosting page knows no account now: Close This Account is off.
    m_journey->KeepScreen("hosting-close-account-done");
    CloseTheSheet(sheet);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

// The account's password is not kept on this computer: closing the
// account starts on the site selection with the stored site chosen and no
// password. A password of two letters is refused there; the right one
// signs in and the reasons follow. The service refuses the close request:
// the page says so and stays, and the account stays on this computer.
TEST_F(HostingJourneyTest, ClosingAnAccountWithoutItsPasswordAsksForItAndARefusalKeepsTheAccount) {
    namespace fs = std::filesystem;
    ServeWith("41 config 127.0.0.1\n44 record\n50 ok\n31 error 31 0 refused\n");
    ASSERT_FALSE(HasFatalFailure());
    MakeHostingProfile();
    MakeStoredAccount(m_world->Path("install/"), "");
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const std::string accountFolder = m_world->Path("data/NexloXuCloud/pellamdata/") + kAccount;

    const WindowId sheet = AskToCloseTheAccount();
    ASSERT_NE(sheet, 0u) << "the publisher sheet did not ask to close the account";
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "closing showed no wizard";
    m_journey->KeepScreen("hosting-wizard-select-account");
    ASSERT_TRUE(m_journey->Activate(wizard));

    // Two letters: the length message, the page stays, nothing is sent.
    m_journey->Type("ab");
    m_journey->Press("alt+n");
    EXPECT_EQ(AnswerBoxes({m_journey->Frame(), sheet, wizard}, "hosting-wizard-short-sign-in"), 1);
    EXPECT_EQ(PeerCommands(), std::vector<std::string>{});
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("ctrl+a");
    m_journey->Type("pw1234");
    WalkPages(wizard, 1);
    m_journey->KeepScreen("hosting-wizard-close-reasons-signed-in");
    EXPECT_EQ(PeerCommands(), (std::vector<std::string>{"41", "44", "50"}));

    // Finish: the service refuses; its answer and the page's own message.
    m_journey->Press("alt+t");
    m_journey->Press("alt+f");
    const int boxes = AnswerBoxes({m_journey->Frame(), sheet, wizard}, "hosting-close-refused");
    EXPECT_EQ(boxes, 2) << "the service's refusal and the page's own message";
    EXPECT_EQ(PeerCommands().back(), "31");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    m_journey->KeepScreen("hosting-wizard-close-refused-stays");
    EXPECT_TRUE(fs::exists(accountFolder)) << "a refused close removed the account";

    // Escape cancels the run.
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not end the wizard";
    CloseTheSheet(sheet);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(fs::exists(accountFolder));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

// A user whose project publishes to the stored hosting account, its
// password not kept, picks Publish > Publish to Web: the wizard asks for
// the site and its password on the site selection page, then how much to
// send. Changes only sends the site the first time and then only a file
// added to it; all files sends the whole site again.
TEST_F(HostingJourneyTest, UpdatingASiteChoosesItsPasswordAndSendsTheChangesOrAllFiles) {
    namespace fs = std::filesystem;
    ServeWith("41 config 127.0.0.1\n44 record\n50 ok\n23 chunks\n35 status 1\n");
    ASSERT_FALSE(HasFatalFailure());
    MakeHostingProfile();
    MakeStoredAccount(m_world->Path("install/"), "");
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const std::string site = m_world->Path("hosted");

    const struct {
        const char* name;
        std::function<void()> change;
        const char* kindKey; // the upload options page's radio button
        bool sendsAll;
        std::vector<std::string> sent; // when not all
    } publishes[] = {
        {"changes only, the first time", [] {}, "alt+p", true, {}},
        {"changes only, a file added",
         [&] { std::ofstream(site + "/notes.txt") << "opening hours\n"; },
         "alt+p",
         false,
         {"notes.txt"}},
        {"all files", [] {}, "alt+u", true, {}},
    };
    bool first = true;
    for (const auto& publish : publishes) {
        SCOPED_TRACE(publish.name);
        publish.change();
        const int asked = PostingQueries();
        // The program asks for the password the profile does not keep; OK
        // with none leaves it to the wizard.
        std::filesystem::remove(m_world->Path("peer/upload.zip"));
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
        ASSERT_TRUE(m_journey->Menu('u', {"w"})) << m_journey->Failure();
        // The first publish tells where the pages go: told not to come again.
        if (first)
            ASSERT_TRUE(AnswerPublishNotice()) << "publishing did not say where the pages go";
        first = false;
        const WindowId prompt = m_journey->WaitForWindow("Password");
        ASSERT_NE(prompt, 0u) << "the program did not ask for the password";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(prompt)));
        m_journey->KeepScreen("hosting-update-password-prompt");
        ASSERT_TRUE(m_journey->Activate(prompt));
        m_journey->Press("Return");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(prompt));
        const WindowId wizard = WaitForWizard();
        ASSERT_NE(wizard, 0u) << "publishing showed no wizard";
        ASSERT_TRUE(m_journey->Activate(wizard));
        // The site selection page: the stored site chosen, its password typed.
        m_journey->KeepScreen("hosting-wizard-update-select-account");
        m_journey->Press("ctrl+a");
        m_journey->Type("pw1234");
        WalkPages(wizard, 1);
        m_journey->KeepScreen(std::string("hosting-wizard-update-options-") + publish.name);
        m_journey->Press(publish.kindKey);
        WalkPages(wizard, 1);
        ASSERT_TRUE(WaitForFinalPage(asked)) << "the send did not reach the final page";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
        m_journey->KeepScreen(std::string("hosting-update-") + publish.name);
        const std::vector<std::string> sent = UploadedFiles();
        if (publish.sendsAll) {
            EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end());
            EXPECT_GT(sent.size(), 1u);
        } else {
            EXPECT_EQ(sent, publish.sent);
        }
        m_journey->Press("alt+f");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    EXPECT_TRUE(m_journey->Running());
    EXPECT_EQ(m_journey->Close(), 0);
    // Each run signed in from the site selection page before it sent.
    const std::vector<std::string> commands = PeerCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "50"), 3) << PeerLog();
    // The typed password stays out of the program's profiles.
    std::stringstream profiles;
    profiles << std::ifstream(m_world->Path("data/QELTobbinV2/duvuri.ini")).rdbuf();
    EXPECT_EQ(profiles.str().find("pw1234"), std::string::npos);
}

// A user closes the hosting account and, while the close request waits for
// the service, presses the wizard's Stop and answers Yes: the wizard warns
// that the account might be closed, keeps its page with the reasons off,
// and the account stays on this computer; Escape then ends the run.
TEST_F(HostingJourneyTest, StoppingTheCloseRequestWarnsThatTheAccountMightBeClosed) {
    namespace fs = std::filesystem;
    ServeWith("41 config 127.0.0.1\n44 record\n50 ok\n31 delay=8000 ok\n");
    ASSERT_FALSE(HasFatalFailure());
    MakeHostingProfile();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const std::string accountFolder = m_world->Path("data/NexloXuCloud/pellamdata/") + kAccount;

    const WindowId sheet = AskToCloseTheAccount();
    ASSERT_NE(sheet, 0u) << "the publisher sheet did not ask to close the account";
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "closing showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("alt+e");
    m_journey->Press("alt+f");
    // The request is on its way: Escape asks it to stop.
    bool sent = false;
    for (int waited = 0; !sent && waited < kJourneyWaitMilliseconds; waited += 100) {
        const std::vector<std::string> commands = PeerCommands();
        sent = std::find(commands.begin(), commands.end(), "31") != commands.end();
        if (!sent)
            wxMilliSleep(100);
    }
    ASSERT_TRUE(sent) << "the close request did not go " << PeerLog();
    m_journey->KeepScreen("hosting-wizard-closing-busy");
    // Escape asks the same question as Stop; No lets the request go on.
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("Escape");
    const WindowId question = m_journey->WaitForNewWindow({m_journey->Frame(), sheet, wizard});
    ASSERT_NE(question, 0u) << "Escape did not ask to stop the request";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
    m_journey->KeepScreen("hosting-wizard-closing-escape");
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+n");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question)) << "No left the question open";
    EXPECT_TRUE(fs::exists(accountFolder)) << "the request ended before its answer";
    m_journey->Click(m_journey->Within(wizard, kStopButton));
    // Yes to stopping, then OK to the warning.
    EXPECT_EQ(AnswerBoxes({m_journey->Frame(), sheet, wizard}, "hosting-wizard-close-stopped"), 2)
        << "the question to stop and the warning";
    // The page stays, and nothing of the account was removed.
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    m_journey->KeepScreen("hosting-wizard-close-stopped-stays");
    EXPECT_TRUE(fs::exists(accountFolder)) << "a stopped close removed the account";
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not end the wizard";
    CloseTheSheet(sheet);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(fs::exists(accountFolder));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

// A new customer opens a paid account from the publisher sheet's hosting
// page: the wizard's welcome, then the plan page with the tabs of the
// build's plan set. A click on a tab shows that plan's picture; the summary
// tab is refused on Next with a question to pick a plan; with a plan, Next
// goes on and Back comes back to the plan still chosen. Past the password,
// the site type: a domain of the user's own leads to the site-name page.
// Cancel ends the run and the settings the wizard keeps hold the extension
// list in its counted form.
TEST_F(HostingJourneyTest, ANewCustomerPicksAPlanByItsTab) {
    namespace fs = std::filesystem;
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();

    WindowId sheet = 0;
    WindowId wizard = 0;
    OpenPaidSignUp(sheet, wizard);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(wizard, 0u) << "Create Paid Account showed no wizard";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    ASSERT_TRUE(m_journey->Activate(wizard));
    // The welcome page, then the plan page.
    WalkPages(wizard, 1);
    m_journey->KeepScreen("hosting-wizard-plan-page");
    const wxRect pictureArea(m_journey->Within(wizard, kPlanPictureCorner), kPlanPictureSize);
    EXPECT_TRUE(ShowsPicture(pictureArea, "270")) << "the stored first plan's picture";

    // The second tab by the mouse: its plan's picture.
    const wxImage firstPlan = m_journey->Capture(pictureArea);
    m_journey->Click(m_journey->Within(wizard, PlanTab(1)));
    ASSERT_TRUE(m_journey->WaitForChange(pictureArea, firstPlan));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    EXPECT_TRUE(ShowsPicture(pictureArea, "269"));
    m_journey->KeepScreen("hosting-wizard-plan-chosen");

    // The summary is no plan: Next asks, and the page stays.
    const wxImage secondPlan = m_journey->Capture(pictureArea);
    m_journey->Click(m_journey->Within(wizard, PlanTab(4)));
    ASSERT_TRUE(m_journey->WaitForChange(pictureArea, secondPlan));
    m_journey->Press("alt+n");
    const WindowId refusal = m_journey->WaitForNewWindow({sheet, wizard});
    ASSERT_NE(refusal, 0u) << "Next on the summary asked nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(refusal)));
    m_journey->KeepScreen("hosting-wizard-plan-refused");
    ASSERT_TRUE(m_journey->Activate(refusal));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(refusal));
    ASSERT_TRUE(m_journey->Activate(wizard));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    EXPECT_TRUE(ShowsPicture(pictureArea, "267")) << "the page did not stay on the summary";

    // A plan, Next, and Back: the plan is still chosen.
    const wxImage summary = m_journey->Capture(pictureArea);
    m_journey->Click(m_journey->Within(wizard, PlanTab(2)));
    ASSERT_TRUE(m_journey->WaitForChange(pictureArea, summary));
    WalkPages(wizard, 1);
    EXPECT_FALSE(ShowsPicture(pictureArea, "268")) << "Next stayed on the plan page";
    // Back from the untouched password page says that no password was
    // given, and goes back once the message is answered.
    const wxRect area = m_journey->ScreenRect(wizard);
    const wxImage next = m_journey->Capture(area);
    m_journey->Press("alt+b");
    const WindowId noPassword = m_journey->WaitForNewWindow({sheet, wizard});
    ASSERT_NE(noPassword, 0u) << "Back from the empty password page said nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(noPassword)));
    m_journey->KeepScreen("hosting-wizard-back-without-password");
    ASSERT_TRUE(m_journey->Activate(noPassword));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(noPassword));
    ASSERT_TRUE(m_journey->Activate(wizard));
    ASSERT_TRUE(m_journey->WaitForChange(area, next));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(ShowsPicture(pictureArea, "268")) << "Back did not come back to the chosen plan";
    m_journey->KeepScreen("hosting-wizard-plan-kept");

    // On past the password to the site type: a domain the user owns leads
    // to the site-name page, and Back from there to the site type.
    WalkPages(wizard, 1);
    EnterPasswords("pw123456");
    WalkPages(wizard, 1);
    m_journey->KeepScreen("hosting-wizard-site-type");
    const wxImage siteType = m_journey->Capture(area);
    m_journey->Press("alt+u");
    ASSERT_TRUE(m_journey->WaitForChange(area, siteType)) << "the own-domain choice showed nothing";
    const wxImage ownDomain = m_journey->Capture(area);
    WalkPages(wizard, 1);
    m_journey->KeepScreen("hosting-wizard-site-name");
    const wxImage siteName = m_journey->Capture(area);
    m_journey->Press("alt+b");
    ASSERT_TRUE(m_journey->WaitForChange(area, siteName));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(Alike(m_journey->Capture(area), ownDomain))
        << "Back did not show the site type with the own domain chosen";
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not cancel the wizard";
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);

    CIniSettings user;
    user.SetFile(m_world->Path("data/NexloXuCloud/pellamdata/pellam.ini").c_str());
    EXPECT_STREQ(user.GetString("App Strings", "StrTld", ""),
                 "19,com,org,net,cc,biz,info,tv,to,ws,bz,vg,ms,nu,gs,tc,name,ch,co,uk");
}
// A new customer with a domain of their own: past the plan and the
// password, the site type's own-domain choice leads to the site-name page,
// where the typed domain goes to the local peer on Next and a site the
// server does not know goes on to the contact page. Cancel from there
// removes the local entry the name page made.
TEST_F(HostingJourneyTest, ANewCustomerNamesAnOwnDomainAndTheServerIsAsked) {
    namespace fs = std::filesystem;
    const std::string script = m_world->Path("peer-script.txt");
    std::ofstream(script) << "41 config 127.0.0.1\n51 reserved 0 0\n";
    HostPeerProcess::Options options;
    options.log = m_world->Path("peer.log");
    HostPeerProcess peer(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE, script, options);
    const std::string user = m_world->Path("data/NexloXuCloud/pellamdata/");
    fs::create_directories(user);
    std::ofstream(user + "pellam.ini")
        << "[Socket]\nPort Number=" << peer.Port()
        << "\nRetries=1\n[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n[Server Name]\n"
           "Total Name=0\n";

    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    const WindowId sheet = OpenHostingPage();
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet with its hosting page";
    m_journey->Click(m_journey->Within(sheet, kCreatePaidAccountButton));
    const WindowId question = m_journey->WaitForNewWindow({sheet});
    ASSERT_NE(question, 0u) << "Create Paid Account showed nothing";
    WindowId wizard = question;
    if (m_journey->TitleOf(question).find(kWizardTitle) == std::string::npos) {
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
        ASSERT_TRUE(m_journey->Activate(question));
        m_journey->Press("Return");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(question));
        wizard = WaitForWizard();
    }
    ASSERT_NE(wizard, 0u) << "Create Paid Account showed no wizard";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    ASSERT_TRUE(m_journey->Activate(wizard));
    // The welcome page, the plan page with a plan that allows domains, the
    // password and the site type.
    WalkPages(wizard, 1);
    const wxRect pictureArea(m_journey->Within(wizard, kPlanPictureCorner), kPlanPictureSize);
    const wxImage firstPlan = m_journey->Capture(pictureArea);
    m_journey->Click(m_journey->Within(wizard, PlanTab(2)));
    ASSERT_TRUE(m_journey->WaitForChange(pictureArea, firstPlan));
    WalkPages(wizard, 1);
    EnterPasswords("pw123456");
    WalkPages(wizard, 1);
    const wxRect area = m_journey->ScreenRect(wizard);
    const wxImage siteType = m_journey->Capture(area);
    m_journey->Press("alt+u");
    ASSERT_TRUE(m_journey->WaitForChange(area, siteType)) << "the own-domain choice showed nothing";
    WalkPages(wizard, 1);
    m_journey->KeepScreen("hosting-wizard-own-domain-name");

    // The domain typed into the name field (which has the focus), then Next.
    m_journey->Press("ctrl+a");
    m_journey->Type("zebra.com");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-wizard-own-domain-typed");
    const wxImage typed = m_journey->Capture(area);
    m_journey->Press("alt+n");
    ASSERT_TRUE(m_journey->WaitForChange(area, typed)) << "Next on the site name showed nothing";
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-wizard-after-site-name");
    std::ifstream logFile(m_world->Path("peer.log"));
    const std::string log((std::istreambuf_iterator<char>(logFile)),
                          std::istreambuf_iterator<char>());
    // "zebra" in the identity block of the site-name request.
    EXPECT_NE(log.find("command=51 identity="), std::string::npos) << log;
    EXPECT_NE(log.find("7A65627261"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(user + "zebra")) << "Next made no local entry for the name";

    // The contact page's stand-in has no control to take the keys: Cancel
    // by the mouse.
    m_journey->Click(m_journey->Within(wizard, kWizardCancelButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Cancel did not end the wizard";
    EXPECT_FALSE(fs::exists(user + "zebra")) << "Cancel left the name's local entry";
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}
} // namespace
} // namespace gui
