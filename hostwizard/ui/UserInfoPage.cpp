/*
 * Wizard page for the customer's name, address and phone numbers, used when an account is opened
 * or updated. The selected country drives the page: it supplies the input masks, decides between a
 * state list and a state field, and enables the other fields and the Next button. LoadFields
 * copies the account into the controls; on the way out ReadMaskedFields, ValidateFields and
 * StoreFields run in that order, except that Back skips the validation. A free account uses the
 * same controls with the address part hidden, and placeholder values fill the hidden fields.
 */
#include "hostwizard/ui/UserInfoPage.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/ContactPageRules.h"
#include "hostwizard/ui/PicEdit.h"
#include "platform/ui/UserInterface.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace ContactRules;

namespace {

constexpr int kHeading = 1078;
constexpr int kRequiredNote = 1199;
// Labels that the free layout hides with their fields.
constexpr int kPhoneLabel = 1032;
constexpr int kStreetLabel = 1024;
constexpr int kCityLabel = 1027;
constexpr int kStateLabel = 1028;
constexpr int kFaxLabel = 1034;
constexpr int kZipLabel = 1029;
// Red asterisks of the required fields.
constexpr int kStarCountry = 1193;
constexpr int kStarFirstName = 1194;
constexpr int kStarStreet = 1195;
constexpr int kStarCity = 1196;
constexpr int kStarState = 1197;
constexpr int kStarZip = 1198;
constexpr int kStarEmail = 1200;
constexpr int kStarPhone = 1201;

// Back, Next, Cancel, Help; Next disabled while no country is chosen.
constexpr int kButtons = 27;
// Smaller than kButtons by 2, the share of the Next button. It is passed only as the second
// argument of SetButtons, while the first stays at kButtons.
constexpr int kButtonsNoNext = 25;

// The short limit covers both names and the city, the long one the e-mail address and the two
// street lines.
constexpr int kNameLimit = 31;
constexpr int kLongLimit = 63;

// The controls a free account does without.
constexpr int kPaidOnly[] = {
    Control::street,    Control::street2,   Control::city, Control::zip, Control::fax,
    kPhoneLabel,        Control::phone,     kStreetLabel,  kCityLabel,   kStateLabel,
    Control::stateList, Control::stateEdit, kFaxLabel,     kZipLabel,    kStarStreet,
    kStarCity,          kStarState,         kStarZip,      kStarPhone};

// The fields the first country of the table leaves off.
constexpr int kFields[] = {Control::firstName, Control::lastName,  Control::email,
                           Control::phone,     Control::street,    Control::street2,
                           Control::city,      Control::stateList, Control::stateEdit,
                           Control::zip,       Control::fax};

// Layout: two columns of label and field right of the band picture.
constexpr int kLeft = 152;
constexpr int kLabelWidth = 110;
constexpr int kFieldWidth = 120;
constexpr int kColumn2 = 392;
constexpr int kRowHeight = 27;
constexpr int kFirstRow = 52;

bool IsNewAccountMode(int mode) {
    return mode == SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH || mode == SENDRA_MODE_OPEN_ACCOUNT;
}

// The modes this page works in: OnSetActive refuses to open in another one, and OnCountryChanged
// refuses to act.
bool IsContactMode(int mode) {
    return IsNewAccountMode(mode) || mode == SENDRA_MODE_UPDATE_ACCOUNT;
}

// What the user entered in a masked field. Trailing placeholders are no
// entry: kept, an empty fax would be stored as blanks that pass the
// length check and show as a bare literal on the summary.
CString EnteredData(const CPicEdit* field) {
    CString text;
    field->GetData(text, TRUE);
    return text;
}

// The page becomes the parent window and deletes the control with its other children, so the
// pointers kept in the members must not be deleted.
CPicEdit* MakeMaskedEdit(wxWindow* page, int id, const wxPoint& position, const wxSize& size) {
    auto* field = new CPicEdit();
    field->Create(page, id, position, size);
    return field;
}

} // namespace

CUserInfo::CUserInfo() : CWizardPage(kTemplateId, 0) {}

// Gives null when the id is absent or belongs to another kind of control. LoadFields,
// ValidateFields and StoreFields use the result untested, so they may pass only ids of the plain
// text fields made in CreateControls.
wxTextCtrl* CUserInfo::Edit(int id) const {
    return dynamic_cast<wxTextCtrl*>(FindWindow(id));
}

