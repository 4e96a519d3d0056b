/*
 * Exercises the path helpers on Windows and slash paths alike, mostly through tables of input and
 * expected text. Splitting and text helpers come first, then conversions between relative and
 * absolute paths, some of which read the project path as shared state. The folder and shortcut
 * tests work on real files in a temporary folder, and the folder tests answer questions through a
 * scripted user interface. The last group covers the conversion and comparison of file times.
 */
#include "model/core/PathHelpers.h"

#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// Every case that reads the project path sets it and leaves it empty again.
class ProjectPathTest : public ModelTest {
protected:
    // The project path outlives a single test, so it is emptied here, before the base fixture is
    // taken down. A path left behind would change the result of the next test that resolves
    // against it.
    void TearDown() override {
        SetProjectPath("");
        ModelTest::TearDown();
    }
};

TEST(PathSplitting, PartsFollowTheRunTimeSplit) {
    // The folder keeps its trailing separator and the extension loses its dot. Only a dot after
    // the last separator counts, so C:\dir.x\file has no extension, and archive.tar.gz splits at
    // its last dot into archive.tar and gz. A drive without a separator, as in C:a.gif, is still
    // the folder part. Both kinds of separator end a folder, even mixed in one path.
    struct Case {
        const char* path;
        const char* folder;
        const char* extension;
        const char* baseName;
        const char* nameWithExtension;
    } cases[] = {
        {"C:\\Sites\\a.gif", "C:\\Sites\\", "gif", "a", "a.gif"},
        {"a.gif", "", "gif", "a", "a.gif"},
        {"C:a.gif", "C:", "gif", "a", "a.gif"},
        {"\\\\srv\\share\\a.gif", "\\\\srv\\share\\", "gif", "a", "a.gif"},
        {"archive.tar.gz", "", "gz", "archive.tar", "archive.tar.gz"},
        {"C:\\dir.x\\file", "C:\\dir.x\\", "", "file", "file"},
        {"C:\\Sites\\", "C:\\Sites\\", "", "", ""},
        {"/home/u/site/index.html", "/home/u/site/", "html", "index", "index.html"},
        {"img/sub\\a.b.png", "img/sub\\", "png", "a.b", "a.b.png"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        EXPECT_STREQ(GetFileDir(c.path, out), c.folder) << c.path;
        EXPECT_STREQ(GetFileExt(c.path, out), c.extension) << c.path;
        EXPECT_STREQ(GetFileBaseName(c.path, out), c.baseName) << c.path;
        EXPECT_STREQ(GetFileNameExt(c.path, out), c.nameWithExtension) << c.path;
    }
}

TEST(PathSplitting, NullPathWritesEmptyAndNullBufferGivesTheSharedEmptyString) {
    // The stale text shows that a null path still clears the buffer, so a caller never reads the
    // result of an earlier call.
    char out[MAX_PATH] = "stale";
    EXPECT_EQ(GetFileExt(nullptr, out), out);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "stale");
    EXPECT_EQ(GetFileNameExt(nullptr, out), out);
    EXPECT_STREQ(out, "");

    // With no buffer there is nowhere to put the part, so the result is empty even though this
    // path has a folder. The checks below compare addresses: the four helpers hand back the same
    // string, which a caller must not write to.
    const char* shared = GetFileDir("C:\\a\\b.gif", nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared, "");
    EXPECT_EQ(GetFileExt("b.gif", nullptr), shared);
    EXPECT_EQ(GetFileBaseName("b.gif", nullptr), shared);
    EXPECT_EQ(GetFileNameExt("b.gif", nullptr), shared);
}

TEST(PathSplitting, OverlongPathIsCutToTheBuffer) {
    std::string path = "C:\\" + std::string(400, 'd') + "\\a.gif";
    // The buffer is eight bytes longer than the helper may use and is filled with x, so
    // out[MAX_PATH] is the first byte that must survive. The folder part is over 400 characters
    // long and is cut to MAX_PATH - 1 plus the terminator.
    char out[MAX_PATH + 8];
    std::memset(out, 'x', sizeof(out));
    GetFileDir(path.c_str(), out);
    EXPECT_EQ(std::strlen(out), size_t(MAX_PATH - 1));
    EXPECT_EQ(out[MAX_PATH], 'x') << "nothing is written past the buffer";
}

