// The document's side of the hosting service: the account commands, the
// site view, the password question and the trial site's index page. The
// wizard itself is reached through the services the program installs.
#include "document/DocumentServices.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace {

// Used only in the text of the refusal. The test itself is HasFreeHostingProfile, which is
// satisfied by a single free profile, so changing this number alone does not change the limit.
constexpr int kMaximumFreeAccounts = 1;
constexpr int kMaximumCreatedProfiles = 99;
constexpr int kHostingPaidType = 1;
constexpr int kHostingFreeType = 2;

constexpr const char* kNoFreeAccountFormat =
    "Sorry, unable to create a new free account.\n\nThe maximum number of free accounts is "
    "%d.\n\n";
constexpr const char* kNoProfileFormat =
    "Sorry, unable to create a new account profile.\n\nThe maximum number of profiles is "
    "%d.\n\n";
constexpr const char* kNoSiteText = "Your website does not exist yet.\n\nPlease be sure that you "
                                    "have activated an account and published your web pages to it.";
constexpr const char* kActivated = "activated your website";
constexpr const char* kPublishNowFormat =
    "Now that you have %s, would you like to publish your current project (%s) to it?%s";
constexpr const char* kLoadAndPublishFormat =
    "Now that you have %s, you just need to load your chosen project and press the '%s' "
    "button\n\nThis will move your webpages to your new website.%s";
constexpr const char* kUnnamedTitle = "unnamed";
constexpr const char* kIndexName = "index";
constexpr const char* kGrowRangeQuestion =
    "A Trial site needs to have one page named 'index'. \nWould you like to increase the "
    "publisher's page range to include your page called 'index'?";
constexpr const char* kGrowRangeRefused =
    "Please ensure the page named 'index' is in the publisher's page range\nor rename your "
    "pages so that an 'index' page will be published, then try again.\n";
constexpr const char* kRenameQuestion = "A Trial site needs to have one page named "
                                        "'index'.\n\nWould you like the first page in the range "
                                        "to be renamed to index?";
constexpr const char* kRenameRefused = "Please rename a page to 'index' and try again.\n";

bool IsHostingType(int type) {
    return type == kHostingPaidType || type == kHostingFreeType;
}

int ProfileCount() {
    const DocumentServices& services = InstalledDocumentServices();
    return services.profileCount ? services.profileCount() : 0;
}

// False for an absent service, an index outside 0 to ProfileCount() - 1, or a read that fails, so
// callers may pass the -1 of IndexOrLast straight in. Look at the profile only after a true
// result.
bool ReadProfile(int index, DocumentProfile& profile) {
    const DocumentServices& services = InstalledDocumentServices();
    return services.getProfile && index >= 0 && index < ProfileCount() &&
           services.getProfile(index, profile);
}

// The profile at the index, the last one when the index is outside.
int IndexOrLast(int index) {
    // With 4 profiles, index 2 stays 2, while -1 and 7 both give 3. Without profiles the answer is
    // -1, which ReadProfile refuses.
    const int count = ProfileCount();
    if (count <= 0)
        return -1;
    return index >= 0 && index < count ? index : count - 1;
}

bool HasFreeHostingProfile() {
    DocumentProfile profile;
    // One profile variable serves the whole loop, so the type is looked at only after a successful
    // read. Otherwise a failed read could be judged by the values of the profile before it.
    for (int index = 0; index < ProfileCount(); ++index)
        if (ReadProfile(index, profile) && profile.type == kHostingFreeType)
            return true;
    return false;
}

// The profile of exactly that name, or -1: a new account's profile is
// chosen only when it is there, never a stand-in.
int ExactProfile(const CString& name) {
    DocumentProfile profile;
    for (int index = 0; index < ProfileCount(); ++index)
        if (ReadProfile(index, profile) && profile.name == name)
            return index;
    return -1;
}

bool IsIndexPage(int index) {
    CQELScene* page = CQELScene::GetAt(index);
    // Letter case does not count, so a page called "Index" satisfies the trial site too. An index
    // without a page is simply not a match.
    return page && CString(page->GetName()).CompareNoCase(kIndexName) == 0;
}

bool HasIndexPage(int first, int last) {
    // Both ends are included, and a range whose first is above its last holds no index page.
    for (int index = first; index <= last; ++index)
        if (IsIndexPage(index))
            return true;
    return false;
}

} // namespace

