/*
 * Checks an INI reader and writer at two levels: the CIniFile object working on text in memory,
 * and the profile functions working on a path. The read tests parse literal text and examine
 * buffers, lengths and terminators. The file tests run in a temporary folder of their own and
 * compare the bytes on disk after each group of writes, including line ends. Further tests cover
 * links, file modes, leftover temporaries, refused names, size limits and random bytes, where a
 * refused write must leave the file as it was.
 */
#include "platform/base/IniFile.h"

#include "support/DeadProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives each test a new folder and removes it afterwards with all its content, so tests can use
// the same file names and list the folder without meeting each other's files.
class IniFileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "inifile-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so the folder name is taken
        // from the pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string PathOf(const char* name) const { return (m_folder / name).string(); }
    void WriteText(const std::string& path, const std::string& text) const {
        // Binary mode keeps LF and CR LF as given, which the comparisons of line ends depend on.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadText(const std::string& path) const {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::filesystem::path m_folder;
};

// The default text differs from an empty string, so a missing key can be told from a key with an
// empty value. The returned length must match the text without its terminator.
std::string ValueOf(const CIniFile& ini, const char* section, const char* key,
                    const char* defaultText = "<default>") {
    char out[256];
    DWORD length = ini.GetString(section, key, defaultText, out, sizeof out);
    EXPECT_EQ(length, std::strlen(out));
    return out;
}

CIniFile FromText(const std::string& text) {
    CIniFile ini;
    EXPECT_TRUE(ini.LoadText(text));
    return ini;
}

} // namespace

// Blanks around the value go first, then one pair of equal quotes, so blanks inside the quotes
// stay. A value in doubled quotes keeps the inner pair, and a single quote character is no pair.
// Only the first equals sign separates, so key=a=b gives a=b.
TEST(IniFileRead, ValuesLoseBlanksAndOneMatchingQuotePair) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"key=  plain  ", "plain"},
        {"  key  =\tspaced\t", "spaced"},
        {"key=\"double\"", "double"},
        {"key='single'", "single"},
        {"key= \" inner blanks \" ", " inner blanks "},
        {"key=\"mismatched'", "\"mismatched'"},
        {"key='open only", "'open only"},
        {"key=\"\"twice\"\"", "\"twice\""},
        {"key=\"\"", ""},
        {"key=\"", "\""},
        {"key=a=b", "a=b"},
        {"key=", ""},
    };
    for (const Case& c : cases) {
        CIniFile ini = FromText(std::string("[s]\n") + c.line + "\n");
        EXPECT_EQ(ValueOf(ini, "s", "key"), c.expected) << c.line;
    }
}

TEST(IniFileRead, NamesCompareWithoutCaseOrBlanksAndFirstOccurrenceWins) {
    CIniFile ini = FromText("[Profile]\nHost=first\nhost=second\n"
                            "[PROFILE]\nHost=third\nPort=21\n"
                            "  [ Spaced ]  \n  Key  =v\n");
    EXPECT_EQ(ValueOf(ini, "profile", "HOST"), "first");
    // Port exists only in the second section of that name. The lookup stops at the first section
    // that matches and does not merge the later one, so the default is returned.
    EXPECT_EQ(ValueOf(ini, "Profile", "Port"), "<default>");
    EXPECT_EQ(ValueOf(ini, " spaced", "KEY "), "v");
}

