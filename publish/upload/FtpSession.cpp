// Opening and closing the session, its addresses and the protocol trace.
#include "publish/upload/FtpSession.h"

#include "publish/upload/FtpUploadJob.h"

#include "model/core/PathHelpers.h"
#include "platform/ui/UserInterface.h"
#include "publish/Log.h"
#include "publish/PasswordPrompt.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

namespace {

// Easy handles alive over all sessions: OpenFtpSession counts one up after creating it and
// FreeHandle counts it down, so with every session closed the number is back at 0.
std::atomic<int> g_liveHandles{0};

constexpr const char* kPlainScheme = "ftp://";
constexpr const char* kSecureScheme = "ftps://";

constexpr const char* kCannotInitialize = "Unable to initialize FTP";
constexpr const char* kCancelledAtPassword = "--Cancelled at password request";
constexpr const char* kTraceQuestion =
    "Because you have pressed the CTRL key while starting to 'Publish', extra diagnostic "
    "information will added to the transfer status text.\r\n\r\nIf you don't want this press "
    "'No' otherwise press 'Yes' to continue.";
constexpr const char* kBadScheme = "Error: the server address must begin with ftp:// or ftps://";

constexpr const char* kEntryDirUsed =
    "Remote Publish Directory was empty - using default home directory:\r\n\t%s";
constexpr const char* kEntryDirUnknown =
    "Remote Publish Directory was empty - unable to get home directory:\r\n\t%s";
constexpr const char* kAskEntryDirTransfer =
    "The Remote Publish Directory has not been set.\n\nWould you like to try publishing to your "
    "server's current working directory? (%s)\n\nIf not, you can 'Browse' to create and/or "
    "select another directory.\n\n";
constexpr const char* kAskEntryDirBrowse =
    "The Remote Publish Directory has not been set.\n\nWould you like to try using your server's "
    "current working directory?\n(%s)\n\nYou can 'Browse' to create and/or select another "
    "directory.\n\n";
constexpr const char* kEntryDirNoInterface =
    "The Remote Publish Directory has not been set.\n\nYour server's current working directory "
    "is:\n(%s)\n\n";
constexpr const char* kNoEntryDirMessage =
    "FTP connection error: Unable to set directory to:\n'%s'\n\nPlease make sure the path is "
    "correct.\n\nTry a forward slash (i.e. '/') if you are not sure.";
constexpr const char* kUnableToSetDirectory = "Unable to set directory to:\n'%s'";

constexpr const char* kActiveFailed =
    "Error: FTP: Active transfer mode failed. Try using Passive mode.";
constexpr const char* kSslFailed =
    "Error: FTPS mode failed: the server refused to encrypt the connection (it does not accept "
    "TLS). Selecting 'FTP' would send your password and your files unencrypted; do so only if "
    "your web host offers no FTPS.\r\n";
// Why the server's certificate was refused (the host for %s where named).
constexpr const char* kCertificateSelfSigned =
    "Error: the server's certificate is self-signed: nothing vouches that the server is %s, so "
    "the connection was refused. Ask your web host for a certificate from a certificate "
    "authority, or add the server's own certificate to this computer's trusted ones.\r\n";
constexpr const char* kCertificateExpired =
    "Error: the server's certificate has expired, so the connection was refused. Your web host "
    "has to renew it (or this computer's clock is wrong).\r\n";
constexpr const char* kCertificateNotYetValid =
    "Error: the server's certificate is not valid yet, so the connection was refused. Check "
    "this computer's date and time.\r\n";
constexpr const char* kCertificateOtherHost =
    "Error: the server's certificate is made out to another host name than %s, so the "
    "connection was refused: the server address may be wrong, or another server answers in "
    "its place. Use the host name your web host gives for FTPS.\r\n";
constexpr const char* kCertificateUnknownIssuer =
    "Error: the server's certificate was issued by an authority this computer does not trust, "
    "so the connection was refused.\r\n";
constexpr const char* kCertificateRefused = "Error: the server's certificate was refused (%s).\r\n";
// The certificate checks' verdicts (OpenSSL's X509_V_ERR_* numbers), as
// libcurl reports them.
constexpr long kVerifiedOk = 0;
constexpr long kIssuerUnknown = 2;
constexpr long kNotYetValid = 9;
constexpr long kExpired = 10;
constexpr long kSelfSigned = 18;
constexpr long kSelfSignedInChain = 19;
constexpr long kIssuerUnknownLocally = 20;
constexpr long kLeafUnverifiable = 21;
constexpr long kHostMismatch = 62;
constexpr long kAddressMismatch = 64;
constexpr const char* kPlainTimeout =
    "Error: FTP connection timed out. Does your web host require encryption (FTPS - SSL or "
    "TLS)? Try selecting 'FTPS'. Otherwise, if all your settings are correct, try increasing the "
    "timeout.\r\n";
constexpr const char* kTimeout = "Error: FTP connection timed out. If all your settings are "
                                 "correct, try increasing the timeout.\r\n";
constexpr const char* kMissingFolderText =
    "Unable to set the Remote Publish Directory to:\r\n'%s'\r\n\r\nMake sure that it exists on "
    "your web server before publishing to it. You can use the 'Browse' button to create or "
    "select other directories. Leave the Remote Publish Directory empty to begin at the default "
    "working directory?";
constexpr const char* kMissingFolderLog = "Unable to set the Remote Publish Directory to:\n'%s'\n";

// The longest a transfer waits for its sockets before it looks at its state
// again (Stop from the progress report is seen then).
constexpr int kTransferWaitMs = 50;

// libcurl writes its message into m_errorText without being told the size, so a smaller buffer
// would be overrun.
static_assert(CFtpSession::kErrorTextSize >= CURL_ERROR_SIZE, "libcurl's error text fits");

constexpr const char* kPasswordRemoved = "[Password removed for display]";
constexpr size_t kTraceLineLength = 64;

bool StartsWithNoCase(const CString& text, const char* prefix) {
    return text.Left(int(std::strlen(prefix))).CompareNoCase(prefix) == 0;
}

// The scheme the address names ("ftp://" when it names none), or empty for
// any other scheme.
CString SchemeOf(const CString& address) {
    if (address.Find("://") < 0)
        return kPlainScheme;
    if (StartsWithNoCase(address, kPlainScheme))
        return kPlainScheme;
    if (StartsWithNoCase(address, kSecureScheme))
        return kSecureScheme;
    return CString();
}

// The address without scheme and without user-info: the login comes from
// the profile's own fields, never from the address.
CString HostOf(const CString& address) {
    std::string host(address.GetString());
    const size_t scheme = host.find("://");
    if (scheme != std::string::npos)
        host.erase(0, scheme + 3);
    // Only the part before the first "/" can hold a login, and its last "@" ends it:
    // "me:a@b@host/x@y" becomes "host/x@y". Searching for the first "@" would leave a piece of the
    // password in the host. A path in the address stays in the result.
    const size_t end = host.find('/');
    const size_t at = host.rfind('@', end == std::string::npos ? host.size() : end);
    if (at != std::string::npos && (end == std::string::npos || at < end))
        host.erase(0, at + 1);
    return CString(host);
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

size_t DiscardOutput(char*, size_t size, size_t count, void* data) {
    const CFtpSession* session = static_cast<const CFtpSession*>(data);
    // Taking fewer bytes than offered makes libcurl abort the transfer, so a stop is noticed while
    // data arrives.
    return session->IsCancelled() ? 0 : size * count;
}

int SessionProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A value other than 0 aborts the running transfer. Stop works through this callback even when
    // no data is moving.
    return static_cast<const CFtpSession*>(data)->IsCancelled() ? 1 : 0;
}

int CurlTraceCallback(CURL*, curl_infotype kind, char* data, size_t size, void* session) {
    static_cast<CFtpSession*>(session)->Trace(int(kind), data, size);
    return 0;
}

} // namespace

