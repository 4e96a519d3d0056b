#include "hostwizard/WizardPaths.h"

#include "hostwizard/IniSettings.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

} // namespace

BOOL GetPublisherDataDir(CString& folder) {
    // The user's own data folder, beside the program's: the program reads
    // the accounts from <user data>/<server>/pellamdata.
    const std::string applicationData = GetUserDataFolder();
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
    while (trimmed.GetLength() > 1 && IsSeparator(trimmed[trimmed.GetLength() - 1]))
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    return FolderExists(trimmed);
}

void AddTrailingBackslash(CString& path) {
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
    if (::lstat(nativePath.c_str(), &status) != 0)
        return errno == ENOENT;
    return DeleteFile(name);
}

void CPathName::SetPath(const char* path) {
    CString text(path ? path : "");
    text.Replace('/', '\\');
    if (!text.IsEmpty() && DirectoryExists(text))
        AddTrailingBackslash(text);
    int folderEnd = -1;
    for (int i = text.GetLength() - 1; i >= 0; --i) {
        if (IsSeparator(text[i])) {
            folderEnd = i;
            break;
        }
    }
    m_folder = text.Left(folderEnd + 1);
    CString fileName = text.Mid(folderEnd + 1);
    const int dot = fileName.ReverseFind('.');
    m_name = dot < 0 ? fileName : fileName.Left(dot);
    m_extension = dot < 0 ? CString() : fileName.Mid(dot);
}

CString CPathName::GetFullPath() const {
    return m_folder + m_name + m_extension;
}

CString CPathName::GetFolder() const {
    return m_folder;
}

bool CPathName::operator==(const CPathName& other) const {
    return GetFullPath().CompareNoCase(other.GetFullPath()) == 0;
}
