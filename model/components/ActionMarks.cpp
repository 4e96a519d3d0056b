// Change marks of an action. The editors edit several actions at once
// through one working copy: the marks say which settings the selection
// shares or the user changed, and only those are copied back.
#include "model/components/QELAction.h"

namespace {

// Motion flags are marked by group; each slot-in-use bit is a group of its own.
constexpr DWORD kMotionGroups[] = {
    CQELAction::kMotionByteX,  CQELAction::kMotionByteY,  CQELAction::kMotionByteThird,
    CQELAction::kMethodGroup,  CQELAction::kSlotInUse[0], CQELAction::kSlotInUse[1],
    CQELAction::kSlotInUse[2], CQELAction::kSlotInUse[3],
};

// The timing flags that are marked, each bit by itself.
constexpr DWORD kMarkedTimingFlags =
    0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x40000 | 0x80000 | 0x100000 | 0x200000 | 0x400000;

// Only adds to the marks, so results of several comparisons gather in one word. The comparison is
// exact, with no tolerance for floating-point values.
template <typename T> void MarkIfDifferent(DWORD& marks, DWORD mark, const T& a, const T& b) {
    if (a != b)
        marks |= mark;
}

template <typename T> void CopyIfMarked(DWORD marks, DWORD mark, T& target, const T& source) {
    if (marks & mark)
        target = source;
}

} // namespace

// A difference in one bit marks its whole group, so that ApplyChanges moves a motion kind as a
// unit. Marking only the differing bit of kinds 1 and 3 would later turn a target of kind 4 into
// 6, a kind neither side had. Differences outside the groups are neither marked nor reported.
BOOL CQELAction::MarkMotionFlagChanges(DWORD otherFlags) {
    DWORD differing = m_motionFlags ^ otherFlags;
    BOOL changed = FALSE;
    for (DWORD group : kMotionGroups) {
        if (differing & group) {
            m_motionFlagMarks |= group;
            changed = TRUE;
        }
    }
    return changed;
}

// Here each bit stands alone: 0xC00 against 0x400 marks just 0x800. Differences outside
// kMarkedTimingFlags are masked off and do not count as a change.
BOOL CQELAction::MarkTimingFlagChanges(DWORD otherFlags) {
    DWORD differing = (m_timingFlags ^ otherFlags) & kMarkedTimingFlags;
    m_timingFlagMarks |= differing;
    return differing != 0;
}

// Compares this action with another and adds a mark for each setting that differs; the values
// themselves stay as they are. Marks from earlier calls are kept, so calling it for one action
// after another collects every difference. The name, the index and the control curve take no part.
BOOL CQELAction::MarkChanges(const CQELAction& other) {
    DWORD marks = 0;
    MarkIfDifferent(marks, kMarkPathObject, m_pathObject, other.m_pathObject);
    for (int slot = 0; slot < kGeometrySlots; ++slot)
        MarkIfDifferent(marks, kMarkSlot[slot], m_slots[slot], other.m_slots[slot]);
    MarkIfDifferent(marks, kMarkShading, m_shading, other.m_shading);
    MarkIfDifferent(marks, kMarkPathPercentage, m_pathPercentage, other.m_pathPercentage);
    MarkIfDifferent(marks, kMarkSpeed, m_speed, other.m_speed);
    MarkIfDifferent(marks, kMarkDelay, m_delay, other.m_delay);
    MarkIfDifferent(marks, kMarkRepeatCount, m_repeatCount, other.m_repeatCount);
    MarkIfDifferent(marks, kMarkOffset, m_offset, other.m_offset);
    MarkIfDifferent(marks, kMarkRotation, m_rotation, other.m_rotation);
    MarkIfDifferent(marks, kMarkScaling, m_scaling, other.m_scaling);
    MarkIfDifferent(marks, kMarkShadingAmount, m_shadingAmount, other.m_shadingAmount);
    for (int i = 0; i < 3; ++i)
        MarkIfDifferent(marks, kMarkFurtherFloat[i], m_furtherFloats[i], other.m_furtherFloats[i]);
    MarkIfDifferent(marks, kMarkPathTime, m_pathTime, other.m_pathTime);
    // The local word holds just this call's findings, so the return value is not affected by marks
    // set before.
    m_fieldMarks |= marks;

    // Both calls are made before their results are combined; inside the || expression, an earlier
    // difference would skip the second and leave its flags unmarked.
    BOOL motionChanged = MarkMotionFlagChanges(other.m_motionFlags);
    BOOL timingChanged = MarkTimingFlagChanges(other.m_timingFlags);
    return marks != 0 || motionChanged || timingChanged;
}