CString MakeFtpUrl(const char* address, const char* folder) {
    const CString text = address ? address : "";
    const CString scheme = SchemeOf(text);
    if (scheme.IsEmpty())
        return CString();
    return scheme + HostOf(text) + "/" + EncodeFtpPath(folder);
}

CString EncodeFtpPath(const char* path) {
    std::string encoded;
    static const char kHex[] = "0123456789ABCDEF";
    // The path is taken as unencoded text, byte by byte: "a b\c" becomes "a%20b/c", and a "%"
    // already there becomes "%25", so encoding twice would change the name. The unsigned value
    // keeps the index into kHex between 0 and 15 for bytes above 127.
    for (const char* p = path ? path : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\') {
            encoded += '/';
        } else if (IsUnreserved(c)) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return CString(encoded);
}

bool IsTextTransfer(const char* localPath, const char* asciiList) {
    const std::string path = localPath ? localPath : "";
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot that belongs to a folder is no extension: "a.b/readme" is not a text transfer.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    // The ";" closes the extension, so ".htm" does not match inside ".html;". For the same reason
    // the last entry of the list must end with ";" to be found. "Index.HTML" is looked up as
    // ".html;".
    std::string key = path.substr(dot) + ";";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string list = asciiList ? asciiList : "";
    std::transform(list.begin(), list.end(), list.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Each entry stands after the start or after the previous ';'.
    for (size_t at = list.find(key); at != std::string::npos; at = list.find(key, at + 1)) {
        if (at == 0 || list[at - 1] == ';')
            return true;
    }
    return false;
}

std::vector<std::string> FormatCurlTrace(const char* label, const char* data, size_t size,
                                         bool sentHeader, const char* password) {
    std::vector<std::string> lines;
    CString header;
    header.Format("%s, %10.10lld bytes (0x%8.8llx)", label, static_cast<long long>(size),
                  static_cast<unsigned long long>(size));
    lines.emplace_back(header.GetString());
    std::string text(data ? data : "", data ? size : 0);
    // The whole block is scrubbed before it is cut into lines, so that a
    // long password cannot reach the log split over two of them.
    const std::string secret = password ? password : "";
    if (sentHeader && !secret.empty()) {
        const size_t pass = text.find("PASS");
        if (pass != std::string::npos) {
            // The search goes on behind the inserted notice. A password such as "display" occurs
            // in the notice itself, and searching that again would replace it without end.
            for (size_t at = text.find(secret, pass); at != std::string::npos;
                 at = text.find(secret, at + std::strlen(kPasswordRemoved)))
                text.replace(at, secret.size(), kPasswordRemoved);
        }
    }
    size_t start = 0;
    // A line ends at CR LF or after 64 characters: 150 characters without a line end give lines of
    // 64, 64 and 22. Each round takes at least one character, so the loop comes to its end.
    // Unprintable bytes become dots.
    while (start < text.size()) {
        std::string line;
        size_t at = start;
        while (at < text.size() && line.size() < kTraceLineLength) {
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                at += 2;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(text[at]);
            line += (c < 32 || c > 127) ? '.' : char(c);
            ++at;
        }
        lines.push_back(line);
        start = at;
    }
    lines.emplace_back("");
    return lines;
}

// ---- the session -----------------------------------------------------------

CFtpSession::CFtpSession(const CPublishDestination& destination, CPublishProgress* progress)
    : m_destination(destination), m_progress(progress) {
    m_scheme = SchemeOf(m_destination.address);
    m_host = HostOf(m_destination.address);
}

CFtpSession::~CFtpSession() {
    // The worker has to be joined before the members go: destroying a thread object that is still
    // joinable ends the program.
    CloseFtpSession();
}

int CFtpSession::LiveHandles() {
    return g_liveHandles.load();
}

bool CFtpSession::IsCancelled() const {
    // A stop comes either from Cancel or from the progress report. The callbacks on the worker's
    // thread ask here too, so both sources must bear being read from another thread.
    return m_cancelled.load() || (m_progress && m_progress->IsStopRequested());
}

void CFtpSession::Cancel() {
    // The flag is set before the wake-up, so that the woken transfer already finds it in its next
    // progress callback. The handle mutex keeps FreeHandle from destroying m_multi during the
    // call.
    m_cancelled = true;
    {
        // A transfer waiting for its sockets wakes and aborts at once.
        std::lock_guard<std::mutex> handleLock(m_handleMutex);
        if (m_multi)
            curl_multi_wakeup(m_multi);
    }
    std::lock_guard<std::mutex> lock(m_doneMutex);
    m_done.notify_all();
}

// Does the work of curl_easy_perform through the multi interface, whose wait another thread can
// interrupt with a wake-up. Blocks until the transfer ends and returns its CURLcode.
int CFtpSession::PerformTransfer() {
    if (!m_handle || !m_multi)
        return CURLE_FAILED_INIT;
    // The handle stays with the driver after a transfer, so that the
    // directory browser's raw commands find the connection; it is added
    // afresh for each transfer.
    curl_multi_remove_handle(m_multi, m_handle);
    if (curl_multi_add_handle(m_multi, m_handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    CURLMcode state = curl_multi_perform(m_multi, &running);
    while (state == CURLM_OK && running) {
        long timeout = -1;
        curl_multi_timeout(m_multi, &timeout);
        if (timeout < 0) {
            // libcurl can read a passive-mode reply while it sends the
            // command and then wait for a reply that already came: with no
            // timer set it would sit until its one-second poll ends. One
            // more step starts the data connection it has the address for.
            state = curl_multi_perform(m_multi, &running);
            if (state != CURLM_OK || !running)
                break;
            curl_multi_timeout(m_multi, &timeout);
        }
        // No timer (-1) or one of 200 ms waits 50 ms, one of 20 ms waits 20. A socket that becomes
        // ready or a wake-up ends the wait earlier.
        const int wait = timeout < 0 || timeout > kTransferWaitMs ? kTransferWaitMs : int(timeout);
        state = curl_multi_poll(m_multi, nullptr, 0, wait, nullptr);
        if (state == CURLM_OK)
            state = curl_multi_perform(m_multi, &running);
    }
    // This failure stands unless a finished message for the handle replaces it, so a loop left
    // because the driver failed is not reported as success.
    CURLcode result = state == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_handle)
            result = message->data.result;
    }
    return result;
}

void CFtpSession::AddLine(const char* text) {
    if (m_progress)
        m_progress->AddLine(RedactLogLine(text, m_password));
}

CString CFtpSession::MakeUrl(const char* path) const {
    // A path that begins with a slash gives two slashes behind the host, which libcurl takes as a
    // path from the server's root. An empty path gives the login folder.
    return m_scheme + m_host + "/" + EncodeFtpPath(path);
}

CURL* CFtpSession::Handle() {
    // An easy handle may be used by one thread at a time, so the worker is ended before the handle
    // is given out. The call blocks while an upload is running, and gives null when no handle
    // exists.
    EndWorker();
    return m_handle;
}

void CFtpSession::Trace(int kind, const char* data, size_t size) {
    // The labels are indexed by curl_infotype, so their order must follow that enumeration, from
    // CURLINFO_TEXT at 0 to CURLINFO_SSL_DATA_OUT at 6. Other kinds are dropped by the range test
    // below.
    static const char* const kLabels[] = {"== Info:",        "<= Recv header", "=> Send header",
                                          "<= Recv data",    "=> Send data",   "<= Recv SSL data",
                                          "<= Send SSL data"};
    if (!m_trace || kind < 0 || kind >= int(std::size(kLabels)) || IsCancelled())
        return;
    // Encrypted bytes say nothing readable: only their count is shown.
    if (kind == CURLINFO_SSL_DATA_IN || kind == CURLINFO_SSL_DATA_OUT)
        size = 0;
    for (const std::string& line :
         FormatCurlTrace(kLabels[kind], data, size, kind == CURLINFO_HEADER_OUT, m_password))
        AddLine(line.c_str());
}

bool CFtpSession::AskForTrace(bool forTransfer) {
    // Key and question are for a transfer with a user interface; browsing and unattended runs go
    // on without a trace.
    if (!forTransfer || !m_userInterface || !GetUserInterface().IsKeyDown(VK_CONTROL))
        return false;
    return AfxMessageBox(kTraceQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CFtpSession::TakePassword() {
    m_password = m_destination.password;
    // A stored password is used without asking. Without a user interface nobody can be asked, so
    // an empty one ends the opening just like a cancelled prompt.
    if (m_password.IsEmpty()) {
        CObjExportPassword prompt;
        if (!m_userInterface || prompt.DoModal() != IDOK) {
            AddLine(kCancelledAtPassword);
            return false;
        }
        m_password = prompt.m_password;
    }
    return true;
}

bool CFtpSession::Configure(bool forTransfer) {
    CURL* handle = m_handle;
    // Values outside libcurl's 1 to 3 fall back to the single-CWD method: 0 and 7 both become 3,
    // while 1 and 2 are kept.
    const long method = m_destination.ftpcwd >= CURLFTPMETHOD_MULTICWD &&
                                m_destination.ftpcwd <= CURLFTPMETHOD_SINGLECWD
                            ? long(m_destination.ftpcwd)
                            : long(CURLFTPMETHOD_SINGLECWD);
    m_fileMethod = method;
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, method);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
    curl_easy_setopt(handle, CURLOPT_USERNAME, m_destination.user.GetString());
    if (!TakePassword())
        return false;
    curl_easy_setopt(handle, CURLOPT_PASSWORD, m_password.GetString());

    long ssl = CURLUSESSL_NONE;
    if (m_destination.sslchoice == kSslAll)
        ssl = CURLUSESSL_ALL;
    else if (m_destination.sslchoice == kSslControlOnly)
        ssl = CURLUSESSL_CONTROL;
    curl_easy_setopt(handle, CURLOPT_USE_SSL, ssl);
    curl_easy_setopt(handle, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_DEFAULT));
    // The certificate must lead to a trusted issuer and, with the value 2, name the host. A
    // refusal comes back as CURLE_PEER_FAILED_VERIFICATION, which CertificateRefusal explains to
    // the user.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_destination.caFile.IsEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_destination.caFile.GetString());
    // In seconds, and for a single reply of the server; a long upload is not cut off by it.
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_destination.ftptimeout));
    // The session speaks the scheme its address names and no other.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, m_scheme == kSecureScheme ? "ftps" : "ftp");

    m_remoteFolder = m_destination.ftpdir;
    m_remoteFolder.Trim();
    // The address of a folder must end in a slash, or libcurl would take its last part for a file
    // to fetch. An empty folder stays empty: OpenFtpSession recognises by it that the server's
    // entry folder has to be asked for.
    if (!m_remoteFolder.IsEmpty())
        EnsureSlashesAround(m_remoteFolder);
    m_url = MakeUrl(m_remoteFolder);
    curl_easy_setopt(handle, CURLOPT_URL, m_url.GetString());

    // A null FTPPORT selects passive mode, with EPSV tried only for the extended choice. The "-"
    // selects active mode on the address libcurl finds by default.
    if (m_destination.ftppasv >= kFtpPassive) {
        curl_easy_setopt(handle, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));
        curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV,
                         m_destination.ftppasv == kFtpExtendedPassive ? 1L : 0L);
    } else {
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
    }
    curl_easy_setopt(handle, CURLOPT_PORT, long(m_destination.port));
    curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 0L);
    if (!forTransfer) {
        curl_easy_setopt(handle, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
    }
    DiscardServerOutput();
    ReportThroughSession();
    // libcurl calls the progress callback only with this switch at 0; otherwise a stop would go
    // unnoticed while no data arrives.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    // Uploads run on a worker thread, where libcurl must not use signals for its time-outs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes here only when something fails, so an old message would otherwise be read as
    // the reason for a new failure. The buffer is a member because the handle keeps the pointer.
    m_errorText[0] = '\0';
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_errorText);
    return true;
}

