// The frame of a publish run: its header, the target's description and the
// summary that ends it.
#include "publish/Sink.h"

#include "model/core/PathHelpers.h"
#include "model/page/QELScene.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Path.h"

#include <curl/curl.h>
#include <string>

namespace {

constexpr const char* kProgramLine = "Corvatek Plenwick 2.92o";
constexpr const char* kTrialSiteName = "NexloXu Trial Site";
// Filled by position in WriteTransferHeader. The four DFTI numbers are 0 or 1 for disk, FTP, trial
// and hosting, so a plain disk run shows 1:0:0:0; PRM takes port, retry and ftppasv, MCT takes
// sslchoice, ftpcwd and ftptimeout. The From and To texts bring their own line ends, because From
// is empty for a disk run.
constexpr const char* kHeaderFormat = "Publisher Begin: %s\r\n\r\n%s\r\n%s\r\n\r\n%s%sFlags: %x "
                                      "DFTI:%d:%d:%d:%d  PRM:%d:%d:%d  MCT:%d:%d:%d:\r\n";
constexpr const char* kSendingExplanation =
    "This directory is used to store files before transmitting them.";
constexpr const char* kCannotMakeSendingFolder =
    "Cannot Find: '%s'\r\n\r\n%s\r\nPlease select a 'Local Publish Directory' in the 'Pages' "
    "tab of the Publisher dialog.";
constexpr const char* kCannotFindDiskFolder =
    "Cannot Find: '%s'\r\n\r\nDestination directory does not seem to exist.\r\nPlease select a "
    "new 'Local Publish Directory'.";
constexpr const char* kEndLine = "\r\n-----------------End-----------------";

// The transfer library's own version line, as the header shows it.
const char* TransferLibraryVersion() {
    return curl_version();
}

// A page number without a scene gives an empty name, so the label then shows empty quotes.
CString PageName(int page) {
    const CQELScene* scene = GetScene(page);
    return scene ? CString(scene->GetName()) : CString();
}

} // namespace

// Starts a run: clears what the last one recorded, logs the header, then makes sure the local
// folder exists. Answers 1 when the run is open. On 0 the folder error is already logged and
// counted, and m_publishing has not been set, so the sink does not start taking files.
int CPublishSink::WriteTransferHeader(CPublishProgress* progress, int range, const char* pageFile) {
    m_stopped = false;
    m_errorCount = 0;
    m_writeFailed = false;
    m_written.clear();
    m_writtenPaths.clear();
    m_copied.clear();
    m_pagesNotPublished.clear();
    m_filesNotWritten.clear();
    // Set before the first Log, which drops its text while there is no progress.
    m_progress = progress;
    m_resolvedFolders.reset();
    if (m_progress)
        Report(m_progress->BeginProgress(range));

    const CPublishDestination& d = m_destination;
    const CString time = "\r\n" + FormatLocalDateTime(PublishNow());
    CString from;
    CString to;
    // The trial bit is asked first, so it wins when other destination bits are set too. For the
    // runs that send files the local path is the source; for a disk run it is the target.
    if (d.destination & kDestinationTrial) {
        from.Format("From:  %s\r\n", d.path.GetString());
        to.Format("To:  %s\r\n", kTrialSiteName);
    } else if (d.destination & (kDestinationFtp | kDestinationHosting)) {
        from.Format("From:  %s\r\n", d.path.GetString());
        to.Format("To:  %s\r\n", d.ftpdir.GetString());
    } else {
        to.Format("To:  %s\r\n", d.path.GetString());
    }
    CString header;
    header.Format(kHeaderFormat, time.GetString(), kProgramLine, TransferLibraryVersion(),
                  from.GetString(), to.GetString(), unsigned(d.flags),
                  (d.destination & kDestinationDisk) ? 1 : 0, d.IsFTPDestination() ? 1 : 0,
                  (d.destination & kDestinationTrial) ? 1 : 0,
                  (d.destination & kDestinationHosting) ? 1 : 0, d.port, d.retry, d.ftppasv,
                  d.sslchoice, d.ftpcwd, d.ftptimeout);
    // Logged before the folder is checked, so a run that fails there still shows where it was
    // headed.
    Log(header);

    CString line;
    if (d.SendsFiles()) {
        if (!EnsureFolderExists(d.path, kSendingExplanation, TRUE, nullptr)) {
            if (m_progress)
                Report(m_progress->SetDestination(d.path, nullptr));
            line.Format(kCannotMakeSendingFolder, d.path.GetString(), kSendingExplanation);
            Log(line);
            ++m_errorCount;
            return 0;
        }
        // Only a sending run starts with an empty transmit list; QueueUpload fills it file by
        // file.
        m_transmitList.RemoveAll();
        m_notFound.clear();
        m_notTransferred.clear();
        if (d.IsFTPDestination()) {
            Log("Collecting Files In:\r\n  " + d.path);
            if (m_progress)
                Report(m_progress->UpdateTotal(-1, -1));
        }
        if (m_progress)
            Report(m_progress->SetDestination(d.ftpdir, nullptr));
    } else {
        if (!EnsureFolderExists(d.path, nullptr, TRUE, nullptr)) {
            line.Format(kCannotFindDiskFolder, d.path.GetString());
            Log(line);
            ++m_errorCount;
            return 0;
        }
        if (m_progress)
            Report(m_progress->SetDestination(d.path, pageFile));
    }
    // From here AddOutputFile, RecordNotWritten and AddLogLine accept calls; before this they
    // return without effect.
    m_publishing = true;
    m_resolvedFolders = std::make_unique<ResolvedFolderScope>();
    return 1;
}

