/*
 * Checks the publish profiles that belong to accounts of the hosting wizard, with a fake wizard
 * library in place of the real one. The tests of the profile table write a profile file and store
 * accounts, then call ReadProfiles, which merges both into the table that Find searches. The
 * address test works on profiles alone and changes settings between calls. The trial tests run
 * BeginTrialPublish and EndTrialPublish as a pair around a temporary folder below previewDir, and
 * compare the profile's path, flags and destination before, during and after.
 */
#include "model/core/FolderGlobals.h"
#include "platform/base/NativePath.h"
#include "platform/system/Profile.h"
#include "publish/ExportProfiles.h"
#include "publish/PublishTestSupport.h"
#include "support/FakeWizardFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class HostingProfilesTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        // Build::nine is the build that makes hosting available here; a test that needs hosting to
        // be missing puts Build::eight in its place.
        m_wizard = std::make_unique<FakeWizard>(m_folder->Path(), FakeWizard::Build::nine);
        // SiteFolder expects the folders of account-made profiles below personalDir, and the trial
        // folder is expected below previewDir. Only preview is created here.
        FolderGlobals().personalDir = FromNativePath(m_folder->Path("projects/"));
        FolderGlobals().previewDir = FromNativePath(m_folder->Path("preview/"));
        std::filesystem::create_directories(m_folder->Path("preview"));
        // The probe asks GetSendra() each time it is called, so it also answers for a wizard that
        // a test swaps in after SetUp.
        InstallHostingWizardProbe([] { return GetSendra().IsAvailable(); });
    }
    // The fake was built on the path of m_folder, so it is destroyed before the base class ends
    // the test's surroundings.
    void TearDown() override {
        m_wizard.reset();
        PublishTest::TearDown();
    }
    // Returns the first match from index 0 up, so of two profiles named "gone" the lower one is
    // found. Null means no such profile, which the tests use to prove a removal.
    CQELExportProfiles* Find(const char* name) {
        for (int index = 0; index < CQELExportProfiles::GetCount(); ++index)
            if (CQELExportProfiles::GetAt(index)->name == name)
                return CQELExportProfiles::GetAt(index);
        return nullptr;
    }
    // The path a profile gets when it is made from an account and has none stored: "newsite" gives
    // projects/Mysite/newsite, with no slash at the end.
    std::string SiteFolder(const char* name) const {
        return m_folder->Path("projects/Mysite/") + name;
    }
    std::unique_ptr<FakeWizard> m_wizard;
};

// The file's four profiles lose the second "gone" and gain newsite, freesite and nopassword, which
// makes 4 - 1 + 3 = 6.
TEST_F(HostingProfilesTest, ProfilesFollowTheStoredAccountsAtEveryRead) {
    // The section of "kept" carries a port, a timeout and an SSL choice that differ from the
    // expected ones, so the cases below show which values the read replaces. Of these lines its
    // path must survive.
    WriteProfileFile("[Status]\nversion=102\ncount=4\n"
                     "[Profile 0]\nname=gone\ntype=1\ndestination=4\n"
                     "[Profile 1]\nname=Plain\ntype=0\ndestination=1\npath=/plain\n"
                     "[Profile 2]\nname=gone\ntype=1\ndestination=4\n"
                     "[Profile 3]\nname=kept\ntype=1\ndestination=4\npath=/kept/folder\n"
                     "flags=524288\nport=99\nftptimeout=5\nsslchoice=3\n");
    // The second argument tells a free account from a paid one. The password is stored as
    // "kept-pw" and expected in the profile as "plain-kept-pw", so a value copied over unread
    // would fail.
    StoreHostingAccount("kept", false, "kept-pw", "ftp.kept", "2121");
    StoreHostingAccount("newsite", false, "new-pw", "ftp.new", "21");
    StoreHostingAccount("freesite", true, "free-pw", "ftp.free", "21");
    StoreHostingAccount("bad.name", false, "pw");
    StoreHostingAccount("nopassword", false, "", "ftp.none");
    ASSERT_TRUE(FakeWizard::Connect());
    ReadProfiles();

    // Profile 0 is never removed; the other "gone" went with its account.
    ASSERT_EQ(CQELExportProfiles::GetCount(), 6);
    // An account with an empty password still gives a profile, and the password stays empty,
    // without the "plain-" that the others show.
    ASSERT_NE(Find("nopassword"), nullptr);
    EXPECT_EQ(Find("nopassword")->password, "");
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->name, "gone");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->name, "Plain");
    // The account's name has a dot in it, and no profile is made for it.
    EXPECT_EQ(Find("bad.name"), nullptr);

    const struct {
        const char* name;
        int type;
        int destination;
        std::string path;
        const char* address;
        const char* ftpurl;
        const char* user;
        const char* password;
        int port;
        const char* ftpdir;
        // Set on the profiles that the read made itself; "kept" was already in the file and must
        // not carry the bit.
        DWORD fromAccount;
    } cases[] = {
        {"kept", kProfileTypePaidHosting, kDestinationHosting, "/kept/folder", "ftp.kept",
         "ftp.kept", "user-kept", "plain-kept-pw", 2121, "/root/pub", 0},
        {"newsite", kProfileTypePaidHosting, kDestinationHosting, SiteFolder("newsite"), "ftp.new",
         "ftp.new", "user-newsite", "plain-new-pw", 21, "/root/pub",
         kProfileFlagFromHostingAccount},
        {"freesite", kProfileTypeFreeHosting, kDestinationHosting, SiteFolder("freesite"), "",
         "ftp.free", "", "plain-free-pw", 0, "", kProfileFlagFromHostingAccount},
    };
    // A free account hands over only its FTP host and password: address, user and ftpdir stay
    // empty, and the port is 0 although 21 was stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CQELExportProfiles* profile = Find(c.name);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->type, c.type);
        EXPECT_EQ(profile->destination, c.destination);
        EXPECT_EQ(std::string(profile->path), c.path);
        EXPECT_EQ(profile->address, c.address);
        EXPECT_EQ(profile->ftpurl, c.ftpurl);
        EXPECT_EQ(profile->user, c.user);
        EXPECT_EQ(profile->password, c.password);
        EXPECT_EQ(profile->port, c.port);
        EXPECT_EQ(profile->ftpdir, c.ftpdir);
        EXPECT_EQ(profile->flags & kProfileFlagFromHostingAccount, c.fromAccount);
        EXPECT_EQ(profile->flags & (kProfileFlagAnonymous | kProfileFlagSavePassword), 0u);
        // These three hold for every case, so for "kept" the stored timeout of 5 becomes 30 and
        // the stored SSL choice of 3 becomes 0.
        EXPECT_EQ(profile->ftppasv, 1);
        EXPECT_EQ(profile->sslchoice, 0);
        EXPECT_EQ(profile->ftptimeout, 30);
    }
    CString shown;
    Find("kept")->GetDisplayName(shown);
    EXPECT_EQ(shown, "kept (Zivir)");
    Find("freesite")->GetDisplayName(shown);
    EXPECT_EQ(shown, "freesite (Zivir - free)");
    Find("Plain")->GetDisplayName(shown);
    EXPECT_EQ(shown, "Plain");

    // An account deleted in the wizard goes at the next read.
    SHDeleteKey(HKEY_CURRENT_USER, (std::string(kHostingAccountsKey) + "newsite").c_str());
    ReadProfiles();
    EXPECT_EQ(Find("newsite"), nullptr);
    EXPECT_NE(Find("kept"), nullptr);
}

