// The monitors the desktop shows, behind one interface so that tests can
// set up several: the program asks wxDisplay, tests install a fixed list.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <vector>

struct MonitorArea {
    RECT monitor{};
    RECT work{};
    bool primary = false;
};

class CMonitorSource {
public:
    virtual ~CMonitorSource() = default;
    // Every monitor; at least one while a display is open.
    virtual std::vector<MonitorArea> Monitors() const = 0;
};

// The display's monitors through wxDisplay.
class CDisplayMonitors : public CMonitorSource {
public:
    std::vector<MonitorArea> Monitors() const override;
};

// A given set of monitors.
class CFixedMonitors : public CMonitorSource {
public:
    explicit CFixedMonitors(std::vector<MonitorArea> monitors) : m_monitors(std::move(monitors)) {}
    std::vector<MonitorArea> Monitors() const override { return m_monitors; }

private:
    std::vector<MonitorArea> m_monitors;
};

// The installed source (the display's until another is set); returns the
// previous one. Null restores the display's.
CMonitorSource& MonitorSource();
CMonitorSource* SetMonitorSource(CMonitorSource* source);

// A monitor's handle: its position in the list from 1; 0 for none.
using HMONITOR = int;
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};
    RECT rcWork{};
    DWORD dwFlags = 0;
};

BOOL CallGetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
HMONITOR CallMonitorFromPoint(POINT point, DWORD flags);
HMONITOR CallMonitorFromRect(const RECT& rect, DWORD flags);
// The full-screen area: the primary monitor's work area (the fixed screen
// of the platform layer when no monitor is known).
SIZE FullScreenSize();
