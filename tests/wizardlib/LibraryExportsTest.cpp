// The wizard library as the program loads it, in a process without the
// toolkit: its data questions answered through the exports over a store the
// core made, its wizard-running exports refusing without a window, its
// frame's required-file check, and the current folder left as it was.
#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/SendraExports.h"
#include "hostwizard/WizardSecrets.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/NativePath.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Loads the wizard library with dlopen and calls it through its exports. The fixture lays out an
// installation and a data folder under the test folder, points the environment at the
// installation, and writes accounts with the core code linked into the test; the library then has
// to find the same accounts in the files. The settings and secrets are in place before the library
// is loaded, and MakeAccount runs before a query. Queries pass a tagged record in and read the
// answer from the same record.
constexpr const char* kSettings = "[App Strings]\nServer Name=TestServer\n"
                                  "[Domain]\nTotal Domain=1\nDomain0=zivir.example\n";

class LibraryExportsTest : public WizardTest {
protected:
    LibraryExportsTest() {
        // The core here and the library's own copy read the shipped secrets.
        ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
        InstallWizardSecrets(nullptr);
        std::filesystem::create_directories(Install());
        WriteTextFile(Install() + "pellam.ini", kSettings);
        // RTLD_NOW resolves the library's symbols at once, so a missing one fails here and not in
        // a later call; RTLD_LOCAL keeps its symbols from serving libraries loaded later. A
        // failure leaves null, which the tests check first, as ASSERT cannot be used in a
        // constructor.
        m_library = ::dlopen(QTLMXRAK_PATH, RTLD_NOW | RTLD_LOCAL);
    }
    ~LibraryExportsTest() override {
        if (m_library)
            ::dlclose(m_library);
    }

    // Gives null for a name the library lacks, and calling that would crash; the export test below
    // looks up the sixteen names.
    template <typename Function> Function Export(const char* name) {
        return reinterpret_cast<Function>(::dlsym(m_library, name));
    }
    std::string Install() const { return m_folder.Path("install/"); }
    // TestServer is the Server Name from kSettings. The ending slash matters, as account names and
    // file names are appended directly.
    std::string DataRoot() const { return m_folder.Path("data/TestServer/pellamdata/"); }

    // An account as the core stores it, with its FTP values.
    void MakeAccount(const std::string& name, const std::string& siteFolder) {
        std::filesystem::create_directories(DataRoot() + name);
        std::filesystem::create_directories(siteFolder);
        CAccountData account;
        account.SetDataRoot(DataRoot().c_str());
        // A failing ASSERT in this helper returns from the helper alone, not from the test that
        // called it.
        ASSERT_TRUE(account.SetSiteName(name.c_str()));
        account.m_password = "pw1234";
        account.m_savePassword = 1;
        BYTE block[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(block));
        ASSERT_TRUE(account.WriteAccountFile(block));
        // Loaded after the account file is written, so that Find can meet the new account.
        CAccountIndex index;
        index.Load(DataRoot().c_str());
        CAccountEntry* entry = index.Find(name.c_str());
        ASSERT_NE(entry, nullptr);
        // Stored with backslashes; the query test expects "/root/dir" and "/pub" back. Host and
        // user carry the account's name, so an answer taken from the wrong account shows.
        entry->m_ftpRoot = "\\root\\dir";
        entry->m_ftpPublishRoot = "\\pub";
        entry->m_ftpHost = ("ftp." + name + ".example").c_str();
        entry->m_ftpUser = ("u-" + name).c_str();
        entry->m_ftpPort = "21";
        entry->m_ftpPassive = "1";
        entry->SaveFtpInfo(FALSE, "");
        entry->GetIni().WriteString("Directory", "Path", FromNativePath(siteFolder));
        ResetRegistryCache();
    }

    // The tag must be right or the library leaves the record alone. The record starts zeroed and
    // at most one byte less than the text's size is copied, so a long text is cut but still ends
    // in a zero. The answer comes back in the returned record, the library's return value in
    // result.
    SendraQueryRecord Query(int type, int value, const std::string& text, int& result) {
        SendraQueryRecord record{};
        record.tag = SENDRA_QUERY_RECORD_TAG;
        record.type = type;
        record.value = value;
        std::strncpy(record.text, text.c_str(), sizeof record.text - 1);
        result =
            Export<SendraQueryInfoFunction>("SendraQueryInfo")(nullptr, &record, SendraInstance(1));
        return record;
    }

