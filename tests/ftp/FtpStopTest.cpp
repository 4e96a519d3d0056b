// Stop during an upload that the server slows down.
#include "ftp/FtpTestSupport.h"

#include "publish/upload/FtpSession.h"

#include <thread>

namespace {

// 1 MB/s: a 5 MB file takes long enough to be stopped in the middle.
using FtpStop = FtpServerTest<false, true, 1000000>;

TEST_F(FtpStop, StopMidFileEndsTheRunAndFreesTheSessionOnce) {
    WriteLocal("big.bin", std::string(5 * 1024 * 1024, 'b'));
    WriteLocal("zz-after.html", "never sent");
    CRecordingProgress progress;
    // Stop once a few hundred kilobytes went.
    progress.StopAt("AddBytesSent", 5);
    const Run run = Upload(Destination(), {"big.bin", "zz-after.html"}, false, &progress);
    EXPECT_EQ(0, run.transferred);
    EXPECT_EQ(0, CFtpSession::LiveHandles());
    const std::vector<std::string> lines = progress.Lines();
    // The cancel line closes the transfer; only the summary follows it.
    const auto cancel =
        std::find(lines.begin(), lines.end(), std::string("Cancel Requested - Transfer Stopped."));
    ASSERT_NE(lines.end(), cancel) << run.log;
    const auto next = std::find_if(cancel + 1, lines.end(),
                                   [](const std::string& line) { return !line.empty(); });
    ASSERT_NE(lines.end(), next) << run.log;
    EXPECT_EQ("-----------------End-----------------", *next) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("Transfer was cancelled!"));
    EXPECT_FALSE(std::filesystem::exists(RemoteOnDisk("zz-after.html")));
}

TEST_F(FtpStop, CloseWhileTheWorkerRunsJoinsItBeforeFreeing) {
    WriteLocal("big.bin", std::string(5 * 1024 * 1024, 'b'));
    CRecordingProgress progress;
    CFtpSession session(Destination(), &progress);
    session.SetUserInterfaceShown(false);
    ASSERT_EQ(1, session.OpenFtpSession(true));
    std::thread stopper([&progress] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        progress.Cancel();
    });
    EXPECT_EQ(0,
              session.UploadFile(Local("big.bin").c_str(), ("/" + m_remote + "/big.bin").c_str()));
    stopper.join();
    session.CloseFtpSession();
    session.CloseFtpSession();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(0, CFtpSession::LiveHandles());
    EXPECT_EQ("Cancel Requested - Transfer Stopped.", progress.Lines().back());
}

} // namespace
