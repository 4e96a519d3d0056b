// The wizard's opening, send and final pages in this process: the welcome
// page's offers line, the site folder page's verdicts and what its Next
// records, Stop during the first contact, and the pages' pictures.
#include "gui/GuiHarness.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardCall.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/ui/Congrats.h"
#include "hostwizard/ui/OpenAccount.h"
#include "hostwizard/ui/OpenWelcome.h"
#include "hostwizard/ui/SendProgress.h"
#include "hostwizard/ui/WizardSheet.h"
#include "support/HostPeerProcess.h"
#include "support/SystemTestSupport.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using gui::RunFor;
using wizardui::ButtonOf;

// Runs the real wizard sheet and compares what its pages show and record with tables of cases.
// ShowWizardFor makes the frame first and then the wizard over a given folder, while tests that
// need no folder of their own take the fixture's ShowWizard. StartPeer comes before the sheet in
// each test that uses it, because it writes the settings that name the peer's port. Tests that
// build a sheet for each row drop the wizard and then the frame at the end of the pass, so a page
// or wizard reference must not outlive its row.
class WizardPagesTest : public wizardui::WizardWindowTest {
protected:
    // The sheet of the mode over a site folder, shown on its first page.
    CAcctWizard& ShowWizardFor(int mode, const std::string& folder) {
        m_frame = std::make_unique<CWizardCallFrame>();
        // The helper returns a reference, and googletest's fatal assertions need a void function,
        // so a failed step is recorded here and the code carries on.
        EXPECT_TRUE(m_frame->Build());
        m_wizard =
            std::make_unique<CAcctWizard>(m_owner, folder.c_str(), mode, SendraInstance(1), "", 0);
        EXPECT_TRUE(m_wizard->CreateSheet(m_owner, "NexloXu Publish Wizard"));
        EXPECT_TRUE(m_wizard->BuildPages(FALSE, mode, FALSE));
        // The first page is made active before Show, so the sheet comes up with it in place.
        m_wizard->SetActivePage(0);
        m_wizard->CentreOnParent();
        m_wizard->Show();
        RunFor(200);
        return *m_wizard;
    }

    // The local peer with the script, and the wizard's user settings
    // pointing at it.
    void StartPeer(const std::string& script) {
        // The script has to be on disk before the peer is made, since the peer is given only its
        // path.
        WriteTextFile(m_folder.Path("script.txt"), script);
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        m_peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                   m_folder.Path("script.txt"), options);
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        std::filesystem::create_directories(user);
        // The port is asked of the peer object, so this file can be written only once the peer
        // exists. The address list has the single entry Add0, the loopback address, and the name
        // list is empty.
        WriteTextFile(user + "pellam.ini",
                      "[Socket]\nPort Number=" + std::to_string(m_peer->Port()) +
                          "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                          "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
    }

    // Returns a marker text when the page lacks the control, so a failed comparison prints that
    // instead of the test reading through a null pointer.
    static wxString TextOf(wxWindow& page, int id) {
        wxWindow* control = page.FindWindow(id);
        return control ? control->GetLabel() : wxString("(no control)");
    }

    // Held by the fixture so that the peer outlives StartPeer and stays for the whole test body.
    std::unique_ptr<HostPeerProcess> m_peer;
};

TEST_F(WizardPagesTest, TheWelcomeOffersLineFollowsEnableOffersElseTheApplicationId) {
    // A 1, even with spaces around it, shows the line for AppId 19, which does not show it with a
    // 2. A 0 hides it for AppId 12, which otherwise shows it. A 2 or an empty value leaves the
    // matter to the id: 12 shows the line, while 19, 20 and 29 do not.
    const struct {
        const char* enableOffers;
        int appId;
        bool shown;
    } cases[] = {{" 1 ", 19, true}, {"0", 12, false}, {"2", 19, false}, {"2", 12, true},
                 {"", 20, false},   {"", 29, false},  {"", 12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("EnableOffers '") + c.enableOffers + "', AppId " +
                     std::to_string(c.appId));
        // The shipped settings with the two values changed in place.
        std::string settings = m_shippedSettings;
        // The lengths 8 and 14 are those of the searched texts, "AppId=12" and "EnableOffers=2".
        // If the shipped settings stop holding either text, find returns npos and replace throws,
        // so a change there must be followed here.
        settings.replace(settings.find("AppId=12"), 8, "AppId=" + std::to_string(c.appId));
        settings.replace(settings.find("EnableOffers=2"), 14,
                         std::string("EnableOffers=") + c.enableOffers);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the wizard is made.
        std::ofstream(m_folder.Path("install/pellam.ini")) << settings;
        // The last run wrote its values into the user's copy, which comes first.
        std::filesystem::remove(m_folder.Path("data/NexloXuCloud/pellamdata/pellam.ini"));
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
        CWizardPage* page = wizard.GetPage(wizard.GetActiveIndex());
        ASSERT_NE(dynamic_cast<COpenWelcome*>(page), nullptr)
            << "the first page is not the welcome";
        // The button and its line go together, and when they are hidden they must be disabled too.
        for (int id : {COpenWelcome::kOffersButton, COpenWelcome::kOffersLine}) {
            EXPECT_EQ(page->FindWindow(id)->IsShown(), c.shown) << id;
            EXPECT_EQ(page->FindWindow(id)->IsEnabled(), c.shown) << id;
        }
        // The plans line is always there; Back shows disabled, Cancel reads Exit.
        EXPECT_TRUE(page->FindWindow(COpenWelcome::kPlansButton)->IsShown());
        EXPECT_TRUE(ButtonOf(wizard, WizardControl::back)->IsShown());
        EXPECT_FALSE(ButtonOf(wizard, WizardControl::back)->IsEnabled());
        EXPECT_EQ(ButtonOf(wizard, WizardControl::cancel)->GetLabel(), "E&xit");
        m_wizard.reset();
        m_frame.reset();
    }
}

