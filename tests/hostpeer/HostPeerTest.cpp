// Our client against the local peer on loopback: the peer opens what the
// client packed and answers; the client reads the answer with the wizard's
// own reader.
#include "hostwizard/AccountData.h"
#include "hostwizard/MessageFrame.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/WizardSecrets.h"
#include "support/HostPeerProcess.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Each test writes a script, starts a peer process on it and sends packed requests to it over TCP.
// The script decides by command number how the peer answers. HostPeerTest supplies the account and
// builds the messages, while HostPeer::Exchange carries one message across and returns the status,
// header and body that ReadReply produced. The script must exist before the peer starts, and
// client and peer are given the same secrets file.
extern char** environ;

namespace {

// The peer, started for one test and stopped by its process id.
class HostPeer : public HostPeerProcess {
public:
    explicit HostPeer(const std::string& script)
        : HostPeerProcess(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE, script, {}) {}

    // One request and its reply over a fresh connection.
    ReplyStatus Exchange(const std::vector<BYTE>& request, WORD command, ReplyHeader& header,
                         std::vector<BYTE>& body, size_t* bytesAsked = nullptr) const {
        // A new socket for each exchange means that bytes left unread after a refused reply cannot
        // turn up at the start of the next one.
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(Port()));
        // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
        // SIGPIPE, which would end the whole test program. A short send counts as a failure too.
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) !=
                ssize_t(request.size())) {
            ::close(socket);
            // On this path header, body and *bytesAsked keep whatever the caller had in them.
            return ReplyStatus::transport;
        }
        size_t asked = 0;
        auto readExact = [&](void* buffer, size_t length) {
            // Counts what the reader asks for before anything is received, so an attempt to read a
            // body shows up even if no byte of it arrives.
            asked += length;
            auto* bytes = static_cast<BYTE*>(buffer);
            while (length > 0) {
                const ssize_t read = ::recv(socket, bytes, length, 0);
                // Zero means the peer closed the stream and a negative value is an error; either
                // way the requested length can no longer be filled.
                if (read <= 0)
                    return false;
                bytes += read;
                length -= size_t(read);
            }
            return true;
        };
        const ReplyStatus status = ReadReply(readExact, command, true, header, body);
        ::close(socket);
        if (bytesAsked)
            *bytesAsked = asked;
        return status;
    }
};

class HostPeerTest : public ::testing::Test {
protected:
    HostPeerTest() {
        ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
        InstallWizardSecrets(nullptr);
        m_account.SetDataRoot(m_folder.Path("root").c_str());
        m_account.SetSiteName("mysite");
        m_account.m_appId = 12;
        m_account.m_appSubId = 3;
        m_account.m_password = "pw1234";
    }

    // Every call overwrites the same file. The folder belongs to the fixture, so it outlives a
    // peer declared in the test body.
    std::string Script(const std::string& text) {
        const std::string path = m_folder.Path("script.txt");
        WriteTextFile(path, text);
        return path;
    }

    // The identity is packed anew on each call, so changes a test makes to m_account beforehand
    // can take effect. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::vector<BYTE> Request(WORD command, const std::vector<BYTE>& payload) {
        BYTE identity[Identity::size] = {};
        EXPECT_TRUE(m_account.PackIdentity(identity));
        std::vector<BYTE> message;
        EXPECT_TRUE(BuildRequestMessage(command, identity, sizeof identity,
                                        payload.empty() ? nullptr : payload.data(), payload.size(),
                                        true, message));
        return message;
    }

    TemporaryFolder m_folder;
    CAccountData m_account;
};

