// The local hosting peer: a stand-in for the hosting servers that speaks the
// wizard's framing on loopback, so that the tests can send real requests.
// It opens every request with the same codec the wizard uses (envelopes,
// identity blocks, account bodies, parameter text) and answers as its
// script says. It proves that both halves agree on every byte; it says
// nothing about what a real server would answer.
//
//   hostpeer --port 0 --config SECRETS.ini --script SCRIPT
//            [--address 127.0.0.1,127.0.0.2] [--log FILE] [--store FOLDER]
//            [--discard 1]
//
// It listens on the loopback addresses given (127.0.0.1 by default), all on
// one port, prints that port as its first line, serves the requests of each
// connection in turn and runs until SIGTERM. With --log every request is
// written down as one line: where it came in, its command, the plain
// identity block and payload in hex (a chunk: its header's fields). With
// --store a completed upload is written to FOLDER/upload.zip. With --discard
// it also listens on a second port, printed as its second line, that reads
// and drops whatever arrives: the plain stream the benchmarks compare with.
//
// Script lines, first match wins ('#' starts a comment; COMMAND is a number
// or '*'). Options between COMMAND and the action narrow a rule:
// at=ADDRESS (only requests that came in there), times=N (only the first N
// matches), delay=MS (wait before answering).
//
//   COMMAND echo                 answer with an enciphered parameter text
//                                naming everything the request carried
//   COMMAND claim-length N       answer with a header that claims an N-byte
//                                body and send none
//   COMMAND error CODE EXT TEXT  answer with a server error and its text
//   COMMAND drop                 close the connection without an answer
//   COMMAND half-header          send the first half of a reply header, then
//                                close the connection
//   COMMAND wrong-command        answer as if another command was asked
//   COMMAND ok                   answer with no body
//   41 config HOST... [TEXT]     the configuration: these request hosts
//                                (none: the first host text empty); the
//                                sections and pairs of TEXT (from a word
//                                starting "^") are added to its parameter
//                                text, a section it has already gaining
//                                the pairs
//   COMMAND params W1 W2 W3 TEXT  an enciphered body of three u16 words and
//                                the parameter text (43, 45, 46, 48)
//   44 record [TEXT]             an account record, with TEXT as its
//                                Domains parameter text
//   51 reserved W1 W2            the two words and an account record
//   49 trial TEXT                the trial site's text
//   35 status N                  four plain bytes
//   23 chunks [FAULT K [N]]...   the upload server: keeps what it is sent
//                                and answers with the offset it expects;
//                                on the K-th chunk (from 1; 0: every
//                                chunk) a fault: drop-at, behind (N
//                                bytes), ahead, past, handle (a new
//                                handle), error (server error N, the chunk
//                                not kept), zero (the reply asks for offset
//                                0), empty (a reply without its body),
//                                spoil (the reply's bytes flipped), half
//                                (half a reply header, then the close)
#include "hostwizard/AccountData.h"
#include "hostwizard/MessageFrame.h"
#include "hostwizard/Package.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/WizardSecrets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnTerminate(int) {
    g_stop = 1;
}

struct Fault {
    std::string kind;
    unsigned chunk = 0;
    unsigned long amount = 0;
};