void CUserInfo::CreateControls() {
    new wxStaticText(this, kHeading, "Please enter your name and address.", wxPoint(kLeft, 12));
    SetControlFont(kHeading);
    // The label was measured in the page's font: it grows to the heading's.
    wxWindow* heading = FindWindow(kHeading);
    heading->SetSize(heading->GetTextExtent(heading->GetLabel()) + wxSize(4, 2));
    // Labels sit 4 below the top of their row, so that they line up with the text in the field: in
    // row 3 that is 52 + 3 * 27 + 4 = 137.
    auto label = [&](int id, const char* text, int x, int row) {
        new wxStaticText(this, id, text, wxPoint(x, kFirstRow + row * kRowHeight + 4),
                         wxSize(kLabelWidth - 8, -1));
    };
    // Takes the field's left edge and puts the mark in the 8 pixels before it. In the left column
    // the field starts at 152 + 110 = 262 and the star at 254, which is where the label, 102 wide,
    // ends.
    auto star = [&](int id, int x, int row) {
        auto* mark = new wxStaticText(this, id, "*", wxPoint(x - 8, kFirstRow + row * kRowHeight),
                                      wxSize(8, -1), wxALIGN_RIGHT);
        mark->SetForegroundColour(wxColour(255, 0, 0));
    };
    auto at = [&](int x, int row) {
        return wxPoint(x + kLabelWidth, kFirstRow + row * kRowHeight);
    };
    const wxSize field(kFieldWidth, -1);
    auto edit = [&](int id, int x, int row, int limit) {
        auto* control = new wxTextCtrl(this, id, "", at(x, row), field);
        control->SetMaxLength(limit);
    };

    // Left column: country, names, e-mail, phone, fax.
    label(1030, "&Country:", kLeft, 0);
    m_country = new wxChoice(this, Control::country, at(kLeft, 0), field);
    star(kStarCountry, kLeft + kLabelWidth, 0);
    label(1021, "F&irst Name:", kLeft, 1);
    edit(Control::firstName, kLeft, 1, kNameLimit);
    star(kStarFirstName, kLeft + kLabelWidth, 1);
    label(1023, "&Last Name:", kLeft, 2);
    edit(Control::lastName, kLeft, 2, kNameLimit);
    label(1031, "EMail A&ddress:", kLeft, 3);
    edit(Control::email, kLeft, 3, kLongLimit);
    star(kStarEmail, kLeft + kLabelWidth, 3);
    label(kPhoneLabel, "Contact &Phone:", kLeft, 4);
    m_phone = MakeMaskedEdit(this, Control::phone, at(kLeft, 4), field);
    star(kStarPhone, kLeft + kLabelWidth, 4);
    label(kFaxLabel, "Fa&x Phone:", kLeft, 5);
    m_fax = MakeMaskedEdit(this, Control::fax, at(kLeft, 5), field);

    // Right column: the postal address.
    label(kStreetLabel, "Street &Address:", kColumn2, 0);
    edit(Control::street, kColumn2, 0, kLongLimit);
    star(kStarStreet, kColumn2 + kLabelWidth, 0);
    edit(Control::street2, kColumn2, 1, kLongLimit);
    label(kCityLabel, "Cit&y:", kColumn2, 2);
    edit(Control::city, kColumn2, 2, kNameLimit);
    star(kStarCity, kColumn2 + kLabelWidth, 2);
    label(kStateLabel, "&State/Province:", kColumn2, 3);
    // The list and the masked field share one place on the page. ShowStateControls shows at most
    // one of them, so a change to the position or size of one must be made to the other as well.
    m_stateList =
        new wxChoice(this, Control::stateList, at(kColumn2, 3), field, 0, nullptr, wxCB_SORT);
    m_state = MakeMaskedEdit(this, Control::stateEdit, at(kColumn2, 3), field);
    m_state->Hide();
    star(kStarState, kColumn2 + kLabelWidth, 3);
    label(kZipLabel, "&Zip/Postal Code:", kColumn2, 4);
    m_zip = MakeMaskedEdit(this, Control::zip, at(kColumn2, 4), field);
    star(kStarZip, kColumn2 + kLabelWidth, 4);

    new wxStaticText(this, kRequiredNote, "Fields marked with a red * are required!",
                     wxPoint(kLeft, kFirstRow + 6 * kRowHeight + 8));

    for (const char* code : StateCodes())
        m_stateList->Append(code);
    // Countries are appended in table order and the choice is not sorted, so a selected row is
    // also the index into GetCountries(). ApplyCountryMasks relies on that.
    if (CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr) {
        data->m_account.LoadCountryInfo();
        for (const CCountryEntry& entry : data->m_account.GetCountries())
            m_country->Append(wxString::FromUTF8(entry.name.GetString()));
    }
    m_country->Bind(wxEVT_CHOICE, &CUserInfo::OnCountrySelection, this);
}

