/*
 * Checks the folder settings for publishing and preview, together with the file system helpers
 * behind them. The path tests look at the text of names and at where a folder setting ends up,
 * while the preview and deletion tests build real folders, links and permissions under a temporary
 * root. Settings live in the shared FolderGlobals() record, which setters change and getters read,
 * so the order of calls within a test matters. Refusals are checked for their side effects as well
 * as their results.
 */
#include "model/core/FolderGlobals.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FolderGlobalsTest : public ModelTest {};

TEST_F(FolderGlobalsTest, CheckSubFolderNameAcceptsRelativeNamesAndNamesTheFault) {
    const std::string hint = "\n\nPlease use the format '..\\..\\my\\sub\\folder', "
                             "'.\\sub\\folder' or just 'myfolder' .";
    // A closing bracket passes in "site(1)" but fails in "site)1", so its presence alone does not
    // decide. The last two rows separate a leading backslash from a doubled one further in.
    struct Case {
        const char* name;
        const char* message; // null: accepted
    } cases[] = {
        {"..\\site\\img", nullptr},
        {"site(1)", nullptr},
        {"myfolder", nullptr},
        {".\\sub\\folder", nullptr},
        {"site)1",
         "The folder name \"site)1\" contains an invalid character.Please make sure none of these "
         "(/\":*?<>)|) appear in the directory name."},
        {"a/b",
         "The folder name \"a/b\" contains an invalid character.Please make sure none of these "
         "(/\":*?<>)|) appear in the directory name."},
        {"a*", "The folder name \"a*\" contains an invalid character.Please make sure none of "
               "these (/\":*?<>)|) appear in the directory name."},
        {"\\site", "The folder name \"\\site\" begins with a backslash.\n\nIt can only begin with "
                   "'.\\'  or '..\\' or a regular character."},
        {"site\\\\img",
         "The folder name \"site\\\\img\" contains double back slashes (two '' together)."},
    };
    for (const Case& c : cases) {
        // An accepted name must leave the caller's message alone, which the preset text shows. A
        // refusal replaces it with the fault followed by the shared hint.
        CString message = "untouched";
        EXPECT_EQ(CheckSubFolderName(c.name, message), c.message ? FALSE : TRUE) << c.name;
        EXPECT_EQ(message, c.message ? CString(c.message) + hint.c_str() : CString("untouched"))
            << c.name;
    }
}

TEST_F(FolderGlobalsTest, SetPublishFileSplitsFolderAndName) {
    // The split comes after the last separator of either kind, and the folder keeps that
    // separator. A bare file name therefore gives an empty folder.
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {
        {"C:\\Sites\\index.html", "C:\\Sites\\", "index.html"},
        {"/home/u/site/index.html", "/home/u/site/", "index.html"},
        {"index.html", "", "index.html"},
    };
    for (const Case& c : cases) {
        SetPublishFile(c.path);
        EXPECT_EQ(CString(GetPublishFilePath()), c.path);
        EXPECT_EQ(FolderGlobals().publishDir, c.folder) << c.path;
        EXPECT_EQ(CString(GetPublishFile()), c.file) << c.path;
    }
    // SetPublishDir is given no closing slash here, yet the getter returns one.
    SetPublishDir("/home/u/out");
    EXPECT_EQ(CString(GetPublishDir()), "/home/u/out/");
}

