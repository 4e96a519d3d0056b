/*
 * Exercises the functions that answer a host program's calls: the call frame, the query and set
 * records, the menu question, the plain password command, and the mapping of end codes and
 * passwords. The fixture lays out an install folder and a data root on disk, and MakeAccount
 * stores accounts there before a test builds its frame or loads an index. Results are then checked
 * through returned values, the caller's records, the registry, the recorded message boxes and the
 * files left behind. Accounts must be written before the index is loaded, because the index is
 * what finds them.
 */
#include "hostwizard/WizardCall.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/NativePath.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// The server name reappears in DataRoot() and in the registry key checked below, so the three must
// change together. The required file is listed under a folder the fixture never creates; only its
// last part, needed.txt, matches the file in the install folder.
constexpr const char* kSettings = "[App Strings]\nServer Name=TestServer\nStrVersion=1\n"
                                  "[Domain]\nTotal Domain=1\nDomain0=zivir.example\n"
                                  "[Pellam Files]\nNumber Files=1\nFile0=C:\\any\\needed.txt\n";

class WizardCallTest : public WizardTest {
protected:
    // Leaves a complete installation, so a frame can be built unless a test first takes something
    // away.
    WizardCallTest() {
        std::filesystem::create_directories(Install());
        WriteTextFile(Install() + "pellam.ini", kSettings);
        WriteTextFile(Install() + "needed.txt", "x");
    }

    std::string Install() const { return m_folder.Path("install/"); }
    std::string DataRoot() const { return m_folder.Path("data/TestServer/pellamdata/"); }

    // An account the core writes: its file with the password, its folder
    // and FTP values.
    void MakeAccount(const std::string& name, const char* password, const char* siteFolder) {
        // The account's folder has to exist before its file can be written. A failed ASSERT in
        // this helper ends only the helper, not the test that called it.
        std::filesystem::create_directories(DataRoot() + name);
        CAccountData account;
        account.SetDataRoot(DataRoot().c_str());
        ASSERT_TRUE(account.SetSiteName(name.c_str()));
        account.m_password = password;
        // An empty password also clears the save flag, which gives the tests an account with no
        // stored password.
        account.m_savePassword = *password ? 1 : 0;
        BYTE block[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(block));
        ASSERT_TRUE(account.WriteAccountFile(block));
        // Loaded only after the account file is written, so that Find returns the new entry, which
        // then takes the FTP values.
        CAccountIndex index;
        index.Load(DataRoot().c_str());
        CAccountEntry* entry = index.Find(name.c_str());
        ASSERT_NE(entry, nullptr);
        entry->m_ftpRoot = "\\root\\dir";
        entry->m_ftpPublishRoot = "\\pub";
        entry->m_ftpHost = "ftp.zivir.example";
        // Derived from the account name, so an answer shows which account it came from: "u-alpha"
        // or "u-beta".
        entry->m_ftpUser = ("u-" + name).c_str();
        entry->m_ftpPort = "21";
        entry->m_ftpPassive = "1";
        entry->SaveFtpInfo(FALSE, "");
        entry->GetIni().WriteString("Directory", "Path", siteFolder);
    }

    // Member initializers run before the constructor's body, and m_folder belongs to the base
    // class, so the variable is already set when the files are written.
    ScopedEnvironment m_install{"QEL_INSTALL_DIR", m_folder.Path("install")};
};

