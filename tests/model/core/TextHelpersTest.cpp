/*
 * Pins down the text helpers through tables of input and expected output: escaping, attribute
 * reading, name building, number conversion and address cleanup. Most helpers write into a
 * caller's buffer, so many rows sit exactly at a length limit. Buffers often start out as "stale",
 * which tells a helper that empties its output from one that leaves it alone.
 */
#include "model/core/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The count covers both quotes and both angle brackets, hence 4. An ampersand is neither replaced
// nor counted.
TEST(TextEscaping, EscapeHTMLCharsCountsEveryReplacement) {
    CString text("a \"b\" <c> & d");
    EXPECT_EQ(EscapeHTMLChars(text), 4);
    EXPECT_EQ(text, "a &quot;b&quot; &lt;c&gt; & d");
    CString plain("plain & simple");
    EXPECT_EQ(EscapeHTMLChars(plain), 0);
    EXPECT_EQ(plain, "plain & simple");
}

// MAX_PATH is 260, so 259 characters fit before the terminator. With 253 letters the six
// characters of &quot; end exactly at 259. With 256 they would reach 262, so the entity is left
// out whole and the "bb" behind it is dropped too, although it would fit.
TEST(TextEscaping, EscapeDoubleQuotesStaysWithinTheBuffer) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it's"},
        {std::string(300, 'a'), std::string(259, 'a')},
        {std::string(253, 'a') + "\"", std::string(253, 'a') + "&quot;"},
        // The entity would end past 259 characters: copying stops before it.
        {std::string(256, 'a') + "\"bb", std::string(256, 'a')},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        EscapeDoubleQuotes(c.text.c_str(), out);
        EXPECT_EQ(out, c.expected) << c.text.substr(0, 20) << " (" << c.text.size() << ")";
    }
    char out[MAX_PATH] = "stale";
    EscapeDoubleQuotes(nullptr, out);
    EXPECT_STREQ(out, "");
}

// Here the limit of 260 is tested before each source character, not after its replacement. A quote
// met at 259 is still written in full, giving 265 characters plus the terminator, so a buffer of
// MAX_PATH would be too small.
TEST(TextEscaping, EscapeQuotesForScriptFinishesTheLastEntity) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"it's \"x\"", "it\\'s &quot;x&quot;"},
        {"", ""},
        {std::string(300, 'a'), std::string(260, 'a')},
        {std::string(259, 'a') + "\"zzz", std::string(259, 'a') + "&quot;"},
        {std::string(259, 'a') + "'zzz", std::string(259, 'a') + "\\'"},
        // A backslash or "</" would bend the string or end the script.
        {"a\\b </script>", "a\\\\b \\u003c/script\\u003e"},
        {std::string(259, 'a') + "<zzz", std::string(259, 'a') + "\\u003c"},
    };
    for (const Case& c : cases) {
        char out[1024];
        EscapeQuotesForScript(c.text.c_str(), out);
        EXPECT_EQ(out, c.expected) << c.text.substr(0, 20) << " (" << c.text.size() << ")";
    }
    char out[16] = "stale";
    EscapeQuotesForScript(nullptr, out);
    EXPECT_STREQ(out, "");
}

// The value comes back in lower case and ends at the first quote of either kind, so "a'b" gives a.
// The name also matches inside a longer one, as in datatarget. A missing closing quote returns
// FALSE but still delivers the text read. The size includes the terminator: 4 leaves room for abc.
TEST(TextAttributes, QuotedAttributeValue) {
    struct Case {
        const char* tag;
        const char* name;
        int size;
        BOOL found;
        const char* value;
    } cases[] = {
        {"<a href=\"x.htm\" TARGET = 'Main'>", "target", 260, TRUE, "main"},
        {"target=\"frame1\"", "TARGET", 260, TRUE, "frame1"},
        {"target=\"a'b\"", "target", 260, TRUE, "a"},
        {"datatarget=\"inner\"", "target", 260, TRUE, "inner"},
        {"target=\"abc", "target", 260, FALSE, "abc"},
        {"target \"x\"", "target", 260, FALSE, ""},
        {"target=x", "target", 260, FALSE, ""},
        {"target=\"abcdef\"", "target", 4, TRUE, "abc"},
        {"target='abcdef", "target", 4, FALSE, "abc"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH] = "stale";
        EXPECT_EQ(GetQuotedAttribute(c.tag, c.name, out, c.size), c.found) << c.tag;
        EXPECT_STREQ(out, c.value) << c.tag;
    }
    // A name that is absent leaves the buffer as it was, whereas a name without a quoted value
    // empties it.
    char out[MAX_PATH] = "stale";
    EXPECT_FALSE(GetQuotedAttribute("href=\"x\"", "target", out, MAX_PATH));
    EXPECT_STREQ(out, "stale") << "untouched when the name is missing";
}

