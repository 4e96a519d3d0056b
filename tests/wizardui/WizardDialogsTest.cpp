// The wizard's own controls and dialogs on the screen: the link text and
// its fallbacks, the picture, the hover link, the picture button, the
// configuration message through the core against the peer, the Options
// dialog and the folder chooser.
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/ui/ConfigMessageDlg.h"
#include "hostwizard/ui/DirectoryChooser.h"
#include "hostwizard/ui/HtmlCtrl.h"
#include "hostwizard/ui/OptionsDlg.h"
#include "hostwizard/ui/PolicyDlg.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/base/NativePath.h"
#include "support/HostPeerProcess.h"
#include "wizardui/WizardUiFixture.h"

#include <wx/dirctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using gui::RunFor;
using gui::RunUntil;
using wizardui::ButtonOf;
using wizardui::ClickOn;

// A click on a button that ends the modal dialog, left for the dialog's
// own loop to take: ended inside a loop of the test's, the dialog's loop
// would never hear of it.
void ClickToClose(wxWindow* button) {
    // The loop runs between the move and the press, so the button already has the pointer on it
    // when the click comes. The offset of 8 by 6 lands just inside its top left corner.
    wxUIActionSimulator simulator;
    simulator.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(8, 6));
    RunFor(60);
    simulator.MouseClick();
}

// Replaces the wizard's beep with a counter for the length of a test, so that a link that gives up
// can be told from one that opened.
class WizardDialogsTest : public wizardui::WizardWindowTest {
protected:
    WizardDialogsTest() {
        SetWizardBeep([this] { ++m_beeps; });
    }
    // The beep handler holds a pointer to this fixture, so it has to be taken out before the
    // fixture is gone.
    ~WizardDialogsTest() override { SetWizardBeep(nullptr); }

    // Whether the picture holds a pixel of the colour.
    static bool HoldsColour(const wxImage& picture, const wxColour& colour) {
        // The match is exact in all three channels, so a pixel at the edge of a letter that is
        // blended with the ground does not count; one pixel in the full colour is enough.
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetRed(x, y) == colour.Red() &&
                    picture.GetGreen(x, y) == colour.Green() &&
                    picture.GetBlue(x, y) == colour.Blue())
                    return true;
        return false;
    }

    int m_beeps = 0;
};

// ---- the link text --------------------------------------------------------------------

