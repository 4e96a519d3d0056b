#include "platform/base/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Switches this thread to a comma-decimal locale for the test's duration.
class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
        if (!m_comma)
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
        m_previous = uselocale(m_comma);
    }
    void TearDown() override {
        if (!m_comma)
            return;
        uselocale(m_previous);
        freelocale(m_comma);
    }
    locale_t m_comma = nullptr;
    locale_t m_previous = nullptr;
};

} // namespace

TEST_F(CommaLocaleTest, FormatCUsesAPeriodWhateverTheThreadLocale) {
    CString local;
    local.Format("%.4f", 1.5);
    ASSERT_EQ(local, "1,5000") << "the locale switch did not take effect";
    EXPECT_EQ(FormatC("%.4f|%.1f|%g", 1.5, -0.25, 2.5), "1.5000|-0.2|2.5");
}

TEST_F(CommaLocaleTest, ScopeRestoresTheThreadLocale) {
    {
        ScopedCNumericLocale scope;
        CString inside;
        inside.Format("%.1f", 0.5);
        EXPECT_EQ(inside, "0.5");
    }
    CString after;
    after.Format("%.1f", 0.5);
    EXPECT_EQ(after, "0,5");
}

TEST(FormatFixedTest, MatchesPrintfForAwkwardValues) {
    const double values[] = {0.0,       -0.0,          0.125,
                             0.375,     -0.125,        2.675,
                             1.005,     -1.005,        0.005,
                             -0.005,    0.5,           1.5,
                             2.5,       -2.5,          -12.3,
                             1234567.8, 0.045,         9.995,
                             99.995,    -99.995,       1e-300,
                             5e-324,    -1e-7,         1e300,
                             -1.7e308,  123456789.125, 4503599627370497.0,
                             1e22,      HUGE_VAL,      -HUGE_VAL,
                             NAN};
    for (const double value : values) {
        for (const int precision : {0, 1, 2, 3, 6}) {
            char text[512];
            char* end = FormatFixed(text, text + sizeof text, value, precision);
            ASSERT_NE(end, nullptr) << value;
            EXPECT_EQ(std::string(text, end), std::string(FormatC("%.*f", precision, value)))
                << "precision " << precision;
        }
    }
}

TEST(FormatFixedTest, AShortBufferGivesNullAndWritesNoEnd) {
    char text[4];
    EXPECT_EQ(FormatFixed(text, text + sizeof text, -12.345, 2), nullptr);
    char* end = FormatFixed(text, text + sizeof text, -1.25, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(text, end), "-1.2");
}

TEST(FormatFixedTest, TenthsMatchPrintf) {
    const int64_t values[] = {0,
                              1,
                              -1,
                              5,
                              -5,
                              9,
                              -9,
                              10,
                              -10,
                              15,
                              -15,
                              25,
                              -25,
                              12345,
                              -12345,
                              99999,
                              -99999,
                              999999999999,
                              -999999999999,
                              1000000000000,
                              -1000000000001,
                              4503599627370497,
                              INT64_MAX,
                              INT64_MIN};
    for (const int64_t value : values) {
        for (const int precision : {1, 2, 3}) {
            char fast[64];
            char* fastEnd = FormatTenths(fast, fast + sizeof fast, value, precision);
            ASSERT_NE(fastEnd, nullptr) << value;
            EXPECT_EQ(std::string(fast, fastEnd),
                      std::string(FormatC("%.*f", precision, double(value) / 10.0)))
                << value << " precision " << precision;
        }
    }
    char tiny[4];
    EXPECT_EQ(FormatTenths(tiny, tiny + sizeof tiny, -125, 2), nullptr);
}

// Every digit count of the whole part, both signs, and the edges of the
// buffer: the text and its length match printf's exactly.
TEST(FormatFixedTest, TenthsMatchPrintfAcrossDigitCounts) {
    std::vector<int64_t> values;
    for (int64_t value = -2000; value <= 2000; ++value)
        values.push_back(value);
    for (int64_t power = 10; power <= 1'000'000'000'000; power *= 10) {
        for (const int64_t near : {power - 1, power, power + 1, power * 7 + 3})
            values.insert(values.end(), {near, -near});
    }
    for (const int64_t value : values) {
        for (const int precision : {1, 2, 4}) {
            const std::string expected(FormatC("%.*f", precision, double(value) / 10.0));
            char text[64];
            char* end = FormatTenths(text, text + expected.size(), value, precision);
            ASSERT_NE(end, nullptr) << value;
            EXPECT_EQ(std::string(text, end), expected) << value << " precision " << precision;
            EXPECT_EQ(FormatTenths(text, text + expected.size() - 1, value, precision), nullptr)
                << value;
        }
    }
}
