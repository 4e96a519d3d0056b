// Closing the account: why the user leaves, the support number, and the
// close request on Finish.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class wxCheckBox;
class wxTextCtrl;

class CCloseAcct3 : public CWizardPage {
public:
    enum {
        kExpensive = 1131,
        kMissingFeature = 1132,
        kUnhappy = 1133,
        kUnreliable = 1135,
        kOther = 1275,
        kComments = 1042,
        kSupport = 1184,
    };

    CCloseAcct3();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    // 1 closed (the final page follows), 11 the wizard ends, anything else
    // keeps the page.
    BOOL OnFinishButton() override;

protected:
    void CreateControls() override;

private:
    BOOL BuildReasons();
    void EnableReasons(bool on);
    BOOL Close();

    wxTextCtrl* m_comments = nullptr;
};
