// The output-file sink. `GatherSite`: a generated site of 1 000 files of
// 2 to 50 KB and five of 5 MB handed to a gathering disk destination, beside
// `cp -r` of the same folder; `vsCopy` is the median of the sink's time over
// the copy's, `copyTime` the copy's mean time in seconds. `QueueUploads`:
// 10 000 files handed in reverse order to an FTP destination, which keeps
// them in remote-path order.
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "model/output/PublishServices.h"
#include "publish/Progress.h"
#include "publish/Sink.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Both benchmarks drive a sink through the same sequence: construct it from a destination, write
// the transfer header, add the files, then write the summary. The gathering run times that whole
// sequence against a folder copy and checks the results after the clock has stopped. The upload
// run adds one small file under many subfolders and checks the length of the transmit list before
// the summary. Their folders are function statics, so the input survives when the library calls a
// benchmark again with another iteration count.
constexpr int kSmallFiles = 1000;
constexpr int kLargeFiles = 5;
constexpr size_t kLargeSize = 5 * 1024 * 1024;
constexpr int kQueuedFiles = 10000;

void WriteFile(const std::string& path, size_t size, char fill) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    const std::string block(64 * 1024, fill);
    // The step is always a whole block and the minimum trims the last write. A size of 5 MB takes
    // 80 full blocks, 100 bytes take one short write, and zero leaves an empty file.
    for (size_t done = 0; done < size; done += block.size())
        std::fwrite(block.data(), 1, std::min(block.size(), size - done), file);
    std::fclose(file);
}

// The site's files, made once.
const std::vector<std::string>& SiteFiles(const BenchFolder& folder) {
    static std::vector<std::string> files;
    // A filled list is returned as it stands, so the folder passed first decides the paths for the
    // rest of the process.
    if (!files.empty())
        return files;
    std::filesystem::create_directories(folder.File("source"));
    // The fixed seed repeats the same sizes in every run, which keeps results comparable.
    std::mt19937 random(37);
    std::uniform_int_distribution<size_t> size(2 * 1024, 50 * 1024);
    for (int i = 0; i < kSmallFiles + kLargeFiles; ++i) {
        const std::string path = folder.File("source/file" + std::to_string(i) + ".bin");
        // The large files come last, at indexes 1000 to 1004. The fill letter cycles through the
        // alphabet, so index 27 is filled with 'b'.
        WriteFile(path, i < kSmallFiles ? size(random) : kLargeSize, char('a' + i % 26));
        files.push_back(path);
    }
    return files;
}

CPublishDestination Destination(const std::string& folder, int destination) {
    CPublishDestination target;
    target.destination = destination;
    target.flags = kProfileGatherAll;
    target.path = folder.c_str();
    target.ftpdir = "/www/";
    return target;
}

void GatherSite(benchmark::State& state) {
    static BenchFolder folder("qel-sink-bench");
    const std::vector<std::string>& files = SiteFiles(folder);
    bench_support::PeerTimes times;
    using Clock = bench_support::Clock;
    for (auto _ : state) {
        // Both targets are emptied before the clock starts, so each iteration writes into fresh
        // folders and the deletion is not measured.
        std::filesystem::remove_all(folder.File("site"));
        std::filesystem::remove_all(folder.File("copy"));
        const Clock::time_point start = Clock::now();
        CPublishSink sink(Destination(folder.File("site/"), kDestinationDisk));
        CHeadlessProgress progress;
        sink.WriteTransferHeader(&progress, int(files.size()), nullptr);
        for (const std::string& file : files)
            sink.AddOutputFile(file.c_str(), kOutputKindMedia, 0, nullptr, 0);
        sink.WriteTransferSummary();
        // This one reading ends the sink's time and starts the copy's, so the summary counts
        // towards the sink.
        const Clock::time_point middle = Clock::now();
        const int copied = CopyFolder(folder.File("source"), folder.File("copy"), false);
        const Clock::time_point end = Clock::now();
        if (sink.ErrorCount() != 0 || sink.Written().size() != files.size() || copied != 0) {
            state.SkipWithError("gathering or copying failed");
            break;
        }
        times.Add(state, bench_support::Seconds(start, middle),
                  bench_support::Seconds(middle, end));
    }
    times.Report(state, "vsCopy", "copyTime");
}
// Manual time keeps the deletions and the checks out of the reported figure.
BENCHMARK(GatherSite)->UseManualTime()->Unit(benchmark::kMillisecond);

void QueueUploads(benchmark::State& state) {
    static BenchFolder folder("qel-queue-bench");
    const std::string file = folder.File("a.gif");
    WriteFile(file, 100, 'x');
    std::vector<std::string> subFolders;
    // Counts from 9999 down to 0. The zero padding makes text order equal numeric order, so
    // "d09999" is added first and each later name sorts before all those already queued.
    for (int i = kQueuedFiles; i-- > 0;) {
        char name[16];
        std::snprintf(name, sizeof name, "d%05d", i);
        subFolders.emplace_back(name);
    }
    for (auto _ : state) {
        CPublishSink sink(Destination(folder.File("collect/"), kDestinationFtp));
        sink.WriteTransferHeader(nullptr, kQueuedFiles, nullptr);
        for (const std::string& subFolder : subFolders)
            sink.AddOutputFile(file.c_str(), kOutputKindImage, 0, subFolder.c_str(), 0);
        // Every file has its own subfolder, so none may be merged with another and the list must
        // hold exactly 10 000.
        if (sink.TransmitList().GetCount() != size_t(kQueuedFiles)) {
            state.SkipWithError("the upload list lost files");
            break;
        }
        sink.WriteTransferSummary();
    }
    state.SetItemsProcessed(state.iterations() * kQueuedFiles);
}
BENCHMARK(QueueUploads)->Unit(benchmark::kMillisecond);

} // namespace
