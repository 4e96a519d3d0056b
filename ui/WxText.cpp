/*
 * Converts text between the program's 8-bit strings and wx strings by way of UTF-8, and checks
 * that desktop paths fit the 8-bit form.
 */
#include "ui/WxText.h"

#include "platform/base/CodePage.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <wx/msgdlg.h>

wxString ToWx(const char* text) {
    // Null gives an empty string, so callers may pass optional text.
    if (!text)
        return wxString();
    return wxString::FromUTF8(AnsiToUtf8(text));
}

CString FromWx(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return CString(Utf8ToAnsi(std::string_view(utf8.data(), utf8.length())).c_str());
}

bool HeldPath(const wxString& path, CString& held, wxWindow* parent) {
    // The buffer owns the bytes `name` points into, so it must outlive the message box below.
    const wxScopedCharBuffer utf8 = path.utf8_str();
    const std::string_view name(utf8.data(), utf8.length());
    if (ProgramPathFromNative(name, held))
        return true;
    wxMessageBox(wxString::FromUTF8(RefusedNameMessage(name)), ToWx(AfxGetAppName()),
                 wxOK | wxICON_STOP, parent);
    return false;
}

bool HeldPaths(const wxArrayString& paths, CStringArray& held, wxWindow* parent) {
    held.RemoveAll();
    for (const wxString& path : paths) {
        CString one;
        if (!HeldPath(path, one, parent)) {
            // Drops the paths already converted, so a refusal at the third leaves none, not two.
            held.RemoveAll();
            return false;
        }
        held.Add(one);
    }
    return true;
}
