/*
 * Lists the stored accounts, takes the password for one and either signs in to it or deletes its
 * local profile. FillSiteList fills the list from the account index, and ShowSelection copies the
 * selected entry's folder and stored password into the controls. Next checks the password format,
 * then takes the delete path or loads the account and lets PrepareStoredAccount decide whether the
 * wizard goes on. Paths that do not go on end in Stay(), which makes the controls usable again.
 * CString copies of passwords held in local variables are wiped after use.
 */
#include "hostwizard/ui/SelectAccountPage.h"

#include "hostwizard/AccountStore.h"
#include "hostwizard/StoredAccount.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PageLayout.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <openssl/crypto.h>

using namespace AccountPages;
using namespace PageLayout;

namespace {

constexpr int kSelectionTemplate = 1587;

// The account list's view of the page's drop-down list.
class ChoiceBox : public IAccountComboBox {
public:
    // Borrows the control without owning it, so an adapter can be made on the stack for each use.
    explicit ChoiceBox(wxChoice* choice) : m_choice(choice) {}
    void ResetContent() override { m_choice->Clear(); }
    int AddString(const char* text) override {
        return m_choice->Append(wxString::FromUTF8(text ? text : ""));
    }
    void SetCurSel(int index) override { m_choice->SetSelection(index); }
    // With nothing selected this is wxNOT_FOUND, which is -1.
    int GetCurSel() const override { return m_choice->GetSelection(); }
    int GetCount() const override { return int(m_choice->GetCount()); }
    CString GetLBText(int index) const override {
        return CString(m_choice->GetString(unsigned(index)).utf8_str().data());
    }

private:
    wxChoice* m_choice;
};

// The typed password leaves the control only into the account data.
CString TypedPassword(wxTextCtrl* edit) {
    // The buffer may point into the string: the string must outlive it.
    const wxString value = edit->GetValue();
    const wxScopedCharBuffer text = value.utf8_str();
    return CString(text.data());
}

void Wipe(CString& text) {
    // The characters have to be overwritten before Empty, which drops the length needed to reach
    // them. OPENSSL_cleanse is used because a plain memset just before the text is discarded may
    // be optimised away.
    if (!text.IsEmpty())
        OPENSSL_cleanse(text.GetBuffer(0), size_t(text.GetLength()));
    text.Empty();
}

} // namespace

CSelectAccountPage::CSelectAccountPage() : CWizardPage(kSelectionTemplate, 0) {}

int CSelectAccountPage::Mode() const {
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    return data ? data->GetType() : 0;
}

void CSelectAccountPage::CreateControls() {
    SelectionTexts texts;
    // The controls are created even when the mode has no texts, with empty strings in place of
    // null ones. The error is shown at the end, and only when the page belongs to a sheet.
    const BOOL served = SelectionPageTexts(Mode(), texts);
    AddText(this, kHeading, wxString::FromUTF8(texts.heading ? texts.heading : ""), kTop, 24);
    AddText(this, kInstruction, wxString::FromUTF8(texts.instruction ? texts.instruction : ""),
            kTop + 36, 48);
    AddText(this, kSiteLabel, "&Web site:", 112, 18, kLeft, 120);
    m_list = new wxChoice(this, kSiteList, wxPoint(kLeft + 130, 108), wxSize(260, -1));
    AddText(this, kPasswordLabel, "&Password:", 150, 18, kLeft, 120);
    m_password = new wxTextCtrl(this, kPassword, "", wxPoint(kLeft + 130, 146), wxSize(160, -1),
                                wxTE_PASSWORD);
    m_password->SetMaxLength(kPasswordLimit);
    new wxButton(this, kPasswordHelp, kForgotPasswordText, wxPoint(kLeft + 130, 182),
                 wxSize(200, 26));
    AddText(this, kFolderLabel, "Folder containing web site files:", 220, 18)->Hide();
    AddText(this, kFolder, "", 240, 18)->Hide();
    m_root = new wxCheckBox(this, kRoot, "&Root Website Directory", wxPoint(kLeft, 262));
    m_root->Hide();
    // Shares its position with the root checkbox. Both start hidden, and only this one is shown
    // below, when the texts for the mode ask for it.
    m_deleteProfile = new wxCheckBox(this, kDeleteProfile, "&Delete Profile", wxPoint(kLeft, 262));
    m_deleteProfile->Hide();
    m_deleteProfile->Disable();
    m_deleteProfile->SetValue(false);
    m_list->Bind(wxEVT_CHOICE, &CSelectAccountPage::OnSelectionChange, this);
    Bind(wxEVT_BUTTON, &CSelectAccountPage::OnPasswordHelp, this, kPasswordHelp);
    if (!GetSheet())
        return;
    if (!served) {
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
        return;
    }
    if (texts.deleteProfile) {
        m_deleteProfile->Show();
        m_deleteProfile->Enable();
    }
    SetControlFont(kHeading);
    SetFocusControl(kPassword);
}

