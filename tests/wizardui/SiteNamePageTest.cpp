// The site-name page on the screen: its heading and address preview for a
// site name or an own domain, the short-name question, the server's answer
// for the name (through the local peer) and the local entry it makes.
#include "hostwizard/PellamData.h"
#include "hostwizard/ui/SelSiteName.h"
#include "platform/base/NativePath.h"
#include "support/HostPeerProcess.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

namespace {

using gui::RunFor;
using wizardui::ButtonOf;
using wizardui::ClickOn;

// Writes each byte as two uppercase digits, high half first, so "zebra" gives "7A65627261". The
// test of the server's answer searches the peer's log for the name in this form.
std::string HexOf(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // The bytes are taken as unsigned, since a negative char would shift to a negative index into
    // digits. Byte 0xE9, for instance, gives indexes 14 and 9.
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Drives the real wizard window against a local peer process. A test calls StartPeer first, so the
// settings hold the peer's port before a wizard exists, then for each case ShowSiteNamePage, Type
// and a click. It ends each case with m_wizard.reset(), which also ends the life of the page
// pointer it was given.
class SiteNamePageTest : public wizardui::WizardWindowTest {
protected:
    // The countries count from 0, so Default Country=1 picks "United States"; the new-site case
    // expects that name in the account.
    SiteNamePageTest() {
        WriteSettings("[Country Info]\nTotal Countries=2\nDefault Country=1\nCountry0=Canada\n"
                      "Country1=United States\n");
    }

    // The peer answering the script, and the wizard's user settings
    // pointing at it.
    void StartPeer(const std::string& script) {
        // The script file has to be complete before the process is started on it. Callers pass
        // only the lines that follow the config line.
        WriteTextFile(m_folder.Path("script.txt"), "41 config 127.0.0.1\n" + script);
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        m_peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                   m_folder.Path("script.txt"), options);
        // The trailing slash matters, as the file name is appended directly. A directory left by
        // an earlier StartPeer in the same test is no error for create_directories.
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        std::filesystem::create_directories(user);
        // Written after the peer is constructed, because the port number is read from it. Each
        // call writes the file again for the new peer's port.
        WriteTextFile(user + "pellam.ini",
                      "[Socket]\nPort Number=" + std::to_string(m_peer->Port()) +
                          "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                          "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
    }

    // Shows the wizard on its first page, then jumps straight to the site-name page, so the pages
    // between need no input. The result is null if the page at that index is of another type; the
    // tests assert on it before going on.
    CSelSiteName* ShowSiteNamePage(int ownDomain, int byUrl, BOOL freeRun = FALSE) {
        CAcctWizard& wizard = MakeWizard(SENDRA_MODE_OPEN_ACCOUNT);
        EXPECT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        wizard.m_freeAccount = freeRun;
        EXPECT_TRUE(wizard.BuildPages(FALSE, SENDRA_MODE_OPEN_ACCOUNT, FALSE));
        wizard.SetActivePage(0);
        wizard.CentreOnParent();
        wizard.Show();
        RunFor(200);
        // The account is filled before the site-name page becomes active, so the page finds the
        // kind of name and "mysite" when it is shown. Plan index 2 is the choice that must later
        // survive taking over a server record.
        CAccountData& account = wizard.GetData()->m_account;
        account.m_planIndex = 2;
        account.m_ownDomain = ownDomain;
        account.m_byUrl = byUrl;
        account.SetSiteName("mysite");
        account.m_displayName = "mysite";
        const int index = wizard.GetRoleIndex(PageRole::siteName);
        wizard.SetActivePage(index);
        RunFor(150);
        return dynamic_cast<CSelSiteName*>(wizard.GetPage(index));
    }
    // The id must belong to a wxStaticText under the page, as the cast result is used directly.
    wxString Label(CSelSiteName* page, int id) {
        return dynamic_cast<wxStaticText*>(page->FindWindow(id))->GetLabel();
    }
    // SetValue sends a text event, as typing would, while ChangeValue would not. The short run
    // afterwards lets the page react before the labels are read.
    void Type(CSelSiteName* page, const char* text) {
        dynamic_cast<wxTextCtrl*>(page->FindWindow(SiteNameControl::name))->SetValue(text);
        RunFor(60);
    }
    bool OnPage(PageRole role) {
        return m_wizard->GetActiveIndex() == m_wizard->GetRoleIndex(role);
    }
    // Gives an empty string while there is no log, so a search in it fails as an ordinary
    // expectation.
    std::string PeerLog() {
        return std::filesystem::exists(m_folder.Path("peer.log"))
                   ? ReadTextFile(m_folder.Path("peer.log"))
                   : std::string();
    }

    // Empty until StartPeer. The answer test replaces the process for each case; the other tests
    // keep one for all their cases.
    std::unique_ptr<HostPeerProcess> m_peer;
};

TEST_F(SiteNamePageTest, TheHeadingPrefixAndPreviewFollowTheKindOfName) {
    // The server's root counts only in a free run and only when long enough: "free.zivir.example"
    // replaces the usual host, while "a.b" is passed over and the preview falls back to
    // zivir.example.
    const struct {
        const char* label;
        int ownDomain;
        int byUrl;
        BOOL freeRun;
        const char* freeRoot;
        const char* typed;
        const char* prefix;
        const char* preview;  // nullptr: hidden
        const char* overflow; // nullptr: hidden
        const char* help;
    } cases[] = {
        {"a site name", 0, 0, FALSE, "", "zebra", "http://", "http://zivir.example/zebra", nullptr,
         "new_non.htm"},
        {"a free site name", 0, 1, FALSE, "", "zebra", "Name:", "http://zivir.example/zebra",
         nullptr, "new_non.htm"},
        {"a free run under the server's root", 0, 1, TRUE, "free.zivir.example", "zebra",
         "Name:", "http://free.zivir.example/zebra", nullptr, "new_non.htm"},
        {"a free run with a root of 3 characters", 0, 1, TRUE, "a.b", "zebra",
         "Name:", "http://zivir.example/zebra", nullptr, "new_non.htm"},
        {"a name too long for the preview", 0, 0, FALSE, "",
         "averyveryveryveryveryveryveryveryverylongsitenamethatdoesnotfitin", "http://",
         "http://zivir.example/...",
         "averyveryveryveryveryveryveryveryverylongsitenamethatdoesnotfitin", "new_non.htm"},
        {"an own domain", 1, 0, FALSE, "", "mysite.com", "http://", nullptr, nullptr,
         "new_tran.htm"},
    };
    // A free run opens a connection as the page shows.
    StartPeer("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GetWizardShared().freeSiteRootUrl = c.freeRoot;
        CSelSiteName* page = ShowSiteNamePage(c.ownDomain, c.byUrl, c.freeRun);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(OnPage(PageRole::siteName));
        // Set again because the connection of a free run falls between the first setting and the
        // typing. The preview is then built from this case's root, whatever the exchange left
        // there.
        GetWizardShared().freeSiteRootUrl = c.freeRoot;
        EXPECT_EQ(m_wizard->GetShowMask(), CSelSiteName::kButtonMask);
        EXPECT_EQ(Label(page, SiteNameControl::prefix), c.prefix);
        EXPECT_EQ(Label(page, SiteNameControl::heading)
                      .StartsWith(c.ownDomain ? "Please enter" : "Enter your"),
                  true);
        EXPECT_EQ(page->FindWindow(SiteNameControl::ownDomainHint)->IsShown(), c.ownDomain != 0);
        // Heading, prefix and hint are checked before this, as they depend on the kind of name
        // alone; preview and overflow depend on the text.
        Type(page, c.typed);
        EXPECT_EQ(page->FindWindow(SiteNameControl::preview)->IsShown(), c.preview != nullptr);
        if (c.preview)
            EXPECT_EQ(Label(page, SiteNameControl::preview), c.preview);
        EXPECT_EQ(page->FindWindow(SiteNameControl::overflow)->IsShown(), c.overflow != nullptr);
        if (c.overflow) {
            EXPECT_EQ(Label(page, SiteNameControl::overflow), c.overflow);
            // Shortened again, the address fits and the overflow line goes.
            Type(page, "zebra");
            EXPECT_FALSE(page->FindWindow(SiteNameControl::overflow)->IsShown());
            EXPECT_EQ(Label(page, SiteNameControl::preview), "http://zivir.example/zebra");
        }
        CString help;
        EXPECT_TRUE(page->GetHelpPageName(help));
        EXPECT_STREQ(help, c.help);
        m_wizard.reset();
        RunFor(50);
    }
    // This value is shared and outlives the fixture, so it is emptied to keep the last root from
    // reaching later tests.
    GetWizardShared().freeSiteRootUrl.Empty();
}

// The name tests of Next: the messages refuse and the page stays; a name
// of 1 or 2 characters asks first, and OK lets it go on to the server.
TEST_F(SiteNamePageTest, NextTestsTheNameAndAsksAboutAShortOne) {
    // The cases sit on both sides of the limits: 2 characters ask and 3 do not, 63 pass and 64 are
    // refused.
    const struct {
        const char* label;
        int ownDomain;
        std::string typed;
        int answer;        // to the one question, 0 for none
        const char* asked; // the start of the question's text, nullptr for none
        bool goesOn;
    } cases[] = {
        {"three letters", 0, "abc", 0, nullptr, true},
        {"two letters, OK", 0, "ab", IDOK, "You have entered a site name that is less", true},
        {"two letters, Cancel", 0, "ab", IDCANCEL, "You have entered a site name that is less",
         false},
        {"one letter, OK", 0, "a", IDOK, "You have entered a site name that is less", true},
        {"63 characters", 0, std::string(63, 'q'), 0, nullptr, true},
        {"64 characters", 0, std::string(64, 'q'), IDOK, "Please enter a site name", false},
        {"a leading hyphen", 0, "-abc", IDOK, "", false},
        {"an own domain without an extension", 1, "mysite", IDOK, "", false},
        {"an own domain", 1, "Mysite.com", 0, nullptr, true},
    };
    // The server reports a new site for every name, so it adds no question of its own to those
    // counted here.
    StartPeer("51 reserved 0 0\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CSelSiteName* page = ShowSiteNamePage(c.ownDomain, 0);
        ASSERT_NE(page, nullptr);
        Type(page, c.typed.c_str());
        // The list of questions grows across the cases, so the old size is also the index of the
        // first question this case raises.
        const size_t asked = m_ui.Questions().size();
        if (c.answer)
            m_ui.QueueAnswer(c.answer);
        ClickOn(ButtonOf(*m_wizard, WizardControl::next));
        RunFor(200);
        if (c.asked) {
            ASSERT_GT(m_ui.Questions().size(), asked);
            // rfind from position 0 tests for a prefix. An empty prefix matches any text, so the
            // cases with "" check only that a message appeared.
            EXPECT_EQ(std::string(m_ui.Questions()[asked].text).rfind(c.asked, 0), 0u)
                << m_ui.Questions()[asked].text;
        } else {
            // The streamed text is evaluated only when the check fails, that is when a question
            // was added, so back() has an element to return.
            EXPECT_EQ(m_ui.Questions().size(), asked) << m_ui.Questions().back().text;
        }
        EXPECT_EQ(OnPage(PageRole::nameAndAddress), c.goesOn);
        EXPECT_EQ(OnPage(PageRole::siteName), !c.goesOn);
        m_wizard.reset();
        RunFor(50);
    }
}

// What the server says of the name: a site it has, active or closed, is
// offered back (Yes takes its record with the plan chosen here, No leaves
// the account as it was); a new site starts the address and payment empty.
TEST_F(SiteNamePageTest, TheServersAnswerForTheNameIsOfferedBack) {
    // In the scripts the first digit says whether the site exists and the second whether it is
    // active. "Doe" is never set by the test, so finding it shows that the server's record was
    // taken.
    const struct {
        const char* label;
        const char* script;
        int answer;
        const char* asked; // the end of the question's first sentence
        bool goesOn;
        const char* lastName;
        int planIndex;
        const char* street;
    } cases[] = {
        {"an active site, Yes", "51 reserved 1 1\n", IDYES, "' is active.", true, "Doe", 2, ""},
        {"an active site, No", "51 reserved 1 1\n", IDNO, "' is active.", false, "Kept", 2,
         "1 Main St"},
        {"a closed site, Yes", "51 reserved 1 0\n", IDYES, "' has been closed.", true, "Doe", 2,
         ""},
        {"a closed site, No", "51 reserved 1 0\n", IDNO, "' has been closed.", false, "Kept", 2,
         "1 Main St"},
        {"a new site", "51 reserved 0 0\n", 0, nullptr, true, "Kept", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartPeer(c.script);
        CSelSiteName* page = ShowSiteNamePage(0, 0);
        ASSERT_NE(page, nullptr);
        CAccountData& account = m_wizard->GetData()->m_account;
        // Marker values planted after the page is shown and before Next, so each outcome can be
        // told apart: kept, replaced by the record or cleared.
        account.m_lastName = "Kept";
        account.m_street = "1 Main St";
        account.m_cardNumber = "4111111111111111";
        Type(page, "zebra");
        const size_t asked = m_ui.Questions().size();
        if (c.answer)
            m_ui.QueueAnswer(c.answer);
        ClickOn(ButtonOf(*m_wizard, WizardControl::next));
        RunFor(300);
        if (c.asked) {
            ASSERT_GT(m_ui.Questions().size(), asked);
            const std::string text(m_ui.Questions()[asked].text);
            if (*c.asked)
                EXPECT_NE(text.find(std::string("'http://zivir.example/zebra") + c.asked),
                          std::string::npos)
                    << text;
        }
        EXPECT_EQ(OnPage(PageRole::nameAndAddress), c.goesOn);
        EXPECT_STREQ(account.m_lastName, c.lastName);
        EXPECT_EQ(account.m_planIndex, c.planIndex);
        EXPECT_STREQ(account.m_street, c.street);
        // Only the new site meets both conditions: the Yes cases go on with "Doe", and the No
        // cases keep "Kept" but stay on the page.
        if (c.goesOn && std::string(c.lastName) == "Kept") {
            EXPECT_STREQ(account.m_workPhone, "[]");
            EXPECT_STREQ(account.m_cardNumber, "");
            EXPECT_STREQ(account.m_country, "United States") << "not the default country";
        }
        // However the question was answered, the exchange must leave the name field usable and the
        // wizard no longer busy.
        EXPECT_TRUE(m_wizard->FindWindow(SiteNameControl::name)->IsEnabled());
        EXPECT_FALSE(m_wizard->IsBusy());
        // The peer was asked about the typed name.
        EXPECT_NE(PeerLog().find("command=51 identity="), std::string::npos) << PeerLog();
        EXPECT_NE(PeerLog().find(HexOf("zebra")), std::string::npos);
        m_wizard.reset();
        // The wizard goes before the peer it talks to, and the log is removed once the process has
        // ended. Without the removal, an earlier case's entry could satisfy the next case's
        // search.
        m_peer.reset();
        std::filesystem::remove(m_folder.Path("peer.log"));
        RunFor(50);
    }
}

// The local entry Next makes for a new name goes again with Back or
// Cancel; an entry that was there before stays.
TEST_F(SiteNamePageTest, TheEntryNextMadeGoesWithBackAndCancel) {
    const struct {
        const char* label;
        const char* name;
        bool cancel;
        bool remains;
    } cases[] = {
        {"Back after a new name", "zebra", false, false},
        {"Cancel after a new name", "zebra", true, false},
        {"Back after a stored name", "stored", false, true},
        {"Cancel after a stored name", "stored", true, true},
    };
    StartPeer("51 reserved 1 1\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CSelSiteName* page = ShowSiteNamePage(0, 0);
        ASSERT_NE(page, nullptr);
        CAccountIndex& index = m_wizard->GetData()->m_accountIndex;
        CAccountEntry* stored = index.AddAccount("stored");
        ASSERT_NE(stored, nullptr);
        // A stored free account's name may be taken over with OK.
        stored->m_freeAccount = TRUE;
        Type(page, c.name);
        // Answers are queued in the order the questions come: first OK to take over the stored
        // name, then No to the active site. A new name raises only the second.
        if (c.remains)
            m_ui.QueueAnswer(IDOK);
        // No to the active site keeps the page with the entry made.
        m_ui.QueueAnswer(IDNO);
        ClickOn(ButtonOf(*m_wizard, WizardControl::next));
        RunFor(300);
        ASSERT_TRUE(OnPage(PageRole::siteName));
        ASSERT_NE(index.Find(c.name), nullptr);
        // The provisional name marks an entry as made by this page. It is empty for a stored name,
        // which is why Back and Cancel leave that entry alone.
        EXPECT_EQ(page->GetProvisionalName().IsEmpty(), c.remains);
        // Copied now, because the entry may be gone by the time the folder is checked.
        const CString folder = index.Find(c.name)->GetFolder();
        if (c.cancel) {
            // Called on the page itself, so the wizard and its index are still there for the
            // checks below.
            page->OnCancel();
        } else {
            ClickOn(ButtonOf(*m_wizard, WizardControl::back));
            EXPECT_TRUE(OnPage(PageRole::siteType));
        }
        EXPECT_EQ(index.Find(c.name) != nullptr, c.remains);
        // The folder on disk must share the fate of the index entry.
        EXPECT_EQ(std::filesystem::exists(ToNativePath(folder)), c.remains);
        EXPECT_NE(index.Find("stored"), nullptr);
        m_wizard.reset();
        RunFor(50);
    }
}

} // namespace
