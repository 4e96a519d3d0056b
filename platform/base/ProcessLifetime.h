// A value that lives as long as the process: constant-initialised, so that it
// exists before any code runs and reading it needs no first-use check, and
// never destroyed, so that whatever runs while the process ends (an instance
// deleted by another static's destructor) still finds it whole.
#pragma once

#include <utility>

template <typename T> class ProcessLifetime {
public:
    template <typename... Args>
    constexpr explicit ProcessLifetime(Args&&... args) : m_value(std::forward<Args>(args)...) {}
    // The value is left as it stands when the process ends.
    ~ProcessLifetime() {}
    ProcessLifetime(const ProcessLifetime&) = delete;
    ProcessLifetime& operator=(const ProcessLifetime&) = delete;

    T& Get() { return m_value; }

private:
    union {
        T m_value;
    };
};
