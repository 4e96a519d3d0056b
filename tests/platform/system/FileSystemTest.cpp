/*
 * Exercises the file helpers between the program's names, 8-bit text that may use backslashes, and
 * the UTF-8 names on disk. The name tests fix the conversion in both directions and what is
 * refused. The later tests work in a temporary folder, where files are usually prepared or
 * inspected under their native names and handled through the helpers under the program's names, so
 * a wrong conversion shows up as a missing file.
 */
#include "platform/system/FileSystem.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// An empty result means refusal. The 8-bit side is Windows-1252, so \x80 becomes the euro sign,
// three bytes in UTF-8. Drive letters are refused even without a slash after the colon, and so is
// a leading pair of slashes in either direction or mixed.
TEST(FileSystemNames, NativePathConvertsOrRefuses) {
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"site\\img\\a.png", "site/img/a.png"},
        {"/home/u/Caf\xe9.qel", "/home/u/Caf\xc3\xa9.qel"},
        {"\x80 price", "\xe2\x82\xac price"},
        {"C:\\x", ""},
        {"c:/x", ""},
        {"C:x", ""},
        {"\\\\server\\x", ""},
        {"//server/x", ""},
        {"\\/server", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToNativePath(c.path), c.expected) << c.path;
    EXPECT_EQ(ToNativePath(nullptr), "");
    EXPECT_EQ(FromNativePath("/home/u/Caf\xc3\xa9.qel"), "/home/u/Caf\xe9.qel");
}