// Opens in a fixed order: close the old session, create the handles, set the options, then try the
// connection with a listing of the remote folder that is thrown away. Returns 1 when the session
// is ready. After a failure the handle may still exist; CloseFtpSession, the next opening or the
// destructor frees it.
int CFtpSession::OpenFtpSession(bool forTransfer, CString* errorText) {
    // Closing can itself cancel a running upload, so the stop flag is cleared after it; the other
    // way round, the new session would start out cancelled.
    CloseFtpSession();
    m_useEntryDir = false;
    m_cancelled = false;
    if (m_scheme.IsEmpty()) {
        if (errorText)
            *errorText = kBadScheme;
        AddLine(kBadScheme);
        return 0;
    }
    m_handle = curl_easy_init();
    if (!m_handle) {
        AddLine(kCannotInitialize);
        return 0;
    }
    ++g_liveHandles;
    {
        // Cancel may look at m_multi from another thread, so it is set under the same mutex.
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_multi = curl_multi_init();
    }
    if (!m_multi) {
        AddLine(kCannotInitialize);
        return 0;
    }
    m_trace = AskForTrace(forTransfer);
    if (m_trace) {
        curl_easy_setopt(m_handle, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(m_handle, CURLOPT_DEBUGFUNCTION, CurlTraceCallback);
        curl_easy_setopt(m_handle, CURLOPT_DEBUGDATA, this);
    }
    if (!Configure(forTransfer))
        return 0;

    // This logs in and changes to the remote folder, which shows that both work before any file is
    // sent. The connection stays open for the transfers that follow.
    const CURLcode result = CURLcode(PerformTransfer());
    if (result != CURLE_OK) {
        ReportOpenFailure(result, errorText);
        return 0;
    }
    if (m_remoteFolder.IsEmpty()) {
        const char* entry = nullptr;
        // The entry path is the folder the server named at login. The text belongs to libcurl, so
        // it is copied before the handle is used again.
        if (curl_easy_getinfo(m_handle, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry) {
            CString entryPath = entry;
            EnsureSlashesAround(entryPath);
            if (!AskRemoteDirectory(entryPath, forTransfer))
                return 0;
            CString line;
            line.Format(kEntryDirUsed, entryPath.GetString());
            AddLine(line);
            // AskRemoteDirectory has just filled m_remoteFolder, and the address built in
            // Configure still names the empty one.
            m_url = MakeUrl(m_remoteFolder);
            curl_easy_setopt(m_handle, CURLOPT_URL, m_url.GetString());
        } else {
            CString line;
            line.Format(kEntryDirUnknown, "");
            AddLine(line);
        }
    }
    // Uploading and the making of missing folders are switched on only after the trial: with them
    // on earlier, a mistyped remote folder would be created instead of reported.
    if (forTransfer) {
        curl_easy_setopt(m_handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_handle, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    }
    return 1;
}

void CFtpSession::SetUploadMode(bool upload) {
    // Handle() lets a running upload finish before the mode changes under it. A listing leaves the
    // handle in download mode, so uploads after browsing need this call with true.
    CURL* handle = Handle();
    if (!handle)
        return;
    curl_easy_setopt(handle, CURLOPT_UPLOAD, upload ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     upload ? long(CURLFTP_CREATE_DIR) : 0L);
}

void CFtpSession::ReturnToRemoteFolder() {
    // libcurl notes the folder of a transfer even when changing into it (or
    // making it) failed; the next transfer to that folder would then skip
    // the change and land wherever the connection stands.
    if (!m_handle || IsCancelled())
        return;
    // m_handle is used directly because Handle() ends the worker: called on the worker's own
    // thread, it would wait for itself.
    curl_easy_setopt(m_handle, CURLOPT_URL, m_url.GetString());
    // Without a body libcurl only changes into the folder and opens no data connection for a
    // listing. Making folders is off as well, so this step cannot create one.
    curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_handle, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
    PerformTransfer();
    curl_easy_setopt(m_handle, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(m_handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_handle, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
}

// Returns 1 only after the user's OK, and then the entry folder becomes the remote folder. Without
// a user interface the folder is just reported and the opening fails, so an unattended run does
// not publish to a place nobody chose.
int CFtpSession::AskRemoteDirectory(const CString& entryPath, bool forTransfer) {
    CString text;
    if (m_userInterface) {
        text.Format(forTransfer ? kAskEntryDirTransfer : kAskEntryDirBrowse, entryPath.GetString());
        if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            m_remoteFolder = entryPath;
            m_useEntryDir = true;
            return 1;
        }
    } else {
        text.Format(kEntryDirNoInterface, entryPath.GetString());
        AddLine(text);
    }
    text.Format(kUnableToSetDirectory, m_remoteFolder.GetString());
    AddLine(text);
    return 0;
}

CString CFtpSession::CertificateRefusal() const {
    long verdict = kVerifiedOk;
    curl_easy_getinfo(m_handle, CURLINFO_SSL_VERIFYRESULT, &verdict);
    CString text;
    // libcurl matches the host name itself once the chain is accepted, and
    // says so in its own text whatever verdict it keeps.
    const std::string_view said(m_errorText);
    // This depends on the wording of libcurl's message, so both phrases must occur. When they do
    // not, the numeric verdict decides, and an accepted chain still leads to the text about the
    // host name.
    if (said.find("subject name") != std::string_view::npos &&
        said.find("host name") != std::string_view::npos)
        verdict = kHostMismatch;
    switch (verdict) {
    case kSelfSigned:
    case kSelfSignedInChain:
        text.Format(kCertificateSelfSigned, m_host.GetString());
        break;
    case kExpired:
        text = kCertificateExpired;
        break;
    case kNotYetValid:
        text = kCertificateNotYetValid;
        break;
    case kIssuerUnknown:
    case kIssuerUnknownLocally:
    case kLeafUnverifiable:
        text = kCertificateUnknownIssuer;
        break;
    case kHostMismatch:
    case kAddressMismatch:
    case kVerifiedOk:
        // A chain the checks accepted is refused by libcurl's own match of
        // the host name.
        text.Format(kCertificateOtherHost, m_host.GetString());
        break;
    default:
        // libcurl's own message is more exact than the general one, but it can be empty.
        text.Format(kCertificateRefused, m_errorText[0]
                                             ? m_errorText
                                             : curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION));
        break;
    }
    return text;
}

void CFtpSession::ReportOpenFailure(int code, CString* errorText) {
    CString text;
    switch (code) {
    case CURLE_FTP_PORT_FAILED:
        text = kActiveFailed;
        break;
    case CURLE_USE_SSL_FAILED:
        text = kSslFailed;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        text = CertificateRefusal();
        break;
    case CURLE_OPERATION_TIMEDOUT:
        // A server that insists on encryption can look like one that does not answer, so only the
        // unencrypted choices get the hint to try FTPS.
        text = m_destination.sslchoice == kSslPlainOld || m_destination.sslchoice == kSslPlain
                   ? kPlainTimeout
                   : kTimeout;
        break;
    default:
        text.Format("Error: %s", curl_easy_strerror(CURLcode(code)));
        break;
    }
    // The text is assigned, not appended: whatever the caller's string held is replaced.
    if (errorText)
        *errorText = text;
    AddLine(text);
    // libcurl reports a refused change of folder with these codes. A caller that passed errorText
    // shows the longer message itself; the box appears only when there is none, so the user is not
    // told twice.
    if ((code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND) &&
        m_userInterface) {
        CString message;
        message.Format(kMissingFolderText, m_remoteFolder.GetString());
        if (errorText)
            *errorText = message;
        else
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        message.Format(kMissingFolderLog, m_remoteFolder.GetString());
        AddLine(message);
    }
}

void CFtpSession::DiscardServerOutput() {
    if (!m_handle)
        return;
    // Without a write function of its own, libcurl would print received data to standard output.
    // The call also drops the pointer to a listing's local target.
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, DiscardOutput);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
}

// Points the handle's read and progress data away from an upload job and back to the session. It
// has to happen before the job is freed, or the next transfer would call back into freed memory.
void CFtpSession::ReportThroughSession() {
    curl_easy_setopt(m_handle, CURLOPT_READDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(m_handle, CURLOPT_XFERINFOFUNCTION, SessionProgress);
    curl_easy_setopt(m_handle, CURLOPT_XFERINFODATA, this);
}

void CFtpSession::WaitForIdleWorker() {
    std::unique_lock<std::mutex> lock(m_doneMutex);
    // Waits without a time limit, and returns at once when there is no job. The job is freed only
    // after it is marked finished, because the worker holds a reference to it until then.
    m_done.wait(lock, [this] { return !m_job || m_job->finished.load(); });
    m_job.reset();
}

void CFtpSession::EndWorker() {
    if (!m_worker.joinable())
        return;
    // A stopped upload ends at its next callback; only then may its handle
    // be used again or freed.
    WaitForIdleWorker();
    {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        // The flag is set under the mutex, so the worker cannot check its condition and fall
        // asleep between the change and the notification.
        m_quit = true;
        m_done.notify_all();
    }
    m_worker.join();
    // Cleared for the next worker, which would otherwise leave its loop as soon as it found no
    // job.
    m_quit = false;
}

void CFtpSession::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_doneMutex);
    for (;;) {
        m_done.wait(lock, [this] { return m_quit || m_jobWaiting; });
        // A waiting job goes before the wish to quit, so one already handed over is still carried
        // out.
        if (!m_jobWaiting)
            return;
        m_jobWaiting = false;
        UploadJob& job = *m_job;
        // The mutex is free during the upload: Cancel takes it to notify, and would otherwise
        // block until the whole file was sent.
        lock.unlock();
        const int exitCode = UploadFileThread(job);
        // The handle must be off the job's data before `finished` is set, since the waiting thread
        // may free the job from then on.
        if (job.handle)
            ReportThroughSession();
        lock.lock();
        // The exit code is written before `finished`, so whoever sees the job finished also finds
        // its result.
        job.exitCode = exitCode;
        job.finished = true;
        m_done.notify_all();
    }
}

void CFtpSession::FreeHandle() {
    // Shares the mutex with Cancel, so a wake-up from another thread finds either a live m_multi
    // or a null one.
    std::lock_guard<std::mutex> lock(m_handleMutex);
    if (!m_handle)
        return;
    if (m_multi) {
        // libcurl wants the easy handle taken out before the driver is cleaned up. When creating
        // the driver failed, only the easy handle is freed.
        curl_multi_remove_handle(m_multi, m_handle);
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    curl_easy_cleanup(m_handle);
    m_handle = nullptr;
    --g_liveHandles;
}

void CFtpSession::CloseFtpSession() {
    if (m_worker.joinable()) {
        // A worker still running belongs to a stopped upload: it ends at its
        // next callback, and only then is the handle it uses freed.
        if (m_job && !m_job->finished.load())
            Cancel();
        GetUserInterface().PumpMessages();
        EndWorker();
    }
    FreeHandle();
    // Emptied last, so that lines reported while the worker ends are still redacted. The next
    // opening takes the password afresh from the destination or the prompt.
    m_password.Empty();
}
