// A comma-decimal numeric locale on the calling thread while it lives, as a
// user's German settings give: written numbers must keep their period
// whatever the thread's locale says.
#pragma once

#include <locale.h>

class CommaLocale {
public:
    CommaLocale() : m_locale(newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr))) {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~CommaLocale() {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False where the locale is not installed (scripts/deps.sh generates it);
    // the thread's locale is then left as it was.
    bool Available() const { return m_locale != locale_t(nullptr); }

private:
    locale_t m_locale;
    locale_t m_previous = locale_t(nullptr);
};
