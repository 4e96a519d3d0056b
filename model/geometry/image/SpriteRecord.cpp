/*
 * Saves an image geometry to the project archive and loads it back. The two methods mirror one
 * another field by field, so a change of order or width in one must be made in the other. The
 * picture is stored as a position in the image table, which loading turns back into a pointer.
 */
#include "model/geometry/image/Sprite.h"

#include "imaging/Image.h"
#include "model/core/RecordIO.h"
#include "model/core/TextHelpers.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSpareA = 0;
constexpr int kSpareB = 1;
constexpr int kSpareE = 4;
constexpr int kSpareF = 5;

// A text stored as its length including the terminator, then the bytes; 0
// alone for none.
char* ReadStoredText(CArchive& archive) {
    const int32_t length = ReadInt(archive);
    if (length <= 0)
        return nullptr;
    // The length is checked before the buffer is allocated, so a damaged count cannot ask for a
    // huge block.
    if (ULONGLONG(length) > archive.GetBytesLeft())
        ThrowDamaged(archive);
    // The extra zero byte ends the text even when the stored bytes lack a terminator.
    std::vector<char> text(size_t(length) + 1, '\0');
    ReadExact(archive, text.data(), ULONGLONG(length));
    return CopyText(text.data());
}

} // namespace

int CQELSprite::WriteRecord(CArchive& archive, int version, DWORD) {
    if (Write(archive, version) != 0)
        return 1;
    archive << GetStoredImageIndex() << m_spare[kSpareA];
    WriteCountedText(archive, m_altText);
    for (int i = kSpareB; i <= kSpareE; ++i)
        archive << m_spare[i];
    archive << m_frameCount;
    for (int32_t i = 0; i < m_frameCount; ++i)
        archive << m_frameValue;
    archive << m_spare[kSpareF];
    return 0;
}

int CQELSprite::ReadRecord(CArchive& archive, int version, DWORD) {
    if (Read(archive, version) != 0)
        return 1;
    // Negative positions store a geometry without a picture; the pictures of
    // an appended project follow those already in the table.
    const int32_t stored = ReadInt(archive);
    m_image = nullptr;
    if (stored >= 0) {
        // With 10 pictures already in the table, stored position 4 becomes 14. The 64-bit sum
        // cannot overflow.
        const int64_t position = int64_t(stored) + std::max(GetAppendOffset(kRegistryImages), 0);
        if (position < CImage::GetCount())
            m_image = CImage::GetAt(int(position));
    }
    archive >> m_spare[kSpareA];
    delete[] m_altText;
    // Reading the text can throw, and the destructor must not find the freed pointer then.
    m_altText = nullptr;
    m_altText = ReadStoredText(archive);
    for (int i = kSpareB; i <= kSpareE; ++i)
        archive >> m_spare[i];
    archive >> m_frameCount;
    // With 40 bytes left, a count of 10 passes and 11 is damaged.
    if (m_frameCount > 0 && ULONGLONG(m_frameCount) > archive.GetBytesLeft() / sizeof(int32_t))
        ThrowDamaged(archive);
    // Only the last value read is kept.
    for (int32_t i = 0; i < m_frameCount; ++i)
        archive >> m_frameValue;
    archive >> m_spare[kSpareF];
    return 0;
}
