// The first page of managing, closing and updating an account: the user
// picks a site published from this computer and types its password, and
// the wizard signs in to that account before going on.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class CAccountEntry;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CSelectAccountPage : public CWizardPage {
public:
    enum {
        kHeading = 1078,
        kInstruction = 1125,
        kSiteLabel = 1144,
        kSiteList = 1115,
        kPasswordLabel = 1272,
        kPassword = 1009,
        kPasswordHelp = 1237,
        kFolderLabel = 1293,
        kFolder = 1121,
        kRoot = 1249,
        kDeleteProfile = 1274,
    };

    CSelectAccountPage();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

    // What the page holds, for the tests.
    bool HasSites() const { return m_hasSites; }
    const CString& GetFolderText() const { return m_folderText; }
    bool IsRootChecked() const;

protected:
    void CreateControls() override;

private:
    void FillSiteList();
    void ShowSelection(CAccountEntry* entry);
    void OnSelectionChange(wxCommandEvent& event);
    void OnPasswordHelp(wxCommandEvent& event);
    BOOL CheckPassword();
    void DeleteProfile(CAccountEntry* entry);
    int Stay();
    int Mode() const;

    wxChoice* m_list = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxCheckBox* m_root = nullptr;
    wxCheckBox* m_deleteProfile = nullptr;
    CString m_folderText;
    bool m_hasSites = false;
};
