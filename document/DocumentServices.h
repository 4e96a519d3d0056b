// What the document asks of the layers above it: the publishing profiles,
// the selected preview browser, the recent-file list and whether this is an
// unattended publish run. The program installs them at start-up; until then
// there are no profiles, no selected browser and no recent-file list.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>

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
    // A hosting account's password, as the profile holds it.
    CString accountPassword;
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

// What an unattended run asks of the document's publish command, as its
// command line says.
struct DocumentAutomatedPublish {
    // -1 the document's output mode, 0 HTML, 1 SVG.
    int codeType = -1;
    // -1 the profile's destination, 0 FTP with the login below, 1 disk.
    int destinationType = -1;
    // 1-based; 0 for none. A last page of -1 is the project's last page.
    int firstPage = 0;
    int lastPage = 0;
    bool useName = false;
    bool usePassword = false;
    CString userName;
    CString password;
    // Questions are shown (answered by the installed interface) only then.
    bool showInterface = false;
    bool useLog = false;
    bool appendLog = false;
    CString logFile;
};

// One run of the publish command, as the document hands it to the publisher.
struct DocumentPublishRequest {
    int profileIndex = -1;
    // The account password text; empty for none.
    CString password;
    DWORD exportFlags = 0;
    DWORD imageOptions = 0;
    // Clamped to the project's pages.
    int firstPage = 1;
    int lastPage = 1;
    CString publishFolder;
    // Null for an interactive run.
    const DocumentAutomatedPublish* automated = nullptr;
    // The document has an editing view: the hosting wizard is only handed
    // a run that has one.
    bool hasView = false;
    // Set by the publisher when a hosting wizard call answered done (the
    // run is then recorded and the profiles are read again); may be null.
    bool* wizardDone = nullptr;
    // Writes the project file, its trailer with it, to the path with every
    // page password left out: what the site carries of a project that
    // holds them. 0 or the codec's result; unset, no such copy is made and
    // the project file stays out of the site.
    std::function<int(const char* path)> saveProjectCopy;
};

// The publish command's results (also the exit codes of an unattended run).
inline constexpr int kPublishDone = 0;
inline constexpr int kPublishWriteErrors = 4;
inline constexpr int kPublishFilesNotFound = 5;
inline constexpr int kPublishConnectionFailed = 6;
inline constexpr int kPublishNoProfile = 110;
inline constexpr int kPublishStopped = 130;
// The log file of an unattended run could not be written.
inline constexpr int kPublishLogUnwritable = 255;
// Results of the hosting wizard's calls as the document sees them.
inline constexpr int kHostingDone = 0;
inline constexpr int kHostingPasswordAgain = 3;

// The desktop's chooser of an application for a page that no program is
// registered to open: TRUE with the chosen program's path.
using ApplicationChooser = BOOL (*)(const char* pagePath, const char* extension, CString& program);
// The user interface installs it; without one the question is followed by
// the error box.
void InstallApplicationChooser(ApplicationChooser chooser);
ApplicationChooser InstalledApplicationChooser();

struct DocumentServices {
    // Re-reads the profile file.
    void (*readProfiles)() = nullptr;
    int (*profileCount)() = nullptr;
    // FALSE outside the table.
    BOOL (*getProfile)(int index, DocumentProfile& profile) = nullptr;
    // The index of the first profile of that name, else the last; -1 when
    // the table is empty.
    int (*findProfile)(const char* name) = nullptr;
    // The profile's local publish folder; FALSE outside the table.
    BOOL (*getProfileFolder)(int index, CString& folder) = nullptr;
    // Appends "Default" publishing to disk with the given flags into
    // `folder`; its index.
    int (*createDefaultProfile)(DWORD flags, DWORD flagsEx, const char* folder) = nullptr;
    void (*saveProfiles)() = nullptr;
    void (*turnOffBaseUrl)(int index) = nullptr;
    // The hosting accounts the wizard library keeps; absent while the
    // library is not available.
    int (*hostingAccountCount)() = nullptr;
    // What Upgrade Account does: 0 opens a free account, 1 a paid one (a
    // free one exists), anything else nothing (the profiles not read yet).
    int (*hostingAccountState)() = nullptr;
    // The hosting wizard library; all absent until the hosting side is
    // installed. Whether it can be used (loading it on the first ask).
    bool (*hostingAvailable)() = nullptr;
    // Opens a new (free or paid) account in the wizard: a wizard result
    // (0 done) and the new account's name.
    int (*openHostingAccount)(BOOL freeAccount, CString& accountName) = nullptr;
    // The wizard's account-update pages: a wizard result (3: the password
    // was wrong and may be asked again).
    int (*updateHostingAccount)(const char* accountName, const char* password) = nullptr;
    // The "Password" prompt: TRUE with the typed text, FALSE on Cancel.
    BOOL (*askHostingPassword)(CString& password) = nullptr;
    // Opens a web address (http or https only) in the desktop's browser.
    BOOL (*openWebAddress)(const char* url) = nullptr;
    // TRUE with the record when the user selected a browser other than the
    // desktop's default.
    BOOL (*getSelectedBrowser)(DocumentPreviewBrowser& browser) = nullptr;
    void (*addToRecentFiles)(const char* path) = nullptr;
    // Runs one publish: writes the pages, gathers or uploads their files,
    // reports and logs; one of the publish command's results. Absent, the
    // document cannot publish.
    int (*publishProject)(const DocumentPublishRequest& request) = nullptr;
};

DocumentServices& InstalledDocumentServices();
inline void InstallDocumentServices(const DocumentServices& services) {
    InstalledDocumentServices() = services;
}

// An unattended publish run writes no document settings and no project
// number; the command line tells the document before anything is read.
void SetDocumentAutomatedRun(bool automated);
bool IsDocumentAutomatedRun();
