// The script library reads the numbers the writers put into a page's data
// block: the behaviour condition and action bits, the bits of an object's
// InitO flags word and an animation path's motion and timing flags. Each
// named bit constant of runtime/xucore.js must have the value of the C++
// constant the writers use, and every one of them is tied to one here, so
// that a bit changed on one side only fails this test.
#include "model/components/QELAction.h"
#include "model/components/QELEvent.h"
#include "model/object/ObjectScriptFlags.h"
#include "model/object/QELObject.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

// The value of a constant's initialiser: numbers (hexadecimal or decimal)
// joined by `*` and `|`, `*` binding tighter. Empty for anything else.
std::optional<uint64_t> Evaluate(const std::string& expression) {
    uint64_t result = 0;
    std::optional<uint64_t> product;
    size_t at = 0;
    auto skipSpaces = [&] {
        while (at < expression.size() && expression[at] == ' ')
            ++at;
    };
    while (true) {
        skipSpaces();
        size_t used = 0;
        uint64_t number = 0;
        try {
            number = std::stoull(expression.substr(at), &used, 0);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (used == 0)
            return std::nullopt;
        at += used;
        product = product ? *product * number : number;
        skipSpaces();
        if (at == expression.size())
            return result | *product;
        if (expression[at] == '|') {
            result |= *product;
            product.reset();
        } else if (expression[at] != '*') {
            return std::nullopt;
        }
        ++at;
    }
}

// Every `var XU_NAME = value;` (or `let`, `const`) of the script, by name; a value that is not
// a plain number expression is kept as missing, so that it fails the test.
std::map<std::string, std::optional<uint64_t>> ScriptConstants(const std::string& script) {
    std::map<std::string, std::optional<uint64_t>> constants;
    static const std::regex declaration(
        R"(\b(?:var|let|const)\s+(XU_[A-Z0-9_]+)\s*=\s*([^;\n]*);)");
    for (std::sregex_iterator it(script.begin(), script.end(), declaration), end; it != end; ++it)
        constants[(*it)[1]] = Evaluate((*it)[2]);
    return constants;
}

} // namespace

TEST(ScriptLibraryConstants, ExpressionsOfTheScriptEvaluateAsTheScriptDoes) {
    struct Case {
        const char* expression;
        std::optional<uint64_t> value;
    };
    const Case cases[] = {
        {"0x1", 0x1},
        {"0x80000000", 0x80000000},
        {"12", 12},
        {"0x100 * 8", 0x800},
        {"0x20 | 0x2000", 0x2020},
        {"0x1 | 0x2 * 4 | 0x10", 0x19},
        {"XU_AT_TIME | 0x2", std::nullopt},
        {"0x10 +1", std::nullopt},
        {"", std::nullopt},
        {"0x10 |", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c.expression), c.value) << c.expression;
}

