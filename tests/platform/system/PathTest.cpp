/*
 * Checks path handling for both backslash and slash paths: splitting and joining, relative paths,
 * containment in a folder and safe file names. The functions that work on text alone run through
 * tables of cases, while the containment tests build real folders and links, because those answers
 * depend on the disk. A ResolvedFolderScope keeps folders that a containment check has resolved,
 * and FileExistsInKeptFolder and its batch form answer only from those, so the containment check
 * has to come first. Several cases run both with and without a scope and must agree.
 */
#include "platform/system/Path.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The extension starts at the last dot after the last separator. So ".hidden" is all extension
// with an empty name, "a.b.c" splits into "a.b" and ".c", and the dot in "dir.x/file" belongs to
// the folder. A drive is a letter and a colon: "1:" counts as part of the folder.
TEST(PathSplit, SplitsLikeTheCLibrary) {
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\dir\\file.ext", "C:", "\\dir\\", "file", ".ext"},
        {"dir\\sub/file", "", "dir\\sub/", "file", ""},
        {"file", "", "", "file", ""},
        {".hidden", "", "", "", ".hidden"},
        {"name.", "", "", "name", "."},
        {"a.b.c", "", "", "a.b", ".c"},
        {"dir.x/file", "", "dir.x/", "file", ""},
        {"\\\\server\\share\\x", "", "\\\\server\\share\\", "x", ""},
        {"/home/u/page.qel", "", "/home/u/", "page", ".qel"},
        {"c:file.txt", "c:", "", "file", ".txt"},
        {"1:\\x", "", "1:\\", "x", ""},
        {"dir\\", "", "dir\\", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        CString drive, folder, name, extension;
        SplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
        // No character is lost in splitting, so joining the four parts gives back the path
        // exactly, mixed separators included.
        EXPECT_EQ(MakePath(drive, folder, name, extension), c.path) << c.path;
        EXPECT_EQ(GetFileName(c.path), name + extension) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), name) << c.path;
        EXPECT_EQ(GetExtension(c.path), extension) << c.path;
        // The folder function keeps the drive, so "C:\dir\file.ext" gives "C:\dir\", while
        // SplitPath hands out the two separately.
        EXPECT_EQ(GetFolder(c.path), drive + folder) << c.path;
    }
    // Each output may be null when the caller does not want it, and so may the path. Returning at
    // all is the check.
    SplitPath(nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Adds the colon after the drive, the separator after the folder and the dot before the extension
// where they are absent. The separator follows the folder's style: "\dir" gets a backslash,
// "site/pages" a slash. Empty and null parts add nothing.
TEST(PathSplit, MakePathAddsWhatIsMissing) {
    struct Case {
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"C", "\\dir", "file", "ext", "C:\\dir\\file.ext"},
        {nullptr, "site/pages", "index", ".html", "site/pages/index.html"},
        {nullptr, "site", "index", nullptr, "site/index"},
        {"", "", "index", "", "index"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePath(c.drive, c.folder, c.name, c.extension), c.expected) << c.expected;
}

// The folder decides which separator is used, with a slash when it has none. A separator leading
// the name is dropped, so "/home/u/site" and "\a.png" give "/home/u/site/a.png". An empty folder
// gets no separator, since that would turn "a.png" into a path from the root.
TEST(PathJoin, SeparatorMatchesThePathsOwn) {
    struct Case {
        const char* folder;
        const char* name;
        const char* appended;
        const char* joined;
    } cases[] = {
        {"C:\\site", "a.png", "C:\\site\\", "C:\\site\\a.png"},
        {"/home/u/site", "\\a.png", "/home/u/site/", "/home/u/site/a.png"},
        {"site/", "img/a.png", "site/", "site/img/a.png"},
        {"site", "a.png", "site/", "site/a.png"},
        {"", "a.png", "", "a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppendSeparator(c.folder), c.appended) << c.folder;
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder;
    }
}

// The first path is taken as a folder even without a closing separator. The folders shared at the
// start drop out, and each one left in it becomes "../": from /home/u/site/a/b to
// /home/u/other/c.png, the parts site, a and b remain, giving "../../../other/c.png".
TEST(PathRelative, GivesSlashPathsBetweenAbsolutePaths) {
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"C:\\site\\pages", "C:\\site\\img\\a.png", "../img/a.png"},
        {"C:\\Site\\Pages\\", "c:\\SITE\\pages\\a.png", "a.png"},
        {"/home/u/site/", "/home/u/site/a.png", "a.png"},
        {"/home/u/site/pages", "/home/u/site/a.png", "../a.png"},
        {"/home/u/site", "/home/u/site/img/x/a.png", "img/x/a.png"},
        {"/home/u/site/a/b", "/home/u/other/c.png", "../../../other/c.png"},
        {"C:\\site\\pages\\..\\img", "C:\\site\\img\\.\\a.png", "a.png"},
        {"\\\\server\\share\\site", "\\\\SERVER\\share\\img\\a.png", "../img/a.png"},
        {"/", "/a.png", "a.png"},
        {"/home/u/site", "/home/u/site", "."},
        {"/home/u/site/pages", "/home/u/site/", "../"},
        // Unchanged: other drive, drive against none, network against local, relative.
        {"C:\\site", "D:\\site\\a.png", "D:\\site\\a.png"},
        {"/home/u/site", "C:\\site\\a.png", "C:\\site\\a.png"},
        {"\\\\server\\share", "\\share\\a.png", "\\share\\a.png"},
        {"site\\pages", "site\\img\\a.png", "site\\img\\a.png"},
        {"/home/u/site", "img/a.png", "img/a.png"},
        {"C:site", "C:\\site\\a.png", "C:\\site\\a.png"},
        {"", "", ""},
    };
    // Drive and server paths match regardless of case, and "." and ".." are worked out before
    // comparing. Equal folders give ".", and a closing slash on the target is kept, as in "../".
    for (const Case& c : cases)
        EXPECT_EQ(RelativePath(c.from, c.to), c.expected) << c.from << " -> " << c.to;
    // Null is treated as an empty path.
    EXPECT_EQ(RelativePath(nullptr, nullptr), "");
}