// State 0 creates a free account, 1 creates one that is not free, and 2 updates the account of the
// document's current profile. For other states only the button is reset, which happens after every
// outcome.
void CQELDoc::OnHostingAccountCommand(int state) {
    if (state == 0)
        CreateHostingAccount(TRUE);
    else if (state == 1)
        CreateHostingAccount(FALSE);
    else if (state == 2)
        UpdateHostingAccount(m_profileIndex);
    if (m_frame)
        m_frame->ResetEmbeddedButton(kCmdUpgradeAccount);
}

bool CQELDoc::CanRunHostingAccountCommand() const {
    const DocumentServices& services = InstalledDocumentServices();
    if (!services.hostingAvailable || !services.hostingAccountState || !services.hostingAvailable())
        return false;
    // Only the two creating states can be run from the command. State 2, the update, is reached by
    // calling OnHostingAccountCommand directly.
    const int state = services.hostingAccountState();
    return state == 0 || state == 1;
}

void CQELDoc::RunHostingAccountCommand() {
    if (!CanRunHostingAccountCommand()) {
        // The refusal never gets to OnHostingAccountCommand, which otherwise resets the button, so
        // it has to be done here.
        if (m_frame)
            m_frame->ResetEmbeddedButton(kCmdUpgradeAccount);
        return;
    }
    OnHostingAccountCommand(InstalledDocumentServices().hostingAccountState());
}

int CQELDoc::OnPublishToWeb() {
    // The result is held back until the button is reset, so the button recovers from a failed
    // publish as well as from a good one.
    const int result = PublishWithProfile();
    if (m_frame)
        m_frame->ResetEmbeddedButton(int(kCmdPublishToWeb));
    return result;
}

void CQELDoc::OnViewSiteCommand() {
    // The -1 stands for the document's own profile, which ViewPublishedSite fills in.
    ViewPublishedSite(-1);
    if (m_frame)
        m_frame->ResetEmbeddedButton(kCmdViewYourWebsite);
}

// Returns the index of the new profile, or -1 when a limit, a missing service, the wizard or the
// search for the profile stops it. Declining to publish afterwards is no failure: the index is
// still returned.
int CQELDoc::CreateHostingAccount(BOOL freeAccount) {
    // Copied before the profiles are read again and a new one is selected, because the test
    // further down needs the name the document had at the start.
    const CString keptName = m_profileName;
    if (freeAccount && HasFreeHostingProfile()) {
        CString message;
        message.Format(kNoFreeAccountFormat, kMaximumFreeAccounts);
        AfxMessageBox(message);
        return -1;
    }
    // With 98 profiles one more may be created; with 99 the request is refused before the wizard
    // opens.
    if (ProfileCount() >= kMaximumCreatedProfiles) {
        CString message;
        message.Format(kNoProfileFormat, kMaximumCreatedProfiles);
        AfxMessageBox(message);
        return -1;
    }
    const DocumentServices& services = InstalledDocumentServices();
    if (!services.openHostingAccount)
        return -1;
    CString accountName;
    if (services.openHostingAccount(freeAccount, accountName) != kHostingDone)
        return -1;
    // The list must be read again before the search, since ExactProfile looks only through the
    // profiles the services currently report. A name that is still not there ends the command
    // without touching the document's selection.
    if (services.readProfiles)
        services.readProfiles();
    const int index = ExactProfile(accountName);
    if (index < 0)
        return -1;
    SetExportProfile(index);
    // From the publisher sheet the sheet asks itself and publishes through
    // its own Publish button: one question, one run.
    if (accountName.CompareNoCase(keptName) != 0 && !m_publisherOpen && AskPublishToNewSite() &&
        m_view)
        m_view->PostCommand(int(kCmdPublishToWeb));
    return index;
}

BOOL CQELDoc::AskPublishToNewSite() {
    CString message;
    // The direct offer needs a project with a path, and one titled "unnamed" must also have been
    // modified. A saved project titled "shop" is offered at once; a project without a path only
    // gets the instruction to load one and press the publish button, and the answer is then FALSE.
    if (!m_pathName.IsEmpty() && (m_title != kUnnamedTitle || m_modified)) {
        message.Format(kPublishNowFormat, kActivated, m_title.GetString(), "");
        return AfxMessageBox(message, MB_YESNO | MB_ICONQUESTION) == IDYES ? TRUE : FALSE;
    }
    message.Format(kLoadAndPublishFormat, kActivated, GetPublishButtonText(), "");
    AfxMessageBox(message);
    return FALSE;
}