struct Rule {
    int command = -1; // -1: any
    std::string address;
    int times = -1; // -1: always
    int delay = 0;
    std::string action;
    std::vector<std::string> words;
    unsigned long long number = 0;
    DWORD error = 0;
    DWORD extendedError = 0;
    std::string text;
    std::vector<Fault> faults;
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
        fields >> command;
        rule.command = command == "*" ? -1 : std::atoi(command.c_str());
        std::string word;
        while (fields >> word) {
            if (word.rfind("at=", 0) == 0)
                rule.address = word.substr(3);
            else if (word.rfind("times=", 0) == 0)
                rule.times = std::atoi(word.c_str() + 6);
            else if (word.rfind("delay=", 0) == 0)
                rule.delay = std::atoi(word.c_str() + 6);
            else
                break;
        }
        rule.action = word;
        if (rule.action == "claim-length") {
            fields >> rule.number;
        } else if (rule.action == "error") {
            fields >> rule.error >> rule.extendedError;
            std::getline(fields >> std::ws, rule.text);
        } else if (rule.action == "params" || rule.action == "reserved") {
            for (int i = 0; i < (rule.action == "params" ? 3 : 2) && fields >> word; ++i)
                rule.words.push_back(word);
            std::getline(fields >> std::ws, rule.text);
        } else if (rule.action == "record" || rule.action == "trial") {
            std::getline(fields >> std::ws, rule.text);
        } else if (rule.action == "status") {
            fields >> rule.number;
        } else if (rule.action == "config") {
            while (fields >> word) {
                if (word[0] == '^') {
                    std::getline(fields, rule.text);
                    rule.text = word + rule.text;
                    break;
                }
                rule.words.push_back(word);
            }
        } else if (rule.action == "chunks") {
            Fault fault;
            while (fields >> fault.kind >> fault.chunk) {
                if (fault.kind == "behind" || fault.kind == "error")
                    fields >> fault.amount;
                rule.faults.push_back(fault);
            }
        } else if (rule.action != "echo" && rule.action != "drop" && rule.action != "half-header" &&
                   rule.action != "wrong-command" && rule.action != "ok") {
            std::fprintf(stderr, "hostpeer: unknown action %s\n", rule.action.c_str());
            return false;
        }
        rules.push_back(rule);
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

// What the client sent, read in as large pieces as have arrived: a request
// is a header, two envelopes and perhaps a chunk, and a read for each part
// would cost more than the parts.
class Incoming {
public:
    explicit Incoming(int socket) : m_socket(socket), m_buffer(256 * 1024) {}

    bool ReadExact(void* out, size_t length) { return Take(static_cast<BYTE*>(out), length); }
    // Passes over bytes that are not needed.
    bool Skip(size_t length) { return Take(nullptr, length); }

    // Runs before each read from the connection, which may wait.
    std::function<void()> beforeRead;

private:
    // Copies the next `length` bytes to `out`, or passes over them when it
    // is null.
    bool Take(BYTE* out, size_t length) {
        while (length > 0) {
            if (m_start == m_end) {
                if (beforeRead)
                    beforeRead();
                m_start = m_end = 0;
                const ssize_t read = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
                if (read <= 0)
                    return false;
                m_end = size_t(read);
            }
            const size_t taken = std::min(length, m_end - m_start);
            if (out) {
                std::memcpy(out, m_buffer.data() + m_start, taken);
                out += taken;
            }
            m_start += taken;
            length -= taken;
        }
        return true;
    }

