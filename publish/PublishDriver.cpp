/*
 * Carries one publish run from the chosen profile to a result code. Profile and request are merged
 * into a destination, the sink built on it follows the files of the run, and afterwards these go
 * to the installed uploader or the hosting wizard, or stay on disk. Stop requests arrive through a
 * mutex-guarded pointer to the live progress, or wait as a pending flag for the next run.
 * InstallPublishDriver makes the document services start their runs here.
 */
#include "publish/PublishDriver.h"

#include "model/core/FolderGlobals.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"
#include "publish/ExportProfiles.h"
#include "publish/Progress.h"
#include "publish/PublishedFiles.h"
#include "publish/Sink.h"
#include "publish/hosting/HostingPublish.h"

#include <mutex>
#include <optional>

namespace {

// The bits of the export flags that stay the profile's own.
constexpr DWORD kProfileOwnFlags = 0x3C0000;
constexpr const char* kNoUploaderLine = "ERROR: Cannot connect: this program has no FTP upload";
constexpr const char* kHostingUnavailableLine = "ERROR: Could not load NexloXu components";

CPublishUploader* g_uploader = nullptr;
CPublishProgressWindows* g_progressWindows = nullptr;

std::mutex g_stopMutex;
CPublishProgress* g_liveProgress = nullptr;
bool g_stopPending = false;

// Makes `progress` the one StopPublishRun reaches for the lifetime of the
// scope; a Stop asked before the run began stops it at once.
class LiveProgressScope {
public:
    // Cancel is called with g_stopMutex held, here and in StopPublishRun, so no progress may call
    // back into the stop functions from its Cancel; the mutex is not recursive.
    explicit LiveProgressScope(CPublishProgress& progress) {
        std::lock_guard<std::mutex> lock(g_stopMutex);
        g_liveProgress = &progress;
        if (g_stopPending)
            progress.Cancel();
        g_stopPending = false;
    }
    // Waits for a StopPublishRun that is still inside Cancel, so the progress can be destroyed
    // once the scope has ended.
    ~LiveProgressScope() {
        std::lock_guard<std::mutex> lock(g_stopMutex);
        g_liveProgress = nullptr;
    }
    LiveProgressScope(const LiveProgressScope&) = delete;
    LiveProgressScope& operator=(const LiveProgressScope&) = delete;
};

CPublishDestination DestinationOf(const CQELExportProfiles& profile, DWORD flags,
                                  const DocumentPublishRequest& request) {
    CPublishDestination d;
    d.name = profile.name;
    d.type = profile.type;
    d.tableIndex = profile.tableIndex;
    d.destination = profile.destination;
    d.flags = flags;
    d.path = profile.path;
    d.ftpdir = profile.ftpdir;
    d.address = profile.address;
    if (!profile.AsciiXFerList.IsEmpty())
        d.AsciiXFerList = profile.AsciiXFerList;
    d.user = profile.user;
    // The request's password goes before the profile's; an automated FTP run with usePassword set
    // replaces either one below.
    d.password = request.password.IsEmpty() ? profile.password : request.password;
    d.port = profile.port;
    d.retry = profile.retry;
    d.ftppasv = profile.ftppasv;
    d.sslchoice = profile.sslchoice;
    d.ftpcwd = profile.ftpcwd;
    d.ftptimeout = profile.ftptimeout;
    // The lambda keeps this pointer and not a copy, so the profile has to outlive the destination.
    const CQELExportProfiles* source = &profile;
    d.subDirectoryOf = [source](DWORD kind, DWORD subKind, CString& subFolder) {
        return source->GetSubDirectory(kind, subKind, subFolder);
    };
    if (const DocumentAutomatedPublish* automated = request.automated) {
        // Type 1 forces disk and type 0 FTP, dropping the profile's other destination bits; with
        // other values the profile's destination stands. This has to precede the SendsFiles() test
        // below, which reads the result.
        if (automated->destinationType == 1) {
            d.destination = kDestinationDisk;
        } else if (automated->destinationType == 0) {
            d.destination = kDestinationFtp;
            if (automated->useName)
                d.user = automated->userName;
            if (automated->usePassword)
                d.password = automated->password;
        }
    }
    // A folder on disk is opened from disk: it holds every file its pages
    // load, addressed relatively.
    if (!d.SendsFiles())
        d.flags |= kOutputGatherFiles;
    // Worked out after the gather bit is added, so a disk destination gets relative addresses even
    // when the flags passed in ask for neither.
    d.relativeAddresses = (d.flags & (kOutputRelativeAddresses | kOutputGatherFiles)) != 0;
    return d;
}

// The files the run expects: each page and its pictures, the script library
// when the pages load it, the project file when it is published.
int ExpectedFiles(int first, int last, DWORD flags) {
    // Pages 0 to 1 with 3 and 2 pictures give (1 + 3) + (1 + 2) = 7; the script library and the
    // project file make it 9. Page numbers without a scene add nothing.
    int count = 0;
    for (int page = last; page >= first; --page) {
        if (CQELScene* scene = GetScene(page))
            count += 1 + scene->CountPublishImages(flags);
    }
    const bool html = (flags & kOutputHtml) != 0;
    if ((html && (flags & kPageKindHtmlScripted)) || (!html && (flags & kPageKindSvgScripted)))
        ++count;
    if ((flags & kOutputPublishProjectFile) && !CString(GetProjectPath()).IsEmpty())
        ++count;
    return count;
}

// The run's result from what the sink and the uploader saw; a Stop counts
// first, then a lost connection, then files that could not be written, then
// source files that were missing or left out of the site.
int RunResult(const CPublishSink& sink, bool stopped, bool started, int pagesResult,
              int uploadResult) {
    if (stopped)
        return kPublishStopped;
    if (uploadResult == kUploadConnectionFailed)
        return kPublishConnectionFailed;
    if (!started || pagesResult != 0 || sink.WriteFailed() || !sink.NotTransferred().empty() ||
        uploadResult == kUploadIncomplete)
        return kPublishWriteErrors;
    // Asked before the error count, so a run whose only trouble is a missing source file is
    // reported as such even when the count is not 0.
    if (!sink.NotFound().empty() || !sink.LeftOut().empty())
        return kPublishFilesNotFound;
    if (sink.ErrorCount() != 0)
        return kPublishWriteErrors;
    return kPublishDone;
}

} // namespace

