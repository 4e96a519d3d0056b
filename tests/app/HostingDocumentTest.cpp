// The program's document with its installed services, the publish driver
// and the hosting side over the fake wizard library: the wizard's accounts
// as profiles, a hosting publish recorded and re-read, a trial publish after
// the index page check.
#include "app/DocumentBridge.h"
#include "model/page/QELScene.h"
#include "platform/base/NativePath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/PublishDriver.h"
#include "publish/hosting/HostingPublish.h"
#include "support/FakeWizardFixture.h"
#include "tests/app/AppTestSupport.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace {

class HostingDocumentTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_wizard = std::make_unique<FakeWizard>(m_world->Path(), FakeWizard::Build::nine);
        FolderGlobals().personalDir = FromNativePath(m_world->Path("documents/"));
        FolderGlobals().previewDir = FromNativePath(m_world->Path("tmp/preview/"));
        FolderGlobals().publishDir = FromNativePath(m_world->Path("documents/publish/"));
        std::filesystem::create_directories(m_world->Path("tmp/preview"));
        InstallProgramDocumentServices(nullptr);
        InstallPublishDriver();
        InstallHostingServices();
        ASSERT_TRUE(FakeWizard::Connect());
        StoreHostingAccount("mysite", false, "stored");
        m_document = std::make_unique<CQELDoc>();
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
    }
    void TearDown() override {
        m_document.reset();
        CQELExportProfiles::DeleteAll();
        InstallHostingWizardProbe(nullptr);
        InstallDocumentServices(DocumentServices());
        m_wizard.reset();
        m_ui.reset();
        AppTest::TearDown();
    }
    int Select(const char* name) {
        const int index = m_document->GetExportProfile(name);
        EXPECT_EQ(CQELExportProfiles::GetAt(index)->name, name);
        return index;
    }
    // The last call of that command, empty for none.
    std::string LastCall(int command) const {
        const std::string prefix = "command=" + std::to_string(command) + " ";
        std::string last;
        for (const std::string& call : m_wizard->Calls())
            if (call.rfind(prefix, 0) == 0)
                last = call;
        return last;
    }
    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<FakeWizard> m_wizard;
    std::unique_ptr<CQELDoc> m_document;
    RecordingView m_view;
};

TEST_F(HostingDocumentTest, AccountsAreProfilesAndAFinishedPublishIsRecorded) {
    // The account is a profile, and only the other profiles count for the
    // default one.
    const int index = Select("mysite");
    EXPECT_EQ(CQELExportProfiles::GetAt(index)->destination, kDestinationHosting);
    EXPECT_NE(FindExportProfile("Default")->name, "mysite");
    EXPECT_EQ(m_document->PublishWithProfile(), kPublishDone);
    EXPECT_EQ(LastCall(0).rfind("command=0 text1=mysite text2=plain-stored ", 0), 0u)
        << LastCall(0);
    EXPECT_EQ(GetProfileString("LastQTMPublish", "mysite", ""), "An un-saved project file");

    // The wizard's account goes: the profile goes at the read after the run.
    m_wizard->Script("remove 0 mysite\n");
    EXPECT_EQ(m_document->PublishWithProfile(), kPublishDone);
    for (int slot = 0; slot < CQELExportProfiles::GetCount(); ++slot)
        EXPECT_NE(CQELExportProfiles::GetAt(slot)->name, "mysite");
}

TEST_F(HostingDocumentTest, PublishToWebHandsOverEveryPage) {
    Select("mysite");
    new CQELScene;
    new CQELScene;
    const int pages = CQELScene::GetCount() - 1;
    ASSERT_GE(pages, 3);
    EXPECT_EQ(m_document->PublishWithProfile(), kPublishDone);
    EXPECT_EQ(m_document->GetExpFrom(), 1);
    EXPECT_EQ(m_document->GetExpTo(), pages);
}

TEST_F(HostingDocumentTest, CancelledWizardIsNotRecorded) {
    m_wizard->Script("answer 0 2\n");
    Select("mysite");
    EXPECT_EQ(m_document->PublishWithProfile(), kPublishConnectionFailed);
    EXPECT_EQ(GetProfileString("LastQTMPublish", "mysite", ""), "");
}

TEST_F(HostingDocumentTest, TrialPublishRunsAfterTheIndexPageCheck) {
    StoreHostingAccount("trysite", true, "stored");
    const int index = Select("trysite");
    CQELExportProfiles::GetAt(index)->destination = kDestinationHostingTrial;
    CQELScene::GetAt(1)->SetName("home", 1);
    // Cancelled: nothing is written or handed over.
    m_ui->QueueAnswer(IDCANCEL);
    EXPECT_EQ(m_document->PublishWithProfile(), kPublishDone);
    EXPECT_EQ(LastCall(4), "");
    // Renamed: the trial site gets its index page.
    m_ui->QueueAnswer(IDOK);
    EXPECT_EQ(m_document->PublishWithProfile(), kPublishDone);
    EXPECT_STREQ(CQELScene::GetAt(1)->GetName(), "index");
    const std::string call = LastCall(4);
    EXPECT_NE(call.find("~XuTempNexloPub~/ text4= number1=0 number2=0 index=1"), std::string::npos)
        << call;
    EXPECT_FALSE(std::filesystem::exists(m_world->Path("tmp/preview/~XuTempNexloPub~")));
}

} // namespace
