/*
 * Checks how hosting accounts left in an older registry store and data folder are taken over into
 * the current ones. Most tests fill the older side with StoreAccount and MakeOlderFolder, queue
 * the user's answer, call MigrateHostingAccounts, then read back the registry, the files and the
 * questions the scripted interface recorded. An answer has to be queued before the call that asks
 * for it. The last test leaves the question out and calls the key copy, SyncAccountKeys, directly.
 */
#include "app/HostingMigration.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Both paths are relative to HKEY_CURRENT_USER and take the account name as a further sub-key. The
// same pair, NexloXu and NexloXuCloud, tells the two data folders apart in OlderFolder and
// CurrentFolder.
constexpr const char* kOlder = "Software\\Fernhall\\KTRX\\NexloXu\\Accounts";
constexpr const char* kCurrent = "Software\\Fernhall\\KTRX\\NexloXuCloud\\Accounts";

class HostingMigrationTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Made after the base set-up and released before the base tear-down, so the interface
        // lives wholly within the test's world.
        m_ui = std::make_unique<CScriptedUserInterface>();
        // Both stores have to exist before a migration: the key copy refuses when either is
        // missing, as the last test shows.
        MakeKey(kCurrent);
        MakeKey(kOlder);
    }
    void TearDown() override {
        m_ui.reset();
        AppTest::TearDown();
    }
    // A failed ASSERT_EQ returns from this function only, so SetUp would carry on with its next
    // line and the failure recorded.
    static void MakeKey(const std::string& name) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // An account key with a value and an "FtpInfo" sub-key.
    static void StoreAccount(const char* store, const std::string& name) {
        // RegCreateKeyEx makes the missing keys along the path too, so this one call creates both
        // the account key and its sub-key.
        HKEY key = nullptr;
        const std::string path = std::string(store) + "\\" + name + "\\FtpInfo";
        RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr);
        // The host is derived from the account name, so a copied key can be recognised: "taken"
        // stores "ftp.taken".
        const std::string host = "ftp." + name;
        // The size of a REG_SZ value counts the terminating null, hence the added 1.
        RegSetValueEx(key, "Host", 0, REG_SZ, reinterpret_cast<const BYTE*>(host.c_str()),
                      DWORD(host.size() + 1));
        RegCloseKey(key);
    }
    // Opens the key instead of creating it, so that asking for an account can't bring it into
    // being.
    static bool HasAccount(const char* store, const std::string& name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, (std::string(store) + "\\" + name).c_str(), 0, KEY_READ,
                         &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    static std::string Host(const char* store, const std::string& name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER,
                         (std::string(store) + "\\" + name + "\\FtpInfo").c_str(), 0, KEY_READ,
                         &key) != ERROR_SUCCESS)
            return "";
        // Zeroed so that a failed query yields an empty string; a missing key returns the same.
        char text[100] = {};
        DWORD size = sizeof text;
        RegQueryValueEx(key, "Host", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return text;
    }
    std::string Data() const { return m_world->Path("data/"); }
    std::string OlderFolder(const std::string& name) const {
        return Data() + "NexloXu/pellamdata/" + name;
    }
    std::string CurrentFolder(const std::string& name) const {
        return Data() + "NexloXuCloud/pellamdata/" + name;
    }
    // One file lies at the top and one in a sub-folder, so a test can tell a copy of the account's
    // own files from a copy of the whole tree.
    void MakeOlderFolder(const std::string& name) const {
        std::filesystem::create_directories(OlderFolder(name) + "/sub");
        WriteTextFile(OlderFolder(name) + "/_a_c_c_t.dat", "account " + name);
        WriteTextFile(OlderFolder(name) + "/sub/inner.txt", "inner");
    }
    std::unique_ptr<CScriptedUserInterface> m_ui;
};

