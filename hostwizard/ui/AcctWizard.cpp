// The account wizard: page lists, buttons, the busy state and the sheet's
// commands.
#include "hostwizard/AccountChecks.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardCall.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/ContactPageRules.h"
#include "hostwizard/ui/CommErrorDlg.h"
#include "hostwizard/ui/ConfigMessageDlg.h"
#include "hostwizard/ui/OptionsDlg.h"
#include "hostwizard/ui/PageFactory.h"
#include "hostwizard/ui/SendProgress.h"
#include "hostwizard/ui/WizardControls.h"
#include "hostwizard/ui/WizardSheet.h"
#include "platform/ui/UserInterface.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <openssl/crypto.h>

namespace {

// The wizard constructed last. A destructor clears it just when it still points to that object, so
// a newer wizard keeps its entry.
CAcctWizard* g_currentWizard = nullptr;
// Set while PumpOneMessage runs events, so that a handler calling it again returns at once instead
// of nesting.
bool g_pumping = false;

constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 6;
constexpr int kSideMargin = 10;
constexpr int kStatusGap = 8;
constexpr int kStatusHeight = 22;
constexpr int kLinkSlack = 5;
constexpr int kViewSiteWidening = 50;
constexpr const char* kPreparingSite = "The server is preparing your web site...";

} // namespace

CAcctWizard* GetCurrentWizard() {
    return g_currentWizard;
}

void SetAppNameText(wxWindow* window) {
    if (window)
        window->SetLabel(wxString::FromUTF8(GetWizardAppName()));
}

// Runs the waiting events of all categories, so handlers for buttons, keys and posted events can
// execute inside the caller's loop. Callers must expect wizard state to change across this call.
// Without an active event loop nothing happens.
void PumpOneMessage() {
    if (g_pumping || !wxTheApp)
        return;
    g_pumping = true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    g_pumping = false;
}

// ---- construction ---------------------------------------------------------------

CAcctWizard::CAcctWizard(wxWindow* parent, const char* siteFolder, int mode,
                         SendraInstance instance, const char* serialText, int extraValue)
    : m_siteFolder(siteFolder ? siteFolder : ""), m_mode(mode), m_instance(instance),
      m_serialText(serialText ? serialText : ""), m_extraValue(extraValue), m_owner(parent) {
    g_currentWizard = this;
    // -1 marks a role that has no page in the current list.
    m_roleIndex.fill(-1);
    // Stays on past the constructor; DoModal ends it once the sheet is about to be created.
    GetUserInterface().BeginWaitCursor();
    MakeDataModel();
    GetWizardGlobals().wizard = m_data.get();
}

CAcctWizard::~CAcctWizard() {
    // Pages go before the data model they read; the model writes back its
    // settings as it goes.
    m_pages.clear();
    // Cleared only when it still refers to this model, so another wizard's entry survives.
    if (GetWizardGlobals().wizard == m_data.get())
        GetWizardGlobals().wizard = nullptr;
    if (m_data)
        m_data->m_socket.GetSocket().Reset();
    m_data.reset();
    WipePassword();
    if (g_currentWizard == this)
        g_currentWizard = nullptr;
}

// Overwrites the characters before releasing them: Empty alone could leave the password readable
// in freed memory, and OPENSSL_cleanse is a wipe the compiler will not drop. The copies in the
// data model's account are not reached from here.
void CAcctWizard::WipePassword() {
    if (!m_password.IsEmpty())
        OPENSSL_cleanse(m_password.GetBuffer(0), size_t(m_password.GetLength()));
    m_password.Empty();
}

void CAcctWizard::MakeDataModel() {
    if (m_data)
        m_data->m_socket.GetSocket().Reset();
    // The old model is destroyed before the new one is built. Assigning over it would construct
    // the new one first, and the old one would write back its settings after the new one had
    // started.
    m_data.reset();
    m_data = std::make_unique<CPellamData>(m_mode, m_siteFolder, m_serialText, this);
    // A fresh model does not know the caller's password, so it is handed over again with each
    // rebuild.
    if (m_passwordGiven) {
        m_data->m_account.m_password = m_password;
        m_data->m_account.m_confirmedPassword = m_password;
    }
}

// ---- the run --------------------------------------------------------------------