TEST_F(WizardPagesTest, TheSiteFolderPageSaysWhatTheFolderHoldsAndNextRecordsIt) {
    namespace fs = std::filesystem;
    StartPeer("41 config 127.0.0.1\n");
    const std::string plain = m_folder.Path("plain");
    // This folder gets two files named index, so the last row can tell which of them is taken as
    // the home page.
    const std::string both = m_folder.Path("both");
    const std::string file = m_folder.Path("a-file.txt");
    fs::create_directories(plain);
    WriteTextFile(plain + "/about.html", "<html></html>");
    fs::create_directories(both);
    WriteTextFile(both + "/index.svg", "<svg/>");
    WriteTextFile(both + "/index.htm", "<html></html>");
    WriteTextFile(file, "text");
    // The first two rows must hold the user on the page. A folder without a home page only brings
    // a warning: Next still goes through and records an empty file name. With both index files
    // present, index.htm is the one recorded.
    const struct {
        const char* name;
        std::string folder;
        const char* verdictStart;
        bool moves;
        const char* homePage; // the file name Next records
    } cases[] = {
        {"a missing folder", m_folder.Path("missing"), "This folder doesn't exist", false, ""},
        {"a file", file, "You entered a file name", false, ""},
        {"no home page", plain, "Warning! This folder does not contain", true, ""},
        {"index.htm beside index.svg", both, "Click the Next button below", true, "index.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAcctWizard& wizard = ShowWizardFor(SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH, c.folder);
        const int index = wizard.GetRoleIndex(PageRole::siteFolder);
        // Fatal, because the index is used right away to activate and fetch the page.
        ASSERT_GE(index, 0);
        wizard.SetActivePage(index);
        RunFor(100);
        auto* page = dynamic_cast<COpenAccount*>(wizard.GetPage(index));
        ASSERT_NE(page, nullptr);
        // Only the start of the verdict is compared; on failure the whole text is printed.
        EXPECT_TRUE(TextOf(*page, COpenAccount::kVerdict).StartsWith(c.verdictStart))
            << TextOf(*page, COpenAccount::kVerdict);
        // Only the heading and the description show.
        for (int id : {COpenAccount::kFolderEdit, COpenAccount::kBrowse, COpenAccount::kSubfolders,
                       COpenAccount::kHomePageButton})
            EXPECT_FALSE(page->FindWindow(id)->IsShown()) << id;
        // The page's handler is called directly in place of a click. A result of 0 lets the wizard
        // move on and any other holds it on the page. The call must precede the account checks,
        // because it is what records the folder.
        EXPECT_EQ(page->OnWizardNext() == 0, c.moves);
        const CAccountData& account = wizard.GetData()->m_account;
        if (c.moves) {
            EXPECT_EQ(std::string(account.GetSiteFolder()), c.folder);
            EXPECT_EQ(account.m_siteType, 1);
            const std::string home(account.m_homePagePath);
            // The path is kept in the wizard's own notation.
            const size_t name = home.find_last_of("\\/");
            EXPECT_EQ(name == std::string::npos ? home : home.substr(name + 1), c.homePage) << home;
        }
        EXPECT_FALSE(wizard.IsBusy());
        // The wizard goes before the frame, the reverse of the order in which ShowWizardFor makes
        // them.
        m_wizard.reset();
        m_frame.reset();
    }
}

TEST_F(WizardPagesTest, StopDuringTheFirstContactKeepsTheWelcomeAndGivesItsButtonsBack) {
    StartPeer("41 delay=3000 config 127.0.0.1\n");
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    // Queued ahead of the click, because the question comes up while the Next handler is still
    // running.
    m_ui.QueueAnswer(IDYES); // the question whether to stop
    wxTimer click;
    bool clicked = false;
    // The timer repeats, so a tick that comes before Stop is on the screen just returns and the
    // next one tries again. After the click it stops itself, so Stop is clicked once.
    click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxButton* stop = wizard.GetStatusPane()->StopButton();
        if (!stop->IsShownOnScreen())
            return;
        wxUIActionSimulator simulator;
        simulator.MouseMove(stop->GetScreenRect().GetPosition() + wxPoint(10, 6));
        simulator.MouseClick();
        clicked = true;
        click.Stop();
    });
    gui::RunSteps({[&] {
        // Started before Next is sent, because ProcessEvent returns only when the handler is done
        // and the click must come in the meantime.
        click.Start(400);
        wxCommandEvent next(wxEVT_BUTTON, WizardControl::next);
        ButtonOf(wizard, WizardControl::next)->GetEventHandler()->ProcessEvent(next);
    }});
    // Without this check the test could pass on a contact that ended by itself, with Stop never
    // clicked.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(wizard.GetActiveIndex(), 0) << "Stop moved the wizard on";
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_FALSE(wizard.GetStatusPane()->StopButton()->IsShown());
    EXPECT_TRUE(ButtonOf(wizard, WizardControl::next)->IsEnabled());
    EXPECT_TRUE(ButtonOf(wizard, WizardControl::cancel)->IsEnabled());
    // Back was disabled on the welcome page before, so giving the buttons back must not enable it.
    EXPECT_FALSE(ButtonOf(wizard, WizardControl::back)->IsEnabled());
}

