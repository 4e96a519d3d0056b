// The account wizard's sheet in this process, on the screen: the buttons a
// page's masks show, the busy state, Stop against the local peer, Escape
// and the close box, Help, and the sheet's picture.
#include "hostwizard/ui/WizardSheet.h"
#include "gui/GuiHarness.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardCall.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardSecrets.h"
#include "hostwizard/ui/CommErrorDlg.h"
#include "platform/system/Registry.h"
#include "platform/system/SecretProtection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostPeerProcess.h"
#include "support/SystemTestSupport.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using gui::RunFor;
using gui::RunUntil;
using wizardui::ButtonOf;
using wizardui::ChooseAndConfirm;
using wizardui::ClickOn;
using wizardui::PumpingInterface;

// Exercises the sheet itself: its button masks, busy state, ways of ending, status pane and the
// Communication Error dialog over it. Most checks act on a sheet shown without a modal loop and
// then let events run for a short time before they look at the controls. Where a call blocks, in a
// modal run or a conversation, the answerer or timer that acts on it is set up beforehand.
// StartPeer hands the peer to the test, which keeps it in a local and calls it before making the
// sheet, so that the settings already name its port.
class WizardSheetTest : public wizardui::WizardWindowTest {
protected:
    // The local peer with the script, and the wizard's user settings
    // pointing at it.
    std::unique_ptr<HostPeerProcess> StartPeer(const std::string& script) {
        WriteTextFile(m_folder.Path("script.txt"), script);
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        options.store = m_folder.Path("");
        // Made after the script is written and before the settings are, because it takes the
        // script's path and supplies the port.
        auto peer = std::make_unique<HostPeerProcess>(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE,
                                                      m_folder.Path("script.txt"), options);
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        std::filesystem::create_directories(user);
        WriteTextFile(user + "pellam.ini", "[Socket]\nPort Number=" + std::to_string(peer->Port()) +
                                               "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                                               "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
        // The caller must keep the result: a discarded pointer destroys the peer object at once.
        return peer;
    }
};

// Where a page's masks put the buttons, as the screen shows them: shown
// and enabled by their bits, the moving ones in the slots of the mask.
struct MaskCase {
    // Bits of WizardButton; a clear bit means the button must not be on the screen.
    int show;
    // Compared only for buttons whose show bit is set, so the state of a hidden button is left
    // open.
    int enable;
};

TEST_F(WizardSheetTest, TheButtonsShowWhereAndAsTheMasksSay) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    const struct {
        int id;
        int bit;
    } buttons[] = {{WizardControl::back, WizardButton::back},
                   {WizardControl::next, WizardButton::next},
                   {WizardControl::finish, WizardButton::finish},
                   {WizardControl::cancel, WizardButton::cancel},
                   {WizardControl::help, WizardButton::help},
                   {WizardControl::options, WizardButton::options},
                   {WizardControl::moreInfo, WizardButton::moreInfo}};
    // The first eight rows enable just what they show. The last three show buttons that must stay
    // disabled: 0x1F with 0x18 leaves the bits 0x07 shown but disabled, 0x5B with 0x0A leaves
    // 0x51, and 0x3B with 0x1B leaves 0x20.
    const MaskCase cases[] = {{0x19, 0x19}, {0x1B, 0x1B}, {0x1D, 0x1D}, {0x1F, 0x1F},
                              {0x3A, 0x3A}, {0x3B, 0x3B}, {0x3D, 0x3D}, {0x5B, 0x5B},
                              {0x1F, 0x18}, {0x5B, 0x0A}, {0x3B, 0x1B}};
    for (const MaskCase& mask : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "show 0x" << std::hex << mask.show << " enable 0x" << mask.enable);
        wizard.SetButtons(mask.show, mask.enable, FALSE);
        RunFor(60);
        for (const auto& entry : buttons) {
            wxButton* button = ButtonOf(wizard, entry.id);
            ASSERT_NE(button, nullptr) << entry.id;
            // IsShownOnScreen also takes the parents into account, so a button that is marked
            // shown inside a hidden window would fail here.
            EXPECT_EQ(button->IsShownOnScreen(), (mask.show & entry.bit) != 0) << entry.id;
            if (mask.show & entry.bit)
                EXPECT_EQ(button->IsEnabled(), (mask.enable & entry.bit) != 0) << entry.id;
        }
        wxButton* options = ButtonOf(wizard, WizardControl::options);
        // The expected places come from the layout function, fed with the show mask and the actual
        // position of Cancel. The test therefore follows Cancel if it moves, but depends on the 84
        // passed here agreeing with the sheet's own layout.
        const ButtonSlots slots = LayoutButtonSlots(
            mask.show, ButtonOf(wizard, WizardControl::cancel)->GetPosition().x, 84);
        EXPECT_EQ(ButtonOf(wizard, WizardControl::back)->GetPosition().x, slots.back);
        EXPECT_EQ(ButtonOf(wizard, WizardControl::next)->GetPosition().x, slots.next);
        EXPECT_EQ(ButtonOf(wizard, WizardControl::finish)->GetPosition().x, slots.finish);
        EXPECT_EQ(options->GetPosition().x, slots.extra);
        // No shown button covers another, and the support link none.
        const wxRect link = wizard.FindWindow(WizardControl::supportLink)->GetRect();
        for (const auto& first : buttons) {
            // Hidden buttons are skipped, since they may share a place with a shown one.
            wxButton* one = ButtonOf(wizard, first.id);
            if (!one->IsShown())
                continue;
            EXPECT_FALSE(one->GetRect().Intersects(link)) << first.id << " under the link";
            for (const auto& second : buttons) {
                wxButton* other = ButtonOf(wizard, second.id);
                // The pointer comparison keeps a button from being tested against itself. Each
                // shown pair is compared from both sides, which is harmless because overlap is
                // symmetric.
                if (other != one && other->IsShown())
                    EXPECT_FALSE(one->GetRect().Intersects(other->GetRect()))
                        << first.id << " over " << second.id;
            }
        }
    }
}