TEST_F(WizardCallTest, TheFrameStampsTheRegistryAndLeavesTheCurrentFolder) {
    // Taken before the frame exists and compared after it is gone, to show that the call leaves
    // the process's current folder as it was.
    char before[4096] = {};
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    {
        CWizardCallFrame frame;
        ASSERT_TRUE(frame.Build());
        // The installed settings are the secondary file and the one under the data root is the
        // primary.
        EXPECT_EQ(ToNativePath(GetIniSettings().GetSecondaryPath()), Install() + "pellam.ini");
        EXPECT_EQ(ToNativePath(GetIniSettings().GetPrimaryPath()), DataRoot() + "pellam.ini");
        CRegistryKey key;
        key.SetKey(HKEY_CURRENT_USER, "SOFTWARE\\Fernhall\\KTRX\\TestServer");
        CString value;
        ASSERT_TRUE(key.ReadString("BuildInfo", value));
        EXPECT_EQ(value, CString(kWizardBuildInfo));
        ASSERT_TRUE(key.ReadString("RunTime", value));
        // Eight characters of date, three of separator and eight of time make 19.
        EXPECT_EQ(value.GetLength(), 19); // "mm/dd/yy - hh:mm:ss"
        ASSERT_TRUE(key.ReadString("InstallPath", value));
        EXPECT_FALSE(value.IsEmpty());
        // Loads the shared index on purpose: the check after the block can then show that the
        // frame's end unloads it.
        SharedAccountIndex();
        EXPECT_TRUE(IsSharedAccountIndexLoaded());
    }
    char after[4096] = {};
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    EXPECT_FALSE(IsSharedAccountIndexLoaded());
    EXPECT_TRUE(Questions().empty());
}

TEST_F(WizardCallTest, AMissingRequiredFileIsNamedAndStopsTheFrame) {
    // The constructor has already written this file, so removing it is the only difference from a
    // frame that builds.
    std::filesystem::remove(Install() + "needed.txt");
    CWizardCallFrame frame;
    EXPECT_FALSE(frame.Build());
    ASSERT_EQ(Questions().size(), 1u);
    const std::string text = Questions()[0].text.GetString();
    // The first search covers the text before the name and the second the text after it, so the
    // folder shown between them is not fixed by the test.
    EXPECT_NE(text.find("Sorry but unable to find the file: \n"), std::string::npos);
    EXPECT_NE(text.find("needed.txt\nPlease contact tech support"), std::string::npos);
    EXPECT_EQ(text.find("any"), std::string::npos); // only the file's own name counts
}

TEST_F(WizardCallTest, QueriesAnswerFromTheStoredAccounts) {
    std::filesystem::create_directories(m_folder.Path("site-a"));
    MakeAccount("alpha", "pw1234", FromNativePath(m_folder.Path("site-a")));
    MakeAccount("beta", "", "");
    CWizardCallFrame frame;
    ASSERT_TRUE(frame.Build());
    // Makes beta the answer to type 3, although alpha comes first in the index.
    SetLastActiveAccount("beta");
    CPellamData data(4, "", nullptr, nullptr);
    const std::string siteA = FromNativePath(m_folder.Path("site-a")).GetString();
    // The first value and text go into the record; the last two are what it must hold afterwards.
    // Alpha has index 0 and beta 1, so type 10 with value 1 gives "u-beta". Type 1 returns 1 even
    // for an unknown name and reports existence in the value. Type 2 with -1 or 2 is out of range
    // and leaves the record untouched, as does the unknown type 15. A failed type 12 clears the
    // text, while a failed type 13 sets the value to -1.
    const struct {
        int type;
        int value;
        std::string text;
        int result;
        int valueOut;
        std::string textOut;
    } cases[] = {
        {0, 0, "", 1, 2, ""},
        {1, 0, "ALPHA", 1, 1, "ALPHA"},
        {1, 0, "gamma", 1, 0, "gamma"},
        {2, 1, "", 1, 1, "beta"},
        {2, -1, "kept", 0, -1, "kept"},
        {2, 2, "kept", 0, 2, "kept"},
        {3, 0, "", 1, 0, "beta"},
        {4, 0, "", 1, 0, siteA},
        {5, 0, "", 1, 0, "/root/dir"},
        {6, 0, "", 1, 0, "/pub"},
        {7, 0, "", 1, 0, "pw1234"},
        {8, 0, "", 1, 1, "1"},
        {9, 0, "", 1, 0, "ftp.zivir.example"},
        {10, 1, "", 1, 1, "u-beta"},
        {11, 0, "", 1, 0, "21"},
        {12, 0, siteA + "\\", 1, 0, "alpha"},
        {12, 0, "/nowhere", 0, 0, ""},
        {13, 0, "Beta", 1, 1, "Beta"},
        {13, 0, "gamma", 0, -1, "gamma"},
        {14, 0, "", 1, 0, ""},
        {15, 7, "kept", 0, 7, "kept"},
    };
    for (const auto& item : cases) {
        SendraQueryRecord record{};
        record.tag = SENDRA_QUERY_RECORD_TAG;
        record.type = item.type;
        record.value = item.value;
        // Copies at most one byte less than the field holds; the record starts zeroed, so the text
        // stays terminated.
        std::strncpy(record.text, item.text.c_str(), sizeof record.text - 1);
        EXPECT_EQ(AnswerQuery(data, &record), item.result) << "type " << item.type;
        EXPECT_EQ(record.value, item.valueOut) << "type " << item.type;
        EXPECT_EQ(std::string(record.text), item.textOut) << "type " << item.type;
    }
    SendraQueryRecord wrongTag{};
    wrongTag.tag = 5000;
    EXPECT_EQ(AnswerQuery(data, &wrongTag), 0);
    EXPECT_EQ(wrongTag.value, 0);
    EXPECT_EQ(AnswerQuery(data, nullptr), 0);
}

