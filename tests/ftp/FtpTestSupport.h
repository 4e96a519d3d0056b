// What the FTP suites share: a server per suite, destinations pointing at
// it, and a whole upload run through the sink with a recording progress.
#pragma once

#include "ftp/VsftpdServer.h"
#include "publish/Progress.h"
#include "publish/PublishDestination.h"
#include "publish/Sink.h"
#include "support/SystemTestSupport.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Runs one vsftpd for a suite and gives each test a local folder and a remote folder to publish
// between. The template arguments choose TLS, TLS on data connections and a rate limit; the static
// server belongs to one set of arguments. A test fills the local folder with WriteLocal(), adjusts
// the profile from Destination(), and passes both to Upload(), which takes the files through the
// sink and returns the outcome with its log. Results are then read from the server's disk.
template <bool Tls, bool TlsData = true, long MaxRate = 0>
class FtpServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = std::make_unique<VsftpdServer>(VsftpdOptions{Tls, TlsData, MaxRate});
        // An empty reason means that the server runs; any other text makes SetUp() skip the tests
        // with it.
        s_why = s_server->Start();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        if (!s_why.empty())
            GTEST_SKIP() << s_why;
        m_local = std::make_unique<TemporaryFolder>();
        m_ui = std::make_unique<CScriptedUserInterface>();
        // Each test publishes into a remote folder of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_remote = std::string(info->name());
        // Parameterised test names hold a slash: "Case/0" becomes "Case_0", one folder instead of
        // two.
        std::replace(m_remote.begin(), m_remote.end(), '/', '_');
        s_server->MakeFolder(m_remote);
    }

    VsftpdServer& Server() { return *s_server; }
    std::string Local(const std::string& relative = "") const { return m_local->Path(relative); }
    // The remote publish folder on the server's disk.
    std::string RemoteOnDisk(const std::string& relative = "") const {
        return s_server->Root() + "/" + m_remote + "/" + relative;
    }

    // Choice 0 asks for TLS and 2 for plain FTP, so the default suits the suite's server. Tests
    // pass another value to create a mismatch.
    CPublishDestination Destination(int ssl = Tls ? 0 : 2) const {
        CPublishDestination destination;
        destination.name = "ftp";
        destination.destination = kDestinationFtp;
        destination.address = s_server->Address().c_str();
        destination.port = s_server->Port();
        destination.user = s_server->User().c_str();
        destination.password = VsftpdServer::kPassword;
        destination.path = m_local->Path("").c_str();
        destination.ftpdir = ("/" + m_remote + "/").c_str();
        destination.sslchoice = ssl;
        // No retries: a failing file is tried once unless the test raises this.
        destination.retry = 0;
        destination.ftptimeout = 10;
        destination.caFile = s_server->CaFile().c_str();
        return destination;
    }

    struct Run {
        // What TransferFiles() returned. It is not a file count: a run that sends four files gives
        // 1.
        int transferred = 0;
        int errors = 0;
        std::string log;
        std::vector<CString> notTransferred;
    };
    // Queues each file (relative to the local folder, its sub-folder kept)
    // and uploads them.
    Run Upload(const CPublishDestination& destination, const std::vector<std::string>& files,
               bool userInterface = false, CRecordingProgress* progress = nullptr) {
        CRecordingProgress own;
        CRecordingProgress& report = progress ? *progress : own;
        CPublishSink sink(destination);
        sink.SetUserInterfaceShown(userInterface);
        Run run;
        // An ASSERT would not compile here, as it needs a function returning void.
        EXPECT_EQ(1, sink.WriteTransferHeader(&report, int(files.size()), nullptr));
        for (const std::string& file : files) {
            const std::filesystem::path relative(file);
            // "image/a.png" gives "image/", while "index.html" gives an empty sub-folder without a
            // slash.
            std::string subFolder = relative.parent_path().generic_string();
            if (!subFolder.empty())
                subFolder += "/";
            sink.AddOutputFile(Local(file).c_str(), 0, 0, subFolder.c_str(), 0);
        }
        run.transferred = sink.TransferFiles();
        run.notTransferred = sink.NotTransferred();
        sink.WriteTransferSummary();
        run.errors = sink.ErrorCount();
        // Copied after the summary is written, so that tests find the summary in the log too.
        run.log = report.Text();
        return run;
    }

    void WriteLocal(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(Local(relative)).parent_path());
        WriteTextFile(Local(relative), text);
    }

    static inline std::unique_ptr<VsftpdServer> s_server;
    static inline std::string s_why;
    std::unique_ptr<TemporaryFolder> m_local;
    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::string m_remote;
};

// The marker keeps a missing file apart from an empty one and shows up in a failed comparison.
inline std::string ReadWhole(const std::string& path) {
    return std::filesystem::exists(path) ? ReadTextFile(path) : std::string("<missing>");
}
