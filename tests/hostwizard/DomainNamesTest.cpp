/*
 * Checks the wizard's rules for site and domain names: which characters and lengths pass, how a
 * name splits into site name and extension, how the server's lists are read, and when a stored
 * account blocks a name. Most tests loop over a table of inputs and expected answers, with a trace
 * naming the failing row. The extension lists live in shared wizard state, so tests that split
 * names or look up extensions install their own lists first and empty them afterwards. Message
 * tests compare the recorded questions before and after a call, so a missing or an extra message
 * both fail.
 */
#include "hostwizard/DomainNames.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/WizardTestSupport.h"

#include <filesystem>
#include <string>

namespace {

// The server's lists as a configuration reply leaves them.
class ExtensionLists {
public:
    // The known list is counted text such as "3,com,net,org", while the compound list is plain
    // comma-separated text without a count. The compound list is emptied beforehand so that a text
    // yielding no entries, as "" here, cannot leave those of an earlier test behind.
    ExtensionLists(const char* known, const char* compound) {
        SetTldList(known);
        GetWizardShared().extraTopLevelDomains.RemoveAll();
        SetExtraTldList(compound);
    }
    // Both lists are shared by the whole process; emptying them here keeps a later test from
    // matching extensions it never installed, even when an ASSERT ends the test early.
    ~ExtensionLists() {
        GetWizardShared().topLevelDomains.RemoveAll();
        GetWizardShared().extraTopLevelDomains.RemoveAll();
    }
};

// Joins with "|" so that one comparison covers order, count and content. A trailing empty item
// shows as "com|", but an empty list and a list holding one empty string both give "".
std::string Items(const CStringArray& list) {
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i)
        text += (i ? "|" : "") + std::string(list[i].GetString());
    return text;
}

