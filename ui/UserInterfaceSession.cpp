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

#include <wx/app.h>
#include <wx/init.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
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

void ShowSessionStartWindows(CQELApp& app) {
    Session& session = TheSession();
    CMainFrame* frame = session.frame.get();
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
