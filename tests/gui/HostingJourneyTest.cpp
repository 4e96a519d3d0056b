// A hosting customer's journey: a stored hosting account, the program's
// Publish to Web with the real wizard library, the wizard's sheet over the
// main window, and its Cancel and Finish.
#include "gui/JourneyFixture.h"
#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardPaths.h"
#include "platform/base/NativePath.h"
#include "platform/system/Registry.h"

#include <filesystem>

namespace gui {
namespace {

constexpr const char* kWizardTitle = "NexloXu Publish Wizard";
constexpr const char* kAccount = "mysite";

class HostingJourneyTest : public ProgramJourneyTest {
protected:
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        namespace fs = std::filesystem;
        const std::string install = m_world->Path("install/");
        fs::create_directories(install + "Common");
        fs::copy_file(QTLMXRAK_PATH, install + "Common/qtlmxrak.so",
                      fs::copy_options::overwrite_existing);
        for (const char* file : {"pellam.ini", "wizard-secrets.ini"})
            fs::copy_file(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/" + file,
                          install + file, fs::copy_options::overwrite_existing);
        MakeStoredAccount(install);
    }

    // The account as the wizard's core stores it: its folder and file with
    // the password, its FTP values in its settings and the registry.
    void MakeStoredAccount(const std::string& install) {
        CIniSettings& ini = GetIniSettings();
        ini = CIniSettings();
        ini.SetFile((install + "pellam.ini").c_str());
        CString dataRoot;
        ASSERT_TRUE(GetPublisherDataDir(dataRoot));
        ASSERT_TRUE(CreateFolderPath(dataRoot, FALSE));
        CAccountData account;
        account.SetDataRoot(dataRoot);
        ASSERT_TRUE(account.SetSiteName(kAccount));
        std::filesystem::create_directories(ToNativePath(account.GetAccountFolder()));
        account.m_password = "pw1234";
        account.m_savePassword = 1;
        BYTE block[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(block));
        ASSERT_TRUE(account.WriteAccountFile(block));
        CAccountIndex index;
        index.Load(dataRoot);
        CAccountEntry* entry = index.Find(kAccount);
        ASSERT_NE(entry, nullptr);
        entry->m_ftpHost = "ftp.zivir.example";
        entry->m_ftpUser = kAccount;
        entry->m_ftpPort = "21";
        entry->m_ftpPassive = "1";
        entry->m_ftpPassword = "pw1234";
        entry->SaveFtpInfo(FALSE, "http://www.zivir.example/mysite");
        ini = CIniSettings();
        ResetRegistryCache();
    }

    // Publish > Publish to Web, up to the wizard's sheet; 0 when none came.
    WindowId OpenWizard() {
        if (!m_journey->Menu('u', {"w"}))
            return 0;
        return m_journey->WaitForWindow(kWizardTitle);
    }
};

TEST_F(HostingJourneyTest, PublishToWebShowsTheWizardOverTheFrameAndCancelOrFinishEndsIt) {
    // Not yet reached: the program's Publish to Web publishes with the
    // profile the Display bar's chooser holds, which stays on the free
    // profile; the journey still has to choose the account's profile there.
    GTEST_SKIP() << "the journey does not choose the hosting profile yet";
    namespace fs = std::filesystem;
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();

    // Cancel on the first page ends the run; the program goes on.
    const WindowId wizard = OpenWizard();
    ASSERT_NE(wizard, 0u) << "Publish to Web showed no wizard";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(wizard)));
    const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
    const wxRect sheet = m_journey->ScreenRect(wizard);
    EXPECT_TRUE(frame.Contains(sheet.GetPosition())) << "the sheet is not over the main window";
    EXPECT_NEAR(sheet.x + sheet.width / 2, frame.x + frame.width / 2, 40);
    m_journey->KeepScreen("hosting-wizard-first-page");
    ASSERT_TRUE(m_journey->Activate(wizard));
    m_journey->Press("Escape");
    EXPECT_TRUE(m_journey->WaitForWindowClosed(wizard)) << "Escape did not cancel the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_TRUE(m_journey->Running());

    // Next through the pages of a stored account's update, then Finish.
    const WindowId again = OpenWizard();
    ASSERT_NE(again, 0u) << "the second Publish to Web showed no wizard";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    ASSERT_TRUE(m_journey->Activate(again));
    m_journey->Press("alt+n");
    m_journey->Press("alt+n");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    m_journey->KeepScreen("hosting-wizard-last-page");
    m_journey->Press("alt+f");
    EXPECT_TRUE(m_journey->WaitForWindowClosed(again)) << "Finish did not end the wizard";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_TRUE(fs::exists(m_world->Path("data/NexloXuCloud/pellamdata/mysite/_a_c_c_t.dat")));
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
