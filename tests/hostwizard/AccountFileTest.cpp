/*
 * Checks how an account is kept on disk and restored. PackIdentity turns the account's fields into
 * a block of 170 bytes, WriteAccountFile stores that block with a display name behind a version
 * number, and ReadAccountFile brings it back or reports why it can't. Both parts lie in the file
 * as separate CPackage envelopes, which the tests open and build themselves so that reader and
 * writer are checked apart. Paths come from the data root and the site name, so both have to be
 * set before anything is written. The remaining tests cover the settings file beside the account
 * file and what Reset clears.
 */
#include "hostwizard/AccountData.h"

#include "hostwizard/AccountTestSupport.h"
#include "hostwizard/Package.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/FileReplace.h"

#include <sys/stat.h>

namespace {

class AccountFileTest : public WizardTest {
protected:
    AccountFileTest() {
        // The root is set before the name, since the account folder is joined from the two. The
        // test makes the folder itself.
        m_account.SetDataRoot(m_folder.Path("root").c_str());
        std::filesystem::create_directories(m_folder.Path("root/abc"));
        m_account.SetSiteName("abc");
        // The bytes of the three numbers run from 01 to 08 without a repeat, so a swapped field or
        // a wrong byte order shows up in the packed block.
        m_account.m_appSubId = 0x0102;
        m_account.m_appId = 0x0304;
        m_account.m_accountNumber = 0x05060708;
        m_account.m_password = "pw12";
        m_account.m_identityText = "ident";
        m_account.m_ownDomain = 1;
    }

    std::string AccountFile() const { return m_folder.Path("root/abc/_a_c_c_t.dat"); }

