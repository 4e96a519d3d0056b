// The wizard's shared helpers: folders and files, addresses, the registry
// key's deletion, the upload package size and the root command file.
#include "hostwizard/PellamData.h"
#include "hostwizard/RegistryKey.h"
#include "hostwizard/RootCommand.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"

#include <chrono>
#include <filesystem>
#include <sys/statvfs.h>
#include <thread>

namespace {

class WizardHelpersTest : public WizardTest {
protected:
    // The helpers under test take program-style paths, whereas the temporary folder and
    // std::filesystem use native ones.
    CString Program(const std::string& native) const { return FromNativePath(native); }
    // Creates the missing parent folders first, then a file holding the single byte "x", and
    // returns the native path.
    std::string Made(const std::string& relative) {
        const std::string path = m_folder.Path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteTextFile(path, "x");
        return path;
    }
};

TEST_F(WizardHelpersTest, TrailingSeparators) {
    struct Case {
        const char* in;
        const char* backslashAdded;
        const char* backslashRemoved;
        const char* slashAdded;
    };
    const Case cases[] = {
        {"", "\\", "", ""},
        {"a", "a\\", "a", "a/"},
        {"a\\", "a\\", "a", "a\\/"},
        {"http://x/", "http://x/", "http://x", "http://x/"},
    };
    for (const Case& c : cases) {
        // The helpers edit their argument in place, so each one gets its own copy.
        CString added(c.in), removed(c.in), slash(c.in);
        AddTrailingBackslash(added);
        RemoveTrailingBackslash(removed);
        AddTrailingSlash(slash);
        EXPECT_STREQ(added, c.backslashAdded) << c.in;
        EXPECT_STREQ(removed, c.backslashRemoved) << c.in;
        EXPECT_STREQ(slash, c.slashAdded) << c.in;
    }
}

TEST_F(WizardHelpersTest, FoldersAndFiles) {
    const std::string folder = m_folder.Path("site");
    std::filesystem::create_directories(folder);
    const CString file = Program(Made("site/a.htm"));
    // A folder must be recognized with and without its closing backslash.
    for (const CString& path : {Program(folder), Program(folder) + "\\"})
        EXPECT_TRUE(DirectoryExists(path)) << path;
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(Program(folder)));
    EXPECT_TRUE(DeleteFileIfPresent(file));
    EXPECT_TRUE(DeleteFileIfPresent(file)); // missing counts as gone
    EXPECT_FALSE(DeleteFileIfPresent(""));
    const CString deep = Program(m_folder.Path("one/two/three"));
    // None of the three levels exists yet, so the call has to create the parents as well.
    EXPECT_TRUE(CreateFolderPath(deep, FALSE));
    // The mask drops all but the permission bits, and the comparison is exact: the owner has full
    // access, and the group and others have none.
    EXPECT_EQ(std::filesystem::status(ToNativePath(deep)).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(WizardHelpersTest, DeleteMatchingFiles) {
    Made("m/a.fin");
    Made("m/b.FIN");
    Made("m/keep.htm");
    // The pattern ignores letter case, so b.FIN goes along with a.fin, and keep.htm shows that
    // nothing else does.
    EXPECT_TRUE(DeleteMatchingFiles(Program(m_folder.Path("m")) + "\\*.fin"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("m/a.fin")));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("m/b.FIN")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("m/keep.htm")));
    struct Case {
        const char* pattern;
        BOOL expected;
    };
    // Made only after the first deletion, so that call met files alone. From here on "*.fin"
    // matches just this folder.
    std::filesystem::create_directories(m_folder.Path("m/sub.fin"));
    const Case cases[] = {
        {"missing\\*.fin", FALSE}, // the folder is not there
        {"m\\*.zzz", TRUE},        // nothing matches
        {"m\\*.fin", FALSE},       // a folder matches and cannot go
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeleteMatchingFiles(Program(m_folder.Path("")) + c.pattern), c.expected)
            << c.pattern;
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path("m/sub.fin")));
}

TEST_F(WizardHelpersTest, PathNamesCompareWithoutLetterCase) {
    CPathName a, b, c;
    a.SetPath("Site\\Folder\\Index.HTM");
    b.SetPath("site\\folder\\index.htm");
    // The file name is the same and only the folder differs, so the whole path has to be compared.
    c.SetPath("site\\other\\index.htm");
    EXPECT_TRUE(a.IsSamePath(b));
    EXPECT_FALSE(a.IsSamePath(c));
}

