/*
 * Tests the document's hosting commands with the outside world replaced by fakes. The installed
 * services are lambdas that record their calls in one shared FakeHosting and hand back results a
 * test has scripted there. Profiles live in the table held by Fakes(), and the commands address
 * them by index. A test prepares the table, the scripted results and the user's answers, runs a
 * command, and then checks the recorded calls, the questions shown and the view and frame
 * notifications.
 */
#include "document/DocumentTestSupport.h"
#include "model/page/QELScene.h"

#include <gtest/gtest.h>

namespace {

// What the document asked of the hosting side, and its answers.
struct FakeHosting {
    bool available = true;
    // Taken from the front by Next, which keeps repeating the last entry.
    std::vector<int> openResults;
    CString newAccount;
    // Profiles the wizard's new account brings along at the next read.
    std::vector<DocumentProfile> profilesAfterOpen;
    std::vector<int> updateResults;
    std::vector<std::string> opened;
    std::vector<std::string> updates;
    std::vector<int> freeRequests;
    // Counts profile reads, which shows whether a command refreshed the table.
    int reads = 0;
};

// One static object, because the service lambdas capture nothing and need a place they and the
// tests can both reach.
FakeHosting& Hosting() {
    static FakeHosting hosting;
    return hosting;
}

// Returns the scripted results in order and keeps the last one: {again, done} gives again, done,
// done and so on. An empty list gives 2. A list ending in a request for another password therefore
// goes on asking until the password dialog is cancelled.
int Next(std::vector<int>& results) {
    if (results.empty())
        return 2;
    const int result = results.front();
    if (results.size() > 1)
        results.erase(results.begin());
    return result;
}

void InstallFakeHosting() {
    // The object outlives a test, so it is replaced before the services are installed, or old
    // results and counts would carry over.
    Hosting() = FakeHosting();
    // Starts from the services already installed and overrides just the hosting ones, so this has
    // to run after the base class SetUp.
    DocumentServices services = InstalledDocumentServices();
    services.readProfiles = [] {
        ++Hosting().reads;
        for (const DocumentProfile& profile : Hosting().profilesAfterOpen)
            Fakes().table.push_back(profile);
        // Cleared so that a second read does not append the same profiles again.
        Hosting().profilesAfterOpen.clear();
    };
    services.hostingAvailable = [] { return Hosting().available; };
    services.openHostingAccount = [](BOOL freeAccount, CString& accountName) {
        Hosting().freeRequests.push_back(freeAccount);
        const int result = Next(Hosting().openResults);
        // The name is written for a finished wizard alone. Any other result leaves the caller's
        // string as it was.
        if (result == kHostingDone)
            accountName = Hosting().newAccount;
        return result;
    };
    services.updateHostingAccount = [](const char* name, const char* password) {
        // Joined as "name:password", so one string comparison checks both, for example
        // "site:first".
        Hosting().updates.push_back(std::string(name) + ":" + password);
        return Next(Hosting().updateResults);
    };
    services.askHostingPassword = [](CString& password) {
        // Goes through the user interface, which lets a test supply passwords with QueuePassword.
        return GetUserInterface().AskPassword("Password", "Please enter your password.", password);
    };
    services.openWebAddress = [](const char* url) {
        Hosting().opened.push_back(url);
        return TRUE;
    };
    InstallDocumentServices(services);
}

// The hosting accounts in these tests take the default destination, while the plain profiles pass
// type 0 and destination 1.
DocumentProfile Profile(const char* name, int type, int destination = 4) {
    DocumentProfile profile;
    profile.name = name;
    profile.type = type;
    profile.destination = destination;
    return profile;
}

// Preview and Disk take indexes 0 and 1, so the first profile a test appends is number 2. The
// indexes written into the tests depend on this.
class HostingCommandsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        InstallFakeHosting();
        Fakes().table = {Profile("Preview", 0, 1), Profile("Disk", 0, 1)};
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }
};

TEST_F(HostingCommandsTest, NewAccountRefusalsComeBeforeTheWizard) {
    // A type 2 profile already uses up the single free account, so asking for another is refused.
    Fakes().table.push_back(Profile("free", 2));
    EXPECT_EQ(m_document->CreateHostingAccount(TRUE), -1);
    // Fills the table exactly to the limit of 99, which must block an ordinary account as well.
    while (Fakes().table.size() < 99)
        Fakes().table.push_back(Profile("more", 0, 1));
    EXPECT_EQ(m_document->CreateHostingAccount(FALSE), -1);
    EXPECT_TRUE(Hosting().freeRequests.empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Sorry, unable to create a new free account.\n\nThe maximum number "
                           "of free accounts is 1.\n\n",
                           "Sorry, unable to create a new account profile.\n\nThe maximum "
                           "number of profiles is 99.\n\n"}));
}

