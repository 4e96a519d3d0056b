/*
 * Checks the table of export profiles together with the INI file it is read from and saved to. A
 * profile enters a static table when it is constructed and leaves it when deleted, so the tests
 * use a bare new and then reach profiles by index. ReadProfiles refills that table from
 * ProfileFile(), correcting values on the way, and SaveProfiles writes the table back. Tests
 * either write file text and look at the table, or fill the table and look at the file through
 * Value and Sections. Profiles are fetched again with GetAt after a read, because the read
 * replaces the table's contents.
 */
#include "publish/ExportProfiles.h"

#include "platform/base/IniFile.h"
#include "publish/PublishTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using ExportProfilesTest = PublishTest;

// The default text "<missing>" tells an absent key from one stored with an empty value, a
// difference the password checks depend on.
std::string Value(const std::string& file, const char* section, const char* key) {
    char buffer[2048];
    GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// With a null section the call returns all section names, each ended by a NUL, and the length
// covers those NULs. Turning them into bars makes the list comparable as one string, such as
// "Status|Profile 0|", with a bar after the last name too.
std::string Sections(const std::string& file) {
    char buffer[4096];
    DWORD length =
        GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    std::string names(buffer, length);
    for (char& ch : names)
        ch = ch == '\0' ? '|' : ch;
    return names;
}

// A file that cannot be examined gives 0, so a check for 0600 also fails when the file is missing.
unsigned ModeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

std::string ProfileSections(int count) {
    std::string text;
    for (int n = 0; n < count; ++n)
        text += "[Profile " + std::to_string(n) + "]\nname=P" + std::to_string(n) + "\n";
    return text;
}

// The stored count is used as it is up to 109; from 110 on it falls back to 99, so 109 gives 109
// profiles but 110 gives only 99. A count below 1, one that is not a number, or no file at all
// leaves a single profile named Preview, so the table is not empty after a read. The file holds
// 120 sections in each case that has a file, which means the result comes from the count and not
// from the sections present.
TEST_F(ExportProfilesTest, CountOfTheFileIsKeptWithinTheReadersLimit) {
    struct Case {
        const char* status; // null: no file at all
        int expected;
        const char* lastName;
    } cases[] = {
        {"version=102\ncount=120\n", 99, "P98"},
        {"version=102\ncount=105\n", 105, "P104"},
        {"version=102\ncount=109\n", 109, "P108"},
        {"version=102\ncount=110\n", 99, "P98"},
        {"version=102\ncount=-3\n", 1, "Preview"},
        {"version=102\ncount=0\n", 1, "Preview"},
        {"count=junk\n", 1, "Preview"},
        {nullptr, 1, "Preview"},
    };
    for (const Case& c : cases) {
        // The file of the round before must go, or the case without a file would read it.
        std::filesystem::remove(ProfileFile());
        if (c.status)
            WriteProfileFile(std::string("[Status]\n") + c.status + ProfileSections(120));
        // The read reports success even when there is no file.
        EXPECT_EQ(ReadProfiles(), 1);
        ASSERT_EQ(CQELExportProfiles::GetCount(), c.expected) << (c.status ? c.status : "none");
        const CQELExportProfiles& last = *CQELExportProfiles::GetAt(c.expected - 1);
        EXPECT_EQ(last.name, c.lastName);
        if (CString(c.lastName) == "Preview") {
            EXPECT_EQ(last.destination, 0);
        }
        // A profile's tableIndex must equal its position, here for the whole table and not just
        // its end.
        for (int n = 0; n < c.expected; ++n)
            EXPECT_EQ(CQELExportProfiles::GetAt(n)->tableIndex, n);
    }
}

// Below version 101 the sub-folders stay empty, even when SubDirCode is stored. In version 101 the
// SubDirCode key supplies the SubDirFile folder, with "code" when it is absent. From version 102
// SubDirCode no longer does so: "bin" is stored there, yet SubDirFile reads as empty. The image
// and css defaults apply from 101 on.
TEST_F(ExportProfilesTest, SubFolderDefaultsFollowTheFilesVersion) {
    struct Case {
        const char* version;
        const char* code;          // SubDirCode stored, or null
        const char* expectedFile;  // SubDirFile read
        const char* expectedImage; // SubDirSprite read
        const char* expectedCss;   // SubDirCSSFile read
    } cases[] = {
        {"version=100\n", "bin", "", "", ""},
        {"", nullptr, "", "", ""}, // no version: as 100
        {"version=101\n", "bin", "bin", "image", "css"},
        {"version=101\n", nullptr, "code", "image", "css"},
        {"version=102\n", "bin", "", "image", "css"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Status]\ncount=1\n") + c.version + "[Profile 0]\nname=A\n";
        if (c.code)
            text += std::string("SubDirCode=") + c.code + "\n";
        WriteProfileFile(text);
        ReadProfiles();
        const CQELExportProfiles& profile = *CQELExportProfiles::GetAt(0);
        const std::string label = std::string(c.version) + (c.code ? c.code : "-");
        EXPECT_EQ(profile.subDirectories[kSubDirFile], c.expectedFile) << label;
        EXPECT_EQ(profile.subDirectories[kSubDirSprite], c.expectedImage) << label;
        EXPECT_EQ(profile.subDirectories[kSubDirCSSFile], c.expectedCss) << label;
    }
}

TEST_F(ExportProfilesTest, FieldRulesOfTheReader) {
    WriteProfileFile("[Status]\nversion=102\ncount=6\n"
                     "[Profile 0]\nname=\naddress=FTP://Example.org\nsslchoice=1\n"
                     "AsciiXFerList=.HTM;.Txt;\nflags=524288\n"
                     "[Profile 1]\nname=Two\ntype=0\ndestination=6\naddress=ftp.example.org\n"
                     "[Profile 2]\nname=Paid\ntype=1\ndestination=8\n"
                     "[Profile 3]\nname=PaidFtp\ntype=1\ndestination=2\nsslchoice=3\n"
                     "[Profile 4]\nname=Free\ntype=2\ndestination=4\n"
                     "[Profile 5]\nname=Ports\nport=2121\nretry=x\nftptimeout=\n");
    ReadProfiles();
    ASSERT_EQ(CQELExportProfiles::GetCount(), 6);
    const CQELExportProfiles& first = *CQELExportProfiles::GetAt(0);
    EXPECT_EQ(first.name, "Profile 0");
    EXPECT_EQ(first.address, "Example.org");
    // The stored 1 is already turned into 2 in memory by the read; the 3 of profile 3 stays.
    EXPECT_EQ(first.sslchoice, 2);
    EXPECT_EQ(first.AsciiXFerList, ".htm;.txt;");
    // 524288 is 0x80000, the bit that allows the password to be saved.
    EXPECT_EQ(first.flags, kProfileFlagSavePassword);
    // Keys missing from the section take their defaults: passive mode on, port 21 and no user.
    EXPECT_EQ(first.ftppasv, 1);
    EXPECT_EQ(first.port, 21);
    EXPECT_EQ(first.user, "");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->destination, kDestinationDisk);
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->address, "ftp.example.org");
    // Without the wizard library a paid account cannot publish to hosting.
    EXPECT_EQ(CQELExportProfiles::GetAt(2)->destination, kDestinationDisk);
    EXPECT_EQ(CQELExportProfiles::GetAt(3)->destination, kDestinationFTP);
    EXPECT_EQ(CQELExportProfiles::GetAt(3)->sslchoice, 3);
    // A free account keeps its hosting destination without the wizard library; only the paid one
    // is sent to disk.
    EXPECT_EQ(CQELExportProfiles::GetAt(4)->destination, kDestinationHosting);
    const CQELExportProfiles& ports = *CQELExportProfiles::GetAt(5);
    EXPECT_EQ(ports.port, 2121);
    EXPECT_EQ(ports.retry, 0); // a number that does not parse reads as 0
    // An empty timeout ends up as 30, not as 0.
    EXPECT_EQ(ports.ftptimeout, 30);
    EXPECT_EQ(CQELExportProfiles::GetFreeHostingFlag(), 1);

    // The probe is asked while profiles are being read, so the file has to be read again before
    // the new answer shows.
    InstallHostingWizardProbe([] { return true; });
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(2)->destination, kDestinationHostingTrial);

    // A stored 1 is written back as 2.
    ASSERT_EQ(SaveProfiles(), 1);
    EXPECT_EQ(Value(ProfileFile(), "Profile 0", "sslchoice"), "2");
}

