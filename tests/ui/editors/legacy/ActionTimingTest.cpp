// The action editor's Timing page over a working copy: each slider and box
// writes its own value only, typed values past a slider's end stay, Loop,
// the timing pair, follow-mouse motion, and the indeterminate values of a
// selection whose members differ.
#include "app/editors/legacy/action/ActionTiming.h"
#include "app/editors/legacy/action/ActionLists.h"
#include "document/QELDoc.h"
#include "model/components/QELAction.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The page's editor is driven directly on an action, so no sheet, window or scripted answers are
// needed.
class ActionTimingTest : public ModelTest {};

// Every case compares all five stored values, so a control that also writes a neighbour's value
// fails. Values a case does not touch keep the defaults: speed 1000, delay 0, repeat 1, duration
// 1000 and offset 0.
TEST_F(ActionTimingTest, EachStepChangesItsOwnValueAndTheSlidersFollow) {
    struct Case {
        const char* what;
        std::function<void(CActionTiming&)> steps;
        // The text shows the speed divided by 100, so "75" is 7500. The slider runs downwards as
        // 5000 - 10 * position: position 1000 gives -5000, shown as "-50".
        int32_t speed;
        // The delay slider has 0 at its bottom, position 1000. Moving it to 900 stores 1000, which
        // the text shows as "10".
        DWORD delay;
        // The repeat slider also runs downwards: position 95 stores 5 and position 99 stores 1.
        // Loop is kept as -1 in the same field.
        int32_t repeat;
        // The duration is typed in seconds and stored in milliseconds, so "150" becomes 150000.
        DWORD duration;
        // A fraction of one, shown in per cent. Slider position 75 is 25 from the bottom and
        // stores 0.25.
        float offset;
        std::function<bool(const ActionTimingShown&)> shown;
    } cases[] = {
        {"typed speed 75 pins the slider at the top",
         [](CActionTiming& t) { t.TypeText(kTimingSpeedText, "75"); }, 7500, 0, 1, 1000, 0,
         [](const ActionTimingShown& s) { return s.speedPosition == 0 && s.speed == "75"; }},
        {"another slider keeps a typed speed",
         [](CActionTiming& t) {
             // 7500 lies beyond the slider's top of 5000, so the thumb rests at 0. A move to the 0
             // it already shows must not write 5000 over the typed value.
             t.TypeText(kTimingSpeedText, "75");
             t.MoveSlider(kTimingSpeedSlider, 0);
             t.MoveSlider(kTimingDelaySlider, 900);
         },
         7500, 1000, 1, 1000, 0, [](const ActionTimingShown& s) { return s.delay == "10"; }},
        {"typed duration 150 survives the repeat slider",
         [](CActionTiming& t) {
             // The same rule for the duration: the slider is pinned at 0, and neither a move to 0
             // nor the repeat slider may replace 150000.
             t.TypeText(kTimingDurationText, "150");
             t.MoveSlider(kTimingDurationSlider, 0);
             t.MoveSlider(kTimingRepeatSlider, 95);
         },
         1000, 0, 5, 150000, 0, [](const ActionTimingShown& s) { return s.durationPosition == 0; }},
        {"loop on stores -1 at 99, off takes the slider", [](CActionTiming& t) { t.ClickLoop(); },
         1000, 0, -1, 1000, 0,
         [](const ActionTimingShown& s) { return s.repeatPosition == 99 && s.loop == 1; }},
        {"loop off again",
         [](CActionTiming& t) {
             // The first click stores -1 and leaves the repeat slider at 99. The second click
             // reads that position back, which gives 1 again.
             t.ClickLoop();
             t.ClickLoop();
         },
         1000, 0, 1, 1000, 0, [](const ActionTimingShown& s) { return s.loop == 0; }},
        {"no number reads 0", [](CActionTiming& t) { t.TypeText(kTimingDelayText, "abc"); }, 1000,
         0, 1, 1000, 0, [](const ActionTimingShown& s) { return s.delayPosition == 1000; }},
        {"negative offset and duration are 0, repeat -1 at least",
         [](CActionTiming& t) {
             t.TypeText(kTimingOffsetText, "-20");
             t.TypeText(kTimingDurationText, "-3");
             // -7 is raised to -1, and since -1 is how a loop is stored, the Loop box ends up
             // checked.
             t.TypeText(kTimingRepeatText, "-7");
         },
         1000, 0, -1, 0, 0,
         [](const ActionTimingShown& s) { return s.loop == 1 && s.offsetPosition == 100; }},
        {"offset slider in per cent",
         [](CActionTiming& t) { t.MoveSlider(kTimingOffsetSlider, 75); }, 1000, 0, 1, 1000, 0.25f,
         [](const ActionTimingShown& s) { return s.offset == "25"; }},
        {"speed slider at the bottom",
         [](CActionTiming& t) { t.MoveSlider(kTimingSpeedSlider, 1000); }, -5000, 0, 1, 1000, 0,
         [](const ActionTimingShown& s) { return s.speed == "-50"; }},
        {"by distance turns the duration group off",
         [](CActionTiming& t) { t.ClickTimedByDistance(); }, 1000, 0, 1, 1000, 0,
         [](const ActionTimingShown& s) { return s.radio == 1 && !s.durationGroupEnabled; }},
    };
    for (const Case& c : cases) {
        // The registry is emptied for each case, so the entry made next is the first again and the
        // edited action never takes that place.
        CQELMain::ResetModelForTests();
        new CQELAction(); // the working copy's place
        auto* action = new CQELAction();
        // Starting in seconds keeps the duration group available. The last case then has a choice
        // to change.
        action->SetOption(CQELAction::kTimedInSeconds);
        // The second argument tells whether a selection of several objects is edited, the third
        // whether there is an object at all.
        CActionTiming timing(action, false, true);
        timing.Load();
        c.steps(timing);
        EXPECT_EQ(action->GetSpeed(), c.speed) << c.what;
        EXPECT_EQ(action->GetDelay(), c.delay) << c.what;
        EXPECT_EQ(action->GetRepeatCount(), c.repeat) << c.what;
        EXPECT_EQ(action->GetPathTime(), c.duration) << c.what;
        EXPECT_FLOAT_EQ(action->GetOffset(), c.offset) << c.what;
        EXPECT_TRUE(c.shown(timing.Shown())) << c.what;
    }
}

