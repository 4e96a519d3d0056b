// The account-management pages in the sheet on the screen: the operation
// page building the pages of the chosen mode, and the site selection page
// without a stored site.
#include "gui/GuiHarness.h"
#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PasswordPage.h"
#include "hostwizard/ui/SelOperMode.h"
#include "hostwizard/ui/SelectAccountPage.h"
#include "hostwizard/ui/SendProgress.h"
#include "hostwizard/ui/TrialPublish.h"
#include "hostwizard/ui/UploadOptionsPage.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/base/NativePath.h"
#include "support/HostPeerProcess.h"
#include "wizardui/WizardUiFixture.h"
#include <wx/checkbox.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using AccountPages::kProfilePasswordMismatchText;
using gui::RunFor;
using wizardui::ButtonOf;
using wizardui::ClickOn;

// Drives the account pages as a user would, in a real sheet: it fills fields, queues answers for
// the message boxes, clicks Next or Back, then looks at the active page, the stored data and the
// logged questions. Two paths lead to the pages: through the operation page, which builds those of
// the chosen mode, or straight into one mode. Stored accounts come from files that StoreAccount
// writes before the sheet is made. The question log runs on over the cases of a loop, so tests
// note its length before a click and compare what follows.
class AccountPagesTest : public wizardui::WizardWindowTest {
protected:
    // The sheet of a run that lets the user choose, on its operation page.
    CAcctWizard& ShowOperationPage() {
        CAcctWizard& wizard = MakeWizard(SENDRA_MODE_CHOOSE_OPERATION);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must give
        // back a reference.
        EXPECT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        EXPECT_TRUE(wizard.BuildOperationPage());
        wizard.SetActivePage(0);
        wizard.CentreOnParent();
        wizard.Show();
        RunFor(200);
        return wizard;
    }

    // An account kept on this computer, its password in its file when given.
    void StoreAccount(const char* siteName, const char* password) {
        // GetPublisherDataDir works from the global settings, so they are emptied and pointed at
        // the test installation first. They are emptied again at the end, so that the wizard does
        // not start from what is left here.
        GetIniSettings() = CIniSettings();
        GetIniSettings().SetFile(m_folder.Path("install/pellam.ini").c_str());
        CString dataRoot;
        ASSERT_TRUE(GetPublisherDataDir(dataRoot));
        ASSERT_TRUE(CreateFolderPath(dataRoot, FALSE));
        CAccountData account;
        account.SetDataRoot(dataRoot);
        ASSERT_TRUE(account.SetSiteName(siteName));
        // Comes after SetSiteName, since the account's folder depends on the name, and before
        // WriteAccountFile, which needs the folder.
        std::filesystem::create_directories(ToNativePath(account.GetAccountFolder()));
        account.m_password = password;
        // An empty password is marked as not saved, which leaves the page's field empty later.
        account.m_savePassword = *password ? 1 : 0;
        BYTE block[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(block));
        ASSERT_TRUE(account.WriteAccountFile(block));
        GetIniSettings() = CIniSettings();
    }

    // Whether the send page was shown: its step starts with its first
    // showing.
    static bool SendStarted(CAcctWizard& wizard) {
        auto* send =
            dynamic_cast<CSendProgress*>(wizard.GetPage(wizard.GetRoleIndex(PageRole::progress)));
        // Asks for the step and not for the active page, because a failed send can return to an
        // earlier page before the test looks. A null page or one of another type fails the cast
        // and gives false.
        return send && send->GetStep() != nullptr;
    }
    // Copies the whole log since m_ui was made; tests that loop cut off the part before their
    // click.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui.Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }

    // Goes through the pages in sheet order and looks up which role sits at each index, so the
    // result can be compared with an ordered list. A page that served two roles would appear
    // twice.
    static std::vector<PageRole> Roles(CAcctWizard& wizard) {
        std::vector<PageRole> roles;
        for (int index = 0; index < wizard.GetPageCount(); ++index)
            for (int role = 0; role < kPageRoleCount; ++role)
                if (wizard.GetRoleIndex(PageRole(role)) == index)
                    roles.push_back(PageRole(role));
        return roles;
    }
};

