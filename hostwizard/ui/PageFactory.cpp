// One case per role, so each page class is named in one place.
#include "hostwizard/ui/PageFactory.h"

#include "hostwizard/ui/SelSiteName.h"
#include "hostwizard/ui/SelSiteType.h"
#include "hostwizard/ui/SelectPlan.h"

std::unique_ptr<CWizardPage> MakeWizardPage(PageRole role, bool last) {
    switch (role) {
    case PageRole::operation:
        break;

    case PageRole::welcome:
        break;

    case PageRole::siteFolder:
        break;

    case PageRole::plan:
        return std::make_unique<CSelectPlan>();

    case PageRole::siteType:
        return std::make_unique<CSelSiteType>();

    case PageRole::domainName:
        break;

    case PageRole::siteName:
        return std::make_unique<CSelSiteName>();

    case PageRole::password:
        break;

    case PageRole::nameAndAddress:
        break;

    case PageRole::payment:
        break;

    case PageRole::verify:
        break;

    case PageRole::progress:
        break;

    case PageRole::uploadOptions:
        break;

    case PageRole::accountSelection:
        break;

    case PageRole::closeReasons:
        break;

    case PageRole::trial:
        break;

    case PageRole::final:
        break;
    }
    return std::make_unique<CPlaceholderPage>(role, last);
}
