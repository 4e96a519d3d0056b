#include "model/output/WrittenFiles.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// A stream over a file that refuses its writes reports the cause of the
// first failure at its close, however much was written after it and
// whether or not the failure happened while the data was still buffered.
TEST(WrittenFilesTest, FirstWriteFailureComesBackAtTheClose) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand for a file that refuses writes";
    struct Case {
        const char* what;
        size_t before; // bytes written before the close
    };
    for (const Case& c : {Case{"buffered", 10}, Case{"past the buffer", 100000}}) {
        SCOPED_TRACE(c.what);
        FILE* file = OpenWrittenFile("/dev/full");
        ASSERT_NE(file, nullptr);
        const std::string text(c.before, 'x');
        std::fputs(text.c_str(), file);
        errno = 0; // what the writer did meanwhile does not hide the cause
        EXPECT_EQ(FinishWrittenFile(file), ENOSPC);
    }
}

TEST(WrittenFilesTest, WholeFileClosesCleanAndPartialFilesGoButNothingElse) {
    TemporaryFolder folder;
    const std::string path = folder.Path("page.html");
    FILE* file = OpenWrittenFile(path);
    ASSERT_NE(file, nullptr);
    std::fputs("<html></html>\n", file);
    EXPECT_EQ(FinishWrittenFile(file), 0);
    EXPECT_EQ(fs::file_size(path), 14u);
    EXPECT_EQ(OpenWrittenFile(folder.Path("missing/page.html")), nullptr);

    RemovePartialFile(path.c_str());
    EXPECT_FALSE(fs::exists(path));
    // A link or a device standing where the file was to go is not ours to remove.
    fs::create_symlink("/dev/null", folder.Path("link.html"));
    RemovePartialFile(folder.Path("link.html").c_str());
    EXPECT_TRUE(fs::is_symlink(folder.Path("link.html")));
    RemovePartialFile("/dev/null");
    EXPECT_TRUE(fs::exists("/dev/null"));
}