TEST(IniFileRead, ValueAndDefaultTruncateToBufferSize) {
    CIniFile ini = FromText("[s]\nkey=abcdef\n");
    struct Case {
        const char* key;
        const char* defaultText;
        // The size includes the terminator: with 4, abcdef is cut to abc and the result is 3. A
        // default text is cut in the same way; it loses its trailing blanks but keeps the leading
        // ones.
        DWORD outSize;
        const char* expected;
    } cases[] = {
        {"key", nullptr, 1, ""},
        {"key", nullptr, 4, "abc"},
        {"key", nullptr, 6, "abcde"},
        {"key", nullptr, 7, "abcdef"},
        {"key", nullptr, 100, "abcdef"},
        {"missing", "fallback  ", 100, "fallback"},
        {"missing", "  lead", 100, "  lead"},
        {"missing", "fallback", 5, "fall"},
        {"missing", nullptr, 100, ""},
    };
    for (const Case& c : cases) {
        char out[100];
        // Filled with a letter so that a missing terminator would make the text longer than
        // expected.
        std::memset(out, 'X', sizeof out);
        DWORD length = ini.GetString("s", c.key, c.defaultText, out, c.outSize);
        EXPECT_STREQ(out, c.expected) << c.key << " " << c.outSize;
        EXPECT_EQ(length, std::strlen(c.expected));
    }
    char untouched = 'X';
    // With size 0 there is no room even for the terminator, so nothing may be written.
    EXPECT_EQ(ini.GetString("s", "key", nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');
}

// A null section lists the section names and a null key lists the keys of a section. The repeated
// [one] and the duplicate A are left out, and so is the key c of the later section. Comments and
// lines without an equals sign are no keys.
TEST(IniFileRead, SectionAndKeyListsTruncateWithTwoNuls) {
    CIniFile ini =
        FromText("; comment\n[One]\na=1\nnot a key\n; c=3\nB=2\nA=dup\n[Two]\n[one]\nc=3\n");
    struct Case {
        const char* section;
        DWORD outSize;
        std::string expected; // up to and including the final NUL
        // Does not count the final NUL: One and Two with a NUL each make 8. When the list is cut,
        // the result is the size minus 2, as both closing NULs must fit: size 8 gives 6.
        DWORD result;
    } cases[] = {
        {nullptr, 100, std::string("One\0Two\0\0", 9), 8},
        {nullptr, 9, std::string("One\0Two\0\0", 9), 8},
        {nullptr, 8, std::string("One\0Tw\0\0", 8), 6},
        {nullptr, 5, std::string("One\0\0", 5), 3},
        {nullptr, 2, std::string("\0\0", 2), 0},
        {"ONE", 100, std::string("a\0B\0\0", 5), 4},
        {"ONE", 4, std::string("a\0\0\0", 4), 2},
        {"Two", 100, std::string("\0", 1), 0},
        {"Missing", 100, std::string("\0", 1), 0},
    };
    for (const Case& c : cases) {
        char out[100];
        std::memset(out, 'X', sizeof out);
        DWORD length = ini.GetString(c.section, nullptr, "ignored", out, c.outSize);
        EXPECT_EQ(length, c.result) << (c.section ? c.section : "all") << " " << c.outSize;
        // Compares by length rather than as a C string, because the NULs between the names are
        // part of the expectation.
        EXPECT_EQ(std::string(out, c.expected.size()), c.expected);
    }
}

TEST(IniFileRead, SectionLinesKeepQuotesAndTruncateWithTwoNuls) {
    CIniFile ini = FromText("[s]\n q = \"v\" \n; comment\njunk\nw='x'\n");
    char out[100];
    // Each entry has 5 characters and a NUL, hence 12. Blanks around the key and value are
    // dropped, but quotes stay, unlike when a single value is read.
    EXPECT_EQ(ini.GetSection("S", out, sizeof out), 12u);
    EXPECT_EQ(std::string(out, 13), std::string("q=\"v\"\0w='x'\0\0", 13));
    // Nine bytes hold the first entry with its NUL, one character of the second and the two
    // closing NULs, so the result is 7.
    EXPECT_EQ(ini.GetSection("s", out, 9), 7u);
    EXPECT_EQ(std::string(out, 9), std::string("q=\"v\"\0w\0\0", 9));
    EXPECT_EQ(ini.GetSection("missing", out, sizeof out), 0u);
    EXPECT_EQ(out[0], '\0');
}

TEST(IniFileRead, IntegersParseLeadingDecimalDigits) {
    CIniFile ini = FromText("[s]\nalpha=abc\nmixed=12abc\nnegative=-7\nplus=+5\nhex=0x10\n"
                            "blanks=  42  \nquoted=\"8\"\nempty=\nsign=-\n");
    // Parsing stops at the first character that is no digit: 12abc gives 12 and 0x10 gives 0. A
    // value without digits gives 0, while an empty value or a missing key gives the default.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"alpha", 0},   {"mixed", 12}, {"negative", -7}, {"plus", 5},     {"hex", 0},
        {"blanks", 42}, {"quoted", 8}, {"empty", 99},    {"missing", 99}, {"sign", 0},
    };
    // The cast lets negative results be compared as signed numbers.
    for (const Case& c : cases)
        EXPECT_EQ(int(ini.GetInt("s", c.key, 99)), c.expected) << c.key;
    EXPECT_EQ(int(ini.GetInt("nosection", "alpha", -3)), -3);
}

TEST_F(IniFileFolder, ReadsLfAndCrlfFiles) {
    // The first text also lacks a line end after its last line, whose value must still be read.
    const char* texts[] = {
        "[Browsers]\nFirst=one\nSecond= \"two\" \n[Other]\nlast=end",
        "[Browsers]\r\nFirst=one\r\nSecond= \"two\" \r\n[Other]\r\nlast=end\r\n",
    };
    for (const char* text : texts) {
        std::string path = PathOf("browsers.ini");
        WriteText(path, text);
        char out[100];
        EXPECT_EQ(GetPrivateProfileString("Browsers", "First", "", out, sizeof out, path.c_str()),
                  3u);
        EXPECT_STREQ(out, "one");
        GetPrivateProfileString("Browsers", "Second", "", out, sizeof out, path.c_str());
        EXPECT_STREQ(out, "two");
        GetPrivateProfileString("Other", "last", "", out, sizeof out, path.c_str());
        EXPECT_STREQ(out, "end");
        // Browsers with its NUL takes 9 and Other takes 6. The comparison below includes the final
        // NUL, hence 16.
        EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", out, sizeof out, path.c_str()),
                  15u);
        EXPECT_EQ(std::string(out, 16), std::string("Browsers\0Other\0\0", 16));
    }
}

