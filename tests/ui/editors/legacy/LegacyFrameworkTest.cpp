// The legacy sheets' shared rules: the page a sheet opens on and writes back
// as one table, the exchange's refusals, the held name, and the undo entry
// that an edit over a while records only when the object changed.
#include "app/editors/legacy/Exchange.h"
#include "app/editors/legacy/TabMemory.h"
#include "app/editors/legacy/WorkingCopy.h"
#include "document/DocUndo.h"
#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/FakeExchangeControls.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Adds nothing to its base, so each test builds the components and controls it needs itself.
class LegacyFrameworkTest : public ModelSettingsTest {};

// Every row opens on one of two pages and then closes, so 0 and 1 are the valid pages. A stored 2
// or -3 opens page 0. A given start of 5 also opens page 0, even with 1 stored, and ending there
// is written because 0 differs from 5.
TEST_F(LegacyFrameworkTest, TheTabRuleOpensAndWritesThePagesOfItsTable) {
    constexpr TabMemoryRule okAndCancel{kSettingShadeDlgTab, TabWrittenOn::kOkAndCancel};
    constexpr TabMemoryRule okOnly{kSettingActionDlgTab, TabWrittenOn::kOk};
    constexpr TabMemoryRule everyClose{kSettingEventDlgTab, TabWrittenOn::kEveryClose};
    // With these two flags a given start page no longer counts: start 0 with 1 stored opens page
    // 1, and ending on page 0 is written although it equals the given start.
    constexpr TabMemoryRule alwaysWritten{kSettingObjDlgTab, TabWrittenOn::kOkAndCancel, false,
                                          true};
    struct Case {
        const char* what;
        TabMemoryRule rule;
        // -1 gives no start page and lets the stored one decide. A page given here wins over the
        // stored one under the first three rules, and a sheet that ends on it writes nothing.
        int startPage;
        int stored; // -100: nothing stored
        SheetClosing closing;
        int endPage;
        int opened;
        int written; // -100: nothing written
    } cases[] = {
        {"stored page", okAndCancel, -1, 1, SheetClosing::kOk, 0, 1, 0},
        {"nothing stored", okAndCancel, -1, -100, SheetClosing::kOk, 1, 0, 1},
        {"stored past the pages", okAndCancel, -1, 2, SheetClosing::kCancel, 1, 0, 1},
        {"stored negative", okAndCancel, -1, -3, SheetClosing::kOk, 0, 0, 0},
        {"fixed start kept", okAndCancel, 0, 1, SheetClosing::kOk, 0, 0, -100},
        {"fixed start left", okAndCancel, 0, 1, SheetClosing::kOk, 1, 0, 1},
        {"start past the pages", okAndCancel, 5, 1, SheetClosing::kOk, 0, 0, 0},
        {"close box is no cancel", okAndCancel, -1, 1, SheetClosing::kCloseBox, 0, 1, -100},
        {"cancel not written", okOnly, -1, 1, SheetClosing::kCancel, 0, 1, -100},
        {"fixed start 2 kept", okOnly, 1, 0, SheetClosing::kOk, 1, 1, -100},
        {"close box written", everyClose, -1, 0, SheetClosing::kCloseBox, 1, 0, 1},
        {"start page ignored", alwaysWritten, 0, 1, SheetClosing::kCancel, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const AppSettingKey& key = AppKey(c.rule.key);
        WriteProfileInt(key.section, key.entry, c.stored == -100 ? 0 : c.stored);
        // A null string deletes the entry, so this row tests a missing value and not a stored 0.
        if (c.stored == -100)
            WriteProfileString(key.section, key.entry, nullptr);
        EXPECT_EQ(TabToOpen(c.rule, c.startPage, 2), c.opened) << c.what;
        // Plants a value that is no page, after the opening has been checked, so that an entry
        // left alone by RememberTab still reads -100.
        WriteProfileInt(key.section, key.entry, -100);
        RememberTab(c.rule, c.startPage, c.endPage, c.closing);
        // The default of 77 matches no row, so an entry that had been removed would fail here. The
        // cast keeps the comparison signed for -100.
        EXPECT_EQ(int(GetProfileInt(key.section, key.entry, 77)), c.written) << c.what;
    }
}

// Control 10 is parsed and then range-checked, and control 11 always fails afterwards. Text that
// is no integer, or is too large for 32 bits, leaves the variable at 7, while 101 is stored first
// and refused by the range check after that.
TEST_F(LegacyFrameworkTest, TheExchangeRefusesBadEntriesWithTheFirstRefusalKept) {
    struct Case {
        const char* typed;
        int low, high;
        bool refused;
        const char* message;
        int32_t value;
    } cases[] = {
        {" 42 ", 0, 100, false, "", 42},
        {"4x", 0, 100, true, kIntegerMessage, 7},
        {"", 0, 100, true, kIntegerMessage, 7},
        {"101", 0, 100, true, "Please enter an integer between 0 and 100.", 101},
        {"-5", -10, 10, false, "", -5},
        {"99999999999", 0, 100, true, kIntegerMessage, 7},
    };
    for (const Case& c : cases) {
        FakeControls controls;
        controls.texts[10] = c.typed;
        controls.texts[11] = "oops"; // a second bad entry: its refusal is not the one kept
        CDataExchange exchange(controls, true);
        int32_t value = 7, other = 0;
        exchange.Int(10, value);
        // Checks the variable, not the text. After a failed parse it still holds 7, which lies in
        // those rows' range of 0 to 100, and the parse's refusal stands.
        exchange.IntRange(10, value, c.low, c.high);
        exchange.Int(11, other);
        EXPECT_EQ(value, c.value) << c.typed;
        if (c.refused) {
            EXPECT_EQ(exchange.RefusedControl(), 10) << c.typed;
            EXPECT_STREQ(exchange.RefusalMessage(), c.message) << c.typed;
        } else {
            // With control 10 accepted, the refusal of control 11 becomes the first one and is the
            // one reported.
            EXPECT_EQ(exchange.RefusedControl(), 11) << c.typed;
        }
    }
}

// One exchange fills the controls from the variables, some controls are then changed by hand, and
// a second exchange reads them back.
TEST_F(LegacyFrameworkTest, TheExchangeMovesEveryKindBothWays) {
    FakeControls controls;
    int32_t number = -12;
    uint32_t positive = 40;
    double real = 2.5;
    CString text = "abcdef";
    int check = kCheckIndeterminate, radio = kNoRadioChosen, index = 3, slider = 250;
    uint32_t data = 0x12345678;
    {
        CDataExchange show(controls, false);
        show.Int(1, number);
        show.Unsigned(2, positive);
        show.Float(3, real);
        show.Text(4, text, 4);
        show.Check(5, check);
        show.Radio(6, 2, radio);
        show.ComboIndex(8, index);
        show.ComboData(9, data);
        show.Slider(10, slider);
    }
    EXPECT_EQ(controls.texts[1], "-12");
    EXPECT_EQ(controls.texts[2], "40");
    EXPECT_EQ(controls.texts[3], "2.5");
    EXPECT_EQ(controls.limits[4], 4);
    EXPECT_EQ(controls.checks[5], kCheckIndeterminate);
    EXPECT_EQ(controls.radios[6], kNoRadioChosen);
    controls.texts[2] = "-1";
    // Set straight into the fake control, past the limit of 4 it was given, so the saving exchange
    // has to cut the text itself: "a mu".
    controls.texts[4] = "a much longer text";
    controls.texts[3] = "1.25";
    controls.radios[6] = 1;
    CDataExchange save(controls, true);
    save.Float(3, real);
    save.Text(4, text, 4);
    save.Radio(6, 2, radio);
    save.Slider(10, slider);
    save.ComboData(9, data);
    // Comes after the accepted fields, so the refusal checked below can only be this one. The
    // variable keeps the 40 it had.
    save.Unsigned(2, positive);
    EXPECT_DOUBLE_EQ(real, 1.25);
    EXPECT_STREQ(text, "a mu");
    EXPECT_EQ(radio, 1);
    EXPECT_EQ(slider, 250);
    EXPECT_EQ(data, 0x12345678u);
    EXPECT_EQ(positive, 40u) << "a negative text is no unsigned value";
    EXPECT_EQ(save.RefusedControl(), 2);
    EXPECT_STREQ(save.RefusalMessage(), kUnsignedMessage);
}

// A clash makes Commit return false, leave the component's name alone and put the old name back
// into the held text. The clash check passes over the component being renamed.
TEST_F(LegacyFrameworkTest, AHeldNameIsWrittenAtCommitUnlessAnotherComponentHasIt) {
    new CQELAttribute; // the working copy
    auto* first = new CQELAttribute;
    first->SetName("first");
    auto* second = new CQELAttribute;
    second->SetName("second");
    // Has to exist before the first Commit, because the message about the clash is read back from
    // it.
    CScriptedUserInterface boxes;
    CHeldName name;
    name.Hold("second");
    EXPECT_FALSE(name.Commit(first, true, "first"));
    EXPECT_STREQ(first->GetName(), "first");
    EXPECT_STREQ(name.Text(), "first") << "the old name is shown again";
    ASSERT_EQ(boxes.Questions().size(), 1u);
    EXPECT_STREQ(boxes.Questions()[0].text, kNameInUseMessage);
    name.Hold("renamed");
    EXPECT_TRUE(name.Commit(first, true, "first"));
    EXPECT_STREQ(first->GetName(), "renamed");
    name.Hold("renamed");
    EXPECT_TRUE(name.Commit(first, true, "renamed")) << "its own name is no clash";
}

TEST_F(LegacyFrameworkTest, TheUndoWatchRecordsTheEarlierStateOnlyWhenTheObjectChanged) {
    new CQELObject;
    auto* object = new CQELObject;
    object->SetName("watched");
    // Clears the ring after the object is set up, so anything that can be undone later was
    // recorded by a watch.
    ResetUndoRing();
    CUndoChangeWatch unchanged;
    unchanged.Take(object);
    EXPECT_FALSE(unchanged.RecordIfChanged());
    EXPECT_FALSE(CanUndo());

    // A second watch, so the case with a change starts from its own Take and not from the one
    // above.
    CUndoChangeWatch watch;
    watch.Take(object);
    auto* shading = new CQELAttribute;
    // Changes nothing but the object's shading, which is enough for the watch to count the object
    // as changed.
    object->SetAttribute(shading);
    EXPECT_TRUE(watch.RecordIfChanged());
    // Recording ends the watch, so one Take gives one undo entry.
    EXPECT_FALSE(watch.IsWatching());
    ASSERT_TRUE(CanUndo());
    const CUndoEntry& entry = GetUndoEntry(GetUndoRingState().current);
    EXPECT_EQ(entry.object, object);
    EXPECT_EQ(entry.kind, kUndoObjectChanged);
    EXPECT_EQ(entry.snapshot.shading, nullptr) << "the state when the edit began";
}

} // namespace
