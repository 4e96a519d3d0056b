// The pane the file dialogs show beside their lists when a request asks for
// a preview: the image dialog's picture with its size, or the project
// dialog's page with its arrows and name. It follows the dialog's selection
// in its update-UI handler.
#pragma once

#include "platform/ui/UserInterface.h"

class wxWindow;
class wxFileDialog;

// The pane for the request's preview kind (null for FilePreview::None).
// `dialog` is asked for its current selection.
wxWindow* CreateFilePreviewPane(wxWindow* parent, FileDialogRequest& request, wxFileDialog* dialog);

// Control ids of the panes.
inline constexpr int kIdEnablePreview = 1974;
inline constexpr int kIdPreviousPage = 2143;
inline constexpr int kIdNextPage = 2142;
inline constexpr int kIdFileSize = 2328;
inline constexpr int kIdImageWidth = 2330;
inline constexpr int kIdImageHeight = 2331;
