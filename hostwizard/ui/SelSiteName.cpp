/*
 * Takes a site name or a whole own domain, stores it in the shared account data and checks it with
 * the server before the wizard goes on. OnSetActive picks one of the two layouts from the account,
 * and m_ownDomain then steers the preview, the checks and the help page. Next validates and stores
 * the name, adds a local account entry for it, asks the server and moves to the contact page. The
 * local entry is provisional: m_provisional remembers it, and the next activation, Next, Back or
 * Cancel takes it back. CheckSiteWithServer and RemoveProvisionalEntry are free functions that
 * work on whichever sheet they are given.
 */
#include "hostwizard/ui/SelSiteName.h"

#include "hostwizard/DomainNames.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/pages/SiteNameRules.h"
#include "platform/ui/UserInterface.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kOwnDomainHeading =
    "Please enter the domain name you would like to use with this account.";
constexpr const char* kSiteNameHeading =
    "Enter your web site name.  This name will appear in your finished web address.";
constexpr const char* kOwnDomainFormat =
    "Please enter your transfered web site name in the following format:\n"
    "\tsitename.topleveldomain\n\tfor example: mybusiness.com";
constexpr const char* kActiveSiteStart = "Web site name 'http://";
constexpr const char* kActiveSiteEnd =
    "' is active.  Would you like to re-enable this web site?  Click 'Yes' to re-open this web "
    "site or 'No' to create another web site.";
constexpr const char* kClosedSiteEnd =
    "' has been closed.  Would you like to re-open this web site?  Click 'Yes' to re-open this "
    "web site or 'No' to create another web site.";
constexpr const char* kGettingCountries = "Getting country list...";

wxString Wx(const CString& text) {
    return wxString::FromUTF8(text.GetString());
}

// Gives null when the id belongs to no window of the page or to one that is not a static text.
wxStaticText* Text(wxWindow* page, int id) {
    return dynamic_cast<wxStaticText*>(page->FindWindow(id));
}

// The name page's question about a site the server already has, with the
// address as plain text.
int AskAboutExistingSite(const CString& address, bool active) {
    const CString text =
        CString(kActiveSiteStart) + address + (active ? kActiveSiteEnd : kClosedSiteEnd);
    return ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION, 0);
}

} // namespace

void RemoveProvisionalEntry(CAcctWizard* sheet, CString& provisional) {
    if (provisional.IsEmpty() || !sheet || !sheet->GetData())
        return;
    // Once the account has been created the entry stays in the index, but the name is forgotten
    // either way. A second call therefore finds an empty name and does nothing.
    if (!sheet->IsAccountCreated())
        sheet->GetData()->m_accountIndex.Remove(provisional, TRUE);
    provisional.Empty();
}

bool CheckSiteWithServer(CAcctWizard& wizard, bool freeRun, bool closedNoLeaves) {
    CAcctWizard* sheet = &wizard;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    // The server's record replaces the account's as the answer is read;
    // the user's No, or a record that cannot be used, puts this back.
    const CAccountData before = account;
    // Puts the old account back except for the server token, which is carried over from the
    // answer. Both server words are cleared so that the dropped record no longer counts as an
    // existing site.
    auto restore = [&] {
        BYTE token[4];
        std::copy(std::begin(account.m_serverToken), std::end(account.m_serverToken), token);
        account = before;
        std::copy(std::begin(token), std::end(token), account.m_serverToken);
        account.m_serverWords[0] = account.m_serverWords[1] = 0;
    };
    sheet->BeginBusy();
    const int result = data->m_socket.VerifySiteName();
    // A failed conversation closes the whole wizard, while the other unsuccessful results below
    // merely keep the user on the page.
    if (result == Conversation::failed) {
        sheet->EndBusy(TRUE);
        sheet->EndWizard(2);
        return false;
    }
    if (result != Conversation::done) {
        // A nonzero first word means a record has already been read into the account, so there is
        // something to undo. With zero the account is left as it stands.
        if (account.m_serverWords[0] != 0)
            restore();
        sheet->EndBusy(TRUE);
        return false;
    }
    sheet->HideStopButton();
    account.ResetFileUpload();
    // The first word tells whether the server has the site, the second whether it is active or
    // closed. Both are read before restore() can clear them.
    const bool exists = account.m_serverWords[0] != 0;
    if (exists) {
        const bool active = account.m_serverWords[1] != 0;
        // The question shows the address from the copy, because the account may by now hold the
        // server's version of it.
        if (AskAboutExistingSite(before.m_displayName, active) != IDYES) {
            restore();
            sheet->EndBusy(TRUE);
            if (!active && closedNoLeaves)
                sheet->GoToPage(PageRole::operation);
            return false;
        }
        // The user goes on with the server's record, but the plan chosen in this run wins over the
        // one in that record.
        account.m_planIndex = before.m_planIndex;
    } else {
        SiteNameRules::ResetForNewSite(account, freeRun);
    }
    sheet->SetStatusText(kGettingCountries);
    {
        // The busy cursor lasts until the end of this block, so it covers the loading of the
        // countries and is gone before the status text is cleared.
        wxBusyCursor wait;
        account.LoadCountryInfo();
        const auto& countries = account.GetCountries();
        const int index = account.GetDefaultCountryIndex();
        // An index outside the list, such as -1 or any index into an empty list, leaves the
        // account's country as it was.
        if (index >= 0 && index < int(countries.size()))
            account.m_country = countries[size_t(index)].name;
    }
    sheet->SetStatusText("");
    sheet->EndBusy(TRUE);
    return true;
}

