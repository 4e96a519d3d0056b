// The site-type page on the screen: which choice it offers for the plan,
// where Next leads, and what it stores.
#include "hostwizard/PellamData.h"
#include "hostwizard/ui/SelSiteType.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <string>

namespace {

using gui::RunFor;
using wizardui::ButtonOf;
using wizardui::ClickOn;

// Drives the site-type page inside a real wizard and checks what it shows and what it hands on.
// The fixture writes settings for a chosen application, opens the wizard, fills in the account and
// then makes the page active. The tests click a radio button or keep the choice shown, press Next
// or Back, and read the result from the account and the active page index. The page comes from the
// wizard in m_wizard, so its pointer must not be used once that is reset.
class SiteTypePageTest : public wizardui::WizardWindowTest {
protected:
    CSelSiteType* ShowSiteTypePage(int applicationId, int planIndex, int ownDomain) {
        const std::string shipped = m_shippedSettings;
        // The searched text is nine characters long with its line end, so the replace below takes
        // the whole line: for application 18 it becomes "AppId=18" and a line end.
        const size_t at = m_shippedSettings.find("AppId=12\n");
        EXPECT_NE(at, std::string::npos);
        m_shippedSettings.replace(at, 9, "AppId=" + std::to_string(applicationId) + "\n");
        WriteSettings("");
        // The changed text is needed for the one write above. Putting the shipped text back lets
        // the next case find "AppId=12" again.
        m_shippedSettings = shipped;
        CAcctWizard& wizard = ShowWizard(SENDRA_MODE_OPEN_ACCOUNT);
        CAccountData& account = wizard.GetData()->m_account;
        account.m_planIndex = planIndex;
        account.m_ownDomain = ownDomain;
        account.SetSiteName("mysite");
        const int index = wizard.GetRoleIndex(PageRole::siteType);
        wizard.SetActivePage(index);
        RunFor(150);
        return dynamic_cast<CSelSiteType*>(wizard.GetPage(index));
    }
    wxRadioButton* Radio(CSelSiteType* page, int id) {
        return dynamic_cast<wxRadioButton*>(page->FindWindow(id));
    }
};

TEST_F(SiteTypePageTest, TheChoiceLeadsToItsPageAndIsStored) {
    const struct {
        const char* label;
        int applicationId;
        int planIndex;
        int ownDomain;
        int click; // 0: the choice as shown
        int shownChoice;
        bool enabled;
        PageRole leadsTo;
        int byUrl;
        // May differ from the own-domain flag the case starts with: the last case starts with 1
        // and must end with 0, since its plan allows no domains.
        int storedOwnDomain;
    } cases[] = {
        {"a new domain", 12, 0, 0, 0, SiteTypeControl::buyDomain, true, PageRole::domainName, 0, 0},
        {"the own domain as stored", 12, 1, 1, 0, SiteTypeControl::ownDomain, true,
         PageRole::siteName, 0, 1},
        {"own domain clicked", 12, 0, 0, SiteTypeControl::ownDomain, SiteTypeControl::buyDomain,
         true, PageRole::siteName, 0, 1},
        // Set 4's Basic Plan allows no domains: a free site name.
        {"a plan without domains", 18, 0, 1, 0, SiteTypeControl::freeSite, false,
         PageRole::siteName, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CSelSiteType* page = ShowSiteTypePage(c.applicationId, c.planIndex, c.ownDomain);
        ASSERT_NE(page, nullptr);
        CAcctWizard& wizard = *m_wizard;
        EXPECT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(PageRole::siteType));
        EXPECT_EQ(wizard.GetShowMask(), CSelSiteType::kButtonMask);
        EXPECT_EQ(page->GetChoice(), c.shownChoice);
        EXPECT_EQ(Radio(page, SiteTypeControl::buyDomain)->IsEnabled(), c.enabled);
        EXPECT_EQ(Radio(page, SiteTypeControl::ownDomain)->IsEnabled(), c.enabled);
        // The free site's button stays hidden even in the case where GetChoice reports it.
        EXPECT_FALSE(Radio(page, SiteTypeControl::freeSite)->IsShown());
        if (c.click) {
            ClickOn(Radio(page, c.click));
            EXPECT_STREQ(wizard.GetData()->m_account.m_displayName, "mysite");
        }
        ClickOn(ButtonOf(wizard, WizardControl::next));
        EXPECT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(c.leadsTo));
        EXPECT_EQ(wizard.GetData()->m_account.m_byUrl, c.byUrl);
        EXPECT_EQ(wizard.GetData()->m_account.m_ownDomain, c.storedOwnDomain);
        // The next case opens a wizard of its own, so this one goes first; page and wizard dangle
        // from here on.
        m_wizard.reset();
        RunFor(50);
    }
}

TEST_F(SiteTypePageTest, BackStoresTheChoiceAndGoesBack) {
    CSelSiteType* page = ShowSiteTypePage(12, 0, 0);
    ASSERT_NE(page, nullptr);
    CAcctWizard& wizard = *m_wizard;
    ClickOn(Radio(page, SiteTypeControl::ownDomain));
    ClickOn(ButtonOf(wizard, WizardControl::back));
    EXPECT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(PageRole::siteType) - 1);
    // The case started with 0, so a 1 shows that Back stores the clicked choice just as Next does.
    EXPECT_EQ(wizard.GetData()->m_account.m_ownDomain, 1);
    CString help;
    EXPECT_TRUE(page->GetHelpPageName(help));
    EXPECT_STREQ(help, "new_cust.htm");
}

} // namespace
