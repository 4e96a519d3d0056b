// The FTP/FTPS session of a publish run or of the server directory browser:
// libcurl's easy interface does the protocol. One session is open at a time;
// it logs in, checks the remote folder, then uploads files one after another
// on one connection, each handed to the session's upload worker thread while
// the calling thread waits and keeps the user interface live. Stop (the progress report's stop
// answer, or Cancel) aborts the running transfer through libcurl's callbacks.
//
// The session keeps the scheme its address names ("ftps://" stays FTPS for
// every transfer), always verifies the server's certificate and host name,
// and sends nothing outside the remote publish folder. Passwords never reach
// the log or the protocol trace.
#pragma once

#include "publish/Progress.h"
#include "publish/PublishDestination.h"

#include "platform/base/CString.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef void CURL;
typedef void CURLM;

// `sslchoice` values of a profile.
inline constexpr int kSslAll = 0;
inline constexpr int kSslPlainOld = 1;
inline constexpr int kSslPlain = 2;
inline constexpr int kSslControlOnly = 3;

// `ftppasv` values.
inline constexpr int kFtpActive = 0;
inline constexpr int kFtpPassive = 1;
inline constexpr int kFtpExtendedPassive = 2;

struct UploadJob;

class CFtpSession {
public:
    // Room for libcurl's text of a failure.
    static constexpr size_t kErrorTextSize = 256;

    // `progress` may be null (no report at all).
    CFtpSession(const CPublishDestination& destination, CPublishProgress* progress);
    // Closes the session.
    ~CFtpSession();
    CFtpSession(const CFtpSession&) = delete;
    CFtpSession& operator=(const CFtpSession&) = delete;

    // Whether questions may be asked; off for a run without a user interface.
    void SetUserInterfaceShown(bool shown) { m_userInterface = shown; }

    // Logs in and checks the remote folder: 1 when the server answered and
    // the folder is usable, 0 otherwise. `forTransfer` for a publish run (the
    // session then uploads and makes missing folders), clear for browsing.
    // With `errorText` the error goes there instead of into message boxes.
    int OpenFtpSession(bool forTransfer, CString* errorText = nullptr);
    // Uploads one file on a worker thread and waits for it: 1 on success.
    // `remotePath` is relative to the login folder or absolute (under the
    // remote folder); backslashes count as slashes.
    int UploadFile(const char* localPath, const char* remotePath);
    // Ends the session: a worker still running is stopped and joined, then
    // the handle is freed, once.
    void CloseFtpSession();

    // The user's Stop.
    void Cancel();
    // Stop was asked for, here or in the progress report.
    bool IsCancelled() const;
    bool IsOpen() const { return m_handle != nullptr; }
    // Files that failed after all their attempts.
    int ErrorCount() const { return m_errorCount; }

    // The remote publish folder as the session uses it ("/a/b/" or empty).
    const CString& RemoteFolder() const { return m_remoteFolder; }
    bool UsesEntryDir() const { return m_useEntryDir; }
    bool IsTraceOn() const { return m_trace; }
    // "ftp://" or "ftps://".
    const CString& Scheme() const { return m_scheme; }
    // The address without its scheme.
    const CString& Host() const { return m_host; }
    // The session's scheme, the host, "/" and the path with every segment
    // percent-encoded ("/" kept, backslashes made slashes).
    CString MakeUrl(const char* path) const;

    // The handle, for the directory browser's listings and raw commands on
    // this thread; null without a session. Joins a worker that is still
    // running first. Its transfers go through PerformTransfer, never
    // curl_easy_perform: the session's connection lives in a transfer
    // driver of the session's own.
    CURL* Handle();
    // Runs one transfer on the session's handle with the options set on it
    // and returns libcurl's result; the connection stays open for the next.
    // Stop ends it through the callbacks at once.
    int PerformTransfer();
    // Easy handles made and not yet freed, in this process.
    static int LiveHandles();
    // The server's output of later transfers is dropped again.
    void DiscardServerOutput();
    // A browsing session's transfers become uploads that make missing
    // folders (the browser's drop), or listings again.
    void SetUploadMode(bool upload);

