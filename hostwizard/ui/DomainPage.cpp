/*
 * Checks a typed name with the server and lets the user tick and price the domains offered for it.
 * The check button or Enter tests the text, stores the name in the account and reads the server's
 * answer into m_listing, which holds the entries, ticks, paging and totals; the controls are then
 * filled from it. Next works from that stored name and m_listing, not from the edit, so a check
 * has to come first. Next may also add an entry to the account index, remembered in m_provisional,
 * and activation, Next, Back and Cancel all call for its removal.
 */
#include "hostwizard/ui/DomainPage.h"

#include "hostwizard/DomainNames.h"
#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/ui/PageLayout.h"
#include "hostwizard/ui/SelSiteName.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

using PageLayout::kLeft;
using PageLayout::kWidth;

constexpr LONG kErrorWrongMode = 2028;
// Counts the name part without its suffix: 63 passes, 64 is refused.
constexpr int kLongestName = 63;
// Shorter names need the user's consent: "ab" brings a question, "abc" passes without one.
constexpr int kShortestQuietName = 3;
// Server texts this short carry nothing worth showing.
constexpr int kShortText = 5;

constexpr const char* kNoResult = "Unable to find an available domain.  Please enter another name "
                                  "and click the \"Check Availability\" button.";

// Where the list's frame and its rows stand.
constexpr int kFrameTop = 118;
constexpr int kFrameHeight = 134;
// The first row stands at 118 + 22 = 140 and the fourth at 140 + 3 * 26 = 218, inside the frame,
// which ends at 118 + 134 = 252.
constexpr int kRowTop = kFrameTop + 22;
constexpr int kRowStep = 26;
constexpr int kSlotInset = 12;

wxString Wx(const CString& text) {
    return wxString::FromUTF8(text.GetString());
}

// In the other modes a check stops before the query, and Next goes on without asking the server
// about the site.
bool AsksServer(const CPellamData* data) {
    const int mode = data->GetType();
    return mode == 1 || mode == 6;
}

} // namespace

CDomainPage::CDomainPage() : CWizardPage(kTemplateId, 0) {}

