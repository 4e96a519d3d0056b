/*
 * A modal or modeless window browses a folder on an FTP server and lets the user open, rename,
 * create, delete and upload entries there. The constructor connects while the window is being
 * built and then shows either the list or a text box with the connection error. User actions go
 * through the directory object, which shares one session with the uploads, and the list is then
 * refilled through FillList and ShowRows, except after a rename, where the edited label stays.
 * Deleting pumps events between entries, so a pair of flags turns Cancel, Escape and the close box
 * into a request to stop the loop. A small second dialog asks for the name of a new folder.
 */
#include "ui/publish/FtpDirectoryDialog.h"

#include "platform/ui/UserInterface.h"
#include "ui/Pictures.h"
#include "ui/WxText.h"
#include "ui/WxUserInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr int kPictureSize = 16;
// The list's columns take these parts of its width; SIZE the rest.
constexpr int kNameColumnPercent = 40;
constexpr int kTimeColumnPercent = 40;

// The four pictures of the list: the parent folder, a folder, a file and a
// notice, from the desktop's icon theme.
wxImageList* MakeBrowserImages() {
    // A row refers to its picture by position, so the order of the names below is fixed: go-up is
    // 0, folder 1, the file 2 and the notice 3.
    auto* images = new wxImageList(kPictureSize, kPictureSize, true, 4);
    for (const char* name : {"go-up", "folder", "text-x-generic", "dialog-information"}) {
        wxBitmap picture = LoadPicture(name, kPictureSize);
        // A blank picture stands in for an icon the theme lacks; skipping the Add would shift
        // every later picture down by one index.
        if (!picture.IsOk())
            picture = wxBitmap(kPictureSize, kPictureSize);
        images->Add(picture);
    }
    return images;
}

// Files dropped from the desktop go to the dialog's upload.
class CBrowserDropTarget : public wxFileDropTarget {
public:
    explicit CBrowserDropTarget(CFtpDirectoryDialog& dialog) : m_dialog(dialog) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        // The names are copied because the upload runs from the event loop, after this call and
        // its argument are gone.
        std::vector<CString> paths;
        for (const wxString& name : names)
            paths.push_back(FromWx(name));
        // The drag's source waits for the answer: the upload runs after it.
        m_dialog.CallAfter([this, paths] { m_dialog.UploadDropped(paths); });
        // This accepts the drop only; the user can still decline the upload, and failures are
        // reported later by UploadDropped.
        return true;
    }

private:
    CFtpDirectoryDialog& m_dialog;
};

CString ItemText(const wxListCtrl* list, long item) {
    return FromWx(list->GetItemText(item));
}

// The control fills in just the fields named in the mask, so the image must be asked for. The -1
// for an unreadable row matches no picture, and callers then treat the row as neither folder nor
// file.
int ItemImage(const wxListCtrl* list, long item) {
    wxListItem info;
    info.SetId(item);
    info.SetMask(wxLIST_MASK_IMAGE);
    return list->GetItem(info) ? info.GetImage() : -1;
}

} // namespace

