/*
 * Checks number-to-text writers against printf, byte for byte, over rounding ties, signs,
 * infinities, NaN and very large or tiny values. FormatC must give the "C" locale's text whatever
 * the thread's locale, so one fixture puts the thread in a comma-decimal locale first. The buffer
 * writers take a begin and an end pointer and return the end of the text, or null when it does not
 * fit. The tests therefore build strings from the two pointers and rely on no terminator. The
 * expected text comes either from snprintf or from FormatC, which has its own comparison with
 * snprintf here.
 */
#include "platform/base/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Switches this thread to a comma-decimal locale for the test's duration.
class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Yields null when the system lacks this locale. GTEST_SKIP then returns from SetUp, so
        // uselocale is not reached and the test body does not run.
        m_comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
        if (!m_comma)
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
        // uselocale changes the calling thread only and returns the locale it had, which TearDown
        // needs to put back.
        m_previous = uselocale(m_comma);
    }
    void TearDown() override {
        // TearDown runs even after SetUp skipped the test, and then there is no locale to restore
        // or free.
        if (!m_comma)
            return;
        // The thread must leave the locale before it is freed, since freeing one still in use is
        // undefined.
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
    // Proves the comma locale is active. Without this the next check would pass even if FormatC
    // simply followed the thread's locale.
    ASSERT_EQ(local, "1,5000") << "the locale switch did not take effect";
    // -0.25 lies exactly between -0.2 and -0.3, and the tie goes to the even digit, giving -0.2.
    EXPECT_EQ(FormatC("%.4f|%.1f|%g", 1.5, -0.25, 2.5), "1.5000|-0.2|2.5");
}

TEST_F(CommaLocaleTest, ScopeRestoresTheThreadLocale) {
    {
        ScopedCNumericLocale scope;
        CString inside;
        // CString::Format follows the thread's locale, so it shows what the scope changed: a
        // period inside the braces, the comma again after they close.
        inside.Format("%.1f", 0.5);
        EXPECT_EQ(inside, "0.5");
    }
    CString after;
    after.Format("%.1f", 0.5);
    EXPECT_EQ(after, "0,5");
}

TEST(FormatFixedTest, MatchesPrintfForAwkwardValues) {
    // Some of these are exact ties in binary and some only look like ties. 0.125 at two decimals
    // is a true tie and gives 0.12, while 2.675 is stored slightly below its decimal value and
    // gives 2.67. Negative zero must keep its sign.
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
            // Large enough for the longest case: -1.7e308 at six decimals takes a sign, 309
            // digits, a point and 6 decimals, 317 characters.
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
    // "-1.2" fills all four bytes, so an exact fit must succeed with no room left for a
    // terminator. The call before it needs six characters and must give null.
    char* end = FormatFixed(text, text + sizeof text, -1.25, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(text, end), "-1.2");
}

TEST(FormatFixedTest, TenthsMatchPrintf) {
    // Each integer counts tenths: 15 stands for 1.5 and -5 for -0.5, where the sign must survive
    // although the whole part is zero.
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
            // The reference is the double quotient, not the integer's digits with a point put in.
            // The two differ for huge values: INT64_MAX becomes 922337203685477632.0, because
            // doubles of that size are 128 apart.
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
    // Around each power of ten the whole part gains a digit: 99, 100 and 101 tenths are 9.9, 10.0
    // and 10.1. The fourth value, 703 here, puts mixed digits at a similar length.
    for (int64_t power = 10; power <= 1'000'000'000'000; power *= 10) {
        for (const int64_t near : {power - 1, power, power + 1, power * 7 + 3})
            values.insert(values.end(), {near, -near});
    }
    for (const int64_t value : values) {
        for (const int precision : {1, 2, 4}) {
            const std::string expected(FormatC("%.*f", precision, double(value) / 10.0));
            char text[64];
            // The buffer end is set to the exact length of the expected text, so a writer that
            // asks for a spare byte fails here. One byte less, below, must give null.
            char* end = FormatTenths(text, text + expected.size(), value, precision);
            ASSERT_NE(end, nullptr) << value;
            EXPECT_EQ(std::string(text, end), expected) << value << " precision " << precision;
            EXPECT_EQ(FormatTenths(text, text + expected.size() - 1, value, precision), nullptr)
                << value;
        }
    }
}