CSelSiteName::CSelSiteName() : CWizardPage(kTemplateId, 0) {}

void CSelSiteName::CreateControls() {
    new wxStaticText(this, SiteNameControl::heading, "", wxPoint(160, 16), wxSize(460, 36));
    SetControlFont(SiteNameControl::heading);
    new wxStaticText(this, SiteNameControl::prefix, "http://", wxPoint(160, 68), wxSize(60, -1),
                     wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    new wxTextCtrl(this, SiteNameControl::name, "", wxPoint(226, 64), wxSize(300, -1));
    new wxStaticBox(this, SiteNameControl::frame, "Availability", wxPoint(160, 108),
                    wxSize(460, 112));
    SetControlFont(SiteNameControl::frame);
    new wxStaticText(this, SiteNameControl::previewLabel,
                     "Your web site name will be:", wxPoint(176, 134));
    new wxStaticText(this, SiteNameControl::preview, "", wxPoint(176, 156), wxSize(428, -1),
                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    new wxStaticText(this, SiteNameControl::overflow, "", wxPoint(176, 180), wxSize(428, -1),
                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    // The hint starts at the same point as the preview label and lies over the preview lines.
    // OnSetActive shows one set and hides the other.
    new wxStaticText(this, SiteNameControl::ownDomainHint, kOwnDomainFormat, wxPoint(176, 134),
                     wxSize(428, 72));
    Bind(wxEVT_TEXT, &CSelSiteName::OnNameChanged, this, SiteNameControl::name);
}

CString CSelSiteName::TypedName() const {
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(SiteNameControl::name));
    return CString(edit->GetValue().utf8_str().data());
}

// Either flag is enough: the one on the sheet or the one in the shared data.
bool CSelSiteName::FreeRun() const {
    return GetSheet()->m_freeAccount || GetSheet()->GetData()->m_freeAccountWanted;
}

CString CSelSiteName::HostingDomain() const {
    const CPellamData* data = GetSheet()->GetData();
    return data->m_domainCount > 0 ? data->m_domains[0] : CString();
}

bool CSelSiteName::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    // A free run connects while the page is being opened, before the mode is looked at, and a
    // failed connection ends the wizard instead of showing the page.
    if (FreeRun()) {
        SetSideBitmap(GetAltSideBitmapId(), false);
        account.m_freeAccount = 1;
        account.m_byUrl = 1;
        sheet->BeginBusy();
        const int result = data->m_socket.OpenConnection();
        sheet->EndBusy(TRUE);
        if (result == Conversation::failed) {
            sheet->EndWizard(2);
            return false;
        }
    }
    const int mode = data->GetType();
    // Returning false refuses the page: it serves modes 1 and 6 alone.
    if (mode != 1 && mode != 6)
        return false;
    // Kept for the whole visit. The preview, the name checks, StoreName and the help page read
    // this member and not the account, so it must be set before UpdatePreview runs below.
    m_ownDomain = account.m_ownDomain != 0;
    sheet->SetButtons(kButtonMask, kButtonMask, FALSE);
    SetAppNameText(sheet);
    HideControl(SiteNameControl::overflow);
    Text(this, SiteNameControl::prefix)->SetLabel(account.m_byUrl ? "Name:" : "http://");
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(SiteNameControl::name));
    auto* frame = dynamic_cast<wxStaticBox*>(FindWindow(SiteNameControl::frame));
    FindWindow(SiteNameControl::previewLabel)->Show(!m_ownDomain);
    FindWindow(SiteNameControl::preview)->Show(!m_ownDomain);
    FindWindow(SiteNameControl::ownDomainHint)->Show(m_ownDomain);
    auto* heading = Text(this, SiteNameControl::heading);
    if (m_ownDomain) {
        frame->SetLabel("Hint");
        heading->SetLabel(kOwnDomainHeading);
        // ChangeValue sends no text event, so OnNameChanged stays quiet and UpdatePreview is
        // called once, after the layout is settled. An own domain starts from the display name, a
        // hosted site from the site name.
        edit->ChangeValue(Wx(account.m_displayName));
    } else {
        frame->SetLabel("Availability");
        heading->SetLabel(kSiteNameHeading);
        edit->ChangeValue(Wx(account.GetSiteName()));
    }
    heading->Wrap(456);
    // Coming back to the page takes away the entry that an earlier Next left in the index.
    RemoveProvisionalAccount();
    UpdatePreview();
    SetFocusControl(SiteNameControl::name);
    return true;
}

