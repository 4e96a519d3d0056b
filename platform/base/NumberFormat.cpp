#include "platform/base/NumberFormat.h"

#include <charconv>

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
