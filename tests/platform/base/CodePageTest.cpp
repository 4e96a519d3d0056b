/*
 * Checks conversion between code-page bytes and UTF-16 units in both directions, against literal
 * expected values. ToWide and ToBytes run the query-then-convert sequence and turn a failed query
 * into a marker string, so the table tests can compare plain strings. Tests that care about
 * bounds, return counts or argument checks make the raw calls themselves and use prefilled buffers
 * to show what was written. The later tests cover the string helpers built for whole strings, long
 * input and use from several threads.
 */
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both directions through the calls, sized by a query first as callers do.
std::u16string ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0) {
    // A null target with size 0 asks only for the count of units. The same flags go to both calls,
    // because a strict query and a lenient conversion could disagree on invalid bytes.
    int needed = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    // Zero is the failure result. A source length of 0 also gives 0, so an empty string comes back
    // as the marker too; the tables hold no empty rows for that reason.
    if (needed == 0)
        return u"<fail>";
    std::u16string wide(size_t(needed), u'\0');
    int written =
        MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), wide.data(), needed);
    // The query and the real conversion must agree on the count, or a caller that sized its buffer
    // from the query would keep stray zeros at the end.
    EXPECT_EQ(written, needed);
    return wide;
}

// The used flag and the default character go to the query as well as to the conversion, so a
// combination that the call refuses already shows up as the marker.
std::string ToBytes(UINT codePage, const std::u16string& wide, BOOL* used = nullptr,
                    const char* defaultChar = nullptr, DWORD flags = 0) {
    int needed = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr, 0,
                                     defaultChar, used);
    if (needed == 0)
        return "<fail>";
    std::string bytes(size_t(needed), '\0');
    int written = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), bytes.data(),
                                      needed, defaultChar, used);
    EXPECT_EQ(written, needed);
    return bytes;
}

// One text in both forms. Rows that contain a NUL build their strings with an explicit length,
// since a plain literal would end at the first NUL.
struct RoundTrip {
    const char* name;
    UINT codePage;
    std::string bytes;
    std::u16string wide;
};

