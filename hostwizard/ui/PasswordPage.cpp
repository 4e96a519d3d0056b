#include "hostwizard/ui/PasswordPage.h"

#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PageLayout.h"
#include "hostwizard/ui/WizardControls.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <openssl/crypto.h>

using namespace AccountPages;
using namespace PageLayout;

namespace {

constexpr int kPasswordTemplate = 1578;

class TypedText {
public:
    explicit TypedText(wxTextCtrl* edit) : m_text(edit->GetValue().utf8_str().data()) {}
    ~TypedText() {
        if (!m_text.IsEmpty())
            OPENSSL_cleanse(m_text.GetBuffer(0), size_t(m_text.GetLength()));
    }
    TypedText(const TypedText&) = delete;
    TypedText& operator=(const TypedText&) = delete;
    const CString& Text() const { return m_text; }

private:
    CString m_text;
};

} // namespace

CPasswordPage::CPasswordPage() : CWizardPage(kPasswordTemplate, 0) {}

int CPasswordPage::Mode() const {
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    return data ? data->GetType() : 0;
}

void CPasswordPage::CreateControls() {
    AddText(this, kHeading, "Choose a unique password.", kTop, 24);
    AddText(this, kExplanation,
            "You will be required to enter a password whenever you make changes to your web "
            "site.  This will prevent unauthorized modifications to your web site.",
            kTop + 36, 54);
    AddText(this, kHint, "Please ensure the password is at least six (6) characters long.", 108,
            20);
    AddText(this, kPasswordLabel, "&Type password:", 146, 18, kLeft, 145);
    m_password = new wxTextCtrl(this, kPassword, "", wxPoint(kLeft + 150, 142), wxSize(180, -1),
                                wxTE_PASSWORD);
    m_password->SetMaxLength(kPasswordLimit);
    AddText(this, kRepeatLabel, "&Re-type password:", 182, 18, kLeft, 145);
    m_repeat = new wxTextCtrl(this, kRepeat, "", wxPoint(kLeft + 150, 178), wxSize(180, -1),
                              wxTE_PASSWORD);
    m_repeat->SetMaxLength(kPasswordLimit);
    m_save = new wxCheckBox(this, kSave, "&Save password", wxPoint(kLeft + 150, 216));
    // The key picture beside the first field, sized to its bitmap; a
    // missing bitmap leaves the page without it.
    auto* key = new CImageButton;
    if (key->Create(this, kKeyPicture, "PASSWORD", wxPoint(kLeft + 340, 144)))
        m_key = key;
    else
        delete key;
    if (!GetSheet())
        return;
    SetControlFont(kHeading);
    SetFocusControl(kPassword);
}

BOOL CPasswordPage::GetHelpPageName(CString& name) {
    name = PasswordHelpPage(Mode());
    return name.IsEmpty() ? FALSE : TRUE;
}

void CPasswordPage::EnableFields() {
    m_password->Enable();
    m_repeat->Enable();
    m_save->Enable();
}

bool CPasswordPage::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    // Other modes pass over this page without a word.
    if (!sheet || !PasswordPageServes(Mode()))
        return false;
    sheet->SetButtons(kPasswordMask, kPasswordMask, FALSE);
    SetAppNameText(sheet);
    EnableFields();
    const CAccountData& account = sheet->GetData()->m_account;
    const wxString stored = wxString::FromUTF8(account.GetPassword().GetString());
    m_password->ChangeValue(stored);
    m_repeat->ChangeValue(stored);
    m_save->SetValue(account.m_savePassword != 0);
    return true;
}

BOOL CPasswordPage::CheckAndStore(bool askLength) {
    CAccountData& account = GetSheet()->GetData()->m_account;
    const TypedText password(m_password);
    const TypedText repeated(m_repeat);
    const BOOL passed = askLength ? CheckPasswordEntry(account, password.Text(), repeated.Text())
                                  : account.CheckPasswordPair(password.Text(), repeated.Text());
    if (!passed) {
        m_password->SetFocus();
        return FALSE;
    }
    account.m_password = password.Text();
    account.m_confirmedPassword = password.Text();
    account.m_savePassword = m_save->GetValue() ? 1 : 0;
    return TRUE;
}

int CPasswordPage::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return -1;
    int result = -1;
    if (CheckAndStore(true)) {
        const CAccountData& account = sheet->GetData()->m_account;
        const int mode = Mode();
        const bool siteActive = account.m_serverWords[0] != 0 && account.m_serverWords[1] != 0;
        if ((mode == 1 || mode == 6) && siteActive)
            sheet->GoToPage(PageRole::nameAndAddress);
        else
            result = 0;
    }
    EnableFields();
    return result;
}

int CPasswordPage::OnWizardBack() {
    if (!GetSheet())
        return -1;
    // The pair is kept only when it passes; Back goes back either way.
    CheckAndStore(false);
    return 0;
}

BOOL CPasswordPage::OnFinishButton() {
    if (!GetSheet() || Mode() != 2)
        return FALSE;
    return CheckAndStore(true);
}
