// The action editor reached as its user reaches it: `qel-legacy action`
// starts the program's core on a project built here, selects the objects,
// opens the sheet over the hidden main window and types, clicks and drags
// what each case's script says; the saved project is then compared with
// the fixture through `qeltool dump`.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/components/QELAction.h"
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

// Runs the action editor in a child process on a small generated project and checks what ends up
// on disk. A case builds its project with Fixture and hands script commands to Harness, which
// writes them to a file, starts the program and notes in m_saved where the result goes. Most cases
// then dump the saved project and pick single numbers out of the text with ActionField, or compare
// whole dumps; two compare pictures with stored ones instead. Harness has to run before m_saved
// means anything.
class LegacyActionJourneyTest : public GuiAppTest {
protected:
    // Three boxes (objects 1 to 3), each with an action of its own whose
    // delays differ (1, 2 and 3 seconds).
    std::string Fixture() {
        return SaveOnePageProject("actions.qel", RECT{0, 0, 500, 300}, [](CQELScene* page) {
            for (int i = 0; i < 3; ++i) {
                CQELObject* box = AddBoxObject(page, RECT{40 + 150 * i, 80, 140 + 150 * i, 160},
                                               RGB(40, 120, 200));
                auto* action = new CQELAction();
                // Delays count hundredths of a second, so i = 0, 1 and 2 give 100, 200 and 300.
                // Three different values let a case see whether an edit of the whole selection
                // overwrote them.
                action->SetDelay(DWORD(100 * (i + 1)));
                box->SetAction(action);
            }
        });
    }
    ProcessRun Harness(const std::string& project, const std::vector<std::string>& script,
                       const std::vector<std::string>& chosen, const char* editor = "action") {
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        // The stream is still in scope while the child process runs, so it is closed here;
        // otherwise the last lines could still sit in its buffer when the program reads the
        // script.
        file.close();
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> arguments{QEL_LEGACY_PATH, editor,   project, "--script",
                                           scriptPath,      "--save", m_saved};
        // The choice of objects comes last on the command line: --object for one, --select for
        // several, or nothing at all.
        arguments.insert(arguments.end(), chosen.begin(), chosen.end());
        return RunProcess(arguments);
    }
    // A number field of animation path `index` in the dump.
    static long long ActionField(const std::string& dump, int index, const std::string& key) {
        size_t at = dump.find("\"animationPaths\":[");
        // The geometries list marks where the paths stop, since a record found beyond it belongs
        // to another list. Without a list of paths both positions are npos and the call ends in
        // -999999.
        const size_t end = dump.find("\"geometries\":[", at);
        // Takes index + 1 steps, so index 0 is the first record and index 1 is the action of
        // object 1.
        for (int i = 0; i <= index && at < end; ++i)
            at = dump.find("{\"name\"", at + 1);
        if (at >= end)
            return -999999;
        const size_t field = dump.find("\"" + key + "\":", at);
        // The 3 covers the two quotes and the colon: for speed, 5 + 3 = 8 characters are skipped
        // before the digits.
        return std::atoll(dump.c_str() + field + key.size() + 3);
    }

    std::string m_saved;
};

TEST_F(LegacyActionJourneyTest, ASpeedOf75AndLoopOnAreSavedForTheObjectsAction) {
    const std::string project = Fixture();
    const ProcessRun run =
        Harness(project, {"page 3", "wait 200", "type 1160 75", "click 1575", "wait 200", "ok"},
                {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string after = DumpOfProject(m_saved);
    // The typed 75 is stored a hundredfold, 75 * 100 = 7500, and looping is stored as a repeat
    // count of -1.
    EXPECT_EQ(ActionField(after, 1, "speed"), 7500);
    EXPECT_EQ(ActionField(after, 1, "repeatCount"), -1);
    EXPECT_EQ(ActionField(after, 1, "delay"), 100);
    // Fixture sets no speed, so 1000 is what a new action starts with.
    EXPECT_EQ(ActionField(after, 2, "speed"), 1000) << "the other actions as they were";
}

TEST_F(LegacyActionJourneyTest, CancelAfterEditsLeavesTheProjectAsItWas) {
    const std::string project = Fixture();
    const ProcessRun run =
        Harness(project, {"page 3", "wait 200", "type 1160 75", "click 1575", "wait 200", "cancel"},
                {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    // The project is saved after Cancel too, which gives a file to compare. Testing the comparison
    // with EXPECT_TRUE keeps a failure from printing both dumps in full.
    EXPECT_TRUE(DumpOfProject(m_saved) == DumpOfProject(project));
}

TEST_F(LegacyActionJourneyTest, ASpeedDraggedForThreeObjectsKeepsEachDelay) {
    const std::string project = Fixture();
    const ProcessRun run =
        Harness(project, {"page 3", "wait 200", "drag 1159 0 -40", "wait 200", "ok"},
                {"--select", "1,2,3"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string after = DumpOfProject(m_saved);
    // The case does not predict what speed the drag gives; the first action's value serves as the
    // measure for the other two.
    const long long speed = ActionField(after, 1, "speed");
    EXPECT_NE(speed, 1000) << "the slider moved the speed";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(ActionField(after, i, "speed"), speed) << i;
        // The delays 100, 200 and 300 would have become equal if the shared action had been copied
        // whole onto each object instead of only its edited speed.
        EXPECT_EQ(ActionField(after, i, "delay"), 100 * i) << i;
    }
    // The boxes' actions are records 1 to 3, so the search for a fourth has to run past the list
    // and give -999999.
    EXPECT_EQ(ActionField(after, 4, "speed"), -999999) << "the selection's own action is gone";
}

} // namespace
} // namespace gui

namespace gui {
namespace {

TEST_F(LegacyActionJourneyTest, TheSelectionAndTimingPagesLookAsTheyShould) {
    const std::string project = Fixture();
    const std::string selection = m_world->Path("selection.png");
    const std::string single = m_world->Path("timing.png");
    const std::string shared = m_world->Path("timing-shared.png");
    ProcessRun run = Harness(project,
                             {"page 0", "wait 300", "shot " + selection, "page 3", "wait 300",
                              "shot " + single, "cancel"},
                             {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    // This second run overwrites steps.txt and saved.qel; the first run's pictures stay because
    // each has a name of its own.
    run =
        Harness(project, {"page 3", "wait 300", "shot " + shared, "cancel"}, {"--select", "1,2,3"});
    ASSERT_EQ(run.status, 0) << run.output;
    // Only the first element names std::pair; the others are converted to the type deduced from
    // it, a string with a C string.
    for (const auto& [shot, golden] : {std::pair{selection, "legacy-action-selection.png"},
                                       {single, "legacy-action-timing.png"},
                                       {shared, "legacy-action-timing-shared.png"}}) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
}

} // namespace
} // namespace gui

namespace gui {
namespace {

TEST_F(LegacyActionJourneyTest, BothActionListsShowEveryActionAsTheyShould) {
    const std::string project = Fixture();
    const std::string shot = m_world->Path("lists.png");
    // The empty list leaves the command line without --object or --select, as the lists show the
    // actions of the whole project.
    const ProcessRun run = Harness(project, {"wait 300", "shot " + shot, "ok"}, {}, "actionlists");
    ASSERT_EQ(run.status, 0) << run.output;
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-action-lists.png"));
}

} // namespace
} // namespace gui
