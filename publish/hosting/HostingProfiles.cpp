// The profiles that follow the hosting wizard's accounts, their names and
// web addresses, and the temporary folder of a run to the trial site.
#include "model/core/FolderGlobals.h"
#include "platform/base/LogLine.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Profile.h"
#include "publish/ExportProfiles.h"
#include "publish/hosting/SendraBridge.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The markers go only into the displayed text. The stored name stays bare, because
// FindAccountProfile and RemoveGoneAccounts compare it with the account's own name.
constexpr const char* kPaidMarker = " (Zivir)";
constexpr const char* kFreeMarker = " (Zivir - free)";
constexpr const char* kTrialFolderName = "~XuTempNexloPub~";
// The hosting partner's addresses: settings, with these defaults.
constexpr const char* kHostingSection = "Hosting";
constexpr const char* kSiteDomainEntry = "SiteDomain";
constexpr const char* kFreeSiteHostEntry = "FreeSiteHost";
constexpr const char* kDefaultSiteDomain = "zivir.example";
constexpr const char* kDefaultFreeSiteHost = "free.zivir.example";
// Bits a trial run changes in the profile's flags.
constexpr DWORD kFlagSaveBeforePublish = 0x10000;
constexpr int kHostingTimeout = 30;

// Carries the profile's flags from BeginTrialPublish to EndTrialPublish. There is one record for
// the process, so one trial can be under way at a time, and savedFlags means something only while
// active is true.
struct TrialState {
    bool active = false;
    DWORD savedFlags = 0;
};

TrialState& Trial() {
    static TrialState state;
    return state;
}

bool IsHostingType(int type) {
    return type == kProfileTypePaidHosting || type == kProfileTypeFreeHosting;
}

// The hosting profile of that account, searched from slot 1; null for none.
CQELExportProfiles* FindAccountProfile(const CString& accountName) {
    for (int index = 1; index < CQELExportProfiles::GetCount(); ++index) {
        CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (IsHostingType(profile->type) && profile->name == accountName)
            return profile;
    }
    return nullptr;
}

void RemoveGoneAccounts(const CSendraXu& bridge) {
    // Counting down keeps the indexes still to be visited right even if a deleted profile's slot
    // is closed up by the later ones. Slot 0 is never looked at, here or in FindAccountProfile.
    for (int index = CQELExportProfiles::GetCount() - 1; index >= 1; --index) {
        CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (IsHostingType(profile->type) && !bridge.AccountExists(profile->name))
            delete profile;
    }
}

// Overwrites the connection fields on each sync, so edits to them in the profile do not last. With
// RootPath "/www" and PubrootPath "/site" a paid account gets ftpdir "/www/site", joined with no
// separator added. A free account gets empty address, user and ftpdir and port 0, since atoi of an
// empty text is 0, but still takes the password.
void ApplyAccount(CQELExportProfiles& profile, const CString& accountName, const CString& folder,
                  bool freeAccount, const CHostingFtpInfo& info) {
    profile.type = freeAccount ? kProfileTypeFreeHosting : kProfileTypePaidHosting;
    const CString root = freeAccount ? CString() : info.RootPath;
    const CString publishRoot = freeAccount ? CString() : info.PubrootPath;
    const CString host = freeAccount ? CString() : info.Host;
    const CString port = freeAccount ? CString() : info.Port;
    const CString user = freeAccount ? CString() : info.User;
    profile.name = accountName;
    profile.address = host;
    profile.user = user;
    profile.password = info.Password;
    profile.path = folder;
    profile.port = std::atoi(port);
    profile.ftpdir = root + publishRoot;
    // The FTP address keeps the account's host, a free account's too.
    profile.ftpurl = info.Host;
    // Clears just these two bits; the other flags of an existing profile survive the sync.
    profile.flags &= ~(kProfileFlagAnonymous | kProfileFlagSavePassword);
    profile.ftppasv = 1;
    profile.showadvanced = 0;
    profile.ftpcwd = 0;
    profile.sslchoice = 0;
    profile.ftptimeout = kHostingTimeout;
}

void SyncAccount(CSendraXu& bridge, const CString& accountName) {
    // The name is used below as the last part of a folder path, so it is checked before anything
    // is read or created for it.
    if (!IsSafeAccountName(accountName)) {
        LogLine(std::string("hosting account '") + accountName.GetString() +
                "' is skipped: its name is not one plain folder name");
        return;
    }
    CHostingFtpInfo info;
    // When the account's data or its plain password cannot be had, an existing profile stays as it
    // was and no new one is made.
    if (!bridge.GetFtpInfo(accountName, info))
        return;
    CQELExportProfiles* profile = FindAccountProfile(accountName);
    // A folder already set in the profile is kept. A blank one, or a new profile, gets the default
    // site folder with the account's name appended.
    CString folder = profile ? profile->path : CString();
    folder.Trim();
    if (folder.IsEmpty()) {
        GetDefaultSiteDir(folder);
        folder += accountName;
    }
    if (!profile) {
        // A full table stops new profiles only; accounts that already have one are still updated.
        if (CQELExportProfiles::GetCount() >= CQELExportProfiles::kTableSize)
            return;
        profile = new CQELExportProfiles();
        profile->flags |= kProfileFlagFromHostingAccount;
        profile->destination = kDestinationHosting;
    }
    ApplyAccount(*profile, accountName, folder, bridge.IsTypeFlagSet(accountName) != FALSE, info);
}

