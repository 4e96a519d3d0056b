#include "fuzz/WriteGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The guarded folder's real path with a '/' at its end; null while no guard
// lives. Threads that write pictures in the background read it.
std::atomic<const std::string*> g_guarded{nullptr};

// The path made absolute, with its folder's links, "." and ".." resolved;
// a folder that does not exist is taken as it is written.
std::string Resolve(const char* path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return full;
        full = std::string(cwd) + "/" + full;
    }
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    const size_t slash = full.rfind('/');
    const std::string folder = full.substr(0, slash == 0 ? 1 : slash);
    std::string name = full.substr(slash + 1);
    char real[PATH_MAX];
    std::string resolved = ::realpath(folder.c_str(), real) ? real : folder;
    if (name == "..") {
        const size_t up = resolved.rfind('/');
        resolved = resolved.substr(0, up == 0 ? 1 : up);
        name.clear();
    } else if (name == ".") {
        name.clear();
    }
    if (resolved.back() != '/')
        resolved += '/';
    return resolved + name;
}

// Resolved paths that start with one of these are libFuzzer's own files;
// set before the first run, read only afterwards.
std::vector<std::string> g_artifactPrefixes;

bool IsArtifact(const std::string& resolved) {
    for (const std::string& prefix : g_artifactPrefixes)
        if (resolved.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

void Check(const char* path, const char* call) {
    const std::string* folder = g_guarded.load();
    if (!folder || !path)
        return;
    const std::string resolved = Resolve(path);
    if (resolved.compare(0, folder->size(), *folder) == 0 || resolved + "/" == *folder ||
        IsArtifact(resolved))
        return;
    std::fprintf(stderr, "%s(\"%s\") writes outside the publish folder %s\n", call, path,
                 folder->c_str());
    std::abort();
}

} // namespace

WriteGuard::WriteGuard(const std::string& folder) : m_folder(Resolve(folder.c_str())) {
    if (m_folder.back() != '/')
        m_folder += '/';
    g_guarded.store(&m_folder);
}

WriteGuard::~WriteGuard() {
    g_guarded.store(nullptr);
}

void WriteGuard::AllowFuzzerArtifacts(int argc, char** argv) {
    const std::string artifactPrefix = "-artifact_prefix=";
    const std::string exactPath = "-exact_artifact_path=";
    std::string prefix = "./";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.compare(0, artifactPrefix.size(), artifactPrefix) == 0)
            prefix = argument.substr(artifactPrefix.size());
        else if (argument.compare(0, exactPath.size(), exactPath) == 0)
            g_artifactPrefixes.push_back(Resolve(argument.substr(exactPath.size()).c_str()));
    }
    // A prefix that names a folder keeps its '/', which Resolve drops.
    const bool folder = prefix.empty() || prefix.back() == '/';
    std::string resolved = Resolve((prefix.empty() ? "./" : prefix).c_str());
    if (folder && resolved.back() != '/')
        resolved += '/';
    g_artifactPrefixes.push_back(resolved);
}

extern "C" {

FILE* __real_fopen(const char* path, const char* mode);
int __real_open(const char* path, int flags, ...);
int __real_mkdir(const char* path, mode_t mode);
int __real_rename(const char* from, const char* to);
int __real_remove(const char* path);
int __real_unlink(const char* path);
int __real_symlink(const char* target, const char* link);

FILE* __wrap_fopen(const char* path, const char* mode) {
    if (mode && std::strpbrk(mode, "wa+"))
        Check(path, "fopen");
    return __real_fopen(path, mode);
}

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    if (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC))
        Check(path, "open");
    return __real_open(path, flags, mode);
}

int __wrap_mkdir(const char* path, mode_t mode) {
    // Making a path's folders asks for each of them, existing ones too; only
    // a folder that is made counts.
    struct stat status {};
    if (!path || ::stat(path, &status) != 0)
        Check(path, "mkdir");
    return __real_mkdir(path, mode);
}

int __wrap_rename(const char* from, const char* to) {
    Check(from, "rename");
    Check(to, "rename");
    return __real_rename(from, to);
}

int __wrap_remove(const char* path) {
    Check(path, "remove");
    return __real_remove(path);
}

int __wrap_unlink(const char* path) {
    Check(path, "unlink");
    return __real_unlink(path);
}

int __wrap_symlink(const char* target, const char* link) {
    Check(link, "symlink");
    return __real_symlink(target, link);
}

} // extern "C"
