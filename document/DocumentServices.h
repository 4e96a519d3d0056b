// What the document asks of the layers above it: the publishing profiles,
// the selected preview browser, the recent-file list and whether this is an
// unattended publish run. The program installs them at start-up; until then
// there are no profiles, no selected browser and no recent-file list.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// What the document reads of a publishing profile.
struct DocumentProfile {
    CString name;
    int type = 0;
    int destination = 0;
    int baseUrlOn = 0;
    CString baseUrl;
    CString address;
    CString ftpdir;
    CString hostingSiteUrl;
};

// The preview browser the user selected, as its list keeps it.
struct DocumentPreviewBrowser {
    CString Exe;
    CString Param;
    CString Verb;
    CString Dir;
    int Mask = 0;
    int Show = 1;
};

struct DocumentServices {
    // Re-reads the profile file.
    void (*readProfiles)() = nullptr;
    int (*profileCount)() = nullptr;
    // FALSE outside the table.
    BOOL (*getProfile)(int index, DocumentProfile& profile) = nullptr;
    // The index of the first profile of that name, else the last; -1 when
    // the table is empty.
    int (*findProfile)(const char* name) = nullptr;
    // Appends "Default" publishing to disk with the given flags into
    // `folder`; its index.
    int (*createDefaultProfile)(DWORD flags, DWORD flagsEx, const char* folder) = nullptr;
    void (*saveProfiles)() = nullptr;
    void (*turnOffBaseUrl)(int index) = nullptr;
    // The hosting accounts the wizard library keeps; absent while the
    // library is not available.
    int (*hostingAccountCount)() = nullptr;
    // TRUE with the record when the user selected a browser other than the
    // desktop's default.
    BOOL (*getSelectedBrowser)(DocumentPreviewBrowser& browser) = nullptr;
    void (*addToRecentFiles)(const char* path) = nullptr;
};

DocumentServices& InstalledDocumentServices();
inline void InstallDocumentServices(const DocumentServices& services) {
    InstalledDocumentServices() = services;
}

// An unattended publish run writes no document settings and no project
// number; the command line tells the document before anything is read.
void SetDocumentAutomatedRun(bool automated);
bool IsDocumentAutomatedRun();