void CDomainPage::CreateControls() {
    PageLayout::AddText(this, DomainControl::heading, "Choose your domain name.", 12, 22);
    SetControlFont(DomainControl::heading);
    PageLayout::AddText(this, DomainControl::stepOne,
                        "Step 1. &Type a name that you would like, and check its availability.", 40,
                        18);
    // Without wxTE_PROCESS_ENTER the edit would not send the event that OnNameEnter is bound to.
    new wxTextCtrl(this, DomainControl::name, "", wxPoint(kLeft, 62), wxSize(300, -1),
                   wxTE_PROCESS_ENTER);
    new wxButton(this, DomainControl::check, "&Check Availability", wxPoint(kLeft + 312, 60),
                 wxSize(148, 28));
    PageLayout::AddText(this, DomainControl::stepTwo,
                        "Step 2. Select your domain name(s) and press Next.", 98, 18);
    new wxStaticBox(this, DomainControl::frame, "Domain Name", wxPoint(kLeft, kFrameTop),
                    wxSize(kWidth, kFrameHeight));
    // Slots run down the left column, then down the right. Slot 5 has column 1 and row 1, so it
    // stands half of kWidth further right at height 140 + 26 = 166. The ids are consecutive, which
    // Slot, OnSlot and the Bind range below rely on.
    for (int slot = 0; slot < CDomainListing::kSlotCount; ++slot) {
        const int column = slot / 4;
        const int row = slot % 4;
        auto* box = new wxCheckBox(
            this, DomainControl::firstSlot + slot, wxString::Format("Check%d", slot + 1),
            wxPoint(kLeft + kSlotInset + column * kWidth / 2, kRowTop + row * kRowStep),
            wxSize(kWidth * 5 / 11, -1));
        box->Hide();
    }
    // The paging buttons take the fourth row of the left column, the place of slot 3, so that slot
    // and the buttons must not be shown together.
    const int pagingRow = kRowTop + 3 * kRowStep;
    new wxButton(this, DomainControl::pageBack, "B&ack", wxPoint(kLeft + kSlotInset, pagingRow),
                 wxSize(84, 26));
    new wxButton(this, DomainControl::pageMore, "&More",
                 wxPoint(kLeft + kSlotInset + 92, pagingRow), wxSize(84, 26));
    PageLayout::AddText(this, DomainControl::noResult, kNoResult, kRowTop, 40, kLeft + kSlotInset,
                        kWidth - 2 * kSlotInset);
    for (int id : {DomainControl::pageBack, DomainControl::pageMore, DomainControl::noResult})
        FindWindow(id)->Hide();

    new wxCheckBox(this, DomainControl::privacy, "&Privacy Protect my domain(s) if available",
                   wxPoint(kLeft, kFrameTop + kFrameHeight + 6), wxSize(kWidth, -1));
    CAcctWizard* sheet = GetSheet();
    // Without a sheet the link gets an empty address. The page keeps a plain pointer because the
    // link is a child window, which the toolkit destroys with its parent.
    m_privacyLink =
        new CStaticLink(sheet ? (const char*)sheet->MakeNavUrl("privacyprotectorinfo") : "");
    m_privacyLink->Create(this, DomainControl::privacyLink, "What is Privacy Protector?",
                          wxPoint(kLeft + 24, kFrameTop + kFrameHeight + 30));
    FindWindow(DomainControl::privacy)->Hide();
    m_privacyLink->Hide();
    const int totalTop = kFrameTop + kFrameHeight + 54;
    new wxStaticText(this, wxID_ANY, "Total Annual Fee:", wxPoint(kLeft, totalTop));
    new wxStaticText(this, DomainControl::total, "$0.00", wxPoint(kLeft + 130, totalTop),
                     wxSize(120, -1), wxST_NO_AUTORESIZE);

    Bind(wxEVT_BUTTON, &CDomainPage::OnCheckButton, this, DomainControl::check);
    Bind(wxEVT_TEXT_ENTER, &CDomainPage::OnNameEnter, this, DomainControl::name);
    // The last id of the range is included, hence the - 1.
    Bind(wxEVT_CHECKBOX, &CDomainPage::OnSlot, this, DomainControl::firstSlot,
         DomainControl::firstSlot + CDomainListing::kSlotCount - 1);
    Bind(wxEVT_BUTTON, &CDomainPage::OnPageBack, this, DomainControl::pageBack);
    Bind(wxEVT_BUTTON, &CDomainPage::OnPageMore, this, DomainControl::pageMore);
    Bind(wxEVT_CHECKBOX, &CDomainPage::OnPrivacy, this, DomainControl::privacy);
    SetFocusControl(DomainControl::name);
}

// Takes 0 to kSlotCount - 1; for another number the result is null or whatever check box has that
// id.
wxCheckBox* CDomainPage::Slot(int slot) const {
    return dynamic_cast<wxCheckBox*>(FindWindow(DomainControl::firstSlot + slot));
}

bool CDomainPage::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    CPellamData* data = sheet->GetData();
    if (AsksServer(data))
        UpdateNextButton();
    else
        ShowApplicationError(kContinueOperation, kErrorWrongMode, 0, 0, 0);
    SetAppNameText(sheet);
    CAccountData& account = data->m_account;
    // The edit is rebuilt from the stored name and the suffix of the last text read, so "shop" and
    // ".com" show as "shop.com". This comes before the Back route below, which reads the name out
    // of the edit again.
    m_typed = account.GetSiteName() + m_suffix;
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(DomainControl::name));
    // ChangeValue sets the text without raising a text event.
    edit->ChangeValue(Wx(m_typed));
    bool accepted = true;
    if (account.m_byUrl) {
        // A free site has no domain to buy: back to the choice of the kind.
        OnWizardBack();
        accepted = false;
    } else {
        // The user may be returning from a later page after Next made an entry; the name is open
        // to change again, so the entry goes.
        RemoveProvisionalAccount();
        ShowTotal();
    }
    if (!m_listing.CanGoMore())
        DisableControl(DomainControl::pageMore);
    return accepted;
}

