// The checks the wizard's pages run on what the user typed. Every validator
// answers on one scale.
#pragma once

namespace CheckResult {
inline constexpr int acceptable = 1;
inline constexpr int empty = 2;
inline constexpr int badFormat = 3;
inline constexpr int tooShort = 4;
inline constexpr int expired = 5;
inline constexpr int tooLong = 6;
} // namespace CheckResult

// Field codes of CAccountData::CheckCustomerInfo.
namespace CustomerField {
inline constexpr int none = 0;
inline constexpr int country = 1;
inline constexpr int firstName = 2;
inline constexpr int lastName = 3;
inline constexpr int street = 4;
inline constexpr int city = 6;
inline constexpr int state = 7;
inline constexpr int zip = 8;
inline constexpr int email = 9;
inline constexpr int contactPhone = 10;
inline constexpr int workPhone = 11;
inline constexpr int fax = 12;
} // namespace CustomerField

// Field codes of CAccountData::CheckCardInfo.
namespace CardField {
inline constexpr int none = 0;
inline constexpr int type = 1;
inline constexpr int holderName = 2;
inline constexpr int number = 3;
inline constexpr int expiry = 4;
} // namespace CardField

int CheckPassword(const char* text);
int CheckSiteName(const char* text);
int CheckRequiredText(const char* text);
int CheckStateCode(const char* text);
int CheckZipCode(const char* text);
// Today's year and month (1 to 12) as the card checks read them: the local
// date, or the date $QEL_WIZARD_TODAY gives as "YYYY-MM" (tests set it).
void GetWizardToday(int& year, int& month);
// Against today.
int CheckCardExpiry(const char* text);
// Against a given year and month (1 to 12).
int CheckCardExpiryAt(const char* text, int currentYear, int currentMonth);
int CheckEmail(const char* text);
