#include "model/components/QELAnchor.h"
#include "platform/system/FileSystem.h"
#include "support/ModelTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries HistoryEntries() {
    Entries entries;
    for (int i = 0; i < CQELAnchor::GetURLHistoryCount(); ++i)
        entries.emplace_back(CQELAnchor::GetURLAt(i), CQELAnchor::GetTitleAt(i));
    return entries;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string FixturePath(const char* name) {
    return FixtureFile(std::string("model/") + name);
}

// Root may open any file for writing; without the override a read-only file
// refuses it as it does for every other user.
class ScopedWithoutFileOverride {
public:
    ScopedWithoutFileOverride() {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct changed[2];
        std::memcpy(changed, m_saved, sizeof changed);
        changed[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_changed = ::syscall(SYS_capset, &m_header, changed) == 0;
    }
    ~ScopedWithoutFileOverride() {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ScopedWithoutFileOverride(const ScopedWithoutFileOverride&) = delete;
    ScopedWithoutFileOverride& operator=(const ScopedWithoutFileOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// Makes every file write beyond `bytes` fail for the scope.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

class URLHistoryTest : public ModelTest {
protected:
    std::string Path(const char* name) const { return m_folder.Path(name); }
    int ReadText(const std::string& text) {
        WriteTextFile(Path("read.htm"), text);
        return CQELAnchor::ReadBookmarkFile(Path("read.htm").c_str());
    }

    TemporaryFolder m_folder;
};

} // namespace

TEST_F(URLHistoryTest, NewHistoryHoldsNothing) {
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 0);
    EXPECT_EQ(CQELAnchor::GetURLAt(0), nullptr);
    EXPECT_EQ(CQELAnchor::GetTitleAt(0), nullptr);
    EXPECT_EQ(CQELAnchor::GetURLAt(-1), nullptr);
}

TEST_F(URLHistoryTest, AddressesMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        int update;
        int expectedResult;
        Entries expected;
    };
    const Case cases[] = {
        {"without update the first entry stays", 0, 0, {{"http://Example.com/a", "A"}}},
        {"with update the entry takes the new texts", 1, 1, {{"HTTP://EXAMPLE.COM/A", "B"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CQELAnchor::ClearURLHistory();
        EXPECT_EQ(CQELAnchor::AddToURLHistory("http://Example.com/a", "A", 0), 1);
        EXPECT_EQ(CQELAnchor::AddToURLHistory("HTTP://EXAMPLE.COM/A", "B", test.update),
                  test.expectedResult);
        EXPECT_EQ(HistoryEntries(), test.expected);
    }
}

TEST_F(URLHistoryTest, NothingIsAddedWithoutAnAddressOrWithoutAnyText) {
    EXPECT_EQ(CQELAnchor::AddToURLHistory(nullptr, "title", 1), 0);
    EXPECT_EQ(CQELAnchor::AddToURLHistory("", "", 1), 0);
    EXPECT_EQ(CQELAnchor::AddToURLHistory("", nullptr, 1), 0);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 0);
    // A title alone is an entry.
    EXPECT_EQ(CQELAnchor::AddToURLHistory("", "only a title", 0), 1);
    EXPECT_EQ(HistoryEntries(), (Entries{{"", "only a title"}}));
}

TEST_F(URLHistoryTest, CapacityGrowsByFiveWhenTheCountReachesIt) {
    struct Case {
        int entries;
        int capacity;
    };
    const Case cases[] = {{1, 5}, {4, 5}, {5, 10}, {9, 10}, {10, 15}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.entries);
        CQELAnchor::ClearURLHistory();
        for (int i = 0; i < test.entries; ++i)
            CQELAnchor::AddToURLHistory(("http://site" + std::to_string(i)).c_str(), "", 0);
        EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), test.entries);
        EXPECT_EQ(CQELAnchor::GetURLHistoryCapacity(), test.capacity);
    }
}

TEST_F(URLHistoryTest, SixthEntryGrowsACapacityOfFiveToTen) {
    for (int i = 0; i < 7; ++i)
        CQELAnchor::AddToURLHistory(("http://site" + std::to_string(i)).c_str(), "t", 0);
    CQELAnchor::SetURLHistoryCapacity(5);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 5);
    EXPECT_EQ(CQELAnchor::GetURLAt(5), nullptr);
    EXPECT_STREQ(CQELAnchor::GetURLAt(4), "http://site4");

    EXPECT_EQ(CQELAnchor::AddToURLHistory("http://sixth", "6", 0), 1);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCapacity(), 10);
    EXPECT_STREQ(CQELAnchor::GetURLAt(4), "http://site4");
    EXPECT_STREQ(CQELAnchor::GetURLAt(5), "http://sixth");
}

