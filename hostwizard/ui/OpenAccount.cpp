#include "hostwizard/ui/OpenAccount.h"

#include "hostwizard/RootCommand.h"
#include "hostwizard/pages/OpeningPageRules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kLeft = 160;
constexpr int kWidth = 460;
constexpr int kFolderLimit = 260;

} // namespace

COpenAccount::COpenAccount() : CWizardPage(kTemplateId, 0) {}

void COpenAccount::CreateControls() {
    new wxStaticText(this, kHeading, "Your web site is ready to be published", wxPoint(kLeft, 14),
                     wxSize(kWidth, 24));
    auto* edit = new wxTextCtrl(this, kFolderEdit, "", wxPoint(kLeft, 48), wxSize(330, 24));
    edit->SetMaxLength(kFolderLimit);
    new wxButton(this, kBrowse, "B&rowse...", wxPoint(kLeft + 340, 47), wxSize(100, 26));
    new wxCheckBox(this, kSubfolders, "&Include subfolders", wxPoint(kLeft, 80));
    new wxButton(this, kHomePageButton, "Select &main home page", wxPoint(kLeft + 240, 76),
                 wxSize(200, 26));
    new wxStaticBox(this, kDescriptionFrame, "Description", wxPoint(kLeft, 110),
                    wxSize(kWidth, 200));
    new wxStaticText(this, kVerdict, "", wxPoint(kLeft + 14, 140), wxSize(kWidth - 28, 160),
                     wxST_NO_AUTORESIZE);
    SetControlFont(kHeading);
    SetControlFont(kDescriptionFrame);
}

BOOL COpenAccount::GetHelpPageName(CString& name) {
    const CAcctWizard* sheet = GetSheet();
    const int mode = sheet && sheet->GetData() ? sheet->GetData()->GetType() : 0;
    if (mode == 1 || mode == 6) {
        name = "new_files.htm";
        return TRUE;
    }
    name = sheet && sheet->GetData() ? sheet->GetData()->m_helpPage : CString();
    return FALSE;
}

bool COpenAccount::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    CPellamData& data = *sheet->GetData();
    if (sheet->m_freeAccount || data.m_account.m_freeAccount)
        SetSideBitmap(GetAltSideBitmapId(), true);
    sheet->SetButtons(OpeningRules::kFolderMask, OpeningRules::kFolderMask, FALSE);
    m_folder = data.m_account.GetSiteFolder();
    auto* subfolders = dynamic_cast<wxCheckBox*>(FindWindow(kSubfolders));
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kFolderEdit));
    if (subfolders)
        subfolders->SetValue(true);
    if (edit) {
        edit->SetEditable(false);
        edit->ChangeValue(wxString::FromUTF8(m_folder));
    }
    // The user sees the heading and the description only.
    for (int id : {kBrowse, kSubfolders, kHomePageButton, kFolderEdit}) {
        HideControl(id);
        DisableControl(id);
    }
    TestFolder();
    SetAppNameText(sheet);
    wxCommandEvent focus(QEL_FOCUS_NEXT_BTN);
    wxPostEvent(sheet, focus);
    return true;
}

bool COpenAccount::TestFolder() {
    DisableControl(kHomePageButton);
    m_homePage.Empty();
    m_homePageCopy.Empty();
    const OpeningRules::FolderVerdict verdict = OpeningRules::TestSiteFolder(m_folder);
    if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(kVerdict))) {
        text->SetLabel(wxString::FromUTF8(verdict.description));
        text->Wrap(text->GetSize().x);
    }
    m_homePage = verdict.homePage;
    m_homePageCopy = verdict.homePage;
    return verdict.passes;
}

void COpenAccount::EnableFolderControls(bool enable) {
    for (int id : {kFolderEdit, kBrowse, kSubfolders}) {
        if (enable)
            EnableControl(id);
        else
            DisableControl(id);
    }
}

int COpenAccount::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return -1;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kFolderEdit)))
        m_folder = edit->GetValue().utf8_str().data();
    if (!TestFolder())
        return -1;
    CPellamData& data = *sheet->GetData();
    data.m_account.m_homePagePath = m_homePage;
    data.SelectSiteFolder(m_folder, TRUE);
    auto* subfolders = dynamic_cast<wxCheckBox*>(FindWindow(kSubfolders));
    data.m_account.m_siteType = subfolders && subfolders->GetValue() ? 1 : 2;
    data.m_account.SetDefaultPackagePath("");
    UpdateRootCommandFile(&data, m_folder, sheet->IsRootPublishing());
    EnableFolderControls(false);
    sheet->BeginBusy();
    OpeningRules::Contact contact = OpeningRules::Contact::moveOn;
    if (OpeningRules::FolderNextConnects(data.GetType()))
        contact = OpeningRules::AfterFirstContact(data.m_socket.OpenConnection());
    EnableFolderControls(true);
    sheet->EndBusy(TRUE);
    switch (contact) {
    case OpeningRules::Contact::moveOn:
        return 0;
    case OpeningRules::Contact::endWizard:
        sheet->EndWizard(kEndCodeCancel);
        return -1;
    case OpeningRules::Contact::stayFocusNext: {
        wxCommandEvent focus(QEL_FOCUS_NEXT_BTN);
        wxPostEvent(sheet, focus);
        return -1;
    }
    case OpeningRules::Contact::stay:
        return -1;
    }
    return -1;
}