// Appends to `text` and leaves it alone for other profile types. For example, with tableIndex 0,
// no range, flags 0x400000, pages 2 to 5 and a disk destination it adds " - Pages: 2 to 5 - To
// Disk - HTML".
void CPublishSink::DescribePublishTarget(DWORD exportFlags, int firstPage, int lastPage,
                                         CString& text, BOOL range) const {
    const CPublishDestination& d = m_destination;
    if (d.type != kProfileTypePaidHosting)
        return;
    CString name;
    CString pages;
    if (d.tableIndex > 0)
        name = " - " + d.name;
    if (range) {
        // The single page is tested first, so a range of 1 to 1 reads as "single" even where page
        // 1 is also the last. "All" means 1 to GetCount() - 1.
        if (firstPage == lastPage)
            name += " - Page: single '" + PageName(firstPage) + "'";
        else if (firstPage == 1 && lastPage == CQELScene::GetCount() - 1)
            name += " - Pages: all";
        else
            pages.Format(" - Pages: %d to %d", firstPage, lastPage);
    } else if (exportFlags & 0x100) {
        name += " - Pages: all";
    } else if (exportFlags & 0x200) {
        name += " - Page: current '" + PageName(firstPage) + "'";
    } else {
        pages.Format(" - Pages: %d to %d", firstPage, lastPage);
    }
    CString target;
    if (d.IsFTPDestination())
        target = " - To FTP Server";
    else if (d.destination & kDestinationDisk)
        target = " - To Disk";
    else if (d.destination & kDestinationTrial)
        target = " - To nexloXu Trial space";
    else if (d.destination & kDestinationHosting)
        target = " - To nexloXu Server";
    CString format;
    if (!range) {
        if (exportFlags & 0x400000)
            format = " - HTML";
        else if (exportFlags & 0x800000)
            format = " - SVG";
    }
    text += name + pages + target + format;
}

