// What the editing commands' tests share: a document on a new project in
// which both layouts are edited, with a helper that places named boxes on
// the current page and one that groups objects as a project holds them.
#pragma once

#include "document/DocUndo.h"
#include "document/DocumentTestSupport.h"
#include "document/EditCommands.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <initializer_list>

class EditTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        StartEditing();
    }
    // A new project of the same document, edited in both layouts.
    void Restart() {
        m_document->OnFileNew();
        StartEditing();
    }
    void StartEditing() {
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutBoth));
        CQELMain::SetGlobalTargetMode(kLayoutBoth);
        m_page = GetCurrentScene();
        m_document->SetCurrentScene(m_page);
    }

    // A box of `width` x `height` centred on (x, y) in both layouts, on the
    // page (the current one by default).
    CQELObject* Box(const char* name, int x, int y, int width = 40, int height = 30,
                    CQELScene* page = nullptr) {
        auto* geometry = new CQELRect(width, height);
        geometry->RecalcBounds();
        return Place(geometry, name, x, y, page);
    }

    // An object of the geometry placed at (x, y) in both layouts, on the page
    // (the current one by default).
    CQELObject* Place(CQELGeometry* geometry, const char* name, int x, int y,
                      CQELScene* page = nullptr) {
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = x;
            block->poy = y;
        }
        (page ? page : m_page)->AddObject(object);
        return object;
    }

    // A permanent group of the objects, on the current page.
    CQELObject* Group(const char* name, std::initializer_list<CQELObject*> members) {
        CQELGeometry* geometry = nullptr;
        auto* owner = new CQELObject(&geometry, nullptr);
        owner->SetName(name);
        for (CQELObject* member : members)
            static_cast<CQELGroup*>(geometry)->AddMember(member);
        m_page->AddObject(owner);
        return owner;
    }

    static CQELObject* Current() { return CQELDoc::CurrentObject(); }
    static double X(const CQELObject* object) { return object->GetLayoutTransform().pox; }

    bool Listed(const CQELObject* object, CQELScene* page = nullptr) {
        return (page ? page : m_page)->FindObject(object) >= 1;
    }

    CQELScene* m_page = nullptr;
};
