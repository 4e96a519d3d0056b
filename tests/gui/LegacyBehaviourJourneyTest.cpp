// The behaviour editor and the mouse trigger effect reached as their user
// reaches them: `qel-legacy behaviour` and `qel-legacy effect` start the
// program's core on a project built here, open the editor over the hidden
// main window and click, type and choose what each case's script says; the
// saved project is then read back through `qeltool dump`.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/components/QELEvent.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>
#include <string>
#include <vector>

namespace gui {
namespace {

// Runs the behaviour editor and the effect dialog in a child process on a project with two boxes
// and checks the project it saves. Each case sends a script through Harness, which always works on
// object 1 and leaves the path of the saved file in m_saved. Record then cuts one record out of
// the dumped text, and Field and TextField read a number or a string from it. Further options,
// such as the starting page or a file of answers, go in through the last argument of Harness.
class LegacyBehaviourJourneyTest : public GuiAppTest {
protected:
    // Two boxes, "Button" (object 1) with a behaviour that does nothing yet
    // and "Picture" (object 2) with none.
    std::string Fixture() {
        return SaveOnePageProject("behaviours.qel", RECT{0, 0, 500, 300}, [](CQELScene* page) {
            CQELObject* button = AddBoxObject(page, RECT{40, 80, 140, 160}, RGB(40, 120, 200));
            button->SetName("Button");
            auto* behaviour = new CQELEvent();
            // Both sets of actions start empty, so the cases can compare the saved flags for
            // equality and notice a bit they did not ask for.
            behaviour->SetTriggeredActions(0);
            behaviour->SetResetActions(0);
            button->SetEvent(behaviour);
            CQELObject* picture = AddBoxObject(page, RECT{240, 80, 340, 160}, RGB(200, 80, 40));
            picture->SetName("Picture");
        });
    }
    ProcessRun Harness(const char* editor, const std::string& project,
                       const std::vector<std::string>& script,
                       const std::vector<std::string>& more = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        // Closed before the program starts, since the stream lives on through the call and could
        // still hold lines in its buffer.
        file.close();
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> arguments{QEL_LEGACY_PATH, editor,     project,
                                           "--script",      scriptPath, "--save",
                                           m_saved,         "--object", "1"};
        // The extra options go after the fixed ones.
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProcess(arguments);
    }
    // The text from `key` to the end of the record it opens, in the
    // `index`th record of the list `list`.
    static std::string Record(const std::string& dump, const std::string& list, int index) {
        size_t at = dump.find("\"" + list + "\":[");
        // The first step finds record 0, so index 1 takes two. A missing list or record leaves
        // npos, which ends the loop and gives an empty string.
        for (int i = 0; i <= index && at != std::string::npos; ++i)
            at = dump.find("{\"name\"", at + 1);
        if (at == std::string::npos)
            return std::string();
        // The last record has no successor; the inner search then gives npos and substr cuts at
        // the end of the text.
        return dump.substr(at, dump.find("{\"name\"", at + 1) - at);
    }
    static long long Field(const std::string& record, const std::string& key) {
        const size_t at = record.find("\"" + key + "\":");
        // -999999 stands for a missing key, so it cannot be mistaken for 0 or for the -1 that
        // means no reference.
        return at == std::string::npos ? -999999 : std::atoll(record.c_str() + at + key.size() + 3);
    }
    static std::string TextField(const std::string& record, const std::string& key) {
        const size_t at = record.find("\"" + key + "\":\"");
        // A word in brackets tells a missing key from a text that is present but empty.
        if (at == std::string::npos)
            return "(none)";
        // The 4 covers two quotes, the colon and the value's opening quote: for name, 4 + 4 = 8
        // characters. The value ends at the next quote, so it must not hold one itself.
        const size_t from = at + key.size() + 4;
        return record.substr(from, record.find('"', from) - from);
    }

