// The conversation frame: server lists, the configuration fetch, requests
// and replies, and the error reports. The account commands are in
// AccountCommands.cpp, the upload in SiteUpload.cpp.
#include "hostwizard/PellamSocket.h"

#include "hostwizard/IniSettings.h"
#include "hostwizard/Package.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

IMPLEMENT_DYNAMIC(CPellamSocket, CObject)

namespace {

// Replies are read in pieces of at most this many bytes.
constexpr size_t kPiece = 1024;
// The most handed to the socket in one send.
constexpr size_t kSendSlice = 64 * 1024;
constexpr UINT kHelpServerError = 34003;
// The first code of a recorded error. SetError stores these numbers and the report passes them on
// to the message, so changing one changes what the user sees.
constexpr LONG kErrorNoServerLists = 2023;
constexpr LONG kErrorConnect = 1051;
constexpr LONG kErrorEncrypt = 2038;
constexpr LONG kErrorUnpack = 2041;
constexpr LONG kErrorReplyLength = 1050;
constexpr LONG kErrorQuitting = 2088;

// Reads four bytes with the most significant first, whatever the processor's own order. The bytes
// 00 00 01 02 give 258.
DWORD GetU32(const BYTE* at) {
    return DWORD(at[0]) << 24 | DWORD(at[1]) << 16 | DWORD(at[2]) << 8 | DWORD(at[3]);
}

// The text of a fixed-width field, cut at its first NUL or at the width.
CString FieldText(const BYTE* at, size_t width) {
    // strnlen keeps the read inside the field, because a text that fills the whole width has no
    // NUL after it.
    return CString(reinterpret_cast<const char*>(at),
                   int(strnlen(reinterpret_cast<const char*>(at), width)));
}

// The longest body a reply to the command may carry.
DWORD MaximumReplyBody(WORD command) {
    // The limit is compared with the length in the reply header, which counts the body as it
    // travels. The trial reply therefore gets extra room for the envelope around its plain text.
    switch (command) {
    case Command::fileChunk:
        return ReplyLimit::chunk;
    case Command::postingStatus:
        return ReplyLimit::postingStatus;
    case Command::trialPublish:
        return ReplyLimit::trial + DWORD(Envelope::headerSize + Envelope::blockSize);
    default:
        return Frame::maximumReplyBody;
    }
}

// The shortest body a successful reply to the command carries when it
// decodes as the command's layout: its fixed fields and the terminating
// NUL of its text. 0 for the commands whose reply has no body.
size_t ShortestReplyBody(WORD command) {
    // ReceiveReply compares this with the body after unpacking, so the sizes are those of the
    // plain layout, without any envelope.
    switch (command) {
    case Command::wholeFile:
    case Command::closeAccount:
    case Command::updateAccount:
        return 0;
    case Command::fileChunk:
        return ChunkHeader::size;
    case Command::postingStatus:
        return ReplyLimit::postingStatus;
    case Command::serverConfig:
        return 0; // a configuration too short for its fields sends the fetch on
    case Command::ftpParameters:
    case Command::promoCode:
    case Command::createAccount:
        return 5;
    case Command::domains:
        return 7;
    default:
        return 1;
    }
}

} // namespace

// Adds the bytes as unsigned values, modulo 2^32. The three loops share the bytes and length
// variables: each takes what it can in its own step size and leaves the rest to the next, so no
// byte is counted twice or missed.
uint32_t ByteSum32(const BYTE* bytes, size_t length) {
    // Every chunk and the archive up to each resume point are summed, so the
    // sum takes many bytes at a time. Without the processor's own byte sums
    // it takes eight: the even and the odd bytes of a word go into 16-bit
    // lanes, which 256 words cannot overflow.
    constexpr uint64_t lanes = 0x00FF00FF00FF00FFull;
    // A lane grows by at most 255 per word, so 256 words reach 65280 at most, which still fits in
    // 16 bits. Raising this number much further would let one lane carry into its neighbour.
    constexpr size_t wordsPerRound = 256;
    uint32_t sum = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor sums them in one step.
    if (length >= 16) {
        // The sum of absolute differences against zero is the plain sum of the bytes. It yields
        // two 64-bit halves per block, each at most 8 * 255 = 2040, so the running total has ample
        // room.
        const __m128i zero = _mm_setzero_si128();
        __m128i total = zero;
        for (; length >= 16; bytes += 16, length -= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
            total = _mm_add_epi64(total, _mm_sad_epu8(block, zero));
        }
        uint64_t halves[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), total);
        sum += uint32_t(halves[0] + halves[1]);
    }
