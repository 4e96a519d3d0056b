// Emptying a folder: every entry goes, dot files and sub-folders too; a
// link that points out of the folder is removed itself and what it points
// to stays; the trash receives the entries with their info files unless a
// final delete is asked; the root, home and documents folders are refused.
#include "platform/system/FolderEmptying.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Lays out one temporary tree for the tests. The "preview" folder to be emptied has four top-level
// entries: page.htm, .hidden, sub and link. Its sibling "outside" holds the file that must
// survive. The data, home and documents variables point into the same tree, so the trash and the
// refused folders are the test's own.
class FolderEmptyingTest : public ::testing::Test {
protected:
    // The environment is set in the initializers, before the body creates a folder and before a
    // test asks for the trash.
    FolderEmptyingTest()
        : m_data("XDG_DATA_HOME", m_folder.Path("data")), m_home("HOME", m_folder.Path("home")),
          m_documents("XDG_DOCUMENTS_DIR", m_folder.Path("home/Documents")) {
        fs::create_directories(m_folder.Path("home/Documents"));
        fs::create_directories(m_folder.Path("outside"));
        fs::create_directories(Preview() + "/sub/deeper");
        Write(m_folder.Path("outside/target.txt"), "keep me");
        Write(Preview() + "/page.htm", "<p>");
        Write(Preview() + "/.hidden", "dot");
        Write(Preview() + "/sub/deeper/pic.png", "png");
        // The two links cover both ways out: one to a file at the top level, one to a folder a
        // level down, which only a walk into sub can meet. Following the second would take
        // outside/target.txt.
        fs::create_symlink(m_folder.Path("outside/target.txt"), Preview() + "/link");
        fs::create_directory_symlink(m_folder.Path("outside"), Preview() + "/sub/outer");
    }
    std::string Preview() const { return m_folder.Path("preview"); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    // Lists the top level only. The error code keeps a missing folder from throwing, so it gives
    // an empty set just as an empty folder does.
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // fails without an exception.
    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Must stay the first member: the three below take their paths from it while they are
    // constructed.
    TemporaryFolder m_folder;
    ScopedEnvironment m_data;
    ScopedEnvironment m_home;
    ScopedEnvironment m_documents;
};

TEST_F(FolderEmptyingTest, AFinalDeleteTakesEveryEntryAndNothingALinkPointsTo) {
    ASSERT_EQ(CheckFolderToEmpty(Preview()), FolderEmptyingCheck::kOk);
    const FolderEmptyingResult result = EmptyFolder(Preview(), true);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_TRUE(Names(Preview()).empty());
    // Names() would be empty for a deleted folder too, so this shows that the folder itself is
    // kept.
    EXPECT_TRUE(fs::exists(Preview()));
    EXPECT_EQ(Read(m_folder.Path("outside/target.txt")), "keep me");
    EXPECT_EQ(Names(m_folder.Path("outside")), (std::set<std::string>{"target.txt"}));
    // Nothing went to the trash.
    EXPECT_FALSE(fs::exists(GetTrashFolder() + "/files"));
    // A folder that exists but is already empty gives kNothing, the same answer as a missing one.
    EXPECT_EQ(CheckFolderToEmpty(Preview()), FolderEmptyingCheck::kNothing);
}

TEST_F(FolderEmptyingTest, TheTrashReceivesEachEntryWithItsInfo) {
    const FolderEmptyingResult result = EmptyFolder(Preview(), false);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_TRUE(Names(Preview()).empty());
    const std::string trash = GetTrashFolder();
    EXPECT_EQ(trash, m_folder.Path("data") + "/Trash");
    // Only top-level entries are expected: deeper/pic.png travels inside sub and gets no entry or
    // info file of its own.
    const std::set<std::string> moved{".hidden", "link", "page.htm", "sub"};
    EXPECT_EQ(Names(trash + "/files"), moved);
    EXPECT_EQ(Names(trash + "/info"),
              (std::set<std::string>{".hidden.trashinfo", "link.trashinfo", "page.htm.trashinfo",
                                     "sub.trashinfo"}));
    const std::string info = Read(trash + "/info/page.htm.trashinfo");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // Only the tail of the path is compared, because the part before it depends on the temporary
    // folder. The newline shows that the path ends there.
    EXPECT_NE(info.find("/preview/page.htm\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
    // The link went as a link; its target stays where it was.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(trash + "/files/link")));
    EXPECT_EQ(Read(m_folder.Path("outside/target.txt")), "keep me");

    // A second file of the same name gets a name of its own in the trash.
    Write(Preview() + "/page.htm", "again");
    EXPECT_TRUE(EmptyFolder(Preview(), false).Succeeded());
    // The first page.htm still holds the plain name in the trash, so the number goes after the
    // whole name, extension included, and the info file follows it.
    EXPECT_EQ(Read(trash + "/files/page.htm.2"), "again");
    EXPECT_TRUE(fs::exists(trash + "/info/page.htm.2.trashinfo"));
}

TEST_F(FolderEmptyingTest, TheRootHomeAndDocumentsFoldersAreRefused) {
    fs::create_directory_symlink(m_folder.Path("home"), m_folder.Path("homelink"));
    Write(m_folder.Path("home/Documents/letter.txt"), "mine");
    // The home and documents folders are also spelled with a trailing slash, through a link and
    // with "..", so comparing the text of the paths alone would not refuse them all.
    struct Case {
        std::string folder;
        FolderEmptyingCheck check;
    } cases[] = {
        {"/", FolderEmptyingCheck::kRefused},
        {m_folder.Path("home"), FolderEmptyingCheck::kRefused},
        {m_folder.Path("home/"), FolderEmptyingCheck::kRefused},
        {m_folder.Path("homelink"), FolderEmptyingCheck::kRefused},
        {m_folder.Path("home/Documents"), FolderEmptyingCheck::kRefused},
        {m_folder.Path("home/Documents/../Documents"), FolderEmptyingCheck::kRefused},
        {m_folder.Path("missing"), FolderEmptyingCheck::kNothing},
        {m_folder.Path("outside/target.txt"), FolderEmptyingCheck::kNothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFolderToEmpty(c.folder), c.check) << c.folder;
        const FolderEmptyingResult result = EmptyFolder(c.folder, true);
        // A missing folder and a plain file have nothing to empty, but that does not count as a
        // refusal: the flag is set for kRefused alone.
        EXPECT_EQ(result.refused, c.check == FolderEmptyingCheck::kRefused) << c.folder;
    }
    // The letter lies inside both home and Documents, so it would be lost if any spelling of
    // either got through.
    EXPECT_EQ(Read(m_folder.Path("home/Documents/letter.txt")), "mine");
}

} // namespace
