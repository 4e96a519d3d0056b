// The small link dialog's window: the anchor URL and title of the program's
// current object, with the two switches, over the windowless dialog.
#pragma once

#include "app/editors/legacy/object/LinkDialog.h"
#include "document/EditCommands.h"

#include <wx/dialog.h>

class CQELDoc;
class wxCheckBox;
class wxTextCtrl;

class COBJObjectLinkDialog : public wxDialog {
public:
    // The dialog's Help button carries the program's Help command.
    static constexpr int kIdHelp = kCmdHelp;

    COBJObjectLinkDialog(wxWindow* parent, CQELDoc* document);
    CObjectLinkDialog& Core() { return m_core; }
    // Shown modal; after OK the current object takes the edits.
    int RunModal();

private:
    void ShowValues();

    CObjectLinkDialog m_core;
    wxTextCtrl* m_url = nullptr;
    wxTextCtrl* m_title = nullptr;
    wxCheckBox* m_linkToURL = nullptr;
    wxCheckBox* m_includeTitle = nullptr;
    bool m_initialising = false;
};
