// The folder a publishing fuzzer works in: made once under /tmp, holding the
// settings store and the program's own folders (never the user's), and
// removed when the process ends. The model is initialised after it is set,
// with pages written on one thread.
#pragma once

#include "fuzz/WriteGuard.h"
#include "model/project/ModelSetup.h"
#include "model/project/PagePublish.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline std::string& FuzzSandboxRoot() {
    static std::string root;
    return root;
}

// Call from LLVMFuzzerInitialize; `pattern` ends in XXXXXX.
inline void MakeFuzzSandbox(int* argc, char*** argv, std::string pattern) {
    WriteGuard::AllowFuzzerArtifacts(*argc, *argv);
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::string& root = FuzzSandboxRoot();
    root = pattern;
    ::setenv("QEL_SETTINGS_DIR", (root + "/settings").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(FuzzSandboxRoot(), ignored);
    });
    InitializeModel();
    SetPageWriterThreads(1);
}
