// The numeric edit field's rules without its window: which typed characters
// pass, and whether a text reads as a number.
#pragma once

#include <string>

// Results of the number check.
inline constexpr int kNumberEmpty = 0;      // nothing, or only leading blanks and tabs
inline constexpr int kNumberIncomplete = 1; // a sign, point or exponent mark awaiting digits
inline constexpr int kNumberComplete = 2;
inline constexpr int kNumberInvalid = 3;

inline constexpr int kKeyBackspace = 8;

class CNumEditRules {
public:
    CNumEditRules(bool allowSign, bool allowDecimalPoint, bool allowExponent)
        : m_allowSign(allowSign), m_allowDecimalPoint(allowDecimalPoint),
          m_allowExponent(allowExponent) {}

    // The check of a text; also records whether it is a complete number.
    int CheckNumber(const std::string& text);

    // Whether a typed character is passed on to the field that holds `text`
    // with the selection from `selStart` to `selEnd` (either order; equal
    // ends are the caret). Backspace always passes; other characters pass
    // when their option allows them and the text they would make is not
    // invalid. Text pasted or set by the program is not filtered.
    bool OnChar(const std::string& text, int selStart, int selEnd, int key);

    bool IsValidNumber() const { return m_validNumber != 0; }

private:
    bool IsAllowed(int key) const;

    bool m_allowSign;
    bool m_allowDecimalPoint;
    bool m_allowExponent;
    int m_validNumber = 0;
    int m_validNumberCopy = 0;
};
