// The application object without its window: start-up and shutdown, the
// opening of projects, the recent-file list and the page-name texts.
// The settings, folders and first-run steps it runs are in AppFolders.cpp.
#pragma once

#include "app/AppDocument.h"
#include "app/CommandLine.h"
#include "app/RecentFiles.h"
#include "document/EditCommands.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <thread>

class CInterruptStop;
class TransferLibraryPreload;

// Command ids of the recent files.
inline constexpr int kMaximumRecentFiles = 16;

// How the last CQELApp::OpenProject ended.
enum class OpenOutcome { opened, cancelled, failed };

class CQELApp {
public:
    CQELApp();
    ~CQELApp();
    CQELApp(const CQELApp&) = delete;
    CQELApp& operator=(const CQELApp&) = delete;

    // Start-up, what follows it without a window, and shutdown; the
    // process's exit code.
    int Run(int argc, const char* const* argv);
    // The same for the process's own arguments, which start-up may change:
    // a password among them is overwritten once it is read.
    int Run(int argc, char** argv);
    // FALSE when start-up ends the program.
    BOOL InitInstance(int argc, const char* const* argv);
    int ExitInstance();
    // The start-up steps from the settings' names to the `Directories`
    // values: recent files, first run, folders and per-user files, shape
    // defaults. FALSE when the installation folder cannot be found.
    BOOL InitSettingsAndFolders();

    CAppDocument* OpenProject(const char* path, int mode);
    OpenOutcome LastOpenOutcome() const { return m_lastOpenOutcome; }
    // File > Open (kCmdFileOpen): the project picker with its page preview, then
    // OpenProject in mode 0.
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT id);
    BOOL GetMostRecentFile(char* buffer) const;
    CAppDocument* GetDocument() const { return m_document.get(); }
    CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    CXuICommandLineInfo& CommandLine() { return m_commandLine; }

    // The page-name check's text for `code`; TRUE when the name may still be used.
    static BOOL FormatPageNameError(int code, const char* name, CString& text);

    // ---- Settings, folders and first run --------------------------------
    BOOL InitFolders(int flag);
    void InitUserFolders(CString& siteFolder, CString& projectsFolder);
    int InitPersonalDir(CString& folder);
    int InitAppDataDir(CString& folder);
    int InitCommonAppDataDir(CString& folder);
    int InitCommonAppDir(CString& folder);
    BOOL UpdateUserData(CString& programDataFolder, CString& spellingFolder);
    BOOL IsUserDataOutdated();
    // Offers the older hosting service's accounts when the user's data is
    // older than the installation (or Ctrl is held).
    void ImportPreviousAccounts();
    void LoadDirectories();
    void SaveDirectories();
    void LoadGeometryDefaults(BOOL read);
    static BOOL FindAppPath(const char* value, CString& text);

    bool IsUserDataOutdatedFlag() const { return m_userDataOutdated; }
    const int* GeometryDefaults() const { return m_geometryDefaults; }
    int CommonControlsVersion() const { return m_commonControlsVersion; }
    // Whether start-up made the main window.
    bool HasMainWindow() const { return m_hasMainWindow; }
    // Whether Ctrl was held when the program started.
    bool ControlHeldAtStart() const { return m_controlHeld; }

private:
    void SetFolderDefaults(const CString& siteFolder, const CString& projectsFolder);
    void PublishUnattended();
    BOOL OpenCommandLineFile();

    bool m_userDataOutdated = false;
    int m_commonControlsVersion = 0;
    bool m_controlHeld = false;
    bool m_personalDirComputed = false;
    bool m_tutorialStarted = false;
    bool m_hasDisplay = false;
    bool m_hasMainWindow = false;
    int m_exitCode = 0;
    int m_geometryDefaults[3] = {0, 1, 10};
    OpenOutcome m_lastOpenOutcome = OpenOutcome::opened;
    std::unique_ptr<CAppDocument> m_document;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    // An unattended run's text fonts, made ready while the project loads.
    std::thread m_fontsPrepared;
    // The transfer library whose version an unattended run's header names,
    // opened while the run's settings and project load.
    std::unique_ptr<TransferLibraryPreload> m_transferLibrary;
    // Run's Ctrl+C watcher while InitInstance runs; it starts its thread
    // once the run's first threads and child are made.
    CInterruptStop* m_interrupts = nullptr;
    // The process's own argument list, when Run was given it.
    char** m_writableArguments = nullptr;
    CXuICommandLineInfo m_commandLine;
};

// The first-run test: no installation time stamp, or the user's
// `InstallData` earlier than it.
BOOL ReadInstallStamp(time_t& stamp);
BOOL IsInstallNewerThanUser();
// Copies a per-user file when the source exists and the target is missing,
// or older than the source and never changed since it was made.
BOOL CopyUserFileIfNewer(const char* source, const char* target, bool overwrite);
// The publisher services' script-library paths from the folder globals.
void InstallScriptLibraryPaths();
