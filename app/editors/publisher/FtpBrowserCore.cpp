/*
 * Turns a server listing and the results of operations into what the browser shows: rows in
 * display order, times no finer than the listing knew them, and message texts. The functions share
 * no state, so they can be called in any order.
 */
#include "app/editors/publisher/FtpBrowserCore.h"

#include "publish/upload/ListParser.h"

#include <ctime>

namespace {

constexpr int kFirstShownYear = 1971;

// strftime's text of `when` in local time.
CString LocalTimeText(time_t when, const char* format) {
    tm local{};
    // tm_year counts from 1900, so 1971 is held as 71. The year is the local one: a time just
    // after the start of 1971 in UTC is still refused where local time lags behind.
    if (!localtime_r(&when, &local) || local.tm_year + 1900 < kFirstShownYear)
        return CString();
    char text[64];
    // strftime returns 0 when the text does not fit the buffer, and the result is then empty.
    const size_t length = strftime(text, sizeof text, format, &local);
    return CString(std::string_view(text, length));
}

} // namespace

CString FormatListTime(int64_t time, int timeKind) {
    if (time <= 0)
        return CString();
    switch (timeKind) {
    case kListTimeLocal:
        return LocalTimeText(time_t(time), "%b %-d %Y  %-I:%M:%S %p");
    case kListTimeRemoteMinute:
        return LocalTimeText(time_t(time), "%b %-d %Y  %-I:%M %p");
    case kListTimeRemoteDay:
        return LocalTimeText(time_t(time), "%b %-d %Y");
    default:
        return CString();
    }
}

std::vector<FtpBrowserRow> FtpBrowserRows(const std::vector<CFtpListEntry>& listing,
                                          bool hideFiles) {
    std::vector<FtpBrowserRow> rows;
    rows.push_back({kBrowserParentName, kBrowserImageParent, "", ""});
    size_t folders = 0;
    for (const CFtpListEntry& entry : listing) {
        // The place is 1 + folders, the 1 being the parent row: after one folder the next goes in
        // at index 2, ahead of files already listed.
        if (entry.folder) {
            // Folders keep their listing order above the files.
            rows.insert(rows.begin() + std::ptrdiff_t(1 + folders),
                        {entry.name, kBrowserImageFolder, "", ""});
            ++folders;
        } else if (!hideFiles) {
            CString size;
            size.Format("%lld", static_cast<long long>(entry.size));
            rows.push_back(
                {entry.name, kBrowserImageFile, FormatListTime(entry.time, entry.timeKind), size});
        }
    }
    return rows;
}

CString BrowserUnableToConnectText(const CString& error) {
    CString text;
    text.Format("\r\n\r\r\n\nUnable to connect!\r\n\r\n%s", error.GetString());
    return text;
}

CString BrowserCreateFailureText(const CString& name, const CString& error) {
    CString text;
    text.Format("Unable to create '%s' for the following reason:\n\n%s\n", name.GetString(),
                error.GetString());
    return text;
}

CString BrowserRenameFailureText(const CString& name, const CString& error) {
    CString text;
    text.Format("Unable to rename '%s' for the following reason:\n\n%s\n", name.GetString(),
                error.GetString());
    return text;
}

CString BrowserDeleteFailureText(const CString& name, const CString& error, bool more) {
    CString text;
    // With nothing left to delete the last argument is empty and the text ends after the reason.
    text.Format("Unable to delete '%s' for the following reason:\n\n%s\n%s", name.GetString(),
                error.GetString(),
                more ? "\nWould you like to continue deleting the rest of the selection?" : "");
    return text;
}

CString BrowserDeleteCanceledText(int deleted, int notDeleted) {
    CString text;
    text.Format("File Deletion Canceled. \r\n%d files deleted\r\n%d files not deleted\r\n", deleted,
                notDeleted);
    return text;
}

CString NewFolderNameRefusal(const CString& name) {
    CString error;
    // CheckName alone decides; what it puts in error is not used, and a refusal gives the one text
    // below.
    if (CFtpDirectory::CheckName(name, "", error))
        return CString();
    CString text;
    text.Format("The new Folder name cannot use these characters (%s)\n Please choose a different "
                "name or press 'Cancel'",
                kForbiddenNameCharacters);
    return text;
}
