// What the date dialog offers: today's date and time written in each of the
// user's locale's formats (its short date, a long date from its day and
// month names, its date-and-time form, then its time forms), once each and
// sorted by text; and the remembered choice, a position in that list.
#pragma once

#include <ctime>
#include <string>
#include <vector>

inline constexpr const char* kDateFormatValue = "DateFormat";

// The locale's formats (strftime forms) in the order they are offered:
// dates first, then times. Empty forms are left out. The locale is the
// user's default one (LC_TIME from the environment).
std::vector<std::string> LocaleDateTimeFormats();
// Each form applied to `now` in the user's default locale; empty results
// and repeated texts left out; sorted as the list shows them.
std::vector<std::string> DateEntries(const std::vector<std::string>& formats, const std::tm& now);
// The stored position made usable for `count` entries: a negative one, or
// one not below the count, is 0.
int UsableDateIndex(int stored, size_t count);
// The remembered position ("DateFormat" in "Settings", default 0), as stored.
int StoredDateIndex();
// Remembers the position chosen with OK (-1 for none).
void StoreDateIndex(int index);
// What Ctrl+D inserts: the entry at the usable stored position, empty when
// there are no entries.
std::string QuickDateText(const std::vector<std::string>& entries, int stored);
