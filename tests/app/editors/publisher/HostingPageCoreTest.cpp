// The Zivir Hosting page's rules over the fake wizard library: the lead
// text for the current profile and the stored accounts, the enabled
// buttons, the profile limit before the wizard, the questions before a paid
// account, and the profile made current after an account is closed.
#include "app/editors/publisher/HostingPageCore.h"

#include "app/DocumentBridge.h"
#include "app/editors/publisher/PublisherSheetCore.h"
#include "document/QELDoc.h"
#include "platform/base/NativePath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/hosting/HostingPublish.h"
#include "support/FakeWizardFixture.h"
#include "support/RecordingWindows.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the hosting page's rules against a fake wizard that follows a script and records its calls,
// so a test can check texts, buttons, questions and the profile left current. SetUp prepares the
// wizard, the services and a new document; Open then builds a sheet on the document and a page on
// the sheet. A test stores accounts and sets the script before Open, and queues an answer before
// the action that asks for it. Forget placed just before the action makes Asked return that
// action's questions alone.
class HostingPageCoreTest : public AppTest {
protected:
    // The base SetUp comes first because the wizard and both folders take their paths from
    // m_world. The services are installed and the wizard connected before the document exists, so
    // OnNewDocument already runs with them. A failed ASSERT here keeps googletest from running the
    // test body.
    void SetUp() override {
        AppTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_wizard = std::make_unique<FakeWizard>(m_world->Path(), FakeWizard::Build::nine);
        FolderGlobals().personalDir = FromNativePath(m_world->Path("documents/"));
        FolderGlobals().publishDir = FromNativePath(m_world->Path("documents/publish/"));
        InstallProgramDocumentServices(nullptr);
        InstallHostingServices();
        ASSERT_TRUE(FakeWizard::Connect());
        m_document = std::make_unique<CQELDoc>();
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
    }
    // Goes from the top down: the page was built on the sheet and the sheet on the document, so
    // each must go before the one it refers to. The profile table, the wizard probe and the
    // document services are shared by the whole process and would otherwise reach the next test.
    void TearDown() override {
        m_page.reset();
        m_sheet.reset();
        m_document.reset();
        CQELExportProfiles::DeleteAll();
        InstallHostingWizardProbe(nullptr);
        InstallDocumentServices(DocumentServices());
        m_wizard.reset();
        m_ui.reset();
        AppTest::TearDown();
    }
    // The sheet opened on the profile named `name` (none: the default one).
    CHostingPageCore& Open(const char* name = nullptr) {
        // The profile is chosen through the document before the sheet exists, because the sheet
        // opens on the document's current profile.
        m_document->GetExportProfile(name);
        PublisherSheetHosting hosting;
        hosting.available = true;
        // Counts at the time of the call, so accounts that a test opens or closes later are seen.
        hosting.accountCount = [] { return GetSendra().GetAccountCount(); };
        m_sheet = std::make_unique<CPublisherSheetCore>(*m_document, hosting);
        // When a test calls Open again, the assignment above has already destroyed the earlier
        // sheet. A sheet's end clears the document's publisher-open flag, so the new sheet must
        // open after that, not before.
        m_sheet->Open();
        m_page = std::make_unique<CHostingPageCore>(*m_sheet, GetSendra());
        // The reference holds until the next Open or TearDown, which replace or destroy the page.
        return *m_page;
    }
    // The texts of the questions asked since the last Forget.
    std::vector<std::string> Asked() const {
        // Recorded questions are not removed, only skipped: with three old ones and one new,
        // m_forgotten is 3 and the loop reads index 3 alone.
        std::vector<std::string> texts;
        for (size_t at = m_forgotten; at < m_ui->Questions().size(); ++at)
            texts.push_back(m_ui->Questions()[at].text.GetString());
        return texts;
    }
    void Forget() { m_forgotten = m_ui->Questions().size(); }
    // Counts the recorded calls that start with the command's prefix. The blank at its end keeps
    // command 3 from matching "command=30". Tests that loop expect one call in each pass, so they
    // rely on the record starting afresh between passes.
    int Calls(int command) const {
        int calls = 0;
        const std::string prefix = "command=" + std::to_string(command) + " ";
        for (const std::string& call : m_wizard->Calls())
            calls += call.rfind(prefix, 0) == 0;
        return calls;
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<FakeWizard> m_wizard;
    std::unique_ptr<CQELDoc> m_document;
    std::unique_ptr<CPublisherSheetCore> m_sheet;
    std::unique_ptr<CHostingPageCore> m_page;
    RecordingView m_view;
    size_t m_forgotten = 0;
};

TEST_F(HostingPageCoreTest, TheLeadTextAndButtonsFollowTheProfileAndTheAccounts) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> accounts; // name, free
        const char* selected;
        const char* textStart;
        bool activateFree;
        bool accountButtons;
    } cases[] = {
        {"no account",
         {},
         nullptr,
         "\n\n\n\nYou haven't created a Zivir account yet. ",
         true,
         false},
        {"a paid account, not selected",
         {{"paidsite", false}},
         nullptr,
         "\n\n\nNo Zivir profile is selected. If you want to use an existing Zivir hosting "
         "account, make sure that it is selected under the Profile tab\n\nPlenwick",
         true,
         false},
        {"a free account selected",
         {{"freesite", true}},
         "freesite",
         "\nThe \"freesite (Zivir - free)\" profile is selected.\n\nPlenwick",
         false,
         true},
    };
    // The rows build on each other, since nothing removes a stored account: the last row runs with
    // paidsite and freesite both present.
    for (const Case& c : cases) {
        for (const auto& [name, free] : c.accounts)
            StoreHostingAccount(name, free, "stored");
        CHostingPageCore& page = Open(c.selected);
        const std::string text = page.InformationText().GetString();
        EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << c.what << ": " << text;
        EXPECT_NE(text.find("or 'Create Paid Account' to create"), std::string::npos) << c.what;
        // The upgrade hint and the button for a free account exclude each other: a stored free
        // account brings the hint and disables the button, while a paid one alone does neither.
        EXPECT_EQ(text.find("To upgrade your free") != std::string::npos, !c.activateFree)
            << c.what;
        const HostingPageButtons buttons = page.Buttons();
        EXPECT_EQ(buttons.activateFree, c.activateFree) << c.what;
        EXPECT_EQ(buttons.updateAccount, c.accountButtons) << c.what;
        EXPECT_EQ(buttons.viewSite, c.accountButtons) << c.what;
        EXPECT_EQ(buttons.closeAccount, c.accountButtons) << c.what;
        EXPECT_TRUE(buttons.createPaid) << c.what;
        EXPECT_TRUE(buttons.specialOffers) << c.what;
    }
}