BOOL CUserInfo::GetHelpPageName(CString& name) {
    const int mode = GetSheet() && GetSheet()->GetData() ? GetSheet()->GetData()->GetType() : 0;
    if (IsNewAccountMode(mode))
        name = "new_info.htm";
    else if (mode == SENDRA_MODE_UPDATE_ACCOUNT)
        name = "info_pers.htm";
    else
        name.Empty();
    return TRUE;
}

// One of three flags is enough: the sheet's own, the request in the data, or the account's. The
// data is read without a test once the sheet's flag is off.
bool CUserInfo::IsFreeAccount() const {
    CAcctWizard* sheet = GetSheet();
    return sheet && (sheet->m_freeAccount || sheet->GetData()->m_freeAccountWanted ||
                     sheet->GetData()->m_account.m_freeAccount);
}

CString CUserInfo::SelectedCountryName() const {
    const int selection = m_country->GetSelection();
    return selection == wxNOT_FOUND ? CString()
                                    : CString(m_country->GetString(selection).utf8_str());
}

bool CUserInfo::IsUnitedStatesSelected() const {
    return SelectedCountryName() == kUnitedStates;
}

// Copies the account into the controls, country first, because the masks depend on it and have to
// be in place before SetData fills the masked fields. An unknown country selects the first row, or
// nothing when the list is empty.
void CUserInfo::LoadFields() {
    CAccountData& account = GetSheet()->GetData()->m_account;
    const int found = FindCountryByPrefix(account.GetCountries(), account.m_country);
    if (found < 0) {
        m_country->SetSelection(m_country->GetCount() ? 0 : wxNOT_FOUND);
    } else {
        m_country->SetSelection(found);
    }
    // The first row stands for no country: nothing can be typed yet.
    EnableFields(m_country->GetSelection() > 0);
    // Called directly because SetSelection sends no wxEVT_CHOICE, so OnCountrySelection does not
    // run here.
    ApplyCountryMasks();
    const struct {
        int id;
        const CString& text;
    } plain[] = {{Control::firstName, account.m_firstName}, {Control::lastName, account.m_lastName},
                 {Control::street, account.m_street},       {Control::street2, account.m_street2},
                 {Control::city, account.m_city},           {Control::email, account.m_email}};
    for (const auto& field : plain)
        Edit(field.id)->ChangeValue(wxString::FromUTF8(field.text.GetString()));
    if (IsUnitedStatesSelected())
        m_stateList->SetStringSelection(wxString::FromUTF8(account.m_state.GetString()));
    m_state->SetData(account.m_state);
    m_zip->SetData(account.m_zip);
    CString number;
    CString extension;
    // Only the number part of the stored text goes into the masked field; the same holds for the
    // fax below.
    SplitBracketText(account.m_contactPhone, number, extension);
    m_phone->SetData(number);
    SplitBracketText(account.m_fax, number, extension);
    m_fax->SetData(number);
}

// Sets the four masks from the table entry of the selected row. No selection, or a row beyond the
// table, gives empty masks. The fax has no mask of its own and takes the phone mask.
void CUserInfo::ApplyCountryMasks() {
    const std::vector<CCountryEntry>& countries = GetSheet()->GetData()->m_account.GetCountries();
    const int selection = m_country->GetSelection();
    const bool inTable = selection >= 0 && size_t(selection) < countries.size();
    const CCountryEntry empty;
    const CCountryEntry& entry = inTable ? countries[size_t(selection)] : empty;
    m_state->SetMask(inTable ? (const char*)entry.stateMask : "");
    m_zip->SetMask(inTable ? (const char*)entry.zipMask : "");
    m_phone->SetMask(inTable ? (const char*)entry.phoneMask : "");
    m_fax->SetMask(inTable ? (const char*)entry.phoneMask : "");
}

void CUserInfo::ShowStateControls() {
    // The wizard's free-account request hides them as well: a free layout
    // has no address.
    const bool free = IsFreeAccount();
    // A paid account with the United States selected gets the list, with another country the
    // masked field; a free account gets neither.
    const bool list = !free && IsUnitedStatesSelected();
    const bool edit = !free && !list;
    m_stateList->Enable(list);
    m_stateList->Show(list);
    m_state->Enable(edit);
    m_state->Show(edit);
}

