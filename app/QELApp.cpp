#include "app/QELApp.h"

#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/InterruptStop.h"
#include "app/SystemInfo.h"
#include "document/DocumentServices.h"
#include "document/FilePickers.h"
#include "model/content/richtext/RichTextState.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/output/PublishServices.h"
#include "platform/base/NativePath.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"
#include "publish/TransferLibrary.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kCompany = "Corvatek";
constexpr const char* kProfileName = "QELTobbinV2";
constexpr const char* kMessageTitle = "Plenwick";
constexpr const char* kInstallVersion = "292";
constexpr const char* kInstallVersionLetter = "o";
// An earlier installation than this version lays its bars out anew.
constexpr int kLayoutVersion = 292;
constexpr int kOpenNormally = 0;
constexpr int kOpenAsTemplate = 1;

constexpr const char* kReloadQuestion = "Would you like to reload the current project and lose "
                                        "any changes you have made since it was last saved?";
constexpr const char* kRecoverQuestion =
    "An QEL backup file has been found indicating an abnormal end\nto the previous session. Do you "
    "want to attempt to recover this file?";
constexpr const char* kProfileFileMissingMessage =
    "QELTobbinV2: the profile file %s could not be made, so there is no profile to publish "
    "with; check that its folder can be written\n";
constexpr const char* kPublishUnavailableMessage =
    "QELTobbinV2: %s loaded, but this program cannot publish it\n";
constexpr const char* kNoWindowMessage =
    "QELTobbinV2: no display to show the main window on, so there is no main window; use /pub "
    "for an unattended run or /? for help\n";

// Page-name check results.
constexpr int kPageNameBlank = -3;
constexpr int kPageNameBadFileCharacter = -4;
constexpr int kPageNameRiskyCharacter = -5;
constexpr const char* kPageNameBlankText =
    "The new Page name cannot be blank.\nPlease try a different name.";
constexpr const char* kPageNameBadFileCharacterText =
    "The new Page name you selected, '%s', has one of the following characters: %s  \n These "
    "cannot be used in file name.";
constexpr const char* kBadFileCharacters = "/\\|:*?\"<>";
constexpr const char* kPageNameRiskyCharacterText =
    "The new Page name you selected, '%s', has one of the following characterers: %s , or a "
    "space.\n\nUsing one of these in your page name may cause problems on your web server. Unless "
    "you are sure it will not we suggest you don't use them.";
constexpr const char* kRiskyCharacters = " ~!@'#$%^&{}[]()";
constexpr const char* kPageNameInUseText =
    "The new Page name you selected, '%s', is already in use.\nPlease try a different name.";

int g_osVersionCode = 0;

// The first text a run draws reads the font configuration and opens a face,
// several milliseconds in which every page that draws text waits for it. An
// unattended run has that done while its settings and project load; the
// common face of web pages stands for the faces the project uses.
void PrepareTextFonts() {
    LOGFONTA font{};
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT handle = CreateFontIndirect(&font);
    HGDIOBJ previous = SelectObject(dc, handle);
    TEXTMETRICA metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, previous);
    DeleteObject(handle);
    DeleteDC(dc);
}

bool HasProjectExtension(const char* path) {
    char extension[MAX_PATH];
    GetFileExt(path, extension);
    return CompareNoCaseAscii(extension, "qel") == 0;
}

} // namespace

int LayoutResetSwitch = 0;

int GetOSVersionGlobal() {
    return g_osVersionCode;
}

void SetOSVersionGlobal(int code) {
    g_osVersionCode = code;
}

AppServices& InstalledAppServices() {
    static AppServices services;
    return services;
}

void InstallScriptLibraryPaths() {
    PublishServices services = InstalledPublishServices();
    services.getHTMLScriptPath = [] { return GetHTMLScriptPath(); };
    services.getSVGScriptPath = [] { return GetSVGScriptPath(); };
    InstallPublishServices(services);
}

