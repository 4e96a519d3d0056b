// The local hosting peer: a stand-in for the hosting servers that speaks the
// wizard's framing on loopback, so that the tests can send real requests.
// It opens every request with the same codec the wizard uses (envelopes,
// identity blocks, account bodies, parameter text) and answers as its
// script says. It proves that both halves agree on every byte; it says
// nothing about what a real server would answer.
//
//   hostpeer --port 0 --config SECRETS.ini --script SCRIPT
//
// It listens on 127.0.0.1 only, prints its port as its first line, serves
// one request per connection and runs until SIGTERM. Script lines, first
// match wins ('#' starts a comment; COMMAND is a number or '*'):
//
//   COMMAND echo                 answer with an enciphered parameter text
//                                naming everything the request carried
//   COMMAND claim-length N       answer with a header that claims an N-byte
//                                body and send none
//   COMMAND error CODE EXT TEXT  answer with a server error and its text
#include "hostwizard/AccountData.h"
#include "hostwizard/MessageFrame.h"
#include "hostwizard/Package.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/WizardSecrets.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnTerminate(int) {
    g_stop = 1;
}

struct Rule {
    int command = -1; // -1: any
    std::string action;
    unsigned long long number = 0;
    DWORD error = 0;
    DWORD extendedError = 0;
    std::string text;
};

bool LoadScript(const char* path, std::vector<Rule>& rules) {
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string command;
        Rule rule;
        fields >> command >> rule.action;
        rule.command = command == "*" ? -1 : std::atoi(command.c_str());
        if (rule.action == "claim-length") {
            fields >> rule.number;
        } else if (rule.action == "error") {
            fields >> rule.error >> rule.extendedError;
            std::getline(fields >> std::ws, rule.text);
        } else if (rule.action != "echo") {
            std::fprintf(stderr, "hostpeer: unknown action %s\n", rule.action.c_str());
            return false;
        }
        rules.push_back(rule);
    }
    return true;
}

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

