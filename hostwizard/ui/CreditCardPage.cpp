/*
 * Collects the payment for a new or updated account: a card typed here or the payment already on
 * file, with an optional promotion code that the server checks. Activation picks the visible
 * controls by the wizard's mode and loads them from the account. Next validates them, has the
 * promotion answered and only then copies the payment to the account; Back copies without
 * validating. The card number lives in m_number while its edit may show a masked form, so code
 * that needs the number must read the member and not the control.
 */
#include "hostwizard/ui/CreditCardPage.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/PaymentPageRules.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace CardControl;

namespace {

constexpr int kHeading = 1078;
// Back, Next, Cancel, Help; with Finish in the manage-account mode.
constexpr int kNewAccountButtons = 27;
// 31 is 27 with the bit 4 added, which brings in Finish.
constexpr int kUpdateButtons = 31;

constexpr int kPromoLimit = 30;
constexpr int kNameLimit = 63;
constexpr int kNumberLimit = 31;
constexpr int kCodeLimit = 4;

// The position is the card type: the list's selection is stored as m_cardType and handed to the
// card checks, so the entries can't be reordered alone.
constexpr const char* kCardTypes[] = {"Visa", "MasterCard", "American Express", "Discover/Novus"};
// Index 0 is January; loading an expiry turns month number 9 into index 8.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// What a promotion check disables while it runs.
constexpr int kPromotionBusy[] = {promoCode, type, name,     number, month,
                                  year,      code, codeHelp, safety};

// EnableCardFields switches these together when the user moves between the two payment choices.
constexpr int kCardFields[] = {type, name, number, month, year, code, codeHelp};

constexpr const char* kInvalidPromo = "Invalid Promo Code.\r\n\r\nPlease re-enter and try again!";
constexpr const char* kCardHelpPage = "cardid-help.htm";

bool IsNewAccountMode(int mode) {
    return mode == SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH || mode == SENDRA_MODE_OPEN_ACCOUNT;
}

void OpenCardIdHelp(wxCommandEvent&) {
    CAcctWizard* wizard = GetCurrentWizard();
    // Without a wizard or its data the help page is opened with both ids 0.
    const CAccountData* account =
        wizard && wizard->GetData() ? &wizard->GetData()->m_account : nullptr;
    OpenHelpPage(kCardHelpPage, account ? account->m_appId : 0, account ? account->m_appSubId : 0);
}

// A digits-only edit: other characters beep. Control and Alt chords (the
// clipboard's, the buttons' mnemonics) go on to the page.
void TakeOnlyDigits(wxKeyEvent& event) {
    // Keys without a character give WXK_NONE, and the codes below the space include Backspace, Tab
    // and Enter; Skip lets all of them do their usual work. A letter such as 'a' (97) gets the
    // beep and, with no Skip, never enters the edit.
    const int code = event.GetUnicodeKey();
    if (code == WXK_NONE || code < WXK_SPACE || code == WXK_DELETE || event.ControlDown() ||
        event.AltDown() || (code >= '0' && code <= '9')) {
        event.Skip();
        return;
    }
    WizardBeep();
}

} // namespace