int CAcctWizard::DoModal() {
    m_headingFont = wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).Bold());
    GetUserInterface().EndWaitCursor();
    wxWindow* owner = m_owner;
    if (!CreateSheet(owner, ""))
        return 0;
    // The constructor built the model before a caller could supply a password, so it is copied in
    // here for the first run.
    if (m_passwordGiven) {
        m_data->m_account.m_password = m_password;
        m_data->m_account.m_confirmedPassword = m_password;
    }
    if (m_mode == SENDRA_MODE_CHOOSE_OPERATION) {
        BuildOperationPage();
    } else {
        // With an account and password from the caller, a failed check ends the call before a page
        // is built. The messages are shown here; BuildPages repeats the check silently.
        if (m_accountGiven && !m_password.IsEmpty() && !VerifyAccountPassword(TRUE))
            return 0;
        BuildPages(FALSE, m_mode, FALSE);
    }
    if (m_pages.empty())
        return 0;
    SetActivePage(0);
    if (owner)
        CentreOnParent();
    else
        CentreOnScreen();
    m_endCode = 0;
    const int shown = ShowModal();
    // The code given to EndSheet wins; ShowModal's own value counts only when no end code was set.
    return m_endCode ? m_endCode : shown;
}

// The code is kept even if the sheet is not modal at that moment, so RunEnd can still report it.
void CAcctWizard::EndSheet(int code) {
    m_endCode = code;
    if (IsModal())
        EndModal(code);
}

// Joins what the sheet noticed itself with the outcome recorded in the data model; either source
// is enough to set a flag.
WizardRunEnd CAcctWizard::RunEnd() const {
    WizardRunEnd end;
    end.endCode = m_endCode;
    end.accountsChanged =
        m_accountsChanged || (m_data && m_data->m_runOutcome == RunOutcome::accountsChanged);
    end.passwordRefused =
        m_passwordMismatched || (m_data && m_data->m_runOutcome == RunOutcome::passwordRefused);
    return end;
}

// ---- page lists -----------------------------------------------------------------

BOOL CAcctWizard::BuildOperationPage() {
    ClearPages(false);
    AddPage(PageRole::operation, MakeWizardPage(PageRole::operation, false));
    return TRUE;
}

// Starts a run of the given type: saves settings if asked, replaces the model and its account,
// resets the run flags, and builds the page list from what is known about the caller's account.
// The caller activates a page afterwards. FALSE means the model did not initialize or no page
// resulted.
BOOL CAcctWizard::BuildPages(BOOL saveFirst, int type, BOOL keepOperationPage) {
    CWaitCursor wait;
    m_mode = type;
    // Must come before MakeDataModel, which discards the model holding these settings.
    if (saveFirst && m_data)
        m_data->WriteUserSettings();
    MakeDataModel();
    m_stopRequested = FALSE;
    m_closeBlocked = FALSE;
    m_postingDone = FALSE;
    ClearPages(keepOperationPage != FALSE);
    if (!m_data->m_initialized)
        return FALSE;

    PageListConditions conditions;
    conditions.callerAccount = m_callerAccount != FALSE;
    // Checked without messages, but a mismatch is still recorded and shows up in RunEnd.
    conditions.callerVerified = VerifyAccountPassword(FALSE) != FALSE;
    if (conditions.callerVerified) {
        m_accountLoaded = TRUE;
        m_data->LoadAccount(m_accountName);
        // Written after the load so that the caller's password, and not a stored one, is used for
        // the run.
        m_data->m_account.m_password = m_password;
        m_data->m_account.m_confirmedPassword = m_password;
    }
    if (type == SENDRA_MODE_UPDATE_ACCOUNT) {
        conditions.freeAccountRecord = m_data->m_account.m_freeAccount != 0;
        // The sign-in contacts the server while the list is being built, because its result is one
        // of the conditions the list depends on.
        if (conditions.callerVerified && conditions.freeAccountRecord)
            conditions.freeSignInResult = SignInStoredFreeAccount();
    }
    conditions.freeAccountWanted = m_freeAccount || m_data->m_freeAccountWanted;
    m_data->m_uploadEverything = UploadsEverything(type) ? TRUE : FALSE;

    const std::vector<PageRole> roles = BuildPageRoleList(type, conditions);
    for (size_t i = 0; i < roles.size(); ++i)
        AddPage(roles[i], MakeWizardPage(roles[i], i + 1 == roles.size()));
    return m_pages.empty() ? FALSE : TRUE;
}

int CAcctWizard::SignInStoredFreeAccount() {
    // The account selection page's sign-in for a stored free account: the
    // list stays empty unless the server knows the site.
    BeginBusy();
    const int result = m_data->m_socket.VerifySiteName();
    EndBusy(TRUE);
    // Turns the server's answer into a code where 0 means signed in: 1 becomes 0, and 0 becomes -1
    // so that it is not taken for success. Other results pass unchanged.
    return result == 1 ? 0 : (result == 0 ? -1 : result);
}

