// What the preparation packs: the site's new and changed files, the fresh
// map and the delete list, compared with the last completed publish.
#include "hostwizard/SitePackaging.h"
#include "hostwizard/DeflateAhead.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardProgress.h"
#include "hostwizard/WizardSecrets.h"
#include "hostwizard/WizardTestSupport.h"
#include "platform/base/NativePath.h"
#include "support/ProcessRun.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// The progress page: every record it was sent.
class RecordingProgress : public IWizardProgress {
public:
    void SendRequestUpdate(int, const char*) override {}
    int CopyData(const CWizardProgressRecord& record) override {
        records.push_back(record);
        return record.code == cancelCode ? 1 : 0;
    }
    std::vector<CWizardProgressRecord> records;
    DWORD cancelCode = 99;
};

class SitePackagingTest : public WizardTest {
protected:
    SitePackagingTest() {
        ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
        InstallWizardSecrets(nullptr);
        WriteTextFile(DefaultsFile(), "[Domain]\nTotal Domain=1\nDomain0=sites.example.net\n");
        m_data = std::make_unique<CPellamData>(4, "", "", nullptr);
        m_data->m_account.SetSiteName("mysite");
        std::filesystem::create_directories(ToNativePath(m_data->m_account.GetAccountFolder()));
        m_data->m_account.SetSiteFolder(Site().c_str());
        m_data->SetZipPath();
        std::filesystem::create_directories(Site());
    }

    std::string Site() const { return m_folder.Path("site"); }
    std::string AccountFile(const char* name) const {
        return ToNativePath(m_data->m_account.GetAccountFolder()) + "/" + name;
    }
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = Site() + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        WriteTextFile(path, text);
    }
    // Runs the preparation as the progress page does: reset, then scan.
    int Prepare() {
        m_data->m_uploadEverything = FALSE;
        m_data->PrepareFiles(&m_progress);
        return m_data->ScanChanges(&m_progress);
    }
    // The archive's entries, as unzip lists them, after it checked that
    // every entry opens with the archive password.
    std::vector<std::string> Entries() {
        const std::string archive = AccountFile("_a_c_c_t.zip");
        if (!std::filesystem::exists(archive))
            return {};
        const ProcessRun test = RunProcess({"/usr/bin/unzip", "-P", "TipUpRaz!", "-tq", archive});
        EXPECT_EQ(test.status, 0) << test.output;
        // Encrypted: another password opens nothing.
        EXPECT_NE(RunProcess({"/usr/bin/unzip", "-P", "wrong", "-tq", archive}).status, 0);
        const ProcessRun list = RunProcess({"/usr/bin/unzip", "-Z1", archive});
        std::vector<std::string> names;
        std::istringstream lines(list.output);
        for (std::string line; std::getline(lines, line);)
            names.push_back(line);
        std::sort(names.begin(), names.end());
        return names;
    }
    CString Key(const char* relative) const {
        CString key = CString(Site().c_str()) + "\\" + relative;
        key.MakeLower();
        return key;
    }

    std::unique_ptr<CPellamData> m_data;
    RecordingProgress m_progress;
};

TEST_F(SitePackagingTest, EachPublishPacksWhatChangedSinceTheLastCommit) {
    Write("index.htm", "<p>one</p>");
    Write("empty.txt", "");
    Write("sub/page.htm", "sub page");
    Write("_a_c_c_t.ini", "[General]\n"); // the account's own name: never a site file
    using Names = std::vector<std::string>;
    const struct {
        const char* step;
        std::function<void()> change;
        int result;
        Names entries;
        std::string deleted;
    } steps[] = {
        {"first publish", [] {}, 0,
         Names{"_a_c_c_t.del", "_a_c_c_t.tin", "empty.txt", "index.htm", "sub/page.htm"}, ""},
        {"no change", [] {}, PackageResult::nothingToSend, Names{}, ""},
        {"same size, other content", [&] { Write("index.htm", "<p>two</p>"); }, 0,
         Names{"_a_c_c_t.del", "_a_c_c_t.tin", "index.htm"}, ""},
        {"deletions only", [&] { std::filesystem::remove(Site() + "/sub/page.htm"); }, 0,
         Names{"_a_c_c_t.tin"}, std::string(Key("sub\\page.htm")) + "\n"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(Prepare(), step.result) << step.step;
        EXPECT_EQ(Entries(), step.entries) << step.step;
        EXPECT_EQ(ReadTextFile(AccountFile("_a_c_c_t.del")), step.deleted) << step.step;
        EXPECT_EQ(m_data->CommitFiles(&m_progress), 0) << step.step;
    }
}

TEST_F(SitePackagingTest, AFailedUploadSendsTheSameFilesAgain) {
    Write("index.htm", "home");
    ASSERT_EQ(Prepare(), 0);
    // No commit: the baseline stays where it was.
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"_a_c_c_t.del", "_a_c_c_t.tin", "index.htm"}));
}

