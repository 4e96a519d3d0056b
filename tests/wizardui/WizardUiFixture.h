// What the wizard library's window tests share: the wizard's settings in a
// scratch installation folder, an owner window, the sheet of a mode built
// as an export builds it, and clicks as the user makes them.
#pragma once

#include "gui/GuiHarness.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardCall.h"
#include "hostwizard/WizardSecrets.h"
#include "hostwizard/ui/WizardSheet.h"
#include "platform/system/Registry.h"
#include "platform/system/SecretProtection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace wizardui {

using gui::RunFor;

// The wizard's questions answered from a script, its waits served by the
// toolkit's loop as the library's own interface serves them.
class PumpingInterface : public CScriptedUserInterface {
public:
    void PumpMessages() override {
        CScriptedUserInterface::PumpMessages();
        PumpOneMessage();
    }
};

class WizardWindowTest : public ::testing::Test {
protected:
    WizardWindowTest() {
        namespace fs = std::filesystem;
        ResetRegistryCache();
        InstallSecretKeyService(nullptr);
        ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
        InstallWizardSecrets(nullptr);
        fs::create_directories(m_folder.Path("install"));
        fs::copy_file(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/wizard-secrets.ini",
                      m_folder.Path("install/wizard-secrets.ini"));
        fs::copy(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/pictures",
                 m_folder.Path("install/wizard-pictures"));
        std::ifstream shipped(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/pellam.ini");
        std::stringstream settings;
        settings << shipped.rdbuf();
        m_shippedSettings = settings.str();
        WriteSettings("");
        m_owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(40, 40), wxSize(800, 600));
        m_owner->Show();
        RunFor(100);
    }
    ~WizardWindowTest() override {
        m_wizard.reset();
        m_frame.reset();
        m_owner->Destroy();
        RunFor(50);
        GetIniSettings() = CIniSettings();
        InstallSecretKeyService(nullptr);
        ResetRegistryCache();
    }

    // The shipped settings with `extra` lines after them (a later section
    // of the same name adds to it).
    void WriteSettings(const std::string& extra) {
        std::ofstream(m_folder.Path("install/pellam.ini")) << m_shippedSettings << "\n" << extra;
    }

    // The wizard of the mode over the owner, built as an export builds it.
    CAcctWizard& MakeWizard(int mode) {
        m_frame = std::make_unique<CWizardCallFrame>();
        EXPECT_TRUE(m_frame->Build());
        m_wizard = std::make_unique<CAcctWizard>(m_owner, "", mode, SendraInstance(1), "", 0);
        return *m_wizard;
    }

    // The sheet shown without its modal loop, on its first page.
    CAcctWizard& ShowWizard(int mode) {
        CAcctWizard& wizard = MakeWizard(mode);
        EXPECT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        EXPECT_TRUE(wizard.BuildPages(FALSE, mode, FALSE));
        wizard.SetActivePage(0);
        wizard.CentreOnParent();
        wizard.Show();
        RunFor(200);
        return wizard;
    }

    TemporaryFolder m_folder;
    ScopedEnvironment m_data{"XDG_DATA_HOME", m_folder.Path("data")};
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", m_folder.Path("config")};
    ScopedEnvironment m_settings{"QEL_SETTINGS_DIR", m_folder.Path("settings")};
    ScopedEnvironment m_install{"QEL_INSTALL_DIR", m_folder.Path("install")};
    PumpingInterface m_ui;
    std::string m_shippedSettings;
    wxFrame* m_owner = nullptr;
    std::unique_ptr<CWizardCallFrame> m_frame;
    std::unique_ptr<CAcctWizard> m_wizard;
};

inline wxButton* ButtonOf(CAcctWizard& wizard, int id) {
    return dynamic_cast<wxButton*>(wizard.FindWindow(id));
}

inline void ClickOn(wxWindow* window) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(8, 6));
    RunFor(60);
    simulator.MouseClick();
    RunFor(100);
}

// Checks a size as a click on its radio button does, then presses OK as
// its button's click does.
inline void ChooseAndConfirm(wxDialog& dialog, int sizeId) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(sizeId)))
        radio->SetValue(true);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
}

} // namespace wizardui