// Covers both state controls but not the country choice, which has to stay usable so that the user
// can pick a country and bring the fields back. It changes only the enabled state, not what is
// visible.
void CUserInfo::EnableFields(bool enable) {
    for (int id : kFields)
        FindWindow(id)->Enable(enable);
}

// Showing the paid fields turns on both state controls, so ShowStateControls must run afterwards
// to leave one. Every id in the list must exist on the page, as the result of FindWindow is used
// untested.
void CUserInfo::ShowPaidFields(bool show) {
    for (int id : kPaidOnly) {
        wxWindow* control = FindWindow(id);
        control->Enable(show);
        control->Show(show);
    }
}

void CUserInfo::SetButtonsForSelection() {
    // Covers both the first row, 0, and wxNOT_FOUND, which is -1.
    const bool none = m_country->GetSelection() <= 0;
    GetSheet()->SetButtons(kButtons, none ? kButtonsNoNext : kButtons, FALSE);
}

bool CUserInfo::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    // The free layout hides the address; its checks read placeholders.
    if (IsFreeAccount() && sheet->GetData()->m_account.m_street.IsEmpty())
        FillFreeAccountPlaceholders(sheet->GetData()->m_account);
    // Has to follow the placeholders above, since it copies the account's values into the
    // controls.
    LoadFields();
    const int mode = sheet->GetData()->GetType();
    if (!IsContactMode(mode)) {
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
        return false;
    }
    SetButtonsForSelection();
    CAccountData& account = sheet->GetData()->m_account;
    if (IsNewAccountMode(mode) && account.m_country.IsEmpty()) {
        account.m_country = account.GetDefaultCountry();
        ShowStateControls();
    }
    const bool free = IsFreeAccount();
    if (free)
        SetSideBitmap(GetAltSideBitmapId(), false);
    // The order matters: this call shows and enables the whole address part, the next one hides
    // the state control that does not apply, and the last one disables the fields again while no
    // country is chosen. Run earlier, that last step would be undone here.
    ShowPaidFields(!free);
    ShowStateControls();
    if (m_country->GetSelection() <= 0)
        EnableFields(false);
    SetAppNameText(sheet);
    return true;
}

void CUserInfo::OnCountrySelection(wxCommandEvent&) {
    OnCountryChanged();
}

// Carries the entries over to the new country: they are read under the old masks, the masks are
// swapped, and the texts are set again through the new ones. The account itself is not changed
// here.
void CUserInfo::OnCountryChanged() {
    const int selection = m_country->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    CPellamData* data = GetSheet()->GetData();
    if (!IsContactMode(data->GetType())) {
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
        return;
    }
    // The row for no country only locks the page. Masks and entries stay as they are, so the next
    // real choice still finds what was typed.
    if (selection == 0) {
        GetSheet()->SetButtons(kButtons, kButtonsNoNext, FALSE);
        EnableFields(false);
        return;
    }
    GetSheet()->SetButtons(kButtons, kButtons, FALSE);
    // What was typed goes through the new country's masks.
    CString state = m_stateList->IsShown() && m_stateList->GetSelection() != wxNOT_FOUND
                        ? CString(m_stateList->GetStringSelection().utf8_str())
                        : EnteredData(m_state);
    // These reads must come before ApplyCountryMasks, while the controls still hold the entries
    // under the old masks.
    CString zip = EnteredData(m_zip);
    CString phone = EnteredData(m_phone);
    CString fax = EnteredData(m_fax);
    if (IsFreeAccount()) {
        // The free layout's hidden fields hold placeholders: what the old
        // country's masks kept of them may not fit the new country's (a
        // United States postal code loses every digit under Canada's).
        CAccountData placeholders;
        FillFreeAccountPlaceholders(placeholders);
        state = placeholders.m_state;
        zip = placeholders.m_zip;
        phone = placeholders.m_contactPhone;
        fax = placeholders.m_fax;
    }
    ApplyCountryMasks();
    m_state->SetData(state);
    m_zip->SetData(zip);
    m_phone->SetData(phone);
    m_fax->SetData(fax);
    // The list takes what the new mask kept of the state, so a code typed in the masked field can
    // carry over to it.
    if (IsUnitedStatesSelected())
        m_stateList->SetStringSelection(wxString::FromUTF8(EnteredData(m_state).GetString()));
    ShowStateControls();
    // Comes last and enables both state controls, but the one ShowStateControls has hidden stays
    // hidden.
    EnableFields(true);
}

