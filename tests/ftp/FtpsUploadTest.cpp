// Uploads to an FTPS vsftpd whose certificate a test CA signed.
#include "ftp/FtpTestSupport.h"

#include <curl/curl.h>

#include <thread>

namespace {

using FtpsUpload = FtpServerTest<true>;
using FtpsControlOnly = FtpServerTest<true, false>;

TEST_F(FtpsUpload, EncryptedSessionSendsInPassiveModes) {
    WriteLocal("index.html", "secure\n");
    for (int ftppasv : {1, 2}) {
        SCOPED_TRACE(ftppasv);
        std::filesystem::remove(RemoteOnDisk("index.html"));
        CPublishDestination destination = Destination();
        destination.ftppasv = ftppasv;
        const Run run = Upload(destination, {"index.html"});
        EXPECT_EQ(0, run.errors) << run.log;
        EXPECT_EQ("secure\n", ReadWhole(RemoteOnDisk("index.html")));
    }
}

TEST_F(FtpsUpload, AddressSchemeHoldsForEveryFile) {
    // "ftps://" is implicit FTPS; this server speaks explicit FTPS only, so
    // a session that kept the scheme fails where one that fell back to
    // "ftp://" for the files would have sent them.
    WriteLocal("index.html", "x");
    CPublishDestination destination = Destination();
    destination.address = ("ftps://" + Server().Address()).c_str();
    const Run run = Upload(destination, {"index.html"});
    EXPECT_EQ(0, run.transferred);
    EXPECT_FALSE(std::filesystem::exists(RemoteOnDisk("index.html")));
}

TEST_F(FtpsUpload, UnknownCertificateAuthorityIsRefused) {
    WriteLocal("index.html", "x");
    const struct {
        const char* name;
        std::string caFile;
    } cases[] = {{"another CA", Server().OtherCaFile()}, {"the system's store", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPublishDestination destination = Destination();
        destination.caFile = c.caFile.c_str();
        const Run run = Upload(destination, {"index.html"});
        EXPECT_EQ(0, run.transferred);
        EXPECT_EQ(1, run.errors);
        EXPECT_NE(std::string::npos, run.log.find("Unable to establish a connection")) << run.log;
        EXPECT_FALSE(std::filesystem::exists(RemoteOnDisk("index.html")));
    }
}

// A certificate the checks refuse is named by why: the user learns what
// is wrong with the server, not only that the connection failed.
TEST_F(FtpsUpload, ARefusedCertificateIsNamedByWhy) {
    WriteLocal("index.html", "x");
    using Certificate = VsftpdServer::Certificate;
    const struct {
        const char* what;
        Certificate certificate;
        const char* why;
    } cases[] = {
        {"self-signed", Certificate::kSelfSigned, "certificate is self-signed"},
        {"expired", Certificate::kExpired, "certificate has expired"},
        {"for another host", Certificate::kOtherHost,
         "certificate is made out to another host name than 127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Server().UseCertificate(c.certificate));
        const Run run = Upload(Destination(), {"index.html"});
        EXPECT_EQ(0, run.transferred);
        EXPECT_NE(std::string::npos, run.log.find(c.why)) << run.log;
        EXPECT_FALSE(std::filesystem::exists(RemoteOnDisk("index.html")));
    }
    ASSERT_TRUE(Server().UseCertificate(Certificate::kSigned));
    const Run run = Upload(Destination(), {"index.html"});
    EXPECT_EQ(1, run.transferred) << run.log;
}

TEST_F(FtpsUpload, PlainProfileIsRefusedByTheServer) {
    WriteLocal("index.html", "x");
    const Run run = Upload(Destination(2), {"index.html"});
    EXPECT_EQ(0, run.transferred);
    EXPECT_FALSE(std::filesystem::exists(RemoteOnDisk("index.html")));
}

// Debian 12's libcurl 7.88 cannot accept an active-mode data connection
// under TLS (a known regression of that release, mended upstream later):
// there the upload is expected to fail; any other libcurl must send it.
TEST_F(FtpsUpload, ActiveModeWithEncryptedData) {
    WriteLocal("index.html", "active\n");
    CPublishDestination destination = Destination();
    destination.ftppasv = 0;
    // The failing transfer waits for the server without end: Stop ends it.
    CRecordingProgress progress;
    std::thread stopper([&progress] {
        for (int wait = 0; wait < 20 && !progress.IsFinished(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!progress.IsFinished())
            progress.Cancel();
    });
    const Run run = Upload(destination, {"index.html"}, false, &progress);
    stopper.join();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if ((info->version_num >> 8) == 0x0758) {
        EXPECT_EQ(1, run.errors) << "libcurl " << info->version
                                 << " was expected to fail active mode with TLS data";
        std::printf("active mode with TLS data fails with libcurl %s, as expected\n",
                    info->version);
    } else {
        EXPECT_EQ(0, run.errors) << run.log;
        EXPECT_EQ("active\n", ReadWhole(RemoteOnDisk("index.html")));
    }
}

TEST_F(FtpsControlOnly, ControlConnectionOnlyIsEncrypted) {
    WriteLocal("index.html", "control only\n");
    for (int ftppasv : {0, 1}) {
        SCOPED_TRACE(ftppasv);
        std::filesystem::remove(RemoteOnDisk("index.html"));
        CPublishDestination destination = Destination(3);
        destination.ftppasv = ftppasv;
        const Run run = Upload(destination, {"index.html"});
        EXPECT_EQ(0, run.errors) << run.log;
        EXPECT_EQ("control only\n", ReadWhole(RemoteOnDisk("index.html")));
    }
}

} // namespace