TEST(ScriptLibraryConstants, EveryBitOfTheScriptHasTheValueOfTheWritersConstant) {
    const std::string script = ReadTextFile(QEL_SCRIPT_CORE_PATH);
    ASSERT_FALSE(script.empty()) << "cannot read " << QEL_SCRIPT_CORE_PATH;

    const std::map<std::string, uint64_t> writers = {
        // Behaviour conditions, trigger and reset alike.
        {"XU_AT_TIME", CQELEvent::kConditionAtTime},
        {"XU_MOUSE_BUTTON", CQELEvent::kConditionMouseButton},
        {"XU_MOUSE_OVER", CQELEvent::kConditionMouseOver},
        {"XU_KEY", CQELEvent::kConditionKey},
        {"XU_ENTERS", CQELEvent::kConditionObjectEnters},
        {"XU_LEAVES", CQELEvent::kConditionObjectLeaves},
        {"XU_VALUE_LESS", CQELEvent::kConditionValueLess},
        {"XU_VALUE_EQUAL", CQELEvent::kConditionValueEqual},
        {"XU_VALUE_GREATER", CQELEvent::kConditionValueGreater},
        {"XU_PATH_END", CQELEvent::kConditionPathEnd},
        {"XU_ALL_CONDITIONS", CQELEvent::kConditionAll},
        // Behaviour actions, triggered and reset states alike.
        {"XU_DO_ANIMATE", CQELEvent::kActionAnimate},
        {"XU_DO_MOTION", CQELEvent::kActionMotion},
        {"XU_DO_VISIBLE", CQELEvent::kActionVisible},
        {"XU_DO_SOUND", CQELEvent::kActionSound},
        {"XU_DO_TRIGGER", CQELEvent::kActionTriggerBehaviour},
        {"XU_DO_RESET", CQELEvent::kActionResetBehaviour},
        {"XU_DO_PAGE_LINK", CQELEvent::kActionOpenPage},
        {"XU_DO_ADDRESS_LINK", CQELEvent::kActionOpenLink},
        {"XU_DO_REARM", CQELEvent::kActionRearm},
        {"XU_DO_RESET_PATH", CQELEvent::kActionResetPath},
        // The InitO flags word.
        {"XU_STARTS_ACTIVE", kInitStartsActive},
        {"XU_SHOWN_WHILE_LOADING", kInitShownWhileLoading},
        {"XU_SHOWN_AFTER_LOADING", kInitShownAfterLoading},
        {"XU_SHOWN_ON_MOUSE_OVER", kInitShownOnMouseOver},
        {"XU_SHOWN_ON_MOUSE_LEAVE", kInitShownOnMouseLeave},
        {"XU_ONE_MOUSE_HIDE", kInitOneMouseHide},
        {"XU_TRIGGER_ON_PAGE", CQELObject::kTriggerOnPage * kInitTriggerBitsFactor},
        // An animation path's motion and timing flags.
        {"XU_FOLLOW_PATH", CQELAction::kFollowPathX | CQELAction::kFollowPathY},
        {"XU_TIMED_IN_SECONDS", CQELAction::kTimedInSeconds},
        {"XU_REVERSE_EACH_CYCLE", CQELAction::kReverseEachCycle},
        {"XU_ROTATION_PER_SECOND", CQELAction::kRotationPerSecond},
        {"XU_SCALING_PER_SECOND", CQELAction::kScalingPerSecond},
        {"XU_SHADING_PER_SECOND", CQELAction::kShadingPerSecond},
    };
    // The trigger settings the writer copies into the InitO word as a whole
    // (shifted with kTriggerOnPage) without naming them one by one: the
    // script's names must lie among the bits the writer moves.
    const char* const movedTriggerSettings[] = {
        "XU_SHOW_WHILE_OVER",    "XU_HIDE_WHILE_OVER",    "XU_ONCE",
        "XU_SHOW_WHILE_PRESSED", "XU_HIDE_WHILE_PRESSED", "XU_TRIGGER_TOO",
        "XU_ONLY_IF_VISIBLE",
    };
    // The motion kinds of one axis, read from the low byte of the motion
    // word, and the reversal bits beside the timing flags: the writers copy
    // both as stored.
    const char* const axisKinds[] = {"XU_KIND_OBJECT", "XU_KIND_LESS", "XU_KIND_MORE",
                                     "XU_KIND_MOUSE", "XU_KIND_PATH"};
    const char* const reversalBits[] = {"XU_ROTATION_REVERSES", "XU_SCALING_REVERSES",
                                        "XU_SHADING_REVERSES"};
    const uint64_t namedTimingBits = CQELAction::kTimedInSeconds | CQELAction::kReverseEachCycle |
                                     CQELAction::kRotationPerSecond |
                                     CQELAction::kScalingPerSecond | CQELAction::kShadingPerSecond;
    // Action bits and formula operators the writers copy as stored words
    // without naming them: the script's names must be single bits apart from
    // every named action bit, and distinct small operator codes.
    const char* const storedActionBits[] = {
        "XU_DO_SEND_VALUE",   "XU_DO_GET_VALUE",  "XU_DO_APPLY_VALUE",   "XU_DO_METAMORPH",
        "XU_DO_NEW_GEOMETRY", "XU_DO_NEW_ACTION", "XU_DO_NEW_BEHAVIOUR",
    };
    const uint64_t namedActionBits =
        CQELEvent::kActionAnimate | CQELEvent::kActionMotion | CQELEvent::kActionVisible |
        CQELEvent::kActionSound | CQELEvent::kActionTriggerBehaviour |
        CQELEvent::kActionResetBehaviour | CQELEvent::kActionOpenPage | CQELEvent::kActionOpenLink |
        CQELEvent::kActionRearm | CQELEvent::kActionResetPath;
    const char* const storedOperators[] = {"XU_REPLACE", "XU_ADD", "XU_SUBTRACT", "XU_MULTIPLY",
                                           "XU_DIVIDE"};
    uint64_t operatorsSeen = 0;
    const uint64_t movedBits =
        uint64_t(CQELObject::kTriggerSettings & kInitTriggerBitsMask) * kInitTriggerBitsFactor;

    const auto scriptConstants = ScriptConstants(script);
    ASSERT_FALSE(scriptConstants.empty()) << "no XU_ constants found";
    for (const auto& [name, value] : scriptConstants) {
        ASSERT_TRUE(value.has_value()) << name << " is not a plain number expression";
        const auto writer = writers.find(name);
        if (writer != writers.end()) {
            EXPECT_EQ(*value, writer->second) << std::hex << name;
            continue;
        }
        bool axisKind = false;
        for (const char* kind : axisKinds)
            axisKind = axisKind || name == kind;
        if (axisKind) {
            EXPECT_EQ(*value & ~uint64_t(CQELAction::kMotionByteX), 0u)
                << name << " lies outside an axis's byte";
            continue;
        }
        bool reversal = false;
        for (const char* bit : reversalBits)
            reversal = reversal || name == bit;
        if (reversal) {
            EXPECT_EQ(*value & namedTimingBits, 0u) << name << " overlaps a named timing flag";
            EXPECT_TRUE(*value != 0 && (*value & (*value - 1)) == 0) << name << " is a single bit";
            continue;
        }
        bool stored = false;
        for (const char* bit : storedActionBits)
            stored = stored || name == bit;
        if (stored) {
            EXPECT_EQ(*value & namedActionBits, 0u) << name << " overlaps a named action bit";
            EXPECT_TRUE(*value != 0 && (*value & (*value - 1)) == 0) << name << " is a single bit";
            continue;
        }
        bool isOperator = false;
        for (const char* code : storedOperators)
            isOperator = isOperator || name == code;
        if (isOperator) {
            ASSERT_LT(*value, 64u) << name;
            EXPECT_EQ(operatorsSeen & (uint64_t(1) << *value), 0u) << name << " repeats a code";
            operatorsSeen |= uint64_t(1) << *value;
            continue;
        }
        bool moved = false;
        for (const char* setting : movedTriggerSettings)
            moved = moved || name == setting;
        if (moved) {
            EXPECT_EQ(*value & ~movedBits, 0u) << std::hex << name << " = 0x" << *value
                                               << " lies outside the moved trigger settings";
            EXPECT_EQ(*value & (*value - 1), 0u) << name << " is a single bit";
            continue;
        }
        ADD_FAILURE() << name << " is tied to no constant of the writers";
    }
    for (const auto& [name, value] : writers)
        EXPECT_EQ(scriptConstants.count(name), 1u) << name << " is missing from the script";
    for (const char* setting : movedTriggerSettings)
        EXPECT_EQ(scriptConstants.count(setting), 1u) << setting << " is missing from the script";
}
