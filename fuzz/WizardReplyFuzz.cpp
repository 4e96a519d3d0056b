// libFuzzer entry for the replies of the hosting servers: the first byte
// picks a command (configuration 41, sign-in 44, reservation 51, domains 45,
// account creation 46, trial site 49, upload chunk 23), the rest is the body
// that a server on loopback answers with, enveloped where the command's
// reply is. The conversation reads it with every bound it has; whatever
// arrives, it ends with one of its result codes.
#include "fuzz/WizardFuzz.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/MessageFrame.h"
#include "hostwizard/Package.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"
#include "platform/base/NativePath.h"

#include <arpa/inet.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr WORD kCommands[] = {41, 44, 51, 45, 46, 49, 23};

// The server thread is detached and still runs while the process exits: what
// it shares with the inputs is never destroyed, so that exit cannot free it
// under the thread.
struct Shared {
    std::mutex lock;
    std::vector<BYTE> body;
    WORD command = 0;
};
Shared& g_shared = *new Shared;
int g_port = 0;

bool ReadExact(int socket, void* buffer, size_t length) {
    auto* bytes = static_cast<BYTE*>(buffer);
    while (length > 0) {
        const ssize_t read = ::recv(socket, bytes, length, 0);
        if (read <= 0)
            return false;
        bytes += read;
        length -= size_t(read);
    }
    return true;
}

// Reads each request of a connection and answers it with the input.
void Serve(int connection) {
    for (;;) {
        BYTE bytes[Frame::headerSize];
        RequestHeader request;
        if (!ReadExact(connection, bytes, sizeof bytes) || !ParseRequestHeader(bytes, request))
            return;
        std::vector<BYTE> rest(request.identityLength + request.payloadLength);
        if (!ReadExact(connection, rest.data(), rest.size()))
            return;
        if (request.command == 23 && request.payloadLength == 283) {
            const BYTE* header = rest.data() + request.identityLength;
            const DWORD length = DWORD(header[264]) << 24 | DWORD(header[265]) << 16 |
                                 DWORD(header[266]) << 8 | header[267];
            std::vector<BYTE> chunk(length);
            if (!ReadExact(connection, chunk.data(), chunk.size()))
                return;
        }
        std::vector<BYTE> body;
        {
            std::lock_guard<std::mutex> hold(g_shared.lock);
            body = g_shared.body;
        }
        if (request.command != 23 && !body.empty()) {
            CPackage package;
            package.Pack(body.data(), body.size());
            body = package.GetBuffer();
        }
        ReplyHeader reply;
        reply.command = request.command;
        reply.bodyLength = DWORD(body.size());
        BuildReplyHeader(reply, bytes);
        if (::send(connection, bytes, sizeof bytes, MSG_NOSIGNAL) != ssize_t(sizeof bytes) ||
            (!body.empty() &&
             ::send(connection, body.data(), body.size(), MSG_NOSIGNAL) != ssize_t(body.size())))
            return;
    }
}

void StartServer() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        ::listen(listener, 8) ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length))
        std::abort();
    g_port = ntohs(address.sin_port);
    std::thread([listener] {
        for (;;) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            Serve(connection);
            ::close(connection);
        }
    }).detach();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    StartServer();
    const std::string root = WizardFuzzRoot();
    std::ofstream(root + "/pellam-defaults.ini")
        << "[Domain]\nTotal Domain=1\nDomain0=sites.example.net\n[Socket]\nPort Number=" << g_port
        << "\nRetries=1\nSendTimeOut=1\nReceiveTimeOut=1\nUpld File Chunk Size=64\n"
        << "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n";
    GetIniSettings().SetFile((root + "/pellam-defaults.ini").c_str());
    GetIniSettings().SetUserFile((root + "/pellam.ini").c_str());
    CSocketTiming timing;
    timing.millisecondsPerMinute = 200;
    timing.connectLimit = 200;
    timing.refusedPause = 0;
    SetSocketTiming(timing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const WORD command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
    {
        std::lock_guard<std::mutex> hold(g_shared.lock);
        g_shared.body.assign(data + 1, data + size);
        g_shared.command = command;
    }
    const int mode = command == 51 || command == 45 || command == 46 ? 1 : command == 49 ? 5 : 4;
    CPellamData model(mode, "", "", nullptr);
    CAccountData& account = model.m_account;
    account.SetSiteName("fuzzsite");
    std::filesystem::create_directories(ToNativePath(account.GetAccountFolder()));
    model.SetZipPath();
    if (command != 41) {
        // The configuration is known: every request goes to the loopback server.
        model.m_socket.m_needServerInfo = FALSE;
        model.m_socket.m_requests.Clear();
        model.m_socket.m_requests.hosts[0] = "127.0.0.1";
        model.m_socket.m_requests.enabled[0] = true;
        model.m_socket.m_requests.count = 1;
    }
    int result = 0;
    CParamBlock answer;
    CString message;
    int returnCode = 0;
    switch (command) {
    case 41:
        result = model.m_socket.OpenConnection();
        break;
    case 44:
    case 51:
        result = model.m_socket.VerifySiteName();
        break;
    case 45:
        result = model.m_socket.GetDomains(answer);
        break;
    case 46:
        result = model.m_socket.CreateAccount(message, returnCode, "", FALSE);
        break;
    case 49:
        result = model.m_socket.PublishTrialSite();
        break;
    case 23: {
        std::ofstream(ToNativePath(model.m_zipPath), std::ios::binary) << std::string(200, 'z');
        account.ResetFileUpload();
        result = model.m_socket.UploadSite(nullptr);
        break;
    }
    }
    if (result < 0 || result > 14)
        std::abort();
    return 0;
}
