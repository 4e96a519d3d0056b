// Where a publish run may write. Page names and extensions come from the
// project file and may hold anything ("../x", "a/b", "C:\x"); they reach the
// file system only as one safe file-name component, and the joined path is
// checked to stay inside the run's publish folder.
#pragma once

#include "platform/base/CString.h"

// Whether `path` lies strictly inside `publishFolder` once both are resolved
// ("." and "..", links in the parts that exist); false for an empty folder
// and for the folder itself.
bool IsUnderPublishFolder(const char* path, const char* publishFolder);

// The publish folder text followed by `fileName` made one safe component
// (a name that is already safe keeps its text). False, with `path` empty,
// when the result does not stay inside the folder.
bool MakePublishFilePath(const char* publishFolder, const char* fileName, CString& path);