BOOL CSelectAccountPage::GetHelpPageName(CString& name) {
    name = SelectionHelpPage(Mode());
    return name.IsEmpty() ? FALSE : TRUE;
}

bool CSelectAccountPage::IsRootChecked() const {
    return m_root && m_root->GetValue();
}

bool CSelectAccountPage::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return false;
    // The buttons are set before the list is filled, because FillSiteList replaces the enable mask
    // when there are no sites.
    sheet->SetButtons(kSelectionShowMask, kSelectionEnableMask, FALSE);
    SetAppNameText(sheet);
    FillSiteList();
    // Cleared on every activation, so a tick from an earlier visit cannot turn the next sign-in
    // into a deletion.
    m_deleteProfile->SetValue(false);
    return true;
}

void CSelectAccountPage::FillSiteList() {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    ChoiceBox box(m_list);
    data->m_accountIndex.FillComboBox(box, sheet->m_accountName);
    // Kept as a member because the help button needs it later: it decides which help topic
    // OnPasswordHelp opens.
    m_hasSites = m_list->GetCount() > 0;
    m_list->Enable(m_hasSites);
    m_password->Enable(m_hasSites);
    m_root->Enable(m_hasSites);
    if (m_hasSites) {
        ShowSelection(data->m_accountIndex.GetComboSelection(box));
        return;
    }
    // With no sites the password field and its label disappear, and the help button turns into a
    // question about the missing site.
    m_folderText = kNoSitesFolderText;
    SetWrapped(static_cast<wxStaticText*>(FindWindow(kFolder)), kNoSitesFolderText);
    m_password->Hide();
    HideControl(kPasswordLabel);
    wxWindow* help = FindWindow(kPasswordHelp);
    help->SetLabel(kWheresMySiteText);
    const wxRect list = m_list->GetRect();
    const wxRect place = help->GetRect();
    // Centres the button under the list while keeping its height on the page. With the widths
    // given at creation, 260 and 200, it moves to 30 right of the list's left edge.
    help->Move(list.x + (list.width - place.width) / 2, place.y);
    sheet->SetButtons(kSelectionShowMask, kNoSitesEnableMask, FALSE);
}

void CSelectAccountPage::ShowSelection(CAccountEntry* entry) {
    // Without an entry the folder, password and root box keep what they showed before.
    if (!entry)
        return;
    CPellamData* data = GetSheet()->GetData();
    m_folderText = SiteFolderOf(entry->m_siteFolder, data->m_account.GetSiteFolder());
    SetWrapped(static_cast<wxStaticText*>(FindWindow(kFolder)),
               wxString::FromUTF8(m_folderText.GetString()));
    CString stored;
    entry->GetStoredPassword(stored, FALSE);
    // ChangeValue sets the text without sending a text event. The local copy is wiped as soon as
    // the control has it.
    m_password->ChangeValue(wxString::FromUTF8(stored.GetString()));
    Wipe(stored);
    // The root box is updated in mode 4 alone, from whether the site is published and whether the
    // sheet is set to root publishing.
    if (Mode() == 4) {
        const int published = data->m_accountIndex.IsSitePublished(entry->GetSiteName());
        m_root->SetValue(RootBoxState(published, GetSheet()->IsRootPublishing()) != FALSE);
    }
}

void CSelectAccountPage::OnSelectionChange(wxCommandEvent&) {
    ChoiceBox box(m_list);
    ShowSelection(GetSheet() ? GetSheet()->GetData()->m_accountIndex.GetComboSelection(box)
                             : nullptr);
}

void CSelectAccountPage::OnPasswordHelp(wxCommandEvent&) {
    if (CAcctWizard* sheet = GetSheet())
        OpenWizardAddress(sheet->MakeNavUrl(PasswordHelpTopic(m_hasSites)));
}

