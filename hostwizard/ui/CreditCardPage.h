// The card page: the card and its expiry, or the payment already on file,
// and a promotion code that the server checks before the user goes on.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

#include <vector>

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

// The card controls the card page and the payment-method page share.
namespace CardControl {
inline constexpr int internet = 1052;
inline constexpr int fax = 1053;
inline constexpr int check = 1054;
inline constexpr int current = 1055;
inline constexpr int promoLabel = 1292;
inline constexpr int promoCode = 1289;
inline constexpr int promoPrompt = 1290;
inline constexpr int safety = 1165;
inline constexpr int typeLabel = 1167;
inline constexpr int type = 1029;
inline constexpr int nameLabel = 1048;
inline constexpr int name = 1026;
inline constexpr int numberLabel = 1049;
inline constexpr int number = 1027;
inline constexpr int codeLabel = 1244;
inline constexpr int code = 1028;
inline constexpr int codeHelp = 1242;
inline constexpr int expiresLabel = 1050;
inline constexpr int monthLabel = 1168;
inline constexpr int yearLabel = 1169;
inline constexpr int month = 1161;
inline constexpr int year = 1162;
} // namespace CardControl

// The card fields on a page, placed from `top`: type, name, number, card
// id with its help button, and the expiry lists.
void CreateCardFields(wxWindow* page, int left, int top);
// The safety note (string 321) over the wizard.
void ShowCardSafetyNote(CPellamData* data);
// The card id is asked only for the types that have one.
void EnableCardIdForType(wxWindow* page);

class CPmtCreditCard : public CWizardPage {
public:
    static constexpr int kTemplateId = 185;

    CPmtCreditCard();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    BOOL OnFinishButton() override;
    void OnCancel() override;

    BOOL ValidatePayment();
    BOOL SavePayment();

protected:
    void CreateControls() override;

private:
    void LoadFromAccount();
    void EnableCardFields();
    BOOL CheckCard();
    // The expiry text of the lists, empty (after string 323) when the check
    // finds it past.
    CString BuildExpiry(bool check);
    // The promotion check; -1 keeps the page, 0 goes on, 1 ended the wizard.
    int CheckPromotion(const CString& code);
    int SelectedYear() const;
    void FocusField(int id);
    wxRadioButton* Radio(int id) const;
    wxTextCtrl* Edit(int id) const;
    wxChoice* List(int id) const;
    // The card number the page shows; the stored number until the user
    // types another.
    CString ShownNumber() const;

    CString m_number;
};
