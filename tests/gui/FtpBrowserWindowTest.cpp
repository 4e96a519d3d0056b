// The "FTP Server Directory" window over a started program, against a
// vsftpd of the test's own: its rows, moving through folders, the commands
// that change the server's tree with the server's refusals in their
// messages, Hide Files, dropped files uploaded, and the not-connected
// state; with screenshots of both states.
#include "gui/GuiAppTest.h"

#include "ftp/VsftpdServer.h"

#include "publish/upload/FtpSession.h"
#include "ui/WxText.h"
#include "ui/publish/FtpDirectoryDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <utime.h>

namespace gui {
namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class FtpBrowserWindowTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project = SaveOnePageProject("browse.qel", RECT{0, 0, 400, 300});
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        m_server = std::make_unique<VsftpdServer>();
        const std::string why = m_server->Start();
        ASSERT_TRUE(why.empty()) << "the FTP server could not start: " << why;
        m_server->MakeFolder("site/www");
        m_server->MakeFolder("site/old");
        Write("site/a.html", "12345");
        Write("site/b.gif", std::string(2048, 'g'));
    }
    void TearDown() override {
        m_dialog.reset();
        m_server.reset();
        GuiAppTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        const std::string path = m_server->Root() + "/" + relative;
        std::ofstream(path, std::ios::binary) << text;
        VsftpdServer::Run({"chown", m_server->User(), path});
        // 14 March 2023 at noon: the server lists it with its day, and the
        // picture stays the same from day to day.
        const utimbuf stamp{1678795200, 1678795200};
        ::utime(path.c_str(), &stamp);
    }
    CPublishDestination Destination(int port = 0) const {
        CPublishDestination destination;
        destination.name = "Default";
        destination.destination = kDestinationFtp;
        destination.address = m_server->Address().c_str();
        destination.port = port ? port : m_server->Port();
        destination.user = m_server->User().c_str();
        destination.password = VsftpdServer::kPassword;
        destination.ftpdir = "/site/";
        destination.sslchoice = 2;
        destination.retry = 0;
        destination.ftptimeout = 5;
        return destination;
    }
    CFtpDirectoryDialog& Open(const char* folder = "/site/", int port = 0) {
        m_dialog = std::make_unique<CFtpDirectoryDialog>(Frame(), Destination(port), folder, false);
        m_dialog->Show();
        RunFor(300);
        return *m_dialog;
    }
    // The rows as "picture:name" words.
    std::string Rows() const {
        std::string rows;
        for (const FtpBrowserRow& row : m_dialog->ShownRows())
            rows += std::to_string(row.image) + ":" + row.name.GetString() + " ";
        return rows;
    }
    long Item(const char* name) const { return m_dialog->List()->FindItem(-1, name); }
    void SelectOnly(std::initializer_list<const char*> names) {
        wxListCtrl* list = m_dialog->List();
        for (long item = 0; item < list->GetItemCount(); ++item)
            list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
        for (const char* name : names)
            list->SetItemState(Item(name), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    std::string Status() const {
        return FromWx(static_cast<wxStaticText*>(m_dialog->Control(kBrowserStatusId))->GetLabel())
            .GetString();
    }
    std::string OnDisk(const std::string& relative) const {
        return m_server->Root() + "/" + relative;
    }
    // Runs `step` while every message box is answered with `answers` in
    // turn (the last one repeats); answers the boxes' texts.
    std::vector<std::string> Answering(std::vector<int> answers, const std::function<void()>& step,
                                       const std::function<void(wxDialog&)>& other = {}) {
        std::vector<std::string> boxes;
        size_t next = 0;
        // Every modal window in front is answered, each time a tick finds
        // it: a box shown right after the last one ended may take its place
        // in memory, which a watcher of addresses would miss.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = ShownModalDialog();
            if (!dialog)
                return;
            if (other && dynamic_cast<CNewFolderDialog*>(dialog)) {
                other(*dialog);
                return;
            }
            wxString text;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    text += label->GetLabel();
            boxes.push_back(FromWx(text).GetString());
            const int reply = answers[std::min(next, answers.size() - 1)];
            ++next;
            dialog->EndModal(reply);
        });
        timer.Start(80);
        step();
        return boxes;
    }

    std::unique_ptr<VsftpdServer> m_server;
    std::unique_ptr<CFtpDirectoryDialog> m_dialog;
};

