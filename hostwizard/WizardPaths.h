// Paths, folders and files as the wizard names them: program paths (8-bit,
// '\' or '/' separators) that reach the file system through ToNativePath.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPellamData;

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

// Removes one final separator, if any.
void RemoveTrailingBackslash(CString& path);
// Appends '/' to an address that does not end with one; "" stays "".
void AddTrailingSlash(CString& address);
// Deletes every file of the pattern's folder that its last part matches
// ('*' and '?'). FALSE when the folder is missing or a deletion fails, a
// matching sub-folder included (it is not deleted); TRUE when nothing matches.
BOOL DeleteMatchingFiles(const char* pattern);
// The program's installation folder, ending with '\'.
CString GetModuleFolder();
// The bytes free to the user on the file system that holds the path (the
// folder itself, there being no drive letters); 0 when that cannot be told.
ULONGLONG GetDriveFreeSpace(const char* path);

// The address OpenUrl would open: from a later "http://" on; "https://"
// kept; a bare host name gets "http://". Empty for anything else: other
// schemes, "file:", paths.
CString PrepareUrl(const char* text);
// Opens the prepared address with the desktop's opener (argument vector,
// never a shell); FALSE when there is nothing to open.
BOOL OpenUrl(const char* text);
// The publisher page's help address for the topic (topic and identity
// percent-encoded); the identity is the running wizard's, empty without one.
CString MakeHelpPageUrl(const char* topic, int appId, int appSubId);
BOOL OpenHelpPage(const char* topic, int appId, int appSubId);
// "http://<site>.<company address>" lower-cased, every "www." and then every
// "www2." removed; empty without a running wizard.
CString GetFreeSiteUrl(const CPellamData* wizard);

// What the whole library knows of the run: the application name and the
// running wizard's data model (null when none runs; the sheet sets it).
struct CWizardGlobals {
    CPellamData* wizard = nullptr;
};
CWizardGlobals& GetWizardGlobals();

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
    BOOL IsSamePath(const CPathName& other) const { return *this == other ? TRUE : FALSE; }

private:
    CString m_folder;
    CString m_name;
    CString m_extension;
};
