#include "model/output/OutputText.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

TEST(OutputText, TextGoesOutWholeOrTheWriteFails) {
    OutputCapture roomy;
    EXPECT_TRUE(WriteOutput(roomy.File(), "initGeo(1);\n"));
    EXPECT_TRUE(WriteOutput(roomy.File(), CString("<img>")));
    EXPECT_TRUE(WriteOutput(roomy.File(), ""));
    EXPECT_EQ(roomy.Text(), "initGeo(1);\n<img>");

    OutputCapture full(4);
    EXPECT_TRUE(WriteOutput(full.File(), "1234"));
    EXPECT_FALSE(WriteOutput(full.File(), "56789"));
    EXPECT_EQ(full.Text(), "1234");

    EXPECT_FALSE(WriteOutput(nullptr, "text"));
    EXPECT_FALSE(WriteOutputFormat(nullptr, "%d", 1));
}

TEST(OutputText, FormattedNumbersUseAPeriodWhateverTheThreadsLocale) {
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    locale_t previous = uselocale(german);
    OutputCapture output;
    EXPECT_TRUE(WriteOutputFormat(output.File(), "opacity:%2.2f;width:%d%%", 0.5, 12));
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(output.Text(), "opacity:0.50;width:12%");
}
