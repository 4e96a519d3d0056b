// The welcome page of the sign-up flows: the service's greeting, its offers
// and plans pages, and the first contact with the servers on Next.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class COpenWelcome : public CWizardPage {
public:
    static constexpr int kTemplateId = 191;
    static constexpr int kHeading = 1078;
    static constexpr int kBody = 1089;
    static constexpr int kSecondHeading = 1277;
    static constexpr int kSecondBody = 1276;
    static constexpr int kStartLine = 1278;
    static constexpr int kOffersLine = 1270;
    static constexpr int kOffersButton = 1246;
    static constexpr int kPlansButton = 1248;

    COpenWelcome();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

protected:
    void CreateControls() override;
};
