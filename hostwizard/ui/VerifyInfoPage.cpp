/*
 * Shows the order to be sent to the hosting service as read-only text, then creates or updates the
 * account when Finish is pressed. CreateControls builds the labels, and OnSetActive refills them
 * from the sheet's CPellamData through FillSummary, FillBilling and FillFees. FillFees also keeps
 * the bill's total in m_billText, which CreateOrUpdate sends with a new account, so the page must
 * have been filled before Finish commits. OnFinishButton keeps a second press out while
 * CommitAccount chooses the server call by the wizard's mode. The result then decides whether the
 * page stays, another page opens or the wizard ends.
 */
#include "hostwizard/ui/VerifyInfoPage.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/BillRules.h"
#include "hostwizard/pages/ContactPageRules.h"
#include "hostwizard/ui/PolicyDlg.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <initializer_list>

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using namespace VerifyControl;

namespace {

// Back, Finish, Cancel, Help and Options.
constexpr int kButtons = 61;

constexpr int kBandPicture = 1116;
// The labels kPaidOnly hides need fixed ids so that FindWindow can reach them. A label made with
// wxID_ANY can't be named in that list and so stays visible for free accounts too.
constexpr int kNameLabel = 1110;
constexpr int kAddressLabel = 1111;
constexpr int kCityLabel = 1113;
constexpr int kCountryLabel = 1030;
constexpr int kPhoneLabel = 1294;
constexpr int kFaxLabel = 1034;
constexpr int kCardTypeLabel = 1592;
constexpr int kCardNameLabel = 1594;
constexpr int kExpiryLabel = 1595;
constexpr int kNumberLabel = 1597;
constexpr int kBillingFrame = 1018;

// What a free account's summary leaves out.
constexpr int kPaidOnly[] = {kAddressLabel, address1,
                             address2,      kCityLabel,
                             cityLine,      kCountryLabel,
                             country,       kFaxLabel,
                             fax,           cardType,
                             cardName,      cardNumber,
                             feeLabel,      fee,
                             expiry,        domainFeeLabel,
                             domainFee,     privacyFeeLabel,
                             privacyFee,    discountLabel,
                             discount,      totalLabel,
                             total,         kCardTypeLabel,
                             kExpiryLabel,  kCardNameLabel,
                             kNumberLabel,  phone,
                             kPhoneLabel};

// The bill's lines that only a new account's sign-up shows.
constexpr int kSignUpBill[] = {domainFeeLabel, domainFee, privacyFeeLabel, privacyFee,   discount,
                               discountLabel,  total,     totalLabel,      promotionNote};

// Indexed by m_cardType, so the order matters: 0 is Visa and 4 is None. FillCardDetails checks for
// 0 to 4 before reading the table, and a new entry needs that bound raised with it.
constexpr const char* kCardTypeNames[] = {"Visa", "MasterCard", "American Express",
                                          "Discover/Novus", "None"};

// In these two modes Finish goes through CreateOrUpdate, with the policy dialog. FillFees and
// GetHelpPageName use the same test, so a mode added here changes all of them.
bool IsNewAccountMode(int mode) {
    return mode == SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH || mode == SENDRA_MODE_OPEN_ACCOUNT;
}

// Only the last four digits of a card number are ever shown.
CString MaskedCardNumber(const CString& number) {
    const int length = number.GetLength();
    // Numbers of up to four characters come back whole, which also keeps the subtraction below
    // from going negative and wrapping to a huge size_t. A 16-digit number becomes 12 stars and
    // its last four digits.
    if (length <= 4)
        return number;
    return CString(std::string(size_t(length - 4), '*').c_str()) + number.Right(4);
}

// The server's refusal texts say something only from six characters on.
constexpr int kShortestServerText = 5;

} // namespace

CVerifyInfo::CVerifyInfo() : CWizardPage(kTemplateId, 0) {}

