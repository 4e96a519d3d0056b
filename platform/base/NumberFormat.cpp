#include "platform/base/NumberFormat.h"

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
