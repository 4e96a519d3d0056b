// The Preview options over the browser table and the settings: what they
// start from, the table edited through the entry shown (the default entry
// kept and only renamed, Add up to a full table, Remove choosing the entry
// that takes the place, the write-back when another entry is chosen), and
// what Apply saves, refuses and leaves alone, and what Cancel reads back.
#include "app/editors/legacy/options/PreviewOptions.h"

#include "app/PreviewBrowsers.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Three states matter in these tests: the list file, the browser table in memory, and the working
// copy of the entry shown by the options. WriteList prepares the file and empties the table,
// Initialise starts the options from it, and Names and SavedNames tell the table from the file
// afterwards. The redirected environment keeps all this inside the temporary folder.
class PreviewOptionsTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        fs::create_directories(m_folder->Path("run"));
        // The runtime directory is expected to be open to its owner alone, so the other
        // permissions are taken away.
        fs::permissions(m_folder->Path("run"), fs::perms::owner_all);
        fs::create_directories(m_folder->Path("bin"));
        m_environment.push_back(
            std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", m_folder->Path("run")));
        m_environment.push_back(
            std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", m_folder->Path("data")));
        // Nothing is put in the two folders named here, so programs installed on the machine
        // cannot be found through these variables and change the expected table.
        m_environment.push_back(
            std::make_unique<ScopedEnvironment>("XDG_DATA_DIRS", m_folder->Path("share")));
        m_environment.push_back(std::make_unique<ScopedEnvironment>("PATH", m_folder->Path("bin")));
        // Reset only after the environment is in place, so that a table built from now on uses the
        // redirected folders.
        ResetPreviewBrowsers();
        SetPreviewDir(DefaultFolder().c_str());
    }
    void TearDown() override {
        ResetPreviewBrowsers();
        // The overrides end before the base class tears down. They name different variables, so it
        // does not matter in which order they are destroyed.
        m_environment.clear();
        ModelSettingsTest::TearDown();
    }
    // The folder comes back without a final separator, which is why the tests add a slash when
    // they compare it with the folder of the options.
    static std::string DefaultFolder() {
        CString folder;
        GetTempPreviewDir(folder);
        return folder.GetString();
    }
    // A list file of the named entries, entry `current` the current one.
    void WriteList(const std::vector<std::string>& names, int current) {
        // Starts from an empty table, so the file will hold just the given names at positions
        // counted from 0.
        ResetPreviewBrowsers();
        for (const std::string& name : names) {
            // An insert position of -1 appends. The position returned is then used to fill in the
            // entry.
            const int position = InsertPreviewBrowser(-1);
            GetPreviewBrowser(position).name = name.c_str();
            GetPreviewBrowser(position).Exe = ("/bin/" + name).c_str();
        }
        // The current browser is set from a copy that carries its index, since the index is what
        // the tests read back as the current one.
        CPreviewBrowser chosen;
        chosen.CopyWithIndex(GetPreviewBrowser(current));
        SetCurrentPreviewBrowser(chosen);
        // A failed assertion in a helper leaves only the helper. The calling test would go on, but
        // it is already marked as failed.
        ASSERT_TRUE(SaveBrowserList());
        // Empties the table again, so the options have to get the entries from the file.
        ResetPreviewBrowsers();
    }
    // Shows the table in memory, including changes that are not saved yet.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int position = 0; position < GetPreviewBrowserCount(); ++position)
            names.emplace_back(GetPreviewBrowser(position).name.GetString());
        return names;
    }
    // The list file as the next run reads it.
    static std::vector<std::string> SavedNames(int* current = nullptr) {
        // Edits that were never saved are thrown away here, so the names returned come from the
        // file. The table stays loaded afterwards, and a test can go on to look at its entries.
        ResetPreviewBrowsers();
        LoadBrowserList(false);
        if (current)
            *current = GetCurrentPreviewBrowser().index;
        return Names();
    }
    // Two fixed answers for the folder question that Apply passes to its caller: one lets a
    // changed folder through, the other refuses it.
    static bool Exists(const CString&) { return true; }
    static bool Missing(const CString&) { return false; }

    std::vector<std::unique_ptr<ScopedEnvironment>> m_environment;
};

