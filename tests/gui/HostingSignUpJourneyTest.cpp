// A new customer's paid sign-up through the program: the publisher sheet's
// Create Paid Account, the wizard's pages from the plan to the card and the
// summary, the legal agreement, and the account the local peer makes.
#include "gui/HostingJourney.h"

namespace gui {
namespace {

// Points of the name-and-address page's fields (left column: names,
// e-mail, phone; right column: street, city, state list, postal code) and
// of the card page's fields, in the wizard's window.
const wxPoint kFirstNameField(272, 89);
const wxPoint kLastNameField(272, 116);
const wxPoint kEmailField(272, 143);
const wxPoint kPhoneField(272, 170);
const wxPoint kStreetField(512, 62);
const wxPoint kCityField(512, 116);
const wxPoint kStateList(512, 143);
const wxPoint kZipField(512, 170);
const wxPoint kCardNumberField(322, 164);
const wxPoint kCardIdField(312, 191);
const wxPoint kExpiryMonthList(292, 218);
const wxPoint kExpiryYearList(427, 218);

// The publisher sheet's Publish button.
const wxPoint kSheetPublishButton(574, 412);

constexpr const char* kCardNumber = "4111111111111111";

class HostingSignUpJourneyTest : public HostingJourneyTest {
protected:
    // A click into a field, then the text typed into it.
    void TypeInto(WindowId wizard, const wxPoint& field, const std::string& text) {
        const wxRect area = m_journey->ScreenRect(wizard);
        m_journey->Click(m_journey->Within(wizard, field));
        // The click's focus first: the keys would go to the field before.
        ASSERT_TRUE(m_journey->WaitForStill(area));
        m_journey->Press("ctrl+a");
        m_journey->Type(text);
    }

    // No file the run left in the test's world, but the peer's own, holds
    // the card's digits.
    void ExpectNoCardDigitsOutsideThePeer() {
        namespace fs = std::filesystem;
        const fs::path peerStore = m_world->Path("peer");
        for (const auto& entry : fs::recursive_directory_iterator(m_world->Path(""))) {
            if (!entry.is_regular_file() || entry.path() == m_world->Path("peer.log") ||
                entry.path().string().rfind(peerStore.string(), 0) == 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            EXPECT_EQ(text.find(kCardNumber), std::string::npos) << entry.path();
        }
    }

    // The card's number and id typed on the card page.
    void TypeCard(WindowId wizard) {
        TypeInto(wizard, kCardNumberField, kCardNumber);
        TypeInto(wizard, kCardIdField, "123");
    }

    // The program started on the sample site, Ctrl+P, the hosting tab,
    // Create Paid Account, and the pages walked to the summary: the third
    // plan, the password, a domain the user owns, the name and address,
    // a Visa card.
    void WalkToTheSummary(WindowId& sheet, WindowId& wizard) {
        namespace fs = std::filesystem;
        const std::string folder = m_journey->WorkPath("project");
        fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder,
                 fs::copy_options::recursive);
        ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();

        OpenPaidSignUp(sheet, wizard);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(wizard, 0u) << "Create Paid Account showed no wizard";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
        ASSERT_TRUE(m_journey->Activate(wizard));
        const wxRect area = m_journey->ScreenRect(wizard);

        // Welcome, the third plan, the password, the own domain's site name.
        WalkPages(wizard, 1);
        const wxRect pictureArea(m_journey->Within(wizard, kPlanPictureCorner), kPlanPictureSize);
        const wxImage firstPlan = m_journey->Capture(pictureArea);
        m_journey->Click(m_journey->Within(wizard, PlanTab(2)));
        ASSERT_TRUE(m_journey->WaitForChange(pictureArea, firstPlan));
        WalkPages(wizard, 1);
        EnterPasswords("pw123456");
        WalkPages(wizard, 1);
        const wxImage siteType = m_journey->Capture(area);
        m_journey->Press("alt+u");
        ASSERT_TRUE(m_journey->WaitForChange(area, siteType))
            << "the own-domain choice showed nothing";
        WalkPages(wizard, 1);
        m_journey->Press("ctrl+a");
        m_journey->Type("zebra.com");
        ASSERT_TRUE(m_journey->WaitForStill(area));
        WalkPages(wizard, 1);
        ASSERT_TRUE(WaitForPeerCommand("51")) << "the site name was not asked";
        ASSERT_FALSE(HasFatalFailure());

        // The name and address: a new account starts on the default country,
        // the United States, with its list of states.
        m_journey->KeepScreen("hosting-sign-up-contact-empty");
        TypeInto(wizard, kFirstNameField, "Pat");
        TypeInto(wizard, kLastNameField, "Example");
        TypeInto(wizard, kEmailField, "pat@example.com");
        TypeInto(wizard, kPhoneField, "5551234567");
        TypeInto(wizard, kStreetField, "12 Elm Street");
        TypeInto(wizard, kCityField, "Springfield");
        PickFromList(wizard, kStateList, 1);
        TypeInto(wizard, kZipField, "62701");
        ASSERT_TRUE(m_journey->WaitForStill(area));
        m_journey->KeepScreen("hosting-sign-up-contact");
        WalkPages(wizard, 1);
        ASSERT_FALSE(HasFatalFailure());
        m_journey->KeepScreen("hosting-sign-up-card-empty");

        // The card page: the name on the card is the contact's already.
        TypeCard(wizard);
        PickFromList(wizard, kExpiryMonthList, 3);
        PickFromList(wizard, kExpiryYearList, 1);
        ASSERT_TRUE(m_journey->WaitForStill(area));
        m_journey->KeepScreen("hosting-sign-up-card");
        WalkPages(wizard, 1);
        ASSERT_FALSE(HasFatalFailure());
        m_journey->KeepScreen("hosting-sign-up-summary");
    }

