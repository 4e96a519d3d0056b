/*
 * Checks the rules behind the wizard's sheet, which are plain functions from inputs to results and
 * need no window. They cover which pages a type and its conditions give, template ids, button
 * positions for a mask, and the addresses built for navigation, help and further information. Most
 * tests are tables of inputs with the exact result expected, so a changed rule shows up as a
 * single failing row. The last test covers the support text and the refusal of addresses that are
 * not for the web.
 */
#include "hostwizard/WizardSheetRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the names with ", " so one string comparison checks both the choice of pages and their
// order. An empty list gives an empty text, which is what the rows without pages expect.
std::string Names(const std::vector<PageRole>& roles) {
    std::string text;
    for (PageRole role : roles)
        text += std::string(text.empty() ? "" : ", ") + PageRoleName(role);
    return text;
}

TEST(WizardPageLists, EachModeAndConditionGivesItsPagesInOrder) {
    // Each set of conditions copies an earlier one and adds a flag, so two related rows differ in
    // just that condition.
    PageListConditions none;
    PageListConditions verified;
    verified.callerVerified = true;
    PageListConditions callerVerified = verified;
    callerVerified.callerAccount = true;
    PageListConditions freeRecord;
    freeRecord.freeAccountRecord = true;
    PageListConditions freeVerified = freeRecord;
    freeVerified.callerVerified = true;
    PageListConditions freeRefused = freeVerified;
    freeRefused.freeSignInResult = 12;
    PageListConditions freeWanted;
    freeWanted.freeAccountWanted = true;
    // Verification alone drops the account selection for types 2 and 3. Type 4 needs the
    // caller-account flag as well, and then shows the site folder in place of the upload options.
    // A free record takes the plan, payment and upload options out of type 2, and a sign-in result
    // of 12 leaves it no pages at all.
    const struct {
        int type;
        PageListConditions conditions;
        const char* pages;
    } cases[] = {
        {1, none,
         "welcome, site folder, plan, password, site type, site name, domain name, name and "
         "address, payment, verify, progress, final"},
        {2, none,
         "account selection, plan, password, name and address, payment, verify, upload options, "
         "progress, final"},
        {2, verified,
         "plan, password, name and address, payment, verify, upload options, progress, final"},
        {2, freeRecord, "account selection, password, name and address, verify, progress, final"},
        {2, freeVerified, "password, name and address, verify, progress, final"},
        {2, freeRefused, ""},
        {3, none, "account selection, close reasons, final"},
        {3, verified, "close reasons, final"},
        {4, callerVerified, "site folder, progress, final"},
        // Verified without the caller-account flag, or the flag without a match.
        {4, verified, "account selection, upload options, progress, final"},
        {4, none, "account selection, upload options, progress, final"},
        {5, none, "trial, progress, final"},
        {6, none,
         "welcome, plan, password, site type, site name, domain name, name and address, payment, "
         "verify, progress, final"},
        {6, freeWanted, "password, site name, name and address, verify, progress, final"},
        {7, none, ""},
    };
    for (const auto& item : cases)
        EXPECT_EQ(Names(BuildPageRoleList(item.type, item.conditions)), item.pages)
            << "type " << item.type;
}

TEST(WizardPageLists, ANewSiteHasTwelvePagesWithThePasswordFourth) {
    // The password is fourth, at index 3. Type 6 has the same pages without the site folder, hence
    // eleven.
    const std::vector<PageRole> pages = BuildPageRoleList(1, PageListConditions());
    ASSERT_EQ(pages.size(), 12u);
    EXPECT_EQ(pages[3], PageRole::password);
    // Mode 7's new-site choice keeps the operation page before type 6's list.
    EXPECT_EQ(BuildPageRoleList(6, PageListConditions()).size(), 11u);
}

TEST(WizardPageLists, TemplateIdsAndUploadEverything) {
    const struct {
        PageRole role;
        int id;
    } ids[] = {{PageRole::operation, 101},     {PageRole::welcome, 191},
               {PageRole::siteFolder, 1585},   {PageRole::payment, 185},
               {PageRole::progress, 1576},     {PageRole::trial, 118},
               {PageRole::closeReasons, 1588}, {PageRole::final, 1577}};
    for (const auto& item : ids)
        EXPECT_EQ(PageTemplateId(item.role), item.id) << PageRoleName(item.role);
    // Types 1, 5 and 6 upload everything; 2, 3, 4 and 7 do not.
    for (int type = 1; type <= 7; ++type)
        EXPECT_EQ(UploadsEverything(type), type == 1 || type == 5 || type == 6) << type;
}

