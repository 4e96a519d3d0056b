// Uploading one file: the worker thread, its libcurl callbacks and the
// calling thread's wait.
#include "publish/upload/FtpUploadJob.h"

#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the waiting thread lets the user interface run and looks for Stop.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

constexpr const char* kOpenError = "--Open File Error %d opening local file: %s";
constexpr const char* kNoSession = "--No FTP session: %s was not transferred";
constexpr const char* kOutsideRemoteFolder =
    "--Remote path outside the Remote Publish Directory: %s";
constexpr const char* kBadRemoteName = "--Remote path holds a line end or control character: %s";
constexpr const char* kPermissionDenied = "Error: Permission Denied. Response Code %d\n";
constexpr const char* kUploadFailed = "Error: Failed to upload. Response Code %d\n";
constexpr const char* kSizeChanged = "Error: %s changed while it was sent\n";
constexpr const char* kCancelled = "Transfer request cancelled";
// This and the next text are tails: UploadFileThread appends one of them to the failure message,
// so a failed attempt and what follows from it reach the log in one AddLine call.
constexpr const char* kStartingRetry = "\r\nStarting Retry %d";
constexpr const char* kNotTransferred = "\r\nFile Not Transferred";

// Both bounds are inclusive, and the range counts only together with CURLE_UPLOAD_FAILED; a code
// of 530 under another libcurl error gets libcurl's own text instead.
constexpr long kPermissionCodeFirst = 530;
constexpr long kPermissionCodeLast = 553;
constexpr size_t kCountBlock = 4096;

bool StopPending(const UploadJob& job) {
    return job.stopAnswer.load() != 0 || job.session->IsCancelled();
}

// A stop answer sticks: a later answer of 0 doesn't withdraw it, and only the start of the next
// UploadFileThread run clears it.
void Answer(UploadJob& job, int answer) {
    if (answer)
        job.stopAnswer = 1;
}

long ReadBinary(int descriptor, char* buffer, size_t size) {
    // A signal can interrupt the read before any byte arrives; that is not a file error, so the
    // read is repeated. Other failures come back as -1 with errno left for the caller.
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, size);
        if (count < 0 && errno == EINTR)
            continue;
        return long(count);
    }
}

// Feeds libcurl from the open file and counts `remaining` down from the size announced in Attempt.
// A return of 0 means the end of the data, so it's given only when `remaining` is 0 too; a stop, a
// read error or a size mismatch aborts the transfer.
size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* data) {
    UploadJob& job = *static_cast<UploadJob*>(data);
    if (StopPending(job))
        return CURL_READFUNC_ABORT;
    const size_t request = size * count;
    const long got = job.textMode ? job.reader->Read(buffer, request)
                                  : ReadBinary(job.descriptor, buffer, request);
    if (got < 0)
        return CURL_READFUNC_ABORT;
    // The server was told the size: a file that grew or shrank since it was
    // measured is not sent as if it were whole.
    if (got > job.remaining || (got == 0 && job.remaining > 0)) {
        // The abort alone would reach Attempt as a general callback error; this flag lets
        // FailureMessage name the real cause. With 100 bytes announced and 60 left, a read of 70
        // or an early end of file both land here.
        job.sizeChanged = true;
        return CURL_READFUNC_ABORT;
    }
    job.remaining -= got;
    return size_t(got);
}

// A nonzero return makes libcurl abort the transfer, which is how Stop takes effect even while no
// file data is being asked for.
int UploadProgressCallback(void* data, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now) {
    UploadJob& job = *static_cast<UploadJob*>(data);
    if (StopPending(job))
        return 1;
    // libcurl also calls this before any byte counts are known; those calls still check for Stop
    // but report nothing.
    if (job.progress && (now > 0 || total > 0)) {
        if (total != job.lastTotal) {
            job.lastTotal = total;
            job.lastSent = 0;
        }
        Answer(job, job.progress->ShowFileBytes(unsigned(total - now)));
        // libcurl gives running totals while AddBytesSent takes increments. With a total of 1000,
        // calls at 400 and then 1000 show 600 and 0 bytes left and add 400 and 600.
        unsigned sent = unsigned(now - job.lastSent);
        Answer(job, job.progress->AddBytesSent(sent));
        job.lastSent = now;
    }
    return 0;
}

