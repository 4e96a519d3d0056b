// The editor's preview of a page object moving along its animation path:
// the path object's geometry gives one motion sample per frame, which the
// object takes as its position, rotation, scale and colours.
#include "model/object/QELObject.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/core/ColorHelpers.h"
#include "model/geometry/QELGeometry.h"

#include <cmath>

namespace {

// The geometry of the path object that the animation path follows, or null.
CQELGeometry* PathGeometryOf(const CQELAction* action) {
    if (!action)
        return nullptr;
    const CQELObject* pathObject = action->GetObject();
    return pathObject ? pathObject->GetGeometry() : nullptr;
}

} // namespace

// Resets the preview state before AdvanceAnimation is called; returns the path's length, or 0 when
// the geometry, path or sample is absent.
int CQELObject::InitAnimation(MotionCtrl* sample) {
    CQELGeometry* path = PathGeometryOf(m_action);
    if (!m_geometry || !path || !sample)
        return 0;
    m_pathPosition = 0;
    int length = path->GetPerimeterLength(sample);
    // Valid only after GetPerimeterLength, which delivers the frame count of one pass through the
    // sample.
    m_framesPerPass = sample->frame;
    m_previewFrame = -int32_t(m_action->GetDelay());
    m_repeats = m_action->GetRepeatCount();
    // A negative repeat count means endless and is stored as -1; 3 repeats of 40 frames give 120.
    m_totalFrames = m_repeats < 0 ? -1 : m_repeats * m_framesPerPass;
    return length;
}

int CQELObject::AdvanceAnimation(int time, MotionCtrl* sample) {
    CQELGeometry* path = PathGeometryOf(m_action);
    if (!m_geometry || !path || !sample)
        return 1;
    int frame = time - int(m_action->GetDelay());
    // Beyond the first pass the frame wraps, so the remembered path position no longer fits and
    // the search starts again from 0.
    if (frame > m_framesPerPass)
        m_pathPosition = 0;
    bool running = m_totalFrames < 0 || time < m_totalFrames;
    if (running && frame > 0 && m_framesPerPass > 0) {
        // A pass covers frames 0 to m_framesPerPass inclusive: with 40, frame 40 stays 40 and
        // frame 41 becomes 0.
        frame %= m_framesPerPass + 1;
    } else if (frame > m_framesPerPass) {
        frame = m_framesPerPass + 1;
    } else if (frame < 0) {
        frame = 0;
    }
    m_previewFrame = frame;
    m_action->GetValueAt(time);

    const CQELObject* pathObject = m_action->GetObject();
    PushObjectTransform(pathObject->GetLayoutTransform(), GetTransformFlags());
    int pathPosition = m_pathPosition;
    int result = path->InterpolateMotion(frame, pathPosition, sample);
    m_pathPosition = pathPosition;
    // Popped before the result is checked, so that a failed interpolation also leaves the
    // transform stack balanced.
    PopTransform();
    if (result != 0)
        return result;

    if (m_shading && m_shading->GetColorArraySize() > 0) {
        m_shading->SetColor(0, sample->firstColor);
        if (m_shading->GetStopCount() > 1 && m_shading->GetColorArraySize() > 1)
            m_shading->SetColor(1, sample->secondColor);
    }
    m_geometry->SetStrokeWidth(sample->strokeWidth);
    PackColorRef3(m_geometry->GetStrokeColorBytes(), sample->strokeColor);
    CTransformBlock& block = GetLayoutTransform();
    // An attached object keeps its position here and takes only the rest of the sample.
    if (!m_attachedTo) {
        block.pox = sample->x;
        block.poy = sample->y;
    }
    block.rot = sample->rotation;
    // The block stores the sine and cosine beside the angle, so they must be renewed whenever rot
    // changes.
    block.cos = std::cos(block.rot);
    block.sin = std::sin(block.rot);
    block.scx = sample->scaleX;
    block.scy = sample->scaleY;
    if (m_follower)
        m_follower->UpdateAttachedPosition();
    return 0;
}
