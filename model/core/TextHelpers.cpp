/*
 * Copies, escapes, parses and rewrites 8-bit text, with CanonicalizeURL as the largest piece. That
 * function splits an address into scheme, authority, path, query and fragment, checks the first
 * two, and sends the path through RemoveDotSegments before AppendEncoded escapes path and query.
 * The character tests at the top serve both the address code and the identifier, attribute and
 * number helpers. Results go into a caller's buffer, a fresh heap copy or the caller's own string,
 * so buffer sizes and ownership are part of each contract.
 */
#include "model/core/TextHelpers.h"

#include "model/core/TextEscapes.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// EscapeDoubleQuotes fills a MAX_PATH buffer; EscapeQuotesForScript stops
// after this many characters and its callers give room for one more entity.
constexpr size_t kScriptTextLimit = 260;
// The number field of SplitTrailingNumber holds 11 digits and a terminator.
constexpr int kNumberDigits = 11;

// Plain range tests keep the answer independent of the locale and well defined for negative char
// values, which the <cctype> functions don't accept.
bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool IsAsciiDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool IsHexDigit(char ch) {
    return IsAsciiDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string LowerCopy(const char* text) {
    std::string lower(text);
    for (char& ch : lower)
        ch = LowerAscii(ch);
    return lower;
}

// Address parts --------------------------------------------------------------

bool IsValidScheme(std::string_view scheme) {
    if (scheme.empty() || !IsAsciiLetter(scheme[0]))
        return false;
    for (char ch : scheme) {
        if (!IsAsciiLetter(ch) && !IsAsciiDigit(ch) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

// The parameter is unsigned so that bytes from 0x80 up don't compare as negative and fall under
// the 0x20 test; they pass as host characters.
bool IsUnsafeHostCharacter(unsigned char ch) {
    return ch <= 0x20 || ch == 0x7F || std::strchr("\"<>\\^`{|}", ch) != nullptr;
}

// userinfo@host:port, host possibly "[...]"; the host may be empty only when
// the scheme allows it.
bool IsValidAuthority(std::string_view authority, bool hostRequired) {
    for (char ch : authority) {
        if (IsUnsafeHostCharacter(static_cast<unsigned char>(ch)))
            return false;
    }
    // The last '@' ends the user information, so an earlier one counts as part of it.
    size_t at = authority.rfind('@');
    std::string_view hostAndPort =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::string_view port;
    // A bracketed host holds colons of its own, so the port is looked for only after the ']':
    // "[::1]:80" gives host "[::1]" and port "80".
    if (!hostAndPort.empty() && hostAndPort[0] == '[') {
        size_t close = hostAndPort.find(']');
        if (close == std::string_view::npos)
            return false;
        std::string_view after = hostAndPort.substr(close + 1);
        if (!after.empty() && after[0] != ':')
            return false;
        port = after.empty() ? after : after.substr(1);
        hostAndPort = hostAndPort.substr(0, close + 1);
    } else if (size_t colon = hostAndPort.rfind(':'); colon != std::string_view::npos) {
        port = hostAndPort.substr(colon + 1);
        hostAndPort = hostAndPort.substr(0, colon);
    }
    // An empty port passes, so "host:" is accepted just as "host" is.
    for (char ch : port) {
        if (!IsAsciiDigit(ch))
            return false;
    }
    return !hostRequired || !hostAndPort.empty();
}

// Resolves "." and ".." segments. An absolute path drops a ".." at its root; a
// relative one keeps the ".." it cannot resolve, since they climb from the
// page that holds the address.
std::string RemoveDotSegments(std::string_view path) {
    if (path.empty())
        return std::string();
    bool absolute = path[0] == '/';
    if (absolute)
        path.remove_prefix(1);
    // The segments are views into the caller's text, so the result is built in a string of its own
    // and that text must stay unchanged until then.
    std::vector<std::string_view> segments;
    bool trailingSlash = false;
    for (;;) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        bool last = slash == std::string_view::npos;
        // Reset for each segment, so only the last one decides: "/a/b/.." becomes "/a/", while
        // "/a/./b" becomes "/a/b".
        trailingSlash = false;
        if (segment == ".") {
            trailingSlash = true;
        } else if (segment == "..") {
            // A kept ".." must not be popped by the next one, or "../.." would cancel itself out.
            // For "a/../../b" the first ".." removes "a", the second is kept, and the result is
            // "../b".
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (!absolute)
                segments.push_back(segment);
            trailingSlash = true;
        } else {
            segments.push_back(segment);
        }
        if (last)
            break;
        path.remove_prefix(slash + 1);
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0)
            result += '/';
        result += segments[i];
    }
    // With no segments left, an absolute result is already "/", and a second slash would turn it
    // into "//".
    if (trailingSlash && !segments.empty())
        result += '/';
    // A relative address that resolved to its own folder still names it.
    if (result.empty())
        result = "./";
    return result;
}

// Appends to what the caller has already built. A '%' stays when two hex digits follow, so
// existing escapes aren't encoded twice: "%20" is kept, but a lone "%2" at the end becomes "%252".
// Byte 0xE9 is written as "%E9", high half first. With ICU_ENCODE_SPACES_ONLY a '%' is never
// touched.
void AppendEncoded(std::string& out, std::string_view text, DWORD flags) {
    static const char hexDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        bool encode;
        if (flags & ICU_ENCODE_SPACES_ONLY)
            encode = ch == ' ';
        else if (ch == '%')
            encode = !(i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]));
        else
            encode = ch <= 0x20 || ch >= 0x7F || std::strchr("\"<>\\^`{|}", ch) != nullptr;
        if (!encode) {
            out += char(ch);
            continue;
        }
        out += '%';
        out += hexDigits[ch >> 4];
        out += hexDigits[ch & 0xF];
    }
}

} // namespace