// Takes ownership of the page. At the page limit the page is dropped and its role keeps the index
// it had, normally -1.
void CAcctWizard::AddPage(PageRole role, std::unique_ptr<CWizardPage> page) {
    if (int(m_pages.size()) >= kMaximumPages)
        return;
    if (m_pageArea)
        page->CreatePage(this);
    // Taken before push_back, when the size equals the index the page is about to get.
    m_roleIndex[size_t(role)] = int(m_pages.size());
    m_pages.push_back(std::move(page));
}

// Empties the list from the end. Keeping the operation page relies on it being the first one,
// since index 0 is what stays and what its role is set to.
void CAcctWizard::ClearPages(bool keepOperationPage) {
    const size_t keep = keepOperationPage && !m_pages.empty() ? 1 : 0;
    while (m_pages.size() > keep) {
        if (m_pages.back())
            m_pages.back()->Destroy();
        // Destroy already disposes of the window under the wxWidgets rules; the pointer has to let
        // go of it, or pop_back would delete it a second time.
        m_pages.back().release();
        m_pages.pop_back();
    }
    m_roleIndex.fill(-1);
    if (keep)
        m_roleIndex[size_t(PageRole::operation)] = 0;
    // An active index beyond the shortened list falls back to the kept page: 3 becomes 0, or -1
    // when nothing is left.
    if (m_active >= int(m_pages.size()))
        m_active = m_pages.empty() ? -1 : 0;
}

// Any index outside the list, including the -1 of a missing role, gives null, so callers can pass
// a role index without testing it first.
CWizardPage* CAcctWizard::GetPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].get() : nullptr;
}

void CAcctWizard::SetActivePage(int index) {
    CWizardPage* page = GetPage(index);
    if (!page)
        return;
    CWizardPage* previous = GetPage(m_active);
    // The new page is asked before anything is hidden. If it refuses, the old page stays visible
    // and active; while it decides, m_active still names the old page.
    if (!page->OnSetActive())
        return;
    if (previous && previous != page)
        previous->Hide();
    page->Show();
    m_active = index;
    wxCommandEvent focus(QEL_FOCUS_PAGE_CTRL);
    // Posted rather than handled at once, so the focus is set after the page change has finished.
    wxPostEvent(page, focus);
}

void CAcctWizard::GoBack() {
    // From the first page this asks for index -1, which SetActivePage ignores; GoNext past the
    // last page is ignored in the same way.
    SetActivePage(m_active - 1);
}

void CAcctWizard::GoNext() {
    SetActivePage(m_active + 1);
}

// ---- the caller's account -----------------------------------------------------------

