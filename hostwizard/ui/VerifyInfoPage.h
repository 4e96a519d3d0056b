// The verification page: everything that goes to the hosting service (site,
// plan, contact, payment and the bill), and Finish, which makes the account
// on the server or updates it.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

namespace VerifyControl {
inline constexpr int siteName = 1040;
inline constexpr int plan = 1042;
inline constexpr int name = 1032;
inline constexpr int address1 = 1071;
inline constexpr int address2 = 1072;
inline constexpr int cityLine = 1108;
inline constexpr int country = 1109;
inline constexpr int phone = 1036;
inline constexpr int fax = 1039;
inline constexpr int email = 1149;
inline constexpr int cardType = 1029;
inline constexpr int cardName = 1035;
inline constexpr int freeName = 1596;
inline constexpr int cardNumber = 1037;
inline constexpr int expiry = 1033;
inline constexpr int feeLabel = 1283;
inline constexpr int fee = 1075;
inline constexpr int domainFeeLabel = 1212;
inline constexpr int domainFee = 1206;
inline constexpr int privacyFeeLabel = 1284;
inline constexpr int privacyFee = 1279;
inline constexpr int discountLabel = 1281;
inline constexpr int discount = 1280;
inline constexpr int totalLabel = 1285;
inline constexpr int total = 1282;
inline constexpr int uploadNow = 1146;
inline constexpr int promotionNote = 1291;
} // namespace VerifyControl

class CVerifyInfo : public CWizardPage {
public:
    static constexpr int kTemplateId = 1584;

    CVerifyInfo();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    BOOL OnFinishButton() override;

    // The Finish of this page: 1 made or updated, 11 the wizard ended, 0 the
    // page stays.
    int CommitAccount();
    const CString& GetBillText() const { return m_billText; }

protected:
    void CreateControls() override;

private:
    void FillSummary();
    void FillBilling();
    void FillCardDetails();
    void FillFees();
    void SetText(int id, const CString& text);
    void ShowControl(int id, bool show);
    int CreateOrUpdate();
    int UpdateInManageMode();
    bool IsFreeRequest() const;

    CString m_billText;
    bool m_committing = false;
};
