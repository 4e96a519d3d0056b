// The publisher's windows built directly over a started program: the
// progress window's counters, Stop, close box, Copy and log, the
// sub-folder dialog's refusals, and the Profile page of the sheet; with
// screenshots of each.
#include "gui/GuiAppTest.h"

#include "ftp/VsftpdServer.h"

#include "document/QELDoc.h"
#include "platform/base/NativePath.h"
#include "publish/ExportProfiles.h"
#include "publish/Log.h"
#include "publish/PublishDriver.h"
#include "publish/Sink.h"
#include "publish/upload/FtpSession.h"
#include "ui/WxText.h"
#include "ui/dialogs/EditEx.h"
#include "ui/publish/ProgressWindow.h"
#include "ui/publish/PublisherSheet.h"
#include "ui/publish/SubFoldersDialog.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gui {
namespace {

// Stands in for the clock during a test: SetUp hands it to SetPublishClock, so code that takes its
// time from that hook gets the same instant on every run.
time_t FixedNow() {
    return 1700000000;
}

// Starts the program on a saved one-page project, so that a main frame and a document exist before
// a window is built over them. Label, Enabled and LogText read through m_window, so a test has to
// call OpenProgress before it uses them.
class PublishWindowsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project = SaveOnePageProject("publish.qel", RECT{0, 0, 400, 300});
        // A fatal assertion inside a helper leaves just that helper, so a failure there has to be
        // asked for here. Once this assertion leaves SetUp, googletest skips the test body but
        // still runs TearDown.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        // The hook outlasts the fixture object, so TearDown replaces FixedNow with null before the
        // next test starts.
        SetPublishClock(FixedNow);
        // The sheet makes profile 1 when it opens; these windows need it before.
        while (CQELExportProfiles::GetCount() < 2)
            new CQELExportProfiles(); // the table owns it
    }
    // Runs after a failed SetUp too, when m_window is still null. The progress window has the main
    // frame as its parent, so it goes first: the main window is released, then the progress window
    // is destroyed, and the base class ends the program last.
    void TearDown() override {
        SetPublishClock(nullptr);
        if (m_window) {
            m_window->ReleaseMainWindow();
            // Destroy on a top-level wxWidgets window queues the deletion for the event loop; the
            // RunFor below gives the loop time to carry it out while the program still runs.
            m_window->Destroy();
            m_window = nullptr;
            RunFor(60);
        }
        GuiAppTest::TearDown();
    }
    // The cast is unchecked: it relies on the started program's document being a CProgramDocument.
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // Overwrites m_window without destroying what it pointed to. A test that opens several windows
    // must first release, destroy and clear the previous one, as the loops below do. The reference
    // returned is good until that Destroy.
    CProgressWindow& OpenProgress() {
        m_window = new CProgressWindow(Frame(), "Default");
        RunFor(200);
        return *m_window;
    }
    std::string Label(int id) {
        auto* text = dynamic_cast<wxStaticText*>(m_window->Control(id));
        return text ? FromWx(text->GetLabel()).GetString() : "<none>";
    }
    // Unlike Label, this uses the control at once, so the id must belong to a control the window
    // has.
    bool Enabled(int id) { return m_window->Control(id)->IsEnabled(); }
    std::string LogText() { return FromWx(m_window->Log()->GetValue()).GetString(); }
    // Returns an empty string both when the clipboard can't be opened and when it holds no text,
    // so an expected non-empty text fails in either case. Each successful Open is paired with a
    // Close, which lets other users of the clipboard in again.
    static std::string Clipboard() {
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = FromWx(data.GetText()).GetString();
            wxTheClipboard->Close();
        }
        return text;
    }

    // A plain pointer because wxWidgets deletes the window after Destroy. Null means there is
    // nothing for TearDown to destroy.
    CProgressWindow* m_window = nullptr;
};