// FormatC writes the common conversions itself; whatever it writes, printf
// in the "C" locale writes the same, for the conversions it handles and for
// those it leaves to printf.
TEST(FormatCTest, MatchesPrintfForEveryConversionWritersUse) {
    // Takes text already formatted by FormatC and prints the same arguments with snprintf. The
    // format and arguments are passed separately because some calls give FormatC types that printf
    // needs converted first. snprintf follows the current locale, so the comparison needs one with
    // a decimal point.
    auto expect = [](const CString& formatted, const char* format, auto... args) {
        char printed[2048];
        std::snprintf(printed, sizeof printed, format, args...);
        EXPECT_EQ(std::string(formatted.GetString()), std::string(printed)) << format;
    };
    const char* name = "Sshd12";
    char editable[] = "editable";
    // INT32_MIN is included because its magnitude does not fit in an int, so a plain negation
    // would overflow.
    for (const int value :
         {0, 7, -7, 42, -42, 255, 999, 1000, -1000, 123456, INT32_MIN, INT32_MAX}) {
        // Each format takes exactly one int. The last one mixes escaped percent signs with a
        // conversion: 42 gives %42%.
        for (const char* format :
             {"%d", "%i", "%3d", "%-3d|", "%5d", "%-6d|", "x=\"%dpx\"", "%%%d%%"}) {
            expect(FormatC(format, value), format, value);
        }
        expect(FormatC("%u", unsigned(value)), "%u", unsigned(value));
        expect(FormatC("%-u;", unsigned(value)), "%-u;", unsigned(value));
        expect(FormatC("rgb(%3d,%3d,%3d)", value, value, value), "rgb(%3d,%3d,%3d)", value, value,
               value);
    }
    for (const double value :
         {0.0,   -0.0,   0.5,       -0.5,    0.125,      0.375,        1.005,
          2.675, -2.675, 1e-7,      -1e-7,   123456.789, -98765.4321,  1e15,
          1e300, -1e300, 3.0 / 7.0, 0.00005, -0.00015,   std::nan(""), HUGE_VAL}) {
        for (const char* format :
             {"%f", "%.2f", "%.0f", "%.1f", "%.3f", "%.4f", "%.9f", "%8.2f", "%-8.2f|", "%.40f"}) {
            expect(FormatC(format, value), format, value);
        }
        // The second argument reaches FormatC as a float. The reference spells out the widening to
        // double, so the float's own rounding must show in both texts.
        expect(FormatC("matrix(%.2f,%.2f)", value, float(value)), "matrix(%.2f,%.2f)", value,
               double(float(value)));
    }
    for (const char* format : {"%s", "%10s|", "%-10s|", "<g id=\"O%s\">"}) {
        expect(FormatC(format, name), format, name);
        expect(FormatC(format, editable), format, editable);
        // A CString object goes straight to %s, while printf gets the plain characters. Its 14
        // characters exceed the width of 10, which pads shorter text but never cuts.
        expect(FormatC(format, CString("from a CString")), format, "from a CString");
    }
    // Integers of other widths: printf reads 32 bits for %d and %u.
    expect(FormatC("%d %u %d %u", BYTE(200), short(-3), true, 0x1234567890LL), "%d %u %d %u", 200,
           unsigned(-3), 1, unsigned(0x34567890));
    // What the quick road leaves to printf.
    expect(FormatC("%05d|%+d|% d|%x|%X|%c|%.3d", 42, 42, 42, 255, 255, 'q', 7),
           "%05d|%+d|% d|%x|%X|%c|%.3d", 42, 42, 42, 255, 255, 'q', 7);
    expect(FormatC("%e %g %.3s", 1234.5, 0.0001, "abcdef"), "%e %g %.3s", 1234.5, 0.0001, "abcdef");
    // The reference uses %d and %u with int arguments. For values this small the text is the same,
    // -5|7.
    expect(FormatC("%ld|%lu", long(-5), 7UL), "%d|%u", -5, 7u);
    // A minus flag without a width has nothing to pad, so it must be accepted and leave the text
    // unchanged.
    expect(FormatC("%-d|%-ld|%-s|%-lu|%-i", -5, long(-6), "t", 7UL, INT32_MIN),
           "%-d|%-d|%-s|%-u|%-i", -5, -6, "t", 7u, INT32_MIN);
    expect(FormatC("%f %f", std::nan(""), -HUGE_VAL), "%f %f", std::nan(""), -HUGE_VAL);
    expect(FormatC("%s", static_cast<const char*>(nullptr)), "%s",
           static_cast<const char*>(nullptr));
    // With no arguments the format is still processed, so the doubled percent sign becomes one.
    expect(FormatC("100%% plain"), "100%% plain");
    // The surplus argument must be ignored: the result is "1 and 2".
    expect(FormatC("%d and %d", 1, 2, 3), "%d and %d", 1, 2);
}

