#include "platform/base/NativePath.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace {

bool IsSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Whether the 8-bit page holds the text exactly: what does not survive the
// way there and back (a character it lacks, bytes that are no UTF-8) comes
// back changed.
bool HeldExactly(std::string_view text) {
    return AnsiToUtf8(Utf8ToAnsi(text)) == text;
}

// The length of the well-formed UTF-8 sequence at `at`; 0 when the bytes
// there start none (a stray continuation byte, a cut or overlong sequence,
// a surrogate, a value past U+10FFFF).
size_t SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned value = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07;
    else
        return 0;
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

void AppendEscapedByte(std::string& out, char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
    out += escaped;
}

// A name as a message shows it: bytes that are no UTF-8 as \xNN.
std::string Printable(std::string_view text) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        if (length == 0) {
            AppendEscapedByte(shown, text[at]);
            ++at;
            continue;
        }
        shown += text.substr(at, length);
        at += length;
    }
    return shown;
}

} // namespace

std::string ToNativePath(const char* path) {
    if (!path || !*path)
        return std::string();
    // Drive-letter and network paths from old projects name nothing here.
    if (IsAsciiLetter(path[0]) && path[1] == ':')
        return std::string();
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return std::string();
    std::string withSlashes(path);
    std::replace(withSlashes.begin(), withSlashes.end(), '\\', '/');
    return AnsiToUtf8(withSlashes);
}

CString FromNativePath(std::string_view nativePath) {
    return CString(Utf8ToAnsi(nativePath));
}

bool ProgramPathFromNative(std::string_view nativePath, CString& path) {
    if (!HeldExactly(nativePath))
        return false;
    path = CString(Utf8ToAnsi(nativePath));
    return true;
}

std::string RefusedNameMessage(std::string_view nativePath) {
    std::string culprit;
    // The character by its code too, for a message shown in 8-bit text.
    char code[16] = {};
    bool notUtf8 = false;
    for (size_t at = 0; at < nativePath.size() && culprit.empty();) {
        const size_t length = SequenceLength(nativePath, at);
        if (length == 0) {
            AppendEscapedByte(culprit, nativePath[at]);
            notUtf8 = true;
        } else if (!HeldExactly(nativePath.substr(at, length))) {
            unsigned value = static_cast<unsigned char>(nativePath[at]) & (0x7F >> length);
            for (size_t i = 1; i < length; ++i)
                value = value << 6 | (static_cast<unsigned char>(nativePath[at + i]) & 0x3F);
            std::snprintf(code, sizeof code, "U+%04X", value);
            culprit = nativePath.substr(at, length);
        }
        at += length ? length : 1;
    }
    std::string message = "The name \"" + Printable(nativePath) + "\" cannot be used.\n\n";
    if (notUtf8)
        message += "It holds a byte (" + culprit + ") that is not UTF-8 text.";
    else
        message += "It holds \"" + culprit + "\" (" + code +
                   "), and this program's file names\nhold only Western European "
                   "(Windows-1252) characters.";
    message += "\n\nRename the file or its folder, or move it to a folder\nwhose name has none.";
    return message;
}

CString ProgramTextOf(std::string_view utf8) {
    std::string shown;
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = SequenceLength(utf8, at);
        if (length == 0) {
            AppendEscapedByte(shown, utf8[at]);
            ++at;
            continue;
        }
        const std::string_view piece = utf8.substr(at, length);
        if (HeldExactly(piece)) {
            shown += Utf8ToAnsi(piece);
        } else {
            unsigned value = static_cast<unsigned char>(utf8[at]) & (0x7F >> length);
            for (size_t i = 1; i < length; ++i)
                value = value << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
            char code[16];
            std::snprintf(code, sizeof code, "[U+%04X]", value);
            shown += code;
        }
        at += length;
    }
    return CString(shown);
}
