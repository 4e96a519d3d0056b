// The legacy editors' small windows reached as their user reaches them: no
// command of the program opens them, so `qel-legacy` starts the program's
// core on a project and opens one over the hidden main window, then clicks
// and types what each case's script says. What the windows end with, the
// main window's state and the screen are checked.
#include "gui/GuiAppTest.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>
#include <string>
#include <vector>

namespace gui {
namespace {

// Opens one small window per run of `qel-legacy` and judges it by the `key: value` lines the
// program prints, or by a picture it takes. Harness saves a one-page project, writes the script
// and the answers to files and starts the program; Lines then collects the values of one key in
// the order they were printed. A script that reports several times thus yields a short history
// that can be compared entry by entry.
class LegacySmallWindowsJourneyTest : public GuiAppTest {
protected:
    // `extra` holds command-line options and `answers` the replies to message boxes; both are
    // lists of strings, so swapping them would still compile.
    ProcessRun Harness(const std::string& editor, const std::vector<std::string>& script,
                       const std::vector<std::string>& extra = {},
                       const std::vector<std::string>& answers = {}) {
        const std::string project = SaveOnePageProject("page.qel", RECT{0, 0, 300, 200});
        const std::string scriptPath = m_world->Path("steps.txt");
        const std::string answersPath = m_world->Path("answers.txt");
        std::ofstream(scriptPath) << Text(script);
        std::ofstream(answersPath) << Text(answers);
        std::vector<std::string> words{QEL_LEGACY_PATH, editor,      project,    "--script",
                                       scriptPath,      "--answers", answersPath};
        words.insert(words.end(), extra.begin(), extra.end());
        return RunProcess(words);
    }
    // Ends every line with a newline, the last one too; an empty list makes an empty file.
    static std::string Text(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    // Returns the rest of the line after each `key: `, so "width: 12 position: 12" gives "12
    // position: 12" for `width`. The key is matched anywhere in the output, and a last line
    // without a newline is taken to the end.
    static std::vector<std::string> Lines(const std::string& output, const std::string& key) {
        std::vector<std::string> lines;
        for (size_t at = output.find(key + ": "); at != std::string::npos;
             at = output.find(key + ": ", at + 1)) {
            const size_t from = at + key.size() + 2;
            lines.push_back(output.substr(from, output.find('\n', from) - from));
        }
        return lines;
    }
};

TEST_F(LegacySmallWindowsJourneyTest, TheWidthDialogTakesZeroToTwentyAndRefusesOtherWidths) {
    struct Case {
        std::vector<std::string> script;
        std::vector<std::string> answers;
        const char* result;
        // Holds the number in the field and the slider's position together, so the two must agree.
        const char* width;
        bool refused;
    } cases[] = {
        {{"wait 200", "type 2421 12", "ok"}, {}, "ok", "12 position: 12", false},
        // 25 is refused and the dialog stays for 20.
        {{"wait 200", "type 2421 25", "ok", "wait 200", "type 2421 20", "ok"},
         {"ok"},
         "ok",
         "20 position: 20",
         true},
        {{"wait 200", "type 2421 7", "cancel"}, {}, "cancel", "5 position: 5", false},
    };
    for (const Case& c : cases) {
        // The second step is the typed width, which names the case in a failure.
        SCOPED_TRACE(c.script[1]);
        const ProcessRun run = Harness("slider", c.script, {"--value", "5"}, c.answers);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Lines(run.output, "result")[0], c.result) << run.output;
        EXPECT_EQ(Lines(run.output, "width")[0], c.width) << run.output;
        const std::vector<std::string> asked = Lines(run.output, "asked");
        // Exactly one box for the refused width and none for the others, so a second complaint
        // about the valid 20 would fail too.
        EXPECT_EQ(asked.size(), c.refused ? 1u : 0u) << run.output;
        if (!asked.empty())
            EXPECT_NE(asked[0].find("20"), std::string::npos) << asked[0];
    }
}

TEST_F(LegacySmallWindowsJourneyTest, DraggingTheThumbMovesTheWidthWithIt) {
    const ProcessRun run =
        Harness("slider", {"wait 200", "drag 2422 80 0", "wait 200", "ok"}, {"--value", "0"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string width = Lines(run.output, "width")[0];
    int shown = -1, position = -1;
    // Both numbers must be read, or the -1 values would go on into the checks below.
    ASSERT_EQ(std::sscanf(width.c_str(), "%d position: %d", &shown, &position), 2) << width;
    // How far 80 pixels carry the thumb depends on the slider's size, so the case asks for a width
    // from 1 to 20 that matches the position, and for no exact value.
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 20);
    EXPECT_EQ(shown, position);
}

TEST_F(LegacySmallWindowsJourneyTest, TheInformationWindowHoldsTheMainWindowOffHoweverItEnds) {
    // Two ways for the window to go, each in its own run; after either the main window must be
    // enabled again.
    for (const char* end : {"close", "destroy"}) {
        SCOPED_TRACE(end);
        const ProcessRun run = Harness(
            "info", {"open", "wait 300", "report", end, "wait 300", "report"}, {"--mode", "Hello"});
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> info = Lines(run.output, "info");
        const std::vector<std::string> main = Lines(run.output, "main window");
        // Two reports, one with the window open and one after its end, give the entries 0 and 1
        // compared below.
        ASSERT_EQ(info.size(), 2u) << run.output;
        EXPECT_EQ(info[0], "open text \"Hello\"");
        EXPECT_EQ(main[0], "disabled");
        EXPECT_EQ(info[1], "closed text \"\"");
        EXPECT_EQ(main[1], "enabled");
    }
}

TEST_F(LegacySmallWindowsJourneyTest, TheSavePathPanelStartsWithNeitherChoice) {
    const std::string shot = m_world->Path("savepath.png");
    const ProcessRun run =
        Harness("savepath", {"open", "wait 300", "report", "shot " + shot, "button 1607",
                             "wait 200", "report", "button 1606", "wait 200", "report"});
    ASSERT_EQ(run.status, 0) << run.output;
    // One entry per report: -1 at the start, 1 after button 1607 and 0 after button 1606.
    EXPECT_EQ(Lines(run.output, "choice"), (std::vector<std::string>{"-1", "1", "0"}))
        << run.output;
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-save-path.png"));
}

TEST_F(LegacySmallWindowsJourneyTest, TheSmallDialogsLookAsTheyShould) {
    struct Case {
        const char* editor;
        const char* golden;
    } cases[] = {{"slider", "legacy-width.png"},
                 {"datatools", "legacy-data-analysis.png"},
                 {"info", "legacy-information.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        const std::string shot = m_world->Path(std::string(c.editor) + ".png");
        // The information window is opened and shot by script steps, while the two dialogs get
        // their shot through the `--shot` option and are ended by Cancel.
        const bool window = std::string(c.editor) == "info";
        const ProcessRun run =
            window ? Harness(c.editor, {"open", "wait 300", "shot " + shot}, {"--mode", "Hello"})
                   : Harness(c.editor, {"wait 300", "cancel"}, {"--value", "8", "--shot", shot});
        ASSERT_EQ(run.status, 0) << run.output;
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
        EXPECT_TRUE(MatchesScreenshot(picture, c.golden));
    }
}

} // namespace
} // namespace gui