TEST_F(FtpBrowserWindowTest, TheListShowsFoldersFirstAndMovesThroughThem) {
    CFtpDirectoryDialog& dialog = Open();
    ASSERT_TRUE(dialog.IsConnected());
    // vsftpd lists by name; folders go first in that order.
    EXPECT_EQ(Rows(), "0:.. 1:old 1:www 2:a.html 2:b.gif ");
    EXPECT_EQ(Status(), "2 Files and 2 Folders. Total size: 2.00 KB");
    const std::vector<FtpBrowserRow> rows = dialog.ShownRows();
    EXPECT_EQ(rows[3].size, "5");
    EXPECT_EQ(rows[3].time, "Mar 14 2023") << "an old file is listed with its day";
    EXPECT_FALSE(dialog.Control(kBrowserErrorBoxId)->IsShown());
    EXPECT_FALSE(dialog.Control(kBrowserDeleteFilesId)->IsEnabled()) << "nothing selected";
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "publish-ftp-browser.png"));

    struct Step {
        const char* open; // the item double-clicked
        const char* folder;
        const char* rows;
    } steps[] = {
        {"www", "/site/www", "0:.. "},
        {"..", "/site/", "0:.. 1:old 1:www 2:a.html 2:b.gif "},
        {"..", "/", "0:.. 1:site "},
        // ".." at the top stays there.
        {"..", "/", "0:.. 1:site "},
        {"site", "/site", "0:.. 1:old 1:www 2:a.html 2:b.gif "},
    };
    for (const Step& step : steps) {
        dialog.OpenItem(Item(step.open));
        EXPECT_EQ(dialog.Folder(), step.folder) << step.open;
        EXPECT_EQ(Rows(), step.rows) << step.open;
    }

    // Hide Files: the files leave the list, the counts keep them.
    auto* hide = static_cast<wxCheckBox*>(dialog.Control(kBrowserHideFilesId));
    hide->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, kBrowserHideFilesId);
    click.SetEventObject(hide);
    hide->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(dialog.HideFiles());
    EXPECT_EQ(Rows(), "0:.. 1:old 1:www ");
    EXPECT_EQ(Status(), "2 Files and 2 Folders. Total size: 2.00 KB");

    // A folder typed into the folder box and Enter.
    auto* folder = static_cast<wxTextCtrl*>(dialog.Control(kBrowserFolderEditId));
    folder->ChangeValue("/site/old");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, kBrowserFolderEditId);
    enter.SetEventObject(folder);
    folder->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(dialog.Folder(), "/site/old");
    EXPECT_EQ(Rows(), "0:.. ");
    EXPECT_EQ(Status(), "Empty folder listing");

    dialog.Close(wxID_OK);
    EXPECT_EQ(CFtpSession::LiveHandles(), 0) << "OK closed the connection";
    EXPECT_EQ(dialog.Folder(), "/site/old") << "the caller takes the folder shown";
}