// Each row must survive both directions unchanged. In 932-mixed, six bytes give five units: 93 FA
// is a pair and becomes U+65E5, B1 stands alone as U+FF71, and the backslash and tilde stay ASCII.
// The two rows marked uncomposed keep the base letter and its mark as separate units: A followed
// by EC gives U+0041 U+0301, not a single accented letter.
const RoundTrip kRoundTrips[] = {
    {"ascii-acp", CP_ACP, "Hello, world", u"Hello, world"},
    {"1252-euro", 1252, "\x80 \xE9\x9F", u"\u20AC \u00E9\u0178"},
    {"1252-quotes", 1252, "\x93q\x94\x85", u"\u201Cq\u201D\u2026"},
    {"1251-cyrillic", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"1250-czech", 1250, "\x8A\xE8\xF8", u"\u0160\u010D\u0159"},
    {"1253-greek", 1253, "\xE1\xE2\xE3", u"\u03B1\u03B2\u03B3"},
    {"1255-hebrew-points-uncomposed", 1255, "\xE0\xC8", u"\u05D0\u05B8"},
    {"1258-vietnamese-uncomposed", 1258, "A\xEC", u"A\u0301"},
    {"874-thai", 874, "\xA1\x80", u"\u0E01\u20AC"},
    {"932-nihon", 932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
    {"932-mixed", 932, "a\x93\xFA\xB1\\~", u"a\u65E5\uFF71\\~"},
    {"932-platform-singles", 932, "\x80\xA0\xFD\xFF", u"\u0080\uF8F0\uF8F1\uF8F3"},
    {"936-zhongwen", 936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
    {"949-hanguk", 949, "\xC7\xD1\xB1\xB9", u"\uD55C\uAD6D"},
    {"950-zhongwen", 950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
    {"utf8-four-byte", CP_UTF8, "a\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u20AC\xD83D\xDE00"},
    {"utf8-max", CP_UTF8, "\xF4\x8F\xBF\xBF\xEF\xBF\xBF", u"\xDBFF\xDFFF\uFFFF"},
    {"symbol", CP_SYMBOL, std::string("\x00\x10\x20\x61\xFF", 5),
     std::u16string(u"\0\x10\xF020\xF061\xF0FF", 5)},
    {"embedded-nul", 1252, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(CodePage, RoundTripsTable) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToWide(c.codePage, c.bytes), c.wide);
        // The strict flag must make no difference to valid input.
        EXPECT_EQ(ToWide(c.codePage, c.bytes, MB_ERR_INVALID_CHARS), c.wide);
        // Starts as TRUE, so the FALSE expected below can only come from the call having written
        // it.
        BOOL used = TRUE;
        // UTF-8 refuses a used pointer, so passing one here would fail the conversion rather than
        // test it.
        std::string back = c.codePage == CP_UTF8 ? ToBytes(c.codePage, c.wide)
                                                 : ToBytes(c.codePage, c.wide, &used);
        EXPECT_EQ(back, c.bytes);
        if (c.codePage != CP_UTF8) {
            EXPECT_EQ(used, FALSE);
        }
    }
}

// Runs all 256 byte values through one page at once, so the index into the wide text is also the
// byte it came from.
TEST(CodePage, Windows1252AllBytesRoundTrip) {
    std::string all;
    // The counter is an int because a byte-sized one could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    std::u16string wide = ToWide(1252, all);
    // Stops the test here on a wrong size, since the checks below index up to 255.
    ASSERT_EQ(wide.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        // Outside 0x80 to 0x9F this page agrees with Latin-1, so the byte value is the code point:
        // 0xE9 gives U+00E9.
        if (b < 0x80 || b >= 0xA0) {
            EXPECT_EQ(wide[b], char16_t(b)) << b;
        }
    }
    EXPECT_EQ(wide[0x80], u'\u20AC');
    // The five bytes 1252 leaves undefined are the platform's C1 controls.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(wide[b], char16_t(b)) << b;
    BOOL used = TRUE;
    EXPECT_EQ(ToBytes(1252, wide, &used), all);
    EXPECT_EQ(used, FALSE);
    // The default page has to encode the whole set exactly as 1252 does.
    EXPECT_EQ(ToBytes(CP_ACP, wide), all);
}

TEST(CodePage, SingleBytePagesRoundTripAllBytes) {
    for (UINT codePage :
         {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 437u, 1u}) {
        SCOPED_TRACE(codePage);
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(char(b));
        std::u16string wide = ToWide(codePage, all);
        ASSERT_EQ(wide.size(), 256u);
        // These three pages have another character at 0x80; the remaining ones in the list have
        // the euro sign there.
        if (codePage != 437 && codePage != 1 && codePage != 1251) {
            EXPECT_EQ(wide[0x80], u'\u20AC');
        }
        // Undefined bytes off 0x80-0x9F are U+FFFD and cannot come back; the
        // rest must.
        for (int b = 0; b < 256; ++b) {
            // Several undefined bytes share U+FFFD, so the wide text no longer tells which byte it
            // was.
            if (wide[b] == u'\uFFFD')
                continue;
            // Converting one unit at a time ties a failure to its byte, where a whole-string
            // comparison would show only that something differs.
            std::string one = ToBytes(codePage, std::u16string(1, wide[b]));
            EXPECT_EQ(one, std::string(1, char(b))) << b;
        }
    }
}

// A length of -1 makes the call measure the source itself and convert the terminator too, so the
// result is one more than the text: "abc" gives 4.
TEST(CodePage, MinusOneLengthCountsTheTerminator) {
    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"abc\0", 4));
    // Two bytes form one character, and the terminator makes it 2 units. The count is in units of
    // the target, not of the source.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA", -1, wide, 8), 2);
    EXPECT_EQ(wide[0], u'\u65E5');
    EXPECT_EQ(wide[1], u'\0');

    char bytes[8];
    // Filled with a letter so that the zero expected after the text must have been written by the
    // call.
    std::memset(bytes, 'x', sizeof bytes);
    // The euro sign takes three bytes in UTF-8, and the terminator makes 4.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, bytes, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("\xE2\x82\xAC\0", 4));
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u672C", -1, bytes, 8, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(bytes, 3), std::string("\x96\x7B\0", 3));
}

