// Splitting and rewriting the 8-bit paths the program stores, project-relative
// paths, shortcuts, folder creation and file times. Paths follow the Windows
// conventions (drive letter, network names, '\' separators) because project
// files keep them that way; the program's own folders on this system are
// absolute '/' paths, which the helpers accept as well. Functions that write
// into a caller's buffer expect MAX_PATH (260) bytes unless they say otherwise.
// User-interface thread only: the shared buffers below are not protected.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <ctime>

// Windows belong to the user interface; the shortcut calls only pass one on.
struct WindowObject;

// Size of the buffer that BackslashesToSlashes returns.
inline constexpr int kSharedResultSize = 1280;
// Size of the working copies of ResolveRelativePath and its default result room.
inline constexpr int kResolveBufferSize = 2080;

// The parts of a path as the C library's _splitpath finds them: '\' and '/'
// both separate, the extension starts at the last '.' of the last component.
// Each writes into `out` and returns it; a null `out` gives a shared empty
// string and writes nothing; a null path writes "".
char* GetFileDir(const char* path, char* out);      // "C:\Sites\a.gif" gives "C:\Sites\"
char* GetFileExt(const char* path, char* out);      // "gif", without the dot
char* GetFileBaseName(const char* path, char* out); // "a"
char* GetFileNameExt(const char* path, char* out);  // "a.gif"

// The text after the last separator: null for null, the path itself when it
// is empty, the terminating NUL when it ends with a separator.
const char* GetLastPathComponent(const char* path);
// Replaces, in place, the extension of the name's last component by `extension`
// (given with or without its dot); a name without one gets it appended, a null
// or empty extension cuts it off. The buffer must hold the longer name.
void ReplaceFileExt(char* name, const char* extension);

// A copy of the path with every '\' turned into '/', in one shared buffer of
// kSharedResultSize bytes that the next call overwrites.
char* BackslashesToSlashes(const char* path);
// Turns every '\' into '/' in place; returns the terminating NUL (null for null).
char* SlashesInPlace(char* text);
void CStringBackslashesToSlashes(CString& text);
// Appends '\' unless the text already ends with a separator; "" becomes "\".
void EnsureTrailingBackslash(CString& text);
// Makes a remote folder name begin and end with '/': "" and "/" give "/", "a"
// gives "/a/".
void EnsureSlashesAround(CString& text);
// The address after its first "://" (the whole address when it has none)
// copied into `out`, which must be as long as `url`; returns `out`.
char* StripURLScheme(const char* url, char* out);

// The long form of a path that may hold short "~" names. This file system has
// no short names, so the long form is the path itself; FALSE only for a null
// or empty path.
BOOL ExpandShortPath(const char* path, CString& longPath);
// Always TRUE; the string keeps its text for the reason above.
BOOL ExpandShortPathInPlace(CString& path);

// Shortcuts are symbolic links here. ResolveShellShortcut writes the absolute
// target of the link at `linkPath` into `targetPath` (MAX_PATH bytes; "" on
// failure) and returns 0, or a negative system result code when the path is
// no link, its target is missing or does not fit.
LONG ResolveShellShortcut(WindowObject* owner, const char* linkPath, char* targetPath);
// When the path ends in ".lnk" (any case) and resolves, replaces it in place
// by the target (MAX_PATH bytes) and returns TRUE; otherwise FALSE, unchanged.
BOOL ResolveShortcutPath(char* path);
BOOL ResolveShortcutInString(CString& path);
// Creates (or replaces) the link at `linkPath` pointing to `target`; 0 or a
// negative system result code. A link
// keeps no description, and a target is the same whether given as a shell
// item or as a path, so those two arguments have no effect here.
LONG CreateShellShortcut(const char* target, const char* linkPath, const char* description,
                         BOOL byItem);

// The path of `targetPath` relative to the folder of `basePath`, written into
// `out` (MAX_PATH bytes) and returned. Names compare without regard to case;
// "..\" climbs one folder; `dotPrefix` puts ".\" before a path that does not
// climb; `forwardSlashes` writes '/' for every separator. A target on another
// drive, a relative target, and a result that would not fit come back whole.
char* MakeRelativePath(const char* basePath, const char* targetPath, char* out, BOOL forwardSlashes,
                       BOOL dotPrefix);
// MakeRelativePath from the project path, with backslashes.
char* MakeProjectRelativePath(const char* targetPath, char* out, BOOL dotPrefix);
// The absolute form of a path relative to the project file's folder: leading
// "..\" steps climb, ".\" steps are dropped. A drive, network or absolute path
// is copied unchanged (TRUE). A path that climbs above the root, or a result
// that would not fit in MAX_PATH, gives FALSE and the relative path in `out`.
BOOL MakeProjectAbsolutePath(const char* relativePath, char* out);
// Resolves a relative path or address part against the folder in `base`
// (whose buffer holds `baseSize` bytes) and writes the result over it, with
// '/' separators when the base used them. A base that begins with "//" counts
// as "/". Climbing above the base's root writes the relative path instead and
// gives FALSE; a result that would not fit gives FALSE and leaves `base` alone.
BOOL ResolveRelativePath(const char* relativePath, char* base, int baseSize = kResolveBufferSize);
// The length of a path's root: 2 for a drive letter and colon, the length up
// to the '\' after the server name of a network path, else 0. `out`, when
// given, receives that prefix.
int GetRootPrefixLength(const char* path, char* out);

// The project path: the current project file, or the projects folder with a
// "*.qel" pattern before one is opened. The relative-path helpers above read it.
const char* GetProjectPath();
void SetProjectPath(const char* path);

// Makes sure a folder exists, creating every missing level. FALSE without a
// message for a null path, one shorter than 2 or of MAX_PATH characters or
// more, one that begins with '\' and a drive-letter or network path (they name
// nothing here); an absolute '/' path is fine. Unless `quiet`, asks before
// creating, with `text` as an explanation, and reports a failure; `error`
// (may be null) receives the system error code of a failure.
BOOL EnsureFolderExists(const char* path, const char* text, BOOL quiet, DWORD* error);

// File times of a file as the file-search calls report them: 100-nanosecond
// units since 1601-01-01.
struct FindData {
    ULONGLONG creationTime = 0;
    ULONGLONG lastWriteTime = 0;
};
// Fills `data` from the file at `path`; FALSE when it cannot be examined.
BOOL ReadFindData(const char* path, FindData& data);
// Seconds since 1970 in those units (times before 1601 give 0).
void TimeToFileTime(time_t time, ULONGLONG& fileTime);
// TRUE when the second file was never written after its creation and the first
// file was written later than the second.
BOOL IsNewerFile(const FindData& first, const FindData& second);
