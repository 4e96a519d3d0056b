/*
 * Builds server answers in a CParamBlock, reads them with CDomainListing and checks the paging,
 * ticks, totals and display address that result. An answer is read first, since the layout spreads
 * its entries over pages and the slots used for ticking come from that layout. Ticks and the page
 * belong to one answer, while the user's privacy decision outlives both a new answer and a cleared
 * listing. Promotion data goes to the record shared by the wizard, so it is checked there. The
 * tests on money and number parsing run under a comma locale where one is installed.
 */
#include "hostwizard/pages/DomainPageRules.h"

#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// One domain of a simulated answer. The cases fill it by position, as in {".org", "7.25", 1, true,
// "2.25"}, so the order of the fields matters; the defaults serve cases that give a suffix and a
// price only.
struct Domain {
    const char* suffix;
    const char* price;
    int available = 1;
    bool privacy = false;
    const char* privacyCost = "0";
};

// NumDomains as the domains' count.
constexpr int kTheDomains = -1000;

// An answer's Domains section with the domains of `name` in order.
void FillAnswer(CParamBlock& answer, const std::string& name, const std::vector<Domain>& domains,
                int count = kTheDomains) {
    // The sentinel is -1000 rather than -1 because a test passes -1 on as a real, invalid count.
    answer.SetInt("Domains", "NumDomains", count == kTheDomains ? int(domains.size()) : count);
    // The same names are set again for each domain, so an entry is found by its occurrence: the
    // second Suffix, Price and PPCost belong together. Leaving a field out for one domain would
    // shift the values of those after it.
    for (const Domain& domain : domains) {
        answer.SetInt("Domains", "Available", domain.available);
        answer.SetValue("Domains", "Suffix", domain.suffix);
        answer.SetValue("Domains", "FullUrl", ("www." + name + domain.suffix).c_str());
        answer.SetValue("Domains", "Price", domain.price);
        answer.SetInt("Domains", "PPAvail", domain.privacy ? 1 : 0);
        answer.SetValue("Domains", "PPCost", domain.privacyCost);
    }
}

// Gives `count` domains at one price, all available and without privacy. Beyond nine the suffixes
// start over, so larger counts hold duplicates.
std::vector<Domain> Suffixes(int count) {
    static const char* const suffixes[] = {".com", ".net", ".org", ".biz", ".info",
                                           ".tv",  ".ws",  ".cc",  ".name"};
    std::vector<Domain> domains;
    for (int i = 0; i < count; ++i)
        domains.push_back({suffixes[i % 9], "9.95"});
    return domains;
}

// Writes one character per slot, the entry's index or "-" for an empty slot. This stays readable
// as a picture of the page only while indexes have one digit, which nine domains (0 to 8) just
// allow.
std::string SlotsShown(const CDomainListing& listing) {
    std::string text;
    for (int entry : listing.SlotEntries())
        text += entry < 0 ? "-" : std::to_string(entry);
    return text;
}

// Width of the box the suffixes are laid out in. Two columns need the widest text to be below half
// of it, so 219 would still give two and 220 gives one.
constexpr int kGroupWidth = 440;