TEST_F(ActionTimingTest, FollowingTheMouseIsTimedInSecondsAndDistanceIsOff) {
    auto* action = new CQELAction();
    // Added to the existing flags, so the action keeps its other default motion bits.
    action->SetMotionFlags(action->GetMotionFlags() | 0x10);
    CActionTiming timing(action, false, true);
    timing.Load();
    // Load does more than read: for this motion it writes the option and its mark into the action.
    // Radio 0 is the seconds choice and 1 the distance choice.
    EXPECT_TRUE(action->HasOption(CQELAction::kTimedInSeconds));
    EXPECT_EQ(action->GetTimingFlagMarks() & CQELAction::kTimedInSeconds,
              CQELAction::kTimedInSeconds);
    EXPECT_EQ(timing.Shown().radio, 0);
    EXPECT_FALSE(timing.Shown().distanceEnabled);
    // Without an object the duration group is off whatever the timing.
    CActionTiming alone(action, false, false);
    // The action is already timed in seconds by the first Load, so only the missing object can
    // turn the duration group off here.
    alone.Load();
    EXPECT_FALSE(alone.Shown().durationGroupEnabled);
}

TEST_F(ActionTimingTest, UnsharedValuesOfASelectionShowIndeterminateUntilEdited) {
    // The members' first settings without marks, then the one setting they
    // share marked: the speed.
    CQELAction first;
    // These values are copied into the working copy without marks. They are real numbers there,
    // and the page must still not show them.
    first.SetDelay(300);
    first.SetSpeed(1500);
    auto* working = new CQELAction();
    working->CopyAndClearMarks(first);
    // Setting a value marks its field, so after the marks were cleared the speed is the only
    // marked one. The assertion below guards that starting point for everything that follows.
    working->SetSpeed(2000);
    ASSERT_EQ(working->GetFieldMarks(), CQELAction::kMarkSpeed);
    CActionTiming timing(working, true, true);
    timing.Load();
    const ActionTimingShown& shown = timing.Shown();
    EXPECT_EQ(shown.speed, "20");
    EXPECT_EQ(shown.delay, "");
    EXPECT_EQ(shown.delayPosition, 1000) << "at the bottom";
    EXPECT_EQ(shown.repeat, "");
    // A check box shows 2 when its state is indeterminate, and -1 for the radio pair means that
    // neither button is chosen.
    EXPECT_EQ(shown.loop, 2);
    EXPECT_EQ(shown.radio, -1);
    EXPECT_EQ(shown.reverse, 2);
    // Position 300 is 5000 - 3000 = 2000. Moving one slider must not carry the others into the
    // action, or the hidden delay of 300 would turn into the displayed bottom value and gain a
    // mark.
    timing.MoveSlider(kTimingSpeedSlider, 300);
    EXPECT_EQ(working->GetSpeed(), 2000);
    EXPECT_EQ(working->GetDelay(), 300u) << "the speed slider changes the speed alone";
    EXPECT_EQ(working->GetFieldMarks(), CQELAction::kMarkSpeed);
    EXPECT_EQ(timing.Shown().delay, "");
}

