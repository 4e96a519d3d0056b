#include "model/geometry/path/Path.h"

#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"

namespace {

// A count that the rest of the file could not hold is damage.
bool FitsInArchive(const CArchive& archive, int32_t count) {
    return count >= 0 &&
           ULONGLONG(count) <= archive.GetBytesLeft() / ULONGLONG(CQELPath::kStoredPointSize);
}

} // namespace

int CQELPath::Write(CArchive& archive, int version) {
    if (CQELGeometry::Write(archive, version) != 0)
        return 1;
    const int32_t count = GetPointCount();
    archive << m_pathFormat << count << count;
    for (int i = 0; i < count; ++i)
        archive << int32_t(m_points[i].x) << int32_t(m_points[i].y) << m_flags[i];
    return 0;
}

// The arrays take the first count and the entries stored number the second;
// this program writes the same number twice.
int CQELPath::Read(CArchive& archive, int version) {
    if (CQELGeometry::Read(archive, version) != 0)
        return 1;
    archive >> m_pathFormat;
    const int32_t size = ReadInt(archive);
    const int32_t stored = ReadInt(archive);
    if (!FitsInArchive(archive, size) || !FitsInArchive(archive, stored) || stored > size)
        ThrowDamaged(archive);
    m_points.RemoveAll();
    m_flags.RemoveAll();
    m_points.SetSize(size);
    m_flags.SetSize(size);
    for (int32_t i = 0; i < stored; ++i) {
        POINT& point = m_points[i];
        archive >> point.x >> point.y >> m_flags[i];
    }
    RecalcBounds();
    return 0;
}

int CQELPath::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELPath::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
