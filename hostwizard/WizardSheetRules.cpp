/*
 * Holds the wizard's decisions as functions of their arguments: which pages a type shows, where
 * the movable buttons stand and how the publisher addresses are spelled. Page lists are made of
 * roles, which the role table turns into template ids and names. The address builders share
 * PublisherAddressParts and encode topic and identity before formatting. OpenWizardAddress is the
 * one function here that acts outside the process, handing web addresses to the launcher.
 */
#include "hostwizard/WizardSheetRules.h"

#include "platform/system/Launcher.h"

#include <cstdio>

namespace {

struct RoleRow {
    PageRole role;
    int templateId;
    const char* name;
};

// Looked up by the role's numeric value, not by searching the `role` field, so the rows must stay
// in the order of PageRole. A role added to the enum needs its row at the same position and a
// larger kPageRoleCount.
constexpr RoleRow kRoles[kPageRoleCount] = {
    {PageRole::operation, 101, "operation"},
    {PageRole::welcome, 191, "welcome"},
    {PageRole::siteFolder, 1585, "site folder"},
    {PageRole::plan, 1573, "plan"},
    {PageRole::siteType, 1579, "site type"},
    {PageRole::domainName, 1580, "domain name"},
    {PageRole::siteName, 1581, "site name"},
    {PageRole::password, 1578, "password"},
    {PageRole::nameAndAddress, 1582, "name and address"},
    {PageRole::payment, 185, "payment"},
    {PageRole::verify, 1584, "verify"},
    {PageRole::progress, 1576, "progress"},
    {PageRole::uploadOptions, 1586, "upload options"},
    {PageRole::accountSelection, 1587, "account selection"},
    {PageRole::closeReasons, 1588, "close reasons"},
    {PageRole::trial, 118, "trial"},
    {PageRole::final, 1577, "final"},
};

constexpr const char* kPublisherPath = "/publisher/ktrx.aspx";
constexpr const char* kDefaultHelpTopic = "help.htm";

using R = PageRole;

// An unverified caller picks an account first; the rest depends on the loaded record. A free
// account gets no plan, payment or upload options page.
std::vector<PageRole> UpdateAccountPages(const PageListConditions& conditions) {
    std::vector<PageRole> pages;
    if (!conditions.callerVerified)
        pages.push_back(R::accountSelection);
    if (conditions.freeAccountRecord) {
        // A verified free account signs in first; a refusal leaves no pages.
        if (conditions.callerVerified && conditions.freeSignInResult != 0)
            return {};
        pages.insert(pages.end(),
                     {R::password, R::nameAndAddress, R::verify, R::progress, R::final});
        return pages;
    }
    pages.insert(pages.end(), {R::plan, R::password, R::nameAndAddress, R::payment, R::verify,
                               R::uploadOptions, R::progress, R::final});
    return pages;
}

} // namespace

// The role is used as an index without a range check: PageRole::plan has the value 3 and so gives
// 1573.
int PageTemplateId(PageRole role) {
    return kRoles[size_t(role)].templateId;
}

const char* PageRoleName(PageRole role) {
    return kRoles[size_t(role)].name;
}

std::vector<PageRole> BuildPageRoleList(int type, const PageListConditions& conditions) {
    switch (type) {
    case 1:
        return {R::welcome,    R::siteFolder,     R::plan,    R::password, R::siteType, R::siteName,
                R::domainName, R::nameAndAddress, R::payment, R::verify,   R::progress, R::final};
    case 2:
        return UpdateAccountPages(conditions);
    case 3:
        if (conditions.callerVerified)
            return {R::closeReasons, R::final};
        return {R::accountSelection, R::closeReasons, R::final};
    case 4:
        // Both flags are needed to skip the account selection; a verified caller without the
        // caller-account flag still gets the longer list.
        if (conditions.callerAccount && conditions.callerVerified)
            return {R::siteFolder, R::progress, R::final};
        return {R::accountSelection, R::uploadOptions, R::progress, R::final};
    case 5:
        return {R::trial, R::progress, R::final};
    case 6:
        // A free account skips the welcome, plan, site type, domain name and payment pages. The
        // other list is that of type 1 without the site folder page.
        if (conditions.freeAccountWanted)
            return {R::password, R::siteName, R::nameAndAddress, R::verify, R::progress, R::final};
        return {R::welcome,        R::plan,    R::password, R::siteType, R::siteName, R::domainName,
                R::nameAndAddress, R::payment, R::verify,   R::progress, R::final};
    default:
        return {};
    }
}

bool UploadsEverything(int type) {
    return type == 1 || type == 5 || type == 6;
}