TEST_F(WizardHelpersTest, FreeSpaceIsTheFileSystemsAnswer) {
    struct statvfs info {};
    ASSERT_EQ(::statvfs(m_folder.Path("").c_str(), &info), 0);
    // f_bavail counts the blocks an unprivileged user may still take, in units of f_frsize. The
    // multiplication is done in 64 bits so that large disks do not overflow.
    const ULONGLONG expected = ULONGLONG(info.f_bavail) * info.f_frsize;
    const ULONGLONG found = GetDriveFreeSpace(Program(m_folder.Path("")));
    // Other programs write meanwhile: the two readings are near, not equal.
    const ULONGLONG slack = 256ULL << 20;
    // The values are unsigned, so the smaller is taken from the larger; the other way round would
    // wrap to a huge number.
    EXPECT_LT(found > expected ? found - expected : expected - found, slack);
    // Zero stands for a folder that cannot be asked, and so looks the same as a full disk.
    EXPECT_EQ(GetDriveFreeSpace(Program(m_folder.Path("no/such/folder"))), 0u);
}

TEST_F(WizardHelpersTest, AddressesToOpen) {
    struct Case {
        const char* given;
        const char* opened;
    };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"see it at http://example.com/a", "http://example.com/a"},
        {"https://example.com/b", "https://example.com/b"},
        {"http://example.com/", "http://example.com/"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"C:\\site\\index.htm", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PrepareUrl(c.given), c.opened) << c.given;
}

TEST_F(WizardHelpersTest, OpenUrlHandsTheAddressToTheOpener) {
    const std::string record = m_folder.Path("opened");
    const std::string script = m_folder.Path("opener.sh");
    WriteTextFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ScopedEnvironment opener("QEL_OPENER", script);
    // Tried before the accepted address, so the record should later hold the accepted one alone.
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    ASSERT_TRUE(OpenUrl("words first http://example.com/x"));
    // The opener runs as a separate program, so its file may appear after OpenUrl returns. The
    // loop allows 2000 waits of 10 ms, about 20 seconds, and ends as soon as the file exists.
    for (int attempt = 0; attempt < 2000 && !std::filesystem::exists(record); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadTextFile(record), "http://example.com/x");
}

TEST_F(WizardHelpersTest, FreeSiteAddress) {
    EXPECT_STREQ(GetFreeSiteUrl(nullptr), "");
    struct Case {
        const char* webServer;
        const char* expected;
    };
    const Case cases[] = {
        {"WWW.Example.com", "http://mysite.example.com"},
        {"www2.x.net", "http://mysite.x.net"},
    };
    for (const Case& c : cases) {
        CPellamData data(4, "", "", nullptr);
        data.m_account.SetSiteName("MySite");
        data.m_webServerUrl = c.webServer;
        EXPECT_STREQ(GetFreeSiteUrl(&data), c.expected) << c.webServer;
    }
}

TEST_F(WizardHelpersTest, HelpPageCarriesTheIdentityUpToItsColon) {
    CPellamData data(4, "", "", nullptr);
    struct Case {
        const char* identity;
        bool running;
        const char* expectedTail;
    };
    // The identity is cut at its first colon, so ":pub7" leaves nothing. With no running wizard
    // the field stays empty, even though the account holds an identity.
    const Case cases[] = {
        {"pub7:extra", true, "&PubIdent=pub7"},
        {":pub7", true, "&PubIdent="},
        {"pub7:extra", false, "&PubIdent="},
    };
    for (const Case& c : cases) {
        data.m_account.m_publisherIdentity = c.identity;
        // The address is built from this global and not from an argument, so it must be set before
        // the call.
        GetWizardGlobals().wizard = c.running ? &data : nullptr;
        const CString address = MakeHelpPageUrl("a b&c", 12, 34);
        EXPECT_NE(address.Find("?action=NavHelp&ActionArg1=a%20b%26c&AppId=12&AppSubId=34"), -1)
            << address;
        // Compares the very end of the address, which also shows that nothing follows the
        // identity.
        EXPECT_EQ(address.Right(int(strlen(c.expectedTail))), CString(c.expectedTail)) << address;
    }
    // The global would otherwise go on pointing at the local data object after the test returns.
    GetWizardGlobals().wizard = nullptr;
}

