// The FTP/FTPS page's rules: what the host edit keeps of a typed address,
// the login choices and their bits, the free hosting profile's disabled
// page, the list and time-out values and when Browse may look at the
// server.
#include "app/editors/publisher/FtpPageCore.h"
#include "app/DocumentBridge.h"
#include "app/editors/publisher/PublisherSheetCore.h"
#include "document/QELDoc.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "publish/ExportProfiles.h"
#include "support/RecordingWindows.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FtpPageCoreTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        InstallProgramDocumentServices(nullptr);
        CQELExportProfiles::DeleteAll();
        new CQELExportProfiles();
        m_profile = new CQELExportProfiles();
        m_profile->user = "stored";
        m_document = std::make_unique<CQELDoc>();
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_document->SetProfileIndex(1);
    }
    void TearDown() override {
        m_sheet.reset();
        m_document.reset();
        CQELExportProfiles::DeleteAll();
        InstallDocumentServices(DocumentServices());
        m_ui.reset();
        AppTest::TearDown();
    }
    CPublisherSheetCore& Sheet(bool hosting = false) {
        PublisherSheetHosting available;
        available.available = hosting;
        available.accountCount = [] { return 1; };
        m_sheet = std::make_unique<CPublisherSheetCore>(*m_document, available);
        m_sheet->Open();
        return *m_sheet;
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    std::unique_ptr<CPublisherSheetCore> m_sheet;
    CQELExportProfiles* m_profile = nullptr;
    // The sheet re-reads the profiles when it opens: the test's profile is
    // whatever now stands at its index.
    static CQELExportProfiles* Profile() { return CQELExportProfiles::GetAt(1); }
    RecordingView m_view;
};

TEST_F(FtpPageCoreTest, TheHostKeepsOnlyTheServerName) {
    CFtpPageCore page(Sheet());
    struct Case {
        const char* typed;
        const char* kept;
        bool prefixMessage;
        bool loginMessage;
    } cases[] = {
        {"ftp.site.test", "ftp.site.test", false, false},
        {"ftp://ftp.site.test", "ftp.site.test", true, false},
        {"FTP://ftp.site.test", "ftp.site.test", true, false},
        {"Ftp://", "", true, false},
        {"ftp://", "", true, false},
        {"ftp:/", "ftp:/", false, false},
        {"ftp://bob:secret@ftp.site.test", "ftp.site.test", true, true},
        {"bob:secret@ftp.site.test", "ftp.site.test", false, true},
        {"a@b@ftp.site.test", "ftp.site.test", false, true},
    };
    for (const Case& c : cases) {
        CString message;
        CString shown = page.ChangeHost(c.typed, message);
        EXPECT_EQ(message.Find("The prefix 'ftp://' is not required") == 0, c.prefixMessage)
            << c.typed << ": " << message.GetString();
        shown = page.CommitHost(message);
        EXPECT_EQ(std::string(shown), c.kept) << c.typed;
        EXPECT_EQ(std::string(Profile()->address), c.kept) << c.typed;
        EXPECT_EQ(message.Find("'User Name' and 'Password' fields") >= 0, c.loginMessage)
            << c.typed;
        EXPECT_EQ(message.Find("secret"), -1) << "the message never repeats the password";
    }
    CString message;
    page.ChangeHost("ftp://x", message);
    EXPECT_EQ(std::string(message),
              "The prefix 'ftp://' is not required and will be removed now. Only your host name "
              "or IP address is needed.\r\n\r\n e.g. use 'ftp.example.com' not "
              "'ftp://ftp.example.com' ");
    EXPECT_TRUE(m_sheet->CancelText());
}

TEST_F(FtpPageCoreTest, AnonymousLoginShowsAnonymousAndOffRestoresTheStoredUser) {
    CFtpPageCore page(Sheet());
    page.ChangeUser("typed");
    Profile()->user = "stored"; // what the profile keeps
    EXPECT_EQ(std::string(page.ChangeAnonymous(true)), "anonymous");
    EXPECT_FALSE(page.UserEnabled());
    EXPECT_NE(m_sheet->ProfileFlags() & kProfileFlagAnonymous, 0u);
    EXPECT_NE(Profile()->flags & kProfileFlagAnonymous, 0u);
    EXPECT_EQ(std::string(page.Load().user), "anonymous");
    EXPECT_EQ(std::string(page.ChangeAnonymous(false)), "stored");
    EXPECT_TRUE(page.UserEnabled());
    EXPECT_EQ(m_sheet->ProfileFlags() & kProfileFlagAnonymous, 0u);
    EXPECT_EQ(Profile()->flags & kProfileFlagAnonymous, 0u);

    page.ChangeSavePassword(true);
    EXPECT_NE(m_sheet->ProfileFlags() & kProfileFlagSavePassword, 0u);
    m_sheet->ApplySettings();
    EXPECT_NE(Profile()->flags & kProfileFlagSavePassword, 0u) << "applied with the sheet";
}

