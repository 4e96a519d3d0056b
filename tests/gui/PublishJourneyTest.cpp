// A user's journey through Publish Project: Ctrl+P opens the publisher
// sheet, the user chooses files on disk, SVG and a folder of their own and
// presses Publish, which writes both pages of the project; the progress
// window shows the run's log, which the user copies, and Close gives the
// main window back. The folder holds what a disk
// publish of the project makes, the log reads as it did (its time masked)
// and the saved project keeps the chosen format.
#include "gui/JourneyFixture.h"

#include "ftp/VsftpdServer.h"

#include "publish/ExportProfiles.h"
#include "support/GoldenText.h"
#include "support/ProcessRun.h"
#include "support/TestPaths.h"
#include "ui/WxText.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace gui {
namespace {

// Where the controls lie in the windows' client areas, as the pinned theme
// and font lay them out (PublishWindowsTest's golden pictures pin them). The
// program finds the hosting wizard library beside it, so the destinations
// hold the Zivir Hosting row and what follows them lies one row lower.
const wxPoint kDiskRadio(25, 108);
const wxPoint kSvgRadio(94, 185);
const wxPoint kFolderEdit(169, 240);
const wxPoint kPublishButton(573, 412);
const wxPoint kCopyButton(83, 413);
const wxPoint kCloseButton(504, 413);

// The SVG output bit of the project's output flags.
constexpr long kOutputSvgBit = 0x800000;

std::string ReadClipboard() {
    std::string text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    return text;
}

// The log with the journey's own folder and the run's clock taken out.
std::string MaskedLog(std::string log, const std::string& work) {
    for (size_t at = log.find(work); at != std::string::npos; at = log.find(work, at))
        log.replace(at, work.size(), "<work>");
    static const std::regex clock(
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}");
    log = std::regex_replace(log, clock, "<time>");
    log = std::regex_replace(log, std::regex("\r\n"), "\n");
    // The transfer library's version line is the machine's.
    log = std::regex_replace(log, std::regex("(^|\n)libcurl/[^\n]*"), "$1<transfer library>");
    if (!log.empty() && log.back() != '\n')
        log += '\n';
    return log;
}

// The files below `folder`, relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
    std::set<std::string> files;
    if (!std::filesystem::exists(folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(std::filesystem::relative(entry.path(), folder).string());
    return files;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

using PublishJourneyTest = ProgramJourneyTest;

TEST_F(PublishJourneyTest, ADiskPublishThroughTheSheetFillsTheFolderAndTheLog) {
    std::filesystem::create_directories(m_journey->WorkFolder());
    const std::string project = m_journey->WorkPath("site.qel");
    {
        const std::string made =
            SaveOnePageProject("made.qel", RECT{0, 0, 400, 300}, [](CQELScene* page) {
                AddBoxObject(page, RECT{40, 40, 160, 120}, RGB(40, 120, 200));
                // A second page: the run publishes the whole project.
                CQELScene* second = AddProjectPage("About");
                second->SetPageRect(RECT{0, 0, 400, 300});
                SetPlainBackground(second, RGB(255, 255, 255));
                AddBoxObject(second, RECT{200, 100, 320, 220}, RGB(200, 80, 40));
            });
        ASSERT_FALSE(HasFailure());
        std::filesystem::copy_file(made, project);
    }
    const std::string site = m_journey->WorkPath("site");
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();

    m_journey->Press("ctrl+p");
    const WindowId sheet = m_journey->WaitForWindow("Publisher");
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Click(m_journey->Within(sheet, kDiskRadio));
    m_journey->Click(m_journey->Within(sheet, kSvgRadio));
    m_journey->Click(m_journey->Within(sheet, kFolderEdit));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Press("End");
    m_journey->Press("shift+Home");
    m_journey->Type(site);
    m_journey->Press("Tab");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Click(m_journey->Within(sheet, kPublishButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Publish left the sheet open";

    const WindowId progress = m_journey->WaitForWindow("Export Progress");
    ASSERT_NE(progress, 0u) << "the run showed no progress window";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(progress)));
    m_journey->Click(m_journey->Within(progress, kCopyButton));
    std::string log;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kJourneyWaitMilliseconds);
    while ((log = ReadClipboard()).find("Summary") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TEXT_MATCHES_GOLDEN(MaskedLog(log, m_journey->WorkFolder()),
                               FixtureFile("gui/publish-journey-log.txt"));
    m_journey->Click(m_journey->Within(progress, kCloseButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(progress)) << "Close left the progress window";
    // The main window answers its menus again.
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();

    // The folder holds what a disk publish of the project makes.
    const std::string reference = m_journey->WorkPath("reference");
    const ProcessRun run = RunProcess({QELTOOL_PATH, "publish", project, reference, "--svg"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::set<std::string> made = FilesBelow(reference);
    const std::set<std::string> published = FilesBelow(site);
    ASSERT_FALSE(made.empty());
    for (const char* page : {"Home.svg", "About.svg"})
        EXPECT_TRUE(made.count(page)) << page << " is not among the project's pages";
    for (const std::string& file : made) {
        ASSERT_TRUE(published.count(file)) << file << " is missing from the published folder";
        if (file.size() > 4 && file.substr(file.size() - 4) == ".svg") {
            EXPECT_EQ(FileText(site + "/" + file), FileText(reference + "/" + file)) << file;
        }
    }

    // The project was saved with the chosen format.
    m_journey->Press("ctrl+s");
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    const std::string dump = QelToolDump(project);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dump, match, std::regex("\"outputFlags\":(\\d+)"))) << dump;
    EXPECT_NE(std::stol(match[1]) & kOutputSvgBit, 0) << "SVG chosen in the sheet";
}

// Where the FTP/FTPS page's controls lie in the sheet's client area.
const wxPoint kFtpRadio(25, 86);
const wxPoint kFtpTab(100, 20);
const wxPoint kHostEdit(200, 150);
const wxPoint kApplyButton(376, 412);

// The user opens the FTP/FTPS page from the Profile page's tab, types the
// server's address as a browser shows it and applies: the page takes the
// "ftp://" prefix and the login out of the host and says so, and the
// profile file keeps the server, FTP as the destination, and no password.
TEST_F(PublishJourneyTest, TheFtpPageKeepsTheServerNameOfATypedAddress) {
    std::filesystem::create_directories(m_journey->WorkFolder());
    const std::string project = SaveOnePageProject("ftp.qel", RECT{0, 0, 400, 300});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();

    m_journey->Press("ctrl+p");
    const WindowId sheet = m_journey->WaitForWindow("Publisher");
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Click(m_journey->Within(sheet, kFtpRadio));
    std::vector<WindowId> known = m_journey->Windows();
    m_journey->Click(m_journey->Within(sheet, kFtpTab));
    // The FTP tab's one-time tip.
    const WindowId tip = m_journey->WaitForNewWindow(known);
    if (tip != 0 && tip != sheet) {
        m_journey->KeepScreen("publish-ftp-tab-tip");
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(tip)) << "the tip stayed open";
        // The desktop may hand the keyboard to the main window as the tip
        // goes; the user's next click is on the sheet's field anyway.
        ASSERT_TRUE(m_journey->Activate(sheet));
    }
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("publish-ftp-page");
    // The keys wait for the field's focus ring: sent sooner, they went to
    // the field that had the focus before the click.
    const wxPoint hostField = m_journey->Within(sheet, kHostEdit);
    const wxRect field(hostField.x - 40, hostField.y - 12, 80, 24);
    const wxImage unfocused = m_journey->Capture(field);
    m_journey->Click(hostField);
    ASSERT_TRUE(m_journey->WaitForChange(field, unfocused)) << "the host field took no focus";
    m_journey->Press("End");
    m_journey->Press("shift+Home");
    known = m_journey->Windows();
    m_journey->Type("FTP://");
    const WindowId prefix = m_journey->WaitForNewWindow(known);
    ASSERT_NE(prefix, 0u) << "the prefix was taken without a word";
    m_journey->KeepScreen("publish-ftp-host-message");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(prefix));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Type("bob:secret@ftp.site.test");
    known = m_journey->Windows();
    m_journey->Press("Tab");
    const WindowId login = m_journey->WaitForNewWindow(known);
    ASSERT_NE(login, 0u) << "the login was taken out of the host without a word";
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(login));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Click(m_journey->Within(sheet, kApplyButton));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("publish-ftp-page-applied");
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Close left the sheet open";

    const std::string profiles = FileText(GetExportProfilesFilePath().GetString());
    EXPECT_NE(profiles.find("ftp.site.test"), std::string::npos) << profiles;
    EXPECT_EQ(profiles.find("ftp://"), std::string::npos) << profiles;
    EXPECT_EQ(profiles.find("secret"), std::string::npos) << "the login stayed in the host";
    EXPECT_NE(profiles.find("destination=2"), std::string::npos) << profiles;

    m_journey->Press("ctrl+s");
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    const std::string dump = QelToolDump(project);
    EXPECT_NE(dump.find("\"pages\""), std::string::npos) << dump;
}

// More of the FTP/FTPS page, and the browser's window as the pinned theme
// lays it out.
const wxPoint kUserEdit(221, 188);
const wxPoint kPasswordEdit(221, 218);
const wxPoint kShowAdvancedCheck(26, 288);
// Browse, once Show Advanced has widened the page's left column.
const wxPoint kBrowseButton(401, 88);
const wxPoint kBrowserFirstFolder(40, 97);
const wxPoint kBrowserOkButton(393, 344);
// OK of the run's "Publishing To Web" notice.
const wxPoint kPublishingToWebOk(487, 214);

// The user fills in a server of their own on the FTP/FTPS page (FTP, its
// port behind Show Advanced), presses Browse, accepts the server's login
// folder, opens the folder "site" in the server's list and takes it with
// OK: the page's remote folder and the profile file then name it. Publish
// then sends the project's page there, as the run's log says.
TEST_F(PublishJourneyTest, BrowseOnTheFtpPageChoosesTheRemoteFolderAndPublishSendsTheSiteThere) {
    VsftpdServer server;
    const std::string why = server.Start();
    ASSERT_TRUE(why.empty()) << "the FTP server could not start: " << why;
    server.MakeFolder("site/www");
    std::filesystem::create_directories(m_journey->WorkFolder());
    const std::string project = SaveOnePageProject("browse.qel", RECT{0, 0, 400, 300});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();

    m_journey->Press("ctrl+p");
    const WindowId sheet = m_journey->WaitForWindow("Publisher");
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Click(m_journey->Within(sheet, kFtpRadio));
    std::vector<WindowId> known = m_journey->Windows();
    m_journey->Click(m_journey->Within(sheet, kFtpTab));
    const WindowId tip = m_journey->WaitForNewWindow(known);
    if (tip != 0 && tip != sheet) {
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(tip)) << "the tip stayed open";
    }
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    const auto typeInto = [this, sheet](const wxPoint& edit, const std::string& text) {
        m_journey->Click(m_journey->Within(sheet, edit));
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
        m_journey->Press("ctrl+a");
        m_journey->Type(text);
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    };
    typeInto(kHostEdit, server.Address());
    typeInto(kUserEdit, server.User());
    typeInto(kPasswordEdit, VsftpdServer::kPassword);
    // Save Password, then the connection type: FTP, the entry above FTPS.
    m_journey->Press("Tab");
    m_journey->Press("Tab");
    m_journey->Press("Up");
    m_journey->Click(m_journey->Within(sheet, kShowAdvancedCheck));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    // The port edit follows the check.
    m_journey->Press("Tab");
    m_journey->Press("ctrl+a");
    m_journey->Type(std::to_string(server.Port()));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("publish-ftp-page-filled");