// Builds the card controls at a given place on a window and binds the handlers that need no more
// than that window; the page class finds the controls by id and adds its own handlers. The rows
// are 27 pixels apart, so with top at 100 the fifth one starts at 208.
void CreateCardFields(wxWindow* page, int left, int top) {
    constexpr int labelWidth = 150;
    constexpr int fieldWidth = 190;
    constexpr int row = 27;
    auto label = [&](int id, const char* text, int x, int y) {
        new wxStaticText(page, id, text, wxPoint(x, y + 4));
    };
    label(typeLabel, "Ty&pe of Card:", left, top);
    auto* types = new wxChoice(page, type, wxPoint(left + labelWidth, top), wxSize(fieldWidth, -1));
    for (size_t n = 0; n < std::size(kCardTypes); ++n)
        types->Append(kCardTypes[n]);
    label(nameLabel, "N&ame as it appears on the card:", left, top + row);
    new wxTextCtrl(page, name, "", wxPoint(left + labelWidth, top + row), wxSize(fieldWidth, -1));
    static_cast<wxTextCtrl*>(page->FindWindow(name))->SetMaxLength(kNameLimit);
    label(numberLabel, "Ca&rd Number:", left, top + 2 * row);
    // The local variable hides the control id of the same name from here on, even in its own
    // initializer, hence the qualified CardControl::number. The same holds for code below.
    auto* number =
        new wxTextCtrl(page, CardControl::number, "", wxPoint(left + labelWidth, top + 2 * row),
                       wxSize(fieldWidth, -1));
    number->SetMaxLength(kNumberLimit);
    label(codeLabel, "Card &ID", left, top + 3 * row);
    auto* code = new wxTextCtrl(page, CardControl::code, "",
                                wxPoint(left + labelWidth, top + 3 * row), wxSize(60, -1));
    code->Bind(wxEVT_CHAR, &TakeOnlyDigits);
    code->SetMaxLength(kCodeLimit);
    auto* help = new wxButton(page, codeHelp, "&What is this?",
                              wxPoint(left + labelWidth + 70, top + 3 * row - 1), wxSize(120, -1));
    help->Bind(wxEVT_BUTTON, &OpenCardIdHelp);
    label(expiresLabel, "Expires:", left, top + 4 * row);
    label(monthLabel, "&Month", left + 70, top + 4 * row);
    auto* months = new wxChoice(page, month, wxPoint(left + 120, top + 4 * row), wxSize(80, -1));
    for (const char* text : kMonths)
        months->Append(text);
    label(yearLabel, "&Year", left + 215, top + 4 * row);
    auto* years = new wxChoice(page, year, wxPoint(left + 255, top + 4 * row), wxSize(85, -1));
    int currentYear = 0;
    int currentMonth = 0;
    GetWizardToday(currentYear, currentMonth);
    for (const CString& text : PaymentRules::ExpiryYears(currentYear))
        years->Append(text.GetString());
    // SetSelection sends no wxEVT_CHOICE, so this leaves the card ID edit as it is; it is adjusted
    // when the page loads its fields or the user picks a type.
    types->SetSelection(0);
    types->Bind(wxEVT_CHOICE, [page](wxCommandEvent&) { EnableCardIdForType(page); });
}

// Finds the controls by id on a plain window and does nothing if either is missing. With no type
// selected, GetCardSecurityCodeLength gets wxNOT_FOUND, which is -1.
void EnableCardIdForType(wxWindow* page) {
    auto* types = dynamic_cast<wxChoice*>(page->FindWindow(type));
    wxWindow* field = page->FindWindow(code);
    if (types && field)
        field->Enable(GetCardSecurityCodeLength(types->GetSelection()) > 0);
}

// With null data the note is still shown, with an empty service name and phone.
void ShowCardSafetyNote(CPellamData* data) {
    CString text;
    const CString service = data ? data->m_serverName : CString();
    text.Format(GetWizardString(WizardString::cardSafety), (const char*)service,
                (const char*)service, data ? (const char*)data->m_phone : "");
    ShowMessageBox(text, MB_OK | MB_ICONINFORMATION, 0);
}

CPmtCreditCard::CPmtCreditCard() : CWizardPage(kTemplateId, 0) {}

wxRadioButton* CPmtCreditCard::Radio(int id) const {
    return dynamic_cast<wxRadioButton*>(FindWindow(id));
}
wxTextCtrl* CPmtCreditCard::Edit(int id) const {
    return dynamic_cast<wxTextCtrl*>(FindWindow(id));
}
wxChoice* CPmtCreditCard::List(int id) const {
    return dynamic_cast<wxChoice*>(FindWindow(id));
}