TEST_F(HostingCommandsTest, NewAccountIsSelectedAndOfferedOnlyWhenItsProfileExists) {
    // The offer to publish depends on the project having a path, and its text quotes the title.
    m_document->SetPathName(File("site.qel").c_str(), FALSE);
    m_document->SetTitle("site");
    Hosting().openResults = {kHostingDone};
    Hosting().newAccount = "newsite";
    Hosting().profilesAfterOpen = {Profile("newsite", 1)};
    m_ui->QueueAnswer(IDYES);
    // The new profile is appended by the read that follows the wizard, behind Preview and Disk,
    // which gives index 2.
    EXPECT_EQ(m_document->CreateHostingAccount(FALSE), 2);
    EXPECT_EQ(m_document->GetProfileIndex(), 2);
    EXPECT_EQ(Hosting().freeRequests, (std::vector<int>{FALSE}));
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, "Now that you have activated your website, would you "
                                         "like to publish your current project (site) to it?");
    EXPECT_EQ(m_view.postedCommands, (std::vector<int>{120}));

    // The wizard named an account the profiles do not hold: no stand-in
    // profile is chosen and nothing is asked.
    Hosting().newAccount = "elsewhere";
    // Selects a profile other than the new one, so that an unchanged selection can be told from a
    // wrong one. The wizard reports success again because Next repeats its last result.
    m_document->SetExportProfile(1);
    EXPECT_EQ(m_document->CreateHostingAccount(TRUE), -1);
    EXPECT_EQ(m_document->GetProfileIndex(), 1);
    EXPECT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_view.postedCommands.size(), 1u);
}

// Without a saved path there is nothing to publish yet, so the user gets instructions and no
// command is posted. The button is reset all the same.
TEST_F(HostingCommandsTest, AnUnsavedProjectIsToldHowToPublishLater) {
    Hosting().openResults = {kHostingDone};
    Hosting().newAccount = "newsite";
    Hosting().profilesAfterOpen = {Profile("newsite", 2)};
    m_document->OnHostingAccountCommand(0);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text,
              "Now that you have activated your website, you just need to load your chosen "
              "project and press the 'Publish' button\n\nThis will move your webpages to your "
              "new website.");
    EXPECT_TRUE(m_view.postedCommands.empty());
    EXPECT_EQ(m_frame.resetButtons, (std::vector<int>{121}));
}

TEST_F(HostingCommandsTest, AccountUpdateAsksThePasswordAgainUntilCancelled) {
    DocumentProfile account = Profile("site", 1);
    account.accountPassword = "first";
    Fakes().table.push_back(account);
    // Traced: "first" is rejected, the user types "second", that is rejected too, and the next
    // password dialog is cancelled. The final kHostingDone is not reached, so no profiles are
    // read.
    Hosting().updateResults = {kHostingPasswordAgain, kHostingPasswordAgain, kHostingDone};
    m_ui->QueuePassword(CString("second"));
    m_ui->QueuePassword(std::nullopt);
    m_document->UpdateHostingAccount(2);
    EXPECT_EQ(Hosting().updates, (std::vector<std::string>{"site:first", "site:second"}));
    EXPECT_EQ(Hosting().reads, 0);

    // An emptied password is asked for; a finished update reads the
    // profiles again.
    Hosting().updates.clear();
    // Changes the table entry, since the local account variable is a separate copy.
    Fakes().table[2].accountPassword.Empty();
    Hosting().updateResults = {kHostingPasswordAgain, kHostingDone};
    // "typed" answers the request made before the first call, because no password is stored.
    // "third" answers the rejection.
    m_ui->QueuePassword(CString("typed"));
    m_ui->QueuePassword(CString("third"));
    m_document->UpdateHostingAccount(2);
    EXPECT_EQ(Hosting().updates, (std::vector<std::string>{"site:typed", "site:third"}));
    EXPECT_EQ(Hosting().reads, 1);

    // Without the library nothing is asked or called.
    Hosting().available = false;
    Hosting().updates.clear();
    m_document->UpdateHostingAccount(2);
    EXPECT_TRUE(Hosting().updates.empty());
}