#endif
    // After the sixteen-byte loop at most one word is left here. Without that loop, this one
    // handles the bulk in rounds of up to 256 words.
    while (length >= 8) {
        const size_t words = std::min(length / 8, wordsPerRound);
        uint64_t even = 0;
        uint64_t odd = 0;
        for (size_t i = 0; i < words; ++i) {
            uint64_t word;
            // The copy allows any alignment of the input. The byte order of the loaded word does
            // not matter, since each of its bytes ends up in some lane and all lanes are added.
            std::memcpy(&word, bytes + 8 * i, sizeof word);
            even += word & lanes;
            odd += (word >> 8) & lanes;
        }
        // The lanes are emptied into the sum before the next round sets them back to zero. This is
        // what keeps the 256-word bound valid for inputs of any length.
        for (int lane = 0; lane < 4; ++lane)
            sum +=
                uint32_t((even >> (16 * lane)) & 0xFFFF) + uint32_t((odd >> (16 * lane)) & 0xFFFF);
        bytes += 8 * words;
        length -= 8 * words;
    }
    for (size_t i = 0; i < length; ++i)
        sum += bytes[i];
    return sum;
}

// Keeps the low eight bits of the full sum. The bytes 255, 255 and 3 add up to 513, which gives 1.
BYTE ByteSum8(const BYTE* bytes, size_t length) {
    return BYTE(ByteSum32(bytes, length));
}

// Besides dropping the hosts, this sets the walk back to the first slot, so NextServer starts from
// the top once the list is refilled.
void CServerList::Clear() {
    for (CString& host : hosts)
        host.Empty();
    enabled.fill(false);
    count = 0;
    index = 0;
}

// Ties the socket to its data model, which must outlive its use because the methods below reach
// the account, the settings and the status text through this pointer. The set flag makes the first
// EnsureServerInfo fetch the configuration.
void CPellamSocket::Initialize(CPellamData* data) {
    m_data = data;
    m_addresses.Clear();
    m_names.Clear();
    m_requests.Clear();
    m_port = 1065;
    m_needServerInfo = TRUE;
    ClearLastError();
}

void CPellamSocket::ClearLastError() {
    m_lastError = CSockErrorInfo();
}

// Makes sure the configuration has been fetched and leaves the socket disconnected, so the next
// request has to choose a server and connect anew. Old errors are cleared first so that a report
// cannot show one. Only a failed result is reported, and a recorded server refusal may turn into
// another result there, such as stay.
int CPellamSocket::OpenConnection() {
    ClearLastError();
    const int result = EnsureServerInfo();
    m_socket.Disconnect();
    if (result == Conversation::failed)
        return ReportError();
    return result;
}

// ---- server lists

void CPellamSocket::ReadOneList(const char* section, const char* countKey, const char* format,
                                CServerList& list) {
    // Fills the list from numbered keys starting at 0. A blank entry keeps its slot but stays
    // disabled, and the list's count is that of usable hosts, not the number in the settings. With
    // a total of 3 and an empty second entry, slots 0 and 2 are enabled and the count is 2.
    list.Clear();
    CIniSettings& ini = GetIniSettings();
    int count = ini.GetInt(section, countKey, 0);
    // The host and enabled arrays have a fixed number of slots, so a larger number in the settings
    // must not drive the loop past them.
    if (count > CServerList::size)
        count = CServerList::size;
    for (int n = 0; n < count; ++n) {
        CString key;
        key.Format(format, n);
        list.hosts[size_t(n)] = ini.GetString(section, key, "").Left(CServerList::hostWidth - 1);
        list.enabled[size_t(n)] = !list.hosts[size_t(n)].IsEmpty();
        list.count += list.enabled[size_t(n)] ? 1 : 0;
    }
}

// Reads each list from the settings once; later calls return at once and leave the position and
// the disabled hosts of the walk as they are.
void CPellamSocket::ReadServerLists() {
    if (m_addressesRead && m_namesRead)
        return;
    // Request servers come from a configuration reply, so the list starts empty here and is filled
    // by ApplyServerConfig.
    m_requests.Clear();
    if (!m_addressesRead) {
        ReadOneList("Server Addr", "Total Addr", "Add%d", m_addresses);
        m_addressesRead = TRUE;
    }
    if (!m_namesRead) {
        ReadOneList("Server Name", "Total Name", "Name%d", m_names);
        m_namesRead = TRUE;
    }
}

// Hands the socket's result on unchanged. NextServer and FetchFromList compare it with both
// SockResult and Conversation values, so constants of the same name in the two sets must stay
// equal.
int CPellamSocket::ConnectTo(const char* host) {
    CString status;
    status.Format("Connecting to server at %s...", host);
    m_data->SetStatusText(status);
    const int result = m_socket.ConnectServer(host, m_port);
    if (result == SockResult::failed)
        CopySocketError();
    m_data->SetStatusText("");
    return result;
}

// Continues the walk at the list's current slot and stops at the first host that connects, or at a
// result other than notDone. The index stays on that host, so a later call tries it again unless
// SkipServer has moved on. The stage is kept for the codes that NoServerLeft shows.
int CPellamSocket::NextServer(CServerList& list, int kind, WORD stage) {
    m_stage = stage;
    if (kind == addressList && list.count == 0)
        return Conversation::notDone;
    for (; list.index < CServerList::size; ++list.index) {
        const size_t at = size_t(list.index);
        if (!list.enabled[at])
            continue;
        const int result = ConnectTo(list.hosts[at]);
        if (result != SockResult::notDone) {
            // SkipServer needs to know which list the current host came from.
            m_currentList = kind;
            return result;
        }
        // A host that could not be reached is left out of any later walk over this list. The
        // list's count is not lowered with it.
        list.enabled[at] = false;
    }
    return Conversation::notDone;
}

