// The file and folder dialogs behind CUserInterface::ChooseFile and
// ChooseFolder: the desktop's dialogs with the program's filters, a first
// folder and name, and beside the list what the request asks for (the
// project save dialog's choice of relative or absolute paths).
#pragma once

#include "platform/ui/UserInterface.h"

#include <wx/string.h>

class wxFileDialog;
class wxWindow;

// Runs the dialog the request describes; FALSE when the user cancels. The
// chosen path (or paths) and the path choice come back in the request.
BOOL RunFileDialog(FileDialogRequest& request, wxWindow* parent = nullptr);
BOOL RunFolderDialog(const char* title, CString& folder, wxWindow* parent = nullptr);

// The file dialog being shown, null when none is. The desktop's dialog is
// no top-level window that wx lists.
wxFileDialog* ShownFileDialog();

// The program's "Text (*.txt)|*.txt|All|*.*||" filter in wx's form: the
// same pairs without the empty ones that end it.
wxString WxFileFilter(const char* filter);
// A chosen name without an extension gets the default one (given with or
// without its dot), as the desktop's dialog does not add it.
CString WithDefaultExtension(const CString& path, const CString& defaultExtension);

// The project save dialog's choice of absolute or relative paths, shown from
// and written into request.pathChoice.
wxWindow* CreatePathChoicePanel(wxWindow* parent, FileDialogRequest& request);

// Control ids of the path choice.
inline constexpr int kIdAbsolutePaths = 1606;
inline constexpr int kIdRelativePaths = 1607;