TEST_F(PreviewOptionsTest, TheSettingsAndTheCurrentBrowserAreWhatThePageStartsFrom) {
    WriteList({"Default", "One", "Two"}, 2);
    // The order of the rows matters, because stored values remain for the cases after them; the
    // row with nothing stored has to be first. A stored 7 is read as a switch and becomes 1.
    struct Case {
        const char* name;
        bool stored;
        int opera, zone;
        const char* program;
        int wantOpera, wantZone;
        const char* wantProgram;
    } cases[] = {
        {"nothing stored", false, 0, 0, nullptr, 0, 1, kDefaultProgramPath},
        {"stored values as switches", true, 7, 0, "/opt/b/", 1, 0, "/opt/b/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            WriteProfileInt(kPreviewSettingsSection, kOperaStandAloneValue, c.opera);
            WriteProfileInt(kPreviewSettingsSection, kInternetZoneValue, c.zone);
            WriteProfileString(kPreviewSettingsSection, kLastProgramPathValue, c.program);
        }
        // The table is global and would keep what the previous case loaded.
        ResetPreviewBrowsers();
        CPreviewOptions options;
        options.Initialise();
        EXPECT_EQ(options.m_operaStandAlone, c.wantOpera);
        EXPECT_EQ(options.m_internetZone, c.wantZone);
        EXPECT_EQ(std::string(options.m_lastProgramPath), c.wantProgram);
        EXPECT_EQ(std::string(options.m_folder), DefaultFolder() + "/");
        EXPECT_TRUE(options.IsDefaultFolder());
        EXPECT_EQ(options.Working().index, 2);
        EXPECT_EQ(std::string(options.Working().name), "Two");
        EXPECT_FALSE(options.IsModified());
    }
}

TEST_F(PreviewOptionsTest, AnotherFolderIsNoLongerTheDefaultAndResetBringsItBack) {
    CPreviewOptions options;
    options.Initialise();
    const std::string other = m_folder->Path("elsewhere");
    // Given without a final slash; the options add it, as the next check shows.
    options.TakeFolder(other.c_str());
    EXPECT_EQ(std::string(options.m_folder), other + "/");
    EXPECT_FALSE(options.IsDefaultFolder());
    EXPECT_TRUE(options.IsModified());
    options.ResetFolder();
    EXPECT_TRUE(options.IsDefaultFolder());
}

TEST_F(PreviewOptionsTest, TheDefaultEntryIsKeptAndNotEditedButCanBeRenamed) {
    WriteList({"Default", "One"}, 0);
    CPreviewOptions options;
    options.Initialise();
    EXPECT_FALSE(CPreviewOptions::IsEditable(0));
    EXPECT_TRUE(CPreviewOptions::IsEditable(1));
    // Entry 0 is the current one, and removing it is refused without marking the options modified.
    EXPECT_EQ(options.RemoveBrowser(), CPreviewOptions::Removal::kDefaultKept);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "One"}));
    EXPECT_FALSE(options.IsModified());
    // The rename changes both the table and the working copy, so the two stay in step.
    EXPECT_TRUE(options.RenameBrowser("My browser"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"My browser", "One"}));
    EXPECT_EQ(std::string(options.Working().name), "My browser");
    EXPECT_TRUE(options.IsModified());
}

