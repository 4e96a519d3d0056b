#include "ui/WxUserInterface.h"

#include "ui/WxText.h"

// The generic box builds on the base class this header declares.
#include <wx/msgdlg.h>

#include <wx/app.h>
#include <wx/generic/msgdlgg.h>
#include <wx/utils.h>

#include <cstdlib>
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

} // namespace

bool CanReadKeyState() {
    const char* backend = std::getenv("GDK_BACKEND");
    if (backend && std::string(backend).find("wayland") == 0)
        return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    return !(wayland && *wayland) || (x11 && *x11 && backend && std::string(backend) == "x11");
}

int CWxUserInterface::MessageBox(const char* text, const char* caption, UINT type) {
    const long buttons = ButtonStyle(type);
    // The generic box, whose buttons are ours to find and press: native
    // boxes differ from desktop to desktop.
    wxGenericMessageDialog box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, ToWx(text),
                               ToWx(caption),
                               buttons | IconStyle(type) | DefaultButtonStyle(type, buttons));
    if ((type & MB_TYPEMASK) == MB_RETRYCANCEL)
        box.SetOKCancelLabels("&Retry", "Cancel");
    return Answer(box.ShowModal(), type);
}

void CWxUserInterface::BeginWaitCursor() {
    if (m_waitDepth++ == 0)
        wxBeginBusyCursor();
}

void CWxUserInterface::EndWaitCursor() {
    if (m_waitDepth == 0)
        return;
    if (--m_waitDepth == 0)
        wxEndBusyCursor();
}

BOOL CWxUserInterface::IsKeyDown(int virtualKey) {
    const wxKeyCode key = WxKey(virtualKey);
    if (key == WXK_NONE || !CanReadKeyState())
        return FALSE;
    return wxGetKeyState(key) ? TRUE : FALSE;
}

void CWxUserInterface::PumpMessages() {
    if (wxTheApp)
        wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
}
