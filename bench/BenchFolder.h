// A temporary folder for the files a benchmark writes, removed with
// everything in it when the benchmark program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <vector>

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

// Runs a program (its path, then its arguments) to its end; its exit
// status, or -1.
inline int RunToEnd(std::vector<std::string> words) {
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `cp -r` of the folder into `to`; with `over`, into the existing copy
// (`-T`), each file overwritten in place as a republish overwrites it.
inline int CopyFolder(const std::string& from, const std::string& to, bool over) {
    return RunToEnd({"/bin/cp", over ? "-rT" : "-r", from, to});
}
