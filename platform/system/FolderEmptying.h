// Emptying a folder of temporary files (the preview folder) as its owner
// asks: every entry goes, dot files too; a symbolic link is removed itself,
// never followed, so nothing outside the folder is touched; the entries go
// to the user's freedesktop trash unless a final delete is asked for. The
// root folder, the home folder and the documents folder are never emptied.
#pragma once

#include <string>
#include <vector>

enum class FolderEmptyingCheck {
    kOk,
    // The folder holds no entry, or cannot be read.
    kNothing,
    // "/", $HOME or the documents folder (or a link to one of them).
    kRefused,
};

// What emptying `folder` would meet.
FolderEmptyingCheck CheckFolderToEmpty(const std::string& folder);

struct FolderEmptyingResult {
    bool refused = false;
    // The entries that could not be moved or removed (native paths); on a
    // failed move to the trash nothing is deleted instead.
    std::vector<std::string> failed;
    bool Succeeded() const { return !refused && failed.empty(); }
};

// Moves every entry of `folder` to the trash, or with `final` removes it.
FolderEmptyingResult EmptyFolder(const std::string& folder, bool final);

// The user's trash folder ($XDG_DATA_HOME/Trash).
std::string GetTrashFolder();
