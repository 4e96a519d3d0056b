/*
 * Checks what the user typed for passwords, site names, customer details and payment cards. The
 * free functions that judge a text take a null pointer as empty and answer with a CheckResult
 * code, showing no message. The CAccountData methods run them field by field, show a message for
 * the first problem and stop there. CheckCustomerInfo and CheckCardInfo then return that field's
 * code, so the order of their tests decides which problem the user hears about first.
 * CheckCustomerInfo also loads the country list, whose matching entry sets the phone length.
 */
#include "hostwizard/AccountChecks.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool IsEmpty(const char* text) {
    return !text || !*text;
}
// Null counts as length 0, so a check that leaves on length 0 may index or search the text
// afterwards without a null test of its own.
size_t Length(const char* text) {
    return text ? std::strlen(text) : 0;
}

// Phone texts of two characters or fewer (the empty "[]" among them) are not measured.
bool IsShortPhone(const char* phone, int digits) {
    // The whole text is counted, punctuation included: with digits = 10, "555-1234" has 8
    // characters and is short, while "555-123-4567" has 12 and passes. A digit count of 0 or less
    // becomes 0, so no phone is short then.
    const size_t length = Length(phone);
    return length > 2 && length < size_t(digits > 0 ? digits : 0);
}

} // namespace

// Accepts 4 to 10 characters with no space. Length is judged first, so "a b" comes back as
// tooShort, not badFormat.
int CheckPassword(const char* text) {
    const size_t length = Length(text);
    if (length == 0)
        return CheckResult::empty;
    if (length < 4)
        return CheckResult::tooShort;
    if (length > 10)
        return CheckResult::tooLong;
    if (std::strchr(text, ' '))
        return CheckResult::badFormat;
    return CheckResult::acceptable;
}

// Accepts 1 to 63 letters, digits and hyphens with no hyphen at either end, which is the shape of
// a DNS label: "my-shop2" passes, "-shop" and "my shop" are badFormat.
int CheckSiteName(const char* text) {
    const size_t length = Length(text);
    if (length == 0)
        return CheckResult::empty;
    if (length > 63)
        return CheckResult::tooLong;
    for (size_t i = 0; i < length; ++i) {
        const char ch = text[i];
        if (!IsAsciiLetter(ch) && !IsDigit(ch) && ch != '-')
            return CheckResult::badFormat;
    }
    if (text[0] == '-' || text[length - 1] == '-')
        return CheckResult::badFormat;
    return CheckResult::acceptable;
}

// A text of exactly one space counts as empty too.
int CheckRequiredText(const char* text) {
    return IsEmpty(text) || std::strcmp(text, " ") == 0 ? CheckResult::empty
                                                        : CheckResult::acceptable;
}

int CheckStateCode(const char* text) {
    const size_t length = Length(text);
    if (length == 0)
        return CheckResult::empty;
    if (length == 1)
        return CheckResult::tooShort;
    for (size_t i = 0; i < length; ++i) {
        if (!IsAsciiLetter(text[i]))
            return CheckResult::badFormat;
    }
    return CheckResult::acceptable;
}

// Length comes before content, so "12a" is tooShort while "1234a" is badFormat.
int CheckZipCode(const char* text) {
    const size_t length = Length(text);
    if (length == 0)
        return CheckResult::empty;
    if (length < 5)
        return CheckResult::tooShort;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(text[i]))
            return CheckResult::badFormat;
    }
    return CheckResult::acceptable;
}

int CheckCardExpiryAt(const char* text, int currentYear, int currentMonth) {
    const size_t length = Length(text);
    if (length == 0)
        return CheckResult::empty;
    // Seven characters are what "MM/YYYY" takes; this test makes indexes 0 to 6 below valid to
    // read.
    if (length < 7)
        return CheckResult::tooShort;
    if (!IsDigit(text[0]) || !IsDigit(text[1]) || text[2] != '/')
        return CheckResult::badFormat;
    for (int i = 3; i < 7; ++i) {
        if (!IsDigit(text[i]))
            return CheckResult::badFormat;
    }
    const int month = (text[0] - '0') * 10 + (text[1] - '0');
    if (month < 1 || month > 12)
        return CheckResult::badFormat;
    int year = 0;
    for (int i = 3; i < 7; ++i)
        year = year * 10 + (text[i] - '0');
    // A card is good through the whole of its month: against June 2025, "06/2025" is acceptable
    // and "05/2025" is expired.
    if (year < currentYear || (year == currentYear && month < currentMonth))
        return CheckResult::expired;
    return CheckResult::acceptable;
}