// Names come from a counter that passes over names in use, and an emptied table starts again at
// Profile0.
TEST_F(ExportProfilesTest, NewProfilesTakeTheNextFreeCounterName) {
    auto* first = new CQELExportProfiles();
    auto* second = new CQELExportProfiles();
    EXPECT_EQ(first->name, "Profile0");
    EXPECT_EQ(second->name, "Profile1");
    CQELExportProfiles::DeleteAll();
    first = new CQELExportProfiles();
    EXPECT_EQ(first->name, "Profile0");
    // Renaming leaves Profile0 unused, but it is not given out again. Profile1 is now taken, so
    // the next profile becomes Profile2.
    first->name = "Profile1";
    second = new CQELExportProfiles();
    EXPECT_EQ(second->name, "Profile2");
    // Defaults of a new profile.
    EXPECT_EQ(second->flags, 0x1000u);
    EXPECT_EQ(second->port, 21);
    EXPECT_EQ(second->sslchoice, 0);
    EXPECT_EQ(second->user, kPlaceholderUser);
    EXPECT_EQ(second->path, " ");
    EXPECT_EQ(second->subDirectories[kSubDirScriptFile], "script");
    EXPECT_EQ(second->validMark, CQELExportProfiles::kValidMark);
}

// Deleting the middle one of three closes the gap: c moves from index 2 to 1, and index 2 then
// answers null. Deleting the profile being published also clears the publishing pointer, which
// would otherwise dangle.
TEST_F(ExportProfilesTest, DeletingAProfileMovesTheLaterOnesDown) {
    auto* a = new CQELExportProfiles();
    auto* b = new CQELExportProfiles();
    auto* c = new CQELExportProfiles();
    CQELExportProfiles::SetPublishing(b);
    delete b;
    EXPECT_EQ(CQELExportProfiles::GetPublishing(), nullptr);
    ASSERT_EQ(CQELExportProfiles::GetCount(), 2);
    EXPECT_EQ(CQELExportProfiles::GetAt(0), a);
    EXPECT_EQ(CQELExportProfiles::GetAt(1), c);
    EXPECT_EQ(c->tableIndex, 1);
    EXPECT_EQ(CQELExportProfiles::GetAt(2), nullptr);
    // Constructing any profile ends a publishing state.
    CQELExportProfiles::SetPublishing(a);
    new CQELExportProfiles();
    EXPECT_EQ(CQELExportProfiles::GetPublishing(), nullptr);
    // The name was fixed at construction and does not follow the index, so c is still Profile2
    // although it now sits at index 1.
    EXPECT_EQ(FindExportProfile("Profile2"), c);
    // An unknown name gives the last of the three profiles, not null. Callers cannot take a result
    // as proof that the name exists; null comes back once the table is empty.
    EXPECT_EQ(FindExportProfile("nobody"), CQELExportProfiles::GetAt(2));
    CQELExportProfiles::DeleteAll();
    EXPECT_EQ(FindExportProfile("Profile0"), nullptr);
}

