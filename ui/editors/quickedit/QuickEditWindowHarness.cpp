/*
 * Runs wxWidgets without its main loop, with a document view and the Quick Properties window on
 * one frame, so that calling code can drive the window and count the view's repaints. Start builds
 * the whole set and must come first. The other calls act on the sheet or its pages as a user
 * would, and Pump or WaitForPaint then turn the event loop by hand until the effects have been
 * handled. The owner given to the sheet forwards invalidation to the view and answers the
 * remaining requests with nothing.
 */
#include "ui/editors/quickedit/QuickEditWindowHarness.h"

#include "app/editors/quickedit/ObjectPage.h"
#include "document/QELDoc.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/frame/View.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>

namespace {

// The view and nothing else around the window: no frame's bars, lists or
// pickers.
class ViewOwner : public CQuickEditOwner {
public:
    // Refers to the caller's pointer, not to the view itself: the owner is constructed while that
    // pointer is still null and sees the view once Start assigns it.
    explicit ViewOwner(CQELView*& view) : m_view(view) {}
    bool HasView() const override { return m_view != nullptr; }
    void InvalidateObjectArea(CQELObject* object) override {
        m_view->Core().InvalidateObjectArea(object, true, kInvalidateImmediate, false);
    }
    void InvalidateObjectsWithGeometry(CQELGeometry* geometry) override {
        m_view->Core().InvalidateObjectsWithGeometry(geometry);
    }
    void InvalidateObjectsWithAttribute(CQELAttribute* shading) override {
        m_view->Core().InvalidateObjectsWithAttribute(shading);
    }
    int ViewEditMode() const override { return m_view->Core().GetEditMode(); }
    bool PickColor(COLORREF&) override { return false; }
    void ToggleHighRender() override {}
    void ReportObjectNameError(int, const char*, const char*) override {}
    void RefreshAll() override {}
    void TestLink(const char*, int) override {}
    bool PickLinkFile(char*) override { return false; }
    bool IsControlKeyDown() const override { return false; }
    wxRect ViewScreenRect() const override { return m_view->GetScreenRect(); }
    void HideQuickEdit() override {}
    void FocusView() override {}
    void SendCommand(int) override {}
    // Paints the waiting areas at once, so a repaint asked for by a page is counted without
    // waiting for the loop.
    void UpdateViewNow() override { m_view->Update(); }

private:
    CQELView*& m_view;
};

} // namespace

// Members are destroyed in reverse order, so the activator gives back the previously active loop
// while `loop` still exists.
struct CQuickEditWindowHarness::Window {
    wxGUIEventLoop loop;
    std::unique_ptr<wxEventLoopActivator> activator;
    wxFrame* frame = nullptr;
    CQELView* view = nullptr;
    CQELDoc document;
    ViewOwner owner{view};
    COBJQuickEditSheet* sheet = nullptr;
};

std::unique_ptr<CQuickEditWindowHarness> CQuickEditWindowHarness::Start(const char* programName,
                                                                        int width, int height) {
    // wxEntryStart uses the application object set here, so no application class has to be
    // declared.
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    if (!wxEntryStart(argc, argv))
        return nullptr;
    auto window = std::make_unique<Window>();
    window->activator = std::make_unique<wxEventLoopActivator>(&window->loop);
    window->frame = new wxFrame(nullptr, wxID_ANY, "quick edit bench");
    window->view = new CQELView(window->frame, nullptr);
    window->view->SetDocument(&window->document);
    window->frame->SetClientSize(width, height);
    window->frame->Show();
    window->sheet = new COBJQuickEditSheet(window->frame, window->owner);
    window->sheet->Core().SetDocument(&window->document);
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<CQuickEditWindowHarness> harness(
        new CQuickEditWindowHarness(std::move(window)));
    harness->Pump();
    return harness;
}

CQuickEditWindowHarness::CQuickEditWindowHarness(std::unique_ptr<Window> window)
    : m_window(std::move(window)) {}

// The sheet goes first, while the owner and document it refers to are alive. The document then
// lets go of the view, which dies with the frame. Destroy only schedules the frame's deletion; the
// idle pass at the end of Pump carries it out, before the loop itself is gone.
CQuickEditWindowHarness::~CQuickEditWindowHarness() {
    delete m_window->sheet;
    m_window->document.SetView(nullptr);
    m_window->frame->Destroy();
    Pump();
}

CViewCore& CQuickEditWindowHarness::Core() {
    return m_window->view->Core();
}

CQELDoc& CQuickEditWindowHarness::Document() {
    return m_window->document;
}

void CQuickEditWindowHarness::InitialUpdate() {
    m_window->view->OnInitialUpdate();
}

void CQuickEditWindowHarness::ShowQuickEdit() {
    COBJQuickEditSheet* sheet = m_window->sheet;
    sheet->PlaceWindow();
    sheet->SelectPageByKind(kQuickPageObject);
    sheet->Show();
    // Comes after Show, because no page counts as active before the first showing.
    sheet->RefreshActivePage();
    Pump();
}

void CQuickEditWindowHarness::StartShadingPick() {
    COBJQuickEditSheet* sheet = m_window->sheet;
    sheet->PlaceWindow();
    sheet->SelectPageByKind(kQuickPageShading);
    sheet->Show();
    sheet->RefreshActivePage();
    Pump();
    COBJQuickShadeDialog* page = sheet->ShadingPage();
    // The screen pick starts only when the session accepts one.
    if (page->Session().BeginPick())
        page->Pick().Start();
}

void CQuickEditWindowHarness::PickTick() {
    COBJQuickShadeDialog* page = m_window->sheet->ShadingPage();
    // Ticks by hand instead of waiting for the timer; Update then paints the preview within the
    // same call.
    page->Pick().Tick();
    page->Preview()->Update();
}

void CQuickEditWindowHarness::EndPick() {
    COBJQuickShadeDialog* page = m_window->sheet->ShadingPage();
    page->Pick().Stop();
    page->Session().EndPick(false);
    Pump(50);
}

void CQuickEditWindowHarness::TypePositionX(const char* text) {
    auto* field = static_cast<wxTextCtrl*>(m_window->sheet->ObjectPage()->Control(kIdPositionX));
    // SetValue raises the text event that typing would raise; ChangeValue would leave the page
    // unaware of the new text.
    field->SetValue(wxString::FromUTF8(text));
}

int CQuickEditWindowHarness::PaintCount() const {
    return m_window->view->PaintCount();
}

// Each dispatch waits at most 5 ms for an event, so the end time is checked even when nothing
// happens. With 0 only the idle handlers run.
void CQuickEditWindowHarness::Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
        m_window->loop.DispatchTimeout(5);
    wxTheApp->ProcessIdle();
}

// `before` must be read ahead of the change that causes the paint: given 7, this returns at once
// if the count is already 8. A timeout is not reported, so compare PaintCount afterwards.
void CQuickEditWindowHarness::WaitForPaint(int before) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (PaintCount() == before && std::chrono::steady_clock::now() < end)
        m_window->loop.DispatchTimeout(1);
}
