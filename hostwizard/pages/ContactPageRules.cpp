/*
 * Holds the address page's decisions apart from its window: which control belongs to a failed
 * field, which country a typed prefix means, and how masks shape text. Two mask walks exist with
 * different rules. PutThroughPhoneMask writes a number out with the mask's literals, and serves
 * ApplyPhoneMask and FormatPhone; FitToMask keeps only the characters that the input positions
 * accept, using MaskPositions and AcceptAt. Country indexes are rows of the table the caller
 * passes in.
 */
#include "hostwizard/pages/ContactPageRules.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/WizardMessages.h"
#include "platform/ui/UserInterface.h"

#include <cctype>
#include <cstring>
#include <string>

namespace ContactRules {

namespace {

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool IsAsciiDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

constexpr char kMaskEscape = '/';

bool IsMaskLetter(char ch) {
    // strchr also finds the terminating zero of its string, so a zero character must be ruled out
    // first.
    return ch != 0 && std::strchr("9ANLUX", ch) != nullptr;
}

// The character a masked position keeps, or 0 when it refuses it.
char AcceptAt(char maskLetter, char ch) {
    // MaskPositions passes on only the letters of IsMaskLetter, so the default case is "X", which
    // takes any character.
    switch (maskLetter) {
    case '9':
        return IsAsciiDigit(ch) ? ch : 0;
    case 'A':
        return IsAsciiLetter(ch) ? ch : 0;
    case 'N':
        return IsAsciiLetter(ch) || IsAsciiDigit(ch) ? ch : 0;
    case 'L':
        return IsAsciiLetter(ch) ? char(std::tolower(static_cast<unsigned char>(ch))) : 0;
    case 'U':
        return IsAsciiLetter(ch) ? char(std::toupper(static_cast<unsigned char>(ch))) : 0;
    default:
        return ch;
    }
}

// The mask's input positions as their letters.
std::string MaskPositions(const char* mask) {
    std::string positions;
    for (const char* p = mask ? mask : ""; *p; ++p) {
        // The escaped character is skipped together with the slash, so "/A99" has two positions,
        // not three. A slash at the very end has nothing to escape and is ignored without stepping
        // past the terminator.
        if (*p == kMaskEscape) {
            if (p[1])
                ++p;
            continue;
        }
        if (IsMaskLetter(*p))
            positions += *p;
    }
    return positions;
}

} // namespace

const std::array<const char*, kStateCodeCount>& StateCodes() {
    // The codes are not in alphabetical order (AL comes before AK), so a search must not assume
    // sorting. The count in the array's type has to match the list: too few codes would leave null
    // pointers at the end.
    static const std::array<const char*, kStateCodeCount> codes = {
        "AL", "AK", "AS", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FM", "FL", "GA",
        "GU", "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MH", "MD", "MA",
        "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND",
        "MP", "OH", "OK", "OR", "PW", "PA", "PR", "RI", "SC", "SD", "TN", "TX", "UT",
        "VT", "VI", "VA", "WA", "WV", "WI", "WY", "AE", "AA", "AP"};
    return codes;
}

int ContactFieldControlId(int fieldCode, bool unitedStates) {
    switch (fieldCode) {
    // A check that names no field is sent to the country control too, while an unknown code gives
    // 0, which is no control.
    case CustomerField::none:
    case CustomerField::country:
        return Control::country;
    case CustomerField::firstName:
        return Control::firstName;
    case CustomerField::lastName:
        return Control::lastName;
    case CustomerField::street:
        return Control::street;
    case CustomerField::city:
        return Control::city;
    case CustomerField::state:
        return unitedStates ? Control::stateList : Control::stateEdit;
    case CustomerField::zip:
        return Control::zip;
    case CustomerField::email:
        return Control::email;
    case CustomerField::contactPhone:
        return Control::phone;
    case CustomerField::fax:
        return Control::fax;
    default:
        return 0;
    }
}

int FindCountryByPrefix(const std::vector<CCountryEntry>& countries, const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    for (size_t n = 0; n < countries.size(); ++n) {
        const CString& name = countries[n].name;
        if (size_t(name.GetLength()) < length)
            continue;
        // An empty or null text matches the first row, so -1 then means an empty table.
        if (length == 0 || strncasecmp(name, text, length) == 0)
            return int(n);
    }
    return -1;
}

// Under "(999) 999-9999" the number "202.555.0143" becomes "(202) 555-0143": each "9" passes over
// the dots. "N" here copies any character, unlike in AcceptAt, and a slash is not an escape but is
// copied. Without a mask the number is returned unchanged.
CString PutThroughPhoneMask(const char* mask, const char* number) {
    const std::string input = number ? number : "";
    if (!mask || !*mask)
        return CString(input.c_str());
    std::string out;
    size_t next = 0;
    for (const char* m = mask; *m; ++m) {
        if (*m == 'N') {
            if (next >= input.size())
                break;
            out += input[next++];
        } else if (*m == '9') {
            while (next < input.size() && !IsAsciiDigit(input[next]))
                ++next;
            if (next >= input.size())
                break;
            out += input[next++];
        } else {
            out += *m;
            // A literal skips the end test below, so literals ahead of the first position are
            // written even for an empty number.
            continue;
        }
        // Stopping as soon as the number is used up keeps later literals out: "123" under
        // "999-999" gives "123", not "123-".
        if (next >= input.size())
            break;
    }
    return CString(out.c_str());
}

BOOL ApplyPhoneMask(const std::vector<CCountryEntry>& countries, int countryIndex,
                    const char* number, CString& out) {
    if (countryIndex < 0 || size_t(countryIndex) >= countries.size()) {
        ShowMessageBox("Unable to get phone format.", MB_OK | MB_ICONERROR, 0);
        out = number ? number : "";
        return FALSE;
    }
    out = PutThroughPhoneMask(countries[size_t(countryIndex)].phoneMask, number);
    return TRUE;
}

CString FormatPhone(const std::vector<CCountryEntry>& countries, int countryIndex,
                    const char* stored) {
    CString number;
    CString extension;
    SplitBracketText(stored ? stored : "", number, extension);
    if (number.IsEmpty())
        return "None";
    CString text;
    // The result can be ignored because a failed call also fills the text, with the number as it
    // was stored.
    ApplyPhoneMask(countries, countryIndex, number, text);
    if (!extension.IsEmpty())
        text += CString("  Ext: ") + extension;
    return text;
}

CString FitToMask(const char* mask, const char* text) {
    if (!mask || !*mask)
        return CString(text ? text : "");
    const std::string positions = MaskPositions(mask);
    std::string kept;
    // The length of the kept text is also the index of the next position. A refused character is
    // dropped and the same position tries the next one, so "0A0A0A0A0" under "A9A 9A9" loses its
    // first 0 and gives "A0A0A0". The mask's literals are not part of the result.
    for (const char* p = text ? text : ""; *p && kept.size() < positions.size(); ++p) {
        if (const char ch = AcceptAt(positions[kept.size()], *p))
            kept += ch;
    }
    return CString(kept.c_str());
}

void FillFreeAccountPlaceholders(CAccountData& account) {
    account.m_street = "Free Account";
    account.m_street2.Empty();
    account.m_city = "Free Account";
    // A code of the state list, so that the United States find it there.
    account.m_state = "AA";
    // Digits and letters in turn: every country's postal mask keeps enough
    // of it (five digits for the United States, "A0A0A0" for Canada).
    account.m_zip = "0A0A0A0A0";
    // Longer than any country's shortest number; each mask keeps its digits.
    account.m_contactPhone = "000000000000000";
    account.m_fax = "[]";
}

int CountMaskPositions(const char* mask) {
    return int(MaskPositions(mask).size());
}

} // namespace ContactRules
