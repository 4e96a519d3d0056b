/*
 * Hosts a view in a bare frame and runs the GUI event loop by hand, so that the caller decides
 * when window events are handled. Start brings up the toolkit, then the loop, the frame and the
 * view, and pumps once so the window can appear. To time a repaint, read PaintCount first, then
 * cause the change, then pass the old count to WaitForPaint.
 */
#include "ui/frame/ViewWindowHarness.h"

#include "ui/frame/View.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>

// The activator is declared after the loop so that it is destroyed first, while the loop it points
// to still exists. The frame and view are plain pointers because the toolkit deletes its windows
// itself.
struct CViewWindowHarness::Window {
    wxGUIEventLoop loop;
    std::unique_ptr<wxEventLoopActivator> activator;
    wxFrame* frame = nullptr;
    CQELView* view = nullptr;
};

std::unique_ptr<CViewWindowHarness> CViewWindowHarness::Start(const char* programName, int width,
                                                              int height) {
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    if (!wxEntryStart(argc, argv))
        return nullptr;
    auto window = std::make_unique<Window>();
    window->activator = std::make_unique<wxEventLoopActivator>(&window->loop);
    window->frame = new wxFrame(nullptr, wxID_ANY, "view bench");
    window->view = new CQELView(window->frame, nullptr);
    window->frame->SetClientSize(width, height);
    window->frame->Show();
    std::unique_ptr<CViewWindowHarness> harness(new CViewWindowHarness(std::move(window)));
    harness->Pump();
    return harness;
}

CViewWindowHarness::CViewWindowHarness(std::unique_ptr<Window> window)
    : m_window(std::move(window)) {}

CViewWindowHarness::~CViewWindowHarness() {
    // Destroy only schedules a top-level frame for deletion, so the loop is pumped again before it
    // goes away.
    m_window->frame->Destroy();
    Pump();
}

CViewCore& CViewWindowHarness::Core() {
    return m_window->view->Core();
}

void CViewWindowHarness::InitialUpdate() {
    m_window->view->OnInitialUpdate();
}

int CViewWindowHarness::PaintCount() const {
    return m_window->view->PaintCount();
}

void CViewWindowHarness::Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Each dispatch waits at most 5 ms for an event, so the deadline is checked even when nothing
    // happens. With 0 milliseconds only the idle handlers run.
    while (std::chrono::steady_clock::now() < end)
        m_window->loop.DispatchTimeout(5);
    wxTheApp->ProcessIdle();
}

void CViewWindowHarness::WaitForPaint(int before) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A timeout looks the same as a paint to the caller; comparing PaintCount again tells them
    // apart.
    while (PaintCount() == before && std::chrono::steady_clock::now() < end)
        m_window->loop.DispatchTimeout(1);
}

void CViewWindowHarness::RepaintAll() {
    m_window->view->Refresh(false);
}

void CViewWindowHarness::ScrollTo(int x, int y) {
    m_window->view->Scroll(x, y);
}
