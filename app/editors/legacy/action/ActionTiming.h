// The action editor's Timing page without its window: speed, duration,
// delay, start offset and repeat count, each a vertical slider (minimum at
// the top) and a text box that follow each other, the Loop box, the timing
// radio pair and the reverse switch, all written into the working copy at
// once. In a multi-selection a setting whose change bit is clear is shown
// indeterminate.
#pragma once

#include "platform/base/CString.h"

class CQELAction;

// Control ids of the page.
inline constexpr int kTimingSpeedSlider = 1159;
inline constexpr int kTimingSpeedText = 1160;
inline constexpr int kTimingDurationSlider = 1161;
inline constexpr int kTimingDurationText = 1168;
inline constexpr int kTimingDelaySlider = 1165;
inline constexpr int kTimingDelayText = 1164;
inline constexpr int kTimingOffsetSlider = 1167;
inline constexpr int kTimingOffsetText = 1166;
inline constexpr int kTimingRepeatSlider = 1163;
inline constexpr int kTimingRepeatText = 1162;

struct ActionTimingShown {
    // Empty while indeterminate.
    CString speed, duration, delay, offset, repeat;
    int speedPosition = 500;
    int durationPosition = 100;
    int delayPosition = 1000;
    int offsetPosition = 100;
    int repeatPosition = 100;
    // 0 off, 1 on, 2 indeterminate.
    int loop = 0;
    int reverse = 0;
    int timedByParent = 0;
    // 0 in seconds, 1 by distance, -1 neither.
    int radio = 0;
    bool controlsEnabled = true;
    bool distanceEnabled = true;
    bool durationGroupEnabled = true;
};

class CActionTiming {
public:
    // `working` may be null (nothing to edit); `multi`: the sheet edits a
    // selection's shared settings.
    CActionTiming(CQELAction* working, bool multi, bool hasObject)
        : m_working(working), m_multi(multi), m_hasObject(hasObject) {}

    // The page becomes active: the members from the working copy.
    void Load();
    const ActionTimingShown& Shown() const { return m_shown; }

    void MoveSlider(int sliderId, int position);
    // The box's text changed (each keystroke).
    void TypeText(int textId, const char* text);
    void ClickLoop();
    void ClickTimedInSeconds();
    void ClickTimedByDistance();
    void ClickReverse();

private:
    bool Known(unsigned long fieldMark) const;
    bool KnownOption(unsigned long optionMark) const;
    void Show();
    void SetSpeed(float speed);
    void SetDelay(float delay);
    void SetOffset(float offset);
    void SetDuration(float seconds);
    void SetRepeat(int count);

    CQELAction* m_working;
    bool m_multi;
    bool m_hasObject;
    // The page's members.
    int m_repeat = 0;
    bool m_loop = false;
    bool m_none = false;
    float m_offset = 0;
    float m_duration = 0;
    int m_radio = 0;
    float m_delay = 0;
    float m_speed = 0;
    int m_speedPosition = 500, m_durationPosition = 100, m_delayPosition = 1000;
    int m_offsetPosition = 100, m_repeatPosition = 100;
    bool m_distanceEnabled = true;
    ActionTimingShown m_shown;
};