    // Initialised before the constructor's body and destroyed after the destructor's, so the
    // library is both loaded and closed with the install folder set.
    ScopedEnvironment m_install{"QEL_INSTALL_DIR", m_folder.Path("install")};
    void* m_library = nullptr;
};

TEST_F(LibraryExportsTest, TheLibraryLoadsWithoutTheToolkitAndHasAllSixteenExports) {
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    for (const char* name :
         {"SendraB2BUpdateSite", "SendraCloseAccount", "SendraGetEditorInfo", "SendraIsValidMenu",
          "SendraOpenAccount", "SendraProcessCommand", "SendraPublishSite", "SendraPublishSite1",
          "SendraPublishWebSite", "SendraQueryInfo", "SendraSetInfo", "SendraTestSocket",
          "SendraTrialPublish", "SendraTrialPublish1", "SendraUpdateAccount", "SendraUpdateSite"})
        EXPECT_NE(::dlsym(m_library, name), nullptr) << name;
}

// The markers avoid real values: -1 is both a tested index and the value expected for an unknown
// name, so -2 stands for beta's index and -9 for a value not compared.
struct QueryCase {
    const char* what;
    int type;
    int value; // -2: the index of account "beta"
    const char* text;
    int result;
    int valueOut;        // -9: not looked at
    const char* textOut; // nullptr: not looked at
};

TEST_F(LibraryExportsTest, QueriesThroughTheExportAnswerFromTheStore) {
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    const std::string alphaSite = m_folder.Path("sites/alpha");
    const std::string betaSite = m_folder.Path("sites/beta");
    MakeAccount("alpha", alphaSite);
    MakeAccount("beta", betaSite);
    WriteTextFile(DataRoot() + "pellam.ini", "[Account]\nLastActive=beta\n");
    int result = 0;
    // The order of the accounts in the store is not assumed: beta's index is asked for first, in
    // capitals to show that case does not count, and must be 0 or 1 with two accounts.
    const int beta = Query(13, 0, "BETA", result).value;
    ASSERT_EQ(result, 1);
    ASSERT_TRUE(beta == 0 || beta == 1);
    const std::string betaFolder = std::string(FromNativePath(betaSite));
    // A named string, because the cases keep a bare pointer into it.
    const std::string betaFolderSlash = betaFolder + "\\";
    const QueryCase cases[] = {
        {"count", 0, 0, "", 1, 2, nullptr},
        {"exists, any case", 1, 0, "Alpha", 1, 1, nullptr},
        {"does not exist", 1, 0, "gamma", 1, 0, nullptr},
        {"name by index", 2, -2, "", 1, -9, "beta"},
        {"index below the list", 2, -1, "", 0, -9, nullptr},
        {"index past the list", 2, 2, "", 0, -9, nullptr},
        {"last active", 3, 0, "", 1, -9, "beta"},
        {"FTP root with slashes", 5, -2, "", 1, -9, "/root/dir"},
        {"FTP publishing root", 6, -2, "", 1, -9, "/pub"},
        {"passive", 8, -2, "", 1, 1, "1"},
        {"FTP host", 9, -2, "", 1, -9, "ftp.beta.example"},
        {"FTP user", 10, -2, "", 1, -9, "u-beta"},
        {"FTP port", 11, -2, "", 1, -9, "21"},
        {"account of a folder", 12, 0, betaFolder.c_str(), 1, -9, "beta"},
        {"account of a folder with its backslash", 12, 0, betaFolderSlash.c_str(), 1, -9, "beta"},
        {"no account's folder", 12, 0, "C:\\elsewhere", 0, -9, ""},
        {"unknown name's index", 13, 0, "gamma", 0, -1, nullptr},
        {"no such type", 15, 0, "", 0, -9, nullptr},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SendraQueryRecord record =
            Query(c.type, c.value == -2 ? beta : c.value, c.text, result);
        EXPECT_EQ(result, c.result);
        if (c.valueOut != -9)
            EXPECT_EQ(record.value, c.valueOut);
        if (c.textOut)
            EXPECT_STREQ(record.text, c.textOut);
    }
    // A record of another size is not touched.
    SendraQueryRecord wrong{};
    wrong.tag = SENDRA_QUERY_RECORD_TAG - 1;
    // A marker to find again: the call must return 0 and the 77 must still be there.
    wrong.value = 77;
    EXPECT_EQ(
        Export<SendraQueryInfoFunction>("SendraQueryInfo")(nullptr, &wrong, SendraInstance(1)), 0);
    EXPECT_EQ(wrong.value, 77);
}