TEST_F(URLHistoryTest, ReservedHistoryKeepsItsEntriesAndClearEmptiesIt) {
    CQELAnchor::AddToURLHistory("http://a", "A", 0);
    CQELAnchor::SetURLHistoryCapacity(20);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCapacity(), 20);
    EXPECT_EQ(HistoryEntries(), (Entries{{"http://a", "A"}}));
    CQELAnchor::ClearURLHistory();
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 0);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCapacity(), 0);
    EXPECT_EQ(CQELAnchor::GetURLAt(0), nullptr);
}

TEST_F(URLHistoryTest, LastLinkIsEmptyAtStartAndKeepsWhatWasTyped) {
    CString address = "x";
    CString title = "y";
    CQELAnchor::GetLastLink(address, title);
    EXPECT_EQ(address, "");
    EXPECT_EQ(title, "");
    CQELAnchor::SetLastLink("http://typed.example/", "Typed");
    CQELAnchor::GetLastLink(address, title);
    EXPECT_EQ(address, "http://typed.example/");
    EXPECT_EQ(title, "Typed");
    CQELAnchor::SetLastLink(nullptr, nullptr);
    CQELAnchor::GetLastLink(address, title);
    EXPECT_EQ(address, "");
}

TEST_F(URLHistoryTest, WriterProducesTheBookmarkForm) {
    CQELAnchor::AddToURLHistory("http://a.example/", "Alpha", 0);
    CQELAnchor::AddToURLHistory("http://b.example/?x=1&y=\"2\"", "Fish & <Chips>", 0);
    ASSERT_EQ(CQELAnchor::WriteBookmarkFile(Path("urllist.htm").c_str()), 1);
    const std::string expected =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file. It will be read and overwritten. "
        "Do Not Edit! -->\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n"
        "<DT><H3 FOLDED ADD_DATE=\"949818547\">Media</H3>\n"
        "<DL><p>\n"
        "<DT><A HREF=\"http://a.example/\" ADD_DATE=\"949818788\" "
        "LAST_MODIFIED=\"949818790\">Alpha</A>\n"
        "<DT><A HREF=\"http://b.example/?x=1&amp;y=&quot;2&quot;\" ADD_DATE=\"949818788\" "
        "LAST_MODIFIED=\"949818790\">Fish &amp; &lt;Chips&gt;</A>\n"
        "</DL><p>\n";
    EXPECT_EQ(ReadTextFile(Path("urllist.htm")), expected);
}

TEST_F(URLHistoryTest, WrittenHistoryReadsBackInOrder) {
    const Entries written = {{"http://z.example/", "Last letter"},
                             {"http://a.example/", ""},
                             {"ftp://files.example/pub", "Files"},
                             {"http://b.example/?q=a&b", "Tom & Jerry say \"<hi>\""}};
    for (const auto& [address, title] : written)
        CQELAnchor::AddToURLHistory(address.c_str(), title.c_str(), 0);
    ASSERT_EQ(CQELAnchor::WriteBookmarkFile(Path("urllist.htm").c_str()), 1);
    CQELAnchor::ClearURLHistory();
    ASSERT_EQ(CQELAnchor::ReadBookmarkFile(Path("urllist.htm").c_str()), 1);
    EXPECT_EQ(HistoryEntries(), written);
}

TEST_F(URLHistoryTest, HandWrittenBookmarkFileIsRead) {
    ASSERT_EQ(CQELAnchor::ReadBookmarkFile(FixturePath("urllist.htm").c_str()), 1);
    EXPECT_EQ(HistoryEntries(),
              (Entries{
                  {"http://www.example.com/", "Example Home"},
                  {"http://lower.example.org/Path", "Lower Case"},
                  {"http://shop.example.com/?a=1&b=2", "Fish & Chips <daily> \"fresh\""},
                  {"http://old.example.com/r&d", "R&D Pages"},
                  {"http://last.example/", "Last Entry"},
              }));
}