TEST_F(IniFileFolder, WritesKeepOrderCommentsAndUnknownLines) {
    std::string path = PathOf("duvuri.ini");
    // The edits below show where lines go. An existing key is rewritten in its place and loses the
    // blanks around its equals sign. A new key goes after the last line of the section but before
    // the blank line that ends it, and a new section goes at the end. The LF line ends become CR
    // LF throughout.
    WriteText(path, "; top comment\n[First]\nb=2\n; note\na = 1\njunk line\n\n[Second]\nx=9\n");
    EXPECT_TRUE(WritePrivateProfileString("first", "A", "changed", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("First", "c", "new", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Second", "y", "8", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Third", "z", "0", path.c_str()));
    EXPECT_EQ(ReadText(path), "; top comment\r\n[First]\r\nb=2\r\n; note\r\na=changed\r\n"
                              "junk line\r\nc=new\r\n\r\n[Second]\r\nx=9\r\ny=8\r\n"
                              "[Third]\r\nz=0\r\n");
    char out[100];
    EXPECT_EQ(GetPrivateProfileString("First", nullptr, "", out, sizeof out, path.c_str()), 6u);
    EXPECT_EQ(std::string(out, 7), std::string("b\0a\0c\0\0", 7));
}

// Deletion covers duplicates: both One and ONE go, and both sections named gone go together with
// their comments. A comment next to a deleted key stays.
TEST_F(IniFileFolder, NullValueDeletesKeyAndNullKeyDeletesSection) {
    std::string path = PathOf("tips.ini");
    WriteText(path, "[Keep]\nk=1\n[Tips]\nOne=a\n; about two\nTwo=b\nONE=dup\n[Gone]\n; c\nx=1\n"
                    "[Keep2]\nk=2\n[gone]\ny=2\n");
    EXPECT_TRUE(WritePrivateProfileString("tips", "one", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("GONE", nullptr, "ignored", path.c_str()));
    EXPECT_EQ(ReadText(path), "[Keep]\r\nk=1\r\n[Tips]\r\n; about two\r\nTwo=b\r\n"
                              "[Keep2]\r\nk=2\r\n");
    // Deleting what is not there counts as success and changes nothing.
    EXPECT_TRUE(WritePrivateProfileString("Tips", "absent", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Absent", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(ReadText(path), "[Keep]\r\nk=1\r\n[Tips]\r\n; about two\r\nTwo=b\r\n"
                              "[Keep2]\r\nk=2\r\n");
}

TEST_F(IniFileFolder, WriteCreatesFileAndDeletingFromMissingFileCreatesNothing) {
    std::string path = PathOf("wizard.ini");
    // A delete on a missing file succeeds as well, but must not create an empty file as a side
    // effect.
    EXPECT_TRUE(WritePrivateProfileString("Host", "key", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Host", nullptr, nullptr, path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    // With all three names null there is nothing to write and the call succeeds, while a key
    // without a section is refused.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str()));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "key", "value", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Host", "Name", "value", path.c_str()));
    EXPECT_EQ(ReadText(path), "[Host]\r\nName=value\r\n");
    EXPECT_FALSE(WritePrivateProfileString("Host", "Name", "value", nullptr));
}

TEST_F(IniFileFolder, WriteGoesThroughASymbolicLinkToItsTarget) {
    std::filesystem::create_directory(m_folder / "real");
    WriteText(PathOf("real/settings.ini"), "[Host]\nName=old\n");
    struct Case {
        const char* link;
        std::string target; // the link's text
    };
    // The order matters: the chained link points to relative.ini, which the first round creates.
    for (const Case& c :
         {Case{"relative.ini", "real/settings.ini"},
          Case{"absolute.ini", PathOf("real/settings.ini")}, Case{"chained.ini", "relative.ini"}}) {
        SCOPED_TRACE(c.link);
        std::filesystem::create_symlink(c.target, m_folder / c.link);
        // Each round writes a different value, so text left over from the round before cannot pass
        // for a success.
        const std::string value = std::string("via ") + c.link;
        EXPECT_TRUE(
            WritePrivateProfileString("Host", "Name", value.c_str(), PathOf(c.link).c_str()));
        // Replacing the link itself with a regular file would also make the value readable through
        // that name, so the link has to be checked separately.
        EXPECT_TRUE(std::filesystem::is_symlink(m_folder / c.link));
        EXPECT_EQ(ReadText(PathOf("real/settings.ini")), "[Host]\r\nName=" + value + "\r\n");
    }
}

// A temporary is recognised by the target's name, a process number, a counter and the ending .tmp.
// It is removed only if that process no longer runs; names that differ in any part are left alone.
TEST_F(IniFileFolder, WriteRemovesOnlyTemporariesThatDeadProcessesLeft) {
    const std::string path = PathOf("app.ini");
    const std::string dead = std::to_string(DeadProcessId());
    // The parent process is sure to have a real number other than this test's own, so its file
    // stands for a writer still at work.
    const std::string alive = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"app.ini." + dead + ".0.tmp", true},
        {"app.ini." + dead + ".17.tmp", true},
        {"app.ini." + alive + ".0.tmp", false},     // its process may still write it
        {"app.ini." + dead + ".tmp", false},        // not this file's naming
        {"app.ini." + dead + ".0.tmp.keep", false}, // nor this
        {"other.ini." + dead + ".0.tmp", false},    // another file's
        {"app.ini.x.0.tmp", false},
    };
    for (const Case& c : cases)
        WriteText(PathOf(c.name.c_str()), "left behind");
    // A single ordinary write has to do the clean-up; no separate call is made for it.
    EXPECT_TRUE(WritePrivateProfileString("Host", "Name", "value", path.c_str()));
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(PathOf(c.name.c_str())), !c.removed) << c.name;
}

TEST_F(IniFileFolder, LineBreaksInWrittenTextCannotStartNewLines) {
    std::string path = PathOf("profiles.ini");
    // The value is cut at its first line break, so the rest can become neither a section header
    // nor a key.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "a\r\n[Forged]\r\nx=1", path.c_str()));
    // Entries end at a NUL. The line break inside the first one cuts it to p=1, and r=3 after the
    // NUL is still written.
    EXPECT_TRUE(WritePrivateProfileSection("T", "p=1\nq=2\0r=3\0\0", path.c_str()));
    EXPECT_EQ(ReadText(path), "[S]\r\nk=a\r\n[T]\r\np=1\r\nr=3\r\n");
}

TEST_F(IniFileFolder, WriteSectionReplacesContentOrCreatesIt) {
    std::string path = PathOf("duvuri.ini");
    WriteText(path, "[A]\na=1\n; c\nb=2\n\n[B]\nx=1\n");
    // The whole body is replaced, the comment included, but the blank line before the next header
    // stays. The new lines are stored as given, so the blank after m= is kept in the file.
    EXPECT_TRUE(WritePrivateProfileSection("a", "n=1\0m= \"2\"\0\0", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileSection("C", "z=0\0\0", path.c_str()));
    EXPECT_EQ(ReadText(path), "[A]\r\nn=1\r\nm= \"2\"\r\n\r\n[B]\r\nx=1\r\n[C]\r\nz=0\r\n");
    char out[100];
    // Reading drops that blank: n=1 with its NUL takes 4 and m="2" takes 6.
    EXPECT_EQ(GetPrivateProfileSection("A", out, sizeof out, path.c_str()), 10u);
    EXPECT_EQ(std::string(out, 11), std::string("n=1\0m=\"2\"\0\0", 11));
    // Null removes the section with its header, while the empty text on the next line leaves the
    // bare header.
    EXPECT_TRUE(WritePrivateProfileSection("B", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileSection("C", "", path.c_str()));
    EXPECT_EQ(ReadText(path), "[A]\r\nn=1\r\nm= \"2\"\r\n\r\n[C]\r\n");
}

// The profile functions must read the file anew on each call. A copy kept from the first write
// would miss the key theirs and lose it on the next write.
TEST_F(IniFileFolder, FreeFunctionsSeeChangesMadeByAnotherEditor) {
    std::string path = PathOf("shared.ini");
    EXPECT_TRUE(WritePrivateProfileString("S", "mine", "1", path.c_str()));
    WriteText(path, "[S]\r\nmine=1\r\ntheirs=2\r\n");
    EXPECT_EQ(int(GetPrivateProfileInt("S", "theirs", 0, path.c_str())), 2);
    EXPECT_TRUE(WritePrivateProfileString("S", "mine", "3", path.c_str()));
    EXPECT_EQ(ReadText(path), "[S]\r\nmine=3\r\ntheirs=2\r\n");
}

TEST_F(IniFileFolder, SaveReplacesFileKeepingModeAndLeavesNoTemporary) {
    std::string path = PathOf("settings.ini");
    WriteText(path, "[S]\nk=1\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    // The mode set above, 0640, has to be carried over to the rewritten file.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", path.c_str()));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    std::vector<std::string> names;
    // Listing the whole folder catches a leftover temporary whatever its name.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
}

// A file of secrets is never readable by others, not even for a moment:
// a new file and one that was open to its group both end as 0600.
TEST_F(IniFileFolder, OwnerOnlySaveWritesMode0600) {
    for (bool existed : {false, true}) {
        std::string path = PathOf(existed ? "old.ini" : "new.ini");
        if (existed) {
            WriteText(path, "[S]\nk=1\n");
            std::filesystem::permissions(path, std::filesystem::perms(0664));
        }
        CIniFile ini;
        // The result is ignored because in the first round the file does not exist yet; the object
        // then simply starts empty.
        ini.Load(path.c_str());
        ini.WriteString("S", "k", "2");
        ASSERT_TRUE(ini.SaveOwnerOnly(path.c_str())) << existed;
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms(0600))
            << existed;
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, path.c_str()), 2u);
    }
}

