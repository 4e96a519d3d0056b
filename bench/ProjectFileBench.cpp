// Saving and loading whole projects: a site of many pages, each with its
// own objects and shapes, through the project-file codec in memory and
// through the file functions the program calls. The file benchmarks print,
// beside their own rate, the rate at which the same file is copied (the
// most any reader or writer of it can hope for) and, for 5 000 and 20 000
// objects, their median time over the time at 1 250 objects, so that a
// growth faster than the project's size shows in the same run.
#include "bench/BenchFolder.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// `pages` pages of `perPage` objects, each object with a shape of its own,
// a shading shared by the page and every tenth object behind a behaviour.
void BuildSite(int pages, int perPage) {
    static CQELMain first;
    CQELMain::ResetProject(1);
    new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    new CQELSound;
    new CQELEvent;
    new CQELScene; // the scratch page
    for (int p = 0; p < pages; ++p) {
        auto* page = new CQELScene;
        page->SetName(("page" + std::to_string(p)).c_str(), -1);
        auto* shading = new CQELAttribute;
        for (int i = 0; i < perPage; ++i) {
            auto* geometry = new CQELGeometry;
            geometry->SetBoundRect(RECT{-i, -i, 10 + i, 20 + i});
            auto* object = new CQELObject;
            object->SetGeometry(geometry);
            object->SetAttribute(shading);
            object->SetViewPosition(3.0 * i, 5.0 * p);
            if (i % 10 == 0) {
                auto* behaviour = new CQELEvent;
                behaviour->SetTarget(TRUE, object);
                object->SetEvent(behaviour);
            }
            page->AddObject(object);
        }
    }
}

std::vector<BYTE> SaveToMemory() {
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    int version = kCurrentFileVersion;
    char product[] = "QELStudio";
    char build[] = "bench";
    DWORD flags = 0;
    CQELMain::SerializeProject(nullptr, archive, &version, product, build, &flags);
    archive.Close();
    return file.Data();
}

int LoadFromMemory(const std::vector<BYTE>& bytes) {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    int version = kCurrentFileVersion;
    char product[11];
    char build[10];
    DWORD flags = 0;
    return CQELMain::SerializeProject("/bench/site.qel", archive, &version, product, build, &flags);
}