// Paging costs slots. Two columns show eight entries when they all fit but six per page otherwise,
// and one column shows four or three. Nine short names thus give "012-345-" and then "678-----",
// with the last slot of each column left empty on a full page.
TEST(DomainLayout, ColumnsPagesAndPagingStates) {
    const struct {
        const char* label;
        int domains;
        int widest;
        bool twoColumns;
        int perPage;
        int pages;
        const char* firstPage; // entry per slot 1107 to 1114
        const char* lastPage;
    } cases[] = {
        {"five short: two columns, one page", 5, 120, true, 8, 1, "01234---", "01234---"},
        {"nine short: six and three", 9, 120, true, 6, 2, "012-345-", "678-----"},
        {"three wide: one column", 3, 220, false, 4, 1, "012-----", "012-----"},
        {"four wide: one page", 4, 300, false, 4, 1, "0123----", "0123----"},
        {"five wide: three and two", 5, 300, false, 3, 2, "012-----", "34------"},
        // Exactly half the box is no longer below it.
        {"half the width", 2, kGroupWidth / 2, false, 4, 1, "01------", "01------"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CParamBlock answer;
        FillAnswer(answer, "mysite", Suffixes(c.domains));
        CDomainListing listing;
        ASSERT_TRUE(listing.ReadAnswer(answer, ".com"));
        // Needs the entries already read, because the number per page depends on their count as
        // well as on the widest text.
        listing.Layout(c.widest, kGroupWidth);
        EXPECT_EQ(listing.IsTwoColumns(), c.twoColumns);
        EXPECT_EQ(listing.GetPerPage(), c.perPage);
        EXPECT_EQ(listing.GetPageCount(), c.pages);
        EXPECT_EQ(listing.ShowsPaging(), c.pages > 1);
        EXPECT_EQ(listing.LeftColumnWidth(kGroupWidth), c.twoColumns ? 200 : 430);
        EXPECT_EQ(SlotsShown(listing), c.firstPage);
        EXPECT_FALSE(listing.CanGoBack());
        EXPECT_EQ(listing.CanGoMore(), c.pages > 1);
        // Also called where there is one page. There it must change nothing, which the equal
        // firstPage and lastPage of those rows check.
        listing.GoMore();
        EXPECT_EQ(SlotsShown(listing), c.lastPage);
        EXPECT_FALSE(listing.CanGoMore());
        EXPECT_EQ(listing.CanGoBack(), c.pages > 1);
        // From the last page this returns to the first, as no row has more than two pages; on a
        // single page it must again do nothing.
        listing.GoBack();
        EXPECT_EQ(SlotsShown(listing), c.firstPage);
    }
}

// An answer with domains but none available is still a good answer: it returns TRUE with no
// entries. The server's count is an upper limit, so 100000 with two domains reads two and 1 reads
// just the first.
TEST(DomainAnswer, EntriesTheServersCountAndTheTypedSuffix) {
    const struct {
        const char* label;
        std::vector<Domain> domains;
        int count;
        BOOL result;
        const char* suffixes; // of the entries, ticked ones in capitals
    } cases[] = {
        {"the typed suffix is ticked, any case",
         {{".COM", "9.95"}, {".net", "8"}},
         kTheDomains,
         TRUE,
         "*.COM .net"},
        {"unavailable ones are left out",
         {{".com", "1", 0}, {".net", "1"}},
         kTheDomains,
         TRUE,
         ".net"},
        {"all unavailable", {{".com", "1", 0}, {".net", "1", 0}}, kTheDomains, TRUE, ""},
        {"a count beyond the occurrences",
         {{".com", "1"}, {".net", "1"}},
         100000,
         TRUE,
         "*.COM .net"},
        {"a count below the occurrences", {{".com", "1"}, {".net", "1"}}, 1, TRUE, "*.COM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CParamBlock answer;
        FillAnswer(answer, "mysite", c.domains, c.count);
        CDomainListing listing;
        EXPECT_EQ(listing.ReadAnswer(answer, ".com"), c.result);
        std::string shown;
        for (const CDomainEntry& entry : listing.Entries()) {
            // MakeUpper changes the string in place, so it works on a copy and the listing's entry
            // stays as it was read.
            CString suffix = entry.suffix;
            shown += (shown.empty() ? "" : " ") + std::string(entry.ticked ? "*" : "") +
                     (entry.ticked ? std::string(suffix.MakeUpper()) : std::string(suffix));
        }
        EXPECT_EQ(shown, c.suffixes);
    }
    // A negative count gives no entries, whatever follows it.
    CParamBlock negative;
    // The .com domain is in the block all the same, so an empty list shows that the count was
    // obeyed.
    FillAnswer(negative, "mysite", {{".com", "1"}}, -1);
    CDomainListing listing;
    EXPECT_FALSE(listing.ReadAnswer(negative, ".com"));
    EXPECT_TRUE(listing.Entries().empty());
}

// A comma locale must not reach the server's numbers or the total.
class CommaLocale {
public:
    // Takes the first of these locales that is installed; setlocale returns null for the others
    // and changes nothing. Only LC_NUMERIC is touched. With none found the tests still run, in the
    // C locale.
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_set = true;
                break;
            }
    }
    // The locale belongs to the whole process, so it has to be put back even when an ASSERT leaves
    // the test early; the destructor sees to that.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
};

