/*
 * Checks the list of accounts found on this machine and what each entry stores outside the account
 * file. CAccountIndex takes its entries from the folders under the data root at Load, and can add,
 * find, remove and show them; it sees later changes on disk at the next Load. An entry keeps FTP
 * details in its settings file and in the registry, with the password in the registry alone and in
 * protected form. The tests build real folders, links and registry values, then look at the disk
 * and the registry directly rather than asking the index. Much of this guards the edges: links,
 * names that climb out of the root, and a lost key.
 */
#include "hostwizard/AccountStore.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A combo box held in memory, so filling and selection can be tested without a window. As in a
// real one, -1 means that nothing is selected.
class FakeComboBox : public IAccountComboBox {
public:
    void ResetContent() override {
        items.clear();
        selection = -1;
    }
    int AddString(const char* text) override {
        items.emplace_back(text);
        return int(items.size() - 1);
    }
    void SetCurSel(int index) override { selection = index; }
    int GetCurSel() const override { return selection; }
    int GetCount() const override { return int(items.size()); }
    // The index is not checked against the list, so a caller must rule out -1 before asking for
    // the text.
    CString GetLBText(int index) const override { return CString(items[size_t(index)]); }

    std::vector<std::string> items;
    int selection = -1;
};

class AccountStoreTest : public WizardTest {
protected:
    AccountStoreTest() { std::filesystem::create_directories(Root()); }

    // The path ends with a slash, so a folder name can be added to it directly.
    std::string Root() const { return m_folder.Path("root/"); }

    // An account folder with an account file that holds `password`.
    void MakeAccount(const std::string& name, const char* password = "") {
        std::filesystem::create_directories(Root() + name);
        CAccountData account;
        account.SetDataRoot(Root().c_str());
        ASSERT_TRUE(account.SetSiteName(name.c_str()));
        account.m_password = password;
        // A password is written to the account file only when this flag is set; without it the
        // record would hold zeros, and the tests that read the password back would find nothing.
        account.m_savePassword = *password ? 1 : 0;
        BYTE block[Identity::size] = {};
        ASSERT_TRUE(account.PackIdentity(block));
        ASSERT_TRUE(account.WriteAccountFile(block));
    }

    // A value that doesn't exist gives "<missing>", which keeps it apart from one that exists and
    // is empty.
    static std::string RegistryValue(const char* site, const char* subKey, const char* value) {
        CRegistryKey key;
        key.SetKey(HKEY_CURRENT_USER,
                   CString("SOFTWARE\\Fernhall\\KTRX\\DefaultServer\\Accounts\\") + site + subKey);
        CString text;
        return key.ReadString(value, text) ? text.str() : "<missing>";
    }

    // lstat looks at a link itself and not at its target. A path that can't be read gives 0, which
    // can't pass for the expected 0700.
    static unsigned ModeOf(const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    }
};

// Two of six entries under the root are accounts. The others fail for one reason each: the trial
// folder is left out by name, in any case and in spite of its file, "nofile" has no account file,
// "plain.txt" is no folder and "linked" is a link.
TEST_F(AccountStoreTest, LoadListsRealAccountFoldersOnly) {
    MakeAccount("beta");
    MakeAccount("Alpha");
    std::filesystem::create_directories(Root() + "~~trialSITE~~");
    WriteTextFile(Root() + "~~trialSITE~~/_a_c_c_t.dat", "x");
    std::filesystem::create_directories(Root() + "nofile");
    WriteTextFile(Root() + "plain.txt", "x");
    // A link to an account folder elsewhere is no account of this data root.
    std::filesystem::create_directories(m_folder.Path("outside"));
    WriteTextFile(m_folder.Path("outside/_a_c_c_t.dat"), "x");
    std::filesystem::create_directory_symlink(m_folder.Path("outside"), Root() + "linked");

    CAccountIndex index;
    ASSERT_EQ(index.Load(Root().c_str()), 2);
    // Byte-wise order: capitals first.
    EXPECT_STREQ(index.GetAt(0)->GetSiteName(), "Alpha");
    EXPECT_STREQ(index.GetAt(1)->GetSiteName(), "beta");
    // Names are found without regard to case, although the list is sorted with regard to it.
    EXPECT_NE(index.Find("BETA"), nullptr);
    EXPECT_EQ(index.Find("linked"), nullptr);
    EXPECT_EQ(index.Load(m_folder.Path("missing").c_str()), 0);
}

