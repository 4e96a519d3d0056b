// The program: the model set up, the services of the publisher, the preview
// browsers and the document installed for the application core, then the
// application's start-up, its windowless part and its shutdown. Messages go
// to the console.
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

#include <cstdio>

namespace {

CQELApp* g_app = nullptr;

void InstallProgramServices() {
    InstallProgramDocumentServices(
        [] { return g_app ? g_app->GetRecentFileList() : static_cast<CRecentFileList*>(nullptr); });
    InstallProfileServices();
    InstallMediaTargets();
    InstallPublishDriver();
    AppServices services;
    services.markAutomatedRun = [](bool automated) {
        SetAutomatedPublishRun(automated);
        SetDocumentAutomatedRun(automated);
    };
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
    CQELApp app;
    g_app = &app;
    // Without a window the usage text is the program's answer on the console.
    app.CommandLine().showUsage = [](const char* text) { std::fputs(text, stdout); };
    return app.Run(argc, argv);
}