TEST(PathSplitting, LastComponentStartsAfterTheLastSeparator) {
    // The result points into the argument and is no copy, which is why addresses are compared
    // here. It lives only as long as the text passed in, and null comes back as null.
    EXPECT_EQ(GetLastPathComponent(nullptr), nullptr);
    const char* empty = "";
    EXPECT_EQ(GetLastPathComponent(empty), empty);
    const char* folder = "C:\\dir\\";
    EXPECT_EQ(GetLastPathComponent(folder), folder + 7) << "the terminating NUL";
    const char* bare = "a.gif";
    EXPECT_EQ(GetLastPathComponent(bare), bare);
    EXPECT_STREQ(GetLastPathComponent("C:\\dir\\a.gif"), "a.gif");
    EXPECT_STREQ(GetLastPathComponent("/home/u/a.gif"), "a.gif");
}

TEST(PathSplitting, ReplaceFileExtTakesTheExtensionWithOrWithoutItsDot) {
    // Only the last extension is replaced, so x.tar.gz becomes x.tar.zip. The dot in C:\dir.x
    // belongs to a folder, so there the new extension is appended to the file name. An empty
    // extension also removes the dot.
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"x.bmp", "gif", "x.gif"},
        {"x.bmp", ".gif", "x.gif"},
        {"C:\\pages\\index.*", "html", "C:\\pages\\index.html"},
        {"x.tar.gz", "zip", "x.tar.zip"},
        {"C:\\dir.x\\file", "gif", "C:\\dir.x\\file.gif"},
        {"x.bmp", "", "x"},
    };
    for (const Case& c : cases) {
        // The name is edited in place and can grow, so the row's literal is copied into a buffer
        // of full path size first.
        char name[MAX_PATH];
        std::strcpy(name, c.name);
        ReplaceFileExt(name, c.extension);
        EXPECT_STREQ(name, c.expected) << c.name << " + " << c.extension;
    }
}

TEST(PathText, BackslashesBecomeSlashes) {
    // The returned pointer is good only until the next call: after the second conversion the first
    // pointer reads x/y. A caller that needs both texts has to copy the first.
    char* first = BackslashesToSlashes("C:\\a\\b.gif");
    EXPECT_STREQ(first, "C:/a/b.gif");
    char* second = BackslashesToSlashes("x\\y");
    EXPECT_EQ(first, second) << "one shared buffer";
    EXPECT_STREQ(first, "x/y");
    EXPECT_STREQ(BackslashesToSlashes(nullptr), "");

    // The in-place form returns the address of the terminating NUL, here text + 5 for five
    // characters, so a caller can go on appending from there.
    char text[] = "a\\b\\c";
    EXPECT_EQ(SlashesInPlace(text), text + 5);
    EXPECT_STREQ(text, "a/b/c");
    EXPECT_EQ(SlashesInPlace(nullptr), nullptr);

    CString string("C:\\x\\");
    CStringBackslashesToSlashes(string);
    EXPECT_EQ(string, "C:/x/");
}

TEST(PathText, TrailingBackslashAndSurroundingSlashes) {
    struct Case {
        const char* text;
        const char* backslashed;
        const char* slashed;
    } cases[] = {
        {"", "\\", "/"},
        {"a", "a\\", "/a/"},
        {"C:\\x\\", "C:\\x\\", "/C:\\x\\/"},
        {"/dir/", "/dir/", "/dir/"},
        {"/dir", "/dir\\", "/dir/"},
        {"dir/", "dir/", "/dir/"},
        {"/", "/", "/"},
    };
    for (const Case& c : cases) {
        CString backslashed(c.text);
        EnsureTrailingBackslash(backslashed);
        EXPECT_EQ(backslashed, c.backslashed) << c.text;
        CString slashed(c.text);
        EnsureSlashesAround(slashed);
        EXPECT_EQ(slashed, c.slashed) << c.text;
    }
}

