// Paths, folders and files as the wizard names them: program paths (8-bit,
// '\' or '/' separators) that reach the file system through ToNativePath.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The wizard's data folder: the user's application-data folder, then
// [App Strings] "Server Name" (default "Server"), then "pellamdata", each
// followed by '\'. FALSE when no application-data folder is known.
BOOL GetPublisherDataDir(CString& folder);
// Whether the path names an existing folder; a trailing separator is ignored.
BOOL DirectoryExists(const char* path);
// Appends '\' unless the text already ends with a separator.
void AddTrailingBackslash(CString& path);
// Creates every missing level of the path, readable by the user alone (the
// folders hold account data); TRUE when the folder exists afterwards. There
// is no hidden attribute here: `hidden` is accepted and has no effect.
BOOL CreateFolderPath(const char* path, BOOL hidden);
// TRUE when the name is not empty and no file of that name is left.
BOOL DeleteFileIfPresent(const char* name);

// A path taken apart into drive, folder, name and extension. There are no
// drives here: the drive part is always empty.
class CPathName {
public:
    // Splits the path, every separator made '\'; a path that names an
    // existing folder gets a trailing '\' first, so that all of it is folder.
    void SetPath(const char* path);
    CString GetFullPath() const;
    // Drive and folder, ending with the separator.
    CString GetFolder() const;
    const CString& GetName() const { return m_name; }
    const CString& GetExtension() const { return m_extension; }
    void SetName(const char* name) { m_name = name; }
    // With its leading '.'.
    void SetExtension(const char* extension) { m_extension = extension; }
    // Full paths compared without regard to letter case.
    bool operator==(const CPathName& other) const;

private:
    CString m_folder;
    CString m_name;
    CString m_extension;
};