// The save-password flag decides whether a password reaches the file at all. With it the value is
// written sealed, and without it the key is still written but left empty.
TEST_F(ExportProfilesTest, SavedPasswordIsProtectedAndReadsBack) {
    auto* saved = new CQELExportProfiles();
    saved->password = "s3cret=\"x\"";
    saved->flags |= kProfileFlagSavePassword;
    auto* unsaved = new CQELExportProfiles();
    unsaved->password = "forget me";
    ASSERT_EQ(SaveProfiles(), 1);

    const std::string text = ReadTextFile(ProfileFile());
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("forget me"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // value begins with the marker of a sealed secret.
    EXPECT_EQ(Value(ProfileFile(), "Profile 0", "password").rfind("P1:", 0), 0u);
    EXPECT_EQ(Value(ProfileFile(), "Profile 1", "password"), "");
    EXPECT_EQ(ModeOf(ProfileFile()), 0600u);

    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->password, "s3cret=\"x\"");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->password, "");
}

// Reading is enough to convert an older file: a password found in plain text is used, then the
// file is written again with the sealed form and mode 0600. The second read shows that the sealed
// form opens.
TEST_F(ExportProfilesTest, ReadablePasswordOfAnOlderFileIsUsedAndRewrittenProtected) {
    WriteProfileFile("[Status]\nversion=102\ncount=1\n"
                     "[Profile 0]\nname=Old\nflags=524288\npassword=hunter2\n");
    // Starting from 0644 shows that the rewrite narrows the mode.
    std::filesystem::permissions(ProfileFile(), std::filesystem::perms(0644));
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->password, "hunter2");
    EXPECT_EQ(ReadTextFile(ProfileFile()).find("hunter2"), std::string::npos);
    EXPECT_EQ(ModeOf(ProfileFile()), 0600u);
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->password, "hunter2");

    // An automated run reads the old password but leaves the file alone.
    WriteProfileFile("[Status]\nversion=102\ncount=1\n"
                     "[Profile 0]\nname=Old\nflags=524288\npassword=hunter2\n");
    // The switch must be set before the read, because it is the read that would rewrite the file.
    SetAutomatedPublishRun(true);
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->password, "hunter2");
    EXPECT_NE(ReadTextFile(ProfileFile()).find("hunter2"), std::string::npos);
}

