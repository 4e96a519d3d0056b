/*
 * Keeps a publish run's progress in memory and answers its reports with the stop flag. A report
 * first goes through Record, then changes the strings and counters under one mutex, or numbers
 * held as atomics. One condition variable wakes the threads waiting for the run to finish or
 * close. The recording variant hooks into Record and can press Stop there, before the triggering
 * report does its own work. As that Stop locks the state mutex, Record has to be called with the
 * mutex free.
 */
#include "publish/Progress.h"

#include <algorithm>

namespace {

constexpr const char* kCancelLine = "Cancel Requested - Transfer Stopped.";
constexpr const char* kLineBreak = "\r\n";

CString Call(const char* name, const char* arguments) {
    CString call;
    call.Format("%s(%s)", name, arguments);
    return call;
}

} // namespace

int CHeadlessProgress::BeginProgress(int range) {
    CString arguments;
    arguments.Format("%d", range);
    Record(Call("BeginProgress", arguments));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_totalCount = 0;
        m_doneCount = 0;
    }
    m_range = range;
    m_position = 0;
    return Answer();
}

// A null page file is recorded as "(null)" and leaves the earlier page file in place, whereas a
// null folder clears the destination.
int CHeadlessProgress::SetDestination(const char* folder, const char* pageFile) {
    CString arguments;
    arguments.Format("%s, %s", folder ? folder : "", pageFile ? pageFile : "(null)");
    Record(Call("SetDestination", arguments));
    m_position = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_destination = folder ? folder : "";
    if (pageFile)
        m_pageFile = pageFile;
    return Answer();
}

int CHeadlessProgress::SetSourceFile(const char* path) {
    Record(Call("SetSourceFile", path ? path : ""));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source = path ? path : "";
    return Answer();
}

int CHeadlessProgress::SetStatusText(const char* text) {
    Record(Call("SetStatusText", text ? text : ""));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statusText = text ? text : "";
    return Answer();
}

int CHeadlessProgress::ShowFileBytes(unsigned remaining) {
    CString arguments;
    arguments.Format("%u", remaining);
    Record(Call("ShowFileBytes", arguments));
    // Read once, so both numbers in the text belong to the same file. A remainder above the size
    // is capped: with size 100, a remainder of 30 gives "70 of 100", and 150 gives "0 of 100"
    // instead of wrapping around.
    const unsigned size = m_fileSize;
    CString text;
    text.Format("%u of %u", size - std::min(size, remaining), size);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileBytesText = text.GetString();
    return Answer();
}

// The caller holds m_mutex; locking it again here would deadlock, as std::mutex is not recursive.
void CHeadlessProgress::SetTotalText(bool withTotal) {
    CString text;
    if (withTotal)
        text.Format("%d of %d", m_doneCount, m_totalCount);
    else
        text.Format("%d", m_doneCount);
    m_totalText = text.GetString();
}

int CHeadlessProgress::UpdateTotal(int add, int total) {
    CString arguments;
    arguments.Format("%d, %d", add, total);
    Record(Call("UpdateTotal", arguments));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tested before the total -1 case, which would otherwise take the clearing call as -1 files
    // done. After clearing, (0, 5) shows "0 of 5" and a following (1, -1) shows "1 of 5".
    if (add == -1 && total == -1) {
        m_totalCount = 0;
        m_doneCount = 0;
        m_totalText.clear();
    } else if (total == -1) {
        m_doneCount += add;
        SetTotalText(true);
    } else if (total == 0) {
        m_totalCount += add;
        m_doneCount += add;
        SetTotalText(false);
    } else {
        m_totalCount = total;
        m_doneCount += add;
        SetTotalText(true);
    }
    return Answer();
}

int CHeadlessProgress::ShowCollectingFile(unsigned size, const char* name) {
    CString line;
    line.Format("Collecting file: %s (%d bytes)", name ? name : "", int(size));
    Record(Call("ShowCollectingFile", line));
    m_fileSize = size;
    AppendLine(line);
    return Answer();
}

int CHeadlessProgress::ShowTransferringFile(unsigned size, const char* name) {
    CString line;
    line.Format("Transferring file: %s (%d bytes)", name ? name : "", int(size));
    Record(Call("ShowTransferringFile", line));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A new file makes WaitUntilFinished block again; otherwise it would return on the finish
        // of an earlier transfer.
        m_finished = false;
    }
    m_fileSize = size;
    AppendLine(line);
    return Answer();
}

int CHeadlessProgress::AddBytesSent(unsigned& count) {
    CString arguments;
    arguments.Format("%u", count);
    Record(Call("AddBytesSent", arguments));
    if (m_fileSize > 0)
        m_position += int(count);
    return Answer();
}

