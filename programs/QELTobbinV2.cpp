// The program: the model set up, the services of the publisher, the preview
// browsers, the document and the windows installed for the application core,
// then the application's start-up, its main window (when there is a display
// and the run is not unattended) and its shutdown. Without a window, messages
// go to the console. The windows are a library beside the program, opened
// when start-up first asks for the user interface.
#include "app/AppServices.h"
#include "app/DocumentBridge.h"
#include "app/PreviewBrowsers.h"
#include "app/QELApp.h"
#include "document/DocumentServices.h"
#include "model/core/FolderGlobals.h"
#include "model/project/ModelSetup.h"
#include "platform/base/LeakChecks.h"
#include "publish/ExportProfiles.h"
#include "publish/MediaTargets.h"
#include "publish/PublishDriver.h"
#include "publish/hosting/HostingPublish.h"
#include "publish/upload/PublishUploader.h"
// The sanitized build of the core (fuzz/) makes the program without its
// windows: its tests run it without a display, and the windows have tests
// of their own under Xvfb.
#ifndef QEL_WITHOUT_WINDOWS
#include "platform/system/DynamicLibrary.h"
#include "ui/WindowsLibrary.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

CQELApp* g_app = nullptr;

#ifndef QEL_WITHOUT_WINDOWS
int g_argc = 0;
char** g_argv = nullptr;
ShutDownWindowsCall g_shutDownWindows = nullptr;

// Start-up's first question for the user interface opens the windows'
// library from the program's own folder (never from a search path), lets it
// install its services in place of this one and passes the question on.
bool OpenWindowsAndStart() {
    const std::string folder = GetExecutableFolder();
    const std::string path = folder + kWindowsLibraryName;
    HMODULE library = folder.empty() ? nullptr : LoadLibrary(path.c_str());
    auto install = reinterpret_cast<InstallWindowsCall>(
        library ? GetProcAddress(library, kInstallWindowsCall) : nullptr);
    auto shutDown = reinterpret_cast<ShutDownWindowsCall>(
        library ? GetProcAddress(library, kShutDownWindowsCall) : nullptr);
    if (!install || !shutDown) {
        std::fprintf(stderr, "QELTobbinV2: the windows could not be loaded from %s\n",
                     path.c_str());
        return false;
    }
    install(g_argc, g_argv);
    g_shutDownWindows = shutDown;
    // The library stays open until the process ends.
    const AppServices& services = InstalledAppServices();
    return services.startUserInterface && services.startUserInterface != OpenWindowsAndStart &&
           services.startUserInterface();
}
#endif

void InstallProgramServices() {
    InstallProgramDocumentServices(
        [] { return g_app ? g_app->GetRecentFileList() : static_cast<CRecentFileList*>(nullptr); });
    InstallProfileServices();
    InstallMediaTargets();
    InstallPublishDriver();
    InstallHostingServices();
    InstallFtpPublishUploader();
    AppServices services;
    services.markAutomatedRun = [](bool automated) {
        SetAutomatedPublishRun(automated);
        SetDocumentAutomatedRun(automated);
    };
    services.unattendedRunLeavesProject = !kLooksForLeaks;
    services.loadPublishProfiles = [] { ReadProfiles(); };
    services.makeMissingProfileFile = [](CString& path) {
        path = GetExportProfilesFilePath();
        return SaveMissingProfileFile() != FALSE;
    };
    services.loadPreviewBrowsers = [] { LoadBrowserList(false); };
    services.installExportProfilesFile = [](const char* source, const char* target) {
        return InstallExportProfilesFile(source, target, TRUE, GetPublishDir());
    };
    services.stopPublishing = [] { StopPublishRun(); };
#ifndef QEL_WITHOUT_WINDOWS
    services.startUserInterface = OpenWindowsAndStart;
#endif
    services.createDocument = []() -> std::unique_ptr<CAppDocument> {
        return std::make_unique<CProgramDocument>();
    };
    InstallAppServices(services);
}

} // namespace

int main(int argc, char** argv) {
    InitializeModel();
    InstallProgramServices();
#ifndef QEL_WITHOUT_WINDOWS
    g_argc = argc;
    g_argv = argv;
#endif
    int exitCode = 0;
    {
        CQELApp app;
        g_app = &app;
        // The usage text is the program's answer on the console.
        app.CommandLine().showUsage = [](const char* text) { std::fputs(text, stdout); };
        exitCode = app.Run(argc, argv);
        g_app = nullptr;
        // An unattended run has written everything it writes (pages, log,
        // settings): the process ends here and leaves its memory and its
        // libraries to the system instead of taking them down one by one.
        if (app.CommandLine().automatedRun && !kLooksForLeaks) {
            std::fflush(nullptr);
            std::_Exit(exitCode);
        }
    }
#ifndef QEL_WITHOUT_WINDOWS
    if (g_shutDownWindows)
        g_shutDownWindows();
#endif
    return exitCode;
}