// Lays the page out from top to bottom with a running y. The value texts start empty because
// FillSummary writes them at activation, by the same ids used here.
void CVerifyInfo::CreateControls() {
    constexpr int left = 150;
    constexpr int row = 17;
    constexpr int gap = 6;
    const int pageRight = GetClientSize().GetWidth();
    // The label columns are as wide as their longest text in the font shown,
    // so no label is cut ("City, State, Zip Code:", "Domain(s) Annual Fee:").
    auto widest = [this](std::initializer_list<const char*> labels) {
        int width = 0;
        for (const char* label : labels)
            width = std::max(width, GetTextExtent(wxString::FromUTF8(label)).GetWidth());
        return width + gap;
    };
    const int labelWidth =
        std::max(130, widest({"Site Name:", "Plan:", "Name:", "Address:", "City, State, Zip Code:",
                              "Country:", "Contact Phone:", "Fax:", "EMail Address:",
                              "Credit Card:", "Number:", "Exp.Date:"}));
    // The page is as wide as its client area, so on a narrow page the value column could shrink to
    // nothing or below; 40 pixels is the least it gets.
    const int valueLeft = left + 8 + labelWidth;
    const int valueWidth = std::max(40, pageRight - 4 - valueLeft);
    int y = 4;
    // Captures y by reference and moves it on one row per call, so the order of the calls below is
    // the order on the page.
    auto pair = [&](int labelId, const char* label, int valueId) {
        new wxStaticText(this, labelId, label, wxPoint(left + 8, y), wxSize(labelWidth, -1));
        // Without wxST_NO_AUTORESIZE a later SetLabel would resize the control to its text and
        // lose the column width. A value too long for the column ends in an ellipsis.
        new wxStaticText(this, valueId, "", wxPoint(valueLeft, y), wxSize(valueWidth, -1),
                         wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        y += row;
    };
    new wxStaticText(this, wxID_ANY, "Site Information", wxPoint(left, y));
    y += row;
    pair(wxID_ANY, "Site Name:", siteName);
    pair(wxID_ANY, "Plan:", plan);
    new wxStaticText(this, wxID_ANY, "Personal Information", wxPoint(left, y));
    y += row;
    pair(kNameLabel, "Name:", name);
    pair(kAddressLabel, "Address:", address1);
    pair(wxID_ANY, "", address2);
    pair(kCityLabel, "City, State, Zip Code:", cityLine);
    pair(kCountryLabel, "Country:", country);
    pair(kPhoneLabel, "Contact Phone:", phone);
    pair(kFaxLabel, "Fax:", fax);
    pair(wxID_ANY, "EMail Address:", email);
    new wxStaticText(this, kBillingFrame, "Billing Summary", wxPoint(left, y));
    y += row;
    // Kept because y moves on with the card rows, while the free-plan text and the fee column must
    // both start level with the first of them.
    const int billTop = y;
    pair(kCardTypeLabel, "Credit Card:", cardType);
    pair(kCardNameLabel, "Name:", cardName);
    pair(kNumberLabel, "Number:", cardNumber);
    pair(kExpiryLabel, "Exp.Date:", expiry);
    // Takes the same place as the credit card label. OnSetActive shows one of the two and hides
    // the other, so they don't overlap on screen.
    new wxStaticText(this, freeName, "Free Plan Selected...", wxPoint(left + 8, billTop));
    // The fees stand in a second column beside the card, against the page's
    // right edge.
    const int feeLabelWidth = widest({"Monthly Fee:", "Annual Fee:", "Domain(s) Annual Fee:",
                                      "Privacy Annual Fee:", "Discount(s):", "Total Billed Now:"});
    const int feeValueWidth = GetTextExtent("$0000.00").GetWidth();
    // Puts the column flush with the right edge, yet at least 40 pixels past the start of the card
    // values, so on a narrow page it runs over the edge rather than over those values.
    const int feeLeft = std::max(valueLeft + 40, pageRight - 4 - feeValueWidth - feeLabelWidth);
    auto fee = [&](int labelId, const char* label, int valueId, int line) {
        new wxStaticText(this, labelId, label, wxPoint(feeLeft, billTop + line * row),
                         wxSize(feeLabelWidth, -1));
        new wxStaticText(this, valueId, "", wxPoint(feeLeft + feeLabelWidth, billTop + line * row),
                         wxSize(feeValueWidth, -1), wxST_NO_AUTORESIZE);
    };
    // The lambda hides the control id of the same name, hence the qualified VerifyControl::fee.
    fee(feeLabel, "Monthly Fee:", VerifyControl::fee, 0);
    fee(domainFeeLabel, "Domain(s) Annual Fee:", domainFee, 1);
    fee(privacyFeeLabel, "Privacy Annual Fee:", privacyFee, 2);
    fee(discountLabel, "Discount(s):", discount, 3);
    fee(totalLabel, "Total Billed Now:", total, 4);
    // The pair helper gave the card values the full width, which would run under the fee column.
    // They now end 4 pixels before it, and the minimum for feeLeft leaves them at least 36 wide.
    for (int id : {cardType, cardName, cardNumber, expiry})
        FindWindow(id)->SetSize(wxSize(feeLeft - 4 - valueLeft, -1));
    auto* note = new wxStaticText(this, promotionNote, "", wxPoint(left, y + 2),
                                  wxSize(pageRight - 4 - left, -1), wxST_NO_AUTORESIZE);
    note->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    note->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    auto* upload = new wxCheckBox(this, uploadNow, "&Upload files now", wxPoint(left + 8, y + 22));
    upload->SetValue(true);
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    const int mode = data ? data->GetType() : 0;
    // These modes offer no upload. The box is unticked as well as hidden because CreateOrUpdate
    // reads its value even when it can't be seen; an opened account therefore goes straight to the
    // final page.
    if (mode == SENDRA_MODE_UPDATE_ACCOUNT || mode == SENDRA_MODE_OPEN_ACCOUNT) {
        upload->Hide();
        upload->SetValue(false);
    }
}

// Without a sheet or its data the mode counts as 0. A mode that has no help page gets an emptied
// name and FALSE.
BOOL CVerifyInfo::GetHelpPageName(CString& pageName) {
    const int mode = GetSheet() && GetSheet()->GetData() ? GetSheet()->GetData()->GetType() : 0;
    if (IsNewAccountMode(mode)) {
        pageName = "new_verify.htm";
        return TRUE;
    }
    if (mode == SENDRA_MODE_UPDATE_ACCOUNT) {
        pageName = "info_check.htm";
        return TRUE;
    }
    pageName.Empty();
    return FALSE;
}

// Reads the sheet and its data without a check, so callers must know that both exist. OnSetActive
// and CommitAccount test for them before anything else here runs.
bool CVerifyInfo::IsFreeRequest() const {
    // The caller's request, by the export's argument or its start text.
    return GetSheet()->m_freeAccount || GetSheet()->GetData()->m_freeAccountWanted;
}

// Text is taken as UTF-8, and an id with no control on the page is passed over silently.
void CVerifyInfo::SetText(int id, const CString& text) {
    if (wxWindow* control = FindWindow(id))
        control->SetLabel(wxString::FromUTF8(text.GetString()));
}

void CVerifyInfo::ShowControl(int id, bool show) {
    if (wxWindow* control = FindWindow(id)) {
        control->Show(show);
        control->Enable(show);
    }
}

bool CVerifyInfo::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    // Either the request or the account's own flag is enough to show the free layout.
    const bool free = IsFreeRequest() || sheet->GetData()->m_account.m_freeAccount;
    ShowControl(freeName, free);
    if (free)
        SetSideBitmap(GetAltSideBitmapId(), false);
    // Must come before FillSummary: this loop shows the paid controls again, and FillFees then
    // hides the bill lines that don't fit the mode. In the other order an update would show
    // sign-up lines.
    for (int id : kPaidOnly)
        ShowControl(id, !free);
    sheet->SetButtons(kButtons, kButtons, FALSE);
    SetAppNameText(sheet);
    FillSummary();
    return true;
}

