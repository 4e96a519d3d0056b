#include "imaging/Image.h"

#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kResultWrongSection = 1;
// Save flag: paths relative to the project folder.
// The table's places for regular and temporary images; a stored table
// cannot have held more.
constexpr uint32_t kMaxStoredImages = CImage::kTableCapacity + CImage::kTemporaryExtra;
// Each entry holds at least its length word.
constexpr ULONGLONG kSmallestEntry = sizeof(uint32_t);

void WriteEntry(CArchive& archive, const char* path, DWORD saveFlags) {
    if (!path) {
        archive << uint32_t(1);
        archive << BYTE(0);
        return;
    }
    char relative[MAX_PATH];
    // A path too long for the helper's buffer is kept whole rather than cut.
    if ((saveFlags & kDocumentRelativePaths) && std::strlen(path) < size_t(MAX_PATH))
        path = MakeProjectRelativePath(path, relative, TRUE);
    const uint32_t length = uint32_t(std::strlen(path) + 1);
    archive << length;
    archive.Write(path, length);
}

void Store(CArchive& archive, DWORD saveFlags) {
    const int count = CImage::GetCount();
    archive << uint32_t(kSectionImages) << int32_t(count) << int32_t(0);
    for (int i = 0; i < count; ++i)
        WriteEntry(archive, CImage::GetAt(i)->GetPath(), saveFlags);
}

// Makes a stored path absolute against the project folder and enters the
// picture into the table, its file left unread. A picture the full table
// cannot take is dropped: nothing could refer to it.
void AddImage(const char* storedPath) {
    char absolute[MAX_PATH];
    const char* fullPath = storedPath;
    // An empty entry stands for a picture without file; it stays without one
    // instead of becoming the project folder.
    if (*storedPath && std::strlen(storedPath) < size_t(MAX_PATH) &&
        MakeProjectAbsolutePath(storedPath, absolute))
        fullPath = absolute;
    auto* image = new CImage(fullPath, CImage::kFormatNone, TRUE, FALSE);
    if (!image->IsRegistered())
        delete image;
}

int Load(CArchive& archive) {
    uint32_t marker = 0;
    archive >> marker;
    if (marker != kSectionImages)
        return kResultWrongSection;
    uint32_t count = 0;
    int32_t reserved = 0;
    archive >> count >> reserved;
    if (count > kMaxStoredImages || count * kSmallestEntry > archive.GetBytesLeft())
        return kResultReadFailure;
    std::vector<char> path(CImage::kMaxStoredPath);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        archive >> length;
        // The length counts the terminating zero, which must fit as well.
        if (length > uint32_t(CImage::kMaxStoredPath) || length > archive.GetBytesLeft())
            return kResultReadFailure;
        if (archive.Read(path.data(), length) != length)
            return kResultReadFailure;
        path[length < uint32_t(CImage::kMaxStoredPath) ? length : length - 1] = '\0';
        AddImage(path.data());
    }
    return kResultOk;
}

} // namespace

int SerializeImageTable(CArchive& archive, BOOL storing, int version, DWORD saveFlags) {
    if (storing) {
        Store(archive, saveFlags);
        return kResultOk;
    }
    try {
        return Load(archive);
    } catch (const CArchiveException&) {
        // Cut short inside the section.
        return kResultReadFailure;
    }
}