TEST_F(URLHistoryTest, ReadOnlyHistoryIsStillRead) {
    const std::string copy = Path("urllist.htm");
    std::filesystem::copy_file(FixturePath("urllist.htm"), copy);
    ASSERT_TRUE(SetFileReadOnly(copy.c_str(), TRUE));
    ScopedWithoutFileOverride withoutOverride;
    if (FILE* probe = std::fopen(copy.c_str(), "r+")) {
        std::fclose(probe);
        GTEST_SKIP() << "a read-only file cannot be made to refuse writing here";
    }
    EXPECT_EQ(CQELAnchor::ReadBookmarkFile(copy.c_str()), 1);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 5);
}

TEST_F(URLHistoryTest, ReaderTakesLinesAsATextFileGivesThem) {
    struct Case {
        const char* name;
        std::string text;
        Entries expected;
    };
    const std::string entry = "<DT><A HREF=\"http://e/\">E</A>";
    // A title long enough to put the '<' after it at position 2046 or 2047.
    const std::string prefix = "<DT><A HREF=\"http://long/\">";
    const std::string fits(2046 - prefix.size(), 't');
    const std::string spills(2047 - prefix.size(), 't');
    const Case cases[] = {
        {"Windows line ends", "<DL><p>\r\n" + entry + "\r\n</DL>\r\n", {{"http://e/", "E"}}},
        {"last line without a line end", "<DL><p>\n" + entry, {{"http://e/", "E"}}},
        {"closing quote missing", "<A HREF=\"http://e/>E</A>\n", {}},
        {"title end missing", "<A HREF=\"http://e/\">E\n", {}},
        {"no quotes after href", "<A HREF=http://e/>E</A>\n", {}},
        {"tags in mixed case", "<dT><a hReF=\"http://E/\">Mixed</A>\n", {{"http://E/", "Mixed"}}},
        {"line at the length limit", prefix + fits + "</A>\n", {{"http://long/", fits}}},
        {"line over the limit loses its tail", prefix + spills + "</A>\n", {}},
        {"tail of a long line read as a line",
         std::string(2047, ' ') + entry + "\n",
         {{"http://e/", "E"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CQELAnchor::ClearURLHistory();
        EXPECT_EQ(ReadText(test.text), 1);
        EXPECT_EQ(HistoryEntries(), test.expected);
    }
}

TEST_F(URLHistoryTest, ReaderKeepsEntriesAlreadyInTheHistory) {
    CQELAnchor::AddToURLHistory("http://e/", "Mine", 0);
    EXPECT_EQ(ReadText("<DT><A HREF=\"HTTP://E/\">Theirs</A>\n<A HREF=\"http://f/\">F</A>\n"), 1);
    EXPECT_EQ(HistoryEntries(), (Entries{{"http://e/", "Mine"}, {"http://f/", "F"}}));
}

TEST_F(URLHistoryTest, MissingFileOrNoPathReturnsZero) {
    EXPECT_EQ(CQELAnchor::ReadBookmarkFile(Path("none.htm").c_str()), 0);
    EXPECT_EQ(CQELAnchor::ReadBookmarkFile(nullptr), 0);
    EXPECT_EQ(CQELAnchor::ReadBookmarkFile(m_folder.Path().c_str()), 0);
    EXPECT_EQ(CQELAnchor::WriteBookmarkFile(nullptr), 0);
    EXPECT_EQ(CQELAnchor::WriteBookmarkFile(Path("no/such/folder/urllist.htm").c_str()), 0);
    EXPECT_EQ(FolderNames(m_folder.Path()), std::vector<std::string>{});
}

TEST_F(URLHistoryTest, FailedWriteKeepsThePreviousHistory) {
    const std::string path = Path("urllist.htm");
    const std::string previous = "<A HREF=\"http://kept/\">Kept</A>\n";
    WriteTextFile(path, previous);
    for (int i = 0; i < 20; ++i)
        CQELAnchor::AddToURLHistory(("http://site" + std::to_string(i)).c_str(), "a title", 0);
    int result = 0;
    {
        ScopedFileSizeLimit limit(300);
        result = CQELAnchor::WriteBookmarkFile(path.c_str());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadTextFile(path), previous);
    EXPECT_EQ(FolderNames(m_folder.Path()), std::vector<std::string>{"urllist.htm"});
}

// A save that would write the bytes the file holds leaves the file itself in
// place (same inode, no new copy renamed over it); any change replaces it.
TEST_F(URLHistoryTest, OnlyAChangedHistoryReplacesTheFile) {
    struct Case {
        const char* name;
        const char* addedAddress; // null: nothing added since the last save
        bool replaced;
    };
    const Case cases[] = {
        {"unchanged", nullptr, false},
        {"one more entry", "http://new/", true},
        {"the same address again", "http://first/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELAnchor::ClearURLHistory();
        CQELAnchor::AddToURLHistory("http://first/", "First", 0);
        const std::string path = Path("urllist.htm");
        ASSERT_EQ(CQELAnchor::WriteBookmarkFile(path.c_str()), 1);
        const std::string before = ReadTextFile(path);
        struct stat first {};
        ASSERT_EQ(::stat(path.c_str(), &first), 0);
        if (c.addedAddress)
            CQELAnchor::AddToURLHistory(c.addedAddress, "First", 0);
        ASSERT_EQ(CQELAnchor::WriteBookmarkFile(path.c_str()), 1);
        struct stat second {};
        ASSERT_EQ(::stat(path.c_str(), &second), 0);
        EXPECT_EQ(second.st_ino != first.st_ino, c.replaced);
        EXPECT_EQ(ReadTextFile(path) != before, c.replaced);
        EXPECT_EQ(FolderNames(m_folder.Path()), std::vector<std::string>{"urllist.htm"});
    }
}

TEST_F(URLHistoryTest, ReadOnlyHistoryIsNotReplaced) {
    const std::string path = Path("urllist.htm");
    const std::string previous = "<A HREF=\"http://kept/\">Kept</A>\n";
    WriteTextFile(path, previous);
    ASSERT_TRUE(SetFileReadOnly(path.c_str(), TRUE));
    CQELAnchor::AddToURLHistory("http://new/", "New", 0);
    EXPECT_EQ(CQELAnchor::WriteBookmarkFile(path.c_str()), 0);
    EXPECT_EQ(ReadTextFile(path), previous);
}

TEST_F(URLHistoryTest, SaveAndLoadUseTheHistoryFileInTheUserDataFolder) {
    CQELAnchor::SetURLHistoryFolder(m_folder.Path().c_str());
    CQELAnchor::AddToURLHistory("http://saved.example/", "Saved", 0);
    ASSERT_EQ(CQELAnchor::SaveURLHistory(), 1);
    EXPECT_EQ(FolderNames(m_folder.Path()), std::vector<std::string>{"urllist.htm"});

    CQELAnchor::ClearURLHistory();
    CQELAnchor::AddToURLHistory("http://dropped.example/", "Dropped by the load", 0);
    ASSERT_EQ(CQELAnchor::LoadURLHistory(), 1);
    EXPECT_EQ(HistoryEntries(), (Entries{{"http://saved.example/", "Saved"}}));

    std::filesystem::remove(Path("urllist.htm"));
    EXPECT_EQ(CQELAnchor::LoadURLHistory(), 0);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 0);
}

TEST_F(URLHistoryTest, DefaultFolderIsTheApplicationDataBinFolder) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", m_folder.Path());
    const std::string expected = m_folder.Path() + "QELTobbinV2/Bin/";
    EXPECT_EQ(std::string(CQELAnchor::GetURLHistoryFolder()), expected);

    CQELAnchor::SetURLHistoryFolder("/somewhere/else");
    EXPECT_EQ(std::string(CQELAnchor::GetURLHistoryFolder()), "/somewhere/else/");
    CQELAnchor::SetURLHistoryFolder(nullptr);
    EXPECT_EQ(std::string(CQELAnchor::GetURLHistoryFolder()), expected);

    std::filesystem::create_directories(expected);
    CQELAnchor::AddToURLHistory("http://default.example/", "Default", 0);
    ASSERT_EQ(CQELAnchor::SaveURLHistory(), 1);
    EXPECT_TRUE(std::filesystem::exists(expected + "urllist.htm"));
}

TEST_F(URLHistoryTest, ModelResetForgetsTheHistoryAndTheLastLink) {
    CQELAnchor::AddToURLHistory("http://a", "A", 0);
    CQELAnchor::SetLastLink("http://a", "A");
    CQELAnchor::SetURLHistoryFolder(m_folder.Path().c_str());
    CQELMain::ResetProject(1);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 1); // the history outlives projects
    CQELMain::ResetModelForTests();
    CString address;
    CString title;
    CQELAnchor::GetLastLink(address, title);
    EXPECT_EQ(CQELAnchor::GetURLHistoryCount(), 0);
    EXPECT_EQ(address, "");
    EXPECT_NE(std::string(CQELAnchor::GetURLHistoryFolder()), m_folder.Path());
}