// Ends the run: drops vanished files from m_written, logs the outcome and closes the sink to
// further files. The list of written files and the error count stay readable afterwards;
// WriteTransferHeader clears them for the next run.
int CPublishSink::WriteTransferSummary() {
    CloseSession();
    // A file a writer removed after handing it over (a picture whose
    // background write failed) is not among the files written; the others
    // keep their order.
    std::vector<const char*> paths;
    paths.reserve(m_written.size());
    for (const CString& path : m_written)
        paths.push_back(path.GetString());
    // A positive answer means the file exists and zero that it is gone; a negative one leaves the
    // question open, and the file is then looked up singly.
    const std::vector<int> kept = FilesExistInKeptFolders(paths);
    size_t keptCount = 0;
    for (size_t i = 0; i < m_written.size(); ++i) {
        CString& path = m_written[i];
        if (kept[i] > 0 || (kept[i] < 0 && FileExists(path))) {
            // Closes the gaps in place: if the second of three files is gone, the third moves to
            // index 1 and the list is cut to two. The test avoids moving a string onto itself.
            if (keptCount != i)
                m_written[keptCount] = std::move(path);
            ++keptCount;
        } else {
            m_writtenPaths.erase(path.GetString());
        }
    }
    m_written.resize(keptCount);

    if (m_progress) {
        // Read before the summary is logged, because each Log can itself set m_stopped. A request
        // the progress holds but has not yet answered with counts as well.
        const bool stopped = m_stopped || m_progress->IsStopRequested();
        if (m_errorCount != 0) {
            Log("\r\n---------------Summary---------------");
            LogPaths(m_pagesNotPublished, "This page was not published:\r\n",
                     "These pages were not published:\r\n");
            LogPaths(m_filesNotWritten, "This file could not be written:\r\n",
                     "These files could not be written:\r\n");
            LogPaths(m_notFound, "This file was not found:\r\n", "These files were not found:\r\n");
            LogPaths(m_notTransferred, "This file was found but not transferred:\r\n",
                     "These files were found but not transferred:\r\n");
            LogPaths(m_leftOut, "This file was left out of the site:\r\n",
                     "These files were left out of the site:\r\n");
            Log(kEndLine);
            CString count;
            if (m_errorCount == 1)
                count = "There was 1 error recorded.";
            else
                count.Format("There were %d errors recorded.", m_errorCount);
            Log(count + " (See summary above)");
            if (stopped)
                Log("Transfer was cancelled!");
        } else {
            Log(kEndLine);
            Log(stopped ? "Transfer was cancelled!" : "Transfer completed without errors!");
        }
        Log("\r\n" + FormatLocalDateTime(PublishNow()));
        // Comes after the last line, so the progress is told of the end only when the log is
        // complete.
        m_progress->FinishTransfer();
    }
    m_notFound.clear();
    m_notTransferred.clear();
    m_pagesNotPublished.clear();
    m_filesNotWritten.clear();
    m_publishing = false;
    m_resolvedFolders.reset();
    return 1;
}

// An empty list logs nothing, not even its heading, so the summary shows only the groups that have
// entries.
void CPublishSink::LogPaths(const std::vector<CString>& paths, const char* one,
                            const char* several) {
    if (paths.empty())
        return;
    Log(paths.size() == 1 ? one : several);
    for (const CString& path : paths)
        Log(path);
}

// Counts the failure without logging it; the line appears first in the summary. Path "a.html",
// page "Home" and reason "disk full" give: a.html (page "Home"): disk full. With a page the line
// joins the unpublished pages, without one the unwritten files.
void CPublishSink::RecordNotWritten(const char* page, const char* path, const char* why) {
    if (!m_publishing)
        return;
    ++m_errorCount;
    m_writeFailed = true;
    CString line = path ? path : "";
    if (page) {
        CString name;
        name.Format(" (page \"%s\")", page);
        line += name;
    }
    if (why && *why)
        line += CString(": ") + why;
    (page ? m_pagesNotPublished : m_filesNotWritten).push_back(line);
}

// TRUE means that the run was stopped while this line was logged. A line that was not taken
// answers FALSE.
int CPublishSink::AddLogLine(const char* text) {
    if (!m_publishing || m_stopped || !m_progress)
        return FALSE;
    Log(text);
    return m_stopped ? TRUE : FALSE;
}

void CPublishSink::FinishProgress() {
    if (m_progress)
        m_progress->FinishTransfer();
}

CPublishProgress* CPublishSink::HoldProgressWindow() {
    if (m_progress)
        m_progress->SetClosed(1);
    return m_progress;
}

// TRUE when the sink no longer holds a progress. The sink only forgets the pointer here and does
// not destroy the window, which belongs to whoever opened it.
BOOL CPublishSink::ReleaseClosedProgressWindow() {
    if (!m_progress)
        return TRUE;
    if (m_progress->IsClosed() != 1)
        return FALSE;
    m_progress = nullptr;
    return TRUE;
}