TEST_F(WizardDialogsTest, ALinkTriesItsAddressThenItsTextThenItsStringAndGivesUpOnce) {
    const struct {
        const char* name;
        const char* address;
        const char* text;
        int id;
        const char* opened; // null: nothing opens
    } cases[] = {
        {"a good address", "https://links.example/address", "Read more", 0,
         "https://links.example/address"},
        {"an empty address and an address as the text", "", "https://links.example/text", 0,
         "https://links.example/text"},
        {"a refused address and an address as the text", "file:///etc/passwd",
         "links.example/plain", 0, "http://links.example/plain"},
        // The library's string of the id is a message, no address: the
        // third try fails as the first two.
        {"nothing that opens", "", "no link here", int(WizardString::enterPassword), nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        gui::ClearOpenerLog();
        m_beeps = 0;
        auto* link = new CStaticLink(entry.address);
        ASSERT_TRUE(link->Create(m_owner, entry.id > 0 ? entry.id : wxID_ANY,
                                 wxString::FromUTF8(entry.text), wxPoint(20, 20)));
        RunFor(60);
        EXPECT_EQ(link->GetCursor().IsOk(), true);
        ClickOn(link);
        if (entry.opened) {
            EXPECT_TRUE(gui::WaitForOpener(entry.opened)) << gui::OpenerLog();
            EXPECT_EQ(link->GetLinkColour(), CStaticLink::kVisited);
            EXPECT_TRUE(link->IsLinkOn());
            EXPECT_EQ(m_beeps, 0);
        } else {
            // There is no event to wait for when nothing should open, so the loop runs for a fixed
            // time before the log is found empty.
            RunFor(200);
            EXPECT_EQ(gui::OpenerLog(), "");
            EXPECT_EQ(m_beeps, 1);
            EXPECT_FALSE(link->IsLinkOn());
            EXPECT_FALSE(link->GetCursor().IsOk()); // the normal cursor
            // After it has given up the link is off: a second click neither opens anything nor
            // beeps again, so the count stays at 1.
            ClickOn(link);
            RunFor(200);
            EXPECT_EQ(m_beeps, 1);
            EXPECT_EQ(gui::OpenerLog(), "");
        }
        // The next case puts its link at the same place, so this one is removed first.
        link->Destroy();
    }
}

TEST_F(WizardDialogsTest, ALinkTurnsFromBlueToPurpleOnceItOpened) {
    gui::ClearOpenerLog();
    auto* link = new CStaticLink("https://links.example/colour");
    ASSERT_TRUE(link->Create(m_owner, wxID_ANY, "Visit the colour page", wxPoint(20, 20)));
    RunFor(100);
    // The colours are looked for in what was drawn, not in what the control reports. The old
    // colour must be gone as well as the new one present, so a link that is only partly redrawn
    // fails.
    const wxImage before = gui::CaptureWindow(link);
    EXPECT_TRUE(HoldsColour(before, CStaticLink::kUnvisited));
    EXPECT_FALSE(HoldsColour(before, CStaticLink::kVisited));
    ClickOn(link);
    ASSERT_TRUE(gui::WaitForOpener("https://links.example/colour"));
    RunFor(100);
    const wxImage after = gui::CaptureWindow(link);
    EXPECT_TRUE(HoldsColour(after, CStaticLink::kVisited));
    EXPECT_FALSE(HoldsColour(after, CStaticLink::kUnvisited));
    link->Destroy();
}

// ---- the picture ----------------------------------------------------------------------

TEST_F(WizardDialogsTest, APictureShowsItsFileAtItsOwnSizeAndAMissingOneDrawsNothing) {
    // Read straight from the file, this image is the measure for both the size and the pixels that
    // the control must show.
    const wxImage shipped(wxString::FromUTF8(m_folder.Path("install/wizard-pictures/322.png")));
    ASSERT_TRUE(shipped.IsOk());
    // For id 4711 no picture is expected: HasPicture and LoadFromResource both report false and
    // the size is 0 by 0, while Create itself still succeeds.
    const struct {
        int id;
        bool shown;
    } cases[] = {{kOptionsPictureId, true}, {4711, false}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.id);
        auto* picture = new CPictureCtrl(true);
        ASSERT_TRUE(picture->Create(m_owner, entry.id, wxPoint(10, 10), wxSize(120, 120)));
        EXPECT_EQ(picture->HasPicture(), entry.shown);
        EXPECT_EQ(picture->LoadFromResource(entry.id), entry.shown ? TRUE : FALSE);
        EXPECT_EQ(picture->GetPictureSize(), entry.shown ? shipped.GetSize() : wxSize(0, 0));
        // No string of the library has these ids: no link.
        EXPECT_FALSE(picture->IsLinkOn());
        RunFor(100);
        const wxImage seen = gui::CaptureWindow(picture);
        ASSERT_TRUE(seen.IsOk());
        const wxColour ground = m_owner->GetBackgroundColour();
        // Inside the picture its own pixels; beyond it (and everywhere
        // without one) the ground.
        for (const wxPoint at :
             {wxPoint(0, 0), wxPoint(48, 40), wxPoint(60, 78), wxPoint(110, 110)}) {
            // Both coordinates must lie within the picture, and there must be one. For 4711 this
            // is false at all four points, so even (0, 0) must show the owner's background.
            const bool inside =
                entry.shown && at.x < shipped.GetWidth() && at.y < shipped.GetHeight();
            const wxColour expected =
                inside ? wxColour(shipped.GetRed(at.x, at.y), shipped.GetGreen(at.x, at.y),
                                  shipped.GetBlue(at.x, at.y))
                       : ground;
            // Each channel may be off by 3 steps out of 255, which leaves room for small
            // differences between the file and the screen.
            EXPECT_NEAR(seen.GetRed(at.x, at.y), expected.Red(), 3) << at.x << "," << at.y;
            EXPECT_NEAR(seen.GetGreen(at.x, at.y), expected.Green(), 3) << at.x << "," << at.y;
            EXPECT_NEAR(seen.GetBlue(at.x, at.y), expected.Blue(), 3) << at.x << "," << at.y;
        }
        picture->Destroy();
    }
}

// ---- the hover link -------------------------------------------------------------------