char* CopyText(const char* text) {
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void ReplaceText(char*& field, const char* text) {
    // The copy is made before the old text is freed, so `text` may point into the field itself.
    char* copy = CopyText(text);
    delete[] field;
    field = copy;
}

int EscapeHTMLChars(CString& text) {
    // None of the entities contains a character that a later pass replaces, so the passes don't
    // disturb each other. An '&' already in the text is left as it is.
    int count = text.Replace("\"", "&quot;");
    count += text.Replace("<", "&lt;");
    count += text.Replace(">", "&gt;");
    return count;
}

void EscapeDoubleQuotes(const char* text, char* out) {
    if (!out)
        return;
    static const std::string_view entity = "&quot;";
    size_t length = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        size_t needed = *p == '"' ? entity.size() : 1;
        // An entity goes in whole or not at all: at length 253 a quote still fits and fills the
        // 259 characters, at 254 it ends the copy.
        if (length + needed > size_t(MAX_PATH - 1))
            break;
        if (*p == '"')
            std::memcpy(out + length, entity.data(), entity.size());
        else
            out[length] = *p;
        length += needed;
    }
    out[length] = '\0';
}

void EscapeQuotesForScript(const char* text, char* out) {
    if (!out)
        return;
    std::string escaped;
    for (const char* p = text ? text : ""; *p && escaped.size() < kScriptTextLimit; ++p) {
        // The string sits in a double-quoted attribute: its own double quote
        // is the attribute's entity, which the browser undoes first.
        if (*p == '"')
            escaped += "&quot;";
        else
            textescape::AppendScript(escaped, *p);
    }
    std::memcpy(out, escaped.c_str(), escaped.size() + 1);
}

BOOL GetQuotedAttribute(const char* tagText, const char* name, char* out, int outSize) {
    if (!tagText || !name || !*name || !out || outSize <= 0)
        return FALSE;
    // Both the tag and the name are lowered before the search, which is why the copied value comes
    // out in lower case too: WIDTH = 'AB' gives "ab".
    std::string tag = LowerCopy(tagText);
    size_t found = tag.find(LowerCopy(name));
    if (found == std::string::npos)
        return FALSE;
    // From here on a failure leaves `out` as an empty or partial string rather than untouched.
    out[0] = '\0';
    size_t position = found + std::strlen(name);
    for (; position < tag.size() && IsBlank(tag[position]); ++position) {
    }
    if (position >= tag.size() || tag[position] != '=')
        return FALSE;
    for (++position; position < tag.size() && IsBlank(tag[position]); ++position) {
    }
    if (position >= tag.size() || (tag[position] != '"' && tag[position] != '\''))
        return FALSE;
    size_t written = 0;
    for (++position; position < tag.size(); ++position) {
        char ch = tag[position];
        if (ch == '"' || ch == '\'') {
            out[written] = '\0';
            return TRUE;
        }
        // A value longer than the buffer is cut; its closing quote still counts.
        if (written + 1 < size_t(outSize))
            out[written++] = ch;
    }
    out[written] = '\0';
    return FALSE;
}

// With a large enough `count`, "1a-2b" gives "a2b": the leading digit goes because no letter
// precedes it, and the hyphen is skipped without ending the scan.
void MakeSafeIdentifier(char* out, const char* text, int count) {
    if (!out)
        return;
    int length = 0;
    bool letterKept = false;
    for (int i = 0; text && i < count && text[i]; ++i) {
        char ch = text[i];
        if (IsAsciiLetter(ch))
            letterKept = true;
        else if (!IsAsciiDigit(ch) || !letterKept)
            continue;
        out[length++] = ch;
    }
    out[length] = '\0';
}

