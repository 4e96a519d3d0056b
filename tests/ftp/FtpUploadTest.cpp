// Uploads through the publish run's sink to a plain FTP vsftpd.
#include "ftp/FtpTestSupport.h"
#include "support/ToolRun.h"

#include "publish/upload/FtpSession.h"

#include <curl/curl.h>

namespace {

using FtpUploadPlain = FtpServerTest<false>;

// Sends local files to an unencrypted vsftpd, then compares the bytes on the server's disk, the
// run's counts and the wording of its log. The tests use the fixture's Upload(), except two that
// drive a session directly and the last, which runs qeltool as a separate process. All of them
// share one server but work in remote folders of their own; tests that upload repeatedly remove
// what an earlier pass left where it could hide a failure.
size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    // The search resumes one character further on, so overlapping matches count: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(FtpUploadPlain, EveryTransferModeSendsTheTreeWhole) {
    const struct {
        const char* name;
        int ftppasv;
    } modes[] = {{"passive", 1}, {"extended passive", 2}, {"active", 0}};
    WriteLocal("index.html", "<p>home</p>\n");
    WriteLocal("image/a.png", std::string(70000, '\x89'));
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        // Every mode must make the folder again; a copy left by the previous mode would pass the
        // check below.
        std::filesystem::remove_all(RemoteOnDisk("image"));
        CPublishDestination destination = Destination();
        destination.ftppasv = mode.ftppasv;
        const Run run = Upload(destination, {"index.html", "image/a.png"});
        // Two files went, yet the value is 1: it reports the run, not the number of files.
        EXPECT_EQ(1, run.transferred) << run.log;
        EXPECT_EQ(0, run.errors) << run.log;
        EXPECT_EQ("<p>home</p>\n", ReadWhole(RemoteOnDisk("index.html")));
        EXPECT_EQ(std::string(70000, '\x89'), ReadWhole(RemoteOnDisk("image/a.png")));
        EXPECT_NE(std::string::npos, run.log.find("Connection made to server: 127.0.0.1"));
        EXPECT_NE(std::string::npos, run.log.find("Transfer completed without errors!"));
    }
}

TEST_F(FtpUploadPlain, NestedMissingFoldersAreMadeWhateverTheFolderMethod) {
    const struct {
        const char* name;
        int ftpcwd;
    } methods[] = {{"default", 0}, {"change per folder", 1}, {"one change per path", 3}};
    // A text-mode file first: its second try must send it from the start.
    WriteLocal("a/b/c/deep.htm", "one\r\ntwo\r\n");
    WriteLocal("a/b/c/second.png", std::string(3000, '\x89'));
    WriteLocal("a/b/d/third.png", "x");
    // Queued after the nested files, so it also shows that their folder changes do not move a file
    // meant for the top folder.
    WriteLocal("top.png", "y");
    for (const auto& method : methods) {
        SCOPED_TRACE(method.name);
        // Each folder method has to start with the whole chain a/b/c missing.
        std::filesystem::remove_all(RemoteOnDisk("a"));
        CPublishDestination destination = Destination();
        destination.ftpcwd = method.ftpcwd;
        const Run run = Upload(
            destination, {"a/b/c/deep.htm", "a/b/c/second.png", "a/b/d/third.png", "top.png"});
        EXPECT_EQ(1, run.transferred) << run.log;
        EXPECT_EQ(0, run.errors) << run.log;
        // Text mode turns each CR LF into LF. The complete text shows that the try after making
        // the folders did not continue from where the first one stopped.
        EXPECT_EQ("one\ntwo\n", ReadWhole(RemoteOnDisk("a/b/c/deep.htm")));
        // Compared inside EXPECT_TRUE so that a failure does not print 3000 binary bytes.
        EXPECT_TRUE(std::string(3000, '\x89') == ReadWhole(RemoteOnDisk("a/b/c/second.png")));
        EXPECT_EQ("x", ReadWhole(RemoteOnDisk("a/b/d/third.png")));
        EXPECT_EQ("y", ReadWhole(RemoteOnDisk("top.png")));
    }
}

