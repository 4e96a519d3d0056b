#include "ui/WxUserInterface.h"

#include "ui/UserInterfaceSession.h"
#include "ui/WxText.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/frame/MainFrame.h"

// The generic box builds on the base class this header declares.
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <wx/app.h>
#include <wx/generic/msgdlgg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

namespace {

// The box's buttons, from its type.
long ButtonStyle(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return wxOK | wxCANCEL;
    case MB_YESNOCANCEL:
        return wxYES_NO | wxCANCEL;
    case MB_YESNO:
        return wxYES_NO;
    case MB_RETRYCANCEL:
        return wxOK | wxCANCEL;
    default:
        return wxOK;
    }
}

long IconStyle(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return wxICON_ERROR;
    case MB_ICONQUESTION:
        return wxICON_QUESTION;
    case MB_ICONWARNING:
        return wxICON_WARNING;
    case MB_ICONINFORMATION:
        return wxICON_INFORMATION;
    default:
        return 0;
    }
}

// Which button has the focus: the box's default button, by position.
long DefaultButtonStyle(UINT type, long buttons) {
    const UINT defaultButton = (type & MB_DEFMASK) >> 8;
    if (defaultButton == 0)
        return (buttons & wxYES_NO) ? wxYES_DEFAULT : wxOK_DEFAULT;
    if (defaultButton == 1 && (buttons & wxYES_NO))
        return wxNO_DEFAULT;
    return wxCANCEL_DEFAULT;
}

int Answer(int result, UINT type) {
    const bool retry = (type & MB_TYPEMASK) == MB_RETRYCANCEL;
    switch (result) {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    case wxID_OK:
        return retry ? IDRETRY : IDOK;
    default:
        return IDCANCEL;
    }
}

wxKeyCode WxKey(int virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
        return WXK_SHIFT;
    case VK_CONTROL:
        return WXK_CONTROL;
    case VK_MENU:
        return WXK_ALT;
    default:
        return WXK_NONE;
    }
}

// Runs `work` on the user-interface thread and waits for its answer: the
// toolkit is not to be touched from other threads, and the threads of a
// publish run ask questions too. The user-interface thread keeps pumping
// events while it waits for them.
template <class Work> auto OnInterfaceThread(Work work) -> decltype(work()) {
    if (wxThread::IsMain() || !wxTheApp)
        return work();
    std::promise<decltype(work())> answer;
    std::future<decltype(work())> future = answer.get_future();
    wxTheApp->CallAfter([&answer, &work] { answer.set_value(work()); });
    return future.get();
}

} // namespace

bool CanReadKeyState() {
    // GTK takes the first backend GDK_BACKEND names, else Wayland when the
    // session offers it.
    const char* backend = std::getenv("GDK_BACKEND");
    if (backend && *backend)
        return std::strncmp(backend, "x11", 3) == 0;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(wayland && *wayland);
}

BOOL CWxUserInterface::ChooseFile(FileDialogRequest& request) {
    if (!wxThread::IsMain())
        return OnInterfaceThread([this, &request] { return ChooseFile(request); });
    return RunFileDialog(request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

BOOL CWxUserInterface::ChooseFolder(const char* title, CString& folder) {
    if (!wxThread::IsMain())
        return OnInterfaceThread([this, title, &folder] { return ChooseFolder(title, folder); });
    return RunFolderDialog(title, folder, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

int CWxUserInterface::MessageBox(const char* text, const char* caption, UINT type) {
    if (!wxThread::IsMain()) {
        const std::string message = text ? text : "";
        const std::string title = caption ? caption : "";
        return OnInterfaceThread([this, &message, &title, type] {
            return MessageBox(message.c_str(), title.c_str(), type);
        });
    }
    const long buttons = ButtonStyle(type);
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // A box raised while a modal dialog is open (a refused page name) comes
    // over that dialog, not under it beside the main window.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
            parent = dialog;
    // A box the start shows (a project it could not open) comes above the
    // main window, not beneath it.
    if (parent && parent == SessionMainFrame())
        WaitForSessionFrameOnScreen();
    // The generic box, whose buttons are ours to find and press: native
    // boxes differ from desktop to desktop.
    // The program's texts end their lines Windows-style: "\r\n" is one
    // break, where GTK would show two.
    wxString shown = ToWx(text);
    shown.Replace("\r\n", "\n");
    wxGenericMessageDialog box(parent, shown, ToWx(caption),
                               buttons | IconStyle(type) | DefaultButtonStyle(type, buttons));
    if ((type & MB_TYPEMASK) == MB_RETRYCANCEL)
        box.SetOKCancelLabels("&Retry", "Cancel");
    return Answer(box.ShowModal(), type);
}

// The password is typed into a masked field and never shown.
BOOL CWxUserInterface::AskPassword(const char* caption, const char* prompt, CString& password) {
    if (!wxThread::IsMain()) {
        const std::string title = caption ? caption : "";
        const std::string text = prompt ? prompt : "";
        return OnInterfaceThread([this, &title, &text, &password] {
            return AskPassword(title.c_str(), text.c_str(), password);
        });
    }
    wxPasswordEntryDialog box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, ToWx(prompt),
                              ToWx(caption));
    if (box.ShowModal() != wxID_OK)
        return FALSE;
    password = FromWx(box.GetValue());
    return TRUE;
}

void CWxUserInterface::BeginWaitCursor() {
    if (!wxThread::IsMain()) {
        OnInterfaceThread([this] {
            BeginWaitCursor();
            return 0;
        });
        return;
    }
    if (m_waitDepth++ == 0)
        wxBeginBusyCursor();
}

void CWxUserInterface::EndWaitCursor() {
    if (!wxThread::IsMain()) {
        OnInterfaceThread([this] {
            EndWaitCursor();
            return 0;
        });
        return;
    }
    if (m_waitDepth == 0)
        return;
    if (--m_waitDepth == 0)
        wxEndBusyCursor();
}

BOOL CWxUserInterface::IsKeyDown(int virtualKey) {
    const wxKeyCode key = WxKey(virtualKey);
    if (key == WXK_NONE || !CanReadKeyState())
        return FALSE;
    return OnInterfaceThread([key] { return wxGetKeyState(key) ? TRUE : FALSE; });
}

namespace {
wxWindow* g_enabledWhilePumping = nullptr;
} // namespace

void KeepEnabledWhilePumping(wxWindow* window) {
    g_enabledWhilePumping = window;
}

void CWxUserInterface::PumpMessages() {
    // Only the user-interface thread has events to let through.
    if (wxTheApp && wxThread::IsMain())
        wxTheApp->SafeYieldFor(g_enabledWhilePumping, wxEVT_CATEGORY_ALL);
}