    // The account file's envelopes opened by the test: each one's plain bytes.
    std::vector<Bytes> ReadEnvelopes() const {
        std::vector<Bytes> records;
        CFile file(AccountFile().c_str(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        // The file holds no count of envelopes, so reading goes on until the archive is used up,
        // and callers check how many came back.
        while (archive.GetBytesLeft() > 0) {
            // Opening takes two packages: the first receives the envelope as stored, and the
            // second unpacks that buffer into plain bytes. The plain bytes belong to the second
            // package, so they are copied out before it goes.
            CPackage stored;
            stored.Serialize(archive);
            CPackage opened;
            EXPECT_TRUE(opened.Unpack(stored.GetBuffer().data(), stored.GetLength()));
            EXPECT_EQ(opened.GetFlags(), 0u);
            records.emplace_back(opened.GetPlainData(),
                                 opened.GetPlainData() + opened.GetPlainLength());
        }
        return records;
    }

    // An account file of the test's own: a version envelope and a record.
    void WriteAccountFile(const Bytes& version, const Bytes& record) const {
        // The archive is declared after the file and is therefore destroyed first, while the file
        // it writes to still exists.
        CFile file(AccountFile().c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        for (const Bytes* data : {&version, &record}) {
            // Empty bytes leave the whole envelope out; the "no record" row uses this to make a
            // file that ends after its version.
            if (data->empty())
                continue;
            CPackage package;
            ASSERT_TRUE(package.Pack(data->data(), data->size()));
            package.Serialize(archive);
        }
    }

    // The version is stored in the machine's own byte order, unlike the numbers in the identity
    // block, which are big-endian.
    static Bytes Version(int32_t version) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &version, 4);
        return bytes;
    }

    // A record is the identity block of 170 bytes followed by a display name field of 64, 234 in
    // all. The numbers in front and the bytes not set here stay zero, and those zeros also end the
    // texts. A text of 64 characters fills its field and leaves no end, which the damage rows rely
    // on.
    static Bytes Record(const std::string& site, const std::string& displayName) {
        Bytes record(234, 0);
        PutField(record, 8, "secret");
        PutField(record, 40, site);
        PutField(record, 170, displayName);
        return record;
    }

    CAccountData m_account;
};

TEST_F(AccountFileTest, IdentityBlockOfAFreeAccount) {
    m_account.m_freeAccount = 1;
    // The layout adds up as 2 + 2 + 4 bytes of numbers, a password field of 32 from offset 8, a
    // site name of 64 from 40, an identity text of 64 from 104 and two single bytes at 168 and
    // 169.
    Bytes expected(170, 0);
    PutBigEndian16(expected, 0, 0x0102);
    PutBigEndian16(expected, 2, 0x0304);
    PutBigEndian32(expected, 4, 0x05060708);
    PutField(expected, 8, "pw12");
    // A free account's name is packed with "free." in front. Unpacking keeps what follows the last
    // dot, so the name comes back as "abc".
    PutField(expected, 40, "free.abc");
    PutField(expected, 104, "ident");
    expected[168] = 1;
    expected[169] = 0;

    Bytes block(170, 0);
    ASSERT_TRUE(m_account.PackIdentity(block.data()));
    EXPECT_EQ(HexOf(block), HexOf(expected));

    CAccountData back;
    ASSERT_TRUE(back.UnpackIdentity(block.data()));
    EXPECT_STREQ(back.GetSiteName(), "abc");
    EXPECT_STREQ(back.GetPassword(), "pw12");
    // This block carries a password and the flag comes back as 1; a block with an empty password,
    // in a later test, gives 0.
    EXPECT_EQ(back.m_savePassword, 1);
    EXPECT_EQ(back.m_passwordPresent, 1);
    EXPECT_EQ(back.m_ownDomain, 1);
    EXPECT_STREQ(back.m_identityText, "ident");
}

// A text needs room for its closing zero, so 31 characters fit the password field of 32 and 63 fit
// the other two fields of 64. One character more refuses the block with a message whose second
// number tells the field: 1 password, 2 site name, 3 identity text.
TEST_F(AccountFileTest, IdentityTextsMustFitTheirFields) {
    struct Case {
        int passwordLength;
        int siteLength;
        int identityLength;
        const char* codes; // null: packs
    } cases[] = {
        {31, 63, 63, nullptr},
        {32, 3, 0, "2029 - 1 - 0 - 0"},
        {4, 64, 0, "2029 - 2 - 0 - 0"},
        {4, 3, 64, "2029 - 3 - 0 - 0"},
    };
    for (const Case& c : cases) {
        m_account.m_password = CString('p', c.passwordLength);
        m_account.SetSiteName(CString('s', c.siteLength));
        m_account.m_identityText = CString('i', c.identityLength);
        Bytes block(170, 0);
        // The first row has to pack without a message, so the count is taken anew for each row and
        // looked at where a refusal is expected.
        const size_t before = Questions().size();
        EXPECT_EQ(m_account.PackIdentity(block.data()), c.codes == nullptr) << c.passwordLength;
        if (c.codes) {
            ASSERT_EQ(Questions().size(), before + 1);
            EXPECT_NE(Questions().back().text.Find(c.codes), -1) << Questions().back().text;
            EXPECT_NE(Questions().back().text.Find("continue this operation"), -1);
        }
    }
    // "free." counts against the site name's field.
    m_account.m_password = "pw";
    m_account.m_freeAccount = 1;
    m_account.SetSiteName(CString('s', 59));
    Bytes block(170, 0);
    EXPECT_FALSE(m_account.PackIdentity(block.data()));
}

TEST_F(AccountFileTest, UnpackRefusesBadBlocksAndKeepsTheNameAfterTheLastDot) {
    Bytes block(170, 0);
    PutField(block, 40, "a.b.site");
    CAccountData account;
    ASSERT_TRUE(account.UnpackIdentity(block.data()));
    EXPECT_STREQ(account.GetSiteName(), "site");
    EXPECT_EQ(account.m_savePassword, 0);

    // The last byte of the block is checked as well: 2 is refused.
    block[169] = 2;
    EXPECT_FALSE(account.UnpackIdentity(block.data()));
    block[169] = 1;
    // The 32 bytes cover offsets 8 to 39, so no zero stands before the site name begins at 40.
    // Reading on past the field would mix the two texts.
    std::memset(block.data() + 8, 'x', 32); // the password runs out of its field
    EXPECT_FALSE(account.UnpackIdentity(block.data()));
    // One message for each of the two refused blocks; the good one before them asked nothing.
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_NE(Questions()[0].text.Find("Unable to get your account information"), -1);
}

TEST_F(AccountFileTest, FileKeepsThePasswordOnlyWhenItIsSaved) {
    for (int save : {0, 1}) {
        m_account.m_savePassword = save;
        Bytes block(170, 0);
        ASSERT_TRUE(m_account.PackIdentity(block.data()));
        // The copy is taken before the write so that a change made to the caller's block would
        // show. The password must be blanked in the file's record only, as the block is still
        // needed with it.
        const Bytes sent = block;
        ASSERT_TRUE(m_account.WriteAccountFile(block.data()));
        EXPECT_EQ(block, sent); // the caller's block still carries the password

        Bytes expected = sent;
        // Growing from 170 to 234 bytes adds the zeroed display name field. When the password is
        // not saved, its whole field of 32 bytes is expected as zeros, not just a first zero that
        // would leave the rest readable.
        expected.resize(234, 0);
        if (!save)
            std::memset(expected.data() + 8, 0, 32);
        // The test gives no display name, and the site name stands in its place.
        PutField(expected, 170, "abc");
        const std::vector<Bytes> records = ReadEnvelopes();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(HexOf(records[0]), HexOf(Version(4)));
        EXPECT_EQ(HexOf(records[1]), HexOf(expected)) << save;
    }
    struct stat info {};
    ASSERT_EQ(::stat(AccountFile().c_str(), &info), 0);
    // The file may hold the password, so its owner alone can read and write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The directory and plan settings follow the file.
    EXPECT_NE(ReadTextFile(m_folder.Path("root/abc/_a_c_c_t.ini")).find("PubPlan=0"),
              std::string::npos);
}

namespace {

// The observer is a free function, so it hands the targets to the test through this global. The
// test clears it after the first write, which leaves the second write's targets alone in it.
std::vector<std::string> g_replaced;
void NoteReplace(const std::string&, const std::string& target) {
    g_replaced.push_back(target);
}

} // namespace

// The account file (it holds the password) is replaced whole through the
// one durable replace: a failure or a power cut part way leaves the
// previous account file, and no temporary stays beside it.
TEST_F(AccountFileTest, TheAccountFileIsReplacedWholeOnTheDisk) {
    Bytes block(170, 0);
    ASSERT_TRUE(m_account.PackIdentity(block.data()));
    // The first write makes the file without being observed, so that the second one has an
    // existing file to replace.
    ASSERT_TRUE(m_account.WriteAccountFile(block.data()));
    g_replaced.clear();
    SetFileReplaceObserver(NoteReplace);
    const bool written = m_account.WriteAccountFile(block.data());
    // The observer goes before the result is asserted: a failing ASSERT leaves the test at once
    // and would keep it installed for the tests that follow.
    SetFileReplaceObserver(nullptr);
    ASSERT_TRUE(written);
    // Exactly one target is expected, although a write also stores directory and plan settings, so
    // those don't pass through this replace.
    EXPECT_EQ(g_replaced, std::vector<std::string>{AccountFile()});
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path("root/abc")))
        EXPECT_EQ(entry.path().extension().string().find(".tmp"), std::string::npos)
            << entry.path();
    EXPECT_EQ(ReadEnvelopes().size(), 2u);
}