TEST_F(HostingProfilesTest, WithoutTheLibraryNothingFollowsTheAccounts) {
    // The assignment builds the new fake before it destroys the old one, so the first one's
    // destructor runs while the second already exists.
    m_wizard = std::make_unique<FakeWizard>(m_folder->Path(), FakeWizard::Build::eight);
    WriteProfileFile("[Status]\nversion=102\ncount=2\n"
                     "[Profile 0]\nname=Plain\n[Profile 1]\nname=gone\ntype=1\ndestination=4\n");
    StoreHostingAccount("newsite", false, "pw");
    ReadProfiles();
    // Two profiles in, two out: "newsite" adds none, and "gone" stays though it has no account.
    // Its stored destination 4 is read as kDestinationDisk.
    ASSERT_EQ(CQELExportProfiles::GetCount(), 2);
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->name, "gone");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->destination, kDestinationDisk);
}

TEST_F(HostingProfilesTest, SiteAddressesOfBothAccountTypes) {
    CQELExportProfiles paid;
    paid.name = "mysite";
    paid.type = kProfileTypePaidHosting;
    CQELExportProfiles free;
    free.name = "trysite";
    free.type = kProfileTypeFreeHosting;
    CQELExportProfiles plain;
    plain.name = "disk";
    // The marker text shows that a refused call leaves the caller's string alone.
    CString url = "unchanged";
    EXPECT_FALSE(plain.GetHostingSiteUrl(url));
    EXPECT_EQ(url, "unchanged");
    ASSERT_TRUE(paid.GetHostingSiteUrl(url));
    // A paid site is a host of its own with a slash at the end; a free site is a path on a shared
    // host, without one.
    EXPECT_EQ(url, "http://mysite.zivir.example/");
    ASSERT_TRUE(free.GetHostingSiteUrl(url));
    EXPECT_EQ(url, "http://free.zivir.example/trysite");
    // The partner's addresses are settings.
    WriteProfileString("Hosting", "SiteDomain", "sites.test");
    // The same two profile objects are asked again after this, so the settings must be read at
    // each call and not kept from the first.
    WriteProfileString("Hosting", "FreeSiteHost", "try.test");
    ASSERT_TRUE(paid.GetHostingSiteUrl(url));
    EXPECT_EQ(url, "http://mysite.sites.test/");
    ASSERT_TRUE(free.GetHostingSiteUrl(url));
    EXPECT_EQ(url, "http://try.test/trysite");
    // A name that is no host label leads nowhere.
    paid.name = "my.site/x";
    // The last successful call left an address in the string, so the marker is set again before
    // the refusal is tested.
    url = "unchanged";
    EXPECT_FALSE(paid.GetHostingSiteUrl(url));
    EXPECT_EQ(url, "unchanged");
}

