// The installed program as a new user of a fresh installation meets it: the
// tree that the install test put into a scratch prefix ($QEL_INSTALLED_PREFIX),
// its own install step run, and the program started through the prefix's
// launcher with a new home and nothing pointing it at the build.
#include "gui/ProgramJourney.h"
#include "support/ProcessRun.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gui {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStartScreenTitle = "What Would You Like To Do?";

class InstalledProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("QEL_INSTALLED_PREFIX");
        ASSERT_TRUE(prefix && *prefix && fs::is_directory(prefix))
            << "QEL_INSTALLED_PREFIX names no installed tree (the test install.Tree makes it)";
        m_prefix = prefix;
        m_installFolder = m_prefix + "/lib/QELTobbinV2/";
        const std::string home = m_home.Path();
        // The user's own folders, as a new account has them; the test
        // runner's settings and installation folders must not reach the
        // program, which finds its installation by itself.
        Set("HOME", home.c_str());
        Set("XDG_CONFIG_HOME", (home + ".config").c_str());
        Set("XDG_DATA_HOME", (home + ".local/share").c_str());
        Set("XDG_CACHE_HOME", (home + ".cache").c_str());
        for (const char* name : {"QEL_SETTINGS_DIR", "QEL_INSTALL_DIR", "QEL_COMMON_DATA_DIR",
                                 "XDG_DOCUMENTS_DIR", "XDG_MUSIC_DIR", "XU_CUSTOM_ACTION_DATA"})
            Set(name, nullptr);
        // The theme and font the runner pins, in the new home.
        fs::create_directories(home + ".config/gtk-3.0");
        WriteTextFile(home + ".config/gtk-3.0/settings.ini", "[Settings]\n"
                                                             "gtk-font-name=DejaVu Sans 10\n"
                                                             "gtk-theme-name=Adwaita\n"
                                                             "gtk-enable-animations=false\n"
                                                             "gtk-cursor-blink=false\n");
        // The installation's own install step, as the package runs it.
        const ProcessRun stamp = RunProcess({m_installFolder + "xusetup-run"});
        ASSERT_EQ(stamp.status, 0) << "the installed install step failed";
        ASSERT_TRUE(fs::is_regular_file(m_installFolder + "machine.reg"));
    }
    void TearDown() override {
        if (HasFailure() && m_journey)
            m_journey->KeepScreen("InstalledProgram");
        m_journey.reset();
    }
    std::unique_ptr<ProgramJourney>& Journey() {
        m_journey =
            std::make_unique<ProgramJourney>(m_home.Path("work"), m_prefix + "/bin/QELTobbinV2");
        return m_journey;
    }
    // Waits for the start screen; the offer may come first and goes by
    // Escape.
    WindowId WaitForStartScreen() {
        std::vector<WindowId> seen;
        for (int window = 0; window < 2; ++window) {
            const WindowId shown = m_journey->WaitForNewWindow(seen, kJourneyStartMilliseconds);
            if (shown == 0)
                return 0;
            if (m_journey->TitleOf(shown).find(kStartScreenTitle) != std::string::npos)
                return shown;
            seen.push_back(shown);
            m_journey->Activate(shown);
            m_journey->Press("Escape");
            m_journey->WaitForWindowClosed(shown);
        }
        return 0;
    }

    void Set(const char* name, const char* value) {
        m_environment.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }

    // Destroyed in reverse: the program ends before its environment and
    // home go.
    std::string m_prefix;
    std::string m_installFolder;
    TemporaryFolder m_home;
    std::vector<std::unique_ptr<ScopedEnvironment>> m_environment;
    std::unique_ptr<ProgramJourney> m_journey;
};

TEST_F(InstalledProgramTest, StartsFromTheLauncherAndReadsItsInstallationsStamp) {
    // The first start after the installation: the main window, and the
    // user's settings and folders made in the new home.
    ASSERT_TRUE(Journey()->Launch()) << m_journey->Failure();
    EXPECT_EQ(m_journey->Close(), 0);
    EXPECT_TRUE(fs::is_regular_file(m_home.Path(".config/QELTobbinV2/user.reg")));
    const std::string personal = m_home.Path("Documents/My QEL Projects/");
    EXPECT_TRUE(fs::is_directory(personal + "Mysite"));
    // Shortcuts lead only to folders the installation has.
    struct Shortcut {
        const char* link;
        const char* target;
    } shortcuts[] = {{"My Clipart/Plenwick V2 ClipArt.lnk", "Clipart"},
                     {"My Templates/Plenwick V2 Templates.lnk", "Templates"}};
    for (const Shortcut& shortcut : shortcuts) {
        const bool targetInstalled = fs::is_directory(m_installFolder + shortcut.target);
        EXPECT_EQ(fs::is_symlink(personal + shortcut.link), targetInstalled) << shortcut.link;
        if (targetInstalled) {
            EXPECT_EQ(fs::canonical(personal + shortcut.link),
                      fs::canonical(m_installFolder + shortcut.target));
        }
    }

    // The next start is no first run, because the program read the stamp
    // where the install step wrote it: it shows the start screen.
    ASSERT_TRUE(Journey()->Launch()) << m_journey->Failure();
    const WindowId startScreen = WaitForStartScreen();
    ASSERT_NE(startScreen, 0u) << "a later start showed no start screen";
    m_journey->Activate(startScreen);
    m_journey->Press("Escape");
    EXPECT_TRUE(m_journey->WaitForWindowClosed(startScreen));
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