    known = m_journey->Windows();
    m_journey->Click(m_journey->Within(sheet, kBrowseButton));
    // No remote folder yet: the server's login folder is offered first.
    const WindowId offer = m_journey->WaitForNewWindow(known);
    ASSERT_NE(offer, 0u) << "Browse showed nothing";
    ASSERT_EQ(m_journey->TitleOf(offer).find("FTP Server Directory"), std::string::npos)
        << "the login folder was taken unasked";
    m_journey->Press("Return");
    const WindowId browser = m_journey->WaitForWindow("FTP Server Directory");
    ASSERT_NE(browser, 0u) << "no server directory window";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(browser)));
    m_journey->KeepScreen("publish-ftp-browser-top");
    const wxImage top = m_journey->Capture(m_journey->ScreenRect(browser));
    m_journey->Click(m_journey->Within(browser, kBrowserFirstFolder));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(browser)));
    const wxImage selected = m_journey->Capture(m_journey->ScreenRect(browser));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(browser), selected))
        << "the folder's listing did not show";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(browser)));
    m_journey->KeepScreen("publish-ftp-browser-site");
    m_journey->Click(m_journey->Within(browser, kBrowserOkButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(browser)) << "OK left the browser open";

    ASSERT_TRUE(m_journey->Activate(sheet));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("publish-ftp-page-browsed");
    const wxImage browsed = m_journey->Capture(m_journey->ScreenRect(sheet));
    m_journey->Click(m_journey->Within(sheet, kApplyButton));
    ASSERT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(sheet), browsed))
        << "Apply changed nothing on the sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    const std::string profiles = FileText(GetExportProfilesFilePath().GetString());
    EXPECT_TRUE(std::regex_search(profiles, std::regex("ftpdir=/site\r?\n"))) << profiles;
    EXPECT_EQ(profiles.find(VsftpdServer::kPassword), std::string::npos)
        << "the password was not to be saved";

    known = m_journey->Windows();
    m_journey->Click(m_journey->Within(sheet, kPublishButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Publish left the sheet open";
    // The run says where the pages go before its progress window shows.
    WindowId progress = 0;
    for (int window = 0; window < 4 && progress == 0; ++window) {
        const WindowId shown = m_journey->WaitForNewWindow(known);
        ASSERT_NE(shown, 0u) << "the run showed nothing";
        const std::string title = m_journey->TitleOf(shown);
        if (title.find("Export Progress") != std::string::npos) {
            progress = shown;
            break;
        }
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(shown)));
        m_journey->KeepScreen("publish-ftp-asked-" + std::to_string(window));
        if (title.find("Publishing To Web") != std::string::npos) {
            m_journey->Click(m_journey->Within(shown, kPublishingToWebOk));
        } else {
            m_journey->Press("Return");
        }
        ASSERT_TRUE(m_journey->WaitForWindowClosed(shown)) << title << " stayed open";
    }
    ASSERT_NE(progress, 0u) << "the run showed no progress window";
    // Connecting, the run asks for the password that was not saved.
    const WindowId password = m_journey->WaitForWindow("Password");
    ASSERT_NE(password, 0u) << "the run did not ask for the password";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(password)));
    m_journey->KeepScreen("publish-ftp-password");
    m_journey->Type(VsftpdServer::kPassword);
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(password)) << "the password prompt stayed";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(progress)));
    std::string log;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kJourneyWaitMilliseconds);
    do {
        m_journey->Click(m_journey->Within(progress, kCopyButton));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        log = ReadClipboard();
    } while (log.find("Summary") == std::string::npos && std::chrono::steady_clock::now() < end);
    m_journey->KeepScreen("publish-ftp-progress");
    EXPECT_NE(log.find("Transfer completed without errors!"), std::string::npos) << log;
    EXPECT_EQ(log.find(VsftpdServer::kPassword), std::string::npos) << "the password in the log";
    EXPECT_TRUE(std::filesystem::exists(server.Root() + "/site/Home.html"))
        << "the page on the server; the log: " << log;
    m_journey->Click(m_journey->Within(progress, kCloseButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(progress)) << "Close left the progress window";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();

    const std::string after = FileText(GetExportProfilesFilePath().GetString());
    EXPECT_NE(after.find("address=" + server.Address()), std::string::npos) << after;
    EXPECT_NE(after.find("port=" + std::to_string(server.Port())), std::string::npos) << after;
    EXPECT_NE(after.find("sslchoice=2"), std::string::npos) << "FTP chosen: " << after;

    m_journey->Press("ctrl+s");
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    const std::string dump = QelToolDump(project);
    EXPECT_NE(dump.find("\"pages\""), std::string::npos) << dump;
}

