// The client side of the hosting protocol: the server lists and the
// configuration fetch, the one-request-one-reply conversation with its
// fail-over from server to server, the error reports, the account commands
// and the chunked site upload. Every call runs on the wizard's user-interface
// thread; the socket underneath pumps the interface while it waits.
#pragma once

#include "hostwizard/AsyncSock.h"
#include "hostwizard/EnvelopesAhead.h"
#include "hostwizard/MessageFrame.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

class CPellamData;
class CParamBlock;
class IWizardProgress;

// Result codes every conversation answers with.
namespace Conversation {
inline constexpr int notDone = 0;
inline constexpr int done = 1;
inline constexpr int correctEmail = 9;
inline constexpr int stay = 10;
inline constexpr int failed = 11;
inline constexpr int accountClosed = 12;
inline constexpr int noDomains = 14;
} // namespace Conversation

// Command numbers.
namespace Command {
inline constexpr WORD wholeFile = 9;
inline constexpr WORD fileChunk = 23;
inline constexpr WORD closeAccount = 31;
inline constexpr WORD postingStatus = 35;
inline constexpr WORD serverConfig = 41;
inline constexpr WORD ftpParameters = 43;
inline constexpr WORD verifyExisting = 44;
inline constexpr WORD domains = 45;
inline constexpr WORD createAccount = 46;
inline constexpr WORD promoCode = 48;
inline constexpr WORD trialPublish = 49;
inline constexpr WORD updateAccount = 50;
inline constexpr WORD verifyNew = 51;
} // namespace Command

// Stage codes reported with communication errors.
namespace Stage {
inline constexpr WORD serverConfig = 0;
inline constexpr WORD addressList = 2;
inline constexpr WORD requestList = 3;
inline constexpr WORD sendRequest = 4;
inline constexpr WORD sendFile = 5;
inline constexpr WORD receiveReply = 6;
inline constexpr WORD nameList = 9;
inline constexpr WORD sendChunk = 10;
} // namespace Stage

// The chunk header of the upload, as it travels (283 bytes).
namespace ChunkHeader {
inline constexpr size_t size = 283;
inline constexpr size_t handleWidth = 256;
inline constexpr size_t totalLengthOffset = 256;
inline constexpr size_t runningSumOffset = 260;
inline constexpr size_t lengthOffset = 264;
inline constexpr size_t chunkSumOffset = 268;
inline constexpr size_t offsetOffset = 272;
inline constexpr size_t lastFlagOffset = 276;
inline constexpr size_t reservedOffset = 278;
inline constexpr size_t checkOffset = 282;
} // namespace ChunkHeader

// Sizes of the configuration request and reply.
namespace ServerConfig {
inline constexpr size_t tokenOffset = 296;
inline constexpr size_t serialOffset = 300;
inline constexpr size_t paramOffset = 588;
inline constexpr size_t replyHostsOffset = 8;
inline constexpr size_t hostWidth = 80;
inline constexpr size_t replyTokenOffset = 1288;
inline constexpr size_t replyParamOffset = 1296;
} // namespace ServerConfig

// The longest reply each fixed-size command may claim; longer ones are a
// transport failure before anything is allocated.
namespace ReplyLimit {
inline constexpr DWORD chunk = ChunkHeader::size;
inline constexpr DWORD trial = 260;
inline constexpr DWORD postingStatus = 4;
} // namespace ReplyLimit

uint32_t ByteSum32(const BYTE* bytes, size_t length);
BYTE ByteSum8(const BYTE* bytes, size_t length);

// One list of servers: 16 host texts with their enabled flags.
struct CServerList {
    static constexpr int size = 16;
    static constexpr int hostWidth = 80;
    std::array<CString, size> hosts;
    std::array<bool, size> enabled{};
    int count = 0;
    int index = 0;
    void Clear();
};

class CPellamSocket : public CObject {
    DECLARE_DYNAMIC(CPellamSocket)
public:
    // Which list the last server came from.
    enum ListKind { addressList = 1, nameList = 2, requestList = 3 };

    CPellamSocket() = default;
    ~CPellamSocket() override = default;

    void Initialize(CPellamData* data);
    int OpenConnection();

    // ---- account commands
    int VerifySiteName();
    int GetDomains(CParamBlock& answer);
    int ValidatePromoCode(CParamBlock& request, CParamBlock& answer);
    int RequestFtpParameters(CParamBlock& answer);
    void UpdateFtpParameters(const char* text);
    int CreateAccount(CString& message, int& returnCode, const char* billedNow, BOOL freeAccount);
    int SendAccountChanges();
    int SendAccountUpdate();
    int UpdateAccount();
    int PublishTrialSite();
    int CloseAccount();
    int GetPostingStatus();

    // ---- site upload
    int UploadSite(IWizardProgress* progress);

    CAsyncSock& GetSocket() { return m_socket; }
    UINT m_port = 1065;
    BOOL m_needServerInfo = TRUE;
    BOOL m_mustUpdate = FALSE;
    WORD m_stage = 0;
    int m_currentList = 0;
    CSockErrorInfo m_lastError;
    CServerList m_addresses;
    CServerList m_names;
    CServerList m_requests;

private:
    friend class CPellamSocketTest;