TEST(PathUnder, StaysInsideOnlyWhenResolvedPathsSaySo) {
    TemporaryFolder folder;
    std::string base = folder.Path("base");
    std::filesystem::create_directories(base + "/pages");
    // The name begins with "base" too, so a plain prefix comparison would wrongly count
    // base2/x.html as inside.
    std::filesystem::create_directories(folder.Path("base2"));
    std::filesystem::create_directories(folder.Path("outside"));
    // Three kinds of link: "escape" leads out, "inner" leads to a folder that is still inside, and
    // "dangling.html" names a file outside that does not exist yet. The last must count as
    // outside, since writing through it would create the file there.
    std::filesystem::create_directory_symlink(folder.Path("outside"), base + "/escape");
    std::filesystem::create_directory_symlink(base + "/pages", base + "/inner");
    std::filesystem::create_symlink(folder.Path("outside/new.html"), base + "/dangling.html");
    // Links are followed before ".." is applied. In base/escape/../outside/x.html, "escape" leads
    // to the outside folder, ".." to its parent, and the path ends outside. Shortening the text
    // first would give base/outside/x.html and a wrong yes. The folder itself counts as under
    // here, and backslashes act as separators.
    struct Case {
        std::string path;
        bool under;
    } cases[] = {
        {base + "/index.html", true},
        {base + "/pages/../index.html", true},
        {base + "/pages/new/deeper/x.html", true},
        {base, true},
        {base + "/", true},
        {base + "/inner/x.html", true},
        {base + "/../outside/x.html", false},
        {base + "/pages/../../outside/x.html", false},
        {base + "/missing/../../outside", false},
        {base + "2/x.html", false},
        {base + "/escape/x.html", false},
        {base + "/escape/../outside/x.html", false},
        {base + "/escape/../base/x.html", true},
        {base + "/dangling.html", false},
        {base + "\\..\\outside\\x.html", false},
        {"C:\\base\\x.html", false},
        {"", false},
    };
    // Twice inside a scope too: the first pass keeps the folders, the second
    // answers from them.
    for (int scoped = 0; scoped < 2; ++scoped) {
        // Empty in the first round. In the second it holds a scope that lasts for both passes and
        // ends with the round.
        std::optional<ResolvedFolderScope> scope;
        if (scoped)
            scope.emplace();
        for (int pass = 0; pass < 1 + scoped; ++pass) {
            for (const Case& c : cases)
                EXPECT_EQ(IsPathUnder(c.path.c_str(), base.c_str()), c.under)
                    << c.path << (scoped ? " in a scope" : "");
            // The folder itself may be reached through a link.
            EXPECT_TRUE(IsPathUnder((base + "/pages/a.html").c_str(), (base + "/inner").c_str()));
        }
    }
}

