// Before an update: the whole site or only the files changed since the
// last upload.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class wxRadioButton;

class CUploadOptionsPage : public CWizardPage {
public:
    enum {
        kHeading = 1078,
        kFullUpload = 1123,
        kFullUploadText = 1142,
        kChangesOnly = 1124,
        kChangesText = 1143,
        kMainHomePage = 1222,
    };

    CUploadOptionsPage();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

protected:
    void CreateControls() override;

private:
    void StoreChoice();
    void OnMainHomePage(wxCommandEvent& event);
    int Mode() const;

    wxRadioButton* m_full = nullptr;
    wxRadioButton* m_changes = nullptr;
};