// Each of the first four rows breaks one condition: the key is already in the current store, the
// older folder is missing, the current folder already exists, or the name has a dot. Only "taken"
// meets them all, which is why the question uses its singular wording.
TEST_F(HostingMigrationTest, OnlyAccountsOfTheOlderStoreWithTheirFolderAreOffered) {
    const struct {
        const char* name;
        bool olderKey, currentKey, olderFolder, currentFolder;
        bool offered;
    } cases[] = {
        {"both", true, true, true, false, false},
        {"nofolder", true, false, false, false, false},
        {"hasfolder", true, false, true, true, false},
        {"bad.name", true, false, true, false, false},
        {"taken", true, false, true, false, true},
    };
    for (const auto& c : cases) {
        if (c.olderKey)
            StoreAccount(kOlder, c.name);
        if (c.currentKey)
            StoreAccount(kCurrent, c.name);
        if (c.olderFolder)
            MakeOlderFolder(c.name);
        if (c.currentFolder)
            std::filesystem::create_directories(CurrentFolder(c.name));
    }
    m_ui->QueueAnswer(IDYES);
    EXPECT_TRUE(MigrateHostingAccounts(Data().c_str()));
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text,
              "Found this NexloXu account from a previous installation:\r\n\r\ntaken\r\n\r\nWould "
              "you like to add it for use by this program?");
    // Accounts are copied, not moved: every older key must still be there, while the current store
    // gains only the offered one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasAccount(kCurrent, c.name), c.currentKey || c.offered);
        EXPECT_TRUE(HasAccount(kOlder, c.name));
    }
    // The key with its values and sub-keys; the files, not the sub-folders.
    EXPECT_EQ(Host(kCurrent, "taken"), "ftp.taken");
    EXPECT_TRUE(std::filesystem::exists(CurrentFolder("taken") + "/_a_c_c_t.dat"));
    EXPECT_FALSE(std::filesystem::exists(CurrentFolder("taken") + "/sub"));
    EXPECT_TRUE(std::filesystem::exists(OlderFolder("taken") + "/_a_c_c_t.dat"));
    // Once taken over it is offered no more.
    EXPECT_FALSE(MigrateHostingAccounts(Data().c_str()));
    EXPECT_EQ(m_ui->Questions().size(), 1u);
}

// Two accounts bring the plural wording with its count and one name per line. No refusal is
// remembered, so the second run asks again and the recorded questions go from 1 to 2.
TEST_F(HostingMigrationTest, DecliningChangesNothingAndAsksAgainNextTime) {
    for (const char* name : {"first", "second"}) {
        StoreAccount(kOlder, name);
        MakeOlderFolder(name);
    }
    m_ui->QueueAnswer(IDNO);
    EXPECT_FALSE(MigrateHostingAccounts(Data().c_str()));
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text,
              "Found these 2 NexloXu accounts from a previous installation:\r\n\r\nfirst\r\n"
              "second\r\n\r\nWould you like to add them for use by this program?");
    EXPECT_FALSE(HasAccount(kCurrent, "first"));
    // The fixture makes only the registry key of the current store, so this folder would exist
    // only if the declined run had made it.
    EXPECT_FALSE(std::filesystem::exists(Data() + "NexloXuCloud"));
    m_ui->QueueAnswer(IDNO);
    EXPECT_FALSE(MigrateHostingAccounts(Data().c_str()));
    EXPECT_EQ(m_ui->Questions().size(), 2u);
}

TEST_F(HostingMigrationTest, LinksInTheOlderFolderAreNotFollowed) {
    StoreAccount(kOlder, "site");
    MakeOlderFolder("site");
    const std::string secret = m_world->Path("secret.txt");
    WriteTextFile(secret, "not the wizard's");
    // The link sits beside a regular file in the same folder: the regular file must arrive and the
    // link must be left out, without failing the migration.
    std::filesystem::create_symlink(secret, OlderFolder("site") + "/link.txt");
    m_ui->QueueAnswer(IDYES);
    EXPECT_TRUE(MigrateHostingAccounts(Data().c_str()));
    EXPECT_TRUE(std::filesystem::exists(CurrentFolder("site") + "/_a_c_c_t.dat"));
    EXPECT_FALSE(std::filesystem::exists(CurrentFolder("site") + "/link.txt"));

    // An older folder that is itself a link is no account folder.
    StoreAccount(kOlder, "linked");
    // "site" was taken over above, so "linked" is the only account that could still be offered
    // here. The call has to return false without an answer being queued.
    std::filesystem::create_directory_symlink(m_world->Path("install"), OlderFolder("linked"));
    EXPECT_FALSE(MigrateHostingAccounts(Data().c_str()));
    EXPECT_FALSE(HasAccount(kCurrent, "linked"));
}

// Three refusals, each for its own reason: an empty list passed with FALSE, an older store that
// does not exist, and a current store that has been deleted.
TEST_F(HostingMigrationTest, KeyCopyNeedsBothStoresAndAList) {
    std::vector<CString> accounts;
    EXPECT_FALSE(SyncAccountKeys(HKEY_CURRENT_USER, kOlder, kCurrent, accounts, FALSE));
    EXPECT_FALSE(SyncAccountKeys(HKEY_CURRENT_USER, "Software\\Missing", kCurrent, accounts, TRUE));
    SHDeleteKey(HKEY_CURRENT_USER, kCurrent);
    // Gives the older store something to copy, so that the deleted current store is the reason
    // left for the refusal.
    StoreAccount(kOlder, "site");
    EXPECT_FALSE(SyncAccountKeys(HKEY_CURRENT_USER, kOlder, kCurrent, accounts, TRUE));
    EXPECT_TRUE(accounts.empty());
}

} // namespace
