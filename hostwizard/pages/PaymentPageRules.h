// The card page's rules without a window: the expiry it builds from the two
// lists, the card-id length, the promotion code's characters, the
// promotion request and what its answer gives, and the year list.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CParamBlock;

namespace PaymentRules {

// The years the year list offers, from the current year on.
inline constexpr int kYearCount = 33;
std::vector<CString> ExpiryYears(int currentYear);

// Stands for the year when none is chosen: always in the past.
inline constexpr int kNoYear = 2001;

struct Expiry {
    // "MM/YYYY", empty when the check found the card expired.
    CString text;
    bool expired = false;
};
// The month list's index (0 for January), the year (kNoYear when none is
// chosen) and, with the check, the current year and month (1 to 12).
Expiry BuildExpiry(int monthIndex, int year, bool check, int currentYear, int currentMonth);

// Whether the card id has exactly the length the card type asks for.
bool SecurityCodeFits(int cardType, const char* code);

// The number as the card check reads it: digits, blanks and hyphens.
CString KeepCardNumberCharacters(const char* number);

// Letters, digits, "-" and "_" only.
bool IsPromotionCodeText(const char* code);
// Blanks at both ends removed.
CString TrimPromotionCode(const char* code);

inline constexpr const char* kPromoSection = "StrPromoValidate";

struct PromotionRequest {
    CString code;
    int planIndex = 0;
    CString planPrice;
    bool annual = false;
    CString publisherIdentity;
};
// The request's pairs in the order the server reads them.
void FillPromotionRequest(const PromotionRequest& request, CParamBlock& block);
// The plan id and plan type texts the request sends (kept with a success).
CString PromotionPlanId(const PromotionRequest& request);
CString PromotionPlanType(const PromotionRequest& request);

struct PromotionAnswer {
    int returnCode = 0;
    // Shown for a refusal; the server's text, or ours when it has fewer
    // than five characters.
    CString refusal;
    float monthlyDiscount = 0;
    float domainDiscount = 0;
    CString information;
};
PromotionAnswer ReadPromotionAnswer(const CParamBlock& answer);

} // namespace PaymentRules
