#include "platform/base/CString.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/StringTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <string_view>

namespace qel::detail {

namespace {

// Drops a single `l` length modifier in front of an integer conversion. Only
// the conversion specifications are touched; "%%" and literal text stay.
std::string NarrowLongConversions(const char* format) {
    std::string result;
    result.reserve(std::strlen(format));
    for (const char* p = format; *p;) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        result += *p++;
        if (*p == '%') {
            result += *p++;
            continue;
        }
        while (*p && std::strchr("-+ #0123456789.*", *p))
            result += *p++;
        if (p[0] == 'l' && p[1] != 'l' && p[1] && std::strchr("diuxXoc", p[1])) {
            ++p;
        }
        if (*p)
            result += *p++;
    }
    return result;
}

bool NeedsNarrowing(const char* format) {
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p + 1, '%')) {
        const char* q = p + 1;
        while (*q && std::strchr("-+ #0123456789.*", *q))
            ++q;
        if (q[0] == 'l' && q[1] != 'l')
            return true;
    }
    return false;
}

// ---- The common conversions without the C library --------------------------
// Writers format hundreds of thousands of short lines; vsnprintf spends most
// of its time setting up for each call. The conversions the program uses
// (d i u x X o c s f F e E g G %, with flags, width and precision) are done
// here with the same result, byte for byte; anything else (h, z, j, L, a,
// p, n, wide strings, '#' on a floating conversion, a decimal separator
// other than '.') goes to vsnprintf.

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
};

void Pad(std::string& out, size_t count, char fill) {
    out.append(count, fill);
}

// prefix (sign, "0x") + zeros + body, padded to the width.
void Emit(std::string& out, const Spec& spec, std::string_view prefix, size_t zeros,
          std::string_view body, bool zeroPadAllowed) {
    const size_t length = prefix.size() + zeros + body.size();
    // Most conversions have no width to fill: the text goes in as it is.
    if (zeros == 0 && size_t(std::max(spec.width, 0)) <= length) {
        if (!prefix.empty())
            out.append(prefix);
        out.append(body);
        return;
    }
    const size_t padding =
        spec.width > 0 && size_t(spec.width) > length ? size_t(spec.width) - length : 0;
    if (spec.left) {
        out.append(prefix);
        Pad(out, zeros, '0');
        out.append(body);
        Pad(out, padding, ' ');
    } else if (spec.zero && zeroPadAllowed) {
        out.append(prefix);
        Pad(out, zeros + padding, '0');
        out.append(body);
    } else {
        Pad(out, padding, ' ');
        out.append(prefix);
        Pad(out, zeros, '0');
        out.append(body);
    }
}

void EmitInteger(std::string& out, const Spec& spec, char conversion, unsigned long long magnitude,
                 bool negative) {
    char digits[32];
    int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, magnitude, base);
    size_t count = size_t(result.ptr - digits);
    if (conversion == 'X')
        for (size_t i = 0; i < count; ++i)
            digits[i] = char(std::toupper(static_cast<unsigned char>(digits[i])));
    // A precision of 0 prints no digits for 0.
    if (spec.precision == 0 && magnitude == 0)
        count = 0;
    size_t zeros =
        spec.precision > 0 && size_t(spec.precision) > count ? size_t(spec.precision) - count : 0;
    std::string_view prefix;
    if (conversion == 'd' || conversion == 'i')
        prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    else if (spec.alternate && conversion == 'o' && zeros == 0 && (count == 0 || digits[0] != '0'))
        zeros = 1;
    else if (spec.alternate && magnitude != 0 && conversion == 'x')
        prefix = "0x";
    else if (spec.alternate && magnitude != 0 && conversion == 'X')
        prefix = "0X";
    Emit(out, spec, prefix, zeros, std::string_view(digits, count), spec.precision < 0);
}

// The decimal digits of a whole number below 2^40 at `at`; their end. Page
// coordinates and sizes are mostly below 10 000: two digits at a time.
[[gnu::always_inline]] inline char* PutWholeDigits(char* at, uint64_t whole) {
    if (whole < 10000)
        return PutDigitsBelow10000(at, unsigned(whole));
    return std::to_chars(at, at + 24, whole).ptr;
}

// The whole part and the decimals of a scaled, rounded value; one case for
// each precision, so that each division is by a constant.
template <uint64_t kDivisor>
void SplitScaled(uint64_t rounded, uint64_t& integer, uint64_t& decimals) {
    integer = rounded / kDivisor;
    decimals = rounded % kDivisor;
}

