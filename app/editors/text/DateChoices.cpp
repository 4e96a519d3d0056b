#include "app/editors/text/DateChoices.h"

#include "platform/base/CodePage.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace {

constexpr const char* kSettings = "Settings";
// As long as any date text the list holds.
constexpr size_t kEntryLimit = 256;

// The user's default locale for dates (LC_TIME of the environment), the C
// locale when the environment names none that is installed.
class UserTimeLocale {
public:
    UserTimeLocale() {
        m_locale = ::newlocale(LC_TIME_MASK, "", nullptr);
        if (!m_locale)
            m_locale = ::newlocale(LC_TIME_MASK, "C", nullptr);
    }
    ~UserTimeLocale() {
        if (m_locale)
            ::freelocale(m_locale);
    }
    UserTimeLocale(const UserTimeLocale&) = delete;
    UserTimeLocale& operator=(const UserTimeLocale&) = delete;
    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale = nullptr;
};

} // namespace

std::vector<std::string> LocaleDateTimeFormats() {
    const UserTimeLocale locale;
    std::vector<std::string> formats;
    auto add = [&formats](const char* form) {
        if (form && *form)
            formats.emplace_back(form);
    };
    add(::nl_langinfo_l(D_FMT, locale.Get()));
    // The long date: the day's and the month's names with the day and year.
    formats.emplace_back("%A, %d %B %Y");
    add(::nl_langinfo_l(D_T_FMT, locale.Get()));
    add(::nl_langinfo_l(T_FMT, locale.Get()));
    add(::nl_langinfo_l(T_FMT_AMPM, locale.Get()));
    return formats;
}

std::vector<std::string> DateEntries(const std::vector<std::string>& formats, const std::tm& now) {
    const UserTimeLocale locale;
    std::vector<std::string> entries;
    const bool utf8 = std::string(::nl_langinfo_l(CODESET, locale.Get())) == "UTF-8";
    for (const std::string& format : formats) {
        char buffer[kEntryLimit];
        const size_t length =
            ::strftime_l(buffer, sizeof buffer, format.c_str(), &now, locale.Get());
        if (length == 0)
            continue;
        // The locale writes its names in its own code set; the program's
        // texts are 8-bit.
        std::string entry(buffer, length);
        if (utf8)
            entry = Utf8ToAnsi(entry);
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(std::move(entry));
    }
    // As a sorted list box orders them: letters alike in either case.
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        const int folded = ::strcasecmp(a.c_str(), b.c_str());
        return folded != 0 ? folded < 0 : a < b;
    });
    return entries;
}

int UsableDateIndex(int stored, size_t count) {
    return stored < 0 || size_t(stored) >= count ? 0 : stored;
}

int StoredDateIndex() {
    return int(GetProfileInt(kSettings, kDateFormatValue, 0));
}

void StoreDateIndex(int index) {
    WriteProfileInt(kSettings, kDateFormatValue, index);
}

std::string QuickDateText(const std::vector<std::string>& entries, int stored) {
    if (entries.empty())
        return std::string();
    return entries[size_t(UsableDateIndex(stored, entries.size()))];
}