TEST(PathText, StripURLSchemeDropsEverythingUpToTheFirstSeparator) {
    char out[MAX_PATH];
    EXPECT_STREQ(StripURLScheme("ftp://host/dir", out), "host/dir");
    EXPECT_STREQ(StripURLScheme("host/dir", out), "host/dir");
    EXPECT_STREQ(StripURLScheme("a://b://c", out), "b://c");
    // Source and destination may be the same buffer. The remaining text then moves towards the
    // front over its own old place, so the copy has to cope with overlap.
    char inPlace[] = "ftps://h/x";
    EXPECT_STREQ(StripURLScheme(inPlace, inPlace), "h/x");
}

TEST(PathText, ShortNamesNeedNoExpansion) {
    // Names with a tilde pass through unchanged and still count as success. Empty input is the
    // case that fails.
    CString expanded;
    EXPECT_TRUE(ExpandShortPath("C:\\PROGRA~1\\Site", expanded));
    EXPECT_EQ(expanded, "C:\\PROGRA~1\\Site");
    EXPECT_FALSE(ExpandShortPath("", expanded));
    CString path("/home/u/a~1");
    EXPECT_TRUE(ExpandShortPathInPlace(path));
    EXPECT_EQ(path, "/home/u/a~1");
}

TEST(RelativePaths, TargetRelativeToTheBaseFolder) {
    struct Case {
        const char* base;
        const char* target;
        BOOL forwardSlashes;
        BOOL dotPrefix;
        const char* expected;
    } cases[] = {
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Proj\\img\\a.gif", FALSE, FALSE, "img\\a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Proj\\img\\a.gif", FALSE, TRUE, ".\\img\\a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Proj\\img\\a.gif", TRUE, TRUE, "./img/a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Proj\\a.gif", FALSE, FALSE, "a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Proj\\a.gif", FALSE, TRUE, ".\\a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Images\\a.gif", FALSE, FALSE,
         "..\\Images\\a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Images\\a.gif", FALSE, TRUE, "..\\Images\\a.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\Sites\\Pr\\b.gif", FALSE, FALSE, "..\\Pr\\b.gif"},
        {"C:\\Sites\\Proj\\site.qel", "C:\\SITES\\PROJ\\A.GIF", FALSE, FALSE, "A.GIF"},
        {"C:\\Sites\\Proj\\site.qel", "c:\\sites\\other\\B.gif", TRUE, FALSE, "../other/B.gif"},
        {"C:\\Sites\\Proj\\site.qel", "D:\\x.gif", TRUE, TRUE, "D:\\x.gif"},
        {"C:\\Sites\\Proj\\site.qel", "img\\a.gif", TRUE, TRUE, "img\\a.gif"},
        {"C:\\Sites\\Proj\\", "C:\\a.gif", FALSE, FALSE, "..\\..\\a.gif"},
        {"/home/u/site/index.html", "/home/u/img/a.gif", FALSE, FALSE, "..\\img\\a.gif"},
        {"/home/u/site/index.html", "/home/u/img/a.gif", TRUE, FALSE, "../img/a.gif"},
        {"/home/u/site/index.html", "/home/u/site/a.gif", TRUE, TRUE, "./a.gif"},
        {"/home/u/site/index.html", "C:\\a.gif", TRUE, FALSE, "C:\\a.gif"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        EXPECT_EQ(MakeRelativePath(c.base, c.target, out, c.forwardSlashes, c.dotPrefix), out);
        EXPECT_STREQ(out, c.expected) << c.base << " -> " << c.target;
    }
}

TEST(RelativePaths, ClimbTooLongForTheBufferGivesTheWholeTarget) {
    std::string base = "C:\\";
    // The base has 120 folders and still fits a path buffer at 248 characters. Climbing out of
    // them takes 120 times three characters, 360 in all, which does not fit, so the short absolute
    // target is given instead of a cut-off climb.
    for (int i = 0; i < 120; ++i)
        base += "a\\";
    base += "p.qel";
    char out[MAX_PATH];
    MakeRelativePath(base.c_str(), "C:\\b\\c.gif", out, FALSE, FALSE);
    EXPECT_STREQ(out, "C:\\b\\c.gif");
}

