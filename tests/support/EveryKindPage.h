// The shape fixtures' project, which holds one page per shape kind, with one
// more page that lists every object of the others: a page holding every kind
// built so far, for the writers' reviews.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

// Loads the project and returns the added page (null when loading failed);
// the objects keep their own places, so some overlap.
inline CQELScene* LoadEveryKindPage() {
    const int result = LoadProjectFile(FixtureFile("shapes/every-kind.qel").c_str());
    EXPECT_EQ(result, kResultOk);
    if (result != kResultOk)
        return nullptr;
    const int pageCount = CQELScene::GetCount();
    auto* everyKind = new CQELScene;
    // Slot 0 holds the default object, as on every page.
    everyKind->SetSlot(0, CQELObject::GetAt(0));
    everyKind->SetUsedCount(1);
    for (int position = 1; position < pageCount; ++position) {
        CQELScene* page = GetScene(position);
        if (!page)
            continue;
        for (int slot = 1; slot < page->GetUsedCount(); ++slot) {
            int at = slot;
            CQELObject* object = page->GetObjectAt(at);
            // Groups bring their members along.
            if (object && !object->GetEnclosingGroup())
                everyKind->AddObject(object);
        }
    }
    return everyKind;
}
