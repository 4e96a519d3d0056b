// Publishing profiles: where one publish run sends its files (the local
// folder, the server, login and remote folder, transfer options), the
// sub-folder for each kind of output file and the publish options kept per
// profile. Profiles live in one global table while the program runs and in
// the profile file duvuri.ini of the application data folder between runs.
//
// Stored passwords are kept in the file in the protected form of the
// platform's secret protection; a readable password of an older file is
// still taken and written protected by the next save. The file is written
// whole, for its owner alone (0600), and loses the sections of profiles that
// were deleted (they would keep deleted passwords).
#pragma once

#include "model/core/QELMain.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "publish/PublishDestination.h"

class COBJFTPExportProgressDialog;

// `type`: kProfileType* and `destination` bits: kDestination*
// (publish/PublishDestination.h).
inline constexpr int kDestinationFTP = kDestinationFtp;
inline constexpr int kDestinationHostingTrial = kDestinationTrial;

// `flags` bits of the profile alone; the others are the document's export
// flags (model/core/OutputFlags.h).
inline constexpr DWORD kProfileFlagAnonymous = 0x40000;
inline constexpr DWORD kProfileFlagSavePassword = 0x80000;
inline constexpr DWORD kProfileFlagHideServerFiles = 0x100000;
inline constexpr DWORD kProfileFlagFromHostingAccount = 0x200000;

// The sub-folders of a profile, in the order of their keys' table.
enum ProfileSubDirectory {
    kSubDirSprite,
    kSubDirText,
    kSubDirGeo,
    kSubDirGroup,
    kSubDirCode,
    kSubDirFile,
    kSubDirPlugin,
    kSubDirSVG,
    kSubDirSWF,
    kSubDirSound,
    kSubDirVideo,
    kSubDirOther,
    kSubDirRoot,
    kSubDirCSSFile,
    kSubDirScriptFile,
    kSubDirCount
};

class CQELExportProfiles : public CQELMain {
public:
    static constexpr int kTableSize = 200;
    // The commands that create profiles stop one below this.
    static constexpr int kProfileLimit = 100;
    static constexpr int kValidMark = 789;
    static constexpr int kPathSize = 1280;
    static constexpr const char* kFileName = "duvuri.ini";
    static constexpr int kFileVersion = 102;

    // Appended to the table with the defaults and a name no other profile has.
    CQELExportProfiles();
    // Leaves the table; the later profiles move down one slot.
    ~CQELExportProfiles() override;
    CQELExportProfiles(const CQELExportProfiles&) = delete;
    CQELExportProfiles& operator=(const CQELExportProfiles&) = delete;

    static void DeleteAll();
    static int GetCount();
    // The profile in slot `index`, null outside the table's count.
    static CQELExportProfiles* GetAt(int index);
    // The profile of the running publish run, or null.
    static CQELExportProfiles* GetPublishing();
    static void SetPublishing(CQELExportProfiles* profile);
    // -1 until the profiles were first read, then 1 when any has type 2, else 0.
    static int GetFreeHostingFlag();

    const char* GetPath() const { return path; }
    int GetDestination() const { return destination; }
    // Upload by FTP/FTPS and not to a hosting trial site.
    bool IsFTPDestination() const {
        return (destination & kDestinationFTP) && !(destination & kDestinationHostingTrial);
    }
    // The profile's sub-folder for a kind of output file (kind 0x20000 with
    // its sub-kind 0 to 14). FALSE, with the output empty, for a kind or
    // sub-kind that has none; kind 0 is the publish folder itself.
    BOOL GetSubDirectory(DWORD kind, DWORD subKind, CString& subFolder) const;
    // Null does nothing; `showadvanced` is not copied, `useEntryDir` cleared.
    void CopyFrom(const CQELExportProfiles* other);
    // The publisher's New Profile: a copy, in which a hosting account becomes
    // a plain profile publishing into the default site folder.
    void CopyAsPlainProfile(const CQELExportProfiles* other, const char* defaultSiteFolder);
    static int CountFreeHosting();