CString FailureMessage(const UploadJob& job, CURLcode result) {
    CString message;
    long response = 0;
    curl_easy_getinfo(job.handle, CURLINFO_RESPONSE_CODE, &response);
    // The order matters: a changed file also ends in a libcurl error, so it is tested before the
    // result code is looked at.
    if (job.sizeChanged)
        message.Format(kSizeChanged, job.localPath.GetString());
    else if (result == CURLE_UPLOAD_FAILED && response >= kPermissionCodeFirst &&
             response <= kPermissionCodeLast)
        message.Format(kPermissionDenied, int(response));
    else if (result == CURLE_UPLOAD_FAILED)
        message.Format(kUploadFailed, int(response));
    else
        message.Format("Error: %s\n", curl_easy_strerror(result));
    return message;
}

// One attempt: 1 sent, 0 failed (`message` says why), -1 the local file
// cannot be opened (no retry helps).
int Attempt(UploadJob& job, CString& message) {
    const std::string path = ToNativePath(job.localPath);
    // Cleared so that a refusal that sets no errno, such as an empty path or a directory that
    // opened normally, is logged as ENOENT and not with a leftover code. On every return the
    // descriptor stays in the job, and the caller must run CloseFile.
    errno = 0;
    job.descriptor = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (job.descriptor < 0 || ::fstat(job.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        message.Format(kOpenError, errno != 0 ? errno : ENOENT, job.localPath.GetString());
        return -1;
    }
    int64_t size = status.st_size;
    if (job.textMode) {
        job.reader = std::make_unique<CTextModeReader>(job.descriptor);
        // Text mode drops bytes, so the size on disk would be wrong to announce: "a", CR, LF, "b"
        // is 4 bytes on disk but 3 when sent. CountAll puts the position back, so the same reader
        // then does the sending.
        size = job.reader->CountAll();
        if (size < 0) {
            message.Format(kOpenError, errno != 0 ? errno : EIO, job.localPath.GetString());
            return -1;
        }
    }
    if (job.progress)
        Answer(job, job.progress->SetSourceFile(job.localPath));

    // May run twice in one attempt, so it resets the counters that the callbacks change. `size` is
    // captured once and not measured again for the second run.
    auto send = [&job, size] {
        job.sizeChanged = false;
        job.remaining = size;
        job.lastTotal = 0;
        job.lastSent = 0;
        curl_easy_setopt(job.handle, CURLOPT_URL, job.url.GetString());
        curl_easy_setopt(job.handle, CURLOPT_READDATA, &job);
        curl_easy_setopt(job.handle, CURLOPT_READFUNCTION, UploadReadCallback);
        curl_easy_setopt(job.handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
        curl_easy_setopt(job.handle, CURLOPT_XFERINFOFUNCTION, UploadProgressCallback);
        curl_easy_setopt(job.handle, CURLOPT_XFERINFODATA, &job);
        return CURLcode(job.session->PerformTransfer());
    };
    // The second try is made only if no byte was taken from the file yet (`remaining` still equals
    // `size`). It belongs to the same attempt and uses up no retry.
    CURLcode result = send();
    if (result == CURLE_REMOTE_ACCESS_DENIED && job.fileMethod == CURLFTPMETHOD_SINGLECWD &&
        job.remaining == size && ::lseek(job.descriptor, 0, SEEK_SET) == 0) {
        // One folder change for the whole path can make only the last of
        // the missing folders; a change per folder makes each in turn, and
        // later files of that folder go back to the single change.
        if (job.textMode)
            job.reader = std::make_unique<CTextModeReader>(job.descriptor);
        job.session->ReturnToRemoteFolder();
        curl_easy_setopt(job.handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
        result = send();
        // Options stay set on the handle between transfers, so the session's own method is put
        // back whether or not the second try worked.
        curl_easy_setopt(job.handle, CURLOPT_FTP_FILEMETHOD, job.fileMethod);
    }
    if (result == CURLE_OK && !job.sizeChanged)
        return 1;
    // Built before ReturnToRemoteFolder, because it reads the last response code from the handle
    // and further work on that handle can replace it.
    message = FailureMessage(job, result);
    job.session->ReturnToRemoteFolder();
    return 0;
}

void CloseFile(UploadJob& job) {
    // The reader holds only the descriptor's number, so it goes first. Setting the descriptor to
    // -1 afterwards makes a second call harmless.
    job.reader.reset();
    if (job.descriptor >= 0)
        ::close(job.descriptor);
    job.descriptor = -1;
}

} // namespace

// ---- text mode -------------------------------------------------------------

long CTextModeReader::Read(char* buffer, size_t size) {
    size_t filled = 0;
    char block[kCountBlock];
    // Runs until the buffer is full or the file ends, so a block that yields nothing, such as a
    // single held-back CR, doesn't return 0 and look like the end.
    while (filled < size && !m_atEnd) {
        // Leave room for a CR held back from the previous block.
        const size_t want = std::min(sizeof block, size - filled);
        const long count = ReadBinary(m_descriptor, block, want);
        if (count < 0)
            return -1;
        if (count == 0) {
            m_atEnd = true;
            // No LF can follow any more, so a CR that is the last byte of the file is kept as
            // data.
            if (m_pendingCR) {
                buffer[filled++] = '\r';
                m_pendingCR = false;
            }
            break;
        }
        size_t from = 0;
        // If this block starts with LF, the held-back CR was half of a pair and is dropped;
        // otherwise it stood alone and is written before the new bytes.
        if (m_pendingCR) {
            m_pendingCR = false;
            if (block[0] != '\n')
                buffer[filled++] = '\r';
        }
        for (; from < size_t(count); ++from) {
            const char c = block[from];
            if (c == '\r') {
                if (from + 1 == size_t(count)) {
                    m_pendingCR = true;
                    continue;
                }
                // Only the CR of a pair is skipped; the next round copies the LF. A CR before any
                // other byte falls through and is copied.
                if (block[from + 1] == '\n')
                    continue;
            }
            // A held-back CR takes the slot its LF would have needed, so
            // the output never outgrows what was read.
            if (filled == size) {
                ::lseek(m_descriptor, off_t(from) - off_t(count), SEEK_CUR);
                // The seek gives the unused bytes back. With room for 4, reading "abc" and CR
                // fills 3; the next read of 1 byte gets "X", the CR takes the last slot, and "X"
                // is read again by the next call.
                return long(filled);
            }
            buffer[filled++] = c;
        }
    }
    return long(filled);
}

int64_t CTextModeReader::CountAll() {
    const off_t start = ::lseek(m_descriptor, 0, SEEK_CUR);
    if (start < 0 || ::lseek(m_descriptor, 0, SEEK_SET) < 0)
        return -1;
    m_pendingCR = false;
    m_atEnd = false;
    int64_t total = 0;
    char buffer[kCountBlock];
    for (;;) {
        const long count = Read(buffer, sizeof buffer);
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        total += count;
    }
    // Counting ran to the end of the file; without this reset the next Read would return 0 at once
    // and nothing would be sent.
    m_pendingCR = false;
    m_atEnd = false;
    if (::lseek(m_descriptor, start, SEEK_SET) < 0)
        return -1;
    return total;
}

// ---- the worker ------------------------------------------------------------

int UploadFileThread(UploadJob& job) {
    job.stopAnswer = 0;
    if (!job.handle) {
        CString line;
        line.Format(kNoSession, job.localPath.GetString());
        job.session->AddLine(line);
        return 1;
    }
    // A negative retry count is treated as 0, so the file is tried at least once; a count of 2
    // allows three attempts.
    const int attempts = (job.retry < 0 ? 0 : job.retry) + 1;
    for (int attempt = 1; attempt <= attempts && !StopPending(job); ++attempt) {
        CString message;
        const int result = Attempt(job, message);
        CloseFile(job);
        if (result == 1) {
            // Ends the display with what is left unread. An empty file gets its report here, since
            // the progress callback skips calls where both counts are 0.
            if (job.progress)
                Answer(job, job.progress->ShowFileBytes(unsigned(job.remaining)));
            return 0;
        }
        if (result < 0) {
            job.session->AddLine(message);
            return 1;
        }
        if (job.session->IsCancelled())
            message = kCancelled;
        // With three attempts, the first two failures announce retry 1 and retry 2, and the third
        // says that the file was not transferred.
        CString tail;
        if (attempt < attempts && !StopPending(job))
            tail.Format(kStartingRetry, attempt);
        else
            tail = kNotTransferred;
        // After Stop the log ends with the cancel line: nothing follows it.
        if (StopPending(job))
            return 1;
        job.session->AddLine(message + tail);
    }
    return 1;
}

// ---- the session's side ----------------------------------------------------

bool CFtpSession::CheckRemotePath(const CString& path) {
    CString line;
    const std::string_view text = path.view();
    for (const char c : text) {
        // FTP commands end at a line end, so such a character in a name would split the command.
        // The path is logged percent-encoded to keep the log entry on one line.
        if (c == '\r' || c == '\n' || c == '\0') {
            line.Format(kBadRemoteName, EncodeFtpPath(path).GetString());
            AddLine(line);
            return false;
        }
    }
    bool climbs = false;
    // Whole segments are compared: "a/../b" is refused, while "a..b" is an ordinary name. `<=`
    // lets an empty last segment through the loop, and the step past `end` then finishes it.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == "..")
            climbs = true;
        start = end + 1;
    }
    // Relative paths lie under the login folder, which is then the base.
    const bool under =
        m_remoteFolder.IsEmpty()
            ? (text.empty() || text.front() != '/')
            : text.substr(0, size_t(m_remoteFolder.GetLength())) == m_remoteFolder.view();
    // The remote folder ends in "/", so a prefix match stops at a folder border: with
    // "/pub/site/", "/pub/site/a" passes and "/pub/site2/a" doesn't.
    if (climbs || !under) {
        line.Format(kOutsideRemoteFolder, path.GetString());
        AddLine(line);
        return false;
    }
    return true;
}

int CFtpSession::UploadFile(const char* localPath, const char* remotePath) {
    // A stopped upload of the last file ends before the handle is reused.
    WaitForIdleWorker();
    CString remote = remotePath ? remotePath : "";
    if (m_useEntryDir)
        remote = m_remoteFolder + remote;
    // Must come before CheckRemotePath, which splits at "/" only and would miss a ".." set off by
    // backslashes.
    remote.Replace('\\', '/');
    // Without a session the worker itself says so.
    if (m_handle && !CheckRemotePath(remote)) {
        // A refused path counts as a failed file although no attempt was made.
        ++m_errorCount;
        return 0;
    }

    m_job = std::make_unique<UploadJob>();
    UploadJob& job = *m_job;
    job.session = this;
    job.progress = m_progress;
    job.handle = m_handle;
    job.localPath = localPath ? localPath : "";
    job.remotePath = remote;
    job.url = MakeUrl(remote);
    job.retry = m_destination.retry;
    job.fileMethod = m_fileMethod;
    job.textMode = IsTextTransfer(job.localPath, m_destination.AsciiXFerList);
    if (!m_worker.joinable())
        m_worker = std::thread([this] { WorkerLoop(); });
    {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        // Set under the mutex once the job is completely filled in, so the worker can neither miss
        // the signal nor see a half-built job.
        m_jobWaiting = true;
        m_done.notify_all();
    }

    std::unique_lock<std::mutex> lock(m_doneMutex);
    while (!job.finished.load() && !IsCancelled()) {
        // The mutex is free while messages are handled, so the worker can record its end
        // meanwhile. The wait that follows ends early when the job finishes, and otherwise after
        // one slice, to pump and check for Stop again.
        lock.unlock();
        GetUserInterface().PumpMessages();
        lock.lock();
        m_done.wait_for(lock, kWaitSlice, [&job] { return job.finished.load(); });
    }
    lock.unlock();
    // After Stop the worker ends at its next callback; the session's close
    // joins it before the handle goes.
    if (!job.finished.load())
        return 0;
    const int exitCode = job.exitCode.load();
    WaitForIdleWorker();
    // A stop that arrives as the file finishes still returns 0, but the file is not added to the
    // error count.
    if (IsCancelled())
        return 0;
    m_errorCount += exitCode;
    return exitCode == 0 ? 1 : 0;
}
