// Splitting and joining the 8-bit paths the program stores. A stored path may
// use '\' or '/' and may be a Windows path from an old project ("C:\x\y.png",
// "\\server\share\x"); none of these functions touches the file system except
// IsPathUnder, and none fails on odd input.
#pragma once

#include "platform/base/CString.h"

#include <vector>

// As the C library's _splitpath: `drive` is "C:" for a drive letter and empty
// otherwise; `folder` runs up to and including the last separator; `extension`
// is the last component's part from its last dot on, dot included; `name` is
// what lies between. Any output may be null.
void SplitPath(const char* path, CString* drive, CString* folder, CString* name,
               CString* extension);
// The reverse: a separator is added after a folder that lacks one, a ':' after
// a lone drive letter and a '.' before an extension that lacks one.
CString MakePath(const char* drive, const char* folder, const char* name, const char* extension);

// "C:\dir\file.ext" gives "file.ext", "file", ".ext" and "C:\dir\".
CString GetFileName(const char* path);
CString GetFileTitle(const char* path);
CString GetExtension(const char* path);
CString GetFolder(const char* path);

// The folder with a separator at its end (the kind it already uses, '/' when
// it has none); an empty folder stays empty.
CString AppendSeparator(const char* folder);
// `name` below `folder`; leading separators of `name` are dropped and an empty
// folder gives `name` unchanged.
CString JoinPath(const char* folder, const char* name);

// The path from a folder to a file, with '/' separators ("../img/a.png").
// Names compare without regard to ASCII case, as on Windows; "." and ".." are
// resolved. When either path is not absolute or they lie on different drives
// the target comes back unchanged.
CString RelativePath(const char* fromFolder, const char* toFile);

// Whether `path` lies inside `folder` (or is the folder itself) once both are
// made absolute, "." and ".." are resolved and symbolic links in the parts that
// exist are followed. A path through a broken link, or one that cannot be
// mapped to a file-system name, is not inside.
bool IsPathUnder(const char* path, const char* folder);
// Whether `path` lies inside `folder` and is not the folder itself: the
// same as IsPathUnder(path, folder) && !IsPathUnder(folder, path), with each
// name resolved once.
bool IsPathStrictlyUnder(const char* path, const char* folder);

// While one is alive on the calling thread, IsPathUnder and
// IsPathStrictlyUnder resolve each existing folder (and each checked folder)
// once and then examine only the file's own name, instead of every part of
// the path for every file: a publish run checks thousands of files in a few
// folders. A folder that did not exist when asked about is not kept, so one
// made later (as a link, say) is seen; a name that is a link is followed as
// before. A kept folder's names are read once, so that a new name is not
// looked for in it the first time it is checked (a file system takes the
// folder's lock for a name it does not hold); checked again, it is examined.
// Relative paths are taken from the working folder as it was at the scope's
// first one. What is missed is a kept folder replaced by a link while the
// scope lasts, and a link put into one under a name not yet checked, which
// the run's own writes never do. Scopes nest; the last one to end forgets
// the folders.
class ResolvedFolderScope {
public:
    ResolvedFolderScope();
    ~ResolvedFolderScope();
    ResolvedFolderScope(const ResolvedFolderScope&) = delete;
    ResolvedFolderScope& operator=(const ResolvedFolderScope&) = delete;
};

// Inside a scope on the calling thread, for a path whose folder the scope
// keeps: 1 when the path names an existing file that is not a folder (links
// followed), else 0, the file's own name examined in the kept folder. -1
// when no scope keeps the folder: the caller asks the file system itself.
int FileExistsInKeptFolder(const char* path);
// FileExistsInKeptFolder for each of `paths`, answered at once: a kept
// folder asked about many names is read once, and only names it lists as
// links or without a type are examined one by one.
std::vector<int> FilesExistInKeptFolders(const std::vector<const char*>& paths);
// Inside a scope, whether it keeps `folder` as an existing folder (with the
// scope's limit: one removed since is missed).
bool IsKeptFolder(const char* folder);

// A single file-name component made from any name: separators, ':', '*', '?',
// '"', '<', '>', '|' and control characters become '_', an empty name, "."
// and ".." become underscores, and a leading '.' (a hidden file) becomes '_'.
// A name that is already safe is returned unchanged.
CString MakeSafeFileComponent(const char* name);