    // ---- Hosting accounts (publish/hosting/HostingProfiles.cpp) ------------
    // The name, with " (Zivir)" or " (Zivir - free)" for a hosting account.
    int GetDisplayName(CString& text) const;
    // The account's web address; FALSE, `url` unchanged, for other types.
    BOOL GetHostingSiteUrl(CString& url) const;
    // Prepares a run to the trial site (destination bit 8): gathers every
    // file into a fresh trial folder, which `outputFolder` receives. TRUE
    // when the run may go on; without bit 8 at once.
    BOOL BeginTrialPublish(CString& outputFolder);
    // Ends it: the flags, destination and folder back, the trial folder
    // removed, the profiles saved. TRUE when the folder was removed.
    BOOL EndTrialPublish();
    // The built-in sub-folder of a kind of output file, used when no profile
    // names one; FALSE, with the output empty, for an unknown kind or
    // sub-kind. (The model's writers reach it through their publish services.)
    static BOOL GetDefaultSubDirectory(DWORD kind, DWORD subKind, CString& subFolder);

    // ---- The Part's members, in declaration order -------------------------
    void* internetSession = nullptr; // the older upload path's objects; owned
    void* internetConnection = nullptr;
    int errorCount = 0;
    int stopped = 0;
    COBJFTPExportProgressDialog* progressWindow = nullptr; // not owned
    int tableIndex = 0;
    int validMark = kValidMark;
    int type = kProfileTypePlain;
    CString name;
    CString address;
    CString user;
    CString password;
    CString path;
    CString ftpdir;
    CString ftpurl;
    int destination = 0;
    DWORD flags = 0x1000;
    int retry = 1;
    int port = 21;
    int ftppasv = 1;
    int showadvanced = 0;
    int ftpcwd = 0;
    int sslchoice = 0;
    int ftptimeout = 30;
    CString AsciiXFerList;
    CString subDirectories[kSubDirCount];
    int subDirOption = 0;
    int baseUrlOn = 0;
    CString baseUrl;
    CString savedPath;
    CString tempFolder;
    BYTE useEntryDir = 0;
};

// The host text a new profile shows until the user enters a server.
inline constexpr const char* kPlaceholderHost = "ftp.yourserver.com";
inline constexpr const char* kPlaceholderUser = "yourusername";

// The key and the built-in name of each sub-folder.
const char* GetSubDirectoryKey(ProfileSubDirectory which);
const char* GetSubDirectoryDefault(ProfileSubDirectory which);

// The first profile whose name equals the text (exact, table order), else
// the last profile; null for an empty table.
CQELExportProfiles* FindExportProfile(const char* name);

// The profile file's path: duvuri.ini in the application data folder.
CString GetExportProfilesFilePath();
// Reloads the table from the profile file; always leaves at least one profile.
int ReadProfiles();
// The same from another profile file (a supplied one, the test tool's).
int ReadProfilesFile(const char* fileName);
// What a publish run needs of `profile`, copied.
CPublishDestination MakePublishDestination(const CQELExportProfiles& profile);
// Writes the profile file; 1 on success, 0 on failure (after a message box)
// and during an automated publish run, which never writes it.
int SaveProfiles();
// Writes the table as the profile file when the user has none yet, even in
// an automated publish run: a run publishes with the profiles it read, so
// the file must hold them, as a start with windows leaves it. FALSE, without
// a message, when there is none and it could not be made.
BOOL SaveMissingProfileFile();
// Writes the table's sections into the file; 0 when one could not be stored.
int WriteProfiles(const char* fileName);
// Installs a supplied profile file; each profile whose folder is missing or
// read-only is pointed at `publishFolder`. 0 when the copy failed.
int InstallExportProfilesFile(const char* source, const char* target, BOOL failIfExists,
                              const char* publishFolder);

// Whether the hosting wizard library can be used; asked once per read. The
// program installs the wizard bridge's answer; until then there is none.
void InstallHostingWizardProbe(bool (*isAvailable)());
// The installed probe's answer; false without one.
bool IsHostingWizardAvailable();
// The command line marks an automated publish run, which leaves the profile
// file as it is.
void SetAutomatedPublishRun(bool automated);

// Makes the hosting profiles follow the wizard's stored accounts; 1.
int SyncHostingProfiles();
// The folder a hosting-trial run publishes into ("~XuTempNexloPub~" in the
// preview folder, with a trailing separator).
CString GetTrialPublishFolder();

BOOL HasNoFreeHostingProfile();
CQELExportProfiles* FindFreeHostingProfile();
void UpdateFreeHostingFlag();

// Makes the model's publish services answer from the profiles: the
// publishing profile and the sub-folders per kind of file.
void InstallProfileServices();