void CVerifyInfo::FillSummary() {
    CPellamData* data = GetSheet()->GetData();
    const CAccountData& account = data->m_account;
    // CommitAccount disables this box and leaves it disabled when its result is 11, so each
    // filling of the page turns it on again.
    FindWindow(uploadNow)->Enable();
    SetText(name, account.m_firstName + " " + account.m_lastName);
    SetText(address1, account.m_street);
    SetText(address2, account.m_street2);
    CString cityText;
    // The casts are needed because Format takes variable arguments and must be handed plain char
    // pointers. "Austin", "TX" and "78701" give "Austin, TX 78701"; the comma stays even when a
    // part is empty.
    cityText.Format("%s, %s %s", (const char*)account.m_city, (const char*)account.m_state,
                    (const char*)account.m_zip);
    SetText(cityLine, cityText.Left(260));
    SetText(country, account.m_country);
    SetText(email, account.m_email.IsEmpty() ? CString("None") : account.m_email);
    // A negative result means the country isn't in the table. The index passed on is then the
    // table's size, one past its last entry: 3 for a table of entries 0 to 2.
    const int countryIndex =
        ContactRules::FindCountryByPrefix(account.GetCountries(), account.m_country);
    // A country the table lacks has no mask: the number shows as stored.
    const int maskIndex = countryIndex < 0 ? int(account.GetCountries().size()) : countryIndex;
    SetText(phone,
            ContactRules::FormatPhone(account.GetCountries(), maskIndex, account.m_contactPhone));
    SetText(fax, ContactRules::FormatPhone(account.GetCountries(), maskIndex, account.m_fax));
    SetText(siteName, account.m_displayName);
    FillBilling();
}