void GetWizardToday(int& year, int& month) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    const char* given = std::getenv("QEL_WIZARD_TODAY");
    int givenYear = 0;
    int givenMonth = 0;
    // The override counts only as a whole, so it is read into its own variables first: "2024-13"
    // or "2024" leaves the local date in place.
    if (given && std::sscanf(given, "%4d-%2d", &givenYear, &givenMonth) == 2 && givenYear > 0 &&
        givenMonth >= 1 && givenMonth <= 12) {
        year = givenYear;
        month = givenMonth;
    }
}

int CheckCardExpiry(const char* text) {
    int year = 0;
    int month = 0;
    GetWizardToday(year, month);
    return CheckCardExpiryAt(text, year, month);
}

int CheckEmail(const char* text) {
    std::string address(text ? text : "");
    // npos here means null, empty or all blanks, and has to be ruled out before the substr call,
    // which needs a valid start.
    const size_t first = address.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return CheckResult::empty;
    address = address.substr(first, address.find_last_not_of(" \t\r\n\v\f") - first + 1);
    const size_t firstDot = address.find('.');
    const size_t lastDot = address.rfind('.');
    const size_t at = address.find('@');
    const bool acceptable =
        address.find(' ') == std::string::npos && firstDot != std::string::npos && firstDot != 0 &&
        lastDot != address.size() - 1 && at != std::string::npos &&
        address.find('@', at + 1) == std::string::npos && at != 0 && at != address.size() - 1;
    return acceptable ? CheckResult::acceptable : CheckResult::badFormat;
}

// The comparison runs first, with null read as empty, so two different entries are reported as
// different before either is measured. Once they match, checking one of them covers both.
BOOL CAccountData::CheckPasswordPair(const char* password, const char* repeated) {
    if (std::strcmp(password ? password : "", repeated ? repeated : "") != 0) {
        ShowMessageBoxId(WizardString::passwordsDiffer, MB_OK, 0);
        return FALSE;
    }
    switch (CheckPassword(password)) {
    case CheckResult::acceptable:
        return TRUE;
    case CheckResult::empty:
        ShowMessageBoxId(WizardString::enterPassword, MB_OK | MB_ICONERROR, 0);
        return FALSE;
    case CheckResult::badFormat:
        ShowMessageBoxId(WizardString::passwordSpaces, MB_OK | MB_ICONERROR, 0);
        return FALSE;
    default:
        ShowMessageBoxId(WizardString::passwordLength, MB_OK | MB_ICONERROR, 0);
        return FALSE;
    }
}