// One value is base64 that this user's key did not seal, the other is not base64 at all. Both must
// read as empty; passing the raw text on would send it to a server as the password.
TEST_F(ExportProfilesTest, ForeignProtectedPasswordReadsAsEmpty) {
    WriteProfileFile(
        "[Status]\nversion=102\ncount=2\n"
        "[Profile 0]\nname=A\nflags=524288\npassword=P1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
        "[Profile 1]\nname=B\nflags=524288\npassword=P1:%%%\n");
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->password, "");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->password, "");
}

// Saving renumbers the remaining profiles without gaps, so P2 moves from section 2 to section 1.
// Old sections whose names start with "Profile " are dropped even when the rest is no regular
// index, like "07" or "x", so no stale password stays behind. Unrelated sections such as Other
// survive.
TEST_F(ExportProfilesTest, SaveWritesTheWholeFileAndDropsDeletedProfiles) {
    WriteProfileFile("; kept comment\n[Status]\nversion=102\ncount=4\n" + ProfileSections(4) +
                     "[Profile 07]\npassword=old\n[Profile x]\npassword=old\n"
                     "[Other]\nkept=1\n");
    ReadProfiles();
    ASSERT_EQ(CQELExportProfiles::GetCount(), 4);
    // The higher index goes first. After deleting index 1 the table would have three entries, and
    // GetAt(3) would be null.
    delete CQELExportProfiles::GetAt(3);
    delete CQELExportProfiles::GetAt(1);
    ASSERT_EQ(SaveProfiles(), 1);
    EXPECT_EQ(Sections(ProfileFile()), "Status|Profile 0|Profile 1|Other|");
    EXPECT_EQ(Value(ProfileFile(), "Status", "count"), "2");
    EXPECT_EQ(Value(ProfileFile(), "Status", "version"), "102");
    EXPECT_EQ(Value(ProfileFile(), "Profile 1", "name"), "P2");
    EXPECT_EQ(Value(ProfileFile(), "Other", "kept"), "1");
    EXPECT_EQ(ModeOf(ProfileFile()), 0600u);
    // Nothing beside the file: the write went through one temporary.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        entries += entry.path().filename() == "duvuri.ini" ? 0 : 1;
    EXPECT_EQ(entries, 0);
}

