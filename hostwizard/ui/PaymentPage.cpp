/*
 * Builds its controls once, then reshapes the page around the checked radio: UpdatePaymentControls
 * hides everything that varies and brings back either the card fields or the explanation with the
 * print button. The choice is kept in no member; the radios themselves are the state, read through
 * IsChecked. Printing runs from OnPrint through PrintFaxForm or PrintCheckForm to Print, with
 * Facts gathering the account and service data anew for each form.
 */
#include "hostwizard/ui/PaymentPage.h"

#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/ui/CreditCardPage.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

using namespace CardControl;

namespace {

constexpr int kHeading = 1078;
// Id of the hidden radio that stands for "nothing chosen"; ChoosePayment maps 0 to it.
constexpr int kNoPaymentRadio = 1051;

// Kept out of the library's string table: its id is the Options picture's,
// which would turn that picture into a link.
constexpr const char* kCheckExplanation =
    "If you would like to send your check to us by mail, please use the \"Print Check Form\" "
    "button below.\n\nThis button will print a form that you can use to send along with your "
    "check and will help us expedite your payment and web site processing.\n\nYour site will "
    "be activated upon receipt of your check.";

// The card controls, then the explanation and the print button.
constexpr int kCardControls[] = {typeLabel, type,         nameLabel,  name,    numberLabel,
                                 number,    expiresLabel, monthLabel, month,   yearLabel,
                                 year,      codeLabel,    code,       codeHelp};

} // namespace

CPayment::CPayment() : CWizardPage(kTemplateId, 0) {}

void CPayment::CreateControls() {
    constexpr int left = 152;
    new wxStaticText(this, kHeading, "How do you wish to pay for this web site?",
                     wxPoint(left, 10));
    SetControlFont(kHeading);
    // The label was measured in the page's font: it grows to the heading's.
    wxWindow* heading = FindWindow(kHeading);
    heading->SetSize(heading->GetTextExtent(heading->GetLabel()) + wxSize(4, 2));
    // The page starts with no way of paying chosen: a hidden radio holds
    // the group's check until the user picks one.
    auto* none =
        new wxRadioButton(this, kNoPaymentRadio, "", wxPoint(left, 40), wxSize(1, 1), wxRB_GROUP);
    none->Hide();
    none->SetValue(true);
    // Without wxRB_GROUP these four join the group opened by the hidden radio, so checking one of
    // them clears it.
    new wxRadioButton(this, internet, "Pay by credit card using the &Internet", wxPoint(left, 40));
    new wxRadioButton(this, fax, "Pay by credit card using the fa&x", wxPoint(left, 60));
    new wxRadioButton(this, check, "Pay by &check", wxPoint(left + 270, 40));
    new wxRadioButton(this, current, "&Using current payment", wxPoint(left + 270, 60));
    // The card fields and the explanation share the same top, 92, so the two sets must not be
    // shown together; UpdatePaymentControls sees to that.
    CreateCardFields(this, left, 92);
    auto* explanation = new wxStaticText(this, PaymentControl::explanation, "", wxPoint(left, 92),
                                         wxSize(470, 150), wxST_NO_AUTORESIZE);
    explanation->Hide();
    auto* print = new wxButton(this, PaymentControl::print, "&Print Fax Form", wxPoint(left, 250),
                               wxSize(200, -1));
    print->Hide();
    print->Disable();
    new wxButton(this, safety, "&Tell me why this is safe...", wxPoint(left + 250, 250));
    // These events come from the user's clicks. A check set by SetValue sends none, which is why
    // ChoosePayment refreshes the page itself.
    for (int id : {internet, fax, check, current})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON,
                             [this](wxCommandEvent&) { UpdatePaymentControls(); });
    print->Bind(wxEVT_BUTTON, &CPayment::OnPrint, this);
    FindWindow(safety)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ShowCardSafetyNote(GetSheet() ? GetSheet()->GetData() : nullptr);
    });
    // With the hidden radio checked, this leaves the card fields, explanation and print button all
    // hidden.
    UpdatePaymentControls();
}

// Reports no help page: the name comes back empty together with FALSE.
BOOL CPayment::GetHelpPageName(CString& name) {
    name.Empty();
    return FALSE;
}

// Refuses activation when the page has no sheet; otherwise the controls are brought in line with
// the radio that is still checked from an earlier visit.
bool CPayment::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return false;
    SetAppNameText(sheet);
    UpdatePaymentControls();
    return true;
}

void CPayment::ChoosePayment(int radioId) {
    // An id that is no radio on this page leaves the current choice as it was; the refresh below
    // still runs.
    if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(radioId ? radioId : kNoPaymentRadio)))
        radio->SetValue(true);
    UpdatePaymentControls();
}

// A missing control, or one that is not a radio, counts as unchecked.
bool CPayment::IsChecked(int id) const {
    auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(id));
    return radio && radio->GetValue();
}