void CPmtCreditCard::CreateControls() {
    constexpr int left = 152;
    new wxStaticText(this, kHeading, "Enter your payment information below:", wxPoint(left, 10));
    SetControlFont(kHeading);
    // The label was measured in the page's font: it grows to the heading's.
    wxWindow* heading = FindWindow(kHeading);
    heading->SetSize(heading->GetTextExtent(heading->GetLabel()) + wxSize(4, 2));
    // wxRB_GROUP opens the group here and the next button joins it, so checking one clears the
    // other.
    new wxRadioButton(this, internet, "Pay by credit card using the &Internet", wxPoint(left, 40),
                      wxDefaultSize, wxRB_GROUP);
    new wxRadioButton(this, current, "&Using current payment", wxPoint(left + 250, 40));
    new wxStaticText(this, promoLabel, "Promo C&ode:", wxPoint(left, 72));
    auto* promo = new wxTextCtrl(this, promoCode, "", wxPoint(left + 80, 68), wxSize(140, -1));
    promo->SetMaxLength(kPromoLimit);
    new wxStaticText(this, promoPrompt, "", wxPoint(left + 230, 72), wxSize(250, -1));
    CreateCardFields(this, left, 100);
    new wxButton(this, safety, "&Tell me why it's safe to use credit cards...",
                 wxPoint(left, 100 + 5 * 27 + 8));
    for (int id : {internet, current})
        Radio(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableCardFields(); });
    FindWindow(safety)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ShowCardSafetyNote(GetSheet() ? GetSheet()->GetData() : nullptr);
    });
    Edit(number)->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Another text than the masked one is what the user typed.
        const CString typed(Edit(number)->GetValue().utf8_str());
        // Storing the masked form would lose the real digits: with 1234567890123456 in m_number
        // the edit shows twelve asterisks and 3456, and that text must not become the number.
        if (typed != ShownNumber())
            m_number = typed;
        event.Skip();
    });
    // CallAfter delays the selection until the focus event has been handled, since the control may
    // place its own caret while it takes the focus. Text equal to m_number isn't masked and keeps
    // its caret for editing.
    Edit(number)->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // Typing replaces the masked number as a whole.
        if (CString(Edit(number)->GetValue().utf8_str()) != m_number)
            CallAfter([this] { Edit(number)->SelectAll(); });
        event.Skip();
    });
}

BOOL CPmtCreditCard::GetHelpPageName(CString& name) {
    const int mode = GetSheet() && GetSheet()->GetData() ? GetSheet()->GetData()->GetType() : 0;
    if (IsNewAccountMode(mode)) {
        name = "new_pay.htm";
        return TRUE;
    }
    if (mode == SENDRA_MODE_UPDATE_ACCOUNT) {
        name = "info_pay.htm";
        return TRUE;
    }
    name.Empty();
    return FALSE;
}

// Returns false for a free account and for modes other than new account and update. The promotion
// controls are hidden on each activation and come back only for a new account with no payment on
// file and with collectPromoCode set.
bool CPmtCreditCard::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData() || sheet->GetData()->m_account.m_freeAccount)
        return false;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    FindWindow(promoCode)->Hide();
    FindWindow(promoCode)->Disable();
    FindWindow(promoPrompt)->Hide();
    FindWindow(promoLabel)->Hide();
    const int mode = data->GetType();
    const bool paymentOnFile = account.m_paymentMethod == PaymentMethod::current;
    if (IsNewAccountMode(mode)) {
        sheet->SetButtons(kNewAccountButtons, kNewAccountButtons, FALSE);
        if (!paymentOnFile) {
            Radio(internet)->Hide();
            Radio(current)->Hide();
            const CWizardShared& shared = GetWizardShared();
            if (shared.collectPromoCode) {
                // The first code found wins: the account's own, then the one in the wizard's data,
                // then the shared default. A code that Next stored earlier is therefore kept when
                // the user returns to the page.
                if (account.m_promoCode.IsEmpty())
                    account.m_promoCode = data->m_promoCode;
                if (account.m_promoCode.IsEmpty())
                    account.m_promoCode = shared.promoCodeDefault;
                Edit(promoCode)->ChangeValue(wxString::FromUTF8(account.m_promoCode.GetString()));
                FindWindow(promoCode)->Show();
                FindWindow(promoCode)->Enable();
                if (!shared.promoCodeMessage.IsEmpty())
                    FindWindow(promoPrompt)
                        ->SetLabel(wxString::FromUTF8(shared.promoCodeMessage.GetString()));
                FindWindow(promoPrompt)->Show(!shared.promoCodeMessage.IsEmpty());
                FindWindow(promoLabel)->Show();
            }
        }
    } else if (mode == SENDRA_MODE_UPDATE_ACCOUNT) {
        sheet->SetButtons(kUpdateButtons, kUpdateButtons, FALSE);
    } else {
        return false;
    }
    SetAppNameText(sheet);
    // Loading comes first because EnableCardFields reads the radio buttons that it sets.
    LoadFromAccount();
    EnableCardFields();
    return true;
}

// Sixteen characters show as twelve asterisks and the last four. Four or fewer show as they are,
// which also keeps the count of asterisks from going negative.
CString CPmtCreditCard::ShownNumber() const {
    // An untouched field shows only the last four digits.
    const int length = m_number.GetLength();
    if (length <= 4)
        return m_number;
    return CString(std::string(size_t(length - 4), '*').c_str()) + m_number.Right(4);
}