// Choosing an operation and pressing Next sets the run's mode, puts that mode's pages behind page
// 0 and moves to page 1. Closing, for example, gives mode 3 and four pages, with the account
// selection as page 1. Going back and choosing the same again must keep the page objects, as a
// rebuild would replace pages the user may have filled in.
TEST_F(AccountPagesTest, EachOperationBuildsItsModesPagesBehindTheOperationPage) {
    using R = PageRole;
    const struct {
        int control;
        int mode;
        std::vector<PageRole> pages;
        // The value of m_rootChoiceMade expected once Next was pressed: TRUE for the trial and the
        // new site.
        BOOL root;
    } cases[] = {
        {CSelOperMode::kTrial, 5, {R::operation, R::trial, R::progress, R::final}, TRUE},
        {CSelOperMode::kUpdate,
         4,
         {R::operation, R::accountSelection, R::uploadOptions, R::progress, R::final},
         FALSE},
        {CSelOperMode::kClose,
         3,
         {R::operation, R::accountSelection, R::closeReasons, R::final},
         FALSE},
        // A new web site opens an account (6, not 1) and publishes at the
        // root, as the trial does.
        {CSelOperMode::kNewSite,
         6,
         {R::operation, R::welcome, R::plan, R::password, R::siteType, R::siteName, R::domainName,
          R::nameAndAddress, R::payment, R::verify, R::progress, R::final},
         TRUE},
        {CSelOperMode::kManage,
         2,
         {R::operation, R::accountSelection, R::plan, R::password, R::nameAndAddress, R::payment,
          R::verify, R::uploadOptions, R::progress, R::final},
         FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        CAcctWizard& wizard = ShowOperationPage();
        // Without a stored account the page starts on a new web site, and
        // Cancel reads Exit.
        auto* newSite = dynamic_cast<wxRadioButton*>(wizard.FindWindow(CSelOperMode::kNewSite));
        ASSERT_NE(newSite, nullptr);
        EXPECT_TRUE(newSite->GetValue());
        EXPECT_EQ(ButtonOf(wizard, WizardControl::cancel)->GetLabel(), "E&xit");
        EXPECT_FALSE(ButtonOf(wizard, WizardControl::back)->IsEnabled());
        EXPECT_FALSE(wizard.FindWindow(CSelOperMode::kDebugger)->IsShown());

        // SetValue sends no radio button event, so the choice has to be read from the buttons when
        // Next is pressed.
        dynamic_cast<wxRadioButton*>(wizard.FindWindow(c.control))->SetValue(true);
        ClickOn(ButtonOf(wizard, WizardControl::next));
        EXPECT_EQ(wizard.GetData()->GetType(), c.mode);
        EXPECT_EQ(Roles(wizard), c.pages);
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        // The trial publishes at the root: its choice is made here.
        EXPECT_EQ(wizard.m_rootChoiceMade, c.root);

        // Back and the same choice again keep the pages.
        CWizardPage* second = wizard.GetPage(1);
        wizard.GoBack();
        RunFor(100);
        ASSERT_EQ(wizard.GetActiveIndex(), 0);
        dynamic_cast<wxRadioButton*>(wizard.FindWindow(c.control))->SetValue(true);
        ClickOn(ButtonOf(wizard, WizardControl::next));
        // Compared by address, so pages that merely look the same do not pass.
        EXPECT_EQ(wizard.GetPage(1), second) << "the same choice rebuilt the pages";
        // The old sheet goes before the next one is made, and the short run gives its pending
        // events time to finish.
        m_wizard.reset();
        RunFor(50);
    }
}

// The page with nothing to select: the password parts and the delete box are hidden, the help
// button has a label of its own and is centred on the list, and Next is off since there is no site
// to go on with. Back stays on although this is page 0.
TEST_F(AccountPagesTest, WithoutAStoredSiteTheSelectionPageOffersToFindTheSite) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    auto* page = dynamic_cast<CSelectAccountPage*>(wizard.GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->HasSites());
    EXPECT_EQ(std::string(page->GetFolderText().GetString()), "No Sites Published");
    EXPECT_FALSE(page->FindWindow(CSelectAccountPage::kPassword)->IsShown());
    EXPECT_FALSE(page->FindWindow(CSelectAccountPage::kPasswordLabel)->IsShown());
    EXPECT_FALSE(page->FindWindow(CSelectAccountPage::kDeleteProfile)->IsShown());
    wxWindow* help = page->FindWindow(CSelectAccountPage::kPasswordHelp);
    EXPECT_EQ(help->GetLabel(), "Where's my website?");
    const wxRect list = page->FindWindow(CSelectAccountPage::kSiteList)->GetRect();
    const wxRect button = help->GetRect();
    // Halving a width drops the odd pixel, so the two centres may differ by 1.
    EXPECT_NEAR(button.x + button.width / 2, list.x + list.width / 2, 1);
    EXPECT_FALSE(ButtonOf(wizard, WizardControl::next)->IsEnabled());
    EXPECT_TRUE(ButtonOf(wizard, WizardControl::back)->IsEnabled());
    auto* heading = dynamic_cast<wxStaticText*>(page->FindWindow(CSelectAccountPage::kHeading));
    EXPECT_EQ(heading->GetLabel(), "Updating your web site.");
}

