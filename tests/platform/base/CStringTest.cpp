#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(CStringFormat, LongConversionsTakeThirtyTwoBitValues) {
    // The model's LONG is 32 bits; "%ld" must read exactly that.
    int32_t negative = -5;
    uint32_t big = 0xFFFFFFFFu;
    CString text;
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
    text.Format("[%s]", longText.c_str());
    EXPECT_EQ(text.GetLength(), 2002);
    text.AppendFormat("%.3s", "abcdef");
    EXPECT_EQ(text.Right(4), "]abc");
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
    EXPECT_EQ(text.FindOneOf("cb"), 2);
}

TEST(CStringEdit, ReplaceRemoveInsertDeleteTrim) {
    CString text("aXXbXXc");
    EXPECT_EQ(text.Replace("XX", "-"), 2);
    EXPECT_EQ(text, "a-b-c");
    EXPECT_EQ(text.Replace("", "z"), 0);
    EXPECT_EQ(text.Remove('-'), 2);
    EXPECT_EQ(text, "abc");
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
    buffer = text.GetBuffer(3);
    buffer[1] = 'a';
    text.ReleaseBuffer(2);
    EXPECT_EQ(text, "ha");
}

TEST(CStringAccess, BadIndexThrowsInvalidArgument) {
    CString text("ab");
    EXPECT_EQ(text[1], 'b');
    EXPECT_THROW(text.GetAt(2), CInvalidArgException);
    EXPECT_THROW(text.SetAt(-1, 'x'), CInvalidArgException);
}

TEST(CStringTokenize, SkipsLeadingDelimitersAndEnds) {
    CString text(",a,,b,");
    int position = 0;
    EXPECT_EQ(text.Tokenize(",", position), "a");
    EXPECT_EQ(text.Tokenize(",", position), "b");
    EXPECT_EQ(text.Tokenize(",", position), "");
    EXPECT_EQ(position, -1);
}