// Where the Zivir Hosting tab and its Special Offers button lie.
const wxPoint kHostingTab(232, 22);
const wxPoint kSpecialOffersButton(103, 284);

// With the hosting wizard library beside the program the sheet has its
// Zivir Hosting page: without an account it says so first, and Special
// Offers hands the desktop's opener the maker's hosting offers page.
TEST_F(PublishJourneyTest, TheZivirHostingPageOpensTheSpecialOffers) {
    std::filesystem::create_directories(m_journey->WorkFolder());
    const std::string project = SaveOnePageProject("hosting.qel", RECT{0, 0, 400, 300});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    ClearOpenerLog();

    m_journey->Press("ctrl+p");
    const WindowId sheet = m_journey->WaitForWindow("Publisher");
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    const wxImage profilePage = m_journey->Capture(m_journey->ScreenRect(sheet));
    m_journey->Click(m_journey->Within(sheet, kHostingTab));
    ASSERT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(sheet), profilePage))
        << "the Zivir Hosting tab showed nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("publish-hosting-page");
    m_journey->Click(m_journey->Within(sheet, kSpecialOffersButton));
    ASSERT_TRUE(WaitForOpener("/referrer/host_offers.php?app=", kJourneyWaitMilliseconds))
        << "the opener got: " << OpenerLog();
    EXPECT_NE(OpenerLog().find("https://www.plenwick.example/referrer/host_offers.php?app="),
              std::string::npos)
        << OpenerLog();
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Escape left the sheet open";

    m_journey->Press("ctrl+s");
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    const std::string dump = QelToolDump(project);
    EXPECT_NE(dump.find("\"pages\""), std::string::npos) << dump;
}

} // namespace
} // namespace gui
