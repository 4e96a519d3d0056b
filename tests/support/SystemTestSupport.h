// Scoped environment variables, temporary folders and whole text files, so
// that no test reads or writes the real user's folders.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

// Two scope guards change the process's environment and the disk in their constructors and undo it
// in their destructors, and two helpers move whole files as raw bytes. Guards on the same variable
// must end in reverse order, as nested scopes do, since each restores the value it found. A guard
// that points a variable at a temporary folder belongs after that folder, so that the variable is
// restored before the folder is deleted.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // Copied at once, because the setenv or unsetenv below may invalidate the pointer getenv
        // gave. The optional stays empty for an unset variable, which keeps it apart from one set
        // to an empty string.
        if (const char* old = std::getenv(name))
            m_oldValue = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ScopedEnvironment(const char* name, const std::string& value)
        : ScopedEnvironment(name, value.c_str()) {}
    ~ScopedEnvironment() {
        if (m_oldValue)
            ::setenv(m_name.c_str(), m_oldValue->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_oldValue;
};

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/qel-system-XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs this writable string, which then
        // holds the real name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern + "/";
    }
    ~TemporaryFolder() {
        // Errors go into a code that is ignored, since an exception leaving a destructor would end
        // the program. Each folder gains its permissions before the increment descends into it.
        std::error_code ignored;
        // Read-only entries made by a test must not stop the clean-up.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add |
                                             std::filesystem::perm_options::nofollow,
                                         ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Native, ending with '/'.
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// Replaces any earlier content; the parent folder must already exist, as a stream does not create
// it.
inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Empty when the file cannot be read.
inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
