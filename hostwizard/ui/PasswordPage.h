// The account password, typed twice, and whether the wizard keeps it.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class CImageButton;
class wxCheckBox;
class wxTextCtrl;

class CPasswordPage : public CWizardPage {
public:
    enum {
        kHeading = 1125,
        kExplanation = 1186,
        kHint = 1187,
        kPasswordLabel = 1188,
        kPassword = 1041,
        kRepeatLabel = 1189,
        kRepeat = 1010,
        kSave = 1131,
        kKeyPicture = 1139,
    };

    CPasswordPage();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    BOOL OnFinishButton() override;

protected:
    void CreateControls() override;

private:
    int Mode() const;
    // The question and the checks; the texts stored only when they pass.
    BOOL CheckAndStore(bool askLength);
    void EnableFields();

    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_repeat = nullptr;
    wxCheckBox* m_save = nullptr;
    // The key beside the password; none when its bitmap is missing.
    CImageButton* m_key = nullptr;
};
