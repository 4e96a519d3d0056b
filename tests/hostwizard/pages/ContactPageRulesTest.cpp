// The name-and-address page's rules: telephone masks, the summary's
// telephone text, the state codes, the controls of failing fields and what
// a masked field keeps of a text.
#include "hostwizard/pages/ContactPageRules.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/WizardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using namespace ContactRules;

CCountryEntry Country(const char* name, const char* phoneMask) {
    CCountryEntry entry;
    entry.name = name;
    entry.phoneMask = phoneMask;
    entry.phoneDigits = 10;
    return entry;
}

TEST(ContactRules, APhoneMaskPlacesDigitsAndCopiesItsLiterals) {
    const struct {
        const char* mask;
        const char* number;
        const char* shown;
    } cases[] = {
        // Digits in order, the literals between them copied.
        {"(999) 999-9999", "5551234567", "(555) 123-4567"},
        // Letters and blanks of the number are skipped at "9" positions...
        {"(999) 999-9999", "55a5 12x34567", "(555) 123-4567"},
        // ...and copied at "N" positions.
        {"NNN-NNN", "ab1cd2", "ab1-cd2"},
        {"9N9", "a1b2", "1b2"},
        // A short number ends the text after its last character, literals
        // that follow left out.
        {"(999) 999-9999", "55512", "(555) 12"},
        {"(999) 999-9999", "555", "(555"},
        // An empty mask copies the number unchanged.
        {"", "555 12-34", "555 12-34"},
        // Literals before the first position come even for an empty number.
        {"+44 9999", "", "+44 "},
        // A number without digits stops at the first "9".
        {"99-99", "abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(PutThroughPhoneMask(c.mask, c.number)), c.shown)
            << c.mask << " / " << c.number;
}

class PhoneFormat : public WizardTest {
protected:
    std::vector<CCountryEntry> m_countries = {Country("(none)", ""),
                                              Country("United States", "(999) 999-9999"),
                                              Country("Elsewhere", "")};
};

TEST_F(PhoneFormat, TheCountryIndexMustNameARowOfTheTable) {
    const struct {
        int index;
        bool found;
        const char* out;
    } cases[] = {
        {1, true, "(555) 123-4567"}, {2, true, "5551234567"},  {0, true, "5551234567"},
        {-1, false, "5551234567"},   {3, false, "5551234567"}, {-20, false, "5551234567"},
    };
    for (const auto& c : cases) {
        const size_t before = Questions().size();
        CString out;
        EXPECT_EQ(ApplyPhoneMask(m_countries, c.index, "5551234567", out) != FALSE, c.found)
            << c.index;
        EXPECT_EQ(std::string(out), c.out) << c.index;
        if (c.found) {
            EXPECT_EQ(Questions().size(), before) << c.index;
        } else {
            ASSERT_EQ(Questions().size(), before + 1) << c.index;
            EXPECT_EQ(std::string(Questions().back().text), "Unable to get phone format.");
            EXPECT_TRUE(Questions().back().type & MB_ICONERROR);
        }
    }
}

TEST_F(PhoneFormat, TheSummaryShowsNoneOrTheMaskedNumberAndItsExtension) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"", "None"},
        {"[]", "None"},
        {"[42]", "None"},
        {"5551234567", "(555) 123-4567"},
        {"5551234567[]", "(555) 123-4567"},
        {"5551234567[42]", "(555) 123-4567  Ext: 42"},
        {"5551234567[42", "(555) 123-4567  Ext: 42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FormatPhone(m_countries, 1, c.stored)), c.shown) << c.stored;
}

TEST(ContactRules, TheStateListHoldsSixtyTwoDistinctCodes) {
    const auto& codes = StateCodes();
    std::set<std::string> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), kStateCodeCount);
    for (const char* code : {"AL", "DC", "PR", "VI", "AE", "AA", "AP", "WY", "GU", "MP"})
        EXPECT_TRUE(distinct.count(code)) << code;
    for (const std::string& code : distinct)
        EXPECT_EQ(CheckStateCode(code.c_str()), CheckResult::acceptable) << code;
}

