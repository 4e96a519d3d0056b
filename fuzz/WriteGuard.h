// While a WriteGuard lives, every file or folder the process creates, opens
// for writing, renames, links or removes must lie inside the guarded folder:
// the process stops with a message at the first that does not. The program's
// own calls reach the C library's fopen, open, mkdir, rename, remove, unlink
// and symlink through the linker's --wrap of those names (see
// CMakeLists.txt), which hands them to the guard first.
#pragma once

#include <string>

class WriteGuard {
public:
    explicit WriteGuard(const std::string& folder);
    ~WriteGuard();
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

    // libFuzzer writes the input that crashed or hung from its signal
    // handlers, while the guard still lives: its files, under the
    // -artifact_prefix or -exact_artifact_path of the command line (the
    // working folder without either), are let through.
    static void AllowFuzzerArtifacts(int argc, char** argv);

private:
    std::string m_folder;
};