TEST_F(FtpUploadPlain, FolderThatCannotBeMadeFailsItsFileInEveryAttempt) {
    // A file of that name stands where the folder should be made.
    WriteTextFile(RemoteOnDisk("blocked"), "a file");
    WriteLocal("blocked/page.png", "lost");
    WriteLocal("blocked/more.png", "lost too");
    WriteLocal("open/next.png", "kept");
    CPublishDestination destination = Destination();
    // One retry means two attempts for each file that fails.
    destination.retry = 1;
    const Run run = Upload(destination, {"blocked/page.png", "blocked/more.png", "open/next.png"});
    // Errors count files, not attempts: two blocked files with two attempts each make four tries
    // but two errors.
    EXPECT_EQ(2, run.errors) << run.log;
    EXPECT_EQ(2u, Count(run.log, "Starting Retry 1")) << run.log;
    EXPECT_EQ(2u, run.notTransferred.size());
    // Neither a retry nor the folder's next file lands elsewhere.
    EXPECT_EQ("<missing>", ReadWhole(RemoteOnDisk("page.png")));
    EXPECT_EQ("<missing>", ReadWhole(RemoteOnDisk("more.png")));
    EXPECT_EQ("a file", ReadWhole(RemoteOnDisk("blocked")));
    // A folder that fails does not stop the files of other folders.
    EXPECT_EQ("kept", ReadWhole(RemoteOnDisk("open/next.png")));
}

TEST_F(FtpUploadPlain, NamesWithBlanksHashesAndPercentsArriveWhole) {
    // These characters have a meaning in a URL. Unescaped, "#" would cut the name off and "%25"
    // would arrive as "%"; in "f%g" the percent sign begins no valid escape, and it stands in a
    // folder name.
    const std::vector<std::string> names = {"a b.html", "c#d.css", "100%25 e.js", "f%g/h i.txt"};
    for (const std::string& name : names)
        WriteLocal(name, "content of " + name);
    const Run run = Upload(Destination(), names);
    EXPECT_EQ(0, run.errors) << run.log;
    for (const std::string& name : names)
        EXPECT_EQ("content of " + name, ReadWhole(RemoteOnDisk(name))) << name;
}

TEST_F(FtpUploadPlain, ExtensionChoosesTextOrBinaryMode) {
    // Text mode changes CR LF to LF and leaves a lone CR, so "c\r" keeps its end. The upper-case
    // names show that case does not matter in an extension; .svg counts as text, whereas .txt goes
    // unchanged.
    const struct {
        const char* file;
        const char* sent;
        const char* arrives;
    } cases[] = {
        {"Index.HTM", "a\r\nb\r\n\r\nc\r", "a\nb\n\nc\r"},
        {"style.svg", "x\r\n", "x\n"},
        {"photo.JPG", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"notes.txt", "a\r\n", "a\r\n"},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        WriteLocal(c.file, c.sent);
        files.push_back(c.file);
    }
    const Run run = Upload(Destination(), files);
    EXPECT_EQ(0, run.errors) << run.log;
    for (const auto& c : cases)
        EXPECT_EQ(c.arrives, ReadWhole(RemoteOnDisk(c.file))) << c.file;
}

TEST_F(FtpUploadPlain, RefusedFileIsTriedThreeTimesAndSummarised) {
    WriteLocal("ok.html", "fine");
    WriteLocal("page.refused", "never");
    CPublishDestination destination = Destination();
    // Two retries after the first attempt give the three 550 replies counted below.
    destination.retry = 2;
    const Run run = Upload(destination, {"ok.html", "page.refused"});
    // The run still reports 1 although one of its two files failed; the failure shows in the error
    // count.
    EXPECT_EQ(1, run.transferred);
    EXPECT_EQ(1, run.errors) << run.log;
    EXPECT_EQ(3u, Count(run.log, "Error: Permission Denied. Response Code 550")) << run.log;
    const size_t first = run.log.find("Starting Retry 1");
    const size_t second = run.log.find("Starting Retry 2");
    const size_t last = run.log.find("File Not Transferred");
    ASSERT_NE(std::string::npos, first) << run.log;
    // The first position of each line is compared, which proves the order: retry 1, retry 2, then
    // giving up.
    EXPECT_LT(first, second);
    EXPECT_LT(second, last);
    const size_t summary = run.log.find("This file was found but not transferred:");
    ASSERT_NE(std::string::npos, summary) << run.log;
    // The search starts at the summary, as earlier lines of the log may name the same path.
    EXPECT_NE(std::string::npos, run.log.find("/" + m_remote + "/page.refused", summary));
    EXPECT_EQ("fine", ReadWhole(RemoteOnDisk("ok.html")));
}

