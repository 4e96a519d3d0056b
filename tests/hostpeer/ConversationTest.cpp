// The server conversation against the local peer: which server answers, the
// fail-over from one to the next, and how refusals reach the user.
#include "hostpeer/PeerFixture.h"
#include "hostwizard/ParamBlock.h"

#include <chrono>
#include <cstdio>

namespace {

using ConversationTest = PeerTest;

constexpr const char* kConfigHere = "41 config 127.0.0.1\n";

TEST_F(ConversationTest, AddressesFailOverToNamesAndTheRequestHostsFromTheReply) {
    // 127.0.0.3 and .4 refuse; the name resolves to the peer's first
    // address; the reply names a refusing host before the peer's second.
    StartPeer("41 config 127.0.0.4 127.0.0.2\n44 record\n", "127.0.0.1,127.0.0.2");
    CPellamData& data = MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.3\n"
                                    "[Server Name]\nTotal Name=1\nName0=localhost\n");
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Field(lines[0], "command"), "41");
    EXPECT_EQ(lines[0].substr(0, 12), "at=127.0.0.1");
    EXPECT_EQ(Field(lines[1], "command"), "44");
    EXPECT_EQ(lines[1].substr(0, 12), "at=127.0.0.2");
    // The configuration reply's account number and token went to the account.
    EXPECT_EQ(data.m_account.m_accountNumber, 4711u);
    EXPECT_EQ(data.m_account.m_serverToken[0], 0xA1);
    EXPECT_STREQ(data.m_phone, "555-0199");
    EXPECT_STREQ(GetWizardShared().freeSiteRootUrl, "free.example.net");
}

TEST_F(ConversationTest, AReplyNamingNoRequestHostSendsTheFetchOn) {
    StartPeer("41 at=127.0.0.1 config\n41 config 127.0.0.2\n44 record\n", "127.0.0.1,127.0.0.2");
    CPellamData& data =
        MakeData(4, "[Server Addr]\nTotal Addr=2\nAdd0=127.0.0.1\nAdd1=127.0.0.2\n");
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    const auto fetches = LinesOf(41);
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[1].substr(0, 12), "at=127.0.0.2");
}

TEST_F(ConversationTest, AReplyToAnotherCommandMovesToTheNextServer) {
    StartPeer("41 config 127.0.0.1 127.0.0.2\n44 at=127.0.0.1 wrong-command\n44 record\n",
              "127.0.0.1,127.0.0.2");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    const auto verifies = LinesOf(44);
    ASSERT_EQ(verifies.size(), 2u);
    EXPECT_EQ(verifies[1].substr(0, 12), "at=127.0.0.2");
    // The next conversation starts with the server that last worked.
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    EXPECT_EQ(LinesOf(44).back().substr(0, 12), "at=127.0.0.2");
}