// Removes what lies at the path without following a link: a link itself,
// or a folder with its content.
bool RemoveTrialFolder(const CString& folder) {
    std::string native = ToNativePath(folder);
    // A trailing slash would make lstat follow a link to its target, so it is cut first. The size
    // test keeps a plain "/" from becoming empty.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    struct stat status {};
    // Nothing at the path counts as removed, so a first run does not report a failure.
    if (::lstat(native.c_str(), &status) != 0)
        return true;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(native.c_str()) == 0;
    DeleteFolderTree(folder, "*", TRUE);
    // Success is judged by whether the folder is gone, not by what the deletion reports.
    return ::lstat(native.c_str(), &status) != 0;
}

} // namespace

// Does nothing without the wizard's library, so profiles are not dropped while it is absent.
// Profiles of vanished accounts go first, which frees table slots for new accounts. The result is
// 1 in every case.
int SyncHostingProfiles() {
    CSendraXu& bridge = GetSendra();
    if (!bridge.IsAvailable())
        return 1;
    const int accounts = bridge.GetAccountCount();
    RemoveGoneAccounts(bridge);
    for (int index = 0; index < accounts; ++index) {
        CString accountName;
        if (bridge.EnumAccount(index, accountName))
            SyncAccount(bridge, accountName);
    }
    return 1;
}

int CQELExportProfiles::GetDisplayName(CString& text) const {
    text = name;
    if (type == kProfileTypePaidHosting)
        text += kPaidMarker;
    else if (type == kProfileTypeFreeHosting)
        text += kFreeMarker;
    return 1;
}

BOOL CQELExportProfiles::GetHostingSiteUrl(CString& url) const {
    if (!IsHostingType(type) || !IsSafeAccountName(name))
        return FALSE;
    if (type == kProfileTypePaidHosting)
        url = "http://" + name + "." +
              GetProfileString(kHostingSection, kSiteDomainEntry, kDefaultSiteDomain) + "/";
    else
        url = "http://" +
              GetProfileString(kHostingSection, kFreeSiteHostEntry, kDefaultFreeSiteHost) + "/" +
              name;
    return TRUE;
}

// Begin and end of a trial both compute the folder here, so the preview folder must not change
// between them. "/tmp/p" and "/tmp/p/" give the same result, as the slash is added only when
// missing.
CString GetTrialPublishFolder() {
    CString folder = GetPreviewDir();
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' &&
        folder[folder.GetLength() - 1] != '\\')
        folder += "/";
    return folder + kTrialFolderName + "/";
}

// Points the profile at the temporary folder for one run. A TRUE answer for a trial destination
// must be followed by EndTrialPublish, which puts path and flags back; other destinations pass
// through unchanged.
BOOL CQELExportProfiles::BeginTrialPublish(CString& outputFolder) {
    if (!(destination & kDestinationHostingTrial))
        return TRUE;
    TrialState& trial = Trial();
    // Saved before the first change below, so that both the failure path and the end of the trial
    // restore the user's own flags.
    trial.savedFlags = flags;
    trial.active = true;
    flags &= ~kFlagSaveBeforePublish;
    if (!(flags & kProfileGatherAll)) {
        flags |= kProfileGatherAll;
        flags &= ~kProfileCopyMarked;
    }
    const CString folder = GetTrialPublishFolder();
    // Files left by an earlier trial would otherwise be handed to the wizard along with the new
    // ones.
    RemoveTrialFolder(folder);
    EnsureFolderExists(folder);
    if (!IsExistingDirectory(folder)) {
        // The path has not been swapped yet, so restoring the flags is enough to undo the start.
        flags = trial.savedFlags;
        trial.active = false;
        return FALSE;
    }
    savedPath = path;
    path = folder;
    outputFolder = folder;
    return TRUE;
}

// Call it only after a successful BeginTrialPublish: path is taken from savedPath without a check
// that one was stored.
BOOL CQELExportProfiles::EndTrialPublish() {
    if (!(destination & kDestinationHostingTrial))
        return TRUE;
    TrialState& trial = Trial();
    if (trial.active)
        flags = trial.savedFlags;
    trial.active = false;
    // The trial bit is dropped only when another destination remains. A profile with nothing but
    // the trial bit keeps it, so its destination does not become 0.
    if (destination != kDestinationHostingTrial)
        destination &= ~kDestinationHostingTrial;
    const bool removed = RemoveTrialFolder(GetTrialPublishFolder());
    path = savedPath;
    savedPath.Empty();
    // Saving comes after flags, destination and path are back, so the temporary folder is not
    // stored as the profile's path.
    SaveProfiles();
    return removed ? TRUE : FALSE;
}
