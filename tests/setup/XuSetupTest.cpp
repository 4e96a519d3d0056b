// The install step as the installer runs it: xusetup-run loads XuSetup.so
// and records the installation time in the machine-wide settings store.
#include "support/ProcessRun.h"
#include "support/SystemTestSupport.h"

#include "platform/system/Profile.h"
#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The "Setup" value under the machine-wide key, as the program reads it;
// empty when there is none.
std::string MachineSetupValue(const std::string& settingsFolder, const std::string& keyPath) {
    ScopedEnvironment settings("QEL_SETTINGS_DIR", settingsFolder);
    ResetRegistryCache();
    HKEY key = nullptr;
    std::string value;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char text[128] = {};
        DWORD size = sizeof text;
        DWORD type = 0;
        if (RegQueryValueEx(key, "Setup", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            value = text;
        RegCloseKey(key);
    }
    ResetRegistryCache();
    return value;
}

// xusetup-run on a clock stopped at a fixed local time.
int RunAt(const std::string& settingsFolder, const char* when,
          const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"faketime", "-f", when, QEL_XUSETUP_RUN_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProcess(command, {"QEL_SETTINGS_DIR=" + settingsFolder, "TZ=UTC"}).status;
}

const std::string kKey = "Software\\Corvatek\\Plenwick V2\\Setup";

} // namespace

TEST(XuSetup, RecordsTheLocalInstallationTime) {
    struct Case {
        const char* when;
        const char* stored;
    } cases[] = {
        {"2024-07-04 09:05:03", "07/04/2024 09:05:03"},
        {"2024-12-31 23:59:59", "12/31/2024 23:59:59"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        EXPECT_EQ(RunAt(folder.Path(), c.when, {kKey}), 0) << c.when;
        EXPECT_EQ(MachineSetupValue(folder.Path(), kKey), c.stored);
    }
}

TEST(XuSetup, ReplacesAnEarlierStampAndFindsTheProductKeyByItself) {
    TemporaryFolder folder;
    ASSERT_EQ(RunAt(folder.Path(), "2020-01-02 03:04:05", {}), 0);
    EXPECT_EQ(MachineSetupValue(folder.Path(), GetMachineSectionKeyPath("Setup").GetString()),
              "01/02/2020 03:04:05");
    ASSERT_EQ(RunAt(folder.Path(), "2024-07-04 09:05:03", {}), 0);
    EXPECT_EQ(MachineSetupValue(folder.Path(), kKey), "07/04/2024 09:05:03");
}

TEST(XuSetup, FailsWithFiveAndWritesNothing) {
    TemporaryFolder folder;
    // No key path: it would name the store's root.
    EXPECT_EQ(RunAt(folder.Path(), "2024-07-04 09:05:03", {""}), 5);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    // A key path longer than the action's buffer would be cut short into
    // another key.
    std::string longKey = "Software";
    while (longKey.size() < 600)
        longKey += "\\" + std::string(99, 'a');
    EXPECT_EQ(RunAt(folder.Path(), "2024-07-04 09:05:03", {longKey}), 5);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    // A store that cannot be written: its folder's parent is a file (fails as
    // root too).
    WriteTextFile(folder.Path("file"), "x");
    EXPECT_EQ(RunAt(folder.Path("file/store/"), "2024-07-04 09:05:03", {kKey}), 5);
    EXPECT_EQ(ReadTextFile(folder.Path("file")), "x");
}

// The program's first-run test reads the stamp: with a stamp newer than the
// user's last orderly first run, the next start is a first run again.
TEST(XuSetup, AStartAfterTheStampIsAFirstRun) {
    TemporaryFolder folder;
    const std::vector<std::string> environment = {
        "QEL_SETTINGS_DIR=" + folder.Path(), "XDG_DATA_HOME=" + folder.Path("data"),
        "XDG_CONFIG_HOME=" + folder.Path("config"), "HOME=" + folder.Path(), "TZ=UTC"};
    auto firstRun = [&] {
        const ProcessRun run = RunProcess({QELTOOL_PATH, "dirs"}, environment);
        return run.output.rfind("{\"firstRun\":1", 0) == 0;
    };
    auto stampAt = [&](const char* when) {
        return RunProcess({"faketime", "-f", when, QEL_XUSETUP_RUN_PATH}, environment).status;
    };
    auto start = [&] { RunProcess({QELTOBBIN_PATH}, environment); };

    ASSERT_EQ(stampAt("2024-07-04 09:05:03"), 0);
    EXPECT_TRUE(firstRun()) << "installed, never started";
    start();
    EXPECT_FALSE(firstRun()) << "the first start ended in order";
    start();
    EXPECT_FALSE(firstRun());
    // An installation after the user's last first run.
    ASSERT_EQ(stampAt("2099-01-01 00:00:00"), 0);
    EXPECT_TRUE(firstRun());
}