TEST_F(ProjectPathTest, ProjectRelativePathsUseTheProjectFolderAndBackslashes) {
    char out[MAX_PATH];
    SetProjectPath("C:\\Sites\\Proj\\site.qel");
    EXPECT_STREQ(MakeProjectRelativePath("C:\\Sites\\Proj\\img\\a.gif", out, TRUE),
                 ".\\img\\a.gif");
    // Only the folder part of the project path matters, so a pattern in place of a file name will
    // do. The result uses backslashes even though both paths here have slashes.
    SetProjectPath("/home/u/Projects/*.qel");
    EXPECT_STREQ(MakeProjectRelativePath("/home/u/Pictures/a.gif", out, FALSE),
                 "..\\Pictures\\a.gif");
    // With no project there is no folder to be relative to, so the target is returned as it is,
    // without the dot prefix that was asked for.
    SetProjectPath("");
    EXPECT_STREQ(MakeProjectRelativePath("/home/u/a.gif", out, TRUE), "/home/u/a.gif");
}

TEST_F(ProjectPathTest, ProjectAbsolutePathsClimbFromTheProjectFolder) {
    struct Case {
        const char* project;
        const char* relative;
        BOOL result;
        const char* expected;
    } cases[] = {
        {"C:\\x\\p.qel", "a.gif", TRUE, "C:\\x\\a.gif"},
        {"C:\\x\\p.qel", ".\\img\\a.gif", TRUE, "C:\\x\\img\\a.gif"},
        {"C:\\x\\p.qel", ".\\.\\a.gif", TRUE, "C:\\x\\a.gif"},
        {"C:\\x\\p.qel", "..\\a.gif", TRUE, "C:\\a.gif"},
        {"C:\\x\\p.qel", "..\\..\\a.gif", FALSE, "..\\..\\a.gif"},
        {"C:\\x\\p.qel", "..\\..\\..\\a.gif", FALSE, "..\\..\\..\\a.gif"},
        {"C:\\x\\p.qel", "img/a.gif", TRUE, "C:\\x\\img/a.gif"},
        {"C:\\x\\p.qel", ".htaccess", TRUE, "C:\\x\\.htaccess"},
        {"C:\\x\\p.qel", "D:\\y\\a.gif", TRUE, "D:\\y\\a.gif"},
        {"C:\\x\\p.qel", "\\\\srv\\s\\a.gif", TRUE, "\\\\srv\\s\\a.gif"},
        {"C:\\x\\p.qel", "/srv/a.gif", TRUE, "/srv/a.gif"},
        {"\\\\srv\\share\\p.qel", "..\\..\\a.gif", FALSE, "..\\..\\a.gif"},
        {"/home/u/site/p.qel", "..\\img\\a.gif", TRUE, "/home/u/img/a.gif"},
        {"/home/u/site/p.qel", ".\\media\\clip.mp4", TRUE, "/home/u/site/media/clip.mp4"},
        {"/home/u/site/p.qel", "../img/a.gif", TRUE, "/home/u/img/a.gif"},
        {"/home/u/site/p.qel", "..\\..\\..\\a.gif", TRUE, "/a.gif"},
        {"/home/u/site/p.qel", "..\\..\\..\\..\\a.gif", FALSE, "..\\..\\..\\..\\a.gif"},
        {"", "a.gif", FALSE, "a.gif"},
    };
    for (const Case& c : cases) {
        SetProjectPath(c.project);
        char out[MAX_PATH];
        EXPECT_EQ(MakeProjectAbsolutePath(c.relative, out), c.result)
            << c.project << " + " << c.relative;
        EXPECT_STREQ(out, c.expected) << c.project << " + " << c.relative;
    }
}

TEST_F(ProjectPathTest, ProjectAbsolutePathTooLongForTheBufferFails) {
    // The project folder takes 207 characters and the name another 100, more than MAX_PATH. The
    // call reports failure and gives back the relative text, not a shortened path that could name
    // another file.
    SetProjectPath(("/home/" + std::string(200, 'u') + "/p.qel").c_str());
    std::string relative(100, 'r');
    char out[MAX_PATH];
    EXPECT_FALSE(MakeProjectAbsolutePath(relative.c_str(), out));
    EXPECT_EQ(out, relative);
}

