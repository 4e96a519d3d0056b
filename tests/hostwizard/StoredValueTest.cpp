#include "hostwizard/StoredValue.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredValue, AbcStoresItsLettersLoweredByTheirPositionAndRoundTrips) {
    CString stored;
    ASSERT_TRUE(EncodeStoredValue("abc", stored));
    // 97 / 7 = 13 filler characters, reversed in front of "cba".
    ASSERT_EQ(stored.GetLength(), 16);
    EXPECT_EQ(static_cast<unsigned char>(stored[13]), 96);
    EXPECT_EQ(static_cast<unsigned char>(stored[14]), 94);
    EXPECT_EQ(static_cast<unsigned char>(stored[15]), 92);
    CString plain;
    ASSERT_TRUE(DecodeStoredValue(stored, plain));
    EXPECT_STREQ(plain, "abc");
}

TEST(StoredValue, RoundTripsWithAndWithoutFiller) {
    const char* texts[] = {"x", "secret pw", "\x05low", "\xE9t\xE9", "Z-9!%&=", "0"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        for (int draw = 0; draw < 5; ++draw) {
            CString stored;
            CString plain;
            ASSERT_TRUE(EncodeStoredValue(text, stored));
            ASSERT_TRUE(DecodeStoredValue(stored, plain));
            EXPECT_STREQ(plain, text);
        }
    }
    // A first character below 7 or above 127 adds no filler.
    CString stored;
    ASSERT_TRUE(EncodeStoredValue("\x05low", stored));
    EXPECT_EQ(stored.GetLength(), 4);
    ASSERT_TRUE(EncodeStoredValue("\xE9t\xE9", stored));
    EXPECT_EQ(stored.GetLength(), 3);
}

TEST(StoredValue, EmptyAndOverlongValues) {
    CString stored = "untouched";
    EXPECT_FALSE(EncodeStoredValue("", stored));
    EXPECT_FALSE(EncodeStoredValue(nullptr, stored));
    // 250 characters plus 'z' / 7 = 17 fillers would pass 255.
    EXPECT_FALSE(EncodeStoredValue(std::string(250, 'z').c_str(), stored));
    // No filler (the first character is below 7); the second "\x01" lands on
    // position 1 and would be stored as a zero byte.
    EXPECT_FALSE(EncodeStoredValue("\x01\x01", stored));
    EXPECT_STREQ(stored, "untouched");

    CString plain = "old";
    EXPECT_TRUE(DecodeStoredValue("", plain));
    EXPECT_STREQ(plain, "");
    plain = "old";
    EXPECT_TRUE(DecodeStoredValue(std::string(300, 'q').c_str(), plain));
    EXPECT_STREQ(plain, "");
}

TEST(CardChecks, CardNumbersByLengthPrefixAndLuhnSum) {
    struct Case {
        const char* number;
        int type;
    } cases[] = {
        {"4111111111111111", CardType::visa},
        {"4111111111111112", CardType::invalid}, // one digit changed
        {"5500000000000004", CardType::masterCard},
        {"5600000000000003", CardType::invalid}, // 56 is no MasterCard prefix
        {"6011000000000004", CardType::discover},
        {"4222222222222", CardType::visa},
        {"378282246310005", CardType::americanExpress},
        {"371449635398431", CardType::americanExpress},
        {"361449635398431", CardType::invalid},
        {"41111111111111", CardType::invalid}, // 14 digits
        {"41111111111111111", CardType::invalid},
        {"", CardType::invalid},
        {"41111111111x1111", CardType::invalid}, // a non-digit counts as 0 and breaks the sum
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCardNumber(c.number), c.type) << c.number;
}

TEST(CardChecks, SecurityCodeLengths) {
    const int expected[] = {3, 3, 4, 0, 0, 0};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(GetCardSecurityCodeLength(type), expected[type]) << type;
    EXPECT_EQ(GetCardSecurityCodeLength(-1), 0);
}

} // namespace
