// The site-name page: the site's name under the hosting domain, or the
// whole name of a domain the user already owns; Next asks the server
// whether the site exists and goes on to the contact page.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

namespace SiteNameControl {
inline constexpr int heading = 1078;
inline constexpr int prefix = 1273;
inline constexpr int name = 1115;
inline constexpr int previewLabel = 1192;
inline constexpr int frame = 1191;
inline constexpr int preview = 1179;
inline constexpr int ownDomainHint = 1202;
inline constexpr int overflow = 1265;
} // namespace SiteNameControl

// Asks the server about the account's site name after Next and offers an
// existing site back: false when the page stays (No to a closed site leads
// to the operation page when `closedNoLeaves`). The busy state ends either
// way.
bool CheckSiteWithServer(CAcctWizard& sheet, bool freeRun, bool closedNoLeaves);

// Takes back the local account entry a page made for the name it sent
// (`provisional`, emptied), unless the account was made in this run.
void RemoveProvisionalEntry(CAcctWizard* sheet, CString& provisional);

class CSelSiteName : public CWizardPage {
public:
    static constexpr int kTemplateId = 1581;
    // Back, Next, Cancel and Help.
    static constexpr int kButtonMask = 27;

    CSelSiteName();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnCancel() override;

    // The account entry this page made for the typed name, empty for none.
    const CString& GetProvisionalName() const { return m_provisional; }

protected:
    void CreateControls() override;

private:
    CString TypedName() const;
    bool FreeRun() const;
    CString HostingDomain() const;
    void UpdatePreview();
    // False when the typed text names no site or a name that may not name
    // a folder.
    bool StoreName();
    void RemoveProvisionalAccount();
    void OnNameChanged(wxCommandEvent& event);

    bool m_ownDomain = false;
    CString m_suffix;
    CString m_provisional;
};
