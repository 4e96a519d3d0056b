// A temporary folder for the files a benchmark writes, removed with
// everything in it when the benchmark program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>

extern char** environ;

class BenchFolder {
public:
    // `prefix` names the folder under the temporary directory.
    explicit BenchFolder(const char* prefix) {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern + "/";
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string File(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// `cp -r` of the folder into `to`; with `over`, into the existing copy
// (`-T`), each file overwritten in place as a republish overwrites it.
inline int CopyFolder(const std::string& from, const std::string& to, bool over) {
    std::string source = from;
    std::string target = to;
    std::string command = "cp";
    std::string option = over ? "-rT" : "-r";
    char* arguments[] = {command.data(), option.data(), source.data(), target.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/cp", nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