BOOL CAcctWizard::VerifyAccountPassword(BOOL showMessages) {
    if (!m_accountGiven || !m_data)
        return FALSE;
    switch (CheckCallerAccount(m_data->m_accountIndex, m_accountName, m_password)) {
    case AccountCheck::matches:
        return TRUE;
    case AccountCheck::unknownAccount:
        if (showMessages)
            ShowMessageBox(UnknownAccountText(m_accountName), MB_OK, 0);
        return FALSE;
    case AccountCheck::mismatch:
        // Stays set for the rest of the sheet's life as far as this method goes, with or without a
        // message, and is what RunEnd reports as a refused password.
        m_passwordMismatched = true;
        if (showMessages)
            ShowMessageBox(PasswordMismatchText(m_accountName), MB_OK | MB_ICONERROR, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

// Tests any name and password against the account index. Unlike VerifyAccountPassword it shows
// nothing and does not record a mismatch.
BOOL CAcctWizard::CheckAccountPassword(const char* accountName, const char* password) {
    return m_data && CheckCallerAccount(m_data->m_accountIndex, accountName, password) ==
                         AccountCheck::matches
               ? TRUE
               : FALSE;
}

// ---- buttons ----------------------------------------------------------------------------

void CAcctWizard::LayoutOnce() {
    SetupButtons();
    const wxSize client = GetClientSize();
    const int buttonTop = m_standard[0]->GetPosition().y;
    // Places two buttons from the right edge: in a client area 600 wide the rightmost starts at
    // 600 - 10 - 84 = 506 and Cancel at 506 - 6 - 84 = 416.
    const int cancelLeft = client.x - kSideMargin - kButtonWidth - kButtonGap - kButtonWidth;
    m_standard[4]->SetSize(client.x - kSideMargin - kButtonWidth, buttonTop, kButtonWidth,
                           kButtonHeight);
    m_standard[3]->SetSize(cancelLeft, buttonTop, kButtonWidth, kButtonHeight);
    const int statusTop = buttonTop + kButtonHeight + kStatusGap;
    // Makes the sheet tall enough for the status pane below the buttons. With the buttons at 400
    // the pane starts at 434, and the client height becomes 434 + 22 + 8 = 464.
    SetClientSize(client.x, statusTop + kStatusHeight + kStatusGap);
    m_statusPane = new CStatusPane();
    m_statusPane->Create(this,
                         wxRect(kSideMargin, statusTop, client.x - 2 * kSideMargin, kStatusHeight),
                         WizardControl::statusPane);
    const ButtonSlots slots = LayoutButtonSlots(0x1F, cancelLeft, kButtonWidth);
    const wxFont font = m_standard[3]->GetFont();
    m_options = new wxButton(this, WizardControl::options, "&Options...",
                             wxPoint(slots.extra, buttonTop), wxSize(kButtonWidth, kButtonHeight));
    m_moreInfo = new wxButton(this, WizardControl::moreInfo, "&More Info",
                              wxPoint(slots.extra, buttonTop), wxSize(kButtonWidth, kButtonHeight));
    // Starts 50 left of Cancel and is 50 wider, so its right edge meets Cancel's. It covers that
    // place, which works because ShowFinishOnly hides Cancel before showing it.
    m_viewSiteNow = new wxButton(this, WizardControl::viewSiteNow, "&View Site Now",
                                 wxPoint(cancelLeft - kViewSiteWidening, buttonTop),
                                 wxSize(kButtonWidth + kViewSiteWidening, kButtonHeight));
    for (wxButton* button : {m_options, m_moreInfo, m_viewSiteNow}) {
        button->SetFont(font);
        button->Hide();
        button->Disable();
    }
    const CString linkText = SupportLinkText(m_data ? (const char*)m_data->m_supportLine1 : "",
                                             m_data ? (const char*)m_data->m_phone : "");
    // The link ends left of where Options stands on pages that show it (Next
    // in Finish's place): the slot of both Next and Finish would leave it
    // no room.
    const int linkRight = LayoutButtonSlots(0x3B, cancelLeft, kButtonWidth).extra - kSideMargin;
    // The room reaches 5 above and below the button row, and its width never drops under 10 even
    // if the slots leave less.
    const wxRect linkRoom(kSideMargin, buttonTop - kLinkSlack,
                          std::max(10, linkRight - kSideMargin), kButtonHeight + 2 * kLinkSlack);
    m_supportLink = new CAnimatedLink;
    m_supportLink->Create(this, WizardControl::supportLink, wxString::FromUTF8(linkText),
                          linkRoom.GetPosition(), linkRoom.GetSize(), wxALIGN_CENTRE_VERTICAL,
                          wxString::FromUTF8(MakeNavUrl("support")));
    // A text longer than the room is cut at the room's end.
    if (m_supportLink->GetSize().x > linkRoom.width) {
        m_supportLink->SetAutoSize(false);
        m_supportLink->SetSize(wxSize(linkRoom.width, m_supportLink->GetSize().y));
    }
    m_supportLink->SetCallback([](const wxString& address) {
        // The converted text has to live in a variable until OpenUrl returns, because data()
        // points into it.
        const wxScopedCharBuffer text = address.utf8_str();
        OpenUrl(text.data());
    });

    Bind(wxEVT_BUTTON, &CAcctWizard::OnBack, this, WizardControl::back);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnNext, this, WizardControl::next);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnFinish, this, WizardControl::finish);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnCancelButton, this, WizardControl::cancel);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnHelp, this, WizardControl::help);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnOptions, this, WizardControl::options);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnMoreInfo, this, WizardControl::moreInfo);
    Bind(wxEVT_BUTTON, &CAcctWizard::OnViewSiteNow, this, WizardControl::viewSiteNow);
    Bind(wxEVT_CLOSE_WINDOW, &CAcctWizard::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CAcctWizard::OnCharHook, this);
    Bind(QEL_FOCUS_NEXT_BTN, &CAcctWizard::OnFocusNext, this);
    Bind(QEL_FOCUS_FINISH_BTN, &CAcctWizard::OnFocusNext, this);
    Bind(QEL_FOCUS_BACK_BTN, &CAcctWizard::OnFocusBack, this);
    Bind(QEL_STATUS_MSG, &CAcctWizard::OnStatusMessage, this);
    Bind(QEL_GETWEBPOSTSTATUS, &CAcctWizard::OnWebPostStatus, this);
    // Set once the status pane and the extra buttons exist. BeginBusy and EndBusy test it because
    // they would otherwise reach controls not yet created.
    m_layoutDone = true;
}