    int m_socket;
    std::vector<BYTE> m_buffer;
    size_t m_start = 0;
    size_t m_end = 0;
};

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

std::string Hex(const std::vector<BYTE>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (BYTE byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void PutU16(BYTE* at, WORD value) {
    at[0] = BYTE(value >> 8);
    at[1] = BYTE(value);
}

void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (24 - 8 * i));
}

DWORD GetU32(const BYTE* at) {
    return DWORD(at[0]) << 24 | DWORD(at[1]) << 16 | DWORD(at[2]) << 8 | DWORD(at[3]);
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

// A valid account record as the servers keep one.
std::vector<BYTE> AccountRecord() {
    std::vector<BYTE> record(AccountBody::recordSize + 2, 0);
    std::memcpy(&record[0], "Doe", 3);
    std::memcpy(&record[32], "Jane", 4);
    std::memcpy(&record[352], "jane@example.com", 16);
    PutU16(&record[872], 3);
    PutU16(&record[874], 1);
    return record;
}

// One request as it came in, its envelopes opened.
struct Request {
    RequestHeader header;
    std::vector<BYTE> identity;
    std::vector<BYTE> payload;
    std::vector<BYTE> chunk;
};

// Reads and opens a connection's requests on a thread of its own, a few
// ahead of the answers: a client that sends several requests before it
// reads the replies has the next one opened while this one is answered.
class RequestReader {
public:
    using ReadOne = std::function<bool(Incoming&, Request&)>;

    RequestReader(int socket, ReadOne read)
        : m_socket(socket), m_read(std::move(read)), m_thread([this] { Run(); }) {}
    ~RequestReader() {
        {
            // Signalled with the lock held, so that no wait can miss it.
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        ::shutdown(m_socket, SHUT_RDWR); // a read that waits ends
        m_thread.join();
    }

    // The next request; false at the connection's end or at a request that
    // could not be read. `beforeWait` runs when none is ready yet.
    bool Next(Request& request, const std::function<void()>& beforeWait) {
        std::unique_lock lock(m_mutex);
        if (m_ready.empty() && !m_ended) {
            lock.unlock();
            beforeWait();
            lock.lock();
        }
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
        if (m_ready.empty())
            return false;
        request = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        return true;
    }

private:
    static constexpr size_t kAhead = 16;
    static constexpr size_t kWakeAnswers = 4;

    // The answering thread is woken for several requests at once, or
    // before this one may wait for the connection with requests unanswered.
    void Run() {
        Incoming incoming(m_socket);
        incoming.beforeRead = [this] {
            std::lock_guard lock(m_mutex);
            if (!m_ready.empty())
                m_changed.notify_all();
        };
        for (;;) {
            Request request;
            const bool read = m_read(incoming, request);
            std::unique_lock lock(m_mutex);
            if (read)
                m_ready.push_back(std::move(request));
            m_ended = !read;
            if (!read || m_ready.size() >= kWakeAnswers)
                m_changed.notify_all();
            if (!read)
                break;
            if (m_ready.size() >= kAhead)
                m_changed.wait(lock, [this] { return m_stop || m_ready.size() <= kAhead / 2; });
            if (m_stop) {
                m_ended = true;
                m_changed.notify_all();
                break;
            }
        }
    }

    int m_socket;
    ReadOne m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Request> m_ready;
    bool m_ended = false;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once the rest is made
};

class Peer {
public:
    Peer(std::vector<Rule> rules, std::string logPath, std::string storeFolder)
        : m_rules(std::move(rules)), m_logPath(std::move(logPath)),
          m_storeFolder(std::move(storeFolder)) {}

    // Serves one connection until the client closes it or a rule drops it.
    // The replies wait until no further request has come in, and then go
    // out together in one write.
    void Serve(int socket, const std::string& address) {
        m_socket = socket;
        // A chunk's bytes matter only when the upload is stored.
        const bool keepChunks = !m_storeFolder.empty();
        RequestReader reader(socket, [keepChunks](Incoming& incoming, Request& request) {
            return ReadRequest(incoming, request.header, request.identity, request.payload,
                               request.chunk, keepChunks);
        });
        Request request;
        while (reader.Next(request, [this] { Flush(); })) {
            if (!Answer(socket, address, request.header, request.identity, request.payload,
                        request.chunk))
                break;
        }
        // What was answered before the end still goes out.
        Flush();
    }

private:
    bool Flush() {
        const bool written =
            m_replies.empty() || WriteAll(m_socket, m_replies.data(), m_replies.size());
        m_replies.clear();
        return written;
    }

    static bool ReadRequest(Incoming& incoming, RequestHeader& request, std::vector<BYTE>& identity,
                            std::vector<BYTE>& payload, std::vector<BYTE>& chunk, bool keepChunk) {
        BYTE bytes[Frame::headerSize];
        if (!incoming.ReadExact(bytes, sizeof bytes))
            return false;
        if (!ParseRequestHeader(bytes, request)) {
            std::fprintf(stderr, "hostpeer: bad request header\n");
            return false;
        }
        std::vector<BYTE> identityEnvelope(request.identityLength);
        std::vector<BYTE> payloadBytes(request.payloadLength);
        if (!incoming.ReadExact(identityEnvelope.data(), identityEnvelope.size()) ||
            !incoming.ReadExact(payloadBytes.data(), payloadBytes.size()) ||
            !OpenEnvelope(identityEnvelope, identity)) {
            std::fprintf(stderr, "hostpeer: a request envelope did not open\n");
            return false;
        }
        if (request.command == 23) {
            // A chunk: the plain 283-byte header, then the bytes it counts.
            if (payloadBytes.size() != 283)
                return false;
            const DWORD length = GetU32(&payloadBytes[264]);
            if (length > Frame::maximumRequestPayload)
                return false;
            if (!keepChunk) {
                if (!incoming.Skip(length))
                    return false;
            } else {
                chunk.resize(length);
                if (!incoming.ReadExact(chunk.data(), chunk.size()))
                    return false;
            }
            payload = payloadBytes;
            return true;
        }
        if (request.command == 9) {
            payload = payloadBytes; // the whole archive, plain
            return true;
        }
        if (!payloadBytes.empty() && !OpenEnvelope(payloadBytes, payload)) {
            std::fprintf(stderr, "hostpeer: a request envelope did not open\n");
            return false;
        }
        return true;
    }

    const Rule* Match(WORD command, const std::string& address) {
        for (Rule& rule : m_rules) {
            if (rule.command >= 0 && rule.command != command)
                continue;
            if (!rule.address.empty() && rule.address != address)
                continue;
            if (rule.times == 0)
                continue;
            if (rule.times > 0)
                --rule.times;
            return &rule;
        }
        return nullptr;
    }

    void Log(const std::string& address, const RequestHeader& request,
             const std::vector<BYTE>& identity, const std::vector<BYTE>& payload,
             const std::vector<BYTE>& chunk) {
        if (m_logPath.empty())
            return;
        std::ofstream log(m_logPath, std::ios::app);
        log << "at=" << address << " command=" << request.command << " identity=" << Hex(identity);
        if (request.command == 23 && payload.size() == 283) {
            unsigned sum = 0;
            for (BYTE byte : payload)
                sum += byte;
            log << " handle=" << Text(payload.data(), 256) << " total=" << GetU32(&payload[256])
                << " running=" << GetU32(&payload[260]) << " length=" << GetU32(&payload[264])
                << " sum=" << GetU32(&payload[268]) << " offset=" << GetU32(&payload[272])
                << " last=" << (payload[276] << 8 | payload[277])
                << " check=" << ((sum & 0xFF) == 0xFF ? "ok" : "bad");
            (void)chunk;
        } else if (request.command == 9) {
            log << " archive=" << payload.size();
        } else {
            log << " payload=" << Hex(payload);
        }
        log << "\n";
    }

    bool SendReply(int socket, WORD command, DWORD error, DWORD extended,
                   const std::vector<BYTE>& body, bool encipher) {
        std::vector<BYTE> sent = body;
        if (encipher && !body.empty()) {
            CPackage package;
            package.Pack(body.data(), body.size());
            sent = package.GetBuffer();
        }
        ReplyHeader reply;
        reply.command = command;
        reply.error = error;
        reply.extendedError = extended;
        reply.bodyLength = DWORD(sent.size());
        // The header and the body in one write, with the replies before it
        // that are still to go.
        (void)socket;
        BYTE header[Frame::headerSize];
        BuildReplyHeader(reply, header);
        m_replies.insert(m_replies.end(), header, header + sizeof header);
        m_replies.insert(m_replies.end(), sent.begin(), sent.end());
        return true;
    }

    // The script's parameter text (unescaped "^cnv_SECTION=N&" markers and
    // "key=value&" pairs) added to the block, into a section of the same
    // name when the block has one.
    static void MergeParameters(CParamBlock& parameters, const std::string& text) {
        static const std::string marker = "^cnv_";
        std::string section;
        size_t position = 0;
        while (position < text.size()) {
            size_t end = text.find('&', position);
            if (end == std::string::npos)
                end = text.size();
            const std::string pair = text.substr(position, end - position);
            position = end + 1;
            const size_t equals = pair.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = pair.substr(0, equals);
            if (key.compare(0, marker.size(), marker) == 0)
                section = key.substr(marker.size());
            else if (!section.empty())
                parameters.SetValue(section.c_str(), key.c_str(), pair.substr(equals + 1).c_str());
        }
    }

    std::vector<BYTE> ConfigReply(const Rule& rule) {
        std::vector<BYTE> body(1296, 0);
        PutU32(&body[0], 4711);
        for (size_t n = 0; n < rule.words.size() && n < 16; ++n)
            std::memcpy(&body[8 + n * 80], rule.words[n].c_str(),
                        std::min<size_t>(rule.words[n].size(), 79));
        const BYTE token[4] = {0xA1, 0xB2, 0xC3, 0xD4};
        std::memcpy(&body[1288], token, 4);
        CParamBlock parameters;
        parameters.SetValue("StrUpdates", "StrVersion", "7");
        parameters.SetValue("StrUpdates", "StrPhone", "555-0199");
        parameters.SetValue("StrTldEx", "FreeSiteRootUrl", "free.example.net");
        MergeParameters(parameters, rule.text);
        const std::string text = parameters.GetText();
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
        return body;
    }

    // The first half of a reply header, and the connection's end.
    bool HalfHeader(WORD command) {
        ReplyHeader reply;
        reply.command = command;
        BYTE header[Frame::headerSize] = {};
        BuildReplyHeader(reply, header);
        m_replies.insert(m_replies.end(), header, header + sizeof header / 2);
        return false;
    }

    // The upload server: what it holds of each handle, and its answer.
    bool AnswerChunk(int socket, const Rule& rule, const std::vector<BYTE>& header,
                     const std::vector<BYTE>& chunk) {
        ++m_chunksSeen;
        auto faultHere = [this](const Fault& fault, const char* kind) {
            return fault.kind == kind && (fault.chunk == m_chunksSeen || fault.chunk == 0);
        };
        std::string handle = Text(header.data(), 256);
        if (handle.empty() || !m_uploads.count(handle)) {
            handle = "H" + std::to_string(++m_handles);
            m_uploads[handle];
        }
        Upload& held = m_uploads[handle];
        // The bytes themselves matter only when they are stored at the end.
        const bool keep = !m_storeFolder.empty();
        const DWORD total = GetU32(&header[256]);
        const DWORD offset = GetU32(&header[272]);
        DWORD expected = DWORD(held.size);
        for (const Fault& fault : rule.faults) {
            if (faultHere(fault, "drop-at"))
                return false;
            if (faultHere(fault, "half"))
                return HalfHeader(23);
            if (faultHere(fault, "empty"))
                return SendReply(socket, 23, 0, 0, {}, false);
            if (faultHere(fault, "error")) {
                static const char text[] = "chunk refused";
                return SendReply(socket, 23, DWORD(fault.amount), 0,
                                 std::vector<BYTE>(text, text + sizeof text), false);
            }
        }
        if (offset <= held.size) {
            held.size = offset + GetU32(&header[264]);
            if (keep) {
                if (total <= Frame::maximumRequestPayload)
                    held.bytes.reserve(total);
                held.bytes.resize(offset);
                held.bytes.insert(held.bytes.end(), chunk.begin(), chunk.end());
            }
            expected = DWORD(held.size);
        }
        bool spoiled = false;
        for (const Fault& fault : rule.faults) {
            if (fault.chunk != m_chunksSeen && fault.chunk != 0)
                continue;
            if (fault.kind == "zero") {
                expected = 0;
            } else if (fault.kind == "spoil") {
                spoiled = true;
            } else if (fault.kind == "behind") {
                expected = expected > fault.amount ? DWORD(expected - fault.amount) : 0;
                held.size = expected;
                if (keep)
                    held.bytes.resize(expected);
            } else if (fault.kind == "ahead") {
                expected += 100;
            } else if (fault.kind == "past") {
                expected = total + 10;
            } else if (fault.kind == "handle") {
                handle = "H" + std::to_string(++m_handles);
                m_uploads[handle];
            }
        }
        std::vector<BYTE> reply(283, 0);
        std::memcpy(reply.data(), handle.c_str(), handle.size());
        PutU32(&reply[256], total);
        PutU32(&reply[272], expected);
        const bool complete = held.size == total && expected == total;
        PutU16(&reply[276], complete ? 1 : 0);
        // The reply is a chunk header: its bytes sum to 0xFF too.
        BYTE sum = 0;
        for (BYTE byte : reply)
            sum = BYTE(sum + byte);
        reply[282] = BYTE(~sum);
        if (spoiled) {
            // Bytes changed on the way: the sum no longer holds, and the
            // fields say something else.
            for (size_t i = 0; i < reply.size(); i += 3)
                reply[i] = BYTE(reply[i] ^ 0x5A);
        }
        if (complete && keep) {
            std::ofstream stored(m_storeFolder + "/upload.zip", std::ios::binary);
            stored.write(reinterpret_cast<const char*>(held.bytes.data()),
                         std::streamsize(held.bytes.size()));
        }
        if (complete)
            m_uploads.erase(handle); // a finished upload is the server's no more
        return SendReply(socket, 23, 0, 0, reply, false);
    }

    bool Answer(int socket, const std::string& address, const RequestHeader& request,
                const std::vector<BYTE>& identity, const std::vector<BYTE>& payload,
                const std::vector<BYTE>& chunk) {
        Log(address, request, identity, payload, chunk);
        const Rule* rule = Match(request.command, address);
        if (rule && rule->delay > 0) {
            Flush(); // the answers before this one are not held up
            std::this_thread::sleep_for(std::chrono::milliseconds(rule->delay));
        }
        const WORD command = request.command;
        if (!rule || rule->action == "echo") {
            CParamBlock block;
            DescribeRequest(request, identity, payload, block);
            const char* text = block.GetText();
            return SendReply(socket, command, 0, 0,
                             std::vector<BYTE>(text, text + block.GetTextLength()), true);
        }
        const std::string& action = rule->action;
        if (action == "drop")
            return false;
        if (action == "half-header")
            return HalfHeader(command);
        if (action == "claim-length") {
            // ParseReplyHeader refuses such a header, so it is written by hand.
            ReplyHeader reply;
            reply.command = command;
            BYTE header[Frame::headerSize] = {};
            BuildReplyHeader(reply, header);
            for (int i = 0; i < 4; ++i)
                header[10 + i] = BYTE(rule->number >> (24 - 8 * i));
            m_replies.insert(m_replies.end(), header, header + sizeof header);
            return false;
        }
        if (action == "error") {
            const std::string& text = rule->text;
            return SendReply(socket, command, rule->error, rule->extendedError,
                             std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1),
                             false);
        }
        if (action == "wrong-command")
            return SendReply(socket, WORD(command + 1), 0, 0, {}, false);
        if (action == "ok")
            return SendReply(socket, command, 0, 0, {}, false);
        if (action == "config")
            return SendReply(socket, command, 0, 0, ConfigReply(*rule), true);
        if (action == "params") {
            std::vector<BYTE> body(6, 0);
            for (size_t i = 0; i < rule->words.size(); ++i)
                PutU16(&body[2 * i], WORD(std::atoi(rule->words[i].c_str())));
            if (command == 43 || command == 46 || command == 48)
                body.resize(4);
            body.insert(body.end(), rule->text.begin(), rule->text.end());
            body.push_back(0);
            return SendReply(socket, command, 0, 0, body, true);
        }
        if (action == "record") {
            std::vector<BYTE> body = AccountRecord();
            body.resize(AccountBody::fixedSize, 0);
            if (!rule->text.empty()) {
                PutU16(&body[1626], 1);
                body.insert(body.end(), rule->text.begin(), rule->text.end());
                body.push_back(0);
            }
            return SendReply(socket, command, 0, 0, body, true);
        }
        if (action == "reserved") {
            std::vector<BYTE> body(4, 0);
            PutU16(&body[0], WORD(std::atoi(rule->words.at(0).c_str())));
            PutU16(&body[2], WORD(std::atoi(rule->words.at(1).c_str())));
            std::vector<BYTE> record = AccountRecord();
            record.resize(AccountBody::fixedSize, 0);
            body.insert(body.end(), record.begin(), record.end());
            return SendReply(socket, command, 0, 0, body, true);
        }
        if (action == "trial") {
            std::vector<BYTE> body(rule->text.begin(), rule->text.end());
            body.push_back(0);
            return SendReply(socket, command, 0, 0, body, true);
        }
        if (action == "status") {
            std::vector<BYTE> body(4, 0);
            PutU32(body.data(), DWORD(rule->number));
            return SendReply(socket, command, 0, 0, body, false);
        }
        if (action == "chunks")
            return AnswerChunk(socket, *rule, payload, chunk);
        return false;
    }

    std::vector<Rule> m_rules;
    // The connection and its replies not yet written.
    int m_socket = -1;
    std::vector<BYTE> m_replies;
    std::string m_logPath;
    std::string m_storeFolder;
    struct Upload {
        size_t size = 0;
        std::vector<BYTE> bytes;
    };
    std::map<std::string, Upload> m_uploads;
    unsigned m_chunksSeen = 0;
    unsigned m_handles = 0;
};

int Listen(const std::string& address, int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(uint16_t(port));
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof bound;
    if (listener < 0 || ::inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1 ||
        // Loopback only: the peer never answers the network.
        (ntohl(bound.sin_addr.s_addr) >> 24) != 127 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) ||
        ::listen(listener, 8) ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length)) {
        std::perror("hostpeer");
        return -1;
    }
    port = ntohs(bound.sin_port);
    return listener;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    const char* config = nullptr;
    const char* script = nullptr;
    std::string addresses = "127.0.0.1";
    std::string logPath;
    std::string storeFolder;
    bool discard = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = std::atoi(argv[i + 1]);
        else if (option == "--config")
            config = argv[i + 1];
        else if (option == "--script")
            script = argv[i + 1];
        else if (option == "--address")
            addresses = argv[i + 1];
        else if (option == "--log")
            logPath = argv[i + 1];
        else if (option == "--store")
            storeFolder = argv[i + 1];
        else if (option == "--discard")
            discard = std::string(argv[i + 1]) == "1";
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

