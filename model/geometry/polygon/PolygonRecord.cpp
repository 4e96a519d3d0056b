/*
 * Stores and loads a polygon as the geometry base record, the format word, the vertex count
 * written twice, and then an x, y pair per vertex. Read takes the values back in that same order,
 * then rebuilds the bounds and fits the motion list to the vertices.
 */
#include "model/geometry/polygon/Polygon.h"

#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"

namespace {

constexpr ULONGLONG kStoredPointSize = 2 * sizeof(int32_t);

} // namespace

int CQELPolygon::Write(CArchive& archive, int version) {
    if (CQELGeometry::Write(archive, version) != 0)
        return 1;
    const int32_t count = int32_t(GetPointCount());
    archive << m_formatWord << count << count;
    for (const POINT& point : m_points)
        archive << point.x << point.y;
    return 0;
}

int CQELPolygon::Read(CArchive& archive, int version) {
    if (CQELGeometry::Read(archive, version) != 0)
        return 1;
    int32_t firstCount = 0; // the second count is the one that holds
    int32_t count = 0;
    archive >> m_formatWord >> firstCount >> count;
    // Checked before SetSize, so a damaged count cannot ask for an array larger than the data:
    // with 80 bytes left, 10 points pass and 11 do not.
    if (count < 0 || ULONGLONG(count) > archive.GetBytesLeft() / kStoredPointSize)
        ThrowDamaged(archive);
    m_points.SetSize(count);
    for (POINT& point : m_points)
        archive >> point.x >> point.y;
    RecalcBounds();
    // Every vertex has its motion entry, whatever length the stored list had.
    if (m_motionOn && GetMotionCount() != count)
        m_motion.SetSize(count, kMotionGrowth);
    return 0;
}

int CQELPolygon::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELPolygon::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