// Comparing all key names as one string catches a missing, an added and a misplaced key alike.
TEST_F(ExportProfilesTest, SectionHoldsTheKeysInTheFilesOrder) {
    auto* profile = new CQELExportProfiles();
    // Only the top bit is set, so writing the flags as a signed number would give -2147483648.
    profile->flags = 0x80000000;
    ASSERT_EQ(SaveProfiles(), 1);
    char buffer[4096];
    DWORD length =
        GetPrivateProfileSection("Profile 0", buffer, sizeof buffer, ProfileFile().c_str());
    std::string keys;
    // The buffer holds NUL-terminated "key=value" lines. Each step jumps past one line and its
    // NUL, and strcspn keeps the part before the equals sign.
    for (const char* line = buffer; line < buffer + length && *line; line += strlen(line) + 1)
        keys += std::string(line, strcspn(line, "=")) + " ";
    EXPECT_EQ(keys, "name type address destination user password path flags port retry ftpdir "
                    "ftpurl ftppasv showadvanced ftpcwd sslchoice ftptimeout AsciiXFerList "
                    "SubDirSprite SubDirText SubDirGeo SubDirGroup SubDirSound SubDirVideo "
                    "SubDirCode SubDirFile SubDirPlugin SubDirSVG SubDirSWF SubDirOther SubDirRoot "
                    "SubDirCSSFile SubDirScriptFile ");
    // Numbers in decimal, flags too, read back as the same bits.
    EXPECT_EQ(Value(ProfileFile(), "Profile 0", "flags"), "2147483648");
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->flags, 0x80000000u);
}

// SaveProfiles returns 0 both when it is skipped and when it fails, so the return value alone
// cannot tell them apart. An automated run stays silent, while a failed write asks the user
// interface to show one message that names the file.
TEST_F(ExportProfilesTest, SaveIsSkippedOrReportedWhenItCannotWrite) {
    new CQELExportProfiles();
    SetAutomatedPublishRun(true);
    EXPECT_EQ(SaveProfiles(), 0);
    EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
    EXPECT_TRUE(m_ui->Questions().empty());
    SetAutomatedPublishRun(false);

    // A folder where the file should be: the file cannot be replaced.
    std::filesystem::create_directories(ProfileFile());
    EXPECT_EQ(SaveProfiles(), 0);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_NE(std::string(m_ui->Questions()[0].text).find("Unable to save the Publishing Profile"),
              std::string::npos);
    EXPECT_NE(std::string(m_ui->Questions()[0].text).find("'duvuri.ini'"), std::string::npos);
    // And read, it gives the preview profile.
    ReadProfiles();
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->name, "Preview");
}

// Broken text must not stop the profiles after it from being read. The address of 5000 letters is
// cut to one less than the buffer size, which leaves room for the closing NUL.
TEST_F(ExportProfilesTest, DamagedFileReadsAsFarAsItGoes) {
    std::string garbage =
        "\x01\x02[Status\ncount=2\n[Status]\ncount=2\n\0\xff\xfe[Profile 0]\nname";
    garbage +=
        std::string(1, '\0') + "=x\n[Profile 1]\nname=Ok\naddress=" + std::string(5000, 'a') + "\n";
    WriteProfileFile(garbage);
    ReadProfiles();
    ASSERT_EQ(CQELExportProfiles::GetCount(), 2);
    // A profile whose name cannot be read still counts and is named after its section.
    EXPECT_EQ(CQELExportProfiles::GetAt(0)->name, "Profile 0");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->name, "Ok");
    // Values are read into buffers of the path's size.
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->address.GetLength(), CQELExportProfiles::kPathSize - 1);
}

