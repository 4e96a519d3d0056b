/*
 * Answers questions about files and folders, and creates, copies, lists and deletes them, through
 * POSIX calls. A path given as a C string is first turned into a native one, and an empty result
 * of that conversion counts as failure; the functions that take a std::string expect the native
 * form already. Copying writes either straight to a new file or to a temporary beside the target
 * that then takes its place. Failure shows in the return value, and several functions also set
 * errno, whose value FileErrorText turns into words.
 */
#include "platform/system/FileSystem.h"

#include "platform/base/CodePage.h"
#include "platform/base/FileReplace.h"
#include "platform/system/KnownFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kCopyBufferSize = 64 * 1024;
constexpr mode_t kWritePermissions = S_IWUSR | S_IWGRP | S_IWOTH;

char FoldAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

bool StatPath(const char* path, struct stat& status) {
    std::string nativePath = ToNativePath(path);
    return !nativePath.empty() && ::stat(nativePath.c_str(), &status) == 0;
}

bool CopyContents(int source, int target) {
    std::vector<char> buffer(kCopyBufferSize);
    for (;;) {
        // A signal may interrupt a read before any data arrives; that is retried, not reported as
        // a failed copy. A count of zero is the end of the file.
        ssize_t count = ::read(source, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (!WriteAll(target, std::string_view(buffer.data(), size_t(count))))
            return false;
    }
}

} // namespace

bool EnsureNativeFolderExists(const std::string& nativePath, mode_t mode) {
    if (nativePath.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat status {};
    if (::stat(nativePath.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    // One level at a time, so that every missing parent is made.
    for (size_t end = nativePath.find('/', 1);; end = nativePath.find('/', end + 1)) {
        // For "/a/b" the prefixes are "/a" and then "/a/b", the last one when no further slash is
        // found. A prefix ending in a slash, as from "/a/" or "/a//b", names a level already
        // handled and is skipped.
        std::string prefix = nativePath.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), mode) != 0) {
            int error = errno;
            // An existing level is the normal case for parents, and another process may also
            // create one between the check and mkdir. The first errno is kept because stat may
            // overwrite it; something in the way that is no folder is reported as ENOTDIR.
            if (error != EEXIST || ::stat(prefix.c_str(), &status) != 0 ||
                !S_ISDIR(status.st_mode)) {
                errno = error == EEXIST ? ENOTDIR : error;
                return false;
            }
        }
        if (end == std::string::npos)
            return true;
    }
}

namespace {

// Whether a folder lets no one but its owner (this user or root) rename what
// it holds: not writable by others, or sticky.
bool IsSafeParent(const struct stat& parent) {
    if (parent.st_uid != ::geteuid() && parent.st_uid != 0)
        return false;
    // Mode 0755 passes the first test and 01777 passes through its sticky bit, while 0775 fails
    // because the group could rename entries.
    return !(parent.st_mode & (S_IWGRP | S_IWOTH)) || (parent.st_mode & S_ISVTX);
}

} // namespace

bool EnsureOwnFolder(const std::string& nativePath, bool privateMode) {
    std::string folder = nativePath;
    // With a trailing slash the system would follow a symbolic link in spite of O_NOFOLLOW, so the
    // slashes go first. The root itself keeps its one slash.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder[0] != '/') {
        errno = ENOENT;
        return false;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 && !EnsureNativeFolderExists(folder, 0700))
        return false;
    // The checks and the permission change are made on the folder opened,
    // so that nothing swapped in between is touched.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // For a link, O_DIRECTORY together with O_NOFOLLOW may report ENOTDIR; this turns it into
        // ELOOP, so that a caller can tell a link from a plain file.
        if (errno == ENOTDIR && ::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            errno = ELOOP;
        return false;
    }
    bool own = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) &&
               status.st_uid == ::geteuid();
    int error = own ? 0 : EPERM;
    // Mode 0755 becomes 0700. A folder already closed to group and others is left untouched.
    if (own && privateMode && (status.st_mode & 077) &&
        ::fchmod(descriptor, status.st_mode & 0700) != 0) {
        own = false;
        error = errno;
    }
    ::close(descriptor);
    if (own) {
        const size_t slash = folder.rfind('/');
        const std::string parentPath = slash == 0 ? std::string("/") : folder.substr(0, slash);
        struct stat parent {};
        if (::stat(parentPath.c_str(), &parent) != 0 || !IsSafeParent(parent)) {
            own = false;
            error = EPERM;
        }
    }
    if (!own)
        errno = error;
    return own;
}