    // Finish on the summary asks for the legal agreement: Agree.
    void AgreeToTheTerms() {
        m_journey->Press("alt+f");
        const WindowId terms = m_journey->WaitForWindow("Terms of Service");
        ASSERT_NE(terms, 0u) << "Finish did not ask for the legal agreement";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(terms)));
        ASSERT_TRUE(m_journey->Activate(terms));
        m_journey->Press("alt+a");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(terms)) << "Agree did not close the agreement";
    }

    // The clock the card page's expiry lists start from.
    ScopedEnvironment m_today{"QEL_WIZARD_TODAY", "2027-03"};
};

// Ctrl+P, the hosting tab, Create Paid Account: the welcome page, a plan,
// the password, a domain the user already owns (the site-name page, not
// the domain page), the name and address, then the card page: a Visa
// number, its card id and this month's expiry. The summary shows the
// number by its last four digits; Finish asks for the legal agreement,
// Agree, and the peer makes the account, whose final page asks the
// posting state. The card's digits reached the peer inside the request
// only.
TEST_F(HostingSignUpJourneyTest, APaidSignUpPaysByCardAndThePeerMakesTheAccount) {
    WindowId sheet = 0;
    WindowId wizard = 0;
    WalkToTheSummary(sheet, wizard);
    ASSERT_FALSE(HasFatalFailure());
    const wxRect area = m_journey->ScreenRect(wizard);
    AgreeToTheTerms();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPeerCommand("46")) << "no account was asked for";
    ASSERT_TRUE(WaitForPeerCommand("35")) << "the final page did not ask the posting state";
    ASSERT_TRUE(m_journey->Activate(wizard));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-sign-up-final");
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";

    // The publisher sheet names the new account's profile, and its Publish
    // sends the site to the account through the wizard's update.
    ASSERT_TRUE(m_journey->Activate(sheet));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    m_journey->KeepScreen("hosting-sign-up-profile");
    EXPECT_NE(m_journey->TitleOf(sheet).find("zebra"), std::string::npos)
        << m_journey->TitleOf(sheet);
    m_journey->Click(m_journey->Within(sheet, kSheetPublishButton));
    const WindowId update = AfterPublishNotice();
    ASSERT_NE(update, 0u) << "Publish did not hand the site to the new account";
    ASSERT_TRUE(m_journey->Activate(update));
    WalkPages(update, 1);
    ASSERT_TRUE(WaitForUpload()) << "the peer got no site";
    const std::vector<std::string> sent = UploadedFiles();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "index.html"), sent.end());
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(update)));
    m_journey->KeepScreen("hosting-sign-up-first-upload");
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(update)) << "Finish did not end the update";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);

    // "4111111111111111" in the peer's decoded log of the request.
    EXPECT_NE(PeerLog().find("34313131313131313131313131313131"), std::string::npos)
        << "the card did not reach the peer";
    ExpectNoCardDigitsOutsideThePeer();
}

