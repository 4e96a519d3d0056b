// The data model of one wizard run: what it takes from the caller's serial
// text and from the settings, and what it writes back when it ends.
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/IniFile.h"

#include <memory>

namespace {

// Gives the tests a defaults file that is sufficient for Initialize, a data object under a
// unique_ptr so that a test can decide when its destructor runs, and a direct look into the user
// copy.
class PellamDataTest : public WizardTest {
protected:
    // A complete defaults file, with `extra` lines appended to it.
    void WriteDefaults(const std::string& extra = "") {
        // The extra lines come after the [Domain] section, so they must open a section of their
        // own unless they belong to that one.
        WriteTextFile(DefaultsFile(), "[General]\nAppId=12\nPubIdent=pub:one\n"
                                      "[Domain]\nTotal Domain=1\nDomain0=sites.example.net\n" +
                                          extra);
    }
    std::unique_ptr<CPellamData> Make(int mode, const char* serial = "") {
        return std::make_unique<CPellamData>(mode, "", serial, nullptr);
    }
    std::string UserValue(const char* section, const char* key) {
        char buffer[256] = {};
        GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, UserFile().c_str());
        return buffer;
    }
};

TEST_F(PellamDataTest, SerialTextIsTakenApartByItsKeys) {
    WriteDefaults();
    // Key names are matched without regard to case, and a text with no key at all, such as "abc",
    // is taken whole as the serial. With a serial present, freeacct=1 counts in mode 6 but not in
    // mode 4. Without one it also counts in mode 1. Another value, such as 2, does not count.
    const struct {
        int mode;
        const char* text;
        const char* serial;
        const char* promo;
        BOOL freeAccount;
    } cases[] = {
        {1, "serial=AB&promo=P1", "AB", "P1", FALSE},
        {1, "x=1&PROMO=X", "", "X", FALSE},
        {1, "abc", "abc", "", FALSE},
        {1, "Serial=MiXed&other=1", "MiXed", "", FALSE},
        {4, "serial=S&freeacct=1", "S", "", FALSE},
        {6, "serial=S&freeacct=1", "S", "", TRUE},
        {1, "freeacct=1", "", "", TRUE},
        {6, "freeacct=2", "", "", FALSE},
    };
    for (const auto& c : cases) {
        auto data = Make(c.mode, c.text);
        EXPECT_STREQ(data->m_account.m_editorSerial, c.serial) << c.text;
        EXPECT_STREQ(data->m_promoCode, c.promo) << c.text;
        EXPECT_EQ(data->m_freeAccountWanted, c.freeAccount) << c.text << " mode " << c.mode;
    }
    // A serial of 300 characters is dropped altogether, not cut to fit.
    const std::string tooLong(300, 'a');
    EXPECT_STREQ(Make(1, tooLong.c_str())->m_account.m_editorSerial, "");
}

TEST_F(PellamDataTest, DomainsAreReadUpToFourAndOneMustBeSet) {
    // A total of 6 is held to four entries. With a total of 2, Domain1 alone is sufficient
    // although Domain0 is empty, but two empty entries fail. A total of 0 fails even with Domain0
    // present, because no entry is read.
    const struct {
        const char* domains;
        BOOL initialized;
        int read;
    } cases[] = {
        {"Total Domain=6\nDomain0=a\nDomain1=b\nDomain2=c\nDomain3=d\nDomain4=e\n", TRUE, 4},
        {"Total Domain=2\nDomain1=b\n", TRUE, 2},
        {"Total Domain=2\n", FALSE, 2},
        {"Total Domain=0\nDomain0=a\n", FALSE, 0},
    };
    for (const auto& c : cases) {
        WriteTextFile(DefaultsFile(), std::string("[Domain]\n") + c.domains);
        auto data = Make(2);
        EXPECT_EQ(data->Initialize(), c.initialized) << c.domains;
        if (c.initialized) {
            // The fourth slot tells the rows apart: it holds "d" when four entries were read and
            // stays empty when two were.
            EXPECT_STREQ(data->m_domains[3], c.read == 4 ? "d" : "");
            EXPECT_STREQ(data->m_helpPage, "help.htm");
        } else {
            // A failed Initialize leaves a question for the user that names the step and carries a
            // code. The third number differs by step: 5 here, 8 for the string version.
            EXPECT_NE(Questions().back().text.Find("get home page URL"), -1);
            EXPECT_NE(Questions().back().text.Find("2081 - 5 - 0 - 0"), -1);
        }
    }
}

TEST_F(PellamDataTest, AnEmptyStringVersionStopsTheReading) {
    // The key is present but empty. The domain from WriteDefaults is there so that the domain
    // check is not what fails.
    WriteDefaults("[App Strings]\nStrVersion=\n");
    auto data = Make(2);
    EXPECT_FALSE(data->Initialize());
    ASSERT_FALSE(Questions().empty());
    EXPECT_NE(Questions().back().text.Find("get string version number"), -1);
    EXPECT_NE(Questions().back().text.Find("2081 - 8 - 0 - 0"), -1);
}

