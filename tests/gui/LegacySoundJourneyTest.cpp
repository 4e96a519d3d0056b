// The sound editor reached as its user reaches it: no command of the
// program opens it, so `qel-legacy` starts the program's core on a project
// built here, opens the sheet over the hidden main window and clicks what
// each case's script says, answering its questions and its file dialog;
// the saved project is then read back through `qeltool dump`. Also both
// pages against golden pictures.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/components/QELSound.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace gui {
namespace {

// Sends scripted clicks to the sound sheet in a child process and compares the sound list of the
// project it saves. Fixture builds the project, with a sound or without, and Harness runs the
// program on it and sets m_saved, which has to happen before the saved dump is read. Sounds cuts
// the list out of a dump as text, so a case can look for a whole record, count records or compare
// two lists. Questions and the file dialog are served from the answers file in the order the case
// gives them.
class LegacySoundJourneyTest : public GuiAppTest {
protected:
    // A page with one box (object 1) playing "boxsound" once, or with no
    // sound at all in the project.
    std::string Fixture(bool withSound) {
        return SaveOnePageProject("sounds.qel", RECT{0, 0, 400, 300}, [withSound](CQELScene* page) {
            CQELObject* box = AddBoxObject(page, RECT{100, 80, 220, 160}, RGB(40, 120, 200));
            // Leaves before a CQELSound is made, so the project has no sound that the sheet could
            // offer.
            if (!withSound)
                return;
            auto* sound = new CQELSound();
            sound->SetName("boxsound");
            // Starts at one play, so the -1 expected after the click on continuous play is a real
            // change.
            sound->SetRepeatPlays(1);
            box->SetSound(sound);
        });
    }
    // Object 1 is the box from Fixture. The answers file is written even when it is empty, since
    // its path is passed in every run.
    ProcessRun Harness(const std::string& project, const std::vector<std::string>& script,
                       const std::vector<std::string>& answers = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        const std::string answersPath = m_world->Path("answers.txt");
        std::ofstream(scriptPath) << ScriptLines(script);
        std::ofstream(answersPath) << ScriptLines(answers);
        m_saved = m_world->Path("saved.qel");
        return RunProcess({QEL_LEGACY_PATH, "sound", project, "--object", "1", "--script",
                           scriptPath, "--answers", answersPath, "--save", m_saved});
    }
    // Cuts from the heading to the first closing bracket, which counts as the end of the list, so
    // a bracket in a name or path would cut it short. Without the heading the result is empty.
    static std::string Sounds(const std::string& dump) {
        const size_t at = dump.find("\"sounds\":[");
        return at == std::string::npos ? "" : dump.substr(at, dump.find(']', at) - at + 1);
    }

    // Where the last Harness run was told to save; empty before the first.
    std::string m_saved;
};

TEST_F(LegacySoundJourneyTest, ContinuousPlayAndAChosenFileAreSavedWithOk) {
    const std::string project = Fixture(true);
    const std::string tune = m_world->Path("tune.wav");
    // Four bytes are enough, as the case picks the file and doesn't play it. The stream closes at
    // the end of the statement, so the file is there when the program starts.
    std::ofstream(tune) << "RIFF";
    const ProcessRun run =
        Harness(project, {"page 1", "wait 200", "click 1638", "click 1637", "wait 200", "ok"},
                {"file " + tune});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string sounds = Sounds(DumpOfProject(m_saved));
    // Matches the complete record, so the name must have stayed while path and play count changed
    // together. The path is inserted as it stands and has to appear unescaped in the dump.
    EXPECT_NE(sounds.find("{\"name\":\"boxsound\",\"path\":\"" + tune + "\",\"plays\":-1}"),
              std::string::npos)
        << sounds;
}

TEST_F(LegacySoundJourneyTest, CancelAfterEditsLeavesTheProjectAsItWas) {
    const std::string project = Fixture(true);
    // Edits both pages before Cancel; the change of page in between makes the sheet take in the
    // first edit, and even that has to be undone.
    const ProcessRun run = Harness(project, {"page 1", "wait 200", "click 1638", "page 0",
                                             "type 1450 other", "wait 200", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    const std::string saved = DumpOfProject(m_saved), fixture = DumpOfProject(project);
    // The short lists come first for a readable failure; the whole dumps are then compared without
    // being printed.
    EXPECT_EQ(Sounds(saved), Sounds(fixture));
    EXPECT_TRUE(saved == fixture);
}

TEST_F(LegacySoundJourneyTest, AProjectWithoutSoundsAsksAndCreateMakesAnotherWithoutAttachingIt) {
    const std::string project = Fixture(false);
    const ProcessRun run =
        Harness(project, {"page 0", "wait 200", "click 1639", "wait 200", "ok"}, {"yes", "yes"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: There is no Sound associated with this Object."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("asked: Create a new Sound?"), std::string::npos) << run.output;
    const std::string sounds = Sounds(DumpOfProject(m_saved));
    // A generated name begins with "snd"; the quote before it ties the match to the start of a
    // value.
    EXPECT_NE(sounds.find("\"snd"), std::string::npos) << sounds;
    // The working copy, the object's new sound and the one Create made.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), '{'), 3) << sounds;
}

TEST_F(LegacySoundJourneyTest, APlayCountOutOfRangeKeepsTheSettingsPage) {
    const std::string project = Fixture(true);
    const ProcessRun run =
        Harness(project, {"page 1", "wait 200", "type 1636 150", "page 0", "wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: Please enter an integer between -1 and 100."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("page: 1"), std::string::npos) << run.output;
}

TEST_F(LegacySoundJourneyTest, BothPagesLookAsTheyShould) {
    const std::string project = Fixture(true);
    const std::string selection = m_world->Path("selection.png");
    const std::string settings = m_world->Path("settings.png");
    // One run takes both pictures, with a wait after each page change so that the page is drawn
    // before its shot.
    const ProcessRun run = Harness(project, {"page 0", "wait 300", "shot " + selection, "page 1",
                                             "wait 300", "shot " + settings, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // std::pair is written out once to fix the element type for the second entry.
    for (const auto& [shot, golden] : {std::pair{selection, "legacy-sound-selection.png"},
                                       {settings, "legacy-sound-settings.png"}}) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
}

} // namespace
} // namespace gui