// The conversation that makes the account fails: the wizard ends, and the
// program goes on with the publisher sheet; the card's digits stayed with
// the request.
TEST_F(HostingSignUpJourneyTest, AFailedSignUpConversationEndsTheWizard) {
    ServeWith(std::string("41 config 127.0.0.1\n44 record\n23 chunks\n35 status 1\n") +
              "46 times=1 error 27 0 failed\n" + kSignUp);
    WindowId sheet = 0;
    WindowId wizard = 0;
    WalkToTheSummary(sheet, wizard);
    ASSERT_FALSE(HasFatalFailure());
    AgreeToTheTerms();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPeerCommand("46")) << "no account was asked for";
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard))
        << "a failed conversation did not end the wizard";
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->KeepScreen("hosting-sign-up-failed");
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    const std::vector<std::string> commands = PeerCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "35"), 0)
        << "a final page came after the failure";
    ExpectNoCardDigitsOutsideThePeer();
}

// A refusal of the first request to make the account, and where it leads.
struct Refusal {
    const char* name;
    const char* rule;
    // Nexts from the page shown after the refusal to the card page.
    int nexts;
    bool escapeOnSummary;
};

const Refusal kRefusals[] = {
    {"Card",
     "46 times=1 params 1 0 0 ^cnv_AcctAdd5=2&VirtRC=11&UserMessage=The card was "
     "declined.&\n",
     0, false},
    {"Address",
     "46 times=1 params 1 0 0 ^cnv_AcctAdd5=2&VirtRC=12&UserMessage=Check the "
     "address.&\n",
     1, false},
    {"Email", "46 times=1 error 31 0 unverified\n", 1, false},
    {"CardThenEscape",
     "46 times=1 params 1 0 0 ^cnv_AcctAdd5=2&VirtRC=11&UserMessage=The card "
     "was declined.&\n",
     0, true},
};

class HostingRefusalJourneyTest : public HostingSignUpJourneyTest,
                                  public ::testing::WithParamInterface<Refusal> {};

// The service refuses the first request to make the account: the card
// (its code 11) or the address (12) with its message, or the e-mail
// address it cannot verify. The message is answered and the wizard shows
// the page that fixes it, from which Next walks to the card page (the card,
// sent with the request, is typed again) and the summary, where a second
// Finish and Agree make the account. Escape on the summary after a refusal
// cancels the run without asking for the agreement again.
TEST_P(HostingRefusalJourneyTest, TheServicesRefusalLeadsToThePageThatFixesIt) {
    const Refusal& refusal = GetParam();
    ServeWith(std::string("41 config 127.0.0.1\n44 record\n23 chunks\n35 status 1\n") +
              refusal.rule + kSignUp);
    WindowId sheet = 0;
    WindowId wizard = 0;
    WalkToTheSummary(sheet, wizard);
    ASSERT_FALSE(HasFatalFailure());
    const wxRect area = m_journey->ScreenRect(wizard);
    AgreeToTheTerms();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPeerCommand("46")) << "no account was asked for";
    const WindowId refused = m_journey->WaitForNewWindow({sheet, wizard});
    ASSERT_NE(refused, 0u) << "the refusal showed no message";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(refused)));
    m_journey->KeepScreen(std::string("hosting-sign-up-refused-") + refusal.name);
    ASSERT_TRUE(m_journey->Activate(refused));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(refused));
    ASSERT_TRUE(m_journey->Activate(wizard));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen(std::string("hosting-sign-up-after-refusal-") + refusal.name);
    WalkPages(wizard, refusal.nexts);
    TypeCard(wizard);
    WalkPages(wizard, 1);
    ASSERT_FALSE(HasFatalFailure());
    m_journey->KeepScreen(std::string("hosting-sign-up-summary-again-") + refusal.name);
    if (refusal.escapeOnSummary) {
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not cancel the run";
        EXPECT_EQ(m_journey->WaitForWindow("Terms of Service", 1000), 0u)
            << "Escape asked for the agreement";
    } else {
        AgreeToTheTerms();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForPeerCommand("35")) << "the final page did not come";
        const std::vector<std::string> commands = PeerCommands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "46"), 2);
        ASSERT_TRUE(m_journey->Activate(wizard));
        ASSERT_TRUE(m_journey->WaitForStill(area));
        m_journey->Press("alt+f");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard));
    }
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    ExpectNoCardDigitsOutsideThePeer();
}

INSTANTIATE_TEST_SUITE_P(Refusals, HostingRefusalJourneyTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace gui
