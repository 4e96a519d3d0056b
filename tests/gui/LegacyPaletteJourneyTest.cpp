// The path palette reached as its user reaches it: no command of the
// program opens it, so `qel-legacy` starts the program's core on a project,
// chooses the Curve tool as the menu does, opens the palette beside the
// hidden main window's view and clicks its buttons. The view's mode, the
// shortcuts, the stored placement and the saved project are checked, and a
// golden picture kept.
#include "gui/GuiAppTest.h"
#include "platform/system/Profile.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gui {
namespace {

constexpr const char* kCurveTool = "command 22823";

class LegacyPaletteJourneyTest : public GuiAppTest {
protected:
    ProcessRun Harness(const std::vector<std::string>& script) {
        const std::string project = SaveOnePageProject("page.qel", RECT{0, 0, 300, 200});
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        file.close();
        m_saved = m_world->Path("saved.qel");
        return RunProcess(
            {QEL_LEGACY_PATH, "palette", project, "--script", scriptPath, "--save", m_saved});
    }
    // The report lines of one key, in order.
    static std::vector<std::string> Lines(const std::string& output, const std::string& key) {
        std::vector<std::string> lines;
        for (size_t at = output.find(key + ": "); at != std::string::npos;
             at = output.find(key + ": ", at + 1)) {
            const size_t from = at + key.size() + 2;
            lines.push_back(output.substr(from, output.find('\n', from) - from));
        }
        return lines;
    }
    static std::string Stored() {
        ResetRegistryCache();
        return GetProfileString("Settings", "PathDialog", "").GetString();
    }
    static std::vector<int> Numbers(const std::string& text) {
        std::vector<int> numbers;
        std::istringstream list(text);
        for (std::string item; std::getline(list, item, ',');)
            numbers.push_back(std::atoi(item.c_str()));
        return numbers;
    }
    static std::string Dump(const std::string& project) {
        const ProcessRun run = RunProcess({QELTOOL_PATH, "dump", project});
        EXPECT_EQ(run.status, 0) << project;
        return run.output;
    }

    std::string m_saved;
};

TEST_F(LegacyPaletteJourneyTest, ButtonsDriveTheViewsPathModeAndACloseEndsTheDrawing) {
    const ProcessRun run =
        Harness({kCurveTool, "open", "wait 400", "report", "button 23632", "wait 400", "report",
                 "button 23630", "wait 400", "report", "button 23634", "wait 400", "report",
                 "close", "wait 400", "report"});
    ASSERT_EQ(run.status, 0) << run.output;
    // A first opening puts the view into line mode; each button's command
    // reaches the view, whose mode the palette then shows (Move as 0).
    const std::vector<std::string> expected[] = {
        {"open mode 1 button 23631", "edit mode 19 path mode 1", "menus off keys off"},
        {"open mode 2 button 23632", "edit mode 19 path mode 5", "menus off keys off"},
        // A move only starts the next figure: the path goes on in lines.
        {"open mode 0 button 23630", "edit mode 19 path mode 1", "menus off keys off"},
        {"open mode 4 button 23634", "edit mode 19 path mode 6", "menus off keys off"},
    };
    const std::vector<std::string> palette = Lines(run.output, "palette");
    const std::vector<std::string> view = Lines(run.output, "view");
    const std::vector<std::string> shortcuts = Lines(run.output, "shortcuts");
    const std::vector<std::string> objects = Lines(run.output, "objects");
    ASSERT_EQ(palette.size(), 5u) << run.output;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i], expected[i][0]);
        EXPECT_EQ(view[i].substr(0, expected[i][1].size()), expected[i][1]);
        EXPECT_EQ(shortcuts[i], expected[i][2]);
    }
    // The close ended the unfinished curve and gave the shortcuts back.
    EXPECT_EQ(palette[4], "closed mode -1 button 0");
    EXPECT_NE(view[4].substr(0, 13), "edit mode 19 ");
    EXPECT_EQ(shortcuts[4], "menus on keys on");
    EXPECT_EQ(std::stoi(objects[4]), std::stoi(objects[0]) - 1) << run.output;
    // The stored placement: the default position, the palette's own size,
    // and the last mode shown.
    const std::string stored = Stored();
    EXPECT_EQ(stored.rfind("0,1,-1,-1,-1,-1,", 0), 0u) << stored;
    EXPECT_EQ(stored.substr(stored.rfind(',')), ",4") << stored;
    // The saved project holds no path: the drawing was ended, not kept.
    EXPECT_EQ(Dump(m_saved).find("\"kind\":\"path\""), std::string::npos);
}