// Passes a real target with size 0. The size alone must make it a query, so the marker character
// has to survive.
TEST(CodePage, SizeQueryWritesNothing) {
    struct Case {
        UINT codePage;
        std::string bytes;
        // Expected UTF-16 units, not characters: the four-byte UTF-8 sequence becomes a surrogate
        // pair, and with the x that makes 3.
        int units;
    } cases[] = {
        {1252, "abc\x80", 4},
        {CP_UTF8, "\xF0\x9F\x98\x80x", 3},
        {932, "\x93\xFA\x96\x7B!", 3},
        {CP_SYMBOL, "ab", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        WCHAR untouched = u'#';
        EXPECT_EQ(
            MultiByteToWideChar(c.codePage, 0, c.bytes.data(), int(c.bytes.size()), &untouched, 0),
            c.units);
        EXPECT_EQ(untouched, u'#');
        std::u16string wide = ToWide(c.codePage, c.bytes);
        char untouchedByte = '#';
        // The way back must report the original byte count, for example 5 for the UTF-8 row,
        // although the wide text has only 3 units.
        EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, wide.data(), int(wide.size()), &untouchedByte,
                                      0, nullptr, nullptr),
                  int(c.bytes.size()));
        EXPECT_EQ(untouchedByte, '#');
    }
}

// A target one element short must give 0 and leave everything from its end onwards alone. What the
// call left in the part it was allowed to use is not checked.
TEST(CodePage, TooSmallTargetFailsWithinBounds) {
    struct Case {
        UINT codePage;
        std::string bytes;
    } cases[] = {
        {1252, "abcd"},
        {1251, "\xCF\xF0\xE8\xE2"},
        {CP_UTF8, "ab\xF0\x9F\x98\x80"},
        {932, "\x93\xFA\x96\x7B\x93\xFA"},
        {CP_SYMBOL, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::u16string wide = ToWide(c.codePage, c.bytes);
        int units = int(wide.size());
        // Four extra cells behind the text catch an overrun that would otherwise go unnoticed.
        std::vector<WCHAR> wideOut(size_t(units) + 4, u'#');
        EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.bytes.data(), int(c.bytes.size()),
                                      wideOut.data(), units - 1),
                  0);
        // Starts at the first cell beyond the stated size. For the UTF-8 row that is index 3 of 4,
        // where the second half of the surrogate pair would have landed.
        for (size_t i = size_t(units) - 1; i < wideOut.size(); ++i)
            EXPECT_EQ(wideOut[i], u'#') << i;

        int size = int(c.bytes.size());
        std::vector<char> byteOut(size_t(size) + 4, '#');
        EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, wide.data(), units, byteOut.data(), size - 1,
                                      nullptr, nullptr),
                  0);
        // Same bound for bytes: with 6 bytes and a stated size of 5, index 5 and the spare cells
        // must still hold the marker.
        for (size_t i = size_t(size) - 1; i < byteOut.size(); ++i)
            EXPECT_EQ(byteOut[i], '#') << i;
        // The exact size does.
        EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, wide.data(), units, byteOut.data(), size,
                                      nullptr, nullptr),
                  size);
        EXPECT_EQ(std::string(byteOut.data(), size_t(size)), c.bytes);
    }
}