TEST_F(WizardCallTest, TheSetRecordMovesTheSiteFolderAndDropsTheUploadedFiles) {
    MakeAccount("alpha", "pw1234", "");
    std::filesystem::create_directories(m_folder.Path("moved"));
    // This file is the marker: it must survive each record that is not applied and vanish with the
    // one that is.
    WriteTextFile(DataRoot() + "alpha/_a_c_c_t.fin", "map");
    CWizardCallFrame frame;
    ASSERT_TRUE(frame.Build());
    CPellamData data(4, "", nullptr, nullptr);
    SendraSetRecord record{};
    record.tag = SENDRA_SET_RECORD_TAG;
    std::strcpy(record.accountName, "alpha");
    std::strcpy(record.text, FromNativePath(m_folder.Path("missing")).GetString());
    // The item is still 0 here, so the missing folder alone is what keeps the record from being
    // applied.
    ApplySetRecord(data, &record);
    EXPECT_TRUE(std::filesystem::exists(DataRoot() + "alpha/_a_c_c_t.fin"));
    std::strcpy(record.text, FromNativePath(m_folder.Path("moved")).GetString());
    // Now the folder exists but the item is 1, which must change nothing either.
    record.item = 1;
    ApplySetRecord(data, &record);
    EXPECT_TRUE(std::filesystem::exists(DataRoot() + "alpha/_a_c_c_t.fin"));
    record.item = 0;
    ApplySetRecord(data, &record);
    EXPECT_FALSE(std::filesystem::exists(DataRoot() + "alpha/_a_c_c_t.fin"));
    // A new index reads the folder back from disk, so the change is shown to be stored and not
    // just held in data.
    CAccountIndex index;
    index.Load(DataRoot().c_str());
    EXPECT_EQ(index.Find("alpha")->m_siteFolder, FromNativePath(m_folder.Path("moved")));
}

TEST_F(WizardCallTest, TheMenuQuestionNeedsNoFrame) {
    MakeAccount("alpha", "", "");
    {
        CWizardCallFrame frame;
        ASSERT_TRUE(frame.Build());
    }
    // The answer is the function's return value and the result is what it writes through the
    // pointer. Kinds -1 and 7 return 0 and write 0. Kind 0 writes 0 for the stored "alpha" and 1
    // for an unknown or empty name; kind 1 gives the reverse.
    const struct {
        const char* name;
        int kind;
        int answer;
        int result;
    } cases[] = {{"alpha", -1, 0, 0}, {"alpha", 7, 0, 0}, {"alpha", 0, 1, 0}, {"", 0, 1, 1},
                 {nullptr, 2, 1, 1},  {"gamma", 0, 1, 1}, {"alpha", 1, 1, 1}, {"gamma", 1, 1, 0},
                 {"", 1, 1, 0},       {"", 3, 1, 1},      {"gamma", 4, 1, 1}};
    for (const auto& item : cases) {
        // Starts at a number no row expects, so a call that writes nothing fails the check.
        int32_t answer = 99;
        EXPECT_EQ(AnswerIsValidMenu(item.name, item.kind, &answer), item.answer)
            << item.kind << " " << (item.name ? item.name : "null");
        EXPECT_EQ(answer, item.result) << item.kind << " " << (item.name ? item.name : "null");
    }
}