TEST_F(LibraryExportsTest, TheSetRecordRepointsTheAccountsFolder) {
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    MakeAccount("alpha", m_folder.Path("sites/alpha"));
    const std::string moved = m_folder.Path("sites/moved");
    std::filesystem::create_directories(moved);
    auto set = Export<SendraSetInfoFunction>("SendraSetInfo");
    // The wrong tag goes first, while the account still has its old folder. SendraSetInfo returns
    // 0 for both tags, so the effect is read back with query type 12: no account for the moved
    // folder at first, "alpha" after the right tag.
    for (const bool rightTag : {false, true}) {
        SCOPED_TRACE(rightTag ? "record of its size" : "record of another size");
        SendraSetRecord record{};
        record.tag = rightTag ? SENDRA_SET_RECORD_TAG : SENDRA_SET_RECORD_TAG + 4;
        std::strcpy(record.accountName, "alpha");
        record.item = 0;
        std::strncpy(record.text, std::string(FromNativePath(moved)).c_str(),
                     sizeof record.text - 1);
        EXPECT_EQ(set(nullptr, &record, SendraInstance(1)), 0);
        int result = 0;
        const SendraQueryRecord folder = Query(12, 0, std::string(FromNativePath(moved)), result);
        EXPECT_EQ(result, rightTag ? 1 : 0);
        EXPECT_STREQ(folder.text, rightTag ? "alpha" : "");
    }
}

TEST_F(LibraryExportsTest, WithoutAWindowTheWizardExportsDoNothingAndTheFolderStays) {
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    MakeAccount("alpha", m_folder.Path("sites/alpha"));
    char before[4096] = {};
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    // Not null, so the exports cannot refuse just for a null owner; it is the test's own address
    // and no window.
    auto owner = reinterpret_cast<SendraWindow>(this);
    EXPECT_EQ(Export<SendraPublishWebSiteFunction>("SendraPublishWebSite")(owner, "C:\\site",
                                                                           SendraInstance(1), ""),
              0);
    EXPECT_EQ(
        Export<SendraUpdateSiteFunction>("SendraUpdateSite")(owner, "C:\\site", SendraInstance(1)),
        0);
    char plain[1000] = {};
    char stored[] = "anything";
    EXPECT_EQ(Export<SendraProcessCommandFunction>("SendraProcessCommand")(
                  owner, SendraInstance(1), 5, stored, plain, nullptr, nullptr, 0, 0),
              0);
    EXPECT_STREQ(plain, "");
    // The frame alone builds without a window.
    auto editorInfo = Export<SendraGetEditorInfoFunction>("SendraGetEditorInfo");
    EXPECT_EQ(editorInfo(nullptr, 0, 0), 1);
    // A required file missing from the installation fails it.
    WriteTextFile(Install() + "pellam.ini",
                  std::string(kSettings) +
                      "[Pellam Files]\nNumber Files=1\nFile0=C:\\x\\needed.dat\n");
    EXPECT_EQ(editorInfo(nullptr, 0, 0), 0);
    // The list names C:\x\needed.dat, yet a file of that name in the install folder satisfies the
    // check, so the listed folder does not count.
    WriteTextFile(Install() + "needed.dat", "x");
    EXPECT_EQ(editorInfo(nullptr, 0, 0), 1);
    char after[4096] = {};
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    // Compared after refused and successful calls alike, since a library that changed the current
    // folder would change it for the whole process.
    EXPECT_STREQ(after, before);
    EXPECT_EQ(Export<SendraTestSocketFunction>("SendraTestSocket")(), 0);
    EXPECT_EQ(Export<SendraTrialPublish1Function>("SendraTrialPublish1")(), 0);
}

} // namespace
