/*
 * Checks CString formatting against the C library, and its other operations against fixed results.
 * For formatting, Printf and Ours run the same format and argument through snprintf and
 * CString::Format, and large grids of flags, widths, precisions and values must agree to the byte.
 * Exceptions are conversions whose argument size follows the model and not the platform, which are
 * compared with literal text. The later cases pin how out-of-range positions, empty search texts,
 * raw buffers and tokenizing behave.
 */
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

TEST(CStringFormat, LongConversionsTakeThirtyTwoBitValues) {
    // The model's LONG is 32 bits; "%ld" must read exactly that.
    int32_t negative = -5;
    uint32_t big = 0xFFFFFFFFu;
    CString text;
    // Where the C library's long has 64 bits, its own "%ld" would not fit these arguments, so
    // literals are the reference here. "%lld" still takes 64 bits, as 1 << 40 shows, and "%%ld"
    // must print as text without using up an argument.
    text.Format("%ld|%lu|%lx|%5ld|%%ld|%lld|%.2lf", negative, big, big, int32_t(42),
                (long long)1 << 40, 1.5);
    EXPECT_STREQ(text, "-5|4294967295|ffffffff|   42|%ld|1099511627776|1.50");
}

TEST(CStringFormat, StringArgumentsAndLongOutput) {
    CString name("obj");
    CString text;
    text.Format("%s%d", name, 7);
    EXPECT_STREQ(text, "obj7");
    std::string longText(2000, 'x');
    // 2000 characters and two brackets make 2002, so long output must not be cut. The append that
    // follows takes only "abc" because of its precision, and must land after the closing bracket.
    text.Format("[%s]", longText.c_str());
    EXPECT_EQ(text.GetLength(), 2002);
    text.AppendFormat("%.3s", "abcdef");
    EXPECT_EQ(text.Right(4), "]abc");
}

namespace {

// What the C library prints for one conversion and one argument.
template <typename T> std::string Printf(const std::string& format, T value) {
    // The returned string is built from the length snprintf reports, so output has to fit the
    // buffer. The longest in these tests is 1e300 with 17 decimals, about 320 characters.
    char buffer[2048];
    int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return length < 0 ? std::string("<error>") : std::string(buffer, size_t(length));
}

// Takes the same argument type as Printf, so both formatters see identical input. The result is
// read up to its first zero byte, which is enough because no case prints a zero character.
template <typename T> std::string Ours(const std::string& format, T value) {
    CString text;
    text.Format(format.c_str(), value);
    return std::string(text.GetString());
}

} // namespace

// The conversions the writers use are formatted without the C library; the
// text must be the C library's to the byte, for every flag, width and
// precision, awkward values included.
TEST(CStringFormat, CommonConversionsMatchTheCLibrary) {
    // Pairs are included because flags affect each other: plus wins over space, and zero padding
    // is dropped for an integer that has a precision.
    const char* flagSets[] = {"", "-", "+", " ", "#", "0", "-+", "+0", " 0", "#0", "-#", "+ "};
    const char* widths[] = {"", "1", "5", "12", "*"};
    // "." alone means the same as ".0". For integers, that precision prints the value 0 as no
    // digits at all.
    const char* precisions[] = {"", ".", ".0", ".1", ".3", ".8", ".17", ".*"};
    const long long integers[] = {
        0,         1,        -1, 7, -42, 255, 4096, INT32_MAX, INT32_MIN, (long long)INT32_MAX + 1,
        INT64_MAX, INT64_MIN};
    // 0.125 is exact in binary and so a true tie at two decimals, while 2.675 and 9.995 are only
    // near one. Negative zero must keep its sign, and 5e-324 is the smallest positive double.
    const double doubles[] = {0.0,
                              -0.0,
                              0.5,
                              1.0,
                              -1.5,
                              0.125,
                              2.675,
                              9.995,
                              99.5,
                              1e-7,
                              123456.789,
                              1e21,
                              1e300,
                              -1e-300,
                              5e-324,
                              0.1,
                              1.0 / 3.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN()};
    // The null entry requires Format to print a null "%s" argument just as the C library does,
    // also under a width or precision.
    const char* strings[] = {"", "a", "abc", "layer one", nullptr};
    int compared = 0;
    for (const char* flags : flagSets)
        for (const char* width : widths)
            for (const char* precision : precisions) {
                const std::string spec = std::string("[%") + flags + width + precision;
                const bool starWidth = std::strcmp(width, "*") == 0;
                const bool starPrecision = std::strcmp(precision, ".*") == 0;
                // Star arguments go in front of the value; both forms are
                // checked with a fixed width 7 and precision 4.
                auto check = [&](const std::string& format, auto value) {
                    std::string expected;
                    std::string actual;
                    if (starWidth && starPrecision) {
                        char buffer[2048];
                        // A negative star width means left alignment in the absolute width. With
                        // "[%*.*d]" and the value 7, the arguments -7 and 4 give "[0007   ]".
                        std::snprintf(buffer, sizeof buffer, format.c_str(), -7, 4, value);
                        expected = buffer;
                        CString text;
                        text.Format(format.c_str(), -7, 4, value);
                        actual = text.GetString();
                    } else if (starWidth || starPrecision) {
                        char buffer[2048];
                        // The single 7 is the width in "%*d" but the precision in "%.*f",
                        // depending on which star the format has.
                        std::snprintf(buffer, sizeof buffer, format.c_str(), 7, value);
                        expected = buffer;
                        CString text;
                        text.Format(format.c_str(), 7, value);
                        actual = text.GetString();
                    } else {
                        expected = Printf(format, value);
                        actual = Ours(format, value);
                    }
                    EXPECT_EQ(actual, expected) << format;
                    ++compared;
                };
                for (const char* conversion : {"d]", "i]", "u]", "x]", "X]", "o]"})
                    for (long long value : integers) {
                        // The argument type must suit the conversion, so signed ones get int and
                        // the rest unsigned. Narrowing adds edge cases: -1 becomes 4294967295 for
                        // "%u". The full 64-bit value then goes through the "ll" form.
                        if (std::strchr("di", conversion[0]))
                            check(spec + conversion, int(value));
                        else
                            check(spec + conversion, unsigned(value));
                        check(spec + "ll" + conversion, value);
                    }
                if (std::strchr(flags, '#') == nullptr)
                    for (const char* conversion : {"f]", "F]", "e]", "E]", "g]", "G]"})
                        for (double value : doubles)
                            check(spec + conversion, value);
                for (const char* text : strings)
                    check(spec + "s]", text);
                for (int ch : {int('a'), int(' '), 0xE9})
                    check(spec + "c]", ch);
            }
    // Shows that the nested loops really ran. The lists give 480 specs with 152 integer, string
    // and character checks each, and 360 specs without "#" with 126 floating ones: 118320 in all.
    EXPECT_GT(compared, 10000);
}