CFtpDirectoryDialog::CFtpDirectoryDialog(wxWindow* parent, const CPublishDestination& destination,
                                         const CString& folder, bool hideFiles)
    : wxDialog(parent, wxID_ANY, ToWx(kBrowserTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // The directory is built on the session, so the session has to exist first.
    m_session = std::make_unique<CFtpSession>(destination, nullptr);
    m_directory = std::make_unique<CFtpDirectory>(*m_session);
    CString start = folder;
    start.Trim();
    m_directory->currentFolder = start;
    m_directory->hideFiles = hideFiles;

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, kBrowserProfileNameId, ToWx(destination.name)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_folder = new wxTextCtrl(this, kBrowserFolderEditId, ToWx(start), wxDefaultPosition,
                              wxSize(320, -1), wxTE_PROCESS_ENTER);
    top->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, 6);

    m_list = new wxListCtrl(this, kBrowserListId, wxDefaultPosition, wxSize(520, 260),
                            wxLC_REPORT | wxLC_EDIT_LABELS | wxBORDER_SUNKEN);
    m_list->AssignImageList(MakeBrowserImages(), wxIMAGE_LIST_SMALL);
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    // The error box and the list ask for the same size and share of the sizer. One of them is
    // hidden after the connection attempt, and the other gets the whole space.
    m_errorBox = new wxTextCtrl(this, kBrowserErrorBoxId, "", wxDefaultPosition, wxSize(520, 260),
                                wxTE_MULTILINE | wxTE_READONLY);
    column->Add(m_errorBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    m_status = new wxStaticText(this, kBrowserStatusId, "");
    column->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_hideFiles = new wxCheckBox(this, kBrowserHideFilesId, "Hide Files");
    m_hideFiles->SetValue(hideFiles);
    buttons->Add(m_hideFiles, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_createFolder = new wxButton(this, kBrowserCreateFolderId, "Create Folder");
    buttons->Add(m_createFolder, 0, wxRIGHT, 4);
    m_deleteFiles = new wxButton(this, kBrowserDeleteFilesId, "Delete Files");
    buttons->Add(m_deleteFiles, 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(column);
    // SetSizerAndFit has made the fitted size the minimum; this replaces it so that the user can
    // shrink the window. A fitted width of 540 allows 270.
    SetMinSize(wxSize(GetSize().x / 2, kBrowserMinimumHeight));

    CString error;
    {
        CWaitCursor wait;
        // Only a result of 1 counts as connected. The flag is not changed afterwards, even when
        // the session closes, which is why the listing code also asks IsOpen.
        m_connected = m_session->OpenFtpSession(false, &error) == 1;
    }
    if (!m_connected) {
        m_session->CloseFtpSession();
        // What needs a connection is switched off, leaving Cancel as the way out.
        for (wxWindow* off :
             {static_cast<wxWindow*>(m_createFolder), static_cast<wxWindow*>(m_deleteFiles),
              static_cast<wxWindow*>(m_folder), static_cast<wxWindow*>(m_hideFiles),
              FindWindow(wxID_OK)})
            off->Enable(false);
        m_list->Hide();
        m_status->Hide();
        m_errorBox->ChangeValue(ToWx(BrowserUnableToConnectText(error)));
    } else {
        m_errorBox->Hide();
        FillList(true);
    }
    // One of the two large controls was hidden after the sizer had placed both, so the space has
    // to be shared out again.
    Layout();
    UpdateCommands();
    SetDropTarget(new CBrowserDropTarget(*this));

    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                 [this](wxListEvent& event) { OpenItem(event.GetIndex()); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateCommands(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateCommands(); });
    // The parent folder and the notice are rows without a remote entry to rename, so their labels
    // cannot be edited.
    m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent& event) {
        if (ItemImage(m_list, event.GetIndex()) != kBrowserImageFolder &&
            ItemImage(m_list, event.GetIndex()) != kBrowserImageFile)
            event.Veto();
    });
    // Without a veto the control keeps the typed label itself, so a successful rename needs no new
    // listing. A veto puts the old name back.
    m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        if (event.IsEditCancelled())
            return;
        if (!RenameItem(event.GetIndex(), FromWx(event.GetLabel())))
            event.Veto();
    });
    m_folder->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EnterFolder(); });
    m_hideFiles->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ToggleHideFiles(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CreateFolder(); }, kBrowserCreateFolderId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); }, kBrowserDeleteFilesId);
    // OK and Cancel are handled here instead of by wxDialog, so that both pass through Close and
    // end the session.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(wxID_OK); }, wxID_OK);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // During a delete loop Cancel stops only the loop.
            if (m_deleting)
                m_stopDeleting = true;
            else
                Close(wxID_CANCEL);
        },
        wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (m_deleting)
            m_stopDeleting = true;
        else
            Close(wxID_CANCEL);
    });
    // The hook sees a key before the focused control does, which lets F5 work from anywhere in the
    // window.
    Bind(wxEVT_CHAR_HOOK, &CFtpDirectoryDialog::OnKey, this);
}

CFtpDirectoryDialog::~CFtpDirectoryDialog() {
    // The session may already have been closed by Close or by a failed connection, so
    // CloseFtpSession has to tolerate repeated calls.
    if (m_session)
        m_session->CloseFtpSession();
}