TEST_F(ConversationTest, ServerErrorTwentyOneEndsWithNotDoneAndShowsNothing) {
    StartPeer(std::string(kConfigHere) + "44 error 21 0 busy\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::notDone);
    EXPECT_TRUE(Questions().empty());
}

TEST_F(ConversationTest, ServerErrorsAreShownAsTheTableSays) {
    const struct {
        int code;
        int result;
        const char* shown; // a part of the box's text; null: no box
    } cases[] = {
        {1, Conversation::failed, "1016 - 0 - 0 - 0"},
        {4, Conversation::failed, "Unsupported client version"},
        {5, Conversation::stay, "1019 - 0 - 0 - 0"},
        {6, Conversation::stay, "is already in use; please pick another site name"},
        {9, Conversation::stay, "temporarily blocked"},
        {10, Conversation::stay, "The site name \"mysite\" is not available"},
        // In the program's code page, as every text it shows: the box turns it into ’.
        {11, Conversation::stay, "If you don\x92t know your password"},
        {14, Conversation::failed, "1025 - 0 - 0 - 0"},
        {22, Conversation::failed, "1033 - 0 - 0 - 0"},
        {23, Conversation::stay, "1034 - 0 - 0 - 0"},
        {24, Conversation::stay, "The voucher number"},
        {26, Conversation::stay, "Only one free 30-day web site"},
        {27, Conversation::failed, nullptr},
        {34, Conversation::failed, nullptr},
        {31, Conversation::correctEmail, "Please re-enter your email address"},
        {32, Conversation::stay, "unable to monitor"},
        {33, Conversation::stay, "Server error code 33"},
        {35, Conversation::failed, "Out-of-Range Error = 35, ExtError = 7"},
        {0x7FFFFFFF, Conversation::failed, "Out-of-Range Error = 2147483647"},
    };
    std::string script = kConfigHere;
    for (const auto& c : cases)
        script += "31 times=1 error " + std::to_string(c.code) + " 7 refused\n";
    StartPeer(script);
    CPellamData& data = MakeData(3);
    UseAccount("mysite");
    for (const auto& c : cases) {
        const size_t asked = Questions().size();
        EXPECT_EQ(data.m_socket.CloseAccount(), c.result) << c.code;
        if (!c.shown) {
            EXPECT_EQ(Questions().size(), asked) << c.code;
            continue;
        }
        ASSERT_EQ(Questions().size(), asked + 1) << c.code;
        EXPECT_NE(LastQuestion().find(c.shown), std::string::npos)
            << c.code << ": " << LastQuestion();
    }
}

TEST_F(ConversationTest, ServerErrorThirtyAsksWhetherToKeepTheAddress) {
    StartPeer(std::string(kConfigHere) + "31 error 30 0 unverified\n");
    CPellamData& data = MakeData(3);
    UseAccount("mysite");
    data.m_account.m_emailValid = 1;
    m_ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(data.m_socket.CloseAccount(), Conversation::correctEmail);
    EXPECT_EQ(data.m_account.m_emailValid, 1);
    m_ui.QueueAnswer(IDOK);
    EXPECT_EQ(data.m_socket.CloseAccount(), Conversation::done);
    EXPECT_EQ(data.m_account.m_emailValid, 0);
}

TEST_F(ConversationTest, SixteenFailingRequestServersStayExhausted) {
    std::string hosts;
    for (int n = 10; n < 26; ++n)
        hosts += " 127.0.0." + std::to_string(n);
    StartPeer("41 config" + hosts + "\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::failed);
    EXPECT_NE(LastQuestion().find("unable to verify site name due to a communications error"),
              std::string::npos)
        << LastQuestion();
    EXPECT_NE(LastQuestion().find("1007 - 3 - 0 - 0"), std::string::npos) << LastQuestion();
    // The next conversation meets the same list and tries nobody.
    const int pumps = m_ui.PumpCount();
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::failed);
    EXPECT_EQ(m_ui.PumpCount(), pumps);
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LastQuestion().find("1007 - 3 - 0 - 0"), std::string::npos);
}

TEST_F(ConversationTest, WithoutAnyConfiguredServerTheSettingsAreBlamed) {
    CPellamData& data = MakeData(4, "");
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::failed);
    EXPECT_NE(LastQuestion().find("find server name addresses in the configuration file"),
              std::string::npos);
    EXPECT_NE(LastQuestion().find("2023 - 2 - 0 - 0"), std::string::npos);
}

TEST_F(ConversationTest, RepliesLongerThanTheirCommandAllowsAreTransportFailures) {
    StartPeer(std::string(kConfigHere) + "35 claim-length 5\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    // No server left after the refused reply: the posting status stays.
    EXPECT_EQ(data.m_socket.GetPostingStatus(), Conversation::stay);
    EXPECT_NE(LastQuestion().find("get your web site posting process status"), std::string::npos);
}

// A server that closes the connection without its reply, or part way
// through it, has said all it will: the conversation ends at once with the
// communication error, not after the whole receive time-out.
TEST_F(ConversationTest, AReplyCutShortByTheCloseEndsTheConversationAtOnce) {
    // A minute of the settings is a second here: the receive time-out is
    // 60 seconds, far past the ceiling below.
    const char* socketSettings = "ReceiveTimeOut=60\nSendTimeOut=60\n";
    for (const char* fault : {"drop", "half-header", "claim-length 600"}) {
        SCOPED_TRACE(fault);
        StartPeer(std::string(kConfigHere) + "43 " + fault + "\n");
        CPellamData& data =
            MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n", socketSettings);
        UseAccount("mysite");
        CParamBlock answer;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(data.m_socket.RequestFtpParameters(answer), Conversation::failed);
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
        std::printf("[ measured ] %s: the conversation ended after %lld ms\n", fault,
                    static_cast<long long>(taken));
        EXPECT_LT(taken, 20000);
        EXPECT_NE(LastQuestion().find("FTP Param's Error"), std::string::npos) << LastQuestion();
        m_peer.reset();
    }
}

} // namespace
