// The password page's key picture as the user sees it in the running
// program's wizard.
#include "gui/HostingJourney.h"

namespace gui {
namespace {

// Where the picture shows in the area: every pixel of the picture but its
// ground colour (the top-left one) the same on the screen, and the ground
// shows the face colour around it; (-1, -1) when nowhere.
wxPoint FindKey(const wxImage& screen, const wxImage& key) {
    const unsigned char groundRed = key.GetRed(0, 0);
    const unsigned char groundGreen = key.GetGreen(0, 0);
    const unsigned char groundBlue = key.GetBlue(0, 0);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    for (int top = 0; top + key.GetHeight() <= screen.GetHeight(); ++top) {
        for (int left = 0; left + key.GetWidth() <= screen.GetWidth(); ++left) {
            bool same = true;
            for (int y = 0; same && y < key.GetHeight(); ++y) {
                for (int x = 0; same && x < key.GetWidth(); ++x) {
                    const bool ground = key.GetRed(x, y) == groundRed &&
                                        key.GetGreen(x, y) == groundGreen &&
                                        key.GetBlue(x, y) == groundBlue;
                    const int sx = left + x;
                    const int sy = top + y;
                    if (ground) {
                        // The ground never shows as it is in the file.
                        same = !(near(screen.GetRed(sx, sy), groundRed) &&
                                 near(screen.GetGreen(sx, sy), groundGreen) &&
                                 near(screen.GetBlue(sx, sy), groundBlue));
                    } else {
                        same = near(screen.GetRed(sx, sy), key.GetRed(x, y)) &&
                               near(screen.GetGreen(sx, sy), key.GetGreen(x, y)) &&
                               near(screen.GetBlue(sx, sy), key.GetBlue(x, y));
                    }
                }
            }
            if (same)
                return wxPoint(left, top);
        }
    }
    return wxPoint(-1, -1);
}

// A user opening a free account from Publish > Upgrade Account comes to
// the password page: the key stands beside the first password field, its
// ground not shown. A click on it does nothing: no window
// comes, and the page still answers its Next.
TEST_F(HostingJourneyTest, ThePasswordPageShowsItsKeyBesideTheFirstField) {
    NameLastActiveAccount();
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Menu('u', {"u"})) << m_journey->Failure();
    const WindowId wizard = WaitForWizard();
    ASSERT_NE(wizard, 0u) << "Upgrade Account showed no wizard";
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Type("pw1234");
    const wxRect area = m_journey->ScreenRect(wizard);
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->KeepScreen("hosting-wizard-password-key");
    const wxImage key(
        wxString::FromUTF8(m_world->Path("install/wizard-pictures/") + "PASSWORD.png"));
    ASSERT_TRUE(key.IsOk());
    const wxImage shown = m_journey->Capture(area);
    const wxPoint at = FindKey(shown, key);
    ASSERT_NE(at, wxPoint(-1, -1)) << "the key does not show on the password page";
    // Right of the page's picture band, in the upper half of the sheet.
    EXPECT_GT(at.x, area.width / 2);
    EXPECT_LT(at.y, area.height / 2);

    m_journey->Click(m_journey->Within(wizard, at + wxPoint(10, 9)));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_EQ(m_journey->Windows().size(), 2u) << "a click on the key opened a window";
    // The page still answers Next: the password is shorter than advised.
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("alt+n");
    EXPECT_EQ(AnswerBoxes({m_journey->Frame(), wizard}, "hosting-wizard-key-password-short"), 1);
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not end the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
