/*
 * Records the files and log lines of a run and, once installed, answers the model's publish
 * services through a file-level pointer. BeginRun clears the lists and EndRun leaves them, so the
 * results can be read until the next run starts.
 */
#include "model/output/OutputFileSink.h"

namespace {

// The service callbacks capture nothing, so they find the sink here. A later Install replaces it,
// and the earlier sink's destructor then leaves the services alone.
COutputFileSink* g_installed = nullptr;

} // namespace

COutputFileSink::~COutputFileSink() {
    if (g_installed == this) {
        InstallPublishServices(PublishServices());
        g_installed = nullptr;
    }
}

CQELExportProfiles* COutputFileSink::Profile() {
    return reinterpret_cast<CQELExportProfiles*>(this);
}

void COutputFileSink::Install() {
    g_installed = this;
    PublishServices services;
    services.getPublishing = []() -> CQELExportProfiles* {
        // Only the running flag counts here: a stopped run still has its profile until EndRun.
        return g_installed && g_installed->m_running ? g_installed->Profile() : nullptr;
    };
    services.addOutputFile = [](CQELExportProfiles* profile, const char* localPath, DWORD kind,
                                DWORD subKind, const char* subFolder, int option) {
        if (!g_installed || profile != g_installed->Profile())
            return 0;
        return g_installed->AddOutputFile(localPath, kind, subKind, subFolder, option);
    };
    services.addLogLine = [](const char* text) {
        return g_installed ? g_installed->AddLogLine(text) : 0;
    };
    services.isCancelled = []() { return g_installed && g_installed->m_stopped ? 1 : 0; };
    InstallPublishServices(services);
}

void COutputFileSink::BeginRun() {
    m_running = true;
    m_stopped = false;
    m_files.clear();
    m_paths.clear();
    m_log.clear();
}

void COutputFileSink::EndRun() {
    m_running = false;
}

int COutputFileSink::AddOutputFile(const char* localPath, DWORD kind, DWORD subKind,
                                   const char* subFolder, int option) {
    if (!m_running || m_stopped)
        return 0;
    if (!localPath) {
        m_log.emplace_back("warning: filepath is null");
        return 1;
    }
    // A path handed over twice keeps the first call's kind and option, adds no second log line and
    // still answers 1.
    if (!m_paths.insert(localPath).second)
        return 1;
    OutputFile file;
    file.path = localPath;
    file.kind = kind;
    file.subKind = subKind;
    file.subFolder = subFolder ? subFolder : "";
    file.option = option;
    m_files.push_back(file);
    m_log.push_back(CString("File saved to: ") + localPath);
    return 1;
}

int COutputFileSink::AddLogLine(const char* text) {
    if (m_running && !m_stopped)
        m_log.emplace_back(text ? text : "");
    return m_stopped ? 1 : 0;
}
