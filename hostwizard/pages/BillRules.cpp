/*
 * Works out a bill from a plan's price, the site's fees and two sources of discount. ComputeBill
 * checks the plan index, parses the price text, sums the fees, limits each discount to the fee it
 * applies to, and formats the amounts. ListDomainDiscount yields the per-plan figure that
 * BillInputs takes as its list discount. Nothing is kept between calls.
 */
#include "hostwizard/pages/BillRules.h"

#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <cstdlib>

namespace BillRules {

namespace {

float ReadPrice(const char* text) {
    // Plan prices are written with a period whatever the user's locale.
    const ScopedCNumericLocale cLocale;
    return float(std::strtod(text ? text : "", nullptr));
}

CString Dollars(float amount) {
    return FormatC("$%4.2f", double(amount));
}

} // namespace

float ListDomainDiscount(bool listPresent, const bool* planFlags, float listDiscount,
                         int planIndex) {
    // This bound is the flag table's ten plans, not the five that ComputeBill prices, and it is
    // checked before the table is read.
    if (!listPresent || !planFlags || planIndex < 0 || planIndex >= kPromotionPlans)
        return 0;
    return planFlags[planIndex] ? listDiscount : 0.0f;
}

Bill ComputeBill(const BillInputs& inputs) {
    Bill bill;
    if (inputs.planIndex < 0 || inputs.planIndex >= kPricedPlans) {
        bill.fee = bill.domainFee = bill.privacyFee = "Unknown.";
        return bill;
    }
    bill.planKnown = true;
    const float price = ReadPrice(inputs.planPrice);
    bill.fee = CString("$") + inputs.planPrice;

    float billed = price;
    float domainDiscount = 0;
    if (!inputs.freeSite) {
        const float domainFee = inputs.domainFee;
        bill.domainFee = Dollars(domainFee);
        bill.privacyFee = Dollars(inputs.privacyFee);
        billed = inputs.privacyFee + domainFee + price;
        if (domainFee > 0) {
            // The list's discount stands before the one the code brought.
            float discount = inputs.listDomainDiscount;
            if (discount == 0)
                discount = inputs.promoDomainDiscount;
            // A discount never exceeds its fee: a 15.00 discount on a 12.00 domain takes off
            // 12.00.
            domainDiscount = std::min(discount, domainFee);
        }
    }
    float discount = domainDiscount;
    // With price 9.95, domain 12.00, privacy 5.00, domain discount 12.00 and monthly discount
    // 20.00, billed is 26.95, the discount is 12.00 + 9.95 = 21.95 and the total is 5.00.
    if (inputs.promoMonthlyDiscount > 0)
        discount = domainDiscount + std::min(inputs.promoMonthlyDiscount, price);
    discount = std::min(discount, billed);

    bill.discountAmount = discount;
    bill.totalAmount = billed - discount;
    if (discount > 0)
        bill.discount = FormatC("-$%4.2f", double(discount));
    bill.total = Dollars(bill.totalAmount);
    return bill;
}

} // namespace BillRules