void SplitScaled(uint64_t rounded, int precision, uint64_t& integer, uint64_t& decimals) {
    switch (precision) {
    case 0:
        integer = rounded;
        decimals = 0;
        return;
    case 1:
        return SplitScaled<10>(rounded, integer, decimals);
    case 2:
        return SplitScaled<100>(rounded, integer, decimals);
    case 3:
        return SplitScaled<1000>(rounded, integer, decimals);
    case 4:
        return SplitScaled<10000>(rounded, integer, decimals);
    case 5:
        return SplitScaled<100000>(rounded, integer, decimals);
    case 6:
        return SplitScaled<1000000>(rounded, integer, decimals);
    case 7:
        return SplitScaled<10000000>(rounded, integer, decimals);
    case 8:
        return SplitScaled<100000000>(rounded, integer, decimals);
    default:
        return SplitScaled<1000000000>(rounded, integer, decimals);
    }
}

// Fixed notation of a finite magnitude with at most nine decimals, rounded
// as the C library rounds the exact binary value, without its arbitrary
// precision. A whole number below 2^40 is its digits and zeros. Otherwise
// the scaled value is exact to within 2^-13 below 2^40, so a fraction
// farther than that from one half rounds the same way. False when the value
// is too large or too near a half to tell; the exact conversion then
// decides. `buffer` holds 24 bytes or more.
[[gnu::always_inline]] inline bool FixedDigitsFast(double magnitude, int precision, char* buffer,
                                                   size_t& count) {
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (unsigned(precision) > 9 || !(magnitude < 0x1p40))
        return false;
    // Truncation is the floor of a value that is not negative; below 2^40
    // the signed conversion (one instruction, the unsigned one is several)
    // gives it.
    const int64_t whole = int64_t(magnitude);
    uint64_t integer = uint64_t(whole);
    uint64_t decimals = 0;
    // Whole numbers, the most common values by far, need no scaling.
    if (double(whole) != magnitude) {
        const double scaled = magnitude * kScales[precision];
        if (!(scaled < 0x1p40))
            return false;
        const uint64_t truncated = uint64_t(int64_t(scaled));
        const double fraction = scaled - double(int64_t(truncated));
        if (std::fabs(fraction - 0.5) < 1e-3)
            return false;
        const uint64_t rounded = truncated + (fraction > 0.5 ? 1 : 0);
        SplitScaled(rounded, precision, integer, decimals);
    }
    char* end = PutWholeDigits(buffer, integer);
    if (precision > 0) {
        *end++ = '.';
        // The buffer holds room for nine decimals after the thirteen digits
        // of the largest whole part (24 bytes), so all nine may be stored.
        if (decimals == 0) {
            std::memcpy(end, "000000000", 9);
        } else {
            int digit = precision;
            for (; digit >= 2; digit -= 2) {
                std::memcpy(end + digit - 2, kDigitPairs + 2 * (decimals % 100), 2);
                decimals /= 100;
            }
            if (digit == 1)
                end[0] = char('0' + decimals);
        }
        end += precision;
    }
    count = size_t(end - buffer);
    return true;
}

// false when the value needs more room than the buffer gives.
bool EmitFloating(std::string& out, const Spec& spec, char conversion, double value) {
    const bool upper = conversion == 'F' || conversion == 'E' || conversion == 'G';
    const bool negative = std::signbit(value);
    std::string_view sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        Emit(out, spec, sign, 0, text, false);
        return true;
    }
    char buffer[400];
    int precision = spec.precision < 0 ? 6 : spec.precision;
    std::chars_format style = std::chars_format::fixed;
    if (conversion == 'e' || conversion == 'E') {
        style = std::chars_format::scientific;
    } else if (conversion == 'g' || conversion == 'G') {
        style = std::chars_format::general;
        if (precision == 0)
            precision = 1;
    }
    size_t count = 0;
    if (style == std::chars_format::fixed &&
        FixedDigitsFast(std::fabs(value), precision, buffer, count)) {
        Emit(out, spec, sign, 0, std::string_view(buffer, count), true);
        return true;
    }
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), style, precision);
    if (result.ec != std::errc())
        return false;
    count = size_t(result.ptr - buffer);
    if (upper)
        for (size_t i = 0; i < count; ++i)
            if (buffer[i] == 'e')
                buffer[i] = 'E';
    Emit(out, spec, sign, 0, std::string_view(buffer, count), true);
    return true;
}

