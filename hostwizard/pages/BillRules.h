// The verification page's bill without a window: the plan's fee, the domain
// and privacy fees, the discounts of the promotion list and of the validated
// promotion code, and the total billed now, all in single precision as the
// server computes them.
#pragma once

#include "platform/base/CString.h"

namespace BillRules {

// Plans with a fee: the first five of a plan table.
inline constexpr int kPricedPlans = 5;
// The promotion list flags this many plans.
inline constexpr int kPromotionPlans = 10;

struct BillInputs {
    int planIndex = 0;
    // The plan's price as the plan table writes it ("9.95").
    CString planPrice;
    // The site lives under the service's own domain: no domain fees.
    bool freeSite = false;
    float domainFee = 0;
    float privacyFee = 0;
    // The promotion list's discount for this plan, 0 when the list is
    // missing or does not flag the plan.
    float listDomainDiscount = 0;
    // The validated promotion code's discounts.
    float promoMonthlyDiscount = 0;
    float promoDomainDiscount = 0;
};

struct Bill {
    bool planKnown = false;
    CString fee;
    CString domainFee = "None";
    CString privacyFee = "None";
    CString discount = "None";
    CString total = "None";
    float discountAmount = 0;
    float totalAmount = 0;
};

Bill ComputeBill(const BillInputs& inputs);

// The list's discount for a plan: the list's number when it is present and
// flags the plan, else 0.
float ListDomainDiscount(bool listPresent, const bool* planFlags, float listDiscount,
                         int planIndex);

} // namespace BillRules
