/*
 * Checks what the program stores between runs and how a start reads it back: dates, shape
 * defaults, the first-run decision, folders, per-user files and the installation folder. Most
 * tests fill the user's profile, the machine's settings or the files of the test world, run
 * InitSettingsAndFolders on a new CQELApp, and compare the folder globals and the profile. Whether
 * the start is a first run decides if the user's stored folders are used, so some tests stamp the
 * installation beforehand. The folder globals belong to the process, not to the application
 * object, so ResetFolderGlobals must come before a second start in the same test.
 */
#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/QELApp.h"
#include "document/QELDoc.h"

#include "platform/system/FileSystem.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::tm Local(time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

TEST(StoredDates, ParseDateTimeReadsRepairsAndWarns) {
    // Two-digit years up to 49 fall in the 2000s and from 50 in the 1900s: 49 gives 2049, 50 gives
    // 1950. Text without a time, or no text, is accepted silently and sets nothing. Values out of
    // range, such as minute 60 or year 2200, return FALSE and warn.
    struct Case {
        const char* text;
        BOOL result;
        bool warned;
        int year, month, day, hour, minute, second; // year 0: the time stays as preset
    } cases[] = {
        {"03/07/2014 18:05:09", TRUE, false, 2014, 3, 7, 18, 5, 9},
        {"1/2/49 0:0:0", TRUE, false, 2049, 1, 2, 0, 0, 0},
        {"1/2/50 0:0:0", TRUE, false, 1950, 1, 2, 0, 0, 0},
        {"12/31/2099 23:59:59", TRUE, false, 2099, 12, 31, 23, 59, 59},
        {"03/07/2014", TRUE, false, 0, 0, 0, 0, 0, 0},
        {"", TRUE, false, 0, 0, 0, 0, 0, 0},
        {"13/45/2014 25:00:00", FALSE, true, 0, 0, 0, 0, 0, 0},
        {"1/1/2200 0:0:0", FALSE, true, 0, 0, 0, 0, 0, 0},
        {"1/1/2014 0:60:0", FALSE, true, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new scripted interface for each row, so that the first question found below was asked
        // by this row.
        CScriptedUserInterface ui;
        time_t time = 0;
        EXPECT_EQ(ParseDateTime(c.text, time), c.result) << c.text;
        EXPECT_EQ(!ui.Questions().empty(), c.warned) << c.text;
        if (c.warned) {
            EXPECT_EQ(ui.Questions()[0].text,
                      CString("The date: '") + c.text +
                          "' is incorrectly formatted. A null date will be used");
        }
        if (c.year == 0) {
            EXPECT_EQ(time, 0) << c.text;
            continue;
        }
        std::tm local = Local(time);
        // The year in std::tm counts from 1900 and the month from 0, so March 2014 is held as 114
        // and 2.
        EXPECT_EQ(local.tm_year + 1900, c.year) << c.text;
        EXPECT_EQ(local.tm_mon + 1, c.month) << c.text;
        EXPECT_EQ(local.tm_mday, c.day) << c.text;
        EXPECT_EQ(local.tm_hour, c.hour) << c.text;
        EXPECT_EQ(local.tm_min, c.minute) << c.text;
        EXPECT_EQ(local.tm_sec, c.second) << c.text;
    }
}

// Both directions use local time, so the text comes back the same in whatever time zone the test
// runs. The leading zeros must be written again too.
TEST(StoredDates, FormatDateTimeWritesWhatParseDateTimeReads) {
    time_t time = 0;
    ASSERT_TRUE(ParseDateTime("03/07/2014 18:05:09", time));
    CString text;
    EXPECT_TRUE(FormatDateTime(time, text));
    EXPECT_EQ(text, "03/07/2014 18:05:09");
}

// Adds nothing to AppTest; it gives these tests their own suite name, while the date tests above
// need no fixture.
class SettingsTest : public AppTest {};

TEST_F(SettingsTest, GeometryDefaultsFromTheStoredText) {
    // The first number is read as hexadecimal, so "10" is 16, and the second as decimal. A second
    // number of -1 or 2000 falls back to 1, while 1024 is accepted. Missing or empty text is
    // replaced in the profile by the defaults; other text stays as written, even "x", which yields
    // no usable number.
    struct Case {
        const char* stored; // null: missing
        int kind;
        int parameter;
        const char* afterwards;
    } cases[] = {
        {nullptr, 0, 1, "0 1 10"},
        {"", 0, 1, "0 1 10"},
        {"10 2000", 0x10, 1, "10 2000"},
        {"1f 7 3", 0x1f, 7, "1f 7 3"},
        {"2 -1", 2, 1, "2 -1"},
        {"2 1024", 2, 1024, "2 1024"},
        {"x", 0, 1, "x"},
    };
    for (const Case& c : cases) {
        WriteProfileString("Settings", "Geometry", c.stored);
        CQELApp app;
        app.LoadGeometryDefaults(TRUE);
        EXPECT_EQ(app.GeometryDefaults()[0], c.kind) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(app.GeometryDefaults()[1], c.parameter) << (c.stored ? c.stored : "(missing)");
        // The third value stays 10 even for "1f 7 3", where the stored text says 3.
        EXPECT_EQ(app.GeometryDefaults()[2], 10);
        EXPECT_EQ(GetProfileString("Settings", "Geometry"), c.afterwards);
        // The first two are the stroke colour and width of new shapes.
        EXPECT_EQ(GetNewShapeStroke().color, COLORREF(c.kind));
        EXPECT_EQ(GetNewShapeStroke().width, c.parameter);
    }
    // The stroke for new shapes is shared by the process, so the last row's values would otherwise
    // reach later tests.
    SetNewShapeStroke({});
}

// Stamp: the installer's time; user: the user's InstallData; startup: a
// first run under way before.
TEST_F(SettingsTest, FirstRunMatrix) {
    // A start is a first run unless InstallData is at least as late as the stamp: one second
    // earlier still counts as a first run, an equal time does not. Without a stamp every start is
    // a first run, even with InstallData set to 2030, and an unreadable InstallData counts as
    // none.
    struct Case {
        const char* stamp;       // null: no installer stamp
        const char* installData; // null: never finished a first run
        int startupBefore;
        bool firstRun;
        bool tutorialAlreadyStarted;
    } cases[] = {
        {nullptr, nullptr, 0, true, false},
        {nullptr, "01/01/2030 00:00:00", 0, true, false},
        {"03/07/2014 18:05:09", nullptr, 0, true, false},
        {"03/07/2014 18:05:09", "03/07/2014 18:05:08", 0, true, false},
        {"03/07/2014 18:05:09", "03/07/2014 18:05:09", 0, false, false},
        {"03/07/2014 18:05:09", "04/07/2014 18:05:09", 0, false, false},
        {"03/07/2014 18:05:09", "13/45/2014 25:00:00", 0, true, false},
        {"03/07/2014 18:05:09", nullptr, 1, true, true},
    };
    for (const Case& c : cases) {
        // Null columns are not written at all, so such rows depend on a new world that holds no
        // stamp or InstallData from the row before.
        AppWorld world;
        CScriptedUserInterface ui;
        if (c.stamp)
            AppWorld::StampInstallation(c.stamp);
        if (c.installData)
            WriteProfileString("Setup", "InstallData", c.installData);
        WriteProfileInt("Setup", "Startup", c.startupBefore);
        ResetFolderGlobals();
        CQELApp app;
        ASSERT_TRUE(app.InitSettingsAndFolders());
        std::string label =
            std::string(c.stamp ? c.stamp : "-") + " / " + (c.installData ? c.installData : "-");
        EXPECT_EQ(IsFirstRun() != 0, c.firstRun) << label;
        // A first run sets Startup to 1 while it is under way; other starts leave the value alone.
        // The fallback of -1 makes a missing entry fail the check.
        EXPECT_EQ(GetProfileInt("Setup", "Startup", -1), c.firstRun ? 1 : c.startupBefore) << label;
        app.ExitInstance();
        // The orderly end of a first run records it; the next start with
        // the same stamp is no longer one.
        if (c.firstRun) {
            // Startup returns to 0 only through ExitInstance, so a first run that was broken off
            // leaves the 1 behind, as in the last row of the table.
            EXPECT_EQ(GetProfileInt("Setup", "Startup", -1), 0) << label;
            EXPECT_EQ(GetProfileString("Setup", "InstallVer"), "292o") << label;
            time_t recorded = 0;
            EXPECT_TRUE(ParseDateTime(GetProfileString("Setup", "InstallData"), recorded));
            // ParseDateTime also returns TRUE for empty text and leaves the time at 0, so this
            // check is the one that proves a date was stored.
            EXPECT_GT(recorded, 0) << label;
            ResetFolderGlobals();
            CQELApp next;
            ASSERT_TRUE(next.InitSettingsAndFolders());
            // With no stamp there is nothing to compare the recorded date with, so the next start
            // is a first run again.
            EXPECT_EQ(IsFirstRun() != 0, c.stamp == nullptr) << label;
        }
    }
}

TEST_F(SettingsTest, DirectoriesAreSavedInTheirOrderAndLoadedBack) {
    AppWorld::StampInstallation("03/07/2014 18:05:09");
    // A date later than the stamp makes this an ordinary start. A first run would pass over the
    // user's stored folders, and nothing could be read back below.
    WriteProfileString("Setup", "InstallData", "03/07/2015 18:05:09");
    CQELApp app;
    ASSERT_TRUE(app.InitSettingsAndFolders());
    ASSERT_FALSE(IsFirstRun());
    // A null entry name removes the whole section, so the names listed below come from
    // SaveDirectories alone and in its order.
    WriteProfileString("Directories", nullptr, nullptr);
    FolderGlobals().imagePath = "/pictures/last.png";
    FolderGlobals().midiPath = "/music/changed/";
    SetProjectPath("/projects/site.qel");
    app.SaveDirectories();

    // Both the set of names and their sequence are compared, so an entry added to SaveDirectories
    // has to be added here at the same place. The check relies on the registry listing values in
    // the order they were written.
    const std::vector<std::string> order = {
        "PUBDIR",  "PUBFILE",     "PreviewDir", "DOCPATH", "DOCEXT",  "IMGPATH",
        "IMGEXT",  "IMGSAVEPATH", "MIDPATH",    "MIDEXT",  "WAVPATH", "WAVEXT",
        "TXTPATH", "TXTEXT",      "HTM20PA",    "HTMEXT",  "SCRPATH", "SCRFILE",
        "SCS19PA", "SCS19FL",     "TMPDIR",     "WRDFILE"};
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath() + "\\Directories", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    std::vector<std::string> written;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // RegEnumValue replaces the size with the length of the name it found, so the full buffer
        // size must be set again for each value.
        DWORD size = sizeof name;
        if (RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        written.push_back(name);
    }
    RegCloseKey(key);
    EXPECT_EQ(written, order);

    // The next start reads them back, except the sound folders, which
    // always start from their defaults.
    ResetFolderGlobals();
    // Cleared as well, so that the path found after the next start can only come from the profile.
    SetProjectPath("");
    CQELApp next;
    ASSERT_TRUE(next.InitSettingsAndFolders());
    EXPECT_EQ(FolderGlobals().imagePath, "/pictures/last.png");
    EXPECT_EQ(CString(GetProjectPath()), "/projects/*.qel");
    EXPECT_EQ(FolderGlobals().midiPath, CString((m_world->Path("music/")).c_str()));
}

TEST_F(SettingsTest, AFirstRunTakesTheScriptPathsFromTheMachineOnly) {
    // No stamp is set, so this is a first run and both user values must be ignored: the script
    // path comes from the installation's Bin folder and the picture folder from its default.
    WriteProfileString("Directories", "SCRPATH", "/user/xuhtm25.js");
    WriteProfileString("Directories", "IMGPATH", "/user/pictures/");
    // The machine's settings do count on a first run, so this path replaces the default one in
    // Bin.
    AppWorld::WriteMachine("Directories", "SCS19PA", "/machine/xusvg25.js");
    CQELApp app;
    ASSERT_TRUE(app.InitSettingsAndFolders());
    ASSERT_TRUE(IsFirstRun());
    const std::string bin = m_world->Path("install/Bin/");
    EXPECT_EQ(FolderGlobals().htmlScriptPath, CString((bin + "xuhtm25.js").c_str()));
    EXPECT_EQ(FolderGlobals().svgScriptPath, "/machine/xusvg25.js");
    EXPECT_EQ(FolderGlobals().imagePath,
              CString((m_world->Path("documents/My QEL Projects/My Clipart/")).c_str()));
    // With nothing stored for it, the page folder begins as the publish folder.
    EXPECT_EQ(FolderGlobals().htmlPath, FolderGlobals().publishDir);
}

TEST_F(SettingsTest, AStartMakesThePerUserFoldersAndShortcuts) {
    // Must exist before the start, because a shortcut is made only for an installation folder that
    // is there. Templates is left out on purpose to show the other case.
    std::filesystem::create_directories(m_world->Path("install/Clipart"));
    WriteTextFile(m_world->Path("install/Bin/urllist.htm"), "history");
    WriteTextFile(m_world->Path("install/Bin/duvuri.ini"), "[Profiles]\n");
    CQELApp app;
    ASSERT_TRUE(app.InitSettingsAndFolders());
    const std::string personal = m_world->Path("documents/My QEL Projects/");
    for (const char* folder : {"Mysite", "Projects", "My Clipart", "My Templates"})
        EXPECT_TRUE(std::filesystem::is_directory(personal + folder)) << folder;
    // The shortcut is a symbolic link despite its .lnk name; read_symlink throws if there is none,
    // which fails the test.
    EXPECT_EQ(std::filesystem::read_symlink(personal + "My Clipart/Plenwick V2 ClipArt.lnk"),
              m_world->Path("install/Clipart/"));
    // The installation has no Templates folder: no link leads to it.
    EXPECT_FALSE(std::filesystem::is_symlink(personal + "My Templates/Plenwick V2 Templates.lnk"));
    const std::string programData = m_world->Path("data/QELTobbinV2/Bin/");
    EXPECT_EQ(ReadTextFile(programData + "urllist.htm"), "history");
    // The two copies go to different places: urllist.htm into the Bin folder of the user's data,
    // duvuri.ini one level above it.
    EXPECT_EQ(ReadTextFile(m_world->Path("data/QELTobbinV2/duvuri.ini")), "[Profiles]\n");
    EXPECT_FALSE(std::filesystem::exists(programData + "duvuri.ini"));
    EXPECT_EQ(GetProfileString("Directories", "PersonalDir"), CString(personal.c_str()));
    EXPECT_EQ(GetProfileString("Directories", "AppDataDir"),
              CString(m_world->Path("data/QELTobbinV2/").c_str()));
    EXPECT_FALSE(GetProfileString("Setup", "UserData").IsEmpty());
}

// A user's copy is replaced only when it is older than the installation's
// and was never changed after it was made; a file system without birth
// times counts every copy as changed.
TEST_F(SettingsTest, PerUserCopyRules) {
    const std::string source = m_world->Path("install/Bin/urllist.htm");
    const std::string target = m_world->Path("data/urllist.htm");
    // The overwrite flag matters only when a copy exists already; a missing copy is made either
    // way, and a missing source copies nothing.
    struct Case {
        bool sourceExists;
        bool targetExists;
        bool overwrite;
        bool copied;
    } cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {true, false, true, true},
        // The user's copy is newer than the source: kept.
        {true, true, true, false},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        // The rows share the same two paths, so both files are removed first; remove does not fail
        // on a file that is not there.
        std::filesystem::remove(source);
        std::filesystem::remove(target);
        if (c.targetExists)
            WriteTextFile(target, "user");
        if (c.sourceExists) {
            WriteTextFile(source, "installed");
            // The installation's file is older than the user's copy.
            if (c.targetExists) {
                // UTIME_OMIT leaves the access time alone. Only the modification time moves, to
                // long before the user's copy that was just written.
                struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
                ::utimensat(AT_FDCWD, source.c_str(), times, 0);
            }
        }
        EXPECT_EQ(CopyUserFileIfNewer(source.c_str(), target.c_str(), c.overwrite) != 0, c.copied);
        if (c.copied) {
            EXPECT_EQ(ReadTextFile(target), "installed");
        } else if (c.targetExists) {
            EXPECT_EQ(ReadTextFile(target), "user");
        }
    }
    // A user copy written after it was made is the user's own: kept, even
    // when the installation's file is newer still.
    WriteTextFile(target, "user");
    const time_t now = std::time(nullptr);
    // A modification time 100 seconds ahead lies after the moment the file was made, which marks
    // the copy as changed by the user.
    struct timespec written[2] = {{0, UTIME_OMIT}, {now + 100, 0}};
    ::utimensat(AT_FDCWD, target.c_str(), written, 0);
    WriteTextFile(source, "installed");
    // The source is now 100 seconds newer than the copy, so age alone would allow the overwrite;
    // the user's change has to prevent it.
    struct timespec newer[2] = {{0, UTIME_OMIT}, {now + 200, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), newer, 0);
    EXPECT_FALSE(CopyUserFileIfNewer(source.c_str(), target.c_str(), true));
    EXPECT_EQ(ReadTextFile(target), "user");
}