// Sets m_typed, m_namePart and m_suffix together, so they describe the same text. An extension
// "com" is kept as ".com", while no extension gives an empty suffix and not a lone dot.
void CDomainPage::ReadTypedText() {
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(DomainControl::name));
    m_typed = CString(edit->GetValue().utf8_str().data());
    m_typed.MakeLower();
    CString extension;
    BOOL known = FALSE;
    ParseDomainName(m_typed, m_namePart, extension, known);
    m_suffix = extension.IsEmpty() ? CString() : CString(".") + extension;
}

// The length tests run from short to long: under 2 is refused, 2 needs OK, 3 to 63 go on quietly
// and more is refused. Only then is the whole text, suffix included, put to the validator.
bool CDomainPage::TestName() {
    ReadTypedText();
    const int length = m_namePart.GetLength();
    if (length < 2) {
        ShowMessageBoxId(WizardString::siteNameInvalid, MB_OK | MB_ICONERROR, 0);
        return false;
    }
    if (length < kShortestQuietName &&
        ShowMessageBoxId(WizardString::shortSiteName, MB_OKCANCEL | MB_ICONERROR, 0) != IDOK)
        return false;
    // One limit for the name on both name pages.
    if (length > kLongestName) {
        ShowMessageBoxId(WizardString::siteNameTooLong, MB_OK | MB_ICONERROR, 0);
        FindWindow(DomainControl::name)->SetFocus();
        return false;
    }
    if (!ValidateSiteOrDomainName(m_typed, TRUE, TRUE)) {
        FindWindow(DomainControl::name)->SetFocus();
        return false;
    }
    return true;
}

// The totals and m_byUrl are written before the name is tested, so they change even when the
// result is false; the site name and the two texts below do not count as stored then.
bool CDomainPage::StoreNameChoice() {
    CAccountData& account = GetSheet()->GetData()->m_account;
    account.m_domainTotal = m_listing.DomainTotal();
    account.m_privacyTotal = m_listing.PrivacyTotal();
    account.m_byUrl = 0;
    // Only a name that may name a folder is kept as the site's name.
    if (m_namePart.IsEmpty() || !IsSafeSiteName(m_namePart) || !account.SetSiteName(m_namePart))
        return false;
    // Both texts were made for the earlier name, so they are dropped with it.
    account.m_displayName.Empty();
    account.m_identityText.Empty();
    return true;
}

void CDomainPage::EnableQueryControls(bool enable) {
    FindWindow(DomainControl::name)->Enable(enable);
    FindWindow(DomainControl::check)->Enable(enable);
}

void CDomainPage::EnableListControls(bool enable) {
    EnableQueryControls(enable);
    // Only slots on show are enabled again; the hidden ones have no domain behind them.
    for (int slot = 0; slot < CDomainListing::kSlotCount; ++slot)
        Slot(slot)->Enable(enable && Slot(slot)->IsShown());
    if (!enable) {
        DisableControl(DomainControl::pageBack);
        DisableControl(DomainControl::pageMore);
        return;
    }
    // The paging buttons come back by the listing's position and not by their state before the
    // disabling, so the ends of the list stay respected.
    FindWindow(DomainControl::pageBack)->Enable(m_listing.CanGoBack());
    FindWindow(DomainControl::pageMore)->Enable(m_listing.CanGoMore());
}

// Enter still arrives as an event of its own, so the button's state is tested here to hold it to
// the same rule as a click.
void CDomainPage::OnNameEnter(wxCommandEvent&) {
    if (FindWindow(DomainControl::check)->IsEnabled())
        CheckAvailability();
}

void CDomainPage::OnCheckButton(wxCommandEvent&) {
    CheckAvailability();
}