TEST_F(PublishWindowsTest, TheCountersShowTheirRules) {
    CProgressWindow& window = OpenProgress();
    EXPECT_FALSE(Frame()->IsEnabled()) << "the main window is disabled while the window lives";
    window.BeginProgress(10);
    EXPECT_EQ(Label(kProgressProfileId), "Default");
    // During a run Stop is offered and Close is not; the next test checks that stopping swaps the
    // two.
    EXPECT_FALSE(Enabled(kProgressCloseId));
    EXPECT_TRUE(Enabled(kProgressStopId));
    // The rows build on one running count, so their order matters. Three steps of 1 with total 0
    // show the bare count, up to "3". The pair -1, -1 blanks the label and starts again. Then 0 of
    // 5 is set, adding 2 with total -1 keeps the 5 and gives "2 of 5", and adding 1 with total 9
    // gives "3 of 9".
    struct Step {
        int add;
        int total;
        const char* shown;
    } totals[] = {{1, 0, "1"},      {1, 0, "2"},       {1, 0, "3"},     {-1, -1, ""},
                  {0, 5, "0 of 5"}, {2, -1, "2 of 5"}, {1, 9, "3 of 9"}};
    for (const Step& step : totals) {
        window.UpdateTotal(step.add, step.total);
        EXPECT_EQ(Label(kProgressTotalId), step.shown) << step.add << ", " << step.total;
    }

    unsigned none = 40;
    window.AddBytesSent(none);
    EXPECT_EQ(window.Position(), 0) << "no file size yet: the bar stays";
    // The label shows size minus remaining, held at zero: 100 - 30 gives 70, while 250 remaining
    // of 100 gives "0 of 100" where a plain unsigned subtraction would wrap to a huge number.
    struct Bytes {
        unsigned size;
        unsigned remaining;
        const char* shown;
    } bytes[] = {{100, 30, "70 of 100"},
                 {100, 100, "0 of 100"},
                 {100, 250, "0 of 100"},
                 {100, 0, "100 of 100"}};
    for (const Bytes& step : bytes) {
        window.ShowTransferringFile(step.size, "page.htm");
        window.ShowFileBytes(step.remaining);
        EXPECT_EQ(Label(kProgressFileBytesId), step.shown) << step.remaining;
    }
    // The file size is 100 from the last row above, so the bar can move now. It stands at 4, which
    // shows that the 40 bytes reported before a size was known were not carried over.
    unsigned sent = 4;
    window.AddBytesSent(sent);
    EXPECT_EQ(window.Position(), 4);
    // With null for the page name the label is expected to show the folder alone.
    window.SetDestination("/srv/site/", nullptr);
    window.SetSourceFile("/home/u/page.htm");
    EXPECT_EQ(Label(kProgressDestinationId), "/srv/site/");
    EXPECT_EQ(Label(kProgressSourceId), "/home/u/page.htm");
    EXPECT_FALSE(m_window->Control(kProgressOpenPageId)->IsShown()) << "Open Page stays hidden";
}

TEST_F(PublishWindowsTest, StopAppendsItsLineEachTimeAndTheCloseBoxStopsThenCloses) {
    CProgressWindow& window = OpenProgress();
    window.BeginProgress(3);
    window.AddLine("Transferring file: a.htm (10 bytes)");
    window.OnStopTransfer();
    EXPECT_EQ(window.IsStopRequested(), 1);
    EXPECT_TRUE(window.IsShown()) << "Stop leaves the window open";
    EXPECT_TRUE(Enabled(kProgressCloseId));
    EXPECT_FALSE(Enabled(kProgressStopId));
    // Called directly, so the disabled Stop button doesn't get in the way. The second request adds
    // a second cancel line, and the expected text below also fixes that the log has no line break
    // after its last line.
    window.OnStopTransfer();
    EXPECT_EQ(LogText(), "Transferring file: a.htm (10 bytes)\n"
                         "Cancel Requested - Transfer Stopped.\n"
                         "Cancel Requested - Transfer Stopped.");
    // The return value is how a caller that is reporting progress learns that it has been asked to
    // stop.
    EXPECT_EQ(window.AddLine("later"), 1) << "every report answers the stop";

    // A new transfer runs again; the close box then stops it first.
    window.ShowTransferringFile(5, "b.htm");
    // The close box depends on this state: with a run unfinished it asks for the stop and then
    // closes, while after FinishTransfer it just closes, as the next test shows.
    EXPECT_FALSE(window.IsFinished());
    window.OnCloseBox();
    EXPECT_EQ(window.IsClosed(), 1);
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(Frame()->IsEnabled()) << "Close gives the main window back";
    const std::string log = LogText();
    // Takes the text after the last line break. If the log had a single line, rfind would give
    // npos, npos + 1 wraps to 0, and the whole log would be compared.
    EXPECT_EQ(log.substr(log.rfind('\n') + 1), "Cancel Requested - Transfer Stopped.");
}

