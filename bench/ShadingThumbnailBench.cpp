// The shading editor's list thumbnails: every picture of a project of 200
// shadings drawn again, as the sheet does when it opens or after Create and
// Delete (goal: 0.5 s for all of them; printed, not asserted).
#include "app/editors/legacy/shading/ShadingSheet.h"
#include "document/QELDoc.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShadings = 200;
constexpr int kItemHeight = 22;

void BM_ShadingThumbnails(benchmark::State& state) {
    CQELMain::ResetModelForTests();
    CScriptedUserInterface boxes;
    auto document = std::make_unique<CQELDoc>();
    document->OnNewDocument();
    for (int i = 1; i < kShadings; ++i) {
        auto* shading = new CQELAttribute;
        // Flat, linear and radial fills in turn, every fifth mapping a colour.
        const int32_t kinds[] = {CQELAttribute::kFillFlat, CQELAttribute::kFillLinear,
                                 CQELAttribute::kFillRadial};
        shading->SetKind(kinds[i % 3]);
        shading->SetColor(0, RGB(i, 255 - i, (i * 7) % 256));
        shading->SetColor(1, RGB(255 - i, i, 128));
        if (i % 5 == 0)
            shading->SetFlags(CQELAttribute::kFlagTransparencyMapped);
    }
    auto* box = new CQELObject;
    box->SetGeometry(new CQELRect(40, 30));
    box->SetAttribute(CQELAttribute::GetAt(1));
    CShadingSheet sheet(box, 0);
    sheet.Open(document.get(), nullptr, kItemHeight, SIZE{400, 300});
    for (auto _ : state) {
        sheet.MarkThumbnailsStale();
        sheet.BuildThumbnails(0);
        benchmark::DoNotOptimize(sheet.Thumbnail(kShadings - 1));
    }
    state.counters["shadings"] = kShadings;
}
BENCHMARK(BM_ShadingThumbnails)->Unit(benchmark::kMillisecond);

} // namespace