void CAcctWizard::SetButtons(int showMask, int enableMask, BOOL exitText) {
    // Without all the standard buttons there is nothing to arrange, so the request is dropped and
    // the masks stay as they were.
    for (wxButton* button : m_standard)
        if (!button)
            return;
    if (!m_layoutDone)
        LayoutOnce();
    // Kept because EndBusy restores the buttons from these masks after a busy phase has disabled
    // them all.
    m_showMask = showMask;
    m_enableMask = enableMask;
    Button(WizardControl::next)->SetLabel("&Next >");
    Button(WizardControl::finish)->SetLabel("&Finish");
    Button(WizardControl::cancel)->SetLabel(exitText ? "E&xit" : "Cancel");
    PlaceButtons();
    // View Site Now is not part of the masks, so it is hidden by hand each time a page sets its
    // buttons; otherwise it would remain over Cancel.
    m_viewSiteNow->Hide();
    m_viewSiteNow->Disable();
}

// Moves, shows and enables the buttons from the stored masks, measuring from Cancel, whose own
// position does not change.
void CAcctWizard::PlaceButtons() {
    wxButton* cancel = Button(WizardControl::cancel);
    const int top = cancel->GetPosition().y;
    const ButtonSlots slots = LayoutButtonSlots(m_showMask, cancel->GetPosition().x, kButtonWidth);
    Button(WizardControl::finish)->Move(slots.finish, top);
    Button(WizardControl::next)->Move(slots.next, top);
    Button(WizardControl::back)->Move(slots.back, top);
    // Options and More Info share one slot, so a page's mask should show at most one of them.
    m_options->Move(slots.extra, top);
    m_moreInfo->Move(slots.extra, top);
    const struct {
        wxButton* button;
        int bit;
    } buttons[] = {{Button(WizardControl::back), WizardButton::back},
                   {Button(WizardControl::next), WizardButton::next},
                   {Button(WizardControl::finish), WizardButton::finish},
                   {cancel, WizardButton::cancel},
                   {Button(WizardControl::help), WizardButton::help},
                   {m_options, WizardButton::options},
                   {m_moreInfo, WizardButton::moreInfo}};
    for (const auto& entry : buttons) {
        entry.button->Show((m_showMask & entry.bit) != 0);
        const bool enabled = (m_enableMask & entry.bit) != 0;
        // A page may set its buttons during a busy phase: the masks are stored, but the buttons
        // stay grey until EndBusy calls this method again.
        entry.button->Enable(enabled && !m_busy);
    }
}

// The button row of a finished run: Finish alone, in Help's place, with View Site Now beside it
// where the mode leaves a site to see. It uses the extra buttons directly, so SetButtons must have
// run its layout before.
void CAcctWizard::ShowFinishOnly() {
    wxButton* finish = Button(WizardControl::finish);
    wxButton* help = Button(WizardControl::help);
    if (!finish || !help || !Button(WizardControl::back) || !Button(WizardControl::next) ||
        !Button(WizardControl::cancel))
        return;
    // Replacing both masks keeps a later EndBusy(TRUE) from bringing back the buttons hidden here.
    m_showMask = m_enableMask = WizardButton::finish;
    for (int id :
         {WizardControl::back, WizardControl::next, WizardControl::cancel, WizardControl::help}) {
        Button(id)->Hide();
        Button(id)->Disable();
    }
    m_options->Hide();
    m_moreInfo->Hide();
    finish->Move(help->GetPosition());
    finish->Show();
    finish->Enable();
    const int type = m_data ? m_data->GetType() : m_mode;
    if (type != SENDRA_MODE_CLOSE_ACCOUNT && type != SENDRA_MODE_OPEN_ACCOUNT) {
        m_viewSiteNow->Show();
        // Visible but grey until OnWebPostStatus learns from the server that the site is ready.
        m_viewSiteNow->Disable();
    }
}

// ---- busy state -----------------------------------------------------------------------------

void CAcctWizard::BeginBusy() {
    if (m_pages.empty() || !m_layoutDone)
        return;
    // A plain flag, not a count: after nested BeginBusy calls the first EndBusy ends the busy
    // state.
    m_busy = true;
    DisableButtonsShowStop();
    Refresh();
    StartBusyAnimation();
}

void CAcctWizard::EndBusy(BOOL restoreButtons) {
    if (m_pages.empty() || !m_layoutDone)
        return;
    // Cleared before PlaceButtons, which would otherwise leave each button disabled. With
    // restoreButtons FALSE the buttons stay grey until something else sets them.
    m_busy = false;
    HideStopButton();
    if (restoreButtons)
        PlaceButtons();
    StopBusyAnimation();
}

void CAcctWizard::DisableButtonsShowStop() {
    for (wxButton* button : m_standard)
        button->Disable();
    for (wxButton* button : {m_options, m_moreInfo, m_viewSiteNow})
        button->Disable();
    m_statusPane->ShowStop(true);
    // The buttons going grey drop the keyboard focus, and a wizard with no
    // focus gets no keys: Stop takes it, so Escape, which stops a busy
    // wizard, reaches it.
    m_statusPane->StopButton()->SetFocus();
}