TEST_F(WizardDialogsTest, AHoverLinkKeepsTheEdgeItsStyleNamesAsItsTextChanges) {
    // The edge function picks the coordinate that must stay put while the width changes. For the
    // rectangle placed below, x 100 and width 300, that is 100 for the left edge, 399 for the
    // right one (GetRight is the last pixel inside) and 250 for the centre.
    const struct {
        const char* name;
        long style;
        std::function<int(const wxRect&)> edge;
    } cases[] = {
        {"left", 0, [](const wxRect& r) { return r.GetLeft(); }},
        {"right", wxALIGN_RIGHT, [](const wxRect& r) { return r.GetRight(); }},
        {"centre", wxALIGN_CENTRE_HORIZONTAL,
         [](const wxRect& r) { return r.GetLeft() + r.GetWidth() / 2; }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto* link = new CAnimatedLink;
        const wxRect placed(100, 50, 300, 30);
        ASSERT_TRUE(link->Create(m_owner, wxID_ANY, "", placed.GetPosition(), placed.GetSize(),
                                 entry.style, "https://links.example/short"));
        // The address stands for the empty text; the control fits it.
        EXPECT_EQ(link->GetLabel(), "https://links.example/short");
        // The expected edge comes from the rectangle asked for, not from the control, which has
        // already changed its width to fit the text. A right-aligned link must therefore still end
        // at 399 after shrinking.
        const int edge = entry.edge(placed);
        // One pixel of play, since halving an odd width drops half a pixel.
        EXPECT_NEAR(entry.edge(link->GetRect()), edge, 1);
        const int shortWidth = link->GetSize().x;
        link->SetLabel("A much longer text for the same link than before");
        // A check that the control really grew; without it the edge checks after the new text
        // would prove nothing.
        EXPECT_GT(link->GetSize().x, shortWidth);
        EXPECT_NEAR(entry.edge(link->GetRect()), edge, 1);
        link->SetURL("https://links.example/another");
        EXPECT_EQ(link->GetURL(), "https://links.example/another");
        EXPECT_NEAR(entry.edge(link->GetRect()), edge, 1);
        link->Destroy();
    }
}

TEST_F(WizardDialogsTest, AHoverLinkUnderlinesWhileThePointerIsOnItAndHandsItsClickOn) {
    gui::ClearOpenerLog();
    auto* link = new CAnimatedLink;
    ASSERT_TRUE(link->Create(m_owner, wxID_ANY, "Plans and prices", wxPoint(60, 60), wxDefaultSize,
                             0, "https://links.example/plans"));
    std::vector<wxString> clicked;
    // With a callback set, a click hands over the address, and the test collects it here. The
    // vector is captured by reference, so it has to outlive the link, which is destroyed at the
    // end of the test.
    link->SetCallback([&](const wxString& address) { clicked.push_back(address); });
    RunFor(100);
    EXPECT_FALSE(link->IsUnderlined());
    wxUIActionSimulator simulator;
    simulator.MouseMove(link->GetScreenRect().GetPosition() + wxPoint(5, 5));
    ASSERT_TRUE(RunUntil([&] { return link->IsHovering(); }, 2000));
    EXPECT_TRUE(link->IsUnderlined());
    // 80 pixels beyond the bottom right corner is well outside the control, so the hover has to
    // end.
    simulator.MouseMove(link->GetScreenRect().GetBottomRight() + wxPoint(80, 80));
    // The hover timer looks every quarter second.
    EXPECT_TRUE(RunUntil([&] { return !link->IsUnderlined(); }, 2000));
    EXPECT_FALSE(link->IsHovering());

    // The two flags are the underline expected with the pointer off and on the link. Mode 1
    // underlines in both states, 0 in neither, and -1 only under the pointer, which is also how
    // the link behaved above before any mode was set.
    const struct {
        int mode;
        bool underlinedOff;
        bool underlinedOn;
    } modes[] = {{1, true, true}, {0, false, false}, {-1, false, true}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        link->SetUnderline(mode.mode);
        EXPECT_EQ(link->IsUnderlined(), mode.underlinedOff);
        simulator.MouseMove(link->GetScreenRect().GetPosition() + wxPoint(5, 5));
        ASSERT_TRUE(RunUntil([&] { return link->IsHovering(); }, 2000));
        EXPECT_EQ(link->IsUnderlined(), mode.underlinedOn);
        simulator.MouseMove(link->GetScreenRect().GetBottomRight() + wxPoint(80, 80));
        // The hover has to be over before the last check and before the next round, which starts
        // by reading the state with the pointer off the link.
        ASSERT_TRUE(RunUntil([&] { return !link->IsHovering(); }, 2000));
        EXPECT_EQ(link->IsUnderlined(), mode.underlinedOff);
    }

    ClickOn(link);
    // The whole list is compared, so a click reported twice would fail as well as a wrong address.
    EXPECT_EQ(clicked, std::vector<wxString>{"https://links.example/plans"});
    RunFor(200);
    EXPECT_EQ(gui::OpenerLog(), ""); // the control opens nothing itself
    link->Destroy();
}

// The sheet's support link is a hover link: it names the support line and
// opens the publisher's support page, and nothing else.
TEST_F(WizardDialogsTest, TheSheetsSupportLinkOpensTheSupportPage) {
    gui::ClearOpenerLog();
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    auto* link = dynamic_cast<CAnimatedLink*>(wizard.FindWindow(WizardControl::supportLink));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), wxString::FromUTF8(wizard.MakeNavUrl("support")));
    EXPECT_FALSE(link->GetLabel().empty());
    ClickOn(link);
    EXPECT_TRUE(gui::WaitForOpener("support")) << gui::OpenerLog();
    // The wait above looks for the word "support" alone; this check asks for the full address in
    // the log.
    EXPECT_NE(gui::OpenerLog().find(wizard.MakeNavUrl("support").GetString()), std::string::npos)
        << gui::OpenerLog();
}

// ---- the picture button ---------------------------------------------------------------