// Fills the controls by the account's payment method; with neither a card nor a current payment it
// returns early and leaves the fields alone. The edits are set with ChangeValue, which sends no
// text event, so the handler that updates m_number doesn't run during loading.
void CPmtCreditCard::LoadFromAccount() {
    CAccountData& account = GetSheet()->GetData()->m_account;
    const bool paymentOnFile = account.m_paymentMethod == PaymentMethod::current;
    Radio(current)->Enable(paymentOnFile);
    if (account.m_paymentMethod == PaymentMethod::card) {
        const bool useCurrent = paymentOnFile && m_number.IsEmpty();
        Radio(useCurrent ? current : internet)->SetValue(true);
        if (account.m_cardHolderName.IsEmpty()) {
            // Types 0 to 3 are the list's four entries; a stored value outside them selects the
            // first.
            List(type)->SetSelection(
                account.m_cardType >= 0 && account.m_cardType < 4 ? account.m_cardType : 0);
            account.m_cardHolderName = account.m_firstName + " " + account.m_lastName;
        }
    } else if (account.m_paymentMethod == PaymentMethod::current) {
        Radio(current)->SetValue(true);
        List(type)->SetSelection(wxNOT_FOUND);
        account.m_cardHolderName.Empty();
    } else {
        return;
    }
    Edit(name)->ChangeValue(wxString::FromUTF8(account.m_cardHolderName.GetString()));
    // m_number has to be set before the edit, because ShownNumber masks the member.
    m_number = account.m_cardNumber;
    Edit(number)->ChangeValue(wxString::FromUTF8(ShownNumber().GetString()));
    Edit(number)->SetModified(false);
    Edit(code)->ChangeValue(wxString::FromUTF8(account.m_cardSecurityCode.GetString()));
    const CString& expiry = account.m_cardExpiry;
    if (expiry.GetLength() >= 2) {
        // The month is the first two characters and the year the last four: 092031 selects index 8
        // and the entry 2031 if the list has it. A month outside 1 to 12 clears the selection, and
        // ValidatePayment then refuses the card until one is picked.
        const int monthNumber = std::atoi(expiry.Left(2));
        List(month)->SetSelection(monthNumber >= 1 && monthNumber <= 12 ? monthNumber - 1
                                                                        : wxNOT_FOUND);
        List(year)->SetStringSelection(
            wxString::FromUTF8(expiry.Right(std::min(4, expiry.GetLength())).GetString()));
    }
    EnableCardIdForType(this);
}

void CPmtCreditCard::EnableCardFields() {
    const bool card = Radio(internet)->GetValue();
    for (int id : kCardFields)
        FindWindow(id)->Enable(card);
    // The loop has enabled the card ID edit along with the rest, so it is narrowed again to the
    // types that have a security code.
    if (card)
        EnableCardIdForType(this);
}

// Posts an event instead of moving the focus at once. It is handled after the running handler has
// returned, so focus changes made until then don't override it.
void CPmtCreditCard::FocusField(int id) {
    SetFocusControl(id);
    wxCommandEvent focus(QEL_FOCUS_PAGE_CTRL);
    wxPostEvent(this, focus);
}

// No selection gives kNoYear, so no list entry is read at index -1.
int CPmtCreditCard::SelectedYear() const {
    const int selection = List(year)->GetSelection();
    if (selection == wxNOT_FOUND)
        return PaymentRules::kNoYear;
    return std::atoi(List(year)->GetString(selection).utf8_str());
}

// The month goes in as the list's zero-based index, not as a number from 1 to 12. CheckCard passes
// true and treats an empty result as a refusal; SavePayment passes false and stores the text it
// gets.
CString CPmtCreditCard::BuildExpiry(bool check) {
    int currentYear = 0;
    int currentMonth = 0;
    GetWizardToday(currentYear, currentMonth);
    const PaymentRules::Expiry expiry = PaymentRules::BuildExpiry(
        List(month)->GetSelection(), SelectedYear(), check, currentYear, currentMonth);
    if (expiry.expired)
        ShowMessageBoxId(WizardString::cardExpiredChoose, MB_OK | MB_ICONERROR, 0);
    return expiry.text;
}

