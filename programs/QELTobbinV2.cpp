// The program: the model set up, the services of the publisher, the preview
// browsers, the document and the windows installed for the application core,
// then the application's start-up, its main window (when there is a display
// and the run is not unattended) and its shutdown. Without a window, messages
// go to the console.
#include "app/AppServices.h"
#include "app/DocumentBridge.h"
#include "app/PreviewBrowsers.h"
#include "app/QELApp.h"
#include "document/DocumentServices.h"
#include "model/core/FolderGlobals.h"
#include "model/project/ModelSetup.h"
#include "publish/ExportProfiles.h"
#include "publish/MediaTargets.h"
#include "publish/PublishDriver.h"
#include "publish/hosting/HostingPublish.h"
#include "publish/upload/PublishUploader.h"
// The sanitized build of the core (fuzz/) makes the program without its
// windows: its tests run it without a display, and the windows have tests
// of their own under Xvfb.
#ifndef QEL_WITHOUT_WINDOWS
#include "ui/UserInterfaceSession.h"
#endif

#include <cstdio>

namespace {

CQELApp* g_app = nullptr;

// Where leaks are looked for, every run frees what it made.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLooksForLeaks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kLooksForLeaks = true;
#else
constexpr bool kLooksForLeaks = false;
#endif
#else
constexpr bool kLooksForLeaks = false;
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
    services.loadPreviewBrowsers = [] { LoadBrowserList(false); };
    services.installExportProfilesFile = [](const char* source, const char* target) {
        return InstallExportProfilesFile(source, target, TRUE, GetPublishDir());
    };
    services.stopPublishing = [] { StopPublishRun(); };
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
    InstallUserInterfaceServices(argc, argv);
#endif
    int exitCode = 0;
    {
        CQELApp app;
        g_app = &app;
        // The usage text is the program's answer on the console.
        app.CommandLine().showUsage = [](const char* text) { std::fputs(text, stdout); };
        exitCode = app.Run(argc, argv);
        g_app = nullptr;
    }
#ifndef QEL_WITHOUT_WINDOWS
    ShutDownUserInterface();
#endif
    return exitCode;
}
