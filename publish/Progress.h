// How a publish run reports: the collected and transferred files, byte
// counts, the total counter, the progress bar and the lines of the run's
// log. Every reporting operation answers whether the user asked the run to
// stop, so that the caller ends its loop at once. The upload worker calls
// some of them from its own thread; implementations take that.
//
// The window of the program implements this interface in the GUI; a run
// without a window (the automated run, qeltool, tests) uses the headless
// implementation, and tests that check what was reported the recording one.
#pragma once

#include "publish/Log.h"

#include "platform/base/CString.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class CPublishProgress {
public:
    virtual ~CPublishProgress() = default;

    virtual int BeginProgress(int range) = 0;
    // `pageFile` may be null.
    virtual int SetDestination(const char* folder, const char* pageFile) = 0;
    virtual int SetSourceFile(const char* path) = 0;
    virtual int SetStatusText(const char* text) = 0;
    virtual int ShowFileBytes(unsigned remaining) = 0;
    // add -1 and total -1 clear the counter; total -1 counts `add` done;
    // total 0 counts `add` both collected and done; any other total sets it.
    virtual int UpdateTotal(int add, int total) = 0;
    virtual int ShowCollectingFile(unsigned size, const char* name) = 0;
    virtual int ShowTransferringFile(unsigned size, const char* name) = 0;
    virtual int AddBytesSent(unsigned& count) = 0;
    virtual int StepProgress() = 0;
    virtual int AddLine(const char* text) = 0;
    // The run has ended or was stopped.
    virtual void FinishTransfer() = 0;
    // The user's Stop: the cancel line, the finished state and the stop
    // answer of every later report.
    virtual void Cancel() = 0;
    // The user closed the window (or the run keeps it as closed while a
    // hosting wizard works).
    virtual void Close() = 0;
    virtual int IsClosed() const = 0;
    virtual void SetClosed(int closed) = 0;
    virtual int IsStopRequested() const = 0;

    // The log file of an automated run: 0 and nothing changed unless the
    // settings say the run is automated.
    virtual int ConfigureLog(const CPublishLogSettings& settings) = 0;
    // 1 when no log is kept; else the log file's result (0, or -1 when it
    // cannot be opened), and the window closes itself unless kept open.
    virtual int WriteLogAndClose(const char* profileName) = 0;
};

// A progress report with no window: it keeps the log text, the counters
// and the stop answer, writes the log file and lets another thread wait
// until the run is finished or closed.
class CHeadlessProgress : public CPublishProgress {
public:
    int BeginProgress(int range) override;
    int SetDestination(const char* folder, const char* pageFile) override;
    int SetSourceFile(const char* path) override;
    int SetStatusText(const char* text) override;
    int ShowFileBytes(unsigned remaining) override;
    int UpdateTotal(int add, int total) override;
    int ShowCollectingFile(unsigned size, const char* name) override;
    int ShowTransferringFile(unsigned size, const char* name) override;
    int AddBytesSent(unsigned& count) override;
    int StepProgress() override;
    int AddLine(const char* text) override;
    void FinishTransfer() override;
    void Cancel() override;
    void Close() override;
    int IsClosed() const override { return m_closed.load(); }
    void SetClosed(int closed) override;
    int IsStopRequested() const override { return m_stopRequested.load(); }
    int ConfigureLog(const CPublishLogSettings& settings) override;
    int WriteLogAndClose(const char* profileName) override;

    // The log text, lines joined by "\r\n", and its lines.
    std::string Text() const;
    std::vector<std::string> Lines() const;
    // "%d of %d" or "%d" as the total counter shows it; empty when cleared.
    std::string TotalText() const;
    std::string FileBytesText() const;
    std::string Destination() const;
    std::string SourceFile() const;
    std::string StatusText() const;
    // The page file the destination names; empty for none.
    std::string PageFile() const;
    int Position() const { return m_position.load(); }
    int Range() const { return m_range.load(); }
    bool IsFinished() const;
    // Blocks until the run is finished (or closed).
    void WaitUntilFinished();
    void WaitUntilClosed();

protected:
    // Every operation passes its name and arguments here first.
    virtual void Record(const CString& call) {}
    // The answer every report gives.
    int Answer() const { return m_stopRequested.load(); }

private:
    void AppendLine(const char* text);
    void SetTotalText(bool withTotal);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_text;
    std::string m_source;
    std::string m_destination;
    std::string m_pageFile;
    std::string m_statusText;
    std::string m_fileBytesText;
    std::string m_totalText;
    int m_totalCount = 0;
    int m_doneCount = 0;
    bool m_finished = false;
    std::atomic<int> m_closed{0};
    std::atomic<int> m_stopRequested{0};
    std::atomic<int> m_range{0};
    std::atomic<int> m_position{0};
    std::atomic<unsigned> m_fileSize{0};
    CPublishLogSettings m_log;
};

// Records every report as "Name(arguments)" and can press Stop when a
// given report comes for the n-th time.
class CRecordingProgress : public CHeadlessProgress {
public:
    std::vector<std::string> Calls() const;
    // Presses Stop as the `count`-th call whose name is `name` arrives.
    void StopAt(const char* name, int count);

protected:
    void Record(const CString& call) override;

private:
    mutable std::mutex m_callsMutex;
    std::vector<std::string> m_calls;
    std::string m_stopName;
    int m_stopCount = 0;
    int m_seen = 0;
};
