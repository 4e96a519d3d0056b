// The fixture of the hosting customer's journeys: a stored hosting account,
// the local service peer, and the steps that walk the wizard's pages.
#pragma once

#include "gui/JourneyFixture.h"
#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardPaths.h"
#include "platform/base/NativePath.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "support/HostPeerProcess.h"
#include "support/ProcessRun.h"
#include "support/SystemTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace gui {

constexpr const char* kWizardTitle = "NexloXu Publish Wizard";
constexpr const char* kAccount = "mysite";
// Points and areas of the publisher sheet's hosting page and of the plan page.
const wxPoint kHostingTab(232, 22);
const wxPoint kCreatePaidAccountButton(103, 242);
const wxPoint kPlanPictureCorner(160, 82);
const wxSize kPlanPictureSize(460, 180);
const wxPoint kWizardCancelButton(497, 354);

// Where the publisher sheet's Close This Account button and the sheet's
// Close button lie.
const wxPoint kCloseAccountButton(103, 200);
const wxPoint kSheetCloseButton(466, 412);
// Where the wizard's Stop lies while it waits for the service.
const wxPoint kStopButton(532, 388);
// The name of the free account a journey opens, new to the service.
constexpr const char* kNewAccount = "harbour";
// The peer's answers to a free account's opening: the new name is not
// the service's, the account is made, and its FTP parameters.
constexpr const char* kSignUp =
    "51 reserved 0 0\n"
    "46 params 1 0 0 ^cnv_AcctAdd5=3&VirtRC=0&UserMessage=Welcome&"
    "FullSiteUrl=http://www.zivir.example/harbour&\n"
    "43 params 0 0 0 ^cnv_FtpParms=5&FtpHost=ftp.zivir.example&FtpUser=harbour&FtpPort=21&"
    "FtpPassV=1&FtpWebRoot=/&\n";
