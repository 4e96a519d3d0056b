// The payment-method page: a card over the Internet, a card by fax, a
// cheque, or the payment on file; for fax and cheque it prints the form the
// user sends in. No mode's page list holds it.
#pragma once

#include "hostwizard/pages/PaymentForms.h"
#include "hostwizard/ui/WizardSheet.h"

namespace PaymentControl {
inline constexpr int explanation = 1572;
inline constexpr int print = 1082;
} // namespace PaymentControl

class CPayment : public CWizardPage {
public:
    static constexpr int kTemplateId = 1583;

    CPayment();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;

    void UpdatePaymentControls();
    // Checks the radio of a way of paying (0: none), as its click does.
    void ChoosePayment(int radioId);
    // The forms of the checked radio, filled from the account; FALSE with a
    // message when it could not be printed.
    BOOL PrintFaxForm();
    BOOL PrintCheckForm();

protected:
    void CreateControls() override;

private:
    PaymentForms::FormFacts Facts() const;
    BOOL Print(const char* templateName, const PaymentForms::FormKeys& keys);
    void OnPrint(wxCommandEvent& event);
    bool IsChecked(int id) const;
};