TEST_F(HostPeerTest, PeerOpensTheRequestAndAnswersInAnEnvelope) {
    HostPeer peer(Script("* echo\n"));
    for (const char* suffix : {"com", "net", "org"})
        m_account.m_domainSuffixes.Add(suffix);
    // Upper case on purpose: the suffixes go in as com, net, org, and the checks below expect the
    // lower-case net at index 0 with org still at index 2.
    m_account.m_preferredSuffix = "NET";
    m_account.m_lastName = "Doe";
    m_account.m_email = "jane@example.com";
    m_account.m_publisherIdentity = "Pub:1";
    const std::vector<BYTE> body = m_account.BuildAccountBody(TRUE, "New", "0");
    // An empty body would still make a valid request, as the last exchange of this test shows, so
    // it has to be ruled out here.
    ASSERT_FALSE(body.empty());

    ReplyHeader header;
    std::vector<BYTE> reply;
    ASSERT_EQ(peer.Exchange(Request(46, body), 46, header, reply), ReplyStatus::ok);
    EXPECT_EQ(header.error, 0u);
    CParamBlock answer;
    answer.Parse(reinterpret_cast<const char*>(reply.data()));
    EXPECT_EQ(answer.GetInt("Received", "Command"), 46);
    EXPECT_EQ(answer.GetInt("Received", "AppId"), 12);
    EXPECT_EQ(answer.GetInt("Received", "AppSubId"), 3);
    EXPECT_STREQ(answer.GetValue("Received", "SiteName"), "mysite");
    EXPECT_STREQ(answer.GetValue("Received", "Password"), "pw1234");
    // A literal rather than Identity::size, so that a changed identity size fails here.
    EXPECT_EQ(answer.GetInt("Received", "IdentityLength"), 170);
    EXPECT_EQ(answer.GetInt("Received", "PayloadLength"), int(body.size()));
    EXPECT_STREQ(answer.GetValue("Received", "LastName"), "Doe");
    EXPECT_STREQ(answer.GetValue("Received", "Email"), "jane@example.com");
    EXPECT_EQ(answer.GetInt("Received", "PaymentCode"), 3);
    EXPECT_EQ(answer.GetInt("Received", "NumDomains"), 3);
    EXPECT_STREQ(answer.GetValueAt("Received", "Suf", 0), "net");
    EXPECT_STREQ(answer.GetValueAt("Received", "Suf", 2), "org");
    EXPECT_STREQ(answer.GetValue("Received", "StrPubIdent"), "Pub:1");

    // A plain parameter text as the payload, and no payload at all.
    CParamBlock promo;
    // The ampersand must survive the trip, since the whole text is compared below.
    promo.SetValue("Promo", "Code", "A&B");
    const std::vector<BYTE> text(promo.GetText(), promo.GetText() + promo.GetTextLength());
    ASSERT_EQ(peer.Exchange(Request(48, text), 48, header, reply), ReplyStatus::ok);
    answer.Parse(reinterpret_cast<const char*>(reply.data()));
    EXPECT_STREQ(answer.GetValue("Received", "Text"), promo.GetText());
    ASSERT_EQ(peer.Exchange(Request(44, {}), 44, header, reply), ReplyStatus::ok);
    answer.Parse(reinterpret_cast<const char*>(reply.data()));
    // The first reply parsed into this same object had a nonzero length, so 0 has to come from the
    // latest one.
    EXPECT_EQ(answer.GetInt("Received", "PayloadLength"), 0);
}

TEST_F(HostPeerTest, AReplyClaimingFourGibibytesIsRefusedBeforeItsBody) {
    // 4294967295 is the largest 32-bit value, one byte short of 4 GiB. Command 44 gets that claim,
    // while 45 falls through to the echo line.
    HostPeer peer(Script("# a reply too large to be real\n44 claim-length 4294967295\n* echo\n"));
    ReplyHeader header;
    std::vector<BYTE> reply;
    size_t asked = 0;
    EXPECT_EQ(peer.Exchange(Request(44, {}), 44, header, reply, &asked), ReplyStatus::tooLarge);
    // Exactly one header's worth was requested, so the length was rejected before any read of the
    // body.
    EXPECT_EQ(asked, Frame::headerSize);
    EXPECT_TRUE(reply.empty());
    // The peer goes on serving.
    EXPECT_EQ(peer.Exchange(Request(45, {}), 45, header, reply), ReplyStatus::ok);
}

TEST_F(HostPeerTest, ServerErrorsAndWrongCommandsReachTheClient) {
    HostPeer peer(Script("50 error 11 7 wrong password\n"));
    ReplyHeader header;
    std::vector<BYTE> reply;
    // The status is ok although the server reports an error: it only says that the reply was read
    // properly, and the server's verdict travels in the header.
    ASSERT_EQ(peer.Exchange(Request(50, {}), 50, header, reply), ReplyStatus::ok);
    EXPECT_EQ(header.error, 11u);
    EXPECT_EQ(header.extendedError, 7u);
    // The script line splits into error 11, extended error 7 and the remaining words as the body.
    // The comparison needs that body to end in a zero byte.
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.data()), "wrong password");
    // The peer is sent 50 as before; only the reader is told to expect 51, so the mismatch is
    // found on the client's side.
    EXPECT_EQ(peer.Exchange(Request(50, {}), 51, header, reply), ReplyStatus::wrongCommand);
}

} // namespace