TEST_F(WizardHelpersTest, DeleteKeyTakesEverySubKeyWithIt) {
    const CString root = "Software\\QelTest\\Gone";
    // Three children with two keys each give two levels below the root. Several siblings matter,
    // because deleting keys while listing them by index shifts the rest and can skip some.
    for (const char* child : {"A", "B", "C"})
        for (const char* grandchild : {"x", "y"}) {
            CRegistryKey key;
            key.SetKey(HKEY_CURRENT_USER, root + "\\" + child + "\\" + grandchild);
            ASSERT_TRUE(key.WriteString("Value", "1"));
        }
    CRegistryKey gone;
    gone.SetKey(HKEY_CURRENT_USER, root);
    EXPECT_TRUE(gone.DeleteKey(TRUE));
    HKEY opened = nullptr;
    EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, root, 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_FALSE(gone.DeleteKey(TRUE)); // nothing left to delete
}

TEST_F(WizardHelpersTest, UploadPackageSize) {
    struct Case {
        const char* stored;
        long expected;
    };
    // An empty or zero setting falls back to the default passed in; other sizes are used as
    // stored, so 30000 is not rounded.
    const Case cases[] = {{"", 25600}, {"0", 25600}, {"51200", 51200}, {"30000", 30000}};
    for (const Case& c : cases) {
        GetIniSettings().WriteString("Socket", "Upld File Chunk Size", c.stored);
        EXPECT_EQ(GetUploadChunkSize(25600), c.expected) << c.stored;
    }
    SetUploadChunkSize(102400);
    EXPECT_STREQ(GetIniSettings().GetString("Socket", "Upld File Chunk Size", ""), "102400");
}

// The command file's bytes: the section marker with its pair count, the
// three pairs, each entry closed by '&', '&' in the name escaped, one NUL.
TEST_F(WizardHelpersTest, RootCommandFileBytes) {
    // The folder name holds both a blank and an '&', and only the '&' may come out escaped.
    const std::string site = m_folder.Path("Sites/Tom & Jerry");
    std::filesystem::create_directories(site);
    // The closing backslash must not hide the last folder name, which becomes the Path value.
    ASSERT_TRUE(WriteRootCommandFile(Program(site) + "\\"));
    // The length is given because the text ends in a NUL that would otherwise be lost. It adds up
    // as 29 for the marker, 10 for Version, 18 for IsRootDirectory, 18 for Path and 1 for the NUL,
    // 76 in all.
    const std::string expected("^cnv_RootDirectorySettings=3&Version=1&IsRootDirectory=0&"
                               "Path=Tom %& Jerry&\0",
                               76);
    EXPECT_EQ(ReadTextFile(site + "/~~ROOT_CMD~~"), expected);
}

TEST_F(WizardHelpersTest, RootCommandFileFollowsTheModeAndTheChoice) {
    const std::string site = m_folder.Path("site");
    std::filesystem::create_directories(site);
    const std::string command = site + "/~~ROOT_CMD~~";
    for (int mode : {1, 2, 3, 4, 5, 6}) {
        CPellamData data(mode, "", "", nullptr);
        data.m_account.SetSiteName("mysite");
        const std::string accountFolder = ToNativePath(data.m_account.GetAccountFolder());
        std::filesystem::create_directories(accountFolder);
        // Written anew for each mode, so its absence after the call can only be the call's doing.
        WriteTextFile(accountFolder + "/_a_c_c_t.fin", "sent");
        const bool served = mode == 4 || mode == 5;
        // With FALSE, modes 4 and 5 write the command file and remove the account's .fin file; the
        // other modes do neither.
        UpdateRootCommandFile(&data, Program(site), FALSE);
        EXPECT_EQ(std::filesystem::exists(command), served) << mode;
        EXPECT_EQ(std::filesystem::exists(accountFolder + "/_a_c_c_t.fin"), !served) << mode;
        // With TRUE no command file may remain. This also clears the shared site folder for the
        // next mode.
        UpdateRootCommandFile(&data, Program(site), TRUE);
        EXPECT_FALSE(std::filesystem::exists(command)) << mode;
        // The modes that are not served leave the file in place; where it is already gone, remove
        // simply returns false.
        std::filesystem::remove(accountFolder + "/_a_c_c_t.fin");
    }
}

TEST_F(WizardHelpersTest, RootCommandFileIsNeverWrittenThroughALink) {
    const std::string site = m_folder.Path("site");
    std::filesystem::create_directories(site);
    const std::string victim = Made("victim.txt");
    std::filesystem::create_symlink(victim, site + "/~~ROOT_CMD~~");
    // The command file's name is a link here, so following it would overwrite the victim. The call
    // must fail, and the victim must keep the "x" that Made wrote.
    EXPECT_FALSE(WriteRootCommandFile(Program(site)));
    EXPECT_EQ(ReadTextFile(victim), "x");
}

} // namespace