// The payment on file passes without a look at the card fields, and with neither button checked
// the answer is FALSE with no message. For a card, presence is tested first, so CheckCard starts
// with a number and a selection in each list.
BOOL CPmtCreditCard::ValidatePayment() {
    if (Radio(current)->GetValue())
        return TRUE;
    if (!Radio(internet)->GetValue())
        return FALSE;
    if (Edit(name)->GetValue().IsEmpty() || m_number.IsEmpty() ||
        List(month)->GetSelection() == wxNOT_FOUND || List(year)->GetSelection() == wxNOT_FOUND ||
        List(type)->GetSelection() == wxNOT_FOUND) {
        ShowMessageBoxId(WizardString::paymentMissing, MB_OK | MB_ICONERROR, 0);
        return FALSE;
    }
    return CheckCard();
}

// Stops at the first failure, so the user gets one problem at a time: the expiry, then the holder
// and number, then the length of the security code. An unusable expiry returns without moving the
// focus.
BOOL CPmtCreditCard::CheckCard() {
    const int selection = List(type)->GetSelection();
    const int cardType = selection == wxNOT_FOUND ? 0 : selection;
    // The result replaces the member, so CheckCardInfo and the later SavePayment work on the same
    // number.
    m_number = PaymentRules::KeepCardNumberCharacters(m_number);
    const CString expiry = BuildExpiry(true);
    if (expiry.IsEmpty())
        return FALSE;
    const CString holder(Edit(name)->GetValue().utf8_str());
    const int field =
        GetSheet()->GetData()->m_account.CheckCardInfo(cardType, holder, m_number, expiry);
    if (field != CardField::none) {
        // Holder and number failures lead to their own edits; any other field passes 0 as the
        // control id.
        FocusField(field == CardField::holderName ? name : field == CardField::number ? number : 0);
        return FALSE;
    }
    if (!PaymentRules::SecurityCodeFits(cardType, Edit(code)->GetValue().utf8_str())) {
        ShowMessageBoxId(WizardString::cardIdLength, MB_OK | MB_ICONERROR, 0);
        FocusField(code);
        return FALSE;
    }
    return TRUE;
}

// Copies the controls to the account without validating them, so after Back the card data may be
// incomplete. For the payment on file it empties the card fields instead, so that an earlier typed
// card doesn't stay beside it. With neither button checked it reports an error and changes
// nothing.
BOOL CPmtCreditCard::SavePayment() {
    CAccountData& account = GetSheet()->GetData()->m_account;
    if (Radio(current)->GetValue()) {
        account.m_paymentMethod = PaymentMethod::current;
        account.m_cardType = CardType::invalid;
        account.m_cardHolderName.Empty();
        account.WipeCardSecrets();
        account.m_cardExpiry.Empty();
    } else if (Radio(internet)->GetValue()) {
        const CString expiry = BuildExpiry(false);
        account.m_paymentMethod = PaymentMethod::card;
        account.m_cardType = List(type)->GetSelection();
        account.m_cardHolderName = CString(Edit(name)->GetValue().utf8_str());
        account.m_cardNumber = m_number;
        account.m_cardSecurityCode = CString(Edit(code)->GetValue().utf8_str());
        account.m_cardExpiry = expiry;
    } else {
        ShowApplicationError(kContinueOperation, 2054, 0, 0, 0);
        return FALSE;
    }
    account.m_serverText2.Empty();
    return TRUE;
}

