/*
 * Checks where the folder functions take their answers from: an environment variable first, for
 * documents and music then the user-dirs.dirs file in the configuration folder, and last a
 * default. The fixture starts each test with the variables cleared, and a test sets the ones it
 * needs through local objects. Settings change between calls within one test, so the functions
 * have to read them anew and cannot keep a first answer.
 */
#include "platform/system/KnownFolders.h"

#include "platform/system/DynamicLibrary.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Every variable the folders read, cleared so that the real user's settings
// never leak in; the home is a temporary folder.
class KnownFoldersTest : public ::testing::Test {
protected:
    // Declared before m_homeVariable, which takes the path from it.
    TemporaryFolder m_home;
    ScopedEnvironment m_homeVariable{"HOME", m_home.Path()};
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironment m_data{"XDG_DATA_HOME", nullptr};
    ScopedEnvironment m_documents{"XDG_DOCUMENTS_DIR", nullptr};
    ScopedEnvironment m_music{"XDG_MUSIC_DIR", nullptr};
    ScopedEnvironment m_install{"QEL_INSTALL_DIR", nullptr};
    ScopedEnvironment m_common{"QEL_COMMON_DATA_DIR", nullptr};
    ScopedEnvironment m_temporary{"TMPDIR", nullptr};
};

// The home path already ends in a slash, so the expected names are appended to it directly. Each
// returned folder ends in a slash too.
TEST_F(KnownFoldersTest, DefaultsLieInTheHomeFolder) {
    const std::string& home = m_home.Path();
    EXPECT_EQ(GetHomeFolder(), home);
    EXPECT_EQ(GetUserConfigFolder(), home + ".config/");
    EXPECT_EQ(GetDocumentsFolder(), home + "Documents/");
    EXPECT_EQ(GetMusicFolder(), home + "Music/");
    EXPECT_EQ(GetApplicationDataFolder(), home + ".local/share/QELTobbinV2/");
    EXPECT_EQ(GetTemporaryFolder(), "/tmp/");
}

TEST_F(KnownFoldersTest, EnvironmentChoosesTheFolders) {
    // A value without a closing slash gains one, so "/data/docs" becomes "/data/docs/", while
    // "/data/music/" is not given a second.
    ScopedEnvironment documents("XDG_DOCUMENTS_DIR", "/data/docs");
    ScopedEnvironment music("XDG_MUSIC_DIR", "/data/music/");
    ScopedEnvironment data("XDG_DATA_HOME", "/data/share");
    // A relative value is passed over, and the configuration folder stays at its default in the
    // home folder.
    ScopedEnvironment config("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnvironment install("QEL_INSTALL_DIR", "/opt/qel");
    ScopedEnvironment temporary("TMPDIR", "/var/tmp");
    EXPECT_EQ(GetDocumentsFolder(), "/data/docs/");
    EXPECT_EQ(GetMusicFolder(), "/data/music/");
    EXPECT_EQ(GetApplicationDataFolder(), "/data/share/QELTobbinV2/");
    EXPECT_EQ(GetUserConfigFolder(), m_home.Path() + ".config/");
    EXPECT_EQ(GetInstallationFolder(), "/opt/qel/");
    EXPECT_EQ(GetInstallationBinFolder(), "/opt/qel/Bin/");
    EXPECT_EQ(GetCommonApplicationDataFolder(), "/opt/qel/share/");
    EXPECT_EQ(GetTemporaryFolder(), "/var/tmp/");
    // Set only now, so that the check above sees the common folder derived from the installation
    // folder as "/opt/qel/share/". Once set, this variable wins over that.
    ScopedEnvironment common("QEL_COMMON_DATA_DIR", "/srv/common");
    EXPECT_EQ(GetCommonApplicationDataFolder(), "/srv/common/");
}

TEST_F(KnownFoldersTest, UserDirsFileNamesDocumentsAndMusic) {
    std::filesystem::create_directories(m_home.Path(".config"));
    // The file holds shell-style assignments: $HOME stands for the home folder, spaces before a
    // name are allowed, and an escaped quote inside the value stands for the quote itself.
    WriteTextFile(m_home.Path(".config/user-dirs.dirs"), "# written by xdg-user-dirs-update\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                         "  XDG_MUSIC_DIR=\"/srv/Mus\\\"ik\"\n");
    EXPECT_EQ(GetDocumentsFolder(), m_home.Path() + "Dokumente/");
    EXPECT_EQ(GetMusicFolder(), "/srv/Mus\"ik/");

    // Forms xdg-user-dirs does not write are ignored.
    WriteTextFile(m_home.Path(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"Docs\"\n"
                                                         "XDG_MUSIC_DIR=\"$HOMEX/Music\"\n");
    // The relative "Docs" and the longer variable name $HOMEX both lead to the defaults. The names
    // read from the earlier contents must not linger either.
    EXPECT_EQ(GetDocumentsFolder(), m_home.Path() + "Documents/");
    EXPECT_EQ(GetMusicFolder(), m_home.Path() + "Music/");

    // Moving the configuration folder moves the user-dirs.dirs file that is read with it.
    ScopedEnvironment config("XDG_CONFIG_HOME", m_home.Path("elsewhere"));
    std::filesystem::create_directories(m_home.Path("elsewhere"));
    // Here the documents folder is the home folder itself, and the result has one closing slash,
    // not two.
    WriteTextFile(m_home.Path("elsewhere/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(GetDocumentsFolder(), m_home.Path());
}

TEST_F(KnownFoldersTest, InstallationFolderIsTheExecutablesFolder) {
    std::string executableFolder = GetExecutableFolder();
    // Stops the test here on failure, since front() and back() may not be called on an empty
    // string.
    ASSERT_FALSE(executableFolder.empty());
    EXPECT_EQ(executableFolder.front(), '/');
    EXPECT_EQ(executableFolder.back(), '/');
    // The test executable does not lie in a folder named "bin".
    EXPECT_EQ(GetInstallationFolder(), executableFolder);
    // With QEL_INSTALL_DIR cleared, "Bin/" is appended to the executable's own folder.
    EXPECT_EQ(GetInstallationBinFolder(), executableFolder + "Bin/");
}

} // namespace
