// The account wizard's rules that need no window: the page roles and the
// page list of each mode, where the buttons of a show mask stand, and the
// addresses of the publisher page that the support link, Help and More
// Info open.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

// The sheet's page roles, each with the template id its page is built on.
enum class PageRole {
    operation,
    welcome,
    siteFolder,
    plan,
    siteType,
    domainName,
    siteName,
    password,
    nameAndAddress,
    payment,
    verify,
    progress,
    uploadOptions,
    accountSelection,
    closeReasons,
    trial,
    final,
};
inline constexpr int kPageRoleCount = 17;
int PageTemplateId(PageRole role);
const char* PageRoleName(PageRole role);

// What the page list of a mode depends on.
struct PageListConditions {
    // The caller's account exists and its password matched.
    bool callerVerified = false;
    // The caller-account flag (commands 0 and 1).
    bool callerAccount = false;
    // The loaded account record is a free account (mode 2).
    bool freeAccountRecord = false;
    // The caller asked for a free account (mode 6).
    bool freeAccountWanted = false;
    // The sign-in step's answer for a verified free account in mode 2.
    int freeSignInResult = 0;
};
// The pages of the type in sheet order (without mode 7's operation page).
std::vector<PageRole> BuildPageRoleList(int type, const PageListConditions& conditions);
// Whether the data model uploads the whole site for this type.
bool UploadsEverything(int type);

// Button mask bits.
namespace WizardButton {
inline constexpr int back = 0x01;
inline constexpr int next = 0x02;
inline constexpr int finish = 0x04;
inline constexpr int cancel = 0x08;
inline constexpr int help = 0x10;
inline constexpr int options = 0x20;
inline constexpr int moreInfo = 0x40;
} // namespace WizardButton

// Left edges of the buttons that move, laid out from Cancel leftwards;
// Help keeps its place. A button the mask hides still gets its slot.
struct ButtonSlots {
    int back = 0;
    int next = 0;
    int finish = 0;
    // Options and More Info share this slot.
    int extra = 0;
};
ButtonSlots LayoutButtonSlots(int showMask, int cancelLeft, int buttonWidth);
// The gap between Cancel and the first slot, and between Back and the
// Options slot; the other slots lie one pixel apart.
inline constexpr int kButtonGroupGap = 10;

// The publisher page: the setting when given, else the service's page on
// its web host.
CString PublisherPageAddress(const char* setting, const char* webServerUrl);
// The publisher identity as the navigation address carries it (up to its
// first ':', the whole text when the ':' is missing or first) and as the
// help address does (empty when it starts with ':').
CString NavigationIdentity(const char* identity);
CString HelpIdentity(const char* identity);
// "%" and two hexadecimal digits for every byte but letters, digits and
// "-._~".
CString PercentEncode(const char* text);

struct PublisherAddressParts {
    CString page;
    int appId = 0;
    int appSubId = 0;
    CString identity;
    bool freeSite = false;
};
CString MakeNavigationAddress(const PublisherAddressParts& parts, const char* topic);
// An empty topic asks for "help.htm".
CString MakeHelpAddress(const PublisherAddressParts& parts, const char* topic);
CString MakeMoreInfoAddress(const PublisherAddressParts& parts, int planId, int planPromotion,
                            int domainPromotion);
// The support link's text.
CString SupportLinkText(const char* supportLine1, const char* phone);

// Opens an http or https address through the launcher; FALSE for any other.
BOOL OpenWizardAddress(const char* address);
