// Moving the project's images from one folder to another: every image
// geometry whose file lies in the old folder gets the file of the same name
// in the new one.
#pragma once

inline constexpr const char* kImageDirectoryWarning =
    "Warning. This operation will replace the directory path of all images in this project "
    "that are in the Old directory.\n\nOld:\t%s\nNew:\t%s\n\nAre you sure you wish to continue?";
inline constexpr const char* kImageDirectoryReplaced = "%d image %s replaced.";
inline constexpr const char* kNoImageDirectoryReplaced =
    "No matches were found. No image directories were replaced.";

// Asks first; says how many images moved. Nothing (and no question) unless
// both folders are longer than 2 characters. Folders match when they name
// the same place, letter case included; an image without a file name is
// passed over. The number moved, or -1 when nothing ran.
int ReplaceImageDirectory(const char* oldFolder, const char* newFolder);
