/*
 * Checks the account form's field validators and the flows that turn their results into one
 * message for the customer. The validators are called directly and answer with a number: 1
 * accepts, 2 means empty, 3 a wrong character or shape, 4 too short, 5 a past card date and 6 too
 * long. The flows on CAccountData use another scale, where 0 accepts and other codes name the bad
 * field. Their messages are read back from the recorded questions, so a flow test notes how many
 * there were before a call and looks at what was added.
 */
#include "hostwizard/AccountChecks.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/WizardTestSupport.h"

namespace {

// The accepted length runs from 4 to 10 characters. The rows also fix the order of the tests: "a
// c" has a space but only three characters and gives 4, so length is judged before spaces, while
// "abcd efghi" has ten characters, passes the length test and gives 3 for its space. A null
// pointer counts as empty.
TEST(AccountValidators, Passwords) {
    const struct {
        const char* text;
        int result;
    } cases[] = {{"abcd", 1}, {"abc", 4}, {"abcdefghijk", 6}, {"abcd efghi", 3},
                 {"a c", 4},  {"", 2},    {nullptr, 2},       {"abcdefghij", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckPassword(c.text), c.result) << (c.text ? c.text : "(null)");
}

// Letters, digits and inner hyphens pass, up to 63 characters; the 64th gives 6. The one-letter
// name is both the first and the last character, so it runs through both hyphen tests. The \xE9
// row holds a byte above 127, which is negative where char is signed and still has to be refused.
// Dots and slashes are refused here, although CAccountData accepts "free.abc" when it binds a
// folder.
TEST(AccountValidators, SiteNames) {
    const struct {
        std::string text;
        int result;
    } cases[] = {{"my-site2", 1},
                 {"-site", 3},
                 {"site-", 3},
                 {"my_site", 3},
                 {"s\xE9te", 3},
                 {"", 2},
                 {"a", 1},
                 {std::string(63, 'a'), 1},
                 {std::string(64, 'a'), 6},
                 {"a.b", 3},
                 {"../x", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckSiteName(c.text.c_str()), c.result) << c.text;
}

TEST(AccountValidators, AddressParts) {
    // One space counts as empty but two spaces pass, so this is a test for two exact texts and not
    // a trim.
    EXPECT_EQ(CheckRequiredText(""), 2);
    EXPECT_EQ(CheckRequiredText(" "), 2);
    EXPECT_EQ(CheckRequiredText("  "), 1);
    EXPECT_EQ(CheckRequiredText("x"), 1);
    // Every text goes through both checks. A state has exactly two letters: one character is too
    // short, and longer texts give 3 rather than 6. A zip is measured before its characters are
    // looked at, so "IL" gives 4 and not 3. "6270a" is long enough and fails on the letter, and
    // nine digits pass as well as five.
    const struct {
        const char* text;
        int state;
        int zip;
    } cases[] = {{"", 2, 2},      {"I", 4, 4},     {"IL", 1, 4},   {"I1", 3, 4},
                 {"62701", 3, 1}, {"6270a", 3, 3}, {"1234", 3, 4}, {"123456789", 3, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CheckStateCode(c.text), c.state) << c.text;
        EXPECT_EQ(CheckZipCode(c.text), c.zip) << c.text;
    }
}

// June 2026 is passed in as the current month, so the table does not depend on the clock. The card
// is good through its own month: 06/2026 passes and 05/2026 gives 5. The year weighs more than the
// month, as 12/2025 is past although 12 is above 6. "1/2027" has six characters and is too short,
// and text after the seventh character is ignored, as in "01/2030xyz".
TEST(AccountValidators, CardExpiryAgainstTheCurrentMonth) {
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"12/2026", 1}, {"06/2026", 1}, {"05/2026", 5},    {"12/2025", 5},
        {"13/2027", 3}, {"00/2027", 3}, {"1/2027", 4},     {"", 2},
        {"12-2027", 3}, {"12/20x7", 3}, {"01/2030xyz", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCardExpiryAt(c.text, 2026, 6), c.result) << c.text;
    // Month 12 of a year four digits long passes up to that year.
    EXPECT_EQ(CheckCardExpiry("12/9999"), 1);
    // This form takes no date, so the test uses years far from the present on either side and
    // gives the same result whenever it runs.
    EXPECT_EQ(CheckCardExpiry("01/2000"), 5);
}

// Spaces and tabs around the address are dropped first, so three spaces end up empty and give 2
// rather than 3. What is left needs one @ with text on both sides, no inner space, no dot at
// either end and a dot in the domain.
TEST(AccountValidators, Email) {
    const struct {
        const char* text;
        int result;
    } cases[] = {{"jane@example.com", 1},
                 {"  jane@example.com \t", 1},
                 {"   ", 2},
                 {"", 2},
                 {"jane@example", 3},
                 {".jane@example.com", 3},
                 {"jane@example.", 3},
                 {"ja ne@example.com", 3},
                 {"jane@@example.com", 3},
                 {"a@b@example.com", 3},
                 {"@example.com", 3},
                 {"jane.doe@", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckEmail(c.text), c.result) << c.text;
}

class AccountCheckFlowsTest : public WizardTest {
protected:
    // The country list the checks work from. Members are built before this body runs, so m_account
    // exists before the file does, and the list has to be on disk by the first check. The United
    // States stands at both 0 and 1. A country outside the list, such as "Mars" in the table
    // below, gets the message that asks for a selection.
    AccountCheckFlowsTest() {
        WriteTextFile(DefaultsFile(), "[Country Info]\nTotal Countries=3\nCountry0=United States\n"
                                      "Country1=United States\nPhoneDigits1=10\n"
                                      "Country2=Canada\nPhoneDigits2=10\n");
    }

    // The texts of a customer who passes, with one field replaced.
    struct Customer {
        // These defaults pass as they stand. The fax "[]" is the text an account has after Reset,
        // and it counts as no fax.
        std::string firstName = "Jane", lastName = "Doe", street = "1 Main", street2 = "",
                    city = "Town", state = "IL", zip = "62701", country = "United States",
                    email = "jane@example.com", workPhone = "5551234567", contactPhone = "",
                    fax = "[]";
        // The texts go in by position, so their order here has to stay that of CCustomerTexts. The
        // pointers reach into this object's strings and hold only while it lives unchanged, so the
        // tests pass the result straight into a call.
        CCustomerTexts Texts() const {
            return {firstName.c_str(), lastName.c_str(),  street.c_str(),       street2.c_str(),
                    city.c_str(),      state.c_str(),     zip.c_str(),          country.c_str(),
                    email.c_str(),     workPhone.c_str(), contactPhone.c_str(), fax.c_str()};
        }
    };

    // The field code and the one message shown (empty: none).
    std::pair<int, std::string> Check(const Customer& customer) {
        // The count taken before the call ties a message to this call; without it, a check that
        // says nothing would seem to repeat the last message of an earlier one. More than one new
        // question fails the test.
        const size_t before = Questions().size();
        const int code = m_account.CheckCustomerInfo(customer.Texts());
        EXPECT_LE(Questions().size(), before + 1);
        return {code, Questions().size() > before ? Questions().back().text.str() : ""};
    }

    static std::string Text(UINT id) { return GetWizardString(id); }

    CAccountData m_account;
};

TEST_F(AccountCheckFlowsTest, CustomerInfoNamesTheFirstBadField) {
    const std::string required = Text(WizardString::requiredFields);
    // Each row replaces one field through a pointer to member. An empty field gives requiredFields
    // and a malformed one its own message, while the code is the same for both: "1234" and "" both
    // give 8 for the zip. The second street line is optional, so its empty text serves as the row
    // that passes. A fax of two characters is let through and one of three is refused.
    const struct {
        const char* what;
        std::string Customer::*field;
        std::string value;
        int code;
        UINT message; // 0: none
    } cases[] = {
        {"all good", &Customer::street2, "", 0, 0},
        {"no country", &Customer::country, "", 1, WizardString::requiredFields},
        {"the placeholder entry", &Customer::country, "Mars", 1, WizardString::selectCountry},
        {"first name", &Customer::firstName, " ", 2, WizardString::requiredFields},
        {"last name", &Customer::lastName, "", 3, WizardString::requiredFields},
        {"street", &Customer::street, "", 4, WizardString::requiredFields},
        {"city", &Customer::city, "", 6, WizardString::requiredFields},
        {"one-letter state", &Customer::state, "I", 7, WizardString::stateFormat},
        {"four-digit zip", &Customer::zip, "1234", 8, WizardString::zipFormat},
        {"no zip", &Customer::zip, "", 8, WizardString::requiredFields},
        {"bad e-mail", &Customer::email, "jane@", 9, WizardString::emailNotInternet},
        {"no e-mail", &Customer::email, " ", 9, WizardString::requiredFields},
        {"no phone", &Customer::workPhone, "", 10, WizardString::requiredFields},
        {"short work phone", &Customer::workPhone, "12345678", 11, WizardString::workPhoneInvalid},
        {"short fax", &Customer::fax, "123", 12, WizardString::faxInvalid},
        {"two-character fax", &Customer::fax, "12", 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh customer for every row keeps the bad value of one row out of the next, so the
        // code found belongs to the field named there.
        Customer customer;
        customer.*c.field = c.value;
        const auto [code, message] = Check(customer);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(message, c.message ? Text(c.message) : "") << c.what;
    }

    // Outside the United States only emptiness counts for state and zip.
    Customer canadian;
    // In the table above a one-letter state gave 7 and a zip of four characters gave 8; for
    // Canada, texts just as short pass.
    canadian.country = "Canada";
    canadian.state = "B";
    canadian.zip = "K1A";
    EXPECT_EQ(Check(canadian).first, 0);
    // A short contact phone is tested before the work phone.
    Customer shortContact;
    // Code 10 also stands for a missing work phone, so the message is compared too. The work phone
    // "1" is bad as well, which shows which of the two is reported.
    shortContact.contactPhone = "12345678";
    shortContact.workPhone = "1";
    EXPECT_EQ(Check(shortContact), std::make_pair(10, Text(WizardString::homePhoneInvalid)));
}

TEST_F(AccountCheckFlowsTest, EmailValidFlagFollowsTheCheck) {
    Customer customer;
    customer.email = "";
    // Starting from 1 proves that the failed check clears the flag; the second check then has to
    // set it again.
    m_account.m_emailValid = 1;
    Check(customer);
    EXPECT_EQ(m_account.m_emailValid, 0);
    customer.email = "jane@example.com";
    Check(customer);
    EXPECT_EQ(m_account.m_emailValid, 1);
}

// A good address returns 0 and asks nothing. A malformed one is put to the customer: Cancel
// returns 9, the e-mail field's code in CheckCustomerInfo, and OK returns 0, so the address is
// kept as typed.
TEST_F(AccountCheckFlowsTest, ConfirmEmailAsksOnlyForAMalformedAddress) {
    Customer customer;
    EXPECT_EQ(m_account.ConfirmEmail(customer.Texts()), 0);
    EXPECT_TRUE(Questions().empty());
    customer.email = "not-an-address";
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    m_ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(m_account.ConfirmEmail(customer.Texts()), 9);
    m_ui.QueueAnswer(IDOK);
    EXPECT_EQ(m_account.ConfirmEmail(customer.Texts()), 0);
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[0].type, UINT(MB_OKCANCEL | MB_ICONERROR));
    EXPECT_EQ(Questions()[0].text.str(), Text(WizardString::emailConfirm));
}

// The pair has to match and then pass the password rules. The refused rows other than "abce"
// repeat the password exactly, so their message comes from the rule and not from a difference. Too
// short and too long share one message, though CheckPassword tells them apart as 4 and 6.
TEST_F(AccountCheckFlowsTest, PasswordPairs) {
    const struct {
        const char* password;
        const char* repeated;
        BOOL accepted;
        UINT message;
    } cases[] = {{"abcd", "abcd", TRUE, 0},
                 {"abcd", "abce", FALSE, WizardString::passwordsDiffer},
                 {"", "", FALSE, WizardString::enterPassword},
                 {"ab c", "ab c", FALSE, WizardString::passwordSpaces},
                 {"abc", "abc", FALSE, WizardString::passwordLength},
                 {"abcdefghijk", "abcdefghijk", FALSE, WizardString::passwordLength}};
    for (const auto& c : cases) {
        const size_t before = Questions().size();
        EXPECT_EQ(m_account.CheckPasswordPair(c.password, c.repeated), c.accepted);
        EXPECT_EQ(Questions().size() > before ? Questions().back().text.str() : "",
                  c.message ? Text(c.message) : "")
            << c.password;
    }
}

// The codes name the field: 1 type, 2 holder, 3 number, 4 expiry. Spaces inside the number are
// accepted. The same digits pass as type 0 and fail as type 1, so the number is judged against the
// card type. This flow reads the real clock, hence the year 2999 for a card that is still good.
TEST_F(AccountCheckFlowsTest, CardInfo) {
    const struct {
        int type;
        const char* holder;
        const char* number;
        const char* expiry;
        int code;
        std::string message;
    } cases[] = {
        {0, "JD", "4111 1111 1111 1111", "12/2999", 0, ""},
        {0, "", "4111111111111111", "12/2999", 2, Text(WizardString::cardDetailsMissing)},
        {0, "JD", "", "12/2999", 3, Text(WizardString::cardDetailsMissing)},
        {0, "JD", "4111111111111111", "", 4, Text(WizardString::cardExpiryMissing)},
        {4, "JD", "4111111111111111", "12/2999", 1, "2053"},
        {1, "JD", "4111111111111111", "12/2999", 3, Text(WizardString::cardNumberInvalid)},
        {0, "JD", "4111111111111111", "13/2999", 4, Text(WizardString::cardExpiryFormat)},
        {0, "JD", "4111111111111111", "1/2999", 4, Text(WizardString::cardExpiryFormat)},
        {0, "JD", "4111111111111111", "12/2001", 4, Text(WizardString::cardExpired)},
    };
    for (const auto& c : cases) {
        const size_t before = Questions().size();
        EXPECT_EQ(m_account.CheckCardInfo(c.type, c.holder, c.number, c.expiry), c.code)
            << c.number << " " << c.expiry;
        const std::string shown = Questions().size() > before ? Questions().back().text.str() : "";
        // A four-character entry is an error number to be found inside a longer message; other
        // entries have to equal the whole text. A new row whose full message has four characters
        // would be compared the wrong way.
        if (c.message.size() == 4)
            EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        else
            EXPECT_EQ(shown, c.message);
    }
}

} // namespace