    // ---- server lists and configuration
    int EnsureServerInfo();
    int GetServerInfo(std::vector<BYTE>& reply);
    int PrepareServerLists();
    void ReadServerLists();
    void ReadOneList(const char* section, const char* countKey, const char* format,
                     CServerList& list);
    int FetchServerConfig(std::vector<BYTE>& reply);
    int FetchFromList(int (CPellamSocket::*next)(), const std::vector<BYTE>& body,
                      std::vector<BYTE>& reply, bool& choiceEnded);
    void ApplyServerConfig(const std::vector<BYTE>& reply);
    int CheckForDllUpdate(const char* text);
    std::vector<BYTE> BuildConfigBody();
    int NextAddressServer();
    int NextNameServer();
    int NextRequestServer();
    int NextServer(CServerList& list, int kind, WORD stage);
    int ConnectTo(const char* host);
    void SkipServer();

    // ---- framing
    int SendHeader(WORD command, DWORD payloadLength);
    // The request header and the identity envelope, appended to `request`.
    int AppendHeader(WORD command, DWORD payloadLength, std::vector<BYTE>& request);
    // Sends in slices; `m_bytesHanded` tells how far it got.
    // `moreFollows`: more bytes are sent right after these, so the
    // connection may hold the last of them back to fill a segment.
    int SendBytes(const void* data, size_t length, bool moreFollows = false);
    int SendRequest(WORD command, const void* data, size_t length, BOOL encipher);
    // `expected`: -1 any length (into `buffer`), 0 no body, N exactly N (or
    // at most N for the trial publish).
    int ReceiveReply(WORD command, DWORD& error, DWORD& extended, CString& message, long expected,
                     std::vector<BYTE>& buffer, BOOL enciphered);
    int ReceiveExact(void* buffer, size_t length);
    void CopySocketError();

    // ---- errors
    int SetError(BOOL report, int kind, const char* text, LONG code, LONG second = 0,
                 LONG third = 0, LONG fourth = 0);
    int ReportError();
    int ShowServerError(LONG code, LONG extended, const char* text);
    int NoServerLeft(const char* operation, LONG code);
    void ClearLastError();

    // ---- one conversation: server, request, reply; the socket closed after.
    struct Exchange {
        WORD command = 0;
        const void* payload = nullptr;
        size_t payloadLength = 0;
        BOOL encipherPayload = TRUE;
        long expected = -1;
        BOOL encipheredReply = TRUE;
        const char* operation = "";
        LONG noServerCode = 0;
        // What the caller gets when no request server answers.
        int noServerResult = Conversation::failed;
        // Errors are recorded for the caller to report, never shown here.
        bool recordOnly = false;
        // Out: the reply.
        DWORD error = 0;
        DWORD extended = 0;
        CString message;
        std::vector<BYTE> body;
        bool noServer = false;
    };
    // Runs steps 1-6 of the conversation; 1 with the reply in `exchange`,
    // 10 with `exchange.error` set for a server refusal not yet reported.
    int Converse(Exchange& exchange, BOOL oneAttempt = FALSE);
    // Records the server's refusal and reports it: the report's result.
    int Refuse(const Exchange& exchange);
    int VerifyNewSite(Exchange& exchange, CString& userMessage, int& virtualResult);
    int VerifyExistingSite(Exchange& exchange, CString& userMessage);
    int HandleWrongPassword();
    int AskParameters(WORD command, const char* operation, CParamBlock* request,
                      CParamBlock& answer);

    // ---- upload
    int UploadChunks(IWizardProgress* progress);
    int UploadWholeFile(IWizardProgress* progress);
    int SendChunk(WORD command, BYTE header[ChunkHeader::size], const BYTE* bytes, DWORD length,
                  IWizardProgress* progress, bool moreFollows = false);
    int SendFile(WORD command, std::FILE* archive, DWORD length, IWizardProgress* progress);
    void ShowChunkProgress(IWizardProgress* progress, DWORD sent);
    void TakeRateSample(DWORD sent);

    CAsyncSock m_socket;
    CPellamData* m_data = nullptr;
    BOOL m_addressesRead = FALSE;
    BOOL m_namesRead = FALSE;
    std::vector<BYTE> m_identityEnvelope;
    size_t m_bytesHanded = 0;
    std::vector<BYTE> m_chunkRequest;
    // The next chunk request's header and identity, made ahead.
    std::vector<BYTE> m_chunkPrefix;
    // While chunks go out: the maker of their headers and identities.
    std::unique_ptr<CEnvelopesAhead> m_envelopes;

    // Transfer-rate state of the upload.
    std::array<DWORD, 10> m_rateRing{};
    int m_ringPosition = 0;
    int m_samplesTaken = 0;
    DWORD m_rate = 0;
    DWORD m_secondsLeft = 0;
    DWORD m_archiveLength = 0;
    DWORD m_archiveSent = 0;
    int64_t m_lastDisplay = 0;
    int64_t m_sampleStart = 0;
    DWORD m_sampleBytes = 0;
};

// A communication failure told to the user: over the running wizard its
// dialog (the text depends on the mode and on whether the server created
// the account already), without one the application-error box with 2047.
void ShowCommunicationError(CPellamData& data, const char* operation, LONG code1, LONG code2,
                            LONG code3, LONG code4);
// The server's configuration notice where no wizard window shows its
// dialog: one box with the text and the page address below it.
void ShowConfigurationBox(const char* text, const char* address, BOOL error);