TEST_F(WizardSheetTest, BusyDisablesTheButtonsAndShowsStopUntilItEnds) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    // Gives both passes a known start, with Next enabled, so that its state after EndBusy depends
    // on the restore argument.
    wizard.SetButtons(0x1B, 0x1B, FALSE);
    for (BOOL restore : {TRUE, FALSE}) {
        SCOPED_TRACE(restore ? "buttons restored" : "buttons left");
        wizard.BeginBusy();
        RunFor(60);
        EXPECT_TRUE(wizard.IsBusy());
        for (int id :
             {WizardControl::back, WizardControl::next, WizardControl::cancel, WizardControl::help})
            EXPECT_FALSE(ButtonOf(wizard, id)->IsEnabled()) << id;
        CStatusPane* pane = wizard.GetStatusPane();
        ASSERT_NE(pane, nullptr);
        // Stop must be usable just while the other buttons are not, as it is the user's way to
        // break off a conversation.
        EXPECT_TRUE(pane->StopButton()->IsShownOnScreen());
        EXPECT_TRUE(pane->StopButton()->IsEnabled());
        EXPECT_TRUE(pane->IsAnimationShown());
        wizard.EndBusy(restore);
        RunFor(60);
        EXPECT_FALSE(wizard.IsBusy());
        EXPECT_FALSE(pane->StopButton()->IsShownOnScreen());
        EXPECT_FALSE(pane->IsAnimationShown());
        // EndBusy with TRUE enables Next again. With FALSE it only ends the busy state and takes
        // Stop away, leaving the buttons to the caller.
        EXPECT_EQ(ButtonOf(wizard, WizardControl::next)->IsEnabled(), restore != FALSE);
        // Sets the masks again, so no pass depends on how the one before left the buttons.
        wizard.SetButtons(0x1B, 0x1B, FALSE);
    }
}