// Inside a scope, names and folders that become links after a first check
// are still followed: only folders that existed when asked about are kept.
TEST(PathUnder, AScopeSeesLinksMadeAfterTheFirstCheck) {
    TemporaryFolder folder;
    const std::string base = folder.Path("base");
    std::filesystem::create_directories(base + "/pages");
    std::filesystem::create_directories(folder.Path("outside"));
    std::ofstream(base + "/pages/c.html") << "x";
    // Stays open to the end of the test, so the later checks run with the folders kept by the
    // first three.
    ResolvedFolderScope scope;
    EXPECT_TRUE(IsPathStrictlyUnder((base + "/pages/a.html").c_str(), base.c_str()));
    EXPECT_TRUE(IsPathStrictlyUnder((base + "/pages/c.html").c_str(), base.c_str()));
    // The "later" folder does not exist yet, so its resolved form must not be kept. If it were,
    // the link made under that name below would go unnoticed.
    EXPECT_TRUE(IsPathStrictlyUnder((base + "/later/b.html").c_str(), base.c_str()));

    // File names, new or already there, that become links out of the folder.
    std::filesystem::create_symlink(folder.Path("outside/a.html"), base + "/pages/a.html");
    EXPECT_FALSE(IsPathStrictlyUnder((base + "/pages/a.html").c_str(), base.c_str()));
    // The regular file has to go first, because a link cannot be created over an existing name.
    std::filesystem::remove(base + "/pages/c.html");
    std::filesystem::create_symlink(folder.Path("outside/c.html"), base + "/pages/c.html");
    EXPECT_FALSE(IsPathStrictlyUnder((base + "/pages/c.html").c_str(), base.c_str()));
    // A folder that did not exist at the first check, made as a link out.
    std::filesystem::create_directory_symlink(folder.Path("outside"), base + "/later");
    EXPECT_FALSE(IsPathStrictlyUnder((base + "/later/b.html").c_str(), base.c_str()));
    // The folder itself is not strictly inside.
    EXPECT_FALSE(IsPathStrictlyUnder((base + "/").c_str(), base.c_str()));
}

