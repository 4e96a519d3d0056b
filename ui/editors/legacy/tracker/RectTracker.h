// A rectangle that the mouse drags about inside a window: its border drawn
// solid, dotted or hatched, and while the drag goes on the dragged
// rectangle inverted over the window's picture. The window draws both into
// its own back-buffer raster before it shows it, and feeds the tracker its
// press, moves and release while it holds the mouse; Esc or a lost capture
// cancels.
#pragma once

#include "platform/base/Geometry.h"

class CDC;

class CRectTracker {
public:
    enum Style { kSolidLine = 1, kDottedLine = 2, kHatchedBorder = 4 };
    static constexpr int kHandleSize = 10;

    explicit CRectTracker(Style style) : m_style(style) {}

    void SetRect(const RECT& rect) { m_rect = rect; }
    const RECT& Rect() const { return m_rect; }
    void SetStyle(Style style) { m_style = style; }
    Style GetStyle() const { return m_style; }
    int HandleSize() const { return m_handleSize; }

    // The drag: the rectangle follows the mouse from `press`.
    void Begin(POINT press);
    void Move(POINT mouse);
    // True when the rectangle ended somewhere else than it began.
    bool End(POINT mouse);
    // The rectangle as it was before the drag.
    void Cancel();
    bool IsTracking() const { return m_tracking; }
    POINT Centre() const;

    // The border of the rectangle in the tracker's style.
    void Draw(CDC* dc) const;
    // While tracking: the dragged rectangle, inverting what lies under it.
    void DrawFeedback(CDC* dc) const;

private:
    Style m_style;
    int m_handleSize = kHandleSize;
    RECT m_rect = {0, 0, 0, 0};
    RECT m_start = {0, 0, 0, 0};
    POINT m_press = {0, 0};
    bool m_tracking = false;
};
