/*
 * Saves the ellipse's own values after the base record and loads them back in the same order. The
 * stream carries no field names, so a change to the order on one side needs the same change on the
 * other, and the format version decides whether the angles take part.
 */
#include "model/geometry/ellipse/Ellipse.h"

#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"

int CQELEllipse::Write(CArchive& archive, int version) {
    if (int result = CQELGeometry::Write(archive, version))
        return result;
    archive << m_angleStep;
    if (version >= kEllipseAnglesFrom)
        archive << m_startAngle << m_endAngle;
    archive << int32_t(m_firstCorner.x) << int32_t(m_firstCorner.y) << int32_t(m_secondCorner.x)
            << int32_t(m_secondCorner.y);
    return 0;
}

int CQELEllipse::Read(CArchive& archive, int version) {
    if (int result = CQELGeometry::Read(archive, version))
        return result;
    // Read only to move past it in the archive: the outline keeps its fixed step, whatever number
    // was stored.
    int32_t storedStep = 0;
    archive >> storedStep;
    m_angleStep = kAngleStepDegrees;
    if (version >= kEllipseAnglesFrom) {
        // A damaged end angle makes the ellipse full from its start angle.
        const double start = ReadFiniteDouble(archive, 0.0);
        const double end = ReadFiniteDouble(archive, start + kFullTurn);
        SetAngles(start, end);
    }
    if (version >= kEllipseCornersFrom) {
        int32_t corners[4] = {};
        for (int32_t& value : corners)
            archive >> value;
        m_firstCorner = {corners[0], corners[1]};
        m_secondCorner = {corners[2], corners[3]};
    } else {
        // These records take the corners from the box, which the base Read has to restore first.
        m_firstCorner = {m_box.left, m_box.top};
        m_secondCorner = {m_box.right, m_box.bottom};
    }
    return 0;
}

int CQELEllipse::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELEllipse::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