// FinishTransfer before OnCloseBox makes the difference from the test above: no cancel line is
// added and no stop is recorded.
TEST_F(PublishWindowsTest, TheCloseBoxAfterTheRunOnlyCloses) {
    CProgressWindow& window = OpenProgress();
    window.BeginProgress(1);
    window.AddLine("done");
    window.FinishTransfer();
    window.OnCloseBox();
    EXPECT_EQ(LogText(), "done");
    EXPECT_EQ(window.IsStopRequested(), 0);
    EXPECT_EQ(window.IsClosed(), 1);
}

TEST_F(PublishWindowsTest, EscapeStopsTheRunAndHandsTheWindowOverInTheWait) {
    CProgressWindow& window = OpenProgress();
    window.BeginProgress(1);
    // The key event is built and processed by hand, so the test doesn't depend on which window has
    // the keyboard focus.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    window.GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(window.IsStopRequested(), 1);
    EXPECT_EQ(window.IsClosed(), 0);
    // From here the same key means something else: the first Escape asked for a stop and left the
    // window open, the one sent in this state closes it and adds no further cancel line.
    window.SetWaitingForClose(true);
    window.GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(window.IsClosed(), 1);
    EXPECT_EQ(LogText(), "Cancel Requested - Transfer Stopped.") << "one cancel line only";
}

TEST_F(PublishWindowsTest, CopyTakesTheSelectionOrTheWholeLog) {
    CProgressWindow& window = OpenProgress();
    window.AddLine("first line");
    window.AddLine("second line");
    RunFor(60);
    // Positions 0 to 5 cover "first", so Copy has a real selection to take.
    window.Log()->SetSelection(0, 5);
    window.OnCopyToClipboard();
    EXPECT_EQ(Clipboard(), "first");
    // Equal ends make an empty selection, a bare caret inside the first word. Copy treats that as
    // no selection and takes the whole log.
    window.Log()->SetSelection(3, 3);
    window.OnCopyToClipboard();
    EXPECT_EQ(Clipboard(), "first line\nsecond line");
    long from = 0, to = 0;
    window.Log()->GetSelection(&from, &to);
    // The expected length is 10 for the first line, 1 for the line break and 11 for the second
    // line, 22 in all.
    EXPECT_EQ(to - from, long(std::string("first line\nsecond line").size()))
        << "the whole log stays selected";
}

TEST_F(PublishWindowsTest, AnAutomatedRunsLogIsWrittenAndTheWindowClosesItself) {
    const std::string file = m_world->Path("run.log");
    // The cases share one file and run in order, so each count depends on the row before: no file
    // gives 0, a fresh one 1, an append 2, and each later overwrite brings it back to 1. The path
    // pointers lead into the string `file`, which must stay unchanged while the table is used.
    struct Case {
        const char* path;
        bool append;
        bool keepOpen;
        int result;
        int blocks; // "Logged at" lines in the file afterwards
    } cases[] = {
        {"", false, false, 0, 0},           // no path: nothing written, still closed
        {file.c_str(), false, false, 0, 1}, // a fresh file
        {file.c_str(), true, false, 0, 2},  // appended after it
        {file.c_str(), false, false, 0, 1}, // replaced again
        {file.c_str(), false, true, 0, 1},  // kept open
    };
    for (const Case& c : cases) {
        CProgressWindow& window = OpenProgress();
        CPublishLogSettings settings;
        settings.automated = true;
        settings.logPath = c.path;
        settings.append = c.append;
        settings.keepInterfaceOpen = c.keepOpen;
        EXPECT_EQ(window.ConfigureLog(settings), 1);
        window.AddLine("a line");
        // An automated run is expected to return 0 here whether or not a path was given and
        // whether or not the window stays open; the closing is checked separately on the next
        // line.
        EXPECT_EQ(window.WriteLogAndClose("Default"), c.result);
        EXPECT_EQ(window.IsClosed(), c.keepOpen ? 0 : 1) << c.path;
        // In the first case the file doesn't exist. The stream then fails to open, nothing is
        // copied into `text`, and the count stays 0 as the table expects.
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        int blocks = 0;
        for (size_t at = text.str().find("Logged at"); at != std::string::npos;
             at = text.str().find("Logged at", at + 1))
            ++blocks;
        EXPECT_EQ(blocks, c.blocks) << c.path << " append " << c.append;
        m_window->ReleaseMainWindow();
        m_window->Destroy();
        m_window = nullptr;
        RunFor(30);
    }
    // An interactive window keeps no log.
    CProgressWindow& window = OpenProgress();
    // Default settings are not automated: ConfigureLog answers 0, and WriteLogAndClose answers 1
    // and leaves the window open for TearDown to destroy.
    EXPECT_EQ(window.ConfigureLog(CPublishLogSettings()), 0);
    EXPECT_EQ(window.WriteLogAndClose("Default"), 1);
    EXPECT_EQ(window.IsClosed(), 0);
}