TEST_F(HostingCommandsTest, SiteViewOpensTheAddressOrSaysThereIsNone) {
    DocumentProfile live = Profile("live", 1);
    live.hostingSiteUrl = "http://live.zivir.example/";
    Fakes().table.push_back(live);
    Fakes().table.push_back(Profile("new", 2));
    m_document->ViewPublishedSite(2);
    EXPECT_EQ(Hosting().opened, (std::vector<std::string>{"http://live.zivir.example/"}));
    m_document->ViewPublishedSite(3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Your website does not exist yet.\n\nPlease be sure that you have "
                           "activated an account and published your web pages to it."}));
    // A plain profile has no site; the command resets its button.
    m_document->SetExportProfile(1);
    // The command works on the selected profile, whereas ViewPublishedSite is given an index.
    m_document->OnViewSiteCommand();
    EXPECT_EQ(Hosting().opened.size(), 1u);
    EXPECT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_frame.resetButtons, (std::vector<int>{2148}));
}

TEST_F(HostingCommandsTest, TrialIndexPageCheck) {
    const char* grow =
        "A Trial site needs to have one page named 'index'. \nWould you like to increase the "
        "publisher's page range to include your page called 'index'?";
    const char* rename = "A Trial site needs to have one page named 'index'.\n\nWould you like "
                         "the first page in the range to be renamed to index?";
    const struct {
        const char* title;
        int indexAt; // storage index of the page named "index" (0: none)
        // The range is inclusive at both ends and is stretched just far enough: with the index
        // page at 1, the range 2 to 3 becomes 1 to 3.
        int from, to;
        int answer;
        BOOL result;
        int fromAfter, toAfter;
        // A refusal adds a second message after the question, telling the user what to do before
        // trying again.
        std::vector<std::string> texts;
        const char* renamedPage; // name of the page at `from` afterwards
    } cases[] = {
        {"inside, any case", 2, 1, 3, IDOK, TRUE, 1, 3, {}, nullptr},
        {"before the range, grown", 1, 2, 3, IDOK, TRUE, 1, 3, {grow}, nullptr},
        {"after the range, grown", 3, 1, 2, IDOK, TRUE, 1, 3, {grow}, nullptr},
        {"outside, refused",
         3,
         1,
         2,
         IDCANCEL,
         FALSE,
         1,
         2,
         {grow, "Please ensure the page named 'index' is in the publisher's page range\nor "
                "rename your pages so that an 'index' page will be published, then try "
                "again.\n"},
         nullptr},
        {"none, renamed", 0, 2, 3, IDOK, TRUE, 2, 3, {rename}, "index"},
        {"none, refused",
         0,
         2,
         3,
         IDCANCEL,
         FALSE,
         2,
         3,
         {rename, "Please rename a page to 'index' and try again.\n"},
         "page2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The old interface must be gone before the new one is built. A plain assignment would
        // construct the new object first and destroy the old one after it.
        m_ui.reset();
        m_ui = std::make_unique<CScriptedUserInterface>();
        ASSERT_TRUE(m_document->OnNewDocument());
        // The new page is not stored here: the loop relies on construction raising the count, and
        // the pages are then reached through GetAt.
        while (CQELScene::GetCount() < 4)
            new CQELScene;
        for (int index = 1; index < 4; ++index) {
            CString name;
            name.Format("page%d", index);
            CQELScene::GetAt(index)->SetName(name, index);
        }
        if (c.indexAt)
            CQELScene::GetAt(c.indexAt)->SetName(c.indexAt == 2 ? "INDEX" : "index", c.indexAt);
        // The first case asks nothing and leaves this answer unused. It can't leak into the next
        // case, which gets a fresh interface.
        m_ui->QueueAnswer(c.answer);
        // Copies, because the check may widen the range through its arguments and the case table
        // is constant.
        int from = c.from;
        int to = c.to;
        EXPECT_EQ(m_document->CheckTrialIndexPage(from, to), c.result);
        EXPECT_EQ(from, c.fromAfter);
        EXPECT_EQ(to, c.toAfter);
        EXPECT_EQ(Texts(), c.texts);
        if (c.renamedPage)
            EXPECT_STREQ(CQELScene::GetAt(c.from)->GetName(), c.renamedPage);
    }
}

} // namespace