// The result is 2 for a record that was read, 1 for a damaged file and 0 for a version that is too
// old. Version 3 records end at 170 bytes, so a display name behind them is ignored; version 4
// needs all 234, and with 170 it counts as damaged. A short version is two bytes where four are
// needed.
TEST_F(AccountFileTest, ReadingByVersionAndDamage) {
    const std::string folder = m_folder.Path("root/abc");
    struct Case {
        const char* what;
        Bytes version;
        Bytes record;
        int result;
        const char* displayName;
    } cases[] = {
        {"version 4", Version(4), Record("abc", "Shown"), 2, "Shown"},
        {"version 3 has no display name", Version(3), Record("abc", "Shown"), 2, ""},
        {"version 1 is too old", Version(1), Record("abc", "Shown"), 0, ""},
        {"version -2 is too old", Version(-2), Record("abc", "Shown"), 0, ""},
        {"version -3 counts as above 4", Version(-3), Record("abc", "Neg"), 2, "Neg"},
        {"no record", Version(4), Bytes(), 1, ""},
        {"short version", Bytes(2, 4), Record("abc", "x"), 1, ""},
        {"short record", Version(3), Bytes(100, 0), 1, ""},
        {"version 4 without a display name", Version(4), Bytes(170, 0), 1, ""},
        {"display name without its end", Version(4), Record("abc", std::string(64, 'd')), 1, ""},
        {"site name without its end", Version(3), Record(std::string(64, 's'), ""), 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAccountFile(c.version, c.record);
        CAccountData account;
        // The block starts filled with 0xEE, so the "secret" found at offset 8 must have come from
        // the file.
        Bytes block(170, 0xEE);
        const size_t before = Questions().size();
        EXPECT_EQ(account.ReadAccountFile(folder.c_str(), block.data(), TRUE, FALSE), c.result);
        EXPECT_STREQ(account.m_displayName, c.displayName);
        // Damage asks one question. An old version is refused silently, so a caller that wants to
        // tell the user has to do it from the result.
        EXPECT_EQ(Questions().size(), before + (c.result == 1 ? 1 : 0));
        if (c.result == 2) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 8)), "secret");
        }
    }

    // Bytes that are no envelope at all, and no file.
    WriteTextFile(AccountFile(), "not an account file at all");
    Bytes block(170, 0);
    CAccountData account;
    EXPECT_EQ(account.ReadAccountFile(folder.c_str(), block.data(), FALSE, FALSE), 1);
    std::filesystem::remove(AccountFile());
    // A missing file returns 0 just like an old version, but here a question is asked, with its
    // own text and number.
    const size_t before = Questions().size();
    EXPECT_EQ(account.ReadAccountFile(folder.c_str(), block.data(), TRUE, FALSE), 0);
    ASSERT_EQ(Questions().size(), before + 1);
    EXPECT_NE(Questions().back().text.Find("open account data file"), -1);
    EXPECT_NE(Questions().back().text.Find("2046"), -1);
}

