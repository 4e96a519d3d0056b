// What the wizard core's tests share: a scratch folder that stands in for
// the user's data, config and settings folders, the wizard's settings
// pointed at files in it, and a scripted user interface that records every
// message box.
#pragma once

#include "hostwizard/IniSettings.h"
#include "platform/system/Registry.h"
#include "platform/system/SecretProtection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <string>

class WizardTest : public ::testing::Test {
protected:
    WizardTest() {
        ResetRegistryCache();
        InstallSecretKeyService(nullptr);
        // The shipped defaults first, then the user's copy, as every call's frame does.
        GetIniSettings() = CIniSettings();
        GetIniSettings().SetFile(m_folder.Path("pellam-defaults.ini").c_str());
        GetIniSettings().SetUserFile(m_folder.Path("pellam.ini").c_str());
    }
    ~WizardTest() override {
        GetIniSettings() = CIniSettings();
        InstallSecretKeyService(nullptr);
        ResetRegistryCache();
    }

    std::string DefaultsFile() const { return m_folder.Path("pellam-defaults.ini"); }
    std::string UserFile() const { return m_folder.Path("pellam.ini"); }
    const std::vector<CScriptedUserInterface::Question>& Questions() const {
        return m_ui.Questions();
    }

    TemporaryFolder m_folder;
    ScopedEnvironment m_data{"XDG_DATA_HOME", m_folder.Path("data")};
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", m_folder.Path("config")};
    ScopedEnvironment m_settings{"QEL_SETTINGS_DIR", m_folder.Path("settings")};
    CScriptedUserInterface m_ui;
};