int CAccountData::CheckCustomerInfo(const CCustomerTexts& texts) {
    // Shows the message and hands the field code back, so each failed test below ends the method
    // in one statement.
    auto fail = [](UINT stringId, UINT icon, int code) {
        ShowMessageBoxId(stringId, MB_OK | icon, 0);
        return code;
    };
    if (IsEmpty(texts.country))
        return fail(WizardString::requiredFields, MB_ICONERROR, CustomerField::country);
    // The country comes before the other fields because its entry gives the phone length and its
    // name decides how state and ZIP are judged.
    LoadCountryInfo();
    const CCountryEntry* countryEntry = nullptr;
    // The search starts at 1, so entry 0 is never matched against the text.
    for (size_t n = 1; n < m_countries.size() && !countryEntry; ++n) {
        if (m_countries[n].name.Compare(texts.country) == 0)
            countryEntry = &m_countries[n];
    }
    if (!countryEntry)
        return fail(WizardString::selectCountry, MB_ICONERROR, CustomerField::country);

    const struct {
        const char* text;
        int code;
    } required[] = {{texts.firstName, CustomerField::firstName},
                    {texts.lastName, CustomerField::lastName},
                    {texts.street, CustomerField::street},
                    {texts.city, CustomerField::city}};
    for (const auto& field : required) {
        if (CheckRequiredText(field.text) == CheckResult::empty)
            return fail(WizardString::requiredFields, MB_ICONERROR, field.code);
    }

    // Only this country has fixed forms for state and ZIP; elsewhere any text that is not empty
    // will do.
    const bool unitedStates = std::strcmp(texts.country, "United States") == 0;
    if (unitedStates) {
        const int state = CheckStateCode(texts.state);
        if (state == CheckResult::empty)
            return fail(WizardString::requiredFields, MB_ICONERROR, CustomerField::state);
        if (state != CheckResult::acceptable)
            return fail(WizardString::stateFormat, MB_ICONERROR, CustomerField::state);
        const int zip = CheckZipCode(texts.zip);
        if (zip == CheckResult::empty)
            return fail(WizardString::requiredFields, MB_ICONERROR, CustomerField::zip);
        if (zip != CheckResult::acceptable)
            return fail(WizardString::zipFormat, MB_ICONERROR, CustomerField::zip);
    } else {
        if (IsEmpty(texts.state))
            return fail(WizardString::requiredFields, MB_ICONERROR, CustomerField::state);
        if (IsEmpty(texts.zip))
            return fail(WizardString::requiredFields, MB_ICONERROR, CustomerField::zip);
    }

    switch (CheckEmail(texts.email)) {
    case CheckResult::badFormat:
        return fail(WizardString::emailNotInternet, MB_ICONERROR, CustomerField::email);
    case CheckResult::empty:
        m_emailValid = 0;
        return fail(WizardString::requiredFields, MB_ICONERROR, CustomerField::email);
    default:
        m_emailValid = 1;
        break;
    }

    // One of the two phones is enough. When both are missing, the code points at the contact
    // phone.
    if (IsEmpty(texts.contactPhone) && IsEmpty(texts.workPhone))
        return fail(WizardString::requiredFields, 0, CustomerField::contactPhone);
    const int digits = countryEntry->phoneDigits;
    if (IsShortPhone(texts.contactPhone, digits))
        return fail(WizardString::homePhoneInvalid, 0, CustomerField::contactPhone);
    if (IsShortPhone(texts.workPhone, digits))
        return fail(WizardString::workPhoneInvalid, 0, CustomerField::workPhone);
    if (IsShortPhone(texts.fax, digits))
        return fail(WizardString::faxInvalid, 0, CustomerField::fax);
    return CustomerField::none;
}

// Lets the user keep an address that fails the format check: OK accepts it, Cancel sends back the
// email field. An empty address raises no question here and counts as none.
int CAccountData::ConfirmEmail(const CCustomerTexts& texts) {
    if (CheckEmail(texts.email) != CheckResult::badFormat)
        return CustomerField::none;
    const int answer = ShowMessageBoxId(WizardString::emailConfirm, MB_OKCANCEL | MB_ICONERROR, 0);
    return answer == IDCANCEL ? CustomerField::email : CustomerField::none;
}

int CAccountData::CheckCardInfo(int cardType, const char* holderName, const char* cardNumber,
                                const char* expiry) {
    if (IsEmpty(holderName)) {
        ShowMessageBoxId(WizardString::cardDetailsMissing, MB_OK, 0);
        return CardField::holderName;
    }
    if (IsEmpty(cardNumber)) {
        ShowMessageBoxId(WizardString::cardDetailsMissing, MB_OK, 0);
        return CardField::number;
    }
    if (IsEmpty(expiry)) {
        ShowMessageBoxId(WizardString::cardExpiryMissing, MB_OK | MB_ICONERROR, 0);
        return CardField::expiry;
    }
    if (cardType < CardType::visa || cardType > CardType::discover) {
        ShowApplicationError(kContinueOperation, kErrorCardType, 0, 0, 0);
        return CardField::type;
    }
    std::string digits;
    for (const char* p = cardNumber; *p; ++p) {
        if (IsDigit(*p))
            digits += *p;
    }
    // The digits alone are judged, so "12-34 56" is checked as "123456", and they have to yield
    // the very type the user chose.
    if (CheckCardNumber(digits.c_str()) != cardType) {
        ShowMessageBoxId(WizardString::cardNumberInvalid, MB_OK, 0);
        return CardField::number;
    }
    switch (CheckCardExpiry(expiry)) {
    case CheckResult::acceptable:
        return CardField::none;
    case CheckResult::empty:
        ShowMessageBoxId(WizardString::cardExpiryMissing, MB_OK | MB_ICONERROR, 0);
        break;
    case CheckResult::expired:
        ShowMessageBoxId(WizardString::cardExpired, MB_OK | MB_ICONERROR, 0);
        break;
    default:
        ShowMessageBoxId(WizardString::cardExpiryFormat, MB_OK | MB_ICONERROR, 0);
        break;
    }
    return CardField::expiry;
}