int CPellamSocket::NextAddressServer() {
    return NextServer(m_addresses, addressList, Stage::addressList);
}

int CPellamSocket::NextNameServer() {
    return NextServer(m_names, nameList, Stage::nameList);
}

int CPellamSocket::NextRequestServer() {
    return NextServer(m_requests, requestList, Stage::requestList);
}

// Moves past the host in use after it dropped or garbled the conversation. If slot 2 was in use,
// the next walk starts at slot 3. The host stays enabled, unlike one that could not be reached,
// and the index stops at the list's size.
void CPellamSocket::SkipServer() {
    CServerList* list = m_currentList == addressList ? &m_addresses
                        : m_currentList == nameList  ? &m_names
                                                     : &m_requests;
    if (list->index < CServerList::size)
        ++list->index;
}

// ---- configuration

std::vector<BYTE> CPellamSocket::BuildConfigBody() {
    // Builds the plain body of the configuration request: the system block, the token and the
    // editor serial at fixed offsets, then the parameter text. SendRequest packs it afterwards.
    CAccountData& account = m_data->m_account;
    CParamBlock parameters;
    const char* section = "StrUpdates";
    parameters.SetValue(section, "StrVersion", m_data->m_stringVersion);
    parameters.SetInt(section, "StrCookieVer", 2);
    parameters.SetValue(section, "StrBuildInfo", GetBuildInfo());
    parameters.SetValue(section, "StrPromoDomPlanCap", "PROMO_DOMAIN_DISC_1");
    parameters.SetValue(section, "StrPromoMonPlanCap", "PROMO_MONTHLY_DISC_1,PROMO_DOMAIN_DISC_2");
    parameters.SetValue(section, "StrPubIdent", account.m_publisherIdentity);
    const char* text = parameters.GetText();
    const size_t textLength = text ? std::strlen(text) : 0;
    // The buffer starts out zeroed, which supplies the endings: the parameter text is followed by
    // two zero bytes, and unused bytes of the serial field stay zero.
    std::vector<BYTE> body(ServerConfig::paramOffset + textLength + 2, 0);
    account.FillSystemBlock(body.data());
    std::memcpy(&body[ServerConfig::tokenOffset], account.m_serverToken, 4);
    // Cutting the serial one character short of its field keeps at least one zero byte between it
    // and the parameter text.
    const CString serial = account.m_editorSerial.Left(
        int(ServerConfig::paramOffset - ServerConfig::serialOffset - 1));
    std::memcpy(&body[ServerConfig::serialOffset], serial.GetString(), size_t(serial.GetLength()));
    if (textLength)
        std::memcpy(&body[ServerConfig::paramOffset], text, textLength);
    return body;
}

// Fails only when both lists are empty, since either one is enough to find a server. The error is
// recorded but not shown; OpenConnection reports it.
int CPellamSocket::PrepareServerLists() {
    m_socket.Disconnect();
    ReadServerLists();
    if (m_addresses.count == 0 && m_names.count == 0)
        return SetError(FALSE, 1, "find server name addresses in the configuration file",
                        kErrorNoServerLists, 2);
    return Conversation::done;
}

// Asks the servers of one list in turn until one gives a usable configuration. The flag
// choiceEnded tells the caller that the result came from choosing a server, for instance because
// the list ran out, and not from a conversation with one.
int CPellamSocket::FetchFromList(int (CPellamSocket::*next)(), const std::vector<BYTE>& body,
                                 std::vector<BYTE>& reply, bool& choiceEnded) {
    choiceEnded = false;
    for (;;) {
        int result = (this->*next)();
        if (result != SockResult::done) {
            choiceEnded = true;
            return result;
        }
        result = SendRequest(Command::serverConfig, body.data(), body.size(), TRUE);
        // SendBytes has already skipped the server, so going round the loop picks the next one
        // instead of repeating this one.
        if (result == Conversation::notDone) {
            m_socket.Disconnect();
            continue;
        }
        if (result != Conversation::done) {
            m_socket.Disconnect();
            return result;
        }
        DWORD error = 0;
        DWORD extended = 0;
        CString message;
        // The expected length of -1 accepts a body of any size, because the parameter text at its
        // end varies.
        result = ReceiveReply(Command::serverConfig, error, extended, message, -1, reply, TRUE);
        m_socket.Disconnect();
        if (result == Conversation::notDone)
            continue;
        if (result == Conversation::failed)
            return result;
        // The same result covers two cases. With no error code the receive was stopped and there
        // is nothing to report. With one, the server refused, and its text and codes are recorded
        // as kind 3 so that ReportError leads to ShowServerError.
        if (result == Conversation::stay) {
            if (error == 0)
                return Conversation::stay;
            return SetError(FALSE, 3, message, LONG(error), LONG(extended));
        }
        // A reply too short for its fields, or naming no request server, does not count.
        if (reply.size() < ServerConfig::replyParamOffset ||
            reply[ServerConfig::replyHostsOffset] == 0) {
            SkipServer();
            continue;
        }
        // From here on the reply holds at least replyParamOffset bytes. EnsureServerInfo relies on
        // that when it subtracts this offset from the size.
        return Conversation::done;
    }
}