// The codes are 1 for an accepted name, 2 for an empty one, 6 for one that is too long and 7 for a
// bad character or hyphen. The limit lies between 63, which passes, and 64. A hyphen in front is
// refused either way, one at the end only when lastHyphen is TRUE: "example-" gives 1 or 7.
TEST(DomainNameChars, CodesForEveryRule) {
    const struct {
        std::string name;
        BOOL lastHyphen;
        int code;
    } cases[] = {{"", FALSE, 2},
                 {"example.com", FALSE, 1},
                 {"Ex-4.co.uk", TRUE, 1},
                 {std::string(63, 'a'), FALSE, 1},
                 {std::string(64, 'a'), FALSE, 6},
                 {"-example.com", FALSE, 7},
                 {"example-", FALSE, 1},
                 {"example-", TRUE, 7},
                 {"exa mple.com", FALSE, 7},
                 {"exa_mple.com", FALSE, 7},
                 {"ex\xE4mple.com", FALSE, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckDomainNameChars(c.name.c_str(), c.lastHyphen), c.code) << c.name;
    // A null pointer gets the same code as an empty name.
    EXPECT_EQ(CheckDomainNameChars(nullptr, FALSE), 2);
}

class NameMessages : public WizardTest {};

// Every code with the message it shows (error icon, OK only), or none.
TEST_F(NameMessages, EachCodeShowsItsMessage) {
    // The same fault picks a different message by isDomain: 64 characters give siteNameTooLong or
    // domainNameTooLong. An empty name shows enterSiteName in both cases.
    const struct {
        std::string name;
        BOOL isDomain;
        BOOL lastHyphen;
        BOOL result;
        UINT message; // 0: no message
    } cases[] = {{"mysite", FALSE, FALSE, TRUE, 0},
                 {"", FALSE, FALSE, FALSE, WizardString::enterSiteName},
                 {"", TRUE, FALSE, FALSE, WizardString::enterSiteName},
                 {"my_site", FALSE, FALSE, FALSE, WizardString::siteNameInvalid},
                 {"site-", FALSE, FALSE, FALSE, WizardString::siteNameInvalid},
                 {std::string(64, 's'), FALSE, FALSE, FALSE, WizardString::siteNameTooLong},
                 {std::string(64, 'd'), TRUE, FALSE, FALSE, WizardString::domainNameTooLong},
                 {"-domain.com", TRUE, FALSE, FALSE, WizardString::domainNameInvalid},
                 {"domain-", TRUE, TRUE, FALSE, WizardString::domainNameInvalid},
                 {"domain-", TRUE, FALSE, TRUE, 0},
                 {"my.domain.com", TRUE, TRUE, TRUE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Questions accumulate over the rows, so each row is judged by how many it adds, not by
        // the total.
        const size_t before = Questions().size();
        EXPECT_EQ(ValidateSiteOrDomainName(c.name.c_str(), c.isDomain, c.lastHyphen), c.result);
        if (c.message == 0) {
            EXPECT_EQ(Questions().size(), before);
            continue;
        }
        // This must stop the test on failure, because the next lines read the last question and
        // would otherwise look at an earlier row's message, or at none.
        ASSERT_EQ(Questions().size(), before + 1);
        EXPECT_STREQ(Questions().back().text, GetWizardString(c.message));
        EXPECT_EQ(Questions().back().type, UINT(MB_OK | MB_ICONERROR));
    }
}

// The limits the messages state are the rule's.
TEST_F(NameMessages, TheTooLongMessagesStateTheRulesLimit) {
    for (UINT id : {WizardString::domainNameTooLong, WizardString::domainNameInvalid,
                    WizardString::siteNameTooLong}) {
        const std::string text = GetWizardString(id);
        EXPECT_NE(text.find("63 characters"), std::string::npos) << id;
        // 63 characters pass and 64 do not, so "less than 63" would be off by one, and the other
        // two figures contradict the rule outright.
        for (const char* other : {"60 characters", "67 characters", "less than 63"})
            EXPECT_EQ(text.find(other), std::string::npos) << id;
    }
}

TEST_F(NameMessages, ATransferDomainNeedsAnExtension) {
    ExtensionLists lists("3,com,net,org", "");
    // An extension has to be present but need not be known: "zz" is not in the list and still
    // passes. "example-" lacks an extension too, yet gets the invalid-name message, so the
    // character check comes first, with a hyphen at the end refused.
    const struct {
        const char* name;
        BOOL result;
        UINT message;
    } cases[] = {{"example.com", TRUE, 0},
                 {"example.zz", TRUE, 0},
                 {"example", FALSE, WizardString::noDomainExtension},
                 {"example-", FALSE, WizardString::domainNameInvalid}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Questions().size();
        EXPECT_EQ(ValidateTransferDomain(c.name), c.result);
        if (c.message == 0) {
            EXPECT_EQ(Questions().size(), before);
        } else {
            ASSERT_EQ(Questions().size(), before + 1);
            EXPECT_STREQ(Questions().back().text, GetWizardString(c.message));
        }
    }
}

TEST(DomainSplit, CompoundBeforeKnownAndPeriods) {
    ExtensionLists lists("4,com,uk,co,net", "co.uk,org.uk,me.uk,ltd.co.uk,abc.co.uk,.bad");
    // For "firm.ltd.co.uk" both "co.uk" and "ltd.co.uk" fit the end; the shorter one would give
    // the site name "ltd" instead of "firm". A compound match returns the list's spelling, whereas
    // a simple extension keeps the name's own, so "CO.UK" becomes "co.uk" but "COM" stays "COM".
    // When no compound entry fits, the last two labels are taken, and known only reports whether
    // the extension is listed.
    const struct {
        const char* name;
        BOOL result;
        const char* siteName;
        const char* extension;
        BOOL known;
    } cases[] = {
        // The compound list first, though "uk" alone is known too.
        {"shop.co.uk", TRUE, "shop", "co.uk", TRUE},
        // The extension is the list's entry; the case of the name is ignored.
        {"www.shop.CO.UK", TRUE, "shop", "co.uk", TRUE},
        // The longest match; "ltd.co.uk" and "abc.co.uk" tie on length with
        // different texts, so only one matches here.
        {"firm.ltd.co.uk", TRUE, "firm", "ltd.co.uk", TRUE},
        // Blanks around the name do not count.
        {"  shop.co.uk \t", TRUE, "shop", "co.uk", TRUE},
        // The compound entry must be shorter than the name.
        {".co.uk", TRUE, "co", "uk", TRUE},
        {"example", FALSE, "example", "", FALSE},
        {"example.com", TRUE, "example", "com", TRUE},
        {"example.COM", TRUE, "example", "COM", TRUE},
        {"example.zz", TRUE, "example", "zz", FALSE},
        {"www.example.net", TRUE, "example", "net", TRUE},
        {"a.b.example.org", TRUE, "example", "org", FALSE},
        // A piece starting with a period never entered the compound list.
        {"x.bad", TRUE, "x", "bad", FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale values show that the outputs are written even on failure: "example" returns FALSE
        // but still sets the site name, empties the extension and clears known.
        CString siteName = "old", extension = "old";
        BOOL known = TRUE;
        EXPECT_EQ(ParseDomainName(c.name, siteName, extension, known), c.result);
        EXPECT_STREQ(siteName, c.siteName);
        EXPECT_STREQ(extension, c.extension);
        EXPECT_EQ(known, c.known);
    }
    // The entries keep the order of the text, and ".bad" is missing.
    EXPECT_EQ(Items(GetWizardShared().extraTopLevelDomains),
              "co.uk|org.uk|me.uk|ltd.co.uk|abc.co.uk");
}

TEST(DomainSplit, EqualLengthsGoToTheFirstInList) {
    // "AB.cd" and "ab.cd" both fit the end of "site.ab.cd" when case is ignored. They are equally
    // long, so the earlier one wins, and the capitals in the result prove which entry was used.
    // "b.cd" comes first but is shorter.
    ExtensionLists lists("0", "b.cd,AB.cd,ab.cd,zz.cd");
    CString extension, label;
    ASSERT_TRUE(FindCompoundExtension("site.ab.cd", extension, label));
    EXPECT_STREQ(extension, "AB.cd");
    EXPECT_STREQ(label, "site");
    // A name that is all extension has no compound match.
    EXPECT_FALSE(FindCompoundExtension("ab.cd", extension, label));
}

TEST(DomainSplit, KnownExtensionsIgnorePeriodsBlanksAndCase) {
    ExtensionLists lists("3,com,net,org", "");
    // Periods are dropped wherever they stand, so "o.r.g" matches "org". The whole extension must
    // match: "co" is not accepted as the start of "com".
    const struct {
        const char* text;
        BOOL known;
    } cases[] = {{"com", TRUE},  {".com", TRUE}, {" NET ", TRUE}, {"o.r.g", TRUE},
                 {"biz", FALSE}, {"", FALSE},    {"co", FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(IsKnownDomainExtension(c.text), c.known) << c.text;
}

TEST(ExtensionLists, CountedTextBothWays) {
    // The first piece is taken as the count whatever it holds, so "com,net" loses "com" and fails.
    // An empty piece counts as an item: "2,com," holds "com" and "", which agrees with its 2.
    const struct {
        const char* text;
        BOOL result;
        const char* items;
    } cases[] = {{"3,com,net,org", TRUE, "com|net|org"},
                 // The count disagrees: the items stay, the answer says so.
                 {"4,com,net,org", FALSE, "com|net|org"},
                 {"2,com,net,org", FALSE, "com|net|org"},
                 {"2,com,", TRUE, "com|"},
                 {"0", TRUE, ""},
                 {"com,net", FALSE, "net"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CStringArray list;
        // The old entry must vanish in every row, including those that return FALSE and "0", which
        // leaves an empty list.
        list.Add("stale");
        EXPECT_EQ(DomainExtensionsFromText(c.text, list), c.result);
        EXPECT_EQ(Items(list), c.items);
    }
    CStringArray list;
    // Empty text differs from "0": it fails and leaves the list as it was.
    list.Add("stale");
    EXPECT_FALSE(DomainExtensionsFromText("", list));
    EXPECT_EQ(Items(list), "stale");
    CStringArray written;
    written.Add("com");
    written.Add("co.uk");
    // The writer puts the number of items first, which is the form the reader checks. An empty
    // list becomes "0" rather than "", so reading it back succeeds and clears the list.
    EXPECT_STREQ(DomainExtensionsToText(written), "2,com,co.uk");
    EXPECT_STREQ(DomainExtensionsToText(CStringArray()), "0");
}

TEST(ExtensionLists, CompoundListSkipsPiecesStartingWithAPeriod) {
    // The answer is TRUE as soon as one piece is kept. With ".uk,.com" none is, so the result is
    // FALSE and the old entry is gone all the same. Empty pieces between commas are skipped.
    const struct {
        const char* text;
        BOOL result;
        const char* items;
    } cases[] = {{"co.uk,org.uk", TRUE, "co.uk|org.uk"},
                 {".uk,co.uk", TRUE, "co.uk"},
                 {".uk,.com", FALSE, ""},
                 {"co.uk,,me.uk", TRUE, "co.uk|me.uk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CStringArray list;
        list.Add("stale");
        EXPECT_EQ(CompoundExtensionsFromList(c.text, list), c.result);
        EXPECT_EQ(Items(list), c.items);
    }
    CStringArray list;
    // Null text, unlike text without usable pieces, leaves the list untouched.
    list.Add("stale");
    EXPECT_FALSE(CompoundExtensionsFromList(nullptr, list));
    EXPECT_EQ(Items(list), "stale");
}

TEST(PromotionList, PositionsZeroToNineOnly) {
    // Positions outside 0 to 9 are dropped without spoiling the rest: "1,3,12" sets 1 and 3. In
    // "12,-1,x" nothing is usable, so the list is present but any is false, and "x" must not be
    // read as position 0.
    const struct {
        const char* text;
        bool present;
        bool any;
        const char* positions; // '1' for each set flag, 0 to 9
    } cases[] = {{"1,3,12", true, true, "0101000000"},
                 {"0,9", true, true, "1000000001"},
                 {"12,-1,x", true, false, "0000000000"},
                 {"7", true, true, "0000000100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CPromotionFlags flags;
        // Position 5 occurs in no expected result, so these presets fail the test unless parsing
        // clears the flags of an earlier list.
        flags.positions[5] = true;
        flags.any = true;
        ParsePromotionList(flags, c.text);
        EXPECT_EQ(flags.present, c.present);
        EXPECT_EQ(flags.any, c.any);
        std::string shown;
        for (bool position : flags.positions)
            shown += position ? '1' : '0';
        EXPECT_EQ(shown, c.positions);
    }
    // A configuration without a list leaves no list present.
    CPromotionFlags flags;
    // Parsing "4" first makes present true, so that null, and below it "", must actively reset it.
    ParsePromotionList(flags, "4");
    ParsePromotionList(flags, nullptr);
    EXPECT_FALSE(flags.present);
    ParsePromotionList(flags, "4");
    ParsePromotionList(flags, "");
    EXPECT_FALSE(flags.present);
}

class TakenNames : public WizardTest {
protected:
    // A stored account of the name, free or paid, in the data root.
    void Store(const char* siteName, BOOL freeAccount) {
        // The folder has to exist before the index loads from it. The free flag is set through the
        // returned entry, which belongs to the index inside m_data, the object later handed to
        // IsSiteNameTaken.
        CString root = m_folder.Path("accounts/").c_str();
        std::filesystem::create_directories(m_folder.Path("accounts"));
        m_data.m_accountIndex.Load(root);
        CAccountEntry* entry = m_data.m_accountIndex.AddAccount(siteName);
        ASSERT_NE(entry, nullptr);
        entry->m_freeAccount = freeAccount;
    }
    CPellamData m_data{1, "", "", nullptr};
};

TEST_F(TakenNames, StoredAccountsRefuseOrOfferTheirName) {
    // Only a stored free account met by a paid run offers a choice: OK takes the name over and it
    // counts as not taken, Cancel leaves it taken. The other rows show a plain error, and OK there
    // changes nothing.
    const struct {
        const char* label;
        BOOL storedFree;
        BOOL freeRun;
        int answer;
        BOOL taken;
        UINT message;
        UINT type;
    } cases[] = {
        {"a paid account", FALSE, FALSE, IDOK, TRUE, WizardString::siteNameTaken,
         MB_OK | MB_ICONERROR},
        {"a free account, taken over", TRUE, FALSE, IDOK, FALSE, WizardString::freeSiteNameTaken,
         MB_OKCANCEL | MB_ICONERROR},
        {"a free account, kept apart", TRUE, FALSE, IDCANCEL, TRUE, WizardString::freeSiteNameTaken,
         MB_OKCANCEL | MB_ICONERROR},
        {"a free account in a free run", TRUE, TRUE, IDOK, TRUE, WizardString::siteNameTaken,
         MB_OK | MB_ICONERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Store("taken", c.storedFree);
        m_data.m_freeAccountWanted = c.freeRun;
        ASSERT_TRUE(m_data.m_account.SetSiteName("taken"));
        // The answer must be queued before the call, since the question is asked and answered
        // inside it.
        m_ui.QueueAnswer(c.answer);
        const size_t before = Questions().size();
        EXPECT_EQ(IsSiteNameTaken(&m_data, "taken"), c.taken);
        ASSERT_EQ(Questions().size(), before + 1);
        // The message text is a format that takes the site name, so it is filled in before
        // comparing.
        CString expected;
        expected.Format(GetWizardString(c.message), "taken");
        EXPECT_STREQ(Questions().back().text, expected);
        EXPECT_EQ(Questions().back().type, c.type);
    }
    // A name without a stored account, or no data at all, counts as free and asks nothing.
    const size_t before = Questions().size();
    EXPECT_FALSE(IsSiteNameTaken(&m_data, "free-name"));
    EXPECT_FALSE(IsSiteNameTaken(nullptr, "taken"));
    EXPECT_EQ(Questions().size(), before);
}

} // namespace
