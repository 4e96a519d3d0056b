// The written output of a writer under test: writers print to a C stream,
// and the test reads back what reached it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <utility>
#include <vector>

class OutputCapture {
public:
    // Keeps everything written, in memory.
    OutputCapture() : m_file(open_memstream(&m_buffer, &m_size)) {}

    // Takes whole writes until `capacity` bytes are used and refuses every
    // write after that, as a full disk does. Unbuffered, so that each write
    // of the writer reaches the stream as one; every write offered, taken or
    // refused, is kept (the C library may retry a refused write byte by byte).
    explicit OutputCapture(size_t capacity) : m_capacity(capacity), m_bounded(true) {
        cookie_io_functions_t functions = {};
        functions.write = &OutputCapture::TakeWrite;
        m_file = fopencookie(this, "w", functions);
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    }

    ~OutputCapture() {
        if (m_file)
            std::fclose(m_file);
        std::free(m_buffer);
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    FILE* File() const { return m_file; }

    // Hands the stream to an owner that closes it; the capture must outlive
    // that owner, and the text reads what the owner flushed.
    FILE* Release() { return std::exchange(m_file, nullptr); }

    std::string Text() {
        if (m_file)
            std::fflush(m_file);
        if (m_bounded)
            return m_taken;
        return std::string(m_buffer ? m_buffer : "", m_size);
    }

    // Of a bounded capture: every write offered, in order.
    const std::vector<std::string>& WritesOffered() const { return m_offered; }

private:
    static ssize_t TakeWrite(void* cookie, const char* data, size_t size) {
        auto* self = static_cast<OutputCapture*>(cookie);
        self->m_offered.emplace_back(data, size);
        if (self->m_taken.size() + size > self->m_capacity)
            return -1;
        self->m_taken.append(data, size);
        return ssize_t(size);
    }

    char* m_buffer = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_bounded = false;
    std::string m_taken;
    std::vector<std::string> m_offered;
    FILE* m_file = nullptr;
};

// What `write` puts into the stream it is given; `result`, when given,
// receives what `write` answered.
template <typename Write> std::string CapturedOutput(Write&& write, int* result = nullptr) {
    OutputCapture capture;
    if constexpr (std::is_void_v<std::invoke_result_t<Write&, FILE*>>) {
        write(capture.File());
    } else {
        int answer = int(write(capture.File()));
        if (result)
            *result = answer;
    }
    return capture.Text();
}