bool WriteAll(int socket, const void* buffer, size_t length) {
    const auto* bytes = static_cast<const BYTE*>(buffer);
    while (length > 0) {
        const ssize_t written = ::send(socket, bytes, length, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

bool OpenEnvelope(const std::vector<BYTE>& envelope, std::vector<BYTE>& plain) {
    CPackage package;
    if (!package.Unpack(envelope.data(), envelope.size()))
        return false;
    plain.assign(package.GetPlainData(), package.GetPlainData() + package.GetPlainLength());
    return true;
}

std::string Text(const BYTE* bytes, size_t width) {
    return std::string(reinterpret_cast<const char*>(bytes),
                       strnlen(reinterpret_cast<const char*>(bytes), width));
}

// Everything the request carried, as the reply's parameter text.
void DescribeRequest(const RequestHeader& header, const std::vector<BYTE>& identity,
                     const std::vector<BYTE>& payload, CParamBlock& reply) {
    const char* section = "Received";
    reply.SetInt(section, "Command", header.command);
    if (identity.size() == Identity::size) {
        reply.SetInt(section, "AppSubId", identity[0] << 8 | identity[1]);
        reply.SetInt(section, "AppId", identity[2] << 8 | identity[3]);
        reply.SetValue(section, "Password",
                       Text(&identity[Identity::passwordOffset], Identity::passwordWidth).c_str());
        reply.SetValue(section, "SiteName",
                       Text(&identity[Identity::siteNameOffset], Identity::siteNameWidth).c_str());
        reply.SetInt(section, "ByUrl", identity[Identity::byUrlOffset]);
    }
    reply.SetInt(section, "IdentityLength", int(identity.size()));
    reply.SetInt(section, "PayloadLength", int(payload.size()));
    if (payload.size() >= AccountBody::fixedSize + 1) {
        reply.SetValue(section, "LastName", Text(&payload[0], 32).c_str());
        reply.SetValue(section, "Email", Text(&payload[352], 64).c_str());
        reply.SetInt(section, "PaymentCode", payload[872] << 8 | payload[873]);
        reply.SetInt(section, "PlanCode", payload[874] << 8 | payload[875]);
        if (payload[AccountBody::paramFlagOffset + 1] == 1) {
            const std::string text =
                Text(&payload[AccountBody::fixedSize], payload.size() - AccountBody::fixedSize);
            CParamBlock parameters;
            parameters.Parse(text.c_str());
            for (const char* key : {"NumDomains", "PrefFirst", "StrPubIdent"}) {
                if (const char* value = parameters.GetValue("DomainsAdd", key))
                    reply.SetValue(section, key, value);
            }
            for (int n = 0; const char* suffix = parameters.GetValueAt("DomainsAdd", "Suf", n); ++n)
                reply.SetValue(section, "Suf", suffix);
        }
    } else if (!payload.empty()) {
        reply.SetValue(section, "Text", Text(payload.data(), payload.size()).c_str());
    }
}

void Answer(int socket, const RequestHeader& request, const std::vector<BYTE>& identity,
            const std::vector<BYTE>& payload, const std::vector<Rule>& rules) {
    const Rule* rule = nullptr;
    for (const Rule& candidate : rules) {
        if (!rule && (candidate.command < 0 || candidate.command == request.command))
            rule = &candidate;
    }
    BYTE header[Frame::headerSize] = {};
    ReplyHeader reply;
    reply.command = request.command;
    if (!rule || rule->action == "echo") {
        CParamBlock block;
        DescribeRequest(request, identity, payload, block);
        CPackage package;
        package.Pack(block.GetText(), block.GetTextLength());
        reply.bodyLength = DWORD(package.GetLength());
        BuildReplyHeader(reply, header);
        if (WriteAll(socket, header, sizeof header))
            WriteAll(socket, package.GetBuffer().data(), package.GetLength());
        return;
    }
    if (rule->action == "claim-length") {
        // ParseReplyHeader refuses such a header, so it is written by hand.
        BuildReplyHeader(reply, header);
        for (int i = 0; i < 4; ++i)
            header[10 + i] = BYTE(rule->number >> (24 - 8 * i));
        WriteAll(socket, header, sizeof header);
        return;
    }
    reply.error = rule->error;
    reply.extendedError = rule->extendedError;
    reply.bodyLength = DWORD(rule->text.size() + 1);
    BuildReplyHeader(reply, header);
    if (WriteAll(socket, header, sizeof header))
        WriteAll(socket, rule->text.c_str(), rule->text.size() + 1);
}

void Serve(int socket, const std::vector<Rule>& rules) {
    BYTE bytes[Frame::headerSize];
    RequestHeader request;
    if (!ReadExact(socket, bytes, sizeof bytes) || !ParseRequestHeader(bytes, request)) {
        std::fprintf(stderr, "hostpeer: bad request header\n");
        return;
    }
    std::vector<BYTE> identityEnvelope(request.identityLength);
    std::vector<BYTE> payloadEnvelope(request.payloadLength);
    std::vector<BYTE> identity;
    std::vector<BYTE> payload;
    if (!ReadExact(socket, identityEnvelope.data(), identityEnvelope.size()) ||
        !ReadExact(socket, payloadEnvelope.data(), payloadEnvelope.size()) ||
        !OpenEnvelope(identityEnvelope, identity) ||
        (!payloadEnvelope.empty() && !OpenEnvelope(payloadEnvelope, payload))) {
        std::fprintf(stderr, "hostpeer: a request envelope did not open\n");
        return;
    }
    Answer(socket, request, identity, payload, rules);
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    const char* config = nullptr;
    const char* script = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = std::atoi(argv[i + 1]);
        else if (option == "--config")
            config = argv[i + 1];
        else if (option == "--script")
            script = argv[i + 1];
    }
    CWizardSecrets secrets;
    std::string error;
    std::vector<Rule> rules;
    if (!config || !LoadWizardSecrets(config, secrets, error)) {
        std::fprintf(stderr, "hostpeer: %s\n", config ? error.c_str() : "--config is required");
        return 2;
    }
    if (script && !LoadScript(script, rules)) {
        std::fprintf(stderr, "hostpeer: cannot read the script %s\n", script);
        return 2;
    }
    InstallWizardSecrets(&secrets);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        ::listen(listener, 8) ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length)) {
        std::perror("hostpeer");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    ::sigaction(SIGTERM, &action, nullptr); // no SA_RESTART: accept returns on SIGTERM
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    while (!g_stop) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Serve(connection, rules);
        ::close(connection);
    }
    ::close(listener);
    return 0;
}
