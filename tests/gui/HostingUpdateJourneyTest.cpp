// A hosting customer changes the stored account through the program: the
// publisher sheet's Update Account Info, the wizard's account pages for
// that account, and the one update the local peer is sent.
#include "gui/GuiHarness.h"
#include "gui/HostingJourney.h"

namespace gui {
namespace {

// The hosting page's Update Account Info button, in the publisher sheet.
const wxPoint kUpdateAccountButton(103, 116);
// Points of the name-and-address page's fields, in the wizard's window.
const wxPoint kFirstNameField(272, 89);
const wxPoint kPhoneField(272, 170);
const wxPoint kStreetField(512, 62);
const wxPoint kCityField(512, 116);
const wxPoint kStateList(512, 143);
const wxPoint kZipField(512, 170);

class HostingUpdateJourneyTest : public HostingJourneyTest {
protected:
    // A click into a field, then the text typed over what it held.
    void TypeInto(WindowId wizard, const wxPoint& field, const std::string& text) {
        const wxRect area = m_journey->ScreenRect(wizard);
        m_journey->Click(m_journey->Within(wizard, field));
        ASSERT_TRUE(m_journey->WaitForStill(area));
        m_journey->Press("ctrl+a");
        m_journey->Type(text);
    }

    // The payload of the peer's last request of the command, in hex.
    std::string LastPayloadOf(const std::string& command) const {
        std::istringstream log(PeerLog());
        std::string payload;
        for (std::string line; std::getline(log, line);) {
            if (line.find(" command=" + command + " ") == std::string::npos)
                continue;
            const size_t at = line.find(" payload=");
            if (at != std::string::npos)
                payload = line.substr(at + 9, line.find(' ', at + 9) - at - 9);
        }
        return payload;
    }

    static std::string Hex(const std::string& text) {
        std::string hex;
        for (const unsigned char c : text) {
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return hex;
    }
};

// A user whose project publishes to the stored paid account opens the
// publisher sheet (Ctrl+P), its Zivir Hosting tab and Update Account Info:
// the wizard manages that account. The user picks the fourth plan (Next
// signs in, and the service's record must not take the choice back), keeps
// the password, gives the name and address the record lacks, keeps the
// payment on file and presses Finish on the summary: one update goes with
// the changes, the final page says the account was updated, and its Finish
// ends the run without a second update.
TEST_F(HostingUpdateJourneyTest, UpdateAccountInfoSendsTheChangedContactAndPlanOnce) {
    namespace fs = std::filesystem;
    ServeWith("41 config 127.0.0.1\n44 record\n50 ok\n35 status 1\n");
    ASSERT_FALSE(HasFatalFailure());
    MakeHostingProfile();
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();

    const WindowId sheet = OpenHostingPage();
    ASSERT_NE(sheet, 0u) << "Ctrl+P showed no publisher sheet with its hosting page";
    m_journey->KeepScreen("hosting-update-sheet");
    m_journey->Click(m_journey->Within(sheet, kUpdateAccountButton));
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "Update Account Info showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    const wxRect area = m_journey->ScreenRect(wizard);
    m_journey->KeepScreen("hosting-update-plan");

    // The plan page: another plan by its tab.
    const wxRect pictureArea(m_journey->Within(wizard, kPlanPictureCorner), kPlanPictureSize);
    const wxImage storedPlan = m_journey->Capture(pictureArea);
    m_journey->Click(m_journey->Within(wizard, PlanTab(3)));
    ASSERT_TRUE(m_journey->WaitForChange(pictureArea, storedPlan)) << "the tab showed no plan";
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-update-plan-chosen");
    WalkPages(wizard, 1);
    ASSERT_FALSE(HasFatalFailure());
    m_journey->KeepScreen("hosting-update-password");
    WalkPages(wizard, 1);
    ASSERT_FALSE(HasFatalFailure());
    m_journey->KeepScreen("hosting-update-contact");

    // The name and address: the record names no country, so the page
    // starts on the list's first entry with every field off; the United
    // States turns them on, and the user gives the address and the phone.
    PickFromList(wizard, kCountryList, 1);
    TypeInto(wizard, kFirstNameField, "Janet");
    TypeInto(wizard, kPhoneField, "5551234567");
    TypeInto(wizard, kStreetField, "12 Elm Street");
    TypeInto(wizard, kCityField, "Springfield");
    PickFromList(wizard, kStateList, 1);
    TypeInto(wizard, kZipField, "62701");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-update-contact-changed");
    WalkPages(wizard, 1);
    ASSERT_FALSE(HasFatalFailure());
    m_journey->KeepScreen("hosting-update-payment");

    // The payment on file stays chosen: Next shows the summary, whose
    // Finish sends the update; the final page says the account changed.
    WalkPages(wizard, 1);
    ASSERT_FALSE(HasFatalFailure());
    m_journey->KeepScreen("hosting-update-summary");
    // Signing in to the stored account sent its record back as it was.
    EXPECT_EQ(PeerCommands(), (std::vector<std::string>{"41", "44", "50"})) << PeerLog();
    m_journey->Press("alt+f");
    ASSERT_TRUE(WaitForPeerCommand("50")) << "Finish sent no update";
    ASSERT_TRUE(WaitForPeerCommand("35")) << "the final page did not ask the posting state";
    ASSERT_TRUE(m_journey->Activate(wizard));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-update-final");
    EXPECT_TRUE(MatchesScreenshot(m_journey->Capture(area), "hosting-update-final.png"));
    m_journey->Press("alt+f");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Finish did not end the wizard";
    CloseTheSheet(sheet);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);

    // Finish sent one update and then asked the account's FTP values; the
    // final page asked the posting state, and its Finish sent nothing
    // more: the manage run sends no files.
    EXPECT_EQ(PeerCommands(), (std::vector<std::string>{"41", "44", "50", "50", "43", "35"}))
        << PeerLog();
    // The update carries the changed name and address and the fourth plan
    // (the record's plan code, two bytes high first, at 874).
    const std::string update = LastPayloadOf("50");
    for (const char* text : {"Janet", "12 Elm Street", "Springfield", "62701", "United States"})
        EXPECT_NE(update.find(Hex(text)), std::string::npos) << text;
    ASSERT_GE(update.size(), 2 * 876u);
    EXPECT_EQ(update.substr(2 * 874, 4), "0003");
}

} // namespace
} // namespace gui