TEST(RelativePaths, ResolveAgainstABaseFolderKeepsItsSeparators) {
    // The base is a folder, with or without a trailing separator, so its last part is kept: from
    // C:\site\pages one climb leads to C:\site. The joined path follows the base's own kind of
    // separator. From /site/dir two climbs reach the root and a third fails.
    struct Case {
        const char* relative;
        const char* base;
        BOOL result;
        const char* expected;
    } cases[] = {
        {"..\\img\\a.gif", "C:\\site\\pages", TRUE, "C:\\site\\img\\a.gif"},
        {"img/a.gif", "/site/dir", TRUE, "/site/dir/img/a.gif"},
        {"../a.gif", "/site/dir/", TRUE, "/site/a.gif"},
        {"a.gif", "//host/dir", TRUE, "/a.gif"},
        {".\\sub\\a.gif", "C:\\site\\", TRUE, "C:\\site\\sub\\a.gif"},
        {"..\\..\\a.gif", "C:\\site", FALSE, "..\\..\\a.gif"},
        {"../../../a.gif", "/site/dir", FALSE, "../../../a.gif"},
        {"../../a.gif", "/site/dir", TRUE, "/a.gif"},
    };
    for (const Case& c : cases) {
        // The buffer carries the base in and the result out, so each row starts from a new copy.
        // After a climb too far it holds the relative text.
        char base[kResolveBufferSize];
        std::strcpy(base, c.base);
        EXPECT_EQ(ResolveRelativePath(c.relative, base), c.result) << c.base << " + " << c.relative;
        EXPECT_STREQ(base, c.expected) << c.base << " + " << c.relative;
    }
}

TEST(RelativePaths, ResolveIntoASmallBufferRefusesAResultThatDoesNotFit) {
    // Here the size limit is what fails, and the base stays as it was. That differs from a climb
    // too far, which puts the relative text in the buffer.
    char base[MAX_PATH] = "/home/user/site";
    std::string relative = "sub/" + std::string(MAX_PATH, 'n');
    EXPECT_FALSE(ResolveRelativePath(relative.c_str(), base, MAX_PATH));
    EXPECT_STREQ(base, "/home/user/site");
}

TEST(RelativePaths, RootPrefixOfDriveAndNetworkPaths) {
    // The prefix is the drive with its colon, or the two backslashes and the server name without
    // the share. Slash paths and relative ones have none: the length is 0 and the stale buffer is
    // emptied. The buffer is optional, as the call with null shows.
    struct Case {
        const char* path;
        int length;
        const char* prefix;
    } cases[] = {
        {"C:\\x\\y", 2, "C:"},     {"\\\\srv\\share\\x", 5, "\\\\srv"},
        {"\\\\srv", 5, "\\\\srv"}, {"/home/u", 0, ""},
        {"x\\y", 0, ""},
    };
    for (const Case& c : cases) {
        char prefix[MAX_PATH] = "stale";
        EXPECT_EQ(GetRootPrefixLength(c.path, prefix), c.length) << c.path;
        EXPECT_STREQ(prefix, c.prefix) << c.path;
        EXPECT_EQ(GetRootPrefixLength(c.path, nullptr), c.length) << c.path;
    }
}

// Runs folder creation against a real temporary folder and a user interface that records each
// question and replies from a queue. Google Test builds a new fixture for each test, so the
// recorded questions start empty and their counts can be checked exactly.
class EnsureFolderTest : public ::testing::Test {
protected:
    // The name is appended without a separator, which relies on the temporary folder's path ending
    // in one.
    CString Folder(const char* name) { return FromNativePath(m_folder.Path()) + name; }
    TemporaryFolder m_folder;
    CScriptedUserInterface m_userInterface;
};

TEST_F(EnsureFolderTest, RefusesPathsThatCannotNameAFolderHereWithoutAQuestion) {
    std::string overlong = m_folder.Path() + std::string(MAX_PATH, 'l');
    const char* refused[] = {
        nullptr, "", "a", overlong.c_str(), "\\x\\y", "C:\\x", "\\\\srv\\share", "//srv/share",
    };
    for (const char* path : refused) {
        // A refused path leaves the error variable alone, so 12345 must survive. A caller who
        // wants to tell a refusal from a failed creation has to set the variable before the call.
        DWORD error = 12345;
        EXPECT_FALSE(EnsureFolderExists(path, "why", FALSE, &error)) << (path ? path : "null");
        EXPECT_EQ(error, 12345u);
    }
    EXPECT_TRUE(m_userInterface.Questions().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path())) << "nothing was created";
}

