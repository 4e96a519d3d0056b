/*
 * Turns mouse positions into a rubber band rectangle that can snap to a grid or stay square. The
 * tracker sets one corner from the mouse, passes the band through AdjustRect, which changes it in
 * place, and hands its address to the view. Begin comes first, then any number of Move calls, and
 * End or Cancel takes the band from the view again.
 */
#include "app/view/RubberBand.h"

#include "app/view/ViewCore.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct MovingEdges {
    bool left, top, right, bottom;
};

// The move handle and unknown numbers select no edge, so they fall through AdjustRect's snap and
// square steps without effect.
MovingEdges EdgesOf(int handle) {
    switch (handle) {
    case 0:
        return {true, true, false, false};
    case 1:
        return {false, true, true, false};
    case 2:
        return {false, false, true, true};
    case 3:
        return {true, false, false, true};
    case 4:
        return {false, true, false, false};
    case 5:
        return {false, false, true, false};
    case 6:
        return {false, false, false, true};
    case 7:
        return {true, false, false, false};
    default:
        return {false, false, false, false};
    }
}

// Truncating towards zero, as the band's coordinates are client pixels
// that may lie left of or above the window.
LONG DownToGrid(LONG value, int spacing) {
    // The remainder has the sign of the value: with spacing 10, 27 gives 20 and -7 gives 0.
    return value - value % spacing;
}

} // namespace

BandAdjustResult AdjustRect(const BandAdjust& state, int handle, RECT& rect) {
    BandAdjustResult result;
    if (state.locked || (!state.shift && !state.snapOn))
        return result;
    result.adjusted = true;
    const int spacing = state.gridSpacing < 1 ? 1 : state.gridSpacing;
    // Keeps the band from having no width: 0 becomes 2 and -1 becomes 1. The height is treated
    // alike below.
    if (std::abs(rect.right - rect.left) < 2) {
        rect.left -= 1;
        rect.right += 1;
    }
    if (std::abs(rect.bottom - rect.top) < 2) {
        rect.top -= 1;
        rect.bottom += 1;
    }
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // The longer side keeps its sign, so a width of -30 beats a height of 20 and gives -30.
    const LONG side = std::abs(width) > std::abs(height) ? width : height;
    result.status.Format("handle: %d ", handle);

    if (handle == kBandMoveHandle) {
        // Only the top left corner is aligned; both edges shift by the same amount, which keeps
        // the size. With spacing 10, 27 to 57 becomes 20 to 50.
        const LONG dx = rect.left % spacing;
        const LONG dy = rect.top % spacing;
        rect.left -= dx;
        rect.right -= dx;
        rect.top -= dy;
        rect.bottom -= dy;
    } else {
        const MovingEdges edges = EdgesOf(handle);
        if (state.snapOn) {
            if (edges.left)
                rect.left = DownToGrid(rect.left, spacing);
            if (edges.top)
                rect.top = DownToGrid(rect.top, spacing);
            if (edges.right)
                rect.right = DownToGrid(rect.right, spacing);
            if (edges.bottom)
                rect.bottom = DownToGrid(rect.bottom, spacing);
        }
        if (state.shift) {
            // The edge opposite the dragged one is the anchor. This runs after the snap and so has
            // the last word on the dragged edges.
            if (edges.left)
                rect.left = rect.right - side;
            if (edges.right)
                rect.right = rect.left + side;
            if (edges.top)
                rect.top = rect.bottom - side;
            if (edges.bottom)
                rect.bottom = rect.top + side;
        }
    }
    result.centre = GetRectCenter(rect);
    return result;
}

// ---- Tracker --------------------------------------------------------------------------

namespace {
// The band's handle that follows the mouse: the bottom-right corner.
inline constexpr int kBandCorner = 2;
} // namespace

void CRubberBandTracker::Begin(POINT client) {
    m_band = RECT{client.x, client.y, client.x, client.y};
    m_status.Empty();
    m_core.SetRubberBand(&m_band);
}

const RECT& CRubberBandTracker::Move(POINT client, bool shift) {
    // The corner is set afresh from the raw mouse position, so its snapping does not build up from
    // one move to the next.
    m_band.right = client.x;
    m_band.bottom = client.y;
    BandAdjust state;
    state.shift = shift;
    state.snapOn = m_core.snapToGrid;
    state.gridSpacing = m_core.GetGridSpacing();
    const BandAdjustResult result = AdjustRect(state, kBandCorner, m_band);
    if (result.adjusted)
        m_status = result.status;
    m_core.SetRubberBand(&m_band);
    return m_band;
}

RECT CRubberBandTracker::End() {
    m_core.SetRubberBand(nullptr);
    // Dragging left or up leaves right below left or bottom below top, hence the sorting.
    RECT band{std::min(m_band.left, m_band.right), std::min(m_band.top, m_band.bottom),
              std::max(m_band.left, m_band.right), std::max(m_band.top, m_band.bottom)};
    if (band.right == band.left || band.bottom == band.top)
        return RECT{0, 0, 0, 0};
    return band;
}

void CRubberBandTracker::Cancel() {
    m_core.SetRubberBand(nullptr);
}
