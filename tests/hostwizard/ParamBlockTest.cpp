#include "hostwizard/ParamBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamBlock, EmptyBlockHasNoTextAndOnePairGivesItsLengthPlusOne) {
    CParamBlock block;
    EXPECT_EQ(block.GetText(), nullptr);
    EXPECT_EQ(block.GetTextLength(), 0u);
    ASSERT_TRUE(block.SetValue("S", "k", "v"));
    EXPECT_STREQ(block.GetText(), "^cnv_S=1&k=v&");
    EXPECT_EQ(block.GetTextLength(), 14u);
    EXPECT_FALSE(block.SetValue(nullptr, "k", "v"));
    EXPECT_FALSE(block.SetValue("S", nullptr, "v"));
    EXPECT_FALSE(block.SetValue("S", "k", nullptr));
}

TEST(ParamBlock, EncodesSectionsInOrderWithEscapes) {
    CParamBlock block;
    block.SetInt("RootDirectorySettings", "Version", 1);
    block.SetInt("RootDirectorySettings", "IsRootDirectory", 0);
    block.SetValue("Other", "a&b", "x=y%z");
    EXPECT_STREQ(block.GetText(), "^cnv_RootDirectorySettings=2&Version=1&IsRootDirectory=0&"
                                  "^cnv_Other=1&a%&b=x%=y%%z&");

    CParamBlock back;
    back.Parse(block.GetText());
    EXPECT_EQ(back.GetPairCount("rootdirectorysettings"), 2);
    EXPECT_STREQ(back.GetValue("other", "A&B"), "x=y%z");
    EXPECT_EQ(back.GetInt("RootDirectorySettings", "Version"), 1);
}

TEST(ParamBlock, ParsingEdgeCases) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        int pairs;
        const char* value; // null: absent
    } cases[] = {
        // The last entry without its closing '&' is lost.
        {"^cnv_S=2&a=1&b=2", "S", "b", 1, nullptr},
        {"^cnv_S=2&a=1&b=2", "S", "a", 1, "1"},
        // A value ending in '%' hides the '&' after it: the next pair is swallowed.
        {"^cnv_S=2&a=1%%&b=2&", "S", "a", 1, "1%&b=2"},
        // A key with "^cnv_" inside it opens the section named after it.
        {"x^cnv_Inner=0&k=v&", "Inner", "k", 1, "v"},
        // A bare marker opens the error section.
        {"^cnv_=1&msg=bad&", "ErrorCondition", "msg", 1, "bad"},
        // Leading '&' and '=' are skipped; an empty key is kept.
        {"&&==^cnv_S=1&=empty&", "S", "", 1, "empty"},
        // Pairs before any marker have no section to go into.
        {"a=1&^cnv_S=0&", "S", "a", 0, nullptr},
        // A repeated section name cannot be added; its pairs are dropped.
        {"^cnv_S=1&a=1&^cnv_s=1&a=2&", "S", "a", 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CParamBlock block;
        block.Parse(c.text);
        EXPECT_EQ(block.GetPairCount(c.section), c.pairs);
        const char* value = block.GetValue(c.section, c.key);
        if (c.value)
            EXPECT_STREQ(value, c.value);
        else
            EXPECT_EQ(value, nullptr);
    }
}

TEST(ParamBlock, RepeatedKeysAndNumbers) {
    CParamBlock block;
    block.SetValue("DomainsAdd", "Suf", "com");
    block.SetValue("DomainsAdd", "Suf", "net");
    block.SetValue("DomainsAdd", "Neg", "-1");
    block.SetValue("DomainsAdd", "Word", "abc");
    EXPECT_STREQ(block.GetValue("domainsadd", "suf"), "com");
    EXPECT_STREQ(block.GetValueAt("DomainsAdd", "Suf", 1), "net");
    EXPECT_EQ(block.GetValueAt("DomainsAdd", "Suf", 2), nullptr);
    EXPECT_EQ(block.GetValueAt("DomainsAdd", "Suf", 4), nullptr); // not below the pair count
    EXPECT_EQ(block.GetPairCount("DomainsAdd"), 4);
    EXPECT_EQ(block.GetPairCount("Missing"), -1);
    EXPECT_EQ(block.GetIntDefault("DomainsAdd", "Neg", 9), 9);
    EXPECT_EQ(block.GetIntDefault("DomainsAdd", "Word", 9), 0);
    EXPECT_EQ(block.GetIntDefault("DomainsAdd", "Missing", 9), 9);
    EXPECT_EQ(block.GetInt("DomainsAdd", "Missing"), -1);
}

TEST(ParamBlock, TablesStopAtTheirLimits) {
    CParamBlock block;
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(block.SetInt("S", ("k" + std::to_string(i)).c_str(), i));
    EXPECT_EQ(block.GetPairCount("S"), 99);
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(block.SetInt(("S" + std::to_string(i)).c_str(), "k", i));
    EXPECT_EQ(block.GetPairCount("S97"), 1); // the 99th section
    EXPECT_EQ(block.GetPairCount("S98"), -1);
    EXPECT_EQ(block.AddSection(std::string(100, 'n').c_str()), -1);
    EXPECT_EQ(block.FindSection("s5"), 6);
}

TEST(ParamBlock, ParseStopsAfterTenThousandEntries) {
    // Entries before the marker are read (and dropped); the marker and its
    // pair are the 10000th and 10001st entries, or one earlier each.
    for (int before : {9998, 9999}) {
        std::string text;
        for (int i = 0; i < before; ++i)
            text += "a=1&";
        text += "^cnv_S=1&k=v&";
        CParamBlock block;
        block.Parse(text.c_str());
        EXPECT_EQ(block.GetPairCount("S"), before == 9998 ? 1 : 0) << before;
    }
}

TEST(ParamBlock, EscapeAndUnescape) {
    EXPECT_EQ(EscapeParamText("a&b=c%d"), "a%&b%=c%%d");
    EXPECT_EQ(UnescapeParamText("a%&b%=c%%d%x"), "a&b=c%dx");
    EXPECT_EQ(EscapeParamText(nullptr), std::nullopt);
    EXPECT_EQ(UnescapeParamText(nullptr), std::nullopt);
}

} // namespace