int CPellamSocket::FetchServerConfig(std::vector<BYTE>& reply) {
    m_stage = Stage::serverConfig;
    // One body serves both lists, as nothing in it depends on the server asked.
    const std::vector<BYTE> body = BuildConfigBody();
    m_socket.Init(m_data->m_sendTimeout, m_data->m_receiveTimeout, m_data);
    bool choiceEnded = false;
    const int result = FetchFromList(&CPellamSocket::NextAddressServer, body, reply, choiceEnded);
    // The name list is tried only when the address list ran out of servers. A configuration
    // received, a refusal, a stop or a failure all end the fetch here.
    if (!choiceEnded || result != Conversation::notDone)
        return result;
    const int named = FetchFromList(&CPellamSocket::NextNameServer, body, reply, choiceEnded);
    if (choiceEnded) {
        // No name server answered either.
        SetError(FALSE, 2, "connect to server", kErrorConnect);
    }
    return named;
}

// Takes over the request servers, the token and the account number. The token is copied as raw
// bytes, just as BuildConfigBody sends it back, while the account number is read with its high
// byte first.
void CPellamSocket::ApplyServerConfig(const std::vector<BYTE>& reply) {
    if (reply[ServerConfig::replyHostsOffset] != 0) {
        m_requests.count = 0;
        for (int n = 0; n < CServerList::size; ++n) {
            const size_t at = size_t(n);
            m_requests.hosts[at] =
                FieldText(&reply[ServerConfig::replyHostsOffset + at * ServerConfig::hostWidth],
                          ServerConfig::hostWidth);
            m_requests.enabled[at] = !m_requests.hosts[at].IsEmpty();
            m_requests.count += m_requests.enabled[at] ? 1 : 0;
        }
    }
    std::memcpy(m_data->m_account.m_serverToken, &reply[ServerConfig::replyTokenOffset], 4);
    // From now on SkipServer moves along the request servers, not along the list that supplied the
    // configuration.
    m_currentList = requestList;
    m_data->m_account.m_accountNumber = GetU32(reply.data());
}

// Makes up to two passes for a configuration. A stop ends it after the first pass, and only a
// complete reply is applied to the account and the request list.
int CPellamSocket::GetServerInfo(std::vector<BYTE>& reply) {
    int result = PrepareServerLists();
    if (result != Conversation::done)
        return result;
    m_data->SetStatusText("Getting server information...");
    result = FetchServerConfig(reply);
    if (result != Conversation::done && result != Conversation::stay) {
        result = PrepareServerLists();
        if (result == Conversation::done) {
            result = FetchServerConfig(reply);
            // With the second pass over, running out of servers becomes a failure, because
            // OpenConnection reports nothing for notDone.
            if (result == Conversation::notDone)
                result = Conversation::failed;
        }
    }
    if (result == Conversation::done)
        ApplyServerConfig(reply);
    m_data->SetStatusText("");
    return result;
}

// Stands in for the sheet's own notice when there is no wizard. Both texts may be null; without an
// address only the notice is shown.
void ShowConfigurationBox(const char* text, const char* address, BOOL error) {
    CString notice(text ? text : "");
    if (address)
        notice += CString("\n\n") + address;
    ShowMessageBox(notice, MB_OK | (error ? MB_ICONSTOP : MB_ICONINFORMATION), 0);
}

