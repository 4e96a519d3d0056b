// The site-folder page: names the folder that will be published and says
// whether it holds a home page; Next records the folder with the account
// and contacts the servers.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class COpenAccount : public CWizardPage {
public:
    static constexpr int kTemplateId = 1585;
    static constexpr int kHeading = 1078;
    static constexpr int kFolderEdit = 1121;
    static constexpr int kBrowse = 1170;
    static constexpr int kSubfolders = 1219;
    static constexpr int kHomePageButton = 1222;
    static constexpr int kDescriptionFrame = 1049;
    static constexpr int kVerdict = 1056;

    COpenAccount();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

    const CString& GetHomePage() const { return m_homePage; }

protected:
    void CreateControls() override;

private:
    // The folder test: shows the verdict, keeps the home page; whether Next
    // may go on.
    bool TestFolder();
    void EnableFolderControls(bool enable);

    CString m_folder;
    CString m_homePage;
    CString m_homePageCopy;
};
