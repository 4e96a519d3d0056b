/*
 * Filters typing in a numeric field by testing the text each key would produce. A key must first
 * be of an allowed kind; the resulting text then runs through a small state machine that tells
 * empty, incomplete, complete and invalid numbers apart. Only invalid text blocks the key, and
 * each check also records whether the number is complete.
 */
#include "app/frame/NumEditRules.h"

#include <algorithm>

namespace {

// The part of the number being read. kExponentMark is the spot right after the e, where a sign or
// a digit may follow; kExponent takes digits only.
enum State { kStart, kInteger, kFraction, kExponentMark, kExponent };

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int CNumEditRules::CheckNumber(const std::string& text) {
    State state = kStart;
    int result = kNumberEmpty;
    // After each character of "-1.5e+3" the result is incomplete, complete, complete, complete,
    // incomplete, incomplete, complete. An invalid character ends the loop at once.
    for (size_t i = 0; i < text.size() && result != kNumberInvalid;) {
        const char c = text[i];
        const bool blank = c == ' ' || c == '\t';
        const bool sign = c == '+' || c == '-';
        const bool exponent = c == 'e' || c == 'E';
        bool consumed = true;
        switch (state) {
        case kStart:
            // Blanks are skipped only before the number; later states treat them as invalid.
            if (blank) {
            } else if (sign) {
                state = kInteger;
                result = kNumberIncomplete;
            } else if (IsDigit(c)) {
                state = kInteger;
                // The digit is left for kInteger to read again. That state consumes whatever it
                // reads, so the loop still advances; kExponentMark hands its digit to kExponent in
                // the same way.
                consumed = false;
            } else if (c == '.') {
                state = kFraction;
                result = kNumberIncomplete;
            } else if (exponent) {
                state = kExponentMark;
                result = kNumberIncomplete;
            } else {
                result = kNumberInvalid;
            }
            break;
        case kInteger:
            if (IsDigit(c)) {
                result = kNumberComplete;
            } else if (c == '.') {
                state = kFraction;
                result = kNumberComplete;
            } else if (exponent) {
                state = kExponentMark;
                result = kNumberIncomplete;
            } else {
                result = kNumberInvalid;
            }
            break;
        case kFraction:
            if (IsDigit(c)) {
                result = kNumberComplete;
            } else if (exponent) {
                state = kExponentMark;
                result = kNumberIncomplete;
            } else {
                result = kNumberInvalid;
            }
            break;
        case kExponentMark:
            if (sign) {
                state = kExponent;
                result = kNumberIncomplete;
            } else if (IsDigit(c)) {
                state = kExponent;
                consumed = false;
            } else {
                result = kNumberInvalid;
            }
            break;
        case kExponent:
            result = IsDigit(c) ? kNumberComplete : kNumberInvalid;
            break;
        }
        if (consumed)
            ++i;
    }
    m_validNumber = m_validNumberCopy = result == kNumberComplete ? 1 : 0;
    return result;
}

bool CNumEditRules::IsAllowed(int key) const {
    if (key >= '0' && key <= '9')
        return true;
    if (key == '+' || key == '-')
        return m_allowSign;
    if (key == '.')
        return m_allowDecimalPoint;
    if (key == 'e' || key == 'E')
        return m_allowExponent;
    // Blanks end here, so the leading blanks CheckNumber skips cannot be typed.
    return false;
}

bool CNumEditRules::OnChar(const std::string& text, int selStart, int selEnd, int key) {
    if (key == kKeyBackspace)
        return true;
    if (!IsAllowed(key))
        return false;
    const int length = int(text.size());
    // The selection may run backward or past the text. With "125", 1 to 2 selected and key 4, the
    // text tested is "145".
    int from = std::clamp(std::min(selStart, selEnd), 0, length);
    int to = std::clamp(std::max(selStart, selEnd), 0, length);
    std::string after = text.substr(0, size_t(from));
    after += char(key);
    after += text.substr(size_t(to));
    // Incomplete text must pass, or "-5" and "12e5" could not be typed one key at a time.
    return CheckNumber(after) != kNumberInvalid;
}
