// The date dialog's list and its remembered position: the C locale's forms
// for a fixed day, repeated texts listed once, the list sorted by text, and
// the stored position made usable (negative, beyond the list) for Ctrl+D.
#include "app/editors/text/DateChoices.h"

#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tuesday 9 March 2021, 14:05:07.
std::tm Day() {
    std::tm day{};
    day.tm_year = 121;
    day.tm_mon = 2;
    day.tm_mday = 9;
    day.tm_wday = 2;
    day.tm_yday = 67;
    day.tm_hour = 14;
    day.tm_min = 5;
    day.tm_sec = 7;
    return day;
}

class DateChoicesTest : public ModelSettingsTest {
protected:
    ScopedEnvironment m_all{"LC_ALL", nullptr};
    ScopedEnvironment m_time{"LC_TIME", "C.UTF-8"};
};

TEST_F(DateChoicesTest, TheCLocalesFormsGiveTheDayOnceEachSorted) {
    const std::vector<std::string> formats = LocaleDateTimeFormats();
    EXPECT_EQ(formats, (std::vector<std::string>{"%m/%d/%y", "%A, %d %B %Y", "%a %b %e %H:%M:%S %Y",
                                                 "%H:%M:%S", "%I:%M:%S %p"}));
    EXPECT_EQ(DateEntries(formats, Day()),
              (std::vector<std::string>{"02:05:07 PM", "03/09/21", "14:05:07",
                                        "Tue Mar  9 14:05:07 2021", "Tuesday, 09 March 2021"}));
}

TEST_F(DateChoicesTest, RepeatedAndEmptyTextsAreLeftOutAndCaseIsIgnoredInTheOrder) {
    const struct {
        std::vector<std::string> formats;
        std::vector<std::string> entries;
    } cases[] = {
        // A short and a long form that give the same text: listed once.
        {{"%d.%m.%Y", "%d.%m.%Y", "%H:%M"}, {"09.03.2021", "14:05"}},
        {{"%p", "%Y", "%%"}, {"%", "2021", "PM"}},
        // Letters sort alike in either case; the exact text breaks a tie.
        {{"%B", "a", "Z", "mar"}, {"a", "mar", "March", "Z"}},
        {{""}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateEntries(c.formats, Day()), c.entries) << c.formats.front();
}

TEST_F(DateChoicesTest, TheStoredPositionIsUsedAsAPositionAndMadeUsable) {
    const std::vector<std::string> entries = {"a", "b", "c"};
    const struct {
        int stored;
        int usable;
        std::string quick;
    } cases[] = {{0, 0, "a"}, {2, 2, "c"}, {3, 0, "a"}, {40, 0, "a"}, {-1, 0, "a"}, {-7, 0, "a"}};
    for (const auto& c : cases) {
        StoreDateIndex(c.stored);
        EXPECT_EQ(StoredDateIndex(), c.stored);
        EXPECT_EQ(UsableDateIndex(StoredDateIndex(), entries.size()), c.usable) << c.stored;
        EXPECT_EQ(QuickDateText(entries, StoredDateIndex()), c.quick) << c.stored;
    }
    EXPECT_EQ(QuickDateText({}, 0), "");
    EXPECT_EQ(GetProfileInt("Settings", "DateFormat", 99), UINT(-7)) << "kept as written";
}

TEST_F(DateChoicesTest, NothingStoredIsTheFirstEntry) {
    EXPECT_EQ(StoredDateIndex(), 0);
}

} // namespace