// Applies the parameter text of a configuration reply: first the notice, which may end the run,
// then the shared page values and the company texts. Nothing after the notice is applied when the
// action is 2.
int CPellamSocket::CheckForDllUpdate(const char* text) {
    CParamBlock block;
    block.Parse(text);
    const int action = block.GetInt("DllUpdate", "Action");
    if (action == 1 || action == 2) {
        // The configuration message: the notice and where to read more.
        const char* message = block.GetValue("DllUpdate", "Msg");
        const char* address = block.GetValue("DllUpdate", "Url");
        const char* caption = block.GetValue("DllUpdate", "UrlDesc");
        if (IWizardHost* wizard = m_data->GetWizard())
            wizard->ShowConfigurationMessage(message ? message : "", address ? address : "",
                                             caption ? caption : "", action == 2);
        else
            ShowConfigurationBox(message, address, action == 2);
        // Action 1 only informs and the run goes on. Action 2 stops it, and the flag makes
        // ReportError stay silent, since the user has just seen the reason.
        if (action == 2) {
            m_mustUpdate = TRUE;
            return Conversation::failed;
        }
    }
    CWizardShared& shared = GetWizardShared();
    // A missing or empty value leaves the earlier list in place. The same holds for the free site
    // address below.
    const char* extra = block.GetValue("StrTldEx", "StrTldExList");
    if (extra && *extra)
        SetExtraTldList(extra);
    const char* freeRoot = block.GetValue("StrTldEx", "FreeSiteRootUrl");
    if (freeRoot && *freeRoot)
        shared.freeSiteRootUrl = freeRoot;
    // A reply without a list leaves no list behind.
    SetPromoFlags(block.GetValue("StrPromo", "StrPromoList"));
    // The promotion code settings are cleared before they are read, so a reply that does not
    // enable them leaves no message or default code from an earlier one.
    shared.collectPromoCode = false;
    shared.showPromoBitmaps = false;
    shared.promoCodeMessage.Empty();
    shared.promoCodeDefault.Empty();
    const char* collect = block.GetValue("StrPromo", "StrCollectPromoCode");
    if (collect && CString(collect).CompareNoCase("ENABLED") == 0) {
        shared.collectPromoCode = true;
        const char* message = block.GetValue("StrPromo", "StrPromoCodeMsg");
        const char* code = block.GetValue("StrPromo", "StrPromoCodeDefault");
        const char* bitmaps = block.GetValue("StrPromo", "StrPromoShowBitmaps");
        shared.promoCodeMessage = message ? message : "";
        shared.promoCodeDefault = code ? code : "";
        shared.showPromoBitmaps = bitmaps && std::strcmp(bitmaps, "1") == 0;
    }
    const char* version = block.GetValue("StrUpdates", "StrVersion");
    // The company texts are replaced as a set and only under a version that reads as a nonzero
    // number; a missing, zero or non-numeric version keeps the present ones. Within the set, a
    // missing key empties its member.
    if (version && std::atoi(version) != 0) {
        auto take = [&](const char* key, CString& member) {
            const char* value = block.GetValue("StrUpdates", key);
            member = value ? value : "";
        };
        // BuildConfigBody sends this version with the next request, so it must change together
        // with the texts below.
        m_data->m_stringVersion = version;
        take("StrPhone", m_data->m_phone);
        take("StrSupportTopLine", m_data->m_supportLine1);
        take("StrFax", m_data->m_fax);
        take("StrAddr1", m_data->m_address1);
        take("StrAddr2", m_data->m_address2);
        take("StrCity", m_data->m_city);
        take("StrState", m_data->m_state);
        take("StrZip", m_data->m_zip);
        take("StrEnableOffers", m_data->m_enableOffers);
        take("StrSupportEmail", m_data->m_supportEmail);
        // Unlike the texts above, an empty domain list does not replace the one in use.
        const char* tlds = block.GetValue("StrUpdates", "StrTlds");
        if (tlds && *tlds)
            SetTldList(tlds);
    }
    return Conversation::done;
}

// Fetches and applies the configuration unless that has already succeeded. The flag is lowered
// only after the parameters were accepted, so a failure, a stop or a notice that ends the run
// makes the next call fetch again.
int CPellamSocket::EnsureServerInfo() {
    if (!m_needServerInfo) {
        m_data->SetStatusText("");
        return Conversation::done;
    }
    ReadServerLists();
    std::vector<BYTE> reply;
    int result = GetServerInfo(reply);
    if (result != Conversation::done)
        return result;
    // The parameter text must end inside the reply to be read.
    const BYTE* text = reply.data() + ServerConfig::replyParamOffset;
    const size_t room = reply.size() - ServerConfig::replyParamOffset;
    // The parser takes a NUL-terminated text, which the reply need not contain. The copy ends at
    // the first NUL or at the end of the reply and adds its own terminator.
    const std::string parameters(reinterpret_cast<const char*>(text),
                                 strnlen(reinterpret_cast<const char*>(text), room));
    result = CheckForDllUpdate(parameters.c_str());
    if (result == Conversation::done)
        m_needServerInfo = FALSE;
    return result;
}

// ---- framing

void CPellamSocket::CopySocketError() {
    m_lastError = m_socket.GetErrorInfo();
}

// Sends the data in slices of at most 64 KB. For 150000 bytes these are 65536, 65536 and 18928.
// MSG_MORE tells the system that more data follows; it is set on the first two, and on the last
// only if the caller announces more.
int CPellamSocket::SendBytes(const void* data, size_t length, bool moreFollows) {
    const auto* bytes = static_cast<const BYTE*>(data);
    m_bytesHanded = 0;
    while (length > 0) {
        // Each slice is one send with its own time-out, so that a slow link
        // is judged by how long one slice stalls, not by the whole request.
        const int slice = int(std::min(length, kSendSlice));
        const int result =
            m_socket.Send(bytes, slice, moreFollows || size_t(slice) < length ? MSG_MORE : 0);
        // Counted before the result is looked at, so the part of a slice that left before a
        // time-out or failure is included.
        m_bytesHanded += size_t(m_socket.GetLastSent());
        // The server is skipped here, which lets callers answer notDone simply by choosing a
        // server again.
        if (result == SockResult::notDone) {
            SkipServer();
            return Conversation::notDone;
        }
        if (result == SockResult::failed) {
            CopySocketError();
            return Conversation::failed;
        }
        if (result != SockResult::done)
            return result;
        bytes += slice;
        length -= size_t(slice);
    }
    return Conversation::done;
}

