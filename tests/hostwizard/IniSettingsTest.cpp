/*
 * Checks the settings store against real files in the fixture's folder: a user copy that is looked
 * at before the shipped defaults, and a defaults-first variant of the reads. The tests write the
 * files as text, read through the shared instance or through a separate object set to one file,
 * and compare values, return codes and the files left on disk. Writes are expected in the user
 * copy, and a missing file is made by the first call that needs it.
 */
#include "hostwizard/IniSettings.h"

#include "hostwizard/WizardTestSupport.h"

#include <cstring>
#include <sys/stat.h>

namespace {

using IniSettingsTest = WizardTest;

TEST_F(IniSettingsTest, ReadsFallBackFromTheUserCopyToTheDefaults) {
    WriteTextFile(DefaultsFile(), "[A]\nEmptyInUser=shipped\nOnlyDefaults=7\nBoth=d\n");
    WriteTextFile(UserFile(), "[A]\nEmptyInUser=\nOnlyUser=u\nBoth=u\nNumber=12\n");
    CIniSettings& settings = GetIniSettings();

    // An empty value counts as no text, so EmptyInUser falls through to "shipped". The caller's
    // default belongs to the lookup in the defaults file: OnlyUser read defaults first gives
    // "dflt" although the user copy holds "u".
    struct Case {
        const char* key;
        const char* defaultText;
        const char* userFirst;
        const char* defaultsFirst;
    } cases[] = {
        {"EmptyInUser", nullptr, "shipped", "shipped"},
        {"OnlyUser", "dflt", "u", "dflt"},
        {"Both", nullptr, "u", "d"},
        {"Missing", "dflt", "dflt", "dflt"},
        {"Missing", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(settings.GetString("A", c.key, c.defaultText), c.userFirst);
        EXPECT_STREQ(settings.GetStringDefaultsFirst("A", c.key, c.defaultText), c.defaultsFirst);
    }
    // The integer reads fall over to the other file when theirs has no text.
    EXPECT_EQ(settings.GetIntDefaultsFirst("A", "Number", 3), 12);
    EXPECT_EQ(settings.GetInt("A", "OnlyDefaults", 3), 7);
    EXPECT_EQ(settings.GetInt("A", "Missing", 3), 3);
}

TEST_F(IniSettingsTest, SingleFileInstanceAppliesTheDefaultOnItsOnlyLookup) {
    CIniSettings single;
    ASSERT_TRUE(single.SetFile(m_folder.Path("acct.ini").c_str()));
    EXPECT_STREQ(single.GetString("S", "K", "fallback"), "fallback");
    // The first read made the missing file, readable by the user alone.
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.Path("acct.ini").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(single.SetFile(""));
    EXPECT_FALSE(single.SetUserFile(nullptr));
}

TEST_F(IniSettingsTest, BufferReadsAreCutAndWritesGoToTheUserCopy) {
    CIniSettings& settings = GetIniSettings();
    ASSERT_TRUE(settings.WriteString("A", "Long", std::string(40, 'x').c_str()));
    char buffer[32];
    // The filler makes a missing terminator show up: 40 characters go into 32 bytes, so 31 are
    // kept and the last byte must be the NUL.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_TRUE(settings.GetStringToBuffer("A", "Long", nullptr, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(31, 'x'));
    EXPECT_FALSE(settings.GetStringToBuffer("A", "Long", nullptr, buffer, 0));
    EXPECT_FALSE(settings.GetStringToBuffer(nullptr, "Long", nullptr, buffer, 32));

    ASSERT_TRUE(settings.WriteInt("A", "Count", -5));
    EXPECT_NE(ReadTextFile(UserFile()).find("Count=-5"), std::string::npos);
    EXPECT_EQ(ReadTextFile(DefaultsFile()), "");
    EXPECT_EQ(settings.GetInt("A", "Count", 0), -5);
}

TEST_F(IniSettingsTest, ValuesAreCutTo1998Characters) {
    WriteTextFile(UserFile(), "[A]\nHuge=" + std::string(3000, 'v') + "\n");
    EXPECT_EQ(GetIniSettings().GetString("A", "Huge").GetLength(), 1998);
}

TEST_F(IniSettingsTest, AFileThatCannotBeMadeGivesEmptyTextsAndFailedWrites) {
    CIniSettings settings;
    settings.SetFile(m_folder.Path("no-such-folder/pellam.ini").c_str());
    // Without a file even the caller's default text is not given, while the integer read below
    // still returns its own default, 42.
    EXPECT_STREQ(settings.GetString("A", "K", "dflt"), "");
    EXPECT_EQ(settings.GetInt("A", "K", 42), 42);
    EXPECT_FALSE(settings.WriteString("A", "K", "v"));
    // Once the folder is there, the next call makes the file.
    std::filesystem::create_directory(m_folder.Path("no-such-folder"));
    EXPECT_TRUE(settings.WriteString("A", "K", "v"));
    EXPECT_STREQ(settings.GetString("A", "K"), "v");
}

TEST_F(IniSettingsTest, LastActiveAccountIsEmptyUntilOneIsChosen) {
    EXPECT_STREQ(GetLastActiveAccount(), "");
    SetLastActiveAccount("mysite");
    EXPECT_STREQ(GetLastActiveAccount(), "mysite");
}

} // namespace