TEST_F(FtpBrowserWindowTest, CommandsChangeTheServerTreeAndShowTheServersRefusals) {
    CFtpDirectoryDialog& dialog = Open();
    ASSERT_TRUE(dialog.IsConnected());

    // Create Folder: "New Folder" offered; a colon refused in the name
    // dialog, then a name the server takes.
    int visits = 0;
    std::vector<std::string> boxes = Answering(
        {wxID_OK}, [&] { dialog.CreateFolder(); },
        [&](wxDialog& ask) {
            auto* name = static_cast<wxTextCtrl*>(ask.FindWindow(kNewFolderEditId));
            ASSERT_NE(name, nullptr);
            if (++visits == 1) {
                EXPECT_EQ(FromWx(ask.GetTitle()), "Choose Directory Name");
                EXPECT_EQ(FromWx(name->GetValue()), "New Folder");
                EXPECT_EQ(FromWx(name->GetStringSelection()), "New Folder") << "all selected";
                name->ChangeValue("bad:name");
            } else {
                name->ChangeValue("made");
            }
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(ask.FindWindow(wxID_OK));
            ask.GetEventHandler()->AddPendingEvent(ok);
        });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The new Folder name cannot use these characters", 0), 0u) << boxes[0];
    EXPECT_TRUE(std::filesystem::is_directory(OnDisk("site/made")));
    EXPECT_EQ(Rows(), "0:.. 1:made 1:old 1:www 2:a.html 2:b.gif ");

    struct Rename {
        const char* from;
        const char* to;
        bool renamed;
        const char* said; // in the message, null for none
    } renames[] = {
        {"a.html", "c.html", true, nullptr},
        // The server accepts RNFR and refuses RNTO: the rename failed.
        {"c.html", "c.refused", false, "550"},
        // A line end in the name is refused before anything is sent.
        {"c.html", "x\r\nDELE b.gif", false, "A name cannot hold a line end"},
        {"c.html", "d:e", false, "The new name cannot use these characters"},
    };
    for (const Rename& r : renames) {
        bool renamed = false;
        boxes = Answering({wxID_OK}, [&] { renamed = dialog.RenameItem(Item(r.from), r.to); });
        EXPECT_EQ(renamed, r.renamed) << r.to;
        if (r.said) {
            ASSERT_EQ(boxes.size(), 1u) << r.to;
            EXPECT_EQ(boxes[0].rfind(std::string("Unable to rename '") + r.from, 0), 0u)
                << boxes[0];
            EXPECT_NE(boxes[0].find(r.said), std::string::npos) << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes[0];
        }
        if (r.renamed)
            m_dialog->List()->SetItemText(Item(r.from), r.to);
    }
    EXPECT_EQ(ReadWhole(OnDisk("site/c.html")), "12345");
    EXPECT_TRUE(std::filesystem::exists(OnDisk("site/b.gif")));

    // Delete: a folder by RMD, a file by DELE; one that went meanwhile is
    // answered 550 and its message asks whether to go on.
    std::filesystem::remove(OnDisk("site/c.html"));
    SelectOnly({"made", "b.gif", "c.html"});
    EXPECT_TRUE(dialog.Control(kBrowserDeleteFilesId)->IsEnabled());
    boxes = Answering({wxID_YES, wxID_OK}, [&] { dialog.DeleteSelected(); });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Are you sure you want to delete the selected files?");
    EXPECT_EQ(boxes[1].rfind("Unable to delete 'c.html' for the following reason:", 0), 0u)
        << boxes[1];
    EXPECT_NE(boxes[1].find("550"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find("continue deleting the rest"), std::string::npos) << boxes[1];
    EXPECT_FALSE(std::filesystem::exists(OnDisk("site/made")));
    EXPECT_FALSE(std::filesystem::exists(OnDisk("site/b.gif")));
    EXPECT_EQ(Rows(), "0:.. 1:old 1:www ");

    // Nothing selected: only the message.
    SelectOnly({});
    boxes = Answering({wxID_OK}, [&] { dialog.DeleteSelected(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "There is nothing to delete. Please select a file.");

    // Two files dropped on the window go up after the question.
    const std::string first = m_world->Path("one.html");
    const std::string second = m_world->Path("two.txt");
    std::ofstream(first) << "<p>one</p>";
    std::ofstream(second) << "two";
    boxes = Answering({wxID_OK}, [&] { dialog.UploadDropped({first.c_str(), second.c_str()}); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("This operation could take some time", 0), 0u) << boxes[0];
    EXPECT_EQ(ReadWhole(OnDisk("site/one.html")), "<p>one</p>");
    EXPECT_EQ(ReadWhole(OnDisk("site/two.txt")), "two");
    EXPECT_EQ(Rows(), "0:.. 1:old 1:www 2:one.html 2:two.txt ");

    // Cancel closes the connection once; the window's end closes nothing more.
    dialog.Close(wxID_CANCEL);
    EXPECT_EQ(CFtpSession::LiveHandles(), 0);
    m_dialog.reset();
    EXPECT_EQ(CFtpSession::LiveHandles(), 0);
}

TEST_F(FtpBrowserWindowTest, KeysListAgainEditANameAndCancelStopsOnlyTheDeleteLoop) {
    Write("site/d.html", "d");
    Write("site/e.html", "e");
    CFtpDirectoryDialog& dialog = Open();
    ASSERT_TRUE(dialog.IsConnected());
    const auto key = [&dialog](int code) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = code;
        press.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(press);
    };

    // F5 lists the folder again: a file another program put there shows.
    Write("site/f.html", "f");
    key(WXK_F5);
    EXPECT_EQ(Rows(), "0:.. 1:old 1:www 2:a.html 2:b.gif 2:d.html 2:e.html 2:f.html ");

    // F2 with one item selected in the list edits its name.
    dialog.List()->SetFocus();
    RunFor(100);
    SelectOnly({"d.html"});
    ASSERT_EQ(wxWindow::FindFocus(), dialog.List());
    key(WXK_F2);
    RunFor(100);
    EXPECT_NE(dialog.List()->GetEditControl(), nullptr) << "F2 started no edit";
    if (wxTextCtrl* edit = dialog.List()->GetEditControl()) {
        EXPECT_EQ(FromWx(edit->GetValue()), "d.html");
        dialog.List()->EndEditLabel(true);
        RunFor(100);
    }
    EXPECT_TRUE(std::filesystem::exists(OnDisk("site/d.html")))
        << "a cancelled edit renames nothing";

    // Cancel while the delete loop runs ends only the loop: a.html went
    // meanwhile; its failure is answered with go on, and Cancel came in
    // the meantime.
    std::filesystem::remove(OnDisk("site/a.html"));
    SelectOnly({"a.html", "d.html", "e.html"});
    int box = 0;
    std::vector<std::string> boxes;
    {
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* shown = ShownModalDialog();
            if (!shown)
                return;
            wxString text;
            for (wxWindow* child : shown->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    text += label->GetLabel();
            boxes.push_back(FromWx(text).GetString());
            ++box;
            // The window's Cancel, handled while the loop runs.
            if (box == 2) {
                wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                cancel.SetEventObject(dialog.FindWindow(wxID_CANCEL));
                dialog.GetEventHandler()->ProcessEvent(cancel);
            }
            shown->EndModal(box == 1 ? wxID_YES : wxID_OK);
        });
        timer.Start(80);
        dialog.DeleteSelected();
    }
    ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[1].rfind("Unable to delete 'a.html'", 0), 0u) << boxes[1];
    // The box's label keeps one mark of each line end.
    std::string canceled = boxes[2];
    canceled.erase(std::remove(canceled.begin(), canceled.end(), '\r'), canceled.end());
    canceled.erase(std::remove(canceled.begin(), canceled.end(), '\n'), canceled.end());
    EXPECT_EQ(canceled, "File Deletion Canceled. 0 files deleted1 files not deleted");
    EXPECT_TRUE(std::filesystem::exists(OnDisk("site/d.html"))) << "the loop stopped";
    EXPECT_TRUE(std::filesystem::exists(OnDisk("site/e.html")));
    EXPECT_TRUE(dialog.IsShown()) << "Cancel in the loop leaves the window";
    EXPECT_EQ(CFtpSession::LiveHandles(), 1) << "and its connection";
    EXPECT_EQ(Rows(), "0:.. 1:old 1:www 2:b.gif 2:d.html 2:e.html 2:f.html ");
    dialog.Close(wxID_CANCEL);
    EXPECT_EQ(CFtpSession::LiveHandles(), 0);
}

TEST_F(FtpBrowserWindowTest, AServerThatDoesNotAnswerLeavesOnlyCancel) {
    // A port nobody listens on.
    CFtpDirectoryDialog& dialog = Open("/site/", m_server->Port() + 40);
    EXPECT_FALSE(dialog.IsConnected());
    auto* error = static_cast<wxTextCtrl*>(dialog.Control(kBrowserErrorBoxId));
    EXPECT_TRUE(error->IsShown());
    // The box shows the text below its line breaks, the reason after it.
    const std::string shown = FromWx(error->GetValue()).GetString();
    const size_t said = shown.find("Unable to connect!");
    ASSERT_NE(said, std::string::npos) << shown;
    EXPECT_EQ(shown.find_first_not_of("\r\n"), said) << shown;
    EXPECT_NE(shown.find_first_not_of("\r\n", said + 18), std::string::npos)
        << "the reason follows";
    EXPECT_FALSE(dialog.List()->IsShown());
    EXPECT_FALSE(dialog.Control(kBrowserStatusId)->IsShown());
    for (int id : {kBrowserCreateFolderId, kBrowserDeleteFilesId, kBrowserFolderEditId,
                   kBrowserHideFilesId, int(wxID_OK)})
        EXPECT_FALSE(dialog.Control(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog.Control(wxID_CANCEL)->IsEnabled());
    EXPECT_EQ(CFtpSession::LiveHandles(), 0);
    error->ChangeValue(
        "\r\n\r\r\n\nUnable to connect!\r\n\r\nCouldn't connect to server"); // the port varies
    RunFor(100);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "publish-ftp-browser-unconnected.png"));
}

} // namespace
} // namespace gui