TEST_F(WizardDialogsTest, APictureButtonShowsItsTopLeftColourAsTheFaceColour) {
    // A magenta ground with a dark bar and a light square.
    wxImage bitmap(40, 24);
    // The bar covers x 4 to 35 and y 4 to 9, the square x 14 to 23 and y 12 to 21. Neither touches
    // (0, 0), so the top left pixel stays magenta, and that is the colour the button has to
    // replace.
    bitmap.SetRGB(wxRect(0, 0, 40, 24), 255, 0, 255);
    bitmap.SetRGB(wxRect(4, 4, 32, 6), 20, 40, 160);
    bitmap.SetRGB(wxRect(14, 12, 10, 10), 250, 250, 210);
    // The file goes into the pictures folder under the name that Create is given below, so it must
    // be written before the button is made.
    ASSERT_TRUE(bitmap.SaveFile(m_folder.Path("install/wizard-pictures/TestButton.png"),
                                wxBITMAP_TYPE_PNG));
    auto* button = new CImageButton;
    ASSERT_TRUE(button->Create(m_owner, 4321, "TestButton", wxPoint(30, 30)));
    EXPECT_EQ(button->GetSize(), wxSize(40, 24));
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        EXPECT_EQ(event.GetId(), 4321);
        ++clicks;
    });
    RunFor(150);
    const wxImage seen = gui::CaptureWindow(button);
    ASSERT_TRUE(seen.IsOk());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    int magenta = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Ground pixels are told by the source image, wherever they lie: also those between
            // the bar and the square must turn into the face colour, while the others keep their
            // own.
            const bool ground = bitmap.GetRed(x, y) == 255 && bitmap.GetGreen(x, y) == 0 &&
                                bitmap.GetBlue(x, y) == 255;
            const wxColour expected =
                ground ? face
                       : wxColour(bitmap.GetRed(x, y), bitmap.GetGreen(x, y), bitmap.GetBlue(x, y));
            magenta +=
                seen.GetRed(x, y) == 255 && seen.GetGreen(x, y) == 0 && seen.GetBlue(x, y) == 255;
            // ASSERT rather than EXPECT, so the first wrong pixel ends the test instead of giving
            // a message for each of up to 960 pixels.
            ASSERT_NEAR(seen.GetRed(x, y), expected.Red(), 3) << x << "," << y;
            ASSERT_NEAR(seen.GetGreen(x, y), expected.Green(), 3) << x << "," << y;
            ASSERT_NEAR(seen.GetBlue(x, y), expected.Blue(), 3) << x << "," << y;
        }
    }
    // Counts exact magenta on its own, so that none may be left even if the system's face colour
    // were close to it.
    EXPECT_EQ(magenta, 0);
    ClickOn(button);
    EXPECT_EQ(clicks, 1);

    auto* missing = new CImageButton;
    EXPECT_FALSE(missing->Create(m_owner, 4322, "NoSuchBitmap", wxPoint(30, 80)));
    // Create has failed, so there is no window to Destroy and the test deletes the object itself.
    delete missing;
    button->Destroy();
}

// ---- the configuration message --------------------------------------------------------

class ConfigurationMessageTest : public WizardDialogsTest {
protected:
    // The peer answers the configuration request with the extra parameter
    // text; the wizard's settings point at it.
    void StartPeer(const std::string& extra) {
        // The order matters: the script has to exist before the peer is started with its path, and
        // the settings come last because they carry the port that the running peer reports.
        WriteTextFile(m_folder.Path("script.txt"), "41 config 127.0.0.1 " + extra + "\n");
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        options.store = m_folder.Path("");
        m_peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                   m_folder.Path("script.txt"), options);
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        std::filesystem::create_directories(user);
        // One address, no server name and one retry: the wizard is pointed at the local peer and
        // nothing else is listed for it to try.
        WriteTextFile(user + "pellam.ini",
                      "[Socket]\nPort Number=" + std::to_string(m_peer->Port()) +
                          "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                          "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
    }
    std::unique_ptr<HostPeerProcess> m_peer;
};

TEST_F(ConfigurationMessageTest, TheServersNoticeComesInItsDialogAndAnErrorEndsTheRun) {
    const std::string longCaption(90, 'W');
    // In these rows Action=1 comes with a notice and result 1, Action=2 with an error and result
    // 11. The More button is expected just where the parameters carry a Url; the first row has
    // none and must hide it.
    const struct {
        const char* name;
        std::string parameters;
        bool error;
        bool moreInfo;
        int result;
    } cases[] = {
        {"a notice without a page", "^cnv_DllUpdate=2&Action=1&Msg=A new version is ready.&", false,
         false, 1},
        {"a notice with a page and a long caption",
         "^cnv_DllUpdate=4&Action=1&Msg=Read about the new version.&Url=https://news.example/"
         "v2&UrlDesc=" +
             longCaption + "&",
         false, true, 1},
        {"an error",
         "^cnv_DllUpdate=3&Action=2&Msg=This version is no longer served.&Url=https:"
         "//news.example/update&",
         true, true, 11},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        gui::ClearOpenerLog();
        // The peer comes first, so that its port is in the settings before the wizard is opened.
        StartPeer(entry.parameters);
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
        int shown = 0;
        // The answerer has to be in place before OpenConnection: the dialog comes up modally
        // inside that call, which goes on only when the dialog has been closed.
        gui::ModalAnswerer answer([&](wxDialog& dialog) {
            RunFor(150);
            auto* message = dynamic_cast<CConfigMessageDlg*>(&dialog);
            if (!message) { // the communication error of an ended run
                dialog.EndModal(wxID_OK);
                return;
            }
            ++shown;
            EXPECT_EQ(message->GetTitle(), "Wizard Configuration Message");
            EXPECT_EQ(message->IsError(), entry.error);
            // All three messages contain the word "version", so one search serves every row.
            EXPECT_NE(message->TextControl()->GetValue().Find("version"), wxNOT_FOUND);
            EXPECT_EQ(message->MoreInfoButton()->IsShown(), entry.moreInfo);
            if (entry.moreInfo) {
                // The caption of 90 letters would pull the left side of the button far out; it
                // must stop at the limit.
                EXPECT_GE(message->MoreInfoButton()->GetPosition().x, kConfigButtonLeftLimit);
                // The More button closes the dialog as well as opening the page, so no click on OK
                // follows. In the error row the result must still be 11.
                ClickToClose(message->MoreInfoButton());
            } else {
                ClickToClose(message->FindWindow(wxID_OK));
            }
        });
        wizard.BeginBusy();
        const int result = wizard.GetData()->m_socket.OpenConnection();
        wizard.EndBusy(TRUE);
        // Exactly one configuration dialog per connection; other dialogs are closed by the
        // answerer without being counted.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(result, entry.result);
        if (entry.moreInfo)
            EXPECT_TRUE(gui::WaitForOpener("https://news.example/")) << gui::OpenerLog();
        // The socket is part of the wizard's data, so the wizard goes while the peer still runs.
        // The next case starts both again with its own parameters.
        m_wizard.reset();
        m_peer.reset();
    }
}

