#include "model/object/ObjectLookups.h"

#include "imaging/Image.h"
#include "model/object/QELObject.h"

#include <cctype>
#include <cstring>

namespace {

bool StartsWithNoCase(const char* text, const char* prefix) {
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
    return POINT{LONG(x), LONG(y)};
}

CImage* FindImageByFileName(const char* path) {
    if (!path)
        return nullptr;
    for (int index = 0; index < CImage::GetCount(); ++index) {
        CImage* image = CImage::GetAt(index);
        if (!image || !image->GetPath() || !*image->GetPath())
            continue;
        if (std::strcmp(image->GetPath(), path) == 0)
            return image;
    }
    return nullptr;
}