TEST_F(PublishWindowsTest, AFinishedDiskRunLooksAsItDid) {
    const std::string site = m_world->Path("site/");
    // SetUp made sure there are at least two profiles, so index 1 exists before a publisher sheet
    // has been opened.
    CQELExportProfiles* profile = CQELExportProfiles::GetAt(1);
    ASSERT_NE(profile, nullptr);
    profile->name = "Default";
    profile->path = FromNativePath(site);
    profile->destination = kDestinationDisk;
    DocumentPublishRequest request;
    request.profileIndex = 1;
    request.exportFlags = Document().GetExportFlg();
    request.firstPage = 1;
    request.lastPage = 1;
    // The profile and the request name the same folder, which this test doesn't create itself.
    request.publishFolder = FromNativePath(site);
    CProgressWindow& window = OpenProgress();
    RunPublishProject(request, &window);
    RunFor(300);
    EXPECT_TRUE(window.IsFinished());
    EXPECT_TRUE(Enabled(kProgressCloseId));
    EXPECT_NE(LogText().find("Transfer completed without errors!"), std::string::npos) << LogText();
    std::string listed;
    // The listing serves the failure message below. The check comes first because
    // directory_iterator throws when the folder is missing.
    if (std::filesystem::exists(site))
        for (const auto& entry : std::filesystem::directory_iterator(site))
            listed += entry.path().filename().string() + " ";
    EXPECT_TRUE(std::filesystem::exists(site + "Home.html"))
        << "the page in the folder: " << listed;
}

// The window is filled by direct calls with fixed texts and not by a real run, so the paths and
// sizes in the picture are the same on every run.
TEST_F(PublishWindowsTest, AFinishedWindowLooksAsItDid) {
    CProgressWindow& window = OpenProgress();
    window.BeginProgress(2);
    window.SetDestination("/srv/www/site/", "Home.html");
    window.UpdateTotal(1, 0);
    window.SetSourceFile("/home/user/site.qel");
    for (const char* line :
         {"----------------- Home -----------------",
          "Transferring file: /srv/www/site/Home.html (439 bytes)", "",
          "-----------------End-----------------", "Transfer completed without errors!"})
        window.AddLine(line);
    // The second step with total 0 brings the count to 2, shown bare by the rule checked in the
    // counters test.
    window.UpdateTotal(1, 0);
    window.FinishTransfer();
    RunFor(300);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&window), "publish-progress-finished.png"));
}