TEST_F(WizardDialogsTest, AConfigurationMessageWidensItsButtonLeftwardButNotPastTheLimit) {
    // The captions grow from row to row, and the check on the left side relies on that order. Only
    // the last is long enough to reach the limit.
    const struct {
        std::string caption;
        bool atLimit;
    } cases[] = {{"&More", false}, {"Read all about it", false}, {std::string(120, 'M'), true}};
    // Starts far to the right of any place the button can have, so the first row passes the
    // comparison.
    int lastLeft = 10000;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.caption);
        CConfigMessageDlg dialog(m_owner, "Text", "https://news.example/", entry.caption.c_str(),
                                 false);
        // Shown without a modal loop, so the layout can be measured here directly and no answerer
        // is needed.
        dialog.Show();
        RunFor(60);
        wxButton* button = dialog.MoreInfoButton();
        // The right side is fixed at 8 pixels before the OK button, so a longer caption can only
        // move the left side.
        const int right = dialog.FindWindow(wxID_OK)->GetPosition().x - 8;
        // GetRight gives the last pixel inside, hence the 1: a button at x 200 with width 75 has
        // its right at 274 and ends at 275.
        EXPECT_EQ(button->GetRect().GetRight() + 1, right);
        EXPECT_EQ(button->GetLabel(), wxString(entry.caption));
        EXPECT_LT(button->GetPosition().x, lastLeft);
        if (entry.atLimit)
            EXPECT_EQ(button->GetPosition().x, kConfigButtonLeftLimit);
        lastLeft = button->GetPosition().x;
        dialog.Hide();
    }
}