CQELApp::CQELApp() = default;
CQELApp::~CQELApp() {
    if (m_fontsPrepared.joinable())
        m_fontsPrepared.join();
}

int CQELApp::Run(int argc, char** argv) {
    m_writableArguments = argv;
    const int exitCode = Run(argc, const_cast<const char* const*>(argv));
    m_writableArguments = nullptr;
    return exitCode;
}

int CQELApp::Run(int argc, const char* const* argv) {
    // From the start: a Ctrl+C while the project loads stops the run
    // before it writes anything.
    const AppServices& services = InstalledAppServices();
    // The watcher starts once the command line is read (InitInstance): a
    // run to a folder forks a child first, while no other thread runs.
    CInterruptStop interrupts(services.stopPublishing, CInterruptStop::kWatchWhenStarted);
    m_interrupts = &interrupts;
    const BOOL started = InitInstance(argc, argv);
    interrupts.StartWatching();
    m_interrupts = nullptr;
    if (started) {
        if (m_commandLine.automatedRun) {
            PublishUnattended();
        } else if (m_hasMainWindow && InstalledAppServices().runMainWindow) {
            m_exitCode = InstalledAppServices().runMainWindow(*this);
        } else {
            std::fputs(kNoWindowMessage, stderr);
            m_exitCode = kExitNoMainWindow;
        }
    }
    return ExitInstance();
}

BOOL CQELApp::InitSettingsAndFolders() {
    SetRegistryKey(kCompany);
    SetProfileName(kProfileName);
    m_recentFiles = std::make_unique<CRecentFileList>(ReadAppNumber(kSettingMRUMax));
    m_recentFiles->ReadList();
    AfxSetAppName(kMessageTitle);

    SetFirstRun(IsInstallNewerThanUser() ? 1 : 0);
    if (IsFirstRun()) {
        m_tutorialStarted = ReadAppNumber(kSettingStartup) != 0;
        WriteAppNumber(kSettingStartup, 1);
    }
    if (!InitFolders(0))
        return FALSE;
    LoadGeometryDefaults(TRUE);
    LoadDirectories();
    InstallScriptLibraryPaths();
    return TRUE;
}