TEST_F(PublishWindowsTest, TheSubFolderDialogRefusesAndCancelLeavesTheProfile) {
    CQELExportProfiles* profile = CQELExportProfiles::GetAt(1);
    ASSERT_NE(profile, nullptr);
    for (CString& name : profile->subDirectories)
        name.Empty();
    // Two rows flip the check box: with an empty image name the flip fills in the default names,
    // and with "image" present it clears them. The next two keep the box as it is and test names
    // that OK must refuse; 101 characters is the first length over the limit of 100. In refused
    // rows the stored names are null because the profile is compared with its starting value. A
    // null storedScript means that name is not checked.
    struct Case {
        const char* what;
        std::string sprite;
        bool toggle;
        bool ok;
        const char* refusal; // the start of the box's text, null for none
        const char* storedSprite;
        const char* storedScript;
    } cases[] = {
        {"defaults filled", "", true, true, nullptr, "image", "script"},
        {"all cleared", "image", true, true, nullptr, "", ""},
        {"101 characters", std::string(101, 'x'), false, true,
         "Please enter no more than 100 characters.", nullptr, nullptr},
        {"a colon", "im:age", false, true, "The folder name \"im:age\"", nullptr, nullptr},
        {"cancel", "kept", true, false, nullptr, "kept", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from the same profile, or names stored by an accepted row would leak
        // into the next.
        for (CString& name : profile->subDirectories)
            name.Empty();
        profile->subDirectories[kSubDirSprite] = c.sprite.c_str();
        profile->subDirectories[kSubDirScriptFile] = "script";
        std::vector<std::string> boxes;
        // Compared as std::string because `what` is a C string pointer, and == on two pointers
        // would compare addresses.
        bool screenshot = std::string(c.what) == "defaults filled";
        int result = 0;
        // Counts how often the sub-folder dialog itself reaches the answerer. A second visit means
        // OK was refused, and cancelling then lets ShowModal return.
        int visits = 0;
        {
            // Has to exist before ShowModal, which doesn't return until a dialog is ended. It
            // serves both the sub-folder dialog and message boxes raised over it, told apart by
            // the dynamic_cast.
            ModalAnswerer answer([&](wxDialog& dialog) {
                if (auto* subFolders = dynamic_cast<CSubFoldersDialog*>(&dialog)) {
                    // Back after a refusal: the dialog stayed open.
                    if (++visits > 1) {
                        dialog.EndModal(wxID_CANCEL);
                        return;
                    }
                    EXPECT_TRUE(subFolders->Edit(2531)->IsShown());
                    EXPECT_FALSE(subFolders->Edit(2531)->IsEditable()) << "image is read-only";
                    EXPECT_FALSE(subFolders->Edit(2538)->IsShown()) << "code is hidden";
                    EXPECT_FALSE(subFolders->Edit(2539)->IsShown()) << "lower categories hidden";
                    if (c.toggle) {
                        auto* use = static_cast<wxCheckBox*>(subFolders->Control(kUseSubFoldersId));
                        // SetValue changes the box without sending an event, so the click that the
                        // dialog reacts to is built by hand below, carrying the new value as a
                        // real click would.
                        use->SetValue(!use->GetValue());
                        wxCommandEvent click(wxEVT_CHECKBOX, kUseSubFoldersId);
                        click.SetEventObject(use);
                        click.SetInt(use->GetValue());
                        use->GetEventHandler()->ProcessEvent(click);
                    }
                    if (screenshot) {
                        RunFor(200);
                        EXPECT_TRUE(
                            MatchesScreenshot(CaptureWindow(&dialog), "publish-subfolders.png"));
                    }
                    // The button's click comes from the loop, as a user's does: a
                    // refusal's box is then answered on a later tick.
                    wxCommandEvent click(wxEVT_BUTTON, c.ok ? wxID_OK : wxID_CANCEL);
                    click.SetEventObject(dialog.FindWindow(c.ok ? wxID_OK : wxID_CANCEL));
                    // The event is copied into the queue, so the local `click` may go out of scope
                    // when the answerer returns.
                    dialog.GetEventHandler()->AddPendingEvent(click);
                    return;
                }
                // A message box: its text, then OK.
                wxString text;
                // Joins the text of all static labels, so a message split over several labels is
                // still found whole.
                for (wxWindow* child : dialog.GetChildren())
                    if (auto* label = dynamic_cast<wxStaticText*>(child))
                        text += label->GetLabel();
                boxes.push_back(FromWx(text).GetString());
                dialog.EndModal(wxID_OK);
            });
            CSubFoldersDialog dialog(Frame(), profile);
            result = dialog.ShowModal();
        }
        // A refused row ended through the second visit's cancel, so its result says nothing and
        // isn't checked. What counts is the text of the first box and that the profile kept the
        // name it started with.
        if (c.refusal) {
            ASSERT_FALSE(boxes.empty()) << c.what;
            EXPECT_NE(boxes.front().find(c.refusal), std::string::npos) << boxes.front();
            EXPECT_EQ(profile->subDirectories[kSubDirSprite], c.sprite.c_str()) << c.what;
            continue;
        }
        EXPECT_EQ(result, c.ok ? wxID_OK : wxID_CANCEL) << c.what;
        EXPECT_EQ(profile->subDirectories[kSubDirSprite], c.storedSprite) << c.what;
        if (c.storedScript) {
            EXPECT_EQ(profile->subDirectories[kSubDirScriptFile], c.storedScript) << c.what;
        }
    }

    // Without a profile the dialog only says so.
    std::vector<std::string> boxes;
    ModalAnswerer answer([&](wxDialog& dialog) {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                boxes.push_back(FromWx(label->GetLabel()).GetString());
        dialog.EndModal(wxID_OK);
    });
    CSubFoldersDialog none(Frame(), nullptr);
    // The answerer ends the box with OK, yet the dialog must report cancel: the result comes from
    // the missing profile and not from the button pressed.
    EXPECT_EQ(none.ShowModal(), wxID_CANCEL);
    bool said = false;
    for (const std::string& box : boxes)
        said = said || box.find("Error: Null Profile, cannot open dialog") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(PublishWindowsTest, TheProfilePageMovesItsValuesIntoTheProfile) {
    CQELExportProfiles* profile = CQELExportProfiles::GetAt(1);
    ASSERT_NE(profile, nullptr);
    // Starts on FTP so that choosing Disk further down is a real change.
    profile->destination = kDestinationFtp;
    profile->path = "/tmp/first";
    Document().SetProfileIndex(1);
    PublisherSheetHosting hosting;
    {
        CPublisherSheet sheet(Frame(), Document(), hosting);
        sheet.Show();
        RunFor(300);
        CProfilePage& page = *sheet.ProfilePage();
        EXPECT_EQ(FromWx(sheet.GetTitle()), "Publisher");
        EXPECT_EQ(FromWx(sheet.FindWindow(wxID_OK)->GetLabel()), "Publish");
        EXPECT_EQ(FromWx(sheet.FindWindow(wxID_CANCEL)->GetLabel()), "Close");
        EXPECT_TRUE(static_cast<wxRadioButton*>(page.Control(kProfileFtpRadioId))->GetValue());
        EXPECT_FALSE(page.Control(kProfileHostingRadioId)->IsShown()) << "no hosting here";
        EXPECT_EQ(sheet.HostingPage(), nullptr) << "without the library, no Zivir Hosting page";
        // Two pages are the Profile and FTP pages; the next test, with hosting available, finds a
        // third.
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
        EXPECT_EQ(FromWx(static_cast<wxTextCtrl*>(page.Control(kProfileFolderEditId))->GetValue()),
                  "/tmp/first");
        EXPECT_TRUE(Document().IsPublisherOpen());
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&sheet), "publish-profile-page.png"));

        auto* disk = static_cast<wxRadioButton*>(page.Control(kProfileDiskRadioId));
        // Setting a radio button from code sends no event either, so the page hears of the choice
        // through the click sent below.
        disk->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, kProfileDiskRadioId);
        click.SetEventObject(disk);
        disk->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(profile->destination, kDestinationDisk) << "at once";
        // An unapplied change turns the button's label from "Close" to "Cancel"; Apply below is
        // expected to turn it back.
        EXPECT_EQ(FromWx(sheet.FindWindow(wxID_CANCEL)->GetLabel()), "Cancel");

        auto* folder = static_cast<wxTextCtrl*>(page.Control(kProfileFolderEditId));
        // ChangeValue sends no text event, so the loss of focus sent next is what moves the folder
        // into the profile. The radio button, in contrast, is stored on the click itself.
        folder->ChangeValue("/tmp/second");
        wxFocusEvent lost(wxEVT_KILL_FOCUS, kProfileFolderEditId);
        lost.SetEventObject(folder);
        folder->GetEventHandler()->ProcessEvent(lost);
        EXPECT_EQ(profile->path, "/tmp/second");

        sheet.Apply();
        EXPECT_EQ(FromWx(sheet.FindWindow(wxID_CANCEL)->GetLabel()), "Close");
        EXPECT_EQ(Document().GetProfileIndex(), 1);
        sheet.Hide();
    }
    // Checked after the block because the sheet is a local object whose life ends there; the
    // document must no longer count the publisher as open.
    EXPECT_FALSE(Document().IsPublisherOpen());
}

