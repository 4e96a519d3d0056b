// The layout passes over a page's objects: before a page is written and
// when the editing view changes between the desktop and the mobile layout,
// each object's block of the layout about to be used is brought in step
// with the other one.
#include "model/page/QELScene.h"

#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

void CQELScene::PrepareLayoutA() {
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        // A group that has a mobile placement keeps it; its members follow
        // their own blocks.
        if (object && (!IsGroup(object->GetGeometry()) || object->IsMobileBlockUnset()))
            object->PrepareMobileBlock();
    }
}

void CQELScene::PrepareLayoutB() {
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        if (object && (!IsGroup(object->GetGeometry()) || object->IsDesktopBlockUnset()))
            object->PrepareDesktopBlock();
    }
}

void CQELScene::PrepareLayoutForMode() {
    switch (GetLayoutMode()) {
    case kLayoutBoth:
    case kLayoutDesktopOnly:
        PrepareLayoutA();
        break;
    case kLayoutMobileOnly:
        PrepareLayoutB();
        break;
    default:
        break;
    }
}

void PrepareCurrentSceneLayoutA() {
    if (CQELScene* page = GetCurrentScene())
        page->PrepareLayoutA();
}

void PrepareCurrentSceneLayoutB() {
    if (CQELScene* page = GetCurrentScene())
        page->PrepareLayoutB();
}
