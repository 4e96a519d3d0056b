// A hosting customer's journey: a stored hosting account, the program's
// Publish to Web with the real wizard library, the wizard's sheet over the
// main window, and its Cancel and Finish.
#include "gui/JourneyFixture.h"
#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardPaths.h"
#include "platform/base/NativePath.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "support/HostPeerProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace gui {
namespace {

constexpr const char* kWizardTitle = "NexloXu Publish Wizard";
constexpr const char* kAccount = "mysite";
// Points and areas of the publisher sheet's hosting page and of the plan page.
const wxPoint kHostingTab(232, 22);
const wxPoint kCreatePaidAccountButton(103, 242);
const wxPoint kPlanPictureCorner(160, 82);
const wxSize kPlanPictureSize(460, 180);
const wxPoint kWizardCancelButton(497, 354);

class HostingJourneyTest : public ProgramJourneyTest {
protected:
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        namespace fs = std::filesystem;
        const std::string install = m_world->Path("install/");
        fs::create_directories(install + "Common");
        fs::copy_file(QTLMXRAK_PATH, install + "Common/qtlmxrak.so",
                      fs::copy_options::overwrite_existing);
        for (const char* file : {"pellam.ini", "wizard-secrets.ini"})
            fs::copy_file(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/" + file,
                          install + file, fs::copy_options::overwrite_existing);
        // With overwrite_existing alone a folder's copy would stay empty.
        fs::copy(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/pictures",
                 install + "wizard-pictures",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The published pages' script libraries, as the installation has them.
        const fs::path build = fs::path(QELTOBBIN_PATH).parent_path();
        fs::create_directories(install + "Bin");
        for (const char* script : {"xuhtm25.js", "xusvg25.js"})
            fs::copy_file(build / "Bin" / script, install + "Bin/" + script,
                          fs::copy_options::overwrite_existing);
        MakeStoredAccount(install);
    }

    // The account as the wizard's core stores it: its folder and file with
    // the password, its FTP values in its settings and the registry.
    void MakeStoredAccount(const std::string& install) {
        CIniSettings& ini = GetIniSettings();
        ini = CIniSettings();
        ini.SetFile((install + "pellam.ini").c_str());
        CString dataRoot;
        ASSERT_TRUE(GetPublisherDataDir(dataRoot));
        ASSERT_TRUE(CreateFolderPath(dataRoot, FALSE));
        CAccountData account;
        account.SetDataRoot(dataRoot);
        ASSERT_TRUE(account.SetSiteName(kAccount));
        std::filesystem::create_directories(ToNativePath(account.GetAccountFolder()));
        account.m_password = "pw1234";
        account.m_savePassword = 1;
        BYTE block[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(block));
        ASSERT_TRUE(account.WriteAccountFile(block));
        CAccountIndex index;
        index.Load(dataRoot);
        CAccountEntry* entry = index.Find(kAccount);
        ASSERT_NE(entry, nullptr);
        entry->m_ftpHost = "ftp.zivir.example";
        entry->m_ftpUser = kAccount;
        entry->m_ftpPort = "21";
        entry->m_ftpPassive = "1";
        entry->m_ftpPassword = "pw1234";
        entry->SaveFtpInfo(FALSE, "http://www.zivir.example/mysite");
        ini = CIniSettings();
        ResetRegistryCache();
    }

    // The user copy of the wizard's settings names the account as the last
    // one used, as a run of the wizard that opened it leaves it.
    void NameLastActiveAccount() {
        CString dataRoot;
        CIniSettings& ini = GetIniSettings();
        ini = CIniSettings();
        ini.SetFile((m_world->Path("install/") + "pellam.ini").c_str());
        ASSERT_TRUE(GetPublisherDataDir(dataRoot));
        std::ofstream(ToNativePath(dataRoot + "pellam.ini"))
            << "[Account]\nLastActive=" << kAccount << "\n";
        ini = CIniSettings();
    }

    // Waits for the wizard's sheet to stand still on the screen; 0 when none came.
    WindowId WaitForWizard() {
        const WindowId wizard = m_journey->WaitForWindow(kWizardTitle);
        if (wizard && !m_journey->WaitForStill(m_journey->ScreenRect(wizard)))
            return 0;
        return wizard;
    }

    // Presses Next `pages` times, each time waiting for the new page to show.
    void WalkPages(WindowId wizard, int pages) {
        for (int page = 0; page < pages; ++page) {
            const wxRect area = m_journey->ScreenRect(wizard);
            const wxImage before = m_journey->Capture(area);
            m_journey->Press("alt+n");
            ASSERT_TRUE(m_journey->WaitForChange(area, before)) << "Next showed no other page";
            ASSERT_TRUE(m_journey->WaitForStill(area));
        }
    }