// Escape, the close box and Cancel end the sheet with Cancel, except while
// a conversation runs: then they only ask it to stop.
TEST_F(WizardSheetTest, EscapeAndTheCloseBoxOnlyStopWhileBusy) {
    const struct {
        const char* how;
        std::function<void(CAcctWizard&)> act;
    } ways[] = {{"Escape",
                 [](CAcctWizard& wizard) {
                     // A simulated key goes to whatever window has the focus, so the sheet is
                     // raised, a control in it is focused and events run before Escape is sent.
                     wizard.Raise();
                     ButtonOf(wizard, WizardControl::cancel)->SetFocus();
                     RunFor(60);
                     wxUIActionSimulator().Char(WXK_ESCAPE);
                 }},
                {"close box", [](CAcctWizard& wizard) { wizard.Close(); }},
                {"Cancel", [](CAcctWizard& wizard) {
                     // Command runs the button's handler directly, so this way needs neither the
                     // mouse nor the focus.
                     wxCommandEvent click(wxEVT_BUTTON, WizardControl::cancel);
                     ButtonOf(wizard, WizardControl::cancel)->Command(click);
                 }}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        for (bool busy : {true, false}) {
            SCOPED_TRACE(busy ? "busy" : "idle");
            // A new sheet for each way and state, because the end code and the stop request of one
            // run would otherwise carry over into the next.
            CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
            if (busy)
                wizard.BeginBusy();
            way.act(wizard);
            RunFor(150);
            // While busy no end may be recorded, so the code stays 0; when idle it is IDCANCEL.
            EXPECT_EQ(wizard.RunEnd().endCode, busy ? 0 : IDCANCEL);
            const bool closeBox = std::string(way.how) == "close box";
            // The close box sets the stop request even when nothing runs, whereas Escape and
            // Cancel set it only while busy. For the idle sheet the expected values are therefore
            // true for the close box and false for the other two.
            EXPECT_EQ(wizard.m_stopRequested != FALSE, busy || closeBox);
            // The sheet was shown without DoModal, so ending it only records the code and must not
            // hide the window.
            EXPECT_TRUE(wizard.IsShown()) << "the sheet went without its modal end";
            m_wizard.reset();
            m_frame.reset();
            RunFor(30);
        }
    }
}

TEST_F(WizardSheetTest, EscapeOnTheFirstPageEndsTheModalRunWithCancel) {
    // MakeWizard is used in place of ShowWizard, because DoModal does the showing here.
    CAcctWizard& wizard = MakeWizard(SENDRA_MODE_OPEN_ACCOUNT);
    // Has to exist before DoModal, which does not return until the sheet ends. The wait inside
    // gives the sheet time to come up before the key is sent.
    gui::ModalAnswerer answer([](wxDialog&) {
        RunFor(100);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // One modal window in all, the sheet itself: Escape on the first page must not bring up a
    // question.
    EXPECT_EQ(answer.Answered(), 1);
}

TEST_F(WizardSheetTest, HelpOpensThePublishersHelpPageInTheBrowser) {
    // Emptied first, so that an entry from an earlier test cannot satisfy the wait below.
    gui::ClearOpenerLog();
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    wizard.SetButtons(0x1B, 0x1B, FALSE);
    RunFor(60);
    wxUIActionSimulator simulator;
    wxButton* help = ButtonOf(wizard, WizardControl::help);
    // The pointer is put a little inside the button's top left corner, and events run before the
    // click so that the button has seen the pointer arrive.
    simulator.MouseMove(help->GetScreenRect().GetPosition() + wxPoint(20, 10));
    RunFor(60);
    simulator.MouseClick();
    // The browser call is waited for, since its log entry need not be there when the click
    // returns. The test stops here if it never comes.
    ASSERT_TRUE(gui::WaitForOpener("action=NavHelp")) << gui::OpenerLog();
    EXPECT_NE(gui::OpenerLog().find("https://www.zivir.example/publisher/ktrx.aspx?action=NavHelp"
                                    "&ActionArg1=help.htm"),
              std::string::npos)
        << gui::OpenerLog();
}

// Stop during a conversation with the peer, which keeps its answer back:
// the conversation ends as cancelled and the page's buttons come back.
TEST_F(WizardSheetTest, StopDuringAConversationCancelsItAndGivesTheButtonsBack) {
    const auto peer = StartPeer("41 delay=3000 config 127.0.0.1\n");
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    wizard.SetButtons(0x1B, 0x1B, FALSE);
    // The answer to the question whether to stop. It is queued now because the question appears
    // inside OpenConnection, when the test body cannot act.
    m_ui.QueueAnswer(IDYES);
    wxTimer click;
    bool clicked = false;
    // Ticks go on until Stop is on the screen. The handler then clicks it once with the real
    // pointer and stops the timer, so that no second click lands on the sheet after the
    // conversation.
    click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxButton* stop = wizard.GetStatusPane()->StopButton();
        if (!stop->IsShownOnScreen())
            return;
        wxUIActionSimulator simulator;
        simulator.MouseMove(stop->GetScreenRect().GetPosition() + wxPoint(10, 6));
        simulator.MouseClick();
        clicked = true;
        click.Stop();
    });
    // Starts at a value other than the expected 10, so a step that never ran cannot pass.
    int result = -1;
    gui::RunSteps({[&] {
        // The order matters: the timer must run before the blocking call, BeginBusy brings up the
        // Stop button that the timer looks for, and EndBusy comes only after the conversation has
        // returned.
        click.Start(400);
        wizard.BeginBusy();
        result = wizard.GetData()->m_socket.OpenConnection();
        wizard.EndBusy(TRUE);
    }});
    EXPECT_TRUE(clicked);
    // 10 is the result for a conversation that the user stopped.
    EXPECT_EQ(result, 10);
    // The request is still set after EndBusy, so code that runs later can tell a stop from another
    // failure.
    EXPECT_TRUE(wizard.m_stopRequested);
    EXPECT_FALSE(wizard.GetStatusPane()->StopButton()->IsShown());
    EXPECT_TRUE(ButtonOf(wizard, WizardControl::next)->IsEnabled());
    EXPECT_TRUE(ButtonOf(wizard, WizardControl::cancel)->IsEnabled());
}

