// The least output-file sink: what a publish run needs of the publisher
// while the publisher itself is not there (the automated run, tests). It
// stands for one profile that publishes to a local folder and gathers
// nothing: each file handed over is kept once, in the order of its first
// hand-over, with the log line "File saved to: " and its path. Installed, it
// answers the model's publish services; the publisher's full sink replaces
// it by installing its own.
#pragma once

#include "model/output/PublishServices.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

class COutputFileSink {
public:
    // One file handed to the sink.
    struct OutputFile {
        CString path;
        DWORD kind = 0;
        DWORD subKind = 0;
        CString subFolder;
        int option = 0;
    };

    COutputFileSink() = default;
    // Uninstalls the services when this sink is the one installed.
    ~COutputFileSink();
    COutputFileSink(const COutputFileSink&) = delete;
    COutputFileSink& operator=(const COutputFileSink&) = delete;

    // Makes this sink answer the model's publish services (one at a time).
    void Install();
    // A run starts: its profile is this sink's, and the lists start empty.
    void BeginRun();
    // The run ends: outside a run the sink takes nothing.
    void EndRun();
    bool IsRunning() const { return m_running; }
    // The user's Stop: the run's cancel flag is set and the sink takes
    // nothing more.
    void Stop() { m_stopped = true; }
    bool IsStopped() const { return m_stopped; }

    // The sink's answer: 0 outside a run or after a stop; 1 otherwise,
    // also for a null path (which only logs a warning) and for a file
    // already taken.
    int AddOutputFile(const char* localPath, DWORD kind, DWORD subKind, const char* subFolder,
                      int option);
    // Appends a line to the run's log; answers whether the run is stopped.
    int AddLogLine(const char* text);

    const std::vector<OutputFile>& Files() const { return m_files; }
    const std::vector<CString>& LogLines() const { return m_log; }
    // The profile handle the model sees during a run; only its address
    // counts.
    CQELExportProfiles* Profile();

private:
    bool m_running = false;
    // Set by the user's thread while the threads that write pages ask it.
    std::atomic<bool> m_stopped{false};
    std::vector<OutputFile> m_files;
    // The paths in m_files, so that a file handed over again is found at once.
    std::unordered_set<std::string> m_paths;
    std::vector<CString> m_log;
};