BOOL FileExists(const char* path) {
    struct stat status {};
    return StatPath(path, status) && !S_ISDIR(status.st_mode);
}

BOOL FolderExists(const char* path) {
    struct stat status {};
    return StatPath(path, status) && S_ISDIR(status.st_mode);
}

BOOL CopyFile(const char* source, const char* target, BOOL failIfExists) {
    std::string sourcePath = ToNativePath(source);
    // A link is written through: its target is replaced and the link stays.
    std::string targetPath = FollowSymbolicLinks(ToNativePath(target));
    if (sourcePath.empty() || targetPath.empty())
        return FALSE;
    int input = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return FALSE;
    struct stat sourceStatus {};
    struct stat targetStatus {};
    bool targetExists = ::stat(targetPath.c_str(), &targetStatus) == 0;
    // Opening the same file for writing would truncate the source; a file
    // that may not be written is not replaced either.
    if (::fstat(input, &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode) ||
        (targetExists && targetStatus.st_dev == sourceStatus.st_dev &&
         targetStatus.st_ino == sourceStatus.st_ino) ||
        (targetExists && !failIfExists &&
         (!S_ISREG(targetStatus.st_mode) || ::access(targetPath.c_str(), W_OK) != 0))) {
        ::close(input);
        return FALSE;
    }
    // Owner write permission is added, so the copy of a read-only file is writable: 0444 gives
    // 0644.
    mode_t mode = (sourceStatus.st_mode & 0777) | S_IWUSR;
    // A new file is made in its place; a file that is there is replaced by a
    // complete copy beside it, so that the old one stays until the new one
    // is whole on the disk.
    const std::string writtenPath =
        failIfExists ? targetPath : targetPath + "." + std::to_string(::getpid()) + ".tmp";
    if (!failIfExists)
        RemoveStaleTemporaries(targetPath, TemporaryNaming::processId);
    // O_EXCL makes the open fail even if the target appeared after the stat above, so an existing
    // file is not overwritten when failIfExists is set.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    int output = ::open(writtenPath.c_str(), flags, mode);
    if (output < 0) {
        ::close(input);
        return FALSE;
    }
    struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    // The order matters: the umask may have reduced the mode given to open, so it is set again,
    // and the times come last because each write would move the modification time.
    bool copied = CopyContents(input, output) && ::fchmod(output, mode) == 0 &&
                  ::futimens(output, times) == 0;
    ::close(input);
    // Some file systems report a failed write only at close, so this must be known before the old
    // file is replaced.
    if (::close(output) != 0)
        copied = false;
    if (copied && !failIfExists)
        copied = ReplaceFileDurably(writtenPath, targetPath);
    // With failIfExists the written path is the target itself, so it is not removed if a file
    // stood there beforehand.
    if (!copied && (!failIfExists || !targetExists))
        ::unlink(writtenPath.c_str());
    return copied ? TRUE : FALSE;
}

BOOL EnsureFolderExists(const char* path) {
    std::string nativePath = ToNativePath(path);
    return !nativePath.empty() && EnsureNativeFolderExists(nativePath);
}