void CDomainPage::CheckAvailability() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData() || !TestName())
        return;
    StoreNameChoice();
    CPellamData* data = sheet->GetData();
    if (!AsksServer(data))
        return;
    // The name and the button stay off during the query so that no second check starts over the
    // first. Each path below that keeps the page turns them on again.
    EnableQueryControls(false);
    for (int slot = 0; slot < CDomainListing::kSlotCount; ++slot)
        Slot(slot)->Hide();
    for (int id : {DomainControl::pageBack, DomainControl::pageMore, DomainControl::noResult,
                   DomainControl::privacy, DomainControl::privacyLink})
        FindWindow(id)->Hide();
    // The domains of the last answer belong to another name.
    m_listing.Clear();
    // The listing was just cleared, so the fee of the old ticks leaves the screen before the
    // server is asked.
    ShowTotal();
    sheet->BeginBusy();
    CParamBlock answer;
    const int result = data->m_socket.GetDomains(answer);
    // The value may be null, which becomes an empty text and later shows no message.
    const char* message = answer.GetValue("Domains", "UserMessage");
    const CString userMessage = message ? message : "";
    // A failed conversation ends the whole wizard, so the controls stay off and the server's
    // message is not shown.
    if (result == Conversation::failed) {
        sheet->EndBusy(TRUE);
        sheet->EndWizard(2);
        return;
    }
    if (result == Conversation::stay || result == Conversation::noDomains) {
        const CAccountData& account = data->m_account;
        // Both of the first two server words must be set for the site to count as present; with
        // one of them zero the user is told that no domain was found.
        const bool active = account.m_serverWords[0] != 0 && account.m_serverWords[1] != 0;
        if (active) {
            // The server has this site already: on as Next goes on.
            if (OnWizardNext() == 0) {
                CAccountData& kept = data->m_account;
                CString display = CString("www.") + m_namePart;
                for (int i = 0; i < kept.m_domainSuffixes.GetSize(); ++i)
                    display += (i ? ";" : "") + kept.m_domainSuffixes[i];
                kept.m_displayName = display;
                // OnWizardNext was called directly here, not by the sheet, so its 0 moves nothing
                // and the page has to be changed by hand. The query controls are already on again
                // through its EnableListControls(true).
                sheet->SetActivePage(sheet->GetRoleIndex(PageRole::nameAndAddress));
            } else {
                // Next can be refused before or after its server check, so the busy state is ended
                // only if it is still on.
                if (sheet->IsBusy())
                    sheet->EndBusy(TRUE);
                EnableQueryControls(true);
            }
        } else {
            sheet->HideStopButton();
            sheet->EndBusy(TRUE);
            EnableQueryControls(true);
            FindWindow(DomainControl::noResult)->Show();
            sheet->SetButtons(kButtonMask, kNoNextMask, FALSE);
        }
    } else {
        sheet->HideStopButton();
        sheet->EndBusy(TRUE);
        EnableQueryControls(true);
        ReadList(answer);
    }
    // Shown last, when the page already has its new state, and for any result but a failed one. A
    // text of 5 characters is dropped, one of 6 is shown.
    if (userMessage.GetLength() > kShortText)
        ShowMessageBox(userMessage, MB_OK, 0);
}

