// The verification page's bill: the fees, the two discounts and their caps,
// the total, in the "C" conventions whatever the locale.
#include "hostwizard/pages/BillRules.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace BillRules;

// Gives the rows a common start: plan 1, which has a price, and discounts left at their defaults,
// which add nothing to the bill. The price is a text while the fees are numbers, so "1234.5" shows
// up unchanged as the fee but as "$1234.50" in the total.
BillInputs DomainSite(const char* price, float domainFee, float privacyFee) {
    BillInputs inputs;
    inputs.planIndex = 1;
    inputs.planPrice = price;
    inputs.domainFee = domainFee;
    inputs.privacyFee = privacyFee;
    return inputs;
}

TEST(BillRules, DiscountsAreCappedAndTheTotalNeverGoesBelowZero) {
    // Stays alive until the test ends, so each bill is computed under a locale with a decimal
    // comma. Code that followed the locale would stop reading "9.95" at the point and print commas
    // in the amounts.
    const CommaLocale comma;
    if (!comma.Available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    struct Case {
        const char* name;
        BillInputs inputs;
        // Three kinds of text are told apart: "$0.00" is a fee of zero, "None" an item that does
        // not apply, and "Unknown." a fee for a plan index without a price.
        const char* fee;
        const char* domainFee;
        const char* privacyFee;
        const char* discount;
        const char* total;
    };
    // Takes the inputs by value, so a row alters its own copy and names just the fields that
    // matter to it.
    auto with = [](BillInputs inputs, auto change) {
        change(inputs);
        return inputs;
    };
    const Case cases[] = {
        {"no discount", DomainSite("9.95", 15, 8), "$9.95", "$15.00", "$8.00", "None", "$32.95"},
        {"monthly discount within the price",
         with(DomainSite("9.95", 15, 0), [](BillInputs& b) { b.promoMonthlyDiscount = 2.5f; }),
         "$9.95", "$15.00", "$0.00", "-$2.50", "$22.45"},
        {"monthly discount capped at the price",
         with(DomainSite("9.95", 15, 0), [](BillInputs& b) { b.promoMonthlyDiscount = 50; }),
         "$9.95", "$15.00", "$0.00", "-$9.95", "$15.00"},
        {"domain discount capped at the domain fee",
         with(DomainSite("9.95", 15, 0), [](BillInputs& b) { b.promoDomainDiscount = 40; }),
         "$9.95", "$15.00", "$0.00", "-$15.00", "$9.95"},
        {"everything discounted: $0.00",
         with(DomainSite("9.95", 15, 0),
              [](BillInputs& b) {
                  // Each discount is capped by its own fee before they are added: 40 becomes 15
                  // for the domain and 9.95 for the month, 24.95 together, which leaves exactly
                  // zero.
                  b.promoDomainDiscount = 40;
                  b.promoMonthlyDiscount = 40;
              }),
         "$9.95", "$15.00", "$0.00", "-$24.95", "$0.00"},
        {"the list's discount stands before the code's",
         with(DomainSite("9.95", 15, 0),
              [](BillInputs& b) {
                  // The two domain discounts are not added up: 9.95 + 15 - 5 gives 19.95, and the
                  // 12 is ignored.
                  b.listDomainDiscount = 5;
                  b.promoDomainDiscount = 12;
              }),
         "$9.95", "$15.00", "$0.00", "-$5.00", "$19.95"},
        {"a list discount of 0 leaves the code's",
         with(DomainSite("9.95", 15, 0),
              [](BillInputs& b) {
                  b.listDomainDiscount = 0;
                  b.promoDomainDiscount = 12;
              }),
         "$9.95", "$15.00", "$0.00", "-$12.00", "$12.95"},
        {"no domain fee: no domain discount",
         with(DomainSite("9.95", 0, 0), [](BillInputs& b) { b.promoDomainDiscount = 12; }), "$9.95",
         "$0.00", "$0.00", "None", "$9.95"},
        {"a site on the service's domain has no domain fees",
         with(DomainSite("9.95", 15, 8),
              [](BillInputs& b) {
                  // The domain and privacy fees drop out although 15 and 8 are set, and the domain
                  // discount goes with them, leaving the plan price as the total.
                  b.freeSite = true;
                  b.promoDomainDiscount = 12;
              }),
         "$9.95", "None", "None", "None", "$9.95"},
        {"plan index outside the priced plans",
         with(DomainSite("9.95", 15, 8), [](BillInputs& b) { b.planIndex = 5; }), "Unknown.",
         "Unknown.", "Unknown.", "None", "None"},
        {"negative plan index",
         with(DomainSite("9.95", 15, 8), [](BillInputs& b) { b.planIndex = -1; }), "Unknown.",
         "Unknown.", "Unknown.", "None", "None"},
        {"four digits before the point", DomainSite("1234.5", 0, 0), "$1234.5", "$0.00", "$0.00",
         "None", "$1234.50"},
    };
    for (const Case& c : cases) {
        const Bill bill = ComputeBill(c.inputs);
        EXPECT_EQ(std::string(bill.fee), c.fee) << c.name;
        EXPECT_EQ(std::string(bill.domainFee), c.domainFee) << c.name;
        EXPECT_EQ(std::string(bill.privacyFee), c.privacyFee) << c.name;
        EXPECT_EQ(std::string(bill.discount), c.discount) << c.name;
        EXPECT_EQ(std::string(bill.total), c.total) << c.name;
    }
}

// The discount of 7 comes back whole or as 0. It takes a list that is present, flags that are not
// null and a flagged plan index. An index of -1 has to be refused before the flags are read, as it
// lies in front of the array.
TEST(BillRules, TheListDiscountCountsOnlyForPlansItFlags) {
    // Elements beyond the two given are false, so plan 1 is the only flagged one.
    const bool flags[kPromotionPlans] = {false, true};
    const struct {
        bool present;
        const bool* flags;
        int plan;
        float discount;
    } cases[] = {{true, flags, 1, 7},  {true, flags, 0, 0},  {false, flags, 1, 0},
                 {true, flags, 10, 0}, {true, flags, -1, 0}, {true, nullptr, 1, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ListDomainDiscount(c.present, c.flags, 7, c.plan), c.discount) << c.plan;
}

} // namespace
