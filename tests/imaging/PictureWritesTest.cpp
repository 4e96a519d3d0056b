#include "imaging/PictureWrites.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small picture with a few colours, so that the encoders have rows to
// work on.
BOOL SaveSample(const std::string& path, int seed) {
    CTempImage picture;
    picture.Create(17, 9, 24, -1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x)
            picture.SetPixelRGB(x, y, BYTE(x * 15 + seed), BYTE(y * 28), BYTE(seed * 3));
    ImageSaveOptions options;
    return SavePicture(picture, path.c_str(), options, "could not write " + path);
}

// Where the pictures of a run are saved from.
enum class Saver {
    RunThread,     // the thread that opened the run's scope
    RunMember,     // another thread with a scope of its own inside the run
    OutsideThread, // another thread without a scope: written at once
};

} // namespace

// Whatever thread of a run saves a picture, its file ends up holding what a
// save outside any run writes, over a longer file already there too; a
// later save to the same file wins; a link to a device takes the bytes as
// it would outside a run; a save that cannot be written is answered by the
// run with its path and cause and leaves nothing behind.
TEST(PictureWrites, EveryThreadOfARunWritesWholePictures) {
    TemporaryFolder folder;
    const std::vector<std::string> names = {"a.png", "b.jpg", "c.png"};
    for (size_t n = 0; n < names.size(); ++n)
        ASSERT_TRUE(SaveSample(folder.Path("direct-" + names[n]), int(n)));
    ASSERT_TRUE(SaveSample(folder.Path("direct-twice.png"), 9));

    const struct {
        Saver saver;
        const char* label;
    } cases[] = {{Saver::RunThread, "the run's thread"},
                 {Saver::RunMember, "another thread of the run"},
                 {Saver::OutsideThread, "a thread outside the run"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string round = std::string(c.label) + "/";
        std::filesystem::create_directories(folder.Path(round));
        std::ofstream(folder.Path(round + names[0])) << std::string(100000, 'x');
        std::filesystem::create_symlink("/dev/null", folder.Path(round + "null.png"));
        const std::string unwritable = folder.Path(round + "missing/x.png");
        std::vector<PictureWriteFailure> failures;
        ::testing::internal::CaptureStderr();
        {
            PictureWriteScope run;
            auto save = [&] {
                std::optional<PictureWriteScope> member;
                if (c.saver == Saver::RunMember)
                    member.emplace();
                for (int repeat = 0; repeat < 10; ++repeat)
                    for (size_t n = 0; n < names.size(); ++n)
                        EXPECT_TRUE(SaveSample(folder.Path(round + names[n]), int(n)));
                SaveSample(folder.Path(round + "twice.png"), 1);
                SaveSample(folder.Path(round + "twice.png"), 9);
                SaveSample(unwritable, 0);
                EXPECT_TRUE(SaveSample(folder.Path(round + "null.png"), 0));
                // Once nothing is pending for it, the file is whole.
                WaitForPictureWrite(folder.Path(round + "twice.png").c_str());
                EXPECT_EQ(FileBytes(folder.Path(round + "twice.png")),
                          FileBytes(folder.Path("direct-twice.png")));
            };
            if (c.saver == Saver::RunThread)
                save();
            else
                std::thread(save).join();
            failures = run.Finish();
        }
        ::testing::internal::GetCapturedStderr();
        for (const std::string& name : names)
            EXPECT_EQ(FileBytes(folder.Path(round + name)),
                      FileBytes(folder.Path("direct-" + name)))
                << name;
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, unwritable);
        EXPECT_EQ(failures[0].error, ENOENT);
        EXPECT_FALSE(std::filesystem::exists(unwritable));
    }
}
