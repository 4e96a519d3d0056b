// The card page's rules: the expiry built from the lists, the card id's
// length, the promotion code's characters, the promotion request and its
// answer, and the year list.
#include "hostwizard/pages/PaymentPageRules.h"

#include "hostwizard/ParamBlock.h"
#include "hostwizard/StoredValue.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PaymentRules;

// The month and year of the clock are passed in, so the result does not depend on the day the test
// runs. An expired date gives an empty text together with the flag, and a card is still good in
// the month it names.
TEST(PaymentRules, TheExpiryPassesThisMonthAndFailsLastMonthOrNoYear) {
    // The clock reads March 2027.
    const struct {
        // Position in the month list, counted from 0, while the clock's month passed below counts
        // from 1: index 2 and month 3 are both March.
        int monthIndex;
        // With the check, kNoYear counts as expired; without it the text is still built, with 2001
        // as the year.
        int year;
        bool check;
        const char* text;
        bool expired;
    } cases[] = {
        {2, 2027, true, "03/2027", false},  // this month
        {1, 2027, true, "", true},          // last month
        {11, 2026, true, "", true},         // December of last year
        {0, 2028, true, "01/2028", false},  // an earlier month of a later year
        {11, 2027, true, "12/2027", false}, // later this year
        {2, kNoYear, true, "", true},       // no year chosen
        // Without the check the text is built whatever the date.
        {1, 2027, false, "02/2027", false},
        {4, kNoYear, false, "05/2001", false},
    };
    for (const auto& c : cases) {
        const Expiry expiry = BuildExpiry(c.monthIndex, c.year, c.check, 2027, 3);
        EXPECT_EQ(std::string(expiry.text), c.text) << c.monthIndex << "/" << c.year;
        EXPECT_EQ(expiry.expired, c.expired) << c.monthIndex << "/" << c.year;
    }
}

// Visa and MasterCard take exactly three digits and American Express four. Discover is the reverse
// of the others: it passes with an empty code and fails with "123".
TEST(PaymentRules, TheCardIdLengthFollowsTheCardType) {
    const struct {
        int type;
        const char* code;
        bool fits;
    } cases[] = {
        {CardType::visa, "123", true},
        {CardType::visa, "1234", false},
        {CardType::visa, "12", false},
        {CardType::masterCard, "123", true},
        {CardType::americanExpress, "1234", true},
        {CardType::americanExpress, "123", false},
        {CardType::discover, "", true},
        {CardType::discover, "123", false},
        {CardType::visa, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecurityCodeFits(c.type, c.code), c.fits) << c.type << " / " << c.code;
}

TEST(PaymentRules, ACardNumberKeepsDigitsBlanksAndHyphens) {
    // The period and the x are dropped and the digits around them close up, while the blank and
    // the hyphen stay where they were typed.
    EXPECT_EQ(std::string(KeepCardNumberCharacters("4111-1111 1111.1111x")), "4111-1111 11111111");
}

// Letters, digits, hyphens and underscores are accepted. Blanks and tabs at the ends do not count,
// but one inside refuses the code. An empty code passes, as the field may be left blank, and
// letters outside ASCII do not.
TEST(PaymentRules, APromotionCodeIsCheckedAfterItsEndsAreTrimmed) {
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"SPRING-27_a", true},
        {"  SPRING27  ", true},
        {"SPR ING", false},
        {"SPRING!", false},
        {"", true},
        {"\tX1", true},
        {"ÄB", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPromotionCodeText(TrimPromotionCode(c.typed)), c.accepted) << c.typed;
    EXPECT_EQ(std::string(TrimPromotionCode("  SPRING27  ")), "SPRING27");
}

TEST(PaymentRules, ThePromotionRequestNamesThePlanInTheServersOrder) {
    PromotionRequest request;
    request.code = "SPRING27";
    request.planIndex = 2;
    request.planPrice = "19.95";
    request.annual = true;
    request.publisherIdentity = "Undefined";
    CParamBlock block;
    FillPromotionRequest(request, block);
    // The whole text is compared, so both the names and their order are fixed. The 6 after the
    // section's name is the number of parameters that follow it.
    EXPECT_EQ(std::string(block.GetText()),
              "^cnv_StrPromoValidate=6&StrPromoValidateCode=SPRING27&StrPromoValidatePlanId=2&"
              "StrPromoValidatePlanBillAmt=19.95&StrPromoValidatePlanType=ANNUAL&"
              "StrPromoMonPlanCap=PROMO_MONTHLY_DISC_1,PROMO_DOMAIN_DISC_2&"
              "StrPubIdent=Undefined&");
    // Only the plan type depends on this flag; the id stays the plan's index written as text.
    request.annual = false;
    EXPECT_EQ(std::string(PromotionPlanType(request)), "MONTHLY");
    EXPECT_EQ(std::string(PromotionPlanId(request)), "2");
}

// Return code 0 gives the discounts, and those the answer leaves out are 0. An answer without the
// section reads the same way, as no refusal and no discount. Another code gives the server's
// message, but one as short as "No" is replaced by a general sentence.
TEST(PaymentRules, ThePromotionAnswerGivesDiscountsOrTheRefusal) {
    // The server's numbers have a period even where the user's locale
    // writes a comma.
    const CommaLocale comma;
    if (!comma.Available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    const struct {
        const char* reply;
        int code;
        const char* refusal;
        float monthly;
        float domain;
        const char* information;
    } cases[] = {
        {"^cnv_StrPromoValidate=4&StrPromoValidateVirtRC=0&StrPromoValidateMonthlyDiscount=2.5&"
         "StrPromoValidateDomainDiscount=10.25&StrPromoValidateInfoMsg=Spring sale&",
         0, "", 2.5f, 10.25f, "Spring sale"},
        {"^cnv_StrPromoValidate=1&StrPromoValidateVirtRC=0&", 0, "", 0, 0, ""},
        {"^cnv_Other=1&x=1&", 0, "", 0, 0, ""},
        {"^cnv_StrPromoValidate=2&StrPromoValidateVirtRC=3&StrPromoValidateErrMsg=Code "
         "expired.&",
         3, "Code expired.", 0, 0, ""},
        {"^cnv_StrPromoValidate=2&StrPromoValidateVirtRC=1&StrPromoValidateErrMsg=No&", 1,
         "There was a problem validating your Promo code!\r\n\r\nPlease try a different code "
         "or leave blank to continue.",
         0, 0, ""},
    };
    for (const auto& c : cases) {
        // A new block for each reply, so that no value of an earlier row can fill in for one that
        // is absent.
        CParamBlock answer;
        answer.Parse(c.reply);
        const PromotionAnswer result = ReadPromotionAnswer(answer);
        EXPECT_EQ(result.returnCode, c.code) << c.reply;
        EXPECT_EQ(std::string(result.refusal), c.refusal) << c.reply;
        EXPECT_FLOAT_EQ(result.monthlyDiscount, c.monthly) << c.reply;
        EXPECT_FLOAT_EQ(result.domainDiscount, c.domain) << c.reply;
        EXPECT_EQ(std::string(result.information), c.information) << c.reply;
    }
}

// The current year is itself the first entry, so 33 entries end at 2027 + 32 = 2059.
TEST(PaymentRules, TheYearListRunsThirtyThreeYearsFromTheCurrentOne) {
    const std::vector<CString> years = ExpiryYears(2027);
    ASSERT_EQ(years.size(), size_t(kYearCount));
    EXPECT_EQ(std::string(years.front()), "2027");
    EXPECT_EQ(std::string(years.back()), "2059");
}

} // namespace