// The count limits the source characters read, not those kept: 5 covers "3rd P", which yields rdP.
// Digits are dropped until a letter has been kept.
TEST(TextNames, SafeIdentifierKeepsLettersAndDigitsAfterTheFirstLetter) {
    struct Case {
        const char* text;
        int count;
        const char* expected;
    } cases[] = {
        {"3rd Page_1", 20, "rdPage1"},
        {"3rd Page_1", 5, "rdP"},
        {"123", 10, ""},
        {"Ab-9c\xe9", 10, "Ab9c"},
        {"", 10, ""},
        {nullptr, 10, ""},
    };
    for (const Case& c : cases) {
        char out[32] = "stale";
        MakeSafeIdentifier(out, c.text, c.count);
        EXPECT_STREQ(out, c.expected) << (c.text ? c.text : "null") << " / " << c.count;
    }
}

// A name made only of digits is not split, since no base would remain. The number is then set to
// 1, which the starting value of -5 makes visible. Name and length are both updated in place, and
// a value too large for an int is held at INT_MAX.
TEST(TextNames, SplitTrailingNumber) {
    struct Case {
        const char* name;
        BOOL split;
        const char* base;
        int number;
    } cases[] = {
        {"Page12", TRUE, "Page", 12},
        {"Item007", TRUE, "Item", 7},
        {"Page 3", TRUE, "Page ", 3},
        {"123", FALSE, "123", 1},
        {"Page", FALSE, "Page", 1},
        {"A99999999999", TRUE, "A", INT_MAX},
        // Only the last 11 digits fit the number field.
        {"Item000000000042", TRUE, "Item0", 42},
    };
    for (const Case& c : cases) {
        char name[32];
        std::strcpy(name, c.name);
        int length = int(std::strlen(name));
        int number = -5;
        EXPECT_EQ(SplitTrailingNumber(name, length, number), c.split) << c.name;
        EXPECT_STREQ(name, c.base) << c.name;
        EXPECT_EQ(length, int(std::strlen(c.base))) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

// snprintf serves as the reference: size 5 turns obj and 42 into "obj4". The 27-letter base fills
// size 28 with no digit left, and LLONG_MIN covers the value whose negation overflows.
TEST(TextNames, NumberedNamesAreCutAsTheFormatterCutsThem) {
    const char* bases[] = {"", "obj", "geo", "a long base of many letters"};
    const long long numbers[] = {0, 7, 42, -1, 9999999, LLONG_MIN, LLONG_MAX};
    const size_t sizes[] = {1, 2, 4, 5, 8, 28, 64};
    for (const char* base : bases)
        for (long long number : numbers)
            for (size_t size : sizes) {
                SCOPED_TRACE(std::string(base) + " " + std::to_string(number) + " in " +
                             std::to_string(size));
                char expected[64];
                std::snprintf(expected, size, "%s%lld", base, number);
                // One byte longer than the largest size, so that made[size] exists as a guard byte
                // even for 64.
                char made[65];
                std::memset(made, 'x', sizeof made);
                FormatNumberedName(made, size, base, number);
                EXPECT_STREQ(made, expected);
                EXPECT_EQ(made[size], 'x') << "written past the field";
            }
}

// 1.005f is stored slightly below 1.005, so its exact product with 100 lies under 100.5. Rounded
// to a float the product becomes 100.5, which gives the expected 101. Values beyond the int range
// stop at INT_MAX.
TEST(TextNumbers, FloatToHundredthsRoundsHalfAwayFromZero) {
    struct Case {
        float value;
        int hundredths;
    } cases[] = {
        {2.5f, 250},   {-0.125f, -13}, {0.125f, 13}, {0.0f, 0},
        {-2.5f, -250}, {1.005f, 101},  {0.29f, 29},  {1e10f, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHundredths(c.value), c.hundredths) << c.value;
}

TEST(TextNumbers, CStringToFloatReadsTheLeadingNumber) {
    EXPECT_FLOAT_EQ(CStringToFloat("1.25"), 1.25f);
    EXPECT_FLOAT_EQ(CStringToFloat("  -3.5px"), -3.5f);
    EXPECT_FLOAT_EQ(CStringToFloat("abc"), 0.0f);
    EXPECT_FLOAT_EQ(CStringToFloat(nullptr), 0.0f);
}

// The length prefix takes 1 byte up to 254, 3 bytes from 255 and 7 bytes from 0xFFFE, so 255
// characters need 258 bytes.
TEST(TextNumbers, ArchivedStringSizeGrowsItsPrefixAtTheLimits) {
    struct Case {
        int length;
        int size;
    } cases[] = {{0, 1}, {254, 255}, {255, 258}, {0xFFFD, 0xFFFD + 3}, {0xFFFE, 0xFFFE + 7}};
    for (const Case& c : cases)
        EXPECT_EQ(GetArchivedStringSize(CString('x', c.length)), c.size) << c.length;
}

// Surplus ".." steps vanish below a host but stay in a relative path, where a/../../b.htm becomes
// ../b.htm. A valid %20 is kept, while the percent sign of %zz becomes %25. Text after # and
// mailto or javascript addresses keep their spaces. ICU_NO_ENCODE still resolves dots, and
// ICU_NO_META still encodes.
TEST(TextAddresses, CanonicalizeURL) {
    struct Case {
        const char* url;
        DWORD flags;
        const char* expected;
    } cases[] = {
        {"http://host/a b.htm", 0, "http://host/a%20b.htm"},
        {"http://host/a/./b/../c.htm", 0, "http://host/a/c.htm"},
        {"http://host/../x.htm", 0, "http://host/x.htm"},
        {"http://host/a/b/..", 0, "http://host/a/"},
        {"http://Host:8080/dir/?q=a b#Frag x", 0, "http://Host:8080/dir/?q=a%20b#Frag x"},
        {"HTTP://h/x%20y%zz", 0, "HTTP://h/x%20y%25zz"},
        {"http://h/\"<x>\"", 0, "http://h/%22%3Cx%3E%22"},
        {"http://h/caf\xe9", 0, "http://h/caf%E9"},
        {"http://user@[::1]:80/a", 0, "http://user@[::1]:80/a"},
        {"file:///C:/My Site/a.htm", 0, "file:///C:/My%20Site/a.htm"},
        {"pages\\sub\\..\\a.htm", 0, "pages/a.htm"},
        {"../img/./a.gif", 0, "../img/a.gif"},
        {"a/../../b.htm", 0, "../b.htm"},
        {"#top", 0, "#top"},
        {"mailto:someone@example.com?subject=a b", 0, "mailto:someone@example.com?subject=a b"},
        {"javascript:go('a b')", 0, "javascript:go('a b')"},
        {"http://h/a b/../c d", ICU_NO_ENCODE, "http://h/c d"},
        {"http://h/a b/../c", ICU_NO_META, "http://h/a%20b/../c"},
        {"http://h/a b<c>", ICU_ENCODE_SPACES_ONLY, "http://h/a%20b<c>"},
    };
    for (const Case& c : cases) {
        CString url(c.url);
        EXPECT_TRUE(CanonicalizeURL(url, c.flags)) << c.url;
        EXPECT_EQ(url, c.expected) << c.url;
    }
}

// Failure must leave the caller's string unchanged. The rows include a scheme starting with a
// digit, an empty host, a letter in the port and an unclosed bracket.
TEST(TextAddresses, CanonicalizeURLLeavesAMalformedAddressAlone) {
    const char* malformed[] = {
        "", ":x", "1ab://h/", "http:///x", "http://bad host/", "http://h:8o/", "http://[::1/",
    };
    for (const char* text : malformed) {
        CString url(text);
        EXPECT_FALSE(CanonicalizeURL(url)) << text;
        EXPECT_EQ(url, text);
    }
}

// Each replacement is one byte for one byte, so the length holds and the result points at the
// terminator. The double quotes \x93 and \x94 stay.
TEST(TextQuotes, StraightenQuotesReplacesTypographicSingleQuotes) {
    char text[] = "\x91quoted\x92 \x93kept\x94";
    EXPECT_EQ(StraightenQuotes(text), text + std::strlen(text));
    EXPECT_STREQ(text, "'quoted' \x93kept\x94");
    EXPECT_EQ(StraightenQuotes(nullptr), nullptr);
}

} // namespace
