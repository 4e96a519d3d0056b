// The domain page on the screen against the local peer: the list of free
// domains in its columns and screen pages, the ticks and the annual fee,
// the name tests of the query, the server's answers for the site on Next,
// and the local entry Next makes.
#include "hostwizard/ui/DomainPage.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/ui/SelSiteName.h"
#include "hostwizard/ui/VerifyInfoPage.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/base/NativePath.h"
#include "support/HostPeerProcess.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using gui::RunFor;
using wizardui::ButtonOf;
using wizardui::ClickOn;

// One domain as the peer will offer it. The defaults describe a free domain at 9.95 without
// privacy protection, so a test that cares only about the suffix can write {".com"}. Prices stay
// text because they go into the answer exactly as written.
struct Offered {
    const char* suffix;
    const char* price = "9.95";
    int available = 1;
    int privacy = 0;
    const char* privacyCost = "0";
};

// The Domains section of the peer's answer for `name`, with `extra` pairs
// after the domains.
std::string DomainsText(const std::string& name, const std::vector<Offered>& domains,
                        const std::string& extra = "", int count = -1000) {
    // A count of -1000 stands for the real number of domains. Any other value is sent as it is,
    // even if it disagrees with the list: -1 and 100000 with two domains are used to test how the
    // page takes a wrong NumDomains.
    std::string text = "^cnv_Domains=0&NumDomains=" +
                       std::to_string(count == -1000 ? int(domains.size()) : count) + "&";
    // Each domain ends with "&", so extra pairs follow directly and must not begin with one; they
    // close with their own "&".
    for (const Offered& domain : domains)
        text += "Available=" + std::to_string(domain.available) + "&Suffix=" + domain.suffix +
                "&FullUrl=www." + name + domain.suffix + "&Price=" + domain.price +
                "&PPAvail=" + std::to_string(domain.privacy) + "&PPCost=" + domain.privacyCost +
                "&";
    return text + extra;
}

std::vector<Offered> Suffixes(int count) {
    static const char* const suffixes[] = {".com", ".net", ".org", ".biz", ".info",
                                           ".tv",  ".ws",  ".cc",  ".name"};
    std::vector<Offered> domains;
    for (int i = 0; i < count; ++i)
        domains.push_back({suffixes[i]});
    return domains;
}

// A name whose addresses are wider than half the list's frame.
constexpr const char* kWideName = "averyveryverylongnameforthedomainlist";

// Runs the real wizard against a peer process on this machine. A test calls StartPeer with its
// script, then ShowDomainPage, then Query, and reads the result from the controls, the account
// data, the recorded questions and the peer's log.
class DomainPageTest : public wizardui::WizardWindowTest {
protected:
    DomainPageTest() {
        WriteSettings("[Country Info]\nTotal Countries=2\nDefault Country=1\nCountry0=Canada\n"
                      "Country1=United States\n");
    }
    // The wizard has to go before the peer it talks to. Left to the language, the order would be
    // the reverse: m_peer is a member of this class and is destroyed before the members of the
    // base, where m_wizard lives.
    ~DomainPageTest() override {
        m_wizard.reset();
        m_peer.reset();
    }

    // Starts a fresh peer with `script` and points the wizard's settings at it. Any wizard still
    // open is dropped, so page pointers from before the call are dead and ShowDomainPage has to
    // follow. Tests that loop over scripts call it once a case.
    void StartPeer(const std::string& script) {
        m_wizard.reset();
        m_peer.reset();
        // Without this the log of the previous peer would still be there, and Queries would count
        // its commands too.
        std::filesystem::remove(m_folder.Path("peer.log"));
        // Every script begins with the answer to command 41, which names this machine; the tests
        // add their lines for 45, the domain query, and 51, the question about the site.
        WriteTextFile(m_folder.Path("script.txt"), "41 config 127.0.0.1\n" + script);
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        // The peer has to run before pellam.ini is written, because the file needs the port, which
        // is asked of the running peer.
        m_peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                   m_folder.Path("script.txt"), options);
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        std::filesystem::create_directories(user);
        WriteTextFile(user + "pellam.ini",
                      "[Socket]\nPort Number=" + std::to_string(m_peer->Port()) +
                          "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                          "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
    }