// Keeps the pointer without owning it, so the uploader has to live as long as it is installed. The
// previous one is returned for a caller to put back. With null installed, an FTP run ends as a
// failed connection.
CPublishUploader* InstallPublishUploader(CPublishUploader* uploader) {
    CPublishUploader* previous = g_uploader;
    g_uploader = uploader;
    return previous;
}

CPublishProgressWindows* InstallPublishProgressWindows(CPublishProgressWindows* windows) {
    CPublishProgressWindows* previous = g_progressWindows;
    g_progressWindows = windows;
    return previous;
}

// With no run live the request is remembered, and the next LiveProgressScope uses it up by
// cancelling its run at the start.
void StopPublishRun() {
    std::lock_guard<std::mutex> lock(g_stopMutex);
    if (g_liveProgress)
        g_liveProgress->Cancel();
    else
        g_stopPending = true;
}

void ClearPublishStop() {
    std::lock_guard<std::mutex> lock(g_stopMutex);
    g_stopPending = false;
}

int RunPublishProject(const DocumentPublishRequest& request, CPublishProgress* progress) {
    CQELExportProfiles* profile = CQELExportProfiles::GetAt(request.profileIndex);
    if (!profile)
        return kPublishNoProfile;
    // Bits in 0x3C0000 come from the profile, the others from the request: 0x1000 requested with
    // 0x40800 stored gives 0x41000. The merged word is written back to the profile, replacing its
    // earlier flags.
    const DWORD flags =
        (request.exportFlags & ~kProfileOwnFlags) | (profile->flags & kProfileOwnFlags);
    profile->flags = flags;
    // A trial-site run writes into a folder of its own, made afresh.
    const bool hostingAvailable = IsHostingWizardAvailable();
    CString trialFolder;
    if (hostingAvailable && !profile->BeginTrialPublish(trialFolder))
        return kPublishWriteErrors;

    CHeadlessProgress ownProgress;
    // An interactive run shows its window; an unattended one reports to no
    // window at all.
    CPublishProgressWindows* windows = progress || request.automated ? nullptr : g_progressWindows;
    CPublishProgress* window = windows ? windows->OpenProgressWindow(profile->name) : nullptr;
    // The caller's progress goes first, then the opened window; ownProgress serves when there is
    // neither.
    CPublishProgress& report = progress ? *progress : window ? *window : ownProgress;
    std::optional<LiveProgressScope> live(std::in_place, report);
    if (const DocumentAutomatedPublish* automated = request.automated) {
        CPublishLogSettings log;
        log.automated = automated->useLog;
        log.logPath = automated->logFile;
        log.append = automated->appendLog;
        log.keepInterfaceOpen = automated->showInterface;
        report.ConfigureLog(log);
    }

    CPublishSink sink(DestinationOf(*profile, profile->flags, request));
    sink.Install();
    const CPublishDestination& destination = sink.Destination();
    // Taken from the destination and not from the profile, because DestinationOf may have added
    // the gather bit.
    const DWORD runFlags = destination.flags;
    const int first = request.firstPage;
    const int last = request.lastPage;

    CString pageFile;
    if (CQELScene* scene = GetScene(first)) {
        char name[MAX_PATH] = {};
        scene->GetFileName(scene->GetOutputType(int(runFlags)), name);
        pageFile = name;
    }
    CString folder = trialFolder.IsEmpty() ? request.publishFolder : trialFolder;
    if (folder.IsEmpty())
        folder = destination.path;
    // The empty test comes first because the index would otherwise be -1. "out/site" becomes
    // "out/site/".
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/')
        folder += "/";

    int pagesResult = 0;
    // Starts as done, so a disk run, which uploads nothing, is not counted as a failed upload.
    int uploadResult = kUploadDone;
    const DocumentAutomatedPublish* automated = request.automated;
    CPublishedProjectCopy projectCopy;
    const bool started =
        sink.WriteTransferHeader(&report, ExpectedFiles(first, last, runFlags), pageFile) != 0;
    if (started) {
        projectCopy.Prepare(sink, request, runFlags);
        sink.GuardNamedFiles(TrustedFolders({folder, destination.path, projectCopy.Folder()}));
        int firstPage = first;
        int lastPage = last;
        CString lastFile;
        pagesResult =
            CQELMain::PublishPages(&firstPage, &lastPage, folder, GetAppDir(), GetPublishFile(),
                                   &lastFile, request.imageOptions, runFlags, nullptr);
        if (!sink.IsStopped() && !report.IsStopRequested()) {
            // An unattended run asks nothing unless told to show its
            // interface.
            DecideHeldBackFiles(sink, !automated || automated->showInterface);
            // FTP is tested first: bits 0x2 and 0x4 together go to the uploader, while 0x2 with
            // 0x8 does not count as FTP and falls to the next test.
            if (destination.IsFTPDestination()) {
                if (g_uploader) {
                    sink.SetUserInterfaceShown(!automated || automated->showInterface);
                    uploadResult = g_uploader->TransferFiles(sink, report);
                } else {
                    sink.AddLogLine(kNoUploaderLine);
                    uploadResult = kUploadConnectionFailed;
                }
            } else if (destination.destination & (kDestinationHosting | kDestinationHostingTrial)) {
                if (hostingAvailable) {
                    bool wizardDone = false;
                    uploadResult = HandRunToHostingWizard(sink, *profile, request, wizardDone);
                    if (request.wizardDone)
                        *request.wizardDone = wizardDone;
                } else {
                    sink.AddLogLine(kHostingUnavailableLine);
                    uploadResult = kUploadConnectionFailed;
                }
            }
        }
    }
    // A Stop pressed after the last report still ends the run as stopped.
    const bool stopped = sink.IsStopped() || report.IsStopRequested();
    sink.FinishProgress();
    const int result = RunResult(sink, stopped, started, pagesResult, uploadResult);
    // Pairs with BeginTrialPublish and is reached after a stop or a failure too, as nothing in
    // between returns early.
    if (hostingAvailable)
        profile->EndTrialPublish();
    sink.WriteTransferSummary();
    // Comes after the summary because the headless progress writes the lines it holds at this
    // moment; later ones would miss the log file.
    const int logResult = report.WriteLogAndClose(profile->name);
    if (window) {
        // A window the hosting wizard was handed counts as closed.
        while (!sink.ReleaseClosedProgressWindow())
            windows->WaitForClose(*window);
        // A Stop asked from now on reaches no window.
        live.reset();
        windows->DestroyProgressWindow(window);
    }
    // An unwritable log replaces only a full success; a run that already has another result keeps
    // it.
    if (result == kPublishDone && logResult < 0)
        return kPublishLogUnwritable;
    return result;
}

void InstallPublishDriver() {
    // Starts from the services already installed, so replacing publishProject leaves the others as
    // they were.
    DocumentServices services = InstalledDocumentServices();
    services.publishProject = [](const DocumentPublishRequest& request) {
        return RunPublishProject(request);
    };
    InstallDocumentServices(services);
}