// Packs the account's identity into the request prefix and appends it to the request. If the
// identity cannot be packed the result is stay with no error recorded; a failure to encrypt is
// recorded for a later report.
int CPellamSocket::AppendHeader(WORD command, DWORD payloadLength, std::vector<BYTE>& request) {
    BYTE identity[Identity::size] = {};
    if (!m_data->m_account.PackIdentity(identity))
        return Conversation::stay;
    const bool packed =
        AppendRequestPrefix(command, payloadLength, identity, sizeof identity, request);
    // The identity never outlives the envelope made of it.
    std::memset(identity, 0, sizeof identity);
    if (!packed)
        return SetError(FALSE, 1, "encrypt data", kErrorEncrypt, 1);
    return Conversation::done;
}

// Sends the prefix alone, for a payload that follows separately. The length given must be that of
// the payload as it will be sent. The buffer is wiped whether or not the send succeeded.
int CPellamSocket::SendHeader(WORD command, DWORD payloadLength) {
    std::vector<BYTE> request;
    int result = AppendHeader(command, payloadLength, request);
    if (result == Conversation::done)
        result = SendBytes(request.data(), request.size());
    std::fill(request.begin(), request.end(), BYTE(0));
    return result;
}

int CPellamSocket::SendRequest(WORD command, const void* data, size_t length, BOOL encipher) {
    m_stage = Stage::sendRequest;
    CPackage package;
    // Without data the package stays empty, and the request is just a header that announces a
    // payload of length 0.
    if (data && length) {
        package.SetFlags(encipher ? 0 : Envelope::notEnciphered);
        if (!package.Pack(data, length))
            return SetError(FALSE, 1, "encrypt data", kErrorEncrypt, 3);
    }
    m_data->SetStatusText("Sending request data.");
    // The request header, the identity and the payload leave in one send.
    std::vector<BYTE> request;
    // The header announces the length of the packed envelope, not of the plain data, because that
    // is what follows on the wire.
    int result = AppendHeader(command, DWORD(package.GetLength()), request);
    if (result == Conversation::done) {
        request.insert(request.end(), package.GetBuffer().begin(), package.GetBuffer().end());
        result = SendBytes(request.data(), request.size());
    }
    // Sent envelopes are not kept.
    std::fill(request.begin(), request.end(), BYTE(0));
    m_data->SetStatusText("");
    return result;
}

// Fills the whole buffer or reports why it could not. A length of 2500 is read as 1024, 1024 and
// 452 bytes. Any short piece ends the read, and the status tells a failure from a stop; everything
// else skips the server and returns notDone so that another can be tried.
int CPellamSocket::ReceiveExact(void* buffer, size_t length) {
    auto* bytes = static_cast<BYTE*>(buffer);
    while (length > 0) {
        const int piece = int(std::min(length, kPiece));
        int status = 0;
        const int received = m_socket.ReceiveBlock(bytes, piece, 0, status);
        if (received != piece) {
            if (status == SockResult::failed) {
                CopySocketError();
                return Conversation::failed;
            }
            if (status == SockResult::stopped)
                return Conversation::stay;
            SkipServer();
            return Conversation::notDone;
        }
        bytes += piece;
        length -= size_t(piece);
    }
    return Conversation::done;
}

// Reads one reply and checks it against its command. An expected value of 0 drops the body, a
// negative one accepts any length, and a positive one asks for exactly that many plain bytes, or
// at most that many for a trial publish. The buffer is filled only when a body is handed over.
int CPellamSocket::ReceiveReply(WORD command, DWORD& error, DWORD& extended, CString& message,
                                long expected, std::vector<BYTE>& buffer, BOOL enciphered) {
    m_stage = Stage::receiveReply;
    m_data->SetStatusText("Waiting for reply from server.");
    // The steps run in a lambda so that each early return still reaches the lines below that clear
    // the status text.
    const int result = [&]() -> int {
        BYTE bytes[Frame::headerSize];
        int step = ReceiveExact(bytes, sizeof bytes);
        if (step != Conversation::done)
            return step;
        ReplyHeader header;
        const bool lengthFits = ParseReplyHeader(bytes, header);
        if (!lengthFits || header.command != command) {
            // Another command's reply, or a length past every reply of the protocol.
            SkipServer();
            return Conversation::notDone;
        }
        // Set as soon as the header is accepted. Callers that get stay use the error code to tell
        // a refusal by the server from a stopped receive, so they must set it to 0 before the
        // call.
        error = header.error;
        extended = header.extendedError;
        // Replies of a fixed size are held to it before anything is allocated.
        if (header.error == 0 && header.bodyLength > MaximumReplyBody(command)) {
            SkipServer();
            return Conversation::notDone;
        }
        std::vector<BYTE> body(header.bodyLength);
        if (header.bodyLength) {
            step = ReceiveExact(body.data(), body.size());
            if (step != Conversation::done)
                return step;
        }
        // An error reply carries its message as plain text, so it is taken before any unpacking.
        // The search for a NUL keeps the conversion to a string from reading past the body.
        if (header.error != 0) {
            const void* end = body.empty() ? nullptr : std::memchr(body.data(), 0, body.size());
            if (body.empty())
                message.Empty();
            else if (!end)
                message = "missing error message";
            else
                message = reinterpret_cast<const char*>(body.data());
            return Conversation::stay;
        }
        if (enciphered && !body.empty()) {
            CPackage package;
            if (!package.Unpack(body.data(), body.size()))
                return SetError(FALSE, 1, "receive data from server", kErrorUnpack);
            // From here the body holds the plain bytes, and the length checks below apply to
            // these.
            body.assign(package.GetPlainData(), package.GetPlainData() + package.GetPlainLength());
        }
        // A reply too short for its command's layout (its body dropped or
        // cut on the way) is no answer: going by it would report a success
        // the server never gave.
        if (expected != 0 && body.size() < ShortestReplyBody(command))
            return SetError(FALSE, 2, "receive data from server", kErrorReplyLength);
        // The body has been read although it is not wanted; left unread, it would be taken for the
        // header of the next reply on this connection.
        if (expected == 0)
            return Conversation::done;
        if (expected < 0) {
            buffer = std::move(body);
            return Conversation::done;
        }
        // Reached only for commands whose shortest reply is 0, since the check above refuses an
        // empty body for the others. The caller's buffer is left as it was.
        if (body.empty())
            return Conversation::done;
        const bool fits = command == Command::trialPublish ? body.size() <= size_t(expected)
                                                           : body.size() == size_t(expected);
        if (!fits)
            return SetError(FALSE, 2, "receive data from server", kErrorReplyLength);
        buffer = std::move(body);
        return Conversation::done;
    }();
    if (result == Conversation::done)
        m_data->SetStatusText("Reply complete.");
    m_data->SetStatusText("");
    return result;
}