TEST_F(PublishWindowsTest, TheFtpAndHostingPagesLookAsTheyShould) {
    CQELExportProfiles* profile = CQELExportProfiles::GetAt(1);
    ASSERT_NE(profile, nullptr);
    profile->destination = kDestinationFtp;
    profile->address = "ftp.site.test";
    profile->user = "webmaster";
    profile->ftpdir = "/www/";
    profile->sslchoice = kSslPlain;
    profile->showadvanced = 0;
    Document().SetProfileIndex(1);
    PublisherSheetHosting hosting;
    hosting.available = true;
    // Zero accounts decide what the hosting page shows below: the text about having no account
    // yet, and the three buttons that act on an existing account disabled.
    hosting.accountCount = [] { return 0; };
    CPublisherSheet sheet(Frame(), Document(), hosting);
    sheet.Show();
    RunFor(300);
    ASSERT_NE(sheet.HostingPage(), nullptr) << "the library is there: the page is too";
    // The FTP tab's one-time tip is not this test's business.
    ModalAnswerer dismiss([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    // Page 1 is FTP and page 2 is hosting. The answerer above has to be in place before this
    // switch, since a modal tip would otherwise wait for a user.
    sheet.GetBookCtrl()->SetSelection(1);
    RunFor(300);
    CFtpPage& ftp = *sheet.FtpPage();
    EXPECT_EQ(FromWx(static_cast<wxTextCtrl*>(ftp.Control(kFtpHostEditId))->GetValue()),
              "ftp.site.test");
    EXPECT_TRUE(ftp.Control(kFtpBrowseId)->IsEnabled()) << "Browse is built";
    EXPECT_FALSE(ftp.Control(kFtpPortEditId)->IsShown()) << "advanced hidden";
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&sheet), "publish-ftp-page.png"));

    sheet.GetBookCtrl()->SetSelection(2);
    RunFor(300);
    CHostingPage& page = *sheet.HostingPage();
    // Labels are compared exactly, including the two spaces at the end of "Close This Account  ".
    struct Button {
        int id;
        const char* label;
        bool enabled;
    } buttons[] = {
        {kHostingActivateFreeId, "Activate Free Hosting", true},
        {kHostingUpdateAccountId, "Update Account Info", false},
        {kHostingViewSiteId, "View Your Website", false},
        {kHostingCloseAccountId, "Close This Account  ", false},
        {kHostingCreatePaidId, "Create Paid Account", true},
        {kHostingSpecialOffersId, "Special Offers", true},
        {kHostingTryFreeSiteId, "Try a Free Site", true},
    };
    for (const Button& button : buttons) {
        wxWindow* control = page.Control(button.id);
        // Fatal, because the lines after it use the control.
        ASSERT_NE(control, nullptr) << button.label;
        EXPECT_EQ(FromWx(control->GetLabel()), button.label);
        EXPECT_EQ(control->IsEnabled(), button.enabled) << button.label;
        EXPECT_TRUE(control->IsShown()) << button.label;
    }
    for (int hidden : {kHostingAdministrationId, kHostingReportsId, kHostingSendChangedId})
        EXPECT_FALSE(page.Control(hidden)->IsShown()) << hidden;
    const std::string text =
        FromWx(static_cast<wxTextCtrl*>(page.Control(kHostingInformationId))->GetValue())
            .GetString();
    EXPECT_NE(text.find("You haven't created a Zivir account yet. "), std::string::npos) << text;
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&sheet), "publish-hosting-page.png"));
    sheet.Hide();
}

