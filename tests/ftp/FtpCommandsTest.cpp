// The directory browser's commands and listings against vsftpd.
#include "ftp/FtpTestSupport.h"

#include "publish/upload/FtpDirectory.h"

namespace {

// Runs the directory browser's commands over an encrypted session and checks them by return value,
// error text and the server's tree on disk. SetUp() opens the session, then builds the directory
// object on it and points it at the test's own remote folder. Names() lists the current folder in
// a form that compares easily, and StatusText() is read after such a listing. Teardown goes the
// other way round: directory, connection, session.
class FtpCommands : public FtpServerTest<true> {
protected:
    void SetUp() override {
        FtpServerTest<true>::SetUp();
        // A skip in the base class returns only from the base SetUp(). Going on from here would
        // use m_local, which is still null then.
        if (IsSkipped())
            return;
        m_session = std::make_unique<CFtpSession>(Destination(), &m_progress);
        m_session->SetUserInterfaceShown(false);
        CString error;
        ASSERT_EQ(1, m_session->OpenFtpSession(false, &error)) << error.GetString();
        m_directory = std::make_unique<CFtpDirectory>(*m_session);
        m_directory->currentFolder = ("/" + m_remote).c_str();
    }
    void TearDown() override {
        m_directory.reset();
        // Teardown also runs after a skipped SetUp(), when no session was made.
        if (m_session)
            m_session->CloseFtpSession();
        m_session.reset();
    }

    std::vector<std::string> Names() {
        CString error;
        EXPECT_TRUE(m_directory->ListPath(error)) << error.GetString();
        std::vector<std::string> names;
        for (const CFtpListEntry& entry : m_directory->Listing())
            names.push_back(std::string(entry.folder ? "d " : "f ") + entry.name.GetString());
        // Sorting removes the server's own order from the comparison. The prefixes put folders ("d
        // ") ahead of files ("f ").
        std::sort(names.begin(), names.end());
        return names;
    }

    CRecordingProgress m_progress;
    std::unique_ptr<CFtpSession> m_session;
    std::unique_ptr<CFtpDirectory> m_directory;
};

TEST_F(FtpCommands, FolderCommandsChangeTheServerTree) {
    WriteTextFile(RemoteOnDisk("old.html"), "12345");
    CString error;
    CString folder;
    ASSERT_TRUE(m_directory->ChangeDir(m_directory->currentFolder, error)) << error.GetString();
    ASSERT_TRUE(m_directory->QueryWorkingDir(folder, error)) << error.GetString();
    EXPECT_EQ("/" + m_remote, std::string(folder.GetString()));

    EXPECT_TRUE(m_directory->MakeDir("made here", error)) << error.GetString();
    EXPECT_TRUE(std::filesystem::is_directory(RemoteOnDisk("made here")));
    // The new name holds a blank and a hash, which must reach the server unchanged.
    EXPECT_TRUE(m_directory->RenameEntry("old.html", "new #1.html", error)) << error.GetString();
    EXPECT_EQ("12345", ReadWhole(RemoteOnDisk("new #1.html")));
    EXPECT_EQ((std::vector<std::string>{"d made here", "f new #1.html"}), Names());
    // The renamed file still holds the five bytes of "12345", hence 5.00 Bytes.
    EXPECT_EQ("1 Files and 1 Folders. Total size: 5.00 Bytes",
              std::string(m_directory->StatusText().GetString()));

    EXPECT_TRUE(m_directory->DeleteRemoteFile("new #1.html", error)) << error.GetString();
    EXPECT_TRUE(m_directory->RemoveDir("made here", error)) << error.GetString();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ("Empty folder listing", std::string(m_directory->StatusText().GetString()));
}

TEST_F(FtpCommands, RefusedRenameTargetFailsTheRename) {
    WriteTextFile(RemoteOnDisk("a.html"), "a");
    CString error;
    // RNFR is accepted; the server refuses RNTO of a denied name.
    EXPECT_FALSE(m_directory->RenameEntry("a.html", "b.refused", error));
    // The error keeps both replies: 350 for the accepted RNFR and 550 for the refused RNTO.
    EXPECT_NE(-1, error.Find("350")) << error.GetString();
    EXPECT_NE(-1, error.Find("550")) << error.GetString();
    EXPECT_EQ("a", ReadWhole(RemoteOnDisk("a.html")));
}

TEST_F(FtpCommands, FailedDeleteCarriesTheServersReply) {
    CString error;
    EXPECT_FALSE(m_directory->DeleteRemoteFile("absent.html", error));
    EXPECT_NE(-1, error.Find("550")) << error.GetString();
}

TEST_F(FtpCommands, NamesThatCouldSmuggleCommandsAreRefusedUnsent) {
    WriteTextFile(RemoteOnDisk("keep.html"), "k");
    // A colon, a CR LF, a bare LF and a NUL. Sent as it stands, the second name would end its
    // command line and start a DELE of keep.html.
    const CString names[] = {"a:b", "x\r\nDELE keep.html", "y\nRMD z",
                             CString(std::string("n\0m", 3))};
    for (const CString& name : names) {
        CString error;
        EXPECT_FALSE(m_directory->MakeDir(name, error));
        EXPECT_FALSE(m_directory->DeleteRemoteFile(name, error));
        // The source exists, so only the target name can be the reason for the refusal.
        EXPECT_FALSE(m_directory->RenameEntry("keep.html", name, error));
        EXPECT_FALSE(error.IsEmpty());
    }
    CString reply;
    CString error;
    EXPECT_FALSE(m_directory->SendFtpCommand("NOOP\r\nDELE keep.html\r\n", reply, error));
    EXPECT_EQ("k", ReadWhole(RemoteOnDisk("keep.html")));
    // A single unchanged entry shows that no folder was made and no rename happened.
    EXPECT_EQ((std::vector<std::string>{"f keep.html"}), Names());
}

TEST_F(FtpCommands, ListingFollowsTheFolderAndTheSessionAddress) {
    Server().MakeFolder(m_remote + "/www/deep");
    WriteTextFile(RemoteOnDisk("www/page.html"), std::string(2048, 'p'));
    m_directory->currentFolder = "/";
    // Each OpenFolder() goes one level down: "/", then the test's folder, then "www".
    m_directory->OpenFolder(m_remote.c_str());
    m_directory->OpenFolder("www");
    EXPECT_EQ((std::vector<std::string>{"d deep", "f page.html"}), Names());
    EXPECT_EQ("1 Files and 1 Folders. Total size: 2.00 KB",
              std::string(m_directory->StatusText().GetString()));
    m_directory->ReadDirFromUrl();
    EXPECT_EQ("/" + m_remote + "/www/", std::string(m_directory->currentFolder.GetString()));
    // The path ends in a slash here, yet going up removes "www" and not just the slash.
    m_directory->GoUp();
    EXPECT_EQ("/" + m_remote, std::string(m_directory->currentFolder.GetString()));
    EXPECT_EQ((std::vector<std::string>{"d www"}), Names());
}

} // namespace