// The folder has to be found through a name with backslashes, and the check through a normal path
// shows that no file with a backslash in its name was made instead.
TEST_F(IniFileFolder, BackslashesInFileNamesAreFolderSeparators) {
    std::filesystem::create_directory(m_folder / "Bin");
    std::string windowsName = m_folder.string() + "\\Bin\\tips.ini";
    EXPECT_TRUE(WritePrivateProfileString("Tips", "Count", "3", windowsName.c_str()));
    EXPECT_EQ(ReadText(PathOf("Bin/tips.ini")), "[Tips]\r\nCount=3\r\n");
    EXPECT_EQ(int(GetPrivateProfileInt("Tips", "Count", 0, windowsName.c_str())), 3);
}

TEST_F(IniFileFolder, OversizedOrUnreadableFilesReadAsEmptyAndAreNotOverwritten) {
    std::string huge = PathOf("huge.ini");
    WriteText(huge, "[S]\nk=1\n");
    // One byte past the limit is enough to be refused. The growth is filled with zeros, and the
    // valid start of the file must not be used either.
    std::filesystem::resize_file(huge, CIniFile::maximumFileSize + 1);
    std::string folder = PathOf("folder.ini");
    std::filesystem::create_directory(folder);
    // Opening waits for nothing, so a FIFO neither blocks nor is replaced.
    std::string fifo = PathOf("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {huge, folder, fifo}) {
        SCOPED_TRACE(path);
        ::testing::internal::CaptureStderr();
        CIniFile ini;
        EXPECT_FALSE(ini.Load(path.c_str()));
        char out[16];
        // The default comes back as if the key were missing, so 4 is the length of none.
        EXPECT_EQ(GetPrivateProfileString("S", "k", "none", out, sizeof out, path.c_str()), 4u);
        EXPECT_EQ(int(GetPrivateProfileInt("S", "k", 5, path.c_str())), 5);
        // Writing is refused too: the old content could not be read, so saving would drop it.
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", path.c_str()));
        EXPECT_FALSE(WritePrivateProfileSection("S", "k=2\0\0", path.c_str()));
        // The loaded object holds none of the file, so it cannot replace it.
        EXPECT_TRUE(ini.WriteString("S", "k", "2"));
        EXPECT_FALSE(ini.Save(path.c_str()));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(path), std::string::npos) << log;
        // One line per path, although loading, reading and writing each fail on it several times.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_EQ(std::filesystem::file_size(huge), CIniFile::maximumFileSize + 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// The writer takes no name that would read back as something else, and
// leaves the file as it was.
TEST_F(IniFileFolder, NamesThatWouldNotReadBackAreRefused) {
    std::string path = PathOf("names.ini");
    const std::string before = "[S]\r\nk=1\r\n";
    struct Case {
        const char* section;
        const char* key;
    } cases[] = {
        {"a]b", "k"},      // the section would read back as "a"
        {"S]", nullptr},   // nor may such a section be deleted
        {"S", ";comment"}, // a comment line
        {"S", " ;spaced"}, // blanks around names do not count
        {"S", "[Forged]"}, // a section header
        {"S", "a=b"},      // the key "a" with the value "b=…"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + (c.key ? c.key : "(null)"));
        WriteText(path, before);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, "v", path.c_str()));
        EXPECT_EQ(ReadText(path), before);
        CIniFile ini = FromText(before);
        EXPECT_FALSE(ini.WriteString(c.section, c.key, "v"));
        EXPECT_FALSE(ini.IsModified());
    }
    WriteText(path, before);
    EXPECT_FALSE(WritePrivateProfileSection("a]b", "k=1\0\0", path.c_str()));
    // One bad line refuses the whole section, so not even the valid k=2 before it may be written.
    EXPECT_FALSE(WritePrivateProfileSection("S", "k=2\0[Forged]\0x=1\0\0", path.c_str()));
    EXPECT_EQ(ReadText(path), before);
    // Names that merely hold those characters elsewhere are fine.
    EXPECT_TRUE(WritePrivateProfileString("S[1", "a;b[c]", "v", path.c_str()));
    char out[16];
    GetPrivateProfileString("S[1", "a;b[c]", "", out, sizeof out, path.c_str());
    EXPECT_STREQ(out, "v");
}