// The default preview folder lies in a folder of the user's own, never in the
// shared temporary folder.
TEST_F(FolderGlobalsTest, PreviewFolderFallsBackToTheUsersOwnOne) {
    TemporaryFolder root;
    fs::create_directories(root.Path("runtime"));
    fs::create_directories(root.Path("open-runtime"));
    fs::permissions(root.Path("runtime"), fs::perms::owner_all);
    // This is mode 0755: others cannot write here, but being able to read is already enough to
    // rule the folder out.
    fs::permissions(root.Path("open-runtime"), fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
    // TMPDIR points below the root so that a fallback to the temporary folder would show up as a
    // wrong path, not as a match by chance.
    ScopedEnvironment temporary("TMPDIR", root.Path("tmp"));
    ScopedEnvironment cache("XDG_CACHE_HOME", root.Path("cache"));
    struct Case {
        const char* runtime; // XDG_RUNTIME_DIR under the root, null: not set
        const char* base;    // the folder the default lies in
    } cases[] = {
        {"runtime", "runtime/"},
        {nullptr, "cache/"},
        // A runtime folder that others may read is not the session's own.
        {"open-runtime", "cache/"},
        {"missing-runtime", "cache/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime ? c.runtime : "unset");
        ScopedEnvironment runtime("XDG_RUNTIME_DIR",
                                  c.runtime ? root.Path(c.runtime).c_str() : nullptr);
        CString fallback;
        GetTempPreviewDir(fallback);
        EXPECT_EQ(fallback, CString((root.Path(c.base) + "Plenwick V2/Preview").c_str()));
    }
    // The loop's setting has ended with its scope. The private runtime folder is set again so that
    // the fallback computed here is the one SetPreviewDir must return to below.
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", root.Path("runtime"));
    CString fallback;
    GetTempPreviewDir(fallback);

    const std::string chosen = root.Path("chosen/preview");
    // The folder and its parent do not exist yet, so success also means that SetPreviewDir created
    // both.
    EXPECT_TRUE(SetPreviewDir(chosen.c_str()));
    EXPECT_TRUE(fs::is_directory(chosen));
    EXPECT_EQ(CString(GetPreviewDir()), CString((chosen + "/").c_str()));
    // A refused path does not keep the earlier choice: previewDir moves from the chosen folder to
    // the fallback. The empty path, the network share and the drive path are treated alike.
    for (const char* path : {"", "\\\\server\\share", "C:\\x"}) {
        EXPECT_FALSE(SetPreviewDir(path)) << path;
        EXPECT_EQ(FolderGlobals().previewDir, fallback) << path;
    }
    FolderGlobals().personalDir = "/home/u/My QEL Projects/";
    CString site;
    GetDefaultSiteDir(site);
    EXPECT_EQ(site, "/home/u/My QEL Projects/Mysite/");
}

// A preview folder is the user's own: the default one is made private, and a
// link, a folder of another user or one that another user could swap is
// refused, so that the preview never writes where someone else decides.
TEST_F(FolderGlobalsTest, PreviewFolderIsRefusedUnlessItIsTheUsersOwn) {
    TemporaryFolder root;
    fs::create_directories(root.Path("runtime"));
    fs::permissions(root.Path("runtime"), fs::perms::owner_all);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", root.Path("runtime"));
    CString fallback;
    GetTempPreviewDir(fallback);
    // Made private whatever the process's mask lets others have.
    const mode_t mask = ::umask(002);
    // Mask 002 would leave a plainly created folder open to the group. The result is kept in a
    // variable so that the mask is restored before ASSERT_TRUE, which returns from the test on
    // failure.
    const BOOL made = EnsurePreviewFolder(fallback, nullptr);
    ::umask(mask);
    ASSERT_TRUE(made);
    struct stat status {};
    // Both new levels must be 0700, as an open parent would let others replace the Preview folder
    // inside it.
    for (const char* folder : {"runtime/Plenwick V2", "runtime/Plenwick V2/Preview"}) {
        ASSERT_EQ(::stat(root.Path(folder).c_str(), &status), 0) << folder;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    // A default folder left open by an older start is closed again.
    fs::permissions(root.Path("runtime/Plenwick V2/Preview"), fs::perms::all);
    ASSERT_TRUE(EnsurePreviewFolder(fallback, nullptr));
    ASSERT_EQ(::stat(root.Path("runtime/Plenwick V2/Preview").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    fs::create_directories(root.Path("mine"));
    fs::create_directory_symlink(root.Path("mine"), root.Path("planted"));
    // The folders "shared" and "sticky" are both writable by everyone. Without the sticky bit,
    // another user could rename or remove "preview" and put something else there; with it, that is
    // left to the owners of the entry or folder, so "sticky/preview" is accepted.
    fs::create_directories(root.Path("shared/preview"));
    fs::permissions(root.Path("shared"), fs::perms::all);
    fs::create_directories(root.Path("sticky/preview"));
    fs::permissions(root.Path("sticky"), fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(root.Path("theirs"));
    // Only root can hand a folder to another user; otherwise a folder of
    // root's stands for it.
    const std::string theirs = ::geteuid() == 0 ? root.Path("theirs") : std::string("/usr");
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    // The link is tried with a closing slash too, because a path ending in a slash makes the
    // system resolve the link and report the folder behind it. The "new/preview" row has nothing
    // on disk yet and must be created.
    struct Case {
        std::string folder;
        BOOL accepted;
    } cases[] = {
        {root.Path("mine"), TRUE},
        {root.Path("new/preview"), TRUE},
        {root.Path("sticky/preview"), TRUE},
        {root.Path("planted"), FALSE},
        {root.Path("planted/"), FALSE},
        {root.Path("shared/preview"), FALSE},
        {theirs, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(EnsurePreviewFolder(c.folder.c_str(), nullptr), c.accepted);
        EXPECT_EQ(SetPreviewDir(c.folder.c_str()), c.accepted);
        // The field holds the path without the closing slash that GetPreviewDir adds. After a
        // refusal it must hold the fallback, even when the row before was accepted.
        EXPECT_EQ(FolderGlobals().previewDir, c.accepted ? CString(c.folder.c_str()) : fallback);
    }
    // A user's own folder keeps the permissions the user gave it.
    ASSERT_EQ(::stat(root.Path("sticky/preview").c_str(), &status), 0);
    // The folder came from create_directories with the process's own mask, so this check needs a
    // mask that leaves the group or others some access, as 022 does with 0755.
    EXPECT_NE(status.st_mode & 077, 0u);
}

TEST_F(FolderGlobalsTest, IsFolderEmpty) {
    TemporaryFolder root;
    fs::create_directories(root.Path("empty"));
    fs::create_directories(root.Path("holder/sub"));
    fs::create_directories(root.Path("file"));
    WriteTextFile(root.Path("file/a.txt"), "a");
    fs::create_directory_symlink(root.Path("holder"), root.Path("link"));
    // A missing folder counts as empty, so callers cannot use TRUE as proof that it exists. A lone
    // subfolder is enough to make its parent non-empty.
    struct Case {
        const char* folder;
        BOOL empty;
    } cases[] = {
        {"empty", TRUE}, {"missing", TRUE}, {"holder", FALSE}, {"file", FALSE}, {"link", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFolderEmpty(root.Path(c.folder).c_str()), c.empty) << c.folder;
}

class DeleteFolderTreeTest : public FolderGlobalsTest {
protected:
    // tree/a.htm, tree/b.txt, tree/sub.htm/c.htm, tree/plain/d.htm, and
    // links to a folder and a file outside the tree.
    void MakeTree() {
        fs::create_directories(Path("tree/sub.htm"));
        fs::create_directories(Path("tree/plain"));
        fs::create_directories(Path("outside"));
        WriteTextFile(Path("tree/a.htm"), "a");
        WriteTextFile(Path("tree/b.txt"), "b");
        WriteTextFile(Path("tree/sub.htm/c.htm"), "c");
        WriteTextFile(Path("tree/plain/d.htm"), "d");
        WriteTextFile(Path("outside/keep.htm"), "keep");
        fs::create_directory_symlink(Path("outside"), Path("tree/outside.htm"));
        fs::create_symlink(Path("outside/keep.htm"), Path("tree/file-link.htm"));
    }
    std::string Path(const std::string& name) const { return m_root.Path(name); }
    // Looks at the entry itself, not at its target. With plain fs::exists, a link whose target had
    // been deleted would wrongly count as gone.
    bool Exists(const std::string& name) const {
        return fs::exists(fs::symlink_status(Path(name)));
    }
    TemporaryFolder m_root;
};

TEST_F(DeleteFolderTreeTest, DeletesMatchingEntriesAndNeverFollowsALink) {
    // The pattern is an extension without its dot, or "*". Without recursion the matching folder
    // sub.htm stays. With recursion it goes together with its contents, yet plain/d.htm survives,
    // because the name of its parent does not match. In the recursive rows the result is TRUE just
    // where the tree itself is gone.
    struct Case {
        const char* pattern;
        BOOL recurse;
        BOOL result;
        std::vector<std::string> left;
        std::vector<std::string> gone;
    } cases[] = {
        {"htm",
         FALSE,
         TRUE,
         {"tree/b.txt", "tree/sub.htm/c.htm", "tree/plain/d.htm"},
         {"tree/a.htm", "tree/outside.htm", "tree/file-link.htm"}},
        {"htm",
         TRUE,
         FALSE,
         {"tree/b.txt", "tree/plain/d.htm"},
         {"tree/a.htm", "tree/sub.htm", "tree/outside.htm"}},
        {"*", TRUE, TRUE, {}, {"tree"}},
        {"gif", TRUE, FALSE, {"tree/a.htm", "tree/b.txt"}, {}},
    };
    for (const Case& c : cases) {
        // Leftovers must go first, since creating a link that already exists throws. The folder
        // "outside" may remain, as create_directories accepts an existing one.
        fs::remove_all(Path("tree"));
        MakeTree();
        EXPECT_EQ(DeleteFolderTree(Path("tree").c_str(), c.pattern, c.recurse), c.result)
            << c.pattern << " " << c.recurse;
        for (const std::string& name : c.left)
            EXPECT_TRUE(Exists(name)) << c.pattern << ": " << name;
        for (const std::string& name : c.gone)
            EXPECT_FALSE(Exists(name)) << c.pattern << ": " << name;
        // The links inside the tree may be deleted, but the file they lead to must keep its
        // content.
        EXPECT_EQ(ReadTextFile(Path("outside/keep.htm")), "keep") << c.pattern;
    }
    // A link given as the folder is not followed either.
    fs::create_directory_symlink(Path("outside"), Path("linked"));
    EXPECT_FALSE(DeleteFolderTree(Path("linked").c_str(), "*", TRUE));
    EXPECT_EQ(ReadTextFile(Path("outside/keep.htm")), "keep");
    EXPECT_FALSE(DeleteFolderTree(Path("missing").c_str(), "*", TRUE));
}

TEST_F(FolderGlobalsTest, FirstRunFlagAndTheResetOfTheGlobals) {
    SetFirstRun(1);
    SetHTMLScriptPath("/x/xuhtm25.js");
    EXPECT_EQ(IsFirstRun(), 1);
    EXPECT_STREQ(GetHTMLScriptPath(), "/x/xuhtm25.js");
    // Both values were seen to be set before the reset, so the defaults below can come from
    // nothing but the reset.
    CQELMain::ResetModelForTests();
    EXPECT_EQ(IsFirstRun(), 0);
    EXPECT_STREQ(GetHTMLScriptPath(), "");
}

TEST_F(FolderGlobalsTest, PreviewErrorNamesTheCodeThePageAndTheFolder) {
    CScriptedUserInterface ui;
    // Code 2 is ENOENT, and its system text appears in the message. The page path is cut to its
    // file name, and a null folder is printed as 'NULL'.
    ShowPreviewError(2, "Preview failed", "/site/pages/index.html", nullptr);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "Preview failed (2)\n\nError: No such file or directory\nPage "
              "Filename: 'index.html'\nPreview Folder: 'NULL'");
}

} // namespace