// One slash or backslash at the end is ignored, but not two, and case doesn't matter. The path
// must otherwise match in full, so a path one letter short finds nothing.
TEST_F(AccountStoreTest, FindByPathIgnoresCaseAndOneTrailingSeparator) {
    MakeAccount("site");
    CAccountIndex index;
    index.Load(Root().c_str());
    index.GetAt(0)->m_siteFolder = "/Web/MySite";
    const struct {
        const char* path;
        bool found;
    } cases[] = {{"/web/mysite", true},
                 {"/WEB/MYSITE\\", true},
                 {"/Web/MySite/", true},
                 {"/Web/MySite//", false},
                 {"/Web/MySit", false}};
    for (const auto& c : cases)
        EXPECT_EQ(index.FindByPath(c.path) != nullptr, c.found) << c.path;
    // The separator is dropped on the stored side too, not just on the path that is searched for.
    index.GetAt(0)->m_siteFolder = "/Web/Other\\";
    EXPECT_NE(index.FindByPath("/web/other"), nullptr);
}

TEST_F(AccountStoreTest, AddAccountMakesAPrivateFolderOnlyForASafeName) {
    CAccountIndex index;
    index.Load(Root().c_str());
    CAccountEntry* entry = index.AddAccount("new-site");
    ASSERT_NE(entry, nullptr);
    // Only the owner may enter the folder, as the account file in it can hold a password.
    EXPECT_EQ(ModeOf(Root() + "new-site"), 0700u);
    EXPECT_STREQ(GetLastActiveAccount(), "new-site");
    // The same name in another case returns the entry that is already there, so one folder never
    // gets two entries here.
    EXPECT_EQ(index.AddAccount("NEW-SITE"), entry);
    EXPECT_STREQ(entry->GetFilePath("fin"), (Root() + "new-site\\_a_c_c_t.fin").c_str());

    // Each refused name costs one message and leaves no entry. Besides climbing paths, both kinds
    // of separator and the empty name are covered; the count of 1 at the end shows that nothing
    // was added.
    for (const char* bad : {"../x", "a/b", "..", "x\\y", ""}) {
        const size_t before = Questions().size();
        EXPECT_EQ(index.AddAccount(bad), nullptr) << bad;
        EXPECT_EQ(Questions().size(), before + 1) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("x")));
    EXPECT_EQ(index.GetCount(), 1);
}

TEST_F(AccountStoreTest, RemoveDeletesOnlyInsideARealAccountFolder) {
    MakeAccount("keep");
    MakeAccount("gone");
    std::filesystem::create_directories(Root() + "gone/sub");
    CAccountIndex index;
    index.Load(Root().c_str());

    // With FALSE the entry leaves the list but the files stay on disk, and the result is FALSE
    // because no folder was deleted.
    EXPECT_FALSE(index.Remove("keep", FALSE));
    EXPECT_TRUE(std::filesystem::exists(Root() + "keep/_a_c_c_t.dat"));
    EXPECT_EQ(index.Find("keep"), nullptr);

    // A sub-folder keeps the folder in place; its files still go.
    EXPECT_FALSE(index.Remove("gone", TRUE));
    EXPECT_FALSE(std::filesystem::exists(Root() + "gone/_a_c_c_t.dat"));
    std::filesystem::remove(Root() + "gone/sub");
    // The failed removal already took the account file, so this load no longer lists "gone".
    // MakeAccount writes the file again, and the load after it brings the entry back for the
    // removal that succeeds.
    index.Load(Root().c_str());
    MakeAccount("gone");
    index.Load(Root().c_str());
    // The current directory belongs to the whole process, so a removal must leave it as it found
    // it.
    const std::string before = std::filesystem::current_path();
    EXPECT_TRUE(index.Remove("gone", TRUE));
    EXPECT_FALSE(std::filesystem::exists(Root() + "gone"));
    EXPECT_EQ(std::filesystem::current_path(), before);
    // The entry went with the folder, so a second removal finds nothing and fails.
    EXPECT_FALSE(index.Remove("gone", TRUE));
}