// Refusal has two causes: a character that the 8-bit set lacks, or bytes that are not UTF-8. In
// the \xe9 row a dot follows where a continuation byte is due, and in the \xe6\x97 row the third
// byte is missing, so the message gives the lead byte.
TEST(FileSystemNames, NamesFromOutsideAreHeldExactlyOrRefusedWithTheirCulprit) {
    const struct {
        const char* name; // as the command line or a dialog gives it (UTF-8)
        const char* held; // the program's 8-bit name; null: refused
        const char* culprit;
    } cases[] = {
        {"/tmp/site.qel", "/tmp/site.qel", nullptr},
        {"Caf\xc3\xa9.qel", "Caf\xe9.qel", nullptr},
        {"na\xc3\xafve-dir/x.qel", "na\xefve-dir/x.qel", nullptr},
        {"\xc3\xbf.qel", "\xff.qel", nullptr},
        {"a\tb.qel", "a\tb.qel", nullptr},
        {"what?.qel", "what?.qel", nullptr},
        {"\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1.qel", nullptr, "\xce\xa9\" (U+03A9)"},
        {"\xe6\x97\xa5\xe6\x9c\xac.qel", nullptr, "\xe6\x97\xa5\" (U+65E5)"},
        {"Caf\xe9.qel", nullptr, "byte (\\xE9)"},
        {"cut\xe6\x97.qel", nullptr, "byte (\\xE6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker shows that a refused name leaves the output argument as it was.
        CString held = "untouched";
        EXPECT_EQ(ProgramPathFromNative(c.name, held), c.held != nullptr);
        if (c.held) {
            EXPECT_EQ(held, c.held);
            // Held names reach the same file again.
            EXPECT_EQ(ToNativePath(held), std::string(c.name));
            continue;
        }
        EXPECT_EQ(held, "untouched");
        const std::string message = RefusedNameMessage(c.name);
        EXPECT_NE(message.find(c.culprit), std::string::npos) << message;
        EXPECT_NE(message.find("Rename"), std::string::npos) << message;
    }
    // The name itself stands in the message, bytes that are no UTF-8 escaped.
    EXPECT_NE(RefusedNameMessage("\xe6\x97\xa5.qel").find("\"\xe6\x97\xa5.qel\""),
              std::string::npos);
    EXPECT_NE(RefusedNameMessage("Caf\xe9.qel").find("\"Caf\\xE9.qel\""), std::string::npos);
    // The program's own boxes show what 8-bit text lacks by its code.
    EXPECT_EQ(ProgramTextOf("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.qel"),
              "Caf\xe9 [U+65E5][U+672C].qel");
}

TEST(FileSystemNames, WindowsNamesReachTheDiskAsUtf8) {
    TemporaryFolder folder;
    // The sub folder is appended without a separator because the temporary folder's path already
    // ends in a slash.
    CString program = FromNativePath(folder.Path()) + "sub\\Caf\xe9.qel";
    ASSERT_TRUE(EnsureFolderExists(FromNativePath(folder.Path()) + "sub"));
    WriteTextFile(folder.Path("sub/Caf\xc3\xa9.qel"), "12345");
    EXPECT_TRUE(FileExists(program));
    EXPECT_FALSE(FolderExists(program));
    EXPECT_EQ(GetFileSize(program), 5);
    EXPECT_FALSE(FileExists("C:\\sub\\Caf\xe9.qel"));
    // A folder has no file size, so the answer is -1, which keeps it apart from an empty file's 0.
    EXPECT_EQ(GetFileSize(FromNativePath(folder.Path())), -1);
}

TEST(FileSystemFolders, CreatesEveryMissingLevel) {
    TemporaryFolder folder;
    // None of the three levels exists yet, and the separators are mixed on purpose.
    CString deep = FromNativePath(folder.Path()) + "a\\b/c";
    EXPECT_TRUE(EnsureFolderExists(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(EnsureFolderExists(deep)) << "an existing folder is fine";
    WriteTextFile(folder.Path("file"), "");
    // A regular file stands where a parent folder would be needed, so the level below it cannot be
    // made.
    EXPECT_FALSE(EnsureFolderExists(FromNativePath(folder.Path("file/sub"))));
    // Folder a still holds b, so removal is refused: it does not delete contents. Removing the
    // deep path takes away only its last level, c.
    EXPECT_FALSE(RemoveFolder(FromNativePath(folder.Path("a"))));
    EXPECT_TRUE(RemoveFolder(deep));
    EXPECT_FALSE(FolderExists(deep));
}

TEST(FileSystemCopy, CopyIsWritableAndKeepsContentAndTime) {
    TemporaryFolder folder;
    CString source = FromNativePath(folder.Path("source.txt"));
    CString target = FromNativePath(folder.Path("target.txt"));
    std::string content(200000, 'x');
    // A copy that treated the content as a C string would stop at this zero byte, after 123456 of
    // the 200000 bytes.
    content[123456] = '\0';
    WriteTextFile(folder.Path("source.txt"), content);
    // Access and modification time are set to a fixed moment in the past, so a copy stamped with
    // the current time would be noticed.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.Path("source.txt").c_str(), times, 0), 0);
    ASSERT_TRUE(SetFileReadOnly(source, TRUE));

    ASSERT_TRUE(CopyFile(source, target, TRUE));
    EXPECT_EQ(ReadTextFile(folder.Path("target.txt")), content);
    EXPECT_FALSE(IsFileReadOnly(target));
    time_t written = 0;
    ASSERT_TRUE(GetFileLastWriteTime(target, written));
    EXPECT_EQ(written, 1000000000);

    EXPECT_FALSE(CopyFile(source, target, TRUE)) << "target exists";
    // Different, shorter content makes sure that the next check sees a real replacement and not
    // the first copy.
    WriteTextFile(folder.Path("target.txt"), "old");
    EXPECT_TRUE(CopyFile(source, target, FALSE));
    EXPECT_EQ(ReadTextFile(folder.Path("target.txt")), content);
    // Opening the same file for overwriting would empty it before it was read, so the content is
    // checked again afterwards.
    EXPECT_FALSE(CopyFile(source, source, FALSE)) << "a file is not copied onto itself";
    EXPECT_EQ(ReadTextFile(folder.Path("source.txt")), content);
    EXPECT_FALSE(CopyFile(FromNativePath(folder.Path("missing")), target, FALSE));
    EXPECT_FALSE(CopyFile(FromNativePath(folder.Path()), target, FALSE))
        << "a folder is not a file";
}

TEST(FileSystemAttributes, ReadOnlyFilesRefuseDeletion) {
    TemporaryFolder folder;
    CString file = FromNativePath(folder.Path("file.txt"));
    WriteTextFile(folder.Path("file.txt"), "x");
    EXPECT_FALSE(IsFileReadOnly(file));
    ASSERT_TRUE(SetFileReadOnly(file, TRUE));
    EXPECT_TRUE(IsFileReadOnly(file));
    struct stat status {};
    ASSERT_EQ(::stat(folder.Path("file.txt").c_str(), &status), 0);
    // No write bit may remain for owner, group or others.
    EXPECT_EQ(status.st_mode & 0222, 0u);
    // POSIX lets a file be unlinked according to its folder's permissions, whatever its own mode,
    // so the refusal has to come from DeleteFile itself.
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_TRUE(FileExists(file));
    ASSERT_TRUE(SetFileReadOnly(file, FALSE));
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DeleteFile(FromNativePath(folder.Path())));
    EXPECT_FALSE(IsFileReadOnly(file)) << "a missing file is not read-only";
}

// The pattern must cover the whole name, so *.qel does not match page.qel.bak. As on Windows, *.*
// also matches a name without a dot, and an empty pattern does not match abc.
TEST(FileSystemList, MatchesPatternsWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Page.QEL", "*.qel", true}, {"page.qel.bak", "*.qel", false}, {"a.qel", "?.qel", true},
        {"ab.qel", "?.qel", false},  {"README", "*.*", true},          {"x", "*", true},
        {"aXbXc", "a*b*c", true},    {"aXbX", "a*b*c", false},         {"", "*", true},
        {"abc", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;

    TemporaryFolder folder;
    // The last name is not valid UTF-8 and is left out of the listing, as are the text file and
    // the folder whose name fits the pattern.
    for (const char* name : {"b.qel", "A.QEL", "c.txt", "Caf\xc3\xa9.qel", "bad\xff.qel"})
        WriteTextFile(folder.Path(name), "");
    std::filesystem::create_directory(folder.Path("folder.qel"));
    // The order ignores case: by byte value the capital C would come before the small b.
    std::vector<CString> expected = {"A.QEL", "b.qel", "Caf\xe9.qel"};
    EXPECT_EQ(ListFiles(FromNativePath(folder.Path()), "*.qel"), expected);
    EXPECT_TRUE(ListFiles(FromNativePath(folder.Path("missing")), "*").empty());
}

TEST(FileSystemTemporary, NamesANewFileInTheFolder) {
    TemporaryFolder folder;
    CString first = MakeTempFileName(FromNativePath(folder.Path()), "qel");
    // The first call has already created its file, so the second must find another name.
    CString second = MakeTempFileName(FromNativePath(folder.Path()), "qel");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(FileExists(first));
    EXPECT_EQ(first.Left(int(folder.Path().size()) + 3), FromNativePath(folder.Path()) + "qel");
    EXPECT_EQ(first.Right(4), ".tmp");
    // A slash in the prefix could lead out of the given folder, so no name is returned.
    EXPECT_TRUE(MakeTempFileName(FromNativePath(folder.Path()), "../x").IsEmpty());

    ScopedEnvironment temporary("TMPDIR", folder.Path("tmp"));
    // The folder must exist before the next call, which gets null for the folder and so falls back
    // to TMPDIR.
    std::filesystem::create_directory(folder.Path("tmp"));
    CString inTemporary = MakeTempFileName(nullptr, "t");
    EXPECT_EQ(inTemporary.Left(int(folder.Path("tmp/").size())),
              FromNativePath(folder.Path("tmp/")));
}

TEST(FileSystemTemporary, TakesASuffixAndIsPrivate) {
    TemporaryFolder folder;
    // The given suffix takes the place of .tmp and brings its own dot.
    CString named = MakeTempFileName(FromNativePath(folder.Path()), "word", ".doc");
    ASSERT_FALSE(named.IsEmpty());
    EXPECT_EQ(named.Right(4), ".doc");
    struct stat status {};
    ASSERT_EQ(::stat(ToNativePath(named).c_str(), &status), 0);
    // Only the owner may read or write the new file, which starts empty.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_TRUE(MakeTempFileName(FromNativePath(folder.Path()), "w", "/x.doc").IsEmpty());
}

} // namespace
