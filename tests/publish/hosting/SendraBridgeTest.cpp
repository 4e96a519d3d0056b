#include "publish/hosting/SendraBridge.h"
#include "support/FakeWizardFixture.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

class SendraBridgeTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_root = std::make_unique<TemporaryFolder>();
        m_site = m_root->Path("site/");
        std::filesystem::create_directories(m_site);
    }
    void TearDown() override {
        m_wizard.reset();
        m_root.reset();
        ModelSettingsTest::TearDown();
    }
    FakeWizard& Wizard(FakeWizard::Build build = FakeWizard::Build::nine) {
        m_wizard = std::make_unique<FakeWizard>(m_root->Path(), build);
        return *m_wizard;
    }
    std::unique_ptr<TemporaryFolder> m_root;
    std::unique_ptr<FakeWizard> m_wizard;
    std::string m_site;
};

std::string WorkingDirectory() {
    char buffer[PATH_MAX] = {};
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(SendraResults, WizardAnswersMapThroughTheTable) {
    const struct {
        int wizard;
        int bridge;
    } cases[] = {{0, kSendraFailed},  {1, kSendraDone},          {2, kSendraCancelled},
                 {3, kSendraFailed},  {4, kSendraFailed},        {5, kSendraFailed},
                 {6, kSendraFailed},  {7, kSendraPasswordAgain}, {8, kSendraFailed},
                 {-1, kSendraFailed}, {INT_MAX, kSendraFailed}};
    for (const auto& c : cases)
        EXPECT_EQ(MapWizardResult(c.wizard), c.bridge) << c.wizard;
}

TEST(SendraNames, OnlyOnePlainComponentIsSafe) {
    for (const char* name : {"mysite", "My-Site2", "a", "x1-y2-z3"})
        EXPECT_TRUE(IsSafeAccountName(name)) << name;
    for (const char* name :
         {"", "-site", "site-", "..", "a/b", "a\\b", "my site", "caf\xe9", "a.b", "~x"})
        EXPECT_FALSE(IsSafeAccountName(name)) << name;
}

TEST_F(SendraBridgeTest, NineExportsLoadFromTheCommonFolderWithoutMovingTheWorkingDirectory) {
    Wizard();
    const std::string before = WorkingDirectory();
    CSendraXu& bridge = GetSendra();
    EXPECT_TRUE(bridge.IsAvailable());
    EXPECT_EQ(bridge.LoadedPath(), m_root->Path("install/Common/qtlmxrak.so"));
    EXPECT_EQ(WorkingDirectory(), before);
    EXPECT_EQ(bridge.Load(), 1);
    bridge.Unload();
    EXPECT_FALSE(bridge.IsLoaded());
}

TEST_F(SendraBridgeTest, EightExportsOrNoLibraryLeaveEveryCommandFailed) {
    for (FakeWizard::Build build : {FakeWizard::Build::eight, FakeWizard::Build::none}) {
        FakeWizard& wizard = Wizard(build);
        CSendraXu& bridge = GetSendra();
        EXPECT_FALSE(bridge.IsAvailable());
        EXPECT_FALSE(bridge.IsLoaded());
        EXPECT_EQ(bridge.SetOwnerWindow(FakeWizard::OwnerWindow()), 0);
        CString name;
        EXPECT_EQ(bridge.OpenAccount(name, 0), kSendraFailed);
        EXPECT_EQ(bridge.UpdateAccount("site", "pw"), kSendraFailed);
        EXPECT_EQ(bridge.CloseAccount("site", "pw"), kSendraFailed);
        EXPECT_EQ(bridge.UpdateSite("site", m_site.c_str(), "pw", 0, 1), kSendraFailed);
        EXPECT_EQ(bridge.TrialPublish(m_site.c_str()), kSendraFailed);
        EXPECT_EQ(bridge.ProcessCommand(0, nullptr, nullptr, nullptr, nullptr, 0, 0),
                  kSendraFailed);
        EXPECT_TRUE(wizard.Calls().empty());
    }
}

TEST_F(SendraBridgeTest, CommandsCarryTheirTextsAndRefuseBadArguments) {
    FakeWizard& wizard = Wizard();
    wizard.Script("name newsite\n");
    CSendraXu& bridge = GetSendra();
    // No owner yet: nothing reaches the wizard.
    CString name = "stale";
    EXPECT_EQ(bridge.OpenAccount(name, 0), kSendraFailed);
    EXPECT_EQ(name, "");
    ASSERT_TRUE(FakeWizard::Connect());

    EXPECT_EQ(bridge.OpenAccount(name, 0), kSendraDone);
    EXPECT_EQ(name, "newsite");
    EXPECT_EQ(bridge.OpenAccount(name, 1), kSendraDone);
    EXPECT_EQ(bridge.UpdateSite("site", m_site.c_str(), "secret", 1, 1), kSendraDone);
    EXPECT_EQ(bridge.TrialPublish(m_site.c_str()), kSendraDone);
    // A missing folder or an empty account name never reaches the wizard.
    EXPECT_EQ(bridge.UpdateSite("site", m_root->Path("missing").c_str(), "pw", 0, 1),
              kSendraFailed);
    EXPECT_EQ(bridge.UpdateSite("", m_site.c_str(), "pw", 0, 1), kSendraFailed);
    EXPECT_EQ(bridge.TrialPublish(m_root->Path("missing").c_str()), kSendraFailed);

    const std::vector<std::string> calls = wizard.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "command=3 text1= text2=(null) text3=(null) text4=serial= number1=0 "
                        "number2=0");
    EXPECT_EQ(calls[1], "command=3 text1= text2=(null) text3=(null) text4=serial=&freeacct=1 "
                        "number1=0 number2=0");
    EXPECT_EQ(calls[2], "command=0 text1=site text2=secret text3=" + m_site +
                            " text4= number1=1 number2=1 index=0");
    EXPECT_EQ(calls[3], "command=4 text1=(null) text2=(null) text3=" + m_site +
                            " text4= number1=0 number2=0 index=0");
}