TEST_F(AccountStoreTest, RemoveFollowsNoLinkedFolder) {
    std::filesystem::create_directories(m_folder.Path("precious"));
    WriteTextFile(m_folder.Path("precious/_a_c_c_t.dat"), "x");
    WriteTextFile(m_folder.Path("precious/work.doc"), "mine");
    std::filesystem::create_directory_symlink(m_folder.Path("precious"), Root() + "linked");
    CAccountIndex index;
    // Load passes over the link, so the entry has to be added by name to get as far as Remove.
    index.Load(Root().c_str());
    ASSERT_NE(index.AddAccount("linked"), nullptr); // the folder exists through the link
    EXPECT_FALSE(index.Remove("linked", TRUE));
    // Not just the user's document but also the account file behind the link must survive, and so
    // must the link itself.
    EXPECT_EQ(ReadTextFile(m_folder.Path("precious/work.doc")), "mine");
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("precious/_a_c_c_t.dat")));
    EXPECT_TRUE(std::filesystem::is_symlink(Root() + "linked"));
}

TEST_F(AccountStoreTest, FtpInfoGoesToTheSettingsFileAndTheRegistry) {
    CAccountIndex index;
    index.Load(Root().c_str());
    CAccountEntry* entry = index.AddAccount("mysite");
    entry->m_ftpRoot = "\\www";
    entry->m_ftpHost = "ftp.example.com";
    entry->m_ftpUser = "user";
    entry->m_ftpPort = "21";
    entry->m_ftpPassive = "1";
    entry->m_ftpPassword = "s3cret";
    entry->SaveFtpInfo(TRUE, "http://x");

    // A second entry, bound to the same folder by hand, shares no memory with the first, so what
    // it reads comes from the settings file.
    CAccountEntry reread("mysite");
    reread.BindFolder((Root() + "mysite").c_str());
    reread.ReadSettings();
    EXPECT_STREQ(reread.m_ftpHost, "ftp.example.com");
    EXPECT_STREQ(reread.m_ftpRoot, "\\www");
    EXPECT_TRUE(reread.m_freeAccount);
    // The settings file is plain text, so the password must not turn up in it.
    EXPECT_EQ(ReadTextFile(Root() + "mysite/_a_c_c_t.ini").find("s3cret"), std::string::npos);

    EXPECT_EQ(RegistryValue("mysite", "\\FtpInfo", "Host"), "ftp.example.com");
    EXPECT_EQ(RegistryValue("mysite", "", "XuISiteUrl"), "http://x");
    CRegistryKey account;
    account.SetKey(HKEY_CURRENT_USER, "SOFTWARE\\Fernhall\\KTRX\\DefaultServer\\Accounts\\mysite");
    DWORD type = 0;
    // The TRUE given to SaveFtpInfo shows up twice: as type 1 here and as the free account flag in
    // the settings read back above.
    ASSERT_TRUE(account.ReadDword("XuIType", type));
    EXPECT_EQ(type, 1u);
    const std::string stored = RegistryValue("mysite", "\\FtpInfo", "Password");
    // rfind from position 0 can match only at the start, so this tests for the prefix. Protection
    // gives a different text from the password, hence the round trip below instead of a fixed
    // value.
    EXPECT_EQ(stored.rfind("P1:", 0), 0u);
    EXPECT_LE(stored.size(), 359u);
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    CString plain;
    ASSERT_TRUE(ReadStoredPasswordValue(stored.c_str(), plain));
    EXPECT_STREQ(plain, "s3cret");

    entry->ClearStoredPassword();
    // Clearing leaves an empty value behind and does not delete it; a deleted one would read as
    // "<missing>".
    EXPECT_EQ(RegistryValue("mysite", "\\FtpInfo", "Password"), "");
}