// Fixed notation rounds the exact binary value: values a few units of the
// last place either side of a half, of every decimal count the writers use,
// and a spread of ordinary and large values must print as the C library
// prints them.
TEST(CStringFormat, FixedNotationRoundsAsTheCLibraryNearHalves) {
    std::vector<double> values;
    for (int decimals = 0; decimals <= 10; ++decimals) {
        const double unit = std::pow(10.0, -decimals);
        for (double whole : {0.0, 1.0, 2.0, 12.0, 123.0, 99999.0, 1234567.0, 4.0e11}) {
            for (int k : {0, 1, 4, 5, 9}) {
                // With two decimals, whole 1 and k 4 this is 1.045, halfway between 1.04 and 1.05.
                // k 9 gives 1.095, where rounding up has to carry into the next digit.
                double half = whole + (k + 0.5) * unit;
                for (int step = 0; step < 4; ++step) {
                    values.push_back(half);
                    values.push_back(-half);
                    half = std::nextafter(half, 0.0);
                }
                // Starts again from the half, since the loop above moved it towards zero. Here the
                // step comes before the push, so the half itself is not added twice.
                half = whole + (k + 0.5) * unit;
                for (int step = 0; step < 4; ++step) {
                    half = std::nextafter(half, 1e300);
                    values.push_back(half);
                }
            }
        }
    }
    // A fixed seed and unsigned arithmetic that wraps at 64 bits give the same values on each run,
    // so a failure can be repeated.
    uint64_t state = 12345;
    for (int n = 0; n < 20000; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, which a double holds exactly, and ldexp scales them into the
        // range from 0 up to but not including 1. The power of ten then runs from 1e-4 to 1e11 as
        // n advances.
        const double spread = std::ldexp(double(state >> 11), -53) * std::pow(10.0, n % 16 - 4);
        values.push_back(n % 2 ? -spread : spread);
    }
    values.insert(values.end(), {0.0, -0.0, 1e-300, 0x1p40, 0x1p40 - 1, 1e15, 0.125, 2.675});
    for (const char* format : {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.6f", "%f", "%.9f",
                               "%.10f", "%8.3f", "%-9.2f|", "%+.4f", "%08.2f"}) {
        // ASSERT_EQ ends the test at the first mismatch; with over 25000 values for each format, a
        // single fault could otherwise flood the output.
        for (double value : values)
            ASSERT_EQ(Ours(format, value), Printf(format, value)) << format << " " << value;
    }
}

// Formats the fast path leaves to the C library still come out right.
TEST(CStringFormat, OtherConversionsStillWork) {
    CString text;
    // "#" keeps the point in "2." and the trailing zeros in "1.50000". 2.25 is an exact tie at one
    // decimal and goes to the even digit, 2.2, padded to five places.
    text.Format("%hd|%a|%#.0f|%#g|%zu|%5.1Lf", short(-3), 1.0, 2.0, 1.5, size_t(9), 2.25L);
    EXPECT_STREQ(text, "-3|0x1p+0|2.|1.50000|9|  2.2");
    text.Format("%s and %d%%", "fifty", 50);
    EXPECT_STREQ(text, "fifty and 50%");
}

