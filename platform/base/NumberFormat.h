// Numbers in published text use a period as the decimal separator whatever
// the user's locale. The process locale is left alone (the GUI toolkit sets
// it from the environment); these switch only the calling thread.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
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

// `tenths` / 10.0 as FormatFixed writes it, for precision 1 or more, from
// the integer's digits: an outline of whole tenths writes a million such
// numbers, and the general conversion costs hundreds of steps each.
char* FormatTenths(char* first, char* last, int64_t tenths, int precision);

namespace qel::detail {

// One argument of FormatC as the quick formatter sees it.
struct QuickArg {
    enum Kind { kNone, kText, kInteger, kFloating };
    Kind kind = kNone;
    const char* text = nullptr;
    uint64_t bits = 0; // an integer's two's complement bits
    double floating = 0;
};

inline QuickArg MakeQuickArg(const char* text) {
    return text ? QuickArg{QuickArg::kText, text, 0, 0} : QuickArg{};
}
inline QuickArg MakeQuickArg(char* text) {
    return MakeQuickArg(static_cast<const char*>(text));
}
template <typename T> QuickArg MakeQuickArg(T value) requires std::is_scalar_v<T> {
    if constexpr (std::is_integral_v<T>) {
        return QuickArg{QuickArg::kInteger, nullptr, uint64_t(value), 0};
    } else if constexpr (std::is_enum_v<T>) {
        return QuickArg{QuickArg::kInteger, nullptr,
                        uint64_t(static_cast<std::underlying_type_t<T>>(value)), 0};
    } else if constexpr (std::is_floating_point_v<T>) {
        return QuickArg{QuickArg::kFloating, nullptr, 0, double(value)};
    } else {
        return QuickArg{}; // other pointers take printf's road
    }
}

// Appends what printf in the "C" locale writes for the formats writers use
// most (%s, %d, %i, %u and %f with a width, the '-' flag and an %f
// precision), without its general machinery; false, with `out` to be
// thrown away, for anything else.
bool FormatQuick(std::string& out, const char* format, const QuickArg* args, size_t count);

} // namespace qel::detail

// CString::Format in the "C" numeric locale.
template <typename... Args> CString FormatC(const char* format, const Args&... args) {
    const qel::detail::QuickArg quick[] = {
        qel::detail::MakeQuickArg(qel::detail::FormatArg(args))..., qel::detail::QuickArg{}};
    std::string text;
    if (format && qel::detail::FormatQuick(text, format, quick, sizeof...(Args)))
        return CString(text.data(), int(text.size()));
    ScopedCNumericLocale scope;
    CString formatted;
    formatted.Format(format, args...);
    return formatted;
}
