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

constexpr char kDigitPairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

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

namespace qel::detail {

bool FormatQuick(std::string& out, const char* format, const QuickArg* args, size_t count) {
    // Beyond these the general formatter answers.
    constexpr int kMaxWidth = 1024;
    constexpr int kMaxPrecision = 40;
    size_t next = 0;
    for (const char* at = format; *at;) {
        if (*at != '%') {
            const char* start = at;
            while (*at && *at != '%')
                ++at;
            out.append(start, size_t(at - start));
            continue;
        }
        ++at;
        if (*at == '%') {
            out += '%';
            ++at;
            continue;
        }
        const bool left = *at == '-';
        if (left)
            ++at;
        int width = 0;
        while (*at >= '0' && *at <= '9') {
            // A leading zero is the zero-padding flag.
            if (width == 0 && *at == '0')
                return false;
            width = width * 10 + (*at++ - '0');
            if (width > kMaxWidth)
                return false;
        }
        int precision = -1;
        if (*at == '.') {
            ++at;
            precision = 0;
            while (*at >= '0' && *at <= '9') {
                precision = precision * 10 + (*at++ - '0');
                if (precision > kMaxPrecision)
                    return false;
            }
        }
        const char conversion = *at;
        if (conversion == '\0' || next >= count)
            return false;
        ++at;
        const QuickArg& arg = args[next++];
        char buffer[512];
        const char* text = buffer;
        size_t length = 0;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u': {
            // printf takes 32 bits for these, whatever was passed.
            if (arg.kind != QuickArg::kInteger || precision >= 0)
                return false;
            const std::to_chars_result result =
                conversion == 'u'
                    ? std::to_chars(buffer, buffer + sizeof buffer, uint32_t(arg.bits))
                    : std::to_chars(buffer, buffer + sizeof buffer, int32_t(uint32_t(arg.bits)));
            length = size_t(result.ptr - buffer);
            break;
        }
        case 'f': {
            if (arg.kind != QuickArg::kFloating || !std::isfinite(arg.floating))
                return false;
            char* end = FormatFixed(buffer, buffer + sizeof buffer, arg.floating,
                                    precision < 0 ? 6 : precision);
            if (!end)
                return false;
            length = size_t(end - buffer);
            break;
        }
        case 's':
            if (arg.kind != QuickArg::kText || precision >= 0)
                return false;
            text = arg.text;
            length = std::strlen(text);
            break;
        default:
            return false;
        }
        const size_t padding = size_t(width) > length ? size_t(width) - length : 0;
        if (!left)
            out.append(padding, ' ');
        out.append(text, length);
        if (left)
            out.append(padding, ' ');
    }
    return true;
}

} // namespace qel::detail