TEST_F(FtpPageCoreTest, AFreeHostingProfileHasNoFtp) {
    struct Case {
        int type;
        bool hosting;
        bool available;
        bool savePassword;
    } cases[] = {
        {kProfileTypePlain, false, true, true},        {kProfileTypePlain, true, true, true},
        {kProfileTypePaidHosting, false, true, true},  {kProfileTypePaidHosting, true, true, false},
        {kProfileTypeFreeHosting, true, false, false},
    };
    for (const Case& c : cases) {
        Profile()->type = c.type;
        Profile()->ftpdir = "/www";
        CFtpPageCore page(Sheet(c.hosting));
        EXPECT_EQ(page.FtpAvailable(), c.available) << c.type;
        EXPECT_EQ(page.SavePasswordEnabled(), c.savePassword) << c.type << " " << c.hosting;
        EXPECT_EQ(std::string(page.Load().folder), c.available ? "/www" : kFtpNotAvailableFolder);
        EXPECT_STREQ(page.InformationText(),
                     c.available ? kFtpPageInformation : kFtpNotAvailableInformation);
        EXPECT_EQ(page.UserEnabled(), c.available);
    }
}

TEST_F(FtpPageCoreTest, ListsAndNumbersGoWhereTheyBelong) {
    CFtpPageCore page(Sheet());
    page.ChangeConnectionType(kConnectionTypeFtps);
    EXPECT_EQ(Profile()->sslchoice, kConnectionTypeFtps);
    page.ChangeConnectionType(7);
    EXPECT_EQ(Profile()->sslchoice, kConnectionTypeFtps) << "no such entry";
    page.ChangeConnectionMode(2);
    page.ChangeConnectionMode(3);
    EXPECT_EQ(Profile()->ftppasv, 2);
    page.ChangeCwdMethod(3);
    page.ChangeCwdMethod(-1);
    EXPECT_EQ(Profile()->ftpcwd, 3);
    page.ChangePort("2121");
    page.ChangeRetry("4");
    EXPECT_EQ(Profile()->port, 21) << "port and retry are the sheet's working copies";
    EXPECT_EQ(m_sheet->Port(), 2121);
    EXPECT_EQ(m_sheet->Retry(), 4);
    page.ChangeShowAdvanced(true);
    EXPECT_EQ(Profile()->showadvanced, 1);

    struct Case {
        const char* text;
        bool accepted;
        int stored;
    } cases[] = {{"5", true, 5},      {"600", true, 600}, {"4", false, 600},
                 {"601", false, 600}, {"", false, 600},   {"9x", false, 600}};
    for (const Case& c : cases) {
        CString message;
        EXPECT_EQ(page.ChangeTimeout(c.text, message), c.accepted) << c.text;
        EXPECT_EQ(Profile()->ftptimeout, c.stored) << c.text;
        EXPECT_EQ(std::string(message),
                  c.accepted ? "" : "Please enter an integer between 5 and 600.")
            << c.text;
    }
}

TEST_F(FtpPageCoreTest, BrowseRefusesAFolderWithAnyOfTheEightCharacters) {
    CFtpPageCore page(Sheet());
    struct Case {
        const char* folder;
        bool refused;
    } cases[] = {{"/www/site", false}, {"", false},     {"/www:1", true},   {"a|b", true},
                 {"a\\b", true},       {"a*", true},    {"a?", true},       {"<a", true},
                 {"a>", true},         {"\"a\"", true}, {"/a b/c.d", false}};
    for (const Case& c : cases) {
        page.ChangeFolder(c.folder);
        const CString refusal = page.BrowseRefusal();
        EXPECT_EQ(!refusal.IsEmpty(), c.refused) << c.folder;
        if (c.refused)
            EXPECT_EQ(std::string(refusal),
                      "There are invalid characters (|\\*?:<>\") in the 'Remote Publish "
                      "Directory'.\r\n\r\nPlease change your 'Remote Publish Directory' before "
                      "browsing.\r\n\r\n");
    }
    m_sheet->SetRetry(3);
    page.PrepareBrowse();
    EXPECT_EQ(Profile()->retry, 3);
    EXPECT_FALSE(page.BrowseChose(Profile()->ftpdir, false)) << "nothing changed";
    EXPECT_TRUE(page.BrowseChose("/www/new", true));
    EXPECT_EQ(std::string(Profile()->ftpdir), "/www/new");
    EXPECT_TRUE(page.HideServerFiles());
}

} // namespace