TEST_F(PellamDataTest, SettingsComeFromTheUserCopyBeforeTheDefaults) {
    WriteDefaults("[Socket]\nSendTimeOut=0\nReceiveTimeOut=2\nRetries=7\nPort Number=4000\n"
                  "[App Strings]\nStrPhone=defaults\nServer Name=Hosting\n");
    // StrPhone stands in both files with different texts, so the value read shows which file was
    // asked first. The other settings are in the defaults alone and must still come through.
    WriteTextFile(UserFile(), "[App Strings]\nStrPhone=user\n");
    auto data = Make(2);
    ASSERT_TRUE(data->Initialize());
    EXPECT_EQ(data->m_sendTimeout, 0);
    // Timeouts are multiplied by 60000 on reading, so 2 becomes 120000, while 0 stays 0.
    EXPECT_EQ(data->m_receiveTimeout, 2 * 60000);
    EXPECT_EQ(data->m_socket.GetSocket().m_retries, 7);
    EXPECT_EQ(data->m_socket.m_port, 4000u);
    EXPECT_STREQ(data->m_phone, "user");
    EXPECT_STREQ(data->m_serverName, "Hosting");
    EXPECT_EQ(data->m_account.m_appId, 12);
    EXPECT_STREQ(data->m_account.m_publisherIdentity, "pub:one");
    // Neither file sets the chunk size or the compression factor, so these are the values used
    // when the settings are silent.
    EXPECT_EQ(data->m_defaultChunkSize, 25600);
    EXPECT_EQ(data->m_compressionFactor, 9);
}

TEST_F(PellamDataTest, ThePlanTableCarriesEveryPlanWithItsSpace) {
    // The AppId in the settings selects the plan table. The counts include the closing "Plan
    // Summary" entry, so 5 means four plans and the summary. Sizes are in bytes: 2097152000 is
    // 2000 * 1048576, 2097152 is 2 * 1048576 and 262144000 is 250 * 1048576.
    struct Case {
        const char* appId;
        size_t count;
        DWORD firstSize;
        const char* secondName;
    } cases[] = {{"12", 5, 2097152000u, "Business Standard Plan"},
                 {"18", 5, 2097152u, "Personal Standard Plan"},
                 {"22", 4, 262144000u, "Standard Web"}};
    for (const Case& c : cases) {
        WriteTextFile(DefaultsFile(), std::string("[General]\nAppId=") + c.appId +
                                          "\n[Domain]\nTotal Domain=1\n"
                                          "Domain0=sites.example.net\n");
        auto data = Make(2);
        ASSERT_TRUE(data->Initialize()) << c.appId;
        ASSERT_EQ(data->m_plans.size(), c.count) << c.appId;
        EXPECT_EQ(data->m_plans[0].size, c.firstSize) << c.appId;
        EXPECT_EQ(data->m_plans[0].tabId, 1099u) << c.appId;
        EXPECT_STREQ(data->m_plans[1].name, c.secondName) << c.appId;
        EXPECT_STREQ(data->m_plans.back().name, "Plan Summary") << c.appId;
        EXPECT_EQ(data->m_account.m_planSetVersion[0], 4) << c.appId;
        EXPECT_EQ(data->m_account.m_planSetVersion[1], 5) << c.appId;
    }
}

TEST_F(PellamDataTest, DestructionWritesBackToTheUserCopy) {
    WriteDefaults("[GUID]\nSRVCONFIG=77\n");
    {
        // Initialize is not called: the write-back happens in the destructor at the end of this
        // scope, whether or not the settings were loaded that way. The values have to be read
        // after the brace.
        auto data = Make(2);
        data->m_account.m_lastName = "Doe";
        data->m_account.m_email = "";
        data->m_account.SetSiteFolder("/web/site");
        data->m_phone = "555-0100";
        data->m_stringVersion = "9";
        data->m_used = 1;
    }
    EXPECT_EQ(UserValue("Update DLL", "New Dll Verify"), "0");
    EXPECT_EQ(UserValue("General", "DataFile"), "/web/site");
    EXPECT_EQ(UserValue("User Info", "Last Name"), "Doe");
    EXPECT_EQ(UserValue("User Info", "EMail"), ""); // written even when empty
    // SRVCONFIG stood in the defaults alone and was not set by the test, so it is carried over
    // into the user copy.
    EXPECT_EQ(UserValue("GUID", "SRVCONFIG"), "77");
    EXPECT_EQ(UserValue("GUID", "Used"), "1");
    EXPECT_EQ(UserValue("App Strings", "StrPhone"), "555-0100");
    EXPECT_EQ(UserValue("App Strings", "StrVersion"), "9");
    // The list starts with its own count, 19, followed by that many endings.
    EXPECT_EQ(UserValue("App Strings", "StrTld"),
              "19,com,org,net,cc,biz,info,tv,to,ws,bz,vg,ms,nu,gs,tc,name,ch,co,uk");
}

} // namespace
