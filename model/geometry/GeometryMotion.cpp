/*
 * Keeps a geometry's list of motion entries behind the switch m_motionOn. Switching on sizes the
 * list from the outline's point count and switching off empties it; the lookups and the copying,
 * inserting and removing calls refuse to work while it is off. Adding or removing entries does not
 * renumber frames, so OrderMotionFrames has to be called separately to bring them back into rising
 * order.
 */
#include "model/geometry/QELGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// A neighbour's frame one step away, kept inside 32 bits for stored frames
// at the ends of the range.
int32_t FrameBeside(int32_t frame, int step) {
    return int32_t(std::clamp<long long>((long long)frame + step, INT32_MIN, INT32_MAX));
}

} // namespace

// Switching on a list that is already on keeps its entries; the list is rebuilt just on the change
// from off to on.
int CQELGeometry::InitMotionCtrls(int on) {
    if (on && !m_motionOn) {
        const int count = GetOutlinePointCount();
        m_motion.RemoveAll();
        m_motion.SetSize(count > 0 ? count : 0, kMotionGrowth);
    } else if (!on && m_motionOn) {
        m_motion.RemoveAll();
    }
    m_motionOn = on;
    return on;
}

MotionCtrl* CQELGeometry::GetMotionCtrl(int index) {
    if (!m_motionOn || index < 0 || index >= GetMotionCount())
        return nullptr;
    return &m_motion[index];
}

int CQELGeometry::GetMotionFrame(int index) const {
    if (!m_motionOn || index < 0 || index >= GetMotionCount())
        return -1;
    return m_motion[index].frame;
}

void CQELGeometry::CopyMotionList(const CQELGeometry& other) {
    if (&other == this)
        return;
    m_motionOn = other.m_motionOn;
    if (m_motionOn)
        m_motion.Copy(other.m_motion);
    else
        m_motion.RemoveAll();
}

int CQELGeometry::AppendMotionCtrlCopy() {
    if (!m_motionOn)
        return 0;
    // An empty list has no last entry to copy: it starts with a fresh one.
    const MotionCtrl entry = m_motion.IsEmpty() ? MotionCtrl{} : m_motion[GetMotionCount() - 1];
    m_motion.Add(entry);
    return GetMotionCount();
}

BOOL CQELGeometry::InsertMotionCtrlCopy(int index) {
    if (!m_motionOn || index < 0 || index >= GetMotionCount())
        return FALSE;
    const MotionCtrl entry = m_motion[index == 0 ? 0 : index - 1];
    // The entry was copied out first, because the insertion moves the elements it came from. At
    // index 0 there is no predecessor, so the old first entry is doubled.
    m_motion.InsertAt(index, entry);
    return TRUE;
}

BOOL CQELGeometry::RemoveMotionCtrl(int index) {
    if (!m_motionOn || index < 0 || index >= GetMotionCount())
        return FALSE;
    m_motion.RemoveAt(index);
    return TRUE;
}

// The entry at index keeps its frame and the others give way: earlier ones are pulled down, later
// ones pushed up, just as far as needed. Frames 5, 9, 7, 7 with index 2 become 5, 6, 7, 8.
void CQELGeometry::OrderMotionFrames(int index) {
    const int count = GetMotionCount();
    if (index < 0 || index >= count)
        return;
    for (int i = index - 1; i >= 0; --i) {
        const int32_t limit = FrameBeside(m_motion[i + 1].frame, -1);
        if (m_motion[i].frame > limit)
            m_motion[i].frame = limit;
    }
    for (int i = index + 1; i < count; ++i) {
        const int32_t limit = FrameBeside(m_motion[i - 1].frame, 1);
        if (m_motion[i].frame < limit)
            m_motion[i].frame = limit;
    }
}
