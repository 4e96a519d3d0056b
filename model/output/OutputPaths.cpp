/*
 * Joins a file name to the publish folder as one safe component, then checks the result, so the
 * path handed out is either inside the folder or empty.
 */
#include "model/output/OutputPaths.h"

#include "platform/system/Path.h"

bool IsUnderPublishFolder(const char* path, const char* publishFolder) {
    if (!path || !*path || !publishFolder || !*publishFolder)
        return false;
    return IsPathStrictlyUnder(path, publishFolder);
}

bool MakePublishFilePath(const char* publishFolder, const char* fileName, CString& path) {
    path = CString(publishFolder ? publishFolder : "") + MakeSafeFileComponent(fileName);
    if (IsUnderPublishFolder(path, publishFolder))
        return true;
    path.Empty();
    return false;
}
