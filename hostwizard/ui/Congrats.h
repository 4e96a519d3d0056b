// The final page of every flow: the run's outcome, the site's address and
// how to reach the hosting service; only Finish remains.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class CStaticLink;

class CCongrats : public CWizardPage {
public:
    static constexpr int kTemplateId = 1577;
    static constexpr int kTitle = 1141;
    static constexpr int kSiteLine = 1040;
    static constexpr int kOutcomeFrame = 1233;
    static constexpr int kOutcome = 1089;
    static constexpr int kMoreInfo = 1262;
    static constexpr int kContactFrame = 1059;
    static constexpr int kContactIntro = 1060;
    static constexpr int kPhoneLabel = 1061;
    static constexpr int kPhone = 1062;
    static constexpr int kFaxLabel = 1063;
    static constexpr int kFax = 1064;
    static constexpr int kSupportLabel = 1065;
    static constexpr int kSupportLink = 1066;
    static constexpr int kWebSiteLabel = 1067;
    static constexpr int kWebSiteLink = 1068;

    CCongrats();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override { return 0; }

protected:
    void CreateControls() override;

private:
    // The control's text is its own format with the one value.
    void FormatControlText(int controlId, const char* value);
    void OnMoreInfo(wxCommandEvent& event);

    CStaticLink* m_supportLink = nullptr;
    CStaticLink* m_webSiteLink = nullptr;
};