// A slow server (1 MB/s) and a file of 5 MB: the window's Stop and close
// box come while the upload runs, from the events the waiting run lets
// through, as a user's clicks do.
class PublishStopTest : public PublishWindowsTest {
protected:
    // The base class goes first: it provides the running program and m_world, where the file to
    // upload is written.
    void SetUp() override {
        PublishWindowsTest::SetUp();
        m_server = std::make_unique<VsftpdServer>(VsftpdOptions{false, true, 1000000});
        // Start answers with the reason for a failure, and an empty string means the server is
        // running.
        const std::string why = m_server->Start();
        ASSERT_TRUE(why.empty()) << "the FTP server could not start: " << why;
        m_server->MakeFolder("stop");
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before a test uploads it. Its 5242880 bytes at 1000000 a second take about 5
        // seconds, which leaves the tests' press at 600 ms well inside the upload.
        std::ofstream(m_world->Path("big.bin"), std::ios::binary)
            << std::string(5 * 1024 * 1024, 'b');
    }
    // Undoes SetUp in reverse: the server is stopped before the base class ends the program.
    void TearDown() override {
        m_server.reset();
        PublishWindowsTest::TearDown();
    }
    // Builds the settings straight from the running server, so it can be called after SetUp has
    // started it. The remote folder is the one SetUp made there.
    CPublishDestination Destination() const {
        CPublishDestination destination;
        destination.name = "ftp";
        destination.destination = kDestinationFtp;
        destination.address = m_server->Address().c_str();
        destination.port = m_server->Port();
        destination.user = m_server->User().c_str();
        destination.password = VsftpdServer::kPassword;
        destination.path = m_world->Path("").c_str();
        destination.ftpdir = "/stop/";
        destination.sslchoice = 2;
        destination.retry = 0;
        destination.ftptimeout = 10;
        destination.caFile = m_server->CaFile().c_str();
        return destination;
    }
    // Uploads big.bin with `press` done once, after `milliseconds`, by a timer.
    int UploadPressing(CProgressWindow& window, int milliseconds,
                       const std::function<void()>& press) {
        wxTimer timer;
        // `press` is held by reference, which is sound because the timer is local and is destroyed
        // before this method returns.
        timer.Bind(wxEVT_TIMER, [&press](wxTimerEvent&) { press(); });
        timer.StartOnce(milliseconds);
        // Stays -1 if the step never gets as far as TransferFiles, which keeps that apart from the
        // 0 the tests expect of a stopped upload.
        int transferred = -1;
        // The run waits inside the main loop, as the program's does: only a
        // running loop lets events through while it waits.
        RunSteps({[&] {
            CPublishSink sink(Destination());
            sink.SetUserInterfaceShown(false);
            EXPECT_EQ(sink.WriteTransferHeader(&window, 1, nullptr), 1);
            sink.AddOutputFile(m_world->Path("big.bin").c_str(), 0, 0, "", 0);
            transferred = sink.TransferFiles();
            sink.WriteTransferSummary();
        }});
        return transferred;
    }
    // Counts each cancel line by searching on from one character past the last match; npos ends
    // the loop, so an empty log gives 0.
    int CancelLines() {
        const std::string log = LogText();
        int lines = 0;
        for (size_t at = log.find("Cancel Requested - Transfer Stopped."); at != std::string::npos;
             at = log.find("Cancel Requested - Transfer Stopped.", at + 1))
            ++lines;
        return lines;
    }

