/*
 * Runs the file and folder dialogs and turns what the user picked into paths for the caller.
 * RunFileDialog translates a request into wx styles, shows the dialog and repeats until the choice
 * is accepted or cancelled, then writes the result back into the request. An optional extra
 * control, either the path choice or the file preview, is built by a plain function that finds its
 * request and dialog through two globals. Those are set before the dialog is shown and cleared on
 * every way out.
 */
#include "ui/dialogs/FileDialogs.h"

#include "model/core/PathHelpers.h"
#include "ui/WxText.h"
#include "ui/dialogs/FilePreview.h"
#include "ui/dialogs/FilePreviewPane.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sys/stat.h>

namespace {

// The request of the dialog being shown: wx makes its extra control through
// a plain function, which reaches the request here. User-interface thread
// only, one modal file dialog at a time.
FileDialogRequest* g_shownRequest = nullptr;
wxFileDialog* g_shownDialog = nullptr;

// Offers absolute or relative paths for attached images. It writes into the request on each click,
// so the request must outlive the panel and a cancel has to undo the change.
class CPathChoicePanel : public wxPanel {
public:
    CPathChoicePanel(wxWindow* parent, FileDialogRequest& request)
        : wxPanel(parent), m_request(request) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "When saving attached image files:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        m_absolute = new wxRadioButton(this, kIdAbsolutePaths, "Use Absolute Directory Paths",
                                       wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_relative = new wxRadioButton(this, kIdRelativePaths, "Use Relative Directory Paths");
        sizer->Add(m_absolute, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        sizer->Add(m_relative, 0, wxALIGN_CENTER_VERTICAL);
        SetSizerAndFit(sizer);
        (request.pathChoice == 0 ? m_relative : m_absolute)->SetValue(true);
        // Runs for the user's clicks; setting the initial button above sends no event. The request
        // then holds 0 for relative or 1 for absolute.
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
            m_request.pathChoice = event.GetId() == kIdRelativePaths ? 0 : 1;
        });
    }

private:
    FileDialogRequest& m_request;
    wxRadioButton* m_absolute;
    wxRadioButton* m_relative;
};

// The path choice wins over the preview: a pathChoice of 0 or more builds the radio panel, a
// negative one leads to the preview pane.
wxWindow* CreateExtraControl(wxWindow* parent) {
    if (!g_shownRequest)
        return nullptr;
    if (g_shownRequest->pathChoice >= 0)
        return new CPathChoicePanel(parent, *g_shownRequest);
    return CreateFilePreviewPane(parent, *g_shownRequest, g_shownDialog);
}

} // namespace

wxWindow* CreatePathChoicePanel(wxWindow* parent, FileDialogRequest& request) {
    return new CPathChoicePanel(parent, request);
}