TEST_F(SitePackagingTest, SiteTypeTwoLeavesSubfoldersOut) {
    m_data->m_account.m_siteType = 2;
    Write("index.htm", "home");
    Write("sub/page.htm", "sub");
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"_a_c_c_t.del", "_a_c_c_t.tin", "index.htm"}));
}

TEST_F(SitePackagingTest, AFileTooLargeToDeflateAheadIsPackedByLibzipItself) {
    Write("index.htm", "home");
    Write("video.bin", std::string(size_t(CDeflateAhead::largestFile) + 1, 'v'));
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"_a_c_c_t.del", "_a_c_c_t.tin", "index.htm", "video.bin"}));
}

TEST_F(SitePackagingTest, ProgressReportsCountTheFilesAndMayCancel) {
    Write("a.htm", "aaaa");
    Write("b.htm", "bb");
    ASSERT_EQ(Prepare(), 0);
    auto find = [&](DWORD code) {
        return *std::find_if(m_progress.records.begin(), m_progress.records.end(),
                             [&](const CWizardProgressRecord& r) { return r.code == code; });
    };
    EXPECT_EQ(find(6).value, 2);
    EXPECT_EQ(find(6).secondValue, 6u);
    EXPECT_STREQ(find(6).text, "Total File Size");
    EXPECT_EQ(find(7).value, 2);
    EXPECT_STREQ(find(1).text, "File Preparation Complete!");
    // The record as it travels: code, value, second value at 8, text at 12.
    const auto bytes = find(6).Bytes();
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[8], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12])), "Total File Size");

    m_progress.cancelCode = 7;
    EXPECT_EQ(Prepare(), PackageResult::cancelled);
}

TEST_F(SitePackagingTest, MoreThanTenThousandFilesAreRefused) {
    for (int n = 0; n <= kMaximumSiteFiles; ++n) {
        std::ofstream file(Site() + "/f" + std::to_string(n));
    }
    EXPECT_EQ(Prepare(), PackageResult::tooLarge);
    EXPECT_FALSE(std::filesystem::exists(AccountFile("_a_c_c_t.zip")));
}

// The scan's limits: the file count and the byte total, the sizes taken
// whole. A case that passes reaches the "Total File Size" report, where the
// page cancels before any packing; one that does not stops with no archive.
TEST_F(SitePackagingTest, TheScanLimitsCountFilesAndWholeSizes) {
    struct Case {
        const char* name;
        int files;
        std::vector<unsigned long long> sparseSizes;
        int expected;
    };
    const unsigned long long limit = kMaximumSiteBytes;
    const std::vector<Case> cases{
        {"exactly the file limit", kMaximumSiteFiles, {}, PackageResult::cancelled},
        {"one file over", kMaximumSiteFiles + 1, {}, PackageResult::tooLarge},
        {"exactly the byte limit", 0, {limit - 1000, 1000}, PackageResult::cancelled},
        {"one byte over", 0, {limit - 1000, 1001}, PackageResult::tooLarge},
        // Cut to 32 bits this would read as 10 bytes and pass.
        {"one file of 4 GiB and 10 bytes", 0, {(1ULL << 32) + 10}, PackageResult::tooLarge},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Site());
        std::filesystem::create_directories(Site());
        for (int n = 0; n < c.files; ++n)
            std::ofstream(Site() + "/f" + std::to_string(n));
        for (size_t n = 0; n < c.sparseSizes.size(); ++n) {
            const std::string path = Site() + "/big" + std::to_string(n) + ".bin";
            std::ofstream{path};
            std::filesystem::resize_file(path, c.sparseSizes[n]); // sparse: no blocks written
        }
        m_progress.records.clear();
        m_progress.cancelCode = 6;
        EXPECT_EQ(Prepare(), c.expected) << c.name;
        EXPECT_FALSE(std::filesystem::exists(AccountFile("_a_c_c_t.zip"))) << c.name;
        const bool reported =
            std::any_of(m_progress.records.begin(), m_progress.records.end(),
                        [](const CWizardProgressRecord& r) { return r.code == 6; });
        EXPECT_EQ(reported, c.expected == PackageResult::cancelled) << c.name;
    }
}

