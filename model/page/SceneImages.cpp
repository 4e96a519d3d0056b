// The image clean-up over the whole project: an image stays while a page
// background, a shading texture, an image geometry or a form control shows
// it.
#include "model/page/SceneImages.h"

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/page/QELScene.h"
#include "platform/base/PointerSet.h"

#include <algorithm>

namespace {

// Asked before a geometry's image is looked at, so an image held by a geometry of another kind
// does not count as a use.
bool ShowsPictures(const CQELGeometry* geometry) {
    return geometry->GetKind() == CQELGeometry::kKindImage ||
           geometry->GetKind() == CQELGeometry::kKindForm;
}

// Every image a page background, a shading or a geometry shows.
PointerSet<const CImage*> ImagesInUse() {
    PointerSet<const CImage*> used;
    // The count is held at zero or above because a negative int turned into size_t would ask for
    // an enormous reserve; with 3 images there is room for 4 entries.
    used.reserve(size_t(std::max(CImage::GetCount(), 0)) + 1);
    // Null results are not filtered out in these passes; DeleteUnusedImages tests for null itself
    // before it looks into the set.
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        used.insert(CQELScene::GetAt(i)->GetBackgroundImage());
    for (int i = 0; i < CQELAttribute::GetCount(); ++i)
        used.insert(CQELAttribute::GetAt(i)->GetImage());
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (ShowsPictures(geometry))
            used.insert(geometry->GetImage());
    }
    return used;
}

// Asks the same three kinds of user as ImagesInUse but stops at the first hit, which suits a
// question about one image. A new kind of user has to be added to both, or DeleteImageIfUnused and
// DeleteUnusedImages would disagree.
bool IsImageInUse(const CImage* image) {
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i)->GetBackgroundImage() == image)
            return true;
    for (int i = 0; i < CQELAttribute::GetCount(); ++i)
        if (CQELAttribute::GetAt(i)->GetImage() == image)
            return true;
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (ShowsPictures(geometry) && geometry->GetImage() == image)
            return true;
    }
    return false;
}

} // namespace

bool ReplaceImage(CImage* oldImage, const char* path, int formatCode) {
    if (!oldImage)
        return false;
    // Loaded while the old image is still in place, so a failure only has to drop the new object
    // and no user has been touched.
    auto* newImage = new CImage(path, formatCode, FALSE, FALSE);
    if (!newImage->IsRegistered() || !newImage->IsLoaded()) {
        delete newImage;
        return false;
    }
    for (int i = 0; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        if (page->GetBackgroundImage() == oldImage)
            page->SetBackgroundImage(newImage);
    }
    for (int i = 0; i < CQELAttribute::GetCount(); ++i) {
        CQELAttribute* shading = CQELAttribute::GetAt(i);
        if (shading->GetImage() == oldImage)
            shading->SetImage(newImage);
    }
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (geometry->IsImageControl() && geometry->GetImage() == oldImage)
            geometry->SetImage(newImage, 1);
    }
    // Comes after the three passes, since a user still pointing at the old image would be left
    // with a dangling pointer. The caller's own pointer is dead once true is returned.
    delete oldImage;
    return true;
}

bool DeleteImageIfUnused(CImage* image) {
    if (!image || IsImageInUse(image))
        return false;
    delete image;
    return true;
}

int DeleteUnusedImages() {
    // Deleting an image nothing shows changes what the others show not at
    // all: the images in use are gathered once.
    const PointerSet<const CImage*> used = ImagesInUse();
    int deleted = 0;
    // Runs from the last index down, so that a deletion that closes up the list cannot shift an
    // image not yet visited.
    for (int i = CImage::GetCount() - 1; i >= 0; --i) {
        CImage* image = CImage::GetAt(i);
        if (image && !used.contains(image)) {
            delete image;
            ++deleted;
        }
    }
    return deleted;
}
