// The output-file sink: what each destination does with a file handed to
// it, the upload list's order and duplicates, stops, and files that cannot
// be written whole.
#include "publish/Sink.h"

#include "model/output/PublishServices.h"
#include "support/PublishTestSupport.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool HasLine(const CHeadlessProgress& progress, const std::string& line) {
    const std::vector<std::string> lines = progress.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasLineStarting(const CHeadlessProgress& progress, const std::string& start) {
    for (const std::string& line : progress.Lines())
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

std::vector<std::string> Strings(const std::vector<CString>& texts) {
    std::vector<std::string> strings;
    for (const CString& text : texts)
        strings.emplace_back(text.GetString());
    return strings;
}

} // namespace

// Disk destinations: which files are copied, where they land, and which
// are only reported, not found or not transferred.
TEST(SinkDiskTest, EdgeCases) {
    // Two names that each fit, but not together below the folder.
    const std::string kLongSubFolder = std::string(150, 'd') + "/" + std::string(150, 'e');
    struct Case {
        const char* name;
        DWORD flags;
        bool relativeAddresses;
        int copyMarked;
        bool sourceExists;
        const char* subFolder;     // explicit, or null
        const char* profileFolder; // the destination's name for the kind
        const char* copiedTo;      // relative to the local folder; null: nothing copied
        const char* logStart;      // a line that begins so
        int errors;
        bool notFound;
        bool notTransferred;
    };
    const Case cases[] = {
        {"neither gather nor copy-marked: reported only", 0, false, 1, true, nullptr, "", nullptr,
         "File saved to: ", 0, false, false},
        {"gather all into the folder itself", kProfileGatherAll, false, 0, true, nullptr, "",
         "a.gif", "Transferring file: ", 0, false, false},
        {"explicit sub-folder with a trailing slash, made on demand", kProfileGatherAll, false, 0,
         true, "media/", "", "media/a.gif", "Transferring file: ", 0, false, false},
        {"the destination's sub-folder for the kind", kProfileGatherAll, false, 0, true, nullptr,
         "image", "image/a.gif", "Transferring file: ", 0, false, false},
        {"copy-marked bit and a marked file", kProfileCopyMarked, false, 1, true, nullptr, "",
         "a.gif", "Transferring file: ", 0, false, false},
        {"copy-marked bit and an unmarked file", kProfileCopyMarked, false, 0, true, nullptr, "",
         nullptr, "File saved to: ", 0, false, false},
        {"relative addresses copy a marked file", 0, true, 1, true, nullptr, "", "a.gif",
         "Transferring file: ", 0, false, false},
        {"relative addresses leave an unmarked file", 0, true, 0, true, nullptr, "", nullptr,
         "File saved to: ", 0, false, false},
        {"missing source while gathering", kProfileGatherAll, false, 0, false, nullptr, "", nullptr,
         "--Open File Error 2 opening local file: ", 1, true, false},
        {"missing source is never reported saved", 0, false, 0, false, nullptr, "", nullptr,
         "--Open File Error 2 opening local file: ", 1, true, false},
        {"a sub-folder climbing out", kProfileGatherAll, false, 0, true, "../outside", "", nullptr,
         "--Unable to resolve destination path:", 1, false, true},
        {"a sub-folder climbing out part way", kProfileGatherAll, false, 0, true, "in/../../out",
         "", nullptr, "--Unable to resolve destination path:", 1, false, true},
        {"a destination too long to resolve", kProfileGatherAll, false, 0, true,
         kLongSubFolder.c_str(), "", nullptr, "--Unable to resolve destination path:", 1, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string out = folder.Path("site/");
        fs::create_directories(out);
        const std::string source = folder.Path("source/a.gif");
        fs::create_directories(folder.Path("source"));
        if (c.sourceExists)
            WriteBytes(source, 300);
        CPublishDestination destination = DiskDestination(out, c.flags);
        destination.relativeAddresses = c.relativeAddresses;
        const std::string profileFolder = c.profileFolder;
        destination.subDirectoryOf = [profileFolder](DWORD kind, DWORD, CString& subFolder) {
            subFolder = kind == kOutputKindImage ? profileFolder.c_str() : "";
            return TRUE;
        };
        StartedSink run(destination);
        ASSERT_EQ(run.started, 1);
        EXPECT_EQ(
            run.sink->AddOutputFile(source.c_str(), kOutputKindImage, 0, c.subFolder, c.copyMarked),
            1);
        EXPECT_TRUE(HasLineStarting(run.progress, c.logStart)) << run.progress.Text();
        EXPECT_EQ(run.sink->ErrorCount(), c.errors);
        EXPECT_EQ(run.sink->NotFound().size(), c.notFound ? 1u : 0u);
        EXPECT_EQ(run.sink->NotTransferred().size(), c.notTransferred ? 1u : 0u);
        if (c.copiedTo) {
            EXPECT_EQ(ReadTextFile(out + c.copiedTo), std::string(300, 'x'));
            EXPECT_EQ(Strings(run.sink->Written()), std::vector<std::string>{out + c.copiedTo});
        } else if (c.sourceExists && c.errors == 0) {
            // Reported where it lies; nothing new in the local folder.
            EXPECT_EQ(Strings(run.sink->Written()), std::vector<std::string>{source});
        } else {
            EXPECT_TRUE(run.sink->Written().empty());
        }
        // Nothing lands outside the local folder, nor in the working folder.
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            files += entry.is_regular_file();
        EXPECT_EQ(files, size_t(c.sourceExists) + (c.copiedTo ? 1 : 0));
        EXPECT_FALSE(fs::exists("a.gif"));
    }
}

// A sub-folder that is a link out of the local folder resolves, but its
// files would land outside: they are not transferred.
TEST(SinkDiskTest, DestinationsThroughALinkOutOfTheFolderAreRefused) {
    TemporaryFolder folder;
    fs::create_directories(folder.Path("site"));
    fs::create_directories(folder.Path("elsewhere"));
    fs::create_directory_symlink(folder.Path("elsewhere"), folder.Path("site/link"));
    WriteBytes(folder.Path("a.gif"), 5);
    StartedSink run(DiskDestination(folder.Path("site/"), kProfileGatherAll));
    run.sink->AddOutputFile(folder.Path("a.gif").c_str(), kOutputKindImage, 0, "link", 0);
    EXPECT_TRUE(HasLineStarting(run.progress, "--Destination outside the publish folder: "))
        << run.progress.Text();
    EXPECT_FALSE(fs::exists(folder.Path("elsewhere/a.gif")));
    EXPECT_EQ(run.sink->NotTransferred().size(), 1u);
}

// A file already in its place (a page, a picture the writers put there)
// is listed without a copy; a null path only warns.
TEST(SinkDiskTest, FilesInPlaceAndNullPaths) {
    TemporaryFolder folder;
    const std::string page = folder.Path("index.html");
    WriteTextFile(page, "<html></html>");
    StartedSink run(DiskDestination(folder.Path(), kProfileGatherAll));
    EXPECT_EQ(run.sink->AddOutputFile(page.c_str(), kOutputKindPage, 0, nullptr, 0), 1);
    EXPECT_EQ(run.sink->AddOutputFile(nullptr, kOutputKindPage, 0, nullptr, 0), 1);
    EXPECT_EQ(ReadTextFile(page), "<html></html>");
    EXPECT_EQ(Strings(run.sink->Written()), std::vector<std::string>{page});
    EXPECT_TRUE(HasLine(run.progress, "warning: filepath is null"));
    EXPECT_EQ(run.sink->ErrorCount(), 0);
}

// Files the run handed over and that are gone by its end (a picture whose
// background write failed) leave the list of written files at the
// summary; the others keep their order. Enough of them lie in one folder
// for it to be read as a listing.
TEST(SinkDiskTest, TheSummaryListsOnlyTheWrittenFilesThatAreStillThere) {
    TemporaryFolder folder;
    fs::create_directories(folder.Path("pictures"));
    std::vector<std::string> paths;
    for (int n = 0; n < 24; ++n)
        paths.push_back(folder.Path((n % 5 == 3 ? "pictures/p" : "page") + std::to_string(n) +
                                    ".html")); // those in pictures/ are gathered
    StartedSink run(DiskDestination(folder.Path(), kProfileGatherAll));
    for (const std::string& path : paths) {
        WriteTextFile(path, "<html></html>");
        ASSERT_EQ(run.sink->AddOutputFile(path.c_str(), kOutputKindPage, 0, nullptr, 0), 1);
    }
    const std::vector<std::string> written = Strings(run.sink->Written());
    ASSERT_EQ(written.size(), paths.size());
    std::vector<std::string> left;
    for (size_t n = 0; n < written.size(); ++n) {
        if (n == 0 || n == 8 || n == 13 || n == 17 || n + 1 == written.size())
            fs::remove(written[n]);
        else
            left.push_back(written[n]);
    }
    run.sink->WriteTransferSummary();
    EXPECT_EQ(Strings(run.sink->Written()), left);
}

// The model reaches the sink through the services it installs; outside a
// run, and after a stop, it takes nothing.
TEST(SinkDiskTest, ServicesAnswerOnlyDuringTheRun) {
    TemporaryFolder folder;
    const std::string source = folder.Path("a.gif");
    WriteBytes(source, 10);
    CPublishSink sink(DiskDestination(folder.Path("site/"), kProfileGatherAll));
    sink.Install();
    EXPECT_EQ(GetPublishingProfile(), nullptr);
    EXPECT_EQ(AddOutputFile(sink.Profile(), source.c_str(), kOutputKindImage, 0, nullptr, 0), 0);
    CRecordingProgress progress;
    ASSERT_EQ(sink.WriteTransferHeader(&progress, 1, nullptr), 1);
    EXPECT_EQ(GetPublishingProfile(), sink.Profile());
    EXPECT_EQ(AddOutputFile(sink.Profile(), source.c_str(), kOutputKindImage, 0, nullptr, 0), 1);
    EXPECT_TRUE(fs::exists(folder.Path("site/a.gif")));

    progress.Cancel();
    const size_t lines = progress.Lines().size();
    EXPECT_EQ(sink.AddOutputFile(source.c_str(), kOutputKindImage, 0, "again", 0), 1);
    // The first report after Stop answers it: the sink stops taking files.
    EXPECT_TRUE(sink.IsStopped());
    EXPECT_EQ(IsPublishCancelled(), 1);
    EXPECT_FALSE(fs::exists(folder.Path("site/again/a.gif")));
    EXPECT_EQ(sink.AddOutputFile(source.c_str(), kOutputKindImage, 0, nullptr, 0), 0);
    EXPECT_EQ(progress.Lines().size(), lines + 0u);
    sink.WriteTransferSummary();
    EXPECT_EQ(GetPublishingProfile(), nullptr);
}

// Stop pressed while a large file is being copied: the copy ends at the
// next buffer, the cancel line is the last the run logs before its
// summary, and the half-copied file is neither left nor listed.
TEST(SinkDiskTest, StopDuringACopyEndsTheRunAtOnce) {
    TemporaryFolder folder;
    const std::string big = folder.Path("big.bin");
    const std::string small = folder.Path("small.bin");
    WriteBytes(big, 5 * 1024 * 1024);
    WriteBytes(small, 100);
    StartedSink run(DiskDestination(folder.Path("site/"), kProfileGatherAll));
    // The first byte count is shown before the copy, the next after one buffer.
    run.progress.StopAt("ShowFileBytes", 3);
    EXPECT_EQ(run.sink->AddOutputFile(big.c_str(), kOutputKindMedia, 0, nullptr, 0), 1);
    EXPECT_TRUE(run.sink->IsStopped());
    EXPECT_EQ(run.progress.Lines().back(), "Cancel Requested - Transfer Stopped.");
    EXPECT_EQ(run.sink->AddOutputFile(small.c_str(), kOutputKindMedia, 0, nullptr, 0), 0);
    EXPECT_EQ(run.progress.Lines().back(), "Cancel Requested - Transfer Stopped.");
    EXPECT_FALSE(fs::exists(folder.Path("site/big.bin")));
    EXPECT_FALSE(fs::exists(folder.Path("site/small.bin")));
    EXPECT_TRUE(run.sink->Written().empty());
    run.sink->WriteTransferSummary();
    const std::vector<std::string> lines = run.progress.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Transfer was cancelled!");
}

// FTP destinations: files are checked and queued by remote path, in order
// and without duplicates that differ only in case.
TEST(SinkFtpTest, UploadListOrderAndDuplicates) {
    TemporaryFolder folder;
    for (const char* name : {"c.gif", "a.gif", "B.gif", "A.GIF"})
        WriteBytes(folder.Path(name), std::string(name) == "A.GIF" ? 7 : 5);
    CPublishDestination destination = DiskDestination(folder.Path("collect/"), 0);
    destination.destination = kDestinationFtp;
    destination.ftpdir = "/www/";
    StartedSink run(destination);
    ASSERT_EQ(run.started, 1);
    struct Hand {
        const char* name;
        const char* subFolder;
    };
    const Hand hands[] = {{"c.gif", "Images"},
                          {"a.gif", "Images/"},
                          {"B.gif", "images"},
                          {"A.GIF", "images"},
                          {"missing.gif", "images"}};
    for (const Hand& hand : hands)
        run.sink->AddOutputFile(folder.Path(hand.name).c_str(), kOutputKindImage, 0, hand.subFolder,
                                0);
    std::vector<std::string> remote;
    for (const CTransmit& item : run.sink->TransmitList().Items())
        remote.emplace_back(item.remotePath.GetString());
    EXPECT_EQ(remote, (std::vector<std::string>{"/www/Images/a.gif", "/www/images/B.gif",
                                                "/www/Images/c.gif"}));
    // The duplicate adds nothing to the total; the missing file is not found.
    EXPECT_EQ(run.progress.TotalText(), "15");
    EXPECT_EQ(Strings(run.sink->NotFound()), std::vector<std::string>{folder.Path("missing.gif")});
    EXPECT_EQ(run.sink->ErrorCount(), 1);
    // Collected, never copied.
    EXPECT_FALSE(fs::exists(folder.Path("collect/images")));
}

TEST(SinkFtpTest, RemotePathsStayUnderTheRemoteFolder) {
    TemporaryFolder folder;
    WriteBytes(folder.Path("a.gif"), 5);
    CPublishDestination destination = DiskDestination(folder.Path("collect/"), 0);
    destination.destination = kDestinationFtp;
    destination.ftpdir = "/www/site/";
    StartedSink run(destination);
    for (const char* subFolder : {"../", "x/../../y", "/../.."})
        run.sink->AddOutputFile(folder.Path("a.gif").c_str(), kOutputKindImage, 0, subFolder, 0);
    EXPECT_TRUE(run.sink->TransmitList().IsEmpty());
    EXPECT_EQ(run.sink->ErrorCount(), 3);
}

// A copy that does not reach the disk whole (a full file system) fails the
// run, names the file and leaves nothing half written. Needs a small tmpfs,
// which only root may mount.
TEST(SinkDiskTest, AFullDiskFailsTheCopyAndListsNothingHalfWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting the 64 KB tmpfs needs root";
    TemporaryFolder folder;
    const std::string mount = folder.Path("small");
    fs::create_directories(mount);
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=64k tmpfs '" + mount + "'").c_str()), 0);
    struct Unmount {
        std::string path;
        ~Unmount() { std::system(("umount '" + path + "'").c_str()); }
    } unmount{mount};
    const std::string fits = folder.Path("fits.bin");
    const std::string large = folder.Path("large.bin");
    WriteBytes(fits, 8 * 1024);
    WriteBytes(large, 200 * 1024);
    StartedSink run(DiskDestination(mount + "/", kProfileGatherAll));
    run.sink->AddOutputFile(fits.c_str(), kOutputKindMedia, 0, nullptr, 0);
    run.sink->AddOutputFile(large.c_str(), kOutputKindMedia, 0, nullptr, 0);
    EXPECT_TRUE(run.sink->WriteFailed());
    EXPECT_TRUE(HasLine(run.progress, "--Write File Error 28 writing output file: " + mount +
                                          "/large.bin (the disk is full)"))
        << run.progress.Text();
    EXPECT_EQ(Strings(run.sink->Written()), std::vector<std::string>{mount + "/fits.bin"});
    EXPECT_FALSE(fs::exists(mount + "/large.bin"));
    EXPECT_EQ(Strings(run.sink->NotTransferred()), std::vector<std::string>{large});
}

// Pages share pictures: a picture handed over again is copied again only
// when the source or the copy changed since this run copied it.
TEST(SinkDiskTest, ASharedPictureIsCopiedAgainOnlyWhenItChanged) {
    TemporaryFolder source;
    TemporaryFolder site;
    const std::string picture = source.Path("cup.png");
    const std::string copy = site.Path("cup.png");
    WriteTextFile(picture, "first");
    StartedSink run(DiskDestination(site.Path(), kProfileGatherAll));
    auto handOver = [&] {
        EXPECT_EQ(run.sink->AddOutputFile(picture.c_str(), kOutputKindPage, 0, nullptr, 0), 1);
    };
    auto changed = [](const std::string& path) {
        return fs::last_write_time(path).time_since_epoch().count();
    };
    handOver();
    ASSERT_EQ(ReadTextFile(copy), "first");
    const auto firstCopy = changed(copy);
    handOver();
    EXPECT_EQ(changed(copy), firstCopy) << "the unchanged picture was written again";

    WriteTextFile(picture, "second");
    handOver();
    EXPECT_EQ(ReadTextFile(copy), "second");
    WriteTextFile(copy, "overwritten");
    handOver();
    EXPECT_EQ(ReadTextFile(copy), "second");
    EXPECT_EQ(Strings(run.sink->Written()), std::vector<std::string>{copy});
    EXPECT_EQ(run.sink->ErrorCount(), 0);
}
