/*
 * Works out folder paths from environment variables first, then from fallbacks such as the
 * user-dirs.dirs file, the account database or the executable's place. The functions build on each
 * other: GetApplicationDataFolder extends GetUserDataFolder, and the defaults below the home
 * folder start from GetHomeFolder. Values from the environment pass through WithSeparator, so a
 * name can be appended directly. An empty string means failure and is handed up without an
 * addition. Nothing is cached, so a changed environment shows at the next call.
 */
#include "platform/system/KnownFolders.h"

#include "platform/system/DynamicLibrary.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kApplicationFolderName = "QELTobbinV2/";
// user-dirs.dirs is a few lines; anything larger is not one.
constexpr size_t kMaximumUserDirsFileSize = 64 * 1024;

// An empty path stays empty, since adding '/' would turn "not found" into the root folder.
std::string WithSeparator(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// An environment variable holding an absolute path; XDG says relative ones
// are to be ignored.
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all give the empty string, which sends functions such as
    // UserDirectory and GetHomeFolder to their next source.
    if (!value || value[0] != '/')
        return std::string();
    return WithSeparator(value);
}

std::string ReadSmallFile(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::string();
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        // Tested before appending, so the text stays within 65536 bytes: sixteen full blocks fit
        // and a seventeenth is left out. What was read until then is returned.
        if (count <= 0 || text.size() + size_t(count) > kMaximumUserDirsFileSize)
            break;
        text.append(buffer, size_t(count));
    }
    ::close(descriptor);
    return text;
}

// The value of `NAME="$HOME/Folder"` or `NAME="/absolute/folder"` in the
// user's user-dirs.dirs; other forms are ignored, as xdg-user-dirs does.
std::string UserDirectoryFromConfig(std::string_view variable) {
    std::string home = GetHomeFolder();
    std::string config = GetUserConfigFolder();
    if (config.empty())
        return std::string();
    std::string text = ReadSmallFile(config + "user-dirs.dirs");
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Takes the line and its newline off the front; a last line without a newline uses up the
        // rest, so the loop ends.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The `="` must follow the name directly, so a longer variable name that merely starts the
        // same way does not match, and neither does a line commented out with '#'.
        if (!line.starts_with(variable) || line.substr(variable.size(), 2) != "=\"")
            continue;
        std::string_view quoted = line.substr(variable.size() + 2);
        std::string value;
        bool closed = false;
        for (size_t i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == '"') {
                closed = true;
                break;
            }
            // A backslash makes the next character literal, so an escaped quote goes into the
            // value and does not close it.
            if (quoted[i] == '\\' && i + 1 < quoted.size())
                ++i;
            value += quoted[i];
        }
        if (!closed)
            continue;
        // The name must end after "$HOME" or be followed by '/', so "$HOMES/x" is not taken for
        // the home folder.
        if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            // The home path already ends in '/', so the value's own slash is skipped too:
            // "$HOME/Music" leaves "Music" from index 6, and "$HOME" alone leaves nothing.
            std::string tail = value.substr(value.size() == 5 ? 5 : 6);
            return WithSeparator(home + tail);
        }
        if (value.starts_with("/"))
            return WithSeparator(value);
    }
    return std::string();
}

std::string UserDirectory(const char* variable, const char* fallbackName) {
    std::string folder = AbsoluteFromEnvironment(variable);
    if (!folder.empty())
        return folder;
    folder = UserDirectoryFromConfig(variable);
    if (!folder.empty())
        return folder;
    std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + fallbackName + "/";
}

} // namespace

std::string GetHomeFolder() {
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? size_t(bufferSize) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r returns 0 with a null `found` when the user has no account entry, so both are
    // tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return std::string();
    // pw_dir points into `buffer`, so the text must be copied into a string before this function
    // returns.
    return WithSeparator(found->pw_dir);
}

std::string GetUserConfigFolder() {
    std::string folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!folder.empty())
        return folder;
    std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + ".config/";
}

std::string GetInstallationFolder() {
    const char* configured = std::getenv("QEL_INSTALL_DIR");
    if (configured && *configured)
        return WithSeparator(configured);
    std::string folder = GetExecutableFolder();
    // An empty path or "/" alone has no folder name to look at, and for these size() - 2 below
    // would wrap around or leave nothing to search.
    if (folder.size() < 2)
        return folder;
    // The search begins before the closing slash to find the one ahead of the last name.
    // "/opt/q/bin/" has 11 characters: the search from index 9 finds index 6, nameStart is 7,
    // "bin/" matches and "/opt/q/" is returned.
    size_t nameStart = folder.rfind('/', folder.size() - 2) + 1;
    // The comparison heeds case, so a folder named "Bin" is kept.
    if (std::string_view(folder).substr(nameStart) == "bin/")
        return folder.substr(0, nameStart);
    return folder;
}

std::string GetInstallationBinFolder() {
    std::string folder = GetInstallationFolder();
    return folder.empty() ? folder : folder + "Bin/";
}

std::string GetDocumentsFolder() {
    return UserDirectory("XDG_DOCUMENTS_DIR", "Documents");
}

std::string GetMusicFolder() {
    return UserDirectory("XDG_MUSIC_DIR", "Music");
}

std::string GetUserDataFolder() {
    std::string folder = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (folder.empty()) {
        std::string home = GetHomeFolder();
        if (home.empty())
            return std::string();
        folder = home + ".local/share/";
    }
    return folder;
}

std::string GetApplicationDataFolder() {
    std::string folder = GetUserDataFolder();
    // Appending to an empty path would give a relative one, which would then be looked up in the
    // working folder.
    return folder.empty() ? folder : folder + kApplicationFolderName;
}

std::string GetCommonApplicationDataFolder() {
    const char* configured = std::getenv("QEL_COMMON_DATA_DIR");
    if (configured && *configured)
        return WithSeparator(configured);
    std::string folder = GetInstallationFolder();
    return folder.empty() ? folder : folder + "share/";
}

std::string GetTemporaryFolder() {
    std::string folder = AbsoluteFromEnvironment("TMPDIR");
    // The fixed fallback means that this result is not empty, so callers need no test for it.
    return folder.empty() ? std::string("/tmp/") : folder;
}

std::string GetRuntimeFolder() {
    // There is no second source here, so a caller has to be ready for an empty path.
    return AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
}

std::string GetUserCacheFolder() {
    std::string folder = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    if (!folder.empty())
        return folder;
    std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + ".cache/";
}
