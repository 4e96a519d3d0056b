// One case per role, so each page class is named in one place.
#include "hostwizard/ui/PageFactory.h"

#include "hostwizard/ui/CloseAcct3.h"
#include "hostwizard/ui/Congrats.h"
#include "hostwizard/ui/CreditCardPage.h"
#include "hostwizard/ui/DomainPage.h"
#include "hostwizard/ui/OpenAccount.h"
#include "hostwizard/ui/OpenWelcome.h"
#include "hostwizard/ui/PasswordPage.h"
#include "hostwizard/ui/SelOperMode.h"
#include "hostwizard/ui/SelSiteName.h"
#include "hostwizard/ui/SelSiteType.h"
#include "hostwizard/ui/SelectAccountPage.h"
#include "hostwizard/ui/SelectPlan.h"
#include "hostwizard/ui/SendProgress.h"
#include "hostwizard/ui/TrialPublish.h"
#include "hostwizard/ui/UploadOptionsPage.h"
#include "hostwizard/ui/UserInfoPage.h"
#include "hostwizard/ui/VerifyInfoPage.h"

std::unique_ptr<CWizardPage> MakeWizardPage(PageRole role, bool last) {
    switch (role) {
    case PageRole::operation:
        return std::make_unique<CSelOperMode>();

    case PageRole::welcome:
        return std::make_unique<COpenWelcome>();

    case PageRole::siteFolder:
        return std::make_unique<COpenAccount>();

    case PageRole::plan:
        return std::make_unique<CSelectPlan>();

    case PageRole::siteType:
        return std::make_unique<CSelSiteType>();

    case PageRole::domainName:
        return std::make_unique<CDomainPage>();

    case PageRole::siteName:
        return std::make_unique<CSelSiteName>();

    case PageRole::password:
        return std::make_unique<CPasswordPage>();

    case PageRole::nameAndAddress:
        return std::make_unique<CUserInfo>();

    case PageRole::payment:
        return std::make_unique<CPmtCreditCard>();

    case PageRole::verify:
        return std::make_unique<CVerifyInfo>();

    case PageRole::progress:
        return std::make_unique<CSendProgress>();

    case PageRole::uploadOptions:
        return std::make_unique<CUploadOptionsPage>();

    case PageRole::accountSelection:
        return std::make_unique<CSelectAccountPage>();

    case PageRole::closeReasons:
        return std::make_unique<CCloseAcct3>();

    case PageRole::trial:
        return std::make_unique<CTrialPublish>();

    case PageRole::final:
        return std::make_unique<CCongrats>();
    }
    return std::make_unique<CPlaceholderPage>(role, last);
}
