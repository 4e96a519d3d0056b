/*
 * Turns one LIST line into an entry, choosing the reader by the first character: '+' means EPLF, a
 * UNIX file-type character a long listing, and otherwise a semicolon selects MultiNet and a
 * leading digit MS-DOS. The readers walk the line by index and length, needing no terminator, and
 * fill the entry as they go, so a line rejected halfway leaves partial fields that ParseListLineAt
 * wipes. Names and ids stay pointers into the caller's line, which must outlive the entry. Numbers
 * and dates are clamped before they are multiplied. Only the UNIX reader needs the clock, to
 * supply a missing year.
 */
#include "publish/upload/ListParser.h"

#include <cstring>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kGuessWindowDays = 350;
// Bounds digits so that a hostile line cannot overflow the sums.
constexpr int64_t kLargestNumber = int64_t(1) << 52;

// The decimal number the digits of the field make; other characters count
// as 0, as the listing parsers have always read them.
int64_t FieldNumber(const char* text, int length) {
    int64_t result = 0;
    for (int i = 0; i < length; ++i) {
        // A foreign character still takes up a decimal place, so "1,5" reads as 105; callers have
        // to cut the field exactly.
        const int digit = text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0;
        result = result * 10 + digit;
        // Clamping at each digit keeps the next multiplication by ten within 64 bits; a longer run
        // of digits stays pinned at the limit.
        if (result > kLargestNumber)
            result = kLargestNumber;
    }
    return result;
}

int64_t CurrentYear(std::time_t now) {
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return int64_t(utc.tm_year) + 1900;
}

// Calendar fields of a hostile line are bounded so that the second counts
// stay far inside 64 bits.
constexpr int64_t kLargestDateField = 10000000;

int64_t Bounded(int64_t value) {
    return value < -kLargestDateField ? -kLargestDateField
                                      : (value > kLargestDateField ? kLargestDateField : value);
}

int64_t TimeOfDay(int64_t hour, int64_t minute) {
    return Bounded(hour) * 3600 + Bounded(minute) * 60;
}

// Reads a fact only when its comma is reached, with `start` on the fact's first character. In
// "+s1024,r,\tfile" the comma at index 6 closes "s1024" and gives size 1024, the next sets
// tryRetr, and the tab makes the rest the name. Without a tab there is no name and the line is
// rejected.
int ParseEplf(ParsedListEntry& entry, const char* line, int length) {
    int start = 1;
    for (int j = 1; j < length; ++j) {
        if (line[j] == '\t') {
            entry.name = line + j + 1;
            entry.nameLength = length - j - 1;
            return 1;
        }
        if (line[j] != ',')
            continue;
        // An empty fact leaves `start` on the comma itself, which falls to the default, so the
        // lengths computed below are never negative.
        switch (line[start]) {
        case '/':
            entry.tryCwd = 1;
            break;
        case 'r':
            entry.tryRetr = 1;
            break;
        case 's':
            entry.sizeKind = kListSizeBinary;
            entry.size = FieldNumber(line + start + 1, j - start - 1);
            break;
        case 'm':
            entry.timeKind = kListTimeLocal;
            entry.time = FieldNumber(line + start + 1, j - start - 1);
            break;
        case 'i':
            entry.idKind = kListIdFull;
            entry.id = line + start + 1;
            entry.idLength = j - start - 1;
            break;
        default:
            break;
        }
        start = j + 1;
    }
    return 0;
}

