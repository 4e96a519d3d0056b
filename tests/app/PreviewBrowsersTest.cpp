/*
 * Checks the table of preview browsers: reading and writing its list file, editing its slots,
 * filling it from desktop entries, and turning a record into an argument vector and a running
 * program. The table is shared by the whole process, so the fixture resets it before and after
 * each test. Tests fill it from a list file, by discovery or by the insert and update calls, then
 * read records back by position. Where saving is checked, a reset between save and load makes sure
 * the values come from the file.
 */
#include "app/PreviewBrowsers.h"

#include "model/core/FolderGlobals.h"
#include "platform/base/IniFile.h"
#include "platform/system/Launcher.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// The data folders, PATH and the application entries in a temporary folder.
class PreviewBrowsersTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the environment already points into the
    // temporary folder when the table is reset and the folders are made.
    PreviewBrowsersTest() {
        ResetPreviewBrowsers();
        std::filesystem::create_directories(m_folder.Path("bin"));
        std::filesystem::create_directories(m_folder.Path("data/applications"));
        std::filesystem::create_directories(m_folder.Path("share/applications"));
    }
    // The body runs before the members are destroyed, so the table is emptied while the folder and
    // the variables still stand.
    ~PreviewBrowsersTest() override { ResetPreviewBrowsers(); }

    std::string ListFile() const { return m_folder.Path("data/QELTobbinV2/brwslist.ini"); }
    void WriteList(const std::string& text) const {
        std::filesystem::create_directories(m_folder.Path("data/QELTobbinV2"));
        WriteTextFile(ListFile(), text);
    }
    // The file gets mode 0700, since it has to be executable to stand in for an installed browser.
    std::string MakeProgram(const std::string& name) const {
        const std::string path = m_folder.Path("bin/" + name);
        WriteTextFile(path, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    // The body follows the group header directly, so its keys belong to "[Desktop Entry]". The id
    // is the file name without ".desktop", and discovery takes the record's name from it.
    void MakeDesktopEntry(const std::string& folder, const std::string& id,
                          const std::string& body) const {
        WriteTextFile(m_folder.Path(folder + "/applications/" + id + ".desktop"),
                      "[Desktop Entry]\nType=Application\n" + body);
    }
    // Stops at the table's count, so a comparison with an expected list also checks how many
    // records there are.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int position = 0; position < GetPreviewBrowserCount(); ++position)
            names.emplace_back(GetPreviewBrowser(position).name.GetString());
        return names;
    }

    // The order of these members matters: the three variables take their values from m_folder, so
    // it has to be declared first, and it is destroyed last.
    TemporaryFolder m_folder;
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_folder.Path("data")};
    ScopedEnvironment m_dataDirs{"XDG_DATA_DIRS", m_folder.Path("share")};
    ScopedEnvironment m_path{"PATH", m_folder.Path("bin")};
};

