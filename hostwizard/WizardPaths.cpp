/*
 * Keeps the wizard's paths in '\' form and converts them to native form where a function calls the
 * system itself; the shared helpers take the program form. The folder functions build on
 * DirectoryExists and AddTrailingBackslash. The address half is a chain: OpenHelpPage builds a
 * help address, OpenUrl runs it through PrepareUrl, and OpenWizardAddress launches what is left.
 * MakeHelpPageUrl takes host and identity from the process-wide globals, so its result depends on
 * whether a wizard is set at that moment.
 */
#include "hostwizard/WizardPaths.h"

#include "hostwizard/IniSettings.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardSheetRules.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Launcher.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// A folder that cannot be converted or opened gives the same false as one without a match, so the
// caller must have checked that it exists.
bool AnySubFolderMatches(const CString& folder, const char* wildcard) {
    const std::string nativeFolder = ToNativePath(folder);
    DIR* directory = nativeFolder.empty() ? nullptr : ::opendir(nativeFolder.c_str());
    if (!directory)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status {};
        // Looks the entry up relative to the open directory, so no full path is built. Links are
        // not followed: a link that points to a folder does not count as a sub-folder here.
        if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode) && MatchesWildcard(FromNativePath(entry->d_name), wildcard)) {
            found = true;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

} // namespace

BOOL GetPublisherDataDir(CString& folder) {
    // The user's own data folder, beside the program's: the program reads
    // the accounts from <user data>/<server>/pellamdata.
    const std::string applicationData = GetUserDataFolder();
    // Leaves before `folder` is touched, so on FALSE the caller's text is unchanged.
    if (applicationData.empty())
        return FALSE;
    folder = FromNativePath(applicationData);
    AddTrailingBackslash(folder);
    folder += GetIniSettings().GetString("App Strings", "Server Name", "Server");
    AddTrailingBackslash(folder);
    folder += "pellamdata";
    AddTrailingBackslash(folder);
    return TRUE;
}

BOOL DirectoryExists(const char* path) {
    if (!path || !*path)
        return FALSE;
    CString trimmed(path);
    // Strips repeated separators but stops at one character, so "data\\" followed by more
    // separators becomes "data" while a lone "\" stays the root instead of turning into an empty
    // path.
    while (trimmed.GetLength() > 1 && IsSeparator(trimmed[trimmed.GetLength() - 1]))
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    return FolderExists(trimmed);
}

void AddTrailingBackslash(CString& path) {
    // An empty path also gets the '\' and so becomes "\", the root; a caller for whom empty means
    // "no folder" has to test for that first, as SetPath and DeleteMatchingFiles do.
    if (path.IsEmpty() || !IsSeparator(path[path.GetLength() - 1]))
        path += '\\';
}

BOOL CreateFolderPath(const char* path, BOOL hidden) {
    const std::string nativePath = ToNativePath(path);
    return !nativePath.empty() && EnsureNativeFolderExists(nativePath, 0700);
}

BOOL DeleteFileIfPresent(const char* name) {
    if (!name || !*name)
        return FALSE;
    const std::string nativePath = ToNativePath(name);
    if (nativePath.empty())
        return FALSE;
    struct stat status {};
    // lstat sees the name itself, so a link whose target is gone still counts as present and goes
    // on to DeleteFile. ENOENT is success; another error, such as a denied folder, gives FALSE
    // because absence is not proven.
    if (::lstat(nativePath.c_str(), &status) != 0)
        return errno == ENOENT;
    return DeleteFile(name);
}

// Asks the disk whether the text is a folder, so the same text can split differently once that
// folder is created or removed.
void CPathName::SetPath(const char* path) {
    CString text(path ? path : "");
    text.Replace('/', '\\');
    if (!text.IsEmpty() && DirectoryExists(text))
        AddTrailingBackslash(text);
    // -1 stands for no separator: the folder part is then Left(0), empty, and the file name is the
    // whole text.
    int folderEnd = -1;
    for (int i = text.GetLength() - 1; i >= 0; --i) {
        if (IsSeparator(text[i])) {
            folderEnd = i;
            break;
        }
    }
    m_folder = text.Left(folderEnd + 1);
    CString fileName = text.Mid(folderEnd + 1);
    // The dot is sought in the file name alone, so one in a folder name is not taken for an
    // extension. "a.tar.gz" gives "a.tar" and ".gz"; ".profile" gives an empty name and the
    // extension ".profile".
    const int dot = fileName.ReverseFind('.');
    m_name = dot < 0 ? fileName : fileName.Left(dot);
    m_extension = dot < 0 ? CString() : fileName.Mid(dot);
}