TEST(CodePage, InvalidInput) {
    // The UTF-8 rows fix how many U+FFFD come out. A valid start that is cut short counts once, so
    // E2 82 before z gives one. Bytes that cannot begin or continue a sequence count singly, so E0
    // 80 AF gives three. In 932 the space after lead byte 81 is no valid trail and is kept as a
    // space.
    struct Case {
        const char* name;
        UINT codePage;
        std::string bytes;
        std::u16string lenient; // without MB_ERR_INVALID_CHARS; with it: 0
    } cases[] = {
        {"utf8-stray-continuation", CP_UTF8, "a\x80z", u"a\uFFFDz"},
        {"utf8-truncated-2", CP_UTF8, "\xC3", u"\uFFFD"},
        {"utf8-truncated-3-in-middle", CP_UTF8, "a\xE2\x82z", u"a\uFFFDz"},
        {"utf8-truncated-4-at-end", CP_UTF8, "\xF0\x9F\x98", u"\uFFFD"},
        {"utf8-overlong", CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"utf8-overlong-3", CP_UTF8, "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"utf8-surrogate", CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"utf8-past-10FFFF", CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"utf8-ff", CP_UTF8, "\xFF", u"\uFFFD"},
        {"932-lone-lead-at-end", 932, "a\x93", u"a\uFFFD"},
        {"932-bad-trail", 932, "\x81\x20", u"\uFFFD "},
        {"936-lone-lead", 936, "\x81", u"\uFFFD"},
        {"949-lone-lead", 949, "x\xC7", u"x\uFFFD"},
        {"950-lone-lead", 950, "\xA4", u"\uFFFD"},
        {"1252-81", 1252, "a\x81", u"a\u0081"},
        {"1252-8D", 1252, "\x8D", u"\u008D"},
        {"1252-8F", 1252, "\x8F", u"\u008F"},
        {"1252-90", 1252, "\x90", u"\u0090"},
        {"1252-9D", CP_ACP, "\x9D", u"\u009D"},
        {"1250-81", 1250, "\x81", u"\u0081"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The size query must already refuse the input, as a caller would otherwise allocate for a
        // conversion that then fails.
        EXPECT_EQ(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                      int(c.bytes.size()), nullptr, 0),
                  0);
        // Larger than any row needs, so a result of 0 means invalid input and not lack of room.
        WCHAR buffer[16];
        EXPECT_EQ(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                      int(c.bytes.size()), buffer, 16),
                  0);
        EXPECT_EQ(ToWide(c.codePage, c.bytes), c.lenient);
    }
}

