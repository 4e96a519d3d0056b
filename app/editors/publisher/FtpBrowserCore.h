// The server directory browser's rules without its window: the rows its
// list shows for a listing (".." first, the folders in listing order, then
// the files unless they are hidden), the time and size columns, and the
// texts of its messages. The commands themselves are CFtpDirectory's.
#pragma once

#include "publish/upload/FtpDirectory.h"

#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

// The list's pictures, in the image list's order.
inline constexpr int kBrowserImageParent = 0;
inline constexpr int kBrowserImageFolder = 1;
inline constexpr int kBrowserImageFile = 2;
inline constexpr int kBrowserImageNotice = 3;

inline constexpr const char* kBrowserTitle = "FTP Server Directory";
inline constexpr const char* kBrowserParentName = "..";
inline constexpr const char* kBrowserNotConnectedItem =
    "An FTP connection has not been established.";
inline constexpr const char* kBrowserNothingToDelete =
    "There is nothing to delete. Please select a file.";
inline constexpr const char* kBrowserDeleteQuestion =
    "Are you sure you want to delete the selected files?";
inline constexpr const char* kBrowserDropQuestion =
    "This operation could take some time and has no progress display\n\nAre you sure you want "
    "to tranfer the selected files?\n";
inline constexpr const char* kNewFolderTitle = "Choose Directory Name";
inline constexpr const char* kNewFolderDefaultName = "New Folder";

// One row of the list.
struct FtpBrowserRow {
    CString name;
    int image = kBrowserImageFile;
    CString time;
    CString size;
};

// The rows for `listing`: "..", the folders, then the files (none when
// `hideFiles`).
std::vector<FtpBrowserRow> FtpBrowserRows(const std::vector<CFtpListEntry>& listing,
                                          bool hideFiles);
// The LAST UPDATE text of a file: local time, as precise as the listing
// knew it; empty without a time or before 1971.
CString FormatListTime(int64_t time, int timeKind);

// The error box's text when the server could not be reached.
CString BrowserUnableToConnectText(const CString& error);
CString BrowserCreateFailureText(const CString& name, const CString& error);
CString BrowserRenameFailureText(const CString& name, const CString& error);
// `more`: items remain, and the user is asked whether to go on.
CString BrowserDeleteFailureText(const CString& name, const CString& error, bool more);
CString BrowserDeleteCanceledText(int deleted, int notDeleted);
// Empty when `name` may be a new folder's name, else why not.
CString NewFolderNameRefusal(const CString& name);