// Writes the plan and payment lines, with FillFees in between. FillFees runs whatever the payment
// method is, so m_billText is set for each of them.
void CVerifyInfo::FillBilling() {
    CPellamData* data = GetSheet()->GetData();
    const CAccountData& account = data->m_account;
    // The index must lie both below kPricedPlans and inside the loaded plan list before it is
    // used, since the list may be shorter or still empty.
    if (account.m_freeAccount)
        SetText(plan, "Free Plan");
    else if (account.m_planIndex >= 0 && account.m_planIndex < BillRules::kPricedPlans &&
             size_t(account.m_planIndex) < data->m_plans.size())
        SetText(plan, data->m_plans[size_t(account.m_planIndex)].name);
    else
        SetText(plan, "Invalid plan.");
    FillFees();
    switch (account.m_paymentMethod) {
    case PaymentMethod::card:
        FillCardDetails();
        break;
    // This method may come with or without a card. A stored number shows the card's details;
    // otherwise the four card lines read FREE.
    case 4:
        if (!account.m_cardNumber.IsEmpty()) {
            FillCardDetails();
        } else {
            for (int id : {cardType, cardNumber, expiry, cardName})
                SetText(id, "FREE");
        }
        break;
    // The other three lines are blanked so that text from an earlier visit with a card doesn't
    // remain beside this one.
    case PaymentMethod::current:
        SetText(cardType, "Use Current Payment");
        for (int id : {cardNumber, expiry, cardName})
            SetText(id, "");
        break;
    default:
        for (int id : {cardType, cardNumber, expiry, cardName})
            SetText(id, "None");
        break;
    }
}

void CVerifyInfo::FillCardDetails() {
    const CAccountData& account = GetSheet()->GetData()->m_account;
    if (account.m_cardType < 0 || account.m_cardType > 4) {
        SetText(cardType, "INVALID CREDIT CARD TYPE");
        return;
    }
    SetText(cardType, kCardTypeNames[account.m_cardType]);
    SetText(cardNumber, account.m_cardNumber.IsEmpty() ? CString("None")
                                                       : MaskedCardNumber(account.m_cardNumber));
    // An expiry text counts from four characters on: "1/27" is shown, while three characters or
    // fewer give "None".
    SetText(expiry, account.m_cardExpiry.GetLength() > 3 ? account.m_cardExpiry : CString("None"));
    SetText(cardName,
            account.m_cardHolderName.IsEmpty() ? CString("None") : account.m_cardHolderName);
}