TEST_F(SendraBridgeTest, AnswersOfTheWizardAndItsAbnormalEnd) {
    FakeWizard& wizard = Wizard();
    wizard.Script("answer 1 7 2 5\nthrow 0\nname kept\nanswer 3 0\n");
    ASSERT_TRUE(FakeWizard::Connect());
    CSendraXu& bridge = GetSendra();
    EXPECT_EQ(bridge.UpdateAccount("site", "pw"), kSendraPasswordAgain);
    EXPECT_EQ(bridge.UpdateAccount("site", "pw"), kSendraCancelled);
    EXPECT_EQ(bridge.UpdateAccount("site", "pw"), kSendraFailed);
    EXPECT_FALSE(bridge.EndedAbnormally());
    // An account's name is only taken from a finished wizard.
    CString name;
    EXPECT_EQ(bridge.OpenAccount(name, 0), kSendraFailed);
    EXPECT_EQ(name, "");
    EXPECT_EQ(bridge.UpdateSite("site", m_site.c_str(), "pw", 0, 1), kSendraFailed);
    EXPECT_TRUE(bridge.EndedAbnormally());
    EXPECT_EQ(bridge.UpdateAccount("site", "pw"), kSendraFailed);
    EXPECT_FALSE(bridge.EndedAbnormally());
}

TEST_F(SendraBridgeTest, AccountStoreReaders) {
    Wizard();
    CSendraXu& bridge = GetSendra();
    EXPECT_EQ(bridge.GetAccountCount(), 0);
    StoreHostingAccount("paid", false, "stored-a", "ftp.paid", "2121", "0");
    StoreHostingAccount("free", true, "stored-b");
    EXPECT_EQ(bridge.GetAccountCount(), 2);
    CString name;
    ASSERT_TRUE(bridge.EnumAccount(1, name));
    EXPECT_EQ(name, "free");
    EXPECT_FALSE(bridge.EnumAccount(2, name));
    EXPECT_TRUE(bridge.AccountExists("paid"));
    EXPECT_FALSE(bridge.AccountExists("other"));
    EXPECT_FALSE(bridge.IsTypeFlagSet("paid"));
    EXPECT_TRUE(bridge.IsTypeFlagSet("free"));
    EXPECT_FALSE(bridge.IsTypeFlagSet("other"));

    CHostingFtpInfo info;
    ASSERT_TRUE(info.Load("paid"));
    EXPECT_EQ(info.Host, "ftp.paid");
    EXPECT_EQ(info.Port, "2121");
    EXPECT_EQ(info.RootPath, "/root");
    EXPECT_EQ(info.PubrootPath, "/pub");
    EXPECT_EQ(info.Password, "stored-a");
    EXPECT_FALSE(CHostingFtpInfo().Load("other"));
}

TEST_F(SendraBridgeTest, PassiveTextDecidesTheMode) {
    Wizard();
    const struct {
        const char* passive;
        bool active;
    } cases[] = {{"0", true}, {"1", false}, {"", false}, {"no", false}};
    for (const auto& c : cases) {
        StoreHostingAccount("site", false, "pw", "ftp.host", "21", c.passive);
        CHostingFtpInfo info;
        ASSERT_TRUE(info.Load("site"));
        EXPECT_EQ(info.activeMode, c.active) << c.passive;
    }
}

TEST_F(SendraBridgeTest, PlainPasswordComesFromTheWizardOnlyForAStoredOne) {
    FakeWizard& wizard = Wizard();
    ASSERT_TRUE(FakeWizard::Connect());
    StoreHostingAccount("site", false, "scrambled");
    StoreHostingAccount("empty", false, "");
    CSendraXu& bridge = GetSendra();
    CHostingFtpInfo info;
    ASSERT_TRUE(bridge.GetFtpInfo("site", info));
    EXPECT_EQ(info.Password, "plain-scrambled");
    CHostingFtpInfo empty;
    EXPECT_TRUE(bridge.GetFtpInfo("empty", empty));
    EXPECT_EQ(empty.Password, "");
    CHostingFtpInfo missing;
    EXPECT_FALSE(bridge.GetFtpInfo("missing", missing));
    const std::vector<std::string> calls = wizard.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("command=5 text1=scrambled ", 0), 0u) << calls[0];
    // A refused conversion leaves an empty password and says so.
    wizard.Script("answer 5 0\nplain -\n");
    CHostingFtpInfo refused;
    EXPECT_FALSE(bridge.GetFtpInfo("site", refused));
    EXPECT_EQ(refused.Password, "");
}

TEST(SendraFolders, ExistingDirectoryIgnoresOneTrailingSeparator) {
    TemporaryFolder folder;
    const std::string path = folder.Path();
    EXPECT_TRUE(IsExistingDirectory(path.c_str()));
    EXPECT_TRUE(IsExistingDirectory(path.substr(0, path.size() - 1).c_str()));
    WriteTextFile(folder.Path("file"), "x");
    EXPECT_FALSE(IsExistingDirectory(folder.Path("file").c_str()));
    EXPECT_FALSE(IsExistingDirectory(folder.Path("none").c_str()));
    EXPECT_FALSE(IsExistingDirectory(""));
}

} // namespace