void CAcctWizard::HideStopButton() {
    if (m_statusPane)
        m_statusPane->ShowStop(false);
}

void CAcctWizard::StartBusyAnimation() {
    if (m_statusPane)
        m_statusPane->ShowAnimation(true);
}

void CAcctWizard::StopBusyAnimation() {
    if (m_statusPane)
        m_statusPane->ShowAnimation(false);
}

void CAcctWizard::SetStatusText(const char* text) {
    if (!m_statusPane)
        return;
    m_statusPane->SetText(text);
    Refresh();
}

void CAcctWizard::SetStatusTextId(UINT stringId) {
    SetStatusText(GetWizardString(stringId));
}

// Asks for a stop without waiting for it. The flag serves code that polls it, and the socket is
// told only when it is doing something.
void CAcctWizard::RequestStop() {
    m_stopRequested = TRUE;
    if (m_data && m_data->m_socket.GetSocket().GetState() != CAsyncSock::idle)
        m_data->m_socket.GetSocket().RequestStop();
}

// ---- addresses and texts ----------------------------------------------------------------------

PublisherAddressParts CAcctWizard::AddressParts() {
    PublisherAddressParts parts;
    CIniSettings& ini = GetIniSettings();
    parts.page = PublisherPageAddress(ini.GetString("App Strings", "Publisher Page", ""),
                                      m_data ? (const char*)m_data->m_webServerUrl : "");
    parts.appId = m_data ? m_data->m_account.m_appId : 0;
    // The account's own id comes first; the settings file supplies one when the account has none
    // or there is no model.
    if (parts.appId == 0)
        parts.appId = ini.GetIntDefaultsFirst("General", "AppId", 0);
    parts.appSubId = m_data ? m_data->m_account.m_appSubId : 0;
    parts.identity = m_data ? m_data->m_account.m_publisherIdentity : CString();
    parts.freeSite = m_freeAccount || (m_data && m_data->m_account.m_freeAccount);
    return parts;
}

CString CAcctWizard::MakeNavUrl(const char* topic) {
    return MakeNavigationAddress(AddressParts(), topic);
}

CString CAcctWizard::MakeHelpUrl(const char* topic) {
    return MakeHelpAddress(AddressParts(), topic);
}

BOOL CAcctWizard::IsAccountCreated() const {
    return m_data && m_data->m_accountCreated ? TRUE : FALSE;
}

void CAcctWizard::ShowCommunicationMessage(const char* text) {
    CCommErrorDlg dialog(this, text, this);
    dialog.ShowModal();
}

void CAcctWizard::ShowConfigurationMessage(const char* text, const char* address,
                                           const char* addressCaption, BOOL error) {
    CConfigMessageDlg dialog(this, text, address, addressCaption, error != FALSE);
    dialog.ShowModal();
}

void CAcctWizard::GoToPage(PageRole role) {
    // A role without a page gives index -1, and the current page stays.
    SetActivePage(GetRoleIndex(role));
}

void CAcctWizard::EndWizard(int code) {
    EndSheet(code);
}

void CAcctWizard::PostSendData(BOOL resume) {
    // Stored even if there is no progress page to receive the event.
    m_resumeUpload = resume;
    if (CWizardPage* page = GetPage(GetRoleIndex(PageRole::progress))) {
        wxCommandEvent send(QEL_SEND_DATA);
        // Marked as a send of its own, not the one the page's activation asks.
        send.SetInt(1);
        // The send starts from the event loop after the current handler returns, not inside this
        // call.
        wxPostEvent(page, send);
    }
}

void CAcctWizard::SetRootPublishing(BOOL root) {
    m_rootChoiceMade = TRUE;
    m_rootDirectory = root;
}

BOOL CAcctWizard::IsRootPublishing() const {
    return m_rootDirectory;
}

void CAcctWizard::FocusCustomerField(int field) {
    const int index = GetRoleIndex(PageRole::nameAndAddress);
    if (CWizardPage* page = GetPage(index)) {
        // The same field can have a different control for a United States address, so the country
        // picks the control to focus.
        const bool unitedStates =
            m_data && m_data->m_account.m_country == ContactRules::kUnitedStates;
        page->SetFocusControl(ContactRules::ContactFieldControlId(field, unitedStates));
        SetActivePage(index);
    }
}

CString CAcctWizard::GetFinalMessage() {
    if (!m_data)
        return CString();
    CString text = GetWizardString(m_data->m_finalMessage);
    // A published trial gets a second text appended to its final message.
    if (m_data->m_finalMessage == WizardString::trialPublished)
        text += GetWizardString(WizardString::trialRemoved);
    return text;
}

