/*
 * Pins the change marks by which an action records which settings differ or were touched: one word
 * for plain fields, one for motion flags and one for timing flags. A working copy gathers marks by
 * comparing actions, and ApplyChanges then copies only the marked settings into another action.
 * Setters, and even some flag readers, leave marks too, so the accessor table checks the marks
 * before it reads a value back.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ComponentTest.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A new action whose speed and delay come from a current-version record, the
// only way the model sets them.
CQELAction* ActionWith(int32_t speed, uint32_t delay) {
    // Speed and delay are the fifth and sixth words. The path percentage of 100 and the repeat
    // count of 1 are those a new action has anyway.
    return ReadActionRecord({1, 0x1000000, 0, 100, uint32_t(speed), delay, 1});
}

using ActionMarksTest = ModelTest;

TEST_F(ActionMarksTest, MotionFlagsAreMarkedByGroupAndTimingFlagsBitByBit) {
    CQELAction* action = new CQELAction();
    action->SetMotionFlags(0x1000001);
    action->SetTimingFlags(0x800);

    // The flags differ by 0x43000100. Bit 0x40000000 is marked alone, 0x3000000 widens to its
    // group 0xF000000 and 0x100 to 0xFF00, while the low byte is 0x01 on both sides and stays
    // unmarked.
    EXPECT_TRUE(action->MarkMotionFlagChanges(0x42000101));
    EXPECT_EQ(action->GetMotionFlagMarks(), 0x4F00FF00u);
    // Bit 0x1 is no timing option; only the options are marked.
    EXPECT_TRUE(action->MarkTimingFlagChanges(0x1001));
    EXPECT_EQ(action->GetTimingFlagMarks(), 0x1800u);
    // This differs from 0x800 in bit 0x1 alone, so the answer is false even though the call before
    // found changes.
    EXPECT_FALSE(action->MarkTimingFlagChanges(0x801));
}

TEST_F(ActionMarksTest, MarkChangesMarksEachDifferingSetting) {
    CQELAttribute* shading = new CQELAttribute();
    CQELAction* action = ActionWith(500, 7);
    CQELAction* other = ActionWith(500, 9);
    other->SetAttribute(shading);
    CQELAction* same = ActionWith(500, 7);
    ASSERT_NE(same, action);

    CQELAction probe(action);
    // The probe must start with the settings of action and no marks, or the zero expected below
    // would not show what MarkChanges found.
    probe.CopyAndClearMarks(*action);
    EXPECT_FALSE(probe.MarkChanges(*same));
    EXPECT_EQ(probe.GetFieldMarks(), 0u);
    EXPECT_TRUE(probe.MarkChanges(*other));
    // 0x80000 is the delay, 7 against 9, and 0x4000 the shading; the equal speed of 500 adds
    // nothing.
    EXPECT_EQ(probe.GetFieldMarks(), 0x80000u | 0x4000u);
    EXPECT_EQ(probe.GetMotionFlagMarks(), 0u);
}

TEST_F(ActionMarksTest, ApplyingCopiesExactlyWhatTheWorkingCopyMarked) {
    CQELAttribute* kept = new CQELAttribute();
    CQELAction* first = ActionWith(500, 0);
    first->SetMotionFlags(0x1000004);
    CQELAction* second = ActionWith(1000, 0);
    second->SetMotionFlags(0x1000008);
    CQELAction working(first);
    // The working copy holds the values of first and marks where second differs: the speed, and
    // the low byte of the motion flags, where 0x04 meets 0x08.
    working.CopyAndMarkChanges(*first, *second);
    ASSERT_EQ(working.GetFieldMarks(), 0x40000u);
    ASSERT_EQ(working.GetMotionFlagMarks(), 0xFFu);

    CQELAction* member = ActionWith(1000, 30);
    member->SetMotionFlags(0x2001010);
    member->SetTimingFlags(0x800);
    member->SetAttribute(kept);
    member->ApplyChanges(working);

    EXPECT_EQ(member->GetSpeed(), 500);
    // Only the marked byte changes: 0x2001010 keeps 0x2001000 and takes 0x04 from the working
    // copy. The delay below stays 30, since it is unmarked, although the working copy holds 0.
    EXPECT_EQ(member->GetMotionFlags(), 0x2001004u);
    EXPECT_EQ(member->GetDelay(), 30u);
    EXPECT_EQ(member->GetTimingFlags(), 0x800u);
    EXPECT_EQ(member->GetAttribute(), kept);
    // The working copy's marks stay with it.
    EXPECT_EQ(member->GetFieldMarks(), 0x4000u);
}

TEST_F(ActionMarksTest, InvertedMarksApplyEverySetting) {
    CQELAttribute* shading = new CQELAttribute();
    CQELAction* source = ActionWith(250, 4);
    source->SetMotionFlags(0x80000000);
    source->SetTimingFlags(0x400);
    source->SetAttribute(shading);
    CQELAction working(source);
    working.CopyAndClearMarks(*source);
    // Inverting needs the cleared marks from the line above: zero turns into all ones, so each
    // setting is copied whatever its value.
    working.InvertChangeMarks();
    EXPECT_EQ(working.GetFieldMarks(), 0xFFFFFFFFu);

    CQELAction* member = new CQELAction();
    member->ApplyChanges(working);
    EXPECT_EQ(member->GetSpeed(), 250);
    EXPECT_EQ(member->GetDelay(), 4u);
    // The whole word is replaced, so the 0x1000000 a new action starts with is gone.
    EXPECT_EQ(member->GetMotionFlags(), 0x80000000u);
    EXPECT_EQ(member->GetTimingFlags(), 0x400u);
    EXPECT_EQ(member->GetAttribute(), shading);
    EXPECT_STRNE(member->GetName(), working.GetName());
}

} // namespace

namespace {

// The editors' accessors, each from a new action: what it leaves in the
// setting and in the three change words.
TEST_F(ActionMarksTest, TheEditorsAccessorsMarkWhatTheyTouch) {
    struct Case {
        const char* what;
        void (*step)(CQELAction& action);
        // A mark does not always mean a difference: setting the speed to its old value marks
        // nothing, but setting the duration to its present 1000 does.
        DWORD fieldMarks;
        // Reading can mark as well: UsesLeftImage leaves 0x10000000 here while the flags stay
        // 0x1000000. Setting start mode 0x4000000 marks its whole group, 0xF000000.
        DWORD motionMarks;
        DWORD timingMarks;
        int64_t (*value)(CQELAction& action);
        // Signed and 64 bits wide, so that -1 and an unsigned flag word both fit unchanged. A
        // duration of 1.9999 s is cut to 1999, not rounded to 2000, and -2 s becomes 0.
        int64_t expected;
    } cases[] = {
        {"equal speed", [](CQELAction& a) { a.SetSpeed(a.GetSpeed()); }, 0, 0, 0,
         [](CQELAction& a) -> int64_t { return a.GetSpeed(); }, 1000},
        {"new speed", [](CQELAction& a) { a.SetSpeed(7500); }, CQELAction::kMarkSpeed, 0, 0,
         [](CQELAction& a) -> int64_t { return a.GetSpeed(); }, 7500},
        {"duration 1.9999 s", [](CQELAction& a) { a.SetDurationSeconds(1.9999f); },
         CQELAction::kMarkPathTime, 0, 0, [](CQELAction& a) -> int64_t { return a.GetPathTime(); },
         1999},
        {"the same duration", [](CQELAction& a) { a.SetDurationSeconds(1.0f); },
         CQELAction::kMarkPathTime, 0, 0, [](CQELAction& a) -> int64_t { return a.GetPathTime(); },
         1000},
        {"negative duration", [](CQELAction& a) { a.SetDurationSeconds(-2.0f); },
         CQELAction::kMarkPathTime, 0, 0, [](CQELAction& a) -> int64_t { return a.GetPathTime(); },
         0},
        {"repeat -1", [](CQELAction& a) { a.SetRepeatCount(-1); }, CQELAction::kMarkRepeatCount, 0,
         0, [](CQELAction& a) -> int64_t { return a.GetRepeatCount(); }, -1},
        {"reading the left image bit", [](CQELAction& a) { EXPECT_FALSE(a.UsesLeftImage()); }, 0,
         0x10000000, 0, [](CQELAction& a) -> int64_t { return a.GetMotionFlags(); }, 0x1000000},
        {"reading the down image bit", [](CQELAction& a) { a.UsesDownImage(); }, 0, 0x80000000, 0,
         [](CQELAction& a) -> int64_t { return a.GetMotionFlags(); }, 0x1000000},
        {"clearing a clear option", [](CQELAction& a) { a.ClearOption(0x800); }, 0, 0, 0x800,
         [](CQELAction& a) -> int64_t { return a.GetTimingFlags(); }, 0},
        {"setting an option", [](CQELAction& a) { a.SetOption(0x400 | 0x1000); }, 0, 0, 0x1400,
         [](CQELAction& a) -> int64_t { return a.HasOption(0x1000); }, 1},
        {"start mode 4", [](CQELAction& a) { a.SetStartMode(0x4000000); }, 0, 0xF000000, 0,
         [](CQELAction& a) -> int64_t { return a.GetMotionFlags(); }, 0x4000000},
    };
    for (const Case& c : cases) {
        CQELMain::ResetModelForTests();
        auto* action = new CQELAction();
        c.step(*action);
        // The marks are compared before c.value runs, because a getter may leave marks of its own.
        EXPECT_EQ(action->GetFieldMarks(), c.fieldMarks) << c.what;
        EXPECT_EQ(action->GetMotionFlagMarks(), c.motionMarks) << c.what;
        EXPECT_EQ(action->GetTimingFlagMarks(), c.timingMarks) << c.what;
        EXPECT_EQ(bool(action->HasChanges()), c.fieldMarks || c.motionMarks || c.timingMarks)
            << c.what;
        EXPECT_EQ(c.value(*action), c.expected) << c.what;
    }
}

TEST_F(ActionMarksTest, NamesAtAnIndexAreASpaceOutsideTheRegistry) {
    auto* action = new CQELAction();
    action->SetName("walk");
    auto* shading = new CQELAttribute();
    shading->SetName("fill");
    EXPECT_STREQ(CQELAction::GetNameAt(action->GetRegistryIndex()), "walk");
    EXPECT_STREQ(CQELAction::GetNameAt(-1), " ");
    // The count is the first index past the end, so this and -1 cover both sides of the range.
    EXPECT_STREQ(CQELAction::GetNameAt(CQELAction::GetCount()), " ");
    EXPECT_STREQ(CQELAttribute::GetNameAt(shading->GetRegistryIndex()), "fill");
    EXPECT_STREQ(CQELAttribute::GetNameAt(CQELAttribute::GetCount()), " ");
}

} // namespace