// The writers that put numbers one by one must give the bytes printf gives,
// through the fast digits and through the exact conversion alike.
TEST(FormatFixedTest, DirectFixedDecimalsMatchPrintf) {
    // Small negatives that round to zero keep their sign: -0.004 at two decimals is -0.00.
    const double values[] = {0.0, -0.0, 1.0, -1.0, 40.0,
                             // Whole numbers of every digit count the short road writes.
                             7.0, 99.0, 100.0, -145.0, 999.0, 1000.0, 9999.0, 10000.0, -65535.0,
                             1e12, 0.125, -0.125, 0.375, 2.5, -2.5, 0.0005, -0.0015, 1.005, 2.675,
                             99.995, -0.004, -0.00004, 123456.789, 1099511627775.0, 1099511627776.0,
                             1e15, -1e300, 5e-324, 3.0 / 7.0, std::nan(""), -std::nan(""), HUGE_VAL,
                             -HUGE_VAL};
    for (const double value : values) {
        for (const int precision : {0, 1, 2, 3, 4, 5, 9, 12}) {
            char printed[512];
            std::snprintf(printed, sizeof printed, "%.*f", precision, value);
            // Starts non-empty so that the check also catches a writer that replaces the string
            // instead of adding to it.
            std::string appended = "x";
            AppendFixedC(appended, value, precision);
            EXPECT_EQ(appended, std::string("x") + printed) << value << " at " << precision;
            char text[512];
            char* end = FormatFixedC(text, text + sizeof text, value, precision);
            ASSERT_NE(end, nullptr) << value;
            EXPECT_EQ(std::string(text, end), printed) << value << " at " << precision;
        }
    }
}

// Page coordinates, sizes and transform terms: whole numbers and short
// fractions across the digit counts, each precision the writers use.
TEST(FormatFixedTest, DirectFixedDecimalsMatchPrintfOverCoordinateGrids) {
    // One run of test values: step times each integer from first to last, both ends included.
    struct Grid {
        double step;
        int first;
        int last;
    };
    const Grid grids[] = {{1.0, -20000, 20000},
                          {0.5, -3000, 3000},
                          {0.001, -3000, 3000},
                          {0.1, -2000, 2000},
                          {1234.5678, -900, 900}};
    for (const Grid& grid : grids) {
        for (int i = grid.first; i <= grid.last; ++i) {
            // Multiplying, rather than adding the step repeatedly, keeps rounding errors from
            // building up along the run.
            const double value = i * grid.step;
            for (const int precision : {0, 1, 2, 3, 4}) {
                char printed[64];
                std::snprintf(printed, sizeof printed, "%.*f", precision, value);
                char text[kFixedDirectRoom];
                char* end = FormatFixedC(text, text + sizeof text, value, precision);
                ASSERT_NE(end, nullptr) << value;
                // ASSERT stops at the first mismatch, since one fault could otherwise repeat over
                // thousands of grid values.
                ASSERT_EQ(std::string(text, end), printed) << value << " at " << precision;
            }
        }
    }
}

TEST(FormatFixedTest, DirectFixedDecimalsInAShortBufferGiveNull) {
    char text[kFixedDirectRoom];
    // A value too long for the room, and one that fits it exactly.
    EXPECT_EQ(FormatFixedC(text, text + sizeof text, 1e300, 2), nullptr);
    // Five bytes hold "-1.25" exactly but not the six characters of -12.345 at two decimals.
    char small[5];
    EXPECT_EQ(FormatFixedC(small, small + sizeof small, -12.345, 2), nullptr);
    char* end = FormatFixedC(small, small + sizeof small, -1.25, 2);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(small, end), "-1.25");
}
