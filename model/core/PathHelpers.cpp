/*
 * Splits, joins and converts the program's Windows-style path strings, and carries out shortcut,
 * folder and file-time requests on the native file system. The part getters share one splitter,
 * and the functions that resolve relative paths count the leading climbs, then look for the
 * matching separator from the end of the base. Project-relative calls depend on the path last
 * given to SetProjectPath, so it must be set before they are used. Calls that touch the disk first
 * turn the path into a native name and fail when there is none, while the text helpers work on the
 * characters alone.
 */
#include "model/core/PathHelpers.h"

#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Path.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The failure code the shell's link calls report for an unspecified error.
constexpr LONG kResultFailed = LONG(0x80004005u);
// Seconds from 1601-01-01 to 1970-01-01, and file-time units per second.
constexpr ULONGLONG kEpochDifference = 11644473600ull;
constexpr ULONGLONG kFileTimeUnitsPerSecond = 10000000ull;

// Filled with the path first, then the caller's explanation.
constexpr const char* kCreateFolderQuestion =
    "The following directory does not exist:\r\n'%s'\r\n\r\n%s\r\nWould you like to create it now?";
// Filled with the error code first and the path second, the reverse of what the question's order
// might suggest.
constexpr const char* kCreateFolderFailed =
    "Sorry, the directory could not be created (error: %d)\r\n\r\n'%s'";

// Each thread has its own copy, so a result lasts until the same thread calls BackslashesToSlashes
// again.
thread_local char sharedResult[kSharedResultSize];
// One byte, just the terminator: callers that passed a null buffer may read it but have no room to
// store text in it.
char emptyResult[1];
CString projectPath;

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Copies at most capacity - 1 characters and terminates.
char* CopyBounded(char* out, std::string_view text, size_t capacity = MAX_PATH) {
    // The capacity must be at least 1, since 0 would wrap around to a huge limit. Longer text is
    // cut without notice, so callers that must not lose characters check the length first.
    size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return out;
}

// The string pointers both choose the parts and receive them: a null one leaves its part out, and
// the others are joined in path order. For a path that is not null, `out` is written only after
// the split, so it may be the path's own buffer.
char* WritePart(const char* path, char* out, CString* drive, CString* folder, CString* name,
                CString* extension) {
    if (!out)
        return emptyResult;
    if (!path) {
        out[0] = '\0';
        return out;
    }
    SplitPath(path, drive, folder, name, extension);
    CString part;
    if (drive)
        part += *drive;
    if (folder)
        part += *folder;
    if (name)
        part += *name;
    if (extension)
        part += *extension;
    return CopyBounded(out, part.view());
}

// A colon in second place is enough, whatever stands before or after it, so "C:a.gif" counts as
// absolute too. One leading separator of either kind also does.
bool IsAbsolutePath(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':')
        return true;
    return !path.empty() && IsSeparator(path[0]);
}

// Drops the leading ".\" steps and counts the leading "..\" steps.
std::string_view SkipRelativeSteps(std::string_view path, int& levelsUp) {
    // Mixed steps are handled in one pass: ".\..\img\a.gif" gives one level and "img\a.gif". Steps
    // behind a folder name, as in "a\..\b", stay in the text, and so does a final ".." with no
    // separator after it.
    levelsUp = 0;
    for (;;) {
        if (path.size() >= 3 && path[0] == '.' && path[1] == '.' && IsSeparator(path[2])) {
            ++levelsUp;
            path.remove_prefix(3);
        } else if (path.size() >= 2 && path[0] == '.' && IsSeparator(path[1])) {
            path.remove_prefix(2);
        } else {
            return path;
        }
    }
}

// The position of the `count`-th separator from the end of the path, never
// inside its root part; npos when the root comes first.
size_t FindAncestorSeparator(std::string_view path, int count) {
    // The view need not end with a terminator, so a string copy supplies one. A '/' path has root
    // length 0, which lets its first '/' be found; for "C:\a" the root is 2 and the '\' at index 2
    // still counts.
    size_t root = size_t(GetRootPrefixLength(std::string(path).c_str(), nullptr));
    for (size_t position = path.size(); position > root; --position) {
        if (IsSeparator(path[position - 1]) && --count == 0)
            return position - 1;
    }
    return std::string_view::npos;
}

// The path must not be null. The length test keeps the pointer from stepping before the start of a
// short name.
bool HasLinkExtension(const char* path) {
    size_t length = std::strlen(path);
    return length >= 4 && CompareNoCaseAscii(path + length - 4, ".lnk") == 0;
}

} // namespace

char* GetFileDir(const char* path, char* out) {
    CString drive;
    CString folder;
    return WritePart(path, out, &drive, &folder, nullptr, nullptr);
}