// The folder normally has the site's name, but a name with "TrialSite" anywhere in it, in any
// case, goes to the one trial folder. A dot inside the name is accepted here. Names that could
// leave the data root, begin with a hyphen or are empty bind no folder.
TEST_F(AccountFileTest, SiteNamesAndTheirFolders) {
    struct Case {
        const char* name;
        bool accepted;
        const char* folder; // under the data root
    } cases[] = {
        {"abc", true, "abc"},
        {"my-Site2", true, "my-Site2"},
        {"TrialSite", true, "~~TrialSite~~"},
        {"x-TRIALSITE-9", true, "~~TrialSite~~"},
        {"free.abc", true, "free.abc"},
        {"../x", false, nullptr},
        {"a/b", false, nullptr},
        {"-lead", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAccountData account;
        account.SetDataRoot(m_folder.Path("root").c_str());
        EXPECT_EQ(account.SetSiteName(c.name), c.accepted);
        // A refused name is still kept as the site name, so the name alone does not show whether
        // the account is bound; the empty folder does.
        EXPECT_STREQ(account.GetSiteName(), c.name);
        if (c.folder) {
            // Root and folder are joined without a separator in between, so GetDataRoot has to end
            // with one although the root was set without it.
            const CString folder = account.GetDataRoot() + c.folder;
            EXPECT_STREQ(account.GetAccountFolder(), folder);
            EXPECT_STREQ(account.GetAccountFilePath(), folder + "\\_a_c_c_t.dat");
            EXPECT_STREQ(account.GetAccountIni().GetPrimaryPath(), folder + "\\_a_c_c_t.ini");
        } else {
            EXPECT_STREQ(account.GetAccountFolder(), "");
            Bytes block(170, 0);
            EXPECT_FALSE(account.WriteAccountFile(block.data()));
        }
    }
    // "../x" taken from the data root would land here.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("x")));
}

// The service may call a trial site anything: its files stay in the
// trial folder the run made, and a name that may not name a folder binds
// nothing.
TEST_F(AccountFileTest, ATrialSiteKeepsTheTrialFolderWhateverItsName) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"TrialSite17", true}, {"sunny42", true}, {"free.abc", true}, {"../x", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAccountData account;
        account.SetDataRoot(m_folder.Path("root").c_str());
        EXPECT_EQ(account.SetTrialSiteName(c.name), c.accepted);
        EXPECT_STREQ(account.GetSiteName(), c.name);
        // "free.abc" got a folder of its own from SetSiteName; set as a trial name it stays in the
        // trial folder. A refused name leaves the folder empty, with the root alone not enough to
        // bind one.
        EXPECT_STREQ(account.GetAccountFolder(),
                     c.accepted ? account.GetDataRoot() + "~~TrialSite~~" : CString());
    }
}