TEST_F(HostingProfilesTest, TrialRunGathersIntoAFreshFolderAndRestoresTheProfile) {
    // In the first row the run's flags are replaced by kProfileGatherAll alone. In the second that
    // flag is already set and nothing changes, kProfileCopyMarked included. Ending the run takes
    // the trial bit out of a combined destination, but a destination that is only the trial bit
    // keeps it.
    const struct {
        int destination;
        DWORD flags;
        DWORD runFlags;
        int destinationAfter;
    } cases[] = {
        {kDestinationHostingTrial, 0x10000 | kProfileCopyMarked, kProfileGatherAll,
         kDestinationHostingTrial},
        {kDestinationHostingTrial | kDestinationHosting, kProfileGatherAll | kProfileCopyMarked,
         kProfileGatherAll | kProfileCopyMarked, kDestinationHosting},
    };
    // Kept without a slash for the file checks; the profile and the caller get the same path with
    // one.
    const std::string trial = m_folder->Path("preview/~XuTempNexloPub~");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        CQELExportProfiles::DeleteAll();
        auto* profile = new CQELExportProfiles();
        profile->name = "trysite";
        profile->type = kProfileTypeFreeHosting;
        profile->destination = c.destination;
        profile->flags = c.flags;
        profile->path = "/own/folder";
        // A stale trial folder goes, with whatever it held.
        std::filesystem::create_directories(trial + "/old");
        WriteTextFile(trial + "/old/page.htm", "old");
        CString folder;
        ASSERT_TRUE(profile->BeginTrialPublish(folder));
        EXPECT_EQ(std::string(folder), trial + "/");
        EXPECT_EQ(std::string(profile->path), trial + "/");
        EXPECT_EQ(profile->flags, c.runFlags);
        EXPECT_TRUE(std::filesystem::is_directory(trial));
        EXPECT_FALSE(std::filesystem::exists(trial + "/old"));
        // Leaves a file behind as a run would, so that ending it has to remove a folder that is
        // not empty.
        WriteTextFile(trial + "/index.htm", "new");

        EXPECT_TRUE(profile->EndTrialPublish());
        EXPECT_FALSE(std::filesystem::exists(trial));
        EXPECT_EQ(profile->flags, c.flags);
        EXPECT_EQ(profile->destination, c.destinationAfter);
        EXPECT_EQ(profile->path, "/own/folder");
        // An empty savedPath shows that nothing of the run is left over for the next one to
        // restore.
        EXPECT_EQ(profile->savedPath, "");
    }
}

// Both places where a link can sit are tried: the trial folder's own name before the run, and an
// entry inside the folder at its end. If either removal followed the link, keep.txt would be gone.
TEST_F(HostingProfilesTest, TrialFolderLinksAreRemovedNotFollowed) {
    auto* profile = new CQELExportProfiles();
    profile->destination = kDestinationHostingTrial;
    const std::string outside = m_folder->Path("outside");
    std::filesystem::create_directories(outside);
    WriteTextFile(outside + "/keep.txt", "keep");
    std::filesystem::create_directory_symlink(outside, m_folder->Path("preview/~XuTempNexloPub~"));
    CString folder;
    ASSERT_TRUE(profile->BeginTrialPublish(folder));
    EXPECT_FALSE(std::filesystem::is_symlink(m_folder->Path("preview/~XuTempNexloPub~")));
    std::filesystem::create_symlink(outside, m_folder->Path("preview/~XuTempNexloPub~/link"));
    EXPECT_TRUE(profile->EndTrialPublish());
    EXPECT_TRUE(std::filesystem::exists(outside + "/keep.txt"));
}

TEST_F(HostingProfilesTest, TrialFolderThatCannotBeMadeStopsTheRun) {
    auto* profile = new CQELExportProfiles();
    profile->destination = kDestinationHostingTrial;
    profile->flags = kProfileCopyMarked;
    profile->path = "/own";
    // The parent named here is a regular file, so no folder can be made below it. The failed start
    // must leave the caller's folder, the path and the flags as they were.
    FolderGlobals().previewDir = FromNativePath(m_folder->Path("file/"));
    WriteTextFile(m_folder->Path("file"), "not a folder");
    CString folder = "given";
    EXPECT_FALSE(profile->BeginTrialPublish(folder));
    EXPECT_EQ(folder, "given");
    EXPECT_EQ(profile->path, "/own");
    EXPECT_EQ(profile->flags, kProfileCopyMarked);
    // Without the trial bit there is nothing to prepare.
    profile->destination = kDestinationHosting;
    EXPECT_TRUE(profile->BeginTrialPublish(folder));
    EXPECT_TRUE(profile->EndTrialPublish());
    EXPECT_EQ(profile->path, "/own");
}

} // namespace