// The name holds printf conversions. If it became part of a format string, %s and %d would read
// arguments that were not passed, so it has to go in as plain data.
TEST_F(HostingPageCoreTest, APercentInAProfileNameIsShownAsItIs) {
    StoreHostingAccount("site", false, "stored");
    CHostingPageCore& page = Open("site");
    m_sheet->Profile()->name = "50%s%d";
    const std::string text = page.InformationText().GetString();
    EXPECT_NE(text.find("\"50%s%d (Zivir)\" profile is selected."), std::string::npos) << text;
}

TEST_F(HostingPageCoreTest, NinetyNineProfilesStopAPaidAccountBeforeTheWizard) {
    CHostingPageCore& page = Open();
    // The constructor enters the new profile in the global table, which is why the count rises and
    // the loop ends. The table owns the objects, and DeleteAll in TearDown frees them.
    while (CQELExportProfiles::GetCount() < kMaxCreatedProfiles)
        new CQELExportProfiles();
    Forget();
    EXPECT_FALSE(page.CreatePaidAccount());
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].rfind("Sorry, unable to create a new account profile. The "
                               "maximum number of profiles is 99.",
                               0),
              0u)
        << Asked()[0];
    EXPECT_EQ(Calls(3), 0) << "the wizard was not opened";
}