void CFtpDirectoryDialog::OnKey(wxKeyEvent& event) {
    // F2 and Delete act only while the list itself has the focus. Otherwise Delete would remove
    // remote files while the user edits the folder box or a label.
    switch (event.GetKeyCode()) {
    case WXK_F5:
        RefreshListing();
        return;
    case WXK_F2:
        if (m_list->GetSelectedItemCount() == 1 && FindFocus() == m_list) {
            m_list->EditLabel(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
            return;
        }
        break;
    case WXK_DELETE:
        if (FindFocus() == m_list) {
            DeleteSelected();
            return;
        }
        break;
    case WXK_ESCAPE:
        if (m_deleting) {
            m_stopDeleting = true;
            return;
        }
        // Outside a delete loop Escape is passed on, and wxDialog turns it into a press of Cancel.
        break;
    default:
        break;
    }
    // Keys not used above must be skipped, or typing in the text boxes would stop working.
    event.Skip();
}

// The rows are read back from the control rather than from the directory, so they include labels
// changed by a rename.
std::vector<FtpBrowserRow> CFtpDirectoryDialog::ShownRows() const {
    std::vector<FtpBrowserRow> rows;
    for (long item = 0; item < m_list->GetItemCount(); ++item) {
        FtpBrowserRow row;
        row.name = ItemText(m_list, item);
        row.image = ItemImage(m_list, item);
        row.time = FromWx(m_list->GetItemText(item, 1));
        row.size = FromWx(m_list->GetItemText(item, 2));
        rows.push_back(row);
    }
    return rows;
}

// With `list` true the server is asked again; with false the listing already held is shown anew. A
// failed listing returns before ShowRows, so the old rows and the text of the folder box stay.
bool CFtpDirectoryDialog::FillList(bool list) {
    if (!m_connected)
        return false;
    CWaitCursor wait;
    if (!m_columnsMade) {
        // The last column takes what is left, so rounding loses no pixel: a width of 503 gives
        // 201, 201 and 101.
        const int width = m_list->GetClientSize().x;
        const int name = width * kNameColumnPercent / 100;
        const int time = width * kTimeColumnPercent / 100;
        m_list->InsertColumn(0, "NAME", wxLIST_FORMAT_LEFT, name);
        m_list->InsertColumn(1, "LAST UPDATE", wxLIST_FORMAT_LEFT, time);
        m_list->InsertColumn(2, "SIZE", wxLIST_FORMAT_LEFT, width - name - time);
        m_columnsMade = true;
    }
    if (list && m_session->IsOpen()) {
        CString error;
        if (!m_directory->ListPath(error)) {
            AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // An empty folder means the server's own starting place, so the server is asked for its
        // name. If that fails the folder stays empty and no message appears, since the listing
        // itself succeeded.
        if (m_directory->currentFolder.IsEmpty()) {
            CString folder;
            CString ignored;
            if (m_directory->QueryWorkingDir(folder, ignored))
                m_directory->currentFolder = folder;
        }
    }
    ShowRows();
    return true;
}

void CFtpDirectoryDialog::ShowRows() {
    m_list->DeleteAllItems();
    // The notice takes the place of the entries as a single row; its picture keeps it from being
    // opened, renamed or deleted.
    if (!m_session->IsOpen()) {
        m_list->InsertItem(0, ToWx(kBrowserNotConnectedItem), kBrowserImageNotice);
    } else {
        long item = 0;
        for (const FtpBrowserRow& row :
             FtpBrowserRows(m_directory->Listing(), m_directory->hideFiles)) {
            m_list->InsertItem(item, ToWx(row.name), row.image);
            m_list->SetItem(item, 1, ToWx(row.time));
            m_list->SetItem(item, 2, ToWx(row.size));
            ++item;
        }
    }
    // ChangeValue, unlike SetValue, sends no text event.
    m_folder->ChangeValue(ToWx(m_directory->currentFolder));
    m_status->SetLabel(ToWx(m_directory->StatusText()));
    UpdateCommands();
}

void CFtpDirectoryDialog::UpdateCommands() {
    // The parent row also counts as a selection here; DeleteSelected passes over it.
    m_deleteFiles->Enable(m_connected && m_list->GetSelectedItemCount() > 0);
}

void CFtpDirectoryDialog::OpenItem(long item) {
    if (!m_connected || item < 0 || item >= m_list->GetItemCount())
        return;
    switch (ItemImage(m_list, item)) {
    case kBrowserImageParent:
        m_directory->GoUp();
        if (FillList(true)) {
            // FillList wrote the folder box before this call, so the box is written again from
            // currentFolder afterwards.
            m_directory->ReadDirFromUrl();
            m_folder->ChangeValue(ToWx(m_directory->currentFolder));
        }
        break;
    case kBrowserImageFolder:
        m_directory->OpenFolder(ItemText(m_list, item));
        FillList(true);
        break;
    default:
        break;
    }
}

void CFtpDirectoryDialog::EnterFolder() {
    const CString typed = FromWx(m_folder->GetValue());
    // Pressing Enter on an unchanged folder makes no request and just moves the focus on.
    if (typed != m_directory->currentFolder) {
        m_directory->currentFolder = typed;
        if (!FillList(true))
            wxBell();
    }
    m_folder->Navigate();
}

void CFtpDirectoryDialog::RefreshListing() {
    FillList(true);
}

void CFtpDirectoryDialog::ToggleHideFiles() {
    // The directory's flag is the master and the check box follows it, so the two agree whoever
    // calls this. Setting the box from code sends no event, so the handler does not run again.
    m_directory->hideFiles = !m_directory->hideFiles;
    m_hideFiles->SetValue(m_directory->hideFiles);
    // Files are filtered out when the rows are built, so the listing in memory is enough.
    FillList(false);
}

void CFtpDirectoryDialog::CreateFolder() {
    if (!m_connected)
        return;
    CNewFolderDialog ask(this);
    if (ask.ShowModal() != wxID_OK)
        return;
    const CString name = ask.Name();
    CString error;
    if (!m_directory->MakeDir(name, error)) {
        AfxMessageBox(BrowserCreateFailureText(name, error), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    FillList(true);
    // The refill replaced the rows, so the new folder is looked up by name. It may be absent from
    // the new listing, and FindItem then returns -1.
    const long made = m_list->FindItem(-1, ToWx(name));
    if (made >= 0)
        m_list->EnsureVisible(made);
}

void CFtpDirectoryDialog::DeleteSelected() {
    if (!m_connected || m_deleting)
        return;
    std::vector<long> selected;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(item);
    if (selected.empty()) {
        AfxMessageBox(kBrowserNothingToDelete, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(kBrowserDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Names and pictures are copied before the loop because row numbers may not last: events run
    // between deletions, and F5 for instance refills the list.
    struct Target {
        CString name;
        int image;
    };
    std::vector<Target> targets;
    for (long item : selected)
        targets.push_back({ItemText(m_list, item), ItemImage(m_list, item)});
    // From here on the ways to close the window only ask the loop to stop, and a second
    // DeleteSelected returns at once.
    m_deleting = true;
    m_stopDeleting = false;
    // Cancel stays within reach while the loop lets events through.
    KeepEnabledWhilePumping(this);
    int deleted = 0;
    int notDeleted = 0;
    for (size_t at = 0; at < targets.size(); ++at) {
        // A press of Cancel is noticed here, between two entries; a deletion in progress is not
        // interrupted.
        GetUserInterface().PumpMessages();
        if (m_stopDeleting) {
            AfxMessageBox(BrowserDeleteCanceledText(deleted, notDeleted), MB_OK);
            break;
        }
        const Target& target = targets[at];
        // The parent folder and the notice count neither as deleted nor as failed.
        if (target.image != kBrowserImageFolder && target.image != kBrowserImageFile)
            continue;
        CString error;
        const BOOL done = target.image == kBrowserImageFolder
                              ? m_directory->RemoveDir(target.name, error)
                              : m_directory->DeleteRemoteFile(target.name, error);
        if (done) {
            ++deleted;
            continue;
        }
        ++notDeleted;
        // The choice to go on is offered only when entries remain: with three targets, a failure
        // on the first or second shows OK and Cancel, on the third just OK.
        const bool more = at + 1 < targets.size();
        const int answer = AfxMessageBox(BrowserDeleteFailureText(target.name, error, more),
                                         (more ? MB_OKCANCEL : MB_OK) | MB_ICONEXCLAMATION);
        if (more && answer != IDOK)
            break;
    }
    KeepEnabledWhilePumping(nullptr);
    m_deleting = false;
    m_stopDeleting = false;
    // The list is read again after a stop or a failure too, since earlier entries may already be
    // gone.
    FillList(true);
}

// False makes the label handler restore the old text, so it also covers an unchanged name, which
// needs neither a request nor a message.
bool CFtpDirectoryDialog::RenameItem(long item, const CString& newName) {
    if (!m_connected || item < 0 || item >= m_list->GetItemCount())
        return false;
    const int image = ItemImage(m_list, item);
    if (image != kBrowserImageFolder && image != kBrowserImageFile)
        return false;
    const CString oldName = ItemText(m_list, item);
    if (newName == oldName)
        return false;
    CString error;
    BOOL renamed = FALSE;
    {
        CWaitCursor wait;
        renamed = m_directory->RenameEntry(oldName, newName, error);
    }
    if (!renamed) {
        AfxMessageBox(BrowserRenameFailureText(oldName, error), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CFtpDirectoryDialog::UploadDropped(const std::vector<CString>& paths) {
    if (!m_connected || paths.empty())
        return;
    if (AfxMessageBox(kBrowserDropQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The files go into the folder shown when it lies in the remote
    // publish folder, else under their bare names as a publish run sends
    // them; the engine refuses anything outside the remote folder.
    CString shown = m_directory->currentFolder;
    // The folder is brought to one form for the comparison below: `pub\site` becomes `/pub/site/`,
    // and an empty folder becomes `/`.
    shown.Replace('\\', '/');
    if (shown.Left(1) != "/")
        shown = "/" + shown;
    if (shown.Right(1) != "/")
        shown += "/";
    const CString& base = m_session->RemoteFolder();
    CString prefix;
    // With a remote folder of `/site/` and `/site/img/` shown, the prefix is `img/` when the
    // session uses the entry directory, else `/site/img/`. Elsewhere it stays empty.
    if (!base.IsEmpty() && shown.Left(base.GetLength()) == base)
        prefix = m_session->UsesEntryDir() ? shown.Mid(base.GetLength()) : shown;
    CString failed;
    {
        CWaitCursor wait;
        // Upload mode spans the whole batch and is switched off before the listing that follows.
        m_session->SetUploadMode(true);
        for (const CString& path : paths) {
            CString name = path;
            // Only the last part of the local path names the remote file: `/home/docs/a.html` is
            // sent as `a.html`.
            const int slash = name.ReverseFind('/');
            if (slash >= 0)
                name = name.Mid(slash + 1);
            // A failed file does not end the batch; its name is kept for one message at the end.
            if (!m_session->UploadFile(path, prefix + name))
                failed += "\n" + name;
        }
        m_session->SetUploadMode(false);
    }
    FillList(true);
    if (!failed.IsEmpty())
        AfxMessageBox("These files were not transferred:\n" + failed, MB_OK | MB_ICONEXCLAMATION);
}

// This hides wxWindow's own Close, so the handlers above reach it with a button id as the result.
// The session is closed once, however often this runs.
void CFtpDirectoryDialog::Close(int result) {
    if (!m_closed) {
        m_closed = true;
        m_session->CloseFtpSession();
    }
    // EndModal is valid only for a window shown with ShowModal; a modeless one is hidden and not
    // destroyed.
    if (IsModal())
        EndModal(result);
    else
        Hide();
}

CNewFolderDialog::CNewFolderDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kNewFolderTitle)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_name = new wxTextCtrl(this, kNewFolderEditId, ToWx(kNewFolderDefaultName), wxDefaultPosition,
                            wxSize(260, -1));
    column->Add(m_name, 0, wxEXPAND | wxALL, 8);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    // The default handling still runs through Skip. The proposed name is then selected, so typing
    // replaces it.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_name->SetFocus();
        m_name->SelectAll();
    });
    // A refused name leaves the dialog open, so a caller that gets wxID_OK can use Name without
    // checking it again.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (TryOk())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

CString CNewFolderDialog::Name() const {
    return FromWx(m_name->GetValue());
}

bool CNewFolderDialog::TryOk() {
    // An empty refusal means the name is acceptable; any other text is shown to the user as the
    // reason.
    const CString refusal = NewFolderNameRefusal(Name());
    if (refusal.IsEmpty())
        return true;
    AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