TEST_F(WizardSheetTest, TheSheetWithItsStatusPaneLooksAsItsPicture) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    wizard.SetButtons(0x1B, 0x1B, FALSE);
    // A fixed text, so the picture does not depend on any real contact; no conversation is
    // started.
    wizard.SetStatusText("Connecting to server at 127.0.0.1...");
    wizard.DisableButtonsShowStop();
    RunFor(300);
    EXPECT_TRUE(gui::MatchesScreenshot(gui::CaptureWindow(&wizard), "wizard-sheet-status.png"));
}

// ---- the Communication Error dialog ------------------------------------------------

wxString MessageOf(wxDialog& dialog) {
    // A dynamic_cast of a null pointer gives null, so a missing control and one of another type
    // both lead to the marker text.
    auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(CommErrorControl::message));
    return text ? text->GetLabel() : wxString("(no message control)");
}

// The stored package size checks its own button, a size none offers (or a
// damaged text) checks none, and an empty or 0 setting stands for the
// default size of the wizard's settings.
TEST_F(WizardSheetTest, TheCommunicationErrorDialogChecksTheStoredPackageSize) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    // The five offered sizes map to the ids 1134 to 1138 in rising order. 30000 and -51200 match
    // none of them. The empty text, 0 and abc all end at 1135, the button that 25600 checks.
    const struct {
        const char* stored;
        int checked; // 0 for none
    } cases[] = {{"10240", 1134},  {"25600", 1135}, {"51200", 1136}, {"76800", 1137},
                 {"102400", 1138}, {"30000", 0},    {"", 1135},      {"0", 1135},
                 {"abc", 1135},    {"-51200", 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.stored);
        // Written before the dialog is made, so that the dialog finds this row's value.
        GetIniSettings().WriteString("Socket", "Upld File Chunk Size", entry.stored);
        CCommErrorDlg dialog(&wizard, "text", &wizard);
        // Shown without a modal loop, so the buttons can be read straight from the test body and
        // no answerer is needed.
        dialog.Show();
        RunFor(60);
        wxRadioButton* checked = dialog.CheckedSizeButton();
        // A null result stands for no checked button and is turned into 0, the table's mark for
        // none.
        EXPECT_EQ(checked ? checked->GetId() : 0, entry.checked);
        EXPECT_EQ(dialog.GetTitle(), wxString(GetWizardAppName()));
        dialog.Hide();
    }
}

