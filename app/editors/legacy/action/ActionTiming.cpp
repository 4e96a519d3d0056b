/*
 * Turns the working copy's timing settings into slider positions, box texts and check states, and
 * writes user changes straight back to it. Load reads the settings into the members, the handlers
 * then update those and the working copy, and Show rebuilds the displayed state after a change.
 * Sliders run upside down, so a larger value has a smaller position. Load has to come before the
 * handlers, because their limits and the Loop toggle go by the members it fills.
 */
#include "app/editors/legacy/action/ActionTiming.h"

#include "model/components/QELAction.h"
#include "model/core/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr DWORD kFollowMouse = 0x10;
// The second axis keeps its motion code one byte higher, so the mask is 0x1010 and matches when
// either axis follows the mouse.
constexpr DWORD kFollowMouseCodes = kFollowMouse | (kFollowMouse << 8);
constexpr DWORD kTimedByParent = 0x400000;

int Clamped(int position, int high) {
    return std::clamp(position, 0, high);
}

// With %g trailing zeros are dropped and six significant digits kept, so 2.50 is shown as "2.5".
CString Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// Outside a selection a field always counts as known; in one, its mark must be set. The working
// copy is used unchecked, so callers test for null first.
bool CActionTiming::Known(unsigned long fieldMark) const {
    return !m_multi || (m_working->GetFieldMarks() & fieldMark) != 0;
}

bool CActionTiming::KnownOption(unsigned long optionMark) const {
    return !m_multi || (m_working->GetTimingFlagMarks() & optionMark) != 0;
}

void CActionTiming::Load() {
    if (!m_working) {
        m_shown.controlsEnabled = false;
        return;
    }
    m_radio = 0;
    m_distanceEnabled = true;
    const bool motionKnown = !m_multi || (m_working->GetMotionFlagMarks() &
                                          (CQELAction::kMotionByteX | CQELAction::kMotionByteY));
    // Loading can itself change the working copy: following the mouse forces timing in seconds and
    // rules out timing by distance. In a selection this needs a motion mark, since otherwise the
    // flags are not shared.
    if (motionKnown && (m_working->GetMotionFlags() & kFollowMouseCodes)) {
        m_working->SetOption(CQELAction::kTimedInSeconds);
        m_distanceEnabled = false;
    }
    m_radio = m_working->HasOption(CQELAction::kTimedInSeconds) ? 0 : 1;
    m_repeat = Known(CQELAction::kMarkRepeatCount) ? m_working->GetRepeatCount() : 0;
    m_loop = Known(CQELAction::kMarkRepeatCount) && m_repeat < 0;
    // Endless repeat and a count of 1 both sit at 99, and m_loop tells them apart. A count of 30
    // gives 70; counts above 100 rest at 0.
    m_repeatPosition = m_repeat < 0 ? 99 : Clamped(100 - m_repeat, 100);
    // Stored as a fraction but held as a percentage: 0.25 becomes 25, which puts the slider at 75.
    m_offset = Known(CQELAction::kMarkOffset) ? m_working->GetOffset() * 100 : 0;
    m_none = m_offset == 0;
    m_offsetPosition = Clamped(int(100 - m_offset), 100);
    m_duration = Known(CQELAction::kMarkPathTime) ? m_working->GetDurationSeconds() : 0;
    m_durationPosition = Clamped(int(100 - m_duration), 100);
    // Stored in hundredths: 250 becomes 2.5 and position 975. The signed cast lets a stored value
    // below zero read as negative.
    m_delay = Known(CQELAction::kMarkDelay) ? float(int32_t(m_working->GetDelay())) * 0.01f : 0;
    m_delayPosition = Clamped(int(1000 - m_delay * 10), 1000);
    m_speed = Known(CQELAction::kMarkSpeed) ? float(m_working->GetSpeed()) * 0.01f : 0;
    // Speed 0 is the middle of the slider. A stored 1000 is speed 10 and position 400; an unknown
    // speed is put back to the middle.
    m_speedPosition = Clamped(500 - m_working->GetSpeed() / 10, 1000);
    if (!Known(CQELAction::kMarkSpeed))
        m_speedPosition = Clamped(500, 1000);
    Show();
}

// Unknown settings get an empty text, a check state of 2 or a radio of -1, so a selection's
// differing values are not shown as one value.
void CActionTiming::Show() {
    ActionTimingShown& shown = m_shown;
    shown.controlsEnabled = true;
    shown.distanceEnabled = m_distanceEnabled;
    shown.speed = Known(CQELAction::kMarkSpeed) ? Number(m_speed) : CString();
    shown.delay = Known(CQELAction::kMarkDelay) ? Number(m_delay) : CString();
    shown.duration = Known(CQELAction::kMarkPathTime) ? Number(m_duration) : CString();
    shown.offset = Known(CQELAction::kMarkOffset) ? Number(m_offset) : CString();
    shown.repeat = Known(CQELAction::kMarkRepeatCount) ? Number(m_repeat) : CString();
    shown.speedPosition = m_speedPosition;
    shown.delayPosition = m_delayPosition;
    shown.durationPosition = m_durationPosition;
    shown.offsetPosition = m_offsetPosition;
    shown.repeatPosition = m_repeatPosition;
    shown.loop = Known(CQELAction::kMarkRepeatCount) ? (m_loop ? 1 : 0) : 2;
    shown.radio = KnownOption(CQELAction::kTimedInSeconds) ? m_radio : -1;
    shown.reverse = KnownOption(CQELAction::kReverseEachCycle)
                        ? (m_working->HasOption(CQELAction::kReverseEachCycle) ? 1 : 0)
                        : 2;
    shown.timedByParent =
        KnownOption(kTimedByParent) ? (m_working->HasOption(kTimedByParent) ? 1 : 0) : 2;
    // The duration can be edited only while timing is in seconds and the sheet has an object.
    shown.durationGroupEnabled = m_radio == 0 && m_hasObject;
}