TEST_F(HostingPageCoreTest, APaidAccountIsAskedForAndItsProfileBecomesCurrent) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> accounts;
        int answer;
        const char* question; // null: none asked
        bool opened;
    } cases[] = {
        {"one free account, cancelled",
         {{"freesite", true}},
         IDCANCEL,
         "You already have your free Zivir.\n\nWould you like to create paid Zivir account?\n\n"
         "(If not, just press 'Cancel'.",
         false},
        {"a free and a paid account",
         {{"paidsite", false}},
         IDOK,
         "You already have a free Zivir and a paid Zivir account.",
         true},
    };
    // Row order matters: the free account stored for the first row is still there in the second,
    // which adds the paid one and so gets the question for both.
    for (const Case& c : cases) {
        for (const auto& [name, free] : c.accounts)
            StoreHostingAccount(name, free, "stored");
        m_wizard->Script("name newpaid\naccount 3 newpaid paid ftp.host user pw 21 "
                         "/root /pub 1\n");
        CHostingPageCore& page = Open();
        Forget();
        // Must be queued before the call, because CreatePaidAccount asks and uses the answer
        // before it returns.
        m_ui->QueueAnswer(c.answer);
        EXPECT_EQ(page.CreatePaidAccount(), c.opened) << c.what;
        if (c.question) {
            ASSERT_FALSE(Asked().empty()) << c.what;
            EXPECT_EQ(Asked()[0].rfind(c.question, 0), 0u) << Asked()[0];
        } else {
            EXPECT_TRUE(Asked().empty()) << c.what;
        }
        // The script was ready in the cancelled row too, so a count of 0 shows that the question
        // comes before the wizard.
        EXPECT_EQ(Calls(3), c.opened ? 1 : 0) << c.what;
        if (c.opened) {
            ASSERT_NE(m_sheet->Profile(), nullptr);
            EXPECT_EQ(m_sheet->Profile()->name, "newpaid") << c.what;
        }
    }
}

TEST_F(HostingPageCoreTest, ActivateFreeHostingAsksToPublishToTheNewSite) {
    // A saved project: the user is asked whether to publish it now.
    m_document->SetPathName(FromNativePath(m_world->Path("documents/site.qel")), FALSE);
    m_document->SetTitle("site");
    struct Case {
        int answer;
        bool publish;
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const Case& c : cases) {
        // Each row has its own name, so the check on the current profile cannot be met by the
        // other row's account.
        const std::string name = c.publish ? "freeyes" : "freeno";
        m_wizard->Script("name " + name + "\naccount 3 " + name +
                         " free ftp.host user pw 21 /root /pub 1\n");
        CHostingPageCore& page = Open();
        ASSERT_TRUE(page.Buttons().activateFree);
        Forget();
        m_ui->QueueAnswer(c.answer);
        // The result tells whether to publish, not whether the account was made: with IDNO it is
        // false although the account exists and is current.
        EXPECT_EQ(page.ActivateFreeHosting(), c.publish) << name;
        EXPECT_EQ(Calls(3), 1) << "the wizard opened the account";
        ASSERT_NE(m_sheet->Profile(), nullptr);
        EXPECT_EQ(m_sheet->Profile()->name, name.c_str()) << "the new account is current";
        // Once: the document leaves the question to the open sheet.
        EXPECT_EQ(Asked().size(), 1u) << ::testing::PrintToString(Asked());
        EXPECT_TRUE(m_view.postedCommands.empty()) << "no second publish queued";
        EXPECT_FALSE(page.Buttons().activateFree) << "a free account exists now";
        // The next case starts without it.
        m_wizard->Script("remove 2 " + name + "\n");
        // Without this removal the free account would still be stored, and the next pass would
        // fail its check that activateFree is enabled.
        GetSendra().CloseAccount(name.c_str(), "");
    }
}

