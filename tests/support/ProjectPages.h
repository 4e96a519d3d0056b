// Pages set up as a project holds them, for the tests that put objects on a
// page, draw it or write it.
#pragma once

#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <map>
#include <vector>

// A page as a project holds it: behind the scratch page (made first when the
// model has no page yet), with the default object in its slot 0, and named
// `name` when one is given.
inline CQELScene* AddProjectPage(const char* name = nullptr) {
    if (CQELScene::GetCount() == 0)
        new CQELScene; // the scratch page
    auto* page = new CQELScene;
    if (name)
        page->SetName(name, -1);
    page->SetSlot(0, CQELObject::GetAt(0));
    page->SetUsedCount(1);
    return page;
}

// Where a drawing test starts in an empty model: element 0 of the object,
// geometry and shading tables, the desktop-only layout, the scratch page,
// and a page of `box` that the view maps one to one.
inline CQELScene* AddDrawingPage(const RECT& box) {
    new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    new CQELScene; // the scratch page
    CQELMain::SetViewRect(box);
    CQELScene* page = AddProjectPage();
    page->SetPageRect(box);
    page->ResetClipRect();
    return page;
}

// A plain background of `colour` for `page`, as a flat shading gives it.
inline void SetPlainBackground(CQELScene* page, COLORREF colour) {
    CQELAttribute background;
    background.SetColor(0, colour);
    page->SetBackgroundFromShading(&background);
}

// A box of `box` (page pixels) on `page`, filled with `colour` and drawn
// with a 1-pixel line.
inline CQELObject* AddBoxObject(CQELScene* page, const RECT& box, COLORREF colour) {
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    auto* geometry = new CQELRect(width, height);
    geometry->SetStrokeWidth(1);
    geometry->RecalcBounds();
    auto* shading = new CQELAttribute;
    shading->SetColor(0, colour);
    auto* object = new CQELObject;
    object->SetGeometry(geometry);
    object->SetAttribute(shading);
    object->GetLayoutTransform().pox = box.left + width / 2;
    object->GetLayoutTransform().poy = box.top + height / 2;
    page->AddObject(object);
    return object;
}

// The objects listed on the page, in their order (slot 0 left out).
inline std::vector<CQELObject*> ListedObjects(const CQELScene* page) {
    std::vector<CQELObject*> objects;
    for (int position = 1; page && position < page->GetUsedCount(); ++position) {
        int at = position;
        if (CQELObject* object = page->GetObjectAt(at))
            objects.push_back(object);
    }
    return objects;
}

// A point inside each cell of a table object, by cell number, found by the
// table's own hit test (a caption that shows is -1 and not listed).
inline std::map<int, POINT> TableCellPoints(CQELObject* table) {
    std::map<int, POINT> points;
    const RECT box = table->GetBoundRect();
    for (int y = box.top + 1; y < box.bottom; y += 2)
        for (int x = box.left + 1; x < box.right; x += 2) {
            const int cell = table->HitTest(POINT{x, y});
            if (cell >= 0 && !points.count(cell))
                points[cell] = POINT{x + 2, y + 2};
        }
    return points;
}