void BM_ProjectSave(benchmark::State& state) {
    BuildSite(int(state.range(0)), 50);
    size_t size = 0;
    for (auto _ : state) {
        std::vector<BYTE> bytes = SaveToMemory();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
    state.counters["objects"] = CQELObject::GetCount();
    CQELMain::ResetProject(1);
}

void BM_ProjectLoad(benchmark::State& state) {
    BuildSite(int(state.range(0)), 50);
    const std::vector<BYTE> bytes = SaveToMemory();
    for (auto _ : state) {
        if (LoadFromMemory(bytes) != kResultOk) {
            state.SkipWithError("the project did not load");
            break;
        }
    }
    state.counters["objects"] = CQELObject::GetCount();
    CQELMain::ResetProject(1);
}

BENCHMARK(BM_ProjectSave)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// ---- Through the file functions ----------------------------------------------

constexpr int kObjectsPerPage = 50;
constexpr int kSmallestObjectCount = 1250;
// Medians of five runs, for the copy as for the project functions.
constexpr int kTimedRuns = 5;

const BenchFolder& Folder() {
    static const BenchFolder folder("qel-project-bench");
    return folder;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The project of `objects` objects saved through the file functions; the
// model holds it afterwards.
std::string SavedSite(int objects) {
    BuildSite(objects / kObjectsPerPage, kObjectsPerPage);
    std::string path = Folder().File("site" + std::to_string(objects) + ".qel");
    if (SaveProjectFile(path.c_str()) != kResultOk)
        std::abort();
    return path;
}

// Median seconds of a plain file copy of `path`.
double CopySeconds(const std::string& path) {
    const std::string copy = path + ".copy";
    std::vector<double> runs;
    for (int i = 0; i < kTimedRuns; ++i) {
        Clock::time_point start = Clock::now();
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        runs.push_back(SecondsSince(start));
    }
    std::filesystem::remove(copy);
    return Median(runs);
}

// Rates beside the copy's and the growth over the smallest project, from
// the median of the timed runs.
void Report(benchmark::State& state, const char* operation, const std::vector<double>& runs,
            double bytes, double copySeconds) {
    static std::map<std::string, double> smallest;
    const int objects = int(state.range(0));
    const double seconds = Median(runs);
    state.SetBytesProcessed(int64_t(bytes) * int64_t(state.iterations()));
    state.counters["MB"] = bytes / 1e6;
    state.counters["median_ms"] = seconds * 1e3;
    state.counters["MB/s"] = bytes / 1e6 / seconds;
    state.counters["copy_MB/s"] = bytes / 1e6 / copySeconds;
    state.counters["copy_ratio"] = copySeconds / seconds;
    if (objects == kSmallestObjectCount)
        smallest[operation] = seconds;
    else if (auto found = smallest.find(operation); found != smallest.end())
        state.counters["time_vs_1250"] = seconds / found->second;
}

// Saving over the file of the last save (the program's re-save), or as a new
// file with the target removed before each run, untimed: the file system
// flushes a file's data when a rename replaces another file (the safe save's
// last step), so the second shows what the save itself costs.
void SaveProject(benchmark::State& state, bool asNewFile) {
    const std::string path = SavedSite(int(state.range(0)));
    const double bytes = double(std::filesystem::file_size(path));
    const double copySeconds = CopySeconds(path);
    std::vector<double> runs;
    for (auto _ : state) {
        if (asNewFile)
            std::filesystem::remove(path);
        Clock::time_point start = Clock::now();
        if (SaveProjectFile(path.c_str()) != kResultOk) {
            state.SkipWithError("the project was not saved");
            break;
        }
        runs.push_back(SecondsSince(start));
        state.SetIterationTime(runs.back());
    }
    Report(state, asNewFile ? "save-new" : "save", runs, bytes, copySeconds);
    CQELMain::ResetProject(1);
}

void BM_ProjectFileSave(benchmark::State& state) {
    SaveProject(state, false);
}

void BM_ProjectFileSaveNew(benchmark::State& state) {
    SaveProject(state, true);
}

// Every load first discards the project before it, as the program's does.
void BM_ProjectFileLoad(benchmark::State& state) {
    const std::string path = SavedSite(int(state.range(0)));
    const double bytes = double(std::filesystem::file_size(path));
    const double copySeconds = CopySeconds(path);
    std::vector<double> runs;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (LoadProjectFile(path.c_str()) != kResultOk) {
            state.SkipWithError("the project did not load");
            break;
        }
        runs.push_back(SecondsSince(start));
        state.SetIterationTime(runs.back());
    }
    state.counters["objects"] = CQELObject::GetCount();
    Report(state, "load", runs, bytes, copySeconds);
    CQELMain::ResetProject(1);
}

// Discarding a loaded project; each run loads it again untimed.
void BM_ProjectDiscard(benchmark::State& state) {
    const std::string path = SavedSite(int(state.range(0)));
    const double bytes = double(std::filesystem::file_size(path));
    const double copySeconds = CopySeconds(path);
    std::vector<double> runs;
    for (auto _ : state) {
        if (LoadProjectFile(path.c_str()) != kResultOk) {
            state.SkipWithError("the project did not load");
            break;
        }
        Clock::time_point start = Clock::now();
        CQELMain::ResetProject(1);
        runs.push_back(SecondsSince(start));
        state.SetIterationTime(runs.back());
    }
    Report(state, "discard", runs, bytes, copySeconds);
}

void ObjectCounts(benchmark::internal::Benchmark* benchmark) {
    for (int objects : {kSmallestObjectCount, 5000, 20000})
        benchmark->Arg(objects);
    benchmark->Iterations(kTimedRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ProjectFileSave)->Apply(ObjectCounts);
BENCHMARK(BM_ProjectFileSaveNew)->Apply(ObjectCounts);
BENCHMARK(BM_ProjectFileLoad)->Apply(ObjectCounts);
BENCHMARK(BM_ProjectDiscard)->Apply(ObjectCounts);

} // namespace