// A file of LF lines at the size limit reads, but saving it with CR LF line
// ends would take it past the limit: the write fails and the file stays as
// it was, still readable. The line limit is checked the same way.
TEST_F(IniFileFolder, WritesThatWouldPassTheReadersLimitsAreRefused) {
    std::string path = PathOf("limit.ini");
    std::string text = "[S]\nk=1\n";
    // Four characters, 59 letters and the line end make 64 bytes per line.
    const std::string line = "key=" + std::string(59, 'v') + "\n";
    while (text.size() + line.size() <= CIniFile::maximumFileSize)
        text += line;
    // Fills the remaining bytes with one comment line, so that the text has exactly the maximum
    // size.
    text += std::string(CIniFile::maximumFileSize - text.size() - 1, ';') + "\n";
    ASSERT_EQ(text.size(), CIniFile::maximumFileSize);
    WriteText(path, text);
    char out[16];
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", out, sizeof out, path.c_str()), 1u);
    // The new value is as long as the old one. What makes the file too large is the CR added to
    // each line.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", path.c_str()));
    EXPECT_EQ(std::filesystem::file_size(path), CIniFile::maximumFileSize);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", out, sizeof out, path.c_str()), 1u);
    EXPECT_STREQ(out, "1");
    CIniFile ini;
    ASSERT_TRUE(ini.Load(path.c_str()));
    // The object has not been modified, so the refusal rests on the size of the output alone. It
    // must also come without leaving a partial file.
    EXPECT_FALSE(ini.Save(PathOf("copy.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(PathOf("copy.ini")));

    // Short lines: below the size limit, at the line limit once one is added.
    CIniFile lines;
    const std::string many(CIniFile::maximumLineCount - 1, '\n');
    ASSERT_TRUE(lines.LoadText(many));
    // The object in memory accepts the addition; the limit is applied when it is saved.
    EXPECT_TRUE(lines.WriteString("S", "k", "1"));
    EXPECT_FALSE(lines.Save(path.c_str()));
    // The refused save was aimed at the full file from above, which must still have its size.
    EXPECT_EQ(std::filesystem::file_size(path), CIniFile::maximumFileSize);
}

TEST_F(IniFileFolder, BinaryContentReadsWithoutFault) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 generator(7);
    std::string bytes(200000, '\0');
    const char structure[] = {'[', ']', '=', '\n', '\r', ';', '"', '\0'};
    // About one byte in four is a character with a meaning for the parser, so headers, keys and
    // line ends turn up often in the noise.
    for (char& byte : bytes)
        byte = generator() % 4 == 0 ? structure[generator() % sizeof structure] : char(generator());
    std::string path = PathOf("binary.ini");
    WriteText(path, bytes);
    char out[4096];
    DWORD length = GetPrivateProfileString(nullptr, nullptr, "", out, sizeof out, path.c_str());
    // The result leaves out the final NUL, so even a cut list stays below the buffer size.
    EXPECT_LE(length, sizeof out - 1);
    // The list separates names with NULs, so this takes only the first one, which the reads and
    // the write below then use.
    std::string firstSection(out);
    GetPrivateProfileString(firstSection.c_str(), nullptr, "", out, sizeof out, path.c_str());
    GetPrivateProfileSection(firstSection.c_str(), out, sizeof out, path.c_str());
    EXPECT_TRUE(WritePrivateProfileString(firstSection.c_str(), "added", "1", path.c_str()));
    // The added key must be found again in the rewritten file, whatever bytes surround it.
    EXPECT_EQ(int(GetPrivateProfileInt(firstSection.c_str(), "added", 0, path.c_str())), 1);
}