CString CAcctWizard::GetDomainMessage() {
    CString text;
    text.Format(GetWizardString(WizardString::domainRegistered),
                m_data ? (const char*)m_data->m_account.GetSiteUrl() : "");
    return text;
}

// ---- commands --------------------------------------------------------------------------------

void CAcctWizard::OnBack(wxCommandEvent&) {
    CWizardPage* page = GetPage(m_active);
    // 0 from the page lets the sheet move; any other value means the page refused or has dealt
    // with the button itself. OnNext follows the same rule.
    if (page && page->OnWizardBack() == 0)
        GoBack();
}

void CAcctWizard::OnNext(wxCommandEvent&) {
    CWizardPage* page = GetPage(m_active);
    if (page && page->OnWizardNext() == 0)
        GoNext();
}

void CAcctWizard::OnFinish(wxCommandEvent&) {
    Finish();
}

// Ends the run or one of its steps, depending on the mode and the active page. A page's
// OnFinishButton may do the work itself, so several branches return without going on to the common
// ending.
void CAcctWizard::Finish() {
    wxButton* finish = Button(WizardControl::finish);
    if (!finish || !finish->IsEnabled() || !m_data)
        return;
    CWizardPage* page = GetPage(m_active);
    const int operation = GetRoleIndex(PageRole::operation);
    // A run started from the operation page returns there for another choice; without that page
    // the sheet closes.
    auto finishing = [&] {
        if (operation >= 0)
            SetActivePage(operation);
        else
            EndSheet(kEndCodeFinish);
    };
    switch (m_data->GetType()) {
    case SENDRA_MODE_UPDATE_ACCOUNT: {
        // The verification page runs the update conversation itself; one
        // Finish sends one update, and the manage run sends no files.
        if (page && m_active == GetRoleIndex(PageRole::verify)) {
            if (page->OnFinishButton() == 1) {
                EndBusy(TRUE);
                SetActivePage(GetRoleIndex(PageRole::final));
            }
            return;
        }
        const bool onFinal = m_active == GetRoleIndex(PageRole::final);
        // The final page follows this run's update: its Finish only ends
        // the run, or the service would get the same changes again.
        if (onFinal && (m_data->m_accountUpdated || m_data->m_accountCreated)) {
            finishing();
            return;
        }
        // A page that answers 0 refuses, and nothing is sent.
        if (!onFinal && page && !page->OnFinishButton())
            return;
        if (!m_data->CheckAccountForUpdate())
            return;
        BeginBusy();
        const int result = m_data->m_socket.UpdateAccount();
        // 11 closes the sheet, 9 takes the user to the e-mail field, and 1 moves on or finishes.
        // Other results just end the busy state, so the user can try again from the same page.
        if (result == 11) {
            EndSheet(kEndCodeCancel);
        } else if (result == 9) {
            EndBusy(TRUE);
            FocusCustomerField(CustomerField::email);
        } else if (result == 1) {
            EndBusy(TRUE);
            if (onFinal)
                finishing();
            else
                SetActivePage(GetRoleIndex(PageRole::final));
        } else {
            EndBusy(TRUE);
        }
        return;
    }
    case SENDRA_MODE_CLOSE_ACCOUNT:
        if (page && m_active == GetRoleIndex(PageRole::closeReasons)) {
            // Only 11 and 1 lead away from this page; with other results the user stays on it.
            const int result = page->OnFinishButton();
            if (result == 11)
                EndSheet(kEndCodeCancel);
            else if (result == 1)
                GoNext();
            return;
        }
        finishing();
        return;
    case SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH:
    case SENDRA_MODE_OPEN_ACCOUNT:
        if (page && m_active == GetRoleIndex(PageRole::verify)) {
            // The result is not used here: whatever follows the verification is left to the page,
            // and the sheet makes no move of its own.
            page->OnFinishButton();
            return;
        }
        finishing();
        return;
    case SENDRA_MODE_CHOOSE_OPERATION:
        return;
    default:
        finishing();
        return;
    }
}

void CAcctWizard::OnCancelButton(wxCommandEvent&) {
    Cancel();
}

// The send page while it works: between its busy steps too, Cancel and
// Escape only ask it to stop.
bool CAcctWizard::SendPageWorking() {
    auto* send = dynamic_cast<CSendProgress*>(GetPage(m_active));
    if (!send || !send->IsWorking())
        return false;
    RequestStop();
    send->OnCancel();
    return true;
}

