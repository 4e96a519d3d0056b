// A test of the application core runs against its own world: a settings
// store, XDG folders, a temporary folder and an installation (with its Bin)
// in one temporary folder, and the model in its program-start state.
#pragma once

#include "app/AppSettings.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "platform/ui/UserInterface.h"
#include "support/ModelTestSupport.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AppWorld {
public:
    AppWorld() {
        for (const char* folder : {"settings", "config", "data", "documents", "music", "tmp",
                                   "install/Bin", "common", "home", "cache", "runtime"})
            std::filesystem::create_directories(m_root.Path(folder));
        // A session's runtime folder is its user's alone.
        std::filesystem::permissions(m_root.Path("runtime"), std::filesystem::perms::owner_all);
        Set("QEL_SETTINGS_DIR", "settings/");
        Set("XDG_CONFIG_HOME", "config/");
        Set("XDG_DATA_HOME", "data/");
        Set("XDG_DOCUMENTS_DIR", "documents/");
        Set("XDG_MUSIC_DIR", "music/");
        Set("TMPDIR", "tmp/");
        Set("XDG_CACHE_HOME", "cache/");
        Set("XDG_RUNTIME_DIR", "runtime/");
        Set("QEL_INSTALL_DIR", "install/");
        Set("QEL_COMMON_DATA_DIR", "common/");
        Set("HOME", "home/");
        ResetRegistryCache();
    }
    ~AppWorld() { ResetRegistryCache(); }

    std::string Path(const std::string& name = "") const { return m_root.Path(name); }
    // The environment as the world sets it, for a child process.
    const std::vector<std::pair<std::string, std::string>>& Environment() const {
        return m_variables;
    }

    static void WriteMachine(const char* section, const char* entry, const char* text) {
        ASSERT_TRUE(WriteMachineProfileString(section, entry, text));
    }
    // The installer's time stamp, and a user whose last first run was at `user`.
    static void StampInstallation(const char* stamp) { WriteMachine("Setup", "Setup", stamp); }

private:
    void Set(const char* name, const char* folder) {
        std::string value = m_root.Path(folder);
        m_environment.push_back(std::make_unique<ScopedEnvironment>(name, value));
        m_variables.emplace_back(name, value);
    }

    TemporaryFolder m_root;
    std::vector<std::unique_ptr<ScopedEnvironment>> m_environment;
    std::vector<std::pair<std::string, std::string>> m_variables;
};

class AppTest : public ModelTest {
protected:
    void SetUp() override {
        m_world = std::make_unique<AppWorld>();
        ModelTest::SetUp();
        AfxSetAppName("Plenwick");
    }
    void TearDown() override {
        SetProjectPath("");
        ModelTest::TearDown();
        m_world.reset();
    }
    std::unique_ptr<AppWorld> m_world;
};