// A state machine in which `state` tells what the field just closed means. In "-rw-r--r-- 1 bob
// users 1024 Jan 5 12:30 a.txt" the states run through links and owner, take "users" as a size of
// 0, replace it by 1024, then read month, day and time. Block, character, pipe and socket entries
// are recognised too, but get neither tryCwd nor tryRetr.
int ParseUnix(ParsedListEntry& entry, const char* line, int length, std::time_t now) {
    entry.tryCwd = line[0] == 'd' || line[0] == 'l';
    entry.tryRetr = line[0] == '-' || line[0] == 'l';
    enum State { kPermissions = 1, kLinks, kOwner, kSize, kSizeOrMonth, kDay, kTimeOrYear, kName };
    int state = kPermissions;
    int64_t size = 0;
    int month = 0;
    int64_t day = 0;
    int fieldStart = 0;
    for (int j = 1; j < length; ++j) {
        // Only the first blank after a field closes it, so runs of padding between columns count
        // once.
        if (line[j] != ' ' || line[j - 1] == ' ')
            continue;
        const char* field = line + fieldStart;
        const int fieldLength = j - fieldStart;
        switch (state) {
        case kPermissions:
            state = kLinks;
            break;
        case kLinks:
            // NetPresenz writes "folder" or "fileNN" here and no owner.
            state = fieldLength == 6 && field[0] == 'f' ? kSize : kOwner;
            break;
        case kOwner:
            state = kSize;
            break;
        case kSize:
            size = FieldNumber(field, fieldLength);
            state = kSizeOrMonth;
            break;
        // The group column is optional, so the size is whichever field came last before a month
        // name; each field that is no month overwrites the previous guess.
        case kSizeOrMonth:
            month = MonthIndex(field, fieldLength);
            if (month >= 0)
                state = kDay;
            else
                size = FieldNumber(field, fieldLength);
            break;
        case kDay:
            day = FieldNumber(field, fieldLength);
            state = kTimeOrYear;
            break;
        case kTimeOrYear:
            // A colon means a time of day without a year, so the year is guessed and the time
            // added to that midnight. Four or more characters without one are taken as the year,
            // which leaves the time known only to the day.
            if (fieldLength == 4 && field[1] == ':') {
                entry.timeKind = kListTimeRemoteMinute;
                entry.time = GuessYearTime(month, int(day), now) +
                             TimeOfDay(FieldNumber(field, 1), FieldNumber(field + 2, 2));
            } else if (fieldLength == 5 && field[2] == ':') {
                entry.timeKind = kListTimeRemoteMinute;
                entry.time = GuessYearTime(month, int(day), now) +
                             TimeOfDay(FieldNumber(field, 2), FieldNumber(field + 3, 2));
            } else if (fieldLength >= 4) {
                entry.timeKind = kListTimeRemoteDay;
                entry.time = DaysToSeconds(FieldNumber(field, fieldLength), month, day);
            } else {
                return 0;
            }
            // Exactly one blank is stepped over, so further leading blanks stay in the name; the
            // NetWare test below relies on that. Later blanks inside the name reach the default
            // case and change nothing.
            entry.name = line + j + 1;
            entry.nameLength = length - j - 1;
            state = kName;
            break;
        default:
            break;
        }
        fieldStart = j + 1;
        while (fieldStart < length && line[fieldStart] == ' ')
            ++fieldStart;
    }
    if (state != kName)
        return 0;
    entry.sizeKind = kListSizeBinary;
    entry.size = size;
    if (line[0] == 'l')
        for (int i = 0; i + 3 < entry.nameLength; ++i)
            if (std::memcmp(entry.name + i, " -> ", 4) == 0) {
                // Keeps the link's own name and drops its target: "www -> public_html" ends with
                // nameLength 3.
                entry.nameLength = i;
                break;
            }
    // NetWare pads its names with three blanks.
    if ((line[1] == ' ' || line[1] == '[') && entry.nameLength > 3 &&
        std::memcmp(entry.name, "   ", 3) == 0) {
        entry.name += 3;
        entry.nameLength -= 3;
    }
    return 1;
}

// Moves `at` past characters while `keep` holds; false at the line's end.
template <typename Keep> bool Skip(const char* line, int length, int& at, Keep keep) {
    // The character is read before the bound is checked, so `at` must be below `length` on entry.
    // After a false return it equals `length` and must not be used to read.
    while (keep(line[at]))
        if (++at == length)
            return false;
    return true;
}

