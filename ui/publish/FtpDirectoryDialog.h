// The "FTP Server Directory" window over the browser's core
// (publish/upload/FtpDirectory.h, app/editors/publisher/FtpBrowserCore.h):
// it owns an FTP session of the profile for as long as it is shown, lists
// the current remote folder, moves through the folders, creates, renames
// and deletes, and uploads files dropped on it. Every way out closes the
// session once; after OK the caller takes the folder and Hide Files.
#pragma once

#include "app/editors/publisher/FtpBrowserCore.h"
#include "publish/PublishDestination.h"
#include "publish/upload/FtpDirectory.h"
#include "publish/upload/FtpSession.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

inline constexpr int kBrowserProfileNameId = 1665;
inline constexpr int kBrowserFolderEditId = 1729;
inline constexpr int kBrowserCreateFolderId = 2143;
inline constexpr int kBrowserDeleteFilesId = 2142;
inline constexpr int kBrowserListId = 1742;
inline constexpr int kBrowserErrorBoxId = 2689;
inline constexpr int kBrowserStatusId = 2654;
inline constexpr int kBrowserHideFilesId = 1730;
inline constexpr int kNewFolderEditId = 2512;
inline constexpr int kBrowserMinimumHeight = 160;

class CFtpDirectoryDialog : public wxDialog {
public:
    // Connects at once; a failure leaves the window in its not-connected
    // state with the reason shown.
    CFtpDirectoryDialog(wxWindow* parent, const CPublishDestination& destination,
                        const CString& folder, bool hideFiles);
    ~CFtpDirectoryDialog() override;

    bool IsConnected() const { return m_connected; }
    const CString& Folder() const { return m_directory->currentFolder; }
    bool HideFiles() const { return m_directory->hideFiles; }
    wxWindow* Control(int id) const { return FindWindow(id); }
    wxListCtrl* List() const { return m_list; }
    // The list's rows as shown: the name of each, and its picture.
    std::vector<FtpBrowserRow> ShownRows() const;

    // The user's commands, as the controls, keys and drops give them.
    void OpenItem(long item);
    void EnterFolder();
    void RefreshListing();
    void ToggleHideFiles();
    void CreateFolder();
    void DeleteSelected();
    // True when the server renamed the item (the list then shows the name).
    bool RenameItem(long item, const CString& newName);
    void UploadDropped(const std::vector<CString>& paths);
    // OK and Cancel: the session closes, once.
    void Close(int result);

private:
    // Lists the current folder when `list`, then shows it; false when the
    // listing failed (the list is left as it was).
    bool FillList(bool list);
    void ShowRows();
    void UpdateCommands();
    void OnKey(wxKeyEvent& event);

    std::unique_ptr<CFtpSession> m_session;
    std::unique_ptr<CFtpDirectory> m_directory;
    bool m_connected = false;
    bool m_columnsMade = false;
    bool m_deleting = false;
    bool m_stopDeleting = false;
    bool m_closed = false;
    wxTextCtrl* m_folder = nullptr;
    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_errorBox = nullptr;
    wxStaticText* m_status = nullptr;
    wxCheckBox* m_hideFiles = nullptr;
    wxButton* m_createFolder = nullptr;
    wxButton* m_deleteFiles = nullptr;
};

// "Choose Directory Name": a new folder's name, "New Folder" at first.
class CNewFolderDialog : public wxDialog {
public:
    explicit CNewFolderDialog(wxWindow* parent);
    CString Name() const;
    // OK as its button gives it: false, with the refusal, for a name the
    // server may not get (the window stays open).
    bool TryOk();

private:
    wxTextCtrl* m_name = nullptr;
};
