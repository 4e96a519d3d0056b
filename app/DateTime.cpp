/*
 * Converts between time_t and the text form of a local date. Parsing runs from sscanf through the
 * two-digit year rule and a range check of each field to mktime; if a field had to be repaired,
 * the user is told and the computed time gives way to a null date.
 */
#include "app/DateTime.h"

#include "platform/ui/UserInterface.h"

#include <cstdio>

namespace {

constexpr const char* kStoredFormat = "%m/%d/%Y %H:%M:%S";
constexpr const char* kDamagedDate =
    "The date: '%s' is incorrectly formatted. A null date will be used";

// A field outside [minimum, maximum] is set to `repaired`; true when it was.
bool Repair(int& field, int minimum, int maximum, int repaired) {
    if (field >= minimum && field <= maximum)
        return false;
    field = repaired;
    return true;
}

} // namespace

BOOL ParseDateTime(const char* text, time_t& time) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!text ||
        std::sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second) < 6)
        return TRUE;
    // Runs before the range check, which would otherwise take 14 for a damaged year: 14 becomes
    // 2014, 50 becomes 1950, while 100 stays and is repaired.
    if (year >= 0 && year < 100)
        year += year < 50 ? 2000 : 1900;
    bool repaired = Repair(year, 1900, 2100, 2099);
    repaired |= Repair(month, 1, 12, 12);
    repaired |= Repair(day, 1, 31, 30);
    repaired |= Repair(hour, 0, 23, 23);
    repaired |= Repair(minute, 0, 59, 59);
    repaired |= Repair(second, 0, 59, 59);
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 03/07/2014 gives tm_year 114 and tm_mon 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1; // the system decides
    time = std::mktime(&local);
    if (!repaired)
        return TRUE;
    CString message;
    message.Format(kDamagedDate, text);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    time = 0;
    return FALSE;
}

BOOL FormatDateTime(time_t time, CString& text) {
    std::tm local{};
    ::localtime_r(&time, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, kStoredFormat, &local);
    text = buffer;
    return TRUE;
}