int ParseMultiNet(ParsedListEntry& entry, const char* line, int length, int semicolon) {
    entry.name = line;
    entry.nameLength = semicolon;
    // "DOCS.DIR;1" has its semicolon at 8 and becomes the folder "DOCS". Requiring more than 4
    // keeps at least one character of name.
    if (semicolon > 4 && std::memcmp(line + semicolon - 4, ".DIR", 4) == 0) {
        entry.nameLength -= 4;
        entry.tryCwd = 1;
    }
    entry.tryRetr = !entry.tryCwd;
    auto blank = [](char c) { return c == ' '; };
    auto notBlank = [](char c) { return c != ' '; };
    int i = semicolon;
    // Steps over the version and the column after it to reach the date; that column is not read,
    // so sizeKind stays unknown.
    if (!Skip(line, length, i, notBlank) || !Skip(line, length, i, blank) ||
        !Skip(line, length, i, notBlank) || !Skip(line, length, i, blank))
        return 0;
    int j = i;
    if (!Skip(line, length, j, [](char c) { return c != '-'; }))
        return 0;
    const int64_t day = FieldNumber(line + i, j - i);
    if (!Skip(line, length, j, [](char c) { return c == '-'; }))
        return 0;
    i = j;
    if (!Skip(line, length, j, [](char c) { return c != '-'; }))
        return 0;
    const int month = MonthIndex(line + i, j - i);
    if (month < 0 || !Skip(line, length, j, [](char c) { return c == '-'; }))
        return 0;
    i = j;
    if (!Skip(line, length, j, notBlank))
        return 0;
    const int64_t year = FieldNumber(line + i, j - i);
    if (!Skip(line, length, j, blank))
        return 0;
    i = j;
    if (!Skip(line, length, j, [](char c) { return c != ':'; }))
        return 0;
    const int64_t hour = FieldNumber(line + i, j - i);
    if (!Skip(line, length, j, [](char c) { return c == ':'; }))
        return 0;
    i = j;
    // Seconds after a second colon are left unread. Something must follow the minute, since Skip
    // fails at the line's end.
    if (!Skip(line, length, j, [](char c) { return c != ':' && c != ' '; }))
        return 0;
    const int64_t minute = FieldNumber(line + i, j - i);
    entry.timeKind = kListTimeRemoteMinute;
    entry.time = DaysToSeconds(year, month, day) + TimeOfDay(hour, minute);
    return 1;
}

// Reads "03-15-21  02:30PM  4096 a.txt" as month 2, day 15, year 2021, 14:30, size 4096 and name
// "a.txt". Each advance checks for the line's end before the next character is read.
int ParseMsDos(ParsedListEntry& entry, const char* line, int length) {
    auto blank = [](char c) { return c == ' '; };
    auto notBlank = [](char c) { return c != ' '; };
    auto notHyphen = [](char c) { return c != '-'; };
    auto hyphen = [](char c) { return c == '-'; };
    int i = 0;
    int j = 0;
    if (!Skip(line, length, j, notHyphen))
        return 0;
    const int64_t month = FieldNumber(line + i, j - i) - 1;
    if (!Skip(line, length, j, hyphen))
        return 0;
    i = j;
    if (!Skip(line, length, j, notHyphen))
        return 0;
    const int64_t day = FieldNumber(line + i, j - i);
    if (!Skip(line, length, j, hyphen))
        return 0;
    i = j;
    if (!Skip(line, length, j, notBlank))
        return 0;
    int64_t year = FieldNumber(line + i, j - i);
    // The order of the two tests matters: 21 becomes 2021 and passes the second, 99 becomes 1999,
    // and a four-digit year is left as it is.
    if (year < 50)
        year += 2000;
    if (year < 1000)
        year += 1900;
    if (!Skip(line, length, j, blank))
        return 0;
    i = j;
    if (!Skip(line, length, j, [](char c) { return c != ':'; }))
        return 0;
    int64_t hour = FieldNumber(line + i, j - i);
    if (!Skip(line, length, j, [](char c) { return c == ':'; }))
        return 0;
    i = j;
    if (!Skip(line, length, j, [](char c) { return c != 'A' && c != 'P'; }))
        return 0;
    const int64_t minute = FieldNumber(line + i, j - i);
    // Twelve must become 0 before the PM step adds 12, so that 12:10AM gives hour 0 and 12:10PM
    // hour 12.
    if (hour == 12)
        hour = 0;
    if (line[j] == 'A' && ++j == length)
        return 0;
    if (line[j] == 'P') {
        hour += 12;
        if (++j == length)
            return 0;
    }
    if (line[j] == 'M' && ++j == length)
        return 0;
    if (!Skip(line, length, j, blank))
        return 0;
    // A '<', as in "<DIR>", stands where a file has its size, and so decides between folder and
    // file.
    if (line[j] == '<') {
        entry.tryCwd = 1;
        if (!Skip(line, length, j, notBlank))
            return 0;
    } else {
        i = j;
        if (!Skip(line, length, j, notBlank))
            return 0;
        entry.size = FieldNumber(line + i, j - i);
        entry.sizeKind = kListSizeBinary;
        entry.tryRetr = 1;
    }
    if (!Skip(line, length, j, blank))
        return 0;
    entry.name = line + j;
    entry.nameLength = length - j;
    entry.timeKind = kListTimeRemoteMinute;
    entry.time = DaysToSeconds(year, month, day) + TimeOfDay(hour, minute);
    return 1;
}

} // namespace