// ---- errors

int CPellamSocket::SetError(BOOL report, int kind, const char* text, LONG code, LONG second,
                            LONG third, LONG fourth) {
    // The kind decides how ReportError shows the error: 1 as an application error, 2 as a
    // communication error and 3 as a server refusal. For kind 3 the operation holds the server's
    // message and the first two codes are its error and extended error.
    m_lastError.kind = kind;
    m_lastError.operation = text ? text : "";
    m_lastError.codes[0] = code;
    m_lastError.codes[1] = second;
    m_lastError.codes[2] = third;
    m_lastError.codes[3] = fourth;
    return report ? ReportError() : Conversation::failed;
}

void ShowCommunicationError(CPellamData& data, const char* operation, LONG code1, LONG code2,
                            LONG code3, LONG code4) {
    IWizardHost* wizard = data.GetWizard();
    // Without a sheet there is nowhere to show the details, so a general application error takes
    // their place and the codes passed in are not shown.
    if (!wizard) {
        ShowApplicationError(kContinueOperation, 2047, 0, 0, 0);
        return;
    }
    GetIniSettings().WriteString("Socket", "DontPreLoad", "");
    CString text;
    // When the account already exists on the server, the user needs a different text from the
    // general one. The placeholders of both texts must match the arguments in number, order and
    // type.
    if ((data.GetType() == 1 || data.GetType() == 6) && wizard->IsAccountCreated()) {
        CString format = GetWizardString(WizardString::createdNotUploaded);
        format += GetWizardString(WizardString::createdNotUploadedSteps);
        text.Format(format, GetWizardAppName(), operation, GetWizardAppName(), code1, code2, code3,
                    code4);
    } else {
        text.Format(GetWizardString(WizardString::communicationError), GetWizardAppName(),
                    operation, (const char*)data.m_commErrorAction, code1, code2, code3, code4);
    }
    wizard->ShowCommunicationMessage(text);
}

// Shows the recorded error according to its kind and returns how the conversation goes on. Kinds 1
// and 2 give failed, while a server refusal gives whatever ShowServerError decides for its code.
// An empty record shows nothing.
int CPellamSocket::ReportError() {
    if (m_mustUpdate)
        return Conversation::failed;
    // Working on a copy keeps the texts and codes unchanged while a message is open, even if
    // m_lastError is replaced meanwhile.
    const CSockErrorInfo error = m_lastError;
    switch (error.kind) {
    case 1:
        ShowApplicationError(error.operation, error.codes[0], error.codes[1], error.codes[2],
                             error.codes[3]);
        return Conversation::failed;
    case 2:
        ShowCommunicationError(*m_data, error.operation, error.codes[0], error.codes[1],
                               error.codes[2], error.codes[3]);
        return Conversation::failed;
    case 3:
        return ShowServerError(error.codes[0], error.codes[1], error.operation);
    default:
        return Conversation::failed;
    }
}

// Shows the error at once without recording it. The second code is the stage last entered and the
// fourth tells whether the socket timed out.
int CPellamSocket::NoServerLeft(const char* operation, LONG code) {
    ShowCommunicationError(*m_data, operation, code, m_stage, 0, m_socket.HasTimedOut());
    return Conversation::failed;
}

