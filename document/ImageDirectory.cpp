#include "document/ImageDirectory.h"

#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/page/SceneImages.h"
#include "platform/base/CString.h"
#include "platform/ui/UserInterface.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kShortestFolder = 3;

void EnsureTrailingSeparator(CString& folder) {
    const int length = folder.GetLength();
    if (length == 0 || (folder[length - 1] != '/' && folder[length - 1] != '\\'))
        folder += "/";
}

// The folder as one spelling: "a/./b/", "a/b" and "a//b/" are one place.
// The letters stay as they are: on this system two spellings differing in
// case are two folders.
std::string CanonicalFolder(const char* folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(folder, error);
    if (error)
        path = std::filesystem::path(folder).lexically_normal();
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

int ReplaceImageDirectory(const char* oldText, const char* newText) {
    CString oldFolder = oldText ? oldText : "";
    CString newFolder = newText ? newText : "";
    if (oldFolder.GetLength() < kShortestFolder || newFolder.GetLength() < kShortestFolder)
        return -1;
    EnsureTrailingSeparator(oldFolder);
    EnsureTrailingSeparator(newFolder);
    CString question;
    question.Format(kImageDirectoryWarning, oldFolder.GetString(), newFolder.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return -1;
    const std::string oldPlace = CanonicalFolder(oldFolder);
    int replaced = 0;
    // The count is read each time: a replaced image may change the registry.
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (!geometry || geometry->GetKindCode() != CQELGeometry::kKindImage)
            continue;
        const char* path = geometry->GetImagePath();
        if (!path || !*path)
            continue;
        std::vector<char> folder(std::string(path).size() + 2), name(folder.size());
        GetFileDir(path, folder.data());
        if (CanonicalFolder(folder.data()) != oldPlace)
            continue;
        GetFileNameExt(path, name.data());
        // A path that ends in its folder names no file: passed over.
        if (!name[0])
            continue;
        const CString moved = newFolder + name.data();
        if (ReplaceImage(geometry->GetImage(), moved, -1))
            ++replaced;
    }
    CString summary;
    if (replaced > 0)
        summary.Format(kImageDirectoryReplaced, replaced,
                       replaced == 1 ? "directory was" : "directories were");
    else
        summary = kNoImageDirectoryReplaced;
    AfxMessageBox(summary, MB_OK);
    return replaced;
}
