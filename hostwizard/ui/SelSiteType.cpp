/*
 * Lets the user buy a domain, use one already owned or, when the plan includes no domains, go on
 * with a free site name. The choice lives in a radio group with a hidden third button and is
 * written to two account flags, m_byUrl and m_ownDomain. OnSetActive sets the group from the plan
 * and those flags. Next and Back both store the choice, and Next then jumps to the domain page or
 * the site-name page.
 */
#include "hostwizard/ui/SelSiteType.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"

#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

constexpr LONG kErrorWrongMode = 2028;
constexpr const char* kInitialHint =
    "A domain name of your own gives your site an address like http://www.yourname.com.\n\n"
    "Your e-mail can use it too: you@yourname.com.\n\n"
    "There is a modest charge for a domain name.";
constexpr const char* kFreeSiteHint =
    "The plan you chose does not include a domain name: your site gets a free web site name "
    "on our servers. Press Next to choose it.";

wxRadioButton* Radio(wxWindow* page, int id) {
    return dynamic_cast<wxRadioButton*>(page->FindWindow(id));
}

} // namespace

CSelSiteType::CSelSiteType() : CWizardPage(kTemplateId, 0) {}

void CSelSiteType::CreateControls() {
    new wxStaticBox(this, SiteTypeControl::frame, "Choose a domain name", wxPoint(160, 16),
                    wxSize(460, 96));
    SetControlFont(SiteTypeControl::frame);
    // wxRB_GROUP opens the group, and the two buttons created after it join it. Checking any of
    // the three clears the others, the hidden one included.
    auto* buy = new wxRadioButton(this, SiteTypeControl::buyDomain, "&Purchase a new domain name",
                                  wxPoint(180, 48), wxDefaultSize, wxRB_GROUP);
    new wxRadioButton(this, SiteTypeControl::ownDomain, "&Use a domain I already own",
                      wxPoint(180, 78));
    // Checked when neither choice may be made, as a group always has one.
    auto* free = new wxRadioButton(this, SiteTypeControl::freeSite, "", wxPoint(180, 100));
    free->Hide();
    buy->SetValue(true);
    auto* hint = new wxStaticText(this, SiteTypeControl::hint, kInitialHint, wxPoint(160, 126),
                                  wxSize(460, 150));
    hint->Wrap(456);
    Bind(wxEVT_RADIOBUTTON, &CSelSiteType::OnOwnDomain, this, SiteTypeControl::ownDomain);
}

bool CSelSiteType::PlanAllowsDomains() const {
    const CPellamData* data = GetSheet()->GetData();
    const int index = data->m_account.m_planIndex;
    // An index that is negative or past the end counts as a plan without domains: with three plans
    // loaded, 0 to 2 are looked up and 3 gives false.
    return index >= 0 && index < int(data->m_plans.size()) &&
           data->m_plans[size_t(index)].allowsDomains != 0;
}

bool CSelSiteType::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    const int mode = sheet->GetData()->GetType();
    if (mode == 1 || mode == 6)
        sheet->SetButtons(kButtonMask, kButtonMask, FALSE);
    else
        ShowApplicationError(kContinueOperation, kErrorWrongMode, 0, 0, 0);
    SetAppNameText(sheet);
    const CAccountData& account = sheet->GetData()->m_account;
    const bool domains = PlanAllowsDomains();
    Radio(this, SiteTypeControl::buyDomain)->Enable(domains);
    Radio(this, SiteTypeControl::ownDomain)->Enable(domains);
    CString hint;
    if (domains) {
        const int checked =
            account.m_ownDomain ? SiteTypeControl::ownDomain : SiteTypeControl::buyDomain;
        // Checking a button from code sends no radio event, so OnOwnDomain does not run here and
        // the display name stored earlier survives a return to the page.
        Radio(this, checked)->SetValue(true);
        // The keys reach the page through the choice, as when it was left.
        SetFocusControl(checked);
        hint = CString(GetWizardString(WizardString::domainSiteHint)) + "\n\n" +
               GetWizardString(WizardString::domainCharges);
    } else {
        // Checking the hidden button clears the two disabled ones, so GetChoice reports the free
        // site and not a choice the plan rules out.
        Radio(this, SiteTypeControl::freeSite)->SetValue(true);
        SetFocusControl(0);
        hint = kFreeSiteHint;
    }
    auto* text = dynamic_cast<wxStaticText*>(FindWindow(SiteTypeControl::hint));
    text->SetLabel(wxString::FromUTF8(hint.GetString()));
    // Wrap puts line breaks into the current label, so it has to be repeated after each SetLabel.
    text->Wrap(456);
    return true;
}

int CSelSiteType::GetChoice() const {
    // The hidden button is asked as well, since it carries the choice for plans without domains.
    // The const_cast is there because Radio takes a non-const window; nothing is changed through
    // it.
    for (int id :
         {SiteTypeControl::buyDomain, SiteTypeControl::ownDomain, SiteTypeControl::freeSite})
        if (wxRadioButton* radio = Radio(const_cast<CSelSiteType*>(this), id); radio->GetValue())
            return id;
    return 0;
}

// The two flags are written together so that no old value is left beside a new one: buying gives 0
// and 0, an own domain sets m_ownDomain alone, a free site sets m_byUrl alone.
void CSelSiteType::StoreChoice() {
    CAccountData& account = GetSheet()->GetData()->m_account;
    switch (GetChoice()) {
    case SiteTypeControl::buyDomain:
        account.m_byUrl = 0;
        account.m_ownDomain = 0;
        break;
    case SiteTypeControl::ownDomain:
        account.m_byUrl = 0;
        account.m_ownDomain = 1;
        break;
    case SiteTypeControl::freeSite:
        account.m_byUrl = 1;
        account.m_ownDomain = 0;
        break;
    default:
        break;
    }
}

void CSelSiteType::OnOwnDomain(wxCommandEvent&) {
    CAccountData& account = GetSheet()->GetData()->m_account;
    // The site-name page fills its field from the display name when the domain is the user's own,
    // so picking that choice starts it with the current site name.
    account.m_displayName = account.GetSiteName();
}

int CSelSiteType::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return -1;
    // Must come before the jump, because the site-name page reads both flags as it opens.
    StoreChoice();
    const int choice = GetChoice();
    // Buying also needs a plan that allows domains; without one no branch applies and the page
    // stays.
    if (choice == SiteTypeControl::buyDomain && PlanAllowsDomains())
        sheet->SetActivePage(sheet->GetRoleIndex(PageRole::domainName));
    else if (choice == SiteTypeControl::ownDomain || choice == SiteTypeControl::freeSite)
        sheet->SetActivePage(sheet->GetRoleIndex(PageRole::siteName));
    return -1;
}

int CSelSiteType::OnWizardBack() {
    if (GetSheet() && GetSheet()->GetData())
        StoreChoice();
    return 0;
}

BOOL CSelSiteType::GetHelpPageName(CString& name) {
    name = "new_cust.htm";
    return TRUE;
}