    // Opens the wizard for a new account and brings it to the domain page. With byUrl 1 the site
    // is a free one and the wizard ends on the site-type page instead. The wizard owns the page
    // returned; the pointer dies with m_wizard.
    CDomainPage* ShowDomainPage(int byUrl = 0) {
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
        CAccountData& account = wizard.GetData()->m_account;
        // The plan, the last name and the street are marks: later checks see from them whether the
        // server's account data replaced the user's or the old values were kept or put back.
        account.m_planIndex = 2;
        account.m_byUrl = byUrl;
        account.SetSiteName("mysite");
        account.m_lastName = "Kept";
        account.m_street = "1 Main St";
        // The site-type page is made active first because Back, and the refusal of a free site,
        // are expected to lead there.
        wizard.SetActivePage(wizard.GetRoleIndex(PageRole::siteType));
        RunFor(100);
        const int index = wizard.GetRoleIndex(PageRole::domainName);
        wizard.SetActivePage(index);
        RunFor(150);
        // The page is fetched by its index, not as the active one, so it is returned even when the
        // wizard did not stay on it. A page of another class gives null, which the tests assert
        // against.
        return dynamic_cast<CDomainPage*>(wizard.GetPage(index));
    }
    // The name typed, then Check Availability clicked.
    void Query(CDomainPage* page, const std::string& name) {
        // SetValue replaces the whole text, so a second Query on the same page starts from a clean
        // name. The waits are fixed times: nothing here checks that the answer has come, and the
        // checks after the call rely on it being there.
        dynamic_cast<wxTextCtrl*>(page->FindWindow(DomainControl::name))->SetValue(name);
        RunFor(50);
        ClickOn(page->FindWindow(DomainControl::check));
        RunFor(250);
    }
    // The slots have consecutive ids from firstSlot, so slot 0 is the first check box of the
    // visible screen page, whichever domain it shows at the moment.
    wxCheckBox* Slot(CDomainPage* page, int slot) {
        return dynamic_cast<wxCheckBox*>(page->FindWindow(DomainControl::firstSlot + slot));
    }
    // Each slot's address as shown, "-" for a hidden one, joined by " ".
    std::string SlotsShown(CDomainPage* page) {
        std::string text;
        // Reads the boxes, not the listing, so empty places show up as well: three domains in one
        // column give ".com .net .org - - - - -".
        for (int slot = 0; slot < CDomainListing::kSlotCount; ++slot) {
            wxCheckBox* box = Slot(page, slot);
            std::string label = box->IsShown() ? box->GetLabelText().utf8_string() : "-";
            const size_t dot = label.rfind('.');
            if (dot != std::string::npos)
                label = label.substr(dot);
            text += (slot ? " " : "") + label;
        }
        return text;
    }
    std::string Total(CDomainPage* page) {
        return dynamic_cast<wxStaticText*>(page->FindWindow(DomainControl::total))
            ->GetLabel()
            .utf8_string();
    }
    bool Shown(CDomainPage* page, int id) { return page->FindWindow(id)->IsShown(); }
    // In wxWidgets IsEnabled is also false when a parent is disabled, while IsShown tells only the
    // window's own state.
    bool Enabled(CDomainPage* page, int id) { return page->FindWindow(id)->IsEnabled(); }
    bool NextEnabled() { return ButtonOf(*m_wizard, WizardControl::next)->IsEnabled(); }
    bool OnPage(PageRole role) {
        return m_wizard->GetActiveIndex() == m_wizard->GetRoleIndex(role);
    }
    // The log may not exist yet when a test asks before the first command, which counts as empty.
    std::string PeerLog() {
        return std::filesystem::exists(m_folder.Path("peer.log"))
                   ? ReadTextFile(m_folder.Path("peer.log"))
                   : std::string();
    }
    // Counts the domain queries the present peer has logged since StartPeer. The space after 45
    // keeps a longer command number beginning with 45 from matching.
    size_t Queries() {
        const std::string log = PeerLog();
        size_t count = 0;
        for (size_t at = log.find("command=45 "); at != std::string::npos;
             at = log.find("command=45 ", at + 1))
            ++count;
        return count;
    }

    // Replaced by each StartPeer; it must outlive the wizard that is connected to it.
    std::unique_ptr<HostPeerProcess> m_peer;
};

