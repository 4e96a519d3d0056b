/*
 * Pins how an action turns a time into a value along its list of time and value entries, and how
 * edits reshape that list. A new action starts with entries at times 0 and 100, valued 0 and 1,
 * and the expected numbers build on that pair. Evaluation needs a repeat count, so those tests
 * start from ActionRepeating. The editing tests take a plain new action and compare lists through
 * Times, which shows shifted neighbours as well as the edited entry.
 */
#include "model/components/QELAction.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ComponentTest.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ActionCtrl Entry(int32_t time, float value) {
    ActionCtrl entry;
    entry.time = time;
    entry.value = value;
    return entry;
}

std::vector<int> Times(const CQELAction& action) {
    std::vector<int> times;
    for (int i = 0; i < action.GetControlCount(); ++i)
        times.push_back(action.GetControlTime(i));
    return times;
}

// A new action whose repeat count comes from a current-version record, the
// only way the model sets it; the curve keeps its two default entries.
CQELAction* ActionRepeating(int32_t repeatCount) {
    // The words follow the record's order: index, motion flags, path object, path percentage,
    // speed, delay, repeat count. The cast keeps the bits, so -1 travels as 0xFFFFFFFF.
    return ReadActionRecord({1, 0x1000000, 0, 100, 1000, 0, uint32_t(repeatCount)});
}

using ActionCurveTest = ModelTest;

TEST_F(ActionCurveTest, ValueAtFollowsThePlaysAndInterpolatesWithinACycle) {
    struct Case {
        int32_t repeatCount;
        int time;
        float expected;
    };
    // One play lasts 100, the time of the last entry. With two plays, 250 is past the end at 200
    // and holds 1.0, 150 wraps to 50 and gives 0.5, and 200 itself still wraps to 0. Endless play
    // takes 1025 to 25, hence 0.25.
    const Case cases[] = {
        {2, 250, 1.0f},                   // after both plays: the last value
        {2, 150, 0.5f},                   // second play, time 50
        {2, 200, 0.0f},                   // the end of the last play starts a cycle again
        {2, 0, 0.0f},                     // no time yet: the first value
        {2, -30, 0.0f},    {0, 50, 0.0f}, // no plays at all
        {-1, 1025, 0.25f},                // playing continuously
        {1, 75, 0.75f},
    };
    for (const Case& test : cases) {
        CQELAction* action = ActionRepeating(test.repeatCount);
        ASSERT_EQ(action->GetRepeatCount(), test.repeatCount);
        EXPECT_FLOAT_EQ(action->GetValueAt(test.time), test.expected)
            << "repeat " << test.repeatCount << " time " << test.time;
    }
}

TEST_F(ActionCurveTest, CursorFindsTheSegmentInEitherDirection) {
    CQELAction* action = ActionRepeating(-1);
    action->SetControl(1, Entry(10, 2.0f));
    action->AppendControl(Entry(20, 4.0f));
    action->AppendControl(Entry(40, 0.0f));

    // The list is now (0, 0), (10, 2), (20, 4), (40, 0), so 35 gives 4 - 4 * 15/20 = 1, and 45
    // wraps to 5. The times jump back and forth on one action, so a position kept from the
    // previous call must not affect the result.
    const std::pair<int, float> steps[] = {{35, 1.0f}, {5, 1.0f},  {15, 3.0f},
                                           {45, 1.0f}, {30, 2.0f}, {12, 2.4f}};
    for (const auto& [time, expected] : steps)
        EXPECT_FLOAT_EQ(action->GetValueAt(time), expected) << "time " << time;
}

TEST_F(ActionCurveTest, EqualTimesGiveTheEntryValueInsteadOfDividingByZero) {
    CQELAction* action = ActionRepeating(-1);
    action->SetControl(0, Entry(50, 3.0f));
    action->InsertControl(1, Entry(50, 4.0f));
    ASSERT_EQ(Times(*action), (std::vector<int>{50, 50, 100}));
    // Time 20 lies before the first entry, whose segment has no length.
    float value = action->GetValueAt(20);
    EXPECT_TRUE(std::isfinite(value));
    // 3.0 belongs to entry 0; 4.0 would mean that the second entry at time 50 was taken.
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(ActionCurveTest, EditsKeepTimesFromDecreasing) {
    CQELAction* action = new CQELAction();
    // Time 50 is below the last entry's 100, so the new entry is raised to 100.
    action->AppendControl(Entry(50, 0.5f));
    EXPECT_EQ(Times(*action), (std::vector<int>{0, 100, 100}));
    // A later time pushes its followers up instead: both entries at 100 become 120.
    action->SetControl(0, Entry(120, 0.0f));
    EXPECT_EQ(Times(*action), (std::vector<int>{120, 120, 120}));
    action->InsertControl(1, Entry(10, 0.0f));
    EXPECT_EQ(Times(*action), (std::vector<int>{120, 120, 120, 120}));
}

TEST_F(ActionCurveTest, PositionsOutsideTheListAreRefused) {
    CQELAction* action = new CQELAction();
    EXPECT_EQ(action->SetControl(2, Entry(5, 0.0f)), 0);
    EXPECT_EQ(action->SetControl(-1, Entry(5, 0.0f)), 0);
    // Position 2 equals the count and is refused as well; adding at the end takes AppendControl.
    EXPECT_EQ(action->InsertControl(2, Entry(5, 0.0f)), 0);
    EXPECT_EQ(action->InsertControlCopy(2), 0);
    EXPECT_EQ(action->GetControl(2), nullptr);
    EXPECT_EQ(action->GetControlTime(2), -1);
    EXPECT_EQ(action->GetControlTimeOrZero(2), 0);
    EXPECT_EQ(action->GetControlValue(-1), 0.0f);
    EXPECT_EQ(action->GetControlCount(), 2);
}

TEST_F(ActionCurveTest, CopiesRepeatTheirNeighbour) {
    CQELAction* action = new CQELAction();
    EXPECT_NE(action->InsertControlCopy(1), 0); // a copy of entry 0 before entry 1
    EXPECT_EQ(Times(*action), (std::vector<int>{0, 0, 100}));
    EXPECT_NE(action->InsertControlCopy(0), 0); // entry 0 copies itself
    EXPECT_EQ(Times(*action), (std::vector<int>{0, 0, 0, 100}));
    EXPECT_NE(action->AppendControlCopy(), 0);
    EXPECT_EQ(Times(*action), (std::vector<int>{0, 0, 0, 100, 100}));
    // The copy takes the value of the last entry along with its time.
    EXPECT_EQ(action->GetControlValue(4), 1.0f);
}

TEST_F(ActionCurveTest, RemovingNeedsThreeEntries) {
    CQELAction* action = new CQELAction();
    EXPECT_EQ(action->RemoveControl(0), 0);
    EXPECT_EQ(action->GetControlCount(), 2);
    action->AppendControl(Entry(200, 2.0f));
    EXPECT_NE(action->RemoveControl(1), 0);
    EXPECT_EQ(Times(*action), (std::vector<int>{0, 200}));
}

} // namespace
