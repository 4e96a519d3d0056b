// The small JSON writer of the test tool's dumps: keys and values in the
// order they are given, 8-bit model text converted to UTF-8.
#pragma once

#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

// Appends a JSON string of 8-bit model text (Windows-1252 as stored).
inline void AppendQuoted(std::string& out, const char* text) {
    if (!text)
        text = "";
    // Plain ASCII, by far the most common, needs no conversion.
    std::string converted;
    const char* scan = text;
    while (*scan && static_cast<unsigned char>(*scan) < 0x80)
        ++scan;
    if (*scan) {
        converted = AnsiToUtf8(text);
        text = converted.c_str();
    }
    out += '"';
    // Runs of characters that need no escape go in whole.
    const char* run = text;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(run, size_t(c - run));
        run = c + 1;
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escaped[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(run, std::strlen(run));
    out += '"';
}

// A JSON string of 8-bit model text.
inline std::string Quote(const char* text) {
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

// Builds the text in memory, or, given a file, passes it on in blocks as
// it grows, so that a dump of any size takes little memory.
class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(FILE* sink, size_t blockSize = size_t(1) << 16)
        : m_sink(sink), m_blockSize(blockSize) {}
    void Open(const char* key, char bracket) {
        Key(key);
        m_text += bracket;
        m_first = true;
    }
    void Close(char bracket) {
        m_text += bracket;
        m_first = false;
        if (m_sink && m_text.size() >= m_blockSize)
            Flush();
    }
    void Number(const char* key, long long value) {
        Key(key);
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        m_text.append(digits, written.ptr);
    }
    // JSON has no NaN or infinity: those are written as strings, so that the
    // dump stays valid JSON whatever the model holds.
    void Real(const char* key, double value) {
        Key(key);
        if (std::isnan(value))
            m_text += "\"NaN\"";
        else if (std::isinf(value))
            m_text += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        else
            AppendShortest17(value);
    }
    void Text(const char* key, const char* value) {
        Key(key);
        if (value)
            AppendQuoted(m_text, value);
        else
            m_text += "null";
    }
    std::string Take() { return std::move(m_text); }
    // Writes what is left to the file; false when a write failed.
    bool Flush() {
        if (m_sink && !m_text.empty()) {
            m_failed |= std::fwrite(m_text.data(), 1, m_text.size(), m_sink) != m_text.size();
            m_text.clear();
        }
        return !m_failed;
    }

private:
    // printf's "%.17g" in the "C" locale, which to_chars gives without a
    // temporary string and whatever the locale.
    void AppendShortest17(double value) {
        char digits[32];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
        m_text.append(digits, written.ptr);
    }
    void Key(const char* key) {
        if (!m_first)
            m_text += ',';
        m_first = false;
        if (key) {
            AppendQuoted(m_text, key);
            m_text += ':';
        }
    }
    std::string m_text;
    FILE* m_sink = nullptr;
    size_t m_blockSize = 0;
    bool m_failed = false;
    bool m_first = true;
};