TEST_F(EnsureFolderTest, QuietlyCreatesEveryMissingLevelOfAnAbsolutePath) {
    // Both separators in one path show that each of them divides levels. None of the three folders
    // exists yet, so the call has to create the parents before the last one.
    CString deep = Folder("a\\b/c");
    EXPECT_TRUE(EnsureFolderExists(deep, "", TRUE, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path("a/b/c")));
    EXPECT_TRUE(EnsureFolderExists(deep + "\\", "", TRUE, nullptr)) << "an existing folder";
    EXPECT_TRUE(m_userInterface.Questions().empty());
}

TEST_F(EnsureFolderTest, AsksBeforeCreatingAndNoKeepsTheFolderMissing) {
    CString folder = Folder("new");
    // The question is asked inside the call, so its answer has to be queued beforehand.
    m_userInterface.QueueAnswer(IDNO);
    EXPECT_FALSE(EnsureFolderExists(folder, "Pages are written here.", FALSE, nullptr));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("new")));
    ASSERT_EQ(m_userInterface.Questions().size(), 1u);
    const auto& question = m_userInterface.Questions()[0];
    EXPECT_EQ(question.text, "The following directory does not exist:\r\n'" + folder +
                                 "'\r\n\r\nPages are written here.\r\nWould you like to create "
                                 "it now?");
    // The mask leaves just the button bits, so an icon or a default button in the type does not
    // affect this check.
    EXPECT_EQ(question.type & MB_TYPEMASK, MB_YESNO);

    m_userInterface.QueueAnswer(IDYES);
    EXPECT_TRUE(EnsureFolderExists(folder, "", FALSE, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path("new")));
}

TEST_F(EnsureFolderTest, FailureGivesTheErrorCodeAndReportsItUnlessQuiet) {
    // A plain file stands where a parent folder would have to be, so creating the folder below it
    // fails with ENOTDIR.
    WriteTextFile(m_folder.Path("file"), "");
    CString blocked = Folder("file\\sub");
    DWORD error = 0;
    EXPECT_FALSE(EnsureFolderExists(blocked, "", TRUE, &error));
    EXPECT_EQ(error, DWORD(ENOTDIR));
    EXPECT_TRUE(m_userInterface.Questions().empty());

    // One answer is enough for two entries: the question takes the Yes, and the failure message is
    // then recorded as the second entry, which is compared below.
    m_userInterface.QueueAnswer(IDYES);
    EXPECT_FALSE(EnsureFolderExists(blocked, "", FALSE, nullptr));
    ASSERT_EQ(m_userInterface.Questions().size(), 2u);
    CString expected;
    expected.Format("Sorry, the directory could not be created (error: %d)\r\n\r\n'%s'", ENOTDIR,
                    blocked.GetString());
    EXPECT_EQ(m_userInterface.Questions()[1].text, expected);
}

class ShortcutTest : public ::testing::Test {
protected:
    CString Path(const char* name) { return FromNativePath(m_folder.Path()) + name; }
    // The resolver returns a path with symbolic links followed, and the temporary folder may
    // itself lie behind one, so the expected path gets the same treatment. The named file has to
    // exist, because canonical throws otherwise.
    CString Canonical(const char* name) {
        return FromNativePath(std::filesystem::canonical(m_folder.Path(name)).string());
    }
    TemporaryFolder m_folder;
};

TEST_F(ShortcutTest, CreatedShortcutResolvesToItsTarget) {
    ASSERT_TRUE(EnsureFolderExists(Path("Templates"), "", TRUE, nullptr));
    // Zero means success. The target is given with a trailing backslash here and without one in
    // the second call, and both forms are accepted.
    EXPECT_EQ(CreateShellShortcut(Path("Templates\\"), Path("My Templates.lnk"), "Templates", TRUE),
              0);
    // A second start replaces the link it made before.
    EXPECT_EQ(CreateShellShortcut(Path("Templates"), Path("My Templates.lnk"), "", FALSE), 0);

    char path[MAX_PATH];
    std::strcpy(path, Path("My Templates.lnk"));
    EXPECT_TRUE(ResolveShortcutPath(path));
    EXPECT_EQ(CString(path), Canonical("Templates"));

    ASSERT_EQ(CreateShellShortcut(Path("Templates"), Path("Clip Art.LNK"), "", FALSE), 0);
    CString string = Path("Clip Art.LNK");
    EXPECT_TRUE(ResolveShortcutInString(string)) << "the extension in any case";
    EXPECT_EQ(string, Canonical("Templates"));
}

