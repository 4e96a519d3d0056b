// Numbers in published text use a period as the decimal separator whatever
// the user's locale. The process locale is left alone (the GUI toolkit sets
// it from the environment); these switch only the calling thread.
#pragma once

#include "platform/base/CString.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <string>
#include <type_traits>

// While alive, printf-style formatting on this thread uses the "C" numeric
// conventions; the thread's previous locale comes back afterwards.
class ScopedCNumericLocale {
public:
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
    locale_t m_previous;
};

// `value` as "%.*f" with `precision` writes it in the "C" locale, rounded
// the same way, into [first, last) without a terminating zero; returns the
// end of the text, or nullptr when it does not fit. No locale is consulted,
// so it suits long runs of numbers where printf would dominate.
char* FormatFixed(char* first, char* last, double value, int precision);

// "00" to "99" in order: the two digits of n (0..99) start at 2n. Writers
// of long runs of numbers put two digits at a time.
extern const char kDigitPairs[201];

// `tenths` / 10.0 as FormatFixed writes it, for precision 1 or more, from
// the integer's digits: an outline of whole tenths writes a million such
// numbers, and the general conversion costs hundreds of steps each.
char* FormatTenths(char* first, char* last, int64_t tenths, int precision);

// `value` appended to `out` as "%.*f" with `precision` writes it in the "C"
// numeric conventions, through the formatter's own conversion, so that a
// writer that puts its numbers one by one writes the same bytes as one that
// formats them (NaN and infinities included).
void AppendFixedC(std::string& out, double value, int precision);

// The same into [first, last) without a terminating zero: the end of the
// text, or nullptr when it does not fit. With kFixedDirectRoom bytes or
// more, the common values (finite, below 2^40 scaled, not a rounding tie)
// take no allocation.
inline constexpr size_t kFixedDirectRoom = 48;

// The digits of a whole number below 10 000 at `at`, two at a time; their
// end.
inline char* PutDigitsBelow10000(char* at, unsigned whole) {
    if (whole < 10) {
        *at = char('0' + whole);
        return at + 1;
    }
    if (whole < 100) {
        std::memcpy(at, kDigitPairs + 2 * whole, 2);
        return at + 2;
    }
    if (whole < 1000) {
        *at = char('0' + whole / 100);
        std::memcpy(at + 1, kDigitPairs + 2 * (whole % 100), 2);
        return at + 3;
    }
    std::memcpy(at, kDigitPairs + 2 * (whole / 100), 2);
    std::memcpy(at + 2, kDigitPairs + 2 * (whole % 100), 2);
    return at + 4;
}

namespace qel::detail {
// FormatFixedC for the values its inline road leaves.
char* FormatFixedCOutOfLine(char* first, char* last, double value, int precision);
} // namespace qel::detail

inline char* FormatFixedC(char* first, char* last, double value, int precision) {
    // Whole numbers below 10 000, most of a page's coordinates, sizes and
    // transform terms, are their digits and zeros, written without a call.
    if (size_t(last - first) >= kFixedDirectRoom && unsigned(precision) <= 9) {
        const double magnitude = std::fabs(value);
        if (magnitude < 10000) {
            const unsigned whole = unsigned(magnitude);
            if (double(whole) == magnitude) {
                char* at = first;
                if (std::signbit(value))
                    *at++ = '-';
                at = PutDigitsBelow10000(at, whole);
                if (precision > 0) {
                    *at = '.';
                    std::memcpy(at + 1, "000000000", 9);
                    at += 1 + precision;
                }
                return at;
            }
        }
    }
    return qel::detail::FormatFixedCOutOfLine(first, last, value, precision);
}

// CString::Format in the "C" numeric locale.
template <typename... Args> CString FormatC(const char* format, const Args&... args) {
    std::string text;
    qel::detail::AppendFormatC(text, format, qel::detail::FormatArg(args)...);
    return CString(std::move(text));
}

// The value of one hexadecimal digit of either case, or -1 for any other
// character; readers of escapes and stored bytes test for -1.
constexpr int HexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}