TEST_F(SettingsTest, InstallationFolderWithoutItsBin) {
    // Three spellings of one place: a closing Bin is dropped whatever its case or final slash, and
    // a missing final slash is added, so each gives install/.
    for (const char* folder : {"install/Bin", "install/bin/", "install"}) {
        ScopedEnvironment install("QEL_INSTALL_DIR", m_world->Path(folder));
        ResetFolderGlobals();
        CQELApp app;
        ASSERT_TRUE(app.InitSettingsAndFolders()) << folder;
        EXPECT_EQ(CString(GetInstallDir()), CString(m_world->Path("install/").c_str())) << folder;
    }
    // The machine's InstallDir is used as the installation folder, and the script path is built
    // from it by adding Bin/ and the file name.
    AppWorld::WriteMachine("Directories", "InstallDir", "/opt/plenwick/");
    ResetFolderGlobals();
    CQELApp app;
    ASSERT_TRUE(app.InitSettingsAndFolders());
    EXPECT_EQ(CString(GetInstallDir()), "/opt/plenwick/");
    EXPECT_EQ(CString(GetHTMLScriptPath()), "/opt/plenwick/Bin/xuhtm25.js");
    CString found;
    // This test stores nothing under SpellingDir, and the lookup reports that with FALSE.
    EXPECT_FALSE(CQELApp::FindAppPath("SpellingDir", found));
}

} // namespace