// No account is stored here, so the box's visibility follows from the mode alone: the same empty
// store shows it for managing and hides it for closing and updating.
TEST_F(AccountPagesTest, OnlyManagingTheAccountOffersToDeleteTheProfile) {
    const struct {
        int mode;
        bool shown;
    } cases[] = {{SENDRA_MODE_UPDATE_ACCOUNT, true},
                 {SENDRA_MODE_CLOSE_ACCOUNT, false},
                 {SENDRA_MODE_UPDATE_SITE, false}};
    for (const auto& c : cases) {
        CAcctWizard& wizard = ShowWizard(c.mode);
        auto* page = dynamic_cast<CSelectAccountPage*>(wizard.GetPage(0));
        ASSERT_NE(page, nullptr) << c.mode;
        EXPECT_EQ(page->FindWindow(CSelectAccountPage::kDeleteProfile)->IsShown(), c.shown)
            << c.mode;
        // The password is a password field.
        EXPECT_TRUE(page->FindWindow(CSelectAccountPage::kPassword)->HasFlag(wxTE_PASSWORD));
        m_wizard.reset();
        RunFor(50);
    }
}

// The site selection's checks before any sign-in, as the user types: each
// refusal names the fault and the page stays.
TEST_F(AccountPagesTest, TheSelectionPageRefusesAPasswordOfTheWrongFormBeforeSigningIn) {
    // Stored without a password, so the field starts empty and the typed text is what is checked.
    StoreAccount("mysite", "");
    // "abc" has 3 characters and "abcdefghijk" 11, and both are refused for their length; "ab cd"
    // has 5 and is refused for its space instead.
    const struct {
        const char* typed;
        UINT message;
    } cases[] = {{"", WizardString::enterPassword},
                 {"abc", WizardString::passwordLength},
                 {"abcdefghijk", WizardString::passwordLength},
                 {"ab cd", WizardString::passwordSpaces}};
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_CLOSE_ACCOUNT);
    auto* page = dynamic_cast<CSelectAccountPage*>(wizard.GetPage(0));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->HasSites());
    auto* password = dynamic_cast<wxTextCtrl*>(page->FindWindow(CSelectAccountPage::kPassword));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->GetValue(), "") << "no password is kept";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = m_ui.Questions().size();
        password->ChangeValue(c.typed);
        // Queued before the click, because the message box comes up while Next is being handled.
        m_ui.QueueAnswer(IDOK);
        ClickOn(ButtonOf(wizard, WizardControl::next));
        ASSERT_EQ(m_ui.Questions().size(), before + 1);
        EXPECT_EQ(Asked().back(), GetWizardString(c.message));
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        // Still enabled, so that the user can correct the password after the refusal.
        EXPECT_TRUE(password->IsEnabled());
    }
}