TEST(CodePage, UnmappableWideCharacters) {
    struct Case {
        const char* name;
        UINT codePage;
        std::u16string wide;
        // Null selects the question mark. In 932 the replacement may itself be a two-byte
        // character, as the row with 81 48 shows.
        const char* defaultChar;
        std::string bytes;
        // TRUE once a replacement was made. A surrogate pair counts as one character and gets one
        // replacement, while a lone surrogate gets its own.
        BOOL used;
    } cases[] = {
        {"1252-han", 1252, u"a\u4E2Db", nullptr, "a?b", TRUE},
        {"1252-han-star", 1252, u"a\u4E2Db", "*", "a*b", TRUE},
        {"1252-no-best-fit", 1252, u"\u0100", nullptr, "?", TRUE},
        {"1252-c1-not-undefined", 1252, u"\u0080", nullptr, "?", TRUE},
        {"1252-pair-one-default", 1252, u"\xD83D\xDE00", nullptr, "?", TRUE},
        {"1252-lone-surrogate", 1252, u"x\xDC00", nullptr, "x?", TRUE},
        {"1252-mappable", 1252, u"\u20AC", nullptr, "\x80", FALSE},
        {"1251-latin1", 1251, u"\u00E9\u0416", nullptr, "?\xC6", TRUE},
        {"932-latin", 932, u"\u0100\u65E5", nullptr, "?\x93\xFA", TRUE},
        {"932-pair", 932,
         u"a\xD83D\xDE00"
         u"b",
         nullptr, "a?b", TRUE},
        {"932-lone-high-at-end", 932, u"a\xD800", nullptr, "a?", TRUE},
        {"932-double-byte-default", 932, u"\u0100", "\x81\x48", "\x81\x48", TRUE},
        {"936-hangul", 936, u"\uD55C", "_", "_", TRUE},
        {"symbol-han", CP_SYMBOL, u"\uF061\u4E2D", nullptr, "a?", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so the call has to write the flag in both
        // the TRUE and the FALSE rows.
        BOOL used = c.used ? FALSE : TRUE;
        EXPECT_EQ(ToBytes(c.codePage, c.wide, &used, c.defaultChar), c.bytes);
        EXPECT_EQ(used, c.used);
        // Leaving out the flag pointer must not change the bytes.
        EXPECT_EQ(ToBytes(c.codePage, c.wide, nullptr, c.defaultChar), c.bytes);
    }
}

TEST(CodePage, Utf8WideSide) {
    BOOL used = FALSE;
    char buffer[16];
    // UTF-8 takes no default character.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buffer, 16, "?", nullptr), 0);
    // The used pointer is refused for UTF-8 in the same way, even though the text is plain ASCII.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buffer, 16, nullptr, &used), 0);
    // A lone surrogate: U+FFFD, or a failure when asked.
    EXPECT_EQ(ToBytes(CP_UTF8, u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(ToBytes(CP_UTF8, u"\xDC00"), "\xEF\xBF\xBD");
    // The strict flag is tried with a high surrogate at the end and with a low one at the start;
    // the proper pair after them shows that the flag does not reject surrogates as such.
    EXPECT_EQ(ToBytes(CP_UTF8, u"a\xD800", nullptr, nullptr, WC_ERR_INVALID_CHARS), "<fail>");
    EXPECT_EQ(ToBytes(CP_UTF8, u"\xDC00z", nullptr, nullptr, WC_ERR_INVALID_CHARS), "<fail>");
    EXPECT_EQ(ToBytes(CP_UTF8, u"\xD83D\xDE00", nullptr, nullptr, WC_ERR_INVALID_CHARS),
              "\xF0\x9F\x98\x80");
}

// The rows sit on the edges of the lead ranges. In 932 these are 81 to 9F and E0 to FC, with
// single-byte characters such as B1 between them. Single-byte pages, UTF-8 and an unknown page
// answer FALSE.
TEST(CodePage, LeadBytes) {
    struct Case {
        UINT codePage;
        BYTE byte;
        BOOL lead;
    } cases[] = {
        {932, 0x80, FALSE},     {932, 0x81, TRUE},        {932, 0x9F, TRUE},
        {932, 0xA0, FALSE},     {932, 0xB1, FALSE},       {932, 0xDF, FALSE},
        {932, 0xE0, TRUE},      {932, 0xFC, TRUE},        {932, 0xFD, FALSE},
        {932, 'A', FALSE},      {936, 0x80, FALSE},       {936, 0x81, TRUE},
        {936, 0xFE, TRUE},      {936, 0xFF, FALSE},       {949, 0x81, TRUE},
        {949, 0xFE, TRUE},      {949, 0x7F, FALSE},       {950, 0xA4, TRUE},
        {950, 0xFF, FALSE},     {1252, 0x81, FALSE},      {CP_ACP, 0x93, FALSE},
        {CP_UTF8, 0xE2, FALSE}, {CP_SYMBOL, 0x81, FALSE}, {12345, 0x81, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.byte), c.lead) << c.codePage << " " << int(c.byte);
    // The call without a page argument answers for the default page, which has no lead bytes at
    // all.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(IsDBCSLeadByte(BYTE(b)), FALSE);
}

TEST(CodePage, UnknownCodePageAndBadArguments) {
    WCHAR wide[8];
    char bytes[8];
    for (UINT codePage : {2u, 1200u, 9999u, 65000u, 12345u}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, "abc", 3, wide, 8), 0);
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, "abc", -1, nullptr, 0), 0);
        // Neither TRUE nor FALSE, so any write to the flag by a refused call would be seen.
        BOOL used = 7;
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, u"abc", 3, bytes, 8, nullptr, &used), 0);
        EXPECT_EQ(used, 7);
        // The string helper reports an unknown page as an empty result.
        EXPECT_TRUE(AnsiToWide("abc", codePage).empty());
    }
    // One bad argument at a time: a zero length, a negative length other than -1, a null source, a
    // null target with a size, and a negative target size.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -2, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 3, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 3, bytes, -1, nullptr, nullptr), 0);
}