// Where the contact page puts its country list.
const wxPoint kCountryList(322, 66);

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
        StartPeer(install);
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

    // The hosting servers are the local peer: the shipped settings with its
    // address and port. It answers the configuration, the account check,
    // the upload and the posting state, and keeps what it was sent.
    void StartPeer(const std::string& install, const std::string& upload = "23 chunks\n",
                   const std::string& check = "44 record\n") {
        ServePeer(install, "41 config 127.0.0.1\n" + check + upload + "35 status 1\n" + kSignUp,
                  false);
    }
    // The local peer answers as the script says, one try for each
    // conversation, so that a refusal is not asked again.
    void ServeWith(const std::string& script) {
        ServePeer(m_world->Path("install/"), script, true);
    }
    void ServePeer(const std::string& install, const std::string& script, bool oneTry) {
        m_peer.reset();
        const std::string scriptFile = m_world->Path("peer-script.txt");
        std::ofstream(scriptFile) << script;
        HostPeerProcess::Options options;
        options.log = m_world->Path("peer.log");
        options.store = m_world->Path("peer");
        std::filesystem::create_directories(options.store);
        m_peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                   scriptFile, options);
        std::ifstream shipped(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/pellam.ini");
        std::stringstream text;
        text << shipped.rdbuf();
        std::string settings = text.str();
        const auto replace = [&settings](const std::string& from, const std::string& to) {
            const size_t at = settings.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            settings.replace(at, from.size(), to);
        };
        replace("Port Number=1065", "Port Number=" + std::to_string(m_peer->Port()));
        if (oneTry)
            replace("Retries=5", "Retries=1");
        replace("Total Addr=0", "Total Addr=1\nAdd0=127.0.0.1");
        replace("Total Name=2", "Total Name=0");
        std::ofstream(install + "pellam.ini") << settings;
    }
    // The commands the peer was asked, in order.
    std::vector<std::string> PeerCommands() const {
        std::vector<std::string> commands;
        std::ifstream log(m_world->Path("peer.log"));
        for (std::string line; std::getline(log, line);) {
            const size_t at = line.find(" command=");
            if (at != std::string::npos)
                commands.push_back(line.substr(at + 9, line.find(' ', at + 9) - at - 9));
        }
        return commands;
    }
    std::string PeerLog() const {
        std::ifstream log(m_world->Path("peer.log"));
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

    // The files the peer got in its last upload, after checking that they
    // open with the archive password.
    std::vector<std::string> UploadedFiles() {
        const std::string archive = m_world->Path("peer/upload.zip");
        if (!std::filesystem::exists(archive))
            return {};
        const ProcessRun test = RunProcess({"/usr/bin/unzip", "-P", "TipUpRaz!", "-tq", archive});
        EXPECT_EQ(test.status, 0) << test.output;
        const ProcessRun list = RunProcess({"/usr/bin/unzip", "-Z1", archive});
        std::vector<std::string> names;
        std::istringstream lines(list.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("_a_c_c_t.", 0) != 0)
                names.push_back(line);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Waits for the peer to have kept a completed upload.
    bool WaitForUpload() {
        for (int waited = 0; waited < kJourneyWaitMilliseconds; waited += 100) {
            if (std::filesystem::exists(m_world->Path("peer/upload.zip")))
                return true;
            wxMilliSleep(100);
        }
        return false;
    }

    // How many times the peer was asked the posting state (the final page
    // asks once it shows).
    int PostingQueries() const {
        const std::vector<std::string> commands = PeerCommands();
        return int(std::count(commands.begin(), commands.end(), "35"));
    }
    // The offsets of the chunks the peer was sent, in order.
    std::vector<std::string> ChunkOffsets() {
        std::ifstream log(m_world->Path("peer.log"));
        std::vector<std::string> offsets;
        for (std::string line; std::getline(log, line);) {
            if (line.find(" command=23 ") == std::string::npos)
                continue;
            const size_t at = line.find(" offset=");
            if (at != std::string::npos)
                offsets.push_back(line.substr(at + 8, line.find(' ', at + 8) - at - 8));
        }
        return offsets;
    }
    // Waits for the final page of a send: the peer is asked the posting
    // state once more than `before`.
    bool WaitForFinalPage(int before) {
        for (int waited = 0; waited < kJourneyWaitMilliseconds; waited += 100) {
            if (PostingQueries() > before)
                return true;
            wxMilliSleep(100);
        }
        return false;
    }

    // The notice where the pages go (its Don't tell me again checked, then
    // OK), then the wizard over the main window; 0 when either is missing.
    // The new account's profile keeps no password: the program asks for
    // it before the wizard comes.
    WindowId AfterPublishNotice() {
        return AnswerPublishNotice() && TypeAskedPassword("pw123456") ? WaitForWizard() : 0;
    }
    bool TypeAskedPassword(const std::string& password) {
        const WindowId asked = m_journey->WaitForWindow("Password");
        if (!asked || !m_journey->WaitForStill(m_journey->ScreenRect(asked)) ||
            !m_journey->Activate(asked))
            return false;
        m_journey->Type(password);
        m_journey->Press("Return");
        return m_journey->WaitForWindowClosed(asked);
    }
    bool AnswerPublishNotice() {
        const WindowId where = m_journey->WaitForWindow("Publishing To Web");
        if (!where || !m_journey->Activate(where))
            return false;
        m_journey->Press("Tab");
        m_journey->Press("space");
        m_journey->Press("Tab");
        m_journey->Press("Return");
        return m_journey->WaitForWindowClosed(where);
    }
    // Publish > Publish to Web with the notice told not to come again and
    // the account's password typed: the wizard's site folder page; 0 when
    // none came.
    WindowId PublishToWeb() {
        std::filesystem::remove(m_world->Path("peer/upload.zip"));
        if (!m_journey->Activate(m_journey->Frame()) || !m_journey->Menu('u', {"w"}) ||
            !TypeAskedPassword("pw123456"))
            return 0;
        return WaitForWizard();
    }

    std::unique_ptr<HostPeerProcess> m_peer;

    // The account as the wizard's core stores it: its folder and file with
    // the password, its FTP values in its settings and the registry.
    void MakeStoredAccount(const std::string& install, const char* password = "pw1234") {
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
        account.m_password = password;
        account.m_savePassword = *password ? 1 : 0;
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
        entry->m_ftpPassword = password;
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

    // The program's publishing profiles: the disk site and the stored
    // account's hosting profile, which new projects start on; its password
    // is not kept with the profile.
    void MakeHostingProfile() {
        const std::string file = m_world->Path("data/QELTobbinV2/duvuri.ini");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << "[Status]\nversion=102\ncount=2\n[Profile 0]\nname=Site\n"
                            << "destination=1\nflags=4096\npath=" << m_world->Path("site/")
                            << "\n[Profile 1]\nname=" << kAccount << "\ntype=2\ndestination=4\n"
                            << "flags=4096\npath=" << m_world->Path("hosted/") << "\n";
    }

    // Answers every message box that comes over the known windows with
    // Return, as long as one comes within two seconds of the last; their
    // number.
    int AnswerBoxes(const std::vector<WindowId>& known, const std::string& picture) {
        int answered = 0;
        while (const WindowId box = m_journey->WaitForNewWindow(known, 2000)) {
            if (!m_journey->WaitForStill(m_journey->ScreenRect(box)))
                break;
            m_journey->KeepScreen(picture + "-" + std::to_string(answered + 1));
            m_journey->Activate(box);
            m_journey->Press("Return");
            if (!m_journey->WaitForWindowClosed(box))
                break;
            ++answered;
        }
        return answered;
    }
    // Ctrl+P and the publisher sheet's Zivir Hosting tab, shown and still:
    // the sheet, or 0 when a step showed nothing.
    WindowId OpenHostingPage() {
        m_journey->Press("ctrl+p");
        const WindowId sheet = m_journey->WaitForWindow("Publisher");
        if (!sheet || !m_journey->WaitForStill(m_journey->ScreenRect(sheet)))
            return 0;
        const wxImage profilePage = m_journey->Capture(m_journey->ScreenRect(sheet));
        m_journey->Click(m_journey->Within(sheet, kHostingTab));
        if (!m_journey->WaitForChange(m_journey->ScreenRect(sheet), profilePage) ||
            !m_journey->WaitForStill(m_journey->ScreenRect(sheet)))
            return 0;
        return sheet;
    }
    // Opens the publisher sheet's hosting page and asks to close the
    // account; the program's question is answered OK. The sheet, or 0.
    WindowId AskToCloseTheAccount() {
        const WindowId sheet = OpenHostingPage();
        if (!sheet)
            return 0;
        m_journey->KeepScreen("hosting-close-account-sheet");
        m_journey->Click(m_journey->Within(sheet, kCloseAccountButton));
        const WindowId question = m_journey->WaitForNewWindow({m_journey->Frame(), sheet});
        if (!question || !m_journey->WaitForStill(m_journey->ScreenRect(question)))
            return 0;
        m_journey->KeepScreen("hosting-close-account-question");
        m_journey->Activate(question);
        m_journey->Press("Return");
        return m_journey->WaitForWindowClosed(question) ? sheet : 0;
    }
    void CloseTheSheet(WindowId sheet) {
        ASSERT_TRUE(m_journey->Activate(sheet));
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
        m_journey->Click(m_journey->Within(sheet, kSheetCloseButton));
        ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Close left the sheet open";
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

    // Opens the list at a point of the page with the mouse and picks the
    // entry `downs` steps below the shown one with the keys.
    void PickFromList(WindowId wizard, const wxPoint& list, int downs) {
        const wxRect area = m_journey->ScreenRect(wizard);
        const wxImage closed = m_journey->Capture(area);
        m_journey->Click(m_journey->Within(wizard, list));
        // The list opens over the page (it may cover little of the sheet).
        m_journey->WaitForChange(area, closed, 20, 2000);
        ASSERT_TRUE(m_journey->WaitForStill(area));
        for (int step = 0; step < downs; ++step)
            m_journey->Press("Down");
        m_journey->Press("Return");
        ASSERT_TRUE(m_journey->WaitForStill(area));
    }

    bool WaitForPeerCommand(const std::string& command) {
        for (int waited = 0; waited < kJourneyWaitMilliseconds; waited += 100) {
            const std::vector<std::string> commands = PeerCommands();
            if (std::find(commands.begin(), commands.end(), command) != commands.end())
                return true;
            wxMilliSleep(100);
        }
        return false;
    }

    // A free account's opening from its password page to its final page:
    // the password, a site name the service does not know yet, the contact
    // page (the country from its list, then the names and the e-mail in
    // tab order), the verification page, whose Finish asks for the legal
    // agreement: Agree, and the peer makes the account; the send page with
    // no site to send goes on to the final page by itself.
    void OpenAFreeAccount(WindowId wizard, const std::string& shots = "") {
        const wxRect area = m_journey->ScreenRect(wizard);
        EnterPasswords("pw123456");
        WalkPages(wizard, 1);
        if (!shots.empty())
            m_journey->KeepScreen(shots + "-site-name");
        m_journey->Press("ctrl+a");
        m_journey->Type(kNewAccount);
        ASSERT_TRUE(m_journey->WaitForStill(area));
        WalkPages(wizard, 1);
        ASSERT_TRUE(WaitForPeerCommand("51")) << "the site name was not asked";
        if (!shots.empty())
            m_journey->KeepScreen(shots + "-contact-page-empty");
        PickFromList(wizard, kCountryList, 1);
        for (const char* text : {"Pat", "Example", "pat@example.com"}) {
            m_journey->Press("Tab");
            m_journey->Type(text);
        }
        ASSERT_TRUE(m_journey->WaitForStill(area));
        if (!shots.empty())
            m_journey->KeepScreen(shots + "-contact-page");
        WalkPages(wizard, 1);
        if (!shots.empty())
            m_journey->KeepScreen(shots + "-verify-page");
        m_journey->Press("alt+f");
        const WindowId terms = m_journey->WaitForWindow("Terms of Service");
        ASSERT_NE(terms, 0u) << "Finish did not ask for the legal agreement";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(terms)));
        if (!shots.empty())
            m_journey->KeepScreen(shots + "-legal-agreement");
        ASSERT_TRUE(m_journey->Activate(terms));
        m_journey->Press("alt+a");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(terms)) << "Agree did not close the agreement";
        ASSERT_TRUE(WaitForPeerCommand("46")) << "no account was asked for";
        ASSERT_TRUE(WaitForPeerCommand("35")) << "the final page did not ask the posting state";
        ASSERT_TRUE(m_journey->Activate(wizard));
        ASSERT_TRUE(m_journey->WaitForStill(area));
    }

    // Ctrl+P, the Zivir Hosting tab and Create Paid Account (OK to the
    // stored account's question): the wizard on its welcome page, and the
    // publisher sheet behind it.
    void OpenPaidSignUp(WindowId& sheet, WindowId& wizard) {
        sheet = OpenHostingPage();
        ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet with its hosting page";
        m_journey->KeepScreen("hosting-page-before-paid-account");
        m_journey->Click(m_journey->Within(sheet, kCreatePaidAccountButton));
        // The stored account makes the page ask first; OK goes on.
        const WindowId question = m_journey->WaitForNewWindow({sheet});
        ASSERT_NE(question, 0u) << "Create Paid Account showed nothing";
        wizard = question;
        if (m_journey->TitleOf(question).find(kWizardTitle) == std::string::npos) {
            ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
            ASSERT_TRUE(m_journey->Activate(question));
            m_journey->Press("Return");
            ASSERT_TRUE(m_journey->WaitForWindowClosed(question));
            wizard = WaitForWizard();
        }
    }

    // Types the password into both fields of the password page (the first
    // has the focus), replacing what they held.
    void EnterPasswords(const std::string& password) {
        m_journey->Press("ctrl+a");
        m_journey->Type(password);
        m_journey->Press("Tab");
        m_journey->Press("ctrl+a");
        m_journey->Type(password);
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

} // namespace gui
