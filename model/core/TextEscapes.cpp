/*
 * Turns one Windows-1252 byte at a time into text for markup, script strings, CSS names or XML.
 * The appenders keep no state and only add to `out`, so a caller can feed a text character by
 * character. Bytes from 0x80 up go through CodePointOf and come out as numeric escapes, which
 * keeps the output ASCII.
 */
#include "model/core/TextEscapes.h"

#include <cstdio>

namespace textescape {

namespace {

// Windows-1252 0x80-0x9F; 0 marks a byte the code page leaves free.
constexpr unsigned short kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length snprintf returns ignores truncation, so a format must give at most 15 characters; the
// longest here give seven, such as "\0020AC".
void AppendFormatted(std::string& out, const char* format, unsigned value) {
    char piece[16];
    const int length = std::snprintf(piece, sizeof piece, format, value);
    out.append(piece, size_t(length));
}

// Plain ranges, because isalnum may answer by locale for bytes from 0x80 up.
bool IsAsciiLetterOrDigit(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9');
}

} // namespace

bool IsForbiddenInXml(char ch) {
    // Without the cast, a signed char from 0x80 up would be negative and pass as a control.
    return static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r';
}

unsigned CodePointOf(char ch) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    // 0x80 gives 0x20AC; 0x81 has a 0 entry and stays 0x81; 0xE9 lies past the table and is its
    // own code point.
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

void AppendMarkup(std::string& out, char ch) {
    if (IsForbiddenInXml(ch))
        return;
    switch (ch) {
    case '&':
        out += "&amp;";
        break;
    case '"':
        out += "&quot;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    default:
        if (static_cast<unsigned char>(ch) >= 0x80)
            AppendFormatted(out, "&#%u;", CodePointOf(ch));
        else
            out += ch;
    }
}

void AppendScript(std::string& out, char ch) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    switch (ch) {
    case '\\':
        out += "\\\\";
        return;
    case '"':
        out += "\\\"";
        return;
    case '\'':
        out += "\\'";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '<':
    case '>':
    case '&':
        AppendFormatted(out, "\\u%04x", byte);
        return;
    default:
        // Below 0x80 the byte is already the code point, so no lookup is needed.
        if (byte < 0x20 || byte == 0x7F)
            AppendFormatted(out, "\\u%04x", byte);
        else if (byte >= 0x80)
            AppendFormatted(out, "\\u%04x", CodePointOf(ch));
        else
            out += ch;
    }
}

// Controls are escaped here, not dropped as in AppendMarkup: a tab gives "\000009", so names
// differing only there stay different.
void AppendCssName(std::string& out, char ch) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (IsAsciiLetterOrDigit(byte) || ch == '_' || ch == '-') {
        out += ch;
        return;
    }
    // Six digits need no blank after them to end the escape; a hex escape
    // also keeps '&', '<' and quotes out of the attribute or CDATA section
    // that holds the selector or reference.
    AppendFormatted(out, "\\%06X", CodePointOf(ch));
}

void AppendXml(std::string& out, char ch) {
    AppendMarkup(out, ch);
}

} // namespace textescape