BOOL CQELApp::InitInstance(int argc, const char* const* argv) {
    CQELMain projectDefaults; // its first construction sets the project-wide defaults
    SetOSVersionGlobal(GetOSVersionCode());
    m_commonControlsVersion = GetCommonControlsVersion();
    // Read first: an unattended run must leave the files the steps below
    // would otherwise bring up to date.
    ParseCommandLine(m_commandLine, argc, argv);
    ScrubCommandLinePassword(m_commandLine, argc, m_writableArguments);
    const AppServices& services = InstalledAppServices();
    if (services.markAutomatedRun)
        services.markAutomatedRun(m_commandLine.automatedRun);
    // An unattended run of a project has its fonts made ready while its
    // project loads.
    const bool publishesProject = m_commandLine.automatedRun &&
                                  m_commandLine.shellCommand == kShellFileOpen &&
                                  HasProjectExtension(m_commandLine.fileName);
    // A run forced to its profile's folder sends nothing: the header's
    // version line is read by a child made now, while no other thread runs.
    if (publishesProject && m_commandLine.destinationType == kCommandLineDestinationDisk &&
        !m_transferLibrary)
        m_transferLibrary =
            std::make_unique<TransferLibraryPreload>(TransferLibraryPreload::Use::kVersionLineOnly);
    if (m_interrupts)
        m_interrupts->StartWatching();
    // The windows open before the keyboard is asked: only they can tell
    // whether Ctrl is held.
    const bool startsWindows =
        !m_commandLine.automatedRun &&
        (m_commandLine.errorCode == 0 || m_commandLine.errorCode == kCommandLineNotParsed);
    m_hasDisplay = startsWindows && services.startUserInterface && services.startUserInterface();
    m_controlHeld = (GetKeyState(VK_CONTROL) & 0x8000) != 0;

    if (!InitSettingsAndFolders())
        return FALSE;
    // An unattended run that finds a first run sets it up as a start with
    // windows does, up to the opening of the project: the settings, the
    // profile file and the document's settings are written as such a start
    // leaves them. A server without a display has no other start to do it.
    const bool setsUpFirstRun = m_commandLine.automatedRun && IsFirstRun();
    if (setsUpFirstRun && services.markAutomatedRun)
        services.markAutomatedRun(false);
    if (services.loadPublishProfiles)
        services.loadPublishProfiles();
    if (services.loadPreviewBrowsers)
        services.loadPreviewBrowsers();

    if (IsFirstRun()) {
        CString version = ReadAppText(kSettingInstallVer);
        if (std::atoi(version.Left(3)) < kLayoutVersion ||
            ReadAppText(kSettingInstallData).IsEmpty()) {
            LayoutResetSwitch = 1;
            CQELMain::ResetCodeSettings();
        }
    }
    if (m_controlHeld)
        LayoutResetSwitch = 1;

    m_document =
        services.createDocument ? services.createDocument() : std::make_unique<CProjectDocument>();
    if (setsUpFirstRun) {
        // What the end of a start with windows saves, as the start left it:
        // the open below moves the project folder to the published
        // project's and loads the project's export settings.
        m_document->SaveSettings();
        SaveDirectories();
        if (services.markAutomatedRun)
            services.markAutomatedRun(true);
    }
    // The fonts and the transfer library open while the project loads.
    // While a library opens, a new thread, and a thread's first use of a
    // per-thread value with a destructor, wait for the whole opening: so
    // the run's own threads (the watcher's, the document's) are made by now
    // and the load's one such value is made here first.
    if (publishesProject) {
        RichText();
        if (!m_fontsPrepared.joinable())
            m_fontsPrepared = std::thread(PrepareTextFonts);
        // The run's header names the transfer library's version.
        if (!m_transferLibrary)
            m_transferLibrary = std::make_unique<TransferLibraryPreload>();
    }

    if (m_commandLine.errorCode == kCommandLineNotParsed)
        m_commandLine.errorCode = 0;
    if (m_commandLine.errorCode != 0)
        return FALSE;
    // A project named in characters the program's paths cannot hold is
    // refused with why: an unattended run ends, a start with windows says
    // so once they are up and goes on without it.
    const std::string refusedName = m_commandLine.refusedName;
    if (!refusedName.empty()) {
        if (m_commandLine.automatedRun) {
            std::fprintf(stderr, "QELTobbinV2: %s\n", RefusedNameMessage(refusedName).c_str());
            m_commandLine.errorCode = kCommandLineOpenFailed;
            return FALSE;
        }
        m_commandLine.shellCommand = kShellFileNew;
        m_commandLine.fileName.Empty();
    }
    // A run without a profile file makes it as the document's start does
    // with windows, and publishes with what it wrote; without one every
    // later run would publish with whatever profile it guessed.
    CString profileFile;
    if (m_commandLine.automatedRun && services.makeMissingProfileFile &&
        !services.makeMissingProfileFile(profileFile)) {
        std::fprintf(stderr, kProfileFileMissingMessage, profileFile.GetString());
        m_commandLine.errorCode = kPublishWriteErrors;
        return FALSE;
    }

    bool projectGiven = false;
    const bool fileGiven = m_commandLine.shellCommand == kShellFileOpen;
    if (fileGiven) {
        if (HasProjectExtension(m_commandLine.fileName)) {
            SetProjectPath(m_commandLine.fileName);
            projectGiven = true;
        } else if (m_commandLine.automatedRun) {
            m_commandLine.errorCode = kCommandLineNotAProject;
            return FALSE;
        }
    }
    // The main window comes before the file: making its view sets the
    // model's page to the view's workspace, which a project opened first
    // would lose (and save with the workspace's size).
    if (m_hasDisplay && services.createMainWindow)
        m_hasMainWindow = services.createMainWindow(*this);
    if (!refusedName.empty()) {
        const std::string message = RefusedNameMessage(refusedName);
        if (m_hasMainWindow)
            AfxMessageBox(ProgramTextOf(message), MB_OK | MB_ICONSTOP);
        else
            std::fprintf(stderr, "QELTobbinV2: %s\n", message.c_str());
    }
    if (fileGiven && !OpenCommandLineFile())
        return FALSE;
    if (!projectGiven && IsFirstRun() && !m_tutorialStarted && !m_commandLine.automatedRun) {
        if (ReadAppNumber(kSettingStartTips) == 0)
            WriteAppNumber(kSettingStartTips, 1);
        if (FileExists(FolderGlobals().startTutorialPath))
            OpenProject(FolderGlobals().startTutorialPath, kOpenAsTemplate);
    } else if (!projectGiven && m_controlHeld && FileExists(FolderGlobals().backupProjectPath)) {
        SetFileReadOnly(FolderGlobals().backupProjectPath, FALSE);
        if (AfxMessageBox(kRecoverQuestion, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            OpenProject(FolderGlobals().backupProjectPath, kOpenNormally);
        // Opening the backup moved the project path; the stored one comes back.
        char folder[MAX_PATH];
        GetFileDir(ReadAppText(kDirDOCPATH), folder);
        SetProjectPath(CString(folder) + "*.qel");
        FolderGlobals().projectExt = ReadAppText(kDirDOCEXT);
    } else if (!projectGiven && !IsFirstRun() && m_hasMainWindow &&
               (m_userDataOutdated || ReadAppNumber(kSettingStartTips) != 0) &&
               services.showStartWindows) {
        services.showStartWindows(*this);
    }
    LayoutResetSwitch = 0;
    return TRUE;
}

// The file of the command line: a missing file ends the start with code 2,
// one that no document opened with code 110. A project the document could
// not read was reported and left an empty project: an interactive start
// goes on with it, while an unattended run ends with code 110, so that it
// never publishes an empty project over the user's site.
BOOL CQELApp::OpenCommandLineFile() {
    if (!FileExists(m_commandLine.fileName)) {
        m_commandLine.errorCode = kCommandLineFileMissing;
        return FALSE;
    }
    const CAppDocument* document = OpenProject(m_commandLine.fileName, kOpenNormally);
    if (!document || (m_commandLine.automatedRun && m_lastOpenOutcome != OpenOutcome::opened)) {
        m_commandLine.errorCode = kCommandLineOpenFailed;
        return FALSE;
    }
    return TRUE;
}

void CQELApp::PublishUnattended() {
    const int result =
        m_document ? m_document->PublishUnattended(m_commandLine) : kCommandLinePublishUnavailable;
    if (result == kCommandLinePublishUnavailable)
        std::fprintf(stderr, kPublishUnavailableMessage, m_commandLine.fileName.GetString());
    if (m_commandLine.errorCode == 0)
        m_commandLine.errorCode = result;
}

int CQELApp::ExitInstance() {
    if (IsFirstRun()) {
        CString now;
        FormatDateTime(std::time(nullptr), now);
        WriteAppText(kSettingInstallData, now);
        WriteAppText(kSettingInstallVer, CString(kInstallVersion) + kInstallVersionLetter);
        WriteAppNumber(kSettingStartup, 0);
    }
    if (m_document)
        m_document->FinishBackupCopy();
    const CString& backup = FolderGlobals().backupProjectPath;
    if (!backup.IsEmpty() && FileExists(backup))
        DeleteFile(backup);
    if (!m_commandLine.automatedRun)
        SaveDirectories();
    // The project an unattended run published is not one the user opened.
    if (m_recentFiles && !m_commandLine.automatedRun)
        m_recentFiles->WriteList();
    if (m_commandLine.automatedRun && InstalledAppServices().unattendedRunLeavesProject) {
        // The process ends next: closing writes what it writes, and the
        // project stays in memory for the system to take back.
        if (m_document)
            m_document->SaveClosingState();
        static_cast<void>(m_document.release());
    } else {
        // The document's contents go with it, as when its window closes.
        m_document.reset();
        CQELMain::ResetProject(0);
    }
    // A start that ended on the command line reports why.
    if (m_commandLine.errorCode != 0 && m_commandLine.errorCode != kCommandLineNotParsed)
        return m_commandLine.errorCode;
    return m_exitCode;
}

CAppDocument* CQELApp::OpenProject(const char* path, int mode) {
    m_lastOpenOutcome = OpenOutcome::cancelled;
    CAppDocument* document = m_document.get();
    if (!document || !path)
        return nullptr;
    bool wasModified = false;
    if (document->GetPathName() == path && !document->GetPathName().IsEmpty()) {
        if (AfxMessageBox(kReloadQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return nullptr;
    } else {
        if (!document->SaveModified())
            return nullptr;
        if (document->IsModified()) {
            wasModified = true;
            document->SetModifiedFlag(FALSE);
        }
    }
    CString oldPath = document->GetPathName();
    if (document->OpenProject(path, mode)) {
        m_lastOpenOutcome = OpenOutcome::opened;
        if (mode == kOpenNormally && m_recentFiles)
            m_recentFiles->Add(path);
    } else {
        m_lastOpenOutcome = OpenOutcome::failed;
    }
    if (wasModified && document->GetPathName() == oldPath)
        document->SetModifiedFlag(TRUE);
    return document;
}

void CQELApp::OnFileOpen() {
    if (CAppDocument* document = m_document.get()) {
        if (!document->SaveModified())
            return;
        if (document->IsModified())
            document->SetModifiedFlag(FALSE);
    }
    const char* picked = PickProjectFile(nullptr, 0);
    if (!picked || !*picked)
        return;
    // The picker's result is DOCPATH, which the open itself sets again.
    const CString path = picked;
    OpenProject(path, kOpenNormally);
}

BOOL CQELApp::OnOpenRecentFile(UINT id) {
    if (!m_recentFiles || id < kCmdRecentFileFirst ||
        id >= kCmdRecentFileFirst + UINT(m_recentFiles->GetCount()))
        return TRUE;
    int index = int(id - kCmdRecentFileFirst);
    CString path = (*m_recentFiles)[index];
    OpenProject(path, kOpenNormally);
    // A cancelled save question keeps the entry; only a file that would
    // not open leaves the list.
    if (m_lastOpenOutcome == OpenOutcome::failed) {
        for (int i = 0; i < m_recentFiles->GetCount(); ++i) {
            if ((*m_recentFiles)[i] == path) {
                m_recentFiles->Remove(i);
                break;
            }
        }
    }
    return TRUE;
}

BOOL CQELApp::GetMostRecentFile(char* buffer) const {
    if (!m_recentFiles || m_recentFiles->GetCount() == 0)
        return FALSE;
    CString first = (*m_recentFiles)[0];
    if (first.IsEmpty())
        return FALSE;
    if (buffer && first.GetLength() < MAX_PATH)
        std::strcpy(buffer, first);
    return TRUE;
}

BOOL CQELApp::FormatPageNameError(int code, const char* name, CString& text) {
    const char* pageName = name ? name : "";
    if (code >= 0) {
        text.Format(kPageNameInUseText, pageName);
        return FALSE;
    }
    switch (code) {
    case kPageNameBlank:
        text = kPageNameBlankText;
        return FALSE;
    case kPageNameBadFileCharacter:
        text.Format(kPageNameBadFileCharacterText, pageName, kBadFileCharacters);
        return FALSE;
    case kPageNameRiskyCharacter:
        text.Format(kPageNameRiskyCharacterText, pageName, kRiskyCharacters);
        return TRUE;
    default:
        return TRUE;
    }
}