// Works in two steps: it computes the bill and writes the fee, discount and total texts, then
// decides which lines are visible. Hidden lines therefore hold current text too.
void CVerifyInfo::FillFees() {
    CPellamData* data = GetSheet()->GetData();
    const CAccountData& account = data->m_account;
    const CWizardShared& shared = GetWizardShared();
    BillRules::BillInputs inputs;
    inputs.planIndex = account.m_planIndex;
    // An index outside the plan list goes to the bill as -1 with an empty price, so neither the
    // price nor the annual flag below is read out of bounds.
    const bool planListed =
        account.m_planIndex >= 0 && size_t(account.m_planIndex) < data->m_plans.size();
    if (!planListed)
        inputs.planIndex = -1;
    inputs.planPrice = planListed ? data->m_plans[size_t(account.m_planIndex)].price : CString();
    // The bill's freeSite input follows m_byUrl, not the free-account flag, which is handled apart
    // from the bill.
    inputs.freeSite = account.m_byUrl != 0;
    inputs.domainFee = account.m_domainTotal;
    inputs.privacyFee = account.m_privacyTotal;
    inputs.listDomainDiscount =
        BillRules::ListDomainDiscount(shared.promotion.present, shared.promotion.positions,
                                      shared.promoListDiscount, account.m_planIndex);
    inputs.promoMonthlyDiscount = account.m_promoMonthlyDiscount;
    inputs.promoDomainDiscount = account.m_promoDomainDiscount;
    const BillRules::Bill bill = BillRules::ComputeBill(inputs);
    // Kept for CreateOrUpdate, which sends this same text, so the total sent is the one this page
    // computed.
    m_billText = bill.total;

    const bool annual = planListed && data->m_plans[size_t(account.m_planIndex)].annual;
    SetText(feeLabel, annual ? "Annual Fee:" : "Monthly Fee:");
    SetText(fee, bill.fee);
    SetText(domainFee, bill.domainFee);
    SetText(privacyFee, bill.privacyFee);
    SetText(discount, bill.discount);
    SetText(total, bill.total);

    const int mode = data->GetType();
    // An account already on the server is updated even in a new-account mode, so it gets no
    // sign-up bill.
    const bool signUp = IsNewAccountMode(mode) && !account.m_existsOnServer;
    if (!signUp || IsFreeRequest()) {
        for (int id : kSignUpBill)
            ShowControl(id, false);
        return;
    }
    ShowControl(domainFeeLabel, true);
    ShowControl(domainFee, true);
    // The privacy fee appears only when m_userSelected is set, and the discount only when it is
    // above zero; the domain fee and the total show for every paid sign-up.
    ShowControl(privacyFeeLabel, account.m_userSelected != 0);
    ShowControl(privacyFee, account.m_userSelected != 0);
    ShowControl(discount, bill.discountAmount > 0);
    ShowControl(discountLabel, bill.discountAmount > 0);
    ShowControl(totalLabel, true);
    ShowControl(total, true);
    const CString& information = account.m_promoInformation;
    // Five characters or fewer count as no note. The spaces added around a real note keep its text
    // off the ends of the coloured band.
    const bool noted = information.GetLength() >= 6;
    SetText(promotionNote, noted ? " " + information + " " : CString());
    // An empty note would show as a bare band of the tooltip colour.
    ShowControl(promotionNote, noted);
}

BOOL CVerifyInfo::OnFinishButton() {
    // A press of Finish queued while the last one ran (its key gives the
    // button's click and the mnemonic's) must not ask for the agreement again.
    if (m_committing)
        return 0;
    // Set before the commit because the policy dialog runs an event loop of its own, in which
    // another press could arrive.
    m_committing = true;
    const int result = CommitAccount();
    // The reset waits for the event loop. Cleared right here, the flag would already be down when
    // a queued second press is handled.
    CallAfter([this] { m_committing = false; });
    return result;
}

int CVerifyInfo::CommitAccount() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return 0;
    CPellamData* data = sheet->GetData();
    // A free account asks no card: the check reads the request already.
    if (IsNewAccountMode(data->GetType()))
        data->m_account.m_freeAccount = IsFreeRequest() ? 1 : 0;
    // A failed check returns 0 before the upload box is disabled or the server is called, so the
    // page stays as it was.
    if (!data->CheckAccountForUpdate())
        return 0;
    wxWindow* upload = FindWindow(uploadNow);
    upload->Disable();
    // A mode that neither branch below handles sends nothing and counts as success.
    int result = 1;
    const int mode = data->GetType();
    if (IsNewAccountMode(mode))
        result = CreateOrUpdate();
    else if (mode == SENDRA_MODE_UPDATE_ACCOUNT)
        result = UpdateInManageMode();
    // With 11 the wizard has been ended, so the box is left alone; after any other result the user
    // may still be on this page.
    if (result != 11)
        upload->Enable();
    return result;
}

