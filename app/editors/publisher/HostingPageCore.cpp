/*
 * Builds the hosting page's lead text and button states, and runs the account operations behind
 * its buttons. The text and buttons are computed afresh from the sheet's current profile, the free
 * hosting flag and, for the text, the bridge's account count, so nothing is cached here. The
 * account operations go through the document or the bridge, then read the resulting profile index
 * or account count and hand a table slot to the sheet. That order matters, because the slot is
 * known only once the operation has ended.
 */
#include "app/editors/publisher/HostingPageCore.h"

#include "app/editors/publisher/PublisherSheetCore.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/hosting/SendraBridge.h"

#include <string>

namespace {

constexpr const char* kNoProfileWithAccounts =
    "No Zivir profile is selected. If you want to use an existing Zivir hosting account, make "
    "sure that it is selected under the Profile tab";
constexpr const char* kNoAccountYet = "\nYou haven't created a Zivir account yet. ";
// \x91 and \x92 are the curly single quotes of the Windows-1252 code page. The literal is split
// right after \x91 because the next letter, A, is a hexadecimal digit and would otherwise be read
// as part of the escape.
constexpr const char* kHostingIntroduction =
    "\n\nPlenwick includes integrated website hosting. Select \x91"
    "Activate Free Hosting\x92 to create a free, Zivir web hosting account or '";
constexpr const char* kHostingIntroductionEnd =
    "' to create a full-featured Zivir web hosting account.\n\nOne-Click Publishing - once you "
    "have created your Zivir hosting account simply select the Publish button below to upload "
    "your files.\n\nBe sure to check 'Special Offers' for discounts, etc.\n";
constexpr const char* kUpgradeStart = "\nTo upgrade your free cloud account to a paid account, "
                                      "click \x91";
constexpr const char* kUpgradeEnd =
    "\x92 and publish your project to the new account when it is ready.";
// CreatePaidAccount fills the %d with kMaxCreatedProfiles, so the number in the text and the limit
// tested there stay the same.
constexpr const char* kProfileLimit =
    "Sorry, unable to create a new account profile. The maximum number of profiles is %d.\n\n"
    "Please delete an existing profile in the Publisher's Profile tab and try again";
constexpr const char* kHaveFreeAccount =
    "You already have your free Zivir.\n\nWould you like to create paid Zivir account?";
constexpr const char* kHaveBothAccounts = "You already have a free Zivir and a paid Zivir "
                                          "account.\n\nWould you like to create another paid "
                                          "Zivir account?";
constexpr const char* kSelectExisting = "\n\n(If not, just press 'Cancel'. You can select your "
                                        "existing \naccount in the Profile tab under Profile Name)";
constexpr const char* kOffersPage = "referrer/host_offers.php?app=tobbin&ver=2;";

bool IsHosting(int type) {
    return type == kProfileTypePaidHosting || type == kProfileTypeFreeHosting;
}

} // namespace

const char* const kTryFreeSiteQuestion =
    "'Try a Free Site' will publish the current project to a trial NexloXu site.\n\nAfter "
    "Publishing, be sure to wait for the 'View Site Now' button to be activated in order to view "
    "your site.";

// With no current profile the answer is false, which lets callers use Profile() without a further
// null check once this has answered true.
bool CHostingPageCore::IsHostingProfile() const {
    const CQELExportProfiles* profile = m_sheet.Profile();
    return profile && IsHosting(profile->type);
}

// Joins three parts: a lead about the current profile or the stored accounts, the introduction,
// and an upgrade hint that appears only when the free hosting flag is 1.
CString CHostingPageCore::InformationText() const {
    const bool accounts = m_bridge.GetAccountCount() > 0;
    CString text;
    if (IsHostingProfile()) {
        CString name;
        m_sheet.Profile()->GetDisplayName(name);
        // The name goes in as it is: a "%" in it is no format.
        text = "\nThe \"" + name + "\" profile is selected.";
    } else {
        text = CString("\n") + (accounts ? kNoProfileWithAccounts : kNoAccountYet);
    }
    // The first operand has to be a CString, since two plain character pointers cannot be added.
    // The button's caption comes from the shared constant, so the text follows the caption if it
    // is renamed.
    text += CString(kHostingIntroduction) + kCreatePaidAccountText + kHostingIntroductionEnd;
    if (CQELExportProfiles::GetFreeHostingFlag() == 1)
        text += CString(kUpgradeStart) + kCreatePaidAccountText + kUpgradeEnd;
    else
        text = "\n\n" + text;
    return text;
}

// Three conditions drive the buttons: whether hosting is available, whether a hosting profile is
// also current, and the free hosting flag. Free activation depends on the flag alone, so it can be
// enabled while hosting is unavailable.
HostingPageButtons CHostingPageCore::Buttons() const {
    const bool available = m_sheet.HostingAvailable();
    const bool account = available && IsHostingProfile();
    HostingPageButtons buttons;
    buttons.activateFree = CQELExportProfiles::GetFreeHostingFlag() != 1;
    buttons.updateAccount = account;
    buttons.viewSite = account;
    buttons.closeAccount = account;
    buttons.createPaid = available;
    buttons.specialOffers = true;
    buttons.tryFreeSite = available;
    buttons.administration = account;
    buttons.reports = account;
    buttons.sendChanged = account;
    buttons.sendChangedChecked = (m_sheet.ProfileFlags() & kProfileFlagSendChangedOnly) != 0;
    return buttons;
}

