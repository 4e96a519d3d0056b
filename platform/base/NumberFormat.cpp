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
    const uint64_t magnitude = uint64_t(tenths < 0 ? -tenths : tenths);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude / 10).ptr;
    const size_t whole = size_t(end - digits);
    const size_t length = (tenths < 0 ? 1 : 0) + whole + 1 + size_t(precision);
    if (size_t(last - first) < length)
        return nullptr;
    char* out = first;
    if (tenths < 0)
        *out++ = '-';
    std::memcpy(out, digits, whole);
    out += whole;
    *out++ = '.';
    *out++ = char('0' + magnitude % 10);
    std::memset(out, '0', size_t(precision - 1));
    return out + precision - 1;
}