int CHeadlessProgress::StepProgress() {
    Record(Call("StepProgress", ""));
    ++m_position;
    return Answer();
}

int CHeadlessProgress::AddLine(const char* text) {
    Record(Call("AddLine", text ? text : ""));
    AppendLine(text);
    return Answer();
}

// Takes the mutex itself, so callers must not hold it. The break goes before a line, not after it,
// which spares Lines() an extra empty entry at the end.
void CHeadlessProgress::AppendLine(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_text.empty())
        m_text += kLineBreak;
    m_text += text ? text : "";
}

void CHeadlessProgress::FinishTransfer() {
    Record(Call("FinishTransfer", ""));
    m_position = m_range.load();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_fileBytesText.clear();
    }
    m_changed.notify_all();
}

// The cancel line is added before the finish, so a thread woken by FinishTransfer finds it in the
// text. Nothing in this class clears the stop flag, so a stopped object stays stopped.
void CHeadlessProgress::Cancel() {
    Record(Call("Cancel", ""));
    AppendLine(kCancelLine);
    FinishTransfer();
    m_stopRequested = 1;
}

void CHeadlessProgress::Close() {
    Record(Call("Close", ""));
    SetClosed(1);
}

void CHeadlessProgress::SetClosed(int closed) {
    {
        // m_closed is atomic, yet it is set under the mutex: otherwise a waiter could test it,
        // miss both the change and the notification, and sleep on.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = closed;
    }
    m_changed.notify_all();
}

// Settings add up over several calls: an empty path keeps the earlier one and append can only be
// switched on, while keepInterfaceOpen takes the newest value.
int CHeadlessProgress::ConfigureLog(const CPublishLogSettings& settings) {
    if (!settings.automated)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.automated = true;
    if (!settings.logPath.IsEmpty())
        m_log.logPath = settings.logPath;
    if (settings.append)
        m_log.append = true;
    m_log.keepInterfaceOpen = settings.keepInterfaceOpen;
    return 1;
}

int CHeadlessProgress::WriteLogAndClose(const char* profileName) {
    // Works on a copy, since Lines() and Close() below lock m_mutex themselves.
    CPublishLogSettings log;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        log = m_log;
    }
    if (!log.automated)
        return 1;
    const int result = WritePublishLogFile(log.logPath, log.append, profileName, Lines());
    if (!log.keepInterfaceOpen)
        Close();
    return result;
}

std::string CHeadlessProgress::Text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

std::vector<std::string> CHeadlessProgress::Lines() const {
    const std::string text = Text();
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    size_t start = 0;
    for (size_t at = text.find(kLineBreak); at != std::string::npos;
         at = text.find(kLineBreak, start)) {
        lines.push_back(text.substr(start, at - start));
        // Skips the two characters of kLineBreak: "a\r\nb" gives "a" in the loop and "b" after it.
        start = at + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string CHeadlessProgress::TotalText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_totalText;
}

std::string CHeadlessProgress::FileBytesText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileBytesText;
}

std::string CHeadlessProgress::Destination() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_destination;
}

std::string CHeadlessProgress::SourceFile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source;
}

std::string CHeadlessProgress::StatusText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusText;
}

std::string CHeadlessProgress::PageFile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pageFile;
}

bool CHeadlessProgress::IsFinished() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

void CHeadlessProgress::WaitUntilFinished() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Closing also ends this wait, so a caller that must know which one happened has to ask
    // IsFinished().
    m_changed.wait(lock, [this] { return m_finished || m_closed.load() != 0; });
}

void CHeadlessProgress::WaitUntilClosed() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closed.load() != 0; });
}

std::vector<std::string> CRecordingProgress::Calls() const {
    std::lock_guard<std::mutex> lock(m_callsMutex);
    return m_calls;
}

void CRecordingProgress::StopAt(const char* name, int count) {
    std::lock_guard<std::mutex> lock(m_callsMutex);
    m_stopName = name ? name : "";
    m_stopCount = count;
    m_seen = 0;
}

void CRecordingProgress::Record(const CString& call) {
    bool stop = false;
    {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.emplace_back(call.GetString());
        const std::string text = call.GetString();
        // The bracket is part of the comparison, so a longer name with the same beginning is not
        // counted. m_seen grows only on a match: after StopAt("AddLine", 2) the second AddLine
        // brings it to 2 and presses Stop.
        if (!m_stopName.empty() && text.compare(0, m_stopName.size() + 1, m_stopName + "(") == 0 &&
            ++m_seen == m_stopCount) {
            m_stopName.clear();
            stop = true;
        }
    }
    // Done after the lock is released, because Cancel() comes back into Record, which locks
    // m_callsMutex again.
    if (stop)
        Cancel();
}
