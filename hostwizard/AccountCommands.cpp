// The account operations: each one conversation of the frame in
// PellamSocket.cpp, with what it sends, what it takes from the reply and
// what it changes in the account, the store and the data model.
#include "hostwizard/AccountStore.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/PellamSocket.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr LONG kErrorWrongMode = 2028;
// Each operation gives Converse one of these as noServerCode, to go into the error raised when no
// server is left. Site checks, domain lists and parameter requests share kCodeVerify.
constexpr LONG kCodeVerify = 1007;
constexpr LONG kCodeTrial = 1008;
constexpr LONG kCodeUpdate = 1010;
constexpr LONG kCodeCreate = 1011;
constexpr LONG kCodeClose = 1012;
constexpr LONG kCodePostingStatus = 1013;
constexpr DWORD kErrorWrongPassword = 11;
// Offsets from the start of the account record, not of the reply: a reply to verifyNew puts 4
// bytes before the record. The password field takes 31 characters and a NUL, bytes 1042 to 1073.
constexpr size_t kRecordPaymentOffset = 872;
constexpr size_t kRecordTokenOffset = 1004;
constexpr size_t kRecordPasswordOffset = 1042;
constexpr int kRecordPasswordLength = 31;
// A message from the server is shown only when it says more than this.
constexpr int kShortestUserMessage = 6;
// The close body.
constexpr size_t kCloseBodySize = 542;
// The close body has no gaps: the reason takes 249 characters and a NUL, the token 4 bytes at 250,
// the serial 287 characters and a NUL from 254, and 254 + 288 = 542.
constexpr size_t kCloseTokenOffset = 250;
constexpr size_t kCloseSerialOffset = 254;
constexpr int kCloseReasonLength = 249;
constexpr int kCloseSerialLength = 287;

// Words travel high byte first, whatever the machine's own order: the bytes 1, 2 read as 258.
WORD GetU16(const BYTE* at) {
    return WORD(at[0] << 8 | at[1]);
}

void PutU16(BYTE* at, WORD value) {
    at[0] = BYTE(value >> 8);
    at[1] = BYTE(value);
}

// Decides between the new-account and the existing-account commands and gates CreateAccount, so a
// further mode for new accounts has to be added here.
bool IsNewAccountMode(int mode) {
    return mode == 1 || mode == 6;
}

// The text at `offset` of a reply, which must end inside it.
bool ReplyText(const std::vector<BYTE>& body, size_t offset, std::string& text) {
    // A false result leaves `text` untouched. strnlen stops at the end of the reply, so length ==
    // room means no NUL was found: 6 bytes with offset 4 leave room 2, and "OK" without its NUL is
    // refused.
    if (offset >= body.size())
        return false;
    const auto* start = reinterpret_cast<const char*>(body.data() + offset);
    const size_t room = body.size() - offset;
    const size_t length = strnlen(start, room);
    if (length == room)
        return false;
    text.assign(start, length);
    return true;
}

// Payment codes 2 to 6 of a received record are the server's own; the
// client reads them as code 11.
void FixPaymentCode(BYTE* record) {
    const WORD code = GetU16(record + kRecordPaymentOffset);
    if (code >= 2 && code <= 6)
        PutU16(record + kRecordPaymentOffset, 11);
}

