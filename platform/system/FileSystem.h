// File and folder calls on the 8-bit names the program holds (Windows-1252,
// '\' or '/' separators). Every name reaches the file system through
// ToNativePath, so names that cannot exist here fail cleanly.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/NativePath.h"
#include "platform/base/WinTypes.h"

#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Creates the folder and its missing parents with `mode` (less the umask).
// True when the folder exists afterwards; otherwise errno tells why.
bool EnsureNativeFolderExists(const std::string& nativePath, mode_t mode = 0777);

// Makes the folder if it is missing (missing parents too, each 0700) and
// checks that it is the user's own: a folder and not a symbolic link, owned by
// this user, in a parent folder that no other user can rename it out of (the
// parent is the user's or root's, and sticky when others may write to it).
// With `privateMode` the folder's group and other permissions are taken off
// as well. False otherwise, with errno (ELOOP for a link, EPERM for a folder
// of someone else).
bool EnsureOwnFolder(const std::string& nativePath, bool privateMode);

// Whether a file (anything but a folder) or a folder exists at the path.
BOOL FileExists(const char* path);
BOOL FolderExists(const char* path);
// Copies contents, permissions and last-write time; the copy is always
// writable by its owner. Fails when the target exists and `failIfExists` is
// set, when the target is read-only, and when both name the same file.
BOOL CopyFile(const char* source, const char* target, BOOL failIfExists);
// Creates the folder level by level; TRUE when it exists afterwards.
BOOL EnsureFolderExists(const char* path);
// Deletes a file; like the platform call, a read-only file is refused.
BOOL DeleteFile(const char* path);
// Removes an empty folder.
BOOL RemoveFolder(const char* path);
// The size of a file in bytes; -1 when it is missing or a folder.
LONGLONG GetFileSize(const char* path);
// Last change of the contents (st_mtime) and, as near as this file system
// comes to a creation time, the last change of the entry (st_ctime).
BOOL GetFileLastWriteTime(const char* path, time_t& time);
BOOL GetFileCreationTime(const char* path, time_t& time);
// Read-only means: no write permission for the owner. Making a file read-only
// takes every write permission away; making it writable gives the owner one.
// What a failed write's error number means to a user: "the disk is full"
// rather than the system's own wording where that reads like a riddle.
std::string FileErrorText(int error);

BOOL SetFileReadOnly(const char* path, BOOL readOnly);
BOOL IsFileReadOnly(const char* path);
// The names (not paths) of the files in `folder` that match `pattern`, where
// '*' stands for any run of characters and '?' for one, without regard to
// ASCII case. Sorted without regard to case; names that have no exact 8-bit
// form are left out, since the program could not open them.
std::vector<CString> ListFiles(const char* folder, const char* pattern);
// Whether `name` matches `pattern` as ListFiles matches; "*.*" matches every name.
bool MatchesWildcard(const char* name, const char* pattern);
// Creates a new empty file named `prefix`, six unique characters and `suffix`
// (".tmp" unless given) in `folder` (the temporary folder when null or empty),
// readable and writable by its owner only, and returns its path; empty on
// failure or when the prefix or suffix holds a separator.
CString MakeTempFileName(const char* folder, const char* prefix, const char* suffix = ".tmp");