void CHostingPageCore::MakeCurrent(int index) {
    m_sheet.SetCurrentProfile(index);
}

// The old profile's name is copied before the account command runs and compared afterwards without
// regard to case. The publish question is asked only when a profile with another name is now
// current; otherwise the short-circuit skips it and the answer is false.
bool CHostingPageCore::ActivateFreeHosting() {
    CQELDoc& document = m_sheet.Document();
    const CQELExportProfiles* before = m_sheet.Profile();
    const CString remembered = before ? before->name : CString();
    document.RunHostingAccountCommand();
    MakeCurrent(document.GetProfileIndex());
    const CQELExportProfiles* now = m_sheet.Profile();
    return now && now->name.CompareNoCase(remembered) != 0 && document.AskPublishToNewSite();
}

void CHostingPageCore::UpdateAccountInfo() {
    if (!m_sheet.HostingAvailable() || !m_sheet.Profile())
        return;
    // The wait cursor lasts until this object leaves scope, so it has to be declared before the
    // bridge call it covers.
    CWaitCursor wait;
    m_bridge.UpdateAccount(m_sheet.Profile()->name, m_sheet.Profile()->password);
}

// Checks run from cheapest to most final: availability, the profile limit, the user's consent when
// accounts exist, then the bridge. A refusal at any step returns false before the current profile
// is touched.
bool CHostingPageCore::CreatePaidAccount() {
    if (!m_sheet.HostingAvailable())
        return false;
    // A table count of 98 still passes; 99 stops here with the message.
    if (CQELExportProfiles::GetCount() >= kMaxCreatedProfiles) {
        CString text;
        text.Format(kProfileLimit, kMaxCreatedProfiles);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int accounts = m_bridge.GetAccountCount();
    if (accounts > 0) {
        CString question = accounts == 1 && CQELExportProfiles::CountFreeHosting() == 1
                               ? kHaveFreeAccount
                               : kHaveBothAccounts;
        // The hint about picking an existing account is added unless a paid hosting profile is
        // already current.
        const CQELExportProfiles* profile = m_sheet.Profile();
        if (!profile || profile->type != kProfileTypePaidHosting)
            question += kSelectExisting;
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
    }
    CString accountName;
    if (m_bridge.OpenAccount(accountName, 0) != kSendraDone)
        return false;
    CQELDoc& document = m_sheet.Document();
    // GetExportProfile has to run with the new account's name before the profile index is read,
    // because that index decides which slot becomes current.
    document.GetExportProfile(accountName);
    MakeCurrent(document.GetProfileIndex());
    return true;
}

// Success is judged by the bridge's account count falling, not by a result of the close call. If
// the count is unchanged, the profiles are not read again and the current one stays.
bool CHostingPageCore::CloseAccount() {
    CQELExportProfiles* profile = m_sheet.Profile();
    if (!m_sheet.HostingAvailable() || !profile)
        return false;
    const int accounts = m_bridge.GetAccountCount();
    // Slot, name and password are copied out first, so nothing after the close call or
    // ReadProfiles depends on the old profile pointer.
    const int index = profile->tableIndex;
    const CString name = profile->name;
    const CString password = profile->password;
    m_bridge.CloseAccount(name, password);
    if (m_bridge.GetAccountCount() >= accounts)
        return false;
    ReadProfiles();
    const int count = CQELExportProfiles::GetCount();
    const int previous = index - 1;
    // The slot before the closed one becomes current: closing slot 4 leads to slot 3. Closing slot
    // 1 gives 0, which is outside the accepted range, so slot 1 is used; the same happens when the
    // table has shrunk below the previous slot.
    MakeCurrent(previous >= 1 && previous < count ? previous : 1);
    return true;
}

bool CHostingPageCore::TryFreeSite() {
    if (!m_sheet.HostingAvailable())
        return false;
    if (AfxMessageBox(kTryFreeSiteQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    // The trial bit is added to the destination already chosen, so a destination of 1 becomes 9
    // and the earlier choice is kept.
    m_sheet.SetDestination(m_sheet.Destination() | kTrialSiteDestination);
    return true;
}

void CHostingPageCore::ToggleSendChanged() {
    // The new state is the opposite of the bit in the sheet's working flags, the same bit that
    // Buttons shows as the check mark.
    const bool on = (m_sheet.ProfileFlags() & kProfileFlagSendChangedOnly) == 0;
    if (m_sheet.ProfileFlags() != 0)
        m_sheet.SetProfileFlagBits(kProfileFlagSendChangedOnly, on);
    m_sheet.MarkEdited();
}

CString CHostingPageCore::SpecialOffersAddress() const {
    const CString site = GetHomeSiteRoot();
    return site.IsEmpty() ? site : site + kOffersPage;
}

// Answers an empty address when there is no profile, its name fails IsSafeAccountName or no site
// address can be had. The order of the tests matters: the null check must come first, and
// GetHostingSiteUrl fills the site used below.
CString CHostingPageCore::AccountAddress(const char* page) const {
    const CQELExportProfiles* profile = m_sheet.Profile();
    CString site;
    if (!profile || !IsSafeAccountName(profile->name) || !profile->GetHostingSiteUrl(site))
        return CString();
    return site + page;
}

CString CHostingPageCore::AdministrationAddress() const {
    return AccountAddress("admin/");
}

CString CHostingPageCore::ReportsAddress() const {
    return AccountAddress("reports/");
}
