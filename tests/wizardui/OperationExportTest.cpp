// The built wizard library loaded as a program loads it, its export that
// lets the user choose the operation called with a window of this process
// as owner: the operation page leads into each mode's first page, Cancel
// there comes back to the operation page, and Exit on it ends the run; and
// its export that opens an account and publishes, walked to its final page.
#include "hostwizard/SendraExports.h"
#include "hostwizard/pages/ContactPageRules.h"
#include "hostwizard/ui/Congrats.h"
#include "hostwizard/ui/CreditCardPage.h"
#include "hostwizard/ui/PasswordPage.h"
#include "hostwizard/ui/SelSiteName.h"
#include "hostwizard/ui/SelSiteType.h"
#include "hostwizard/ui/VerifyInfoPage.h"
#include "support/HostPeerProcess.h"
#include "wizardui/WizardUiFixture.h"

#include <algorithm>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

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

// The library's export that opens a new account and publishes the site,
// against the local peer: each page is filled as a user fills it (the
// typed fields by the keyboard), the legal agreement is agreed to, the
// account is made, the site sent, and the final page says the site will be
// activated.
TEST_F(OperationExportTest, PublishWebSiteOpensAnAccountAndSendsTheSite) {
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    auto publish =
        reinterpret_cast<SendraPublishWebSiteFunction>(::dlsym(m_library, "SendraPublishWebSite"));
    ASSERT_NE(publish, nullptr);
    const std::string site = m_folder.Path("site");
    std::filesystem::create_directories(site);
    WriteTextFile(site + "/index.html", "<html></html>");
    WriteTextFile(m_folder.Path("script.txt"),
                  "41 config 127.0.0.1\n51 reserved 0 0\n"
                  "46 params 1 0 0 ^cnv_AcctAdd5=3&VirtRC=0&UserMessage=Welcome&"
                  "FullSiteUrl=http://www.zebra.com&\n"
                  "43 params 0 0 0 ^cnv_FtpParms=5&FtpHost=ftp.zivir.example&FtpUser=zebra&"
                  "FtpPort=21&FtpPassV=1&FtpWebRoot=/&\n"
                  "23 chunks\n35 status 1\n");
    HostPeerProcess::Options options;
    options.log = m_folder.Path("peer.log");
    options.store = m_folder.Path("peer");
    std::filesystem::create_directories(options.store);
    HostPeerProcess peer(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE, m_folder.Path("script.txt"),
                         options);
    const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
    std::filesystem::create_directories(user);
    WriteTextFile(user + "pellam.ini", "[Socket]\nPort Number=" + std::to_string(peer.Port()) +
                                           "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                                           "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
    ScopedEnvironment today("QEL_WIZARD_TODAY", "2027-03");

    namespace C = ContactRules::Control;
    wxUIActionSimulator keys;
    // Focus into a field, then its text as typed.
    const auto type = [&](wxWindow& wizard, int id, const char* text) {
        wxWindow* field = ShownWindow(&wizard, id);
        if (!field)
            return false;
        field->SetFocus();
        RunFor(60);
        keys.Text(text);
        RunFor(60);
        return true;
    };
    const auto choose = [](wxWindow& wizard, int id, int index) {
        auto* list = dynamic_cast<wxChoice*>(ShownWindow(&wizard, id));
        if (!list)
            return false;
        list->SetSelection(index);
        wxCommandEvent changed(wxEVT_CHOICE, id);
        changed.SetEventObject(list);
        changed.SetInt(index);
        list->GetEventHandler()->ProcessEvent(changed);
        RunFor(60);
        return true;
    };
    // A button's click, served by the wizard's own modal loop.
    const auto press = [](wxWindow& wizard, int id) {
        if (wxWindow* button = ShownWindow(&wizard, id); button && button->IsEnabled()) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(button);
            button->GetEventHandler()->AddPendingEvent(click);
        }
    };

    std::vector<std::string> filled;
    std::string completion;
    std::string shownPage;
    int ticks = 0;
    wxTimer steps;
    steps.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dialog = gui::ShownModalDialog();
        if (!dialog)
            return;
        if (dialog->GetTitle() == "Terms of Service") {
            filled.push_back("agreement");
            dialog->EndModal(wxID_OK);
            return;
        }
        if (dialog->GetTitle() != kWizardTitle) {
            // A message the run did not expect: its text is the failure.
            wxString text;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    text += label->GetLabel();
            filled.push_back("message: " + std::string(text.utf8_str()));
            dialog->EndModal(wxID_OK);
            return;
        }
        // One step for each page shown, once it has settled: a page is
        // known by the controls it shows.
        std::string shown;
        std::function<void(wxWindow*)> collect = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren())
                if (child->IsShown() && !child->IsTopLevel()) {
                    shown += std::to_string(child->GetId()) + " ";
                    collect(child);
                }
        };
        collect(dialog);
        if (shown != shownPage) {
            shownPage = shown;
            ticks = 0;
            return;
        }
        if (++ticks == 100) {
            // Ten seconds on one page: the run is stuck there; say where.
            wxWindow* heading = ShownWindow(dialog, kHeading);
            filled.push_back("stuck: " +
                             std::string(heading ? heading->GetLabel().utf8_str() : "?"));
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        if (ticks != 3)
            return;
        wxDialog& wizard = *dialog;
        // The final page shows only Finish (the welcome page has an 1089 too).
        wxWindow* outcome = ShownWindow(&wizard, CCongrats::kOutcome);
        if (outcome && !ShownWindow(&wizard, WizardControl::next) &&
            !ShownWindow(&wizard, VerifyControl::cardNumber)) {
            // The page's own text of that id, not another window's.
            for (wxWindow* child : outcome->GetParent()->GetChildren())
                if (child->GetId() == CCongrats::kOutcome && child->IsShown() &&
                    dynamic_cast<wxStaticText*>(child))
                    completion = std::string(child->GetLabel().utf8_str());
            filled.push_back("final");
            press(wizard, WizardControl::finish);
        } else if (ShownWindow(&wizard, CPasswordPage::kPassword)) {
            type(wizard, CPasswordPage::kPassword, "pw123456");
            type(wizard, CPasswordPage::kRepeat, "pw123456");
            filled.push_back("password");
            press(wizard, WizardControl::next);
        } else if (auto* own = dynamic_cast<wxRadioButton*>(
                       ShownWindow(&wizard, SiteTypeControl::ownDomain))) {
            own->SetValue(true);
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, SiteTypeControl::ownDomain);
            chosen.SetEventObject(own);
            own->GetEventHandler()->ProcessEvent(chosen);
            filled.push_back("site type");
            press(wizard, WizardControl::next);
        } else if (auto* name =
                       dynamic_cast<wxTextCtrl*>(ShownWindow(&wizard, SiteNameControl::name))) {
            name->ChangeValue("zebra.com");
            filled.push_back("site name");
            press(wizard, WizardControl::next);
        } else if (ShownWindow(&wizard, C::stateList) && ShownWindow(&wizard, C::street)) {
            choose(wizard, C::country, 1);
            type(wizard, C::firstName, "Pat");
            type(wizard, C::lastName, "Example");
            type(wizard, C::email, "pat@example.com");
            type(wizard, C::phone, "5551234567");
            type(wizard, C::street, "12 Elm Street");
            type(wizard, C::city, "Springfield");
            choose(wizard, C::stateList, 1);
            type(wizard, C::zip, "62701");
            filled.push_back("contact");
            press(wizard, WizardControl::next);
        } else if (ShownWindow(&wizard, CardControl::number)) {
            type(wizard, CardControl::number, "4111111111111111");
            type(wizard, CardControl::code, "123");
            choose(wizard, CardControl::month, 3);
            choose(wizard, CardControl::year, 1);
            filled.push_back("card");
            press(wizard, WizardControl::next);
        } else if (ShownWindow(&wizard, VerifyControl::cardNumber)) {
            filled.push_back("summary");
            press(wizard, WizardControl::finish);
        } else if (ShownWindow(&wizard, WizardControl::next)) {
            press(wizard, WizardControl::next);
        }
    });
    steps.Start(100);
    const int result = publish(reinterpret_cast<SendraWindow>(static_cast<wxWindow*>(m_owner)),
                               site.c_str(), SendraInstance(1), "");
    steps.Stop();
    EXPECT_EQ(filled, (std::vector<std::string>{"password", "site type", "site name", "contact",
                                                "card", "summary", "agreement", "final"}));
    EXPECT_NE(result, SENDRA_RESULT_CANCELLED);
    // The page wraps the text to its width: the wrapping's line breaks are
    // blanks of the text.
    std::string unwrapped = completion.size() > 2 ? completion.substr(2) : completion;
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    EXPECT_EQ(completion.rfind("\n\n", 0), 0u) << completion;
    EXPECT_EQ(unwrapped, "Your site will be activated and visible on the Internet soon - please "
                         "wait for the View Site Now button to be activated. You may press it to "
                         "see your site live on the Internet.");
    std::ifstream peerLog(m_folder.Path("peer.log"));
    const std::string log((std::istreambuf_iterator<char>(peerLog)),
                          std::istreambuf_iterator<char>());
    for (const char* command : {"command=51", "command=46", "command=23", "command=35"})
        EXPECT_NE(log.find(command), std::string::npos) << command;
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("peer/upload.zip"))) << "no site was sent";
}

} // namespace