// Gathers the entries that need more than a plain text read, so that ValidateFields and
// StoreFields work on the same values.
CUserInfo::Entries CUserInfo::ReadMaskedFields() const {
    Entries entries;
    entries.phone = EnteredData(m_phone);
    entries.phone.MakeUpper();
    entries.fax = EnteredData(m_fax);
    // For the United States the state comes from the list, and no selection gives an empty state.
    // For other countries it comes from the masked field.
    if (IsUnitedStatesSelected())
        entries.state = m_stateList->GetSelection() == wxNOT_FOUND
                            ? CString()
                            : CString(m_stateList->GetStringSelection().utf8_str());
    else
        entries.state = EnteredData(m_state);
    entries.zip = EnteredData(m_zip);
    return entries;
}

// Returns true only when CheckCustomerInfo finds nothing. Otherwise it moves the focus to the
// field at fault and stores nothing, so the account keeps its earlier values.
bool CUserInfo::ValidateFields(const Entries& entries) {
    if (m_country->GetSelection() == wxNOT_FOUND) {
        ShowMessageBoxId(WizardString::requiredFields, MB_OK | MB_ICONERROR, 0);
        return false;
    }
    auto text = [&](int id) { return CString(Edit(id)->GetValue().utf8_str()); };
    const CString firstName = text(Control::firstName);
    const CString lastName = text(Control::lastName);
    const CString street = text(Control::street);
    const CString city = text(Control::city);
    const CString email = text(Control::email);
    const CString country = SelectedCountryName();
    // The order of the texts is fixed by CCustomerTexts. The second street line is not passed on,
    // so it is stored later without having been checked.
    const CCustomerTexts texts = {firstName,   lastName, street, "", city,          entries.state,
                                  entries.zip, country,  email,  "", entries.phone, entries.fax};
    const int code = GetSheet()->GetData()->m_account.CheckCustomerInfo(texts);
    if (code == CustomerField::none)
        return true;
    // The mapping also needs to know the country, because the state sits in one of two controls. A
    // result of 0 means there is no control to focus. The text is selected only in a plain text
    // field.
    const int control = ContactFieldControlId(code, IsUnitedStatesSelected());
    SetFocusControl(control);
    if (wxWindow* window = control ? FindWindow(control) : nullptr) {
        window->SetFocus();
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
            edit->SelectAll();
    }
    return false;
}

// Writes the entries to the account without checking them; callers that need valid data must run
// ValidateFields first.
void CUserInfo::StoreFields(const Entries& entries) {
    CAccountData& account = GetSheet()->GetData()->m_account;
    auto text = [&](int id) { return CString(Edit(id)->GetValue().utf8_str()); };
    account.m_country = SelectedCountryName();
    account.m_firstName = text(Control::firstName);
    account.m_lastName = text(Control::lastName);
    account.m_street = text(Control::street);
    account.m_street2 = text(Control::street2);
    account.m_city = text(Control::city);
    account.m_state = entries.state;
    account.m_zip = entries.zip;
    account.m_email = text(Control::email);
    account.m_contactPhone = entries.phone;
    account.m_fax = entries.fax;
}

int CUserInfo::OnWizardNext() {
    const Entries entries = ReadMaskedFields();
    if (!ValidateFields(entries))
        return -1;
    StoreFields(entries);
    return 0;
}

// Stores the entries unchecked, so a half-filled page keeps its contents when the user comes back
// to it.
int CUserInfo::OnWizardBack() {
    StoreFields(ReadMaskedFields());
    CAcctWizard* sheet = GetSheet();
    const CAccountData& account = sheet->GetData()->m_account;
    const int mode = sheet->GetData()->GetType();
    PageRole target;
    // The first match wins. Updating an account leads to the password page, as does a new account
    // that already exists on the server. A new account with m_byUrl or m_ownDomain set leads to
    // the site name page. In the remaining cases 0 leaves the step back to the sheet.
    if (!IsNewAccountMode(mode) || account.m_existsOnServer)
        target = PageRole::password;
    else if (account.m_byUrl || account.m_ownDomain)
        target = PageRole::siteName;
    else
        return 0;
    // The page has been switched here, so -1 keeps the sheet from stepping back as well.
    sheet->SetActivePage(sheet->GetRoleIndex(target));
    return -1;
}

// Finishing from this page is possible only when updating an account. The entries pass the same
// check as on Next, and FALSE keeps the wizard open when it fails.
BOOL CUserInfo::OnFinishButton() {
    if (GetSheet()->GetData()->GetType() != SENDRA_MODE_UPDATE_ACCOUNT)
        return FALSE;
    const Entries entries = ReadMaskedFields();
    if (!ValidateFields(entries))
        return FALSE;
    StoreFields(entries);
    return TRUE;
}