// The sign and digits of "%.Nf" at `first` (room for kFixedDirectRoom
// bytes) where FixedDigitsFast can tell them; their end, or nullptr.
[[gnu::always_inline]] inline char* FixedDirect(char* first, double value, int precision) {
    // Infinities and NaN are not below 2^40: FixedDigitsFast refuses them.
    const bool negative = std::signbit(value);
    size_t count = 0;
    if (!FixedDigitsFast(std::fabs(value), precision, first + negative, count))
        return nullptr;
    if (negative)
        first[0] = '-';
    return first + negative + count;
}

// "%.Nf" in the "C" conventions: the digits straight from the value where
// they can be told apart from a rounding tie, the exact conversion otherwise.
bool AppendFixed(std::string& out, double value, int precision) {
    char buffer[kFixedDirectRoom];
    if (const char* end = FixedDirect(buffer, value, precision)) {
        out.append(buffer, size_t(end - buffer));
        return true;
    }
    Spec spec;
    spec.precision = precision;
    return EmitFloating(out, spec, 'f', value);
}

// One pass over the format, taking the arguments as it goes; false (and
// `out` partly written) at the first conversion it does not handle.
bool FormatCommon(std::string& out, const char* format, va_list args, bool periodAlways) {
    bool decimalPointChecked = periodAlways;
    for (const char* p = format; *p;) {
        const char* literal = p;
        // The C library looks for the next conversion many bytes at a time.
        p = strchrnul(p, '%');
        out.append(literal, size_t(p - literal));
        if (!*p)
            break;
        ++p; // the '%'
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // The plain conversions that make up most of the writers' lines
        // ("%d", "%u", "%s", "%.2f" ...) go straight in; the general road
        // below gives the same text for them. A '-' with no width to fill
        // and an `l` on an integer (dropped below too) change nothing.
        const char* plain = p;
        if (plain[0] == '-' && (plain[1] == 'd' || plain[1] == 'i' || plain[1] == 'u' ||
                                plain[1] == 's' || plain[1] == 'l'))
            ++plain;
        if (plain[0] == 'l' && (plain[1] == 'd' || plain[1] == 'i' || plain[1] == 'u'))
            ++plain;
        if (*plain == 'd' || *plain == 'i' || *plain == 'u' || (*plain == 's' && plain[-1] != 'l'))
            p = plain;
        if (*p == 'd' || *p == 'i') {
            const int value = va_arg(args, int);
            char digits[16];
            char* first = digits + 1;
            char* end = std::to_chars(first, digits + sizeof digits,
                                      value < 0 ? 0u - unsigned(value) : unsigned(value))
                            .ptr;
            if (value < 0)
                *--first = '-';
            out.append(first, size_t(end - first));
            ++p;
            continue;
        }
        if (*p == 'u') {
            char digits[16];
            char* end = std::to_chars(digits, digits + sizeof digits, va_arg(args, unsigned)).ptr;
            out.append(digits, size_t(end - digits));
            ++p;
            continue;
        }
        if (*p == 's') {
            const char* text = va_arg(args, const char*);
            out.append(text ? text : "(null)");
            ++p;
            continue;
        }
        if (p[0] == '.' && p[1] >= '0' && p[1] <= '9' && p[2] == 'f' && decimalPointChecked) {
            if (!AppendFixed(out, va_arg(args, double), p[1] - '0'))
                return false;
            p += 3;
            continue;
        }
        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == ' ')
                spec.space = true;
            else if (*p == '#')
                spec.alternate = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (*p == '*') {
            int width = va_arg(args, int);
            if (width < 0) {
                spec.left = true;
                width = width == INT_MIN ? INT_MAX : -width;
            }
            spec.width = width;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') {
                if (spec.width > 100000)
                    return false;
                spec.width = spec.width * 10 + (*p++ - '0');
            }
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                int precision = va_arg(args, int);
                spec.precision = precision < 0 ? -1 : precision;
                ++p;
            } else {
                spec.precision = 0;
                while (*p >= '0' && *p <= '9') {
                    if (spec.precision > 100000)
                        return false;
                    spec.precision = spec.precision * 10 + (*p++ - '0');
                }
            }
        }
        if (spec.width > 100000 || spec.precision > 100000)
            return false;
        // `l` on an integer conversion is dropped (LONG is 32 bits in the
        // model); `ll` is 64 bits; `l` on a floating conversion means nothing.
        int longs = 0;
        while (*p == 'l' && longs < 2) {
            ++longs;
            ++p;
        }
        const char conversion = *p;
        if (!conversion)
            return false;
        ++p;
        switch (conversion) {
        case 'd':
        case 'i': {
            long long value = longs == 2 ? va_arg(args, long long) : va_arg(args, int);
            unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                     : static_cast<unsigned long long>(value);
            EmitInteger(out, spec, conversion, magnitude, value < 0);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            unsigned long long value =
                longs == 2 ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
            EmitInteger(out, spec, conversion, value, false);
            break;
        }
        case 'c': {
            if (longs == 2)
                return false;
            char ch = char(static_cast<unsigned char>(va_arg(args, int)));
            Emit(out, spec, "", 0, std::string_view(&ch, 1), false);
            break;
        }
        case 's': {
            if (longs != 0)
                return false;
            const char* text = va_arg(args, const char*);
            std::string_view view;
            if (!text) {
                // As the C library prints a null string.
                view = spec.precision < 0 || spec.precision >= 6 ? "(null)" : "";
            } else {
                size_t length =
                    spec.precision < 0 ? std::strlen(text) : strnlen(text, size_t(spec.precision));
                view = std::string_view(text, length);
            }
            Emit(out, spec, "", 0, view, false);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            if (longs == 2 || spec.alternate)
                return false;
            if (!decimalPointChecked) {
                const char* point = nl_langinfo(RADIXCHAR);
                if (!point || std::strcmp(point, ".") != 0)
                    return false;
                decimalPointChecked = true;
            }
            if (!EmitFloating(out, spec, conversion, va_arg(args, double)))
                return false;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// The common conversions into `out`; false, with `out` as it was, when the
// C library must do it.
bool TryFormatCommon(std::string& out, const char* format, va_list args, bool periodAlways) {
    const size_t start = out.size();
    va_list copy;
    va_copy(copy, args);
    const bool done = FormatCommon(out, format, copy, periodAlways);
    va_end(copy);
    if (!done)
        out.resize(start);
    return done;
}

} // namespace

void FormatInto(std::string& out, const char* format, va_list args) {
    if (!format || TryFormatCommon(out, format, args, false))
        return;
    std::string narrowed;
    if (NeedsNarrowing(format)) {
        narrowed = NarrowLongConversions(format);
        format = narrowed.c_str();
    }
    char stackBuffer[512];
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    if (needed < 0)
        return;
    if (size_t(needed) < sizeof stackBuffer) {
        out.append(stackBuffer, size_t(needed));
        return;
    }
    size_t oldSize = out.size();
    out.resize(oldSize + size_t(needed) + 1);
    std::vsnprintf(out.data() + oldSize, size_t(needed) + 1, format, args);
    out.resize(oldSize + size_t(needed));
}

void AppendFormatRaw(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatInto(out, format, args);
    va_end(args);
}

void AppendFormatC(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (format && !TryFormatCommon(out, format, args, true)) {
        ScopedCNumericLocale periodLocale;
        FormatInto(out, format, args);
    }
    va_end(args);
}

} // namespace qel::detail

