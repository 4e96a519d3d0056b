/*
 * Turns project text into forms that can stand in markup, scripts, style names and XML, and
 * decides which names and addresses a page may carry. The escapers share one path: a null text
 * counts as empty, the leading run of unchanged characters is copied in one piece, and a
 * per-character rule from textescape handles the rest. The table behind that shortcut is built at
 * compile time and only read afterwards, so no state passes from one call to the next. The filter
 * for character references and the checks of names and addresses scan their text on their own.
 */
#include "model/output/TextEscapers.h"

#include "model/core/TextEscapes.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

using AppendRule = void (*)(std::string&, char);

// ASCII letters, digits, '_' and '-' pass every rule unchanged.
struct KeptCharacters {
    // Indexed by the unsigned byte value. Entry 0 must stay false: it is what stops the scan in
    // KeptPrefixLength at the terminator.
    bool kept[256] = {};
    constexpr KeptCharacters() {
        for (int ch = 0; ch < 256; ++ch)
            kept[ch] = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                       (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    }
};
constexpr KeptCharacters kKeptByEveryRule;

// Names, the most common text by far, are kept whole; the rule sees only
// what follows the first character it may change.
void AppendEscaped(std::string& out, const char* text, AppendRule rule) {
    const char* begin = text ? text : "";
    // For "a_b<c" the prefix is "a_b", and the rule then sees '<' and 'c'. A character may be in
    // the table only if each rule would copy it unchanged, because the prefix bypasses the rule.
    const char* kept = begin + KeptPrefixLength(begin);
    out.append(begin, size_t(kept - begin));
    for (const char* p = kept; *p; ++p)
        rule(out, *p);
}

CString Escape(const char* text, AppendRule rule) {
    std::string escaped;
    AppendEscaped(escaped, text, rule);
    return CString(std::move(escaped));
}

char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

bool IsDigit(char ch, bool hexadecimal) {
    return (ch >= '0' && ch <= '9') ||
           (hexadecimal && ((ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F')));
}

// The characters XML documents may hold.
bool IsXmlCharacter(unsigned long code) {
    // The gaps leave out the surrogates 0xD800 to 0xDFFF as well as 0xFFFE and 0xFFFF. Code 0
    // fails too, so a reference such as "&#0;" is not accepted.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The length of the well-formed reference to an allowed character that
// starts at `text` (with its '&'), 0 when there is none.
size_t ReferenceLength(std::string_view text) {
    if (text.size() < 3 || text[0] != '&')
        return 0;
    if (text[1] == '#') {
        const bool hexadecimal = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
        size_t at = hexadecimal ? 3 : 2;
        unsigned long code = 0;
        // With "&#x41;" the digits start at 3, the loop stops at 5 on the ';' with code 0x41, and
        // the length is 6. Eight hexadecimal digits fill 32 bits at most, so the sum cannot
        // overflow; a ninth digit stands where the ';' must be and makes the result 0.
        const size_t first = at;
        // More digits than any character needs are no reference of ours.
        for (; at < text.size() && IsDigit(text[at], hexadecimal) && at - first < 8; ++at)
            code = code * (hexadecimal ? 16 : 10) +
                   static_cast<unsigned long>(
                       IsDigit(text[at], false) ? text[at] - '0' : LowerAscii(text[at]) - 'a' + 10);
        if (at == first || at >= text.size() || text[at] != ';' || !IsXmlCharacter(code))
            return 0;
        return at + 1;
    }
    // The names carry their ';' and are compared with case, so "&lt" and "&LT;" do not match.
    // Names known to HTML alone, such as "&nbsp;", give 0 as well, since XML does not predefine
    // them.
    for (const std::string_view name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (text.substr(1, name.size()) == name)
            return 1 + name.size();
    return 0;
}

} // namespace

size_t KeptPrefixLength(const char* text) {
    const char* end = text ? text : "";
    // Without the cast, an 8-bit character would be a negative index where char is signed.
    while (kKeptByEveryRule.kept[static_cast<unsigned char>(*end)])
        ++end;
    return size_t(end - (text ? text : end));
}

CString EscapeHtmlText(const char* text) {
    return Escape(text, textescape::AppendMarkup);
}

void AppendHtmlText(std::string& out, char ch) {
    textescape::AppendMarkup(out, ch);
}

CString EscapeAttribute(const char* text) {
    return Escape(text, textescape::AppendMarkup);
}

CString EscapeScriptString(const char* text) {
    return Escape(text, textescape::AppendScript);
}

CString EscapeScriptInAttribute(const char* text) {
    // The order matters: with the entities made first, the script rule would rewrite their '&' and
    // the browser could no longer undo them. The inner result lives until the whole expression
    // ends, so the outer call can read it.
    return EscapeAttribute(EscapeScriptString(text));
}

CString EscapeCssName(const char* text) {
    return Escape(text, textescape::AppendCssName);
}

CString EscapeXml(const char* text) {
    return Escape(text, textescape::AppendXml);
}

void AppendEscapedScriptString(std::string& out, const char* text) {
    AppendEscaped(out, text, textescape::AppendScript);
}

void AppendEscapedCssName(std::string& out, const char* text) {
    AppendEscaped(out, text, textescape::AppendCssName);
}

void AppendEscapedXml(std::string& out, const char* text) {
    AppendEscaped(out, text, textescape::AppendXml);
}

void AppendXmlText(std::string& out, char ch) {
    textescape::AppendXml(out, ch);
}

CString KeepXhtmlReferences(const char* text) {
    const std::string_view source(text ? text : "");
    std::string kept;
    kept.reserve(source.size());
    // Turns "a&b&lt;" into "a&amp;b&lt;": the first '&' starts no reference and is escaped, the
    // second starts one of length 4 that is copied whole.
    for (size_t at = 0; at < source.size(); ++at) {
        const char ch = source[at];
        if (textescape::IsForbiddenInXml(ch))
            continue;
        if (ch != '&') {
            kept += ch;
            continue;
        }
        const size_t length = ReferenceLength(source.substr(at));
        if (length == 0) {
            kept += "&amp;";
            continue;
        }
        kept.append(source.substr(at, length));
        // The loop's own step adds the last 1.
        at += length - 1;
    }
    return CString(std::move(kept));
}

bool IsForbiddenControl(char ch) {
    return textescape::IsForbiddenInXml(ch);
}

bool IsAttributeName(std::string_view name) {
    auto isLetter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
    if (name.empty() || !(isLetter(name[0]) || name[0] == '_'))
        return false;
    for (const char ch : name)
        if (!(isLetter(ch) || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.'))
            return false;
    return true;
}

bool IsOpenableAddress(std::string_view address) {
    // Cleaning comes before the search for the scheme, so "java", a line break and "script:" are
    // read as the one scheme they form in a browser.
    std::string cleaned;
    for (const char c : address)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    size_t begin = 0;
    while (begin < cleaned.size() && static_cast<unsigned char>(cleaned[begin]) <= 0x20)
        ++begin;
    cleaned.erase(0, begin);
    const size_t colon = cleaned.find(':');
    // A colon after '/', '?' or '#' belongs to the path, so "a.html?t=1:2" is relative. An empty
    // address has no colon and counts as relative too.
    const size_t pathStart = cleaned.find_first_of("/?#");
    if (colon == std::string::npos || (pathStart != std::string::npos && pathStart < colon))
        return true; // relative: no scheme before the path
    std::string scheme = cleaned.substr(0, colon);
    for (char& ch : scheme)
        ch = LowerAscii(ch);
    return scheme == "http" || scheme == "https";
}