CString CPathName::GetFullPath() const {
    // Plain joining is enough because the folder keeps its separator and the extension its dot.
    return m_folder + m_name + m_extension;
}

CString CPathName::GetFolder() const {
    return m_folder;
}

bool CPathName::operator==(const CPathName& other) const {
    return GetFullPath().CompareNoCase(other.GetFullPath()) == 0;
}

void RemoveTrailingBackslash(CString& path) {
    if (!path.IsEmpty() && IsSeparator(path[path.GetLength() - 1]))
        path = path.Left(path.GetLength() - 1);
}

void AddTrailingSlash(CString& address) {
    if (!address.IsEmpty() && address[address.GetLength() - 1] != '/')
        address += '/';
}

BOOL DeleteMatchingFiles(const char* pattern) {
    CString text(pattern ? pattern : "");
    int cut = -1;
    for (int i = text.GetLength() - 1; i >= 0 && cut < 0; --i)
        if (IsSeparator(text[i]))
            cut = i;
    CString folder = text.Left(cut + 1);
    const CString wildcard = text.Mid(cut + 1);
    // A pattern without a separator has an empty folder and is refused here, so it does not fall
    // back to the current directory.
    if (folder.IsEmpty() || wildcard.IsEmpty() || !DirectoryExists(folder))
        return FALSE;
    AddTrailingBackslash(folder);
    // A folder that matches counts as a failed deletion, as it would if the
    // walk tried to delete it; it is left in place.
    if (AnySubFolderMatches(folder, wildcard))
        return FALSE;
    // Stops at the first failure; files deleted before it stay deleted. The sub-folder test above
    // comes first so that its refusal leaves the folder's files untouched.
    for (const CString& name : ListFiles(folder, wildcard))
        if (!DeleteFile(folder + name))
            return FALSE;
    return TRUE;
}

CString GetModuleFolder() {
    CString folder = FromNativePath(GetInstallationFolder());
    AddTrailingBackslash(folder);
    return folder;
}

ULONGLONG GetDriveFreeSpace(const char* path) {
    const std::string nativePath = ToNativePath(path ? path : "");
    struct statvfs info {};
    if (nativePath.empty() || ::statvfs(nativePath.c_str(), &info) != 0)
        return 0;
    // Both factors are widened before the multiplication: 2,000,000 blocks of 4096 bytes are
    // 8,192,000,000, more than 32 bits hold.
    return ULONGLONG(info.f_bavail) * ULONGLONG(info.f_frsize);
}

CString PrepareUrl(const char* text) {
    CString address(text ? text : "");
    address.Trim();
    const int http = address.Find("http://");
    if (http > 0)
        address = address.Mid(http);
    if (http >= 0 || address.Left(8).CompareNoCase("https://") == 0)
        return address;
    // A bare host name; anything with a scheme or a path is not an address
    // the wizard means to open.
    if (address.IsEmpty() || address.Find(':') >= 0 || address[0] == '/' || address[0] == '\\' ||
        address[0] == '.' || address.Find(' ') >= 0)
        return CString();
    return "http://" + address;
}

BOOL OpenUrl(const char* text) {
    const CString address = PrepareUrl(text);
    return address.IsEmpty() ? FALSE : OpenWizardAddress(address);
}

CString MakeHelpPageUrl(const char* topic, int appId, int appSubId) {
    const CPellamData* wizard = GetWizardGlobals().wizard;
    PublisherAddressParts parts;
    // A configured page wins over the wizard's web host. The cast gives both branches of the
    // conditional the same type.
    parts.page =
        PublisherPageAddress(GetIniSettings().GetString("App Strings", "Publisher Page", ""),
                             wizard ? (const char*)wizard->m_webServerUrl : "");
    parts.appId = appId;
    parts.appSubId = appSubId;
    if (wizard)
        parts.identity = wizard->m_account.m_publisherIdentity;
    return MakeHelpAddress(parts, topic);
}

BOOL OpenHelpPage(const char* topic, int appId, int appSubId) {
    return OpenUrl(MakeHelpPageUrl(topic, appId, appSubId));
}

CString GetFreeSiteUrl(const CPellamData* wizard) {
    if (!wizard)
        return CString();
    CString address = "http://" + wizard->m_account.GetSiteName() + "." + wizard->m_webServerUrl;
    address.MakeLower();
    address.Replace("www.", "");
    address.Replace("www2.", "");
    return address;
}

// Created on the first call and shared by the process. The wizard pointer is not owned, so whoever
// sets it must clear it before the data model goes away, or MakeHelpPageUrl would read a dead
// object.
CWizardGlobals& GetWizardGlobals() {
    static CWizardGlobals globals;
    return globals;
}
