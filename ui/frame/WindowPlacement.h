// Window placements as text in the settings: the ten numbers of a placement
// record, the reachability correction on loading, and the main frame's own
// value with the size and centring of its first show.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;

struct WINDOWPLACEMENT {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};

inline constexpr int kPlacementFieldCount = 10;
// The frame's value in `Settings`.
inline constexpr const char* kFramePlacementValue = "WindowPos";

CString FormatWindowPlacement(const WINDOWPLACEMENT& placement);
// How many of the ten numbers were read, in order; the fields after them
// stay as they were. Stops at the first field that is not a number.
int ParseWindowPlacement(const char* text, WINDOWPLACEMENT& placement);

void SaveWindowPlacement(const char* valueName, const WINDOWPLACEMENT& placement);
// FALSE while Ctrl is held, when the value is missing or empty, or when it
// holds fewer than ten numbers. A window saved out of reach is moved, with
// its size kept, so that at least 40 pixels of it lie on the full-screen area.
BOOL LoadWindowPlacement(const char* valueName, WINDOWPLACEMENT& placement);
// The correction alone, against a full-screen area of the given size.
void KeepPlacementReachable(RECT& normal, SIZE fullScreen);

// The frame's saved placement. FALSE (setting the layout-reset switch) when
// the value is missing, damaged or the layout is being reset.
BOOL ReadFramePlacement(WINDOWPLACEMENT& placement);
void WriteFramePlacement(const WINDOWPLACEMENT& placement);

// The default placement of the frame's first show: the normal rectangle at
// least 830 x 660, centred on the full-screen area, and never larger than
// it; a screen too narrow for it turns a normal show into a maximised one.
// Returns the show command to use.
int DefaultFramePlacement(RECT& normal, SIZE fullScreen, int showCommand);
