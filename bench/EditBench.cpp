// The editing commands on a page of 1 000 objects, each beside one save of
// the project in the same iteration: a command should stay cheaper than a
// save (`vsSave` at most 1.0).
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 1000; // group members included
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 800;

CQELAttribute* Flat(COLORREF colour) {
    auto* shading = new CQELAttribute;
    shading->SetKind(CQELAttribute::kFillFlat);
    shading->SetColor(0, colour);
    return shading;
}

CQELObject* Place(CQELGeometry* geometry, int x, int y, COLORREF colour) {
    geometry->SetStrokeWidth(1);
    geometry->RecalcBounds();
    auto* object = new CQELObject;
    object->SetGeometry(geometry);
    object->SetAttribute(Flat(colour));
    for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
        block->pox = x;
        block->poy = y;
    }
    return object;
}

// The shapes of the publish benchmark's pages in turn: boxes, ellipses,
// polygons and groups of two, on a grid over the page.
void FillPage(CQELScene* page) {
    int objects = 0;
    for (int k = 0; objects < kObjects; ++k) {
        const int x = 20 + (k % 40) * 24;
        const int y = 20 + (k / 40) * 26 % (kPageHeight - 40);
        switch (k % 4) {
        case 0:
            page->AddObject(Place(new CQELRect(18 + k % 5, 14), x, y, RGB(40 + k % 200, 90, 160)));
            ++objects;
            break;
        case 1: {
            auto* ellipse = new CQELEllipse(0, 0);
            ellipse->SetSize(16, 12 + k % 5);
            page->AddObject(Place(ellipse, x, y, RGB(200, 60 + k % 150, 90)));
            ++objects;
            break;
        }
        case 2: {
            const POINT points[] = {{0, -8}, {8 + k % 3, 7}, {-8, 7}};
            auto* polygon = new CQELPolygon;
            polygon->SetOpen(FALSE);
            polygon->SetPoints(points, 3);
            page->AddObject(Place(polygon, x, y, RGB(250, 200, k % 250)));
            ++objects;
            break;
        }
        default: {
            if (objects + 3 > kObjects) {
                ++objects;
                break;
            }
            CQELGeometry* geometry = nullptr;
            auto* owner = new CQELObject(&geometry, nullptr);
            auto* group = static_cast<CQELGroup*>(geometry);
            group->AddMember(Place(new CQELRect(8, 6), x - 5, y, RGB(k % 256, 20, 30)));
            group->AddMember(Place(new CQELRect(8, 6), x + 5, y, RGB(20, k % 256, 30)));
            group->RecalcBounds();
            page->AddObject(owner);
            objects += 3;
            break;
        }
        }
    }
}

// One document for the whole run, a new project of one full page for every
// iteration.
struct EditBench {
    EditBench() : folder("qel-edit-bench") {
        SetDocumentAutomatedRun(true);
        ui = std::make_unique<CScriptedUserInterface>();
        document = std::make_unique<CQELDoc>();
        savePath = folder.File("edited.qel");
    }
    void NewPage() {
        document->OnFileNew();
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutBoth));
        CQELScene* page = GetCurrentScene();
        page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
        FillPage(page);
        document->SetCurrentScene(page);
    }
    // The project file is written as the document's save writes it, and the
    // document is told so: a project left modified would make the next New
    // ask to save it, the unanswered question take Yes, the unanswered file
    // dialog cancel, and the next page be filled on top of this one.
    void Save() {
        if (SaveProjectFile(savePath.c_str()) != 0)
            std::abort();
        document->SetModifiedFlag(FALSE);
    }

    // As the program does at start-up, a first model object sets the
    // project-wide defaults before the document exists: made later, it would
    // set them after the first new project has loaded its settings, and that
    // project would save apart from all the others.
    CQELMain projectDefaults;
    BenchFolder folder;
    std::unique_ptr<CScriptedUserInterface> ui;
    std::unique_ptr<CQELDoc> document;
    std::string savePath;
};

// Made once and never destroyed: the model's tables are statics of their
// own, gone before a static bench would be.
EditBench& Bench() {
    static EditBench* bench = new EditBench;
    return *bench;
}