TEST(CStringExtraction, ClampsOutOfRangeArguments) {
    CString text("abcdef");
    struct Case {
        CString actual;
        const char* expected;
    } cases[] = {
        {text.Mid(2), "cdef"},
        {text.Mid(-3, 2), "ab"},
        {text.Mid(4, 10), "ef"},
        {text.Mid(10), ""},
        {text.Left(-1), ""},
        {text.Left(99), "abcdef"},
        {text.Right(2), "ef"},
        {text.Right(99), "abcdef"},
        {text.SpanIncluding("abx"), "ab"},
        {text.SpanExcluding("dz"), "abc"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.actual, c.expected);
}

TEST(CStringSearch, FindAndReverseFind) {
    CString text("a.b.c");
    EXPECT_EQ(text.Find('.'), 1);
    EXPECT_EQ(text.Find('.', 2), 3);
    EXPECT_EQ(text.Find('.', 10), -1);
    EXPECT_EQ(text.Find("b.c"), 2);
    EXPECT_EQ(text.Find(""), 0);
    EXPECT_EQ(text.ReverseFind('.'), 3);
    EXPECT_EQ(text.ReverseFind('x'), -1);
    // The result is the first place in the text that holds any of the characters, whatever their
    // order in the set: 'b' at 2 comes before 'c' at 4.
    EXPECT_EQ(text.FindOneOf("cb"), 2);
}

TEST(CStringEdit, ReplaceRemoveInsertDeleteTrim) {
    CString text("aXXbXXc");
    EXPECT_EQ(text.Replace("XX", "-"), 2);
    EXPECT_EQ(text, "a-b-c");
    // An empty search text matches nothing, so the count is 0 and the string stays "a-b-c", as the
    // Remove after it confirms.
    EXPECT_EQ(text.Replace("", "z"), 0);
    EXPECT_EQ(text.Remove('-'), 2);
    EXPECT_EQ(text, "abc");
    // An index past the end appends, and in the same way Delete cuts a count that reaches past the
    // end.
    text.Insert(99, "!");
    text.Insert(0, '>');
    EXPECT_EQ(text, ">abc!");
    text.Delete(1, 100);
    EXPECT_EQ(text, ">");

    CString padded("  \t x y \r\n");
    padded.Trim();
    EXPECT_EQ(padded, "x y");
    CString dots("..a..");
    dots.TrimLeft('.');
    EXPECT_EQ(dots, "a..");
    dots.TrimRight(".");
    EXPECT_EQ(dots, "a");
}

TEST(CStringCompare, NoCaseFoldsAsciiOnly) {
    EXPECT_EQ(CString("Index.HTML").CompareNoCase("index.html"), 0);
    // Only folding gives this order: as raw bytes, 'a' (0x61) is greater than 'B' (0x42).
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
    // 0xC9 and 0xE9 are E-acute in upper and lower case of 1252; the
    // comparison is byte-wise beyond ASCII, as _stricmp in the C locale.
    EXPECT_NE(CString("\xC9").CompareNoCase("\xE9"), 0);
    EXPECT_LT(CString("abc"), CString("abd"));
    EXPECT_TRUE(CString("x") == "x");
}

TEST(CStringBuffer, ReleaseBufferTakesLengthFromTerminator) {
    CString text;
    char* buffer = text.GetBuffer(10);
    std::strcpy(buffer, "hello");
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 5);
    // The old contents stay in the buffer, so 'h' is still first and only the second character is
    // changed. ReleaseBuffer(2) then sets the length directly, without looking for a terminator.
    buffer = text.GetBuffer(3);
    buffer[1] = 'a';
    text.ReleaseBuffer(2);
    EXPECT_EQ(text, "ha");
}

TEST(CStringAccess, BadIndexThrowsInvalidArgument) {
    CString text("ab");
    EXPECT_EQ(text[1], 'b');
    // Index 2 equals the length, so the place of the terminator counts as out of range too.
    EXPECT_THROW(text.GetAt(2), CInvalidArgException);
    EXPECT_THROW(text.SetAt(-1, 'x'), CInvalidArgException);
}

TEST(CStringTokenize, SkipsLeadingDelimitersAndEnds) {
    CString text(",a,,b,");
    int position = 0;
    // The position is carried from call to call and updated by each. Neighbouring commas are
    // skipped together, so no empty field is returned between "a" and "b". The empty result comes
    // only when nothing is left, and the position is then -1.
    EXPECT_EQ(text.Tokenize(",", position), "a");
    EXPECT_EQ(text.Tokenize(",", position), "b");
    EXPECT_EQ(text.Tokenize(",", position), "");
    EXPECT_EQ(position, -1);
}
