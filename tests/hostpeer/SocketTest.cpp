// The socket under the conversation: retries, time-outs and the user's stop,
// against listeners the tests hold themselves and against the peer.
#include "hostpeer/PeerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using SocketTest = PeerTest;

// A loopback listener held by the test.
class Listener {
public:
    explicit Listener(int backlog) {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, backlog);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() {
        for (int client : m_clients)
            ::close(client);
        ::close(m_socket);
    }
    UINT Port() const { return m_port; }
    int Accept() { return m_clients.emplace_back(::accept(m_socket, nullptr, nullptr)); }
    // Fills the queue of connections waiting to be accepted.
    void FillQueue() {
        for (int n = 0; n < 4; ++n) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(uint16_t(m_port));
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_clients.push_back(client);
        }
        ::usleep(20000); // the handshakes of the queued clients run on their own
    }

private:
    int m_socket = -1;
    UINT m_port = 0;
    std::vector<int> m_clients;
};

UINT UnusedPort() {
    Listener listener(1);
    return listener.Port(); // closed again when it goes: nobody answers there
}

TEST_F(SocketTest, ARefusingHostIsTriedAsOftenAsTheRetriesSay) {
    const UINT port = UnusedPort();
    // Every attempt runs the same wait steps: three attempts run three times
    // those of one.
    std::vector<int> pumps;
    for (int retries : {1, 3}) {
        CAsyncSock socket;
        socket.m_retries = retries;
        socket.Init(60000, 60000, nullptr);
        const int before = m_ui.PumpCount();
        EXPECT_EQ(socket.ConnectServer("127.0.0.1", port), SockResult::notDone);
        pumps.push_back(m_ui.PumpCount() - before);
        EXPECT_FALSE(socket.IsOpen());
    }
    EXPECT_GT(pumps[0], 0);
    EXPECT_EQ(pumps[1], 3 * pumps[0]);
    CAsyncSock none;
    none.m_retries = 0;
    const int before = m_ui.PumpCount();
    EXPECT_EQ(none.ConnectServer("127.0.0.1", port), SockResult::notDone);
    EXPECT_EQ(m_ui.PumpCount(), before);
}

TEST_F(SocketTest, AConnectThatNeverCompletesEndsAtTheConnectLimit) {
    CSocketTiming timing = GetSocketTiming();
    timing.connectLimit = 300;
    SetSocketTiming(timing);
    Listener listener(0);
    listener.FillQueue();
    CAsyncSock socket;
    // Long send and receive time-outs do not stretch the connect.
    socket.Init(600000, 600000, nullptr);
    // Ends with "not done on this host"; the ten-minute time-outs would
    // outlast the test's own limit.
    EXPECT_EQ(socket.ConnectServer("127.0.0.1", listener.Port()), SockResult::notDone);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_TRUE(socket.HasTimedOut());
}

TEST_F(SocketTest, AfterThePeerClosesTheWaitLimitIsHalved) {
    for (bool peerCloses : {false, true}) {
        Listener listener(4);
        CAsyncSock socket;
        socket.Init(400, 400, nullptr);
        ASSERT_EQ(socket.ConnectServer("127.0.0.1", listener.Port()), SockResult::done);
        const int server = listener.Accept();
        if (peerCloses)
            ::shutdown(server, SHUT_WR); // and never reads
        int limit = -1;
        m_ui.onPump = [&] {
            if (socket.GetState() == CAsyncSock::sending)
                limit = socket.GetWaitLimit();
        };
        // More than the socket buffers hold: the send must wait.
        std::vector<BYTE> data(16 * 1024 * 1024, 'x');
        EXPECT_EQ(socket.Send(data.data(), int(data.size())), SockResult::notDone);
        m_ui.onPump = nullptr;
        EXPECT_EQ(limit, peerCloses ? 200 : 400);
    }
}