TEST_F(ActionTimingTest, ANewActionIsTheDocumentsCurrentOne) {
    CQELDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    // Cleared first, so that the modified state checked below can only come from NewAction.
    document.SetModifiedFlag(FALSE);
    const int before = CQELAction::GetCount();
    CQELAction* action = document.NewAction();
    EXPECT_EQ(CQELAction::GetCount(), before + 1);
    EXPECT_EQ(document.GetCurrentAction(), action);
    // rfind with position 0 is a "starts with" test. The rest of the generated name is left open.
    EXPECT_EQ(std::string(action->GetName()).rfind("act", 0), 0u);
    EXPECT_TRUE(document.IsModified());
    document.SetCurrentAction(nullptr);
    EXPECT_EQ(document.GetCurrentAction(), nullptr);
}

} // namespace

namespace {

TEST_F(ActionTimingTest, TheActionListsHaveARowPerActionAndGrowWithTheRegistry) {
    new CQELAction(); // the default element
    EXPECT_TRUE(ActionListRows().empty()) << "only the default action draws nothing";
    auto* walk = new CQELAction();
    walk->SetName("walk");
    auto* path = new CQELObject();
    path->SetName("track");
    path->SetGeometry(new CQELRect(10, 10));
    auto* run = new CQELAction();
    run->SetName("run");
    // Entries 0 to 2 are the default, "walk" and "run", and this loop adds 27 more. That makes 30
    // in the registry and 29 rows, since the default has none.
    for (int i = 3; i < 30; ++i)
        new CQELAction();
    walk->SetObject(path);
    const std::vector<ActionListRow> rows = ActionListRows();
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[0].y, 10);
    EXPECT_STREQ(rows[0].name, "walk");
    EXPECT_STREQ(rows[0].pathObject, "track");
    // Rows are 18 apart and start at 10, so the second one lies at 28.
    EXPECT_EQ(rows[1].y, 28);
    EXPECT_STREQ(rows[1].name, "run");
    EXPECT_STREQ(rows[1].pathObject, "") << "no path object: the name alone";
    // The height counts the default action too: 30 * 18 = 540, although only 29 rows are drawn.
    EXPECT_EQ(ActionListHeight(), 540) << "30 actions";
}

} // namespace