char* GetFileExt(const char* path, char* out) {
    CString extension;
    WritePart(path, out, nullptr, nullptr, nullptr, &extension);
    // Moving strlen(out) bytes from the second character on takes the terminator along: ".gif"
    // moves 4 bytes and becomes "gif".
    if (out && out[0] == '.')
        std::memmove(out, out + 1, std::strlen(out));
    return out ? out : emptyResult;
}

char* GetFileBaseName(const char* path, char* out) {
    CString name;
    return WritePart(path, out, nullptr, nullptr, &name, nullptr);
}

char* GetFileNameExt(const char* path, char* out) {
    CString name;
    CString extension;
    return WritePart(path, out, nullptr, nullptr, &name, &extension);
}

const char* GetLastPathComponent(const char* path) {
    if (!path)
        return nullptr;
    const char* component = path;
    for (const char* p = path; *p; ++p) {
        if (IsSeparator(*p))
            component = p + 1;
    }
    return component;
}

void ReplaceFileExt(char* name, const char* extension) {
    if (!name)
        return;
    // Searching the last component alone keeps a dot in a folder name from being taken for the
    // extension: in "v1.2\page" the new one is appended.
    char* dot = std::strrchr(const_cast<char*>(GetLastPathComponent(name)), '.');
    if (!dot)
        dot = name + std::strlen(name);
    // A lone "." counts as no extension, so the name does not end up with a bare dot.
    if (!extension || !*extension || (extension[0] == '.' && !extension[1])) {
        *dot = '\0';
        return;
    }
    *dot = '.';
    std::strcpy(dot + 1, extension[0] == '.' ? extension + 1 : extension);
}

char* BackslashesToSlashes(const char* path) {
    // Text beyond kSharedResultSize - 1 characters is cut, and a null path gives "".
    CopyBounded(sharedResult, path ? path : "", kSharedResultSize);
    SlashesInPlace(sharedResult);
    return sharedResult;
}

char* SlashesInPlace(char* text) {
    if (!text)
        return nullptr;
    for (; *text; ++text) {
        if (*text == '\\')
            *text = '/';
    }
    return text;
}

void CStringBackslashesToSlashes(CString& text) {
    text.Replace('\\', '/');
}

// A text that ends with '/' is left as it is, so a '/' path does not get a mixed ending.
void EnsureTrailingBackslash(CString& text) {
    if (text.IsEmpty() || !IsSeparator(text[text.GetLength() - 1]))
        text += '\\';
}

void EnsureSlashesAround(CString& text) {
    if (text.IsEmpty() || text[0] != '/')
        text.Insert(0, '/');
    // A lone "/" is complete: the root.
    if (text.GetLength() >= 2 && text[text.GetLength() - 1] != '/')
        text += '/';
}

char* StripURLScheme(const char* url, char* out) {
    if (!out)
        return out;
    const char* text = url ? url : "";
    const char* scheme = std::strstr(text, "://");
    // The move allows overlap, so `out` may be the buffer of `url` itself. The added 1 carries the
    // terminator.
    std::memmove(out, scheme ? scheme + 3 : text, std::strlen(scheme ? scheme + 3 : text) + 1);
    return out;
}

BOOL ExpandShortPath(const char* path, CString& longPath) {
    if (!path || !*path)
        return FALSE;
    longPath = path;
    return TRUE;
}

BOOL ExpandShortPathInPlace(CString& path) {
    return TRUE;
}

