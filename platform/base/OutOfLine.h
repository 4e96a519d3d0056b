// Values that most instances of a class never set, kept out of line so that
// the instances stay small: made at the first write, read as the type's
// defaults until then.
#pragma once

#include <memory>

template <typename T> class OutOfLine {
public:
    // Whether a value was made.
    explicit operator bool() const { return m_value != nullptr; }

    const T& Get() const { return m_value ? *m_value : Defaults(); }

    T& ForWrite() {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }

    // Back to the defaults, nothing made.
    void reset() { m_value.reset(); }

private:
    static const T& Defaults() {
        static const T defaults{};
        return defaults;
    }

    std::unique_ptr<T> m_value;
};
