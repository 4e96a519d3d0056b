// The folders the profile and browser-list fuzzers work in: made once under
// /tmp (data, config, an empty PATH and empty application entries), never
// the user's, and removed when the process ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

[[noreturn]] inline void FuzzFail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

inline std::string& AppFuzzRoot() {
    static std::string root;
    return root;
}

// The application data folder, ending in '/'.
inline std::string AppFuzzDataFolder() {
    return AppFuzzRoot() + "/data/QELTobbinV2/";
}

// `pattern` ends in XXXXXX.
inline void MakeAppFuzzSandbox(std::string pattern) {
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::string& root = AppFuzzRoot();
    root = pattern;
    std::filesystem::create_directories(AppFuzzDataFolder());
    std::filesystem::create_directories(root + "/bin");
    std::filesystem::create_directories(root + "/share/applications");
    ::setenv("QEL_SETTINGS_DIR", (root + "/settings").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
    ::setenv("PATH", (root + "/bin").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(AppFuzzRoot(), ignored);
    });
}