    std::unique_ptr<VsftpdServer> m_server;
};

TEST_F(PublishStopTest, StopDuringAnUploadEndsItAndFreesTheConnectionOnce) {
    // Both presses of the second case happen inside one timer call, before the upload can react to
    // the first. Each adds its own line to the log, but the connection must still be freed a
    // single time.
    struct Case {
        int presses;
        int cancelLines;
    } cases[] = {{1, 1}, {2, 2}};
    for (const Case& c : cases) {
        CProgressWindow& window = OpenProgress();
        const int transferred = UploadPressing(window, 600, [&window, &c] {
            for (int press = 0; press < c.presses; ++press)
                window.OnStopTransfer();
        });
        // The one file was cut off part way, so it doesn't count as transferred.
        EXPECT_EQ(transferred, 0);
        EXPECT_EQ(CancelLines(), c.cancelLines) << LogText();
        EXPECT_NE(LogText().find("Transfer was cancelled!"), std::string::npos) << LogText();
        EXPECT_EQ(CFtpSession::LiveHandles(), 0) << "the connection is freed once, by the run";
        EXPECT_TRUE(window.IsShown()) << "Stop leaves the window open";
        EXPECT_TRUE(Enabled(kProgressCloseId));
        m_window->ReleaseMainWindow();
        m_window->Destroy();
        m_window = nullptr;
        RunFor(30);
    }
}

// Closing hides the window but doesn't delete it; TearDown does that later, so the log and the
// closed state can still be read here after the run.
TEST_F(PublishStopTest, TheCloseBoxDuringAnUploadStopsItThenCloses) {
    CProgressWindow& window = OpenProgress();
    const int transferred = UploadPressing(window, 600, [&window] { window.OnCloseBox(); });
    EXPECT_EQ(transferred, 0);
    EXPECT_EQ(CancelLines(), 1) << LogText();
    EXPECT_EQ(window.IsClosed(), 1);
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(Frame()->IsEnabled());
    EXPECT_EQ(CFtpSession::LiveHandles(), 0);
}

} // namespace
} // namespace gui