// An FTPS profile meets a server that refuses TLS: the log says that the
// server refused to encrypt, and that plain FTP would send the password in
// the clear, rather than only suggesting it.
TEST_F(FtpUploadPlain, AServerThatRefusesTlsIsSaidToHaveRefusedIt) {
    WriteLocal("index.html", "x");
    // Choice 0 requires TLS, which this suite's server does not offer.
    const Run run = Upload(Destination(0), {"index.html"});
    EXPECT_EQ(0, run.transferred);
    EXPECT_NE(std::string::npos, run.log.find("the server refused to encrypt the connection"))
        << run.log;
    EXPECT_NE(std::string::npos, run.log.find("unencrypted")) << run.log;
    // The refusal must not lead to a silent upload over plain FTP.
    EXPECT_FALSE(std::filesystem::exists(RemoteOnDisk("index.html")));
}

TEST_F(FtpUploadPlain, MissingRemoteFolderFailsTheConnection) {
    WriteLocal("index.html", "x");
    CPublishDestination destination = Destination();
    destination.ftpdir = "/no-such-folder/";
    const Run run = Upload(destination, {"index.html"});
    EXPECT_EQ(0, run.transferred);
    EXPECT_EQ(1, run.errors);
    EXPECT_NE(std::string::npos, run.log.find("Unable to establish a connection to server: "
                                              "127.0.0.1/no-such-folder/"))
        << run.log;
    // Folders below the publish folder are made on demand, but the publish folder itself is not.
    EXPECT_FALSE(std::filesystem::exists(Server().Root() + "/no-such-folder"));
}

TEST_F(FtpUploadPlain, EmptyRemoteFolderAsksForTheLoginFolder) {
    WriteLocal("entry.html", "at the login folder");
    CPublishDestination destination = Destination();
    destination.ftpdir = "";
    // The answer has to be queued before the upload, which asks its question while it runs.
    m_ui->QueueAnswer(IDOK);
    const Run asked = Upload(destination, {"entry.html"}, true);
    EXPECT_EQ(0, asked.errors) << asked.log;
    // Fatal, because the next check reads the first question.
    ASSERT_EQ(1u, m_ui->Questions().size());
    EXPECT_NE(std::string::npos,
              m_ui->Questions()[0].text.Find("Would you like to try publishing to your server's "
                                             "current working directory? (/)"));
    EXPECT_NE(std::string::npos,
              asked.log.find("Remote Publish Directory was empty - using default home "
                             "directory:\r\n\t/"));
    // The file lands in the server's root, outside the test's own folder, so it has to be removed
    // by hand before the second run.
    EXPECT_EQ("at the login folder", ReadWhole(Server().Root() + "/entry.html"));

    // Without a user interface nobody is asked: a log line, and no upload.
    std::filesystem::remove(Server().Root() + "/entry.html");
    const Run unattended = Upload(destination, {"entry.html"}, false);
    // The list still holds the question from the first run; a count of one means that the second
    // run added none.
    EXPECT_EQ(1u, m_ui->Questions().size());
    EXPECT_EQ(0, unattended.transferred);
    EXPECT_NE(std::string::npos,
              unattended.log.find("Your server's current working directory is:\n(/)"));
    EXPECT_FALSE(std::filesystem::exists(Server().Root() + "/entry.html"));
}

TEST_F(FtpUploadPlain, TraceNeverShowsThePassword) {
    WriteLocal("index.html", "x");
    // The Control key held down and a Yes to the question are what this run needs for the trace to
    // appear in its log.
    m_ui->SetKeyDown(VK_CONTROL, true);
    m_ui->QueueAnswer(IDYES);
    const Run run = Upload(Destination(), {"index.html"}, true);
    EXPECT_EQ(0, run.errors) << run.log;
    // Proves that the trace was written. Without it, the checks for a missing password would pass
    // on an empty trace.
    EXPECT_NE(std::string::npos, run.log.find("=> Send header")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("PASS [Password removed for display]")) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find(VsftpdServer::kPassword));
    EXPECT_EQ(std::string::npos, run.log.find("Qel-test-pw"));
}

