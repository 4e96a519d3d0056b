// The numeric edit field: typed characters against the text they would make,
// and the number check of texts the program sets.
#include "app/frame/NumEditRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Options {
    bool sign, point, exponent;
};
constexpr Options kAll = {true, true, true};
constexpr Options kDigitsOnly = {false, false, false};
constexpr Options kNoSign = {false, true, true};

// A key of -1 checks the text alone; `result` is then the check result,
// else 1 when the key passes and 0 when it is swallowed.
struct Case {
    Options options;
    const char* text;
    int selStart, selEnd;
    int key;
    int result;
    bool valid; // the recorded valid-number state after the row
};

TEST(NumEditRules, KeystrokesAndNumberChecks) {
    const Case cases[] = {
        // The number check of whole texts.
        {kAll, "-1.5e+3", 0, 0, -1, kNumberComplete, true},
        {kAll, "1e", 0, 0, -1, kNumberIncomplete, false},
        {kAll, "1e+", 0, 0, -1, kNumberIncomplete, false},
        {kAll, "1.", 0, 0, -1, kNumberComplete, true},
        {kAll, "-.", 0, 0, -1, kNumberComplete, true},
        {kAll, ".", 0, 0, -1, kNumberIncomplete, false},
        {kAll, ".5", 0, 0, -1, kNumberComplete, true},
        {kAll, "", 0, 0, -1, kNumberEmpty, false},
        {kAll, " \t", 0, 0, -1, kNumberEmpty, false},
        {kAll, "  42", 0, 0, -1, kNumberComplete, true},
        {kAll, "4 2", 0, 0, -1, kNumberInvalid, false},
        {kAll, "1.2.", 0, 0, -1, kNumberInvalid, false},
        {kAll, "1e5.", 0, 0, -1, kNumberInvalid, false},
        {kAll, "1e+-", 0, 0, -1, kNumberInvalid, false},
        {kAll, "--1", 0, 0, -1, kNumberInvalid, false},
        {kAll, "e5", 0, 0, -1, kNumberComplete, true},
        {kAll, "12a", 0, 0, -1, kNumberInvalid, false},
        // Typed characters.
        {kAll, "1.2", 3, 3, '.', 0, false},
        {kAll, "1.2", 3, 3, '5', 1, true},
        {kAll, "", 0, 0, '-', 1, false},
        {kAll, "", 0, 0, ' ', 0, false},
        {kAll, "12", 1, 1, ' ', 0, false},
        {kAll, "12", 2, 2, 'x', 0, false},
        {kAll, "1e", 2, 2, '+', 1, false},
        {kAll, "1e+", 3, 3, '3', 1, true},
        {kAll, "12", 0, 0, '-', 1, true},
        {kAll, "12", 1, 1, '-', 0, false},
        {kAll, "1e3", 2, 1, '7', 1, true}, // the selected "e" replaced, ends in either order
        {kAll, "1e3", 1, 2, '.', 1, true},
        {kAll, "5", 0, 9, '-', 1, false}, // a selection past the end stops at it
        {kNoSign, "", 0, 0, '-', 0, false},
        {kNoSign, "1", 1, 1, 'E', 1, false},
        {kDigitsOnly, "1", 1, 1, '.', 0, false},
        {kDigitsOnly, "1", 1, 1, 'e', 0, false},
        {kDigitsOnly, "1", 1, 1, '0', 1, true},
        // Backspace is never refused, not even when the rest would be invalid.
        {kAll, "1.2.3", 5, 5, kKeyBackspace, 1, false},
        {kDigitsOnly, "x", 1, 1, kKeyBackspace, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\" key " + std::to_string(c.key));
        CNumEditRules rules(c.options.sign, c.options.point, c.options.exponent);
        if (c.key < 0)
            EXPECT_EQ(rules.CheckNumber(c.text), c.result);
        else
            EXPECT_EQ(rules.OnChar(c.text, c.selStart, c.selEnd, c.key) ? 1 : 0, c.result);
        EXPECT_EQ(rules.IsValidNumber(), c.valid);
    }
}

} // namespace
