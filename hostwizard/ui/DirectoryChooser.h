// The folder chooser for the site to publish: it opens in the given folder
// and gives back the folder it shows when the user presses OK.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class wxWindow;

inline constexpr const char* kDirectoryChooserTitle = "Select Directory to publish";

class CDirectoryChooser {
public:
    CDirectoryChooser(const char* startFolder, wxWindow* wizard);
    // IDOK with the folder chosen, IDCANCEL with nothing changed.
    int DoModal();
    BOOL IsChosen() const { return m_chosen; }
    // The chosen folder with a trailing separator; empty until chosen.
    const CString& GetChosenFolder() const { return m_chosenFolder; }
    const CString& GetStartFolder() const { return m_startFolder; }

private:
    CString m_startFolder;
    CString m_chosenFolder;
    BOOL m_chosen = FALSE;
    wxWindow* m_wizard;
};
