/*
 * Classifies typed link text, converts an object's position to whole coordinates, and finds or
 * loads images by path. OpenTextureImage reuses an image already in the CImage table through
 * FindImageByFileName and creates one only when there is none. A null result means the picture
 * could not be opened or loaded, and ImageOpenFailureMessage words such a failure for the user.
 */
#include "model/object/ObjectLookups.h"

#include "imaging/Image.h"
#include "model/core/PathHelpers.h"
#include "model/object/QELObject.h"
#include "platform/base/CFile.h"

#include <cctype>
#include <cstring>

namespace {

bool StartsWithNoCase(const char* text, const char* prefix) {
    // Text shorter than the prefix stops at its terminator, which differs from the prefix
    // character, so nothing beyond it is read.
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

} // namespace

int GetURLKind(const char* text) {
    if (!text || std::strlen(text) < 3)
        return kUrlKindOther;
    if (StartsWithNoCase(text, "www."))
        return kUrlKindWww;
    for (const char* scheme : {"http:", "https:", "mailto:", "ftp:", "telnet:"})
        if (StartsWithNoCase(text, scheme))
            return kUrlKindScheme;
    return kUrlKindOther;
}

POINT GetObjectPositionPoint(const CQELObject& object) {
    double x = 0;
    double y = 0;
    object.GetPosition(x, y);
    // The casts cut toward zero: 12.9 becomes 12 and -0.5 becomes 0.
    return POINT{LONG(x), LONG(y)};
}

CImage* FindImageByFileName(const char* path) {
    if (!path)
        return nullptr;
    for (int index = 0; index < CImage::GetCount(); ++index) {
        CImage* image = CImage::GetAt(index);
        if (!image || !image->GetPath() || !*image->GetPath())
            continue;
        // The comparison is exact, so paths that differ only in letter case count as different
        // images.
        if (std::strcmp(image->GetPath(), path) == 0)
            return image;
    }
    return nullptr;
}

CImage* OpenTextureImage(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return nullptr;
    CImage* image = FindImageByFileName(path);
    // Only an image made here may be deleted on failure; one found in the table can have other
    // users.
    const bool created = image == nullptr;
    if (created)
        image = new CImage(path, CImage::kFormatNone, FALSE, FALSE);
    bool loaded = false;
    try {
        loaded = image->IsRegistered() && image->IsLoaded();
    } catch (...) {
        // A damaged picture is one that does not load.
        loaded = false;
    }
    file.Close();
    if (loaded)
        return image;
    if (created)
        delete image;
    return nullptr;
}

CString ImageOpenFailureMessage(const char* path) {
    char name[MAX_PATH] = {};
    GetFileNameExt(path, name);
    CString message;
    message.Format(kCouldNotOpenImageText, name);
    if (CImage::GetCount() >= CImage::kTableCapacity) {
        CString full;
        full.Format(kTooManyImagesText, CImage::kTableCapacity);
        message += "\n";
        message += full;
    }
    return message;
}