// Runs each output kind through the profile's own folders and through the fixed defaults. Several
// kinds can share a folder, as 2 and 1024 both use SubDirGeo, and the defaults are coarser: text,
// geometry and group folders all fall back to "geometry". Among these rows the second number
// varies only with 0x20000.
TEST_F(ExportProfilesTest, SubFolderOfEachKind) {
    auto* profile = new CQELExportProfiles();
    // Each folder is set to the name of its own key, so the text that comes back tells which slot
    // was chosen.
    for (int which = 0; which < kSubDirCount; ++which)
        profile->subDirectories[which] = GetSubDirectoryKey(ProfileSubDirectory(which));
    struct Case {
        DWORD kind;
        DWORD subKind;
        BOOL known;
        const char* profileFolder;
        const char* defaultFolder;
    } cases[] = {
        {0, 0, TRUE, "", ""},
        {8, 0, TRUE, "SubDirSprite", "image"},
        {4, 0, TRUE, "SubDirText", "geometry"},
        {2, 0, TRUE, "SubDirGeo", "geometry"},
        {1024, 0, TRUE, "SubDirGeo", "geometry"},
        {128, 0, TRUE, "SubDirGroup", "geometry"},
        {0x4000, 0, TRUE, "SubDirGroup", "geometry"},
        {0x10000, 0, TRUE, "SubDirSound", "media"},
        {0x20000, 0, TRUE, "SubDirFile", ""},
        {0x20000, 1, TRUE, "SubDirPlugin", "code"},
        {0x20000, 2, TRUE, "SubDirRoot", ""},
        {0x20000, 3, TRUE, "SubDirSVG", "media"},
        {0x20000, 4, TRUE, "SubDirPlugin", "code"},
        {0x20000, 6, TRUE, "SubDirSWF", "media"},
        {0x20000, 7, TRUE, "SubDirVideo", "media"},
        {0x20000, 8, TRUE, "SubDirSound", "media"},
        {0x20000, 12, TRUE, "SubDirOther", "media"},
        {0x20000, 13, TRUE, "SubDirCSSFile", "css"},
        {0x20000, 14, TRUE, "SubDirScriptFile", "script"},
        {0x20000, 15, FALSE, "", ""},
        {1, 0, FALSE, "", ""},
        {0x8000, 0, FALSE, "", ""},
    };
    for (const Case& c : cases) {
        // The old text must be overwritten even for an unknown kind, which returns FALSE and
        // leaves an empty folder.
        CString folder = "stale";
        EXPECT_EQ(profile->GetSubDirectory(c.kind, c.subKind, folder), c.known)
            << c.kind << "/" << c.subKind;
        EXPECT_EQ(folder, c.profileFolder) << c.kind << "/" << c.subKind;
        folder = "stale";
        EXPECT_EQ(CQELExportProfiles::GetDefaultSubDirectory(c.kind, c.subKind, folder), c.known);
        EXPECT_EQ(folder, c.defaultFolder) << c.kind << "/" << c.subKind;
    }
}

// CopyFrom makes a profile like its source but sets showadvanced and useEntryDir to 0, whatever
// the source or the target held. A null source leaves the target unchanged.
TEST_F(ExportProfilesTest, CopiesAndPlainCopiesOfHostingAccounts) {
    auto* source = new CQELExportProfiles();
    source->name = "Account";
    source->address = "host";
    source->user = "me";
    source->password = "pw";
    source->showadvanced = 1;
    source->subDirectories[kSubDirCSSFile] = "styles";
    auto* copy = new CQELExportProfiles();
    copy->useEntryDir = 1;
    copy->CopyFrom(source);
    EXPECT_EQ(copy->name, "Account");
    EXPECT_EQ(copy->showadvanced, 0);
    EXPECT_EQ(copy->useEntryDir, 0);
    EXPECT_EQ(copy->subDirectories[kSubDirCSSFile], "styles");
    copy->CopyFrom(nullptr);
    EXPECT_EQ(copy->name, "Account");

    // A plain source keeps its destination and path. Either hosting type takes the given path
    // instead, and its hosting destination 4 is replaced: by FTP for a paid account, by disk for a
    // free one. A paid account with destination 1 keeps it.
    struct Case {
        int type;
        int destination;
        int expectedDestination;
        const char* expectedPath;
        const char* expectedUser;
    } cases[] = {
        {kProfileTypePlain, 6, 6, "/src/", "me"},
        {kProfileTypePaidHosting, 4, kDestinationFTP, "/sites/", "me"},
        {kProfileTypePaidHosting, 1, 1, "/sites/", "me"},
        {kProfileTypeFreeHosting, 4, kDestinationDisk, "/sites/", kPlaceholderUser},
    };
    for (const Case& c : cases) {
        source->type = c.type;
        source->destination = c.destination;
        source->path = "/src/";
        auto* plain = new CQELExportProfiles();
        plain->CopyAsPlainProfile(source, "/sites/");
        EXPECT_EQ(plain->type, c.type == kProfileTypePlain ? kProfileTypePlain : 0) << c.type;
        EXPECT_EQ(plain->destination, c.expectedDestination) << c.type;
        EXPECT_EQ(plain->path, c.expectedPath) << c.type;
        EXPECT_EQ(plain->user, c.expectedUser) << c.type;
        // A free account's login is not carried over: the password is emptied and the user becomes
        // the placeholder.
        EXPECT_EQ(plain->password, c.type == kProfileTypeFreeHosting ? "" : "pw") << c.type;
    }
}