namespace {

// The values the digits cannot be told from directly, apart from the common
// road so that it sets up no string.
[[gnu::noinline]] char* FormatFixedExactly(char* first, char* last, double value, int precision) {
    std::string text;
    AppendFixedC(text, value, precision);
    if (size_t(last - first) < text.size())
        return nullptr;
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

} // namespace

char* qel::detail::FormatFixedCOutOfLine(char* first, char* last, double value, int precision) {
    if (size_t(last - first) >= kFixedDirectRoom)
        if (char* end = qel::detail::FixedDirect(first, value, precision))
            return end;
    return FormatFixedExactly(first, last, value, precision);
}

void AppendFixedC(std::string& out, double value, int precision) {
    // What the formatter cannot convert (a precision past its buffer) it
    // leaves to the C library; so does this.
    if (precision < 0 || !qel::detail::AppendFixed(out, value, precision))
        qel::detail::AppendFormatC(out, "%.*f", precision < 0 ? 6 : precision, value);
}

int CompareNoCaseAscii(const char* a, const char* b) {
    a = a ? a : "";
    b = b ? b : "";
    for (;; ++a, ++b) {
        int ca = (unsigned char)*a;
        int cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

char CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        throw CInvalidArgException();
    return m_text[size_t(index)];
}

void CString::SetAt(int index, char ch) {
    if (index < 0 || index >= GetLength())
        throw CInvalidArgException();
    m_text[size_t(index)] = ch;
}

int CString::Compare(const char* text) const {
    return std::strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const {
    return CompareNoCaseAscii(m_text.c_str(), text);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength() - std::max(first, 0));
}

CString CString::Mid(int first, int count) const {
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= GetLength())
        return CString();
    count = std::min(count, GetLength() - first);
    return CString(m_text.substr(size_t(first), size_t(count)));
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, size_t(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - size_t(count)));
}

