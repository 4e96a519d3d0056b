// The small JSON writer of the test tool's dumps: keys and values in the
// order they are given, 8-bit model text converted to UTF-8.
#pragma once

#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <algorithm>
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
    // Plain ASCII with nothing to escape, by far the most common (every key
    // is), goes in whole after one look at each byte.
    const char* scan = text;
    for (;; ++scan) {
        const auto byte = static_cast<unsigned char>(*scan);
        if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\')
            break;
    }
    if (!*scan) {
        out += '"';
        out.append(text, size_t(scan - text));
        out += '"';
        return;
    }
    // Anything else is converted from the code page where it is not ASCII.
    std::string converted;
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
// it grows, so that a dump of any size takes little memory. The text goes
// into a buffer of the writer's own, which grows only when one value does
// not fit: most values are a few bytes, and a string's own bookkeeping for
// each of them would cost more than the bytes.
class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(FILE* sink, size_t blockSize = size_t(1) << 16)
        : m_sink(sink), m_blockSize(blockSize) {}
    void Open(const char* key, char bracket) {
        Key(key);
        Put(bracket);
        m_first = true;
    }
    void Close(char bracket) {
        Put(bracket);
        m_first = false;
        if (m_sink && m_used >= m_blockSize)
            Flush();
    }
    void Number(const char* key, long long value) {
        Key(key);
        char* at = Room(24);
        m_used += size_t(std::to_chars(at, at + 24, value).ptr - at);
    }
    // JSON has no NaN or infinity: those are written as strings, so that the
    // dump stays valid JSON whatever the model holds.
    void Real(const char* key, double value) {
        Key(key);
        if (std::isnan(value))
            Put("\"NaN\"");
        else if (std::isinf(value))
            Put(value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
        else
            PutShortest17(value);
    }
    void Text(const char* key, const char* value) {
        Key(key);
        if (value)
            PutQuoted(value);
        else
            Put("null");
    }
    std::string Take() {
        m_buffer.resize(m_used);
        m_used = 0;
        return std::move(m_buffer);
    }
    // Writes what is left to the file; false when a write failed.
    bool Flush() {
        if (m_sink && m_used != 0) {
            m_failed |= std::fwrite(m_buffer.data(), 1, m_used, m_sink) != m_used;
            m_used = 0;
        }
        return !m_failed;
    }

private:
    // Room for `count` more bytes at the end of the text.
    char* Room(size_t count) {
        if (m_buffer.size() - m_used < count)
            m_buffer.resize(
                std::max({m_buffer.size() * 2, m_used + count, m_blockSize * 2, size_t(4096)}));
        return m_buffer.data() + m_used;
    }
    void Put(char c) {
        *Room(1) = c;
        ++m_used;
    }
    void Put(const char* text, size_t length) {
        std::memcpy(Room(length), text, length);
        m_used += length;
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    // AppendQuoted's text: plain ASCII straight into the buffer, anything
    // else through AppendQuoted itself.
    void PutQuoted(const char* text) {
        const char* scan = text;
        for (;; ++scan) {
            const auto byte = static_cast<unsigned char>(*scan);
            if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\')
                break;
        }
        if (*scan) {
            std::string quoted;
            AppendQuoted(quoted, text);
            Put(quoted.data(), quoted.size());
            return;
        }
        const size_t length = size_t(scan - text);
        char* at = Room(length + 2);
        at[0] = '"';
        std::memcpy(at + 1, text, length);
        at[length + 1] = '"';
        m_used += length + 2;
    }
    // printf's "%.17g" in the "C" locale, which to_chars gives without a
    // temporary string and whatever the locale.
    void PutShortest17(double value) {
        char* at = Room(32);
        m_used +=
            size_t(std::to_chars(at, at + 32, value, std::chars_format::general, 17).ptr - at);
    }
    void Key(const char* key) {
        if (!m_first)
            Put(',');
        m_first = false;
        if (key) {
            PutQuoted(key);
            Put(':');
        }
    }
    // The text is the first m_used bytes; the rest is room.
    std::string m_buffer;
    size_t m_used = 0;
    FILE* m_sink = nullptr;
    size_t m_blockSize = 0;
    bool m_failed = false;
    bool m_first = true;
};