void CActionTiming::SetSpeed(float speed) {
    m_speed = speed;
    m_working->SetSpeed(FloatToHundredths(speed));
}

void CActionTiming::SetDelay(float delay) {
    m_delay = delay;
    m_working->SetDelay(DWORD(FloatToHundredths(delay)));
}

void CActionTiming::SetOffset(float offset) {
    m_offset = offset;
    m_working->SetOffset(offset * 0.01f);
}

void CActionTiming::SetDuration(float seconds) {
    m_duration = seconds;
    m_working->SetDurationSeconds(seconds);
}

void CActionTiming::SetRepeat(int count) {
    m_repeat = count;
    m_working->SetRepeatCount(count);
}

void CActionTiming::MoveSlider(int sliderId, int position) {
    if (!m_working)
        return;
    m_none = false;
    switch (sliderId) {
    case kTimingSpeedSlider:
        // Position 400 gives speed 10. A typed 80 is beyond the slider's limit of 50, so position
        // 0 leaves it alone, while position 1 brings it down to 49.9.
        m_speedPosition = position;
        // A typed speed past the slider's end stays while the slider sits there.
        if (!((position == 0 && m_speed > 50) || (position == 1000 && m_speed < -50)))
            SetSpeed(float(500 - position) * 0.1f);
        break;
    case kTimingRepeatSlider:
        m_repeatPosition = position;
        // Moving the slider ends looping, because its position stands for a finite count.
        m_loop = false;
        if (!(position == 0 && (m_repeat > 100 || m_repeat == -1)))
            SetRepeat(100 - position);
        break;
    case kTimingOffsetSlider:
        m_offsetPosition = position;
        if (!(position == 0 && m_offset > 100))
            SetOffset(float(100 - position));
        break;
    case kTimingDurationSlider:
        m_durationPosition = position;
        if (!(position == 0 && m_duration > 100))
            SetDuration(float(100 - position));
        break;
    case kTimingDelaySlider:
        m_delayPosition = position;
        // Position 975 gives a delay of 2.5. The slider ends at 100, so a longer typed delay
        // survives while the slider rests at 0.
        if (!(position == 0 && m_delay > 100))
            SetDelay(100 - float(position) * 0.1f);
        break;
    default:
        return;
    }
    Show();
}

void CActionTiming::TypeText(int textId, const char* text) {
    if (!m_working)
        return;
    // An emptied box keeps the held value, which is still written to the working copy below.
    const bool empty = !text || !*text;
    // Text that is no number reads as 0.
    const float number = empty ? 0 : CStringToFloat(text);
    switch (textId) {
    case kTimingSpeedText:
        if (!empty)
            m_speed = number;
        // Equal to 500 - speed * 10, so 12.5 gives 375; speeds beyond 50 either way are held at an
        // end of the slider.
        m_speedPosition = Clamped(int(1000 - (m_speed * 10 + 500)), 1000);
        SetSpeed(m_speed);
        break;
    case kTimingDelayText:
        if (!empty)
            m_delay = number;
        m_delayPosition = Clamped(int(1000 - m_delay * 10), 1000);
        SetDelay(m_delay);
        break;
    case kTimingOffsetText:
        if (!empty)
            m_offset = std::max(0.0f, number);
        m_offsetPosition = Clamped(int(100 - m_offset), 100);
        SetOffset(m_offset);
        break;
    case kTimingDurationText:
        if (!empty)
            m_duration = std::max(0.0f, number);
        m_durationPosition = Clamped(int(100 - m_duration), 100);
        SetDuration(m_duration);
        break;
    case kTimingRepeatText:
        // The fraction is cut off and anything under -1 becomes -1: "2.7" gives 2, "-5" means
        // endless.
        if (!empty)
            m_repeat = std::max(-1, int(number));
        m_loop = m_repeat < 0;
        m_repeatPosition = m_loop ? 99 : Clamped(100 - m_repeat, 100);
        SetRepeat(m_repeat);
        break;
    default:
        return;
    }
    Show();
}

void CActionTiming::ClickLoop() {
    if (!m_working)
        return;
    m_loop = !m_loop;
    if (m_loop) {
        // Leaving the slider at 99 means that switching Loop off again yields a count of 1.
        m_repeatPosition = 99;
        SetRepeat(-1);
    } else {
        SetRepeat(100 - m_repeatPosition);
    }
    Show();
}

void CActionTiming::ClickTimedInSeconds() {
    if (!m_working)
        return;
    m_radio = 0;
    m_working->SetOption(CQELAction::kTimedInSeconds);
    Show();
}

void CActionTiming::ClickTimedByDistance() {
    if (!m_working)
        return;
    m_radio = 1;
    m_working->ClearOption(CQELAction::kTimedInSeconds);
    Show();
}

void CActionTiming::ClickReverse() {
    if (!m_working)
        return;
    // The switch has no member of its own; the option bit in the working copy decides which way a
    // click goes.
    if (m_working->HasOption(CQELAction::kReverseEachCycle))
        m_working->ClearOption(CQELAction::kReverseEachCycle);
    else
        m_working->SetOption(CQELAction::kReverseEachCycle);
    Show();
}
