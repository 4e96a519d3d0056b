#include "model/output/WrittenFiles.h"

#include "model/output/OutputText.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Pieces put through the output helper land in the file in order, whether
// they fit the stream's buffer, fill it exactly or pass it, mixed with the
// library's own writes and after the stream was read back.
TEST(WrittenFilesTest, PiecesPutThroughTheOutputHelperKeepTheirOrder) {
    struct Case {
        const char* what;
        std::vector<size_t> sizes; // pieces in turn; 0 puts a library write
        bool readBackFirst;
    };
    const Case cases[] = {
        {"small pieces", {1, 7, 12, 3, 40}, false},
        {"a buffer's worth", {4095, 1, 4096, 8191, 1, 8192}, false},
        {"pieces past the buffer", {8193, 5, 100000, 3}, false},
        {"with library writes between", {10, 0, 20, 0, 0, 9000, 0, 30}, false},
        {"after reading back", {100, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const std::string path = folder.Path("page.svg");
        FILE* file = OpenWrittenFile(path);
        ASSERT_NE(file, nullptr);
        std::string expected;
        if (c.readBackFirst) {
            std::fputs("head", file);
            std::rewind(file);
            char read[2] = {};
            ASSERT_EQ(std::fread(read, 1, 2, file), 2u);
            std::fseek(file, 0, SEEK_END);
            expected = "head";
        }
        char next = 'a';
        for (const size_t size : c.sizes) {
            if (size == 0) {
                std::fputs("<lib>", file);
                expected += "<lib>";
                continue;
            }
            const std::string piece(size, next);
            next = next == 'z' ? 'a' : char(next + 1);
            EXPECT_TRUE(WriteOutput(file, piece.data(), piece.size()));
            expected += piece;
        }
        EXPECT_EQ(FinishWrittenFile(file), 0);
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(written, expected);
    }
}

// A refused flush shows at the next piece put into the buffer, and every
// piece after it fails as well.
TEST(WrittenFilesTest, PiecesPutAfterARefusedFlushFail) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand for a file that refuses writes";
    FILE* file = OpenWrittenFile("/dev/full");
    ASSERT_NE(file, nullptr);
    const std::string piece(10, 'x');
    int firstFailure = -1;
    bool failedAfter = true;
    for (int i = 0; i < 5000; ++i) {
        const bool written = WriteOutput(file, piece.data(), piece.size());
        if (!written && firstFailure < 0)
            firstFailure = i;
        else if (written && firstFailure >= 0)
            failedAfter = false;
    }
    EXPECT_GT(firstFailure, 0);
    EXPECT_LT(firstFailure, 5000);
    EXPECT_TRUE(failedAfter);
    EXPECT_EQ(FinishWrittenFile(file), ENOSPC);
}
