/*
 * Holds a picture as a page geometry: the image, its alternative text, frame values and spare
 * words on top of the base geometry. Both SetImage forms store the image, adapt the publishing
 * formats to its file format and, once it is loaded, may size the box to it around the origin. The
 * copy constructor and CopyFrom share one routine for the picture's own values, after the base
 * values are copied. The kind entry at the end lets the kind table create and copy such
 * geometries.
 */
#include "model/geometry/image/Sprite.h"

#include "imaging/Image.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "platform/base/CObject.h"

IMPLEMENT_DYNAMIC(CQELSprite, CQELGeometry)

namespace {

// The keep-format bit of a media's project setting.
DWORD KeepBitOf(DWORD setting) {
    // Masking first means that the constructor can add this one bit and no other part of the
    // project setting.
    return setting & CQELGeometry::kFormatKeep;
}

} // namespace

CQELSprite::CQELSprite() {
    m_kind = kKindImage;
    // The base cleared the keep-format bit; new pictures publish in their
    // own file format when the project asks for it.
    m_formatWordMain |= KeepBitOf(CQELMain::GetImageFormat());
    m_formatWordMobile |= KeepBitOf(CQELMain::GetMobileImageFormat());
}

CQELSprite::CQELSprite(const CQELSprite& other) : CQELGeometry(&other) {
    m_kind = kKindImage;
    CopySpriteValues(other);
}

CQELSprite::~CQELSprite() {
    // The text must be null or come from new[].
    delete[] m_altText;
}

void CQELSprite::CopySpriteValues(const CQELSprite& other) {
    // Copying onto itself would hand ReplaceText its own buffer as the source.
    if (&other == this)
        return;
    m_image = other.m_image;
    for (int i = 0; i < kSpareWordCount; ++i)
        m_spare[i] = other.m_spare[i];
    m_frameCount = other.m_frameCount;
    m_frameValue = other.m_frameValue;
    // Each sprite deletes its own text, so the pointer itself must not be shared.
    ReplaceText(m_altText, other.m_altText);
}

void CQELSprite::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    // From another kind of geometry just the base values arrive; the image and the text stay as
    // they were.
    if (const auto* sprite = dynamic_cast<const CQELSprite*>(&other))
        CopySpriteValues(*sprite);
}

void CQELSprite::SetAltText(const char* text) {
    ReplaceText(m_altText, text);
}

int32_t CQELSprite::GetSpareWord(int which) const {
    return which >= 0 && which < kSpareWordCount ? m_spare[which] : 0;
}

void CQELSprite::SetSpareWord(int which, int32_t value) {
    if (which >= 0 && which < kSpareWordCount)
        m_spare[which] = value;
}

int32_t CQELSprite::GetStoredImageIndex() const {
    // An image outside the registry has no index that could be stored.
    if (!m_image || !m_image->IsRegistered())
        return kNoImageIndex;
    return m_image->GetRegistryIndex();
}

const char* CQELSprite::GetImagePath() const {
    return m_image ? m_image->GetPath() : nullptr;
}

int CQELSprite::AdjustFormatForImage(const CImage* image) {
    if (!image)
        return -1;
    const int32_t format = image->GetFormatCode();
    if (format == CImage::kFormatBMP) {
        // The words are replaced whole, so bits set earlier, such as the keep-format bit, last
        // only if the constants contain them. JPEG leaves both words alone.
        m_formatWordMain = kBmpMainFormat;
        m_formatWordMobile = kBmpMobileFormat;
    } else if (format == CImage::kFormatJPEG) {
        m_mediaOptionMain = 1;
        m_mediaOptionMobile = 1;
    }
    return format;
}

void CQELSprite::CenterOnPicture(int width, int height) {
    m_width = width;
    m_height = height;
    // The conversion cuts toward zero: a width of 5 gives left -2 and right 3. Taking right from
    // left keeps the full width for odd sizes.
    m_box.left = LONG(width * -0.5);
    m_box.top = LONG(height * -0.5);
    m_box.right = m_box.left + width;
    m_box.bottom = m_box.top + height;
}

void CQELSprite::SetImage(CImage* image, int resize) {
    m_image = image;
    // Clearing the image leaves the size and the formats in place.
    if (!image)
        return;
    AdjustFormatForImage(image);
    if (!resize || !image->IsLoaded())
        return;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // An empty picture size keeps the present box.
    if (width > 0 && height > 0)
        CenterOnPicture(width, height);
}

int CQELSprite::SetImage(CImage* image) {
    m_image = image;
    if (!image)
        return 1;
    AdjustFormatForImage(image);
    // This form takes a loaded picture's size as it is and returns 1 in each case.
    if (image->IsLoaded())
        CenterOnPicture(image->GetWidth(), image->GetHeight());
    return 1;
}

GeometryKindEntry SpriteGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindImage;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELSprite);
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELSprite; };
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* sprite = dynamic_cast<const CQELSprite*>(&source);
        // Null tells the caller that the source was not a sprite.
        return sprite ? new CQELSprite(*sprite) : nullptr;
    };
    return entry;
}
