// One line of an FTP server's LIST answer turned into a name, a kind, a size
// and a time. The line styles are those of the common servers: EPLF, UNIX
// long listings (also NetWare and NetPresenz), MultiNet/VMS and MS-DOS/NT.
#pragma once

#include <cstdint>
#include <ctime>

inline constexpr int kListSizeUnknown = 0;
inline constexpr int kListSizeBinary = 1;

inline constexpr int kListTimeUnknown = 0;
// A local time known to the second.
inline constexpr int kListTimeLocal = 1;
// A remote time known to the minute, and one known to the day.
inline constexpr int kListTimeRemoteMinute = 2;
inline constexpr int kListTimeRemoteDay = 3;

inline constexpr int kListIdUnknown = 0;
inline constexpr int kListIdFull = 1;

struct ParsedListEntry {
    // Points into the parsed line; not terminated.
    const char* name = nullptr;
    int nameLength = 0;
    // The entry may be a folder (folders and links), may be a file (files and links).
    int tryCwd = 0;
    int tryRetr = 0;
    int sizeKind = kListSizeUnknown;
    int64_t size = 0;
    int timeKind = kListTimeUnknown;
    // Seconds since 1 January 1970; remote times are taken as UTC.
    int64_t time = 0;
    int idKind = kListIdUnknown;
    const char* id = nullptr;
    int idLength = 0;
};

// Fills `entry` from one line without its line end; 1 when the line was
// recognised, 0 otherwise (all fields then zero). Lines of length 0 or 1 are
// never recognised.
int ParseListLine(ParsedListEntry* entry, const char* line, int length);
// The same with the clock given: a UNIX line dated with a time of day has no
// year, which is guessed from `now`.
int ParseListLineAt(ParsedListEntry* entry, const char* line, int length, std::time_t now);

// 0 .. 11 for "jan" .. "dec" in any case, -1 otherwise.
int MonthIndex(const char* text, int length);
// Seconds from 1 January 1970 to the day (month 0 .. 11) at 00:00 UTC.
int64_t DaysToSeconds(int64_t year, int64_t month, int64_t day);
// The date's midnight in the first year, from last year on, that lies less
// than 350 days before `now`.
int64_t GuessYearTime(int month, int day, std::time_t now);
