/*
 * Normalises preview folder paths, compares two of them, and empties a folder after asking the
 * user. Deletion runs through the callbacks in `ask`: the folder check comes first, then one or
 * two questions, and the emptying only after those are answered yes. Messages show the folder with
 * its trailing separator.
 */
#include "app/editors/legacy/options/PreviewFolder.h"

#include "platform/system/FolderEmptying.h"

#include <filesystem>
#include <system_error>

CString WithTrailingSeparator(const char* folder) {
    CString text(folder ? folder : "");
    // Null or empty input becomes "/"; "/tmp/a" becomes "/tmp/a/", and a text that already ends in
    // a separator is unchanged.
    if (text.IsEmpty() || text[text.GetLength() - 1] != '/')
        text += '/';
    return text;
}

bool IsSamePreviewFolder(const char* folder, const char* defaultFolder) {
    if (!folder || !defaultFolder || !*folder || !*defaultFolder)
        return false;
    // canonical resolves links and dots but fails on a missing path, so one failure on either side
    // sends both to the text comparison.
    std::error_code first, second;
    const std::filesystem::path a = std::filesystem::canonical(folder, first);
    const std::filesystem::path b = std::filesystem::canonical(defaultFolder, second);
    if (!first && !second)
        return a == b;
    return WithTrailingSeparator(folder) == WithTrailingSeparator(defaultFolder);
}

DeleteFilesOutcome DeletePreviewFiles(const char* folder, bool isDefault, bool shift,
                                      const DeleteFilesAsk& ask) {
    const CString shown = WithTrailingSeparator(folder);
    CString text;
    switch (CheckFolderToEmpty(folder ? folder : "")) {
    case FolderEmptyingCheck::kNothing:
        text.Format(kNothingToDeleteMessage, shown.GetString());
        ask.tell(text);
        return DeleteFilesOutcome::kNothing;
    case FolderEmptyingCheck::kRefused:
        text.Format(kCannotEmptyMessage, shown.GetString());
        ask.tell(text);
        return DeleteFilesOutcome::kRefused;
    case FolderEmptyingCheck::kOk:
        break;
    }
    text.Format(kDeleteFilesQuestion, shown.GetString());
    if (!ask.confirm(text))
        return DeleteFilesOutcome::kStopped;
    // The second question comes only after the first was accepted.
    if (!isDefault) {
        text.Format(kNotDefaultFolderQuestion, shown.GetString());
        if (!ask.yes(text))
            return DeleteFilesOutcome::kStopped;
    }
    const FolderEmptyingResult result = EmptyFolder(folder, shift);
    if (result.Succeeded())
        return DeleteFilesOutcome::kDeleted;
    if (!shift) {
        // Nothing is deleted finally in place of a failed move.
        text.Format(kTrashFailedMessage, shown.GetString());
        ask.tell(text);
    }
    return DeleteFilesOutcome::kFailed;
}
