// A temporary folder for the files a benchmark writes, removed with
// everything in it when the benchmark program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