// Asks for agreement to the policy, sends the account, and turns the answer into a page change and
// a result for CommitAccount.
int CVerifyInfo::CreateOrUpdate() {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    sheet->BeginBusy();
    {
        // The extra scope destroys the dialog before the server call starts.
        CPolicyDlg policy(sheet);
        if (policy.ShowModal() != wxID_OK) {
            sheet->EndBusy(TRUE);
            // Posted rather than called, so the focus moves after this handler has returned.
            wxCommandEvent focus(QEL_FOCUS_FINISH_BTN);
            wxPostEvent(sheet, focus);
            return 0;
        }
    }
    account.m_freeAccount = IsFreeRequest() ? 1 : 0;
    CString message;
    int serverCode = 0;
    int result = 0;
    // An existing account is updated instead of created. That path doesn't touch serverCode, so
    // the refusal handling further down concerns creation alone.
    if (account.m_existsOnServer) {
        account.m_confirmedPassword = account.m_password;
        result = data->m_socket.UpdateAccount();
        account.WriteSiteSettings(data->m_webServerUrl);
    } else {
        sheet->HideStopButton();
        result = data->m_socket.CreateAccount(message, serverCode, m_billText,
                                              IsFreeRequest() ? TRUE : FALSE);
        sheet->EndBusy(FALSE);
    }
    // The card went inside the request; it is not kept beyond it.
    account.WipeCardSecrets();
    // Tested before the result: a refusal keeps the wizard open whatever the conversation
    // returned. Code 11 leads to the payment page and 12 to the name and address; other codes stay
    // here. This 11 is the server's and has nothing to do with the return value 11.
    if (serverCode != 0) {
        // The server's text is shown as sent, never used as a format.
        if (message.GetLength() > kShortestServerText)
            ShowMessageBox(message, MB_OK, 0);
        sheet->EndBusy(TRUE);
        if (serverCode == 11)
            sheet->GoToPage(PageRole::payment);
        else if (serverCode == 12)
            sheet->GoToPage(PageRole::nameAndAddress);
        return 0;
    }
    // A failed conversation ends the wizard and returns 11, which tells CommitAccount to leave the
    // controls alone. A wrong e-mail goes to its field with 0, and an outcome not listed stays on
    // this page.
    switch (result) {
    case Conversation::failed:
        sheet->EndBusy(FALSE);
        sheet->EndWizard(2);
        return 11;
    case Conversation::correctEmail:
        sheet->EndBusy(TRUE);
        sheet->FocusCustomerField(CustomerField::email);
        return 0;
    case Conversation::done:
        data->m_accountCreated = TRUE;
        data->m_finalMessage = WizardString::accountMadeNoUpload;
        if (!account.m_byUrl)
            data->m_completionMessage = sheet->GetDomainMessage();
        // The cast's result is used directly, so uploadNow must remain a wxCheckBox. Ticked, the
        // wizard moves to the next page still busy; unticked, the busy state ends and the final
        // page opens.
        if (dynamic_cast<wxCheckBox*>(FindWindow(uploadNow))->GetValue()) {
            sheet->GoNext();
        } else {
            sheet->EndBusy(TRUE);
            sheet->GoToPage(PageRole::final);
        }
        return 1;
    default:
        sheet->EndBusy(TRUE);
        return 0;
    }
}

// Updates without the policy dialog. The card secrets are wiped before the result is examined, so
// they go on failure as well, and the directory settings are written only once the server has
// accepted the update.
int CVerifyInfo::UpdateInManageMode() {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    const int result = data->m_socket.UpdateAccount();
    data->m_account.WipeCardSecrets();
    if (result == Conversation::failed) {
        sheet->EndBusy(FALSE);
        sheet->EndWizard(2);
        return 11;
    }
    if (result != Conversation::done)
        return 0;
    data->m_accountCreated = TRUE;
    data->m_account.WriteDirectorySettings();
    return 1;
}