TEST_F(FtpUploadPlain, PathsThatClimbOutOfTheRemoteFolderAreNotSent) {
    WriteLocal("x.html", "x");
    CRecordingProgress progress;
    CPublishDestination destination = Destination();
    CFtpSession session(destination, &progress);
    session.SetUserInterfaceShown(false);
    ASSERT_EQ(1, session.OpenFtpSession(true));
    // Three ways out: a different folder, a ".." that climbs from inside the right one, and a line
    // end that would begin a second command.
    const std::string outside[] = {"/elsewhere/x.html", "/" + m_remote + "/../x.html",
                                   "/" + m_remote + "/a\r\nDELE x.html"};
    for (const std::string& remote : outside) {
        SCOPED_TRACE(remote);
        EXPECT_EQ(0, session.UploadFile(Local("x.html").c_str(), remote.c_str()));
    }
    // One error for each refused path.
    EXPECT_EQ(3, session.ErrorCount());
    // The refusals leave the session usable: a proper path still goes through.
    EXPECT_EQ(1, session.UploadFile(Local("x.html").c_str(), ("/" + m_remote + "/x.html").c_str()));
    session.CloseFtpSession();
    EXPECT_FALSE(std::filesystem::exists(Server().Root() + "/elsewhere"));
    // This is where the path with ".." would have put the file.
    EXPECT_FALSE(std::filesystem::exists(Server().Root() + "/x.html"));
    // The first two paths are reported as outside the folder, the third for its line end, so each
    // is refused for its own reason.
    EXPECT_EQ(2u, Count(progress.Text(), "--Remote path outside the Remote Publish Directory"));
    EXPECT_EQ(1u, Count(progress.Text(), "--Remote path holds a line end"));
}

TEST_F(FtpUploadPlain, MissingSessionFailsTheFile) {
    WriteLocal("x.html", "x");
    CRecordingProgress progress;
    CFtpSession session(Destination(), &progress);
    // OpenFtpSession() was not called, so the upload has to fail with a logged error instead of
    // using a connection that does not exist.
    EXPECT_EQ(0, session.UploadFile(Local("x.html").c_str(), ("/" + m_remote + "/x.html").c_str()));
    EXPECT_EQ(1, session.ErrorCount());
    EXPECT_NE(std::string::npos, progress.Text().find("--No FTP session"));
}

// qeltool publishes the sample site into a folder, then uploads that folder:
// the server's tree is the folder's, byte for byte.
TEST_F(FtpUploadPlain, UploadedSiteMatchesTheDiskPublish) {
    // The closing slash matters: the comparison at the end joins this path and a file name
    // directly.
    const std::string site = Local("site/");
    const ToolRun published =
        RunTool(QELTOOL_PATH, "publish '" QEL_SOURCE_DIR "/samples/site/site.qel' '" + site + "'");
    ASSERT_EQ(0, published.status);
    const std::string profiles = Local("duvuri.ini");
    // A profile file for the command line, with plain FTP and no retries. Its ftpdir has no
    // slashes around it, unlike the one Destination() builds, and must reach the same folder.
    WriteTextFile(profiles, "[Status]\nversion=102\ncount=1\n[Profile 0]\nname=Site\naddress=" +
                                Server().Address() + "\ndestination=2\nuser=" + Server().User() +
                                "\npassword=" + VsftpdServer::kPassword +
                                "\nport=" + std::to_string(Server().Port()) +
                                "\nftpdir=" + m_remote + "\nftppasv=1\nsslchoice=2\nretry=0\n");
    // The 0 selects [Profile 0], the only one in the file.
    const ToolRun uploaded = RunTool(QELTOOL_PATH, "upload '" + profiles + "' 0 '" + site + "'");
    EXPECT_EQ(0, uploaded.status) << uploaded.output;
    EXPECT_EQ(std::string::npos, uploaded.output.find(VsftpdServer::kPassword));

    std::vector<std::string> local;
    // Paths are taken relative to each root, so the local and the remote list can be compared
    // directly.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
        if (entry.is_regular_file())
            local.push_back(std::filesystem::relative(entry.path(), site).generic_string());
    }
    std::vector<std::string> remote;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RemoteOnDisk())) {
        if (entry.is_regular_file())
            remote.push_back(
                std::filesystem::relative(entry.path(), RemoteOnDisk()).generic_string());
    }
    // Directory iteration has no defined order, so both lists are sorted first.
    std::sort(local.begin(), local.end());
    std::sort(remote.begin(), remote.end());
    // Two empty lists would be equal as well; this makes sure that a real site was published.
    ASSERT_GT(local.size(), 3u);
    EXPECT_EQ(local, remote);
    for (const std::string& file : local)
        EXPECT_TRUE(ReadWhole(site + file) == ReadWhole(RemoteOnDisk(file))) << file;
}

} // namespace