    // Whether the screen shows the wizard's picture file in the area.
    bool ShowsPicture(const wxRect& area, const std::string& picture) {
        const wxImage expected(
            wxString::FromUTF8(m_world->Path("install/wizard-pictures/") + picture + ".png"));
        return Alike(m_journey->Capture(area), expected);
    }

    // Two pictures of one size alike: each channel within a few levels,
    // nearly every pixel.
    static bool Alike(const wxImage& seen, const wxImage& expected) {
        if (!expected.IsOk() || !seen.IsOk() || expected.GetSize() != seen.GetSize())
            return false;
        long differing = 0;
        for (int y = 0; y < seen.GetHeight(); ++y)
            for (int x = 0; x < seen.GetWidth(); ++x)
                if (std::abs(int(seen.GetRed(x, y)) - int(expected.GetRed(x, y))) > 3 ||
                    std::abs(int(seen.GetGreen(x, y)) - int(expected.GetGreen(x, y))) > 3 ||
                    std::abs(int(seen.GetBlue(x, y)) - int(expected.GetBlue(x, y))) > 3)
                    ++differing;
        return differing * 200 < long(seen.GetWidth()) * seen.GetHeight();
    }

    // The middle of a plan tab (0 to 4) in the wizard's window.
    static wxPoint PlanTab(int index) { return wxPoint(160 + 88 * index + 43, 48 + 18); }

    // The sheet stands over the main window, centred on it.
    void ExpectOverTheFrame(WindowId wizard) {
        const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
        const wxRect sheet = m_journey->ScreenRect(wizard);
        EXPECT_TRUE(frame.Contains(sheet)) << "the sheet is not over the main window";
        EXPECT_NEAR(sheet.x + sheet.width / 2, frame.x + frame.width / 2, 40);
        EXPECT_NEAR(sheet.y + sheet.height / 2, frame.y + frame.height / 2, 60);
    }
};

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

    // A free account's opening: five pages with Next, Finish on the last.
    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId again = WaitForWizard();
    ASSERT_NE(again, 0u) << "the second Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(again));
    WalkPages(again, 5);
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

    // The site goes to the wizard's update of that account: its pages
    // (site folder, progress, final), Finish on the last.
    const WindowId update = WaitForWizard();
    ASSERT_NE(update, 0u) << "publishing to the account showed no wizard";
    ExpectOverTheFrame(update);
    ASSERT_TRUE(m_journey->Activate(update));
    WalkPages(update, 2);
    m_journey->KeepScreen("hosting-wizard-update-last-page");
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(update)) << "Finish did not end the update";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    // An account's pages go to a folder of its name in the default site folder.
    const std::string site = m_world->Path("documents/My QEL Projects/Mysite/") + kAccount;
    EXPECT_TRUE(fs::exists(site + "/index.html")) << "the site was not written for the account";

    // The account's profile stays the project's: Publish to Web goes to
    // the wizard at once, and Escape there cancels the upload.
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    ASSERT_TRUE(m_journey->Menu('u', {"w"})) << m_journey->Failure();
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
    EXPECT_EQ(std::string(GetProfileString("LastQTMPublish", kAccount, "")), project);
    EXPECT_TRUE(fs::exists(m_world->Path("data/NexloXuCloud/pellamdata/mysite/_a_c_c_t.dat")));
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
    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "Upgrade Account showed no wizard";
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
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    EXPECT_EQ(storedSize(), "102400");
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

    m_journey->Press("ctrl+p");
    const WindowId sheet = m_journey->WaitForWindow("Publisher");
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    const wxImage profilePage = m_journey->Capture(m_journey->ScreenRect(sheet));
    m_journey->Click(m_journey->Within(sheet, kHostingTab));
    ASSERT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(sheet), profilePage));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("hosting-page-before-paid-account");
    m_journey->Click(m_journey->Within(sheet, kCreatePaidAccountButton));
    // The stored account makes the page ask first; OK goes on.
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
    const wxRect area = m_journey->ScreenRect(wizard);
    const wxImage next = m_journey->Capture(area);
    m_journey->Press("alt+b");
    ASSERT_TRUE(m_journey->WaitForChange(area, next));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(ShowsPicture(pictureArea, "268")) << "Back did not come back to the chosen plan";
    m_journey->KeepScreen("hosting-wizard-plan-kept");

    // On past the password to the site type: a domain the user owns leads
    // to the site-name page, and Back from there to the site type.
    WalkPages(wizard, 2);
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
    m_journey->Press("ctrl+p");
    const WindowId sheet = m_journey->WaitForWindow("Publisher");
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    const wxImage profilePage = m_journey->Capture(m_journey->ScreenRect(sheet));
    m_journey->Click(m_journey->Within(sheet, kHostingTab));
    ASSERT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(sheet), profilePage));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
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
    WalkPages(wizard, 2);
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
