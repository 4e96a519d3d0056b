// The small JSON writer of the test tool's dumps: keys and values in the
// order they are given, 8-bit model text converted to UTF-8.
#pragma once

#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

// A JSON string of 8-bit model text (Windows-1252 as stored).
inline std::string Quote(const char* text) {
    std::string utf8 = AnsiToUtf8(text ? text : "");
    std::string quoted = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                quoted += escaped;
            } else {
                quoted += char(c);
            }
        }
    }
    return quoted + "\"";
}

class JsonWriter {
public:
    void Open(const char* key, char bracket) {
        Key(key);
        m_text += bracket;
        m_first = true;
    }
    void Close(char bracket) {
        m_text += bracket;
        m_first = false;
    }
    void Number(const char* key, long long value) {
        Key(key);
        m_text += std::to_string(value);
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
            m_text += FormatC("%.17g", value).GetString();
    }
    void Text(const char* key, const char* value) {
        Key(key);
        if (value)
            m_text += Quote(value);
        else
            m_text += "null";
    }
    std::string Take() { return std::move(m_text); }

private:
    void Key(const char* key) {
        if (!m_first)
            m_text += ',';
        m_first = false;
        if (key) {
            m_text += Quote(key);
            m_text += ':';
        }
    }
    std::string m_text;
    bool m_first = true;
};
