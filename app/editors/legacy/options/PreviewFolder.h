// The Preview options' folder rules, without a window: the folder always
// ends with a separator, whether it is the default preview folder (the two
// compared as the same place on disk, letter case counting), and Delete
// Files: nothing to delete, a folder that must never be emptied, the
// question before, the harder question for a folder that is not the
// default one, and the trash unless Shift was held.
#pragma once

#include "platform/base/CString.h"

#include <functional>

inline constexpr const char* kNothingToDeleteMessage = "Nothing to delete in:\n\n'%s'";
inline constexpr const char* kCannotEmptyMessage =
    "You cannot delete the contents of %s with this function.\n\nPlease use the 'View Files...' "
    "button to delete the files yourself if you really want to do this.";
inline constexpr const char* kDeleteFilesQuestion =
    "You are about to delete all the files in your preview folder\n\n'%s'";
inline constexpr const char* kNotDefaultFolderQuestion =
    "IMPORTANT!!\n\nThe files you are about to delete are NOT in the default preview "
    "folder.\nPlease make sure that this folder does not contain other important "
    "files.\n\n'%s'\n\nAre you sure you want to delete this folder and all its sub-folders?";
inline constexpr const char* kTrashFailedMessage =
    "Some files could not be moved to the trash and were left in:\n\n'%s'";

CString WithTrailingSeparator(const char* folder);
// The same folder on disk; two texts of one folder that does not exist yet
// compare as texts with their trailing separators.
bool IsSamePreviewFolder(const char* folder, const char* defaultFolder);

enum class DeleteFilesOutcome { kNothing, kRefused, kStopped, kDeleted, kFailed };

struct DeleteFilesAsk {
    // A message with OK alone.
    std::function<void(const CString&)> tell;
    // OK or Cancel: true for OK.
    std::function<bool(const CString&)> confirm;
    // Yes or No: true for Yes only.
    std::function<bool(const CString&)> yes;
};

// Empties the folder as the Delete Files button does; `shift` deletes
// finally instead of moving to the trash.
DeleteFilesOutcome DeletePreviewFiles(const char* folder, bool isDefault, bool shift,
                                      const DeleteFilesAsk& ask);
