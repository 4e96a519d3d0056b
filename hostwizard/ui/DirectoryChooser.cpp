#include "hostwizard/ui/DirectoryChooser.h"

#include "hostwizard/WizardPaths.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>

CDirectoryChooser::CDirectoryChooser(const char* startFolder, wxWindow* wizard)
    : m_startFolder(startFolder ? startFolder : ""), m_wizard(wizard) {
    AddTrailingBackslash(m_startFolder);
}

int CDirectoryChooser::DoModal() {
    // A dialog of this process over the folder tree, so that OK returns
    // the folder it shows.
    wxDialog dialog(m_wizard, wxID_ANY, kDirectoryChooserTitle, wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CString start = m_startFolder;
    RemoveTrailingBackslash(start);
    auto* tree =
        new wxGenericDirCtrl(&dialog, wxID_ANY, wxString::FromUTF8(ToNativePath(start).c_str()),
                             wxDefaultPosition, wxSize(360, 320), wxDIRCTRL_DIR_ONLY);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tree, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    dialog.SetSizerAndFit(top);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    // Nothing selected in the tree: the folder it opened on is the one shown.
    wxString folder = tree->GetPath();
    if (folder.empty())
        folder = wxString::FromUTF8(ToNativePath(start).c_str());
    const wxScopedCharBuffer shown = folder.utf8_str();
    CPathName path;
    path.SetPath(FromNativePath(shown.data()));
    // The folder shown is all folder: its path ends with the separator.
    m_chosenFolder = path.GetFolder();
    m_chosen = TRUE;
    return IDOK;
}
