#include "platform/base/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

locale_t CNumericLocale() {
    // Formatting reads only the numeric conventions, so the plain "C" locale
    // serves; it is made once and never freed.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

const char kDigitPairs[201] = "00010203040506070809"
                              "10111213141516171819"
                              "20212223242526272829"
                              "30313233343536373839"
                              "40414243444546474849"
                              "50515253545556575859"
                              "60616263646566676869"
                              "70717273747576777879"
                              "80818283848586878889"
                              "90919293949596979899";

ScopedCNumericLocale::ScopedCNumericLocale() : m_previous(uselocale(CNumericLocale())) {}

ScopedCNumericLocale::~ScopedCNumericLocale() {
    uselocale(m_previous);
}

char* FormatFixed(char* first, char* last, double value, int precision) {
    const std::to_chars_result result =
        std::to_chars(first, last, value, std::chars_format::fixed, precision);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

char* FormatTenths(char* first, char* last, int64_t tenths, int precision) {
    // Up to here the nearest double to tenths / 10 is far closer to it than
    // to any rounding boundary, so the digits of the integer are the text.
    constexpr int64_t kExactLimit = 1'000'000'000'000;
    if (precision < 1 || tenths > kExactLimit || tenths < -kExactLimit)
        return FormatFixed(first, last, double(tenths) / 10.0, precision);
    const bool negative = tenths < 0;
    const uint64_t magnitude = uint64_t(negative ? -tenths : tenths);
    const uint64_t whole = magnitude / 10;
    const char tenth = char('0' + magnitude % 10);
    int wholeDigits = 1;
    for (uint64_t bound = 10; whole >= bound; bound *= 10)
        ++wholeDigits;
    const size_t length = size_t(negative) + size_t(wholeDigits) + 1 + size_t(precision);
    if (size_t(last - first) < length)
        return nullptr;
    if (negative)
        *first++ = '-';
    // The whole part from its last digit, two at a time.
    char* digit = first + wholeDigits;
    uint64_t rest = whole;
    while (rest >= 100) {
        digit -= 2;
        std::memcpy(digit, kDigitPairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        digit -= 2;
        std::memcpy(digit, kDigitPairs + 2 * rest, 2);
    } else {
        *--digit = char('0' + rest);
    }
    first += wholeDigits;
    *first++ = '.';
    *first++ = tenth;
    // Two decimals, what outlines ask for, without a call to fill zeros.
    if (precision == 2) {
        *first++ = '0';
        return first;
    }
    for (int zero = 1; zero < precision; ++zero)
        *first++ = '0';
    return first;
}
