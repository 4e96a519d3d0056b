/*
 * Saves and restores a rectangle as the base geometry's record followed by the radii and the
 * corners, with the version deciding whether the corners are part of it; both directions depend on
 * the same field order.
 */
#include "model/geometry/rectangle/Rect.h"

#include "model/core/ProjectFormat.h"
#include "platform/base/CArchive.h"

int CQELRect::Write(CArchive& archive, int version) {
    if (int result = CQELGeometry::Write(archive, version))
        return result;
    archive << m_radiusX << m_radiusY;
    if (version >= kRectCornersFrom) {
        for (const POINT& corner : m_corners)
            archive << int32_t(corner.x) << int32_t(corner.y);
    }
    return 0;
}

int CQELRect::Read(CArchive& archive, int version) {
    if (int result = CQELGeometry::Read(archive, version))
        return result;
    if (version >= kRectRadiiFrom)
        archive >> m_radiusX >> m_radiusY;
    if (version >= kRectCornersFrom) {
        // Stored as written, not re-aligned.
        for (POINT& corner : m_corners) {
            int32_t x = 0;
            int32_t y = 0;
            archive >> x >> y;
            corner = {x, y};
        }
    } else {
        // Records without corners get them from the base class's box, which is one reason the base
        // record is read first.
        m_corners[kTopLeft] = {m_box.left, m_box.top};
        m_corners[kTopRight] = {m_box.right, m_box.top};
        m_corners[kBottomRight] = {m_box.right, m_box.bottom};
        m_corners[kBottomLeft] = {m_box.left, m_box.bottom};
    }
    // Has to come last, since the box and the radius limits are worked out from the values read
    // above.
    RecalcBounds();
    return 0;
}

int CQELRect::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELRect::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
