// The page the on-screen benchmarks draw: 1 000 filled boxes of 60 x 50 in
// rows of 40 on a white page of 2000 x 2000, desktop layout.
#pragma once

#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

inline constexpr int kBenchPageObjects = 1000;

// Builds the page and makes it current; answers the box in the middle.
inline CQELObject* BuildBenchPage() {
    static CQELMain first;
    CQELMain::ResetProject(1);
    auto* defaultObject = new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    new CQELScene; // the scratch page
    CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    CQELMain::SetPageRect(RECT{0, 0, 2000, 2000});
    CQELMain::SetViewRect(RECT{0, 0, 2000, 2000});
    auto* page = new CQELScene;
    page->SetPageRect(RECT{0, 0, 2000, 2000});
    page->ResetClipRect();
    page->SetSlot(0, defaultObject);
    page->SetUsedCount(1);
    CQELAttribute background;
    background.SetColor(0, RGB(255, 255, 255));
    page->SetBackgroundFromShading(&background);
    CQELObject* middle = nullptr;
    for (int k = 0; k < kBenchPageObjects; ++k) {
        const int x = 10 + (k % 40) * 31;
        const int y = 10 + (k / 40) * 39;
        auto* geometry = new CQELRect(60, 50);
        geometry->SetStrokeWidth(1);
        geometry->RecalcBounds();
        auto* shading = new CQELAttribute;
        shading->SetColor(0, RGB(40 + k % 200, 200 - k % 150, 90 + k % 100));
        auto* object = new CQELObject;
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        object->GetLayoutTransform().pox = x + 30;
        object->GetLayoutTransform().poy = y + 25;
        page->AddObject(object);
        if (k == kBenchPageObjects / 2)
            middle = object;
    }
    page->MakeCurrent();
    return middle;
}
