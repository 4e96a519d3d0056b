#include "ui/publish/PublishCommand.h"

#include "document/QELDoc.h"
#include "publish/PublishDriver.h"
#include "publish/hosting/SendraBridge.h"
#include "ui/UserInterfaceSession.h"
#include "ui/WxUserInterface.h"
#include "ui/frame/MainFrame.h"
#include "ui/publish/ProgressWindow.h"
#include "ui/publish/PublisherSheet.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace {

// The output-mode bits of the export flags a publish keeps.
constexpr DWORD kOutputModeBits = 0xC000BF;
// The wait after the summary rests this long between rounds.
constexpr int kWaitRestMilliseconds = 100;
// Idle rounds per wait round at most, for a handler that always asks for
// more.
constexpr int kIdleRounds = 50;

class CProgressWindows : public CPublishProgressWindows {
public:
    CPublishProgress* OpenProgressWindow(const char* profileName) override {
        return new CProgressWindow(SessionMainFrame(), profileName);
    }
    void WaitForClose(CPublishProgress& progress) override {
        auto& window = static_cast<CProgressWindow&>(progress);
        window.SetWaitingForClose(true);
        // A window that left the screen counts as closed.
        if (!window.IsShown()) {
            window.SetClosed(1);
            return;
        }
        GetUserInterface().PumpMessages();
        if (window.IsClosed())
            return;
        wxMilliSleep(kWaitRestMilliseconds);
        for (int round = 0; round < kIdleRounds && !window.IsClosed(); ++round)
            if (!wxTheApp || !wxTheApp->ProcessIdle())
                break;
    }
    void DestroyProgressWindow(CPublishProgress* progress) override {
        auto* window = static_cast<CProgressWindow*>(progress);
        window->ReleaseMainWindow();
        window->Hide();
        window->Destroy();
    }
};

} // namespace

void RunPublishProjectCommand(wxWindow* parent, CQELDoc& document, CMainFrame* frame) {
    document.GetExportProfile(nullptr);
    CSendraXu& bridge = GetSendra();
    PublisherSheetHosting hosting;
    hosting.available = bridge.IsAvailable();
    hosting.accountCount = [&bridge] { return bridge.GetAccountCount(); };
    int answer = wxID_CANCEL;
    {
        CPublisherSheet sheet(parent, document, hosting);
        answer = sheet.ShowModal();
    }
    // The wizard's later windows belong to the main window again.
    if (frame)
        bridge.SetOwnerWindow(reinterpret_cast<SendraWindow>(static_cast<wxWindow*>(frame)));
    document.GetExportProfile(nullptr);
    if (answer == wxID_OK) {
        document.SetOutputMode(document.GetExportFlg() & kOutputModeBits, FALSE);
        document.PublishProject(nullptr);
    }
    if (frame) {
        frame->FillObjectList();
        frame->Refresh();
    }
    parent->Refresh();
}

void InstallProgressWindows() {
    static CProgressWindows windows;
    InstallPublishProgressWindows(&windows);
}
