// A new customer's web address through the program: domains bought on the
// domain page of a paid sign-up, and a free site name, both against the
// local peer.
#include "gui/HostingJourney.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gui {
namespace {

// The peer's list for "zebra": three domains free, privacy offered for .com.
constexpr const char* kDomainAnswer =
    "45 params 0 0 1 ^cnv_Domains=0&NumDomains=3&"
    "Available=1&Suffix=.com&FullUrl=www.zebra.com&Price=9.95&PPAvail=1&PPCost=4.00&"
    "Available=1&Suffix=.net&FullUrl=www.zebra.net&Price=12.50&PPAvail=0&PPCost=0&"
    "Available=1&Suffix=.org&FullUrl=www.zebra.org&Price=8.00&PPAvail=0&PPCost=0&"
    "PPOffer=1&PPDefIsChecked=0&\n";
// Where the domain page's second domain box stands in the wizard.
const wxPoint kSecondDomainBox(178, 176);

std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

class HostingDomainJourneyTest : public HostingJourneyTest {
protected:
    std::string UserData() const { return m_world->Path("data/NexloXuCloud/pellamdata/"); }
    // Presses a key and waits for the wizard to show something else.
    void PressAndWait(WindowId wizard, const std::string& key, const char* what) {
        const wxRect area = m_journey->ScreenRect(wizard);
        const wxImage before = m_journey->Capture(area);
        m_journey->Press(key);
        ASSERT_TRUE(m_journey->WaitForChange(area, before)) << what;
        ASSERT_TRUE(m_journey->WaitForStill(area));
    }
};

// Past the plan and the password, the site type's first choice buys a
// domain: the domain page asks the peer which domains of the typed name
// are free, a second one is ticked by the mouse, and Next asks the peer
// about the site and goes on to the contact page with a local entry for
// the name. Back to the domain page and on to the site type removes it.
TEST_F(HostingDomainJourneyTest, ANewCustomerBuysDomainsOnTheDomainPage) {
    namespace fs = std::filesystem;
    ServeWith(std::string("41 config 127.0.0.1\n") + kDomainAnswer + "51 reserved 0 0\n");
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
    // The welcome page, a plan that allows domains, the password, and the
    // site type with its first choice.
    WalkPages(wizard, 1);
    const wxRect pictureArea(m_journey->Within(wizard, kPlanPictureCorner), kPlanPictureSize);
    const wxImage firstPlan = m_journey->Capture(pictureArea);
    m_journey->Click(m_journey->Within(wizard, PlanTab(2)));
    ASSERT_TRUE(m_journey->WaitForChange(pictureArea, firstPlan));
    WalkPages(wizard, 1);
    EnterPasswords("pw123456");
    WalkPages(wizard, 2);
    ASSERT_FALSE(HasFatalFailure());
    m_journey->KeepScreen("hosting-wizard-domain-page");
    EXPECT_FALSE(WaitForPeerCommand("45")) << "the page asked before the user did";

    // The name typed into the field (which has the focus); Return asks.
    const wxRect area = m_journey->ScreenRect(wizard);
    m_journey->Press("ctrl+a");
    m_journey->Type("Zebra.com");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    PressAndWait(wizard, "Return", "Return in the name showed no domains");
    ASSERT_TRUE(WaitForPeerCommand("45")) << "the domains were not asked";
    m_journey->KeepScreen("hosting-wizard-domain-list");
    const wxImage listed = m_journey->Capture(area);
    m_journey->Click(m_journey->Within(wizard, kSecondDomainBox));
    ASSERT_TRUE(m_journey->WaitForChange(area, listed, 4)) << "the tick showed nothing";
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-wizard-domains-ticked");

    // Next: the site name goes to the peer, and the contact page comes.
    PressAndWait(wizard, "alt+n", "Next on the domain page showed nothing");
    ASSERT_TRUE(WaitForPeerCommand("51")) << "the site was not asked about";
    m_journey->KeepScreen("hosting-wizard-after-domain-page");
    EXPECT_NE(PeerLog().find(Hex("zebra")), std::string::npos) << PeerLog();
    EXPECT_TRUE(fs::exists(UserData() + "zebra")) << "Next made no local entry for the name";

    // Back to the domain page, which shows the list as it was and lets the
    // entry go until Next makes it again; Cancel by the mouse on the
    // contact page removes it.
    PressAndWait(wizard, "alt+b", "Back on the contact page showed nothing");
    m_journey->KeepScreen("hosting-wizard-domain-page-again");
    EXPECT_FALSE(fs::exists(UserData() + "zebra")) << "the domain page kept the entry";
    PressAndWait(wizard, "alt+n", "Next on the domain page again showed nothing");
    const std::vector<std::string> commands = PeerCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "51"), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "45"), 1);
    EXPECT_TRUE(fs::exists(UserData() + "zebra")) << "the second Next made no local entry";
    m_journey->Click(m_journey->Within(wizard, kWizardCancelButton));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Cancel did not end the wizard";
    EXPECT_FALSE(fs::exists(UserData() + "zebra")) << "Cancel left the name's local entry";
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

// A free account's opening (Publish > Upgrade Account): the password, then
// the site name, on to the contact page; the peer is asked about the free
// run's name, and the account is made once the pages are done.
TEST_F(HostingDomainJourneyTest, AFreeCustomerNamesASiteAndTheAccountIsMade) {
    namespace fs = std::filesystem;
    NameLastActiveAccount();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    OpenAFreeAccount(wizard, "hosting-wizard-free-road");
    ASSERT_FALSE(HasFatalFailure());
    // The site-name request named the free run's site under the hosting
    // domain of the settings; the account file is kept.
    EXPECT_NE(PeerLog().find("command=51 "), std::string::npos) << PeerLog();
    EXPECT_NE(PeerLog().find(Hex(std::string("free.") + kNewAccount)), std::string::npos)
        << PeerLog();
    EXPECT_NE(PeerLog().find(Hex("zivir.example")), std::string::npos);
    EXPECT_TRUE(fs::exists(UserData() + kNewAccount + "/_a_c_c_t.dat"));
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
    // No publishing now.
    const WindowId question = m_journey->WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "no offer to publish to the new account";
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+n");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