TEST_F(PreviewBrowsersTest, LoadDropsBadEntriesAndRemovesTheirSections) {
    // The count of 4 limits reading to Entry0 to Entry3, so "Beyond" and "Far" are not loaded.
    // Entry2 has no name and is dropped, which moves "Three" from entry 3 to position 2. The
    // current position 7 lies past the three records left.
    WriteList("[Status]\nversion=100\ncount=4\ncurrent=7\n"
              "[Entry0]\nname=Zero\nExe=/bin/zero\n"
              "[Entry1]\nname=One\nMask=256\n"
              "[Entry2]\nExe=/bin/nameless\n"
              "[Entry3]\nname=Three\nShow=\nDir=/tmp/\n"
              "[Entry4]\nname=Beyond\n[Entry19]\nname=Far\n");
    ASSERT_TRUE(LoadBrowserList(false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Zero", "One", "Three"}));
    EXPECT_EQ(GetPreviewBrowser(2).index, 2);
    EXPECT_EQ(GetPreviewBrowser(2).Dir, "/tmp/");
    // "Mask" 256 without "Show": the default "1" of "Show" wins.
    EXPECT_EQ(GetPreviewBrowser(1).Mask, 1);
    EXPECT_EQ(GetPreviewBrowser(2).Mask, 1); // an empty "Show" reads as 1
    // A current position past the records chooses record 0.
    EXPECT_EQ(GetCurrentPreviewBrowser().name, "Zero");
    EXPECT_EQ(GetCurrentPreviewBrowser().index, 0);
    // With a null section the call returns the section names, each ended by a null character. The
    // sections of the dropped entry and of those past the count are gone, while "Three" still has
    // its old section Entry3.
    char sections[1024];
    DWORD length = GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections,
                                           ListFile().c_str());
    std::string names(sections, length);
    // The length is given because the nulls inside would end the string early: four names of six
    // characters, each with its null, make 28.
    EXPECT_EQ(names, std::string("Status\0Entry0\0Entry1\0Entry3\0", 28));
    // A position outside the table yields record 0 instead of failing.
    EXPECT_EQ(GetPreviewBrowser(25).name, "Zero");
}

TEST_F(PreviewBrowsersTest, QuotedParametersAndOddValuesReadBackUnchanged) {
    // An added record starts with a quoted path and file template as its parameters, which the
    // next check relies on.
    AddOrUpdatePreviewBrowser("Quoted", "/bin/q", false);
    CPreviewBrowser& record = GetPreviewBrowser(0);
    EXPECT_EQ(record.Param, "\"[%PATH%][%FILE%]\"");
    // The values are picked to be hard for an INI file: blanks at both ends, a leading single
    // quote, and further down a lone double quote inside the text.
    record.Dir = " lead and trail ";
    record.Verb = "'open";
    AddOrUpdatePreviewBrowser("Odd", "/bin/o", false);
    GetPreviewBrowser(1).Param = "-a \"x";
    SetCurrentPreviewBrowser(GetPreviewBrowser(1));
    ASSERT_TRUE(SaveBrowserList());
    const std::string text = ReadTextFile(ListFile());
    // Reading a profile value strips one pair of enclosing quotes. A value that has its own quotes
    // is therefore written with a second pair around it, which leaves the original pair after
    // reading.
    EXPECT_NE(text.find("Param=\"\"[%PATH%][%FILE%]\"\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("current=1\r\n"), std::string::npos) << text;

    ResetPreviewBrowsers();
    ASSERT_TRUE(LoadBrowserList(false));
    ASSERT_EQ(GetPreviewBrowserCount(), 2);
    EXPECT_EQ(GetPreviewBrowser(0).Param, "\"[%PATH%][%FILE%]\"");
    EXPECT_EQ(GetPreviewBrowser(0).Dir, " lead and trail ");
    EXPECT_EQ(GetPreviewBrowser(0).Verb, "'open");
    EXPECT_EQ(GetPreviewBrowser(1).Param, "-a \"x");
    EXPECT_EQ(GetCurrentPreviewBrowser().name, "Odd");
    EXPECT_EQ(GetCurrentPreviewBrowser().index, 1);
}

// Follows one table through filling, removal, insertion and update; each block builds on the
// positions the block before it left.
TEST_F(PreviewBrowsersTest, TableEditsKeepPositionsAndRefuseAFullTable) {
    // Position -1 appends and returns the new slot, until all 20 slots, 0 to 19, are taken. The
    // default name is made from the position.
    for (int n = 0; n < kPreviewBrowserSlots; ++n)
        ASSERT_EQ(InsertPreviewBrowser(-1), n);
    EXPECT_EQ(GetPreviewBrowser(19).name, "Browser19");
    // A full table answers -1 to an append, to an insertion in the middle and to an update that
    // would need a new record, and its count stays as it was.
    EXPECT_EQ(InsertPreviewBrowser(-1), -1);
    EXPECT_EQ(InsertPreviewBrowser(3), -1);
    EXPECT_EQ(AddOrUpdatePreviewBrowser("New", "/bin/new", false), -1);
    EXPECT_EQ(GetPreviewBrowserCount(), kPreviewBrowserSlots);

    // The later records move down one and are renumbered, so index keeps matching the position.
    // The slot freed at the end is cleared and gets index -1.
    EXPECT_EQ(RemovePreviewBrowser(2), 2);
    EXPECT_EQ(GetPreviewBrowser(2).name, "Browser3");
    EXPECT_EQ(GetPreviewBrowser(2).index, 2);
    EXPECT_TRUE(GetPreviewBrowser(19).IsEmpty());
    EXPECT_EQ(GetPreviewBrowser(19).index, -1);
    // Position -1 removes the last record: 19 are left after the first removal, so that is
    // position 18.
    EXPECT_EQ(RemovePreviewBrowser(-1), 18);
    // A position out of range is handed back unchanged and removes nothing, so the count stays 18.
    EXPECT_EQ(RemovePreviewBrowser(30), 30);
    EXPECT_EQ(GetPreviewBrowserCount(), 18);

    // An insertion in the list moves the later records on.
    EXPECT_EQ(InsertPreviewBrowser(1), 1);
    // The new record is named after its position, and the old "Browser1" has moved to 2. Names in
    // the table can therefore occur twice.
    EXPECT_EQ(GetPreviewBrowser(1).name, "Browser1");
    EXPECT_EQ(GetPreviewBrowser(2).name, "Browser1");
    EXPECT_EQ(GetPreviewBrowser(2).index, 2);
    EXPECT_EQ(GetPreviewBrowserCount(), 19);

    // Updating by name, with and without keeping the stored spelling.
    GetPreviewBrowser(4).Verb = "open";
    // Removing 2 and inserting at 1 cancel out for the later records, so position 4 holds
    // "Browser4" again. The name is matched without regard to case; true keeps the stored spelling
    // and false takes the new one. Either way the record is set anew, which clears the verb
    // "open".
    EXPECT_EQ(AddOrUpdatePreviewBrowser("browser4", "/bin/b", true), 4);
    EXPECT_EQ(GetPreviewBrowser(4).name, "Browser4");
    EXPECT_EQ(GetPreviewBrowser(4).Exe, "/bin/b");
    EXPECT_EQ(GetPreviewBrowser(4).Verb, "");
    EXPECT_EQ(AddOrUpdatePreviewBrowser("browser4", "/bin/b", false), 4);
    EXPECT_EQ(GetPreviewBrowser(4).name, "browser4");
    EXPECT_EQ(FindPreviewBrowser("BROWSER4"), 4);
    EXPECT_EQ(FindPreviewBrowser("none"), -1);
}

// Seven entries lead to three found browsers after the default one. "editor" has no browser
// category, "gone" names a program that does not exist, "hidden" is marked as such, and the second
// "chromium" is hidden by the first.
TEST_F(PreviewBrowsersTest, DiscoveryOrderAndWhatItLeavesOut) {
    const std::string firefox = MakeProgram("firefox");
    const std::string chromium = MakeProgram("chromium");
    const std::string safari = MakeProgram("safari");
    // The command has no folder, so it has to be found through PATH, which leads to the temporary
    // bin folder.
    MakeDesktopEntry("data", "chromium", "Categories=Network;WebBrowser;\nExec=chromium %U\n");
    // The same id in the user's data folder takes precedence over this one, so its command must
    // not show up in the record.
    MakeDesktopEntry("share", "chromium", "Categories=WebBrowser;\nExec=/bin/hidden-by-user\n");
    // The ".exe" is dropped from the record's name, the quotes around the command are removed, and
    // the category is recognised without its closing semicolon.
    MakeDesktopEntry("share", "Safari.exe", "Categories=WebBrowser\nExec=\"" + safari + "\" %u\n");
    MakeDesktopEntry("share", "Firefox", "Categories=WebBrowser;\nExec=" + firefox + " %u\n");
    MakeDesktopEntry("share", "editor", "Categories=TextEditor;\nExec=" + firefox + "\n");
    MakeDesktopEntry("share", "gone", "Categories=WebBrowser;\nExec=/no/such/browser %u\n");
    MakeDesktopEntry("share", "hidden", "Categories=WebBrowser;\nHidden=true\nExec=" + firefox);
    ASSERT_TRUE(LoadBrowserList(false)); // no list file: discovery
    EXPECT_EQ(Names(),
              (std::vector<std::string>{kDefaultBrowserName, "Firefox", "chromium", "Safari"}));
    // The default browser's record names no program and no parameters of its own.
    EXPECT_EQ(GetPreviewBrowser(0).Exe, "");
    EXPECT_EQ(GetPreviewBrowser(0).Param, "");
    EXPECT_EQ(GetPreviewBrowser(1).Exe, firefox.c_str());
    EXPECT_EQ(GetPreviewBrowser(2).Exe, chromium.c_str());
    // Safari gets "-url" in front of the usual template.
    EXPECT_EQ(GetPreviewBrowser(3).Param, "-url \"[%PATH%][%FILE%]\"");
    EXPECT_EQ(GetCurrentPreviewBrowser().index, 0);
}

// On this machine (Debian with its chromium package, as CI has it) the
// desktop's own entries name chromium.
TEST_F(PreviewBrowsersTest, DiscoveryFindsTheInstalledChromium) {
    // These two take the place of the fixture's temporary folders, which hold no chromium in this
    // test, so that the search reaches the system's own entries and programs.
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", nullptr);
    ScopedEnvironment path("PATH", "/usr/local/bin:/usr/bin:/bin");
    ASSERT_TRUE(std::filesystem::exists("/usr/share/applications/chromium.desktop"))
        << "Debian's chromium package is needed (scripts/debian-packages.txt)";
    ASSERT_TRUE(LoadBrowserList(true));
    const int position = FindPreviewBrowser("chromium");
    // Position 0 belongs to the default browser and -1 means not found, so a discovered browser
    // has to be above 0.
    ASSERT_GT(position, 0);
    EXPECT_EQ(GetPreviewBrowser(position).Exe, "/usr/bin/chromium");
    EXPECT_EQ(GetPreviewBrowser(0).name, kDefaultBrowserName);
}

TEST_F(PreviewBrowsersTest, SavingReportsAFolderThatCannotBeMade) {
    // A regular file under the folder's name keeps the folder from being created, so the list file
    // has nowhere to go.
    WriteTextFile(m_folder.Path("data/QELTobbinV2"), "a file in the folder's place");
    CScriptedUserInterface ui;
    AddOrUpdatePreviewBrowser("One", "/bin/one", false);
    EXPECT_FALSE(SaveBrowserList());
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_NE(std::string(ui.Questions()[0].text).find("Unable to save the Preview Browser"),
              std::string::npos);
    // A failed save leaves the records in memory as they were.
    EXPECT_EQ(GetPreviewBrowserCount(), 1);
}

// Splitting comes first, so blanks in a file name cannot start a new argument, and a "[%PATH%]"
// inside the file name is not replaced in turn. Quotes only group: the third row's parameters
// split at blanks and the tab into "-url", the file, an empty argument, "x" and "y".
TEST(BrowserArguments, TemplatesAreSplitBeforePlaceholdersAreReplaced) {
    struct Case {
        const char* program;
        const char* parameters;
        const char* file;
        const char* folder;
        std::vector<std::string> expected;
    } cases[] = {
        {"/usr/bin/chromium",
         "\"[%PATH%][%FILE%]\"",
         "index.html",
         "/tmp/p/",
         {"/usr/bin/chromium", "/tmp/p/index.html"}},
        // A file name that looks like shell, options or placeholders stays one word.
        {"firefox",
         "--new-window [%PATH%][%FILE%]",
         "a b;$(id) [%PATH%].html",
         "/t/",
         {"firefox", "--new-window", "/t/a b;$(id) [%PATH%].html"}},
        {"\"/opt/My Browser/run\"",
         "-url \"[%FILE%]\" \"\" x\ty",
         "f.html",
         "/d/",
         {"/opt/My Browser/run", "-url", "f.html", "", "x", "y"}},
        {"/opt/x", "", "f.html", "/d/", {"/opt/x"}},
        {"\\opt\\win\\b.exe", nullptr, "f", "/d/", {"/opt/win/b.exe"}},
        {"caf\xe9", "caf\xe9", "f", "/d/", {"caf\xc3\xa9", "caf\xc3\xa9"}},
        {"", "[%FILE%]", "f", "/d/", {}},
        {"  ", "x", "f", "/d/", {}},
        {"C:\\Program Files\\b.exe", "x", "f", "/d/", {}},
    };
    // The later rows cover the program itself. Backslashes become slashes, the single byte e9
    // becomes the UTF-8 pair c3 a9, and null parameters count as none. An empty or blank program,
    // or one with a drive letter, gives an empty vector, meaning there is nothing to start.
    for (const Case& c : cases)
        EXPECT_EQ(MakeBrowserArguments(c.program, c.parameters, c.file, c.folder), c.expected)
            << c.program << " " << (c.parameters ? c.parameters : "(null)");
}

TEST_F(PreviewBrowsersTest, LaunchStartsTheProgramWithItsArgumentVector) {
    const std::string record = m_folder.Path("record");
    const std::string program = m_folder.Path("bin/recorder");
    // The script writes one argument per line, then its working folder, into a ".part" file and
    // renames it at the end, so the record is complete once it exists. It calls pwd and mv by full
    // path because PATH holds only the temporary bin folder.
    WriteTextFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                               record + ".part'\n/bin/pwd >> '" + record + ".part'\n/bin/mv '" +
                               record + ".part' '" + record + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(m_folder.Path("pre view"));
    CPreviewBrowser browser;
    browser.Set(1, "Recorder", program.c_str());
    // Blanks, a quote and a dollar sign in the path show whether it arrives as one argument,
    // unchanged by a shell.
    const std::string page = m_folder.Path("pre view/it's $x.html");
    ASSERT_TRUE(LaunchPreviewBrowser(browser, page.c_str()));
    // The launch does not wait for the program, so the test polls for the record, for at most 2000
    // times 10 ms, about 20 seconds.
    for (int attempt = 0; attempt < 2000 && !std::filesystem::exists(record); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A single line for the page proves a single argument; the second line shows that the program
    // was started in the page's folder.
    EXPECT_EQ(ReadTextFile(record), page + "\n" + m_folder.Path("pre view") + "\n");

    browser.Verb = "print";
    EXPECT_FALSE(LaunchPreviewBrowser(browser, page.c_str()));
    // The verb is emptied again so that the next refusal can only come from the missing folder.
    browser.Verb.Empty();
    browser.Dir = "/no/such/folder/";
    EXPECT_FALSE(LaunchPreviewBrowser(browser, page.c_str()));
    EXPECT_FALSE(LaunchPreviewBrowser(browser, ""));
}

// The folder is read once, when the record is constructed. An empty setting stays empty, while any
// other gets a closing slash, so "preview" is stored as "preview/".
TEST_F(PreviewBrowsersTest, ARecordStartsInThePreviewFolderTheSettingsHoldWhenItIsMade) {
    FolderGlobals().previewDir.Empty();
    const CPreviewBrowser beforeSettings;
    EXPECT_STREQ(beforeSettings.Dir, "");

    FolderGlobals().previewDir = m_folder.Path("preview").c_str();
    const CPreviewBrowser afterSettings;
    EXPECT_STREQ(afterSettings.Dir, (m_folder.Path("preview") + "/").c_str());
    EXPECT_EQ(afterSettings.Mask, CPreviewBrowser::kDefaultMask);
    EXPECT_EQ(afterSettings.Show, CPreviewBrowser::kDefaultShow);
    EXPECT_EQ(afterSettings.index, 0);

    // A later change of the setting leaves a made record alone.
    FolderGlobals().previewDir = "/elsewhere";
    EXPECT_STREQ(afterSettings.Dir, (m_folder.Path("preview") + "/").c_str());
    // The folder settings are global and the fixture does not restore them, so the test does it
    // here.
    ResetFolderGlobals();
}

// A record's index is its position in the table. Plain assignment therefore fills a slot without
// renumbering it, while CopyWithIndex takes over the source's index as well and returns it.
TEST_F(PreviewBrowsersTest, AssignmentKeepsTheSlotIndexAndCopyWithIndexReturnsTheCopiedOne) {
    CPreviewBrowser source;
    source.Set(7, "Seven", "/bin/seven");
    source.Verb = "open";
    source.Mask = 3;
    source.Show = 5;
    source.Dir = "/d/";
    struct Case {
        int sourceIndex;
        int slotIndex;
    } cases[] = {{7, 2}, {-1, 4}, {0, 19}};
    // With source 7 and slot 2, assignment leaves 2 and CopyWithIndex gives 7. The index -1 of a
    // cleared record is carried over like any other.
    for (const Case& c : cases) {
        source.index = c.sourceIndex;
        CPreviewBrowser slot;
        slot.index = c.slotIndex;
        slot = source;
        EXPECT_EQ(slot.index, c.slotIndex);
        EXPECT_STREQ(slot.name, "Seven");
        EXPECT_STREQ(slot.Exe, "/bin/seven");
        EXPECT_STREQ(slot.Verb, "open");
        EXPECT_EQ(slot.Mask, 3);
        EXPECT_EQ(slot.Show, 5);
        EXPECT_STREQ(slot.Dir, "/d/");

        CPreviewBrowser copy;
        copy.index = c.slotIndex;
        EXPECT_EQ(copy.CopyWithIndex(source), c.sourceIndex);
        EXPECT_EQ(copy.index, c.sourceIndex);
        EXPECT_STREQ(copy.Param, source.Param);
    }
    source.Clear();
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.index, -1);
}

} // namespace