TEST_F(PreviewOptionsTest, ARenameTakesOnlyANewNonEmptyName) {
    WriteList({"Default", "One"}, 1);
    struct Case {
        const char* text;
        bool renamed;
        // Entry 1 is called One, so the first row offers the name it already has. That and the
        // empty text are turned down.
        const char* name;
    } cases[] = {{"One", false, "One"}, {"", false, "One"}, {"Two", true, "Two"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Loads the saved list again for each case, so that it starts from the name One.
        ResetPreviewBrowsers();
        CPreviewOptions options;
        options.Initialise();
        EXPECT_EQ(options.RenameBrowser(c.text), c.renamed);
        EXPECT_EQ(std::string(GetPreviewBrowser(1).name), c.name);
        EXPECT_EQ(Names().size(), 2u);
    }
}

TEST_F(PreviewOptionsTest, AddAppendsAnEntryShownUntilTheTableIsFull) {
    WriteList({"Default", "One"}, 0);
    CPreviewOptions options;
    options.Initialise();
    // Two entries exist, so the new one gets index 2. It is shown at once, already carrying its
    // default values.
    ASSERT_TRUE(options.AddBrowser());
    EXPECT_EQ(options.Working().index, 2);
    EXPECT_EQ(std::string(options.Working().name), "Browser2");
    EXPECT_EQ(options.Working().Mask, 256);
    EXPECT_EQ(options.Working().Show, 1);
    EXPECT_EQ(std::string(options.Working().Dir), "[%PATH%]");
    // Fills the rest of the slots. The next Add must fail without changing the count, and the last
    // entry stays shown.
    while (GetPreviewBrowserCount() < kPreviewBrowserSlots)
        ASSERT_TRUE(options.AddBrowser());
    EXPECT_FALSE(options.AddBrowser());
    EXPECT_EQ(GetPreviewBrowserCount(), kPreviewBrowserSlots);
    EXPECT_EQ(options.Working().index, kPreviewBrowserSlots - 1);
}

TEST_F(PreviewOptionsTest, RemoveShowsTheEntryThatTakesThePlace) {
    // The entry to remove is also made the current one in WriteList, because RemoveBrowser takes
    // no index and works on the entry shown.
    struct Case {
        const char* name;
        int removed;
        std::vector<std::string> left;
        const char* shown;
    } cases[] = {
        {"a middle entry", 1, {"Default", "Two", "Three"}, "Two"},
        {"the last entry", 3, {"Default", "One", "Two"}, "Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteList({"Default", "One", "Two", "Three"}, c.removed);
        CPreviewOptions options;
        options.Initialise();
        ASSERT_EQ(options.RemoveBrowser(), CPreviewOptions::Removal::kRemoved);
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(std::string(options.Working().name), c.shown);
        // Removing index 1 of four moves Two from 2 to 1, so the shown index stays 1. Removing
        // index 3 leaves no entry there, and the new last one, index 2, is shown.
        EXPECT_EQ(options.Working().index, c.removed == 3 ? 2 : c.removed);
        EXPECT_TRUE(options.IsModified());
    }
}

TEST_F(PreviewOptionsTest, IndicesOutsideTheTableChooseNothingAndPastTheListTheLastEntry) {
    WriteList({"Default", "One", "Two"}, 1);
    CPreviewOptions options;
    options.Initialise();
    // The cases share one options object, so a choice that has no effect leaves the entry of the
    // case before. The values -1 and 20 keep One, 15 is a slot past the three entries and gives
    // the last one, Two, and 0 then shows Default.
    struct Case {
        int index;
        const char* shown;
    } cases[] = {{-1, "One"}, {20, "One"}, {15, "Two"}, {0, "Default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        options.SelectBrowserByIndex(c.index);
        EXPECT_EQ(std::string(options.Working().name), c.shown);
    }
}

TEST_F(PreviewOptionsTest, EditsToAnEntryStayInTheTableWhenAnotherIsChosenUntilCancel) {
    WriteList({"Default", "One", "Two"}, 1);
    CPreviewOptions options;
    options.Initialise();
    // Working is a copy, so these edits do not reach the table until another entry is chosen.
    options.Working().Exe = "/opt/edited";
    options.Working().Param = "--new [%FILE%]";
    options.SelectBrowserByIndex(2);
    EXPECT_EQ(std::string(GetPreviewBrowser(1).Exe), "/opt/edited");
    EXPECT_EQ(std::string(GetPreviewBrowser(1).Param), "--new [%FILE%]");
    // The write-back must keep the entry's own index, not take that of the entry chosen next.
    EXPECT_EQ(GetPreviewBrowser(1).index, 1);
    EXPECT_EQ(std::string(options.Working().Exe), "/bin/Two");
    // The edit was in the table but not in the file, and so Cancel brings back the path that
    // WriteList saved.
    options.Cancel();
    EXPECT_EQ(std::string(GetPreviewBrowser(1).Exe), "/bin/One");
}

TEST_F(PreviewOptionsTest, ApplySavesTheListTheSwitchesAndTheEntryShownAsCurrent) {
    // Entry 0 is the current one in the file, so the 2 read at the end must have been written by
    // Apply.
    WriteList({"Default", "One"}, 0);
    CPreviewOptions options;
    options.Initialise();
    ASSERT_TRUE(options.AddBrowser());
    // No other entry is chosen after this edit, so Apply itself has to put the working copy into
    // the table before saving.
    options.Working().Exe = "/opt/new";
    options.m_internetZone = 0;
    options.m_operaStandAlone = 1;
    const std::string other = m_folder->Path("mine");
    options.TakeFolder(other.c_str());
    ASSERT_TRUE(options.Apply(Exists));
    EXPECT_FALSE(options.IsModified());
    EXPECT_EQ(std::string(GetPreviewDir()), other + "/");
    // The default of -1 is neither switch value, so a setting that was not written could not pass
    // for 0 or 1.
    EXPECT_EQ(GetProfileInt(kPreviewSettingsSection, kInternetZoneValue, -1), 0u);
    EXPECT_EQ(GetProfileInt(kPreviewSettingsSection, kOperaStandAloneValue, -1), 1u);
    EXPECT_EQ(std::string(GetProfileString(kPreviewSettingsSection, kLastProgramPathValue, "")),
              kDefaultProgramPath);
    // Set to a value that is no position in the list, so the index checked below must have been
    // read back.
    int current = -1;
    EXPECT_EQ(SavedNames(&current), (std::vector<std::string>{"Default", "One", "Browser2"}));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(std::string(GetPreviewBrowser(2).Exe), "/opt/new");
}

TEST_F(PreviewOptionsTest, ApplyWithoutAChangeWritesOnlyWhereThePickerStarts) {
    WriteList({"Default", "One"}, 0);
    const std::string list = GetBrowserListPath().GetString();
    // With the file gone, a save would show itself by making it again. The options then start
    // without the list that WriteList saved.
    fs::remove(list);
    CPreviewOptions options;
    options.Initialise();
    // The callback would refuse, yet Apply succeeds because no folder was changed.
    ASSERT_TRUE(options.Apply(Missing));
    EXPECT_FALSE(fs::exists(list));
    // The profile function returns an unsigned number, so the -1 given as default comes back as
    // unsigned(-1) and means that nothing is stored.
    EXPECT_EQ(GetProfileInt(kPreviewSettingsSection, kInternetZoneValue, -1), unsigned(-1));
    EXPECT_EQ(std::string(GetProfileString(kPreviewSettingsSection, kLastProgramPathValue, "")),
              kDefaultProgramPath);
}

TEST_F(PreviewOptionsTest, AFolderThatCannotBeMadeRefusesApplyAndSavesNothing) {
    WriteList({"Default", "One"}, 0);
    const std::string list = GetBrowserListPath().GetString();
    fs::remove(list);
    CPreviewOptions options;
    options.Initialise();
    options.TakeFolder(m_folder->Path("cannot").c_str());
    // A second change beside the folder, to show that a refused Apply does not save the other
    // settings halfway.
    options.m_internetZone = 0;
    EXPECT_FALSE(options.Apply(Missing));
    // Still modified, so the edits are kept and Apply can be tried again with another folder.
    EXPECT_TRUE(options.IsModified());
    EXPECT_FALSE(fs::exists(list));
    EXPECT_EQ(std::string(GetPreviewDir()), DefaultFolder() + "/");
    EXPECT_EQ(GetProfileInt(kPreviewSettingsSection, kInternetZoneValue, -1), unsigned(-1));
}

} // namespace