// Privacy is added per ticked domain that has it available. With .com and .net ticked the sum is
// 9.95 + 4.50 + 12.50 = 26.95; the 3 of .net is left out since its PPAvail is 0. The .org domain
// is never ticked and must not show in a total.
TEST(DomainFees, TickedPricesAndPrivacyWhileOfferAndChoiceAreOn) {
    CommaLocale comma;
    if (!comma.IsSet())
        std::fprintf(stderr, "[ measured ] no comma locale installed: the C locale only\n");
    CParamBlock answer;
    answer.SetInt("Domains", "PPOffer", 1);
    answer.SetInt("Domains", "PPDefIsChecked", 1);
    FillAnswer(answer, "mysite",
               {{".com", "9.95", 1, true, "4.50"},
                {".net", "12.5", 1, false, "3"},
                {".org", "7.25", 1, true, "2.25"}});
    const struct {
        const char* label;
        bool tickNet;
        int privacy; // -1 untouched, 0 cleared, 1 ticked
        const char* total;
    } cases[] = {{"the typed one with the default privacy", false, -1, "$14.45"},
                 {"two ticked, privacy only where available", true, -1, "$26.95"},
                 {"privacy cleared", true, 0, "$22.45"},
                 {"privacy ticked again", true, 1, "$26.95"}};
    // One listing serves all rows, so they depend on their order: each starts from the ticks and
    // the privacy choice the row before left behind.
    CDomainListing listing;
    ASSERT_TRUE(listing.ReadAnswer(answer, ".com"));
    // Takes PPDefIsChecked as the choice as long as the user has made none. It follows ReadAnswer,
    // which supplies that default.
    listing.DerivePrivacyChoice();
    listing.Layout(100, kGroupWidth);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Slot 1 holds entry 1, .net, because three short names fit on one page. Without the
        // Layout above the slots would not stand for these entries.
        listing.TickSlot(1, c.tickNet);
        if (c.privacy >= 0)
            listing.SetPrivacyTicked(c.privacy == 1);
        EXPECT_STREQ(listing.TotalText(), c.total);
    }
    // The user's decision survives a new answer; the default does not win.
    listing.SetPrivacyTicked(false);
    // Reading again rebuilds the entries, so the tick on .net is gone and .com is ticked anew.
    // That leaves 9.95 with no privacy cost.
    ASSERT_TRUE(listing.ReadAnswer(answer, ".com"));
    listing.DerivePrivacyChoice();
    EXPECT_FALSE(listing.PrivacyChoice());
    EXPECT_STREQ(listing.TotalText(), "$9.95");

    // Without the offer no privacy cost counts.
    CParamBlock noOffer;
    FillAnswer(noOffer, "mysite", {{".com", "9.95", 1, true, "4.50"}});
    CDomainListing plain;
    ASSERT_TRUE(plain.ReadAnswer(noOffer, ".com"));
    // The domain has privacy at 4.50 and the user ticks it, yet the block lacks PPOffer, so the
    // total stays at the bare price.
    plain.SetPrivacyTicked(true);
    EXPECT_STREQ(plain.TotalText(), "$9.95");
    EXPECT_STREQ(CDomainListing().TotalText(), "$0.00");
}

// A new query forgets the domains of the last name; the user's privacy
// decision stays for the next answer.
TEST(DomainAnswer, ANewQueryForgetsTheLastDomains) {
    CParamBlock answer;
    answer.SetInt("Domains", "PPOffer", 1);
    answer.SetInt("Domains", "PPDefIsChecked", 1);
    // Nine domains make two pages, so GoMore really leaves page 0 and the later check of the page
    // number means something.
    FillAnswer(answer, "mysite", Suffixes(9));
    CDomainListing listing;
    ASSERT_TRUE(listing.ReadAnswer(answer, ".com"));
    listing.DerivePrivacyChoice();
    listing.Layout(100, kGroupWidth);
    listing.GoMore();
    // The opposite of the answer's default, so that a lost decision would show as true at the end.
    listing.SetPrivacyTicked(false);
    ASSERT_TRUE(listing.AnyTicked());
    listing.Clear();
    EXPECT_FALSE(listing.AnyTicked());
    EXPECT_STREQ(listing.TotalText(), "$0.00");
    EXPECT_EQ(listing.GetPage(), 0);
    EXPECT_FALSE(listing.CanGoMore());
    EXPECT_EQ(SlotsShown(listing), "--------");
    CStringArray suffixes;
    // With nothing ticked the address has no suffix at all, not even the typed one.
    EXPECT_STREQ(listing.DisplayAddress("mysite", ".com", suffixes), "www.mysite");
    EXPECT_EQ(suffixes.GetSize(), 0);
    ASSERT_TRUE(listing.ReadAnswer(answer, ".com"));
    listing.DerivePrivacyChoice();
    EXPECT_FALSE(listing.PrivacyChoice()) << "the user's decision was lost";
}