// Overwrites a secret the user typed once it has gone to the server.
void WipeText(CString& text) {
    const int length = text.GetLength();
    if (length > 0) {
        std::memset(text.GetBuffer(length), 0, size_t(length));
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

bool IsWebAddress(const CString& url) {
    return url.Left(7).CompareNoCase("http://") == 0 || url.Left(8).CompareNoCase("https://") == 0;
}

// Finds `key=` without regard to case and returns what follows up to the next '&' or the end. Both
// the search and the result use the lowered copy, so "x?SiteName=Shop&n=1" with key "sitename"
// gives "shop". An absent key gives an empty string.
CString ExtractParam(const char* text, const char* key) {
    CString lowered(text ? text : "");
    lowered.MakeLower();
    CString pattern(key);
    pattern.MakeLower();
    pattern += "=";
    const int at = lowered.Find(pattern);
    if (at < 0)
        return CString();
    const int start = at + pattern.GetLength();
    const int end = lowered.Find('&', start);
    CString value = end < 0 ? lowered.Mid(start) : lowered.Mid(start, end - start);
    value.Trim();
    return value;
}

} // namespace

// Runs one request and its reply, moving on to the next server for as long as the attempt ends in
// notDone. Callers read the result together with the exchange: `stay` with a nonzero error is a
// refusal by the server, `noServer` tells that no server was left, and `body` holds the reply.
// With recordOnly set, errors are not reported here, and the caller has to do it.
int CPellamSocket::Converse(Exchange& exchange, BOOL oneAttempt) {
    ClearLastError();
    exchange.noServer = false;
    int result = EnsureServerInfo();
    if (result == Conversation::failed)
        return exchange.recordOnly ? result : ReportError();
    if (result != Conversation::done)
        return result;
    result = NextRequestServer();
    for (;;) {
        if (result == Conversation::done) {
            result = SendRequest(exchange.command, exchange.payload, exchange.payloadLength,
                                 exchange.encipherPayload);
            if (result == Conversation::done)
                result = ReceiveReply(exchange.command, exchange.error, exchange.extended,
                                      exchange.message, exchange.expected, exchange.body,
                                      exchange.encipheredReply);
            // A server that fails part way is dropped before the next one is tried, and the whole
            // request is sent again, so the payload must stay intact until Converse returns. With
            // oneAttempt this step is skipped, and the first failure counts as having no server.
            if (result == Conversation::notDone && !oneAttempt) {
                m_socket.Disconnect();
                result = NextRequestServer();
                continue;
            }
        }
        m_socket.Disconnect();
        if (result == Conversation::notDone) {
            exchange.noServer = true;
            if (exchange.recordOnly)
                return SetError(FALSE, 2, exchange.operation, exchange.noServerCode, m_stage, 0,
                                m_socket.HasTimedOut());
            NoServerLeft(exchange.operation, exchange.noServerCode);
            if (oneAttempt && m_lastError.kind != 0)
                ReportError();
            return exchange.noServerResult;
        }
        if (result == Conversation::failed && !exchange.recordOnly)
            return ReportError();
        return result;
    }
}

int CPellamSocket::Refuse(const Exchange& exchange) {
    return SetError(TRUE, 3, exchange.message, LONG(exchange.error), LONG(exchange.extended));
}

// ---- verify site name

int CPellamSocket::VerifyNewSite(Exchange& exchange, CString& userMessage, int& virtualResult) {
    // The first word of the reply picks its layout. Nonzero means an account record follows from
    // byte 4 and is applied to the account; zero means there may be a parameter text with a
    // message, a virtual result and the free site root.
    const std::vector<BYTE>& body = exchange.body;
    CAccountData& account = m_data->m_account;
    if (body.empty())
        return SetError(TRUE, 3, "unable to obtain account reserved information", 0, 0);
    if (body.size() < 2)
        return Conversation::notDone;
    account.m_serverWords[0] = GetU16(body.data());
    if (account.m_serverWords[0] != 0) {
        // The size must cover the 4 leading bytes and the full record before anything past the
        // first word is read, since FixPaymentCode works at a fixed offset without a test of its
        // own.
        if (body.size() < 4 + AccountBody::fixedSize)
            return Conversation::notDone;
        account.m_serverWords[1] = GetU16(body.data() + 2);
        std::vector<BYTE> record(body.begin() + 4, body.end());
        FixPaymentCode(record.data());
        if (!account.ReadAccountRecord(record.data(), record.size()) ||
            !account.ApplyAccountBody(record.data(), record.size()))
            return Conversation::notDone;
        return Conversation::done;
    }
    std::string text;
    // The flag word at 1630 and the text from 1632 have to lie inside the reply; without them
    // userMessage and virtualResult keep the caller's values.
    if (body.size() > 1633 && GetU16(body.data() + 1630) != 0 && ReplyText(body, 1632, text)) {
        CParamBlock block;
        block.Parse(text.c_str());
        const char* message = block.GetValue("Domains", "UserMessage");
        userMessage = message ? message : "";
        virtualResult = block.GetIntDefault("Domains", "VirtRC", 0);
        const char* freeRoot = block.GetValue("Domains", "FreeSiteRootUrl");
        if (freeRoot && *freeRoot)
            GetWizardShared().freeSiteRootUrl = freeRoot;
    }
    return Conversation::done;
}

// Here the record starts at byte 0 and may come short: only snapshotSize bytes are required, and
// the rest up to fixedSize is filled with zeros so that the readers get a full record.
int CPellamSocket::VerifyExistingSite(Exchange& exchange, CString& userMessage) {
    const std::vector<BYTE>& body = exchange.body;
    CAccountData& account = m_data->m_account;
    if (body.size() < AccountBody::snapshotSize)
        return Conversation::notDone;
    std::vector<BYTE> record(body.begin(), body.begin() + AccountBody::snapshotSize);
    record.resize(AccountBody::fixedSize, 0);
    std::string text;
    if (body.size() > AccountBody::snapshotSize && GetU16(body.data() + 1626) != 0 &&
        ReplyText(body, AccountBody::fixedSize, text)) {
        CParamBlock block;
        block.Parse(text.c_str());
        const char* message = block.GetValue("Domains", "UserMessage");
        userMessage = message ? message : "";
    }
    // Token and password come from the account, not from the reply, so the record applied below
    // carries the values already in use. The 32 password bytes are cleared first, so a password
    // cut to 31 characters still ends in a NUL.
    std::memcpy(&record[kRecordTokenOffset], account.m_serverToken, 4);
    std::memset(&record[kRecordPasswordOffset], 0, kRecordPasswordLength + 1);
    const CString password = account.m_password.Left(kRecordPasswordLength);
    std::memcpy(&record[kRecordPasswordOffset], password.GetString(), size_t(password.GetLength()));
    FixPaymentCode(record.data());
    const int savePassword = account.m_savePassword;
    const BOOL applied = account.ReadAccountRecord(record.data(), record.size()) &&
                         account.ApplyAccountBody(record.data(), record.size());
    account.m_savePassword = savePassword;
    if (!applied)
        return Conversation::notDone;
    account.m_passwordPresent = savePassword;
    account.m_serverWords[0] = 1;
    return Conversation::done;
}

// Answers a refused password: clears it in memory, rewrites the account file, clears the index
// entry, marks the run and offers the recovery page. It returns `stay`, or notDone when the
// identity can't be packed, but never done, so VerifySiteName does not take back the mark just
// set.
int CPellamSocket::HandleWrongPassword() {
    CAccountData& account = m_data->m_account;
    account.m_password.Empty();
    account.m_confirmedPassword.Empty();
    BYTE identity[Identity::size] = {};
    if (!account.PackIdentity(identity))
        return Conversation::notDone;
    const BOOL written = account.WriteAccountFile(identity);
    std::memset(identity, 0, sizeof identity);
    if (!written)
        return Conversation::stay;
    if (CAccountEntry* entry = m_data->m_accountIndex.Find(account.GetSiteName()))
        entry->ClearStoredPassword();
    // A refused password is a failure the caller must hear about, not a
    // change of the stored accounts.
    m_data->m_runOutcome = RunOutcome::passwordRefused;
    m_socket.Disconnect();
    const int answer = ShowMessageBox(
        "The password entered is incorrect, please hit OK to view recovery information.\n\nIf "
        "available enter a different password or hit Cancel and try again from Haldora Zivir.",
        MB_OKCANCEL | MB_ICONERROR, 0);
    if (answer == IDOK && m_data->GetWizard()) {
        const CString url = m_data->GetWizard()->MakeNavUrl("passwordlookup");
        if (IsWebAddress(url))
            OpenDocument(url);
    }
    return Conversation::stay;
}

// Sends the site name check for a new or an existing account, then works through the outcome in
// this order: server refusal or reply body, message to the user, virtual result, run outcome.
int CPellamSocket::VerifySiteName() {
    const bool newAccount = IsNewAccountMode(m_data->GetType());
    Exchange exchange;
    exchange.command = newAccount ? Command::verifyNew : Command::verifyExisting;
    exchange.operation = "verify site name";
    exchange.noServerCode = kCodeVerify;
    int result = Converse(exchange);
    CString userMessage;
    int virtualResult = 0;
    if (result == Conversation::stay && exchange.error != 0) {
        // For an existing account the errors 8 and 10 close the account in the data model; for a
        // new one they are ordinary refusals.
        if (!newAccount && (exchange.error == 8 || exchange.error == 10)) {
            m_data->CloseAccount();
            result = Conversation::accountClosed;
        } else if (!newAccount && exchange.error == kErrorWrongPassword) {
            result = HandleWrongPassword();
        } else {
            result = Refuse(exchange);
        }
    } else if (result == Conversation::done) {
        result = newAccount ? VerifyNewSite(exchange, userMessage, virtualResult)
                            : VerifyExistingSite(exchange, userMessage);
    }
    if (userMessage.GetLength() >= kShortestUserMessage)
        ShowMessageBox(userMessage, MB_OK, 0);
    // A nonzero virtual result holds the user back even though the conversation went well. It is
    // tested after the message, so the server's text has been shown by then.
    if (virtualResult != 0 && result == Conversation::done)
        result = Conversation::notDone;
    // A password the server accepts now mends a refusal earlier in the run.
    if (result == Conversation::done && m_data->m_runOutcome == RunOutcome::passwordRefused)
        m_data->m_runOutcome = RunOutcome::none;
    return result;
}

// ---- domains, promotion code, FTP parameters

int CPellamSocket::GetDomains(CParamBlock& answer) {
    // An existing account sends no command here: it only takes a request server and lets it go,
    // and `answer` stays as it was. A done result then means that a server was found.
    if (!IsNewAccountMode(m_data->GetType())) {
        ClearLastError();
        int result = EnsureServerInfo();
        if (result == Conversation::failed)
            return ReportError();
        if (result != Conversation::done)
            return result;
        result = NextRequestServer();
        m_socket.Disconnect();
        if (result == Conversation::failed)
            return ReportError();
        if (result == Conversation::notDone)
            return NoServerLeft("verify site name", kCodeVerify);
        return result;
    }
    Exchange exchange;
    exchange.command = Command::domains;
    exchange.operation = "verify site name";
    exchange.noServerCode = kCodeVerify;
    const int result = Converse(exchange);
    if (result == Conversation::stay && exchange.error != 0)
        return Refuse(exchange);
    if (result != Conversation::done)
        return result;
    const std::vector<BYTE>& body = exchange.body;
    CAccountData& account = m_data->m_account;
    if (body.empty())
        return SetError(TRUE, 3, "Unable to obtain domain information", 0, 0);
    if (body.size() < 6)
        return Conversation::notDone;
    account.m_serverWords[0] = GetU16(body.data());
    if (account.m_serverWords[0] != 0)
        account.m_serverWords[1] = GetU16(body.data() + 2);
    const WORD domainFlag = GetU16(body.data() + 4);
    std::string text;
    if (body.size() > 7 && ReplyText(body, 6, text))
        answer.Parse(text.c_str());
    // The flag word at byte 4 alone decides between done and noDomains; a text from byte 6 is
    // parsed into `answer` either way.
    return domainFlag != 0 ? Conversation::done : Conversation::noDomains;
}

// Shared by the promotion code and FTP requests. `answer` is filled only on done with a text from
// byte 4 of the reply, so done without new values is possible, and callers have to look into
// `answer`.
int CPellamSocket::AskParameters(WORD command, const char* operation, CParamBlock* request,
                                 CParamBlock& answer) {
    Exchange exchange;
    exchange.command = command;
    exchange.operation = operation;
    exchange.noServerCode = kCodeVerify;
    std::string text;
    // exchange.payload points into `text`, which therefore has to live until Converse has
    // returned. The + 1 sends the closing NUL: "a=b" goes out as 4 bytes.
    if (request && request->GetText()) {
        text = request->GetText();
        exchange.payload = text.c_str();
        exchange.payloadLength = text.size() + 1;
    }
    const int result = Converse(exchange, TRUE);
    if (result == Conversation::stay)
        return Conversation::stay;
    std::string replyText;
    if (result == Conversation::done && exchange.body.size() > 5 &&
        ReplyText(exchange.body, 4, replyText))
        answer.Parse(replyText.c_str());
    return result;
}

int CPellamSocket::ValidatePromoCode(CParamBlock& request, CParamBlock& answer) {
    return AskParameters(Command::promoCode, "Validate PromoCode Param's Error", &request, answer);
}

int CPellamSocket::RequestFtpParameters(CParamBlock& answer) {
    return AskParameters(Command::ftpParameters, "FTP Param's Error", nullptr, answer);
}

// Needs the account to be in m_accountIndex already. An account not found there, a failed request
// or a reply without FtpParms leaves the entry's FTP data as it was.
void CPellamSocket::UpdateFtpParameters(const char* text) {
    CParamBlock answer;
    if (RequestFtpParameters(answer) != Conversation::done || answer.GetPairCount("FtpParms") <= 0)
        return;
    CAccountData& account = m_data->m_account;
    CAccountEntry* entry = m_data->m_accountIndex.Find(account.GetSiteName());
    if (!entry)
        return;
    auto value = [&](const char* key) {
        const char* found = answer.GetValue("FtpParms", key);
        return CString(found ? found : "");
    };
    entry->m_ftpRoot = value("FtpAcctRoot");
    entry->m_ftpRoot.Replace('\\', '/');
    entry->m_ftpPublishRoot = value("FtpWebRoot");
    entry->m_ftpPublishRoot.Replace('\\', '/');
    entry->m_ftpHost = value("FtpHost");
    entry->m_ftpUser = value("FtpUser");
    entry->m_ftpPort = value("FtpPort");
    entry->m_ftpPassive = value("FtpPassV");
    // The password is put into the entry only for SaveFtpInfo and taken out again below; it is
    // empty when the user chose not to save it.
    entry->m_ftpPassword = account.m_savePassword ? account.m_password : CString();
    entry->SaveFtpInfo(account.m_freeAccount, text);
    entry->m_ftpPassword.Empty();
}

// ---- create, update, trial, close, posting status

int CPellamSocket::CreateAccount(CString& message, int& returnCode, const char* billedNow,
                                 BOOL freeAccount) {
    // Sends the account and, if the server agrees, stores it locally. A done result alone is not
    // success: returnCode has to be 0 too. `message` and `returnCode` are set only when the reply
    // carries a text, so the caller has to start returnCode at 0.
    if (!IsNewAccountMode(m_data->GetType())) {
        SetError(TRUE, 1, kContinueOperation, kErrorWrongMode);
        return Conversation::notDone;
    }
    CAccountData& account = m_data->m_account;
    if (account.m_byUrl) {
        account.m_serverText1.Empty();
        account.m_ownDomain = 0;
    }
    account.m_freeAccount = freeAccount;
    std::vector<BYTE> body = account.BuildAccountBody(
        account.m_ownDomain && account.m_domainSuffixes.GetSize() > 0, nullptr, billedNow);
    if (body.empty())
        return Conversation::notDone;
    Exchange exchange;
    exchange.command = Command::createAccount;
    exchange.payload = body.data();
    exchange.payloadLength = body.size();
    exchange.operation = "create new account";
    exchange.noServerCode = kCodeCreate;
    int result = Converse(exchange);
    // The body carries the card: it is wiped once it has gone, and the
    // security code is not kept at all.
    std::fill(body.begin(), body.end(), BYTE(0));
    WipeText(account.m_cardSecurityCode);
    if (result == Conversation::stay && exchange.error != 0)
        return Refuse(exchange);
    if (result != Conversation::done)
        return result;
    CString fullSiteUrl;
    CString fullMarketUrl;
    std::string text;
    if (exchange.body.size() > 5 && GetU16(exchange.body.data()) != 0 &&
        ReplyText(exchange.body, 4, text)) {
        CParamBlock block;
        block.Parse(text.c_str());
        if (const char* value = block.GetValue("AcctAdd5", "UserMessage"))
            message = value;
        returnCode = block.GetIntDefault("AcctAdd5", "VirtRC", 0);
        if (const char* value = block.GetValue("AcctAdd5", "FullSiteUrl"))
            fullSiteUrl = value;
        if (const char* value = block.GetValue("AcctAdd5", "FullMktUrl"))
            fullMarketUrl = value;
    }
    if (returnCode != 0)
        return Conversation::done;
    BYTE identity[Identity::size] = {};
    // The account file comes first; if it can't be written, no site settings follow and the
    // account is not marked as created.
    if (!account.PackIdentity(identity) || !account.WriteAccountFile(identity)) {
        std::memset(identity, 0, sizeof identity);
        return Conversation::stay;
    }
    std::memset(identity, 0, sizeof identity);
    if (account.m_freeAccount)
        account.m_displayName = fullSiteUrl;
    account.WriteSiteSettings(account.m_freeAccount ? GetWizardShared().freeSiteRootUrl
                                                    : m_data->m_domains[0]);
    account.WriteSiteUrls(fullSiteUrl, fullMarketUrl);
    m_data->m_accountCreated = TRUE;
    m_data->m_runOutcome = RunOutcome::accountsChanged;
    // The index is read again so that UpdateFtpParameters, which looks the account up there, can
    // find the new one.
    m_data->m_accountIndex.Load(account.GetDataRoot());
    UpdateFtpParameters(account.GetSiteMarketUrl());
    return Conversation::done;
}

// Sends the changed account and leaves the reporting of errors to SendAccountUpdate and
// UpdateAccount, which do it when this returns failed.
int CPellamSocket::SendAccountChanges() {
    CAccountData& account = m_data->m_account;
    std::vector<BYTE> body = account.BuildAccountBody(
        account.m_ownDomain && account.m_domainSuffixes.GetSize() > 0, nullptr, nullptr);
    if (body.empty())
        return Conversation::notDone;
    account.m_password = account.m_confirmedPassword;
    int result = EnsureServerInfo();
    if (result != Conversation::done)
        return result;
    Exchange exchange;
    exchange.command = Command::updateAccount;
    exchange.payload = body.data();
    exchange.payloadLength = body.size();
    exchange.expected = 0;
    exchange.operation = "update account";
    exchange.noServerCode = kCodeUpdate;
    exchange.recordOnly = true;
    result = Converse(exchange);
    // The password is read back from the body as it was sent, at most 31 characters, and this has
    // to happen before the body is wiped. Both password members take this value once the server
    // has accepted the change.
    const CString newPassword(
        reinterpret_cast<const char*>(&body[kRecordPasswordOffset]),
        int(strnlen(reinterpret_cast<const char*>(&body[kRecordPasswordOffset]),
                    kRecordPasswordLength)));
    std::fill(body.begin(), body.end(), BYTE(0));
    WipeText(account.m_cardSecurityCode);
    if (result == Conversation::stay && exchange.error != 0) {
        if ((exchange.error == 8 || exchange.error == 10) && m_data->GetType() == 3) {
            m_data->CloseAccount();
            return Conversation::accountClosed;
        }
        return SetError(FALSE, 3, exchange.message, LONG(exchange.error), LONG(exchange.extended));
    }
    if (result == Conversation::done) {
        account.m_password = newPassword;
        account.m_confirmedPassword = newPassword;
    }
    return result;
}

int CPellamSocket::SendAccountUpdate() {
    ClearLastError();
    int result = EnsureServerInfo();
    if (result == Conversation::failed)
        return ReportError();
    if (result != Conversation::done)
        return result;
    result = SendAccountChanges();
    return result == Conversation::failed ? ReportError() : result;
}

int CPellamSocket::UpdateAccount() {
    m_data->BeginBusy();
    // The lambda gives every early return one way out, so that EndBusy follows BeginBusy on each
    // of them.
    const int result = [&]() -> int {
        ClearLastError();
        int step = EnsureServerInfo();
        if (step == Conversation::failed)
            return ReportError();
        if (step != Conversation::done)
            return step;
        CAccountData& account = m_data->m_account;
        auto rewrite = [&] {
            BYTE identity[Identity::size] = {};
            const BOOL written =
                account.PackIdentity(identity) && account.WriteAccountFile(identity);
            std::memset(identity, 0, sizeof identity);
            return written;
        };
        // Three cases: changed account data goes to the server and then to the file; if only the
        // save-password choice differs, the file alone is rewritten; if neither differs, nothing
        // is sent or written and only the message is set.
        if (account.IsAccountChanged()) {
            step = SendAccountChanges();
            if (step != Conversation::done)
                return step == Conversation::failed ? ReportError() : step;
            if (!rewrite())
                return Conversation::notDone;
            m_data->m_completionMessage = GetWizardString(WizardString::accountUpdated);
            m_data->m_accountUpdated = TRUE;
        } else if (account.m_savePassword == m_data->m_loadedSavePassword) {
            m_data->m_completionMessage = GetWizardString(WizardString::accountUnchanged);
        } else {
            if (!rewrite())
                return Conversation::notDone;
            m_data->m_completionMessage = GetWizardString(WizardString::accountUpdated);
            m_data->m_accountUpdated = TRUE;
        }
        if (m_data->m_accountUpdated)
            UpdateFtpParameters(account.GetSiteMarketUrl());
        return Conversation::done;
    }();
    m_data->EndBusy(TRUE);
    return result;
}

// Publishes in trial mode. The record is filled from the account with m_byUrl set, the first
// domain as identity text and an empty password, so these have to be in place before
// FillAccountRecord runs.
int CPellamSocket::PublishTrialSite() {
    if (m_data->GetType() != kTrialMode)
        return Conversation::notDone;
    CAccountData& account = m_data->m_account;
    account.m_byUrl = 1;
    account.m_identityText = m_data->m_domains[0];
    account.m_password.Empty();
    std::vector<BYTE> body(AccountBody::fixedSize, 0);
    if (!account.FillAccountRecord(body.data()))
        return Conversation::notDone;
    PutU16(&body[AccountBody::paramFlagOffset], 1);
    CParamBlock parameters;
    parameters.SetValue("StrTrialPub", "StrPubIdent", account.m_publisherIdentity);
    const std::string text = parameters.GetText() ? parameters.GetText() : "";
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    body.push_back(0);
    Exchange exchange;
    exchange.command = Command::trialPublish;
    exchange.payload = body.data();
    exchange.payloadLength = body.size();
    exchange.expected = long(ReplyLimit::trial);
    exchange.operation = "publish trial site";
    exchange.noServerCode = kCodeTrial;
    const int result = Converse(exchange);
    if (result == Conversation::stay && exchange.error != 0)
        return Refuse(exchange);
    // A failed conversation leaves the account as it was.
    if (result != Conversation::done)
        return result;
    const std::vector<BYTE>& reply = exchange.body;
    // The text ends at its first NUL or where the reply ends.
    const CString replyText =
        reply.empty()
            ? CString()
            : CString(reinterpret_cast<const char*>(reply.data()),
                      int(strnlen(reinterpret_cast<const char*>(reply.data()), reply.size())));
    account.m_displayName = replyText;
    // Without a sitename parameter the part after the last '=' is the name, or the whole text if
    // it has no '=': "a=1&id=shop" gives "shop".
    CString siteName = ExtractParam(replyText, "sitename");
    if (siteName.IsEmpty()) {
        const int equals = replyText.ReverseFind('=');
        siteName = equals >= 0 ? replyText.Mid(equals + 1) : replyText;
    }
    // A name that may not name a folder has been reported; the page stays.
    if (!account.SetTrialSiteName(siteName))
        return Conversation::notDone;
    if (replyText.GetLength() >= kShortestUserMessage)
        account.WriteSiteUrls(replyText, nullptr);
    return result;
}

// The account is closed in the data model only after the server has agreed; a refusal or a failed
// conversation leaves it open.
int CPellamSocket::CloseAccount() {
    CAccountData& account = m_data->m_account;
    std::vector<BYTE> body(kCloseBodySize, 0);
    const CString reason = m_data->m_closingReason.Left(kCloseReasonLength);
    std::memcpy(body.data(), reason.GetString(), size_t(reason.GetLength()));
    std::memcpy(&body[kCloseTokenOffset], account.m_serverToken, 4);
    const CString serial = account.m_editorSerial.Left(kCloseSerialLength);
    std::memcpy(&body[kCloseSerialOffset], serial.GetString(), size_t(serial.GetLength()));
    Exchange exchange;
    exchange.command = Command::closeAccount;
    exchange.payload = body.data();
    exchange.payloadLength = body.size();
    exchange.expected = 0;
    exchange.operation = "close account";
    exchange.noServerCode = kCodeClose;
    const int result = Converse(exchange);
    if (result == Conversation::stay && exchange.error != 0)
        return Refuse(exchange);
    if (result == Conversation::done)
        m_data->CloseAccount();
    return result;
}

int CPellamSocket::GetPostingStatus() {
    if (m_data->GetType() == 3)
        return Conversation::done;
    Exchange exchange;
    exchange.command = Command::postingStatus;
    exchange.expected = long(ReplyLimit::postingStatus);
    exchange.encipheredReply = FALSE;
    exchange.operation = "get your web site posting process status";
    exchange.noServerCode = kCodePostingStatus;
    exchange.noServerResult = Conversation::stay;
    // The flag is 0 for this conversation alone and goes back to 1 before any of the returns
    // below, so that later operations find it set.
    m_socket.m_confirmAbort = 0;
    int result = Converse(exchange);
    m_socket.m_confirmAbort = 1;
    CAccountData& account = m_data->m_account;
    // With no server left, `stay` is merely the noServerResult chosen above, so this case has to
    // leave before `stay` is read as an answer from the server.
    if (exchange.noServer)
        return result;
    if (result == Conversation::stay) {
        // A `stay` without an error code has no refusal to pass on and becomes failed. Either way
        // the display name falls back to the web server's address.
        result = exchange.error != 0 ? Refuse(exchange) : Conversation::failed;
        account.m_displayName = m_data->m_webServerUrl;
        return result;
    }
    if (result != Conversation::done)
        return result;
    if (exchange.body.size() != ReplyLimit::postingStatus)
        return Conversation::notDone;
    const DWORD status = DWORD(exchange.body[0]) << 24 | DWORD(exchange.body[1]) << 16 |
                         DWORD(exchange.body[2]) << 8 | exchange.body[3];
    // Status 0 for an account not addressed by URL builds the name from the first domain, a slash
    // and the site name; in other cases the display name stays as it is, and the result is done
    // all the same.
    if (status == 0 && account.m_byUrl == 0)
        account.m_displayName = m_data->m_domains[0] + "/" + account.GetSiteName();
    return Conversation::done;
}
