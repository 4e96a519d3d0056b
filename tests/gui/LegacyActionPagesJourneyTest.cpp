// The action editor's Paths, Transforms and Components pages reached as
// their user reaches them: `qel-legacy action` opens the sheet over the
// hidden main window on a project built here, the script clicks the page's
// tab and its controls, and the saved project is read back through
// `qeltool dump`.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"
#include "support/SampleProjects.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace gui {
namespace {

// Drives three pages of the action sheet in a child process and checks the project it saves.
// Fixture builds the project, Harness writes the script and the answers to expected questions into
// files and runs the program, and the static helpers cut values out of the dumped text: Record
// isolates one record, Field and Images read numbers from it, and IndexNamed turns a name into the
// index other records refer to. The saved path in m_saved is set by Harness, so the dump can only
// be taken after it. The last case goes further and publishes the saved project for a browser
// check.
class LegacyActionPagesJourneyTest : public GuiAppTest {
protected:
    // Boxes 1 and 2 with an action each (straight right, and up) and a
    // shading each, two more shadings "rose" (3) and "sky" (4), and, when
    // asked, an image object (object 3) of a small picture.
    std::string Fixture(bool withImage = false) {
        // File names are appended to this directly, so it has to end in a separator.
        const std::string folder = m_world->Path("");
        if (withImage) {
            // The size 12 x 10 is given again to PictureOf further down; the two have to agree.
            wxImage picture(12, 10);
            picture.SetRGB(wxRect(0, 0, 12, 10), 30, 160, 60);
            picture.SaveFile(folder + "walker.png", wxBITMAP_TYPE_PNG);
        }
        return SaveOnePageProject("actions.qel", RECT{0, 0, 500, 300}, [&](CQELScene* page) {
            // Codes for the low 16 bits of the motion flags: object 1 gets 0x0008, straight right,
            // and object 2 gets 0x0400, up.
            const DWORD codes[] = {0x0008, 0x0400};
            for (int i = 0; i < 2; ++i) {
                CQELObject* box = AddBoxObject(page, RECT{40 + 150 * i, 80, 140 + 150 * i, 160},
                                               RGB(40, 120, 200));
                auto* action = new CQELAction();
                // Replaces only the low 16 bits and keeps what a new action has above them. For
                // the second box the low half becomes 0x0400 whatever it held before.
                action->SetMotionFlags((action->GetMotionFlags() & ~0xFFFFu) | codes[i]);
                box->SetAction(action);
            }
            const struct {
                const char* name;
                COLORREF colour;
            } shadings[] = {{"rose", RGB(230, 120, 150)}, {"sky", RGB(110, 170, 240)}};
            // No object is given these shadings. The cases reach them as entries 3 and 4 of the
            // sheet's lists and by name in the dump, so their order here matters.
            for (const auto& s : shadings) {
                auto* shading = new CQELAttribute();
                shading->SetName(s.name);
                shading->SetKind(CQELAttribute::kFillFlat);
                // Both colours of the flat fill are the same.
                shading->SetColor(0, s.colour);
                shading->SetColor(1, s.colour);
            }
            // Added after the boxes, so that they keep the numbers 1 and 2 and the image becomes
            // object 3, the number the image case looks up.
            if (withImage) {
                auto* object = new CQELObject();
                object->SetGeometry(sample::PictureOf(folder, "walker.png", 12, 10));
                object->SetName("walker");
                page->AddObject(object);
            }
        });
    }
    ProcessRun Harness(const std::string& project, const std::vector<std::string>& script,
                       const std::vector<std::string>& chosen,
                       const std::vector<std::string>& answers = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        // Closed before the program starts, as the stream outlives the call below and could
        // otherwise still hold unwritten lines.
        file.close();
        const std::string answersPath = m_world->Path("answers.txt");
        // Written even when there are no answers, because --answers is always on the command line;
        // the file is then empty.
        std::ofstream answerFile(answersPath);
        for (const std::string& line : answers)
            answerFile << line << "\n";
        answerFile.close();
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> arguments{QEL_LEGACY_PATH, "action",   project,
                                           "--script",      scriptPath, "--answers",
                                           answersPath,     "--save",   m_saved};
        arguments.insert(arguments.end(), chosen.begin(), chosen.end());
        return RunProcess(arguments);
    }
    // The text of record `index` of the dump's list `list`, up to the next
    // record.
    static std::string Record(const std::string& dump, const std::string& list, int index) {
        size_t at = dump.find("\"" + list + "\":[");
        if (at == std::string::npos)
            return std::string();
        // Each step starts one character past the last match, or the same record would be found
        // again. Index 0 needs one step and index 2 needs three.
        for (int i = 0; i <= index && at != std::string::npos; ++i)
            at = dump.find("{\"name\"", at + 1);
        if (at == std::string::npos)
            return std::string();
        // For the last record of the dump the inner search gives npos; the length is then larger
        // than what is left and substr stops at the end of the text.
        return dump.substr(at, dump.find("{\"name\"", at + 1) - at);
    }
    static double Field(const std::string& record, const std::string& key) {
        const size_t field = record.find("\"" + key + "\":");
        // A missing key, or the empty text Record returns for a missing record, gives -999999,
        // which no case expects as a value.
        if (field == std::string::npos)
            return -999999;
        // Skips the key with its two quotes and colon; atof then stops by itself at the comma or
        // brace behind the number.
        return std::atof(record.c_str() + field + key.size() + 3);
    }
    static long long Images(const std::string& record, int slot) {
        size_t at = record.find("\"images\":[");
        if (at == std::string::npos)
            return -1;
        // The searched text, with its quotes, colon and bracket, is 10 characters long, so this
        // lands on the first number.
        at += 10;
        // Passes one comma for each slot: in a list starting 7,0,3 slot 0 reads 7 and slot 2 reads
        // 3. The slot has to exist in the list.
        for (int i = 0; i < slot; ++i)
            at = record.find(',', at) + 1;
        return std::atoll(record.c_str() + at);
    }
    // The registry index of the named record of `list`.
    static int IndexNamed(const std::string& dump, const std::string& list, const char* name) {
        // The bound only keeps the search finite; normally it ends at the name or at an empty
        // record.
        for (int i = 0; i < 64; ++i) {
            const std::string record = Record(dump, list, i);
            if (record.empty())
                return -1;
            // The match has to be at position 0, so a name deeper in the record does not count,
            // and the closing quote keeps sky from matching a longer name that begins with it.
            if (record.find(std::string("{\"name\":\"") + name + "\"") == 0)
                return i;
        }
        return -1;
    }
    static void ExpectGolden(const std::string& shot, const char* golden) {
        wxImage picture;
        // A failed ASSERT leaves only this helper, so a case with several pictures still goes on
        // to compare the rest.
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }

