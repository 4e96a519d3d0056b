// The HTML colourer reached as its user reaches it: no command of the
// program makes one, so `qel-legacy` starts the program's core, shows a
// rich-text control whose text the colourer colours after every change,
// and types HTML into it with the keyboard. The characters' colours are
// read back from the control and the screen, and a golden picture kept.
#include "gui/GuiAppTest.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>
#include <string>
#include <vector>

namespace gui {
namespace {

class LegacyColourerJourneyTest : public GuiAppTest {
protected:
    ProcessRun Harness(const std::vector<std::string>& script) {
        const std::string project = SaveOnePageProject("page.qel", RECT{0, 0, 300, 200});
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        file.close();
        return RunProcess({QEL_LEGACY_PATH, "colourer", project, "--script", scriptPath});
    }
    static std::string Line(const std::string& output, const std::string& key) {
        const size_t at = output.find(key + ": ");
        if (at == std::string::npos)
            return "(none)";
        const size_t from = at + key.size() + 2;
        return output.substr(from, output.find('\n', from) - from);
    }
};

TEST_F(LegacyColourerJourneyTest, TypedHtmlIsColouredByKindOnTheScreen) {
    const std::string shot = m_world->Path("colourer.png");
    struct Case {
        const char* typed;
        const char* paint;
    } cases[] = {
        {"<td align=center>", "....aaaaa........"},
        {"<p (table) // x>", "....ttttt..cc..."},
        {"<!--note--> \"s\"", "ccccccccccc.sss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const ProcessRun run =
            Harness({std::string("text ") + c.typed, "wait 600", "report", "shot " + shot});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Line(run.output, "text"), c.typed) << run.output;
        EXPECT_EQ(Line(run.output, "paint"), c.paint) << run.output;
    }
    // The last text on the screen: the comment green, the string blue.
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG));
    bool green = false, blue = false;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y),
                      b = picture.GetBlue(x, y);
            green = green || (g > 90 && r < 60 && b < 60);
            blue = blue || (b > 150 && r < 60 && g < 60);
        }
    EXPECT_TRUE(green);
    EXPECT_TRUE(blue);
}

TEST_F(LegacyColourerJourneyTest, TheColouredAttributeLooksAsItShould) {
    const std::string shot = m_world->Path("colourer.png");
    const ProcessRun run = Harness({"text <td align=center>", "wait 600", "shot " + shot});
    ASSERT_EQ(run.status, 0) << run.output;
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
    bool magenta = false;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            magenta = magenta || (picture.GetRed(x, y) > 150 && picture.GetGreen(x, y) < 80 &&
                                  picture.GetBlue(x, y) > 150);
    EXPECT_TRUE(magenta);
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-colourer.png"));
}

} // namespace
} // namespace gui