TEST_F(LegacyPaletteJourneyTest, TheStoredModeAndPlaceAreTakenAtTheNextOpening) {
    struct Case {
        const char* stored;
        const char* palette;
        const char* view;
    } cases[] = {
        // Rect stored: the view is put into rectangle mode.
        {"0,1,-1,-1,-1,-1,200,150,260,400,2", "open mode 2 button 23632",
         "edit mode 19 path mode 5"},
        // Open stored: Line, as for no mode.
        {"0,1,-1,-1,-1,-1,200,150,260,400,6", "open mode 1 button 23631",
         "edit mode 19 path mode 1"},
        // Damaged: the view still gets Line.
        {"zz", "open mode 1 button 23631", "edit mode 19 path mode 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfileString("Settings", "PathDialog", c.stored);
        const ProcessRun run = Harness({kCurveTool, "open", "wait 400", "report"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Lines(run.output, "palette")[0], c.palette) << run.output;
        EXPECT_EQ(Lines(run.output, "view")[0].substr(0, std::string(c.view).size()), c.view);
    }
    // The last run stored the palette's own size.
    const std::vector<int> own = Numbers(Stored());
    ASSERT_EQ(own.size(), 11u);
    // The stored corner is kept (the window manager may add its frame), the
    // stored size is not.
    WriteProfileString("Settings", "PathDialog", "0,1,-1,-1,-1,-1,200,150,260,700,2");
    const ProcessRun run = Harness({kCurveTool, "open", "wait 400", "close", "wait 300"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<int> stored = Numbers(Stored());
    ASSERT_EQ(stored.size(), 11u);
    EXPECT_NEAR(stored[6], 200, 12);
    EXPECT_NEAR(stored[7], 150, 40);
    EXPECT_EQ(stored[8] - stored[6], own[8] - own[6]);
    EXPECT_EQ(stored[9] - stored[7], own[9] - own[7]);
}

TEST_F(LegacyPaletteJourneyTest, EnterAndEscapeDoNothingAndOkEndsTheDrawing) {
    const ProcessRun run =
        Harness({kCurveTool, "open", "wait 400", "button 23632", "wait 300", "key Return",
                 "key Escape", "wait 300", "report", "button 23636", "wait 400", "report"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> palette = Lines(run.output, "palette");
    ASSERT_EQ(palette.size(), 2u) << run.output;
    EXPECT_EQ(palette[0], "open mode 2 button 23632");
    // OK sends the view its end of drawing, whose mode change closes the
    // palette and gives the shortcuts back.
    EXPECT_EQ(palette[1], "closed mode -1 button 0");
    EXPECT_EQ(Lines(run.output, "shortcuts")[1], "menus on keys on");
    EXPECT_EQ(Stored().substr(Stored().rfind(',')), ",2");
}

TEST_F(LegacyPaletteJourneyTest, ThePaletteLooksAsItShould) {
    const std::string shot = m_world->Path("palette.png");
    const ProcessRun run =
        Harness({kCurveTool, "open", "wait 400", "button 23633", "wait 400", "shot " + shot});
    ASSERT_EQ(run.status, 0) << run.output;
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-path-palette.png"));
}

} // namespace
} // namespace gui
