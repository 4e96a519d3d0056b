// The sink as the model sees it: the publish services it answers while it
// is installed.
#include "publish/Sink.h"

#include "model/output/PublishServices.h"
#include "platform/system/Path.h"
#include "publish/upload/FtpSession.h"

namespace {

// The service callbacks capture nothing, so this pointer is their only way to the sink; the
// destructor clears it before the sink is gone.
CPublishSink* g_installed = nullptr;
// What was installed before, put back when the sink goes.
PublishServices g_previous;

// Null between runs too, so a sink that is installed but not publishing takes no files and offers
// no profile.
CPublishSink* PublishingSink() {
    return g_installed && g_installed->IsPublishing() ? g_installed : nullptr;
}

} // namespace

CPublishSink::~CPublishSink() {
    // Destroying a sink that another has since replaced must leave the newer one's services in
    // place.
    if (g_installed == this) {
        InstallPublishServices(g_previous);
        g_installed = nullptr;
    }
}

void CPublishSink::Install() {
    // Installing the same sink twice must not save its own callbacks as the previous services, or
    // the destructor would put them back.
    if (g_installed != this)
        g_previous = InstalledPublishServices();
    g_installed = this;
    PublishServices services = InstalledPublishServices();
    services.getPublishing = []() -> CQELExportProfiles* {
        CPublishSink* sink = PublishingSink();
        return sink ? sink->Profile() : nullptr;
    };
    services.addOutputFile = [](CQELExportProfiles* profile, const char* localPath, DWORD kind,
                                DWORD subKind, const char* subFolder, int option) {
        CPublishSink* sink = PublishingSink();
        // Profiles are compared by address: a caller holding any handle but this run's gets 0 and
        // nothing is queued or copied.
        if (!sink || profile != sink->Profile())
            return 0;
        return sink->AddOutputFile(localPath, kind, subKind, subFolder, option);
    };
    services.getSubDirectory = [](CQELExportProfiles* profile, DWORD kind, DWORD subKind,
                                  CString& subFolder) {
        // Emptied first, so a foreign profile yields an empty sub-folder. Unlike adding a file,
        // this answers outside a run as well.
        subFolder.Empty();
        if (g_installed && profile == g_installed->Profile())
            g_installed->Destination().GetSubDirectory(kind, subKind, subFolder);
    };
    services.addLogLine = [](const char* text) {
        return g_installed ? g_installed->AddLogLine(text) : 0;
    };
    services.reportNotWritten = [](CQELExportProfiles* profile, const char* page, const char* path,
                                   const char* why) {
        CPublishSink* sink = PublishingSink();
        if (sink && profile == sink->Profile())
            sink->RecordNotWritten(page, path, why);
    };
    services.isCancelled = []() { return g_installed && g_installed->IsStopped() ? 1 : 0; };
    services.getPublishedProjectFile = []() -> const char* {
        return g_installed ? g_installed->PublishedProjectFile() : nullptr;
    };
    InstallPublishServices(services);
}