namespace {

// stat follows symbolic links, so a link to a regular file counts. A directory or a path that
// cannot be read gives false.
bool IsFile(const CString& path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

// A filter list may end in extra bars, which wx would take for further empty fields:
// "Text|*.txt||" becomes "Text|*.txt". Null gives an empty filter.
wxString WxFileFilter(const char* filter) {
    wxString text = ToWx(filter ? filter : "");
    while (text.EndsWith("|"))
        text.RemoveLast();
    return text;
}

// Leaves a path alone when it has an extension or there is no default. The default may come with
// or without its dot: "notes" with "txt" or ".txt" gives "notes.txt".
CString WithDefaultExtension(const CString& path, const CString& defaultExtension) {
    char extension[MAX_PATH];
    if (defaultExtension.IsEmpty() || *GetFileExt(path, extension))
        return path;
    return defaultExtension[0] == '.' ? path + defaultExtension : path + "." + defaultExtension;
}

// Returns TRUE with the choice in fileName and fileNames, or FALSE on cancel. fileName serves as
// the proposed name on the way in and as the result on the way out.
BOOL RunFileDialog(FileDialogRequest& request, wxWindow* parent) {
    long style = request.open ? wxFD_OPEN : wxFD_SAVE;
    if (request.open && (request.flags & OFN_FILEMUSTEXIST))
        style |= wxFD_FILE_MUST_EXIST;
    if (request.open && request.multiSelect)
        style |= wxFD_MULTIPLE;
    if (!request.open && (request.flags & OFN_OVERWRITEPROMPT))
        style |= wxFD_OVERWRITE_PROMPT;
    // A pattern as the name ("*.txt") is no name to propose.
    CString name = request.fileName;
    if (name.Find('*') >= 0 || name.Find('?') >= 0)
        name.Empty();
    char nameOnly[MAX_PATH];
    GetFileNameExt(name, nameOnly);
    CString folder = request.initialFolder;
    // A name that differs from its last part carries a directory, which is the starting folder
    // when the request names none.
    if (folder.IsEmpty() && nameOnly != name) {
        char fromName[MAX_PATH];
        folder = GetFileDir(name, fromName);
    }
    CString title = request.title;
    if (!request.open && request.preview == FilePreview::Image)
        title = kSavePastedImageTitle;
    wxFileDialog dialog(parent, ToWx(title), ToWx(folder), ToWx(nameOnly),
                        WxFileFilter(request.filter), style);
    // Set before the dialog can ask for its extra control. Both point at objects that end with
    // this call or belong to the caller, so each return below clears them first.
    g_shownRequest = &request;
    g_shownDialog = &dialog;
    // The radio buttons change the request while the dialog is open; this copy lets a cancel put
    // the old choice back.
    const int choiceAtOpening = request.pathChoice;
    if (request.pathChoice >= 0 || request.preview != FilePreview::None)
        dialog.SetExtraControlCreator(CreateExtraControl);
    // One round for each showing of the dialog; continue shows it again after a choice that was
    // not accepted.
    for (;;) {
        const int answer = dialog.ShowModal();
        if (answer != wxID_OK) {
            g_shownRequest = nullptr;
            g_shownDialog = nullptr;
            request.pathChoice = choiceAtOpening;
            return FALSE;
        }
        request.fileNames.RemoveAll();
        if (request.multiSelect) {
            wxArrayString paths;
            dialog.GetPaths(paths);
            // The paths are gathered in a local array, so the request receives them only when
            // HeldPaths has accepted the selection.
            CStringArray held;
            if (!HeldPaths(paths, held, &dialog))
                continue;
            g_shownRequest = nullptr;
            g_shownDialog = nullptr;
            request.fileNames.Copy(held);
            // The first path also goes into fileName, for callers that read a single name.
            request.fileName = request.fileNames.IsEmpty() ? CString() : request.fileNames[0];
            return !request.fileNames.IsEmpty();
        }
        CString typed;
        if (!HeldPath(dialog.GetPath(), typed, &dialog))
            continue;
        // The default extension completes a bare name, in an open dialog only
        // when the completed name is the file that is there.
        const CString completed = WithDefaultExtension(typed, request.defaultExtension);
        // Saving always takes the completed name. Opening "notes" with default "txt" gives
        // "notes.txt" only if "notes" is no file and "notes.txt" is one; otherwise the typed name
        // stands.
        const CString chosen =
            !request.open || (!IsFile(typed) && IsFile(completed)) ? completed : typed;
        // The dialog asked about the name typed; a file of the completed name
        // is asked about here, and No lets the user choose again.
        if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) && chosen != typed &&
            IsFile(chosen)) {
            CString question;
            question.Format(kReplaceFileQuestion, chosen.GetString());
            if (wxMessageBox(ToWx(question), dialog.GetTitle(), wxYES_NO | wxICON_EXCLAMATION,
                             &dialog) != wxYES)
                continue;
        }
        g_shownRequest = nullptr;
        g_shownDialog = nullptr;
        request.fileName = chosen;
        request.fileNames.Add(chosen);
        return TRUE;
    }
}

// Null unless RunFileDialog is showing a dialog.
wxFileDialog* ShownFileDialog() {
    return g_shownDialog;
}

// The folder passed in is where the dialog starts, and it receives the result. The dialog comes
// back until HeldPath accepts the folder or the user cancels.
BOOL RunFolderDialog(const char* title, CString& folder, wxWindow* parent) {
    wxDirDialog dialog(parent, ToWx(title ? title : ""), ToWx(folder), wxDD_DEFAULT_STYLE);
    for (;;) {
        if (dialog.ShowModal() != wxID_OK)
            return FALSE;
        if (HeldPath(dialog.GetPath(), folder, &dialog))
            return TRUE;
    }
}
