#include "ui/UserInterfaceSession.h"

#include "app/AppServices.h"
#include "app/QELApp.h"
#include "document/DocumentServices.h"
#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/hosting/SendraBridge.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/ApplicationChooser.h"
#include "ui/dialogs/SplashOffer.h"
#include "ui/dialogs/TipsDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/publish/PublishCommand.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Session {
    int argc = 0;
    std::vector<char*> argv;
    bool startedToolkit = false;
    CWxUserInterface userInterface;
    CUserInterface* previousInterface = nullptr;
    std::unique_ptr<CQELSplashOffer> offer;
    wxWeakRef<CMainFrame> frame;
    // The frame WaitForSessionFrameOnScreen has waited for.
    const CMainFrame* frameWaitedFor = nullptr;
};

Session& TheSession() {
    static Session session;
    return session;
}

bool StartUserInterface() {
    Session& session = TheSession();
    if (!wxTheApp) {
        wxApp::SetInstance(new wxApp);
        int argc = session.argc;
        if (!wxEntryStart(argc, session.argv.data()))
            return false;
        session.startedToolkit = true;
    }
    session.previousInterface = SetUserInterface(&session.userInterface);
    return true;
}

int RunMainWindow(CQELApp&) {
    if (!wxTheApp || !TheSession().frame)
        return 0;
    SettleSessionFrameBeforePaint();
    return wxTheApp->OnRun();
}

} // namespace

namespace {

SendraWindow OwnerHandle(wxWindow* window) {
    return reinterpret_cast<SendraWindow>(window);
}

// The wizard's owner counts as a window while it is the live main frame.
bool IsLiveOwner(SendraWindow window) {
    CMainFrame* frame = TheSession().frame.get();
    return frame && OwnerHandle(frame) == window;
}

} // namespace

bool CreateSessionMainWindow(CQELApp& app) {
    Session& session = TheSession();
    // The offer exists from the start: its choice holds for both occasions.
    session.offer = std::make_unique<CQELSplashOffer>();
    auto* frame = new CMainFrame(app, session.offer.get());
    session.frame = frame;
    if (wxTheApp)
        wxTheApp->SetTopWindow(frame);
    frame->RestorePlacement(SW_SHOWNORMAL);
    // The hosting wizard's dialogs belong to the main window. The wizard
    // answers nothing without its owner, so the accounts the profiles were
    // read without come in now.
    if (GetSendra().SetOwnerWindow(OwnerHandle(frame)))
        ReadProfiles();
    return true;
}

namespace {

// How long the start windows wait for the frame to come up on the screen.
constexpr int kFrameShownMilliseconds = 3000;

bool HasWindowManager() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen))
        return true; // the compositor is the window manager
    const char* name = gdk_x11_screen_get_window_manager_name(screen);
    return name && std::string(name) != "unknown";
}

// A window manager maps the frame and gives it the focus a while after it
// was shown. A dialog shown before that is mapped first and ends up
// beneath the frame, where it holds the program modally out of sight: so
// the start windows wait until the frame is on the screen with the focus
// (without a window manager, until it is on the screen).
void WaitForFrameOnScreen(CMainFrame* frame) {
    if (!frame || !frame->IsShown() || frame->IsIconized() || !frame->GetHandle())
        return;
    const bool managed = HasWindowManager();
    auto ready = [&] {
        return gtk_widget_get_mapped(frame->GetHandle()) && (!managed || frame->IsActive());
    };
    wxEventLoopGuarantor loop;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameShownMilliseconds);
    while (!ready() && std::chrono::steady_clock::now() < end) {
        wxEventLoopBase::GetActive()->Yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

void WaitForSessionFrameOnScreen() {
    Session& session = TheSession();
    CMainFrame* frame = session.frame.get();
    if (!frame || session.frameWaitedFor == frame)
        return;
    WaitForFrameOnScreen(frame);
    session.frameWaitedFor = frame;
}

void ShowSessionStartWindows(CQELApp& app) {
    Session& session = TheSession();
    CMainFrame* frame = session.frame.get();
    WaitForSessionFrameOnScreen();
    if (session.offer && session.offer->WantsStartOffer())
        session.offer->ShowModal(frame);
    COBJTipsDialog startScreen(frame, app);
    startScreen.ShowModal();
}

void InstallUserInterfaceServices(int argc, char** argv) {
    Session& session = TheSession();
    session.argc = argc;
    session.argv.assign(argv, argv + argc);
    session.argv.push_back(nullptr);
    AppServices services = InstalledAppServices();
    services.startUserInterface = StartUserInterface;
    services.createMainWindow = CreateSessionMainWindow;
    InstallSendraWindowCheck(IsLiveOwner);
    services.showStartWindows = ShowSessionStartWindows;
    services.runMainWindow = RunMainWindow;
    InstallAppServices(services);
    InstallApplicationChooser(ChooseApplicationForPage);
    InstallProgressWindows();
}

void SettleSessionFrameBeforePaint() {
    CMainFrame* frame = TheSession().frame.get();
    if (!wxTheApp || !frame)
        return;
    // The view's set-up for the project the start opened, queued by the
    // opening, and the bars' states for it (taken as at idle time).
    wxTheApp->ProcessPendingEvents();
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE | wxUPDATE_UI_FROMIDLE);
}

CMainFrame* SessionMainFrame() {
    return TheSession().frame.get();
}

CQELSplashOffer* SessionOffer() {
    return TheSession().offer.get();
}

void ResetSession() {
    Session& session = TheSession();
    session.frame = nullptr;
    session.frameWaitedFor = nullptr;
    session.offer.reset();
}

void ShutDownUserInterface() {
    Session& session = TheSession();
    if (session.previousInterface) {
        SetUserInterface(session.previousInterface);
        session.previousInterface = nullptr;
    }
    session.offer.reset();
    if (session.startedToolkit) {
        wxEntryCleanup();
        session.startedToolkit = false;
    }
}
