// Shared set-up of the model tests: every case starts from the program-start
// state of the model and, where it reads settings, from an empty settings
// store in a temporary folder.
#pragma once

#include "model/core/QELMain.h"
#include "platform/system/Registry.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { CQELMain::ResetModelForTests(); }
    void TearDown() override { CQELMain::ResetModelForTests(); }
};

// A model test whose settings store lives in a temporary folder.
class ModelSettingsTest : public ModelTest {
protected:
    void SetUp() override {
        m_folder = std::make_unique<TemporaryFolder>();
        m_settings = std::make_unique<ScopedEnvironment>("QEL_SETTINGS_DIR", m_folder->Path());
        ResetRegistryCache();
        ModelTest::SetUp();
    }
    void TearDown() override {
        ModelTest::TearDown();
        m_settings.reset();
        ResetRegistryCache();
        m_folder.reset();
    }
    std::unique_ptr<TemporaryFolder> m_folder;
    std::unique_ptr<ScopedEnvironment> m_settings;
};