void CQELDoc::UpdateHostingAccount(int profileIndex) {
    const DocumentServices& services = InstalledDocumentServices();
    DocumentProfile profile;
    // An index outside the list falls back to the last profile, so this gives up only when there
    // is no readable profile or the hosting service cannot do the update.
    if (!ReadProfile(IndexOrLast(profileIndex), profile) || !services.hostingAvailable ||
        !services.hostingAvailable() || !services.updateHostingAccount)
        return;
    // A stored password is tried first without a question, because AskHostingPassword returns at
    // once for text that is not empty.
    CString password = profile.accountPassword;
    while (AskHostingPassword(password)) {
        const int result = services.updateHostingAccount(profile.name, password);
        if (result == kHostingDone) {
            if (services.readProfiles)
                services.readProfiles();
            break;
        }
        if (result != kHostingPasswordAgain)
            break;
        // Emptying the password is what makes the next turn ask the user. Without it the refused
        // password would be sent again and again. The loop ends when the user cancels, the update
        // succeeds, or it fails for another reason.
        password.Empty();
    }
    password.Empty();
}

void CQELDoc::ViewPublishedSite(int profileIndex) {
    DocumentProfile profile;
    // Two fallbacks apply in turn: a negative argument becomes m_profileIndex, and if that is
    // outside the list the last profile is used. A profile that is not of a hosting type is passed
    // over without a message.
    if (!ReadProfile(IndexOrLast(profileIndex < 0 ? m_profileIndex : profileIndex), profile) ||
        !IsHostingType(profile.type))
        return;
    const DocumentServices& services = InstalledDocumentServices();
    if (profile.hostingSiteUrl.IsEmpty() || !services.openWebAddress) {
        AfxMessageBox(kNoSiteText);
        return;
    }
    services.openWebAddress(profile.hostingSiteUrl);
}

BOOL CQELDoc::AskHostingPassword(CString& password) {
    // A password that is already there is kept and nobody is asked, so a caller wanting a fresh
    // answer must empty it first. On cancel the caller's text stays unchanged.
    if (!password.IsEmpty())
        return TRUE;
    const DocumentServices& services = InstalledDocumentServices();
    CString typed;
    if (!services.askHostingPassword || !services.askHostingPassword(typed))
        return FALSE;
    password = typed;
    return TRUE;
}

// Makes sure the published range holds a page named "index", widening the range through from and
// to or renaming a page when the user agrees. FALSE means publishing should not go on; the range
// is then unchanged.
BOOL CQELDoc::CheckTrialIndexPage(int& from, int& to) {
    // With 6 as the count, lastIndex is 5. A from of 3 and a to of -1 are searched as 3 to 5; a to
    // of 9 is cut to 5 as well. These are local copies, and the caller's values change only after
    // consent.
    const int lastIndex = std::max(CQELScene::GetCount() - 1, 1);
    const int first = std::max(from, 0);
    const int last = to < 0 || to > lastIndex ? lastIndex : to;
    if (HasIndexPage(first, last))
        return TRUE;
    // With 6 as the count and a range of 3 to 4, this searches 1 to 3 and the next test 4 to 5.
    // The shared ends were already found not to match, so the overlap does no harm. A page before
    // the range wins: from becomes 1 and to is left alone; otherwise to becomes 5.
    const bool before = HasIndexPage(1, first);
    if (before || HasIndexPage(last, lastIndex)) {
        if (AfxMessageBox(kGrowRangeQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            AfxMessageBox(kGrowRangeRefused);
            return FALSE;
        }
        if (before)
            from = 1;
        else
            to = CQELScene::GetCount() < 2 ? 1 : CQELScene::GetCount() - 1;
        return TRUE;
    }
    if (AfxMessageBox(kRenameQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        AfxMessageBox(kRenameRefused);
        return FALSE;
    }
    CQELScene* page = CQELScene::GetAt(first);
    if (!page)
        return TRUE;
    // A warning or an unchanged name still leaves the page usable as the index, so these count as
    // success. Any other answer of SetName stops the publish.
    const int result = page->SetName(kIndexName, first);
    return result == CQELScene::kNameSet || result == CQELScene::kNameSetWithWarning ||
                   result == CQELScene::kNameUnchanged
               ? TRUE
               : FALSE;
}
