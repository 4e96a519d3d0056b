// Writes the project that the whole-process figures of bench/ratios.sh take:
// `qel_bench_project OBJECTS OUT.qel` gives pages of 50 objects (more past
// 49 500 objects, as a project holds fewer than 1 000 pages), rectangles and
// ellipses in turn, each with a shape of its own and a flat shading
// shared by its page, and every fourth object behind a behaviour that shows
// the shape of the object before it. The same count always gives the same
// bytes.
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kObjectsPerPage = 50;
constexpr int kMostPages = 990;
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 800;
constexpr int kBehaviourEvery = 4;

CQELGeometry* Shape(int k) {
    CQELGeometry* geometry = nullptr;
    if (k % 2 == 0) {
        geometry = new CQELRect(40 + k % 30, 30 + k % 20);
    } else {
        auto* ellipse = new CQELEllipse(0, 0);
        ellipse->SetSize(36 + k % 25, 28 + k % 15);
        geometry = ellipse;
    }
    geometry->SetStrokeWidth(1 + k % 3);
    geometry->SetStrokeColor(RGB(20, 40 + k % 200, 90));
    geometry->RecalcBounds();
    return geometry;
}

void BuildSite(int objects) {
    const int perPage = std::max(kObjectsPerPage, (objects + kMostPages - 1) / kMostPages);
    auto* defaultObject = new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    new CQELSound;
    new CQELEvent;
    new CQELScene; // the scratch page
    CQELMain::SetViewRect(RECT{0, 0, kPageWidth, kPageHeight});
    CQELScene* page = nullptr;
    CQELAttribute* shading = nullptr;
    CQELObject* previous = nullptr;
    for (int k = 0; k < objects; ++k) {
        const int slot = k % perPage;
        if (slot == 0) {
            page = new CQELScene;
            page->SetName(("page" + std::to_string(k / perPage)).c_str(), -1);
            page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
            page->ResetClipRect();
            page->SetSlot(0, defaultObject);
            page->SetUsedCount(1);
            shading = new CQELAttribute;
            shading->SetKind(CQELAttribute::kFillFlat);
            shading->SetColor(0, RGB(200, 60 + k % 150, 90));
            previous = nullptr;
        }
        auto* object = new CQELObject;
        object->SetGeometry(Shape(k));
        object->SetAttribute(shading);
        object->GetLayoutTransform().pox = 50 + (slot % 10) * 95;
        object->GetLayoutTransform().poy = 40 + (slot / 10) % 7 * 110;
        if (k % kBehaviourEvery == kBehaviourEvery - 1 && previous) {
            auto* behaviour = new CQELEvent;
            behaviour->SetTarget(TRUE, object);
            behaviour->SetGeometry(previous->GetGeometry());
            object->SetEvent(behaviour);
        }
        page->AddObject(object);
        previous = object;
    }
}

} // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long objects = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0' || objects < 1 || objects > 10'000'000) {
        std::fprintf(stderr, "usage: qel_bench_project OBJECTS OUT.qel\n");
        return 64;
    }
    const ModelLifetime model;
    CQELMain first; // the first model object sets the project-wide defaults
    BuildSite(int(objects));
    const int result = SaveProjectFile(argv[2]);
    if (result != 0)
        std::fprintf(stderr, "qel_bench_project: saving %s gives %d\n", argv[2], result);
    return result == 0 ? 0 : 1;
}