TEST_F(SocketTest, BytesThatCameWithASmallBlockServeTheNextOnesAndGoWithTheConnection) {
    Listener listener(4);
    CAsyncSock socket;
    socket.Init(2000, 2000, nullptr);
    std::string sent = "ABCDEFGH";
    for (int i = 0; i < 40000; ++i)
        sent += char('a' + i % 26);
    ASSERT_EQ(socket.ConnectServer("127.0.0.1", listener.Port()), SockResult::done);
    int server = listener.Accept();
    ASSERT_EQ(::send(server, sent.data(), sent.size(), 0), ssize_t(sent.size()));
    ::shutdown(server, SHUT_WR);
    // Small blocks, then one larger than what a small one takes in.
    std::string received;
    for (int size : {3, 5, 40000}) {
        std::vector<char> block(size_t(size), '\0');
        int status = -1;
        ASSERT_EQ(socket.ReceiveBlock(block.data(), size, 0, status), size) << size;
        received.append(block.begin(), block.end());
    }
    EXPECT_EQ(received, sent);
    char rest = 0;
    int status = -1;
    EXPECT_EQ(socket.ReceiveBlock(&rest, 1, 0, status), 0);
    EXPECT_EQ(status, SockResult::notDone);

    // A new connection starts with nothing held from the last one.
    ASSERT_EQ(socket.ConnectServer("127.0.0.1", listener.Port()), SockResult::done);
    server = listener.Accept();
    ASSERT_EQ(::send(server, "ABXY", 4, 0), 4);
    ::usleep(20000); // all four bytes are there for the first receive
    std::string first(2, '\0');
    ASSERT_EQ(socket.ReceiveBlock(first.data(), 2, 0, status), 2);
    socket.Disconnect();
    ASSERT_EQ(socket.ConnectServer("127.0.0.1", listener.Port()), SockResult::done);
    server = listener.Accept();
    ASSERT_EQ(::send(server, "QR", 2, 0), 2);
    std::string second(2, '\0');
    ASSERT_EQ(socket.ReceiveBlock(second.data(), 2, 0, status), 2);
    EXPECT_EQ(first + second, "ABQR");
}

TEST_F(SocketTest, StopWhileAReplyIsAwaitedAsksFirst) {
    StartPeer("41 config 127.0.0.1\n44 delay=300 record\n");
    for (int answer : {IDYES, IDNO}) {
        CPellamData& data = MakeData(4);
        UseAccount("mysite");
        CAsyncSock& socket = data.m_socket.GetSocket();
        bool asked = false;
        m_ui.onPump = [&] {
            if (!asked && socket.GetState() == CAsyncSock::receiving) {
                asked = true;
                socket.RequestStop();
            }
        };
        m_ui.QueueAnswer(answer);
        const size_t questions = Questions().size();
        EXPECT_EQ(data.m_socket.VerifySiteName(),
                  answer == IDYES ? Conversation::stay : Conversation::done);
        m_ui.onPump = nullptr;
        ASSERT_EQ(Questions().size(), questions + 1);
        EXPECT_EQ(LastQuestion(), "Abort receiving data from server?");
        EXPECT_EQ(Questions().back().type, UINT(MB_YESNO | MB_ICONQUESTION));
        EXPECT_FALSE(socket.IsOpen());
    }
}

TEST_F(SocketTest, WithoutConfirmationAStopTakesEffectAtOnce) {
    StartPeer("41 config 127.0.0.1\n35 delay=300 status 0\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    CAsyncSock& socket = data.m_socket.GetSocket();
    m_ui.onPump = [&] {
        if (socket.GetState() == CAsyncSock::receiving)
            socket.RequestStop();
    };
    // The posting status stops without asking; an abort there is a failure.
    data.m_webServerUrl = "www.example.net";
    EXPECT_EQ(data.m_socket.GetPostingStatus(), Conversation::failed);
    m_ui.onPump = nullptr;
    EXPECT_TRUE(Questions().empty());
    EXPECT_STREQ(data.m_account.m_displayName, "www.example.net");
    EXPECT_EQ(socket.m_confirmAbort, 1);
}

} // namespace
