// The workspace Preview options page reached as its user reaches it:
// `qel-legacy options` starts the program's core and shows the option pages
// on one sheet with Apply over the hidden main window; the cases click the
// Preview tab and work its folder and browser controls. The browser list
// file, the settings left after the program's exit save, the folder's files
// and the Publish bar's browser box are read back.
#include "app/PreviewBrowsers.h"
#include "app/editors/legacy/options/PreviewOptions.h"
#include "gui/GuiAppTest.h"
#include "platform/system/FolderEmptying.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace gui {
namespace {

// The step that opens each script here; the number is the one the harness reports back as "page:
// 2", which the refused cases look for.
constexpr const char* kPreviewTab = "page 2";

// Holds plain strings, so a saved list can still be compared after the program's own records have
// been reset.
struct Browser {
    std::string name;
    std::string program;
    std::string parameters;
    // Needed for comparing whole lists with EXPECT_EQ; all three fields count, so an entry with
    // the right name but lost parameters is a difference.
    bool operator==(const Browser& other) const {
        return name == other.name && program == other.program && parameters == other.parameters;
    }
};

// Lets a failed comparison print the entries' fields; googletest finds it because it stands in the
// same namespace as Browser.
std::ostream& operator<<(std::ostream& out, const Browser& browser) {
    return out << "{" << browser.name << ", " << browser.program << ", " << browser.parameters
               << "}";
}

// The browser list file and the settings are all that passes between this process and the
// program's. SetUp writes the list before a case begins, Harness runs the program on it, and
// SavedList, ListFile and the setting readers then fetch what it left.
class LegacyPreviewOptionsJourneyTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // Three entries with entry 1, "Fast", as the current one. The scripts choose entries by
        // these positions and the expected lists start from these values, so a change here reaches
        // nearly all cases.
        SaveList({{"Preview - default browser", "", ""},
                  {"Fast", "/opt/fast/fast", "\"[%PATH%][%FILE%]\""},
                  {"Slow", "/opt/slow/slow", "-new [%FILE%]"}},
                 1);
    }
    // Writes the project, the steps and the answers anew at each call, under fixed names, so a
    // loop over cases can call it again and each run sees its own script.
    ProcessRun Harness(const std::vector<std::string>& script,
                       const std::vector<std::string>& answers = {}) {
        const std::string project = SaveOnePageProject("page.qel", RECT{0, 0, 300, 200});
        const std::string scriptPath = m_world->Path("steps.txt");
        const std::string answersPath = m_world->Path("answers.txt");
        // Both files are closed as their statements end, before the process that reads them is
        // started.
        std::ofstream(scriptPath) << Text(script);
        std::ofstream(answersPath) << Text(answers);
        return RunProcess({QEL_LEGACY_PATH, "options", project, "--script", scriptPath, "--answers",
                           answersPath});
    }
    static std::string Text(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    // Builds the list in this process's own browser records and saves it from there. The reset
    // before keeps out records of an earlier call, and the one after leaves nothing behind that a
    // later read could take for the file's contents. `current` must be a position in `browsers`.
    static void SaveList(const std::vector<Browser>& browsers, int current) {
        ResetPreviewBrowsers();
        for (const Browser& browser : browsers) {
            // The position -1 adds the record at the end, so the file keeps the order of
            // `browsers`; the returned index leads to the record to fill.
            CPreviewBrowser& record = GetPreviewBrowser(InsertPreviewBrowser(-1));
            record.name = browser.name.c_str();
            record.Exe = browser.program.c_str();
            record.Param = browser.parameters.c_str();
        }
        // The copy takes its index along, and by that index SavedList later tells which entry is
        // current.
        CPreviewBrowser chosen;
        chosen.CopyWithIndex(GetPreviewBrowser(current));
        SetCurrentPreviewBrowser(chosen);
        ASSERT_TRUE(SaveBrowserList());
        ResetPreviewBrowsers();
    }
    // The list file as the next run reads it, and its current entry.
    static std::vector<Browser> SavedList(int& current) {
        // Drops what is in memory first, so that the entries can come only from the file.
        ResetPreviewBrowsers();
        LoadBrowserList(false);
        std::vector<Browser> browsers;
        for (int i = 0; i < GetPreviewBrowserCount(); ++i) {
            const CPreviewBrowser& record = GetPreviewBrowser(i);
            browsers.push_back(
                {record.name.GetString(), record.Exe.GetString(), record.Param.GetString()});
        }
        // Read before the reset below, which would lose the current entry. The browsers are
        // already copied into strings by then, so the returned list outlives the records.
        current = GetCurrentPreviewBrowser().index;
        ResetPreviewBrowsers();
        return browsers;
    }
    // The raw text, for cases in which the file must not change at all; a file that cannot be
    // opened gives an empty text.
    static std::string ListFile() {
        std::ifstream file(GetBrowserListPath().GetString());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Drops the cached settings first, as the program wrote them from another process.
    static std::string Setting(const char* section, const char* value) {
        ResetRegistryCache();
        return GetProfileString(section, value, "(none)").GetString();
    }
    // -1 means that the value was never stored. The cancelled and refused cases rely on it to tell
    // "not saved" from a saved 0.
    static int SettingInt(const char* section, const char* value) {
        ResetRegistryCache();
        return int(GetProfileInt(section, value, -1));
    }
    // Needs only the beginning of a question: the search is for "asked: " followed directly by the
    // text, and whatever comes after it is ignored.
    static bool Asked(const ProcessRun& run, const std::string& text) {
        return run.output.find("asked: " + text) != std::string::npos;
    }
};

// Entry 0 is renamed and a fourth entry added. No step types a name for the new one: it gets
// "Browser3" and stands at index 3, which Apply makes current. In the reported box the entries are
// parted by "|" and the current one has a star.
TEST_F(LegacyPreviewOptionsJourneyTest, BrowserEditsAreSavedByApplyAndTheBarShowsTheNewCurrent) {
    // The click on 2608 after each typing takes the focus out of the edited box, and it is on
    // leaving that the typed text is taken.
    const ProcessRun run = Harness(
        {kPreviewTab, "wait 300", "click 2660", "wait 200",
         // The default entry renamed, then left.
         "choose 2184 0", "wait 300", "type 2184 My default", "click 2608", "wait 300",
         // A new entry with its program and parameters.
         "click 1975", "wait 300", "type 2161 /opt/new/browser", "type 2652 --private [%FILE%]",
         "click 2608", "wait 300", "click apply", "wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    int current = -1;
    EXPECT_EQ(SavedList(current),
              (std::vector<Browser>{{"My default", "", ""},
                                    {"Fast", "/opt/fast/fast", "\"[%PATH%][%FILE%]\""},
                                    {"Slow", "/opt/slow/slow", "-new [%FILE%]"},
                                    {"Browser3", "/opt/new/browser", "--private [%FILE%]"}}))
        << run.output;
    EXPECT_EQ(current, 3);
    // 0 is the switch ticked off and saved; without a save the answer would be -1.
    EXPECT_EQ(SettingInt(kPreviewSettingsSection, kInternetZoneValue), 0);
    EXPECT_NE(run.output.find("browser box: My default|Fast|Slow|*Browser3"), std::string::npos)
        << run.output;
}

// The page opens with entry 1 current, so the typed name belongs to "Fast". Choosing entry 2
// afterwards must not lose it: the name is kept on entry 1 while "Slow" becomes the current one.
TEST_F(LegacyPreviewOptionsJourneyTest, ANameTypedInTheListIsTakenWhenItsListDropsDown) {
    // The list's arrow pressed and released at its right end, the list then
    // closed with Escape and another entry chosen from it: the focus never
    // left the box, so only the drop-down can have taken the name.
    const ProcessRun run = Harness(
        {kPreviewTab, "wait 300", "type 2184 Quick", "drag 2184 0 0 118 0", "wait 400", "escape",
         "wait 300", "choose 2184 2", "wait 300", "click apply", "wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    int current = -1;
    const std::vector<Browser> saved = SavedList(current);
    // Checked with ASSERT because the next check indexes the list; it also shows that the typed
    // name did not make a new entry.
    ASSERT_EQ(saved.size(), 3u) << run.output;
    // Only the name has changed; the program and parameters are still those of "Fast".
    EXPECT_EQ(saved[1], (Browser{"Quick", "/opt/fast/fast", "\"[%PATH%][%FILE%]\""}));
    EXPECT_EQ(current, 2);
    EXPECT_NE(run.output.find("browser box: Preview - default browser|Quick|*Slow"),
              std::string::npos)
        << run.output;
}

// The script changes the switch, the chosen entry, a program and the default entry's neighbours by
// adding one, and then cancels without Apply. The line break at the end of the expected box text
// makes "Slow" the last entry, so an added browser would be noticed.
TEST_F(LegacyPreviewOptionsJourneyTest, CancelKeepsTheListFileAndTheSettingsAsTheyWere) {
    const std::string before = ListFile();
    const ProcessRun run =
        Harness({kPreviewTab, "wait 300", "click 2660", "wait 200", "choose 2184 2", "wait 300",
                 "click 2653", "wait 300", "type 2161 /opt/other", "click 2608", "wait 200",
                 "choose 2184 0", "wait 300", "click 1975", "wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ListFile(), before);
    // -1, not 0: the switch was clicked, yet its value must not have been stored at all.
    EXPECT_EQ(SettingInt(kPreviewSettingsSection, kInternetZoneValue), -1);
    // The bar's box was never refilled: it shows the list the program
    // started with (which chooses no entry in it).
    EXPECT_NE(run.output.find("browser box: Preview - default browser|Fast|Slow\n"),
              std::string::npos)
        << run.output;
}

// The single "ok" answers the message that refuses to remove entry 0. The second removal takes out
// entry 1, "Fast", and "Slow" moves from index 2 to index 1.
TEST_F(LegacyPreviewOptionsJourneyTest, TheDefaultBrowserStaysAndAnotherIsRemoved) {
    const ProcessRun run = Harness({kPreviewTab, "wait 300", "choose 2184 0", "wait 300",
                                    "click 2651", "wait 300", "choose 2184 1", "wait 300",
                                    "click 2651", "wait 300", "click apply", "wait 300", "cancel"},
                                   {"ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Asked(run, kDefaultBrowserNotRemoved)) << run.output;
    int current = -1;
    // The entry that took the removed one's place is the one shown, and
    // Apply makes it current.
    EXPECT_EQ(SavedList(current),
              (std::vector<Browser>{{"Preview - default browser", "", ""},
                                    {"Slow", "/opt/slow/slow", "-new [%FILE%]"}}));
    EXPECT_EQ(current, 1);
}

// Both cases also tick the switch off before the bad value is entered, so an Apply that stored
// part of the page would show in the settings even though the page stayed open.
TEST_F(LegacyPreviewOptionsJourneyTest, ApplyIsRefusedAndThePageStaysForBadValues) {
    const std::string file = m_world->Path("plain.txt");
    // An ordinary file, used as if it were a folder: "plain.txt/sub" cannot be made beneath it,
    // whatever rights the user has. The "yes" agrees to making the folder and the "ok" closes the
    // message that follows.
    std::ofstream(file) << "x";
    struct Case {
        const char* name;
        std::vector<std::string> script;
        // The first case has several "ok" answers because the same message can come again, at
        // Apply and at the later tab change.
        std::vector<std::string> answers;
        const char* asked;
    } cases[] = {
        {"a show value that is no number",
         {kPreviewTab, "wait 300", "click 2660", "wait 200", "click 2653", "wait 300",
          "type 2165 abc", "click apply", "wait 300", "page 0", "wait 300", "cancel"},
         {"ok", "ok", "ok", "ok"},
         "Please enter an integer."},
        {"a folder that cannot be made",
         {kPreviewTab, "wait 300", "click 2660", "wait 200", "type 2608 " + file + "/sub",
          "click apply", "wait 300", "cancel"},
         {"yes", "ok"},
         "The following directory does not exist:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, just before the run, so the comparison covers this run alone.
        const std::string list = ListFile();
        const ProcessRun run = Harness(c.script, c.answers);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Asked(run, c.asked)) << run.output;
        // Neither Apply nor a later tab change left the page, and nothing
        // was applied: the switch ticked off is not saved.
        EXPECT_NE(run.output.find("page: 2"), std::string::npos) << run.output;
        EXPECT_EQ(SettingInt(kPreviewSettingsSection, kInternetZoneValue), -1);
        EXPECT_EQ(ListFile(), list);
    }
}

// The folder is answered without a slash at its end, but is stored and handed to the opener with
// one.
TEST_F(LegacyPreviewOptionsJourneyTest, AChosenFolderIsSavedAndViewFilesOpensIt) {
    const std::string chosen = m_world->Path("chosen");
    // Made beforehand, so the answer names a folder that exists.
    fs::create_directories(chosen);
    ClearOpenerLog();
    const ProcessRun run = Harness({kPreviewTab, "wait 300", "click 2609", "wait 300", "click 2163",
                                    "wait 300", "click apply", "wait 300", "cancel"},
                                   {"folder " + chosen});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Setting("Directories", "PreviewDir"), chosen + "/");
    // Waits for the opener, which can write its record after the program has ended: at most 100
    // times 50 ms, five seconds, and no longer than until the first record.
    for (int i = 0; i < 100 && OpenerLog().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(OpenerLog(), chosen + "/\n");
}

// The folder holds an ordinary file, a hidden one and a link to a file outside. All three must go,
// while the link's target must stay. Shift decides whether the files are found in the trash
// afterwards.
TEST_F(LegacyPreviewOptionsJourneyTest, DeleteFilesEmptiesAnotherFolderIntoTheTrashOrFinally) {
    const std::string folder = m_world->Path("other");
    const std::string outside = m_world->Path("outside.txt");
    struct Case {
        const char* name;
        bool shift;
        bool trashed;
    } cases[] = {{"to the trash", false, true}, {"with Shift, finally", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves page.htm and .hidden in the trash; if they stayed there, the
        // second case would look trashed too.
        fs::remove_all(GetTrashFolder());
        fs::create_directories(folder);
        std::ofstream(folder + "/page.htm") << "<p>";
        std::ofstream(folder + "/.hidden") << "dot";
        std::ofstream(outside) << "keep";
        // Throws if the name is already taken, so the second case gets past this line only because
        // the first run has removed the link.
        fs::create_symlink(outside, folder + "/link");
        std::vector<std::string> answers{"ok", "yes"};
        // "shift" has to stand before the answers, as it tells how the deletion is clicked, not
        // what is replied to the questions.
        if (c.shift)
            answers.insert(answers.begin(), "shift");
        const ProcessRun run = Harness(
            {kPreviewTab, "wait 300", "type 2608 " + folder, "click 2164", "wait 400", "cancel"},
            answers);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Asked(run, "IMPORTANT!!")) << run.output;
        // Shows that the folder itself is still there as well, for is_empty throws on a path that
        // does not exist.
        EXPECT_TRUE(fs::is_empty(folder)) << run.output;
        EXPECT_TRUE(fs::exists(outside));
        // True only if both files arrived, so a hidden file left out of the trash fails the first
        // case.
        const bool trashed = fs::exists(GetTrashFolder() + "/files/page.htm") &&
                             fs::exists(GetTrashFolder() + "/files/.hidden");
        EXPECT_EQ(trashed, c.trashed);
    }
}

// Each case is one picture: the page as it opens, and the page after an entry has been chosen and
// its definition shown.
TEST_F(LegacyPreviewOptionsJourneyTest, ThePageLooksAsItShould) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* golden;
    } cases[] = {
        {"the list", {}, "legacy-options-preview.png"},
        {"an entry's definition",
         {"choose 2184 1", "wait 300", "click 2653", "wait 300"},
         "legacy-options-preview-definition.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shot = m_world->Path("preview.png");
        std::vector<std::string> script{kPreviewTab, "wait 300"};
        // The case's own steps go between opening the page and typing the folder, so the folder is
        // the last thing changed before the shot in both pictures.
        script.insert(script.end(), c.steps.begin(), c.steps.end());
        // The folder box holds a path of this run's own: a fixed one typed.
        for (const char* step : {"type 2608 /var/preview", "wait 300"})
            script.push_back(step);
        // Taken before "cancel", while the sheet is still open.
        script.push_back("shot " + shot);
        script.push_back("cancel");
        const ProcessRun run = Harness(script);
        ASSERT_EQ(run.status, 0) << run.output;
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
        EXPECT_TRUE(MatchesScreenshot(picture, c.golden));
    }
}

} // namespace
} // namespace gui