void CDomainPage::ReadList(const CParamBlock& answer) {
    CAcctWizard* sheet = GetSheet();
    const bool listed = m_listing.ReadAnswer(answer, m_suffix) != FALSE;
    // An answer that could not be read and one without entries end alike: the slots are emptied,
    // the fee is redrawn and Next is off.
    if (!listed || m_listing.Entries().empty()) {
        FindWindow(DomainControl::noResult)->Show();
        m_listing.Layout(0, kWidth);
        ShowDomainSlots();
        ShowTotal();
        sheet->SetButtons(kButtonMask, kNoNextMask, FALSE);
        return;
    }
    auto* privacy = dynamic_cast<wxCheckBox*>(FindWindow(DomainControl::privacy));
    // CheckAvailability hid the box and the link, so without an offer they simply stay hidden.
    if (m_listing.PrivacyOffer()) {
        if (!m_listing.PrivacyDescription().IsEmpty())
            privacy->SetLabelText(Wx(m_listing.PrivacyDescription()));
        if (!m_listing.PrivacyWhatIs().IsEmpty()) {
            // The link was sized for its first label, so a server text needs a new size or it
            // could be cut off.
            m_privacyLink->SetLabel(Wx(m_listing.PrivacyWhatIs()));
            m_privacyLink->SetSize(m_privacyLink->GetBestSize());
        }
        // The choice is derived before the box reads it, so the tick on show and the choice in the
        // listing agree.
        m_listing.DerivePrivacyChoice();
        privacy->SetValue(m_listing.PrivacyChoice());
        privacy->Show();
        m_privacyLink->Show();
    }
    LayoutSlots();
    UpdateNextButton();
    ShowTotal();
    ShowDomainSlots();
    // With Next as default and in focus, Enter goes on with the ticked domains instead of
    // repeating the check.
    if (wxButton* next = sheet->Button(WizardControl::next)) {
        next->SetDefault();
        next->SetFocus();
    }
}

// Measures the widest address, lets the listing choose one or two columns from it, then sizes the
// slots to match. It must run before ShowDomainSlots, which asks the listing which entry each slot
// holds.
void CDomainPage::LayoutSlots() {
    int widest = 0;
    for (const CDomainEntry& entry : m_listing.Entries())
        widest = std::max(widest, GetTextExtent(Wx(entry.fullUrl)).GetWidth());
    const int groupWidth = FindWindow(DomainControl::frame)->GetSize().GetWidth();
    m_listing.Layout(widest, groupWidth);
    const int width =
        m_listing.LeftColumnWidth(groupWidth) - (m_listing.IsTwoColumns() ? 0 : kSlotInset);
    // Only the left column is resized; the right one keeps the width from CreateControls.
    for (int slot = 0; slot < CDomainListing::kSlotCount / 2; ++slot)
        Slot(slot)->SetSize(wxSize(width, -1));
    const bool paging = m_listing.ShowsPaging();
    FindWindow(DomainControl::pageBack)->Show(paging);
    FindWindow(DomainControl::pageMore)->Show(paging);
    if (paging) {
        // A new list opens on its first part, so there is nothing to go back to.
        DisableControl(DomainControl::pageBack);
        EnableControl(DomainControl::pageMore);
    }
}

// Draws the listing's present part into the slots. The ticks live in the listing, so they survive
// paging, and setting a box from code raises no check event, so OnSlot does not run.
void CDomainPage::ShowDomainSlots() {
    const std::array<int, CDomainListing::kSlotCount> shown = m_listing.SlotEntries();
    for (int slot = 0; slot < CDomainListing::kSlotCount; ++slot) {
        wxCheckBox* box = Slot(slot);
        const int entry = shown[size_t(slot)];
        // A negative entry marks an unused slot; its tick and label are cleared so nothing of an
        // earlier domain remains.
        if (entry < 0) {
            box->Hide();
            box->Disable();
            box->SetValue(false);
            box->SetLabelText("");
            continue;
        }
        const CDomainEntry& domain = m_listing.Entries()[size_t(entry)];
        box->SetLabelText(Wx(domain.fullUrl));
        box->SetValue(domain.ticked != FALSE);
        box->Enable();
        box->Show();
    }
}

void CDomainPage::ShowTotal() {
    auto* total = dynamic_cast<wxStaticText*>(FindWindow(DomainControl::total));
    total->SetLabelText(Wx(m_listing.TotalText()));
}

void CDomainPage::UpdateNextButton() {
    GetSheet()->SetButtons(kButtonMask, m_listing.AnyTicked() ? kButtonMask : kNoNextMask, FALSE);
}

