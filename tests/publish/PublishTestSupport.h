// What the publisher's tests share: the application data and config folders
// in a temporary folder, the secret protection on its key-file road, message
// boxes answered by a script, and an empty profile table before and after.
#pragma once

#include "model/output/PublishServices.h"
#include "platform/system/SecretProtection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "publish/ExportProfiles.h"
#include "support/ModelTestSupport.h"

#include <filesystem>
#include <string>

class PublishTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_data = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", m_folder->Path("data"));
        m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", m_folder->Path("config"));
        InstallSecretKeyService(nullptr);
        m_ui = std::make_unique<CScriptedUserInterface>();
        CQELExportProfiles::DeleteAll();
        SetAutomatedPublishRun(false);
        InstallHostingWizardProbe(nullptr);
    }
    void TearDown() override {
        CQELExportProfiles::DeleteAll();
        InstallPublishServices(PublishServices());
        m_ui.reset();
        InstallSecretKeyService(nullptr);
        m_config.reset();
        m_data.reset();
        ModelSettingsTest::TearDown();
    }

    // The application data folder, native, ending in '/'.
    std::string DataFolder() const { return m_folder->Path("data/QELTobbinV2/"); }
    std::string ProfileFile() const { return DataFolder() + "duvuri.ini"; }
    void WriteProfileFile(const std::string& text) const {
        std::filesystem::create_directories(DataFolder());
        WriteTextFile(ProfileFile(), text);
    }

    std::unique_ptr<ScopedEnvironment> m_data;
    std::unique_ptr<ScopedEnvironment> m_config;
    std::unique_ptr<CScriptedUserInterface> m_ui;
};
