// The output-file sink of a publish run and the run's frame. Every file a
// writer produces is handed here: for an FTP destination it is checked and
// queued in the upload list; for a disk destination it is copied into its
// sub-folder of the local publish folder when the destination gathers files
// (or the writer marked it and pages address files relatively), else only
// reported. The run header opens the run and its log, the summary lists the
// files that failed and closes it.
//
// The run's own thread only: pages written on other threads reach the sink
// through their call recorders, replayed on this thread in page order. The
// stop answer is the one value other threads touch.
#pragma once

#include "publish/Progress.h"
#include "publish/PublishDestination.h"
#include "publish/SinkUploadList.h"

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class CFtpSession;
class CQELExportProfiles;
class ResolvedFolderScope;

class CPublishSink {
public:
    explicit CPublishSink(CPublishDestination destination = {});
    // Uninstalls the services when this sink is the one installed.
    ~CPublishSink();
    CPublishSink(const CPublishSink&) = delete;
    CPublishSink& operator=(const CPublishSink&) = delete;

    // Makes this sink answer the model's publish services (the profile of
    // the run, the sink, the sub-folders, the log and the cancel flag); the
    // services it does not answer stay as installed.
    void Install();

    CPublishDestination& Destination() { return m_destination; }
    const CPublishDestination& Destination() const { return m_destination; }

    // ---- the run's frame ----

    // Starts a run: 1 when the local folder is usable (the sink is then
    // publishing), 0 otherwise. `progress` may be null.
    int WriteTransferHeader(CPublishProgress* progress, int range, const char* pageFile);
    // Appends the target's one-line description (paid hosting profiles only).
    void DescribePublishTarget(DWORD exportFlags, int firstPage, int lastPage, CString& text,
                               BOOL range) const;
    // Ends the run: the FTP session closed, the summary block, the lists
    // emptied; returns 1.
    int WriteTransferSummary();
    // A log line while the run is live; the stop answer, FALSE otherwise.
    int AddLogLine(const char* text);
    void FinishProgress();
    CPublishProgress* HoldProgressWindow();
    BOOL ReleaseClosedProgressWindow();

    // ---- the sink ----

    // 0 outside a run or after a stop; 1 otherwise, also after an error.
    int AddOutputFile(const char* localPath, DWORD kind, DWORD subKind, const char* subFolder,
                      int copyMarked);
    // A page the run leaves out (`page` its name) or another file the
    // writers could not write (`page` null), and why: an error of the run,
    // named in the summary.
    void RecordNotWritten(const char* page, const char* path, const char* why);

    // ---- what the site may carry ----

    // The file handed on as the project file when the run publishes it (a
    // copy without the project's secrets); `leftOut`: none is. Until this
    // is called, the project's own file.
    void SetPublishedProjectFile(const CString& path, bool leftOut);
    // The model's question: the file to hand on, or null. Unset, the
    // project's own file unless it holds page passwords (then logged as
    // left out).
    const char* PublishedProjectFile();
    // From now on, files that would be gathered into the site (copied or
    // queued) from outside `trustedFolders` (the project's folder, the
    // run's own folders) are held back for the run to decide on; files
    // under a hidden folder of the user's home are never gathered. A
    // project from someone else can name any file of the user's.
    void GuardNamedFiles(const std::vector<CString>& trustedFolders);
    const std::vector<CString>& HeldBack() const { return m_heldBackPaths; }
    // Gathers the held-back files after all (the user agreed), or leaves
    // them out, each named in the log and in the summary.
    void GatherHeldBack(bool agreed);
    // The files left out of the site, for the summary and the run's result.
    const std::vector<CString>& LeftOut() const { return m_leftOut; }

    // ---- the upload ----

    // Sends the upload list to the server of an FTP destination: 1 when the
    // destination is not an FTP upload or every item was handled without a
    // stop; 0 on a failed connection or a stop. Files that fail are named in
    // the summary. The session stays open until the summary.
    int TransferFiles();
    // Whether the upload may ask questions (the remote folder, the password,
    // the trace); off for a run without a user interface.
    void SetUserInterfaceShown(bool shown) { m_userInterface = shown; }
    // The run's FTP session while it is open, else null.
    CFtpSession* Session() { return m_session.get(); }

