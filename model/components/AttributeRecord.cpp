#include "model/components/QELAttribute.h"

#include "imaging/Image.h"
#include "model/components/ComponentList.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Files of this version and later store every stop as colour, x, y and a
// spare word; older ones store three colour bytes and no points.
// Files of this version and earlier also stored element 0.

// The most shadings a list may hold; beyond it the file is damaged.
constexpr int32_t kMaxStoredShadings = 1000000;

constexpr ULONGLONG kWordSize = sizeof(int32_t);
constexpr ULONGLONG kNewStopSize = 4 * kWordSize;
constexpr ULONGLONG kOldStopSize = 3;
// What follows the stops: the three reserved bytes and the image reference.
constexpr ULONGLONG kRecordTailSize = 3 + kWordSize;
// A record without stops: name, index, six reserved words, kind, reserved
// word, flags, stop count, then the tail.
constexpr ULONGLONG kSmallestRecord = CQELAttribute::kStoredNameLength + kWordSize +
                                      CQELAttribute::kReservedWordsInRecord * kWordSize +
                                      4 * kWordSize + kRecordTailSize;

} // namespace

int CQELAttribute::Write(CArchive& archive, int) {
    archive.Write(m_name, kStoredNameLength);
    archive << int32_t(m_index);
    for (int i = 0; i < kReservedWordsInRecord; ++i)
        archive << int32_t(0);
    archive << int32_t(m_kind) << DWORD(m_reservedWord) << DWORD(m_flags) << int32_t(m_stopCount);
    for (int stop = 0; stop < m_stopCount; ++stop) {
        POINT point = m_points.GetAt(stop);
        archive << DWORD(m_colors.GetAt(stop)) << int32_t(point.x) << int32_t(point.y)
                << int32_t(0);
    }
    archive << m_reservedBytes[2] << m_reservedBytes[1] << m_reservedBytes[0];
    // An image without a table place has no position that a reader could
    // resolve, so it is stored as none.
    int32_t imageReference = 0;
    if (m_image && m_image->IsRegistered())
        imageReference = m_image->GetRegistryIndex() + 1;
    archive << imageReference;
    return 0;
}

int CQELAttribute::Read(CArchive& archive, int version) {
    char storedName[kStoredNameLength];
    if (archive.Read(storedName, kStoredNameLength) != UINT(kStoredNameLength))
        ThrowDamaged(archive);
    std::memcpy(m_name, storedName, kStoredNameLength);
    m_name[kStoredNameLength] = '\0';
    Registry().NameChanged(this);
    if (GetAppendOffset(kRegistryAttributes) > 1)
        MakeUniqueName(m_name);

    ReadInt(archive); // the index is given by the registry
    for (int i = 0; i < kReservedWordsInRecord; ++i)
        ReadInt(archive);

    m_kind = ReadInt(archive);
    m_reservedWord = ReadWord(archive);
    m_flags = ReadWord(archive);
    int32_t storedStops = ReadInt(archive);

    bool withPoints = version >= kShadingStopPointsFrom;
    ULONGLONG stopSize = withPoints ? kNewStopSize : kOldStopSize;
    // The stop count has no limit of its own; the stops must be in the file
    // before the arrays are sized for them.
    int32_t presentStops = std::max(storedStops, int32_t(0));
    if (ULONGLONG(presentStops) * stopSize + kRecordTailSize > archive.GetBytesLeft())
        ThrowDamaged(archive);

    // The writers and renderers read stops 0 and 1 of every shading, so a
    // record with fewer gets the default stops in their place.
    SetColorCount(presentStops);
    for (int32_t stop = 0; stop < presentStops; ++stop) {
        if (withPoints) {
            DWORD colour = ReadWord(archive);
            POINT point;
            point.x = ReadInt(archive);
            point.y = ReadInt(archive);
            ReadInt(archive);
            m_colors.SetAt(stop, colour);
            m_points.SetAt(stop, point);
            continue;
        }
        // Old files keep opaque colours and no points; the points stay.
        BYTE red = 0;
        BYTE green = 0;
        BYTE blue = 0;
        archive >> red >> green >> blue;
        DWORD colour = RGB(red, green, blue);
        m_colors.SetAt(stop, colour);
    }
    const DWORD defaultColors[kDefaultStopCount] = {kDefaultColor0, kDefaultColor1};
    const POINT defaultPoints[kDefaultStopCount] = {kDefaultPoint0, kDefaultPoint1};
    for (int32_t stop = presentStops; stop < kDefaultStopCount; ++stop) {
        DWORD colour = defaultColors[stop];
        POINT point = defaultPoints[stop];
        m_colors.SetAt(stop, colour);
        m_points.SetAt(stop, point);
    }

    archive >> m_reservedBytes[2] >> m_reservedBytes[1] >> m_reservedBytes[0];

    int32_t imageReference = ReadInt(archive);
    if (imageReference != 0) {
        int64_t position =
            int64_t(imageReference) - 1 + std::max(GetAppendOffset(kRegistryImages), 0);
        bool inside = position >= 0 && position < CImage::GetCount();
        m_image = inside ? CImage::GetAt(int(position)) : nullptr;
    }
    return 0;
}

namespace {

// A loaded shading list leaves room for 50 more shadings; the stored
// capacity is not used.
int64_t ShadingCapacity(int64_t, int64_t count, int64_t before) {
    return count + std::max<int64_t>(before - 1, 0) + 50;
}

} // namespace

int CQELAttribute::SerializeList(CArchive& archive, BOOL storing, int version, DWORD) {
    return SerializeComponentList<CQELAttribute>(
        archive, storing, version, kTypeWord, kSmallestRecord, ShadingCapacity, kMaxStoredShadings);
}