void CSelSiteName::OnNameChanged(wxCommandEvent&) {
    UpdatePreview();
}

void CSelSiteName::UpdatePreview() {
    if (m_ownDomain)
        return;
    const CString name = TypedName();
    const CString prefix =
        SiteNameRules::PreviewPrefix(FreeRun(), GetWizardShared().freeSiteRootUrl, HostingDomain());
    auto* preview = Text(this, SiteNameControl::preview);
    // The full address is measured in the preview's own font, and MakePreview splits it by
    // comparing that width with the control's. What does not fit goes to the second line, which is
    // hidden while it has no text.
    const int width = preview->GetTextExtent(Wx(prefix + name)).GetWidth();
    const SiteNameRules::Preview shown =
        SiteNameRules::MakePreview(prefix, name, width, preview->GetSize().GetWidth());
    preview->SetLabel(Wx(shown.shown));
    auto* overflow = Text(this, SiteNameControl::overflow);
    overflow->SetLabel(Wx(shown.overflow));
    overflow->Show(!shown.overflow.IsEmpty());
}

// Works in two stages: StoreName of the rules splits the typed text into its parts, then the
// account takes them. The site name is set first, and if it is refused the suffix and the address
// fields keep their old values.
bool CSelSiteName::StoreName() {
    const SiteNameRules::StoredName stored = SiteNameRules::StoreName(
        TypedName(), m_ownDomain, FreeRun(), GetWizardShared().freeSiteRootUrl, HostingDomain());
    if (!stored.stored)
        return false;
    // Only a name that may name a folder is stored, so Back asks nothing.
    CAccountData& account = GetSheet()->GetData()->m_account;
    if (!IsSafeSiteName(stored.siteName) || !account.SetSiteName(stored.siteName))
        return false;
    m_suffix = stored.suffix;
    account.m_byUrl = stored.freeSite;
    account.m_identityText = stored.siteRoot;
    account.m_displayName = stored.displayAddress;
    return true;
}

void CSelSiteName::RemoveProvisionalAccount() {
    RemoveProvisionalEntry(GetSheet(), m_provisional);
}

int CSelSiteName::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return -1;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    auto* edit = FindWindow(SiteNameControl::name);
    // The checks run from left to right, so StoreName touches the account only after the typed
    // text has passed CheckTypedName.
    if (!SiteNameRules::CheckTypedName(TypedName(), m_ownDomain) || !StoreName()) {
        edit->SetFocus();
        return -1;
    }
    // An entry this page made on an earlier Next is no stored account.
    RemoveProvisionalAccount();
    const int mode = data->GetType();
    const bool asksServer = mode == 1 || mode == 6;
    const CString siteName = account.GetSiteName();
    if (asksServer && IsSiteNameTaken(data, siteName)) {
        edit->SetFocus();
        return -1;
    }
    // Only a name that may name a folder gets a local entry.
    if (!data->m_accountIndex.Find(siteName)) {
        if (!IsSafeSiteName(siteName) || !data->m_accountIndex.AddAccount(siteName)) {
            edit->SetFocus();
            return -1;
        }
        // Set only when this page added the entry itself. A name that was already in the index is
        // not recorded, so RemoveProvisionalAccount cannot delete an older account.
        m_provisional = siteName;
    }
    account.m_domainTotal = 0;
    account.m_privacyTotal = 0;
    // The list is emptied on each Next, otherwise the suffixes of earlier attempts would pile up.
    // An own domain then has exactly one suffix, which is also the preferred one.
    account.m_domainSuffixes.RemoveAll();
    if (m_ownDomain) {
        account.m_preferredSuffix = m_suffix;
        account.m_domainSuffixes.Add(m_suffix);
    }
    if (asksServer) {
        // The name cannot be edited while the server is asked about it. The field is enabled again
        // before the result is looked at, so a refused name can be corrected.
        edit->Disable();
        const bool goesOn = CheckSiteWithServer(*sheet, FreeRun(), true);
        edit->Enable();
        if (!goesOn)
            return -1;
    }
    // The page jumps to its target by role and then returns -1, so the wizard does not make a move
    // of its own on top of this one.
    sheet->SetActivePage(sheet->GetRoleIndex(PageRole::nameAndAddress));
    return -1;
}

int CSelSiteName::OnWizardBack() {
    // The result is ignored on purpose of leaving: a name that cannot be stored does not hold the
    // user back, and the account keeps its earlier one.
    if (GetSheet() && GetSheet()->GetData())
        StoreName();
    RemoveProvisionalAccount();
    return 0;
}

void CSelSiteName::OnCancel() {
    RemoveProvisionalAccount();
}

BOOL CSelSiteName::GetHelpPageName(CString& name) {
    name = m_ownDomain ? "new_tran.htm" : "new_non.htm";
    return TRUE;
}