// Returns 0 to go on, -1 to stay on the page and 1 when the conversation failed and the wizard is
// being ended. On acceptance it stores the discounts and the plan they were asked for in the
// account.
int CPmtCreditCard::CheckPromotion(const CString& codeText) {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    if (!PaymentRules::IsPromotionCodeText(codeText)) {
        ShowMessageBox(kInvalidPromo, MB_OK | MB_ICONERROR, 0);
        FocusField(promoCode);
        return -1;
    }
    // The states are kept in the order of kPromotionBusy and put back one by one. Enabling
    // everything afterwards would be wrong, as the card ID edit may have been disabled for the
    // chosen card type.
    std::vector<bool> wasEnabled;
    for (int id : kPromotionBusy) {
        wasEnabled.push_back(FindWindow(id)->IsEnabled());
        FindWindow(id)->Disable();
    }
    auto restore = [&] {
        for (size_t n = 0; n < std::size(kPromotionBusy); ++n)
            FindWindow(kPromotionBusy[n])->Enable(wasEnabled[n]);
    };
    sheet->BeginBusy();
    PaymentRules::PromotionRequest request;
    request.code = codeText;
    request.planIndex = account.m_planIndex;
    // Both bounds are tested before the index is used: with three plans 0 to 2 are known, while -1
    // or 3 sends an empty price and annual as false.
    const bool planKnown =
        account.m_planIndex >= 0 && size_t(account.m_planIndex) < data->m_plans.size();
    request.planPrice = planKnown ? data->m_plans[size_t(account.m_planIndex)].price : CString();
    request.annual = planKnown && data->m_plans[size_t(account.m_planIndex)].annual;
    request.publisherIdentity = account.m_publisherIdentity;
    CParamBlock block;
    PaymentRules::FillPromotionRequest(request, block);
    CParamBlock answer;
    const int result = data->m_socket.ValidatePromoCode(block, answer);
    // EndWizard takes over here, so the controls aren't restored and EndBusy isn't called.
    if (result == Conversation::failed) {
        sheet->EndWizard(2);
        return 1;
    }
    if (result == Conversation::stay) {
        restore();
        sheet->EndBusy(TRUE);
        return -1;
    }
    if (result == Conversation::done) {
        const PaymentRules::PromotionAnswer promotion = PaymentRules::ReadPromotionAnswer(answer);
        // A nonzero code is a refusal: the default code replaces the refused one in both the
        // account and the edit, and the user stays on the page to try again.
        if (promotion.returnCode != 0) {
            // The server's text is shown as it is, never used as a format.
            ShowMessageBox(promotion.refusal, MB_OK | MB_ICONERROR, 0);
            account.m_promoCode = GetWizardShared().promoCodeDefault;
            Edit(promoCode)->ChangeValue(wxString::FromUTF8(account.m_promoCode.GetString()));
            restore();
            sheet->EndBusy(TRUE);
            return -1;
        }
        account.m_promoCode = codeText;
        account.m_promoPlanId = PaymentRules::PromotionPlanId(request);
        account.m_promoPlanBillAmount = request.planPrice;
        account.m_promoPlanType = PaymentRules::PromotionPlanType(request);
        account.m_promoMonthlyDiscount = promotion.monthlyDiscount;
        account.m_promoDomainDiscount = promotion.domainDiscount;
        account.m_promoInformation = promotion.information;
        account.m_promotionsOn = true;
    }
    restore();
    sheet->EndBusy(TRUE);
    return 0;
}

int CPmtCreditCard::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (wxButton* next = sheet->Button(WizardControl::next)) {
        next->SetFocus();
        next->SetDefault();
    }
    if (!ValidatePayment())
        return -1;
    const CString codeText =
        PaymentRules::TrimPromotionCode(Edit(promoCode)->GetValue().utf8_str());
    CAccountData& account = sheet->GetData()->m_account;
    // Cleared before the new check, so if the user empties a code that was accepted earlier, the
    // promotions stay off.
    account.ClearPromotionResult();
    account.m_promotionsOn = false;
    if (GetWizardShared().collectPromoCode && !codeText.IsEmpty()) {
        // Stored ahead of the check; a refusal by the server replaces it with the default.
        account.m_promoCode = codeText;
        const int promotion = CheckPromotion(codeText);
        if (promotion != 0)
            return -1;
    }
    // Saved last, so a refused promotion leaves the account's payment as it was, while m_number
    // and the controls still hold what was typed.
    SavePayment();
    return 0;
}

// Nothing is validated, so a half-filled card doesn't keep the user from going back.
int CPmtCreditCard::OnWizardBack() {
    SavePayment();
    return 0;
}

// Finish works from this page in the update mode alone, and it saves without a promotion check, as
// the code field is hidden there.
BOOL CPmtCreditCard::OnFinishButton() {
    if (GetSheet()->GetData()->GetType() != SENDRA_MODE_UPDATE_ACCOUNT)
        return FALSE;
    if (!ValidatePayment())
        return FALSE;
    SavePayment();
    return TRUE;
}

// Clears the number and the card ID in each place the page uses: the member, the two edits and the
// account. The page's own copies go even when there is no sheet or data.
void CPmtCreditCard::OnCancel() {
    m_number.Empty();
    Edit(number)->ChangeValue("");
    Edit(code)->ChangeValue("");
    if (GetSheet() && GetSheet()->GetData())
        GetSheet()->GetData()->m_account.WipeCardSecrets();
}
