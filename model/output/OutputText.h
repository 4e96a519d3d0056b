// The one way writers put text into an output file. The text goes out whole
// or the call answers false (a full disk, a closed file), so that every writer
// stops the same way; formatted numbers use the "C" conventions whatever the
// user's locale.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/NumberFormat.h"

#include <cstddef>
#include <cstdio>
#include <string>

// False without a file or when not every byte was written.
bool WriteOutput(FILE* file, const char* text, size_t length);
bool WriteOutput(FILE* file, const char* text);
inline bool WriteOutput(FILE* file, const CString& text) {
    return WriteOutput(file, text.GetString(), size_t(text.GetLength()));
}

// The calling thread's buffer for one formatted piece of output, emptied:
// writers format hundreds of thousands of pieces, and a string of their own
// each would cost an allocation every time.
std::string& OutputScratch();

// printf-style, in the "C" numeric conventions.
template <typename... Args>
bool WriteOutputFormat(FILE* file, const char* format, const Args&... args) {
    std::string& text = OutputScratch();
    qel::detail::AppendFormatC(text, format, qel::detail::FormatArg(args)...);
    return WriteOutput(file, text.data(), text.size());
}

// Puts pieces of text into one output file and remembers whether any of
// them failed, so that a writer can put a whole element and check once.
class CheckedOutput {
public:
    explicit CheckedOutput(FILE* file) : m_file(file) {}

    template <typename... Args> void Put(const char* format, const Args&... args) {
        if (!WriteOutputFormat(m_file, format, args...))
            m_failed = true;
    }
    void PutText(const char* text) {
        if (!WriteOutput(m_file, text))
            m_failed = true;
    }
    bool Failed() const { return m_failed; }
    FILE* File() const { return m_file; }

private:
    FILE* m_file;
    bool m_failed = false;
};
