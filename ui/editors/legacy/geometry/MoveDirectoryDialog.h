// The Change Image Directory dialog: it asks for the old and the new image
// folder; the move itself is the document's.
#pragma once

#include "platform/base/CString.h"

#include <wx/dialog.h>

class wxTextCtrl;

inline constexpr int kIdMoveOldFolder = 2342;
inline constexpr int kIdMoveOldPick = 2343;
inline constexpr int kIdMoveNewFolder = 1608;
inline constexpr int kIdMoveNewPick = 1457;

class COBJMoveDirectoryDialog : public wxDialog {
public:
    explicit COBJMoveDirectoryDialog(wxWindow* parent);
    void SetOldFolder(const char* folder);
    CString OldFolder() const;
    CString NewFolder() const;
    // After OK: the move, with its question and its summary.
    int ReplaceImageDirectory() const;

private:
    // "...": the folder of the picked file into `box`; the other box keeps
    // what was typed into it.
    void PickInto(wxTextCtrl* box);

    wxTextCtrl* m_old = nullptr;
    wxTextCtrl* m_new = nullptr;
};
