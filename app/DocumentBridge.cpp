/*
 * Connects the document to the application's tables. InstallProgramDocumentServices fills a set of
 * callbacks through which the document reaches the publishing profiles, the selected preview
 * browser and the recent-file list. CProgramDocument wraps a CQELDoc; its unattended publish picks
 * a profile, prepares the document from it, hands over the command line's choices and starts the
 * run. Profiles are passed around as table indexes, with -1 for none.
 */
#include "app/DocumentBridge.h"

#include "app/PreviewBrowsers.h"
#include "app/RecentFiles.h"
#include "document/DocumentServices.h"
#include "publish/ExportProfiles.h"

#include "model/core/FolderGlobals.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The output-mode bits of the export flags an unattended run starts from.
constexpr DWORD kAutomatedOutputModeBits = 0xC000BF;

// Kept here because the addToRecentFiles callback captures nothing and reads the getter from this
// variable.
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
    // Emptied first, so that no URL from an earlier call stays behind if GetHostingSiteUrl writes
    // nothing.
    profile.hostingSiteUrl.Empty();
    stored->GetHostingSiteUrl(profile.hostingSiteUrl);
    // The password is handed on for the two hosting types only; a profile of another type gives an
    // empty one.
    const bool hosting =
        stored->type == kProfileTypePaidHosting || stored->type == kProfileTypeFreeHosting;
    profile.accountPassword = hosting ? stored->password : CString();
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

// Both ways of opening are judged by LastLoadResult being 0; outside template mode OpenProject can
// also refuse by its own result.
BOOL CProgramDocument::OpenProject(const char* path, int mode) {
    if (mode == kOpenTemplate) {
        m_document.OpenAsTemplate(path);
        return m_document.LastLoadResult() == 0 ? TRUE : FALSE;
    }
    if (!m_document.OpenProject(path, mode))
        return FALSE;
    return m_document.LastLoadResult() == 0 ? TRUE : FALSE;
}

// Tries the text as a number first and turns the 1-based number into a 0-based index: with three
// profiles, "2" gives 1. "0" and "4" fall outside the range and go on to the name search, so a
// profile that is called "4" can still be found.
int FindCommandLineProfile(const char* text) {
    const CString wanted = text ? text : "";
    const int count = CQELExportProfiles::GetCount();
    char* end = nullptr;
    const long number = std::strtol(wanted, &end, 10);
    if (!wanted.IsEmpty() && end && *end == '\0' && number >= 1 && number <= count) {
        // strtol also reads "02", "+2" and " 2" as 2. Writing the number back gives "2", which
        // differs from each of them, so they are treated as names.
        CString readBack;
        readBack.Format("%ld", number);
        if (readBack == wanted)
            return int(number) - 1;
    }
    for (int index = 0; index < count; ++index) {
        const CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (profile && profile->name == wanted)
            return index;
    }
    return -1;
}

// The order counts: the profile is settled first, because the publishing folder is taken from it.
// The result is one of the two early error codes or whatever PublishProject returns.
int CProgramDocument::PublishUnattended(const CXuICommandLineInfo& record) {
    CQELDoc& document = m_document;
    document.GetExportProfile(nullptr);
    if (!record.profile.IsEmpty()) {
        const int index = FindCommandLineProfile(record.profile);
        if (index < 0) {
            std::fprintf(stderr, "QELTobbinV2: no publishing profile '%s'\n",
                         record.profile.GetString());
            return kCommandLineNoSuchProfile;
        }
        document.SetExportProfile(index);
    }
    const int count = CQELExportProfiles::GetCount();
    const int current = document.GetProfileIndex();
    // An index outside the table falls back to the last profile: with three profiles, -1 and 7
    // both give 2. For an empty table the index asked for is -1, and a null answer ends the run.
    const CQELExportProfiles* profile =
        CQELExportProfiles::GetAt(current >= 0 && current < count ? current : count - 1);
    if (!profile)
        return kPublishNoProfile;
    SetPublishDir(profile->path);
    document.SetExpRange(1, 1);
    document.SetOutputMode(document.GetExportFlg() & kAutomatedOutputModeBits, FALSE);

    DocumentAutomatedPublish automated;
    automated.codeType = record.codeType;
    automated.destinationType = record.destinationType;
    automated.firstPage = record.firstPage;
    automated.lastPage = record.lastPage;
    automated.useName = record.useName;
    automated.usePassword = record.usePassword;
    automated.userName = record.userName;
    automated.password = record.password;
    automated.showInterface = record.showInterface;
    automated.useLog = record.useLog;
    automated.appendLog = record.appendLog;
    automated.logFile = record.logFile;
    // The document gets the address of a local object, so it is taken back right after the run;
    // otherwise the document would keep a pointer to an object that ends with this function.
    document.SetAutomatedPublish(&automated);
    const int result = document.PublishProject(nullptr);
    document.SetAutomatedPublish(nullptr);
    return result;
}

void InstallProgramDocumentServices(CRecentFileList* (*recentFiles)()) {
    g_recentFiles = recentFiles;
    DocumentServices services;
    services.readProfiles = [] { ReadProfiles(); };
    services.profileCount = [] { return CQELExportProfiles::GetCount(); };
    services.getProfile = GetProfile;
    // Answers with the table index that the other profile services take, not with the profile
    // itself.
    services.findProfile = [](const char* name) {
        const CQELExportProfiles* profile = FindExportProfile(name);
        return profile ? profile->tableIndex : -1;
    };
    services.getProfileFolder = [](int index, CString& folder) {
        const CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (!profile)
            return FALSE;
        folder = profile->path;
        return TRUE;
    };
    services.createDefaultProfile = CreateDefaultProfile;
    services.saveProfiles = [] { SaveProfiles(); };
    services.turnOffBaseUrl = [](int index) {
        if (CQELExportProfiles* profile = CQELExportProfiles::GetAt(index))
            profile->baseUrlOn = 0;
    };
    services.getSelectedBrowser = GetSelectedBrowser;
    // The getter is asked at each call, so the list need not exist yet when the services are
    // installed. Without a getter or a list the path is dropped.
    services.addToRecentFiles = [](const char* path) {
        if (CRecentFileList* list = g_recentFiles ? g_recentFiles() : nullptr)
            list->Add(path);
    };
    InstallDocumentServices(services);
}
