// The name-and-address page's rules without a window: the state codes of
// its list, which control shows a failing field, the telephone masks of the
// country table and the way the summary writes a stored telephone.
#pragma once

#include "hostwizard/AccountData.h"
#include "platform/base/CString.h"

#include <array>
#include <vector>

namespace ContactRules {

// The page's controls.
namespace Control {
inline constexpr int country = 1101;
inline constexpr int firstName = 1012;
inline constexpr int lastName = 1013;
inline constexpr int email = 1149;
inline constexpr int phone = 1036;
inline constexpr int street = 1025;
inline constexpr int street2 = 1018;
inline constexpr int city = 1015;
inline constexpr int stateList = 1160;
inline constexpr int stateEdit = 1016;
inline constexpr int zip = 1017;
inline constexpr int fax = 1039;
} // namespace Control

// The United States' state and territory codes the state list offers.
inline constexpr size_t kStateCodeCount = 62;
const std::array<const char*, kStateCodeCount>& StateCodes();

inline constexpr const char* kUnitedStates = "United States";

// The control that shows the customer-field code of a failed check (0 for
// none). The United States' state is chosen from the list, so its code
// names the list there.
int ContactFieldControlId(int fieldCode, bool unitedStates);

// The index of the first country whose name begins with `text`, ignoring
// case; -1 when none does.
int FindCountryByPrefix(const std::vector<CCountryEntry>& countries, const char* text);

// The number put through a telephone mask: "N" copies the next character,
// "9" skips to the next digit and copies it, any other mask character is
// copied as it stands; the walk ends with the mask or with the number.
CString PutThroughPhoneMask(const char* mask, const char* number);

// The country's phone mask applied to a number; FALSE (and the text left
// as it is) when the index names no row of the table.
BOOL ApplyPhoneMask(const std::vector<CCountryEntry>& countries, int countryIndex,
                    const char* number, CString& out);

// A stored telephone for the summary: "None" without a number, else the
// masked number and "  Ext: " with the extension when there is one. The
// message "Unable to get phone format." when the country has no row.
CString FormatPhone(const std::vector<CCountryEntry>& countries, int countryIndex,
                    const char* stored);

// What a masked field keeps of a text under a mask: the characters that its
// input positions accept, in order, converted as the position says, up to
// as many as there are positions. An empty mask keeps the text.
CString FitToMask(const char* mask, const char* text);
// The number of input positions of a mask ("/" makes the next character a
// literal).
int CountMaskPositions(const char* mask);

// A free account gives no address: its record gets placeholder values that
// pass the contact checks of every country of the table.
void FillFreeAccountPlaceholders(CAccountData& account);

} // namespace ContactRules