// The trial page against the local service: a folder with a home page is
// published as the trial site and the send page follows; a folder without
// one is named and stays; a refusal and a doubtful address keep the page.
// A second run reuses the trial folder.
TEST_F(AccountPagesTest, TheTrialPageAsksTheServiceForATrialSiteForAFolderWithAHomePage) {
    namespace fs = std::filesystem;
    const std::string withHome = m_folder.Path("web/site");
    const std::string withoutHome = m_folder.Path("web/empty");
    fs::create_directories(withHome);
    fs::create_directories(withoutHome);
    std::ofstream(withHome + "/index.html") << "<html></html>";
    const std::string noHome = GetWizardString(WizardString::noHomePageWarning);
    const std::string doubtful = GetWizardString(WizardString::emailConfirm);
    // asked49 tells whether the request reached the service, which separates the page's own
    // refusals from the service's: a missing home page or an address to be corrected stops before
    // it, error 33 comes after it. activeAfter 1 means that the run went on to sending, 0 that it
    // stayed on the trial page.
    const struct {
        const char* name;
        std::string folder;
        const char* email;
        std::vector<int> answers;
        const char* reply;
        const char* siteName; // the trial site the service named
        bool asked49;
        int activeAfter;
        std::vector<std::string> questions;
    } cases[] = {
        {"published",
         withHome,
         "jane@example.com",
         {},
         "49 trial http://free.example.net/?SiteName=T1",
         "t1",
         true,
         1,
         {}},
        {"published again",
         withHome,
         "jane@example.com",
         {},
         "49 trial http://free.example.net/?SiteName=T2",
         "t2",
         true,
         1,
         {}},
        {"no home page",
         withoutHome,
         "jane@example.com",
         {IDOK},
         "49 trial x",
         "",
         false,
         0,
         {noHome}},
        {"doubtful address corrected",
         withHome,
         "jane",
         {IDCANCEL},
         "49 trial x",
         "",
         false,
         0,
         {doubtful}},
        {"doubtful address kept",
         withHome,
         "jane",
         {IDOK},
         "49 trial http://free.example.net/?SiteName=T3",
         "t3",
         true,
         1,
         {doubtful}},
        {"refused",
         withHome,
         "jane@example.com",
         {IDOK},
         "49 error 33 0 refused",
         "",
         true,
         0,
         {"Server error code 33"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is written before the peer starts; just the reply to command 49 changes from
        // case to case.
        std::ofstream(m_folder.Path("script.txt")) << "41 config 127.0.0.1\n"
                                                   << c.reply << "\n23 chunks\n35 status 1\n";
        // A log left from the case before could already contain command 49 and satisfy the search
        // below.
        fs::remove(m_folder.Path("peer.log"));
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        HostPeerProcess peer(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE, m_folder.Path("script.txt"),
                             options);
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        fs::create_directories(user);
        // Written once the peer exists, as the port is asked from it. Address and port lead the
        // wizard to this peer on the local machine.
        std::ofstream(user + "pellam.ini")
            << "[Socket]\nPort Number=" << peer.Port()
            << "\nRetries=1\n[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n[Server Name]\n"
               "Total Name=0\n";
        // Made before the wizard and dropped after it at the end of the case.
        m_frame = std::make_unique<CWizardCallFrame>();
        ASSERT_TRUE(m_frame->Build());
        m_wizard = std::make_unique<CAcctWizard>(m_owner, c.folder.c_str(), SENDRA_MODE_TRIAL_SITE,
                                                 SendraInstance(1), "", 0);
        CAcctWizard& wizard = *m_wizard;
        ASSERT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        // Builds the trial mode's pages directly, without the operation page, so the trial page is
        // page 0 and the send page 1.
        ASSERT_TRUE(wizard.BuildPages(FALSE, SENDRA_MODE_TRIAL_SITE, FALSE));
        wizard.SetActivePage(0);
        wizard.Show();
        RunFor(200);
        auto* page = dynamic_cast<CTrialPublish*>(wizard.GetPage(0));
        ASSERT_NE(page, nullptr);
        // Back is never offered.
        EXPECT_FALSE(ButtonOf(wizard, WizardControl::back)->IsEnabled());
        dynamic_cast<wxTextCtrl*>(page->FindWindow(CTrialPublish::kFirstName))->ChangeValue("Jane");
        dynamic_cast<wxTextCtrl*>(page->FindWindow(CTrialPublish::kLastName))->ChangeValue("Doe");
        dynamic_cast<wxTextCtrl*>(page->FindWindow(CTrialPublish::kEmail))->ChangeValue(c.email);
        const size_t before = m_ui.Questions().size();
        for (int answer : c.answers)
            m_ui.QueueAnswer(answer);
        ClickOn(ButtonOf(wizard, WizardControl::next));
        RunFor(300);
        // Kept in a variable because both iterators below must come from the same vector, and
        // Asked returns a new one on every call.
        const std::vector<std::string> all = Asked();
        const std::vector<std::string> asked(all.begin() + long(before), all.end());
        // Once the page moves on, the send page starts the upload; what it
        // says comes after the trial page's own questions.
        const bool movedOn = c.activeAfter == 1;
        // The send page may add messages of its own, so after moving on there must be at least the
        // expected ones. The ASSERT also keeps the index in the loop below within the list.
        if (movedOn)
            ASSERT_GE(asked.size(), c.questions.size());
        else
            ASSERT_EQ(asked.size(), c.questions.size());
        EXPECT_EQ(SendStarted(wizard), movedOn);
        // Looked for as a part of the message, so "Server error code 33" need not be the whole of
        // it.
        for (size_t i = 0; i < c.questions.size(); ++i)
            EXPECT_NE(asked[i].find(c.questions[i]), std::string::npos) << asked[i];
        // The site goes up from the trial folder, whatever the service
        // named the site, and the final page follows.
        const int final = wizard.GetRoleIndex(PageRole::final);
        // Waits up to 100 times 100 ms, about ten seconds, and stops as soon as the final page
        // shows. Cases that stayed on the trial page skip the wait.
        for (int waited = 0; movedOn && wizard.GetActiveIndex() != final && waited < 100; ++waited)
            RunFor(100);
        if (movedOn)
            EXPECT_EQ(wizard.GetActiveIndex(), final);
        std::stringstream log;
        log << std::ifstream(m_folder.Path("peer.log")).rdbuf();
        // The space after 49 keeps a longer number that begins with 49 from matching.
        EXPECT_EQ(log.str().find("command=49 ") != std::string::npos, c.asked49) << log.str();
        if (!movedOn)
            EXPECT_EQ(wizard.GetActiveIndex(), c.activeAfter);
        const CAccountData& account = wizard.GetData()->m_account;
        // The address reaches the account in the refused cases too, and the trial folder exists
        // even when nothing was published.
        EXPECT_EQ(std::string(account.m_email.GetString()), c.email);
        EXPECT_TRUE(fs::exists(ToNativePath(account.GetDataRoot() + kTrialFolderName)));
        if (c.activeAfter == 1) {
            // The service names T1 and the account holds t1, so the name ends up in lower case.
            // The folder keeps its fixed name, which lets the second run, named t2, use it again.
            EXPECT_EQ(std::string(account.GetSiteName().GetString()), c.siteName);
            EXPECT_STREQ(account.GetAccountFolder(), account.GetDataRoot() + kTrialFolderName);
            EXPECT_EQ(account.m_siteType, 1);
        }
        // The sheet goes while the peer still runs, as peer is destroyed at the end of the loop
        // body.
        m_wizard.reset();
        m_frame.reset();
        RunFor(50);
    }
}

// Delete Profile, on managing the account: No keeps everything; a typed
// password other than the stored one removes nothing; Yes with the stored
// password removes the account's folder and ends the run.
TEST_F(AccountPagesTest, DeleteProfileRemovesTheAccountOnlyOnYesWithItsPassword) {
    namespace fs = std::filesystem;
    const std::string question = GetWizardString(WizardString::deleteProfileQuestion);
    const std::string removed = GetWizardString(WizardString::profileRemoved);
    // The password matters only after the question is answered with Yes: "pw9999" brings the
    // question, then the mismatch text, and the folder stays. With No, even the right password
    // changes nothing.
    const struct {
        const char* name;
        const char* typed;
        int answer;
        bool gone;
        std::vector<std::string> asked;
    } cases[] = {
        {"No", "pw1234", IDNO, false, {question}},
        {"another password", "pw9999", IDYES, false, {question, kProfilePasswordMismatchText}},
        {"Yes", "pw1234", IDYES, true, {question, removed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again for each case, so that a case does not depend on what the one before kept
        // or removed.
        StoreAccount("mysite", "pw1234");
        CString dataRoot;
        // StoreAccount left the settings empty, so they are pointed at the installation again to
        // find the data folder.
        GetIniSettings().SetFile(m_folder.Path("install/pellam.ini").c_str());
        ASSERT_TRUE(GetPublisherDataDir(dataRoot));
        const std::string accountFolder = ToNativePath(dataRoot) + "mysite";
        ASSERT_TRUE(fs::exists(accountFolder));
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_ACCOUNT);
        auto* page = dynamic_cast<CSelectAccountPage*>(wizard.GetPage(0));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->HasSites());
        auto* password = dynamic_cast<wxTextCtrl*>(page->FindWindow(CSelectAccountPage::kPassword));
        EXPECT_EQ(password->GetValue(), "pw1234") << "the stored password fills the field";
        password->ChangeValue(c.typed);
        dynamic_cast<wxCheckBox*>(page->FindWindow(CSelectAccountPage::kDeleteProfile))
            ->SetValue(true);
        const size_t before = m_ui.Questions().size();
        m_ui.QueueAnswer(c.answer);
        // Yes is followed by a second box, either the mismatch or the confirmation, which needs
        // its own answer. No has none, and an answer left over would still be queued for the next
        // case.
        if (c.answer == IDYES)
            m_ui.QueueAnswer(IDOK);
        ClickOn(ButtonOf(wizard, WizardControl::next));
        const std::vector<std::string> all = Asked();
        const std::vector<std::string> asked(all.begin() + long(before), all.end());
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(!fs::exists(accountFolder), c.gone);
        EXPECT_EQ(wizard.m_accountsChanged != FALSE, c.gone);
        // The run ends with kEndCodeCancel once its account is gone; in the other two cases it
        // goes on and the code is still 0.
        EXPECT_EQ(wizard.RunEnd().endCode, c.gone ? kEndCodeCancel : 0);
        // Cleared in all three cases, so pressing Next again does not ask to delete once more.
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(page->FindWindow(CSelectAccountPage::kDeleteProfile))
                         ->GetValue());
        m_wizard.reset();
        RunFor(50);
    }
}

// The update options of an update run: a caller that fixed the upload kind
// sees its kind checked and gets the user's choice back; a folder without
// a home page of a site never published asks first (Cancel stays); Back
// for a site with a generated home page returns to the site selection.
TEST_F(AccountPagesTest, TheUpdateOptionsForceAFixedKindAndWarnAboutAFolderWithoutHomePage) {
    namespace fs = std::filesystem;
    const std::string withHome = m_folder.Path("web/site");
    const std::string withoutHome = m_folder.Path("web/empty");
    fs::create_directories(withHome);
    fs::create_directories(withoutHome);
    std::ofstream(withHome + "/index.html") << "<html></html>";
    const std::string warning = GetWizardString(WizardString::noValidSite);
    // With fixed set, the page shows the caller's kind; without it, full upload starts unchecked
    // whatever changesOnly is, as the last two rows show. The stored values follow the pick: in
    // the first row changesOnly goes from TRUE to FALSE because full upload was picked.
    const struct {
        const char* name;
        BOOL fixed;
        BOOL changesOnly;
        bool shownFull;
        int pick;
        std::string folder;
        std::vector<int> answers;
        std::vector<std::string> asked;
        int activeAfter;
        BOOL storedFull;
        BOOL storedChangesOnly;
    } cases[] = {
        {"fixed to changes, all picked",
         TRUE,
         TRUE,
         false,
         CUploadOptionsPage::kFullUpload,
         withHome,
         {},
         {},
         2,
         TRUE,
         FALSE},
        {"fixed to all, changes picked",
         TRUE,
         FALSE,
         true,
         CUploadOptionsPage::kChangesOnly,
         withHome,
         {},
         {},
         2,
         FALSE,
         TRUE},
        {"no home page, Cancel",
         FALSE,
         FALSE,
         false,
         CUploadOptionsPage::kFullUpload,
         withoutHome,
         {IDCANCEL},
         {warning},
         1,
         TRUE,
         FALSE},
        {"no home page, OK",
         FALSE,
         TRUE,
         false,
         CUploadOptionsPage::kChangesOnly,
         withoutHome,
         {IDOK},
         {warning},
         2,
         FALSE,
         TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
        // Set before the options page is shown, so that the page can show the caller's kind when
        // it comes up.
        wizard.m_deltasGiven = c.fixed;
        wizard.m_deltasOnly = c.changesOnly;
        CPellamData& data = *wizard.GetData();
        data.m_account.SetSiteFolder(c.folder.c_str());
        // Type 3 goes with a hidden main home page control; type 1, used at the end of the test,
        // shows it.
        data.m_account.m_siteType = 3;
        const int options = wizard.GetRoleIndex(PageRole::uploadOptions);
        ASSERT_EQ(options, 1);
        wizard.SetActivePage(options);
        RunFor(100);
        auto* full =
            dynamic_cast<wxRadioButton*>(wizard.FindWindow(CUploadOptionsPage::kFullUpload));
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->GetValue(), c.shownFull);
        EXPECT_FALSE(wizard.FindWindow(CUploadOptionsPage::kMainHomePage)->IsShown());
        dynamic_cast<wxRadioButton*>(wizard.FindWindow(c.pick))->SetValue(true);
        const size_t before = m_ui.Questions().size();
        for (int answer : c.answers)
            m_ui.QueueAnswer(answer);
        ClickOn(ButtonOf(wizard, WizardControl::next));
        const std::vector<std::string> all = Asked();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.asked);
        // Without a service the send page comes back to the options, so
        // going on shows in the send page having started.
        RunFor(200);
        EXPECT_EQ(SendStarted(wizard), c.activeAfter == 2);
        if (c.activeAfter != 2)
            EXPECT_EQ(wizard.GetActiveIndex(), c.activeAfter);
        // Checked for the cancelled case too: the pick is stored although the page stays.
        EXPECT_EQ(data.m_uploadEverything, c.storedFull);
        EXPECT_EQ(wizard.m_deltasOnly, c.storedChangesOnly);
        m_wizard.reset();
        RunFor(50);
    }

    // Back for a site with a generated home page: the site selection.
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    wizard.GetData()->m_account.SetSiteFolder(withHome.c_str());
    wizard.GetData()->m_account.m_siteType = 1;
    // Starts on the options, page 1, so that Back has the selection at 0 to return to.
    wizard.SetActivePage(1);
    RunFor(100);
    EXPECT_TRUE(wizard.FindWindow(CUploadOptionsPage::kMainHomePage)->IsShown());
    ClickOn(ButtonOf(wizard, WizardControl::back));
    EXPECT_EQ(wizard.GetActiveIndex(), 0);
}

} // namespace