BOOL CSelectAccountPage::CheckPassword() {
    CString typed = TypedPassword(m_password);
    // Zero means the format is accepted. Any other value is the id of the message to show, and the
    // account's password is then left alone.
    const UINT message = PasswordFormatMessage(typed);
    if (message != 0) {
        Wipe(typed);
        ShowMessageBoxId(message, MB_OK | MB_ICONERROR, 0);
        return FALSE;
    }
    GetSheet()->GetData()->m_account.m_password = typed;
    Wipe(typed);
    return TRUE;
}

int CSelectAccountPage::Stay() {
    CAcctWizard* sheet = GetSheet();
    if (sheet)
        sheet->EndBusy(TRUE);
    // Undoes the disabling in OnWizardNext. The field must be enabled before it is given the
    // focus, since a disabled control cannot take it.
    m_list->Enable();
    m_password->Enable();
    m_password->SetFocus();
    return -1;
}

int CSelectAccountPage::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    // The sheet is tested first because CheckPassword uses it without a test of its own.
    if (!sheet || !CheckPassword())
        return Stay();
    CPellamData* data = sheet->GetData();
    ChoiceBox box(m_list);
    CAccountEntry* entry = data->m_accountIndex.GetComboSelection(box);
    if (!entry) {
        ShowMessageBoxId(WizardString::selectSite, MB_OK | MB_ICONERROR, 0);
        m_list->SetFocus();
        return Stay();
    }
    m_list->Disable();
    m_password->Disable();
    if (m_deleteProfile->GetValue()) {
        if (ShowMessageBoxId(WizardString::deleteProfileQuestion, MB_YESNO | MB_ICONQUESTION, 0) ==
            IDYES)
            DeleteProfile(entry);
        // The box is cleared whether the user said Yes or No, so pressing Next again signs in
        // unless it is ticked anew. This branch ends in Stay() and does not reach the sign-in.
        m_deleteProfile->SetValue(false);
        return Stay();
    }
    // A copy of the name is needed because the entry pointer is not relied on after the calls
    // below; the name is what finds it again.
    const CString siteName = entry->GetSiteName();
    data->LoadAccount(siteName);
    CString typed = TypedPassword(m_password);
    // CheckPassword has already stored the password, but LoadAccount works on the account data
    // after that. Writing it again here makes the typed password the one used for signing in.
    data->m_account.m_password = typed;
    data->m_account.m_confirmedPassword = typed;
    Wipe(typed);
    // The sign-in may rebuild the index: the entry is looked up again.
    entry = data->m_accountIndex.Find(siteName);
    // Only a ready account lets the wizard go on. An entry that is no longer found and every other
    // result keep the page.
    if (entry && PrepareStoredAccount(*data, entry, m_root->GetValue()) == StoredAccount::ready)
        return 0;
    return Stay();
}

void CSelectAccountPage::DeleteProfile(CAccountEntry* entry) {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    CString stored;
    // The typed password is compared with the one stored for this entry, with no sign-in. Both
    // copies are wiped before the result is acted on, so the refusal path leaves none behind.
    entry->GetStoredPassword(stored, FALSE);
    CString typed = TypedPassword(m_password);
    const bool allowed = DeleteProfileAllowed(stored, typed);
    Wipe(stored);
    Wipe(typed);
    if (!allowed) {
        ShowMessageBox(kProfilePasswordMismatchText, MB_OK | MB_ICONERROR, 0);
        return;
    }
    // Copied before Remove, since the entry it comes from is the one being taken out of the index.
    const CString siteName = entry->GetSiteName();
    // The key and folder are named by a site name that can name nothing
    // outside the accounts.
    if (!siteName.IsEmpty() && IsSafeSiteName(siteName)) {
        CPublisherKey publisher;
        CRegistryKey account;
        // A site called mybusiness gives the subkey "Accounts\mybusiness" below the publisher's
        // path. The name becomes part of the path, which is why an empty one must not get here: it
        // would address the Accounts key itself.
        account.SetKey(HKEY_CURRENT_USER, publisher.SubKeyPath("Accounts\\" + siteName));
        account.DeleteKey(TRUE);
        data->m_accountIndex.Remove(siteName, TRUE);
    }
    ShowMessageBoxId(WizardString::profileRemoved, MB_OK, 0);
    // Set before the wizard is ended, so the change is already on record when EndWizard runs.
    sheet->m_accountsChanged = TRUE;
    sheet->EndWizard(kEndCodeCancel);
}
