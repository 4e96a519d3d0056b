// The About box: the program's picture, below it "Version:" and the
// version; a key or the release of the left button closes it.
#pragma once

#include "document/EditCommands.h"
#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxTextCtrl;

class CAboutDlg : public wxDialog {
public:
    static constexpr int kVersionField = 1616;
    explicit CAboutDlg(wxWindow* parent);
    // "2.92 o"
    static wxString VersionText();

private:
    void OnClose(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    wxTextCtrl* m_version = nullptr;
};
