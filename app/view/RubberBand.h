// The adjust step of the view's rubber band: while the band is dragged it
// snaps to the grid and, with Shift, becomes a square of its larger side.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

// The handle that moves the whole band (0-3 corners from the top left
// clockwise, 4-7 the top, right, bottom and left edges).
inline constexpr int kBandMoveHandle = 8;

struct BandAdjust {
    bool locked = false;
    bool shift = false;
    bool snapOn = false;
    int gridSpacing = 10;
};

struct BandAdjustResult {
    // False when the step leaves the band alone.
    bool adjusted = false;
    // The frame's position text.
    CString status;
    // Shown as the mouse position.
    POINT centre = {0, 0};
};

// Adjusts `rect` (client pixels) dragged by `handle` in place.
BandAdjustResult AdjustRect(const BandAdjust& state, int handle, RECT& rect);

class CViewCore;

// The rubber band while the mouse drags it out: its bottom-right corner
// follows the mouse, the adjust step above applies, and the view draws it.
class CRubberBandTracker {
public:
    explicit CRubberBandTracker(CViewCore& core) : m_core(core) {}
    void Begin(POINT client);
    // The mouse at `client`; the band as it is now.
    const RECT& Move(POINT client, bool shift);
    // The band with its corners in order, taken from the view; empty
    // when it has no size.
    RECT End();
    // The band taken from the view without a result.
    void Cancel();
    const RECT& Band() const { return m_band; }
    const CString& Status() const { return m_status; }

private:
    CViewCore& m_core;
    RECT m_band = {0, 0, 0, 0};
    CString m_status;
};
