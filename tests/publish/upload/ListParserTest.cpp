// The LIST lines of the common FTP servers, read with a fixed clock.
#include "publish/upload/ListParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 2024-03-10 12:00:00 UTC.
constexpr std::time_t kNow = 1710072000;

int64_t At(int year, int month, int day, int hour = 0, int minute = 0) {
    return DaysToSeconds(year, month - 1, day) + hour * 3600 + minute * 60;
}

struct LineCase {
    const char* line;
    int recognised;
    const char* name;
    int tryCwd;
    int tryRetr;
    int sizeKind;
    int64_t size;
    int timeKind;
    int64_t time;
};

} // namespace

TEST(ListParser, LinesOfEachStyle) {
    const LineCase cases[] = {
        // UNIX: a time of day takes the year that puts the date less than
        // 350 days back (this year) ...
        {"drwxr-xr-x   2 user group  4096 Mar  5 14:22 docs", 1, "docs", 1, 0, 1, 4096, 2,
         At(2024, 3, 5, 14, 22)},
        // ... or last year, when this year's date would lie ahead of the window.
        {"-rw-r--r--   1 user group   10 Dec 20 10:00 late.txt", 1, "late.txt", 0, 1, 1, 10, 2,
         At(2023, 12, 20, 10, 0)},
        // Twenty days ahead is already last year's date: 346 days back.
        {"-rw-r--r--   1 user group   10 Mar 30 7:05 soon.txt", 1, "soon.txt", 0, 1, 1, 10, 2,
         At(2023, 3, 30, 7, 5)},
        // A four-digit year: known to the day; blanks inside the name stay.
        {"-rw-r--r--   1 user group 12345 Jan  2  2019 old file.txt", 1, "old file.txt", 0, 1, 1,
         12345, 3, At(2019, 1, 2)},
        // A link: its own name, both flags.
        {"lrwxrwxrwx   1 user group     7 MAR  1  2021 latest -> v1.2.3", 1, "latest", 1, 1, 1, 7,
         3, At(2021, 3, 1)},
        // NetPresenz (no owner field) and NetWare (three blanks before the name).
        {"drwxrwxr-x               folder        2 May 10  1996 network", 1, "network", 1, 0, 1, 2,
         3, At(1996, 5, 10)},
        {"d [R----F--] supervisor            512       Jan 16  2000    login", 1, "login", 1, 0, 1,
         512, 3, At(2000, 1, 16)},
        // MS-DOS: year 00 is 2000, 12 counts as 0 before PM adds 12.
        {"01-01-00  09:09PM       <DIR>          folder", 1, "folder", 1, 0, 0, 0, 2,
         At(2000, 1, 1, 21, 9)},
        {"04-27-00  12:09PM                  403 readme.txt", 1, "readme.txt", 0, 1, 1, 403, 2,
         At(2000, 4, 27, 12, 9)},
        {"11-05-97  12:30AM                   12 x.bin", 1, "x.bin", 0, 1, 1, 12, 2,
         At(1997, 11, 5, 0, 30)},
        // MultiNet / VMS: ".DIR" marks a folder and is cut off.
        {"CORE.DIR;1      1 8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)", 1, "CORE", 1, 0, 0, 0, 2,
         At(1996, 9, 8, 16, 9)},
        {"00README.TXT;1      2 30-DEC-1996 17:44 [SYSTEM] (RWED,RWED,RE,RE)", 1, "00README.TXT", 0,
         1, 0, 0, 2, At(1996, 12, 30, 17, 44)},
        // Not recognised.
        {"total 123", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"drwxr-xr-x   2 user group  4096", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"-rw-r--r--   1 user group 10 Foo 20 10:00 x", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"-rw-r--r--   1 user group 10 Mar 20 1 x", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"d", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"+i1,r,s9", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"12-xx", 0, nullptr, 0, 0, 0, 0, 0, 0},
        {"A.TXT;1 1 8-XYZ-1996 16:09", 0, nullptr, 0, 0, 0, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        ParsedListEntry entry;
        const int length = int(std::strlen(c.line));
        ASSERT_EQ(ParseListLineAt(&entry, c.line, length, kNow), c.recognised) << c.line;
        if (!c.recognised) {
            EXPECT_EQ(entry.name, nullptr) << c.line;
            EXPECT_EQ(entry.timeKind, 0) << c.line;
            continue;
        }
        EXPECT_EQ(std::string(entry.name, size_t(entry.nameLength)), c.name) << c.line;
        EXPECT_EQ(entry.tryCwd, c.tryCwd) << c.line;
        EXPECT_EQ(entry.tryRetr, c.tryRetr) << c.line;
        EXPECT_EQ(entry.sizeKind, c.sizeKind) << c.line;
        EXPECT_EQ(entry.size, c.size) << c.line;
        EXPECT_EQ(entry.timeKind, c.timeKind) << c.line;
        EXPECT_EQ(entry.time, c.time) << c.line;
    }
}

TEST(ListParser, EplfFactsAndIdentifier) {
    const std::string line = "+i8388621.48594,m825718503,r,s280,\tdjb.html";
    ParsedListEntry entry;
    ASSERT_EQ(ParseListLineAt(&entry, line.data(), int(line.size()), kNow), 1);
    EXPECT_EQ(std::string(entry.name, size_t(entry.nameLength)), "djb.html");
    EXPECT_EQ(entry.tryRetr, 1);
    EXPECT_EQ(entry.tryCwd, 0);
    EXPECT_EQ(entry.sizeKind, kListSizeBinary);
    EXPECT_EQ(entry.size, 280);
    EXPECT_EQ(entry.timeKind, kListTimeLocal);
    EXPECT_EQ(entry.time, 825718503);
    EXPECT_EQ(entry.idKind, kListIdFull);
    EXPECT_EQ(std::string(entry.id, size_t(entry.idLength)), "8388621.48594");

    const std::string folder = "+/,m825718503,\tpub";
    ASSERT_EQ(ParseListLineAt(&entry, folder.data(), int(folder.size()), kNow), 1);
    EXPECT_EQ(entry.tryCwd, 1);
    EXPECT_EQ(entry.sizeKind, kListSizeUnknown);
}

TEST(ListParser, CalendarHelpers) {
    EXPECT_EQ(DaysToSeconds(1970, 0, 1), 0);
    EXPECT_EQ(DaysToSeconds(2000, 2, 1) - DaysToSeconds(2000, 1, 28), 2 * 86400) << "leap year";
    EXPECT_EQ(DaysToSeconds(1900, 2, 1) - DaysToSeconds(1900, 1, 28), 86400) << "no leap day";
    EXPECT_EQ(DaysToSeconds(2024, 2, 10), 1710028800);
    struct MonthCase {
        const char* text;
        int index;
    } months[] = {{"jan", 0}, {"DEC", 11}, {"Sep", 8}, {"sept", -1}, {"ja", -1}, {"xyz", -1}};
    for (const MonthCase& m : months)
        EXPECT_EQ(MonthIndex(m.text, int(std::strlen(m.text))), m.index) << m.text;
    // From last year on, the first year whose date is less than 350 days back.
    EXPECT_EQ(GuessYearTime(2, 10, kNow), At(2024, 3, 10));
    EXPECT_EQ(GuessYearTime(3, 25, kNow), At(2023, 4, 25)) << "320 days back";
    EXPECT_EQ(GuessYearTime(2, 20, kNow), At(2024, 3, 20)) << "383 days back last year";
}