TEST_F(AccountFileTest, PerAccountSettings) {
    m_account.m_displayName = "Shown";
    ASSERT_TRUE(m_account.WriteSiteSettings("http://host"));
    m_account.WriteSiteUrls("short", "http://mkt.example");
    EXPECT_STREQ(m_account.GetSiteDisplayName(), "Shown");
    EXPECT_STREQ(m_account.GetSiteUrl(), "http://host\\abc");
    EXPECT_STREQ(m_account.GetSiteMarketUrl(), "http://mkt.example");
    m_account.WriteSiteUrls("site.example.com", nullptr);
    EXPECT_STREQ(m_account.GetSiteUrl(), "site.example.com");

    m_account.SetFileUploadState();
    m_account.SetFileUploadOffset(123456);
    m_account.SetFileUploadHandle("H-1");
    EXPECT_EQ(m_account.GetFileUploadState(), 1);
    EXPECT_EQ(m_account.GetFileUploadOffset(), 123456);
    EXPECT_STREQ(m_account.GetFileUploadHandle(), "H-1");
    // After these two calls the state, the offset and the handle are all back at their empty
    // values.
    m_account.ResetFileUpload();
    m_account.ClearFileUploadState();
    EXPECT_EQ(m_account.GetFileUploadState(), 0);
    EXPECT_EQ(m_account.GetFileUploadOffset(), 0);
    EXPECT_STREQ(m_account.GetFileUploadHandle(), "");

    m_account.SetSiteFolder("/sites/abc");
    m_account.m_planIndex = 3;
    m_account.m_freeAccount = 1;
    m_account.WriteDirectorySettings();
    m_account.WritePlanSettings();
    // Another folder is put in memory between writing and reading, so "/sites/abc" can only come
    // back from the settings file.
    m_account.SetSiteFolder("/elsewhere");
    m_account.ReadDirectorySettings();
    m_account.ReadPlanSettings();
    EXPECT_STREQ(m_account.GetSiteFolder(), "/sites/abc");
    EXPECT_EQ(m_account.m_planIndex, 3);
    EXPECT_EQ(m_account.m_freeAccount, 1);

    // The no-folder marker keeps the folder that was set; FreeSite counts only as exactly 1.
    m_account.GetAccountIni().WriteString("Directory", "Path", "~~NO~~DIR~~");
    m_account.GetAccountIni().WriteString("Plan", "FreeSite", "2");
    m_account.ReadDirectorySettings();
    m_account.ReadPlanSettings();
    EXPECT_STREQ(m_account.GetSiteFolder(), "/sites/abc");
    EXPECT_EQ(m_account.m_freeAccount, 0);
}

// Reset(1) clears the plan, the city and the site name but keeps the editor's serial. The fax goes
// back to "[]" rather than to an empty text.
TEST_F(AccountFileTest, ResetKeepsWhatItShouldAndTrialModePicksThePlan) {
    m_account.m_planIndex = 4;
    m_account.m_editorSerial = "serial";
    m_account.m_city = "Town";
    m_account.Reset(1);
    EXPECT_EQ(m_account.m_planIndex, 0);
    EXPECT_STREQ(m_account.m_editorSerial, "serial");
    EXPECT_STREQ(m_account.m_city, "");
    EXPECT_STREQ(m_account.m_fax, "[]");
    EXPECT_STREQ(m_account.GetSiteName(), "");

    // Reset(5) takes the application's number from the user file and picks the plan by it: 3, 12,
    // 18 and 29 lead to plan 3. For 22 and 99 the plan is 2, the value set just before the call,
    // where Reset(1) gave 0.
    struct Case {
        const char* appId;
        int planIndex;
    } cases[] = {{"3", 3}, {"12", 3}, {"29", 3}, {"18", 3}, {"22", 2}, {"99", 2}};
    for (const Case& c : cases) {
        WriteTextFile(UserFile(), std::string("[General]\nAppId=") + c.appId + "\n");
        m_account.m_planIndex = 2;
        m_account.Reset(5);
        EXPECT_EQ(m_account.m_planIndex, c.planIndex) << c.appId;
        EXPECT_EQ(m_account.m_planType, c.planIndex);
        EXPECT_EQ(m_account.m_appId, std::atoi(c.appId));
    }
}

} // namespace