// The tests go from the most to the least active state: running work is only asked to stop, the
// first page closes the sheet, and a later page gives up the run and returns to the operation page
// if there is one.
void CAcctWizard::Cancel() {
    if (m_busy) {
        RequestStop();
        return;
    }
    if (SendPageWorking())
        return;
    if (m_active <= 0) {
        EndSheet(kEndCodeCancel);
        return;
    }
    // All pages are told, not just the visible one, so pages already passed can drop their part of
    // the abandoned run.
    for (const auto& page : m_pages)
        page->OnCancel();
    const int operation = GetRoleIndex(PageRole::operation);
    if (operation >= 0)
        SetActivePage(operation);
    else
        EndSheet(kEndCodeCancel);
}

void CAcctWizard::OnClose(wxCloseEvent& event) {
    // The window's own closing is always refused; the sheet ends through EndSheet, which records
    // the end code.
    event.Veto();
    if (m_busy) {
        RequestStop();
        return;
    }
    if (SendPageWorking())
        return;
    m_stopRequested = TRUE;
    // Unlike Cancel, closing does not return to the operation page. While closing is blocked the
    // stop request still stands, but the sheet stays open.
    if (!m_closeBlocked)
        EndSheet(kEndCodeCancel);
}

void CAcctWizard::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Cancel();
        return;
    }
    // During a busy phase F1 falls through to Skip like any other key, and no help page opens.
    if (event.GetKeyCode() == WXK_F1 && !m_busy) {
        wxCommandEvent help;
        OnHelp(help);
        return;
    }
    event.Skip();
}

void CAcctWizard::OnHelp(wxCommandEvent&) {
    OpenActivePageHelp();
}

void CAcctWizard::OpenActivePageHelp() {
    CString topic;
    if (CWizardPage* page = GetPage(m_active))
        page->GetHelpPageName(topic);
    OpenWizardAddress(MakeHelpUrl(topic));
}

void CAcctWizard::OnOptions(wxCommandEvent&) {
    COptionsDlg options(this);
    options.ShowModal();
    // The dialog took the keyboard focus; the posted event puts it back on Next, or on Finish
    // where Next is hidden.
    wxCommandEvent focus(QEL_FOCUS_NEXT_BTN);
    wxPostEvent(this, focus);
}

void CAcctWizard::OnMoreInfo(wxCommandEvent&) {
    const int plan = m_data ? m_data->m_account.m_planIndex : 0;
    OpenWizardAddress(MakeMoreInfoAddress(AddressParts(), plan, 0, 0));
}

void CAcctWizard::OnViewSiteNow(wxCommandEvent&) {
    if (!m_data)
        return;
    CAccountData& account = m_data->m_account;
    OpenWizardAddress(account.m_freeAccount ? account.GetSiteMarketUrl() : account.GetSiteUrl());
}

void CAcctWizard::OnFocusNext(wxCommandEvent&) {
    // Next when it shows; a page that hides Next gets Finish instead.
    wxButton* next = Button(WizardControl::next);
    wxButton* finish = Button(WizardControl::finish);
    if (next && next->IsShown())
        next->SetFocus();
    else if (finish)
        finish->SetFocus();
}

void CAcctWizard::OnFocusBack(wxCommandEvent&) {
    if (wxButton* back = Button(WizardControl::back))
        back->SetFocus();
}

void CAcctWizard::OnStatusMessage(wxCommandEvent& event) {
    // A nonzero number is a string id and takes precedence; text is used only with 0.
    if (event.GetInt() != 0)
        SetStatusTextId(UINT(event.GetInt()));
    else
        SetStatusText(event.GetString().utf8_str());
}

// Asks the server whether the sent site is ready, and enables View Site Now if so. It is skipped
// for a closed account, and when the socket still holds an error from the conversation before.
void CAcctWizard::OnWebPostStatus(wxCommandEvent&) {
    if (wxButton* finish = Button(WizardControl::finish))
        finish->SetFocus();
    if (!m_data || m_data->GetType() == SENDRA_MODE_CLOSE_ACCOUNT)
        return;
    if (m_data->m_socket.m_lastError.kind != 0)
        return;
    SetStatusText(kPreparingSite);
    StartBusyAnimation();
    // Stays FALSE unless the answer below is 1, so a failed or stopped query does not count as
    // done.
    m_postingDone = FALSE;
    const int result = m_data->m_socket.GetPostingStatus();
    StopBusyAnimation();
    if (result == 1) {
        m_postingDone = TRUE;
        m_viewSiteNow->Enable();
        return;
    }
    const int operation = GetRoleIndex(PageRole::operation);
    // After any other answer the user returns to the operation page if the sheet has one.
    // Otherwise the final page stays, with View Site Now still disabled.
    if (m_active > 0 && operation >= 0)
        SetActivePage(operation);
}
