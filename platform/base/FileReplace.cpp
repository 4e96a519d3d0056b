#include "platform/base/FileReplace.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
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
