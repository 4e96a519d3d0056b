// The vertex editor on a path of 2 000 points extruded into 36 copies, on a
// page of 1280 x 1024 drawn by the editing view's core without its window:
//   VertexEditorExtrude  one change of the rotation angle: the extrusion of
//                        the 36 copies (72 000 points) and the repaint of
//                        the whole client (counters p50_ms, p95_ms, the
//                        extrusion's own extrude_p95_ms and the points the
//                        path has then; the aim is p95 <= 100 ms)
#include "app/view/ViewCore.h"
#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "document/VertexEditor.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/path/Path.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;
constexpr int kPathPoints = 2000;
constexpr int kCopies = 36;

class NoHost : public CViewHost {
public:
    void RepaintDevice(const RECT&) override {}
    void MovePixels(POINT, const RECT&) override {}
    void UpdateNow() override {}
};

// A closed star-like outline of `points` corners around (0, 0).
CQELPath* Outline(int points) {
    auto* path = new CQELPath;
    path->RemoveAllPoints();
    for (int k = 0; k < points; ++k) {
        const double angle = 6.283185307179586 * k / points;
        const double radius = k % 2 ? 60 : 90;
        path->AddPoint(POINT{int(radius * std::cos(angle)), int(radius * std::sin(angle))},
                       k == 0 ? CQELPath::kFlagFigureStart : CQELPath::kFlagLine);
    }
    path->SetOpen(FALSE);
    path->SetStrokeWidth(1);
    path->RecalcBounds();
    return path;
}

void VertexEditorExtrude(benchmark::State& state) {
    CQELMain projectDefaults;
    SetDocumentAutomatedRun(true);
    CScriptedUserInterface ui;
    auto document = std::make_unique<CQELDoc>();
    document->OnFileNew();
    CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    CQELScene* page = GetCurrentScene();
    page->SetPageRect(RECT{0, 0, kClientWidth, kClientHeight});
    auto* object = new CQELObject;
    object->SetGeometry(Outline(kPathPoints));
    auto* shading = new CQELAttribute;
    shading->SetColor(0, RGB(40, 120, 200));
    object->SetAttribute(shading);
    object->GetLayoutTransform().pox = kClientWidth / 2;
    object->GetLayoutTransform().poy = kClientHeight / 2;
    page->AddObject(object);
    document->SetCurrentScene(page);
    document->SelectObject(object, 1);

    CViewCore core;
    NoHost host;
    core.SetHost(&host);
    core.SetClientSize(kClientWidth, kClientHeight);
    core.SetPageRects(RECT{0, 0, kClientWidth, kClientHeight});
    core.OnInitialUpdate();
    const RECT client{0, 0, kClientWidth, kClientHeight};
    core.Paint(client);

    // The many-points warning comes once, answered by the script's default.
    CVertexEditor editor(*document);
    if (!editor.IsOpen()) {
        state.SkipWithError("the vertex editor did not open on the path");
        return;
    }
    editor.SelectExtrudeMode(CVertexEditor::kRotate);
    editor.MoveCopiesSlider(kCopies);
    std::vector<double> times;
    std::vector<double> extrusions;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const auto begin = std::chrono::steady_clock::now();
        editor.MoveFirstSlider(10 + step % 40);
        const auto extruded = std::chrono::steady_clock::now();
        core.Paint(client);
        const auto painted = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(painted - begin).count());
        extrusions.push_back(std::chrono::duration<double, std::milli>(extruded - begin).count());
    }
    state.counters["points"] = object->GetGeometry()->GetOutlinePointCount();
    editor.Restore();
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_ms"] = times[times.size() / 2];
        state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        std::sort(extrusions.begin(), extrusions.end());
        state.counters["extrude_p95_ms"] =
            extrusions[std::min(extrusions.size() - 1, extrusions.size() * 95 / 100)];
    }
    document->SetModifiedFlag(FALSE);
}
BENCHMARK(VertexEditorExtrude)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
