#include "platform/base/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads a run of decimal digits at the front of `text`; false for none.
bool TakeNumber(std::string_view& text, long& value) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 9)
        return false;
    value = std::strtol(std::string(text.substr(0, digits)).c_str(), nullptr, 10);
    text.remove_prefix(digits);
    return true;
}

bool TakeText(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

// The process id a temporary's name carries after "<name>.", or 0 when the
// name is not one of ours.
pid_t TemporaryOwner(std::string_view rest, TemporaryNaming naming) {
    long pid = 0;
    long counter = 0;
    if (!TakeNumber(rest, pid) || pid <= 0)
        return 0;
    if (naming == TemporaryNaming::processIdAndCounter &&
        !(TakeText(rest, ".") && TakeNumber(rest, counter)))
        return 0;
    return TakeText(rest, ".tmp") && rest.empty() ? pid_t(pid) : 0;
}

bool IsAlive(pid_t pid) {
    return pid == getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

std::atomic<FileReplaceObserver> g_replaceObserver{nullptr};

// The file's bytes on the disk, whichever descriptor wrote them.
bool SyncFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    int result = 0;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A fuzzer replaces files thousands of times a second; waiting for the
    // disk would only cost it time, and a slow disk its time limit.
    while ((result = ::fsync(descriptor)) != 0 && errno == EINTR) {
    }
#endif
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return result == 0;
}

} // namespace

bool RemoveRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::unlink(path.c_str()) == 0;
}

std::string FollowSymbolicLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), text, sizeof text - 1);
        if (length <= 0)
            return std::string();
        const std::string link(text, size_t(length));
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return std::string();
}

void RemoveStaleTemporaries(const std::string& target, TemporaryNaming naming) {
    const std::string folder = FolderOf(target);
    const std::string prefix = NameOf(target) + ".";
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        const pid_t owner = TemporaryOwner(name.substr(prefix.size()), naming);
        if (owner == 0 || IsAlive(owner))
            continue;
        const std::string stale = folder + "/" + std::string(name);
        struct stat info {};
        // Only files: a link or a folder of that name is no temporary of ours.
        if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(stale.c_str());
    }
    ::closedir(directory);
}

bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        ssize_t count = write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        text.remove_prefix(size_t(count));
    }
    return true;
}

bool SyncFolderOf(const std::string& path) {
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    int result = 0;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    while ((result = ::fsync(folder)) != 0 && errno == EINTR) {
    }
#endif
    // Some file systems cannot sync a folder; the rename has happened all
    // the same, and the file's own bytes are on the disk.
    const bool synced = result == 0 || errno == EINVAL || errno == EROFS;
    ::close(folder);
    return synced;
}

bool ReplaceFileDurably(const std::string& temporary, const std::string& target) {
    if (!SyncFile(temporary))
        return false;
    if (FileReplaceObserver observer = g_replaceObserver.load())
        observer(temporary, target);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    // The new file is in place whatever the folder's sync says: it only
    // decides how soon a power cut can no longer bring the old one back.
    SyncFolderOf(target);
    return true;
}

void SetFileReplaceObserver(FileReplaceObserver observer) {
    g_replaceObserver = observer;
}

bool WriteFileAtomically(const std::string& linkOrFile, std::string_view text, bool ownerOnly,
                         ReplaceSync sync) {
    const std::string path = FollowSymbolicLinks(linkOrFile);
    if (path.empty())
        return false;
    RemoveStaleTemporaries(path, TemporaryNaming::processIdAndCounter);
    static std::atomic<unsigned> counter{0};
    constexpr int attempts = 100;
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < attempts && descriptor < 0; ++attempt) {
        temporary =
            path + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
        // 0666 lets the umask decide, as for any new file.
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          ownerOnly ? 0600 : 0666);
        if (descriptor < 0 && errno != EEXIST)
            return false;
    }
    if (descriptor < 0)
        return false;
    struct stat info;
    if (ownerOnly)
        fchmod(descriptor, 0600);
    else if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        fchmod(descriptor, info.st_mode & 07777);
    bool written = WriteAll(descriptor, text);
    if (close(descriptor) != 0)
        written = false;
    const auto replace = [&] {
        if (sync == ReplaceSync::durable)
            return ReplaceFileDurably(temporary, path);
        return ::rename(temporary.c_str(), path.c_str()) == 0;
    };
    if (!written || !replace()) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