    // Where the last Harness run saved its project. A second run in the same case writes to the
    // same path.
    std::string m_saved;
};

TEST_F(LegacyActionPagesJourneyTest, TheDownRightButtonMovesTheObjectDownAndRightOnce) {
    const std::string project = Fixture();
    const ProcessRun run =
        Harness(project, {"page 1", "wait 200", "click 1379", "wait 200", "ok"}, {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("asked:"), std::string::npos) << "no key frames, no question";
    const std::string action = Record(DumpOfProject(m_saved), "animationPaths", 1);
    // The low half goes from 0x0008 to 0x0808: 0x0800 has joined the bit for right. The mask
    // leaves out the upper bits, which the case does not judge.
    EXPECT_EQ(long(Field(action, "motionFlags")) & 0xFFFF, 0x0808);
    // The button sets a single run, the Once of the case's name.
    EXPECT_EQ(Field(action, "repeatCount"), 1);
    EXPECT_EQ(long(Field(Record(DumpOfProject(m_saved), "animationPaths", 2), "motionFlags")) &
                  0xFFFF,
              0x0400)
        << "the other action as it was";
}

TEST_F(LegacyActionPagesJourneyTest, KeyFramesSwitchedOnAndCancelledAtTheQuestionKeepThePath) {
    const std::string project = Fixture();
    // Control 2237 switches key frames on, and 1379 is the same down-right button as in the case
    // before. Pressing it now would replace the key-frame path, so the program asks, and one
    // cancel is supplied for each of the two questions checked below.
    const ProcessRun run = Harness(
        project, {"page 1", "wait 200", "click 2237", "wait 200", "click 1379", "wait 200", "ok"},
        {"--object", "1"}, {"cancel", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: Press OK to save the Key Frame action"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("asked: Are you sure you want to delete the Key Frame"),
              std::string::npos)
        << run.output;
    const std::string dump = DumpOfProject(m_saved);
    const std::string action = Record(dump, "animationPaths", 1);
    // Had the button taken effect, this would be 0x0808 as in the case before.
    EXPECT_EQ(long(Field(action, "motionFlags")) & 0xFFFF, 0x2020) << "the key-frame path kept";
    EXPECT_GT(Field(action, "pathObject"), 0) << "with its polygon";
}

TEST_F(LegacyActionPagesJourneyTest, ATypedRotationAndAChosenTargetShadingAreSaved) {
    const std::string project = Fixture();
    // The rotation is typed into 2125; entry 4 of list 1599 is sky, the last shading Fixture
    // makes.
    const ProcessRun run = Harness(
        project,
        {"page 2", "wait 200", "type 2125 2.5", "wait 100", "choose 1599 4", "wait 200", "ok"},
        {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string dump = DumpOfProject(m_saved);
    const std::string action = Record(dump, "animationPaths", 1);
    // 2.5 has an exact binary form, so nothing is lost between the typed text, the file and the
    // dump.
    EXPECT_DOUBLE_EQ(Field(action, "rotation"), 2.5);
    EXPECT_EQ(Field(action, "shading"), IndexNamed(dump, "shadings", "sky"));
    // IndexNamed gives -1 for a name it cannot find, so this also proves that sky was saved.
    EXPECT_GT(IndexNamed(dump, "shadings", "sky"), 0);
}

TEST_F(LegacyActionPagesJourneyTest, TheObjectsShadingChangesAtOnceAndTheSheetsCancelKeepsItAlone) {
    const std::string project = Fixture();
    // The two edits take different ways: the object's own shading, chosen in list 1598, is written
    // at once, while the rotation waits in the sheet for OK and is dropped by cancel.
    const ProcessRun run = Harness(
        project,
        {"page 2", "wait 200", "choose 1598 3", "wait 100", "type 2125 3", "wait 200", "cancel"},
        {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    const std::string dump = DumpOfProject(m_saved);
    EXPECT_EQ(Field(Record(dump, "objects", 1), "shading"), IndexNamed(dump, "shadings", "rose"));
    EXPECT_DOUBLE_EQ(Field(Record(dump, "animationPaths", 1), "rotation"), 0)
        << "the typed rotation went with Cancel";
}

TEST_F(LegacyActionPagesJourneyTest, TheTargetShadingsEditorOpensOverThePageAndItsOkSetsTheTarget) {
    const std::string project = Fixture();
    // The first ok closes the shading editor and the second the sheet. The long wait gives the
    // editor time to open; without it the first ok could reach the sheet instead.
    const ProcessRun run =
        Harness(project, {"page 2", "wait 200", "click 2091", "wait 600", "ok", "wait 400", "ok"},
                {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string dump = DumpOfProject(m_saved);
    const double target = Field(Record(dump, "animationPaths", 1), "shading");
    // Sky is the last shading of the fixture, so a higher index can only belong to one made during
    // the run.
    EXPECT_GT(target, IndexNamed(dump, "shadings", "sky")) << "the shading the editor made";
}

TEST_F(LegacyActionPagesJourneyTest, MovingLeftWithAnImageSavesTheBitAndTheImage) {
    const std::string project = Fixture(true);
    const ProcessRun run =
        Harness(project,
                {"page 4", "wait 200", "click 1578", "wait 100", "choose 1594 1", "wait 200", "ok"},
                {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string dump = DumpOfProject(m_saved);
    const std::string action = Record(dump, "animationPaths", 1);
    // This bit lies above the low 16 that hold the path codes. Field returns a double, which holds
    // a 32-bit value exactly, so the cast loses no bits.
    EXPECT_TRUE(long(Field(action, "motionFlags")) & 0x10000000) << action;
    // The action refers to the image by the index of its geometry, not by the object's number 3,
    // so the expected value is read from the object's record.
    const int image = int(Field(Record(dump, "objects", 3), "geometry"));
    EXPECT_GT(image, 0);
    // Moving left uses the first slot of the images list.
    EXPECT_EQ(Images(action, 0), image);
}

TEST_F(LegacyActionPagesJourneyTest, ThePagesLookAsTheyShould) {
    const std::string project = Fixture(true);
    const std::string paths = m_world->Path("paths.png");
    const std::string pathsShared = m_world->Path("paths-shared.png");
    const std::string transforms = m_world->Path("transforms.png");
    const std::string components = m_world->Path("components.png");
    // One run takes three pictures. List 1599 is opened so that its entries are in the Transforms
    // picture, and closed again before the script moves to the next page.
    ProcessRun run =
        Harness(project,
                {"page 1", "wait 300", "shot " + paths, "page 2", "wait 300", "open 1599",
                 "wait 300", "shot " + transforms, "close 1599", "page 4", "wait 300", "click 1578",
                 "choose 1594 1", "wait 300", "shot " + components, "cancel"},
                {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The two selected objects move in different directions, so this shows the page for actions
    // that do not agree.
    run = Harness(project, {"page 1", "wait 300", "shot " + pathsShared, "cancel"},
                  {"--select", "1,2"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The pictures are compared only after both runs have ended well.
    ExpectGolden(paths, "legacy-action-paths.png");
    ExpectGolden(pathsShared, "legacy-action-paths-shared.png");
    ExpectGolden(transforms, "legacy-action-transforms.png");
    ExpectGolden(components, "legacy-action-components.png");
}

} // namespace
} // namespace gui

namespace gui {
namespace {

// The browser's half (label browser): the command in QEL_MOVED_CHECK opens
// the published page and watches the object.
TEST_F(LegacyActionPagesJourneyTest, AnObjectSetToMoveRightMovesRightInThePublishedPage) {
    // Without the variable the case is skipped, so a machine with no browser check still passes.
    const char* check = std::getenv("QEL_MOVED_CHECK");
    if (!check)
        GTEST_SKIP() << "QEL_MOVED_CHECK names no browser check";
    const std::string project =
        SaveOnePageProject("mover.qel", RECT{0, 0, 500, 300}, [](CQELScene* page) {
            CQELObject* box = AddBoxObject(page, RECT{40, 80, 100, 140}, RGB(40, 120, 200));
            box->SetName("mover");
            auto* action = new CQELAction();
            // Clears the low 16 bits, so the box starts with no direction and a movement seen
            // later comes from the click on 1378.
            action->SetMotionFlags(action->GetMotionFlags() & ~0xFFFFu);
            box->SetAction(action);
        });
    const ProcessRun run =
        Harness(project, {"page 1", "wait 200", "click 1378", "wait 200", "ok"}, {"--object", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string site = m_world->Path("site");
    // Publishes the project the editor saved, not the one built above, so the whole way from click
    // to page is covered.
    const ProcessRun published = RunProcess({QELTOOL_PATH, "publish", m_saved, site});
    ASSERT_EQ(published.status, 0) << published.output;
    // Running through bash lets the variable hold a command with arguments of its own, and 2>&1
    // brings its error text into the output shown on failure. The name mover is the one given to
    // the box.
    const ProcessRun moved = RunProcess({"bash", "-c",
                                         std::string(check) + " --page " + site +
                                             "/Home.html --object mover"
                                             " --towards right 2>&1"});
    EXPECT_EQ(moved.status, 0) << moved.output;
}

} // namespace
} // namespace gui