BOOL DeleteFile(const char* path) {
    std::string nativePath = ToNativePath(path);
    struct stat status {};
    if (nativePath.empty() || ::lstat(nativePath.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return FALSE;
    // unlink asks for write permission on the folder, not on the file, so a read-only file would
    // go without this test. A symbolic link is not a regular file and is itself removed, not its
    // target.
    if (S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR)) {
        errno = EACCES;
        return FALSE;
    }
    return ::unlink(nativePath.c_str()) == 0;
}

BOOL RemoveFolder(const char* path) {
    std::string nativePath = ToNativePath(path);
    return !nativePath.empty() && ::rmdir(nativePath.c_str()) == 0;
}

LONGLONG GetFileSize(const char* path) {
    struct stat status {};
    if (!StatPath(path, status) || S_ISDIR(status.st_mode))
        return -1;
    return LONGLONG(status.st_size);
}

BOOL GetFileLastWriteTime(const char* path, time_t& time) {
    struct stat status {};
    if (!StatPath(path, status))
        return FALSE;
    time = status.st_mtime;
    return TRUE;
}

BOOL GetFileCreationTime(const char* path, time_t& time) {
    struct stat status {};
    if (!StatPath(path, status))
        return FALSE;
    time = status.st_ctime;
    return TRUE;
}

BOOL SetFileReadOnly(const char* path, BOOL readOnly) {
    std::string nativePath = ToNativePath(path);
    struct stat status {};
    if (nativePath.empty() || ::stat(nativePath.c_str(), &status) != 0)
        return FALSE;
    mode_t mode = status.st_mode & 07777;
    // Setting and clearing are not symmetric: 0664 becomes 0444, and clearing the flag then gives
    // 0644, as only the owner's bit returns.
    mode = readOnly ? (mode & ~kWritePermissions) : (mode | S_IWUSR);
    return ::chmod(nativePath.c_str(), mode) == 0;
}

BOOL IsFileReadOnly(const char* path) {
    struct stat status {};
    return StatPath(path, status) && !(status.st_mode & S_IWUSR);
}

bool MatchesWildcard(const char* name, const char* pattern) {
    if (!name || !pattern)
        return false;
    // The pattern "*.*" stands for all files, so it also matches a name without a dot, which the
    // loop below would reject.
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    // Greedy matching that returns to the last '*' on a mismatch: linear
    // enough for file names and free of recursion.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern && (*pattern == '?' || FoldAscii(*pattern) == FoldAscii(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            // The last star takes in one more character and matching resumes behind it. For "aab"
            // and "*ab" the first try fails at the second a; the star then covers the first a, and
            // "ab" matches the rest.
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::vector<CString> ListFiles(const char* folder, const char* pattern) {
    std::vector<CString> names;
    std::string nativeFolder = ToNativePath(folder);
    if (nativeFolder.empty() || !pattern)
        return names;
    DIR* directory = ::opendir(nativeFolder.c_str());
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        std::string_view nativeName(entry->d_name);
        if (nativeName == "." || nativeName == "..")
            continue;
        CString name = FromNativePath(nativeName);
        // A name that does not survive the way to the program's 8-bit text and back is left out,
        // since the converted name would not lead to the same file.
        if (AnsiToUtf8(name.view()) != nativeName || !MatchesWildcard(name, pattern))
            continue;
        struct stat status {};
        // With flag 0 a link is followed, so a link to a folder and a link with no target are both
        // left out.
        if (::fstatat(::dirfd(directory), entry->d_name, &status, 0) != 0 ||
            S_ISDIR(status.st_mode))
            continue;
        names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
        // Names that differ only in case, such as "A" and "a", compare equal at first; the exact
        // comparison then fixes their order, whatever order readdir gave.
        int order = CompareNoCaseAscii(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

CString MakeTempFileName(const char* folder, const char* prefix, const char* suffix) {
    std::string prefixText = prefix ? prefix : "";
    const std::string suffixText = suffix ? suffix : "";
    // A separator would move the file out of the chosen folder, so either kind gives an empty
    // result.
    if (prefixText.find_first_of("/\\") != std::string::npos ||
        suffixText.find_first_of("/\\") != std::string::npos)
        return CString();
    std::string nativeFolder = folder && *folder ? ToNativePath(folder) : GetTemporaryFolder();
    if (nativeFolder.empty())
        return CString();
    if (nativeFolder.back() != '/')
        nativeFolder += '/';
    std::string pattern = nativeFolder + AnsiToUtf8(prefixText) + "XXXXXX" + AnsiToUtf8(suffixText);
    // mkstemps overwrites the six X in the pattern and creates the file, so the name is taken at
    // once and an empty file stays for the caller to use or delete. It needs the suffix length in
    // bytes after conversion to UTF-8, which can exceed the 8-bit length.
    int descriptor = ::mkstemps(pattern.data(), int(AnsiToUtf8(suffixText).size()));
    if (descriptor < 0)
        return CString();
    ::close(descriptor);
    return FromNativePath(pattern);
}

std::string FileErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "the disk quota is used up";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM:
        return "writing there is not permitted";
    default:
        return std::strerror(error);
    }
}