// Turns a server's error code into a message and into the result that steers the caller. Choices
// the user can correct, such as a name in use, give stay; code 21 gives notDone, and the email
// checks can give correctEmail or even done.
int CPellamSocket::ShowServerError(LONG code, LONG extended, const char*) {
    auto communication = [&](LONG shownCode, int result) {
        ShowCommunicationError(*m_data, "communicate to server", shownCode, 0, 0, 0);
        return result;
    };
    auto box = [&](const CString& message, int result, UINT style = MB_OK | MB_ICONERROR) {
        ShowMessageBox(message, style, kHelpServerError);
        return result;
    };
    CString message;
    switch (code) {
    case 1:
    case 2:
    case 3:
        // The shown numbers run parallel to the server's: 1 becomes 1016, 2 becomes 1017 and 3
        // becomes 1018. A code added to this group must keep the run unbroken.
        return communication(1016 + (code - 1), Conversation::failed);
    case 4:
        return box("Unsupported client version", Conversation::failed);
    case 5:
        return communication(1019, Conversation::stay);
    case 7:
        return communication(1020, Conversation::stay);
    case 8:
        return communication(1021, Conversation::stay);
    case 12:
        return communication(1023, Conversation::stay);
    case 13:
        return communication(1024, Conversation::stay);
    case 23:
        return communication(1034, Conversation::stay);
    case 6:
        message.Format("The site name you have chosen: http://%s\nis already in use; please pick "
                       "another site name and try again.",
                       (const char*)m_data->m_account.m_displayName);
        return box(message, Conversation::stay);
    case 9:
        return box("Access to your account is temporarily blocked because someone attempted to "
                   "access it using the wrong password too many times in a row. The reason we do "
                   "this is to prevent others from trying to gain access to your account by "
                   "repeatedly guessing passwords. Wait 10 minutes and then try again. If the "
                   "problem persists, press F1 for information on contacting Technical Support to "
                   "remedy the situation.",
                   Conversation::stay);
    case 10:
        message.Format("The site name \"%s\" is not available. Please enter another site name.",
                       (const char*)m_data->m_account.GetSiteName());
        return box(message, Conversation::stay);
    case 11:
        // The escape \x92 is the curved apostrophe of Windows code page 1252. A hex escape takes
        // in all hex digits that follow, so it ends properly here only because the next letter is
        // t.
        return box(CString(GetWizardString(WizardString::passwordIncorrect)) +
                       "\n\nIf you don\x92t know your password, or if you are certain\nthat "
                       "you have entered it correctly, please contact technical support \nto help "
                       "remedy the situation.",
                   Conversation::stay);
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        // Works like the first group: 14 is shown as 1025 and 20 as 1031.
        return communication(1025 + (code - 14), Conversation::failed);
    case 22:
        return communication(1033, Conversation::failed);
    case 21:
        // This code shows no message; the server is passed over and the caller may go on with the
        // next one.
        SkipServer();
        return Conversation::notDone;
    case 24:
        return box("The voucher number you have entered is not valid, has already been used, or "
                   "has expired.  If you are sure that you have entered it correctly and that it "
                   "hasn't expired, press F1 for information on contacting Technical Support to "
                   "remedy the situation.",
                   Conversation::stay);
    case 25:
        message.Format("The domain name you have chosen: %s\nis already in use; please pick "
                       "another domain name and try again.",
                       (const char*)m_data->m_account.m_displayName);
        return box(message, Conversation::stay);
    case 26:
        return box(CString(GetWizardString(WizardString::oneFreeSite)) +
                       GetWizardString(WizardString::oneFreeSiteUpgrade),
                   Conversation::stay);
    case 27:
    case 28:
    case 29:
    case 34:
        // These codes end the step without a message from here.
        return Conversation::failed;
    case 30:
        if (ShowMessageBox("Unable to verify your email address.  Please click \"Cancel\" to "
                           "re-enter your email address or click \"OK\" to continue.",
                           MB_OKCANCEL | MB_ICONWARNING, kHelpServerError) != IDOK)
            return Conversation::correctEmail;
        // The user chose to go on with an unverified address. It is marked as not valid and the
        // refusal counts as done, so the caller continues.
        m_data->m_account.m_emailValid = 0;
        return Conversation::done;
    case 31:
        return box("Unable to verify your email address.  Please re-enter your email address.",
                   Conversation::correctEmail);
    case 32:
        message.Format("The %s was unable to monitor your web site publishing progress.  If you "
                       "still are unable to access your web site within 10 minutes, please "
                       "contact technical support.",
                       GetWizardAppName());
        return box(message, Conversation::stay);
    case 33:
        message.Format("The %s was unable to complete the web site publishing process.  Please "
                       "perform Update Site to re-send your web site to %s.\nServer error code %d",
                       (const char*)m_data->m_serverName, (const char*)m_data->m_serverName, 33);
        return box(message, Conversation::stay);
    default:
        // A code without a case of its own is shown as it came, together with the extended error,
        // which the other messages leave out.
        message.Format("\r\nOut-of-Range Error = %ld, ExtError = %ld", code, extended);
        ShowMessageBox(message, MB_OK, 0);
        return Conversation::failed;
    }
}
