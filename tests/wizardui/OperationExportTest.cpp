// The built wizard library loaded as a program loads it, its export that
// lets the user choose the operation called with a window of this process
// as owner: the operation page leads into each mode's first page, Cancel
// there comes back to the operation page, and Exit on it ends the run.
#include "hostwizard/SendraExports.h"
#include "wizardui/WizardUiFixture.h"

#include <dlfcn.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

using gui::RunFor;
using wizardui::ClickOn;

constexpr const char* kWizardTitle = "NexloXu Publish Wizard";
constexpr int kHeading = 1078;
// The operation page's choices.
constexpr int kTrial = 1040;
constexpr int kNewSite = 1041;
constexpr int kUpdate = 1042;
constexpr int kManage = 1043;
constexpr int kClose = 1044;

// The shown window of the id under `root`, or null.
wxWindow* ShownWindow(wxWindow* root, int id) {
    if (root->GetId() == id && root->IsShownOnScreen())
        return root;
    for (wxWindow* child : root->GetChildren())
        if (wxWindow* found = ShownWindow(child, id))
            return found;
    return nullptr;
}

// The heading of the shown page; empty when none shows.
std::string ShownHeading(wxWindow& wizard) {
    auto* heading = dynamic_cast<wxStaticText*>(ShownWindow(&wizard, kHeading));
    return heading ? std::string(heading->GetLabel().utf8_str()) : std::string();
}

class OperationExportTest : public wizardui::WizardWindowTest {
protected:
    OperationExportTest() { m_library = ::dlopen(QTLMXRAK_PATH, RTLD_NOW | RTLD_LOCAL); }
    ~OperationExportTest() override {
        if (m_library)
            ::dlclose(m_library);
    }
    void* m_library = nullptr;
};

TEST_F(OperationExportTest, TheOperationPageLeadsIntoEachModeAndExitEndsTheRun) {
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    auto publish =
        reinterpret_cast<SendraPublishSite1Function>(::dlsym(m_library, "SendraPublishSite1"));
    ASSERT_NE(publish, nullptr);
    const std::string site = m_folder.Path("site");
    std::filesystem::create_directories(site);
    WriteTextFile(site + "/index.html", "<html></html>");

    const struct {
        int choice;
        const char* heading; // the first page the choice leads to
    } choices[] = {
        {kTrial, "Try NexloXuCloud for free!"},
        {kUpdate, "Updating your web site."},
        {kManage, "Managing your web site account."},
        {kClose, "Closing your web site account."},
        {kNewSite, "Hosting for Haldora"},
    };
    std::vector<std::string> shown;
    std::vector<std::string> operationAgain;
    std::string opening;
    bool exited = false;
    gui::ModalAnswerer answer([&](wxDialog& dialog) {
        if (dialog.GetTitle() != kWizardTitle) {
            dialog.EndModal(wxID_OK);
            return;
        }
        RunFor(300);
        opening = ShownHeading(dialog);
        for (const auto& choice : choices) {
            auto* radio = dynamic_cast<wxRadioButton*>(ShownWindow(&dialog, choice.choice));
            if (!radio) {
                shown.push_back("(no choice " + std::to_string(choice.choice) + ")");
                continue;
            }
            radio->SetValue(true);
            ClickOn(ShownWindow(&dialog, WizardControl::next));
            RunFor(300);
            shown.push_back(ShownHeading(dialog));
            // Cancel past the operation page comes back to it.
            ClickOn(ShownWindow(&dialog, WizardControl::cancel));
            RunFor(300);
            operationAgain.push_back(ShownHeading(dialog));
        }
        // On the operation page Cancel reads Exit and ends the run.
        auto* exit = dynamic_cast<wxButton*>(ShownWindow(&dialog, WizardControl::cancel));
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->GetLabel(), "E&xit");
        exited = true;
        // The click is the modal loop's own to serve: a loop of the
        // test's would be the one the end stops.
        wxUIActionSimulator simulator;
        simulator.MouseMove(exit->GetScreenRect().GetPosition() + wxPoint(8, 6));
        RunFor(60);
        simulator.MouseClick();
    });
    const int result = publish(reinterpret_cast<SendraWindow>(static_cast<wxWindow*>(m_owner)),
                               site.c_str(), SendraInstance(1), "", 0);
    EXPECT_TRUE(exited) << "the export showed no wizard";
    EXPECT_EQ(result, SENDRA_RESULT_CANCELLED);
    EXPECT_EQ(opening, "Welcome to NexloXuCloud Quenlet!");
    std::vector<std::string> expected;
    for (const auto& choice : choices)
        expected.push_back(choice.heading);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(operationAgain, std::vector<std::string>(std::size(choices), opening));
}

} // namespace