// A password can come from the account file, from a registry value in the older encoding or from
// one in the protected form. The three accounts hold one source each, so every row shows which
// form was read.
TEST_F(AccountStoreTest, StoredPasswordFromTheFileOrEitherRegistryForm) {
    MakeAccount("filed", "frompw");
    MakeAccount("legacy");
    MakeAccount("sealed");
    CAccountIndex index;
    index.Load(Root().c_str());

    CString legacyValue;
    ASSERT_TRUE(EncodeStoredValue("oldpw", legacyValue));
    CRegistryKey key;
    key.SetKey(HKEY_CURRENT_USER,
               "SOFTWARE\\Fernhall\\KTRX\\DefaultServer\\Accounts\\legacy\\FtpInfo");
    key.WriteString("Password", legacyValue);
    key.SetKey(HKEY_CURRENT_USER,
               "SOFTWARE\\Fernhall\\KTRX\\DefaultServer\\Accounts\\sealed\\FtpInfo");
    key.WriteString("Password", ProtectStoredPassword("newpw"));

    const struct {
        const char* site;
        BOOL useRegistry;
        const char* password;
    } cases[] = {{"filed", TRUE, "frompw"},
                 {"legacy", TRUE, "oldpw"},
                 {"sealed", TRUE, "newpw"},
                 {"sealed", FALSE, ""}};
    for (const auto& c : cases) {
        // The start value shows that the call writes its result even when there is no password:
        // with the registry ruled out, "sealed" succeeds and returns an empty text. Success
        // therefore does not mean that a password was found.
        CString password = "untouched";
        EXPECT_TRUE(index.Find(c.site)->GetStoredPassword(password, c.useRegistry));
        EXPECT_STREQ(password, c.password) << c.site;
    }
    EXPECT_TRUE(index.Find("filed")->IsPasswordSaved());
    // The flag speaks of the account file alone, so "legacy" is not saved although the registry
    // holds its password.
    EXPECT_FALSE(index.Find("legacy")->IsPasswordSaved());
    // An entry whose folder has no account file fails, unlike the entries above that merely have
    // no password.
    CAccountEntry missing("nothing");
    missing.BindFolder((Root() + "nothing").c_str());
    CString password;
    EXPECT_FALSE(missing.GetStoredPassword(password, TRUE));
}

TEST_F(AccountStoreTest, ALostKeyLeavesThePasswordUnreadableAndUnchanged) {
    const CString sealed = ProtectStoredPassword("pw");
    ASSERT_FALSE(sealed.IsEmpty());
    // A legacy value that happens to start like a protected one is still read.
    CString plain;
    // The prefix alone does not make a value protected. This one can't be a sealed password, so it
    // is decoded the old way and has to equal what DecodeStoredValue gives for the same text.
    ASSERT_TRUE(ReadStoredPasswordValue("P1:notsealed", plain));
    CString expected;
    DecodeStoredValue("P1:notsealed", expected);
    EXPECT_STREQ(plain, expected);

    // Both steps are needed to lose the key: the file on disk goes, and the service is installed
    // anew so that a key already loaded is not used again.
    std::filesystem::remove(GetSecretKeyFilePath());
    InstallSecretKeyService(nullptr);
    EXPECT_FALSE(ReadStoredPasswordValue(sealed, plain));
    EXPECT_FALSE(HasSecretKey()); // reading made no new key
    // An empty value is an empty password and needs no key.
    EXPECT_TRUE(ReadStoredPasswordValue("", plain));
    EXPECT_STREQ(plain, "");

    // With no key to be had, saving leaves the stored value as it was.
    CAccountIndex index;
    index.Load(Root().c_str());
    CAccountEntry* entry = index.AddAccount("site");
    CRegistryKey key;
    key.SetKey(HKEY_CURRENT_USER,
               "SOFTWARE\\Fernhall\\KTRX\\DefaultServer\\Accounts\\site\\FtpInfo");
    key.WriteString("Password", sealed);
    // A plain file takes the place of the configuration folder. Nothing can be created below a
    // file, so no new key can be stored and protecting "changed" has to fail.
    WriteTextFile(m_folder.Path("not-a-folder"), "x");
    ScopedEnvironment noConfig("XDG_CONFIG_HOME", m_folder.Path("not-a-folder"));
    InstallSecretKeyService(nullptr);
    entry->m_ftpPassword = "changed";
    entry->SaveFtpInfo(FALSE, "");
    // The old sealed value stays in place. Writing an empty or unprotected text instead would lose
    // the password or expose it.
    EXPECT_EQ(RegistryValue("site", "\\FtpInfo", "Password"), sealed.str());
}