    bool IsPublishing() const { return m_publishing; }
    bool IsStopped() const { return m_stopped.load(); }
    int ErrorCount() const { return m_errorCount; }
    // The profile handle the model sees during a run; only its address counts.
    CQELExportProfiles* Profile();

    const CUploadList& TransmitList() const { return m_transmitList; }
    const std::vector<CString>& NotFound() const { return m_notFound; }
    const std::vector<CString>& NotTransferred() const { return m_notTransferred; }
    // The summary lines of the pages left out and of the other files not
    // written: the path and why.
    const std::vector<CString>& PagesNotPublished() const { return m_pagesNotPublished; }
    const std::vector<CString>& FilesNotWritten() const { return m_filesNotWritten; }
    // The files the run left whole in the local folder, in the order they
    // were placed; a file a writer later removed again is dropped at the
    // summary.
    const std::vector<CString>& Written() const { return m_written; }
    // A file could not be written whole.
    bool WriteFailed() const { return m_writeFailed; }

private:
    // The log line, scrubbed of login secrets; its answer becomes the stop flag.
    void Log(const char* text);
    void Report(int answer);
    void CloseSession();
    void LogPaths(const std::vector<CString>& paths, const char* one, const char* several);
    void RecordError(const char* line, std::vector<CString>& list, const char* path);
    void MarkWritten(const CString& path);
    void QueueUpload(const char* localPath, const CString& fileName, const CString& subFolder);
    void CopyToFolder(const char* localPath, const CString& fileName, CString subFolder,
                      int copyMarked);
    bool CopiesFile(int copyMarked) const;
    // Whether the file goes on now; false when it was held back or left
    // out (see GuardNamedFiles).
    bool MayGather(const char* localPath, const CString& fileName, const CString& subFolder,
                   int copyMarked);
    void LeaveOut(const char* format, const char* localPath);
    // Closes `target`; true when the file arrived whole.
    bool CopyContents(int source, int target, const char* localPath, const CString& destination,
                      unsigned length);

    CPublishDestination m_destination;
    CPublishProgress* m_progress = nullptr;
    bool m_publishing = false;
    int m_errorCount = 0;
    std::atomic<bool> m_stopped{false};
    bool m_writeFailed = false;
    CUploadList m_transmitList;
    std::vector<CString> m_notFound;
    std::vector<CString> m_notTransferred;
    std::vector<CString> m_pagesNotPublished;
    std::vector<CString> m_filesNotWritten;
    std::vector<CString> m_written;
    std::unordered_set<std::string> m_writtenPaths; // of m_written, for their uniqueness
    // What identifies a file's contents as unchanged: where it lies, its
    // size and its last change.
    struct FileKey {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long changedSeconds = 0;
        long changedNanoseconds = 0;
        bool operator==(const FileKey&) const = default;
    };
    struct CopiedFile {
        FileKey source;
        FileKey target;
    };
    static FileKey SameFileKey(const struct stat& status);
    // The copies this run made, by their native target path.
    std::map<std::string, CopiedFile> m_copied;
    // The destination folders this run made or found.
    std::set<std::string> m_ensuredFolders;
    // The folders the run checks destinations against, resolved once per run.
    std::unique_ptr<ResolvedFolderScope> m_resolvedFolders;
    std::unique_ptr<CFtpSession> m_session;
    bool m_userInterface = true;

    bool m_projectFileSet = false;
    bool m_projectFileLeftOut = false;
    CString m_projectFile;
    // Real paths of the folders whose files go on without a question;
    // empty while nothing is guarded.
    bool m_guarded = false;
    std::vector<std::string> m_trustedFolders;
    struct HeldFile {
        CString localPath;
        CString fileName;
        CString subFolder;
        int copyMarked = 0;
    };
    std::vector<HeldFile> m_heldBack;
    std::vector<CString> m_heldBackPaths;
    std::vector<CString> m_leftOut;
};
