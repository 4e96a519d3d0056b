// The text editor's width ruler and status bar without their windows: the
// ruler's drawing rectangle, scale and marker, its drag; the status bar's
// panes, its two push-button panes as a press-track-release machine, the
// texts of the timer's panes and the menu prompts.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

// ---- Ruler ---------------------------------------------------------------------------

inline constexpr int kTextRulerHeight = 25;
inline constexpr int kTextRulerMarkerWidth = 9;
inline constexpr int kTextRulerMarkerHeight = 8;
// A press closer than this to the committed position starts a drag.
inline constexpr int kTextRulerGrabDistance = 10;

// The client rectangle with 15 % of its height off the top and the bottom.
RECT TextRulerDrawingRect(const RECT& client);

struct TextRulerMark {
    int x = 0;       // from the drawing rectangle's left edge
    int number = -1; // the number written at a multiple of 100, else -1
    int top = 0;     // a number's top, or a tick's ends (drawing coordinates)
    int bottom = 0;
};
// Every mark for a drawing rectangle: numbers every 100, ticks every 10.
std::vector<TextRulerMark> TextRulerMarks(const RECT& drawing);
// The marker's rectangle for a shown position.
RECT TextRulerMarkerRect(const RECT& drawing, int shown);

class CTextRulerDrag {
public:
    void SetRulerPosition(int position) { m_committed = m_shown = position; }
    int Committed() const { return m_committed; }
    int Shown() const { return m_shown; }
    bool Dragging() const { return m_dragging; }
    bool WidthChanged() const { return m_widthChanged; }
    void ClearWidthChanged() { m_widthChanged = false; }
    // x in client coordinates; whether a drag started.
    bool Press(int x, const RECT& drawing);
    // Whether the shown position changed.
    bool Move(int x, const RECT& drawing);
    // Ends a drag: true when the owner's SetTextWidth is to be called with
    // the committed position.
    bool Release(int x, const RECT& drawing);

private:
    int m_committed = 0;
    int m_shown = 0;
    bool m_dragging = false;
    bool m_widthChanged = false;
};

// ---- Status bar ------------------------------------------------------------------------

inline constexpr int kStatusPaneIds[] = {0, 101, 102, 105, 59137, 59138, 59140};
inline constexpr int kStatusPaneCount = 7;
inline constexpr int kStatusSaveAndClosePane = 1;
inline constexpr int kStatusCancelPane = 2;
inline constexpr int kStatusLinePane = 3;
inline constexpr int kStatusCapsPane = 4;
inline constexpr int kStatusNumPane = 5;
inline constexpr int kStatusOverwritePane = 6;
inline constexpr const char* kSaveAndCloseText = "Save and Close";
inline constexpr const char* kCancelText = "Cancel";
inline constexpr int kStatusTimerId = 104;
inline constexpr int kStatusTimerPeriod = 250;
inline constexpr int kIdlePromptId = 23645;
inline constexpr const char* kIdlePromptText = "For Help, press F1";

// The panes' widths: the stated ones, the indicators as wide as their
// texts; the first stretches over what the others leave (at least its own).
std::vector<int> StatusPaneWidths(int clientWidth, const std::vector<int>& indicatorTextWidths);

// The push-button panes: press inside one, track, release.
class CStatusButtons {
public:
    void SetPaneRect(int pane, const RECT& rect);
    // Whether the press started tracking a pane (the caller captures).
    bool Press(POINT point);
    // Whether the pressed look changed.
    bool Move(POINT point);
    // The command the release posts: 1 (OK), 2 (Cancel) or 0.
    int Release();
    bool Pressed(int pane) const;
    bool Tracking() const { return m_tracking >= 0; }

private:
    RECT m_rects[3]{};
    bool m_pressed[3]{};
    int m_tracking = -1;
};

// What the timer shows.
struct StatusIndicators {
    bool caps = false;
    bool num = false;
    bool overwrite = false;
    std::string line; // "Line %d"
};
StatusIndicators TickIndicators(bool capsLock, bool numLock, bool overwrite, int zeroBasedLine);

// A prompt's text for pane 0: a blank for id 0, else the text before the
// first line break.
std::string StatusPromptText(int id, const std::string& prompt);