// Each page as it first shows in its mode: the operation page of a run
// that lets the user choose, the stored site's selection and upload
// options of an update, the password page of a new account (with its key),
// the trial page and the reasons for closing.
TEST_F(AccountPagesTest, TheAccountPagesLookAsTheirPictures) {
    namespace fs = std::filesystem;
    // Stored once before the loop, so that the selection has a site and a password to show in its
    // picture.
    StoreAccount("mysite", "pw1234");
    const std::string site = m_folder.Path("site");
    fs::create_directories(site);
    std::ofstream(site + "/index.html") << "<html></html>";
    const struct {
        const char* picture;
        int mode;
        PageRole role;
    } pages[] = {
        {"wizard-page-operation.png", SENDRA_MODE_CHOOSE_OPERATION, PageRole::operation},
        {"wizard-page-select-account.png", SENDRA_MODE_UPDATE_SITE, PageRole::accountSelection},
        {"wizard-page-upload-options.png", SENDRA_MODE_UPDATE_SITE, PageRole::uploadOptions},
        {"wizard-page-password.png", SENDRA_MODE_OPEN_ACCOUNT, PageRole::password},
        {"wizard-page-trial.png", SENDRA_MODE_TRIAL_SITE, PageRole::trial},
        {"wizard-page-close-reasons.png", SENDRA_MODE_CLOSE_ACCOUNT, PageRole::closeReasons},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.picture);
        m_frame = std::make_unique<CWizardCallFrame>();
        ASSERT_TRUE(m_frame->Build());
        m_wizard = std::make_unique<CAcctWizard>(m_owner, site.c_str(), page.mode,
                                                 SendraInstance(1), "", 0);
        CAcctWizard& wizard = *m_wizard;
        ASSERT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        // The operation page is built by its own call, because the pages behind it depend on a
        // choice not yet made; the other modes get their pages at once.
        if (page.mode == SENDRA_MODE_CHOOSE_OPERATION)
            ASSERT_TRUE(wizard.BuildOperationPage());
        else
            ASSERT_TRUE(wizard.BuildPages(FALSE, page.mode, FALSE));
        wizard.SetActivePage(0);
        wizard.CentreOnParent();
        wizard.Show();
        RunFor(200);
        // Goes to the page by its role, since its index differs from mode to mode.
        wizard.GoToPage(page.role);
        // The pointer away from the sheet, so that no button shows it.
        wxUIActionSimulator().MouseMove(wizard.GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        RunFor(400);
        // Stops here if another page is active, which would otherwise show up as a mere difference
        // between pictures.
        ASSERT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(page.role));
        EXPECT_TRUE(gui::MatchesScreenshot(gui::CaptureWindow(&wizard), page.picture));
        m_wizard.reset();
        m_frame.reset();
        RunFor(50);
    }
}

