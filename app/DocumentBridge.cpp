#include "app/DocumentBridge.h"

#include "app/PreviewBrowsers.h"
#include "app/RecentFiles.h"
#include "document/DocumentServices.h"
#include "publish/ExportProfiles.h"

namespace {

CRecentFileList* (*g_recentFiles)() = nullptr;

BOOL GetProfile(int index, DocumentProfile& profile) {
    const CQELExportProfiles* stored = CQELExportProfiles::GetAt(index);
    if (!stored)
        return FALSE;
    profile.name = stored->name;
    profile.type = stored->type;
    profile.destination = stored->destination;
    profile.baseUrlOn = stored->baseUrlOn;
    profile.baseUrl = stored->baseUrl;
    profile.address = stored->address;
    profile.ftpdir = stored->ftpdir;
    // Hosting sites are known once the hosting bridge answers.
    profile.hostingSiteUrl.Empty();
    return TRUE;
}

int CreateDefaultProfile(DWORD flags, DWORD flagsEx, const char* folder) {
    auto* profile = new CQELExportProfiles();
    profile->name = "Default";
    profile->destination = kDestinationDisk;
    profile->flags = flags;
    (void)flagsEx; // the profile keeps no extended flags yet
    profile->path = folder ? folder : "";
    return profile->tableIndex;
}

BOOL GetSelectedBrowser(DocumentPreviewBrowser& browser) {
    const CPreviewBrowser& current = GetCurrentPreviewBrowser();
    // Record 0 is the desktop's default browser: the same as none selected.
    if (current.IsEmpty() || current.index == 0 || current.Exe.IsEmpty())
        return FALSE;
    browser.Exe = current.Exe;
    browser.Param = current.Param;
    browser.Verb = current.Verb;
    browser.Dir = current.Dir;
    browser.Mask = current.Mask;
    browser.Show = current.Show;
    return TRUE;
}

} // namespace

CProgramDocument::CProgramDocument() {
    m_document.OnNewDocument();
}

BOOL CProgramDocument::OpenProject(const char* path, int mode) {
    if (mode == kOpenTemplate) {
        m_document.OpenAsTemplate(path);
        return m_document.LastLoadResult() == 0 ? TRUE : FALSE;
    }
    if (!m_document.OpenProject(path, mode))
        return FALSE;
    return m_document.LastLoadResult() == 0 ? TRUE : FALSE;
}

void InstallProgramDocumentServices(CRecentFileList* (*recentFiles)()) {
    g_recentFiles = recentFiles;
    DocumentServices services;
    services.readProfiles = [] { ReadProfiles(); };
    services.profileCount = [] { return CQELExportProfiles::GetCount(); };
    services.getProfile = GetProfile;
    services.findProfile = [](const char* name) {
        const CQELExportProfiles* profile = FindExportProfile(name);
        return profile ? profile->tableIndex : -1;
    };
    services.createDefaultProfile = CreateDefaultProfile;
    services.saveProfiles = [] { SaveProfiles(); };
    services.turnOffBaseUrl = [](int index) {
        if (CQELExportProfiles* profile = CQELExportProfiles::GetAt(index))
            profile->baseUrlOn = 0;
    };
    services.getSelectedBrowser = GetSelectedBrowser;
    services.addToRecentFiles = [](const char* path) {
        if (CRecentFileList* list = g_recentFiles ? g_recentFiles() : nullptr)
            list->Add(path);
    };
    InstallDocumentServices(services);
}
