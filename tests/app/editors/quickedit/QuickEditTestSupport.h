// What the Quick Properties sessions' tests share: a document on a new
// project edited in both layouts, named boxes on its page, the sheet's core
// over a recording window, recording pages and a recording host.
#pragma once

#include "app/editors/quickedit/QuickEditHost.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "document/QELDoc.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quick_test {

// Requests are recorded in the vectors and counters, while `view`, `editMode`, `chosen`, `picked`
// and `controlDown` are set by a test beforehand to decide the answers.
class RecordingHost : public CQuickEditHost {
public:
    bool HasView() const override { return view; }
    void InvalidateObjectArea(CQELObject* object) override { invalidated.push_back(object); }
    void InvalidateObjectsWithGeometry(CQELGeometry* geometry) override {
        geometriesRedrawn.push_back(geometry);
    }
    void InvalidateObjectsWithAttribute(CQELAttribute* shading) override {
        shadingsRedrawn.push_back(shading);
    }
    int ViewEditMode() const override { return editMode; }
    // The colour dialog answers with `chosen`, or is cancelled without it.
    bool PickColor(COLORREF& colour) override {
        // Noted before the answer is decided, so a cancelled dialog is counted too. On a cancel
        // the caller's colour stays as it was.
        dialogStarts.push_back(colour);
        if (!chosen)
            return false;
        colour = *chosen;
        return true;
    }
    void ToggleHighRender() override {
        // The flag belongs to the program's thread object and not to this host, so its new value
        // remains after the host is gone.
        CQELMain::Thread().antiAliasing = !CQELMain::Thread().antiAliasing;
        ++highRenderToggles;
    }
    void ReportObjectNameError(int result, const char* typed, const char* stored) override {
        // The texts are copied into strings, so a report stays valid after the caller's buffers
        // change. Both pointers must be non-null for that.
        reports.push_back({result, typed, stored});
    }
    void RefreshAll() override { ++refreshes; }
    void TestLink(const char* address, int kind) override { tested.push_back({address, kind}); }
    bool PickLinkFile(char* path) override {
        // Records the path the dialog would open with, so the buffer must hold a terminated string
        // on entry.
        offered.push_back(path);
        if (picked.empty())
            return false;
        // The caller's buffer needs room for 260 characters; a longer `picked` is cut to 259 and
        // the terminator.
        std::snprintf(path, 260, "%s", picked.c_str());
        return true;
    }
    bool IsControlKeyDown() const override { return controlDown; }

    struct Report {
        int result;
        std::string typed;
        std::string stored;
    };
    bool view = true;
    bool controlDown = false;
    std::string picked;
    std::vector<CQELObject*> invalidated;
    std::vector<CQELGeometry*> geometriesRedrawn;
    std::vector<CQELAttribute*> shadingsRedrawn;
    int editMode = 1;
    std::optional<COLORREF> chosen;
    std::vector<COLORREF> dialogStarts;
    int highRenderToggles = 0;
    std::vector<Report> reports;
    int refreshes = 0;
    std::vector<std::pair<std::string, int>> tested;
    std::vector<std::string> offered;
};

class RecordingSheetWindow : public CQuickEditSheetWindow {
public:
    int ActivePageIndex() const override { return active; }
    // Updates `active` at once, so the core reads the new index on its next query, and logs
    // repeated activations of the same page as well.
    void ActivatePage(int index) override {
        activations.push_back(index);
        active = index;
    }
    void SetCaption(const CString& text) override { caption = text.GetString(); }
    // -1 stands for no active page, the state each test starts in unless it sets an index.
    int active = -1;
    std::vector<int> activations;
    std::string caption;
};

class RecordingPage : public CQuickEditPage {
public:
    explicit RecordingPage(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    void Refill() override { m_log.push_back(m_name + " refill"); }
    void ShowSelection() override { m_log.push_back(m_name + " show"); }
    void CommitPending() override { m_log.push_back(m_name + " commit"); }
    bool QueryCancel() override {
        m_log.push_back(m_name + " cancel?");
        return letsClose;
    }
    bool letsClose = true;

private:
    // A reference, not a copy: the log must outlive the page.
    std::vector<std::string>& m_log;
    std::string m_name;
};

class QuickEditTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // The scripted interface exists before the document is made and is released after it, so
        // it covers the document's whole life.
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        // Replaces the low three bits of the layout word with kLayoutBoth and keeps the other
        // bits.
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutBoth));
        CQELMain::SetGlobalTargetMode(kLayoutBoth);
        m_page = GetCurrentScene();
        m_document->SetCurrentScene(m_page);
        m_sheet.SetDocument(m_document.get());
        // Building the project must not count as an edit; tests that check IsModified rely on
        // starting from a cleared flag.
        m_document->SetModifiedFlag(FALSE);
    }
    void TearDown() override {
        // Done by hand because m_frame and m_view are declared after m_document and would
        // otherwise be destroyed before it, while the document has been given both.
        m_document.reset();
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }
    // A box of `width` x `height` centred on (x, y) in both layouts.
    CQELObject* Box(const char* name, int x, int y, int width = 40, int height = 30) {
        auto* geometry = new CQELRect(width, height);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        // Both layouts get the same position, so a test finds the box in one place whichever
        // layout is read.
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = x;
            block->poy = y;
        }
        m_page->AddObject(object);
        return object;
    }
    // The object made current in the document and the sheet, the change
    // flag cleared.
    void Select(CQELObject* object) {
        // Document and sheet each keep their own current object, so both are set. The flag is
        // cleared last, so that selecting does not show up as a change.
        m_document->SelectObject(object, 1);
        m_sheet.SetCurrent(object);
        m_document->SetModifiedFlag(FALSE);
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingSheetWindow m_window;
    // Takes m_window by reference, so it has to stay declared below it.
    CQuickEditSheetCore m_sheet{m_window};
    RecordingHost m_host;
    CQELScene* m_page = nullptr;
};

} // namespace quick_test