TEST(CodePage, StringConveniences) {
    EXPECT_EQ(AnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(AnsiToUtf8("\x93\xFA\x96\x7B", 932), "\xE6\x97\xA5\xE6\x9C\xAC");
    // The lone lead byte first becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(AnsiToUtf8("a\x93", 932), "a\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    // Both losses end as a question mark: the first character is valid but not in the page, while
    // FF becomes U+FFFD, which the page does not have either.
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD|\xFF|"), "?|?|");
    EXPECT_EQ(Utf8ToAnsi("\xE6\x97\xA5\xF0\x9F\x98\x80", 932), "\x93\xFA?");
    EXPECT_EQ(Utf8ToAnsi("ok\xC3", CP_UTF8), "ok\xEF\xBF\xBD");
    EXPECT_EQ(AnsiToWide("\xCF\xF0", 1251), u"\u041F\u0440");
    EXPECT_EQ(AnsiToWide(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(WideToAnsi(u"\u041F\u4E2D", 1251), "\xCF?");
    EXPECT_EQ(WideToAnsi(u"x\xD800", CP_UTF8), "x\xEF\xBF\xBD");
    EXPECT_EQ(WideToAnsi(u"\xF0B7", CP_SYMBOL), "\xB7");
    // Empty text must give empty text, although the underlying calls return 0 for a zero length
    // just as they do on failure.
    EXPECT_TRUE(AnsiToUtf8("").empty());
    EXPECT_TRUE(WideToAnsi(u"").empty());
}

// Plain ASCII comes out as the same bytes as through the wide road, every
// byte below 0x80 (the null among them) in the pages that take it so.
TEST(CodePage, AsciiTextConvertsAsThroughWideText) {
    std::string ascii;
    for (int byte = 0; byte < 0x80; ++byte)
        ascii += char(byte);
    for (const std::string& text : {ascii, std::string("pages/obj12geo3shd4pg2p0.png")}) {
        for (UINT codePage : {CP_ACP, UINT(1252)}) {
            EXPECT_EQ(AnsiToUtf8(text, codePage), WideToAnsi(AnsiToWide(text, codePage), CP_UTF8));
            EXPECT_EQ(Utf8ToAnsi(text, codePage), WideToAnsi(AnsiToWide(text, CP_UTF8), codePage));
            // Compares with the input itself, so two roads that were wrong in the same way would
            // still fail.
            EXPECT_EQ(AnsiToUtf8(text, codePage), text);
        }
    }
}

TEST(CodePage, LongTextCrossesIconvBuffers) {
    // Longer than the internal chunk buffers, with invalid bytes among them.
    std::string bytes;
    std::u16string expected;
    for (int i = 0; i < 5000; ++i) {
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // letter a is one.
        bytes += "\x93\xFA"
                 "a";
        expected += u"\u65E5a";
        // True for i = 0, 997, 1994, 2991, 3988 and 4985, so bad pairs fall at uneven distances
        // through about 15,000 bytes.
        if (i % 997 == 0) {
            bytes += "\x85\x7F"; // not a character in CP932
            // The expected text comes from converting the bad pair alone, so the result must not
            // depend on where in the input it lies.
            expected += ToWide(932, "\x85\x7F");
        }
    }
    std::u16string wide = ToWide(932, bytes);
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(ToWide(932, bytes, MB_ERR_INVALID_CHARS), u"<fail>");
    std::u16string clean;
    for (int i = 0; i < 5000; ++i)
        clean += u"\u65E5a\u4E2D";
    std::string back = ToBytes(932, clean);
    // Each round is 2 + 1 + 2 bytes in this page.
    EXPECT_EQ(back.size(), 5000u * 5);
    EXPECT_EQ(ToWide(932, back), clean);
}

TEST(CodePage, ThreadsConvertTogether) {
    std::vector<std::thread> threads;
    // One slot per thread, so the counters need no lock; they are read only after the joins.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        // The thread number is copied because the loop variable moves on while the thread runs.
        threads.emplace_back([t, &failures] {
            UINT pages[] = {932, 936, 1251, CP_UTF8};
            for (int i = 0; i < 300; ++i) {
                // Neighbouring threads use different pages at the same step, which would expose
                // conversion state shared between them.
                UINT page = pages[(t + i) % 4];
                // The text must exist in the page chosen, or the round trip would fail for lack of
                // a character; 932 and UTF-8 share the last one.
                std::u16string wide = page == 936    ? u"\u4E2D\u6587x"
                                      : page == 1251 ? u"\u041F\u0440"
                                                     : u"\u65E5\u672Cz";
                std::string bytes = WideToAnsi(wide, page);
                if (AnsiToWide(bytes, page) != wide)
                    ++failures[size_t(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

} // namespace