// `prepare` sets the page up outside the clock; `command` is timed beside
// one save of the project as it stands afterwards.
void RunBesideSave(benchmark::State& state, const std::function<void(CQELDoc&)>& prepare,
                   const std::function<void(CQELDoc&)>& command) {
    EditBench& bench = Bench();
    bench_support::PeerTimes times;
    for (auto _ : state) {
        bench.NewPage();
        prepare(*bench.document);
        const auto start = bench_support::Clock::now();
        command(*bench.document);
        const auto middle = bench_support::Clock::now();
        bench.Save();
        const auto end = bench_support::Clock::now();
        times.Add(state, bench_support::Seconds(start, middle),
                  bench_support::Seconds(middle, end));
    }
    times.Report(state, "vsSave", "saveTime");
}

void Nothing(CQELDoc&) {}
void SelectAll(CQELDoc& document) {
    document.OnEditCommand(kCmdSelectAll);
}
void SelectAllAndGroup(CQELDoc& document) {
    SelectAll(document);
    document.OnEditCommand(kCmdGroup);
}
void SelectAllAndDelete(CQELDoc& document) {
    SelectAll(document);
    document.OnEditCommand(kCmdDelete);
}

void MoveSelection(CQELDoc& document) {
    document.RecordUndoCurrentObject();
    CQELDoc::CurrentObject()->MoveBy(15, 10);
    document.NotifyObjectChanged(CQELDoc::CurrentObject());
}

void EditSelectAll(benchmark::State& state) {
    RunBesideSave(state, Nothing, SelectAll);
}
void EditMove(benchmark::State& state) {
    RunBesideSave(state, SelectAll, MoveSelection);
}
void EditAlign(benchmark::State& state) {
    RunBesideSave(state, SelectAll,
                  [](CQELDoc& document) { document.OnEditCommand(kCmdAlignLeft); });
}
void EditGroup(benchmark::State& state) {
    RunBesideSave(state, SelectAll, [](CQELDoc& document) { document.OnEditCommand(kCmdGroup); });
}
void EditDelete(benchmark::State& state) {
    RunBesideSave(state, SelectAllAndGroup,
                  [](CQELDoc& document) { document.OnEditCommand(kCmdDelete); });
}
void EditUndo(benchmark::State& state) {
    RunBesideSave(state, SelectAllAndDelete,
                  [](CQELDoc& document) { document.OnEditCommand(kCmdUndo); });
}
void EditRedo(benchmark::State& state) {
    RunBesideSave(
        state,
        [](CQELDoc& document) {
            SelectAllAndDelete(document);
            document.OnEditCommand(kCmdUndo);
        },
        [](CQELDoc& document) { document.OnEditCommand(kCmdRedo); });
}

// One hundred new projects in one session, each filled, edited and saved:
// the saves of the last ten should take what those of the first ten do
// (`lastVsFirst`, the ratio of their means, near 1.0). The saves of the
// first and the last round are reported in seconds, beside the objects the
// last project holds.
void EditSaveAfterNewProjects(benchmark::State& state) {
    constexpr int kRounds = 100;
    constexpr int kCompared = 10;
    EditBench& bench = Bench();
    std::vector<double> seconds(kRounds, 0.0);
    for (auto _ : state) {
        double total = 0;
        for (double& save : seconds) {
            bench.NewPage();
            SelectAll(*bench.document);
            MoveSelection(*bench.document);
            const auto start = bench_support::Clock::now();
            bench.Save();
            const double taken = bench_support::Seconds(start, bench_support::Clock::now());
            save += taken;
            total += taken;
        }
        state.SetIterationTime(total);
    }
    const double first = std::accumulate(seconds.begin(), seconds.begin() + kCompared, 0.0);
    const double last = std::accumulate(seconds.end() - kCompared, seconds.end(), 0.0);
    state.counters["firstSave"] =
        benchmark::Counter(seconds.front(), benchmark::Counter::kAvgIterations);
    state.counters["lastSave"] =
        benchmark::Counter(seconds.back(), benchmark::Counter::kAvgIterations);
    state.counters["lastVsFirst"] = first > 0 ? last / first : 0;
    state.counters["lastObjects"] = CQELObject::GetCount();
}

} // namespace

// A page of a thousand objects in one group takes the model long to take
// down between iterations: the commands that leave one run three times.
BENCHMARK(EditSelectAll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EditMove)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EditAlign)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EditGroup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EditDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EditUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EditRedo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EditSaveAfterNewProjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
