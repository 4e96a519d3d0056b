// The control curve of an action: the time and value entries that drive the
// editor's animation preview.
#include "model/components/QELAction.h"

#include <cstdint>

namespace {

// Removing below this many entries would leave no curve to interpolate.
constexpr int kMinControlsForRemoval = 3;

} // namespace

// The pointer leads straight to the stored entry, so a time written through it does not pass
// ClampControlTimes. An index outside the curve gives null.
ActionCtrl* CQELAction::GetControl(int index) {
    if (index < 0 || index >= GetControlCount())
        return nullptr;
    return &m_controls[index];
}

// Returns -1 for an index outside the curve, which keeps a missing entry apart from one at time 0;
// GetControlTimeOrZero gives up that difference.
int CQELAction::GetControlTime(int index) const {
    if (index < 0 || index >= GetControlCount())
        return -1;
    return m_controls[index].time;
}

int CQELAction::GetControlTimeOrZero(int index) const {
    if (index < 0 || index >= GetControlCount())
        return 0;
    return m_controls[index].time;
}

float CQELAction::GetControlValue(int index) const {
    if (index < 0 || index >= GetControlCount())
        return 0.0f;
    return m_controls[index].value;
}

// Returns the new count, not the index of the entry. An entry earlier than the last one is raised
// to it: after times 0 and 10, appending 5 stores 10.
int CQELAction::AppendControl(const ActionCtrl& entry) {
    m_controls.Add(entry);
    ClampControlTimes();
    return GetControlCount();
}

// An index equal to the count is refused, so an empty curve can only grow through AppendControl.
// Later entries give way to the new one: inserting time 15 at index 1 of 0, 10, 20 gives 0, 15,
// 15, 20.
int CQELAction::InsertControl(int index, const ActionCtrl& entry) {
    if (index < 0 || index >= GetControlCount())
        return 0;
    m_controls.InsertAt(index, entry);
    ClampControlTimes();
    return 1;
}

int CQELAction::SetControl(int index, const ActionCtrl& entry) {
    if (index < 0 || index >= GetControlCount())
        return 0;
    m_controls[index] = entry;
    ClampControlTimes();
    return 1;
}

int CQELAction::InsertControlCopy(int index) {
    if (index < 0 || index >= GetControlCount())
        return 0;
    // The entry before the position is copied, or the first one for index 0. Its time equals its
    // left neighbour's, so the order holds without clamping: index 2 of 0, 10, 20 gives 0, 10, 10,
    // 20.
    ActionCtrl copy = m_controls[index > 0 ? index - 1 : 0];
    m_controls.InsertAt(index, copy);
    return 1;
}

int CQELAction::AppendControlCopy() {
    if (GetControlCount() == 0)
        return 0;
    ActionCtrl copy = m_controls[GetControlCount() - 1];
    m_controls.Add(copy);
    return GetControlCount();
}

int CQELAction::RemoveControl(int index) {
    if (GetControlCount() < kMinControlsForRemoval)
        return 0;
    if (index < 0 || index >= GetControlCount())
        return 0;
    m_controls.RemoveAt(index);
    // GetValueAt keeps its last position in m_cursor, which must not point past the shortened
    // curve.
    if (m_cursor >= GetControlCount())
        m_cursor = 0;
    return 1;
}

// Keeps times from ever decreasing, which the search in GetValueAt relies on. One forward pass is
// enough because each entry is compared with a neighbour already corrected: 0, 10, 5, 7, 20
// becomes 0, 10, 10, 10, 20.
void CQELAction::ClampControlTimes() {
    for (int i = 1; i < GetControlCount(); ++i) {
        if (m_controls[i].time < m_controls[i - 1].time)
            m_controls[i].time = m_controls[i - 1].time;
    }
}

float CQELAction::GetValueAt(int time) {
    int count = GetControlCount();
    if (count == 0)
        return 0.0f;
    int firstTime = m_controls[0].time;
    int lastTime = m_controls[count - 1].time;
    // A curve that ends at or before time 0 has no cycle to repeat.
    if (time <= 0 || m_repeatCount == 0 || lastTime <= firstTime || lastTime <= 0)
        return m_controls[0].value;
    // A negative repeat count skips this test and so repeats without end. The product is taken in
    // 64 bits because a long curve with many repeats can exceed an int.
    if (m_repeatCount > 0 && int64_t(time) > int64_t(lastTime) * m_repeatCount)
        return m_controls[count - 1].value;

    int cycleTime = time % lastTime;
    int cursor = m_cursor;
    if (cursor < 0 || cursor > count - 2)
        cursor = 0;
    // The search starts from the segment of the previous call, so steady playback moves only a
    // step or so. cycleTime is below lastTime, so this loop stops at count - 2 at the latest and
    // cursor + 1 stays valid below.
    while (cursor + 1 < count && m_controls[cursor + 1].time <= cycleTime)
        ++cursor;
    // Walks back when the time has wrapped into a new cycle or the caller jumped to an earlier
    // time.
    while (cursor > 0 && m_controls[cursor].time > cycleTime)
        --cursor;
    m_cursor = cursor;

    const ActionCtrl& from = m_controls[cursor];
    const ActionCtrl& to = m_controls[cursor + 1];
    if (to.time == from.time)
        return from.value;
    float elapsed = float(int64_t(cycleTime) - from.time);
    float span = float(int64_t(to.time) - from.time);
    // With entries (0, 0), (10, 100), (20, 50), a repeat count of 3 and time 35, cycleTime is 15,
    // and the result is 100 + (50 - 100) * 5 / 10 = 75.
    return from.value + (to.value - from.value) * elapsed / span;
}