TEST_F(ShortcutTest, PathsThatAreNoUsableShortcutStayUnchanged) {
    // The four names fail for different reasons: plain.lnk is an ordinary file, image is a real
    // link without the extension, broken.lnk points to a file that does not exist, and missing.lnk
    // is not there at all. Creating the broken link still succeeds, since the target is not
    // required to exist at that point.
    WriteTextFile(m_folder.Path("plain.lnk"), "not a link");
    WriteTextFile(m_folder.Path("target.gif"), "");
    ASSERT_EQ(CreateShellShortcut(Path("target.gif"), Path("image"), "", FALSE), 0);
    ASSERT_EQ(CreateShellShortcut(Path("gone.gif"), Path("broken.lnk"), "", FALSE), 0);

    for (const char* name : {"plain.lnk", "image", "broken.lnk", "missing.lnk"}) {
        char path[MAX_PATH];
        std::strcpy(path, Path(name));
        EXPECT_FALSE(ResolveShortcutPath(path)) << name;
        EXPECT_EQ(CString(path), Path(name));
    }
    // This lower-level call empties its output on failure, unlike ResolveShortcutPath, which
    // leaves the caller's path in place.
    char target[MAX_PATH] = "stale";
    EXPECT_NE(ResolveShellShortcut(nullptr, Path("broken.lnk"), target), 0);
    EXPECT_STREQ(target, "");
    EXPECT_NE(CreateShellShortcut(Path("target.gif"), Path("plain.lnk"), "", FALSE), 0)
        << "a file that is no link is not overwritten";
    EXPECT_EQ(ReadTextFile(m_folder.Path("plain.lnk")), "not a link");
}

TEST(FileTimes, TimeToFileTimeCountsFrom1601In100Nanoseconds) {
    // 1970 lies 11644473600 seconds after 1601. At ten million units a second that gives
    // 116444736000000000 for time 0, one more second adds 10000000, and the negative start of 1601
    // gives 0.
    ULONGLONG fileTime = 0;
    TimeToFileTime(0, fileTime);
    EXPECT_EQ(fileTime, 116444736000000000ull);
    TimeToFileTime(1, fileTime);
    EXPECT_EQ(fileTime, 116444736010000000ull);
    TimeToFileTime(-11644473600, fileTime);
    EXPECT_EQ(fileTime, 0ull);
}

TEST(FileTimes, NewerOnlyWhenTheSecondWasNeverWrittenAfterItsCreation) {
    // Each pair is creation time, then last write time. In the true rows the first file's write at
    // 300 is later than both times of the second, whose own last write is not past its creation.
    // With 250 against a creation at 200 the second has been edited, so the first no longer counts
    // as newer.
    struct Case {
        FindData first;
        FindData second;
        BOOL newer;
    } cases[] = {
        {{100, 300}, {200, 200}, TRUE},  {{100, 300}, {200, 150}, TRUE},
        {{100, 300}, {200, 250}, FALSE}, // the second was changed after its creation
        {{100, 200}, {200, 200}, FALSE}, // written at the same time
        {{100, 150}, {200, 200}, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerFile(c.first, c.second), c.newer)
            << c.first.lastWriteTime << " vs " << c.second.creationTime << "/"
            << c.second.lastWriteTime;
}

TEST(FileTimes, FindDataComesFromTheFile) {
    TemporaryFolder folder;
    WriteTextFile(folder.Path("a.txt"), "x");
    // The expected time is read straight from the system and converted, so the check does not
    // depend on ReadFindData. As st_mtime holds whole seconds, the stored write time must not
    // carry a fraction either.
    struct stat status {};
    ASSERT_EQ(::stat(folder.Path("a.txt").c_str(), &status), 0);
    FindData data;
    ASSERT_TRUE(ReadFindData(FromNativePath(folder.Path("a.txt")), data));
    ULONGLONG expected = 0;
    TimeToFileTime(status.st_mtime, expected);
    EXPECT_EQ(data.lastWriteTime, expected);
    EXPECT_FALSE(ReadFindData(FromNativePath(folder.Path("missing.txt")), data));
}

} // namespace
