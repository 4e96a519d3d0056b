// The one way writers put text into an output file. The text goes out whole
// or the call answers false (a full disk, a closed file), so that every writer
// stops the same way; formatted numbers use the "C" conventions whatever the
// user's locale.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/NumberFormat.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

struct OutputLineBuffer;

// One element or line of output gathered in a buffer of the calling thread
// and written in one piece. The hot writers put a few hundred thousand such
// lines: numbers go in straight from their digits and names through the
// escapers, where a formatted write per piece would parse its format and
// pass through a buffer of its own every time. The numbers read as the
// formatter writes "%d", "%u", "%Nd" and "%.Nf" in the "C" conventions.
// Lines may nest (a writer that gathers one may call another that does).
class OutputLine {
public:
    explicit OutputLine(FILE* file);
    ~OutputLine();
    OutputLine(const OutputLine&) = delete;
    OutputLine& operator=(const OutputLine&) = delete;

    OutputLine& Text(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_end += text.size();
        return *this;
    }
    OutputLine& Text(const char* text) { return Text(std::string_view(text ? text : "")); }
    OutputLine& Text(const CString& text) {
        return Text(std::string_view(text.GetString(), size_t(text.GetLength())));
    }
    OutputLine& Char(char ch) {
        *Room(1) = ch;
        ++m_end;
        return *this;
    }
    // "%u".
    OutputLine& Unsigned(unsigned value) {
        char* at = Room(kNumberRoom);
        m_end = std::to_chars(at, at + kNumberRoom, value).ptr;
        return *this;
    }
    // "%x".
    OutputLine& Hex(unsigned value) {
        char* at = Room(kNumberRoom);
        m_end = std::to_chars(at, at + kNumberRoom, value, 16).ptr;
        return *this;
    }
    // "%d".
    OutputLine& Int(int value) {
        m_end = PutInt(Room(kNumberRoom), value);
        return *this;
    }
    // "%Nd": blanks in front up to the width.
    OutputLine& Int(int value, int width);
    // "%.Nf".
    OutputLine& Fixed(double value, int precision) {
        char* at = Room(kFixedDirectRoom);
        if (char* end = FormatFixedC(at, at + kFixedDirectRoom, value, precision))
            m_end = end;
        else
            FixedAtLength(value, precision);
        return *this;
    }
    // The text through the XML, script string or CSS name escaper.
    OutputLine& Xml(const char* text);
    OutputLine& ScriptString(const char* text);
    OutputLine& CssName(const char* text);
    // Anything else through the general formatter.
    template <typename... Args> OutputLine& Format(const char* format, const Args&... args) {
        std::string& text = OutputScratch();
        qel::detail::AppendFormatC(text, format, qel::detail::FormatArg(args)...);
        return Text(text);
    }

    // Writes what was gathered since the last write and starts again; false
    // when this or an earlier write of the line failed.
    bool Write();

private:
    // The digits of any int with its sign.
    static constexpr size_t kNumberRoom = 16;

    // The sign and digits of `value` at `at` (kNumberRoom bytes); their end.
    static char* PutInt(char* at, int value) {
        if (value < 0)
            *at++ = '-';
        return std::to_chars(at, at + kNumberRoom - 1,
                             value < 0 ? 0u - unsigned(value) : unsigned(value))
            .ptr;
    }
    char* Room(size_t length) {
        if (size_t(m_limit - m_end) < length)
            Grow(length);
        return m_end;
    }
    void Grow(size_t length);
    void FixedAtLength(double value, int precision);
    template <typename Escape> OutputLine& Escaped(const char* text, Escape escape);

    FILE* m_file;
    OutputLineBuffer* m_buffer;
    char* m_begin;
    char* m_end;
    char* m_limit;
    bool m_failed = false;
};