CString CString::SpanIncluding(const char* charSet) const {
    size_t n = std::strspn(m_text.c_str(), charSet ? charSet : "");
    return CString(m_text.substr(0, n));
}

CString CString::SpanExcluding(const char* charSet) const {
    size_t n = std::strcspn(m_text.c_str(), charSet ? charSet : "");
    return CString(m_text.substr(0, n));
}

CString CString::Tokenize(const char* tokens, int& start) const {
    if (start < 0 || start >= GetLength() || !tokens) {
        start = -1;
        return CString();
    }
    if (!*tokens) {
        CString rest = Mid(start);
        start = GetLength();
        return rest;
    }
    const char* base = m_text.c_str();
    const char* p = base + start;
    p += std::strspn(p, tokens);
    if (!*p) {
        start = -1;
        return CString();
    }
    size_t length = std::strcspn(p, tokens);
    start = int(p - base + length) + (p[length] ? 1 : 0);
    return CString(std::string(p, length));
}

CString& CString::MakeUpper() {
    for (char& c : m_text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char oldChar, char newChar) {
    int count = 0;
    for (char& c : m_text) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText)
        return 0;
    std::string_view from(oldText);
    std::string_view to(newText ? newText : "");
    int count = 0;
    std::string result;
    size_t pos = 0;
    for (size_t hit; (hit = m_text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        result.append(m_text, pos, hit - pos);
        result.append(to);
        ++count;
    }
    if (count) {
        result.append(m_text, pos);
        m_text.swap(result);
    }
    return count;
}

int CString::Remove(char ch) {
    auto end = std::remove(m_text.begin(), m_text.end(), ch);
    int count = int(m_text.end() - end);
    m_text.erase(end, m_text.end());
    return count;
}

int CString::Insert(int index, char ch) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(size_t(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_text.insert(size_t(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_text.erase(size_t(index), size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

CString& CString::TrimLeft() {
    size_t n = 0;
    while (n < m_text.size() && IsSpace(m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char target) {
    size_t n = m_text.find_first_not_of(target);
    m_text.erase(0, n == std::string::npos ? m_text.size() : n);
    return *this;
}

CString& CString::TrimLeft(const char* targets) {
    size_t n = m_text.find_first_not_of(targets ? targets : "");
    m_text.erase(0, n == std::string::npos ? m_text.size() : n);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

CString& CString::TrimRight(char target) {
    size_t n = m_text.find_last_not_of(target);
    m_text.resize(n == std::string::npos ? 0 : n + 1);
    return *this;
}

CString& CString::TrimRight(const char* targets) {
    size_t n = m_text.find_last_not_of(targets ? targets : "");
    m_text.resize(n == std::string::npos ? 0 : n + 1);
    return *this;
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char target) {
    return TrimRight(target).TrimLeft(target);
}
CString& CString::Trim(const char* targets) {
    return TrimRight(targets).TrimLeft(targets);
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    size_t hit = m_text.find(ch, size_t(start));
    return hit == std::string::npos ? -1 : int(hit);
}

int CString::Find(const char* text, int start) const {
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t hit = m_text.find(text, size_t(start));
    return hit == std::string::npos ? -1 : int(hit);
}

int CString::ReverseFind(char ch) const {
    size_t hit = m_text.rfind(ch);
    return hit == std::string::npos ? -1 : int(hit);
}

int CString::FindOneOf(const char* charSet) const {
    size_t hit = m_text.find_first_of(charSet ? charSet : "");
    return hit == std::string::npos ? -1 : int(hit);
}

void CString::FormatV(const char* format, va_list args) {
    m_text.clear();
    qel::detail::FormatInto(m_text, format, args);
}

void CString::AppendFormatV(const char* format, va_list args) {
    qel::detail::FormatInto(m_text, format, args);
}

BOOL CString::LoadString(UINT id) {
    const char* text = StringTable::Find(id);
    if (!text)
        return FALSE;
    m_text = text;
    return TRUE;
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength())
        m_text.resize(size_t(minLength));
    return m_text.data();
}

char* CString::GetBufferSetLength(int length) {
    m_text.resize(size_t(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        newLength = int(std::strlen(m_text.c_str()));
    m_text.resize(size_t(std::min(newLength, GetLength())));
}