TEST(ContactRules, EachFailingFieldNamesItsControl) {
    const struct {
        int code;
        bool unitedStates;
        int control;
    } cases[] = {
        {CustomerField::none, false, Control::country},
        {CustomerField::country, true, Control::country},
        {CustomerField::firstName, false, Control::firstName},
        {CustomerField::lastName, false, Control::lastName},
        {CustomerField::street, false, Control::street},
        {CustomerField::city, false, Control::city},
        // The United States choose the state from the list; the edit is hidden.
        {CustomerField::state, true, Control::stateList},
        {CustomerField::state, false, Control::stateEdit},
        {CustomerField::zip, true, Control::zip},
        {CustomerField::email, false, Control::email},
        {CustomerField::contactPhone, false, Control::phone},
        {CustomerField::workPhone, false, 0},
        {CustomerField::fax, false, Control::fax},
        {5, false, 0},
        {99, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactFieldControlId(c.code, c.unitedStates), c.control)
            << c.code << (c.unitedStates ? " (United States)" : "");
}

TEST(ContactRules, TheCountryIsFoundByTheBeginningOfItsName) {
    const std::vector<CCountryEntry> countries = {
        Country("(Select a country)", ""), Country("United States", ""),
        Country("United Kingdom", ""), Country("Canada", "")};
    const struct {
        const char* text;
        int index;
    } cases[] = {{"United States", 1}, {"united k", 2},  {"United", 1}, {"CANADA", 3},
                 {"Canadas", -1},      {"Atlantis", -1}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FindCountryByPrefix(countries, c.text), c.index) << c.text;
}

TEST(ContactRules, AMaskedFieldKeepsWhatItsPositionsAccept) {
    const struct {
        const char* mask;
        const char* text;
        const char* kept;
    } cases[] = {
        // A state carried from a free text into the United States' two capitals.
        {"UU", "ca", "CA"},
        {"UU", "California", "CA"},
        // Back into a free mask the text stays.
        {"XXXXXXXXXXXXXXXXXXXX", "CA", "CA"},
        {"99999", "12a34-5678", "12345"},
        {"U9U 9U9", "k1a0b1", "K1A0B1"},
        {"(999) 999-9999", "(555) 123-4567 x9", "5551234567"},
        {"LL", "AB", "ab"},
        {"A/9A", "x9y", "xy"},
        {"", "as typed", "as typed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FitToMask(c.mask, c.text)), c.kept) << c.mask << " / " << c.text;
    EXPECT_EQ(CountMaskPositions("(999) 999-9999"), 10);
    EXPECT_EQ(CountMaskPositions("A/9A"), 2);
}

} // namespace

namespace {

// The free account's placeholders pass the contact check in every country
// of the shipped table, through each country's masks as the page reads them.
class FreeAccountPlaceholders : public WizardTest {};

TEST_F(FreeAccountPlaceholders, PassTheChecksOfEveryShippedCountry) {
    GetIniSettings().SetFile(
        (std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/pellam.ini").c_str());
    CAccountData account;
    ASSERT_TRUE(account.LoadCountryInfo());
    FillFreeAccountPlaceholders(account);
    const std::vector<CCountryEntry>& countries = account.GetCountries();
    for (size_t n = 1; n < countries.size(); ++n) {
        const CCountryEntry& country = countries[n];
        SCOPED_TRACE(country.name.GetString());
        const CString state = FitToMask(country.stateMask, account.m_state);
        const CString zip = FitToMask(country.zipMask, account.m_zip);
        const CString phone = FitToMask(country.phoneMask, account.m_contactPhone);
        const CCustomerTexts texts = {
            "Pat", "Example",    account.m_street,  "", account.m_city, state,
            zip,   country.name, "pat@example.com", "", phone,          "[]"};
        EXPECT_EQ(account.CheckCustomerInfo(texts), CustomerField::none);
    }
    EXPECT_TRUE(Questions().empty());
}

} // namespace