// The id gives the slot, 1110 - 1107 = 3 for example, and the listing finds the entry now shown
// there. The fee and Next depend on the ticks, so both follow at once.
void CDomainPage::OnSlot(wxCommandEvent& event) {
    const int slot = event.GetId() - DomainControl::firstSlot;
    m_listing.TickSlot(slot, Slot(slot)->GetValue() ? TRUE : FALSE);
    ShowTotal();
    UpdateNextButton();
}

void CDomainPage::OnPageBack(wxCommandEvent&) {
    m_listing.GoBack();
    FindWindow(DomainControl::pageBack)->Enable(m_listing.CanGoBack());
    // After a step back there is a later part again, so More needs no test.
    EnableControl(DomainControl::pageMore);
    ShowDomainSlots();
}

void CDomainPage::OnPageMore(wxCommandEvent&) {
    m_listing.GoMore();
    FindWindow(DomainControl::pageMore)->Enable(m_listing.CanGoMore());
    EnableControl(DomainControl::pageBack);
    ShowDomainSlots();
}

void CDomainPage::OnPrivacy(wxCommandEvent&) {
    auto* privacy = dynamic_cast<wxCheckBox*>(FindWindow(DomainControl::privacy));
    m_listing.SetPrivacyTicked(privacy->GetValue());
    ShowTotal();
}

void CDomainPage::RemoveProvisionalAccount() {
    RemoveProvisionalEntry(GetSheet(), m_provisional);
}

// Returns 0 to go on and -1 to keep the page.
int CDomainPage::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return -1;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    account.m_domainTotal = m_listing.DomainTotal();
    account.m_privacyTotal = m_listing.PrivacyTotal();
    account.m_preferredSuffix = m_suffix;
    const CString display =
        m_listing.DisplayAddress(m_namePart, m_suffix, account.m_domainSuffixes);
    account.m_userWasOffered = m_listing.PrivacyOffer() ? 1 : 0;
    account.m_userSelected = m_listing.PrivacyChoice() ? 1 : 0;

    // An entry this page made on an earlier Next is no stored account.
    RemoveProvisionalAccount();
    const CString siteName = account.GetSiteName();
    auto* edit = FindWindow(DomainControl::name);
    // This test comes after the removal above, so that the page's own earlier entry is not there
    // to be taken for another site of that name.
    if (siteName.IsEmpty() || IsSiteNameTaken(data, siteName)) {
        edit->SetFocus();
        return -1;
    }
    // Only a name that may name a folder gets a local entry.
    if (!data->m_accountIndex.Find(siteName)) {
        if (!IsSafeSiteName(siteName) || !data->m_accountIndex.AddAccount(siteName)) {
            edit->SetFocus();
            return -1;
        }
        // Set only when this page added the entry; one that was in the index before is not
        // recorded and so is not removed later.
        m_provisional = siteName;
    }
    account.m_displayName = display;
    bool goesOn = true;
    if (AsksServer(data)) {
        // The list stays off while the server is asked, so the ticks cannot drift from the totals
        // already stored in the account.
        EnableListControls(false);
        goesOn = CheckSiteWithServer(*sheet, false, false);
        EnableListControls(true);
    }
    edit->SetFocus();
    return goesOn ? 0 : -1;
}

// Changes the page itself and so returns -1 on every path; a 0 would ask the sheet for a second
// move. Only an overlong name holds the user here, a short or empty one does not.
int CDomainPage::OnWizardBack() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return -1;
    ReadTypedText();
    if (m_namePart.GetLength() > kLongestName) {
        ShowMessageBoxId(WizardString::siteNameTooLong, MB_OK | MB_ICONERROR, 0);
        FindWindow(DomainControl::name)->SetFocus();
        return -1;
    }
    StoreNameChoice();
    RemoveProvisionalAccount();
    sheet->SetActivePage(sheet->GetRoleIndex(PageRole::siteType));
    return -1;
}

void CDomainPage::OnCancel() {
    RemoveProvisionalAccount();
}

BOOL CDomainPage::GetHelpPageName(CString& name) {
    name = "new_reg.htm";
    return TRUE;
}