BOOL SplitTrailingNumber(char* name, int& length, int& number) {
    number = 1;
    if (!name || length <= 0)
        return FALSE;
    // The shorter of the given and the actual length is used, so a `length` that is too large
    // can't read past the terminator.
    int end = std::min(length, int(std::strlen(name)));
    int start = end;
    while (start > 0 && IsAsciiDigit(name[start - 1]))
        --start;
    if (start == end || start == 0)
        return FALSE;
    // Digits beyond the last 11 stay in the name: "a123456789012" is cut to "a1", and the value
    // 23456789012 is then limited to INT_MAX.
    start = std::max(start, end - kNumberDigits);
    char digits[kNumberDigits + 1] = {};
    std::memcpy(digits, name + start, size_t(end - start));
    // Eleven digits can exceed an int but fit in a long long, so the limit is applied after the
    // conversion.
    long long value = std::strtoll(digits, nullptr, 10);
    number = int(std::min<long long>(value, INT_MAX));
    name[start] = '\0';
    length = start;
    return TRUE;
}

float CStringToFloat(const char* text) {
    return text ? float(std::atof(text)) : 0.0f;
}

int FloatToHundredths(float value) {
    // Scaled in single precision, as the value was typed: 1.005 gives 101.
    float scaled = value * 100.0f;
    // NaN fails both range tests below and would reach lroundf, whose result for it is
    // unspecified.
    if (std::isnan(scaled))
        return 0;
    // float(INT_MAX) rounds up to 2147483648, so ">=" stops the first float that an int can't
    // hold.
    if (scaled >= float(INT_MAX))
        return INT_MAX;
    if (scaled <= float(INT_MIN))
        return INT_MIN;
    return int(std::lroundf(scaled));
}

BOOL CanonicalizeURL(CString& url, DWORD flags) {
    // The view points into `url`, which is assigned only at the very end; that keeps the view
    // valid and leaves the text unchanged on each failure.
    std::string_view text = url.view();
    if (text.empty())
        return FALSE;
    std::string result;
    size_t position = 0;
    size_t colon = text.find(':');
    // A colon after the first delimiter belongs to the path, query or fragment, so "page?x=a:b"
    // has no scheme.
    size_t delimiter = text.find_first_of("/?#\\");
    if (colon != std::string_view::npos &&
        (delimiter == std::string_view::npos || colon < delimiter)) {
        std::string_view scheme = text.substr(0, colon);
        if (!IsValidScheme(scheme))
            return FALSE;
        // mailto:, javascript: and the like have no path to canonicalise.
        if (text.substr(colon + 1, 2) != "//")
            return TRUE;
        result.append(text.substr(0, colon + 1));
        position = colon + 1;
    }
    if (text.substr(position, 2) == "//") {
        size_t authorityEnd = text.find_first_of("/?#\\", position + 2);
        if (authorityEnd == std::string_view::npos)
            authorityEnd = text.size();
        std::string_view authority = text.substr(position + 2, authorityEnd - position - 2);
        // At this point `result` holds the scheme with its colon, or nothing for an address that
        // starts with "//"; only "file:" may go without a host.
        bool hostRequired = CompareNoCaseAscii(result.c_str(), "file:") != 0;
        if (!IsValidAuthority(authority, hostRequired))
            return FALSE;
        result.append(text.substr(position, authorityEnd - position));
        position = authorityEnd;
    }
    // find gives npos, the largest size_t, when nothing matches, so min turns it into the end of
    // the text. Bounding the query by the fragment leaves a '?' after '#' in the fragment.
    size_t fragmentStart = std::min(text.find('#', position), text.size());
    size_t queryStart = std::min(text.find('?', position), fragmentStart);
    std::string path(text.substr(position, queryStart - position));
    // Slashes are unified before the dot segments are resolved, so "a\..\b" becomes "b". The query
    // isn't included; a backslash there is percent-encoded instead.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!(flags & ICU_NO_META))
        path = RemoveDotSegments(path);
    std::string_view query = text.substr(queryStart, fragmentStart - queryStart);
    if (flags & ICU_NO_ENCODE) {
        result += path;
        result.append(query);
    } else {
        AppendEncoded(result, path, flags);
        AppendEncoded(result, query, flags);
    }
    result.append(text.substr(fragmentStart));
    url = CString(std::move(result));
    return TRUE;
}

char* StraightenQuotes(char* text) {
    if (!text)
        return nullptr;
    for (; *text; ++text) {
        // The literals have type char like the text, so the bytes match whether char is signed or
        // not.
        if (*text == '\x91' || *text == '\x92')
            *text = '\'';
    }
    return text;
}

// `size` must be at least 1, since the room is computed as the unsigned size - 1. When the field
// is too short the number loses its last digits: size 6 with "Page" and 12 gives "Page1".
void FormatNumberedName(char* out, size_t size, const char* base, long long number) {
    // The longest long long takes 20 characters with its sign, so to_chars can't run out of room;
    // it writes no terminator, hence the end pointer.
    char digits[24];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // A load names every record it makes this way; for names this short,
    // copying byte by byte beats the calls of the string library.
    const size_t room = size - 1;
    size_t length = 0;
    for (; length < room && base[length]; ++length)
        out[length] = base[length];
    for (const char* digit = digits; digit < digitsEnd && length < room; ++digit)
        out[length++] = *digit;
    out[length] = '\0';
}