TEST(DomainAnswer, PrivacyTextsPromotionsAndTheUserMessage) {
    CParamBlock answer;
    answer.SetInt("Domains", "PPOffer", 1);
    answer.SetValue("Domains", "PPDescription", "Keep my address private");
    answer.SetValue("Domains", "PPWhatIsText", "Why?");
    answer.SetValue("Domains", "UserMessage", "Prices change on Monday.");
    // The numbers in the list are used as indexes into the shared record's positions, so "1,3"
    // must set positions[3].
    answer.SetValue("StrPromo", "StrPromoList", "1,3");
    answer.SetValue("StrPromo", "StrPromoDomAmount", "2.5");
    FillAnswer(answer, "mysite", {{".com", "9.95"}});
    CDomainListing listing;
    ASSERT_TRUE(listing.ReadAnswer(answer, ".com"));
    EXPECT_STREQ(listing.PrivacyDescription(), "Keep my address private");
    EXPECT_STREQ(listing.PrivacyWhatIs(), "") << "five characters or fewer are not shown";
    EXPECT_STREQ(listing.UserMessage(), "Prices change on Monday.");
    EXPECT_DOUBLE_EQ(listing.PromotionAmount(), 2.5);
    EXPECT_TRUE(GetWizardShared().promotion.present);
    EXPECT_TRUE(GetWizardShared().promotion.positions[3]);
    // An answer without a list clears the record.
    CParamBlock second;
    // This block has no StrPromo section. Reading it must reset the shared record, or the first
    // answer's promotion would be applied to the second.
    FillAnswer(second, "mysite", {{".com", "9.95"}});
    ASSERT_TRUE(listing.ReadAnswer(second, ".com"));
    EXPECT_FALSE(GetWizardShared().promotion.present);
}

TEST(DomainNext, DisplayAddressTypedSuffixFirst) {
    CParamBlock answer;
    FillAnswer(answer, "mysite", {{".net", "1"}, {".com", "1"}, {".org", "1"}});
    CDomainListing listing;
    ASSERT_TRUE(listing.ReadAnswer(answer, ".COM"));
    listing.Layout(100, kGroupWidth);
    CStringArray suffixes;
    EXPECT_STREQ(listing.DisplayAddress("mysite", ".com", suffixes), "www.mysite.com");
    // Ticks .net and .org. Slot 1, .com, was already ticked by ReadAnswer, which matched it to
    // ".COM".
    listing.TickSlot(0, TRUE);
    listing.TickSlot(2, TRUE);
    EXPECT_STREQ(listing.DisplayAddress("mysite", ".com", suffixes), "www.mysite.com;.net;.org");
    // The same array went through the previous call, which put .com in it. A size of 3 rather than
    // 4 shows that it is emptied before it is filled.
    ASSERT_EQ(suffixes.GetSize(), 3);
    EXPECT_STREQ(suffixes[0], ".com");
    EXPECT_STREQ(suffixes[1], ".net");
    listing.TickSlot(1, FALSE);
    EXPECT_STREQ(listing.DisplayAddress("mysite", ".com", suffixes), "www.mysite.net;.org");
}

// Leading blanks are skipped, reading stops at the first character that does not fit, and null,
// empty or non-numeric text gives 0. A parser that followed a comma locale would read "9.95" as 9
// and "3,5" as 3.5.
TEST(DomainNumbers, ServerNumbersInTheCConventions) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"9.95", 9.95}, {" 12", 12}, {"", 0}, {"x", 0}, {nullptr, 0}, {"3,5", 3}};
    CommaLocale comma;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseServerNumber(c.text), c.value) << (c.text ? c.text : "(null)");
}

} // namespace
