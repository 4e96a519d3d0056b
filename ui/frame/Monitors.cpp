/*
 * Answers which monitor holds a point or a rectangle, and what a monitor's areas are, from a list
 * of rectangles. Each query fetches the list afresh from the installed source, or from wxDisplay
 * when none is installed. A handle is only a position in that list counted from 1, so it stays
 * meaningful only while the list keeps its order. Lookups try a direct hit first and leave the
 * rest to the caller's default flag.
 */
#include "ui/frame/Monitors.h"

#include "platform/gdi/SystemColors.h"

#include <wx/display.h>

#include <algorithm>
#include <climits>

namespace {

CMonitorSource* g_source = nullptr;

// wxRect's right and bottom are the last pixels inside, while RECT's edges here are exclusive: x 0
// with width 1920 has GetRight() 1919 and becomes right 1920.
RECT ToRect(const wxRect& rect) {
    return RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// How far the point lies outside the rectangle (0 inside), as a squared distance.
long long DistanceSquared(const RECT& rect, POINT point) {
    // The right edge is already outside, hence the + 1: with right 1920, a point at x 1920 is 1
    // away, not 0.
    const long long dx = point.x < rect.left     ? rect.left - point.x
                         : point.x >= rect.right ? point.x - rect.right + 1
                                                 : 0;
    const long long dy = point.y < rect.top       ? rect.top - point.y
                         : point.y >= rect.bottom ? point.y - rect.bottom + 1
                                                  : 0;
    return dx * dx + dy * dy;
}

long long OverlapArea(const RECT& a, const RECT& b) {
    const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both extents must be positive; rectangles apart in both directions would otherwise multiply
    // two negatives into an area.
    return width > 0 && height > 0 ? width * height : 0;
}

HMONITOR PrimaryOf(const std::vector<MonitorArea>& monitors) {
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary)
            return HMONITOR(i + 1);
    }
    // With no monitor marked primary the first one stands in; an empty list gives 0, the handle
    // for none.
    return monitors.empty() ? 0 : 1;
}

HMONITOR Fallback(const std::vector<MonitorArea>& monitors, DWORD flags, POINT point) {
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return PrimaryOf(monitors);
    if (flags != MONITOR_DEFAULTTONEAREST)
        return 0;
    HMONITOR nearest = 0;
    long long best = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long distance = DistanceSquared(monitors[i].monitor, point);
        // The strict comparison gives a tie to the earlier monitor.
        if (distance < best) {
            best = distance;
            nearest = HMONITOR(i + 1);
        }
    }
    return nearest;
}

} // namespace

std::vector<MonitorArea> CDisplayMonitors::Monitors() const {
    std::vector<MonitorArea> monitors;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i) {
        wxDisplay display(i);
        monitors.push_back(
            {ToRect(display.GetGeometry()), ToRect(display.GetClientArea()), display.IsPrimary()});
    }
    return monitors;
}

CMonitorSource& MonitorSource() {
    static CDisplayMonitors display;
    return g_source ? *g_source : display;
}

CMonitorSource* SetMonitorSource(CMonitorSource* source) {
    CMonitorSource* previous = g_source;
    // Only the pointer is kept, so the source must outlive its installation. Passing the returned
    // pointer back later restores the earlier state, null included.
    g_source = source;
    return previous;
}

BOOL CallGetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    const std::vector<MonitorArea> monitors = MonitorSource().Monitors();
    // The handle is checked against the list as it is now; on failure info is left untouched.
    if (!info || monitor < 1 || size_t(monitor) > monitors.size())
        return FALSE;
    const MonitorArea& area = monitors[size_t(monitor - 1)];
    info->rcMonitor = area.monitor;
    info->rcWork = area.work;
    info->dwFlags = area.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

HMONITOR CallMonitorFromPoint(POINT point, DWORD flags) {
    const std::vector<MonitorArea> monitors = MonitorSource().Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (Contains(monitors[i].monitor, point))
            return HMONITOR(i + 1);
    }
    return Fallback(monitors, flags, point);
}

HMONITOR CallMonitorFromRect(const RECT& rect, DWORD flags) {
    const std::vector<MonitorArea> monitors = MonitorSource().Monitors();
    HMONITOR best = 0;
    long long bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long area = OverlapArea(monitors[i].monitor, rect);
        // Starting from 0, a rectangle that is empty or merely touches a monitor never matches and
        // goes on to the fallback by its centre.
        if (area > bestArea) {
            bestArea = area;
            best = HMONITOR(i + 1);
        }
    }
    if (best)
        return best;
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return Fallback(monitors, flags, centre);
}

SIZE FullScreenSize() {
    MONITORINFO info;
    const std::vector<MonitorArea> monitors = MonitorSource().Monitors();
    // An empty list makes PrimaryOf return 0, which CallGetMonitorInfo refuses, and that leads to
    // the system metrics.
    if (!CallGetMonitorInfo(PrimaryOf(monitors), &info))
        return SIZE{GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    return SIZE{info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}