// The owner is not used. The target buffer is emptied before the link path is read, so the two
// must not share memory.
LONG ResolveShellShortcut(WindowObject* owner, const char* linkPath, char* targetPath) {
    if (!targetPath)
        return kResultFailed;
    targetPath[0] = '\0';
    std::string nativeLink = ToNativePath(linkPath);
    struct stat status {};
    // lstat examines the link itself; stat would follow it and report the target, and no path
    // would ever look like a link.
    if (nativeLink.empty() || ::lstat(nativeLink.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return kResultFailed;
    // As the shell's resolution does, a link whose target is gone fails.
    char* resolved = ::realpath(nativeLink.c_str(), nullptr);
    if (!resolved)
        return kResultFailed;
    // realpath allocates the result, so it is copied and freed before the length check can return.
    CString target = FromNativePath(resolved);
    std::free(resolved);
    if (target.GetLength() >= MAX_PATH)
        return kResultFailed;
    CopyBounded(targetPath, target.view());
    return 0;
}

BOOL ResolveShortcutPath(char* path) {
    if (!path || !HasLinkExtension(path))
        return FALSE;
    // A separate buffer is needed because ResolveShellShortcut clears its output first, which
    // would wipe the link path. A resolved target is shorter than MAX_PATH, so it fits the
    // caller's buffer.
    char target[MAX_PATH];
    if (ResolveShellShortcut(nullptr, path, target) != 0)
        return FALSE;
    std::strcpy(path, target);
    return TRUE;
}

BOOL ResolveShortcutInString(CString& path) {
    if (!HasLinkExtension(path))
        return FALSE;
    char target[MAX_PATH];
    if (ResolveShellShortcut(nullptr, path, target) != 0)
        return FALSE;
    path = target;
    return TRUE;
}

LONG CreateShellShortcut(const char* target, const char* linkPath, const char* description,
                         BOOL byItem) {
    std::string nativeTarget = ToNativePath(target);
    std::string nativeLink = ToNativePath(linkPath);
    if (nativeTarget.empty() || nativeLink.empty())
        return kResultFailed;
    struct stat status {};
    // symlink fails when the name exists, so an old link has to go first. lstat also finds a link
    // whose target is gone, which stat would report as missing.
    if (::lstat(nativeLink.c_str(), &status) == 0) {
        // An older link is replaced; anything else at that name is the user's.
        if (!S_ISLNK(status.st_mode) || ::unlink(nativeLink.c_str()) != 0)
            return kResultFailed;
    }
    return ::symlink(nativeTarget.c_str(), nativeLink.c_str()) == 0 ? 0 : kResultFailed;
}

// Works with '/' throughout and converts at the end, so the tests for "./" and "../" need one
// spelling. With the prefix, "img/a.gif" becomes "./img/a.gif" and then ".\img\a.gif" when
// backslashes are wanted.
char* MakeRelativePath(const char* basePath, const char* targetPath, char* out, BOOL forwardSlashes,
                       BOOL dotPrefix) {
    if (!out)
        return out;
    const char* target = targetPath ? targetPath : "";
    // Short "~" names need no expansion first: this file system has none.
    CString relative = RelativePath(GetFolder(basePath), target);
    // A result equal to the target means no relative form was found, and the target keeps its own
    // separators.
    if (relative == target)
        return CopyBounded(out, target);
    // The folder itself: nothing to add after the prefix.
    if (relative == "." || relative == "./")
        relative.Empty();
    bool climbs = relative.Left(3) == "../";
    if (dotPrefix && !climbs)
        relative.Insert(0, "./");
    if (!forwardSlashes)
        relative.Replace('/', '\\');
    // A climb too long for the caller's buffer: the whole path still names the file.
    if (relative.GetLength() >= MAX_PATH)
        return CopyBounded(out, target);
    return CopyBounded(out, relative.view());
}

char* MakeProjectRelativePath(const char* targetPath, char* out, BOOL dotPrefix) {
    return MakeRelativePath(GetProjectPath(), targetPath, out, FALSE, dotPrefix);
}

// For project "/home/u/site/p.qel" and "..\img\a.gif" one level is counted and "img\a.gif"
// remains. The second separator from the end closes "/home/u/", and the result is
// "/home/u/img/a.gif".
BOOL MakeProjectAbsolutePath(const char* relativePath, char* out) {
    if (!out)
        return FALSE;
    std::string_view relative(relativePath ? relativePath : "");
    if (IsAbsolutePath(relative)) {
        CopyBounded(out, relative);
        return TRUE;
    }
    int levelsUp = 0;
    std::string_view rest = SkipRelativeSteps(relative, levelsUp);
    std::string_view project(GetProjectPath());
    // One more than the climbs, because the last separator only cuts off the project file's name.
    size_t separator = FindAncestorSeparator(project, levelsUp + 1);
    // Tested before the join, with the kept folder as separator + 1 characters, so that an
    // absolute path is never cut to fit.
    if (separator == std::string_view::npos || separator + 1 + rest.size() >= size_t(MAX_PATH)) {
        CopyBounded(out, relative);
        return FALSE;
    }
    std::string absolute(project.substr(0, separator + 1));
    const size_t restStart = absolute.size();
    absolute += rest;
    // The steps were stored with backslashes; a project folder written with
    // slashes gets them back as slashes, so that the path names the file
    // the user chose.
    if (project.find('/') != std::string_view::npos)
        std::replace(absolute.begin() + std::ptrdiff_t(restStart), absolute.end(), '\\', '/');
    CopyBounded(out, absolute);
    return TRUE;
}

// Both texts are brought to backslashes, joined, and turned back if the base had a '/'. Base "a/b"
// with "../c.css" becomes "a\b\" and "..\c.css"; one climb leaves "a\", and the result is
// "a/c.css".
BOOL ResolveRelativePath(const char* relativePath, char* base, int baseSize) {
    if (!base || baseSize <= 0)
        return FALSE;
    std::string folder(base, std::min(std::strlen(base), size_t(kResolveBufferSize - 1)));
    std::string relative(relativePath ? relativePath : "");
    if (relative.size() >= size_t(kResolveBufferSize))
        relative.resize(kResolveBufferSize - 1);
    // Left alone, the two slashes would become "\\" below and be read as the root of a network
    // path.
    if (folder.starts_with("//"))
        folder = "/";
    bool slashes = folder.find('/') != std::string::npos;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    std::replace(relative.begin(), relative.end(), '/', '\\');
    // The base names a folder, not a file. With a closing separator the count of climbs + 1 works
    // here as it does for a project file: no climb finds this separator.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';

    int levelsUp = 0;
    std::string_view rest = SkipRelativeSteps(relative, levelsUp);
    size_t separator = FindAncestorSeparator(folder, levelsUp + 1);
    BOOL resolved = separator != std::string::npos;
    std::string result = resolved ? folder.substr(0, separator + 1) + std::string(rest) : relative;
    if (slashes)
        std::replace(result.begin(), result.end(), '\\', '/');
    // The size test covers resolved paths alone; a relative path written back after a failed climb
    // is cut to the buffer instead.
    if (resolved && result.size() >= size_t(baseSize))
        return FALSE;
    CopyBounded(base, result, size_t(baseSize));
    return resolved;
}

// "C:\a" gives 2 and "\\srv\share" gives 5; a network name with no further '\' is root to its end.
// `out` needs room for the prefix and its terminator.
int GetRootPrefixLength(const char* path, char* out) {
    std::string_view text(path ? path : "");
    size_t length = 0;
    if (text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':') {
        length = 2;
    } else if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        length = std::min(text.find('\\', 2), text.size());
    }
    if (out)
        CopyBounded(out, text.substr(0, length), length + 1);
    return int(length);
}

// The pointer leads into the stored string, so fetch it again after SetProjectPath instead of
// keeping it.
const char* GetProjectPath() {
    return projectPath;
}

void SetProjectPath(const char* path) {
    projectPath = path;
}

// When the user declines, the result is FALSE and `error` is not written, so a caller should set
// it beforehand to tell a refusal from a system failure.
BOOL EnsureFolderExists(const char* path, const char* text, BOOL quiet, DWORD* error) {
    if (!path)
        return FALSE;
    size_t length = std::strlen(path);
    if (length < 2 || length >= size_t(MAX_PATH) || path[0] == '\\')
        return FALSE;
    // Drive-letter and network paths map to no native name.
    std::string nativePath = ToNativePath(path);
    if (nativePath.empty())
        return FALSE;
    // A publish run asks about its few folders for each of its files.
    if (IsKeptFolder(path) || FolderExists(path))
        return TRUE;
    if (!quiet) {
        CString question;
        question.Format(kCreateFolderQuestion, path, text ? text : "");
        if (AfxMessageBox(question, MB_YESNO) != IDYES)
            return FALSE;
    }
    if (EnsureNativeFolderExists(nativePath))
        return TRUE;
    // Read at once, since the message calls below may change errno.
    int code = errno;
    if (error)
        *error = DWORD(code);
    if (!quiet) {
        CString message;
        message.Format(kCreateFolderFailed, code, path);
        AfxMessageBox(message, MB_OK);
    }
    return FALSE;
}

// Both times are read before `data` is touched, so a failure leaves the caller's values as they
// were.
BOOL ReadFindData(const char* path, FindData& data) {
    time_t created = 0;
    time_t written = 0;
    if (!GetFileCreationTime(path, created) || !GetFileLastWriteTime(path, written))
        return FALSE;
    TimeToFileTime(created, data.creationTime);
    TimeToFileTime(written, data.lastWriteTime);
    return TRUE;
}

void TimeToFileTime(time_t time, ULONGLONG& fileTime) {
    // Times before 1601 would come out negative, which the unsigned result cannot hold. Later
    // times before 1970 are still right, because the unsigned sum wraps back into range: -1 gives
    // 11644473599 seconds.
    if (time < -time_t(kEpochDifference)) {
        fileTime = 0;
        return;
    }
    fileTime = (ULONGLONG(time) + kEpochDifference) * kFileTimeUnitsPerSecond;
}

// With the second file created and written at 100, a first file written at 120 gives TRUE. Had the
// second been written at 110, after its creation, the answer would be FALSE.
BOOL IsNewerFile(const FindData& first, const FindData& second) {
    return second.lastWriteTime <= second.creationTime &&
           first.lastWriteTime > second.lastWriteTime;
}