// A column has four places. Five short addresses fill the first and begin the second. When the
// list needs paging, the fourth place of each column stays empty: nine short ones show three and
// three, then the last three. Wide addresses get a single column, so four still fit but five are
// split into three and two.
TEST_F(DomainPageTest, TheListTakesColumnsAndScreenPagesByItsAddresses) {
    const struct {
        const char* label;
        const char* name;
        int domains;
        bool paging;
        const char* firstPage; // slots 1107 to 1114
        const char* secondPage;
    } cases[] = {
        {"five short addresses", "zebra", 5, false, ".com .net .org .biz .info - - -", nullptr},
        {"nine short addresses", "zebra", 9, true, ".com .net .org - .biz .info .tv -",
         ".ws .cc .name - - - - -"},
        {"three wide addresses", kWideName, 3, false, ".com .net .org - - - - -", nullptr},
        {"four wide addresses", kWideName, 4, false, ".com .net .org .biz - - - -", nullptr},
        {"five wide addresses", kWideName, 5, true, ".com .net .org - - - - -",
         ".biz .info - - - - - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The third number after params is 1 in the scripts that send a domain list and 0 in those
        // that do not.
        StartPeer("45 params 0 0 1 " + DomainsText(c.name, Suffixes(c.domains)) + "\n");
        CDomainPage* page = ShowDomainPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(OnPage(PageRole::domainName));
        // Nothing ticked yet: Next is off.
        EXPECT_FALSE(NextEnabled());
        Query(page, std::string(c.name) + ".com");
        EXPECT_EQ(SlotsShown(page), c.firstPage);
        EXPECT_TRUE(Slot(page, 0)->GetValue()) << "the typed suffix is not ticked";
        EXPECT_TRUE(NextEnabled());
        // The widths tell the two layouts apart even when the same slots are filled: three or four
        // addresses would show in the same places with one column or two.
        const int groupWidth = page->FindWindow(DomainControl::frame)->GetSize().GetWidth();
        const int boxWidth = Slot(page, 0)->GetSize().GetWidth();
        // The name is made a std::string so that the text is compared; two const char pointers
        // would compare addresses.
        if (std::string(c.name) == kWideName)
            EXPECT_GT(boxWidth, groupWidth / 2) << "one column reaches across the frame";
        else
            EXPECT_EQ(boxWidth, groupWidth * 5 / 11);
        EXPECT_EQ(Shown(page, DomainControl::pageBack), c.paging);
        EXPECT_EQ(Shown(page, DomainControl::pageMore), c.paging);
        EXPECT_FALSE(Shown(page, DomainControl::noResult));
        // Goes forward and back once. At each end the button that would leave the list must be
        // off, and the tick on .com must survive its box being reused for another domain, .ws or
        // .biz, in between.
        if (c.paging) {
            EXPECT_FALSE(Enabled(page, DomainControl::pageBack));
            EXPECT_TRUE(Enabled(page, DomainControl::pageMore));
            ClickOn(page->FindWindow(DomainControl::pageMore));
            EXPECT_EQ(SlotsShown(page), c.secondPage);
            EXPECT_TRUE(Enabled(page, DomainControl::pageBack));
            EXPECT_FALSE(Enabled(page, DomainControl::pageMore));
            ClickOn(page->FindWindow(DomainControl::pageBack));
            EXPECT_EQ(SlotsShown(page), c.firstPage);
            EXPECT_TRUE(Slot(page, 0)->GetValue()) << "the tick was lost in paging";
            EXPECT_FALSE(Enabled(page, DomainControl::pageBack));
        }
    }
}

// Ticked prices and, while the offer and the choice are on, the privacy
// costs of the ticked domains that have it; the user's choice outlives a
// new answer.
TEST_F(DomainPageTest, TheFeeAddsTheTickedDomainsAndTheirPrivacy) {
    // .net carries a cost of 3.00 but no available protection, so the 3.00 must not turn up in any
    // total.
    const std::string answer =
        DomainsText("zebra", {{".com", "9.95", 1, 1, "4.00"}, {".net", "12.50", 1, 0, "3.00"}},
                    "PPOffer=1&PPDefIsChecked=1&PPDescription=Keep my address private&"
                    "PPWhatIsText=What does that mean?&");
    StartPeer("45 params 0 0 1 " + answer + "\n");
    CDomainPage* page = ShowDomainPage();
    ASSERT_NE(page, nullptr);
    Query(page, "zebra.com");
    auto* privacy = dynamic_cast<wxCheckBox*>(page->FindWindow(DomainControl::privacy));
    EXPECT_TRUE(privacy->IsShown());
    EXPECT_TRUE(privacy->GetValue()) << "the offer's default tick";
    EXPECT_EQ(privacy->GetLabelText(), "Keep my address private");
    EXPECT_TRUE(Shown(page, DomainControl::privacyLink));
    EXPECT_EQ(page->FindWindow(DomainControl::privacyLink)->GetLabel(), "What does that mean?");
    // The link leads to the publisher's page of the topic.
    auto* link = dynamic_cast<CStaticLink*>(page->FindWindow(DomainControl::privacyLink));
    ASSERT_NE(link, nullptr);
    EXPECT_NE(std::string(link->GetAddress()).find("privacyprotectorinfo"), std::string::npos)
        << link->GetAddress();

    const struct {
        const char* label;
        // -2 clicks nothing and checks the state right after the answer.
        int click; // a slot, or -1 for the privacy box
        // The steps build on each other: 9.95 + 4.00 = 13.95, plus 12.50 for .net = 26.45, less
        // the 4.00 = 22.45, less .com = 12.50, then nothing. Changing or moving one step changes
        // the totals after it.
        const char* total;
        bool next;
    } steps[] = {
        {"the typed suffix with its privacy", -2, "$13.95", true},
        {".net ticked: no privacy for it", 1, "$26.45", true},
        {"privacy cleared", -1, "$22.45", true},
        {".com cleared", 0, "$12.50", true},
        {".net cleared", 1, "$0.00", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        if (step.click == -1)
            ClickOn(privacy);
        else if (step.click >= 0)
            ClickOn(Slot(page, step.click));
        EXPECT_EQ(Total(page), step.total);
        EXPECT_EQ(NextEnabled(), step.next);
    }
    // A new answer keeps the cleared privacy box.
    Query(page, "zebra.com");
    // The answer offers a ticked box again, but the user's choice wins. .com is ticked anew as the
    // typed suffix, so the fee is 9.95 alone until the privacy box is clicked and adds 4.00.
    EXPECT_FALSE(privacy->GetValue());
    EXPECT_EQ(Total(page), "$9.95");
    ClickOn(privacy);
    EXPECT_EQ(Total(page), "$13.95");
    // Only the two clicks on Check Availability reached the peer; ticking works out the fee
    // without asking it.
    EXPECT_EQ(Queries(), 2u);
}

// The tests of the typed name before a query: messages refuse, a name of
// two characters asks first; capitals are lowered.
TEST_F(DomainPageTest, TheQueryTestsTheTypedName) {
    const struct {
        const char* label;
        std::string typed;
        int answer;        // to the one question, 0 for none
        // An empty text is the start of every message, so "" asks only that some message came,
        // whatever it says.
        const char* asked; // the start of the message, nullptr for none
        // The limits are tested on both sides: 63 letters alone pass and 64 do not; with a suffix,
        // 59 + 4 for ".com" makes 63 and passes, 60 + 4 makes 64 and is refused.
        bool queried;
    } cases[] = {
        {"one letter", "z.com", 0, "", false},
        {"two letters, OK", "ze.com", IDOK, "You have entered a site name that is less", true},
        {"two letters, Cancel", "ze.com", IDCANCEL, "You have entered a site name that is less",
         false},
        {"three letters", "zeb.com", 0, nullptr, true},
        {"63 characters", std::string(63, 'q'), 0, nullptr, true},
        {"64 characters", std::string(64, 'q') + ".com", 0, "Please enter a site name", false},
        // The whole domain is held to 63 characters too.
        {"59 characters and .com", std::string(59, 'q') + ".com", 0, nullptr, true},
        {"60 characters and .com", std::string(60, 'q') + ".com", 0, "Domain name is too long",
         false},
        {"a leading hyphen", "-zebra.com", 0, "", false},
        {"capitals", "ZEBRA.COM", 0, nullptr, true},
    };
    // One peer serves all cases, and its log and the list of questions keep growing. Each case
    // therefore notes both counts before its query and compares against them.
    StartPeer("45 params 0 0 1 " + DomainsText("zebra", Suffixes(2)) + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CDomainPage* page = ShowDomainPage();
        ASSERT_NE(page, nullptr);
        const size_t before = Queries();
        const size_t asked = m_ui.Questions().size();
        // An answer is queued only where a question is expected; one left unused could be taken by
        // the question of a later case.
        if (c.answer)
            m_ui.QueueAnswer(c.answer);
        Query(page, c.typed);
        if (c.asked) {
            // An assertion, not an expectation, since the next line reads the question at that
            // index.
            ASSERT_GT(m_ui.Questions().size(), asked);
            // rfind from position 0 can match only at the start, so this tests how the message
            // begins.
            EXPECT_EQ(std::string(m_ui.Questions()[asked].text).rfind(c.asked, 0), 0u)
                << m_ui.Questions()[asked].text;
        } else {
            EXPECT_EQ(m_ui.Questions().size(), asked) << m_ui.Questions().back().text;
        }
        EXPECT_EQ(Queries() > before, c.queried);
        if (c.label == std::string("capitals")) {
            // The typed .COM has to find the .com of the answer, which works only if the case is
            // evened out first.
            EXPECT_TRUE(Slot(page, 0)->GetValue()) << "the .com entry is not ticked";
            ClickOn(ButtonOf(*m_wizard, WizardControl::next));
            RunFor(200);
        }
        // StartPeer is not called in this loop, so the old wizard is dropped here and the next
        // case opens its own.
        m_wizard.reset();
        RunFor(50);
    }
}

// What the query's answer may say besides a list.
TEST_F(DomainPageTest, TheAnswerWithoutAListShowsTheNote) {
    const struct {
        const char* label;
        std::string script;
        const char* message; // a message box's text, nullptr for none
        bool note;
        bool next;
        PageRole page;
        // The number of entries the listing holds, not the boxes shown. Taken domains are left
        // out, so two taken ones give 0; a count of 100000 still gives only the two domains really
        // sent.
        int slots;
    } cases[] = {
        {"no domain information", "45 params 0 0 0 ^cnv_Domains=0&NumDomains=0&\n", nullptr, true,
         false, PageRole::domainName, 0},
        {"every domain taken",
         "45 params 0 0 1 " + DomainsText("zebra", {{".com", "9.95", 0}, {".net", "9.95", 0}}) +
             "\n",
         nullptr, true, false, PageRole::domainName, 0},
        {"a negative count", "45 params 0 0 1 " + DomainsText("zebra", Suffixes(2), "", -1) + "\n",
         nullptr, true, false, PageRole::domainName, 0},
        {"a count far past the list",
         "45 params 0 0 1 " + DomainsText("zebra", Suffixes(2), "", 100000) + "\n", nullptr, false,
         true, PageRole::domainName, 2},
        {"a message of the server",
         "45 params 0 0 1 " +
             DomainsText("zebra", Suffixes(1), "UserMessage=Domains are half price today&") + "\n",
         "Domains are half price today", false, true, PageRole::domainName, 1},
        {"an active site of the server",
         "45 params 1 1 0 ^cnv_Domains=0&NumDomains=0&\n51 reserved 1 1\n",
         "Web site name 'http://www.zebra' is active.", false, true, PageRole::nameAndAddress, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartPeer(c.script);
        CDomainPage* page = ShowDomainPage();
        ASSERT_NE(page, nullptr);
        const size_t asked = m_ui.Questions().size();
        // Only the active site leaves the page, and it does so on Yes to its question. The message
        // of the server is shown too, but has no answer queued for it.
        if (c.page == PageRole::nameAndAddress)
            m_ui.QueueAnswer(IDYES);
        Query(page, "zebra.com");
        if (c.message) {
            ASSERT_GT(m_ui.Questions().size(), asked);
            EXPECT_EQ(std::string(m_ui.Questions()[asked].text).rfind(c.message, 0), 0u)
                << m_ui.Questions()[asked].text;
        } else {
            EXPECT_EQ(m_ui.Questions().size(), asked) << m_ui.Questions().back().text;
        }
        EXPECT_TRUE(OnPage(c.page));
        if (c.page == PageRole::domainName) {
            EXPECT_EQ(Shown(page, DomainControl::noResult), c.note);
            EXPECT_EQ(NextEnabled(), c.next);
            EXPECT_EQ(int(page->GetListing().Entries().size()), c.slots);
            // After each answer that keeps the page, even one without a list, the user must be
            // able to type another name and ask again.
            EXPECT_TRUE(Enabled(page, DomainControl::name));
            EXPECT_TRUE(Enabled(page, DomainControl::check));
        } else {
            // With no domain chosen the display name is the bare site address, without a suffix.
            EXPECT_STREQ(m_wizard->GetData()->m_account.m_displayName, "www.zebra");
        }
        // Checked on every path, since a wizard left busy after an answer would be an unfinished
        // request.
        EXPECT_FALSE(m_wizard->IsBusy());
    }
}

// An answer without a list after one with domains: the domains of the
// earlier name are gone, so Next cannot buy them.
TEST_F(DomainPageTest, AnAnswerWithoutAListForgetsTheEarlierDomains) {
    // times=1 uses up the first line after one query, so the second query falls through to the
    // line without domains.
    StartPeer("45 times=1 params 0 0 1 " + DomainsText("zebra", Suffixes(3)) +
              "\n45 params 0 0 0 ^cnv_Domains=0&NumDomains=0&\n");
    CDomainPage* page = ShowDomainPage();
    ASSERT_NE(page, nullptr);
    Query(page, "zebra.com");
    ASSERT_EQ(Total(page), "$9.95");
    ASSERT_TRUE(NextEnabled());
    Query(page, "okapi.com");
    EXPECT_EQ(Queries(), 2u);
    EXPECT_TRUE(Shown(page, DomainControl::noResult));
    // Hidden boxes alone would not be enough: the total, the Next button and the listing's own
    // ticks are checked as well, because the purchase is made from the data and not from what is
    // visible.
    EXPECT_EQ(SlotsShown(page), "- - - - - - - -");
    EXPECT_EQ(Total(page), "$0.00");
    EXPECT_FALSE(NextEnabled());
    EXPECT_FALSE(page->GetListing().AnyTicked());
}

// Next with ticked domains: the bill's totals, the display address with
// the typed suffix first, the privacy choice, and the server's answer for
// the site (No to a closed site keeps this page).
TEST_F(DomainPageTest, NextTakesTheChoiceAndAsksTheServerAboutTheSite) {
    // .net comes first in the answer though .com is typed, so the order in the account shows that
    // the typed suffix was moved to the front and not just taken over from the list.
    const std::string answer =
        "45 params 0 0 1 " +
        DomainsText("zebra", {{".net", "12.50", 1, 0, "0"}, {".com", "9.95", 1, 1, "4.00"}},
                    "PPOffer=1&PPDefIsChecked=1&") +
        "\n";
    const struct {
        const char* label;
        const char* server;
        int answer;
        PageRole page;
        // "Doe" comes with the server's account after Yes; "Kept" is the name ShowDomainPage set,
        // which must remain for a new site and after No.
        const char* lastName;
    } cases[] = {
        {"a new site", "51 reserved 0 0\n", 0, PageRole::nameAndAddress, "Kept"},
        {"an active site, Yes", "51 reserved 1 1\n", IDYES, PageRole::nameAndAddress, "Doe"},
        {"an active site, No", "51 reserved 1 1\n", IDNO, PageRole::domainName, "Kept"},
        {"a closed site, Yes", "51 reserved 1 0\n", IDYES, PageRole::nameAndAddress, "Doe"},
        {"a closed site, No", "51 reserved 1 0\n", IDNO, PageRole::domainName, "Kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartPeer(answer + c.server);
        CDomainPage* page = ShowDomainPage();
        ASSERT_NE(page, nullptr);
        Query(page, "Zebra.com");
        ClickOn(Slot(page, 0)); // .net ticked too
        // 12.50 + 9.95 for the two domains and 4.00 for the protection of .com; the page shows the
        // sum, while the account below holds the two parts separately.
        ASSERT_EQ(Total(page), "$26.45");
        if (c.answer)
            m_ui.QueueAnswer(c.answer);
        ClickOn(ButtonOf(*m_wizard, WizardControl::next));
        RunFor(300);
        EXPECT_TRUE(OnPage(c.page));
        const CAccountData& account = m_wizard->GetData()->m_account;
        EXPECT_STREQ(account.m_lastName, c.lastName);
        EXPECT_EQ(account.m_planIndex, 2);
        // The typed name has replaced "mysite", with its capital lowered, and stays in the account
        // even when No keeps the page.
        EXPECT_STREQ(account.GetSiteName(), "zebra");
        EXPECT_NE(PeerLog().find("command=51 "), std::string::npos);
        if (c.page == PageRole::nameAndAddress) {
            // The domain total leaves the privacy cost out: 22.45 here and 4.00 in its own field,
            // together the 26.45 seen on the page.
            EXPECT_FLOAT_EQ(account.m_domainTotal, 22.45f);
            EXPECT_FLOAT_EQ(account.m_privacyTotal, 4.0f);
            // The first suffix is written with the full address and the next one is added after a
            // semicolon, without repeating the name.
            EXPECT_STREQ(account.m_displayName, "www.zebra.com;.net");
            ASSERT_EQ(account.m_domainSuffixes.GetSize(), 2);
            EXPECT_STREQ(account.m_domainSuffixes[0], ".com");
            EXPECT_STREQ(account.m_domainSuffixes[1], ".net");
            EXPECT_STREQ(account.m_preferredSuffix, ".com");
            EXPECT_EQ(account.m_userWasOffered, 1);
            EXPECT_EQ(account.m_userSelected, 1);
        } else {
            // No put the account back as it was before the question.
            EXPECT_STREQ(account.m_street, "1 Main St");
            // The controls must be usable again after No, so that the user can choose another
            // name.
            EXPECT_TRUE(Enabled(page, DomainControl::name));
            EXPECT_TRUE(Slot(page, 0)->IsEnabled());
        }
        EXPECT_FALSE(m_wizard->IsBusy());
    }
}

// The bill of the verification page shows what the domain page chose:
// the ticked domains' fee and, when taken, their privacy protection.
TEST_F(DomainPageTest, TheBillShowsTheDomainPagesFees) {
    // Follows the fees through the account to another page: the choice is made on the domain page,
    // Next stores it and the verification page reads it. The domain fee is 9.95 + 12.50 in both
    // cases, so only the privacy row differs.
    const struct {
        const char* label;
        bool privacy;
        const char* domainFee;
        const char* privacyFee; // nullptr: the row is hidden
    } cases[] = {
        {"privacy taken", true, "$22.45", "$4.00"},
        {"privacy cleared", false, "$22.45", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartPeer("45 params 0 0 1 " +
                  DomainsText("zebra",
                              {{".com", "9.95", 1, 1, "4.00"}, {".net", "12.50", 1, 0, "0"}},
                              "PPOffer=1&PPDefIsChecked=1&") +
                  "\n51 reserved 0 0\n");
        CDomainPage* page = ShowDomainPage();
        ASSERT_NE(page, nullptr);
        Query(page, "zebra.com");
        ClickOn(Slot(page, 1));
        // The offer arrives ticked, so one click clears it.
        if (!c.privacy)
            ClickOn(page->FindWindow(DomainControl::privacy));
        ClickOn(ButtonOf(*m_wizard, WizardControl::next));
        RunFor(300);
        ASSERT_TRUE(OnPage(PageRole::nameAndAddress));
        CAccountData& account = m_wizard->GetData()->m_account;
        // Stands in for the user filling in the name and address page; the fields are set directly
        // and the wizard then jumps to the verification page.
        account.m_firstName = "Pat";
        account.m_lastName = "Example";
        account.m_street = "1 Main St";
        account.m_city = "Springfield";
        account.m_state = "IL";
        account.m_zip = "62701";
        account.m_email = "pat@example.com";
        account.m_contactPhone = "5551234567[]";
        m_wizard->SetActivePage(m_wizard->GetRoleIndex(PageRole::verify));
        RunFor(150);
        ASSERT_TRUE(OnPage(PageRole::verify));
        wxWindow* verify = m_wizard->GetPage(m_wizard->GetActiveIndex());
        auto shown = [&](int id) {
            return dynamic_cast<wxStaticText*>(verify->FindWindow(id))->GetLabel().utf8_string();
        };
        EXPECT_EQ(shown(VerifyControl::domainFee), c.domainFee);
        // Without protection the row must be hidden, not shown with a fee of zero.
        EXPECT_EQ(verify->FindWindow(VerifyControl::privacyFee)->IsShown(),
                  c.privacyFee != nullptr);
        if (c.privacyFee)
            EXPECT_EQ(shown(VerifyControl::privacyFee), c.privacyFee);
    }
}

// The local entry Next makes goes with Back or Cancel; an entry that was
// there before stays.
TEST_F(DomainPageTest, TheEntryNextMadeGoesWithBackAndCancel) {
    const struct {
        const char* label;
        const char* name;
        bool cancel;
        // Whether the entry and its folder are still there at the end. It depends only on the
        // entry having existed before Next, not on the way the user leaves.
        bool remains;
    } cases[] = {
        {"Back after a new name", "zebra", false, false},
        {"Cancel after a new name", "zebra", true, false},
        {"Back after a stored name", "stored", false, true},
        {"Cancel after a stored name", "stored", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartPeer("45 params 0 0 1 " + DomainsText(c.name, Suffixes(1)) + "\n51 reserved 1 1\n");
        CDomainPage* page = ShowDomainPage();
        ASSERT_NE(page, nullptr);
        CAccountIndex& index = m_wizard->GetData()->m_accountIndex;
        // Added in every case: it is the name being taken over in the last two, and in the first
        // two a bystander that must survive the removal of "zebra".
        CAccountEntry* stored = index.AddAccount("stored");
        ASSERT_NE(stored, nullptr);
        // A stored free account's name may be taken over with OK.
        stored->m_freeAccount = TRUE;
        Query(page, std::string(c.name) + ".com");
        // Answers are used in the order they are queued. A stored name first asks whether to take
        // it over, so its OK must stand before the No to the active site.
        if (c.remains)
            m_ui.QueueAnswer(IDOK);
        // No to the active site keeps the page with the entry made.
        m_ui.QueueAnswer(IDNO);
        ClickOn(ButtonOf(*m_wizard, WizardControl::next));
        RunFor(300);
        ASSERT_TRUE(OnPage(PageRole::domainName));
        ASSERT_NE(index.Find(c.name), nullptr);
        // The page remembers a name only if Next itself made the entry. For a stored name it is
        // empty, which is what keeps that entry from being removed.
        EXPECT_EQ(page->GetProvisionalName().IsEmpty(), c.remains);
        // The folder is noted now, because the entry it is read from may be gone after Back or
        // Cancel.
        const CString folder = index.Find(c.name)->GetFolder();
        if (c.cancel) {
            // Called directly on the page, so the wizard and its account index remain and can be
            // examined afterwards.
            page->OnCancel();
        } else {
            ClickOn(ButtonOf(*m_wizard, WizardControl::back));
            EXPECT_TRUE(OnPage(PageRole::siteType));
            // Back removes the local entry but not the typed name, which stays in the account.
            EXPECT_STREQ(m_wizard->GetData()->m_account.GetSiteName(), c.name);
        }
        EXPECT_EQ(index.Find(c.name) != nullptr, c.remains);
        // The folder on disk has to share the fate of the entry in the index.
        EXPECT_EQ(std::filesystem::exists(ToNativePath(folder)), c.remains);
        EXPECT_NE(index.Find("stored"), nullptr);
    }
}

// A query that cannot reach the servers ends the run once the user has
// seen why.
TEST_F(DomainPageTest, AQueryWithoutTheServersEndsTheRun) {
    StartPeer("45 drop\n");
    CDomainPage* page = ShowDomainPage();
    ASSERT_NE(page, nullptr);
    // Has to be in place before the query: the failure is told in a modal dialog, which would
    // otherwise hold up the test until somebody closed it.
    gui::ModalAnswerer answer([](wxDialog& shown) { shown.EndModal(wxID_CANCEL); });
    Query(page, "zebra.com");
    RunFor(300);
    // A single query in the log shows that the page did not ask again by itself after the
    // connection was dropped.
    EXPECT_EQ(Queries(), 1u);
    EXPECT_EQ(answer.Answered(), 1) << "the failure was not told";
    EXPECT_EQ(m_wizard->RunEnd().endCode, 2);
    EXPECT_FALSE(m_wizard->IsBusy());
}

TEST_F(DomainPageTest, EnterInTheNameChecksAvailability) {
    StartPeer("45 params 0 0 1 " + DomainsText("zebra", Suffixes(3)) + "\n");
    CDomainPage* page = ShowDomainPage();
    ASSERT_NE(page, nullptr);
    auto* edit = dynamic_cast<wxTextCtrl*>(page->FindWindow(DomainControl::name));
    edit->SetValue("zebra.net");
    // The simulated key goes to whatever window has the focus, so the focus must have settled on
    // the name before Return is sent.
    edit->SetFocus();
    RunFor(100);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    RunFor(300);
    // Enter must act as Check Availability and not as Next: one query, and the wizard still on the
    // same page.
    EXPECT_EQ(Queries(), 1u);
    EXPECT_TRUE(OnPage(PageRole::domainName));
    EXPECT_EQ(SlotsShown(page), ".com .net .org - - - - -");
    // Slot 1 is .net, the typed suffix; the tick follows the name and not the first place in the
    // list.
    EXPECT_TRUE(Slot(page, 1)->GetValue());
    EXPECT_TRUE(ButtonOf(*m_wizard, WizardControl::next)->HasFocus())
        << "Next does not take the focus after the answer";
}

// A free site has no domain to buy: the page is not shown and the wizard
// stands on the site-type page.
TEST_F(DomainPageTest, AFreeSiteGoesBackToTheSiteType) {
    // No line for command 45 is needed, since the page is never shown and no name is queried.
    StartPeer("");
    CDomainPage* page = ShowDomainPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(OnPage(PageRole::siteType));
    // The refusal also clears the free choice that ShowDomainPage(1) had set, so the account no
    // longer asks for a free site.
    EXPECT_EQ(m_wizard->GetData()->m_account.m_byUrl, 0);
    CString help;
    EXPECT_TRUE(page->GetHelpPageName(help));
    EXPECT_STREQ(help, "new_reg.htm");
}

// Nine domains and the privacy offer bring out the paging buttons, both columns and the privacy
// box in a single picture.
TEST_F(DomainPageTest, TheDomainPageAndTheSiteNamePageLookAsBefore) {
    StartPeer("45 params 0 0 1 " +
              DomainsText("zebra", Suffixes(9), "PPOffer=1&PPDefIsChecked=1&") + "\n");
    CDomainPage* page = ShowDomainPage();
    ASSERT_NE(page, nullptr);
    Query(page, "zebra.com");
    RunFor(200);
    EXPECT_TRUE(
        gui::MatchesScreenshot(gui::CaptureWindow(page->GetSheet()), "wizard-domain-page.png"));

    // Set before the change of page, which is expected to end on the site name page; the assertion
    // below makes sure that the second picture is of that page.
    m_wizard->GetData()->m_account.m_ownDomain = 0;
    m_wizard->SetActivePage(m_wizard->GetRoleIndex(PageRole::siteName));
    RunFor(200);
    ASSERT_TRUE(OnPage(PageRole::siteName));
    EXPECT_TRUE(
        gui::MatchesScreenshot(gui::CaptureWindow(m_wizard.get()), "wizard-site-name-page.png"));
}

} // namespace
