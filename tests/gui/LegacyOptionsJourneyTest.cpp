// The workspace option pages that the program's Workspace Options sheet
// leaves out, reached as their user reaches them: `qel-legacy` starts the
// program's core and shows them on one sheet with Apply over the hidden
// main window, then clicks and types what each case says. The settings the
// harness leaves behind (after the program's own save at its end) and the
// files the pages write are read back.
#include "document/RePublishingWarning.h"
#include "gui/GuiAppTest.h"
#include "model/components/QELAnchor.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gui {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Each case runs the harness as a process of its own, so the test and the program share nothing
// but what is stored: the settings, the URL history file and the files under m_world. What a case
// needs is written before Harness is called, and what the run left is read only after it has
// returned with the process's status and output.
class LegacyOptionsJourneyTest : public GuiAppTest {
protected:
    // The project, script and answers have fixed names in the test's folder, so a second call in
    // the same test writes over the first one's files. The answers option is passed even when
    // there are none; the file is then empty.
    ProcessRun Harness(const std::vector<std::string>& script,
                       const std::vector<std::string>& answers = {}) {
        const std::string project = SaveOnePageProject("page.qel", RECT{0, 0, 300, 200});
        const std::string scriptPath = m_world->Path("steps.txt");
        const std::string answersPath = m_world->Path("answers.txt");
        // The stream is a temporary: it is closed at the end of the statement, so the steps are
        // wholly on disk before the process starts. A named stream would have to be closed first.
        std::ofstream(scriptPath) << Text(script);
        std::ofstream(answersPath) << Text(answers);
        return RunProcess({QEL_LEGACY_PATH, "options", project, "--script", scriptPath, "--answers",
                           answersPath});
    }
    // Ends each line with a line break, the last one too: {"a", "b"} gives "a\nb\n", and an empty
    // list gives an empty text.
    static std::string Text(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    // The value was written by another process, so the cache is dropped before each read. "(none)"
    // tells a value that is missing from one stored empty.
    static std::string Setting(const char* section, const char* value) {
        ResetRegistryCache();
        return GetProfileString(section, value, "(none)").GetString();
    }
    // -1 stands for a missing value, which keeps it apart from the 0 and 1 that the switch takes.
    static int SettingInt(const char* section, const char* value) {
        ResetRegistryCache();
        return int(GetProfileInt(section, value, -1));
    }
    // The URL history file as the program reads it.
    static Pairs SavedHistory() {
        // Loading fills the list that CQELAnchor holds for this whole process; the pairs copy it
        // in its own order, so a comparison with them checks the order too.
        CQELAnchor::LoadURLHistory();
        Pairs pairs;
        for (int i = 0; i < CQELAnchor::GetURLHistoryCount(); ++i)
            pairs.emplace_back(CQELAnchor::GetURLAt(i), CQELAnchor::GetTitleAt(i));
        return pairs;
    }
    // Works through the same process-wide list as SavedHistory, hence the clearing first: entries
    // from an earlier load would otherwise be saved along. The folder is made before the save
    // because a new test world may not have it yet. Called with no pairs, it stores an empty
    // history.
    static void SaveHistory(const Pairs& pairs) {
        CQELAnchor::ClearURLHistory();
        for (const auto& [url, title] : pairs)
            CQELAnchor::AddToURLHistory(url.c_str(), title.c_str(), 0);
        std::filesystem::create_directories(CQELAnchor::GetURLHistoryFolder().GetString());
        ASSERT_EQ(CQELAnchor::SaveURLHistory(), 1);
    }
    // Makes a real file to choose and returns its full path; the name alone is what the file
    // settings are compared with.
    std::string Library(const char* name) {
        const std::string path = m_world->Path(name);
        std::ofstream(path) << "// library\n";
        return path;
    }
};

// The two "file" answers are used up in order: the first ends in SCRPATH and the second in
// SCS19PA, so swapping them would swap the settings.
TEST_F(LegacyOptionsJourneyTest, AChosenLibraryAndTheSwitchAreWrittenOnlyByApply) {
    const std::string html = Library("mine.js");
    const std::string svg = Library("minesvg.js");
    struct Case {
        const char* name;
        // The step put between the choices and the closing "cancel"; it alone makes the two cases
        // differ.
        const char* end;
        bool written;
    } cases[] = {{"applied", "click apply", true}, {"cancelled", "cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, because the applied case leaves 1 here and the cancelled one
        // must find 0 untouched.
        WriteProfileInt(kLastPublishSection, kLastPublishDontUse, 0);
        const std::string scriptBefore = Setting("Directories", "SCRPATH");
        const ProcessRun run =
            Harness({"wait 200", "click 1225", "wait 200", "click 1226", "wait 200", "click 2702",
                     "wait 200", c.end, "wait 200", "cancel"},
                    {"file " + html, "file " + svg});
        // A failed run ends the whole test, not just this case, and prints what the program
        // reported.
        ASSERT_EQ(run.status, 0) << run.output;
        if (c.written) {
            // Each library is stored twice, as a full path and as a bare file name: the path
            // ending in "/mine.js" goes with "mine.js".
            EXPECT_EQ(Setting("Directories", "SCRPATH"), html);
            EXPECT_EQ(Setting("Directories", "SCRFILE"), "mine.js");
            EXPECT_EQ(Setting("Directories", "SCS19PA"), svg);
            EXPECT_EQ(Setting("Directories", "SCS19FL"), "minesvg.js");
            EXPECT_EQ(SettingInt(kLastPublishSection, kLastPublishDontUse), 1);
        } else {
            EXPECT_EQ(Setting("Directories", "SCRPATH"), scriptBefore);
            EXPECT_EQ(SettingInt(kLastPublishSection, kLastPublishDontUse), 0);
        }
    }
}

// The saved lists are compared entry by entry and in order. The imported address is expected
// before the kept one and the added address after it, which is also their alphabetical order.
TEST_F(LegacyOptionsJourneyTest, AddedAndImportedLinksAreSavedByApplyAndDroppedByCancel) {
    const std::string bookmarks = m_world->Path("bookmarks.htm");
    // The entities must be decoded on import: "?a=1&amp;b=2" in the file is expected as "?a=1&b=2"
    // in the history, and the title with a plain ampersand and plain quotes.
    std::ofstream(bookmarks) << "<DL>\n<DT><A HREF=\"http://imported.example/?a=1&amp;b=2\">"
                                "Tom &amp; &quot;Jerry&quot;</A>\n</DL>\n";
    struct Case {
        const char* name;
        std::vector<std::string> script;
        std::vector<std::string> answers;
        Pairs saved;
    } cases[] = {
        {"added and applied",
         {"page 1", "wait 200", "type 1498 http://new.example/", "type 1954 New <one>",
          "click 1957", "wait 200", "click apply", "wait 200", "cancel"},
         {},
         {{"http://kept.example/", "Kept"}, {"http://new.example/", "New <one>"}}},
        {"imported and applied",
         {"page 1", "wait 200", "click 1952", "wait 300", "click apply", "wait 200", "cancel"},
         {"file " + bookmarks},
         {{"http://imported.example/?a=1&b=2", "Tom & \"Jerry\""},
          {"http://kept.example/", "Kept"}}},
        {"all deleted and applied",
         {"page 1", "wait 200", "click 1955", "wait 300", "click apply", "wait 200", "cancel"},
         {"yes"},
         {}},
        {"added then cancelled",
         {"page 1", "wait 200", "type 1498 http://new.example/", "click 1957", "click 1952",
          "wait 300", "cancel"},
         {"file " + bookmarks},
         {{"http://kept.example/", "Kept"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from one kept entry, since the run before may have rewritten the
        // file, or emptied it as the third case does.
        SaveHistory({{"http://kept.example/", "Kept"}});
        const ProcessRun run = Harness(c.script, c.answers);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(SavedHistory(), c.saved) << run.output;
    }
}

// The known entry is replaced, not joined by a second one: after "ok" the history holds a single
// entry, with the address in capitals as typed and the new title.
TEST_F(LegacyOptionsJourneyTest, AnAddressThatDiffersOnlyInCaseAsksBeforeReplacing) {
    SaveHistory({{"http://kept.example/", "Kept"}});
    const ProcessRun run =
        // The title first: the URL box offers the known address as it is
        // typed, and the first click after it only closes that offer (on
        // the list, above the offer, whose empty middle chooses nothing).
        Harness({"page 1", "wait 200", "type 1954 Loud", "type 1498 HTTP://KEPT.example/",
                 "wait 300", "click 1696", "wait 300", "click 1957", "wait 300", "click apply",
                 "wait 200", "cancel"},
                {"ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: 'HTTP://KEPT.example/' Already exists in this list."),
              std::string::npos)
        << run.output;
    // The parentheses around the list keep the preprocessor from splitting the macro's argument at
    // the commas inside the braces.
    EXPECT_EQ(SavedHistory(), (Pairs{{"HTTP://KEPT.example/", "Loud"}}));
}

TEST_F(LegacyOptionsJourneyTest, OpenHandsTheBrowserOnlyAWebAddress) {
    struct Case {
        const char* typed;
        const char* opened;
    } cases[] = {{"www.typed.example/a", "http://www.typed.example/a\n"},
                 {"https://typed.example/?q=1", "https://typed.example/?q=1\n"},
                 {"mailto:me@typed.example", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SaveHistory({});
        // Cleared for each case, or the address opened by the case before would end the waiting
        // below at once and spoil the comparison.
        ClearOpenerLog();
        const ProcessRun run = Harness({"page 1", "wait 200", std::string("type 1498 ") + c.typed,
                                        "click 1958", "wait 600", "cancel"});
        ASSERT_EQ(run.status, 0) << run.output;
        // The opener runs on its own: its record may come a moment later.
        for (int i = 0; i < 40 && OpenerLog().empty() && *c.opened; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(OpenerLog(), c.opened);
        // The sheet stayed until Cancel.
        EXPECT_NE(run.output.find("page: 1"), std::string::npos) << run.output;
    }
}

TEST_F(LegacyOptionsJourneyTest, ThePagesLookAsTheyShould) {
    // A known history gives the list on the page the same contents in each run, which the
    // comparison with a stored picture needs.
    SaveHistory({{"http://kept.example/", "Kept"}});
    // The Advanced page shows paths in this run's own folders, so only the
    // Link Manager page has a picture to match.
    struct Case {
        const char* page;
        const char* golden;
    } cases[] = {{"1", "legacy-options-links.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string shot = m_world->Path("options.png");
        const ProcessRun run =
            Harness({std::string("page ") + c.page, "wait 300", "shot " + shot, "cancel"});
        ASSERT_EQ(run.status, 0) << run.output;
        wxImage picture;
        // Without a loaded picture there is nothing to compare, so a missing or unreadable shot
        // ends the test here with the program's output.
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
        EXPECT_TRUE(MatchesScreenshot(picture, c.golden));
    }
}

} // namespace
} // namespace gui