    // Set by Harness, overwritten by the next run in the same case.
    std::string m_saved;
};

// Triggers: Mouse Over and "=", value 5; Actions: Visible; Links: URL Link
// with a typed address, the box left for the radio again.
const std::vector<std::string> kEdits = {
    "wait 300",   "click 1244", "click 1236", "type 1234 5",
    "wait 200",   "page 4",     "wait 300",   "click 1250",
    "page 3",     "wait 300",   "click 1518", "type 1272 http://example.org/a",
    "click 1518", "wait 200",
};

TEST_F(LegacyBehaviourJourneyTest, TriggerActionAndLinkEditsAreSavedByOk) {
    const std::string project = Fixture();
    // A copy, because the Cancel case uses the same edits with another ending.
    std::vector<std::string> script = kEdits;
    script.push_back("ok");
    // The shared edits begin with clicks on the Triggers page without a page command, so the sheet
    // has to open on page 1.
    const ProcessRun run = Harness("behaviour", project, script, {"--page", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string behaviour = Record(DumpOfProject(m_saved), "behaviours", 1);
    const size_t trigger = behaviour.find("\"triggerCondition\":");
    ASSERT_NE(trigger, std::string::npos) << behaviour;
    // Cut from the key to the first closing brace, so that flags and value are read from the
    // trigger condition and not from a field of the same name elsewhere in the record.
    const std::string condition = behaviour.substr(trigger, behaviour.find('}', trigger) - trigger);
    // Compared whole, not masked: exactly the two clicked conditions may be set.
    EXPECT_EQ(Field(condition, "flags"),
              CQELEvent::kConditionMouseOver | CQELEvent::kConditionValueEqual);
    EXPECT_EQ(Field(condition, "value"), 5);
    EXPECT_EQ(Field(behaviour, "triggeredActions"),
              CQELEvent::kActionVisible | CQELEvent::kActionOpenLink);
    // Still the 0 of the fixture; edits to the triggered actions must not spill over into the
    // reset ones.
    EXPECT_EQ(Field(behaviour, "resetActions"), 0);
    EXPECT_EQ(TextField(behaviour, "linkText"), "http://example.org/a");
}

TEST_F(LegacyBehaviourJourneyTest, CancelAfterTheSameEditsLeavesTheProjectAsItWas) {
    const std::string project = Fixture();
    std::vector<std::string> script = kEdits;
    script.push_back("cancel");
    const ProcessRun run = Harness("behaviour", project, script, {"--page", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    // Any edit that reached the model before Cancel would show as a difference between the dumps.
    EXPECT_TRUE(DumpOfProject(m_saved) == DumpOfProject(project));
}

TEST_F(LegacyBehaviourJourneyTest, AnEffectAppliedShowsThePictureOverTheButton) {
    const std::string project = Fixture();
    // The display list: "[select object]", "Button", "Picture".
    const ProcessRun run =
        Harness("effect", project,
                {"wait 300", "choose 1816 2", "wait 200", "click 2528", "wait 200", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string dump = DumpOfProject(m_saved);
    const std::string button = Record(dump, "objects", 1);
    // The mask keeps bits 9, 10 and 13 to 17 of the flags, and of these just 9 and 15 may be set.
    // The script ends in cancel, so what is saved comes from the click on 2528, which applies the
    // effect at once.
    EXPECT_EQ(Field(button, "behaviourFlags") & 0x3E600, 0x8200) << button;
    EXPECT_EQ(Field(button, "referencedObject"), 2);
    // -1 means no reference: the effect is stored at the button, and the picture does not point
    // back.
    EXPECT_EQ(Field(Record(dump, "objects", 2), "referencedObject"), -1);
}

TEST_F(LegacyBehaviourJourneyTest, ATypedNameAndCreateKeepTheNameAndAddABehaviour) {
    const std::string project = Fixture();
    const std::string answers = m_world->Path("answers.txt");
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before the program reads it.
    std::ofstream(answers) << "yes\n";
    const ProcessRun run =
        Harness("behaviour", project,
                {"wait 300", "type 1449 Hopper", "wait 200", "click 1273", "wait 300", "ok"},
                {"--page", "0", "--answers", answers});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: Create a new Behavior?"), std::string::npos) << run.output;
    const std::string dump = DumpOfProject(m_saved);
    // The typed name is kept although no ok came between typing it and creating the new behaviour.
    EXPECT_EQ(TextField(Record(dump, "behaviours", 1), "name"), "Hopper");
    EXPECT_NE(Record(dump, "behaviours", 2), "") << "the new behaviour";
    // The object still refers to record 1, the behaviour it had, not to the new record 2.
    EXPECT_EQ(Field(Record(dump, "objects", 1), "behaviour"), 1) << "not attached to the new one";
}

TEST_F(LegacyBehaviourJourneyTest, AnIncludedObjectIsTheMetamorphsTarget) {
    const std::string project = Fixture();
    // The pick list holds Button and Picture in object order.
    const ProcessRun run = Harness(
        "behaviour", project,
        {"page 6", "wait 300", "click 1569", "choose 1539 1", "click 1225", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string behaviour = Record(DumpOfProject(m_saved), "behaviours", 1);
    // The closing bracket belongs to the search: object 2, the picture, has to be the only target.
    // It is entry 1 here because this list counts from 0 and has no leading line such as the
    // display list's.
    EXPECT_NE(behaviour.find("\"targets\":[2]"), std::string::npos) << behaviour;
    // Including a target is enough to set the metamorph action, and no other action comes with it.
    EXPECT_EQ(Field(behaviour, "triggeredActions"), CQELEvent::kActionMetamorph);
}

TEST_F(LegacyBehaviourJourneyTest, OkStoresTheEffectAsApplyWould) {
    const std::string project = Fixture();
    // "then hide" (action entry 4), once only.
    const ProcessRun run =
        Harness("effect", project,
                {"wait 300", "choose 1816 2", "choose 1819 4", "click 1974", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string button = Record(DumpOfProject(m_saved), "objects", 1);
    // Under the same mask as in the Apply case, bits 10 and 16 are set instead of 9 and 15. The
    // script never clicks 2528, so OK alone has stored the effect.
    EXPECT_EQ(Field(button, "behaviourFlags") & 0x3E600, 0x10400) << button;
    EXPECT_EQ(Field(button, "referencedObject"), 2);
}

TEST_F(LegacyBehaviourJourneyTest, F1OnTheActionsPageJokesAndThenOpensTheHelp) {
    const std::string project = Fixture();
    // Empties the log first, so that an entry left by something earlier cannot satisfy the wait at
    // the end.
    ClearOpenerLog();
    const ProcessRun run = Harness(
        "behaviour", project, {"page 4", "wait 300", "click 1250", "key F1", "wait 600", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: So you want help? Don't we all!"), std::string::npos)
        << run.output;
    // The opener runs detached: its record may come after the harness ends.
    EXPECT_TRUE(WaitForOpener("/support/", 5000)) << OpenerLog();
}

TEST_F(LegacyBehaviourJourneyTest, TheSevenPagesAndTheEffectDialogLookAsTheyShould) {
    const std::string project = Fixture();
    std::vector<std::string> script{"wait 300"};
    std::vector<std::string> shots;
    // Builds one script that visits the pages in order and takes a picture of each. The picture's
    // path is kept in the same order, because it is later matched with its golden by position.
    for (int page = 0; page < 7; ++page) {
        shots.push_back(m_world->Path("page" + std::to_string(page) + ".png"));
        script.push_back("page " + std::to_string(page));
        script.push_back("wait 300");
        script.push_back("shot " + shots.back());
    }
    script.push_back("cancel");
    ProcessRun run = Harness("behaviour", project, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string effect = m_world->Path("effect.png");
    // The effect dialog needs a run of its own, as the editor is chosen on the command line.
    run = Harness("effect", project, {"wait 300", "shot " + effect, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // Goes in last, at index 7, where the effect's golden stands in the table below.
    shots.push_back(effect);
    const char* goldens[] = {"legacy-behaviour-selection.png", "legacy-behaviour-triggers.png",
                             "legacy-behaviour-resets.png",    "legacy-behaviour-links.png",
                             "legacy-behaviour-actions.png",   "legacy-behaviour-formula.png",
                             "legacy-behaviour-metamorph.png", "legacy-effect-trigger.png"};
    // The bound is the number of pictures, 7 pages + 1 dialog = 8, and the goldens must be just as
    // many and in the same order.
    for (size_t i = 0; i < shots.size(); ++i) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shots[i], wxBITMAP_TYPE_PNG)) << shots[i];
        EXPECT_TRUE(MatchesScreenshot(picture, goldens[i])) << goldens[i];
    }
}

} // namespace
} // namespace gui
