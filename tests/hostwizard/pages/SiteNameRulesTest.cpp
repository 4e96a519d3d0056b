/*
 * Checks how a typed site name is previewed, stored and accepted. PreviewPrefix supplies the start
 * of the address, and MakePreview joins it to the name and moves the name aside when the text is
 * too wide. StoreName splits the input into the fields kept for the site. CheckTypedName judges
 * the input and may ask the user, so its test runs on the WizardTest fixture with queued answers,
 * while the others compare plain return values.
 */
#include "hostwizard/pages/SiteNameRules.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/WizardTestSupport.h"

#include <string>

namespace {

TEST(SiteNamePreview, PrefixFromTheFreeRootOrTheHostingDomain) {
    const struct {
        bool freeRun;
        const char* root;
        const char* prefix;
    } cases[] = {{true, "free.example.net", "http://free.example.net/"},
                 {true, "free.example.net/", "http://free.example.net/"},
                 {true, "abcd", "http://abcd/"},
                 // A root of 3 characters or less is no address.
                 {true, "abc", "http://sites.example.net/"},
                 {true, "", "http://sites.example.net/"},
                 {false, "free.example.net", "http://sites.example.net/"}};
    // The free root counts only in a free run and from four characters on, which is why "abcd" is
    // used and "abc" falls back to the hosting domain. A slash is added only if the root does not
    // already end in one.
    for (const auto& c : cases)
        EXPECT_STREQ(SiteNameRules::PreviewPrefix(c.freeRun, c.root, "sites.example.net"), c.prefix)
            << c.root << (c.freeRun ? " free" : "");
}

TEST(SiteNamePreview, AnAddressTooWideOverflowsAndComesBack) {
    const struct {
        int textWidth;
        const char* shown;
        const char* overflow;
    } cases[] = {{200, "http://sites.example.net/mysite", ""},
                 {294, "http://sites.example.net/mysite", ""},
                 {295, "http://sites.example.net/...", "mysite"},
                 {900, "http://sites.example.net/...", "mysite"},
                 {100, "http://sites.example.net/mysite", ""}};
    for (const auto& c : cases) {
        // The text width is passed in as a number, so no font is needed here. With 300 pixels of
        // room, 294 still fits and 295 does not, which leaves a small margin at the edge. The
        // result depends on the arguments alone, so a narrow text after a wide one gets its full
        // address back.
        const SiteNameRules::Preview preview =
            SiteNameRules::MakePreview("http://sites.example.net/", "mysite", c.textWidth, 300);
        EXPECT_STREQ(preview.shown, c.shown) << c.textWidth;
        EXPECT_STREQ(preview.overflow, c.overflow) << c.textWidth;
    }
}

TEST(SiteNameStore, OwnDomainsFreeSitesAndFreeRuns) {
    const struct {
        const char* label;
        const char* typed;
        bool ownDomain;
        bool freeRun;
        const char* root;
        bool stored;
        const char* siteName;
        int freeSite;
        const char* siteRoot;
        const char* display;
    } cases[] = {
        {"an own domain", "mydomain.com", true, false, "", true, "mydomain", 0, "com",
         "www.mydomain.com"},
        {"an own domain with www", "www.mydomain.org", true, false, "", true, "mydomain", 0, "org",
         "www.mydomain.org"},
        {"a free site", "mysite", false, false, "", true, "mysite", 1, "sites.example.net",
         "sites.example.net/mysite"},
        {"a free run", "mysite", false, true, "free.example.net", true, "mysite", 1,
         "sites.example.net", "free.example.net/mysite"},
        {"a free run with a short root", "mysite", false, true, "abc", true, "mysite", 1,
         "sites.example.net", "sites.example.net/mysite"},
        {"nothing typed", "  ", false, false, "", false, "", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SiteNameRules::StoredName stored =
            SiteNameRules::StoreName(c.typed, c.ownDomain, c.freeRun, c.root, "sites.example.net");
        EXPECT_EQ(stored.stored, c.stored);
        EXPECT_STREQ(stored.siteName, c.siteName);
        EXPECT_EQ(stored.freeSite, c.freeSite);
        EXPECT_STREQ(stored.siteRoot, c.siteRoot);
        EXPECT_STREQ(stored.displayAddress, c.display);
    }
}

class SiteNameChecks : public WizardTest {};

// Names of 1, 2, 3, 63 and 64 characters, capitals and a leading hyphen;
// the short-name question answered both ways.
TEST_F(SiteNameChecks, TestsAndTheShortNameQuestion) {
    // An own domain is checked against this list, which starts with the number of its entries.
    SetTldList("3,com,net,org");
    const struct {
        std::string typed;
        bool ownDomain;
        int answer; // to the short-name question, 0 for none asked
        bool passes;
        UINT message;
    } cases[] = {
        {"a", false, IDOK, true, WizardString::shortSiteName},
        {"ab", false, IDCANCEL, false, WizardString::shortSiteName},
        {"ab", false, IDOK, true, WizardString::shortSiteName},
        {"abc", false, 0, true, 0},
        {"MySite", false, 0, true, 0},
        {std::string(63, 'n'), false, 0, true, 0},
        {std::string(64, 'n'), false, 0, false, WizardString::siteNameTooLong},
        {"-site", false, 0, false, WizardString::siteNameInvalid},
        {"", false, 0, false, WizardString::enterSiteName},
        {"mydomain", true, 0, false, WizardString::noDomainExtension},
        {"mydomain.com", true, 0, true, 0},
        {"-mydomain.com", true, 0, false, WizardString::domainNameInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // IDOK and IDCANCEL are both nonzero, so 0 is free to mean that no question is expected.
        // Queuing an answer for such a row would leave it waiting for a later one.
        if (c.answer)
            m_ui.QueueAnswer(c.answer);
        // The record of questions grows over the whole loop, so each row compares with the count
        // before its own call.
        const size_t before = Questions().size();
        EXPECT_EQ(SiteNameRules::CheckTypedName(c.typed.c_str(), c.ownDomain), c.passes);
        if (c.message == 0) {
            EXPECT_EQ(Questions().size(), before);
            continue;
        }
        // Must stop the test on failure, because back() on an empty record would be undefined.
        ASSERT_EQ(Questions().size(), before + 1);
        EXPECT_STREQ(Questions().back().text, GetWizardString(c.message));
    }
    // The list lives in shared wizard data and would otherwise still be there for the tests that
    // follow.
    GetWizardShared().topLevelDomains.RemoveAll();
}

} // namespace