    std::vector<pollfd> listeners;
    std::vector<std::string> names;
    std::istringstream list(addresses);
    for (std::string address; std::getline(list, address, ',');) {
        const int listener = Listen(address, port);
        if (listener < 0)
            return 1;
        listeners.push_back({listener, POLLIN, 0});
        names.push_back(address);
    }
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    ::sigaction(SIGTERM, &action, nullptr); // no SA_RESTART: poll returns on SIGTERM
    std::printf("%d\n", port);
    if (discard) {
        int discardPort = 0;
        const int listener = Listen(names.front(), discardPort);
        if (listener < 0)
            return 1;
        std::printf("%d\n", discardPort);
        std::thread([listener] {
            std::vector<char> sink(1 << 16);
            for (;;) {
                const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    continue;
                while (::recv(connection, sink.data(), sink.size(), 0) > 0) {
                }
                ::close(connection);
            }
        }).detach();
    }
    std::fflush(stdout);

    Peer peer(std::move(rules), logPath, storeFolder);
    while (!g_stop) {
        if (::poll(listeners.data(), listeners.size(), -1) <= 0)
            continue;
        for (size_t i = 0; i < listeners.size(); ++i) {
            if (!(listeners[i].revents & POLLIN))
                continue;
            const int connection = ::accept4(listeners[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            const int noDelay = 1; // every reply is awaited: it goes out at once
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
            peer.Serve(connection, names[i]);
            ::close(connection);
        }
    }
    for (const pollfd& listener : listeners)
        ::close(listener.fd);
    return 0;
}