// OK writes the size the user clicked; with none checked it writes nothing.
TEST_F(WizardSheetTest, TheCommunicationErrorDialogsOkWritesTheCheckedSize) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    // In the row with 30000 and no click no button is checked, so OK must leave the odd size as it
    // is. The row after it shows that a click replaces such a size: 1137 writes 76800.
    const struct {
        const char* stored;
        int click; // 0 for none
        const char* written;
    } cases[] = {{"25600", 1134, "10240"}, {"25600", 1138, "102400"}, {"10240", 1136, "51200"},
                 {"30000", 0, "30000"},    {"30000", 1137, "76800"},  {"", 0, "25600"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << entry.stored << " click " << entry.click);
        GetIniSettings().WriteString("Socket", "Upld File Chunk Size", entry.stored);
        CCommErrorDlg dialog(&wizard, "text", &wizard);
        gui::ModalAnswerer answer([&](wxDialog& shown) {
            RunFor(100);
            // With 0 nothing is chosen and the dialog is only confirmed.
            ChooseAndConfirm(shown, entry.click);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        const CString size = GetIniSettings().GetString("Socket", "Upld File Chunk Size", "");
        // Only the last row, empty and without a click, takes the other branch. There the stored
        // text is left open and the size in effect is checked instead, which must be 25600 whether
        // OK wrote it or the default supplied it.
        if (entry.stored[0] || entry.click)
            EXPECT_STREQ(size, entry.written);
        else
            EXPECT_EQ(GetUploadChunkSize(wizard.GetData()->m_defaultChunkSize), 25600);
    }
}

TEST_F(WizardSheetTest, TheCommunicationErrorDialogsHelpOpensTheActivePagesHelp) {
    gui::ClearOpenerLog();
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
    CCommErrorDlg dialog(&wizard, "text", &wizard);
    // Help does not close the dialog, so the answerer has to end it itself, or ShowModal would not
    // return. It first waits for the browser call, so that the log is complete when the test reads
    // it.
    gui::ModalAnswerer answer([&](wxDialog& shown) {
        RunFor(100);
        ClickOn(shown.FindWindow(CommErrorControl::help));
        gui::WaitForOpener("action=NavHelp");
        shown.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    EXPECT_NE(gui::OpenerLog().find("https://www.zivir.example/publisher/ktrx.aspx?action=NavHelp"
                                    "&ActionArg1=help.htm"),
              std::string::npos)
        << gui::OpenerLog();
}

// A communication error over the running wizard comes in the dialog: the
// common text with the OK action, or, once the server created the account
// of a new site or an opened account, the text that says how to finish the
// upload and has no OK action.
TEST_F(WizardSheetTest, ACommunicationErrorOverTheWizardShowsTheDialogWithItsText) {
    // The created flag changes the text only in the open account mode and mode 1. In the two
    // update modes the common text stays even with the flag set.
    const struct {
        int mode;
        BOOL created;
        bool finishSteps;
    } cases[] = {{SENDRA_MODE_OPEN_ACCOUNT, FALSE, false},
                 {SENDRA_MODE_OPEN_ACCOUNT, TRUE, true},
                 {1, TRUE, true},
                 {1, FALSE, false},
                 {SENDRA_MODE_UPDATE_SITE, TRUE, false},
                 {SENDRA_MODE_UPDATE_ACCOUNT, TRUE, false}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << entry.mode << " created " << entry.created);
        CAcctWizard& wizard = ShowWizard(entry.mode);
        // Both values are put on the wizard's data before the error is raised, as the message is
        // built from them.
        wizard.GetData()->m_accountCreated = entry.created;
        wizard.GetData()->m_commErrorAction = "try again later";
        // Planted so that the last check of the pass can see the error path remove it.
        GetIniSettings().WriteString("Socket", "DontPreLoad", "1");
        // Kept outside the answerer, because the dialog is gone by the time the texts are checked.
        // If some other dialog came up it would stay empty and the searches below would fail.
        wxString shownText;
        gui::ModalAnswerer answer([&](wxDialog& shown) {
            RunFor(100);
            if (auto* dialog = dynamic_cast<CCommErrorDlg*>(&shown)) {
                shownText = wxString::FromUTF8(dialog->GetMessage());
                // The control shows the same words, wrapped.
                wxString shownWords = MessageOf(shown);
                // Wrapping may put a line break where a space was, so both are removed from the
                // two texts. "unable to send" and the same words broken after "to" then both read
                // "unabletosend".
                shownWords.Replace("\n", "");
                wxString words = shownText;
                words.Replace("\n", "");
                words.Replace(" ", "");
                shownWords.Replace(" ", "");
                EXPECT_EQ(shownWords, words);
            }
            ChooseAndConfirm(shown, 0);
        });
        // Four different numbers, so that parts of the code put in the wrong order would show in
        // the message.
        ShowCommunicationError(*wizard.GetData(), "send your files", 11, 22, 33, 44);
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_NE(shownText.Find("unable to send your files due to a communications error"),
                  wxNOT_FOUND)
            << shownText;
        EXPECT_NE(shownText.Find("The error code is 11 - 22 - 33 - 44."), wxNOT_FOUND) << shownText;
        EXPECT_EQ(shownText.Find("Your account was created sucessfully") != wxNOT_FOUND,
                  entry.finishSteps)
            << shownText;
        EXPECT_EQ(shownText.Find("Select 'Update Your Web Site'") != wxNOT_FOUND, entry.finishSteps)
            << shownText;
        // The two texts exclude each other: the OK action, completed with the "try again later"
        // set above, appears just when the finishing steps do not.
        EXPECT_EQ(shownText.Find("click on the 'OK' button to try again later") != wxNOT_FOUND,
                  !entry.finishSteps)
            << shownText;
        // The fallback "gone" comes back only if the entry no longer exists, so this proves that
        // it was removed and not merely set to another value.
        EXPECT_STREQ(GetIniSettings().GetString("Socket", "DontPreLoad", "gone"), "gone");
        m_wizard.reset();
    }
}

TEST_F(WizardSheetTest, TheCommunicationErrorDialogLooksAsItsPicture) {
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    // Fixes which size button is checked in the picture; 51200 checks 1136.
    GetIniSettings().WriteString("Socket", "Upld File Chunk Size", "51200");
    wizard.GetData()->m_commErrorAction = "cancel the operation";
    wxImage picture;
    gui::ModalAnswerer answer([&](wxDialog& shown) {
        RunFor(300);
        // Taken while the dialog is still up. Only the image is kept, and the comparison waits
        // until the modal run is over.
        picture = gui::CaptureWindow(&shown);
        shown.EndModal(wxID_CANCEL);
    });
    ShowCommunicationError(*wizard.GetData(), "connect to the server", 1016, 0, 0, 0);
    EXPECT_TRUE(gui::MatchesScreenshot(picture, "wizard-communication-error.png"));
}

} // namespace

namespace {

// What the sign-in to a stored account asks of the running sheet: a jump to
// the page of a role, SEND_DATA to the send page with its resume mark, the
// root choice, and the end of the run with a code.
TEST_F(WizardSheetTest, TheSheetServesTheSignInsJumpsSendDataRootChoiceAndEnd) {
    // The final page asks the servers for the site's posting state.
    const auto peer = StartPeer("41 config 127.0.0.1\n35 status 1\n");
    CAcctWizard& wizard = ShowWizard(SENDRA_MODE_UPDATE_SITE);
    const int progress = wizard.GetRoleIndex(PageRole::progress);
    const int final = wizard.GetRoleIndex(PageRole::final);
    ASSERT_GE(progress, 0);
    ASSERT_GE(final, 0);
    int sent = 0;
    // Counts the events and does not call Skip, so the page's own handler is not reached and no
    // send starts.
    wizard.GetPage(progress)->Bind(QEL_SEND_DATA, [&](wxCommandEvent&) { ++sent; });

    // The rows depend on their order: the payment row expects the progress page because the row
    // before it went there.
    const struct {
        PageRole role;
        int active;
    } jumps[] = {{PageRole::final, final},
                 {PageRole::progress, progress},
                 // A role the list lacks leaves the active page.
                 {PageRole::payment, progress}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(PageRoleName(jump.role));
        wizard.GoToPage(jump.role);
        RunFor(60);
        EXPECT_EQ(wizard.GetActiveIndex(), jump.active);
        EXPECT_TRUE(wizard.GetPage(jump.active)->IsShown());
    }

    for (const BOOL resume : {TRUE, FALSE}) {
        SCOPED_TRACE(resume);
        // Taken afresh in each pass, since the jump to the progress page or the previous pass may
        // already have counted events.
        const int before = sent;
        wizard.PostSendData(resume);
        // The mark is checked before any events run, so PostSendData must set it at once and not
        // when the event is handled.
        EXPECT_EQ(wizard.m_resumeUpload, resume);
        // The event is posted, so it arrives only once events are processed. The wait ends at the
        // first arrival or after a second, and the check after it then asks for just one.
        RunUntil([&] { return sent > before; }, 1000);
        EXPECT_EQ(sent, before + 1);
    }

    EXPECT_FALSE(wizard.m_rootChoiceMade);
    // FALSE goes first, to show that turning the root down also counts as a choice made. The
    // separate flag is what tells that answer from a question not yet answered.
    for (const BOOL root : {FALSE, TRUE}) {
        wizard.SetRootPublishing(root);
        EXPECT_TRUE(wizard.m_rootChoiceMade);
        EXPECT_EQ(wizard.IsRootPublishing(), root);
        EXPECT_EQ(wizard.m_rootDirectory, root);
    }

    // The sheet is not in a modal run, so the code is read back from RunEnd and not from DoModal.
    wizard.EndWizard(2);
    EXPECT_EQ(wizard.RunEnd().endCode, 2);
}

} // namespace