// The password page's key stands beside the first field at its bitmap's
// size; without the bitmap the page shows without it.
TEST_F(AccountPagesTest, ThePasswordPageShowsItsKeyBesideThePasswordWhenTheBitmapIsThere) {
    const std::string bitmap = m_folder.Path("install/wizard-pictures/PASSWORD.png");
    // Loaded before the second pass removes the file; its size and pixels are what the button is
    // compared with.
    const wxImage key(wxString::FromUTF8(bitmap));
    ASSERT_TRUE(key.IsOk());
    // The pass with the bitmap must come first, as the other deletes the file.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "with its bitmap" : "without its bitmap");
        if (!present)
            std::filesystem::remove(bitmap);
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
        wizard.GoToPage(PageRole::password);
        RunFor(200);
        auto* page = dynamic_cast<CPasswordPage*>(wizard.GetPage(wizard.GetActiveIndex()));
        ASSERT_NE(page, nullptr);
        auto* button = dynamic_cast<CImageButton*>(page->FindWindow(CPasswordPage::kKeyPicture));
        ASSERT_EQ(button != nullptr, present);
        if (!present)
            continue;
        EXPECT_EQ(button->GetSize(), key.GetSize());
        const wxRect field = page->FindWindow(CPasswordPage::kPassword)->GetRect();
        EXPECT_GT(button->GetRect().GetLeft(), field.GetRight());
        // The strip is 1000 wide from the left edge and as high as the field, so this tests that
        // key and field overlap in height, whatever the gap between them.
        EXPECT_TRUE(button->GetRect().Intersects(wxRect(0, field.y, 1000, field.height)));
        // The key's own pixels show; its ground is the face colour.
        const wxImage seen = gui::CaptureWindow(button);
        ASSERT_TRUE(seen.IsOk());
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        // The corner stands for the key's ground and must have the face colour, while the point
        // near the middle below must match the bitmap's own pixel.
        EXPECT_EQ(wxColour(seen.GetRed(0, 0), seen.GetGreen(0, 0), seen.GetBlue(0, 0)), face);
        const int middleX = key.GetWidth() / 2;
        const int middleY = key.GetHeight() / 2 - 1;
        EXPECT_EQ(wxColour(seen.GetRed(middleX, middleY), seen.GetGreen(middleX, middleY),
                           seen.GetBlue(middleX, middleY)),
                  wxColour(key.GetRed(middleX, middleY), key.GetGreen(middleX, middleY),
                           key.GetBlue(middleX, middleY)));
    }
}
