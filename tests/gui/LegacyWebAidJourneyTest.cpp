// The web aid sheet reached as its user reaches it: no command of the
// program opens it, so `qel-legacy` starts the program's core and opens the
// sheet over the hidden main window. The Select page's buttons hand the
// desktop's opener the service's pages (recorded by the test's opener), the
// sheet stays, and the page's first showing leaves the clipboard empty.
#include "gui/GuiAppTest.h"
#include "platform/system/Profile.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// The opener runs on its own: its record may come a moment after the
// harness ended.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

class LegacyWebAidJourneyTest : public GuiAppTest {
protected:
    ProcessRun Harness(const std::vector<std::string>& script,
                       const std::vector<std::string>& extra = {}) {
        const std::string project = SaveOnePageProject("page.qel", RECT{0, 0, 300, 200});
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        file.close();
        std::vector<std::string> words{QEL_LEGACY_PATH, "webaid", project, "--script", scriptPath};
        words.insert(words.end(), extra.begin(), extra.end());
        return RunProcess(words);
    }
    static std::vector<std::string> Opened() {
        std::vector<std::string> lines;
        std::istringstream log(OpenerLog());
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(LegacyWebAidJourneyTest, EachButtonOpensItsServicePageAndTheSheetStays) {
    WriteProfileString("WebAid", "Host", "stats.example.org");
    ClearOpenerLog();
    const ProcessRun run =
        Harness({"wait 200", "page 1", "wait 300", "click 1693", "wait 200", "click 1782",
                 "wait 200", "click 1856", "wait 200", "click 1692", "wait 200", "click 1858",
                 "wait 200", "click 1857", "wait 600", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The sheet stayed for every click and ended with Cancel on its page.
    EXPECT_NE(run.output.find("page: 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    ASSERT_TRUE(Eventually([] { return Opened().size() >= 6; })) << OpenerLog();
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{
                  "http://stats.example.org/free/xu/1", "http://stats.example.org/free/xu/2",
                  "http://stats.example.org/free/xu/3", "http://stats.example.org/free/xu/4",
                  "http://stats.example.org/free/xu/5", "http://stats.example.org/free/xu/6"}));
}

TEST_F(LegacyWebAidJourneyTest, AHostThatIsNoBareNameFallsBackToTheDefault) {
    WriteProfileString("WebAid", "Host", "evil.org/x?y --z");
    ClearOpenerLog();
    const ProcessRun run =
        Harness({"wait 200", "page 1", "wait 300", "click 1857", "wait 600", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(Eventually([] { return !Opened().empty(); })) << OpenerLog();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"http://webstats.example.net/free/xu/6"}));
}

TEST_F(LegacyWebAidJourneyTest, TheSelectPagesFirstShowingEmptiesTheClipboard) {
    // The text copied in the harness stands for another program's copy.
    const ProcessRun run = Harness({"wait 200", "copy copied before", "wait 200", "paste", "page 1",
                                    "wait 300", "paste", "copy the service's code", "page 0",
                                    "wait 200", "page 1", "wait 300", "paste", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // Emptied once, at the first showing; what the user copies later stays.
    EXPECT_NE(run.output.find("clipboard: \"copied before\"\nclipboard: \"\"\n"
                              "clipboard: \"the service's code\""),
              std::string::npos)
        << run.output;
}

TEST_F(LegacyWebAidJourneyTest, BothPagesLookAsTheyShould) {
    struct Case {
        const char* page;
        const char* golden;
    } cases[] = {{"0", "legacy-webaid-intro.png"}, {"1", "legacy-webaid-select.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string shot = m_world->Path("webaid.png");
        const ProcessRun run = Harness(
            {"wait 200", std::string("page ") + c.page, "wait 300", "shot " + shot, "cancel"});
        ASSERT_EQ(run.status, 0) << run.output;
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
        EXPECT_TRUE(MatchesScreenshot(picture, c.golden));
    }
}

} // namespace
} // namespace gui