void CPayment::UpdatePaymentControls() {
    // Start from everything hidden and disabled, so that no control of the previous choice is left
    // over. The lookups are dereferenced directly: each listed id must exist before this runs, so
    // CreateControls calls it last.
    for (int id : kCardControls) {
        FindWindow(id)->Disable();
        FindWindow(id)->Hide();
    }
    wxWindow* explanation = FindWindow(PaymentControl::explanation);
    wxWindow* print = FindWindow(PaymentControl::print);
    for (wxWindow* control : {explanation, print}) {
        control->Disable();
        control->Hide();
    }
    // Fax and check share one static text and one button; only the wording differs, and OnPrint
    // looks at the radios again to pick the form.
    if (IsChecked(fax) || IsChecked(check)) {
        CString text;
        if (IsChecked(fax)) {
            text = CString(GetWizardString(WizardString::faxExplanation)) +
                   GetWizardString(WizardString::faxBilling);
            print->SetLabel("&Print Fax Form");
        } else {
            text = kCheckExplanation;
            print->SetLabel("&Print Pay by Check Form");
        }
        explanation->SetLabel(wxString::FromUTF8(text.GetString()));
        // SetLabel has replaced the text along with its earlier line breaks, so wrapping must
        // follow it. wxST_NO_AUTORESIZE keeps the control at its 470 pixels, which makes its own
        // width a steady limit.
        static_cast<wxStaticText*>(explanation)->Wrap(explanation->GetSize().x);
        for (wxWindow* control : {explanation, print}) {
            control->Show();
            control->Enable();
        }
        return;
    }
    if (IsChecked(internet) || IsChecked(current)) {
        // Paying by the current payment shows the same card fields but greyed out; only a new
        // Internet card payment lets the user type in them.
        const bool enable = IsChecked(internet);
        for (int id : kCardControls) {
            FindWindow(id)->Show();
            FindWindow(id)->Enable(enable);
        }
        // Has to come after the loop, which has just enabled every card control regardless of the
        // card type.
        if (enable)
            EnableCardIdForType(this);
    }
}

// Without a sheet or its data the facts stay at their defaults, and the form is still built from
// them.
PaymentForms::FormFacts CPayment::Facts() const {
    PaymentForms::FormFacts facts;
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    if (!data)
        return facts;
    const CAccountData& account = data->m_account;
    facts.displayName = account.m_displayName;
    facts.firstName = account.m_firstName;
    facts.lastName = account.m_lastName;
    facts.street = account.m_street;
    facts.street2 = account.m_street2;
    facts.city = account.m_city;
    facts.state = account.m_state;
    facts.zip = account.m_zip;
    facts.country = account.m_country;
    facts.email = account.m_email;
    facts.dayPhone = account.m_contactPhone;
    facts.faxPhone = account.m_fax;
    facts.serviceFax = data->m_fax;
    facts.servicePhone = data->m_phone;
    facts.serviceAddress1 = data->m_address1;
    facts.serviceAddress2 = data->m_address2;
    facts.serviceCity = data->m_city;
    facts.serviceState = data->m_state;
    facts.serviceZip = data->m_zip;
    // The price is filled in only for an index inside the plan list: with three plans, 0 to 2 give
    // a price, while -1 or 3 leave the default.
    if (account.m_planIndex >= 0 && size_t(account.m_planIndex) < data->m_plans.size())
        facts.planPrice = data->m_plans[size_t(account.m_planIndex)].price;
    facts.domainFee = account.m_domainTotal;
    return facts;
}

// Shared end of both print paths. It shows the failure message itself, so callers need not report
// a FALSE again.
BOOL CPayment::Print(const char* templateName, const PaymentForms::FormKeys& keys) {
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    // Templates come only from the installation folder.
    const std::string folder = data ? ToNativePath(data->m_programFolder) : std::string();
    // The folder string is a local that outlives this call, so the pointer passed from it stays
    // valid throughout.
    const PaymentForms::PrintResult result =
        PaymentForms::PrintForm(folder.c_str(), templateName, keys);
    if (!result.printed)
        ShowMessageBox(result.message, MB_OK | MB_ICONERROR, 0);
    return result.printed ? TRUE : FALSE;
}

BOOL CPayment::PrintFaxForm() {
    return Print(PaymentForms::kFaxTemplate, PaymentForms::FaxFormKeys(Facts()));
}

BOOL CPayment::PrintCheckForm() {
    return Print(PaymentForms::kCheckTemplate, PaymentForms::CheckFormKeys(Facts()));
}

// One button serves both forms. With neither fax nor check selected nothing is printed.
void CPayment::OnPrint(wxCommandEvent&) {
    if (IsChecked(fax))
        PrintFaxForm();
    else if (IsChecked(check))
        PrintCheckForm();
}