// The .fin file is tied to the site folder it was made for. A call that changes nothing has to
// keep it: the same folder with a slash at its end, a folder that doesn't exist, an empty path or
// no entry at all. A real change deletes it and stores the new path both in the entry and in its
// settings file.
TEST_F(AccountStoreTest, ChangeSiteFolderDropsTheUploadedFilesRecord) {
    std::filesystem::create_directories(m_folder.Path("siteA"));
    std::filesystem::create_directories(m_folder.Path("siteB"));
    CAccountIndex index;
    index.Load(Root().c_str());
    CAccountEntry* entry = index.AddAccount("site");
    entry->m_siteFolder = m_folder.Path("siteA").c_str();
    WriteTextFile(Root() + "site/_a_c_c_t.fin", "map");

    EXPECT_FALSE(ChangeSiteFolder(entry, m_folder.Path("siteA/").c_str()));
    EXPECT_FALSE(ChangeSiteFolder(entry, m_folder.Path("missing").c_str()));
    EXPECT_FALSE(ChangeSiteFolder(entry, ""));
    EXPECT_FALSE(ChangeSiteFolder(nullptr, m_folder.Path("siteB").c_str()));
    EXPECT_TRUE(std::filesystem::exists(Root() + "site/_a_c_c_t.fin"));

    EXPECT_TRUE(ChangeSiteFolder(entry, m_folder.Path("siteB").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Root() + "site/_a_c_c_t.fin"));
    EXPECT_STREQ(entry->m_siteFolder, m_folder.Path("siteB").c_str());
    EXPECT_STREQ(entry->GetIni().GetString("Directory", "Path"), m_folder.Path("siteB").c_str());
}

TEST_F(AccountStoreTest, ComboBoxSelectionAndPublishedFlag) {
    for (const char* name : {"zeta", "alpha", "mid"})
        MakeAccount(name);
    CAccountIndex index;
    index.Load(Root().c_str());
    FakeComboBox box;
    // The preferred name selects its row without regard to case; "MID" is at 1 in the sorted list.
    // Failing that, the last active account decides, and "ze" is enough to select "zeta". When
    // neither matches, the first row is selected.
    EXPECT_EQ(index.FillComboBox(box, "MID"), 3);
    EXPECT_EQ(box.items, (std::vector<std::string>{"alpha", "mid", "zeta"}));
    EXPECT_EQ(box.selection, 1);
    SetLastActiveAccount("ze");
    index.FillComboBox(box, "other");
    EXPECT_EQ(box.selection, 2);
    SetLastActiveAccount("none");
    index.FillComboBox(box, "other");
    EXPECT_EQ(box.selection, 0);
    EXPECT_STREQ(index.GetComboSelection(box)->GetSiteName(), "alpha");
    FakeComboBox empty;
    // The empty box has the selection -1, so there is no entry to return.
    EXPECT_EQ(index.GetComboSelection(empty), nullptr);

    // A site starts at 0, and the number that was set comes back as it is, 3 rather than 1. An
    // unknown name also reads as 0, so 0 doesn't prove that the site exists.
    EXPECT_EQ(index.IsSitePublished("mid"), 0);
    index.SetSitePublished("mid", 3);
    EXPECT_EQ(index.IsSitePublished("MID"), 3);
    EXPECT_EQ(index.IsSitePublished("unknown"), 0);
}

} // namespace
