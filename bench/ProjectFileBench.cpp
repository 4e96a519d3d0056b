// Saving and loading whole projects: a site of many pages, each with its
// own objects and shapes, through the project-file codec in memory.
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <benchmark/benchmark.h>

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

} // namespace
