// The site-type page: a new domain bought with the account, or a domain the
// user already owns; with a plan that allows no domains, a free site name.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

namespace SiteTypeControl {
inline constexpr int buyDomain = 1173;
inline constexpr int ownDomain = 1175;
// No control of the template: the choice a plan without domains leaves.
inline constexpr int freeSite = 1174;
inline constexpr int hint = 1180;
inline constexpr int frame = 1234;
} // namespace SiteTypeControl

class CSelSiteType : public CWizardPage {
public:
    static constexpr int kTemplateId = 1579;
    // Back, Next, Cancel and Help.
    static constexpr int kButtonMask = 27;

    CSelSiteType();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    // The checked choice's id.
    int GetChoice() const;

protected:
    void CreateControls() override;

private:
    bool PlanAllowsDomains() const;
    void StoreChoice();
    void OnOwnDomain(wxCommandEvent& event);
};