// With no account stored there is nothing to warn about, so no answer is queued and the wizard
// opens directly.
TEST_F(HostingPageCoreTest, TheFirstAccountIsOpenedWithoutAQuestion) {
    m_wizard->Script("name newpaid\naccount 3 newpaid paid ftp.host user pw 21 /root "
                     "/pub 1\n");
    CHostingPageCore& page = Open();
    Forget();
    EXPECT_TRUE(page.CreatePaidAccount());
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(Calls(3), 1);
    ASSERT_NE(m_sheet->Profile(), nullptr);
    EXPECT_EQ(m_sheet->Profile()->name, "newpaid");
}

TEST_F(HostingPageCoreTest, ClosingTheAccountMakesTheProfileBeforeItCurrent) {
    struct Case {
        bool removed;
        int current; // the current profile's slot afterwards; -1: unchanged
    } cases[] = {{true, 1}, {false, -1}};
    for (const Case& c : cases) {
        // Stored in each pass, because the first pass removes the account.
        StoreHostingAccount("closing", false, "stored");
        // The last number of the answer line decides: 0 goes with a removed account, 1 with a
        // close that fails and leaves everything as it was.
        m_wizard->Script(c.removed ? "answer 2 0\nremove 2 closing\n" : "answer 2 1\n");
        CHostingPageCore& page = Open("closing");
        ASSERT_EQ(m_sheet->Profile()->name, "closing");
        // The account's profile at slot 1: the slot before it is 0, so
        // profile 1 becomes current.
        const int slot = m_sheet->Profile()->tableIndex;
        // The slot was read beforehand because closing takes the profile out of the table.
        EXPECT_EQ(page.CloseAccount(), c.removed);
        EXPECT_EQ(Calls(2), 1);
        if (c.removed) {
            ASSERT_NE(m_sheet->Profile(), nullptr);
            // Slot 3 would hand over to slot 2, but slot 1 stays at 1, since profile 0 is not made
            // current.
            EXPECT_EQ(m_sheet->Profile()->tableIndex, slot - 1 >= 1 ? slot - 1 : c.current);
            EXPECT_NE(m_sheet->Profile()->name, "closing");
        } else {
            EXPECT_EQ(m_sheet->Profile()->name, "closing");
        }
        m_wizard->Script("");
    }
}

TEST_F(HostingPageCoreTest, TheOffersAndAccountPagesAreWebAddresses) {
    StoreHostingAccount("paidsite", false, "stored");
    CHostingPageCore& page = Open("paidsite");
    // The maker's site, whatever path and query the home page has.
    for (const char* home : {"https://maker.example", "https://maker.example/",
                             "https://maker.example/?app=QELTobbinV2&ver=2.92o",
                             "https://maker.example/start/index.html"}) {
        FolderGlobals().homePageURL = home;
        // Only the scheme and host come from the home page. The app and ver values are the same
        // for homes without a query, so they are not taken from it.
        EXPECT_EQ(std::string(page.SpecialOffersAddress().GetString()),
                  "https://maker.example/referrer/host_offers.php?app=tobbin&ver=2;")
            << home;
    }
    FolderGlobals().homePageURL = "";
    EXPECT_TRUE(page.SpecialOffersAddress().IsEmpty());
    // The profile name becomes the first label of the host; the check leaves the rest of the
    // domain open.
    EXPECT_EQ(std::string(page.AdministrationAddress().GetString()).rfind("http://paidsite.", 0),
              0u);
    EXPECT_EQ(page.ReportsAddress().Right(9), "/reports/");
    // A name that is no host label gives no address.
    m_sheet->Profile()->name = "a b;rm";
    // A blank and a semicolon cannot stand in a host label. The address is built on each call, so
    // the new name counts without reopening the sheet.
    EXPECT_TRUE(page.AdministrationAddress().IsEmpty());
}

} // namespace