TEST_F(WizardPagesTest, TheFinalPageShowsTheChosenCompletionAndOnlyFinish) {
    StartPeer("41 config 127.0.0.1\n35 status 1\n");
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    const struct {
        UINT completion;
        const char* message; // the start of the page's text
    } cases[] = {{211, "\n\nYour website has been copied to the servers."},
                 {265, "\n\nNo need to update your web site"},
                 {0, ""}};
    const int final = wizard.GetRoleIndex(PageRole::final);
    ASSERT_GE(final, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completion);
        // Set before the jump, so the final page finds the id of this row when it is entered.
        wizard.GetData()->m_completionId = c.completion;
        wizard.GoToPage(PageRole::final);
        RunFor(300);
        CWizardPage& page = *wizard.GetPage(final);
        const wxString text = TextOf(page, CCongrats::kOutcome);
        EXPECT_TRUE(text.StartsWith(c.message)) << text;
        EXPECT_FALSE(page.FindWindow(CCongrats::kMoreInfo)->IsShown());
        EXPECT_FALSE(page.FindWindow(CCongrats::kFax)->IsShown());
        EXPECT_TRUE(ButtonOf(wizard, WizardControl::finish)->IsShown());
        for (int id : {WizardControl::back, WizardControl::next, WizardControl::cancel})
            EXPECT_FALSE(ButtonOf(wizard, id)->IsShown()) << id;
        // Leaves the final page, so the next row enters it afresh with its own id.
        wizard.GoToPage(PageRole::progress);
        RunFor(60);
    }
}

TEST_F(WizardPagesTest, ThePagesLookAsTheirPictures) {
    namespace fs = std::filesystem;
    StartPeer("41 config 127.0.0.1\n35 status 1\n");
    const std::string site = m_folder.Path("site");
    fs::create_directories(site);
    WriteTextFile(site + "/index.html", "<html></html>");
    // Only the final page needs a completion id; 211 is the one whose text says the website was
    // copied.
    const struct {
        const char* picture;
        int mode;
        PageRole role;
        UINT completion;
    } pages[] = {
        {"wizard-page-welcome.png", SENDRA_MODE_OPEN_ACCOUNT, PageRole::welcome, 0},
        {"wizard-page-site-folder.png", SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH, PageRole::siteFolder,
         0},
        // The page as it shows before the send starts.
        {"wizard-page-send.png", SENDRA_MODE_UPDATE_SITE, PageRole::progress, 0},
        {"wizard-page-final.png", SENDRA_MODE_UPDATE_SITE, PageRole::final, 211},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.picture);
        CAcctWizard& wizard = ShowWizardFor(page.mode, site);
        wizard.GetData()->m_completionId = page.completion;
        // The send itself is the journeys'.
        if (CWizardPage* send = wizard.GetPage(wizard.GetRoleIndex(PageRole::progress)))
            send->Bind(QEL_SEND_DATA, [](wxCommandEvent&) {});
        wizard.GoToPage(page.role);
        RunFor(400);
        // A jump to a role that the mode's list lacks leaves the active page as it was, so this
        // stops the test before a wrong page is compared with the picture.
        ASSERT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(page.role));
        EXPECT_TRUE(gui::MatchesScreenshot(gui::CaptureWindow(&wizard), page.picture));
        m_wizard.reset();
        m_frame.reset();
    }
}

} // namespace
