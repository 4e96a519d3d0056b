#include "platform/base/NumberFormat.h"

#include <charconv>
#include <cstring>

namespace {

locale_t CNumericLocale() {
    // Formatting reads only the numeric conventions, so the plain "C" locale
    // serves; it is made once and never freed.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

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
    uint64_t magnitude = uint64_t(tenths < 0 ? -tenths : tenths);
    // The digits from the last, tenths first, then the whole part.
    char digits[24];
    char* start = digits + sizeof digits;
    *--start = char('0' + magnitude % 10);
    *--start = '.';
    magnitude /= 10;
    do {
        *--start = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (tenths < 0)
        *--start = '-';
    const size_t length = size_t(digits + sizeof digits - start);
    if (size_t(last - first) < length + size_t(precision - 1))
        return nullptr;
    for (const char* from = start; from < digits + sizeof digits; ++from)
        *first++ = *from;
    for (int zero = 1; zero < precision; ++zero)
        *first++ = '0';
    return first;
}
