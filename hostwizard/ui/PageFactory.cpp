// One case per role, so each page class is named in one place.
#include "hostwizard/ui/PageFactory.h"

#include "hostwizard/ui/Congrats.h"
#include "hostwizard/ui/CreditCardPage.h"
#include "hostwizard/ui/OpenAccount.h"
#include "hostwizard/ui/OpenWelcome.h"
#include "hostwizard/ui/SendProgress.h"
#include "hostwizard/ui/UserInfoPage.h"
#include "hostwizard/ui/VerifyInfoPage.h"

std::unique_ptr<CWizardPage> MakeWizardPage(PageRole role, bool last) {
    switch (role) {
    case PageRole::operation:
        break;

    case PageRole::welcome:
        return std::make_unique<COpenWelcome>();

    case PageRole::siteFolder:
        return std::make_unique<COpenAccount>();

    case PageRole::plan:
        break;

    case PageRole::siteType:
        break;

    case PageRole::domainName:
        break;

    case PageRole::siteName:
        break;

    case PageRole::password:
        break;

    case PageRole::nameAndAddress:
        return std::make_unique<CUserInfo>();

    case PageRole::payment:
        return std::make_unique<CPmtCreditCard>();

    case PageRole::verify:
        return std::make_unique<CVerifyInfo>();

    case PageRole::progress:
        return std::make_unique<CSendProgress>();

    case PageRole::uploadOptions:
        break;

    case PageRole::accountSelection:
        break;

    case PageRole::closeReasons:
        break;

    case PageRole::trial:
        break;

    case PageRole::final:
        return std::make_unique<CCongrats>();
    }
    return std::make_unique<CPlaceholderPage>(role, last);
}
