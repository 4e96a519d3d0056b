// The free trial: a name and an e-mail address, a local account for the
// trial site, and the server's trial site for the upload that follows.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class wxTextCtrl;

class CTrialPublish : public CWizardPage {
public:
    enum {
        kHeading = 1078,
        kExplanation = 1125,
        kFirstName = 1012,
        kLastName = 1013,
        kEmail = 1149,
        kMoreInformation = 1591,
    };

    CTrialPublish();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

protected:
    void CreateControls() override;

private:
    BOOL PublishTrial();

    wxTextCtrl* m_firstName = nullptr;
    wxTextCtrl* m_lastName = nullptr;
    wxTextCtrl* m_email = nullptr;
};