int MonthIndex(const char* text, int length) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    if (length != 3)
        return -1;
    char lower[3];
    for (int i = 0; i < 3; ++i)
        lower[i] = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
    for (int month = 0; month < 12; ++month)
        if (std::memcmp(lower, kMonths[month], 3) == 0)
            return month;
    return -1;
}

int64_t DaysToSeconds(int64_t year, int64_t month, int64_t day) {
    // Days from the civil date, counting years from March so that the leap
    // day ends a year.
    year = Bounded(year);
    month = month < 0 ? 0 : (month > 11 ? 11 : month);
    day = Bounded(day);
    // January and February count as the last months of the previous March-based year.
    year -= month < 2;
    // Division truncates toward zero, so negative years are shifted first to round down; yearOfEra
    // then stays within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t shiftedMonth = month < 2 ? month + 10 : month - 2;
    // The fraction gives the days before a month counted from March: April (1) gives 31, May (2)
    // gives 61. The day is not checked against the month, so 30 February runs on into March.
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years hold 146097 days, and 719468 is the day number of 1 January 1970 in this count,
    // which therefore yields 0.
    return (era * 146097 + dayOfEra - 719468) * kSecondsPerDay;
}

int64_t GuessYearTime(int month, int day, std::time_t now) {
    const int64_t current = CurrentYear(now);
    for (int64_t year = current - 1; year < current + 100; ++year) {
        const int64_t time = DaysToSeconds(year, month, day);
        // On 10 June 2024, "Jul 1" is 345 days back in 2023 and is accepted, while "Jun 20" would
        // be 356 days back and so falls in 2024, ten days ahead. Future dates give a negative
        // difference and pass.
        if (int64_t(now) - time < kGuessWindowDays * kSecondsPerDay)
            return time;
    }
    return 0;
}

int ParseListLineAt(ParsedListEntry* entry, const char* line, int length, std::time_t now) {
    *entry = ParsedListEntry{};
    // The readers look at line[1] and Skip reads before checking its bound, so shorter lines must
    // stop here.
    if (!line || length < 2)
        return 0;
    int recognised = 0;
    switch (line[0]) {
    case '+':
        recognised = ParseEplf(*entry, line, length);
        break;
    case 'b':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's':
    case '-':
        recognised = ParseUnix(*entry, line, length, now);
        break;
    default:
        // The semicolon is tested before the digit, so a MultiNet name such as "1.TXT;1" is not
        // taken for an MS-DOS date.
        if (const void* semicolon = std::memchr(line, ';', size_t(length)))
            recognised = ParseMultiNet(*entry, line, length,
                                       int(static_cast<const char*>(semicolon) - line));
        else if (line[0] >= '0' && line[0] <= '9')
            recognised = ParseMsDos(*entry, line, length);
        break;
    }
    if (!recognised)
        *entry = ParsedListEntry{};
    return recognised;
}

int ParseListLine(ParsedListEntry* entry, const char* line, int length) {
    return ParseListLineAt(entry, line, length, std::time(nullptr));
}
