/*
 * Checks what the user enters about a card and a promotion code, and carries the promotion
 * exchange through a CParamBlock. FillPromotionRequest writes the request under kPromoSection, and
 * ReadPromotionAnswer reads the reply from the same section. No state is kept between calls, and
 * the current date is passed in by the caller.
 */
#include "hostwizard/pages/PaymentPageRules.h"

#include "hostwizard/ParamBlock.h"
#include "hostwizard/StoredValue.h"
#include "platform/base/NumberFormat.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace PaymentRules {

namespace {

constexpr const char* kPromoRefusedText =
    "There was a problem validating your Promo code!\r\n\r\nPlease try a different code or "
    "leave blank to continue.";
// Server texts shorter than this say nothing the user could act on.
constexpr size_t kShortestServerText = 5;

float ReadFloat(const CParamBlock& block, const char* key) {
    const char* value = block.GetValue(kPromoSection, key);
    // The server writes its numbers with a period whatever the user's locale.
    const ScopedCNumericLocale cLocale;
    // A missing value counts as 0, which is no discount.
    return float(std::strtod(value ? value : "0.0", nullptr));
}

} // namespace

std::vector<CString> ExpiryYears(int currentYear) {
    std::vector<CString> years;
    for (int n = 0; n < kYearCount; ++n)
        years.push_back(FormatC("%d", currentYear + n));
    return years;
}

Expiry BuildExpiry(int monthIndex, int year, bool check, int currentYear, int currentMonth) {
    const int month = monthIndex + 1;
    Expiry expiry;
    // A card is good through its last month: in June 2025, index 5 with 2025 gives "06/2025",
    // while index 4 is expired. kNoYear fails here as a past year, but without the check it goes
    // into the text like any other year.
    if (check && (year < currentYear || (year == currentYear && month < currentMonth))) {
        expiry.expired = true;
        return expiry;
    }
    expiry.text = FormatC("%02d/%d", month, year);
    return expiry;
}

bool SecurityCodeFits(int cardType, const char* code) {
    // Only the length is compared, not whether the characters are digits. A null code counts as
    // empty.
    return std::strlen(code ? code : "") == size_t(GetCardSecurityCodeLength(cardType));
}

CString KeepCardNumberCharacters(const char* number) {
    std::string kept;
    for (const char* p = number ? number : ""; *p; ++p) {
        // Other characters are dropped rather than refused: "12x3-4" becomes "123-4".
        if ((*p >= '0' && *p <= '9') || *p == ' ' || *p == '-')
            kept += *p;
    }
    return CString(kept.c_str());
}

bool IsPromotionCodeText(const char* code) {
    // A null or empty code passes, so the field may be left blank. A space does not, so the code
    // has to go through TrimPromotionCode first if blanks around it are to be forgiven.
    for (const char* p = code ? code : ""; *p; ++p) {
        const char ch = *p;
        const bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                             (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!allowed)
            return false;
    }
    return true;
}

CString TrimPromotionCode(const char* code) {
    CString text(code ? code : "");
    text.Trim();
    return text;
}

CString PromotionPlanId(const PromotionRequest& request) {
    return FormatC("%d", request.planIndex);
}

CString PromotionPlanType(const PromotionRequest& request) {
    return request.annual ? "ANNUAL" : "MONTHLY";
}

void FillPromotionRequest(const PromotionRequest& request, CParamBlock& block) {
    block.SetValue(kPromoSection, "StrPromoValidateCode", request.code);
    // The id and the type come from the same two functions the caller can use for its own copy, so
    // what is sent and what is kept agree.
    block.SetValue(kPromoSection, "StrPromoValidatePlanId", PromotionPlanId(request));
    block.SetValue(kPromoSection, "StrPromoValidatePlanBillAmt", request.planPrice);
    block.SetValue(kPromoSection, "StrPromoValidatePlanType", PromotionPlanType(request));
    block.SetValue(kPromoSection, "StrPromoMonPlanCap", "PROMO_MONTHLY_DISC_1,PROMO_DOMAIN_DISC_2");
    block.SetValue(kPromoSection, "StrPubIdent", request.publisherIdentity);
}

PromotionAnswer ReadPromotionAnswer(const CParamBlock& answer) {
    PromotionAnswer result;
    result.returnCode = answer.GetIntDefault(kPromoSection, "StrPromoValidateVirtRC", 0);
    // Any code but 0 is a refusal. The discounts then stay 0 and the information stays empty.
    if (result.returnCode != 0) {
        const char* message = answer.GetValue(kPromoSection, "StrPromoValidateErrMsg");
        result.refusal =
            message && std::strlen(message) >= kShortestServerText ? message : kPromoRefusedText;
        return result;
    }
    result.monthlyDiscount = ReadFloat(answer, "StrPromoValidateMonthlyDiscount");
    result.domainDiscount = ReadFloat(answer, "StrPromoValidateDomainDiscount");
    const char* information = answer.GetValue(kPromoSection, "StrPromoValidateInfoMsg");
    result.information = information ? information : "";
    return result;
}

} // namespace PaymentRules