// The marks are read from the source, which is the edited working copy; this action's own marks
// play no part and are not changed. Unmarked settings keep their present values.
void CQELAction::ApplyChanges(const CQELAction& source) {
    if (&source == this)
        return;
    DWORD marks = source.m_fieldMarks;
    CopyIfMarked(marks, kMarkPathObject, m_pathObject, source.m_pathObject);
    for (int slot = 0; slot < kGeometrySlots; ++slot)
        CopyIfMarked(marks, kMarkSlot[slot], m_slots[slot], source.m_slots[slot]);
    CopyIfMarked(marks, kMarkShading, m_shading, source.m_shading);
    CopyIfMarked(marks, kMarkPathPercentage, m_pathPercentage, source.m_pathPercentage);
    CopyIfMarked(marks, kMarkSpeed, m_speed, source.m_speed);
    CopyIfMarked(marks, kMarkDelay, m_delay, source.m_delay);
    CopyIfMarked(marks, kMarkRepeatCount, m_repeatCount, source.m_repeatCount);
    CopyIfMarked(marks, kMarkOffset, m_offset, source.m_offset);
    CopyIfMarked(marks, kMarkRotation, m_rotation, source.m_rotation);
    CopyIfMarked(marks, kMarkScaling, m_scaling, source.m_scaling);
    CopyIfMarked(marks, kMarkShadingAmount, m_shadingAmount, source.m_shadingAmount);
    for (int i = 0; i < 3; ++i)
        CopyIfMarked(marks, kMarkFurtherFloat[i], m_furtherFloats[i], source.m_furtherFloats[i]);
    CopyIfMarked(marks, kMarkPathTime, m_pathTime, source.m_pathTime);
    // The cursor mark does not copy a position: it sends the target back to the first segment,
    // from where GetValueAt searches again.
    if (marks & kMarkCursor)
        m_cursor = 0;

    DWORD motionMarks = source.m_motionFlagMarks;
    // Marked bits come from the source and the others stay. With target 0x0105, source 0x0203 and
    // marks 0x00FF the result is 0x0103.
    m_motionFlags = (m_motionFlags & ~motionMarks) | (source.m_motionFlags & motionMarks);
    DWORD timingMarks = source.m_timingFlagMarks;
    m_timingFlags = (m_timingFlags & ~timingMarks) | (source.m_timingFlags & timingMarks);
}

// The marks are cleared after the copy, so they end up empty whatever CopySettings does with them.
void CQELAction::CopyAndClearMarks(const CQELAction& source) {
    CopySettings(source);
    m_fieldMarks = 0;
    m_motionFlagMarks = 0;
    m_timingFlagMarks = 0;
}

// Leaves the values of the first action, with marks only where the second differs from it.
void CQELAction::CopyAndMarkChanges(const CQELAction& first, const CQELAction& second) {
    CopyAndClearMarks(first);
    MarkChanges(second);
}

// Turns marks for differing settings into marks for shared ones, and a second call turns them
// back. Bits that MarkChanges does not set are flipped too: a clear cursor mark becomes set, so a
// following ApplyChanges also resets the target's cursor.
void CQELAction::InvertChangeMarks() {
    m_fieldMarks = ~m_fieldMarks;
    m_motionFlagMarks = ~m_motionFlagMarks;
    m_timingFlagMarks = ~m_timingFlagMarks;
}