TEST_F(WizardCallTest, ThePlainPasswordCommandOpensEitherStoredForm) {
    char output[SENDRA_COMMAND_BUFFER_SIZE];
    // Filled without any terminator, so the string checks pass only if the command writes its own.
    std::memset(output, 'x', sizeof output);
    EXPECT_EQ(PlainPasswordCommand("", output), 1);
    EXPECT_STREQ(output, "");
    const CString sealed = ProtectStoredPassword("sealed1");
    ASSERT_FALSE(sealed.IsEmpty());
    EXPECT_EQ(PlainPasswordCommand(sealed, output), 1);
    EXPECT_STREQ(output, "sealed1");
    EXPECT_EQ(PlainPasswordCommand(nullptr, output), 0);
    EXPECT_EQ(PlainPasswordCommand("x", nullptr), 0);
    // A text longer than the buffer is cut with its terminator.
    char small[4];
    CopyIntoBuffer(small, sizeof small, "abcdef");
    EXPECT_STREQ(small, "abc");
}

TEST_F(WizardCallTest, PasswordsAndEndCodesMapToTheExportsResults) {
    // Three and eleven characters, a blank inside, and null are refused; the accepted pair below
    // marks the limits, four and ten.
    for (const char* refused :
         {"", "abc", "abcdefghijk", "ab cd", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(PasswordRuleAccepts(refused)) << (refused ? refused : "null");
    for (const char* accepted : {"abcd", "abcdefghij"})
        EXPECT_TRUE(PasswordRuleAccepts(accepted)) << accepted;
    // The rows fix an order of precedence. A refused password gives 7 even with end code 12325 and
    // changed accounts. Changed accounts give 1 only when the override is on: end code 2 becomes 1
    // with it and stays 2 without. A trial turns 5 into 0, and end code 3 maps to 0.
    const struct {
        int endCode;
        bool changed;
        bool refused;
        bool overrides;
        bool trial;
        int result;
    } cases[] = {
        {12325, false, false, false, false, 1}, {2, false, false, false, false, 2},
        {5, false, false, false, false, 5},     {5, false, false, false, true, 0},
        {6, false, false, false, false, 6},     {0, false, false, false, false, 0},
        {3, false, false, false, false, 0},     {2, true, false, true, false, 1},
        {2, true, false, false, false, 2},      {0, true, false, true, false, 1},
        {0, false, true, true, false, 7},       {12325, true, true, true, false, 7},
    };
    for (const auto& item : cases) {
        WizardRunEnd end;
        end.endCode = item.endCode;
        end.accountsChanged = item.changed;
        end.passwordRefused = item.refused;
        EXPECT_EQ(MapEndCode(end, item.overrides, item.trial), item.result) << item.endCode;
    }
}

TEST_F(WizardCallTest, TheCallersAccountMatchesOnlyItsOwnPassword) {
    MakeAccount("alpha", "pw1234", "");
    MakeAccount("open", "", "");
    CAccountIndex index;
    index.Load(DataRoot().c_str());
    // The checks go from a missing name to an unknown one, then to a missing password, and only
    // then compare. Letter case is ignored in the name but counts in the password, and an account
    // stored without a password matches whatever is given.
    EXPECT_EQ(CheckCallerAccount(index, "", "pw1234"), AccountCheck::noAccountGiven);
    EXPECT_EQ(CheckCallerAccount(index, "gamma", "pw1234"), AccountCheck::unknownAccount);
    EXPECT_EQ(CheckCallerAccount(index, "alpha", ""), AccountCheck::noPassword);
    EXPECT_EQ(CheckCallerAccount(index, "ALPHA", "pw1234"), AccountCheck::matches);
    EXPECT_EQ(CheckCallerAccount(index, "alpha", "PW1234"), AccountCheck::mismatch);
    EXPECT_EQ(CheckCallerAccount(index, "open", "anything"), AccountCheck::matches);
    const CString text = PasswordMismatchText("alpha");
    EXPECT_NE(text.Find("alpha"), -1);
}

} // namespace