// A supplied file is installed with its unusable paths replaced. Profile 0 names an existing
// folder and keeps it; profile 1 names a missing folder and profile 2 has no path, so both get
// "/publish/". Profile 3 lies beyond the count of 3 and is left as it was.
TEST_F(ExportProfilesTest, SuppliedFileGetsUsableFoldersAndStaysPrivate) {
    const std::string existing = m_folder->Path("site");
    std::filesystem::create_directories(existing);
    const std::string source = m_folder->Path("supplied.ini");
    WriteTextFile(source, "[Status]\nversion=102\ncount=3\n[Profile 0]\npath=" + existing +
                              "\n[Profile 1]\npath=/no/such/folder\n[Profile 2]\nname=nopath\n"
                              "[Profile 3]\npath=/beyond/the/count\n");
    // The source is read-only for everyone, so the 0600 of the installed file cannot have been
    // copied from it.
    std::filesystem::permissions(source, std::filesystem::perms(0444));
    std::filesystem::create_directories(DataFolder());
    ASSERT_EQ(InstallExportProfilesFile(source.c_str(), ProfileFile().c_str(), TRUE, "/publish/"),
              1);
    EXPECT_EQ(Value(ProfileFile(), "Profile 0", "path"), existing);
    EXPECT_EQ(Value(ProfileFile(), "Profile 1", "path"), "/publish/");
    EXPECT_EQ(Value(ProfileFile(), "Profile 2", "path"), "/publish/");
    EXPECT_EQ(Value(ProfileFile(), "Profile 3", "path"), "/beyond/the/count");
    EXPECT_EQ(ModeOf(ProfileFile()), 0600u);
    // The target exists now, and the same call returns 0.
    EXPECT_EQ(InstallExportProfilesFile(source.c_str(), ProfileFile().c_str(), TRUE, "/publish/"),
              0);
}

// The free functions reach the profile table only through the installed services, so the
// installation comes first. The profile's own "styles" is returned for the publishing profile,
// while the default lookup takes no profile and still gives "css".
TEST_F(ExportProfilesTest, ProfileServicesAnswerTheModelsWriters) {
    InstallProfileServices();
    auto* profile = new CQELExportProfiles();
    profile->subDirectories[kSubDirCSSFile] = "styles";
    EXPECT_EQ(GetPublishingProfile(), nullptr);
    CQELExportProfiles::SetPublishing(profile);
    EXPECT_EQ(GetPublishingProfile(), profile);
    CString folder;
    GetProfileSubDirectory(GetPublishingProfile(), kOutputKindMedia, kOutputSubKindCSS, folder);
    EXPECT_EQ(folder, "styles");
    ::GetDefaultSubDirectory(kOutputKindMedia, kOutputSubKindCSS, folder);
    EXPECT_EQ(folder, "css");
}

} // namespace
