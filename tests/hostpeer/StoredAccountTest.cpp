// Signing in to a stored account against the peer: a site the service has
// closed, an interrupted upload to resume or drop, a lost connection, the
// password kept over the load, and what a ready account leaves behind (the
// root choice, the command file, the site settings).
#include "hostwizard/StoredAccount.h"
#include "hostpeer/PeerFixture.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/RootCommand.h"

namespace {

constexpr const char* kSignIn = "41 config 127.0.0.1\n44 record\n50 ok\n";

class StoredAccountTest : public PeerTest {
protected:
    // An account kept on this computer with its site folder; `password` is
    // kept in its file when not empty.
    void StoreAccount(const char* password, bool uploadInterrupted = false) {
        CPellamData& data = MakeData(4);
        UseAccount("mysite", password);
        CAccountData& account = data.m_account;
        account.m_savePassword = *password ? 1 : 0;
        account.SetSiteFolder(m_siteFolder.c_str());
        std::filesystem::create_directories(m_siteFolder);
        BYTE identity[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(identity));
        ASSERT_TRUE(account.WriteAccountFile(identity));
        if (uploadInterrupted)
            account.SetFileUploadState();
        m_accountFolder = ToNativePath(account.GetAccountFolder());
    }
    // A run of the mode in which the user typed the password.
    CPellamData& Run(int mode, const char* typed = "pw1234") {
        m_wizard = HeadlessWizard();
        CPellamData& data = MakeData(mode);
        data.m_account.m_password = typed;
        return data;
    }
    int Prepare(CPellamData& data, BOOL root = TRUE) {
        return PrepareStoredAccount(data, data.m_accountIndex.Find("mysite"), root);
    }
    bool QuestionAsked(const char* words) const {
        for (const auto& question : Questions()) {
            if (std::string(question.text.GetString()).find(words) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string UploadMark() {
        CIniSettings ini;
        ini.SetFile((m_accountFolder + "/_a_c_c_t.ini").c_str());
        return std::string(ini.GetString("Socket", "File Upload").GetString());
    }

    std::string m_siteFolder = m_folder.Path("web/My Site");
    std::string m_accountFolder;
};

TEST_F(StoredAccountTest, AClosedSiteIsReportedOrTakenToTheFinalPageAndTheAccountRemoved) {
    const struct {
        int mode;
        bool told;
        std::vector<PageRole> pages;
    } rows[] = {
        {3, false, {PageRole::final}},
        {4, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        StartPeer("41 config 127.0.0.1\n44 error 10 0 closed\n");
        StoreAccount("pw1234");
        CPellamData& data = Run(row.mode);
        const size_t before = Questions().size();
        EXPECT_EQ(Prepare(data), StoredAccount::closedHandled);
        EXPECT_EQ(m_wizard.pages, row.pages);
        EXPECT_EQ(QuestionAsked("The web site mysite has been closed."), row.told);
        EXPECT_EQ(Questions().size(), before + (row.told ? 1 : 0));
        if (row.told) {
            // The support telephone as the configuration reply gave it.
            EXPECT_NE(LastQuestion().find("please call: 555-0199"), std::string::npos);
            EXPECT_EQ(Questions().back().type, UINT(MB_OK | MB_ICONQUESTION));
        }
        EXPECT_EQ(data.m_accountIndex.Find("mysite"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(m_accountFolder));
        EXPECT_TRUE(LinesOf(50).empty());
        EXPECT_EQ(m_wizard.busy, 0);
        m_peer.reset();
    }
}

TEST_F(StoredAccountTest, AnInterruptedUploadIsResumedOrItsMarkCleared) {
    const struct {
        int mode;
        int answer;
        int result;
        std::vector<PageRole> pages;
        std::vector<bool> sendData;
        std::string mark;
    } rows[] = {
        {2, IDYES, StoredAccount::uploadResumed, {PageRole::progress}, {true}, "1"},
        {4, IDYES, StoredAccount::uploadResumed, {PageRole::progress}, {true}, "1"},
        {2, IDNO, StoredAccount::ready, {}, {}, "0"},
        {4, IDNO, StoredAccount::ready, {}, {}, "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + (row.answer == IDYES ? " yes" : " no"));
        StartPeer(kSignIn);
        StoreAccount("pw1234", true);
        CPellamData& data = Run(row.mode);
        m_ui.QueueAnswer(row.answer);
        EXPECT_EQ(Prepare(data, FALSE), row.result);
        EXPECT_NE(LastQuestion().find("Publish Wizard was unable to complete the upload of your "
                                      "web site.\n\nWould your like to resume"),
                  std::string::npos);
        EXPECT_EQ(Questions().back().type, UINT(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(m_wizard.pages, row.pages);
        EXPECT_EQ(m_wizard.sendData, row.sendData);
        EXPECT_EQ(UploadMark(), row.mark);
        // Resuming sends the site as it was chosen before: no root choice now.
        EXPECT_EQ(m_wizard.rootChoiceMade, row.answer == IDNO);
        EXPECT_EQ(m_wizard.busy, 0);

        if (row.answer == IDNO) {
            CPellamData& again = Run(row.mode);
            const size_t before = Questions().size();
            EXPECT_EQ(Prepare(again), StoredAccount::ready);
            EXPECT_EQ(Questions().size(), before);
        }
        m_peer.reset();
    }
}

TEST_F(StoredAccountTest, WhatTheServerAnswersBecomesTheSignInsResult) {
    const struct {
        const char* name;
        const char* script;
        int result;
    } rows[] = {
        {"ready", kSignIn, StoredAccount::ready},
        {"the site check is lost", "41 config 127.0.0.1\n44 drop\n",
         StoredAccount::communicationFailed},
        {"the update is lost", "41 config 127.0.0.1\n44 record\n50 drop\n",
         StoredAccount::communicationFailed},
        {"the update is refused", "41 config 127.0.0.1\n44 record\n50 error 21 0 busy\n",
         StoredAccount::notConfirmed},
        {"the site check is refused", "41 config 127.0.0.1\n44 error 21 0 busy\n",
         StoredAccount::notConfirmed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StartPeer(row.script);
        StoreAccount("pw1234");
        CPellamData& data = Run(4);
        EXPECT_EQ(Prepare(data), row.result);
        EXPECT_EQ(m_wizard.busy, 0);
        EXPECT_NE(data.m_accountIndex.Find("mysite"), nullptr);
        m_peer.reset();
    }
}

TEST_F(StoredAccountTest, TheTypedPasswordStandsInForAStoredAccountThatKeepsNone) {
    const struct {
        const char* stored;
        const char* typed;
        const char* sent;
    } rows[] = {
        {"pw1234", "typed9", "pw1234"},
        {"", "typed9", "typed9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        StartPeer(kSignIn);
        StoreAccount(row.stored);
        CPellamData& data = Run(4, row.typed);
        EXPECT_EQ(Prepare(data), StoredAccount::ready);
        EXPECT_STREQ(data.m_account.m_password, row.sent);
        EXPECT_STREQ(data.m_account.m_confirmedPassword, row.sent);
        m_peer.reset();
    }
}

TEST_F(StoredAccountTest, AReadyAccountTakesItsFolderTheRootChoiceAndItsSiteSettings) {
    const struct {
        int mode;
        BOOL root;
        bool commandFile;
    } rows[] = {
        {4, FALSE, true},
        {4, TRUE, false},
        {2, FALSE, false},
        {3, FALSE, false},
    };
    const std::string commandFile = m_siteFolder + "/~~ROOT_CMD~~";
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + (row.root ? " root" : " folder"));
        StartPeer(kSignIn);
        StoreAccount("pw1234");
        std::filesystem::remove(commandFile);
        CPellamData& data = Run(row.mode);
        ASSERT_EQ(Prepare(data, row.root), StoredAccount::ready);
        EXPECT_STREQ(data.m_siteFolderText, m_siteFolder.c_str());
        EXPECT_TRUE(m_wizard.rootChoiceMade);
        EXPECT_EQ(m_wizard.rootPublishing, row.root);
        EXPECT_EQ(std::filesystem::exists(commandFile), row.commandFile);
        EXPECT_STREQ(data.m_account.GetAccountIni().GetString("General", "SitePath"),
                     "www.hostingexample.net\\mysite");
        EXPECT_STREQ(GetLastActiveAccount(), "mysite");
        m_peer.reset();
    }
}

TEST_F(StoredAccountTest, UpdatingTheAccountFillsAnEmptyCountryFromTheLocale) {
    ScopedEnvironment locale("LC_ALL", "de_DE.UTF-8");
    StartPeer(kSignIn);
    StoreAccount("pw1234");
    CPellamData& data = Run(2);
    WriteTextFile(m_folder.Path("pellam.ini"),
                  "[Country Info]\nTotal Countries=2\nCountry0=Germany\nCountry1=France\n");
    ASSERT_EQ(Prepare(data), StoredAccount::ready);
    EXPECT_STREQ(data.m_account.GetCountry(), "Germany");
}

TEST_F(StoredAccountTest, ANameNoStoredAccountHasAsksNothing) {
    StartPeer(kSignIn);
    StoreAccount("pw1234");
    for (const char* name : {"", "othersite"}) {
        SCOPED_TRACE(name);
        CPellamData& data = Run(4);
        EXPECT_EQ(CheckStoredAccount(data, name, TRUE), StoredAccount::notConfirmed);
        EXPECT_EQ(m_wizard.busy, 0);
    }
    EXPECT_TRUE(LogLines().empty());
    CPellamData& data = Run(4);
    EXPECT_EQ(CheckStoredAccount(data, "mysite", TRUE), StoredAccount::ready);
}

TEST_F(StoredAccountTest, TheLastActiveAccountIsMarkedPublishedOnlyWithASheet) {
    StoreAccount("pw1234");
    const struct {
        const char* lastActive;
        bool sheet;
        const char* published;
    } rows[] = {
        {"mysite", true, "1"},
        {"mysite", false, ""},
        {"othersite", true, ""},
        {"", true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.lastActive) + (row.sheet ? " with a sheet" : ""));
        CPellamData& data = MakeData(4);
        data.m_accountIndex.GetAt(0)->GetIni().WriteString("General", "SitePublished", "");
        CPellamData bare(4, "", "serial=S-1", nullptr);
        SetLastActiveAccount(row.lastActive);
        MarkLastActivePublished(row.sheet ? data : bare, 1);
        CIniSettings ini;
        ini.SetFile((m_accountFolder + "/_a_c_c_t.ini").c_str());
        EXPECT_STREQ(ini.GetString("General", "SitePublished"), row.published);
    }
}

} // namespace
