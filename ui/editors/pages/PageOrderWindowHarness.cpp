/*
 * Starts the toolkit without its usual main loop, then builds, shows and destroys a page order
 * dialog while dispatching events by hand. Start must succeed before OpenAndClose, which uses the
 * loop it creates.
 */
#include "ui/editors/pages/PageOrderWindowHarness.h"

#include "ui/editors/pages/PageOrderDialog.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace {

wxEventLoop* g_loop = nullptr;

} // namespace

bool CPageOrderWindowHarness::Start(const char* programName) {
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    if (!wxEntryStart(argc, argv))
        return false;
    g_loop = new wxEventLoop;
    wxEventLoopBase::SetActive(g_loop);
    return true;
}

void CPageOrderWindowHarness::OpenAndClose() {
    auto* dialog = new CPageSorting(nullptr, "PagesSorting", 1, nullptr);
    dialog->Show();
    dialog->Update();
    while (g_loop->Pending())
        g_loop->Dispatch();
    // Destroy defers a dialog's deletion, so nothing here deletes it.
    dialog->Destroy();
    while (g_loop->Pending())
        g_loop->Dispatch();
}