TEST_F(WizardDialogsTest, TheConfigurationMessageLooksAsItsPicture) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    CConfigMessageDlg dialog(&wizard, "A new version of the publishing wizard is ready.",
                             "https://news.example/", "Read about it", false);
    wxImage picture;
    gui::ModalAnswerer answer([&](wxDialog& shown) {
        // The picture has to be taken while the dialog is open, after it has had time to paint;
        // the comparison can wait until the modal loop is over.
        RunFor(300);
        picture = gui::CaptureWindow(&shown);
        shown.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_TRUE(gui::MatchesScreenshot(picture, "wizard-configuration-message.png"));
}

// ---- Options --------------------------------------------------------------------------

wxString TextOf(wxWindow& dialog, int id) {
    // A missing control, or one of another kind, gives a text that no check expects, so the test
    // fails with a readable message instead of using a null pointer.
    auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
    return text ? text->GetLabel() : wxString("(no control)");
}

TEST_F(WizardDialogsTest, OptionsShowsTheVersionsAndStoresTheCheckedPackageSizeOnOk) {
    // The numbers of the buttons stand for sizes: 1134 for 10240, 1135 for 25600, 1137 for 76800
    // and 1138 for 102400. A stored 30000 fits none of them, so 1137 is checked and OK writes
    // 76800, while Cancel leaves the 30000 as it was.
    const struct {
        const char* stored;
        int checked;
        int click; // 0: OK as it opened
        bool ok;
        const char* written;
    } cases[] = {
        {"76800", 1137, 0, true, "76800"},     {"30000", 1137, 0, true, "76800"},
        {"25600", 1135, 0, true, "25600"},     {"25600", 1135, 1138, true, "102400"},
        {"10240", 1134, 1136, false, "10240"}, {"30000", 1137, 1134, false, "30000"},
    };
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    CPellamData& data = *wizard.GetData();
    // The two parts of a version are shown with a dot between them: 3 and 14 must read "3.14"
    // below, 2 and 7 "2.7".
    data.m_account.m_configVersion[0] = 3;
    data.m_account.m_configVersion[1] = 14;
    data.m_account.m_planSetVersion[0] = 2;
    data.m_account.m_planSetVersion[1] = 7;
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message()
                     << entry.stored << " click " << entry.click << (entry.ok ? " OK" : " Cancel"));
        // Written before the dialog is built, since the size checked on opening has to come from
        // this row and not from what the row before has stored.
        GetIniSettings().WriteString("Socket", "Upld File Chunk Size", entry.stored);
        COptionsDlg dialog(&wizard);
        gui::ModalAnswerer answer([&](wxDialog& shown) {
            RunFor(100);
            auto* options = dynamic_cast<COptionsDlg*>(&shown);
            wxRadioButton* checked = options ? options->CheckedSizeButton() : nullptr;
            // With another dialog or no checked button this compares 0 with the expected id, so
            // the row fails without touching a null pointer.
            EXPECT_EQ(checked ? checked->GetId() : 0, entry.checked);
            if (entry.click)
                ClickOn(shown.FindWindow(entry.click));
            ClickToClose(shown.FindWindow(entry.ok ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_EQ(dialog.ShowModal(), entry.ok ? wxID_OK : wxID_CANCEL);
        // Read after the dialog has ended. The row that clicks 1136 and then cancels must still
        // find 10240: a click alone stores nothing.
        EXPECT_STREQ(GetIniSettings().GetString("Socket", "Upld File Chunk Size", ""),
                     entry.written);
        // ShowModal only hides the dialog on its way out; the object lives until the end of the
        // round, so its controls can still be read here.
        EXPECT_EQ(TextOf(dialog, OptionsControl::configVersion), "3.14");
        EXPECT_EQ(TextOf(dialog, OptionsControl::planSetVersion), "2.7");
        EXPECT_EQ(TextOf(dialog, OptionsControl::buildText),
                  "Build: 3325 - Date: 01/17/13-17:29:36");
        EXPECT_EQ(
            TextOf(dialog, OptionsControl::application),
            wxString::Format("%d.%d", int(data.m_account.m_appId), int(data.m_account.m_appSubId)));
        const wxString about = TextOf(dialog, OptionsControl::about);
        EXPECT_TRUE(about.StartsWith(wxString::FromUTF8(GetWizardAppName()) + "\n\n")) << about;
        EXPECT_NE(about.Find(wxString::FromUTF8(data.m_companyName)), wxNOT_FOUND) << about;
        // GetLabel keeps the mnemonic mark of a button, so the expected text has the ampersand in
        // front of the address.
        EXPECT_EQ(dialog.FindWindow(OptionsControl::homePage)->GetLabel(),
                  "&" + wxString::FromUTF8(data.m_webServerUrl));
        EXPECT_TRUE(dialog.Picture()->HasPicture());
        EXPECT_EQ(dialog.Picture()->GetSize(), dialog.Picture()->GetPictureSize());
    }
}

TEST_F(WizardDialogsTest, OptionsNamesTheStartTextAndItsHomePageButtonOpensTheHomeTopic) {
    gui::ClearOpenerLog();
    // The wizard is put together by hand because the start text goes in through its constructor,
    // while ShowWizard is given just a mode. The sheet is created before its pages are built, and
    // a page is made active before the sheet is shown.
    m_frame = std::make_unique<CWizardCallFrame>();
    ASSERT_TRUE(m_frame->Build());
    m_wizard = std::make_unique<CAcctWizard>(m_owner, "", SENDRA_MODE_UPDATE_SITE,
                                             SendraInstance(1), "serial=S-77", 0);
    ASSERT_TRUE(m_wizard->CreateSheet(m_owner, "NexloXu Publish Wizard"));
    ASSERT_TRUE(m_wizard->BuildPages(FALSE, SENDRA_MODE_UPDATE_SITE, FALSE));
    m_wizard->SetActivePage(0);
    m_wizard->Show();
    RunFor(100);
    COptionsDlg dialog(m_wizard.get());
    gui::ModalAnswerer answer([&](wxDialog& shown) {
        RunFor(100);
        EXPECT_EQ(TextOf(shown, OptionsControl::startText), "serial=S-77");
        ClickOn(shown.FindWindow(OptionsControl::homePage));
        // Keeps the dialog open until the opener has been called. The outcome is not checked here;
        // the log is searched for the full address after the dialog has closed.
        gui::WaitForOpener("home");
        shown.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    const std::string expected(m_wizard->MakeNavUrl("home").GetString());
    EXPECT_NE(gui::OpenerLog().find(expected), std::string::npos) << expected << "\n"
                                                                  << gui::OpenerLog();
}

TEST_F(WizardDialogsTest, TheSheetsOptionsButtonOpensOptionsAndGivesTheFocusToNext) {
    // An opening run's first page asks for Options with Next enabled (the
    // update's site selection keeps Next off while no site is stored).
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    wxButton* options = ButtonOf(wizard, WizardControl::options);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->IsShownOnScreen());
    ASSERT_TRUE(options->IsEnabled());
    int shown = 0;
    gui::ModalAnswerer answer([&](wxDialog& dialog) {
        RunFor(100);
        // Adds 1 for an Options dialog and 0 for any other, so the wait below succeeds only if the
        // right dialog came up.
        shown += dynamic_cast<COptionsDlg*>(&dialog) != nullptr;
        ClickToClose(dialog.FindWindow(wxID_CANCEL));
    });
    ClickOn(options);
    ASSERT_TRUE(RunUntil([&] { return shown == 1; }, 3000));
    // The focus moves only once the dialog has closed and events have run, so it is waited for
    // rather than read at once.
    EXPECT_TRUE(RunUntil(
        [&] { return wxWindow::FindFocus() == ButtonOf(wizard, WizardControl::next); }, 2000));
}

TEST_F(WizardDialogsTest, TheOptionsDialogLooksAsItsPicture) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    // The size and the version are set to fixed values so that the checked button and the version
    // text match the stored picture.
    GetIniSettings().WriteString("Socket", "Upld File Chunk Size", "51200");
    wizard.GetData()->m_account.m_configVersion[0] = 1;
    wizard.GetData()->m_account.m_configVersion[1] = 2;
    COptionsDlg dialog(&wizard);
    wxImage picture;
    gui::ModalAnswerer answer([&](wxDialog& shown) {
        RunFor(300);
        picture = gui::CaptureWindow(&shown);
        shown.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    EXPECT_TRUE(gui::MatchesScreenshot(picture, "wizard-options.png"));
}

// ---- the folder chooser ---------------------------------------------------------------

TEST_F(WizardDialogsTest, TheFolderChooserGivesTheShownFolderWithASeparatorOrNothing) {
    namespace fs = std::filesystem;
    // The name has a space in it and the folder holds another one, pages; the answer has to be the
    // folder the chooser opened with, not the one inside.
    const std::string start = m_folder.Path("sites/My Site");
    fs::create_directories(start + "/pages");
    // The chooser answers with IDOK or IDCANCEL, while its buttons are found by the toolkit's
    // wxID_OK and wxID_CANCEL.
    const struct {
        bool ok;
        int result;
    } cases[] = {{true, IDOK}, {false, IDCANCEL}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.ok ? "OK" : "Cancel");
        // The chooser takes and returns folders in the wizard's spelling, so the native path is
        // converted here and the answer is converted back before it is compared.
        CDirectoryChooser chooser(FromNativePath(start).GetString(), m_owner);
        wxString title;
        gui::ModalAnswerer answer([&](wxDialog& shown) {
            RunFor(300);
            title = shown.GetTitle();
            ClickToClose(shown.FindWindow(entry.ok ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_EQ(chooser.DoModal(), entry.result);
        EXPECT_EQ(title, kDirectoryChooserTitle);
        EXPECT_EQ(chooser.IsChosen(), entry.ok ? TRUE : FALSE);
        if (entry.ok) {
            // The wizard's own spelling of the folder, with its separator.
            EXPECT_EQ(ToNativePath(chooser.GetChosenFolder()), start + "/");
            EXPECT_EQ(chooser.GetChosenFolder().Right(1), "\\");
        } else {
            // Cancel must give an empty text and not the folder the chooser was opened with.
            EXPECT_STREQ(chooser.GetChosenFolder(), "");
        }
    }
}

// ---- the browser and the legal agreement ---------------------------------------------

// A web server on 127.0.0.1 for the test's life: every page names the
// topic it was asked for (ActionArg1) and links inside, to another host and
// to the wizard; the paths it served go to a log.
class PublisherServer {
public:
    explicit PublisherServer(const std::string& folder) : m_folder(folder) {
        const std::string script = folder + "/server.py";
        // The script binds to port 0, which lets the system pick a free port, and writes the
        // number to port.txt; that file is how the port gets back to the constructor. The folder
        // is handed over as its first argument and also receives served.log.
        WriteTextFile(script, R"(import http.server, sys, urllib.parse
folder = sys.argv[1]
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
        topic = query.get('ActionArg1', ['none'])[0]
        with open(folder + '/served.log', 'a') as log:
            log.write(self.path + '\n')
        body = ('<html><body><h1>Page ' + topic + '</h1>'
                '<p><a href="ktrx.aspx?action=NavUrl&ActionArg1=inside">inside</a></p>'
                '<p><a href="https://elsewhere.example/offer">elsewhere</a></p>'
                '<p><a href="APP:refresh">app</a></p>'
                '<img src="file:///etc/hostname"></body></html>').encode()
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *arguments):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Page)
with open(folder + '/port.txt', 'w') as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
)");
        m_pid = ::fork();
        // In the child, exec replaces the test program with the interpreter. If that fails, _exit
        // ends the child at once, without running the exit handlers or flushing the output buffers
        // it has copied from the test.
        if (m_pid == 0) {
            ::execlp("python3", "python3", script.c_str(), folder.c_str(), nullptr);
            ::_exit(127);
        }
        RunUntil([&] { return std::filesystem::exists(folder + "/port.txt"); }, 5000);
        // The file exists from the moment the script opens it, a little before the number is
        // written and the file closed, so the loop runs a short while longer before it is read.
        RunFor(100);
        m_port = std::atoi(ReadTextFile(folder + "/port.txt").c_str());
    }
    ~PublisherServer() {
        // A failed fork leaves -1 here, and kill with -1 would signal every process the user may
        // reach, so the check is needed. Waiting for the child afterwards keeps it from staying
        // behind as a zombie.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int Port() const { return m_port; }
    // The paths with their queries, one to a line in the order they were served, so a test can
    // compare the whole text to show that nothing else was fetched.
    std::string Served() const { return ReadTextFile(m_folder + "/served.log"); }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

// Keeps the commands of app links in their order instead of acting on them, and lets a test raise
// a link click without having to find the link's place on the screen.
class RecordingBrowser : public CHtmlCtrl {
public:
    void OnAppCmd(const wxString& command) override { commands.push_back(command); }
    // A click on the link of the text, as the window reports one.
    void ClickLink(const wxString& href) { OnLinkClicked(wxHtmlLinkInfo(href)); }
    std::vector<wxString> commands;
};

class BrowserTest : public WizardDialogsTest {
protected:
    BrowserTest() {
        // The server writes its script into this folder, so it has to exist first; the page
        // address comes last because it needs the port the server was given.
        std::filesystem::create_directories(m_folder.Path("web"));
        m_server = std::make_unique<PublisherServer>(m_folder.Path("web"));
        m_page = "http://127.0.0.1:" + std::to_string(m_server->Port()) + "/publisher/ktrx.aspx";
    }
    // The user's copy of the wizard's settings points at the server.
    void PointAtServer() {
        GetIniSettings().WriteString("App Strings", "Publisher Page", m_page.c_str());
    }
    // A member of this fixture is destroyed before those of its base, so the server is stopped
    // while the base's folder object still exists.
    std::unique_ptr<PublisherServer> m_server;
    std::string m_page;
};

TEST_F(BrowserTest, TheBrowserFollowsThePublishersLinksInsideAndSendsTheRestOutside) {
    gui::ClearOpenerLog();
    // The static text only marks a place: CreateFromStatic takes over its id and rectangle, and
    // from then on the id finds the browser. The pointer is not used after that.
    auto* placeholder = new wxStaticText(m_owner, 1271, "", wxPoint(10, 10), wxSize(400, 300));
    (void)placeholder;
    auto* browser = new RecordingBrowser;
    ASSERT_TRUE(browser->CreateFromStatic(1271, m_owner));
    EXPECT_EQ(browser->GetId(), 1271);
    EXPECT_EQ(browser->GetRect(), wxRect(10, 10, 400, 300));
    EXPECT_EQ(m_owner->FindWindow(1271), browser);
    // No control has the id 1272, so there is nothing to take the place of and the call must
    // report failure.
    EXPECT_FALSE(RecordingBrowser().CreateFromStatic(1272, m_owner));

    browser->Navigate(m_page + "?action=NavUrl&ActionArg1=legal");
    EXPECT_NE(browser->ToText().Find("Page legal"), wxNOT_FOUND) << browser->ToText();
    // The first row is relative and is resolved against the page being shown, which moves to
    // "inside"; the later rows must leave that page up. An app link is known in either case and
    // hands on what follows the colon, so "APP:refresh" gives "refresh". The file and javascript
    // links must have no effect at all.
    const struct {
        const char* href;
        const char* shownTopic; // the page shown after the click
        const char* opened;     // what the opener got, or null
        const char* command;    // what the wizard was asked, or null
    } cases[] = {
        {"ktrx.aspx?action=NavUrl&ActionArg1=inside", "inside", nullptr, nullptr},
        {"https://elsewhere.example/offer", "inside", "https://elsewhere.example/offer", nullptr},
        {"app:x", "inside", nullptr, "x"},
        {"APP:refresh", "inside", nullptr, "refresh"},
        {"file:///etc/passwd", "inside", nullptr, nullptr},
        {"javascript:alert(1)", "inside", nullptr, nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.href);
        // The log and the commands are emptied so that a row sees just what its own click has
        // done.
        gui::ClearOpenerLog();
        browser->commands.clear();
        browser->ClickLink(entry.href);
        RunFor(300);
        EXPECT_NE(browser->ToText().Find(wxString("Page ") + entry.shownTopic), wxNOT_FOUND);
        if (entry.opened)
            EXPECT_TRUE(gui::WaitForOpener(entry.opened)) << gui::OpenerLog();
        else
            EXPECT_EQ(gui::OpenerLog(), "");
        EXPECT_EQ(browser->commands,
                  entry.command ? std::vector<wxString>{entry.command} : std::vector<wxString>{});
    }
    // The server saw the two pages and nothing of the picture or the rest.
    EXPECT_EQ(m_server->Served(), "/publisher/ktrx.aspx?action=NavUrl&ActionArg1=legal\n"
                                  "/publisher/ktrx.aspx?action=NavUrl&ActionArg1=inside\n");
    browser->Destroy();
}

TEST_F(BrowserTest, TheLegalAgreementShowsTheLegalPageAndAgreeOrDisagreeAnswersIt) {
    const struct {
        int button;
        int result;
    } cases[] = {{wxID_OK, wxID_OK}, {wxID_CANCEL, wxID_CANCEL}};
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    // The address has to be stored before a dialog is built, since the page that the dialog shows
    // is expected from this server.
    PointAtServer();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.button);
        CPolicyDlg dialog(&wizard);
        ASSERT_NE(dialog.Browser(), nullptr);
        EXPECT_EQ(dialog.Browser()->GetId(), PolicyControl::browser);
        wxString shown;
        wxImage picture;
        gui::ModalAnswerer answer([&](wxDialog& open) {
            // The pointer off every button, whose look it would change.
            wxUIActionSimulator().MouseMove(wxPoint(1, 1));
            RunFor(300);
            // Text and picture are taken while the dialog is open and before the click that closes
            // it; they are checked after ShowModal has returned.
            shown = dialog.Browser()->ToText();
            picture = gui::CaptureWindow(&open);
            ClickToClose(open.FindWindow(entry.button));
        });
        EXPECT_EQ(dialog.ShowModal(), entry.result);
        EXPECT_NE(shown.Find("Page legal"), wxNOT_FOUND) << shown;
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "I &Agree");
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "I &Disagree");
        // The dialog looks the same in both rows until a button is pressed, so one comparison is
        // enough.
        if (entry.button == wxID_OK)
            EXPECT_TRUE(gui::MatchesScreenshot(picture, "wizard-legal-agreement.png"));
    }
    // The log shows that the legal page was really asked of the server.
    EXPECT_NE(m_server->Served().find("ActionArg1=legal"), std::string::npos);
}

} // namespace