    // Writes a log line (scrubbed of the password and address user-info);
    // skipped when there is no progress report.
    void AddLine(const char* text);

    // ---- for the worker and the callbacks ----
    void Trace(int kind, const char* data, size_t size);
    // After a failed upload: changes back into the remote folder, so that
    // the next transfer changes folder again instead of trusting where the
    // failed one meant to be.
    void ReturnToRemoteFolder();

private:
    bool Configure(bool forTransfer);
    bool AskForTrace(bool forTransfer);
    bool TakePassword();
    int AskRemoteDirectory(const CString& entryPath, bool forTransfer);
    void ReportOpenFailure(int code, CString* errorText);
    // Why the server's certificate was refused, as libcurl's checks found.
    CString CertificateRefusal() const;
    bool CheckRemotePath(const CString& path);
    // Waits for a stopped upload to end, then ends the worker thread.
    void EndWorker();
    // Waits for a stopped upload to end; the worker stays for the next file.
    void WaitForIdleWorker();
    void WorkerLoop();
    // Listings and opens report through the session, uploads through their job.
    void ReportThroughSession();
    void FreeHandle();

    CPublishDestination m_destination;
    CPublishProgress* m_progress;
    CURL* m_handle = nullptr;
    // Drives the handle's transfers and keeps the connection between them.
    CURLM* m_multi = nullptr;
    std::mutex m_handleMutex;
    CString m_scheme;
    CString m_host;
    CString m_password;
    CString m_remoteFolder;
    CString m_url;
    // libcurl's folder-change method for uploads (3: one change per path).
    long m_fileMethod = 3;
    bool m_useEntryDir = false;
    bool m_userInterface = true;
    bool m_trace = false;
    int m_errorCount = 0;
    // libcurl's own text of its last failure.
    char m_errorText[kErrorTextSize] = {};
    std::atomic<bool> m_cancelled{false};

    // The upload worker: started with the first file and kept for the next
    // ones (a thread per file cost a tenth of a small file's time), ended
    // by CloseFtpSession or when the browser takes the handle.
    std::thread m_worker;
    // The current or last upload; the worker drops it once finished.
    std::unique_ptr<UploadJob> m_job;
    // Guards the two flags below and each job's end; `m_done` signals both
    // ways.
    std::mutex m_doneMutex;
    std::condition_variable m_done;
    bool m_jobWaiting = false;
    bool m_quit = false;
};

// The address's own scheme prefix, else "ftp://", then the address, "/" and
// the folder, backslashes made slashes. Empty when the address names a
// scheme other than ftp:// or ftps://.
CString MakeFtpUrl(const char* address, const char* folder);
// The path with each segment percent-encoded; "/" separators stay.
CString EncodeFtpPath(const char* path);
// Whether the file goes in text mode: its extension, lower-cased, between
// "." and ";" in `asciiList`.
bool IsTextTransfer(const char* localPath, const char* asciiList);
// The trace's text lines for one block of protocol data: the header line
// and the data in lines of at most 64 characters, a line ending early at CR
// LF, bytes below 32 or above 127 shown as "."; in sent headers the
// password after PASS is replaced.
std::vector<std::string> FormatCurlTrace(const char* label, const char* data, size_t size,
                                         bool sentHeader, const char* password);

// Reads a file as text mode does: CR LF pairs become LF. A CR at the end of
// one read waits for the next.
class CTextModeReader {
public:
    explicit CTextModeReader(int descriptor) : m_descriptor(descriptor) {}
    // Up to `size` translated bytes into `buffer`; 0 at the end, -1 on error.
    long Read(char* buffer, size_t size);
    // The translated size of the whole file from the start; the position is
    // set back. -1 on error.
    int64_t CountAll();

private:
    int m_descriptor;
    bool m_pendingCR = false;
    bool m_atEnd = false;
};