// A scope answers for the folders it keeps and only for those.
TEST(PathUnder, AScopeTellsWhatItsKeptFoldersHold) {
    TemporaryFolder folder;
    const std::string base = folder.Path("base");
    std::filesystem::create_directories(base + "/pages/inner");
    std::filesystem::create_directories(base + "/other");
    for (const char* name : {"/pages/a.html", "/other/b.html"})
        std::ofstream(base + name) << "x";
    // One link leads to a file and the other to a name that does not exist, to show that a link is
    // judged by its target.
    std::filesystem::create_symlink(base + "/pages/a.html", base + "/pages/link.html");
    std::filesystem::create_symlink(base + "/pages/gone.html", base + "/pages/broken.html");
    const std::string pages = base + "/pages";
    // With no scope open the answer is -1, meaning that it cannot be told, which is different from
    // 0 for a file that is not there.
    EXPECT_EQ(FileExistsInKeptFolder((pages + "/a.html").c_str()), -1);
    EXPECT_FALSE(IsKeptFolder(pages.c_str()));

    ResolvedFolderScope scope;
    // This check is what makes the scope keep the pages folder, and the answers below depend on
    // it.
    ASSERT_TRUE(IsPathStrictlyUnder((pages + "/a.html").c_str(), base.c_str()));
    EXPECT_TRUE(IsKeptFolder(pages.c_str()));
    EXPECT_TRUE(IsKeptFolder((pages + "/").c_str()));
    EXPECT_FALSE(IsKeptFolder((base + "/other").c_str()));
    // 1 is an existing file, also when reached through a link. 0 is a missing name, a broken link
    // or a folder such as inner. -1 means that the containing folder is not kept: keeping pages
    // does not extend to pages/inner, and relative paths get no answer.
    const struct {
        std::string path;
        int exists;
    } cases[] = {
        {pages + "/a.html", 1},        {pages + "/link.html", 1}, {pages + "/broken.html", 0},
        {pages + "/missing.html", 0},  {pages + "/inner", 0},     {base + "/other/b.html", -1},
        {pages + "/inner/c.html", -1}, {"pages/a.html", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExistsInKeptFolder(c.path.c_str()), c.exists) << c.path;

    // Asked at once, a folder with many names asked about is read as a
    // listing; the answers are the same.
    std::vector<std::string> asked;
    std::vector<int> expected;
    for (const auto& c : cases) {
        asked.push_back(c.path);
        expected.push_back(c.exists);
    }
    // Paths in a row that share their folder part: one that names no file
    // of its folder answers for itself alone.
    const struct {
        // Entries with an answer alternate with entries without one, so a result carried over from
        // the previous path of the same folder would show. "." and ".." name no file and give -1,
        // while "inner/" is judged as the folder inner and gives 0.
        std::string path;
        int exists;
    } inARow[] = {
        {pages + "/.", -1},
        {pages + "/a.html", 1},
        {pages + "/..", -1},
        {pages + "/missing.html", 0},
        {pages + "/inner/", 0},
        {pages + "/link.html", 1},
        {pages + "/inner/c.html", -1},
        {pages + "/inner/d.html", -1},
        {pages + "/a.html", 1},
        {base + "/other/b.html", -1},
        {base + "/other/c.html", -1},
        {"pages/a.html", -1},
        {"pages/b.html", -1},
    };
    // Each path is asked singly first and then joins the batch with the same expected answer.
    for (const auto& c : inARow) {
        EXPECT_EQ(FileExistsInKeptFolder(c.path.c_str()), c.exists) << c.path;
        asked.push_back(c.path);
        expected.push_back(c.exists);
    }
    // These files are made after pages was kept, so the answers must come from the folder's
    // present contents. Even numbers exist and odd ones do not: many0.png gives 1, many1.png gives
    // 0.
    for (int n = 0; n < 40; ++n) {
        const std::string name = pages + "/many" + std::to_string(n) + ".png";
        if (n % 2 == 0)
            std::ofstream(name) << "x";
        asked.push_back(name);
        expected.push_back(n % 2 == 0 ? 1 : 0);
    }
    // The pointers are taken only once the list of strings is complete, since adding more could
    // move the strings and leave the pointers dangling.
    std::vector<const char*> paths;
    for (const std::string& path : asked)
        paths.push_back(path.c_str());
    // The answers come back in the order of the paths, one for each.
    EXPECT_EQ(FilesExistInKeptFolders(paths), expected);
}

// Relative paths and folders answer as their absolute forms do, in a scope
// (which reads the working folder once) as outside one.
TEST(PathUnder, RelativePathsResolveAgainstTheWorkingFolder) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path("base/pages"));
    std::filesystem::create_directories(folder.Path("outside"));
    std::filesystem::create_symlink(folder.Path("outside/x.html"), folder.Path("base/out.html"));
    const std::string absolute = folder.Path("base");
    const struct {
        const char* path;
        const char* folder; // null: the base folder's absolute path
        bool under;
    } cases[] = {
        {"base/x.html", nullptr, true},      {"base/../x.html", "base", false},
        {"base/pages/y.html", "base", true}, {"./base/pages/y.html", "base/", true},
        {"base/out.html", "base", false},    {"base/out.html", nullptr, false},
        {"outside/x.html", "base", false},
    };
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the results are compared.
    std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    // Answers are only collected while the working folder is changed, and the expectations run
    // after it is restored.
    std::vector<bool> answers;
    for (int scoped = 0; scoped < 2; ++scoped) {
        std::optional<ResolvedFolderScope> scope;
        if (scoped)
            scope.emplace();
        for (int pass = 0; pass < 1 + scoped; ++pass)
            for (const auto& c : cases)
                answers.push_back(IsPathUnder(c.path, c.folder ? c.folder : absolute.c_str()));
    }
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    // The loops below repeat the order of the collecting loops, so one running index matches each
    // answer to its case: 7 cases in 1 + 2 passes make 21 answers.
    size_t at = 0;
    for (int scoped = 0; scoped < 2; ++scoped)
        for (int pass = 0; pass < 1 + scoped; ++pass)
            for (const auto& c : cases)
                EXPECT_EQ(answers[at++], c.under)
                    << c.path << " in " << (c.folder ? c.folder : "the absolute base")
                    << (scoped ? " in a scope" : "");
}

// Separators, control characters and reserved characters each become an underscore, and then a dot
// still leading the name is replaced. So "../../etc/passwd" first turns into ".._.._etc_passwd"
// and then into "_._.._etc_passwd", while "/.profile" keeps its dot behind the new underscore.
// Null and empty names give "_", so the result is not empty.
TEST(PathSafeName, MakesOneSafeComponentAndKeepsSafeNames) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Home Page", "Home Page"},
        {"Caf\xe9.html", "Caf\xe9.html"},
        {"../../etc/passwd", "_._.._etc_passwd"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"tab\there\nnew\x7f", "tab_here_new_"},
        {".", "_"},
        {"..", "__"},
        {"...", "_.."},
        {"...html", "_..html"},
        {".hidden", "_hidden"},
        {"/.profile", "_.profile"},
        {"a.b.", "a.b."},
        {"", "_"},
        {nullptr, "_"},
    };
    for (const Case& c : cases) {
        CString safe = MakeSafeFileComponent(c.name);
        // A null character pointer may not be written to a stream, hence the substitute text.
        EXPECT_EQ(safe, c.expected) << (c.name ? c.name : "(null)");
        // Applying the function twice must change nothing more, so callers can pass a name that
        // was already made safe.
        EXPECT_EQ(MakeSafeFileComponent(safe), safe) << "a safe name stays as it is";
    }
}

} // namespace