// The account's own files, in any letter case, and links (a folder linked
// to its parent would be walked without end) stay out of the map.
TEST_F(SitePackagingTest, TheScanSkipsAccountFilesAndLinks) {
    Write("index.htm", "x");
    Write("_A_C_C_T.DAT", "account");
    Write("sub/page.htm", "y");
    std::filesystem::create_directory_symlink("..", Site() + "/sub/loop");
    std::filesystem::create_symlink(Site() + "/index.htm", Site() + "/linked.htm");
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"_a_c_c_t.del", "_a_c_c_t.tin", "index.htm",
                                                   "sub/page.htm"}));
}

TEST_F(SitePackagingTest, TheMapFileHoldsEachKeyWithItsSizeAndSum) {
    Write("a.htm", "AB");
    Write("b.htm", "C");
    ASSERT_EQ(Prepare(), 0);
    // Written from the map's form: version, count, then each key and its
    // mark, the first mark with its class record, the second by reference.
    std::string expected;
    auto u16 = [&](unsigned v) { expected += char(v & 255), expected += char(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto text = [&](const CString& s) {
        expected += char(s.GetLength());
        expected += s.GetString();
    };
    u32(1);
    u16(2);
    text(Key("a.htm"));
    u16(0xFFFF);
    u16(1);
    u16(9);
    expected += "CFileMark";
    u32(2);
    u32('A' + 'B');
    text(Key("b.htm"));
    u16(0x8001);
    u32(1);
    u32('C');
    EXPECT_EQ(ReadTextFile(AccountFile("_a_c_c_t.tin")), expected);
}

TEST_F(SitePackagingTest, ANameWithALineBreakStaysOutOfTheDeleteList) {
    Write("keep.htm", "k");
    Write("odd\nname.htm", "o");
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(m_data->CommitFiles(&m_progress), 0);
    std::filesystem::remove(Site() + "/odd\nname.htm");
    std::filesystem::remove(Site() + "/keep.htm");
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(ReadTextFile(AccountFile("_a_c_c_t.del")), std::string(Key("keep.htm")) + "\n");
}

} // namespace

namespace {

TEST(SiteFileMap, AMarkReferredToUnderTwoKeysLoadsAsNoMap) {
    // Version, two entries, the second naming the first one's mark again.
    std::string bytes;
    auto u16 = [&](unsigned v) { bytes += char(v & 255), bytes += char(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    u32(1);
    u16(2);
    bytes += "\x01"
             "a";
    u16(0xFFFF);
    u16(1);
    u16(9);
    bytes += "CFileMark";
    u32(5);
    u32(7);
    bytes += "\x01"
             "b";
    u16(2); // the object stored first
    TemporaryFolder folder;
    WriteTextFile(folder.Path("map.fin"), bytes);
    CSiteFileMap map;
    map.Load(folder.Path("map.fin").c_str());
    EXPECT_EQ(map.m_map.GetCount(), 0);

    // The same file with a mark of its own for the second key loads whole.
    bytes.resize(bytes.size() - 2);
    u16(0x8001);
    u32(6);
    u32(8);
    WriteTextFile(folder.Path("map.fin"), bytes);
    map.Load(folder.Path("map.fin").c_str());
    EXPECT_EQ(map.m_map.GetCount(), 2);

    // A key met twice keeps its later mark; a third entry naming the mark
    // the first one gave way to finds the map damaged, not a freed mark.
    bytes.resize(4);
    u16(3);
    for (const char* key : {"a", "a"}) {
        bytes += char(1);
        bytes += key;
        if (bytes.size() < 12) {
            u16(0xFFFF);
            u16(1);
            u16(9);
            bytes += "CFileMark";
        } else {
            u16(0x8001);
        }
        u32(5);
        u32(7);
    }
    bytes += "\x01"
             "b";
    u16(2); // the mark of the first "a"
    WriteTextFile(folder.Path("map.fin"), bytes);
    map.Load(folder.Path("map.fin").c_str());
    EXPECT_EQ(map.m_map.GetCount(), 0);
    // Without the third entry the later mark of "a" stands.
    bytes.resize(bytes.size() - 4);
    bytes[4] = 2;
    WriteTextFile(folder.Path("map.fin"), bytes);
    map.Load(folder.Path("map.fin").c_str());
    ASSERT_EQ(map.m_map.GetCount(), 1);
}

} // namespace