// Works leftwards from Cancel. With Cancel at 400 and a width of 75, showing Finish and Next gives
// finish 315, next 239, back 163 and extra 78. Without Finish, next and finish are both 315, back
// is 239 and extra 154.
ButtonSlots LayoutButtonSlots(int showMask, int cancelLeft, int buttonWidth) {
    const bool finish = (showMask & WizardButton::finish) != 0;
    const bool next = (showMask & WizardButton::next) != 0;
    ButtonSlots slots;
    int right = cancelLeft - kButtonGroupGap;
    // Places one button and moves `right` to one pixel left of it, so the order of the calls is
    // the order of the buttons from right to left.
    auto take = [&](int& left) {
        left = right - buttonWidth;
        right = left - 1;
    };
    if (finish) {
        take(slots.finish);
        // A hidden Next shares Finish's place and uses up no room; a shown one overwrites this
        // with its own slot.
        slots.next = slots.finish;
        if (next)
            take(slots.next);
    } else {
        // Next stands where Finish would; a hidden Finish keeps that place.
        take(slots.next);
        slots.finish = slots.next;
    }
    take(slots.back);
    slots.extra = slots.back - kButtonGroupGap - buttonWidth;
    return slots;
}

CString PublisherPageAddress(const char* setting, const char* webServerUrl) {
    if (setting && *setting)
        return setting;
    return CString("https://") + (webServerUrl ? webServerUrl : "") + kPublisherPath;
}

CString NavigationIdentity(const char* identity) {
    const CString text = identity ? identity : "";
    const int colon = text.Find(':');
    // "ab:cd" gives "ab". The test is <= here and < in HelpIdentity, which is what sets the two
    // apart for a text that starts with ':'.
    return colon <= 0 ? text : text.Left(colon);
}

CString HelpIdentity(const char* identity) {
    const CString text = identity ? identity : "";
    const int colon = text.Find(':');
    return colon < 0 ? text : text.Left(colon);
}

CString PercentEncode(const char* text) {
    CString encoded;
    for (const char* at = text ? text : ""; *at; ++at) {
        // Without the unsigned type, a byte such as 0xE9 could be negative and print as more than
        // two digits. It becomes "%E9", and "a b&c" becomes "a%20b%26c".
        const unsigned char ch = static_cast<unsigned char>(*at);
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                           ch == '~';
        if (plain) {
            encoded += char(ch);
        } else {
            // Room for '%', two digits and the terminating zero.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", ch);
            encoded += escape;
        }
    }
    return encoded;
}

CString MakeNavigationAddress(const PublisherAddressParts& parts, const char* topic) {
    CString address;
    // The page goes in unencoded and is followed by '?', so it must not carry a query of its own.
    // The casts hand Format plain C strings; the encoded temporaries live until the call ends.
    address.Format("%s?action=NavUrl&ActionArg1=%s&AppId=%d&AppSubId=%d&PubIdent=%s&FreeSite=%d",
                   (const char*)parts.page, (const char*)PercentEncode(topic), parts.appId,
                   parts.appSubId, (const char*)PercentEncode(NavigationIdentity(parts.identity)),
                   parts.freeSite ? 1 : 0);
    return address;
}

CString MakeHelpAddress(const PublisherAddressParts& parts, const char* topic) {
    const char* chosen = topic && *topic ? topic : kDefaultHelpTopic;
    CString address;
    address.Format("%s?action=NavHelp&ActionArg1=%s&AppId=%d&AppSubId=%d&PubIdent=%s",
                   (const char*)parts.page, (const char*)PercentEncode(chosen), parts.appId,
                   parts.appSubId, (const char*)PercentEncode(HelpIdentity(parts.identity)));
    return address;
}

CString MakeMoreInfoAddress(const PublisherAddressParts& parts, int planId, int planPromotion,
                            int domainPromotion) {
    CString tail;
    // Starts with '&' because it extends the query that MakeNavigationAddress has already begun.
    tail.Format("&PlanId=%d&DomPromo=%d&ActiveDomPromo=%d", planId, planPromotion, domainPromotion);
    return MakeNavigationAddress(parts, "moreinfo") + tail;
}

CString SupportLinkText(const char* supportLine1, const char* phone) {
    const CString line = supportLine1 ? supportLine1 : "";
    // A support line of three characters or fewer counts as not set and gives way to the default
    // text. The line break stays even when there is no phone number.
    if (line.GetLength() > 3)
        return line + "\n" + (phone ? phone : "");
    return CString("Toll Free Support!\n") + (phone ? phone : "");
}

BOOL OpenWizardAddress(const char* address) {
    const CString text = address ? address : "";
    // OpenUrl also ends here, so this test decides what reaches the launcher. Letter case is
    // ignored, and a null address becomes "" and is refused.
    const bool web =
        text.Left(7).CompareNoCase("http://") == 0 || text.Left(8).CompareNoCase("https://") == 0;
    if (!web)
        return FALSE;
    return OpenDocument(text, "open");
}