TEST(WizardButtonSlots, ButtonsStandFromCancelLeftwards) {
    // Cancel at 400, buttons 80 wide: the first slot ends 10 left of Cancel.
    const struct {
        // Only 0x1F has both bits 0x02 and 0x04, so only there do Finish and Next need separate
        // slots. Finish starts at 400 - 10 - 80 = 310, Next at 310 - 80 - 1 = 229, Back at 229 -
        // 81 = 148 and the extra button at 148 - 80 - 10 = 58. In the other rows Finish and Next
        // share 310, which moves Back to 229 and the extra button to 139.
        int mask;
        int finish, next, back, extra;
    } cases[] = {
        {0x1B, 310, 310, 229, 139}, // Next where Finish would be
        {0x19, 310, 310, 229, 139}, // Next hidden keeps its slot
        {0x1D, 310, 310, 229, 139}, // Finish right of Back, no gap for Next
        {0x1F, 310, 229, 148, 58},  // Finish, then Next, then Back
        {0x3A, 310, 310, 229, 139}, {0x3B, 310, 310, 229, 139}, {0x3D, 310, 310, 229, 139},
        {0x5B, 310, 310, 229, 139}, {0x04, 310, 310, 229, 139}, // finish only
    };
    for (const auto& item : cases) {
        const ButtonSlots slots = LayoutButtonSlots(item.mask, 400, 80);
        EXPECT_EQ(slots.finish, item.finish) << std::hex << item.mask;
        EXPECT_EQ(slots.next, item.next) << std::hex << item.mask;
        EXPECT_EQ(slots.back, item.back) << std::hex << item.mask;
        EXPECT_EQ(slots.extra, item.extra) << std::hex << item.mask;
    }
}

TEST(WizardAddresses, IdentityTopicAndFreeSiteGoIntoThePublisherAddresses) {
    // Both forms cut the identity at its colon but differ when the colon comes first: navigation
    // then keeps the whole text, while help is left with nothing.
    const struct {
        const char* identity;
        const char* navigation;
        const char* help;
    } identities[] = {{"a:b", "a", "a"}, {"ab", "ab", "ab"}, {":ab", ":ab", ""}, {"", "", ""}};
    for (const auto& item : identities) {
        EXPECT_EQ(NavigationIdentity(item.identity), CString(item.navigation)) << item.identity;
        EXPECT_EQ(HelpIdentity(item.identity), CString(item.help)) << item.identity;
    }
    PublisherAddressParts parts;
    // With no page address given, one is built from the server name; the later check shows that a
    // given address wins and the server is ignored.
    parts.page = PublisherPageAddress("", "www.zivir.example");
    parts.appId = 12;
    parts.appSubId = 3;
    // The leading colon makes the two forms differ, and the blank shows the escaping: navigation
    // carries "%3Ax%20y" and help an empty PubIdent.
    parts.identity = ":x y";
    EXPECT_EQ(MakeNavigationAddress(parts, "support"),
              CString("https://www.zivir.example/publisher/ktrx.aspx?action=NavUrl&ActionArg1="
                      "support&AppId=12&AppSubId=3&PubIdent=%3Ax%20y&FreeSite=0"));
    parts.freeSite = true;
    // Both sides are cut to the same length, so this compares only the tail, where FreeSite has
    // changed from 0 to 1.
    EXPECT_EQ(MakeNavigationAddress(parts, "a&b").Right(34),
              CString("AppSubId=3&PubIdent=%3Ax%20y&FreeSite=1").Right(34));
    EXPECT_NE(MakeNavigationAddress(parts, "a&b").Find("ActionArg1=a%26b&"), -1);
    // An empty topic becomes help.htm. The free-site flag is still set here, yet the help address
    // carries no FreeSite field.
    EXPECT_EQ(MakeHelpAddress(parts, ""),
              CString("https://www.zivir.example/publisher/ktrx.aspx?action=NavHelp&ActionArg1="
                      "help.htm&AppId=12&AppSubId=3&PubIdent="));
    EXPECT_EQ(PublisherPageAddress("https://pub.example/p", "ignored"),
              CString("https://pub.example/p"));
    // The three numbers go in as PlanId, DomPromo and ActiveDomPromo, in that order.
    EXPECT_NE(MakeMoreInfoAddress(parts, 2, 0, 1).Find("moreinfo"), -1);
    EXPECT_EQ(MakeMoreInfoAddress(parts, 2, 0, 1).Right(33),
              CString("&PlanId=2&DomPromo=0&ActiveDomPromo=1").Right(33));
}

TEST(WizardAddresses, SupportLinkAndOnlyWebAddressesOpen) {
    EXPECT_EQ(SupportLinkText("Call us", "555"), CString("Call us\n555"));
    // Here the given text "abc" is replaced by a stock line, whereas "Call us" was kept; the
    // number follows on a line of its own in both cases.
    EXPECT_EQ(SupportLinkText("abc", "555"), CString("Toll Free Support!\n555"));
    // An address with a host is not enough: ftp is refused along with local files, scripts and the
    // empty text.
    for (const char* refused : {"file:///etc/passwd", "/etc/passwd", "javascript:x", "", "ftp://x"})
        EXPECT_FALSE(OpenWizardAddress(refused)) << refused;
}

} // namespace
